/*
 * Keeps a table as owned lists of columns and rows, with the cells inside their rows, reads and
 * writes it as one versioned message, and edits it by id. Reading checks counts before they drive
 * loops, and a table that cannot be read whole is left empty. Lookups by id on the table use hash
 * indexes, rebuilt by the next lookup once an edit has marked them stale. Edits to the column or
 * row lists therefore end in shapeChanged(), and cell removals in cellsChanged(). Edits that take
 * a table id change nothing when it is not this table's.
 */
#include "store/tableRecord.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "store/recordWire.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace {

// The least each entry takes on the wire (all its texts empty, no choices, no cells), so that a
// count from outside is checked against the bytes left before it drives a loop.
constexpr uint32_t kMinChoiceBytes = 4;
// In wire order: type, id, value, second value, flag, text count and choice count, 19 bytes in
// all. A message with 100 bytes left can thus announce at most 5 columns. A field added to write()
// and read() must be added here as well.
constexpr uint32_t kMinHeaderBytes = 1 + 4 + 4 + 1 + 1 + 4 + 4;
// Row id, value, flag and cell count: 13 bytes.
constexpr uint32_t kMinRowBytes = 4 + 4 + 1 + 4;
// Three ids, two text counts, the time, the style bytes, the font size, and one byte for each
// flag.
constexpr uint32_t kMinCellBytes = 4 + 4 + 4 + 4 + 4 + 4 + TableCellRecord::kStyleBytes + 4 + TableCellRecord::kFlags;
// Distinct editors' names a stored table's cells share; a table of more editors keeps the others apart.
constexpr int kSharedEditorNames = 64;

// False both when the count itself is cut and when that many entries could not fit in the rest of
// the message.
bool readCount(ObjMsg& msg, uint32_t minEntryBytes, uint32_t& count)
{
    return msg.readU32(count) && RecordWire::countFits(msg, count, minEntryBytes);
}

bool readBool(ObjMsg& msg, bool& value)
{
    uint8_t b = 0;
    if (!msg.readU8(b))
        return false;
    value = b != 0;
    return true;
}

// How many times each id is listed: each listing takes one entry of that id.
QHash<int32_t, int> listings(const QList<int32_t>& ids)
{
    QHash<int32_t, int> out;
    for (int32_t id : ids)
        ++out[id];
    return out;
}

// Takes out of the list the first entries of each listed id, in the list's order, as many as the id is
// listed, in one pass; the listings left over are what was not found.
template<typename T, typename Id>
void takeListed(std::vector<std::unique_ptr<T>>& list, QHash<int32_t, int>& listed, Id idOf)
{
    // The counts go down as entries match. With ids 5, 7, 5 and 5 listed once, the first 5 goes
    // and 7, 5 remain. Only the owning pointers shift in the list, so addresses of the surviving
    // entries stay valid.
    list.erase(std::remove_if(list.begin(), list.end(),
                   [&](const std::unique_ptr<T>& entry) {
                       auto it = listed.find(idOf(*entry));
                       if (it == listed.end())
                           return false;
                       // A used-up id is dropped from the hash, so later entries with that id are
                       // kept and an empty hash means that everything listed was found.
                       if (--it.value() == 0)
                           listed.erase(it);
                       return true;
                   }),
        list.end());
}

template<typename T, typename Pred> int indexWhere(const std::vector<std::unique_ptr<T>>& list, Pred pred)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (pred(*list[i]))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

// ---- header

void TableHeaderRecord::write(ObjMsg& msg) const
{
    // The order and widths here must stay the same as in read(), since the format carries no field
    // names.
    msg.writeU8(m_type);
    msg.writeInt32(m_id);
    msg.writeU32(m_value);
    msg.writeU8(m_value2);
    msg.writeU8(m_flag ? 1 : 0);
    msg.writeString(m_text);
    msg.writeU32(static_cast<uint32_t>(m_choices.size()));
    for (const QString& c : m_choices)
        msg.writeString(c);
}

