#pragma once
// The rooms tab of the presence pane: the tree of the manager model's rooms and groups, the selected
// room and the pane's room buttons, entering a room, the room, group and background menus, favourites,
// the expanded groups kept in the settings, and the questions that create, rename and delete rooms and
// groups. Every change is a request to the manager; the tree changes with its next room list.
// GUI thread only.
#include "protocol/mgrApiTypes.h"
#include "ui/foundation/vDialog.h"
#include "ui/rooms/roomTreeView.h"

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>

class MgrModel;
class QAction;
class QMenu;
class RoomGroupItem;
class RoomAccessDlg;
class RoomGroupKeysDlg;
class RoomItem;
class RoomRecord;
class RoomsTabHost;

// One context menu of the tab, built apart from running it. The row's ids are kept, never its item: a
// room list arriving while the menu runs frees the rows.
struct RoomsMenu {
    enum Kind { None, Background, Room, Group };
    std::unique_ptr<QMenu> menu;
    QMenu* moveMenu = nullptr;
    Kind kind = None;
    uint64_t roomId = 0;
    uint64_t groupId = 0;
};

class RoomTreeWidget : public QWidget {
    Q_OBJECT
public:
    // Url kind of the event history (MgrApi::sendGetUrlForLongItem).
    static constexpr uint16_t kEventHistoryUrlKind = 2;

    RoomTreeWidget(MgrModel& model, RoomsTabHost* pane, QWidget* parent = nullptr);
    ~RoomTreeWidget() override;

    RoomTreeView* treeView() const { return m_tree; }
    MgrModel& model() const { return m_model; }
    RoomsTabHost* pane() const { return m_pane; }

    // The row of the rooms model an index stands for: a cell of the second column stands for the first
    // cell of the top-level row with the same number.
    QModelIndex rowIndex(const QModelIndex& index) const;
    // The room, group or organisation group of a row; null for any other row.
    RoomItem* roomAt(const QModelIndex& index) const;
    RoomGroupItem* groupAt(const QModelIndex& index) const;
    // 0 room, 1 room group, 2 organisation group, -1 no row.
    int rowKindAt(const QModelIndex& index) const;

    // Nine steps: counts, expanded groups, offers, the can-add flag, the access list, the selected row,
    // favourites and the header.
    void refresh();
    void restoreExpandedGroups();
    // Lays the header over the pane's width.
    void layOutHeader();
    void showFavoritesOnly(bool on);
    bool favoritesOnly() const { return m_favoritesOnly; }
    void onOptionsChanged() { }
    void notifyEventsDialog(uint64_t roomId);
    // The room id of the view's current row when it is a room, else 0.
    uint64_t selectedRoomId() const;
    // Enters the selected room as a double click would; false when none is selected.
    bool enterSelectedRoom();

    // The selected room id: follows selection, double click and right click; a group keeps it.
    uint64_t currentRoom() const { return m_selectedRoom; }
    void setCurrentRoom(uint64_t roomId) { m_selectedRoom = roomId; }
    bool canAddRoom() const { return m_canAddRoom; }

    // The menu for a row (an invalid index: the background menu); no menu for organisation groups.
    RoomsMenu buildMenu(const QModelIndex& index);
    // Runs what the chosen action of a menu stands for.
    void runMenuAction(const RoomsMenu& menu, QAction* chosen);
    // A press on empty space.
    void onPressedNowhere();

signals:
    void goToRoom(quint64 roomId);

public slots:
    void onClickedRoom(const QModelIndex&) { }
    void onDoubleClickedRoom(const QModelIndex& index);
    void onSelectedRoom(const QModelIndex& index);
    void onRightClickRoom(const QModelIndex& index);
    void onRightClickRoomGroup(const QModelIndex& index);
    void onCollapseExpand(const QModelIndex& index);
    void onChangeRoomFavorite(RoomItem* room);
    void onEventsButton();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void createActions();
    void readExpandedGroups();
    void saveExpandedGroups();
    // Shows the menu at the cursor and runs the chosen action.
    void execMenu(const RoomsMenu& menu);
    void addMoveMenu(RoomsMenu& menu, const RoomItem& room);

