#pragma once
// Two signed-on clients in one room: users 2001 and 2002 of the sign-on data, on the fake manager server
// and the loopback room server, both entered into room 6001. Factories make the manager sessions and the
// room objects, so the layers above sign on and enter with their own classes. Everything runs in the
// test's thread on its event loop; teardown ends the rooms first, then the sessions, then the servers.
#include "engine/vClientManager.h"
#include "engine/vClientRoom.h"
#include "servers/fakeManagerServer.h"
#include "servers/fakeRoomServer.h"
#include "servers/loopback.h"
#include "servers/mgrBarriers.h"
#include "support/runUntil.h"
#include "support/threadCalls.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

using testsupport::runUntil;

constexpr uint64_t kTwoClientRoom = 6001;
constexpr uint64_t kTwoClientFirstUser = 2001;
constexpr uint64_t kTwoClientSecondUser = 2002;

// One user's entry in a room's "members" of the sign-on data: the meeting role and the permission ids.
QJsonObject roomMemberEntry(int role, std::initializer_list<RoomPermission> permissions);

class VClientManager;
class VClientRoom;
// Signs the session on at the fake manager server (the manager host is gIMServer) and waits for the
// user id. False with a reason.
bool signOnSession(
    VClientManager& session, const QString& email, const QString& password, uint64_t userId, QString* why = nullptr);
// Lists the room in the session and asks the manager to enter it; waits until entered when asked.
bool enterRoomWith(
    VClientManager& session, VClientRoom& room, uint64_t roomId, int32_t windowId, bool waitEntered, QString* why);

// Everything the room queued for the room server before the call has reached it: an application ping with
// a number of its own, sent behind it on the room link, has arrived. A check that a room sent nothing
// (more) waits for this, never for a time. False when the ping did not come within the bound.
bool roomServerHasAllFrom(FakeRoomServer& server, VClientRoom& room);

// Everything the room server sent the room before the call has been handled there: an application ping
// sent behind it has reached the room's handler, which notes its number in `handled` (the test's room class
// overrides onAppPing for that). False when it did not come within the bound.
bool roomHasAllFromServer(FakeRoomServer& server, VClientRoom& room, const QList<uint64_t>& handled);

// A manager session as the shell hosts it: messages posted from any thread are handled on the GUI
// thread (through testsupport::postCall, so ThreadSanitizer sees the hand-over), and the manager's admission is handed
// to the room whose window asked for it.
class EnteringSession : public VClientManager {
public:
    EnteringSession();
    ~EnteringSession() override;
    void postMsg(VThreadMsg* msg) override;
    void onEnterRoomResponse(const RoomAdmission& admission) override;
    void onLogonSuccess() override { logonSucceeded = true; }
    void onManagerConnected() override { managerConnected = true; }
    void stopThreads(bool) override { }

    testsupport::CallTarget context;
    bool managerConnected = false;
    bool logonSucceeded = false;
    int admissions = 0;
};

// A room session whose engine messages reach it on the GUI thread (as the room bridge carries them).
class GuiRoom : public VClientRoom {
public:
    GuiRoom(VClientManager* manager, uint64_t userId);
    ~GuiRoom() override;
    void postMsg(VThreadMsg* msg) override;

private:
    testsupport::CallTarget m_context;
};

class TwoClientFixture {
public:
    using SessionFactory = std::function<std::unique_ptr<VClientManager>()>;
    // Makes a room object (one reference, the fixture's) for the signed-on session.
    using RoomFactory = std::function<VClientRoom*(VClientManager* session, uint64_t userId)>;

    struct Client {
        uint64_t userId = 0;
        QString email;
        QString password;
        std::unique_ptr<VClientManager> session;
        VClientRoom* room = nullptr;
    };

    TwoClientFixture(SessionFactory sessions = {}, RoomFactory rooms = {});
    ~TwoClientFixture();

    // Servers up, both users signed on and entered (the people lists hold both). False with a reason.
    bool start(QString* why = nullptr);
    // Starts the servers and signs one client on (no room yet).
    bool startServers(QString* why = nullptr);
    bool signOn(Client& client, QString* why = nullptr);
    // Opens the client's room and asks the manager to enter it; waits until entered when asked.
    bool enter(Client& client, bool waitEntered = true, QString* why = nullptr);
    // Peer links between the two clients ("AllowP2P"); off unless a test asks, so that media take the
    // room link. Set before start.
    void setAllowPeerLinks(bool on) { m_allowPeerLinks = on; }
    // The room proxy host the manager's admissions name, instead of the room server's address. Set before
    // start.
    void setRoomProxyHost(const QString& host) { m_roomProxyHost = host; }
    QHostAddress roomAddress() const { return m_roomAddress; }
    // Rooms first (engines shut down), then sessions, then servers. Idempotent.
    void tearDown();

    Client& client(int index) { return m_clients[size_t(index)]; }
    VClientRoom* room(int index) { return m_clients[size_t(index)].room; }
    uint64_t userId(int index) const { return m_clients[size_t(index)].userId; }
    FakeManagerServer& manager() { return *m_manager; }
    FakeRoomServer& roomServer() { return *m_roomServer; }
    LoopbackTrust& trust() { return m_trust; }
    // Closes one client's room (endMeeting, shutdownEngine, release).
    void closeRoom(int index);

private:
    SessionFactory m_sessionFactory;
    RoomFactory m_roomFactory;
    LoopbackTrust m_trust;
    QHostAddress m_managerAddress;
    QHostAddress m_roomAddress;
    std::unique_ptr<FakeManagerServer> m_manager;
    std::unique_ptr<FakeRoomServer> m_roomServer;
    std::array<Client, 2> m_clients;
    QString m_savedHost;
    bool m_savedAllowUdp = false;
    bool m_savedAllowP2P = false;
    bool m_allowPeerLinks = false;
    QString m_roomProxyHost;
    bool m_started = false;
    int32_t m_nextWindowId = 41;
};
