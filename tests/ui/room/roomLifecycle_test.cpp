// The room window's lifecycle over the loopback servers: two users sign on with the manager model and
// enter one room with room windows; the room server drops a link, answers with errors and takes the
// exits. Long timers are fired by hand.
#include "base/globals.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "roomLifecycleSupport.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "support/msgBytes.h"
#include "support/scaledRuns.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/centerStageToolBar.h"
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/roomChatTab.h"
#include "ui/room/roomNetworkHealth.h"
#include "ui/room/roomStage.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// A gets these, B the list below, and the entry test depends on the differences. ContentPanel,
// Snapshots and RecordOnClient are only in this list, SendChat and Handouts only in the
// participant's. Moving one across changes what that test expects of the record button, the
// snapshot buttons and the "Handouts" header.
const std::initializer_list<RoomPermission> kPresenterPermissions { RoomPermission::ModifyContent,
    RoomPermission::ContentPanel, RoomPermission::Snapshots, RoomPermission::RoomChat, RoomPermission::Camera,
    RoomPermission::Speaker, RoomPermission::Microphone, RoomPermission::Share, RoomPermission::ViewAllQuestions,
    RoomPermission::AddQuestions, RoomPermission::RaiseHand, RoomPermission::People, RoomPermission::Applaud,
    RoomPermission::RecordOnClient, RoomPermission::RoomMessage };
const std::initializer_list<RoomPermission> kParticipantPermissions { RoomPermission::RoomChat,
    RoomPermission::SendChat, RoomPermission::Microphone, RoomPermission::AddQuestions, RoomPermission::Handouts,
    RoomPermission::RaiseHand, RoomPermission::People, RoomPermission::Applaud };

// Supplies the two factories the fixture calls and remembers the windows they make. It does not
// delete the rooms it lists. There are two hosts and nothing shortens the list, so the room
// factory may run at most twice on one object.
struct WindowRooms {
    RecordingRoomHost hosts[2];
    QList<LifeRoom*> rooms;

    TwoClientFixture::SessionFactory sessions()
    {
        return [] { return std::unique_ptr<VClientManager>(new WindowLinkModel); };
    }
    TwoClientFixture::RoomFactory factory()
    {
        // The lambda captures this, so the object must live as long as the fixture that holds the
        // factory. The cast to MgrModel is not checked at run time; it relies on the session
        // having come from sessions().
        return [this](VClientManager* session, uint64_t userId) {
            // The index is read before the append below: the first window gets hosts[0], the
            // second hosts[1]. With the two steps swapped the first would take hosts[1] and the
            // second would run past the array.
            auto* room = new LifeRoom(2, &hosts[rooms.size()], static_cast<MgrModel*>(session), userId);
            rooms << room;
            return room;
        };
    }
};

// Picks the room entry requests out of everything the manager has received, in the order it
// recorded them. The range test needs the entry opcodes to be numbered without a gap between the
// two ends. The result covers the manager's whole record, so callers compare sizes before and
// after a step.
QList<uint16_t> entryRequests(FakeManagerServer& manager)
{
    QList<uint16_t> found;
    for (uint16_t op : manager.receivedOpcodes())
        if (op >= OP_ENTER_ROOM_BY_KEY_V2 && op <= OP_ENTER_ROOM_BREAKOUT_V2)
            found << op;
    return found;
}

