// The main window's invitations and moves: inviting the selected contacts into a private room, the wait
// dialogs of a contact dragged into a room, invitations received, a contact's private room, moves by a
// room's host, the sign-out's closing of every invitation dialog, and e-mail invitations by the user's
// e-mail choice. GUI thread only.
#include "app/palvek.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/userPrefs.h"
#include "protocol/roomRoles.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/dragInviteWaitDialog.h"
#include "ui/invite/inviteByEmailDialogs.h"
#include "ui/invite/inviteRoomDialog.h"
#include "ui/models/managerItems.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/roomCalls.h"
#include "ui/room/roomInvitations.h"
#include "ui/room/roomWidget.h"

#include <QTimer>

namespace {

// onInvite prefers a contact in this state whose mode is not kDoNotDisturbMode.
constexpr int kOnlineState = 0;
constexpr int kDoNotDisturbMode = 2;
constexpr int kConfirmedContact = 0;
constexpr int kParticipantRole = 3;

// Loads afresh on each call, so a preference saved while the program runs counts from the next
// invitation on.
UserPrefs loadedPrefs()
{
    UserPrefs prefs;
    prefs.load();
    return prefs;
}

} // namespace

// One contact out of the selection supplies the private room's id and title, while the ids of the
// whole selection go into the room's userList. A single selection may reuse a window that is
// already open.
void Palvek::onInvite()
{
    VLOG << "Palvek::onInvite.  Contact selected send an invite.";
    const QList<BuddyItem*> selected = m_presenceWidget ? m_presenceWidget->selectedContacts() : QList<BuddyItem*>();
    if (selected.isEmpty()) {
        VLOG << "Error: Palvek::onInvite.  No users selected.";
        return;
    }
    BuddyItem* contact = nullptr;
    // The first available contact wins: with A offline, B online and C online, B is taken. If
    // nobody is available the last one selected is used, which may be a null entry and is
    // therefore tested again below.
    for (BuddyItem* item : selected) {
        if (item && item->onlineState() == kOnlineState && item->userMode() != kDoNotDisturbMode) {
            contact = item;
            break;
        }
    }
    if (!contact)
        contact = selected.last();
    if (!contact) {
        VLOG << "Error: Palvek::onInvite.  User status not present.";
        return;
    }
    if (contact->contactState() != kConfirmedContact) {
        new VDialog(nullptr, nullptr, gFullProductName,
            tr("Sorry, %1 is pending and cannot be invited into a room.").arg(contact->displayName()), this, true);
        return;
    }
    const uint64_t privateRoomId = contact->privateRoomId();
    // Just one contact selected: a live window for the private room is brought forward and no new
    // invitation starts, while a window that is no longer live is closed so that a new one can
    // take its place.
    if (selected.size() == 1) {
        RoomWidget* open = nullptr;
        for (int i = roomWindowCount() - 1; i >= 0 && !open; --i)
            if (RoomWidget* room = roomWindowAt(i); room && room->roomId() == privateRoomId)
                open = room;
        if (open) {
            if (roomState(open).live) {
                scheduleRefreshOrRaise(open);
                goToRoom(open);
                VLOG << "Error: Palvek::onInvite.  Already have a room with that user.";
                return;
            }
            closeRoomWindow(open);
        }
    }
    RoomWidget* room = openRoomWindow(SessionKindPrivateCall, privateRoomId, contact->text());
    // Entry kind 1 with this user's own id, since this user opens the room; onRefreshLayout
    // records kind 0 and the contact's id for the opposite case.
    setRoomEntry(room, 1, userId());
    RoomWindowState& state = roomState(room);
    state.userList.clear();
    for (BuddyItem* item : selected)
        if (item)
            state.userList.append(item->userId());
    state.participant = selected.first() ? selected.first()->userId() : 0;
    // The contact's own private room: the contact and this user are its two members.
    room->invitations().setPairMembers(state.participant, userId());
    // With several contacts selected no initial invitee is named; they are found in state.userList
    // alone.
    if (selected.size() == 1)
        room->invitations().setInitialInvitee(state.participant);
    room->closeHostedVideo();
    room->show();
    goToRoom(room);
}

// ---- A contact dragged into a room ----

