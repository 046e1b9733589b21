#pragma once
// An HTTPS service double on loopback for the speech and translation client: HTTP/1.1 over TLS with a
// certificate of the caller's choosing. It records each request (method, path, raw and decoded query,
// headers, body) and answers each path with a scripted status and body, or with silence, or holds the
// answer until the test releases it. Without a script a path gets 200 and an empty body.
#include "servers/testPki.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QSslSocket;

class FakeSpeechService : public QTcpServer {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QString path;
        QByteArray rawQuery; // as it arrived, still percent-encoded
        QList<QPair<QString, QString>> queryItems; // each name and value decoded once
        QList<QPair<QByteArray, QByteArray>> headers; // in arrival order
        QByteArray body;

        QByteArray header(const QByteArray& name) const; // first match, any case; null when absent
        bool hasHeader(const QByteArray& name) const;
    };

    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool silent = false; // the request is read and never answered
        bool hold = false; // answered only at releaseHeld()
    };

    explicit FakeSpeechService(QObject* parent = nullptr);
    ~FakeSpeechService() override;

    // Listens on the address and port (0 picks one) with TLS under this certificate.
    bool start(const QHostAddress& address, quint16 port, const TestCert& certificate);
    quint16 port() const { return serverPort(); }
    // "https://<address>:<port>", the base address the client is given.
    QString baseUrl() const;

    void setAnswer(const QString& path, const Answer& answer);
    void setAnswer(const QString& path, int status, const QByteArray& body);
    // Sends the held answers.
    void releaseHeld();

    const QList<Request>& requests() const { return m_requests; }
    int handshakes() const { return m_handshakes; }
    int connections() const { return m_connections; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    class Connection;
    friend class Connection;
    void onRequest(Connection* connection, const Request& request);

    TestCert m_certificate;
    QHash<QString, Answer> m_answers;
    QList<Request> m_requests;
    QList<QPair<QPointer<Connection>, Answer>> m_held;
    int m_handshakes = 0;
    int m_connections = 0;
};
