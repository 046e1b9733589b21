/*
 * Turns decoded room messages into direct calls on the table model and notes view. A message given
 * to onMessage reaches the overrides below through the RoomApi base, and each passes its arguments
 * on unchanged. Outgoing messages end in the three send overrides, which release them, so a target
 * can inspect the counts afterwards.
 */
#pragma once
// The room of the targets that drive the collaborative items: the room protocol's table callbacks go to
// its table model and its notes callbacks to a notes view when it has one, as the room window hands
// them over; what the room would send is counted by opcode and dropped.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "roomInput.h"
#include "ui/content/notesWidget.h"
#include "ui/content/tableModel.h"

#include <QHash>
#include <memory>

namespace fuzzcollab {

class CollabRoom : public RoomApi {
public:
    CollabRoom()
        : RoomApi(fuzzroom::kLocalUser, 0, 0, fuzzroom::kRoomId)
        , model(this, nullptr)
    {
    }
    void send(ObjMsg* msg, SendFlag, SendStream) override
    {
        // The opcode is read before release, since dropping the last reference may free the
        // message.
        ++sent[msg->opcode()];
        msg->release();
    }
    // Released without being counted, so a check on the counters does not notice these messages.
    void sendToServer(ObjMsg* msg) override { msg->release(); }
    void sendToVideoAnalytics(ObjMsg* msg) override { msg->release(); }

    void onInsertTableHeader(const Guid& itemId, int32_t position, TableHeaderRecord* header) override
    {
        // The header arrives as an owning raw pointer; wrapping it here passes that ownership to
        // the model.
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

    void onTextCursorPos(const Guid& dataId, uint32_t position) override
    {
        // Without a view the notice is dropped, so a target that drives only the table can leave
        // the pointer null.
        if (notes)
            notes->receiveCursor(dataId, position);
    }
    void onTextNotes(const Guid& dataId, const QByteArray& payload, uint32_t position) override
    {
        if (notes)
            notes->receiveText(dataId, payload, position);
    }
    void onTextSelected(const Guid& dataId, uint32_t start, uint32_t end) override
    {
        if (notes)
            notes->receiveSelection(dataId, start, end);
    }
    void onTakeNotesEdit(uint64_t userId, const QString& name) override
    {
        if (notes)
            notes->setEditOwner(userId, name);
    }

    TableModel model;
    // Not owned; it is set after construction because the view's own constructor takes the room.
    NotesWidget* notes = nullptr;
    // Sends per opcode: two of one opcode leave 2 under its key. Counts add up until the target
    // clears them.
    QHash<uint16_t, int> sent;
};

} // namespace fuzzcollab