AbstractDragInviteWaitDialog* Palvek::findDragInviteWaitDialog(uint64_t roomId, uint64_t userId) const
{
    // A wait is identified by room and user together, as one room can be waiting for several
    // people. Returns null when there is no match, which callers use as the test for "not
    // waiting".
    for (int i = m_waitDialogs.size() - 1; i >= 0; --i) {
        AbstractDragInviteWaitDialog* dialog = m_waitDialogs.at(i);
        if (dialog->roomId() == roomId && dialog->userId() == userId)
            return dialog;
    }
    return nullptr;
}

// Keeps one wait dialog per room and invitee: a repeated notice for the same pair returns at once.
// An open room window supplies its own kind of dialog; without one a general dialog is parented to
// the main window. An invitee who is not in the contact list gets the text without a name.
void Palvek::onInvitationSent(uint64_t roomId, uint64_t inviteeId)
{
    if (findDragInviteWaitDialog(roomId, inviteeId))
        return;
    BuddyItem* contact = findBuddyItem(inviteeId);
    const QString name = contact ? contact->displayName() : QString();
    AbstractDragInviteWaitDialog* dialog = nullptr;
    if (RoomWidget* room = findRoomWindow(roomId)) {
        dialog = room->showInviteWaitDialog(inviteeId, name);
    } else {
        const QString text = name.isEmpty() ? tr("Invitation sent...\nWaiting for a response")
                                            : tr("Invitation sent...\nWaiting for %1 to respond").arg(name);
        dialog = new DragInviteWaitDialog(this, gFullProductName, text, roomId, inviteeId, this);
    }
    // The room window may supply no dialog, and then there is nothing to track.
    if (!dialog)
        return;
    connect(
        dialog, &AbstractDragInviteWaitDialog::dragInviteWaitCanceled, this, &Palvek::onDragInviteWaitDialogCanceled);
    connect(dialog, &AbstractDragInviteWaitDialog::dlgClosed, this, &Palvek::onDragInviteWaitDialogClosed);
    // From here an answer, the invitee's arrival or a sign-out can find the dialog;
    // onDragInviteWaitDialogClosed takes it out again.
    m_waitDialogs.append(dialog);
    dialog->raise();
    dialog->activateWindow();
    dialog->show();
}

// Only sends the cancellation; the list entry stays until the dialog reports dlgClosed. Note the
// order: the signal gives room then user, the send call takes user then room.
void Palvek::onDragInviteWaitDialogCanceled(quint64 roomId, quint64 userId)
{
    sendCancelDragIntoRoom(userId, roomId);
}

void Palvek::onDragInviteWaitDialogClosed(AbstractDragInviteWaitDialog* dialog)
{
    if (!dialog)
        return;
    // Removed from the list before it is released, so no later lookup returns it. deleteLater() is
    // needed because the dialog is still emitting the signal that led here.
    m_waitDialogs.removeAll(dialog);
    dialog->deleteLater();
}

// Ends the wait for this user, then reports the refusal over the room's window if it is open,
// otherwise over the main window. In a private call the room's call handling is told as well.
void Palvek::onDeclineDragIntoRoom(uint64_t roomId, uint64_t userId, const QString& userName)
{
    if (AbstractDragInviteWaitDialog* wait = findDragInviteWaitDialog(roomId, userId))
        wait->close();
    QWidget* parent = this;
    if (RoomWidget* room = findRoomWindow(roomId)) {
        if (room->sessionKind() == SessionKindPrivateCall)
            room->roomCalls().onAudioCallDeclined();
        parent = room;
    }
    auto* dialog = new VDialog(
        nullptr, nullptr, gFullProductName, tr("%1 has declined to enter the room.").arg(userName), parent, true);
    dialog->raise();
    dialog->activateWindow();
}

void Palvek::onRoomUsersChanged(uint64_t roomId, uint64_t userId)
{
    if (RoomWidget* room = findRoomWindow(roomId)) {
        if (room->sessionKind() == SessionKindPrivateCall && roomState(room).partner == userId)
            room->roomCalls().updateVoipHandshakeDialog();
    }
    // A change for the invited user in that room ends the wait: if user 42 was dragged into room
    // 7, news of 42 in room 7 closes that dialog and no other.
    if (AbstractDragInviteWaitDialog* wait = findDragInviteWaitDialog(roomId, userId)) {
        wait->close();
        return;
    }
    // Reached when no wait matched: a room change for this user's own id resets the failure count.
    if (userId == this->userId())
        m_failureCount = 0;
}

