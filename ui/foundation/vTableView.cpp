/*
 * Scrolls each new current cell into view, then signals it, even an invalid index when none
 * remains.
 */
#include "ui/foundation/vTableView.h"

VTableView::VTableView(QWidget* parent)
    : QTableView(parent)
{
}

void VTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    scrollTo(current, QAbstractItemView::EnsureVisible);
    emit tableSelection(current);
}
