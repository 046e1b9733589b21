// The peer link between two clients on loopback: discovery against a probe answerer on port 5228,
// publication, pings, TCP both ways, carrying, loss and failure. Timers are driven: the slots are called
// directly under a fake clock, never slept through.
#include "base/objMsg.h"
#include "engine/mediaSockets.h"
#include "engine/vP2P.h"
#include "protocol/opcodes.h"
#include "support/logCapture.h"
#include "support/runUntil.h"
#include "support/testReceiver.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using testsupport::runUntil;

namespace {

using testsupport::LogCapture;

const quint32 kLo = QHostAddress(QStringLiteral("127.0.0.1")).toIPv4Address();
const quint32 kLo2 = QHostAddress(QStringLiteral("127.0.0.2")).toIPv4Address();
const quint32 kLo3 = QHostAddress(QStringLiteral("127.0.0.3")).toIPv4Address();
constexpr quint64 kRoom = 4242;
constexpr quint64 kUserA = 11;
constexpr quint64 kUserB = 22;

QByteArray roomKey()
{
    QByteArray key(32, '\0');
    for (int i = 0; i < key.size(); ++i)
        key[i] = char(i * 7 + 3);
    return key;
}

// The room proxy's probe answerer: reads OP_P2P_STUN on 127.0.0.1:5228 and answers the link the probe
// names, as the room session would hand the answer over.
class StunDouble {
public:
    enum Mode { AnswerAll, AnswerNone, AnswerFirstSocket };

    StunDouble()
    {
        EXPECT_TRUE(
            m_socket.bind(QHostAddress(kLo), kStunPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] { read(); });
    }

    void add(quint64 user, VP2P* link) { m_links[user] = link; }
    Mode mode = AnswerAll;
    quint32 mappedAddress = 0; // 0: the source seen
    int probes = 0;
    QList<quint32> probeAddresses;

private:
    void read()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = m_socket.receiveDatagram();
            auto* msg = new QObjMsg(d.data());
            msg->rewindPayload();
            uint64_t user = 0, room = 0;
            Guid guid;
            quint16 port = 0;
            msg->readU64(user);
            msg->readU64(room);
            msg->readGuid(guid);
            const quint32 address = msg->readIPv4();
            msg->readU16(port);
            const bool stun = msg->opcode() == OP_P2P_STUN && room == kRoom;
            msg->release();
            if (!stun)
                continue;
            ++probes;
            probeAddresses.append(address);
            VP2P* link = m_links.count(user) ? m_links[user] : nullptr;
            if (!link || mode == AnswerNone)
                continue;
            if (mode == AnswerFirstSocket && (!link->udpOne() || link->udpOne()->boundPort() != port))
                continue;
            link->onStunResponse(address, port, mappedAddress ? mappedAddress : d.senderAddress().toIPv4Address(),
                quint16(d.senderPort()));
        }
    }

    QUdpSocket m_socket;
    std::map<quint64, VP2P*> m_links;
};

struct Signals {
    int success = 0, failed = 0, lost = 0, ports = 0, udpOn = 0, udpOff = 0;
    QList<uint16_t> received;
    void watch(VP2P& link)
    {
        QObject::connect(&link, &VP2P::connectionSuccess, [this] { ++success; });
        QObject::connect(&link, &VP2P::connectionFailed, [this] { ++failed; });
        QObject::connect(&link, &VP2P::connectionLost, [this] { ++lost; });
        QObject::connect(&link, &VP2P::havePorts, [this] { ++ports; });
        QObject::connect(&link, &VP2P::haveUDP, [this](bool on) { ++(on ? udpOn : udpOff); });
        QObject::connect(&link, &VP2P::netmsg, [this](ObjMsg* m) {
            received.append(m->opcode());
            m->release();
        });
    }
};

PeerLinkBuddy buddyOf(quint64 user, const VP2P& link, quint32 local)
{
    PeerLinkBuddy b;
    b.userId = user;
    b.localIPv4 = local;
    b.localPort1 = link.ports().localPort1;
    b.localPort2 = link.ports().localPort2;
    b.mappedIPv4 = link.ports().mappedIPv4;
    b.mappedPort1 = link.ports().mappedPort1;
    b.mappedPort2 = link.ports().mappedPort2;
    b.tcpPort = link.ports().tcpPort;
    return b;
}

