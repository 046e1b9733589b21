// Microphone and speaker of the room window: the toggles, their hover pop-ups with volume and level
// graph, live levels and talkers (handed on to an open task list, an open video-message dialog and the
// local recorder), device labels, the two help pop-ups, the window's side of a meeting-role change and
// the switch of every audio/video control. The state lives in the room session; the buttons follow it only through the
// toggles. The remaining top-bar receivers (calls, the audio bridge, recording, network health) get their
// behaviour with their features and until then do nothing.
#include "base/globals.h"
#include "base/log.h"
#include "base/userPrefs.h"
#include "engine/vClientManager.h"
#include "media/telvarAudio.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "ui/content/audioLevelView.h"
#include "ui/content/roomContentView.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/models/mgrModel.h"
#include "ui/models/roomPeople.h"
#include "ui/room/roomCalls.h"
#include "ui/room/roomNetworkHealth.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/room/toolbarWidget.h"
#include "ui/sip/sipBridgeButton.h"

#include <QAction>
#include <QLabel>
#include <QStandardItem>
#include <QTimer>

namespace {

// These ids go to themeImagePath(). showMicState() and rescaleAvIcons() both choose between the
// same pair, so the scaled icon and the plain one show the same state.
constexpr int kMicOnIcon = 22;
constexpr int kMicOffIcon = 23;
constexpr int kSpeakerOnIcon = 24;
constexpr int kSpeakerOffIcon = 25;
// The hover pop-ups close this long after the pointer leaves the button, while hideHoverPopups()
// closes them at once.
constexpr int kPopupCloseMs = 100;
constexpr int kHelpLifetimeMs = 3000;

// Cuts the fraction off instead of rounding: 250 at a scale of 1.25 is 312.5 and gives 312.
int truncScaled(int size, double s)
{
    return int(size * s);
}

} // namespace

// ---- Buttons ----

void RoomWidget::setAvButton(HoverButton* button, int icon, bool checked, bool onLook)
{
    if (!button)
        return;
    button->setIcon(crispIcon(themeImagePath(icon)));
    // The theme image id of the icon shown, for the look's checks.
    button->setProperty("avIconId", icon);
    // The button has to be checkable before it can be checked: Qt ignores setChecked() on a button
    // that is not.
    button->setCheckable(true);
    button->setChecked(checked);
    button->setStyleSheet(avButtonStyle(onLook));
}

// setAvButton() installs an icon that takes no account of the window scale, so the show functions
// call this after it. It redoes both camera buttons as well, whichever button changed.
void RoomWidget::rescaleAvIcons()
{
    // At a scale of exactly 1.0 the icons from setAvButton() are left as they are.
    if (m_scaleFactor == 1.0)
        return;
    const struct {
        HoverButton* button;
        int icon;
    } buttons[] = {
        { m_micButton, micShownOn() ? kMicOnIcon : kMicOffIcon },
        { m_speakerButton, speakerShownOn() ? kSpeakerOnIcon : kSpeakerOffIcon },
        { m_videoOneButton,
            videoOneState() == 1       ? 26
                : videoOneState() == 2 ? 28
                                       : 27 },
        { m_videoTwoButton,
            videoTwoState() == 1       ? 26
                : videoTwoState() == 2 ? 28
                                       : 27 },
    };
    for (const auto& b : buttons) {
        const QString path = themeImagePath(b.icon);
        // A missing button or an icon without a theme image is skipped and keeps the icon it has.
        if (b.button && !path.isEmpty())
            setScaledButtonIcon(b.button, path, m_scaleFactor);
    }
}

// ---- Toggles ----

bool RoomWidget::micShownOn() const
{
    // Two conditions meet here: the room wants the microphone and the device has really started.
    // Between a click and the device's start the button therefore still shows muted, and without a
    // client manager it can never show on.
    return isMicOn() && managerModel() && managerModel()->micDeviceState() == kAudioDeviceStarted;
}

bool RoomWidget::speakerShownOn() const
{
    return isSpeakerOn() && managerModel() && managerModel()->speakerDeviceState() == kAudioDeviceStarted;
}

