// Room timers in one window off the network: the timer views' looks and requests, the room's states
// routed by pane, the properties dialog and the content tree's bookkeeping of it. The room's answers are
// fed in as the room server sends them; sent requests are read back from the window.
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "ui/content/timerProperties.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/roomStage.h"
#include "ui/room/timersSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// Content codes looked for in the window's OP_CONTENT messages. Most tests count them with
// sentCount; the rename test compares their order.
constexpr uint16_t kAddItemAndData = 95;
constexpr uint16_t kModifyItem = 61;
constexpr uint16_t kModifyItemData = 71;
// Item types of the two panes. Display area 0 goes with kCentreTimer and area 1 with kLeftTimer,
// as the test of new timers checks.
constexpr int kCentreTimer = 12;
constexpr int kLeftTimer = 14;

// Compared with a label's style as whole strings, so a change of spacing or of the semicolon in
// the views would fail the tests too.
const QString kGrey = QStringLiteral("color:gray;");
const QString kBlack = QStringLiteral("color:black;");
const QString kRed = QStringLiteral("color:red;");

// Goes through TimerItem's own serializer, so the tests depend on no byte layout of their own.
QByteArray timerBlob(const QString& message, uint32_t minutes, bool countUp, bool autoStart)
{
    TimerItem t;
    t.message = message;
    t.duration = minutes;
    t.countUp = countUp;
    t.autoStart = autoStart;
    return t.toDataBlob();
}

// One number gives the item id, the data id and the sort index, so calls with the same n describe
// the same timer. Callers that also supply the data pass the blob's size as dataBytes.
DBItem timerItem(int n, int type, const QString& name, int dataBytes)
{
    return DBItem(itemIdOf(n), 6001, Guid(), dataIdOf(n), uint16_t(n), name, uint16_t(type), dataBytes, 0);
}

// Returns the first visible top-level widget of the class or of one derived from it, or null. A
// dialog that is closed but still waits for its deletion is hidden, so it is not found.
QWidget* visibleTopLevel(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className))
            return w;
    return nullptr;
}

// Gives each test a fresh window with both timer views at hand. Tests feed in room states, or act
// as the user on views and dialogs, then compare the views' look and the requests read from
// room->sent. The view pointers are borrowed from the stage and are valid until the room is reset;
// SetUp fetches them again.
class TimersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        room = std::make_unique<ContentRoom>(&host, &model);
        grant({ RoomPermission::ModifyContent, RoomPermission::Timers, RoomPermission::NavigateContent,
            RoomPermission::CreateTimers, RoomPermission::ContentPanel });
        centre = room->stage().centerTimerView();
        left = room->stage().leftTimerView();
        // grant has already run at this point and tolerates a missing view, so a missing one is
        // reported here instead of crashing there.
        ASSERT_NE(centre, nullptr);
        ASSERT_NE(left, nullptr);
    }
    void TearDown() override
    {
        // Refusals and questions left open by a failed test are closed here, so that
        // visibleTopLevel cannot find them in the next one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("VDialog") || w->inherits("VYesNoDialog"))
                w->close();
        room.reset();
        // Widgets given to deleteLater go away when their posted event is delivered. No event loop
        // runs between tests, so it is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Hides the room's own grant behind one that also lets both views adjust their buttons to the
    // new set. A later call replaces the earlier permissions, which the tests use to take one
    // away.
    void grant(std::initializer_list<RoomPermission> ids)
    {
        room->grant(ids);
        for (TimerView* v : { room->stage().centerTimerView(), room->stage().leftTimerView() })
            if (v)
                v->applyPermissions();
    }
    // The item and its data in the window's cache, as the room's tree and data results bring them.
    void seedTimer(int n, int type, const QString& name, const QByteArray& blob)
    {
        room->receiveTree({ timerItem(n, type, name, blob.size()) });
        // The window keeps only blocks it asked for.
        EXPECT_EQ(room->getData(dataIdOf(n), uint16_t(type), true), nullptr);
        // The reply has the result code first and the block after it. It enters through onMessage,
        // the way a message from the room would.
        ObjMsg data(OP_CONTENT);
        data.writeU16(kDataResult);
        DBData(dataIdOf(n), uint16_t(type), blob.constData(), blob.size()).write(data);
        room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(data)));
    }
    // The user picked the timer in the tree: the window loads it and its data arrives.
    void openHere(TimerView* view, int n, int type, const QString& name, const QByteArray& blob)
    {
        const DBItem item = timerItem(n, type, name, blob.size());
        // The true marks the timer as chosen in this window, so opening it may send requests to
        // the room. Tests that pass false here see the view open and nothing sent.
        room->stage().loadTimerItem(item, true);
        room->stage().openTimerItem(item, DBData(dataIdOf(n), uint16_t(type), blob.constData(), blob.size()));
        Q_UNUSED(view);
    }
    // Read afresh from room->sent at each call, so a list stored earlier does not grow with later
    // requests.
    QList<TimerSent> sentTimers() const { return timerRequests(room->sent); }

    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<ContentRoom> room;
    TimerView* centre = nullptr;
    TimerView* left = nullptr;
};

