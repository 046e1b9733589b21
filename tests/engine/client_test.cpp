#include "engine/client.h"

#include "base/globals.h"
#include "base/userPrefs.h"
#include "engine/hostAddrs.h"
#include "engineTestUtil.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "servers/loopback.h"
#include "support/testReceiver.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace {

class RecordingClient : public QClient {
public:
    int connected = 0;
    int lost = 0;
    int failed = 0;
    int certificatesRefused = 0;
    QList<QList<ConnectionResult>> reports;
    QList<uint16_t> messages;
    QList<QStringList> endedLogs; // each probe's own log as it asked to be deleted

    void watchProbes()
    {
        for (VSslSocket* s : findChildren<VSslSocket*>()) {
            if (m_watched.contains(s))
                continue;
            m_watched << s;
            // Its own context: the manager disconnects itself from a socket that asks to be deleted.
            QObject::connect(s, &VSslSocket::deleteSocket, &m_watchContext,
                [this](VSslSocket* socket) { endedLogs << socket->log().lines(); });
        }
    }
    int endedWith(const QString& text) const
    {
        int n = 0;
        for (const QStringList& lines : endedLogs)
            n += lines.filter(text).isEmpty() ? 0 : 1;
        return n;
    }

protected:
    void onServerMessage(ObjMsg* msg) override
    {
        messages << msg->opcode();
        msg->release();
    }
    void onServerConnected() override { ++connected; }
    void onServerLost() override { ++lost; }
    void onServerFailed() override { ++failed; }
    void onCertificatesRefused() override { ++certificatesRefused; }
    void onConnectionReport(const QList<ConnectionResult>& results) override { reports << results; }

private:
    QList<QPointer<VSslSocket>> m_watched;
    QObject m_watchContext;
};

QList<quint8> resultCodes(const QList<ConnectionResult>& results)
{
    QList<quint8> codes;
    for (const ConnectionResult& r : results)
        codes << r.result;
    std::sort(codes.begin(), codes.end());
    return codes;
}

class ConnectionManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trust.isValid());
        trust.usePrivateMode();
    }

    RoomConnectionInfo entry(const QList<quint16>& ports, bool byAddress = false) const
    {
        RoomConnectionInfo info;
        if (byAddress)
            info.address = address.toString();
        else
            info.hostName = address.toString();
        info.sslStrategy = kSslFullValidation;
        info.ports = ports;
        return info;
    }

    void startServer(const QList<quint16>& ports = { 5228, 443 })
    {
        server = startFakeManager(trust, address, ports);
        ASSERT_TRUE(server);
    }

    LoopbackTrust trust;
    QHostAddress address = processLoopbackAddress(1);
    std::unique_ptr<FakeManagerServer> server;
    LogCapture log;
};

} // namespace

TEST_F(ConnectionManagerTest, TwoValidatingProbesGiveOneWinnerAndOneTooSlow)
{
    startServer();
    RecordingClient client;
    client.connectToSvr({ entry({ 5228, 443 }) }, 0, 0);
    client.watchProbes();
    const QString target = address.toString();
    EXPECT_EQ(log.count(QStringLiteral("makeSocket: Target: %1 port: 5228 sslStrategy: FULL_SSL_VALIDATION delay: 1 "
                                       "probe: 1")
                            .arg(target)),
        1);
    EXPECT_EQ(log.count(QStringLiteral("makeSocket: Target: %1 port: 443 sslStrategy: FULL_SSL_VALIDATION delay: 10 "
                                       "probe: 2")
                            .arg(target)),
        1);
    ASSERT_TRUE(runUntil([&] { return client.reports.size() == 1; }));
    EXPECT_EQ(client.connected, 1);
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(resultCodes(client.reports[0]), (QList<quint8> { kProbeWinner, kProbeTooSlow }));
    EXPECT_EQ(client.endedWith(QStringLiteral("SSL Connection Successful but TOO SLOW")), 1);
    EXPECT_EQ(client.lost + client.failed, 0);
    EXPECT_EQ(client.openProbeCount(), 1);

    client.send(new ObjMsg(300));
    ASSERT_TRUE(runUntil([&] { return server->countReceived(300) == 1; }));
    EXPECT_TRUE(client.connectionText().endsWith(QStringLiteral("NO Proxy")));
    // Nothing reports again: once the slow probe is gone and a message from the server has come
    // through the winner, every event of the attempt has been handled.
    ASSERT_TRUE(runUntil([&] { return client.findChildren<VSslSocket*>().size() == 1; }));
    for (ServerLink* link : server->links())
        link->send(new ObjMsg(301));
    ASSERT_TRUE(runUntil([&] { return client.messages.contains(301); }));
    EXPECT_EQ(client.reports.size(), 1);
    EXPECT_EQ(client.lost + client.failed, 0);
}

