// The room link over the loopback room server: entry, people, the streamer both ways, room pings, the
// TCP cipher socket and the video-analytics link.
#include "roomLinkFixture.h"

#include "base/vutil.h"
#include "engine/mediaSockets.h"

#include "media/videoFrameMsg.h"
#include "protocol/mgrApiTypes.h"
#include "store/dbItem.h"
#include "store/mediaStats.h"
#include "store/streamFrame.h"
#include <QRegularExpression>

namespace {

using Channel = FakeRoomServer::Channel;

QList<uint64_t> peopleIn(const QByteArray& addUser)
{
    ObjMsg m(reinterpret_cast<const uint8_t*>(addUser.constData()), int32_t(addUser.size()));
    uint32_t n = 0;
    m.readU32(n);
    QList<uint64_t> ids;
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t id = 0;
        m.readU64(id);
        ids << id;
        m.readString();
        m.readString();
        uint64_t value = 0;
        m.readU64(value);
        uint8_t b = 0;
        m.readU8(b);
        m.readString();
        m.readString();
        m.readString();
        m.readU8(b);
        // The permission bytes.
        uint8_t count = 0;
        m.readU8(count);
        QByteArray bits(count, '\0');
        if (count)
            m.readBytes(bits.data(), count);
    }
    return ids;
}

ObjMsg* timedMsg(uint16_t opcode, uint64_t timeMs)
{
    auto* msg = new ObjMsg(opcode);
    msg->writeU64(timeMs);
    return msg;
}

// A content code the room's store does not keep (53): the room relays it as it is.
ObjMsg* relayedContent(const QByteArray& blob)
{
    auto* content = new ObjMsg(OP_CONTENT);
    content->writeU16(53);
    content->writeBytes(blob.constData(), int32_t(blob.size()));
    content->finalize();
    return content;
}

ObjMsg* frameMsg(uint16_t opcode, uint64_t sender, uint16_t streamId)
{
    auto* msg = new ObjMsg(opcode);
    if (opcode != OP_STREAM_FRAME)
        msg->writeU8(2);
    msg->writeU64(sender);
    msg->writeU16(streamId);
    msg->writeU32(0xfeedbeef);
    return msg;
}

} // namespace

class RoomLinkTest : public RoomLinkFixture { };

TEST_F(RoomLinkTest, EntryListsThePeopleBothWaysAndALeaverIsAnnounced)
{
    RecordingRoomOwner& cara = enterUser(kCara);
    EXPECT_EQ(peopleIn(cara.last(OP_ES_ROOM_ADD_USER)), QList<uint64_t>({ kCara }));
    RecordingRoomOwner& dev = enterUser(kDev);
    EXPECT_EQ(peopleIn(dev.last(OP_ES_ROOM_ADD_USER)), QList<uint64_t>({ kCara, kDev }));
    ASSERT_TRUE(runUntil([&] { return cara.count(OP_ES_ROOM_ADD_USER) == 2; }));
    EXPECT_EQ(peopleIn(cara.last(OP_ES_ROOM_ADD_USER)), QList<uint64_t>({ kDev }));
    EXPECT_EQ(server->usersIn(kTestRoom), QList<uint64_t>({ kCara, kDev }));
    // The entry answer: room id, name, the room's UDP port, GUID and proxy name.
    ObjMsg entered(reinterpret_cast<const uint8_t*>(cara.last(OP_ENTER_ROOM).constData()),
        int32_t(cara.last(OP_ENTER_ROOM).size()));
    uint64_t roomId = 0;
    entered.readU64(roomId);
    EXPECT_EQ(roomId, kTestRoom);
    EXPECT_EQ(entered.readString(), QStringLiteral("Sign-on Room"));
    EXPECT_EQ(cara.link.udpPort(), server->udpPort(kTestRoom));
    EXPECT_NE(server->udpPort(kTestRoom), 0);
    EXPECT_EQ(cara.reports.size(), 1);
    EXPECT_EQ(cara.reports.value(0).value(0).result, kProbeWinner);

    dev.link.stop(true);
    ASSERT_TRUE(runUntil([&] { return cara.count(OP_ROOM_DEL_USER) == 1; }));
    ObjMsg left(reinterpret_cast<const uint8_t*>(cara.last(OP_ROOM_DEL_USER).constData()),
        int32_t(cara.last(OP_ROOM_DEL_USER).size()));
    uint64_t gone = 0;
    left.readU64(gone);
    EXPECT_EQ(gone, kDev);
    EXPECT_TRUE(runUntil([&] { return server->usersIn(kTestRoom) == QList<uint64_t>({ kCara }); }));
}

