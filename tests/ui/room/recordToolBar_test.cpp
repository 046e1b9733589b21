// The recording tool bar and the room's recording state: the choices that the permissions allow, the
// names and clocks, what the start, pause and stop send, the server recording's wait and keep-alive, the
// lost link and its re-entry, the recording bot, the finished file and its upload, the stop from the
// indicator, the server's notices and the pictures handed to the local recorder. Every clock is driven.
#include "base/globals.h"
#include "media/audioBackend.h"
#include "media/recordingThread.h"
#include "protocol/roomOpcodes.h"
#include "recordingSupport.h"
#include "store/cache.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "ui/chat/chatWidget.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/recDoneDialog.h"
#include "ui/foundation/sharedConstants.h"
#include "ui/room/recordWindow.h"
#include "ui/room/roomRecording.h"
#include "ui/sharing/mediaWidget.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace rectest;

namespace {

constexpr uint64_t kOwnId = 7;
// SetUp adds this user to the room, so a notice can resolve the id to the name Bob; an id that was
// not added, such as 9999 below, has no name.
constexpr uint64_t kBobId = 501;

// Collects the VDialog windows that are not hidden. The order of topLevelWidgets is not defined,
// which does not matter here since the tests compare lists of at most one text.
QList<VDialog*> visibleNotices()
{
    QList<VDialog*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w))
            if (!d->isHidden())
                found << d;
    return found;
}

QStringList noticeTexts()
{
    QStringList texts;
    for (VDialog* d : visibleNotices())
        texts << d->text();
    return texts;
}

// Holds a room with a driven clock and a fresh recording state. Tests move the time through now
// and call the tool bar's tick by hand, so a test decides what the bar sees at a tick.
class RecordingTest : public ::testing::Test {
protected:
    // The globals, the time source and the dots counter outlive a single test, so each is set to a
    // known value before the room is built.
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        gRecordingBot = false;
        gRecordingBotLayout.clear();
        // A bot's time file goes to the test's folder unless a test names its own.
        gRecordingBotFileFullPath = botFolder.filePath(QStringLiteral("bot"));
        RecordToolBar::setTimeSource([this] { return now; });
        // A static counter shared by the tool bars; starting from 0 makes the first tick show one
        // dot.
        RecordToolBar::dotsCounter() = 0;
        // Stored before the room is built, so that the room and its tool bar find this choice and
        // not one left by an earlier test.
        setPreferServer(true);
        room = std::make_unique<RecRoom>(&host, &model);
        room->addUser(kBobId, QStringLiteral("Bob"), QString(), 0, QStringLiteral("12.0.0.1"), QString(), QString(), 3,
            0, nullptr, 0);
    }
    // Dialogs go first, then the room, then the recorders it made. The list is copied before the
    // reset because it is a member of the room, and the recorders are released only when the room
    // can no longer use them.
    void TearDown() override
    {
        closeDialogs();
        QList<TestReceiver*> made = room ? room->madeRecorders : QList<TestReceiver*>();
        room.reset();
        for (TestReceiver* r : made)
            r->release();
        // Delivers the pending deleteLater calls now, so no widget of this test is left over for
        // the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RecordToolBar::setTimeSource(nullptr);
        gRecordingBot = false;
        gRecordingBotLayout.clear();
        gRecordingBotFileFullPath.clear();
    }
    static void closeDialogs()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BaseDialog*>(w))
                delete w;
    }
    // The local QSettings object writes its change out when it is destroyed at the end of this
    // method.
    static void setPreferServer(bool on)
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
        store.setValue(QStringLiteral("Settings/PreferServerSideRecording"), on);
    }
    // Grants before opening, so that the bar offers the choices of these permissions. The bar
    // returned can be hidden: without a recording permission it exists but is not shown.
    RecordToolBar* openBar(std::initializer_list<RoomPermission> permissions)
    {
        room->grant(permissions);
        room->onShowRecordingToolbar();
        return room->recording().recordToolBar();
    }
    // A client recording as this user started it, with the server's echo of its status.
    RecordToolBar* recordOnClient()
    {
        // With the client right but not the server right the bar selects the client, even though
        // SetUp prefers the server.
        RecordToolBar* bar = openBar({ RoomPermission::ModifyContent, RoomPermission::RecordOnClient });
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has a
        // result.
        EXPECT_TRUE(bar);
        bar->onRecord();
        room->onRecordingStatus(1, kOwnId, QStringLiteral("Ann"), false);
        return bar;
    }
    // Sends no echo, unlike recordOnClient: the bar is left waiting for the server, with stop
    // disabled. A test that needs a running server recording adds onRecordingStatus with status 1
    // and a last argument of true.
    RecordToolBar* recordOnServer()
    {
        RecordToolBar* bar = openBar({ RoomPermission::ModifyContent, RoomPermission::RecordOnServer });
        EXPECT_TRUE(bar);
        bar->onRecord();
        return bar;
    }
    // Moves the clock alone; the elapsed time shown changes when onTimer or updateElapsedTime
    // runs.
    void advance(int64_t ms) { now += ms; }
    // Runs the 200 ms tick for that long.
    void tickFor(int64_t ms)
    {
        // Rounds up to whole ticks: 9800 ms gives 49 ticks, and 300 ms would give two. The clock
        // moves before each tick, so the first one already sees 200 ms.
        for (int64_t t = 0; t < ms; t += RecordToolBar::kTickMs) {
            advance(RecordToolBar::kTickMs);
            room->recording().recordToolBar()->onTimer();
        }
    }

    int64_t now = 1000000;
    QTemporaryDir botFolder;
    RoomTestModel model;
    AvHost host;
    // Declared last so that it is destroyed before the host and the model it points to.
    std::unique_ptr<RecRoom> room;
};

// ---- Choices by permission ----

