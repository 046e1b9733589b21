/*
 * Runs client link sockets against a fake manager server on a loopback address and checks what
 * they signal, send and log from the connect to their deletion. The fixture starts the server,
 * probe() starts one attempt, and handlers on the socket's signals write into a Probe. The tests
 * spin runUntil until those counts, or the server's record of received opcodes, reach the expected
 * state. The server and its script rules have to be in place before probe(), because the attempt
 * starts there. One test needs no socket and matches certificate names directly.
 */
#include "engine/vSslSocket.h"

#include "base/globals.h"
#include "engine/tlsSettings.h"
#include "engineTestUtil.h"
#include "protocol/opcodes.h"
#include "servers/loopback.h"
#include "support/testReceiver.h"

#include <QNetworkProxy>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// Both ends use it: startServer listens here, and probe dials it unless given another port.
constexpr quint16 kPort = 5228;

// What one attempt has signalled so far. The handlers keep a raw pointer to this object, so it
// must live as long as the socket does.
struct Probe {
    // The QPointer turns null once deleteLater has taken effect, so this deletes only a socket
    // that is still there. The body runs before the fields are destroyed, so a signal sent during
    // the deletion still finds its counters.
    ~Probe() { delete socket; }
    QPointer<VSslSocket> socket;
    int ready = 0;
    int lost = 0;
    int failed = 0;
    int deleted = 0;
    int encrypted = 0;
    bool certRejected = false;
    QStringList logAtEnd; // the socket's own log as it ended
    // Filled together with payloads in the netmsg handler, so the same index in both lists means
    // the same message.
    QList<uint16_t> messages;
    QList<QByteArray> payloads;
};

class LinkSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to connect
        // without usable certificates.
        ASSERT_TRUE(trust.isValid());
        trust.usePrivateMode();
    }

    // The new server is built before the old one is destroyed by the assignment, and both would
    // want the same address and port. A test that starts several must reset the member in between.
    void startServer(bool tls = true)
    {
        server = startFakeManager(trust, address, { kPort }, tls);
        ASSERT_TRUE(server);
    }

    // Connects every handler before startAttempt, so a signal sent early in the attempt is counted
    // too. The caller owns the Probe, and through it the socket.
    std::unique_ptr<Probe> probe(int strategy, int kind = kProbeDirect, quint16 port = kPort)
    {
        auto p = std::make_unique<Probe>();
        auto* s = new VSslSocket(kind, nullptr, strategy);
        p->socket = s;
        Probe* raw = p.get();
        QObject::connect(s, &VSslSocket::ready, [raw] { ++raw->ready; });
        QObject::connect(s, &VSslSocket::lost, [raw] { ++raw->lost; });
        // The verdict is copied here, while the socket still exists; by the time a test checks it
        // the socket may be deleted.
        QObject::connect(s, &VSslSocket::failed, [raw](VSslSocket* socket) {
            ++raw->failed;
            raw->certRejected = socket->certRejected();
        });
        QObject::connect(s, &QSslSocket::encrypted, [raw] { ++raw->encrypted; });
        // The signal comes from the socket's own code, so deleting it at once would destroy an
        // object whose method is still running. The log is copied first, and deleteLater leaves
        // the deletion to the event loop.
        QObject::connect(s, &VSslSocket::deleteSocket, [raw](VSslSocket* socket) {
            ++raw->deleted;
            raw->logAtEnd = socket->log().lines();
            socket->deleteLater();
        });
        // The payload starts after 7 header bytes: for "alpha" end() is 12, which leaves 5 bytes.
        // QByteArray copies them, so the message can be released straight after.
        QObject::connect(s, &VSslSocket::netmsg, [raw](ObjMsg* msg) {
            raw->messages << msg->opcode();
            raw->payloads << QByteArray(reinterpret_cast<const char*>(msg->buffer()) + 7, msg->end() - 7);
            msg->release();
        });
        // Without an explicit setting a Qt socket follows the application-wide proxy, and the
        // attempt might then not go straight to the loopback server.
        s->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        s->startAttempt(address.toString(), port, 1);
        return p;
    }

    // Declared first and so destroyed last, after the server that was started with it.
    LoopbackTrust trust;
    QHostAddress address = processLoopbackAddress(1);
    std::unique_ptr<FakeManagerServer> server;
    LogCapture log;
};

} // namespace

