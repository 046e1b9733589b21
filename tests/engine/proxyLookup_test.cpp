/*
 * Checks how proxies are discovered, stored and then used by the manager link and the room link.
 * Discovery asks fakeQuery in place of the system; it answers from two lists that a test fills
 * under a lock, and a gate can hold the answer back to fix the order of events. Configured proxies
 * go in through the settings file, which the fixture clears before and after each test because the
 * code under test reads and writes the same keys. The first tests look at the probe sockets
 * directly, the later ones run real sign-ons and room entries through fake proxies on loopback.
 * The captured log serves as evidence too: lines are counted to prove what ran, and searched to
 * prove that the proxy password is not in them.
 */
#include "engine/proxyLookup.h"

#include "base/globals.h"
#include "base/storedCipher.h"
#include "base/userPrefs.h"
#include "engine/client.h"
#include "engine/mgrThread.h"
#include "engine/roomClient.h"
#include "engine/vClientRoom.h"
#include "engine/vEngine.h"
#include "engineTestUtil.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "servers/loopback.h"
#include "servers/mgrSignOn.h"
#include "servers/mgrSignOnProxy.h"
#include "support/secretService.h"
#include "support/testSession.h"
#include "support/threadCalls.h"
#include "twoClient/twoClientFixture.h"

#include <QMutex>
#include <QThread>
#include <QtTest/QTest>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

// Writes through a settings object of its own, inside the group "Settings". setting() and
// clearProxySettings() open the same group, so a key written here is found and removed by them.
void setSetting(const char* key, const QVariant& value)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QLatin1String(key), value);
    settings.endGroup();
}

// A missing key gives an invalid QVariant, whose toInt() is 0. The tests use both: isValid() to
// see that a key is gone, and a port of 0 for "nothing remembered yet".
QVariant setting(const char* key)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    return settings.value(QLatin1String(key));
}

// Removes the configured proxies, the credentials and the three "last..." keys of the remembered
// proxy. Tests that loop over cases call it per case, as a proxy left by one case would otherwise
// be probed or reported in the next. A key that a new test writes has to be added to this list.
void clearProxySettings()
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    for (const char* key :
        { kAutoDiscoverConxKey, kHttpsProxyNameKey, kHttpsProxyPortKey, kSocksProxyNameKey, kSocksProxyPortKey,
            kProxyAuthNameKey, kProxyAuthPasswordKey, "lastProxyName", "lastProxyPort", "lastProxyType" })
        settings.remove(QLatin1String(key));
}

// What the fake system proxy factory answers, per asked address; a gate holds the answer back.
QMutex gAnswersLock;
// Both lists are read by the thread that runs the lookup and written by the test's thread, so they
// are touched only under gAnswersLock. This one answers for the host of kProxyQueryUrl,
// gFallbackAnswer for other hosts.
QList<QNetworkProxy> gFirstAnswer;
QList<QNetworkProxy> gFallbackAnswer;
// The answer waits until the test opens the gate; the bound only frees the thread of a test that failed
// before it opened it.
class AnswerGate {
public:
    // The flag changes under the mutex, so a thread between its check and its sleep cannot miss
    // the change. The notification follows after the unlock, so that a woken thread finds the
    // mutex free.
    void set(bool open)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_open = open;
        }
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate is tested before the first sleep, so an open gate costs no wait, and again
        // after each wake-up. The result is not looked at: after five seconds the caller goes on
        // as if the gate were open. A test that relies on a closed gate must therefore reach its
        // goal within that time.
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    // Open from the start, so only a test that closes the gate makes its lookups wait.
    bool m_open = true;
};
AnswerGate gGate;

// Passes the gate before it takes the lock. The other way round, a waiting lookup would hold
// gAnswersLock and block a test that wants to change the answers. It also means that the lists are
// read as they stand once the gate has opened.
QList<QNetworkProxy> fakeQuery(const QNetworkProxyQuery& query)
{
    gGate.pass();
    QMutexLocker lock(&gAnswersLock);
    return query.url().host() == QUrl(QLatin1String(kProxyQueryUrl)).host() ? gFirstAnswer : gFallbackAnswer;
}

// The system's way of saying "connect directly": a list holding this single entry stands for no
// proxy found.
const QNetworkProxy kNone(QNetworkProxy::NoProxy);

