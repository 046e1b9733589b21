/*
 * Accepts TLS or plain connections, cuts their bytes into messages and answers from rules first,
 * then handlers, then built-in echoes. A listener passes each descriptor to accept(), which wraps
 * the socket in a ServerLink; the link emits whole frames, and these go through onFrame() and
 * handleMessage() to runRule() and act(). Connect rules run from linkUp() instead, once the link
 * can carry data. Rules and their remaining uses belong to the server and are shared by its links,
 * so a rule with one use left serves whichever link matches it first. Signals and timers drive the
 * work, so an event loop must be running.
 */
#include "servers/fakeManagerServer.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

// Overrides incomingConnection() to get the bare descriptor, because accept() has to choose
// between a QSslSocket and a QTcpSocket. The owner pointer stays valid, as the owner holds its
// listeners.
class FakeManagerServer::Listener : public QTcpServer {
public:
    explicit Listener(FakeManagerServer* owner)
        : m_owner(owner)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override { m_owner->accept(descriptor); }

private:
    FakeManagerServer* m_owner;
};

// ---------------------------------------------------------------- ServerLink

ServerLink::ServerLink(int id, QTcpSocket* socket, QObject* parent)
    : QObject(parent)
    , m_id(id)
    , m_socket(socket)
{
    socket->setParent(this);
    connect(socket, &QIODevice::readyRead, this, &ServerLink::readMore);
    connect(socket, &QAbstractSocket::disconnected, this, [this] { emit closed(this); });
}

bool ServerLink::isOpen() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

// The reference is used up even when the link is closed and sendRaw() writes nothing.
void ServerLink::send(ObjMsg* msg)
{
    if (!msg->isFinalized())
        msg->finalize();
    sendRaw(QByteArray(reinterpret_cast<const char*>(msg->buffer()), msg->end()));
    msg->release();
}

void ServerLink::sendRaw(const QByteArray& bytes)
{
    if (!isOpen())
        return;
    m_socket->write(bytes);
    m_socket->flush();
}

void ServerLink::drop()
{
    m_socket->disconnectFromHost();
}

void ServerLink::readMore()
{
    m_buffer += m_socket->readAll();
    while (m_buffer.size() >= kObjMsgHeaderBytes) {
        const auto* b = reinterpret_cast<const uint8_t*>(m_buffer.constData());
        // Byte 0 is the check character and bytes 1 to 4 the big-endian length, header included:
        // 00 00 00 15 is a frame of 21 bytes. A set top bit turns negative and fails the lower
        // bound.
        const int32_t length = int32_t(uint32_t(b[1]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 8 | b[4]);
        if (length < kObjMsgHeaderBytes || length > kMaxFakeServerFrameBytes) {
            // With a wrong length the start of the next frame cannot be found, so the connection
            // ends here.
            m_socket->abort();
            return;
        }
        if (m_buffer.size() < length)
            return;
        const QByteArray frameBytes = m_buffer.left(length);
        // Taken out before the signal, so the buffer already starts at the next frame while slots
        // run.
        m_buffer.remove(0, length);
        emit frame(this, frameBytes);
        // A slot may have dropped the link; frames still buffered are then left alone.
        if (!isOpen())
            return;
    }
}

// ---------------------------------------------------------------- FakeManagerServer

FakeManagerServer::FakeManagerServer(QObject* parent)
    : QObject(parent)
{
}

FakeManagerServer::~FakeManagerServer()
{
    stopListening();
}

bool FakeManagerServer::start(const Options& options)
{
    m_options = options;
    if (options.tls && !options.certificate.isValid())
        return false;
    for (quint16 port : options.ports) {
        auto listener = std::make_unique<Listener>(this);
        if (!listener->listen(options.address, port))
            return false;
        m_listeners.push_back(std::move(listener));
    }
    return true;
}

void FakeManagerServer::stopListening()
{
    for (auto& listener : m_listeners)
        listener->close();
    m_listeners.clear();
}

void FakeManagerServer::dropAll()
{
    // links() returns its own list, and closed links go through deleteLater(), so aborting inside
    // the loop is fine.
    for (ServerLink* link : links())
        link->socket()->abort();
}

QList<quint16> FakeManagerServer::listeningPorts() const
{
    QList<quint16> ports;
    for (const auto& listener : m_listeners)
        ports << listener->serverPort();
    return ports;
}

bool FakeManagerServer::loadData(const QString& path, QString* error)
{
    if (!m_data.load(path, error))
        return false;
    // Working copies, whose use counts runRule() lowers while m_data keeps the loaded ones. They
    // replace rules added before the load.
    m_rules = m_data.rules;
    m_connectRules = m_data.connectRules;
    return true;
}

void FakeManagerServer::addRule(const ScriptRule& rule)
{
    // handleMessage() takes the first match, so the front of the list wins.
    m_rules.prepend(rule);
}

void FakeManagerServer::addConnectRule(const ScriptRule& rule)
{
    m_connectRules.append(rule);
}

void FakeManagerServer::clearRules()
{
    m_rules.clear();
    m_connectRules.clear();
}

void FakeManagerServer::setHandler(uint16_t opcode, Handler handler)
{
    m_handlers.insert(opcode, std::move(handler));
}

QList<ServerLink*> FakeManagerServer::links() const
{
    return findChildren<ServerLink*>(QString(), Qt::FindDirectChildrenOnly);
}

ServerLink* FakeManagerServer::spokenLink() const
{
    ServerLink* found = nullptr;
    for (ServerLink* link : links())
        if (link->isOpen() && !link->received().isEmpty()
            && (!found || link->received().size() >= found->received().size()))
            found = link;
    return found;
}

void FakeManagerServer::accept(qintptr descriptor)
{
    QTcpSocket* socket = nullptr;
    if (m_options.tls) {
        auto* ssl = new QSslSocket();
        if (!ssl->setSocketDescriptor(descriptor)) {
            delete ssl;
            return;
        }
        QSslConfiguration config = ssl->sslConfiguration();
        config.setProtocol(QSsl::TlsV1_2OrLater);
        config.setLocalCertificate(m_options.certificate.certificate);
        config.setPrivateKey(m_options.certificate.key);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->setSslConfiguration(config);
        socket = ssl;
    } else {
        socket = new QTcpSocket();
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
    }
    // The number is used up only after the descriptor was taken, because linkCount() is derived
    // from it and includes closed links.
    auto* link = new ServerLink(m_nextId++, socket, this);
    connect(link, &ServerLink::frame, this, &FakeManagerServer::onFrame);
    connect(link, &ServerLink::closed, this, [this](ServerLink* l) {
        emit linkClosed(l);
        l->deleteLater();
    });
    if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
        connect(ssl, &QSslSocket::encrypted, this, [this, link] { linkUp(link); });
        // A client that refuses the certificate just goes away.
        connect(ssl, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), ssl, [] {});
        ssl->startServerEncryption();
    } else {
        // Deferred until accept() has returned; with the link as context, the call lapses if the
        // link is deleted first.
        QTimer::singleShot(0, link, [this, link] { linkUp(link); });
    }
}

