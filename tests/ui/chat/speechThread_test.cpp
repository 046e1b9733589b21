// The speech thread: requests in as 122, answers out as 123 / 124, and the connection probes that
// choose the client's proxy, against the loopback HTTPS service double and the fake CONNECT proxy.
#include "ui/chat/speechThread.h"

#include "base/globals.h"
#include "base/secretStore.h"
#include "base/userPrefs.h"
#include "servers/fakeSpeechService.h"
#include "servers/loopback.h"
#include "servers/mgrSignOnProxy.h"
#include "support/logCapture.h"
#include "support/runUntil.h"
#include "support/testReceiver.h"
#include "support/threadCalls.h"
#include "ui/chat/speechTransMgr.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QTest>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using testsupport::runUntil;

namespace {

// Drives a running SpeechThread from the test thread: requests are posted to it as messages, and
// its answers arrive at a receiver whose handler copies each record under a mutex and frees it.
// The service, the probe target and the proxies listen on one loopback address. The first tests
// follow requests to their answers; the later ones, on a derived fixture, follow the probes
// through log lines, the connected message and the proxy set on the thread's client. Endpoints,
// probe target and system proxies are static overrides, set before a thread starts and reset in
// TearDown.
const QString kKey = QStringLiteral("KEYthread9911");
// The colon matters because basic proxy credentials join user and password with one, so a split at
// any but the first colon would cut the password. The space and ampersand would show an escaping
// mistake.
const QString kProxyPassword = QStringLiteral("pa ss&w:rd");

// What the receiver took out of a 123 or 124 before freeing the record.
struct Answered {
    int32_t code = 0;
    // A copy of the record, so it stays valid after the handler has deleted the one that came with
    // the message.
    SpeechRequest record;
};

class SpeechThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(trust.isValid());
        trust.trustAsPublicCa();
        address = processLoopbackAddress(1);
        // The certificate lists the numeric address beside the host name, because a client that
        // connects by address can only match an address entry.
        const TestCert cert = trust.ca().issue(
            QStringLiteral("speech.palvek.test"), { QStringLiteral("speech.palvek.test") }, { address });
        ASSERT_TRUE(service.start(address, 0, cert));
        // The address is a process-wide global, so it is kept here and put back in TearDown for
        // the tests that follow.
        savedSpeechServer = gSpeechServerUrl;
        gSpeechServerUrl = service.baseUrl();
        SpeechTransMgr::setEndpointsForTest(service.baseUrl(), service.baseUrl());
        SpeechThread::setProbeTargetForTest(address.toString(), 443);
        SpeechThread::setSystemProxiesForTest({}, true);
        receiver.setHandler([this](VThreadMsg* msg) {
            // Connected messages reach this handler too. The cast below holds only for the two
            // answer codes, so everything else has to leave first.
            if (msg->code() != SpeechThread::kMsgSucceeded && msg->code() != SpeechThread::kMsgFailed)
                return;
            auto* record = static_cast<SpeechRequest*>(msg->object());
            std::lock_guard<std::mutex> lock(mutex);
            answers.push_back({ msg->code(), *record });
            delete record; // the receiver owns it
        });
    }

    void TearDown() override
    {
        // The thread goes first: it works with the receiver and the overrides, which must not
        // change under it while it still runs.
        stopThread();
        SpeechThread::setProbeTargetForTest(QString(), 0);
        SpeechThread::setSystemProxiesForTest({}, false);
        SpeechTransMgr::setEndpointsForTest(QString(), QString());
        SpeechTransMgr::setTransferTimeoutForTest(0);
        gSpeechServerUrl = savedSpeechServer;
    }

    // A TLS listener on port 443 of the process's address, the probes' target.
    void startProbeTarget(bool trusted = true)
    {
        // The ASSERT at the end of this helper returns from the helper only. The calling test
        // records the failure and goes on.
        TestCert cert;
        if (trusted) {
            cert = trust.ca().issue(QStringLiteral("probe.palvek.test"), {}, { address });
        } else {
            // This CA is never handed to the trust store, so a certificate from it fails the chain
            // check even though its address entry fits.
            otherCa = std::make_unique<TestCa>(QStringLiteral("Another CA"));
            cert = otherCa->issue(QStringLiteral("probe.palvek.test"), {}, { address });
        }
        ASSERT_TRUE(probeTarget.start(address, 443, cert)) << probeTarget.errorString().toStdString();
    }

    void startThread()
    {
        thread = std::make_unique<SpeechThread>(&receiver);
        thread->start();
    }

    void stopThread()
    {
        if (!thread)
            return;
        // A non-fatal check, so that reset() is reached even when the thread did not end in time.
        EXPECT_TRUE(thread->waitForEnd(5000));
        thread.reset();
    }

    // The append calls fix the message layout, which differs from the parameter order: the audio
    // comes before the tag, and the provider comes last. The casts settle the integer width that
    // each VVariant holds. Needs startThread() first, as the thread pointer is used unchecked.
    void post(int op, const QString& text, const QString& from, const QString& to, int64_t tag, int provider,
        const QByteArray& audio = QByteArray(), const QString& key = kKey)
    {
        auto* msg = new VThreadMsg(SpeechThread::kMsgRequest, nullptr);
        msg->append(VVariant(int32_t(op)));
        msg->append(VVariant(text));
        msg->append(VVariant(from));
        msg->append(VVariant(to));
        msg->append(VVariant(audio));
        msg->append(VVariant(int64_t(tag)));
        msg->append(VVariant(key));
        msg->append(VVariant(int32_t(provider)));
        thread->postMsg(msg);
    }

    // Returns a copy taken under the lock, so callers can index it freely while further answers
    // come in.
    std::vector<Answered> answered() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return answers;
    }

    // Counts messages of any code, including the connected one, which answered() does not keep.
    size_t countOf(int32_t code) const
    {
        size_t n = 0;
        for (const ReceivedMsg& m : receiver.messages())
            n += m.code == code ? 1 : 0;
        return n;
    }

    // Waits with the event loop running: the loopback servers live in this thread.
    bool waitMessages(size_t n)
    {
        return runUntil([&] { return receiver.messageCount() >= n; });
    }

    // The count runs over the whole test: waitAnswers(2) after waitAnswers(1) waits for one more
    // answer, not for two.
    bool waitAnswers(size_t n)
    {
        return runUntil([&] { return answered().size() >= n; });
    }

    LoopbackTrust trust;
    std::unique_ptr<TestCa> otherCa;
    QHostAddress address;
    FakeSpeechService service;
    FakeSpeechService probeTarget;
    TestReceiver receiver;
    // Declared after the receiver and so destroyed before it. The mutex and the answers below are
    // destroyed earlier still, though the handler uses them, which is why TearDown has to stop the
    // thread rather than leave it to the destructor.
    std::unique_ptr<SpeechThread> thread;
    QString savedSpeechServer;
    // Mutable because the const answered() locks it.
    mutable std::mutex mutex;
    std::vector<Answered> answers;
};

