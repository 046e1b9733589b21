/*
 * Turns speech and translation requests into HTTPS calls and reports their results by signal. Each
 * request method names a base address, a path and query items; makeRequest builds the request from
 * them, the shared network manager sends it, and registerReply files the reply with the caller's
 * id. When the manager reports a reply finished, operationFinished finds its record by pointer,
 * emits SpeechOpDone and frees both. Separately, startProbe opens TLS test connections, and the
 * first to finish its handshake settles which proxy the manager uses from then on.
 */
#include "ui/chat/speechTransMgr.h"

#include "base/globals.h"
#include "base/log.h"
#include "ui/chat/speechThread.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>

namespace {

// Process-wide overrides, read each time an address is asked for or a request is built, so a
// change reaches only later requests. An empty string or 0 means no override.
QString g_googleForTest;
QString g_microsoftForTest;
int g_timeoutForTest = 0;

// UTF-8, every byte but A-Z a-z 0-9 - . _ ~ as %XX: the value arrives as exactly the text.
QString encodeValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Text of a body up to its first NUL byte.
QString bodyText(const QByteArray& body)
{
    // The search works on the raw bytes, before decoding: a body of "ab", NUL, "cd" gives "ab",
    // and one without NUL (index -1) is decoded whole.
    const int nul = body.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? body : body.left(nul));
}

} // namespace

// The CA list is copied once here, and makeRequest puts this same copy into each request.
SpeechTransMgr::SpeechTransMgr(QObject* parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_caCertificates(QSslConfiguration::defaultConfiguration().caCertificates())
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &SpeechTransMgr::operationFinished);
    connect(m_manager, &QNetworkAccessManager::sslErrors, this, &SpeechTransMgr::onSslError);
}

// Order matters here. The signals are cut first, so that no reply ending during teardown reaches a
// half-destroyed object. The manager is then taken out of the child list, which keeps the base
// destructor from deleting it at once; deleteLater leaves that to the event loop, and the replies,
// being the manager's children, go with it. Only the PendingReply records are deleted directly.
SpeechTransMgr::~SpeechTransMgr()
{
    // Replies still pending are abandoned: no SpeechOpDone for them.
    disconnect(m_manager, nullptr, this, nullptr);
    m_manager->setParent(nullptr);
    m_manager->deleteLater();
    qDeleteAll(m_pending);
    m_pending.clear();
}

QString SpeechTransMgr::speechServerAddress()
{
    return gSpeechServerUrl;
}

QString SpeechTransMgr::googleAddress()
{
    return g_googleForTest.isEmpty() ? QLatin1String(kGoogleEndpoint) : g_googleForTest;
}

QString SpeechTransMgr::microsoftAddress()
{
    return g_microsoftForTest.isEmpty() ? QLatin1String(kMicrosoftEndpoint) : g_microsoftForTest;
}

void SpeechTransMgr::setEndpointsForTest(const QString& google, const QString& microsoft)
{
    g_googleForTest = google;
    g_microsoftForTest = microsoft;
}

void SpeechTransMgr::setTransferTimeoutForTest(int ms)
{
    // Negative values count as 0, so makeRequest falls back to kTransferTimeoutMs.
    g_timeoutForTest = ms > 0 ? ms : 0;
}

QByteArray SpeechTransMgr::microsoftBody(const QString& text)
{
    // A one-element array written by the JSON writer gives the text as a JSON string between brackets.
    QByteArray quoted = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    // Strips the array's brackets and keeps the escaping: the text say "hi" is written as ["say
    // \"hi\""] and leaves "say \"hi\"", quotes included. An empty text leaves two quotes, which is
    // still valid JSON.
    quoted = quoted.mid(1, quoted.size() - 2);
    return QByteArrayLiteral("[{\"Text\" : ") + quoted + QByteArrayLiteral("}]");
}

