/*
 * Finds a working connection to the speech server and runs speech and translation requests on a
 * thread of its own. On start the thread creates its SpeechTransMgr and has it probe the server
 * directly and through proxies, each probe being a TestSpeechSocket that ends in either ready or
 * its own deletion. A request message becomes a SpeechRequest in m_requests, dispatch passes it to
 * the client call for its provider, and the answer is matched by id and posted to the receiver
 * together with the record. Until then the thread owns the record, and releaseAll deletes those
 * left unanswered.
 */
#include "ui/chat/speechThread.h"

#include "base/log.h"
#include "base/proxyPort.h"
#include "base/secretStore.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "ui/chat/speechTransMgr.h"

#include <QMutex>
#include <QNetworkProxyFactory>
#include <QUrl>

namespace {

// Atomic because probes are created on the speech thread while liveCount may be called from
// another.
std::atomic<int> g_liveProbes { 0 };

// Guards the four test values below, which are set from outside and read when the probes start.
QMutex g_seamMutex;
QString g_probeHostForTest;
quint16 g_probePortForTest = 0;
bool g_useSystemProxiesForTest = false;
QList<QNetworkProxy> g_systemProxiesForTest;

int64_t nowMs()
{
    return timerNowMs(); // the session clock, which tests drive
}

// A proxy without a host name counts as direct, whatever its type says.
bool isDirect(const QNetworkProxy& proxy)
{
    return proxy.type() == QNetworkProxy::NoProxy || proxy.hostName().isEmpty();
}

} // namespace

// ---- TestSpeechSocket

TestSpeechSocket::TestSpeechSocket(QObject* parent)
    : QSslSocket(parent)
{
    g_liveProbes.fetch_add(1);
    connect(this, &QAbstractSocket::connected, this, &TestSpeechSocket::onReady);
    // Slots run in the order they were connected, so onError logs the proxy and the error before
    // displayError closes the socket.
    connect(this, &QAbstractSocket::errorOccurred, this, &TestSpeechSocket::onError);
    connect(this, &QAbstractSocket::errorOccurred, this, &TestSpeechSocket::displayError);
    connect(this, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this, &TestSpeechSocket::sslErrors);
    connect(this, &QAbstractSocket::stateChanged, this, &TestSpeechSocket::socketStateChanged);
    connect(this, &QSslSocket::encrypted, this, &TestSpeechSocket::socketEncrypted);
    connect(this, &QIODevice::readyRead, this, &TestSpeechSocket::socketReadyRead, Qt::QueuedConnection);
}

TestSpeechSocket::~TestSpeechSocket()
{
    g_liveProbes.fetch_sub(1);
}

int TestSpeechSocket::liveCount()
{
    return g_liveProbes.load();
}

void TestSpeechSocket::probe(const QString& host, quint16 port)
{
    // Certificates are verified and TLS errors never ignored.
    setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Returns before the connection stands; the outcome comes later through socketEncrypted or
    // displayError. The verify mode has to be set by then, since it applies to the handshake.
    connectToHostEncrypted(host, port);
}

// A plain TCP connection proves too little; the probe succeeds only once the TLS handshake is
// complete.
void TestSpeechSocket::onReady() { }

void TestSpeechSocket::onError(QAbstractSocket::SocketError)
{
    const QNetworkProxy p = proxy();
    if (isDirect(p))
        VLOG << QStringLiteral("Translations Thread:DIRECT connection not available: %1.").arg(errorString());
    else
        VLOG << QStringLiteral("Translations Thread:This Connection probe did not work: %1, port=%2, error=%3")
                    .arg(p.hostName())
                    .arg(p.port())
                    .arg(errorString());
}

void TestSpeechSocket::displayError(QAbstractSocket::SocketError error)
{
    vlogPrintf("Translations Thread:SSL Socket Error: %s", errorString().toUtf8().constData());
    if (error == QAbstractSocket::ProxyAuthenticationRequiredError)
        VLOG << "Translations Thread:Need to ask user for proxy credentials";
    // One outcome per probe. After ready was emitted a later error is only logged, and the socket
    // is not deleted here, because whoever received it may be using it.
    if (m_done)
        return;
    // Set before close(), which can emit further signals that lead back into these slots.
    m_done = true;
    close();
    // A failed probe has no further use; nothing else refers to it.
    deleteLater();
}

void TestSpeechSocket::sslErrors(const QList<QSslError>&)
{
    // Only logs. As ignoreSslErrors() is not called, Qt breaks off the handshake and the probe
    // ends in displayError.
    VLOG << "Translations Thread: ssl error.  Is the cert valid for the Speech Server??";
}

void TestSpeechSocket::socketStateChanged(QAbstractSocket::SocketState) { }

void TestSpeechSocket::socketEncrypted()
{
    if (m_done)
        return;
    m_done = true;
    // Passes the socket itself to the receiver, connected and encrypted.
    emit ready(this);
}

void TestSpeechSocket::socketReadyRead() { }

