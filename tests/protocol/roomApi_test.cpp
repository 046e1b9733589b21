#include "protocol/roomApi.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/annotation.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "store/streamFrame.h"
#include "support/logCapture.h"
#include "support/recordingRoomApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "base/globals.h"
#include "protocol/roomAvRemoteOpcodes.h"
#include "protocol/roomOpcodes.h"
#include "store/chatRecords.h"
#include "store/contentTypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

constexpr uint64_t kLocal = 1000;
constexpr uint64_t kPresenter = 2000;

Guid guidOf(uint8_t b)
{
    Guid g;
    for (uint8_t& x : g.bytes)
        x = b;
    return g;
}

// A received message that counts whether it was destroyed.
int g_destroyed = 0;
class CountingMsg : public ObjMsg {
public:
    CountingMsg(const uint8_t* bytes, int32_t size)
        : ObjMsg(bytes, size)
    {
    }
    ~CountingMsg() override { ++g_destroyed; }
};

CountingMsg* countingMessage(uint16_t opcode, const QByteArray& payload)
{
    ObjMsg out(opcode);
    out.writeBytes(payload.constData(), payload.size());
    out.finalize();
    return new CountingMsg(out.buffer(), out.end());
}

// How many references the room drops on one received message. The test holds one more, so the
// message outlives the call and its count can be read; it is destroyed when the test lets go.
template<class Room> int releasesOnMessage(Room& room, CountingMsg* msg)
{
    msg->addRef();
    room.onMessage(msg);
    const int released = 2 - msg->refCount();
    msg->release();
    return released;
}

// A room with the local user as a participant and one presenter who may eject.
void populate(RecordingRoomApi& room)
{
    room.setUsersForTest({ kLocal }, MeetingRoleParticipant);
    room.setUsersForTest({ kPresenter }, MeetingRolePresenter);
    room.setMeetingRole(MeetingRoleParticipant);
}

QByteArray chatEntry(const QString& text)
{
    ChatRecord record(QStringLiteral("Ann"), text, QString(), kPresenter, QString(), 5, ChatLinePlain);
    ObjMsg m(OP_CHAT_LINE);
    record.write(m);
    m.finalize();
    return QByteArray(reinterpret_cast<const char*>(m.buffer()), m.end());
}

TEST(RoomApiState, ConstructorDefaults)
{
    RecordingRoomApi room(77, 12);
    EXPECT_EQ(room.localUserId(), 77u);
    EXPECT_EQ(room.clientKind(), 12u);
    EXPECT_EQ(room.roomId(), 0u);
    EXPECT_EQ(room.language(), QStringLiteral("en"));
    EXPECT_EQ(room.capacity(), 2u);
    EXPECT_EQ(room.maxRecordMinutes(), 5);
    EXPECT_EQ(room.contentLimit(), ~uint64_t(0));
    EXPECT_EQ(room.sessionKind(), 2);
    EXPECT_EQ(room.streamIdCounter(), 10);
    EXPECT_EQ(room.meetingRole(), MeetingRoleNone);
    EXPECT_EQ(room.permissionByteCount(), 0);
    EXPECT_EQ(room.permissionBytes(), nullptr);
    EXPECT_EQ(room.userCount(), 0);
    EXPECT_NE(room.cache(), nullptr);
    EXPECT_FALSE(room.currentItemId().isNotNull());
    EXPECT_FALSE(room.isP2PModeOn());
    EXPECT_FALSE(room.settingsReceived());
    EXPECT_EQ(room.maxFileTransferSize(), 0u);
}