// Reads into a local record and assigns it only when whole, so a refused header leaves this one
// unchanged.
bool TableHeaderRecord::read(ObjMsg& msg)
{
    TableHeaderRecord in;
    uint32_t choices = 0;
    bool ok = msg.readU8(in.m_type) && msg.readInt32(in.m_id) && msg.readU32(in.m_value) && msg.readU8(in.m_value2)
        && readBool(msg, in.m_flag) && RecordWire::readText(msg, in.m_text) && readCount(msg, kMinChoiceBytes, choices);
    // A cut choice ends the loop through ok; the partly filled local record is then thrown away.
    for (uint32_t i = 0; ok && i < choices; ++i) {
        QString c;
        ok = RecordWire::readText(msg, c);
        in.m_choices.append(c);
    }
    if (!ok) {
        RecordWire::logRefused("TableHeaderRecord", msg);
        return false;
    }
    *this = in;
    return true;
}

// ---- cell

TableCellRecord::TableCellRecord()
    : m_time(static_cast<uint32_t>(currentTimeMillis() / 1000))
{
}

// Goes through the default constructor so that the new cell is stamped with the current time in
// seconds.
TableCellRecord::TableCellRecord(
    const QString& text, const QString& text2, int32_t cellId, int32_t headerId, int32_t rowId)
    : TableCellRecord()
{
    m_text = text;
    m_text2 = text2;
    m_cellId = cellId;
    m_headerId = headerId;
    m_rowId = rowId;
}

void TableCellRecord::write(ObjMsg& msg) const
{
    msg.writeInt32(m_cellId);
    msg.writeInt32(m_headerId);
    msg.writeInt32(m_rowId);
    msg.writeString(m_text);
    msg.writeString(m_text2);
    msg.writeU32(m_time);
    for (uint8_t s : m_style)
        msg.writeU8(s);
    msg.writeU32(m_fontSize);
    for (bool f : m_flags)
        msg.writeU8(f ? 1 : 0);
}

bool TableCellRecord::read(ObjMsg& msg)
{
    TableCellRecord in;
    bool ok = msg.readInt32(in.m_cellId) && msg.readInt32(in.m_headerId) && msg.readInt32(in.m_rowId)
        && RecordWire::readText(msg, in.m_text) && RecordWire::readText(msg, in.m_text2) && msg.readU32(in.m_time);
    // Once a field has failed, the remaining steps read nothing more, so the position in the
    // refusal log is where reading stopped.
    for (uint8_t& s : in.m_style)
        ok = ok && msg.readU8(s);
    ok = ok && msg.readU32(in.m_fontSize);
    for (bool& f : in.m_flags)
        ok = ok && readBool(msg, f);
    if (!ok) {
        RecordWire::logRefused("TableCellRecord", msg);
        return false;
    }
    *this = in;
    return true;
}

// ---- row

TableRowRecord::~TableRowRecord() = default;

// Reads only what precedes the cells. In a stored table the cell count comes next, and readBody()
// reads it. The members are set together after all three reads succeed.
bool TableRowRecord::readAttributes(ObjMsg& msg)
{
    int32_t rowId = 0;
    uint32_t value = 0;
    bool flag = false;
    if (!(msg.readInt32(rowId) && msg.readU32(value) && readBool(msg, flag))) {
        RecordWire::logRefused("TableRowRecord", msg);
        return false;
    }
    m_rowId = rowId;
    m_value = value;
    m_flag = flag;
    return true;
}

// A linear search of this row that gives the first match, or null. The row keeps ownership of the
// cell.
TableCellRecord* TableRowRecord::cellForHeader(int32_t headerId) const
{
    const int i = indexWhere(m_cells, [&](const TableCellRecord& c) { return c.m_headerId == headerId; });
    return i < 0 ? nullptr : m_cells[i].get();
}

TableCellRecord* TableRowRecord::findCell(int32_t cellId) const
{
    const int i = indexWhere(m_cells, [&](const TableCellRecord& c) { return c.m_cellId == cellId; });
    return i < 0 ? nullptr : m_cells[i].get();
}

