/*
 * Places, receives and answers the audio calls of one room window, and brings a private call back
 * after a lost connection. With others in the room a call is a request to the room. A user who is
 * alone first sends an invitation and remembers the invited user, whose arrival turns it into that
 * request. An accepted answer sets the established flag, switches audio on and, after a reconnect,
 * applies the rest of the saved state. That state is taken at the loss, waits for a timer after
 * re-entry, and is dropped if the room is empty or the new call is refused. At most one outgoing
 * dialog is remembered, while incoming ones are kept in a list.
 */
#include "ui/room/roomCalls.h"
#include "store/permissionIds.h"

#include "base/globals.h"
#include "base/log.h"
#include "engine/vClientManager.h"
#include "engine/vEngine.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/vDialog.h"
#include "ui/foundation/voipHandshakeDialog.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomCallsHost.h"
#include "ui/sharing/balloonTip.h"
#include "ui/sharing/shareToolBar.h"

#include <QApplication>
#include <QGuiApplication>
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

// The room and the window are used through these references for the whole life of the object, so
// both must outlive it.
RoomCalls::RoomCalls(QClientRoom& room, RoomCallsHost& window)
    : m_room(room)
    , m_window(window)
{
}

RoomCalls::~RoomCalls() = default;

// Null when no request or invitation of this user is open.
VoipHandshakeDialog* RoomCalls::handshakeDialog() const
{
    return m_handshakeDialog;
}

CustomPopup* RoomCalls::callPopup() const
{
    return m_callPopup;
}

// ---------------------------------------------------------------- helpers

uint64_t RoomCalls::calleeId() const
{
    // The invited user wins while an invitation is open. Otherwise the callee is whichever of the
    // room's first two call users is not the local one: with users 7 and 9, user 7 gets 9 from the
    // second slot and user 9 gets 7 from the first.
    if (m_callPartner != 0)
        return m_callPartner;
    const uint64_t first = m_room.callUserId(0);
    return first == m_room.localUserId() ? m_room.callUserId(1) : first;
}

bool RoomCalls::canLeaveMessage() const
{
    // Either permission is enough, but the session must also be a private call; elsewhere the
    // handshake dialog is told that no message can be left.
    return (m_room.hasPermission(RoomPermission::AudioCalls)
               || m_room.hasPermission(RoomPermission::AudioCallsAndVideoMail))
        && m_room.sessionKind() == SessionKindPrivateCall;
}

QString RoomCalls::callLogTail() const
{
    return QStringLiteral(" (User %1 Room %2)").arg(m_room.localUserId()).arg(m_room.roomId());
}

void RoomCalls::noBuddyLog()
{
    QString line
        = QStringLiteral(" NO buddy for call.  Room(id=%1, name=%2)").arg(m_room.roomId()).arg(m_room.roomName());
    // The host is asked of the engine only while the room is connected and has one, so the line
    // ends after the room's name otherwise.
    if (m_window.callRoomConnected() && m_room.engine())
        line += QStringLiteral("  server=") + m_room.engine()->roomHost();
    VLOG << line;
}

QList<VoipHandshakeResponseDialog*> RoomCalls::incomingDialogs() const
{
    // The dialogs delete themselves on closing, so an entry may already be null. The list returned
    // holds only dialogs alive now; use it at once rather than keep it.
    QList<VoipHandshakeResponseDialog*> list;
    for (const QPointer<VoipHandshakeResponseDialog>& d : m_incomingDialogs)
        if (d)
            list << d.data();
    return list;
}

// Callers close the earlier dialog first, since this one takes its place in m_handshakeDialog
// without looking at the old one. The call button stays disabled until onVoipHandshakeDlgClosed()
// enables it again.
void RoomCalls::openHandshakeDialog(const QString& title, const QString& text)
{
    if (HoverButton* button = m_window.callButton())
        button->setEnabled(false);
    auto* dialog = new VoipHandshakeDialog(&m_room, title, text, canLeaveMessage());
    dialog->setDeleteOnClose();
    m_handshakeDialog = dialog;
    connect(dialog, &QDialog::finished, this, &RoomCalls::onVoipHandshakeDlgClosed);
    connect(dialog, &VoipHandshakeDialog::hangup, this, &RoomCalls::onVoipHandshakeDlgHangUp);
    connect(dialog, &VoipHandshakeDialog::leaveVoiceMail, this, [this] { m_window.leaveVideoMessage(); });
    dialog->setAnimating(true);
}

