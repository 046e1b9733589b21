#include "servers/fakeSpeechService.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

namespace {

constexpr int kMaxHeadBytes = 64 * 1024;
constexpr int kMaxBodyBytes = 16 * 1024 * 1024;

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QString decodeOnce(const QByteArray& part)
{
    return QUrl::fromPercentEncoding(part);
}

} // namespace

QByteArray FakeSpeechService::Request::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.toLower() == name.toLower())
            return h.second;
    return QByteArray();
}

bool FakeSpeechService::Request::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.toLower() == name.toLower())
            return true;
    return false;
}

class FakeSpeechService::Connection : public QObject {
public:
    Connection(FakeSpeechService* service, QSslSocket* socket)
        : QObject(service)
        , m_service(service)
        , m_socket(socket)
    {
        socket->setParent(this);
        connect(socket, &QSslSocket::encrypted, this, [this] { ++m_service->m_handshakes; });
        connect(socket, &QSslSocket::readyRead, this, &Connection::onData);
        connect(socket, &QSslSocket::disconnected, this, &QObject::deleteLater);
        connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                deleteLater();
        });
    }

    void answer(const Answer& a)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reasonFor(a.status) + "\r\n";
        out += "Content-Type: " + a.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n";
        out += a.body;
        m_socket->write(out);
        m_socket->flush();
    }

private:
    void onData()
    {
        m_buffer += m_socket->readAll();
        while (parseOne()) { }
    }

    bool parseOne()
    {
        const int end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_buffer.size() > kMaxHeadBytes)
                m_socket->abort();
            return false;
        }
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        Request r;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (first.size() < 3) {
            m_socket->abort();
            return false;
        }
        r.method = first[0];
        const QByteArray target = first[1];
        const int q = target.indexOf('?');
        r.path = QString::fromUtf8(q < 0 ? target : target.left(q));
        if (q >= 0) {
            r.rawQuery = target.mid(q + 1);
            for (const QByteArray& item : r.rawQuery.split('&')) {
                const int eq = item.indexOf('=');
                r.queryItems.append(
                    { decodeOnce(eq < 0 ? item : item.left(eq)), eq < 0 ? QString() : decodeOnce(item.mid(eq + 1)) });
            }
        }
        qint64 length = 0;
        for (const QByteArray& raw : lines.mid(1)) {
            const QByteArray line = raw.trimmed();
            const int sep = line.indexOf(':');
            if (sep < 0)
                continue;
            const QByteArray name = line.left(sep).trimmed();
            const QByteArray value = line.mid(sep + 1).trimmed();
            r.headers.append({ name, value });
            if (name.toLower() == "content-length")
                length = value.toLongLong();
        }
        if (length < 0 || length > kMaxBodyBytes) {
            m_socket->abort();
            return false;
        }
        if (m_buffer.size() < end + 4 + length)
            return false;
        r.body = m_buffer.mid(end + 4, int(length));
        m_buffer.remove(0, end + 4 + int(length));
        m_service->onRequest(this, r);
        return true;
    }

    FakeSpeechService* m_service;
    QSslSocket* m_socket;
    QByteArray m_buffer;
};

FakeSpeechService::FakeSpeechService(QObject* parent)
    : QTcpServer(parent)
{
}

FakeSpeechService::~FakeSpeechService()
{
    close();
}

bool FakeSpeechService::start(const QHostAddress& address, quint16 port, const TestCert& certificate)
{
    if (!certificate.isValid())
        return false;
    m_certificate = certificate;
    return listen(address, port);
}

QString FakeSpeechService::baseUrl() const
{
    return QStringLiteral("https://%1:%2").arg(serverAddress().toString()).arg(serverPort());
}

void FakeSpeechService::setAnswer(const QString& path, const Answer& answer)
{
    m_answers.insert(path, answer);
}

void FakeSpeechService::setAnswer(const QString& path, int status, const QByteArray& body)
{
    Answer a;
    a.status = status;
    a.body = body;
    m_answers.insert(path, a);
}

void FakeSpeechService::releaseHeld()
{
    const auto held = m_held;
    m_held.clear();
    for (const auto& h : held)
        if (h.first)
            h.first->answer(h.second);
}

void FakeSpeechService::incomingConnection(qintptr descriptor)
{
    ++m_connections;
    auto* socket = new QSslSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate.certificate);
    socket->setPrivateKey(m_certificate.key);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    new Connection(this, socket);
    socket->startServerEncryption();
}

void FakeSpeechService::onRequest(Connection* connection, const Request& request)
{
    m_requests.append(request);
    const Answer a = m_answers.value(request.path, Answer());
    if (a.silent)
        return;
    if (a.hold) {
        m_held.append({ QPointer<Connection>(connection), a });
        return;
    }
    connection->answer(a);
}