// ---- table

TableRecord::~TableRecord() = default;

// Each side is limited before the two are multiplied, which keeps the product small. Passing 0
// rows tests the columns alone, as readBody() does before the row count is known.
bool TableRecord::shapeFits(int64_t rows, int64_t columns)
{
    return rows >= 0 && columns >= 0 && rows <= kMaxRows && columns <= kMaxColumns && rows * columns <= kMaxGridCells;
}

// The cell index goes stale with the rows because its entries point at the row holding the cell,
// and that row may have been deleted.
void TableRecord::shapeChanged()
{
    m_rowsIndexed = false;
    m_headersIndexed = false;
    m_cellsIndexed = false;
}

// Enough when only cells were removed: the positions of rows and columns still hold.
void TableRecord::cellsChanged()
{
    m_cellsIndexed = false;
}

// Rebuilds all three indexes in one pass, whichever was stale. The first entry of a repeated id
// wins: rows 10, 20, 10 give 10 at position 0 and 20 at position 1. It is const but writes the
// index members, so even a plain lookup can change the table's state.
void TableRecord::reindex() const
{
    m_rowAt.clear();
    m_rowAt.reserve(int(m_rows.size()));
    m_cellAt.clear();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        TableRowRecord* row = m_rows[i].get();
        if (!m_rowAt.contains(row->m_rowId))
            m_rowAt.insert(row->m_rowId, int(i));
        for (const auto& cell : row->m_cells)
            if (!m_cellAt.contains(cell->m_cellId))
                m_cellAt.insert(cell->m_cellId, CellPlace { row, cell.get() });
    }
    m_headerAt.clear();
    m_headerAt.reserve(int(m_headers.size()));
    for (size_t i = 0; i < m_headers.size(); ++i)
        if (!m_headerAt.contains(m_headers[i]->m_id))
            m_headerAt.insert(m_headers[i]->m_id, int(i));
    m_rowsIndexed = m_headersIndexed = m_cellsIndexed = true;
    // The sizes let a lookup notice entries added or removed directly in the lists. A direct
    // change that keeps the size the same goes unnoticed, so it needs shapeChanged().
    m_indexedRows = m_rows.size();
    m_indexedHeaders = m_headers.size();
}

// Unlike clear(), this also sets m_value back to 0. Both keep the table id and the version.
void TableRecord::empty()
{
    m_headers.clear();
    m_rows.clear();
    m_loaded = false;
    m_value = 0;
    shapeChanged();
}

void TableRecord::clear()
{
    m_headers.clear();
    m_rows.clear();
    m_loaded = false;
    shapeChanged();
}

// Writes the version first, then the value, the counted columns and the counted rows, each row
// followed by its counted cells. readBody() depends on this order, as does the version test in
// read().
void TableRecord::write(ObjMsg& msg) const
{
    msg.writeU16(kVersion);
    msg.writeInt32(m_value);
    msg.writeU32(static_cast<uint32_t>(m_headers.size()));
    for (const auto& h : m_headers)
        h->write(msg);
    msg.writeU32(static_cast<uint32_t>(m_rows.size()));
    for (const auto& row : m_rows) {
        msg.writeInt32(row->m_rowId);
        msg.writeU32(row->m_value);
        msg.writeU8(row->m_flag ? 1 : 0);
        msg.writeU32(static_cast<uint32_t>(row->m_cells.size()));
        for (const auto& c : row->m_cells)
            c->write(msg);
    }
}

