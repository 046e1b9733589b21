/*
 * Tests the room session in two ways. The TwoClientRoomTest cases run two signed-on clients
 * against fake manager and room servers and wait with runUntil() for what one client does to show
 * up at the server or at the other client. The RoomSessionTest cases need no room server: most
 * replace the room's or the session's send with one that keeps the finished bytes, which are then
 * compared field by field. Engine and audio state belongs to other threads, so it is mostly read
 * through runInThread().
 */
#include "engine/vClientRoom.h"

#include "base/globals.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "engine/vEngine.h"
#include "media/telvarAudio.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "store/chatRecords.h"
#include "store/dbItem.h"
#include "store/meetingInfo.h"
#include "support/fakeAudioBackend.h"
#include "support/logCapture.h"
#include "support/msgBytes.h"
#include "support/testReceiver.h"
#include "support/testSession.h"
#include "support/threadCalls.h"
#include "twoClient/twoClientFixture.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

// A room of the fixture that records what the layers above would show.
class RecordingRoom : public GuiRoom {
public:
    using GuiRoom::GuiRoom;
    void onChatLine(const ChatRecord& record) override { chatLines << record.m_text; }
    void onAddContentItem(const DBItem& item) override { items << item.name; }
    void onLostRoomConnection() override { ++lost; }
    // The three audio callbacks write to one list, so a test can check their order as well as
    // their values.
    void setMicVolumeUi(int volume) override { audio << QStringLiteral("micVolume %1").arg(volume); }
    void onMicLevel(int level, int maximum, int, int) override
    {
        audio << QStringLiteral("micLevel %1 %2").arg(level).arg(maximum);
    }
    void onSpeakerLevel(int level, uint64_t userId) override
    {
        audio << QStringLiteral("speakerLevel %1 %2").arg(level).arg(userId);
    }
    QStringList audio;
    QStringList chatLines;
    QStringList items;
    int lost = 0;
};

// Makes the fixture build its rooms as RecordingRoom, which the cast in recording() depends on.
TwoClientFixture::RoomFactory recordingRooms()
{
    return [](VClientManager* session, uint64_t userId) { return new RecordingRoom(session, userId); };
}

// An unchecked cast: it is valid only for rooms of a fixture started with recordingRooms(). On a
// fixture with the default factory it would be undefined behaviour.
RecordingRoom* recording(VClientRoom* room)
{
    return static_cast<RecordingRoom*>(room);
}

// Counts what one user sent to the room server over the TLS channel; the flag true selects the
// direction towards the server.
int incoming(FakeRoomServer& server, uint64_t userId, uint16_t opcode)
{
    int n = 0;
    for (const auto& t : server.trafficOf(FakeRoomServer::Channel::Tls, true, opcode))
        n += t.userId == userId ? 1 : 0;
    return n;
}

TEST(TwoClientRoomTest, TwoSignedOnUsersMeetChatAndShareAnItem)
{
    LogCapture log;
    TwoClientFixture fixture(TwoClientFixture::SessionFactory(), recordingRooms());
    QString why;
    // Fatal on failure, because the rooms fetched next exist for use only after a successful
    // start.
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VClientRoom* cara = fixture.room(0);
    VClientRoom* dev = fixture.room(1);
    EXPECT_TRUE(cara->isConnected());
    EXPECT_TRUE(dev->hasUser(kTwoClientFirstUser));
    EXPECT_TRUE(cara->hasUser(kTwoClientSecondUser));

    auto* line = new ObjMsg(OP_CHAT_LINE);
    // The record is a temporary that only writes its fields into the message; the receiving room
    // builds its own record from the bytes.
    ChatRecord(QStringLiteral("Cara Test"), QStringLiteral("hello Dev"), QString(), kTwoClientFirstUser,
        QStringLiteral("en"), 0, 0)
        .write(*line);
    // The room takes over the message, so the test neither releases nor touches it afterwards.
    cara->send(line, SendFlag::Request, SendStream::None);
    ASSERT_TRUE(runUntil([&] { return !recording(dev)->chatLines.isEmpty(); }));
    EXPECT_EQ(recording(dev)->chatLines, QStringList { QStringLiteral("hello Dev") });

    DBItem item(Guid::generate(), kTwoClientRoom, Guid(), Guid(), 1, QStringLiteral("Agenda"), 1, 0, 0);
    cara->addItem(&item);
    EXPECT_TRUE(runUntil([&] { return recording(dev)->items.contains(QStringLiteral("Agenda")); }));
}