// ---- Invitations received ----

void Palvek::onReceiveRoomInvite(uint64_t roomId, uint8_t sessionKind, int entryKind, uint64_t inviterId, bool ask,
    int showMode, const QString& inviterName, const QString& token)
{
    // The room is already open, so nobody is asked: the new entry kind and inviter are recorded,
    // and the window comes forward if the preference allows it.
    if (RoomWidget* room = findRoomWindow(roomId)) {
        setRoomEntry(room, entryKind, inviterId);
        if (room->sessionKind() != SessionKindPrivateCall)
            playAlert();
        if (!room->isActiveWindow() && loadedPrefs().bringFrontAtChat) {
            // show() would leave a minimized window minimized, hence showNormal().
            if (room->isMinimized())
                room->showNormal();
            else
                room->show();
            room->raise();
        }
        return;
    }
    if (!ask) {
        joinInvitedRoom(roomId, sessionKind, entryKind, inviterId, 0, showMode, token);
        return;
    }
    // The name falls back in steps: the one sent with the invitation, then the contact's text,
    // then a general phrase.
    QString name = inviterName;
    if (name.isEmpty()) {
        if (BuddyItem* contact = findBuddyItem(inviterId))
            name = contact->text();
    }
    if (name.isEmpty())
        name = tr("Another user");
    // One question per room: a further invitation into the same room is dropped while the dialog
    // is open, even when it comes from someone else.
    for (InviteRoomDialog* open : qAsConst(m_inviteRoomDialogs))
        if (open->roomId() == roomId)
            return;
    auto* dialog = new InviteRoomDialog(this, gFullProductName,
        tr("%1 is inviting you into a room.  Would you like to accept?").arg(name), messageParent());
    // The dialog carries all the invitation's values, because this method has returned long before
    // the user answers and onInviteRoomDialogClosed reads them back from it.
    dialog->setInvitation(roomId, sessionKind, entryKind, inviterId, 1, showMode, token);
    m_inviteRoomDialogs.append(dialog);
    connect(dialog, &InviteRoomDialog::dlgClosed, this, &Palvek::onInviteRoomDialogClosed);
}

// An accepted invitation is joined; a refused one sends a decline to the inviter; one the inviter
// withdrew is dropped without an answer.
void Palvek::onInviteRoomDialogClosed(InviteRoomDialog* dialog)
{
    if (!dialog)
        return;
    m_inviteRoomDialogs.removeAll(dialog);
    if (dialog->accepted())
        joinInvitedRoom(dialog->roomId(), dialog->sessionKind(), dialog->entryKind(), dialog->inviterId(),
            dialog->flag(), dialog->showMode(), dialog->token());
    else if (!dialog->cancelledByInviter())
        sendDeclineDragIntoRoom(dialog->inviterId(), dialog->roomId(), userName());
    dialog->deleteLater();
}

void Palvek::onCancelDragIntoRoom(uint64_t roomId, uint64_t inviterId)
{
    for (int i = m_inviteRoomDialogs.size() - 1; i >= 0; --i) {
        // close() can run onInviteRoomDialogClosed at once and shorten the list, so the index is
        // checked again before use.
        if (i >= m_inviteRoomDialogs.size())
            continue;
        InviteRoomDialog* dialog = m_inviteRoomDialogs.at(i);
        if (dialog->roomId() != roomId || dialog->inviterId() != inviterId)
            continue;
        // Must come before close(): the closing handler reads this mark, and without it would send
        // a decline to the inviter who has just withdrawn.
        dialog->setCancelledByInviter();
        dialog->close();
    }
}