// Messages handed over before the link test is answered are dropped, not kept for later: of 200,
// 201 and 202 only the last may reach the server.
TEST_F(LinkSocketTest, LinkTestGoesFirstAndEarlierMessagesAreDropped)
{
    FakeTimerClock clock;
    startServer();
    ScriptRule held; // the test answers the link test itself
    held.opcode = OP_IS_VALID_LINK;
    held.action = ScriptRule::Action::Silent;
    server->addRule(held);

    auto p = probe(kSslFullValidation);
    p->socket->sendMsg(new ObjMsg(200)); // before the attempt even connected
    ASSERT_TRUE(runUntil([&] { return p->encrypted == 1; }));
    // The link test has to be out before the clock moves; otherwise the 150 ms would not fall
    // between the question and its answer.
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_IS_VALID_LINK) == 1; }));
    p->socket->sendMsg(new ObjMsg(201)); // connected, link test not answered yet
    clock.advance(150);
    ASSERT_EQ(server->links().size(), 1);
    server->links().value(0)->send(new ObjMsg(OP_IS_VALID_LINK));
    ASSERT_TRUE(runUntil([&] { return p->ready == 1; }));
    EXPECT_EQ(p->socket->roundTripMs(), 150);
    p->socket->sendMsg(new ObjMsg(202));
    ASSERT_TRUE(runUntil([&] { return server->countReceived(202) == 1; }));
    // Waiting for 202 makes this check conclusive: TCP keeps the order, so 200 or 201 would have
    // arrived before it and stand in this list.
    EXPECT_EQ(server->receivedOpcodes(), (QList<uint16_t> { OP_IS_VALID_LINK, 202 }));
    EXPECT_TRUE(p->socket->validated());
    EXPECT_EQ(p->failed, 0);
}

// With no TLS there is no encrypted signal to wait for, so connecting alone has to set off the
// link test.
TEST_F(LinkSocketTest, PlainEntrySendsTheLinkTestOnConnect)
{
    startServer(false);
    auto p = probe(kSslNone);
    ASSERT_TRUE(runUntil([&] { return p->ready == 1; }));
    EXPECT_EQ(p->encrypted, 0);
    EXPECT_EQ(server->receivedOpcodes().value(0), OP_IS_VALID_LINK);
}

TEST_F(LinkSocketTest, SplitAndMergedSegmentsAreFramedWholeAndInOrder)
{
    startServer();
    const QByteArray a = wireBytes(300, "alpha");
    const QByteArray b = wireBytes(301, "beta");
    const QByteArray c = wireBytes(302, QByteArray(300, 'c'));
    // The link test's answer, then two messages in one segment and one over three.
    ScriptRule chunks;
    chunks.opcode = OP_IS_VALID_LINK;
    chunks.action = ScriptRule::Action::Raw;
    // c.left(3) ends inside the 7-byte header, so the socket must keep a partial header as well as
    // a partial body. The rest of c follows as 100 bytes and then everything from offset 103.
    chunks.raw = { wireBytes(OP_IS_VALID_LINK) + a + b + c.left(3), c.mid(3, 100), c.mid(103) };
    // The pause gives the socket time to read each chunk by itself; sent back to back, TCP could
    // merge them.
    chunks.gapMs = 40;
    server->addRule(chunks);

    auto p = probe(kSslFullValidation);
    // Three and not four: the link test's answer is used up by the socket and never comes out as a
    // netmsg.
    ASSERT_TRUE(runUntil([&] { return p->messages.size() == 3; }));
    EXPECT_EQ(p->ready, 1);
    EXPECT_EQ(p->messages, (QList<uint16_t> { 300, 301, 302 }));
    EXPECT_EQ(p->payloads.value(0), QByteArray("alpha"));
    EXPECT_EQ(p->payloads.value(2), QByteArray(300, 'c'));
    EXPECT_EQ(p->lost + p->failed, 0);
}

