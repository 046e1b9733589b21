#pragma once
// What the fake manager server does with a room's scheduled meeting events. The events live in the data
// file's "managerModel" under "roomEvents" (by room id), shared by every user of the room: OP_GET_EVENT_LIST
// (31085) is answered with the room's events (31086); OP_CREATE_EVENT (31081) stores a new event with the
// next free id and a presenter and a participant key ("MEH…", "MEP…") and answers with it (31082);
// OP_UPDATE_EVENT (31083) and OP_DELETE_EVENT (31084) change the stored event and are answered with the
// status reply (OP_RESPONSE) of code 0, or, when the test sets a refusal code, with that code and no change.
#include "servers/fakeManagerServer.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

struct MgrEventRecord {
    struct Request {
        uint16_t opcode = 0;
        uint64_t userId = 0;
        uint64_t roomId = 0;
        uint64_t eventId = 0;
        QString title;
        QString text;
        uint16_t capacity = 0;
        int64_t start = 0;
        int64_t end = 0;
    };
    QList<Request> requests;
    // Not 0: updates and deletions are refused with this code.
    uint16_t refusalCode = 0;
};

// Installs (and replaces) the handlers of 31081, 31083, 31084 and 31085.
std::shared_ptr<MgrEventRecord> installMgrEvents(FakeManagerServer& server);
// Stores an event as if a user had created it; returns its id. Keys are (text, role label) pairs.
uint64_t addServerEvent(FakeManagerServer& server, uint64_t roomId, const QString& title, const QString& text,
    uint16_t capacity, int64_t start, int64_t end, const QList<QPair<QString, QString>>& keys);