// SetUp only builds the fixture; no server runs until a test calls enterBoth(), and a() and b()
// are valid only after that. The tests run at both scales also tear the fixture down inside their
// lambda, so its tearDown() has to accept being called again from TearDown().
class RoomLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // The program's light theme.
        applyThemeState(1);
        fixture = std::make_unique<TwoClientFixture>(w.sessions(), w.factory());
    }
    void TearDown() override
    {
        fixture->tearDown();
        // Objects that went through deleteLater() are destroyed here, before the theme is reset.
        // The explicit call is needed because processEvents() does not deliver deferred deletes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        applyThemeState(0);
    }
    // A is a presenter, B a participant; the room's option text goes with the admission.
    void enterBoth(const QString& optionText = QString())
    {
        QString why;
        // ASSERT_ macros return from the function they stand in, so this helper has to return
        // void. The reason text in why is filled by the failing step and printed with the failure.
        ASSERT_TRUE(fixture->startServers(&why)) << why.toStdString();
        // The room data is changed before anyone signs on, since each admission is built from it.
        // The loop variable must stay a reference; inserts into a copy would not reach the
        // manager.
        for (ServerRoom& room : fixture->manager().data().rooms) {
            if (room.roomId != kTwoClientRoom)
                continue;
            room.json.insert(QStringLiteral("optionText"), optionText);
            // Members are keyed by the user id written in decimal. The first argument, 1 for A and
            // 3 for B, is what isPresenter() and isParticipant() reflect once the windows are in
            // the room.
            room.json.insert(QStringLiteral("members"),
                QJsonObject { { QString::number(kTwoClientFirstUser), roomMemberEntry(1, kPresenterPermissions) },
                    { QString::number(kTwoClientSecondUser), roomMemberEntry(3, kParticipantPermissions) } });
        }
        fixture->roomServer().setRoomSettings(kTwoClientRoom, 100);
        // One client signs on and enters completely before the next begins. That order makes
        // rooms[0] the window of client 0, which a(), hosts[0] and the first entry request all
        // take for granted.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(fixture->signOn(fixture->client(i), &why)) << why.toStdString();
            ASSERT_TRUE(fixture->enter(fixture->client(i), false, &why)) << why.toStdString();
        }
        ASSERT_EQ(w.rooms.size(), 2);
        // A was in the room before B arrived, so its entry alone does not mean it knows B. The
        // wait ends only when both windows list both users and have their settings, which arrive
        // separately from the admission.
        ASSERT_TRUE(runUntil([&] {
            for (LifeRoom* r : w.rooms)
                if (!r->inRoom() || !r->hasUser(kTwoClientFirstUser) || !r->hasUser(kTwoClientSecondUser)
                    || !r->settingsReceived())
                    return false;
            return true;
        }));
    }
    LifeRoom* a() { return w.rooms.at(0); }
    LifeRoom* b() { return w.rooms.at(1); }

    // Declared before the fixture and so destroyed after it: the factories kept by the fixture
    // point into this object.
    WindowRooms w;
    std::unique_ptr<TwoClientFixture> fixture;
};

TEST_F(RoomLifecycleTest, BothWindowsEnterAndAreReadied)
{
    testsupport::runAtBothScales([this] {
        enterBoth();
        for (LifeRoom* r : w.rooms) {
            r->resize(1100, 700);
            r->applyThemeStyle();
            r->show();
        }
        // Pane and action visibility is checked further down, so the window has to be really on
        // screen first. Events are then run on both sides of relayout(), so that it works on
        // delivered sizes and its own follow-up events are done before the checks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(a()));
        QCoreApplication::processEvents();
        for (LifeRoom* r : w.rooms)
            r->relayout();
        QCoreApplication::processEvents();
        // A, a presenter in an ordinary room: people pane open, chat tab hidden.
        EXPECT_TRUE(a()->isPresenter());
        EXPECT_TRUE(a()->peoplePaneOpen());
        EXPECT_FALSE(actionNamed(a(), QStringLiteral("Cha&t"))->isChecked());
        EXPECT_TRUE(actionNamed(a(), QStringLiteral("Cha&t"))->isVisible());
        EXPECT_TRUE(b()->isParticipant());
        // The title comes from the manager's room list.
        auto* model = static_cast<MgrModel*>(fixture->client(0).session.get());
        ASSERT_NE(model->findRoomItem(kTwoClientRoom), nullptr);
        // The suffix is gFullProductName as SetUp set it, so the title is the room's name, " - "
        // and that name.
        EXPECT_EQ(a()->windowTitle(), model->findRoomItem(kTwoClientRoom)->name() + QStringLiteral(" - Ostrel Palvek"));
        for (LifeRoom* r : w.rooms) {
            EXPECT_TRUE(r->networkHealth().metricTimer().isActive());
            EXPECT_EQ(r->networkHealth().metricTimer().interval(), 1000);
            EXPECT_TRUE(r->collapseArmedAtEntry);
            EXPECT_EQ(r->collapseIntervalAtEntry, 2000);
            EXPECT_FALSE(r->reconnecting());
            EXPECT_FALSE(r->firstApplication());
        }
        // One application ping per entered window.
        EXPECT_TRUE(runUntil([&] { return fixture->roomServer().countReceived(OP_APP_PING) >= 2; }));
        EXPECT_EQ(w.hosts[0].enterRoomEnabled, 1);
        // The participant's tool bar: handouts, no recording.
        RoomWidgetTestAccess pa(a()), pb(b());
        // isHidden() tells whether the widget itself was hidden, whatever the state of its
        // parents, so the answer does not depend on which tool bar is on screen.
        EXPECT_FALSE(pa.recordButton()->isHidden());
        EXPECT_TRUE(pb.recordButton()->isHidden());
        EXPECT_EQ(pb.contentHeaderLabel()->text(), QStringLiteral("Handouts"));
        // The room settings arrived: snapshot buttons go with permission 9.
        EXPECT_TRUE(a()->snapshotButtonsAllowed());
        EXPECT_FALSE(b()->snapshotButtonsAllowed());
        ASSERT_FALSE(testsupport::saveGrab(a(), QStringLiteral("RoomWidget.entered.presenter")).isEmpty());
        ASSERT_FALSE(testsupport::saveGrab(b(), QStringLiteral("RoomWidget.entered.participant")).isEmpty());
        fixture->tearDown();
    });
}