TEST_F(LinkSocketTest, FalseLengthsCloseTheLinkWithTheirLogLine)
{
    struct Case {
        int32_t length;
        const char* line;
    };
    const Case cases[] = {
        { 0, "Bad message received." }, { 5, "Bad network message" },
        { 200000000, "Bad messages received." }, // above the limit: refused from the header alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The capture belongs to the fixture and would still hold the lines of the case before,
        // which would spoil the count of 1 below.
        log.clear();
        startServer();
        auto p = probe(kSslFullValidation);
        // The false header must come after ready, because an attempt that ends earlier reports
        // failed instead of lost.
        ASSERT_TRUE(runUntil([&] { return p->ready == 1; }));
        ASSERT_EQ(server->links().size(), 1);
        server->links().value(0)->sendRaw(headerDeclaring(c.length) + QByteArray(16, 'b'));
        ASSERT_TRUE(runUntil([&] { return p->deleted == 1; }));
        EXPECT_EQ(p->ready, 1);
        EXPECT_EQ(p->lost, 1);
        EXPECT_EQ(p->failed, 0);
        EXPECT_TRUE(p->messages.isEmpty());
        EXPECT_EQ(log.count(QLatin1String(c.line)), 1);
        server.reset();
        ASSERT_TRUE(runUntil([&] { return p->socket.isNull(); })); // the case's link has ended
    }
}

// An attempt that never became ready ends with failed, one that did ends with lost, and the other
// count stays 0.
TEST_F(LinkSocketTest, UnansweredLinkTestFailsOnceAtTheSecondTick)
{
    startServer();
    ScriptRule silent;
    silent.opcode = OP_IS_VALID_LINK;
    silent.action = ScriptRule::Action::Silent;
    server->addRule(silent);

    auto p = probe(kSslFullValidation);
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_IS_VALID_LINK) == 1; }));
    EXPECT_TRUE(p->socket->aliveTimerActive());
    EXPECT_EQ(p->socket->aliveTimerIntervalMs(), 10000); // ten seconds
    // The ticks are called by hand, so the test does not have to wait out the real timer.
    p->socket->keepAliveTimer(); // about 10 s: still waiting
    EXPECT_EQ(p->failed, 0);
    p->socket->keepAliveTimer(); // about 20 s: given up
    ASSERT_TRUE(runUntil([&] { return p->deleted == 1; }));
    EXPECT_EQ(p->failed, 1);
    EXPECT_EQ(p->lost, 0);
    EXPECT_EQ(p->ready, 0);
}

TEST_F(LinkSocketTest, ValidatedLinkThatGoesAwayIsLostOnce)
{
    startServer();
    auto p = probe(kSslFullValidation);
    ASSERT_TRUE(runUntil([&] { return p->ready == 1; }));
    server->dropAll();
    // Waits for the end of the socket and not for lost itself, so that a second lost signal on the
    // way there would show in the count.
    ASSERT_TRUE(runUntil([&] { return p->deleted == 1; }));
    EXPECT_EQ(p->lost, 1);
    EXPECT_EQ(p->failed, 0);
    // Messages after the loss are dropped silently.
    EXPECT_EQ(server->links().size(), 0);
}

// The idle time runs from the last message sent and the limit is inclusive: after 4999 ms a tick
// sends nothing, after 5000 ms it sends a keep-alive.
TEST_F(LinkSocketTest, KeepAliveOnlyAfterFiveIdleSeconds)
{
    FakeTimerClock clock;
    startServer();
    auto p = probe(kSslFullValidation);
    ASSERT_TRUE(runUntil([&] { return p->ready == 1; }));
    clock.advance(6000);
    p->socket->keepAliveTimer();
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_KEEPALIVE) == 1; }));
    // Restarts the idle time at the present clock value, so the 4999 ms below count from here.
    p->socket->sendMsg(new ObjMsg(210));
    clock.advance(4999);
    p->socket->keepAliveTimer();
    // A message sent after the tick arrives after anything the tick sent.
    p->socket->sendMsg(new ObjMsg(211));
    ASSERT_TRUE(runUntil([&] { return server->countReceived(211) == 1; }));
    EXPECT_EQ(server->countReceived(OP_KEEPALIVE), 1);
    clock.advance(5000); // 5000 ms since the last send: idle long enough
    p->socket->keepAliveTimer();
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_KEEPALIVE) == 2; }));
    // Cut off before 210, since the link test and the first keep-alive were received earlier.
    EXPECT_EQ(server->receivedOpcodes().mid(server->receivedOpcodes().indexOf(210)),
        (QList<uint16_t> { 210, 211, OP_KEEPALIVE }));
}

