#pragma once
// The grid of the open shared table: its cell menu with the clipboard, row, column, clearing and colour
// commands, the filter, zooming, and the table's HTML form for saving and printing. Positions handed to
// the model are model positions (the view shows the model through a proxy). GUI thread only.
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/vDialog.h"

#include <QHeaderView>
#include <QModelIndexList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTableView>

class ObjMsg;
class QAction;
class QMenu;
class RoomApi;
class TableModel;
class TableEditDelegate;
struct TableHeaderRecord;
class TableHeaderDlg;
class TableSortProxy;
class TableView;

// The header over the columns or the rows, with its menu of the commands that change the table's shape.
class TableHeaderView : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kMaxColumns = 4999;
    static constexpr int kDefaultAppend = 25;

    TableHeaderView(Qt::Orientation orientation, TableModel* model, QWidget* parent);

    // Asks the room for count Text columns at the end (25 for 0 or less), titled with their positions,
    // none past the column limit.
    void appendColumns(int count);

    // Opens the column dialog on a new column, to stand before the column under the pointer (the last one
    // when none is).
    void openInsertColumnDialog();
    // Deletes the open column dialog, if any, without acting on it.
    void closeHeaderDialog();
    TableHeaderDlg* headerDialog() const;

    QMenu* menu() const { return m_menu; }
    QAction* editAction() const { return m_edit; }
    QAction* appendAction() const { return m_append; }
    QAction* insertAction() const { return m_insert; }
    QAction* deleteAction() const { return m_delete; }
    QAction* sortAction() const { return m_sort; }
    QAction* clearSortAction() const { return m_clearSort; }
    QAction* averageAction() const { return m_average; }
    QAction* sumAction() const { return m_sum; }
    // The section under the pointer when the menu last opened (-1: none).
    int section() const { return m_section; }
    // Remembers the section and sets the entries as a menu opened there would.
    void prepareMenu(int section);

public slots:
    void onAppend();
    void onInsert();
    void onDelete();
    void onSort();
    void onClearSort();
    void onSum();
    void onAvg();
    void onEditHeader();
    void onInsertHeaderDone();
    void onModifyHeaderDone();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool mayShape() const;
    TableView* tableView() const;
    void openHeaderDialog(
        const TableHeaderRecord& header, bool warnExisting, int32_t beforeId, void (TableHeaderView::*done)());
    // Takes the finished dialog from the header (null when none); the caller deletes it.
    TableHeaderDlg* takeDialog();
    // The model row behind the displayed row of the section (-1: none).
    int modelRow() const;

    TableModel* m_model;
    QMenu* m_menu = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_append = nullptr;
    QAction* m_insert = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_sort = nullptr;
    QAction* m_clearSort = nullptr;
    QAction* m_average = nullptr;
    QAction* m_sum = nullptr;
    int m_section = -1;
    QPointer<TableHeaderDlg> m_dialog;
};