// User B on 127.0.0.1, its mapped ports its local ones.
PeerLinkBuddy loopbackBuddy(quint16 portOne, quint16 portTwo)
{
    PeerLinkBuddy b;
    b.userId = kUserB;
    b.localIPv4 = b.mappedIPv4 = kLo;
    b.localPort1 = b.mappedPort1 = portOne;
    b.localPort2 = b.mappedPort2 = portTwo;
    return b;
}

class PeerLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (VP2P* link : { &a, &b }) {
            link->setStunHost(QStringLiteral("127.0.0.1"), kRoom);
            link->setRoomKey(roomKey());
            link->start();
        }
        sa.watch(a);
        sb.watch(b);
        stun.add(kUserA, &a);
        stun.add(kUserB, &b);
    }

    // Both links discover and publish (both probes answered).
    void publishBoth()
    {
        a.startServer(kUserA, Guid(), kLo, 0, false, 0);
        b.startServer(kUserB, Guid(), kLo, 0, false, 0);
        ASSERT_TRUE(runUntil([&] { return sa.ports == 1 && sb.ports == 1; }));
    }

    void connectBoth()
    {
        a.acceptInvite(kUserA, buddyOf(kUserB, b, kLo));
        b.acceptInvite(kUserB, buddyOf(kUserA, a, kLo));
        a.startClientSocket2();
        b.startClientSocket2();
        a.onUDPoneTimer();
        b.onUDPoneTimer();
        ASSERT_TRUE(runUntil([&] {
            return a.udpOne()->linkValid() && b.udpOne()->linkValid() && a.tcpClient() && b.tcpClient()
                && a.tcpServerLink() && b.tcpServerLink() && a.tcpClient()->validated() && b.tcpClient()->validated();
        }));
    }

    // A takes the buddy and sends one ping from each socket; the ping timers are stopped, driven by the test.
    void pingOnceBothWays(const PeerLinkBuddy& buddy)
    {
        a.acceptInvite(kUserA, buddy);
        a.startClientSocket2();
        a.pingOneTimer()->stop();
        a.pingTwoTimer()->stop();
        a.onUDPoneTimer();
        a.onUDPtwoTimer();
    }

    FakeTimerClock clock;
    LogCapture log;
    StunDouble stun;
    VP2P a { nullptr };
    VP2P b { nullptr };
    Signals sa, sb;
};

TEST_F(PeerLinkTest, BothProbesAnsweredPublishOnceAndLateAnswerEmitsNothing)
{
    publishBoth();
    EXPECT_EQ(log.count(QStringLiteral("P2P haveStunPorts")), 2);
    for (VP2P* link : { &a, &b }) {
        const PeerLinkPorts& p = link->ports();
        EXPECT_EQ(p.mappedIPv4, kLo);
        EXPECT_NE(p.localPort1, 0);
        EXPECT_NE(p.localPort2, 0);
        EXPECT_EQ(p.mappedPort1, p.localPort1);
        EXPECT_EQ(p.mappedPort2, p.localPort2);
        EXPECT_NE(p.tcpPort, 0);
        EXPECT_GT(link->udpOne()->keyCount(), 0);
        EXPECT_GT(link->udpTwo()->keyCount(), 0);
        EXPECT_FALSE(link->stunTimer()->isActive());
    }
    EXPECT_TRUE(log.text().contains(QStringLiteral("TCP server Listening On: 127.0.0.1:")));
    // A late third answer changes the values and emits nothing.
    a.onStunResponse(kLo, a.ports().localPort1, kLo3, 4444);
    EXPECT_EQ(a.ports().mappedPort1, 4444);
    EXPECT_EQ(a.addressInUse(), kLo3);
    EXPECT_EQ(sa.ports, 1);
    EXPECT_EQ(log.count(QStringLiteral("P2P haveStunPorts")), 2);
}

