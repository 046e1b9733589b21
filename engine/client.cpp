#include "engine/client.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "engine/hostAddrs.h"
#include "engine/proxyLookup.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"

#include <QTimer>

namespace {

bool ipv4Of(const QHostAddress& address, quint32& value)
{
    bool isV4 = false;
    value = address.toIPv4Address(&isV4);
    return isV4;
}

bool inRange(quint32 address, quint32 network, int prefixBits)
{
    const quint32 mask = prefixBits == 0 ? 0 : ~quint32(0) << (32 - prefixBits);
    return (address & mask) == (network & mask);
}

bool isLoopbackOrLinkLocal(quint32 address)
{
    return inRange(address, 0x7F000000u, 8) || inRange(address, 0xA9FE0000u, 16);
}

} // namespace

QClient::QClient()
    : m_monitor(new MonitorHostAddrs())
    , m_failureTimer(new QTimer(this))
    , m_netCheckTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("QClient"));
    connect(m_monitor, &MonitorHostAddrs::addrchanged, this, &QClient::onNetworkChanged, Qt::QueuedConnection);
    m_failureTimer->setSingleShot(true);
    m_netCheckTimer->setSingleShot(true);
    connect(m_failureTimer, &QTimer::timeout, this, &QClient::delayFailedConx);
    connect(m_netCheckTimer, &QTimer::timeout, this, &QClient::onNetChangedTimer);
    m_attemptStartMs = timerNowMs();
}

QClient::~QClient()
{
    VLOG << "~QClient destructor";
    stop(true);
    endDiscoveries();
    MonitorHostAddrs::dispose(m_monitor);
    m_monitor = nullptr;
    // Sockets are children and go with this object; they must not report into a half-destroyed one.
    for (VSslSocket* socket : findChildren<VSslSocket*>())
        socket->disconnect(this);
}

void QClient::connectToSvr(const QList<RoomConnectionInfo>& entries, uint8_t strategy, uint16_t delay)
{
    if (entries != m_entries)
        m_entries = entries;
    m_stepMs = strategy != 0 ? int(delay) : kDefaultProbeStepMs;
    if (m_openProbes > 0 && timerNowMs() - m_attemptStartMs < kAttemptRefusalWindowMs) {
        VLOG << "connectToSvr: waiting on previous attempts. return.";
        return;
    }
    VLOG << "connectToSvr. conxInfoList count = " << int32_t(m_entries.size()) << " strategy " << uint32_t(strategy)
         << " delay " << uint32_t(delay);
    m_results.clear();
    m_attemptStartMs = timerNowMs();
    m_attemptProbes = 0;
    m_attemptCertRefusals = 0;
    m_certRefusalReported = false;
    m_shuttingDown = false;
    if (m_winner) {
        VSslSocket* old = m_winner;
        m_winner = nullptr;
        // Its loss still arrives through onLostConx.
        old->abort();
    }
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    const bool autoDiscover = settings.value(QLatin1String(kAutoDiscoverConxKey), true).toBool();
    settings.endGroup();
    if (autoDiscover) {
        VLOG << "Auto detect connections.";
        for (const RoomConnectionInfo& entry : m_entries)
            for (quint16 port : entry.ports)
                makeSocket(
                    kProbeDirect, entry.target(), port, QNetworkProxy(QNetworkProxy::NoProxy), entry.sslStrategy);
    }
    startProxyProbes(autoDiscover);
    // An attempt with no path at all must still end in a failure report.
    if (m_openProbes < 1 && !m_lookup && !m_winner)
        armFailureTimer();
    startMonitor();
}

VSslSocket* QClient::makeSocket(
    int kind, const QString& target, quint16 port, const QNetworkProxy& proxy, int sslStrategy)
{
    int delay = m_openProbes * m_stepMs;
    if (delay <= 0)
        delay = 1;
    else if (delay >= kMaxProbeDelayMs)
        delay = kCutProbeDelayMs;
    ++m_openProbes;
    ++m_attemptProbes;
    VLOG << "makeSocket: Target: " << target << " port: " << uint32_t(port)
         << " sslStrategy: " << sslStrategyName(sslStrategy) << " delay: " << int32_t(delay)
         << " probe: " << int32_t(m_openProbes);
    auto* socket = new VSslSocket(kind, this, sslStrategy);
    connect(socket, &VSslSocket::ready, this, &QClient::onConxSuccess);
    connect(socket, &VSslSocket::netmsg, this, &QClient::onNetMsg);
    connect(socket, &VSslSocket::lost, this, &QClient::onLostConx);
    connect(socket, &VSslSocket::failed, this, &QClient::onFailedConx);
    connect(socket, &VSslSocket::deleteSocket, this, &QClient::onDeleteConx);
    socket->setProxy(proxy);
    socket->setProxyCredentials(proxy.user(), proxy.password());
    socket->startAttempt(target, port, delay);
    return socket;
}

void QClient::stop(bool shuttingDown)
{
    VLOG << "Stop trying to Connect";
    m_shuttingDown = shuttingDown;
    stopMonitor();
    if (m_winner) {
        // Forgotten first: with shuttingDown false its loss then reports through onServerLost.
        VSslSocket* old = m_winner;
        m_winner = nullptr;
        old->close();
    }
}