// An admission of SSL strategy 0 names a plain-TCP room proxy: the link is made as asked, carries the
// entry and the room's messages, and the log says once that they travel in the clear.
TEST_F(RoomLinkTest, APlainLinkAsTheServerAsksWorksAndIsLoggedAsUnenciphered)
{
    const QString warning = QStringLiteral("is plain TCP, as the room server asks (SSL strategy 0): the session "
                                           "text and the chat travel unenciphered");
    RecordingRoomOwner& tls = enterUser(kDev);
    EXPECT_EQ(log.count(warning), 0);
    EXPECT_EQ(tls.link.winner()->sslStrategy(), kSslFullValidation);

    FakeRoomServer plain;
    ASSERT_TRUE(plain.loadData(QStringLiteral(PALVEK_SOURCE_DIR "/tests/servers/data/signOn.json")));
    FakeRoomServer::Options options;
    options.address = processLoopbackAddress(2);
    options.tls = false;
    options.cipherPort = 0;
    options.udp = false;
    options.stunPort = 0;
    ASSERT_TRUE(plain.start(options));
    RoomConnectionInfo entry;
    entry.address = options.address.toString();
    entry.sslStrategy = kSslNone;
    entry.ports = { options.port };
    owners.push_back(std::make_unique<RecordingRoomOwner>(kCara, fakeRoomSessionText(kTestRoom, kCara)));
    RecordingRoomOwner& cara = *owners.back();
    cara.link.setRoomKey(fakeRoomKey(kTestRoom));
    cara.link.setRoomId(kTestRoom);
    cara.link.connectToSvr({ entry }, 0, 0);
    ASSERT_TRUE(runUntil([&] { return cara.connected == 1; }));
    EXPECT_EQ(log.count(warning), 1);
    EXPECT_EQ(log.count(QStringLiteral("Warning: the room link to %1:%2 ").arg(entry.address).arg(options.port)), 1);
    cara.link.send(enterRequest(kTestRoom, kCara, fakeRoomSessionText(kTestRoom, kCara)));
    ASSERT_TRUE(runUntil([&] { return cara.count(OP_ENTER_ROOM) == 1; }));
    EXPECT_EQ(plain.usersIn(kTestRoom), QList<uint64_t>({ kCara }));
    EXPECT_EQ(log.count(warning), 1);
}

