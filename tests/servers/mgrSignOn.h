#pragma once
// The sign-on road of the fake manager server: handshake, account look-up, e-mail log-on and a guest's
// key log-on with their refusals, the follow-up answers (account, contacts, rooms and keys, notices) and room
// admission, all played from the server's data file. Installed as opcode handlers; rules still take precedence.
#include "servers/fakeManagerServer.h"
#include "servers/loopback.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

// Refusal codes of the log-on answers (the server's error-text codes).
constexpr uint16_t kSignOnBadPasswordCode = 9;
constexpr uint16_t kSignOnBadKeyCode = 22;
constexpr uint16_t kSignOnHandshakeRefused = 1;
constexpr uint16_t kRoomEntryUnknownRoomCode = 3;
// The last byte of an entry refusal: 0 a plain refusal, 1 (or no byte) the room connection was lost.
constexpr uint8_t kRefusalNotLost = 0;
constexpr uint8_t kRefusalLost = 1;
constexpr uint16_t kFakeServerVersion = 1213;
constexpr int kFakeRoomKeyBytes = 32;
// Log-on kinds of the account look-up answer.
constexpr uint8_t kLookUpKindPassword = 0;
constexpr uint8_t kLookUpKindOrganisation = 1;
constexpr uint8_t kLookUpKindUnknown = 3;
// An account with an "organisation" object logs on through its portal: 31355 is answered with 31356
// (its "portalText", "portalValue" and "authorizationUrl"), then, "authorizationDelayMs" later, with
// 31358 ("authorizationCode", 0 by default, and "authorizationKey"); 31359 with the same portal value and
// key signs the account on, anything else is refused with kSignOnBadPasswordCode.

struct MgrSignOnOptions {
    // Versions the handshake refuses; also read from the data file's "refusedVersions".
    QStringList refusedVersions;
    QString baseUrl = QStringLiteral("https://portal.palvek.test");
    // Room proxy named in room admissions (the data file's "roomProxy" overrides it).
    QString roomProxyHost = QStringLiteral("127.0.0.1");
    uint16_t roomProxyPort = 443;
};

// The permission bytes of a room member's entry in the room data: { "<key>": [ids] }, highest bit first.
QByteArray memberBitsOf(const QJsonObject& member, const QString& key);

// The user a link signed on as (0 before its log-on).
uint64_t signedOnUser(ServerLink& link);
// Reads past a session message's header (session, user, tag), handing out the tag.
void skipSessionHeader(ObjMsg& msg, uint16_t* tag = nullptr);

// Installs the handlers on the server; they read its data() at each message.
void installMgrSignOn(FakeManagerServer& server, const MgrSignOnOptions& options = MgrSignOnOptions());

// tests/servers/data/signOn.json, the accounts, contacts and rooms every sign-on test serves.
QString signOnDataFile();

// A fake manager server on the address and ports with the data file loaded and the sign-on handlers
// installed; null, with the reason in error, when it cannot start or read its data.
std::unique_ptr<FakeManagerServer> startSignOnServer(LoopbackTrust& trust, const QHostAddress& address,
    const QList<quint16>& ports, QString* error, const MgrSignOnOptions& options = MgrSignOnOptions());
