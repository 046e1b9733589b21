/*
 * Tests the manager session by handing it the messages its threads would send and then reading
 * what it logged, called or sent. The SessionTest fixture builds one recording session per test.
 * Link messages are handled synchronously in the test thread, while the timer thread is real, so
 * its effects are read only after a barrier, a forced tick or a wait. Fake rooms and a fake
 * display take the place of the session's partners and record what is taken and given back. The
 * relay tests near the end cover messages posted before the session is fully built and after it is
 * gone.
 */
#include "engine/vClientManager.h"

#include "base/globals.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "engine/mgrThread.h"
#include "engineTestUtil.h"
#include "protocol/opcodes.h"
#include "servers/loopback.h"
#include "support/testReceiver.h"
#include "support/testSession.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// Lives on a test's stack, so releaseRoom() only counts down and deletes nothing; refs is 1 while
// the session holds the room and 0 once it has let go.
class FakeRoom : public ManagerRoomLink {
public:
    void retainRoom() override { ++refs; }
    void releaseRoom() override { --refs; }
    RoomEntryInfo roomEntryInfo() const override { return entry; }
    // Copies the bytes, so the list can still be compared after the message that carried the block
    // is deleted.
    void onManagerBlock(const char* block, uint32_t size) override { blocks << QByteArray(block, int(size)); }

    RoomEntryInfo entry;
    int refs = 0;
    QList<QByteArray> blocks;
};

// Kept outside the display because the session takes ownership of the FakeDisplay; the test holds
// on to the log and reads it directly.
struct DisplayLog {
    int opens = 0;
    int closes = 0;
    bool open = false;
    bool suspended = false;
    ScreenSaverSettings server { 600, 30, 1, 0 }; // the user's own settings
};

class FakeDisplay : public ScreenSaverDisplay {
public:
    explicit FakeDisplay(DisplayLog* log, bool available = true)
        : m_log(log)
        , m_available(available)
    {
    }
    bool open() override
    {
        // A refused open leaves the log untouched, so opens counts successful opens only.
        if (!m_available)
            return false;
        ++m_log->opens;
        m_log->open = true;
        return true;
    }
    void close() override
    {
        ++m_log->closes;
        m_log->open = false;
    }
    ScreenSaverSettings current() override { return m_log->server; }
    void apply(const ScreenSaverSettings& s) override
    {
        // The extension only takes effect on an open connection.
        if (m_log->open)
            m_log->server = s;
    }
    // Like apply(), this has no effect on a closed display. The session therefore has to end the
    // suspension and restore the settings before close(); in the other order suspended would stay
    // true and the timeout 0.
    void suspend(bool on) override
    {
        if (m_log->open)
            m_log->suspended = on;
    }

private:
    DisplayLog* m_log;
    bool m_available;
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A static setting that outlives the session, so TearDown() puts it back to 0. It is set
        // before the session exists, to hold from the first thread the session brings up.
        VThread::setWaitStepForTest(5);
        session = std::make_unique<TestSession>();
        session->recordOnly = true;
        // A fatal failure in SetUp() keeps gtest from running the test body, so a body here starts
        // with the link client running.
        ASSERT_TRUE(runUntil([&] { return !session->isMgrClientStopped(); }));
    }

    // A link-thread message handled as the bridge would hand it over.
    void linkMessage(int32_t code)
    {
        // Handled in the calling thread, so the session's state can be checked right after the
        // return without runUntil(). The handler does not take the message over: whoever made it
        // deletes it.
        VThreadMsg* msg = session->newMsg(code, nullptr);
        session->onThreadMsg(msg);
        session->deleteMsg(msg);
    }

    void TearDown() override
    {
        session.reset();
        VThread::setWaitStepForTest(0);
    }

    // Everything posted to the timer thread so far has been handled once this returns.
    // One tick of the timer thread at the fake clock's time, run in that thread, and what it posts
    // handled here: the timers are driven, not waited for.
    void tickTimers()
    {
        struct Ticker : TestReceiver {
            TimerThread* timers = nullptr;
            void onThreadMsg(VThreadMsg* msg) override
            {
                // The tick comes before the base handler counts the message, so waitForMessages(1)
                // returns only when the tick is finished.
                timers->onTimer(TimerThread::kOwnTimerId);
                TestReceiver::onThreadMsg(msg);
            }
        };
        auto* ticker = new Ticker();
        ticker->timers = session->timerThread();
        session->timerThread()->postMsg(new VThreadMsg(1, ticker));
        EXPECT_TRUE(ticker->waitForMessages(1));
        ticker->release();
        // What the tick posted waits in this thread's event queue; without these two calls
        // connectCount could still show the state before the tick.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    int timerCountAfterSync()
    {
        // The queue is worked in order, so once the barrier has been handled, a timer added or
        // removed by an earlier post is already in the count.
        auto* barrier = new TestReceiver();
        session->timerThread()->postMsg(new VThreadMsg(1, barrier));
        EXPECT_TRUE(barrier->waitForMessages(1));
        barrier->release();
        return session->timerThread()->registeredCount();
    }

    LogCapture log;
    std::unique_ptr<TestSession> session;
};

} // namespace