    MgrModel& m_model;
    RoomsTabHost* m_pane = nullptr;
    RoomTreeView* m_tree = nullptr;
    uint64_t m_selectedRoom = 0;
    bool m_canAddRoom = false;
    bool m_restoring = false;
    bool m_favoritesOnly = false;
    QList<uint64_t> m_expandedRoomGroups;
    QStringList m_expandedOrgGroups;

    QAction* m_enter = nullptr;
    QAction* m_addRoom = nullptr;
    QAction* m_addRoomToGroup = nullptr;
    QAction* m_addGroup = nullptr;
    QAction* m_deleteGroup = nullptr;
    QAction* m_renameGroup = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_favorite = nullptr;
    QAction* m_manageAccess = nullptr;
    QAction* m_manageGroupAccess = nullptr;
    QAction* m_deleteGroupAccess = nullptr;
    QAction* m_releaseAccess = nullptr;
    QAction* m_exit = nullptr;
    QAction* m_logOut = nullptr;
    QAction* m_eventHistory = nullptr;
    QAction* m_persistentKeys = nullptr;
    QAction* m_quickKey = nullptr;
    QAction* m_presentationKeys = nullptr;
    QAction* m_events = nullptr;
    // Without a parent, as the menus it opens in: a child would take the pane's see-through background,
    // and a window drawn see-through shows whatever the screen held before.
    std::unique_ptr<QMenu> m_keysMenu;

