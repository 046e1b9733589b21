// Seeds of the collaborative items' fuzz target (fuzz/collabUpdates_fuzz.cpp): room messages ("|next|"
// between them, each the opcode and the payload) to the shared notes (item data 0x62) and the new table
// of item 0x51, among them the shapes the bounds refuse. Each seed is also replayed here through the
// target's room, so that the seeds reach the handlers they are meant for.
#include "base/objMsg.h"
#include "fuzz/collabRoom.h"
#include "fuzz/roomInput.h"
#include "protocol/opcodes.h"
#include "support/fuzzSeeds.h"
#include "ui/content/notesWidget.h"

#include <QByteArrayList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds named byte inputs out of room messages, offers them to the seed check, and replays each
// one against a known table and an emptied notes editor. One small builder exists per message
// shape, and they all pass through message(), which gives the bytes their final form. Both tests
// call seeds(), so what is replayed is what is checked. The replay finds its seeds by name and
// expects exact row and column counts, so a change to a seed's name or ids must be carried into
// the table of cases.
const Guid kTable = fuzzroom::id(0x51);
const Guid kNotesData = fuzzroom::id(0x62);

// The payload is written by a real ObjMsg, then its header is cut off and two opcode bytes take
// its place, high byte first: opcode 0x0102 would give 01 02 and then the payload.
QByteArray message(uint16_t opcode, const std::function<void(ObjMsg&)>& write)
{
    ObjMsg m(opcode);
    write(m);
    m.finalize();
    // A deep copy of everything up to end(), header included, which is why the header is skipped
    // by its length below.
    const QByteArray whole(reinterpret_cast<const char*>(m.buffer()), m.end());
    QByteArray out;
    out.append(char(opcode >> 8)).append(char(opcode & 0xff));
    return out + whole.mid(kObjMsgHeaderBytes);
}

QByteArray joined(const QByteArrayList& messages)
{
    return messages.join("|next|");
}

// User id 0 with an empty name stands for nobody holding the edit, as the "released-then-sent"
// seed uses it.
QByteArray holder(uint64_t userId, const char* name)
{
    return message(OP_TAKE_NOTES_EDIT, [&](ObjMsg& m) {
        m.writeU64(userId);
        m.writeString(QString::fromLatin1(name));
    });
}

// The size field counts the payload as given, that is the compressed bytes, so it agrees with what
// follows. A false length can sit only inside the payload itself.
QByteArray document(const QByteArray& payload, uint32_t position = 3)
{
    return message(OP_TEXT_NOTES, [&](ObjMsg& m) {
        m.writeGuid(kNotesData);
        m.writeU32(position);
        m.writeU32(uint32_t(payload.size()));
        m.writeBytes(payload.constData(), payload.size());
    });
}

QByteArray cursorAt(uint32_t position)
{
    return message(OP_TEXT_CURSOR_POS, [&](ObjMsg& m) {
        m.writeGuid(kNotesData);
        m.writeU32(position);
    });
}

QByteArray selection(uint32_t start, uint32_t end)
{
    return message(OP_TEXT_SELECTED, [&](ObjMsg& m) {
        m.writeGuid(kNotesData);
        m.writeU32(start);
        m.writeU32(end);
    });
}

// The new ids run upwards from first: first 1000 and count 300 give 1000 to 1299.
QByteArray rowsInserted(int32_t before, int32_t first, int count)
{
    return message(OP_TABLE_ROWS_INSERTED, [&](ObjMsg& m) {
        m.writeGuid(kTable);
        m.writeInt32(before);
        m.writeU32(uint32_t(count));
        for (int i = 0; i < count; ++i)
            m.writeInt32(first + i);
    });
}

// Row deletion, column deletion and cell clearing share this layout. Duplicates are kept and
// counted: 6000, 6000, 4242 goes out with a count of 3.
QByteArray ids(uint16_t opcode, const QList<int32_t>& list)
{
    return message(opcode, [&](ObjMsg& m) {
        m.writeGuid(kTable);
        m.writeU32(uint32_t(list.size()));
        for (int32_t id : list)
            m.writeInt32(id);
    });
}

QByteArray cell(int32_t cellId, int32_t headerId, int32_t rowId, const char* text)
{
    return message(OP_UPDATE_TABLE_CELL, [&](ObjMsg& m) {
        m.writeGuid(kTable);
        TableCellRecord made(QStringLiteral("Dev"), QString::fromLatin1(text), cellId, headerId, rowId);
        // A fixed time: the seeds are the same bytes whenever they are made.
        made.m_time = 1700000000;
        made.write(m);
    });
}

QByteArray column(int32_t before, int32_t id)
{
    return message(OP_INSERT_TABLE_HEADER, [&](ObjMsg& m) {
        m.writeGuid(kTable);
        m.writeInt32(before);
        TableHeaderRecord header;
        header.m_type = 1;
        header.m_id = id;
        header.m_text = QStringLiteral("New");
        header.write(m);
    });
}