TEST_F(RoomLifecycleTest, ALostLinkIsReportedOnceAndTheEntryIsAskedForAgain)
{
    testsupport::runAtBothScales([this] {
        enterBoth();
        a()->resize(1100, 700);
        a()->applyThemeStyle();
        a()->show();
        QCoreApplication::processEvents();
        a()->relayout();
        // The manager's record is never cleared in this test, so the two first entries stay in it
        // and the later request shows as a third. The first of them is A's, because A entered
        // first.
        const QList<uint16_t> firstEntries = entryRequests(fixture->manager());
        ASSERT_EQ(firstEntries.size(), 2);
        RecordingRoomHost& host = w.hosts[0];

        fixture->roomServer().dropUser(kTwoClientRoom, kTwoClientFirstUser);
        ASSERT_TRUE(runUntil([&] { return a()->reconnecting(); }));
        EXPECT_EQ(a()->networkHealth().lostConnections(), 1);
        EXPECT_TRUE(a()->lossReported());
        // A loss is counted at once but reported to the host only when this timer runs out.
        // lossReported() is true during the wait and acts as the guard that keeps a second loss
        // from starting another report.
        ASSERT_TRUE(a()->lossReportTimer().isActive());
        EXPECT_EQ(a()->lossReportTimer().interval(), 5000);
        RoomWidgetTestAccess access(a());
        EXPECT_TRUE(access.healthButton()->toolTip().startsWith(QStringLiteral("Lost connection")));
        a()->relayout();
        QCoreApplication::processEvents();
        ASSERT_FALSE(testsupport::saveGrab(a(), QStringLiteral("RoomWidget.lost")).isEmpty());
        // A further loss while the report is pending adds none.
        a()->onConnectionFailed();
        EXPECT_EQ(a()->networkHealth().lostConnections(), 2);
        EXPECT_TRUE(host.lostReports.isEmpty());
        // Runs the timeout without waiting five seconds. Two losses were counted by now, yet the
        // host gets one report, and the guard is down again, which the next onGoToRoom() needs in
        // order to act.
        fire(a()->lossReportTimer());
        EXPECT_EQ(host.lostReports, (QList<QClientRoom*> { a() }));
        EXPECT_FALSE(a()->lossReported());
        EXPECT_FALSE(a()->lossReportTimer().isActive());

        // The main window asks for the room again: the same entry request reaches the manager.
        fixture->roomServer().clearTraffic();
        a()->onGoToRoom();
        EXPECT_TRUE(a()->reEntry());
        // Asking for the room raises the same guard as a loss, this time with 20 s instead of 5 s.
        // That is why the second onGoToRoom() below sends nothing and the request count stays at
        // 3.
        EXPECT_TRUE(a()->lossReported());
        EXPECT_EQ(a()->lossReportTimer().interval(), 20000);
        ASSERT_TRUE(runUntil([&] { return entryRequests(fixture->manager()).size() == 3; }));
        EXPECT_EQ(entryRequests(fixture->manager()).last(), firstEntries.first());
        // Asking again while a report is pending does nothing.
        a()->onGoToRoom();
        // All three conditions are needed: being in the room, having left the reconnecting state
        // and having a live link are separate states that need not change together.
        EXPECT_TRUE(runUntil([&] { return a()->inRoom() && !a()->reconnecting() && a()->isConnected(); }));
        EXPECT_FALSE(a()->reEntry());
        EXPECT_EQ(entryRequests(fixture->manager()).size(), 3);
        EXPECT_EQ(access.healthButton()->toolTip(),
            QStringLiteral("Connected to: %1").arg(fixture->roomServer().options().proxyName));
        // Still the one report from the loss: a re-entry that succeeds adds none of its own.
        EXPECT_EQ(host.lostReports.size(), 1);
        fixture->tearDown();
    });
}

