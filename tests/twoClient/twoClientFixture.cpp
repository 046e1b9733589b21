/*
 * Brings up a manager server and a room server on loopback addresses, walks two clients through
 * connecting, signing on and entering, and takes everything down again. Messages posted to a
 * session or a room are queued to its context object, and waiting is done with runUntil, which
 * tests a condition until it holds or gives up. Free functions do the steps for one session or
 * room, and the fixture calls them for the clients it owns. Starting the servers redirects
 * process-wide settings, so it must be paired with tearDown, which the destructor also calls.
 */
#include "twoClient/twoClientFixture.h"

#include "base/globals.h"
#include "base/objMsg.h"
#include "engine/vEngine.h"
#include "protocol/opcodes.h"
#include "servers/mgrModelAnswers.h"
#include "servers/mgrSignOn.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace {

constexpr quint16 kFixtureManagerPort = 5228;

// A null `why` is allowed: the reason is dropped and the caller still returns false.
void fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

} // namespace

// Permissions are stored as numbers in the order given: role 1 with ids 2 and 5 gives a role of 1
// and the array [2, 5]. An empty list gives an empty array, not a missing key.
QJsonObject roomMemberEntry(int role, std::initializer_list<RoomPermission> permissions)
{
    QJsonArray ids;
    for (RoomPermission permission : permissions)
        ids.append(int(permission));
    return QJsonObject { { QStringLiteral("role"), role }, { QStringLiteral("permissions"), ids } };
}

// ---- EnteringSession ----

EnteringSession::EnteringSession()
    : VClientManager(QStringLiteral("mgr.palvek.test"), QString::fromLatin1(kClientVersion), -1)
{
    relay()->forwardTo<EnteringSession>();
}

EnteringSession::~EnteringSession()
{
    stop();
    // Calls still queued run now, while the members they use exist, so each pending message is
    // handled and deleted. Stopping comes first so that no thread adds more behind them.
    QCoreApplication::sendPostedEvents(&context);
}

// Takes ownership of the message: it is deleted once onThreadMsg has returned, so a caller must
// not touch it after posting.
void EnteringSession::postMsg(VThreadMsg* msg)
{
    testsupport::postCall(&context, [this, msg] {
        onThreadMsg(msg);
        deleteMsg(msg);
    });
}

// Finds the room by the window id that enterRoomWith set, so ids must differ within a session: the
// search ends at the first match. An admission that matches no room is only counted.
void EnteringSession::onEnterRoomResponse(const RoomAdmission& a)
{
    ++admissions;
    for (int i = 0; i < numVClientRooms(); ++i) {
        ManagerRoomLink* link = vClientRoomAt(i);
        if (link->roomEntryInfo().windowId != a.windowId)
            continue;
        if (auto* room = dynamic_cast<RoomApi*>(link))
            room->onEnterRoomInfo(a.roomId, a.secondId, a.roomKey, a.session, a.roomName, 1, a.role,
                uint8_t(a.permissions.size()), reinterpret_cast<const uint8_t*>(a.permissions.constData()), a.options,
                a.proxies, a.strategy, a.probeDelay, a.requestTimeMs);
        return;
    }
}

// ---- GuiRoom ----

GuiRoom::GuiRoom(VClientManager* manager, uint64_t userId)
    : VClientRoom(manager, userId, 0, 0)
{
}

GuiRoom::~GuiRoom()
{
    // The engine is cut off before the queue is drained, and both happen before m_context is
    // destroyed.
    detachFromEngine();
    QCoreApplication::sendPostedEvents(&m_context);
}

void GuiRoom::postMsg(VThreadMsg* msg)
{
    testsupport::postCall(&m_context, [this, msg] {
        onThreadMsg(msg);
        // The payload goes first, since the message is needed to reach it.
        freeRoomMsgPayload(msg);
        delete msg;
    });
}

// ---- TwoClientFixture ----

