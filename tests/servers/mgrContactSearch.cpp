#include "servers/mgrContactSearch.h"
#include "servers/mgrModelAnswers.h"
#include "servers/mgrSignOn.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace {

// Contact states: a confirmed contact, a request the user sent, one the user has to answer, one the other
// user declined.
constexpr int kConfirmedState = 0;
constexpr int kAskedState = 1;
constexpr int kAskedByOtherState = 2;
constexpr int kDeclinedState = 3;
// The group of the contact list made for an account without a "managerModel" entry (or one without contacts).
constexpr uint64_t kDefaultGroupId = 1;

QJsonObject worldOf(FakeManagerServer& server, uint64_t userId)
{
    return server.data()
        .json.value(QStringLiteral("managerModel"))
        .toObject()
        .value(QString::number(userId))
        .toObject();
}

void setWorld(FakeManagerServer& server, uint64_t userId, const QJsonObject& world)
{
    QJsonObject worlds = server.data().json.value(QStringLiteral("managerModel")).toObject();
    worlds.insert(QString::number(userId), world);
    server.data().json.insert(QStringLiteral("managerModel"), worlds);
}

const ServerAccount* accountOf(FakeManagerServer& server, uint64_t userId)
{
    for (const ServerAccount& a : server.data().accounts)
        if (a.userId == userId)
            return &a;
    return nullptr;
}

// First and last name: the account's entry when it has one, else its name split at the first blank.
QPair<QString, QString> namesOf(FakeManagerServer& server, const ServerAccount& account)
{
    const QJsonObject world = worldOf(server, account.userId);
    if (world.contains(QStringLiteral("firstName")))
        return { world.value(QStringLiteral("firstName")).toString(),
            world.value(QStringLiteral("lastName")).toString() };
    const int blank = account.name.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return { account.name, QString() };
    return { account.name.left(blank), account.name.mid(blank + 1) };
}

void answerSearch(ServerLink& link, FakeManagerServer& server, const QString& query)
{
    auto* answer = new ObjMsg(OP_PRESENCE_SEARCH_RESP);
    answer->writeU64(signedOnUser(link));
    answer->writeU16(0);
    answer->writeString(query);
    const ServerAccount* account = server.data().accountByEmail(query);
    if (!account) {
        answer->writeU8(0);
        link.send(answer);
        return;
    }
    const QJsonObject world = worldOf(server, account->userId);
    const QPair<QString, QString> names = namesOf(server, *account);
    answer->writeU8(1);
    answer->writeU64(account->userId);
    answer->writeString(names.first);
    answer->writeString(names.second);
    answer->writeString(account->email);
    answer->writeString(world.value(QStringLiteral("telephone")).toString());
    answer->writeString(world.value(QStringLiteral("country")).toString());
    answer->writeU64(uint64_t(account->json.value(QStringLiteral("pictureStamp")).toDouble()));
    link.send(answer);
}

// An account's world with a contact list of its own: the data file's contacts, in the one group, when it
// had none.
QJsonObject worldWithContacts(FakeManagerServer& server, uint64_t userId)
{
    QJsonObject world = worldOf(server, userId);
    if (!world.contains(QStringLiteral("contacts"))) {
        QJsonArray contacts;
        for (const ServerContact& c : server.data().contactsOf(userId)) {
            QJsonObject o;
            o.insert(QStringLiteral("userId"), QString::number(c.contactId));
            o.insert(QStringLiteral("groupId"), double(kDefaultGroupId));
            o.insert(QStringLiteral("state"), 0);
            o.insert(QStringLiteral("display"), c.name);
            contacts.append(o);
        }
        QJsonObject group;
        group.insert(QStringLiteral("id"), double(kDefaultGroupId));
        group.insert(QStringLiteral("name"), QStringLiteral("Contacts"));
        world.insert(QStringLiteral("contactGroups"), QJsonArray { group });
        world.insert(QStringLiteral("contacts"), contacts);
    }
    return world;
}

uint64_t userIdOf(const QJsonValue& contact)
{
    return contact.toObject().value(QStringLiteral("userId")).toVariant().toULongLong();
}

// The position of a user in an account's contact list, -1 when it lists no such user.
int contactIndex(const QJsonArray& contacts, uint64_t userId)
{
    for (int i = 0; i < contacts.size(); ++i)
        if (userIdOf(contacts.at(i)) == userId)
            return i;
    return -1;
}

// Puts the other user into an account's contact list in that group and state (replacing an entry of his).
void putContact(FakeManagerServer& server, uint64_t ownerId, uint64_t otherId, uint64_t groupId, int state)
{
    QJsonObject world = worldWithContacts(server, ownerId);
    QJsonObject entry;
    entry.insert(QStringLiteral("userId"), QString::number(otherId));
    entry.insert(QStringLiteral("groupId"), QString::number(groupId));
    entry.insert(QStringLiteral("state"), state);
    if (const ServerAccount* other = accountOf(server, otherId)) {
        const QPair<QString, QString> names = namesOf(server, *other);
        entry.insert(QStringLiteral("first"), names.first);
        entry.insert(QStringLiteral("last"), names.second);
        entry.insert(QStringLiteral("display"), other->name);
        entry.insert(QStringLiteral("email"), other->email);
        entry.insert(QStringLiteral("stamp"), other->json.value(QStringLiteral("pictureStamp")));
    }
    QJsonArray contacts = world.value(QStringLiteral("contacts")).toArray();
    const int at = contactIndex(contacts, otherId);
    if (at >= 0)
        contacts.replace(at, entry);
    else
        contacts.append(entry);
    world.insert(QStringLiteral("contacts"), contacts);
    setWorld(server, ownerId, world);
}