TEST_F(RoomLifecycleTest, AFullRoomShowsItsSizeAndClosesWithoutASecondExit)
{
    enterBoth();
    a()->show();
    // The refusal comes after A has already entered, as a response to the entry command with code
    // 1016. The last argument, 25, is the number that appears in brackets in the message.
    fixture->roomServer().sendResponse(kTwoClientRoom, kTwoClientFirstUser, OP_ENTER_ROOM_V2, 1016, 25);
    VDialog* dialog = nullptr;
    ASSERT_TRUE(runUntil([&] { return (dialog = ModalAnswerer::findTopLevel<VDialog>(false)) != nullptr; }));
    EXPECT_EQ(
        dialog->text(), QStringLiteral("Sorry, the maximum number of users for this room [25], has been reached."));
    // The refusal alone carries out the whole first pass of the close: window hidden, room left,
    // link down. The dialog stays up on its own after that.
    EXPECT_FALSE(a()->isVisible());
    EXPECT_FALSE(a()->inRoom());
    EXPECT_TRUE(a()->firstCloseDone());
    EXPECT_FALSE(a()->isConnected());
    // The entry itself had already brought this to 1, so 2 means the refusal enabled it exactly
    // once more.
    EXPECT_EQ(w.hosts[0].enterRoomEnabled, 2);
    // Closing the dialog closes the window at once: destroy asked for, no exit sent.
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // With the first pass already done, the 500 ms timer leads straight to the second: destruction
    // is requested, the exit timer is never armed and the room server sees no exit.
    ASSERT_TRUE(a()->closeTimer().isActive());
    EXPECT_EQ(a()->closeTimer().interval(), 500);
    fire(a()->closeTimer());
    EXPECT_TRUE(a()->destroyRequested());
    ASSERT_EQ(w.hosts[0].mainWindowMsgs.size(), 1);
    EXPECT_EQ(w.hosts[0].mainWindowMsgs.first().first, RoomWidget::kMsgDestroyRoomWindow);
    EXPECT_FALSE(a()->exitTimer().isActive());
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture->roomServer().roomExits().isEmpty());
    fixture->closeRoom(0);
    EXPECT_EQ(w.hosts[0].windowsGone, 1);
}

// Each case feeds one response to a fresh window and compares the dialog and the close with the
// table. Code 1016 puts the extra value in the text and closes, for example 31095 with 3 gives
// "[3]". Command 31114 shows its message but leaves the room open, and the last three rows show
// nothing.
TEST(RoomErrorTest, RoomErrorsShowTheirMessages)
{
    gFullProductName = QStringLiteral("Ostrel Palvek");
    RoomTestModel model;
    RecordingRoomHost host;
    struct Case {
        uint16_t command, code, extra;
        bool breakoutRequested;
        QString text;
        bool closes;
    };
    const Case cases[] = {
        { 31068, 1016, 25, false,
            QStringLiteral("Sorry, the maximum number of users for this room [25], has been reached."), true },
        { 31095, 1016, 3, false,
            QStringLiteral("Sorry, the maximum number of users for this room [3], has been reached."), true },
        { 31114, 7, 0, false, QStringLiteral("Sorry, the event could not be extended."), false },
        { 31192, 1016, 0, true, QString(), false }, // the server's text of the code
        { 31192, 1016, 0, false, QString(), false },
        { 31068, 1015, 0, false, QString(), false },
        { 4444, 1, 0, false, QString(), false },
    };
    for (const Case& c : cases) {
        LifeRoom room(2, &host, &model);
        room.setBreakoutDeletionRequested(c.breakoutRequested);
        room.onServerResponse(c.command, c.code, c.extra);
        QList<VDialog*> dialogs;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w))
                if (d->isVisible())
                    dialogs << d;
        // A row with an empty text can still expect a dialog: for 31192 with a breakout deletion
        // requested the wording is not fixed here, so the test only asks that it is not empty.
        const bool expectDialog = !c.text.isEmpty() || c.breakoutRequested;
        ASSERT_EQ(dialogs.size(), expectDialog ? 1 : 0) << c.command;
        if (expectDialog && !c.text.isEmpty()) {
            EXPECT_EQ(dialogs.first()->text(), c.text);
        }
        if (expectDialog && c.breakoutRequested) {
            EXPECT_FALSE(dialogs.first()->text().isEmpty());
        }
        EXPECT_EQ(room.firstCloseDone(), c.closes) << c.command;
        // The next case counts every visible dialog of the application, so those of this case must
        // be gone before it starts. Deleting them while the room still lives also takes them off
        // any parent, which then does not delete them twice.
        qDeleteAll(dialogs);
    }
}

TEST(RoomLostTest, ALostLinkTurnsPeerToPeerModeOff)
{
    RoomTestModel model;
    RecordingRoomHost host;
    LifeRoom room(2, &host, &model);
    for (uint64_t id : { uint64_t(7), uint64_t(8) })
        room.addUser(
            id, QStringLiteral("User %1").arg(id), QString(), 0, QString(), QString(), QString(), 3, 0, nullptr, 0);
    room.turnOnP2Pmode();
    // An assertion rather than an expectation: if the mode had never come on, the checks after the
    // loss would pass without proving anything.
    ASSERT_TRUE(room.isP2PModeOn());
    room.onLostRoomConnection();
    EXPECT_FALSE(room.isP2PModeOn());
    EXPECT_FALSE(room.isPeerConnected());
}

