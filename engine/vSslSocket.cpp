#include "engine/vSslSocket.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "engine/frameReader.h"
#include "engine/tlsSettings.h"
#include "protocol/opcodes.h"

#include <QAuthenticator>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

QString socketStateName(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::UnconnectedState:
        return QStringLiteral("UnconnectedState");
    case QAbstractSocket::HostLookupState:
        return QStringLiteral("HostLookupState");
    case QAbstractSocket::ConnectingState:
        return QStringLiteral("ConnectingState");
    case QAbstractSocket::ConnectedState:
        return QStringLiteral("ConnectedState");
    case QAbstractSocket::BoundState:
        return QStringLiteral("BoundState");
    case QAbstractSocket::ListeningState:
        return QStringLiteral("ListeningState");
    case QAbstractSocket::ClosingState:
        return QStringLiteral("ClosingState");
    }
    return QStringLiteral("UNKNOWN");
}

VSslSocket::VSslSocket(int kind, QObject* parent, int sslStrategy)
    : QSslSocket(parent)
    , m_useTls(sslStrategy != kSslNone)
    , m_lastSendMs(timerNowMs())
    , m_kind(kind)
    , m_aliveTimer(new QTimer(this))
    , m_sslStrategy(sslStrategy)
{
    connect(m_aliveTimer, &QTimer::timeout, this, &VSslSocket::keepAliveTimer);
}

VSslSocket::~VSslSocket()
{
    // The base class closes the connection after this part is gone; its state changes must not reach here.
    disconnect(this, nullptr, this, nullptr);
    m_aliveTimer->stop();
    if (m_log.lineCount() > 0)
        m_log.flush();
}

bool VSslSocket::aliveTimerActive() const
{
    return m_aliveTimer->isActive();
}

int VSslSocket::aliveTimerIntervalMs() const
{
    return m_aliveTimer->interval();
}

void VSslSocket::setProxyCredentials(const QString& user, const QString& password)
{
    m_proxyUser = user;
    m_proxyPassword = password;
}

void VSslSocket::startAttempt(const QString& host, quint16 port, int delayMs)
{
    m_host = host;
    m_port = port;
    m_startDelayMs = delayMs;
    QTimer::singleShot(delayMs, this, &VSslSocket::delayStartUpTimer);
}