TEST(TwoClientRoomTest, EntryOpensTheMediaLinksAndTradesCodecLists)
{
    TwoClientFixture fixture;
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    FakeRoomServer& server = fixture.roomServer();
    for (int i = 0; i < 2; ++i) {
        const uint64_t user = fixture.userId(i);
        // The enter request comes first (the server knows the user only from it); everything of the user
        // follows it. The fixture enters the users one after the other.
        ASSERT_TRUE(runUntil([&] { return incoming(server, user, OP_CODEC_INFO) == 1; })) << user;
        // Holds the positions of the enter requests of both users, since such a request is not
        // matched by user id. As the users enter one after the other, enters.at(i) belongs to user
        // i.
        QList<int> enters;
        int firstOfUser = -1;
        const QList<FakeRoomServer::Traffic> traffic = server.traffic();
        for (int t = 0; t < traffic.size(); ++t) {
            const FakeRoomServer::Traffic& record = traffic.at(t);
            if (!record.incoming || record.channel != FakeRoomServer::Channel::Tls)
                continue;
            if (record.opcode == OP_ES_REQ_ENTER_ROOM)
                enters << t;
            else if (record.userId == user && firstOfUser < 0)
                firstOfUser = t;
        }
        // Both requests are already recorded in the first round, because start() returned with
        // both users in the room.
        ASSERT_EQ(enters.size(), 2);
        EXPECT_GT(firstOfUser, enters.at(i)) << user;
        EXPECT_TRUE(runUntil([&] { return server.hasUdp(kTwoClientRoom, user); })) << user;
        EXPECT_TRUE(runUntil([&] { return server.hasCipherLink(kTwoClientRoom, user); })) << user;
        // Checked again after the media links are up: opening them must not send the codec list a
        // second time.
        EXPECT_EQ(incoming(server, user, OP_CODEC_INFO), 1) << user;
    }
    // Both users' lists, stored per user at both clients.
    for (int i = 0; i < 2; ++i) {
        VClientRoom* room = fixture.room(i);
        EXPECT_TRUE(runUntil([&] {
            return room->codecsPerUser().contains(kTwoClientFirstUser)
                && room->codecsPerUser().contains(kTwoClientSecondUser);
        }));
        // The two maps match the two lists of the codec message, whose bytes CodecInfoBytes spells
        // out: { 1 } ends up in codecInfoPerUser() and { 1, 2, 5 } in codecsPerUser().
        EXPECT_EQ(room->codecsPerUser().value(kTwoClientSecondUser), (QList<uint16_t> { 1, 2, 5 }));
        EXPECT_EQ(room->codecInfoPerUser().value(kTwoClientFirstUser), (QList<uint16_t> { 1 }));
    }
    // The probe results went to the manager server.
    EXPECT_TRUE(runUntil([&] { return fixture.manager().receivedOpcodes().count(kOpConnectionReport) >= 2; }));
}

