/*
 * Shows a room's shared table as a grid and turns menu choices, header clicks and shortcuts into
 * requests. TableView stacks a sort proxy on TableModel, so positions on screen belong to the
 * proxy while records, ids and requests use model positions; indexes must be mapped before they
 * cross over. Two TableHeaderView objects, one for columns and one for rows, share that model and
 * call back into the view for sorting and totals. Slots that change the table check the room's
 * permission or role again when they run, even if a menu already did. The view also keeps one edit
 * delegate per column, hides rows to filter, and writes the table as HTML for saving and printing.
 */
#include "ui/content/tableView.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "protocol/roomApi.h"
#include "store/permissionIds.h"
#include "ui/content/tableEditDelegate.h"
#include "ui/content/tableHeaderDlg.h"
#include "ui/content/tableModel.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/vDialog.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace {

const char* const kHeaderStyle = "QHeaderView::section{background-color:#eeeeee;color:black;padding-left:4px;"
                                 "border: 1px solid #cccccc;}";
const QString kZoomFamily = QStringLiteral("Arial");
const QString kPrintFileName = QStringLiteral("palvektabledata.html");

// Maps a stored background to an opening td tag and leaves off the closing bracket, so that toHtml
// can still add a font style. Matching is by the values that the colour slots store, mostly on red
// alone: onBlue stores 100, 215, 255, and red 100 gives #33CCFF. A new background colour needs a
// branch here, or it is exported without one.
QString cellOpening(const uint8_t* rgb)
{
    const QString plain = QStringLiteral("<td ALIGN=\"left\" VALIGN=\"top\"");
    const uint8_t r = rgb[0];
    const uint8_t g = rgb[1];
    const uint8_t b = rgb[2];
    auto with
        = [&](const char* colour) { return plain + QStringLiteral(" bgcolor=\"%1\"").arg(QLatin1String(colour)); };
    // Zero red means no background. It must be tested first because onWhite stores 0, 0, 0 and
    // such a cell gets no bgcolor at all.
    if (r == 0)
        return plain;
    // Yellow, red and the 255, 236 case all have red 255, so green and sometimes blue must tell
    // them apart. The other branches can go by red alone.
    if ((r == 255 && g == 255 && b == 204) || (r == 255 && g == 255 && b == 87))
        return with("#FFFFCC");
    if (r == 255 && g == 0 && b == 0)
        return with("#FF0000");
    if (r == 220 || r == 147)
        return with("#CCFFCC");
    if (r == 244)
        return with("#EECC44");
    if (r == 100)
        return with("#33CCFF");
    if (r == 168 || (r == 255 && g == 236))
        return with("#FFDDFF");
    if (r == 225 || r == 192)
        return with("#EEEEEE");
    // A colour that matches no branch is exported like an uncoloured cell.
    return plain;
}

// Expects the three font bytes, which toHtml finds at offset 3 of m_style. An empty result means
// the default text colour, which is what black (0, 0, 0) gives.
QString fontStyle(const uint8_t* rgb)
{
    const uint8_t r = rgb[0];
    const uint8_t g = rgb[1];
    const uint8_t b = rgb[2];
    const bool yellowish = g == 201 || g == 208;
    // Tested before the yellowish check, so a red of 200 wins even when green is 201 or 208.
    if (r == 200)
        return QStringLiteral("style=\"color:#DD0000\"");
    if (r != 0 && yellowish)
        return QStringLiteral("style=\"color:#FFDDCC\"");
    if (r == 128)
        return QStringLiteral("style=\"color:#777777\"");
    if (r == 0 && g == 0 && b == 255)
        return QStringLiteral("style=\"color:#0000FF;\"");
    if (r == 0 && yellowish)
        return QStringLiteral("style=\"color:#FFDDCC\"");
    // Exported green is brighter than the stored one: onFontGreen stores 0, 128, 0 and the page
    // gets #00FF00.
    if (r == 0 && (g == 255 || g == 128))
        return QStringLiteral("style=\"color:#00FF00\"");
    return QString();
}

} // namespace

// ---- Headers ----