// The service holds the first request back, so the second overtakes it. Each answer must still
// carry the id, tag and texts of its own request.
TEST_F(SpeechThreadTest, BackToBackRequestsAreAnsweredInFinishOrder)
{
    FakeSpeechService::Answer held;
    held.hold = true;
    held.body = "{\"langs\":[]}";
    service.setAnswer("/api/TTS", held);
    service.setAnswer("/api/Translate", 200, "{\"text\":\"Hallo\"}");
    // Stands before startThread() so that no request is timed on the real clock.
    FakeTimerClock clock; // the thread times each request on it
    startThread();
    // The id that the next request will get: tag 501 becomes n and tag 502 becomes n + 1.
    const uint64_t n = thread->nextRequestId();
    post(SpeechOpTtsLanguages, QString(), QString(), QString(), 501, ProviderSpeechServer);
    post(SpeechOpTranslate, QStringLiteral("Hello"), QStringLiteral("en"), QStringLiteral("de"), 502,
        ProviderSpeechServer);

    // Fatal, because at(0) below would throw on an empty list.
    ASSERT_TRUE(waitAnswers(1));
    {
        const Answered a = answered().at(0);
        EXPECT_EQ(a.code, SpeechThread::kMsgSucceeded);
        EXPECT_EQ(a.record.id, n + 1);
        EXPECT_EQ(a.record.tag, 502);
        EXPECT_EQ(a.record.result, QStringLiteral("{\"text\":\"Hallo\"}"));
        EXPECT_EQ(a.record.text, QStringLiteral("Hello"));
        EXPECT_EQ(a.record.fromLanguage, QStringLiteral("en"));
        EXPECT_EQ(a.record.toLanguage, QStringLiteral("de"));
        EXPECT_EQ(a.record.operation, SpeechOpTranslate);
        EXPECT_EQ(a.record.provider, ProviderSpeechServer);
        EXPECT_TRUE(a.record.error.isEmpty());
        EXPECT_TRUE(a.record.bytes.isEmpty());
        EXPECT_EQ(a.record.time, 0); // the clock stood still meanwhile
    }
    // The answer to the second request does not prove that the first has reached the service. Only
    // when both are there does releasing the held answer have something to release.
    ASSERT_TRUE(runUntil([&] { return service.requests().size() == 2; }));
    EXPECT_EQ(thread->pendingCount(), 1);
    clock.advance(150); // the held answer comes measurably later
    service.releaseHeld();
    ASSERT_TRUE(waitAnswers(2));
    const Answered b = answered().at(1);
    EXPECT_EQ(b.code, SpeechThread::kMsgSucceeded);
    EXPECT_EQ(b.record.id, n);
    EXPECT_EQ(b.record.tag, 501);
    EXPECT_EQ(b.record.result, QStringLiteral("{\"langs\":[]}"));
    EXPECT_EQ(b.record.time, 150);
    EXPECT_EQ(thread->pendingCount(), 0);
}

