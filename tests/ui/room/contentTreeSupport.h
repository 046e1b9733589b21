#pragma once
// Room windows for the content tree tests: a window off the network whose sent messages are recorded and
// into which the room's content results are fed as the room server would send them, and the items the
// tests seed (by number: ids, data ids and names follow from it).
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "protocol/roomSend.h"
#include "roomLifecycleSupport.h"
#include "store/dbItem.h"
#include "support/msgBytes.h"
#include "support/testGuid.h"
#include "ui/content/contentTree.h"
#include "ui/models/roomContent.h"
#include "ui/room/roomWidget.h"

#include <QList>
#include <QStandardItem>
#include <QString>
#include <cstring>
#include <initializer_list>

namespace roomtest {

constexpr uint16_t kTreeResult = 131;
constexpr uint16_t kDataResult = 103;
constexpr uint16_t kSubItemsResult = 133;
constexpr uint16_t kDeleteResult = 107;
constexpr uint16_t kModifyResult = 110;
constexpr uint16_t kTreeRequest = 81;

inline Guid itemIdOf(int n)
{
    return testsupport::guidOf(uint8_t(n));
}
inline Guid dataIdOf(int n)
{
    return testsupport::guidOf(uint8_t(100 + n));
}

// Item n of the type, under the parent item (0: the top level), at the sort index.
inline DBItem contentItem(int n, int type, int parent, int sortIndex, const QString& name)
{
    return DBItem(itemIdOf(n), 6001, parent ? itemIdOf(parent) : Guid(), dataIdOf(n), uint16_t(sortIndex), name,
        uint16_t(type), 8, 0);
}

// What a window sent: opcode, content code (OP_CONTENT) and the bytes after the header.
struct ContentSent {
    uint16_t opcode = 0;
    uint16_t code = 0;
    QByteArray payload;
    Guid id() const
    {
        Guid g;
        const int at = opcode == OP_CONTENT ? 2 : 0;
        if (payload.size() >= at + 16)
            memcpy(g.bytes, payload.constData() + at, 16);
        return g;
    }
};

class ContentRoom : public RoomWidget {
public:
    ContentRoom(RoomWindowHost* host, MgrModel* model, uint64_t userId = 7)
        : RoomWidget(SessionKindOrdinary, host, model, userId, QStringLiteral("Ann"), 1, -1)
    {
    }
    ~ContentRoom() override { detachFromEngine(); }

    QList<ContentSent> sent;
    void send(ObjMsg* msg, SendFlag, SendStream) override { record(msg); }
    void sendToServer(ObjMsg* msg) override { record(msg); }
    int sentCount(uint16_t opcode, uint16_t code = 0) const
    {
        int n = 0;
        for (const ContentSent& s : sent)
            n += s.opcode == opcode && (opcode != OP_CONTENT || s.code == code) ? 1 : 0;
        return n;
    }
    QList<Guid> currentItemsSent() const
    {
        QList<Guid> ids;
        for (const ContentSent& s : sent)
            if (s.opcode == OP_SET_CURRENT_CONTENT)
                ids << s.id();
        return ids;
    }

    void grant(std::initializer_list<RoomPermission> ids)
    {
        const QByteArray bytes = roomtest::permissionBytes(ids);
        setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    }
    // Another participant in the room's list, holding the permissions.
    void addParticipant(uint64_t userId, const QString& name, std::initializer_list<RoomPermission> ids)
    {
        const QByteArray bytes = roomtest::permissionBytes(ids);
        addUser(userId, name, QString(), 0, QString(), QString(), QString(), MeetingRoleParticipant,
            uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()), 9);
    }
    // The room's tree arrives (content code 131).
    void receiveTree(const QList<DBItem>& items)
    {
        ObjMsg m(OP_CONTENT);
        m.writeU16(kTreeResult);
        m.writeU32(uint32_t(items.size()));
        for (const DBItem& item : items)
            item.write(m);
        onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(m)));
    }
    // The item's data and its (empty) sub-item list arrive, so that showing it is over.
    void receiveItemParts(int n)
    {
        ObjMsg data(OP_CONTENT);
        data.writeU16(kDataResult);
        const QByteArray bytes("notes text");
        DBData(dataIdOf(n), 8, bytes.constData(), bytes.size()).write(data);
        onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(data)));
        ObjMsg subs(OP_CONTENT);
        subs.writeU16(kSubItemsResult);
        subs.writeGuid(itemIdOf(n));
        subs.writeU32(0);
        onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(subs)));
    }
    void receiveDeleted(int n)
    {
        ObjMsg m(OP_CONTENT);
        m.writeU16(kDeleteResult);
        m.writeGuid(itemIdOf(n));
        onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(m)));
    }
    void receiveModified(const DBItem& item)
    {
        ObjMsg m(OP_CONTENT);
        m.writeU16(kModifyResult);
        item.write(m);
        onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(m)));
    }
    QModelIndex rowIndex(int n) const
    {
        QStandardItem* row = findContentItem(itemIdOf(n));
        return row ? row->index() : QModelIndex();
    }

private:
    void record(ObjMsg* msg)
    {
        if (!msg)
            return;
        ContentSent s;
        s.opcode = msg->opcode();
        s.payload = testsupport::payloadBytes(*msg);
        if (s.opcode == OP_CONTENT && s.payload.size() >= 2)
            s.code = uint16_t((uint8_t(s.payload.at(0)) << 8) | uint8_t(s.payload.at(1)));
        sent.append(s);
        msg->release();
    }
};

} // namespace roomtest
