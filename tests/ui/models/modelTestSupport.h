#pragma once
// The manager model under test: hand-built server messages go in through MgrApi::onMessage, sent
// requests and the follow-ups the shell would implement are recorded.
#include "base/globals.h"
#include "base/objMsg.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "support/msgBytes.h"
#include "support/runUntil.h"
#include "support/threadCalls.h"
#include "ui/models/mgrModel.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace modeltest {

// Payload bytes of a received message, written as the server writes them.
class Wire {
public:
    Wire& u8(uint8_t v)
    {
        m_data.append(char(v));
        return *this;
    }
    Wire& u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    Wire& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
    Wire& u64(uint64_t v) { return u32(uint32_t(v >> 32)).u32(uint32_t(v)); }
    Wire& str(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        u32(uint32_t(utf8.size()));
        m_data.append(utf8);
        return *this;
    }
    Wire& bytes(const QByteArray& b)
    {
        m_data.append(b);
        return *this;
    }
    // The u64 and u16 every manager answer starts with.
    Wire& header() { return u64(0).u16(0); }
    operator QByteArray() const { return m_data; }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

struct WireContact {
    uint64_t userId = 0;
    uint64_t groupId = 0;
    int state = 0;
    QString first;
    QString last;
    QString display;
    uint64_t privateRoomId = 0;
    int privateRoomFlag = 0;
    uint64_t stamp = 0;
    QString email;
};

struct WireStatusMessage {
    uint64_t id = 0;
    int mode = 0;
    QString text;
};

inline QByteArray presenceWire(const QList<QPair<uint64_t, QString>>& groups, const QList<WireContact>& contacts,
    const QList<WireStatusMessage>& messages = {})
{
    Wire w;
    w.header().u32(uint32_t(groups.size()));
    for (const auto& g : groups)
        w.u64(g.first).str(g.second);
    w.u32(uint32_t(contacts.size()));
    for (const WireContact& c : contacts) {
        w.u64(c.userId).u64(c.groupId).u64(c.privateRoomId).str(QStringLiteral("x")).u8(uint8_t(c.state));
        w.str(c.first).str(c.last).str(c.display).str(QStringLiteral("555-0100")).str(QString());
        w.str(c.email).str(QStringLiteral("Acme")).u8(uint8_t(c.privateRoomFlag)).u64(c.stamp);
    }
    w.u32(uint32_t(messages.size()));
    for (const WireStatusMessage& m : messages)
        w.u64(m.id).u8(uint8_t(m.mode)).str(m.text);
    return w;
}

struct WireRoom {
    uint64_t roomId = 0;
    QString name;
    uint64_t groupId = 0;
    int access = 0;
    uint16_t capacity = 0;
    QString role;
    bool favorite = false;
    QByteArray permissions;
    QList<QPair<QString, QString>> properties;
};

struct WireKey {
    QString key;
    uint64_t roomId = 0;
    QString roomName;
    uint64_t groupId = 0;
    bool favorite = false;
    uint64_t expiry = 0;
};

inline QByteArray roomListWire(
    const QList<QPair<uint64_t, QString>>& groups, const QList<WireRoom>& rooms, const QList<WireKey>& keys = {})
{
    Wire w;
    w.header().u16(uint16_t(groups.size()));
    for (const auto& g : groups)
        w.u64(g.first).str(g.second);
    w.u16(uint16_t(rooms.size()));
    for (const WireRoom& r : rooms) {
        w.u64(r.roomId).u16(0).u64(r.groupId).str(r.name).u8(uint8_t(r.access)).u16(r.capacity).str(r.role);
        w.u8(r.favorite ? 1 : 0).u8(uint8_t(r.permissions.size())).bytes(r.permissions);
        w.u8(uint8_t(r.properties.size()));
        for (const auto& p : r.properties)
            w.str(p.first).str(p.second);
    }
    w.u16(uint16_t(keys.size()));
    for (const WireKey& k : keys)
        w.str(k.key).u64(k.expiry).u64(k.roomId).str(k.roomName).u16(0).u64(k.groupId).u8(k.favorite ? 1 : 0);
    return w;
}

// Permission bytes granting exactly the given ids.
inline QByteArray permissionBytes(const QList<int>& ids, int count = 12)
{
    QByteArray b(count, '\0');
    for (int id : ids)
        b[id / 8] = char(uint8_t(b[id / 8]) | (0x80 >> (id % 8)));
    return b;
}

struct WireAccount {
    uint64_t userId = 0;
    QString first;
    QString last;
    QString display;
    QString language;
    QString email;
    QByteArray permissions;
    QList<QPair<uint32_t, uint32_t>> attributes; // id, u32 value
};

inline QByteArray accountWire(const WireAccount& a)
{
    Wire w;
    w.header().u64(a.userId);
    const QString texts[8] = { a.first, a.last, a.display, a.language, QStringLiteral("555-0101"), QStringLiteral("DE"),
        a.email, QStringLiteral("Acme") };
    for (const QString& t : texts)
        w.str(t);
    w.u64(1).u8(uint8_t(a.permissions.size())).bytes(a.permissions);
    w.u8(uint8_t(a.attributes.size()));
    for (const auto& attr : a.attributes)
        w.u32(attr.first).u8(1).u32(attr.second);
    return w;
}

// A SIP settings reply: per bridge two conferences (names out of natural order), dial-in numbers,
// a bridge entry and two name/value pairs.
inline QByteArray sipWire(const QStringList& bridgeNames)
{
    Wire w;
    w.header().u8(uint8_t(bridgeNames.size()));
    uint32_t id = 1;
    for (const QString& name : bridgeNames) {
        const uint32_t bridgeId = id++;
        w.u32(bridgeId).str(name).str("a").str("b").str("c").u8(id % 2 ? 1 : 2).u8(2);
        for (const char* conference : { "Conf 10", "Conf 9" }) {
            w.u32(7).str(QString::fromLatin1(conference)).str("t").u16(2).u16(1);
            w.u32(1).str("Dial 2").str("x").u32(2).str("Dial 1").str("y");
            w.u64(5).str("Entry").str("123").str("9999").str("tpl");
        }
        w.u8(2).str("zeta").str("1").str("Alpha").str("2");
    }
    return w;
}

// An access list of three members: a contact with two roles, a stranger pending, one of an unknown status.
inline QByteArray accessWire(uint64_t roomId)
{
    Wire w;
    w.header().u64(roomId).u16(3);
    w.u64(10).str("Ann").str("Contact").str("x").u8(2).u8(2);
    w.u32(1).str("Host").str("h").u32(2).str("Guest").str("g");
    w.u64(77).str("zoe").str("Stranger").str("x").u8(1).u8(0);
    w.u64(78).str("Bob").str("Key").str("x").u8(4).u8(0);
    return w;
}

class RecordingModel : public MgrModel {
public:
    RecordingModel()
        : MgrModel(QStringLiteral("mgr.palvek.test"), QString::fromLatin1(kClientVersion), -1)
    {
        relay()->forwardTo<RecordingModel>();
    }

