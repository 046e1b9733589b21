// Remote control between participants: the sharer's offer, withdrawal and take-back, the controller's
// answer and release, Escape, the controller's input and the clipboard of the two partners.
#include "ui/room/roomRemoteControl.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/vutil.h"
#include "store/userRecord.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/giveControlQuery.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomRequestQueue.h"
#include "ui/room/roomSharing.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/shareRegionWidget.h"
#include "ui/sharing/shareToolBar.h"

#include <QApplication>
#include <QClipboard>

namespace {

// findStream's kind that finds a user's screen share whatever its stream id.
constexpr int kAnyShareOfUser = 1;

} // namespace

// Control asks and share asks get a queue each, so questions for the same user are kept and looked
// up separately. The two lambdas given to a queue differ only in the yes or no they pass on with
// the requester's id.
RoomRemoteControl::RoomRemoteControl(QClientRoom& room)
    : m_room(room)
    , m_controlRequests(std::make_unique<RoomRequestQueue>(
          &room, [this](uint64_t requester) { answerControlRequest(requester, true); },
          [this](uint64_t requester) { answerControlRequest(requester, false); }))
    , m_shareRequests(std::make_unique<RoomRequestQueue>(
          &room, [this](uint64_t requester) { answerShareRequest(requester, true); },
          [this](uint64_t requester) { answerShareRequest(requester, false); }))
{
}

RoomRemoteControl::~RoomRemoteControl()
{
    // An open offer question answers to this object: it goes first.
    delete m_offerDialog.data();
}

// ---------------------------------------------------------------- helpers

bool RoomRemoteControl::inRemoteControlWith(uint64_t userId) const
{
    // Both fields hold 0 for nobody, so without the zero check user 0 would count as a partner
    // whenever either side is idle.
    return userId != 0 && (m_userInControl == userId || m_controlledUser == userId);
}

QString RoomRemoteControl::peopleName(uint64_t userId) const
{
    // Gives an empty text for user 0 and for a user who has no row in the people list. The request
    // handlers below test for that before they build a question.
    const QStandardItem* row = userId ? m_room.findUserItem(userId) : nullptr;
    return row ? row->text() : QString();
}

MediaWidget* RoomRemoteControl::shareTileOf(uint64_t userId) const
{
    if (userId == 0)
        return nullptr;
    // The stream id 0 is only a placeholder, since the kind finds the share by its user. The
    // result is null when the user shares nothing or the widget found is no MediaWidget, so
    // callers must test it.
    return dynamic_cast<MediaWidget*>(m_room.findStream(userId, 0, kAnyShareOfUser));
}

void RoomRemoteControl::showControlNotice(const QString& text)
{
    new VDialog(nullptr, nullptr, gFullProductName, text, m_room.dialogParent());
}

void RoomRemoteControl::showTransferButton(const QString& accessibleName)
{
    // Control state can change while no share frame is up. The button is then left alone and the
    // caller's other steps still count.
    ShareRegionWidget* frame = m_room.sharing().shareRegionWidget();
    if (frame && frame->toolBar())
        frame->toolBar()->showTransferControl(accessibleName);
}

void RoomRemoteControl::showTakeBackButton()
{
    ShareRegionWidget* frame = m_room.sharing().shareRegionWidget();
    if (frame && frame->toolBar())
        frame->toolBar()->showTakeBackControl();
}

QString RoomRemoteControl::roomText() const
{
    QString where = m_room.roomLogText();
    where.replace(0, 1, QLatin1Char('r'));
    return where;
}

// ---------------------------------------------------------------- the sharer's offer

void RoomRemoteControl::giveControl(uint64_t userId)
{
    // An offer needs another user: 0 stands for nobody, and the own id would mean controlling
    // one's own desktop.
    if (userId == 0 || userId == m_room.localUserId())
        return;
    // Whoever holds control now gives it back before another is offered it.
    if (m_userInControl != 0)
        onTakeControl(0, false);
    // This must come after the take-back above, because endControl switches remote input off and
    // would undo it. The same holds for the button shown at the end, which endControl sets back to
    // transfer.
    m_room.setRemoteInputAllowed(m_room.isPressSafe());
    // One offer is pending at a time and a new one replaces it. With 7 offered and then 9, a late
    // accept from 7 no longer matches this field, and onTakeControl answers it with a release.
    m_offeredTo = userId;
    m_userInControl = 0;
    // The second argument tells an offer (0) from its withdrawal (1, sent by cancelGiveControl).
    m_room.sendGiveControl(userId, 0);
    showTakeBackButton();
}

