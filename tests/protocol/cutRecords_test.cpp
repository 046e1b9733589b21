// A record that does not fit its message ends the handler with a log line: no callback gets a record of
// defaults (an empty chat line from user 0, a content item without an id, an empty option list).
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/chatRecords.h"
#include "store/dbItem.h"
#include "store/tableRecord.h"
#include "support/fuzzSeeds.h"
#include "support/logCapture.h"
#include "support/msgBytes.h"
#include "support/recordingMgrApi.h"
#include "support/recordingRoomApi.h"
#include "support/testGuid.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using testsupport::guidOf;

// The payload that the writer puts into a message.
QByteArray written(const std::function<void(ObjMsg&)>& write)
{
    // The opcode is just a carrier here. Callers get the payload bytes alone and pair them with
    // the opcode of their own case.
    ObjMsg m(OP_CONTENT);
    write(m);
    m.finalize();
    return testsupport::payloadBytes(m);
}

// A whole wire message of the opcode around the payload bytes, as an entry of a list carries it.
QByteArray innerMessage(uint16_t opcode, const QByteArray& payload)
{
    // The message is finalized before its buffer is read, so the copy holds a finished message.
    // The returned array owns its bytes and outlives the local message.
    ObjMsg m(opcode);
    m.writeBytes(payload.constData(), int32_t(payload.size()));
    m.finalize();
    return QByteArray(reinterpret_cast<const char*>(m.buffer()), m.end());
}

// Records the content and table callbacks on top of the shared recorder.
class CutRoom : public RecordingRoomApi {
public:
    // The overrides record bare names without arguments, because the tests count only whether a
    // callback came.
    void onAddContentItem(const DBItem&) override { calls.append(QStringLiteral("onAddContentItem")); }
    void onSubItemAdded(const DBSubItem&) override { calls.append(QStringLiteral("onSubItemAdded")); }
    void onItemModified(const DBItem&, bool) override { calls.append(QStringLiteral("onItemModified")); }
    void onSubItemModified(const DBSubItem&) override { calls.append(QStringLiteral("onSubItemModified")); }
    void onItemReady(const Guid&, const QList<DBSubItem*>&) override { calls.append(QStringLiteral("onItemReady")); }
    void onDataDownloaded(DBData*) override { calls.append(QStringLiteral("onDataDownloaded")); }
    void onInsertTableHeader(const Guid&, int32_t, TableHeaderRecord* header) override
    {
        // The header comes as a pointer that this override has to free. The change callbacks below
        // get references and must not delete anything.
        calls.append(QStringLiteral("onInsertTableHeader"));
        delete header;
    }
    void onModifyTableHeader(const Guid&, const TableHeaderRecord&) override
    {
        calls.append(QStringLiteral("onModifyTableHeader"));
    }
    void onModifyTableRow(const Guid&, const TableRowRecord&) override
    {
        calls.append(QStringLiteral("onModifyTableRow"));
    }
    void onUpdateTableCell(const Guid&, const TableCellRecord&) override
    {
        calls.append(QStringLiteral("onUpdateTableCell"));
    }
};

// One record in two payloads for the same opcode. The whole one proves that the case really
// reaches its handler, so a missing callback for the cut one can be put down to the cut.
struct CutCase {
    const char* what;
    uint16_t opcode;
    QByteArray whole; // the record fits
    QByteArray cut; // the message ends inside the record
    QString callback; // where the record goes
    // Runs on the whole and on the cut room before the message, for handlers that need earlier
    // state. It is empty in rows without such a need.
    std::function<void(CutRoom&)> before = nullptr;
};

