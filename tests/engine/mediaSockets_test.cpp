#include "engine/mediaSockets.h"

#include "base/globals.h"
#include "base/secure.h"
#include "engineTestUtil.h"
#include "protocol/opcodes.h"
#include "servers/loopback.h"
#include "support/testReceiver.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpServer>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace {

QByteArray keyOf(char fill)
{
    return QByteArray(kRoomKeyBytes, fill);
}

struct UdpEnd {
    explicit UdpEnd(const QHostAddress& address, quint16 port, const QList<QByteArray>& keys)
    {
        socket = std::make_unique<VUdpSocket>();
        QObject::connect(socket.get(), &VUdpSocket::netmsg, [this](ObjMsg* msg) {
            opcodes << msg->opcode();
            msg->rewindPayload();
            texts << msg->readString();
            msg->release();
        });
        QObject::connect(socket.get(), &VUdpSocket::udpmsghandled, [this] { ++handled; });
        QObject::connect(socket.get(), &VUdpSocket::ready, [this] { ++ready; });
        QObject::connect(socket.get(), &VUdpSocket::lost, [this] { ++lost; });
        socket->makeConnection(address, port, keys.value(0));
        for (int i = 1; i < keys.size(); ++i)
            socket->addKey(keys[i]);
    }
    void sendText(uint16_t opcode, const QString& text)
    {
        auto* msg = new ObjMsg(opcode);
        msg->writeString(text);
        EXPECT_EQ(socket->sendMsg(msg), 0);
    }
    std::unique_ptr<VUdpSocket> socket;
    QList<uint16_t> opcodes;
    QStringList texts;
    int handled = 0;
    int ready = 0;
    int lost = 0;
};

class UdpSocketTest : public ::testing::Test {
protected:
    QHostAddress address = processLoopbackAddress(1);
    LogCapture log;
};

} // namespace

TEST_F(UdpSocketTest, DatagramsTravelEncipheredWithTheRoomKey)
{
    UdpEnd a(address, 5301, { keyOf('k') });
    UdpEnd b(address, 5302, { keyOf('k') });
    QUdpSocket tap;
    ASSERT_TRUE(tap.bind(address, 5303));
    EXPECT_EQ(a.ready, 1);
    a.socket->setPeer(address, 5302);
    b.socket->setPeer(address, 5301);
    a.sendText(300, QStringLiteral("secret words"));
    ASSERT_TRUE(runUntil([&] { return b.opcodes.size() == 1; }));
    EXPECT_EQ(b.opcodes.value(0), 300);
    EXPECT_EQ(b.texts.value(0), QStringLiteral("secret words"));

    a.socket->setPeer(address, 5303); // what the wire carries
    a.sendText(300, QStringLiteral("secret words"));
    ASSERT_TRUE(runUntil([&] { return tap.hasPendingDatagrams(); }));
    const QByteArray wire = tap.receiveDatagram().data();
    EXPECT_FALSE(wire.contains("secret words"));
    EXPECT_EQ(wire.size(), 7 + 4 + 4 + 12); // header, check word, length, text
}