QString repeated(const QString& unit, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

// qCompress puts the uncompressed length in front of the zlib stream as four bytes, highest first.
QByteArray packed(const QString& html)
{
    return qCompress(html.toUtf8());
}

FuzzSeedList seeds()
{
    const QString notes = QStringLiteral("<html><head><title>Ostrel Palvek Notes (Plan)</title></head><body>"
                                         "<p><b>Agenda</b> for today</p><ul><li>one</li></ul></body></html>");
    QByteArray claimsGigabytes = packed(notes);
    // Overwrites the highest byte of that length, so the payload declares at least 0x7f000000
    // bytes (2130706432, just under 2 GiB) while the stream still unpacks to the short notes. The
    // replay expects this document to be taken all the same.
    claimsGigabytes[0] = char(0x7f);
    return {
        { QStringLiteral("editor-types"),
            joined({ holder(fuzzroom::kPresenterUser, "Presenter"), document(packed(notes)), cursorAt(4),
                selection(0, 6) }) },
        { QStringLiteral("no-editor"), joined({ document(packed(notes)), cursorAt(2) }) },
        { QStringLiteral("local-user-holds"),
            joined({ holder(fuzzroom::kLocalUser, "Own"), document(packed(notes)), selection(1, 3) }) },
        { QStringLiteral("released-then-sent"),
            joined({ holder(fuzzroom::kPresenterUser, "Presenter"), holder(0, ""), document(packed(notes)) }) },
        { QStringLiteral("nested-tables"),
            joined({ holder(fuzzroom::kGuestUser, "Guest"),
                document(packed(repeated(QStringLiteral("<table><tr><td>"), 20) + QStringLiteral("x"))) }) },
        { QStringLiteral("long-list"),
            joined({ holder(fuzzroom::kGuestUser, "Guest"),
                document(packed(QStringLiteral("<ol>") + repeated(QStringLiteral("<li>i</li>"), 1001))) }) },
        { QStringLiteral("claims-gigabytes"),
            joined({ holder(fuzzroom::kGuestUser, "Guest"), document(claimsGigabytes) }) },
        { QStringLiteral("rows-run"),
            joined({ rowsInserted(21, 1000, 300), cell(5000, 3, 1100, "new row"),
                ids(OP_DELETE_TABLE_ROWS, { 11, 1000, 1299, 50 }) }) },
        { QStringLiteral("rows-over-limit"), rowsInserted(0, 100000, TableRecord::kMaxRows) },
        { QStringLiteral("repeated-rows"), rowsInserted(0, 60, 1) + "|next|" + rowsInserted(11, 60, 3) },
        { QStringLiteral("columns-and-cells"),
            joined({ column(3, 70), cell(6000, 70, 12, "in the new column"), cell(6001, 2, 12, "beside"),
                ids(OP_CLEAR_TABLE_CELLS, { 6000, 6000, 4242 }), ids(OP_DELETE_TABLE_COLUMNS, { 70, 1, 9999 }) }) },
    };
}

TEST(CollabFuzzSeeds, SeedsOfTheNotesAndTableTarget)
{
    checkFuzzSeeds(QStringLiteral("collabUpdates"), seeds());
}

TEST(CollabFuzzSeeds, TheSeedsReachTheirHandlers)
{
    fuzzcollab::CollabRoom room;
    NotesWidget notes(&room, nullptr);
    // The widget is built with the room's address and the room then gets the widget's, so the room
    // has to exist first.
    room.notes = &notes;
    struct Case {
        const char* seed;
        // True when the editor shows "Agenda", a word that only the sample notes contain.
        bool documentTaken;
        int rows;
        int columns;
    };
    // Each case starts with 40 rows and 10 columns. "rows-run" adds 300 and deletes four that
    // exist: 336. "rows-over-limit" is refused as a whole, not cut to fit. "repeated-rows" adds
    // 60, then offers 60, 61 and 62, of which two are new: 43. "columns-and-cells" adds column 70,
    // then deletes 70 and 1 while 9999 matches nothing: 9.
    const Case cases[] = {
        { "editor-types", true, 40, 10 },
        { "no-editor", false, 40, 10 },
        { "local-user-holds", false, 40, 10 },
        { "released-then-sent", false, 40, 10 },
        { "nested-tables", false, 40, 10 },
        { "long-list", false, 40, 10 },
        { "claims-gigabytes", true, 40, 10 },
        { "rows-run", false, 336, 10 },
        { "rows-over-limit", false, 40, 10 },
        { "repeated-rows", false, 43, 10 },
        { "columns-and-cells", false, 40, 9 },
    };
    const FuzzSeedList all = seeds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        // The widget serves all cases, so its text and its edit holder are put back first.
        // Otherwise the "Agenda" left by "editor-types" would still be there for "no-editor".
        notes.setItem(fuzzroom::id(0x61), kNotesData);
        notes.applyRemoteText(QByteArray(" "), true);
        notes.releaseEdit();
        room.model.openTable(kTable, fuzzroom::id(0x52));
        // Columns take ids 1 to 10 and rows 11 to 50, the ids that the seeds name. The table
        // reaches the model as a stored message that is written and read back, not by direct
        // calls.
        TableRecord table;
        for (int32_t col = 1; col <= 10; ++col)
            table.addHeader(col);
        for (int32_t r = 11; r <= 50; ++r)
            table.addRow(r);
        ObjMsg stored(OP_STORED_TABLE);
        table.write(stored);
        stored.finalize();
        QObjMsg opened(QByteArray(reinterpret_cast<const char*>(stored.buffer()), stored.end()));
        room.model.load(opened);
        QByteArray input;
        for (const auto& s : all)
            if (s.first == QLatin1String(c.seed))
                input = s.second;
        // A case whose name matches no seed stops here. With empty input it could pass unnoticed
        // wherever no change is expected.
        ASSERT_FALSE(input.isEmpty());
        fuzzroom::forEachMessage(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()),
            [&](ObjMsg* m) { room.onMessage(m); });
        EXPECT_EQ(notes.editor()->toPlainText().contains(QLatin1String("Agenda")), c.documentTaken);
        EXPECT_EQ(room.model.rowCount(), c.rows);
        EXPECT_EQ(room.model.columnCount(), c.columns);
    }
}

} // namespace