    // ---- Room and room group management (roomManagement.cpp) ----
public:
    // The dialogs of the access, events and key work, kept so that the menus and sign-out know them.
    void keepAccessDialog(QWidget* dialog, uint64_t roomId);
    void keepEventsDialog(QWidget* dialog, uint64_t roomId);
    void keepKeyDialogs(QWidget* roomKeys, QWidget* presentationKeys, QWidget* groupKeys);
    void addOfferDialog(QWidget* dialog);
    QList<QWidget*> offerDialogs() const;
    VQuestionDlg* createRoomDialog() const { return m_createRoomDlg; }
    VQuestionDlg* createGroupDialog() const { return m_createGroupDlg; }
    VQuestionDlg* renameRoomDialog() const { return m_renameRoomDlg; }
    VQuestionDlg* renameGroupDialog() const { return m_renameGroupDlg; }
    RoomGroupKeysDlg* groupKeysDialog() const;
    QWidget* roomKeysDialog() const { return m_roomKeysDlg; }
    RoomAccessDlg* accessDialog() const;
    QWidget* presentationKeysDialog() const { return m_presentationKeysDlg; }
    // Hours of a provisioning key by the keys dialog's duration entry; 0 for an unknown entry.
    static int groupKeyHours(int durationIndex);
    uint64_t pendingRoom() const { return m_pendingRoom; }
    bool persistentKeysRequested() const { return m_persistentKeysRequested; }
    bool presentationKeysRequested() const { return m_presentationKeysRequested; }

public slots:
    void closeDialogs();
    void onCreateRoom();
    void onCreateRoomWithGroup(qulonglong id);
    void onNewRoomString(const QString& name);
    void onCreateRoomGroup();
    void onNewGroupString(const QString& name);
    void onRenameRoom(qulonglong roomId);
    void onRenameString(const QString& name);
    void onRenameRoomGroup(RoomGroupItem* item);
    void onRenameGroupString(const QString& name);
    void onDeleteRoom(qulonglong roomId);
    void onDeleteRoomConfirmed();
    void onDeleteRoomGroup(RoomGroupItem* item);
    void onDeleteRoomGroupConfirmed();
    void onDeleteRoomAccess(qulonglong roomId);
    void onDeleteRoomAccessConfirmed();
    void onGetEventHistory(qulonglong roomId);
    // A key reply of the manager: shown when this tab asked for that kind.
    void onKeysReceived(const RoomRecord& keys, int kind);
    void onGetPersistentKeys(qulonglong roomId);
    void onGetPresentationKeys(qulonglong roomId);
    void onRoomKeysDlgClosed();
    void onPresentationKeysDlgClosed();
    void onManageGroupAccess(RoomGroupItem* item);
    // A group's provisioning keys arrived: a new keys dialog takes the place of an open one.
    void onRoomGroupKeysReceived(uint64_t groupId, const QList<GroupKey>& keys);
    void onCreateRoomGroupKey();
    void onCancelRoomGroupKey();
    void onRevokeRoomGroupKeys();
    void closeAccessOfferDialogs();
    void onOfferRoomDlgClosed(QWidget* offerRoomDlg);
    // Filled by the events dialog.
    void onRoomAccess(qulonglong roomId);
    void onRoomAccessClosed();
    void onRoomAccessList(uint64_t roomId);
    // Roles the manager offers for a user in a room: for the open access dialog of that room only.
    void onAssignableRoomRoles(uint64_t roomId, uint64_t userId, const QList<RoomAccessRole>& roles);
    void onDeleteGroupAccess(RoomGroupItem* item);
    void showEventsDialog(qulonglong roomId, qulonglong eventId = 0);
    void onEventsDlgClosed();
    void reloadEvents();

private:
    // A notice of the tab: OK only, beep, titled with the product's name.
    void showMessage(const QString& text);
    // A confirmation: OK runs slot on the tab.
    void confirm(const QString& title, const QString& text, const char* slot);
    bool groupNameTaken(const QString& name) const;
    // The room or group name typed into a naming dialog, trimmed, when a room or group may take it;
    // otherwise an empty text after the user was told why not (blank, or the caller's taken-name text).
    QString acceptedName(const QString& typed, bool group, const QString& takenText);
    static QString groupTakenText();
    // Opens a naming dialog into the slot, closing the one it held, with the current name when not null;
    // the typed answer goes to the handler and the slot empties when the dialog closes.
    void openNameDialog(QPointer<VQuestionDlg>& slot, const QString& title, const QString& prompt, bool saveWording,
        const QString& current, void (RoomTreeWidget::*answered)(const QString&));
    // One offer dialog for each room of another owner whose access offer is unanswered.
    void openAccessOfferDialogs();
    VQuestionDlg* askName(const QString& title, const QString& prompt, bool saveWording);

    uint64_t m_pendingRoom = 0;
    uint64_t m_groupOperationId = 0;
    uint64_t m_newRoomGroup = 0;
    uint64_t m_renameGroupTarget = 0;
    uint64_t m_renameRoomTarget = 0;
    QPointer<VQuestionDlg> m_createRoomDlg;
    QPointer<VQuestionDlg> m_createGroupDlg;
    QPointer<VQuestionDlg> m_renameRoomDlg;
    QPointer<VQuestionDlg> m_renameGroupDlg;
    QPointer<QWidget> m_accessDlg;
    uint64_t m_accessDlgRoom = 0;
    QPointer<QWidget> m_eventsDlg;
    uint64_t m_eventsDlgRoom = 0;
    QPointer<QWidget> m_roomKeysDlg;
    QPointer<QWidget> m_presentationKeysDlg;
    QPointer<QWidget> m_groupKeysDlg;
    QList<QPointer<QWidget>> m_offerDialogs;
    bool m_persistentKeysRequested = false;
    bool m_presentationKeysRequested = false;
    // ---- end of room and room group management ----

    // ---- Meeting events (roomEvents.cpp) ----
public:
    // An event list or a new event of the room has arrived: the open dialog of that room shows it, and the
    // event it was opened for.
    void onEventsReceived(uint64_t roomId);
    QWidget* eventsDialog() const { return m_eventsDlg; }
    uint64_t pendingEvent() const { return m_pendingEvent; }

private:
    uint64_t m_pendingEvent = 0;
    // ---- end of meeting events ----
};