void removeContact(FakeManagerServer& server, uint64_t ownerId, uint64_t otherId)
{
    QJsonObject world = worldWithContacts(server, ownerId);
    QJsonArray contacts = world.value(QStringLiteral("contacts")).toArray();
    const int at = contactIndex(contacts, otherId);
    if (at < 0)
        return;
    contacts.removeAt(at);
    world.insert(QStringLiteral("contacts"), contacts);
    setWorld(server, ownerId, world);
}

// The state and group of a user in an account's list; state -1 when it lists no such user.
QPair<int, uint64_t> contactEntry(FakeManagerServer& server, uint64_t ownerId, uint64_t otherId)
{
    const QJsonArray contacts = worldWithContacts(server, ownerId).value(QStringLiteral("contacts")).toArray();
    const int at = contactIndex(contacts, otherId);
    if (at < 0)
        return { -1, 0 };
    const QJsonObject entry = contacts.at(at).toObject();
    return { entry.value(QStringLiteral("state")).toInt(),
        entry.value(QStringLiteral("groupId")).toVariant().toULongLong() };
}

// The first group of an account's list that is a group of its own (not the one of requests, id 0).
uint64_t firstGroupOf(FakeManagerServer& server, uint64_t ownerId)
{
    for (const QJsonValue& g : worldWithContacts(server, ownerId).value(QStringLiteral("contactGroups")).toArray()) {
        const uint64_t id = g.toObject().value(QStringLiteral("id")).toVariant().toULongLong();
        if (id != 0)
            return id;
    }
    return kDefaultGroupId;
}

// Every signed-on link of these accounts gets its new contact list.
void sendListsTo(FakeManagerServer& server, std::initializer_list<uint64_t> users)
{
    for (ServerLink* link : server.links()) {
        const uint64_t user = signedOnUser(*link);
        if (link->isOpen() && user != 0 && std::find(users.begin(), users.end(), user) != users.end())
            sendPresenceInfo(*link, server);
    }
}

} // namespace

std::shared_ptr<MgrContactSearchRecord> installMgrPresenceSearch(FakeManagerServer& server)
{
    auto record = std::make_shared<MgrContactSearchRecord>();
    FakeManagerServer* s = &server;

    server.setHandler(OP_PRESENCE_SEARCH, [s, record](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        const QString query = msg.readString();
        record->searches << query;
        if (!record->silent)
            answerSearch(link, *s, query);
        return true;
    });

    server.setHandler(OP_PRESENCE_INVITE_USER, [record](ServerLink&, ObjMsg& msg) {
        skipSessionHeader(msg);
        MgrContactSearchRecord::Invite invite;
        invite.address = msg.readString();
        invite.language = msg.readString();
        record->invites << invite;
        return true;
    });

    server.setHandler(OP_PRESENCE_ADD_BUDDY, [s, record](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        MgrContactSearchRecord::Add add;
        add.requesterId = signedOnUser(link);
        msg.readU64(add.groupId);
        msg.readU64(add.contactId);
        record->adds << add;
        if (add.contactId == 0 || add.contactId == add.requesterId || !accountOf(*s, add.contactId))
            return true;
        // The asker lists the request as sent, the one asked as one to answer.
        putContact(*s, add.requesterId, add.contactId, add.groupId, kAskedState);
        putContact(*s, add.contactId, add.requesterId, 0, kAskedByOtherState);
        sendListsTo(*s, { add.requesterId, add.contactId });
        return true;
    });

    // The answer to a request: accepted, both list each other as contacts (the one asked in his first
    // group); declined, the asker's entry says so until his client deletes it.
    server.setHandler(OP_PRESENCE_ADD_BUDDY_RESP, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        uint64_t requester = 0;
        uint8_t accepted = 0;
        msg.readU64(requester);
        msg.readU8(accepted);
        const uint64_t user = signedOnUser(link);
        const QPair<int, uint64_t> asked = contactEntry(*s, requester, user);
        if (user == 0 || contactEntry(*s, user, requester).first != kAskedByOtherState || asked.first != kAskedState)
            return true;
        if (accepted) {
            putContact(*s, user, requester, firstGroupOf(*s, user), kConfirmedState);
            putContact(*s, requester, user, asked.second, kConfirmedState);
        } else {
            removeContact(*s, user, requester);
            putContact(*s, requester, user, asked.second, kDeclinedState);
        }
        sendListsTo(*s, { user, requester });
        return true;
    });

    server.setHandler(OP_PRESENCE_DEL_BUDDY, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        uint64_t other = 0;
        msg.readU64(other);
        const uint64_t user = signedOnUser(link);
        if (user == 0 || contactEntry(*s, user, other).first < 0)
            return true;
        removeContact(*s, user, other);
        sendListsTo(*s, { user });
        return true;
    });

    return record;
}
