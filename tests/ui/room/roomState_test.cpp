// The saved audio/video state of a private call room: what a lost room link saves, its text, and how
// the window puts it back after re-entry.
#include "callsSupport.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace calltest;

namespace {

// Checks how a private call room saves its audio, camera, call and share state when the link is
// lost, and how it restores that state. The first tests use the RoomState record alone; the others
// use a CallRoom with two people in it. Those mostly write the saved state by hand and then start
// the restore, either through the entry timer or directly. If a call was saved and two users are
// present, the restore goes through a new call request and waits for the answer. A saved share is
// resumed only after a question dialog, which stays open while the test goes on.
TEST(RoomStateRecord, TheShareRegionDecidesBetweenScreenAndRegion)
{
    struct Case {
        const char* what;
        bool window;
        QRect region;
        int status;
        int screenNumber;
        QRect savedRegion;
    };
    const QRect screen(0, 0, 1920, 1080);
    // Status 0 is no share, 1 a whole screen and 3 a region. A region that lacks at most one pixel
    // on each side counts as the whole screen: 1918 of 1920 wide is status 1, with the screen
    // number kept and the region dropped. At 1917 it becomes status 3, with the region kept and
    // the number left at 0.
    const Case cases[] = {
        { "a pixel free on each side is the whole screen", true, QRect(1, 1, 1918, 1078), 1, 2, QRect() },
        { "the whole screen", true, QRect(0, 0, 1920, 1080), 1, 2, QRect() },
        { "a pixel narrower is a region", true, QRect(1, 1, 1917, 1078), 3, 0, QRect(1, 1, 1917, 1078) },
        { "a pixel lower is a region", true, QRect(1, 1, 1918, 1077), 3, 0, QRect(1, 1, 1918, 1077) },
        { "an empty window shares nothing", true, QRect(5, 5, 0, 300), 0, 0, QRect() },
        { "no window shares nothing", false, QRect(), 0, 0, QRect() },
    };
    for (const Case& c : cases) {
        RoomState state;
        // A null pointer means there is no share window; 2 is the number of the screen the share
        // is on.
        state.setSharing(c.window ? &c.region : nullptr, screen, 2);
        EXPECT_EQ(state.sharingStatus, c.status) << c.what;
        EXPECT_EQ(state.sharingDesktopScrnNo, c.screenNumber) << c.what;
        EXPECT_EQ(state.sharingRegion, c.savedRegion) << c.what;
    }
}

TEST(RoomStateRecord, TheTextNamesEveryFieldAndTheRegion)
{
    RoomState state;
    // The whole text is compared, so a field that is renamed, reordered or added needs a change
    // here as well. A null region is written as NULL.
    EXPECT_EQ(state.toString(),
        QStringLiteral("RoomState: isStateSaved? 0, isInCall? 0, isMicOn? 0, isSpeakerOn? 0, isCam1On? 0, "
                       "isCam2On? 0, sharingSatus = 0, sharingDesktopScrnNo = 0, shareAppWindowTitle = , "
                       "sharingRegion = NULL"));
    state.isStateSaved = true;
    state.isMicOn = true;
    state.isCam2On = true;
    state.sharingStatus = 3;
    state.sharingDesktopScrnNo = 1;
    // QRect built from two points includes both corners, so the width is 309 - 10 + 1 = 300 and
    // the height 219 - 20 + 1 = 200, as the text shows.
    state.sharingRegion = QRect(QPoint(10, 20), QPoint(309, 219));
    EXPECT_EQ(state.toString(),
        QStringLiteral("RoomState: isStateSaved? 1, isInCall? 0, isMicOn? 1, isSpeakerOn? 0, isCam1On? 0, "
                       "isCam2On? 1, sharingSatus = 3, sharingDesktopScrnNo = 1, shareAppWindowTitle = , "
                       "sharingRegion = QRect{(10, 20) [300 x 200]}"));
    state.reset();
    EXPECT_FALSE(state.isStateSaved);
    EXPECT_TRUE(state.sharingRegion.isNull());
    // A null QRect has its bottom-right corner one pixel before its top-left, hence -1, -1.
    EXPECT_EQ(state.sharingRegion, QRect(QPoint(0, 0), QPoint(-1, -1)));
}

class SavedState : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        model.setContacts({ { kPartnerId, QStringLiteral("Bea") } });
        // The room holds the addresses of the host and the model, which are therefore declared
        // before it in the fixture.
        room = std::make_unique<CallRoom>(SessionKindPrivateCall, &host, &model);
        room->grant({ RoomPermission::Invite, RoomPermission::Camera, RoomPermission::Speaker,
            RoomPermission::Microphone, RoomPermission::AudioCallsAndVideoMail, RoomPermission::AudioCalls });
        // This user and one partner: the two people with whom a restore may place the call again.
        // Tests add a third person or remove the partner to leave that case.
        room->addPerson(kOwnId, QStringLiteral("Ann"));
        room->addPerson(kPartnerId, QStringLiteral("Bea"));
        room->applyPermissions();
        room->show();
    }
    // A reference to the live record, so a test can write what a loss would have saved without
    // causing a loss.
    RoomState& state() { return room->roomCalls().savedState(); }
    void micAndSpeakerOn()
    {
        // These calls toggle, and the argument is not the wanted state: the same call turns the
        // microphone on here and off again at the end of a share case.
        room->switchMic(false);
        room->switchSpeaker(false);
    }
    // A saved share of that status, microphone and speaker on, the call off.
    void savedShare(int status, int screen = 0, const QRect& region = QRect())
    {
        state().isStateSaved = true;
        state().isMicOn = true;
        state().isSpeakerOn = true;
        state().sharingStatus = status;
        state().sharingDesktopScrnNo = screen;
        state().sharingRegion = region;
    }
    // The resume question the restore left open.
    static VBasicDialog* question() { return ModalAnswerer::findTopLevel<VBasicDialog>(); }
    static QPushButton* button(QWidget* dialog, const QString& text)
    {
        // Hidden buttons are skipped. Without a match the result is null, which restoreAnswering
        // records as a question that was not answered.
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == text)
                return b;
        return nullptr;
    }
    // Restores, then clicks Yes or No on the resume question.
    void restoreAnswering(bool yes)
    {
        // Returns with the question still open, which is why the dialog can be looked up and
        // clicked on the next lines.
        room->roomCalls().restoreRoomToSavedState();
        VBasicDialog* ask = question();
        QPushButton* answer = ask ? button(ask, yes ? QStringLiteral("Yes") : QStringLiteral("No")) : nullptr;
        // Kept for the caller to check; otherwise a question that never opened could pass for one
        // that was answered.
        answered = answer != nullptr;
        if (answer)
            QTest::mouseClick(answer, Qt::LeftButton);
        // A dialog released with deleteLater goes away only when its event is delivered, and no
        // event loop runs here to do that.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(question(), nullptr);
    }

    RecordingRoomHost host;
    CallModel model;
    std::unique_ptr<CallRoom> room;
    BalloonCatcher balloons;
    bool answered = false;
};

