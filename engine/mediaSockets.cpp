#include "engine/mediaSockets.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "engine/frameReader.h"
#include "protocol/opcodes.h"

#include <QNetworkDatagram>
#include <QTimer>

namespace {

bool opened(const ObjMsg* msg)
{
    return msg->isValid() && !msg->decryptFailed();
}

} // namespace

// ---------------------------------------------------------------- VUdpSocket

VUdpSocket::VUdpSocket(QObject* parent)
    : QUdpSocket(parent)
    , m_aliveTimer(new QTimer(this))
{
    connect(this, &QAbstractSocket::stateChanged, this, &VUdpSocket::socketStateChanged);
    connect(this, &QAbstractSocket::errorOccurred, this, &VUdpSocket::displayError);
    connect(this, &QIODevice::readyRead, this, &VUdpSocket::readPendingDatagrams);
    connect(m_aliveTimer, &QTimer::timeout, this, &VUdpSocket::keepAliveTimer);
}

VUdpSocket::~VUdpSocket()
{
    // The base class closes the socket after this part is gone; its state changes must not reach here.
    disconnect(this, nullptr, this, nullptr);
    m_aliveTimer->stop();
}

bool VUdpSocket::aliveTimerActive() const
{
    return m_aliveTimer->isActive();
}

// The sender filter follows the peer: datagrams are taken only from the address and port setPeer named
// (the room proxy, or the buddy of a peer link). A peer link learns its destination from pings: it
// points the socket at each candidate address of the buddy in turn and sends OP_PING there, and the
// buddy answers to wherever the ping came from. So two kinds of datagram are taken from elsewhere:
// - an OP_PING_RESPONSE from an address this socket pinged lately (the destination may already have
//   moved on to the next candidate when the answer arrives);
// - an OP_PING, answered to its sender (that is how the buddy finds its way to us). It is deciphered
//   without moving the key stream, and nothing of it is delivered.
// Everything else from another address is dropped and counted (foreignDropped).
void VUdpSocket::setPeer(const QHostAddress& address, quint16 port)
{
    m_destAddress = address;
    m_destPort = port;
}

void VUdpSocket::addKey(QByteArray key)
{
    if (!key.isEmpty() && !m_keys.addKey(key))
        VLOG << "UDP Socket: refused a room key of " << int32_t(key.size()) << " bytes";
}

