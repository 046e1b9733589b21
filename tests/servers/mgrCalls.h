#pragma once
// What the fake manager server does with the invitations of two-person calls: an invitation into a room
// (2222) is recorded and the invited user is pulled into the room, as the callee's client does when it
// accepts; an invitee the test marks as declining is answered to the inviter with the decline notice
// (31325) instead; a withdrawn invitation (31326) is recorded.
#include "servers/fakeManagerServer.h"

#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

struct CallInvitation {
    uint64_t inviterId = 0;
    uint64_t roomId = 0;
    uint64_t inviteeId = 0;
    int kind = 0;
    bool wait = false;
    QString text;
};

struct CallWithdrawal {
    uint64_t inviterId = 0;
    uint64_t inviteeId = 0;
    uint64_t roomId = 0;
};

struct MgrCallRecord {
    QList<CallInvitation> invitations;
    QList<CallWithdrawal> withdrawals;
    // Invitees who decline, with the text their notice carries (their name).
    QMap<uint64_t, QString> decliners;
    // Brings the invitee's client into the room (the test's clients enter through it); called after the
    // invitation has been taken, from the event loop.
    std::function<void(uint64_t roomId, uint64_t inviteeId)> pull;
};

// Installs (and replaces) the handlers of 2222 and 31326.
std::shared_ptr<MgrCallRecord> installMgrCalls(FakeManagerServer& server);

struct CallDecline {
    uint64_t declinerId = 0;
    uint64_t inviterId = 0;
    uint64_t roomId = 0;
    QString text;
};

struct MgrInvitationRecord {
    QList<CallInvitation> invitations;
    QList<CallDecline> declines;
    QList<CallWithdrawal> withdrawals;
};

// Invitations between two signed-on clients, as the real server relays them: an invitation (2222) is
// recorded and reaches the invitee's links as 3333 (room, inviter, kind, the wait flag as the ask flag,
// the inviter's account name, the text); a decline (31325) from the invitee goes to the inviter's links
// and a withdrawal (31326) from the inviter to the invitee's. Replaces the handlers of installMgrCalls.
std::shared_ptr<MgrInvitationRecord> installMgrInvitations(FakeManagerServer& server);