// A connection manager on the test's own thread, recording its reports.
class ProbingClient : public QClient {
public:
    // The probes are found as child objects of the client, in the order of the child list. Tests
    // index this list to check the order in which probes were made.
    QList<VSslSocket*> sockets() const { return findChildren<VSslSocket*>(); }
    // Counters rather than flags, so that a report sent twice shows up as 2.
    int connected = 0;
    int failed = 0;
    int lost = 0;

    // Starts a discovery without connectToSvr, so a test needs no target and no server to have one
    // running.
    void discover() { startProxyProbes(true); }

protected:
    void onServerConnected() override { ++connected; }
    void onServerFailed() override { ++failed; }
    void onServerLost() override { ++lost; }
};

// Full certificate validation is asked for, so a link to a loopback server succeeds only when that
// server's certificate is trusted, which LoopbackTrust is there to arrange.
RoomConnectionInfo entryFor(const QString& target, const QList<quint16>& ports)
{
    RoomConnectionInfo e;
    e.hostName = target;
    e.sslStrategy = kSslFullValidation;
    e.ports = ports;
    return e;
}

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared here as well as in TearDown, since a run that died midway leaves its keys in the
        // settings file.
        clearProxySettings();
        ProxyLookup::setQueryFunctionForTest(&fakeQuery);
        gGate.set(true);
        // Held to the end of SetUp, as lookups read the lists from their own threads. Both answers
        // start as "direct", so a test names only the proxies it needs.
        QMutexLocker lock(&gAnswersLock);
        gFirstAnswer = { kNone };
        gFallbackAnswer = { kNone };
    }
    void TearDown() override
    {
        ProxyLookup::setQueryFunctionForTest(nullptr);
        // A test that failed with the gate closed would leave it so; opening it lets a lookup
        // still waiting there finish now instead of after its time limit.
        gGate.set(true);
        clearProxySettings();
    }

    // GoogleTest builds a new fixture object for each test, so each has a capture of its own.
    // Within a test the lines pile up across the cases of a loop unless clear() is called.
    LogCapture log;
};

} // namespace

TEST_F(ProxyTest, DiscoveryReportAndTheRememberedProxy)
{
    const QNetworkProxy found(QNetworkProxy::HttpProxy, QStringLiteral("proxy.corp.test"), 3128);
    const struct {
        const char* name;
        QList<QNetworkProxy> first;
        QList<QNetworkProxy> fallback;
        QString lastName;
        int lastPort;
        // The number of a QNetworkProxy::ProxyType, as it is kept in the settings: 1 is
        // Socks5Proxy and 3 is HttpProxy, which is why the last case reports its 1 as
        // "Socks5Proxy".
        int lastType;
        QStringList reportHas;
        QStringList reportLacks;
        // Expected length of proxies(). With nothing found it is still 1, and a proxy from the
        // fallback site gives 1 and not 2, so the direct answer of the first site is not kept
        // beside it. A remembered proxy equal to the discovered one adds nothing; a different one
        // makes it 2.
        int proxies;
    } cases[] = {
        { "nothing anywhere", { kNone }, { kNone }, QString(), 0, 0,
            { QStringLiteral("No proxies found. Checking registry for more....\r\n"),
                QStringLiteral("No proxies found in the registry.End Proxy lookup\r\n\r\n") },
            { QStringLiteral("From Registry") }, 1 },
        { "fallback site finds one", { kNone }, { found }, QString(), 0, 0,
            { QStringLiteral("found 1\r\nHttpProxy proxy.corp.test : 3128\r\n") },
            { QStringLiteral("No proxies found.") }, 1 },
        { "remembered equals discovered", { found }, { kNone }, QStringLiteral("proxy.corp.test"), 3128, 3, {},
            { QStringLiteral("From Registry"), QStringLiteral("No proxies found in the registry.") }, 1 },
        { "remembered is added", { found }, { kNone }, QStringLiteral("socks.corp.test"), 1080, 1,
            { QStringLiteral("From Registry: Socks5Proxy socks.corp.test : 1080\r\n") }, {}, 2 },
    };
    for (const auto& c : cases) {
        clearProxySettings();
        // An empty name means that nothing is remembered: the three keys stay absent instead of
        // being stored as empty values.
        if (!c.lastName.isEmpty()) {
            setSetting("lastProxyName", c.lastName);
            setSetting("lastProxyPort", c.lastPort);
            setSetting("lastProxyType", c.lastType);
        }
        {
            QMutexLocker lock(&gAnswersLock);
            gFirstAnswer = c.first;
            gFallbackAnswer = c.fallback;
        }
        ProxyLookup lookup;
        int completed = 0;
        // A connection to a lambda without a context object runs in the emitting thread at once.
        // As doLookup() is called on this thread, the count is final when it returns and no event
        // loop is needed.
        QObject::connect(&lookup, &ProxyLookup::lookupComplete, [&] { ++completed; });
        lookup.doLookup();
        EXPECT_EQ(completed, 1) << c.name;
        const QString report = lookup.report();
        EXPECT_TRUE(report.startsWith(QStringLiteral("\r\n\r\nAuto discover Proxies\r\n"))) << c.name;
        for (const QString& s : c.reportHas)
            EXPECT_TRUE(report.contains(s)) << c.name << " lacks " << s.toStdString();
        for (const QString& s : c.reportLacks)
            EXPECT_FALSE(report.contains(s)) << c.name << " has " << s.toStdString();
        EXPECT_EQ(lookup.proxies().size(), c.proxies) << c.name;
        EXPECT_TRUE(log.contains(QStringLiteral("End Proxy lookup"))) << c.name;
    }
}

