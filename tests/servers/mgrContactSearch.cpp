#include "servers/mgrContactSearch.h"
#include "servers/mgrModelAnswers.h"
#include "servers/mgrSignOn.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The contact state of a request the other user has still to answer.
constexpr int kAskedByOtherState = 2;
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

// The requester goes into the other account's contact list as a request it has to answer.
void recordRequest(FakeManagerServer& server, uint64_t requesterId, uint64_t contactId)
{
    QJsonObject world = worldOf(server, contactId);
    if (!world.contains(QStringLiteral("contacts"))) {
        QJsonArray contacts;
        for (const ServerContact& c : server.data().contactsOf(contactId)) {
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
    QJsonObject entry;
    entry.insert(QStringLiteral("userId"), QString::number(requesterId));
    entry.insert(QStringLiteral("groupId"), 0);
    entry.insert(QStringLiteral("state"), kAskedByOtherState);
    if (const ServerAccount* requester = accountOf(server, requesterId)) {
        const QPair<QString, QString> names = namesOf(server, *requester);
        entry.insert(QStringLiteral("first"), names.first);
        entry.insert(QStringLiteral("last"), names.second);
        entry.insert(QStringLiteral("display"), requester->name);
        entry.insert(QStringLiteral("email"), requester->email);
    }
    QJsonArray contacts = world.value(QStringLiteral("contacts")).toArray();
    bool replaced = false;
    for (int i = 0; i < contacts.size(); ++i) {
        if (contacts.at(i).toObject().value(QStringLiteral("userId")).toVariant().toULongLong() == requesterId) {
            contacts.replace(i, entry);
            replaced = true;
        }
    }
    if (!replaced)
        contacts.append(entry);
    world.insert(QStringLiteral("contacts"), contacts);
    setWorld(server, contactId, world);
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
        if (add.contactId == 0 || add.contactId == add.requesterId)
            return true;
        recordRequest(*s, add.requesterId, add.contactId);
        for (ServerLink* other : s->links())
            if (other->isOpen() && signedOnUser(*other) == add.contactId)
                sendPresenceInfo(*other, *s);
        return true;
    });

    return record;
}
