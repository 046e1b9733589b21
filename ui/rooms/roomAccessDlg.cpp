/*
 * Shows a room's access list and turns clicks, drops and buttons into requests to the manager. The
 * constructor asks for the list and onAccessList puts it in the table; picking a member or
 * dropping a contact then asks for the assignable roles, which onRolesReceived turns into radio
 * buttons. Two fields steer the rest: m_selected is the user being worked on, 0 for nobody, and
 * m_offering tells a new offer from a change to an existing member. The buttons read both when
 * clicked, so they must be set before the roles arrive.
 */
#include "ui/rooms/roomAccessDlg.h"

#include "base/globals.h"
#include "base/log.h"
#include "protocol/mgrApiTypes.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/models/vStandardItemModel.h"
#include "ui/rooms/roomsTabHost.h"

#include <QAbstractItemView>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>
#include <algorithm>

// ---- The access table ----

RoomAccessView::RoomAccessView(RoomAccessDlg* dialog)
    : VTableView(dialog)
    , m_dialog(dialog)
{
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setIconSize(QSize(16, 16));
    verticalHeader()->hide();
}

// Needs a proxy other than the current one, since the one it replaces is deleted.
void RoomAccessView::setProxy(QSortFilterProxyModel* proxy)
{
    QSortFilterProxyModel* old = m_proxy;
    m_proxy = proxy;
    setModel(proxy);
    // Deleted last, when the view no longer uses it; on the first call it is null and nothing
    // happens.
    delete old;
}

// Focus that reaches the table without a current row (the window activated, Tab) makes its first row
// current; that would select the member and ask for the roles without a click. The row is made current
// quietly and dropped again, so focus alone selects nobody.
void RoomAccessView::focusInEvent(QFocusEvent* event)
{
    const bool hadCurrent = currentIndex().isValid();
    // Raised before the base handler runs, because that handler is what picks the first row and
    // triggers currentChanged.
    m_focusArriving = true;
    VTableView::focusInEvent(event);
    // The flag is still up here, so dropping the row takes the quiet path too. A row that was
    // current before the focus came is left alone.
    if (!hadCurrent && currentIndex().isValid() && selectionModel())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_focusArriving = false;
}

void RoomAccessView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (m_focusArriving) {
        // Calls the Qt class directly: the view keeps its own handling of the row change, while
        // the VTableView override is passed over.
        QTableView::currentChanged(current, previous);
        return;
    }
    VTableView::currentChanged(current, previous);
}

// ---- The dialog ----

