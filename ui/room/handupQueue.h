#pragma once
// The queue of raised hands: a table on the room session's hands-up model, shown in the left pane of the
// room window and in a floating tool window. Both open the window's hand-up queue menu. GUI thread only.
#include <QTableView>
#include <QWidget>

class RoomWidget;

class HandupQueue : public QTableView {
    Q_OBJECT
public:
    HandupQueue(RoomWidget* room, QWidget* parent);

    // Columns 1 and 2 follow the window's scale.
    void applyScaleFactor(double scale);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    RoomWidget* m_room = nullptr;
};

class HandupWindow : public QWidget {
    Q_OBJECT
public:
    explicit HandupWindow(RoomWidget* room);

    HandupQueue* queue() const { return m_queue; }
    // "Hands up: %1" with the rows of the queue.
    void updateTitle();

private:
    RoomWidget* m_room = nullptr;
    HandupQueue* m_queue = nullptr;
};