QString SpeechTransMgr::withoutQueries(const QString& text, const QList<QUrl>& urls)
{
    QString out = text;
    for (const QUrl& url : urls) {
        if (!url.isValid())
            continue;
        const QString bare = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
        for (const QString& form : { url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString() })
            if (!form.isEmpty() && form != bare)
                out.replace(form, bare);
    }
    // Any other URL: cut its query up to the next blank.
    static const QRegularExpression query(QStringLiteral("(\\b[a-zA-Z][a-zA-Z0-9+.-]*://[^\\s?#]*)[?#]\\S*"));
    out.replace(query, QStringLiteral("\\1"));
    return out;
}

// Builds the request that all calls share: encoded query, https check, TLS settings and time-out.
// It does not report a refused address itself; the request then has an empty URL, and the failure
// arrives through operationFinished like any other.
QNetworkRequest SpeechTransMgr::makeRequest(const QString& base, const QString& path, const QueryItems& items) const
{
    QString query;
    // Names and values are encoded before they are joined, so a & or = inside a value cannot start
    // a new item: text with the value "R&D +1" becomes text=R%26D%20%2B1. The query must then be
    // set in strict mode as already encoded text.
    for (const auto& item : items) {
        if (!query.isEmpty())
            query += QLatin1Char('&');
        query += encodeValue(item.first) + QLatin1Char('=') + encodeValue(item.second);
    }
    QUrl url(base + path, QUrl::StrictMode);
    if (!query.isEmpty())
        url.setQuery(query, QUrl::StrictMode);
    // Keys, tokens and the user's words and voice travel here: an address that is not https, or names no
    // host, gets no request, which then fails as one to no address does.
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        if (!base.isEmpty())
            VLOG << "Speech service address refused: only https addresses with a host are used";
        // Replacing the whole URL also drops the query, so neither key nor text stays in the
        // refused request. An empty base ends here too, but without a log line, since a path alone
        // has neither scheme nor host.
        url = QUrl();
    }
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(m_caCertificates);
    // Set explicitly, so that the certificate check does not depend on the mode in the process's
    // default configuration.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    // Qt applies this limit to a transfer that makes no progress, not to its total length. An
    // expired one is aborted and ends in operationFinished as an error.
    request.setTransferTimeout(g_timeoutForTest > 0 ? g_timeoutForTest : kTransferTimeoutMs);
    return request;
}

// The record belongs to this object until operationFinished or the destructor deletes it. It is
// filed after the manager has returned the reply, which works because Qt announces the end later,
// from the event loop.
void SpeechTransMgr::registerReply(QNetworkReply* reply, int kind, quint64 id)
{
    auto* pending = new PendingReply;
    pending->kind = kind;
    pending->id = id;
    pending->reply = reply;
    m_pending.append(pending);
}

// The result is true even for a refused address: it says that a reply was registered, while
// success or failure comes with SpeechOpDone.
bool SpeechTransMgr::get(
    const QString& base, const QString& path, const QueryItems& items, const QString& bearer, int kind, quint64 id)
{
    QNetworkRequest request = makeRequest(base, path, items);
    // Null and empty differ here: a null bearer sends no Authorization header, an empty one sends
    // "Bearer " with nothing after it.
    if (!bearer.isNull())
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    registerReply(m_manager->get(request), kind, id);
    return true;
}

bool SpeechTransMgr::textToSpeech(const QString& key, const QString& text, const QString& language, quint64 id)
{
    return get(speechServerAddress(), QStringLiteral("/api/TTS"),
        { { QStringLiteral("language"), language }, { QStringLiteral("text"), text },
            { QStringLiteral("voice"), QStringLiteral("f") }, { QStringLiteral("rate"), QStringLiteral("16000") },
            { QStringLiteral("apikey"), key } },
        QString(), SpeechOpTextToSpeech, id);
}

bool SpeechTransMgr::translateText(
    const QString& key, const QString& text, const QString& from, const QString& to, quint64 id)
{
    return get(speechServerAddress(), QStringLiteral("/api/Translate"),
        { { QStringLiteral("fromlang"), from }, { QStringLiteral("tolang"), to }, { QStringLiteral("text"), text },
            { QStringLiteral("spellcheck"), QStringLiteral("true") }, { QStringLiteral("apikey"), key } },
        QString(), SpeechOpTranslate, id);
}