// Each request is awaited before the next is posted, so a[0], a[1] and a[2] belong to tags 1, 2
// and 3 in that order.
TEST_F(SpeechThreadTest, FailuresComeAs124WithTheErrorAndTextToSpeechAs123WithBytes)
{
    // The explicit length of 6 keeps the zero byte in the second place; without it the array would
    // end after one byte.
    const QByteArray audio("\x01\x00\x02wav", 6);
    service.setAnswer("/api/TTS", 200, audio);
    service.setAnswer("/api/ASR", 503, "{\"error\":\"busy\"}");
    // Set before the thread starts. It applies to all three requests, but only the one to the
    // silent path lasts long enough to meet it.
    SpeechTransMgr::setTransferTimeoutForTest(250);
    FakeSpeechService::Answer silence;
    silence.silent = true;
    service.setAnswer("/api/Translate", silence);
    startThread();
    post(SpeechOpTextToSpeech, QStringLiteral("Guten Tag"), QStringLiteral("de"), QString(), 1, ProviderSpeechServer);
    ASSERT_TRUE(waitAnswers(1));
    post(SpeechOpSpeechToText, QString(), QStringLiteral("de"), QString(), 2, ProviderSpeechServer, "RIFFdata");
    ASSERT_TRUE(waitAnswers(2));
    post(SpeechOpTranslate, QStringLiteral("x"), QStringLiteral("de"), QStringLiteral("en"), 3, ProviderSpeechServer);
    ASSERT_TRUE(waitAnswers(3));

    const std::vector<Answered> a = answered();
    EXPECT_EQ(a[0].code, SpeechThread::kMsgSucceeded);
    EXPECT_EQ(a[0].record.bytes, audio);
    EXPECT_TRUE(a[0].record.result.isEmpty());

    EXPECT_EQ(a[1].code, SpeechThread::kMsgFailed);
    EXPECT_EQ(a[1].record.tag, 2);
    EXPECT_TRUE(a[1].record.error.endsWith(":json returned:{\"error\":\"busy\"}")) << a[1].record.error.toStdString();
    EXPECT_TRUE(a[1].record.result.isEmpty());
    EXPECT_EQ(a[1].record.bytes, QByteArray("RIFFdata")); // the audio stays; only success replaces it
    EXPECT_FALSE(a[1].record.error.contains(kKey));

    // The silent server: the time-out ends it as a failure through the same road.
    EXPECT_EQ(a[2].code, SpeechThread::kMsgFailed);
    EXPECT_EQ(a[2].record.tag, 3);
    EXPECT_TRUE(a[2].record.error.contains(":json returned:"));
    EXPECT_FALSE(a[2].record.error.contains(kKey));
    EXPECT_EQ(thread->pendingCount(), 0);
}

