#pragma once
// The rooms tab of the presence pane: a tree of the manager model's rooms model, the selected, current
// and remembered room, and the calls the pane makes into it. The rooms-list work fills in the room
// commands, the context menu and the dialogs. GUI thread only.
#include <QModelIndex>
#include <QWidget>
#include <cstdint>

class MgrModel;
class QTreeView;
class RoomsTabHost;

class RoomTreeWidget : public QWidget {
    Q_OBJECT
public:
    RoomTreeWidget(MgrModel& model, RoomsTabHost* pane, QWidget* parent = nullptr);

    QTreeView* treeView() const { return m_tree; }

    // Shows the model's rooms again and re-applies the favourites option of the pane.
    void refresh();
    // Closes every open dialog of the tab (none is open before the room commands exist).
    void closeDialogs();
    // Hides the top-level rooms that are not favourites, or shows them again.
    void showFavoritesOnly(bool on);
    bool favoritesOnly() const { return m_favoritesOnly; }
    void onOptionsChanged() { }
    void onSelectedRoom(const QModelIndex& index);
    // 0 when no room is selected.
    uint64_t selectedRoomId() const;
    // Enters the selected room as a double click would; false when none is selected.
    bool enterSelectedRoom();
    void notifyEventsDialog(uint64_t) { }

    uint64_t currentRoom() const { return m_currentRoom; }
    void setCurrentRoom(uint64_t roomId) { m_currentRoom = roomId; }
    uint64_t rememberedRoom() const { return m_rememberedRoom; }
    void setRememberedRoom(uint64_t roomId) { m_rememberedRoom = roomId; }

signals:
    void goToRoom(quint64 roomId);

public slots:
    void onCreateRoom() { }
    void onEventsButton() { }

private:
    void onDoubleClicked(const QModelIndex& index);

    MgrModel& m_model;
    RoomsTabHost* m_pane = nullptr;
    QTreeView* m_tree = nullptr;
    uint64_t m_currentRoom = 0;
    uint64_t m_rememberedRoom = 0;
    bool m_favoritesOnly = false;
};
