// Inviting people into the room: the contact picker, roles and ways of invitation asked of the room
// server, the pop-up invitations through the manager, and contacts dropped on the window.
#include "base/globals.h"
#include "base/log.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "store/chatRecords.h"
#include "store/jsonText.h"
#include "store/permissionIds.h"
#include "store/roomRecord.h"
#include "ui/foundation/serverLinks.h"
#include "ui/invite/abstractDragInviteWaitDialog.h"
#include "ui/invite/inviteByEmailDialogs.h"
#include "ui/invite/inviteContactDialog.h"
#include "ui/invite/inviteRoleOptionDialogs.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/models/vStandardItemModel.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QSet>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// The "Type" by which a group in the server's contact tree marks the place for the user's own
// contacts.
const char* const kOwnContactsPlaceholder = "PalvekTrayContactsPlaceHolder";
// Stands in for a name once more than one contact is concerned; inviteOtherUsers() compares
// against it to choose the plural text.
const QString kSelected = QStringLiteral("Selected");

void unsetCursorOf(QWidget* widget)
{
    if (widget)
        widget->unsetCursor();
}

// One invitation option sent as an e-mail by the user's e-mail choice; true when the manager sends it.
bool inviteContactByEmail(RoomWidget* room, const QString& address, const QJsonObject& option)
{
    // Goes through QVariant so that a number becomes text as well; a missing key gives an empty
    // string.
    const auto text = [&option](const char* key) { return option.value(QLatin1String(key)).toVariant().toString(); };
    const QString subject = text("Subject");
    const QString key = text("Key");
    const QString body
        = invitationEmailBody(text("BoilerPlateTextPre"), text("InvitationText"), text("BoilerPlateTextPost"));
    UserPrefs prefs;
    prefs.load();
    // Choice 0 means none made yet, 1 opens the user's mail program, 2 lets the manager send, 3
    // shows the text in a dialog. Only 2 returns true, so only then does the caller show its sent
    // notice.
    switch (prefs.sendEmailChoice) {
    case 0:
        // The invitation goes on once the settings window closes with a choice made.
        room->setWaitingInvitationText(address);
        if (room->host())
            room->host()->openEmailSettings(room);
        return false;
    case 1:
        // Every part goes into the link encoded: no text of the server's can add a header field.
        if (!isValidEmailAddress(address)) {
            VLOG << QStringLiteral("Invite - no e-mail opened for the address \"%1\": not a valid address.")
                        .arg(address);
            return false;
        }
        openMailLink(mailLink({ address }, subject, body));
        return false;
    case 2:
        if (room->managerModel())
            room->managerModel()->sendEmailInviteToRoom(
                room->roomId(), 0, address, room->language(), subject, QString(), key, QString());
        return true;
    case 3: {
        // exec() keeps the caller waiting until the user is done; the dialog is set to delete
        // itself on closing.
        auto* dialog = new InviteByEmailInvitationDetailsDlg(room, subject, body);
        dialog->setDeleteOnClose();
        QObject::connect(
            dialog, &InviteByEmailInvitationDetailsDlg::openGeneralSettings, room, &QClientRoom::onOpenGeneralSettings);
        dialog->exec();
        return false;
    }
    default:
        VLOG << QStringLiteral("Urecognized email option (%1) is not supported.   No invitation sent.")
                    .arg(prefs.sendEmailChoice);
        return false;
    }
}

} // namespace

// Used for log texts; a number outside 0 to 5 gives an empty string.
QString RoomWidget::invitationTypeName(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("PalvekInvitation");
    case 1:
        return QStringLiteral("EmailInvitation");
    case 2:
        return QStringLiteral("TextInvitation");
    case 3:
        return QStringLiteral("DirectDialPhone");
    case 4:
        return QStringLiteral("GeneralServerSideInvitation");
    case 5:
        return QStringLiteral("CopyToClipboard");
    default:
        return QString();
    }
}

void RoomWidget::showInviteMessage(const QString& text, QWidget* parent, bool withReceiver)
{
    new VDialog(withReceiver ? this : nullptr, nullptr, QString(), text, parent);
}

// ---- The wait for the room server ----

