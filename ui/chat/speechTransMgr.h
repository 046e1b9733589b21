#pragma once
// The REST client of the speech and translation services: the service's own speech server (speech to
// text, translation, text to speech and their language lists, authorised by an API key in the query),
// the Google Cloud Translation API v2 and Microsoft Translator 3.0 (bearer tokens). One request gives
// one HTTPS call and exactly one SpeechOpDone; an address that is not https gets no call and fails. The
// object lives in the speech thread.
#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class TestSpeechSocket;

// What a request asks; also the operation code of a speech-thread request.
enum SpeechOp : int {
    SpeechOpTextToSpeech = 0,
    SpeechOpTranslate = 1,
    SpeechOpSpeechToText = 2,
    SpeechOpTtsLanguages = 3,
    SpeechOpAsrLanguages = 4,
    SpeechOpTranslateLanguages = 5,
};

// Who is asked.
enum TranslationProvider : int {
    ProviderSpeechServer = 0,
    ProviderManagerServer = 1,
    ProviderMicrosoft = 2,
    ProviderGoogle = 3,
};

// One request in flight.
struct PendingReply {
    int kind = 0; // a SpeechOp; decides how the body is returned
    quint64 id = 0; // the caller's id
    QNetworkReply* reply = nullptr; // not owned
};

class SpeechTransMgr : public QObject {
    Q_OBJECT

public:
    static constexpr int kTransferTimeoutMs = 30000;
    static constexpr const char* kGoogleEndpoint = "https://translation.googleapis.com";
    static constexpr const char* kMicrosoftEndpoint = "https://api.cognitive.microsofttranslator.com";
    static constexpr const char* kJsonMarker = ":json returned:";

    explicit SpeechTransMgr(QObject* parent = nullptr);
    ~SpeechTransMgr() override;

    bool textToSpeech(const QString& key, const QString& text, const QString& language, quint64 id);
    bool translateText(const QString& key, const QString& text, const QString& from, const QString& to, quint64 id);
    bool speechToText(const QString& key, const QByteArray& audio, const QString& language, quint64 id);
    bool getTtsLanguages(const QString& key, quint64 id);
    bool getAsrLanguages(const QString& key, quint64 id);
    bool getTranslateLanguages(const QString& key, quint64 id);
    bool translateGoogle(const QString& token, const QString& text, const QString& from, const QString& to, quint64 id);
    bool getGoogleLanguages(const QString& token, quint64 id);
    bool translateMicrosoft(
        const QString& token, const QString& text, const QString& from, const QString& to, quint64 id);
    bool getMicrosoftLanguages(const QString& token, quint64 id);

    // One connection probe: a TLS connection to host and port through the proxy (NoProxy for direct).
    void startProbe(const QString& host, quint16 port, const QNetworkProxy& proxy);

    QNetworkAccessManager* networkManager() const { return m_manager; }
    bool hasWinner() const { return m_winner; }
    int pendingCount() const { return m_pending.count(); }

    // The base addresses in use: the speech server's from the edition, the public ones unless a test
    // replaced them.
    static QString speechServerAddress();
    static QString googleAddress();
    static QString microsoftAddress();
    // Test seams: other Google and Microsoft addresses (empty restores the public ones) and another
    // transfer time-out (0 restores kTransferTimeoutMs).
    static void setEndpointsForTest(const QString& google, const QString& microsoft);
    static void setTransferTimeoutForTest(int ms);

    // The Microsoft translation body: [{"Text" : "<text as a JSON string>"}].
    static QByteArray microsoftBody(const QString& text);
    // Every URL in a text with its query (and fragment) dropped; keys and tokens travel in queries.
    static QString withoutQueries(const QString& text, const QList<QUrl>& urls);

signals:
    void SpeechOpDone(bool ok, quint64 id, QString text, QByteArray bytes);
    void SpeechConnected();

public slots:
    void operationFinished(QNetworkReply* reply);
    void onSslError(QNetworkReply* reply, const QList<QSslError>& errors);
    void onConxSuccess(TestSpeechSocket* socket);

private:
    using QueryItems = QList<QPair<QString, QString>>;
    QNetworkRequest makeRequest(const QString& base, const QString& path, const QueryItems& items) const;
    void registerReply(QNetworkReply* reply, int kind, quint64 id);
    bool get(
        const QString& base, const QString& path, const QueryItems& items, const QString& bearer, int kind, quint64 id);
    void useWinningConnection(TestSpeechSocket* socket);

    QNetworkAccessManager* m_manager = nullptr;
    QList<PendingReply*> m_pending;
    QList<QSslCertificate> m_caCertificates;
    bool m_winner = false;
};
