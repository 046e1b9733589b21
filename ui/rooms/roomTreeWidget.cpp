/*
 * Hosts the rooms tree and turns what the user does there into menu commands, requests to enter a
 * room and enabled states of the pane's buttons. Other methods learn what a row is from rowKindAt,
 * roomAt and groupAt. A right click passes through buildMenu, execMenu and runMenuAction, which
 * carry ids and look the item up again once the menu has closed. m_selectedRoom holds the chosen
 * room's id across list changes; refresh uses it, together with the saved expanded groups, to
 * restore the tree's state. The pane may be null and is tested before use.
 */
#include "ui/rooms/roomTreeWidget.h"

#include "base/userPrefs.h"
#include "store/permissionIds.h"
#include "ui/models/mgrModel.h"
#include "ui/rooms/roomTreeView.h"
#include "ui/rooms/roomsTabHost.h"

#include <QAction>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QString kSettingsGroup = QStringLiteral("Settings");
const QString kExpandedRoomGroupsKey = QStringLiteral("ExpandedRoomGroups");
const QString kExpandedOrgGroupsKey = QStringLiteral("ExpandedOrgGroups");
const QChar kRoomGroupSeparator = QLatin1Char(',');
// Org groups are saved by their text, in which a comma may occur; the numeric ids of room groups
// cannot contain one.
const QChar kOrgGroupSeparator = QLatin1Char('|');

} // namespace

// The saved groups are only read here; refresh applies them through restoreExpandedGroups. A group
// expanded before the read would make onCollapseExpand overwrite the stored lists with the tree's
// state at that moment.
RoomTreeWidget::RoomTreeWidget(MgrModel& model, RoomsTabHost* pane, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_pane(pane)
{
    m_tree = new RoomTreeView(this);
    m_tree->setAccessibleName(tr("Rooms"));
    m_tree->setModel(m_model.roomsModel());
    m_tree->setFrameShape(QFrame::NoFrame);
    connect(m_tree, &QTreeView::clicked, this, &RoomTreeWidget::onClickedRoom);
    // activated() is left out: a double click emits it too and would enter the room twice; the view
    // handles Return itself.
    connect(m_tree, &QTreeView::doubleClicked, this, &RoomTreeWidget::onDoubleClickedRoom);
    connect(m_tree, &QTreeView::collapsed, this, &RoomTreeWidget::onCollapseExpand);
    connect(m_tree, &QTreeView::expanded, this, &RoomTreeWidget::onCollapseExpand);
    createActions();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree, 1);
    readExpandedGroups();
    layOutHeader();
}

RoomTreeWidget::~RoomTreeWidget() = default;

// The actions are made once and shared by every menu: buildMenu sets their visibility for the
// clicked row, and runMenuAction recognises the choice by comparing pointers. The keys menu has no
// parent and is owned by its unique_ptr, since adding it to another menu does not hand over
// ownership.
void RoomTreeWidget::createActions()
{
    m_enter = new QAction(tr("&Enter"), this);
    m_addRoom = new QAction(tr("&Add room"), this);
    m_addRoomToGroup = new QAction(tr("Add &new room to group"), this);
    m_addGroup = new QAction(tr("Add room &group"), this);
    m_deleteGroup = new QAction(tr("&Delete group"), this);
    m_renameGroup = new QAction(tr("&Rename group"), this);
    m_delete = new QAction(tr("&Delete"), this);
    m_rename = new QAction(tr("&Rename"), this);
    m_favorite = new QAction(tr("Add room to &favorites"), this);
    m_manageAccess = new QAction(tr("Manage acces&s"), this);
    m_manageGroupAccess = new QAction(tr("Manage group acces&s"), this);
    m_deleteGroupAccess = new QAction(tr("Delete grou&p access"), this);
    m_releaseAccess = new QAction(tr("Release room a&ccess"), this);
    m_exit = new QAction(tr("E&xit"), this);
    m_exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    m_exit->setShortcutVisibleInContextMenu(true);
    m_logOut = new QAction(tr("&Log out"), this);
    m_eventHistory = new QAction(tr("Get event &history"), this);
    m_persistentKeys = new QAction(tr("Persisten&t"), this);
    m_quickKey = new QAction(tr("&Quick"), this);
    m_presentationKeys = new QAction(tr("&Presentation"), this);
    m_events = new QAction(tr("E&vents"), this);
    m_keysMenu = std::make_unique<QMenu>(tr("Room &keys"));
    m_keysMenu->addAction(m_quickKey);
    m_keysMenu->addAction(m_presentationKeys);
    m_keysMenu->addAction(m_persistentKeys);
}