void RoomWidget::startInviteWait()
{
    // One timer serves both requests, for contacts and for roles: a new request while one is
    // waiting starts the full interval again.
    if (m_inviteWaitTimer) {
        m_inviteWaitTimer->stop();
    } else {
        m_inviteWaitTimer = new QTimer(this);
        m_inviteWaitTimer->setSingleShot(true);
        connect(m_inviteWaitTimer, &QTimer::timeout, this, &RoomWidget::onTimeoutWaitSrvRespInvite);
    }
    m_inviteWaitTimer->setInterval(m_inviteWaitMs);
    m_inviteWaitTimer->start();
    // The busy cursor goes to the picker when it is open, otherwise to the Invite menu.
    // endInviteWait() clears both, so it need not know which had it.
    if (m_inviteDlg)
        m_inviteDlg->setCursor(Qt::BusyCursor);
    else if (m_inviteMenu)
        m_inviteMenu->setCursor(Qt::BusyCursor);
}

void RoomWidget::endInviteWait()
{
    if (m_inviteWaitTimer) {
        m_inviteWaitTimer->stop();
        // Deleted directly, as this runs on an answer or a closing picker and not inside the
        // timer's own signal.
        delete m_inviteWaitTimer;
        m_inviteWaitTimer = nullptr;
    }
    unsetCursorOf(m_inviteMenu);
    unsetCursorOf(m_inviteDlg);
}

// Ends the wait like endInviteWait(), but tells the user. With the picker open the user can choose
// again there; without it the Invite entry is enabled for a new try.
void RoomWidget::onTimeoutWaitSrvRespInvite()
{
    VLOG << QStringLiteral("Invite - timeout waiting for invite-related response from server, interval[%1]ms")
                .arg(m_inviteWaitMs);
    if (m_inviteWaitTimer) {
        // The timer is just emitting this signal, so its deletion has to wait. The pointer is
        // cleared at once so that the next wait makes a new timer.
        m_inviteWaitTimer->deleteLater();
        m_inviteWaitTimer = nullptr;
    }
    unsetCursorOf(m_inviteMenu);
    new VDialog(nullptr, nullptr, tr("Invite contact"), tr("Unable to complete operation."));
    if (m_inviteDlg)
        m_inviteDlg->unsetCursor();
    else if (m_inviteContactAct)
        m_inviteContactAct->setEnabled(true);
}

// ---- The picker ----

void RoomWidget::onInviteContact()
{
    // Keeps a second request from starting meanwhile. The entry comes back on a timeout without a
    // picker, when the picker closes with no wait running, or with a roles answer that finds no
    // picker.
    if (m_inviteContactAct)
        m_inviteContactAct->setEnabled(false);
    VLOG << "Invite - request contacts from server...";
    sendGetContacts(language());
    startInviteWait();
}

// Builds a copy of the manager's contact groups, since a QStandardItem can belong to one model
// only. The caller owns the returned group; without a contacts model it is just the titled group
// with nothing in it.
BuddyGroupItem* RoomWidget::buildOwnContactsGroup(MgrModel* model) const
{
    auto* root = new BuddyGroupItem(tr("%1 contacts").arg(userName()), 0);
    if (!model || !model->contactsModel())
        return root;
    QStandardItemModel* contacts = model->contactsModel();
    QList<BuddyGroupItem*> groups;
    for (int r = 0; r < contacts->rowCount(); ++r) {
        const QStandardItem* source = contacts->item(r, 0);
        if (!source)
            continue;
        auto* group = new BuddyGroupItem(source->text(), source->data(kGroupIdRole).toULongLong());
        for (int c = 0; c < source->rowCount(); ++c) {
            const QStandardItem* child = source->child(c, 0);
            // The type check makes the static_cast below valid; rows that are not contacts are
            // skipped.
            if (!child || child->type() != BuddyItem::kType)
                continue;
            const auto* from = static_cast<const BuddyItem*>(child);
            auto* copy = new BuddyItem(from->userId(), from->groupId(), from->privateRoomId(), from->fullName(),
                from->firstName(), from->lastName(), from->displayName(), from->telephone(), from->email(),
                from->company(), from->onlineState(), from->userMode(), from->statusText(), from->contactState(),
                from->privateChatFlag() ? 1 : 0, from->listedName(), from->pictureStamp());
            copy->copyFrom(*from);
            // Icons are worked out from the original contact, not the copy.
            copy->setData(model->contactIcon(from), Qt::DecorationRole);
            if (QStandardItem* status = copy->statusItem()) {
                status->setText(from->statusItem() ? from->statusItem()->text() : QString());
                status->setIcon(model->statusIcon(from));
            }
            group->insertSorted(copy);
        }
        // Counted once the group has all its contacts.
        group->updateOnlineCount();
        groups << group;
    }
    for (BuddyGroupItem* group : qAsConst(groups))
        root->appendRow({ group, group->countItem() });
    return root;
}