void RoomRemoteControl::cancelGiveControl()
{
    // Only an unanswered offer can be cancelled. Acceptance sets this field to 0, and from then on
    // control ends through onTakeControl.
    if (m_offeredTo == 0)
        return;
    m_room.sendGiveControl(m_offeredTo, 1);
    m_offeredTo = 0;
    showTransferButton(tr("Transfer control to..."));
}

// Serves both the answer to an offer and the end of control. With accepted set, takerId is the
// user taking control. Without it, takerId is the user declining or giving up, 0 for a take-back
// on this side, or the own id for a pause. Each ending that gets past the checks finishes in
// endControl.
void RoomRemoteControl::onTakeControl(uint64_t takerId, bool accepted)
{
    if (accepted) {
        // A repeated accept from the current holder is dropped here. It has to be tested before
        // the offer, because m_offeredTo is already 0 by then and the next test would send the
        // holder a release.
        if (takerId != 0 && takerId == m_userInControl)
            return;
        if (takerId == 0 || takerId != m_offeredTo) {
            // Nobody offered that user control: he is told it is over.
            if (takerId != 0)
                m_room.sendReleaseControl(takerId);
            return;
        }
        showTakeBackButton();
        m_userInControl = takerId;
        // The offer is used up: cancelGiveControl does nothing from here on, and another user's
        // accept is turned away.
        m_offeredTo = 0;
        // The record is looked up only for a user with a row in the people list; otherwise client
        // type 0 is passed on.
        const UserRecord* user = m_room.findUserItem(takerId) ? m_room.findUser(takerId) : nullptr;
        m_room.setRemoteControlUser(takerId, user ? user->m_clientType : 0);
        VLOG << QStringLiteral("___uEvent40   ___ Remote control transferred to ") + peopleName(takerId);
        if (continueAfterRestart()) {
            saveSessionToContinue(takerId);
            if (!m_resumed)
                saveAutoLogonValues();
            VLOG << "....... setting auto logon values .......";
        }
        // Asked again rather than kept from the time of the offer, since the answer may have
        // changed while the invitation was open.
        m_room.setRemoteInputAllowed(m_room.isPressSafe());
        return;
    }

    // A decline counts only from the user offered control or holding it; the local take-back (no user)
    // and a pause (the own user) always do.
    const bool local = takerId == 0 || takerId == m_room.localUserId();
    if (!local && takerId != m_offeredTo && takerId != m_userInControl)
        return;
    // Decides the fate of a pending offer: whichever branch below is taken, a paused share sets
    // m_offeredTo to 0.
    const bool paused = m_room.sharing().isSharePaused();
    if (m_userInControl != 0) {
        if (paused)
            m_offeredTo = 0;
        // For a take-back takerId is 0, so this field is the one place that names whom to tell. It
        // must be read before endControl clears it.
        const uint64_t holder = m_userInControl;
        m_room.sendReleaseControl(holder);
        if (m_room.findUserItem(holder))
            VLOG << QStringLiteral("___uEvent42   ___ Remote control taken back from ") + peopleName(holder);
        if (continueAfterRestart()) {
            VLOG << QStringLiteral("....... clearing remote control settings .......    ") + m_room.roomLogText();
            clearRemoteControlSettings();
        }
    } else if (takerId != 0 && m_offeredTo != 0) {
        if (paused) {
            m_offeredTo = 0;
        } else if (!local) {
            // Only another user's decline is announced. A pause under the own id reaches this
            // branch too, but needs no notice.
            const QString name = peopleName(takerId);
            showControlNotice(tr("%1 has declined your remote control invitation").arg(name));
        }
    } else if (paused) {
        m_offeredTo = 0;
    }
    endControl(takerId);
}