// ---- Rows ----

QModelIndex RoomTreeWidget::rowIndex(const QModelIndex& index) const
{
    // An invalid index, or one from a model other than the current rooms model, counts as no row.
    // Items are read from column 0, so other columns are mapped there.
    if (!index.isValid() || index.model() != m_model.roomsModel())
        return QModelIndex();
    if (index.column() != 0)
        return m_model.roomsModel()->index(index.row(), 0);
    return index;
}

RoomItem* RoomTreeWidget::roomAt(const QModelIndex& index) const
{
    if (rowKindAt(index) != kRoomRowKind)
        return nullptr;
    return dynamic_cast<RoomItem*>(m_model.roomsModel()->itemFromIndex(rowIndex(index)));
}

RoomGroupItem* RoomTreeWidget::groupAt(const QModelIndex& index) const
{
    const int kind = rowKindAt(index);
    if (kind != kRoomGroupRowKind && kind != kOwnerGroupRowKind)
        return nullptr;
    return dynamic_cast<RoomGroupItem*>(m_model.roomsModel()->itemFromIndex(rowIndex(index)));
}

// The kind is stored in the item's data and then checked against the item's class: a row marked as
// a room that is not a RoomItem gives -1, as does a missing row. Callers can therefore use the
// result of roomAt or groupAt without a null test once the kind matches.
int RoomTreeWidget::rowKindAt(const QModelIndex& index) const
{
    const QModelIndex row = rowIndex(index);
    if (!row.isValid())
        return -1;
    const QStandardItem* item = m_model.roomsModel()->itemFromIndex(row);
    if (!item)
        return -1;
    const int kind = item->data(kGroupIdRole).toInt();
    const bool known = kind == kRoomRowKind ? dynamic_cast<const RoomItem*>(item) != nullptr
                                            : dynamic_cast<const RoomGroupItem*>(item) != nullptr;
    return known ? kind : -1;
}

// ---- Selection and entering ----

void RoomTreeWidget::onSelectedRoom(const QModelIndex& index)
{
    // No row clears the remembered room and disables both buttons. A group row disables the
    // buttons but leaves m_selectedRoom as it was. A room is remembered, and its permissions
    // decide the buttons.
    if (!rowIndex(index).isValid()) {
        m_selectedRoom = 0;
        if (m_pane) {
            m_pane->setCreateKeyEnabled(false);
            m_pane->setEventsButtonEnabled(false);
        }
        return;
    }
    const RoomItem* room = roomAt(index);
    if (!room) {
        if (groupAt(index) && m_pane) {
            m_pane->setCreateKeyEnabled(false);
            m_pane->setEventsButtonEnabled(false);
        }
        return;
    }
    m_selectedRoom = room->roomId();
    if (!m_pane)
        return;
    m_pane->setCreateKeyEnabled(room->hasPermission(RoomPermission::CreateKeys));
    const bool events
        = room->hasPermission(RoomPermission::ScheduleEvents) || room->hasPermission(RoomPermission::Events);
    // With an events permission but another page on show, neither branch runs and the button stays
    // as it is.
    if (events && m_pane->roomsPageShown()) {
        m_pane->setEventsButtonShown(true);
        m_pane->setEventsButtonEnabled(true);
    } else if (!events) {
        m_pane->setEventsButtonEnabled(false);
    }
    m_pane->setEnterRoomEnabled(true);
}

void RoomTreeWidget::onPressedNowhere()
{
    // With the id at 0, refresh does not select the earlier room again.
    m_selectedRoom = 0;
    if (m_pane) {
        m_pane->setCreateKeyEnabled(false);
        m_pane->setEventsButtonEnabled(false);
    }
}

// Reads the tree's current row and not m_selectedRoom, so it gives 0 on a group row even while a
// remembered room id is still set.
uint64_t RoomTreeWidget::selectedRoomId() const
{
    const RoomItem* room = roomAt(m_tree->currentIndex());
    return room ? room->roomId() : 0;
}

void RoomTreeWidget::onDoubleClickedRoom(const QModelIndex& index)
{
    const RoomItem* room = roomAt(index);
    if (!room) {
        // A group expands or collapses on its own.
        m_selectedRoom = 0;
        return;
    }
    m_selectedRoom = room->roomId();
    emit goToRoom(m_selectedRoom);
}