void RoomCalls::closeHandshakeDialogDone()
{
    if (!m_handshakeDialog)
        return;
    // Done: closing it is not hanging up.
    disconnect(m_handshakeDialog, &VoipHandshakeDialog::hangup, this, &RoomCalls::onVoipHandshakeDlgHangUp);
    // Only the hang-up is disconnected; the finished signal still reaches
    // onVoipHandshakeDlgClosed(), which clears the call partner and frees the button.
    m_handshakeDialog->close();
}

void RoomCalls::showCallBalloon(const QString& text, QWidget* button)
{
    QWidget* tip = BalloonTip::make(text, &m_room);
    if (!tip)
        return;
    // Without a visible button the tip is shown wherever it was made.
    if (button && button->isVisible()) {
        // A widget without a layout or its own hint reports an invalid size hint; its present size
        // is used then.
        const QSize size = tip->sizeHint().isValid() ? tip->sizeHint() : tip->size();
        // mapTo() needs the room widget to be an ancestor of the button.
        const QPoint topLeft = button->mapTo(&m_room, QPoint(0, 0));
        const int right
            = topLeft.x() + button->width() / 2 + int(std::lround(kBalloonRightOfCentre * m_window.callScaleFactor()));
        // The right edge is fixed and the tip grows to the left, just under the button. With the
        // button at x 400, 40 wide, and a scaled offset of 15, the right edge is 435 and a tip 200
        // wide starts at 235.
        tip->setGeometry(right - size.width(), topLeft.y() + button->height(), size.width(), size.height());
    }
    tip->show();
}

void RoomCalls::turnCallAudioOn(bool startAudio)
{
    // The toggles start audio themselves; without it the room is attached to the audio engine after.
    m_window.switchCallAudioOn(startAudio);
}

// ---------------------------------------------------------------- the call pop-up

void RoomCalls::onCallHover()
{
    // The window's pop-ups are hidden first. If the call pop-up is still remembered after that, it
    // is kept, so hovering again does not stack a second one.
    m_window.hideCallPopups();
    if (m_callPopup)
        return;
    auto* popup = new CallCustomPopup(tr("Make a call"), tr("Call for audio and video"),
        m_room.hasPermission(RoomPermission::AudioCalls)
            || m_room.hasPermission(RoomPermission::AudioCallsAndVideoMail),
        &m_room);
    connect(popup, &CustomPopup::done, this, &RoomCalls::onCallPopupDone);
    connect(popup, &CustomPopup::settings, this, [this] { m_window.openCallSettings(); });
    connect(popup, &CallCustomPopup::leaveVoiceMail, this, [this] { m_window.leaveVideoMessage(); });
    m_callPopup = popup;
    // Shown before it is placed, because the move below needs the width the pop-up has once laid
    // out.
    popup->show();
    HoverButton* callButton = m_window.callButton();
    if (callButton && callButton->isVisible()) {
        const QPoint topLeft = callButton->mapTo(&m_room, QPoint(0, 0));
        const int right = topLeft.x() + callButton->width() / 2
            + int(std::lround(kBalloonRightOfCentre * m_window.callScaleFactor()));
        popup->move(right - popup->width(), topLeft.y() + callButton->height() + 1);
    }
}

void RoomCalls::onCallLeave()
{
    // A short delay instead of closing at once when the pointer leaves the button.
    if (m_callPopup)
        m_callPopup->startCloseTimer(100);
}