TEST(TwoClientRoomTest, ADroppedClientIsToldAndMessageTenReconnectsTheSameLink)
{
    LogCapture log;
    TwoClientFixture fixture(TwoClientFixture::SessionFactory(), recordingRooms());
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VClientRoom* dev = fixture.room(1);
    RoomClient* before = nullptr;
    // The engine runs in its own thread and owns this pointer, so it is read there and not from
    // the test thread.
    ASSERT_TRUE(testsupport::runInThread(dev->engine(), [&] { before = dev->engine()->roomClient(); }));
    // Entering the room has already logged connects, so the checks below compare against this
    // count and not against zero.
    const int connects = log.count(QStringLiteral("VEngine::connectToRoom"));

    // While connected, connectToES posts nothing.
    dev->connectToES(dev->engine()->connections(), 0, 0);
    EXPECT_EQ(log.count(QStringLiteral("VEngine::connectToRoom")), connects);

    fixture.roomServer().dropUser(kTwoClientRoom, kTwoClientSecondUser);
    // The drop comes from the server side and reaches the client asynchronously. Calling
    // connectToES() before the room has noticed would do nothing, as shown just above.
    ASSERT_TRUE(runUntil([&] { return !dev->isConnected(); }));
    EXPECT_TRUE(runUntil([&] { return recording(dev)->lost == 1; }));

    dev->connectToES(dev->engine()->connections(), 0, 0);
    ASSERT_TRUE(runUntil([&] { return dev->isConnected(); }));
    RoomClient* after = nullptr;
    ASSERT_TRUE(testsupport::runInThread(dev->engine(), [&] { after = dev->engine()->roomClient(); }));
    // The pointer is unchanged, so the reconnect reuses the RoomClient and does not build a new
    // one; the log shows exactly one more connect.
    EXPECT_EQ(after, before);
    EXPECT_EQ(log.count(QStringLiteral("VEngine::connectToRoom")), connects + 1);
}

TEST(TwoClientRoomTest, TheMicrophoneGoesOnAndOffOnTheRoomLinkAndTheAudioThreadReachesTheEngine)
{
    TwoClientFixture fixture;
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VClientManager* session = fixture.client(0).session.get();
    VClientRoom* cara = fixture.room(0);
    FakeRoomServer& server = fixture.roomServer();
    // Asks in the engine's thread and is called again on each round of runUntil(), because the
    // engine learns of the audio thread through a message that may still be queued.
    const auto engineAudio = [&] {
        VMsgReceiver* audio = nullptr;
        EXPECT_TRUE(testsupport::runInThread(cara->engine(), [&] { audio = cara->engine()->audioThread(); }));
        return audio;
    };

    session->roomMicOn(cara, true);
    // The room's own state changes within the call, while the server sees the opcode later; hence
    // a direct check here and a wait on the next line.
    EXPECT_TRUE(cara->isMicOn());
    EXPECT_TRUE(runUntil([&] { return incoming(server, kTwoClientFirstUser, OP_MIC_ON) == 1; }));
    ASSERT_NE(session->audioThread(), nullptr);
    // Engine message 58 hands the engine the audio thread.
    EXPECT_TRUE(runUntil([&] { return engineAudio() == static_cast<VMsgReceiver*>(session->audioThread()); }));

    session->roomMicOff(cara, true);
    EXPECT_FALSE(cara->isMicOn());
    EXPECT_TRUE(runUntil([&] { return incoming(server, kTwoClientFirstUser, OP_MIC_OFF) == 1; }));

    // The room window's close takes the room out of the session's list and the audio from its engine.
    session->stopTelvarAudio(cara);
    EXPECT_EQ(session->numVClientRooms(), 0);
    EXPECT_TRUE(runUntil([&] { return engineAudio() == nullptr; }));
}

TEST(TwoClientRoomTest, AudioThreadReportsReachTheEnteredRoomSession)
{
    TwoClientFixture fixture(TwoClientFixture::SessionFactory(), recordingRooms());
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VClientManager* session = fixture.client(1).session.get();
    // Builds the message the audio thread would post and handles it in the test thread, so the
    // recorded list can be compared at once without waiting.
    const auto report = [&](int32_t code, std::vector<VVariant> args, int64_t value) {
        VThreadMsg* msg = session->newMsg(code, nullptr);
        for (VVariant& a : args)
            msg->append(a);
        msg->setValue1(value);
        session->onThreadMsg(msg);
        session->deleteMsg(msg);
    };
    report(kSessionMsgMicVolume, {}, 61);
    report(kSessionMsgMicLevel, { VVariant(300), VVariant(900), VVariant(1), VVariant(2) }, 0);
    // A participant's level goes to the room of its room id only.
    report(kSessionMsgRoomAudioLevel, { VVariant(700u), VVariant(6001LL), VVariant(2001LL) }, 0);
    // No room of this session has the id 9999, so this report is dropped and only the level 700
    // sent for room 6001 appears in the list.
    report(kSessionMsgRoomAudioLevel, { VVariant(800u), VVariant(9999LL), VVariant(2001LL) }, 0);
    EXPECT_EQ(recording(fixture.room(1))->audio,
        (QStringList { QStringLiteral("micVolume 61"), QStringLiteral("micLevel 300 900"),
            QStringLiteral("speakerLevel 700 2001") }));
    // The other client has a session of its own, and reports to one session must not show up in
    // the other's room.
    EXPECT_TRUE(recording(fixture.room(0))->audio.isEmpty());
}