TEST_F(PeerLinkTest, PingsAndTcpConnectBothWaysAndCarry)
{
    publishBoth();
    connectBoth();
    EXPECT_TRUE(log.text().contains(QStringLiteral("round trip complete. Connected 127.0.0.1:")));
    EXPECT_EQ(sa.success, 1);
    EXPECT_EQ(sb.success, 1);
    EXPECT_GE(sa.udpOn, 1);
    EXPECT_TRUE(a.carriesAudio());
    EXPECT_TRUE(a.carriesVideo());
    EXPECT_FALSE(a.pingOneTimer()->isActive());

    // Audio directly on UDP, video through the streamer on the TCP client link.
    auto* audio = new ObjMsg(OP_AUDIO);
    audio->writeU64(kUserA);
    a.sendDirect(audio, false);
    auto* frame = new ObjMsg(OP_STREAM_FRAME);
    frame->writeU64(kUserA);
    frame->writeBytes(QByteArray(60000, 'v').constData(), 60000);
    a.sendToPeer(frame);
    ASSERT_TRUE(runUntil([&] {
        a.onStreamTimer();
        b.onStreamTimer();
        return sb.received.contains(OP_AUDIO) && sb.received.contains(OP_STREAM_FRAME);
    }));

    // A second outgoing success is closed; the client link stays.
    VTcpSocket* client = a.tcpClient();
    auto* extra = new VTcpSocket(static_cast<QObject*>(nullptr));
    a.onTcpConnected(extra);
    EXPECT_EQ(a.tcpClient(), client);
    EXPECT_EQ(sa.success, 1);

    // A connection from another loopback address is refused; the server link stays.
    VTcpSocket* server = a.tcpServerLink();
    QTcpSocket intruder;
    ASSERT_TRUE(intruder.bind(QHostAddress(kLo2), 0));
    intruder.connectToHost(QHostAddress(kLo), a.ports().tcpPort);
    ASSERT_TRUE(runUntil([&] { return a.refusedConnections() == 1; }));
    EXPECT_EQ(a.tcpServerLink(), server);
    // And so is a second one from the buddy's own address while the server link is connected.
    QTcpSocket second;
    second.connectToHost(QHostAddress(kLo), a.ports().tcpPort);
    ASSERT_TRUE(runUntil([&] { return a.refusedConnections() == 2; }));
    EXPECT_EQ(a.tcpServerLink(), server);

    a.stop();
    EXPECT_FALSE(a.udpOne());
    EXPECT_FALSE(a.tcpClient());
    EXPECT_FALSE(a.listener());
    EXPECT_FALSE(a.isActive());
}

TEST_F(PeerLinkTest, NoAnswerViaProxySwitchesToLocalThenDefaults)
{
    stun.mode = StunDouble::AnswerNone;
    a.startServer(kUserA, Guid(), kLo, kLo2, true, 0);
    ASSERT_TRUE(runUntil([&] { return stun.probes == 2; })); // at 0 ms, both sockets
    EXPECT_EQ(stun.probeAddresses.value(0), kLo2);
    VUdpSocket* first = a.udpOne();
    clock.advance(800);
    a.onStunTimer();
    ASSERT_TRUE(runUntil([&] { return stun.probes == 4; }));
    clock.advance(800);
    a.onStunTimer(); // 1600 ms: past the 1000 ms window
    EXPECT_EQ(log.count(QStringLiteral("STUN failed while using private IP, switching to localIP")), 1);
    EXPECT_EQ(a.addressInUse(), kLo);
    EXPECT_NE(a.udpOne(), first);
    ASSERT_TRUE(runUntil([&] { return stun.probes == 6; }));
    EXPECT_EQ(stun.probeAddresses.last(), kLo);
    clock.advance(800);
    a.onStunTimer();
    ASSERT_TRUE(runUntil([&] { return stun.probes == 8; }));
    clock.advance(800);
    a.onStunTimer();
    EXPECT_EQ(log.count(QStringLiteral("UDP1 STUN FAILED defaulting to 127.0.0.1 : ")), 1);
    EXPECT_EQ(log.count(QStringLiteral("UDP2 STUN FAILED defaulting to 127.0.0.1 : ")), 1);
    EXPECT_EQ(a.ports().mappedPort1, a.ports().localPort1);
    EXPECT_EQ(a.ports().mappedPort2, a.ports().localPort2);
    EXPECT_EQ(sa.ports, 1);
    EXPECT_EQ(stun.probes, 8);
}

