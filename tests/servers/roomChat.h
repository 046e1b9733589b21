#pragma once
// The manager server's side of a room's chat translation: a text translation request (31348) is
// recorded and answered with 31349, carrying the translated text or an error code.
#include "base/guid.h"
#include "servers/fakeManagerServer.h"

#include <QList>
#include <QString>
#include <cstdint>

struct MgrTextTranslationRequest {
    Guid session;
    uint64_t userId = 0;
    uint16_t zero = 0xFFFF;
    uint64_t roomId = 0;
    QString text;
    QString source;
    QString target;
};

struct MgrTextTranslationOptions {
    // 0 answers with the translation: the target code, ": " and the text.
    uint16_t errorCode = 0;
    QString errorText = QStringLiteral("translation refused");
};

// The requests land in requests (which outlives the server's use of it).
void installMgrTextTranslation(FakeManagerServer& server, QList<MgrTextTranslationRequest>* requests,
    const MgrTextTranslationOptions& options = MgrTextTranslationOptions());

// The answer's translation of a text into a target.
QString fakeTranslation(const QString& target, const QString& text);
