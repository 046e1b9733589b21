// Room admission and refusal through the manager, room invitations and the drag-into-room answers.
#include "base/log.h"
#include "base/objMsg.h"
#include "base/serverTexts.h"
#include "protocol/mgrApi.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/mgrApiWire.h"
#include "protocol/opcodes.h"
#include "store/recordWire.h"

#include <QObject>

using namespace mgrwire;

namespace {
// A further proxy holds at least two empty texts, its kind and its port count.
constexpr int kMinProxyEntryBytes = 4 + 4 + 1 + 1;
// The refusal handler matches this code and the next only when the server sent no text of its own.
constexpr uint16_t kNoRoomServersCode = 4;
constexpr uint16_t kNoRoomProxiesCode = 99;
// This number serves twice in the refusal handler, as a code received and as the number handed to
// errorText.
constexpr int kRoomEntryErrorText = 100;
constexpr int kGenericErrorText = 127;

QList<uint16_t> readPorts(ObjMsg& msg)
{
    QList<uint16_t> ports;
    // The count byte is consumed here as an argument, so the ports start right behind it. A port
    // takes 2 bytes, and a count of 0 gives an empty list.
    const int n = boundedCount(msg, u8(msg), 2, "OP_MS_ENTER_ROOM_RESP_V2 ports");
    for (int i = 0; i < n; ++i)
        ports.append(u16(msg));
    return ports;
}
} // namespace

// Reads the admission in wire order and hands it over as one RoomAdmission. The maps
// m_keyPerWindow and m_pendingRoomEntries are touched only after the attribute list was read
// whole, so a message rejected there leaves both as they were and raises no callback.
void MgrApi::rcv_OP_MS_ENTER_ROOM_RESP_V2(ObjMsg& msg)
{
    VLOG << "MS is letting me into a room.";
    RoomAdmission a;
    u64(msg);
    const uint16_t tag = u16(msg);
    a.windowId = i32(msg);
    a.roomId = u64(msg);
    a.secondId = u64(msg);
    a.roomKey = QByteArray(kRoomPayloadKeyBytes, '\0');
    if (!msg.readBytes(a.roomKey.data(), kRoomPayloadKeyBytes))
        a.roomKey.fill('\0');
    a.roomName = text(msg);
    a.keptValue = u8(msg);
    a.role = u8(msg);
    a.toolbarConfig = text(msg);
    // The first proxy arrives in two parts, its names here and the rest after the attribute list,
    // so it is kept aside until both are in.
    RoomConnectionInfo first;
    first.hostName = text(msg);
    first.address = text(msg);
    a.session = text(msg);
    VLOG << "Room Info: roomId [" << a.roomId << "], DNS [" << first.hostName << "], IP [" << first.address
         << "], roomName [" << a.roomName << "]";

    const uint8_t dataCount = u8(msg);
    if (dataCount > 0) {
        a.permissions.resize(dataCount);
        if (!msg.readBytes(a.permissions.data(), dataCount)) {
            VLOG << "OP_MS_ENTER_ROOM_RESP_V2: opaque data beyond the message";
            // A failed read must not pass on a buffer that was sized but not filled.
            a.permissions.clear();
        }
    }
    if (!RecordWire::whole(a.options.read(msg), msg, "room attribute list"))
        return;

    // Tag 0 never looks up a key. A key found under another tag is removed as it is taken, so it
    // serves one admission.
    if (tag != 0 && m_keyPerWindow.contains(tag)) {
        a.enteredKey = m_keyPerWindow.value(tag);
        m_keyPerWindow.remove(tag);
    }

    first.sslStrategy = u8(msg);
    first.ports = readPorts(msg);
    first.number = u16(msg);
    first.text = text(msg);
    a.proxies.append(first);
    a.strategy = u8(msg);
    const int further = boundedCount(msg, u8(msg), kMinProxyEntryBytes, "OP_MS_ENTER_ROOM_RESP_V2 proxies");
    for (int i = 0; i < further; ++i) {
        RoomConnectionInfo proxy;
        proxy.hostName = text(msg);
        proxy.address = text(msg);
        proxy.sslStrategy = u8(msg);
        proxy.ports = readPorts(msg);
        // Further proxies carry no number or text on the wire and take those of the first. With
        // further = 2 the list ends up with three entries that share them.
        proxy.number = first.number;
        proxy.text = first.text;
        a.proxies.append(proxy);
    }
    a.probeDelay = u16(msg);

    auto pending = m_pendingRoomEntries.find(a.roomId);
    if (pending != m_pendingRoomEntries.end()) {
        a.requestTimeMs = pending.value();
        m_pendingRoomEntries.erase(pending);
    }

    onEnterRoomResponse(a);
}

