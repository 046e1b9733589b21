/*
 * Tests TableRecord, which holds column headers and rows of cells, in three respects: its binary
 * form, its editing methods and its look-ups by id. payloadOf() collects the bytes that a write
 * call produces and received() turns bytes back into a readable message. A shared sample table is
 * written, read back and compared, then damaged or oversized input is fed in. Edits are checked
 * for their effect and for leaving a table with another id alone, and a long run of mixed edits
 * compares the look-ups with a plain search through the lists.
 */
#include "store/tableRecord.h"

#include "recordsTestUtil.h"
#include "support/testGuid.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace recordstest;

namespace {

using testsupport::guidOf;

// A table with two columns and two rows of cells.
void fill(TableRecord& t)
{
    // Negative, so that the sign has to survive writing and reading.
    t.m_value = -4;
    TableHeaderRecord* h = t.addHeader(12);
    h->m_text = QStringLiteral("Name");
    h->m_value = 300;
    h->m_value2 = 2;
    h->m_flag = true;
    // The second column has the lower id, so a mix-up of position and id, or a reader that sorts
    // by id, does not go unnoticed.
    TableHeaderRecord* choice = t.addHeader(11);
    // The empty choice at the end is an entry of its own and has to come back as the third one.
    choice->m_choices = QStringList { QStringLiteral("yes"), QStringLiteral("no"), QString() };
    for (int32_t rowId : { 3, 5 }) {
        TableRowRecord* row = t.addRow(rowId);
        row->m_value = 7;
        row->m_flag = rowId == 5;
        for (int32_t headerId : { 12, 11 }) {
            // Cell ids follow from row and column: row 3 gets 36 and 35, row 5 gets 52 and 51.
            // Later tests use the same formula to name a cell, so changing it here means changing
            // them too.
            auto cell = std::make_unique<TableCellRecord>(QStringLiteral("r%1c%2").arg(rowId).arg(headerId),
                QStringLiteral("x"), rowId * 8 + headerId, headerId, rowId);
            cell->m_time = 1600000000;
            cell->m_style[5] = 9;
            cell->m_fontSize = 14;
            // Flags 0 and 3 are set to the opposite of what a new cell has, so a reader that
            // leaves the defaults in place is found out.
            cell->m_flags[0] = true;
            cell->m_flags[3] = false;
            row->m_cells.push_back(std::move(cell));
        }
    }
}

// The table's own ids and m_loaded are not compared, so a table that was built can be checked
// against one that was read. The size checks are fatal because the loops index both sides with the
// same number.
void expectSameTables(const TableRecord& a, const TableRecord& b)
{
    EXPECT_EQ(a.m_value, b.m_value);
    ASSERT_EQ(a.m_headers.size(), b.m_headers.size());
    for (size_t i = 0; i < a.m_headers.size(); ++i) {
        const TableHeaderRecord& x = *a.m_headers[i];
        const TableHeaderRecord& y = *b.m_headers[i];
        EXPECT_EQ(x.m_type, y.m_type);
        EXPECT_EQ(x.m_id, y.m_id);
        EXPECT_EQ(x.m_value, y.m_value);
        EXPECT_EQ(x.m_value2, y.m_value2);
        EXPECT_EQ(x.m_flag, y.m_flag);
        EXPECT_EQ(x.m_text, y.m_text);
        // The number of choices is compared here and not their text; the round trip test checks
        // the texts for the one header that has any.
        EXPECT_EQ(x.m_choices.size(), y.m_choices.size());
    }
    ASSERT_EQ(a.m_rows.size(), b.m_rows.size());
    for (size_t i = 0; i < a.m_rows.size(); ++i) {
        const TableRowRecord& x = *a.m_rows[i];
        const TableRowRecord& y = *b.m_rows[i];
        EXPECT_EQ(x.m_rowId, y.m_rowId);
        EXPECT_EQ(x.m_value, y.m_value);
        EXPECT_EQ(x.m_flag, y.m_flag);
        ASSERT_EQ(x.m_cells.size(), y.m_cells.size());
        for (size_t j = 0; j < x.m_cells.size(); ++j) {
            const TableCellRecord& c = *x.m_cells[j];
            const TableCellRecord& d = *y.m_cells[j];
            EXPECT_EQ(c.m_cellId, d.m_cellId);
            EXPECT_EQ(c.m_headerId, d.m_headerId);
            EXPECT_EQ(c.m_rowId, d.m_rowId);
            EXPECT_EQ(c.m_text, d.m_text);
            EXPECT_EQ(c.m_text2, d.m_text2);
            EXPECT_EQ(c.m_time, d.m_time);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(c.m_style), 6),
                QByteArray(reinterpret_cast<const char*>(d.m_style), 6));
            EXPECT_EQ(c.m_fontSize, d.m_fontSize);
            for (int f = 0; f < TableCellRecord::kFlags; ++f)
                EXPECT_EQ(c.m_flags[f], d.m_flags[f]);
        }
    }
}

} // namespace

