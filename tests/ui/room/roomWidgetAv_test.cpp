// The microphone, speaker and camera controls of the room window: the toggles and what they send, the
// levels and talkers, the messages, the device labels, the hover and help pop-ups, the camera buttons
// with pause and resume from the preview tile, and the switch of every audio/video control.
#include "roomWidgetAvSupport.h"

#include "base/userPrefs.h"
#include "media/audioBackend.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "support/scaledRuns.h"
#include "support/testReceiver.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/room/roomNetworkHealth.h"
#include "ui/room/roomRecording.h"
#include "ui/room/videoPanelLayout.h"
#include "ui/room/videoPanelWidget.h"
#include "ui/sip/sipBridgeButton.h"

#include <QAction>
#include <QDataStream>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <functional>

namespace {

// Base for the tests below: one model and one host serve the whole test, while make() may replace
// the window several times within it. Lists in the host therefore carry over from one window to
// the next, but the window's own lists start empty.
class AvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // The HD choice is a setting that outlives a test, so it is put back to the plain size
        // before each one.
        setHdVideoSetting(false);
    }
    void TearDown() override
    {
        // The window goes first, while the model and host it points to still exist. The deferred
        // deletes are then carried out by hand, as no event loop runs between tests and leftovers
        // would reach the next one.
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Returns a borrowed pointer that is valid until the next make() or the end of the test. With
    // devicesRun true a click shows its button on at once; with false the button waits for a
    // device report.
    AvRoom* make(int kind = SessionKindOrdinary, double factor = 0, bool devicesRun = true)
    {
        // As the audio thread reports a microphone and a speaker that started (or nothing yet).
        const int state = devicesRun ? kAudioDeviceStarted : kAudioDeviceStopped;
        // The model learns the device state before the window exists, so the window finds it there
        // from its first question on.
        model.onAudioDeviceState(kAudioMicrophone, state);
        model.onAudioDeviceState(kAudioSpeaker, state);
        // The old window is destroyed before the new one is built. Assigning alone would construct
        // the new one first and have two windows on the same model and host for a moment.
        room.reset();
        room = std::make_unique<AvRoom>(kind, &host, &model);
        if (factor > 0) {
            // The factor can be set only after construction: while the base constructor runs, the
            // override of screenFactor() is not yet in effect. Applying it again afterwards makes
            // the window take the new value.
            room->factor = factor;
            room->applyScreenScaleFactor();
        }
        // A disabled QPushButton ignores clicks, so the controls are enabled before any test uses
        // them.
        room->enableAvControls(true);
        // A position chosen by an earlier test of this process is kept in the settings.
        room->setVideoLayout(VideoLayoutCenter);
        return room.get();
    }
    // The local preview tile the video panel made for a local camera stream.
    static MediaWidget* ownTile(AvRoom* w, uint16_t streamId)
    {
        // The cast gives null for a missing stream or another type of object. Both checks are
        // non-fatal, so a caller can still receive null after a reported failure.
        auto* tile = dynamic_cast<MediaWidget*>(w->findStream(w->ownUserId(), streamId, 3));
        EXPECT_NE(tile, nullptr) << streamId;
        EXPECT_TRUE(tile && tile->isLocalPreview());
        return tile;
    }
    // Remote camera streams 100, 101, ... of users 500, 501, ...: the first n run, the others stop.
    static void runRemoteCameras(AvRoom* w, int n, int most = 12)
    {
        // Only the difference to the present state is applied. Going from 3 to 4 cameras starts
        // stream 103 of user 503 alone; going from 9 to 8 stops stream 108 of user 508. A count
        // above the limit, 12 by default, runs no more than the limit.
        for (int i = 0; i < most; ++i) {
            const auto stream = uint16_t(100 + i);
            const uint64_t user = 500 + uint64_t(i);
            // Looking the stream up first keeps a running camera from being started twice and a
            // stopped one from being stopped again.
            const bool running = w->findStream(user, stream, 0) != nullptr;
            if (i < n && !running)
                w->onStartVideo(stream, user, 0, 0, QStringLiteral("Bob"), 640, 480);
            else if (i >= n && running)
                w->onStopVideo(stream, user);
        }
    }
    // Camera one as the manager leaves it once it started: state 1 with a stream.
    uint16_t cameraOneSending(AvRoom* w)
    {
        // The request is set before the start, which gives the state and the stream that a working
        // camera would leave. A click would not do, since without a camera it falls back to off.
        // The returned id is zero if no stream came up.
        w->setCameraOneRequest(1);
        w->startLocalVideo(true, 1);
        return w->cameraOneStreamId();
    }
    // Counts everything sent since the window was made or since the test last cleared the list.
    int count(uint16_t opcode) const { return room->opcodes().count(opcode); }

    // Members are destroyed in reverse order, so the window, declared last, goes before the host
    // and model it uses.
    RoomTestModel model;
    AvHost host;
    std::unique_ptr<AvRoom> room;
};

// ---- Toggles ----

TEST_F(AvTest, MicrophoneButtonTakesItsIconsAndStylesInBothThemesAndTellsTheRoom)
{
    for (int theme : { 0, 1 }) {
        // The theme is applied before the window is made, so the buttons are built in it from the
        // start.
        applyThemeState(theme);
        AvRoom* w = make();
        RoomWidgetAvAccess a(w);
        // The mirror lives on the stack of this pass and the window outlasts it, so the window has
        // to let go of it at the end of the pass.
        AvMirror mirror;
        w->setRecordingAvMirror(&mirror);
        ASSERT_FALSE(w->isMicOn());
        QTest::mouseClick(a.micButton(), Qt::LeftButton);
        EXPECT_TRUE(w->isMicOn()) << theme;
        EXPECT_TRUE(a.micButton()->isChecked());
        EXPECT_EQ(a.micButton()->styleSheet(), a.avStyle(w->darkTheme(), true)) << theme;
        EXPECT_EQ(a.micButton()->property("avIconId").toInt(), 22);
        // Exactly one is right in the second pass too, because make() gave this theme a new window
        // with an empty list.
        EXPECT_EQ(count(OP_MIC_ON), 1);
        QTest::mouseClick(a.micButton(), Qt::LeftButton);
        EXPECT_FALSE(w->isMicOn());
        EXPECT_FALSE(a.micButton()->isChecked());
        EXPECT_EQ(a.micButton()->styleSheet(), a.avStyle(w->darkTheme(), false)) << theme;
        EXPECT_EQ(a.micButton()->property("avIconId").toInt(), 23);
        EXPECT_EQ(count(OP_MIC_OFF), 1);
        // The recording tool bar's mirror follows, its level reset each time.
        EXPECT_EQ(mirror.calls,
            (QStringList { QStringLiteral("mic ") + themeImagePath(22) + " on",
                QStringLiteral("mic ") + themeImagePath(23) + " off" }));
        // Both toggles push a level of 0, so the tool bar's meter does not keep an old level when
        // the microphone changes.
        EXPECT_EQ(mirror.micLevels, (QList<int> { 0, 0 }));
        w->setRecordingAvMirror(nullptr);
    }
    // The theme holds for the whole process; later tests expect theme 0.
    applyThemeState(0);
}

// The speaker takes the same path as the microphone, button to window state to mirror, but stays a
// local matter: no message tells the room about it.
TEST_F(AvTest, SpeakerButtonFollowsTheRoomAndItsMirror)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    AvMirror mirror;
    w->setRecordingAvMirror(&mirror);
    QTest::mouseClick(a.speakerButton(), Qt::LeftButton);
    EXPECT_TRUE(w->isSpeakerOn());
    EXPECT_TRUE(w->speakerOnFlag());
    EXPECT_TRUE(a.speakerButton()->isChecked());
    EXPECT_EQ(a.speakerButton()->property("avIconId").toInt(), 24);
    // The argument is not the wanted state. switchSpeaker() toggles, so this call on a running
    // speaker turns it off.
    w->switchSpeaker(true);
    EXPECT_FALSE(w->isSpeakerOn());
    EXPECT_FALSE(w->speakerOnFlag());
    EXPECT_EQ(a.speakerButton()->property("avIconId").toInt(), 25);
    EXPECT_EQ(mirror.calls,
        (QStringList { QStringLiteral("speaker ") + themeImagePath(24) + " on",
            QStringLiteral("speaker ") + themeImagePath(25) + " off" }));
    // The speaker sends nothing to the room.
    EXPECT_TRUE(w->sent.isEmpty());
}

