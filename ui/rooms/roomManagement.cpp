// The rooms tab's questions and confirmations that create, rename and delete rooms and room groups,
// release another owner's room, ask for keys and event history, and the dialogs the tab keeps open.
#include "base/globals.h"
#include "protocol/mgrApiTypes.h"
#include "store/roomRecord.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/rooms/offerRoomAccessDlg.h"
#include "ui/rooms/roomAccessDlg.h"
#include "ui/rooms/roomGroupAccessDlgs.h"
#include "ui/rooms/roomKeysDlgs.h"
#include "ui/rooms/roomTreeWidget.h"
#include "ui/rooms/roomsTabHost.h"

#include <QPushButton>
#include <iterator>

// ---- Messages and questions ----

void RoomTreeWidget::showMessage(const QString& text)
{
    new VDialog(nullptr, nullptr, gProductName, text, this, true);
}

// The slot is a SLOT() string, which the compiler does not check, so a method named this way has
// to stay a declared slot with the same signature. The answer carries no target: callers store the
// room or group id in a member before asking.
void RoomTreeWidget::confirm(const QString& title, const QString& text, const char* slot)
{
    new VDialog(this, slot, title, text, this, true, true);
}

VQuestionDlg* RoomTreeWidget::askName(const QString& title, const QString& prompt, bool saveWording)
{
    auto* dialog = new VQuestionDlg(nullptr, nullptr, title, prompt, this, false, true);
    if (saveWording)
        dialog->okButton()->setText(tr("Save"));
    return dialog;
}

// Shows one name question per slot: a dialog still open there is closed before the new one is
// stored. The answering method receives only the typed text, so the target id has to be in a
// member already. The slot must be a member of this tab, because the closing lambda keeps a
// reference to it and runs later.
void RoomTreeWidget::openNameDialog(QPointer<VQuestionDlg>& slot, const QString& title, const QString& prompt,
    bool saveWording, const QString& current, void (RoomTreeWidget::*answered)(const QString&))
{
    if (slot)
        slot->close();
    VQuestionDlg* dialog = askName(title, prompt, saveWording);
    slot = dialog;
    // A null string leaves the line empty for a new name; an empty but non-null one is still
    // written into it.
    if (!current.isNull())
        dialog->lineEdit()->setText(current);
    // A dialog closed late leaves a newer one in the slot alone.
    connect(dialog, &VQuestionDlg::vdlgClosed, this, [&slot, dialog] {
        if (slot == dialog)
            slot = nullptr;
    });
    connect(dialog, &VQuestionDlg::textOk, this, answered);
}

// Returns the trimmed name, or an empty string once the user has been told why it was refused, so
// callers need only test isEmpty(). Typing "  Lab " gives "Lab", spaces alone bring the blank
// message, and "lab" is refused while "LAB" exists.
QString RoomTreeWidget::acceptedName(const QString& typed, bool group, const QString& takenText)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty()) {
        showMessage(group ? tr("Room group name cannot be blank.") : tr("Room name cannot be blank."));
        return QString();
    }
    // Renaming compares the renamed room or group too: its own name in other letter case is refused.
    if (group ? groupNameTaken(trimmed) : m_model.findRoomByName(trimmed, Qt::CaseInsensitive) != nullptr) {
        showMessage(takenText);
        return QString();
    }
    return trimmed;
}

QString RoomTreeWidget::groupTakenText()
{
    return tr("Sorry, that group name already exists. (Names are case-insensitive)");
}