TEST_F(RecordingTest, ThePermissionsDecideTheChoicesOffered)
{
    // One set of permissions with what the bar must show for it. When barShown is false the loop
    // goes on to the next case and the later fields are not compared.
    struct Case {
        const char* what;
        std::initializer_list<RoomPermission> permissions;
        bool preferServer;
        bool barShown;
        bool typeChoice;
        bool nameFields;
        bool serverChecked;
    };
    // The preference counts where there is a choice: the first case prefers the server but may
    // record on the client alone, so the client is checked; the second is the reverse.
    const Case cases[] = {
        { "only 49", { RoomPermission::RecordOnClient }, true, true, false, false, false },
        { "only 100", { RoomPermission::RecordOnServer }, false, true, false, true, true },
        { "both, server preferred", { RoomPermission::RecordOnClient, RoomPermission::RecordOnServer }, true, true,
            true, true, true },
        { "both, client preferred", { RoomPermission::RecordOnClient, RoomPermission::RecordOnServer }, false, true,
            true, false, false },
        { "neither", { RoomPermission::ModifyContent }, true, false, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old room goes before the setting changes, so each case opens a new tool bar and none
        // keeps the choice of the case before.
        room.reset();
        setPreferServer(c.preferServer);
        room = std::make_unique<RecRoom>(&host, &model);
        RecordToolBar* bar = openBar(c.permissions);
        ASSERT_TRUE(bar);
        EXPECT_EQ(!bar->isHidden(), c.barShown);
        if (!c.barShown)
            continue;
        // isHidden tells whether the widget itself was hidden, while isVisible would also depend
        // on its parents being shown.
        EXPECT_EQ(!bar->typeGroup()->isHidden(), c.typeChoice);
        EXPECT_EQ(!bar->nameEdit()->isHidden(), c.nameFields);
        EXPECT_EQ(!bar->descriptionEdit()->isHidden(), c.nameFields);
        EXPECT_EQ(bar->serverRadio()->isChecked(), c.serverChecked);
        EXPECT_EQ(bar->clientRadio()->isChecked(), !c.serverChecked);
        // Only a client recording can take the content.
        EXPECT_EQ(bar->recordContentBox()->isEnabled(), !c.serverChecked);
    }
}

TEST_F(RecordingTest, SwitchingTheTypeShowsTheNameFieldsForTheServerOnly)
{
    // With both rights and the server preferred by SetUp the bar opens on the server, so the click
    // below is a real change.
    RecordToolBar* bar = openBar({ RoomPermission::RecordOnClient, RoomPermission::RecordOnServer });
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar->clientRadio(), Qt::LeftButton);
    EXPECT_TRUE(bar->clientRadio()->isChecked());
    EXPECT_TRUE(bar->nameEdit()->isHidden());
    EXPECT_TRUE(bar->recordContentBox()->isChecked());
    // The room records the content the box shows, checked by the choice of a client recording.
    EXPECT_TRUE(room->recording().recordContent());
    // The space bar toggles the focused box (a click at its middle may miss its text).
    bar->recordContentBox()->setFocus();
    QTest::keyClick(bar->recordContentBox(), Qt::Key_Space);
    EXPECT_FALSE(bar->recordContentBox()->isChecked());
    EXPECT_FALSE(room->recording().recordContent());
    QTest::mouseClick(bar->serverRadio(), Qt::LeftButton);
    EXPECT_FALSE(bar->nameEdit()->isHidden());
    EXPECT_FALSE(bar->recordContentBox()->isEnabled());
}

TEST_F(RecordingTest, TheDeviceButtonsShowOnOnlyWhileTheRoomsDevicesRun)
{
    // The room asked for both, the devices have not started: the window opened now shows both off.
    room->switchMic(false);
    room->switchSpeaker(false);
    // isMicOn and isSpeakerOn report what the room asked for, not what the devices do; the buttons
    // follow the devices.
    ASSERT_TRUE(room->isMicOn());
    ASSERT_TRUE(room->isSpeakerOn());
    RecordToolBar* bar = openBar({ RoomPermission::RecordOnClient });
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->micButton()->isChecked());
    EXPECT_FALSE(bar->speakerButton()->isChecked());
    // Once they run, the open window follows.
    for (int direction : { int(kAudioMicrophone), int(kAudioSpeaker) }) {
        // The model is told first, so the new state is already there when the room handles the
        // change.
        model.onAudioDeviceState(direction, kAudioDeviceStarted);
        room->onAudioDeviceState(direction, kAudioDeviceStarted);
    }
    EXPECT_TRUE(bar->micButton()->isChecked());
    EXPECT_TRUE(bar->speakerButton()->isChecked());
}

// ---- Names and times ----

TEST_F(RecordingTest, TheNameStartsWithTheDateAndAnEmptyOneGetsTheSpacedForm)
{
    // Taken before the bar opens; together with the time read afterwards it covers a minute that
    // turns in between.
    const QDateTime before = QDateTime::currentDateTime();
    RecordToolBar* bar = openBar({ RoomPermission::RecordOnServer });
    ASSERT_TRUE(bar);
    const QString form = QStringLiteral("MMM dd, yyyy hh:mm");
    // The C locale gives English month names whatever the system's language is.
    const QStringList allowed { QStringLiteral("Recording ") + QLocale::c().toString(before, form),
        QStringLiteral("Recording ") + QLocale::c().toString(QDateTime::currentDateTime(), form) };
    EXPECT_TRUE(allowed.contains(bar->nameEdit()->text())) << bar->nameEdit()->text().toStdString();

    bar->nameEdit()->clear();
    // The placeholder is emptied as well, since it would be taken as the name before a date is
    // used.
    bar->nameEdit()->setPlaceholderText(QString());
    bar->onRecord();
    // The name made at the start has spaces around the colon, as in 09 : 05, unlike the one filled
    // in at opening. It is matched by its form because the minute may change.
    const QRegularExpression spaced(QStringLiteral("^Recording [A-Z][a-z]{2} \\d{2}, \\d{4} \\d{2} : \\d{2}$"));
    EXPECT_TRUE(spaced.match(bar->nameEdit()->text()).hasMatch()) << bar->nameEdit()->text().toStdString();
    EXPECT_TRUE(bar->nameEdit()->isReadOnly());
    EXPECT_EQ(bar->nameLabel()->text(), bar->nameEdit()->text());
    ASSERT_EQ(room->recordings.size(), 1);
    EXPECT_EQ(room->recordings[0].recordingName, bar->nameEdit()->text());
}

TEST_F(RecordingTest, APlaceholderNamesARecordingWithoutAName)
{
    RecordToolBar* bar = openBar({ RoomPermission::RecordOnServer });
    bar->nameEdit()->clear();
    bar->nameEdit()->setPlaceholderText(QStringLiteral("Weekly review"));
    bar->onRecord();
    EXPECT_EQ(bar->nameEdit()->text(), QStringLiteral("Weekly review"));
    EXPECT_TRUE(bar->nameEdit()->placeholderText().isEmpty());
}

TEST_F(RecordingTest, TheElapsedTimeCountsOnlyRecordedTime)
{
    RecordToolBar* bar = recordOnClient();
    // The server's echo restarted the clock; one hour runs, ten minutes are paused, two more run.
    advance(3600000);
    // 3600 s before the pause and 125 s after it make 3725 s, that is 01:02:05; the 600 s between
    // them are left out.
    bar->onPause();
    advance(600000);
    bar->onRecord();
    advance(125000);
    bar->updateElapsedTime();
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("Recording 01:02:05"));
    EXPECT_EQ(bar->elapsedText(), QStringLiteral("01:02:05"));
}