// NoProxy and DefaultProxy share the name "Direct"; the other types are logged under their Qt
// names.
TEST_F(ProxyTest, TypeNamesOfTheLog)
{
    EXPECT_EQ(ProxyLookup::proxyTypeName(QNetworkProxy::Socks5Proxy), QStringLiteral("Socks5Proxy"));
    EXPECT_EQ(ProxyLookup::proxyTypeName(QNetworkProxy::NoProxy), QStringLiteral("Direct"));
    EXPECT_EQ(ProxyLookup::proxyTypeName(QNetworkProxy::HttpProxy), QStringLiteral("HttpProxy"));
    EXPECT_EQ(ProxyLookup::proxyTypeName(QNetworkProxy::HttpCachingProxy), QStringLiteral("HttpCachingProxy"));
    EXPECT_EQ(ProxyLookup::proxyTypeName(QNetworkProxy::FtpCachingProxy), QStringLiteral("FtpCachingProxy"));
    EXPECT_EQ(ProxyLookup::proxyTypeName(QNetworkProxy::DefaultProxy), QStringLiteral("Direct"));
}

TEST_F(ProxyTest, PasswordIsStoredEncipheredOnly)
{
    const QString secret = QStringLiteral("s3cret proxy pw");
    storeProxyPassword(secret);
    // Read back before the secret jobs are waited for, so a stored password has to be available at
    // once, even while its saving is still under way.
    EXPECT_EQ(storedProxyPassword(), secret);
    // No secret store answers here: it lands in the settings file, under the install's key.
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    // Reads the settings entry itself, past storedProxyPassword(), to see the form in which the
    // password is kept.
    const QVariant raw = setting(kProxyAuthPasswordKey);
    EXPECT_EQ(raw.type(), QVariant::ByteArray);
    EXPECT_FALSE(raw.toByteArray().contains(secret.toUtf8()));
    EXPECT_EQ(decryptStoredString(raw.toByteArray()), secret);
    // Storing an empty password removes the key altogether, so the entry is then invalid and not
    // an enciphered empty string.
    storeProxyPassword(QString());
    EXPECT_FALSE(setting(kProxyAuthPasswordKey).isValid());
    EXPECT_TRUE(storedProxyPassword().isEmpty());
}

