#pragma once
// What the fake manager server does with e-mail invitations: a request for a room's invitation text
// (31373) is recorded and answered with 31374 (the request's tag, the room, the key text, a count of 1 and
// the subject and body the test sets); every e-mail the client asks it to send (31372) is recorded.
#include "servers/fakeManagerServer.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

struct InviteInfoRequestRecord {
    uint16_t tag = 0;
    uint64_t roomId = 0;
    QString language;
    QString keyText;
    QString jsonParams;
    // Where the answer goes, for a test that answers held requests itself.
    QPointer<ServerLink> link;
    uint64_t userId = 0;
};

struct EmailInviteRecord {
    uint64_t roomId = 0;
    uint64_t secondId = 0;
    QString address;
    QString language;
    QString subject;
    QString text;
    QString key;
    QString jsonParams;
};

struct MgrInviteEmails {
    QString subject = QStringLiteral("Join me in Palvek");
    QString body = QStringLiteral("Please meet me online.\nhttps://palvek.test/attend");
    // Unanswered requests are recorded all the same.
    bool answer = true;
    QList<InviteInfoRequestRecord> requests;
    QList<EmailInviteRecord> emails;
};

// Installs (and replaces) the handlers of 31372 and 31373.
std::shared_ptr<MgrInviteEmails> installMgrInviteEmails(FakeManagerServer& server);
// Answers the recorded request at that index (held while answer was off) with the given texts; false
// when its link is gone.
bool answerInviteInfoRequest(const MgrInviteEmails& record, int index, const QString& subject, const QString& body);