TEST(RoomApiState, LostConnectionClearsPendingStateKeepsUsersAndCache)
{
    RecordingRoomApi room;
    populate(room);
    room.pendingItemRequests().append(guidOf(1));
    room.pendingSubItemRequests().append(guidOf(2));
    room.itemsWithSubItems().append(guidOf(3));
    room.pendingDataRequests().insert(guidKey(guidOf(4)), 123);
    auto* data = new DBData(guidOf(5), 1, "abc", 3);
    room.cache()->addData(data, false);
    data->release();

    room.handleConnectionLost();

    EXPECT_TRUE(room.pendingItemRequests().isEmpty());
    EXPECT_TRUE(room.pendingSubItemRequests().isEmpty());
    EXPECT_TRUE(room.itemsWithSubItems().isEmpty());
    EXPECT_TRUE(room.pendingDataRequests().isEmpty());
    EXPECT_FALSE(room.isBusy());
    EXPECT_EQ(room.entryRequestTime(), 0u);
    EXPECT_FALSE(room.currentItemId().isNotNull());
    EXPECT_FALSE(room.shownItemId().isNotNull());
    EXPECT_FALSE(room.pendingItemId().isNotNull());
    EXPECT_EQ(room.userCount(), 2);
    DBData* kept = room.cache()->getData(guidOf(5), 1, false);
    ASSERT_NE(kept, nullptr);
    kept->release();
    // The callback first, then peer-to-peer goes off with a fresh key frame.
    EXPECT_EQ(room.calls, QStringList({ "onLostRoomConnection", "stopP2P", "onNeedKeyFrame" }));
    EXPECT_FALSE(room.isP2PModeOn());
}

TEST(RoomApiState, HandedOverObjectsAreDisposedOfByDefault)
{
    // Under ASan a leak or a double free of any of these fails the run.
    RecordingRoomApi room;
    auto* frame = new StreamFrame(11, nullptr, 0, 0, 0, 1, 0, 0);
    frame->addRef();
    room.onStreamFrameSent(frame);
    EXPECT_EQ(frame->refCount(), 1);
    frame->release();
    room.onVideoBufferSent(new DBData());
    room.onLocalAudioFrame(new uint8_t[16]);
    room.onLocalAudioFrame(nullptr);
    room.RoomApi::onVideoAnnotation(new Annotation(), 1, 2);
}

struct DispatchCase {
    uint16_t opcode;
    QByteArray payload;
    QString callback; // the first recorded line starts with this
};

