// Inviting people into the room: the contact picker, roles and ways of invitation asked of the room
// server, the pop-up invitations through the manager, e-mail invitations and contacts dropped on the
// window.
#include "ui/room/roomInvitations.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "store/jsonText.h"
#include "store/permissionIds.h"
#include "store/roomRecord.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/abstractDragInviteWaitDialog.h"
#include "ui/invite/inviteByEmailDialogs.h"
#include "ui/invite/inviteContactDialog.h"
#include "ui/invite/inviteRoleOptionDialogs.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/models/vStandardItemModel.h"
#include "ui/room/qClientRoom.h"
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

// A group in the server's JSON whose Type holds this text stands for the user's own contacts;
// buildInviteContactTree puts the locally built group in its place.
const char* const kOwnContactsPlaceholder = "PalvekTrayContactsPlaceHolder";
// Stands in for a display name once more than one contact falls into the same class in
// inviteOtherUsers; it picks the plural wording and is not itself shown to the user.
const QString kSelected = QStringLiteral("Selected");

// Takes null because the Invite menu and the picker come and go independently, and the end of a
// wait has to clear the busy cursor from whichever of them exists.
void unsetCursorOf(QWidget* widget)
{
    if (widget)
        widget->unsetCursor();
}

void setShown(QAction* action, bool shown)
{
    if (action)
        action->setVisible(shown);
}

} // namespace

RoomInvitations::RoomInvitations(QClientRoom& room, RoomInvitationsHost& window)
    : m_room(room)
    , m_window(window)
{
}

RoomInvitations::~RoomInvitations() = default;

InviteContactDialog* RoomInvitations::inviteContactDialog() const
{
    return m_inviteDlg;
}

InviteContactSelectRoleDialog* RoomInvitations::inviteRoleDialog() const
{
    return m_inviteRoleDlg;
}

// Null before an options dialog is made, and again once takeWaitDialog has given the dialog away
// or its close has been handled.
InviteContactSelectOptionsDialog* RoomInvitations::inviteOptionsDialog() const
{
    return m_inviteOptionsDlg;
}

// Text for the log lines about invitation options. The numbers are the same InviteOption types
// that onSendInvitaion switches on, so a new type has to be added in both places; an unknown
// number gives an empty string.
QString RoomInvitations::invitationTypeName(int type)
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

// With withReceiver the room goes to the dialog as its first argument, otherwise null does. The
// parent is passed separately, so a notice can sit on a window without involving the room.
void RoomInvitations::showInviteMessage(const QString& text, QWidget* parent, bool withReceiver)
{
    new VDialog(withReceiver ? &m_room : nullptr, nullptr, QString(), text, parent);
}

// ---- The wait for the room server ----

void RoomInvitations::startInviteWait()
{
    // One timer serves both the contacts request and the roles request. A second request while the
    // first is pending starts the full interval again, so there is a single timeout for the latest
    // request.
    if (m_inviteWaitTimer) {
        m_inviteWaitTimer->stop();
    } else {
        m_inviteWaitTimer = new QTimer(this);
        m_inviteWaitTimer->setSingleShot(true);
        connect(m_inviteWaitTimer, &QTimer::timeout, this, &RoomInvitations::onTimeoutWaitSrvRespInvite);
    }
    // Set on each start and not just at creation, so a changed m_inviteWaitMs also counts for a
    // timer that is being reused.
    m_inviteWaitTimer->setInterval(m_inviteWaitMs);
    m_inviteWaitTimer->start();
    // The busy cursor goes on the picker when it is open, since the user is looking at it, and
    // otherwise on the Invite menu. endInviteWait clears both, because the picker may have opened
    // or closed in between.
    if (m_inviteDlg)
        m_inviteDlg->setCursor(Qt::BusyCursor);
    else if (inviteMenu())
        inviteMenu()->setCursor(Qt::BusyCursor);
}

// Ends the wait when an answer arrives, or when the window or the picker closes. It may be called
// with no wait running: the timer is tested for null and clearing the cursors does no harm. The
// Invite entry is left as it is, so callers decide whether to enable it.
void RoomInvitations::endInviteWait()
{
    if (m_inviteWaitTimer) {
        m_inviteWaitTimer->stop();
        delete m_inviteWaitTimer;
        m_inviteWaitTimer = nullptr;
    }
    unsetCursorOf(inviteMenu());
    unsetCursorOf(m_inviteDlg);
}

