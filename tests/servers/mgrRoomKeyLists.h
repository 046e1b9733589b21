#pragma once
// What the fake manager server answers about a room's keys: a quick key for OP_CREATE_ROOM_KEYS_V2
// (31182, answered with 31183: the text, the kind and a FILETIME expiry); for kinds 4 and 5 a new presenter
// (role 1) and participant (role 3) pair in place of that room's list of the kind, presentation keys valid for the
// asked minutes, persistent ones without expiry; the key lists of kinds 4 and 5 for OP_GET_ROOM_KEYS_V2
// (31185, answered with 31183); OP_REVOKE_ROOM_KEYS (31184) empties that room's list of the kind and answers
// with that kind's empty list (31183).
// The keys come from the test. Events: mgrEvents.h.
#include "servers/fakeManagerServer.h"
#include "store/roomRecord.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <cstdint>
#include <functional>
#include <memory>

struct RoomKeyAnswers {
    struct Request {
        uint16_t opcode = 0;
        uint64_t roomId = 0;
        uint8_t kind = 0;
        uint16_t count = 0; // 31182 only: minutes of presentation keys
    };
    // The quick key handed out by 31182 (its kind is the requested one).
    QString quickKey = QStringLiteral("QK-1");
    uint64_t quickKeyExpiry = 0; // FILETIME, 100-ns units since 1601
    // The keys of kinds 4 and 5 by room and kind: each room has its own.
    QMap<QPair<uint64_t, uint8_t>, QList<RoomKeyInfo>> lists;
    QList<Request> requests;
    // When set, a 31182 of any other kind than 4 and 5 goes here instead (the key row's quick key).
    FakeManagerServer::Handler otherKinds;
    // When set, told of each 31184 before its answer goes out.
    std::function<void(const Request&)> revokeArrived;
};

// Installs (and replaces) the handlers of 31182, 31184 and 31185.
std::shared_ptr<RoomKeyAnswers> installMgrRoomKeyListAnswers(FakeManagerServer& server);