TwoClientFixture::TwoClientFixture(SessionFactory sessions, RoomFactory rooms)
    : m_sessionFactory(std::move(sessions))
    , m_roomFactory(std::move(rooms))
    , m_managerAddress(processLoopbackAddress(1))
    , m_roomAddress(processLoopbackAddress(2))
{
    // An empty std::function tests false, so a test can replace one factory and keep the default
    // for the other.
    if (!m_sessionFactory)
        m_sessionFactory = [] { return std::make_unique<EnteringSession>(); };
    if (!m_roomFactory)
        m_roomFactory = [](VClientManager* session, uint64_t userId) { return new GuiRoom(session, userId); };
    // signOnSession waits for exactly this id, so id, e-mail and password must belong to one user
    // of the sign-on data.
    m_clients[0].userId = kTwoClientFirstUser;
    m_clients[0].email = QStringLiteral("cara@example.test");
    m_clients[0].password = QStringLiteral("open sesame");
    m_clients[1].userId = kTwoClientSecondUser;
    m_clients[1].email = QStringLiteral("dev@example.test");
    m_clients[1].password = QStringLiteral("tr0ub4dor");
}

TwoClientFixture::~TwoClientFixture()
{
    tearDown();
}

bool TwoClientFixture::startServers(QString* why)
{
    if (m_started)
        return true;
    if (!m_trust.isValid()) {
        fail(why, QStringLiteral("no test certificate authority"));
        return false;
    }
    m_trust.usePrivateMode();
    // Saved before being overwritten, and after the trust check, so a failure there leaves nothing
    // to restore.
    m_savedHost = gIMServer;
    m_savedAllowUdp = gAllowUDP;
    m_savedAllowP2P = gAllowP2P;
    gAllowP2P = m_allowPeerLinks;
    gIMServer = m_managerAddress.toString();
    gAllowUDP = true;
    // Set before the servers start, so that tearDown restores the settings even when a later step
    // fails.
    m_started = true;

    m_roomServer = std::make_unique<FakeRoomServer>();
    QString error;
    if (!m_roomServer->loadData(signOnDataFile(), &error)) {
        fail(why, QStringLiteral("room server data: ") + error);
        return false;
    }
    FakeRoomServer::Options roomOptions;
    roomOptions.address = m_roomAddress;
    roomOptions.certificate = m_trust.privateServerCert(m_roomAddress);
    if (!m_roomServer->start(roomOptions)) {
        fail(why, QStringLiteral("the room server did not start"));
        return false;
    }

    m_manager = startFakeManager(m_trust, m_managerAddress, { kFixtureManagerPort });
    if (!m_manager || !m_manager->loadData(signOnDataFile(), &error)) {
        fail(why, QStringLiteral("manager server: ") + error);
        return false;
    }
    MgrSignOnOptions signOnOptions;
    signOnOptions.roomProxyHost = m_roomProxyHost.isEmpty() ? m_roomAddress.toString() : m_roomProxyHost;
    signOnOptions.roomProxyPort = kFakeRoomDefaultPort;
    installMgrSignOn(*m_manager, signOnOptions);
    // People lists carry the pictures' versions the manager holds now, uploads included.
    followManagerPictures(*m_roomServer, *m_manager);
    return true;
}

bool signOnSession(
    VClientManager& session, const QString& email, const QString& password, uint64_t userId, QString* why)
{
    session.connectToMgr();
    if (!runUntil([&] { return session.isConnectedToMgr(); })) {
        fail(why, QStringLiteral("user %1: no manager link").arg(userId));
        return false;
    }
    session.sendGetAcctLogonInfo(email);
    session.sendLogonByEmail(
        email, password, uint8_t(MgrApi::kDefaultClientType), QStringLiteral("testhost"), session.hardwareToken());
    // A different id counts as no sign-on: the wait runs out and the result is false.
    if (!runUntil([&] { return session.userId() == userId; })) {
        fail(why, QStringLiteral("user %1 did not sign on").arg(userId));
        return false;
    }
    return true;
}

bool enterRoomWith(
    VClientManager& session, VClientRoom& room, uint64_t roomId, int32_t windowId, bool waitEntered, QString* why)
{
    RoomEntryInfo entry;
    entry.kind = 1;
    entry.roomId = roomId;
    entry.windowId = windowId;
    // The entry info must be set before the room is listed, because onEnterRoomResponse matches on
    // its window id.
    room.setRoomEntryInfo(entry);
    session.addRoom(&room);
    session.hadValidRoomEntry(&room);
    // Without the wait, true means only that entry was requested.
    if (!waitEntered)
        return true;
    if (!runUntil([&] { return room.isEntered(); })) {
        fail(why, QStringLiteral("user %1 did not enter room %2").arg(room.localUserId()).arg(roomId));
        return false;
    }
    return true;
}

