/*
 * Parses a JSON document into the records a fake server plays, answers look-ups on them by linear
 * search, and builds the room key and session texts. Loading goes from file to bytes to JSON
 * object, then through the accounts, contacts, rooms and script in that order, with each script
 * entry turned into a rule. Look-ups hand out pointers into the lists, so a pointer is good until
 * its list is changed or loaded again. The key and session texts are computed from the ids alone,
 * so two sides agree on them without sharing state.
 */
#include "servers/serverData.h"

#include "engine/linkKeys.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Ids may be written as a string or a number. A JSON number goes through a double, exact for whole
// numbers up to 2^53, so a larger id has to be a string. A missing value or unreadable text gives
// 0.
uint64_t idOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString().toULongLong();
    return uint64_t(value.toDouble());
}

// Returns false in every case, so a caller can record the text and fail in one return statement.
bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool scriptRuleFromJson(const QJsonObject& o, ScriptRule& rule, QString* error)
{
    // Fields left over from an earlier use of the caller's rule are cleared first; on failure the
    // rule is left partly filled.
    rule = ScriptRule();
    const QString on = o.value(QStringLiteral("on")).toString();
    const QString action = o.value(QStringLiteral("action")).toString(QStringLiteral("answer"));
    // A connect rule needs no opcode and ignores one that is given; any other rule is refused
    // without it.
    if (on == QLatin1String("connect"))
        rule.opcode = 0;
    else if (!o.contains(QStringLiteral("opcode")))
        return setError(error, QStringLiteral("rule without opcode"));
    else
        rule.opcode = uint16_t(o.value(QStringLiteral("opcode")).toInt());
    if (action == QLatin1String("answer"))
        rule.action = ScriptRule::Action::Answer;
    else if (action == QLatin1String("silent"))
        rule.action = ScriptRule::Action::Silent;
    else if (action == QLatin1String("drop"))
        rule.action = ScriptRule::Action::Drop;
    else if (action == QLatin1String("raw"))
        rule.action = ScriptRule::Action::Raw;
    else
        return setError(error, QStringLiteral("unknown action ") + action);
    rule.replyOpcode = uint16_t(o.value(QStringLiteral("reply")).toInt());
    // fromHex skips characters that are not hex digits, so "01 02" and "0102" give the same two
    // bytes.
    rule.payload = QByteArray::fromHex(o.value(QStringLiteral("payloadHex")).toString().toLatin1());
    for (const QJsonValue& chunk : o.value(QStringLiteral("rawHex")).toArray())
        rule.raw << QByteArray::fromHex(chunk.toString().toLatin1());
    rule.delayMs = o.value(QStringLiteral("delayMs")).toInt();
    rule.gapMs = o.value(QStringLiteral("gapMs")).toInt();
    // Without "times" the rule gets -1, no limit, whereas the other missing numbers become 0.
    rule.times = o.value(QStringLiteral("times")).toInt(-1);
    return true;
}