TEST_F(RecordingTest, TheDotsRunACycleOfSixTicks)
{
    RecordToolBar* bar = recordOnClient();
    // One below the start of the cycle, so the first tick brings it to 0 and shows no dots.
    RecordToolBar::dotsCounter() = -1;
    QStringList seen;
    for (int i = 0; i < 12; ++i) {
        advance(RecordToolBar::kTickMs);
        bar->onTimer();
        seen << bar->infoLabel()->text();
    }
    const QString p = QStringLiteral("In progress");
    // The last two steps look alike: four dots stay for two ticks, which makes six ticks or 1200
    // ms for one cycle.
    const QStringList cycle { p, p + " .", p + " ..", p + " ...", p + " ....", p + " ...." };
    EXPECT_EQ(seen, cycle + cycle);
}

TEST_F(RecordingTest, TheTimeShownFollowsTheThreeHundredMillisecondStep)
{
    RecordToolBar* bar = recordOnClient();
    // The fraction of a second is cut off: 1200 ms reads 00:00:01.
    advance(1200);
    bar->onTimer();
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("Recording 00:00:01"));
    // Within 300 ms of the last display the text stays.
    advance(1000);
    bar->updateElapsedTime();
    const QString shown = bar->statusLabel()->text();
    advance(250);
    bar->onTimer();
    EXPECT_EQ(bar->statusLabel()->text(), shown);
}

TEST_F(RecordingTest, AServerRecordingSendsTheKeepAliveEveryTenSeconds)
{
    RecordToolBar* bar = recordOnServer();
    room->onRecordingStatus(1, kOwnId, QStringLiteral("Ann"), true);
    ASSERT_TRUE(bar->stopButton()->isEnabled());
    // Totals since the start: 9800 ms none, 10200 ms one, 20000 ms still one, 20400 ms two. At
    // exactly twice the period the second keep-alive is not yet sent.
    tickFor(9800);
    EXPECT_EQ(room->keepAlives, 0);
    tickFor(400);
    EXPECT_EQ(room->keepAlives, 1);
    tickFor(9800);
    EXPECT_EQ(room->keepAlives, 1);
    tickFor(400);
    EXPECT_EQ(room->keepAlives, 2);
    // The first 19 characters are the text itself; the dots after them change with the ticks.
    EXPECT_EQ(bar->infoLabel()->text().left(19), QStringLiteral("Server is recording"));
}

TEST_F(RecordingTest, AClientRecordingSendsNoKeepAlive)
{
    recordOnClient();
    // 125 ticks, longer than two of the periods in which a server recording would send.
    tickFor(25000);
    EXPECT_EQ(room->keepAlives, 0);
}

// ---- Start, pause, stop ----

TEST_F(RecordingTest, AClientRecordingStartsPausesAndStops)
{
    RecordToolBar* bar = openBar({ RoomPermission::ModifyContent, RoomPermission::RecordOnClient });
    // The blanks at both ends are there to be trimmed: the message must carry Budget.
    bar->descriptionEdit()->setText(QStringLiteral("  Budget  "));
    QTest::mouseClick(bar->startButton(), Qt::LeftButton);
    ASSERT_TRUE(room->recording().recordingActive());
    EXPECT_FALSE(room->recording().recordingOnServer());
    EXPECT_TRUE(room->isRecordingMeeting());
    TestReceiver* recorder = room->lastRecorder();
    ASSERT_TRUE(recorder);
    ASSERT_EQ(room->recordings.size(), 1);
    const RecordingMsg start = room->recordings[0];
    // In the messages 1 means recording, 2 paused and 0 ended; the flag is 1 for a recording on
    // the server and 0 for one on the client.
    EXPECT_EQ(start.action, 1u);
    EXPECT_EQ(start.userId, kOwnId);
    EXPECT_EQ(start.name, QStringLiteral("Ann"));
    EXPECT_EQ(start.flag, 0);
    EXPECT_EQ(start.properties.value(QStringLiteral("description")), QStringLiteral("Budget"));
    // Compared as a whole list: the start switches the audio once, with both flags on, and the
    // pause later adds a pair with both off.
    EXPECT_EQ(room->audioFlags, (QList<QPair<bool, bool>> { { true, true } }));
    EXPECT_TRUE(bar->startButton()->isHidden());
    EXPECT_FALSE(bar->pauseButton()->isHidden());

    QTest::mouseClick(bar->pauseButton(), Qt::LeftButton);
    EXPECT_TRUE(bar->paused());
    EXPECT_EQ(room->actions(), (QList<uint32_t> { 1, 2 }));
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("Recording paused"));
    EXPECT_EQ(bar->infoLabel()->text(), QStringLiteral("Paused"));
    EXPECT_EQ(room->audioFlags.last(), qMakePair(false, false));
    EXPECT_EQ(codesOf(recorder), (QList<int32_t> { RecordingThread::kMsgPause }));
    // The argument tells pause from resume: 1 here, 0 after the second click on start.
    EXPECT_EQ(recorder->messages().back().args, (std::vector<int64_t> { 1 }));
    // A second pause changes nothing.
    bar->onPause();
    EXPECT_EQ(room->actions(), (QList<uint32_t> { 1, 2 }));

    // While paused the start button resumes, and the others get action 1 again, as for a first
    // start.
    QTest::mouseClick(bar->startButton(), Qt::LeftButton);
    EXPECT_FALSE(bar->paused());
    EXPECT_EQ(room->actions(), (QList<uint32_t> { 1, 2, 1 }));
    EXPECT_EQ(recorder->messages().back().args, (std::vector<int64_t> { 0 }));

    QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
    EXPECT_FALSE(room->recording().recordingActive());
    EXPECT_FALSE(room->isRecordingMeeting());
    EXPECT_EQ(codesOf(recorder).last(), RecordingThread::kMsgStop);
    // The others learn that the recording ended.
    EXPECT_EQ(room->actions().last(), 0u);
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("Recording Stopped"));
    // The bar is hidden at once but lives until its hide timer fires, so it can still be read
    // here.
    EXPECT_TRUE(bar->isHidden());
    ASSERT_TRUE(bar->hideTimer().isActive());
    EXPECT_EQ(bar->hideTimer().interval(), 50); // milliseconds
    // QPointer becomes null when the object is deleted; bar itself is a stale pointer after the
    // timeout and is not used again.
    QPointer<RecordToolBar> gone(bar);
    // Emits the timeout signal synchronously, so the test neither waits 50 ms nor runs an event
    // loop.
    QMetaObject::invokeMethod(&bar->hideTimer(), "timeout", Qt::DirectConnection);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(room->recording().recordToolBar(), nullptr);
}