void RoomCalls::onCallPopupDone()
{
    // This runs from the pop-up's own signal, so it is deleted later; deleting it here would
    // destroy the sender while it is still emitting.
    if (m_callPopup)
        m_callPopup->deleteLater();
    m_callPopup = nullptr;
}

// ---------------------------------------------------------------- placing a call

void RoomCalls::onVoipCall()
{
    // Read before any dialog is closed: closing the old one runs onVoipHandshakeDlgClosed(), which
    // sets the call partner to 0.
    const uint64_t callee = calleeId();
    BuddyItem* contact = m_room.managerModel() ? m_room.managerModel()->findBuddyItem(callee) : nullptr;
    if (!contact) {
        noBuddyLog();
        return;
    }
    const QString name = contact->displayName();
    // Any count but 1 sends a request to the room. At 1 the user is alone, so the callee is
    // invited in, and the request follows from onUserEntered() on arrival.
    if (m_room.userCount() != 1) {
        if (m_handshakeDialog)
            m_handshakeDialog->close();
        openHandshakeDialog(gFullProductName + QStringLiteral(" ") + tr("Audio request sent"),
            tr("Audio request sent.") + QStringLiteral("\n\n") + tr("Waiting for ") + QStringLiteral("\"") + name
                + QStringLiteral("\"") + tr(" to respond."));
        m_room.sendVoipConfRequest();
        VLOG << QStringLiteral("Send audio call request (User %1 (Room %2")
                    .arg(m_room.localUserId())
                    .arg(m_room.roomId());
    } else {
        // A contact who refuses calls gets neither invitation nor dialog, and an invitation
        // already open is left alone.
        if (contact->userMode() == kModeDoNotDisturb) {
            new VDialog(nullptr, nullptr, gFullProductName,
                tr("Sorry, %1 does not wish to be disturbed right now.").arg(name), m_room.dialogParent());
            return;
        }
        if (m_handshakeDialog)
            m_handshakeDialog->close();
        // Must come after the close above, whose finished handler resets the partner. Set earlier,
        // it would be lost, and the callee's arrival would no longer be recognised.
        m_callPartner = callee;
        QString text;
        // Being offline changes only the text; the dialog opens and the invitation is sent all the
        // same.
        if (contact->onlineState() == kOfflineState) {
            text = name + tr(" is offline and not available to Audio Conference.");
        } else {
            VLOG << QStringLiteral("User %1 sent audio call request to invite buddy %2 into room %3")
                        .arg(m_room.localUserId())
                        .arg(callee)
                        .arg(m_room.roomId());
            text = tr("Audio request sent.") + QStringLiteral("\n\n") + tr("Waiting for ") + QStringLiteral("\"") + name
                + QStringLiteral("\"") + tr(" to join the room.");
        }
        openHandshakeDialog(gFullProductName, text);
        if (m_room.managerModel())
            m_room.managerModel()->sendInviteUserToRoom(
                m_room.roomId(), callee, m_room.sessionKind(), false, QString());
    }
    if (m_callPopup)
        m_callPopup->close();
}

void RoomCalls::updateVoipHandshakeDialog()
{
    // A copy, because closing the old dialog resets m_callPartner to 0. From then on calleeId()
    // finds the callee among the room's call users, which the answer is checked against.
    const uint64_t partner = m_callPartner;
    BuddyItem* contact = m_room.managerModel() ? m_room.managerModel()->findBuddyItem(partner) : nullptr;
    if (!contact) {
        noBuddyLog();
        return;
    }
    // The replacement is no hang-up: the invitation has been answered by the arrival.
    if (m_handshakeDialog) {
        disconnect(m_handshakeDialog, &VoipHandshakeDialog::hangup, this, &RoomCalls::onVoipHandshakeDlgHangUp);
        m_handshakeDialog->close();
    }
    openHandshakeDialog(gFullProductName + QStringLiteral(" ") + tr("Audio request sent"),
        tr("Audio request sent.") + QStringLiteral("\n\n") + tr("Waiting for ") + QStringLiteral("\"")
            + contact->displayName() + QStringLiteral("\"") + tr(" to respond."));
    VLOG << QStringLiteral("Sent audio call chat request to buddy %1").arg(partner) + callLogTail();
    m_room.sendVoipConfRequest();
    if (m_callPopup)
        m_callPopup->close();
}