void MgrApi::rcv_OP_MS_ENTER_ROOM_REFUSED(ObjMsg& msg)
{
    u64(msg);
    u64(msg);
    const int32_t windowId = i32(msg);
    const uint16_t code = u16(msg);
    // Text and flag are optional trailing fields, and the text must be read before the flag is
    // looked for. A message that ends after the code gives an empty text and a true flag, while a
    // flag byte that is present counts as true only when it is 1.
    QString refusal = msg.hasMore() ? text(msg) : QString();
    const bool flag = !msg.hasMore() || u8(msg) == 1;
    // A server text wins over the local ones. Without it, code 100 gets error text 100, and an
    // unlisted code such as 7 gets error text 127.
    if (refusal.isEmpty()) {
        if (code == kNoRoomServersCode)
            refusal = QObject::tr("No Room Servers Available");
        else if (code == kNoRoomProxiesCode)
            refusal = QObject::tr("No Room Proxy Servers Available");
        else if (code == kRoomEntryErrorText)
            refusal = errorText(kRoomEntryErrorText);
        else
            refusal = errorText(kGenericErrorText);
    }
    VLOG << QStringLiteral("Room entry failed - Error %1").arg(code) << " " << refusal;
    onEnterRoomRefused(windowId, code, 0, refusal, QString(), flag);
}

void MgrApi::rcv_OP_RECEIVE_ROOM_INVITE(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const uint64_t roomId = u64(msg);
    const uint64_t inviterId = u64(msg);
    const uint8_t roomKind = u8(msg);
    const uint8_t ask = u8(msg);
    const QString inviterName = msg.hasMore() ? text(msg) : QString();
    const QString inviteText = msg.hasMore() ? text(msg) : QString();
    onReceiveRoomInvite(
        roomId, roomKind, roomKind == kPrivateCallRoomKind ? 0 : 5, inviterId, ask != 0, 0, inviterName, inviteText);
}

void MgrApi::rcv_OP_GET_ROOM_INVITE_INFO_RESP(ObjMsg& msg)
{
    text(msg);
    u64(msg);
    const uint16_t tag = u16(msg);
    const uint64_t a = u64(msg);
    const QString b = text(msg);
    const uint32_t c = u32(msg);
    const QString d = text(msg);
    const QString e = text(msg);
    onRoomInviteInfo(tag, a, b, c, d, e);
}

void MgrApi::rcv_OP_DECLINE_DRAG_INTO_ROOM(ObjMsg& msg)
{
    guid(msg);
    const uint64_t a = u64(msg);
    u16(msg);
    const uint64_t addressee = u64(msg);
    const uint64_t b = u64(msg);
    const QString declineText = text(msg);
    // The answer is dropped unless it is addressed to the logged-on user. The two ids go to the
    // callback in the reverse of their wire order.
    if (addressee == m_userId)
        onDeclineDragIntoRoom(b, a, declineText);
}

void MgrApi::rcv_OP_CANCEL_DRAG_INTO_ROOM(ObjMsg& msg)
{
    guid(msg);
    const uint64_t a = u64(msg);
    u16(msg);
    const uint64_t addressee = u64(msg);
    const uint64_t b = u64(msg);
    if (addressee == m_userId)
        onCancelDragIntoRoom(b, a);
}