TableHeaderView::TableHeaderView(Qt::Orientation orientation, TableModel* model, QWidget* parent)
    : QHeaderView(orientation, parent)
    , m_model(model)
{
    setSectionsClickable(true);
    setStyleSheet(QLatin1String(kHeaderStyle));
    m_menu = new QMenu(this);
    auto add = [this](const QString& text, void (TableHeaderView::*slot)()) {
        QAction* action = m_menu->addAction(text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Row headers get only the row actions and return here. The edit, sort and total actions are
    // created for column headers alone, which is why prepareMenu must also return early for the
    // vertical case.
    if (orientation == Qt::Vertical) {
        setSectionResizeMode(QHeaderView::ResizeToContents);
        m_append = add(tr("Append ro&ws"), &TableHeaderView::onAppend);
        m_insert = add(tr("&Insert row"), &TableHeaderView::onInsert);
        m_menu->addSeparator();
        m_delete = add(tr("Delete r&ow"), &TableHeaderView::onDelete);
        return;
    }
    m_edit = add(tr("&Edit column"), &TableHeaderView::onEditHeader);
    m_append = add(tr("A&ppend columns"), &TableHeaderView::onAppend);
    m_insert = add(tr("I&nsert column"), &TableHeaderView::onInsert);
    m_menu->addSeparator();
    m_delete = add(tr("&Delete column"), &TableHeaderView::onDelete);
    m_menu->addSeparator();
    m_sort = add(tr("&Sort"), &TableHeaderView::onSort);
    m_clearSort = add(tr("&Clear sort"), &TableHeaderView::onClearSort);
    m_menu->addSeparator();
    m_average = add(tr("A&verage"), &TableHeaderView::onAvg);
    m_sum = add(tr("S&um"), &TableHeaderView::onSum);
}

// Reads the room from the model on each call, so a permission granted or withdrawn while a menu or
// dialog is open takes effect at the next check.
bool TableHeaderView::mayShape() const
{
    return m_model->room() && m_model->room()->hasPermission(RoomPermission::TableShape);
}

// Null when the header's parent is not a TableView, so callers test the result before using it.
TableView* TableHeaderView::tableView() const
{
    return qobject_cast<TableView*>(parentWidget());
}

// A vertical section is a row as displayed. Under a sort, displayed row 0 may be model row 7, so
// the section goes through the proxy before it can index m_rows. Gives -1 if no section was hit or
// the mapping fails.
int TableHeaderView::modelRow() const
{
    TableView* view = tableView();
    if (m_section < 0 || !view)
        return -1;
    const QModelIndex source = view->proxy()->mapToSource(view->proxy()->index(m_section, 0));
    return source.isValid() ? source.row() : -1;
}

// Stores the section for the slots that run later and sets each action's state. A negative section
// means the click landed outside every row or column, which leaves only actions that need no
// target.
void TableHeaderView::prepareMenu(int section)
{
    m_section = section;
    const bool shape = mayShape();
    const bool here = section >= 0;
    if (orientation() == Qt::Vertical) {
        const int rows = m_model->rowCount();
        m_insert->setEnabled(here && shape && rows <= TableView::kMaxRowsToInsert);
        m_append->setEnabled(shape && rows <= TableView::kMaxRowsToAppend);
        m_delete->setEnabled(here && shape);
        return;
    }
    TableView* view = tableView();
    m_clearSort->setEnabled(view && view->sortedColumn() >= 0);
    const auto& headers = m_model->record().m_headers;
    // Totals are offered for number columns only. The test for a non-negative section comes first,
    // since casting -1 to size_t would give a huge index.
    const bool number
        = here && size_t(section) < headers.size() && headers[size_t(section)]->m_type == tablecolumn::kNumber;
    m_average->setEnabled(number);
    m_sum->setEnabled(number);
    m_sort->setEnabled(here);
    const bool room = m_model->columnCount() <= kMaxColumns;
    // Appending needs no column under the pointer.
    m_append->setEnabled(shape && room);
    m_insert->setEnabled(here && shape && room);
    m_delete->setEnabled(here && shape);
    m_edit->setEnabled(here && shape);
}

void TableHeaderView::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns at once, so the chosen slot runs after this handler has ended and relies on
    // m_section, not on the event.
    prepareMenu(logicalIndexAt(event->pos()));
    m_menu->popup(event->globalPos());
    event->accept();
}

// Sends one insert request per new column, titled with its position. With 5 columns and a count of
// 3 the titles are 6, 7 and 8, as far as kMaxColumns allows. A count of zero or less means
// kDefaultAppend.
void TableHeaderView::appendColumns(int count)
{
    if (count <= 0)
        count = kDefaultAppend;
    // Read once before the loop, so the numbering doesn't depend on whether a request has already
    // changed the model's column count.
    const int columns = m_model->columnCount();
    for (int i = 0; i < count; ++i) {
        const int number = columns + 1 + i;
        if (number > kMaxColumns)
            break;
        TableHeaderRecord header;
        header.m_type = tablecolumn::kText;
        header.m_text = QString::number(number);
        m_model->requestInsertHeader(header, 0);
    }
}

void TableHeaderView::onAppend()
{
    if (!mayShape())
        return;
    if (orientation() == Qt::Horizontal)
        appendColumns(0);
    else
        m_model->requestAppendRows(TableView::kRowsAppended);
}

void TableHeaderView::onInsert()
{
    if (!mayShape())
        return;
    if (orientation() == Qt::Horizontal) {
        openInsertColumnDialog();
        return;
    }
    const int row = modelRow();
    const auto& rows = m_model->record().m_rows;
    // The new row is placed relative to a row id, not a position. If no row can be resolved, the
    // id is 0.
    const int32_t before = row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)]->m_rowId : 0;
    m_model->requestInsertRows(before, 1);
}

void TableHeaderView::onDelete()
{
    if (!mayShape() || m_section < 0)
        return;
    // The refusal dialog is parented to the header and no pointer to it is kept.
    auto refuse = [this](const QString& text) { new VDialog(nullptr, nullptr, gProductName, text, this); };
    if (orientation() == Qt::Horizontal) {
        if (m_model->columnCount() > 1)
            m_model->requestDeleteColumns(m_section, 1);
        else
            refuse(tr("Error - table must have at least one header"));
        return;
    }
    // Deletion takes a model row, so the displayed section is mapped first. Column sections are
    // passed on as they are.
    const int row = modelRow();
    if (m_model->record().m_rows.size() > 1) {
        if (row >= 0)
            m_model->requestDeleteRows(row, 1);
    } else {
        refuse(tr("Error - table must have at least one row"));
    }
}