bool SpeechTransMgr::speechToText(const QString& key, const QByteArray& audio, const QString& language, quint64 id)
{
    QNetworkRequest request = makeRequest(speechServerAddress(), QStringLiteral("/api/ASR"),
        { { QStringLiteral("lang"), language }, { QStringLiteral("quality"), QStringLiteral("hq") },
            { QStringLiteral("apikey"), key } });
    // Qt needs a content type for a POST; without one it would label the audio as form data.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("audio/x-wav"));
    request.setRawHeader("Accept", "text/plain");
    request.setRawHeader("Connection", "keep-alive");
    registerReply(m_manager->post(request, audio), SpeechOpSpeechToText, id);
    return true;
}

// Asks the same path as textToSpeech; with the key as the only query item the request is for the
// language list. The two list calls below work the same way with their own paths.
bool SpeechTransMgr::getTtsLanguages(const QString& key, quint64 id)
{
    return get(speechServerAddress(), QStringLiteral("/api/TTS"), { { QStringLiteral("apikey"), key } }, QString(),
        SpeechOpTtsLanguages, id);
}

bool SpeechTransMgr::getAsrLanguages(const QString& key, quint64 id)
{
    return get(speechServerAddress(), QStringLiteral("/api/ASR"), { { QStringLiteral("apikey"), key } }, QString(),
        SpeechOpAsrLanguages, id);
}

bool SpeechTransMgr::getTranslateLanguages(const QString& key, quint64 id)
{
    return get(speechServerAddress(), QStringLiteral("/api/Translate"), { { QStringLiteral("apikey"), key } },
        QString(), SpeechOpTranslateLanguages, id);
}

// A null token is turned into an empty one so that get still sends the Authorization header.
// format=text asks for plain text, because the API otherwise treats the text as HTML and returns
// some characters as entities.
bool SpeechTransMgr::translateGoogle(
    const QString& token, const QString& text, const QString& from, const QString& to, quint64 id)
{
    return get(googleAddress(), QStringLiteral("/language/translate/v2"),
        { { QStringLiteral("source"), from }, { QStringLiteral("target"), to }, { QStringLiteral("q"), text },
            { QStringLiteral("format"), QStringLiteral("text") } },
        token.isNull() ? QStringLiteral("") : token, SpeechOpTranslate, id);
}

bool SpeechTransMgr::getGoogleLanguages(const QString& token, quint64 id)
{
    return get(googleAddress(), QStringLiteral("/language/translate/v2/languages"),
        { { QStringLiteral("target"), QStringLiteral("en") } }, token.isNull() ? QStringLiteral("") : token,
        SpeechOpTranslateLanguages, id);
}

bool SpeechTransMgr::translateMicrosoft(
    const QString& token, const QString& text, const QString& from, const QString& to, quint64 id)
{
    QNetworkRequest request = makeRequest(microsoftAddress(), QStringLiteral("/translate"),
        { { QStringLiteral("api-version"), QStringLiteral("3.0") }, { QStringLiteral("from"), from },
            { QStringLiteral("to"), to } });
    // Unlike the Google call, the text travels in the body and only the languages in the query.
    // The length set below counts UTF-8 bytes, not characters: é counts as two.
    const QByteArray body = microsoftBody(text);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    registerReply(m_manager->post(request, body), SpeechOpTranslate, id);
    return true;
}

bool SpeechTransMgr::getMicrosoftLanguages(const QString& token, quint64 id)
{
    return get(microsoftAddress(), QStringLiteral("//languages"),
        { { QStringLiteral("Bearer"), token }, { QStringLiteral("api-version"), QStringLiteral("3.0") } }, QString(),
        SpeechOpTranslateLanguages, id);
}

