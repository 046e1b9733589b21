// The room window's shared-table frame: a table item made current opens in it on the centre stage, its
// data loads when it arrives, and the room's relayed table changes reach the frame's model unchanged.
#include "base/objMsg.h"
#include "store/dbItem.h"
#include "store/tableRecord.h"
#include "ui/content/centerStage.h"
#include "ui/content/tableModel.h"
#include "ui/content/tableWidget.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/models/roomContent.h"
#include "ui/room/roomWidget.h"

#include <memory>

// Builds the one table frame, hidden, which is then reused for every table item. Opening names the
// table and clears the stage around it, and loading follows when the data is there; loadTableItem
// does the opening itself if that step was missed. Relayed changes go to the frame's model
// together with their item id, without the window comparing that id to the open table. With no
// frame, the handlers do nothing.
void RoomWidget::buildTableView()
{
    auto* frame = new TableWidget(this, this);
    frame->setEditorName(userName());
    // An explicit hide is needed, since Qt shows a child along with its parent unless the child
    // was hidden itself.
    frame->hide();
    m_tableWidget = frame;
    connect(frame, &TableWidget::pageLeft, this, &RoomWidget::onPageLeft);
    connect(frame, &TableWidget::pageRight, this, &RoomWidget::onPageRight);
    connect(frame, &TableWidget::closeRequested, this, &RoomWidget::closeWhiteBoard);
}

TableWidget* RoomWidget::tableWidget() const
{
    return qobject_cast<TableWidget*>(m_tableWidget.data());
}

// A null id is refused outright; otherwise it would match a frame that holds no table.
bool RoomWidget::showsTable(const Guid& itemId) const
{
    TableWidget* frame = tableWidget();
    return frame && itemId.isNotNull() && frame->itemId() == itemId;
}

// Shows the frame for the item before its contents are known, then clears the stage around it. The
// data follows through loadTableItem.
void RoomWidget::openTableItem(const DBItem& item)
{
    TableWidget* frame = tableWidget();
    if (!frame)
        return;
    frame->openTable(item.itemID, item.dataID, item.name);
    frame->show();
    hideViews({ m_notesWidget.data(), m_taskList.data(), m_hostedVideoView.data(), m_urlView.data() });
    if (m_stage && m_stage->whiteBoard())
        m_stage->whiteBoard()->hide();
    // The stage board is reset and not merely hidden, because isCenterStageInUse counts a board
    // that still has an item id as using the stage.
    if (StageBoard* board = stageBoard())
        board->reset();
    if (m_fileContentWidget)
        m_fileContentWidget->hide();
    cleanCenterStage();
}

// Fills the frame from stored data. Without data it returns early and leaves the frame as it is,
// so a table opened earlier keeps waiting for its contents.
void RoomWidget::loadTableItem(const DBItem& item, const DBData* data)
{
    TableWidget* frame = tableWidget();
    if (!frame || !data)
        return;
    // An item whose data was at hand comes here without the opening first.
    if (frame->itemId() != item.itemID || frame->isHidden())
        openTableItem(item);
    // QByteArray copies the bytes, so the message does not depend on the blob afterwards. A
    // missing blob gives an empty message whatever size is recorded.
    QObjMsg msg(QByteArray(reinterpret_cast<const char*>(data->blob), data->blob ? data->size : 0));
    frame->loadTable(msg);
    frame->show();
    cleanCenterStage();
}

void RoomWidget::storeOpenTable()
{
    if (TableWidget* frame = tableWidget())
        frame->storeInCache();
}

// ---- Relayed changes ----

void RoomWidget::onInsertTableHeader(const Guid& itemId, int32_t position, TableHeaderRecord* header)
{
    // The handler takes ownership of the raw pointer before looking for the frame, so the header
    // is freed even when there is no frame to receive it. Callers must not delete or use it after
    // the call.
    std::unique_ptr<TableHeaderRecord> owned(header);
    if (TableWidget* frame = tableWidget())
        frame->model()->onColumnsInserted(itemId, position, std::move(owned));
}

void RoomWidget::onModifyTableHeader(const Guid& itemId, const TableHeaderRecord& header)
{
    if (TableWidget* frame = tableWidget())
        frame->model()->onHeaderModified(itemId, header);
}

void RoomWidget::onDeleteTableColumns(const Guid& itemId, const QList<int32_t>& ids)
{
    // The model is given a list of its own. QList shares its storage until one side changes it, so
    // the copy costs little.
    if (TableWidget* frame = tableWidget())
        frame->model()->onColumnsDeleted(itemId, QList<int32_t>(ids));
}

void RoomWidget::onTableRowsInserted(const Guid& itemId, int32_t position, const QList<int32_t>& ids)
{
    if (TableWidget* frame = tableWidget())
        frame->model()->onRowsInserted(itemId, position, ids);
}

void RoomWidget::onModifyTableRow(const Guid& itemId, const TableRowRecord& row)
{
    if (TableWidget* frame = tableWidget())
        frame->model()->onRowModified(itemId, row);
}

void RoomWidget::onDeleteTableRows(const Guid& itemId, const QList<int32_t>& ids)
{
    if (TableWidget* frame = tableWidget())
        frame->model()->onRowsDeleted(itemId, QList<int32_t>(ids));
}

void RoomWidget::onClearTable(const Guid& itemId)
{
    if (TableWidget* frame = tableWidget())
        frame->model()->onTableCleared(itemId);
}

void RoomWidget::onUpdateTableCell(const Guid& itemId, const TableCellRecord& cell)
{
    if (TableWidget* frame = tableWidget())
        frame->model()->onCellUpdated(itemId, cell);
}

void RoomWidget::onClearTableCells(const Guid& itemId, const QList<int32_t>& ids)
{
    if (TableWidget* frame = tableWidget())
        frame->model()->onCellsCleared(itemId, QList<int32_t>(ids));
}