bool RoomTreeWidget::groupNameTaken(const QString& name) const
{
    for (int i = 0; i < m_model.roomGroupCount(); ++i)
        if (QString::compare(m_model.roomGroupAt(i)->name, name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---- Rooms ----

void RoomTreeWidget::onCreateRoom()
{
    onCreateRoomWithGroup(0);
}

// Remembers the group for onNewRoomString, which is handed only the typed name; id 0 stands for no
// group. The name is asked for only while m_canAddRoom holds, a flag that refresh works out from
// the account's room limit.
void RoomTreeWidget::onCreateRoomWithGroup(qulonglong id)
{
    m_newRoomGroup = id;
    if (!m_canAddRoom) {
        showMessage(tr("Sorry, the maximum number of rooms has been reached."));
        return;
    }
    openNameDialog(m_createRoomDlg, id == 0 ? tr("Add room") : tr("Add room to group"), tr("Room name"), true,
        QString(), &RoomTreeWidget::onNewRoomString);
}

void RoomTreeWidget::onNewRoomString(const QString& name)
{
    const QString accepted
        = acceptedName(name, false, tr("Sorry, that room name already exists. (Names are case insensitive)"));
    if (!accepted.isEmpty())
        m_model.sendNewRoom(m_newRoomGroup, accepted);
}

void RoomTreeWidget::onRenameRoom(qulonglong roomId)
{
    m_renameRoomTarget = roomId;
    const RoomItem* room = m_model.findRoomItem(roomId);
    if (!room) {
        // The open rename's target is no longer the one it shows.
        if (m_renameRoomDlg)
            m_renameRoomDlg->close();
        return;
    }
    openNameDialog(
        m_renameRoomDlg, tr("Rename room"), tr("Room name"), true, room->name(), &RoomTreeWidget::onRenameString);
}

void RoomTreeWidget::onRenameString(const QString& name)
{
    const QString accepted
        = acceptedName(name, false, tr("Sorry, that room name already exists. (Names are case-insensitive)"));
    if (!accepted.isEmpty())
        m_model.sendRenameRoom(m_renameRoomTarget, accepted);
}

void RoomTreeWidget::onDeleteRoom(qulonglong roomId)
{
    if (!m_model.findRoomItem(roomId))
        return;
    m_pendingRoom = roomId;
    confirm(tr("Delete room"),
        tr("Are you sure you want to delete this room? All content in the room will be deleted."),
        SLOT(onDeleteRoomConfirmed()));
}

void RoomTreeWidget::onDeleteRoomConfirmed()
{
    if (m_pendingRoom == 0)
        return;
    // The room may have left the tree while the question was open; then no key text is touched and
    // the delete is still sent. The pane's text is emptied only when it equals this room's quick
    // key, so another room's key stays on show.
    const RoomItem* room = m_model.findRoomItem(m_pendingRoom);
    if (room && m_pane && !m_pane->keyText().isEmpty() && m_pane->keyText() == room->quickKey())
        m_pane->setKeyText(QString());
    m_model.sendDeleteRoom(m_pendingRoom);
    m_pendingRoom = 0;
    // Keeps refresh from selecting the deleted room again.
    m_selectedRoom = 0;
}

void RoomTreeWidget::onDeleteRoomAccess(qulonglong roomId)
{
    const RoomItem* room = m_model.findRoomItem(roomId);
    if (!room)
        return;
    m_pendingRoom = roomId;
    confirm(gProductName, tr("Release your access rights to Room - %1?").arg(room->text()),
        SLOT(onDeleteRoomAccessConfirmed()));
}

void RoomTreeWidget::onDeleteRoomAccessConfirmed()
{
    // Releasing the rights is sent as a negative access answer for the room.
    if (m_pendingRoom != 0)
        m_model.sendRoomAccessAnswer(m_pendingRoom, false);
    m_pendingRoom = 0;
}

// ---- Room groups ----

void RoomTreeWidget::onCreateRoomGroup()
{
    openNameDialog(m_createGroupDlg, tr("Add room group"), tr("Room group name"), false, QString(),
        &RoomTreeWidget::onNewGroupString);
}

void RoomTreeWidget::onNewGroupString(const QString& name)
{
    const QString accepted = acceptedName(name, true, groupTakenText());
    if (!accepted.isEmpty())
        m_model.sendNewRoomGroup(accepted);
}

// Keeps the group's id and not the item pointer, because the tree may change while the name is
// being typed.
void RoomTreeWidget::onRenameRoomGroup(RoomGroupItem* item)
{
    if (!item)
        return;
    m_renameGroupTarget = item->groupId();
    openNameDialog(m_renameGroupDlg, tr("Rename room group"), tr("Room group name"), false, item->text(),
        &RoomTreeWidget::onRenameGroupString);
}

void RoomTreeWidget::onRenameGroupString(const QString& name)
{
    const QString accepted = acceptedName(name, true, groupTakenText());
    if (!accepted.isEmpty())
        m_model.sendRenameRoomGroup(m_renameGroupTarget, accepted);
}

void RoomTreeWidget::onDeleteRoomGroup(RoomGroupItem* item)
{
    if (!item)
        return;
    m_groupOperationId = item->groupId();
    confirm(
        tr("Delete room group"), tr("Delete room group - %1?\n").arg(item->text()), SLOT(onDeleteRoomGroupConfirmed()));
}

void RoomTreeWidget::onDeleteRoomGroupConfirmed()
{
    m_model.sendDeleteRoomGroup(m_groupOperationId);
}

// Opens nothing itself: it requests the group's keys in the pane's language, and
// onRoomGroupKeysReceived builds the dialog when the reply comes.
void RoomTreeWidget::onManageGroupAccess(RoomGroupItem* item)
{
    if (!item || !m_pane)
        return;
    m_groupOperationId = item->groupId();
    m_model.sendGetRoomGroupKeys(m_groupOperationId, m_pane->portalLanguage());
}

void RoomTreeWidget::onRoomGroupKeysReceived(uint64_t groupId, const QList<GroupKey>& keys)
{
    const RoomGroupRecord* group = m_model.findRoomGroup(groupId);
    // A group gone from the room list has no name to show.
    if (!group)
        return;
    // The old dialog is still wired to this tab; one open at a time.
    if (m_groupKeysDlg)
        m_groupKeysDlg->close();
    // Create and revoke act on this id, so it is taken from the reply to match the group shown.
    // The old dialog has to be closed before the field is refilled: a rejected signal runs
    // onCancelRoomGroupKey, which closes whatever dialog the field holds.
    m_groupOperationId = groupId;
    auto* dialog = new RoomGroupKeysDlg(group->name, keys);
    m_groupKeysDlg = dialog;
    connect(dialog, &QDialog::accepted, this, &RoomTreeWidget::onCreateRoomGroupKey);
    connect(dialog, &RoomGroupKeysDlg::revokeAll, this, &RoomTreeWidget::onRevokeRoomGroupKeys);
    connect(dialog, &QDialog::rejected, this, &RoomTreeWidget::onCancelRoomGroupKey);
}

RoomGroupKeysDlg* RoomTreeWidget::groupKeysDialog() const
{
    return qobject_cast<RoomGroupKeysDlg*>(m_groupKeysDlg.data());
}

// Maps a position in the dialog's duration list to hours: index 0 gives 24, index 2 gives 168
// (seven days), index 4 gives 8760 (365 days). A position outside the table, such as -1 or 6,
// gives 0. The table has to keep the order of the dialog's list.
int RoomTreeWidget::groupKeyHours(int durationIndex)
{
    // "Indefinitely" travels as the 16-bit value 0xFFFF.
    static constexpr int kHours[] = { 24, 48, 168, 744, 8760, 0xFFFF };
    return durationIndex >= 0 && durationIndex < int(std::size(kHours)) ? kHours[durationIndex] : 0;
}

// Reads the chosen duration before closing the dialog. Without a pane there is no language to
// send, so the dialog closes and no key is requested.
void RoomTreeWidget::onCreateRoomGroupKey()
{
    RoomGroupKeysDlg* dialog = groupKeysDialog();
    if (!dialog)
        return;
    if (m_pane)
        m_model.sendRoomGroupKeysAcquire(
            m_groupOperationId, groupKeyHours(dialog->durationIndex()), m_pane->portalLanguage());
    dialog->close();
    m_groupKeysDlg = nullptr;
}

void RoomTreeWidget::onCancelRoomGroupKey()
{
    if (m_groupKeysDlg)
        m_groupKeysDlg->close();
    m_groupKeysDlg = nullptr;
}

void RoomTreeWidget::onRevokeRoomGroupKeys()
{
    m_model.sendRoomGroupKeysRevoke(m_groupOperationId);
    if (m_groupKeysDlg)
        m_groupKeysDlg->close();
}

void RoomTreeWidget::onDeleteGroupAccess(RoomGroupItem* item)
{
    if (item)
        new DeleteGroupAccessDlg(item->groupId(), m_model);
}

// ---- Keys, events and access ----

void RoomTreeWidget::onGetEventHistory(qulonglong roomId)
{
    m_model.sendGetUrlForLongItem(kEventHistoryUrlKind, roomId);
}

// The flag marks the coming list as asked for. It stays set while the dialog is open, so later
// lists refresh that dialog, and closing the dialog clears it.
void RoomTreeWidget::onGetPersistentKeys(qulonglong roomId)
{
    m_persistentKeysRequested = true;
    m_model.sendGetRoomKeys(roomId, uint8_t(KT_PERSISTENT));
}

void RoomTreeWidget::onGetPresentationKeys(qulonglong roomId)
{
    m_presentationKeysRequested = true;
    m_model.sendGetRoomKeys(roomId, uint8_t(KT_PRESENTATION));
}

// A list nobody asked for is dropped, the first requested one opens the dialog, and later ones go
// to the open dialog through setKeys, which avoids a second window.
void RoomTreeWidget::onKeysReceived(const RoomRecord& keys, int kind)
{
    if (kind == KT_PERSISTENT && m_persistentKeysRequested) {
        if (auto* open = qobject_cast<KeyListDialog*>(m_roomKeysDlg.data())) {
            open->setKeys(keys);
            return;
        }
        auto* dialog = new RoomKeysDlg(keys, m_model, this);
        m_roomKeysDlg = dialog;
        connect(dialog, &KeyListDialog::dlgClosed, this, &RoomTreeWidget::onRoomKeysDlgClosed);
    } else if (kind == KT_PRESENTATION && m_presentationKeysRequested) {
        if (auto* open = qobject_cast<KeyListDialog*>(m_presentationKeysDlg.data())) {
            open->setKeys(keys);
            return;
        }
        auto* dialog = new PresentationKeysDlg(keys, m_model, this);
        m_presentationKeysDlg = dialog;
        connect(dialog, &KeyListDialog::dlgClosed, this, &RoomTreeWidget::onPresentationKeysDlgClosed);
    }
}

// The flag has to be cleared along with the pointer: left set, it would let the next list to
// arrive open the dialog again unasked.
void RoomTreeWidget::onRoomKeysDlgClosed()
{
    m_roomKeysDlg = nullptr;
    m_persistentKeysRequested = false;
}

void RoomTreeWidget::onPresentationKeysDlgClosed()
{
    m_presentationKeysDlg = nullptr;
    m_presentationKeysRequested = false;
}

void RoomTreeWidget::onRoomAccess(qulonglong roomId)
{
    const RoomItem* room = m_model.findRoomItem(roomId);
    if (!room)
        return;
    // The old dialog goes first. Its rejected signal runs onRoomAccessClosed, which empties both
    // fields; after keepAccessDialog that would wipe the entry of the new dialog.
    if (m_accessDlg)
        m_accessDlg->close();
    auto* dialog = new RoomAccessDlg(*room, m_model, m_pane);
    keepAccessDialog(dialog, roomId);
    connect(dialog, &QDialog::accepted, this, &RoomTreeWidget::onRoomAccessClosed);
    connect(dialog, &QDialog::rejected, this, &RoomTreeWidget::onRoomAccessClosed);
}

RoomAccessDlg* RoomTreeWidget::accessDialog() const
{
    return qobject_cast<RoomAccessDlg*>(m_accessDlg.data());
}

void RoomTreeWidget::onRoomAccessClosed()
{
    m_accessDlg = nullptr;
    m_accessDlgRoom = 0;
}

// A reply counts only for the room the dialog was opened for: with room 7 on show, a late list for
// room 5 is dropped.
void RoomTreeWidget::onRoomAccessList(uint64_t roomId)
{
    if (RoomAccessDlg* dialog = accessDialog())
        if (m_accessDlgRoom == roomId)
            dialog->onAccessList(roomId);
}

void RoomTreeWidget::onAssignableRoomRoles(uint64_t roomId, uint64_t userId, const QList<RoomAccessRole>& roles)
{
    if (RoomAccessDlg* dialog = accessDialog())
        if (m_accessDlgRoom == roomId)
            dialog->onRolesReceived(userId, roles);
}

void RoomTreeWidget::onEventsDlgClosed()
{
    // Deletion is put off to the event loop, because the closing dialog's own code may still be on
    // the call stack.
    if (m_eventsDlg)
        m_eventsDlg->deleteLater();
    m_eventsDlg = nullptr;
    m_eventsDlgRoom = 0;
}

void RoomTreeWidget::reloadEvents()
{
    if (m_eventsDlg)
        m_model.sendGetEventList(m_eventsDlgRoom);
}

// ---- Dialogs the tab keeps ----

void RoomTreeWidget::keepAccessDialog(QWidget* dialog, uint64_t roomId)
{
    // Dialog and room id change together, with 0 for no dialog. buildMenu compares the pair with
    // the clicked room to decide whether Delete is offered.
    m_accessDlg = dialog;
    m_accessDlgRoom = dialog ? roomId : 0;
}

void RoomTreeWidget::keepEventsDialog(QWidget* dialog, uint64_t roomId)
{
    m_eventsDlg = dialog;
    m_eventsDlgRoom = dialog ? roomId : 0;
}

void RoomTreeWidget::keepKeyDialogs(QWidget* roomKeys, QWidget* presentationKeys, QWidget* groupKeys)
{
    m_roomKeysDlg = roomKeys;
    m_presentationKeysDlg = presentationKeys;
    m_groupKeysDlg = groupKeys;
}

void RoomTreeWidget::addOfferDialog(QWidget* dialog)
{
    if (dialog)
        m_offerDialogs.append(dialog);
}

// The list holds QPointers, which turn null when a dialog is destroyed elsewhere; such entries are
// skipped, so callers get live widgets only.
QList<QWidget*> RoomTreeWidget::offerDialogs() const
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& dialog : m_offerDialogs)
        if (dialog)
            out.append(dialog);
    return out;
}

// Opens a dialog for each room that has access state 1 and is not the account's own. It does not
// look for dialogs already open, so refresh calls closeAccessOfferDialogs first; otherwise an
// offer would be shown twice.
void RoomTreeWidget::openAccessOfferDialogs()
{
    constexpr int kOfferedAccess = 1;
    for (int i = 0; i < m_model.roomCount(); ++i) {
        const uint64_t roomId = m_model.roomAt(i)->m_roomId;
        const RoomItem* room = m_model.findRoomItem(roomId);
        if (!room || room->accessState() != kOfferedAccess || m_model.isOwnRoom(roomId))
            continue;
        auto* dialog = new OfferRoomAccessDlg(*room, m_model);
        // Connected by name, because signOutSource() hands out a plain QObject whose signals are
        // not known at compile time.
        if (QObject* source = m_pane ? m_pane->signOutSource() : nullptr) {
            connect(source, SIGNAL(notifySignOut()), dialog, SLOT(onSignOut()));
            connect(source, SIGNAL(notifyLostMgr()), dialog, SLOT(onSignOut()));
        }
        connect(dialog, &OfferRoomAccessDlg::offerRoomDlgClosed, this, &RoomTreeWidget::onOfferRoomDlgClosed);
        addOfferDialog(dialog);
    }
}

void RoomTreeWidget::closeAccessOfferDialogs()
{
    // Deleted, not closed: closing one answers the offer.
    for (int i = m_offerDialogs.size() - 1; i >= 0; --i)
        delete m_offerDialogs.at(i).data();
    m_offerDialogs.clear();
}

void RoomTreeWidget::onOfferRoomDlgClosed(QWidget* offerRoomDlg)
{
    // Taken off the list at once but deleted later, as the dialog is still inside the signal that
    // led here.
    m_offerDialogs.removeAll(offerRoomDlg);
    if (offerRoomDlg)
        offerRoomDlg->deleteLater();
}

void RoomTreeWidget::closeDialogs()
{
    // The casts give every entry the one type the braced list needs. The raw pointers are copied
    // before the first close, so a slot that empties a field during the loop does not change what
    // is visited.
    for (QWidget* dialog : { m_accessDlg.data(), static_cast<QWidget*>(m_createRoomDlg.data()),
             static_cast<QWidget*>(m_renameRoomDlg.data()), m_eventsDlg.data(), m_roomKeysDlg.data(),
             static_cast<QWidget*>(m_createGroupDlg.data()), static_cast<QWidget*>(m_renameGroupDlg.data()),
             m_presentationKeysDlg.data(), m_groupKeysDlg.data() })
        if (dialog)
            dialog->close();
    // The offers act on the account that is going; they are dropped unanswered.
    closeAccessOfferDialogs();
}