// The devices as the audio thread reports them to the manager, which tells the room.
void reportDevice(RoomTestModel& model, AvRoom* w, int direction, int state)
{
    // The model is told before the window, so a window that asks the model from inside its slot
    // finds the new state and not the one before.
    model.onAudioDeviceState(direction, state);
    w->onAudioDeviceState(direction, state);
}

// Two states are kept apart here: what the user wants, read with isMicOn() and isSpeakerOn(), and
// what the button shows, which also needs a started device. A stopped device leaves the wish
// alone; a failed one cancels it.
TEST_F(AvTest, AButtonShowsOnOnlyOnceItsDeviceStartedAndNeverWhileItFailed)
{
    // Made with stopped devices, otherwise the first click would show the button on immediately.
    AvRoom* w = make(SessionKindOrdinary, 0, false);
    RoomWidgetAvAccess a(w);
    AvMirror mirror;
    w->setRecordingAvMirror(&mirror);
    // Checked state, picture and style must agree; a button with just one of them updated counts
    // as neither on nor off.
    const auto shownOn = [&](QPushButton* b, int onIcon) {
        return b->isChecked() && b->property("avIconId").toInt() == onIcon
            && b->styleSheet() == a.avStyle(w->darkTheme(), true);
    };
    const auto shownOff = [&](QPushButton* b, int offIcon) {
        return !b->isChecked() && b->property("avIconId").toInt() == offIcon
            && b->styleSheet() == a.avStyle(w->darkTheme(), false);
    };
    // The click asks the room and the manager; until the device answers the button stays off.
    QTest::mouseClick(a.micButton(), Qt::LeftButton);
    // The wish and the message to the room come with the click, before the device has answered.
    EXPECT_TRUE(w->isMicOn());
    EXPECT_EQ(count(OP_MIC_ON), 1);
    EXPECT_TRUE(shownOff(a.micButton(), 23));
    reportDevice(model, w, kAudioMicrophone, kAudioDeviceStarted);
    EXPECT_TRUE(shownOn(a.micButton(), 22));
    // Only the last call is compared, because the click may have mirrored an off state before the
    // device started.
    EXPECT_EQ(mirror.calls.last(), QStringLiteral("mic ") + themeImagePath(22) + " on");

    // The device fails later: the room's microphone goes off and the server hears it.
    reportDevice(model, w, kAudioMicrophone, kAudioDeviceFailed);
    // A failure undoes the wish as well, and the room is told, so the others do not go on seeing a
    // microphone that sends nothing.
    EXPECT_FALSE(w->isMicOn());
    EXPECT_EQ(count(OP_MIC_OFF), 1);
    EXPECT_TRUE(shownOff(a.micButton(), 23));
    EXPECT_EQ(mirror.calls.last(), QStringLiteral("mic ") + themeImagePath(23) + " off");
    // No list of microphones: the label has the no-device text.
    EXPECT_EQ(w->micLabel(), QStringLiteral("No Microphone Found"));
    EXPECT_EQ(w->findChild<VDialog*>(), nullptr); // nobody clicked for this one

    // A click on the failed microphone tries it again and is answered with the text when it fails again.
    QTest::mouseClick(a.micButton(), Qt::LeftButton);
    EXPECT_TRUE(w->isMicOn());
    // The click takes the model's state from failed back to stopped. Without that the old failure
    // would still stand and the retry could not be told from it.
    EXPECT_EQ(model.micDeviceState(), kAudioDeviceStopped);
    EXPECT_TRUE(shownOff(a.micButton(), 23));
    reportDevice(model, w, kAudioMicrophone, kAudioDeviceFailed);
    EXPECT_FALSE(w->isMicOn());
    EXPECT_TRUE(shownOff(a.micButton(), 23));
    VDialog* dialog = w->findChild<VDialog*>();
    // This failure answers a click, so it gets a dialog; the earlier one struck a microphone that
    // was already running and changed just the label.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), QStringLiteral("No Microphone Found"));
    EXPECT_EQ(dialog->parentWidget(), w);
    // The hover pop-up says so too.
    w->onMicHover();
    ASSERT_NE(a.micPopup(), nullptr);
    EXPECT_EQ(a.micPopup()->m_titleLabel->text(), QStringLiteral("Microphone is muted"));
    EXPECT_EQ(a.micPopup()->m_textLabel->text(), QStringLiteral("No Microphone Found"));
    a.micPopup()->close();
    // Deleted so that the next findChild() finds the speaker's dialog and not this one.
    delete dialog;

    // The speaker the same way: on with its device, off with the text when the device fails.
    QTest::mouseClick(a.speakerButton(), Qt::LeftButton);
    EXPECT_TRUE(w->isSpeakerOn());
    EXPECT_TRUE(shownOff(a.speakerButton(), 25));
    reportDevice(model, w, kAudioSpeaker, kAudioDeviceStarted);
    EXPECT_TRUE(shownOn(a.speakerButton(), 24));
    // A stop (the audio restarting) shows off but keeps the room's speaker on; the start shows it again.
    reportDevice(model, w, kAudioSpeaker, kAudioDeviceStopped);
    // Stopping is not failing: the wish survives, and the next start shows the button on without
    // another click.
    EXPECT_TRUE(w->isSpeakerOn());
    EXPECT_TRUE(shownOff(a.speakerButton(), 25));
    reportDevice(model, w, kAudioSpeaker, kAudioDeviceStarted);
    EXPECT_TRUE(shownOn(a.speakerButton(), 24));
    // Off and on again makes the coming failure the answer to a fresh click, which is what brings
    // the dialog.
    QTest::mouseClick(a.speakerButton(), Qt::LeftButton);
    EXPECT_FALSE(w->isSpeakerOn());
    QTest::mouseClick(a.speakerButton(), Qt::LeftButton);
    reportDevice(model, w, kAudioSpeaker, kAudioDeviceFailed);
    EXPECT_FALSE(w->isSpeakerOn());
    EXPECT_FALSE(w->speakerOnFlag());
    EXPECT_TRUE(shownOff(a.speakerButton(), 25));
    dialog = w->findChild<VDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), QStringLiteral("No Speaker Found"));
    delete dialog;
    // The mirror is a local of this test while the window lives until TearDown(), so it is
    // detached here.
    w->setRecordingAvMirror(nullptr);
}

// While a video-message dialog is set, the microphone serves the recording of that message. The
// button and the local state toggle as usual, but the room gets neither the on nor the off
// message.
TEST_F(AvTest, WithTheVideoMessageMarkTheMicrophoneChangesButNothingGoesToTheRoom)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    QWidget dialog;
    w->setVideoMessageDialog(&dialog);
    QTest::mouseClick(a.micButton(), Qt::LeftButton);
    EXPECT_TRUE(w->isMicOn());
    EXPECT_TRUE(a.micButton()->isChecked());
    QTest::mouseClick(a.micButton(), Qt::LeftButton);
    EXPECT_FALSE(w->isMicOn());
    EXPECT_EQ(count(OP_MIC_ON), 0);
    EXPECT_EQ(count(OP_MIC_OFF), 0);
}

// These slots name a target state, unlike the toggling switchMic() and switchSpeaker(). A repeated
// call must neither flip the state back nor send a second message.
TEST_F(AvTest, EngineSlotsDoNothingWhenTheStateAlreadyMatches)
{
    AvRoom* w = make();
    w->micButtonOff();
    w->speakerButtonOff();
    EXPECT_TRUE(w->sent.isEmpty());
    EXPECT_FALSE(w->isMicOn());
    EXPECT_FALSE(w->isSpeakerOn());
    w->micButtonOn();
    w->micButtonOn();
    EXPECT_TRUE(w->isMicOn());
    // Two calls, one message: the second found the microphone on already.
    EXPECT_EQ(count(OP_MIC_ON), 1);
    w->speakerButtonOn();
    w->speakerButtonOn();
    EXPECT_TRUE(w->isSpeakerOn());
    // The speaker is on already: restoring it changes nothing.
    w->restoreSpeaker();
    EXPECT_TRUE(w->isSpeakerOn());
    w->micButtonOff();
    w->micButtonOff();
    w->speakerButtonOff();
    w->speakerButtonOff();
    EXPECT_FALSE(w->isMicOn());
    EXPECT_FALSE(w->isSpeakerOn());
    EXPECT_EQ(count(OP_MIC_OFF), 1);
    // Without the speaker permission the speaker is not restored.
    w->restoreSpeaker();
    EXPECT_FALSE(w->isSpeakerOn());
}