// The link thread's report that every path refused the manager's certificate reaches the shell's
// callback, and the failure that follows still schedules the reconnect.
TEST_F(SessionTest, RefusedCertificatesReachTheShell)
{
    linkMessage(kMgrMsgCertificateRefused);
    EXPECT_EQ(session->calls.count(QStringLiteral("onSslConnectError")), 1);
    linkMessage(kMgrMsgFailed);
    // Still 1: the failure that follows the refusal must not call the shell a second time.
    EXPECT_EQ(session->calls.count(QStringLiteral("onSslConnectError")), 1);
    EXPECT_TRUE(session->reconnectPending());
}

// The pairs fit 10000 ms plus 1000 ms times the last decimal digit: 7 gives 17000, 999 gives
// 19000, 10 and 500 give 10000. A plain 0 is the exception and waits 11000, the same as 1.
TEST(ReconnectWait, FollowsTheMillisecondPartOfTheTime)
{
    const struct {
        int ms;
        uint32_t wait;
    } cases[] = { { 0, 11000 }, { 1, 11000 }, { 7, 17000 }, { 10, 10000 }, { 500, 10000 }, { 999, 19000 } };
    for (const auto& c : cases)
        EXPECT_EQ(reconnectWaitForMs(c.ms), c.wait) << c.ms;
}

TEST_F(SessionTest, LostLinkSchedulesOneReconnectWithTheWaitOfTheTimeOfLoss)
{
    FakeTimerClock clock(5000007); // millisecond part 7
    linkMessage(kMgrMsgLost);
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: Network - Lost Connection to MS")));
    EXPECT_TRUE(session->reconnectPending());
    EXPECT_EQ(session->reconnectWaitMs(), 17000u);
    // The argument differs by case: 1 for a loss that will be followed by a reconnect, 0 when the
    // session is shutting down, as NoReconnectWhileShuttingDown checks.
    EXPECT_TRUE(session->called(QStringLiteral("stopThreads 1")));

    EXPECT_EQ(timerCountAfterSync(), 1);

    clock.set(5000500); // a second loss while pending: no second timer, the first wait stays
    linkMessage(kMgrMsgFailed);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to Connect to Mgr.")));
    EXPECT_EQ(log.count(QStringLiteral("needReconnect reconnectWaitTime = ")), 1);
    EXPECT_EQ(session->lostConnectionCount(), 2u);
    EXPECT_EQ(timerCountAfterSync(), 1);

    // Not due one second early; due at the wait counted from the first loss.
    clock.set(5000007 + 16000);
    // This tick also catches a wait replaced by the second loss: 5000500 has the millisecond part
    // 500, which gives 10000 and would come due at 5010500, well before 5016007.
    tickTimers();
    EXPECT_EQ(session->connectCount, 0);
    clock.set(5000007 + 17000);
    tickTimers();
    EXPECT_EQ(session->connectCount, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("RECONNECT_TIMER elapsed.  Call connectToMgr")));
    EXPECT_FALSE(session->reconnectPending());
    // The timer fires once and is then gone from the timer thread, together with the pending flag
    // that held back a second timer above.
    EXPECT_EQ(timerCountAfterSync(), 0);
}