void VSslSocket::delayStartUpTimer()
{
    if (m_started || m_finished)
        return;
    m_started = true;
    if (m_useTls)
        m_log.addLine(QStringLiteral("**** Start SSL Connection Attempt- Target: %1 Port: %2").arg(m_host).arg(m_port));
    else
        m_log.addLine(
            QStringLiteral("**** Start Non-SSL Connection Attempt- Target: %1 Port: %2 ").arg(m_host).arg(m_port));

    const QNetworkProxy proxy = this->proxy();
    switch (proxy.type()) {
    case QNetworkProxy::DefaultProxy:
        m_log.addLine(QStringLiteral("Proxy TYPE: No Proxy."));
        break;
    case QNetworkProxy::NoProxy:
        m_log.addLine(QStringLiteral("Proxy TYPE: No Proxy."));
        m_kind = kProbeDirect;
        break;
    case QNetworkProxy::Socks5Proxy:
        m_log.addLine(QStringLiteral("Proxy TYPE: Socks 5."));
        break;
    case QNetworkProxy::HttpProxy:
        m_log.addLine(QStringLiteral("Proxy TYPE: HTTPS."));
        break;
    case QNetworkProxy::HttpCachingProxy:
        m_log.addLine(QStringLiteral("Proxy TYPE: HTTP requests only."));
        break;
    case QNetworkProxy::FtpCachingProxy:
        m_log.addLine(QStringLiteral("Proxy TYPE: FTP requests only"));
        break;
    }
    if (proxy.hostName().isEmpty())
        m_log.addLine(QStringLiteral("Proxy Name: NONE"));
    else
        m_log.addLine(QStringLiteral("Proxy Name: %1  Port: %2").arg(proxy.hostName()).arg(proxy.port()));

    m_attemptStartMs = timerNowMs();
    m_unvalidatedTicks = 0;
    m_validated = false;
    m_wasValid = false;

    connect(this, &QAbstractSocket::stateChanged, this, &VSslSocket::socketStateChanged);
    connect(this, &QSslSocket::encrypted, this, &VSslSocket::socketEncrypted);
    connect(this, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this, &VSslSocket::sslErrors);
    connect(this, &QAbstractSocket::errorOccurred, this, &VSslSocket::displayError);
    connect(this, &QIODevice::readyRead, this, &VSslSocket::socketReadyRead);
    connect(this, &QAbstractSocket::proxyAuthenticationRequired, this, &VSslSocket::needProxyCredentials);

    if (m_useTls) {
        QSslConfiguration config = sslConfiguration();
        // TLS 1.0 and 1.1 are refused by current TLS libraries and are unsafe.
        config.setProtocol(QSsl::TlsV1_2OrLater);
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        QString verifyName;
        if (gUsePrivateCert) {
            m_log.addLine(QStringLiteral("validating servers using PRIVATE CA PALVEK certificates"));
            const PrivateCaSettings trust = privateCaSettings();
            if (!trust.usable()) {
                m_log.addLine(QStringLiteral("client unable to load certs"));
                endInert();
                return;
            }
            config.setCaCertificates(trust.certificates);
            verifyName = trust.serverName;
        } else {
            m_log.addLine(QStringLiteral("validating servers using Ostrel-issued public CA certificates"));
        }
        setSslConfiguration(config);
        if (!verifyName.isEmpty())
            setPeerVerifyName(verifyName);
        connectToHostEncrypted(m_host, m_port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    } else {
        connectToHost(m_host, m_port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    }
    m_aliveTimer->start(kLinkAliveTickMs);
}

void VSslSocket::endInert()
{
    emitFailedOnce();
    m_aliveTimer->stop();
    m_finished = true;
    emit deleteSocket(this);
}

void VSslSocket::emitLostOnce()
{
    if (m_lostEmitted)
        return;
    m_log.addLine(QStringLiteral("emit lost"));
    m_lostEmitted = true;
    emit lost(this);
}

void VSslSocket::emitFailedOnce()
{
    if (m_failedEmitted)
        return;
    m_failedEmitted = true;
    emit failed(this);
}

void VSslSocket::closeLink()
{
    m_closeRequested = true;
    close();
}

void VSslSocket::startLinkTest()
{
    m_roundTripMs = 0;
    m_roundTripStartMs = timerNowMs();
    sendMsg(new ObjMsg(OP_IS_VALID_LINK));
}

void VSslSocket::socketEncrypted()
{
    m_log.addLine(QStringLiteral("Encrypted, certificate expires: %1").arg(peerCertificate().expiryDate().toString()));
    // Qt accepts a common name that matches even when the DNS names say otherwise: the name is checked
    // once more before anything is sent.
    const QString expected = peerVerifyName().isEmpty() ? m_host : peerVerifyName();
    if (!certificateNamesHost(peerCertificate(), expected)) {
        refuseCertificate({ QSslError(QSslError::HostNameMismatch, peerCertificate()) });
        m_closeRequested = true;
        abort();
        return;
    }
    startLinkTest();
}

void VSslSocket::refuseCertificate(const QList<QSslError>& errors)
{
    for (const QSslError& error : errors)
        m_log.addLine(QStringLiteral("SSL ERROR: %1").arg(error.errorString()));
    m_certRejected = true;
    m_log.addLine(QStringLiteral("Failing Certificate: %1").arg(peerCertificate().toText()));
    emitFailedOnce();
}

void VSslSocket::boundDeadLink()
{
    setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int fd = int(socketDescriptor());
    if (fd < 0)
        return;
    const int userTimeout = kLinkDeadAfterMs;
    const int idle = kLinkKeepAliveIdleS;
    const int interval = kLinkKeepAliveIntervalS;
    const int probes = kLinkKeepAliveProbes;
    if (setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout) != 0
        || setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) != 0
        || setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) != 0
        || setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes) != 0)
        m_log.addLine(
            QStringLiteral("Could not bound the dead-link time: %1").arg(QString::fromLocal8Bit(strerror(errno))));
}

void VSslSocket::linkTestAnswered()
{
    m_roundTripMs = timerNowMs() - m_roundTripStartMs;
    m_log.addLine(QStringLiteral("Round trip test complete."));
    m_validated = true;
    m_unvalidatedTicks = 0;
    boundDeadLink();
    setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kLinkSocketBufferBytes);
    setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kLinkSocketBufferBytes);
    emit ready(this);
}

