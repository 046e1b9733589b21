#pragma once
// What the fake manager server does with the add-contact dialog's requests: a search by e-mail address
// (31018) is answered with 31057, found (1) with the data file's account of that address (user id, first
// and last name, e-mail, telephone, country and its picture stamp) or not found (0); a test can make the
// server keep silent instead. An invitation to join (31020) is recorded; a contact request (31021) is
// recorded, listed at the asker as sent (state 1, in the group asked for) and reaches the other account as
// a request in its contact list (state 2); both get their new lists (31056). The answer (31022) makes them
// contacts of each other, or marks the asker's entry declined (state 3); a deletion (31024) takes the
// contact out of the user's list, which is sent again.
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

// Installs (and replaces) the handlers of 31018, 31020, 31021, 31022 and 31024.
std::shared_ptr<MgrContactSearchRecord> installMgrPresenceSearch(FakeManagerServer& server);