void RoomInvitations::onTimeoutWaitSrvRespInvite()
{
    VLOG << QStringLiteral("Invite - timeout waiting for invite-related response from server, interval[%1]ms")
                .arg(m_inviteWaitMs);
    if (m_inviteWaitTimer) {
        // This slot runs from the timer's own timeout signal, so the timer must outlive the call:
        // deleteLater here, where endInviteWait can delete at once. Clearing the member makes the
        // next startInviteWait create a new timer.
        m_inviteWaitTimer->deleteLater();
        m_inviteWaitTimer = nullptr;
    }
    unsetCursorOf(inviteMenu());
    new VDialog(nullptr, nullptr, tr("Invite contact"), tr("Unable to complete operation."));
    // With the picker open the entry stays disabled, as onInviteDlgClosed enables it later.
    // Without a picker nothing else would bring the entry back after a failed request, so it is
    // enabled here.
    if (m_inviteDlg)
        m_inviteDlg->unsetCursor();
    else if (contactAction())
        contactAction()->setEnabled(true);
}

// ---- The picker ----

void RoomInvitations::onInviteContact()
{
    // Disabled until the picker closes, the wait times out or roles arrive with no picker open, so
    // that a second click cannot ask for the contacts again meanwhile.
    if (contactAction())
        contactAction()->setEnabled(false);
    VLOG << "Invite - request contacts from server...";
    m_room.sendGetContacts(m_room.language());
    startInviteWait();
}

// Builds a separate copy of the manager's contact groups, because a QStandardItem can belong to
// one model only and the picker has its own. The caller takes ownership of the returned item.
// Without a manager or its contacts model the result is the titled group with no rows.
BuddyGroupItem* RoomInvitations::buildOwnContactsGroup(MgrModel* model) const
{
    auto* root = new BuddyGroupItem(tr("%1 contacts").arg(m_room.userName()), 0);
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
            // The type is checked before the static_cast below: rows that are not BuddyItem are
            // left out of the copy.
            if (!child || child->type() != BuddyItem::kType)
                continue;
            const auto* from = static_cast<const BuddyItem*>(child);
            auto* copy = new BuddyItem(from->userId(), from->groupId(), from->privateRoomId(), from->fullName(),
                from->firstName(), from->lastName(), from->displayName(), from->telephone(), from->email(),
                from->company(), from->onlineState(), from->userMode(), from->statusText(), from->contactState(),
                from->privateChatFlag() ? 1 : 0, from->listedName(), from->pictureStamp());
            copy->copyFrom(*from);
            // Icons are asked of the manager's model for the source item, not the copy, so the
            // picker shows the same picture and status as the contact list at this moment. Later
            // changes arrive through onContactPresenceChanged.
            copy->setData(model->contactIcon(from), Qt::DecorationRole);
            if (QStandardItem* status = copy->statusItem()) {
                status->setText(from->statusItem() ? from->statusItem()->text() : QString());
                status->setIcon(model->statusIcon(from));
            }
            group->insertSorted(copy);
        }
        // Counted after all contacts of the group are in, so the count item appended beside the
        // group below starts with the right figure.
        group->updateOnlineCount();
        groups << group;
    }
    for (BuddyGroupItem* group : qAsConst(groups))
        root->appendRow({ group, group->countItem() });
    return root;
}

// Turns one JSON group into an item, calling itself for the child groups. The caller owns the
// result. A null parent marks the outermost group, which is returned even when it has no rows;
// empty groups below it are dropped by the loop at the end.
QStandardItem* RoomInvitations::buildInviteContactTree(const QJsonObject& object, QStandardItem* parent)
{
    const QString name = object.value(QStringLiteral("Name")).toString();
    const QString type = object.value(QStringLiteral("Type")).toString();
    const QJsonArray children = object.value(QStringLiteral("ChildGroups")).toArray();
    const QJsonArray contacts = object.value(QStringLiteral("Contacts")).toArray();
    if (type == QLatin1String(kOwnContactsPlaceholder)) {
        BuddyGroupItem* own = buildOwnContactsGroup(m_room.managerModel());
        // A placeholder at the very top has no parent to take the contacts, so an unnamed group is
        // made to carry them and is returned as the whole tree.
        if (!parent) {
            auto* root = new ContactGroup(QString());
            root->appendContactRow(own);
            return root;
        }
        // The own contacts go straight into the parent, beside the placeholder's siblings. The
        // code then goes on to build an item for the placeholder itself; if its JSON lists no
        // contacts or children, that item has no rows and the calling level deletes it.
        if (auto* group = dynamic_cast<ContactGroup*>(parent))
            group->appendContactRow(own);
        else
            parent->appendRow({ own, own->countItem() });
    }
    auto* group = new ContactGroup(name);
    for (const QJsonValue& value : contacts) {
        const QJsonObject c = value.toObject();
        const int id = c.value(QStringLiteral("ContactId")).toInt();
        QString shown = c.value(QStringLiteral("Name")).toString();
        const QString email = c.value(QStringLiteral("Email")).toString();
        const QString phone = c.value(QStringLiteral("Phone")).toString();
        // A contact without a name is shown by its phone number, or by its e-mail address when
        // there is no phone number either.
        if (shown.isEmpty())
            shown = phone.isEmpty() ? email : phone;
        group->appendRow(new Contact(id, shown, email, phone, c.value(QStringLiteral("RoleId")).toString(),
            QIcon(QStringLiteral(":sharedWidgets/blank50x16.png"))));
    }
    for (const QJsonValue& value : children) {
        QStandardItem* child = buildInviteContactTree(value.toObject(), group);
        // The child was built detached, so it is either handed to the group, which then owns it,
        // or deleted here. A group whose children were all dropped is empty in turn, so a chain of
        // empty groups vanishes from the inside out.
        if (child->rowCount() > 0)
            group->appendRow(child);
        else
            delete child;
    }
    return group;
}