// ---- The session alone (no room server) ----

// Keeps the bytes of what the manager session is asked to send.
class CapturingSession : public TestSession {
public:
    // Finishes the message before taking its bytes, then releases it, since send() takes over the
    // caller's reference.
    void send(ObjMsg* msg) override
    {
        msg->finalize();
        sent << testsupport::payloadBytes(*msg);
        sentOps << msg->opcode();
        msg->release();
    }
    QList<QByteArray> sent;
    QList<uint16_t> sentOps;
};

// Keeps the bytes of what the room would send on the room link.
class CapturingRoom : public VClientRoom {
public:
    using VClientRoom::send;
    using VClientRoom::VClientRoom;
    // Ignores the flag and the stream: the tests compare payload and order only. The message is
    // released here, as a caller of send() expects.
    void send(ObjMsg* msg, SendFlag flag, SendStream stream) override
    {
        msg->finalize();
        sent << testsupport::payloadBytes(*msg);
        sentOps << msg->opcode();
        msg->release();
    }
    // Goes through the same capture, so messages from both ways of sending stay in one list in
    // their order.
    void sendToServer(ObjMsg* msg) override { send(msg, SendFlag::Transient, SendStream::None); }
    // Takes over the caller's reference to info and releases the one held before. A null info
    // leaves the earlier meeting info in place.
    void setPeerState(bool initiator, bool inviteReceived, uint64_t peer, MeetingInfo* info)
    {
        m_p2pInitiator = initiator;
        m_p2pInviteReceived = inviteReceived;
        m_peerUserId = peer;
        if (info) {
            if (m_meetingInfo)
                m_meetingInfo->release();
            m_meetingInfo = info;
        }
    }
    // The first id becomes the enter id and the second the session id. Reports start with the
    // session id, so with the fills 1 and 2 used below the bytes 02 come first.
    void setIds(const Guid& first, const Guid& second)
    {
        m_enterGuid = first;
        m_sessionGuid = second;
    }
    QList<QByteArray> sent;
    QList<uint16_t> sentOps;
};

// Drops the spaces, so expected bytes can be written in groups, one for each field.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

Guid guidOf(char fill)
{
    Guid g;
    for (uint8_t& b : g.bytes)
        b = uint8_t(fill);
    return g;
}

// The message holds two references, the test's and the one given to send(). A count of 1 shows
// that send() released its own although nothing could be sent.
TEST(RoomSessionTest, ASendWithTheLinkDownReleasesTheMessage)
{
    TestSession session;
    auto* room = new VClientRoom(&session, 2001, 0, 0);
    auto* msg = new ObjMsg(OP_CHAT_LINE);
    msg->addRef();
    room->send(msg, SendFlag::Request, SendStream::None);
    EXPECT_EQ(msg->refCount(), 1);
    msg->release();
    room->release();
}

TEST(RoomSessionTest, CodecInfoBytes)
{
    TestSession session;
    auto* room = new CapturingRoom(&session, 0x0102030405060708ULL, 0, 0);
    room->onRoomEntryAccepted();
    ASSERT_EQ(room->sentOps, QList<uint16_t> { OP_CODEC_INFO });
    // Read from the left: the user id in eight bytes, highest first; a list of one entry, 1; then
    // a list of three entries, 1, 2 and 5. Counts and entries take two bytes each.
    EXPECT_EQ(room->sent.first().toHex(), hex("0102030405060708 0001 0001 0003 0001 0002 0005").toHex());
    room->release();
}

