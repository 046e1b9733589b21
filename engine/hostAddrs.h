#pragma once
// Two small network workers on threads of their own: the watch over the machine's addresses, and the
// blocking name lookup of the peer link.
#include "base/vqthread.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>

class QThread;
class QTimer;

constexpr int kAddressWatchDelayMs = 10000;

class MonitorHostAddrs : public VQthread {
    Q_OBJECT

public:
    using AddressSource = std::function<QList<QHostAddress>()>;

    MonitorHostAddrs();
    ~MonitorHostAddrs() override;

    // Tests replace the interface list; null restores the real one.
    static void setAddressSourceForTest(AddressSource source);
    static QList<QHostAddress> currentAddresses();
    // Same addresses, whatever their order.
    static bool sameAddresses(const QList<QHostAddress>& a, const QList<QHostAddress>& b);

    QList<QHostAddress> watchedAddresses() const;

    // The owner lets go of a watch it has asked to stop: deleted at once when its thread is not running,
    // else as soon as the thread ends (in the application's thread), so a watch that does not stop in
    // time is not leaked.
    static void dispose(MonitorHostAddrs* monitor);

signals:
    void addrchanged();
    // The watch's timer is armed (tests wait for it before driving the check).
    void watchArmed();

public slots:
    void onThreadStarted();
    void onAddrTimer();

protected:
    void cleanVThread() override;

private:
    // In the monitor's thread as it ends.
    void onThreadFinished();
    // Posts the deletion to the application's thread; called once, by whoever claimed it.
    static void postFree(MonitorHostAddrs* monitor);

    // Running; the thread has ended (it frees nothing); let go of by its owner while running (the end frees it).
    enum EndState { EndRunning, EndFinished, EndDisposed };
    std::atomic<int> m_end { EndRunning };
    mutable std::mutex m_mutex; // std::mutex: visible to ThreadSanitizer, unlike Qt's futex-based QMutex
    QList<QHostAddress> m_addresses;
    QTimer* m_timer = nullptr; // lives in the monitor's thread
};

class WorkerDNS_lookup : public QObject {
    Q_OBJECT

public:
    // Looks host up on a thread of its own and hands the IPv4 value to done in the calling thread (context's),
    // unless context is gone by then. The thread and the lookup are freed in the calling thread too, after
    // the thread has ended, so the connections the lookup made are called and cut on one thread. Answers
    // the lookup's thread, which is deleted after done.
    static QThread* start(const QString& host, QObject* context, std::function<void(quint32)> done);
    // The IPv4 value the lookup yields: 0 when nothing resolves or the first address is not IPv4.
    static quint32 lookupIPv4(const QString& host);

private:
    explicit WorkerDNS_lookup(const QString& host);
    // In the lookup's thread, which it ends.
    void process();

    QString m_host;
    quint32 m_result = 0; // written in the lookup's thread, read after it has ended
};
