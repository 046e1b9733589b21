#include "ui/rooms/roomTreeWidget.h"

#include "ui/models/mgrModel.h"
#include "ui/rooms/roomsTabHost.h"

#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

RoomItem* roomAt(const MgrModel& model, const QModelIndex& index)
{
    if (!index.isValid() || index.model() != model.roomsModel())
        return nullptr;
    auto* room = dynamic_cast<RoomItem*>(model.roomsModel()->itemFromIndex(index.sibling(index.row(), 0)));
    return room && room->roomId() != 0 ? room : nullptr;
}

} // namespace

RoomTreeWidget::RoomTreeWidget(MgrModel& model, RoomsTabHost* pane, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_pane(pane)
{
    m_tree = new QTreeView(this);
    m_tree->setAccessibleName(tr("Rooms"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setModel(m_model.roomsModel());
    for (int column = 1; column < m_model.roomsModel()->columnCount(); ++column)
        m_tree->hideColumn(column);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeView::clicked, this, &RoomTreeWidget::onSelectedRoom);
    connect(m_tree, &QTreeView::doubleClicked, this, &RoomTreeWidget::onDoubleClicked);
}

void RoomTreeWidget::refresh()
{
    if (m_tree->model() != m_model.roomsModel())
        m_tree->setModel(m_model.roomsModel());
    for (int column = 1; column < m_model.roomsModel()->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->expandAll();
    if (m_pane)
        m_pane->applyFavoriteRoomsOption();
}

void RoomTreeWidget::closeDialogs() { }

void RoomTreeWidget::showFavoritesOnly(bool on)
{
    m_favoritesOnly = on;
    const VStandardItemModel* rooms = m_model.roomsModel();
    for (int row = 0; row < rooms->rowCount(); ++row) {
        const RoomItem* room = roomAt(m_model, rooms->index(row, 0));
        m_tree->setRowHidden(row, QModelIndex(), on && (!room || !room->isFavorite()));
    }
}

void RoomTreeWidget::onSelectedRoom(const QModelIndex& index)
{
    const RoomItem* room = roomAt(m_model, index);
    m_currentRoom = room ? room->roomId() : 0;
    if (room) {
        m_rememberedRoom = m_currentRoom;
        m_tree->setCurrentIndex(index);
    }
    if (m_pane)
        m_pane->setEnterRoomEnabled(room != nullptr);
}

uint64_t RoomTreeWidget::selectedRoomId() const
{
    const QModelIndexList selected
        = m_tree->selectionModel() ? m_tree->selectionModel()->selectedRows() : QModelIndexList();
    for (const QModelIndex& index : selected)
        if (const RoomItem* room = roomAt(m_model, index))
            return room->roomId();
    return 0;
}

bool RoomTreeWidget::enterSelectedRoom()
{
    const uint64_t roomId = selectedRoomId();
    if (roomId == 0)
        return false;
    emit goToRoom(roomId);
    return true;
}

void RoomTreeWidget::onDoubleClicked(const QModelIndex& index)
{
    if (const RoomItem* room = roomAt(m_model, index))
        emit goToRoom(room->roomId());
}