TEST(RoomSessionTest, ConnectionReportBytesEmptyReportAndTheRecordLimit)
{
    CapturingSession session;
    auto* room = new CapturingRoom(&session, 0x11, 0, 0);
    room->setRoomId(0x22);
    room->setIds(guidOf('\x01'), guidOf('\x02'));
    room->sendConnectionReport({});
    // An empty result list sends nothing at all, not a report with a count of zero.
    EXPECT_TRUE(session.sent.isEmpty());

    ConnectionResult r;
    r.host = QStringLiteral("ab");
    r.port = 0x1234;
    r.viaProxy = true;
    r.result = kProbeTooSlow;
    r.connectMs = 5;
    r.roundTripMs = 6;
    r.note = QStringLiteral("n");
    room->sendConnectionReport({ r });
    ASSERT_EQ(session.sentOps, QList<uint16_t> { kOpConnectionReport });
    // The 35 bytes of the header are session id (16), user id (8), two zero bytes, room id (8) and
    // the record count (1). In the record, host and note each have a four-byte length in front,
    // which gives 6 bytes for "ab" and 5 for "n".
    EXPECT_EQ(session.sent.first().toHex(),
        hex("02020202020202020202020202020202 0000000000000011 0000 0000000000000022 01"
            " 00000002 6162 1234 01 01 0005 0006 00000001 6e")
            .toHex());

    // The count is one byte: 300 results send the first 255.
    QList<ConnectionResult> many;
    for (int i = 0; i < 300; ++i)
        many << r;
    room->sendConnectionReport(many);
    ASSERT_EQ(session.sent.size(), 2);
    // The count sits after 16 + 8 + 2 + 8 = 34 bytes. Cutting 300 down to one byte without the
    // limit would give 44. The cast is needed because a signed char would read 255 as -1.
    EXPECT_EQ(uint8_t(session.sent.at(1).at(16 + 8 + 2 + 8)), 255);
    // One record takes 19 bytes, so the message has 35 + 255 * 19 = 4880.
    EXPECT_EQ(session.sent.at(1).size(), 16 + 8 + 2 + 8 + 1 + 255 * (6 + 2 + 1 + 1 + 2 + 2 + 5));
    room->release();
}

TEST(RoomSessionTest, FeatureUseBytesAndAnEndBeforeTheStart)
{
    CapturingSession session;
    auto* room = new CapturingRoom(&session, 0x11, 0, 0);
    room->setRoomId(0x22);
    room->setIds(guidOf('\x01'), guidOf('\x02'));
    // An end of 99 before the start of 100 makes the whole record invalid, and nothing is sent.
    room->sendTrackFeatureUse(7, 100, 99, 1, QStringLiteral("x"));
    EXPECT_TRUE(session.sent.isEmpty());
    // An end of 0 stands for no end given and is replaced by the start, so 0x64 appears twice in
    // the bytes. The -1 is sent as a 32-bit value, ffffffff.
    room->sendTrackFeatureUse(7, 100, 0, -1, QStringLiteral("x"));
    ASSERT_EQ(session.sentOps, QList<uint16_t> { OP_TRACK_FEATURE_USE });
    EXPECT_EQ(session.sent.first().toHex(),
        hex("02020202020202020202020202020202 0000000000000011 0000 01010101010101010101010101010101"
            " 00000007 0000000000000064 0000000000000064 0000000000000022 ffffffff 00000001 78")
            .toHex());
    room->release();
}