TEST_F(PeerLinkTest, OnlyFirstSocketAnsweredRoundsStopAtTheBound)
{
    stun.mode = StunDouble::AnswerFirstSocket;
    stun.mappedAddress = kLo3;
    a.startServer(kUserA, Guid(), kLo, 0, false, 0);
    for (int round = 1; round <= kMaxStunRounds; ++round) {
        ASSERT_TRUE(runUntil([&] { return a.ports().mappedPort1 != 0; })) << round;
        EXPECT_EQ(a.addressInUse(), kLo3);
        EXPECT_EQ(a.stunRound(), round);
        for (int t = 0; t < 3; ++t) {
            clock.advance(800);
            a.onStunTimer();
        }
    }
    EXPECT_EQ(
        log.count(QStringLiteral("STUN failed while using private IP, switching to localIP")), kMaxStunRounds - 1);
    EXPECT_EQ(a.stunRound(), kMaxStunRounds);
    EXPECT_EQ(sa.ports, 1);
    EXPECT_EQ(log.count(QStringLiteral("UDP2 STUN FAILED defaulting to ")), 1);
    EXPECT_EQ(log.count(QStringLiteral("UDP1 STUN FAILED defaulting to ")), 0);
    EXPECT_FALSE(a.stunTimer()->isActive());
}

// A buddy made of bare sockets: counts the pings that reach each address, or answers them.
TEST_F(PeerLinkTest, OnePingPerSocketWhenMappedEqualsLocalAndTwoOtherwise)
{
    publishBoth();
    QUdpSocket p1, p2, m1;
    for (QUdpSocket* s : { &p1, &p2, &m1 })
        ASSERT_TRUE(s->bind(QHostAddress(kLo), 0));
    const PeerLinkBuddy same = loopbackBuddy(p1.localPort(), p2.localPort());
    pingOnceBothWays(same);
    // The pings are written before the timers return; a marker written after them arrives after them.
    const QByteArray marker("marker");
    m1.writeDatagram(marker, QHostAddress(kLo), p1.localPort());
    m1.writeDatagram(marker, QHostAddress(kLo), p2.localPort());
    const auto pingsBeforeMarker = [&](QUdpSocket& socket) {
        for (int n = 0;; ++n) {
            if (!runUntil([&] { return socket.hasPendingDatagrams(); }))
                return -1;
            if (socket.receiveDatagram().data() == marker)
                return n;
        }
    };
    EXPECT_EQ(pingsBeforeMarker(p1), 1);
    EXPECT_EQ(pingsBeforeMarker(p2), 1);

    PeerLinkBuddy other = same;
    other.mappedPort1 = m1.localPort();
    a.acceptInvite(kUserA, other);
    a.pingOneTimer()->stop();
    a.onUDPoneTimer();
    // The mapped address first, then the local one.
    ASSERT_TRUE(runUntil([&] { return p1.hasPendingDatagrams() && m1.hasPendingDatagrams(); }));
}

TEST_F(PeerLinkTest, AnswerOnPortTwoAloneMakesSocketTwoThePath)
{
    publishBoth();
    VUdpSocket buddyTwo;
    buddyTwo.makeConnection(QHostAddress(kLo), 0, roomKey());
    QUdpSocket deadOne;
    ASSERT_TRUE(deadOne.bind(QHostAddress(kLo), 0));
    PeerLinkBuddy buddy;
    buddy.userId = kUserB;
    buddy.localIPv4 = buddy.mappedIPv4 = kLo;
    buddy.localPort1 = buddy.mappedPort1 = deadOne.localPort();
    buddy.localPort2 = buddy.mappedPort2 = buddyTwo.boundPort();
    a.acceptInvite(kUserA, buddy);
    a.startClientSocket2();
    a.onUDPoneTimer();
    a.onUDPtwoTimer();
    ASSERT_TRUE(runUntil([&] { return sa.success == 1; }));
    EXPECT_TRUE(a.udpTwo()->linkValid());
    EXPECT_FALSE(a.udpOne()->linkValid());
    EXPECT_EQ(sa.udpOn, 1);
    EXPECT_TRUE(a.pingOneTimer()->isActive());
    EXPECT_FALSE(a.pingTwoTimer()->isActive());
    EXPECT_TRUE(log.text().contains(QStringLiteral("UDP2 ")));
    // Another ping on the path: its answer comes back and is taken without a second success.
    int answers = 0;
    QObject answersWatch;
    QObject::connect(a.udpTwo(), &VUdpSocket::netmsg, &answersWatch, [&](ObjMsg*) { ++answers; });
    a.onUDPtwoTimer();
    ASSERT_TRUE(runUntil([&] { return answers == 1; }));
    EXPECT_EQ(sa.success, 1);
}

