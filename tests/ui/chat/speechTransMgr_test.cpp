// The speech and translation client against the loopback HTTPS service double.
#include "ui/chat/speechTransMgr.h"

#include "base/globals.h"
#include "servers/fakeSpeechService.h"
#include "servers/loopback.h"
#include "support/logCapture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

namespace {

// Runs the speech and translation client against an HTTPS double on a loopback address and checks
// both directions: the request as it arrives, and the SpeechOpDone signal that ends each call.
// Nearly every test goes through run(), which issues one call, waits for its signal and checks the
// id and the pending count, so a client that signalled twice or kept a finished request would fail
// in any of them. The double records requests and gives the answers set per path. Other tests
// cover failures and that neither key nor token appears in error texts or log lines.
const QString kKey = QStringLiteral("KEYsecret4711");
const QString kToken = QStringLiteral("TOKENsecret0815");

using Items = QList<QPair<QString, QString>>;

// The arguments of one SpeechOpDone. The defaults stand for a signal that never came: not ok, id
// 0, nothing in it.
struct Done {
    bool ok = false;
    quint64 id = 0;
    QString text;
    QByteArray bytes;
};

class SpeechTransMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trust.isValid());
        trust.trustAsPublicCa(); // before the client takes its CA list
        address = processLoopbackAddress(1);
        const TestCert cert = trust.ca().issue(
            QStringLiteral("speech.palvek.test"), { QStringLiteral("speech.palvek.test") }, { address });
        ASSERT_TRUE(service.start(address, 0, cert));
        savedSpeechServer = gSpeechServerUrl;
        // Calls that take the key go to this address; the Google and Microsoft calls go to the
        // endpoints set in the next line. All lead to the same double, where the path tells them
        // apart.
        gSpeechServerUrl = service.baseUrl();
        SpeechTransMgr::setEndpointsForTest(service.baseUrl(), service.baseUrl());
        client = std::make_unique<SpeechTransMgr>();
    }

    void TearDown() override
    {
        // The client goes before the static overrides are reset, so it never sees them change.
        client.reset();
        SpeechTransMgr::setEndpointsForTest(QString(), QString());
        SpeechTransMgr::setTransferTimeoutForTest(0);
        gSpeechServerUrl = savedSpeechServer;
    }

    // Issues the call and waits for its one SpeechOpDone.
    Done run(const std::function<bool(SpeechTransMgr&, quint64)>& call, quint64 id = 7, int waitMs = 10000)
    {
        // The spy has to exist before the call, or a signal sent early would be lost.
        QSignalSpy spy(client.get(), &SpeechTransMgr::SpeechOpDone);
        EXPECT_TRUE(call(*client, id));
        // Still pending right after the call, so even a refused request is reported later through
        // the signal and not from inside the call.
        EXPECT_EQ(client->pendingCount(), 1);
        // wait() looks only for a further signal. If one is already recorded, it would sit out the
        // whole waitMs.
        if (spy.isEmpty())
            spy.wait(waitMs);
        Done d;
        // Exactly one is required. With none, the early return below keeps takeFirst() from
        // running on an empty list.
        EXPECT_EQ(spy.count(), 1);
        if (spy.isEmpty())
            return d;
        const QList<QVariant> args = spy.takeFirst();
        d.ok = args.at(0).toBool();
        d.id = args.at(1).toULongLong();
        d.text = args.at(2).toString();
        d.bytes = args.at(3).toByteArray();
        EXPECT_EQ(d.id, id);
        EXPECT_EQ(client->pendingCount(), 0);
        return d;
    }

    LoopbackTrust trust;
    QHostAddress address;
    FakeSpeechService service;
    std::unique_ptr<SpeechTransMgr> client;
    QString savedSpeechServer;
};

struct ShapeCase {
    const char* name;
    std::function<bool(SpeechTransMgr&, quint64)> call;
    QByteArray method;
    QString path;
    // Compared as a list, so the order of the items counts as well as their values.
    Items query;
    QList<QPair<QByteArray, QByteArray>> headers; // must be present with these values
    // Headers that must not be sent. They keep the Authorization header out of calls that carry
    // their key or token in the query.
    QList<QByteArray> absentHeaders;
    QByteArray body;
    QString wirePath; // when Qt's HTTP layer sends the path normalised
};

