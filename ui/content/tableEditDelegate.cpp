/*
 * Qt's view takes an edit through three steps in order: createEditor picks the widget by column
 * type and reports the edited index to the view, setEditorData fills it and notes the opening date
 * or choice as a property on the widget, and setModelData writes a date or choice only when it
 * differs from that note. The last two go by the widget's own class, not by the column type, so an
 * open editor is still handled when setColumn changes the type meanwhile. The clock for today's
 * date is shared by all delegates.
 */
#include "ui/content/tableEditDelegate.h"

#include "ui/content/tableModel.h"
#include "ui/content/tableView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QVariant>

namespace {

const QString kDateFormat = QStringLiteral("M/d/yyyy");
// What setEditorData put into the editor, to tell an untouched editor from a changed one.
const char* const kOpenedWith = "palvekOpenedWith";

std::function<QDate()>& todayClock()
{
    static std::function<QDate()> today;
    return today;
}

} // namespace

TableEditDelegate::TableEditDelegate(TableView* view, const TableHeaderRecord& header)
    : QItemDelegate(view)
    , m_view(view)
    , m_header(header)
{
}

void TableEditDelegate::setColumn(const TableHeaderRecord& header)
{
    m_header = header;
}

void TableEditDelegate::setClock(std::function<QDate()> today)
{
    todayClock() = std::move(today);
}

QDate TableEditDelegate::today()
{
    return todayClock() ? todayClock()() : QDate::currentDate();
}

QWidget* TableEditDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_view)
        m_view->rememberEditedIndex(index);
    switch (m_header.m_type) {
    case tablecolumn::kDate: {
        auto* editor = new QDateEdit(parent);
        const QDate now = today();
        editor->setDisplayFormat(kDateFormat);
        editor->setMinimumDate(now.addDays(-kDaysBack));
        editor->setMaximumDate(now.addDays(kDaysAhead));
        editor->setCalendarPopup(true);
        return editor;
    }
    case tablecolumn::kChoice: {
        auto* editor = new QComboBox(parent);
        editor->addItems(m_header.m_choices);
        return editor;
    }
    default:
        return QItemDelegate::createEditor(parent, option, index);
    }
}

void TableEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        QDate value = QDate::fromString(text, kDateFormat);
        if (!value.isValid())
            value = today();
        // A stored date outside the offered range still opens as itself.
        if (value < date->minimumDate())
            date->setMinimumDate(value);
        if (value > date->maximumDate())
            date->setMaximumDate(value);
        // The range has to be widened first, as QDateEdit would clamp a date outside it.
        date->setDate(value);
        // Empty or unreadable text opens at today, and that day is what gets noted, so leaving the
        // editor as it is keeps the cell's old text.
        date->setProperty(kOpenedWith, date->date());
        return;
    }
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        const int at = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Text that is not among the choices opens at the first one, and index 0 is then noted as
        // untouched: the cell changes only if another choice is picked.
        list->setCurrentIndex(at >= 0 ? at : 0);
        list->setProperty(kOpenedWith, list->currentIndex());
        return;
    }
    QItemDelegate::setEditorData(editor, index);
}

void TableEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        if (date->date() != date->property(kOpenedWith).toDate())
            model->setData(index, date->date().toString(kDateFormat));
    } else if (auto* list = qobject_cast<QComboBox*>(editor)) {
        if (list->currentIndex() >= 0 && list->currentIndex() != list->property(kOpenedWith).toInt())
            model->setData(index, list->currentText());
    } else {
        QItemDelegate::setModelData(editor, model, index);
    }
    // Reached whether or not anything was written, to pair with rememberEditedIndex in
    // createEditor.
    if (m_view)
        m_view->forgetEditedIndex();
}