TEST_F(RoomLinkTest, AWrongEntryClosesTheLink)
{
    struct Case {
        const char* what;
        uint64_t room;
        uint64_t user;
        QString text;
    };
    const QList<Case> cases {
        { "session text of another user", kTestRoom, kCara, fakeRoomSessionText(kTestRoom, kDev) },
        { "unknown room", 6099, kCara, fakeRoomSessionText(6099, kCara) },
        { "unknown user", kTestRoom, 2099, fakeRoomSessionText(kTestRoom, 2099) },
        { "no session text", kTestRoom, kCara, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRoomOwner& owner = connectUser(c.user);
        owner.link.send(enterRequest(c.room, c.user, c.text));
        EXPECT_TRUE(runUntil([&] { return owner.lost == 1; }));
        EXPECT_EQ(owner.count(OP_ENTER_ROOM), 0);
        EXPECT_TRUE(server->usersIn(c.room).isEmpty());
    }
}

TEST_F(RoomLinkTest, LargeContentTravelsInAcknowledgedFragmentsBothWays)
{
    RecordingRoomOwner& cara = enterUser(kCara);
    RecordingRoomOwner& dev = enterUser(kDev);
    // A content code the room's store does not keep (53) is relayed as it is; 3 MB of it must be cut into
    // fragments.
    QByteArray blob(3 * 1024 * 1024, '\0');
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char(i * 7 + (i >> 12));
    ObjMsg* content = relayedContent(blob);
    const QByteArray sent(reinterpret_cast<const char*>(content->buffer()), content->end());
    cara.link.sendToRoom(content);
    ASSERT_TRUE(
        runUntil([&] { return dev.count(OP_CONTENT) >= 1 && dev.last(OP_CONTENT).size() == sent.size(); }, 60000));
    EXPECT_EQ(dev.last(OP_CONTENT), sent);
    // Cara's fragments went up acknowledged; the server's went down to Dev and Dev acknowledged them.
    EXPECT_GT(server->tlsFrames().count(kOpStreamFragment), 100);
    EXPECT_GT(server->tlsFrames().count(kOpStreamFragmentAck), 100);
    EXPECT_EQ(server->trafficOf(Channel::Tls, true, OP_CONTENT).size(), 1);
    EXPECT_TRUE(runUntil([&] { return cara.link.streamer().outstanding() == 0; }));
    // The drained content queue is reported to the owner.
    EXPECT_TRUE(runUntil([&] { return cara.emptied.contains(quint16(StreamContent)); }));
}

TEST_F(RoomLinkTest, VideoFramesLeaveAsTheMessageOfTheirCodec)
{
    RecordingRoomOwner& cara = enterUser(kCara);
    const QByteArray payload("encoded-picture");
    struct Case {
        int codec;
        bool alternate;
        uint16_t opcode;
    };
    for (const Case& c : { Case { MediaCodecVP8, false, OP_STREAM_FRAME },
             Case { MediaCodecZanvo, true, uint16_t(kStreamFrameAltOpcode) },
             Case { MediaCodecH264, false, OP_VIDEO_STREAM } }) {
        SCOPED_TRACE(c.codec);
        StreamFrame frame(
            4, reinterpret_cast<const uint8_t*>(payload.constData()), int32_t(payload.size()), 320, 240, c.codec, 0, 0);
        const int bytes = cara.link.sendVideoFrame(frame, c.alternate);
        EXPECT_GT(bytes, payload.size());
        cara.link.fireStreamTimerForTest();
        ASSERT_TRUE(runUntil([&] { return tlsIncoming(c.opcode) == 1; }));
        const QByteArray got = server->trafficOf(FakeRoomServer::Channel::Tls, true, c.opcode)[0].bytes;
        EXPECT_EQ(got.size(), bytes);
        ObjMsg m(reinterpret_cast<const uint8_t*>(got.constData()), int32_t(got.size()));
        if (c.opcode == OP_VIDEO_STREAM) {
            uint8_t version = 0;
            m.readU8(version);
        }
        uint64_t sender = 0;
        m.readU64(sender);
        EXPECT_EQ(sender, kCara);
    }
    EXPECT_TRUE(cara.link.isVideoQueueEmpty(4));
    EXPECT_EQ(cara.link.queuedVideoFrames(4), 0);
}

TEST_F(RoomLinkTest, SmallMessagesTravelPackedAndAreUnpacked)
{
    RecordingRoomOwner& cara = enterUser(kCara);
    RecordingRoomOwner& dev = enterUser(kDev);
    server->clearTraffic();
    // Chat lines are commands: waiting together, they leave packed and arrive one by one.
    constexpr int kLines = 30;
    ASSERT_EQ(StreamCommand, MessageStreamer::classForOpcode(OP_CHAT_LINE));
    for (int i = 0; i < kLines; ++i) {
        auto* line = new ObjMsg(OP_CHAT_LINE);
        line->writeU32(uint32_t(i));
        cara.link.sendToRoom(line);
    }
    // The server holds its relays until they are all queued, so they reach Dev packed too.
    server->setPumpOnSend(false);
    dev.link.streamer().statsText();
    ASSERT_TRUE(cara.link.fireStreamTimerForTest());
    ASSERT_TRUE(runUntil([&] { return tlsIncoming(OP_CHAT_LINE) == kLines; }));
    server->pumpNow();
    ASSERT_TRUE(runUntil([&] { return dev.count(OP_CHAT_LINE) == kLines; }));
    const QRegularExpressionMatch received
        = QRegularExpression(QStringLiteral("frag recvd: (\\d+)")).match(dev.link.streamer().statsText());
    ASSERT_TRUE(received.hasMatch());
    EXPECT_LT(received.captured(1).toInt(), kLines);
    EXPECT_LT(server->tlsFrames().count(kOpStreamFragment), kLines);
    EXPECT_EQ(server->tlsFrames().count(OP_CHAT_LINE), 0);
    EXPECT_EQ(tlsIncoming(OP_CHAT_LINE), kLines);
    const int first = dev.received.indexOf(OP_CHAT_LINE);
    for (int i = 0; i < kLines; ++i) {
        QByteArray value(4, '\0');
        value[3] = char(i);
        EXPECT_EQ(dev.receivedBytes.at(first + i), wireBytes(OP_CHAT_LINE, value));
    }
}

// The streamer's timer runs only while something waits to be sent or acknowledged: an idle room link does
// not wake its thread every 100 ms, and what is queued still goes out and comes back acknowledged.
TEST_F(RoomLinkTest, TheStreamTimerRunsOnlyWhileTheStreamerHasWork)
{
    RecordingRoomOwner& cara = enterUser(kCara);
    RecordingRoomOwner& dev = enterUser(kDev);
    ASSERT_TRUE(runUntil([&] { return !cara.link.streamTimerActive() && !dev.link.streamTimerActive(); }));
    EXPECT_EQ(cara.link.streamer().outstanding(), 0);
    EXPECT_FALSE(cara.link.fireStreamTimerForTest());
    server->clearTraffic();
    // More than one pump's worth of fragments: the rest leave on acknowledgements and the timer.
    QByteArray blob(200000, '\0');
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char(i * 13);
    ObjMsg* content = relayedContent(blob);
    const QByteArray sent(reinterpret_cast<const char*>(content->buffer()), content->end());
    cara.link.sendToRoom(content);
    EXPECT_TRUE(cara.link.streamTimerActive());
    ASSERT_TRUE(runUntil([&] { return dev.count(OP_CONTENT) == 1; }));
    EXPECT_EQ(dev.last(OP_CONTENT), sent);
    ASSERT_TRUE(runUntil([&] { return !cara.link.streamTimerActive(); }));
    EXPECT_EQ(cara.link.streamer().outstanding(), 0);
    EXPECT_FALSE(cara.link.streamer().hasWork());
    // A chat line after the pause starts it again.
    auto* line = new ObjMsg(OP_CHAT_LINE);
    line->writeU32(7);
    cara.link.sendToRoom(line);
    EXPECT_TRUE(cara.link.streamTimerActive());
    ASSERT_TRUE(runUntil([&] { return dev.count(OP_CHAT_LINE) == 1; }));
    ASSERT_TRUE(runUntil([&] { return !cara.link.streamTimerActive(); }));
}

TEST_F(RoomLinkTest, EnteringStartsTheRoomPingAndItsAnswersAreTheTwoRoundTrips)
{
    RecordingRoomOwner& cara = connectUser(kCara);
    EXPECT_FALSE(cara.link.pingTimerActive());
    cara.link.send(enterRequest(kTestRoom, kCara, fakeRoomSessionText(kTestRoom, kCara)));
    ASSERT_TRUE(runUntil([&] { return cara.count(OP_ENTER_ROOM) == 1; }));
    EXPECT_TRUE(cara.link.pingTimerActive());
    const int64_t before = currentTimeMillis();
    ASSERT_TRUE(cara.link.firePingTimerForTest());
    ASSERT_TRUE(runUntil([&] { return !cara.proxyTrips.isEmpty() && !cara.serverTrips.isEmpty(); }));
    const auto pings = server->trafficOf(Channel::Tls, true, kOpRoomPing);
    ASSERT_EQ(pings.size(), 1);
    ObjMsg ping(reinterpret_cast<const uint8_t*>(pings[0].bytes.constData()), int32_t(pings[0].bytes.size()));
    uint64_t sentAt = 0;
    ping.readU64(sentAt);
    EXPECT_GE(int64_t(sentAt), before);
    EXPECT_EQ(ping.remaining(), kRoomPingFillerBytes);
    const uint8_t* filler = nullptr;
    ASSERT_TRUE(ping.readView(kRoomPingFillerBytes, filler));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(filler), kRoomPingFillerBytes),
        QByteArray(kRoomPingFillerBytes, '\0'));
    // The ping went on the link itself, not through the streamer.
    EXPECT_EQ(server->tlsFrames().count(kOpRoomPing), 1);
    EXPECT_LT(cara.proxyTrips[0], 5000u);
    // The answers are measurements, not room messages.
    EXPECT_EQ(cara.count(kOpRoomProxyPingAnswer) + cara.count(kOpRoomServerPingAnswer), 0);
}