// Takes away any dialog still open before making another, so one header has at most one. The done
// slot is passed in because inserting and editing share the dialog but end in different requests.
void TableHeaderView::openHeaderDialog(
    const TableHeaderRecord& header, bool warnExisting, int32_t beforeId, void (TableHeaderView::*done)())
{
    closeHeaderDialog();
    m_dialog = new TableHeaderDlg(header, warnExisting, beforeId, this);
    connect(m_dialog.data(), &TableHeaderDlg::editHdrDone, this, done);
}

void TableHeaderView::openInsertColumnDialog()
{
    if (!mayShape() || orientation() != Qt::Horizontal)
        return;
    const int columns = m_model->columnCount();
    // With no usable section the last column becomes the target. In a table without columns
    // m_section ends up as -1 and the id as 0.
    if (m_section < 0 || m_section >= columns)
        m_section = columns - 1;
    const int32_t before = m_section >= 0 ? m_model->headerIdAt(m_section) : 0;
    TableHeaderRecord header;
    header.m_type = tablecolumn::kText;
    openHeaderDialog(header, false, before, &TableHeaderView::onInsertHeaderDone);
}

void TableHeaderView::onEditHeader()
{
    if (!mayShape() || orientation() != Qt::Horizontal)
        return;
    const auto& headers = m_model->record().m_headers;
    // The section dates from when the menu opened and columns may have gone since, so it is
    // checked against both the record and the model before it is used.
    if (m_section < 0 || size_t(m_section) >= headers.size() || m_section >= m_model->columnCount())
        return;
    // The dialog edits a copy: a relayed deletion may free the table's record while it is open.
    const TableHeaderRecord& column = *headers[size_t(m_section)];
    openHeaderDialog(column, true, column.m_id, &TableHeaderView::onModifyHeaderDone);
}

TableHeaderDlg* TableHeaderView::headerDialog() const
{
    return m_dialog;
}

// Detaches the dialog from the header and returns it. Clearing m_dialog and disconnecting first
// means a dialog is handled once, and a late editHdrDone can't reach a slot. The object lives
// until control is back in the event loop, so a caller may still read its result but must not keep
// the pointer.
TableHeaderDlg* TableHeaderView::takeDialog()
{
    TableHeaderDlg* dialog = m_dialog;
    m_dialog = nullptr;
    if (dialog) {
        disconnect(dialog, nullptr, this, nullptr);
        // The dialog is still inside its own closing.
        dialog->deleteLater();
    }
    return dialog;
}

void TableHeaderView::onInsertHeaderDone()
{
    TableHeaderDlg* dialog = takeDialog();
    // The position comes from the id stored in the dialog when it was opened, not from m_section,
    // which another right-click may have changed by now.
    if (dialog && dialog->accepted() && mayShape())
        m_model->requestInsertHeader(dialog->header(), dialog->beforeId());
}

void TableHeaderView::onModifyHeaderDone()
{
    TableHeaderDlg* dialog = takeDialog();
    if (!dialog || !dialog->accepted() || !mayShape())
        return;
    // The column may have been deleted while the dialog was open.
    if (m_model->record().headerIndex(dialog->header().m_id) < 0)
        return;
    m_model->requestModifyHeader(dialog->header());
}

// Drops the dialog without applying it. takeDialog has already cut the signal, so hiding it can't
// set off an insert or a modify request.
void TableHeaderView::closeHeaderDialog()
{
    if (TableHeaderDlg* dialog = takeDialog())
        dialog->hide();
}

void TableHeaderView::onSort()
{
    if (m_section >= 0 && tableView())
        tableView()->sortColumn(m_section);
}

void TableHeaderView::onClearSort()
{
    if (tableView())
        tableView()->clearSort();
}

void TableHeaderView::onSum()
{
    if (tableView())
        tableView()->showColumnSum(m_section);
}

void TableHeaderView::onAvg()
{
    if (tableView())
        tableView()->showColumnAverage(m_section);
}

// ---- Construction ----

TableView::TableView(RoomApi* room, QWidget* frame)
    : QTableView(frame)
    , m_room(room)
{
    m_model = new TableModel(room, this, this);
    setModel(m_model);
    // The view shows the proxy while the headers below are given the source model. Code here must
    // therefore know which of the two a row number belongs to.
    m_proxy = new TableSortProxy(this);
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    m_columnHeader = new TableHeaderView(Qt::Horizontal, m_model, this);
    m_rowHeader = new TableHeaderView(Qt::Vertical, m_model, this);
    setHorizontalHeader(m_columnHeader);
    setVerticalHeader(m_rowHeader);
    // Lets the model ask for more columns without knowing the header, which holds the numbering
    // and the column limit.
    m_model->appendColumns = [this](int count) { m_columnHeader->appendColumns(count); };
    connect(m_model, &TableModel::columnsChanged, this, &TableView::installColumnDelegates);
    connect(m_model, &TableModel::headerModified, this, [this](int column) {
        const auto& headers = m_model->record().m_headers;
        if (column >= 0 && size_t(column) < headers.size())
            updateColumnDelegate(column, *headers[size_t(column)]);
    });
    // The model asks with its own row number, but hidden flags belong to displayed rows, so the
    // row is mapped first. The lambda reads m_proxy on every call and so keeps working after
    // clearSort swaps the proxy.
    m_model->rowHidden = [this](int row) {
        const QModelIndex shown = m_proxy->mapFromSource(m_model->index(row, 0));
        return shown.isValid() && isRowHidden(shown.row());
    };
    connect(m_model, &TableModel::pasted, this, [this] {
        resizeColumnsToContents();
        resizeRowsToContents();
    });
    buildMenu();
    setTextElideMode(Qt::ElideNone);
    setWordWrap(true);
    // Sets the first font by taking one zoom step up from the initial size. It also resizes the
    // layout, so the model and headers must be in place by now.
    onZoomInTable();
}