void QClient::startMonitor()
{
    if (m_monitor && m_monitor->isRunning())
        return;
    if (m_monitor && m_monitor->isFinished()) {
        // A worker thread runs once; a new watch takes a new one.
        MonitorHostAddrs::dispose(m_monitor);
        m_monitor = nullptr;
    }
    if (!m_monitor) {
        m_monitor = new MonitorHostAddrs();
        connect(m_monitor, &MonitorHostAddrs::addrchanged, this, &QClient::onNetworkChanged, Qt::QueuedConnection);
    }
    m_monitor->start();
}

void QClient::stopMonitor()
{
    if (!m_monitor || !m_monitor->isRunning())
        return;
    // A stop that comes before the thread's event loop runs is not seen by it; repeat until it ends.
    for (unsigned long waited = 0; waited < kMonitorStopWaitMs; waited += kMonitorStopSliceMs) {
        m_monitor->stopLoop();
        if (m_monitor->wait(kMonitorStopSliceMs))
            break;
    }
}

void QClient::send(ObjMsg* msg)
{
    if (!msg)
        return;
    if (m_winner && m_winner->validated())
        m_winner->sendMsg(msg);
    else
        msg->release();
}

bool QClient::isConnected() const
{
    return m_winner && m_winner->validated();
}

QHostAddress QClient::serverAddress() const
{
    return m_winner ? m_winner->peerAddress() : QHostAddress();
}

quint32 QClient::localIPv4Address()
{
    if (m_localIPv4 == 0 && m_winner) {
        quint32 v4 = 0;
        if (ipv4Of(m_winner->localAddress(), v4))
            m_localIPv4 = v4;
    }
    return m_localIPv4;
}

void QClient::setLocalAddresses(
    quint32 localIPv4, quint32 secondIPv4, const QString& localText, const QString& secondText)
{
    m_localIPv4 = localIPv4;
    m_secondIPv4 = secondIPv4;
    m_localIpText = localText;
    m_secondIpText = secondText;
}

ConnectionResult QClient::resultOf(VSslSocket* socket, quint8 result) const
{
    ConnectionResult r;
    r.host = socket->host();
    r.port = socket->peerPort();
    r.viaProxy = socket->proxy().type() != QNetworkProxy::NoProxy;
    r.result = result;
    r.connectMs = quint16(socket->connectMs());
    r.roundTripMs = quint16(socket->roundTripMs());
    return r;
}

void QClient::reportResults()
{
    const bool settled = m_openProbes == 0 || (m_openProbes == 1 && m_winner);
    if (!settled || m_lookup || m_results.isEmpty())
        return;
    const QList<ConnectionResult> copy = m_results;
    m_results.clear();
    onConnectionReport(copy);
}

void QClient::onConxSuccess(VSslSocket* socket)
{
    socket->log().addLine(QStringLiteral("onConxSuccess"));
    if (m_shuttingDown) {
        socket->log().addLine(QStringLiteral("ignore. shutting down."));
        return;
    }
    if (socket->kind() != kProbeDirect) {
        const QNetworkProxy proxy = socket->proxy();
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        settings.setValue(QStringLiteral("lastProxyName"), proxy.hostName());
        settings.setValue(QStringLiteral("lastProxyPort"), int(proxy.port()));
        settings.setValue(QStringLiteral("lastProxyType"), int(proxy.type()));
        settings.endGroup();
    }
    if (m_winner) {
        socket->log().addLine(QStringLiteral("SSL Connection Successful but TOO SLOW"));
        socket->setTooSlow(true);
        socket->close();
        return;
    }
    socket->log().addLine(QStringLiteral("client ready for socket."));
    m_winner = socket;
    m_usedProxy = socket->kind() != kProbeDirect;
    socket->log().addLine(QStringLiteral("SSL Connection Successful ** WINNER **"));
    socket->log().flush();
    onServerConnected();
    m_results.append(resultOf(socket, kProbeWinner));
    reportResults();
}

void QClient::onNetMsg(ObjMsg* msg)
{
    if (m_shuttingDown) {
        msg->release();
        return;
    }
    if (msg->opcode() == OP_NETCHANGE) {
        VLOG << "MS Connection still good.";
        m_networkCheckPending = false;
        msg->release();
        return;
    }
    onServerMessage(msg);
}

void QClient::onServerMessage(ObjMsg* msg)
{
    msg->release();
}

void QClient::onLostConx(VSslSocket* socket)
{
    --m_openProbes;
    socket->log().addLine(
        QStringLiteral("onLostConx. probe count %1, shuttingDown: %2 ").arg(m_openProbes).arg(m_shuttingDown ? 1 : 0));
    if (socket == m_winner) {
        m_winner = nullptr;
        socket->log().addLine(QStringLiteral("That was the socket in use."));
        if (!m_shuttingDown)
            onServerLost();
        else
            socket->log().addLine(QStringLiteral("It's ok, we're shutting down."));
        reportResults();
        return;
    }
    socket->log().addLine(QStringLiteral("Was NOT using that socket."));
    if (m_openProbes < 1 && !m_winner && !m_shuttingDown)
        onServerLost();
    const quint8 result = socket->tooSlow() ? kProbeTooSlow
        : socket->certRejected()            ? kProbeCertRejected
                                            : kProbeFailed;
    m_results.append(resultOf(socket, result));
    reportResults();
}