// ---- SpeechThread

SpeechThread::SpeechThread(VMsgReceiver* receiver)
    : VQthread(receiver)
    , m_receiver(receiver)
{
    // started is emitted on the new thread, and the direct connection runs the slot there too, so
    // the client is created on that thread and not on the one that built this object.
    connect(this, &QThread::started, this, &SpeechThread::onThreadStarted, Qt::DirectConnection);
}

SpeechThread::~SpeechThread()
{
    // A thread that never ran has only its records; one that ran released everything in cleanVThread.
    releaseAll();
}

void SpeechThread::setProbeTargetForTest(const QString& host, quint16 port)
{
    // Read once, when the probes start, so it must be set before the thread is started. An empty
    // host keeps the built-in target.
    QMutexLocker lock(&g_seamMutex);
    g_probeHostForTest = host;
    g_probePortForTest = port;
}

void SpeechThread::setSystemProxiesForTest(const QList<QNetworkProxy>& proxies, bool use)
{
    QMutexLocker lock(&g_seamMutex);
    g_systemProxiesForTest = proxies;
    // A flag of its own lets a test say "no system proxies" with an empty list, which differs from
    // asking the system.
    g_useSystemProxiesForTest = use;
}

void SpeechThread::onThreadStarted()
{
    // The signals are connected before the probes start, so an early SpeechConnected is not lost.
    m_client = new SpeechTransMgr;
    connect(m_client, &SpeechTransMgr::SpeechOpDone, this, &SpeechThread::requestResponse);
    connect(m_client, &SpeechTransMgr::SpeechConnected, this, &SpeechThread::onSpeechConnect);
    startConnectionProbes();
}

void SpeechThread::cleanVThread()
{
    releaseAll();
}

// May run twice, from cleanVThread and again from the destructor: the second run finds a null
// client and an empty list.
void SpeechThread::releaseAll()
{
    // Requests still pending get no answer.
    delete m_client;
    // A request handled after this is turned away by the null test in handleSpeechRequest.
    m_client = nullptr;
    qDeleteAll(m_requests);
    m_requests.clear();
    m_pendingCount.store(0, std::memory_order_release);
}

void SpeechThread::onThreadMsg(VThreadMsg* msg)
{
    if (msg->code() == kMsgRequest)
        handleSpeechRequest(msg);
}

void SpeechThread::handleSpeechRequest(VThreadMsg* msg)
{
    // The values are taken off the front one by one, so the sender must add them in exactly this
    // order: operation, text, from, to, audio, tag, key, provider.
    const int32_t operation = int32_t(msg->takeFirst().toInt64());
    const QString text = msg->takeFirst().toString();
    const QString from = msg->takeFirst().toString();
    const QString to = msg->takeFirst().toString();
    const QByteArray audio = msg->takeFirst().toByteArray();
    const int64_t tag = msg->takeFirst().toInt64();
    const QString key = msg->takeFirst().toString();
    const int32_t provider = int32_t(msg->takeFirst().toInt64());

    // The key is left out of the record, which later travels to the receiver; it goes only to
    // dispatch.
    auto* request = new SpeechRequest;
    request->text = text;
    request->fromLanguage = from;
    request->toLanguage = to;
    request->bytes = audio;
    request->tag = tag;
    request->operation = operation;
    request->provider = provider;
    // Answers are matched by this id; the caller's tag is just carried along.
    request->id = m_nextId.fetch_add(1, std::memory_order_acq_rel);
    // Holds the start time for now; requestResponse turns it into the duration.
    request->time = nowMs();
    // Listed before dispatch, so that an answer finds its record however soon it comes.
    m_requests.append(request);
    // The count is published for other threads, which must not touch the list itself.
    m_pendingCount.store(m_requests.count(), std::memory_order_release);

    if (!m_client || !dispatch(request, key)) {
        // Nothing was sent, so no answer can come: the record goes at once, without a message.
        vlogPrintf("Speech request %llu: provider %d does not serve operation %d",
            static_cast<unsigned long long>(request->id), provider, operation);
        m_requests.removeOne(request);
        m_pendingCount.store(m_requests.count(), std::memory_order_release);
        delete request;
    }
}