void FakeManagerServer::linkUp(ServerLink* link)
{
    emit linkOpened(link);
    for (ScriptRule& rule : m_connectRules)
        if (rule.times != 0)
            runRule(link, rule, 0);
}

void FakeManagerServer::onFrame(ServerLink* link, const QByteArray& bytes)
{
    ObjMsg msg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size()));
    if (msg.isValid())
        handleMessage(link, msg);
}

void FakeManagerServer::handleMessage(ServerLink* link, ObjMsg& msg)
{
    const uint16_t opcode = msg.opcode();
    link->m_received << opcode;
    m_received << opcode;
    emit messageReceived(link, opcode);

    for (ScriptRule& rule : m_rules) {
        if (rule.opcode == opcode && rule.times != 0) {
            runRule(link, rule, opcode);
            return;
        }
    }
    auto handler = m_handlers.find(opcode);
    if (handler != m_handlers.end() && handler.value()(*link, msg))
        return;
    // Defaults of every link: the link test and the network check are echoed, keep-alives absorbed.
    if (opcode == OP_IS_VALID_LINK || opcode == OP_NETCHANGE)
        link->send(new ObjMsg(opcode));
}

void FakeManagerServer::runRule(ServerLink* link, ScriptRule& rule, uint16_t receivedOpcode)
{
    // Counted at the match and not when a delay ends, so a rule with one use cannot match again
    // while its answer waits. The timer gets a copy, since the list may change meanwhile, and a
    // guarded pointer, since the link may go.
    if (rule.times > 0)
        --rule.times;
    const ScriptRule copy = rule;
    QPointer<ServerLink> guard(link);
    if (copy.delayMs > 0)
        QTimer::singleShot(
            copy.delayMs, this, [this, guard, copy, receivedOpcode] { act(guard, copy, receivedOpcode); });
    else
        act(guard, copy, receivedOpcode);
}

void FakeManagerServer::act(QPointer<ServerLink> link, const ScriptRule& rule, uint16_t receivedOpcode)
{
    if (!link)
        return;
    switch (rule.action) {
    case ScriptRule::Action::Silent:
        break;
    case ScriptRule::Action::Drop:
        link->drop();
        break;
    case ScriptRule::Action::Answer: {
        auto* reply = new ObjMsg(rule.replyOpcode ? rule.replyOpcode : receivedOpcode);
        reply->writeBytes(rule.payload.constData(), int32_t(rule.payload.size()));
        link->send(reply);
        break;
    }
    case ScriptRule::Action::Raw:
        // Chunk i leaves gapMs * i after the start: with a gap of 50, at 0, 50 and 100 ms. Without
        // a gap they go out in a row.
        for (int i = 0; i < rule.raw.size(); ++i) {
            const QByteArray chunk = rule.raw.at(i);
            if (i == 0 || rule.gapMs <= 0) {
                link->sendRaw(chunk);
            } else {
                QTimer::singleShot(rule.gapMs * i, link.data(), [link, chunk] {
                    if (link)
                        link->sendRaw(chunk);
                });
            }
        }
        break;
    }
}