void SpeechTransMgr::operationFinished(QNetworkReply* reply)
{
    int index = -1;
    for (int i = 0; i < m_pending.count(); ++i)
        if (m_pending.at(i)->reply == reply) {
            index = i;
            break;
        }
    // A reply without a record is left alone: nothing is emitted and it is not deleted here.
    if (index < 0)
        return;
    // Taken out of the list before the signal, so a slot that runs at once sees a pendingCount
    // without this request and may start another.
    PendingReply* pending = m_pending.takeAt(index);
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    if (reply->error() != QNetworkReply::NoError) {
        // Qt's error text names the URL with its query, which carries the key or token.
        const QString error = withoutQueries(reply->errorString(), { reply->url(), reply->request().url() });
        vlogPrintf("Speech request %llu to %s failed: %s", static_cast<unsigned long long>(pending->id),
            reply->url().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString().toUtf8().constData(),
            error.toUtf8().constData());
        // On failure the text argument carries the error, the marker and the service's own answer,
        // so a receiver can split at kJsonMarker to reach the answer. Without a body the text ends
        // at the marker.
        emit SpeechOpDone(false, pending->id, error + QLatin1String(kJsonMarker) + bodyText(body), QByteArray());
    } else if (pending->kind == SpeechOpTextToSpeech) {
        // Audio is passed on as raw bytes; going through bodyText would cut it at its first NUL.
        emit SpeechOpDone(true, pending->id, QString(), body);
    } else {
        emit SpeechOpDone(true, pending->id, bodyText(body), QByteArray());
    }
    delete pending;
    // The reply is still emitting its finished signal, so it must not be deleted directly.
    reply->deleteLater();
}

void SpeechTransMgr::onSslError(QNetworkReply* reply, const QList<QSslError>& errors)
{
    // Not ignored: the reply ends with its TLS error and is reported as a failure.
    QStringList texts;
    for (const QSslError& e : errors)
        texts << e.errorString();
    vlogPrintf("Speech request to %s: TLS error: %s",
        reply->url().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString().toUtf8().constData(),
        texts.join(QStringLiteral("; ")).toUtf8().constData());
}

void SpeechTransMgr::startProbe(const QString& host, quint16 port, const QNetworkProxy& proxy)
{
    // Owned by the client, so a probe still running when the thread ends goes with it.
    auto* socket = new TestSpeechSocket(this);
    socket->setProtocol(QSsl::SecureProtocols);
    // Proxy and signal must be in place before probe starts the connection: a proxy set later
    // would not apply to it.
    socket->setProxy(proxy);
    connect(socket, &TestSpeechSocket::ready, this, &SpeechTransMgr::onConxSuccess);
    socket->probe(host, port);
}

// Runs once for each probe that completes its handshake. Only the first changes anything; later
// ones are logged. Every probe that gets here is closed, as it served only as a test and requests
// open their own connections.
void SpeechTransMgr::onConxSuccess(TestSpeechSocket* socket)
{
    const QNetworkProxy proxy = socket->proxy();
    const bool direct = proxy.hostName().isEmpty();
    if (m_winner) {
        if (direct)
            VLOG << "Translations Thread:Connection works but slow: DIRECT (NO PROXY)";
        else
            VLOG << QStringLiteral("Translations Thread:Connection works but slow: %1, port=%2 ")
                        .arg(proxy.hostName())
                        .arg(proxy.port());
    } else {
        if (direct)
            VLOG << "Translations Thread:Connection WINNER: DIRECT (NO PROXY) ";
        else
            VLOG << QStringLiteral("Translations Thread:Connection WINNER: %1, port=%2 ")
                        .arg(proxy.hostName())
                        .arg(proxy.port());
        // Set before the call below, which emits SpeechConnected, so a slot run by that signal
        // already finds hasWinner true.
        m_winner = true;
        useWinningConnection(socket);
    }
    socket->close();
    socket->deleteLater();
}

void SpeechTransMgr::useWinningConnection(TestSpeechSocket* socket)
{
    const QNetworkProxy proxy = socket->proxy();
    if (!proxy.hostName().isEmpty()) {
        m_manager->setProxy(proxy);
        VLOG << QStringLiteral("Translations Thread using this proxy: %1, port=%2 ")
                    .arg(proxy.hostName())
                    .arg(proxy.port());
    } else {
        VLOG << "Translations Thread using DIRECT connection (no proxy).";
    }
    // Emitted after the proxy is set, so requests sent in answer to it already use it. For a
    // direct winner the manager's proxy setting is left as it was.
    emit SpeechConnected();
}