TEST_F(RoomLinkTest, PingAnswersWithoutAUsableTimeReportNothing)
{
    RecordingRoomOwner& cara = enterUser(kCara);
    const int64_t now = currentTimeMillis();
    const QList<uint64_t> unusable { 0, uint64_t(now + 60000), uint64_t(now - kMaxRoundTripMs - 1000),
        uint64_t(1) << 63, (uint64_t(1) << 63) + 1, UINT64_MAX };
    for (uint64_t t : unusable) {
        server->sendTo(kTestRoom, kCara, timedMsg(kOpRoomProxyPingAnswer, t));
        server->sendTo(kTestRoom, kCara, timedMsg(kOpRoomServerPingAnswer, t));
    }
    // A usable one last: once it is in, the unusable ones have been handled.
    server->sendTo(kTestRoom, kCara, timedMsg(kOpRoomServerPingAnswer, uint64_t(now - 250)));
    ASSERT_TRUE(runUntil([&] { return !cara.serverTrips.isEmpty(); }));
    EXPECT_TRUE(cara.proxyTrips.isEmpty());
    ASSERT_EQ(cara.serverTrips.size(), 1);
    EXPECT_GE(cara.serverTrips[0], 250u);
}

TEST_F(RoomLinkTest, CipherSocketIntroducesItselfThenAcknowledgesFramesItCarries)
{
    RecordingRoomOwner& cara = enterUser(kCara);
    cara.link.startTCP();
    ASSERT_TRUE(runUntil([&] { return server->hasCipherLink(kTestRoom, kCara); }));
    // The first message: the plain ping naming room, user and session text.
    const auto first = server->trafficOf(Channel::Cipher, true, OP_PING);
    ASSERT_EQ(first.size(), 1);
    ObjMsg ping(reinterpret_cast<const uint8_t*>(first[0].bytes.constData()), int32_t(first[0].bytes.size()));
    uint64_t room = 0, user = 0;
    ping.readU64(room);
    ping.readU64(user);
    EXPECT_EQ(room, kTestRoom);
    EXPECT_EQ(user, kCara);
    EXPECT_EQ(ping.readString(), fakeRoomSessionText(kTestRoom, kCara));
    EXPECT_EQ(cara.link.tcpCipherSocket()->keyCount(), 1);

    // Frames on the cipher socket are acknowledged (the server reads the acknowledgement with the key),
    // and the acknowledgement is out before the owner sees the frame: it arrives while the owner waits.
    bool ackedFirst = false;
    cara.onMessage = [&](ObjMsg* msg) {
        if (msg->opcode() == OP_STREAM_FRAME && server->frameAcks().isEmpty())
            ackedFirst = runUntil([&] { return server->frameAcks().size() == 1; });
    };
    server->sendTo(kTestRoom, kCara, frameMsg(OP_STREAM_FRAME, kDev, 3), Channel::Cipher);
    ASSERT_TRUE(runUntil([&] { return cara.count(OP_STREAM_FRAME) == 1; }));
    cara.onMessage = nullptr;
    EXPECT_TRUE(ackedFirst);
    ASSERT_EQ(server->frameAcks().size(), 1);
    EXPECT_EQ(server->frameAcks()[0].sender, kDev);
    EXPECT_EQ(server->frameAcks()[0].streamId, 3);
    // The same frame on TLS is not; a versioned frame on the cipher socket is, with its own values.
    server->sendTo(kTestRoom, kCara, frameMsg(OP_STREAM_FRAME, kDev, 4), Channel::Tls);
    server->sendTo(kTestRoom, kCara, frameMsg(OP_VIDEO_STREAM, 2077, 9), Channel::Cipher);
    ASSERT_TRUE(runUntil([&] { return server->frameAcks().size() == 2 && cara.count(OP_VIDEO_STREAM) == 1; }));
    EXPECT_EQ(server->frameAcks()[1].sender, 2077u);
    EXPECT_EQ(server->frameAcks()[1].streamId, 9);
    ASSERT_TRUE(runUntil([&] { return cara.count(OP_STREAM_FRAME) == 2; }));
    EXPECT_EQ(server->frameAcks().size(), 2);
    // The engine gets the frames from their first field.
    ObjMsg frame(reinterpret_cast<const uint8_t*>(cara.last(OP_VIDEO_STREAM).constData()),
        int32_t(cara.last(OP_VIDEO_STREAM).size()));
    uint8_t version = 0;
    frame.readU8(version);
    EXPECT_EQ(version, 2);

    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(fakeRoomSessionText(kTestRoom, kCara))) << qPrintable(line);
}

