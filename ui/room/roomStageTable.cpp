// The stage's shared-table frame: a table item made current opens in it on the centre stage, its data
// loads when it arrives, and the room's relayed table changes reach the frame's model unchanged.
#include "base/objMsg.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/tableRecord.h"
#include "ui/content/centerStage.h"
#include "ui/content/tableModel.h"
#include "ui/content/tableWidget.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomStage.h"

#include <memory>

// A table comes up in two steps: openTableItem gives the frame its ids and name and clears the
// centre stage for it, then loadTableItem reads the stored bytes into it. After that the room's
// changes go straight to the frame's model, and storeOpenTable has the frame put its table in the
// cache. Each handler looks the frame up and does nothing if it has not been built.
void RoomStage::buildTableView()
{
    auto* frame = new TableWidget(&m_room, &m_room);
    frame->setEditorName(m_room.userName());
    frame->hide();
    setView(StageView::Table, frame);
    connectPaging(frame);
    connect(frame, &TableWidget::closeRequested, this, &RoomStage::closeWhiteBoard);
    registerView({ ItemTypeTable },
        { [this](const DBItem& item) { openTableItem(item); },
            [this](const DBItem& item, DBData* data) { loadTableItem(item, data); }, [this] { clearStageItem(); } });
}

// The null test keeps a frame without a table from matching a null id. Visibility is not asked, so
// a hidden frame that holds the item counts as well.
bool RoomStage::showsTable(const Guid& itemId) const
{
    TableWidget* frame = tableWidget();
    return frame && itemId.isNotNull() && frame->itemId() == itemId;
}

void RoomStage::openTableItem(const DBItem& item)
{
    TableWidget* frame = tableWidget();
    if (!frame)
        return;
    frame->openTable(item.itemID, item.dataID, item.name);
    frame->show();
    // This is a fixed list: a view that is not named here is left as it is when a table opens.
    hideViews(
        { view(StageView::Notes), view(StageView::TaskList), view(StageView::HostedVideo), view(StageView::WebLink) });
    if (QWidget* widget = boardWidget())
        widget->hide();
    // The board's widget and its StageBoard interface are fetched separately, so each has its own
    // check. Hiding the widget does not empty the board; that takes the reset.
    if (StageBoard* board = this->board())
        board->reset();
    if (m_filePage)
        m_filePage->hide();
    m_window.cleanCenterStage();
}

void RoomStage::loadTableItem(const DBItem& item, const DBData* data)
{
    TableWidget* frame = tableWidget();
    if (!frame || !data)
        return;
    // An item whose data was at hand comes here without the opening first.
    if (frame->itemId() != item.itemID || frame->isHidden())
        openTableItem(item);
    // The size is used only when there is a blob, so a null blob gives an empty message, which is
    // still loaded. QByteArray copies the bytes, and msg does not depend on data afterwards.
    QObjMsg msg(QByteArray(reinterpret_cast<const char*>(data->blob), data->blob ? data->size : 0));
    frame->loadTable(msg);
    frame->show();
    m_window.cleanCenterStage();
}

void RoomStage::storeOpenTable()
{
    if (TableWidget* frame = tableWidget())
        frame->storeInCache();
}

// ---- Relayed changes ----

void RoomStage::onInsertTableHeader(const Guid& itemId, int32_t position, TableHeaderRecord* header)
{
    // Ownership is taken before the frame is looked up, so the header is freed even when there is
    // no frame. The caller must not delete it or use it after this call.
    std::unique_ptr<TableHeaderRecord> owned(header);
    if (TableWidget* frame = tableWidget())
        frame->model()->onColumnsInserted(itemId, position, std::move(owned));
}

void RoomStage::onModifyTableHeader(const Guid& itemId, const TableHeaderRecord& header)
{
    // As in the handlers below, the item id is not compared with the open table here but travels
    // with the change to the model.
    if (TableWidget* frame = tableWidget())
        frame->model()->onHeaderModified(itemId, header);
}

void RoomStage::onDeleteTableColumns(const Guid& itemId, const QList<int32_t>& ids)
{
    if (TableWidget* frame = tableWidget())
        frame->model()->onColumnsDeleted(itemId, QList<int32_t>(ids));
}

void RoomStage::onTableRowsInserted(const Guid& itemId, int32_t position, const QList<int32_t>& ids)
{
    if (TableWidget* frame = tableWidget())
        frame->model()->onRowsInserted(itemId, position, ids);
}

void RoomStage::onModifyTableRow(const Guid& itemId, const TableRowRecord& row)
{
    if (TableWidget* frame = tableWidget())
        frame->model()->onRowModified(itemId, row);
}

void RoomStage::onDeleteTableRows(const Guid& itemId, const QList<int32_t>& ids)
{
    if (TableWidget* frame = tableWidget())
        frame->model()->onRowsDeleted(itemId, QList<int32_t>(ids));
}

void RoomStage::onClearTable(const Guid& itemId)
{
    if (TableWidget* frame = tableWidget())
        frame->model()->onTableCleared(itemId);
}

void RoomStage::onUpdateTableCell(const Guid& itemId, const TableCellRecord& cell)
{
    if (TableWidget* frame = tableWidget())
        frame->model()->onCellUpdated(itemId, cell);
}

void RoomStage::onClearTableCells(const Guid& itemId, const QList<int32_t>& ids)
{
    // The model is handed a QList of its own, as for deleted rows and columns; the two lists share
    // their data until one is changed.
    if (TableWidget* frame = tableWidget())
        frame->model()->onCellsCleared(itemId, QList<int32_t>(ids));
}
