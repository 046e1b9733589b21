// The contacts page of the presence pane: the view after a new contact list, presence changes with the
// online notice, pictures, collapsed groups, the offline filter, and double clicks.
#include "base/globals.h"
#include "base/log.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "store/permissionIds.h"
#include "ui/foundation/recDoneDialog.h"
#include "ui/foundation/sounds.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/foundation/windowStyles.h"
#include "ui/invite/profileWidget.h"
#include "ui/models/mgrModel.h"
#include "ui/presence/contactsView.h"
#include "ui/presence/myPresenceTab.h"
#include "ui/presence/presenceWidget.h"

#include <QCursor>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTimer>

namespace {

constexpr int kFilterDelayMs = 50;
// Both sizes are 50 wide, so turning pictures off lowers the icon height from 50 to 16 without
// changing the width.
const QSize kPictureIconSize(50, 50);
const QSize kNoPictureIconSize(50, 16);

} // namespace

void PresenceWidget::hideContactsToolPane()
{
    if (m_toolPane)
        m_toolPane->hide();
}

QList<BuddyItem*> PresenceWidget::selectedContacts() const
{
    return m_contactsView ? m_contactsView->selectedContacts() : QList<BuddyItem*>();
}

// Brings the view back into shape after the rows were replaced: all groups are opened, then the
// remembered ones collapsed again. Animation is off meanwhile, so the user does not see the groups
// open and shut.
void PresenceWidget::onBuddyListChanged()
{
    m_contactsView->setAnimated(false);
    m_contactsView->show();
    if (model().buddyCount() == 0)
        m_welcome->setVisible(m_contactsPage->isVisible());
    else
        m_welcome->hide();
    // Comes before the layout work, since it can remove entries and open request dialogs.
    handlePendingRequests();
    // Expanding and collapsing below emit the signals that lead to saveCollapsedGroups. Without
    // this flag it would clear m_collapsedGroups while the loop is reading it, and store the
    // half-restored state.
    m_rebuilding = true;
    m_contactsView->expandToDepth(0);
    m_contactsView->resizeColumns();
    for (uint64_t groupId : m_collapsedGroups)
        m_contactsView->collapseSourceIndex(model().buddyGroupIndex(groupId));
    update();
    m_contactsView->setAnimated(true);
    setMyStatus(m_lastSentMode, m_lastSentText);
    // The button says "show offline" while the preference says "online only", hence the negation.
    m_showOffline->setChecked(!m_prefs->showOnlineOnly);
    QTimer::singleShot(kFilterDelayMs, this, &PresenceWidget::doShowOnlineOnly);
    m_rebuilding = false;
}

// Applies one presence change and returns the contact's item, or null if the user is not in the
// list. The filter and column widths are renewed at the end because the change can show or hide
// the row.
BuddyItem* PresenceWidget::onBuddyPresenceChanged(
    uint64_t userId, int onlineState, int presenceMode, const QString& statusText, bool notify)
{
    // An offline contact is shown with the fixed word, whatever status text came with the change.
    const QString text = onlineState == kOfflineState ? tr("Offline") : statusText;
    BuddyItem* item = model().findBuddyItem(userId);
    if (!item)
        return nullptr;
    // A contact in state 1 keeps its old status and causes no notice, yet its item is still
    // returned.
    if (item->contactState() != 1) {
        // Only the step from offline to state 0 is announced, and only if the caller asks for it.
        // The test reads the old state, so it must stay ahead of setBuddyStatus, which replaces
        // it.
        if (item->onlineState() == kOfflineState && onlineState == 0 && notify) {
            if (m_prefs->beepAtOnline)
                m_onlineSound->play();
            if (m_prefs->popupAtOnline) {
                auto* flash = new VDialogFlash(gProductName, tr("%1 is now online").arg(item->text()));
                // The window flags are passed again because setParent without them would turn the
                // notice into a child widget inside the pane. setParent also hides a widget, so
                // show() has to follow.
                flash->setParent(this, flash->windowFlags());
                flash->show();
            }
        }
        model().setBuddyStatus(item, onlineState, presenceMode, text);
    }
    doShowOnlineOnly();
    m_contactsView->resizeColumns();
    return item;
}

// Refreshes the places that may show the picture: an open profile window for this user, the pane's
// header for the own account, and the list icon when pictures are on.
void PresenceWidget::onPictureChanged(uint64_t userId)
{
    const bool own = userId == model().userId();
    if (m_profileDlg && m_profileDlg->m_userId == userId) {
        BuddyItem* item = model().findBuddyItem(userId);
        // The user is normally not in the own contact list, so the own profile falls back to the
        // account item.
        if (!item && own)
            item = model().ownAccountItem();
        if (item)
            m_profileDlg->showBuddy(item);
    }
    if (own)
        m_header->setPicture(model().ownAccountItem()->smallProfilePicture());
    if (g_facesOn) {
        if (BuddyItem* item = model().findBuddyItem(userId)) {
            item->setData(model().contactIcon(item), Qt::DecorationRole);
            m_contactsView->resizeColumns();
        }
    }
}