// Fills the lists as it goes and may stop halfway; read() then empties the table, so this must not
// be called without that cleanup.
bool TableRecord::readBody(ObjMsg& msg)
{
    uint32_t headers = 0;
    if (!(msg.readInt32(m_value) && readCount(msg, kMinHeaderBytes, headers)))
        return false;
    // A count can fit in the message and still exceed the table's limits, so both are tested, and
    // before any column is made.
    if (!shapeFits(0, headers)) {
        vlogPrintf("TableRecord: %u columns, more than %d", headers, kMaxColumns);
        return false;
    }
    for (uint32_t i = 0; i < headers; ++i) {
        auto h = std::make_unique<TableHeaderRecord>();
        if (!h->read(msg))
            return false;
        m_headers.push_back(std::move(h));
    }
    uint32_t rows = 0;
    if (!readCount(msg, kMinRowBytes, rows))
        return false;
    // Tested again now that both sides are known, before the first row is allocated.
    if (!shapeFits(rows, headers)) {
        vlogPrintf("TableRecord: %u rows of %u columns, beyond %d rows or %lld positions", rows, headers, kMaxRows,
            static_cast<long long>(kMaxGridCells));
        return false;
    }
    // The few editors' names of a table's cells are kept once each, shared by their cells.
    QSet<QString> editors;
    for (uint32_t i = 0; i < rows; ++i) {
        auto row = std::make_unique<TableRowRecord>();
        uint32_t cells = 0;
        if (!(row->readAttributes(msg) && readCount(msg, kMinCellBytes, cells)))
            return false;
        // The count is checked against the bytes left.
        row->m_cells.reserve(cells);
        for (uint32_t j = 0; j < cells; ++j) {
            auto c = std::make_unique<TableCellRecord>();
            if (!c->read(msg))
                return false;
            // Assigning the known string makes the cell share its character data instead of
            // keeping its own copy. Once the set is full, names already in it are still shared.
            const auto known = editors.constFind(c->m_text);
            if (known != editors.constEnd())
                c->m_text = *known;
            else if (editors.size() < kSharedEditorNames)
                editors.insert(c->m_text);
            row->m_cells.push_back(std::move(c));
        }
        m_rows.push_back(std::move(row));
    }
    return true;
}

// The old content is dropped before anything is read, so a failure does not bring it back.
// m_loaded becomes true only at the end. After an unknown version, m_version keeps the number that
// was read.
bool TableRecord::read(ObjMsg& msg)
{
    empty();
    if (!msg.readU16(m_version)) {
        RecordWire::logRefused("TableRecord", msg);
        return false;
    }
    if (m_version != kVersion) {
        vlogPrintf("TableRecord: unknown table version %u; table left empty", static_cast<unsigned>(m_version));
        return false;
    }
    if (!readBody(msg)) {
        RecordWire::logRefused("TableRecord", msg);
        empty();
        return false;
    }
    shapeChanged();
    m_loaded = true;
    return true;
}

TableHeaderRecord* TableRecord::findHeader(int32_t id) const
{
    const int i = headerIndex(id);
    return i < 0 ? nullptr : m_headers[i].get();
}

// Gives -1 for an unknown id. The position holds only until the column list next changes.
int TableRecord::headerIndex(int32_t id) const
{
    if (!m_headersIndexed || m_indexedHeaders != m_headers.size())
        reindex();
    return m_headerAt.value(id, -1);
}

TableRowRecord* TableRecord::findRow(int32_t rowId) const
{
    const int i = rowIndex(rowId);
    return i < 0 ? nullptr : m_rows[i].get();
}

// Works as headerIndex() does, for rows; insertRows() takes the -1 to mean the end of the list.
int TableRecord::rowIndex(int32_t rowId) const
{
    if (!m_rowsIndexed || m_indexedRows != m_rows.size())
        reindex();
    return m_rowAt.value(rowId, -1);
}

// The index is also rebuilt when the number of rows differs, but cells added or removed directly
// in a row are not noticed here; such code has to call cellsChanged(). setCell() relies on a null
// result for an id the table does not have.
TableCellRecord* TableRecord::findCell(int32_t cellId) const
{
    if (!m_cellsIndexed || m_indexedRows != m_rows.size())
        reindex();
    return m_cellAt.value(cellId).cell;
}