// Feeds states straight into the centre view. The time turns red when two minutes or fewer are
// left: counting down from 10 that starts at 2, counting up to 10 it starts at 8. The unit and the
// message stay black while the timer runs, and all three are grey when it is stopped.
TEST_F(TimersTest, ColoursAndTextsAsATable)
{
    struct Case {
        const char* what;
        bool countUp;
        int duration;
        bool running;
        int value;
        TimerLook look;
    };
    // A stopped count up shows its starting point and not the value it was given, so the row with
    // value 4 expects "0". The unit is singular for 1 alone; 0 takes the plural.
    const Case cases[] = {
        { "down 10 stopped", false, 10, false, 10, { "10", "Minutes", kGrey, kGrey, kGrey } },
        { "down 10 at 3", false, 10, true, 3, { "3", "Minutes", kBlack, kBlack, kBlack } },
        { "down 10 at 2", false, 10, true, 2, { "2", "Minutes", kRed, kBlack, kBlack } },
        { "down 10 at 1", false, 10, true, 1, { "1", "Minute", kRed, kBlack, kBlack } },
        { "down 1 stopped", false, 1, false, 1, { "1", "Minute", kGrey, kGrey, kGrey } },
        { "up 10 stopped", true, 10, false, 4, { "0", "Minutes", kGrey, kGrey, kGrey } },
        { "up 10 at 7", true, 10, true, 7, { "7", "Minutes", kBlack, kBlack, kBlack } },
        { "up 10 at 8", true, 10, true, 8, { "8", "Minutes", kRed, kBlack, kBlack } },
        { "up 1 at 0", true, 1, true, 0, { "0", "Minutes", kRed, kBlack, kBlack } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same view takes the rows in turn, so each also proves that the look of the row
        // before is fully replaced, as when the running row at 1 is followed by a stopped one.
        centre->applyTimerState(itemIdOf(1), 0, "Tea", "Brew", c.duration, c.value, c.countUp, c.running, false);
        const TimerLook look = lookOf(centre);
        EXPECT_EQ(look.time, c.look.time);
        EXPECT_EQ(look.unit, c.look.unit);
        EXPECT_EQ(look.timeStyle, c.look.timeStyle);
        EXPECT_EQ(look.unitStyle, c.look.unitStyle);
        EXPECT_EQ(look.messageStyle, c.look.messageStyle);
        EXPECT_EQ(centre->isRunning(), c.running);
        EXPECT_EQ(centre->startStopButton()->text(), c.running ? "Stop" : "Start");
        EXPECT_EQ(centre->titleLabel()->text(), "Tea");
        EXPECT_EQ(centre->messageLabel()->text(), "Brew");
    }
    // States that come from the room are just displayed. Answering them with requests would send
    // them round in a loop.
    EXPECT_TRUE(sentTimers().isEmpty());
}

// Follows the second argument of onTimerState, the pane: 0 is the centre, 1 the left, and other
// values are ignored. The counters tell a view being shown or hidden apart from one being updated.
TEST_F(TimersTest, StatesGoToThePaneTheyNameAndShowTheViewOnce)
{
    int centreChanges = 0, leftChanges = 0;
    QObject::connect(centre, &TimerView::timerViewChanged, [&] { ++centreChanges; });
    QObject::connect(left, &TimerView::timerViewChanged, [&] { ++leftChanges; });
    // isVisible is true just for widgets in a shown window, so the visibility checks below need
    // the real window on screen.
    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));

    // Pane 2 is dropped: nothing shows or changes.
    room->onTimerState(itemIdOf(1), 2, "Lost", "m", 5, 5, false, true, false);
    EXPECT_FALSE(centre->isVisible());
    EXPECT_FALSE(left->isVisible());
    // The empty titles show that the state was not applied to a hidden view either.
    EXPECT_TRUE(centre->titleLabel()->text().isEmpty());
    EXPECT_TRUE(left->titleLabel()->text().isEmpty());

    // The left pane's state shows the left view once; a second one only updates it.
    room->onTimerState(itemIdOf(1), 1, "Side", "m", 5, 4, false, true, false);
    room->onTimerState(itemIdOf(1), 1, "Side", "m", 5, 3, false, true, false);
    EXPECT_TRUE(left->isVisible());
    EXPECT_FALSE(centre->isVisible());
    // Two states arrived but one change is counted, since the second found the view already shown.
    // The time "3" proves that it was applied all the same.
    EXPECT_EQ(leftChanges, 1);
    EXPECT_EQ(centreChanges, 0);
    EXPECT_EQ(left->timeLabel()->text(), "3");
    EXPECT_EQ(left->itemId(), itemIdOf(1));

    // A closing state of the room's current item hides the view and resets the current item.
    room->setCurrentItemIdForTest(itemIdOf(1));
    room->onTimerState(itemIdOf(1), 1, "Side", "m", 5, 3, false, false, true);
    EXPECT_FALSE(left->isVisible());
    // Showing the view was the first change and hiding it is the second.
    EXPECT_EQ(leftChanges, 2);
    EXPECT_FALSE(room->currentItemId().isNotNull());
    // Closing another item leaves the current one.
    room->setCurrentItemIdForTest(itemIdOf(2));
    // This closing state names item 1 while item 2 is current, so the reset must depend on the id
    // and not on the closing flag alone.
    room->onTimerState(itemIdOf(1), 0, "Mid", "m", 5, 3, false, false, true);
    EXPECT_EQ(room->currentItemId(), itemIdOf(2));
    EXPECT_TRUE(sentTimers().isEmpty());
}

