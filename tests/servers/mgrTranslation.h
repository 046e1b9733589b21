#pragma once
// The translation road of the fake manager server: the speech-key request (31302) is answered with the
// provider notice (31303) for the room, and the language-list request (31351) with the list (31352).
// Installed as opcode handlers on a running server.
#include "servers/fakeManagerServer.h"

#include <QList>
#include <QString>
#include <cstdint>

struct MgrTranslationLanguage {
    QString code;
    QString name;
    QString variant;
};

struct MgrTranslationOptions {
    QString key = QStringLiteral("TRANSLATION-KEY");
    uint8_t provider = 3;
    uint8_t valid = 1;
    // The key's expiry, seconds after the request arrives.
    int64_t expiresInSeconds = 600;
    QList<MgrTranslationLanguage> languages { { QStringLiteral("en"), QStringLiteral("English"), QString() },
        { QStringLiteral("pt"), QStringLiteral("Portuguese"), QStringLiteral("Brazil") } };
};

void installMgrTranslation(FakeManagerServer& server, const MgrTranslationOptions& options = MgrTranslationOptions());