void RoomWidget::onMicButton()
{
    // A click (or its key) that asks for the microphone hears back if the device fails.
    const QObject* by = sender();
    // sender() is null when this is called as a plain function, so only the button or the shortcut
    // action counts as the user asking. The test has to come before switchMic(), which flips
    // isMicOn(); a click that turns the microphone off sets nothing.
    if (!isMicOn() && by && (by == m_micButton || by == m_micShortcutAct))
        m_micAskedByUser = true;
    switchMic(true);
}

// This is a toggle, not a setter: callers that want a given state test isMicOn() first, as
// micButtonOn() and micButtonOff() do. startAudio matters only when turning on.
void RoomWidget::switchMic(bool startAudio)
{
    setMicOn(!isMicOn());
    const bool on = isMicOn();
    VLOG << (on ? "onMicButton: mic turned ON " : "onMicButton: mic turned OFF ");
    // Turning off withdraws the user's request, so a failure reported later opens no dialog for
    // it.
    if (!on)
        m_micAskedByUser = false;
    // While a video message is being made the room hears nothing of it.
    if (!m_videoMessageDialog && managerModel()) {
        if (on)
            managerModel()->roomMicOn(this, startAudio);
        else
            managerModel()->roomMicOff(this, true);
    }
    // After turning on, this usually has to wait for the device: the look changes to on when
    // onAudioDeviceState() reports the start and calls showMicState() again.
    showMicState();
}

// Brings the pop-up titles, level bar, recorder mirror and button in line with micShownOn(). It
// changes no state, so it may be called at any time.
void RoomWidget::showMicState()
{
    const bool on = micShownOn();
    const QString title = on ? tr("Microphone is ON") : tr("Microphone is muted");
    if (m_micHoverPopup)
        m_micHoverPopup->setText(title);
    if (m_micHelpPopup)
        m_micHelpPopup->setText(title);
    const int icon = on ? kMicOnIcon : kMicOffIcon;
    if (m_recordingAvMirror) {
        m_recordingAvMirror->setMicLevel(0);
        m_recordingAvMirror->mirrorMicButton(themeImagePath(icon), on);
    }
    // The bar is cleared on each change because onMicLevel() returns before the bar while the
    // microphone is off; without this the last level would stay on display.
    if (m_micLevelBar)
        m_micLevelBar->setValue(0);
    setAvButton(m_micButton, icon, on, on);
    // Must follow setAvButton(), which has just replaced the scaled icon.
    rescaleAvIcons();
}

void RoomWidget::onSpeakerButton()
{
    const QObject* by = sender();
    if (!isSpeakerOn() && by && by == m_speakerButton)
        m_speakerAskedByUser = true;
    switchSpeaker(true);
}

// A toggle like switchMic(), so callers test isSpeakerOn() first. The new state is also kept in
// m_speakerOn, which enableAvControls() reads.
void RoomWidget::switchSpeaker(bool startAudio)
{
    m_speakerOn = !isSpeakerOn();
    setSpeakerOn(m_speakerOn);
    const bool on = m_speakerOn;
    // Turning on takes the label afresh from the selected device, which replaces a text such as
    // "No Speaker Found" left by an earlier failure.
    if (on && managerModel())
        m_speakerLabel = managerModel()->selectedSpeaker();
    if (!on)
        m_speakerAskedByUser = false;
    if (managerModel()) {
        if (on)
            managerModel()->roomSpkrOn(this, startAudio);
        else
            managerModel()->roomSpkrOff(this, true);
    }
    showSpeakerState();
}

void RoomWidget::showSpeakerState()
{
    const bool on = speakerShownOn();
    if (m_speakerPopup)
        m_speakerPopup->setText(on ? tr("Speaker is ON") : tr("Speaker is OFF"));
    const int icon = on ? kSpeakerOnIcon : kSpeakerOffIcon;
    if (m_recordingAvMirror) {
        m_recordingAvMirror->setSpeakerLevel(0);
        m_recordingAvMirror->mirrorSpeakerButton(themeImagePath(icon), on);
    }
    if (m_speakerLevelBar)
        m_speakerLevelBar->setValue(0);
    setAvButton(m_speakerButton, icon, on, on);
    rescaleAvIcons();
}