TEST_F(ConnectionManagerTest, ProbeDelaysGrowByTheStepAndLongOnesAreCut)
{
    RecordingClient client;
    client.connectToSvr({ entry({ 6001, 6002, 6003, 6004, 6005, 6006, 6007 }) }, 3, 2000);
    EXPECT_EQ(client.probeStepMs(), 2000);
    QList<int> delays;
    for (VSslSocket* s : client.findChildren<VSslSocket*>())
        delays << s->startDelayMs();
    std::sort(delays.begin(), delays.end());
    EXPECT_EQ(delays, (QList<int> { 1, 1000, 2000, 4000, 6000, 8000, 10000 }));
    EXPECT_EQ(log.count(QStringLiteral("port: 6007 sslStrategy: FULL_SSL_VALIDATION delay: 1000 probe: 7")), 1);
    client.stop(true);
}

TEST_F(ConnectionManagerTest, SecondAttemptWithinThreeSecondsIsRefused)
{
    FakeTimerClock clock;
    startServer();
    ScriptRule silent;
    silent.opcode = OP_IS_VALID_LINK;
    silent.action = ScriptRule::Action::Silent;
    server->addRule(silent);
    RecordingClient client;
    client.connectToSvr({ entry({ 5228 }) }, 0, 0);
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_IS_VALID_LINK) == 1; }));
    clock.advance(2000);
    client.connectToSvr({ entry({ 5228 }) }, 0, 0);
    EXPECT_EQ(log.count(QStringLiteral("connectToSvr: waiting on previous attempts. return.")), 1);
    EXPECT_EQ(log.count(QStringLiteral("makeSocket: ")), 1);
    clock.advance(1500);
    client.connectToSvr({ entry({ 5228 }) }, 0, 0);
    EXPECT_EQ(log.count(QStringLiteral("makeSocket: ")), 2);
    EXPECT_EQ(log.count(QStringLiteral("connectToSvr: waiting on previous attempts. return.")), 1);
    client.stop(true);
}

TEST_F(ConnectionManagerTest, AllProbesFailingGiveOneFailureAfterTheDelayUnlessStopped)
{
    for (bool stopFirst : { false, true }) {
        SCOPED_TRACE(stopFirst);
        RecordingClient client; // nothing listens: both probes are refused
        client.connectToSvr({ entry({ 5228, 443 }) }, 0, 0);
        ASSERT_TRUE(runUntil([&] { return client.reports.size() == 1; }));
        EXPECT_EQ(resultCodes(client.reports[0]), (QList<quint8> { kProbeFailed, kProbeFailed }));
        EXPECT_TRUE(client.failureTimerPending());
        EXPECT_EQ(client.failed, 0); // not before the 5000 ms
        if (stopFirst)
            client.stop(true);
        EXPECT_TRUE(client.fireFailureTimerForTest());
        EXPECT_EQ(client.failed, stopFirst ? 0 : 1);
        EXPECT_FALSE(client.fireFailureTimerForTest());
        EXPECT_EQ(client.lost, 0);
    }
}

