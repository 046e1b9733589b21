// The contacts list's context menu and the group and contact commands behind it. Every command is one
// manager request; the contacts model changes only when the next contact list arrives.
#include "base/globals.h"
#include "base/log.h"
#include "store/permissionIds.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/profileWidget.h"
#include "ui/models/mgrModel.h"
#include "ui/presence/contactsView.h"
#include "ui/presence/myPresenceTab.h"
#include "ui/presence/presenceWidget.h"

#include <QCursor>
#include <QMenu>

namespace {

// A new or renamed group's name must be given and not taken yet; a refusal is told to the user.
bool groupNameRefused(PresenceWidget* pane, const QString& trimmed)
{
    // Stays empty when the name is fine. The blank test comes first, so the model is searched for
    // real names only.
    QString problem;
    if (trimmed.isEmpty())
        problem = PresenceWidget::tr("Group name cannot be blank.");
    else if (pane->model().findBuddyGroupByName(trimmed))
        problem = PresenceWidget::tr("Sorry, that group name already exists. (Names are case-insensitive)");
    if (problem.isEmpty())
        return false;
    new VDialog(nullptr, nullptr, gProductName, problem, pane, true);
    return true;
}

} // namespace

// The actions belong to the pane and are reused by each menu that buildContactMenu makes. Apart
// from the mail action they get no slot here: runContactMenuAction compares the chosen action with
// these members to find the command.
void PresenceWidget::createContactActions()
{
    m_addContactAction = new QAction(tr("&Add contact"), this);
    m_addGroupAction = new QAction(tr("Add contact &group"), this);
    m_deleteGroupAction = new QAction(tr("Delete grou&p"), this);
    m_renameGroupAction = new QAction(tr("&Rename group"), this);
    m_viewProfileAction = new QAction(tr("&View profile"), this);
    m_deleteContactAction = new QAction(tr("&Delete contact"), this);
    m_chatAction = new QAction(tr("&Chat"), this);
    m_emailAction = new QAction(tr("&Email"), this);
    connect(m_emailAction, &QAction::triggered, this, &PresenceWidget::onEmailButton);
}

// Builds the menu without running it and returns it with the ids of the row it was made for. An
// invalid index means the click hit no row and gives the short menu; a valid index without an item
// gives a result whose menu is null.
ContactMenu PresenceWidget::buildContactMenu(const QModelIndex& proxyIndex)
{
    ContactMenu result;
    m_logOut->setVisible(true);
    auto menu = std::make_unique<QMenu>(this);
    if (!proxyIndex.isValid()) {
        menu->addAction(m_addContactAction);
        menu->addAction(m_addGroupAction);
        menu->addSeparator();
        menu->addAction(m_logOut);
        menu->addAction(m_exitWithShortcut);
        result.menu = std::move(menu);
        return result;
    }
    const QModelIndex source = m_contactsView->mapToSource(proxyIndex);
    // The click may have landed in another column, but the ids are read from the item in column 0,
    // so the index is moved there within the same row.
    QStandardItem* item = model().buddyItemFromIndex(source.sibling(source.row(), 0));
    if (!item)
        return result;
    const uint64_t userId = item->data(kItemIdRole).toULongLong();
    // A group row has no user id, so 0 tells a group from a contact. Exactly one of the two flags
    // is set once an item was found.
    result.onContact = userId != 0;
    result.onGroup = !result.onContact;
    result.userId = userId;
    // For a contact this is the id of the group it is in, which the move submenu below leaves out;
    // for a group it is the id that the group commands use.
    result.groupId = item->data(kGroupIdRole).toULongLong();

    menu->addAction(m_addContactAction);
    menu->addAction(m_addGroupAction);
    if (result.onGroup) {
        menu->addAction(m_deleteGroupAction);
        menu->addAction(m_renameGroupAction);
    } else {
        // Owned by the main menu, so the raw pointer kept in the result is good only as long as
        // that menu lives.
        auto* move = new QMenu(tr("&Move to the group"), menu.get());
        QStandardItemModel* contacts = model().contactsModel();
        for (int row = 0; row < contacts->rowCount(); ++row) {
            QStandardItem* group = contacts->item(row, 0);
            const uint64_t groupId = group->data(kGroupIdRole).toULongLong();
            if (groupId == result.groupId)
                continue;
            QAction* action = move->addAction(group->text());
            // The target group's id travels in the action, so the move needs neither the row
            // number nor the text, both of which may change while the menu is open.
            action->setData(QVariant::fromValue<quint64>(groupId));
        }
        // With a single group there is nowhere to move to, and the empty submenu is dropped.
        // moveMenu then stays null, which runContactMenuAction checks.
        if (move->actions().isEmpty()) {
            delete move;
        } else {
            menu->addMenu(move);
            result.moveMenu = move;
        }
    }
    menu->addSeparator();
    if (result.onContact) {
        // Chat and profile are offered only for contact state 0. In other states, such as a
        // request still pending, just the delete command remains.
        if (item->data(kContactStateRole).toInt() == 0) {
            if (model().hasAccountPermission(AccountPermission::ChatWithContacts))
                menu->addAction(m_chatAction);
            if (model().hasAccountPermission(AccountPermission::ViewProfiles))
                menu->addAction(m_viewProfileAction);
            // The separator is added only if at least one of the two permissions put an action
            // above it.
            if (model().hasAccountPermission(AccountPermission::ChatWithContacts)
                || model().hasAccountPermission(AccountPermission::ViewProfiles))
                menu->addSeparator();
        }
        menu->addAction(m_deleteContactAction);
        menu->addSeparator();
    }
    menu->addAction(m_logOut);
    menu->addAction(m_exitWithShortcut);
    result.menu = std::move(menu);
    return result;
}