// Columns, rows and cells draw from one set of ids, so the maximum is taken over all three. Ids
// are compared as unsigned, which ranks a negative id above the positive ones. An empty table
// yields kIdStep.
int32_t TableRecord::nextId() const
{
    uint32_t largest = 0;
    for (const auto& h : m_headers)
        largest = std::max(largest, static_cast<uint32_t>(h->m_id));
    for (const auto& row : m_rows) {
        largest = std::max(largest, static_cast<uint32_t>(row->m_rowId));
        for (const auto& c : row->m_cells)
            largest = std::max(largest, static_cast<uint32_t>(c->m_cellId));
    }
    return static_cast<int32_t>(largest + kIdStep);
}

// The table owns the new column. The returned pointer stays good while the list grows, since the
// list holds pointers, and ends with the column's removal.
TableHeaderRecord* TableRecord::addHeader(int32_t id)
{
    auto h = std::make_unique<TableHeaderRecord>();
    h->m_type = TableHeaderRecord::kLocalType;
    h->m_id = id;
    m_headers.push_back(std::move(h));
    shapeChanged();
    return m_headers.back().get();
}

TableRowRecord* TableRecord::addRow(int32_t rowId)
{
    m_rows.push_back(std::make_unique<TableRowRecord>(rowId));
    shapeChanged();
    return m_rows.back().get();
}

TableRowRecord* TableRecord::insertRow(int32_t beforeRowId, int32_t rowId)
{
    return m_rows[size_t(insertRows(beforeRowId, { rowId }))].get();
}

// A beforeRowId of 0 or one not found appends. With rows 10, 20, inserting 30, 40 before 20 gives
// 10, 30, 40, 20 and returns 1, the position of the first new row.
int TableRecord::insertRows(int32_t beforeRowId, const QList<int32_t>& rowIds)
{
    int at = beforeRowId == 0 ? -1 : rowIndex(beforeRowId);
    if (at < 0)
        at = int(m_rows.size());
    std::vector<std::unique_ptr<TableRowRecord>> made;
    made.reserve(size_t(rowIds.size()));
    for (int32_t id : rowIds)
        made.push_back(std::make_unique<TableRowRecord>(id));
    // One insert of the whole batch shifts the later rows once, rather than once per new row.
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    shapeChanged();
    return at;
}

bool TableRecord::deleteRow(int32_t rowId)
{
    return deleteRows({ rowId }) > 0;
}

// An id listed twice removes up to two rows of that id. The result counts the rows really removed,
// so unknown ids add nothing. The cells go with their rows.
int TableRecord::deleteRows(const QList<int32_t>& rowIds)
{
    QHash<int32_t, int> listed = listings(rowIds);
    const size_t before = m_rows.size();
    takeListed(m_rows, listed, [](const TableRowRecord& row) { return row.m_rowId; });
    shapeChanged();
    return int(before - m_rows.size());
}

bool TableRecord::deleteHeader(int32_t id)
{
    return deleteHeaders({ id }) > 0;
}

int TableRecord::deleteHeaders(const QList<int32_t>& ids)
{
    // The full request is kept beside the working copy, because takeListed() uses that one up and
    // the difference shows which ids were found.
    const QHash<int32_t, int> asked = listings(ids);
    QHash<int32_t, int> listed = asked;
    const size_t before = m_headers.size();
    takeListed(m_headers, listed, [](const TableHeaderRecord& h) { return h.m_id; });
    // The cells of the columns taken go with them.
    QSet<int32_t> gone;
    // An id counts as found when fewer listings are left than were asked. If 3 and 9 are asked and
    // only column 3 exists, 3 has 0 left of 1 and its cells go, while 9 still has 1 of 1 and no
    // cell is touched for it.
    for (auto it = asked.cbegin(); it != asked.cend(); ++it)
        if (listed.value(it.key()) < it.value())
            gone.insert(it.key());
    if (!gone.isEmpty()) {
        for (const auto& row : m_rows) {
            auto& cells = row->m_cells;
            cells.erase(
                std::remove_if(cells.begin(), cells.end(), [&](const auto& c) { return gone.contains(c->m_headerId); }),
                cells.end());
        }
    }
    shapeChanged();
    return int(before - m_headers.size());
}