// Receives device reports for both directions. A failure turns the room's state off, settles the
// label and may open a dialog; whatever the report, the button is refreshed at the end.
void RoomWidget::onAudioDeviceState(int direction, int state)
{
    const bool mic = direction == kAudioMicrophone;
    // A reference, so that the reset further down reaches the member of the right direction.
    bool& asked = mic ? m_micAskedByUser : m_speakerAskedByUser;
    // Copied now because switching off below clears the flag, and the choice to show a dialog
    // comes after that.
    const bool userAsked = asked;
    if (state == kAudioDeviceFailed) {
        // The device the room wanted is not there: the room's state goes off, never on without sound.
        const bool wanted = mic ? isMicOn() : isSpeakerOn();
        VLOG << (mic ? "The microphone failed to start" : "The speaker failed to start")
             << (wanted ? ": turned off" : "");
        // Runs before the label is read, since it rewrites both audio labels from the current
        // device lists.
        onDeviceNotFound();
        // The switches are toggles, so they may run only when the state is on; otherwise a failure
        // would turn the device on again.
        if (wanted) {
            if (mic)
                switchMic(true);
            else
                switchSpeaker(true);
        }
        // Example: if "USB Mic" is selected and listed, the label equals the selection and becomes
        // "No Microphone Found". If it is not listed but other microphones are, the label is
        // "Preferred Microphone not found" and is kept.
        const QString& label = mic ? m_micLabel : m_speakerLabel;
        const QString selected = managerModel()
            ? (mic ? managerModel()->selectedMicrophone() : managerModel()->selectedSpeaker())
            : QString();
        // The device check above named the selected device when it is listed: a listed device that did
        // not start is no device either. Its other texts already say what is missing.
        const QString text
            = label.isEmpty() || label == selected ? (mic ? tr("No Microphone Found") : tr("No Speaker Found")) : label;
        if (mic)
            m_micLabel = text;
        else
            m_speakerLabel = text;
        // A dialog appears only for a device the user asked for by hand and that was still wanted.
        // Failures after an automatic switch change just the label and the button.
        if (userAsked && wanted)
            showDeviceFailure(text);
    }
    // A start or a failure answers the user's request and ends it. A stop does not, so a stop
    // reported before the new start leaves the request waiting.
    if (state != kAudioDeviceStopped)
        asked = false;
    // Needed for a start as well: no switch ran in that case, and this is what turns the button's
    // look to on.
    if (mic)
        showMicState();
    else
        showSpeakerState();
}

// While a dialog is there its text is replaced, so a microphone and a speaker failing together
// share one dialog that shows the later text.
void RoomWidget::showDeviceFailure(const QString& text)
{
    if (m_deviceDialog) {
        m_deviceDialog->setText(text);
        return;
    }
    m_deviceDialog = new VDialog(nullptr, nullptr, gFullProductName, text, this);
}

// Does nothing if the microphone is already on. It goes past onMicButton(), so it does not count
// as a request by the user and a failing device opens no dialog.
void RoomWidget::micButtonOn()
{
    if (!isMicOn())
        switchMic(true);
}

void RoomWidget::micButtonOff()
{
    if (isMicOn())
        switchMic(true);
}

void RoomWidget::speakerButtonOn()
{
    if (!isSpeakerOn())
        switchSpeaker(true);
}

void RoomWidget::speakerButtonOff()
{
    if (isSpeakerOn())
        switchSpeaker(true);
}

// The speaker comes back on only with the speaker permission, and a speaker that is already on is
// left alone.
void RoomWidget::restoreSpeaker()
{
    if (hasPermission(RoomPermission::Speaker) && !isSpeakerOn())
        switchSpeaker(true);
}

// ---- Hover pop-ups ----

void RoomWidget::hideHoverPopups()
{
    // Closing ends in each pop-up's done handling, which forgets it.
    const QPointer<CustomPopup> popups[]
        = { m_themeHelpPopup.data(), m_micHelpPopup.data(), m_cameraOnePopup.data(), m_cameraTwoPopup.data(),
              m_micHoverPopup.data(), m_speakerPopup.data(), m_calls->callPopup(), m_networkHealth->popup() };
    // The array holds its own guarded pointers because close() can run a done handler that resets
    // the member. A pop-up destroyed along the way turns null here and is skipped.
    for (const QPointer<CustomPopup>& popup : popups)
        if (popup)
            popup->close();
}