// Follows a timer through start, stop and close with no answer from the room fed in. Every change
// of look here must therefore come from the click itself.
TEST_F(TimersTest, StartShowsTheRunningLookBeforeTheRoomAnswers)
{
    const QByteArray blob = timerBlob("Brew", 5, false, false);
    const DBItem item = timerItem(1, kCentreTimer, "Tea", blob.size());
    // Passing false opens the timer without sharing it, which is why no request is expected even
    // though the view now shows it.
    room->stage().loadTimerItem(item, false);
    room->stage().openTimerItem(item, DBData(dataIdOf(1), kCentreTimer, blob.constData(), blob.size()));
    EXPECT_TRUE(sentTimers().isEmpty());
    EXPECT_EQ(lookOf(centre).time, "5");
    EXPECT_EQ(lookOf(centre).timeStyle, kGrey);

    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    ASSERT_TRUE(centre->isVisible());
    QTest::mouseClick(centre->startStopButton(), Qt::LeftButton);
    // A copy taken after the first click. The later checks call sentTimers again to see the
    // requests added since.
    const QList<TimerSent> sent = sentTimers();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].opcode, OP_TIMER_START);
    EXPECT_EQ(sent[0].itemId, itemIdOf(1));
    EXPECT_EQ(sent[0].name, "Tea");
    EXPECT_EQ(sent[0].message, "Brew");
    // The start carries the full settings and the pane, not just the id.
    EXPECT_EQ(sent[0].duration, 5u);
    EXPECT_FALSE(sent[0].countUp);
    EXPECT_EQ(sent[0].displayArea, 0);
    const TimerLook look = lookOf(centre);
    EXPECT_EQ(look.time, "5");
    EXPECT_EQ(look.unit, "Minutes");
    EXPECT_EQ(look.timeStyle, kBlack);
    EXPECT_EQ(centre->startStopButton()->text(), "Stop");

    // The same button stops it: one stop with closing 0, the grey look back.
    QTest::mouseClick(centre->startStopButton(), Qt::LeftButton);
    ASSERT_EQ(sentTimers().size(), 2);
    EXPECT_EQ(sentTimers()[1].opcode, OP_TIMER_STOP);
    EXPECT_EQ(sentTimers()[1].closing, 0);
    EXPECT_EQ(lookOf(centre).timeStyle, kGrey);
    EXPECT_FALSE(centre->isRunning());

    // Close: a stop with closing 1, hidden.
    QTest::mouseClick(centre->closeButton(), Qt::LeftButton);
    ASSERT_EQ(sentTimers().size(), 3);
    EXPECT_EQ(sentTimers()[2].opcode, OP_TIMER_STOP);
    // The timer was already stopped, yet closing sends another stop. The closing flag of 1 is what
    // tells it from the stop before.
    EXPECT_EQ(sentTimers()[2].closing, 1);
    EXPECT_FALSE(centre->isVisible());
}