TEST(RoomSessionTest, PeerLinkOffersWithoutAPeerLinkCarryZeroPorts)
{
    // A process-wide switch, so the old value is put back at the end for the tests that follow.
    const bool saved = gAllowP2P;
    gAllowP2P = true;
    TestSession session;
    auto* room = new CapturingRoom(&session, 0x11, 0, 0);
    // Nothing pending: nothing sent.
    room->sendPendingP2POffer();
    EXPECT_TRUE(room->sent.isEmpty());

    room->setPeerState(true, false, 0x33, nullptr);
    room->initiateP2PServer();
    room->sendPendingP2POffer();
    ASSERT_EQ(room->sentOps, QList<uint16_t> { OP_P2P_INVITE_V2 });
    // The part that describes our own end of the peer link: 21 zero bytes, as no peer link is
    // open.
    const QByteArray block = hex("00 00 00000000 0000 0000 00 00000000 0000 0000 0000");
    QByteArray expected = hex("0000000000000011 0000000000000033") + block;
    // This byte depends on the machine the test runs on, so it is asked for and not written out.
    expected.append(char(linuxDistroCode()));
    // A string is preceded by its length in four bytes; 0x0c is the 12 characters of the version
    // text.
    expected += hex("0000000c") + QByteArray("12.13.0.0749");
    EXPECT_EQ(room->sent.first().toHex(), expected.toHex());
    // Sent once.
    room->sendPendingP2POffer();
    EXPECT_EQ(room->sent.size(), 1);

    room->setPeerState(
        false, true, 0x44, new MeetingInfo(QString(), 0x44, 0x11, 0x7f000001, 1, 2, 0x7f000002, 3, 4, 5, 1));
    room->initiateP2PServer();
    room->sendPendingP2POffer();
    ASSERT_EQ(room->sentOps, (QList<uint16_t> { OP_P2P_INVITE_V2, OP_P2P_ACCEPT }));
    // Both messages name the inviting user first: we are 0x11 and lead in the invite, while here
    // 0x44 invited us. The block is still zero although the meeting info has addresses and ports,
    // because it describes our end and not the peer's.
    EXPECT_EQ(room->sent.at(1).toHex(), (hex("0000000000000044 0000000000000011") + block).toHex());
    EXPECT_EQ(room->peerUserId(), 0x44u);
    room->release();
    gAllowP2P = saved;
}

// The answer to a peer-link probe: two addresses (a marker byte and four bytes each), each with a port.
QByteArray stunAnswerBytes()
{
    // Each half has 1 + 4 + 2 = 7 bytes, 14 in all. The ports are 0x1388 = 5000 and 0x1771 = 6001.
    return hex("00 7f000001 1388 00 0a000002 1771");
}

TEST(RoomSessionTest, APeerLinkProbeAnswerIsReadWholeOrNotAtAll)
{
    std::unique_ptr<ObjMsg> whole(testsupport::receivedMsg(OP_P2P_STUN_RESPONSE, stunAnswerBytes()));
    StunAnswer answer;
    ASSERT_TRUE(answer.read(*whole));
    EXPECT_EQ(answer.probeAddress, 0x7f000001u);
    EXPECT_EQ(answer.probePort, 5000);
    EXPECT_EQ(answer.mappedAddress, 0x0a000002u);
    EXPECT_EQ(answer.mappedPort, 6001);
    EXPECT_EQ(whole->remaining(), 0);
    // Tries each length from 0 to 13. At 7 the first address and port are complete, yet the fields
    // stay 0 and the read position does not move, so read() has to know that everything is there
    // before it stores or consumes anything.
    for (int length = 0; length < stunAnswerBytes().size(); ++length) {
        std::unique_ptr<ObjMsg> cut(testsupport::receivedMsg(OP_P2P_STUN_RESPONSE, stunAnswerBytes().left(length)));
        StunAnswer none;
        EXPECT_FALSE(none.read(*cut)) << length;
        EXPECT_EQ(none.probeAddress, 0u) << length;
        EXPECT_EQ(none.probePort, 0) << length;
        EXPECT_EQ(cut->remaining(), length) << length;
    }
}

TEST(RoomSessionTest, ACutPeerLinkProbeAnswerIsDroppedWithALogLine)
{
    const bool saved = gAllowP2P;
    gAllowP2P = true;
    TestSession session;
    auto* room = new CapturingRoom(&session, 0x11, 0, 0);
    // 14 bytes less the one that is chopped off below.
    const QString dropped = QStringLiteral("Peer-link probe answer of 13 bytes is cut; dropped");
    {
        // The block ends this capture before the second one begins, so the lines of the whole
        // answer and those of the cut one are counted apart.
        testsupport::LogCapture log;
        std::unique_ptr<ObjMsg> whole(testsupport::receivedMsg(OP_P2P_STUN_RESPONSE, stunAnswerBytes()));
        room->onP2PStunResponse(whole.get());
        EXPECT_EQ(log.count(QStringLiteral("is cut; dropped")), 0) << log.text().toStdString();
    }
    testsupport::LogCapture log;
    std::unique_ptr<ObjMsg> cut(testsupport::receivedMsg(OP_P2P_STUN_RESPONSE, stunAnswerBytes().chopped(1)));
    room->onP2PStunResponse(cut.get());
    EXPECT_EQ(log.count(dropped), 1) << log.text().toStdString();
    room->release();
    gAllowP2P = saved;
}