TEST_F(SavedState, ALossSavesTheCallTheDevicesAndTheShareOnceAndPausedCamerasCountAsOff)
{
    micAndSpeakerOn();
    room->roomCalls().setCallEstablished(true);
    // Value 1 is a camera that is on. Value 2 is a paused one, which has to be saved as off.
    room->cam1 = 2;
    room->cam2 = 1;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect whole = screen->geometry();
    // One pixel free on each side, so the share must be saved as the whole screen, status 1, and
    // not as a region.
    room->openRegion(whole.adjusted(1, 1, -1, -1));
    testsupport::LogCapture log;
    room->onLostRoomConnection();
    // A copy, so that it still holds the first loss when the room's own record is compared with it
    // after the second.
    const RoomState first = room->roomCalls().roomState();
    EXPECT_TRUE(first.isStateSaved);
    EXPECT_TRUE(first.isInCall);
    EXPECT_TRUE(first.isMicOn);
    EXPECT_TRUE(first.isSpeakerOn);
    EXPECT_FALSE(first.isCam1On);
    EXPECT_TRUE(first.isCam2On);
    EXPECT_EQ(first.sharingStatus, 1);
    EXPECT_EQ(first.sharingDesktopScrnNo, QGuiApplication::screens().indexOf(screen));
    EXPECT_TRUE(room->calls.contains(QStringLiteral("noShareMenuChosen")));
    EXPECT_EQ(log.count(QStringLiteral("Lost connection to chat room: ") + first.toString()), 1);
    // The loss switched audio off and ended the call; a second loss keeps what the first saved.
    EXPECT_FALSE(room->isMicOn());
    EXPECT_FALSE(room->roomCalls().callEstablished());
    // Audio and call are off by now and the share is a small region. If the second loss saved
    // again, the text would show status 3 with the microphone and the call off.
    room->openRegion(QRect(10, 10, 200, 100));
    room->onLostRoomConnection();
    EXPECT_EQ(room->roomCalls().roomState().toString(), first.toString());
}

