// The room bridge: engine messages on the GUI thread, the watchdogs, the give-up rule, the room's
// message dialogs, unknown opcodes, new participants' pictures and the teardown of the room's files.
#include "base/platform.h"
#include "base/vthread.h"
#include "base/vutil.h"
#include "engine/qMsgEvent.h"
#include "engine/receiverRelay.h"
#include "engine/vEngine.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "qClientRoomTestSupport.h"
#include "support/msgBytes.h"
#include "support/testReceiver.h"
#include "twoClient/twoClientFixture.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Checks how a room takes messages from another thread, gives up on slow connections, handles its
// dialogs and cleans up its files. PostingThread posts through the room's ReceiverRelay, which is
// reference counted and can outlive the room. Each CountedMsg adds to this counter when it is
// destroyed, so a total that differs from the number posted reveals a lost or doubly freed
// message. The other tests call a TestRoom directly and read what reached the recording host and
// model. The watchdog intervals are shared by all rooms, so the fixture sets them back to 0 after
// each test.
std::atomic<int> g_messagesFreed { 0 };

// A room message that counts its own end.
class CountedMsg : public VThreadMsg {
public:
    using VThreadMsg::VThreadMsg;
    // May run on the GUI thread or on the posting thread, depending on who drops the message,
    // hence the atomic add.
    ~CountedMsg() override { g_messagesFreed.fetch_add(1); }
};

// An engine stand-in: on its own thread it posts round-trip reports numbered 0 … n-1 through the room's
// relay, optionally each with a received server message as payload.
class PostingThread : public VThread {
public:
    PostingThread(ReceiverRelay* relay, int count, bool withPayload)
        : m_relay(relay)
        , m_count(count)
        , m_withPayload(withPayload)
    {
        // A reference of its own keeps the relay valid for the whole loop, even when the room is
        // destroyed meanwhile. The destructor gives it back.
        m_relay->addRef();
    }
    ~PostingThread() override { m_relay->release(); }
    // Any message starts the loop, whatever its code, and the whole batch is posted within this
    // one call.
    void onThreadMsg(VThreadMsg* msg) override
    {
        for (int i = 0; i < m_count; ++i) {
            VThreadMsg* out = nullptr;
            if (m_withPayload) {
                out = new CountedMsg(kRoomMsgReceived, nullptr);
                // The payload belongs to the message from here on and has to be freed along with
                // it, also when no room is left to handle it.
                out->setObject(new ObjMsg(OP_CHAT_LINE));
            } else {
                out = new CountedMsg(kRoomMsgProxyRoundTrip, nullptr);
                // The number travels as the value, so the receiver can check the order.
                out->setValue1(i);
            }
            // Ownership passes with the post. The other thread may already have freed the message
            // when this returns, so it must not be touched afterwards.
            m_relay->postMsg(out);
            posted.fetch_add(1);
        }
        // Set after the last post, so a test that sees it knows that no further message will come
        // from this loop.
        done.store(true);
    }
    // Both are read by the GUI thread while the loop is running, so they have to be atomic.
    std::atomic<int> posted { 0 };
    std::atomic<bool> done { false };

private:
    ReceiverRelay* m_relay;
    int m_count;
    bool m_withPayload;
};

class RoomBridgeTest : public ::testing::Test {
protected:
    // The counter is global and would otherwise carry the previous test's total.
    void SetUp() override { g_messagesFreed.store(0); }
    void TearDown() override { QClientRoom::setWatchdogIntervalsForTest(0, 0); }

    // The caller owns the room and decides when it is destroyed. Several rooms may share the
    // fixture's host and model, as the watchdog test does.
    std::unique_ptr<TestRoom> makeRoom() { return std::make_unique<TestRoom>(&host, &model); }

    RecordingRoomHost host;
    RecordingModel model;
};