std::vector<DispatchCase> dispatchCases()
{
    const Guid data = guidOf(9);
    DBSubItem sub(guidOf(1), guidOf(2), 5, 3, "xy", 2);
    ObjMsg subMsg(OP_VIDEO_ZORDER);
    sub.write(subMsg);
    subMsg.finalize();
    const QByteArray subBytes = QByteArray(reinterpret_cast<const char*>(subMsg.buffer()), subMsg.end()).mid(7);
    return {
        { OP_STREAM_FRAME, PayloadWriter().u32(1), "onStreamFrame 24" },
        { OP_ENTER_ROOM, PayloadWriter().u64(1), "onEnterRoom 300" },
        { OP_P2P_STUN_RESPONSE, QByteArray(), "onP2PStunResponse 14556" },
        { OP_HAND_DOWN_ALL, QByteArray(), "onHandDownAll" },
        { OP_REQUEST_SYSTEM_INFO_DENIED, QByteArray(), "onRequestSystemInfoDenied" },
        { OP_APPLAUD, QByteArray(), "onApplaud" },
        { OP_FILETRANSFER_OFFER, PayloadWriter().u64(kPresenter).u64(kLocal).u16(12).u64(100).u32(1).str("a.txt"),
            "onFileTransferOffer 2000 1000 12 100 1" },
        { OP_CODEC_INFO_LIST, PayloadWriter().u32(1).u64(kPresenter).u16(1).u16(3).u16(1).u16(1),
            "onCodecInfoList 2000 3" },
        { OP_TEXT_NOTES, PayloadWriter().guid(data).u32(7).u32(2).bytes("hi"), "onTextNotes 7" },
        { OP_VIDEO_ANNOTATION,
            PayloadWriter()
                .guid(guidOf(3))
                .u8(3)
                .u8(1)
                .u8(2)
                .u8(3)
                .str("t")
                .u16(1)
                .u16(5)
                .u16(6)
                .u64(kPresenter)
                .u16(11),
            "onVideoAnnotation 2000 11" },
        { OP_VIDEO_ZORDER, PayloadWriter().u64(kPresenter).u16(11).bytes(subBytes), "onVideoZorder 2000 11 3" },
        { OP_EJECT, PayloadWriter().u64(kLocal).u64(kPresenter), "onEject 1000 2000" },
        { OP_EJECT_ALL, PayloadWriter().u64(kPresenter), "onEject 1000 2000" },
        { OP_EJECT_PARTICIPANTS, PayloadWriter().u64(kPresenter), "onEject 1000 2000" },
        { OP_ROOM_USERS_HEALTH, PayloadWriter().u8(1).u32(0).u32(0), "onRoomUsersHealth 0" },
        { OP_CHAT_BULK, PayloadWriter().u32(1).u32(uint32_t(chatEntry("x").size())).bytes(chatEntry("x")),
            "onChatBulk 1" },
        { OP_DELETE_TABLE_COLUMNS, PayloadWriter().guid(guidOf(4)).u32(1).u32(3), "onDeleteTableColumns 3" },
        { OP_TABLE_ROWS_INSERTED, PayloadWriter().guid(guidOf(4)).u32(2).u32(1).u32(8), "onTableRowsInserted 2 8" },
        { OP_DELETE_TABLE_ROWS, PayloadWriter().guid(guidOf(4)).u32(2).u32(1).u32(2), "onDeleteTableRows 1,2" },
        { OP_CLEAR_TABLE_CELLS, PayloadWriter().guid(guidOf(4)).u32(1).u32(0xFFFFFFFF), "onClearTableCells -1" },
        { kOpAvRemoteSettings,
            PayloadWriter()
                .u64(kPresenter)
                .u64(kLocal)
                .u64(0)
                .str("cam")
                .u32(0)
                .u32(0)
                .u32(0)
                .u32(0)
                .u32(0)
                .u32(0)
                .u32(0)
                .u32(0),
            "onAvRemoteSettings 2000" },
        { OP_ROOM_DEL_USER, PayloadWriter().u64(kPresenter), "onUserGone 2000" },
        { OP_ROOM_USER_DATA, PayloadWriter().u32(1).u32(1).u64(kPresenter).u8(1).u8(5).u8(14), "onRoomUserData" },
        { OP_USER_NAME_CHANGED, PayloadWriter().u64(kPresenter).str("Bo"), "onUserNameChanged 2000 Bo" },
        { OP_USER_AWAY_IN_ROOM, PayloadWriter().u64(kPresenter).u8(1), "onUserAwayInRoom 2000 1" },
        { OP_MEETING_ROLE_CHANGED, PayloadWriter().u64(kPresenter).u8(3).u8(0), "onMeetingRoleChanged 2000 3" },
        { OP_OVERRIDE_PERMISSION_CHANGED, PayloadWriter().u64(kPresenter).u8(16).u8(1),
            "onOverridePermissionChanged 2000 16 1" },
        { OP_CHANGE_PARTICIPANT_PERMISSIONS, PayloadWriter().guid(guidOf(1)).u64(kPresenter).u16(0).u8(0),
            "onChangeParticipantPermissions 0" },
        { OP_GET_USER_PROFILE_RESP,
            PayloadWriter().u64(1).u16(0).u64(0).u64(kPresenter).str("n").str("e@x").str("p").str("c").str("r"),
            "onGetUserProfileResp 2000 e@x" },
        { OP_GET_INVITE_ROLES_AND_OPTIONS_RESP,
            PayloadWriter().str("s").u64(0).u16(0).u64(0).u64(42).str("a").str("b").str("c").u8(1).u8(0),
            "onInviteRolesAndOptions 42 a 1 0" },
        { OP_SET_ROOM_PERMISSIONS, PayloadWriter().u64(0).u8(3).u8(0).u8(0), "applyPermissions" },
        { OP_ROOM_SETTINGS, PayloadWriter().str("Room").u8(0).u64(0).u16(4).u64(0).guid(Guid()), "onRoomSettings" },
        { kOpThemeImage,
            PayloadWriter()
                .u64(0)
                .u64(0)
                .str("logo.png")
                .u64(1)
                .u8(2)
                .u8(0)
                .u8(0)
                .u16(0)
                .u16(0)
                .str("")
                .u32(2)
                .bytes("ab"),
            "onRoomSettingsChanged" },
        { kOpMessage32018, PayloadWriter().u64(0).u64(5).u16(6), "onMessage32018 5 6" },
        { OP_GET_CONTACTS_RESP, PayloadWriter().str("s").u64(0).u16(0).u64(0).str("list"), "onContacts list" },
        { OP_ES_ROOM_ADD_USER, PayloadWriter().u32(0), "onEsRoomAddUser 0" },
        { OP_CONTENT, PayloadWriter().u16(207).guid(guidOf(8)), "onContentCode207Received" },
        { OP_APP_PING, PayloadWriter().u64(5), "onAppPing 5" },
        { OP_P2P_INVITE_V2,
            PayloadWriter()
                .u64(kPresenter)
                .u64(kLocal)
                .u8(0)
                .u8(0)
                .u32(1)
                .u16(2)
                .u16(3)
                .u8(0)
                .u32(4)
                .u16(5)
                .u16(6)
                .u16(7)
                .u8(11)
                .str("12.13.0.0"),
            "initiateP2PServer" },
        { OP_CHAT_LINE, chatEntry("hi").mid(7), "onChatLine hi" },
        { OP_CHAT_TYPING, PayloadWriter().str("Bo"), "onChatTyping Bo" },
        { OP_QUESTION_LIST, PayloadWriter().u32(0), "onQuestionDelAll" },
        { OP_LASER_INPUT, PayloadWriter().u16(1).u64(2).u64(3).u32(4).u32(5).u32(6), "onLaserInput 1 2 3 4 5 6" },
        { 65000, QByteArray(), "onUnhandledMessage 65000" },
    };
}

