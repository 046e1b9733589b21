/*
 * Hands out quick keys for rooms and keeps the signed-on user's custom status messages in the
 * server's data. A quick key is made from the room id alone and is not stored. The handlers that
 * add, change and remove a message each pass a small edit to one helper, which reads the message
 * array, applies the edit, writes the array back and sends the whole list to the asking link.
 */
#include "servers/mgrRoomKeys.h"
#include "servers/mgrSignOn.h"

#include "base/guid.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "servers/mgrModelAnswers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>

namespace {

constexpr int64_t kFileTimeUnitsPerSecond = 10000000;

// Takes an id written as decimal text or as a JSON number; a missing id gives 0.
uint64_t idOf(const QJsonValue& message)
{
    const QJsonValue id = message.toObject().value(QStringLiteral("id"));
    return id.isString() ? id.toString().toULongLong() : uint64_t(id.toDouble());
}

QJsonObject statusMessage(uint64_t id, int mode, const QString& text)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), double(id));
    o.insert(QStringLiteral("mode"), mode);
    o.insert(QStringLiteral("text"), text);
    return o;
}

// Lets change edit the signed-on user's status messages in the data file, then sends the new list.
void changeStatusMessages(ServerLink& link, FakeManagerServer& server, const std::function<void(QJsonArray&)>& change)
{
    // The JSON objects taken out below are copies, so the edited array goes back into the entry,
    // the entry into the models and the models into the data. An account without an entry gets one
    // that holds just its status messages.
    const QString user = QString::number(signedOnUser(link));
    QJsonObject models = server.data().json.value(QStringLiteral("managerModel")).toObject();
    QJsonObject world = models.value(user).toObject();
    QJsonArray messages = world.value(QStringLiteral("statusMessages")).toArray();
    change(messages);
    world.insert(QStringLiteral("statusMessages"), messages);
    models.insert(user, world);
    server.data().json.insert(QStringLiteral("managerModel"), models);
    sendPresenceInfo(link, server);
}

int indexOfMessage(const QJsonArray& messages, uint64_t id)
{
    for (int i = 0; i < messages.size(); ++i)
        if (idOf(messages[i]) == id)
            return i;
    return -1;
}

} // namespace

QString fakeQuickKey(uint64_t roomId)
{
    return QStringLiteral("QK-%1").arg(roomId);
}

// The user id of the answer comes from the link. The text and the count that follow the kind in
// this request are left unread.
bool answerQuickKeyRequest(ServerLink& link, ObjMsg& msg)
{
    skipSessionHeader(msg);
    uint64_t roomId = 0;
    uint8_t kind = 0;
    msg.readU64(roomId);
    msg.readU8(kind);
    auto* answer = new ObjMsg(OP_CREATE_ROOM_KEY_RESP);
    answer->writeU64(signedOnUser(link));
    answer->writeU16(0);
    answer->writeU64(roomId);
    answer->writeU8(kind);
    answer->writeString(fakeQuickKey(roomId));
    // 3600 seconds times 10000000 units is 36000000000, too much for 32 bits, hence the 64-bit
    // constants.
    answer->writeInt64(fileTimeNow() + kFakeQuickKeyLifetimeSeconds * kFileTimeUnitsPerSecond);
    link.send(answer);
    return true;
}

void installMgrRoomKeys(FakeManagerServer& server)
{
    FakeManagerServer* s = &server;

    // installMgrRoomKeyListAnswers takes the same opcode, and the handler installed last is the
    // one in force. Its otherKinds hook can be given answerQuickKeyRequest to keep this answer for
    // quick keys.
    server.setHandler(OP_CREATE_ROOM_KEYS_V2, answerQuickKeyRequest);

    // Taken: the server's room-group admission is not played.
    server.setHandler(OP_USE_ROOM_GROUP_KEY, [](ServerLink&, ObjMsg&) { return true; });

    server.setHandler(OP_STATUS_MSG_ADD, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        uint8_t mode = 0;
        msg.readU8(mode);
        const QString text = msg.readString();
        changeStatusMessages(link, *s, [&](QJsonArray& messages) {
            // One above the highest id: ids 1 and 4 give 5, an empty list gives 1.
            uint64_t next = 1;
            for (const QJsonValue& m : messages)
                next = std::max(next, idOf(m) + 1);
            messages.append(statusMessage(next, mode, text));
        });
        return true;
    });

    server.setHandler(OP_STATUS_MSG_MOD, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        uint64_t id = 0;
        uint8_t mode = 0;
        msg.readU64(id);
        msg.readU8(mode);
        const QString text = msg.readString();
        changeStatusMessages(link, *s, [&](QJsonArray& messages) {
            // An id that is not in the list changes nothing, but the list is still sent as the
            // answer.
            const int at = indexOfMessage(messages, id);
            if (at >= 0)
                messages[at] = statusMessage(id, mode, text);
        });
        return true;
    });

    server.setHandler(OP_STATUS_MSG_DEL, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        uint64_t id = 0;
        msg.readU64(id);
        changeStatusMessages(link, *s, [&](QJsonArray& messages) {
            const int at = indexOfMessage(messages, id);
            if (at >= 0)
                messages.removeAt(at);
        });
        return true;
    });
}
