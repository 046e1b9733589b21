// The shared table's model and view without a room server: what a typed value becomes, the roles of
// each column type, relayed changes, the filter, zooming, storing, and a paste whose rows never come.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "support/recordingRoomApi.h"
#include "support/tableRecords.h"
#include "support/testGuid.h"
#include "ui/content/tableModel.h"
#include "ui/content/tableView.h"
#include "ui/content/tableWidget.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tabletest;

namespace {

// The table item the tests load. Model calls that stand for relayed changes pass it, and a test
// passes another Guid where the change has to be ignored.
const Guid kItem = testsupport::guidOf(0x51);
const Guid kData = testsupport::guidOf(0x52);

// Replaces the room's permission set with the listed ids, one bit each in 16 bytes, so rights left
// out of a later call are withdrawn. Ids have to be under 128.
void grant(RoomApi& room, std::initializer_list<RoomPermission> ids)
{
    QByteArray bytes(16, '\0');
    for (RoomPermission p : ids) {
        const int id = int(p);
        // The id picks the byte by division and the bit by remainder, from the top: id 13 is byte
        // 1 and 0x80 >> 5, which is 0x04.
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    }
    room.setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

// Closes every open message and returns the texts in the order found. Tests compare the whole
// list, so a second message that should not be there fails them as surely as a missing one.
QStringList closeMessages()
{
    QStringList texts;
    while (VDialog* d = ModalAnswerer::findTopLevel<VDialog>()) {
        texts << d->text();
        d->close();
        // Runs what the close has left in the queue before the loop searches again.
        QApplication::processEvents();
    }
    return texts;
}

// Tests drive the model from two sides: type() stands for the local user and its messages are read
// back with sent(), while relayCell() and the model's on... calls stand for the room's answers.
// RecordingRoomApi keeps what was sent and relays nothing back, so a test has to play the answer
// itself.
class TableModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grant(room,
            { RoomPermission::TableShape, RoomPermission::TableCells, RoomPermission::Print, RoomPermission::Export });
        frame = std::make_unique<TableWidget>(&room, nullptr);
        // This name travels in the m_text field of each cell sent, next to the cell's own text in
        // m_text2.
        frame->setEditorName(QStringLiteral("Cara Test"));
        frame->resize(800, 500);
    }
    void TearDown() override { closeMessages(); }
    void load(const QByteArray& stored)
    {
        frame->openTable(kItem, kData, QStringLiteral("Budget"));
        QObjMsg msg(stored);
        frame->loadTable(msg);
        // Whatever opening and loading may have sent is dropped, so sent() counts only what the
        // test itself causes.
        room.clearRecords();
    }
    TableModel* model() const { return frame->model(); }
    TableView* view() const { return frame->view(); }
    // Returns the recorded messages with this opcode in the order they were sent; messages of
    // other kinds do not disturb the count.
    QList<SentRoomMessage> sent(uint16_t opcode) const
    {
        QList<SentRoomMessage> out;
        for (const SentRoomMessage& s : room.sent)
            if (s.opcode == opcode)
                out << s;
        return out;
    }
    // Writes through setData of the table model, past the view and its editors. Rows are therefore
    // the model's rows, whatever the view is sorted by.
    void type(int row, int column, const QString& text) { model()->setData(model()->index(row, column), text); }
    // Replaces the selection with these cells. Positions are those of the view's proxy, which
    // match the model's rows as long as the view is not sorted.
    void select(const QList<QPair<int, int>>& cells)
    {
        view()->selectionModel()->clearSelection();
        for (const auto& c : cells)
            view()->selectionModel()->select(view()->model()->index(c.first, c.second), QItemSelectionModel::Select);
    }
    // A relayed cell with the room's id.
    void relayCell(int row, int column, const QString& text, int32_t cellId, uint8_t bgRed = 0)
    {
        // The column and row ids are read from the grid as it stands, so the cell lands at the
        // given position even after rows have been inserted or deleted.
        TableCellRecord cell(QStringLiteral("Dev Test"), text, cellId, model()->headerIdAt(column),
            model()->record().m_rows[size_t(row)]->m_rowId);
        cell.m_style[0] = bgRed;
        model()->onCellUpdated(kItem, cell);
    }

    RecordingRoomApi room;
    std::unique_ptr<TableWidget> frame;
};