TEST(RoomApiDispatch, EveryOpcodeReachesItsCallbackAndIsReleasedOnce)
{
    gDataDirectory = QDir::homePath() + QStringLiteral("/dispatch/");
    for (const DispatchCase& c : dispatchCases()) {
        RecordingRoomApi room;
        populate(room);
        room.pendingDataRequests().insert(guidKey(guidOf(9)), 1);
        g_destroyed = 0;
        const int released = releasesOnMessage(room, countingMessage(c.opcode, c.payload));
        ASSERT_FALSE(room.calls.isEmpty()) << c.opcode;
        bool found = false;
        for (const QString& line : room.calls)
            found = found || line.startsWith(c.callback);
        EXPECT_TRUE(found) << c.opcode << ": " << room.calls.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(released, 1) << c.opcode;
        EXPECT_EQ(g_destroyed, 1) << c.opcode;
    }
}

TEST(RoomApiDispatch, IgnoredOpcodesAndFilter)
{
    for (uint16_t opcode : { uint16_t(OP_KEEPALIVE), kOpIgnored32017 }) {
        RecordingRoomApi room;
        g_destroyed = 0;
        const int released = releasesOnMessage(room, countingMessage(opcode, QByteArray()));
        EXPECT_TRUE(room.calls.isEmpty()) << opcode;
        EXPECT_EQ(released, 1);
        EXPECT_EQ(g_destroyed, 1);
    }
    RecordingRoomApi room;
    populate(room);
    room.filterOpcode = OP_USER_NAME_CHANGED;
    g_destroyed = 0;
    const int released
        = releasesOnMessage(room, countingMessage(OP_USER_NAME_CHANGED, PayloadWriter().u64(kPresenter).str("X")));
    EXPECT_TRUE(room.calls.isEmpty());
    EXPECT_EQ(released, 1);
    EXPECT_EQ(g_destroyed, 1);
}