TEST(TableRecordTest, EmptyTableIs14GoldenBytesAndReadsBackLoaded)
{
    TableRecord table(guidOf(1), guidOf(2));
    const QByteArray payload = payloadOf([&](ObjMsg& m) { table.write(m); });
    // Two bytes of version, then four each for the value, the header count and the row count. The
    // two ids given to the constructor do not appear, so a reader has to get them from elsewhere.
    EXPECT_EQ(payload,
        hex("0001"
            "00000000"
            "00000000"
            "00000000"));

    TableRecord back;
    EXPECT_FALSE(back.m_loaded);
    ASSERT_TRUE(back.read(*received(payload)));
    EXPECT_TRUE(back.m_loaded);
    EXPECT_TRUE(back.m_headers.empty());
    EXPECT_TRUE(back.m_rows.empty());
}

TEST(TableRecordTest, FullTableRoundTrips)
{
    TableRecord table(guidOf(1), guidOf(2));
    fill(table);
    const QByteArray payload = payloadOf([&](ObjMsg& m) { table.write(m); });
    TableRecord back(guidOf(1), guidOf(2));
    // A row from before the read, which has to be gone afterwards: reading replaces the content
    // instead of adding to it.
    back.addRow(99);
    auto in = received(payload);
    ASSERT_TRUE(back.read(*in));
    // Nothing may be left over. A reader that stopped short of the end could still have filled the
    // fields compared below.
    EXPECT_FALSE(in->hasMore());
    EXPECT_TRUE(back.m_loaded);
    expectSameTables(table, back);
    EXPECT_EQ(back.m_headers[1]->m_choices, (QStringList { QStringLiteral("yes"), QStringLiteral("no"), QString() }));
    // A cell's own form starts with the cell id, then the header and row ids.
    TableCellRecord cell(QStringLiteral("t"), QString(), 0x01020304, 5, 6);
    EXPECT_EQ(payloadOf([&](ObjMsg& m) { cell.write(m); }).left(12),
        hex("01020304"
            "00000005"
            "00000006"));
}

TEST(TableRecordTest, CellsOfOneEditorShareTheNameAsRead)
{
    TableRecord table(guidOf(1), guidOf(2));
    table.addHeader(12);
    // Ids 100 to 105 run along this list, two to a row: Cara and Dan, Cara and nobody, Dan and
    // nobody. Repeats thus fall in different rows, and sharing has to work across the whole table
    // and not just within a row.
    const QStringList editors { QStringLiteral("Cara"), QStringLiteral("Dan"), QStringLiteral("Cara"), QString(),
        QStringLiteral("Dan"), QString() };
    int32_t id = 100;
    for (int32_t rowId : { 3, 5, 7 }) {
        TableRowRecord* row = table.addRow(rowId);
        for (int i = 0; i < 2; ++i, ++id)
            row->m_cells.push_back(std::make_unique<TableCellRecord>(
                editors.at(int(id - 100)), QStringLiteral("v%1").arg(id), id, 12, rowId));
    }
    const QByteArray payload = payloadOf([&](ObjMsg& m) { table.write(m); });
    TableRecord back(guidOf(1), guidOf(2));
    auto in = received(payload);
    ASSERT_TRUE(back.read(*in));
    expectSameTables(table, back);
    std::vector<const TableCellRecord*> cells;
    for (const auto& row : back.m_rows)
        for (const auto& cell : row->m_cells)
            cells.push_back(cell.get());
    ASSERT_EQ(cells.size(), 6u);
    // isSharedWith() asks whether two strings use the same storage. Plain equality would also hold
    // for separate copies and would not show whether the reader reuses a name it has already met.
    EXPECT_TRUE(cells[0]->m_text.isSharedWith(cells[2]->m_text));
    EXPECT_TRUE(cells[1]->m_text.isSharedWith(cells[4]->m_text));
    EXPECT_FALSE(cells[0]->m_text.isSharedWith(cells[1]->m_text));
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->m_text, editors.at(int(i)));
        EXPECT_EQ(cells[i]->m_text2, QStringLiteral("v%1").arg(100 + i));
    }
}

