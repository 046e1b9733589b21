/*
 * Lets a test drive the people area with hand-built server messages and then read the result from
 * its cells. A message given to receive() comes back as a callback on StateRoom, which in most
 * cases records it in the base class or in the notified list and then passes it on to people or
 * options. The free functions build the payloads, and showsPicture() compares what a cell shows.
 * Members have to be entered before their cells are read, because cells are found by user id.
 */
#pragma once
// The people area with its options, roles, live states and health under test: the area room of the
// people tests, forwarding also the callbacks of those states as the room model does, and recording
// what the area raises again.
#include "protocol/roomHealth.h"
#include "tests/ui/models/roomAreaSupport.h"
#include "ui/models/roomOptions.h"

#include <QImage>
#include <QStandardItemModel>

namespace roomtest {

class StateRoom : public AreaRoom {
public:
    // ---- Forwarded callbacks ----
    void onChangeParticipantPermissions(int count, const uint8_t* mask, const uint8_t* values) override
    {
        RecordingRoomApi::onChangeParticipantPermissions(count, mask, values);
        // The mask and values are bare pointers without a length, so permissionByteCount() goes
        // along with them.
        options.receive(count, mask, values, permissionByteCount());
    }
    void onOverridePermissionChanged(uint64_t userId, RoomPermission permission, int state) override
    {
        RecordingRoomApi::onOverridePermissionChanged(userId, permission, state);
        people.onOverridePermissionChanged(userId, permission, state);
    }
    void onMeetingRoleChanged(uint64_t userId, int role) override
    {
        RecordingRoomApi::onMeetingRoleChanged(userId, role);
        // Written before the call is passed on, so this entry stands ahead of anything the people
        // area raises in answer to it.
        notified << QStringLiteral("onMeetingRoleChanged %1 %2").arg(userId).arg(role);
        people.onMeetingRoleChanged(userId, role);
    }
    // Raised and lowered single hands are passed on without a record here; tests see them in the
    // cells, the queue and the onHandsUpChanged notes.
    void onHandUp(uint64_t userId) override { people.onHandUp(userId); }
    void onHandDown(uint64_t userId) override { people.onHandDown(userId); }
    void onHandDownAll() override
    {
        RecordingRoomApi::onHandDownAll();
        people.onHandDownAll();
    }
    void onUserAwayInRoom(uint64_t userId, bool away) override
    {
        RecordingRoomApi::onUserAwayInRoom(userId, away);
        people.onUserAwayInRoom(userId, away);
    }
    void onBlockPrivateChat(uint64_t userId, bool block) override
    {
        RecordingRoomApi::onBlockPrivateChat(userId, block);
        people.onBlockPrivateChat(userId, block);
    }
    void onMicOnOff(uint64_t userId, bool on) override
    {
        // A bool is formatted as 1 or 0, so user 3 being unmuted reads "onMicOnOff 3 1".
        notified << QStringLiteral("onMicOnOff %1 %2").arg(userId).arg(on);
        people.onMicOnOff(userId, on);
    }
    void onYesNo(uint64_t senderId, uint8_t answer) override { people.onYesNo(senderId, answer); }
    void onRoomUsersHealth(const QList<UserHealth>& health) override
    {
        RecordingRoomApi::onRoomUsersHealth(health);
        people.onRoomUsersHealth(health);
    }
    // The session slots of the voice indications (the room model takes them from the room session).
    void onSpeakingStarted(uint64_t userId) { people.onSpeakingStarted(userId); }
    // When the people area ends a silent talker in expireTalkers(), the end arrives here and has
    // to be passed back, or the speaking cell would keep its icon.
    void onSpeakingStopped(uint64_t userId) override
    {
        notified << QStringLiteral("onSpeakingStopped %1").arg(userId);
        people.onSpeakingStopped(userId);
    }
    void onPollStateChanged(int vote) override { notified << QStringLiteral("onPollStateChanged %1").arg(vote); }

    // Gives null when the user has no row. The row is looked up at each call, since removing a
    // user shifts the rows below.
    QStandardItem* cell(uint64_t userId, int column) const
    {
        const int row = people.findUserRow(userId);
        return row < 0 ? nullptr : people.model()->item(row, column);
    }
    // The user must have a row, as the cell is used without a null check. A cell that has no sort
    // value reads as 0.
    int sortKey(uint64_t userId, int column) const { return cell(userId, column)->data(kPeopleSortRole).toInt(); }
    QStandardItemModel* queue() const { return people.handsUpModel(); }

    RoomOptions options;
};

// A participant of OP_ES_ROOM_ADD_USER with its permission bytes.
struct Member {
    // Tests fill this by position, as in { 3, "Bob", 3, bytes }, so the order of the fields
    // matters.
    uint64_t id = 0;
    QString name;
    int role = 0;
    QByteArray permissions = QByteArray();
    uint8_t platform = 14;
};

// Permission bytes holding the given ids.
inline QByteArray permissionsWith(std::initializer_list<RoomPermission> ids, int count = 12)
{
    // Each id must be below count * 8, so the default of 12 bytes holds the ids 0 to 95.
    QByteArray bytes(count, '\0');
    for (RoomPermission permission : ids) {
        const int id = int(permission);
        // Ids count from the highest bit of each byte: 14 is 0x80 >> 6 = 0x02 in byte 1, and 16 is
        // 0x80 in byte 2.
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80u >> (id % 8)));
    }
    return bytes;
}

inline void enterMembers(StateRoom& room, const QList<Member>& members)
{
    PayloadWriter w;
    w.u32(uint32_t(members.size()));
    for (const Member& m : members) {
        w.u64(m.id).str(m.name).str(QString()).u64(0).u8(m.platform).str(QStringLiteral("12.13.0.0749"));
        // The size of the permissions travels in one byte ahead of them, so they may be 255 bytes
        // at most; a member without permissions sends 0 and no bytes.
        w.str(QStringLiteral("en")).str(QStringLiteral("UTC")).u8(uint8_t(m.role)).u8(uint8_t(m.permissions.size()));
        w.bytes(m.permissions);
    }
    room.receive(OP_ES_ROOM_ADD_USER, w);
}

inline QByteArray overridePayload(uint64_t userId, int permission, int state)
{
    return PayloadWriter().u64(userId).u8(uint8_t(permission)).u8(uint8_t(state));
}

inline QByteArray roleChangePayload(uint64_t userId, int role, const QByteArray& permissions = QByteArray())
{
    return PayloadWriter().u64(userId).u8(uint8_t(role)).u8(uint8_t(permissions.size())).bytes(permissions);
}

inline QByteArray optionsPayload(const QByteArray& mask, const QByteArray& values)
{
    // The one size byte is taken from the mask and stands for both arrays, so values must be as
    // long as mask.
    return PayloadWriter().guid(Guid()).u64(2).u16(0).u8(uint8_t(mask.size())).bytes(mask).bytes(values);
}

// The icon drawn as the picture is: an icon compares equal only to the picture it was made from.
inline bool showsPicture(const QStandardItem* item, const QPixmap& picture)
{
    // A missing picture must not count as a match: two null images compare equal, which would let
    // an empty cell pass.
    if (!item || item->icon().isNull() || picture.isNull())
        return false;
    return item->icon().pixmap(picture.size()).toImage() == picture.toImage();
}

} // namespace roomtest
