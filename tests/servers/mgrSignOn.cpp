#include "servers/mgrSignOn.h"

#include "servers/mgrCalls.h"
#include "servers/mgrContactSearch.h"
#include "servers/mgrEvents.h"
#include "servers/mgrModelAnswers.h"
#include "servers/mgrPresence.h"
#include "servers/mgrRoomKeys.h"
#include "servers/mgrRoomsTab.h"
#include "servers/mgrShellPushes.h"
#include "servers/mgrSipBridges.h"

#include "base/guid.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {

constexpr const char* kSignedOnUser = "userId";
constexpr const char* kGuestName = "guestName";

// Readers that give empty values past the end, like the client's own.
QString readText(ObjMsg& msg)
{
    uint32_t length = 0;
    if (!msg.readU32(length) || length > uint32_t(msg.end()))
        return QString();
    const uint8_t* bytes = nullptr;
    if (length == 0 || !msg.readView(int32_t(length), bytes))
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes), int(length));
}

Guid readGuid(ObjMsg& msg)
{
    Guid g;
    msg.readGuid(g);
    return g;
}

void skipClientHeader(ObjMsg& msg)
{
    readGuid(msg);
    uint16_t tag = 0;
    msg.readU16(tag);
}

ObjMsg* clientReply(int opcode)
{
    auto* msg = new ObjMsg(opcode);
    msg->writeGuid(Guid());
    msg->writeU16(0);
    return msg;
}

ObjMsg* sessionReply(int opcode, uint64_t userId, uint16_t tag = 0)
{
    auto* msg = new ObjMsg(opcode);
    msg->writeU64(userId);
    msg->writeU16(tag);
    return msg;
}

void sendResponse(ServerLink& link, uint16_t command, uint16_t code, const QString& text)
{
    auto* msg = new ObjMsg(OP_RESPONSE);
    msg->writeU64(0);
    msg->writeU16(0);
    msg->writeU16(command);
    msg->writeU16(code);
    msg->writeString(text);
    msg->writeString(QString());
    link.send(msg);
}

Guid sessionGuidFor(uint64_t userId)
{
    Guid g;
    for (int i = 0; i < 16; ++i)
        g.bytes[i] = uint8_t((userId >> ((i % 8) * 8)) + i + 1);
    return g;
}

// The link each account is signed on through; a new log-on of the account tells the older link that it
// logged on elsewhere (1183), as the real server does.
using SignedOnLinks = QHash<uint64_t, QPointer<ServerLink>>;

void sendLogonSuccess(
    FakeManagerServer& server, ServerLink& link, const ServerAccount& account, SignedOnLinks& signedOn)
{
    QPointer<ServerLink>& older = signedOn[account.userId];
    if (older && older != &link && older->isOpen())
        older->send(new ObjMsg(OP_LOGON_ELSEWHERE));
    older = &link;
    link.session().insert(QLatin1String(kSignedOnUser), QVariant::fromValue<qulonglong>(account.userId));
    ObjMsg* msg = clientReply(OP_LOGON_SUCCESS);
    msg->writeGuid(sessionGuidFor(account.userId));
    msg->writeU64(account.userId);
    msg->writeString(account.name);
    msg->writeString(QString());
    msg->writeU64(1);
    link.send(msg);
    reportSignedOn(link, server);
}

QJsonObject organisationOf(const ServerAccount& account)
{
    return account.json.value(QStringLiteral("organisation")).toObject();
}

const ServerRoom* roomById(const ServerData& data, uint64_t roomId)
{
    for (const ServerRoom& r : data.rooms)
        if (r.roomId == roomId)
            return &r;
    return nullptr;
}