// Eight of the nine views in the table hide when the link is lost, but only the task list and the
// hosted video hide on close. The table drives both halves, so a new content view needs one row
// with its setter and its two outcomes.
TEST(RoomLostTest, ALostLinkAndACloseHideTheContentViews)
{
    RoomTestModel model;
    RecordingRoomHost host;
    LifeRoom room(2, &host, &model);
    RoomWidgetTestAccess access(&room);
    struct View {
        const char* name;
        void (RoomWidgetTestAccess::*set)(RoomContentView*);
        bool hiddenWhenLost;
        bool hiddenWhenClosed;
        CountingView* view = nullptr;
    };
    View views[] = {
        { "task list", &RoomWidgetTestAccess::setTaskList, true, true },
        { "notes", &RoomWidgetTestAccess::setNotesView, true, false },
        { "centre survey", &RoomWidgetTestAccess::setCenterSurveyView, true, false },
        { "left survey", &RoomWidgetTestAccess::setLeftSurveyView, true, false },
        { "business card", &RoomWidgetTestAccess::setProfileView, true, false },
        { "hosted video", &RoomWidgetTestAccess::setHostedVideoView, true, true },
        { "table", &RoomWidgetTestAccess::setTableView, true, false },
        { "link", &RoomWidgetTestAccess::setUrlView, true, false },
        // Timer views are reset by their own feature, not hidden.
        { "centre timer", &RoomWidgetTestAccess::setCenterTimerView, false, false },
    };
    const auto showAll = [&] {
        for (View& v : views)
            v.view->show();
    };
    // The views are created before the first showAll(), which goes through these pointers. Each is
    // a child of the room and is deleted with it.
    for (View& v : views) {
        v.view = new CountingView(&room);
        (access.*v.set)(v.view);
    }
    // The room window is never shown, so isVisible() would be false for every view. show() on the
    // child still clears its own hidden state, which is what isHidden() reads.
    showAll();
    room.onLostRoomConnection();
    for (const View& v : views)
        EXPECT_EQ(v.view->isHidden(), v.hiddenWhenLost) << v.name;
    // The loss has just hidden eight views. Without showing them again the notes, for one, would
    // still be hidden and would look as if the close had done it.
    showAll();
    room.close();
    for (const View& v : views)
        EXPECT_EQ(v.view->isHidden(), v.hiddenWhenClosed) << v.name;
}

TEST(RoomEntryTest, EntryResetsTheCallStatusStrip)
{
    RoomTestModel model;
    RecordingRoomHost host;
    LifeRoom room(77, &host, &model);
    RoomWidgetTestAccess access(&room);
    auto* strip = static_cast<StatusWidget*>(access.callStatus());
    // Puts the strip into the opposite state first, visible and connecting, so that hidden,
    // "Connected." and not spinning can only come from the entry.
    strip->startConnecting();
    strip->show();
    room.onEnteredRoom();
    EXPECT_TRUE(strip->isHidden());
    EXPECT_EQ(strip->text(), QStringLiteral("Connected."));
    EXPECT_EQ(strip->buttonText(), QStringLiteral("Close"));
    EXPECT_FALSE(strip->isSpinning());
}

TEST(RoomEntryTest, TheExpandToolbarsPreferenceExpandsTheStageAndChatToolBarsOnEntry)
{
    // Writes the preference to the user's native settings store; an invalid QVariant removes the
    // key instead. The QSettings object is local, so its changes are written out by the time the
    // lambda returns.
    auto prefer = [](const QVariant& value) {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
        store.beginGroup(QStringLiteral("Settings"));
        if (value.isValid())
            store.setValue(QStringLiteral("expandToolbars"), value);
        else
            store.remove(QStringLiteral("expandToolbars"));
    };
    for (bool expand : { false, true }) {
        // The preference is stored before the window is built. The bar must nevertheless be
        // collapsed until onEnteredRoom(), in both rounds, which shows that the entry applies it
        // and not the constructor.
        prefer(expand);
        RoomTestModel model;
        RecordingRoomHost host;
        LifeRoom room(SessionKindOrdinary, &host, &model);
        CenterStageToolBar* bar = room.stage().stageToolBar();
        ASSERT_TRUE(bar);
        ASSERT_FALSE(bar->expanded());
        room.onEnteredRoom();
        EXPECT_EQ(bar->expanded(), expand);
        ASSERT_TRUE(room.chatTab());
        EXPECT_EQ(room.chatTab()->expanded(), expand);
        // A second entry leaves the expanded bar as it is.
        room.onEnteredRoom();
        EXPECT_EQ(bar->expanded(), expand);
    }
    // The store outlives the test, so the key is removed to let later tests start without the
    // preference.
    prefer(QVariant());
}

// The visible questions of the room windows.
QList<VBasicDialog*> openQuestions()
{
    QList<VBasicDialog*> open;
    // topLevelWidgets() also returns hidden windows. The visibility test leaves out questions that
    // have been answered but not yet deleted.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VBasicDialog*>(w))
            if (d->isVisible())
                open << d;
    return open;
}