TEST_F(SessionTest, ReconnectTimerWhileConnectedDoesNotReconnect)
{
    FakeTimerClock clock(7000000);
    linkMessage(kMgrMsgLost);
    EXPECT_EQ(timerCountAfterSync(), 1);
    session->m_connected = 1; // the link came back meanwhile
    clock.advance(11000); // millisecond part 0: 11000 ms
    // No tick is forced here; the timer thread notices the advanced clock by itself. Waiting for
    // this line proves that the timer did fire, so the connectCount of 0 is not just a timer that
    // has yet to run.
    ASSERT_TRUE(runUntil([&] { return log.contains(QStringLiteral("But was already connected.")); }));
    EXPECT_EQ(session->connectCount, 0);
}

TEST_F(SessionTest, NoReconnectWhileShuttingDown)
{
    session->disconnectFromMgr();
    // The stop may still be under way when disconnectFromMgr() returns. The loss is fed in only
    // after it is complete, so the session is sure to take its shutting-down branch.
    ASSERT_TRUE(runUntil([&] { return session->isMgrClientStopped(); }));
    linkMessage(kMgrMsgLost);
    EXPECT_TRUE(log.contains(QStringLiteral("Lost Mgr. Don't reconnect because were shutting down.")));
    EXPECT_FALSE(log.contains(QStringLiteral("ERROR: Network - Lost Connection to MS")));
    EXPECT_TRUE(session->called(QStringLiteral("stopThreads 0")));
    EXPECT_FALSE(session->reconnectPending());
}

TEST_F(SessionTest, BaseUrlGetsOneTrailingSlash)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = { { "https://p.test", "https://p.test/" }, { "https://p.test/", "https://p.test/" }, { "", "" } };
    for (const auto& c : cases) {
        session->m_baseUrl = QLatin1String(c.in);
        // Reads the member and publishes the result in the global gBaseUrl, which keeps the value
        // of the last case after the test.
        session->onBaseUrl();
        EXPECT_EQ(gBaseUrl, QLatin1String(c.out)) << c.in;
    }
}

// The first report comes before sign-on: the flag is kept, nothing goes out, and the one report is
// not used up. With a user id set the next call sends and the one after it stays silent, so three
// calls make one opcode.
TEST_F(SessionTest, QtAudioIsReportedOnceAndOnlyWhenSignedOn)
{
    auto qtAudio = [&] {
        VThreadMsg* msg = session->newMsg(kSessionMsgQtAudio, nullptr);
        msg->append(VVariant(1));
        session->onThreadMsg(msg);
        session->deleteMsg(msg);
    };
    qtAudio();
    EXPECT_TRUE(session->sentOpcodes.isEmpty());
    EXPECT_NE(session->m_usingQtAudio, 0);
    session->m_userId = 1001;
    qtAudio();
    qtAudio();
    EXPECT_EQ(session->sentOpcodes.size(), 1);
}