TableView::~TableView() = default;

void TableView::buildMenu()
{
    m_menu = new QMenu(this);
    auto add = [this](QMenu* menu, const QString& text, void (TableView::*slot)()) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_cut = add(m_menu, tr("Cu&t"), &TableView::onCut);
    m_copy = add(m_menu, tr("&Copy"), &TableView::onCopy);
    m_paste = add(m_menu, tr("&Paste"), &TableView::onPaste);
    m_cut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    m_copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    m_paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    // Limits Ctrl+C to when the focus is in the table or one of its children, so that it doesn't
    // take the key from other widgets in the window.
    m_copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (QAction* action : { m_cut, m_copy, m_paste })
        action->setShortcutVisibleInContextMenu(true);
    // The shortcuts work with the menu closed only because the actions are added to the view as
    // well.
    addActions({ m_cut, m_copy, m_paste });
    m_menu->addSeparator();
    m_addRows = add(m_menu, tr("Append ro&ws"), &TableView::onAddRows);
    m_insertRow = add(m_menu, tr("&Insert row"), &TableView::onInsert);
    m_menu->addSeparator();
    m_deleteRows = add(m_menu, tr("Delete r&ow(s)"), &TableView::onDeleteRows);
    m_deleteColumns = add(m_menu, tr("&Delete column(s)"), &TableView::onDeleteColumns);
    m_clearCell = add(m_menu, tr("C&lear cell(s)"), &TableView::onClearCell);
    m_menu->addSeparator();
    m_backgroundMenu = m_menu->addMenu(tr("&Background color"));
    add(m_backgroundMenu, tr("&Yellow"), &TableView::onYellow);
    add(m_backgroundMenu, tr("&Red"), &TableView::onRed);
    add(m_backgroundMenu, tr("&Green"), &TableView::onGreen);
    add(m_backgroundMenu, tr("&Blue"), &TableView::onBlue);
    add(m_backgroundMenu, tr("&Orange"), &TableView::onOrange);
    add(m_backgroundMenu, tr("&Violet"), &TableView::onPurple);
    add(m_backgroundMenu, tr("Gr&ay"), &TableView::onGray);
    add(m_backgroundMenu, tr("&White"), &TableView::onWhite);
    m_fontMenu = m_menu->addMenu(tr("&Font color"));
    add(m_fontMenu, tr("&Yellow"), &TableView::onFontYellow);
    add(m_fontMenu, tr("&Red"), &TableView::onFontRed);
    add(m_fontMenu, tr("&Green"), &TableView::onFontGreen);
    add(m_fontMenu, tr("&Blue"), &TableView::onFontBlue);
    add(m_fontMenu, tr("Gr&ay"), &TableView::onFontGray);
    add(m_fontMenu, tr("Blac&k"), &TableView::onFontBlack);
    m_lastModified = add(m_menu, tr("Last &modified"), &TableView::onLastModified);
    m_menu->addSeparator();
    m_filter = add(m_menu, tr("Filte&r"), &TableView::filter);
}

bool TableView::mayShape() const
{
    return m_room && m_room->hasPermission(RoomPermission::TableShape);
}

// Cell contents and colours need this permission, while adding or removing rows and columns needs
// the one in mayShape. A missing room counts as no permission.
bool TableView::mayEditCells() const
{
    return m_room && m_room->hasPermission(RoomPermission::TableCells);
}

// The cast is needed because the dialog takes a non-const parent, while the method stays callable
// from const code.
void TableView::message(const QString& text) const
{
    new VDialog(nullptr, nullptr, gProductName, text, const_cast<TableView*>(this));
}

// ---- Loading and closing ----

void TableView::loadTable(ObjMsg& msg)
{
    m_model->load(msg);
    // Forgotten before the delegates are rebuilt, since the index belongs to the previous table
    // and setColumnDelegate would otherwise try to close an editor for it.
    m_edited = QPersistentModelIndex();
    installColumnDelegates();
    // The unsigned cast lets negative values through as well: -1 becomes 4294967295, which is
    // above 165.
    if (uint32_t(m_model->record().m_value) > 165u)
        resizeColumnsToContents();
}

// Closes the header dialogs, the clear question and the context menu. An editor open inside a cell
// isn't touched here; dropEditedCell deals with that.
void TableView::closeEditors()
{
    m_columnHeader->closeHeaderDialog();
    m_rowHeader->closeHeaderDialog();
    if (m_clearQuestion)
        m_clearQuestion->close();
    m_clearQuestion = nullptr;
    if (m_menu->isVisible())
        m_menu->close();
}