// The room server decides who may eject: an administrator, the server itself (id 0) or a user who is
// not in the list yet all eject; only the participants-only ejection looks at the local role.
TEST(RoomApiDispatch, EjectionFollowsTheServer)
{
    const uint64_t kStranger = 3000;
    const uint64_t kPlainParticipant = 4000;
    struct Case {
        uint16_t opcode;
        QByteArray payload;
        int localRole;
        bool ejects;
        bool ejectorListed;
    };
    const Case cases[] = {
        { OP_EJECT, PayloadWriter().u64(kLocal).u64(kPresenter), MeetingRoleParticipant, true, true },
        { OP_EJECT, PayloadWriter().u64(kLocal).u64(kStranger), MeetingRoleParticipant, true, false },
        { OP_EJECT, PayloadWriter().u64(kLocal).u64(0), MeetingRolePresenter, true, false },
        { OP_EJECT, PayloadWriter().u64(kLocal).u64(kPlainParticipant), MeetingRoleParticipant, true, true },
        { OP_EJECT_ALL, PayloadWriter().u64(kPlainParticipant), MeetingRoleParticipant, true, true },
        { OP_EJECT_ALL, PayloadWriter().u64(kStranger), MeetingRolePresenter, true, false },
        // Only participants leave on "eject all participants".
        { OP_EJECT_PARTICIPANTS, PayloadWriter().u64(kPresenter), MeetingRolePresenter, false, true },
        { OP_EJECT_PARTICIPANTS, PayloadWriter().u64(kPresenter), MeetingRoleParticipant, true, true },
        { OP_EJECT_PARTICIPANTS, PayloadWriter().u64(kStranger), MeetingRoleParticipant, true, false },
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        RecordingRoomApi room;
        populate(room);
        room.setUsersForTest({ kPlainParticipant }, MeetingRoleParticipant);
        room.setMeetingRole(c.localRole);
        room.receive(c.opcode, c.payload);
        EXPECT_EQ(room.called(QStringLiteral("onEject")), c.ejects) << c.opcode << " " << c.localRole;
        EXPECT_EQ(log.count(QStringLiteral("who is not a listed participant")), c.ejects && !c.ejectorListed ? 1 : 0)
            << c.opcode << " " << log.text().toStdString();
    }
}