// Builds each record once, mostly with its own write method, and takes the cut payload from the
// same bytes. Except for the question list, the cut payload is the whole one without its last
// byte, so the fields before the record stay intact.
std::vector<CutCase> roomCutCases()
{
    const QByteArray chat = written([](ObjMsg& m) {
        ChatRecord(QStringLiteral("Ann"), QStringLiteral("hello"), QString(), 5, QString(), 7, ChatLinePlain).write(m);
    });
    QuestionRecord question(QStringLiteral("Why?"), QStringLiteral("Bo"), 6, 0, 0, QString(), guidOf(1), 9, Guid());
    const QByteArray questionBytes = written([&](ObjMsg& m) { question.write(m); });
    // A list of one entry: count 1, entry length, entry. For the cut row the length is that of the
    // shorter entry, so the list itself is consistent and only the question inside the inner
    // message comes up short.
    const auto questionList = [](const QByteArray& entry) {
        return QByteArray(PayloadWriter().u32(1).u32(uint32_t(entry.size())).bytes(entry));
    };
    const DBSubItem sub(guidOf(2), guidOf(3), 5, 3, "xy", 2);
    const QByteArray subBytes = written([&](ObjMsg& m) { sub.write(m); });
    const DBItem item(guidOf(4), 5, Guid(), guidOf(5), 0, QStringLiteral("f"), 2, 10, 0);
    const QByteArray itemBytes = written([&](ObjMsg& m) { item.write(m); });
    const DBData data(guidOf(6), 2, "abc", 3);
    const QByteArray dataBytes = written([&](ObjMsg& m) { data.write(m); });
    TableHeaderRecord header;
    header.m_id = 3;
    header.m_text = QStringLiteral("Column");
    const QByteArray headerBytes = written([&](ObjMsg& m) { header.write(m); });
    // A fixed time: a cell stamps itself with the clock, and the seed file must not change from run to run.
    const QByteArray cellBytes = written([](ObjMsg& m) {
        TableCellRecord cell(QStringLiteral("a"), QStringLiteral("b"), 1, 2, 3);
        cell.m_time = 1000;
        cell.write(m);
    });
    // Nine bytes, written by hand. The cut takes away the final u8 completely, while the two u32
    // fields stay readable.
    const QByteArray rowBytes = PayloadWriter().u32(7).u32(1).u8(1);
    // One option: key 5000, a u32 value.
    const QByteArray options = PayloadWriter().u8(1).u32(5000).u8(1).u32(30);
    // Under OP_CONTENT the leading u16 selects the kind of content message, so many rows share the
    // opcode and differ in this code. The explicit QByteArray makes the lambda return bytes and
    // not the writer.
    const auto content
        = [](uint16_t code, const QByteArray& body) { return QByteArray(PayloadWriter().u16(code).bytes(body)); };
    const auto withPrefix = [](const QByteArray& prefix, const QByteArray& body) { return prefix + body; };
    const QByteArray zorder = PayloadWriter().u64(2000).u16(11);
    // The change messages carry just the table id before their record; the insert message has a
    // further u32 after the id.
    const QByteArray table = PayloadWriter().guid(guidOf(9));
    const QByteArray tableAt = PayloadWriter().guid(guidOf(9)).u32(0);
    // After the u64 come the role (3), the number of permission bytes (1) and that byte. The
    // option list follows, and the cut leaves three of the four bytes of its value.
    const QByteArray permissions = PayloadWriter().u64(0).u8(3).u8(1).u8(0xFF);

    return {
        { "chat line", OP_CHAT_LINE, chat, chat.chopped(1), "onChatLine" },
        { "question", OP_QUESTION_ADD, questionBytes, questionBytes.chopped(1), "onQuestionAdd" },
        { "question list entry", OP_QUESTION_LIST, questionList(innerMessage(OP_QUESTION_ADD, questionBytes)),
            questionList(innerMessage(OP_QUESTION_ADD, questionBytes.chopped(1))), "onQuestionAdd" },
        { "video order", OP_VIDEO_ZORDER, zorder + subBytes, zorder + subBytes.chopped(1), "onVideoZorder" },
        { "table header insert", OP_INSERT_TABLE_HEADER, tableAt + headerBytes, tableAt + headerBytes.chopped(1),
            "onInsertTableHeader" },
        { "table header change", OP_MODIY_TABLE_HEADER, table + headerBytes, table + headerBytes.chopped(1),
            "onModifyTableHeader" },
        { "table row", OP_MODIFY_TABLE_ROW, table + rowBytes, table + rowBytes.chopped(1), "onModifyTableRow" },
        { "table cell", OP_UPDATE_TABLE_CELL, table + cellBytes, table + cellBytes.chopped(1), "onUpdateTableCell" },
        { "room options", OP_SET_ROOM_PERMISSIONS, withPrefix(permissions, options),
            withPrefix(permissions, options.chopped(1)), "applyPermissions" },
        { "sub-item change", OP_CONTENT, content(92, subBytes), content(92, subBytes.chopped(1)), "onSubItemModified" },
        { "sub-item change result", OP_CONTENT, content(111, subBytes), content(111, subBytes.chopped(1)),
            "onSubItemModified" },
        { "item", OP_CONTENT, content(101, itemBytes), content(101, itemBytes.chopped(1)), "onAddContentItem" },
        { "added item", OP_CONTENT, content(104, itemBytes), content(104, itemBytes.chopped(1)), "onAddContentItem" },
        { "added sub-item", OP_CONTENT, content(105, subBytes), content(105, subBytes.chopped(1)), "onSubItemAdded" },
        { "changed item", OP_CONTENT, content(110, itemBytes), content(110, itemBytes.chopped(1)), "onItemModified" },
        { "changed data", OP_CONTENT, content(112, dataBytes), content(112, dataBytes.chopped(1)), "onDataModified" },
        { "thumbnail", OP_CONTENT, content(113, subBytes), content(113, subBytes.chopped(1)), "onItemReady" },
        { "asked-for data", OP_CONTENT, content(103, dataBytes), content(103, dataBytes.chopped(1)), "onDataDownloaded",
            [](CutRoom& room) {
                // Asks for the same id and number that the data record carries. The room does not
                // hold it yet, hence the null result. A failing ASSERT leaves just this lambda,
                // and the test goes on.
                DBData* none = room.getData(guidOf(6), 2, true);
                ASSERT_EQ(none, nullptr);
            } },
    };
}