// Nothing is answered for these requests, so there is no event to wait for. A served request
// posted last marks the point at which they have all been handled.
TEST_F(SpeechThreadTest, UnservedCombinationsSendNothingAndKeepNothing)
{
    startThread();
    const uint64_t n = thread->nextRequestId();
    // Pairs of provider and operation, the reverse of the order post() takes, hence c.second
    // before c.first below. The last two entries use a provider and an operation outside the named
    // ones.
    const QList<QPair<int, int>> unserved = { { ProviderManagerServer, SpeechOpTranslate },
        { ProviderManagerServer, SpeechOpTranslateLanguages }, { ProviderMicrosoft, SpeechOpTextToSpeech },
        { ProviderMicrosoft, SpeechOpSpeechToText }, { ProviderMicrosoft, SpeechOpTtsLanguages },
        { ProviderMicrosoft, SpeechOpAsrLanguages }, { ProviderGoogle, SpeechOpTextToSpeech },
        { ProviderGoogle, SpeechOpSpeechToText }, { ProviderGoogle, SpeechOpTtsLanguages },
        { ProviderGoogle, SpeechOpAsrLanguages }, { 7, SpeechOpTranslate }, { ProviderSpeechServer, 9 } };
    for (const auto& c : unserved)
        post(c.second, QStringLiteral("t"), QStringLiteral("en"), QStringLiteral("de"), 10, c.first);
    // A served request after them: once it is answered, everything before it has been handled.
    post(SpeechOpTranslateLanguages, QString(), QString(), QString(), 11, ProviderSpeechServer);
    ASSERT_TRUE(waitAnswers(1));
    EXPECT_EQ(answered().size(), 1u);
    EXPECT_EQ(answered().at(0).record.tag, 11);
    // Unserved requests use up ids as well: with 12 of them ahead, the served one gets n + 12.
    EXPECT_EQ(answered().at(0).record.id, n + uint64_t(unserved.size()));
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().at(0).path, QStringLiteral("/api/Translate"));
    EXPECT_EQ(thread->pendingCount(), 0);
    // Counted over all messages, so a failure posted for an unserved request would show here as
    // well.
    EXPECT_EQ(countOf(SpeechThread::kMsgSucceeded) + countOf(SpeechThread::kMsgFailed), 1u);
}