// Turns one JSON group into an item, calling itself for "ChildGroups". The result has no owner
// yet: the caller must append it or delete it.
QStandardItem* RoomWidget::buildInviteContactTree(const QJsonObject& object, QStandardItem* parent)
{
    const QString name = object.value(QStringLiteral("Name")).toString();
    const QString type = object.value(QStringLiteral("Type")).toString();
    const QJsonArray children = object.value(QStringLiteral("ChildGroups")).toArray();
    const QJsonArray contacts = object.value(QStringLiteral("Contacts")).toArray();
    if (type == QLatin1String(kOwnContactsPlaceholder)) {
        BuddyGroupItem* own = buildOwnContactsGroup(managerModel());
        // A placeholder at the very top has no parent to hold the contacts, so an unnamed group is
        // put around them.
        if (!parent) {
            auto* root = new ContactGroup(QString());
            root->appendContactRow(own);
            return root;
        }
        // A ContactGroup adds the row by its own method; another kind of item gets the group and
        // its count as a two-cell row.
        if (auto* group = dynamic_cast<ContactGroup*>(parent))
            group->appendContactRow(own);
        else
            parent->appendRow({ own, own->countItem() });
    }
    // Also reached after a placeholder with a parent. The own contacts are already in place by
    // then, and if the placeholder lists nothing itself, this second group stays empty and is
    // deleted by the calling level.
    auto* group = new ContactGroup(name);
    for (const QJsonValue& value : contacts) {
        const QJsonObject c = value.toObject();
        const int id = c.value(QStringLiteral("ContactId")).toInt();
        QString shown = c.value(QStringLiteral("Name")).toString();
        const QString email = c.value(QStringLiteral("Email")).toString();
        const QString phone = c.value(QStringLiteral("Phone")).toString();
        // A contact without a name shows its phone number, and failing that its e-mail address.
        if (shown.isEmpty())
            shown = phone.isEmpty() ? email : phone;
        group->appendRow(new Contact(id, shown, email, phone, c.value(QStringLiteral("RoleId")).toString(),
            QIcon(QStringLiteral(":sharedWidgets/blank50x16.png"))));
    }
    for (const QJsonValue& value : children) {
        QStandardItem* child = buildInviteContactTree(value.toObject(), group);
        // Groups without rows are left out. Such a child was never appended, so nothing else would
        // free it. Since children are built first, a group holding only empty groups disappears as
        // well.
        if (child->rowCount() > 0)
            group->appendRow(child);
        else
            delete child;
    }
    return group;
}