void RoomWidget::leaveEvent(QEvent* event)
{
    QClientRoom::leaveEvent(event);
    hideHoverPopups();
}

// The bar's position is relative to m_mediaButtons, so both offsets are added to get room window
// coordinates. At a scale of 1.25 the pop-up starts 250 pixels left of the bar, one pixel below
// it, and measures 312 by 162.
void RoomWidget::placeAudioPopup(QWidget* popup, QWidget* bar)
{
    const double s = m_scaleFactor;
    const int x = m_mediaButtons->x() + bar->x() - truncScaled(200, s);
    const int y = m_mediaButtons->y() + bar->y() + bar->height() + 1;
    popup->move(x, y);
    popup->resize(truncScaled(250, s), truncScaled(130, s));
    popup->show();
}

void RoomWidget::onMicHover()
{
    hideHoverPopups();
    // Tested after the others were closed: if this pop-up is still registered, a second one would
    // overwrite the pointer to it. The level bar is needed to place the pop-up.
    if (m_micHoverPopup || !m_micLevelBar)
        return;
    auto* popup
        = new AudioCustomPopup(micShownOn() ? tr("Microphone is ON") : tr("Microphone is muted"), m_micLabel, this);
    m_micHoverPopup = popup;
    // The pop-up is registered a second time here, and onMicPopupDone() has to clear both places.
    setMicPopup(popup);
    connect(popup, &CustomPopup::done, this, &RoomWidget::onMicPopupDone);
    connect(popup, &CustomPopup::settings, this, &RoomWidget::onConfigButton);
    connect(popup, &AudioCustomPopup::valueChanged, this, &RoomWidget::onMicVolumeSlider);
    if (managerModel())
        popup->setVolume(managerModel()->micVolume());
    placeAudioPopup(popup, m_micLevelBar);
}

void RoomWidget::onSpeakerHover()
{
    hideHoverPopups();
    if (m_speakerPopup || !m_speakerLevelBar)
        return;
    auto* popup
        = new AudioCustomPopup(speakerShownOn() ? tr("Speaker is ON") : tr("Speaker is OFF"), m_speakerLabel, this);
    m_speakerPopup = popup;
    connect(popup, &CustomPopup::done, this, &RoomWidget::onSpeakerPopupDone);
    connect(popup, &CustomPopup::settings, this, &RoomWidget::onConfigButton);
    connect(popup, &AudioCustomPopup::valueChanged, this, &RoomWidget::onSpkrVolumeSlider);
    // The slider starts from the manager's volume, so changes made while no pop-up was open are
    // picked up here.
    if (managerModel())
        popup->setVolume(managerModel()->speakerVolume());
    placeAudioPopup(popup, m_speakerLevelBar);
}

void RoomWidget::onMicLeave()
{
    if (m_micHoverPopup)
        m_micHoverPopup->startCloseTimer(kPopupCloseMs);
}

void RoomWidget::onSpeakerLeave()
{
    if (m_speakerPopup)
        m_speakerPopup->startCloseTimer(kPopupCloseMs);
}

// Called from the pop-up's own signal, hence deleteLater(): deleting it directly would destroy the
// sender while it is still emitting. The pointer is cleared at once, so the next hover can open a
// new pop-up.
void RoomWidget::onMicPopupDone()
{
    if (m_micHoverPopup)
        m_micHoverPopup->deleteLater();
    m_micHoverPopup = nullptr;
    setMicPopup(nullptr);
}

void RoomWidget::onSpeakerPopupDone()
{
    if (m_speakerPopup)
        m_speakerPopup->deleteLater();
    m_speakerPopup = nullptr;
}

void RoomWidget::onMicVolumeSlider(int value)
{
    qCInfo(logCategoryAudio).noquote().nospace() << "***VOL*** RoomWidget::onMicVolumeSlider=" << value;
    if (managerModel())
        managerModel()->setMicVolume(value);
}

void RoomWidget::onSpkrVolumeSlider(int value)
{
    if (managerModel())
        managerModel()->setSpeakerVolume(value);
}

