#include "engine/hostAddrs.h"

#include "base/log.h"
#include "base/tsanAnnotations.h"

#include <QCoreApplication>
#include <QHostInfo>

#include <QNetworkInterface>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>

namespace {

std::mutex g_sourceMutex;
MonitorHostAddrs::AddressSource g_source;

QStringList sortedTexts(const QList<QHostAddress>& list)
{
    QStringList texts;
    for (const QHostAddress& a : list)
        texts << a.toString();
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace

MonitorHostAddrs::MonitorHostAddrs()
{
    connect(this, &QThread::started, this, &MonitorHostAddrs::onThreadStarted, Qt::DirectConnection);
}

MonitorHostAddrs::~MonitorHostAddrs()
{
    tsanTakeOver(static_cast<VThread*>(this)); // the end of the thread (base/vqthread.cpp)
    // Left over when the thread was stopped before its loop ran (the clean-up hook did not run).
    delete m_timer;
}

void MonitorHostAddrs::setAddressSourceForTest(AddressSource source)
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source = std::move(source);
}

QList<QHostAddress> MonitorHostAddrs::currentAddresses()
{
    {
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        if (g_source)
            return g_source();
    }
    return QNetworkInterface::allAddresses();
}

bool MonitorHostAddrs::sameAddresses(const QList<QHostAddress>& a, const QList<QHostAddress>& b)
{
    return a.size() == b.size() && sortedTexts(a) == sortedTexts(b);
}

void MonitorHostAddrs::dispose(MonitorHostAddrs* monitor)
{
    if (!monitor)
        return;
    if (!monitor->isRunning()) {
        monitor->wait();
        tsanTakeOver(static_cast<VThread*>(monitor));
        delete monitor;
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        VLOG << "The address watch did not stop and has no application to free it";
        return;
    }
    VLOG << "The address watch did not stop in time; it is freed when it ends";
    // Whoever comes first frees it: the end of the thread, or this call when the thread has already ended.
    auto claimed = std::make_shared<std::atomic<bool>>(false);
    const auto freeLater = [monitor, claimed] {
        if (claimed->exchange(true))
            return;
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [monitor] {
                    monitor->wait();
                    tsanTakeOver(static_cast<VThread*>(monitor));
                    delete monitor;
                },
                Qt::QueuedConnection);
    };
    connect(monitor, &QThread::finished, monitor, freeLater, Qt::DirectConnection);
    if (monitor->isFinished())
        freeLater();
}

QList<QHostAddress> MonitorHostAddrs::watchedAddresses() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_addresses;
}

void MonitorHostAddrs::onThreadStarted()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_addresses = currentAddresses();
    }
    if (!m_timer) {
        m_timer = new QTimer();
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, &MonitorHostAddrs::onAddrTimer, Qt::DirectConnection);
    }
    m_timer->start(kAddressWatchDelayMs);
    emit watchArmed();
}

void MonitorHostAddrs::onAddrTimer()
{
    const QList<QHostAddress> now = currentAddresses();
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        changed = !sameAddresses(now, m_addresses);
        m_addresses = now;
    }
    if (changed)
        emit addrchanged();
}

void MonitorHostAddrs::cleanVThread()
{
    delete m_timer;
    m_timer = nullptr;
}

WorkerDNS_lookup::WorkerDNS_lookup(const QString& host)
    : m_host(host)
{
}

quint32 WorkerDNS_lookup::lookupIPv4(const QString& host)
{
    const QHostInfo info = QHostInfo::fromName(host);
    QHostAddress address;
    if (!info.addresses().isEmpty())
        address = info.addresses().first();
    else
        address = QHostAddress(host);
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? v4 : 0;
}

void WorkerDNS_lookup::process()
{
    emit lookupComplete(lookupIPv4(m_host));
    emit finished();
}