TEST_F(RoomLinkTest, ACipherSocketThatIsNotAnEnteredClientIsClosed)
{
    RecordingRoomOwner& cara = connectUser(kCara);
    // Connected but not entered: the proxy does not know the client.
    cara.link.startTCP();
    ASSERT_TRUE(runUntil([&] { return cara.link.tcpCipherSocket() == nullptr; }));
    EXPECT_TRUE(log.contains(QStringLiteral("Lost TCP Cipher Connection")));
    EXPECT_FALSE(server->hasCipherLink(kTestRoom, kCara));
}

TEST_F(RoomLinkTest, VideoFramesGoToTheOthersOnTheirCipherSocket)
{
    RecordingRoomOwner& cara = enterUser(kCara);
    RecordingRoomOwner& dev = enterUser(kDev);
    dev.link.startTCP();
    ASSERT_TRUE(runUntil([&] { return server->hasCipherLink(kTestRoom, kDev); }));
    cara.link.sendToRoom(frameMsg(OP_STREAM_FRAME, kCara, 1));
    cara.link.fireStreamTimerForTest();
    ASSERT_TRUE(runUntil([&] { return dev.count(OP_STREAM_FRAME) == 1 && server->frameAcks().size() == 1; }));
    EXPECT_EQ(server->frameAcks()[0].from, kDev);
    EXPECT_EQ(server->frameAcks()[0].sender, kCara);
    EXPECT_EQ(server->trafficOf(Channel::Cipher, false, OP_STREAM_FRAME).size(), 1);
}

