// Two room sessions in the loopback room find each other: the room proxy answers their address probes,
// the invitation and the acceptance cross the room server, pings and TCP bring the peer link up, and media
// then travel over it instead of the room server, except while a recording runs.
#include "engine/vClientRoom.h"
#include "engine/vEngine.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "support/logCapture.h"
#include "twoClient/twoClientFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::LogCapture;

int seenFrom(const FakeRoomServer& server, uint16_t opcode, uint64_t user)
{
    int n = 0;
    for (const FakeRoomServer::Traffic& t : server.traffic())
        if (t.incoming && t.opcode == opcode && t.userId == user)
            ++n;
    return n;
}

ObjMsg* mediaMsg(uint16_t opcode, uint64_t sender)
{
    auto* msg = new ObjMsg(opcode);
    msg->writeU64(sender);
    msg->writeU16(1); // stream id
    msg->writeU8(1);
    msg->writeU8(0); // codec type 0: not decoded
    msg->writeBytes(QByteArray(400, 'm').constData(), 400);
    return msg;
}

// Counts the audio that arrives while the speaker is off (on the GUI thread, from the engine's message).
class CountingRoom : public GuiRoom {
public:
    using GuiRoom::GuiRoom;
    void onMutedSpeakerAudio(ObjMsg*) override { ++mutedAudio; }
    int mutedAudio = 0;
};

class RoomPeerLinkTest : public ::testing::Test {
protected:
    void startRoom(FakeRoomServer::StunMode mode = FakeRoomServer::StunMode::Answer)
    {
        fixture.setAllowPeerLinks(true);
        QString why;
        ASSERT_TRUE(fixture.startServers(&why)) << why.toStdString();
        fixture.roomServer().setStunMode(mode);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(fixture.signOn(fixture.client(i), &why) && fixture.enter(fixture.client(i), true, &why))
                << why.toStdString();
        ASSERT_TRUE(runUntil([&] {
            return fixture.room(0)->hasUser(kTwoClientSecondUser) && fixture.room(1)->hasUser(kTwoClientFirstUser);
        }));
        // The room server suggests a peer link to the first client, which invites the other.
        ASSERT_TRUE(fixture.roomServer().sendTo(kTwoClientRoom, kTwoClientFirstUser, new ObjMsg(OP_P2P_TRY)));
    }
    bool bothConnected() { return fixture.room(0)->isPeerConnected() && fixture.room(1)->isPeerConnected(); }

    CountingRoom* counting(int index) { return static_cast<CountingRoom*>(fixture.room(index)); }

    LogCapture log;
    TwoClientFixture fixture { {},
        [](VClientManager* session, uint64_t user) -> VClientRoom* { return new CountingRoom(session, user); } };
};

TEST_F(RoomPeerLinkTest, BothProbesAnsweredTheClientsConnectAndCarryMediaDirectly)
{
    startRoom();
    ASSERT_TRUE(runUntil([&] { return bothConnected(); })) << log.text().toStdString();
    FakeRoomServer& server = fixture.roomServer();
    EXPECT_EQ(log.count(QStringLiteral("P2P haveStunPorts")), 2);
    EXPECT_GE(server.stunAnswers(), 4);
    EXPECT_EQ(server.trafficOf(FakeRoomServer::Channel::Tls, true, OP_P2P_INVITE_V2).size(), 1);
    EXPECT_EQ(server.trafficOf(FakeRoomServer::Channel::Tls, true, OP_P2P_ACCEPT).size(), 1);
    // TCP usually comes up first; the pings of both sides complete their round trips as well.
    EXPECT_TRUE(runUntil([&] { return log.count(QStringLiteral("round trip complete. Connected")) >= 2; }));
    // The published values crossed in the invitation: both rooms know a listening port.
    EXPECT_NE(fixture.room(0)->peerLinkPorts().tcpPort, 0);
    EXPECT_NE(fixture.room(1)->peerLinkPorts().tcpPort, 0);

    // Audio and video go over the peer link: the room server sees none of them.
    server.clearTraffic();
    const int audioBefore = counting(1)->mutedAudio;
    fixture.room(0)->send(mediaMsg(OP_STREAM_FRAME, kTwoClientFirstUser), SendFlag::Request, SendStream::None);
    fixture.room(0)->send(mediaMsg(OP_AUDIO, kTwoClientFirstUser), SendFlag::Request, SendStream::None);
    // The audio arrived at the other client (its speaker is off, so it is only counted).
    ASSERT_TRUE(runUntil([&] { return counting(1)->mutedAudio > audioBefore; }));
    EXPECT_EQ(seenFrom(server, OP_STREAM_FRAME, kTwoClientFirstUser), 0);
    EXPECT_EQ(seenFrom(server, OP_AUDIO, kTwoClientFirstUser), 0);

    // While a recording runs they go back to the room link.
    fixture.room(0)->engine()->setRecording(true);
    fixture.room(0)->send(mediaMsg(OP_STREAM_FRAME, kTwoClientFirstUser), SendFlag::Request, SendStream::None);
    fixture.room(0)->send(mediaMsg(OP_AUDIO, kTwoClientFirstUser), SendFlag::Request, SendStream::None);
    ASSERT_TRUE(runUntil([&] {
        return seenFrom(server, OP_STREAM_FRAME, kTwoClientFirstUser) == 1
            && seenFrom(server, OP_AUDIO, kTwoClientFirstUser) == 1;
    }));
}

TEST_F(RoomPeerLinkTest, SilentProbeAnswererLeavesTheLocalPortsToStandIn)
{
    startRoom(FakeRoomServer::StunMode::Silent);
    ASSERT_TRUE(runUntil([&] { return bothConnected(); })) << log.text().toStdString();
    EXPECT_EQ(log.count(QStringLiteral("P2P haveStunPorts")), 2);
    EXPECT_EQ(fixture.roomServer().stunAnswers(), 0);
    EXPECT_GE(fixture.roomServer().stunProbes(), 4);
    EXPECT_EQ(log.count(QStringLiteral("UDP1 STUN FAILED defaulting to ")), 2);
    EXPECT_EQ(log.count(QStringLiteral("UDP2 STUN FAILED defaulting to ")), 2);
}

} // namespace