TEST(RoomApiDispatch, HostileCountsStayInsideTheMessage)
{
    const uint32_t huge = 0xFFFFFFF0u;
    const DispatchCase cases[] = {
        { OP_FILETRANSFER_OFFER, PayloadWriter().u64(1).u64(2).u16(3).u64(4).u32(huge).str("a"),
            "onFileTransferOffer" },
        // An entry cut short is not read at all.
        { OP_CODEC_INFO_LIST, PayloadWriter().u32(huge).u64(1).u16(0xFFFF), "" },
        { OP_CODEC_INFO_LIST, PayloadWriter().u32(huge).u64(1).u16(0xFFFF).u16(1).u16(0), "onCodecInfoList 1" },
        { OP_ROOM_USERS_HEALTH, PayloadWriter().u8(1).u32(huge).u64(1).u8(2), "onRoomUsersHealth" },
        { OP_ROOM_USERS_HEALTH, PayloadWriter().u8(1).u32(1).u64(1).u8(2).u32(huge).u64(1).u32(huge),
            "onRoomUsersHealth" },
        { OP_CHAT_BULK, PayloadWriter().u32(huge).u32(huge), "onChatBulk 0" },
        { OP_DELETE_TABLE_ROWS, PayloadWriter().guid(guidOf(1)).u32(huge).u32(5), "onDeleteTableRows 5" },
        { OP_ROOM_USER_DATA, PayloadWriter().u32(0x7FFFFFFF).u32(huge).u64(kPresenter).u8(1).u8(5).u8(3), "" },
        { OP_ROOM_USER_DATA, PayloadWriter().u32(0x7FFFFFFF).u32(1).u64(kPresenter).u8(1).u8(5).u8(3),
            "onRoomUserData" },
        { OP_VIDEO_ANNOTATION, PayloadWriter().guid(guidOf(1)).u8(1).u8(0).u8(0).u8(0).str("").u16(0xFFFF),
            "onVideoAnnotation" },
        { kOpAvRemoteSettings, PayloadWriter().u64(1).u64(kLocal).u64(0).str("").u32(0).u32(huge),
            "onAvRemoteSettings" },
        { OP_ROOM_SETTINGS,
            PayloadWriter().str("R").u8(0).u64(0).u16(2).u64(0).guid(Guid()).guid(Guid()).u16(0).u64(0).u16(0xFFFF),
            "onRoomSettings" },
    };
    QElapsedTimer timer;
    timer.start();
    for (const DispatchCase& c : cases) {
        RecordingRoomApi room;
        populate(room);
        room.receive(c.opcode, c.payload);
        if (c.callback.isEmpty()) {
            EXPECT_TRUE(room.calls.isEmpty()) << c.opcode << ": " << room.calls.join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_TRUE(room.called(c.callback)) << c.opcode << ": " << room.calls.join(QLatin1Char('|')).toStdString();
        }
    }
    EXPECT_LT(timer.elapsed(), 2000);
}

// Shared-note edits are taken whether or not the tree or a sub-item refers to the data yet: a block the
// cache holds is replaced, and none is made for a block it does not hold.
TEST(RoomApiDispatch, TextNotesTakenForAnyData)
{
    const Guid itemData = guidOf(7);
    const Guid unreferenced = guidOf(6);
    const Guid notCached = guidOf(5);
    RecordingRoomApi room;
    auto* item = new DBItem(guidOf(1), 0, Guid(), itemData, 0, QStringLiteral("notes"), 8, 0, 0);
    room.cache()->putItem(item, true);

    for (const Guid& id : { itemData, unreferenced }) {
        auto* old = new DBData(id, DataTypeNotes, "old", 3);
        room.cache()->addData(old, false);
        old->release();
        room.clearRecords();
        room.receive(OP_TEXT_NOTES, PayloadWriter().guid(id).u32(1).u32(5).bytes("hello"));
        EXPECT_TRUE(room.called(QStringLiteral("onTextNotes")));
        EXPECT_EQ(room.lastNotes, QByteArray("hello"));
        DBData* kept = room.cache()->getData(id, DataTypeNotes, false);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kept->blob), kept->size), QByteArray("hello"));
        kept->release();
    }
    // An edit that comes before its block still reaches the callback; the cache gains nothing.
    room.clearRecords();
    room.receive(OP_TEXT_NOTES, PayloadWriter().guid(notCached).u32(2).u32(3).bytes("new"));
    EXPECT_TRUE(room.called(QStringLiteral("onTextNotes 2")));
    EXPECT_EQ(room.lastNotes, QByteArray("new"));
    EXPECT_EQ(room.cache()->getData(notCached, DataTypeNotes, false), nullptr);

    // A length beyond the message is dropped.
    room.clearRecords();
    room.receive(OP_TEXT_NOTES, PayloadWriter().guid(itemData).u32(1).u32(500).bytes("short"));
    EXPECT_FALSE(room.called(QStringLiteral("onTextNotes")));
}