void TableView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex under = indexAt(event->pos());
    // A right-click outside the selection moves it to the cell under the pointer. One inside it
    // leaves the selection alone, so the menu can act on several cells.
    if (under.isValid() && !selectionModel()->isSelected(under))
        setCurrentIndex(under);
    const bool shape = mayShape();
    const bool cells = mayEditCells();
    // Copying changes nothing, so m_copy is left out of both lists.
    for (QAction* action : { m_insertRow, m_addRows, m_deleteRows, m_deleteColumns })
        action->setEnabled(shape);
    for (QAction* action : { m_cut, m_paste, m_clearCell })
        action->setEnabled(cells);
    m_backgroundMenu->setEnabled(cells);
    m_fontMenu->setEnabled(cells);
    m_menu->popup(event->globalPos());
    event->accept();
}

// ---- Selection ----

QModelIndexList TableView::selectedCells() const
{
    QModelIndexList out;
    for (const QModelIndex& shown : selectedIndexes()) {
        const QModelIndex source = m_proxy->mapToSource(shown);
        if (m_model->cellItem(source))
            out << source;
    }
    return out;
}

// Sorts while the indexes are still proxy ones and maps them afterwards, so the clipboard follows
// what is on screen. If displayed row 0 is model row 7, its cells still come first.
QModelIndexList TableView::cellsInGridOrder() const
{
    QModelIndexList cells;
    for (const QModelIndex& shown : selectedIndexes())
        if (m_model->cellItem(m_proxy->mapToSource(shown)))
            cells << shown;
    // Row first, then column: left to right within a row, and rows from top to bottom.
    std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QModelIndexList out;
    for (const QModelIndex& shown : qAsConst(cells))
        out << m_proxy->mapToSource(shown);
    return out;
}

// ---- Clipboard ----

void TableView::onCut()
{
    if (!mayEditCells())
        return;
    m_model->cutToClipboard(cellsInGridOrder());
}

void TableView::onCopy()
{
    m_model->copyToClipboard(cellsInGridOrder());
}

void TableView::onPaste()
{
    if (!mayEditCells())
        return;
    const QModelIndexList cells = selectedCells();
    // The one selected cell is the anchor for the paste. With none or several selected there is no
    // clear anchor, and nothing happens.
    if (cells.size() == 1)
        m_model->paste(cells.first());
}

// ---- Rows and columns ----

void TableView::onAddRows()
{
    if (!mayShape())
        return;
    if (m_model->rowCount() <= kMaxRowsToAppend)
        m_model->requestAppendRows(kRowsAppended);
}

void TableView::onInsert()
{
    if (!mayShape())
        return;
    const QModelIndexList cells = selectedCells();
    if (cells.size() != 1 || m_model->rowCount() > kMaxRowsToInsert)
        return;
    const int row = cells.first().row();
    const auto& rows = m_model->record().m_rows;
    if (row >= 0 && size_t(row) < rows.size())
        m_model->requestInsertRows(rows[size_t(row)]->m_rowId, 1);
}

// One selected cell goes through the model by row number. Several cells are reduced to distinct
// row ids and sent in one message.
void TableView::onDeleteRows()
{
    if (!mayShape())
        return;
    const QModelIndexList cells = selectedCells();
    if (cells.isEmpty())
        return;
    const QString refusal = tr("Error - table must have at least one row");
    if (cells.size() == 1) {
        if (m_model->rowCount() < 2)
            message(refusal);
        else
            m_model->requestDeleteRows(cells.first().row(), 1);
        return;
    }
    QList<int32_t> ids;
    const auto& rows = m_model->record().m_rows;
    for (const QModelIndex& cell : cells) {
        if (cell.row() < 0 || size_t(cell.row()) >= rows.size())
            continue;
        const int32_t id = rows[size_t(cell.row())]->m_rowId;
        // A selection holds cells, not rows: a block 2 rows high and 3 columns wide gives 6 cells
        // but must send only 2 ids.
        if (!ids.contains(id))
            ids << id;
    }
    // Removing as many rows as there are would empty the table, so the whole request is refused
    // and no part of it is sent.
    if (ids.size() >= m_model->rowCount()) {
        message(refusal);
        return;
    }
    // m_room needs no null test here, because mayShape returned true only with a room present.
    m_room->sendDeleteTableRows(m_model->record().m_tableId, ids);
}

// Column counterpart of onDeleteRows: one cell is a request by position, several become distinct
// header ids, and at least one column has to remain.
void TableView::onDeleteColumns()
{
    if (!mayShape())
        return;
    const QModelIndexList cells = selectedCells();
    if (cells.isEmpty())
        return;
    const QString refusal = tr("Error - table must have at least one column");
    if (cells.size() == 1) {
        if (m_model->columnCount() < 2)
            message(refusal);
        else
            m_model->requestDeleteColumns(cells.first().column(), 1);
        return;
    }
    QList<int32_t> ids;
    for (const QModelIndex& cell : cells) {
        if (cell.column() >= m_model->columnCount())
            continue;
        const int32_t id = m_model->headerIdAt(cell.column());
        if (!ids.contains(id))
            ids << id;
    }
    if (ids.size() >= m_model->columnCount()) {
        message(refusal);
        return;
    }
    m_room->sendDeleteTableColumns(m_model->record().m_tableId, ids);
}

void TableView::onClearCell()
{
    if (!mayEditCells())
        return;
    for (const QModelIndex& cell : selectedCells())
        m_model->requestClearCell(cell);
}

// ---- Colours ----

void TableView::background(uint8_t red, uint8_t green, uint8_t blue)
{
    if (!mayEditCells())
        return;
    for (const QModelIndex& cell : selectedCells())
        m_model->setCellBackground(cell, red, green, blue);
}