// Serves both the collapsed and the expanded signal. It ignores the index and collects the whole
// state anew, so the stored list cannot drift from the view.
void PresenceWidget::saveCollapsedGroups(const QModelIndex&)
{
    if (!m_contactsView || m_rebuilding)
        return;
    m_collapsedGroups.clear();
    QStringList ids;
    QStandardItemModel* contacts = model().contactsModel();
    for (int row = 0; row < contacts->rowCount(); ++row) {
        const QModelIndex index = contacts->index(row, 0);
        // Rows come from the source model, because groups hidden by the filter have no row in the
        // view's own model.
        if (index.isValid() && !m_contactsView->isSourceIndexExpanded(index)) {
            const uint64_t id = index.data(kGroupIdRole).toULongLong();
            m_collapsedGroups.append(id);
            ids << QString::number(id);
        }
    }
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    // Stored as one text: collapsed groups 12 and 40 give "12,40", and none gives an empty text.
    settings.setValue(QStringLiteral("collapsedGroups"), ids.join(QLatin1Char(',')));
    settings.endGroup();
    m_contactsView->resizeColumns();
}

void PresenceWidget::onClickedUser(const QModelIndex&) { }

void PresenceWidget::onDoubleClickedUser(const QModelIndex& index)
{
    VLOG << "PresenceWidget::onDoubleClickedUser";
    if (!index.isValid()) {
        VLOG << "Error:  PresenceWidget::onDoubleClickedUser index is NOT Valid.";
        return;
    }
    if (!model().hasAccountPermission(AccountPermission::ChatWithContacts)) {
        VLOG << "Error:  PresenceWidget::onDoubleClickedUser User Does NOT have permission to chat.";
        return;
    }
    const QModelIndex source = m_contactsView->mapToSource(index);
    QStandardItem* item = model().buddyItemFromIndex(source.sibling(source.row(), 0));
    // Groups carry item id 0, so a double click on one does not start a chat.
    if (item && item->data(kItemIdRole).toULongLong() != 0) {
        // This call checks the chat permission again and then emits invite().
        onInviteButton();
        return;
    }
    VLOG << "Error:  PresenceWidget::onDoubleClickedUser Not a valid user.";
}

void PresenceWidget::doShowOnlineOnly()
{
    if (m_contactsView)
        m_contactsView->applyOnlineFilter(m_prefs->showOnlineOnly);
}

// Flips and saves the preference, then sets the button from it, so button, stored value and filter
// follow one source.
void PresenceWidget::onShowOnlineOnlyBtn()
{
    m_prefs->showOnlineOnly = !m_prefs->showOnlineOnly;
    m_prefs->save();
    m_showOffline->setChecked(!m_prefs->showOnlineOnly);
    doShowOnlineOnly();
}

void PresenceWidget::onViewPeopleImagesBtn()
{
    // Must come first: the icon size, the refreshed icons, the stored setting and the button below
    // all read g_facesOn after the change.
    setFacesOn(!g_facesOn);
    m_contactsView->setIconSize(g_facesOn ? kPictureIconSize : kNoPictureIconSize);
    model().refreshContactIcons();
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("facesOn"), g_facesOn);
    settings.endGroup();
    m_showPictures->setChecked(g_facesOn);
    update();
}

void PresenceWidget::createContactsView()
{
    m_contactsView = new ContactsView(this);
    m_contactsView->setStyleSheet(ContactsView::themedStyleSheet());
    m_contactsView->setIconSize(g_facesOn ? kPictureIconSize : kNoPictureIconSize);
    connect(m_contactsView, &QTreeView::collapsed, this, &PresenceWidget::saveCollapsedGroups);
    connect(m_contactsView, &QTreeView::expanded, this, &PresenceWidget::saveCollapsedGroups);
    connect(m_contactsView, &QTreeView::clicked, this, &PresenceWidget::onClickedUser);
    connect(m_contactsView, &QTreeView::doubleClicked, this, &PresenceWidget::onDoubleClickedUser);
    connect(m_contactsView, &QTreeView::activated, this, &PresenceWidget::onDoubleClickedUser);
    // The view stays hidden until the first contact list arrives and onBuddyListChanged shows it.
    m_contactsView->hide();
    m_toolPane = new ContactsToolPane(this);
    m_toolPane->hide();
    createAddByEmailField();
}