void Palvek::joinInvitedRoom(
    uint64_t roomId, int sessionKind, int entryKind, uint64_t inviterId, int, int showMode, const QString& token)
{
    // Looked up again because the room may have been opened in some other way while the invitation
    // dialog was waiting for an answer.
    if (RoomWidget* open = findRoomWindow(roomId)) {
        setRoomEntry(open, entryKind, inviterId);
        if (open->sessionKind() != SessionKindPrivateCall)
            playAlert();
        if (!open->isActiveWindow() && loadedPrefs().bringFrontAtChat) {
            if (open->isMinimized())
                open->showNormal();
            else
                open->show();
            open->raise();
        }
        return;
    }
    RoomWidget* room = openRoomWindow(sessionKind, roomId, QString());
    RoomWindowState& state = roomState(room);
    state.token = token;
    setRoomEntry(room, entryKind, inviterId);
    state.userList.append(inviterId);
    room->closeHostedVideo();
    // Who becomes the partner, for an inviter whose private room is 500: an invitation into 500
    // sets the pair members and makes this user the participant; one into 600 with entry kind 0
    // makes the inviter the partner. Kind 8 makes the inviter the partner in either room.
    if (entryKind == 8)
        state.partner = inviterId;
    BuddyItem* inviter = findBuddyItem(inviterId);
    if (inviter && inviter->privateRoomId() == roomId) {
        state.participant = userId();
        room->invitations().setPairMembers(inviterId, userId());
    } else if (entryKind == 0)
        state.partner = inviterId;

    // Mode 0 follows the user's preference, 1 is minimized whatever the preference says, and other
    // values show the window.
    if (showMode == 0) {
        if (loadedPrefs().showRoomOnInvite)
            room->show();
        else
            room->showMinimized();
    } else if (showMode == 1) {
        room->showMinimized();
    } else {
        room->show();
    }
    if (sessionKind != SessionKindPrivateCall)
        playAlert();
    // The window was opened without a title; it takes the inviter's text, and stays unnamed if the
    // inviter is not a contact.
    room->setRoomName(inviter ? inviter->text() : QString());
    goToRoom(room);
}

// Opens the contact's private room from the other side: the contact is recorded as the one who
// caused the entry, and this user as the participant. A new window starts minimized. A live one is
// made current, and raised only with bringFrontAtChat; one no longer live is replaced. An unknown
// contact id does nothing.
void Palvek::onRefreshLayout(uint64_t contactId)
{
    BuddyItem* contact = findBuddyItem(contactId);
    if (!contact)
        return;
    const uint64_t privateRoomId = contact->privateRoomId();
    if (RoomWidget* open = findRoomWindow(privateRoomId)) {
        if (roomState(open).live) {
            if (loadedPrefs().bringFrontAtChat)
                scheduleRefreshOrRaise(open);
            goToRoom(open);
            return;
        }
        closeRoomWindow(open);
    }
    RoomWidget* room = openRoomWindow(SessionKindPrivateCall, privateRoomId, contact->text());
    setRoomEntry(room, 0, contactId);
    RoomWindowState& state = roomState(room);
    state.participant = userId();
    room->invitations().setPairMembers(contactId, userId());
    state.userList.append(contactId);
    room->closeHostedVideo();
    room->showMinimized();
    goToRoom(room);
}

// ---- Moves by a room's host ----

void Palvek::onMoveToRoom(uint64_t targetUserId, uint64_t initiatingUserId, const QString& initiatingUserName,
    uint64_t sourceRoomId, uint64_t targetRoomId, const QString& targetRoomName)
{
    VLOG << "onMoveToRoom - \n\ttargetUserId " << targetUserId << " \n\tinitiatingUserId " << initiatingUserId
         << " \n\tinitiatingUserName " << initiatingUserName << " \n\tsourceRoomId " << sourceRoomId
         << " , \n\ttargetRoomId " << targetRoomId << " , \n\ttargetRoomName " << targetRoomName;
    // Already in the target room: the entry is updated and the window raised, and no pending move
    // is recorded.
    if (RoomWidget* open = findRoomWindow(targetRoomId)) {
        setRoomEntry(open, kRoomEntryMoved, initiatingUserId);
        playAlert();
        if (!open->isActiveWindow())
            raiseWindow(open);
        VLOG << "already in this room";
        return;
    }
    // A negative index means no such move is pending. All four ids are compared, so a repeat of
    // the same move is not queued twice, while a move from another source room or by another host
    // is.
    if (findPendingMove(targetUserId, targetRoomId, initiatingUserId, sourceRoomId) < 0)
        m_pendingMoves.append(
            { targetUserId, targetRoomId, targetRoomName, initiatingUserId, initiatingUserName, sourceRoomId });
    RoomWidget* room = openRoomWindow(SessionKindOrdinary, targetRoomId, targetRoomName);
    setRoomEntry(room, kRoomEntryMoved, initiatingUserId);
    // entry is a copy, so the changed role reaches the room only through setRoomEntryInfo.
    RoomEntryInfo entry = room->roomEntryInfo();
    entry.role = kParticipantRole;
    room->setRoomEntryInfo(entry);
    roomState(room).userList.append(targetUserId);
    room->closeHostedVideo();
    room->setRoomName(targetRoomName);
    room->showNormal();
    playAlert();
    goToRoom(room);
}

