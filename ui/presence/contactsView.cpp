/*
 * Shows the pane's contacts model in a tree through a sorting and filtering proxy, and lets the
 * user drag a contact to another group. A mouse press records the ids of the contact and its
 * group, the drag handlers highlight the row under the pointer, and a drop sends a move request
 * built from those ids without touching the model. Indexes from the tree belong to the proxy, so
 * they are mapped to source indexes before the manager model is asked for an item. The button
 * strip below works through the pane, which supplies the selected contacts.
 */
#include "ui/presence/contactsView.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/windowStyles.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/presence/presenceWidget.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QToolButton>

namespace {

const QString kPalvekDragFormat = QStringLiteral("application/x-dndfrompalvek");
const QString kVornikDragFormat = QStringLiteral("application/x-dndfromvornik");
constexpr int kIndentation = 10;

} // namespace

ContactsView::ContactsView(PresenceWidget* pane)
    : QTreeView(pane)
    , m_pane(pane)
{
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(pane->model().contactsModel());
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setSortRole(kReceivedNameRole);
    m_proxy->setDynamicSortFilter(true);
    setModel(m_proxy);
    setFrameStyle(0);
    setHeaderHidden(true);
    setFont(sharedFont10pt());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The column and order must be set before sorting is enabled, because setSortingEnabled sorts
    // at once by whatever the header's indicator holds then.
    sortByColumn(0, Qt::AscendingOrder);
    header()->setSortIndicatorShown(true);
    setSortingEnabled(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAnimated(true);
    setIndentation(kIndentation);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The view index must come from this view's proxy. Passing a source index here, or a view index to
// mapFromSource, mixes two models.
QModelIndex ContactsView::mapToSource(const QModelIndex& viewIndex) const
{
    return m_proxy->mapToSource(viewIndex);
}

QModelIndex ContactsView::mapFromSource(const QModelIndex& sourceIndex) const
{
    return m_proxy->mapFromSource(sourceIndex);
}

bool ContactsView::isSourceIndexExpanded(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return false;
    // A row that the proxy filters out maps to an invalid index, which counts as not expanded.
    return isExpanded(m_proxy->mapFromSource(sourceIndex));
}

void ContactsView::collapseSourceIndex(const QModelIndex& sourceIndex)
{
    if (sourceIndex.isValid())
        collapse(m_proxy->mapFromSource(sourceIndex));
}

// Turns the selection into contact items by one of two paths. A single selected row with item id 0
// stands for its children, so the contacts below it are returned, possibly none. Otherwise the
// selected rows that are contacts with a non-zero id are returned. The pointers refer to the
// model's own items, so use them at once and do not keep or delete them.
QList<BuddyItem*> ContactsView::selectedContacts() const
{
    QList<BuddyItem*> result;
    if (!selectionModel())
        return result;
    const QModelIndexList selected = selectionModel()->selectedRows(0);
    MgrModel& model = m_pane->model();
    if (selected.size() == 1) {
        QStandardItem* item = model.buddyItemFromIndex(mapToSource(selected.first()));
        if (item && item->data(kItemIdRole).toULongLong() == 0) {
            // The type test must come before the cast, since the children are plain QStandardItem
            // pointers and static_cast checks nothing.
            for (QStandardItem* child : MgrModel::childItems(item))
                if (child->type() == BuddyItem::kType)
                    result.append(static_cast<BuddyItem*>(child));
            return result;
        }
    }
    for (const QModelIndex& index : selected) {
        QStandardItem* item = model.buddyItemFromIndex(mapToSource(index));
        if (item && item->type() == BuddyItem::kType && item->data(kItemIdRole).toULongLong() != 0
            && !result.contains(static_cast<BuddyItem*>(item)))
            result.append(static_cast<BuddyItem*>(item));
    }
    return result;
}

// Hides rows in the view, not in the proxy, so hidden contacts still exist in both models and
// their group row stays visible. Passing false computes hide as false for each contact visited and
// so brings the rows back. The flags are set per row at the time of the call, so a later change of
// a contact's state needs another call.
void ContactsView::applyOnlineFilter(bool onlineOnly)
{
    QStandardItemModel* contacts = m_pane->model().contactsModel();
    for (int row = 0; row < contacts->rowCount(); ++row) {
        QStandardItem* groupItem = contacts->item(row, 0);
        const QModelIndex groupProxy = m_proxy->mapFromSource(groupItem->index());
        // A group filtered out by the proxy has no row in the view to hide children under, so it
        // is skipped together with its online count.
        if (!groupProxy.isValid())
            continue;
        if (groupItem->type() == BuddyGroupItem::kType)
            static_cast<BuddyGroupItem*>(groupItem)->updateOnlineCount();
        for (int child = 0; child < groupItem->rowCount(); ++child) {
            QStandardItem* contact = groupItem->child(child, 0);
            if (!contact || contact->data(kItemIdRole).toULongLong() == 0)
                continue;
            // A contact is hidden only when its contact state is 0 and it is offline. With
            // onlineOnly set, state 0 and offline is hidden, while state 1 and offline stays
            // visible.
            const bool hide = onlineOnly && contact->data(kContactStateRole).toInt() == 0
                && contact->data(kOnlineStateRole).toInt() == kOfflineState;
            const QModelIndex contactProxy = m_proxy->mapFromSource(contact->index());
            setRowHidden(contactProxy.row(), groupProxy, hide);
        }
    }
    m_proxy->sort(m_proxy->sortColumn(), m_proxy->sortOrder());
    resizeColumns();
}

QString ContactsView::themedStyleSheet()
{
    return QStringLiteral("QTreeView { background-color:transparent; }") + presenceTreeStyle();
}

void ContactsView::resizeColumns()
{
    resizeColumnToContents(0);
    resizeColumnToContents(1);
}

bool ContactsView::isForeignDrag(const QMimeData* data)
{
    return data && (data->hasFormat(kPalvekDragFormat) || data->hasFormat(kVornikDragFormat));
}

// Records what a drag starting here would move. The ids are cleared first, so a press on empty
// space or on a top-level row leaves both at 0 and dropEvent then does nothing.
void ContactsView::mousePressEvent(QMouseEvent* event)
{
    m_dragGroupId = 0;
    m_dragUserId = 0;
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) {
        clearSelection();
    } else {
        const QModelIndex source = mapToSource(index);
        if (source.parent().isValid()) {
            m_dragGroupId = source.data(kGroupIdRole).toULongLong();
            // The user id is read from column 0, so a press on another column of the row finds the
            // same contact.
            m_dragUserId = source.sibling(source.row(), 0).data(kItemIdRole).toULongLong();
        }
    }
    QTreeView::mousePressEvent(event);
}

void ContactsView::contextMenuEvent(QContextMenuEvent* event)
{
    // The pane receives a view index, not a source index, and it is invalid when the click hits
    // empty space.
    m_pane->onRightClickUser(indexAt(event->pos()));
}

// Borrows the selection to mark the row under the pointer. Clearing an existing selection goes
// through selectionChanged, so the tool pane is hidden during a drag.
void ContactsView::highlightDropTarget(const QPoint& pos)
{
    clearSelection();
    const QModelIndex index = indexAt(pos);
    if (index.isValid())
        setSelection(visualRect(index), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ContactsView::dragEnterEvent(QDragEnterEvent* event)
{
    highlightDropTarget(event->pos());
    event->setDropAction(Qt::MoveAction);
    // The enter event has to be accepted for move events to follow; the foreign formats are turned
    // away there and again on the drop.
    event->accept();
}

void ContactsView::dragMoveEvent(QDragMoveEvent* event)
{
    if (isForeignDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    highlightDropTarget(event->pos());
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// Asks the manager to move the pressed contact to the group of the row under the pointer. Pressing
// contact 42 in group 7 and dropping on a row of group 9 sends (42, 9); dropping on a row of group
// 7 sends nothing. QTreeView's own handler is not called, since it would let the model take the
// dropped data.
void ContactsView::dropEvent(QDropEvent* event)
{
    if (isForeignDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // Reporting IgnoreAction matters for a drag that began in this view: after a finished
    // MoveAction, Qt's item view removes the dragged rows itself.
    event->setDropAction(Qt::IgnoreAction);
    if (m_dragGroupId == 0 || m_dragUserId == 0)
        return;
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    const QModelIndex source = mapToSource(index);
    QStandardItem* item = m_pane->model().buddyItemFromIndex(source.sibling(source.row(), 0));
    if (!item)
        return;
    const uint64_t targetGroup = item->data(kGroupIdRole).toULongLong();
    if (targetGroup == 0 || targetGroup == m_dragGroupId)
        return;
    m_pane->model().sendPresenceUpdateBuddy(m_dragUserId, targetGroup);
    // Clearing the ids makes this press good for one request only.
    m_dragGroupId = 0;
    m_dragUserId = 0;
    m_pane->setMyStatus(m_pane->lastSentMode(), m_pane->lastSentText());
}

// The base handler is not called, so the whole viewport is repainted here to show the new
// selection. An empty selected set means that nothing was newly selected, which in single
// selection mode happens when the selection is cleared.
void ContactsView::selectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    if (selected.isEmpty()) {
        m_pane->hideContactsToolPane();
        emit unclicked();
    }
    viewport()->update();
}

// ---- Tool strip ----

ContactsToolPane::ContactsToolPane(PresenceWidget* pane)
    : QWidget(pane)
    , m_pane(pane)
{
    // Each button is a child of the strip, which deletes it. With a minimum width of 100 and
    // margins of 10, three buttons need at least 320 pixels plus the layout's spacing.
    auto makeButton = [this](const QString& text, const QString& icon) {
        auto* button = new QToolButton(this);
        button->setText(text);
        button->setIcon(QIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFont(QFont(defaultFontFamily(), 12));
        button->setIconSize(QSize(42, 36));
        button->setStyleSheet(QStringLiteral("QToolButton{color:white;} "));
        button->setAutoRaise(true);
        button->setMinimumSize(100, 65);
        return button;
    };
    m_remove = makeButton(tr("Remove"), QStringLiteral(":sharedWidgets/contact_delete.png"));
    m_chat = makeButton(tr("Chat"), QStringLiteral(":sharedWidgets/chat_5.png"));
    m_profile = makeButton(tr("Profile"), QStringLiteral(":sharedWidgets/noProfile.png"));
    connect(m_remove, &QToolButton::clicked, this, &ContactsToolPane::onDelete);
    connect(m_chat, &QToolButton::clicked, this, &ContactsToolPane::onChat);
    connect(m_profile, &QToolButton::clicked, this, &ContactsToolPane::onProfile);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(10, 10, 10, 10);
    box->addWidget(m_remove);
    box->addWidget(m_chat);
    box->addWidget(m_profile);
}

// The contacts are looked up at the click, not remembered. An empty list does nothing, and only
// the first contact is handed on for confirmation.
void ContactsToolPane::onDelete()
{
    const QList<BuddyItem*> contacts = m_pane->selectedContacts();
    if (!contacts.isEmpty())
        m_pane->confirmDeleteContact(contacts.first());
}

void ContactsToolPane::onChat()
{
    m_pane->onInviteButton();
}

void ContactsToolPane::onProfile()
{
    const QList<BuddyItem*> contacts = m_pane->selectedContacts();
    if (!contacts.isEmpty())
        m_pane->onViewProfile(contacts.first());
}

// The empty override keeps the strip from drawing anything of its own; the buttons are separate
// widgets and still paint themselves.
void ContactsToolPane::paintEvent(QPaintEvent*) { }

// Works from the stored id instead of the selection, so selecting another contact while the dialog
// is open does not change who is deleted.
void DeleteContactConfirmation::onOk()
{
    m_pane->deleteConfirmedContact(m_userId);
}