// Behind a TLS-inspecting proxy every probe is refused for its certificate: that is reported once per
// attempt, before the failure. An attempt where some probe failed otherwise reports no such thing.
TEST_F(ConnectionManagerTest, EveryProbeRefusedForItsCertificateIsReportedOncePerAttempt)
{
    TestCa inspector(QStringLiteral("Inspecting Proxy CA"));
    const TestCert forged = inspector.issue(address.toString(), { kTestPrivateServerName }, { address });
    struct Case {
        const char* name;
        QList<quint16> listening;
        int reported;
    };
    const Case cases[] = {
        { "both refused for the certificate", { 5228, 443 }, 1 },
        { "one refused for the certificate, one not answered", { 5228 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeManagerServer::Options options;
        options.address = address;
        options.ports = c.listening;
        options.certificate = forged;
        server = std::make_unique<FakeManagerServer>();
        ASSERT_TRUE(server->start(options));
        RecordingClient client;
        for (int attempt = 1; attempt <= 2; ++attempt) {
            client.connectToSvr({ entry({ 5228, 443 }) }, 0, 0);
            ASSERT_TRUE(runUntil([&] { return client.reports.size() == attempt; }));
            EXPECT_TRUE(client.fireFailureTimerForTest());
            EXPECT_EQ(client.failed, attempt);
            EXPECT_EQ(client.certificatesRefused, attempt * c.reported);
            EXPECT_FALSE(client.fireFailureTimerForTest());
            EXPECT_EQ(client.certificatesRefused, attempt * c.reported);
            // The attempt's probes are gone before the next one starts.
            ASSERT_TRUE(runUntil([&] { return client.findChildren<VSslSocket*>().isEmpty(); }));
        }
        client.stop(true);
        server.reset();
    }
}

TEST_F(ConnectionManagerTest, NoPathAtAllStillEndsInAFailure)
{
    {
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        settings.setValue(QStringLiteral("autoDiscoverConx"), false);
    }
    RecordingClient client;
    client.connectToSvr({ entry({ 5228 }) }, 0, 0);
    EXPECT_EQ(client.openProbeCount(), 0);
    EXPECT_TRUE(client.fireFailureTimerForTest());
    EXPECT_EQ(client.failed, 1);
    PVQSettings settings;
    settings.remove(QStringLiteral("Settings/autoDiscoverConx"));
}

TEST_F(ConnectionManagerTest, NetworkChangeChecksTheWinner)
{
    for (bool serverAnswers : { true, false }) {
        SCOPED_TRACE(serverAnswers);
        log.clear();
        startServer({ 5228 });
        if (!serverAnswers) {
            ScriptRule silent;
            silent.opcode = OP_NETCHANGE;
            silent.action = ScriptRule::Action::Silent;
            server->addRule(silent);
        }
        RecordingClient client;
        client.connectToSvr({ entry({ 5228 }, true) }, 0, 0); // an entry without a host name: its address
        ASSERT_TRUE(runUntil([&] { return client.connected == 1; }));
        EXPECT_EQ(client.winner()->host(), address.toString());
        client.onNetworkChanged();
        EXPECT_TRUE(client.networkCheckPending());
        ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_NETCHANGE) == 1; }));
        if (serverAnswers) {
            ASSERT_TRUE(runUntil([&] { return !client.networkCheckPending(); }));
            EXPECT_TRUE(log.contains(QStringLiteral("MS Connection still good.")));
            EXPECT_FALSE(client.fireNetCheckTimerForTest() && !client.isConnected());
            EXPECT_TRUE(client.isConnected());
            EXPECT_EQ(client.lost, 0);
        } else {
            EXPECT_TRUE(client.fireNetCheckTimerForTest());
            EXPECT_TRUE(log.contains(QStringLiteral("Net settings have changed.  Possible VPN issue.")));
            ASSERT_TRUE(runUntil([&] { return client.lost == 1; }));
            EXPECT_FALSE(client.isConnected());
        }
        EXPECT_TRUE(client.messages.isEmpty()); // the echo is the check's own
        client.stop(true);
        server.reset();
    }
}