// Works like background, but for the font bytes that fontStyle reads on export.
void TableView::fontColour(uint8_t red, uint8_t green, uint8_t blue)
{
    if (!mayEditCells())
        return;
    for (const QModelIndex& cell : selectedCells())
        m_model->setCellFont(cell, red, green, blue);
}

void TableView::onYellow()
{
    background(255, 255, 87);
}

void TableView::onRed()
{
    background(255, 0, 0);
}

void TableView::onGreen()
{
    background(147, 255, 147);
}

void TableView::onBlue()
{
    background(100, 215, 255);
}

void TableView::onOrange()
{
    background(244, 208, 100);
}

void TableView::onPurple()
{
    background(168, 168, 255);
}

void TableView::onGray()
{
    background(192, 192, 192);
}

void TableView::onWhite()
{
    // White is stored as all zeros, meaning no colour set, and not as 255, 255, 255.
    background(0, 0, 0);
}

void TableView::onFontYellow()
{
    // Green 208 is what counts on export: fontStyle treats 201 and 208 as yellow whatever the
    // non-zero red, apart from 200.
    fontColour(248, 208, 70);
}

void TableView::onFontRed()
{
    fontColour(200, 0, 0);
}

void TableView::onFontGreen()
{
    fontColour(0, 128, 0);
}

void TableView::onFontBlue()
{
    fontColour(0, 0, 255);
}

void TableView::onFontGray()
{
    fontColour(128, 128, 128);
}

void TableView::onFontBlack()
{
    fontColour(0, 0, 0);
}

// ---- Last change, filter ----

void TableView::onLastModified()
{
    const QModelIndexList cells = selectedCells();
    if (cells.size() != 1)
        return;
    TableCellItem* item = m_model->cellItem(cells.first());
    if (!item || !item->cell())
        return;
    // m_time holds seconds since the epoch and is converted to the viewer's local time before
    // formatting.
    const QString when
        = QDateTime::fromSecsSinceEpoch(qint64(item->cell()->m_time)).toLocalTime().toString(gDateTimeFormat);
    new VDialog(nullptr, nullptr, tr("Last modified"),
        tr("This table item was last modified %1 by %2").arg(when, item->cell()->m_text), this);
}

// Only raises the signal. The hiding is done by applyFilter, which has to be called separately.
void TableView::filter()
{
    emit filterRequested();
}

// Uses the selected cells as conditions and returns them as text, for example "City = Oslo, Year =
// 2020". A row stays visible only if it matches them all. Empty cells add no condition, so an
// empty result means that every row is shown.
QString TableView::applyFilter()
{
    // Must come first, because applyFilterColumn only hides rows and would otherwise add to the
    // previous filter.
    clearFilter();
    QStringList conditions;
    // The selection is read once, before any row is hidden, so hiding rows during the loop doesn't
    // shorten the list of conditions.
    for (const QModelIndex& cell : selectedCells()) {
        const QString text = m_model->cellText(cell);
        if (text.isEmpty())
            continue;
        applyFilterColumn(cell.column(), text);
        conditions << m_model->columnTitle(cell.column()) + QStringLiteral(" = ") + text;
    }
    return conditions.join(QStringLiteral(", "));
}

void TableView::applyFilterColumn(int column, const QString& text)
{
    // Counts in proxy rows, since setRowHidden expects the row as the view shows it.
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        if (m_proxy->cellDiffers(row, column, text))
            setRowHidden(row, true);
}

void TableView::clearFilter()
{
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        setRowHidden(row, false);
}

// ---- Clearing the table ----

void TableView::onClearTable()
{
    if (m_room && m_room->isParticipant())
        return;
    if (m_clearQuestion)
        m_clearQuestion->close();
    // The answers are connected by slot name as text. Renaming either slot without changing it
    // here still compiles, but the connection fails at run time.
    m_clearQuestion = new VYesNoDialog(
        this, tr("Clear table"), tr("Clear entire table?"), SLOT(onClearTableYes()), SLOT(onClearTableNo()), this);
}

void TableView::onClearTableYes()
{
    m_clearQuestion = nullptr;
    // Asked again because the user's role may have changed while the question was open.
    if (m_room && m_room->isParticipant())
        return;
    m_model->requestClearTable();
}

void TableView::onClearTableNo()
{
    m_clearQuestion = nullptr;
}

// ---- Zoom and layout ----

void TableView::onZoomInTable()
{
    m_zoomSize += kZoomStep;
    // At the limit the size is pinned and the layout left alone, so further zooming doesn't keep
    // widening the columns.
    if (m_zoomSize > kMaxZoom) {
        m_zoomSize = kMaxZoom;
        return;
    }
    setFont(QFont(kZoomFamily, m_zoomSize));
    adjustLayout(true);
}

void TableView::onZoomOutTable()
{
    m_zoomSize -= kZoomStep;
    // For whole sizes this means kMinZoom or more. Below that the size is set back and neither
    // font nor widths change.
    if (m_zoomSize > kMinZoom - 1) {
        setFont(QFont(kZoomFamily, m_zoomSize));
        adjustLayout(false);
        return;
    }
    m_zoomSize = kMinZoom;
}

// Changes each column by a fixed step in the zoom direction, which keeps differences the user made
// between columns. The new widths reach columnResized, which fits the row heights once more.
void TableView::adjustLayout(bool grow)
{
    resizeRowsToContents();
    const int step = grow ? kZoomWidthStep : -kZoomWidthStep;
    for (int column = 0; column < m_model->columnCount(); ++column)
        setColumnWidth(column, columnWidth(column) + step);
}