TEST_F(SpeechThreadTest, AnswerWithoutItsRequestIsDropped)
{
    testsupport::LogCapture log;
    startThread();
    SpeechThread* t = thread.get();
    // Delivered in the speech thread, like the client's own signal. Qt's event queue hands the calls over
    // through locks ThreadSanitizer does not see; the thread is passed in an atomic set once both are
    // queued, so everything Qt wrote for them comes before what the speech thread does with them.
    static std::atomic<SpeechThread*> target;
    // Being static, the variable can be used by the lambda without a capture, but it also keeps
    // its value when the test is repeated in one process, so it is emptied first.
    target.store(nullptr);
    auto respond = [](bool ok, quint64 id, const QString& text) {
        SpeechThread* to = nullptr;
        // Keeps the speech thread waiting here until the release store below, which comes after
        // both calls are queued.
        while (!(to = target.load(std::memory_order_acquire)))
            std::this_thread::yield();
        to->requestResponse(ok, id, text, QByteArray());
    };
    QMetaObject::invokeMethod(
        t, [respond] { respond(false, 4242, QStringLiteral("lost")); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        t, [respond] { respond(true, 4243, QStringLiteral("late")); }, Qt::QueuedConnection);
    target.store(t, std::memory_order_release);
    post(SpeechOpAsrLanguages, QString(), QString(), QString(), 5, ProviderSpeechServer);
    ASSERT_TRUE(waitAnswers(1));
    EXPECT_EQ(answered().size(), 1u);
    EXPECT_EQ(answered().at(0).record.tag, 5);
    // Two stray answers are delivered, one failed and one successful, yet this line is expected
    // once. Neither of them reaches the receiver.
    EXPECT_EQ(log.count(QStringLiteral("Could Not find original speech request for this response")), 1);
}

TEST_F(SpeechThreadTest, RequestsPendingAtTheEndAreReleasedWithoutAnswer)
{
    FakeSpeechService::Answer silence;
    silence.silent = true;
    service.setAnswer("/translate", silence);
    startThread();
    post(SpeechOpTranslate, QStringLiteral("x"), QStringLiteral("en"), QStringLiteral("de"), 1, ProviderMicrosoft);
    // Waits until the service has the request, so that the thread is stopped with a reply really
    // outstanding and not with a message still unread.
    ASSERT_TRUE(runUntil([&] { return service.requests().size() == 1; }));
    EXPECT_EQ(thread->pendingCount(), 1);
    stopThread(); // the record and the reply go with the thread (AddressSanitizer checks the leak)
    EXPECT_TRUE(answered().empty());
}

// ---- connection probes

class SpeechProbeTest : public SpeechThreadTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first: it sets up the service and the overrides that the probes
        // need.
        SpeechThreadTest::SetUp();
        PVQSettings settings; // nothing stored from an earlier test in this process
        settings.beginGroup(QStringLiteral("Settings"));
        // With none of these keys stored, the thread tries the direct way and the system proxies,
        // which the tests that store nothing rely on.
        for (const char* key :
            { "autoDiscoverConx", "HttpsProxyName", "HttpsProxyPort", "ProxyAuthName", "ProxyAuthPassword" })
            settings.remove(QLatin1String(key));
        settings.endGroup();
        settings.sync();
    }

    // Called before startThread(), since the thread begins probing once it runs. The password goes
    // through storeProxyPassword() and not into a plain setting here.
    void storeSettings(bool autoDiscover, const QString& name, int port, const QString& user = QString(),
        const QString& password = QString())
    {
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        settings.setValue(QStringLiteral("autoDiscoverConx"), autoDiscover);
        settings.setValue(QStringLiteral("HttpsProxyName"), name);
        settings.setValue(QStringLiteral("HttpsProxyPort"), port);
        settings.setValue(QStringLiteral("ProxyAuthName"), user);
        settings.endGroup();
        settings.sync();
        storeProxyPassword(password);
    }

    // The count is also zero before the first probe exists, so this wait alone proves little; the
    // tests pair it with a wait for a message or a log line.
    bool waitProbesDone()
    {
        return runUntil([] { return TestSpeechSocket::liveCount() == 0; });
    }

    // The speech thread's own objects are read in that thread. The proxy comes back as a deep copy: a
    // string still shared with the thread's manager would be freed there inside Qt, whose reference
    // counts ThreadSanitizer does not see.
    QNetworkProxy clientProxy() const
    {
        // The lambda fills this local by reference, so the call into the speech thread has to be
        // finished before the function returns.
        QNetworkProxy proxy;
        EXPECT_TRUE(testsupport::runInThread(thread.get(), [&] {
            const QNetworkProxy p = thread->client()->networkManager()->proxy();
            const auto own = [](const QString& s) { return QString(s.constData(), s.size()); };
            proxy = QNetworkProxy(p.type(), own(p.hostName()), p.port(), own(p.user()), own(p.password()));
        }));
        return proxy;
    }
    bool clientHasWinner() const
    {
        bool winner = false;
        EXPECT_TRUE(testsupport::runInThread(thread.get(), [&] { winner = thread->client()->hasWinner(); }));
        return winner;
    }

    // A member, and so in place before SetUp and before any thread starts; the first probe lines
    // are caught too.
    testsupport::LogCapture log;
};

// The only system proxy refuses every tunnel, which leaves the direct probe as the sole possible
// winner whatever the timing.
TEST_F(SpeechProbeTest, DirectProbeWinsAndLeavesTheProxyAlone)
{
    startProbeTarget();
    FakeProxy refusing(FakeProxy::Kind::HttpsConnect);
    ASSERT_TRUE(refusing.start(address));
    refusing.setRefuseAll(true);
    SpeechThread::setSystemProxiesForTest(
        { QNetworkProxy(QNetworkProxy::HttpProxy, address.toString(), refusing.port()) }, true);
    startThread();
    ASSERT_TRUE(waitMessages(1));
    // The connected message can come before the losing probe has ended. The line about the failed
    // proxy is certain only once both sockets are gone.
    ASSERT_TRUE(waitProbesDone());
    EXPECT_EQ(countOf(SpeechThread::kMsgConnected), 1u);
    EXPECT_EQ(log.count(QStringLiteral("Translations Thread:Connection WINNER: DIRECT (NO PROXY)")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Translations Thread using DIRECT connection (no proxy).")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Translations Thread:found proxy: %1").arg(address.toString())), 1);
    EXPECT_EQ(log.count(QStringLiteral("Translations Thread:This Connection probe did not work: %1, port=%2")
                            .arg(address.toString())
                            .arg(refusing.port())),
        1);
    // DefaultProxy is what a network manager reports when no proxy was ever set on it.
    EXPECT_EQ(clientProxy().type(), QNetworkProxy::DefaultProxy);
    EXPECT_EQ(refusing.tunnelCount(), 0);
    EXPECT_TRUE(clientHasWinner());
}