TEST_F(RoomBridgeTest, AThousandEngineMessagesArriveOnTheGuiThreadInOrderAndAreFreedOnce)
{
    constexpr int kCount = 1000;
    auto room = makeRoom();
    auto* thread = new PostingThread(room->roomRelay(), kCount, false);
    thread->start();
    // The content doesn't matter; its arrival sets off the posting loop.
    thread->postMsg(new VThreadMsg(1, nullptr));
    // The GUI thread handles what arrives while the other thread is still posting.
    ASSERT_TRUE(runUntil([&] { return room->pings.size() == kCount; }));
    // Stop, wait for the end, then release: the thread object must not lose its last reference
    // while its code is still running.
    thread->stop();
    EXPECT_TRUE(thread->waitForEnd(5000));
    thread->release();
    QList<uint32_t> expected;
    for (int i = 0; i < kCount; ++i)
        expected << uint32_t(i);
    // Comparing the whole list 0 to 999 catches a lost, repeated or reordered message at once.
    EXPECT_EQ(room->pings, expected);
    EXPECT_EQ(g_messagesFreed.load(), kCount);
}

TEST_F(RoomBridgeTest, PostsRacingTheRoomsDestructionAreFreedWithTheirPayloads)
{
    // Large enough that the thread is normally still posting when the room is destroyed soon after
    // the first hundred.
    constexpr int kCount = 20000;
    auto room = makeRoom();
    ReceiverRelay* relay = room->roomRelay();
    // The test asks the relay for its state after the room is gone, so it needs a reference of its
    // own.
    relay->addRef();
    auto* thread = new PostingThread(relay, kCount, true);
    thread->start();
    thread->postMsg(new VThreadMsg(1, nullptr));
    ASSERT_TRUE(runUntil([&] { return thread->posted.load() > 100; }));
    // Some are handled, some queued, some still to come while the room goes.
    QCoreApplication::processEvents();
    room.reset();
    // Destroying the room detaches the relay. Posts that come later find no receiver and have to
    // be freed instead of delivered.
    EXPECT_FALSE(relay->attached());
    // Waits for the rest of the 20000 posts, which now go to a detached relay.
    ASSERT_TRUE(runUntil([&] { return thread->done.load(); }));
    thread->stop();
    EXPECT_TRUE(thread->waitForEnd(5000));
    thread->release();
    QCoreApplication::processEvents();
    // Every message ended exactly once; the sanitizer sees the server messages freed with them.
    EXPECT_EQ(g_messagesFreed.load(), kCount);
    // Given back last, after the final use of the relay.
    relay->release();
}

TEST_F(RoomBridgeTest, AMessageForAReceiverOfItsOwnGoesToThatReceiver)
{
    auto room = makeRoom();
    auto* receiver = new TestReceiver;
    // The receiver named in the message decides where it goes, although it is posted through the
    // room.
    auto* msg = new VThreadMsg(kRoomMsgProxyRoundTrip, receiver);
    msg->setValue1(7);
    room->postMsg(msg);
    // Another event type sent to the room is ignored.
    QEvent other(QEvent::Type(QEvent::User + 7));
    QCoreApplication::sendEvent(room.get(), &other);
    ASSERT_TRUE(runUntil([&] { return receiver->messageCount() == 1; }));
    EXPECT_EQ(receiver->messages().front().code, kRoomMsgProxyRoundTrip);
    // This code would add to the room's pings if the room handled it itself, so an empty list
    // shows that it was passed on.
    EXPECT_TRUE(room->pings.isEmpty());
    receiver->release();
}

// ---- Watchdogs ----

