// The room's UDP link: started after entry, proved by pings, given up on silence, closed by a new key,
// and the runner that carries it in a thread of its own.
#include "roomLinkFixture.h"

#include "base/vutil.h"
#include "engine/mediaSockets.h"
#include "engine/udpSocketRunner.h"
#include "support/testReceiver.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>

namespace {

using Channel = FakeRoomServer::Channel;

ObjMsg* mouseInput(uint32_t x)
{
    auto* msg = new ObjMsg(OP_MOUSE_INPUT);
    msg->writeU32(x);
    return msg;
}

bool threadGone(const RoomClient& link)
{
    return link.udpThread() == nullptr;
}

} // namespace

class RoomLinkUdpTest : public RoomLinkFixture {
protected:
    // UDP started and proved by the first ping answer.
    RecordingRoomOwner& enterWithUdp(uint64_t userId)
    {
        RecordingRoomOwner& owner = enterUser(userId);
        owner.link.startUDP();
        EXPECT_TRUE(owner.link.udpStarted());
        EXPECT_TRUE(runUntil([&] { return owner.link.udpValid(); }));
        return owner;
    }
    // Moves the driven clock on and runs the UDP watch once.
    void watchAfter(RoomClient& link, int64_t ms)
    {
        clock.advance(ms);
        link.fireUdpTimerForTest();
    }

    FakeTimerClock clock;
};

TEST_F(RoomLinkUdpTest, NoUdpPortMeansUdpIsNeverStarted)
{
    RecordingRoomOwner& cara = enterUser(kCara, kTestRoomWithoutUdp);
    EXPECT_EQ(cara.link.udpPort(), 0);
    cara.link.startUDP();
    EXPECT_TRUE(cara.link.udpTried());
    EXPECT_FALSE(cara.link.udpStarted());
    EXPECT_EQ(cara.link.udpThread(), nullptr);
    EXPECT_FALSE(cara.link.udpTimerActive());
    cara.link.sendDirect(mouseInput(1), false);
    ASSERT_TRUE(runUntil([&] { return tlsIncoming(OP_MOUSE_INPUT) == 1; }));
    EXPECT_EQ(tlsIncoming(OP_CANT_HEAR_UDP), 0);
    EXPECT_TRUE(cara.udpReports.isEmpty());
}

TEST_F(RoomLinkUdpTest, UdpSwitchedOffIsNotTried)
{
    gAllowUDP = false;
    RecordingRoomOwner& cara = enterUser(kCara);
    cara.link.startUDP();
    EXPECT_FALSE(cara.link.udpTried());
    EXPECT_FALSE(cara.link.udpStarted());
}

TEST_F(RoomLinkUdpTest, TheFirstAnswerIsLoggedOnceAndLaterAnswersRepeatTheReport)
{
    RecordingRoomOwner& cara = enterWithUdp(kCara);
    const QString success
        = QStringLiteral("Room UDP Success - roomId [%1] UDP Port [%2]").arg(kTestRoom).arg(server->udpPort(kTestRoom));
    EXPECT_TRUE(runUntil([&] { return cara.udpReports == QList<bool>({ true }); }));
    EXPECT_EQ(log.count(success), 1);
    EXPECT_TRUE(cara.link.udpTimerActive());
    EXPECT_TRUE(server->hasUdp(kTestRoom, kCara));
    // The first ping has no time; a quiet link pings with one and the answer repeats the report.
    const auto firstPing = server->trafficOf(Channel::Udp, true, OP_PING);
    ASSERT_EQ(firstPing.size(), 1);
    EXPECT_EQ(firstPing[0].bytes, wireBytes(OP_PING));
    watchAfter(cara.link, 3000);
    ASSERT_TRUE(runUntil([&] { return cara.udpReports.size() == 2; }));
    EXPECT_EQ(cara.udpReports, QList<bool>({ true, true }));
    EXPECT_EQ(log.count(success), 1);
    EXPECT_EQ(server->trafficOf(Channel::Udp, true, OP_PING).size(), 2);
    EXPECT_GT(cara.stats.counters[LinkTrafficStats::kUdpBytesSent], 0u);
    EXPECT_GT(cara.stats.counters[LinkTrafficStats::kUdpBytesReceived], 0u);
}