bool RoomTreeWidget::enterSelectedRoom()
{
    const QModelIndex current = m_tree->currentIndex();
    // Both tests are needed: after a press on empty space the current index can still be valid
    // while m_selectedRoom is 0, and then nothing is entered.
    if (!current.isValid() || m_selectedRoom == 0)
        return false;
    onDoubleClickedRoom(current);
    return true;
}

// ---- Menus ----

void RoomTreeWidget::onRightClickRoom(const QModelIndex& index)
{
    if (RoomItem* room = roomAt(index))
        m_selectedRoom = room->roomId();
    else if (rowKindAt(index) == kRoomGroupRowKind)
        return onRightClickRoomGroup(index);
    execMenu(buildMenu(index));
}

void RoomTreeWidget::onRightClickRoomGroup(const QModelIndex& index)
{
    if (rowKindAt(index) == kRoomGroupRowKind)
        execMenu(buildMenu(index));
}

// exec() runs its own event loop until the menu closes, so the room list may change meanwhile. The
// choice is null when the menu is dismissed.
void RoomTreeWidget::execMenu(const RoomsMenu& menu)
{
    if (!menu.menu)
        return;
    QAction* chosen = menu.menu->exec(QCursor::pos());
    runMenuAction(menu, chosen);
}

RoomsMenu RoomTreeWidget::buildMenu(const QModelIndex& index)
{
    RoomsMenu out;
    const int kind = rowKindAt(index);
    // Leaves the menu pointer null, which execMenu takes as nothing to show.
    if (kind == kOwnerGroupRowKind)
        return out;
    out.menu = std::make_unique<QMenu>();
    QMenu* menu = out.menu.get();
    // The shared actions keep their visibility from the previous menu, so all start visible.
    // Otherwise Add room, hidden in a room's menu at the room limit, would still be hidden in the
    // background menu after the limit had been lifted.
    for (QAction* action : { m_enter, m_addRoom, m_addRoomToGroup, m_addGroup, m_deleteGroup, m_renameGroup, m_delete,
             m_rename, m_favorite, m_manageAccess, m_manageGroupAccess, m_deleteGroupAccess, m_releaseAccess,
             m_eventHistory, m_events, m_exit, m_logOut })
        action->setVisible(true);

    if (kind == kRoomGroupRowKind) {
        out.kind = RoomsMenu::Group;
        out.groupId = groupAt(index)->groupId();
        m_addRoomToGroup->setVisible(m_canAddRoom);
        menu->addAction(m_addRoomToGroup);
        menu->addAction(m_addGroup);
        menu->addSeparator();
        const bool groupAccess = m_model.hasAccountPermission(AccountPermission::GroupAccess);
        m_manageGroupAccess->setVisible(groupAccess);
        m_deleteGroupAccess->setVisible(groupAccess);
        menu->addAction(m_manageGroupAccess);
        menu->addAction(m_deleteGroupAccess);
        menu->addSeparator();
        menu->addAction(m_deleteGroup);
        menu->addAction(m_renameGroup);
        menu->addSeparator();
        menu->addAction(m_logOut);
        menu->addAction(m_exit);
        return out;
    }

    const RoomItem* room = roomAt(index);
    if (!room) {
        out.kind = RoomsMenu::Background;
        if (m_canAddRoom) {
            menu->addAction(m_addRoom);
            menu->addSeparator();
        }
        menu->addAction(m_addGroup);
        menu->addSeparator();
        menu->addAction(m_logOut);
        menu->addAction(m_exit);
        return out;
    }

    out.kind = RoomsMenu::Room;
    out.roomId = room->roomId();
    out.groupId = room->groupId();
    menu->addAction(m_enter);
    menu->addSeparator();
    m_addRoom->setVisible(m_canAddRoom);
    menu->addAction(m_addRoom);
    m_favorite->setText(room->isFavorite() ? tr("Remove room &from favorites") : tr("Add room to &favorites"));
    menu->addAction(m_favorite);
    // Delete is withheld while the access or events dialog is open for this same room; a dialog
    // for another room does not matter.
    const bool dialogOpen
        = (m_accessDlg && m_accessDlgRoom == out.roomId) || (m_eventsDlg && m_eventsDlgRoom == out.roomId);
    m_delete->setVisible(room->hasPermission(RoomPermission::DeleteRoom) && !dialogOpen);
    menu->addAction(m_delete);
    m_rename->setVisible(room->hasPermission(RoomPermission::RenameRoom));
    menu->addAction(m_rename);
    menu->addSeparator();
    addMoveMenu(out, *room);
    menu->addSeparator();
    m_manageAccess->setVisible(room->hasPermission(RoomPermission::ManageRoomAccess));
    menu->addAction(m_manageAccess);
    m_releaseAccess->setVisible(room->accessState() != 0 && room->ownerStatus() != QLatin1String("2"));
    menu->addAction(m_releaseAccess);
    const bool quick = room->hasPermission(RoomPermission::CreateKeys);
    const bool presentation = room->hasPermission(RoomPermission::PresentationKeys);
    const bool persistent = room->hasPermission(RoomPermission::PersistentKeys);
    m_quickKey->setVisible(quick);
    m_presentationKeys->setVisible(presentation);
    m_persistentKeys->setVisible(persistent);
    // The submenu's entry disappears when all three of its actions are hidden, so it never opens
    // empty.
    m_keysMenu->menuAction()->setVisible(quick || presentation || persistent);
    menu->addMenu(m_keysMenu.get());
    menu->addSeparator();
    m_events->setVisible(
        room->hasPermission(RoomPermission::ScheduleEvents) || room->hasPermission(RoomPermission::Events));
    menu->addAction(m_events);
    m_eventHistory->setVisible(room->hasPermission(RoomPermission::EventHistory));
    menu->addAction(m_eventHistory);
    menu->addSeparator();
    menu->addAction(m_logOut);
    menu->addAction(m_exit);
    return out;
}