// The opposite direction to onMicVolumeSlider(): a volume set elsewhere moves the slider. With no
// pop-up open nothing is lost, as onMicHover() reads the volume again.
void RoomWidget::setMicVolumeUi(int volume)
{
    if (m_micHoverPopup)
        m_micHoverPopup->setVolume(volume);
}

void RoomWidget::setSpeakerVolumeUi(int volume)
{
    if (m_speakerPopup)
        m_speakerPopup->setVolume(volume);
}

// ---- Levels and talkers ----

AudioLevelView* RoomWidget::taskListLevels() const
{
    // Gives null for a missing or hidden task list and for a view that takes no levels, so callers
    // have to test the result.
    RoomContentView* list = m_roomStage->view(StageView::TaskList);
    return list && !list->isHidden() ? dynamic_cast<AudioLevelView*>(list) : nullptr;
}

AudioLevelView* RoomWidget::videoMessageLevels() const
{
    return dynamic_cast<AudioLevelView*>(m_videoMessageDialog.data());
}

void RoomWidget::recordSpeakerAudio(bool on)
{
    // Without a client manager or an audio thread the request is dropped and not remembered for
    // later.
    if (TelvarAudio* audio = managerModel() ? managerModel()->audioThread() : nullptr)
        audio->setRecordSpeakerAudio(on);
}

void RoomWidget::onMicLevel(int level, int offset, int graphA, int graphB)
{
    Q_UNUSED(graphB)
    if (AudioLevelView* taskList = taskListLevels()) {
        // The task list gets the raw level, before any scaling and whether or not the room's
        // microphone is on.
        taskList->onMicLevel(level);
        // A video message being recorded: the level is the task list's alone.
        if (isAudioLoopback())
            return;
    }
    // An open video-message dialog takes the level instead.
    if (m_videoMessageDialog) {
        if (AudioLevelView* dialog = videoMessageLevels())
            dialog->onMicLevel(level);
        // Returns even if the dialog takes no levels, so the room's bar, the recorder mirror and
        // the talker mark stay still while it is open.
        return;
    }
    // Placed ahead of the on/off test, so the graph in the pop-up moves even while the microphone
    // is off.
    if (m_micHoverPopup)
        m_micHoverPopup->addAudioLevel(graphA);
    if (!isMicOn())
        return;
    // Levels up to 50 count as silence and show 0. Just above that the value jumps: 51 with offset
    // 0 gives 3051 / 100 = 30. A negative offset lowers it: 51 with -2000 gives 1051 / 100 = 10.
    int shown = 0;
    if (level > 50)
        shown = (level + offset + 3000) / 100;
    if (m_micLevelBar)
        m_micLevelBar->setLevel(shown);
    if (m_recordingAvMirror)
        m_recordingAvMirror->setMicLevel(shown);
    // With offset 0 each level above 50 passes this test; a strongly negative offset can keep a
    // weak signal from marking the user as a talker.
    if (shown > 10)
        onSpeakingStarted(ownUserId());
}

void RoomWidget::onSpeakerLevel(int level, uint64_t userId)
{
    // Up to 200, or with the speaker off, the result is 0; 201 gives 3201 / 100 = 32. The sum is
    // unsigned so that adding 3000 to a very large level cannot overflow a signed int.
    const int shown = level > 200 && isSpeakerOn() ? int((unsigned(level) + 3000u) / 100u) : 0;
    // The dialog and the task list get the raw level, even with the speaker off, and unlike
    // onMicLevel() neither of them ends the handling.
    if (AudioLevelView* dialog = videoMessageLevels())
        dialog->onSpeakerLevel(level);
    if (AudioLevelView* taskList = taskListLevels())
        taskList->onSpeakerLevel(level);
    if (m_recordingAvMirror)
        m_recordingAvMirror->setSpeakerLevel(shown);
    // Sound with user id 0 goes to the bridge's bar, but only while the bridge is connected and
    // that bar is visible; otherwise it moves the speaker bar like other sound.
    const bool bridge = userId == 0 && m_sipButton && m_sipButton->isBridgeConnected() && m_bridgeLevelBar
        && m_bridgeLevelBar->isVisible();
    if (bridge)
        m_bridgeLevelBar->setLevel(shown);
    else if (m_speakerLevelBar)
        m_speakerLevelBar->setLevel(shown);
    // The value is either 0 or at least 32, so this is true for each report that was not treated
    // as silence.
    if (shown > 10)
        onSpeakingStarted(userId);
    // Runs for silent reports too, not just when someone is heard.
    feedRecorderSpeakerAudio();
}