// The first half frees this desktop whoever userId is. The second half concerns that user's share
// tile: for a take-back with user 0 shareTileOf finds none, so control this user has over somebody
// else's desktop stays as it is.
void RoomRemoteControl::endControl(uint64_t userId)
{
    m_userInControl = 0;
    m_room.setRemoteControlUser(0);
    m_room.setRemoteInputAllowed(false);
    showTransferButton(tr("Transfer control"));
    MediaWidget* tile = shareTileOf(userId);
    if (tile && tile->remoteControlActive()) {
        VLOG << QStringLiteral("___uEvent44   ___ Remote control ended.   ") + m_room.roomLogText();
        tile->setRemoteControlActive(false);
        if (m_controlledUser == userId)
            m_controlledUser = 0;
    }
}

void RoomRemoteControl::onStopRemoteControl()
{
    // Escape ends control that is held. An offer still waiting for its answer stays open.
    if (!m_room.sharing().isShareSessionOpen() || m_userInControl == 0)
        return;
    VLOG << QStringLiteral("Remote control stopped with Esc key.   ") + roomText();
    onTakeControl(0, false);
}

void RoomRemoteControl::endWithShare()
{
    // The take-back runs first because it needs the holder's id to send the release. The offer is
    // then cleared separately, since onTakeControl drops it only when the share is paused. The
    // saved settings are cleared even if nobody held control.
    if (m_userInControl != 0)
        onTakeControl(0, false);
    m_offeredTo = 0;
    if (continueAfterRestart()) {
        VLOG << QStringLiteral("....... clearing remote control settings .......   ") + m_room.roomLogText();
        clearRemoteControlSettings();
    }
}

// ---------------------------------------------------------------- the controller's side

void RoomRemoteControl::onGiveControl(uint64_t giverId)
{
    if (giverId == 0 || giverId == m_room.localUserId())
        return;
    // At most one offer question is open, so a new offer replaces the one before it, whoever made
    // that.
    delete m_offerDialog.data();
    m_offerDialog = nullptr;
    // This user asked the giver for control, so the offer is the expected yes and is accepted
    // without a question. m_askedUser stays set here; a release, a withdrawn offer or a refusal
    // resets it.
    if (giverId == m_askedUser) {
        acceptControl(giverId);
        return;
    }
    m_offerDialog = new GiveControlQuery(&m_room, *this, giverId, peopleName(giverId));
}

GiveControlQuery* RoomRemoteControl::offerDialog() const
{
    return m_offerDialog;
}

void RoomRemoteControl::forgetOfferDialog(GiveControlQuery* dialog)
{
    // The comparison protects a newer question: a dialog that reports its end late must not clear
    // the pointer to its successor.
    if (m_offerDialog == dialog)
        m_offerDialog = nullptr;
}

void RoomRemoteControl::acceptControl(uint64_t offeringUser)
{
    MediaWidget* tile = shareTileOf(offeringUser);
    // Without a share tile there is nothing to control, so no answer is sent and no state changes.
    if (!tile)
        return;
    m_room.sendTakeControl(offeringUser, 1);
    if (m_room.findUserItem(offeringUser))
        VLOG << QStringLiteral("___uEvent41   ___ Accepted remote control from ") + peopleName(offeringUser);
    // This field opens the way for input: onKeyboardInput and onMouseInput drop everything not
    // meant for this user. The tile's flag set next is what endControl and onReleaseControl check
    // when control ends.
    m_controlledUser = offeringUser;
    tile->setRemoteControlActive(true);
    tile->setToolTip(QString());
    tile->setPresenterId(offeringUser);
    tile->activateWindow();
}

void RoomRemoteControl::declineControl(uint64_t offeringUser)
{
    // Only the answer goes out, 0 for no where acceptControl sends 1. There is no state to undo,
    // as nothing is recorded before acceptance.
    m_room.sendTakeControl(offeringUser, 0);
}

void RoomRemoteControl::onGiveControlCancelled(uint64_t giverId)
{
    GiveControlQuery* open = m_offerDialog;
    // Only the offer still asked about is withdrawn, and only by the user who made it.
    if (!open || open->offeringUser() != giverId)
        return;
    // Cleared before the delete, so that the member never names a dialog that is being destroyed.
    m_offerDialog = nullptr;
    delete open;
    m_room.showMessageDialog(tr("The offer to remote control was cancelled"));
    // Matters when this user asked for control after the question had opened, since an offer from
    // a user already asked raises no question. Once reset, the next offer is put to the user
    // again.
    if (giverId == m_askedUser)
        m_askedUser = 0;
}

