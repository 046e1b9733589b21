#pragma once
// A table view that reports its current row. GUI thread only.
#include <QTableView>

class VTableView : public QTableView {
    Q_OBJECT
public:
    explicit VTableView(QWidget* parent = nullptr);

signals:
    void tableSelection(const QModelIndex& current);

protected slots:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};