TEST_F(SpeechTransMgrTest, EveryOperationSendsItsShape)
{
    // Four letters, three control bytes and three letters make 10. The zero byte at the fifth
    // place shows whether the body is sent by length or cut like a C string.
    const QByteArray audio("RIFF\0\x01\x02wav", 10);
    const QByteArray bearer = "Bearer " + kToken.toUtf8();
    // Three ways of authorising appear here: the key as the query item apikey, the token in an
    // Authorization header, and, for the Microsoft language list, the token as a query item named
    // Bearer.
    const QList<ShapeCase> cases = {
        { "tts",
            [](SpeechTransMgr& c, quint64 id) { return c.textToSpeech(kKey, QStringLiteral("hello"), "en-US", id); },
            "GET", "/api/TTS",
            { { "language", "en-US" }, { "text", "hello" }, { "voice", "f" }, { "rate", "16000" }, { "apikey", kKey } },
            {}, { "Authorization" }, {} },
        { "translate",
            [](SpeechTransMgr& c, quint64 id) { return c.translateText(kKey, QStringLiteral("hola"), "es", "en", id); },
            "GET", "/api/Translate",
            { { "fromlang", "es" }, { "tolang", "en" }, { "text", "hola" }, { "spellcheck", "true" },
                { "apikey", kKey } },
            {}, { "Authorization" }, {} },
        { "asr", [audio](SpeechTransMgr& c, quint64 id) { return c.speechToText(kKey, audio, "de-DE", id); }, "POST",
            "/api/ASR", { { "lang", "de-DE" }, { "quality", "hq" }, { "apikey", kKey } },
            { { "Content-Type", "audio/x-wav" }, { "Accept", "text/plain" }, { "Connection", "keep-alive" } },
            { "Authorization" }, audio },
        { "ttsLanguages", [](SpeechTransMgr& c, quint64 id) { return c.getTtsLanguages(kKey, id); }, "GET", "/api/TTS",
            { { "apikey", kKey } }, {}, { "Authorization" }, {} },
        { "asrLanguages", [](SpeechTransMgr& c, quint64 id) { return c.getAsrLanguages(kKey, id); }, "GET", "/api/ASR",
            { { "apikey", kKey } }, {}, { "Authorization" }, {} },
        { "translateLanguages", [](SpeechTransMgr& c, quint64 id) { return c.getTranslateLanguages(kKey, id); }, "GET",
            "/api/Translate", { { "apikey", kKey } }, {}, { "Authorization" }, {} },
        { "google",
            [](SpeechTransMgr& c, quint64 id) {
                return c.translateGoogle(kToken, QStringLiteral("hi"), "en", "fr", id);
            },
            "GET", "/language/translate/v2",
            { { "source", "en" }, { "target", "fr" }, { "q", "hi" }, { "format", "text" } },
            { { "Authorization", bearer } }, {}, {} },
        { "googleLanguages", [](SpeechTransMgr& c, quint64 id) { return c.getGoogleLanguages(kToken, id); }, "GET",
            "/language/translate/v2/languages", { { "target", "en" } }, { { "Authorization", bearer } }, {}, {} },
        { "microsoft",
            [](SpeechTransMgr& c, quint64 id) {
                // The expected length of 17 is the whole body: 8 characters up to the closing
                // quote of the name, 3 for the spaced colon, 4 for the quoted word and 2 closing
                // brackets.
                return c.translateMicrosoft(kToken, QStringLiteral("hi"), "en", "it", id);
            },
            "POST", "/translate", { { "api-version", "3.0" }, { "from", "en" }, { "to", "it" } },
            { { "Authorization", bearer }, { "Content-Type", "application/json" }, { "Content-Length", "17" } }, {},
            "[{\"Text\" : \"hi\"}]" },
        { "microsoftLanguages", [](SpeechTransMgr& c, quint64 id) { return c.getMicrosoftLanguages(kToken, id); },
            "GET", "//languages", { { "Bearer", kToken }, { "api-version", "3.0" } }, {}, { "Authorization" }, {},
            "/languages" },
    };
    // The URL the client built, as the network layer was given it.
    QList<QUrl> urls;
    // Collects the URLs on the client's side, because the path on the wire can differ: the double
    // slash before languages arrives as a single one.
    QObject::connect(client->networkManager(), &QNetworkAccessManager::finished,
        [&urls](QNetworkReply* reply) { urls << reply->request().url(); });
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = service.requests().size();
        const Done d = run(c.call);
        EXPECT_TRUE(d.ok) << d.text.toStdString();
        // One request per call: a silent retry or a second request would make the difference 2.
        ASSERT_EQ(service.requests().size(), before + 1);
        ASSERT_FALSE(urls.isEmpty());
        EXPECT_EQ(urls.last().path(), c.path);
        EXPECT_EQ(
            urls.last().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(), service.baseUrl() + c.path);
        const FakeSpeechService::Request& r = service.requests().last();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.wirePath.isEmpty() ? c.path : c.wirePath);
        EXPECT_EQ(r.queryItems, c.query);
        for (const auto& h : c.headers)
            EXPECT_EQ(r.header(h.first), h.second) << h.first.constData();
        for (const QByteArray& h : c.absentHeaders)
            EXPECT_FALSE(r.hasHeader(h)) << h.constData();
        EXPECT_EQ(r.body, c.body);
    }
}