// Offers every room group except the room's own, with the group id in each action's data and 0 for
// "un-grouped". With groups 3, 5 and 8, a room in group 3 sees 5, 8 and "un-grouped", while an
// ungrouped room sees 3, 5 and 8. The submenu is a child of the context menu and is destroyed with
// it.
void RoomTreeWidget::addMoveMenu(RoomsMenu& out, const RoomItem& room)
{
    auto* move = new QMenu(tr("&Move to room group"), out.menu.get());
    bool grouped = false;
    int added = 0;
    const VStandardItemModel* rooms = m_model.roomsModel();
    for (int row = 0; row < rooms->rowCount(); ++row) {
        const QModelIndex index = rooms->index(row, 0);
        if (rowKindAt(index) != kRoomGroupRowKind)
            continue;
        const RoomGroupItem* group = groupAt(index);
        if (group->groupId() == room.groupId()) {
            grouped = true;
            continue;
        }
        move->addAction(group->text())->setData(QVariant::fromValue<quint64>(group->groupId()));
        ++added;
    }
    out.menu->addAction(m_addGroup);
    // Without any room group there is nowhere to move to. A room in the only group still gets the
    // submenu, holding just "un-grouped".
    if (added == 0 && !grouped) {
        delete move;
        return;
    }
    if (room.groupId() != 0) {
        move->addSeparator();
        move->addAction(tr("&un-grouped"))->setData(QVariant::fromValue<quint64>(0));
    }
    out.menu->addMenu(move);
    out.moveMenu = move;
}

