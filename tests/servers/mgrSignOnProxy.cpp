#include "servers/mgrSignOnProxy.h"

#include <QTcpSocket>

class FakeProxy::Session : public QObject {
public:
    Session(FakeProxy* proxy, QTcpSocket* client)
        : QObject(proxy)
        , m_proxy(proxy)
        , m_client(client)
    {
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, &Session::onClientData);
        connect(client, &QTcpSocket::disconnected, this, &Session::finish);
    }

private:
    enum class Stage { Greeting, Auth, Request, Tunnel };

    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        m_client->disconnectFromHost();
        if (m_upstream)
            m_upstream->disconnectFromHost();
        deleteLater();
    }

    void refuse(const QByteArray& answer)
    {
        m_client->write(answer);
        m_client->flush();
        finish();
    }

    void onClientData()
    {
        m_buffer += m_client->readAll();
        if (m_stage == Stage::Tunnel) {
            m_upstream->write(m_buffer);
            m_buffer.clear();
            return;
        }
        if (m_buffer.size() > kMaxFakeProxyHeadBytes) {
            finish();
            return;
        }
        if (m_proxy->m_kind == Kind::HttpsConnect)
            httpStep();
        else
            while (!m_done && m_stage != Stage::Tunnel && socksStep()) { }
    }

    // ---- HTTP CONNECT ----
    void httpStep()
    {
        const int end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        m_buffer.remove(0, end + 4);
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (first.size() < 2 || first[0] != "CONNECT") {
            refuse("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        Request r;
        const QByteArray target = first[1];
        const int colon = target.lastIndexOf(':');
        r.host = QString::fromLatin1(target.left(colon));
        r.port = quint16(target.mid(colon + 1).toUInt());
        for (const QByteArray& raw : lines.mid(1)) {
            const QByteArray line = raw.trimmed();
            const int sep = line.indexOf(':');
            if (sep < 0 || line.left(sep).trimmed().toLower() != "proxy-authorization")
                continue;
            const QList<QByteArray> value = line.mid(sep + 1).trimmed().split(' ');
            if (value.size() == 2 && value[0].toLower() == "basic") {
                const QByteArray pair = QByteArray::fromBase64(value[1]);
                const int c = pair.indexOf(':');
                r.user = QString::fromUtf8(pair.left(c));
                r.password = QString::fromUtf8(pair.mid(c + 1));
            }
        }
        if (m_proxy->m_refuseAll) {
            m_proxy->m_requests.append(r);
            refuse("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        if (!m_proxy->credentialsOk(r.user, r.password)) {
            m_proxy->m_requests.append(r);
            // A challenge; the client answers on this connection or a new one.
            m_client->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"fake\"\r\n"
                            "Content-Length: 0\r\n\r\n");
            return;
        }
        r.accepted = true;
        m_proxy->m_requests.append(r);
        openUpstream(r, QByteArray("HTTP/1.1 200 Connection established\r\n\r\n"), QByteArray());
    }

    // ---- SOCKS5 ----
    bool socksStep()
    {
        const auto byte = [this](int i) { return uint8_t(m_buffer.at(i)); };
        switch (m_stage) {
        case Stage::Greeting: {
            if (m_buffer.size() < 2 || m_buffer.size() < 2 + byte(1))
                return false;
            const QByteArray methods = m_buffer.mid(2, byte(1));
            m_buffer.remove(0, 2 + byte(1));
            if (m_proxy->m_needCredentials) {
                if (!methods.contains('\x02')) {
                    refuse(QByteArray("\x05\xff", 2));
                    return false;
                }
                m_client->write(QByteArray("\x05\x02", 2));
                m_stage = Stage::Auth;
            } else {
                m_client->write(QByteArray("\x05\x00", 2));
                m_stage = Stage::Request;
            }
            return true;
        }
        case Stage::Auth: {
            if (m_buffer.size() < 2)
                return false;
            const int ulen = byte(1);
            if (m_buffer.size() < 3 + ulen || m_buffer.size() < 3 + ulen + byte(2 + ulen))
                return false;
            const int plen = byte(2 + ulen);
            m_user = QString::fromUtf8(m_buffer.mid(2, ulen));
            m_password = QString::fromUtf8(m_buffer.mid(3 + ulen, plen));
            m_buffer.remove(0, 3 + ulen + plen);
            if (!m_proxy->credentialsOk(m_user, m_password)) {
                Request r;
                r.user = m_user;
                r.password = m_password;
                m_proxy->m_requests.append(r);
                refuse(QByteArray("\x01\x01", 2));
                return false;
            }
            m_client->write(QByteArray("\x01\x00", 2));
            m_stage = Stage::Request;
            return true;
        }
        case Stage::Request: {
            if (m_buffer.size() < 5)
                return false;
            const int atyp = byte(3);
            int addrLen = atyp == 1 ? 4 : atyp == 4 ? 16 : atyp == 3 ? 1 + byte(4) : -1;
            if (addrLen < 0) {
                refuse(QByteArray("\x05\x08\x00\x01\0\0\0\0\0\0", 10));
                return false;
            }
            if (m_buffer.size() < 4 + addrLen + 2)
                return false;
            Request r;
            r.user = m_user;
            r.password = m_password;
            if (atyp == 1) {
                quint32 v4 = 0;
                for (int i = 0; i < 4; ++i)
                    v4 = (v4 << 8) | byte(4 + i);
                r.host = QHostAddress(v4).toString();
            } else if (atyp == 3) {
                r.host = QString::fromLatin1(m_buffer.mid(5, byte(4)));
            } else {
                Q_IPV6ADDR v6;
                for (int i = 0; i < 16; ++i)
                    v6[i] = byte(4 + i);
                r.host = QHostAddress(v6).toString();
            }
            r.port = quint16((byte(4 + addrLen) << 8) | byte(5 + addrLen));
            m_buffer.remove(0, 4 + addrLen + 2);
            if (m_proxy->m_refuseAll) {
                m_proxy->m_requests.append(r);
                refuse(QByteArray("\x05\x02\x00\x01\0\0\0\0\0\0", 10));
                return false;
            }
            r.accepted = true;
            m_proxy->m_requests.append(r);
            openUpstream(
                r, QByteArray("\x05\x00\x00\x01\0\0\0\0\0\0", 10), QByteArray("\x05\x05\x00\x01\0\0\0\0\0\0", 10));
            return false;
        }
        case Stage::Tunnel:
            return false;
        }
        return false;
    }

    void openUpstream(const Request& r, const QByteArray& okAnswer, const QByteArray& failAnswer)
    {
        m_upstream = new QTcpSocket(this);
        connect(m_upstream, &QTcpSocket::connected, this, [this, okAnswer] {
            ++m_proxy->m_tunnels;
            m_stage = Stage::Tunnel;
            m_client->write(okAnswer);
            if (!m_buffer.isEmpty()) {
                m_upstream->write(m_buffer);
                m_buffer.clear();
            }
        });
        connect(m_upstream, &QTcpSocket::readyRead, this, [this] { m_client->write(m_upstream->readAll()); });
        connect(m_upstream, &QTcpSocket::disconnected, this, &Session::finish);
        connect(m_upstream, &QAbstractSocket::errorOccurred, this, [this, failAnswer] {
            if (m_stage != Stage::Tunnel)
                refuse(failAnswer.isEmpty() ? QByteArray("HTTP/1.1 502 Bad Gateway\r\n\r\n") : failAnswer);
            else
                finish();
        });
        const auto route = m_proxy->m_routes.constFind(r.host);
        if (route != m_proxy->m_routes.constEnd())
            m_upstream->connectToHost(route.value(), r.port);
        else
            m_upstream->connectToHost(r.host, r.port);
    }

    FakeProxy* m_proxy;
    QTcpSocket* m_client;
    QTcpSocket* m_upstream = nullptr;
    QByteArray m_buffer;
    Stage m_stage = Stage::Greeting;
    QString m_user;
    QString m_password;
    bool m_done = false;
};

FakeProxy::FakeProxy(Kind kind, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeProxy::onNewConnection);
}

FakeProxy::~FakeProxy() = default;

bool FakeProxy::start(const QHostAddress& address, quint16 port)
{
    return m_server.listen(address, port);
}

void FakeProxy::requireCredentials(const QString& user, const QString& password)
{
    m_needCredentials = true;
    m_user = user;
    m_password = password;
}

bool FakeProxy::credentialsOk(const QString& user, const QString& password) const
{
    return !m_needCredentials || (user == m_user && password == m_password);
}

void FakeProxy::onNewConnection()
{
    while (QTcpSocket* client = m_server.nextPendingConnection())
        new Session(this, client);
}
