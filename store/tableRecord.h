#pragma once
// The in-memory model of a shared table (columns, rows, cells) and its serialised form. Received
// changes name their table first and are ignored when meant for another one.
#include "base/guid.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class ObjMsg;

struct TableHeaderRecord {
    static constexpr uint8_t kLocalType = 1;

    void write(ObjMsg& msg) const;
    // False (logged) when the header is not wholly in the message; the record keeps its old values.
    bool read(ObjMsg& msg);

    uint8_t m_type = 0;
    int32_t m_id = 0;
    uint32_t m_value = 0;
    uint8_t m_value2 = 0;
    bool m_flag = false;
    QString m_text;
    QStringList m_choices;
};

struct TableCellRecord {
    static constexpr int kStyleBytes = 6;
    static constexpr int kFlags = 4;
    static constexpr uint32_t kDefaultFontSize = 10;

    TableCellRecord();
    TableCellRecord(const QString& text, const QString& text2, int32_t cellId, int32_t headerId, int32_t rowId);

    void write(ObjMsg& msg) const;
    bool read(ObjMsg& msg); // as TableHeaderRecord::read

    int32_t m_headerId = 0;
    int32_t m_rowId = 0;
    int32_t m_cellId = 0;
    QString m_text;
    QString m_text2;
    uint32_t m_time = 0; // seconds since 1970
    uint8_t m_style[kStyleBytes] = {};
    uint32_t m_fontSize = kDefaultFontSize;
    bool m_flags[kFlags] = { false, false, false, true };
};

class TableRowRecord {
public:
    TableRowRecord() = default;
    explicit TableRowRecord(int32_t rowId)
        : m_rowId(rowId)
    {
    }
    TableRowRecord(const TableRowRecord&) = delete;
    TableRowRecord& operator=(const TableRowRecord&) = delete;
    ~TableRowRecord();

    // i32 row id, u32 value, u8 flag. False (logged) when short; the row keeps its old values.
    bool readAttributes(ObjMsg& msg);

    TableCellRecord* cellForHeader(int32_t headerId) const;
    TableCellRecord* findCell(int32_t cellId) const;

    std::vector<std::unique_ptr<TableCellRecord>> m_cells;
    int32_t m_rowId = 0;
    uint32_t m_value = 1;
    bool m_flag = false;
};

class TableRecord {
public:
    static constexpr uint16_t kVersion = 1;
    // New ids leave this much room above the largest id in use.
    static constexpr uint32_t kIdStep = 10;
    // The largest table held: twice the rows the view's commands reach (about 5000, more through a
    // paste), the columns they reach, and no more grid positions than a view keeps items for in memory
    // (5000 rows of 200 columns). A table or a change beyond these is refused.
    static constexpr int kMaxRows = 10000;
    static constexpr int kMaxColumns = 5000;
    static constexpr int64_t kMaxGridCells = 1000000;
    static bool shapeFits(int64_t rows, int64_t columns);

    TableRecord() = default;
    TableRecord(const Guid& tableId, const Guid& dataId)
        : m_tableId(tableId)
        , m_dataId(dataId)
    {
    }
    TableRecord(const TableRecord&) = delete;
    TableRecord& operator=(const TableRecord&) = delete;
    ~TableRecord();

    void write(ObjMsg& msg) const;
    // Empties the table, then reads it. False (logged) for another version, a table beyond the limits
    // or one that is not wholly in the message; the table is then empty and not loaded.
    bool read(ObjMsg& msg);
    // No columns, rows or cells; not loaded.
    void clear();

    // Look-ups by id go through an index the operations below keep (the first of repeated ids is
    // found); rows or columns added to or taken from the lists straight are noticed by the lists' sizes.
    // Cells put straight into a row are found once an operation below changed the table's shape, or
    // after reindex().
    TableHeaderRecord* findHeader(int32_t id) const;
    int headerIndex(int32_t id) const;
    TableRowRecord* findRow(int32_t rowId) const;
    int rowIndex(int32_t rowId) const;
    TableCellRecord* findCell(int32_t cellId) const;
    void reindex() const;
    int32_t nextId() const;

    // Local building, no table check.
    TableHeaderRecord* addHeader(int32_t id);
    TableRowRecord* addRow(int32_t rowId);
    // Before the row beforeRowId; appended when that id is 0 or not found.
    TableRowRecord* insertRow(int32_t beforeRowId, int32_t rowId);
    // Rows of these ids at once, in their order, before the row beforeRowId (appended when that id is 0
    // or not found); gives the position of the first.
    int insertRows(int32_t beforeRowId, const QList<int32_t>& rowIds);
    bool deleteRow(int32_t rowId);
    bool deleteHeader(int32_t id);
    // The rows, or the columns with their cells, of these ids, in one pass; gives how many went.
    int deleteRows(const QList<int32_t>& rowIds);
    int deleteHeaders(const QList<int32_t>& ids);

    // Received changes: each returns false and changes nothing when tableId is not this table's.
    // Records handed over are owned by the table afterwards, or freed when refused.
    bool insertHeader(const Guid& tableId, int32_t beforeHeaderId, std::unique_ptr<TableHeaderRecord> header);
    bool addCellToRow(const Guid& tableId, std::unique_ptr<TableCellRecord> cell);
    // The cell with that cell id, created at the end of its row when missing, with every field of
    // the received cell. Null when the table differs or the cell is missing and so is its row.
    TableCellRecord* setCell(const Guid& tableId, const TableCellRecord& cell);
    bool deleteCells(const Guid& tableId, const QList<int32_t>& cellIds);
    bool updateRowAttributes(const Guid& tableId, const TableRowRecord& row);
    bool clearCells(const Guid& tableId);

    uint16_t m_version = kVersion;
    Guid m_tableId;
    Guid m_dataId;
    std::vector<std::unique_ptr<TableHeaderRecord>> m_headers;
    std::vector<std::unique_ptr<TableRowRecord>> m_rows;
    bool m_loaded = false;
    int32_t m_value = 0;

private:
    void empty();
    bool readBody(ObjMsg& msg);
    void shapeChanged();
    void cellsChanged();

    // Positions by id, and cells with their rows, built when first asked after a change.
    struct CellPlace {
        TableRowRecord* row = nullptr;
        TableCellRecord* cell = nullptr;
    };
    mutable QHash<int32_t, int> m_rowAt;
    mutable QHash<int32_t, int> m_headerAt;
    mutable QHash<int32_t, CellPlace> m_cellAt;
    mutable bool m_rowsIndexed = false;
    mutable bool m_headersIndexed = false;
    mutable bool m_cellsIndexed = false;
    // The list sizes when indexed: a list changed straight has another size.
    mutable size_t m_indexedRows = 0;
    mutable size_t m_indexedHeaders = 0;
};