TEST_F(RoomLinkUdpTest, MouseInputTakesUdpWhenValidAndTlsPastTheStreamerOtherwise)
{
    RecordingRoomOwner& cara = enterWithUdp(kCara);
    RecordingRoomOwner& dev = enterUser(kDev);
    server->clearTraffic();
    cara.link.sendToRoom(mouseInput(7));
    ASSERT_TRUE(runUntil([&] { return server->trafficOf(Channel::Udp, true, OP_MOUSE_INPUT).size() == 1; }));
    // The server took it as a prefixed datagram of Cara's under the room key.
    const auto onUdp = server->trafficOf(Channel::Udp, true, OP_MOUSE_INPUT);
    EXPECT_EQ(onUdp[0].userId, kCara);
    EXPECT_EQ(onUdp[0].bytes, wireBytes(OP_MOUSE_INPUT, QByteArray::fromHex("00000007")));
    EXPECT_EQ(tlsIncoming(OP_MOUSE_INPUT), 0);

    dev.link.sendToRoom(mouseInput(8));
    EXPECT_EQ(dev.link.streamer().queuedCount(StreamVolatile), 0);
    ASSERT_TRUE(runUntil([&] { return tlsIncoming(OP_MOUSE_INPUT) == 1; }));
    // Its own frame on the link, not a fragment or bulk entry.
    EXPECT_EQ(server->tlsFrames().count(OP_MOUSE_INPUT), 1);
}

TEST_F(RoomLinkUdpTest, SilenceGivesUdpUpOnceAndForGood)
{
    RecordingRoomOwner& cara = enterWithUdp(kCara);
    QPointer<QThread> runnerThread = cara.link.udpThread();
    ASSERT_TRUE(runnerThread);
    server->setUdpSilent(true);
    watchAfter(cara.link, 3000);
    watchAfter(cara.link, 3000);
    watchAfter(cara.link, 3000);
    EXPECT_TRUE(cara.link.udpStarted());
    EXPECT_EQ(tlsIncoming(OP_CANT_HEAR_UDP), 0);
    watchAfter(cara.link, 600); // 9600 ms without a datagram
    EXPECT_FALSE(cara.link.udpStarted());
    EXPECT_FALSE(cara.link.udpValid());
    EXPECT_FALSE(cara.link.udpTimerActive());
    EXPECT_EQ(cara.udpReports.last(), false);
    EXPECT_TRUE(log.contains(QStringLiteral("giving up on UDP.  Not getting any ping response. Elapsed=9600")));
    ASSERT_TRUE(runUntil([&] { return tlsIncoming(OP_CANT_HEAR_UDP) == 1; }));
    EXPECT_TRUE(runUntil([&] { return runnerThread.isNull(); }));
    cara.link.startUDP();
    EXPECT_FALSE(cara.link.udpStarted());
    EXPECT_EQ(cara.link.udpThread(), nullptr);
    // Everything goes on TLS now; no second report of the loss.
    cara.link.sendDirect(mouseInput(3), false);
    ASSERT_TRUE(runUntil([&] { return tlsIncoming(OP_MOUSE_INPUT) == 1; }));
    EXPECT_EQ(tlsIncoming(OP_CANT_HEAR_UDP), 1);
}

TEST_F(RoomLinkUdpTest, ABehindWatchIsLogged)
{
    RecordingRoomOwner& cara = enterWithUdp(kCara);
    watchAfter(cara.link, 3500);
    EXPECT_TRUE(
        log.contains(QStringLiteral("The Roomclient for Room(id=%1) is running behind by 500 ms").arg(kTestRoom)));
}

TEST_F(RoomLinkUdpTest, ASocketThatCannotBindNeverReportsReady)
{
    RecordingRoomOwner& cara = enterUser(kCara);
    // An address of no interface here: the bind fails.
    cara.link.setLocalAddresses(QHostAddress(QStringLiteral("192.0.2.77")).toIPv4Address(), 0, QString(), QString());
    cara.link.startUDP();
    EXPECT_TRUE(cara.link.udpStarted());
    ASSERT_TRUE(runUntil([&] { return log.contains(QStringLiteral("UDP Can't bind to Port 0")); }));
    // A round trip on TLS proves the runner had its chance.
    cara.link.firePingTimerForTest();
    ASSERT_TRUE(runUntil([&] { return !cara.serverTrips.isEmpty(); }));
    EXPECT_FALSE(cara.link.udpTimerActive());
    EXPECT_FALSE(cara.link.udpValid());
    cara.link.sendDirect(mouseInput(4), false);
    ASSERT_TRUE(runUntil([&] { return tlsIncoming(OP_MOUSE_INPUT) == 1; }));
    EXPECT_EQ(tlsIncoming(OP_CANT_HEAR_UDP), 0);
    EXPECT_TRUE(cara.udpReports.isEmpty());
}

