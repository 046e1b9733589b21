#pragma once
// What a shared table's model must hold whatever it was sent: a shape within the record's limits, every
// id found by the record's index where it stands, and every grid position's item pointing at its row
// and column and showing the cell it holds (or none), so that no item outlives its cell.
#include "store/tableRecord.h"
#include "ui/content/tableModel.h"

#include <cstdlib>

namespace fuzztable {

inline void checkModel(const TableModel& model)
{
    const TableRecord& table = model.record();
    if (size_t(model.rowCount()) != table.m_rows.size() || size_t(model.columnCount()) != table.m_headers.size())
        std::abort();
    if (!TableRecord::shapeFits(model.rowCount(), model.columnCount()))
        std::abort();
    for (size_t r = 0; r < table.m_rows.size(); ++r)
        if (table.rowIndex(table.m_rows[r]->m_rowId) != int(r))
            std::abort();
    for (size_t c = 0; c < table.m_headers.size(); ++c)
        if (table.headerIndex(table.m_headers[c]->m_id) != int(c))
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

} // namespace fuzztable
