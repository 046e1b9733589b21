#include "engine/hostAddrs.h"

#include "engineTestUtil.h"

#include <QPointer>
#include <QThread>
#include <QtTest/QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// Set by the test, read in the monitor's thread.
std::mutex g_addressesLock;
QList<QHostAddress> g_addresses;

QList<QHostAddress> fakeAddresses()
{
    std::lock_guard<std::mutex> lock(g_addressesLock);
    return g_addresses;
}

void setAddresses(const QList<QHostAddress>& list)
{
    std::lock_guard<std::mutex> lock(g_addressesLock);
    g_addresses = list;
}

class AddressWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setAddresses({ QHostAddress("127.0.0.1"), QHostAddress("10.1.2.3") });
        MonitorHostAddrs::setAddressSourceForTest(&fakeAddresses);
    }
    void TearDown() override { MonitorHostAddrs::setAddressSourceForTest(nullptr); }

    // Starts a watch, changes the addresses, runs the 10 s check at once; answers the change signals.
    int changesAfter(const QList<QHostAddress>& later)
    {
        MonitorHostAddrs monitor;
        // Counted in this thread: the signals come from the monitor's thread.
        QObject here;
        int armed = 0;
        int changed = 0;
        QObject::connect(
            &monitor, &MonitorHostAddrs::watchArmed, &here, [&] { ++armed; }, Qt::QueuedConnection);
        QObject::connect(
            &monitor, &MonitorHostAddrs::addrchanged, &here, [&] { ++changed; }, Qt::QueuedConnection);
        monitor.start();
        EXPECT_TRUE(runUntil([&] { return armed == 1; }));
        setAddresses(later);
        QMetaObject::invokeMethod(&monitor, "onAddrTimer", Qt::BlockingQueuedConnection);
        QCoreApplication::sendPostedEvents(&here);
        const int n = changed;
        EXPECT_TRUE(MonitorHostAddrs::sameAddresses(monitor.watchedAddresses(), later));
        monitor.stopLoop();
        EXPECT_TRUE(monitor.wait(kTestWaitMs));
        return n;
    }
};

} // namespace

TEST_F(AddressWatchTest, ReportsChangedAddressesNotJustChangedCounts)
{
    struct Case {
        const char* name;
        QList<QHostAddress> later;
        int changes;
    };
    const Case cases[] = {
        { "same", { QHostAddress("127.0.0.1"), QHostAddress("10.1.2.3") }, 0 },
        { "same, other order", { QHostAddress("10.1.2.3"), QHostAddress("127.0.0.1") }, 0 },
        { "one added (a VPN came up)",
            { QHostAddress("127.0.0.1"), QHostAddress("10.1.2.3"), QHostAddress("172.16.0.9") }, 1 },
        { "one replaced, same count", { QHostAddress("127.0.0.1"), QHostAddress("10.9.9.9") }, 1 },
        { "one gone", { QHostAddress("127.0.0.1") }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setAddresses({ QHostAddress("127.0.0.1"), QHostAddress("10.1.2.3") });
        EXPECT_EQ(changesAfter(c.later), c.changes);
    }
}

TEST_F(AddressWatchTest, TheCheckIsArmedForTenSecondsInTheMonitorsThread)
{
    MonitorHostAddrs monitor;
    std::atomic<QThread*> seenIn { nullptr };
    QObject::connect(
        &monitor, &MonitorHostAddrs::watchArmed, &monitor, [&] { seenIn = QThread::currentThread(); },
        Qt::DirectConnection);
    monitor.start();
    ASSERT_TRUE(runUntil([&] { return seenIn.load() != nullptr; }));
    EXPECT_EQ(seenIn.load(), static_cast<QThread*>(&monitor));
    EXPECT_EQ(kAddressWatchDelayMs, 10000);
    monitor.stopLoop();
    EXPECT_TRUE(monitor.wait(kTestWaitMs));
}

TEST(NameLookup, AnswersIPv4OrZero)
{
    EXPECT_EQ(WorkerDNS_lookup::lookupIPv4(QStringLiteral("127.0.0.5")), 0x7F000005u);
    EXPECT_EQ(WorkerDNS_lookup::lookupIPv4(QStringLiteral("no-such-host.invalid")), 0u);
    EXPECT_EQ(WorkerDNS_lookup::lookupIPv4(QStringLiteral("::1")), 0u); // first address is IPv6
}

TEST(NameLookup, AnswersInTheAskingThreadAndFreesItsThread)
{
    QObject asker;
    quint32 result = 1;
    QThread* answeredIn = nullptr;
    QPointer<QThread> lookup = WorkerDNS_lookup::start(QStringLiteral("10.20.30.40"), &asker, [&](quint32 address) {
        result = address;
        answeredIn = QThread::currentThread();
    });
    ASSERT_FALSE(lookup.isNull());
    EXPECT_NE(lookup.data(), QThread::currentThread());
    ASSERT_TRUE(runUntil([&] { return answeredIn != nullptr; }));
    EXPECT_EQ(result, 0x0A141E28u);
    EXPECT_EQ(answeredIn, QThread::currentThread());
    EXPECT_TRUE(runUntil([&] { return lookup.isNull(); }));
}

// An asker that goes before the answer gets none; the lookup and its thread are freed all the same.
TEST(NameLookup, AnAskerThatIsGoneGetsNoAnswer)
{
    auto* asker = new QObject();
    bool answered = false;
    QPointer<QThread> lookup
        = WorkerDNS_lookup::start(QStringLiteral("10.20.30.41"), asker, [&](quint32) { answered = true; });
    delete asker;
    EXPECT_TRUE(runUntil([&] { return lookup.isNull(); }));
    EXPECT_FALSE(answered);
}

namespace {
std::atomic<bool> g_sourceEntered { false };
std::atomic<bool> g_sourceGateOpen { true };

QList<QHostAddress> gatedAddresses()
{
    g_sourceEntered = true;
    while (!g_sourceGateOpen.load())
        QThread::yieldCurrentThread();
    return {};
}
} // namespace

// A watch whose thread is stuck (here in its first address read) does not stop in time; let go of, it
// is freed once the thread ends, and not before.
TEST_F(AddressWatchTest, AWatchThatDoesNotStopIsFreedWhenItEnds)
{
    g_sourceEntered = false;
    g_sourceGateOpen = false;
    MonitorHostAddrs::setAddressSourceForTest(&gatedAddresses);
    auto* monitor = new MonitorHostAddrs();
    QPointer<MonitorHostAddrs> watch(monitor);
    monitor->start();
    ASSERT_TRUE(runUntil([] { return g_sourceEntered.load(); }));
    monitor->stopLoop();
    MonitorHostAddrs::dispose(monitor);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(watch.isNull()) << "still running: not freed under its thread";
    g_sourceGateOpen = true;
    EXPECT_TRUE(runUntil([&] { return watch.isNull(); }));
}

TEST_F(AddressWatchTest, AStoppedWatchIsFreedAtOnce)
{
    auto* monitor = new MonitorHostAddrs();
    QPointer<MonitorHostAddrs> watch(monitor);
    MonitorHostAddrs::dispose(monitor);
    EXPECT_TRUE(watch.isNull());
}