// Log out, exit, add room and add group need no target, so they are handled before the menu's kind
// is looked at.
void RoomTreeWidget::runMenuAction(const RoomsMenu& menu, QAction* chosen)
{
    if (!chosen)
        return;
    if (chosen == m_logOut) {
        if (m_pane)
            m_pane->signOut();
        return;
    }
    if (chosen == m_exit) {
        if (m_pane)
            m_pane->exitApplication();
        return;
    }
    if (chosen == m_addRoom)
        return onCreateRoom();
    if (chosen == m_addGroup)
        return onCreateRoomGroup();
    if (menu.kind == RoomsMenu::Group) {
        // The group is searched for again by id, because its item may have gone while the menu was
        // open. If it is not found, the handlers that take the item get null and do nothing.
        RoomGroupItem* group = nullptr;
        const VStandardItemModel* rooms = m_model.roomsModel();
        for (int row = 0; row < rooms->rowCount() && !group; ++row) {
            RoomGroupItem* candidate = groupAt(rooms->index(row, 0));
            if (candidate && rowKindAt(rooms->index(row, 0)) == kRoomGroupRowKind
                && candidate->groupId() == menu.groupId)
                group = candidate;
        }
        if (chosen == m_addRoomToGroup)
            onCreateRoomWithGroup(menu.groupId);
        else if (chosen == m_manageGroupAccess)
            onManageGroupAccess(group);
        else if (chosen == m_deleteGroupAccess)
            onDeleteGroupAccess(group);
        else if (chosen == m_deleteGroup)
            onDeleteRoomGroup(group);
        else if (chosen == m_renameGroup)
            onRenameRoomGroup(group);
        return;
    }
    if (menu.kind != RoomsMenu::Room)
        return;
    RoomItem* room = m_model.findRoomItem(menu.roomId);
    if (!room)
        return;
    // Move entries are created afresh for each menu, so they are recognised by their parent and
    // not by a stored pointer. Their data is the target group's id.
    if (menu.moveMenu && chosen->parent() == menu.moveMenu) {
        m_model.sendMoveRoomToGroup(menu.roomId, chosen->data().toULongLong());
        return;
    }
    if (chosen == m_enter)
        emit goToRoom(menu.roomId);
    else if (chosen == m_favorite)
        onChangeRoomFavorite(room);
    else if (chosen == m_delete)
        onDeleteRoom(menu.roomId);
    else if (chosen == m_rename)
        onRenameRoom(menu.roomId);
    else if (chosen == m_manageAccess)
        onRoomAccess(menu.roomId);
    else if (chosen == m_releaseAccess)
        onDeleteRoomAccess(menu.roomId);
    else if (chosen == m_quickKey && m_pane)
        m_pane->onCreateKey();
    else if (chosen == m_presentationKeys)
        onGetPresentationKeys(menu.roomId);
    else if (chosen == m_persistentKeys)
        onGetPersistentKeys(menu.roomId);
    else if (chosen == m_events)
        showEventsDialog(menu.roomId);
    else if (chosen == m_eventHistory)
        onGetEventHistory(menu.roomId);
}

// ---- Favourites ----

void RoomTreeWidget::onChangeRoomFavorite(RoomItem* room)
{
    if (!room)
        return;
    // The item changes at once, without waiting for the manager, and the request then reads the
    // new state from it.
    room->setFavorite(!room->isFavorite());
    m_model.sendRoomFavorite(room->roomId(), room->isFavorite());
}

void RoomTreeWidget::showFavoritesOnly(bool on)
{
    // Only rows that are not favourites are touched: hidden when on, shown again when off. In a
    // group with one favourite and one other room, turning it on hides the other room and keeps
    // the group; a group without a favourite, an empty one included, is hidden whole.
    m_favoritesOnly = on;
    const VStandardItemModel* rooms = m_model.roomsModel();
    for (int row = 0; row < rooms->rowCount(); ++row) {
        const QModelIndex top = rooms->index(row, 0);
        const int kind = rowKindAt(top);
        if (kind == kRoomRowKind) {
            if (!roomAt(top)->isFavorite())
                m_tree->setRowHidden(row, QModelIndex(), on);
            continue;
        }
        if (kind != kRoomGroupRowKind && kind != kOwnerGroupRowKind)
            continue;
        bool anyFavourite = false;
        for (int child = 0; child < rooms->rowCount(top); ++child) {
            const RoomItem* room = roomAt(rooms->index(child, 0, top));
            if (!room)
                continue;
            if (room->isFavorite())
                anyFavourite = true;
            else
                m_tree->setRowHidden(child, top, on);
        }
        if (!anyFavourite)
            m_tree->setRowHidden(row, QModelIndex(), on);
    }
}

// ---- Expanded groups ----

void RoomTreeWidget::readExpandedGroups()
{
    // A stored "12,40" becomes the ids 12 and 40; saveExpandedGroups writes the same form back.
    PVQSettings settings;
    settings.beginGroup(kSettingsGroup);
    m_expandedRoomGroups.clear();
    // Each part an unsigned 64-bit id; one that does not parse (an empty one too) is 0, no group's id.
    const QStringList ids = settings.value(kExpandedRoomGroupsKey).toString().split(kRoomGroupSeparator);
    for (const QString& part : ids)
        m_expandedRoomGroups.append(part.toULongLong());
    m_expandedOrgGroups = settings.value(kExpandedOrgGroupsKey).toString().split(kOrgGroupSeparator);
    settings.endGroup();
}

void RoomTreeWidget::saveExpandedGroups()
{
    QStringList ids;
    for (uint64_t id : m_expandedRoomGroups)
        ids.append(QString::number(id));
    PVQSettings settings;
    settings.beginGroup(kSettingsGroup);
    settings.setValue(kExpandedRoomGroupsKey, ids.join(kRoomGroupSeparator));
    settings.setValue(kExpandedOrgGroupsKey, m_expandedOrgGroups.join(kOrgGroupSeparator));
    settings.endGroup();
}