RoomAccessDlg::RoomAccessDlg(const RoomItem& room, MgrModel& manager, RoomsTabHost* pane)
    : BaseDialog(nullptr)
    , m_manager(manager)
    , m_pane(pane)
    , m_roomId(room.roomId())
{
    // The dialog deletes itself once closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    const QString title = tr("Room access: %1").arg(room.text());
    setTitle(title);
    setWindowTitle(title);

    m_view = new RoomAccessView(this);
    // The view's constructor takes the dialog as its parent; it is moved under mainWidget() to
    // join the layout there.
    m_view->setParent(mainWidget());
    connect(m_view, &VTableView::tableSelection, this, &RoomAccessDlg::onAccessViewSelection);
    m_rolesBox = new QGroupBox(tr("Available roles"), mainWidget());
    m_rolesLayout = new QVBoxLayout(m_rolesBox);
    m_rolesLayout->setSpacing(5);
    m_loading = new QLabel(tr("Loading, please wait..."), m_rolesBox);
    m_rolesLayout->addWidget(m_loading);
    m_hint = new QLabel(dragHint(), mainWidget());
    m_hint->setWordWrap(true);
    m_hint->setProperty("textType", QStringLiteral("small"));
    m_applied = new QLabel(tr("Changes successfully applied"), mainWidget());
    m_applied->setAlignment(Qt::AlignCenter);
    m_applied->hide();
    m_rolesBox->hide();
    m_loading->hide();

    auto button = [this](const QString& text, void (RoomAccessDlg::*slot)()) {
        auto* b = new QPushButton(text, mainWidget());
        b->setFocusPolicy(Qt::StrongFocus);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    m_offer = button(tr("Send offer"), &RoomAccessDlg::onOffer);
    m_revokeAll = button(tr("Revoke all access"), &RoomAccessDlg::onRevokeAll);
    m_delete = button(tr("Delete"), &RoomAccessDlg::onDelete);
    m_save = button(tr("Save"), &RoomAccessDlg::onSave);
    m_close = button(tr("Close"), &RoomAccessDlg::onClose);
    m_offer->hide();
    m_save->hide();
    m_delete->hide();

    auto* inner = new QVBoxLayout;
    inner->addWidget(m_view, 1);
    inner->addWidget(m_rolesBox);
    inner->addWidget(m_hint);
    inner->addWidget(m_applied);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { m_offer, m_revokeAll, m_delete, m_save, m_close })
        buttons->addWidget(b);
    auto* outer = new QVBoxLayout(mainWidget());
    outer->addLayout(inner);
    outer->addSpacing(12);
    outer->addLayout(buttons);

    m_loadingTimer.setInterval(kLoadingMs);
    connect(&m_loadingTimer, &QTimer::timeout, this, &RoomAccessDlg::onLoadingTimer);
    m_saveTimer.setInterval(kSaveMs);
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, &RoomAccessDlg::onSaveTimer);

    setSizeGripEnabled(true);
    setMinimumHeight(kAccessMinimumHeight);
    adjustSize();
    // Only the pane's top edge and width matter for placing, hence the height of 1. Without a pane
    // this is the origin with no width.
    const QRect paneArea(pane ? pane->paneTopLeft() : QPoint(), QSize(pane ? pane->paneWidth() : 0, 1));
    const QScreen* screen = QGuiApplication::screenAt(paneArea.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    move(besidePane(paneArea, frameGeometry().size(), screen ? screen->availableGeometry() : QRect()));
    show();
    // The table has no model until the answer reaches onAccessList.
    m_manager.sendGetRoomUserAccessList(m_roomId, pane ? pane->portalLanguage() : QString());
}

// Example with a screen 1000 wide from 0, a pane at 300 that is 300 wide, and a dialog 500 wide:
// left is 300 - 10 - 500 = -210 and does not fit, right is 610 and would end at 1110. The right
// side has 390 free against 290, so it wins, and the clamp then moves x from 610 to 500. With an
// invalid screen the left position is returned unclamped.
QPoint RoomAccessDlg::besidePane(const QRect& pane, const QSize& dialog, const QRect& screen)
{
    const int left = pane.left() - kPaneGap - dialog.width();
    const int right = pane.left() + pane.width() + kPaneGap;
    int x = left;
    if (screen.isValid() && left < screen.left()) {
        const int roomLeft = pane.left() - kPaneGap - screen.left();
        // Left plus width is used throughout, since QRect::right() is one less than that.
        const int roomRight = screen.left() + screen.width() - right;
        x = right + dialog.width() <= screen.left() + screen.width() || roomRight > roomLeft ? right : left;
    }
    int y = pane.top();
    if (screen.isValid()) {
        // The outer max comes last, so a dialog larger than the screen keeps its left and top
        // edges visible and runs over at the right and bottom.
        x = std::max(screen.left(), std::min(x, screen.left() + screen.width() - dialog.width()));
        y = std::max(screen.top(), std::min(y, screen.top() + screen.height() - dialog.height()));
    }
    return QPoint(x, y);
}

RoomAccessDlg::~RoomAccessDlg()
{
    m_loadingTimer.stop();
    m_saveTimer.stop();
}

QString RoomAccessDlg::dragHint() const
{
    return tr("To offer someone room access, drag and drop their name from the Contacts list into this window.");
}

// Looks the item up by id each time instead of keeping a pointer, so callers must check for null:
// the manager may no longer have the room.
RoomItem* RoomAccessDlg::room() const
{
    return m_manager.findRoomItem(m_roomId);
}