// Dragging a column edge raises many of these calls, and fitting every row each time would be
// slow. The first call starts a timer and later ones are absorbed until onUpdateLayout has run.
void TableView::columnResized(int column, int oldWidth, int newWidth)
{
    QTableView::columnResized(column, oldWidth, newWidth);
    if (m_relayoutPending)
        return;
    m_relayoutPending = true;
    QTimer::singleShot(kRelayoutMs, this, &TableView::onUpdateLayout);
}

void TableView::onUpdateLayout()
{
    resizeRowsToContents();
    // Cleared only after the rows are fitted, so a column change raised during that work doesn't
    // start another round.
    m_relayoutPending = false;
}

void TableView::closeTable()
{
    emit closeRequested();
}

// ---- Sorting, sums and averages ----

void TableView::sortColumn(int column)
{
    setSortingEnabled(true);
    if (column != m_sortedColumn) {
        m_sortedColumn = column;
        m_descending = false;
    } else {
        m_descending = !m_descending;
    }
    const Qt::SortOrder order = m_descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortByColumn(column, order);
    horizontalHeader()->setSortIndicator(column, order);
}

// Returns to the model's own order by replacing the proxy, so pointers obtained earlier from
// proxy() are invalid after this call. The selection and any filter are lost too.
void TableView::clearSort()
{
    QItemSelectionModel* oldSelection = selectionModel();
    TableSortProxy* old = m_proxy;
    m_proxy = new TableSortProxy(this);
    m_proxy->setSourceModel(m_model);
    setSortingEnabled(false);
    setModel(m_proxy);
    // setModel gives the view a new selection model but doesn't delete the old one. Both old
    // objects may go only now, when the view no longer refers to them.
    delete oldSelection;
    delete old;
    m_sortedColumn = -1;
    m_descending = false;
    horizontalHeader()->setSortIndicatorShown(false);
    clearFilter();
    resizeColumnsToContents();
    // Emitted last, so listeners find the new proxy in place and all rows visible.
    emit sortCleared();
}

// Does nothing if the column has no header item. The %g format keeps six significant digits, so
// 1234567 is shown as 1.23457e+06.
void TableView::showColumnSum(int column)
{
    if (!m_model->horizontalHeaderItem(column))
        return;
    new VDialog(nullptr, nullptr, tr("%1 Sum").arg(m_model->columnTitle(column)),
        tr("The sum is %1").arg(QString::asprintf("%g", double(m_model->columnSum(column)))), this);
}

void TableView::showColumnAverage(int column)
{
    if (!m_model->horizontalHeaderItem(column))
        return;
    new VDialog(nullptr, nullptr, tr("%1 Average").arg(m_model->columnTitle(column)),
        tr("The average is %1").arg(QString::asprintf("%g", double(m_model->columnAverage(column)))), this);
}

// ---- Cell editors ----

void TableView::rememberEditedIndex(const QModelIndex& index)
{
    m_edited = index;
}

void TableView::forgetEditedIndex()
{
    m_edited = QPersistentModelIndex();
}

// Null for a column outside the list, and also for a slot that has been reserved but not filled
// yet.
TableEditDelegate* TableView::columnDelegate(int column) const
{
    return column >= 0 && column < m_delegates.size() ? m_delegates[column] : nullptr;
}