// ---- Levels ----

class AlwaysConnectedBridge : public SipBridgeButton {
public:
    using SipBridgeButton::SipBridgeButton;
    // Reports a connected bridge without any call, so speaker reports of user 0 go to the bridge's
    // bar.
    bool isBridgeConnected() const override { return true; }
};

// Each row sends a single level report to a new window and checks three bars and the list of
// talkers. A report for one bar must leave the others alone, and a level at or under the threshold
// must not make anyone a talker.
TEST_F(AvTest, LevelsAndTalkers)
{
    struct Case {
        const char* what;
        bool micReport;
        bool micOn;
        bool speakerOn;
        bool bridge;
        int level;
        // Added to a microphone level that passes the threshold. It does not lift a level over it:
        // 50 gives an empty bar, while 51 with 1500 gives 45.
        int offset;
        // Used by speaker reports only; the microphone's talker is the local user, 7. With a
        // bridge connected, user 0 stands for the bridge.
        uint64_t user;
        // The expected bar values; 33 means the report did not touch that bar.
        int micBar;
        int speakerBar;
        int bridgeBar;
        QList<uint64_t> talkers;
    };
    // The pairs sit around the limits: microphone 50 against 51, speaker 200 against 1000. The
    // rows also show that a microphone that is off leaves its bar as it was, while a speaker that
    // is off empties its bar.
    const Case cases[] = {
        { "mic at 50", true, true, false, false, 50, 0, 0, 0, 33, 33, {} },
        { "mic at 51 offset 1500", true, true, false, false, 51, 1500, 0, 45, 33, 33, { 7 } },
        { "mic off leaves the bar", true, false, false, false, 900, 1500, 0, 33, 33, 33, {} },
        { "speaker at 200", false, false, true, false, 200, 0, 9, 33, 0, 33, {} },
        { "speaker at 1000", false, false, true, false, 1000, 0, 9, 33, 40, 33, { 9 } },
        { "speaker off at 1000", false, false, false, false, 1000, 0, 9, 33, 0, 33, {} },
        { "bridge user 0", false, false, true, true, 1000, 0, 0, 33, 33, 40, { 0 } },
        { "bridge, another user", false, false, true, true, 1000, 0, 9, 33, 40, 33, { 9 } },
    };
    for (const Case& c : cases) {
        AvRoom* w = make();
        RoomWidgetAvAccess a(w);
        AlwaysConnectedBridge bridge;
        if (c.bridge)
            a.setSipButton(&bridge);
        if (c.micOn)
            w->switchMic(true);
        if (c.speakerOn)
            w->switchSpeaker(true);
        w->show();
        a.bridgeBar()->show();
        // No row computes 33, so a bar still at 33 proves it was not written. Starting at 0 would
        // hide the difference between untouched and emptied.
        for (VProgressBar* bar : { a.micBar(), a.speakerBar(), a.bridgeBar() })
            bar->setValue(33);
        // Makes sure the list holds talkers of this one report.
        w->talkers.clear();
        if (c.micReport)
            w->onMicLevel(c.level, c.offset, 0, 0);
        else
            w->onSpeakerLevel(c.level, c.user);
        EXPECT_EQ(a.micBar()->value(), c.micBar) << c.what;
        EXPECT_EQ(a.speakerBar()->value(), c.speakerBar) << c.what;
        EXPECT_EQ(a.bridgeBar()->value(), c.bridgeBar) << c.what;
        EXPECT_EQ(w->talkers, c.talkers) << c.what;
        // The bridge is destroyed at the end of the pass, but the window lives until the next
        // make(), so it must not keep the pointer.
        a.setSipButton(nullptr);
    }
}

TEST_F(AvTest, MicLevelReachesTheRecordingMirror)
{
    AvRoom* w = make();
    AvMirror mirror;
    w->switchMic(true);
    // Attached after the microphone went on, so the level reset of that toggle is not in the list
    // and the two reports stand alone.
    w->setRecordingAvMirror(&mirror);
    w->onMicLevel(51, 1500, 0, 0);
    w->onMicLevel(40, 1500, 0, 0);
    // The first report passes the threshold and gives 45. The second is 40, under it, so the
    // mirror gets 0 in spite of its offset of 1500.
    EXPECT_EQ(mirror.micLevels, (QList<int> { 45, 0 }));
}

// ---- Messages ----

TEST_F(AvTest, LevelsReachAnOpenTaskListAndVideoMessageDialog)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    w->switchMic(true);
    w->switchSpeaker(true);
    // Each report comes a meter's interval after the one before: the bars show every level at once.
    int64_t now = 0;
    // The clock moves on by a full interval whenever a bar reads it, so no value is held back for
    // coming too soon after the last.
    for (VProgressBar* bar : { a.micBar(), a.speakerBar() })
        bar->setLevelClock([&now] { return now += VProgressBar::kLevelIntervalMs; });
    LevelView taskList;
    a.setTaskList(&taskList);

    // Hidden, the task list is closed: nothing reaches it.
    taskList.hide();
    // Both levels are above their thresholds, so the empty lists come from the hidden view and not
    // from quiet sound.
    w->onMicLevel(60, 0, 1, 2);
    w->onSpeakerLevel(1000, 42);
    EXPECT_TRUE(taskList.micLevels.isEmpty());
    EXPECT_TRUE(taskList.speakerLevels.isEmpty());

    // Open, it gets both levels as they come, and the window's bars still follow.
    taskList.show();
    // Emptied first, so the 40 checked below can only come from the next report.
    a.micBar()->setValue(0);
    w->onMicLevel(1000, 0, 1, 2);
    w->onSpeakerLevel(1000, 42);
    // The task list gets the raw level of 1000, while the bar shows the scaled 40.
    EXPECT_EQ(taskList.micLevels, QList<int>({ 1000 }));
    EXPECT_EQ(taskList.speakerLevels, QList<int>({ 1000 }));
    EXPECT_EQ(a.micBar()->value(), 40);
    EXPECT_EQ(a.speakerBar()->value(), 40);

    // A video message being recorded: the microphone level is the task list's alone.
    w->setAudioLoopback(true);
    a.micBar()->setValue(0);
    w->onMicLevel(1100, 0, 1, 2);
    EXPECT_EQ(taskList.micLevels.last(), 1100);
    // Still 0 after a loud report: during the loopback the window's own bar is passed over.
    EXPECT_EQ(a.micBar()->value(), 0);
    w->setAudioLoopback(false);

    // An open video-message dialog takes the microphone level instead of the bars, and gets the speakers'.
    a.setTaskList(nullptr);
    LevelView dialog;
    w->setVideoMessageDialog(&dialog);
    w->onMicLevel(1200, 0, 1, 2);
    w->onSpeakerLevel(900, 42);
    EXPECT_EQ(dialog.micLevels, QList<int>({ 1200 }));
    EXPECT_EQ(dialog.speakerLevels, QList<int>({ 900 }));
    EXPECT_EQ(a.micBar()->value(), 0);
    // The dialog replaces the microphone bar but not the speaker bar, which shows 39 for the level
    // of 900.
    EXPECT_EQ(a.speakerBar()->value(), 39);
    // The dialog is a local of this test, so the window is made to forget it before it is
    // destroyed.
    w->setVideoMessageDialog(nullptr);
}

