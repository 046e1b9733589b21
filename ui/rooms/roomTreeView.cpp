/*
 * Turns mouse, keyboard and drag events on the rooms tree into calls on the owning tab and move
 * requests to the model. A drag begins in startDrag, dragEnterEvent records the dragged room and
 * its group, dragMoveEvent marks the row under the pointer, and dropEvent compares the target's
 * group with the recorded one before it asks for a move. What a row is gets answered by the tab,
 * so the view does not inspect items itself. Group id 0 means that a room is in no group.
 */
#include "ui/rooms/roomTreeView.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/rooms/roomTreeWidget.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

RoomTreeView::RoomTreeView(RoomTreeWidget* owner)
    : QTreeView(owner)
    , m_owner(owner)
{
    setFont(sharedFont10pt());
    setIconSize(QSize(16, 16));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideRight);
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setIndentation(15);
}

void RoomTreeView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    m_pressed = index;
    if (index.isValid()) {
        // selectionChanged stays silent when the pressed row was selected already, so the press
        // itself also tells the tab.
        m_owner->onSelectedRoom(index);
    } else {
        // Clearing the selection keeps the current index, and selectionChanged then reports that
        // row to the tab. onPressedNowhere therefore has to follow, to set the remembered room
        // back to none.
        clearSelection();
        m_owner->onPressedNowhere();
    }
    QTreeView::mousePressEvent(event);
}

void RoomTreeView::keyPressEvent(QKeyEvent* event)
{
    // Return enters the room here; activated() is not connected, since a double click emits it as well.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        m_owner->onDoubleClickedRoom(currentIndex());
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void RoomTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    m_owner->onRightClickRoom(indexAt(event->pos()));
}

// The press has made the dragged room current, so it is read from there. Otherwise both ids become
// 0, which dropEvent takes as nothing to move.
void RoomTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    const RoomItem* room = m_owner->roomAt(currentIndex());
    if (room && !room->ownerStatusIs2()) {
        m_dragRoomId = room->roomId();
        m_dragGroupId = room->groupId();
        event->setDropAction(Qt::MoveAction);
    } else {
        m_dragRoomId = 0;
        m_dragGroupId = 0;
        event->setDropAction(Qt::IgnoreAction);
    }
    event->accept();
}

void RoomTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data->hasFormat(QLatin1String(kPalvekDragFormat)) || data->hasFormat(QLatin1String(kSefrinDragFormat))) {
        event->ignore();
        return;
    }
    if (highlightDropTarget(event->pos())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

bool RoomTreeView::highlightDropTarget(const QPoint& pos)
{
    clearSelection();
    const QModelIndex index = m_owner->rowIndex(indexAt(pos));
    switch (m_owner->rowKindAt(index)) {
    case kRoomGroupRowKind:
        selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return true;
    case kRoomRowKind:
        if (m_owner->roomAt(index)->ownerStatusIs2())
            return false;
        selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return true;
    // Other rows and the empty space are accepted without a highlight; dropEvent decides what
    // happens there.
    default:
        return true;
    }
}

// Room 12 of group 3 dropped on a room of group 5 sends a move to group 5; dropped on a room of
// group 3 it sends nothing.
void RoomTreeView::dropEvent(QDropEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kPalvekDragFormat)) || m_dragRoomId == 0) {
        event->ignore();
        return;
    }
    const QModelIndex index = m_owner->rowIndex(indexAt(event->pos()));
    MgrModel& model = m_owner->model();
    switch (m_owner->rowKindAt(index)) {
    case kRoomRowKind: {
        const RoomItem* target = m_owner->roomAt(index);
        if (target->ownerStatusIs2() || target->groupId() == m_dragGroupId)
            event->setDropAction(Qt::IgnoreAction);
        else
            model.sendMoveRoomToGroup(m_dragRoomId, target->groupId());
        break;
    }
    case kRoomGroupRowKind: {
        const uint64_t groupId = m_owner->groupAt(index)->groupId();
        if (groupId != m_dragGroupId)
            model.sendMoveRoomToGroup(m_dragRoomId, groupId);
        break;
    }
    case kOwnerGroupRowKind:
        event->setDropAction(Qt::IgnoreAction);
        break;
    // A drop on empty space takes the room out of its group, sent as group 0 and only when it was
    // in one.
    default:
        if (m_dragGroupId != 0)
            model.sendMoveRoomToGroup(m_dragRoomId, 0);
        break;
    }
    event->accept();
}

void RoomTreeView::startDrag(Qt::DropActions supportedActions)
{
    // The base class removes the dragged rows after a move; here the manager's next list moves them.
    const QModelIndexList indexes = selectionModel()->selectedRows();
    if (indexes.isEmpty())
        return;
    QMimeData* data = model()->mimeData(indexes);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(supportedActions, Qt::MoveAction);
}

void RoomTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    // This also covers moves by keyboard, which mousePressEvent does not see.
    m_owner->onSelectedRoom(currentIndex());
}
