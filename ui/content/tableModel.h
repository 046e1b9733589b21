#pragma once
// The open shared table as a grid of items over its TableRecord. Every change a user makes goes to the
// room server, which numbers new columns, rows and cells and relays each change to everybody, the
// author included; the grid's shape changes only when the relayed copy comes back. GUI thread only.
#include "store/tableRecord.h"

#include <QColor>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ObjMsg;
class QWidget;
class RoomApi;

// One grid position: it points at its column, its row and its cell (or none), all owned by the record,
// except the cell of a first edit, which the item owns until the relayed copy replaces it.
class TableCellItem : public QStandardItem {
public:
    static constexpr int kItemType = QStandardItem::UserType + 24;

    TableCellItem();
    ~TableCellItem() override;

    int type() const override { return kItemType; }
    // The roles other than the text come from the records.
    QVariant data(int role = Qt::UserRole + 1) const override;

    void bind(TableHeaderRecord* column, TableRowRecord* row, TableCellRecord* cell);
    void setCell(TableCellRecord* cell);
    void clear();
    // A cell made here for a first edit or colour (id 0); the item keeps it until the relayed copy.
    TableCellRecord* adoptLocalCell(std::unique_ptr<TableCellRecord> cell);

    TableHeaderRecord* column() const { return m_column; }
    TableRowRecord* row() const { return m_row; }
    TableCellRecord* cell() const { return m_cell; }
    const QString& lastText() const { return m_lastText; }

private:
    void dropLocalCell();

    // A table holds up to a million of these: the colours are kept as the style bytes they come from,
    // and the ownership of a local cell as a flag beside them.
    TableHeaderRecord* m_column = nullptr;
    TableRowRecord* m_row = nullptr;
    TableCellRecord* m_cell = nullptr;
    QString m_lastText;
    uint8_t m_shownStyle[TableCellRecord::kStyleBytes] = {};
    bool m_ownsCell = false;
};

// The column types and what they accept.
namespace tablecolumn {
constexpr uint8_t kText = 1;
constexpr uint8_t kNumber = 2;
constexpr uint8_t kChoice = 3;
constexpr uint8_t kDate = 4;
constexpr int kMaxCellLength = 1024;

// The cell text's sort value for the column (the text itself without a column).
QVariant sortValue(const TableHeaderRecord* column, const QString& text);
// Whether a trimmed text is a value of the column's type.
bool accepts(const TableHeaderRecord& column, const QString& trimmed);
// The refusal of a value of that type.
QString refusal(uint8_t type);
Qt::Alignment alignment(uint8_t alignment);
} // namespace tablecolumn

// The red, green and blue bytes of a cell's background (first three) and font (last three).
struct TableColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

class TableModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kPasteNotRunning = -1;

    // The room is not owned; messages open over the view.
    TableModel(RoomApi* room, QWidget* view, QObject* parent = nullptr);
    ~TableModel() override;

    TableRecord& record() { return m_record; }
    const TableRecord& record() const { return m_record; }
    RoomApi* room() const { return m_room; }
    QWidget* view() const { return m_view; }
    // The name written as the editor of every cell changed here.
    void setEditorName(const QString& name) { m_editorName = name; }
    const QString& editorName() const { return m_editorName; }

    // Another table takes the record: its ids, an empty grid, no waiting paste.
    void openTable(const Guid& itemId, const Guid& dataId);
    // Reads the stored form (a message of the stored-table opcode, read position at the body).
    void load(ObjMsg& msg);
    // The stored form as the content cache keeps it (header included), the id counter moved past the
    // largest id in use first.
    QByteArray storedForm();

    TableCellItem* cellItem(int row, int column) const;
    TableCellItem* cellItem(const QModelIndex& index) const;
    int32_t headerIdAt(int column) const;
    QString cellText(const QModelIndex& index) const;
    QString columnTitle(int column) const;

    // Requests to the room server.
    void requestInsertHeader(const TableHeaderRecord& header, int32_t beforeId);
    void requestModifyHeader(const TableHeaderRecord& header);
    void requestDeleteColumns(int first, int count);
    void requestInsertRows(int32_t beforeRowId, uint32_t count);
    void requestAppendRows(uint32_t count);
    void requestDeleteRows(int first, int count);
    void requestClearTable();
    void requestClearCell(const QModelIndex& index);
    void setCellBackground(const QModelIndex& index, uint8_t red, uint8_t green, uint8_t blue);
    void setCellFont(const QModelIndex& index, uint8_t red, uint8_t green, uint8_t blue);

    // Relayed changes; each is ignored when the Guid is not the open table's.
    void onColumnsInserted(const Guid& itemId, int32_t beforeId, std::unique_ptr<TableHeaderRecord> header);
    void onHeaderModified(const Guid& itemId, const TableHeaderRecord& header);
    void onColumnsDeleted(const Guid& itemId, const QList<int32_t>& ids);
    void onRowsInserted(const Guid& itemId, int32_t beforeId, const QList<int32_t>& ids);
    void onRowModified(const Guid& itemId, const TableRowRecord& row);
    void onRowsDeleted(const Guid& itemId, const QList<int32_t>& ids);
    void onTableCleared(const Guid& itemId);
    void onCellUpdated(const Guid& itemId, const TableCellRecord& cell);
    void onCellsCleared(const Guid& itemId, const QList<int32_t>& ids);

    // The clipboard: copy and cut take cells in the view's order; a paste asks for the rows and columns
    // it lacks first and writes once they have come.
    QString copyText(const QModelIndexList& cells) const;
    void copyToClipboard(const QModelIndexList& cells) const;
    void cutToClipboard(const QModelIndexList& cells);
    // appendColumns asks the column header for columns (set by the view).
    void paste(const QModelIndex& at);
    std::function<void(int)> appendColumns;
    // Whether the view hides a model row (set by the view): sums and averages count what the user sees.
    std::function<bool(int)> rowHidden;
    // In 32-bit floating point over the shown rows' cells that hold a number, from the last row up.
    float columnSum(int column) const;
    float columnAverage(int column) const;
    void pasteNow();
    bool pasteWaiting() const { return m_rowsPending || m_colsPending; }
    int rejectionCount() const { return m_rejections; }

signals:
    // The columns changed (inserted, deleted or modified): editors and widths follow.
    void columnsChanged();
    void headerModified(int column);
    // A paste wrote its fields.
    void pasted();

public slots:
    void onItemChanged(QStandardItem* item);

private:
    void sendCell(const TableCellRecord& cell);
    // Places the items make gives for a block of grid positions that have none yet.
    void fillQuietly(
        int firstRow, int rows, int firstColumn, int columns, const std::function<TableCellItem*(int, int)>& make);
    TableCellItem* itemAt(int32_t rowId, int32_t headerId) const;
    void setHeaderItem(int column, const TableHeaderRecord& header);
    void setCellColour(const QModelIndex& index, const TableColour& colour, bool font);
    void dropPaste();
    // The clipboard text cut into lines and fields; a final empty line or field ends the text.
    static QList<QStringList> pasteFields(const QString& text);

    RoomApi* m_room;
    QWidget* m_view;
    TableRecord m_record;
    QString m_editorName;
    bool m_live = true;
    int m_rejections = kPasteNotRunning;
    int m_pasteRow = 0;
    int m_pasteColumn = 0;
    bool m_rowsPending = false;
    int m_expectedRows = 0;
    bool m_colsPending = false;
    int m_expectedCols = 0;
};

// The view's proxy over the model. Rows keep their stored order for now; the view hides rows for its
// filter through cellDiffers.
class TableSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TableSortProxy(QObject* parent = nullptr);
    // True when the displayed row's cell in the column does not show exactly the text (or is absent).
    bool cellDiffers(int row, int column, const QString& text) const;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    Qt::SortOrder lastOrder() const { return m_order; }

protected:
    // Blank cells come last in ascending order.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    Qt::SortOrder m_order = Qt::AscendingOrder;
};