    // Threads may have posted before they ended: what is queued is handled before the model goes.
    ~RecordingModel() override
    {
        stop();
        QCoreApplication::sendPostedEvents(&m_context);
    }

    using MgrApi::m_ownImageTime;
    using MgrApi::m_userId;

    void deliver(uint16_t opcode, const QByteArray& payload) { onMessage(testsupport::receivedMsg(opcode, payload)); }

    // Messages of the session's threads are handled on the GUI thread, as the shell's bridge does.
    void postMsg(VThreadMsg* msg) override
    {
        testsupport::postCall(&m_context, [this, msg] {
            onThreadMsg(msg);
            deleteMsg(msg);
        });
    }
    // Recorded; they reach the server only over a link (toServer).
    void send(ObjMsg* msg) override
    {
        if (!msg)
            return;
        sent.append(msg->opcode());
        if (toServer) {
            MgrModel::send(msg);
            return;
        }
        msg->finalize();
        sentPayloads.append(testsupport::payloadBytes(*msg));
        msg->release();
    }
    void onManagerConnected() override { calls << QStringLiteral("onManagerConnected"); }
    void onAcctLogonInfo(const QString& account, uint8_t kind, const QString&) override
    {
        calls << QStringLiteral("onAcctLogonInfo %1 %2").arg(account).arg(kind);
    }
    void onBuddyStatus(uint64_t userId, uint8_t state, uint8_t mode, const QString& text, bool single) override
    {
        calls << QStringLiteral("onBuddyStatus %1 %2 %3 %4 %5")
                     .arg(userId)
                     .arg(state)
                     .arg(mode)
                     .arg(text)
                     .arg(int(single));
    }
    void requestProfileImages(const QList<ImageRequest>& requests, int kind) override
    {
        pictureRequests = requests;
        calls << QStringLiteral("requestProfileImages %1 %2").arg(requests.size()).arg(kind);
        if (toServer)
            MgrModel::requestProfileImages(requests, kind);
    }
    void onPictureChanged(uint64_t userId, const QByteArray& jpg) override
    {
        calls << QStringLiteral("onPictureChanged %1 %2").arg(userId).arg(jpg.size());
    }
    void onLanguageChanged(bool language, bool email, bool names) override
    {
        calls << QStringLiteral("onLanguageChanged %1 %2 %3").arg(int(language)).arg(int(email)).arg(int(names));
    }
    void onRoomAccessList(uint64_t roomId) override { calls << QStringLiteral("onRoomAccessList %1").arg(roomId); }
    void onRolesReceived(uint64_t roomId, uint64_t userId, const QList<RoomAccessRole>& roles) override
    {
        receivedRoles = roles;
        calls << QStringLiteral("onRolesReceived %1 %2 %3").arg(roomId).arg(userId).arg(roles.size());
    }
    void onBuddyListChanged() override { calls << QStringLiteral("onBuddyListChanged"); }
    void onStatusMessagesChanged() override { calls << QStringLiteral("onStatusMessagesChanged"); }
    void onRefreshLayout(uint64_t userId) override { calls << QStringLiteral("onRefreshLayout %1").arg(userId); }
    void onNoRoomsToEnter() override { calls << QStringLiteral("onNoRoomsToEnter"); }
    void onReceiveRoomInvite(uint64_t roomId, uint8_t roomKind, int callKind, uint64_t inviterId, bool ask,
        int reserved, const QString& inviterName, const QString& text) override
    {
        calls << QStringLiteral("onReceiveRoomInvite %1 %2 %3 %4 %5 %6 [%7] [%8]")
                     .arg(roomId)
                     .arg(roomKind)
                     .arg(callKind)
                     .arg(inviterId)
                     .arg(int(ask))
                     .arg(reserved)
                     .arg(inviterName, text);
    }