// Turns the chosen action into its command. A null action means the menu was dismissed. The ids in
// the menu record, not item pointers, say which row was meant, and a row that has vanished
// meanwhile makes the group, profile, delete and move commands do nothing.
void PresenceWidget::runContactMenuAction(const ContactMenu& menu, QAction* chosen)
{
    if (!chosen)
        return;
    // The rows may have been rebuilt while the menu ran: look the row up again by its ids.
    BuddyItem* contact = menu.onContact ? model().findBuddyItem(menu.userId) : nullptr;
    BuddyGroupItem* group = menu.onGroup ? model().findBuddyGroup(menu.groupId) : nullptr;
    if (chosen == m_chatAction)
        onInviteButton();
    else if (chosen == m_emailAction)
        onEmailButton();
    else if (chosen == m_deleteContactAction)
        confirmDeleteContact(contact);
    else if (chosen == m_deleteGroupAction) {
        // The group is null if it was removed while the menu was open, or if the menu was not
        // opened on a group.
        if (group)
            confirmDeleteGroup(group);
    } else if (chosen == m_renameGroupAction) {
        if (group)
            onRenameGroup(group);
    } else if (chosen == m_viewProfileAction)
        onViewProfile(contact);
    else if (chosen == m_addGroupAction)
        onAddBuddyGroup();
    else if (chosen == m_addContactAction)
        onAddContact();
    else if (menu.moveMenu && chosen->parent() == menu.moveMenu && menu.onContact && contact)
        model().sendPresenceUpdateBuddy(menu.userId, chosen->data().toULongLong());
}

void PresenceWidget::onRightClickUser(const QModelIndex& index)
{
    // The record must stay alive until the command has run: a move action belongs to the submenu
    // inside it and would be destroyed with the menu.
    ContactMenu menu = buildContactMenu(index);
    if (!menu.menu)
        return;
    QAction* chosen = menu.menu->exec(QCursor::pos());
    runContactMenuAction(menu, chosen);
}

// ---- Groups ----

void PresenceWidget::onAddBuddyGroup()
{
    // No answer is waited for here. The dialog reports through its signals: textOk brings the
    // name, and vdlgClosed clears the pointer that closeContactDialogs uses.
    m_addGroupDlg = new VQuestionDlg(nullptr, nullptr, tr("Add contact group"), tr("Group name"), this, false, true);
    connect(m_addGroupDlg, &VQuestionDlg::vdlgClosed, this, &PresenceWidget::addBuddyGroupDlgClosed);
    connect(m_addGroupDlg, &VQuestionDlg::textOk, this, &PresenceWidget::onNewBuddyGroupString);
}

void PresenceWidget::onNewBuddyGroupString(const QString& name)
{
    // Trimmed before the check, so a name of blanks counts as empty and outer blanks cannot make a
    // taken name look new.
    const QString trimmed = name.trimmed();
    if (groupNameRefused(this, trimmed))
        return;
    model().sendPresenceAddGroup(trimmed);
}

void PresenceWidget::addBuddyGroupDlgClosed()
{
    // Only the pointer is cleared; without this, closeContactDialogs would call close() on a
    // dialog that is already gone.
    m_addGroupDlg = nullptr;
}

void PresenceWidget::onRenameGroup(BuddyGroupItem* group)
{
    if (!group)
        return;
    // The id is kept instead of the item, because a new contact list can replace the rows while
    // the dialog is open. onRenameBuddyGroupString reads it when the name arrives.
    m_renameGroupId = group->groupId();
    m_renameGroupDlg
        = new VQuestionDlg(nullptr, nullptr, tr("Rename contact group"), tr("Contact group name"), this, false, true);
    m_renameGroupDlg->lineEdit()->setText(group->text());
    connect(m_renameGroupDlg, &VQuestionDlg::vdlgClosed, this, &PresenceWidget::renameBuddyGroupDlgClosed);
    connect(m_renameGroupDlg, &VQuestionDlg::textOk, this, &PresenceWidget::onRenameBuddyGroupString);
}

void PresenceWidget::onRenameBuddyGroupString(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (groupNameRefused(this, trimmed))
        return;
    model().sendPresenceRenameGroup(m_renameGroupId, trimmed);
}

void PresenceWidget::renameBuddyGroupDlgClosed()
{
    m_renameGroupDlg = nullptr;
}