// Finds the first visible button whose text matches exactly, or nullptr, which callers must check.
// text() includes a mnemonic's ampersand, so "OK" would not match "&OK".
QPushButton* buttonNamed(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isVisible() && b->text() == text)
            return b;
    return nullptr;
}

// Compares the whole text of each label and, unlike buttonNamed(), also accepts labels that are
// hidden.
bool hasLabel(QWidget* dialog, const QString& text)
{
    for (QLabel* l : dialog->findChildren<QLabel*>())
        if (l->text() == text)
            return true;
    return false;
}

const QString kBreakoutQuestion = QStringLiteral("Closing this room will also close your breakout rooms.");

// The question appears because the host reports two breakout rooms. closeRoom() only arms the
// close timer; it is the timeout that asks. Cancelling has to leave everything as it was and let a
// later close ask again, while OK runs the first pass of the close and closes the breakouts once.
TEST_F(RoomLifecycleTest, ClosingAMainRoomWithBreakoutsAsksOnceAndCancelKeepsIt)
{
    enterBoth();
    a()->show();
    RecordingRoomHost& host = w.hosts[0];
    host.breakoutRooms = 2;
    a()->closeRoom();
    fire(a()->closeTimer());
    ASSERT_EQ(openQuestions().size(), 1);
    VBasicDialog* ask = openQuestions().first();
    EXPECT_TRUE(ask->isModal());
    EXPECT_TRUE(hasLabel(ask, kBreakoutQuestion));
    // Another close while it is open asks nothing more.
    a()->closeRoom();
    fire(a()->closeTimer());
    EXPECT_EQ(openQuestions().size(), 1);
    QTest::keyClick(ask, Qt::Key_Escape);
    EXPECT_TRUE(openQuestions().isEmpty());
    EXPECT_TRUE(a()->isVisible());
    EXPECT_TRUE(a()->inRoom());
    EXPECT_FALSE(a()->firstCloseDone());
    EXPECT_EQ(host.closedBreakouts, 0);
    EXPECT_TRUE(host.mainWindowMsgs.isEmpty());
    // Gives an exit that was wrongly sent a chance to reach the server before its list is checked
    // for being empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture->roomServer().roomExits().isEmpty());
    // OK closes the breakouts and the room.
    a()->closeRoom();
    fire(a()->closeTimer());
    // A question must open anew here: Escape has to end the "already asking" state, or the room
    // could not be closed after one cancel.
    ASSERT_EQ(openQuestions().size(), 1);
    QPushButton* ok = buttonNamed(openQuestions().first(), QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(openQuestions().isEmpty());
    EXPECT_EQ(host.closedBreakouts, 1);
    EXPECT_TRUE(a()->firstCloseDone());
    EXPECT_FALSE(a()->isVisible());
}

// A main room with breakouts whose close question is open; the window is on the heap so a test can
// destroy it meanwhile.
struct AskingRoom {
    // Brings the window to the open question without servers. connected is set by hand before the
    // entry, because no link exists here. If no question opened, question stays null, so each test
    // asserts on it before use.
    AskingRoom()
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        host.breakoutRooms = 2;
        room = new LifeRoom(2, &host, &model);
        room->connected = 1;
        room->onEnteredRoom();
        room->show();
        room->closeRoom();
        fire(room->closeTimer());
        const QList<VBasicDialog*> open = openQuestions();
        question = open.isEmpty() ? nullptr : open.first();
    }
    ~AskingRoom()
    {
        // The window goes before model and host, which it was given by address and which are
        // destroyed only after this body. A test may have deleted the window itself; the QPointer
        // is then null and the delete does nothing.
        delete room.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    RoomTestModel model;
    RecordingRoomHost host;
    QPointer<LifeRoom> room;
    QPointer<VBasicDialog> question;
};

TEST(RoomCloseQuestionTest, TheWindowGoingWhileTheQuestionIsOpenTakesTheQuestionAlong)
{
    AskingRoom f;
    ASSERT_NE(f.question, nullptr);
    ASSERT_TRUE(f.question->isVisible());
    EXPECT_FALSE(f.room->firstCloseDone());
    delete f.room.data();
    // No events run between the delete and this check, so the question has to be destroyed
    // together with the window and not by a deferred delete. Losing it this way does not count as
    // OK: no breakout is closed.
    EXPECT_TRUE(f.question.isNull());
    EXPECT_TRUE(openQuestions().isEmpty());
    EXPECT_EQ(f.host.closedBreakouts, 0);
}

TEST(RoomCloseQuestionTest, ACloseByTheServerWhileTheQuestionIsOpenDismissesIt)
{
    AskingRoom f;
    ASSERT_NE(f.question, nullptr);
    // The room goes away under the question: the close proceeds without asking again.
    f.room->connected = 0;
    f.room->onRoomClosedByServer();
    fire(f.room->closeTimer());
    EXPECT_TRUE(f.room->firstCloseDone());
    EXPECT_FALSE(f.room->isVisible());
    // The breakouts are closed exactly as after an OK, once. The count is checked again after the
    // late accept() below, which must not raise it to 2.
    EXPECT_EQ(f.host.closedBreakouts, 1);
    EXPECT_TRUE(openQuestions().isEmpty());
    // A late answer to the dismissed question closes nothing more.
    if (f.question)
        f.question->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.question.isNull());
    EXPECT_EQ(f.host.closedBreakouts, 1);
    // Only the first pass has run; destruction is asked for by the second, which this test does
    // not trigger.
    EXPECT_FALSE(f.room->destroyRequested());
}