void RoomWidget::onAudioLevel(int a, int b)
{
    Q_UNUSED(b)
    if (m_speakerPopup)
        m_speakerPopup->addAudioLevel(a);
}

// ---- Meeting roles ----

void RoomWidget::onMeetingRoleChanged(uint64_t userId, int role)
{
    // The people model records the role, in every kind of room.
    QClientRoom::onMeetingRoleChanged(userId, role);
    // Other kinds of room stop once the base class has handled the role. The base call has to come
    // first because isPresenter() below must see the new role.
    if (sessionKind() != SessionKindOrdinary)
        return;
    // The local user's pointer on the whiteboard, moved off the board for a user who is no presenter,
    // comes with the whiteboard; the refresh of the hands-up list comes with the raised hands.
    if (userId == ownUserId() && isPresenter() && (!m_peoplePane || m_peoplePane->isHidden()))
        onPeopleButton();
    // Repaints the people list for a change to any user's role, not just the local user's.
    if (m_peopleView)
        m_peopleView->update();
}

// ---- Messages and moves ----

void RoomWidget::showAvMessage(const QString& text)
{
    m_cameraDialog = new VDialog(nullptr, nullptr, gFullProductName, text, this);
}

void RoomWidget::onMicMutedByOther(uint64_t localUserId, uint64_t mutingUserId)
{
    Q_UNUSED(localUserId)
    if (!isMicOn())
        return;
    // The microphone is known to be on here, so the toggle turns it off. If it was off already,
    // the early return means no message appears either.
    switchMic(true);
    // The muting user may not be in the people list; the text then says "another user" instead of
    // a name.
    const QStandardItem* row = findUserItem(mutingUserId);
    const bool privateCall = sessionKind() == SessionKindPrivateCall;
    QString text;
    if (row) {
        const QString name = itemText(row);
        // Both values go into one arg() call, which replaces the markers in a single pass. With
        // chained calls a room name containing "%2" would be taken for a marker.
        text = privateCall ? tr("Your microphone has been turned off by %1").arg(name)
                           : tr("Your microphone has been turned off in room %1 by %2").arg(displayName(), name);
    } else {
        text = privateCall ? tr("Your microphone has been turned off by another user")
                           : tr("Your microphone has been turned off in room %1 by another user").arg(displayName());
    }
    m_mutedDialog = new VDialog(nullptr, nullptr, gFullProductName, text, window());
}

void RoomWidget::onBreakoutSend(
    uint64_t senderId, uint64_t userId, uint64_t roomId, uint64_t breakoutId, const QString& name, uint8_t flag)
{
    if (userId == ownUserId()) {
        // A host without the RoomAvHost interface makes no move, yet the microphone and speaker
        // below are still turned off.
        if (auto* avHost = dynamic_cast<RoomAvHost*>(host()))
            avHost->moveToBreakout(roomId, breakoutId, name);
        if (isMicOn())
            switchMic(true);
        if (isSpeakerOn())
            switchSpeaker(true);
    }
    // Reached for each user who is sent, the local one included, so the breakout's user list
    // follows the others' moves too.
    Q_UNUSED(senderId)
    Q_UNUSED(flag)
    onBreakoutUsers(breakoutId, userId);
}

// ---- Device labels ----