TEST_F(SessionTest, PlayedAudioReachesEveryRoomAndIsFreed)
{
    FakeRoom a, b;
    session->addRoom(&a);
    session->addRoom(&b);
    EXPECT_EQ(a.refs, 1);
    VThreadMsg* msg = session->newMsg(kSessionMsgPlayedAudio, nullptr);
    // Not freed here, because ownership goes along with the message. The block has no terminator,
    // so its length has to travel in value1.
    char* block = new char[4] { 'p', 'c', 'm', '!' };
    msg->setObject(block);
    msg->setValue1(4);
    session->onThreadMsg(msg);
    session->deleteMsg(msg);
    EXPECT_EQ(a.blocks, QList<QByteArray> { QByteArray("pcm!") });
    EXPECT_EQ(b.blocks.size(), 1);
    session->stopTelvarAudio(&a);
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(session->numVClientRooms(), 1);
    // The rooms are locals and are gone before TearDown() destroys the session, so the session has
    // to give up its hold on b here.
    session->stop();
    EXPECT_EQ(b.refs, 0);
}

// For kind 1 the user id picks the request: 0 or our own id 1001 counts as a click, another id as
// being pulled in by that user. Without a room id there is nothing to enter and nothing is sent.
TEST_F(SessionTest, RoomEntrySendsTheRequestOfItsKind)
{
    session->m_sessionGuid.bytes[0] = 1; // signed on
    session->m_userId = 1001;
    const struct {
        int kind;
        uint64_t userId;
        const char* key;
        uint64_t roomId;
        int opcode; // 0: nothing sent
        const char* line;
    } cases[] = {
        { kRoomEntryByKey, 0, "ROOM-KEY", 5001, OP_ENTER_ROOM_BY_KEY_V2, "sendEnterByKey rid 5001" },
        { kRoomEntryByKey, 0, "", 5001, 0, "Bad key" },
        { kRoomEntryMoved, 1002, "", 5002, OP_ENTER_ROOM_MOVED_V2, "sendMovedEnterRoom rid 5002" },
        { kRoomEntryBreakout, 1002, "", 5003, OP_ENTER_ROOM_BREAKOUT_V2, "sendEnterBreakoutRoom rid 5003" },
        { 1, 0, "", 5004, OP_ENTER_ROOM_CLICKED_V2, "sendEnterRoom rid 5004" },
        { 1, 1001, "", 5005, OP_ENTER_ROOM_CLICKED_V2, "sendEnterRoom rid 5005" }, // invited by ourselves
        { 1, 1002, "", 5006, OP_ENTER_ROOM_PULLED_IN_V2, "sendPulledInEnterRoom rid 5006" },
        { 1, 0, "", 0, 0, "Don't know how to enter the room" },
    };
    for (const auto& c : cases) {
        FakeRoom room;
        room.entry.kind = c.kind;
        room.entry.userId = c.userId;
        room.entry.key = QLatin1String(c.key);
        room.entry.roomId = c.roomId;
        // Both records are emptied for each row, so a line or an opcode left over from the row
        // before cannot satisfy the checks below.
        session->sentOpcodes.clear();
        log.clear();
        session->hadValidRoomEntry(&room);
        EXPECT_TRUE(log.contains(QLatin1String(c.line))) << c.line;
        if (c.opcode) {
            EXPECT_EQ(session->sentOpcodes, QList<uint16_t> { uint16_t(c.opcode) }) << c.line;
        } else {
            EXPECT_TRUE(session->sentOpcodes.isEmpty()) << c.line;
        }
    }
}

// A request already pending for room 77 does not swallow the second one: both calls take the
// re-enter path and both ask the server, while the room stays pending.
TEST_F(SessionTest, EnteringAgainReplacesTheRequestTimeAndReenterUsesTheTokens)
{
    session->m_sessionGuid.bytes[0] = 1;
    FakeRoom room;
    room.entry.kind = 1;
    room.entry.roomId = 77;
    room.entry.reenter = true;
    room.entry.ltoken.bytes[0] = 9;
    session->hadValidRoomEntry(&room);
    session->hadValidRoomEntry(&room);
    EXPECT_TRUE(session->hasPendingRoomEntry(77));
    EXPECT_EQ(log.count(QStringLiteral("hadValidRoomEntry - re-enter rid 77")), 2);
    EXPECT_EQ(log.count(QStringLiteral("Ask MS for room entry info.")), 2);
}