TEST(RoomApiDispatch, VideoAnnotationDefaults)
{
    RecordingRoomApi room;
    room.receive(OP_VIDEO_ANNOTATION,
        PayloadWriter()
            .guid(guidOf(3))
            .u8(5)
            .u8(10)
            .u8(20)
            .u8(30)
            .str("box")
            .u16(2)
            .u16(1)
            .u16(2)
            .u16(3)
            .u16(4)
            .u64(9)
            .u16(12));
    ASSERT_TRUE(room.lastAnnotation);
    const Annotation& a = *room.lastAnnotation;
    EXPECT_EQ(a.kind, 5);
    EXPECT_EQ(a.red, 10);
    EXPECT_EQ(a.blue, 30);
    EXPECT_EQ(a.text, QStringLiteral("box"));
    ASSERT_EQ(a.points.size(), 2);
    EXPECT_EQ(a.points[1], QPoint(3, 4));
    EXPECT_EQ(a.alpha, 255);
    EXPECT_DOUBLE_EQ(a.rotation, 0.0);
    EXPECT_DOUBLE_EQ(a.scale, 1.0);
    EXPECT_DOUBLE_EQ(a.fontSize, 18.0);
    EXPECT_EQ(a.fontWeight, QStringLiteral("Noraml"));
    EXPECT_TRUE(room.called(QStringLiteral("onVideoAnnotation 9 12")));
}

// Strokes may run past the picture's edges: the points come back as sent, negative ones included.
TEST(RoomApiDispatch, VideoAnnotationPointsAreSigned)
{
    RecordingRoomApi room;
    Annotation sent;
    sent.id = guidOf(7);
    sent.kind = Annotation::KindPencil;
    sent.points = { QPoint(-5, 1200), QPoint(32767, -32768) };
    room.sendVideoAnnotation(sent, 9, 12);
    ASSERT_EQ(room.sent.size(), 1u);
    room.receive(OP_VIDEO_ANNOTATION, room.sent[0].payload());
    ASSERT_TRUE(room.lastAnnotation);
    EXPECT_EQ(room.lastAnnotation->points, sent.points);
    EXPECT_TRUE(room.lastAnnotation->id == sent.id);
}

TEST(RoomApiDispatch, UsersHealthSamplesAndVersions)
{
    RecordingRoomApi room;
    room.receive(OP_ROOM_USERS_HEALTH,
        PayloadWriter()
            .u8(1)
            .u32(2)
            .u64(5)
            .u8(3)
            .u64(6)
            .u8(4)
            .u32(2)
            // user 6: a defined metric and an undefined one (four bytes consumed)
            .u64(6)
            .u32(2)
            .u16(1015)
            .u32(0xFFFFFFFE)
            .u16(999)
            .u32(77)
            // a block for a user without an entry is dropped
            .u64(8)
            .u32(1)
            .u16(1012)
            .u32(1));
    ASSERT_EQ(room.lastHealth.size(), 2);
    EXPECT_EQ(room.lastHealth[0].userId, 5u);
    EXPECT_TRUE(room.lastHealth[0].samples.isEmpty());
    ASSERT_EQ(room.lastHealth[1].samples.size(), 2);
    EXPECT_EQ(room.lastHealth[1].samples[0].id, 1015);
    EXPECT_EQ(int32_t(room.lastHealth[1].samples[0].value), -2);
    EXPECT_EQ(room.lastHealth[1].samples[1].id, 0);
    EXPECT_EQ(int32_t(room.lastHealth[1].samples[1].value), -1);

    // A newer format: ignored, logged once within the interval.
    RoomApi::resetHealthLogTimeForTest();
    room.clearRecords();
    ::testing::internal::CaptureStdout();
    room.receive(OP_ROOM_USERS_HEALTH, PayloadWriter().u8(2).u32(0).u32(0));
    room.receive(OP_ROOM_USERS_HEALTH, PayloadWriter().u8(2).u32(0).u32(0));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(room.calls.isEmpty());
    const std::string line = "OP_ROOM_USERS_HEALTH (version=2) only version 1 is supported.";
    const size_t first = out.find(line);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(line, first + 1), std::string::npos);
}