void VUdpSocket::makeConnection(QHostAddress localAddress, quint16 localPort, QByteArray key)
{
    addKey(key);
    qCInfo(logCategoryNetwork).noquote() << QStringLiteral("**** Create UDP Socket - Local Addr: %1 Port: %2")
                                                .arg(localAddress.toString())
                                                .arg(localPort);
    if (!bind(localAddress, localPort, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        VLOG << QStringLiteral("UDP Can't bind to Port %1").arg(localPort);
    qCInfo(logCategoryNetwork).noquote() << QStringLiteral("**** Done binding UDP Socket - Local Addr: %1 Port: %2")
                                                .arg(localAddress.toString())
                                                .arg(localPort);
    m_lastReceiveMs = timerNowMs();
    m_boundPort = QUdpSocket::localPort();
    m_descriptor = int(socketDescriptor());
    if (m_descriptor > 0)
        VLOG << QStringLiteral("UDP Socket: %1 Listening on Port %2").arg(m_descriptor).arg(QUdpSocket::localPort());
}

int VUdpSocket::sendMsg(ObjMsg* msg)
{
    if (!msg)
        return -1;
    m_keys.seal(msg);
    if (msg->opcode() == OP_PING && !m_destAddress.isNull()) {
        m_probed[m_nextProbed] = { m_destAddress, m_destPort };
        m_nextProbed = (m_nextProbed + 1) % kUdpProbedAddresses;
    }
    const int rc = msg->isFinalized() ? sendDatagram(reinterpret_cast<const char*>(msg->buffer()), msg->end()) : -1;
    msg->release();
    return rc;
}

int VUdpSocket::sendDatagram(const char* data, int length)
{
    if (m_destAddress.isNull())
        return 0;
    if (length < 1)
        return -1;
    const qint64 written = writeDatagram(data, length, m_destAddress, m_destPort);
    flush();
    return written == length ? 0 : -1;
}

void VUdpSocket::stop()
{
    m_aliveTimer->stop();
    abort();
}

void VUdpSocket::readPendingDatagrams()
{
    while (hasPendingDatagrams()) {
        const QNetworkDatagram datagram = receiveDatagram(kMaxUdpDatagramBytes);
        if (!datagram.isValid())
            break;
        takeDatagram(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

void VUdpSocket::takeDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort)
{
    bool isV4 = false;
    const quint32 v4 = sender.toIPv4Address(&isV4);
    m_senderIPv4 = isV4 ? v4 : 0;
    m_senderPort = senderPort;
    m_senderAddress = sender;
    handleDatagram(datagram);
}

bool VUdpSocket::fromPeer() const
{
    return !m_destAddress.isNull() && m_senderPort == m_destPort
        && m_senderAddress.isEqual(m_destAddress, QHostAddress::TolerantConversion);
}

bool VUdpSocket::fromProbedAddress() const
{
    for (const Probed& p : m_probed) {
        if (!p.address.isNull() && p.port == m_senderPort
            && m_senderAddress.isEqual(p.address, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}

void VUdpSocket::dropBad()
{
    ++m_badDropped;
    const bool firstEver = m_firstBadPending;
    m_firstBadPending = false;
    ++m_badCount;
    const bool wrapped = m_badCount > kUdpBadLogEvery;
    if (wrapped)
        m_badCount = 0;
    if (firstEver || wrapped)
        VLOG << QStringLiteral("UDP Socket: %1 Bad UDP network message.").arg(m_descriptor);
}

void VUdpSocket::dropForeign()
{
    if (m_foreignDropped++ % kUdpBadLogEvery == 0)
        VLOG << QStringLiteral("UDP Socket: %1 dropped a datagram from %2:%3, which is not the peer (%4 so far)")
                    .arg(m_descriptor)
                    .arg(m_senderAddress.toString())
                    .arg(m_senderPort)
                    .arg(m_foreignDropped);
}

void VUdpSocket::handleDatagram(const QByteArray& datagram)
{
    if (datagram.size() < kMinUdpDatagramBytes)
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(datagram.constData());
    const uint16_t opcode = uint16_t((bytes[5] << 8) | bytes[6]); // the header travels in clear
    if (!fromPeer() && !(opcode == OP_PING_RESPONSE && fromProbedAddress())) {
        if (opcode != OP_PING || !m_answerPings) {
            dropForeign();
            return;
        }
        ObjMsg* ping = m_keys.peek(bytes, int32_t(datagram.size()));
        if (!opened(ping) || ping->opcode() != OP_PING) {
            ping->release();
            dropBad();
            return;
        }
        answerPing(ping);
        ping->release();
        emit udpmsghandled();
        return;
    }
    ObjMsg* msg = m_keys.open(bytes, int32_t(datagram.size()));
    if (!opened(msg)) {
        msg->release();
        dropBad();
        return;
    }
    m_lastReceiveMs = timerNowMs();
    if (msg->opcode() == OP_PING && m_answerPings) {
        answerPing(msg);
        msg->release();
        emit udpmsghandled();
    } else if (msg->opcode() == OP_KEEPALIVE) {
        msg->release();
        emit udpmsghandled();
    } else {
        emit netmsg(msg);
    }
}

void VUdpSocket::answerPing(ObjMsg* ping)
{
    ping->rewindPayload();
    const uint32_t address = ping->readIPv4();
    uint16_t port = 0;
    ping->readU16(port);

    const QHostAddress formerAddress = m_destAddress;
    const quint16 formerPort = m_destPort;
    m_destAddress = m_senderAddress.isNull() ? QHostAddress(m_senderIPv4) : m_senderAddress;
    m_destPort = m_senderPort;
    auto* reply = new ObjMsg(OP_PING_RESPONSE);
    reply->writeIPv4(address);
    reply->writeUShort(port);
    sendMsg(reply);
    m_destAddress = formerAddress;
    m_destPort = formerPort;
}

void VUdpSocket::socketStateChanged(QAbstractSocket::SocketState state)
{
    m_linkValid = false;
    switch (state) {
    case QAbstractSocket::UnconnectedState:
        VLOG << QStringLiteral("UDP Socket: %1 not connected.").arg(m_descriptor);
        emit lost(this);
        break;
    case QAbstractSocket::HostLookupState:
        VLOG << QStringLiteral("UDP Socket: %1 looking up server.").arg(m_descriptor);
        break;
    case QAbstractSocket::ConnectingState:
        VLOG << QStringLiteral("UDP Socket: %1 connecting....").arg(m_descriptor);
        break;
    case QAbstractSocket::BoundState:
        m_descriptor = int(socketDescriptor());
        VLOG << QStringLiteral("UDP Socket: %1 Bound to Port:%2").arg(m_descriptor).arg(localPort());
        emit ready(this);
        m_aliveTimer->stop();
        if (m_answerPings)
            m_aliveTimer->start(kUdpKeepAliveMs);
        break;
    case QAbstractSocket::ListeningState:
        VLOG << QStringLiteral("UDP Socket: %1 entered listening state.").arg(m_descriptor);
        break;
    case QAbstractSocket::ClosingState:
        VLOG << QStringLiteral("UDP Socket: %1 entered closing state.").arg(m_descriptor);
        break;
    default:
        VLOG << QStringLiteral("UDP Socket: %1 unknow state change=%2").arg(m_descriptor).arg(int(state));
        break;
    }
}

void VUdpSocket::keepAliveTimer()
{
    if (!gAllowUDP.load(std::memory_order_relaxed)) {
        close();
        return;
    }
    sendMsg(new ObjMsg(OP_KEEPALIVE));
}

void VUdpSocket::displayError(QAbstractSocket::SocketError error)
{
    VLOG << QStringLiteral("UDP Socket: %1 Error: %2 %3").arg(m_descriptor).arg(int(error)).arg(errorString());
    ++m_errorCount;
    if (m_errorCount == 1 && error == QAbstractSocket::NetworkError)
        emit toofast();
    else
        close();
}

// ---------------------------------------------------------------- VTcpSocket

VTcpSocket::VTcpSocket(QTcpSocket* acceptedConnection)
    : QTcpSocket(nullptr)
    , m_carrier(acceptedConnection)
    , m_validated(true)
    , m_accepted(true)
    , m_lineTimer(new QTimer(this))
{
    m_carrier->setParent(this);
    connect(m_lineTimer, &QTimer::timeout, this, &VTcpSocket::onTimer);
    wireCarrier();
    m_lastReceiveMs = timerNowMs();
    m_lineTimer->start(kTcpLineConnectTickMs);
    sendMsg(new ObjMsg(OP_IS_VALID_LINK));
}

VTcpSocket::VTcpSocket(QObject* parent)
    : QTcpSocket(parent)
    , m_carrier(this)
    , m_lineTimer(new QTimer(this))
{
    connect(m_lineTimer, &QTimer::timeout, this, &VTcpSocket::onTimer);
    wireCarrier();
}

VTcpSocket::~VTcpSocket()
{
    disconnect(m_carrier, nullptr, this, nullptr);
    if (m_log.lineCount() > 0 && !m_validated)
        m_log.addLine(QStringLiteral("**** P2P OR ROOM TCP Connection Ended."));
    if (m_log.lineCount() > 0)
        m_log.flush();
    m_lineTimer->stop();
}

void VTcpSocket::wireCarrier()
{
    connect(m_carrier, &QAbstractSocket::stateChanged, this, &VTcpSocket::socketStateChanged);
    connect(m_carrier, &QAbstractSocket::errorOccurred, this, &VTcpSocket::displayError);
    connect(m_carrier, &QIODevice::readyRead, this, &VTcpSocket::socketReadyRead);
}

int VTcpSocket::lineTimerIntervalMs() const
{
    return m_lineTimer->interval();
}

bool VTcpSocket::lineTimerActive() const
{
    return m_lineTimer->isActive();
}

void VTcpSocket::addKey(QByteArray key)
{
    if (!key.isEmpty() && !m_keys.addKey(key))
        m_log.addLine(QStringLiteral("refused a room key of %1 bytes").arg(key.size()));
}

void VTcpSocket::connectTo(const QHostAddress& address, quint16 port, QByteArray key)
{
    addKey(key);
    m_lineTimer->start(kTcpLineConnectTickMs);
    m_lastReceiveMs = timerNowMs();
    m_log.addLine(QStringLiteral("**** Start P2P OR ROOM TCP Connection Attempt- Target: %1 Port: %2")
                      .arg(address.toString())
                      .arg(port));
    m_validated = false;
    m_carrier->connectToHost(address, port, QIODevice::ReadWrite);
}

void VTcpSocket::sendMsg(ObjMsg* msg)
{
    if (!msg)
        return;
    if (m_validated || msg->opcode() == OP_IS_VALID_LINK) {
        if (m_keys.count() > 0)
            m_keys.seal(msg);
        else if (!msg->isFinalized())
            msg->finalize();
        if (msg->isFinalized()) {
            m_carrier->write(reinterpret_cast<const char*>(msg->buffer()), msg->end());
            m_carrier->flush();
        }
    }
    msg->release();
}

void VTcpSocket::stop()
{
    m_lineTimer->stop();
    abort();
}

void VTcpSocket::socketReadyRead()
{
    const FrameReadResult result = readFrames(*m_carrier, kMaxTcpUnreadBytes, [this](const QByteArray& bytes) {
        ObjMsg* msg = m_keys.open(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size()));
        if (!opened(msg)) {
            msg->release();
            logBadMessage(bytes);
            ++m_badCount;
            if (m_badCount > kMaxTcpBadMessages) {
                m_carrier->close();
                return false;
            }
            return true;
        }
        m_lastReceiveMs = timerNowMs();
        if (msg->opcode() == OP_IS_VALID_LINK) {
            msg->release();
            linkTestReceived();
        } else {
            emit netmsg(msg);
        }
        return m_carrier->state() == QAbstractSocket::ConnectedState;
    });
    if (result.stop == FrameStop::TooMuch) {
        VLOG << "P2P OR ROOM TCP Bad messages received.";
        m_carrier->close();
    } else if (result.stop == FrameStop::BadLength) {
        VLOG << "P2P OR ROOM TCP Bad network message";
        m_carrier->close();
    }
}

void VTcpSocket::logBadMessage(const QByteArray& bytes)
{
    VLOG << "P2P OR ROOM TCP Bad network message";
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    const int32_t length = frameDeclaredLength(bytes.constData());
    const uint32_t opcode = uint32_t(b[5]) << 8 | b[6];
    VLOG << "opcode = " << opcode << " msgsize " << length << " sizeMsg: " << length
         << " rtn: " << int32_t(bytes.size());
}

void VTcpSocket::linkTestReceived()
{
    if (m_accepted) {
        sendMsg(new ObjMsg(OP_IS_VALID_LINK));
        return;
    }
    if (m_validated)
        return;
    m_validated = true;
    m_carrier->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    m_carrier->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kMediaSocketBufferBytes);
    m_carrier->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kMediaSocketBufferBytes);
    m_log.addLine(QStringLiteral("**** P2P or RoomProxy TCP Round Trip complete. Valid Link"));
    m_log.flush();
    m_carrier->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    emit ready(this);
}

void VTcpSocket::onTimer()
{
    if (state() == QAbstractSocket::ConnectedState)
        sendMsg(new ObjMsg(OP_IS_VALID_LINK));
    const int64_t silent = timerNowMs() - m_lastReceiveMs;
    if (silent > kTcpLineSilentMs) {
        VLOG << QStringLiteral("P2P or RoomProxy TCP Line went silent. Elapsed = %1").arg(silent);
        m_lineTimer->stop();
        if (!m_validated)
            emit failed(this);
        m_carrier->abort();
    }
}

void VTcpSocket::socketStateChanged(QAbstractSocket::SocketState state)
{
    m_validated = false;
    switch (state) {
    case QAbstractSocket::UnconnectedState:
        m_log.addLine(QStringLiteral("P2P OR ROOM TCP Socket: not connected."));
        emit lost(this);
        break;
    case QAbstractSocket::HostLookupState:
        m_log.addLine(QStringLiteral("P2P OR ROOM TCP Socket: looking up server."));
        break;
    case QAbstractSocket::ConnectingState:
        m_log.addLine(QStringLiteral("P2P OR ROOM TCP Socket: connecting...."));
        break;
    case QAbstractSocket::ConnectedState:
        m_log.addLine(QStringLiteral("P2P OR ROOM TCP Socket: connected."));
        m_lineTimer->start(kTcpLineTickMs);
        if (m_accepted) {
            m_validated = true;
            m_log.flush();
        } else {
            sendMsg(new ObjMsg(OP_IS_VALID_LINK));
        }
        break;
    default:
        break;
    }
}

void VTcpSocket::displayError(QAbstractSocket::SocketError error)
{
    m_log.addLine(QStringLiteral("P2P TCP Socket Error: %1").arg(m_carrier->errorString()));
    m_carrier->close();
}
