/*
 * Keeps a grid of Qt items in step with the record of a shared table. Typed or pasted text reaches
 * onItemChanged, which checks it, writes it to the item's cell and sends it; changes to rows and
 * columns are only requested, and the model follows when the handlers of relayed changes run.
 * Items hold plain pointers into the record, so they are removed or cleared before the records
 * they show are freed. m_live is off during loading and relayed cell changes, and onItemChanged
 * ignores what happens then. A paste that needs a larger grid waits for it.
 */
#include "ui/content/tableModel.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "ui/foundation/vDialog.h"

#include <QClipboard>
#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// TableEditDelegate writes dates in this same format, as in 3/5/2024 without leading zeros. If the
// two differed, accepts would refuse dates picked in the editor.
const QString kDateFormat = QStringLiteral("M/d/yyyy");

uint32_t nowSeconds()
{
    return uint32_t(QDateTime::currentSecsSinceEpoch());
}

QColor colourOf(const uint8_t* rgb, const QColor& fallback)
{
    // Three zero bytes stand for no colour set, so an untouched cell shows black on white.
    if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0)
        return fallback;
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// A C-locale number: optional sign, digits with an optional point, an optional exponent.
bool parseNumber(const QString& text, double& value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return false;
    bool ok = false;
    value = trimmed.toDouble(&ok);
    if (!ok) {
        // Out of range for a double: refused like one out of range for a float.
        return false;
    }
    return true;
}

// Items point at the records by position; ids that repeat, or a cell filed under another row, would let
// a later change by id free a record an item still shows.
bool idsConsistent(const TableRecord& table)
{
    auto unique = [](std::vector<int32_t>& ids) {
        std::sort(ids.begin(), ids.end());
        return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
    };
    std::vector<int32_t> columns;
    columns.reserve(table.m_headers.size());
    for (const auto& header : table.m_headers)
        columns.push_back(header->m_id);
    std::vector<int32_t> rows;
    rows.reserve(table.m_rows.size());
    std::vector<int32_t> cells;
    for (const auto& row : table.m_rows) {
        rows.push_back(row->m_rowId);
        for (const auto& cell : row->m_cells) {
            if (cell->m_rowId != row->m_rowId)
                return false;
            cells.push_back(cell->m_cellId);
        }
    }
    return unique(columns) && unique(rows) && unique(cells);
}

} // namespace

// ---- Column types ----