TEST_F(SavedState, AnOrdinaryRoomSavesNothing)
{
    // A second room of another kind beside the fixture's private one. Its microphone is on, so
    // there would be something to save.
    CallRoom ordinary(SessionKindOrdinary, &host, &model);
    ordinary.switchMic(false);
    ordinary.onLostRoomConnection();
    EXPECT_FALSE(ordinary.roomCalls().roomState().isStateSaved);
}

TEST_F(SavedState, ReEntryWithTwoUsersAndACallPlacesTheCallAndRestoresOnAcceptance)
{
    state().isStateSaved = true;
    state().isInCall = true;
    state().isMicOn = true;
    state().isSpeakerOn = false;
    state().isCam1On = true;
    room->roomCalls().restoreCallStateOnEntry();
    QTimer& delay = room->roomCalls().restoreStateTimer();
    ASSERT_TRUE(delay.isActive());
    // The call is not placed on entry itself but 100 ms later, once. The test fires the timer by
    // hand instead of waiting.
    EXPECT_EQ(delay.interval(), 100);
    EXPECT_TRUE(delay.isSingleShot());
    EXPECT_EQ(room->count(OP_VOIP_CONF_REQUEST), 0);
    roomtest::fire(delay);
    ASSERT_EQ(room->count(OP_VOIP_CONF_REQUEST), 1);
    // The state has to survive until the partner answers, because the answer decides whether it is
    // restored or thrown away.
    EXPECT_TRUE(room->roomCalls().roomState().isStateSaved);
    room->answer(kPartnerId, kOwnId, true);
    // The answer turns both on; the restore then puts the speaker back off and camera one on.
    EXPECT_TRUE(room->isMicOn());
    EXPECT_FALSE(room->isSpeakerOn());
    EXPECT_EQ(room->cam1, 1);
    EXPECT_FALSE(room->roomCalls().roomState().isStateSaved);
}

TEST_F(SavedState, ADeclinedRenewedCallResetsTheState)
{
    state().isStateSaved = true;
    state().isInCall = true;
    state().isMicOn = true;
    // Called directly, without the entry timer, so the request is out when the call returns.
    room->roomCalls().onRestoreChatRoomState();
    ASSERT_EQ(room->count(OP_VOIP_CONF_REQUEST), 1);
    room->answer(kPartnerId, kOwnId, false);
    EXPECT_FALSE(room->roomCalls().roomState().isStateSaved);
    // The microphone was saved as on, but a declined call drops the state without applying it.
    EXPECT_FALSE(room->isMicOn());
}

TEST_F(SavedState, WithThreeUsersTheStateComesBackWithoutACall)
{
    room->addPerson(kThirdId, QStringLiteral("Cid"));
    state().isStateSaved = true;
    state().isInCall = true;
    state().isMicOn = true;
    state().isSpeakerOn = true;
    room->roomCalls().onRestoreChatRoomState();
    // A call was saved, but with a third person in the room it is not placed again. The devices
    // come back at once, as there is no answer to wait for.
    EXPECT_EQ(room->count(OP_VOIP_CONF_REQUEST), 0);
    EXPECT_TRUE(room->isMicOn());
    EXPECT_TRUE(room->isSpeakerOn());
    EXPECT_FALSE(room->roomCalls().roomState().isStateSaved);
}

TEST_F(SavedState, TheOtherUserGoneDuringTheOutageResetsTheStateAndPlacesNoCall)
{
    // Leaves this user alone in the room, so there is nobody to call.
    room->leave(kPartnerId);
    state().isStateSaved = true;
    state().isInCall = true;
    state().isMicOn = true;
    room->roomCalls().onRestoreChatRoomState();
    EXPECT_EQ(room->count(OP_VOIP_CONF_REQUEST), 0);
    EXPECT_FALSE(room->isMicOn());
    EXPECT_FALSE(room->roomCalls().roomState().isStateSaved);
    // The partner who left is not invited back either.
    EXPECT_EQ(model.count(OP_INVITE_USER_TO_ROOM), 0);
}