void RoomCalls::onAudioCallDeclined()
{
    if (m_handshakeDialog)
        m_handshakeDialog->close();
    VLOG << QStringLiteral("Audio call request declined  (User %1 (Room %2")
                .arg(m_room.localUserId())
                .arg(m_room.roomId());
}

void RoomCalls::onVoipHandshakeDlgHangUp()
{
    // Alone with a partner set, only an invitation can be pending, and it is withdrawn through the
    // manager. In the other cases the request went to the room and is cancelled there.
    if (m_room.userCount() == 1 && m_callPartner != 0) {
        if (m_room.managerModel())
            m_room.managerModel()->sendCancelDragIntoRoom(m_callPartner, m_room.roomId());
    } else {
        m_room.sendVoipConfCancel();
    }
    // Forgotten now; the finished signal that follows still passes the check in
    // onVoipHandshakeDlgClosed(), which lets a closing dialog through when none is remembered.
    m_handshakeDialog = nullptr;
    VLOG << QStringLiteral("I cancelled the audio call invitation (User %1 (Room %2")
                .arg(m_room.localUserId())
                .arg(m_room.roomId());
}

void RoomCalls::onVoipHandshakeDlgClosed(int)
{
    // A replacement may already be open; only the closing one is forgotten.
    if (sender() && sender() != m_handshakeDialog.data() && m_handshakeDialog)
        return;
    // Ends the invitation, so a later entry of the same user does not send a call request by
    // itself.
    m_callPartner = 0;
    m_handshakeDialog = nullptr;
    HoverButton* button = m_window.callButton();
    // An open video message keeps the button disabled even though the call dialog is gone.
    if (!m_window.videoMessageOpen() && button)
        button->setEnabled(true);
}

// ---------------------------------------------------------------- being called

void RoomCalls::onVoipConfRequest(uint64_t callerId)
{
    // A further request is dropped only if the room does not have exactly two users, one is
    // already pending, and the first call user is someone else who is present. With two users it
    // always goes on; with three and one pending it may be dropped.
    const uint64_t first = m_room.callUserId(0);
    if (m_room.userCount() != 2 && m_incomingPending && first != m_room.localUserId() && m_room.hasUser(first))
        return;
    m_incomingPending = true;
    // The caller must be known in the room, as the dialog shows the name from this record.
    const UserRecord* caller = m_room.findUser(callerId);
    if (!caller)
        return;
    if (HoverButton* button = m_window.callButton())
        button->setEnabled(false);
    auto* dialog = new VoipHandshakeResponseDialog(&m_room, callerId,
        gFullProductName + QStringLiteral(" ") + tr("Incoming call"),
        tr("Audio call from %1.").arg(caller->m_displayName));
    dialog->setDeleteOnClose();
    m_incomingDialogs.append(dialog);
    connect(dialog, &VoipHandshakeResponseDialog::acceptVoipCall, this, &RoomCalls::onAcceptIncomingVoipCall);
    connect(dialog, &VoipHandshakeResponseDialog::rejectVoipCall, this, &RoomCalls::onRejectIncomingVoipCall);
    connect(dialog, &QDialog::finished, this, &RoomCalls::onVoipResponseDlgClosed);
    // Ringing follows the user's chat beep preference; the dialog appears either way.
    if (m_room.userPrefs().beepAtChat)
        m_window.ringForCall();
    VLOG << QStringLiteral("received audio call request from %1").arg(callerId) + callLogTail();
}