TEST_F(RoomLinkUdpTest, ANewRoomKeyClosesUdpForTheRestOfTheLink)
{
    RecordingRoomOwner& cara = enterWithUdp(kCara);
    QPointer<QThread> runnerThread = cara.link.udpThread();
    cara.link.setRoomKey(fakeRoomKey(kTestRoom));
    EXPECT_FALSE(cara.link.udpStarted());
    EXPECT_FALSE(cara.link.haveUdp());
    EXPECT_EQ(cara.udpReports.last(), false);
    EXPECT_TRUE(runUntil([&] { return runnerThread.isNull(); }));
    cara.link.startUDP();
    EXPECT_FALSE(cara.link.udpStarted());
    EXPECT_EQ(tlsIncoming(OP_CANT_HEAR_UDP), 0);
}

TEST_F(RoomLinkUdpTest, AfterTheRunnersLossAudioGoesOnTlsAtOnce)
{
    RecordingRoomOwner& cara = enterWithUdp(kCara);
    auto* before = new ObjMsg(OP_AUDIO);
    before->writeU32(1);
    cara.link.sendDirect(before, false);
    ASSERT_TRUE(runUntil([&] { return server->trafficOf(Channel::Udp, true, OP_AUDIO).size() == 1; }));
    // What the runner reports when its socket goes away.
    cara.link.onUdpLost();
    EXPECT_FALSE(cara.link.udpStarted());
    EXPECT_FALSE(cara.link.udpValid());
    EXPECT_EQ(cara.udpReports.last(), false);
    auto* after = new ObjMsg(OP_AUDIO);
    after->writeU32(2);
    cara.link.sendDirect(after, false);
    ASSERT_TRUE(runUntil([&] { return tlsIncoming(OP_AUDIO) == 1 && tlsIncoming(OP_CANT_HEAR_UDP) == 1; }));
    EXPECT_EQ(server->trafficOf(Channel::Udp, true, OP_AUDIO).size(), 1);
    EXPECT_TRUE(runUntil([&] { return threadGone(cara.link); }));
}

TEST_F(RoomLinkUdpTest, UdpAudioIsRelayedOverUdpToThoseWhoseUdpAnswered)
{
    RecordingRoomOwner& cara = enterWithUdp(kCara);
    RecordingRoomOwner& dev = enterWithUdp(kDev);
    auto* audio = new ObjMsg(OP_AUDIO);
    audio->writeU32(0xabcd);
    cara.link.sendDirect(audio, false);
    ASSERT_TRUE(runUntil([&] { return dev.count(OP_AUDIO) == 1; }));
    EXPECT_EQ(server->trafficOf(Channel::Udp, false, OP_AUDIO).size(), 1);
    EXPECT_EQ(dev.last(OP_AUDIO), wireBytes(OP_AUDIO, QByteArray::fromHex("0000abcd")));
}

// ---------------------------------------------------------------- the runner on its own

class RoomLinkRunnerTest : public ::testing::Test {
protected:
    QByteArray key = fakeRoomKey(kTestRoom);
    QHostAddress loopback = QHostAddress(QHostAddress::LocalHost);
    LogCapture log;
};

TEST_F(RoomLinkRunnerTest, ADatagramCarriesThePrefixAndOneEncipheredMessage)
{
    QUdpSocket proxy;
    ASSERT_TRUE(proxy.bind(loopback, 0));
    UdpSocketRunner runner(kTestRoom, kCara, loopback, proxy.localPort(), loopback, 0, key);
    QSignalSpy ready(&runner, &UdpSocketRunner::ready);
    runner.makeConnection();
    ASSERT_EQ(ready.count(), 1);
    runner.setIsUdpLinkValid(true);
    runner.sendUDPmessage(QueuedMsg(mouseInput(9)));
    ASSERT_TRUE(runUntil([&] { return proxy.hasPendingDatagrams(); }));
    const QByteArray datagram = proxy.receiveDatagram().data();
    ASSERT_GT(datagram.size(), kUdpPrefixBytes);
    EXPECT_EQ(datagram.left(16),
        QByteArray::fromHex("0000000000001771"
                            "00000000000007d1"));
    LinkKeys keys;
    ASSERT_TRUE(keys.addKey(key));
    ObjMsg* msg = keys.open(reinterpret_cast<const uint8_t*>(datagram.constData()) + 16, datagram.size() - 16);
    ASSERT_TRUE(msg->isValid() && !msg->decryptFailed());
    EXPECT_EQ(msg->opcode(), OP_MOUSE_INPUT);
    uint32_t x = 0;
    msg->rewindPayload();
    msg->readU32(x);
    EXPECT_EQ(x, 9u);
    msg->release();
    EXPECT_GE(runner.sendBufferSize(), datagram.size() + kUdpSendBufferSlack);
}