TEST_F(SavedState, ASavedShareResumesAfterTheQuestionOrOpensTheShareMenu)
{
    struct Case {
        const char* what;
        int status;
        int screen;
        QRect region;
        QStringList calls;
        const char* line;
    };
    // Two screens side by side, so the valid numbers are 0 and 1; the cases with 2 and -1 fall
    // outside the list.
    const QList<QRect> screens { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
    // Each case gives the saved share, the one call expected from the room and the log line that
    // goes with it. A share that can't be resumed as it was ends in the share menu, toggleShare,
    // instead of being dropped. The first region runs from x -300 to 100, so part of it lies on
    // the first screen, which is enough to reopen it; the second ends at -100, -100 and touches
    // neither screen.
    const Case cases[] = {
        { "screen two again", 1, 1, QRect(), { "restartDesktopShare 1" },
            "restoreRoomToSavedState: start sharing screen" },
        { "a screen no longer there", 1, 2, QRect(), { "toggleShare" },
            "restoreRoomToSavedState: unable to resume previous share. show app share menu instead" },
        { "a negative screen", 1, -1, QRect(), { "toggleShare" },
            "restoreRoomToSavedState: unable to resume previous share. show app share menu instead" },
        { "an application window", 2, 0, QRect(), { "toggleShare" },
            "restoreRoomToSavedState: currently, resuming application sharing is only supported on windows" },
        { "a region whose top-right corner alone is on a screen", 3, 0, QRect(QPoint(-300, 100), QPoint(100, 500)),
            { "openShareRegion 0 0" }, "restoreRoomToSavedState: start sharing region" },
        { "a region off every screen", 3, 0, QRect(QPoint(-900, -800), QPoint(-100, -100)), { "toggleShare" },
            "restoreRoomToSavedState: unable to resume previous share. show app share menu instead" },
    };
    room->useScreens = true;
    room->screens = screens;
    for (const Case& c : cases) {
        // The list is compared as a whole below, so calls left from the case before, or from
        // switching its audio off, would fail this one.
        room->calls.clear();
        savedShare(c.status, c.screen, c.region);
        // A new capture for each case, so that the expected count of 1 refers to this restore
        // alone.
        testsupport::LogCapture log;
        restoreAnswering(true);
        EXPECT_TRUE(answered) << c.what;
        QStringList expected;
        for (const QString& call : c.calls)
            expected << call;
        EXPECT_EQ(room->calls, expected) << c.what;
        EXPECT_EQ(log.count(QString::fromLatin1(c.line)), 1) << c.what << "\n" << log.text().toStdString();
        EXPECT_EQ(log.count(QStringLiteral("restoreRoomToSavedState: resume sharing...")), 1) << c.what;
        // Audio returns in each case, also where the share itself could not be resumed.
        EXPECT_TRUE(room->isMicOn()) << c.what;
        EXPECT_FALSE(room->roomCalls().roomState().isStateSaved) << c.what;
        if (c.status == 3 && c.calls.first().startsWith(QStringLiteral("openShareRegion"))) {
            ASSERT_NE(room->region, nullptr);
            // The window gets the saved geometry unchanged, even though its left part lies outside
            // the screens.
            EXPECT_EQ(room->region->geometry(), c.region) << c.what;
            ASSERT_NE(room->toolBar, nullptr);
            EXPECT_EQ(room->toolBar->starts, 1) << c.what;
        }
        // The next case starts with audio off again.
        if (room->isMicOn())
            room->switchMic(false);
        // Checked first because the switch toggles: called while the speaker is off, it would turn
        // it on for the next case.
        if (room->isSpeakerOn())
            room->switchSpeaker(false);
    }
}

TEST_F(SavedState, DecliningTheQuestionSharesNothingAndResets)
{
    room->useScreens = true;
    room->screens = { QRect(0, 0, 1920, 1080) };
    savedShare(1, 0);
    restoreAnswering(false);
    EXPECT_TRUE(answered);
    // A No doesn't open the share menu either, unlike a share that can't be resumed.
    EXPECT_TRUE(room->calls.isEmpty()) << room->calls.join(", ").toStdString();
    // The answer decides about the share alone; the microphone comes back all the same.
    EXPECT_TRUE(room->isMicOn());
    EXPECT_FALSE(room->roomCalls().roomState().isStateSaved);
}

TEST_F(SavedState, TheQuestionAsksWithYesAsTheDefault)
{
    room->useScreens = true;
    room->screens = { QRect(0, 0, 1920, 1080) };
    savedShare(1, 0);
    QString text;
    bool yesDefault = false;
    room->roomCalls().restoreRoomToSavedState();
    VBasicDialog* ask = question();
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(ask->isModal());
    // The text and the default button are read while the dialog is open, since Return closes it;
    // the values are compared afterwards.
    for (QLabel* l : ask->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("You were")))
            text = l->text();
    for (QPushButton* b : ask->findChildren<QPushButton*>())
        if (b->isDefault())
            yesDefault = b->text().contains(QStringLiteral("Yes"));
    // Return takes the default.
    QTest::keyClick(ask, Qt::Key_Return);
    EXPECT_EQ(room->calls, QStringList({ "restartDesktopShare 0" }));
    EXPECT_EQ(text,
        QStringLiteral(
            "You were sharing your screen when you lost connection. Would you like to resume your sharing?"));
    EXPECT_TRUE(yesDefault);
}