void sendAdmission(ServerLink& link, const MgrSignOnOptions& options, const ServerData& data, int32_t windowId,
    uint16_t tag, const ServerRoom& room)
{
    QString proxyHost = options.roomProxyHost;
    uint16_t proxyPort = options.roomProxyPort;
    const QJsonObject proxy = data.json.value(QStringLiteral("roomProxy")).toObject();
    if (!proxy.isEmpty()) {
        proxyHost = proxy.value(QStringLiteral("host")).toString(proxyHost);
        proxyPort = uint16_t(proxy.value(QStringLiteral("port")).toInt(proxyPort));
    }
    ObjMsg* msg = sessionReply(OP_MS_ENTER_ROOM_RESP_V2, signedOnUser(link), tag);
    msg->writeInt32(windowId);
    msg->writeU64(room.roomId);
    msg->writeU64(room.roomId + 1);
    const QByteArray key = fakeRoomKey(room.roomId);
    msg->writeBytes(key.constData(), key.size());
    msg->writeString(room.name);
    // The user's meeting role and permission bytes in the room, when the room data names them:
    // "members": { "<user id>": { "role": n, "permissions": [ids] } }.
    const QJsonObject member
        = room.json.value(QStringLiteral("members")).toObject().value(QString::number(signedOnUser(link))).toObject();
    const QByteArray permissions = memberBitsOf(member, QStringLiteral("permissions"));
    msg->writeU8(0);
    msg->writeU8(uint8_t(member.value(QStringLiteral("role")).toInt()));
    // The text passed on: the room's option text (a JSON object), empty unless the room data has one.
    msg->writeString(room.json.value(QStringLiteral("optionText")).toString());
    msg->writeString(proxyHost);
    msg->writeString(proxyHost);
    const uint64_t user = signedOnUser(link);
    msg->writeString(link.session().contains(QLatin1String(kGuestName))
            ? fakeGuestSessionText(room.roomId, user, link.session().value(QLatin1String(kGuestName)).toString())
            : fakeRoomSessionText(room.roomId, user));
    msg->writeU8(uint8_t(permissions.size())); // opaque data: the permission bytes
    msg->writeBytes(permissions.constData(), int32_t(permissions.size()));
    msg->writeU8(0); // no attributes
    msg->writeU8(1); // strategy of the proxy
    msg->writeU8(1);
    msg->writeU16(proxyPort);
    msg->writeU16(0);
    msg->writeString(QString());
    msg->writeU8(0); // probe strategy
    msg->writeU8(0); // no further proxies
    msg->writeU16(0);
    link.send(msg);
}

void sendRefusal(ServerLink& link, int32_t windowId, uint16_t code)
{
    auto* msg = new ObjMsg(OP_MS_ENTER_ROOM_REFUSED);
    msg->writeU64(signedOnUser(link));
    msg->writeU64(0);
    msg->writeInt32(windowId);
    msg->writeU16(code);
    // No text of the server's own (the client's text for the code), and a plain refusal: the client takes
    // a refusal without this byte for a lost room connection.
    msg->writeString(QString());
    msg->writeU8(kRefusalNotLost);
    link.send(msg);
}

} // namespace

QByteArray memberBitsOf(const QJsonObject& member, const QString& key)
{
    QByteArray bits;
    for (const QJsonValue& id : member.value(key).toArray()) {
        const int bit = id.toInt();
        if (bit < 0 || bit >= 8 * 32)
            continue;
        while (bits.size() <= bit / 8)
            bits.append('\0');
        bits[bit / 8] = char(uint8_t(bits[bit / 8]) | (0x80 >> (bit % 8)));
    }
    return bits;
}

uint64_t signedOnUser(ServerLink& link)
{
    return link.session().value(QLatin1String(kSignedOnUser)).toULongLong();
}

void skipSessionHeader(ObjMsg& msg, uint16_t* tag)
{
    readGuid(msg);
    uint64_t user = 0;
    msg.readU64(user);
    uint16_t t = 0;
    msg.readU16(t);
    if (tag)
        *tag = t;
}