TEST_F(AvTest, TheLocalRecorderTakesSpeakerAudioWhileSomeoneTalks)
{
    AvRoom* w = make();
    // Reference-counted: this test holds one reference and gives it back with release() at its
    // end, after the window has let go of the recorder.
    auto* recorder = new TestReceiver;
    w->switchSpeaker(true);
    // Not recording: no word to the audio engine.
    w->onSpeakerLevel(1000, 42);
    EXPECT_TRUE(w->recordSpeakerCalls.isEmpty());
    w->setRecording(true, false);
    w->recording().setRecorder(recorder);
    ASSERT_TRUE(w->recording().isLocalRecordingRunning());
    // A level of 100 from user 0 starts no talker itself. The window still answers true, because
    // user 42 was loud in the first report and has not been quiet since.
    w->onSpeakerLevel(100, 0);
    // User 42 talks since the first report.
    EXPECT_EQ(w->recordSpeakerCalls, QList<bool>({ true }));
    w->recordSpeakerCalls.clear();
    // With the speaker off nothing is passed on.
    w->switchSpeaker(true);
    w->onSpeakerLevel(1000, 43);
    EXPECT_TRUE(w->recordSpeakerCalls.isEmpty());
    // The window drops the recorder before the test releases its reference, so it is never left
    // with a pointer to a deleted object.
    w->recording().setRecorder(nullptr);
    recorder->release();
}

TEST_F(AvTest, TheLocalRecorderTakesNoSpeakerAudioWhileNobodyTalks)
{
    AvRoom* w = make();
    auto* recorder = new TestReceiver;
    w->switchSpeaker(true);
    w->setRecording(true, false);
    w->recording().setRecorder(recorder);
    // A level of 200 is not yet speech, so the recorder is told false; a quiet report is passed on
    // and not left out.
    w->onSpeakerLevel(200, 42);
    EXPECT_EQ(w->recordSpeakerCalls, QList<bool>({ false }));
    w->onSpeakerLevel(1000, 42);
    // One word to the recorder per report: false for the quiet one, then true once user 42 passes
    // the threshold.
    EXPECT_EQ(w->recordSpeakerCalls, QList<bool>({ false, true }));
    w->recording().setRecorder(nullptr);
    recorder->release();
}

// Three conditions must hold together before the people pane opens: an ordinary room, the local
// user, and the presenter role. The first row meets all of them and the others break one each.
TEST_F(AvTest, MeetingRoleChangesShowThePeoplePaneToANewPresenter)
{
    const struct {
        int kind;
        uint64_t user;
        int role;
        int clicks;
    } cases[] = {
        { SessionKindOrdinary, 7, MeetingRolePresenter, 1 },
        { SessionKindOrdinary, 7, MeetingRoleParticipant, 0 },
        { SessionKindOrdinary, 42, MeetingRolePresenter, 0 },
        { SessionKindPrivateCall, 7, MeetingRolePresenter, 0 },
    };
    for (const auto& c : cases) {
        AvRoom* w = make(c.kind);
        w->onMeetingRoleChanged(c.user, c.role);
        // The override in AvRoom counts the calls and opens nothing, so the count shows the
        // decision alone.
        EXPECT_EQ(w->peopleButtonClicks, c.clicks) << c.kind << " " << c.user << " " << c.role;
        // The role is recorded in every kind of room.
        if (c.user == 7) {
            EXPECT_EQ(w->meetingRole(), c.role) << c.kind;
        }
    }
}

TEST_F(AvTest, MutedByAnotherUserGivesItsFourTexts)
{
    struct Case {
        int kind;
        // Whether user 31 is in the room's list. With a row the text takes the name from it;
        // without one it says "another user".
        bool row;
        QString text;
    };
    const Case cases[] = {
        { SessionKindPrivateCall, true, QStringLiteral("Your microphone has been turned off by Bob") },
        { SessionKindOrdinary, true, QStringLiteral("Your microphone has been turned off in room Weekly by Bob") },
        { SessionKindPrivateCall, false, QStringLiteral("Your microphone has been turned off by another user") },
        { SessionKindOrdinary, false,
            QStringLiteral("Your microphone has been turned off in room Weekly by another user") },
    };
    for (const Case& c : cases) {
        AvRoom* w = make(c.kind);
        RoomWidgetAvAccess a(w);
        // Set in the private call too, to show that its text leaves the room name out.
        w->setRoomName(QStringLiteral("Weekly"));
        if (c.row)
            w->addUser(31, QStringLiteral("Bob"), QString(), 1, QString(), QString(), QString(), 3, 0, nullptr, 0);
        // With the microphone off nothing happens.
        w->onMicMutedByOther(7, 31);
        EXPECT_EQ(a.mutedDialog(), nullptr);
        w->switchMic(true);
        w->onMicMutedByOther(7, 31);
        EXPECT_FALSE(w->isMicOn());
        // Being muted turns the microphone off through the usual path, so the room hears it once.
        EXPECT_EQ(count(OP_MIC_OFF), 1);
        ASSERT_NE(a.mutedDialog(), nullptr);
        EXPECT_EQ(a.mutedDialog()->text(), c.text);
        delete a.mutedDialog();
    }
}

TEST_F(AvTest, SentToABreakoutTheLocalUserMovesWithMicrophoneAndSpeakerOff)
{
    AvRoom* w = make();
    w->switchMic(true);
    w->switchSpeaker(true);
    // Sent for user 44, so this window must stay where it is and keep its microphone on.
    w->onBreakoutSend(31, 44, 6001, 8001, QStringLiteral("Group A"), 0);
    EXPECT_TRUE(host.breakoutMoves.isEmpty());
    EXPECT_TRUE(w->isMicOn());
    w->onBreakoutSend(31, 7, 6001, 8001, QStringLiteral("Group A"), 0);
    // Now the local user is meant. The host gets the breakout id 8001, and not the parent room's
    // 6001.
    EXPECT_EQ(host.breakoutMoves, (QList<uint64_t> { 8001 }));
    EXPECT_FALSE(w->isMicOn());
    EXPECT_FALSE(w->isSpeakerOn());
}

// ---- Device labels ----

TEST_F(AvTest, DeviceLabels)
{
    AvRoom* w = make();
    // Empty lists with a selection of -1 stand for a computer without audio devices.
    model.onAudioDevices({}, {}, -1, -1);
    w->onDeviceNotFound();
    EXPECT_EQ(w->micLabel(), QStringLiteral("No Microphone Found"));
    EXPECT_EQ(w->speakerLabel(), QStringLiteral("No Speaker Found"));
    EXPECT_EQ(w->cameraOneLabel(), QStringLiteral("No Camera Found"));
    EXPECT_EQ(w->cameraTwoLabel(), QStringLiteral("No Camera Found"));

    // One device in each list; the selected names set next decide which label comes out.
    model.onAudioDevices({ QStringLiteral("Headset Mic") }, { QStringLiteral("Speakers (USB Audio)") }, 0, 0);
    model.setMicrophoneName(QStringLiteral("Gone Mic"));
    model.setSpeakerName(QStringLiteral("USB Audio"));
    w->onDeviceNotFound();
    // "Gone Mic" and "Headset Mic" do not contain one another, so nothing is adopted and the label
    // says the preferred one is missing.
    EXPECT_EQ(w->micLabel(), QStringLiteral("Preferred Microphone not found"));
    // The selected name is contained in the entry: the entry is adopted.
    EXPECT_EQ(w->speakerLabel(), QStringLiteral("Speakers (USB Audio)"));
    // Adopting rewrites the selection in the model as well, so "USB Audio" has become the full
    // name of the entry.
    EXPECT_EQ(model.selectedSpeaker(), QStringLiteral("Speakers (USB Audio)"));
    // An entry contained in the selected name is adopted too.
    model.setSpeakerName(QStringLiteral("Speakers (USB Audio) #2"));
    w->onDeviceNotFound();
    EXPECT_EQ(w->speakerLabel(), QStringLiteral("Speakers (USB Audio)"));
    model.setMicrophoneName(QStringLiteral("Headset Mic"));
    model.setSpeakerName(QStringLiteral("Gone Speaker"));
    w->onDeviceNotFound();
    EXPECT_EQ(w->micLabel(), QStringLiteral("Headset Mic"));
    EXPECT_EQ(w->speakerLabel(), QStringLiteral("Preferred Speaker not found"));
}