// ---- Sign-out ----

void Palvek::closeInvitationDialogs()
{
    // Works on a copy, since a dialog's closing handler removes it from the member list. The
    // contains() test compares pointers without following them, so a dialog that went away during
    // an earlier close() is skipped.
    const QList<InviteRoomDialog*> invitations = m_inviteRoomDialogs;
    for (int i = invitations.size() - 1; i >= 0; --i)
        if (m_inviteRoomDialogs.contains(invitations.at(i)))
            invitations.at(i)->close();
    const QList<AbstractDragInviteWaitDialog*> waits = m_waitDialogs;
    for (int i = waits.size() - 1; i >= 0; --i)
        if (m_waitDialogs.contains(waits.at(i)))
            waits.at(i)->close();
}

// ---- The contact list rebuilt ----

void Palvek::onBuddyListChanged()
{
    // The base class goes first, so the rooms react after its handling of the new list.
    QClientManager::onBuddyListChanged();
    for (int i = 0; i < roomWindowCount(); ++i)
        if (RoomWidget* room = roomWindowAt(i))
            room->invitations().onContactListChanged();
}

// ---- E-mail invitations ----

void Palvek::openEmailSettings(QWidget* asker)
{
    // Asker and flag are left for remindEmailChoice, which uses them once the settings are closed.
    // The flag is separate because it marks the request even when the asker is null.
    m_emailChoiceAsker = asker;
    m_emailChoiceRequested = true;
    onShowGeneralSettings(true);
}

// Reached from the reminder dialog too, which arms the reminder again: closing the settings with
// the choice still unset brings it back.
void Palvek::onOpenEmailSettings(QWidget* asker)
{
    openEmailSettings(asker);
}

// Sends no e-mail itself. With choices 1 to 3 it asks the server for the invitation's text, and
// onRoomInviteInfo goes on from the answer. With choice 0 it opens the settings and queues
// nothing, so the invitation has to be started again afterwards.
void Palvek::sendRoomKeyInviteEmail(uint64_t roomId, const RoomKeyInfo& key, const QString& jsonParams, QWidget* parent)
{
    const int choice = loadedPrefs().sendEmailChoice;
    if (choice == 0) {
        openEmailSettings(this);
    } else if (choice >= 1 && choice <= 3) {
        requestRoomInviteInfo(roomId, key.key, jsonParams, parent ? parent : this);
    } else {
        VLOG << "Send email choice (" << choice << ") unrecognized and not supported.";
    }
}

// Unlike openEmailSettings it leaves the reminder unarmed, so closing these settings does not ask
// about the e-mail choice.
void Palvek::onOpenGeneralSettings()
{
    onShowGeneralSettings(false);
}

void Palvek::requestRoomInviteInfo(uint64_t roomId, const QString& keyText, const QString& jsonParams, QWidget* asker)
{
    InviteInfoRequest request;
    // Tags start at 1; 0 never stands for a request of ours.
    if (++m_lastInviteInfoTag == 0)
        ++m_lastInviteInfoTag;
    request.tag = m_lastInviteInfoTag;
    request.roomId = roomId;
    request.keyText = keyText;
    request.jsonParams = jsonParams;
    request.parent = asker;
    // Recorded before sending, so the answer finds its request by tag. The request keeps the asker
    // and jsonParams, which the answer does not bring back.
    m_inviteInfoRequests.append(request);
    sendGetRoomInviteInfo(request.tag, roomId, language(), keyText, jsonParams);
}