// Runs in two directions. With fromNetwork false this user lets go and the partner is told. With
// it true the partner has ended control, and nothing is sent back. Both then reset the controlled
// user and the tile.
void RoomRemoteControl::onReleaseControl(uint64_t userId, bool fromNetwork)
{
    const QString where = roomText();
    if (!fromNetwork) {
        m_room.sendReleaseControl(userId);
        if (m_room.findUserItem(userId))
            VLOG << QStringLiteral("___uEvent43   ___ Remote control from ") + peopleName(userId)
                    + QStringLiteral(" released.   ") + where;
    } else {
        // Only the partner ends control: the controller of this desktop, or the sharer this user controls.
        const bool controllerLeft = userId != 0 && userId == m_userInControl;
        // The two roles are tested separately because they clear different state: a controller
        // leaving frees this desktop, while a sharer ending control stops the input sent from
        // here.
        const bool sharerEnded = userId != 0 && userId == m_controlledUser;
        if (!controllerLeft && !sharerEnded) {
            VLOG << QStringLiteral("release of control from user %1 ignored: not the partner").arg(userId);
            return;
        }
        if (controllerLeft) {
            m_userInControl = 0;
            m_room.setRemoteControlUser(0);
            m_room.setRemoteInputAllowed(false);
            if (m_room.sharing().shareRegionWidget()) {
                VLOG << QStringLiteral("___uEvent43   ___ Remote control released.   ") + where;
                showTransferButton(tr("Transfer control to..."));
                if (continueAfterRestart()) {
                    VLOG << "....... clearing remote control settings .......";
                    clearRemoteControlSettings();
                }
            }
        }
    }
    if (userId == m_controlledUser)
        m_controlledUser = 0;
    if (MediaWidget* tile = shareTileOf(userId)) {
        if (tile->remoteControlActive()) {
            VLOG << QStringLiteral("___uEvent44   ___ Remote control ended.  ") + where;
            if (continueAfterRestart())
                clearRemoteControlSettings();
        }
        // The earlier ask is spent with the release. If it stayed, the next offer from that user
        // would be accepted without a question.
        m_askedUser = 0;
        tile->setRemoteControlActive(false);
    }
}

void RoomRemoteControl::onPartnerSharePaused(uint64_t ownerId)
{
    if (ownerId == m_room.localUserId())
        return;
    delete m_offerDialog.data();
    m_offerDialog = nullptr;
    if (m_room.findUserItem(ownerId))
        VLOG << QStringLiteral("___uEvent36   ___ Remote Share from ") + peopleName(ownerId)
                + QStringLiteral(" stopped.  ") + m_room.roomLogText();
    // Clearing this is enough to stop keys and mouse, because both handlers compare against it. No
    // message goes to the sharer.
    if (m_controlledUser == ownerId)
        m_controlledUser = 0;
}

void RoomRemoteControl::onKeyboardInput(
    quint16 streamId, quint64 userId, int key, int nativeKey, bool down, bool ctrl, bool alt, bool shift)
{
    // Keys go only to the sharer whose desktop this user controls.
    if (userId == 0 || userId != m_controlledUser)
        return;
    // The argument order differs from this method's: the key goes before the stream id and the
    // native key moves to the end. Swapped integers would still compile, so check the order when
    // changing either signature.
    m_room.sendKeyboardInput(userId, uint32_t(key), streamId, down, ctrl, alt, shift, uint32_t(nativeKey));
}

void RoomRemoteControl::onMouseInput(
    quint16 streamId, quint64 userId, int button, int x, int y, bool down, bool ctrl, bool alt, bool shift)
{
    // The same gate as for keys. The zero test is needed because m_controlledUser is 0 when nobody
    // is controlled.
    if (userId == 0 || userId != m_controlledUser)
        return;
    m_room.sendMouseInput(userId, uint32_t(button), streamId, uint32_t(x), uint32_t(y), down, ctrl, alt, shift);
}

// ---------------------------------------------------------------- asks between participants