TEST_F(RecordingTest, StartWhileRecordingOnlyRelaysOut)
{
    RecordToolBar* bar = recordOnClient();
    // Counted after the first start, so the comparison shows what the second onRecord adds: no
    // message.
    const int sent = room->recordings.size();
    bar->onRecord();
    EXPECT_EQ(room->recordings.size(), sent);
    EXPECT_EQ(room->madeRecorders.size(), 1);
}

TEST_F(RecordingTest, AServerRecordingWaitsForTheBotWithStopDisabled)
{
    RecordToolBar* bar = recordOnServer();
    ASSERT_TRUE(room->recording().recordingOnServer());
    // The server does the recording, so there is no local recorder and the local audio flags stay
    // untouched.
    EXPECT_TRUE(room->madeRecorders.isEmpty());
    EXPECT_EQ(bar->infoLabel()->text(), QStringLiteral("Waiting for Recording Bot to enter room"));
    EXPECT_FALSE(bar->stopButton()->isEnabled());
    ASSERT_EQ(room->recordings.size(), 1);
    EXPECT_EQ(room->recordings[0].flag, 1);
    EXPECT_TRUE(room->audioFlags.isEmpty());
    advance(200);
    bar->onTimer();
    // The first tick changes the text and raises the dots counter from 0 to 1, hence the single
    // dot.
    EXPECT_EQ(bar->infoLabel()->text(), QStringLiteral("Waiting for Server to start recording ."));

    // The server's confirmation, not the click, starts the clock and allows the stop.
    room->onRecordingStatus(1, kOwnId, QStringLiteral("Ann"), true);
    EXPECT_TRUE(bar->stopButton()->isEnabled());
    EXPECT_TRUE(bar->recordingClockStarted());
    EXPECT_TRUE(room->recording().recordingIndicatorShown());
}

TEST_F(RecordingTest, ClosingTheToolBarDuringAServerRecordingKeepsItUntilTheServerEndsIt)
{
    RecordToolBar* bar = recordOnServer();
    room->onRecordingStatus(1, kOwnId, QStringLiteral("Ann"), true);
    bar->show();
    // close returns false because the bar refuses to close: it stays open and asks the server to
    // end the recording, with action 0 and flag 1.
    EXPECT_FALSE(bar->close());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->stopping());
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("Recording Stopping"));
    EXPECT_EQ(room->actions(), (QList<uint32_t> { 1, 0 }));
    EXPECT_EQ(room->recordings.last().flag, 1);
    // The recording counts as over once the stop is sent, even though the server has not confirmed
    // it and the bar still waits.
    EXPECT_FALSE(room->recording().recordingActive());
    EXPECT_FALSE(bar->hideTimer().isActive());

    // The server's end removes it.
    room->onRecordingStatus(0, kOwnId, QStringLiteral("Ann"), true);
    ASSERT_TRUE(bar->hideTimer().isActive());
    QMetaObject::invokeMethod(&bar->hideTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(room->recording().recordToolBar(), nullptr);
}

// ---- Lost link ----

TEST_F(RecordingTest, ALostLinkPausesAClientRecordingAndReEntryResumesIt)
{
    RecordToolBar* bar = recordOnClient();
    TestReceiver* recorder = room->lastRecorder();
    testsupport::LogCapture log;
    room->recording().pauseRecordingForLostConnection();
    EXPECT_TRUE(bar->paused());
    EXPECT_TRUE(bar->lostWhileRunning());
    EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("Recording paused"));
    EXPECT_EQ(log.count(QStringLiteral("Recording PAUSED for lost connection")), 1);
    EXPECT_EQ(codesOf(recorder).last(), RecordingThread::kMsgPause);
    EXPECT_FALSE(room->recording().recordingIndicatorShown());
    // Taken after the pause, so the check below counts just the message sent on re-entry.
    const int sent = room->recordings.size();

    // After re-entry the room is idle: the recording goes on.
    room->onRecordingStatus(0, 0, QString(), false);
    EXPECT_EQ(log.count(QStringLiteral("Recording - re-entered room, sending recording started")), 1);
    EXPECT_FALSE(bar->paused());
    EXPECT_FALSE(bar->lostWhileRunning());
    ASSERT_EQ(room->recordings.size(), sent + 1);
    EXPECT_EQ(room->recordings.last().action, 1u);
    EXPECT_EQ(recorder->messages().back().args, (std::vector<int64_t> { 0 }));
    EXPECT_TRUE(room->recording().recordingActive());
}

// The mark kept is the state before the loss. A recording the user had paused must stay paused on
// re-entry, so the room is told 2 and not 1.
TEST_F(RecordingTest, ALostLinkWhilePausedSendsThePauseAgainOnReEntry)
{
    RecordToolBar* bar = recordOnClient();
    bar->onPause();
    room->recording().pauseRecordingForLostConnection();
    EXPECT_TRUE(bar->lostWhilePaused());
    testsupport::LogCapture log;
    room->onRecordingStatus(0, 0, QString(), false);
    EXPECT_EQ(log.count(QStringLiteral("Recording - re-entered room, sending recording paused")), 1);
    EXPECT_EQ(room->recordings.last().action, 2u);
    EXPECT_TRUE(bar->paused());
    EXPECT_FALSE(bar->lostWhilePaused());
}

TEST_F(RecordingTest, ALostLinkDuringAServerRecordingOnlyMarksIt)
{
    RecordToolBar* bar = recordOnServer();
    room->onRecordingStatus(1, kOwnId, QStringLiteral("Ann"), true);
    advance(5000);
    // The server keeps recording without this client, so the loss sends nothing and does not
    // pause; the 5 s before it and the 3 s after it add up to 8 s.
    const int sent = room->recordings.size();
    room->recording().pauseRecordingForLostConnection();
    EXPECT_TRUE(bar->lostWhileRunning());
    EXPECT_FALSE(bar->paused());
    EXPECT_EQ(room->recordings.size(), sent);
    // The server goes on recording: so does the clock, counted once.
    advance(3000);
    bar->updateElapsedTime();
    EXPECT_EQ(bar->elapsedText(), QStringLiteral("00:00:08"));
    // The server still records on re-entry: the tool bar comes back, the marks go.
    bar->hide();
    // Status 1 on re-entry takes another path than status 0: there is nothing to resume, so the
    // hidden bar is shown and the mark cleared.
    room->onRecordingStatus(1, kOwnId, QStringLiteral("Ann"), true);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_FALSE(bar->lostWhileRunning());
}

// ---- Recording bot ----