namespace tablecolumn {

// Gives the proxy a typed value to compare, since as text "10" would come before "9".
QVariant sortValue(const TableHeaderRecord* column, const QString& text)
{
    if (!column)
        return text;
    switch (column->m_type) {
    case kNumber: {
        if (text.isEmpty())
            return text;
        double value = 0;
        // Text left from before the column was a Number column may not parse; "abc" and "1e60"
        // both sort as 0.
        if (!parseNumber(text, value) || std::fabs(value) > double(FLT_MAX))
            value = 0;
        return QVariant(float(value));
    }
    case kDate:
        if (text.size() < 2)
            return QString();
        // A QDate sorts by calendar: as text, "10/1/2024" would come before "3/1/2024". Text that
        // doesn't match the format gives an invalid date.
        return QDate::fromString(text, kDateFormat);
    default:
        return text;
    }
}

// Expects text already trimmed and not empty; onItemChanged handles blanks before it calls this.
bool accepts(const TableHeaderRecord& column, const QString& trimmed)
{
    switch (column.m_type) {
    case kNumber: {
        double value = 0;
        // 1e39 is above the largest float and is refused, 1e-60 would become 0 as a float and is
        // refused too, while a plain 0 passes.
        if (!parseNumber(trimmed, value) || std::fabs(value) > double(FLT_MAX))
            return false;
        // A value too small for a float would be stored as 0.
        return value == 0 || float(value) != 0.0f;
    }
    case kChoice:
        return column.m_choices.contains(trimmed);
    case kDate:
        // Checks the calendar as well as the shape, so 2/30/2024 is refused.
        return QDate::fromString(trimmed, kDateFormat).isValid();
    default:
        return true;
    }
}

QString refusal(uint8_t type)
{
    switch (type) {
    case kNumber:
        return QObject::tr("Sorry, this field must be a number");
    case kChoice:
        return QObject::tr("Sorry, this field must be one of the choices");
    case kDate:
        return QObject::tr("Sorry, this field must be a date in M/d/yyyy format");
    default:
        return QString();
    }
}

Qt::Alignment alignment(uint8_t alignment)
{
    if (alignment == 2)
        return Qt::AlignRight | Qt::AlignVCenter;
    if (alignment == 1)
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace tablecolumn

// ---- Cell items ----

TableCellItem::TableCellItem() = default;

TableCellItem::~TableCellItem()
{
    dropLocalCell();
}

// Frees the cell only if this item owns it; cells of the table record are left to the record.
// m_cell still holds the old address afterwards, so a caller has to assign it next, as setCell,
// clear and adoptLocalCell do.
void TableCellItem::dropLocalCell()
{
    if (m_ownsCell)
        delete m_cell;
    m_ownsCell = false;
}

void TableCellItem::bind(TableHeaderRecord* column, TableRowRecord* row, TableCellRecord* cell)
{
    m_column = column;
    m_row = row;
    setCell(cell);
}

void TableCellItem::setCell(TableCellRecord* cell)
{
    // Showing the same cell again mustn't free it.
    if (m_ownsCell && cell != m_cell)
        dropLocalCell();
    m_cell = cell;
    if (!cell) {
        clear();
        return;
    }
    // Updated before the text is set: setData reports a change, and onItemChanged takes text equal
    // to lastText() as no edit.
    m_lastText = cell->m_text2;
    std::copy(std::begin(cell->m_style), std::end(cell->m_style), m_shownStyle);
    QStandardItem::setData(cell->m_text2, Qt::DisplayRole);
    // The colours, alignment and sort value are read from the records: the views learn of them here.
    if (model())
        emitDataChanged();
}

// Empties the item but keeps its row and column, so a later edit here can make a new cell.
void TableCellItem::clear()
{
    m_lastText.clear();
    std::fill(std::begin(m_shownStyle), std::end(m_shownStyle), uint8_t(0));
    dropLocalCell();
    m_cell = nullptr;
    QStandardItem::setData(QString(), Qt::DisplayRole);
    if (model())
        emitDataChanged();
}

QVariant TableCellItem::data(int role) const
{
    switch (role) {
    case Qt::AccessibleTextRole:
        return m_lastText;
    case Qt::UserRole:
        return tablecolumn::sortValue(m_column, m_lastText);
    // The colours of the cell as last shown: a colour command changes them only once relayed.
    case Qt::BackgroundRole:
        return colourOf(m_shownStyle, Qt::white);
    case Qt::ForegroundRole:
        // Bytes 0 to 2 of the style are the background, bytes 3 to 5 the font colour.
        return colourOf(m_shownStyle + 3, Qt::black);
    case Qt::TextAlignmentRole:
        if (m_column)
            return int(tablecolumn::alignment(m_column->m_value2));
        return QStandardItem::data(role);
    default:
        return QStandardItem::data(role);
    }
}

// Takes over a cell made here that has no id from the room yet. The item owns it until setCell
// swaps in the record's cell, clear empties the item or the item is destroyed.
TableCellRecord* TableCellItem::adoptLocalCell(std::unique_ptr<TableCellRecord> cell)
{
    dropLocalCell();
    m_cell = cell.release();
    m_ownsCell = true;
    return m_cell;
}

// ---- The model ----

TableModel::TableModel(RoomApi* room, QWidget* view, QObject* parent)
    : QStandardItemModel(parent)
    , m_room(room)
    , m_view(view)
{
    connect(this, &QStandardItemModel::itemChanged, this, &TableModel::onItemChanged);
}

TableModel::~TableModel()
{
    // The items point into the record: they go first.
    clear();
}

// Starts an empty table under new ids and gives up a paste still waiting in the old one.
void TableModel::openTable(const Guid& itemId, const Guid& dataId)
{
    m_live = false;
    clear();
    m_record.m_tableId = itemId;
    m_record.m_dataId = dataId;
    m_record.clear();
    dropPaste();
    m_live = true;
}

void TableModel::load(ObjMsg& msg)
{
    m_live = false;
    clear();
    dropPaste();
    if (m_record.read(msg) && !idsConsistent(m_record)) {
        vlogPrintf("TableModel: the stored table repeats an id or files a cell under another row; left empty");
        m_record.clear();
    }
    const int columns = int(m_record.m_headers.size());
    const int rows = int(m_record.m_rows.size());
    setColumnCount(columns);
    setRowCount(rows);
    // Cells name their column by id, so this map gives the position without searching the headers
    // for each cell.
    QHash<int32_t, int> columnOf;
    for (int c = 0; c < columns; ++c) {
        TableHeaderRecord* header = m_record.m_headers[size_t(c)].get();
        setHeaderItem(c, *header);
        columnOf.insert(header->m_id, c);
    }
    // Each row's first cell of a column, found in one pass over the row.
    std::vector<TableCellRecord*> shown(size_t(columns), nullptr);
    // fillQuietly asks for the items row by row, so the cells of a row are sorted into shown only
    // once, when r changes. Asking column by column would redo that work for every item.
    int filledRow = -1;
    fillQuietly(0, rows, 0, columns, [&](int r, int c) {
        TableRowRecord* row = m_record.m_rows[size_t(r)].get();
        if (r != filledRow) {
            filledRow = r;
            std::fill(shown.begin(), shown.end(), nullptr);
            for (const auto& cell : row->m_cells) {
                const auto at = columnOf.constFind(cell->m_headerId);
                if (at != columnOf.constEnd() && !shown[size_t(at.value())])
                    shown[size_t(at.value())] = cell.get();
            }
        }
        auto* item = new TableCellItem;
        item->bind(m_record.m_headers[size_t(c)].get(), row, shown[size_t(c)]);
        return item;
    });
    m_live = true;
    vlogPrintf("TableModel: loaded %d columns and %d rows", columns, rows);
}

// Puts the items from make into a block of the grid, row by row; the model takes ownership of
// them. The block has to exist already, as growth would go unannounced while signals are blocked.
void TableModel::fillQuietly(
    int firstRow, int rows, int firstColumn, int columns, const std::function<TableCellItem*(int, int)>& make)
{
    if (rows <= 0 || columns <= 0)
        return;
    {
        // Placing an item tells the views the whole layout changed: once per item, every view and proxy
        // would map the whole grid again. They learn of the new items as one change of the block.
        const QSignalBlocker quiet(this);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                setItem(firstRow + r, firstColumn + c, make(r, c));
    }
    emit dataChanged(index(firstRow, firstColumn), index(firstRow + rows - 1, firstColumn + columns - 1));
}

QByteArray TableModel::storedForm()
{
    // Has to come before write, so that the stored bytes carry the current nextId().
    m_record.m_value = m_record.nextId();
    ObjMsg msg(OP_STORED_TABLE);
    m_record.write(msg);
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

TableCellItem* TableModel::cellItem(int row, int column) const
{
    QStandardItem* it = item(row, column);
    // The type is checked before the cast: a position can hold no item or a plain QStandardItem.
    return it && it->type() == TableCellItem::kItemType ? static_cast<TableCellItem*>(it) : nullptr;
}

TableCellItem* TableModel::cellItem(const QModelIndex& index) const
{
    // An index of TableSortProxy has to be mapped to this model first; unmapped, it gives null and
    // not the wrong cell.
    return index.isValid() && index.model() == this ? cellItem(index.row(), index.column()) : nullptr;
}

int32_t TableModel::headerIdAt(int column) const
{
    QStandardItem* header = horizontalHeaderItem(column);
    return header ? header->data(Qt::UserRole).toInt() : 0;
}

QString TableModel::cellText(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return QString();
    return index.data(Qt::DisplayRole).toString();
}

QString TableModel::columnTitle(int column) const
{
    QStandardItem* header = horizontalHeaderItem(column);
    return header ? header->text() : QString();
}

void TableModel::setHeaderItem(int column, const TableHeaderRecord& header)
{
    auto* item = horizontalHeaderItem(column);
    if (!item) {
        item = new QStandardItem;
        setHorizontalHeaderItem(column, item);
    }
    item->setData(header.m_text, Qt::DisplayRole);
    item->setData(header.m_text, Qt::AccessibleTextRole);
    item->setData(header.m_id, Qt::UserRole);
}

// Relies on the record and the grid having rows and columns in the same order.
TableCellItem* TableModel::itemAt(int32_t rowId, int32_t headerId) const
{
    const int row = m_record.rowIndex(rowId);
    const int column = m_record.headerIndex(headerId);
    if (row < 0 || column < 0)
        return nullptr;
    return cellItem(row, column);
}

// ---- Requests ----

void TableModel::requestInsertHeader(const TableHeaderRecord& header, int32_t beforeId)
{
    m_room->sendInsertTableHeader(m_record.m_tableId, beforeId, header);
}

void TableModel::requestModifyHeader(const TableHeaderRecord& header)
{
    m_room->sendModifyTableHeader(m_record.m_tableId, header);
}

void TableModel::requestDeleteColumns(int first, int count)
{
    // The room is sent ids, not positions, as positions shift when another user's change arrives
    // first.
    QList<int32_t> ids;
    for (int c = first; c < first + count; ++c)
        if (horizontalHeaderItem(c))
            ids << headerIdAt(c);
    if (!ids.isEmpty())
        m_room->sendDeleteTableColumns(m_record.m_tableId, ids);
}

void TableModel::requestInsertRows(int32_t beforeRowId, uint32_t count)
{
    m_room->sendInsertTableRows(m_record.m_tableId, beforeRowId, count);
}

void TableModel::requestAppendRows(uint32_t count)
{
    requestInsertRows(0, count);
}

void TableModel::requestDeleteRows(int first, int count)
{
    QList<int32_t> ids;
    for (int r = first; r < first + count; ++r)
        if (r >= 0 && size_t(r) < m_record.m_rows.size())
            ids << m_record.m_rows[size_t(r)]->m_rowId;
    if (!ids.isEmpty())
        m_room->sendDeleteTableRows(m_record.m_tableId, ids);
}

void TableModel::requestClearTable()
{
    m_room->sendClearTable(m_record.m_tableId);
}

void TableModel::requestClearCell(const QModelIndex& index)
{
    TableCellItem* it = cellItem(index);
    // A cell still without the room's id is known to nobody else.
    if (it && it->cell() && it->cell()->m_cellId != 0)
        m_room->sendClearTableCells(m_record.m_tableId, { it->cell()->m_cellId });
}

void TableModel::sendCell(const TableCellRecord& cell)
{
    m_room->sendUpdateTableCell(m_record.m_tableId, cell);
}

void TableModel::setCellColour(const QModelIndex& index, const TableColour& colour, bool font)
{
    TableCellItem* it = cellItem(index);
    if (!it)
        return;
    TableCellRecord* cell = it->cell();
    if (!cell) {
        // An empty cell gets a local record with id 0 to carry the colour until the room sends the
        // cell back.
        auto made = std::make_unique<TableCellRecord>(
            m_editorName, QString(), 0, it->column() ? it->column()->m_id : 0, it->row() ? it->row()->m_rowId : 0);
        made->m_time = nowSeconds();
        cell = it->adoptLocalCell(std::move(made));
    }
    uint8_t* bytes = cell->m_style + (font ? 3 : 0);
    bytes[0] = colour.red;
    bytes[1] = colour.green;
    bytes[2] = colour.blue;
    sendCell(*cell);
}

void TableModel::setCellBackground(const QModelIndex& index, uint8_t red, uint8_t green, uint8_t blue)
{
    setCellColour(index, { red, green, blue }, false);
}

void TableModel::setCellFont(const QModelIndex& index, uint8_t red, uint8_t green, uint8_t blue)
{
    setCellColour(index, { red, green, blue }, true);
}

// ---- A user's edit ----

void TableModel::onItemChanged(QStandardItem* changed)
{
    if (!changed || changed->type() != TableCellItem::kItemType || !m_live)
        return;
    auto* it = static_cast<TableCellItem*>(changed);
    QString text = it->text();
    // Also ends the nested call made when refused text is put back below, which would otherwise be
    // judged again.
    if (text == it->lastText())
        return;
    const QString trimmed = text.trimmed();
    // Blank text is accepted for any column type and empties the cell; where there is no cell,
    // nothing is sent.
    if (trimmed.isEmpty()) {
        if (!it->cell())
            return;
        text.clear();
    } else if (it->column() && !tablecolumn::accepts(*it->column(), trimmed)) {
        // pasteNow starts the count at 0, so the first refused field of a paste brings a message
        // and the later ones are put back silently.
        if (m_rejections < 1)
            new VDialog(nullptr, nullptr, gProductName, tablecolumn::refusal(it->column()->m_type), m_view);
        const QString previous = it->lastText();
        it->setData(previous, Qt::DisplayRole);
        if (m_rejections != kPasteNotRunning)
            ++m_rejections;
        return;
    }
    if (text.size() > tablecolumn::kMaxCellLength) {
        new VDialog(nullptr, nullptr, gProductName, tr("Sorry, table entries have a maximum length of 1024"), m_view);
        text.truncate(tablecolumn::kMaxCellLength);
    }
    TableCellRecord* cell = it->cell();
    if (!cell)
        cell = it->adoptLocalCell(std::make_unique<TableCellRecord>(
            QString(), QString(), 0, it->column() ? it->column()->m_id : 0, it->row() ? it->row()->m_rowId : 0));
    cell->m_text2 = text;
    cell->m_time = nowSeconds();
    cell->m_text = m_editorName;
    // lastText() is not updated here; it changes when the relayed cell reaches setCell.
    sendCell(*cell);
}

// ---- Relayed changes ----

void TableModel::onColumnsInserted(const Guid& itemId, int32_t beforeId, std::unique_ptr<TableHeaderRecord> header)
{
    if (!header || itemId != m_record.m_tableId)
        return;
    if (m_record.findHeader(header->m_id)) {
        vlogPrintf("TableModel: column %d is there already; not inserted", int(header->m_id));
        return;
    }
    // Checked before anything changes, so a refused column leaves record and grid alike.
    if (!TableRecord::shapeFits(rowCount(), int64_t(columnCount()) + 1)) {
        vlogPrintf("TableModel: a column more than %d columns or %lld positions; not inserted",
            TableRecord::kMaxColumns, static_cast<long long>(TableRecord::kMaxGridCells));
        return;
    }
    // A beforeId of 0 or one not found puts the column at the end. The position is taken before
    // insertHeader: with the target at position 2, the new column lands at 2 and the target moves
    // to 3.
    int at = beforeId != 0 ? m_record.headerIndex(beforeId) : -1;
    if (at < 0 || at > columnCount())
        at = columnCount();
    if (!m_record.insertHeader(itemId, beforeId, std::move(header)))
        return;
    TableHeaderRecord* column = m_record.m_headers[size_t(at)].get();
    const int rows = rowCount();
    QList<QStandardItem*> items;
    items.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        auto* item = new TableCellItem;
        if (size_t(r) < m_record.m_rows.size())
            item->bind(column, m_record.m_rows[size_t(r)].get(), nullptr);
        items << item;
    }
    insertColumn(at, items);
    setHeaderItem(at, *column);
    emit columnsChanged();
    // A waiting paste goes on once the grid has the exact size it asked for. Whichever of rows and
    // columns comes last starts it, since the other flag is cleared by then.
    if (m_colsPending && columnCount() == m_expectedCols) {
        m_colsPending = false;
        m_expectedCols = 0;
        if (!m_rowsPending) {
            vlogPrintf("finally pasting from cols");
            pasteNow();
        }
    }
}

void TableModel::onHeaderModified(const Guid& itemId, const TableHeaderRecord& header)
{
    if (itemId != m_record.m_tableId)
        return;
    const int at = m_record.headerIndex(header.m_id);
    if (at < 0)
        return;
    // The record is changed in place, field by field, because the column's items keep pointers to
    // it.
    TableHeaderRecord* column = m_record.m_headers[size_t(at)].get();
    column->m_type = header.m_type;
    column->m_value = header.m_value;
    column->m_value2 = header.m_value2;
    column->m_flag = header.m_flag;
    column->m_text = header.m_text;
    column->m_choices = header.m_choices;
    if (at < columnCount())
        setHeaderItem(at, *column);
    emit headerModified(at);
}

namespace {

// The positions in runs of neighbours, the last run first, so that removing one leaves the others'
// positions as they were.
QList<QPair<int, int>> runsFromTheEnd(QList<int> positions)
{
    // For positions 5, 2, 1 and 3 the sorted list is 1, 2, 3, 5, which gives the runs (5, 1) and
    // then (1, 3), each as first position and count.
    std::sort(positions.begin(), positions.end());
    // Without this, a repeated position would be removed twice, the second time taking a column or
    // row that had moved up into it.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    QList<QPair<int, int>> runs;
    for (int i = positions.size() - 1; i >= 0;) {
        int first = positions[i];
        int count = 1;
        while (i - count >= 0 && positions[i - count] == first - 1) {
            --first;
            ++count;
        }
        runs << qMakePair(first, count);
        i -= count;
    }
    return runs;
}

} // namespace

void TableModel::onColumnsDeleted(const Guid& itemId, const QList<int32_t>& ids)
{
    if (itemId != m_record.m_tableId)
        return;
    QList<int> positions;
    QList<int32_t> present;
    for (int32_t id : ids) {
        const int at = m_record.headerIndex(id);
        if (at < 0 || at >= columnCount())
            continue;
        positions << at;
        present << id;
    }
    // The grid lets go of the columns and their items first, while the headers those items point
    // to still exist.
    for (const auto& run : runsFromTheEnd(positions))
        removeColumns(run.first, run.second);
    m_record.deleteHeaders(present);
    emit columnsChanged();
}

void TableModel::onRowsInserted(const Guid& itemId, int32_t beforeId, const QList<int32_t>& ids)
{
    if (itemId != m_record.m_tableId)
        return;
    QList<int32_t> fresh;
    fresh.reserve(ids.size());
    QSet<int32_t> taken;
    for (int32_t id : ids) {
        // Ids already in the table or repeated in the list are dropped: with row 4 present, 4, 7,
        // 7, 8 leaves 7 and 8.
        if (m_record.findRow(id) || taken.contains(id)) {
            vlogPrintf("TableModel: row %d is there already; not inserted", int(id));
            continue;
        }
        taken.insert(id);
        fresh << id;
    }
    if (fresh.isEmpty())
        return;
    // Either all the new rows fit or none goes in. The sum is done in 64 bits so it can't
    // overflow.
    if (!TableRecord::shapeFits(int64_t(rowCount()) + fresh.size(), columnCount())) {
        vlogPrintf("TableModel: %d rows more than %d rows or %lld positions; none inserted", int(fresh.size()),
            TableRecord::kMaxRows, static_cast<long long>(TableRecord::kMaxGridCells));
        return;
    }
    // The run goes in at once: row by row, every row would move all the rows below it.
    const int at = m_record.insertRows(beforeId, fresh);
    const int count = fresh.size();
    const int columns = columnCount();
    insertRows(at, count);
    // r counts from the top of the new block, so its row in the record is at + r.
    fillQuietly(at, count, 0, columns, [&](int r, int c) {
        auto* item = new TableCellItem;
        if (size_t(c) < m_record.m_headers.size())
            item->bind(m_record.m_headers[size_t(c)].get(), m_record.m_rows[size_t(at + r)].get(), nullptr);
        return item;
    });
    if (m_rowsPending && rowCount() == m_expectedRows) {
        m_rowsPending = false;
        m_expectedRows = 0;
        if (!m_colsPending) {
            vlogPrintf("finally pasting from rows");
            pasteNow();
        }
    }
}

void TableModel::onRowModified(const Guid& itemId, const TableRowRecord& row)
{
    m_record.updateRowAttributes(itemId, row);
}

void TableModel::onRowsDeleted(const Guid& itemId, const QList<int32_t>& ids)
{
    if (itemId != m_record.m_tableId)
        return;
    QList<int> positions;
    for (int32_t id : ids) {
        const int at = m_record.rowIndex(id);
        if (at >= 0 && at < rowCount())
            positions << at;
    }
    for (const auto& run : runsFromTheEnd(positions))
        removeRows(run.first, run.second);
    m_record.deleteRows(ids);
}

void TableModel::onTableCleared(const Guid& itemId)
{
    if (itemId != m_record.m_tableId)
        return;
    m_live = false;
    // Rows and columns stay; only the cells go. The items let go of them before clearCells drops
    // them from the record.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (TableCellItem* it = cellItem(r, c))
                it->clear();
    m_record.clearCells(itemId);
    m_live = true;
}

void TableModel::onCellUpdated(const Guid& itemId, const TableCellRecord& received)
{
    if (itemId != m_record.m_tableId)
        return;
    // Were a known cell filed elsewhere, the item at its old place would still point to it.
    if (const TableCellRecord* known = m_record.findCell(received.m_cellId)) {
        if (known->m_rowId != received.m_rowId || known->m_headerId != received.m_headerId) {
            vlogPrintf("TableModel: cell %d cannot move to another row or column; not set", int(received.m_cellId));
            return;
        }
    }
    m_live = false;
    TableCellRecord* cell = m_record.setCell(itemId, received);
    TableCellItem* it = itemAt(received.m_rowId, received.m_headerId);
    // An item that held a local cell of its own frees it here and takes the record's cell with the
    // room's id.
    if (it && cell)
        it->setCell(cell);
    m_live = true;
}

void TableModel::onCellsCleared(const Guid& itemId, const QList<int32_t>& ids)
{
    if (itemId != m_record.m_tableId)
        return;
    m_live = false;
    for (int32_t id : ids) {
        TableCellRecord* cell = m_record.findCell(id);
        if (!cell)
            continue;
        TableCellItem* it = itemAt(cell->m_rowId, cell->m_headerId);
        // An item showing some other cell at that place is left alone.
        if (it && it->cell() == cell)
            it->clear();
    }
    m_record.deleteCells(itemId, ids);
    m_live = true;
}

// ---- Clipboard ----

QString TableModel::copyText(const QModelIndexList& cells) const
{
    // Each field is followed by a tab and rows are parted by a line feed: two rows of two give
    // "a\tb\t\nc\td\t". A new row is seen by comparing neighbours, so the indexes have to come row
    // by row.
    QString text;
    QModelIndex previous;
    for (const QModelIndex& index : cells) {
        if (previous.isValid() && previous.row() != index.row())
            text += QLatin1Char('\n');
        text += cellText(index);
        text += QLatin1Char('\t');
        previous = index;
    }
    return text;
}

void TableModel::copyToClipboard(const QModelIndexList& cells) const
{
    QGuiApplication::clipboard()->setText(copyText(cells));
}

void TableModel::cutToClipboard(const QModelIndexList& cells)
{
    copyToClipboard(cells);
    for (const QModelIndex& index : cells)
        requestClearCell(index);
}

// Undoes copyText: the tab that closes a line would leave an empty last field, so one such field
// is dropped, as is one empty last line. "a\tb\t\nc\t" gives [a, b] and [c]; a blank line in the
// middle gives one empty field.
QList<QStringList> TableModel::pasteFields(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QList<QStringList> out;
    for (const QString& line : qAsConst(lines)) {
        QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() > 1 && fields.last().isEmpty())
            fields.removeLast();
        out << fields;
    }
    return out;
}

void TableModel::dropPaste()
{
    m_rowsPending = false;
    m_expectedRows = 0;
    m_colsPending = false;
    m_expectedCols = 0;
    m_rejections = kPasteNotRunning;
}

void TableModel::paste(const QModelIndex& at)
{
    // A new paste replaces one still waiting, even when the new one can't start.
    dropPaste();
    if (!cellItem(at))
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    m_pasteRow = at.row();
    m_pasteColumn = at.column();
    const QList<QStringList> lines = pasteFields(text);
    // Pasting 3 lines at row 4 of a 5-row table needs 7 rows, so 2 are requested and the paste
    // waits until the grid has 7.
    const int neededRows = m_pasteRow + lines.size();
    if (int(m_record.m_rows.size()) < neededRows) {
        const int missing = neededRows - int(m_record.m_rows.size());
        requestAppendRows(uint32_t(missing));
        m_rowsPending = true;
        m_expectedRows = neededRows;
        vlogPrintf("setting pasteRowsPending to true, we need=%d", missing);
    }
    int widest = 0;
    for (const QStringList& fields : lines)
        widest = std::max(widest, int(fields.size()));
    const int neededColumns = m_pasteColumn + widest;
    if (columnCount() < neededColumns) {
        const int missing = neededColumns - columnCount();
        if (appendColumns)
            appendColumns(missing);
        m_colsPending = true;
        m_expectedCols = neededColumns;
        vlogPrintf("setting pasteColsPending to true, we need:%d", missing);
    }
    // Otherwise onRowsInserted or onColumnsInserted calls pasteNow when the last missing part is
    // there.
    if (!pasteWaiting()) {
        vlogPrintf("no size adjustment needed for paste, calling paste with no delay");
        pasteNow();
    }
}

void TableModel::pasteNow()
{
    m_rejections = 0;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) {
        m_rejections = kPasteNotRunning;
        return;
    }
    const QList<QStringList> lines = pasteFields(text);
    for (int l = 0; l < lines.size(); ++l) {
        const int row = m_pasteRow + l;
        for (int f = 0; f < lines[l].size(); ++f) {
            const int column = m_pasteColumn + f;
            TableCellItem* it = cellItem(row, column);
            // Past the table's edge: a cell here would carry an id no other window has.
            if (!it || size_t(row) >= m_record.m_rows.size() || size_t(column) >= m_record.m_headers.size()) {
                vlogPrintf("we should not be here");
                continue;
            }
            // Goes through onItemChanged like typed text, so each field is checked and sent by
            // itself, and a refused one doesn't stop the rest.
            it->setData(lines[l][f], Qt::DisplayRole);
        }
    }
    m_rejections = kPasteNotRunning;
    emit pasted();
}