// Closes the open editor without committing its text. m_edited is cleared first, so a call to
// forgetEditedIndex or back into here during the closing finds nothing left to do.
void TableView::dropEditedCell()
{
    const QModelIndex edited = m_edited;
    m_edited = QPersistentModelIndex();
    if (!edited.isValid())
        return;
    if (QWidget* editor = indexWidget(edited))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TableView::setColumnDelegate(int column, const TableHeaderRecord& header)
{
    if (column < 0)
        return;
    // An editor open in the column belongs to the delegate about to be replaced, so it has to be
    // closed before the swap.
    if (m_edited.isValid() && m_edited.column() == column)
        dropEditedCell();
    // Fills gaps with null so that the list index equals the column number: 2 entries and column 4
    // add three, for columns 2, 3 and 4.
    while (m_delegates.size() <= column)
        m_delegates << nullptr;
    if (TableEditDelegate* old = m_delegates[column])
        old->deleteLater();
    m_delegates[column] = new TableEditDelegate(this, header);
    setItemDelegateForColumn(column, m_delegates[column]);
}

// Builds a new delegate for every column that has both a header record and a model column, then
// trims the list from its end.
void TableView::installColumnDelegates()
{
    const auto& headers = m_model->record().m_headers;
    const int columns = std::min(int(headers.size()), m_model->columnCount());
    for (int c = 0; c < columns; ++c)
        setColumnDelegate(c, *headers[size_t(c)]);
    // Columns that are gone keep no editor.
    while (m_delegates.size() > columns) {
        const int last = m_delegates.size() - 1;
        if (m_edited.isValid() && m_edited.column() == last)
            dropEditedCell();
        // The view must let go of the delegate before it is released, or it would be left with a
        // dangling pointer for that column.
        setItemDelegateForColumn(last, nullptr);
        if (TableEditDelegate* old = m_delegates.takeLast())
            old->deleteLater();
    }
}

void TableView::updateColumnDelegate(int column, const TableHeaderRecord& header)
{
    TableEditDelegate* current = columnDelegate(column);
    // An open editor survives a change such as a new title, but not a change of type, which needs
    // another kind of editor. The comparison has to come before setColumn overwrites the old type.
    if (m_edited.isValid() && m_edited.column() == column && !(current && current->column().m_type == header.m_type))
        dropEditedCell();
    if (current)
        current->setColumn(header);
    else
        setColumnDelegate(column, header);
}

// ---- HTML, saving and printing ----

QString TableView::toHtml(const QString& title) const
{
    const QString rn = QStringLiteral("\r\n");
    const QString safeTitle = title.toHtmlEscaped();
    QString out;
    out += QStringLiteral("<html><head>") + rn;
    out += QStringLiteral("<title>") + safeTitle + QStringLiteral("</title>") + rn;
    out += QStringLiteral("</head>") + rn;
    out += QStringLiteral("<body BGCOLOR=#FFFFFF>") + rn;
    out += QStringLiteral("<h3>") + safeTitle + QStringLiteral("</h3>") + rn;
    out += QStringLiteral("<table border=1 CELLPADDING=4>") + rn;
    out += QStringLiteral("<tr>") + rn;
    out += QStringLiteral("<th ALIGN=\"left\" VALIGN=\"top\"> </th>") + rn;
    const int columns = m_model->columnCount();
    for (int c = 0; c < columns; ++c)
        out += QStringLiteral("<th ALIGN=\"center\" bgcolor=\"#DDDDDD\">") + m_model->columnTitle(c).toHtmlEscaped()
            + QStringLiteral("</th>") + rn;
    out += QStringLiteral("<tr>") + rn;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex shown = m_proxy->mapFromSource(m_model->index(r, 0));
        if (shown.isValid() && isRowHidden(shown.row()))
            continue;
        // Numbers come from the model row, so a filter leaves gaps: with row 2 hidden, the page
        // shows 1 and 3.
        out += QStringLiteral("<th ALIGN=\"left\" VALIGN=\"top\" bgcolor=\"#DDDDDD\">") + QString::number(r + 1)
            + QStringLiteral("</th>") + rn;
        for (int c = 0; c < columns; ++c) {
            TableCellItem* item = m_model->cellItem(r, c);
            if (!item || !item->cell()) {
                out += QStringLiteral("<td>&nbsp;</td>") + rn;
                continue;
            }
            const TableCellRecord* cell = item->cell();
            // The first three bytes of m_style are the background and the next three the font
            // colour. The tag stays open until the bracket is added below.
            out += cellOpening(cell->m_style);
            const QString style = fontStyle(cell->m_style + 3);
            if (!style.isEmpty())
                out += QLatin1Char(' ') + style;
            out += QLatin1Char('>') + item->text().toHtmlEscaped() + QStringLiteral("</td>") + rn;
        }
        out += QStringLiteral("<tr>") + rn;
    }
    out += QStringLiteral("</table></html>") + rn;
    return out;
}

bool TableView::writeHtmlFile(const QString& path, const QString& title) const
{
    QFile file(path);
    // Opening with Truncate empties an existing file before anything is written, so a later
    // failure doesn't leave the old content in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        vlogPrintf("TableView: cannot write %s", qPrintable(path));
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    // The page names no character set in its head, so the byte order mark is what tells a browser
    // that it is UTF-8.
    out.setGenerateByteOrderMark(true);
    out << toHtml(title);
    // Flushed before closing so that buffered text reaches the file and a failed write, such as on
    // a full disk, shows up in the result below.
    out.flush();
    file.close();
    return out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}

// The name is fixed, so each print replaces the file left by the one before.
QString TableView::printPath()
{
    return QDir::homePath() + QLatin1Char('/') + kPrintFileName;
}

// Opens the dialog and returns. Writing, along with the permission check, waits for
// onSaveFilesSelected, since the permission may change while the dialog is open.
void TableView::onSave()
{
    if (m_saveDialog)
        m_saveDialog->deleteLater();
    m_saveDialog = new QtSaveAsDialog(
        this, QDir::homePath(), QStringLiteral("html"), tr("HTML files (*.html)"), makeSafeFileName(m_title));
    connect(m_saveDialog.data(), &QDialog::accepted, this, &TableView::onSaveFilesSelected);
}

void TableView::onSaveFilesSelected()
{
    if (!m_room || !m_room->hasPermission(RoomPermission::Export)) {
        message(tr("Sorry, you do not have permission to do this right now."));
        return;
    }
    if (!m_saveDialog)
        return;
    const QStringList files = m_saveDialog->selectedFiles();
    if (files.size() != 1 || files.first().isEmpty())
        return;
    if (!writeHtmlFile(files.first(), m_title))
        message(tr("The table could not be saved as %1.").arg(QDir::toNativeSeparators(files.first())));
}

// Writes the page to the fixed path and passes that path to openOwnFile. If the write fails it
// stops first, so an outdated or partial page isn't opened.
void TableView::onPrint()
{
    if (!m_room || !m_room->hasPermission(RoomPermission::Print)) {
        message(tr("Sorry, you do not have permission to do this right now."));
        return;
    }
    const QString path = printPath();
    if (!writeHtmlFile(path, m_title)) {
        message(tr("The table could not be written to %1 for printing.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    openOwnFile(path);
}
