#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "support/recordingRoomApi.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

constexpr uint64_t kLocal = 1000;
constexpr int64_t kNowMs = 1700000000000LL;

int64_t fixedNow()
{
    return kNowMs;
}

QByteArray enterRoom(uint64_t roomId, const QString& name)
{
    Guid g;
    g.bytes[3] = 3;
    return PayloadWriter().u64(roomId).str(name).u16(5228).guid(g).str("rp-1");
}

QByteArray person(uint64_t id, const QString& name, uint64_t value, uint8_t platform, uint8_t role)
{
    return PayloadWriter()
        .u64(id)
        .str(name)
        .str(name + QStringLiteral("@x"))
        .u64(value)
        .u8(platform)
        .str("12.13.0.0")
        .str("more")
        .str("unused")
        .u8(role)
        .u8(1)
        .u8(0x80);
}

void admit(RecordingRoomApi& room, uint64_t requestTime, int sessionKind = 2)
{
    room.setSessionKind(sessionKind);
    AttributeList options;
    options.append(kOptionCapacity, AttributeList::TypeU32, VVariant(12));
    const uint8_t bytes[1] = { 0x80 };
    RoomConnectionInfo proxy;
    proxy.hostName = QStringLiteral("rp.example");
    room.onEnterRoomInfo(77, 88, QByteArray(32, 'k'), QStringLiteral("sess"), QStringLiteral("Manager name"), 5,
        MeetingRoleParticipant, 1, bytes, options, { proxy, proxy }, 2, 300, requestTime);
}

class RoomApiEntry : public ::testing::Test {
protected:
    void SetUp() override { RoomApi::setEntryClockForTest(fixedNow); }
    void TearDown() override { RoomApi::setEntryClockForTest(nullptr); }
};

TEST_F(RoomApiEntry, AdmissionAndEnterRequest)
{
    RecordingRoomApi room(kLocal, 9);
    admit(room, 0);
    EXPECT_EQ(room.calls, QStringList({ "connectToES 2 2 300" }));
    EXPECT_EQ(room.roomId(), 77u);
    EXPECT_EQ(room.roomName(), QStringLiteral("Manager name"));
    EXPECT_EQ(room.roomKey().size(), 32);
    EXPECT_EQ(room.capacity(), 12u);
    EXPECT_TRUE(room.hasPermission(RoomPermission::ModifyContent));

    room.onConnectedToRoomHost();
    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(room.sent[0].path, SentRoomMessage::ToServer);
    EXPECT_EQ(room.sent[0].opcode, OP_ES_REQ_ENTER_ROOM);
    ObjMsg out(OP_ES_REQ_ENTER_ROOM);
    AttributeList options;
    options.append(kOptionCapacity, AttributeList::TypeU32, VVariant(12));
    options.write(out);
    const QByteArray optionBytes = QByteArray(reinterpret_cast<const char*>(out.buffer()), out.end()).mid(7);
    const QByteArray want = PayloadWriter()
                                .str("sess")
                                .str("")
                                .u64(77)
                                .u64(88)
                                .u32(2)
                                .u32(1)
                                .str("Manager name")
                                .u64(kLocal)
                                .str("")
                                .guid(Guid())
                                .guid(Guid())
                                .u64(5)
                                .u8(uint8_t(linuxDistroCode()))
                                .str("")
                                .str("en")
                                .str("")
                                .u8(3)
                                .u8(1)
                                .u8(0x80)
                                .bytes(optionBytes)
                                .u8(9);
    EXPECT_EQ(room.sent[0].payload().toHex().toStdString(), want.toHex().toStdString());
}

TEST_F(RoomApiEntry, PrivateCallKeepsTheRoomsOwnName)
{
    RecordingRoomApi room;
    admit(room, 0, SessionKindPrivateCall);
    EXPECT_TRUE(room.roomName().isEmpty());
    room.receive(OP_ENTER_ROOM, enterRoom(78, QStringLiteral("Call")));
    EXPECT_EQ(room.roomName(), QStringLiteral("Call"));
    // An empty name keeps the one known.
    room.receive(OP_ENTER_ROOM, enterRoom(78, QString()));
    EXPECT_EQ(room.roomName(), QStringLiteral("Call"));
}