// Takes ownership in any case: a header refused for a wrong table id is destroyed on return. As
// with rows, 0 or an unknown id before which to insert means the end.
bool TableRecord::insertHeader(const Guid& tableId, int32_t beforeHeaderId, std::unique_ptr<TableHeaderRecord> header)
{
    if (tableId != m_tableId || !header)
        return false;
    const int at = beforeHeaderId == 0 ? -1 : headerIndex(beforeHeaderId);
    if (at < 0)
        m_headers.push_back(std::move(header));
    else
        m_headers.insert(m_headers.begin() + at, std::move(header));
    shapeChanged();
    return true;
}

bool TableRecord::addCellToRow(const Guid& tableId, std::unique_ptr<TableCellRecord> cell)
{
    if (tableId != m_tableId || !cell)
        return false;
    TableRowRecord* row = findRow(cell->m_rowId);
    if (!row) {
        vlogPrintf("TableRecord: cell %d names row %d, which the table does not have; dropped",
            static_cast<int>(cell->m_cellId), static_cast<int>(cell->m_rowId));
        return false;
    }
    // The index is updated in place, so adding many cells does not force a rebuild for each. This
    // must come before the move, which leaves cell null; the object's address does not change, so
    // the stored pointer holds.
    if (m_cellsIndexed && !m_cellAt.contains(cell->m_cellId))
        m_cellAt.insert(cell->m_cellId, CellPlace { row, cell.get() });
    row->m_cells.push_back(std::move(cell));
    return true;
}

// Overwrites the cell with this id, or adds one to the row it names. Returns the table's own cell,
// not the argument, or null when refused.
TableCellRecord* TableRecord::setCell(const Guid& tableId, const TableCellRecord& cell)
{
    if (tableId != m_tableId)
        return nullptr;
    TableCellRecord* target = findCell(cell.m_cellId);
    if (!target) {
        // A cell needs its row; one that names a row we never saw is refused rather than guessed at.
        TableRowRecord* row = findRow(cell.m_rowId);
        if (!row) {
            vlogPrintf("TableRecord: cell %d names row %d, which the table does not have; not set",
                static_cast<int>(cell.m_cellId), static_cast<int>(cell.m_rowId));
            return nullptr;
        }
        row->m_cells.push_back(
            std::make_unique<TableCellRecord>(cell.m_text, cell.m_text2, cell.m_cellId, cell.m_headerId, cell.m_rowId));
        target = row->m_cells.back().get();
        // A stale index is left alone, as the next lookup that needs it rebuilds it from the rows.
        if (m_cellsIndexed)
            m_cellAt.insert(cell.m_cellId, CellPlace { row, target });
    }
    *target = cell;
    return target;
}

// True means the table id matched, not that a cell was removed: ids that are not found are passed
// over. The scan stops at the row where the last listing is used up.
bool TableRecord::deleteCells(const Guid& tableId, const QList<int32_t>& cellIds)
{
    if (tableId != m_tableId)
        return false;
    // Each listed id takes the first cell of that id still there, the rows read from the top.
    QHash<int32_t, int> listed = listings(cellIds);
    for (const auto& row : m_rows) {
        if (listed.isEmpty())
            break;
        takeListed(row->m_cells, listed, [](const TableCellRecord& c) { return c.m_cellId; });
    }
    cellsChanged();
    return true;
}

// Only the value and the flag are taken over; the cells of the given row are ignored. No position
// or id changes, so the indexes stay valid.
bool TableRecord::updateRowAttributes(const Guid& tableId, const TableRowRecord& row)
{
    if (tableId != m_tableId)
        return false;
    TableRowRecord* mine = findRow(row.m_rowId);
    if (!mine)
        return false;
    mine->m_value = row.m_value;
    mine->m_flag = row.m_flag;
    return true;
}

// Rows and columns stay. Cell pointers obtained earlier are dangling after this, which is why the
// cell index is marked stale too.
bool TableRecord::clearCells(const Guid& tableId)
{
    if (tableId != m_tableId)
        return false;
    for (const auto& row : m_rows)
        row->m_cells.clear();
    cellsChanged();
    return true;
}