void RoomRemoteControl::requestRemoteControlOf(uint64_t userId)
{
    if (userId == 0)
        return;
    // Only the latest ask is remembered. After asking 7 and then 9, an offer from 9 is accepted at
    // once, while one from 7 raises the question.
    m_askedUser = userId;
    m_room.sendRequestRemoteControl(userId);
}

void RoomRemoteControl::requestShareScreenOf(uint64_t userId)
{
    if (userId == 0)
        return;
    // Unlike control asks, several share asks can be open together. Each user is listed once,
    // though a repeated ask is still sent.
    if (!m_askedToShare.contains(userId))
        m_askedToShare.append(userId);
    m_room.sendRequestShareScreen(userId);
}

// True means the caller has nothing left to ask. An ask from nobody or from the own user is
// dropped without an answer.
bool RoomRemoteControl::settledWithoutQuestion(uint64_t requesterId)
{
    if (requesterId == 0 || requesterId == m_room.localUserId())
        return true;
    // Nothing can be shared on a Wayland desktop: the ask is refused at once.
    if (!isWaylandSession())
        return false;
    // Serves share asks as well, because a refused share travels as the answer to a control
    // request.
    m_room.sendRequestRemoteControlResp(requesterId, 0);
    return true;
}

void RoomRemoteControl::onRequestRemoteControl(uint64_t requesterId)
{
    if (settledWithoutQuestion(requesterId))
        return;
    const QString name = peopleName(requesterId);
    // The plus signs bind tighter than the conditional, so the Esc hint belongs to the named
    // question only. A requester without a name gives a wholly empty text.
    m_controlRequests->ask(requesterId, gFullProductName,
        name.isEmpty() ? QString()
                       : tr("%1 is requesting to remotely control your desktop.\nDo you want to allow this?").arg(name)
                + QStringLiteral("\n\n") + tr("Esc to Stop remote control"));
}

void RoomRemoteControl::onRequestShareScreen(uint64_t requesterId)
{
    if (settledWithoutQuestion(requesterId))
        return;
    const QString name = peopleName(requesterId);
    m_shareRequests->ask(requesterId, gFullProductName,
        name.isEmpty() ? QString()
                       : tr("%1 would like you to share your screen.\nDo you want to allow this?").arg(name));
}

VYesNoDialog* RoomRemoteControl::controlRequestDialog(uint64_t requesterId) const
{
    return m_controlRequests->question(requesterId);
}

VYesNoDialog* RoomRemoteControl::shareRequestDialog(uint64_t requesterId) const
{
    return m_shareRequests->question(requesterId);
}

void RoomRemoteControl::answerControlRequest(uint64_t requester, bool yes)
{
    if (!yes) {
        m_room.sendRequestRemoteControlResp(requester, 0);
        return;
    }
    RoomSharing& sharing = m_room.sharing();
    // The share is started before the offer because the other side needs a share tile to accept,
    // and the take-back button sits on the share frame's tool bar.
    if (!sharing.isShareSessionOpen())
        sharing.shareDesktopForRemoteControl();
    // No separate yes is sent: the offer is the answer. The asking side finds the giver in its
    // m_askedUser and accepts without a question.
    giveControl(requester);
    if (gIsVessra && m_room.pressModeRunning())
        m_room.sendPressState(m_room.isPressSafe() ? 1 : 0);
}

void RoomRemoteControl::answerShareRequest(uint64_t requester, bool yes)
{
    if (!yes) {
        // The refusal of a share travels as the answer to a control request.
        m_room.sendRequestRemoteControlResp(requester, 0);
        return;
    }
    // A yes only starts the desktop share and gives no control. If a share session is already
    // open, nothing more happens.
    RoomSharing& sharing = m_room.sharing();
    if (!sharing.isShareSessionOpen())
        sharing.shareDesktop();
}