// Pairs the answer with its request by tag, then delivers the invitation by the user's e-mail
// choice. An answer with an unknown tag is still handled, with empty jsonParams and the main
// window as parent.
void Palvek::onRoomInviteInfo(
    uint16_t tag, uint64_t roomId, const QString& keyText, uint32_t, const QString& subject, const QString& body)
{
    // The asker may close while a dialog below runs modally: it is held guarded, and the main window
    // stands in for one that is gone.
    QPointer<QWidget> asker;
    QString jsonParams;
    for (int i = 0; i < m_inviteInfoRequests.size(); ++i) {
        if (m_inviteInfoRequests.at(i).tag != tag)
            continue;
        // Taken out as a copy: the request is used once, and a reference into the list would not
        // outlive the removal.
        const InviteInfoRequest request = m_inviteInfoRequests.takeAt(i);
        jsonParams = request.jsonParams;
        asker = request.parent;
        break;
    }
    QWidget* parent = asker ? asker.data() : this;
    // The choice may have changed since the request went out.
    const UserPrefs prefs = loadedPrefs();
    switch (prefs.sendEmailChoice) {
    case 0:
        // The choice has become unset: the settings open and this invitation goes no further, its
        // request being already removed.
        openEmailSettings(this);
        break;
    case 1:
        // Subject and body go into the link encoded: no text of the server's can add a header field.
        openMailLink(mailLink({}, subject, body));
        break;
    case 2: {
        // The user types the addresses here; onSendPalvekEmails then has the server send to them,
        // so the body text is not passed on.
        auto* dialog = new InviteEmailAddressesDlg(parent, roomId, subject, keyText, jsonParams);
        // The dialog deletes itself when closed, so it must not be used after exec() returns.
        dialog->setDeleteOnClose();
        connect(dialog, &InviteEmailAddressesDlg::send, this, &Palvek::onSendPalvekEmails);
        dialog->exec();
        break;
    }
    case 3: {
        auto* dialog = new InviteByEmailInvitationDetailsDlg(parent, subject, body);
        dialog->setDeleteOnClose();
        connect(dialog, &InviteByEmailInvitationDetailsDlg::openGeneralSettings, this, &Palvek::onOpenGeneralSettings);
        dialog->exec();
        break;
    }
    default:
        VLOG << QStringLiteral("Urecognized email option (%1) is not supported.").arg(prefs.sendEmailChoice);
        break;
    }
}

// Sends one request per address, each with the same subject, key and parameters. The confirmation
// names the address when there is just one; for two or more it uses a general sentence. It says
// the requests were made, not that any mail arrived.
void Palvek::onSendPalvekEmails(const QStringList& emailAddresses, quint64 roomId, const QString& subject,
    const QString& roomKey, const QString& jsonParams, QWidget* winParent)
{
    if (emailAddresses.isEmpty())
        return;
    for (const QString& address : emailAddresses)
        sendEmailInviteToRoom(roomId, 0, address, language(), subject, QString(), roomKey, jsonParams);
    const QString text = emailAddresses.size() == 1
        ? tr("Palvek has sent an email invitation for this event to %0").arg(emailAddresses.first())
        : tr("Palvek has sent email invitations for this event");
    new VDialog(nullptr, nullptr, gFullProductName, text, winParent ? winParent : this, true);
}

// Does nothing unless openEmailSettings armed it, so closing settings opened for another reason
// brings no reminder.
void Palvek::remindEmailChoice()
{
    if (!m_emailChoiceRequested)
        return;
    QWidget* asker = m_emailChoiceAsker;
    // Disarmed before the choice is checked, so one request leads to one reminder at most, whether
    // or not the user has chosen by now.
    m_emailChoiceRequested = false;
    m_emailChoiceAsker = nullptr;
    if (loadedPrefs().sendEmailChoice != 0)
        return;
    VLOG << "onSettingsDlgClosed: email choice is still undefined.";
    // A reminder left from an earlier round is closed first, so two are not open together.
    if (m_emailChoiceReminder)
        m_emailChoiceReminder->close();
    auto* reminder = new SendEmailChoiceUndefinedDlg(asker ? asker : this);
    m_emailChoiceReminder = reminder;
    connect(reminder, &SendEmailChoiceUndefinedDlg::openEmailSettings, this, &Palvek::onOpenEmailSettings);
    reminder->setDeleteOnClose();
    // open() returns at once, unlike exec(), so the rest of the settings' closing is not held up
    // by the reminder.
    reminder->open();
}