void RoomTreeWidget::onCollapseExpand(const QModelIndex&)
{
    m_tree->setColumnWidth(0, width());
    m_tree->setColumnWidth(1, 0);
    // expand() emits expanded and so comes back here while restoreExpandedGroups is still reading
    // the lists. With 12 and 40 saved, expanding 12 would rebuild the list while 40 is still
    // collapsed, and 40 would be lost from the list and from the settings.
    if (m_restoring)
        return;
    // Both lists are rebuilt from the whole tree, whichever group was toggled: room groups by id,
    // owner groups by their text.
    m_expandedRoomGroups.clear();
    m_expandedOrgGroups.clear();
    const VStandardItemModel* rooms = m_model.roomsModel();
    for (int row = 0; row < rooms->rowCount(); ++row) {
        const QModelIndex top = rooms->index(row, 0);
        const RoomGroupItem* group = groupAt(top);
        if (!group || !m_tree->isExpanded(top))
            continue;
        if (rowKindAt(top) == kRoomGroupRowKind)
            m_expandedRoomGroups.append(group->groupId());
        else
            m_expandedOrgGroups.append(group->text());
    }
    saveExpandedGroups();
}

// Only expands; a group missing from the lists is left as it is. Saved ids without a row stay in
// the list until the user next expands or collapses a group.
void RoomTreeWidget::restoreExpandedGroups()
{
    m_restoring = true;
    const VStandardItemModel* rooms = m_model.roomsModel();
    for (int row = 0; row < rooms->rowCount(); ++row) {
        const QModelIndex top = rooms->index(row, 0);
        const RoomGroupItem* group = groupAt(top);
        if (!group)
            continue;
        const bool expand = rowKindAt(top) == kRoomGroupRowKind ? m_expandedRoomGroups.contains(group->groupId())
                                                                : m_expandedOrgGroups.contains(group->text());
        if (expand)
            m_tree->expand(top);
    }
    m_restoring = false;
}

// ---- Refresh ----

void RoomTreeWidget::refresh()
{
    // Brings the tree in line with the model after the room list has changed. Here the view is
    // given the rooms model again if the model object itself was replaced.
    if (m_tree->model() != m_model.roomsModel())
        m_tree->setModel(m_model.roomsModel());
    const int ownRooms = m_model.ownRoomCount();
    restoreExpandedGroups();
    // Each refresh puts new dialogs in place of the old for the offers still unanswered.
    closeAccessOfferDialogs();
    // The maximum travels as a signed 16-bit value.
    const int16_t maximum = int16_t(m_model.maxOwnRooms());
    // With a maximum of 5, four own rooms leave space for one more and five do not; a maximum of 0
    // allows none.
    m_canAddRoom = maximum != 0 && maximum > ownRooms;
    openAccessOfferDialogs();
    // An open access dialog gets a fresh list too; the reply reaches it through onRoomAccessList.
    if (m_accessDlg && m_pane)
        m_model.sendGetRoomUserAccessList(m_accessDlgRoom, m_pane->portalLanguage());
    // The room is found again by id, since its row may have moved. If it is not in the list,
    // nothing is selected and the id is kept, so a later refresh can still find it.
    if (m_selectedRoom != 0) {
        const QModelIndex index = m_model.findRoomIndex(m_selectedRoom);
        if (index.isValid()) {
            m_tree->setCurrentIndex(index);
            m_tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    if (m_pane)
        m_pane->applyFavoriteRoomsOption();
    layOutHeader();
}

// Fits the first column to the pane's width, or to this widget's own width without a pane, and
// hides the others. A visible vertical scroll bar is subtracted: 260 less 16 gives 244. The result
// is held at 0 or above, because a pane narrower than the scroll bar would give a negative size.
void RoomTreeWidget::layOutHeader()
{
    for (int column = 1; column < m_model.roomsModel()->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int section = m_pane ? m_pane->paneWidth() : width();
    if (m_tree->verticalScrollBar()->isVisible())
        section -= m_tree->verticalScrollBar()->width();
    m_tree->header()->resizeSection(0, std::max(section, 0));
    if (m_model.roomsModel()->columnCount() > 1)
        m_tree->header()->resizeSection(1, 0);
}

void RoomTreeWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The column width is set explicitly, so it has to be worked out again at each resize.
    layOutHeader();
}