void RoomAccessDlg::onAccessList(uint64_t roomId)
{
    if (roomId != m_roomId)
        return;
    RoomItem* item = room();
    if (!item) {
        m_view->hide();
        return;
    }
    setTitle(tr("Room access: %1").arg(item->text()));
    // Each new list gets a fresh proxy over the room's member model; setProxy frees the one before
    // it.
    auto* proxy = new QSortFilterProxyModel(m_view);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy->setSortRole(Qt::DisplayRole);
    proxy->setDynamicSortFilter(true);
    proxy->setSourceModel(item->memberModel());
    m_view->setProxy(proxy);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->resizeColumnsToContents();
    m_view->show();
    m_hint->setText(dragHint());
    m_hint->show();
    if (m_selected != 0) {
        if (!item->findAccessMember(m_selected))
            m_selected = 0;
        m_revokeAll->hide();
    } else {
        m_revokeAll->show();
    }
}

void RoomAccessDlg::onAccessViewSelection(const QModelIndex& index)
{
    m_applied->hide();
    if (!index.isValid()) {
        selectMember(0);
        return;
    }
    RoomItem* item = room();
    QSortFilterProxyModel* proxy = m_view->proxy();
    if (!item || !proxy)
        return;
    // The table is sorted through the proxy, so its row numbers differ from the model's and must
    // be mapped back first.
    const QModelIndex source = proxy->mapToSource(index);
    // The member object sits in column 0, whichever column was clicked. The cast gives null for an
    // item of another kind, and the selection then stays as it was.
    const auto* member = dynamic_cast<const RoomAccessMember*>(item->memberModel()->item(source.row(), 0));
    if (member)
        selectMember(member->m_userId);
}

void RoomAccessDlg::clearChoices()
{
    for (QRadioButton* choice : m_choices)
        delete choice;
    // With no buttons left chosenRoleIds returns an empty list, so Send offer and Save do nothing
    // until the new roles arrive, even though m_roles still holds the previous ones.
    m_choices.clear();
}

void RoomAccessDlg::startLoading()
{
    m_rolesBox->show();
    m_loading->setText(tr("Loading, please wait..."));
    m_loading->show();
    // Restarting gives each request its full 6 seconds. The timer repeats, but its handler merely
    // writes the same text again.
    m_loadingTimer.start(kLoadingMs);
}

void RoomAccessDlg::selectMember(uint64_t userId)
{
    // The signed-on user's own row counts as no selection, so no role change or deletion is
    // offered for it.
    if (userId == 0 || userId == m_manager.userId()) {
        m_selected = 0;
        m_offer->hide();
        m_save->hide();
        m_delete->hide();
        m_rolesBox->hide();
        m_hint->setText(dragHint());
        m_hint->show();
        return;
    }
    m_selected = userId;
    // Set before the request, because onRolesReceived reads it to decide between showing held
    // roles and preparing an offer.
    m_offering = false;
    clearChoices();
    startLoading();
    m_manager.sendGetAssignableRoomRoles(userId, m_roomId, m_pane ? m_pane->portalLanguage() : QString());
    m_delete->show();
    m_hint->hide();
    m_revokeAll->hide();
}

bool RoomAccessDlg::acceptsDrag(const QDropEvent* event) const
{
    // The null check matters: a drag from another application has a null source, which would
    // otherwise equal a missing contacts view.
    const QAbstractItemView* contacts = m_pane ? m_pane->contactsItemView() : nullptr;
    // Item views in general can produce this format, so the source is compared as well.
    return contacts && event->mimeData()->hasFormat(QString::fromLatin1(kItemModelDataListMime))
        && event->source() == contacts;
}

void RoomAccessDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RoomAccessDlg::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RoomAccessDlg::dropEvent(QDropEvent* event)
{
    m_applied->hide();
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    dropContacts(event->mimeData());
    // The contact stays in the contacts list.
    event->setDropAction(Qt::IgnoreAction);
    // Not acceptProposedAction(), which would put the proposed action back in place of
    // IgnoreAction.
    event->accept();
}