TEST(TableRecordTest, OtherVersionReadsAsEmptyAndNotLoaded)
{
    TableRecord table;
    fill(table);
    // Set beforehand, so the refused read has to take it back. The value 5 in the message is not
    // taken over either, but m_version keeps the 2 that was found.
    table.m_loaded = true;
    EXPECT_FALSE(table.read(*received(hex("0002"
                                          "00000005"
                                          "00000000"
                                          "00000000"))));
    EXPECT_FALSE(table.m_loaded);
    EXPECT_TRUE(table.m_headers.empty());
    EXPECT_TRUE(table.m_rows.empty());
    EXPECT_EQ(table.m_value, 0);
    EXPECT_EQ(table.m_version, 2);
}

TEST(TableRecordTest, TruncatedAndOversizedTablesAreRefused)
{
    TableRecord full;
    fill(full);
    const QByteArray payload = payloadOf([&](ObjMsg& m) { full.write(m); });
    std::vector<QByteArray> cases;
    // Every cut from 0 bytes up to one short of the whole is tried, so there is no place where a
    // shortened table passes for a complete one.
    for (int n = 0; n < payload.size(); ++n)
        cases.push_back(payload.left(n));
    const QByteArray head = hex("0001"
                                "00000000");
    // This count and those below announce far more entries than the 64 bytes behind them can hold,
    // so the read has to fail on the count. 0x40000000 cells times 4 bytes is 2^32, which is 0 in
    // 32 bits: a size check calculated that way would let it through.
    cases.push_back(head + hex("ffffffff") + QByteArray(64, '\0')); // header count
    cases.push_back(head + hex("00000000") + hex("7fffffff") + QByteArray(64, '\0')); // row count
    cases.push_back(head + hex("00000000") + hex("00000001")
        + hex("00000003"
              "00000001"
              "00"
              "40000000")
        + QByteArray(64, '\0')); // cell count
    cases.push_back(head + hex("00000001")
        + hex("01"
              "0000000c"
              "00000000"
              "00"
              "00"
              "00000000"
              "20000000")
        + QByteArray(64, '\0')); // choice count
    for (const QByteArray& bytes : cases) {
        TableRecord t;
        // Filled anew for each case, since the refusal must also remove what the table held before
        // and not merely add nothing.
        fill(t);
        EXPECT_FALSE(t.read(*received(bytes))) << bytes.size();
        EXPECT_FALSE(t.m_loaded);
        EXPECT_TRUE(t.m_headers.empty());
        EXPECT_TRUE(t.m_rows.empty());
        EXPECT_EQ(t.m_value, 0);
    }
}

TEST(TableRecordTest, InsertRowPlacesOrAppends)
{
    TableRecord t;
    t.addRow(1);
    t.addRow(2);
    // There is no row 0 and no row 99, so 7 and 8 go to the end: 1, 2, 7, 8. Row 2 exists, so 9 is
    // put before it: 1, 9, 2, 7, 8.
    t.insertRow(0, 7);
    t.insertRow(99, 8);
    t.insertRow(2, 9);
    std::vector<int32_t> ids;
    for (const auto& r : t.m_rows)
        ids.push_back(r->m_rowId);
    EXPECT_EQ(ids, (std::vector<int32_t> { 1, 9, 2, 7, 8 }));
    EXPECT_EQ(t.rowIndex(7), 3);
    EXPECT_EQ(t.rowIndex(42), -1);
    EXPECT_EQ(t.m_rows[3]->m_value, 1u);
    EXPECT_FALSE(t.m_rows[3]->m_flag);
}