TEST_F(RoomLinkTest, AnalyticsDataGoesOnToTheRoomAndTheLostLinkStaysClosed)
{
    const QHostAddress analyticsAddress = processLoopbackAddress(2);
    ASSERT_TRUE(server->startAnalytics(analyticsAddress, 5231));
    const QString savedServer = gVideoAnalyticsServer;
    const uint16_t savedPort = gVideoAnalyticsServerPort;
    gVideoAnalyticsServer = analyticsAddress.toString();
    gVideoAnalyticsServerPort = 5231;

    RecordingRoomOwner& cara = enterUser(kCara);
    cara.link.startVideoAnalytics();
    ASSERT_TRUE(
        runUntil([&] { return cara.link.videoAnalyticsSocket() && cara.link.videoAnalyticsSocket()->validated(); }));
    EXPECT_TRUE(log.contains(QStringLiteral("VAS socket ready")));
    // What the room's tiles send reaches the analytics server.
    auto* image = new ObjMsg(OP_VIDEO_ANALYSIS_IMAGE);
    image->writeString(QStringLiteral("png"));
    cara.link.videoAnalyticsSocket()->sendMsg(image);
    ASSERT_TRUE(runUntil([&] { return server->analytics()->countReceived(OP_VIDEO_ANALYSIS_IMAGE) == 1; }));

    server->analyticsSend(OP_VIDEO_ANALYSIS_IMAGE, QByteArray("other"));
    server->analyticsSend(OP_VIDEO_ANALYSIS_DATA, QByteArray("result"));
    ASSERT_TRUE(runUntil([&] { return tlsIncoming(OP_VIDEO_ANALYSIS_DATA) == 1; }));
    EXPECT_EQ(tlsIncoming(OP_VIDEO_ANALYSIS_IMAGE), 0);
    EXPECT_EQ(server->trafficOf(Channel::Tls, true, OP_VIDEO_ANALYSIS_DATA)[0].bytes,
        wireBytes(OP_VIDEO_ANALYSIS_DATA, "result"));
    EXPECT_EQ(cara.count(OP_VIDEO_ANALYSIS_DATA) + cara.count(OP_VIDEO_ANALYSIS_IMAGE), 0);

    server->analytics()->dropAll();
    ASSERT_TRUE(runUntil([&] { return cara.link.videoAnalyticsSocket() == nullptr; }));
    EXPECT_EQ(log.count(QStringLiteral("Lost Room VAS Connection")), 1);
    // Nothing reopens it: after a round trip to the room the analytics server has seen one link in all.
    ASSERT_TRUE(cara.link.firePingTimerForTest());
    ASSERT_TRUE(runUntil([&] { return !cara.serverTrips.isEmpty(); }));
    EXPECT_EQ(server->analytics()->linkCount(), 1);
    EXPECT_EQ(cara.link.videoAnalyticsSocket(), nullptr);

    gVideoAnalyticsServer = savedServer;
    gVideoAnalyticsServerPort = savedPort;
}

