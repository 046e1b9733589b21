#pragma once
// The in-place editor of one table column: a date field with its calendar for a Date column, a drop-down
// of the choices for a Choice column, the plain line editor otherwise. An editor the user left as it
// opened writes nothing, so a click into a cell never rewrites it. GUI thread only.
#include "store/tableRecord.h"

#include <QDate>
#include <QItemDelegate>
#include <functional>

class TableView;

class TableEditDelegate : public QItemDelegate {
    Q_OBJECT
public:
    static constexpr int kDaysBack = 730;
    static constexpr int kDaysAhead = 1825;

    // The view is not owned; the delegate keeps its own copy of the column record.
    TableEditDelegate(TableView* view, const TableHeaderRecord& header);

    void setColumn(const TableHeaderRecord& header);
    const TableHeaderRecord& column() const { return m_header; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Today's date for the date fields (the system's date when none is set).
    static void setClock(std::function<QDate()> today);
    static QDate today();

private:
    TableView* m_view;
    TableHeaderRecord m_header;
};