// Reads the data as a run of QVariants and tries each as a user id. Values that are no number, or
// match no contact, are skipped; a pending contact or one who already has access ends the whole
// drop with a message.
void RoomAccessDlg::dropContacts(const QMimeData* data)
{
    QByteArray bytes = data->data(QString::fromLatin1(kItemModelDataListMime));
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    while (!stream.atEnd()) {
        QVariant value;
        stream >> value;
        // Stops at data that cannot be read as a QVariant, where going on would yield no usable
        // values.
        if (stream.status() != QDataStream::Ok)
            break;
        const uint64_t userId = value.toULongLong();
        const BuddyItem* contact = userId == 0 ? nullptr : m_manager.findBuddyItem(userId);
        if (!contact)
            continue;
        // A contact without a display name is named as the contacts list shows it.
        const QString name = contact->displayName().isEmpty() ? contact->text() : contact->displayName();
        if (contact->contactState() != 0) {
            new VDialog(nullptr, nullptr, gProductName,
                tr("Sorry, %1 is pending and cannot be given access to the room.").arg(name));
            break;
        }
        const RoomItem* item = room();
        if (!item)
            continue;
        if (item->findAccessMember(userId)) {
            new VDialog(
                nullptr, nullptr, gProductName, tr("You have already offered room access to that person."), this);
            break;
        }
        clearChoices();
        startLoading();
        // One offer is prepared at a time: a later contact in the same drop takes the place of
        // this one.
        m_selected = userId;
        m_offering = true;
        qCInfo(logCategoryGeneral).noquote().nospace() << "Offering room access to " << name << " Id " << userId;
        m_save->hide();
        m_delete->hide();
        m_manager.sendGetAssignableRoomRoles(userId, m_roomId, m_pane ? m_pane->portalLanguage() : QString());
        m_hint->setText(tr("Select the role you want them to have, and click the Send offer button"));
        m_hint->show();
    }
}

// Builds one radio button per role, in the same order as m_roles, because chosenRoleIds pairs the
// two lists by position.
void RoomAccessDlg::onRolesReceived(uint64_t userId, const QList<RoomAccessRole>& roles)
{
    m_loadingTimer.stop();
    m_selected = userId;
    m_roles = roles;
    const BuddyItem* contact = m_manager.findBuddyItem(userId);
    m_rolesBox->setTitle(contact ? tr("Available roles for %1").arg(contact->text()) : tr("Available roles"));
    const RoomItem* item = room();
    const RoomAccessMember* member = item ? item->findAccessMember(userId) : nullptr;
    clearChoices();
    bool defaultFound = false;
    for (const RoomAccessRole& role : m_roles) {
        auto* choice = new QRadioButton(role.name, m_rolesBox);
        choice->setFont(sharedFont10pt());
        choice->setToolTip(toolTipText(role.text));
        if (!m_offering) {
            // Radio buttons with the same parent exclude each other, so if a member holds several
            // of these roles the last one in the list ends up checked.
            choice->setChecked(member && member->hasRole(role.id));
        } else if (role.flag != 0) {
            // A non-zero flag marks the role to preselect for an offer; if several carry it, the
            // last one stays checked.
            choice->setChecked(true);
            defaultFound = true;
        }
        m_rolesLayout->addWidget(choice);
        m_choices.append(choice);
    }
    // One role is the only choice there is.
    if (m_roles.size() == 1) {
        m_choices.first()->setEnabled(false);
        if (m_offering)
            m_choices.first()->setChecked(true);
    }
    if (m_offering && !m_choices.isEmpty()) {
        // No role was flagged, so the first is checked and Send offer has something to send.
        if (!defaultFound)
            m_choices.first()->setChecked(true);
    } else {
        m_save->show();
    }
    if (m_roles.isEmpty())
        return;
    m_rolesBox->show();
    m_loading->setText(tr("Loading, please wait..."));
    m_loading->hide();
    m_loadingTimer.stop();
    // Keeps the notice of an earlier save from popping up over the roles now shown.
    m_saveTimer.stop();
    m_offer->setVisible(m_offering);
    if (m_offering)
        m_revokeAll->hide();
    // With a single role there is nothing to change to, so only offering it or deleting the member
    // remains.
    if (m_roles.size() == 1)
        m_save->hide();
    adjustSize();
}