void installMgrSignOn(FakeManagerServer& server, const MgrSignOnOptions& options)
{
    FakeManagerServer* s = &server;
    auto signedOn = std::make_shared<SignedOnLinks>();

    server.setHandler(OP_HANDSHAKE, [s, options](ServerLink& link, ObjMsg& msg) {
        skipClientHeader(msg);
        uint8_t zero = 0, type = 0, os = 0;
        msg.readU8(zero);
        msg.readU8(type);
        msg.readU8(os);
        const QString version = readText(msg);
        QStringList refused = options.refusedVersions;
        for (const QJsonValue& v : s->data().json.value(QStringLiteral("refusedVersions")).toArray())
            refused << v.toString();
        ObjMsg* reply = new ObjMsg(OP_HANDSHAKE_RESP);
        reply->writeGuid(Guid());
        reply->writeU16(kFakeServerVersion);
        reply->writeU16(refused.contains(version) ? kSignOnHandshakeRefused : 0);
        reply->writeString(options.baseUrl);
        link.send(reply);
        return true;
    });

    server.setHandler(OP_GET_ACCT_LOGON_INFO, [s](ServerLink& link, ObjMsg& msg) {
        skipClientHeader(msg);
        const QString email = readText(msg);
        const ServerAccount* account = s->data().accountByEmail(email);
        ObjMsg* reply = clientReply(OP_GET_ACCT_LOGON_INFO_RESP);
        reply->writeString(email);
        uint8_t kind = kLookUpKindUnknown;
        if (account)
            kind = account->json.contains(QStringLiteral("organisation")) ? kLookUpKindOrganisation
                                                                          : kLookUpKindPassword;
        reply->writeU8(kind);
        reply->writeString(QString());
        link.send(reply);
        return true;
    });

    // The organisation log-on and the password reset.
    server.setHandler(OP_SETUP_PORTAL_LOGON, [s](ServerLink& link, ObjMsg& msg) {
        skipClientHeader(msg);
        const QString email = readText(msg);
        link.session().insert(QStringLiteral("portalEmail"), email);
        const ServerAccount* account = s->data().accountByEmail(email);
        const QJsonObject org = account ? organisationOf(*account) : QJsonObject();
        if (org.isEmpty())
            return true;
        ObjMsg* reply = clientReply(OP_SETUP_PORTAL_LOGON_RESP);
        reply->writeString(org.value(QStringLiteral("portalText")).toString());
        reply->writeString(org.value(QStringLiteral("portalValue")).toString());
        reply->writeString(org.value(QStringLiteral("authorizationUrl")).toString());
        link.send(reply);
        const uint16_t code = uint16_t(org.value(QStringLiteral("authorizationCode")).toInt(0));
        const QString key = org.value(QStringLiteral("authorizationKey")).toString();
        QPointer<ServerLink> target(&link);
        QTimer::singleShot(
            org.value(QStringLiteral("authorizationDelayMs")).toInt(0), &link, [target, email, code, key] {
                if (!target || !target->isOpen())
                    return;
                ObjMsg* answer = clientReply(OP_AUTHORIZATION_RESP);
                answer->writeString(email);
                answer->writeU16(code);
                if (code == 0)
                    answer->writeString(key);
                target->send(answer);
            });
        return true;
    });

    server.setHandler(OP_COMPLETE_SERVER_SIDE_LOGON, [s, signedOn](ServerLink& link, ObjMsg& msg) {
        skipClientHeader(msg);
        const QString portalValue = readText(msg);
        const QString key = readText(msg);
        uint8_t byte = 0;
        msg.readU8(byte); // client type
        msg.readU8(byte); // operating system
        readText(msg); // version
        readGuid(msg);
        for (int i = 0; i < 4; ++i)
            readText(msg); // host name and further texts
        // The GUID the completion carries, for tests to check.
        link.session().insert(QStringLiteral("completionGuid"), readGuid(msg).toQString());
        for (const ServerAccount& account : s->data().accounts) {
            const QJsonObject org = organisationOf(account);
            if (!org.isEmpty() && !key.isEmpty() && org.value(QStringLiteral("portalValue")).toString() == portalValue
                && org.value(QStringLiteral("authorizationKey")).toString() == key) {
                sendLogonSuccess(*s, link, account, *signedOn);
                return true;
            }
        }
        sendResponse(link, OP_COMPLETE_SERVER_SIDE_LOGON, kSignOnBadPasswordCode, QString());
        return true;
    });

    server.setHandler(OP_RESET_PWD_V2, [](ServerLink& link, ObjMsg&) {
        sendResponse(link, OP_RESET_PWD_V2, 0, QString());
        return true;
    });

    // Account creation, answered from the data file's "createAccount": "answers" maps an address to its
    // { "code", "text" } (a refusal, 1002 for a client too old) or { "silent": true } (no answer); any
    // other address is accepted (code 0). The last request's ten fields are kept in the link's session
    // under "createAccount", the number of requests under "createAccountCount".
    server.setHandler(OP_CREATE_ACCOUNT_NAME_PWD, [s](ServerLink& link, ObjMsg& msg) {
        skipClientHeader(msg);
        QStringList fields;
        for (int i = 0; i < 6; ++i)
            fields << readText(msg); // e-mail, password, first, last and full name, language
        uint8_t optIn = 0;
        msg.readU8(optIn);
        fields << QString::number(optIn);
        for (int i = 0; i < 3; ++i)
            fields << readText(msg); // telephone, company, country
        link.session().insert(QStringLiteral("createAccount"), fields);
        link.session().insert(QStringLiteral("createAccountCount"),
            link.session().value(QStringLiteral("createAccountCount")).toInt() + 1);
        const QJsonObject answer = s->data()
                                       .json.value(QStringLiteral("createAccount"))
                                       .toObject()
                                       .value(QStringLiteral("answers"))
                                       .toObject()
                                       .value(fields.first())
                                       .toObject();
        if (answer.value(QStringLiteral("silent")).toBool())
            return true;
        sendResponse(link, OP_CREATE_ACCOUNT_NAME_PWD, uint16_t(answer.value(QStringLiteral("code")).toInt(0)),
            answer.value(QStringLiteral("text")).toString());
        return true;
    });

    server.setHandler(OP_LOGON_EMAIL_V2, [s, signedOn](ServerLink& link, ObjMsg& msg) {
        skipClientHeader(msg);
        const QString email = readText(msg);
        const QString password = readText(msg);
        const ServerAccount* account = s->data().accountByEmail(email);
        if (!account || account->password != password) {
            sendResponse(link, OP_LOGON_EMAIL_V2, kSignOnBadPasswordCode, QString());
            return true;
        }
        sendLogonSuccess(*s, link, *account, *signedOn);
        return true;
    });

    // A key log-on is a guest's: a key that opens a room signs on a new guest user under the name given
    // (kept in the link's session as "keyLogonName" for tests, with or without a valid key).
    auto guestsSignedOn = std::make_shared<uint64_t>(0);
    server.setHandler(OP_LOGON_KEY, [s, signedOn, guestsSignedOn](ServerLink& link, ObjMsg& msg) {
        skipClientHeader(msg);
        const QString name = readText(msg);
        const QString key = readText(msg);
        link.session().insert(QStringLiteral("keyLogonName"), name);
        if (!s->data().roomByKey(key)) {
            sendResponse(link, OP_LOGON_KEY, kSignOnBadKeyCode, QString());
            return true;
        }
        ServerAccount guest;
        guest.userId = kFakeGuestUserIdBase + ++*guestsSignedOn;
        guest.name = name;
        link.session().insert(QLatin1String(kGuestName), name);
        sendLogonSuccess(*s, link, guest, *signedOn);
        return true;
    });

    // The account, contact and room answers fill the client's models.
    installMgrModelAnswers(server);

    // Notifications, support requests and their answers (the notification request plays "shellPushes").
    installMgrShellAnswers(server);

    // Quick keys, room-group keys and custom status messages of the presence pane.
    installMgrRoomKeys(server);

    // Rooms and room groups made, renamed, moved, favoured and deleted from the rooms tab.
    installMgrRoomsTab(server);
    installMgrGroupKeys(server);
    installMgrRoomAccess(server);

    // Invitations of two-person calls and their withdrawals.
    installMgrCalls(server);

    // Scheduled meeting events of the rooms, shared by the rooms' users.
    installMgrEvents(server);

    // The signed-on accounts' presence, relayed between them.
    installMgrPresence(server);

    // Contacts looked up by address, invited to join and asked to be added.
    installMgrPresenceSearch(server);

    // Bridge lists saved from the bridge manager.
    installMgrSipBridges(server);

    server.setHandler(OP_ENTER_ROOM_BY_KEY_V2, [s, options](ServerLink& link, ObjMsg& msg) {
        // GUID session, u64 user, u16 window id (the tag the admission echoes), i32 window id, key.
        uint16_t window16 = 0;
        skipSessionHeader(msg, &window16);
        int32_t windowId = 0;
        msg.readInt32(windowId);
        // A key that opens no room is a key error, as at the key log-on.
        const ServerRoom* room = s->data().roomByKey(readText(msg));
        if (room)
            sendAdmission(link, options, s->data(), windowId, window16, *room);
        else
            sendResponse(link, OP_ENTER_ROOM_BY_KEY_V2, kSignOnBadKeyCode, QString());
        return true;
    });

    // Clicked, pulled in, moved and breakout entries name the room after the window id and (except
    // clicked) one user id; a breakout names the source room first.
    const struct {
        uint16_t opcode;
        int idsBeforeRoom;
    } byRoom[] = { { OP_ENTER_ROOM_CLICKED_V2, 0 }, { OP_ENTER_ROOM_PULLED_IN_V2, 1 }, { OP_ENTER_ROOM_MOVED_V2, 1 },
        { OP_ENTER_ROOM_BREAKOUT_V2, 2 } };
    for (const auto& kind : byRoom) {
        const int skip = kind.idsBeforeRoom;
        server.setHandler(kind.opcode, [s, options, skip](ServerLink& link, ObjMsg& msg) {
            skipSessionHeader(msg);
            int32_t windowId = 0;
            msg.readInt32(windowId);
            uint64_t id = 0;
            for (int i = 0; i < skip; ++i)
                msg.readU64(id);
            uint64_t roomId = 0;
            msg.readU64(roomId);
            const ServerRoom* room = roomById(s->data(), roomId);
            if (room)
                sendAdmission(link, options, s->data(), windowId, 0, *room);
            else
                sendRefusal(link, windowId, kRoomEntryUnknownRoomCode);
            return true;
        });
    }
}

QString signOnDataFile()
{
    return QStringLiteral(PALVEK_SOURCE_DIR "/tests/servers/data/signOn.json");
}

std::unique_ptr<FakeManagerServer> startSignOnServer(LoopbackTrust& trust, const QHostAddress& address,
    const QList<quint16>& ports, QString* error, const MgrSignOnOptions& options)
{
    std::unique_ptr<FakeManagerServer> server = startFakeManager(trust, address, ports);
    if (!server) {
        if (error)
            *error = QStringLiteral("the fake manager server did not start");
        return nullptr;
    }
    if (!server->loadData(signOnDataFile(), error))
        return nullptr;
    installMgrSignOn(*server, options);
    return server;
}