void RoomRemoteControl::onRequestRemoteControlResp(uint64_t answeringId, bool answer)
{
    if (!m_room.findUserItem(answeringId))
        return;
    if (answer) {
        acceptControl(answeringId);
        return;
    }
    const QString name = peopleName(answeringId);
    // A share refusal arrives in this form too: the user asked to share, and not for control, declined that.
    const bool askedToShare = m_askedToShare.removeAll(answeringId) > 0;
    // If 7 was asked only to share, the refusal is reported as one of sharing. If 7 was also asked
    // for control, it is reported as a refusal of control, and the share entry has been removed as
    // well.
    if (askedToShare && answeringId != m_askedUser) {
        showControlNotice(tr("%1 has declined your request to share their screen.").arg(name));
        return;
    }
    if (answeringId == m_askedUser)
        m_askedUser = 0;
    showControlNotice(tr("%1 has declined your request for remote control.").arg(name));
}

void RoomRemoteControl::onRequestShareScreenDeclined(uint64_t declinerId, bool value)
{
    if (!m_room.findUserItem(declinerId) || value)
        return;
    // Removed here too, so that a later refusal from this user in the control form is not taken
    // for one of sharing.
    m_askedToShare.removeAll(declinerId);
    showControlNotice(tr("%1 has declined your request to share their screen.").arg(peopleName(declinerId)));
}

// ---------------------------------------------------------------- the clipboard between the partners

void RoomRemoteControl::getRemoteClipboard(uint64_t userId)
{
    if (userId == 0)
        return;
    // Noted before sending, because onRemoteClipboard uses this list to recognise the reply. A
    // user is listed once however often the request is repeated.
    if (!m_clipboardRequests.contains(userId))
        m_clipboardRequests.append(userId);
    m_room.sendGetRemoteClipboard(userId);
}

void RoomRemoteControl::onGetRemoteClipboard(uint64_t requesterId)
{
    VLOG << "received get remote clipboard request";
    if (!inRemoteControlWith(requesterId)) {
        VLOG << QStringLiteral("clipboard request of user %1 ignored: not in remote control with this user")
                    .arg(requesterId);
        return;
    }
    const QString text = QApplication::clipboard()->text(QClipboard::Clipboard);
    if (!text.isEmpty()) {
        VLOG << QStringLiteral("get remote clipboard (length = %1) ").arg(text.length());
        m_room.sendLocalClipboard(requesterId, text);
        return;
    }
    VLOG << "The remote clipboard request cannot be sent because the clipboard does not contain any text.";
    // The notice appears on the side that was asked. The requester is sent nothing.
    new VDialog(nullptr, nullptr, gFullProductName,
        QCoreApplication::translate("RoomWidget",
            "The remote clipboard request cannot be sent because the clipboard does not contain any text."),
        m_room.dialogParent());
}

void RoomRemoteControl::replyWithLocalClipboard(uint64_t requesterId)
{
    if (!inRemoteControlWith(requesterId)) {
        VLOG << QStringLiteral("local clipboard not sent to user %1: not in remote control with this user")
                    .arg(requesterId);
        return;
    }
    // Only text is passed between partners, so a clipboard holding just an image counts as empty
    // here.
    const QString text = QApplication::clipboard()->text(QClipboard::Clipboard);
    if (text.isEmpty()) {
        VLOG << "There is no text in the local clipboard to send .";
        new VDialog(
            nullptr, nullptr, gFullProductName, tr("Error - there is no text in the clipboard to send"), &m_room, true);
        return;
    }
    VLOG << QStringLiteral("send local clipboard (length = %1)").arg(text.length());
    m_room.sendLocalClipboard(requesterId, text);
}

void RoomRemoteControl::onRemoteClipboard(uint64_t senderId, uint64_t requesterId, const QString& text)
{
    // Only text this window asked that user for, or that the remote-control partner pushed, may replace
    // what the user copied.
    const uint64_t own = m_room.localUserId();
    // Removing the entry uses up the ask, so one request admits one text. After asking 7, the
    // first text from 7 is taken, and a second only if 7 is the remote-control partner. The own-id
    // test stands first so that a text addressed to another requester leaves the list untouched.
    const bool asked = requesterId == own && m_clipboardRequests.removeAll(senderId) > 0;
    if (requesterId != own || (!asked && !inRemoteControlWith(senderId))) {
        VLOG << QStringLiteral("clipboard text from user %1 ignored: not asked for").arg(senderId);
        return;
    }
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
    VLOG << QStringLiteral("recieved remote clipboard, length = %1 and loaded it into the local clipboard for pasting")
                .arg(text.length());
}