// The size is added to the label under two conditions: the camera is sending, and both width and
// height are known.
TEST_F(AvTest, CameraOneLabelCarriesTheFrameSizeWhileSending)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    QStringList cameras { QStringLiteral("Desk Cam") };
    model.onVideoDevices(cameras, 0);
    model.setCameraNames(QStringLiteral("Desk Cam"), QString());
    ASSERT_EQ(model.selectedCameraOne(), QStringLiteral("Desk Cam"));
    // The size is known already, yet the label below stays plain because camera one does not send.
    a.setCameraOneFrameSize(QSize(640, 480));
    w->onDeviceNotFound();
    EXPECT_EQ(w->cameraOneLabel(), QStringLiteral("Desk Cam"));
    cameraOneSending(w);
    w->onDeviceNotFound();
    EXPECT_EQ(w->cameraOneLabel(), QStringLiteral("Desk Cam 640x480"));
    // One missing side is enough to leave the size out; otherwise the label would read "0x480".
    a.setCameraOneFrameSize(QSize(0, 480));
    w->onDeviceNotFound();
    EXPECT_EQ(w->cameraOneLabel(), QStringLiteral("Desk Cam"));
}

// ---- Pop-ups ----

TEST_F(AvTest, AtMostOnePopupIsOpen)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    w->show();
    // Emitting the signal takes the same way as the pointer entering the button, but does not
    // depend on where the real pointer is.
    emit static_cast<HoverButton*>(a.micButton())->entered();
    ASSERT_NE(a.micPopup(), nullptr);
    EXPECT_TRUE(a.micPopup()->isVisible());
    emit static_cast<HoverButton*>(a.speakerButton())->entered();
    // Opening the speaker's pop-up closed this one and cleared the window's pointer at once,
    // without waiting for an event loop.
    EXPECT_EQ(a.micPopup(), nullptr);
    ASSERT_NE(a.speakerPopup(), nullptr);
    emit static_cast<HoverButton*>(a.videoOneButton())->entered();
    EXPECT_EQ(a.speakerPopup(), nullptr);
    ASSERT_NE(a.cameraOnePopup(), nullptr);
    EXPECT_EQ(a.cameraOnePopup()->m_titleLabel->text(), QStringLiteral("Video is OFF"));
    w->hideHoverPopups();
    EXPECT_EQ(a.cameraOnePopup(), nullptr);
}

// Opens the pop-ups one after another and presses Escape in whichever widget has the focus, the
// window itself if there is none.
TEST_F(AvTest, EscapeClosesEveryPopupWhateverHasTheFocus)
{
    AvRoom* w = make();
    w->resize(1000, 700);
    w->show();
    w->activateWindow();
    // Without an active window Qt reports no focus widget, and the presses would never go to a
    // slider inside a pop-up.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // A table of callables, because the network pop-up has no method of its own on the window and
    // opens through its button's signal.
    const struct {
        const char* name;
        std::function<void(RoomWidget&)> open;
    } popups[] = {
        { "microphone", &RoomWidget::onMicHover },
        { "speaker", &RoomWidget::onSpeakerHover },
        { "camera", &RoomWidget::onVideoOneHover },
        { "second camera", &RoomWidget::onVideoTwoHover },
        { "call", &RoomWidget::onCallHover },
        { "network", [](RoomWidget& r) { emit r.networkHealth().button()->entered(); } },
        { "microphone help", &RoomWidget::onMicHelp },
        { "theme help", &RoomWidget::onShowThemeHelpPopup },
    };
    const auto shownPopup = [w]() -> CustomPopup* {
        for (CustomPopup* p : w->findChildren<CustomPopup*>())
            if (p->isVisible())
                return p;
        return nullptr;
    };
    for (const auto& p : popups) {
        SCOPED_TRACE(p.name);
        w->hideHoverPopups();
        // A closed pop-up stays a child until its deferred delete is carried out; doing that here
        // keeps the search from meeting the one of the last pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        p.open(*w);
        // Taken after the opening, so the failure message names the entry whose pop-up did not
        // appear.
        CustomPopup* popup = shownPopup();
        ASSERT_NE(popup, nullptr);
        // A slider of the pop-up may hold the focus, as after the pointer moved it.
        if (auto* slider = popup->findChild<QSlider*>())
            slider->setFocus();
        // Sending the key to the focused slider tests the harder case, where a child of the pop-up
        // sees Escape before anyone else.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_EQ(shownPopup(), nullptr);
    }
}

TEST_F(AvTest, MicrophonePopupAtOneAndAHalf)
{
    // Builds the window at a factor of 1.5, whatever the screen of the test machine has.
    AvRoom* w = make(SessionKindOrdinary, 1.5);
    RoomWidgetAvAccess a(w);
    w->show();
    w->onMicHover();
    ASSERT_NE(a.micPopup(), nullptr);
    const QWidget* strip = a.mediaButtons();
    const QWidget* bar = a.micLevelBar();
    // The bar's position is relative to the button strip and the pop-up's to the window, so the
    // strip's offset is added. The pop-up starts 300 pixels to the left of the bar.
    EXPECT_EQ(a.micPopup()->x(), strip->x() + bar->x() - 300);
    // One pixel under the bar; this gap does not grow with the factor.
    EXPECT_EQ(a.micPopup()->y(), strip->y() + bar->y() + bar->height() + 1);
    // 375 by 195 is 250 by 130 times 1.5.
    EXPECT_EQ(a.micPopup()->size(), QSize(375, 195));
    EXPECT_EQ(a.micPopup()->m_titleLabel->text(), QStringLiteral("Microphone is muted"));
    // The title follows the toggle while it is open.
    w->switchMic(true);
    EXPECT_EQ(a.micPopup()->m_titleLabel->text(), QStringLiteral("Microphone is ON"));
}