// The room's user list as the room server sends it (OP_ES_ROOM_ADD_USER), read position at its start.
ObjMsg* peopleMessage(const std::vector<uint64_t>& users)
{
    // Written with one message and handed out as another made from the finished bytes, since the
    // writing one has its position at the end. Each user's record has the same ten fields in this
    // fixed order; a field left out would shift what the reader takes for all that follow.
    ObjMsg out(OP_ES_ROOM_ADD_USER);
    out.writeU32(uint32_t(users.size()));
    for (uint64_t user : users) {
        out.writeU64(user);
        out.writeString(QStringLiteral("Person %1").arg(user));
        out.writeString(QString());
        out.writeU64(0);
        out.writeU8(1);
        out.writeString(QStringLiteral("12.13.0.0749"));
        out.writeString(QString());
        out.writeString(QString());
        out.writeU8(3);
        out.writeU8(0);
    }
    out.finalize();
    return new ObjMsg(out.buffer(), out.end());
}

// Adds one person directly. While an audio thread is attached this is a change of its own, unlike
// a received user list, which is passed on as one message.
void addPerson(VClientRoom* room, uint64_t user)
{
    room->addUser(user, QStringLiteral("P"), QString(), 1, QString(), QString(), QString(), 3, 0, nullptr, 0);
}

TEST(RoomSessionTest, TheAudioThreadListsTheRoomsSendersUnderTheIdItsEngineTagsAudioWith)
{
    const bool saved = gAllowP2P;
    gAllowP2P = true;
    FakeAudioWorld world;
    TestSession session;
    auto* owner = new TestReceiver();
    // Keeping the thread unstarted makes queueCount() an exact count of what the room posted so
    // far.
    auto* audio = new TelvarAudio(owner); // not started yet: what the room posts stays queued
    auto* room = new CapturingRoom(&session, 0x11, 0, 0);
    room->engine()->setRoomId(700);
    // Added before the audio thread is attached, so these two reach it only through the list that
    // attachAudioThread() posts. 0x11 is the room's own user and is listed too.
    addPerson(room, 0x11);
    addPerson(room, 0x21);
    room->attachAudioThread(audio);
    EXPECT_EQ(audio->queueCount(), 1); // the whole list at once

    // A user list that arrives while attached: one message for all of it.
    VThreadMsg received(kRoomMsgReceived, nullptr);
    received.setObject(peopleMessage({ 0x22, 0x23, 0x24 }));
    room->onThreadMsg(&received);
    EXPECT_EQ(audio->queueCount(), 2);
    // The same list again (a re-entry): everyone is removed and added, and only the additions are posted.
    VThreadMsg again(kRoomMsgReceived, nullptr);
    again.setObject(peopleMessage({ 0x22, 0x23, 0x24 }));
    room->onThreadMsg(&again);
    EXPECT_EQ(audio->queueCount(), 3);
    addPerson(room, 0x25);
    // A second record of an id: one removal keeps the sender.
    addPerson(room, 0x21);
    room->removeUser(0x21);
    room->removeUser(0x24);

    audio->start();
    // Asks in the audio thread. The callers check the result without a wait, so they rely on this
    // call running after the messages the room has posted before it.
    const auto listed = [&](uint64_t roomId, uint64_t user) {
        bool on = false;
        EXPECT_TRUE(testsupport::runInThread(audio, [&] { on = audio->isListedSender(roomId, user); }));
        return on;
    };
    for (uint64_t user : { 0x11, 0x21, 0x22, 0x23, 0x25 })
        EXPECT_TRUE(listed(700, user)) << user;
    EXPECT_FALSE(listed(700, 0x24));
    room->removeUser(0x21);
    EXPECT_FALSE(listed(700, 0x21));

    // The engine tags the room's audio with a new id after a re-entry: the list moves to it.
    room->engine()->setRoomId(701);
    addPerson(room, 0x26);
    EXPECT_TRUE(listed(701, 0x22));
    EXPECT_TRUE(listed(701, 0x26));
    EXPECT_FALSE(listed(700, 0x22));

    // The peer of a peer link is heard while the link lasts, even unlisted.
    room->setPeerState(
        false, true, 0x31, new MeetingInfo(QString(), 0x31, 0x11, 0x7f000001, 1, 2, 0x7f000002, 3, 4, 5, 1));
    // 0x31 was never added to the room, so the peer link is its only reason to be listed, and
    // stopP2P() has to take it off again.
    room->onP2PAccept(0x31);
    EXPECT_TRUE(listed(701, 0x31));
    room->stopP2P();
    EXPECT_FALSE(listed(701, 0x31));
    // 0x22 is in the room's user list as well, so the end of the peer link must not remove it.
    room->onP2PAccept(0x22);
    room->stopP2P();
    EXPECT_TRUE(listed(701, 0x22)); // a listed peer stays

    // Detaching takes the room's senders off the audio thread's list. It is done before the room
    // is released and while the thread still runs, so the result can be asked for.
    room->attachAudioThread(nullptr);
    EXPECT_FALSE(listed(701, 0x22));
    room->release();
    audio->reqShutdown();
    // The thread must have ended before its last reference goes, and the owner it was built with
    // is released after it.
    EXPECT_TRUE(audio->waitForEnd(5000));
    audio->release();
    owner->release();
    gAllowP2P = saved;
}