TEST(RoomApiDispatch, ChatBulkSkipsEmptyEntries)
{
    RecordingRoomApi room;
    room.receive(OP_CHAT_BULK, PayloadWriter().u32(0));
    EXPECT_TRUE(room.called(QStringLiteral("onChatBulk 0")));
    const QByteArray a = chatEntry(QStringLiteral("one"));
    const QByteArray b = chatEntry(QStringLiteral("two"));
    room.clearRecords();
    room.receive(OP_CHAT_BULK, PayloadWriter().u32(3).u32(a.size()).bytes(a).u32(0).u32(b.size()).bytes(b));
    ASSERT_EQ(room.lastChat.size(), 2);
    EXPECT_EQ(room.lastChat[0].m_text, QStringLiteral("one"));
    EXPECT_EQ(room.lastChat[1].m_text, QStringLiteral("two"));
}

TEST(RoomApiDispatch, AvRemoteSettingsOnlyForThisUserAndRoom)
{
    const struct {
        uint64_t addressee;
        uint64_t roomId;
        bool called;
    } cases[] = { { kLocal, 55, true }, { kPresenter, 55, false }, { kLocal, 56, false } };
    for (const auto& c : cases) {
        RecordingRoomApi room;
        room.setRoomIdForTest(55);
        room.receive(kOpAvRemoteSettings,
            PayloadWriter()
                .u64(kPresenter)
                .u64(c.addressee)
                .u64(c.roomId)
                .str("Cam")
                .u8(1)
                .u8(0)
                .u8(2)
                .u8(0)
                .u32(1)
                .u32(2)
                .u32(3)
                .u32(4)
                .u32(5)
                .u32(6)
                .u32(1)
                .u32(640)
                .u32(480));
        EXPECT_EQ(room.called(QStringLiteral("onAvRemoteSettings")), c.called);
        if (c.called) {
            EXPECT_EQ(room.lastAvSettings.device, QStringLiteral("Cam"));
            EXPECT_TRUE(room.lastAvSettings.switches[2]);
            EXPECT_FALSE(room.lastAvSettings.switches[1]);
            EXPECT_EQ(room.lastAvSettings.values[5], 6u);
            ASSERT_EQ(room.lastAvSettings.pairs.size(), 1);
            EXPECT_EQ(room.lastAvSettings.pairs[0].second, 480u);
        }
    }
}

// The fuzz target's seeds are the dispatch cases of a few handlers with counts and lists, as
// opcode (u16) and payload. PALVEK_WRITE_ROOMAPI_SEEDS=1 rewrites them; every other run checks them.
TEST(RoomApiFuzzSeeds, CorpusIsCurrent)
{
    const uint16_t seeded[] = { OP_FILETRANSFER_OFFER, OP_CODEC_INFO_LIST, OP_TEXT_NOTES, OP_VIDEO_ANNOTATION,
        OP_ROOM_USERS_HEALTH, OP_CHAT_BULK, OP_ROOM_USER_DATA, OP_MEETING_ROLE_CHANGED,
        OP_GET_INVITE_ROLES_AND_OPTIONS_RESP, OP_ROOM_SETTINGS, kOpThemeImage, kOpAvRemoteSettings };
    const QString dir = QStringLiteral(PALVEK_SOURCE_DIR "/fuzz/corpus/roomApi/");
    const bool rewrite = qEnvironmentVariableIsSet("PALVEK_WRITE_ROOMAPI_SEEDS");
    if (rewrite)
        QDir().mkpath(dir);
    int written = 0;
    for (const DispatchCase& c : dispatchCases()) {
        if (std::find(std::begin(seeded), std::end(seeded), c.opcode) == std::end(seeded))
            continue;
        const QByteArray bytes = PayloadWriter().u16(c.opcode).bytes(c.payload);
        QFile f(dir + QStringLiteral("op-%1").arg(c.opcode));
        SCOPED_TRACE(f.fileName().toStdString());
        if (rewrite) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        } else {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), bytes);
        }
        ++written;
    }
    EXPECT_EQ(written, int(std::size(seeded)));
}

} // namespace
