#pragma once
// The audience details table: a second, sortable view on the room's people model, with every
// participant's state columns, client details and network measurements, and a menu that opens a
// participant's profile. GUI thread only.
#include <QStyledItemDelegate>
#include <QTableView>

class QAction;
class QMenu;
class QSortFilterProxyModel;
class QStandardItemModel;
class RoomModel;

// Paints a cell as a plain item-view item of the application's style.
class AudienceDetailViewItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class AudienceDetailView : public QTableView {
    Q_OBJECT
public:
    // The room is not owned; the table shows its people model.
    explicit AudienceDetailView(RoomModel* room, QWidget* parent = nullptr);

    // The sort indicator and the column widths, scaled for the view.
    void resizeColumns();
    // Shows or hides column 6 ("Role").
    void setEventColumnVisible(bool visible);
    // Columns 16 to 21, and 22 with CodecColumn.
    void showMetrics(bool on);
    // Column 22 ("Codecs") by CodecColumn alone.
    void applyPermissions();

    QSortFilterProxyModel* proxy() const { return m_proxy; }
    QMenu* contextMenu() const { return m_menu; }
    QAction* viewProfileAction() const { return m_viewProfile; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    RoomModel* m_room;
    QStandardItemModel* m_people;
    QSortFilterProxyModel* m_proxy;
    QMenu* m_menu;
    QAction* m_viewProfile;
};