const ServerAccount* ServerData::accountByEmail(const QString& email) const
{
    for (const ServerAccount& a : accounts)
        if (a.email.compare(email, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

const ServerRoom* ServerData::roomByKey(const QString& key) const
{
    // Stops an empty key from matching a room whose key list happens to hold an empty string.
    if (key.isEmpty())
        return nullptr;
    for (const ServerRoom& r : rooms)
        if (r.keys.contains(key))
            return &r;
    return nullptr;
}

QList<ServerContact> ServerData::contactsOf(uint64_t ownerId) const
{
    QList<ServerContact> out;
    for (const ServerContact& c : contacts)
        if (c.ownerId == ownerId)
            out << c;
    return out;
}

bool ServerData::load(const QString& path, QString* error)
{
    QFile file(path);
    // A file that does not exist has size 0, passes this check and is reported by the open below.
    if (file.size() > kMaxServerDataBytes)
        return setError(error, QStringLiteral("data file too large"));
    if (!file.open(QIODevice::ReadOnly))
        return setError(error, QStringLiteral("cannot open ") + path);
    return loadJson(file.readAll(), error);
}

bool ServerData::loadJson(const QByteArray& bytes, QString* error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    // The old contents are replaced only after this check, so text that does not parse leaves them
    // as they were.
    if (!doc.isObject())
        return setError(error, parse.errorString());
    *this = ServerData();
    json = doc.object();
    for (const QJsonValue& v : json.value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject o = v.toObject();
        ServerAccount a;
        a.userId = idOf(o.value(QStringLiteral("userId")));
        a.email = o.value(QStringLiteral("email")).toString();
        a.password = o.value(QStringLiteral("password")).toString();
        a.name = o.value(QStringLiteral("name")).toString();
        a.json = o;
        accounts << a;
    }
    for (const QJsonValue& v : json.value(QStringLiteral("contacts")).toArray()) {
        const QJsonObject o = v.toObject();
        ServerContact c;
        c.ownerId = idOf(o.value(QStringLiteral("ownerId")));
        c.contactId = idOf(o.value(QStringLiteral("contactId")));
        c.name = o.value(QStringLiteral("name")).toString();
        c.json = o;
        contacts << c;
    }
    for (const QJsonValue& v : json.value(QStringLiteral("rooms")).toArray()) {
        const QJsonObject o = v.toObject();
        ServerRoom r;
        r.roomId = idOf(o.value(QStringLiteral("roomId")));
        r.name = o.value(QStringLiteral("name")).toString();
        for (const QJsonValue& k : o.value(QStringLiteral("keys")).toArray())
            r.keys << k.toString();
        r.json = o;
        rooms << r;
    }
    for (const QJsonValue& v : json.value(QStringLiteral("script")).toArray()) {
        ScriptRule rule;
        // A bad rule ends the load with the accounts, contacts, rooms and earlier rules already in
        // place, so the contents are not to be used after false.
        if (!scriptRuleFromJson(v.toObject(), rule, error))
            return false;
        // The rule itself does not record that it came from "connect", so the JSON is asked again
        // to choose the list.
        if (v.toObject().value(QStringLiteral("on")).toString() == QLatin1String("connect"))
            connectRules << rule;
        else
            rules << rule;
    }
    return true;
}

QByteArray fakeRoomKey(uint64_t roomId)
{
    QByteArray key(kRoomKeyBytes, '\0');
    // Counts up from the low byte of the room id, wrapping at 256: room 300 (0x12c) gives 2c, 2d,
    // 2e and so on.
    for (int i = 0; i < kRoomKeyBytes; ++i)
        key[i] = char(roomId + uint64_t(i));
    return key;
}

QString fakeRoomSessionText(uint64_t roomId, uint64_t userId)
{
    return QStringLiteral("session-%1-%2").arg(roomId).arg(userId);
}

namespace {
QString guestPrefix(uint64_t roomId, uint64_t userId)
{
    return fakeRoomSessionText(roomId, userId) + QStringLiteral("-guest-");
}
} // namespace

QString fakeGuestSessionText(uint64_t roomId, uint64_t userId, const QString& name)
{
    // Hex keeps any name, spaces and dashes included, in plain ASCII: guest 900001 named "Al" in
    // room 7 gets "session-7-900001-guest-416c".
    return guestPrefix(roomId, userId) + QString::fromLatin1(name.toUtf8().toHex());
}

bool readFakeGuestSessionText(const QString& text, uint64_t roomId, uint64_t userId, QString* name)
{
    const QString prefix = guestPrefix(roomId, userId);
    // The prefix holds both ids, so a text made for another room or guest fails here, as does an
    // id below the guest range. The name is not written then.
    if (userId < kFakeGuestUserIdBase || !text.startsWith(prefix))
        return false;
    if (name)
        *name = QString::fromUtf8(QByteArray::fromHex(text.mid(prefix.size()).toLatin1()));
    return true;
}
