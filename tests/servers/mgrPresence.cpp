/*
 * Relays online state, mode and status text between the links signed on at one fake manager. Each
 * link's session map holds the mode and text its client last set, and the reports read them from
 * there, so the status handler stores both before it tells the watchers. Who hears a report is
 * worked out afresh from the server's links and the confirmed contacts at each event. The same
 * contact check serves both directions: who is told about a user, and whose presence a user is
 * sent after its contact list.
 */
#include "servers/mgrPresence.h"
#include "servers/mgrModelAnswers.h"
#include "servers/mgrSignOn.h"
#include "servers/msgReads.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"

#include <QVariant>

namespace {

// Where a link keeps the status its client set; a link that set none is available without a text.
constexpr const char* kPresenceMode = "presenceMode";
constexpr const char* kPresenceText = "presenceText";

// The account's open, signed-on links but the one given.
QList<ServerLink*> otherLinksOf(FakeManagerServer& server, uint64_t user, const ServerLink* except)
{
    QList<ServerLink*> out;
    for (ServerLink* l : server.links())
        if (l != except && l->isOpen() && signedOnUser(*l) == user)
            out << l;
    return out;
}

// The signed-on links whose account lists the user as a confirmed contact.
QList<ServerLink*> watchersOf(FakeManagerServer& server, uint64_t user, const ServerLink* except)
{
    QList<ServerLink*> out;
    for (ServerLink* l : server.links()) {
        // 0 stands for a link that is not signed on. The account's own other links are left out as
        // well, so a status does not go back to the user who set it.
        const uint64_t watcher = signedOnUser(*l);
        if (l != except && watcher != 0 && watcher != user && l->isOpen()
            && confirmedContactsOf(server, watcher).contains(user))
            out << l;
    }
    return out;
}

// Builds one message per watcher, because each begins with the id of the user who receives it. An
// offline report carries the available mode and an empty text, whatever the session still holds.
void tellWatchers(FakeManagerServer& server, ServerLink& link, uint8_t online)
{
    const uint64_t user = signedOnUser(link);
    // A session without the key reads as 0, which is kPresenceModeAvailable.
    const uint8_t mode = uint8_t(link.session().value(QLatin1String(kPresenceMode)).toInt());
    const QString text = link.session().value(QLatin1String(kPresenceText)).toString();
    for (ServerLink* watcher : watchersOf(server, user, &link)) {
        auto* msg = new ObjMsg(OP_AFK_STATUS);
        msg->writeU64(signedOnUser(*watcher));
        msg->writeU64(user);
        msg->writeU8(online);
        msg->writeU8(online == kPresenceOnline ? mode : kPresenceModeAvailable);
        msg->writeString(online == kPresenceOnline ? text : QString());
        watcher->send(msg);
    }
}

} // namespace

void reportSignedOn(ServerLink& link, FakeManagerServer& server)
{
    tellWatchers(server, link, kPresenceOnline);
}

void sendLivePresence(ServerLink& link, FakeManagerServer& server)
{
    const uint64_t user = signedOnUser(link);
    auto* list = new ObjMsg(OP_GET_BUDDY_STATUS);
    list->writeU64(user);
    bool any = false;
    for (uint64_t contact : confirmedContactsOf(server, user)) {
        const QList<ServerLink*> links = otherLinksOf(server, contact, &link);
        if (links.isEmpty())
            continue;
        // With several open links of one contact, the status on the last of them in the server's
        // list counts.
        const QVariantMap& session = links.last()->session();
        list->writeU64(contact);
        list->writeU8(kPresenceOnline);
        list->writeU8(uint8_t(session.value(QLatin1String(kPresenceMode)).toInt()));
        list->writeString(session.value(QLatin1String(kPresenceText)).toString());
        any = true;
    }
    // A user id of 0 ends the list. A list without any contact is not sent, so it has to be
    // released here.
    list->writeU64(0);
    if (any)
        link.send(list);
    else
        list->release();
}

void installMgrPresence(FakeManagerServer& server)
{
    FakeManagerServer* s = &server;
    // No session header: u64 user id, u8 0, u8 mode, text.
    server.setHandler(OP_AFK_STATUS, [s](ServerLink& link, ObjMsg& msg) {
        if (signedOnUser(link) == 0)
            return true;
        // The user id and the zero byte are read only to get to the mode; the account is taken
        // from the link.
        takeU64(msg);
        takeU8(msg);
        link.session().insert(QLatin1String(kPresenceMode), int(takeU8(msg)));
        link.session().insert(QLatin1String(kPresenceText), mgrwire::text(msg));
        tellWatchers(*s, link, kPresenceOnline);
        return true;
    });
    QObject::connect(&server, &FakeManagerServer::linkClosed, &server, [s](ServerLink* link) {
        // The closing link is left out of the search, so with two links open the first close
        // reports nothing and the second one reports offline.
        const uint64_t user = signedOnUser(*link);
        if (user != 0 && otherLinksOf(*s, user, link).isEmpty())
            tellWatchers(*s, *link, kPresenceOffline);
    });
}