TEST_F(SpeechProbeTest, ManualProxyIsTheOnlyProbeAndCarriesTheStoredCredentials)
{
    startProbeTarget();
    FakeProxy proxy(FakeProxy::Kind::HttpsConnect);
    ASSERT_TRUE(proxy.start(address));
    proxy.requireCredentials(QStringLiteral("alice"), kProxyPassword);
    storeSettings(false, address.toString(), proxy.port(), QStringLiteral("alice"), kProxyPassword);
    // A system proxy must not be asked in this mode.
    FakeProxy system(FakeProxy::Kind::HttpsConnect);
    ASSERT_TRUE(system.start(address));
    SpeechThread::setSystemProxiesForTest(
        { QNetworkProxy(QNetworkProxy::HttpProxy, address.toString(), system.port()) }, true);
    startThread();
    ASSERT_TRUE(waitMessages(1));
    ASSERT_TRUE(waitProbesDone());
    EXPECT_EQ(countOf(SpeechThread::kMsgConnected), 1u);

    bool accepted = false;
    // Requests turned down for lack of credentials may be in the list too, so user and password
    // are compared only for accepted ones, while the target must be right in each.
    for (const FakeProxy::Request& r : proxy.requests()) {
        EXPECT_EQ(r.host, address.toString());
        EXPECT_EQ(r.port, 443);
        if (r.accepted) {
            accepted = true;
            EXPECT_EQ(r.user, QStringLiteral("alice"));
            EXPECT_EQ(r.password, kProxyPassword);
        }
    }
    EXPECT_TRUE(accepted);
    EXPECT_EQ(proxy.tunnelCount(), 1);
    EXPECT_TRUE(system.requests().isEmpty());
    EXPECT_EQ(probeTarget.connections(), 1); // through the proxy; no direct probe
    EXPECT_EQ(log.count(QStringLiteral("DIRECT")), 0);

    const QNetworkProxy p = clientProxy();
    EXPECT_EQ(p.type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(p.hostName(), address.toString());
    EXPECT_EQ(p.port(), proxy.port());
    EXPECT_EQ(p.user(), QStringLiteral("alice"));
    EXPECT_EQ(p.password(), kProxyPassword);
    EXPECT_EQ(log.count(QStringLiteral("Translations Thread using this proxy: %1, port=%2 ")
                            .arg(address.toString())
                            .arg(proxy.port())),
        1);
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(kProxyPassword)) << line.toStdString();
}

// Both ways work here and either may finish first, so the test fixes no winner: it requires one
// winner, one slow line for the other, and a client proxy that agrees with the log.
TEST_F(SpeechProbeTest, SecondSuccessIsOnlyLogged)
{
    startProbeTarget();
    FakeProxy proxy(FakeProxy::Kind::HttpsConnect);
    ASSERT_TRUE(proxy.start(address));
    SpeechThread::setSystemProxiesForTest(
        { QNetworkProxy(QNetworkProxy::HttpProxy, address.toString(), proxy.port()) }, true);
    startThread();
    ASSERT_TRUE(waitProbesDone());
    ASSERT_TRUE(runUntil([&] { return log.count(QStringLiteral("Connection works but slow")) == 1; }))
        << log.text().toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Connection WINNER")), 1);
    // One connection came directly and one through the tunnel; both end at the same listener.
    EXPECT_EQ(probeTarget.connections(), 2);
    EXPECT_EQ(countOf(SpeechThread::kMsgConnected), 1u);
    const bool directWon = log.count(QStringLiteral("Connection WINNER: DIRECT (NO PROXY)")) == 1;
    if (directWon) {
        EXPECT_EQ(clientProxy().type(), QNetworkProxy::DefaultProxy);
        EXPECT_EQ(log.count(QStringLiteral("Translations Thread:Connection works but slow: %1, port=%2 ")
                                .arg(address.toString())
                                .arg(proxy.port())),
            1);
    } else {
        EXPECT_EQ(clientProxy().hostName(), address.toString());
        EXPECT_EQ(clientProxy().port(), proxy.port());
        EXPECT_EQ(log.count(QStringLiteral("Translations Thread:Connection works but slow: DIRECT (NO PROXY)")), 1);
    }
}