TEST_F(AvTest, PopupClosesAfterThePointerLeavesUnlessItComesBack)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    w->show();
    w->onSpeakerHover();
    // A QPointer turns null when the pop-up is deleted, which lets the last line tell a deleted
    // pop-up from one that is merely closed.
    QPointer<AudioCustomPopup> popup = a.speakerPopup();
    ASSERT_TRUE(popup);
    w->onSpeakerLeave();
    // The pointer comes back before the close timer runs out.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(popup, &enter);
    // The timer's slot is called directly, so the test need not wait. With the pointer back
    // inside, it must leave the pop-up open.
    popup->onRequestCloseTimer();
    EXPECT_EQ(a.speakerPopup(), popup.data());
    EXPECT_TRUE(popup->isVisible());
    // Gone for good: the timer closes it and the window forgets it.
    popup->m_mouseInside = false;
    w->onSpeakerLeave();
    popup->onRequestCloseTimer();
    // The window forgets the pop-up immediately; the object itself goes with the deferred delete
    // on the next line.
    EXPECT_EQ(a.speakerPopup(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

// Fires a running single-shot timer now instead of waiting for it.
void fire(QTimer& timer)
{
    // A failed ASSERT leaves this helper but not the calling test.
    ASSERT_TRUE(timer.isActive());
    // Restarting with 0 overwrites the interval, so a test has to check the interval before it
    // fires the timer. The timer is not touched after the events ran, since its own slot may have
    // deleted it.
    timer.start(0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST_F(AvTest, HelpPopupsShowOncePerWindow)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    w->show();
    w->scheduleAvHelp(true);
    // The microphone's help is due after half a second and the theme's three seconds later, so the
    // first, which stays for 3000 ms, has its time before the second comes.
    EXPECT_EQ(a.micHelpDelay().interval(), 500);
    EXPECT_EQ(a.themeHelpDelay().interval(), 3500);
    fire(a.micHelpDelay());
    ASSERT_NE(a.micHelpPopup(), nullptr);
    const QWidget* strip = a.mediaButtons();
    // QRect::right() is left + width - 1, hence the + 1 to get the true edge. That edge lies 10
    // pixels beyond the right end of the level bar.
    EXPECT_EQ(
        a.micHelpPopup()->geometry().right() + 1, strip->x() + a.micLevelBar()->x() + a.micLevelBar()->width() + 10);
    EXPECT_EQ(a.micHelpPopup()->y(), strip->y() + strip->height() + 2);
    ASSERT_NE(a.micHelpTimer(), nullptr);
    EXPECT_EQ(a.micHelpTimer()->interval(), 3000);
    fire(*a.micHelpTimer());
    EXPECT_EQ(a.micHelpPopup(), nullptr);
    // The timer that closes the help is dropped together with it, so null here means no second
    // close is pending.
    EXPECT_EQ(a.micHelpTimer(), nullptr);

    fire(a.themeHelpDelay());
    ASSERT_NE(a.themeHelpPopup(), nullptr);
    EXPECT_EQ(a.themeHelpPopup()->pos(), QPoint(20, 20));
    EXPECT_EQ(a.themeHelpPopup()->m_titleLabel->text(), QStringLiteral("Change color theme"));
    fire(*a.themeHelpTimer());
    EXPECT_EQ(a.themeHelpPopup(), nullptr);

    // "Don't show this again" was not ticked; still neither comes back in this window.
    w->scheduleAvHelp(true);
    // Having been shown once is remembered by the window, so asking again starts neither delay.
    EXPECT_FALSE(a.micHelpDelay().isActive());
    EXPECT_FALSE(a.themeHelpDelay().isActive());
}

TEST_F(AvTest, NoHelpInPrivateCallRoomsNorWithoutMicrophone)
{
    AvRoom* w = make(SessionKindPrivateCall);
    RoomWidgetAvAccess a(w);
    w->show();
    w->scheduleAvHelp(true);
    EXPECT_FALSE(a.micHelpDelay().isActive());
    EXPECT_FALSE(a.themeHelpDelay().isActive());
    w = make();
    // A second accessor is needed: make() destroyed the window that the first one points to.
    RoomWidgetAvAccess b(w);
    w->show();
    // False means there is no microphone to explain, so just the theme's help is scheduled.
    w->scheduleAvHelp(false);
    EXPECT_FALSE(b.micHelpDelay().isActive());
    EXPECT_TRUE(b.themeHelpDelay().isActive());
}

// ---- Cameras ----

TEST_F(AvTest, CameraOneStartsAtTheChosenSizeAndFallsBackWithoutACamera)
{
    for (bool hd : { true, false }) {
        // Written before the window is made, so the window and the click both find the choice in
        // place.
        setHdVideoSetting(hd);
        AvRoom* w = make();
        RoomWidgetAvAccess a(w);
        AvMirror mirror;
        w->setRecordingAvMirror(&mirror);
        // The host is shared by both passes; without this the second would still hold the first
        // window's pointer.
        host.noCameraParents.clear();
        QTest::mouseClick(a.videoOneButton(), Qt::LeftButton);
        // The capture size is chosen before the camera is opened, so it can be checked even though
        // the start fails.
        EXPECT_EQ(model.captureWidth(), hd ? 1280 : 640);
        EXPECT_EQ(model.captureHeight(), hd ? 720 : 480);
        // No camera: off again, the main window's message on the window.
        EXPECT_EQ(w->videoOneState(), 0);
        EXPECT_FALSE(a.videoOneButton()->isChecked());
        EXPECT_EQ(a.videoOneButton()->property("avIconId").toInt(), 27);
        // Asked once, with this window as the parent of the message.
        EXPECT_EQ(host.noCameraParents, (QList<QWidget*> { w }));
        EXPECT_EQ(mirror.calls.last(), QStringLiteral("camera ") + themeImagePath(27) + " off");
        w->setRecordingAvMirror(nullptr);
    }
    setHdVideoSetting(false);
}

TEST_F(AvTest, CaptureSizeForTheNumberOfTiles)
{
    // The values sit on both sides of the limits: up to 4 tiles give 640x480, 5 to 9 give 320x240,
    // and 10 give 160x120.
    const struct {
        int tiles;
        QSize size;
    } cases[]
        = { { 10, { 160, 120 } }, { 9, { 320, 240 } }, { 5, { 320, 240 } }, { 4, { 640, 480 } }, { 0, { 640, 480 } } };
    for (const auto& c : cases)
        EXPECT_EQ(RoomWidget::captureSizeForTiles(c.tiles), c.size) << c.tiles;
    AvRoom* w = make();
    const uint16_t id = cameraOneSending(w);
    MediaWidget* tile = ownTile(w, id);
    ASSERT_NE(tile, nullptr);
    // Each slot must reach two places: the window's capture size and the stream size of the
    // preview that is already running.
    w->onSmallVidRes();
    EXPECT_EQ(QSize(w->captureWidth(), w->captureHeight()), QSize(160, 120));
    EXPECT_EQ(tile->streamSize(), QSize(160, 120));
    w->onMediumVidRes();
    EXPECT_EQ(tile->streamSize(), QSize(320, 240));
    w->onLargeVidRes();
    EXPECT_EQ(tile->streamSize(), QSize(640, 480));

    // Tiles coming and going: the centre stage's clean-up gives the preview the size for the room's tiles
    // (the own one counts).
    const struct {
        int remotes;
        QSize size;
    } rooms[]
        = { { 3, { 640, 480 } }, { 4, { 320, 240 } }, { 9, { 160, 120 } }, { 8, { 320, 240 } }, { 0, { 640, 480 } } };
    for (const auto& r : rooms) {
        runRemoteCameras(w, r.remotes);
        // Fatal on purpose: with a wrong number of tiles the sizes below would mean nothing.
        ASSERT_EQ(w->mediaObjects().count(), r.remotes + 1);
        EXPECT_EQ(QSize(w->captureWidth(), w->captureHeight()), r.size) << r.remotes;
        EXPECT_EQ(tile->streamSize(), r.size) << r.remotes;
    }
}

TEST_F(AvTest, PauseSendsItsMessageAndAClickResumesThroughTheTile)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    AvMirror mirror;
    w->setRecordingAvMirror(&mirror);
    const uint16_t id = cameraOneSending(w);
    ASSERT_NE(id, 0);
    MediaWidget* tile = ownTile(w, id);
    // Drops what the start of the camera sent, so that first() below is the pause message.
    w->sent.clear();
    tile->onPauseButton();
    // State 2 is paused; 1 is sending and 0 is off.
    EXPECT_EQ(w->videoOneState(), 2);
    EXPECT_EQ(a.videoOneButton()->property("avIconId").toInt(), 28);
    // "camera " has 7 characters, so the comparison covers the control and its picture and leaves
    // the on or off at the end open.
    EXPECT_EQ(mirror.calls.last().left(7 + themeImagePath(28).size()), QStringLiteral("camera ") + themeImagePath(28));
    ASSERT_EQ(count(OP_PAUSE_VIDEO), 1);
    QByteArray expected;
    QDataStream out(&expected, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The payload is the stream id, the user id and one zero byte: 2 + 8 + 1 = 11 bytes.
    out << quint16(id) << quint64(7) << quint8(0);
    QByteArray big;
    QDataStream outBig(&big, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise. Either order is accepted, so the test
    // checks the fields and their sequence but not the byte order.
    outBig << quint16(id) << quint64(7) << quint8(0);
    const QByteArray payload = w->sent.first().bytes;
    EXPECT_TRUE(payload == expected || payload == big) << payload.toHex().toStdString();

    // The click resumes through the tile.
    w->sent.clear();
    QTest::mouseClick(a.videoOneButton(), Qt::LeftButton);
    // The tile is no longer paused although the camera failed to resume: the click had gone
    // through the tile before the failure was known.
    EXPECT_FALSE(tile->isPaused());
    // Without a camera behind it the resume fails: the camera is off, its button too.
    EXPECT_EQ(w->videoOneState(), 0);
    EXPECT_EQ(w->cameraOneStreamId(), 0);
    // The room had a paused stream from this user, so it must be told that the stream has ended.
    EXPECT_EQ(count(OP_STOP_VIDEO), 1);
    EXPECT_FALSE(a.videoOneButton()->isChecked());
    EXPECT_EQ(a.videoOneButton()->property("avIconId").toInt(), 27);
    EXPECT_EQ(host.noCameraParents.size(), 1);
    // The stopped camera's tile left the panel.
    EXPECT_TRUE(w->videoPanelWidget()->streams().isEmpty());
}

TEST_F(AvTest, ClickWithStateOneAndNoStreamOnlyResetsTheButtons)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    // The state says sending, but no stream was ever started. A click in this state has nothing to
    // stop.
    w->setCameraOneRequest(1);
    a.videoOneButton()->setChecked(true);
    QTest::mouseClick(a.videoOneButton(), Qt::LeftButton);
    EXPECT_EQ(w->videoOneState(), 0);
    EXPECT_FALSE(a.videoOneButton()->isChecked());
    EXPECT_EQ(a.videoOneButton()->property("avIconId").toInt(), 27);
    // Without a stream id there is no stop message to send, so the click must stay silent.
    EXPECT_TRUE(w->sent.isEmpty());
}

TEST_F(AvTest, OffSlotStopsAPausedCameraWithATile)
{
    AvRoom* w = make();
    const uint16_t id = cameraOneSending(w);
    MediaWidget* tile = ownTile(w, id);
    tile->onPauseButton();
    ASSERT_EQ(w->videoOneState(), 2);
    // From here on only what the off slot sends is counted.
    w->sent.clear();
    w->videoOneButtonOff();
    EXPECT_EQ(w->videoOneState(), 0);
    EXPECT_EQ(w->cameraOneStreamId(), 0);
    EXPECT_EQ(count(OP_STOP_VIDEO), 1);
    // The paused camera is stopped directly; it is not resumed first, which would send a start.
    EXPECT_EQ(count(OP_START_VIDEO), 0);
    // Off already: nothing more.
    w->videoOneButtonOff();
    EXPECT_EQ(count(OP_STOP_VIDEO), 1);
}

TEST_F(AvTest, ACameraGoingOffTakesItsTileOutOfThePanel)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    w->resize(1200, 800);
    VideoPanelWidget* panel = w->videoPanelWidget();
    runRemoteCameras(w, 1);
    // A QPointer, because the test later has to see the tile being deleted and not just taken out
    // of the panel.
    QPointer<MediaWidget> one = ownTile(w, cameraOneSending(w));
    w->setCameraTwoRequest(1);
    w->startLocalVideo(true, 2);
    QPointer<MediaWidget> two = ownTile(w, w->cameraTwoStreamId());
    // One remote camera and two own ones.
    ASSERT_EQ(panel->streams().size(), 3);

    QTest::mouseClick(a.videoOneButton(), Qt::LeftButton);
    EXPECT_EQ(w->videoOneState(), 0);
    // The panel lets go of the tile within the click, while the object lives on until the deferred
    // delete below. Code running in between must go by the panel's list.
    EXPECT_EQ(panel->streams().size(), 2);
    EXPECT_FALSE(panel->streams().contains(one.data()));
    EXPECT_TRUE(panel->streams().contains(two.data()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(one.isNull());
    // The two left are laid out as two.
    const QList<MediaWidget*> left = panel->streams();
    // Equal sizes without overlap show that the panel laid out again and did not leave a gap where
    // the tile was.
    EXPECT_EQ(left[0]->size(), left[1]->size());
    EXPECT_FALSE(left[0]->geometry().intersects(left[1]->geometry()));

    // Camera two goes the same way; its pause survives nothing.
    two->onPauseButton();
    ASSERT_EQ(w->videoTwoState(), 2);
    // Switched off from the paused state, so the stop has to work for camera two without a resume
    // as well.
    w->videoTwoButtonOff();
    EXPECT_EQ(w->videoTwoState(), 0);
    EXPECT_EQ(panel->streams().size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(two.isNull());
}

TEST_F(AvTest, InAWindowOfItsOwnThePanelHidesWithItsLastTileAndComesBackWhereItWas)
{
    AvRoom* w = make();
    VideoPanelWidget* panel = w->videoPanelWidget();
    w->setVideoLayout(VideoLayoutPopout);
    // The layout is chosen first; the tile that follows is what makes the separate window appear.
    cameraOneSending(w);
    ASSERT_TRUE(panel->isWindow());
    ASSERT_TRUE(panel->isVisible());
    // A geometry of the user's own, to be found again after the panel has been hidden and shown.
    panel->setGeometry(150, 160, 700, 500);
    w->videoOneButtonOff();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->streams().isEmpty());
    // The window stays the room window's.
    EXPECT_EQ(panel->parentWidget(), w);

    cameraOneSending(w);
    EXPECT_TRUE(panel->isVisible());
    // Only the size is compared, as window managers may shift a window's position when it is shown
    // again.
    EXPECT_EQ(panel->size(), QSize(700, 500));

    // With another tile in it the window stays open.
    runRemoteCameras(w, 1);
    w->videoOneButtonOff();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->streams().size(), 1);
    // The layout is kept in the settings, so it is put back for the tests that follow.
    w->setVideoLayout(VideoLayoutCenter);
}

TEST_F(AvTest, APictureInPictureInsetGoesWithItsCamera)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    store.beginGroup(QStringLiteral("Settings"));
    // Written straight to the store before the window is made; it is set back at the end, since
    // stored settings outlast the process.
    store.setValue(QStringLiteral("videoPicInPic"), true);
    AvRoom* w = make();
    VideoPanelWidget* panel = w->videoPanelWidget();
    w->setVideoLayout(VideoLayoutPopout);
    QPointer<MediaWidget> own = ownTile(w, cameraOneSending(w));
    runRemoteCameras(w, 1);
    // The remote camera started after the own one, so its tile is the last.
    MediaWidget* remote = panel->streams().last();
    panel->resize(640, 480);
    panel->relayout();
    ASSERT_EQ(panel->pipOwnTile(), own.data());
    // The inset is a child of the remote tile, not of the panel. Taking it away must therefore
    // clear the link to the tile that hosts it too.
    ASSERT_EQ(own->parentWidget(), remote);

    w->videoOneButtonOff();
    EXPECT_EQ(panel->pipOwnTile(), nullptr);
    EXPECT_EQ(panel->pipHostTile(), nullptr);
    EXPECT_EQ(panel->streams(), QList<MediaWidget*>({ remote }));
    // The remote tile is laid out alone: large and centred.
    panel->relayout();
    // The layout function is asked for one tile in the same 640 by 480 area, so the test does not
    // repeat its arithmetic.
    EXPECT_EQ(remote->geometry(), videolayout::gridLayout(0, 0, 640, 480, 1, 0).first());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(own.isNull());
    store.setValue(QStringLiteral("videoPicInPic"), false);
    w->setVideoLayout(VideoLayoutCenter);
}

TEST_F(AvTest, CameraListChangeEndsAPausedCameraTwoOff)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    w->setCameraTwoRequest(1);
    w->startLocalVideo(true, 2);
    const uint16_t id = w->cameraTwoStreamId();
    ASSERT_NE(id, 0);
    auto* tile = ownTile(w, id);
    tile->onPauseButton();
    ASSERT_EQ(w->videoTwoState(), 2);
    // Pausing does not protect camera two: the list change ends its stream and hides its button,
    // not just its picture.
    w->onCamerasChanged();
    EXPECT_EQ(w->videoTwoState(), 0);
    EXPECT_EQ(w->cameraTwoStreamId(), 0);
    EXPECT_TRUE(a.videoTwoButton()->isHidden());
}

TEST_F(AvTest, CameraMessages)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    cameraOneSending(w);
    w->onNoCamera();
    EXPECT_EQ(w->videoOneState(), 0);
    ASSERT_NE(a.cameraDialog(), nullptr);
    EXPECT_EQ(a.cameraDialog()->text(), QStringLiteral("No camera found"));
    // Deleting the dialog also clears the window's pointer, and the check after the next call
    // relies on that.
    delete a.cameraDialog();
    // With camera one off there is no message.
    w->onNoCamera();
    EXPECT_EQ(a.cameraDialog(), nullptr);

    // Camera one is started again, because a failure report needs a running stream to stop.
    const uint16_t id = cameraOneSending(w);
    ASSERT_NE(id, 0);
    w->sent.clear();
    w->onWebcamStartFailure(1);
    ASSERT_NE(a.cameraDialog(), nullptr);
    EXPECT_EQ(a.cameraDialog()->text(),
        QStringLiteral("Webcam start failure\nPlease check if the webcam is in use by another application"));
    // The failed camera had a stream in the room already, so its end is announced with a single
    // stop.
    EXPECT_EQ(count(OP_STOP_VIDEO), 1);
    EXPECT_EQ(w->cameraOneStreamId(), 0);
    EXPECT_EQ(w->videoOneState(), 0);
    delete a.cameraDialog();
}

