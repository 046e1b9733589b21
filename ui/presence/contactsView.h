#pragma once
// The contacts page's tree of contact groups and contacts, shown through a case-insensitive sorting
// proxy over the manager model's contacts model, and the Remove / Chat / Profile strip. Rows are never
// moved by the view itself: a drop asks the manager to move the contact. GUI thread only.
#include <QList>
#include <QModelIndex>
#include <QTreeView>
#include <QWidget>
#include <cstdint>

class BuddyItem;
class PresenceWidget;
class QSortFilterProxyModel;
class QToolButton;

class ContactsView : public QTreeView {
    Q_OBJECT
public:
    explicit ContactsView(PresenceWidget* pane);

    // The list's sheet in the present theme (names black on the light pane, white on the dark one).
    static QString themedStyleSheet();
    QSortFilterProxyModel* proxy() const { return m_proxy; }
    QList<BuddyItem*> selectedContacts() const;
    void applyOnlineFilter(bool onlineOnly);
    void resizeColumns();
    QModelIndex mapToSource(const QModelIndex& viewIndex) const;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const;
    bool isSourceIndexExpanded(const QModelIndex& sourceIndex) const;
    void collapseSourceIndex(const QModelIndex& sourceIndex);
    uint64_t dragGroupId() const { return m_dragGroupId; }
    uint64_t dragUserId() const { return m_dragUserId; }

    // Drag formats of other windows that the list refuses.
    static bool isForeignDrag(const QMimeData* data);

signals:
    void unclicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void highlightDropTarget(const QPoint& pos);

    PresenceWidget* m_pane = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    uint64_t m_dragGroupId = 0;
    uint64_t m_dragUserId = 0;
};

class ContactsToolPane : public QWidget {
    Q_OBJECT
public:
    explicit ContactsToolPane(PresenceWidget* pane);

    QToolButton* removeButton() const { return m_remove; }
    QToolButton* chatButton() const { return m_chat; }

public slots:
    void onDelete();
    void onChat();
    void onProfile();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PresenceWidget* m_pane = nullptr;
    QToolButton* m_remove = nullptr;
    QToolButton* m_chat = nullptr;
    QToolButton* m_profile = nullptr;
};

// The OK of one delete-contact confirmation: it carries its own user id and lives with its dialog.
class DeleteContactConfirmation : public QObject {
    Q_OBJECT
public:
    DeleteContactConfirmation(PresenceWidget* pane, uint64_t userId)
        : m_pane(pane)
        , m_userId(userId)
    {
    }
    uint64_t userId() const { return m_userId; }

public slots:
    void onOk();

private:
    PresenceWidget* m_pane;
    uint64_t m_userId;
};