void QClient::armFailureTimer()
{
    if (m_failureTimerPending)
        return;
    m_failureTimerPending = true;
    m_failureTimer->start(kFailureReportDelayMs);
}

void QClient::onFailedConx(VSslSocket* socket)
{
    --m_openProbes;
    socket->log().addLine(QStringLiteral("onFailedConx. probe count %1, shuttingDown: %2 ")
                              .arg(m_openProbes)
                              .arg(m_shuttingDown ? 1 : 0));
    const ConnectionResult result = resultOf(socket, socket->certRejected() ? kProbeCertRejected : kProbeFailed);
    if (socket->certRejected())
        ++m_attemptCertRefusals;
    if (!m_lookup && !m_winner && !m_shuttingDown && m_openProbes < 1)
        armFailureTimer();
    m_results.append(result);
    reportResults();
}

void QClient::delayFailedConx()
{
    m_failureTimerPending = false;
    if (!m_winner && !m_shuttingDown && m_openProbes < 1) {
        if (m_attemptProbes > 0 && m_attemptCertRefusals == m_attemptProbes && !m_certRefusalReported) {
            m_certRefusalReported = true;
            VLOG << "Every connection of the attempt refused the server's certificate";
            onCertificatesRefused();
        }
        onServerFailed();
    }
}

void QClient::onDeleteConx(VSslSocket* socket)
{
    socket->log().addLine(QStringLiteral("delete socket"));
    if (socket == m_winner)
        m_winner = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
}

void QClient::onNetworkChanged()
{
    VLOG << "Network Settings have changed.  Checking MS connection....";
    if (m_winner && !m_networkCheckPending) {
        m_networkCheckPending = true;
        send(new ObjMsg(OP_NETCHANGE));
        m_netCheckTimer->start(kNetCheckTimeoutMs);
    }
}

void QClient::onNetChangedTimer()
{
    if (m_networkCheckPending && m_winner) {
        VLOG << "Net settings have changed.  Possible VPN issue.";
        m_winner->close();
    }
    m_networkCheckPending = false;
}

bool QClient::fireFailureTimerForTest()
{
    if (!m_failureTimer->isActive())
        return false;
    m_failureTimer->stop();
    delayFailedConx();
    return true;
}

bool QClient::fireNetCheckTimerForTest()
{
    if (!m_netCheckTimer->isActive())
        return false;
    m_netCheckTimer->stop();
    onNetChangedTimer();
    return true;
}

bool QClient::isPrivateIPv4(quint32 address)
{
    return inRange(address, 0x0A000000u, 8) || inRange(address, 0xAC100000u, 12) || inRange(address, 0xC0A80000u, 16);
}

quint32 QClient::firstPrivateIPv4() const
{
    for (const QHostAddress& a : MonitorHostAddrs::currentAddresses()) {
        quint32 v4 = 0;
        if (ipv4Of(a, v4) && isPrivateIPv4(v4))
            return v4;
    }
    return 0;
}

quint32 QClient::findPublicIPv4(const QString& exclude) const
{
    for (const QHostAddress& a : MonitorHostAddrs::currentAddresses()) {
        quint32 v4 = 0;
        if (a.toString() == exclude || !ipv4Of(a, v4))
            continue;
        if (!isPrivateIPv4(v4) && !isLoopbackOrLinkLocal(v4) && v4 != 0)
            return v4;
    }
    return 0;
}

bool QClient::findIPv6Address(QString& text, quint8 bytes[16], const QString& exclude) const
{
    for (const QHostAddress& a : MonitorHostAddrs::currentAddresses()) {
        if (a.protocol() != QAbstractSocket::IPv6Protocol || a.toString() == exclude)
            continue;
        quint32 mapped = 0;
        if (a.isLoopback() || a.isLinkLocal() || ipv4Of(a, mapped))
            continue;
        text = a.toString();
        const Q_IPV6ADDR raw = a.toIPv6Address();
        for (int i = 0; i < 16; ++i)
            bytes[i] = raw[i];
        return true;
    }
    return false;
}

QString QClient::connectionText() const
{
    if (!isConnected())
        return QStringLiteral("not connected");
    QString text = QStringLiteral("Local IP\t") + m_localIpText + QLatin1Char('\t');
    if (!m_secondIpText.isEmpty())
        text += QStringLiteral("Second IP (Pulse)\t") + m_secondIpText + QLatin1Char('\t');
    if (m_usedProxy) {
        const QNetworkProxy proxy = m_winner->proxy();
        text += QStringLiteral("Proxy ") + proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port())
            + QLatin1Char(' ') + QString::number(int(proxy.type()));
    } else {
        text += QStringLiteral("NO Proxy");
    }
    return text;
}
