#pragma once
// The world a fake server plays: accounts, contacts and rooms, and the script of how it answers.
// Read from a JSON data file, so a test (or a person running the stand-alone server) changes the
// server's behaviour by changing data, not code. Each record keeps its whole JSON object, so handlers
// added later can read fields this loader does not know.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <cstdint>

struct ServerAccount {
    uint64_t userId = 0;
    QString email;
    QString password;
    QString name;
    QJsonObject json;
};

struct ServerContact {
    uint64_t ownerId = 0;
    uint64_t contactId = 0;
    QString name;
    QJsonObject json;
};

struct ServerRoom {
    uint64_t roomId = 0;
    QString name;
    QList<QString> keys;
    QJsonObject json;
};

// What the server does with a received opcode (or with a new link, opcode kOnConnect).
struct ScriptRule {
    enum class Action {
        Answer, // send replyOpcode (the received opcode when 0) with payload
        Silent, // nothing
        Drop, // close the link
        Raw, // send the raw bytes as they are (malformed frames, split frames)
    };
    uint16_t opcode = 0;
    Action action = Action::Answer;
    uint16_t replyOpcode = 0;
    QByteArray payload; // fields after the header (Answer)
    QList<QByteArray> raw; // Raw: each chunk written separately, gapMs apart
    int delayMs = 0; // before acting
    int gapMs = 0;
    int times = -1; // how many times the rule applies; -1 always
};

// The pseudo opcode of rules that run when a link is up (after the TLS handshake).
constexpr int kOnConnect = -1;
// A data file is small; a larger one is refused.
constexpr qint64 kMaxServerDataBytes = 4 * 1024 * 1024;

struct ServerData {
    QList<ServerAccount> accounts;
    QList<ServerContact> contacts;
    QList<ServerRoom> rooms;
    QList<ScriptRule> rules;
    QList<ScriptRule> connectRules;
    QJsonObject json;

    const ServerAccount* accountByEmail(const QString& email) const;
    // The room a key opens (a key log-on signs a guest on with it), or null.
    const ServerRoom* roomByKey(const QString& key) const;
    QList<ServerContact> contactsOf(uint64_t ownerId) const;

    // False (and error set) when the file cannot be read or is not a data file.
    bool load(const QString& path, QString* error = nullptr);
    bool loadJson(const QByteArray& json, QString* error = nullptr);
};

// A rule from its JSON form: {"opcode": 65511, "action": "answer"|"silent"|"drop"|"raw",
// "reply": n, "payloadHex": "...", "rawHex": ["...", ...], "delayMs": n, "gapMs": n, "times": n}.
bool scriptRuleFromJson(const QJsonObject& object, ScriptRule& rule, QString* error = nullptr);

// What an admission to a room hands out and the room server checks: the room's payload key and the
// session text of one user's entry. One place for the fake manager and the fake room server.
QByteArray fakeRoomKey(uint64_t roomId);
QString fakeRoomSessionText(uint64_t roomId, uint64_t userId);

// Guests: a key log-on signs on a user of its own from this id up, under the name the guest gave. The
// room server knows a guest only from the session text of its admission, which carries that name.
constexpr uint64_t kFakeGuestUserIdBase = 900000;
QString fakeGuestSessionText(uint64_t roomId, uint64_t userId, const QString& name);
// True, with the name, when the text is the guest session text of that room and guest.
bool readFakeGuestSessionText(const QString& text, uint64_t roomId, uint64_t userId, QString* name);