void PresenceWidget::confirmDeleteGroup(BuddyGroupItem* group)
{
    if (!group)
        return;
    // Tested before the contact count, so the last group is refused even when it is empty.
    if (model().buddyGroupCount() == 1) {
        new VDialog(nullptr, nullptr, gProductName,
            tr("At least one group is required. You can't delete the last group."), this, true);
        return;
    }
    // onDeleteGroup takes no argument, so the id has to be stored before the question is shown.
    m_deleteGroupId = group->groupId();
    // Only an empty group gets the question. A group with contacts falls through to the refusal
    // below, so no contact is lost with its group.
    if (group->rowCount() == 0) {
        new VDialog(this, SLOT(onDeleteGroup()), tr("Delete group"), tr("Delete group - %1?").arg(group->text()),
            nullptr, false, true, false, this);
        return;
    }
    new VDialog(nullptr, nullptr, gProductName, tr("You can't delete a group that has contacts."), this, true);
}

void PresenceWidget::onDeleteGroup()
{
    model().deleteBuddyGroup(m_deleteGroupId);
}

// ---- Contacts ----

void PresenceWidget::confirmDeleteContact(BuddyItem* contact)
{
    if (!contact)
        return;
    // Holds the user id rather than the item, so the answer can come after the rows were rebuilt.
    // Each question has its own object, which lets several be open at once when onDeleteButton
    // asks for a whole selection.
    auto* confirmation = new DeleteContactConfirmation(this, contact->userId());
    auto* dialog = new VDialog(confirmation, SLOT(onOk()), tr("Delete contact"),
        tr("Are you sure you want to remove %1 from your contacts?").arg(contact->fullName()), nullptr, false, true,
        false, this);
    // The confirmation lives as long as its dialog, which releases itself when it closes.
    confirmation->setParent(dialog);
    // When the manager connection is lost the question closes by itself, since the request behind
    // it could no longer be sent.
    connect(this, &PresenceWidget::notifyLostMgr, dialog, &QWidget::close);
}

void PresenceWidget::deleteConfirmedContact(uint64_t userId)
{
    // A contact list may have replaced the rows since the question was asked.
    if (!model().findBuddyItem(userId))
        return;
    model().sendPresenceDelBuddy(userId);
    setMyStatus(m_lastSentMode, m_lastSentText);
}

void PresenceWidget::onDeleteButton()
{
    for (BuddyItem* contact : selectedContacts())
        confirmDeleteContact(contact);
}

void PresenceWidget::onInviteButton()
{
    VLOG << "PresenceWidget::onInviteButton";
    if (!model().hasAccountPermission(AccountPermission::ChatWithContacts)) {
        VLOG << "Error:  PresenceWidget::onInviteButton.  No permission to chat";
        return;
    }
    // The shown mode and text are put aside before invite() is emitted, so whoever handles the
    // signal already finds them set.
    m_savedMode = m_header->mode();
    m_savedText = m_header->statusText();
    // With no text of the user's own, the standard text for the mode is stored instead.
    if (m_savedText.isEmpty())
        m_savedText = MgrModel::presenceText(m_savedMode, 0);
    emit invite();
}

QUrl PresenceWidget::contactsMailUrl() const
{
    // Builds the mail link from the selected contacts. Only those in state 0 give an address, so a
    // pending contact in the selection is left out.
    const QList<BuddyItem*> contacts = selectedContacts();
    QStringList addresses;
    for (BuddyItem* contact : contacts)
        if (contact->contactState() == 0)
            addresses << contact->email();
    const BuddyItem* own = model().ownAccountItem();
    // The "looking for you" subject needs exactly one address and an offline contact. Two
    // addresses, or one contact who is online, get the general subject.
    const bool lookingFor = addresses.size() == 1 && !contacts.isEmpty() && !contacts.last()->isOnline();
    // Both values go into one arg() call, which replaces them in a single pass, so a name that
    // contains "%2" is not filled in again.
    const QString subject
        = (lookingFor ? tr("%1 (%2) is looking for you in Palvek") : tr("%1 (%2) sent you a message from Palvek"))
              .arg(own->displayName(), own->email());
    return mailLink(addresses, subject);
}

void PresenceWidget::onEmailButton()
{
    openMailLink(contactsMailUrl());
}

void PresenceWidget::onViewProfile(BuddyItem* item)
{
    if (!item)
        return;
    // The held picture is dropped first and a new one requested below. When it arrives,
    // onPictureChanged fills the window again if it still shows this user.
    item->setPicture(QByteArray());
    m_profileDlg = new ProfileWidget(this, item->userId(), item->displayName());
    connect(m_profileDlg, &ProfileWidget::accepted, this, &PresenceWidget::onProfileClosed);
    m_profileDlg->showBuddy(item);
    model().requestProfileImages({ MgrApi::ImageRequest(item->userId(), item->pictureStamp()) }, 0);
    m_profileDlg->show();
}

void PresenceWidget::onProfileClosed()
{
    m_profileDlg = nullptr;
}