TEST_F(ConnectionManagerTest, StopFalseReportsTheLossAndSendWithoutWinnerDrops)
{
    startServer({ 5228 });
    RecordingClient client;
    // A message for a link that is not there is freed at once, not kept for later.
    auto* early = new ObjMsg(300);
    early->addRef();
    client.send(early);
    EXPECT_EQ(early->refCount(), 1);
    early->release();
    EXPECT_EQ(client.connectionText(), QStringLiteral("not connected"));
    client.connectToSvr({ entry({ 5228 }) }, 0, 0);
    ASSERT_TRUE(runUntil([&] { return client.connected == 1; }));
    EXPECT_EQ(client.serverAddress(), address);
    EXPECT_NE(client.localIPv4Address(), 0u);
    client.stop(false);
    ASSERT_TRUE(runUntil([&] { return client.lost == 1; }));
    EXPECT_FALSE(client.isConnected());
    auto* late = new ObjMsg(301);
    late->addRef();
    client.send(late);
    EXPECT_EQ(late->refCount(), 1); // dropped, not queued on the closed link
    late->release();
    EXPECT_EQ(server->countReceived(300) + server->countReceived(301), 0);
}

// ---------------------------------------------------------------- address lookups

namespace {

QList<QHostAddress> g_machine;
QList<QHostAddress> machineAddresses()
{
    return g_machine;
}

} // namespace

TEST(ConnectionManagerAddresses, PrivateRangesAreTheRealOnes)
{
    struct Case {
        const char* address;
        bool isPrivate;
    };
    const Case cases[] = {
        { "10.0.0.1", true },
        { "10.255.255.255", true },
        { "172.16.0.1", true },
        { "172.31.255.254", true },
        { "172.15.0.1", false },
        { "172.32.0.1", false },
        { "192.168.1.1", true },
        { "192.169.0.1", false },
        { "192.0.2.1", false },
        { "100.64.0.1", false },
        { "8.8.8.8", false },
        { "1.0.0.1", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(QClient::isPrivateIPv4(QHostAddress(c.address).toIPv4Address()), c.isPrivate);
    }
}

TEST(ConnectionManagerAddresses, LookupsGoThroughTheMachinesAddressesInOrder)
{
    g_machine = { QHostAddress("127.0.0.1"), QHostAddress("169.254.3.4"), QHostAddress("192.0.2.7"),
        QHostAddress("172.20.1.1"), QHostAddress("10.1.1.1"), QHostAddress("::1"), QHostAddress("fe80::1"),
        QHostAddress("2001:db8::5"), QHostAddress("203.0.113.9") };
    MonitorHostAddrs::setAddressSourceForTest(&machineAddresses);
    QClient client;
    EXPECT_EQ(client.firstPrivateIPv4(), QHostAddress("172.20.1.1").toIPv4Address());
    EXPECT_EQ(client.findPublicIPv4(QString()), QHostAddress("192.0.2.7").toIPv4Address());
    EXPECT_EQ(client.findPublicIPv4(QStringLiteral("192.0.2.7")), QHostAddress("203.0.113.9").toIPv4Address());
    QString text;
    quint8 bytes[16] = {};
    ASSERT_TRUE(client.findIPv6Address(text, bytes, QString()));
    EXPECT_EQ(text, QStringLiteral("2001:db8::5"));
    EXPECT_EQ(bytes[0], 0x20);
    EXPECT_EQ(bytes[15], 0x05);
    EXPECT_FALSE(client.findIPv6Address(text, bytes, QStringLiteral("2001:db8::5")));
    g_machine = { QHostAddress("127.0.0.1") };
    EXPECT_EQ(client.firstPrivateIPv4(), 0u);
    EXPECT_EQ(client.findPublicIPv4(QString()), 0u);
    MonitorHostAddrs::setAddressSourceForTest(nullptr);
}
