#pragma once
// The speech thread: carries speech and translation requests (kMsgRequest) from the main window to the
// REST client and hands each answer back as kMsgSucceeded or kMsgFailed with its request record.
// When it starts it races TLS probes, direct and through each candidate proxy, and the first that
// completes its handshake chooses the client's proxy (then 120).
#include "base/vqthread.h"

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QString>
#include <atomic>
#include <cstdint>

class SpeechTransMgr;

// One request; with kMsgSucceeded or kMsgFailed it belongs to the receiver, which deletes it.
struct SpeechRequest {
    QString text;
    QString fromLanguage; // the speech's language for speech to text and text to speech
    QString toLanguage;
    QString result; // success: the service's text
    QString error; // failure: the client's failure text
    int64_t tag = 0; // the requester's, returned untouched (the room id)
    QByteArray bytes; // audio to recognise; on success the reply's bytes
    int32_t operation = 0; // SpeechOp
    int32_t provider = 0; // TranslationProvider
    uint64_t id = 0;
    int64_t time = 0; // registration time in ms; on the answer the elapsed ms
};

// A connection probe: a TLS connection whose completed handshake is reported by ready().
class TestSpeechSocket : public QSslSocket {
    Q_OBJECT

public:
    explicit TestSpeechSocket(QObject* parent = nullptr);
    ~TestSpeechSocket() override;

    void probe(const QString& host, quint16 port);
    // Probe sockets alive in the process (failed ones are deleted).
    static int liveCount();

signals:
    void ready(TestSpeechSocket* socket);

public slots:
    void onReady();
    void onError(QAbstractSocket::SocketError error);
    void displayError(QAbstractSocket::SocketError error);
    void sslErrors(const QList<QSslError>& errors);
    void socketStateChanged(QAbstractSocket::SocketState state);
    void socketEncrypted();
    void socketReadyRead();

private:
    bool m_done = false;
};

class SpeechThread : public VQthread {
    Q_OBJECT

public:
    static constexpr int32_t kMsgConnected = 120;
    static constexpr int32_t kMsgRequest = 122;
    static constexpr int32_t kMsgSucceeded = 123;
    static constexpr int32_t kMsgFailed = 124;
    static constexpr const char* kProbeHost = "www.google.com";
    static constexpr quint16 kProbePort = 443;

    explicit SpeechThread(VMsgReceiver* receiver);
    ~SpeechThread() override;

    void onThreadMsg(VThreadMsg* msg) override;

    // The client; exists once the thread has started. Its own thread only.
    SpeechTransMgr* client() const { return m_client; }
    // Requests registered and not yet answered; any thread.
    int pendingCount() const { return m_pendingCount.load(std::memory_order_acquire); }
    // The next request's id; any thread.
    uint64_t nextRequestId() const { return m_nextId.load(std::memory_order_acquire); }

    // Test seams: another probe target (empty host restores the public one) and, instead of the
    // platform's answer, these system proxies (the seam stays until it is cleared).
    static void setProbeTargetForTest(const QString& host, quint16 port);
    static void setSystemProxiesForTest(const QList<QNetworkProxy>& proxies, bool use);

public slots:
    void onThreadStarted();
    void onSpeechConnect();
    void requestResponse(bool ok, quint64 id, QString text, QByteArray bytes);

protected:
    void cleanVThread() override;

private:
    void handleSpeechRequest(VThreadMsg* msg);
    bool dispatch(SpeechRequest* request, const QString& key);
    SpeechRequest* findRequest(uint64_t id) const;
    void startConnectionProbes();
    void releaseAll();

    QList<SpeechRequest*> m_requests;
    SpeechTransMgr* m_client = nullptr;
    VMsgReceiver* m_receiver;
    std::atomic<uint64_t> m_nextId { 0 };
    std::atomic<int> m_pendingCount { 0 };
};