TEST_F(ProxyTest, CustomModeProbesHttpsThenSocksPerPortWithTheCredentials)
{
    setSetting(kAutoDiscoverConxKey, false);
    setSetting(kHttpsProxyNameKey, QStringLiteral("127.0.0.1"));
    setSetting(kHttpsProxyPortKey, 9);
    setSetting(kSocksProxyNameKey, QStringLiteral("127.0.0.1"));
    setSetting(kSocksProxyPortKey, 9);
    setSetting(kProxyAuthNameKey, QStringLiteral("proxyuser"));
    storeProxyPassword(QStringLiteral("proxy pw"));

    auto client = std::make_unique<ProbingClient>();
    client->connectToSvr({ entryFor(QStringLiteral("mgr.palvek.test"), { 5228, 443 }) }, 0, 0);
    // Taken right after connectToSvr, with no event loop run in between: the probes must exist
    // when the call returns. Two ports times two proxies make four sockets.
    const QList<VSslSocket*> sockets = client->sockets();
    ASSERT_EQ(sockets.size(), 4);
    // The ports form the outer loop and the proxy kinds the inner one: 5228 by HTTPS, 5228 by
    // SOCKS5, then 443 by HTTPS and 443 by SOCKS5. These are the ports of the manager; the
    // proxies' own port is 9 throughout.
    const struct {
        int kind;
        QNetworkProxy::ProxyType type;
        quint16 port;
    } order[] = { { kProbeHttpsProxy, QNetworkProxy::HttpProxy, 5228 },
        { kProbeSocks5Proxy, QNetworkProxy::Socks5Proxy, 5228 }, { kProbeHttpsProxy, QNetworkProxy::HttpProxy, 443 },
        { kProbeSocks5Proxy, QNetworkProxy::Socks5Proxy, 443 } };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sockets[i]->kind(), order[i].kind) << i;
        EXPECT_EQ(sockets[i]->proxy().type(), order[i].type) << i;
        EXPECT_EQ(sockets[i]->targetPort(), order[i].port) << i;
        EXPECT_EQ(sockets[i]->proxy().user(), QStringLiteral("proxyuser")) << i;
        EXPECT_EQ(sockets[i]->proxy().password(), QStringLiteral("proxy pw")) << i;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Use custom user connection settings.")));
    EXPECT_EQ(client->runningLookup(), nullptr); // no discovery in custom mode
    // Every probe fails at the closed port; one failure report follows.
    ASSERT_TRUE(runUntil([&] { return client->openProbeCount() == 0; }));
    // The report comes from a timer. Firing it by hand spares the test the real delay, and the
    // assertion also proves that the timer was pending.
    ASSERT_TRUE(client->fireFailureTimerForTest());
    EXPECT_EQ(client->failed, 1);
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("proxy pw"))) << line.toStdString();
}

TEST_F(ProxyTest, CustomModeWithoutProxiesReportsAFailure)
{
    setSetting(kAutoDiscoverConxKey, false);
    auto client = std::make_unique<ProbingClient>();
    client->connectToSvr({ entryFor(QStringLiteral("mgr.palvek.test"), { 5228, 443 }) }, 0, 0);
    EXPECT_TRUE(client->sockets().isEmpty());
    // With automatic mode off and no proxy named there is nothing to probe, not even a direct
    // link. The failure is still reported through the timer and not from within connectToSvr, so
    // the caller gets it in the same way as after failed probes.
    EXPECT_TRUE(client->failureTimerPending());
    ASSERT_TRUE(client->fireFailureTimerForTest());
    EXPECT_EQ(client->failed, 1);
}

