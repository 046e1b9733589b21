// Entering a room: the admission from the manager, the enter request, the room's answer with its
// people, and the entry-time report.
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/clientMetrics.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/cache.h"

#include <QDateTime>

namespace {

constexpr uint32_t kEnterRequestVersion = 2;
constexpr uint16_t kClientKindBlob = 5;
// A people-list entry: id, three empty strings, value, code, two empty strings, role and count at least.
constexpr int64_t kPeopleEntryMinBytes = 8 + 4 + 4 + 8 + 1 + 4 + 4 + 4 + 1 + 1;

int64_t (*s_entryClock)() = nullptr;

int64_t entryNowMs()
{
    return s_entryClock ? s_entryClock() : currentTimeMillis();
}

} // namespace

void RoomApi::setEntryClockForTest(int64_t (*clock)())
{
    s_entryClock = clock;
}

int RoomApi::clientTypeForPlatform(uint8_t platformCode)
{
    switch (platformCode) {
    case 7:
    case 8:
    case 10:
        return 2;
    case 14:
        return 20;
    default:
        return 9;
    }
}

QString RoomApi::clientKindName(uint32_t clientKind)
{
    switch (clientKind) {
    case 9:
        return QStringLiteral("Linux");
    case 10:
        return QStringLiteral("Linux Kiosk");
    case 17:
        return QStringLiteral("Recording Bot");
    default:
        return QStringLiteral("Unknown");
    }
}

void RoomApi::onEnterRoomInfo(uint64_t roomId, uint64_t secondId, const QByteArray& roomKey, const QString& sessionText,
    const QString& roomName, uint64_t accountValue, int role, uint8_t permissionCount, const uint8_t* permissionBytes,
    const AttributeList& options, const QList<RoomConnectionInfo>& proxies, uint8_t strategy, uint16_t probeDelay,
    uint64_t requestTimeMs)
{
    m_entryValue = secondId;
    m_roomId = roomId;
    VLOG << "received enter room info from MS.  rid " << roomId;
    m_roomKey = roomKey;
    m_entryText = sessionText;
    if (m_sessionKind != SessionKindPrivateCall)
        m_roomName = roomName;
    m_entryValue2 = accountValue;
    m_entryRequestTime = requestTimeMs;
    connectToES(proxies, strategy, probeDelay);
    setRoomSettings(role, permissionCount, permissionBytes, options);
}

void RoomApi::onConnectedToRoomHost()
{
    VLOG << "Connected to Room HOST.  rid: " << m_roomId;
    auto* msg = new ObjMsg(OP_ES_REQ_ENTER_ROOM);
    msg->writeString(m_entryText);
    msg->writeString(m_enterTexts[1]);
    msg->writeU64(m_roomId);
    msg->writeU64(m_entryValue);
    msg->writeU32(kEnterRequestVersion);
    msg->writeU32(m_enterValue);
    msg->writeString(m_roomName);
    msg->writeU64(m_localUserId);
    msg->writeString(m_enterTexts[2]);
    msg->writeGuid(m_enterGuid);
    msg->writeGuid(m_sessionGuid);
    msg->writeU64(m_entryValue2);
    msg->writeU8(uint8_t(linuxDistroCode()));
    msg->writeString(m_enterTexts[3]);
    msg->writeString(m_language);
    msg->writeString(m_enterTexts[0]);
    msg->writeU8(uint8_t(m_meetingRole));
    msg->writeU8(m_permissionCount);
    msg->writeBytes(m_permissionBytes, m_permissionCount);
    m_roomOptions.write(*msg);
    msg->writeU8(uint8_t(m_clientKind));
    sendToServer(msg);
}

void RoomApi::onEnterRoom(ObjMsg* msg)
{
    VLOG << "Room Let me in.";
    m_entered = true;
    m_entryTime = uint32_t(QDateTime::currentSecsSinceEpoch());
    ObjMsg& m = *msg;
    m_roomId = readU64(m);
    const QString name = m.readString();
    if (!name.isEmpty())
        m_roomName = name;
    m_udpPort = readU16(m);
    m_roomGuid = readGuid(m);
    m_proxyName = m.readString();
    VLOG << "Friendly RP name: " << m_proxyName;
    onEnteredRoom();
    reportEntryTime();
    VLOG << "ENTER ROOM success rid " << m_roomId << " rname " << m_roomName << " udpPort " << int(m_udpPort);
    m_cache->deleteAll();
    m_contentTotal = 0;
    onContentTreeReset(true);
    QList<DBItem*> items;
    requestRoomTree(items);
    onRoomEntryAccepted();
}

void RoomApi::reportEntryTime()
{
    const int64_t now = entryNowMs();
    if (m_entryRequestTime == 0 || int64_t(m_entryRequestTime) >= now)
        return;
    const int32_t t = int32_t(now - int64_t(m_entryRequestTime));
    m_entryRequestTime = 0;
    QVector<MetricValue> metrics;
    if (!addResponseTimeMetric(metrics, kMetricEnterRoomResponseTime, t, QStringLiteral("Enter room response time")))
        return;
    sendClientMetrics(metrics.toList(), { { kClientKindBlob, clientKindName(m_clientKind).toUtf8() } });
}

void RoomApi::rcv_OP_ES_ROOM_ADD_USER(ObjMsg& m)
{
    const uint32_t n = boundedCount(m, readU32(m), kPeopleEntryMinBytes, "people entry");
    QList<QPair<uint64_t, uint64_t>> table;
    QHash<uint64_t, int> tableRow; // where each id sits in the table
    // The whole list at once: growing by small steps would copy the list once per step.
    m_users.reserve(m_users.count() + int32_t(n));
    m_userById.reserve(m_userById.size() + n);
    tableRow.reserve(int(n));
    table.reserve(int(n));
    QString lastName;
    uint64_t lastId = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t userId = readU64(m);
        const QString name = m.readString();
        const QString email = m.readString();
        const uint64_t value = readU64(m);
        const uint8_t platform = readU8(m);
        const QString version = m.readString();
        const QString further = m.readString();
        const QString unused = m.readString();
        const int role = readU8(m);
        const uint8_t count = readU8(m);
        QByteArray bytes(count, '\0');
        if (count)
            m.readBytes(bytes.data(), count);

        const auto row = tableRow.constFind(userId);
        if (row != tableRow.constEnd()) {
            table[row.value()].second = value;
        } else {
            tableRow.insert(userId, table.size());
            table.append(qMakePair(userId, value));
        }
        const int clientType = clientTypeForPlatform(platform);
        if (removeUser(userId))
            onUserGone(userId);
        addUser(userId, name, email, platform, version, further, unused, role, count,
            reinterpret_cast<const uint8_t*>(bytes.constData()), clientType);
        onUserEntered(userId);
        lastName = name;
        lastId = userId;
    }
    if (n == 1)
        onUsersChanged(true, lastName, lastId);
    else
        onUsersChanged(false, lastName, 0);
    onEsRoomAddUser(table, 0);
    if (m_users.count() != 2)
        turnOffP2Pmode();
    if (!m_initialUserList) {
        VLOG << "processed initial user list of " << n << " user(s) and skipped killing streams for those users.";
        m_initialUserList = true;
    }
}