// Asks for a proxy probe, but probe() sets NoProxy. The socket connects directly and reports the
// kind it really used.
TEST_F(LinkSocketTest, NoProxyMakesTheProbeDirect)
{
    startServer();
    auto p = probe(kSslFullValidation, kProbeHttpsProxy);
    ASSERT_TRUE(runUntil([&] { return p->ready == 1; }));
    EXPECT_EQ(p->socket->kind(), kProbeDirect);
}

TEST_F(LinkSocketTest, UnloadablePrivateCertificatesFailAndStillEnd)
{
    startServer();
    // Must come before probe(), as the attempt reads the certificates named by this file. It then
    // fails before the server sees any connection, yet still has to go through failed,
    // deleteSocket and the deletion.
    usePrivateCaEditionFile(trust.folder() + QStringLiteral("/missing.ini"));
    auto p = probe(kSslFullValidation);
    ASSERT_TRUE(runUntil([&] { return p->deleted == 1; }));
    EXPECT_EQ(p->failed, 1);
    EXPECT_EQ(server->linkCount(), 0);
    EXPECT_TRUE(runUntil([&] { return p->socket.isNull(); })); // deleted
    EXPECT_EQ(p->logAtEnd.filter(QStringLiteral("client unable to load certs")).size(), 1);
}

// Certificates by mode: every strategy checks the chain and the host name.
TEST_F(LinkSocketTest, ServerCertificatesAreCheckedByChainAndName)
{
    TestCa otherCa(QStringLiteral("Some Other CA"));
    struct Case {
        const char* name;
        bool privateMode;
        int strategy;
        TestCert cert;
        bool accepted;
    };
    const QList<QHostAddress> ip { address };
    // The three public cases with another name differ only in strategy, and all are refused: a
    // laxer strategy does not lift the name check.
    const Case cases[] = {
        { "private CA, private name", true, kSslFullValidation, trust.privateServerCert(address), true },
        { "private mode, other CA", true, kSslFullValidation,
            otherCa.issue(kTestPrivateServerName, { kTestPrivateServerName }, ip), false },
        { "private mode, other name", true, kSslFullValidation, trust.publicServerCert(address), false },
        { "public, matching address", false, kSslFullValidation, trust.publicServerCert(address), true },
        { "public, other name", false, kSslFullValidation, trust.ca().issue("other.test", { "other.test" }, {}),
            false },
        { "public, other name, CA only", false, kSslCaValidationOnly,
            trust.ca().issue("other.test", { "other.test" }, {}), false },
        { "public, other name, no validation", false, kSslNoValidation,
            trust.ca().issue("other.test", { "other.test" }, {}), false },
        { "public, self-signed", false, kSslCaValidationOnly,
            TestCa::selfSigned(kTestPublicServerName, { kTestPublicServerName }, ip), false },
        // The common name is the expected one, but the DNS names name another host: those decide.
        { "private mode, private name only as the common name", true, kSslFullValidation,
            trust.ca().issue(kTestPrivateServerName, { "other.test" }, ip), false },
        { "private mode, wildcard DNS name", true, kSslFullValidation,
            trust.ca().issue("other.test", { "*.palvek.test" }, ip), true },
    };
    // Without this the public-mode cases would already fail on the chain; the matching one could
    // not be accepted, and the others would say nothing about the name check.
    trust.trustAsPublicCa();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.cert.isValid());
        // A global that selects the mode, so it is set anew for each case and before the attempt
        // starts.
        gUsePrivateCert = c.privateMode;
        FakeManagerServer::Options options;
        options.address = address;
        options.ports = { kPort };
        options.certificate = c.cert;
        server = std::make_unique<FakeManagerServer>();
        ASSERT_TRUE(server->start(options));
        auto p = probe(c.strategy);
        // An accepted link stays up and a refused one never becomes ready, so either event settles
        // the case.
        ASSERT_TRUE(runUntil([&] { return p->ready == 1 || p->deleted == 1; }));
        if (c.accepted) {
            EXPECT_EQ(p->ready, 1);
            EXPECT_FALSE(p->certRejected);
        } else {
            EXPECT_EQ(p->ready, 0);
            EXPECT_EQ(p->failed, 1);
            EXPECT_TRUE(p->certRejected);
            // The link test is the first message on a link, so a count of 0 shows that nothing was
            // sent to a server whose certificate was refused.
            EXPECT_EQ(server->countReceived(OP_IS_VALID_LINK), 0);
            EXPECT_FALSE(p->logAtEnd.filter(QStringLiteral("SSL ERROR: ")).isEmpty());
            EXPECT_EQ(p->logAtEnd.filter(QStringLiteral("Failing Certificate: ")).size(), 1);
        }
        server.reset();
        ASSERT_TRUE(runUntil([&] { return p->socket.isNull(); })); // the case's link has ended
    }
}

