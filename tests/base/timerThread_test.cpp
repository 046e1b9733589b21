#include "base/vthread.h"

#include "support/testReceiver.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

VThreadMsg* timerMsg(int32_t code, VMsgReceiver* receiver, std::initializer_list<int64_t> args)
{
    auto* msg = new VThreadMsg(code, nullptr);
    msg->setObject(receiver);
    for (int64_t a : args)
        msg->append(VVariant(a));
    return msg;
}

// A receiver whose timers are counted only through the owner's 602 messages.
class Client : public VMsgReceiver {
public:
    explicit Client(bool* destroyed = nullptr)
        : m_destroyed(destroyed)
    {
    }
    ~Client() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }

private:
    bool* m_destroyed;
};

// The service driven from the test thread with the test clock; the thread itself never runs.
class TimerThreadTest : public testing::Test {
protected:
    ~TimerThreadTest() override { timers->release(); }

    void send(int32_t code, VMsgReceiver* receiver, std::initializer_list<int64_t> args)
    {
        VThreadMsg* msg = timerMsg(code, receiver, args);
        timers->onThreadMsg(msg);
        timers->deleteMsg(msg);
    }
    void add(VMsgReceiver* receiver, int64_t id, int64_t intervalMs)
    {
        send(TimerThread::kMsgAddTimer, receiver, { id, intervalMs });
    }
    void remove(VMsgReceiver* receiver, int64_t id) { send(TimerThread::kMsgRemoveTimer, receiver, { id }); }
    // Moves the clock to t0 + ms and runs the timers.
    void at(int64_t ms)
    {
        clock.set(t0 + ms);
        timers->processMessages();
    }
    // Timer ids reported to the owner for one receiver, in order.
    std::vector<int64_t> fired(VMsgReceiver* receiver) const
    {
        std::vector<int64_t> ids;
        for (const ReceivedMsg& m : owner.messages())
            if (m.object == receiver)
                ids.push_back(m.args.at(0));
        return ids;
    }

    FakeTimerClock clock;
    const int64_t t0 = clock.now();
    TestReceiver owner;
    TimerThread* timers = new TimerThread(&owner);
    Client client;
};

TEST_F(TimerThreadTest, FiredTimerIsPostedToTheOwnerAs602)
{
    add(&client, 7, 1000);
    EXPECT_EQ(timers->tick(), 1000u);
    EXPECT_EQ(timers->timerCount(), 1); // its own tick timer
    at(999);
    EXPECT_EQ(owner.messageCount(), 0u);
    at(1000);
    const auto messages = owner.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, TimerThread::kMsgTimerFired);
    EXPECT_EQ(messages[0].object, &client);
    EXPECT_EQ(messages[0].target, &owner);
    ASSERT_GE(messages[0].args.size(), 1u);
    EXPECT_EQ(messages[0].args[0], 7);
    at(2000);
    EXPECT_EQ(fired(&client), (std::vector<int64_t> { 7, 7 }));
}

TEST_F(TimerThreadTest, EntriesFireOnTheTickWithTwoMillisecondsTolerance)
{
    Client a, b, c;
    add(&a, 1, 300);
    add(&b, 2, 602); // due at 602: the tick at 600 is close enough
    add(&c, 3, 603); // one more: waits for the tick at 900
    EXPECT_EQ(timers->tick(), 300u);
    at(300);
    at(600);
    EXPECT_EQ(fired(&a).size(), 2u);
    EXPECT_EQ(fired(&b).size(), 1u);
    EXPECT_TRUE(fired(&c).empty());
    at(900);
    EXPECT_EQ(fired(&c).size(), 1u);
}

TEST_F(TimerThreadTest, TickFollowsTheShortestTimerAndStopsWithTheLast)
{
    Client slow, fast;
    add(&slow, 1, 1000);
    EXPECT_EQ(timers->tick(), 1000u);
    add(&fast, 2, 300);
    EXPECT_EQ(timers->tick(), 300u);
    remove(&fast, 2);
    EXPECT_EQ(timers->tick(), 300u); // not raised while timers remain
    EXPECT_EQ(timers->timerCount(), 1);
    remove(&slow, 1);
    EXPECT_EQ(timers->tick(), TimerThread::kNoTick);
    EXPECT_EQ(timers->timerCount(), 0);
    EXPECT_EQ(timers->registeredCount(), 0);
}