// Builds a stored table with one column of each type and four rows without cells. Type and column
// id are the same number, one more than the column's position, so the date column of type 4 has id
// 4 and position 3. The rows have the ids 11 to 14.
QByteArray typedTable()
{
    TableRecord t;
    for (uint8_t type : { 1, 2, 3, 4 }) {
        TableHeaderRecord* h = t.addHeader(type);
        h->m_type = type;
        h->m_text = QStringLiteral("c%1").arg(type);
        h->m_value2 = type == 2 ? 2 : (type == 3 ? 1 : 0);
        if (type == 3)
            h->m_choices = QStringList { QStringLiteral("Red"), QStringLiteral("Blue") };
    }
    for (int r = 0; r < 4; ++r)
        t.addRow(11 + r);
    ObjMsg msg(OP_STORED_TABLE);
    t.write(msg);
    // The message is finalized before its bytes are read. The returned array holds its own copy of
    // them, since msg ends with the function.
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

TEST_F(TableModelTest, EachColumnTypeGivesItsSortValueAlignmentAndColours)
{
    load(typedTable());
    struct Case {
        int column;
        QString text;
        QVariant sortValue;
        int alignment;
    };
    // A number column sorts text that is no number as 0, but an empty cell as an empty string. In
    // the date column "soon" gives an invalid date, while "1" gives an empty string.
    const QList<Case> cases {
        { 0, "b", QString("b"), int(Qt::AlignLeft | Qt::AlignVCenter) },
        { 1, "2.5", QVariant(2.5f), int(Qt::AlignRight | Qt::AlignVCenter) },
        { 1, "x", QVariant(0.0f), int(Qt::AlignRight | Qt::AlignVCenter) },
        { 1, "", QString(), int(Qt::AlignRight | Qt::AlignVCenter) },
        { 2, "Red", QString("Red"), int(Qt::AlignCenter) },
        { 3, "3/7/2024", QDate(2024, 3, 7), int(Qt::AlignLeft | Qt::AlignVCenter) },
        { 3, "1", QString(), int(Qt::AlignLeft | Qt::AlignVCenter) },
        { 3, "soon", QDate(), int(Qt::AlignLeft | Qt::AlignVCenter) },
    };
    int32_t id = 500;
    for (const Case& c : cases) {
        relayCell(0, c.column, c.text, id++, 0);
        const QModelIndex at = model()->index(0, c.column);
        EXPECT_EQ(at.data(Qt::UserRole), c.sortValue) << c.column << " " << c.text.toStdString();
        EXPECT_EQ(at.data(Qt::TextAlignmentRole).toInt(), c.alignment) << c.column;
        // A cell relayed without colours shows black on white, although its background bytes are
        // zero.
        EXPECT_EQ(at.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
        EXPECT_EQ(at.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        // id has already moved on, so id - 1 is the cell just relayed. Clearing it lets the next
        // case put a cell with a new id in the same place.
        model()->onCellsCleared(kItem, { id - 1 });
    }
    TableCellRecord coloured(QString(), QStringLiteral("x"), 900, 1, 12);
    // Six different values, so that swapped channels or a swapped background and font would show.
    // Row id 12 is the second row, hence index 1 below.
    const uint8_t style[6] = { 1, 2, 3, 4, 5, 6 };
    std::copy(style, style + 6, coloured.m_style);
    model()->onCellUpdated(kItem, coloured);
    EXPECT_EQ(model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(1, 2, 3));
    EXPECT_EQ(model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(4, 5, 6));
}

TEST_F(TableModelTest, TypedValuesAreCheckedAgainstTheColumnAndSentWithTheirSpaces)
{
    load(typedTable());
    struct Case {
        int column;
        QString typed;
        QString refusal; // empty: sent as typed
    };
    // "1e39" is above the largest float, about 3.4e38, and "1e-50" is too small for one, so both
    // are refused although they are well-formed numbers. 30 February is refused as no real date,
    // and choices are compared with their case.
    const QList<Case> cases {
        { 1, "12abc", "Sorry, this field must be a number" },
        { 1, " 42 ", "" },
        { 1, "1e39", "Sorry, this field must be a number" },
        { 1, "1e-50", "Sorry, this field must be a number" },
        { 1, "-0.5e3", "" },
        { 3, "3/4/2021", "" },
        { 3, "2021-03-04", "Sorry, this field must be a date in M/d/yyyy format" },
        { 3, "2/30/2021", "Sorry, this field must be a date in M/d/yyyy format" },
        { 2, "red", "Sorry, this field must be one of the choices" },
        { 2, "Red", "" },
        { 0, "  any text  ", "" },
    };
    int row = 0;
    for (const Case& c : cases) {
        room.clearRecords();
        // Walks through the four rows in turn: the fifth case is back in row 0.
        const int r = row++ % 4;
        model()->onCellsCleared(kItem, {});
        type(r, c.column, c.typed);
        const QStringList shown = closeMessages();
        if (c.refusal.isEmpty()) {
            ASSERT_EQ(sent(OP_UPDATE_TABLE_CELL).size(), 1) << c.typed.toStdString();
            const TableCellRecord cell = cellOf(sent(OP_UPDATE_TABLE_CELL)[0].bytes);
            EXPECT_EQ(cell.m_text2, c.typed);
            // A new cell goes out with id 0; the room gives it its real id in the relayed copy.
            EXPECT_EQ(cell.m_cellId, 0);
            EXPECT_EQ(cell.m_text, "Cara Test");
            EXPECT_EQ(cell.m_headerId, model()->headerIdAt(c.column));
            EXPECT_TRUE(shown.isEmpty());
        } else {
            EXPECT_EQ(shown, QStringList { c.refusal }) << c.typed.toStdString();
            EXPECT_TRUE(sent(OP_UPDATE_TABLE_CELL).isEmpty()) << c.typed.toStdString();
            // A refused text must not stay in the grid either, or the user would see a value the
            // room does not have.
            EXPECT_NE(model()->index(r, c.column).data().toString(), c.typed);
        }
        // The room's copy confirms or the next case starts on a cleared table.
        model()->onTableCleared(kItem);
    }
}

TEST_F(TableModelTest, AnEditEqualToTheShownTextOrBlankWithoutACellSendsNothing)
{
    // The stored cell gets the id 1001, which the last check expects to see again.
    load(storedTable({ { 1, "Item" } }, 2, { { 0, 0, "Pens" } }));
    type(0, 0, QStringLiteral("Pens"));
    type(1, 0, QStringLiteral("   "));
    // Neither edit changes what the room holds: the first repeats the text, and the second would
    // create a cell only to hold blanks.
    EXPECT_TRUE(sent(OP_UPDATE_TABLE_CELL).isEmpty());
    // Blanking a cell that has a record sends it with an empty text.
    type(0, 0, QStringLiteral("  "));
    ASSERT_EQ(sent(OP_UPDATE_TABLE_CELL).size(), 1);
    EXPECT_EQ(cellOf(sent(OP_UPDATE_TABLE_CELL)[0].bytes).m_text2, "");
    EXPECT_EQ(cellOf(sent(OP_UPDATE_TABLE_CELL)[0].bytes).m_cellId, 1001);
}

// A first edit lives on the grid item alone, as a cell with id 0, and the record's row gets no
// cell for it. The relayed copy then brings the real id, takes the place of that cell and enters
// the record. lastText stays at the last relayed text in between.
TEST_F(TableModelTest, TheRelayedCopyReplacesTheCellOfAFirstEdit)
{
    load(storedTable({ { 1, "Item" } }, 2, {}));
    type(1, 0, QStringLiteral("Ink"));
    TableCellItem* item = model()->cellItem(1, 0);
    ASSERT_TRUE(item->cell());
    EXPECT_EQ(item->cell()->m_cellId, 0);
    EXPECT_EQ(item->lastText(), "");
    EXPECT_TRUE(model()->record().m_rows[1]->m_cells.empty());
    relayCell(1, 0, QStringLiteral("Ink"), 777);
    EXPECT_EQ(item->cell()->m_cellId, 777);
    EXPECT_EQ(item->lastText(), "Ink");
    // Exactly one cell: the copy must not be added beside the one typed.
    EXPECT_EQ(model()->record().m_rows[1]->m_cells.size(), 1u);
}

TEST_F(TableModelTest, RelayedChangesForAnotherTableOrUnknownIdsChangeNothing)
{
    load(storedTable({ { 1, "A" }, { 1, "B" } }, 2, { { 0, 0, "x" } }));
    const Guid other = testsupport::guidOf(0x99);
    auto header = std::make_unique<TableHeaderRecord>();
    header->m_id = 70;
    // The header is handed over with move, so the model owns it even when it turns the change
    // down.
    model()->onColumnsInserted(other, 0, std::move(header));
    model()->onRowsInserted(other, 0, { 80 });
    model()->onTableCleared(other);
    model()->onRowsDeleted(kItem, { 4242 });
    model()->onColumnsDeleted(kItem, { 4242 });
    model()->onCellsCleared(kItem, { 4242 });
    EXPECT_EQ(model()->columnCount(), 2);
    EXPECT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(model()->index(0, 0).data().toString(), "x");
    // Before a column that is not there: at the end. Rows likewise at the bottom.
    auto late = std::make_unique<TableHeaderRecord>();
    late->m_id = 71;
    late->m_text = QStringLiteral("C");
    // No column has the id 999, so the new one is appended instead of being lost.
    model()->onColumnsInserted(kItem, 999, std::move(late));
    EXPECT_EQ(model()->columnTitle(2), "C");
    EXPECT_EQ(model()->headerIdAt(2), 71);
    model()->onRowsInserted(kItem, 999, { 81, 82 });
    ASSERT_EQ(model()->rowCount(), 4);
    EXPECT_EQ(model()->record().m_rows[3]->m_rowId, 82);
    // A row inserted before the first keeps the order of the ids.
    model()->onRowsInserted(kItem, 11, { 83, 84 });
    // The rows are now 83, 84, 11, 12, 81, 82. "x" belongs to row 11 and has moved from position 0
    // to 2 with it.
    EXPECT_EQ(model()->record().m_rows[0]->m_rowId, 83);
    EXPECT_EQ(model()->record().m_rows[1]->m_rowId, 84);
    EXPECT_EQ(model()->index(2, 0).data().toString(), "x");
    // A cell may not move to another row: the item that shows it keeps it.
    TableCellRecord moved(QString(), QStringLiteral("moved"), 1001, 1, 82);
    model()->onCellUpdated(kItem, moved);
    EXPECT_EQ(model()->index(2, 0).data().toString(), "x");
    // Deleting row 11 leaves 83, 84, 12, 81, 82, so position 2 now shows the empty row 12. Its
    // cell 1001 has to leave the record too, or a lookup by id would still find it.
    model()->onRowsDeleted(kItem, { 11 });
    EXPECT_EQ(model()->rowCount(), 5);
    EXPECT_EQ(model()->record().findCell(1001), nullptr);
    EXPECT_EQ(model()->index(2, 0).data().toString(), "");
}

TEST_F(TableModelTest, TheFilterKeepsRowsHoldingEverySelectedValue)
{
    load(storedTable({ { 1, "Name" }, { 1, "City" } }, 4,
        { { 0, 0, "Bob" }, { 0, 1, "Paris" }, { 1, 0, "Bob" }, { 1, 1, "Rome" }, { 2, 0, "Ann" }, { 2, 1, "Paris" },
            { 3, 0, "Bob" }, { 3, 1, "Paris" } }));
    // One value from each column, taken from different rows. Both conditions have to hold: row 1
    // fails on its city and row 2 on its name.
    select({ { 0, 0 }, { 2, 1 } });
    frame->onFilter();
    EXPECT_EQ(frame->filterText()->text(), "Name = Bob, City = Paris");
    EXPECT_TRUE(frame->filterBox()->isVisibleTo(frame.get()));
    EXPECT_FALSE(view()->isRowHidden(0));
    EXPECT_TRUE(view()->isRowHidden(1));
    EXPECT_TRUE(view()->isRowHidden(2));
    EXPECT_FALSE(view()->isRowHidden(3));
    // An empty cell adds no condition.
    model()->onCellsCleared(kItem, { 1002 });
    // Cell 1002 was the Paris of row 0, so the first position selected is now empty and only Bob
    // counts. Row 1 comes back into view: a new filter replaces the old one and does not narrow it
    // further.
    select({ { 0, 1 }, { 1, 0 } });
    EXPECT_EQ(view()->applyFilter(), "Name = Bob");
    EXPECT_FALSE(view()->isRowHidden(0));
    EXPECT_FALSE(view()->isRowHidden(1));
    EXPECT_TRUE(view()->isRowHidden(2));
    QTest::mouseClick(frame->clearFilterButton(), Qt::LeftButton);
    for (int r = 0; r < 4; ++r)
        EXPECT_FALSE(view()->isRowHidden(r));
    // Clearing shows all the rows again and also hides the box that named the conditions.
    EXPECT_FALSE(frame->filterBox()->isVisibleTo(frame.get()));
}

TEST_F(TableModelTest, ZoomStopsAtFortyAndEightAndEachStepMovesEveryColumnByTwenty)
{
    load(storedTable({ { 1, "A" }, { 1, "B" } }, 2, {}));
    EXPECT_EQ(view()->zoomSize(), 12);
    const int a = view()->columnWidth(0);
    const int b = view()->columnWidth(1);
    view()->onZoomInTable();
    EXPECT_EQ(view()->zoomSize(), 16);
    EXPECT_EQ(view()->font().pointSize(), 16);
    EXPECT_EQ(view()->columnWidth(0), a + 20);
    EXPECT_EQ(view()->columnWidth(1), b + 20);
    // A step is 4 points, so six of these ten take 16 to 40 and the other four have to do nothing.
    for (int i = 0; i < 10; ++i)
        view()->onZoomInTable();
    EXPECT_EQ(view()->zoomSize(), 40);
    const int atTop = view()->columnWidth(0);
    view()->onZoomInTable();
    EXPECT_EQ(view()->zoomSize(), 40);
    // At the limit the width must stay as well. If the columns grew while the font did not,
    // zooming out again would not lead back to the old widths.
    EXPECT_EQ(view()->columnWidth(0), atTop);
    view()->onZoomOutTable();
    EXPECT_EQ(view()->zoomSize(), 36);
    EXPECT_EQ(view()->columnWidth(0), atTop - 20);
    // Seven steps take 36 to 8; the remaining three must leave it there.
    for (int i = 0; i < 10; ++i)
        view()->onZoomOutTable();
    EXPECT_EQ(view()->zoomSize(), 8);
    EXPECT_EQ(view()->font().pointSize(), 8);
    const int atBottom = view()->columnWidth(1);
    view()->onZoomOutTable();
    EXPECT_EQ(view()->zoomSize(), 8);
    EXPECT_EQ(view()->columnWidth(1), atBottom);
}

TEST_F(TableModelTest, StoringMovesTheIdCounterTenAboveTheLargestId)
{
    struct Case {
        QByteArray stored;
        int32_t counter;
    };
    // Row ids start at 11 and cell ids at 1001. Forty rows end at 50 and give 60, one cell 1001
    // gives 1011, and a table without ids gives 10.
    const QList<Case> cases {
        { storedTable({}, 0, {}), 10 },
        { storedTable({ { 1, "A" } }, 40, {}), 60 },
        { storedTable({ { 1, "A" } }, 2, { { 1, 0, "x" } }), 1011 },
    };
    for (const Case& c : cases) {
        load(c.stored);
        // The stored form is read back as a fresh record, so the counter is checked as the next
        // reader of the form would get it.
        QObjMsg stored(frame->storedForm());
        EXPECT_EQ(stored.opcode(), OP_STORED_TABLE);
        TableRecord back;
        ASSERT_TRUE(back.read(stored));
        EXPECT_EQ(back.m_value, c.counter);
    }
}

TEST_F(TableModelTest, AStoredFormOfAnotherVersionLoadsNothing)
{
    QByteArray stored = storedTable({ { 1, "A" } }, 3, { { 0, 0, "x" } });
    // Only the two version bytes are changed; the rest remains a form that would load. The model
    // has to stay empty instead of taking over part of it.
    stored[7] = 0;
    stored[8] = 2;
    load(stored);
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_EQ(model()->columnCount(), 0);
    EXPECT_FALSE(model()->record().m_loaded);
}

TEST_F(TableModelTest, APasteWhoseRowsNeverComeLeavesEveryLaterRefusalShown)
{
    load(storedTable({ { 2, "Cost" }, { 1, "Item" } }, 2, {}));
    // Three values from the second of two rows do not fit, so the paste asks the room for rows and
    // waits for them.
    QApplication::clipboard()->setText(QStringLiteral("1\n2\n3\n"));
    select({ { 1, 0 } });
    view()->onPaste();
    ASSERT_EQ(sent(OP_INSERT_TABLE_ROWS).size(), 1);
    EXPECT_TRUE(model()->pasteWaiting());
    // -1 means refusals are not being counted, so each is shown as its own message. A waiting
    // paste must not leave the count running, or the messages below would be swallowed.
    EXPECT_EQ(model()->rejectionCount(), -1);
    type(0, 0, QStringLiteral("abc"));
    EXPECT_EQ(closeMessages(), QStringList { "Sorry, this field must be a number" });
    type(0, 0, QStringLiteral("abc"));
    EXPECT_EQ(closeMessages(), QStringList { "Sorry, this field must be a number" });
    // A new paste drops the waiting one.
    QApplication::clipboard()->setText(QStringLiteral("x\ty"));
    // Two values side by side from the last column need one more column, so this paste waits as
    // well, now for a column.
    select({ { 0, 1 } });
    view()->onPaste();
    EXPECT_TRUE(model()->pasteWaiting());
    // Rows arriving late must not set off the dropped paste: no cell is sent for them.
    model()->onRowsInserted(kItem, 0, { 90 });
    EXPECT_TRUE(sent(OP_UPDATE_TABLE_CELL).isEmpty());
}

TEST_F(TableModelTest, APasteOfInvalidNumbersShowsOneMessageAndKeepsTheTexts)
{
    // The three values fit the three rows, so the paste runs at once without waiting for the room.
    load(storedTable({ { 2, "Cost" } }, 3, { { 0, 0, "1" }, { 1, 0, "2" }, { 2, 0, "3" } }));
    QApplication::clipboard()->setText(QStringLiteral("a\nb\nc"));
    select({ { 0, 0 } });
    view()->onPaste();
    EXPECT_EQ(closeMessages(), QStringList { "Sorry, this field must be a number" });
    EXPECT_TRUE(sent(OP_UPDATE_TABLE_CELL).isEmpty());
    EXPECT_EQ(model()->index(2, 0).data().toString(), "3");
    // The count is back at -1, so the next refused entry shows its message again.
    EXPECT_EQ(model()->rejectionCount(), -1);
}

TEST_F(TableModelTest, DeletingRowsOrColumnsNeverLeavesTheTableEmpty)
{
    load(storedTable({ { 1, "A" }, { 1, "B" } }, 4, {}));
    // The selection jumps between columns, but what counts for deleting rows is that each row has
    // a selected cell; its id is sent once.
    select({ { 0, 0 }, { 1, 1 }, { 2, 0 } });
    view()->onDeleteRows();
    ASSERT_EQ(sent(OP_DELETE_TABLE_ROWS).size(), 1);
    EXPECT_EQ(idsOf(sent(OP_DELETE_TABLE_ROWS)[0].bytes), (QList<int32_t> { 11, 12, 13 }));
    room.clearRecords();
    // These cells touch all four rows and both columns, so either deletion would empty the table.
    // Both are refused with a message and nothing is sent.
    select({ { 0, 0 }, { 1, 1 }, { 2, 0 }, { 3, 1 } });
    view()->onDeleteRows();
    EXPECT_EQ(closeMessages(), QStringList { "Error - table must have at least one row" });
    view()->onDeleteColumns();
    EXPECT_EQ(closeMessages(), QStringList { "Error - table must have at least one column" });
    EXPECT_TRUE(room.sent.empty());
    select({ { 1, 1 } });
    view()->onDeleteColumns();
    ASSERT_EQ(sent(OP_DELETE_TABLE_COLUMNS).size(), 1);
    // The message carries the column's id, 2, not its position, 1.
    EXPECT_EQ(idsOf(sent(OP_DELETE_TABLE_COLUMNS)[0].bytes), (QList<int32_t> { 2 }));
    // Without the shape permission nothing goes out.
    room.clearRecords();
    grant(room, { RoomPermission::TableCells });
    view()->onDeleteColumns();
    view()->onAddRows();
    EXPECT_TRUE(room.sent.empty());
}

} // namespace

namespace {

TEST_F(TableModelTest, AnIdCounterAbove165SizesTheColumnsToTheirContents)
{
    // The last argument is the stored id counter. At 165 the columns keep the default width, and
    // from 166 on they are fitted, which makes a column titled "A" narrower.
    load(storedTable({ { 1, "A" } }, 1, {}, 165));
    const int unsized = view()->columnWidth(0);
    EXPECT_EQ(unsized, view()->horizontalHeader()->defaultSectionSize());
    load(storedTable({ { 1, "A" } }, 1, {}, 166));
    EXPECT_LT(view()->columnWidth(0), unsized);
    // Compared unsigned: a negative counter is above 165 too.
    load(storedTable({ { 1, "A" } }, 1, {}, 165));
    // The load of 165 just before brings the default width back; without it the narrow width of
    // the 166 table could pass for the result of this one. As an unsigned 32-bit number, -1 is
    // 4294967295.
    load(storedTable({ { 1, "A" } }, 1, {}, -1));
    EXPECT_LT(view()->columnWidth(0), unsized);
}

} // namespace

namespace {

// Every grid position's item knows its row and column records and shows its cell, in the record's order.
void expectGridMatchesTheRecord(const TableModel& model)
{
    const TableRecord& table = model.record();
    // The sizes are compared first because the loops below use grid positions to index the record.
    // A failed ASSERT leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(size_t(model.rowCount()), table.m_rows.size());
    ASSERT_EQ(size_t(model.columnCount()), table.m_headers.size());
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c) {
            const TableCellItem* item = model.cellItem(r, c);
            ASSERT_TRUE(item) << r << "," << c;
            // Compares addresses, not contents: the item has to point at the very record in that
            // place, so a pointer left over from before an insert or delete is caught.
            ASSERT_EQ(item->row(), table.m_rows[size_t(r)].get()) << r << "," << c;
            ASSERT_EQ(item->column(), table.m_headers[size_t(c)].get()) << r << "," << c;
            ASSERT_EQ(item->text(), item->cell() ? item->cell()->m_text2 : QString()) << r << "," << c;
        }
}

// Consecutive ids: idRun(1000, 3) gives 1000, 1001, 1002.
QList<int32_t> idRun(int32_t first, int count)
{
    QList<int32_t> ids;
    for (int i = 0; i < count; ++i)
        ids << first + i;
    return ids;
}

TEST_F(TableModelTest, ARunOfRowsGoesInAtOnceInItsOrder)
{
    load(storedTable({ { 1, "Item" }, { 2, "Cost" }, { 1, "Note" } }, 40,
        { { 9, 0, "tenth" }, { 10, 1, "11" }, { 39, 2, "last" } }));
    // The frame is shown and sorted before the rows change, so the view and its proxy have to
    // follow each insert and delete while in use.
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    view()->sortByColumn(0, Qt::AscendingOrder);
    // Before the eleventh row (id 21): a run of 500, one id already there and one repeated dropped.
    QList<int32_t> ids = idRun(1000, 500);
    // Id 21 is already a row of the table, and 1100 stands earlier in the run at place 100. Both
    // extras have to go, which leaves 40 + 500 = 540 rows.
    ids.insert(250, 21);
    ids.insert(300, 1100);
    model()->onRowsInserted(kItem, 21, ids);
    ASSERT_EQ(model()->rowCount(), 540);
    EXPECT_EQ(model()->record().m_rows[9]->m_rowId, 20);
    EXPECT_EQ(model()->record().m_rows[10]->m_rowId, 1000);
    EXPECT_EQ(model()->record().m_rows[509]->m_rowId, 1499);
    // The old row 21 moves from position 10 to 510, behind the whole run, and its cell "11" moves
    // with it.
    EXPECT_EQ(model()->record().m_rows[510]->m_rowId, 21);
    EXPECT_EQ(model()->index(9, 0).data().toString(), "tenth");
    EXPECT_EQ(model()->index(510, 1).data().toString(), "11");
    EXPECT_EQ(model()->index(539, 2).data().toString(), "last");
    ASSERT_NO_FATAL_FAILURE(expectGridMatchesTheRecord(*model()));
    // The view and its sorted proxy see every row; a relayed cell of a new row shows.
    EXPECT_EQ(view()->model()->rowCount(), 540);
    relayCell(300, 0, QStringLiteral("aaa first"), 9000);
    EXPECT_EQ(model()->index(300, 0).data().toString(), "aaa first");
    // In ascending order the text comes before "tenth" and also before the hundreds of rows whose
    // first cell is empty, so empty cells sort behind filled ones.
    EXPECT_EQ(view()->model()->index(0, 0).data().toString(), "aaa first");
    // Scattered rows go in runs and leave the rest in order.
    model()->onRowsDeleted(kItem, { 11, 12, 13, 1000, 1001, 1499, 4242, 50 });
    // Seven of the eight ids exist, 4242 does not: 540 - 7 = 533. Rows 14 to 20 now take positions
    // 0 to 6, and 1002 follows at 7.
    EXPECT_EQ(model()->rowCount(), 533);
    EXPECT_EQ(model()->record().m_rows[0]->m_rowId, 14);
    EXPECT_EQ(model()->record().m_rows[7]->m_rowId, 1002);
    ASSERT_NO_FATAL_FAILURE(expectGridMatchesTheRecord(*model()));
    // Columns on both sides of Cost go in one call, so the items left must be matched to its new
    // position 0.
    model()->onColumnsDeleted(kItem, { 1, 3, 4242 });
    ASSERT_EQ(model()->columnCount(), 1);
    EXPECT_EQ(model()->columnTitle(0), "Cost");
    ASSERT_NO_FATAL_FAILURE(expectGridMatchesTheRecord(*model()));
}

TEST_F(TableModelTest, RowsAndColumnsBeyondTheLimitsAreRefused)
{
    load(storedTable({ { 1, "Item" }, { 1, "Note" } }, 40, { { 0, 0, "kept" } }));
    testsupport::LogCapture log;
    // A hundred thousand ids in one message: none goes in.
    model()->onRowsInserted(kItem, 0, idRun(100000, 100000));
    // A run that would pass the limit is refused whole; the part that would still fit is not
    // taken.
    EXPECT_EQ(model()->rowCount(), 40);
    EXPECT_EQ(log.count(QStringLiteral("none inserted")), 1);
    // Up to the limit they do, and one more does not.
    model()->onRowsInserted(kItem, 0, idRun(100000, TableRecord::kMaxRows - 40));
    EXPECT_EQ(model()->rowCount(), TableRecord::kMaxRows);
    model()->onRowsInserted(kItem, 0, { 7 });
    EXPECT_EQ(model()->rowCount(), TableRecord::kMaxRows);
    // The count covers the log since the start of the test, so 2 also says that the run filling
    // the table exactly was accepted without this entry.
    EXPECT_EQ(log.count(QStringLiteral("none inserted")), 2);
    EXPECT_EQ(model()->index(0, 0).data().toString(), "kept");
    ASSERT_NO_FATAL_FAILURE(expectGridMatchesTheRecord(*model()));

    // Columns: a model without a view, one row of the most columns but one.
    TableModel wide(&room, nullptr);
    wide.openTable(kItem, kData);
    QList<Column> columns;
    for (int c = 0; c < TableRecord::kMaxColumns - 1; ++c)
        columns << Column { 1, QString::number(c + 1) };
    QObjMsg stored(storedTable(columns, 1, {}));
    wide.load(stored);
    ASSERT_EQ(wide.columnCount(), TableRecord::kMaxColumns - 1);
    // The first header takes the table to its limit and the second is refused. No column has the
    // id 0, so the accepted one stands at the end.
    for (int32_t id : { 90001, 90002 }) {
        auto header = std::make_unique<TableHeaderRecord>();
        header->m_id = id;
        wide.onColumnsInserted(kItem, 0, std::move(header));
    }
    EXPECT_EQ(wide.columnCount(), TableRecord::kMaxColumns);
    EXPECT_EQ(wide.headerIdAt(TableRecord::kMaxColumns - 1), 90001);
}

TEST_F(TableModelTest, AColourShowsWhenTheRelayedCopyArrives)
{
    load(storedTable({ { 1, "Item" } }, 3, { { 0, 0, "Pens" } }));
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    const QColor yellow(255, 255, 87);
    // Row 0 has a cell and row 1 has none, so colouring has to work both on an existing cell and
    // by creating an empty one.
    for (int row : { 0, 1 }) {
        room.clearRecords();
        select({ { row, 0 } });
        view()->onYellow();
        ASSERT_EQ(sent(OP_UPDATE_TABLE_CELL).size(), 1) << row;
        const TableCellRecord asked = cellOf(sent(OP_UPDATE_TABLE_CELL)[0].bytes);
        EXPECT_EQ(QColor(asked.m_style[0], asked.m_style[1], asked.m_style[2]), yellow) << row;
        EXPECT_EQ(asked.m_cellId, row == 0 ? 1001 : 0) << row;
        // The whole cell is sent, not just its colour, so its text has to go along or the relayed
        // copy would blank it.
        EXPECT_EQ(asked.m_text2, row == 0 ? "Pens" : "") << row;
        // Not yet: the room has not relayed it.
        EXPECT_EQ(model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white)) << row;
        TableCellRecord relayed = asked;
        // Stands in for the room: the existing cell keeps its id, and the new one, sent with 0,
        // gets a real id.
        relayed.m_cellId = row == 0 ? 1001 : 2002;
        model()->onCellUpdated(kItem, relayed);
        EXPECT_EQ(model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(), yellow) << row;
        EXPECT_EQ(model()->index(row, 0).data().toString(), row == 0 ? "Pens" : "") << row;
    }
}

} // namespace
