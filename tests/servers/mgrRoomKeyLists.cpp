/*
 * Answers the create, revoke and list requests for a room's keys from one RoomKeyAnswers, which
 * the three handlers share with the caller. Each handler reads the session header, the room and
 * the kind, records the request unless it is handed on to otherKinds, and replies through the same
 * answer builder. Create stores a pair for kinds 4 and 5 and revoke removes the stored list, so a
 * later list request returns what the last of them left. The handlers look at the shared object on
 * each request, so a test can change keys, lists and hooks between requests.
 */
#include "servers/mgrRoomKeyLists.h"

#include "base/guid.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"

#include <QDateTime>

namespace {

constexpr uint8_t kPresentationKeys = 4;
constexpr uint8_t kPersistentKeys = 5;
constexpr int32_t kPresenterRole = 1;
constexpr int32_t kParticipantRole = 3;

// The session header of a request: GUID, user id, tag; the user id is returned.
uint64_t readHeader(ObjMsg& msg)
{
    // Each read moves the message on, so the GUID and the tag are read just to leave it at the
    // first field after the header.
    Guid session;
    msg.readGuid(session);
    uint64_t userId = 0;
    msg.readU64(userId);
    uint16_t tag = 0;
    msg.readU16(tag);
    return userId;
}

// The keys follow their count, so an empty list is a complete answer with count 0.
ObjMsg* keysAnswer(uint64_t userId, uint64_t roomId, uint8_t kind, const QList<RoomKeyInfo>& keys)
{
    auto* msg = new ObjMsg(OP_GET_ROOM_KEYS_RESPONSE_V2);
    msg->writeU64(userId);
    msg->writeU16(0);
    msg->writeU64(roomId);
    msg->writeU8(kind);
    msg->writeU16(keys.size());
    for (const RoomKeyInfo& key : keys) {
        msg->writeU8(uint8_t(key.keyType));
        msg->writeU8(uint8_t(key.role));
        msg->writeString(key.key);
        msg->writeString(key.label);
        msg->writeU64(key.expiry);
    }
    return msg;
}

} // namespace

std::shared_ptr<RoomKeyAnswers> installMgrRoomKeyListAnswers(FakeManagerServer& server)
{
    auto answers = std::make_shared<RoomKeyAnswers>();
    server.setHandler(OP_CREATE_ROOM_KEYS_V2, [answers](ServerLink& link, ObjMsg& msg) {
        const uint64_t userId = readHeader(msg);
        RoomKeyAnswers::Request request { OP_CREATE_ROOM_KEYS_V2, 0, 0, 0 };
        msg.readU64(request.roomId);
        msg.readU8(request.kind);
        // The text before the count is dropped, but it has to be read for the count to come from
        // its own place.
        msg.readString();
        msg.readU16(request.count);
        const bool listKind = request.kind == kPresentationKeys || request.kind == kPersistentKeys;
        if (!listKind && answers->otherKinds) {
            // The other handler reads the header itself, so the message goes back to its start
            // first. A request handed on is not added to requests.
            msg.rewindPayload();
            return answers->otherKinds(link, msg);
        }
        answers->requests << request;
        if (listKind) {
            // A new pair replaces the room's keys of that kind; presentation keys last the asked minutes.
            const uint64_t expiry = request.kind == kPersistentKeys
                ? 0
                : uint64_t(dateTimeToFileTime(QDateTime::currentDateTimeUtc().addSecs(int64_t(request.count) * 60)));
            // Both keys share the expiry worked out above: 30 asked minutes end both 1800 seconds
            // from now.
            QList<RoomKeyInfo> pair;
            for (int32_t role : { kPresenterRole, kParticipantRole }) {
                RoomKeyInfo key;
                key.keyType = request.kind;
                key.role = role;
                // Kind 5 for room 77 gives PK-1-77 and PK-3-77. The text holds no counter, so
                // asking again makes the same keys.
                key.key = QStringLiteral("%1-%2-%3")
                              .arg(request.kind == kPersistentKeys ? "PK" : "TK")
                              .arg(role)
                              .arg(request.roomId);
                key.label = role == kPresenterRole ? QStringLiteral("Presenter") : QStringLiteral("Participant");
                key.expiry = expiry;
                pair << key;
            }
            answers->lists[{ request.roomId, request.kind }] = pair;
            link.send(keysAnswer(userId, request.roomId, request.kind, pair));
            return true;
        }
        // A quick key is sent but not put into lists, so a later list request does not show it.
        RoomKeyInfo key;
        key.keyType = request.kind;
        key.key = answers->quickKey;
        key.expiry = answers->quickKeyExpiry;
        link.send(keysAnswer(userId, request.roomId, request.kind, { key }));
        return true;
    });
    server.setHandler(OP_REVOKE_ROOM_KEYS, [answers](ServerLink& link, ObjMsg& msg) {
        const uint64_t userId = readHeader(msg);
        RoomKeyAnswers::Request request { OP_REVOKE_ROOM_KEYS, 0, 0, 0 };
        msg.readU64(request.roomId);
        msg.readU8(request.kind);
        answers->requests << request;
        // Called while the old list is still stored, so the hook can look at the keys that are
        // about to go.
        if (answers->revokeArrived)
            answers->revokeArrived(request);
        answers->lists.remove({ request.roomId, request.kind });
        // The emptied list follows, as for any other change of the room's keys.
        link.send(keysAnswer(userId, request.roomId, request.kind, {}));
        return true;
    });
    server.setHandler(OP_GET_ROOM_KEYS_V2, [answers](ServerLink& link, ObjMsg& msg) {
        const uint64_t userId = readHeader(msg);
        RoomKeyAnswers::Request request { OP_GET_ROOM_KEYS_V2, 0, 0, 0 };
        msg.readU64(request.roomId);
        msg.readU8(request.kind);
        answers->requests << request;
        // A room and kind without a stored list read as an empty one and are answered with count
        // 0.
        link.send(
            keysAnswer(userId, request.roomId, request.kind, answers->lists.value({ request.roomId, request.kind })));
        return true;
    });
    return answers;
}