TEST_F(SavedState, TheWindowGoingWhileTheQuestionIsOpenTakesTheQuestionAlong)
{
    savedShare(1, 0);
    room->roomCalls().restoreRoomToSavedState();
    // A QPointer turns null when its dialog is deleted, so the test can see the deletion without
    // touching a dead object.
    QPointer<VBasicDialog> ask = question();
    ASSERT_NE(ask, nullptr);
    // The record is already reset while the question is open, so what a Yes resumes cannot be read
    // from it at that point.
    EXPECT_FALSE(room->roomCalls().roomState().isStateSaved);
    room.reset();
    // Gone together with the room, without any deferred deletion being delivered first.
    EXPECT_TRUE(ask.isNull());
    EXPECT_EQ(question(), nullptr);
}

TEST_F(SavedState, ACloseWhileTheQuestionIsOpenDismissesItAndResumesNothing)
{
    room->useScreens = true;
    room->screens = { QRect(0, 0, 1920, 1080) };
    savedShare(1, 0);
    room->roomCalls().restoreRoomToSavedState();
    QPointer<VBasicDialog> ask = question();
    ASSERT_NE(ask, nullptr);
    // Closing leaves the room object alive, unlike the reset in the test before, so a late answer
    // could still reach it.
    room->close();
    EXPECT_EQ(question(), nullptr);
    // A late answer to the dismissed question resumes nothing.
    if (ask)
        ask->accept();
    // Delivers a pending deletion, so the dismissed dialog must really be gone and not merely
    // hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ask.isNull());
    EXPECT_FALSE(room->calls.contains(QStringLiteral("restartDesktopShare 0"))) << room->calls.join(", ").toStdString();
}

TEST_F(SavedState, NothingSharedAsksNothing)
{
    state().isStateSaved = true;
    state().isCam2On = true;
    testsupport::LogCapture log;
    room->roomCalls().restoreRoomToSavedState();
    // Camera two is turned on through its button handler. As the one entry in the list, it also
    // shows that neither a share nor the share menu was opened.
    EXPECT_EQ(room->calls, QStringList({ QStringLiteral("onVideoTwoButton") }));
    EXPECT_EQ(log.count(QStringLiteral("restoreRoomToSavedState: toggle cam2 ON")), 1);
    // This line gives the state of the room, not the saved one, so camera two reads False although
    // it was saved as on.
    EXPECT_EQ(log.count(QStringLiteral(
                  "restoreRoomToSavedState: current - micOn? False, speakerOn? False, videoOneRoomState == VideoIsOn? "
                  "False, videoTwoRoomState == VideoIsOn? False")),
        1)
        << log.text().toStdString();
    EXPECT_FALSE(room->roomCalls().roomState().isStateSaved);
}

} // namespace