TEST_F(TimerThreadTest, SecondRegistrationAddsAnEntryAndRemovalTakesTheFirst)
{
    add(&client, 4, 1000);
    add(&client, 4, 500);
    EXPECT_EQ(timers->registeredCount(), 2);
    remove(&client, 4);
    EXPECT_EQ(timers->registeredCount(), 1);
    at(500); // the tick stays 500 and the entry that is left is the 500 ms one
    EXPECT_EQ(fired(&client).size(), 1u);
    remove(&client, 9); // no such timer
    EXPECT_EQ(timers->registeredCount(), 1);
}

TEST_F(TimerThreadTest, ReceiversAreHeldUntilRemoved)
{
    bool destroyed = false;
    auto* held = new Client(&destroyed);
    add(held, 1, 100);
    add(held, 2, 100);
    EXPECT_EQ(held->refCount(), 3);
    held->release();
    remove(held, 1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(held->refCount(), 1);
    timers->release(); // destruction drops the references still registered
    timers = new TimerThread(&owner);
    EXPECT_TRUE(destroyed);
}

// An owner that keeps the 602 messages it is given, as a queue in another thread would.
class HoldingOwner : public VMsgReceiver {
public:
    ~HoldingOwner() override
    {
        for (VThreadMsg* m : held)
            deleteMsg(m);
    }
    void postMsg(VThreadMsg* msg) override { held.push_back(msg); }
    std::vector<VThreadMsg*> held;
};

TEST(TimerThread, FiredMessageKeepsItsReceiverAliveAfterRemoval)
{
    FakeTimerClock clock;
    HoldingOwner owner;
    auto* timers = new TimerThread(&owner);
    bool destroyed = false;
    auto* client = new Client(&destroyed);
    VThreadMsg* add = timerMsg(TimerThread::kMsgAddTimer, client, { 1, 100 });
    timers->onThreadMsg(add);
    timers->deleteMsg(add);
    clock.advance(100);
    timers->processMessages();
    ASSERT_EQ(owner.held.size(), 1u);

    VThreadMsg* remove = timerMsg(TimerThread::kMsgRemoveTimer, client, { 1 });
    timers->onThreadMsg(remove);
    timers->deleteMsg(remove);
    client->release();
    EXPECT_FALSE(destroyed); // the 602 in flight still names it
    EXPECT_EQ(owner.held[0]->object(), client);
    owner.deleteMsg(owner.held[0]);
    owner.held.clear();
    EXPECT_TRUE(destroyed);
    timers->release();
}

TEST_F(TimerThreadTest, ClockGoingBackDoesNotStallTimers)
{
    // Without the reset the timer would wait until the clock is back at t0 + 500.
    add(&client, 1, 500);
    at(-60000);
    at(-60000 + 500);
    at(-60000 + 1000);
    EXPECT_EQ(fired(&client).size(), 1u);
}

TEST_F(TimerThreadTest, RequestsWithoutReceiverOrArgumentsAreIgnored)
{
    send(TimerThread::kMsgAddTimer, nullptr, { 1, 100 });
    send(TimerThread::kMsgAddTimer, &client, { 1 });
    EXPECT_EQ(timers->registeredCount(), 0);
    EXPECT_EQ(timers->tick(), TimerThread::kNoTick);
    send(TimerThread::kMsgRemoveTimer, &client, {});
    EXPECT_EQ(client.refCount(), 1);
}

TEST(TimerThread, RunningServiceReportsTimersThroughItsQueue)
{
    constexpr int64_t kIntervalMs = 30;
    constexpr int64_t kWaitMs
        = 5000; // a bound for slow (sanitized, loaded) runs; waits end as soon as the condition holds
    VThread::setWaitStepForTest(5);
    auto* owner = new TestReceiver;
    auto* timers = new TimerThread(owner);
    auto* client = new Client;
    timers->start();
    timers->postMsg(timerMsg(TimerThread::kMsgAddTimer, client, { 11, kIntervalMs }));
    ASSERT_TRUE(owner->waitForMessages(2));
    timers->postMsg(timerMsg(TimerThread::kMsgRemoveTimer, client, { 11 }));
    timers->stop();
    ASSERT_TRUE(timers->waitForEnd(kWaitMs));
    for (const ReceivedMsg& m : owner->messages()) {
        EXPECT_EQ(m.code, TimerThread::kMsgTimerFired);
        EXPECT_EQ(m.object, client);
        EXPECT_EQ(m.threadId, timers->threadId());
    }
    timers->release();
    EXPECT_EQ(client->refCount(), 1);
    client->release();
    owner->release();
    VThread::setWaitStepForTest(0);
}

} // namespace