void RoomCalls::onAcceptIncomingVoipCall(quint64 callerId)
{
    m_room.sendVoipConfResponse(callerId, true);
    VLOG << QStringLiteral("accepted audio call request from %1").arg(callerId) + callLogTail();
    // Set before the permissions are applied, as elsewhere here when a call starts or ends, so
    // that a window asking for the call's state finds the new one.
    m_callEstablished = true;
    m_window.applyCallPermissions();
    // The accepting side lets the toggles start audio; the calling side passes false and attaches
    // the room itself.
    turnCallAudioOn(true);
    if (m_handshakeDialog)
        m_handshakeDialog->close();
    m_window.bringCallWindowForward();
}

void RoomCalls::onRejectIncomingVoipCall(quint64 callerId)
{
    m_room.sendVoipConfResponse(callerId, false);
    m_incomingPending = false;
    VLOG << QStringLiteral("declined audio call request from %1").arg(callerId) + callLogTail();
    // Refusing closes the window of other session kinds; a private call's window stays open.
    if (m_room.sessionKind() != SessionKindPrivateCall)
        m_window.closeCallWindow();
}

void RoomCalls::onVoipResponseDlgClosed(int)
{
    QObject* finished = sender();
    // Runs from the end so that removing an entry does not shift those still to be checked.
    // Entries whose dialog is already deleted go too.
    for (int i = m_incomingDialogs.size() - 1; i >= 0; --i)
        if (!m_incomingDialogs.at(i) || m_incomingDialogs.at(i).data() == finished)
            m_incomingDialogs.removeAt(i);
    HoverButton* button = m_window.callButton();
    // With two callers waiting, closing the first dialog leaves the button disabled; the second
    // one frees it.
    if (m_incomingDialogs.isEmpty() && button)
        button->setEnabled(true);
    m_window.stopCallAlert();
}

void RoomCalls::onVoipConfCancel(uint64_t callerId)
{
    // Also called when a user leaves, so that a caller who is gone does not keep ringing.
    for (int i = 0; i < m_incomingDialogs.size(); ++i) {
        VoipHandshakeResponseDialog* dialog = m_incomingDialogs.at(i);
        if (!dialog || dialog->m_callId != callerId)
            continue;
        // Taken out before the close, which runs onVoipResponseDlgClosed() and changes the same
        // list. The loop returns afterwards, so its index is not used again.
        m_incomingDialogs.removeAt(i);
        // Withdrawn: closing it sends no rejection.
        dialog->m_answered = true;
        dialog->close();
        VLOG << QStringLiteral("audio call request cancelled by %1").arg(callerId) + callLogTail();
        return;
    }
}

void RoomCalls::onVoipCallAccepted()
{
    if (m_room.sessionKind() != SessionKindPrivateCall)
        return;
    // A copy: answering can close the dialogs and shrink m_incomingDialogs during the loop.
    const QList<VoipHandshakeResponseDialog*> open = incomingDialogs();
    if (!open.isEmpty()) {
        for (VoipHandshakeResponseDialog* dialog : open)
            dialog->onOK();
        VLOG << QStringLiteral("Audio call accepted  (User %1 (Room %2").arg(m_room.localUserId()).arg(m_room.roomId());
    } else if (m_room.userCount() == 1 && !m_handshakeDialog) {
        // Nobody is calling, the user is alone and has no request open, so accepting means calling
        // the other user. In any other case nothing happens.
        onVoipCall();
    }
}

// ---------------------------------------------------------------- the answer to our request

