#pragma once
// The room's breakout rooms as a one-column item model: one root row "Breakouts", under it one row per
// breakout at the position the server gave it (or the placeholder "<add breakout room>" after an empty
// list), and under each breakout one row per member, named as in the people list. The server owns the
// breakouts: the model changes only with its messages. Works on the room protocol and the people area
// and reports through the room model's notifications. GUI thread only.
#include "ui/models/vStandardItemModel.h"

#include <QModelIndex>
#include <QString>
#include <cstdint>
#include <memory>

class QStandardItem;
class RoomApi;
class RoomModelNotify;
class RoomPeople;

// Data roles of the breakout rows.
constexpr int kBreakoutNameRole = Qt::UserRole; // 256: a breakout's name
constexpr int kBreakoutMemberRole = Qt::UserRole + 1; // 257: a member's user id (u64), 0 on a breakout row
constexpr int kBreakoutIdRole = Qt::UserRole + 2; // 258: the breakout id (u64), on member rows too
constexpr int kBreakoutPositionRole = Qt::UserRole + 3; // 259: a breakout's position

// The most breakout rooms a main room may have.
constexpr int kMaxBreakoutRooms = 20;

class RoomBreakouts {
public:
    // Builds the model empty, with the placeholder.
    RoomBreakouts(RoomApi& room, RoomModelNotify& notify, RoomPeople& people);
    ~RoomBreakouts();
    RoomBreakouts(const RoomBreakouts&) = delete;
    RoomBreakouts& operator=(const RoomBreakouts&) = delete;

    VStandardItemModel* model() const { return m_model.get(); }
    QModelIndex rootIndex() const { return m_rootIndex; }
    QStandardItem* root() const;
    QStandardItem* placeholder() const { return m_placeholder; }
    int breakoutCount() const { return m_breakoutCount; }
    int memberCount() const { return m_memberCount; }

    // The room protocol's breakout callbacks.
    void onBreakoutRoomList(int count);
    void onBreakoutRoom(uint64_t breakoutId, const QString& name, uint16_t position);
    void onModifyBreakoutRoom(uint64_t breakoutId, const QString& name);
    void onDeleteBreakoutRoom(uint64_t breakoutId);
    void onBreakoutUsers(uint64_t breakoutId, uint64_t userId);
    void onBreakoutClosed(uint64_t breakoutId, uint64_t userId);

    void clearBreakoutMembers();
    void clearBreakout(uint64_t breakoutId);
    void renameBreakoutMember(uint64_t userId, const QString& name);

    QStandardItem* findBreakoutItem(uint64_t breakoutId) const;
    QStandardItem* findBreakoutMember(uint64_t breakoutId, uint64_t userId) const;
    QStandardItem* findBreakoutByName(const QString& name) const;
    bool isInAnyBreakout(uint64_t userId) const;
    static uint64_t breakoutIdOfIndex(const QModelIndex& index);
    static void refreshBreakoutTitle(QStandardItem* breakout);

    // Flags that the room window and the panel write and read.
    bool navigationAllowed = false;
    bool panelShown = false;
    bool deletionRequested = false;

private:
    // Removes every member row of the breakout and lowers the member count by their number.
    void removeMembers(QStandardItem* breakout);

    RoomApi& m_room;
    RoomModelNotify& m_notify;
    RoomPeople& m_people;
    std::unique_ptr<VStandardItemModel> m_model;
    QPersistentModelIndex m_rootIndex;
    QStandardItem* m_placeholder = nullptr;
    int m_breakoutCount = 0;
    int m_memberCount = 0;
};