TEST(RoomSessionTest, ShutdownEngineLogsAndForgetsTheEngine)
{
    LogCapture log;
    TestSession session;
    auto* room = new VClientRoom(&session, 2001, 0, 0);
    room->setRoomId(6001);
    ASSERT_NE(room->engine(), nullptr);
    room->shutdownEngine();
    EXPECT_TRUE(log.contains(QStringLiteral("Vengine shutdown ok for Room(id=6001)")));
    // From here on engine() is null, and the room's calls have to cope with that, including the
    // final release().
    EXPECT_EQ(room->engine(), nullptr);
    EXPECT_FALSE(room->isConnected());
    // Without an engine the operations do nothing.
    room->endMeeting();
    room->setMicOn(true);
    EXPECT_FALSE(room->isMicOn());
    room->release();
}

TEST(RoomSessionTest, AnEngineThatDoesNotEndPostsNowhere)
{
    LogCapture log;
    TestSession session;
    auto* room = new GuiRoom(&session, 2001);
    // The room forgets the engine with its reference; the test ends it once it is free again.
    VEngine* engine = room->engine();
    // Semaphores ThreadSanitizer sees (Qt's own are built on uninstrumented futexes).
    struct Signal {
        std::mutex lock;
        std::condition_variable changed;
        bool given = false;
        void give()
        {
            // The flag is set under the lock and checked again in take(), so a give() that comes
            // before the wait is not lost and a spurious wakeup does not let the waiter through.
            std::lock_guard<std::mutex> hold(lock);
            given = true;
            changed.notify_all();
        }
        void take()
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [this] { return given; });
        }
    } go, busy;
    testsupport::CallTarget inEngine;
    // Calls posted to this object run in the thread it belongs to, so after the move they run in
    // the engine's.
    inEngine.moveToThread(engine);
    testsupport::postCall(&inEngine, [&] {
        busy.give();
        // Holds the engine's thread, so it cannot react to the room's request to end and the room
        // has to run into its time limit.
        go.take();
        // Late reports of a forgotten engine.
        engine->onConnectedToES();
        engine->onRoomServerRoundTrip(5);
        engine->onRoomConnectionReport({ ConnectionResult() });
    });
    // Makes sure the engine is already held before the room is released; an idle engine could end
    // in time and the case under test would not occur.
    busy.take();
    room->release(); // waits its 1000 ms, then forgets the engine
    EXPECT_TRUE(log.contains(QStringLiteral("Vengine did not end")));
    // Only now, with the room gone, do the three late reports run. They must not reach the
    // released room.
    go.give();
    // The posted call uses locals of this test by reference, so the engine's thread has to be
    // finished before the test returns.
    EXPECT_TRUE(engine->wait(3000));
    engine->release();
}

} // namespace