// A ping answer carries the address and port it was sent to, as its sender wrote them. The buddy here
// answers each socket naming another address (127.0.0.3) and socket one's port: the path comes up on
// the socket the answer reached, pointed at where the answer came from.
TEST_F(PeerLinkTest, APingAnswerPointsItsSocketAtItsSourceWhateverItNames)
{
    publishBoth();
    VUdpSocket buddyOne, buddyTwo;
    for (VUdpSocket* s : { &buddyOne, &buddyTwo }) {
        s->setAnswerPings(false); // the answers below are the only ones
        QObject::connect(s, &VUdpSocket::netmsg, [](ObjMsg* m) { m->release(); }); // A's pings, unanswered
        s->makeConnection(QHostAddress(kLo), 0, roomKey());
    }
    ASSERT_NE(buddyOne.boundPort(), 0);
    ASSERT_NE(buddyTwo.boundPort(), 0);
    const PeerLinkBuddy buddy = loopbackBuddy(buddyOne.boundPort(), buddyTwo.boundPort());
    pingOnceBothWays(buddy);
    const auto answer = [&](VUdpSocket& from, quint16 toPort) {
        from.setPeer(QHostAddress(kLo), toPort);
        auto* msg = new ObjMsg(OP_PING_RESPONSE);
        msg->writeIPv4(kLo3);
        msg->writeUShort(buddy.localPort1);
        from.sendMsg(msg);
    };

    answer(buddyTwo, a.ports().localPort2);
    ASSERT_TRUE(runUntil([&] { return sa.success == 1; }));
    EXPECT_TRUE(a.udpTwo()->linkValid());
    EXPECT_EQ(a.udpTwo()->destAddress(), QHostAddress(kLo));
    EXPECT_EQ(a.udpTwo()->destPort(), buddyTwo.boundPort());
    // Socket one is where its own ping left it.
    EXPECT_FALSE(a.udpOne()->linkValid());
    EXPECT_EQ(a.udpOne()->destAddress(), QHostAddress(kLo));
    EXPECT_EQ(a.udpOne()->destPort(), buddyOne.boundPort());

    answer(buddyOne, a.ports().localPort1);
    ASSERT_TRUE(runUntil([&] { return a.udpOne()->linkValid(); }));
    EXPECT_EQ(a.udpOne()->destAddress(), QHostAddress(kLo));
    EXPECT_EQ(a.udpOne()->destPort(), buddyOne.boundPort());
    EXPECT_EQ(log.count(QStringLiteral("127.0.0.3")), 0) << log.text().toStdString();
    EXPECT_EQ(log.count(QStringLiteral("round trip complete. Connected 127.0.0.1:%1").arg(buddyOne.boundPort())), 1);
    EXPECT_EQ(log.count(QStringLiteral("round trip complete. Connected 127.0.0.1:%1").arg(buddyTwo.boundPort())), 1);
}

// A ping answer names an address of its own choosing; the path points where the answer came from.
TEST_F(PeerLinkTest, APingAnswerPointsThePathAtItsSourceNotAtTheAddressItNames)
{
    publishBoth();
    VUdpSocket forger;
    forger.makeConnection(QHostAddress(kLo), 0, roomKey());
    forger.setAnswerPings(false);
    QObject::connect(&forger, &VUdpSocket::netmsg, [](ObjMsg* m) { m->release(); });
    PeerLinkBuddy buddy;
    buddy.userId = kUserB;
    buddy.localIPv4 = buddy.mappedIPv4 = kLo;
    buddy.localPort1 = buddy.mappedPort1 = forger.boundPort();
    a.acceptInvite(kUserA, buddy);
    a.pingOneTimer()->stop();
    a.onUDPoneTimer(); // the ping makes the forger an address the socket takes answers from
    forger.setPeer(QHostAddress(kLo), a.udpOne()->boundPort());
    auto* answer = new ObjMsg(OP_PING_RESPONSE);
    answer->writeIPv4(kLo3);
    answer->writeUShort(forger.boundPort());
    forger.sendMsg(answer);
    ASSERT_TRUE(runUntil([&] { return sa.success == 1; }));
    EXPECT_TRUE(a.udpOne()->linkValid());
    EXPECT_EQ(a.udpOne()->destAddress().toIPv4Address(), kLo);
    EXPECT_EQ(a.udpOne()->destPort(), forger.boundPort());
    EXPECT_TRUE(
        log.text().contains(QStringLiteral("round trip complete. Connected 127.0.0.1:%1").arg(forger.boundPort())));

    // The same answer carried on the TCP link or inside the streamer's bulk moves no path.
    auto* carried = new ObjMsg(OP_PING_RESPONSE);
    carried->writeIPv4(kLo3);
    carried->writeUShort(forger.boundPort());
    carried->finalize();
    auto* received = new ObjMsg(carried->buffer(), carried->end());
    carried->release();
    a.onNetworkMessage(received);
    EXPECT_EQ(a.udpOne()->destAddress().toIPv4Address(), kLo);
    EXPECT_EQ(sa.udpOn, 1);
}