void RoomWidget::onDeviceNotFound()
{
    VClientManager* m = managerModel();
    if (!m)
        return;
    // Three outcomes: the selected name if it is available, "Preferred Microphone not found" if
    // only other devices are listed, and "No Microphone Found" if the list is empty. The speaker
    // below follows the same pattern.
    if (m->isSelectedMicAvailable())
        m_micLabel = m->selectedMicrophone();
    else
        m_micLabel = m->microphoneList().isEmpty() ? tr("No Microphone Found") : tr("Preferred Microphone not found");
    if (m->matchSelectedSpeaker())
        m_speakerLabel = m->selectedSpeaker();
    else
        m_speakerLabel = m->speakerList().isEmpty() ? tr("No Speaker Found") : tr("Preferred Speaker not found");
    // Cameras have two outcomes only: a selection that is empty or not listed reads "No Camera
    // Found", even if other cameras are present.
    const QString one = m->selectedCameraOne();
    if (one.isEmpty() || !m->cameraList().contains(one)) {
        m_cameraOneLabel = tr("No Camera Found");
    } else {
        const QSize frame = m_cameraOneFrameSize;
        // The frame size is added only while the video state is 1 and a real size is known, for
        // example "Desk Cam 1280x720".
        if (videoOneState() == 1 && frame.width() > 0 && frame.height() > 0)
            m_cameraOneLabel = one + QLatin1Char(' ') + QString::number(frame.width()) + QLatin1Char('x')
                + QString::number(frame.height());
        else
            m_cameraOneLabel = one;
    }
    const QString two = m->selectedCameraTwo();
    m_cameraTwoLabel = !two.isEmpty() && m->cameraList().contains(two) ? two : tr("No Camera Found");
}

// ---- Help pop-ups ----

void RoomWidget::onMicHelp()
{
    if (m_micHelpPopup || !m_micLevelBar)
        return;
    auto* popup
        = new AudioHelpCustomPopup(micShownOn() ? tr("Microphone is ON") : tr("Microphone is muted"), m_micLabel, this);
    m_micHelpPopup = popup;
    connect(popup, &CustomPopup::done, this, &RoomWidget::onMicHelpPopupDone);
    connect(popup, &CustomPopup::settings, this, &RoomWidget::onConfigButton);
    connect(popup, &AudioHelpCustomPopup::showMicHelpChanged, this, &RoomWidget::onShowMicHelpChanged);
    // The size must be settled before the geometry is read, because the pop-up is aligned by its
    // right edge and its width enters the sum.
    popup->adjustSize();
    QRect r = popup->geometry();
    // Puts the right edge 10 pixels past the end of the level bar: with the bar ending at 500 and
    // a pop-up 300 wide, the left edge lands at 210.
    r.moveLeft(m_mediaButtons->x() + m_micLevelBar->x() + m_micLevelBar->width() + 10 - r.width());
    r.moveTop(m_mediaButtons->y() + m_mediaButtons->height() + 2);
    popup->setGeometry(r);
    popup->show();
    m_micHelpTimer = new QTimer(this);
    m_micHelpTimer->setSingleShot(true);
    connect(m_micHelpTimer, &QTimer::timeout, this, &RoomWidget::onMicHelpTimer);
    m_micHelpTimer->start(kHelpLifetimeMs);
}

void RoomWidget::onMicHelpTimer()
{
    // The timer is dropped before the pop-up is closed, so the done handler that follows finds no
    // timer left to clean up.
    if (m_micHelpTimer) {
        m_micHelpTimer->stop();
        m_micHelpTimer->deleteLater();
        m_micHelpTimer = nullptr;
    }
    if (m_micHelpPopup)
        m_micHelpPopup->close();
}

void RoomWidget::onMicHelpPopupDone()
{
    if (m_micHelpPopup)
        m_micHelpPopup->deleteLater();
    m_micHelpPopup = nullptr;
    // If the user closes the pop-up early its timer is still running. Left alone, it could later
    // close a newer help pop-up before its time.
    if (m_micHelpTimer) {
        m_micHelpTimer->stop();
        m_micHelpTimer->deleteLater();
        m_micHelpTimer = nullptr;
    }
}

void RoomWidget::onShowMicHelpChanged(bool show)
{
    // Read by scheduleAvHelp(); a pop-up that is already open stays open.
    m_showMicHelp = show;
}

