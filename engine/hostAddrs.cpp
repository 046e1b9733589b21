#include "engine/hostAddrs.h"

#include "base/log.h"
#include "base/tsanAnnotations.h"

#include <QCoreApplication>
#include <QHostInfo>

#include <QNetworkInterface>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>

namespace {

std::mutex g_sourceMutex;
MonitorHostAddrs::AddressSource g_source;

// Frees a watch whose thread has ended: posted to the application, whose thread destroys the event once
// it is delivered (or, undelivered, when the application goes). Only this event crosses threads; a
// functor given to Qt would be copied where the race checker cannot see the hand-over.
class FreeWatchEvent : public QEvent {
public:
    explicit FreeWatchEvent(MonitorHostAddrs* monitor)
        : QEvent(type())
        , m_monitor(monitor)
    {
    }
    ~FreeWatchEvent() override
    {
        tsanTakeOver(this);
        m_monitor->wait();
        tsanTakeOver(static_cast<VThread*>(m_monitor)); // the end of the thread (base/vqthread.cpp)
        delete m_monitor;
    }
    static QEvent::Type type()
    {
        static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

private:
    MonitorHostAddrs* m_monitor;
};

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
    // Connected before the thread starts, so what the end reads was written where the thread can see it.
    connect(this, &QThread::finished, this, &MonitorHostAddrs::onThreadFinished, Qt::DirectConnection);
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
    // One exchange each, here and at the end of the thread, so exactly one side frees it; from here on
    // the thread's end may free it at any time, so nothing of it is touched after the exchange.
    if (monitor->m_end.exchange(EndDisposed) == EndFinished)
        postFree(monitor);
}

void MonitorHostAddrs::onThreadFinished()
{
    const bool disposed = m_end.exchange(EndFinished) == EndDisposed;
    // Qt read this connection, and the state was exchanged, after the loop's end was handed over: whoever
    // deletes the watch takes this over too. Nothing of the watch is touched after it.
    tsanHandOver(static_cast<VThread*>(this));
    if (disposed)
        postFree(this);
}

void MonitorHostAddrs::postFree(MonitorHostAddrs* monitor)
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        auto* event = new FreeWatchEvent(monitor);
        tsanHandOver(event);
        QCoreApplication::postEvent(app, event);
    }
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
    m_result = lookupIPv4(m_host);
    // Read in the asking thread once this thread has ended, which Qt's uninstrumented wait reports.
    tsanHandOver(this);
    QThread::currentThread()->quit();
}

QThread* WorkerDNS_lookup::start(const QString& host, QObject* context, std::function<void(quint32)> done)
{
    auto* thread = new QThread();
    thread->setObjectName(QStringLiteral("NameLookup"));
    auto* worker = new WorkerDNS_lookup(host);
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &WorkerDNS_lookup::process);
    // The thread object lives here, so its end is served here: the lookup is deleted on the thread that
    // asked, where the answer is taken, instead of on its own as it ends.
    QPointer<QObject> asker(context);
    connect(thread, &QThread::finished, thread, [thread, worker, asker, done = std::move(done)] {
        thread->wait();
        tsanTakeOver(worker);
        const quint32 address = worker->m_result;
        delete worker;
        thread->deleteLater();
        if (asker)
            done(address);
    });
    thread->start();
    return thread;
}