QList<uint32_t> RoomAccessDlg::chosenRoleIds() const
{
    QList<uint32_t> ids;
    // Bounded by both lists, so a difference in length cannot read past either.
    for (int i = 0; i < m_choices.size() && i < m_roles.size(); ++i)
        if (m_choices.at(i)->isChecked())
            ids.append(uint32_t(m_roles.at(i).id));
    return ids;
}

void RoomAccessDlg::onOffer()
{
    // Without a chosen role it returns before touching any state, and the offer stays open.
    const QList<uint32_t> ids = chosenRoleIds();
    if (ids.isEmpty())
        return;
    if (m_selected != 0)
        m_manager.sendOfferRoom(m_selected, m_roomId, ids);
    m_offering = false;
    // Must be cleared along with m_offering: onClose calls onSave when no offer is open, and a
    // user left here would be sent a role change as well.
    m_selected = 0;
    m_offer->hide();
    m_rolesBox->hide();
    m_revokeAll->show();
    m_manager.refreshRoomList();
}

// Also runs from onClose, so it has to return quietly when there is nothing to save.
void RoomAccessDlg::onSave()
{
    if (m_selected == 0)
        return;
    const QList<uint32_t> ids = chosenRoleIds();
    // Exactly one role is sent; the list is empty while roles are still loading.
    if (ids.size() != 1)
        return;
    m_manager.sendChangeRoomAccess(m_selected, m_roomId, ids);
    m_rolesBox->hide();
    m_save->hide();
    m_delete->hide();
    m_revokeAll->show();
    // The success notice follows 600 ms later from this timer alone, unless roles arrive first and
    // stop it.
    m_saveTimer.start(kSaveMs);
    m_manager.refreshRoomList();
}

void RoomAccessDlg::onSaveTimer()
{
    m_applied->show();
    m_saveTimer.stop();
}

void RoomAccessDlg::onDelete()
{
    const RoomItem* item = room();
    const RoomAccessMember* member = item && m_selected != 0 ? item->findAccessMember(m_selected) : nullptr;
    if (!member)
        return;
    // The question is answered later through a slot found by name, so onDeleteConfirmed must stay
    // a slot with this exact name; a mismatch would show up only at run time.
    new VYesNoDialog(this, tr("Delete access"), tr("Delete room access for %1?").arg(member->text()),
        SLOT(onDeleteConfirmed()), nullptr, this);
}

void RoomAccessDlg::onDeleteConfirmed()
{
    // Checked again because the selection may have been cleared while the question was open.
    if (m_selected == 0)
        return;
    m_manager.sendDeleteRoomAccess(m_selected, m_roomId);
    m_selected = 0;
    m_delete->hide();
    m_save->hide();
    m_rolesBox->hide();
    m_revokeAll->show();
    m_manager.refreshRoomList();
}

void RoomAccessDlg::onRevokeAll()
{
    const RoomItem* item = room();
    if (!item)
        return;
    new VYesNoDialog(this, tr("Revoke all access"), tr("Revoke access for all users for %1?").arg(item->text()),
        SLOT(onRevokeAllConfirmed()), nullptr, this);
}

void RoomAccessDlg::onRevokeAllConfirmed()
{
    m_manager.sendDeleteAllRoomAccess(m_roomId);
    m_manager.refreshRoomList();
}

void RoomAccessDlg::onClose()
{
    // Closing saves the role chosen for a member, while an offer not yet sent is dropped.
    if (!m_offering)
        onSave();
    m_loadingTimer.stop();
    accept();
}

void RoomAccessDlg::onLoadingTimer()
{
    // Only the text changes: the request is not withdrawn, and roles that arrive late are still
    // shown by onRolesReceived.
    m_loading->setText(tr("Unable to load, please try again later."));
}
