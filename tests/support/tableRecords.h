#pragma once
// Shared tables for the tests: a stored table built from columns and cells, and the table requests a
// loopback room server took, read back from their bytes.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/tableRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <initializer_list>

namespace tabletest {

struct Column {
    uint8_t type;
    QString title;
};

struct Cell {
    int row;
    int column;
    QString text;
};

// Columns with ids 1, 2, ..., rows with ids 11, 12, ..., and cells with ids 1001, 1002, ...
inline QByteArray storedTable(const QList<Column>& columns, int rows, const QList<Cell>& cells, int32_t counter = 0)
{
    TableRecord table;
    for (int c = 0; c < columns.size(); ++c) {
        TableHeaderRecord* header = table.addHeader(c + 1);
        header->m_type = columns[c].type;
        header->m_text = columns[c].title;
        header->m_value2 = columns[c].type == 2 ? 2 : 0;
    }
    for (int r = 0; r < rows; ++r)
        table.addRow(11 + r);
    int32_t id = 1001;
    for (const Cell& cell : cells) {
        auto made = std::make_unique<TableCellRecord>(
            QStringLiteral("Seeder"), cell.text, id++, cell.column + 1, 11 + cell.row);
        table.m_rows[size_t(cell.row)]->m_cells.push_back(std::move(made));
    }
    table.m_value = counter;
    ObjMsg msg(OP_STORED_TABLE);
    table.write(msg);
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

// The cell record of a 31263 message (header included).
inline TableCellRecord cellOf(const QByteArray& bytes)
{
    QObjMsg msg(bytes);
    msg.rewindPayload();
    Guid table;
    msg.readGuid(table);
    TableCellRecord cell;
    cell.read(msg);
    return cell;
}

// The ids of a message holding a Guid, a count and the ids (31257, 31261, 31264).
inline QList<int32_t> idsOf(const QByteArray& bytes)
{
    QObjMsg msg(bytes);
    msg.rewindPayload();
    Guid table;
    msg.readGuid(table);
    uint32_t count = 0;
    msg.readU32(count);
    QList<int32_t> ids;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        msg.readInt32(id);
        ids << id;
    }
    return ids;
}

} // namespace tabletest
