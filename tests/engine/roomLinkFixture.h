/*
 * Gives engine tests a real room link to talk through, with a fake room server at the other end
 * and everything the link reports kept in plain lists. SetUp starts the server; connectUser then
 * builds an owner and waits for its link to connect, and enterUser goes on to send the enter
 * request and wait for the replies. Tests drive the event loop with runUntil and read the owner's
 * counters and lists afterwards. The fixture owns the owners, and TearDown drops them before the
 * server they talk to.
 */
#pragma once
// The room-link tests' world: a loopback room server serving the sign-on data's rooms, and room links
// owned by a recording owner that stands where the room's engine will.
#include "base/globals.h"
#include "base/objMsg.h"
#include "engine/roomClient.h"
#include "engineTestUtil.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/loopback.h"

#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

constexpr uint64_t kTestRoom = 6001;
constexpr uint64_t kTestRoomWithoutUdp = 6002;
constexpr uint64_t kCara = 2001;
constexpr uint64_t kDev = 2002;

// Owns one room link as the engine will: records every signal and report.
class RecordingRoomOwner : public QObject, public RoomLinkHost {
public:
    RecordingRoomOwner(uint64_t userId, const QString& sessionText)
        : link(this, sessionText, userId, &stats)
    {
        stats.reset();
        connect(&link, &RoomClient::connectedToES, this, [this] { ++connected; });
        connect(&link, &RoomClient::lostroom, this, [this] { ++lost; });
        connect(&link, &RoomClient::failedroom, this, [this] { ++failed; });
        connect(&link, &RoomClient::haveUDP, this, [this](bool on) { udpReports << on; });
        connect(&link, &RoomClient::streamEmpty, this, [this](quint16 c) { emptied << c; });
        // The message is recorded before onMessage runs, so the callback already finds it in
        // count() and last(). It is released as soon as the callback returns, so a callback must
        // copy what it wants to keep.
        connect(&link, &RoomClient::netmsg, this, [this](ObjMsg* msg) {
            received << msg->opcode();
            receivedBytes << QByteArray(reinterpret_cast<const char*>(msg->buffer()), msg->end());
            if (onMessage)
                onMessage(msg);
            msg->release();
        });
    }

    void onRoomProxyRoundTrip(quint32 ms) override { proxyTrips << ms; }
    void onRoomServerRoundTrip(quint32 ms) override { serverTrips << ms; }
    void onRoomConnectionReport(const QList<ConnectionResult>& results) override { reports << results; }

    int count(uint16_t opcode) const { return received.count(opcode); }
    // The last received message of the opcode, header included.
    QByteArray last(uint16_t opcode) const
    {
        // Relies on received and receivedBytes growing together: index i in both is the same
        // message. With opcodes A, B, A the search starts at index 2 and returns the second A.
        // Without a match the result is empty, so wait for count() first.
        for (int i = received.size() - 1; i >= 0; --i)
            if (received.at(i) == opcode)
                return receivedBytes.at(i);
        return QByteArray();
    }

    // Must stay declared above link, which is constructed with its address and has to be destroyed
    // before it.
    LinkTrafficStats stats;
    RoomClient link;
    int connected = 0;
    int lost = 0;
    int failed = 0;
    QList<bool> udpReports;
    QList<quint16> emptied;
    QList<uint16_t> received;
    QList<QByteArray> receivedBytes;
    QList<quint32> proxyTrips;
    QList<quint32> serverTrips;
    QList<QList<ConnectionResult>> reports;
    std::function<void(ObjMsg*)> onMessage;
};

// The enter request as the room protocol writes it, up to the user id that the room server reads.
inline ObjMsg* enterRequest(uint64_t roomId, uint64_t userId, const QString& sessionText)
{
    // The fields carry no names, so their order and widths are the format. enterUser passes the
    // new message to send() and does not release it itself.
    auto* msg = new ObjMsg(OP_ES_REQ_ENTER_ROOM);
    msg->writeString(sessionText);
    msg->writeString(QString());
    msg->writeU64(roomId);
    msg->writeU64(0);
    msg->writeU32(2);
    msg->writeU32(0);
    msg->writeString(QStringLiteral("Sign-on Room"));
    msg->writeU64(userId);
    return msg;
}

class RoomLinkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trust.isValid());
        trust.usePrivateMode();
        // Kept so that TearDown can put the process-wide flag back for the tests that follow.
        savedAllowUdp = gAllowUDP;
        gAllowUDP = true;
        server = std::make_unique<FakeRoomServer>();
        ASSERT_TRUE(server->loadData(QStringLiteral(PALVEK_SOURCE_DIR "/tests/servers/data/signOn.json")));
        FakeRoomServer::Options options;
        options.address = address;
        // Made for the same address that proxyEntry() hands to links, which ask for full
        // validation.
        options.certificate = trust.privateServerCert(address);
        ASSERT_TRUE(server->start(options));
    }
    void TearDown() override
    {
        // Each link's UDP runner ends with it.
        owners.clear();
        server.reset();
        gAllowUDP = savedAllowUdp;
    }

    RoomConnectionInfo proxyEntry() const
    {
        RoomConnectionInfo info;
        info.address = address.toString();
        info.sslStrategy = kSslFullValidation;
        info.ports = { kFakeRoomDefaultPort };
        return info;
    }

    // A link connected to the room server (not entered).
    RecordingRoomOwner& connectUser(uint64_t userId, uint64_t roomId = kTestRoom)
    {
        // Each owner is allocated on its own, so a reference returned for one user stays valid
        // when a later call makes the vector grow.
        owners.push_back(std::make_unique<RecordingRoomOwner>(userId, fakeRoomSessionText(roomId, userId)));
        RecordingRoomOwner& owner = *owners.back();
        owner.link.setRoomKey(fakeRoomKey(roomId));
        owner.link.setRoomId(roomId);
        owner.link.connectToSvr({ proxyEntry() }, 0, 0);
        // An ASSERT cannot be used in a function that returns a value. On a timeout the failure is
        // recorded and the unconnected owner is still returned.
        EXPECT_TRUE(runUntil([&] { return owner.connected == 1; }));
        return owner;
    }

    // Connected and entered; the UDP port of the entry is given to the link, as the engine does.
    RecordingRoomOwner& enterUser(uint64_t userId, uint64_t roomId = kTestRoom)
    {
        RecordingRoomOwner& owner = connectUser(userId, roomId);
        owner.link.send(enterRequest(roomId, userId, fakeRoomSessionText(roomId, userId)));
        EXPECT_TRUE(runUntil([&] { return owner.count(OP_ENTER_ROOM) == 1 && owner.count(OP_ES_ROOM_ADD_USER) >= 1; }));
        // last() returns a temporary, but it shares its bytes with the entry in receivedBytes, so
        // the pointer outlives this statement.
        ObjMsg entered(reinterpret_cast<const uint8_t*>(owner.last(OP_ENTER_ROOM).constData()),
            int32_t(owner.last(OP_ENTER_ROOM).size()));
        uint64_t id = 0;
        // Reads go in field order: the id and the string are read only to reach the port behind
        // them.
        entered.readU64(id);
        entered.readString();
        uint16_t udpPort = 0;
        entered.readU16(udpPort);
        owner.link.setUdpPort(udpPort);
        return owner;
    }

    int tlsIncoming(uint16_t opcode) const
    {
        // Counts the messages of all users together; copies that came by UDP are not included.
        return server->trafficOf(FakeRoomServer::Channel::Tls, true, opcode).size();
    }

    LoopbackTrust trust;
    QHostAddress address = processLoopbackAddress(1);
    std::unique_ptr<FakeRoomServer> server;
    std::vector<std::unique_ptr<RecordingRoomOwner>> owners;
    LogCapture log;
    bool savedAllowUdp = false;
};
