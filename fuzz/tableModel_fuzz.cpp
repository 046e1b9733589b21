// Feeds a stored table and then arbitrary room messages to the shared table's model, as a table opened
// from the content cache and the room's relayed changes: the first message of the input (roomInput.h's
// form) is the stored table, the rest go through the room protocol's dispatcher to the model. Whatever
// the model holds must store and load again to the same shape, and no item may outlive its cell.
#include "base/objMsg.h"
#include "guiInput.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "roomInput.h"
#include "store/tableRecord.h"
#include "ui/content/tableModel.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

const Guid kTable = fuzzroom::id(0x51);

class TableRoom : public RoomApi {
public:
    TableRoom()
        : RoomApi(fuzzroom::kLocalUser, 0, 0, 9)
        , model(this, nullptr)
    {
    }
    void send(ObjMsg* msg, SendFlag, SendStream) override { msg->release(); }
    void sendToServer(ObjMsg* msg) override { msg->release(); }
    void sendToVideoAnalytics(ObjMsg* msg) override { msg->release(); }
    void onInsertTableHeader(const Guid& itemId, int32_t position, TableHeaderRecord* header) override
    {
        model.onColumnsInserted(itemId, position, std::unique_ptr<TableHeaderRecord>(header));
    }
    void onModifyTableHeader(const Guid& itemId, const TableHeaderRecord& header) override
    {
        model.onHeaderModified(itemId, header);
    }
    void onDeleteTableColumns(const Guid& itemId, const QList<int32_t>& ids) override
    {
        model.onColumnsDeleted(itemId, ids);
    }
    void onTableRowsInserted(const Guid& itemId, int32_t position, const QList<int32_t>& ids) override
    {
        model.onRowsInserted(itemId, position, ids);
    }
    void onModifyTableRow(const Guid& itemId, const TableRowRecord& row) override { model.onRowModified(itemId, row); }
    void onDeleteTableRows(const Guid& itemId, const QList<int32_t>& ids) override { model.onRowsDeleted(itemId, ids); }
    void onClearTable(const Guid& itemId) override { model.onTableCleared(itemId); }
    void onUpdateTableCell(const Guid& itemId, const TableCellRecord& cell) override
    {
        model.onCellUpdated(itemId, cell);
    }
    void onClearTableCells(const Guid& itemId, const QList<int32_t>& ids) override
    {
        model.onCellsCleared(itemId, ids);
    }

    TableModel model;
};

// Every item shows the cell its row holds for its column, or none.
void checkItems(const TableModel& model)
{
    const TableRecord& table = model.record();
    if (size_t(model.rowCount()) != table.m_rows.size() || size_t(model.columnCount()) != table.m_headers.size())
        std::abort();
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c) {
            const TableCellItem* item = model.cellItem(r, c);
            if (!item || item->row() != table.m_rows[size_t(r)].get()
                || item->column() != table.m_headers[size_t(c)].get())
                std::abort();
            const TableCellRecord* cell = item->cell();
            if (cell && cell->m_cellId != 0 && table.findCell(cell->m_cellId) != cell)
                std::abort();
            if (item->text() != (cell ? cell->m_text2 : QString()))
                std::abort();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > size_t(kMaxObjMsgBytes / 2))
        return 0;
    fuzzgui::application("tableModel");
    TableRoom room;
    room.model.openTable(kTable, fuzzroom::id(0x52));
    bool first = true;
    fuzzroom::forEachMessage(data, size, [&](ObjMsg* msg) {
        if (first) {
            first = false;
            msg->rewindPayload();
            room.model.load(*msg);
            msg->release();
        } else {
            room.onMessage(msg);
        }
        checkItems(room.model);
    });
    TableModel again(&room, nullptr);
    again.openTable(kTable, fuzzroom::id(0x52));
    QObjMsg stored(room.model.storedForm());
    again.load(stored);
    if (again.rowCount() != room.model.rowCount() || again.columnCount() != room.model.columnCount())
        std::abort();
    return 0;
}
