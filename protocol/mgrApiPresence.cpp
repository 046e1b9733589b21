// Contacts, presence, account-change hints and user notices.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/mgrApi.h"
#include "protocol/mgrApiWire.h"
#include "protocol/opcodes.h"

using namespace mgrwire;

namespace {
// More standardized notices than this in one list means a broken message.
constexpr int kMaxStandardizedNotices = 100;
// Smallest entries: plain notice (id, kind, three empty texts); standardized (id, code, kind, text, n).
constexpr int kMinPlainNoticeBytes = 8 + 1 + 3 * 4;
constexpr int kMinStandardNoticeBytes = 8 + 4 + 1 + 4 + 1;

QStringList readTexts(ObjMsg& msg, uint32_t count, const char* what)
{
    QStringList list;
    const int n = boundedCount(msg, count, 4, what);
    for (int i = 0; i < n && msg.hasMore(); ++i)
        list.append(text(msg));
    return list;
}
} // namespace

void MgrApi::rcv_OP_PRESENCE_SEARCH_RESP(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const QString query = text(msg);
    if (u8(msg) != 1) {
        onPresenceSearchDone(query);
        return;
    }
    const uint64_t userId = u64(msg);
    QString s[5];
    for (QString& t : s)
        t = text(msg);
    const uint64_t v = u64(msg);
    onPresenceSearchResult(userId, s[0], s[1], s[2], s[3], s[4], v);
}

void MgrApi::rcv_OP_AFK_STATUS(ObjMsg& msg)
{
    u64(msg);
    const uint64_t userId = u64(msg);
    const uint8_t mode = u8(msg);
    const uint8_t away = u8(msg);
    const QString message = text(msg);
    onBuddyStatus(userId, mode, away, message, true);
}

void MgrApi::rcv_OP_GET_BUDDY_STATUS(ObjMsg& msg)
{
    u64(msg);
    // A missing terminator ends with the message: a missing id reads as 0.
    for (;;) {
        const uint64_t userId = u64(msg);
        if (userId == 0)
            break;
        const uint8_t mode = u8(msg);
        const uint8_t away = u8(msg);
        const QString message = text(msg);
        onBuddyStatus(userId, mode, away, message, false);
    }
}

void MgrApi::rcv_OP_USER_INFO_CHANGED(ObjMsg& msg)
{
    u64(msg);
    switch (u8(msg)) {
    case 1:
        sendGetPresenceInfo(1);
        break;
    case 2:
    case 6:
        refreshRoomList(1);
        break;
    case 3:
        sendUserNotifyRequest();
        break;
    case 4:
        sendGetUserInfo(1);
        break;
    case 5:
        onUserInfoChanged();
        break;
    default:
        break;
    }
}

void MgrApi::rcv_OP_GET_ACCOUNT_NAME_RESP(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const QString a = text(msg);
    m_accountName = text(msg);
    onAccountName(a, m_accountName);
}

void MgrApi::rcv_OP_USER_NOTIFY(ObjMsg& msg)
{
    u64(msg);
    const uint64_t noticeId = u64(msg);
    const bool kindOne = u8(msg) == 1;
    const QString a = text(msg);
    const QString b = text(msg);
    const QString c = text(msg);
    onUserNotify(noticeId, kindOne, a, b, c);
}

void MgrApi::rcv_OP_USER_NOTIFY_STANDARDIZED(ObjMsg& msg)
{
    u64(msg);
    const uint64_t noticeId = u64(msg);
    const int32_t code = i32(msg);
    const bool kindOne = u8(msg) == 1;
    text(msg);
    const QStringList args = readTexts(msg, u8(msg), "OP_USER_NOTIFY_STANDARDIZED");
    onUserNotifyStandardized(noticeId, kindOne, code, args);
}

void MgrApi::rcv_OP_USER_NOTIFICATION_INFO(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const int plainCount = boundedCount(msg, u16(msg), kMinPlainNoticeBytes, "OP_USER_NOTIFICATION_INFO");
    for (int i = 0; i < plainCount; ++i) {
        const uint64_t noticeId = u64(msg);
        const bool kindOne = u8(msg) == 1;
        const QString a = text(msg);
        const QString b = text(msg);
        const QString c = text(msg);
        onUserNotify(noticeId, kindOne, a, b, c);
    }
    const uint16_t standardCount = u16(msg);
    if (standardCount > kMaxStandardizedNotices) {
        VLOG << "ERROR:possibly a bad message from xp...exiting message handler without displaying standard "
                "messages";
        return;
    }
    const int n = boundedCount(msg, standardCount, kMinStandardNoticeBytes, "OP_USER_NOTIFICATION_INFO");
    for (int i = 0; i < n; ++i) {
        const uint64_t noticeId = u64(msg);
        const int32_t code = i32(msg);
        const bool kindOne = u8(msg) == 1;
        text(msg);
        const QStringList args = readTexts(msg, u8(msg), "OP_USER_NOTIFICATION_INFO");
        onUserNotifyStandardized(noticeId, kindOne, code, args);
    }
}