// Covers what opening a timer in this window tells the room. Auto start sends a start, preceded by
// a stop if the timer is running; without auto start the settings are shared; without the timer
// permission nothing is sent.
TEST_F(TimersTest, OpeningWithDataStartsSharesOrLeavesAlone)
{
    struct Case {
        const char* what;
        bool autoStart;
        bool timerPermission;
        bool runningBefore;
        QList<uint16_t> sent;
        bool runningAfter;
    };
    // In the first row the view already runs item 1 at 3 of 5 minutes, so the stop has to go out
    // before the new start.
    const Case cases[] = {
        { "auto start, running here", true, true, true, { OP_TIMER_STOP, OP_TIMER_START }, true },
        { "auto start, stopped", true, true, false, { OP_TIMER_START }, true },
        { "no auto start", false, true, false, { OP_TIMER_DATA }, false },
        { "without the timer permission", true, false, false, {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs an empty list of requests and a view that has opened nothing yet, so the
        // whole window is rebuilt. SetUp also renews centre, which pointed into the old window.
        TearDown();
        SetUp();
        // Must follow SetUp, which grants the timer permission again.
        if (!c.timerPermission)
            grant({ RoomPermission::ModifyContent, RoomPermission::NavigateContent });
        if (c.runningBefore)
            centre->applyTimerState(itemIdOf(1), 0, "Tea", "Brew", 5, 3, false, true, false);
        const QByteArray blob = timerBlob("Brew", 5, false, c.autoStart);
        openHere(centre, 1, kCentreTimer, "Tea", blob);
        EXPECT_EQ(opcodesOf(sentTimers()), c.sent);
        EXPECT_EQ(centre->isRunning(), c.runningAfter);
        // By the end of the open the mark for a local choice is used up, while openedBefore stays
        // set. Both hold in the row that sent nothing as well.
        EXPECT_FALSE(centre->openedHere());
        EXPECT_TRUE(centre->openedBefore());
        EXPECT_EQ(centre->startStopButton()->isVisibleTo(centre), c.timerPermission);
        if (!c.runningAfter) {
            EXPECT_EQ(lookOf(centre).time, "5");
            EXPECT_EQ(lookOf(centre).timeStyle, kGrey);
        }
        // The check for an empty list comes first because last() may not be called on one. In the
        // other rows the last request is a start or a settings message, and both carry the
        // duration and name.
        if (!c.sent.isEmpty() && c.sent.last() != OP_TIMER_STOP) {
            EXPECT_EQ(sentTimers().last().duration, 5u);
            EXPECT_EQ(sentTimers().last().name, "Tea");
        }
    }
}

// Takes the whole path of a user: create a timer in the dialog, find its row in the tree, click it
// and see it start.
TEST_F(TimersTest, AClickOnATimerRowOpensAndStartsItHere)
{
    // The row is clicked at its real position, so the window needs a size and the content pane
    // must be open for the row to have a place in the viewport.
    room->resize(900, 640);
    room->show();
    if (!room->contentPaneOpen())
        room->onContentButton();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    // A timer made here: its record and data are in the cache at once.
    ContentTree* tree = room->contentTree();
    // Area 0 makes it a centre timer. The auto start box is left as it is, since a new dialog has
    // it checked, and the start expected below relies on that.
    QPointer<TimerProperties> dialog = tree->openNewTimer(Guid(), 0, 0);
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->nameEdit(), QStringLiteral("Tea"));
    QTest::keyClicks(dialog->durationEdit(), QStringLiteral("5"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // The dialog goes away by a posted deletion, so the id can usually still be read after OK. The
    // tracked pointer gives a null id, and a clean failure below, if it is already gone.
    const Guid id = dialog ? dialog->timer().itemID : Guid();
    ASSERT_TRUE(id.isNotNull());
    QStandardItem* row = room->findContentItem(id);
    ASSERT_NE(row, nullptr);
    // Drops the messages that created the timer, leaving those caused by the click.
    room->sent.clear();
    // Item views take their mouse events on the viewport, and visualRect is in its coordinates, so
    // the click goes there and not to the tree widget.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(row->index()).center());
    // Chosen here with auto start: the view opens and starts the timer for the room.
    ASSERT_TRUE(QTest::qWaitFor([&] { return centre->isVisible(); }, 2000));
    EXPECT_EQ(room->currentItemsSent(), QList<Guid> { id });
    // A single start, without a stop before it, because the timer was not running.
    EXPECT_EQ(opcodesOf(sentTimers()), QList<uint16_t> { OP_TIMER_START });
    EXPECT_EQ(centre->titleLabel()->text(), "Tea");
    EXPECT_FALSE(left->isVisible());
}

// The timer permission governs the start button, and the navigation permission governs the close
// and paging controls. The left form is built without paging controls, so its getters return null.
TEST_F(TimersTest, PermissionsShowTheButtonsAndTheLeftFormHasNoPages)
{
    EXPECT_EQ(left->previousButton(), nullptr);
    EXPECT_EQ(left->pageLabel(), nullptr);
    ASSERT_NE(centre->pageLabel(), nullptr);
    centre->setPageNumbers(2, 7);
    EXPECT_EQ(centre->pageLabel()->text(), "2 of 7");
    struct Case {
        std::initializer_list<RoomPermission> ids;
        bool startStop;
        bool navigation;
    };
    // The first two rows grant one permission each, which shows that neither set of buttons
    // depends on the other permission.
    const Case cases[] = {
        { { RoomPermission::Timers }, true, false },
        { { RoomPermission::NavigateContent }, false, true },
        { { RoomPermission::Timers, RoomPermission::NavigateContent }, true, true },
    };
    for (const Case& c : cases) {
        grant(c.ids);
        for (TimerView* v : { centre, left }) {
            // Asked relative to the view, because the window itself is not shown in this test.
            EXPECT_EQ(v->startStopButton()->isVisibleTo(v), c.startStop);
            EXPECT_EQ(v->closeButton()->isVisibleTo(v), c.navigation);
        }
        EXPECT_EQ(centre->previousButton()->isVisibleTo(centre), c.navigation);
        EXPECT_EQ(centre->nextButton()->isVisibleTo(centre), c.navigation);
        EXPECT_EQ(centre->pageLabel()->isVisibleTo(centre), c.navigation);
    }
    // Paging asks the window.
    int lefts = 0, rights = 0;
    QObject::connect(centre, &RoomContentView::pageLeft, [&] { ++lefts; });
    QObject::connect(centre, &RoomContentView::pageRight, [&] { ++rights; });
    // One click back and two forward give different counts, so swapped signals would be noticed.
    centre->previousButton()->click();
    centre->nextButton()->click();
    centre->nextButton()->click();
    EXPECT_EQ(lefts, 1);
    EXPECT_EQ(rights, 2);
}

// Changes to a timer already in a view: a running one is stopped and started anew, a stopped one
// just has its settings shared. A reset after a lost link is silent.
TEST_F(TimersTest, EditsOfAnOpenTimerRestartOrShareIt)
{
    // Running: new settings stop it and start it again with them.
    centre->applyTimerState(itemIdOf(1), 0, "Tea", "Brew", 5, 3, false, true, false);
    // A copy of the view's current timer, so the fields not edited here, the id among them, stay
    // as they were.
    TimerItem edited = centre->timer();
    edited.duration = 10;
    edited.message = "Steep";
    centre->applyProperties(edited);
    QList<TimerSent> sent = sentTimers();
    ASSERT_EQ(opcodesOf(sent), (QList<uint16_t> { OP_TIMER_STOP, OP_TIMER_START }));
    EXPECT_EQ(sent[1].duration, 10u);
    EXPECT_EQ(sent[1].message, "Steep");
    // The view showed 3 of 5 minutes before. The restart begins at the full new duration and does
    // not carry the elapsed time over.
    EXPECT_EQ(lookOf(centre).time, "10");

    // Stopped: a new name is shared as settings.
    room->sent.clear();
    // The timer is running at this point, so the toggle stops it. The list is cleared again
    // afterwards to drop that stop.
    centre->startStopTimer();
    room->sent.clear();
    centre->setTitle("Green tea");
    sent = sentTimers();
    ASSERT_EQ(opcodesOf(sent), QList<uint16_t> { OP_TIMER_DATA });
    EXPECT_EQ(sent[0].name, "Green tea");
    EXPECT_EQ(centre->titleLabel()->text(), "Green tea");

    // A lost link stops and hides without a word to the room.
    centre->applyTimerState(itemIdOf(1), 0, "Tea", "Brew", 5, 3, false, true, false);
    room->sent.clear();
    centre->resetStopped();
    EXPECT_FALSE(centre->isRunning());
    // isHidden reports an explicit hide. In this window, which is not shown, a check for not
    // visible would pass without one.
    EXPECT_TRUE(centre->isHidden());
    EXPECT_EQ(centre->startStopButton()->text(), "Start");
    EXPECT_TRUE(sentTimers().isEmpty());
}

// After a close by button the view waits for the room's closing state and ignores other states of
// that item until it comes. Otherwise an answer to an earlier request would open the view again
// right after the user shut it.
TEST_F(TimersTest, StatesThatAnswerRequestsBeforeTheCloseLeaveTheClosedViewShut)
{
    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    struct Case {
        const char* form;
        TimerView* view;
        int type;
        uint8_t area;
    };
    // Both forms go through the same steps. The type serves as the item number too, so the two
    // rounds use different ids.
    for (const Case& c : { Case { "centre", centre, kCentreTimer, 0 }, Case { "left", left, kLeftTimer, 1 } }) {
        SCOPED_TRACE(c.form);
        room->sent.clear();
        const QByteArray blob = timerBlob("Brew", 5, false, false);
        const DBItem item = timerItem(c.type, c.type, "Tea", blob.size());
        const Guid id = item.itemID;
        room->stage().loadTimerItem(item, false);
        room->stage().openTimerItem(item, DBData(dataIdOf(c.type), uint16_t(c.type), blob.constData(), blob.size()));
        ASSERT_TRUE(c.view->isVisible());
        // Counting starts after the view has been shown, so the close is the first change it sees.
        int changes = 0;
        const QMetaObject::Connection counted
            = QObject::connect(c.view, &TimerView::timerViewChanged, [&] { ++changes; });

        // A rename, then the close, both sent before the room answers either.
        c.view->setTitle("Green tea");
        QTest::mouseClick(c.view->closeButton(), Qt::LeftButton);
        // The timer is stopped, so the rename goes out as settings. It comes before the stop that
        // closes the view, and so the room's answers are fed in that order.
        ASSERT_EQ(opcodesOf(sentTimers()), (QList<uint16_t> { OP_TIMER_DATA, OP_TIMER_STOP }));
        EXPECT_EQ(sentTimers()[1].closing, 1);
        EXPECT_FALSE(c.view->isVisible());
        EXPECT_EQ(changes, 1);

        // The room's answer to the rename, and a minute of the count it kept until then: still shut.
        room->onTimerState(id, c.area, "Green tea", "Brew", 5, 5, false, false, false);
        EXPECT_FALSE(c.view->isVisible());
        // A running state would normally show the view. It is ignored here, and the view does not
        // start running behind the scenes either.
        room->onTimerState(id, c.area, "Green tea", "Brew", 5, 4, false, true, false);
        EXPECT_FALSE(c.view->isVisible());
        EXPECT_FALSE(c.view->isRunning());
        EXPECT_EQ(changes, 1);

        // The answer to the close hides it, as always.
        room->onTimerState(id, c.area, "Green tea", "Brew", 5, 4, false, false, true);
        EXPECT_FALSE(c.view->isVisible());
        // The view was already hidden, but the closing answer is still reported as a change: 1
        // from the button, 2 from this answer.
        EXPECT_EQ(changes, 2);

        // After that the room's states are news again: somebody starting it shows it.
        room->onTimerState(id, c.area, "Green tea", "Brew", 5, 5, false, true, false);
        EXPECT_TRUE(c.view->isVisible());
        EXPECT_TRUE(c.view->isRunning());
        // The third change is the view being shown again. The closing answer ended the wait, so
        // this state is taken.
        EXPECT_EQ(changes, 3);
        // The lambda refers to a counter that ends with this round while the view lives on, so the
        // connection has to go first.
        QObject::disconnect(counted);
        c.view->resetStopped();
    }
}

// The wait for a closing answer is tied to one item and to a close that was really sent. A state
// of another timer, opening the same item again, or a close without the timer permission all let
// states through.
TEST_F(TimersTest, AClosedViewOpensAgainForItsItemAndForOtherTimers)
{
    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    const QByteArray blob = timerBlob("Brew", 5, false, false);
    const DBItem item = timerItem(1, kCentreTimer, "Tea", blob.size());
    const DBData data(dataIdOf(1), kCentreTimer, blob.constData(), blob.size());
    room->stage().loadTimerItem(item, false);
    room->stage().openTimerItem(item, data);
    QTest::mouseClick(centre->closeButton(), Qt::LeftButton);
    ASSERT_FALSE(centre->isVisible());

    // Another timer of the same pane is not the closed one: its state shows the view.
    room->onTimerState(itemIdOf(2), 0, "Other", "", 3, 3, false, true, false);
    EXPECT_TRUE(centre->isVisible());
    EXPECT_EQ(centre->itemId(), itemIdOf(2));
    centre->resetStopped();

    // Closed again, then the item is made current once more before the room's answers come: the
    // view shows it and takes its states.
    room->stage().loadTimerItem(item, false);
    room->stage().openTimerItem(item, data);
    QTest::mouseClick(centre->closeButton(), Qt::LeftButton);
    ASSERT_FALSE(centre->isVisible());
    // Opening the item again ends the wait started by the close just above. Without that, the
    // running state below would be dropped and the time would stay at 5.
    room->stage().loadTimerItem(item, false);
    room->stage().openTimerItem(item, data);
    ASSERT_TRUE(centre->isVisible());
    room->onTimerState(itemIdOf(1), 0, "Tea", "Brew", 5, 4, false, true, false);
    EXPECT_TRUE(centre->isVisible());
    EXPECT_EQ(centre->timeLabel()->text(), "4");

    // Without the timer permission the close asks the room nothing, so no answer is awaited.
    grant({ RoomPermission::NavigateContent });
    room->sent.clear();
    QTest::mouseClick(centre->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(sentTimers().isEmpty());
    // The same kind of state that is ignored after a permitted close shows the view here. If the
    // view waited without having asked, no answer would ever end the wait.
    room->onTimerState(itemIdOf(1), 0, "Tea", "Brew", 5, 3, false, true, false);
    EXPECT_TRUE(centre->isVisible());
    EXPECT_EQ(centre->timeLabel()->text(), "3");
}

// The room content keeps the id of the timer in each view: set when the view is shown, by opening
// or by a state, and cleared when it closes. Deleting the timer closes its view and tells the
// room.
TEST_F(TimersTest, TheWindowKeepsEachViewsTimerUntilItClosesAndItsDeletionClosesIt)
{
    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    const QByteArray blob = timerBlob("Brew", 5, false, false);
    struct Case {
        const char* what;
        int n;
        int type;
        bool left;
    };
    const Case cases[] = { { "centre", 1, kCentreTimer, false }, { "left", 2, kLeftTimer, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimerView* view = c.left ? left : centre;
        // Reads the field at each call and so follows the changes between the steps.
        auto kept = [&] { return c.left ? room->content().leftTimerView : room->content().centreTimerView; };
        // Puts the record into the tree as well, since the last step deletes the item through the
        // room.
        seedTimer(c.n, c.type, "Tea", blob);
        const DBItem item = timerItem(c.n, c.type, "Tea", blob.size());
        room->stage().loadTimerItem(item, false);
        room->stage().openTimerItem(item, DBData(dataIdOf(c.n), uint16_t(c.type), blob.constData(), blob.size()));
        ASSERT_TRUE(view->isVisible());
        EXPECT_EQ(kept(), itemIdOf(c.n));

        // Closed by its button: the window forgets it.
        QTest::mouseClick(view->closeButton(), Qt::LeftButton);
        EXPECT_FALSE(view->isVisible());
        EXPECT_FALSE(kept().isNotNull());

        // Shown by the room's state (after the room's own close), kept again; deleted here, closed.
        room->onTimerState(itemIdOf(c.n), c.left ? 1 : 0, "Tea", "Brew", 5, 5, false, false, true);
        room->onTimerState(itemIdOf(c.n), c.left ? 1 : 0, "Tea", "Brew", 5, 4, false, true, false);
        ASSERT_TRUE(view->isVisible());
        EXPECT_EQ(kept(), itemIdOf(c.n));
        room->sent.clear();
        room->deleteContentItem(itemIdOf(c.n), c.type, false);
        EXPECT_FALSE(view->isVisible());
        EXPECT_FALSE(kept().isNotNull());
        const QList<TimerSent> sent = sentTimers();
        // Deleting a shown timer sends one stop with closing 1, the same request as the close
        // button.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].opcode, OP_TIMER_STOP);
        EXPECT_EQ(sent[0].itemId, itemIdOf(c.n));
        EXPECT_EQ(sent[0].closing, 1);
    }
}

// ---- The properties dialog ----

TEST_F(TimersTest, NewTimerDurationsAsATable)
{
    struct Case {
        QString duration;
        bool accepted;
    };
    // 0 and 10000 lie just outside the range, 1 and 9999 on its edges. The others cover text, an
    // empty field and a negative number.
    const Case cases[] = { { "0", false }, { "10000", false }, { "abc", false }, { "", false }, { "-5", false },
        { "1", true }, { "9999", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration.toStdString());
        room->sent.clear();
        QPointer<TimerProperties> dialog = room->contentTree()->openNewTimer(Guid(), 3, 0);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->isVisible());
        dialog->nameEdit()->setText("Tea");
        // The field takes four characters; the check itself is what refuses a fifth.
        dialog->durationEdit()->setMaxLength(8);
        dialog->durationEdit()->setText(c.duration);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // Looked up after OK in both cases, so an accepted value also proves that no message box
        // appeared.
        auto* refusal = qobject_cast<VDialog*>(visibleTopLevel("VDialog"));
        if (c.accepted) {
            EXPECT_EQ(refusal, nullptr);
            EXPECT_EQ(room->sentCount(OP_CONTENT, kAddItemAndData), 1);
            // Accepting hides the dialog and clears the tree's pointer at once, while the object
            // lives until its deletion event is sent below. That is why it can still be asked for
            // its visibility.
            ASSERT_TRUE(dialog);
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(room->contentTree()->timerDialog(), nullptr);
        } else {
            ASSERT_NE(refusal, nullptr);
            EXPECT_EQ(refusal->text(), "Duration must be a number between 1 and 9999");
            EXPECT_EQ(room->sentCount(OP_CONTENT, kAddItemAndData), 0);
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->durationEdit()->text(), c.duration);
            // Both windows are closed before the next row, whose search would otherwise find this
            // old refusal.
            refusal->close();
            dialog->onCancel();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Creates a timer in the dialog and reads it back from the window's cache, to check the type,
// default name, sort index and settings it was saved with.
TEST_F(TimersTest, NewTimerGoesToTheRoomWithItsTypeAndDefaultName)
{
    struct Case {
        int area;
        bool pickLeft;
        uint16_t type;
    };
    // The area chooses the button checked at first, but the user's choice decides the type: the
    // second row starts at area 0, picks left and becomes a left timer.
    for (const Case& c :
        { Case { 0, false, kCentreTimer }, Case { 0, true, kLeftTimer }, Case { 1, false, kLeftTimer } }) {
        SCOPED_TRACE(c.type);
        QPointer<TimerProperties> dialog = room->contentTree()->openNewTimer(Guid(), 4, c.area);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->autoStartBox()->isChecked());
        EXPECT_EQ(dialog->leftButton()->isChecked(), c.area == 1);
        EXPECT_TRUE(dialog->leftButton()->isEnabled());
        if (c.pickLeft)
            dialog->leftButton()->click();
        // A name of blanks counts as empty and gets the default name. The message below loses its
        // outer spaces, so "  Brew  " is saved as "Brew".
        dialog->nameEdit()->setText("   ");
        dialog->messageEdit()->setText("  Brew  ");
        dialog->durationEdit()->setText("5");
        dialog->countUpBox()->click();
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        ASSERT_TRUE(dialog);
        DBItem item;
        // getItem looks the record up by id and fills in the other fields.
        item.itemID = dialog->timer().itemID;
        ASSERT_TRUE(room->getItem(item));
        EXPECT_EQ(
            item.name, "Timer " + QLocale::system().toString(QDate::currentDate(), QStringLiteral("MMM-dd-yyyy")));
        EXPECT_EQ(item.type, c.type);
        EXPECT_EQ(item.sortIdx, 4);
        // The false means a look in the cache without asking the room. The data must already be
        // there, since the timer was made in this window.
        DBData* data = room->getData(item.dataID, item.type, false);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->type, c.type);
        TimerItem back;
        back.load(item, *data);
        // getData hands out a counted block that the caller gives back. That happens after load
        // has read it, and the checks below use the loaded copy.
        data->release();
        EXPECT_EQ(back.message, "Brew");
        EXPECT_EQ(back.duration, 5u);
        EXPECT_TRUE(back.countUp);
        EXPECT_TRUE(back.autoStart);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Closing the dialog of an existing timer asks about saving if something changed, and a change of
// letter case in the name counts as one.
TEST_F(TimersTest, EditingAskWhenClosedWithChangesAndRenamesByCase)
{
    seedTimer(1, kCentreTimer, "Tea", timerBlob("Brew", 5, false, true));
    // Only the message changed: closing asks, No closes without saving.
    {
        QPointer<TimerProperties> dialog = room->contentTree()->openTimerProperties(itemIdOf(1));
        ASSERT_TRUE(dialog);
        // The data was seeded into the cache, so the fields are filled as soon as the dialog
        // opens.
        EXPECT_FALSE(dialog->isPending());
        EXPECT_EQ(dialog->nameEdit()->text(), "Tea");
        EXPECT_EQ(dialog->durationEdit()->text(), "5");
        // The pane of an existing timer is shown but cannot be changed here, as both buttons are
        // disabled.
        EXPECT_FALSE(dialog->leftButton()->isEnabled());
        EXPECT_FALSE(dialog->centerButton()->isEnabled());
        EXPECT_TRUE(dialog->centerButton()->isChecked());
        dialog->messageEdit()->setText("Steep");
        room->sent.clear();
        // With changes in it the dialog does not close yet. It stays visible behind the question
        // until that is answered.
        dialog->close();
        auto* question = qobject_cast<VYesNoDialog*>(visibleTopLevel("VYesNoDialog"));
        ASSERT_NE(question, nullptr);
        bool asked = false;
        // The question's text is looked for among all labels, so the test does not depend on how
        // the box is laid out.
        for (QLabel* l : question->findChildren<QLabel*>())
            asked = asked || l->text() == "Save changes?";
        EXPECT_TRUE(asked);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        QTest::mouseClick(question->noButton(), Qt::LeftButton);
        // The tracked pointer becomes null when the object is destroyed, so the posted deletion
        // must be delivered before the check below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog);
        EXPECT_EQ(room->sentCount(OP_CONTENT, kModifyItemData), 0);
        EXPECT_EQ(room->contentTree()->timerDialog(), nullptr);
    }
    // Unchanged: closing asks nothing.
    {
        QPointer<TimerProperties> dialog = room->contentTree()->openTimerProperties(itemIdOf(1));
        ASSERT_TRUE(dialog);
        dialog->close();
        EXPECT_EQ(visibleTopLevel("VYesNoDialog"), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog);
        EXPECT_EQ(room->contentTree()->timerDialog(), nullptr);
    }
    // A new name differing in case only: the rename goes first, then the data.
    {
        room->sent.clear();
        QPointer<TimerProperties> dialog = room->contentTree()->openTimerProperties(itemIdOf(1));
        ASSERT_TRUE(dialog);
        dialog->nameEdit()->setText("tea");
        dialog->durationEdit()->setText("7");
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // Collects the content codes in the order sent and leaves out other opcodes, since a count
        // alone could not show that the rename precedes the data.
        QList<uint16_t> codes;
        for (const ContentSent& s : room->sent)
            if (s.opcode == OP_CONTENT)
                codes << s.code;
        EXPECT_EQ(codes, (QList<uint16_t> { kModifyItem, kModifyItemData }));
        DBItem item;
        item.itemID = itemIdOf(1);
        ASSERT_TRUE(room->getItem(item));
        // The cached record has the new name already, although no answer from the room was fed in.
        EXPECT_EQ(item.name, "tea");
    }
}

// A save reaches the view that shows the same item and no other. Both views run different timers
// at 2 of 5 minutes, so a restart of the wrong one would show.
TEST_F(TimersTest, SavingAnOpenTimerRestartsItsViewOnly)
{
    seedTimer(1, kLeftTimer, "Side", timerBlob("Brew", 5, false, true));
    left->applyTimerState(itemIdOf(1), 1, "Side", "Brew", 5, 2, false, true, false);
    centre->applyTimerState(itemIdOf(2), 0, "Other", "", 5, 2, false, true, false);
    room->sent.clear();
    QPointer<TimerProperties> dialog = room->contentTree()->openTimerProperties(itemIdOf(1));
    ASSERT_TRUE(dialog);
    dialog->durationEdit()->setText("10");
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_EQ(room->sentCount(OP_CONTENT, kModifyItemData), 1);
    const QList<TimerSent> sent = sentTimers();
    // One stop and one start in all: a restart of the centre view would have added two more
    // requests.
    ASSERT_EQ(opcodesOf(sent), (QList<uint16_t> { OP_TIMER_STOP, OP_TIMER_START }));
    EXPECT_EQ(sent[1].itemId, itemIdOf(1));
    EXPECT_EQ(sent[1].duration, 10u);
    EXPECT_EQ(sent[1].displayArea, 1);
    // The left view begins again at the new duration, while the centre view keeps its 2.
    EXPECT_EQ(lookOf(left).time, "10");
    EXPECT_EQ(lookOf(centre).time, "2");

    // Without permission 0 the save is refused and nothing leaves.
    grant({ RoomPermission::Timers });
    room->sent.clear();
    // The dialog still opens without the permission. The refusal comes when OK tries to save.
    dialog = room->contentTree()->openTimerProperties(itemIdOf(1));
    ASSERT_TRUE(dialog);
    dialog->durationEdit()->setText("12");
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    auto* refusal = qobject_cast<VDialog*>(visibleTopLevel("VDialog"));
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->text(), "Sorry, you do not have permission to do this right now.");
    EXPECT_EQ(room->sentCount(OP_CONTENT, kModifyItemData), 0);
    EXPECT_TRUE(sentTimers().isEmpty());
}

// Two dialogs can wait for the data of one item. The tree points to the newer one, and closing the
// older must neither clear that pointer nor lose the data that is still to come.
TEST_F(TimersTest, TheNewerOfTwoDialogsGetsItsDataWhenTheOlderClosesFirst)
{
    // The tree knows the item, its data is not cached yet: both dialogs wait.
    const QByteArray blob = timerBlob("Brew", 6, true, false);
    room->receiveTree({ timerItem(1, kCentreTimer, "Tea", blob.size()) });
    QPointer<TimerProperties> older = room->contentTree()->openTimerProperties(itemIdOf(1));
    QPointer<TimerProperties> newer = room->contentTree()->openTimerProperties(itemIdOf(1));
    ASSERT_TRUE(older && newer);
    EXPECT_TRUE(older->isPending());
    EXPECT_TRUE(newer->isPending());
    // The fields stay disabled until the data arrives, so nothing can be typed that loading would
    // overwrite.
    EXPECT_FALSE(newer->durationEdit()->isEnabled());

    // OK on a waiting dialog saves nothing.
    room->sent.clear();
    // OK just closes a dialog that has no data yet. Saving then would replace the stored settings
    // with empty fields.
    QTest::mouseClick(older->okButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(older);
    EXPECT_EQ(room->sentCount(OP_CONTENT, kModifyItemData), 0);
    EXPECT_EQ(room->contentTree()->timerDialog(), newer.data());

    // The request for this block was made by opening the dialogs, so the test does not call
    // getData itself before feeding the reply in.
    ObjMsg data(OP_CONTENT);
    data.writeU16(kDataResult);
    DBData(dataIdOf(1), kCentreTimer, blob.constData(), blob.size()).write(data);
    room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(data)));
    ASSERT_TRUE(newer);
    EXPECT_FALSE(newer->isPending());
    EXPECT_TRUE(newer->durationEdit()->isEnabled());
    // These values differ from those of a new dialog, where auto start is checked, so they must
    // come from the block that arrived.
    EXPECT_EQ(newer->durationEdit()->text(), "6");
    EXPECT_TRUE(newer->countUpBox()->isChecked());
    EXPECT_FALSE(newer->autoStartBox()->isChecked());
}

// closeDialogs drops what was typed without a question, unlike the user closing a changed dialog.
TEST_F(TimersTest, CloseDialogsCancelsWithoutSavingOrAsking)
{
    QPointer<TimerProperties> dialog = room->contentTree()->openNewTimer(Guid(), 0, 0);
    ASSERT_TRUE(dialog);
    dialog->nameEdit()->setText("Unsaved");
    dialog->durationEdit()->setText("3");
    room->sent.clear();
    room->contentTree()->closeDialogs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(visibleTopLevel("VYesNoDialog"), nullptr);
    EXPECT_EQ(room->sentCount(OP_CONTENT, kAddItemAndData), 0);
    EXPECT_EQ(room->contentTree()->timerDialog(), nullptr);
}

// Return acts as OK and Escape as cancel. Escape discards the typed duration without asking.
TEST_F(TimersTest, KeysOfTheDialog)
{
    QPointer<TimerProperties> dialog = room->contentTree()->openNewTimer(Guid(), 0, 1);
    ASSERT_TRUE(dialog);
    dialog->nameEdit()->setText("Keys");
    dialog->durationEdit()->setText("2");
    room->sent.clear();
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_EQ(room->sentCount(OP_CONTENT, kAddItemAndData), 1);
    // The dialog deletes itself after the save, and the variable is used for a second one, so the
    // first must be gone by then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);

    dialog = room->contentTree()->openNewTimer(Guid(), 0, 1);
    dialog->durationEdit()->setText("2");
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(visibleTopLevel("VYesNoDialog"), nullptr);
    // The list was not cleared in between, so the count of 1 is still the save by Return and
    // Escape added none.
    EXPECT_EQ(room->sentCount(OP_CONTENT, kAddItemAndData), 1);
}

// ---- Pictures ----

TEST_F(TimersTest, PicturesAtBothScales)
{
    testsupport::runAtBothScales([this] {
        // Read inside the lambda, because the factor differs between the two runs.
        const double s = uiScaleFactor(QGuiApplication::primaryScreen());
        auto picture = [&](TimerView* view, const QString& name, int width = 560) {
            // The view takes the scale before it is resized, and the size grows by the same
            // factor: at 1.5 a width of 560 would become 840. The pictures then show the same
            // layout at both scales.
            view->applyScaleFactor(s);
            view->show();
            view->resize(int(width * s), int(170 * s));
            // Lets the pending layout and paint events run, so that the grab shows the finished
            // view.
            QApplication::processEvents();
            const QString path = testsupport::saveGrab(view, name);
            EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        };
        // A separate view beside those of the stage, so the pictures leave the room's own views
        // alone. The last argument chooses the left form.
        auto* running = new TimerView(room.get(), nullptr, false);
        running->setPageNumbers(3, 8);
        // 2 minutes left of 10 gives the red time, so the picture shows the warning colour too.
        running->applyTimerState(
            itemIdOf(1), 0, "Tea break", "Back to the review when the timer ends", 10, 2, false, true, false);
        picture(running, QStringLiteral("timer.centre.running"));
        auto* stopped = new TimerView(room.get(), nullptr, false);
        stopped->applyTimerState(itemIdOf(1), 0, "Tea break", "Back to the review", 10, 4, false, false, false);
        picture(stopped, QStringLiteral("timer.centre.stopped"));
        auto* side = new TimerView(room.get(), nullptr, true);
        side->applyTimerState(itemIdOf(2), 1, "Questions", "Ask now", 15, 6, true, true, false);
        picture(side, QStringLiteral("timer.left.running"), 300);

        TimerProperties* fresh = room->contentTree()->openNewTimer(Guid(), 0, 0);
        fresh->nameEdit()->setText("Tea break");
        fresh->messageEdit()->setText("Back to the review when the timer ends");
        fresh->durationEdit()->setText("10");
        EXPECT_FALSE(testsupport::saveGrab(fresh, QStringLiteral("timerProperties.new")).isEmpty());
        fresh->onCancel();
        // The tree learns of the item, but its data is not supplied. The dialog opened next
        // therefore stays pending for its picture.
        room->receiveTree({ timerItem(1, kCentreTimer, "Tea break", 20) });
        TimerProperties* pending = room->contentTree()->openTimerProperties(itemIdOf(1));
        ASSERT_NE(pending, nullptr);
        EXPECT_TRUE(pending->isPending());
        EXPECT_FALSE(testsupport::saveGrab(pending, QStringLiteral("timerProperties.pending")).isEmpty());
        pending->onCancel();
        // The views are children of the room, which outlives both runs, so they are deleted here
        // and the second run starts without the first one's views.
        for (TimerView* v : { running, stopped, side })
            delete v;
    });
}

} // namespace