void RoomWidget::onShowThemeHelpPopup()
{
    if (m_themeHelpPopup)
        return;
    auto* popup = new ThemeCustomPopup(tr("Change color theme"),
        tr("Select ") + QStringLiteral("\"") + tr("Theme") + QStringLiteral("\"") + tr(" from Palvek menu."), this);
    m_themeHelpPopup = popup;
    connect(popup, &CustomPopup::done, this, &RoomWidget::onThemeHelpPopupDone);
    connect(popup, &CustomPopup::settings, this, &RoomWidget::onTheme);
    connect(popup, &ThemeCustomPopup::showThemeHelpChanged, this, &RoomWidget::onShowThemeHelpChanged);
    popup->move(20, 20);
    popup->show();
    // Works as for the microphone help: either the timer closes the pop-up, or an early close ends
    // the timer in onThemeHelpPopupDone().
    m_themeHelpTimer = new QTimer(this);
    m_themeHelpTimer->setSingleShot(true);
    connect(m_themeHelpTimer, &QTimer::timeout, this, &RoomWidget::onThemeHelpTimer);
    m_themeHelpTimer->start(kHelpLifetimeMs);
}

void RoomWidget::onThemeHelpTimer()
{
    if (m_themeHelpTimer) {
        m_themeHelpTimer->stop();
        m_themeHelpTimer->deleteLater();
        m_themeHelpTimer = nullptr;
    }
    if (m_themeHelpPopup)
        m_themeHelpPopup->close();
}

void RoomWidget::onThemeHelpPopupDone()
{
    if (m_themeHelpPopup)
        m_themeHelpPopup->deleteLater();
    m_themeHelpPopup = nullptr;
    if (m_themeHelpTimer) {
        m_themeHelpTimer->stop();
        m_themeHelpTimer->deleteLater();
        m_themeHelpTimer = nullptr;
    }
}

void RoomWidget::onShowThemeHelpChanged(bool show)
{
    m_showThemeHelp = show;
}

void RoomWidget::startHelpDelay(QTimer& timer, int ms, void (RoomWidget::*slot)())
{
    // The timers are members and used again, so earlier connections to this window are removed
    // first; otherwise the slot would run once for each time the delay was started.
    timer.disconnect(this);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, slot);
    timer.start(ms);
}

void RoomWidget::scheduleAvHelp(bool micPermitted)
{
    if (sessionKind() == SessionKindPrivateCall)
        return;
    // The pending mark is cleared only when the help is really scheduled. If the button is not
    // visible yet or the permission is missing, a later call can still show it.
    if (m_showMicHelp && m_micHelpPending && micPermitted && m_micButton && m_micButton->isVisible()) {
        m_micHelpPending = false;
        startHelpDelay(m_micHelpDelay, kMicHelpDelayMs, &RoomWidget::onMicHelp);
    }
    if (m_showThemeHelp) {
        // Cleared at once so that further calls do not schedule the theme help again;
        // onShowThemeHelpChanged() can set it anew.
        m_showThemeHelp = false;
        startHelpDelay(m_themeHelpDelay, kThemeHelpDelayMs, &RoomWidget::onShowThemeHelpPopup);
    }
}

// ---- All audio/video controls ----

void RoomWidget::enableAvControls(bool enable)
{
    // Everything running is turned off before the controls are disabled. Enabling again only frees
    // the controls: microphone, speaker, video and sharing stay off until they are switched on.
    if (!enable) {
        videoOneButtonOff();
        videoTwoButtonOff();
        // toggleShare() is called only with a share session open, since here it is meant to end
        // one.
        if (sharing().isShareSessionOpen())
            toggleShare();
        if (isMicOn())
            switchMic(true);
        if (m_speakerOn)
            switchSpeaker(true);
    }
    // Buttons that do not exist are null in this list and are skipped, as are missing actions in
    // the next one.
    for (QWidget* w : std::initializer_list<QWidget*> { m_micButton, m_speakerButton, m_videoOneButton,
             m_videoTwoButton, m_sipButton.data(), m_recordingStatusLabel, m_roomKeyButton, m_whiteboardButton,
             m_snapButton, m_shareButton })
        if (w)
            w->setEnabled(enable);
    for (QAction* a : { m_fileTransferAct, m_contentAct, m_chatAct, m_questionsAct, m_applaudAct, m_shareScreenAct,
             m_peopleAct, m_raiseHandAct, m_recordingControlsAct, m_snapScreenAct, m_joinBridgeAct, m_hangUpBridgeAct })
        if (a)
            a->setEnabled(enable);
    // The health button is not disabled with the rest, only repainted.
    if (HoverButton* healthButton = m_networkHealth->button())
        healthButton->update();
}
