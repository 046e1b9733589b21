// The loopback room server's shared tables: it numbers new columns, rows and cells, relays every table
// change to everybody in the room, the author included, and applies each one to the table it stores, so
// that a later data request gives the table as it now is.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"
#include "store/tableRecord.h"

#include <memory>

namespace {

// Each request works on a TableRecord rebuilt from the item's stored bytes, which onTableMessage
// changes, broadcasts and finally writes back through storeTable. Loading and storing must use the
// same key, the 16 raw bytes of the data id. Columns, rows and cells draw their ids from the
// single counter behind freshTableId. Requests that may need a new id are answered with a newly
// built message carrying it, while the others are relayed as they came. If the room has no such
// item, the change is still sent out but nothing is stored.
QByteArray dataKey(const Guid& id)
{
    return QByteArray(reinterpret_cast<const char*>(id.bytes), 16);
}

QList<int32_t> readIds(ObjMsg& msg)
{
    uint32_t count = 0;
    msg.readU32(count);
    QList<int32_t> ids;
    // The count comes from the sender, so the loop also stops when fewer than four bytes are left:
    // a count of 1000 followed by 8 bytes gives two ids.
    for (uint32_t i = 0; i < count && msg.remaining() >= 4; ++i) {
        int32_t id = 0;
        msg.readInt32(id);
        ids << id;
    }
    return ids;
}

QByteArray finished(ObjMsg& msg)
{
    // The message is finalized before its buffer is copied; the returned array is a deep copy and
    // stays valid after msg is gone.
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

} // namespace

QList<uint16_t> FakeRoomServer::tableOpcodes()
{
    return { OP_INSERT_TABLE_HEADER, OP_MODIY_TABLE_HEADER, OP_DELETE_TABLE_COLUMNS, OP_INSERT_TABLE_ROWS,
        OP_DELETE_TABLE_ROWS, OP_CLEAR_TABLE, OP_UPDATE_TABLE_CELL, OP_CLEAR_TABLE_CELLS };
}

// Gives the caller a separate copy, so changes to it are lost unless storeTable follows. The
// result is null when the room has no such item, but an empty table when the item exists without
// data.
std::unique_ptr<TableRecord> FakeRoomServer::storedTable(uint64_t roomId, const Guid& itemId) const
{
    const ContentStore store = m_content.value(roomId);
    for (const DBItem& item : store.items) {
        if (item.itemID != itemId)
            continue;
        const DBData data = store.data.value(dataKey(item.dataID));
        auto table = std::make_unique<TableRecord>(itemId, item.dataID);
        if (data.blob && data.size > 0) {
            QObjMsg msg(QByteArray(reinterpret_cast<const char*>(data.blob), data.size));
            table->read(msg);
        }
        return table;
    }
    return nullptr;
}

// The new bytes replace the old ones under the same data id. The item's dataSize is updated with
// them, so that the item and its data agree on the length.
void FakeRoomServer::storeTable(uint64_t roomId, const TableRecord& table)
{
    ObjMsg msg(OP_STORED_TABLE);
    table.write(msg);
    const QByteArray bytes = finished(msg);
    ContentStore& store = m_content[roomId];
    store.data.insert(dataKey(table.m_dataId),
        DBData(table.m_dataId, uint16_t(kStoredTableType), bytes.constData(), int32_t(bytes.size())));
    for (DBItem& item : store.items)
        if (item.itemID == table.m_tableId)
            item.dataSize = int32_t(bytes.size());
}

int32_t FakeRoomServer::freshTableId(const TableRecord* table)
{
    int32_t id = m_nextTableId++;
    // The counter jumps ahead when the table's own next id is higher: with the counter at 5 and
    // nextId() at 9, the result is 9 and the counter becomes 10. Without a table the counter alone
    // decides.
    if (table && table->nextId() > id) {
        id = table->nextId();
        m_nextTableId = id + 1;
    }
    return id;
}

bool FakeRoomServer::onTableMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    const uint16_t opcode = msg.opcode();
    if (!tableOpcodes().contains(opcode))
        return false;
    Q_UNUSED(userId);
    Guid itemId;
    msg.readGuid(itemId);
    std::unique_ptr<TableRecord> table = storedTable(roomId, itemId);
    switch (opcode) {
    case OP_INSERT_TABLE_HEADER: {
        int32_t before = 0;
        msg.readInt32(before);
        auto header = std::make_unique<TableHeaderRecord>();
        // An unreadable column is dropped, with no broadcast and no store, yet true is returned
        // because the opcode was handled here.
        if (!header->read(msg))
            return true;
        header->m_id = freshTableId(table.get());
        ObjMsg out(OP_INSERT_TABLE_HEADER);
        out.writeGuid(itemId);
        out.writeInt32(before);
        // The column must be written out before the insertion below, which moves the pointer away
        // and leaves header null.
        header->write(out);
        if (table)
            table->insertHeader(itemId, before, std::move(header));
        sendToAll(roomId, finished(out));
        break;
    }
    case OP_MODIY_TABLE_HEADER: {
        TableHeaderRecord header;
        if (!header.read(msg))
            return true;
        // The id in the message picks the column to overwrite; if the table has no such column,
        // the message is only relayed.
        if (table)
            if (TableHeaderRecord* mine = table->findHeader(header.m_id))
                *mine = header;
        sendToAll(roomId, wholeMessage(msg));
        break;
    }
    case OP_DELETE_TABLE_COLUMNS: {
        const QList<int32_t> ids = readIds(msg);
        if (table)
            for (int32_t id : ids)
                table->deleteHeader(id);
        sendToAll(roomId, wholeMessage(msg));
        break;
    }
    case OP_INSERT_TABLE_ROWS: {
        int32_t before = 0;
        msg.readInt32(before);
        uint32_t count = 0;
        msg.readU32(count);
        QList<int32_t> ids;
        // A request for more than kMaxTableRowsPerRequest rows is cut to that number, and the
        // answer's count is taken from the ids really given.
        for (uint32_t i = 0; i < count && i < kMaxTableRowsPerRequest; ++i) {
            const int32_t id = freshTableId(table.get());
            ids << id;
            if (table)
                table->insertRow(before, id);
        }
        // Records the number asked for, before the cut.
        m_tableRowRequests.append(count);
        ObjMsg out(OP_TABLE_ROWS_INSERTED);
        out.writeGuid(itemId);
        out.writeInt32(before);
        out.writeU32(uint32_t(ids.size()));
        for (int32_t id : qAsConst(ids))
            out.writeInt32(id);
        sendToAll(roomId, finished(out));
        break;
    }
    case OP_DELETE_TABLE_ROWS: {
        const QList<int32_t> ids = readIds(msg);
        if (table)
            for (int32_t id : ids)
                table->deleteRow(id);
        sendToAll(roomId, wholeMessage(msg));
        break;
    }
    case OP_CLEAR_TABLE:
        if (table)
            table->clearCells(itemId);
        sendToAll(roomId, wholeMessage(msg));
        break;
    case OP_UPDATE_TABLE_CELL: {
        TableCellRecord cell;
        if (!cell.read(msg))
            return true;
        // Cell id 0 asks the room for an id; any other id is kept. This comes before both setCell
        // and the broadcast, so that the stored cell and the one sent out carry the same id.
        if (cell.m_cellId == 0)
            cell.m_cellId = freshTableId(table.get());
        if (table)
            table->setCell(itemId, cell);
        ObjMsg out(OP_UPDATE_TABLE_CELL);
        out.writeGuid(itemId);
        cell.write(out);
        sendToAll(roomId, finished(out));
        break;
    }
    case OP_CLEAR_TABLE_CELLS: {
        const QList<int32_t> ids = readIds(msg);
        if (table)
            table->deleteCells(itemId, ids);
        sendToAll(roomId, wholeMessage(msg));
        break;
    }
    default:
        return false;
    }
    // Every case that ends in break arrives here. The table is only a copy, so without this step
    // the next request would load the state from before the change.
    if (table)
        storeTable(roomId, *table);
    return true;
}

std::unique_ptr<TableRecord> FakeRoomServer::tableOf(uint64_t roomId, const Guid& itemId) const
{
    return storedTable(roomId, itemId);
}