TEST(TableRecordTest, NextIdIsTenAboveEveryIdInUse)
{
    TableRecord t;
    EXPECT_EQ(t.nextId(), 10);
    t.addHeader(12);
    t.addHeader(4);
    TableRowRecord* r3 = t.addRow(3);
    t.addRow(5);
    r3->m_cells.push_back(std::make_unique<TableCellRecord>(QString(), QString(), 40, 12, 3));
    r3->m_cells.push_back(std::make_unique<TableCellRecord>(QString(), QString(), 17, 4, 3));
    // Headers, rows and cells are searched together. The highest id is the 40 of a cell, above
    // header 12 and row 5, so the next one is 50.
    EXPECT_EQ(t.nextId(), 50);
    // Compared as unsigned: a negative id counts as a large one.
    t.addHeader(-20);
    // -20 is 4294967276 as an unsigned number. Ten more is 4294967286, which reads as -10 when
    // signed.
    EXPECT_EQ(t.nextId(), -10);
}

TEST(TableRecordTest, SetCellCreatesTheCellInItsRow)
{
    const Guid id = guidOf(1);
    TableRecord t(id, guidOf(2));
    t.addRow(3);
    t.addRow(5);
    TableCellRecord received(QStringLiteral("text"), QStringLiteral("second"), 77, 12, 5);
    received.m_time = 123;
    received.m_style[0] = 4;
    received.m_fontSize = 20;
    received.m_flags[2] = true;

    // The row comes from the cell's own m_rowId, here 5. The table stores a cell of its own, so
    // the local one can be altered and passed in again below.
    TableCellRecord* cell = t.setCell(id, received);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(t.findRow(5)->m_cells.size(), 1u);
    EXPECT_EQ(t.findRow(5)->m_cells[0].get(), cell);
    EXPECT_TRUE(t.findRow(3)->m_cells.empty());
    EXPECT_EQ(cell->m_text, QStringLiteral("text"));
    EXPECT_EQ(cell->m_text2, QStringLiteral("second"));
    EXPECT_EQ(cell->m_headerId, 12);
    EXPECT_EQ(cell->m_time, 123u);
    EXPECT_EQ(cell->m_style[0], 4);
    EXPECT_EQ(cell->m_fontSize, 20u);
    EXPECT_TRUE(cell->m_flags[2]);

    // The same cell id again updates the cell in place.
    received.m_text = QStringLiteral("changed");
    // The same pointer comes back, so a pointer obtained earlier stays valid when the cell is
    // updated. The row still has one cell.
    EXPECT_EQ(t.setCell(id, received), cell);
    EXPECT_EQ(cell->m_text, QStringLiteral("changed"));
    EXPECT_EQ(t.findRow(5)->m_cells.size(), 1u);
    EXPECT_EQ(t.findCell(77), cell);
    EXPECT_EQ(t.findRow(5)->cellForHeader(12), cell);
}

TEST(TableRecordTest, SetCellForAMissingRowIsRefused)
{
    const Guid id = guidOf(1);
    TableRecord t(id, Guid());
    t.addRow(3);
    // Row 404 does not exist. Neither way of adding the cell may create the row or leave the cell
    // where findCell() would still find it.
    TableCellRecord orphan(QStringLiteral("x"), QString(), 5, 1, 404);
    EXPECT_EQ(t.setCell(id, orphan), nullptr);
    EXPECT_TRUE(t.findRow(3)->m_cells.empty());
    EXPECT_EQ(t.findCell(5), nullptr);
    EXPECT_FALSE(t.addCellToRow(id, std::make_unique<TableCellRecord>(orphan)));
    EXPECT_EQ(t.findCell(5), nullptr);
}