// Looks at the decoded items on the server's side, so it does not matter how the client escapes,
// only that the text comes back unchanged.
TEST_F(SpeechTransMgrTest, QueryValuesArriveAsExactlyTheText)
{
    // An unescaped ampersand would add an item, a hash would cut off the rest, and a plus could
    // come back as a space. The last text must keep its percent signs as they are and not be
    // decoded into the characters they seem to name.
    const QList<QString> texts = { QStringLiteral("a&b=c+d#e%f g"), QStringLiteral("100% sure? #1 & more=less"),
        QStringLiteral("Grüße, naïve café – Привет 日本語"), QStringLiteral("%26 %2B already encoded") };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        run([&](SpeechTransMgr& c, quint64 id) { return c.translateText(kKey, text, "de", "en", id); });
        ASSERT_FALSE(service.requests().isEmpty());
        const Items items = service.requests().last().queryItems;
        // Five items whatever the text holds; the text is the third, after the two languages.
        ASSERT_EQ(items.size(), 5);
        EXPECT_EQ(items.at(2).first, "text");
        EXPECT_EQ(items.at(2).second, text);

        run([&](SpeechTransMgr& c, quint64 id) { return c.translateGoogle(kToken, text, "de", "en", id); });
        const Items google = service.requests().last().queryItems;
        ASSERT_EQ(google.size(), 4);
        EXPECT_EQ(google.at(2), qMakePair(QStringLiteral("q"), text));

        run([&](SpeechTransMgr& c, quint64 id) { return c.textToSpeech(kKey, text, "de", id); });
        EXPECT_EQ(service.requests().last().queryItems.at(1), qMakePair(QStringLiteral("text"), text));
    }
}

TEST_F(SpeechTransMgrTest, MicrosoftBodyIsValidJsonOfItsByteLength)
{
    // Quotes, a backslash, a line break and a tab need escaping in JSON. The dash and the umlaut
    // make the byte length differ from the number of characters.
    const QString text = QStringLiteral("say \"hi\" \\ back\nnext line\ttab – ü");
    run([&](SpeechTransMgr& c, quint64 id) { return c.translateMicrosoft(kToken, text, "en", "de", id); });
    ASSERT_FALSE(service.requests().isEmpty());
    const FakeSpeechService::Request& r = service.requests().last();
    // In UTF-8 the dash takes three bytes and the umlaut two, so a length counted in characters
    // would come out three short.
    EXPECT_EQ(r.header("Content-Length").toInt(), r.body.size());
    EXPECT_TRUE(r.body.startsWith("[{\"Text\" : \""));
    EXPECT_TRUE(r.body.endsWith("\"}]"));
    // A raw line break is not allowed inside a JSON string, so it has to leave as an escape.
    EXPECT_FALSE(r.body.contains('\n'));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.body.constData();
    ASSERT_TRUE(doc.isArray());
    ASSERT_EQ(doc.array().size(), 1);
    EXPECT_EQ(doc.array().at(0).toObject().value("Text").toString(), text);
    EXPECT_EQ(doc.array().at(0).toObject().keys(), QStringList { "Text" });
}