TEST(CutRecords, ARoomMessageWithACutRecordReachesNoCallback)
{
    for (const CutCase& c : roomCutCases()) {
        SCOPED_TRACE(c.what);
        // The whole record reaches its callback: the case does test its handler.
        CutRoom whole;
        // Calling an empty std::function throws, so rows without a preparation step are skipped
        // here.
        if (c.before)
            c.before(whole);
        whole.receive(c.opcode, c.whole);
        EXPECT_EQ(whole.countOf(c.callback), 1) << whole.calls.join(QLatin1Char('|')).toStdString();

        CutRoom room;
        if (c.before)
            c.before(room);
        // The capture starts after the whole message and the preparation, so the count below
        // covers the cut message alone.
        testsupport::LogCapture log;
        room.receive(c.opcode, c.cut);
        EXPECT_EQ(room.countOf(c.callback), 0) << room.calls.join(QLatin1Char('|')).toStdString();
        // Exactly one line is expected. The pattern stops after "its ", which leaves the name of
        // the record open and lets one check serve all rows.
        EXPECT_EQ(log.count(QStringLiteral("Message %1 dropped: its ").arg(c.opcode)), 1) << log.text().toStdString();
    }
}

// The room fuzz target starts from every cut record, and from a whole and a cut peer-link probe answer
// (two addresses of a marker byte and four bytes, each with a port).
TEST(CutRecords, TheRoomFuzzSeedsHoldTheCutRecords)
{
    // Separates the messages within one seed. Each message is its opcode as u16 followed by the
    // payload, and the first one gets no separator in front.
    const QByteArray next("|next|");
    QByteArray cut;
    for (const CutCase& c : roomCutCases())
        cut += (cut.isEmpty() ? QByteArray() : next) + PayloadWriter().u16(c.opcode).bytes(c.cut).data();
    // Each address entry takes seven bytes, so the answer without its last byte ends inside the
    // second port.
    const QByteArray answer = QByteArray::fromHex("007f0000011388000a0000021771");
    const QByteArray stun = PayloadWriter().u16(OP_P2P_STUN_RESPONSE).bytes(answer).data() + next
        + PayloadWriter().u16(OP_P2P_STUN_RESPONSE).bytes(answer.chopped(1)).data();
    checkFuzzSeeds(QStringLiteral("roomApi"), { { "cut-records", cut }, { "stun-answer", stun } });
}

// The role and the permission byte come before the option list, so the handler has to read the
// message to its end before it applies any of it.
TEST(CutRecords, ACutRoomOptionListChangesNeitherRoleNorPermissions)
{
    CutRoom room;
    // Sets a known state from a whole message: role 3, one permission byte with no bit set, no
    // options.
    room.receive(OP_SET_ROOM_PERMISSIONS, PayloadWriter().u64(0).u8(3).u8(1).u8(0x00).u8(0));
    ASSERT_EQ(room.meetingRole(), 3);
    // Drops the calls of the first message, so the final check for no calls sees the second one
    // alone.
    room.clearRecords();
    // Asks for role 1 and all permission bits, but its one option breaks off: the u32 value has
    // two of its four bytes.
    room.receive(OP_SET_ROOM_PERMISSIONS, PayloadWriter().u64(0).u8(1).u8(1).u8(0xFF).u8(1).u32(5000).u8(1).u16(0));
    EXPECT_EQ(room.meetingRole(), 3);
    EXPECT_FALSE(room.hasPermission(RoomPermission(0)));
    EXPECT_TRUE(room.calls.isEmpty()) << room.calls.join(QLatin1Char('|')).toStdString();
}

using mgrtest::Bytes;