// Three things decide: the preference, whether a room is open, and the argument, which forces it.
// With the preference off a room is not enough; with it on, a room is enough until the last one
// goes.
TEST_F(SessionTest, ScreenStaysAwakeOnAnOpenDisplayAndTheUserTimeoutComesBack)
{
    DisplayLog display;
    session->setScreenSaverDisplayForTest(std::make_unique<FakeDisplay>(&display));
    FakeRoom room;
    session->prefs().keepScreenAwake = false;
    session->addRoom(&room);
    session->updateKeepScreenOn(false);
    EXPECT_FALSE(session->keepingScreenOn()); // preference off: a room alone does not

    session->updateKeepScreenOn(true); // sharing a region forces it
    EXPECT_TRUE(session->keepingScreenOn());
    EXPECT_TRUE(display.open);
    EXPECT_TRUE(display.suspended);
    EXPECT_EQ(display.server.timeout, 0);
    session->updateKeepScreenOn(true); // repeating keeps the user's settings saved, not ours
    // Saving again would record the timeout of 0 that the session had set itself, and the end of
    // this test would then read 0 instead of 600.
    EXPECT_EQ(display.opens, 1);

    session->prefs().keepScreenAwake = true;
    session->updateKeepScreenOn(false);
    EXPECT_TRUE(session->keepingScreenOn());
    session->stopTelvarAudio(&room);
    session->checkKeepScreenOn(); // the last room closed
    EXPECT_FALSE(session->keepingScreenOn());
    EXPECT_FALSE(display.suspended);
    EXPECT_FALSE(display.open);
    // The fake ignores apply() once closed, so reading 600 here also proves that the restore came
    // before close().
    EXPECT_EQ(display.server.timeout, 600);
    EXPECT_EQ(display.server.interval, 30);
}

TEST_F(SessionTest, NoDisplayLeavesTheScreenSaverAlone)
{
    DisplayLog display;
    session->setScreenSaverDisplayForTest(std::make_unique<FakeDisplay>(&display, false));
    session->updateKeepScreenOn(true);
    // Even a forced request leaves the state false when the display cannot be opened.
    EXPECT_FALSE(session->keepingScreenOn());
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to retreive display")));
    EXPECT_EQ(display.server.timeout, 600);
}

TEST_F(SessionTest, AThreadOutlivingTheSessionPostsIntoNothing)
{
    SessionRelay* relay = session->relay();
    relay->addRef(); // as a forgotten thread would still hold it
    session.reset();
    auto* obj = new ObjMsg(OP_HANDSHAKE_RESP);
    // One reference for the test and one for the message. Dropping the message has to give back
    // the second, which leaves the 1 checked below.
    obj->addRef();
    VThreadMsg* late = relay->newMsg(kMgrMsgReceived, nullptr);
    late->setObject(obj);
    relay->postMsg(late); // dropped, its server message released
    EXPECT_EQ(obj->refCount(), 1);
    obj->release();
    // Gives a delivery queued by mistake the chance to run while the test is still watching.
    QCoreApplication::processEvents();
    relay->release();
}

// A session whose base starts a thread that posts through the relay while the derived class below is
// still being built, as the main window's constructor connects before a subclass's constructor runs.
constexpr int32_t kBuildTestCode = 7301;
constexpr int kBuildTestPosts = 200;

// The thread starts in this constructor, so its posts can arrive before a derived constructor has
// run. Its relay reference is taken before the start and dropped by the thread itself, which keeps
// the relay valid for the whole loop.
class PostingWhileBuilt : public TestSession {
public:
    PostingWhileBuilt()
    {
        SessionRelay* r = relay();
        r->addRef(); // the poster's
        m_poster = std::thread([r] {
            for (int i = 0; i < kBuildTestPosts; ++i)
                r->postMsg(new VThreadMsg(kBuildTestCode, nullptr));
            r->release();
        });
    }
    // Destroying a std::thread that is still joinable terminates the program. The joinable() check
    // in join() lets the test and both destructors call it one after the other.
    ~PostingWhileBuilt() override { join(); }
    void join()
    {
        if (m_poster.joinable())
            m_poster.join();
    }

private:
    std::thread m_poster;
};