bool roomServerHasAllFrom(FakeRoomServer& server, VClientRoom& room)
{
    // The counter is never reset, so an old ping in the server's record cannot end a later wait:
    // the second call sends 2 and ignores the recorded 1. The user id is compared too, because the
    // record can hold pings from both clients.
    static uint64_t lastBarrier = 0;
    const uint64_t barrier = ++lastBarrier;
    const uint64_t userId = room.localUserId();
    room.sendAppPing(barrier);
    return runUntil([&] {
        for (const FakeRoomServer::Traffic& t : server.trafficOf(FakeRoomServer::Channel::Tls, true, OP_APP_PING)) {
            ObjMsg ping(reinterpret_cast<const uint8_t*>(t.bytes.constData()), int32_t(t.bytes.size()));
            ping.rewindPayload();
            uint64_t value = 0;
            if (t.userId == userId && ping.readU64(value) && value == barrier)
                return true;
        }
        return false;
    });
}

// `handled` is read again on each poll, so it must be the very list the room's handler appends to,
// not a copy. Numbers keep rising across calls, so the list need not be cleared between them. A
// ping the server cannot send fails at once, without waiting.
bool roomHasAllFromServer(FakeRoomServer& server, VClientRoom& room, const QList<uint64_t>& handled)
{
    static uint64_t lastBarrier = 0;
    const uint64_t barrier = ++lastBarrier;
    auto* ping = new ObjMsg(OP_APP_PING);
    ping->writeU64(barrier);
    if (!server.sendTo(room.roomId(), room.localUserId(), ping))
        return false;
    return runUntil([&] { return handled.contains(barrier); });
}

bool TwoClientFixture::signOn(Client& client, QString* why)
{
    // Stored before signing on, so a session that fails is still stopped by tearDown.
    client.session = m_sessionFactory();
    return signOnSession(*client.session, client.email, client.password, client.userId, why);
}

// Each entry takes a new window id: 41 for the first, 42 for the next. The room pointer is
// overwritten without a release, so close any earlier room with closeRoom first.
bool TwoClientFixture::enter(Client& client, bool waitEntered, QString* why)
{
    client.room = m_roomFactory(client.session.get(), client.userId);
    return enterRoomWith(*client.session, *client.room, kTwoClientRoom, m_nextWindowId++, waitEntered, why);
}

bool TwoClientFixture::start(QString* why)
{
    if (!startServers(why))
        return false;
    // The first client is fully entered before the second signs on, and the first failure ends the
    // start with its reason kept.
    for (Client& c : m_clients)
        if (!signOn(c, why) || !enter(c, true, why))
            return false;
    const auto both
        = [](VClientRoom* room) { return room->hasUser(kTwoClientFirstUser) && room->hasUser(kTwoClientSecondUser); };
    // Being entered is not enough: the first client learns of the second only later, through its
    // people list.
    if (!runUntil([&] { return both(room(0)) && both(room(1)); })) {
        fail(why, QStringLiteral("the people lists do not hold both users"));
        return false;
    }
    return true;
}

void TwoClientFixture::closeRoom(int index)
{
    Client& c = m_clients[size_t(index)];
    if (!c.room)
        return;
    VClientRoom* room = c.room;
    // Cleared before the shutdown steps, so a repeated call returns early and the reference is
    // released once.
    c.room = nullptr;
    room->endMeeting();
    room->shutdownEngine();
    if (c.session)
        c.session->stopTelvarAudio(room);
    room->release();
}

void TwoClientFixture::tearDown()
{
    for (int i = 0; i < int(m_clients.size()); ++i)
        closeRoom(i);
    for (Client& c : m_clients) {
        // The session's threads end before the session object goes: a test's session class has
        // destructors of its own, which run while those threads would still post to it.
        if (c.session)
            c.session->stop();
        c.session.reset();
    }
    // The servers outlast the clients, so rooms and sessions still have their peers while they
    // close.
    m_roomServer.reset();
    m_manager.reset();
    // Only a fixture that saved the settings puts them back, and only once, so a second tearDown
    // cannot overwrite values set since.
    if (m_started) {
        gIMServer = m_savedHost;
        gAllowUDP = m_savedAllowUdp;
        gAllowP2P = m_savedAllowP2P;
        m_started = false;
    }
}