void RoomCalls::onVoipAudioResponse(uint64_t answeringId, uint64_t callerId, bool accepted)
{
    // Only the user called answers, and only an answer to this user's request counts.
    if (callerId != m_room.localUserId() || answeringId != calleeId() || answeringId == 0) {
        // With local user 7 calling 9, only an answer from 9 to 7 counts; 9 answering 5, or 4
        // answering 7, ends here. An answering id of 0 is refused even if no callee was found and
        // calleeId() is 0 as well.
        VLOG << QStringLiteral("ignored audio call answer of %1 to %2").arg(answeringId).arg(callerId) + callLogTail();
        return;
    }
    if (accepted) {
        m_callEstablished = true;
        m_window.applyCallPermissions();
        // False because the room is attached to the audio engine just below, after the switches
        // are set.
        turnCallAudioOn(false);
        qCInfo(logCategoryAudio).noquote() << "RoomCalls::onVoipAudioResponse starting Telvar audio";
        if (m_room.managerSession())
            m_room.managerSession()->attachRoomAudio(&m_room);
        showCallBalloon(tr("Call connected"), m_window.callConnectedAnchor());
        closeHandshakeDialogDone();
        VLOG << QStringLiteral(" audio call accepted by %1").arg(answeringId) + callLogTail();
        // Saved state here means the call was lost and placed again by onRestoreChatRoomState().
        // Microphone, speaker, cameras and sharing had to wait for this answer.
        if (m_roomState.isStateSaved) {
            VLOG << "voip call handling completed. restore room state...";
            restoreRoomToSavedState();
        }
        return;
    }
    // A refusal that arrives during an established call only closes the dialog. Otherwise the
    // dialog stays open with its animation stopped, so that the user can read who declined.
    if (m_callEstablished) {
        closeHandshakeDialogDone();
    } else {
        // The user may have left since answering; a general word stands in for the name then.
        const UserRecord* responder = m_room.findUser(answeringId);
        const QString name = responder ? responder->m_displayName : tr("User");
        if (m_handshakeDialog) {
            m_handshakeDialog->setAnimating(false);
            m_handshakeDialog->setText(tr("%1 has declined your audio call.\n\n").arg(name));
        }
        VLOG << QStringLiteral("audio call request declined by %1").arg(answeringId) + callLogTail();
    }
    // After a refusal the state from before the loss is given up: devices and sharing are not
    // restored.
    m_roomState.reset();
}

// ---------------------------------------------------------------- people

void RoomCalls::onUserEntered(uint64_t userId)
{
    if (m_callPartner != 0 && userId == m_callPartner) {
        // The user being called has arrived: the invitation becomes the call request.
        updateVoipHandshakeDialog();
    } else if (m_callEstablished && m_room.userCount() == 2) {
        // An entry that finds two users, without an invitation to the one entering, starts with no
        // call. At a count of three the running call keeps its flag.
        m_callEstablished = false;
        if (m_room.sessionKind() == SessionKindPrivateCall)
            m_window.applyCallPermissions();
    }
}

void RoomCalls::onUserGone(uint64_t userId)
{
    onVoipConfCancel(userId);
    // The rest applies only once the local user is alone; while others remain, the call state
    // stays as it is.
    if (m_room.userCount() > 1)
        return;
    // Kept because the flag is cleared before the permissions are applied, and the balloon at the
    // end still has to know whether a call was running.
    const bool wasInCall = m_callEstablished;
    m_callEstablished = false;
    if (m_room.sessionKind() == SessionKindPrivateCall) {
        // The window offers toggles here, so the state is asked first; an unconditional call would
        // switch a silent microphone on.
        if (m_window.callMicOn())
            m_window.toggleCallMic();
        if (m_window.callSpeakerOn())
            m_window.toggleCallSpeaker();
        m_window.callCameraOff(1);
        m_window.callCameraOff(2);
        // Toggled only if switching off left the second camera in a state other than 0. This is
        // wider than the test for 1 that counts as on elsewhere.
        if (m_window.callCameraState(2) != 0)
            m_window.toggleCallCamera(2);
        m_window.applyCallPermissions();
        if (wasInCall) {
            VLOG << "onUserGone: showCallEnded";
            QApplication::beep();
            showCallBalloon(tr("Call ended"), m_window.callButton());
        }
    }
    if (gIsVessra)
        new VDialog(
            nullptr, nullptr, gFullProductName, tr("All other users have exited the room"), m_room.dialogParent());
}

