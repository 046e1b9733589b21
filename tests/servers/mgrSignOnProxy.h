#pragma once
// Fake proxies on loopback for the sign-on and room roads: an HTTPS (CONNECT) proxy and a SOCKS5 proxy,
// each with optional credentials, that tunnel to the requested host and port and record what they were
// asked.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A request head larger than this is refused.
constexpr int kMaxFakeProxyHeadBytes = 16 * 1024;

class FakeProxy : public QObject {
    Q_OBJECT

public:
    enum class Kind { HttpsConnect, Socks5 };
    struct Request {
        QString host;
        quint16 port = 0;
        QString user;
        QString password;
        bool accepted = false;
    };

    explicit FakeProxy(Kind kind, QObject* parent = nullptr);
    ~FakeProxy() override;

    bool start(const QHostAddress& address, quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }
    // Only these credentials are let through once set.
    void requireCredentials(const QString& user, const QString& password);
    // Every tunnel request is turned down.
    void setRefuseAll(bool refuse) { m_refuseAll = refuse; }
    // A host only this proxy reaches: tunnels asked for it go to the given address, same port, as for a
    // client whose network lets nothing out but the proxy.
    void routeHost(const QString& host, const QHostAddress& to) { m_routes.insert(host, to); }
    const QList<Request>& requests() const { return m_requests; }
    int tunnelCount() const { return m_tunnels; }

private:
    class Session;
    void onNewConnection();
    bool credentialsOk(const QString& user, const QString& password) const;

    friend class Session;
    Kind m_kind;
    QTcpServer m_server;
    QString m_user;
    QString m_password;
    bool m_needCredentials = false;
    bool m_refuseAll = false;
    QList<Request> m_requests;
    QHash<QString, QHostAddress> m_routes;
    int m_tunnels = 0;
};