    int countCalls(const QString& prefix) const
    {
        int n = 0;
        for (const QString& c : calls)
            n += c.startsWith(prefix) ? 1 : 0;
        return n;
    }

    testsupport::CallTarget m_context;
    bool toServer = false;
    QStringList calls;
    QList<uint16_t> sent;
    QList<QByteArray> sentPayloads;
    QList<ImageRequest> pictureRequests;
    QList<RoomAccessRole> receivedRoles;
};

// The shown texts of an item's children (or the model's top-level rows), column 0.
inline QStringList childTexts(const QStandardItem* parent)
{
    QStringList out;
    for (int row = 0; row < parent->rowCount(); ++row)
        out << parent->child(row, 0)->text();
    return out;
}

// Connects the model to the manager at gIMServer over its own link and logs on with the address and
// password; false when a step's answer does not come.
inline bool logOnModel(RecordingModel& m, const QString& email, const QString& password)
{
    m.toServer = true;
    m.connectToMgr();
    if (!testsupport::runUntil([&] { return m.countCalls(QStringLiteral("onManagerConnected")) > 0; }))
        return false;
    m.sendGetAcctLogonInfo(email);
    if (!testsupport::runUntil([&] { return m.countCalls(QStringLiteral("onAcctLogonInfo ") + email) > 0; }))
        return false;
    m.sendLogonByEmail(
        email, password, uint8_t(MgrApi::kDefaultClientType), QStringLiteral("testhost"), m.hardwareToken());
    return true;
}

} // namespace modeltest
