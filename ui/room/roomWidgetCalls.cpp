// Two-person audio calls of the room window: the call button and its pop-up, the caller's wait dialog,
// the called user's accept-or-reject dialogs, the answers, a user leaving; and the saved audio/video
// state of a private call room across a lost room link.
#include "base/globals.h"
#include "base/log.h"
#include "base/vthreadMsg.h"
#include "engine/vClientManager.h"
#include "engine/vEngine.h"
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/vDialog.h"
#include "ui/foundation/voipHandshakeDialog.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomRecording.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/sharing/balloonTip.h"
#include "ui/sharing/shareToolBar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QScreen>

#include <cmath>

namespace {
// A contact's presence mode that refuses calls.
constexpr int kModeDoNotDisturb = 2;

QString boolText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

// ---------------------------------------------------------------- helpers

uint64_t RoomWidget::calleeId() const
{
    if (m_callPartner != 0)
        return m_callPartner;
    const uint64_t first = callUserId(0);
    return first == localUserId() ? callUserId(1) : first;
}

bool RoomWidget::canLeaveMessage() const
{
    return (hasPermission(RoomPermission::AudioCalls) || hasPermission(RoomPermission::AudioCallsAndVideoMail))
        && sessionKind() == SessionKindPrivateCall;
}

QString RoomWidget::callLogTail() const
{
    return QStringLiteral(" (User %1 Room %2)").arg(localUserId()).arg(roomId());
}

void RoomWidget::noBuddyLog()
{
    QString line = QStringLiteral(" NO buddy for call.  Room(id=%1, name=%2)").arg(roomId()).arg(roomName());
    if (roomConnected() && engine())
        line += QStringLiteral("  server=") + engine()->roomHost();
    VLOG << line;
}

QList<VoipHandshakeResponseDialog*> RoomWidget::incomingDialogs() const
{
    QList<VoipHandshakeResponseDialog*> list;
    for (const QPointer<VoipHandshakeResponseDialog>& d : m_incomingDialogs)
        if (d)
            list << d.data();
    return list;
}

void RoomWidget::openHandshakeDialog(const QString& title, const QString& text)
{
    if (m_callButton)
        m_callButton->setEnabled(false);
    auto* dialog = new VoipHandshakeDialog(this, title, text, canLeaveMessage());
    dialog->setDeleteOnClose();
    m_handshakeDialog = dialog;
    connect(dialog, &QDialog::finished, this, &RoomWidget::onVoipHandshakeDlgClosed);
    connect(dialog, &VoipHandshakeDialog::hangup, this, &RoomWidget::onVoipHandshakeDlgHangUp);
    connect(dialog, &VoipHandshakeDialog::leaveVoiceMail, this, &RoomWidget::onVideoMailButton);
    dialog->setAnimating(true);
}

void RoomWidget::closeHandshakeDialogDone()
{
    if (!m_handshakeDialog)
        return;
    // Done: closing it is not hanging up.
    disconnect(m_handshakeDialog, &VoipHandshakeDialog::hangup, this, &RoomWidget::onVoipHandshakeDlgHangUp);
    m_handshakeDialog->close();
}

void RoomWidget::showCallBalloon(const QString& text, QWidget* button)
{
    QWidget* tip = BalloonTip::make(text, this);
    if (!tip)
        return;
    if (button && button->isVisible()) {
        const QSize size = tip->sizeHint().isValid() ? tip->sizeHint() : tip->size();
        const QPoint topLeft = button->mapTo(this, QPoint(0, 0));
        const int right = topLeft.x() + button->width() / 2 + int(std::lround(kBalloonRightOfCentre * scaleFactor()));
        tip->setGeometry(right - size.width(), topLeft.y() + button->height(), size.width(), size.height());
    }
    tip->show();
}

void RoomWidget::turnCallAudioOn(bool startAudio)
{
    // The toggles start audio themselves; without it the room is attached to the audio engine after.
    if (!localMicOn())
        startAudio ? onMicButton() : switchMic(false);
    if (!localSpeakerOn())
        startAudio ? onSpeakerButton() : switchSpeaker(false);
}

// ---------------------------------------------------------------- the call pop-up

void RoomWidget::onCallHover()
{
    hideHoverPopups();
    if (m_callPopup)
        return;
    auto* popup = new CallCustomPopup(tr("Make a call"), tr("Call for audio and video"),
        hasPermission(RoomPermission::AudioCalls) || hasPermission(RoomPermission::AudioCallsAndVideoMail), this);
    connect(popup, &CustomPopup::done, this, &RoomWidget::onCallPopupDone);
    connect(popup, &CustomPopup::settings, this, &RoomWidget::onConfigButton);
    connect(popup, &CallCustomPopup::leaveVoiceMail, this, &RoomWidget::onVideoMailButton);
    m_callPopup = popup;
    popup->show();
    if (m_callButton && m_callButton->isVisible()) {
        const QPoint topLeft = m_callButton->mapTo(this, QPoint(0, 0));
        const int right
            = topLeft.x() + m_callButton->width() / 2 + int(std::lround(kBalloonRightOfCentre * scaleFactor()));
        popup->move(right - popup->width(), topLeft.y() + m_callButton->height() + 1);
    }
}

void RoomWidget::onCallLeave()
{
    if (m_callPopup)
        m_callPopup->startCloseTimer(100);
}

void RoomWidget::onCallPopupDone()
{
    if (m_callPopup)
        m_callPopup->deleteLater();
    m_callPopup = nullptr;
}

// ---------------------------------------------------------------- placing a call

void RoomWidget::onVoipCall()
{
    const uint64_t callee = calleeId();
    BuddyItem* contact = managerModel() ? managerModel()->findBuddyItem(callee) : nullptr;
    if (!contact) {
        noBuddyLog();
        return;
    }
    const QString name = contact->displayName();
    if (userCount() != 1) {
        if (m_handshakeDialog)
            m_handshakeDialog->close();
        openHandshakeDialog(gFullProductName + QStringLiteral(" ") + tr("Audio request sent"),
            tr("Audio request sent.") + QStringLiteral("\n\n") + tr("Waiting for ") + QStringLiteral("\"") + name
                + QStringLiteral("\"") + tr(" to respond."));
        sendVoipConfRequest();
        VLOG << QStringLiteral("Send audio call request (User %1 (Room %2").arg(localUserId()).arg(roomId());
    } else {
        if (contact->userMode() == kModeDoNotDisturb) {
            new VDialog(nullptr, nullptr, gFullProductName,
                tr("Sorry, %1 does not wish to be disturbed right now.").arg(name), dialogParent());
            return;
        }
        if (m_handshakeDialog)
            m_handshakeDialog->close();
        m_callPartner = callee;
        QString text;
        if (contact->onlineState() == kOfflineState) {
            text = name + tr(" is offline and not available to Audio Conference.");
        } else {
            VLOG << QStringLiteral("User %1 sent audio call request to invite buddy %2 into room %3")
                        .arg(localUserId())
                        .arg(callee)
                        .arg(roomId());
            text = tr("Audio request sent.") + QStringLiteral("\n\n") + tr("Waiting for ") + QStringLiteral("\"") + name
                + QStringLiteral("\"") + tr(" to join the room.");
        }
        openHandshakeDialog(gFullProductName, text);
        if (managerModel())
            managerModel()->sendInviteUserToRoom(roomId(), callee, sessionKind(), false, QString());
    }
    if (m_callPopup)
        m_callPopup->close();
}

void RoomWidget::updateVoipHandshakeDialog()
{
    const uint64_t partner = m_callPartner;
    BuddyItem* contact = managerModel() ? managerModel()->findBuddyItem(partner) : nullptr;
    if (!contact) {
        noBuddyLog();
        return;
    }
    // The replacement is no hang-up: the invitation has been answered by the arrival.
    if (m_handshakeDialog) {
        disconnect(m_handshakeDialog, &VoipHandshakeDialog::hangup, this, &RoomWidget::onVoipHandshakeDlgHangUp);
        m_handshakeDialog->close();
    }
    openHandshakeDialog(gFullProductName + QStringLiteral(" ") + tr("Audio request sent"),
        tr("Audio request sent.") + QStringLiteral("\n\n") + tr("Waiting for ") + QStringLiteral("\"")
            + contact->displayName() + QStringLiteral("\"") + tr(" to respond."));
    VLOG << QStringLiteral("Sent audio call chat request to buddy %1").arg(partner) + callLogTail();
    sendVoipConfRequest();
    if (m_callPopup)
        m_callPopup->close();
}

void RoomWidget::inviteUser(uint64_t userId)
{
    m_invitationSelection = { userId };
    inviteOtherUsers(true, false);
}

void RoomWidget::onAudioCallDeclined()
{
    if (m_handshakeDialog)
        m_handshakeDialog->close();
    VLOG << QStringLiteral("Audio call request declined  (User %1 (Room %2").arg(localUserId()).arg(roomId());
}

void RoomWidget::onVoipHandshakeDlgHangUp()
{
    if (userCount() == 1 && m_callPartner != 0) {
        if (managerModel())
            managerModel()->sendCancelDragIntoRoom(m_callPartner, roomId());
    } else {
        sendVoipConfCancel();
    }
    m_handshakeDialog = nullptr;
    VLOG << QStringLiteral("I cancelled the audio call invitation (User %1 (Room %2").arg(localUserId()).arg(roomId());
}

void RoomWidget::onVoipHandshakeDlgClosed(int)
{
    // A replacement may already be open; only the closing one is forgotten.
    if (sender() && sender() != m_handshakeDialog.data() && m_handshakeDialog)
        return;
    m_callPartner = 0;
    m_handshakeDialog = nullptr;
    if (!m_videoMessageDialog && m_callButton)
        m_callButton->setEnabled(true);
}

// ---------------------------------------------------------------- being called

void RoomWidget::onVoipConfRequest(uint64_t callerId)
{
    const uint64_t first = callUserId(0);
    if (userCount() != 2 && m_incomingPending && first != localUserId() && hasUser(first))
        return;
    m_incomingPending = true;
    const UserRecord* caller = findUser(callerId);
    if (!caller)
        return;
    if (m_callButton)
        m_callButton->setEnabled(false);
    auto* dialog
        = new VoipHandshakeResponseDialog(this, callerId, gFullProductName + QStringLiteral(" ") + tr("Incoming call"),
            tr("Audio call from %1.").arg(caller->m_displayName));
    dialog->setDeleteOnClose();
    m_incomingDialogs.append(dialog);
    connect(dialog, &VoipHandshakeResponseDialog::acceptVoipCall, this, &RoomWidget::onAcceptIncomingVoipCall);
    connect(dialog, &VoipHandshakeResponseDialog::rejectVoipCall, this, &RoomWidget::onRejectIncomingVoipCall);
    connect(dialog, &QDialog::finished, this, &RoomWidget::onVoipResponseDlgClosed);
    if (userPrefs().beepAtChat) {
        if (isSignalConnected(QMetaMethod::fromSignal(&RoomWidget::playSound)))
            emit playSound();
        else
            QApplication::beep();
    }
    VLOG << QStringLiteral("received audio call request from %1").arg(callerId) + callLogTail();
}

void RoomWidget::onAcceptIncomingVoipCall(quint64 callerId)
{
    sendVoipConfResponse(callerId, true);
    VLOG << QStringLiteral("accepted audio call request from %1").arg(callerId) + callLogTail();
    m_callEstablished = true;
    applyPermissions();
    turnCallAudioOn(true);
    if (m_handshakeDialog)
        m_handshakeDialog->close();
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void RoomWidget::onRejectIncomingVoipCall(quint64 callerId)
{
    sendVoipConfResponse(callerId, false);
    m_incomingPending = false;
    VLOG << QStringLiteral("declined audio call request from %1").arg(callerId) + callLogTail();
    if (sessionKind() != SessionKindPrivateCall)
        close();
}

void RoomWidget::onVoipResponseDlgClosed(int)
{
    QObject* finished = sender();
    for (int i = m_incomingDialogs.size() - 1; i >= 0; --i)
        if (!m_incomingDialogs.at(i) || m_incomingDialogs.at(i).data() == finished)
            m_incomingDialogs.removeAt(i);
    if (m_incomingDialogs.isEmpty() && m_callButton)
        m_callButton->setEnabled(true);
    onStopFlashing();
}

void RoomWidget::onVoipConfCancel(uint64_t callerId)
{
    for (int i = 0; i < m_incomingDialogs.size(); ++i) {
        VoipHandshakeResponseDialog* dialog = m_incomingDialogs.at(i);
        if (!dialog || dialog->m_callId != callerId)
            continue;
        m_incomingDialogs.removeAt(i);
        // Withdrawn: closing it sends no rejection.
        dialog->m_answered = true;
        dialog->close();
        VLOG << QStringLiteral("audio call request cancelled by %1").arg(callerId) + callLogTail();
        return;
    }
}

void RoomWidget::onVoipCallAccepted()
{
    if (sessionKind() != SessionKindPrivateCall)
        return;
    const QList<VoipHandshakeResponseDialog*> open = incomingDialogs();
    if (!open.isEmpty()) {
        for (VoipHandshakeResponseDialog* dialog : open)
            dialog->onOK();
        VLOG << QStringLiteral("Audio call accepted  (User %1 (Room %2").arg(localUserId()).arg(roomId());
    } else if (userCount() == 1 && !m_handshakeDialog) {
        onVoipCall();
    }
}

// ---------------------------------------------------------------- the answer to our request

void RoomWidget::onVoipAudioResponse(uint64_t answeringId, uint64_t callerId, bool accepted)
{
    // Only the user called answers, and only an answer to this user's request counts.
    if (callerId != localUserId() || answeringId != calleeId() || answeringId == 0) {
        VLOG << QStringLiteral("ignored audio call answer of %1 to %2").arg(answeringId).arg(callerId) + callLogTail();
        return;
    }
    if (accepted) {
        m_callEstablished = true;
        applyPermissions();
        turnCallAudioOn(false);
        qCInfo(logCategoryAudio).noquote() << "RoomWidget::onVoipAudioResponse starting Telvar audio";
        if (managerSession())
            managerSession()->attachRoomAudio(this);
        showCallBalloon(tr("Call connected"), m_micButton);
        closeHandshakeDialogDone();
        VLOG << QStringLiteral(" audio call accepted by %1").arg(answeringId) + callLogTail();
        if (m_roomState.isStateSaved) {
            VLOG << "voip call handling completed. restore room state...";
            restoreRoomToSavedState();
        }
        return;
    }
    if (m_callEstablished) {
        closeHandshakeDialogDone();
    } else {
        const UserRecord* responder = findUser(answeringId);
        const QString name = responder ? responder->m_displayName : tr("User");
        if (m_handshakeDialog) {
            m_handshakeDialog->setAnimating(false);
            m_handshakeDialog->setText(tr("%1 has declined your audio call.\n\n").arg(name));
        }
        VLOG << QStringLiteral("audio call request declined by %1").arg(answeringId) + callLogTail();
    }
    m_roomState.reset();
}

// ---------------------------------------------------------------- a user left

void RoomWidget::onUserGone(uint64_t userId)
{
    removeUserPointers(userId);
    if (gRecordingBot && recording().recorder())
        recording().sendToRecorder(RoomRecording::kRecorderUserGone, nullptr, int64_t(userId));
    if (host())
        host()->resetUserAudio(this, userId);
    stopUserVideo(userId);
    onVoipConfCancel(userId);
    if (userCount() <= 1) {
        const bool wasInCall = m_callEstablished;
        m_callEstablished = false;
        if (sessionKind() == SessionKindPrivateCall) {
            if (localMicOn())
                onMicButton();
            if (localSpeakerOn())
                onSpeakerButton();
            videoOneButtonOff();
            videoTwoButtonOff();
            if (videoTwoState() != 0)
                onVideoTwoButton();
            applyPermissions();
            if (wasInCall) {
                VLOG << "onUserGone: showCallEnded";
                QApplication::beep();
                showCallBalloon(tr("Call ended"), m_callButton);
            }
        }
        if (gIsVessra)
            new VDialog(nullptr, nullptr, gFullProductName, tr("All other users have exited the room"), dialogParent());
    }
    m_invitationSelection.clear();
    if (userId != m_lastEjectedUser && sessionKind() != SessionKindPrivateCall)
        m_invitationSelection << userId;
    RoomPeopleWidget* pane = peoplePane();
    if (pane && pane->list()->voteColumnShown())
        countPollVotes();
    stopAvRemoteControlOf(userId);
}

// ---------------------------------------------------------------- the saved state

void RoomWidget::saveCallStateOnLoss()
{
    if (sessionKind() != SessionKindPrivateCall) {
        m_callEstablished = false;
        return;
    }
    VLOG << "Lost connection to chat room: does saved state exists? " << boolText(m_roomState.isStateSaved);
    if (!m_roomState.isStateSaved) {
        noShareMenuChosen();
        QApplication::beep();
        m_roomState.isStateSaved = true;
        m_roomState.isInCall = m_callEstablished;
        m_roomState.isMicOn = localMicOn();
        m_roomState.isSpeakerOn = localSpeakerOn();
        m_roomState.isCam1On = videoOneState() == 1;
        m_roomState.isCam2On = videoTwoState() == 1;
        QRect region;
        QRect screenRect;
        int screenNumber = 0;
        QWidget* frame = shareFrame();
        if (frame) {
            region = frame->geometry();
            const QList<QScreen*> screens = QGuiApplication::screens();
            QScreen* screen = QGuiApplication::screenAt(region.center());
            if (!screen)
                screen = QGuiApplication::primaryScreen();
            screenNumber = qMax(0, screens.indexOf(screen));
            if (screen)
                screenRect = screen->geometry();
        }
        m_roomState.setSharing(frame ? &region : nullptr, screenRect, screenNumber);
    }
    VLOG << "Lost connection to chat room: " << m_roomState.toString();
    // The call does not survive the loss; the saved state brings it back.
    m_callEstablished = false;
}

void RoomWidget::hangUpCallOnLoss()
{
    if (!m_handshakeDialog)
        return;
    VLOG << "closing call dialog due to lost connection";
    m_handshakeDialog->hangUp();
}

void RoomWidget::restoreCallStateOnEntry()
{
    if (sessionKind() != SessionKindPrivateCall || !m_roomState.isStateSaved)
        return;
    VLOG << "Entering chat room that had lost connection. allow room to finish setting up before restoring to "
            "saved state.";
    if (!m_restoreStateTimer.isSingleShot()) {
        m_restoreStateTimer.setSingleShot(true);
        connect(&m_restoreStateTimer, &QTimer::timeout, this, &RoomWidget::onRestoreChatRoomState);
    }
    m_restoreStateTimer.start(kRestoreStateDelayMs);
}

void RoomWidget::onRestoreChatRoomState()
{
    const int users = userCount();
    VLOG << "onRestoreChatRoomState: userCount = " << users;
    if (users <= 1) {
        m_roomState.reset();
    } else if (users == 2 && m_roomState.isInCall) {
        VLOG << "onRestoreChatRoomState: Was in chat call before lost connection. attempt to reestablish call...";
        onVoipCall();
    } else {
        restoreRoomToSavedState();
    }
}

QList<QRect> RoomWidget::screenGeometries() const
{
    QList<QRect> list;
    for (QScreen* screen : QGuiApplication::screens())
        list << screen->geometry();
    return list;
}

void RoomWidget::askResumeSharing(const RoomState& saved)
{
    askQuestion(tr("You were sharing your screen when you lost connection. Would you like to resume your sharing?"),
        VBasicDialog::kButtonsYesNo, [this, saved](bool yes) {
            if (yes)
                resumeSharing(saved);
        });
}

void RoomWidget::restoreRoomToSavedState()
{
    const RoomState saved = m_roomState;
    VLOG << "restoreRoomToSavedState: saved - " << saved.toString();
    const bool cam1 = videoOneState() == 1;
    const bool cam2 = videoTwoState() == 1;
    VLOG << "restoreRoomToSavedState: current - micOn? " << boolText(localMicOn()) << ", speakerOn? "
         << boolText(localSpeakerOn()) << ", videoOneRoomState == VideoIsOn? " << boolText(cam1)
         << ", videoTwoRoomState == VideoIsOn? " << boolText(cam2);
    if (saved.isMicOn != localMicOn()) {
        VLOG << "restoreRoomToSavedState: toggle mic";
        onMicButton();
    }
    if (saved.isSpeakerOn != localSpeakerOn()) {
        VLOG << "restoreRoomToSavedState: toggle speaker";
        onSpeakerButton();
    }
    if (saved.isCam1On != cam1) {
        VLOG << "restoreRoomToSavedState: toggle cam1 ON";
        onVideoOneButton();
    }
    if (saved.isCam2On != cam2) {
        VLOG << "restoreRoomToSavedState: toggle cam2 ON";
        onVideoTwoButton();
    }
    // The answer comes later: the state is reset now and the share resumes from this copy.
    if (saved.sharingStatus != RoomState::kSharingNothing)
        askResumeSharing(saved);
    m_roomState.reset();
}

void RoomWidget::resumeSharing(const RoomState& saved)
{
    VLOG << "restoreRoomToSavedState: resume sharing...";
    bool resumed = false;
    const QList<QRect> screens = screenGeometries();
    if (saved.sharingStatus == RoomState::kSharingScreen) {
        VLOG << "restoreRoomToSavedState: num of screens = " << screens.size()
             << ", saved screen index = " << saved.sharingDesktopScrnNo;
        if (saved.sharingDesktopScrnNo >= 0 && saved.sharingDesktopScrnNo < screens.size()) {
            VLOG << "restoreRoomToSavedState: start sharing screen";
            restartDesktopShare(saved.sharingDesktopScrnNo);
            resumed = true;
        }
    } else if (saved.sharingStatus == RoomState::kSharingRegion) {
        const QRect& r = saved.sharingRegion;
        bool onScreen = false;
        for (const QRect& screen : screens)
            onScreen = onScreen || screen.contains(r.topLeft()) || screen.contains(QPoint(r.right(), r.top()));
        if (onScreen) {
            VLOG << "restoreRoomToSavedState: start sharing region";
            openShareRegion(false, false);
            if (QWidget* frame = shareFrame()) {
                VLOG << "restoreRoomToSavedState: set geometry of share region dialog to saved geometry and "
                        "start share...";
                frame->setGeometry(r);
                if (ShareToolBar* bar = ShareToolBar::of(frame))
                    bar->onStart();
            }
            resumed = true;
        }
    } else if (saved.sharingStatus == RoomState::kSharingApplication) {
        VLOG << "restoreRoomToSavedState: currently, resuming application sharing is only supported on windows";
    }
    if (!resumed) {
        VLOG << "restoreRoomToSavedState: unable to resume previous share. show app share menu instead";
        toggleShare();
    }
}