TEST_F(AvTest, CameraTwoButtonFollowsTheTwoCamerasSetting)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    // A requested camera two without a stream; taking the second button away must clear this
    // request as well.
    w->setCameraTwoRequest(1);
    w->updateButtonIcons(false);
    EXPECT_EQ(w->videoTwoState(), 0);
    EXPECT_TRUE(a.videoTwoButton()->isHidden());
    EXPECT_FALSE(a.videoTwoButton()->isChecked());
}

TEST_F(AvTest, PicInPicForTileSets)
{
    struct Case {
        const char* what;
        QList<int> kinds; // one tile each: 0 camera, 1 desktop
        // Runs parallel to the kinds: entry i tells whether tile i is the own preview. Both lists
        // need the same length.
        QList<bool> local;
        bool result;
    };
    // The picture in picture needs exactly two camera tiles, one own and one remote. A desktop
    // tile is left out of the count, so the row with three tiles and one desktop still qualifies.
    const Case cases[] = {
        { "remote and own", { 0, 0 }, { false, true }, true },
        { "two remote", { 0, 0 }, { false, false }, false },
        { "two own", { 0, 0 }, { true, true }, false },
        { "three", { 0, 0, 0 }, { false, true, false }, false },
        { "desktop does not count", { 0, 1, 0 }, { false, false, true }, true },
        { "own alone", { 0 }, { true }, false },
    };
    for (const Case& c : cases) {
        AvRoom* w = make();
        MediaWidget* lastLocal = nullptr;
        for (int i = 0; i < c.kinds.size(); ++i) {
            // The window is the parent, so the tiles are deleted with it at the next make().
            auto* tile = new MediaWidget(w, w);
            tile->setStreamType(c.kinds[i]);
            tile->m_kind = c.kinds[i];
            tile->setLocalPreview(c.local[i]);
            if (c.local[i])
                lastLocal = tile;
            w->addMediaObject(tile);
        }
        MediaWidget* handed = nullptr;
        EXPECT_EQ(w->canShowPicInPic(handed, false), c.result) << c.what;
        // The own tile is handed out even when the answer is false: "own alone" gives false
        // together with that tile, and of two own ones the last is handed out. A caller has to go
        // by the result, not by the pointer.
        EXPECT_EQ(handed, lastLocal) << c.what;
    }
}