class TableView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kMaxRowsToInsert = 4999;
    static constexpr int kMaxRowsToAppend = 4989;
    static constexpr int kRowsAppended = 50;
    static constexpr int kMaxZoom = 40;
    static constexpr int kMinZoom = 8;
    static constexpr int kZoomStep = 4;
    static constexpr int kZoomWidthStep = 20;
    static constexpr int kRelayoutMs = 200;

    // The room is not owned; the frame is the parent.
    TableView(RoomApi* room, QWidget* frame);
    ~TableView() override;

    TableModel* tableModel() const { return m_model; }
    TableSortProxy* proxy() const { return m_proxy; }
    TableHeaderView* columnHeader() const { return m_columnHeader; }
    TableHeaderView* rowHeader() const { return m_rowHeader; }
    QMenu* cellMenu() const { return m_menu; }
    QAction* cutAction() const { return m_cut; }
    QAction* copyAction() const { return m_copy; }
    QAction* pasteAction() const { return m_paste; }
    VYesNoDialog* clearTableQuestion() const { return m_clearQuestion; }
    QtSaveAsDialog* saveDialog() const { return m_saveDialog; }
    int zoomSize() const { return m_zoomSize; }
    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // The selected cells mapped to the model, in the view's order; cells without a model cell are left out.
    QModelIndexList selectedCells() const;

    void loadTable(ObjMsg& msg);
    void closeEditors();
    // Hides the rows that do not show the selected cells' texts; returns the description.
    QString applyFilter();
    void applyFilterColumn(int column, const QString& text);
    void clearFilter();
    void adjustLayout(bool grow);

    QString toHtml(const QString& title) const;
    // False when the file cannot be written.
    bool writeHtmlFile(const QString& path, const QString& title) const;
    // Where printing writes the table.
    static QString printPath();

    // This user's own order of the rows, never sent: ascending, then alternating on the same column.
    void sortColumn(int column);
    // The rows in stored order again, every row shown.
    void clearSort();
    int sortedColumn() const { return m_sortedColumn; }
    bool sortedDescending() const { return m_descending; }
    void showColumnSum(int column);
    void showColumnAverage(int column);

    // Each column's editor follows its column's type.
    void setColumnDelegate(int column, const TableHeaderRecord& header);
    void installColumnDelegates();
    // After a relayed change of a column: an open editor stays while the type stays.
    void updateColumnDelegate(int column, const TableHeaderRecord& header);
    void rememberEditedIndex(const QModelIndex& index);
    void forgetEditedIndex();
    QModelIndex editedIndex() const { return m_edited; }
    TableEditDelegate* columnDelegate(int column) const;

signals:
    void filterRequested();
    void closeRequested();
    // The sort was cleared and with it the filter: the frame empties its filter box.
    void sortCleared();

public slots:
    void onUpdateLayout();
    void columnResized(int column, int oldWidth, int newWidth);
    void onInsert();
    void onAddRows();
    void onDeleteRows();
    void onDeleteColumns();
    void onClearCell();
    void onZoomInTable();
    void onZoomOutTable();
    void onClearTable();
    void onClearTableYes();
    void onClearTableNo();
    void onCut();
    void onCopy();
    void onPaste();
    void onYellow();
    void onRed();
    void onOrange();
    void onGreen();
    void onBlue();
    void onPurple();
    void onGray();
    void onWhite();
    void onFontYellow();
    void onFontGreen();
    void onFontRed();
    void onFontBlue();
    void onFontGray();
    void onFontBlack();
    void onPrint();
    void onSave();
    void onSaveFilesSelected();
    void onLastModified();
    void filter();
    void closeTable();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildMenu();
    bool mayShape() const;
    bool mayEditCells() const;
    void message(const QString& text) const;
    void background(uint8_t red, uint8_t green, uint8_t blue);
    void fontColour(uint8_t red, uint8_t green, uint8_t blue);
    QModelIndexList cellsInGridOrder() const;
    // Closes the open cell editor without taking its value.
    void dropEditedCell();

    RoomApi* m_room;
    TableModel* m_model;
    TableSortProxy* m_proxy;
    TableHeaderView* m_columnHeader;
    TableHeaderView* m_rowHeader;
    QMenu* m_menu = nullptr;
    QMenu* m_backgroundMenu = nullptr;
    QMenu* m_fontMenu = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_addRows = nullptr;
    QAction* m_insertRow = nullptr;
    QAction* m_deleteRows = nullptr;
    QAction* m_deleteColumns = nullptr;
    QAction* m_clearCell = nullptr;
    QAction* m_lastModified = nullptr;
    QAction* m_filter = nullptr;
    QPointer<VYesNoDialog> m_clearQuestion;
    QPointer<QtSaveAsDialog> m_saveDialog;
    QString m_title;
    int m_zoomSize = kMinZoom;
    int m_sortedColumn = -1;
    bool m_descending = false;
    bool m_relayoutPending = false;
    QPersistentModelIndex m_edited;
    QList<TableEditDelegate*> m_delegates;
};