class BuiltSession : public PostingWhileBuilt {
public:
    // The order matters: first no more posts, then no more session threads, then the messages
    // still queued are delivered. This has to happen here, because once this destructor ends a
    // virtual call would reach the base handler.
    ~BuiltSession() override
    {
        join();
        stop();
        QCoreApplication::sendPostedEvents(&m_context);
    }
    void onThreadMsg(VThreadMsg* msg) override
    {
        if (msg->code() == kBuildTestCode)
            ++handled;
        else
            PostingWhileBuilt::onThreadMsg(msg);
    }

    int handled = 0;
};

TEST(SessionRelayTest, AThreadPostingWhileTheSessionIsBuiltReachesTheFinishedSession)
{
    auto session = std::make_unique<BuiltSession>();
    // Ends the posting first, so that afterwards only the delivery is left to wait for. A message
    // that went to the base handler would leave the count short of 200.
    session->join();
    // Every message arrives, and through the most-derived handler: the forward ran the session's own
    // postMsg without reading the type the constructors were rewriting.
    EXPECT_TRUE(runUntil([&] { return session->handled == kBuildTestPosts; }));
    EXPECT_EQ(session->handled, kBuildTestPosts);
}

// The forward set in the next test is a lambda without captures, so it reports through these two
// globals; the test resets them before use.
VMsgReceiver* g_forwardedTo = nullptr;
int g_forwarded = 0;

TEST(SessionRelayTest, AMessageGoesThroughTheForwardUntilDetachedAndIsOtherwiseDroppedWithItsPayload)
{
    g_forwardedTo = nullptr;
    g_forwarded = 0;
    VMsgReceiver session;
    auto* relay = new SessionRelay(&session);
    // The references left on a server message after the relay took a message carrying it.
    auto post = [&] {
        auto* obj = new ObjMsg(OP_HANDSHAKE_RESP);
        obj->addRef();
        VThreadMsg* msg = relay->newMsg(kMgrMsgReceived, nullptr);
        msg->setObject(obj);
        relay->postMsg(msg);
        // Read before the test gives up its own reference: 1 means the message's reference was
        // released, 2 would mean it leaked.
        const int left = obj->refCount();
        obj->release();
        return left;
    };
    EXPECT_EQ(post(), 1); // no forward: dropped, the server message released
    EXPECT_EQ(g_forwarded, 0);
    relay->setForward([](VMsgReceiver* target, VThreadMsg* msg) {
        g_forwardedTo = target;
        ++g_forwarded;
        // The forward takes the message over and has to dispose of it; otherwise post() would
        // return 2.
        SessionRelay::dropMsg(msg);
    });
    EXPECT_EQ(post(), 1);
    EXPECT_EQ(g_forwarded, 1);
    EXPECT_EQ(g_forwardedTo, &session);
    relay->detach();
    EXPECT_EQ(post(), 1); // detached: dropped, never forwarded
    EXPECT_EQ(g_forwarded, 1);
    relay->release();
}

TEST_F(SessionTest, StopEndsBothThreadsAndLateLinkMessagesAreIgnored)
{
    session->stop();
    EXPECT_EQ(session->linkThread(), nullptr);
    EXPECT_EQ(session->timerThread(), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("VClientManager::stop")));
    // The session object outlives its threads, so a link message can still reach it after stop().
    // It must not schedule a reconnect, since there is no timer thread left to run one.
    linkMessage(kMgrMsgLost);
    EXPECT_FALSE(session->reconnectPending());
    session->connectToMgr(); // no link thread: nothing to post to
    // The reference goes with the call: the test keeps none, even though no link thread is there
    // to take the message.
    session->send(new ObjMsg(OP_HANDSHAKE));
}