TEST(TableRecordTest, ChangesForAnotherTableLeaveItUntouched)
{
    const Guid mine = guidOf(1);
    const Guid other = guidOf(2);
    using Change = std::function<bool(TableRecord&, const Guid&)>;
    const std::vector<std::pair<const char*, Change>> changes = {
        { "insertHeader",
            [](TableRecord& t, const Guid& g) { return t.insertHeader(g, 0, std::make_unique<TableHeaderRecord>()); } },
        { "addCellToRow",
            [](TableRecord& t, const Guid& g) {
                return t.addCellToRow(g, std::make_unique<TableCellRecord>(QStringLiteral("n"), QString(), 500, 12, 3));
            } },
        { "setCell",
            [](TableRecord& t, const Guid& g) {
                return t.setCell(g, TableCellRecord(QStringLiteral("n"), QString(), 27, 11, 3)) != nullptr;
            } },
        { "deleteCells",
            [](TableRecord& t, const Guid& g) {
                // 35 is the sample's cell in row 3 and column 11, while 27 is an id the sample
                // does not hold. The call still counts as a change.
                return t.deleteCells(g, { 27, 35 });
            } },
        { "updateRowAttributes",
            [](TableRecord& t, const Guid& g) {
                TableRowRecord row(3);
                row.m_value = 55;
                row.m_flag = true;
                return t.updateRowAttributes(g, row);
            } },
        { "clearCells", [](TableRecord& t, const Guid& g) { return t.clearCells(g); } },
    };
    // Each change runs twice on the same table. With the other id it must return false and leave
    // everything equal to the reference. With the table's own id it must succeed and alter the
    // written bytes, which proves that the first call had something to refuse.
    for (const auto& [name, change] : changes) {
        TableRecord reference(mine, Guid());
        fill(reference);
        TableRecord t(mine, Guid());
        fill(t);
        EXPECT_FALSE(change(t, other)) << name;
        expectSameTables(reference, t);

        EXPECT_TRUE(change(t, mine)) << name;
        const QByteArray before = payloadOf([&](ObjMsg& m) { reference.write(m); });
        const QByteArray after = payloadOf([&](ObjMsg& m) { t.write(m); });
        EXPECT_NE(before, after) << name << " changed nothing for its own table";
    }
}

TEST(TableRecordTest, DeletingHeadersAndRowsTakesTheirCells)
{
    const Guid id = guidOf(1);
    TableRecord t(id, Guid());
    fill(t);
    // Column 12 stood first, so column 11 moves up to index 0, and each row loses its cell for
    // column 12.
    ASSERT_TRUE(t.deleteHeader(12));
    EXPECT_EQ(t.findHeader(12), nullptr);
    EXPECT_EQ(t.headerIndex(11), 0);
    for (const auto& row : t.m_rows) {
        EXPECT_EQ(row->cellForHeader(12), nullptr);
        EXPECT_NE(row->cellForHeader(11), nullptr);
    }
    ASSERT_TRUE(t.deleteRow(3));
    EXPECT_EQ(t.findRow(3), nullptr);
    EXPECT_FALSE(t.deleteRow(3));
    EXPECT_EQ(t.findCell(3 * 8 + 11), nullptr);

    auto header = std::make_unique<TableHeaderRecord>();
    header->m_id = 30;
    ASSERT_TRUE(t.insertHeader(id, 11, std::move(header)));
    EXPECT_EQ(t.headerIndex(30), 0);

    // 999 is unknown and does not make the call fail. Cell 51 was the last one in row 5, as its
    // cell for column 12 went with the column.
    ASSERT_TRUE(t.deleteCells(id, { 5 * 8 + 11, 999 }));
    EXPECT_TRUE(t.findRow(5)->m_cells.empty());
}

TEST(TableRecordTest, NewCellAndHeaderDefaults)
{
    TableCellRecord cell;
    EXPECT_EQ(cell.m_fontSize, 10u);
    EXPECT_FALSE(cell.m_flags[0]);
    EXPECT_FALSE(cell.m_flags[2]);
    EXPECT_TRUE(cell.m_flags[3]);
    EXPECT_GT(cell.m_time, 1600000000u);

    TableRecord t;
    TableHeaderRecord* h = t.addHeader(4);
    EXPECT_EQ(h->m_type, 1);
    EXPECT_EQ(h->m_value, 0u);
    EXPECT_TRUE(h->m_text.isEmpty());

    TableRowRecord row;
    ASSERT_TRUE(row.readAttributes(*received(hex("00000009"
                                                 "00000002"
                                                 "01"))));
    EXPECT_EQ(row.m_rowId, 9);
    EXPECT_EQ(row.m_value, 2u);
    EXPECT_TRUE(row.m_flag);
    // The flag byte is missing here, so the call fails and the row keeps id 9 instead of taking
    // the 8 that could still be read.
    EXPECT_FALSE(row.readAttributes(*received(hex("00000008"
                                                  "00000003"))));
    EXPECT_EQ(row.m_rowId, 9);
}