// ---- All controls ----

TEST_F(AvTest, DisablingSwitchesEverythingOffAndEnablingComesBack)
{
    AvRoom* w = make();
    RoomWidgetAvAccess a(w);
    w->switchMic(true);
    w->switchSpeaker(true);
    cameraOneSending(w);
    // Camera one had a stream, so exactly one stop message follows; the second camera never
    // started and adds none.
    w->enableAvControls(false);
    EXPECT_FALSE(w->isMicOn());
    EXPECT_FALSE(w->isSpeakerOn());
    EXPECT_EQ(w->videoOneState(), 0);
    EXPECT_EQ(count(OP_STOP_VIDEO), 1);
    for (QPushButton* b : { a.micButton(), a.speakerButton(), a.videoOneButton(), a.videoTwoButton() })
        EXPECT_FALSE(b->isEnabled()) << b->accessibleName().toStdString();
    EXPECT_FALSE(a.chatAct()->isEnabled());
    w->enableAvControls(true);
    for (QPushButton* b : { a.micButton(), a.speakerButton(), a.videoOneButton(), a.videoTwoButton() })
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(a.chatAct()->isEnabled());
    // Switching on does not switch the microphone back on.
    EXPECT_FALSE(w->isMicOn());
}

// ---- Pictures ----

class AvLookTest : public AvTest { };

TEST_F(AvLookTest, MediaButtonsAndTheirPopups)
{
    // The whole body runs once per scale. A failed ASSERT inside leaves the lambda, not the test
    // function around it.
    testsupport::runAtBothScales([this] {
        for (int theme : { 0, 1 }) {
            applyThemeState(theme);
            const QString themeName = theme == 0 ? QStringLiteral("dark") : QStringLiteral("light");
            AvRoom* w = make();
            RoomWidgetAvAccess a(w);
            EXPECT_EQ(w->scaleFactor(), uiScaleFactor(QGuiApplication::primaryScreen()));
            // The second camera's button is shown by hand, so the pictures have all the media
            // buttons in them.
            a.videoTwoButton()->show();
            w->show();
            QCoreApplication::processEvents();
            // Laid out again after the first events, when the window has its real size, so the
            // picture does not catch a layout in between.
            w->relayout();
            QCoreApplication::processEvents();
            const QString base = QStringLiteral("RoomWidgetAv.") + themeName;
            ASSERT_FALSE(testsupport::saveGrab(a.mediaButtons(), base + ".off").isEmpty());
            w->switchMic(true);
            w->switchSpeaker(true);
            const uint16_t one = cameraOneSending(w);
            // The camera was started without a click, so its button is given the look of a sending
            // camera by hand.
            a.cameraButtonOn(1);
            w->setCameraTwoRequest(1);
            w->startLocalVideo(true, 2);
            MediaWidget* tile = ownTile(w, w->cameraTwoStreamId());
            a.cameraButtonOn(2);
            // Fixed levels in place of live sound, so the bars look the same in each run.
            a.micBar()->setValue(45);
            a.speakerBar()->setValue(60);
            ASSERT_FALSE(testsupport::saveGrab(a.mediaButtons(), base + ".on").isEmpty());
            tile->onPauseButton();
            ASSERT_FALSE(testsupport::saveGrab(a.mediaButtons(), base + ".paused").isEmpty());
            Q_UNUSED(one)

            const struct {
                // Pointers to the window's own slots, so one loop opens five different pop-ups.
                void (RoomWidget::*hover)();
                const char* name;
            } hovers[] = { { &RoomWidget::onMicHover, "micPopup" }, { &RoomWidget::onSpeakerHover, "speakerPopup" },
                { &RoomWidget::onVideoOneHover, "cameraPopup" }, { &RoomWidget::onMicHelp, "micHelp" },
                { &RoomWidget::onShowThemeHelpPopup, "themeHelp" } };
            for (const auto& h : hovers) {
                w->hideHoverPopups();
                // Clears away the closed pop-up of the last pass before the next one opens.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                (w->*h.hover)();
                QCoreApplication::processEvents();
                QWidget* popup = nullptr;
                // At most one pop-up is open, so whichever pointer is not null is the one just
                // opened.
                for (QWidget* p : { static_cast<QWidget*>(a.micPopup()), static_cast<QWidget*>(a.speakerPopup()),
                         static_cast<QWidget*>(a.cameraOnePopup()), static_cast<QWidget*>(a.micHelpPopup()),
                         static_cast<QWidget*>(a.themeHelpPopup()) })
                    if (p)
                        popup = p;
                ASSERT_NE(popup, nullptr) << h.name;
                // The pop-up lies inside the window.
                EXPECT_TRUE(w->rect().contains(popup->geometry())) << h.name;
                ASSERT_FALSE(testsupport::saveGrab(popup, base + "." + h.name).isEmpty());
                // The window with the pop-up over it.
                if (theme == 0) {
                    // The whole window is saved in theme 0 alone; for the other theme the pop-up's
                    // own picture has to do.
                    ASSERT_FALSE(testsupport::saveGrab(w, base + ".window." + h.name).isEmpty());
                }
            }
            w->hideHoverPopups();
        }
        // Put back inside the lambda, so the run at the next scale and the tests after it start
        // from theme 0.
        applyThemeState(0);
    });
}

} // namespace