TEST_F(RecordingTest, ABotEnteringAnIdleRoomRecordsOnTheClient)
{
    gRecordingBot = true;
    room->grant({ RoomPermission::RecordOnClient, RoomPermission::RecordOnServer });
    testsupport::LogCapture log;
    room->onRecordingStatus(0, 0, QString(), false);
    EXPECT_EQ(room->size(), QSize(1920, 1200));
    EXPECT_EQ(log.count(QStringLiteral("start recording bot")), 1);
    RecordToolBar* bar = room->recording().recordToolBar();
    ASSERT_TRUE(bar);
    // SetUp prefers the server and both rights are granted, yet a bot picks the client.
    EXPECT_TRUE(bar->clientRadio()->isChecked());
    EXPECT_TRUE(room->recording().recordingActive());
    EXPECT_FALSE(room->recording().recordingOnServer());
    ASSERT_EQ(room->recordings.size(), 1);
    EXPECT_EQ(room->recordings[0].flag, 0);
    EXPECT_EQ(room->madeRecorders.size(), 1);
}

TEST_F(RecordingTest, ABotWithoutAToolBarLeavesWhenSomeoneElseRecords)
{
    gRecordingBot = true;
    testsupport::LogCapture log;
    // No bar was opened, so the bot has no recording of its own to continue and leaves the room.
    room->onRecordingStatus(1, kBobId, QStringLiteral("Bob"), false);
    EXPECT_EQ(log.count(QStringLiteral("recording bot exiting since someone else is recording")), 1);
    EXPECT_EQ(room->exits, 1);
    EXPECT_EQ(room->recording().recordToolBar(), nullptr);
}

TEST_F(RecordingTest, ABotFollowsAnotherUsersPauseAndResume)
{
    gRecordingBot = true;
    room->grant({ RoomPermission::RecordOnClient });
    room->onRecordingStatus(0, 0, QString(), false);
    RecordToolBar* bar = room->recording().recordToolBar();
    ASSERT_TRUE(bar);
    // Again a status from Bob, but now the bot has its own bar: it follows the pause and the
    // resume and does not exit.
    room->onRecordingStatus(2, kBobId, QStringLiteral("Bob"), false);
    EXPECT_TRUE(bar->paused());
    room->onRecordingStatus(1, kBobId, QStringLiteral("Bob"), false);
    EXPECT_FALSE(bar->paused());
    EXPECT_EQ(room->exits, 0);
}