// Returns false for a provider and operation that do not go together, or when the client call
// itself returns false; the caller then deletes the record.
bool SpeechThread::dispatch(SpeechRequest* r, const QString& key)
{
    SpeechTransMgr* c = m_client;
    switch (r->provider) {
    case ProviderSpeechServer:
        switch (r->operation) {
        case SpeechOpTextToSpeech:
            return c->textToSpeech(key, r->text, r->fromLanguage, r->id);
        case SpeechOpTranslate:
            return c->translateText(key, r->text, r->fromLanguage, r->toLanguage, r->id);
        case SpeechOpSpeechToText:
            return c->speechToText(key, r->bytes, r->fromLanguage, r->id);
        case SpeechOpTtsLanguages:
            return c->getTtsLanguages(key, r->id);
        case SpeechOpAsrLanguages:
            return c->getAsrLanguages(key, r->id);
        case SpeechOpTranslateLanguages:
            return c->getTranslateLanguages(key, r->id);
        default:
            return false;
        }
    // This provider and the next serve only translation and their language lists; speech in either
    // direction goes to the speech server.
    case ProviderMicrosoft:
        if (r->operation == SpeechOpTranslate)
            return c->translateMicrosoft(key, r->text, r->fromLanguage, r->toLanguage, r->id);
        if (r->operation == SpeechOpTranslateLanguages)
            return c->getMicrosoftLanguages(key, r->id);
        return false;
    case ProviderGoogle:
        if (r->operation == SpeechOpTranslate)
            return c->translateGoogle(key, r->text, r->fromLanguage, r->toLanguage, r->id);
        if (r->operation == SpeechOpTranslateLanguages)
            return c->getGoogleLanguages(key, r->id);
        return false;
    default:
        return false;
    }
}

SpeechRequest* SpeechThread::findRequest(uint64_t id) const
{
    for (SpeechRequest* r : m_requests)
        if (r->id == id)
            return r;
    return nullptr;
}

void SpeechThread::requestResponse(bool ok, quint64 id, QString text, QByteArray bytes)
{
    SpeechRequest* request = findRequest(id);
    // The record may be gone, already answered or released. A late failure is dropped silently, a
    // late success is logged.
    if (!request) {
        if (ok)
            VLOG << "Could Not find original speech request for this response";
        return;
    }
    // From start time to elapsed milliseconds: started at 1000 and answered at 1450 gives 450.
    request->time = nowMs() - request->time;
    VThreadMsg* msg;
    if (ok) {
        request->result = text;
        // On success the answer's bytes replace the audio that was sent; a failed request keeps
        // its original audio.
        request->bytes = bytes;
        msg = new VThreadMsg(kMsgSucceeded, nullptr);
    } else {
        // On failure the same text argument carries the error.
        request->error = text;
        msg = new VThreadMsg(kMsgFailed, nullptr);
    }
    msg->setObject(request);
    // Taken off the list before posting, so releaseAll cannot delete a record that the receiver
    // already holds.
    m_requests.removeOne(request);
    m_pendingCount.store(m_requests.count(), std::memory_order_release);
    // Must stay last: once posted, the record belongs to the message and may be used on another
    // thread.
    m_receiver->postMsg(msg);
}

void SpeechThread::onSpeechConnect()
{
    m_receiver->postMsg(new VThreadMsg(kMsgConnected, nullptr));
}

void SpeechThread::startConnectionProbes()
{
    QString host = QLatin1String(kProbeHost);
    quint16 port = kProbePort;
    bool useSeamProxies = false;
    QList<QNetworkProxy> seamProxies;
    {
        // The values are copied and the lock is released before the settings and proxy lookups, so
        // a setter never waits for those.
        QMutexLocker lock(&g_seamMutex);
        if (!g_probeHostForTest.isEmpty()) {
            host = g_probeHostForTest;
            port = g_probePortForTest;
        }
        useSeamProxies = g_useSystemProxiesForTest;
        seamProxies = g_systemProxiesForTest;
    }

    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    const bool autoDiscover = settings.value(QStringLiteral("autoDiscoverConx"), true).toBool();
    const QString proxyName = settings.value(QStringLiteral("HttpsProxyName"), QString()).toString();
    const int proxyPort = settings.value(QStringLiteral("HttpsProxyPort"), 0).toInt();
    settings.endGroup();

    // A complete manual proxy is the only route tried, with no direct attempt beside it. An
    // incomplete one, such as an empty name, falls through to the automatic search even with
    // discovery switched off.
    if (!autoDiscover && !proxyName.isEmpty() && isUsableProxyPort(proxyPort)) {
        settings.beginGroup(QStringLiteral("Settings"));
        const QString user = settings.value(QStringLiteral("ProxyAuthName"), QString()).toString();
        const QString password = storedProxyPassword();
        settings.endGroup();
        const QNetworkProxy proxy(QNetworkProxy::HttpProxy, proxyName, quint16(proxyPort), user, password);
        m_client->startProbe(host, port, proxy);
        return;
    }

    m_client->startProbe(host, port, QNetworkProxy(QNetworkProxy::NoProxy));
    // Asking the system can take seconds on some platforms, which here holds up only this thread.
    const QList<QNetworkProxy> proxies = useSeamProxies
        ? seamProxies
        : QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("https://") + host)));
    for (const QNetworkProxy& proxy : proxies) {
        // System lists often contain a "no proxy" entry without a host name; the direct probe
        // above covers it. A list of that entry and one real proxy therefore makes two probes in
        // all.
        if (proxy.hostName().isEmpty())
            continue;
        VLOG << QStringLiteral("Translations Thread:found proxy: %1").arg(proxy.hostName());
        m_client->startProbe(host, port, proxy);
    }
}