// A successful call fills either the bytes or the text and leaves the other empty, depending on
// the operation and not on what the service sent.
TEST_F(SpeechTransMgrTest, TextToSpeechYieldsBytesAndOthersYieldText)
{
    // Zero bytes and 0xFF, which never occurs in valid UTF-8, would not survive a detour through
    // text.
    const QByteArray audio("\x00\x01\xff\xfeRIFF\x00wave", 12);
    service.setAnswer("/api/TTS", 200, audio);
    const Done tts = run([](SpeechTransMgr& c, quint64 id) { return c.textToSpeech(kKey, "x", "en", id); }, 41);
    EXPECT_TRUE(tts.ok);
    EXPECT_EQ(tts.bytes, audio);
    EXPECT_TRUE(tts.text.isEmpty());

    service.setAnswer("/api/Translate", 200, "{\"translation\":\"Grüße\"}");
    const Done tr = run([](SpeechTransMgr& c, quint64 id) { return c.translateText(kKey, "x", "en", "de", id); }, 42);
    EXPECT_TRUE(tr.ok);
    EXPECT_EQ(tr.text, QStringLiteral("{\"translation\":\"Grüße\"}"));
    EXPECT_TRUE(tr.bytes.isEmpty());

    // An empty body with status 200 is still a success; only the text is empty.
    service.setAnswer("/api/ASR", 200, QByteArray());
    const Done empty = run([](SpeechTransMgr& c, quint64 id) { return c.getAsrLanguages(kKey, id); }, 43);
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.text.isEmpty());
    EXPECT_TRUE(empty.bytes.isEmpty());
}

TEST_F(SpeechTransMgrTest, NulByteEndsTheText)
{
    // Six letters, the zero byte and five letters: the body is 12 bytes long, but only the first 6
    // become text.
    service.setAnswer("/language/translate/v2", 200, QByteArray("before\0after", 12));
    const Done d = run([](SpeechTransMgr& c, quint64 id) { return c.translateGoogle(kToken, "x", "en", "de", id); });
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.text, "before");

    // The same cut applies to failures. The JSON takes 11 of the 16 bytes, and the error text must
    // end with it.
    service.setAnswer("/translate", 400, QByteArray("{\"error\":1}\0tail", 16));
    const Done e = run([](SpeechTransMgr& c, quint64 id) { return c.translateMicrosoft(kToken, "x", "en", "de", id); });
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.text.endsWith(":json returned:{\"error\":1}")) << e.text.toStdString();
}