TEST_F(RoomBridgeTest, TheConnectTimeOutLogsAndStopsTheEngineWithoutADialog)
{
    SilentServer silent;
    auto room = makeRoom();
    LogCapture log;
    // Shortens only the connect watchdog. It has to be set before connectToES(), which starts that
    // timer.
    QClientRoom::setWatchdogIntervalsForTest(30, 0);
    room->connectToES(silent.servers(), 0, 0);
    EXPECT_TRUE(room->isConnectWatchdogRunning());
    EXPECT_FALSE(room->isEntryWatchdogRunning());
    ASSERT_TRUE(
        runUntil([&] { return log.count(QStringLiteral("Failed to connect to Room Proxy in a timely manner")); }));
    EXPECT_FALSE(room->isConnectWatchdogRunning());
    EXPECT_FALSE(room->isEntryWatchdogRunning());
    // The wait above ends at the first line found; this makes sure there is no more than one.
    EXPECT_EQ(log.count(QStringLiteral("Failed to connect to Room Proxy in a timely manner")), 1);
    EXPECT_TRUE(room->openDialogs().isEmpty());
    EXPECT_TRUE(host.enterRoomErrors.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(RoomBridgeTest, TheEntryTimeOutLogsItsTextWithTheTrailingBlank)
{
    auto room = makeRoom();
    LogCapture log;
    QClientRoom::setWatchdogIntervalsForTest(0, 30);
    // Called without connecting first: reaching the host is what starts the entry watchdog.
    room->onConnectedToRoomHost();
    EXPECT_FALSE(room->isConnectWatchdogRunning());
    EXPECT_TRUE(room->isEntryWatchdogRunning());
    ASSERT_TRUE(runUntil([&] { return !room->isEntryWatchdogRunning(); }));
    const QString text = QStringLiteral("Failed to Enter Room. No response from OP_ES_REQ_ENTER_ROOM ");
    int withTrailingBlank = 0;
    // Looks at the end of each line, since a search within the line would also accept further text
    // after the blank.
    for (const QString& line : log.lines())
        withTrailingBlank += line.endsWith(text) ? 1 : 0;
    EXPECT_EQ(withTrailingBlank, 1) << log.lines().join("\n").toStdString();
    EXPECT_TRUE(room->openDialogs().isEmpty());
    EXPECT_TRUE(host.enterRoomErrors.isEmpty());
}

TEST_F(RoomBridgeTest, EveryOutcomeStopsBothWatchdogs)
{
    SilentServer silent;
    struct Case {
        const char* name;
        std::function<void(TestRoom&)> outcome;
        // Reaching the host swaps the connect watchdog for the entry watchdog. The other outcomes
        // leave neither running.
        bool entryRuns;
    };
    const QList<Case> cases {
        { "reached host", [](TestRoom& r) { r.onConnectedToRoomHost(); }, true },
        { "entered", [](TestRoom& r) { r.onEnteredRoom(); }, false },
        { "lost", [](TestRoom& r) { r.onLostRoomConnection(); }, false },
        { "failed", [](TestRoom& r) { r.onConnectionFailed(); }, false },
    };
    for (const Case& c : cases) {
        auto room = makeRoom();
        room->connectToES(silent.servers(), 0, 0);
        ASSERT_TRUE(room->isConnectWatchdogRunning()) << c.name;
        // Connecting records the time of the first attempt, and reaching the host sets it back to
        // 0, so a later loss is measured anew.
        EXPECT_NE(room->firstConnectAttemptMs(), 0) << c.name;
        if (c.entryRuns) {
            c.outcome(*room);
            EXPECT_FALSE(room->isConnectWatchdogRunning()) << c.name;
            EXPECT_TRUE(room->isEntryWatchdogRunning()) << c.name;
            EXPECT_EQ(room->firstConnectAttemptMs(), 0) << c.name;
            continue;
        }
        // Brings the room to the entry stage first, so that the outcome has a running entry
        // watchdog to stop.
        room->onConnectedToRoomHost();
        ASSERT_TRUE(room->isEntryWatchdogRunning()) << c.name;
        c.outcome(*room);
        EXPECT_FALSE(room->isConnectWatchdogRunning()) << c.name;
        EXPECT_FALSE(room->isEntryWatchdogRunning()) << c.name;
        // Before the host is reached the outcome stops the connect watchdog too.
        auto early = makeRoom();
        early->connectToES(silent.servers(), 0, 0);
        c.outcome(*early);
        EXPECT_FALSE(early->isConnectWatchdogRunning()) << c.name;
        EXPECT_FALSE(early->isEntryWatchdogRunning()) << c.name;
    }
}

// ---- Give-up ----

TEST_F(RoomBridgeTest, TheGiveUpTimeIsComparedInWholeSecondsSinceTheFirstAttempt)
{
    SilentServer silent;
    struct Case {
        const char* name;
        uint16_t giveUpSeconds;
        QString giveUpText;
        int64_t elapsedMs;
        // Whether the second connectToES() gets no servers at all, and so no text to show either.
        bool newListEmpty;
        QString shown; // empty: nothing shown
    };
    const QString gone = QStringLiteral("The meeting has ended.");
    const QString later = QStringLiteral("Please try again later.");
    // Whole seconds are compared, and the limit has to be exceeded: 5999 ms count as 5, not more
    // than 5, while 6000 ms count as 6 and show the text. A time of 0 or an empty text in the
    // first list turns the rule off.
    const QList<Case> cases {
        { "no give-up time", 0, gone, 3600000, false, QString() },
        { "no give-up text", 5, QString(), 3600000, false, QString() },
        { "exactly the time", 5, gone, 5000, false, QString() },
        { "within the next second", 5, gone, 5999, false, QString() },
        { "one second more", 5, gone, 6000, false, later },
        { "an empty new list", 5, gone, 6000, true, QStringLiteral("Connection timed out.") },
    };
    for (const Case& c : cases) {
        // Has to exist before the room connects, so that the first attempt is stamped with the
        // fake time that advance() moves.
        FakeTimerClock clock;
        RecordingRoomHost caseHost;
        TestRoom room(&caseHost, &model);
        room.connectToES(silent.servers(c.giveUpSeconds, c.giveUpText), 0, 0);
        EXPECT_TRUE(caseHost.enterRoomErrors.isEmpty()) << c.name;
        room.waitForEngine();
        clock.advance(c.elapsedMs);
        // The limit comes from the first list and the text from the new one: after 6 seconds the
        // error appears although this list allows 7, and it shows this list's text.
        const QList<RoomConnectionInfo> next = c.newListEmpty ? QList<RoomConnectionInfo>() : silent.servers(7, later);
        room.connectToES(next, 0, 0);
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(caseHost.enterRoomErrors.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(caseHost.enterRoomErrors.size(), 1) << c.name;
            EXPECT_EQ(caseHost.enterRoomErrors.at(0).text, c.shown) << c.name;
            EXPECT_EQ(caseHost.enterRoomErrors.at(0).room, &room) << c.name;
        }
        // The attempt proceeds either way.
        EXPECT_TRUE(room.isConnectWatchdogRunning()) << c.name;
        // An empty list gives the engine nothing to compare; otherwise the new list must have
        // replaced the first one.
        if (!c.newListEmpty) {
            EXPECT_EQ(room.engine()->connections(), next) << c.name;
        }
    }
}

// ---- Dialogs ----

TEST_F(RoomBridgeTest, TheSameTextOpensOneDialogAndANewOneOnceItClosed)
{
    auto room = makeRoom();
    room->show();
    room->showMessageDialog(QStringLiteral("The room is full."));
    room->showMessageDialog(QStringLiteral("The room is full."));
    ASSERT_EQ(room->openDialogs().size(), 1);
    // Kept for the click below. Once closed, the dialog leaves the list and this pointer must not
    // be used again.
    VDialog* first = room->openDialogs().first();
    EXPECT_EQ(first->text(), QStringLiteral("The room is full."));
    EXPECT_EQ(first->parentWidget(), room.get());
    // Another text (case counts) opens its own.
    room->showMessageDialog(QStringLiteral("the room is full."));
    EXPECT_EQ(room->openDialogs().size(), 2);
    QTest::mouseClick(first->okButton(), Qt::LeftButton);
    ASSERT_EQ(room->openDialogs().size(), 1);
    // The same text may open again, because only dialogs still in the list block a repeat.
    room->showMessageDialog(QStringLiteral("The room is full."));
    ASSERT_EQ(room->openDialogs().size(), 2);
    EXPECT_EQ(room->openDialogs().last()->text(), QStringLiteral("The room is full."));
    QCoreApplication::processEvents();
}

TEST_F(RoomBridgeTest, CloseOpenDialogsClosesThemLastFirst)
{
    auto room = makeRoom();
    room->show();
    QStringList closed;
    for (const QString& text : { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") }) {
        room->showMessageDialog(text);
        // New dialogs are appended, so the last one is the one just opened.
        VDialog* dialog = room->openDialogs().last();
        QObject::connect(dialog, &VDialog::vdlgClosing, [&closed](VDialog* d) { closed << d->text(); });
    }
    // Each dialog reports its text as it closes, which records the order: opened one, two, three,
    // closed three, two, one.
    room->closeOpenDialogs();
    EXPECT_EQ(closed, (QStringList { "three", "two", "one" }));
    EXPECT_TRUE(room->openDialogs().isEmpty());
    QCoreApplication::processEvents();
}

TEST_F(RoomBridgeTest, DialogsAreParentedOnTheOpenSettingsDialogElseOnTheRoom)
{
    auto room = makeRoom();
    EXPECT_EQ(room->dialogParent(), room.get());
    QWidget settings;
    host.settingsDialog = &settings;
    EXPECT_EQ(room->dialogParent(), &settings);
    // The host outlives this local widget, so the pointer is cleared before the widget goes.
    host.settingsDialog = nullptr;
}

// ---- Server reports ----

TEST_F(RoomBridgeTest, AnUnknownOpcodeIsLoggedAndReportedOnce)
{
    constexpr uint16_t kUnknown = 64999;
    auto room = makeRoom();
    room->setRoomId(6001);
    room->setRoomName(QStringLiteral("Design"));
    LogCapture log;
    // The same opcode three times must give one log line and one request, because the room
    // remembers which opcodes it has reported.
    for (int i = 0; i < 3; ++i)
        room->onMessage(testsupport::receivedMsg(kUnknown, QByteArray()));
    EXPECT_EQ(log.count(QStringLiteral("Room(id=6001, name=Design) received unhandled network message 64999")), 1)
        << log.lines().join("\n").toStdString();
    EXPECT_EQ(model.sentOpcodes.count(OP_GET_MISSING_FEATURE), 1);
    EXPECT_EQ(room->reportedOpcodes(), QList<uint16_t> { kUnknown });
    // Another opcode is reported on its own.
    room->onMessage(testsupport::receivedMsg(kUnknown - 1, QByteArray()));
    // 64998 isn't in the remembered list yet, so it adds a second request.
    EXPECT_EQ(model.sentOpcodes.count(OP_GET_MISSING_FEATURE), 2);
}

TEST_F(RoomBridgeTest, NewParticipantsPicturesAreAskedForWithTheListUnchanged)
{
    auto room = makeRoom();
    // User 2002 appears twice and 2003 has a second value of 0. Neither is merged or dropped; the
    // list goes out in one request as it came.
    const QList<QPair<uint64_t, uint64_t>> users { { 2002, 1700000000 }, { 2003, 0 }, { 2002, 5 } };
    room->onEsRoomAddUser(users, 0);
    ASSERT_EQ(model.imageRequests.size(), 1);
    EXPECT_EQ(model.imageRequests.first(), users);
}

// ---- Teardown ----

TEST_F(RoomBridgeTest, DestroyingTheRoomRemovesItsTempFolderAndSnapshotsAlsoWithADialogOpen)
{
    auto room = makeRoom();
    // Set before the folder is asked for, since the id is part of its name: 6123 gives MyTemp6123.
    room->setRoomId(6123);
    room->show();
    const QString temp = room->tempDirectory();
    EXPECT_EQ(temp, appConfigDirectory() + QStringLiteral("/MyTemp6123"));
    // A folder within the folder, so the removal has to go down into it.
    ASSERT_TRUE(QDir().mkpath(temp + QStringLiteral("/inner")));
    QFile inTemp(temp + QStringLiteral("/inner/part.bin"));
    ASSERT_TRUE(inTemp.open(QIODevice::WriteOnly));
    inTemp.close();
    // A link in the folder goes, what it points to stays.
    const QString outside = appConfigDirectory() + QStringLiteral("/keep.txt");
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // A removal that followed links would destroy keep.txt outside the folder.
    ASSERT_TRUE(QFile::link(outside, temp + QStringLiteral("/link.txt")));
    QStringList snapshots;
    for (int i = 0; i < 2; ++i) {
        snapshots << appConfigDirectory() + QStringLiteral("/Snap 2026-12-17 0%1.png").arg(i);
        QFile f(snapshots.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        // The snapshots lie outside the temp folder, so the room has to be told of each one to
        // remove it.
        room->rememberSnapshotFile(snapshots.last());
    }
    room->showMessageDialog(QStringLiteral("Still open"));
    ASSERT_EQ(room->openDialogs().size(), 1);
    // The open dialog is a child of the room and goes down with it while the files are being
    // removed.
    room.reset();
    EXPECT_FALSE(QFileInfo::exists(temp));
    for (const QString& s : snapshots)
        EXPECT_FALSE(QFileInfo::exists(s)) << s.toStdString();
    EXPECT_TRUE(QFileInfo::exists(outside));
    // The room rightly leaves this file, so the test removes it itself.
    QFile::remove(outside);
    QCoreApplication::processEvents();
}

} // namespace