// Each case runs a thread from start to end, because the stored proxy is taken up by a newly
// started one. The host or the port alone makes the manual proxy unusable; the user and password
// are filled in throughout.
TEST_F(SpeechProbeTest, IncompleteManualProxyFallsBackToDiscovery)
{
    startProbeTarget();
    FakeProxy manual(FakeProxy::Kind::HttpsConnect);
    ASSERT_TRUE(manual.start(address));
    FakeProxy system(FakeProxy::Kind::HttpsConnect);
    ASSERT_TRUE(system.start(address));
    system.setRefuseAll(true);
    SpeechThread::setSystemProxiesForTest(
        { QNetworkProxy(QNetworkProxy::HttpProxy, address.toString(), system.port()) }, true);
    struct Case {
        const char* name;
        QString host;
        int port;
    };
    // 65536 above the proxy's own port would reach it if the stored value were cut to 16 bits.
    const QList<Case> cases = { { "empty name", QString(), manual.port() }, { "port 0", address.toString(), 0 },
        { "negative port", address.toString(), -1 }, { "port 65536", address.toString(), 65536 },
        { "port beyond 16 bits", address.toString(), manual.port() + 65536 } };
    // The receiver keeps its messages from case to case, so each round waits for one more than it
    // has seen, while the log is cleared and counted afresh.
    size_t seen = 0;
    int systemAsked = 0; // Qt may ask a refusing proxy more than once per probe
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeSettings(false, c.host, c.port, QStringLiteral("bob"), QStringLiteral("pw"));
        log.clear();
        startThread();
        ASSERT_TRUE(waitMessages(seen + 1));
        ASSERT_TRUE(waitProbesDone());
        seen = receiver.messageCount();
        EXPECT_EQ(log.count(QStringLiteral("Translations Thread:Connection WINNER: DIRECT (NO PROXY)")), 1);
        EXPECT_EQ(log.count(QStringLiteral("Translations Thread:found proxy:")), 1);
        EXPECT_GT(system.requests().size(), systemAsked);
        systemAsked = system.requests().size();
        EXPECT_TRUE(manual.requests().isEmpty());
        // Ends the thread before the next round replaces it and rewrites the settings.
        stopThread();
    }
}

TEST_F(SpeechProbeTest, WhenEveryProbeFailsNothingIsPosted)
{
    startProbeTarget(false); // a certificate from a CA nobody trusts
    FakeProxy refusing(FakeProxy::Kind::HttpsConnect);
    ASSERT_TRUE(refusing.start(address));
    refusing.setRefuseAll(true);
    SpeechThread::setSystemProxiesForTest(
        { QNetworkProxy(QNetworkProxy::HttpProxy, address.toString(), refusing.port()) }, true);
    startThread();
    // No message comes when everything fails, so the two failure lines, one for the direct probe
    // and one for the proxy, are what can be waited for.
    ASSERT_TRUE(runUntil(
        [&] { return log.count(QStringLiteral("Translations Thread:DIRECT connection not available:")) == 1; }));
    ASSERT_TRUE(runUntil(
        [&] { return log.count(QStringLiteral("Translations Thread:This Connection probe did not work:")) == 1; }));
    ASSERT_TRUE(waitProbesDone()); // failed probes are deleted
    // At least one, since a single handshake can report several certificate errors.
    EXPECT_GE(
        log.count(QStringLiteral("Translations Thread: ssl error.  Is the cert valid for the Speech Server??")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Translations Thread:SSL Socket Error:")), 2);
    // Zero for all codes, the connected message included.
    EXPECT_EQ(receiver.messageCount(), 0u);
    EXPECT_FALSE(clientHasWinner());
    EXPECT_EQ(clientProxy().type(), QNetworkProxy::DefaultProxy);
}

} // namespace
