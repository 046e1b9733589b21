#pragma once
// The tree of the rooms tab: presses and selection changes go to the tab, right clicks open its menus,
// Return enters the current room, and a room dragged onto a group (or out of one) asks the manager to
// move it. The model's rows never move here: the tree changes with the manager's next room list.
// GUI thread only.
#include <QTreeView>
#include <cstdint>

class RoomTreeWidget;

class RoomTreeView : public QTreeView {
    Q_OBJECT
public:
    // Drags that come from the program's contacts and content items, never rooms.
    static constexpr const char* kPalvekDragFormat = "application/x-dndfrompalvek";
    static constexpr const char* kSefrinDragFormat = "application/x-dndfromSefrin";

    explicit RoomTreeView(RoomTreeWidget* owner);

    uint64_t dragGroupId() const { return m_dragGroupId; }

    // Selects the row under pos when it may take the dragged room; false when the drop is refused.
    bool highlightDropTarget(const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    RoomTreeWidget* m_owner;
    QModelIndex m_pressed;
    uint64_t m_dragRoomId = 0;
    uint64_t m_dragGroupId = 0;
};