void VSslSocket::socketReadyRead()
{
    if (m_finished)
        return;
    const FrameReadResult result = readFrames(*this, kMaxLinkUnreadBytes, [this](const QByteArray& bytes) {
        auto* msg = new ObjMsg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size()));
        if (!msg->isValid()) {
            VLOG << "Bad network message";
            msg->release();
            return true;
        }
        if (msg->opcode() == OP_IS_VALID_LINK) {
            msg->release();
            linkTestAnswered();
        } else if (msg->opcode() == OP_KEEPALIVE) {
            msg->release();
        } else {
            emit netmsg(msg);
        }
        // A handler may have closed the link meanwhile.
        return state() == QAbstractSocket::ConnectedState && !m_closeRequested;
    });
    if (result.stop == FrameStop::TooMuch) {
        VLOG << "Bad messages received.";
        closeLink();
    } else if (result.stop == FrameStop::BadLength) {
        // The stream cannot be resynchronised after a false length.
        if (result.declaredLength < 1)
            VLOG << "Bad message received.";
        else
            VLOG << "Bad network message";
        closeLink();
    }
}

void VSslSocket::sendMsg(ObjMsg* msg)
{
    if (!msg)
        return;
    m_lastSendMs = timerNowMs();
    if (m_validated || msg->opcode() == OP_IS_VALID_LINK) {
        if (!msg->isFinalized())
            msg->finalize();
        if (write(reinterpret_cast<const char*>(msg->buffer()), msg->end()) < 0)
            VLOG << errorString();
        flush();
    }
    msg->release();
}

void VSslSocket::keepAliveTimer()
{
    if (!m_validated) {
        ++m_unvalidatedTicks;
        if (m_unvalidatedTicks > kMaxUnvalidatedTicks) {
            m_log.addLine(QStringLiteral("Error: Timed out. Unable to validate socket"));
            m_aliveTimer->stop();
            closeLink();
            // A socket still resolving or connecting reports no state change on close.
            if (state() == QAbstractSocket::UnconnectedState && !m_finished)
                socketStateChanged(QAbstractSocket::UnconnectedState);
        }
        return;
    }
    if (timerNowMs() - m_lastSendMs > kLinkIdleBeforeKeepAliveMs)
        sendMsg(new ObjMsg(OP_KEEPALIVE));
}

void VSslSocket::socketStateChanged(QAbstractSocket::SocketState state)
{
    if (m_finished)
        return;
    m_log.addLine(QStringLiteral("socketStateChanged to ") + socketStateName(state));
    if (m_validated) {
        m_wasValid = true;
        m_log.addLine(QStringLiteral("Valid Tcp socket going away -- "));
    }
    m_validated = false;
    switch (state) {
    case QAbstractSocket::HostLookupState:
        m_log.addLine(QStringLiteral("looking up server."));
        break;
    case QAbstractSocket::ConnectingState:
        m_log.addLine(QStringLiteral("connecting...."));
        break;
    case QAbstractSocket::ConnectedState:
        m_log.addLine(QStringLiteral("connected."));
        m_connectMs = timerNowMs() - m_attemptStartMs;
        if (!m_useTls)
            startLinkTest();
        break;
    default:
        break;
    }
    if (m_wasValid && state != QAbstractSocket::ClosingState) {
        emitLostOnce();
        m_closeRequested = true;
    }
    if (state == QAbstractSocket::UnconnectedState) {
        if (!m_wasValid && !m_failedEmitted) {
            m_connectMs = timerNowMs() - m_attemptStartMs;
            emitFailedOnce();
        }
        m_log.addLine(QStringLiteral("not connected."));
        m_aliveTimer->stop();
        m_finished = true;
        emit deleteSocket(this);
    }
}

void VSslSocket::sslErrors(const QList<QSslError>& errors)
{
    // Every strategy verifies the chain and the host name; no error is ever ignored.
    refuseCertificate(errors);
}

void VSslSocket::displayError(QAbstractSocket::SocketError error)
{
    m_log.addLine(QStringLiteral("Socket Error: %1").arg(errorString()));
    if (error == QAbstractSocket::ProxyAuthenticationRequiredError)
        m_log.addLine(QStringLiteral("Need to ask user for proxy credentials"));
    if (error == QAbstractSocket::UnknownSocketError && m_wasValid)
        emitLostOnce();
    if (!m_closeRequested) {
        m_closeRequested = true;
        close();
    }
}

void VSslSocket::needProxyCredentials(const QNetworkProxy& proxy, QAuthenticator* authenticator)
{
    m_log.addLine(QStringLiteral("Proxy Requires Credentials"));
    if (authenticator) {
        authenticator->setUser(m_proxyUser);
        authenticator->setPassword(m_proxyPassword);
    }
}