// A stored port outside 1..65535 (left by an older client) takes its proxy out of use: it is never
// cut to 16 bits and sent to another port.
TEST_F(ProxyTest, StoredPortsOutsideTheSixteenBitRangeLeaveTheirProxyUnused)
{
    // The values sit on both sides of each limit. Cut to 16 bits, 70000 would become 4464, 99998
    // would become 34462 and -1 would become 65535, all of them usable ports, so a plain cast
    // would quietly probe the wrong one.
    const struct {
        int port;
        bool used;
    } cases[] = { { 1, true }, { 8080, true }, { 65535, true }, { 0, false }, { -1, false }, { 65536, false },
        { 70000, false }, { 99998, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        clearProxySettings();
        setSetting(kAutoDiscoverConxKey, false);
        setSetting(kHttpsProxyNameKey, QStringLiteral("127.0.0.1"));
        setSetting(kHttpsProxyPortKey, c.port);
        setSetting(kSocksProxyNameKey, QStringLiteral("127.0.0.2"));
        setSetting(kSocksProxyPortKey, c.port);
        auto client = std::make_unique<ProbingClient>();
        client->connectToSvr({ entryFor(QStringLiteral("mgr.palvek.test"), { 443 }) }, 0, 0);
        const QList<VSslSocket*> sockets = client->sockets();
        if (!c.used) {
            EXPECT_TRUE(sockets.isEmpty());
            // Both proxies dropped out, so this ends like custom mode with no proxies: no socket,
            // and a failure report on its way.
            EXPECT_TRUE(client->failureTimerPending());
            continue;
        }
        ASSERT_EQ(sockets.size(), 2);
        EXPECT_EQ(sockets[0]->proxy().type(), QNetworkProxy::HttpProxy);
        EXPECT_EQ(sockets[1]->proxy().type(), QNetworkProxy::Socks5Proxy);
        for (VSslSocket* socket : sockets)
            EXPECT_EQ(int(socket->proxy().port()), c.port);
    }
}

namespace {

// Adds a fake manager on a loopback address, listening on both manager ports, and points the
// global server name at it for the length of the test.
class ProxyLoopbackTest : public ProxyTest {
protected:
    void SetUp() override
    {
        ProxyTest::SetUp();
        ASSERT_TRUE(trust.isValid());
        trust.usePrivateMode();
        server = startFakeManager(trust, address, { 5228, 443 });
        ASSERT_TRUE(server);
        installMgrSignOn(*server);
        savedHost = gIMServer;
        // The global name is what a TestSession connects to, so it must be set before a test
        // creates one. The old value is kept, as the global outlives this test.
        gIMServer = address.toString();
    }
    // Undone in reverse: the session goes first, while the server it is linked to still exists,
    // and the settings are cleared last, when no session is left to write a remembered proxy into
    // them.
    void TearDown() override
    {
        session.reset();
        server.reset();
        gIMServer = savedHost;
        ProxyTest::TearDown();
    }

    // A null proxy leaves its keys unset, so that kind is not probed. The proxies must be started
    // before this call, because their ports are read here. The credentials are stored in both
    // cases.
    void configure(FakeProxy* https, FakeProxy* socks)
    {
        setSetting(kAutoDiscoverConxKey, false);
        if (https) {
            setSetting(kHttpsProxyNameKey, https->address().toString());
            setSetting(kHttpsProxyPortKey, https->port());
        }
        if (socks) {
            setSetting(kSocksProxyNameKey, socks->address().toString());
            setSetting(kSocksProxyPortKey, socks->port());
        }
        setSetting(kProxyAuthNameKey, QStringLiteral("proxyuser"));
        storeProxyPassword(QStringLiteral("proxy pw"));
    }

    LoopbackTrust trust;
    QHostAddress address = processLoopbackAddress(3);
    QString savedHost;
    std::unique_ptr<FakeManagerServer> server;
    std::unique_ptr<TestSession> session;
};

} // namespace

TEST_F(ProxyLoopbackTest, SignOnThroughBothConfiguredProxiesSendsTheCredentials)
{
    FakeProxy https(FakeProxy::Kind::HttpsConnect);
    FakeProxy socks(FakeProxy::Kind::Socks5);
    ASSERT_TRUE(https.start(QHostAddress::LocalHost));
    ASSERT_TRUE(socks.start(QHostAddress::LocalHost));
    https.requireCredentials(QStringLiteral("proxyuser"), QStringLiteral("proxy pw"));
    socks.requireCredentials(QStringLiteral("proxyuser"), QStringLiteral("proxy pw"));
    configure(&https, &socks);

    session = std::make_unique<TestSession>();
    session->connectToMgr();
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onManagerConnected")); }));
    EXPECT_TRUE(session->linkUsesProxy());
    // Both kinds were asked for the manager's address, with the credentials.
    ASSERT_TRUE(runUntil([&] { return https.tunnelCount() >= 1 && socks.tunnelCount() >= 1; }));
    // Only accepted requests are compared. The flag is needed because the loop would also pass on
    // a list with no accepted request in it.
    for (const FakeProxy* proxy : { &https, &socks }) {
        bool accepted = false;
        for (const FakeProxy::Request& r : proxy->requests()) {
            if (!r.accepted)
                continue;
            accepted = true;
            EXPECT_EQ(r.host, address.toString());
            EXPECT_TRUE(r.port == 5228 || r.port == 443) << r.port;
            EXPECT_EQ(r.user, QStringLiteral("proxyuser"));
            EXPECT_EQ(r.password, QStringLiteral("proxy pw"));
        }
        EXPECT_TRUE(accepted);
    }
    // Every validated proxied probe, winner or too slow, leaves its proxy remembered.
    ASSERT_TRUE(runUntil([&] { return setting("lastProxyPort").toInt() != 0; }));
    const int remembered = setting("lastProxyPort").toInt();
    EXPECT_TRUE(remembered == https.port() || remembered == socks.port()) << remembered;
    EXPECT_EQ(setting("lastProxyName").toString(), QStringLiteral("127.0.0.1"));
    session.reset(); // the sockets' own log lines go out with them
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("proxy pw"))) << line.toStdString();
}