// Names as RFC 6125 matches them: DNS names decide when present, the common name only without them.
TEST(CertificateNames, DnsNamesDecideWhenPresent)
{
    TestCa ca(QStringLiteral("Names CA"));
    const QHostAddress local(QStringLiteral("127.0.0.1"));
    struct Case {
        const char* commonName;
        QStringList dnsNames;
        QList<QHostAddress> addresses;
        const char* host;
        bool matches;
    };
    const Case cases[] = {
        { "a.test", {}, {}, "a.test", true },
        { "a.test", {}, {}, "b.test", false },
        { "a.test", { "b.test" }, {}, "a.test", false },
        { "x.test", { "c.test", "B.Test" }, {}, "b.TEST", true },
        { "x.test", { "b.test" }, {}, "b.test.", true },
        { "x.test", { "*.example.test" }, {}, "www.example.test", true },
        { "x.test", { "*.example.test" }, {}, "a.b.example.test", false },
        { "x.test", { "*.example.test" }, {}, "example.test", false },
        { "x.test", { "w*.example.test" }, {}, "www.example.test", false },
        { "x.test", { "www.*.test" }, {}, "www.example.test", false },
        { "x.test", {}, { local }, "127.0.0.1", true },
        { "x.test", {}, { local }, "127.0.0.2", false },
        { "x.test", { "x.test" }, {}, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " against " + c.dnsNames.join(QLatin1Char(',')).toStdString());
        const TestCert cert = ca.issue(QString::fromLatin1(c.commonName), c.dnsNames, c.addresses);
        ASSERT_TRUE(cert.isValid());
        EXPECT_EQ(certificateNamesHost(cert.certificate, QString::fromLatin1(c.host)), c.matches);
    }
}

// A validated link bounds how long a silently dropped network goes unnoticed.
TEST_F(LinkSocketTest, ValidatedLinkBoundsTheDeadLinkTime)
{
    startServer();
    auto p = probe(kSslFullValidation);
    ASSERT_TRUE(runUntil([&] { return p->ready == 1; }));
    const int fd = int(p->socket->socketDescriptor());
    ASSERT_GE(fd, 0);
    // Starts from -1 so that a failed call does not leave an undefined value to compare.
    auto option = [fd](int level, int name) {
        int value = -1;
        socklen_t length = sizeof value;
        EXPECT_EQ(getsockopt(fd, level, name, &value, &length), 0);
        return value;
    };
    // The user timeout, in milliseconds, limits how long sent data may stay unacknowledged. The
    // keep-alive options below cover a link with nothing in flight; their idle time and interval
    // are in seconds.
    EXPECT_EQ(option(IPPROTO_TCP, TCP_USER_TIMEOUT), kLinkDeadAfterMs);
    EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPIDLE), kLinkKeepAliveIdleS);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPINTVL), kLinkKeepAliveIntervalS);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPCNT), kLinkKeepAliveProbes);
}