// ---- Sums and averages ----

namespace {

// The shown cells' numbers of a column, from the last row up, summed as 32-bit floats.
float sumOf(const TableModel& model, int column, int* count)
{
    float sum = 0;
    *count = 0;
    // The direction matters to the last digits, since adding floats in another order can round
    // differently.
    for (int row = model.rowCount() - 1; row >= 0; --row) {
        if (model.rowHidden && model.rowHidden(row))
            continue;
        bool ok = false;
        const float value = model.cellText(model.index(row, column)).toFloat(&ok);
        // Blank cells and cells without a number are left out of the count too: 10, blank and 20
        // average 15, not 10.
        if (!ok)
            continue;
        sum += value;
        ++*count;
    }
    return sum;
}

} // namespace

float TableModel::columnSum(int column) const
{
    int count = 0;
    return sumOf(*this, column, &count);
}

float TableModel::columnAverage(int column) const
{
    int count = 0;
    const float sum = sumOf(*this, column, &count);
    return count == 0 ? 0.0f : sum / float(count);
}

// ---- The proxy ----

TableSortProxy::TableSortProxy(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(Qt::UserRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Rows are sorted and filtered anew as cells change, so a row's position in the proxy can
    // differ after an edit.
    setDynamicSortFilter(true);
}

void TableSortProxy::sort(int column, Qt::SortOrder order)
{
    // lessThan isn't told the direction, so it is kept here, before the base sort starts
    // comparing.
    m_order = order;
    QSortFilterProxyModel::sort(column, order);
}

bool TableSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Ascending order puts blank cells last: a blank on the left is not less than anything, and
    // anything with text is less than a blank. In descending order the base comparison decides.
    if (m_order == Qt::AscendingOrder) {
        if (left.data(Qt::DisplayRole).toString().trimmed().isEmpty())
            return false;
        if (right.data(Qt::DisplayRole).toString().trimmed().isEmpty())
            return true;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}

bool TableSortProxy::cellDiffers(int row, int column, const QString& text) const
{
    const QModelIndex shown = index(row, column);
    // Row and column are positions in the proxy; one that is no longer there counts as different.
    if (!shown.isValid())
        return true;
    const QModelIndex source = mapToSource(shown);
    if (!source.isValid())
        return true;
    return source.data(Qt::DisplayRole).toString() != text;
}