TEST_F(RoomApiEntry, EnterRoomOrderAndEntryTime)
{
    const struct {
        uint64_t requestTime;
        bool reported;
        const char* log;
    } cases[] = {
        { 0, false, nullptr },
        { uint64_t(kNowMs - 300000), true, nullptr },
        { uint64_t(kNowMs - 300001), false,
            "Enter room response time (300001 milliseconds) will not be reported because it's out of range "
            "[0...300000]" },
        { uint64_t(kNowMs + 5), false, nullptr },
    };
    for (const auto& c : cases) {
        RecordingRoomApi room(kLocal, 9);
        admit(room, c.requestTime);
        auto* item = new DBItem(Guid::generate(), 77, Guid(), Guid(), 0, QStringLiteral("old"), 5, 0, 0);
        room.cache()->putItem(item, true);
        room.clearRecords();
        ::testing::internal::CaptureStdout();
        room.receive(OP_ENTER_ROOM, enterRoom(79, QStringLiteral("Room")));
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(room.isEntered());
        EXPECT_EQ(room.roomId(), 79u);
        EXPECT_EQ(room.udpPort(), 5228);
        EXPECT_EQ(room.proxyName(), QStringLiteral("rp-1"));
        EXPECT_EQ(room.calls,
            QStringList({ "onEnterRoom 300", "onEnteredRoom", "onContentTreeReset 1", "onRoomEntryAccepted" }));
        // Entered, then the metric, then the tree is asked for from an empty cache.
        QList<DBItem*> items;
        room.cache()->allItems(items);
        EXPECT_TRUE(items.isEmpty());
        ASSERT_EQ(room.sent.size(), c.reported ? 2u : 1u) << c.requestTime;
        if (c.reported) {
            EXPECT_EQ(room.sent[0].opcode, OP_CLIENT_METRICS);
            EXPECT_EQ(room.sent[0].payload().toHex(),
                QByteArray(PayloadWriter().u16(1).u16(1011).u32(300000).u16(1).u16(5).u32(5).bytes("Linux")).toHex());
        }
        const SentRoomMessage& tree = room.sent.back();
        EXPECT_EQ(tree.opcode, OP_CONTENT);
        EXPECT_EQ(tree.path, SentRoomMessage::ToServer);
        EXPECT_EQ(tree.payload(), QByteArray(PayloadWriter().u16(81)));
        EXPECT_EQ(out.find("out of range") != std::string::npos, c.log != nullptr) << out;
        if (c.log) {
            EXPECT_NE(out.find(c.log), std::string::npos) << out;
        }
        EXPECT_EQ(room.entryRequestTime(), c.requestTime > uint64_t(kNowMs) ? c.requestTime : 0u);
    }
}

TEST_F(RoomApiEntry, PeopleList)
{
    RecordingRoomApi room(kLocal);
    ::testing::internal::CaptureStdout();
    room.receive(OP_ES_ROOM_ADD_USER, PayloadWriter().u32(0));
    room.receive(OP_ES_ROOM_ADD_USER,
        PayloadWriter()
            .u32(3)
            .bytes(person(kLocal, "Me", 1, 11, 3))
            .bytes(person(2000, "Ann", 2, 14, 1))
            .bytes(person(2000, "Ann", 5, 6, 1)));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(room.calls,
        QStringList({ "onUsersChanged 0  0", "onEsRoomAddUser 0", "stopP2P", "onNeedKeyFrame", "onUserEntered 1000",
            "onUserEntered 2000", "onUserGone 2000", "onUserEntered 2000", "onUsersChanged 0 Ann 0",
            "onEsRoomAddUser 2" }));
    ASSERT_EQ(room.lastPeople.size(), 2);
    EXPECT_EQ(room.lastPeople[1], qMakePair(uint64_t(2000), uint64_t(5)));
    ASSERT_EQ(room.userCount(), 2);
    const UserRecord* ann = room.findUser(2000);
    EXPECT_EQ(ann->m_clientType, 9); // platform 6 (the re-entry) gives 9
    EXPECT_EQ(ann->m_email, QStringLiteral("Ann@x"));
    EXPECT_TRUE(ann->hasPermission(RoomPermission::ModifyContent));
    EXPECT_EQ(room.findUser(kLocal)->m_meetingRole, 3);
    const std::string line = "processed initial user list of 0 user(s)";
    EXPECT_NE(out.find(line), std::string::npos);
    EXPECT_EQ(out.find("processed initial user list", out.find(line) + 1), std::string::npos);

    // One entry for a listed user: gone, entered, then a single-user change.
    room.clearRecords();
    room.receive(OP_ES_ROOM_ADD_USER, PayloadWriter().u32(1).bytes(person(2000, "Ann", 1, 14, 1)));
    EXPECT_EQ(room.calls,
        QStringList({ "onUserGone 2000", "onUserEntered 2000", "onUsersChanged 1 Ann 2000", "onEsRoomAddUser 1" }));
    EXPECT_EQ(room.findUser(2000)->m_clientType, 20);
}

TEST(RoomApiEntryTypes, ClientTypeOfPlatformCodes)
{
    const int expected[][2] = { { 6, 9 }, { 7, 2 }, { 8, 2 }, { 9, 9 }, { 10, 2 }, { 11, 9 }, { 12, 9 }, { 13, 9 },
        { 14, 20 }, { 15, 9 }, { 0, 9 } };
    for (const auto& e : expected)
        EXPECT_EQ(RoomApi::clientTypeForPlatform(uint8_t(e[0])), e[1]) << e[0];
    EXPECT_EQ(RoomApi::clientKindName(1234), QStringLiteral("Unknown"));
}

TEST_F(RoomApiEntry, EnteringStampsTheEntryTime)
{
    RecordingRoomApi room;
    EXPECT_EQ(room.entryTime(), 0u);
    const uint32_t before = uint32_t(QDateTime::currentSecsSinceEpoch());
    room.receive(OP_ENTER_ROOM, enterRoom(80, QStringLiteral("Room")));
    const uint32_t after = uint32_t(QDateTime::currentSecsSinceEpoch());
    EXPECT_GE(room.entryTime(), before);
    EXPECT_LE(room.entryTime(), after);
}

} // namespace