namespace {

// Every id the lists hold is found where a search from the top finds it first.
void expectIndexMatchesTheLists(const TableRecord& t)
{
    for (size_t i = 0; i < t.m_rows.size(); ++i) {
        const int32_t id = t.m_rows[i]->m_rowId;
        size_t first = 0;
        // The search needs no end check: the id was taken from this same list, so it stops at
        // position i at the latest. It stops earlier when the id occurs twice, and then the
        // earlier row is the one the look-up must return.
        while (t.m_rows[first]->m_rowId != id)
            ++first;
        EXPECT_EQ(t.rowIndex(id), int(first)) << "row " << id;
        for (const auto& cell : t.m_rows[i]->m_cells) {
            const TableCellRecord* found = nullptr;
            // Rows are searched from the top and the loop ends at the first match, so for a
            // repeated cell id the topmost row counts.
            for (size_t r = 0; r < t.m_rows.size() && !found; ++r)
                found = t.m_rows[r]->findCell(cell->m_cellId);
            EXPECT_EQ(t.findCell(cell->m_cellId), found) << "cell " << cell->m_cellId;
        }
    }
    for (size_t i = 0; i < t.m_headers.size(); ++i) {
        const int32_t id = t.m_headers[i]->m_id;
        size_t first = 0;
        while (t.m_headers[first]->m_id != id)
            ++first;
        EXPECT_EQ(t.headerIndex(id), int(first)) << "column " << id;
    }
}

} // namespace

TEST(TableRecordTest, LookUpsByIdFollowEveryChange)
{
    const Guid id = guidOf(1);
    TableRecord t(id, Guid());
    for (int32_t c = 1; c <= 4; ++c)
        t.addHeader(c);
    // No row has id 0, so the new rows are appended. The return value is the position of the first
    // of them, 0 in a table without rows.
    const int at = t.insertRows(0, { 10, 11, 12, 13, 14, 15 });
    EXPECT_EQ(at, 0);
    expectIndexMatchesTheLists(t);
    // With a fixed start value each run makes the same edits, so a failure at some step can be
    // repeated.
    uint32_t seed = 7;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the upper half is used.
        // range must not be 0, which is why the callers check for empty lists first.
        return (seed >> 16) % range;
    };
    int32_t fresh = 100;
    int32_t cell = 5000;
    for (int step = 0; step < 200; ++step) {
        // 0 stands for "no row", as row ids here start at 10.
        const int32_t someRow = t.m_rows.empty() ? 0 : t.m_rows[next(uint32_t(t.m_rows.size()))]->m_rowId;
        switch (next(6)) {
        case 0: {
            QList<int32_t> ids;
            for (uint32_t n = next(4) + 1; n > 0; --n)
                ids << fresh++;
            // Taken before the insertion: the new rows go in front of the chosen one, so the first
            // of them gets its old position. Without a chosen row they go to the end.
            const int before = someRow == 0 ? int(t.m_rows.size()) : t.rowIndex(someRow);
            EXPECT_EQ(t.insertRows(someRow, ids), before);
            break;
        }
        case 1:
            // fresh + 1000 is higher than any id given out so far, so an unknown id is part of
            // each such call.
            t.deleteRows({ someRow, fresh + 1000 });
            break;
        case 2:
            if (someRow != 0)
                t.setCell(id, TableCellRecord(QString(), QStringLiteral("v"), cell++, int32_t(next(4) + 1), someRow));
            break;
        case 3: {
            QList<int32_t> ids;
            // Draws from 5000 up to cell itself, which is not in use yet, so unknown, deleted and
            // repeated ids occur as well. The + 1 also keeps the range above 0 while no cell
            // exists.
            for (int k = 0; k < 3; ++k)
                ids << int32_t(5000 + next(uint32_t(cell - 5000 + 1)));
            t.deleteCells(id, ids);
            break;
        }
        case 4: {
            auto header = std::make_unique<TableHeaderRecord>();
            header->m_id = fresh++;
            t.insertHeader(
                id, t.m_headers.empty() ? 0 : t.m_headers[next(uint32_t(t.m_headers.size()))]->m_id, std::move(header));
            break;
        }
        default:
            // Two columns are left at least, so later steps still have headers to work with.
            if (t.m_headers.size() > 2)
                t.deleteHeaders({ t.m_headers[next(uint32_t(t.m_headers.size()))]->m_id });
        }
        expectIndexMatchesTheLists(t);
        // The checks in the helper do not end the test. Stopping here names the step that went
        // wrong, instead of letting the remaining steps report the same fault again.
        if (HasFailure())
            FAIL() << "after step " << step;
    }
    // Repeated ids: the first from the top is found, and each listed id takes one row.
    t.addRow(777);
    t.addRow(777);
    t.addRow(777);
    expectIndexMatchesTheLists(t);
    // Two of the three rows go, one for each time the id is listed. The remaining one is the last
    // row of the table, as the next line checks.
    EXPECT_EQ(t.deleteRows({ 777, 777 }), 2);
    EXPECT_EQ(t.rowIndex(777), int(t.m_rows.size()) - 1);
    // Lists changed straight are noticed.
    t.m_rows.push_back(std::make_unique<TableRowRecord>(888));
    // m_rows can be reached from outside, and this row was added without any method of the table
    // being called. The look-up has to find it all the same.
    EXPECT_EQ(t.rowIndex(888), int(t.m_rows.size()) - 1);
}