TEST_F(PeerLinkTest, SilenceLossAndFailureOnDrivenTime)
{
    publishBoth();
    VUdpSocket buddyOne;
    buddyOne.makeConnection(QHostAddress(kLo), 0, roomKey());
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress(kLo), 0));
    const quint16 deadTcp = closed.serverPort();
    closed.close();
    PeerLinkBuddy buddy;
    buddy.userId = kUserB;
    buddy.localIPv4 = buddy.mappedIPv4 = kLo;
    buddy.localPort1 = buddy.mappedPort1 = buddyOne.boundPort();
    buddy.tcpPort = deadTcp;
    a.acceptInvite(kUserA, buddy);
    EXPECT_TRUE(a.failTimer()->isActive());
    EXPECT_EQ(a.failTimer()->interval(), 10000); // ten seconds
    EXPECT_FALSE(a.failTimer()->isSingleShot());
    EXPECT_TRUE(a.secondSocketTimer()->isActive());
    EXPECT_EQ(a.secondSocketTimer()->interval(), 1000);
    a.onUDPoneTimer();
    ASSERT_TRUE(runUntil([&] { return sa.success == 1 && !a.pendingTcp(); }));
    EXPECT_TRUE(a.carriesAudio());
    EXPECT_FALSE(a.carriesVideo());

    // 8000 ms of silence: no path.
    clock.advance(8000);
    EXPECT_FALSE(a.carriesAudio());
    EXPECT_FALSE(a.udpOne()->linkValid());

    // A loss: connectionLost 5000 ms later, a new attempt 500 ms after that.
    a.onUdpLost(a.udpOne());
    EXPECT_TRUE(a.lostCheckTimer()->isActive());
    EXPECT_EQ(a.lostCheckTimer()->interval(), 5000); // five seconds
    EXPECT_EQ(sa.lost, 0);
    a.lostCheckTimer()->stop();
    a.checkLostStatus();
    EXPECT_EQ(sa.lost, 1);
    EXPECT_TRUE(log.text().contains(QStringLiteral("P2P::checkLostStatus - emit connectionLost")));
    EXPECT_TRUE(a.retryTimer()->isActive());
    EXPECT_EQ(a.retryTimer()->interval(), 500); // milliseconds
    a.retryTimer()->stop();
    a.startClientSocket();
    EXPECT_TRUE(a.udpOne());

    // No path: connectionFailed at every 10 s check.
    a.checkFailedStatus();
    a.checkFailedStatus();
    EXPECT_EQ(sa.failed, 2);
    EXPECT_TRUE(a.failTimer()->isActive());
}

TEST_F(PeerLinkTest, DatagramsFromAnotherAddressAreDropped)
{
    publishBoth();
    connectBoth();
    const int before = sa.received.size();
    const auto dropped = [&] { return a.udpOne()->foreignDropped() + a.foreignMessages(); };
    const int droppedBefore = dropped();
    // A keyed sender on another loopback address aiming at A's first socket.
    VUdpSocket stranger;
    stranger.makeConnection(QHostAddress(kLo2), 0, roomKey());
    stranger.setPeer(QHostAddress(kLo), a.ports().localPort1);
    auto* msg = new ObjMsg(OP_AUDIO);
    msg->writeU64(99);
    stranger.sendMsg(msg);
    EXPECT_TRUE(runUntil([&] { return dropped() > droppedBefore; }));
    EXPECT_EQ(sa.received.size(), before);
}

TEST_F(PeerLinkTest, StopBeforeAnyBuddyLeavesNothingOpen)
{
    publishBoth();
    a.stop();
    EXPECT_FALSE(a.listener());
    EXPECT_FALSE(a.udpOne());
    EXPECT_FALSE(a.udpTwo());
    EXPECT_FALSE(a.failTimer()->isActive());
    EXPECT_EQ(log.count(QStringLiteral("P2P stop")), 3);
}

} // namespace