TEST(RoomCloseQuestionTest, TheQuestionAnsweredWithTheKeyboardClosesOrKeeps)
{
    struct Case {
        const char* what;
        Qt::Key key;
        bool closes;
    };
    const Case cases[] = { { "Escape keeps the room", Qt::Key_Escape, false },
        { "Return takes OK, the default", Qt::Key_Return, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each key and destroyed at the end of the round, so the count of open
        // questions starts from nothing each time. For Return the checks read: one breakout close,
        // first pass done, window hidden, room left. Escape gives the reverse of each.
        AskingRoom f;
        ASSERT_NE(f.question, nullptr);
        QPushButton* ok = buttonNamed(f.question, QStringLiteral("OK"));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        QTest::keyClick(f.question, c.key);
        EXPECT_TRUE(openQuestions().isEmpty());
        EXPECT_EQ(f.host.closedBreakouts, c.closes ? 1 : 0);
        EXPECT_EQ(f.room->firstCloseDone(), c.closes);
        EXPECT_EQ(f.room->isVisible(), !c.closes);
        EXPECT_EQ(f.room->inRoom(), !c.closes);
    }
}

// The close runs in two passes. The first, from the close timer, hides the window, leaves the
// room, drops the link and sends the exit. The second, from the 50 ms exit timer, shuts the engine
// down and asks the main window for destruction. The checks between them hold the two apart.
TEST_F(RoomLifecycleTest, AnOrdinaryCloseSendsTheExitShutsDownAndAsksForDestructionAfterTheSecondPass)
{
    enterBoth();
    a()->show();
    RecordingRoomHost& host = w.hosts[0];
    // The layers above close the room for the server, through the room session: exit reason 6.
    static_cast<RoomApi*>(a())->onRoomClosedByServer();
    EXPECT_EQ(a()->exitReason(), RoomWidget::kExitReasonServerClosed);
    fire(a()->closeTimer());
    EXPECT_TRUE(a()->firstCloseDone());
    EXPECT_FALSE(a()->isVisible());
    EXPECT_FALSE(a()->inRoom());
    EXPECT_TRUE(runUntil([&] { return !a()->isConnected(); }));
    EXPECT_EQ(host.closingRooms, (QList<QClientRoom*> { a() }));
    ASSERT_TRUE(runUntil([&] { return fixture->roomServer().roomExits().size() == 1; }));
    const FakeRoomServer::RoomExit exit = fixture->roomServer().roomExits().first();
    EXPECT_EQ(exit.userId, kTwoClientFirstUser);
    EXPECT_EQ(exit.reason, 6);
    EXPECT_TRUE(host.mainWindowMsgs.isEmpty());
    // The exit after 50 ms closes again: destruction is asked for, nothing more is sent.
    ASSERT_TRUE(a()->exitTimer().isActive());
    EXPECT_EQ(a()->exitTimer().interval(), 50);
    // Created only now, so the count covers just the lines logged by the second pass.
    LogCapture log;
    fire(a()->exitTimer());
    EXPECT_EQ(log.count(QStringLiteral("___uEvent14   ___ I exited the room")), 1);
    EXPECT_TRUE(a()->destroyRequested());
    // The engine is shut down before the main window is asked to destroy the window.
    EXPECT_EQ(a()->engine(), nullptr);
    ASSERT_EQ(host.mainWindowMsgs.size(), 1);
    EXPECT_EQ(host.mainWindowMsgs.first().first, 55);
    EXPECT_EQ(host.mainWindowMsgs.first().second, static_cast<QClientRoom*>(a()));
    // Another close request asks nothing more.
    a()->close();
    EXPECT_EQ(host.mainWindowMsgs.size(), 1);
    // B sees A leave.
    EXPECT_TRUE(runUntil([&] { return !b()->hasUser(kTwoClientFirstUser); }));
    QCoreApplication::processEvents();
    // B having seen A leave proves that the server handled the exit. The list still holding one
    // entry shows that neither the second pass nor the extra close() sent another.
    EXPECT_EQ(fixture->roomServer().roomExits().size(), 1);
    // An engine message still queued goes with the window.
    a()->postMsg(new VThreadMsg(kSessionMsgCameraList, nullptr));
    fixture->closeRoom(0);
    EXPECT_EQ(host.windowsGone, 1);
    QCoreApplication::processEvents();
}

TEST_F(RoomLifecycleTest, TheParticipantPermissionsGoToTheServerAsTheyStand)
{
    enterBoth();
    const uint8_t count = a()->permissionByteCount();
    // The arrays below are written up to index 7, so they need at least eight bytes.
    ASSERT_GE(count, 8);
    // A room without options sends a count of 0 and no arrays. First, as A's change below reaches B
    // through the room server and gives B options too.
    QList<FakeRoomServer::Traffic> sent;
    b()->updateRoomControlPermissions();
    // The predicate refills sent on every poll, so after the wait it holds the list that met the
    // condition, and the checks below read that one.
    ASSERT_TRUE(runUntil([&] {
        sent = fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, OP_CHANGE_PARTICIPANT_PERMISSIONS);
        return sent.size() == 1;
    }));
    ObjMsg none(OP_CHANGE_PARTICIPANT_PERMISSIONS);
    none.writeGuid(b()->sessionGuid());
    none.writeU64(kTwoClientSecondUser);
    none.writeU16(0);
    none.writeU8(0);
    none.finalize();
    EXPECT_EQ(sent.last().userId, kTwoClientSecondUser);
    // Only the part behind the message header is compared. Hex keeps a mismatch readable in the
    // test output.
    EXPECT_EQ(sent.last().bytes.mid(kObjMsgHeaderBytes).toHex(), testsupport::payloadBytes(none).toHex());

    // The defaults of new options, then the microphone for participants on and adding questions off.
    a()->setRoomOption(RoomPermission::Microphone, true);
    a()->setRoomOption(RoomPermission::AddQuestions, false);
    a()->updateRoomControlPermissions();
    ASSERT_TRUE(runUntil([&] {
        sent = fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, OP_CHANGE_PARTICIPANT_PERMISSIONS);
        return sent.size() >= 2;
    }));
    // The wait accepts two or more, this insists on exactly two: B's message from above, since the
    // record was not cleared, and A's. Changing the two options must not send anything by itself.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.last().userId, kTwoClientFirstUser);
    // Set: 12, 15, 16, 32, 34, 46, 57 (known and on); cleared: 14, 17, 28, 29, 31, 37, 43, 58 (known and
    // off); every other option unknown, its value bit left set.
    QByteArray mask(count, '\0');
    QByteArray values(count, '\xFF');
    mask[1] = '\x09';
    mask[2] = '\x80';
    mask[4] = '\xA0';
    mask[5] = '\x02';
    mask[7] = '\x40';
    values[1] = '\xFD';
    values[2] = '\xBF';
    values[3] = '\xF2';
    values[4] = '\xFB';
    values[5] = '\xEF';
    values[7] = '\xDF';
    ObjMsg expected(OP_CHANGE_PARTICIPANT_PERMISSIONS);
    expected.writeGuid(a()->sessionGuid());
    expected.writeU64(kTwoClientFirstUser);
    expected.writeU16(0);
    expected.writeU8(count);
    expected.writeBytes(reinterpret_cast<const uint8_t*>(mask.constData()), count);
    expected.writeBytes(reinterpret_cast<const uint8_t*>(values.constData()), count);
    expected.finalize();
    EXPECT_EQ(sent.last().bytes.mid(kObjMsgHeaderBytes).toHex(), testsupport::payloadBytes(expected).toHex());
}

TEST_F(RoomLifecycleTest, CloseWaitsForAnOpenPrintPreview)
{
    enterBoth();
    a()->show();
    QWidget preview;
    preview.show();
    a()->setPrintPreview(&preview);
    a()->closeRoom();
    // While the preview is visible each timeout re-arms the timer with 1000 ms and closes nothing.
    // Three rounds show that it keeps waiting and does not give up after the first retry.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(a()->closeTimer().isActive());
        EXPECT_EQ(a()->closeTimer().interval(), 1000);
        fire(a()->closeTimer());
        EXPECT_FALSE(a()->firstCloseDone());
    }
    preview.hide();
    ASSERT_TRUE(a()->closeTimer().isActive());
    // Hiding the preview does not close the room by itself. The pending retry notices it and
    // starts the normal 500 ms delay, so it takes two more timeouts until the first pass is done.
    fire(a()->closeTimer());
    // The retry sees the preview gone and closes 500 ms later.
    ASSERT_TRUE(a()->closeTimer().isActive());
    EXPECT_EQ(a()->closeTimer().interval(), 500);
    fire(a()->closeTimer());
    EXPECT_TRUE(a()->firstCloseDone());
}

} // namespace
