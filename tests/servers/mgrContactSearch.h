#pragma once
// What the fake manager server does with the add-contact dialog's requests: a search by e-mail address
// (31018) is answered with 31057, found (1) with the data file's account of that address (user id, first
// and last name, e-mail, telephone, country and its picture stamp) or not found (0); a test can make the
// server keep silent instead. An invitation to join (31020) is recorded; a contact request (31021) is
// recorded and reaches the other account as a request in its contact list (31056, state 2).
#include "servers/fakeManagerServer.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

struct MgrContactSearchRecord {
    struct Invite {
        QString address;
        QString language;
    };
    struct Add {
        uint64_t requesterId = 0;
        uint64_t groupId = 0;
        uint64_t contactId = 0;
    };
    QStringList searches;
    QList<Invite> invites;
    QList<Add> adds;
    bool silent = false; // searches are recorded but not answered
};

// Installs (and replaces) the handlers of 31018, 31020 and 31021.
std::shared_ptr<MgrContactSearchRecord> installMgrPresenceSearch(FakeManagerServer& server);
