// The room window's side of the two-person calls: what it lends the calls, the room's call callbacks
// passed on, and a user leaving, whose call, recording, audio, video and invitation state follow.
#include "base/globals.h"
#include "base/log.h"
#include "base/vthreadMsg.h"
#include "engine/vClientManager.h"
#include "engine/vEngine.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/customButtons.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomCalls.h"
#include "ui/room/roomInvitations.h"
#include "ui/room/roomRecording.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QScreen>

// Links the room window with its call object m_calls in both directions. Call events are passed
// straight to m_calls, while the small operations further down (audio, cameras, ringing, raising
// the window, asking a question) act on the window's own controls. A departing user is handled in
// one place, where pointers to the user are removed first and the recorder, audio, video, call,
// invitation and vote state is updated after that.
void RoomWidget::onVoipCall()
{
    m_calls->onVoipCall();
}

void RoomWidget::onCallHover()
{
    m_calls->onCallHover();
}

void RoomWidget::onCallLeave()
{
    m_calls->onCallLeave();
}

void RoomWidget::onVoipConfRequest(uint64_t callerId)
{
    m_calls->onVoipConfRequest(callerId);
}

void RoomWidget::onVoipConfCancel(uint64_t callerId)
{
    m_calls->onVoipConfCancel(callerId);
}

void RoomWidget::onVoipAudioResponse(uint64_t answeringId, uint64_t callerId, bool accepted)
{
    m_calls->onVoipAudioResponse(answeringId, callerId, accepted);
}

void RoomWidget::onVoipCallAccepted()
{
    m_calls->onVoipCallAccepted();
}

void RoomWidget::inviteUser(uint64_t userId)
{
    // inviteOtherUsers takes no user id, so the invitee has to be put in the selection before the
    // call.
    m_invitations->setInvitationSelection({ userId });
    inviteOtherUsers(true, false);
}

void RoomWidget::onUserGone(uint64_t userId)
{
    removeUserPointers(userId);
    // The recorder is told only in a recording bot that has one; the id travels as the signed
    // number argument and the pointer stays null.
    if (gRecordingBot && recording().recorder())
        recording().sendToRecorder(RoomRecording::kRecorderUserGone, nullptr, int64_t(userId));
    if (host())
        host()->resetUserAudio(this, userId);
    stopUserVideo(userId);
    m_calls->onUserGone(userId);
    // Cleared first, so an ejected user or the other side of a private call leaves an empty
    // selection. Anyone else who left becomes the only selected user.
    m_invitations->setInvitationSelection({});
    if (userId != m_lastEjectedUser && sessionKind() != SessionKindPrivateCall)
        m_invitations->setInvitationSelection({ userId });
    RoomPeopleWidget* pane = peoplePane();
    // Votes are counted again only while the people list shows its vote column.
    if (pane && pane->list()->voteColumnShown())
        countPollVotes();
    stopAvRemoteControlOf(userId);
}

QList<QRect> RoomWidget::screenGeometries() const
{
    QList<QRect> list;
    for (QScreen* screen : QGuiApplication::screens())
        list << screen->geometry();
    return list;
}

QWidget* RoomWidget::callConnectedAnchor() const
{
    return m_micButton;
}

void RoomWidget::switchCallAudioOn(bool startAudio)
{
    // A microphone or speaker that is already on is not touched. Otherwise startAudio takes the
    // same path as a click on the button, and without it the device is switched with false.
    if (!localMicOn())
        startAudio ? onMicButton() : switchMic(false);
    if (!localSpeakerOn())
        startAudio ? onSpeakerButton() : switchSpeaker(false);
}

int RoomWidget::callCameraState(int camera) const
{
    // Here and in the next two methods 1 means camera one and every other value means camera two.
    return camera == 1 ? videoOneState() : videoTwoState();
}

void RoomWidget::toggleCallCamera(int camera)
{
    camera == 1 ? onVideoOneButton() : onVideoTwoButton();
}

void RoomWidget::callCameraOff(int camera)
{
    camera == 1 ? videoOneButtonOff() : videoTwoButtonOff();
}

bool RoomWidget::videoMessageOpen() const
{
    return !m_videoMessageDialog.isNull();
}

void RoomWidget::ringForCall()
{
    // With no slot connected the signal would be silent, so the system beep rings instead.
    if (isSignalConnected(QMetaMethod::fromSignal(&RoomWidget::playSound)))
        emit playSound();
    else
        QApplication::beep();
}

void RoomWidget::bringCallWindowForward()
{
    // show() does not bring back a minimized window, so its state is restored before it is raised
    // and activated.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void RoomWidget::askCallQuestion(const QString& text, std::function<void(bool)> answered)
{
    askQuestion(text, VBasicDialog::kButtonsYesNo, std::move(answered));
}