TEST_F(UdpSocketTest, NewerKeyTakesOverOnlyWhenADatagramAuthenticatesUnderIt)
{
    UdpEnd sender(address, 5311, { keyOf('n') });
    UdpEnd receiver(address, 5312, { keyOf('o'), keyOf('n') });
    sender.socket->setPeer(address, 5312);
    receiver.socket->setPeer(address, 5311);

    // A forged datagram from the sender's own address and port opens under neither key: both stay.
    QUdpSocket forger;
    ASSERT_TRUE(forger.bind(address, 5311, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    const QByteArray forged = wireBytes(300, QByteArray(24, 'f'));
    forger.writeDatagram(forged, address, 5312);
    ASSERT_TRUE(runUntil([&] { return log.contains(QStringLiteral("Bad UDP network message.")); }));
    forger.close(); // it shares the sender's port, and would take the datagrams meant for the sender
    EXPECT_EQ(receiver.socket->keyCount(), 2);
    EXPECT_TRUE(receiver.opcodes.isEmpty());

    sender.sendText(301, QStringLiteral("under the new key"));
    ASSERT_TRUE(runUntil([&] { return receiver.opcodes.size() == 1; }));
    EXPECT_EQ(receiver.texts.value(0), QStringLiteral("under the new key"));
    EXPECT_EQ(receiver.socket->keyCount(), 1);

    // From now on the receiver sends under the newer key, which the sender opens.
    receiver.sendText(302, QStringLiteral("reply"));
    ASSERT_TRUE(runUntil([&] { return sender.opcodes.size() == 1; }));
    EXPECT_EQ(sender.texts.value(0), QStringLiteral("reply"));
}

TEST_F(UdpSocketTest, ShortDatagramsAreIgnoredAndBadOnesLoggedFirstAndEveryHundredFirst)
{
    UdpEnd b(address, 5321, {});
    QUdpSocket raw;
    ASSERT_TRUE(raw.bind(address, 5322));
    b.socket->setPeer(address, 5322);
    raw.writeDatagram(QByteArray(6, 'x'), address, 5321);
    QByteArray bad = wireBytes(300);
    bad[0] = char(bad[0] ^ 0x55); // wrong check character
    ASSERT_EQ(bad.size(), 7);
    raw.writeDatagram(bad, address, 5321);
    ASSERT_TRUE(runUntil([&] { return b.socket->badCount() == 1; }));
    EXPECT_EQ(log.count(QStringLiteral("Bad UDP network message.")), 1);
    for (int i = 0; i < 99; ++i)
        raw.writeDatagram(bad, address, 5321);
    ASSERT_TRUE(runUntil([&] { return b.socket->badCount() == 100; }));
    EXPECT_EQ(log.count(QStringLiteral("Bad UDP network message.")), 1);
    raw.writeDatagram(bad, address, 5321); // the 101st
    ASSERT_TRUE(runUntil([&] { return b.socket->badCount() == 0; }));
    EXPECT_EQ(log.count(QStringLiteral("Bad UDP network message.")), 2);
    EXPECT_TRUE(b.opcodes.isEmpty());
    EXPECT_EQ(b.socket->badDropped(), 101);
    EXPECT_EQ(b.socket->foreignDropped(), 0);
}

TEST_F(UdpSocketTest, PingIsAnsweredToItsSenderAndThePeerStays)
{
    UdpEnd b(address, 5331, {});
    const QHostAddress elsewhere = processLoopbackAddress(2);
    b.socket->setPeer(elsewhere, 5339);
    QUdpSocket prober;
    ASSERT_TRUE(prober.bind(address, 5332));
    ObjMsg ping(OP_PING);
    ping.writeIPv4(0x0A000001u);
    ping.writeUShort(4242);
    ping.finalize();
    prober.writeDatagram(reinterpret_cast<const char*>(ping.buffer()), ping.end(), address, 5331);
    ASSERT_TRUE(runUntil([&] { return prober.hasPendingDatagrams(); }));
    const QByteArray answer = prober.receiveDatagram().data();
    ObjMsg reply(reinterpret_cast<const uint8_t*>(answer.constData()), int32_t(answer.size()));
    ASSERT_TRUE(reply.isValid());
    EXPECT_EQ(reply.opcode(), OP_PING_RESPONSE);
    reply.rewindPayload();
    EXPECT_EQ(reply.readIPv4(), 0x0A000001u);
    uint16_t port = 0;
    EXPECT_TRUE(reply.readU16(port));
    EXPECT_EQ(port, 4242);
    EXPECT_EQ(b.handled, 1);
    EXPECT_EQ(b.socket->destAddress(), elsewhere);
    EXPECT_EQ(b.socket->destPort(), 5339);
}

namespace {

// A peer that runs its key stream exactly as the wire defines it, one message after the other, and
// whose datagrams can be held back, reordered or sent from elsewhere.
struct StrictPeer {
    StrictPeer(const QByteArray& key, const QHostAddress& address, quint16 port)
    {
        cipher.setKey(reinterpret_cast<const uint8_t*>(key.constData()), kRoomKeyBytes, kRoomKeyNonce);
        EXPECT_TRUE(socket.bind(address, port));
    }
    QByteArray seal(uint16_t opcode, const QString& text)
    {
        ObjMsg msg(opcode);
        msg.writeString(text);
        msg.encrypt(&cipher);
        return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
    }
    VCipher cipher;
    QUdpSocket socket;
};

} // namespace

// Loss, reordering and forgery on the way: the stream goes on, nothing unreadable is delivered, and the
// counters tell what was dropped.
TEST_F(UdpSocketTest, StreamSurvivesLossReorderingAndForgery)
{
    const QByteArray key = keyOf('s');
    UdpEnd receiver(address, 5361, { key });
    StrictPeer peer(key, address, 5362);
    StrictPeer mirror(key, address, 5363); // keeps in step with the peer, sends from another port
    receiver.socket->setPeer(address, 5362);
    QList<QByteArray> sent;
    for (int i = 1; i <= 6; ++i) {
        const QString text = QStringLiteral("message %1 ").arg(i) + QString(i * 7, QLatin1Char('x'));
        sent << peer.seal(300, text);
        mirror.seal(300, text);
    }
    const QByteArray forgedElsewhere = mirror.seal(300, QStringLiteral("forged at the next position"));
    sent << peer.seal(300, QStringLiteral("message 7"));

    auto send = [&](const QByteArray& bytes, QUdpSocket& from) { from.writeDatagram(bytes, address, 5361); };
    send(sent[0], peer.socket);
    // sent[1] is lost
    send(sent[2], peer.socket);
    send(sent[4], peer.socket); // 5 overtakes 4
    send(sent[3], peer.socket);
    send(wireBytes(300, QByteArray(40, 'f')), peer.socket); // forged with the peer's address
    send(sent[5], peer.socket);
    send(forgedElsewhere, mirror.socket); // readable, but not from the peer
    send(sent[6], peer.socket);
    ASSERT_TRUE(runUntil([&] { return receiver.texts.size() == 5; }));
    QStringList expected;
    for (int i : { 1, 3, 5, 6 })
        expected << QStringLiteral("message %1 ").arg(i) + QString(i * 7, QLatin1Char('x'));
    expected << QStringLiteral("message 7");
    EXPECT_EQ(receiver.texts, expected);
    EXPECT_EQ(receiver.socket->badDropped(), 2); // 4 came behind the stream; the forged one
    EXPECT_EQ(receiver.socket->foreignDropped(), 1);
    EXPECT_EQ(receiver.socket->resynced(), 2); // 3 after the lost 2, 5 before 4
    EXPECT_EQ(receiver.socket->keyCount(), 1);
    EXPECT_EQ(log.count(QStringLiteral("which is not the peer")), 1);
}

// A peer link points the socket at one candidate address of the buddy after the other and pings each:
// the answer of an address pinged lately is taken, one from an address never pinged is not. The buddy
// may also ping from an address the socket does not know: that ping is answered to where it came from
// and moves nothing, so the buddy's next datagram is found ahead of the stream by the ping's length.
TEST_F(UdpSocketTest, PeerLinkProbesAndPingsFromElsewhere)
{
    const QByteArray key = keyOf('p');
    UdpEnd probing(address, 5371, { key });
    StrictPeer buddy(key, address, 5372); // the buddy's socket, seen at its first candidate address
    QUdpSocket second; // its second candidate address
    ASSERT_TRUE(second.bind(address, 5373));
    QUdpSocket elsewhere; // an address of the buddy that the socket was never pointed at
    ASSERT_TRUE(elsewhere.bind(address, 5374));
    for (quint16 port : { 5372, 5373 }) {
        probing.socket->setPeer(address, port);
        auto* ping = new ObjMsg(OP_PING);
        ping->writeIPv4(address.toIPv4Address());
        ping->writeUShort(port);
        EXPECT_EQ(probing.socket->sendMsg(ping), 0);
    }
    // The destination is now the second address; the first answers.
    ObjMsg answer(OP_PING_RESPONSE);
    answer.writeIPv4(address.toIPv4Address());
    answer.writeUShort(5372);
    answer.encrypt(&buddy.cipher);
    const QByteArray answerBytes(reinterpret_cast<const char*>(answer.buffer()), answer.end());
    elsewhere.writeDatagram(answerBytes, address, 5371); // never pinged: dropped
    buddy.socket.writeDatagram(answerBytes, address, 5371);
    ASSERT_TRUE(runUntil([&] { return probing.opcodes.size() == 1; }));
    EXPECT_EQ(probing.opcodes.value(0), OP_PING_RESPONSE);
    EXPECT_EQ(probing.socket->foreignDropped(), 1);

    ObjMsg ping(OP_PING);
    ping.writeIPv4(0x0A000009u);
    ping.writeUShort(99);
    ping.encrypt(&buddy.cipher); // 7 + 4 + 6 bytes: one keystream block
    elsewhere.writeDatagram(reinterpret_cast<const char*>(ping.buffer()), ping.end(), address, 5371);
    ASSERT_TRUE(runUntil([&] { return elsewhere.hasPendingDatagrams(); }));
    const QByteArray reply = elsewhere.receiveDatagram().data();
    EXPECT_EQ(uint16_t((uint8_t(reply[5]) << 8) | uint8_t(reply[6])), OP_PING_RESPONSE);
    EXPECT_EQ(probing.handled, 1);
    EXPECT_EQ(probing.socket->destPort(), 5373);

    second.writeDatagram(buddy.seal(300, QStringLiteral("from the peer")), address, 5371);
    ASSERT_TRUE(runUntil([&] { return probing.texts.size() == 2; }));
    EXPECT_EQ(probing.texts.value(1), QStringLiteral("from the peer"));
    EXPECT_EQ(probing.socket->resynced(), 1);
    EXPECT_EQ(probing.socket->badDropped(), 0);
}

TEST_F(UdpSocketTest, SendDatagramEdges)
{
    UdpEnd a(address, 5341, {});
    EXPECT_EQ(a.socket->sendDatagram("abc", 3), 0); // no peer: nothing, 0
    QUdpSocket tap;
    ASSERT_TRUE(tap.bind(address, 5342));
    a.socket->setPeer(address, 5342);
    EXPECT_EQ(a.socket->sendDatagram("abc", 0), -1);
    const QByteArray zeros(10, '\0');
    EXPECT_EQ(a.socket->sendDatagram(zeros.constData(), zeros.size()), 0);
    ASSERT_TRUE(runUntil([&] { return tap.hasPendingDatagrams(); }));
    EXPECT_EQ(tap.receiveDatagram().data(), zeros);
}

TEST_F(UdpSocketTest, KeepAlivesWhileUdpIsAllowedThenTheSocketCloses)
{
    const bool allowed = gAllowUDP;
    UdpEnd a(address, 5351, {});
    EXPECT_TRUE(a.socket->aliveTimerActive());
    QUdpSocket tap;
    ASSERT_TRUE(tap.bind(address, 5352));
    a.socket->setPeer(address, 5352);
    gAllowUDP = true;
    a.socket->keepAliveTimer();
    ASSERT_TRUE(runUntil([&] { return tap.hasPendingDatagrams(); }));
    EXPECT_EQ(tap.receiveDatagram().data(), wireBytes(OP_KEEPALIVE));
    gAllowUDP = false;
    a.socket->keepAliveTimer();
    EXPECT_EQ(a.lost, 1);
    gAllowUDP = allowed;
}

// ---------------------------------------------------------------- TCP cipher socket

namespace {

struct TcpEnd {
    explicit TcpEnd(VTcpSocket* s)
        : socket(s)
    {
        QObject::connect(s, &VTcpSocket::ready, [this] { ++ready; });
        QObject::connect(s, &VTcpSocket::lost, [this] { ++lost; });
        QObject::connect(s, &VTcpSocket::failed, [this] { ++failed; });
        QObject::connect(s, &VTcpSocket::netmsg, [this](ObjMsg* msg) {
            opcodes << msg->opcode();
            msg->rewindPayload();
            texts << msg->readString();
            msg->release();
        });
    }
    ~TcpEnd() { delete socket; }
    QPointer<VTcpSocket> socket;
    int ready = 0;
    int lost = 0;
    int failed = 0;
    QList<uint16_t> opcodes;
    QStringList texts;
};

class TcpSocketTest : public ::testing::Test {
protected:
    void listenWrapped(const QByteArray& key)
    {
        ASSERT_TRUE(server.listen(address, 5229));
        QObject::connect(&server, &QTcpServer::newConnection, [this, key] {
            auto* s = new VTcpSocket(server.nextPendingConnection());
            s->addKey(key);
            accepted = std::make_unique<TcpEnd>(s);
        });
    }
    QHostAddress address = processLoopbackAddress(1);
    P2PTcpServer server;
    std::unique_ptr<TcpEnd> accepted;
    LogCapture log;
};

} // namespace

TEST_F(TcpSocketTest, OutgoingLinkValidatesOnceAndCarriesEncipheredMessages)
{
    listenWrapped(keyOf('t'));
    TcpEnd out(new VTcpSocket(static_cast<QObject*>(nullptr)));
    out.socket->connectTo(address, 5229, keyOf('t'));
    EXPECT_EQ(out.socket->lineTimerIntervalMs(), 10000); // ten seconds while connecting
    ASSERT_TRUE(runUntil([&] { return out.ready == 1; }));
    EXPECT_EQ(out.socket->lineTimerIntervalMs(), 8000); // eight seconds once connected
    ASSERT_TRUE(accepted);

    auto* msg = new ObjMsg(300);
    msg->writeString(QStringLiteral("over tcp"));
    out.socket->sendMsg(msg);
    ASSERT_TRUE(runUntil([&] { return accepted->opcodes.size() == 1; }));
    EXPECT_EQ(accepted->texts.value(0), QStringLiteral("over tcp"));

    // A line check: the accepted side echoes it, and a second answer changes nothing. A message sent
    // after the check reaches the accepted side after it, so the echo is on its way back when that
    // message arrives, and a reply sent then comes back after the echo.
    out.socket->onTimer();
    auto* after = new ObjMsg(301);
    after->writeString(QStringLiteral("after the check"));
    out.socket->sendMsg(after);
    ASSERT_TRUE(runUntil([&] { return accepted->opcodes.size() == 2; }));
    auto* reply = new ObjMsg(302);
    reply->writeString(QStringLiteral("reply"));
    accepted->socket->sendMsg(reply);
    ASSERT_TRUE(runUntil([&] { return out.opcodes.size() == 1; }));
    EXPECT_EQ(out.opcodes.value(0), 302);
    EXPECT_EQ(out.ready, 1);
    EXPECT_EQ(out.lost + out.failed, 0);
}

TEST_F(TcpSocketTest, MessagesBeforeTheLinkTestAreDropped)
{
    QTcpServer raw;
    ASSERT_TRUE(raw.listen(address, 5229));
    TcpEnd out(new VTcpSocket(static_cast<QObject*>(nullptr)));
    out.socket->connectTo(address, 5229, QByteArray());
    ASSERT_TRUE(raw.waitForNewConnection(kTestWaitMs));
    QTcpSocket* peer = raw.nextPendingConnection();
    ASSERT_TRUE(runUntil([&] { return peer->bytesAvailable() >= 7; }));
    out.socket->sendMsg(new ObjMsg(300));
    // A line check goes out even unvalidated (long before the line counts as silent); a message that
    // was not dropped would have arrived before it.
    out.socket->onTimer();
    ASSERT_TRUE(runUntil([&] { return peer->bytesAvailable() >= 14; }));
    EXPECT_EQ(peer->readAll(), wireBytes(OP_IS_VALID_LINK).repeated(2)); // only the link tests
}

TEST_F(TcpSocketTest, SilentLinesClose)
{
    FakeTimerClock clock;
    // Accepted and validated: silence ends it with lost only.
    listenWrapped(QByteArray());
    TcpEnd out(new VTcpSocket(static_cast<QObject*>(nullptr)));
    out.socket->connectTo(address, 5229, QByteArray());
    ASSERT_TRUE(runUntil([&] { return out.ready == 1 && accepted; }));
    clock.advance(31000);
    accepted->socket->onTimer();
    EXPECT_TRUE(log.contains(QStringLiteral("Line went silent")));
    ASSERT_TRUE(runUntil([&] { return accepted->lost == 1; }));
    EXPECT_EQ(accepted->failed, 0);

    // Outgoing, never validated: failed first, then lost.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(address, 5230));
    TcpEnd quiet(new VTcpSocket(static_cast<QObject*>(nullptr)));
    quiet.socket->connectTo(address, 5230, QByteArray());
    ASSERT_TRUE(mute.waitForNewConnection(kTestWaitMs));
    QTcpSocket* silentPeer = mute.nextPendingConnection();
    ASSERT_TRUE(runUntil([&] { return silentPeer->bytesAvailable() >= 7; }));
    clock.advance(20000);
    quiet.socket->onTimer();
    EXPECT_EQ(quiet.failed, 0); // 20 s: not yet
    clock.advance(11001);
    quiet.socket->onTimer();
    EXPECT_EQ(quiet.failed, 1);
    ASSERT_TRUE(runUntil([&] { return quiet.lost == 1; }));
}

TEST_F(TcpSocketTest, TheSixthBadMessageClosesTheCarrier)
{
    QTcpServer raw;
    ASSERT_TRUE(raw.listen(address, 5229));
    TcpEnd out(new VTcpSocket(static_cast<QObject*>(nullptr)));
    out.socket->connectTo(address, 5229, QByteArray());
    ASSERT_TRUE(raw.waitForNewConnection(kTestWaitMs));
    QTcpSocket* peer = raw.nextPendingConnection();
    QByteArray bad = wireBytes(300);
    bad[0] = char(bad[0] ^ 0x55);
    peer->write(bad.repeated(5));
    ASSERT_TRUE(runUntil([&] { return out.socket->badCount() == 5; }));
    EXPECT_EQ(out.lost, 0);
    EXPECT_EQ(log.count(QStringLiteral("opcode = 300 msgsize 7")), 5);
    peer->write(bad);
    ASSERT_TRUE(runUntil([&] { return out.lost == 1; }));
    EXPECT_EQ(out.socket->badCount(), 6);
}

TEST_F(TcpSocketTest, AcceptedConnectionAnswersEveryLinkTest)
{
    listenWrapped(QByteArray());
    QTcpSocket client;
    client.connectToHost(address, 5229);
    ASSERT_TRUE(client.waitForConnected(kTestWaitMs));
    // Its own link test comes first, then one answer per test sent.
    ASSERT_TRUE(runUntil([&] { return client.bytesAvailable() >= 7; }));
    EXPECT_EQ(client.readAll(), wireBytes(OP_IS_VALID_LINK));
    // A message after the tests shows the accepted side has taken both; a message it sends then comes
    // after every answer it gave.
    QByteArray after = wireBytes(300);
    client.write(wireBytes(OP_IS_VALID_LINK).repeated(2) + after);
    ASSERT_TRUE(runUntil([&] { return accepted && accepted->opcodes.size() == 1; }));
    accepted->socket->sendMsg(new ObjMsg(301));
    const QByteArray expected = wireBytes(OP_IS_VALID_LINK).repeated(2) + wireBytes(301);
    QByteArray got;
    ASSERT_TRUE(runUntil([&] {
        got += client.readAll();
        return got.size() >= expected.size() && got.endsWith(wireBytes(301));
    }));
    EXPECT_EQ(got, expected);
}

TEST_F(TcpSocketTest, RefusedConnectionIsLostOnly)
{
    TcpEnd out(new VTcpSocket(static_cast<QObject*>(nullptr)));
    out.socket->connectTo(address, 5231, QByteArray()); // nothing listens there
    ASSERT_TRUE(runUntil([&] { return out.lost == 1; }));
    EXPECT_EQ(out.failed, 0);
    EXPECT_EQ(out.ready, 0);
    EXPECT_FALSE(out.socket->validated());
}