TEST_F(RoomLinkTest, RelaysReachTheRightParticipants)
{
    RecordingRoomOwner& cara = enterUser(kCara);
    RecordingRoomOwner& dev = enterUser(kDev);
    // Cara entered first and presents: Dev's keyboard input goes to her, hers to nobody.
    auto* keys = new ObjMsg(OP_KEYBD_INPUT);
    keys->writeU32(65);
    dev.link.sendToRoom(keys);
    auto* ownKeys = new ObjMsg(OP_KEYBD_INPUT);
    ownKeys->writeU32(66);
    cara.link.sendToRoom(ownKeys);
    // A peer-link offer goes to its addressee.
    auto* invite = new ObjMsg(OP_P2P_INVITE_V2);
    invite->writeU64(kDev);
    invite->writeU64(kCara);
    dev.link.sendToRoom(invite);
    // Codec lists: everyone's, to everyone.
    for (RecordingRoomOwner* o : { &cara, &dev }) {
        auto* codecs = new ObjMsg(OP_CODEC_INFO);
        codecs->writeU64(o->link.userId());
        for (uint16_t v : { 1, 1, 3, 1, 2, 5 })
            codecs->writeU16(v);
        o->link.sendToRoom(codecs);
    }
    cara.link.fireStreamTimerForTest();
    dev.link.fireStreamTimerForTest();
    ASSERT_TRUE(runUntil([&] {
        return cara.count(OP_KEYBD_INPUT) == 1 && cara.count(OP_P2P_INVITE_V2) == 1
            && dev.count(OP_CODEC_INFO_LIST) >= 2;
    }));
    EXPECT_EQ(cara.last(OP_KEYBD_INPUT), wireBytes(OP_KEYBD_INPUT, QByteArray::fromHex("00000041")));
    EXPECT_EQ(dev.count(OP_KEYBD_INPUT) + dev.count(OP_P2P_INVITE_V2), 0);
    ObjMsg lists(reinterpret_cast<const uint8_t*>(dev.last(OP_CODEC_INFO_LIST).constData()),
        int32_t(dev.last(OP_CODEC_INFO_LIST).size()));
    uint32_t n = 0;
    lists.readU32(n);
    EXPECT_EQ(n, 2u);

    // Health reports are answered with version 1 and their start time.
    auto* health = new ObjMsg(OP_ROOM_USER_HEALTH);
    health->writeU8(1);
    health->writeU8(5);
    health->writeU64(123456789);
    health->writeU16(0);
    cara.link.sendToRoom(health);
    cara.link.fireStreamTimerForTest();
    ASSERT_TRUE(runUntil([&] { return cara.count(191) == 1; }));
    EXPECT_EQ(cara.last(191), wireBytes(191, QByteArray::fromHex("01") + QByteArray::fromHex("00000000075bcd15")));
}

TEST_F(RoomLinkTest, TheTreeRequestGetsAnEmptyTreeAndAnAddedItemReachesTheOthersAsAResult)
{
    RecordingRoomOwner& cara = enterUser(kCara);
    RecordingRoomOwner& dev = enterUser(kDev);
    auto* tree = new ObjMsg(OP_CONTENT);
    tree->writeU16(81);
    cara.link.sendToRoom(tree);
    // An added item with its data: the others get the item as content result 104.
    const DBItem item(Guid::generate(), kTestRoom, Guid(), Guid::generate(), 1, QStringLiteral("Notes"), 9, 13, 0);
    auto* add = new ObjMsg(OP_CONTENT);
    add->writeU16(95);
    item.write(*add);
    add->writeBytes("item-and-data", 13);
    cara.link.sendToRoom(add);
    ObjMsg result(OP_CONTENT);
    result.writeU16(104);
    item.write(result);
    result.finalize();
    const QByteArray itemResult(reinterpret_cast<const char*>(result.buffer()), result.end());
    cara.link.fireStreamTimerForTest();
    ASSERT_TRUE(runUntil([&] { return cara.count(OP_CONTENT) == 1 && dev.count(OP_CONTENT) == 1; }));
    EXPECT_EQ(cara.last(OP_CONTENT),
        wireBytes(OP_CONTENT,
            QByteArray::fromHex("0083"
                                "00000000")));
    EXPECT_EQ(dev.last(OP_CONTENT), itemResult);
}