TEST_F(ProxyLoopbackTest, ARefusingProxyEndsInOneFailureReport)
{
    FakeProxy https(FakeProxy::Kind::HttpsConnect);
    ASSERT_TRUE(https.start(QHostAddress::LocalHost));
    https.setRefuseAll(true);
    configure(&https, nullptr);
    auto client = std::make_unique<ProbingClient>();
    client->connectToSvr({ entryFor(address.toString(), { 5228, 443 }) }, 0, 0);
    ASSERT_TRUE(runUntil([&] { return client->openProbeCount() == 0; }));
    EXPECT_GE(https.requests().size(), 2); // both ports asked for, none let through
    for (const FakeProxy::Request& r : https.requests())
        EXPECT_FALSE(r.accepted);
    EXPECT_EQ(https.tunnelCount(), 0);
    EXPECT_EQ(client->connected, 0);
    ASSERT_TRUE(client->fireFailureTimerForTest());
    EXPECT_EQ(client->failed, 1);
    // The refusal held at the proxy: not one link check reached the manager, neither through a
    // tunnel nor by a direct probe, which custom mode does not make.
    EXPECT_EQ(server->countReceived(OP_IS_VALID_LINK), 0);
}

TEST_F(ProxyLoopbackTest, DiscoveryEndingAfterADirectWinProbesNoProxy)
{
    FakeProxy https(FakeProxy::Kind::HttpsConnect);
    ASSERT_TRUE(https.start(QHostAddress::LocalHost));
    {
        // The system's answer names a proxy that really listens, so a probe sent to it by mistake
        // would be seen in its request list.
        QMutexLocker lock(&gAnswersLock);
        gFirstAnswer = { QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), https.port()) };
    }
    gGate.set(false); // discovery answers only after the direct probe has won
    auto client = std::make_unique<ProbingClient>();
    client->connectToSvr({ entryFor(address.toString(), { 5228 }) }, 0, 0);
    // A lookup is running, so automatic mode did start a discovery beside the direct probe;
    // without this check the test could pass with no discovery at all.
    ASSERT_NE(client->runningLookup(), nullptr);
    ASSERT_TRUE(runUntil([&] { return client->connected == 1; }));
    gGate.set(true);
    ASSERT_TRUE(runUntil([&] { return client->runningLookup() == nullptr; }));
    // The lookup goes with the end of its thread: waited for, so that no thread of this test still logs
    // when the next one runs or the process ends.
    EXPECT_TRUE(runUntil([&] { return log.count(QStringLiteral("-- ProxyLookup. Destroyed")) == 1; }));
    EXPECT_TRUE(log.contains(QStringLiteral("-- ProxyLookup.  No proxy required, already connected direct")));
    // Checked only after the lookup has ended, when proxy probes would have been made. The empty
    // request list of the proxy confirms it from the other side.
    for (VSslSocket* s : client->sockets())
        EXPECT_EQ(s->kind(), kProbeDirect);
    EXPECT_TRUE(https.requests().isEmpty());
}

