#pragma once
// What the fake manager server says to a signed-on client's main window on its own: notifications
// (22020, 22021), support agents' requests (31345) and failures of any command (OP_RESPONSE); and what it
// keeps of the answers: notification acknowledgements (22022), support answers (31346) and log uploads
// (31090, each answered). Pushes come from a test, or from the data file's "shellPushes" object (keyed
// by user id, played after the client's notification request).
#include "servers/fakeManagerServer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

// One 31346 as the server read it.
struct SupportAnswer {
    QString reference;
    QString session;
    uint64_t userId = 0;
    uint64_t roomId = 0;
    uint16_t type = 0;
    uint8_t answer = 0;
    QStringList keys;
    QStringList values;
    bool complete = false; // every field was there and nothing followed
};

struct ShellRecord {
    QList<uint64_t> acknowledged;
    QList<SupportAnswer> supportAnswers;
    int uploads = 0;
};

// Installs (and replaces) the handlers of 22022, 31346, 31090 and the notification request.
std::shared_ptr<ShellRecord> installMgrShellAnswers(FakeManagerServer& server);

void pushUserNotify(ServerLink& link, uint64_t noticeId, bool acknowledge, const QString& title, const QString& text,
    const QString& third = QString());
void pushUserNotifyStandardized(
    ServerLink& link, uint64_t noticeId, bool acknowledge, int32_t code, const QStringList& args);
// Type 6 carries the title and question.
void pushSupportRequest(ServerLink& link, uint64_t roomId, const QString& reference, const QString& agentName,
    uint16_t type, const QString& title = QString(), const QString& question = QString());
// A failure of the command, sent at once.
void pushFailure(ServerLink& link, uint16_t command, uint16_t code, const QString& text = QString(),
    const QString& address = QString());
// A rule that answers the command's next request with the failure.
ScriptRule failureRule(uint16_t command, uint16_t code, const QString& text = QString(), int times = 1);