TEST_F(RoomLinkRunnerTest, OnlyPingsLeaveBeforeTheLinkIsValid)
{
    QUdpSocket proxy;
    ASSERT_TRUE(proxy.bind(loopback, 0));
    UdpSocketRunner runner(kTestRoom, kCara, loopback, proxy.localPort(), loopback, 0, key);
    runner.makeConnection();
    runner.sendUDPmessage(QueuedMsg(mouseInput(1)));
    EXPECT_TRUE(log.contains(QStringLiteral("Room(id=6001) Failed to send UDP message(OP_MOUSE_INPUT)")));
    runner.sendUDPmessage(QueuedMsg(new ObjMsg(OP_PING)));
    ASSERT_TRUE(runUntil([&] { return proxy.hasPendingDatagrams(); }));
    const QByteArray datagram = proxy.receiveDatagram().data();
    EXPECT_EQ(datagram.mid(16), wireBytes(OP_PING));
    EXPECT_FALSE(proxy.hasPendingDatagrams());
}

TEST_F(RoomLinkRunnerTest, ALostSocketEndsTheRunnerAndWhatComesLaterIsReleased)
{
    QUdpSocket proxy;
    ASSERT_TRUE(proxy.bind(loopback, 0));
    UdpSocketRunner runner(kTestRoom, kCara, loopback, proxy.localPort(), loopback, 0, key);
    QSignalSpy lost(&runner, &UdpSocketRunner::lost);
    QSignalSpy finished(&runner, &UdpSocketRunner::finished);
    runner.makeConnection();
    ASSERT_NE(runner.socket(), nullptr);
    runner.socket()->close();
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(runner.socket(), nullptr);
    auto* msg = new ObjMsg(OP_PING);
    msg->addRef();
    runner.sendUDPmessage(QueuedMsg(msg));
    EXPECT_EQ(msg->refCount(), 1);
    msg->release();
    // A close asked for once more does nothing.
    runner.close();
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(RoomLinkRunnerTest, ARunnerWithoutASocketReleasesWhatItIsGiven)
{
    UdpSocketRunner runner(kTestRoom, kCara, loopback, 9, loopback, 0, key);
    auto* msg = new ObjMsg(OP_AUDIO);
    msg->addRef();
    runner.sendUDPmessage(QueuedMsg(msg));
    EXPECT_EQ(msg->refCount(), 1);
    msg->release();
}

TEST_F(RoomLinkUdpTest, TheRoomServerTakesDatagramsOnlyFromEnteredClientsAtTheirAddress)
{
    RecordingRoomOwner& cara = enterWithUdp(kCara);
    // Cara's prefix and the room key, but from another address, and a prefix nobody entered with.
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(processLoopbackAddress(2), 0));
    LinkKeys keys;
    ASSERT_TRUE(keys.addKey(fakeRoomKey(kTestRoom)));
    for (uint64_t user : { kCara, kDev }) {
        ObjMsg* ping = new ObjMsg(OP_PING);
        keys.seal(ping);
        QByteArray datagram(16, '\0');
        for (int i = 0; i < 8; ++i) {
            datagram[7 - i] = char(kTestRoom >> (8 * i));
            datagram[15 - i] = char(user >> (8 * i));
        }
        datagram.append(reinterpret_cast<const char*>(ping->buffer()), ping->end());
        ping->release();
        stranger.writeDatagram(datagram, address, server->udpPort(kTestRoom));
    }
    ASSERT_TRUE(runUntil([&] { return server->droppedDatagrams() == 2; }));
    EXPECT_EQ(server->trafficOf(Channel::Udp, true, OP_PING).size(), 1);
    // Cara's own datagrams still count.
    cara.link.sendToRoom(mouseInput(5));
    ASSERT_TRUE(runUntil([&] { return server->trafficOf(Channel::Udp, true, OP_MOUSE_INPUT).size() == 1; }));
}