// Every discovery is deleted: one superseded by a newer one when its answer comes, the current one
// once read, and one still asking the system when its client goes away, as soon as its thread ends.
TEST_F(ProxyTest, EveryDiscoveryIsDeleted)
{
    gGate.set(false);
    auto client = std::make_unique<ProbingClient>();
    // Both lookups wait at the gate. The second takes the place of the first, yet the client keeps
    // track of the two until their threads have answered, hence the count of 2.
    client->discover();
    client->discover();
    EXPECT_EQ(client->trackedLookups(), 2);
    gGate.set(true);
    ASSERT_TRUE(runUntil([&] { return client->trackedLookups() == 0; }));
    EXPECT_TRUE(runUntil([&] { return log.count(QStringLiteral("-- ProxyLookup. Destroyed")) == 2; }));
    EXPECT_EQ(client->runningLookup(), nullptr);

    // The client is destroyed while this third lookup hangs at the gate. That works only as long
    // as the client's stop wait is shorter than the five seconds of the gate, otherwise the thread
    // would end by itself and the log line would not come.
    gGate.set(false);
    client->discover();
    client.reset(); // waits kLookupThreadStopWaitMs in short steps, then leaves the thread to end alone
    EXPECT_TRUE(
        log.contains(QStringLiteral("-- ProxyLookup. A discovery thread did not end; it is freed when it does")));
    // Still 2: the third lookup outlives its client and is destroyed only after the gate opens,
    // which brings the count to 3.
    EXPECT_EQ(log.count(QStringLiteral("-- ProxyLookup. Destroyed")), 2);
    gGate.set(true);
    EXPECT_TRUE(runUntil([&] { return log.count(QStringLiteral("-- ProxyLookup. Destroyed")) == 3; }));
    // The thread object goes in this thread's loop; a leak here fails the sanitized run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

const QString kProxyUser = QStringLiteral("proxyuser");
const QString kProxyPassword = QStringLiteral("proxy pw");

// The proxy's tunnels that were let through to host and port.
QList<FakeProxy::Request> tunnelsTo(const FakeProxy& proxy, const QString& host, quint16 port)
{
    QList<FakeProxy::Request> found;
    for (const FakeProxy::Request& r : proxy.requests())
        if (r.accepted && r.host == host && r.port == port)
            found << r;
    return found;
}

// What the room's connection manager holds, read in its engine thread.
struct RoomLinkState {
    // The defaults describe an engine without a link, so a missing RoomClient fails the checks on
    // the state instead of crashing the test.
    bool connected = false;
    bool usedProxy = false;
    QHostAddress serverAddress;
};

// The lambda runs in the engine's thread, which owns the link, and fills the local state by
// reference. It must therefore have finished before this function returns.
RoomLinkState roomLinkOf(VClientRoom* room)
{
    RoomLinkState state;
    VEngine* engine = room->engine();
    EXPECT_TRUE(testsupport::runInThread(engine, [&] {
        if (RoomClient* link = engine->roomClient()) {
            state.connected = link->isConnected();
            state.usedProxy = link->usedProxy();
            state.serverAddress = link->serverAddress();
        }
    }));
    return state;
}

// Takes the settings, the fake query and the log from ProxyTest but not the manager of
// ProxyLoopbackTest, as TwoClientFixture starts servers of its own.
class RoomThroughProxyTest : public ProxyTest { };

} // namespace

// Custom proxy settings: the room is entered through the configured proxy as the manager was, the proxy
// asked for the room server's address and port (with the credentials when it wants them), and the media
// links aim at the room server itself.
TEST_F(RoomThroughProxyTest, TheConfiguredProxyCarriesTheRoomLink)
{
    const struct {
        const char* name;
        FakeProxy::Kind kind;
        bool credentials;
    } cases[] = {
        { "HTTPS", FakeProxy::Kind::HttpsConnect, false },
        { "HTTPS with credentials", FakeProxy::Kind::HttpsConnect, true },
        { "SOCKS5", FakeProxy::Kind::Socks5, false },
        { "SOCKS5 with credentials", FakeProxy::Kind::Socks5, true },
    };
    for (const auto& c : cases) {
        // Without this the credentials of the second case would still be set in the third, and its
        // HTTPS proxy would be probed beside the SOCKS5 one.
        clearProxySettings();
        FakeProxy proxy(c.kind);
        ASSERT_TRUE(proxy.start(QHostAddress::LocalHost)) << c.name;
        // Chooses which pair of keys is written. The other pair stays empty, so the proxy under
        // test is the only way out.
        const bool https = c.kind == FakeProxy::Kind::HttpsConnect;
        setSetting(kAutoDiscoverConxKey, false);
        setSetting(https ? kHttpsProxyNameKey : kSocksProxyNameKey, proxy.address().toString());
        setSetting(https ? kHttpsProxyPortKey : kSocksProxyPortKey, proxy.port());
        if (c.credentials) {
            proxy.requireCredentials(kProxyUser, kProxyPassword);
            setSetting(kProxyAuthNameKey, kProxyUser);
            storeProxyPassword(kProxyPassword);
        }

        TwoClientFixture fixture;
        QString why;
        ASSERT_TRUE(fixture.startServers(&why)) << c.name << ": " << why.toStdString();
        TwoClientFixture::Client& cara = fixture.client(0);
        ASSERT_TRUE(fixture.signOn(cara, &why)) << c.name << ": " << why.toStdString();
        EXPECT_TRUE(cara.session->linkUsesProxy()) << c.name;
        ASSERT_TRUE(fixture.enter(cara, true, &why)) << c.name << ": " << why.toStdString();

        // Filtered by the room server's address and port, because the manager link goes through
        // the same proxy and its tunnels would otherwise count as well.
        const QList<FakeProxy::Request> tunnels
            = tunnelsTo(proxy, fixture.roomAddress().toString(), kFakeRoomDefaultPort);
        ASSERT_FALSE(tunnels.isEmpty()) << c.name;
        for (const FakeProxy::Request& r : tunnels) {
            // Checked in both directions: a proxy that asks for no credentials must see empty
            // ones.
            EXPECT_EQ(r.user, c.credentials ? kProxyUser : QString()) << c.name;
            EXPECT_EQ(r.password, c.credentials ? kProxyPassword : QString()) << c.name;
        }
        const RoomLinkState link = roomLinkOf(fixture.room(0));
        EXPECT_TRUE(link.connected) << c.name;
        EXPECT_TRUE(link.usedProxy) << c.name;
        // The link reports the room server and not the proxy at its near end; this is the address
        // that the media links need.
        EXPECT_EQ(link.serverAddress, fixture.roomAddress()) << c.name;
        EXPECT_EQ(setting("lastProxyPort").toInt(), int(proxy.port())) << c.name;
        fixture.tearDown(); // the sockets' own log lines go out with them
        for (const QString& line : log.lines())
            ASSERT_FALSE(line.contains(kProxyPassword)) << c.name << ": " << line.toStdString();
    }
}