// A room-list entry as the manager sends it, without properties.
Bytes& roomEntry(Bytes& b, uint64_t id)
{
    // The last byte is the number of properties. It is the byte that a list ending in this entry
    // loses when it is cut by one.
    return b.u64(id).u16(0).u64(0).str(QStringLiteral("Room %1").arg(id)).u8(0).u16(0).str("").u8(0).u8(0).u8(0);
}

struct MgrCutCase {
    const char* what;
    uint16_t opcode;
    QByteArray whole;
    QByteArray cut;
    QString callback;
};

// The manager counterpart of the room test: the whole message must give its callback once, the cut
// one none and a single log line.
TEST(CutRecords, AManagerMessageWithACutRecordReachesNoCallback)
{
    Bytes rooms;
    // No groups, then one room.
    rooms.u64(0).u16(0).u16(0).u16(1);
    roomEntry(rooms, 8);
    Bytes roomsAndKeys;
    roomsAndKeys.u64(0).u16(0).u16(0).u16(1);
    // This list goes on after the rooms with a key count, here 0. Its row cuts three bytes, the
    // two of the key count and the property count before them, so that the room entry itself is
    // incomplete.
    roomEntry(roomsAndKeys, 8).u16(0);
    const QByteArray cutRooms = QByteArray(rooms).chopped(1);
    Bytes user;
    user.u64(0).u16(0).u64(42);
    for (int i = 0; i < 8; ++i)
        user.str("t");
    // One permission byte (0xFF) after its count, then an attribute count of 0, which is the byte
    // the cut removes.
    user.u64(0).u8(1).u8(0xFF).u8(0);
    // The admission up to its option list, the list, and what follows it.
    Bytes admission;
    admission.u64(0).u16(0).i32(1).u64(2).u64(0).raw(QByteArray(32, '\0')).str("").u8(0).u8(0);
    for (int i = 0; i < 4; ++i)
        admission.str("");
    // Length of an empty byte block; the option list starts right after it.
    admission.u8(0);
    // One option with key 1 and a u32 value. Cut by one byte, the value has three of four bytes
    // left.
    const QByteArray attributes = Bytes().u8(1).u32(1).u8(1).u32(9);
    // Belongs to the whole message alone. Behind the cut list, its first byte would complete the
    // broken value and the list would read as whole.
    const QByteArray afterAttributes = Bytes().u8(0).u8(0).u8(0).u16(0).str("").u8(0).u8(0).u16(0);
    const MgrCutCase cases[] = {
        { "room list", 31206, rooms, cutRooms, "onRoomList" },
        { "room and key list", OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, roomsAndKeys,
            QByteArray(roomsAndKeys).chopped(3), "onRoomList" },
        { "own account", OP_GET_USER_INFO_RESP, user, QByteArray(user).chopped(1), "onUserInfo" },
        { "admission options", OP_MS_ENTER_ROOM_RESP_V2, QByteArray(admission) + attributes + afterAttributes,
            QByteArray(admission) + attributes.chopped(1), "onEnterRoomResponse" },
    };
    for (const MgrCutCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingMgrApi whole;
        mgrtest::deliver(whole, c.opcode, c.whole);
        EXPECT_EQ(whole.countCalls(c.callback), 1) << whole.calls.join(QLatin1Char('|')).toStdString();

        RecordingMgrApi api;
        testsupport::LogCapture log;
        mgrtest::deliver(api, c.opcode, c.cut);
        EXPECT_EQ(api.countCalls(c.callback), 0) << api.calls.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(log.count(QStringLiteral("Message %1 dropped: its ").arg(c.opcode)), 1) << log.text().toStdString();
    }
}

TEST(CutRecords, ACutRoomListKeepsTheListBeforeIt)
{
    RecordingMgrApi api;
    Bytes two;
    // One group with id 3, then two rooms.
    two.u64(0).u16(0).u16(1).u64(3).str("Mine").u16(2);
    roomEntry(two, 1);
    roomEntry(two, 2);
    mgrtest::deliver(api, 31206, two);
    ASSERT_EQ(api.roomCount(), 2);
    ASSERT_EQ(api.roomGroupCount(), 1);

    Bytes cut;
    cut.u64(0).u16(0).u16(0).u16(2);
    roomEntry(cut, 5);
    roomEntry(cut, 6);
    // The first entry is complete and only the second lacks its property count. The new list must
    // still not replace the old one, not even with its first room.
    mgrtest::deliver(api, 31206, QByteArray(cut).chopped(1));
    EXPECT_EQ(api.roomCount(), 2);
    EXPECT_EQ(api.roomGroupCount(), 1);
    // Nothing was cleared in between, so the one call is that of the first list.
    EXPECT_EQ(api.countCalls(QStringLiteral("onRoomList")), 1);
}

} // namespace