// Ends one open call at a time and tells whether there was one. Incoming calls come before the
// user's own.
bool RoomCalls::hangUpOpenCall()
{
    const QList<VoipHandshakeResponseDialog*> incoming = incomingDialogs();
    if (!incoming.isEmpty()) {
        // Not marked as answered, unlike a withdrawn call in onVoipConfCancel(), so closing it
        // counts as a rejection.
        incoming.first()->close();
        return true;
    }
    // The own dialog is hung up here only while the user is alone; with others in the room the
    // result is false and the dialog stays.
    if (m_room.userCount() <= 1 && m_handshakeDialog) {
        m_handshakeDialog->hangUp();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- the saved state

void RoomCalls::saveCallStateOnLoss()
{
    if (m_room.sessionKind() != SessionKindPrivateCall) {
        m_callEstablished = false;
        return;
    }
    VLOG << "Lost connection to chat room: does saved state exists? " << boolText(m_roomState.isStateSaved);
    // Only the first loss is recorded. A second loss before the restore would find
    // m_callEstablished already false and overwrite a saved call with none.
    if (!m_roomState.isStateSaved) {
        m_room.noShareMenuChosen();
        QApplication::beep();
        m_roomState.isStateSaved = true;
        m_roomState.isInCall = m_callEstablished;
        m_roomState.isMicOn = m_window.callMicOn();
        m_roomState.isSpeakerOn = m_window.callSpeakerOn();
        m_roomState.isCam1On = m_window.callCameraState(1) == 1;
        m_roomState.isCam2On = m_window.callCameraState(2) == 1;
        QRect region;
        QRect screenRect;
        int screenNumber = 0;
        QWidget* frame = m_room.shareFrame();
        if (frame) {
            region = frame->geometry();
            const QList<QScreen*> screens = QGuiApplication::screens();
            QScreen* screen = QGuiApplication::screenAt(region.center());
            // The centre of the frame decides its screen; a centre off every screen falls back to
            // the primary one.
            if (!screen)
                screen = QGuiApplication::primaryScreen();
            // indexOf() gives -1 for a screen not in the list, which becomes 0.
            screenNumber = qMax(0, screens.indexOf(screen));
            if (screen)
                screenRect = screen->geometry();
        }
        // A null region tells the state that no share frame was open.
        m_roomState.setSharing(frame ? &region : nullptr, screenRect, screenNumber);
    }
    VLOG << "Lost connection to chat room: " << m_roomState.toString();
    // The call does not survive the loss; the saved state brings it back.
    m_callEstablished = false;
}

void RoomCalls::hangUpCallOnLoss()
{
    if (!m_handshakeDialog)
        return;
    VLOG << "closing call dialog due to lost connection";
    m_handshakeDialog->hangUp();
}

void RoomCalls::restoreCallStateOnEntry()
{
    if (m_room.sessionKind() != SessionKindPrivateCall || !m_roomState.isStateSaved)
        return;
    VLOG << "Entering chat room that had lost connection. allow room to finish setting up before restoring to "
            "saved state.";
    // The single-shot flag doubles as the mark that the timer is connected. A later entry skips
    // this block, so one timeout does not run the restore twice.
    if (!m_restoreStateTimer.isSingleShot()) {
        m_restoreStateTimer.setSingleShot(true);
        connect(&m_restoreStateTimer, &QTimer::timeout, this, &RoomCalls::onRestoreChatRoomState);
    }
    // Starting a running timer begins the delay anew, so entries in quick succession lead to one
    // restore.
    m_restoreStateTimer.start(kRestoreStateDelayMs);
}

void RoomCalls::onRestoreChatRoomState()
{
    const int users = m_room.userCount();
    VLOG << "onRestoreChatRoomState: userCount = " << users;
    // Alone, there is nobody to call or share with, so the saved state is dropped. With two users
    // and a saved call the call is placed again and the rest waits for its answer. With three, or
    // without a saved call, the state is applied directly.
    if (users <= 1) {
        m_roomState.reset();
    } else if (users == 2 && m_roomState.isInCall) {
        VLOG << "onRestoreChatRoomState: Was in chat call before lost connection. attempt to reestablish call...";
        onVoipCall();
    } else {
        restoreRoomToSavedState();
    }
}

void RoomCalls::askResumeSharing(const RoomState& saved)
{
    // The lambda holds its own copy: the parameter refers to a local of restoreRoomToSavedState(),
    // which is gone when the answer comes later.
    m_window.askCallQuestion(
        tr("You were sharing your screen when you lost connection. Would you like to resume your sharing?"),
        [this, saved](bool yes) {
            if (yes)
                resumeSharing(saved);
        });
}

void RoomCalls::restoreRoomToSavedState()
{
    // A copy that outlives the reset at the end and is handed to the sharing question.
    const RoomState saved = m_roomState;
    VLOG << "restoreRoomToSavedState: saved - " << saved.toString();
    const bool cam1 = m_window.callCameraState(1) == 1;
    const bool cam2 = m_window.callCameraState(2) == 1;
    VLOG << "restoreRoomToSavedState: current - micOn? " << boolText(m_window.callMicOn()) << ", speakerOn? "
         << boolText(m_window.callSpeakerOn()) << ", videoOneRoomState == VideoIsOn? " << boolText(cam1)
         << ", videoTwoRoomState == VideoIsOn? " << boolText(cam2);
    // Each device is toggled only where saved and current state differ, in either direction: a
    // microphone saved as off but on now, say through the new call, is switched as well.
    if (saved.isMicOn != m_window.callMicOn()) {
        VLOG << "restoreRoomToSavedState: toggle mic";
        m_window.toggleCallMic();
    }
    if (saved.isSpeakerOn != m_window.callSpeakerOn()) {
        VLOG << "restoreRoomToSavedState: toggle speaker";
        m_window.toggleCallSpeaker();
    }
    if (saved.isCam1On != cam1) {
        VLOG << "restoreRoomToSavedState: toggle cam1 ON";
        m_window.toggleCallCamera(1);
    }
    if (saved.isCam2On != cam2) {
        VLOG << "restoreRoomToSavedState: toggle cam2 ON";
        m_window.toggleCallCamera(2);
    }
    // The answer comes later: the state is reset now and the share resumes from this copy.
    if (saved.sharingStatus != RoomState::kSharingNothing)
        askResumeSharing(saved);
    m_roomState.reset();
}

void RoomCalls::resumeSharing(const RoomState& saved)
{
    VLOG << "restoreRoomToSavedState: resume sharing...";
    // Stays false when the old share cannot be placed; the share menu opens at the end instead.
    bool resumed = false;
    const QList<QRect> screens = m_window.callScreens();
    if (saved.sharingStatus == RoomState::kSharingScreen) {
        VLOG << "restoreRoomToSavedState: num of screens = " << screens.size()
             << ", saved screen index = " << saved.sharingDesktopScrnNo;
        // The screens may have changed since the loss. A saved index of 1 with one screen left
        // fails the test, as 1 is not below 1.
        if (saved.sharingDesktopScrnNo >= 0 && saved.sharingDesktopScrnNo < screens.size()) {
            VLOG << "restoreRoomToSavedState: start sharing screen";
            m_room.restartDesktopShare(saved.sharingDesktopScrnNo);
            resumed = true;
        }
    } else if (saved.sharingStatus == RoomState::kSharingRegion) {
        // The region counts as reachable if its top left or top right corner lies on a present
        // screen. On one screen 1920 wide, a region from x 1800, 400 wide, passes by its left
        // corner; one from x 2000 does not.
        const QRect& r = saved.sharingRegion;
        bool onScreen = false;
        for (const QRect& screen : screens)
            onScreen = onScreen || screen.contains(r.topLeft()) || screen.contains(QPoint(r.right(), r.top()));
        if (onScreen) {
            VLOG << "restoreRoomToSavedState: start sharing region";
            // Opened first, because the frame that takes the saved geometry comes from it.
            m_room.openShareRegion(false, false);
            if (QWidget* frame = m_room.shareFrame()) {
                VLOG << "restoreRoomToSavedState: set geometry of share region dialog to saved geometry and "
                        "start share...";
                // Set before the start, so that sharing begins at the saved place.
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
        m_room.toggleShare();
    }
}