// Automatic mode, on a network where only the proxy that the system reports reaches the room server: the
// room link's direct probe is refused, its own discovery finds the proxy, and the room is entered through
// it.
TEST_F(RoomThroughProxyTest, TheRoomLinksDiscoveryFindsTheProxyThatAloneReachesTheRoom)
{
    // Pairs the kind of fake proxy with the Qt type under which the system would report it.
    const struct {
        const char* name;
        FakeProxy::Kind kind;
        QNetworkProxy::ProxyType type;
    } cases[] = {
        { "HTTPS", FakeProxy::Kind::HttpsConnect, QNetworkProxy::HttpProxy },
        { "SOCKS5", FakeProxy::Kind::Socks5, QNetworkProxy::Socks5Proxy },
    };
    for (const auto& c : cases) {
        clearProxySettings();
        // The counts at the end of the loop are exact, so the lines of the previous case have to
        // go first.
        log.clear();
        FakeProxy proxy(c.kind);
        ASSERT_TRUE(proxy.start(QHostAddress::LocalHost)) << c.name;
        {
            QMutexLocker lock(&gAnswersLock);
            // No mode is written to the settings here, so the default applies, which is automatic
            // discovery. The fallback answer stays "direct" from SetUp.
            gFirstAnswer = { QNetworkProxy(c.type, proxy.address().toString(), proxy.port()) };
        }
        TwoClientFixture fixture;
        // Nothing listens there: only the proxy gets through, to the room server.
        const QString hidden = processLoopbackAddress(3).toString();
        fixture.setRoomProxyHost(hidden);
        proxy.routeHost(hidden, fixture.roomAddress());
        QString why;
        ASSERT_TRUE(fixture.startServers(&why)) << c.name << ": " << why.toStdString();
        TwoClientFixture::Client& cara = fixture.client(0);
        ASSERT_TRUE(fixture.signOn(cara, &why)) << c.name << ": " << why.toStdString();
        ASSERT_TRUE(fixture.enter(cara, true, &why)) << c.name << ": " << why.toStdString();

        // The proxy was asked for the hidden address, the one the client knows; turning it into
        // the real room server is the work of routeHost.
        EXPECT_FALSE(tunnelsTo(proxy, hidden, kFakeRoomDefaultPort).isEmpty()) << c.name;
        const RoomLinkState link = roomLinkOf(fixture.room(0));
        EXPECT_TRUE(link.connected) << c.name;
        EXPECT_TRUE(link.usedProxy) << c.name;
        // Two discoveries: the manager link's and the room link's.
        EXPECT_EQ(log.count(QStringLiteral("Auto discover Proxies")), 2) << c.name;
        // The line names the target and not the proxy, so the direct and the proxied probe log the
        // same text and are counted together.
        const QString directProbe
            = QStringLiteral("makeSocket: Target: %1 port: %2 ").arg(hidden).arg(kFakeRoomDefaultPort);
        EXPECT_EQ(log.count(directProbe), 2) << c.name; // the refused direct probe, then the proxied one
    }
}