TEST_F(RecordingTest, TheBotWritesItsRecordedTimeWhenItStops)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    gRecordingBot = true;
    gRecordingBotFileFullPath = dir.filePath(QStringLiteral("bot"));
    room->grant({ RoomPermission::RecordOnClient });
    room->onRecordingStatus(0, 0, QString(), false);
    RecordToolBar* bar = room->recording().recordToolBar();
    ASSERT_TRUE(bar);
    // 4000 ms before the pause and 321 ms after it give 4321; the 9000 ms paused do not count.
    advance(4000);
    bar->onPause();
    advance(9000);
    bar->onRecord();
    advance(321);
    bar->close();
    QFile file(gRecordingBotFileFullPath + QStringLiteral("_time.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.size(), 8);
    // The file is a single qint64 in QDataStream's default form, eight bytes with the highest byte
    // first.
    QDataStream in(bytes);
    qint64 ms = 0;
    in >> ms;
    EXPECT_EQ(ms, 4321);
}

TEST_F(RecordingTest, TheBotsTimeFileIsSkippedWhenItCannotBeOpened)
{
    QTemporaryDir dir;
    gRecordingBot = true;
    // The folder named missing is not created, so the file cannot be opened; the stop must
    // complete all the same.
    gRecordingBotFileFullPath = dir.filePath(QStringLiteral("missing/bot"));
    room->grant({ RoomPermission::RecordOnClient });
    room->onRecordingStatus(0, 0, QString(), false);
    ASSERT_TRUE(room->recording().recordToolBar());
    room->recording().recordToolBar()->close();
    EXPECT_FALSE(room->recording().recordingActive());
    EXPECT_FALSE(QFile::exists(gRecordingBotFileFullPath + QStringLiteral("_time.dat")));
}

TEST_F(RecordingTest, ABotThatStaysDisconnectedStopsAfterTheDropDeadTime)
{
    gRecordingBot = true;
    room->grant({ RoomPermission::RecordOnClient });
    room->onRecordingStatus(0, 0, QString(), false);
    RecordToolBar* bar = room->recording().recordToolBar();
    ASSERT_TRUE(bar);
    room->recording().pauseRecordingForLostConnection();
    ASSERT_TRUE(bar->botDropDeadTimer().isActive());
    EXPECT_EQ(bar->botDropDeadTimer().interval(), 10000); // ten seconds
    // Back in time: nothing happens.
    room->connected = true;
    QMetaObject::invokeMethod(&bar->botDropDeadTimer(), "timeout", Qt::DirectConnection);
    EXPECT_TRUE(room->recording().recordingActive());
    // The link state is read when the timer fires, not when it is started: connected again the
    // recording went on, still disconnected it is stopped.
    room->connected = false;
    QMetaObject::invokeMethod(&bar->botDropDeadTimer(), "timeout", Qt::DirectConnection);
    EXPECT_FALSE(room->recording().recordingActive());
    EXPECT_EQ(codesOf(room->lastRecorder()).last(), RecordingThread::kMsgStop);
}

// ---- Finished file and upload ----

TEST_F(RecordingTest, TheRecordersEndOffersTheFile)
{
    room->grant({ RoomPermission::ModifyContent, RoomPermission::RecordOnClient });
    room->recording().recordingEnded(
        RecordingThread::kResultOk, QStringLiteral("/tmp/Rec01.webm"), QStringLiteral("Rec01.webm"));
    ASSERT_TRUE(room->recording().recDoneDialog());
    EXPECT_FALSE(room->recording().recDoneDialog()->isHidden());
    // A second file replaces the first dialog.
    QPointer<RecDoneDialog> first = room->recording().recDoneDialog();
    room->recording().recordingEnded(
        RecordingThread::kResultOk, QStringLiteral("/tmp/Rec02.webm"), QStringLiteral("Rec02.webm"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull() || first->isHidden());
    // If the first dialog is gone its pointer is null and this demands that a new one exists; if
    // it is still alive, that the two differ.
    EXPECT_NE(room->recording().recDoneDialog(), first.data());
}

TEST_F(RecordingTest, AFailedRecordingIsNeverOffered)
{
    // The result decides, not the path: a file is named here, but the writing failed.
    room->recording().recordingEnded(
        RecordingThread::kResultWriteFailed, QStringLiteral("/tmp/Rec01.webm"), QStringLiteral("x"));
    room->recording().recordingEnded(RecordingThread::kResultNoFile, QString(), QString());
    EXPECT_EQ(room->recording().recDoneDialog(), nullptr);
}

TEST_F(RecordingTest, AfterATakeoverTheOwnFileIsStillOffered)
{
    RecordToolBar* bar = recordOnClient();
    advance(2000);
    Q_UNUSED(bar)
    room->onRecordingStatus(1, kBobId, QStringLiteral("Bob"), false);
    // Status 1 came from another user while the own recording ran: the own recorder is told to
    // stop, but its file arrives later and must not be lost.
    EXPECT_TRUE(room->recording().recordingTakenOver());
    EXPECT_EQ(room->recording().recordingUser(), kBobId);
    EXPECT_EQ(codesOf(room->lastRecorder()).last(), RecordingThread::kMsgStop);
    room->recording().recordingEnded(
        RecordingThread::kResultOk, QStringLiteral("/tmp/Rec01.webm"), QStringLiteral("Rec01.webm"));
    EXPECT_TRUE(room->recording().recDoneDialog());
    EXPECT_FALSE(room->recording().recordingTakenOver());
}

TEST_F(RecordingTest, AnUploadNeedsPermissionZeroAndGoesToTheRoot)
{
    TestImporter importer;
    room->importer = &importer;
    room->grant({ RoomPermission::RecordOnClient });
    room->recording().onUploadRecording(QStringLiteral("/tmp/Rec01.webm"));
    EXPECT_TRUE(importer.imports.isEmpty());
    // Without ModifyContent the upload is refused with this notice and nothing reaches the
    // importer.
    EXPECT_EQ(noticeTexts(), QStringList { QStringLiteral("Sorry, you do not have permission to do this right now.") });
    // Otherwise this notice would still be found by the check for an empty list at the end.
    closeDialogs();

    room->grant({ RoomPermission::ModifyContent, RoomPermission::RecordOnClient });
    room->recording().onUploadRecording(QStringLiteral("/tmp/Rec01.webm"));
    ASSERT_EQ(importer.imports.size(), 1);
    EXPECT_EQ(importer.imports[0].paths, QStringList { QStringLiteral("/tmp/Rec01.webm") });
    // A null parent id stands for the root, and the sort index is the next one there.
    EXPECT_TRUE(!importer.imports[0].parent.isNotNull());
    EXPECT_EQ(importer.imports[0].sortIndex, room->cache()->nextSortIndex(Guid()));
    EXPECT_TRUE(noticeTexts().isEmpty());
}

TEST_F(RecordingTest, TheDialogsUploadLinkReachesTheContent)
{
    TestImporter importer;
    room->importer = &importer;
    room->grant({ RoomPermission::ModifyContent, RoomPermission::RecordOnClient });
    room->recording().recordingEnded(
        RecordingThread::kResultOk, QStringLiteral("/tmp/Rec01.webm"), QStringLiteral("Rec01.webm"));
    ASSERT_TRUE(room->recording().recDoneDialog());
    // The test emits the dialog's signals itself, in place of clicks in the dialog.
    emit room->recording().recDoneDialog()->uploadFile(QStringLiteral("/tmp/Rec01.webm"));
    ASSERT_EQ(importer.imports.size(), 1);
    emit room->recording().recDoneDialog()->done();
    EXPECT_EQ(room->recording().recDoneDialog(), nullptr);
}

// ---- Status and indicator ----

TEST_F(RecordingTest, TheStatusDrivesTheIndicatorAndTheRecordAction)
{
    room->grant({ RoomPermission::RecordOnClient });
    room->onRecordingStatus(1, kBobId, QStringLiteral("Bob"), false);
    QLabel* indicator = room->recording().recordingIndicator();
    ASSERT_TRUE(indicator);
    EXPECT_FALSE(indicator->isHidden());
    EXPECT_EQ(indicator->text(), QStringLiteral("Recording"));
    EXPECT_EQ(indicator->toolTip(), QStringLiteral("Bob is recording"));
    // recordingActive covers another user's recording too; recordingUser tells whose it is.
    EXPECT_TRUE(room->recording().recordingActive());
    EXPECT_FALSE(room->recording().recordAction()->isVisible());
    const QString recordingStyle = indicator->styleSheet();

    room->onRecordingStatus(2, kBobId, QStringLiteral("Bob"), false);
    EXPECT_EQ(indicator->text(), QStringLiteral("Paused"));
    EXPECT_EQ(indicator->toolTip(), QStringLiteral("Bob paused recording"));
    EXPECT_NE(indicator->styleSheet(), recordingStyle);
    EXPECT_EQ(room->recording().recordWindow()->windowTitle(), QStringLiteral("Recording paused"));

    room->onRecordingStatus(0, 0, QString(), false);
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_FALSE(room->recording().recordingActive());
    EXPECT_TRUE(room->recording().recordAction()->isVisible());
    EXPECT_EQ(room->recording().recordingUser(), 0u);
}

TEST_F(RecordingTest, TheRecordActionComesBackOnlyWithTheRecordingRights)
{
    struct Case {
        std::initializer_list<RoomPermission> permissions;
        bool shown;
    };
    // RecordOnClient is enough alone; RecordOnServer counts only together with ModifyContent.
    const Case cases[] = { { { RoomPermission::RecordOnClient }, true },
        { { RoomPermission::ModifyContent, RoomPermission::RecordOnServer }, true },
        { { RoomPermission::RecordOnServer }, false }, { { RoomPermission::ModifyContent }, false } };
    for (const Case& c : cases) {
        // The cases rely on grant replacing the earlier set: added to it, the third case would
        // still have ModifyContent.
        room->grant(c.permissions);
        // A recording starts and ends, so that the action is hidden first and then decided anew
        // from the permissions.
        room->onRecordingStatus(1, kBobId, QStringLiteral("Bob"), false);
        room->onRecordingStatus(0, 0, QString(), false);
        EXPECT_EQ(room->recording().recordAction()->isVisible(), c.shown);
    }
}

TEST_F(RecordingTest, AnotherUsersRecordingIsShownToASharingUser)
{
    room->sharing().openShareRegion(false, true);
    room->onRecordingStatus(1, kBobId, QStringLiteral("Bob"), false);
    EXPECT_FALSE(room->recording().recordWindow()->isHidden());
    EXPECT_EQ(room->recording().recordWindow()->label()->text(), QStringLiteral("Bob"));
    room->onRecordingStatus(0, 0, QString(), false);
    EXPECT_TRUE(room->recording().recordWindow()->isHidden());
    room->sharing().endShareSession();
}

TEST_F(RecordingTest, ClickingTheIndicatorStopsOnlyAServerRecording)
{
    room->grant({ RoomPermission::RecordOnServer });
    room->onRecordingStatus(1, kBobId, QStringLiteral("Bob"), false);
    QTest::mouseClick(room->recording().recordingIndicator(), Qt::LeftButton);
    EXPECT_EQ(room->recording().stopRecordingConfirmation(), nullptr);

    room->onRecordingStatus(1, kBobId, QStringLiteral("Bob"), true);
    // Must exist before the click: the confirmation may run its own event loop, and then the click
    // returns only after the answer. The ASSERT below therefore accepts a dialog still open as
    // well as one already answered.
    ModalAnswerer yes([] { return ModalAnswerer::findTopLevel<VYesNoDialog>(false); },
        [](QWidget* w) { QTest::mouseClick(static_cast<VYesNoDialog*>(w)->yesButton(), Qt::LeftButton); });
    QTest::mouseClick(room->recording().recordingIndicator(), Qt::LeftButton);
    ASSERT_TRUE(room->recording().stopRecordingConfirmation() || yes.answered());
    QTRY_VERIFY(yes.answered());
    // Without a tool bar the server is told who stopped it.
    EXPECT_EQ(room->opcodes().count(kOpRecordingStopped), 1);
    EXPECT_EQ(room->recording().stopRecordingConfirmation(), nullptr);
}

TEST_F(RecordingTest, TheConfirmedStopGoesThroughTheOwnToolBar)
{
    RecordToolBar* bar = recordOnServer();
    room->onRecordingStatus(1, kOwnId, QStringLiteral("Ann"), true);
    room->onRecordingStatusClicked();
    ASSERT_TRUE(room->recording().stopRecordingConfirmation());
    // Confirms without the dialog's button. With an own bar the stop travels as its action 0, so
    // kOpRecordingStopped is not sent as well.
    room->recording().onConfirmStopRecording();
    EXPECT_TRUE(bar->stopping());
    EXPECT_EQ(room->actions().last(), 0u);
    EXPECT_EQ(room->opcodes().count(kOpRecordingStopped), 0);
}

TEST_F(RecordingTest, WithoutTheRightsTheIndicatorAsksNothing)
{
    room->grant({ RoomPermission::ModifyContent });
    room->onRecordingStatus(1, kBobId, QStringLiteral("Bob"), true);
    room->onRecordingStatusClicked();
    EXPECT_EQ(room->recording().stopRecordingConfirmation(), nullptr);
}

// ---- Notices ----

TEST_F(RecordingTest, TheStopNoticeNamesWhoStoppedIt)
{
    struct Case {
        uint64_t user;
        QString text;
    };
    // 9999 is not in the room, so no name is found and the text speaks of the server instead.
    const Case cases[] = {
        { kBobId, QStringLiteral("Recording was stopped by Bob") },
        { 9999,
            QStringLiteral("Recording stopped by server due to error or timeout.  Please restart your recording.") },
    };
    for (const Case& c : cases) {
        closeDialogs();
        room->onRecordingStopped(c.user);
        EXPECT_EQ(noticeTexts(), QStringList { c.text });
    }
}

TEST_F(RecordingTest, ANewServerNoticeReplacesTheOpenOne)
{
    room->onRecServerStatus(0);
    EXPECT_EQ(noticeTexts(), QStringList { QStringLiteral("Recording Server is offline.  Please try again.") });
    room->onRecServerStatus(1);
    // Lets the replaced notice be deleted before the open ones are listed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(noticeTexts(), QStringList { QStringLiteral("Recording Server is back online.") });
    ASSERT_TRUE(room->recording().recServerStatusNotice());
    room->recording().recServerStatusNotice()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(room->recording().recServerStatusNotice(), nullptr);
}

// ---- Close ----

TEST_F(RecordingTest, TheWindowsCloseStopsTheOwnRecording)
{
    RecordToolBar* bar = recordOnClient();
    // Closing may delete the bar, so it is watched through a QPointer and either outcome is
    // accepted.
    QPointer<RecordToolBar> guard(bar);
    room->recording().closeRecordingForWindowClose();
    EXPECT_FALSE(room->recording().recordingActive());
    EXPECT_EQ(codesOf(room->lastRecorder()).last(), RecordingThread::kMsgStop);
    EXPECT_TRUE(guard.isNull() || guard->isHidden());
}

// ---- Pictures for the recorder ----

class FrameTest : public RecordingTest {
protected:
    // A flat green area makes grabbed pixels easy to tell from a red canvas and a black border.
    // The base set-up runs first, since the room must exist before it is given the area.
    void SetUp() override
    {
        RecordingTest::SetUp();
        area = std::make_unique<QWidget>();
        area->resize(200, 100);
        area->setAutoFillBackground(true);
        QPalette palette = area->palette();
        palette.setColor(QPalette::Window, QColor(0, 160, 0));
        area->setPalette(palette);
        child = new QWidget(area.get());
        // The child keeps the grab from being empty; hiding it gives the black picture tested
        // below.
        child->setGeometry(150, 80, 10, 10);
        area->show();
        room->mainArea = area.get();
        room->cursor = area->mapToGlobal(QPoint(50, 25));
        // Someone else records on the server: no local recorder is needed for a picture.
        room->onRecordingStatus(1, kBobId, QStringLiteral("Bob"), true);
    }
    void TearDown() override
    {
        area.reset();
        RecordingTest::TearDown();
    }
    std::unique_ptr<QWidget> area;
    QWidget* child = nullptr;
};

TEST_F(FrameTest, TheMainAreaGivesAFrameEverySecondRequest)
{
    QImage canvas(400, 200, QImage::Format_RGB32);
    bool share = true;
    QList<bool> results;
    // Requests alternate between skipped and filled, starting with a skipped one. That is why
    // other tests here make a first call and look at the second.
    for (int i = 0; i < 4; ++i)
        results << room->recording().onFillRecordingImage(&canvas, nullptr, share);
    EXPECT_EQ(results, (QList<bool> { false, true, false, true }));
    EXPECT_FALSE(share);
}

TEST_F(FrameTest, NoFrameWhileNothingRecordsAndNoneWithoutARecorder)
{
    QImage canvas(40, 20, QImage::Format_RGB32);
    canvas.fill(Qt::red);
    room->onRecordingStatus(0, 0, QString(), false);
    bool share = true;
    testsupport::LogCapture log;
    // With no recording the first call already returns true: it clears share, logs a line and
    // leaves the canvas red.
    EXPECT_TRUE(room->recording().onFillRecordingImage(&canvas, nullptr, share));
    EXPECT_FALSE(share);
    EXPECT_EQ(log.count(QStringLiteral("Error onFillRecordingImage called while recording if OFF.")), 1);
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(FrameTest, OneTileWithoutContentOrAnnotationsGivesNoFrame)
{
    room->onStartVideo(100, kBobId, 0, 0, QStringLiteral("Bob"), 640, 480);
    ASSERT_EQ(room->mediaTiles().size(), 1);
    QImage canvas(400, 200, QImage::Format_RGB32);
    bool share = false;
    EXPECT_FALSE(room->recording().onFillRecordingImage(&canvas, nullptr, share));
    // Called twice to rule out the skipped request as the reason; once annotated is set, the
    // second of the next two gives a frame.
    EXPECT_FALSE(room->recording().onFillRecordingImage(&canvas, nullptr, share));
    room->annotated = true;
    EXPECT_FALSE(room->recording().onFillRecordingImage(&canvas, nullptr, share));
    EXPECT_TRUE(room->recording().onFillRecordingImage(&canvas, nullptr, share));
    room->annotated = false;
    room->onStopVideo(100, kBobId);
}

TEST_F(FrameTest, RecordContentOffGivesNoFrame)
{
    room->recording().setRecordContent(false);
    QImage canvas(400, 200, QImage::Format_RGB32);
    bool share = false;
    EXPECT_FALSE(room->recording().onFillRecordingImage(&canvas, nullptr, share));
    // With the content on, this second request would give a frame.
    EXPECT_FALSE(room->recording().onFillRecordingImage(&canvas, nullptr, share));
}

TEST_F(FrameTest, AnEmptyGrabGivesBlack)
{
    child->hide();
    QImage canvas(400, 200, QImage::Format_RGB32);
    // Red shows whether the picture was painted at all: the black must come from the call, in two
    // corners and in the centre.
    canvas.fill(Qt::red);
    bool share = false;
    room->recording().onFillRecordingImage(&canvas, nullptr, share);
    ASSERT_TRUE(room->recording().onFillRecordingImage(&canvas, nullptr, share));
    for (QPoint p : { QPoint(0, 0), QPoint(200, 100), QPoint(399, 199) })
        EXPECT_EQ(canvas.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
}

TEST_F(FrameTest, TheGrabIsScaledCentredWithThePointerAtTheScaledPosition)
{
    // The device is twice the area: without tiles the area is grabbed at the device's size.
    QImage canvas(400, 200, QImage::Format_RGB32);
    canvas.fill(Qt::red);
    bool share = false;
    room->recording().onFillRecordingImage(&canvas, nullptr, share);
    ASSERT_TRUE(room->recording().onFillRecordingImage(&canvas, nullptr, share));
    EXPECT_EQ(area->size(), QSize(200, 100)); // the resize is undone
    // This is point (5, 95) of the area, away from the pointer and the child.
    EXPECT_EQ(canvas.pixelColor(10, 190), QColor(0, 160, 0));
    // The first opaque pixel of the pointer lands at the cursor scaled by two.
    const QImage pointer = room->pointerImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(pointer.isNull());
    QPoint opaque(-1, -1);
    // Looks for a pixel that is fully opaque and not the area's green, so that finding its colour
    // in the canvas shows the pointer was drawn there.
    for (int y = 0; y < pointer.height() && opaque.x() < 0; ++y)
        for (int x = 0; x < pointer.width() && opaque.x() < 0; ++x)
            if (qAlpha(pointer.pixel(x, y)) == 255 && QColor(pointer.pixel(x, y)) != QColor(0, 160, 0))
                opaque = QPoint(x, y);
    ASSERT_GE(opaque.x(), 0);
    // The cursor at (50, 25) doubles to (100, 50). Two pixels up and left of the found pixel the
    // area must still show.
    EXPECT_EQ(canvas.pixelColor(QPoint(100, 50) + opaque), QColor(pointer.pixel(opaque)).toRgb());
    EXPECT_EQ(canvas.pixelColor(QPoint(100, 50) + opaque - QPoint(2, 2)), QColor(0, 160, 0));
}

TEST_F(FrameTest, TheGrabKeepsItsAspectWithBlackAround)
{
    // Tall device: the 2:1 picture fills the width, black above and below.
    room->onStartVideo(100, kBobId, 0, 0, QStringLiteral("Bob"), 640, 480);
    // Two tiles, since a single one without annotations gives no frame. The 200 x 100 area then
    // lies centred in the canvas at y 100 to 200, so 10 and 290 are black and 150 is green.
    room->onStartVideo(101, kBobId + 1, 0, 0, QStringLiteral("Cy"), 640, 480);
    QImage canvas(200, 300, QImage::Format_RGB32);
    canvas.fill(Qt::red);
    bool share = false;
    room->recording().onFillRecordingImage(&canvas, nullptr, share);
    ASSERT_TRUE(room->recording().onFillRecordingImage(&canvas, nullptr, share));
    EXPECT_EQ(canvas.pixelColor(100, 10), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(100, 290), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(5, 150), QColor(0, 160, 0));
    room->onStopVideo(100, kBobId);
    room->onStopVideo(101, kBobId + 1);
}

TEST_F(FrameTest, AudioVideoOnlyHidesTheContentPanesForTheGrab)
{
    gRecordingBot = true;
    gRecordingBotLayout = QStringLiteral("audiovideoonly");
    ChatWidget* chat = room->chatPanel();
    ASSERT_TRUE(chat);
    // The chat is moved into the area for the test; its parent and hidden state are kept to put it
    // back.
    QWidget* home = chat->parentWidget();
    const bool wasHidden = chat->isHidden();
    chat->setParent(area.get());
    chat->setGeometry(0, 0, 60, 60);
    chat->show();
    struct Watch : QObject {
        QStringList events;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                events << QStringLiteral("hide");
            if (e->type() == QEvent::Show)
                events << QStringLiteral("show");
            // Returning false lets the events through, so the watch does not change what the chat
            // does.
            return false;
        }
    } watch;
    chat->installEventFilter(&watch);
    QImage canvas(400, 200, QImage::Format_RGB32);
    bool share = false;
    // The skipped request must not touch the panes: the filter sees both calls, and one hide and
    // one show are expected in total.
    room->recording().onFillRecordingImage(&canvas, nullptr, share);
    ASSERT_TRUE(room->recording().onFillRecordingImage(&canvas, nullptr, share));
    chat->removeEventFilter(&watch);
    EXPECT_EQ(watch.events, (QStringList { QStringLiteral("hide"), QStringLiteral("show") }));
    EXPECT_TRUE(chat->isVisible());
    // Back to its old parent before TearDown deletes the area, which would delete the chat with
    // it.
    chat->setParent(home);
    chat->setHidden(wasHidden);
}

TEST_F(FrameTest, ThePreviewReachesTheToolBar)
{
    RecordToolBar* bar = openBar({ RoomPermission::RecordOnClient });
    QPixmap preview(16, 12);
    preview.fill(Qt::blue);
    QImage canvas(40, 20, QImage::Format_RGB32);
    bool share = false;
    // One request is enough: the preview is handed over even by a first request, which gives no
    // frame.
    room->recording().onFillRecordingImage(&canvas, &preview, share);
    EXPECT_EQ(bar->previewLabel()->pixmap(Qt::ReturnByValue).size(), QSize(16, 12));
}

} // namespace