void RoomInvitations::onContacts(const QString& json)
{
    VLOG << "Invite - received contacts from server.";
    // Comes before the check for an open picker, so that a late answer which is then dropped still
    // stops the timer and clears the busy cursors.
    endInviteWait();
    // One picker at a time: an answer while one is open was asked for before a timeout.
    if (m_inviteDlg) {
        VLOG << "Invite - contacts answer dropped, the contact picker is already open.";
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = parsedJson(json.toUtf8(), &error);
    // A parse error is logged and does not stop the picker: the tree is built from whatever object
    // the document yields, and an empty object gives a single unnamed group without rows.
    if (error.error != QJsonParseError::NoError) {
        qCWarning(logCategoryGeneral).noquote()
            << QStringLiteral("Failed to parse contacts for Room(id=%1).  %2  At offset %3")
                   .arg(m_room.roomId())
                   .arg(error.errorString())
                   .arg(error.offset);
    }
    QStandardItem* root = buildInviteContactTree(document.object(), nullptr);
    // A model left from an earlier picker is released before the pointer is overwritten. The new
    // one has the room as its parent and two columns, the item and its count.
    if (m_inviteModel)
        m_inviteModel->deleteLater();
    m_inviteModel = new QStandardItemModel(0, 2, &m_room);
    m_inviteModel->appendRow(root);
    // Disabled again here because an answer that came after a timeout finds the entry already
    // enabled, and the picker about to open must keep it off.
    if (contactAction())
        contactAction()->setEnabled(false);
    m_inviteDlg = new InviteContactDialog(&m_room, m_inviteModel);
    connect(m_inviteDlg, &InviteContactDialog::inviteContactSelected, this, &RoomInvitations::onInviteContactSelected);
    connect(m_inviteDlg, &InviteContactDialog::dlgClosed, this, &RoomInvitations::onInviteDlgClosed);
}

// A changed contact list replaces the whole own-contacts group with a fresh copy, while a change
// of presence just passes the one contact on to the open dialogs.
void RoomInvitations::onContactListChanged()
{
    if (m_inviteDlg)
        m_inviteDlg->replaceOwnContactsGroup(buildOwnContactsGroup(m_room.managerModel()));
}

void RoomInvitations::onContactPresenceChanged(BuddyItem* contact)
{
    if (m_inviteDlg)
        m_inviteDlg->onBuddyChanged(contact);
    if (m_inviteRoleDlg)
        m_inviteRoleDlg->onBuddyChanged(contact);
}

// The second step of an invitation: the picked person is checked against the room, then the server
// is asked for roles and options, and onInviteRolesAndOptions takes the answer. The picker stays
// open during the wait.
void RoomInvitations::onInviteContactSelected(
    quint64 userId, const QString& email, const QString& telephone, const QString& roleId)
{
    // The e-mail lookup is made only for a non-empty address, so a contact without one is not
    // searched for by empty text.
    if (m_room.findUser(userId) || (!email.isEmpty() && m_room.findUserByText(email))) {
        showInviteMessage(tr("Sorry, the contact you've selected is already in this room"), &m_room);
        return;
    }
    // Preferences are loaded at each use instead of being kept, so a choice just made in the
    // settings window counts for the next invitation. The request carries 1 when sendEmailChoice
    // is 2, the choice under which inviteContactByEmail sends through the manager, and 0 for the
    // others.
    UserPrefs prefs;
    prefs.load();
    VLOG << QStringLiteral("Invite - request roles and options for userId[%1] from server...").arg(userId);
    m_room.sendGetInviteRolesAndOptions(
        userId, email, telephone, m_room.language(), roleId, prefs.sendEmailChoice == 2 ? 1 : 0);
    startInviteWait();
}

void RoomInvitations::onInviteRolesAndOptions(uint64_t userId, const QString& email, const QString& telephone,
    const QString& name, UserMode mode, const QList<InviteRole>& roles)
{
    VLOG << QStringLiteral("Invite - received roles and options for userId[%1] from server.").arg(userId);
    endInviteWait();
    // With no request left and no picker, the Invite entry is free again.
    if (!m_inviteDlg && contactAction())
        contactAction()->setEnabled(true);
    // The second member of the pair already has a wait dialog for this room, so the answer is
    // dropped after the wait has been ended and the entry freed.
    if (m_room.host() && m_pairMembers[1] && m_room.host()->findDragInviteWaitDialog(m_room.roomId(), m_pairMembers[1]))
        return;
    // With one role there is nothing to choose, so the role dialog is skipped and the flow
    // continues as if the user had picked it.
    if (roles.size() == 1) {
        onInviteRoleSelected(userId, email, telephone, name, mode, roles.first());
        return;
    }
    // An earlier role dialog is closed before the member is pointed at the new one, so two answers
    // in a row leave one role dialog in use.
    if (m_inviteRoleDlg)
        m_inviteRoleDlg->close();
    m_inviteRoleDlg = new InviteContactSelectRoleDialog(&m_room, userId, email, telephone, name, mode, roles);
    connect(
        m_inviteRoleDlg, &InviteContactSelectRoleDialog::roleSelected, this, &RoomInvitations::onInviteRoleSelected);
    connect(m_inviteRoleDlg, &InviteContactSelectRoleDialog::dlgClosed, this,
        &RoomInvitations::onInviteSelectRoleDlgClosed);
}

// Splits the role's options into the pop-up kind, which is sent at once, and the rest, which the
// user picks from in a dialog. For example, the pop-up option with types 1 and 5 sends the pop-up
// now and makes a dialog offering 1 and 5; the pop-up alone makes no dialog here.
void RoomInvitations::onInviteRoleSelected(quint64 userId, const QString& email, const QString& telephone,
    const QString& name, UserMode mode, const InviteRole& role)
{
    bool popup = false;
    QList<InviteOption> others;
    for (const InviteOption& option : role.options) {
        if (option.type == InviteContactSelectOptionsDialog::kPopupType)
            popup = true;
        else
            others << option;
    }
    if (!popup && others.isEmpty()) {
        new VDialog(nullptr, nullptr, tr("Invite contact"), tr("Unable to complete operation."), &m_room);
        if (m_inviteRoleDlg)
            m_inviteRoleDlg->close();
        return;
    }
    InviteContactSelectOptionsDialog* options = nullptr;
    if (!others.isEmpty()) {
        // The dialog gets a copy of the role without the pop-up option, and learns through the
        // last argument that a pop-up goes out, which takeWaitDialog later asks about.
        InviteRole copy = role;
        copy.options = others;
        options = new InviteContactSelectOptionsDialog(
            &m_room, m_room.roomId(), userId, email, telephone, name, mode, copy, popup);
        connect(options, &InviteContactSelectOptionsDialog::sendInvitation, this, &RoomInvitations::onSendInvitaion);
        connect(options, &InviteContactSelectOptionsDialog::cancelPopupInvitation, this,
            &RoomInvitations::onCancelInvitation);
        m_inviteOptionsDlg = options;
    }
    // The dialog is not shown on this branch: takeWaitDialog shows it when it is claimed for the
    // invitee. It has to exist and be stored before the invitation is sent, so that it can be
    // found then.
    if (popup) {
        // The manager reports the pending invitation; the shell then takes this dialog as its wait dialog.
        if (m_room.managerModel())
            m_room.managerModel()->sendInviteUserToRoom(
                m_room.roomId(), userId, m_room.sessionKind(), true, role.inviteText);
    } else {
        // Here options cannot be null: without a pop-up, an empty list of others has already
        // returned above. The close signal is connected on this branch alone, as a dialog made
        // alongside a pop-up is meant to be handed over.
        connect(options, &AbstractDragInviteWaitDialog::dlgClosed, this,
            &RoomInvitations::onInviteSelectionOptionDlgClosed);
        options->showRaiseActivate(true);
    }
    if (m_inviteRoleDlg)
        m_inviteRoleDlg->close();
}

// Hands the options dialog to the caller as the wait dialog of that invitee. Null is returned when
// there is no such dialog, it belongs to someone else, or no pop-up was sent with it.
AbstractDragInviteWaitDialog* RoomInvitations::takeWaitDialog(uint64_t inviteeId)
{
    if (!m_inviteOptionsDlg || m_inviteOptionsDlg->userId() != inviteeId || !m_inviteOptionsDlg->popupSent())
        return nullptr;
    InviteContactSelectOptionsDialog* handed = m_inviteOptionsDlg;
    // Given up before it is shown, so closeInviteDialogs and a later role choice no longer touch a
    // dialog that now belongs to the caller's flow.
    m_inviteOptionsDlg = nullptr;
    handed->showRaiseActivate(false);
    return handed;
}

// Carries out the option picked in the options dialog. The sent notice appears unless the case
// clears the flag: unsupported and unknown types do so, and e-mail does unless the manager was the
// one to send it.
void RoomInvitations::onSendInvitaion(InviteContactSelectOptionsDialog* dialog, const InviteOption& option)
{
    if (!dialog)
        return;
    // Read through QVariant so that a key given as a JSON number survives: 42 becomes "42",
    // whereas QJsonValue::toString would return an empty string for it.
    const QString key = option.details.value(QStringLiteral("Key")).toVariant().toString();
    bool notice = true;
    switch (option.type) {
    case 0:
        if (m_room.managerModel())
            m_room.managerModel()->sendInviteUserToRoom(
                m_room.roomId(), dialog->userId(), m_room.sessionKind(), false, key);
        break;
    case 1:
        notice = inviteContactByEmail(dialog->email(), option.details);
        break;
    case 2:
    case 3:
        notice = false;
        qCWarning(logCategoryGeneral).noquote()
            << QStringLiteral("Invitation option %1 not supported by client.  Expected %2 instead.")
                   .arg(invitationTypeName(option.type), invitationTypeName(4));
        break;
    case 4:
        m_room.sendInviteToRoom(dialog->userId(), key, uint8_t(option.type), option.name, option.details);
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

void RoomInvitations::onCancelInvitation(quint64 userId)
{
    if (m_room.managerModel())
        m_room.managerModel()->sendCancelDragIntoRoom(userId, m_room.roomId());
}

void RoomInvitations::onInviteDlgClosed()
{
    VLOG << "Invite - invite contact dialog closed.";
    // A running timer means that a contact was picked and its roles are still awaited. The entry
    // then stays disabled and the busy cursor moves to the menu; the answer or the timeout enables
    // it again, both finding no picker.
    if (!m_inviteWaitTimer || !m_inviteWaitTimer->isActive()) {
        if (contactAction())
            contactAction()->setEnabled(true);
        endInviteWait();
    } else if (inviteMenu()) {
        inviteMenu()->setCursor(Qt::BusyCursor);
    }
    if (m_inviteDlg) {
        // The slot is reached from the dialog's own signal, so the dialog is deleted later and not
        // during its call. The pointer is cleared at once, since other methods read a null pointer
        // as no picker being open.
        m_inviteDlg->deleteLater();
        m_inviteDlg = nullptr;
    }
    if (m_inviteModel) {
        m_inviteModel->deleteLater();
        m_inviteModel = nullptr;
    }
}

void RoomInvitations::onInviteSelectRoleDlgClosed()
{
    if (m_inviteRoleDlg) {
        m_inviteRoleDlg->deleteLater();
        m_inviteRoleDlg = nullptr;
    }
}

void RoomInvitations::onInviteSelectionOptionDlgClosed()
{
    if (m_inviteOptionsDlg) {
        m_inviteOptionsDlg->deleteLater();
        m_inviteOptionsDlg = nullptr;
    }
}

// Asks the open invitation dialogs to close and leaves the members alone: the slots connected to
// dlgClosed clear them. A dialog given away by takeWaitDialog is not reached.
void RoomInvitations::closeInviteDialogs()
{
    if (m_inviteDlg)
        m_inviteDlg->close();
    if (m_inviteRoleDlg)
        m_inviteRoleDlg->close();
    if (m_inviteOptionsDlg)
        m_inviteOptionsDlg->close();
}

// ---- Selected and dropped users ----

bool RoomInvitations::inviteOtherUsers(bool waitForAnswer, bool allowOffline)
{
    // Invites the selected users, the two pair members and the initial invitee, and returns true
    // when there was someone to invite. The ids are first gathered without duplicates, in that
    // order, and the sending loop follows. Without a manager model, contacts are simply unknown.
    MgrModel* model = m_room.managerModel();
    const auto contactOf = [model](uint64_t id) { return model ? model->findBuddyItem(id) : nullptr; };
    QList<uint64_t> list;
    const auto add = [&list](uint64_t id) {
        if (!list.contains(id))
            list << id;
    };
    QString pendingName;
    QString quietName;
    // Keeps the name while one contact is affected and the marker from the second on: after "A" it
    // holds "A", after "A" and "B" it holds kSelected.
    const auto remember = [](QString& kept, const QString& name) { kept = kept.isEmpty() ? name : kSelected; };
    // Ids that are not in the contact list are added without further checks, as there is no state
    // to judge them by. Known contacts must be confirmed, not in do-not-disturb while online, and
    // not yet in the room.
    for (uint64_t id : qAsConst(m_invitationSelection)) {
        const BuddyItem* contact = contactOf(id);
        if (!contact)
            add(id);
        else if (contact->contactState() != kContactConfirmed)
            remember(pendingName, contact->displayName());
        else if (contact->isOnline() && contact->userMode() == UserModeDoNotDisturb)
            remember(quietName, contact->displayName());
        else if (!m_room.hasUser(id))
            add(id);
    }
    // Any do-not-disturb contact in the selection ends the call before a single invitation goes
    // out. Pending contacts, handled next, only cause a notice and the others are still invited.
    if (!quietName.isEmpty()) {
        QString text;
        if (quietName != kSelected)
            text = tr("Sorry, %1 does not wish to be disturbed right now.").arg(quietName);
        else if (!list.isEmpty())
            text = tr("Sorry, some of your selected contacts do not wish to be disturbed right now.");
        else
            text = tr("Sorry, selected contacts do not wish to be disturbed right now.");
        showInviteMessage(text, m_room.dialogParent(), false);
        return false;
    }
    if (!pendingName.isEmpty()) {
        QString text;
        if (pendingName != kSelected)
            text = tr("Sorry, %1 is pending and cannot be invited into the room.").arg(pendingName);
        else if (!list.isEmpty())
            text = tr("Sorry, some of your selected contacts are pending and cannot be invited into the room.");
        else
            text = tr("Sorry, selected contacts cannot be invited into the room because they are pending.");
        showInviteMessage(text, m_room.dialogParent(), false);
    }
    // Nothing selected is left to invite, so the pair is what this call is about: clearing the
    // flag lets its members be invited again. With a selection, a pair invited earlier is not
    // invited a second time.
    if (list.isEmpty())
        m_pairInviteSent = false;

    const auto quietNotice = [this](const BuddyItem* contact) {
        showInviteMessage(tr("Sorry, %1 does not wish to be disturbed right now.").arg(contact->displayName()),
            m_room.dialogParent(), false);
    };
    // Looks at the list as it stands at the time of the call, so someone added from the selection,
    // or as the second member, is not added twice. A zero id means the place in the pair is
    // unused.
    const auto pairCandidate = [&](uint64_t id) {
        return id != 0 && id != m_room.localUserId() && !m_pairInviteSent && !m_room.hasUser(id) && !list.contains(id);
    };
    // An unknown or offline member is invited only with allowOffline. The do-not-disturb notice is
    // given while the list is still empty, so it does not interrupt a call that has others to
    // invite.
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
    // Added whatever the contact's state is; being in the list already or present in the room is
    // all that keeps the initial invitee out.
    if (m_initialInvitee && !list.contains(m_initialInvitee) && !m_room.hasUser(m_initialInvitee))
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
                    .arg(m_room.roomId())
                    .arg(m_room.roomName());
        // Remembered as soon as a pair member is in the list being sent, so that a later call made
        // for a selection does not repeat the invitation.
        if (id == m_pairMembers[0] || id == m_pairMembers[1])
            m_pairInviteSent = true;
        if (!model)
            continue;
        // In a private call everyone gets the manager's invitation, offline or not. In other rooms
        // a known offline contact gets an e-mail, and the rest get a pop-up unless a wait dialog
        // for that person and room is already open.
        if (m_room.sessionKind() == SessionKindPrivateCall) {
            model->sendInviteUserToRoom(m_room.roomId(), id, m_room.sessionKind(), waitForAnswer, QString());
        } else if (contact && !contact->isOnline()) {
            VLOG << QStringLiteral("RoomWidget::inviteOtherUsers: send Palvek email invite to offline user[%1, %2]")
                        .arg(id)
                        .arg(contact->email());
            if (!summary.isEmpty())
                summary += QStringLiteral(", ");
            // Name and address are filled in by one two-argument arg call, so a percent sequence
            // inside a display name is not taken for the second placeholder.
            summary += QStringLiteral("%0<%1>").arg(contact->displayName(), contact->email());
            model->sendEmailInviteToRoom(m_room.roomId(), contact->userId(), contact->email(), contact->language(),
                QString(), QString(), QString(), QString());
        } else if (!m_room.host() || !m_room.host()->findDragInviteWaitDialog(m_room.roomId(), id)) {
            model->sendInviteUserToRoom(m_room.roomId(), id, m_room.sessionKind(), waitForAnswer, QString());
        }
    }
    m_invitationSelection.clear();
    if (m_room.sessionKind() != SessionKindPrivateCall && !summary.isEmpty()) {
        const QString text = tr("Palvek has sent an e-mail invitation for this room to %0.").arg(summary);
        VLOG << QStringLiteral("RoomWidget::inviteOtherUsers: display email invite sent dialog, msg = ") + text;
        showInviteMessage(text, m_room.dialogParent(), false);
    }
    return true;
}

// Checks a drop in order: its format, where it came from, the permission, and the room left. Only
// then are the ids passed to inviteOtherUsers. Each refusal ignores the event, so the drag source
// sees that nothing was taken.
void RoomInvitations::dropContacts(QDropEvent* event)
{
    const QString format = QString::fromLatin1(kItemModelDataListMime);
    if (!event->mimeData() || !event->mimeData()->hasFormat(format)) {
        event->ignore();
        return;
    }
    // Qt gives a null source for a drag that began in another application, and such a drop is
    // refused with a notice. A source set beforehand takes precedence over the event's own, even
    // when it is null.
    QObject* source = m_dropSourceSet ? m_dropSource : event->source();
    if (!source) {
        showInviteMessage(
            tr("Sorry, you do not have permission to invite users from another contact list into this room."),
            m_room.dialogParent());
        event->ignore();
        return;
    }
    // Dragging people about inside the room's own people pane is no invitation, so it is ignored
    // without a message.
    if (m_window.isInPeoplePane(source)) {
        event->ignore();
        return;
    }
    const bool breakout = m_room.sessionKind() == SessionKindBreakout;
    if (!m_room.hasPermission(RoomPermission::Invite) || breakout) {
        showInviteMessage(breakout ? tr("Sorry, you cannot drag users directly into a breakout room.")
                                   : tr("Sorry, you do not have permission to invite users into this room."),
            m_room.dialogParent());
        event->ignore();
        return;
    }
    // Ids left from an earlier selection must not be invited along with the dropped ones.
    m_invitationSelection.clear();
    QByteArray bytes = event->mimeData()->data(format);
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    QSet<uint64_t> seen;
    while (!stream.atEnd()) {
        QVariant value;
        stream >> value;
        // Without this check truncated data would be read as a value: the loop stops at the first
        // failed read and keeps the ids read so far.
        if (stream.status() != QDataStream::Ok)
            break;
        const uint64_t id = value.toULongLong();
        // An id that appears in several rows counts once, which also limits the already-in-room
        // notice to one per person. A payload of 7, 7, 9 gives the selection 7, 9. Values that are
        // no number convert to 0 and are left out below.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        if (m_room.hasUser(id))
            showInviteMessage(tr("Sorry, the contact you've selected is already in this room"), &m_room);
        else if (id != 0)
            m_invitationSelection << id;
    }
    // People present are counted from the people model when there is one, else from the room
    // itself. The limit is the manager's stored capacity if positive, otherwise the room's own: a
    // stored 0 with a room capacity of 25 gives 25.
    const int present = m_room.peopleModel() ? m_room.peopleModel()->rowCount() : m_room.userCount();
    const RoomItem* item = m_room.managerModel() ? m_room.managerModel()->findRoomItem(m_room.roomId()) : nullptr;
    const int stored = item ? item->capacity() : 0;
    const int capacityUsed = stored > 0 ? stored : int(m_room.capacity());
    QString refusal;
    // The event value of the room's meeting event is its user limit.
    const int eventLimit = int16_t(m_room.eventInfoValue());
    if (eventLimit > 0 && present >= eventLimit)
        refusal = tr("Sorry, the maximum number of users for this event [%1], has been reached.").arg(eventLimit);
    else if (present >= capacityUsed)
        refusal = tr("Sorry, the maximum number of users for this room [%1], has been reached.").arg(capacityUsed);
    if (!refusal.isEmpty()) {
        new VDialog(nullptr, nullptr, QString(), refusal);
        // Emptied on refusal, or a later inviteOtherUsers call would invite the people whose drop
        // was just turned down.
        m_invitationSelection.clear();
        event->ignore();
        return;
    }
    // The drop is accepted whatever this returns, since inviteOtherUsers gives its own notices. A
    // drag that came from the room itself is reported as a move, others with the action the source
    // proposed.
    inviteOtherUsers(true, true);
    if (source == &m_room)
        event->setDropAction(Qt::MoveAction);
    else
        event->acceptProposedAction();
    event->accept();
}

// ---- The Invite entries ----

bool RoomInvitations::updateEntries()
{
    // Shows or hides the two Invite entries and returns whether at least one is shown. Inviting a
    // contact needs a host with contacts besides the permission; e-mail needs the permission
    // alone.
    const RoomInviteControls controls = m_window.inviteControls();
    const bool contact = m_room.hasPermission(RoomPermission::Invite) && m_room.host() && m_room.host()->hasContacts();
    setShown(controls.inviteContactAction, contact);
    // Dialogs opened while inviting contacts was possible are closed once it is not, so no
    // invitation can be continued from them.
    if (!contact)
        closeInviteDialogs();
    const bool email = m_room.hasPermission(RoomPermission::Invite);
    setShown(controls.inviteEmailAction, email);
    return contact || email;
}

void RoomInvitations::onInviteByEmail()
{
    UserPrefs prefs;
    prefs.load();
    // Zero means no way of sending e-mail has been chosen yet, so the settings open and no
    // invitation is started.
    if (prefs.sendEmailChoice == 0) {
        if (m_room.host())
            m_room.host()->openEmailSettings(&m_room);
        return;
    }
    if (m_room.host())
        m_room.host()->requestRoomInviteInfo(m_room.roomId(), QString(), QString(), &m_room);
}

void RoomInvitations::onEmailChoiceMaybeMade(int sendEmailChoice)
{
    // Still zero means that the settings closed without a choice, and the waiting address is kept
    // for the next time. Otherwise the roles request is repeated with user id 0 and that address,
    // which is then cleared so it goes out once.
    if (sendEmailChoice == 0 || m_waitingInvitationText.isEmpty())
        return;
    VLOG << QStringLiteral("Invite - the e-mail choice is made: request roles and options again.");
    m_room.sendGetInviteRolesAndOptions(
        0, m_waitingInvitationText, QString(), m_room.language(), QString(), sendEmailChoice == 2 ? 1 : 0);
    m_waitingInvitationText.clear();
}

// The wait ends first, so the picker's close handler finds no running timer and takes its plain
// path instead of setting a busy cursor on the menu.
void RoomInvitations::closeForWindowClose()
{
    endInviteWait();
    closeInviteDialogs();
}

// Sends or prepares an e-mail invitation in the way the user has chosen. True is returned only
// when the manager was used for sending; opening the mail program, the details dialog or the
// settings gives false, so the caller shows no sent notice.
bool RoomInvitations::inviteContactByEmail(const QString& address, const QJsonObject& option)
{
    const auto text = [&option](const char* key) { return option.value(QLatin1String(key)).toVariant().toString(); };
    const QString subject = text("Subject");
    const QString key = text("Key");
    const QString body
        = invitationEmailBody(text("BoilerPlateTextPre"), text("InvitationText"), text("BoilerPlateTextPost"));
    UserPrefs prefs;
    prefs.load();
    switch (prefs.sendEmailChoice) {
    case 0:
        // The invitation goes on once the settings window closes with a choice made.
        m_waitingInvitationText = address;
        if (m_room.host())
            m_room.host()->openEmailSettings(&m_room);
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
        if (m_room.managerModel())
            m_room.managerModel()->sendEmailInviteToRoom(
                m_room.roomId(), 0, address, m_room.language(), subject, QString(), key, QString());
        return true;
    case 3: {
        auto* dialog = new InviteByEmailInvitationDetailsDlg(&m_room, subject, body);
        dialog->setDeleteOnClose();
        QObject::connect(dialog, &InviteByEmailInvitationDetailsDlg::openGeneralSettings, &m_room,
            &QClientRoom::onOpenGeneralSettings);
        // Runs modally, so this call returns after the user has closed the dialog, which deletes
        // itself on close and must not be used past this line.
        dialog->exec();
        return false;
    }
    default:
        VLOG << QStringLiteral("Urecognized email option (%1) is not supported.   No invitation sent.")
                    .arg(prefs.sendEmailChoice);
        return false;
    }
}

// Sends by the manager for any choice other than zero, with empty subject and key, unlike
// inviteContactByEmail, which distinguishes the choices.
void RoomInvitations::onInviteByEmailAddressEntered(const QString& address)
{
    UserPrefs prefs;
    prefs.load();
    if (prefs.sendEmailChoice == 0) {
        if (m_room.host())
            m_room.host()->openEmailSettings(&m_room);
        return;
    }
    if (MgrModel* model = m_room.managerModel())
        model->sendEmailInviteToRoom(
            m_room.roomId(), 0, address, m_room.language(), QString(), QString(), QString(), QString());
    new VDialog(nullptr, nullptr, gFullProductName,
        tr("Palvek has sent an e-mail invitation for this room to %0.").arg(address), m_room.dialogParent(), true);
}
