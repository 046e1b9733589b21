/*
 * Drives one UDP socket for a room and re-emits its events as signals of the runner. Connecting
 * builds the socket and wires it; sending seals a message, copies it behind a fixed prefix in a
 * reused buffer and passes the result to the socket. Closing happens once, whether asked for or
 * caused by a loss, and ends with finished().
 */
#include "engine/udpSocketRunner.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/tsanAnnotations.h"
#include "engine/mediaSockets.h"
#include "protocol/opcodes.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstring>

namespace {

void putU64(uint8_t* at, uint64_t value)
{
    // Most significant byte first: the value 0x0102 gives at[6] = 1 and at[7] = 2, with zeros
    // before them.
    for (int i = 0; i < 8; ++i)
        at[i] = uint8_t(value >> (8 * (7 - i)));
}

} // namespace

UdpSocketRunner::UdpSocketRunner(quint64 roomId, quint64 userId, const QHostAddress& serverAddress, quint16 udpPort,
    const QHostAddress& localAddress, quint16 localPort, const QByteArray& key)
    : m_roomId(roomId)
    , m_userId(userId)
    , m_serverAddress(serverAddress)
    , m_udpPort(udpPort)
    , m_localAddress(localAddress)
    , m_localPort(localPort)
    , m_key(key)
{
    QueuedMsg::registerType();
    if (!key.isEmpty() && !m_sendKeys.addKey(key))
        VLOG << "Room(id=" << roomId << ") UDP link refused a room key of " << int32_t(key.size()) << " bytes";
}

UdpSocketRunner::~UdpSocketRunner()
{
    if (m_socket) {
        // Disconnected before stop(), so a loss reported by stop() cannot call back into a runner
        // under destruction.
        m_socket->disconnect(this);
        m_socket->stop();
        delete m_socket;
        m_socket = nullptr;
    }
    delete[] m_sendBuffer;
}

void UdpSocketRunner::makeConnection()
{
    // m_closing is never reset, so a closed runner cannot connect again.
    if (m_socket || m_closing)
        return;
    m_socket = new VUdpSocket();
    m_socket->setAnswerPings(false);
    m_socket->setPeer(m_serverAddress, m_udpPort);
    connect(m_socket, &VUdpSocket::netmsg, this, &UdpSocketRunner::onSocketMessage);
    connect(m_socket, &VUdpSocket::ready, this, &UdpSocketRunner::onSocketReady);
    connect(m_socket, &VUdpSocket::udpmsghandled, this, &UdpSocketRunner::msgHandled);
    connect(m_socket, &VUdpSocket::lost, this, &UdpSocketRunner::onLostConnection);
    m_socket->makeConnection(m_localAddress, m_localPort, m_key);
}

void UdpSocketRunner::onSocketReady(VUdpSocket* socket)
{
    if (socket == m_socket)
        emit ready();
}

void UdpSocketRunner::onSocketMessage(ObjMsg* msg)
{
    // The socket's reference travels in the queued value.
    emit received(QueuedMsg(msg));
}

void UdpSocketRunner::setIsUdpLinkValid(bool valid)
{
    if (m_socket)
        m_socket->setLinkValid(valid);
}

void UdpSocketRunner::onLostConnection(VUdpSocket* socket)
{
    if (socket != m_socket)
        return;
    emit lost();
    close();
}

void UdpSocketRunner::close()
{
    if (m_closing)
        return;
    // Set before stop(): the loss it reports re-enters through onLostConnection, whose nested
    // close() must return above.
    m_closing = true;
    if (m_socket) {
        // Closing a bound socket reports its loss (onLostConnection) on the way.
        m_socket->stop();
        m_socket->disconnect(this);
        // Deferred, because close() can run inside a signal of this very socket.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    emit finished();
}

void UdpSocketRunner::ensureSendBuffer(int32_t messageBytes)
{
    // A 100-byte message allocates 100 + 16 + 1024 = 1140 bytes, which then serve messages of up
    // to 1124 bytes.
    if (m_sendBuffer && m_sendBufferSize >= messageBytes + kUdpPrefixBytes)
        return;
    delete[] m_sendBuffer;
    m_sendBufferSize = messageBytes + kUdpPrefixBytes + kUdpSendBufferSlack;
    m_sendBuffer = new uint8_t[size_t(m_sendBufferSize)];
    // Written once per allocation; messages are copied behind these 16 bytes and leave them
    // intact.
    putU64(m_sendBuffer, m_roomId);
    putU64(m_sendBuffer + 8, m_userId);
}

void UdpSocketRunner::sendUDPmessage(const QueuedMsg& queued)
{
    ObjMsg* msg = queued.get();
    if (!msg || !m_socket)
        return; // released with the queued value
    bool sent = false;
    // Pings go out even while the link is not marked valid; other messages are then dropped and
    // logged.
    if (m_socket->linkValid() || msg->opcode() == OP_PING) {
        m_sendKeys.seal(msg);
        // A message not finalized after sealing is not sent and counts as a failure.
        if (msg->isFinalized()) {
            ensureSendBuffer(msg->end());
            std::memcpy(m_sendBuffer + kUdpPrefixBytes, msg->buffer(), size_t(msg->end()));
            sent = m_socket->sendDatagram(reinterpret_cast<const char*>(m_sendBuffer), msg->end() + kUdpPrefixBytes)
                == 0;
        }
    }
    if (!sent)
        VLOG << "Room(id=" << m_roomId << ") Failed to send UDP message(" << opcodeNameString(msg->opcode()) << ")";
}

void UdpRunnerThread::run()
{
    exec();
    // Runs deletions still pending after the loop, such as the socket's from close(), before the
    // hand-over is marked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tsanHandOver(static_cast<QThread*>(this));
}
