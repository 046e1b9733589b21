#pragma once
// What the fake manager server does with a client's bridge list (31140): the message is recorded as it
// came, with the user it came from, and answered with 31137.
#include "servers/fakeManagerServer.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <memory>

struct SipBridgeListRecord {
    uint64_t signedOnUser = 0; // the user the link signed on as
    QByteArray payload; // every byte after the message header
};

struct MgrSipBridges {
    // Unanswered lists are recorded all the same.
    bool answer = true;
    QList<SipBridgeListRecord> lists;
};

// Installs (and replaces) the handler of 31140.
std::shared_ptr<MgrSipBridges> installMgrSipBridges(FakeManagerServer& server);