TEST_F(SpeechTransMgrTest, HttpErrorsKeepTheServiceJsonAndNoSecret)
{
    testsupport::LogCapture log;
    // The JSON has to come through whole and unchanged behind the marker, so that a caller can
    // still read the service's own code and message.
    const QByteArray json = "{\"error\":{\"code\":401000,\"message\":\"The request is not authorized\"}}";
    struct Case {
        const char* name;
        QString path;
        int status;
        std::function<bool(SpeechTransMgr&, quint64)> call;
    };
    const QList<Case> cases = {
        { "tts 403", "/api/TTS", 403,
            [](SpeechTransMgr& c, quint64 id) { return c.textToSpeech(kKey, "a b&c", "en", id); } },
        { "microsoft languages 401", "/languages", 401,
            [](SpeechTransMgr& c, quint64 id) { return c.getMicrosoftLanguages(kToken, id); } },
        { "microsoft 500", "/translate", 500,
            [](SpeechTransMgr& c, quint64 id) { return c.translateMicrosoft(kToken, "x", "en", "de", id); } },
        { "google 400", "/language/translate/v2", 400,
            [](SpeechTransMgr& c, quint64 id) { return c.translateGoogle(kToken, "x y", "en", "de", id); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.setAnswer(c.path, c.status, json);
        const Done d = run(c.call);
        EXPECT_FALSE(d.ok);
        EXPECT_TRUE(d.bytes.isEmpty());
        const int marker = d.text.indexOf(":json returned:");
        // Greater than 0, not just found: the description of the failure stands before the marker.
        ASSERT_GT(marker, 0) << d.text.toStdString();
        // 15 is the length of the marker, both colons and the space included.
        EXPECT_EQ(d.text.mid(marker + 15), QString::fromUtf8(json));
        EXPECT_FALSE(d.text.contains(kKey)) << d.text.toStdString();
        EXPECT_FALSE(d.text.contains(kToken)) << d.text.toStdString();
        // Where Qt names the URL, the path stays and the query is gone.
        if (d.text.left(marker).contains(QStringLiteral("://"))) {
            EXPECT_TRUE(d.text.left(marker).contains(c.path)) << d.text.toStdString();
        }
        // A question mark before the marker would mean that a query, and with it perhaps the key,
        // was left in the text.
        EXPECT_FALSE(d.text.left(marker).contains('?')) << d.text.toStdString();
    }
    // Without any logged line the loop below would pass without having checked anything.
    EXPECT_GT(log.lines().size(), 0);
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
        EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
    }
}

TEST_F(SpeechTransMgrTest, UntrustedCertificateFailsTheRequest)
{
    testsupport::LogCapture log;
    // Address and names match those of the regular double; only the issuing CA differs, so the
    // refusal can come from nothing else.
    TestCa other(QStringLiteral("Another CA"));
    ASSERT_TRUE(other.isValid());
    FakeSpeechService stranger;
    ASSERT_TRUE(stranger.start(address, 0,
        other.issue(QStringLiteral("speech.palvek.test"), { QStringLiteral("speech.palvek.test") }, { address })));
    // textToSpeech reads this global when it is called, so the client made in SetUp can be pointed
    // at another server.
    gSpeechServerUrl = stranger.baseUrl();
    const Done d = run([](SpeechTransMgr& c, quint64 id) { return c.textToSpeech(kKey, "x", "en", id); });
    EXPECT_FALSE(d.ok);
    EXPECT_TRUE(d.bytes.isEmpty());
    // The marker is there even when no answer body was received, so the error text keeps one form.
    EXPECT_TRUE(d.text.contains(":json returned:"));
    EXPECT_FALSE(d.text.contains(kKey)) << d.text.toStdString();
    EXPECT_TRUE(stranger.requests().isEmpty()); // nothing was sent over the refused connection
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
}

TEST_F(SpeechTransMgrTest, SilentServerFailsAtTheTimeOut)
{
    testsupport::LogCapture log;
    SpeechTransMgr::setTransferTimeoutForTest(300);
    // Replaces the client from SetUp so that the one under test is created with the short time-out
    // already set.
    client = std::make_unique<SpeechTransMgr>();
    FakeSpeechService::Answer silence;
    silence.silent = true;
    service.setAnswer("/languages", silence);
    // run() would wait 10000 ms, far beyond the client's 300, so a signal in time comes from the
    // client's own time-out.
    const Done d = run([](SpeechTransMgr& c, quint64 id) { return c.getMicrosoftLanguages(kToken, id); }, 9, 10000);
    EXPECT_FALSE(d.ok);
    // The request did arrive; it failed for want of an answer and not for want of a connection.
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_FALSE(d.text.contains(kToken)) << d.text.toStdString();
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
}

TEST_F(SpeechTransMgrTest, NoSpeechServerAddressFailsTheRequest)
{
    gSpeechServerUrl.clear(); // an edition without "SpeechServerURL"
    // The call itself is still accepted, as run() requires, and the failure follows through the
    // signal with the id intact.
    const Done d = run([](SpeechTransMgr& c, quint64 id) { return c.getTtsLanguages(kKey, id); });
    EXPECT_FALSE(d.ok);
    EXPECT_FALSE(d.text.contains(kKey)) << d.text.toStdString();
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(SpeechTransMgrTest, OnlyHttpsAddressesGetARequest)
{
    // A plain listener where the refused addresses point: a request that went out would connect here.
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(address, 0));
    int connections = 0;
    QObject::connect(&plain, &QTcpServer::newConnection, [&] {
        // One newConnection signal can stand for several waiting sockets, so the queue is emptied
        // each time.
        while (QTcpSocket* s = plain.nextPendingConnection()) {
            ++connections;
            s->deleteLater();
        }
    });
    const QString hostPort = address.toString() + QLatin1Char(':') + QString::number(plain.serverPort());
    SpeechTransMgr::setTransferTimeoutForTest(300);
    client = std::make_unique<SpeechTransMgr>();
    // Besides wrong schemes, the list holds addresses with no scheme at all and one with https but
    // no host; each must be refused before anything is sent.
    const QString refused[] = { "http://" + hostPort, "HTTP://" + hostPort, "ftp://" + hostPort, "ws://" + hostPort,
        "//" + hostPort, hostPort, "file://" + hostPort, "https:///nohost" };
    for (const QString& base : refused) {
        SCOPED_TRACE(base.toStdString());
        // A new capture for each address, so the count of 4 further down belongs to the four calls
        // of this round.
        testsupport::LogCapture log;
        gSpeechServerUrl = base;
        SpeechTransMgr::setEndpointsForTest(base, base);
        // The first two calls use the speech server address and the last two the Google and
        // Microsoft endpoints, so each source of an address is tested.
        for (const auto& call : std::vector<std::function<bool(SpeechTransMgr&, quint64)>> {
                 [](SpeechTransMgr&c, quint64 id) { return c.textToSpeech(kKey, "words", "en", id); },
                 [](SpeechTransMgr&c, quint64 id) { return c.speechToText(kKey, "RIFF", "en", id); },
                 [](SpeechTransMgr&c, quint64 id) { return c.translateGoogle(kToken, "words", "en", "de", id); },
                 [](SpeechTransMgr&c, quint64 id) { return c.translateMicrosoft(kToken, "words", "en", "de", id); },
             }) {
            const Done d = run(call);
            EXPECT_FALSE(d.ok);
            EXPECT_FALSE(d.text.contains(kKey)) << d.text.toStdString();
            EXPECT_FALSE(d.text.contains(kToken)) << d.text.toStdString();
        }
        // Lets the listener report a connection that may already be waiting; otherwise the count
        // could be read too early.
        QCoreApplication::processEvents();
        EXPECT_EQ(connections, 0);
        EXPECT_EQ(log.count("Speech service address refused: only https addresses with a host are used"), 4)
            << log.text().toStdString();
        for (const QString& line : log.lines()) {
            EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
            EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
        }
    }
    EXPECT_TRUE(service.requests().isEmpty());

    // The scheme's letter case does not matter: the service double is reached.
    gSpeechServerUrl = service.baseUrl().replace(QStringLiteral("https://"), QStringLiteral("HTTPS://"));
    // The endpoints still hold the last refused address, but this call uses only the speech server
    // address.
    EXPECT_TRUE(run([](SpeechTransMgr& c, quint64 id) { return c.getTtsLanguages(kKey, id); }).ok);
    EXPECT_EQ(service.requests().size(), 1);
}

TEST(SpeechTransMgrText, QueriesAreDroppedFromUrls)
{
    // toString() shows the encoded space as a real one, so the query in the message contains a
    // blank. Cutting at the next blank would leave the key behind, which is why the URL itself is
    // passed along.
    const QUrl url(QStringLiteral("https://h.test:5/api/TTS?text=a%20b&apikey=SECRET"));
    const QString text = QStringLiteral("Error transferring %1 - server replied: Forbidden").arg(url.toString());
    EXPECT_EQ(SpeechTransMgr::withoutQueries(text, { url }),
        QStringLiteral("Error transferring https://h.test:5/api/TTS - server replied: Forbidden"));
    // Nothing is passed here, so the URL has to be found in the text. Its query ends at the next
    // blank, and the word after it stays.
    EXPECT_EQ(SpeechTransMgr::withoutQueries(QStringLiteral("at https://x.test//languages?Bearer=T&v=3 now"), {}),
        QStringLiteral("at https://x.test//languages now"));
    // A question mark outside a URL is ordinary punctuation, and the text behind it is kept.
    EXPECT_EQ(
        SpeechTransMgr::withoutQueries(QStringLiteral("no url here? fine"), {}), QStringLiteral("no url here? fine"));
}

} // namespace