TEST(TableRecordTest, StoredTablesBeyondTheLimitsAreRefused)
{
    // Rows with no cells: id, value, flag and a cell count of 0.
    auto stored = [](uint32_t columns, uint32_t rows) {
        // Writes the counts and records directly instead of filling a TableRecord, so shapes
        // beyond the limits can be produced whatever the table's own methods allow.
        return payloadOf([&](ObjMsg& m) {
            m.writeU16(TableRecord::kVersion);
            m.writeInt32(0);
            m.writeU32(columns);
            for (uint32_t c = 0; c < columns; ++c)
                TableHeaderRecord().write(m);
            m.writeU32(rows);
            for (uint32_t r = 0; r < rows; ++r) {
                m.writeInt32(int32_t(r + 1));
                m.writeU32(1);
                m.writeU8(0);
                m.writeU32(0);
            }
        });
    };
    struct Case {
        const char* what;
        uint32_t columns;
        uint32_t rows;
        bool read;
    };
    // The limits apply one by one and to the product. 100 columns by 10000 rows make 1000000
    // positions and are read; 101 by 10000 make 1010000 and are refused. The rows hold no cells,
    // so the product counts and not the cells present.
    const Case cases[] = {
        { "the most rows", 1, TableRecord::kMaxRows, true },
        { "a row more", 1, TableRecord::kMaxRows + 1, false },
        { "the most columns", TableRecord::kMaxColumns, 1, true },
        { "a column more", TableRecord::kMaxColumns + 1, 0, false },
        { "the most positions", 100, 10000, true },
        { "a column of rows more than the positions", 101, 10000, false },
    };
    for (const Case& c : cases) {
        TableRecord t;
        EXPECT_EQ(t.read(*received(stored(c.columns, c.rows))), c.read) << c.what;
        EXPECT_EQ(t.m_rows.size(), c.read ? c.rows : 0u) << c.what;
        EXPECT_EQ(t.m_loaded, c.read) << c.what;
    }
    // Here again 5000 * 200 is exactly 1000000, and one row more makes 1005000. The negative count
    // has to be refused by itself, since its product of -1 is below the limit.
    EXPECT_TRUE(TableRecord::shapeFits(5000, 200));
    EXPECT_FALSE(TableRecord::shapeFits(5000, 201));
    EXPECT_FALSE(TableRecord::shapeFits(-1, 1));
}