void RoomWidget::onContacts(const QString& json)
{
    VLOG << "Invite - received contacts from server.";
    // Comes before the check for an open picker, so a dropped answer also stops the timer and
    // clears the busy cursors.
    endInviteWait();
    // One picker at a time: an answer while one is open was asked for before a timeout.
    if (m_inviteDlg) {
        VLOG << "Invite - contacts answer dropped, the contact picker is already open.";
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = parsedJson(json.toUtf8(), &error);
    // A parse error is logged but does not end the method; the tree is built from whatever object
    // the document holds.
    if (error.error != QJsonParseError::NoError) {
        qCWarning(logCategoryGeneral).noquote()
            << QStringLiteral("Failed to parse contacts for Room(id=%1).  %2  At offset %3")
                   .arg(roomId())
                   .arg(error.errorString())
                   .arg(error.offset);
    }
    QStandardItem* root = buildInviteContactTree(document.object(), nullptr);
    // Only a model is left to replace here, as an open picker has already ended the method.
    if (m_inviteModel)
        m_inviteModel->deleteLater();
    m_inviteModel = new QStandardItemModel(0, 2, this);
    // The model takes over the tree from here and frees it with itself.
    m_inviteModel->appendRow(root);
    // Stays disabled while the picker is open; onInviteDlgClosed() enables it again.
    if (m_inviteContactAct)
        m_inviteContactAct->setEnabled(false);
    m_inviteDlg = new InviteContactDialog(this, m_inviteModel);
    connect(m_inviteDlg, &InviteContactDialog::inviteContactSelected, this, &RoomWidget::onInviteContactSelected);
    connect(m_inviteDlg, &InviteContactDialog::dlgClosed, this, &RoomWidget::onInviteDlgClosed);
}

// Replaces only the user's own contacts in an open picker; the groups from the server stay as they
// came.
void RoomWidget::onContactListChanged()
{
    if (m_inviteDlg)
        m_inviteDlg->replaceOwnContactsGroup(buildOwnContactsGroup(managerModel()));
}

void RoomWidget::onContactPresenceChanged(BuddyItem* contact)
{
    if (m_inviteDlg)
        m_inviteDlg->onBuddyChanged(contact);
    if (m_inviteRoleDlg)
        m_inviteRoleDlg->onBuddyChanged(contact);
}

void RoomWidget::onInviteContactSelected(
    quint64 userId, const QString& email, const QString& telephone, const QString& roleId)
{
    // Matched by id, then by e-mail address. An empty address is not looked up, so a contact
    // without one cannot match somebody by it.
    if (findUser(userId) || (!email.isEmpty() && findUserByText(email))) {
        showInviteMessage(tr("Sorry, the contact you've selected is already in this room"), this);
        return;
    }
    UserPrefs prefs;
    prefs.load();
    VLOG << QStringLiteral("Invite - request roles and options for userId[%1] from server...").arg(userId);
    // The last argument is 1 only when the user's e-mail choice lets the manager send the mail.
    // The answer arrives in onInviteRolesAndOptions().
    sendGetInviteRolesAndOptions(userId, email, telephone, language(), roleId, prefs.sendEmailChoice == 2 ? 1 : 0);
    startInviteWait();
}

void RoomWidget::onInviteRolesAndOptions(uint64_t userId, const QString& email, const QString& telephone,
    const QString& name, UserMode mode, const QList<InviteRole>& roles)
{
    VLOG << QStringLiteral("Invite - received roles and options for userId[%1] from server.").arg(userId);
    endInviteWait();
    // With no request left and no picker, the Invite entry is free again.
    if (!m_inviteDlg && m_inviteContactAct)
        m_inviteContactAct->setEnabled(true);
    // An invitation of the second pair member is already waiting in its own dialog, so no role is
    // asked for.
    if (host() && m_pairMembers[1] && host()->findDragInviteWaitDialog(roomId(), m_pairMembers[1]))
        return;
    // A single role leaves nothing to choose: it is taken as if picked in the dialog.
    if (roles.size() == 1) {
        onInviteRoleSelected(userId, email, telephone, name, mode, roles.first());
        return;
    }
    if (m_inviteRoleDlg)
        m_inviteRoleDlg->close();
    m_inviteRoleDlg = new InviteContactSelectRoleDialog(this, userId, email, telephone, name, mode, roles);
    connect(m_inviteRoleDlg, &InviteContactSelectRoleDialog::roleSelected, this, &RoomWidget::onInviteRoleSelected);
    connect(m_inviteRoleDlg, &InviteContactSelectRoleDialog::dlgClosed, this, &RoomWidget::onInviteSelectRoleDlgClosed);
}

void RoomWidget::onInviteRoleSelected(quint64 userId, const QString& email, const QString& telephone,
    const QString& name, UserMode mode, const InviteRole& role)
{
    bool popup = false;
    QList<InviteOption> others;
    // The pop-up goes out by itself, while the other ways are offered in the options dialog. A
    // role with the pop-up and two other ways gives popup = true and two entries to choose from.
    for (const InviteOption& option : role.options) {
        if (option.type == InviteContactSelectOptionsDialog::kPopupType)
            popup = true;
        else
            others << option;
    }
    // Past this check a role without the pop-up has at least one other way, which the else branch
    // further down relies on.
    if (!popup && others.isEmpty()) {
        new VDialog(nullptr, nullptr, tr("Invite contact"), tr("Unable to complete operation."), this);
        if (m_inviteRoleDlg)
            m_inviteRoleDlg->close();
        return;
    }
    InviteContactSelectOptionsDialog* options = nullptr;
    if (!others.isEmpty()) {
        // The caller's role stays whole; the dialog gets a copy without the pop-up and learns of
        // it through the last argument.
        InviteRole copy = role;
        copy.options = others;
        options
            = new InviteContactSelectOptionsDialog(this, roomId(), userId, email, telephone, name, mode, copy, popup);
        connect(options, &InviteContactSelectOptionsDialog::sendInvitation, this, &RoomWidget::onSendInvitaion);
        connect(
            options, &InviteContactSelectOptionsDialog::cancelPopupInvitation, this, &RoomWidget::onCancelInvitation);
        m_inviteOptionsDlg = options;
    }
    // With a pop-up the options dialog is not shown yet: showInviteWaitDialog() brings it up when
    // the invitation is reported as pending. If the pop-up is the only way there is no such
    // dialog, and the base class supplies one.
    if (popup) {
        // The manager reports the pending invitation; the shell then takes this dialog as its wait dialog.
        if (managerModel())
            managerModel()->sendInviteUserToRoom(roomId(), userId, sessionKind(), true, role.inviteText);
    } else {
        // options cannot be null here: no pop-up means there were other ways, and those created
        // it.
        connect(options, &AbstractDragInviteWaitDialog::dlgClosed, this, &RoomWidget::onInviteSelectionOptionDlgClosed);
        options->showRaiseActivate(true);
    }
    if (m_inviteRoleDlg)
        m_inviteRoleDlg->close();
}

AbstractDragInviteWaitDialog* RoomWidget::showInviteWaitDialog(uint64_t inviteeId, const QString& name)
{
    // The prepared dialog is used only for the same invitee and only if its pop-up was sent;
    // otherwise the base class makes the wait dialog.
    if (m_inviteOptionsDlg && m_inviteOptionsDlg->userId() == inviteeId && m_inviteOptionsDlg->popupSent()) {
        InviteContactSelectOptionsDialog* handed = m_inviteOptionsDlg;
        // Let go before it is returned: from here on the caller holds the dialog, and
        // closeInviteDialogs() no longer reaches it.
        m_inviteOptionsDlg = nullptr;
        handed->showRaiseActivate(false);
        return handed;
    }
    return QClientRoom::showInviteWaitDialog(inviteeId, name);
}

void RoomWidget::onSendInvitaion(InviteContactSelectOptionsDialog* dialog, const InviteOption& option)
{
    if (!dialog)
        return;
    // Read through QVariant, so a key sent as a number is accepted too.
    const QString key = option.details.value(QStringLiteral("Key")).toVariant().toString();
    // Tells whether the dialog confirms the sending; ways that sent nothing set it to false.
    bool notice = true;
    switch (option.type) {
    case 0:
        if (managerModel())
            managerModel()->sendInviteUserToRoom(roomId(), dialog->userId(), sessionKind(), false, key);
        break;
    case 1:
        notice = inviteContactByEmail(this, dialog->email(), option.details);
        break;
    // Text messages and phone calls have to arrive as type 4, which the room server carries out
    // itself; under their own numbers they are only logged.
    case 2:
    case 3:
        notice = false;
        qCWarning(logCategoryGeneral).noquote()
            << QStringLiteral("Invitation option %1 not supported by client.  Expected %2 instead.")
                   .arg(invitationTypeName(option.type), invitationTypeName(4));
        break;
    case 4:
        sendInviteToRoom(dialog->userId(), key, uint8_t(option.type), option.name, option.details);
        break;
    case 5:
        QApplication::clipboard()->setText(
            option.details.value(QStringLiteral("InvitationText")).toString(), QClipboard::Clipboard);
        break;
    default:
        notice = false;
        qCWarning(logCategoryGeneral).noquote()
            << QStringLiteral("Unrecognized invitation type (%1) ignored.").arg(option.type);
        break;
    }
    if (notice)
        dialog->showSentNotice(option.type);
}

void RoomWidget::onCancelInvitation(quint64 userId)
{
    if (managerModel())
        managerModel()->sendCancelDragIntoRoom(userId, roomId());
}

void RoomWidget::onInviteDlgClosed()
{
    VLOG << "Invite - invite contact dialog closed.";
    // With no request under way, closing the picker frees the Invite entry. If roles are still
    // awaited, the entry stays disabled and the menu shows the busy cursor; the roles answer or
    // the timeout then enables it.
    if (!m_inviteWaitTimer || !m_inviteWaitTimer->isActive()) {
        if (m_inviteContactAct)
            m_inviteContactAct->setEnabled(true);
        endInviteWait();
    } else if (m_inviteMenu) {
        m_inviteMenu->setCursor(Qt::BusyCursor);
    }
    if (m_inviteDlg) {
        // The dialog is still emitting dlgClosed, so it must outlive this call.
        m_inviteDlg->deleteLater();
        m_inviteDlg = nullptr;
    }
    if (m_inviteModel) {
        // Queued after the dialog that shows it, so the view goes before its model.
        m_inviteModel->deleteLater();
        m_inviteModel = nullptr;
    }
}

void RoomWidget::onInviteSelectRoleDlgClosed()
{
    if (m_inviteRoleDlg) {
        m_inviteRoleDlg->deleteLater();
        m_inviteRoleDlg = nullptr;
    }
}

void RoomWidget::onInviteSelectionOptionDlgClosed()
{
    if (m_inviteOptionsDlg) {
        m_inviteOptionsDlg->deleteLater();
        m_inviteOptionsDlg = nullptr;
    }
}

// Only asks the dialogs to close; deleting them and clearing the pointers is the work of the
// handlers connected to their closing.
void RoomWidget::closeInviteDialogs()
{
    if (m_inviteDlg)
        m_inviteDlg->close();
    if (m_inviteRoleDlg)
        m_inviteRoleDlg->close();
    if (m_inviteOptionsDlg)
        m_inviteOptionsDlg->close();
}

// ---- Selected and dropped users ----

bool RoomWidget::inviteOtherUsers(bool waitForAnswer, bool allowOffline)
{
    // Collects ids from the selection, the pair of the room and the initial invitee, then sends
    // each a pop-up or an e-mail. Returns true when somebody was left to invite, false when the
    // list stayed empty or a selected contact does not want to be disturbed.
    MgrModel* model = managerModel();
    const auto contactOf = [model](uint64_t id) { return model ? model->findBuddyItem(id) : nullptr; };
    QList<uint64_t> list;
    // Keeps each id once, so nobody who is both selected and a pair member is invited twice.
    const auto add = [&list](uint64_t id) {
        if (!list.contains(id))
            list << id;
    };
    QString pendingName;
    QString quietName;
    // The first name is kept; a second one replaces it with kSelected. One pending contact is thus
    // named in the message, two or more get the plural text.
    const auto remember = [](QString& kept, const QString& name) { kept = kept.isEmpty() ? name : kSelected; };
    for (uint64_t id : qAsConst(m_invitationSelection)) {
        // An id that is no contact is taken as it is. For contacts the order counts: a pending one
        // is reported as pending whatever its mode, and one already in the room is passed over
        // silently.
        const BuddyItem* contact = contactOf(id);
        if (!contact)
            add(id);
        else if (contact->contactState() != kContactConfirmed)
            remember(pendingName, contact->displayName());
        else if (contact->isOnline() && contact->userMode() == UserModeDoNotDisturb)
            remember(quietName, contact->displayName());
        else if (!hasUser(id))
            add(id);
    }
    // One undisturbed contact ends the whole call: nothing is sent, not even to those already on
    // the list.
    if (!quietName.isEmpty()) {
        QString text;
        if (quietName != kSelected)
            text = tr("Sorry, %1 does not wish to be disturbed right now.").arg(quietName);
        else if (!list.isEmpty())
            text = tr("Sorry, some of your selected contacts do not wish to be disturbed right now.");
        else
            text = tr("Sorry, selected contacts do not wish to be disturbed right now.");
        showInviteMessage(text, dialogParent(), false);
        return false;
    }
    // Unlike above, pending contacts are only reported; the others are still invited.
    if (!pendingName.isEmpty()) {
        QString text;
        if (pendingName != kSelected)
            text = tr("Sorry, %1 is pending and cannot be invited into the room.").arg(pendingName);
        else if (!list.isEmpty())
            text = tr("Sorry, some of your selected contacts are pending and cannot be invited into the room.");
        else
            text = tr("Sorry, selected contacts cannot be invited into the room because they are pending.");
        showInviteMessage(text, dialogParent(), false);
    }
    // With nobody left from the selection, the pair may be invited again, so a repeated call can
    // reach a partner who did not come the first time.
    if (list.isEmpty())
        m_pairInviteSent = false;

    const auto quietNotice = [this](const BuddyItem* contact) {
        showInviteMessage(tr("Sorry, %1 does not wish to be disturbed right now.").arg(contact->displayName()),
            dialogParent(), false);
    };
    // Reads the list at the time of the call, so the first member is tested against a list that
    // may already hold the second.
    const auto pairCandidate = [&](uint64_t id) {
        return id != 0 && id != localUserId() && !m_pairInviteSent && !hasUser(id) && !list.contains(id);
    };
    // An unknown or offline partner needs allowOffline. The notice about not being disturbed
    // appears only when nobody else is on the list.
    if (const uint64_t second = m_pairMembers[1]; pairCandidate(second)) {
        const BuddyItem* contact = contactOf(second);
        if (!contact) {
            if (allowOffline)
                add(second);
        } else if (contact->isInvitable()) {
            add(second);
        } else if (contact->userMode() == UserModeDoNotDisturb && list.isEmpty()) {
            quietNotice(contact);
        } else if (!contact->isOnline() && allowOffline) {
            add(second);
        }
    }
    if (const uint64_t first = m_pairMembers[0]; pairCandidate(first)) {
        const BuddyItem* contact = contactOf(first);
        if (!contact) {
            if (allowOffline)
                add(first);
        } else if (contact->userMode() == UserModeDoNotDisturb && list.isEmpty()) {
            quietNotice(contact);
        } else if (allowOffline || contact->isInvitable()) {
            add(first);
        }
    }
    // Added without looking at contact state or mode; it only must not be listed or present
    // already.
    if (m_initialInvitee && !list.contains(m_initialInvitee) && !hasUser(m_initialInvitee))
        add(m_initialInvitee);
    if (list.isEmpty()) {
        m_invitationSelection.clear();
        return false;
    }

    QString summary;
    for (uint64_t id : qAsConst(list)) {
        const BuddyItem* contact = contactOf(id);
        VLOG << QStringLiteral("  ** invite user %1 %2  **   room(id=%3, name=%4)")
                    .arg(contact ? contact->firstName() : QString())
                    .arg(id)
                    .arg(roomId())
                    .arg(roomName());
        // Keeps later calls from inviting the pair again until a call without selected people
        // resets it.
        if (id == m_pairMembers[0] || id == m_pairMembers[1])
            m_pairInviteSent = true;
        if (!model)
            continue;
        // A private call always uses the pop-up. In other rooms an offline contact gets an e-mail,
        // and anyone else a pop-up unless a wait dialog for that person is already open.
        if (sessionKind() == SessionKindPrivateCall) {
            model->sendInviteUserToRoom(roomId(), id, sessionKind(), waitForAnswer, QString());
        } else if (contact && !contact->isOnline()) {
            VLOG << QStringLiteral("RoomWidget::inviteOtherUsers: send Palvek email invite to offline user[%1, %2]")
                        .arg(id)
                        .arg(contact->email());
            if (!summary.isEmpty())
                summary += QStringLiteral(", ");
            // Collects the mailed contacts for one closing message, as in "A<a>, B<b>".
            summary += QStringLiteral("%0<%1>").arg(contact->displayName(), contact->email());
            model->sendEmailInviteToRoom(roomId(), contact->userId(), contact->email(), contact->language(), QString(),
                QString(), QString(), QString());
        } else if (!host() || !host()->findDragInviteWaitDialog(roomId(), id)) {
            model->sendInviteUserToRoom(roomId(), id, sessionKind(), waitForAnswer, QString());
        }
    }
    // Used up, so the next call does not invite the same people again.
    m_invitationSelection.clear();
    if (sessionKind() != SessionKindPrivateCall && !summary.isEmpty()) {
        const QString text = tr("Palvek has sent an e-mail invitation for this room to %0.").arg(summary);
        VLOG << QStringLiteral("RoomWidget::inviteOtherUsers: display email invite sent dialog, msg = ") + text;
        showInviteMessage(text, dialogParent(), false);
    }
    return true;
}

void RoomWidget::dropEvent(QDropEvent* event)
{
    const QString format = QString::fromLatin1(kItemModelDataListMime);
    if (!event->mimeData() || !event->mimeData()->hasFormat(format)) {
        event->ignore();
        return;
    }
    // A source set beforehand takes precedence. Otherwise Qt names it, and it is null when the
    // drag comes from another application.
    QObject* source = m_dropSourceSet ? m_dropSource : event->source();
    if (!source) {
        showInviteMessage(
            tr("Sorry, you do not have permission to invite users from another contact list into this room."),
            dialogParent());
        event->ignore();
        return;
    }
    RoomPeopleWidget* pane = peoplePane();
    // Walks up from the source widget: a drag that began in this window's people pane concerns
    // people already here and is ignored.
    for (const QObject* o = source; o && pane; o = o->parent()) {
        if (o == pane) {
            event->ignore();
            return;
        }
    }
    const bool breakout = sessionKind() == SessionKindBreakout;
    if (!hasPermission(RoomPermission::Invite) || breakout) {
        showInviteMessage(breakout ? tr("Sorry, you cannot drag users directly into a breakout room.")
                                   : tr("Sorry, you do not have permission to invite users into this room."),
            dialogParent());
        event->ignore();
        return;
    }
    m_invitationSelection.clear();
    QByteArray bytes = event->mimeData()->data(format);
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    QSet<uint64_t> seen;
    // The data is read as a run of QVariants, each a user id. A read error ends the loop and keeps
    // the ids gathered so far.
    while (!stream.atEnd()) {
        QVariant value;
        stream >> value;
        if (stream.status() != QDataStream::Ok)
            break;
        const uint64_t id = value.toULongLong();
        // Checked before the notice, so an id that appears twice brings up one message at most.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        if (hasUser(id))
            showInviteMessage(tr("Sorry, the contact you've selected is already in this room"), this);
        else if (id != 0)
            m_invitationSelection << id;
    }
    const int present = peopleModel() ? peopleModel()->rowCount() : userCount();
    const RoomItem* item = managerModel() ? managerModel()->findRoomItem(roomId()) : nullptr;
    const int stored = item ? item->capacity() : 0;
    // The capacity in the manager's room list counts when it is above 0, otherwise that of the
    // session: 0 in the list and 25 in the session gives 25.
    const int capacityUsed = stored > 0 ? stored : int(capacity());
    QString refusal;
    // The event value of the room's meeting event is its user limit.
    const int eventLimit = int16_t(eventInfoValue());
    // The limit is read as a signed 16-bit number, so 0 and 0xFFFF, which becomes -1, both mean
    // none. With a limit of 10, a capacity of 25 and 10 present, the message names the event's 10.
    if (eventLimit > 0 && present >= eventLimit)
        refusal = tr("Sorry, the maximum number of users for this event [%1], has been reached.").arg(eventLimit);
    else if (present >= capacityUsed)
        refusal = tr("Sorry, the maximum number of users for this room [%1], has been reached.").arg(capacityUsed);
    if (!refusal.isEmpty()) {
        new VDialog(nullptr, nullptr, QString(), refusal);
        // The dropped ids must not remain for a later inviteOtherUsers().
        m_invitationSelection.clear();
        event->ignore();
        return;
    }
    // The result is not used: the drop counts as accepted even if nobody could be invited.
    inviteOtherUsers(true, true);
    if (source == this)
        event->setDropAction(Qt::MoveAction);
    else
        event->acceptProposedAction();
    event->accept();
}

void RoomWidget::getAvailableRooms()
{
    if (!m_moveToRoomMenu)
        return;
    // The actions belong to the menu, so clear() deletes the old ones too. A breakout room, or no
    // manager, leaves the menu empty.
    m_moveToRoomMenu->clear();
    MgrModel* model = managerModel();
    if (!model || sessionKind() == SessionKindBreakout)
        return;
    QList<QAction*> actions;
    for (int i = 0; i < model->roomCount(); ++i) {
        const RoomRecord* room = model->roomAt(i);
        const uint64_t id = room ? room->m_roomId : 0;
        const RoomItem* item = model->findRoomItem(id);
        // Leaves out this room and rooms into which the user may not invite. A missing record
        // gives id 0 and is skipped if no item has that id.
        if (!item || id == roomId() || !item->hasPermission(RoomPermission::Invite))
            continue;
        auto* action = new QAction(item->text(), m_moveToRoomMenu);
        // The action carries the room id, as its text is only the name.
        action->setData(QVariant::fromValue<quint64>(id));
        actions << action;
    }
    m_moveToRoomMenu->addActions(actions);
}

// Fills the menu only when it is empty, so repeated calls do not rebuild it. A changed room list
// needs getAvailableRooms() itself.
void RoomWidget::updateMoveToRoomMenu()
{
    if (!m_moveToRoomMenu)
        return;
    if (!hasPermission(RoomPermission::MoveUsers))
        m_moveToRoomMenu->clear();
    else if (m_moveToRoomMenu->actions().isEmpty())
        getAvailableRooms();
}

void RoomWidget::onInviteByEmailAddressEntered(const QString& aEmailAddress)
{
    UserPrefs prefs;
    prefs.load();
    // Nothing is sent until an e-mail choice has been made. Any other choice, including the user's
    // own mail program, goes through the manager here.
    if (prefs.sendEmailChoice == 0) {
        if (host())
            host()->openEmailSettings(this);
        return;
    }
    if (MgrModel* model = managerModel())
        model->sendEmailInviteToRoom(
            roomId(), 0, aEmailAddress, language(), QString(), QString(), QString(), QString());
    new VDialog(nullptr, nullptr, gFullProductName,
        tr("Palvek has sent an e-mail invitation for this room to %0.").arg(aEmailAddress), dialogParent(), true);
}
