#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/meetingInfo.h"
#include "support/recordingRoomApi.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kLocal = 1000;
constexpr uint64_t kPeer = 2000;

QByteArray addressBlock(uint32_t address, uint16_t port)
{
    return PayloadWriter().u8(1).u8(0).u32(address).u16(port).u16(port + 1).u8(0).u32(address + 1).u16(7).u16(8).u16(9);
}

QByteArray invitation(uint64_t inviter, uint64_t invitee, const QString& version)
{
    return PayloadWriter().u64(inviter).u64(invitee).bytes(addressBlock(0x0A000001, 4000)).u8(11).str(version);
}

QByteArray acceptance(uint64_t inviter, uint64_t invitee)
{
    return PayloadWriter().u64(inviter).u64(invitee).bytes(addressBlock(0xC0A80001, 5000));
}

TEST(RoomApiP2P, VersionsCompareNumberByNumber)
{
    const struct {
        const char* version;
        bool allowed;
    } cases[] = { { "12.12.0.0", true }, { "12.13.0.0749", true }, { "13.0.0.0", true }, { "12.11.0.0", false },
        { "9.0.0.0", false }, { "12.12", false }, { "", false } };
    for (const auto& c : cases)
        EXPECT_EQ(RoomApi::peerVersionAllowed(QString::fromLatin1(c.version)), c.allowed) << c.version;
}

TEST(RoomApiP2P, TwoUsersTurnTheModeOnAndInvite)
{
    const struct {
        const char* version;
        int clientType;
        bool invites;
    } cases[]
        = { { "12.12.0.0", 9, true }, { "12.11.0.0", 9, false }, { "9.0.0.0", 9, false }, { "12.13.0.0", 14, false } };
    for (const auto& c : cases) {
        RecordingRoomApi room(kLocal);
        room.addPeerForTest(kLocal, QStringLiteral("12.13.0.0"));
        room.addPeerForTest(kPeer, QString::fromLatin1(c.version), c.clientType);
        room.updateP2PMode();
        EXPECT_TRUE(room.isP2PModeOn()) << c.version;
        EXPECT_EQ(room.peerUserId(), kPeer);
        EXPECT_EQ(room.isP2PInitiator(), c.invites) << c.version;
        EXPECT_EQ(room.called(QStringLiteral("initiateP2PServer")), c.invites) << c.version;
    }
}

TEST(RoomApiP2P, AllowedSwitchAndThirdUser)
{
    RecordingRoomApi room(kLocal);
    room.addPeerForTest(kLocal, QStringLiteral("12.13.0.0"));
    room.addPeerForTest(kPeer, QStringLiteral("12.13.0.0"));
    room.updateP2PMode();
    ASSERT_TRUE(room.isP2PModeOn());
    room.setP2PAllowed(false);
    EXPECT_FALSE(room.isP2PModeOn());
    room.setP2PAllowed(true);
    EXPECT_TRUE(room.isP2PModeOn());
    room.addPeerForTest(3000, QStringLiteral("12.13.0.0"));
    room.clearRecords();
    ::testing::internal::CaptureStdout();
    room.updateP2PMode();
    room.updateP2PMode();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(room.isP2PModeOn());
    const size_t first = out.find("turnOffP2Pmode");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(out.find("turnOffP2Pmode", first + 1), std::string::npos); // logged only while it was on
    EXPECT_EQ(room.calls, QStringList({ "stopP2P", "onNeedKeyFrame" }));
}

TEST(RoomApiP2P, InvitationsOnlyFromParticipantsWithANewEnoughClient)
{
    const struct {
        uint64_t inviter;
        uint64_t invitee;
        const char* version;
        bool accepted;
    } cases[] = {
        { kPeer, kLocal, "12.12.0.0", true },
        { kPeer, kLocal, "9.0.0.0", false },
        { kPeer, 5555, "12.13.0.0", false }, // meant for another client
        { 7777, kLocal, "12.13.0.0", false }, // not in the room
        { kLocal, kLocal, "12.13.0.0", false },
    };
    for (const auto& c : cases) {
        RecordingRoomApi room(kLocal);
        room.addPeerForTest(kLocal, QStringLiteral("12.13.0.0"));
        room.addPeerForTest(kPeer, QStringLiteral("12.13.0.0"));
        room.receive(OP_P2P_INVITE_V2, invitation(c.inviter, c.invitee, QString::fromLatin1(c.version)));
        EXPECT_EQ(room.called(QStringLiteral("initiateP2PServer")), c.accepted) << c.inviter << " " << c.version;
        EXPECT_EQ(room.p2pInviteReceived(), c.accepted);
        ASSERT_EQ(room.meetingInfo() != nullptr, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(room.meetingInfo()->m_initiatorId, kPeer);
            EXPECT_EQ(room.meetingInfo()->m_answererId, kLocal);
            EXPECT_EQ(room.meetingInfo()->m_localIPv4, 0x0A000001u);
            EXPECT_EQ(room.meetingInfo()->m_localPort2, 4001);
            EXPECT_EQ(room.meetingInfo()->m_tcpPort, 9);
            EXPECT_EQ(room.meetingInfo()->m_viaProxy, 1);
        }
    }
}

TEST(RoomApiP2P, AcceptanceOnlyForOurInvitation)
{
    // Unsolicited: refused, no link record.
    RecordingRoomApi room(kLocal);
    room.addPeerForTest(kLocal, QStringLiteral("12.13.0.0"));
    room.addPeerForTest(kPeer, QStringLiteral("12.13.0.0"));
    room.receive(OP_P2P_ACCEPT, acceptance(kLocal, kPeer));
    EXPECT_FALSE(room.called(QStringLiteral("onP2PAccept")));
    EXPECT_EQ(room.meetingInfo(), nullptr);

    // After our invitation: only the invited peer's answer counts.
    room.updateP2PMode();
    ASSERT_TRUE(room.isP2PInitiator());
    room.receive(OP_P2P_ACCEPT, acceptance(kLocal, 3000));
    EXPECT_FALSE(room.called(QStringLiteral("onP2PAccept")));
    room.receive(OP_P2P_ACCEPT, acceptance(kLocal, kPeer));
    EXPECT_TRUE(room.called(QStringLiteral("onP2PAccept 2000")));
    ASSERT_NE(room.meetingInfo(), nullptr);
    EXPECT_EQ(room.meetingInfo()->m_initiatorId, kLocal);
    EXPECT_EQ(room.meetingInfo()->m_answererId, kPeer);
    EXPECT_EQ(room.meetingInfo()->m_localIPv4, 0xC0A80001u);
}

TEST(RoomApiP2P, MissingPeerRecordTurnsTheModeOff)
{
    RecordingRoomApi room(kLocal);
    // Two records, neither of them another user: no peer to link to.
    room.addPeerForTest(kLocal, QStringLiteral("12.13.0.0"));
    room.addPeerForTest(kLocal, QStringLiteral("12.13.0.0"));
    room.turnOnP2Pmode();
    EXPECT_FALSE(room.isP2PModeOn());
    EXPECT_FALSE(room.called(QStringLiteral("initiateP2PServer")));
}

TEST(RoomApiP2P, LinkEventsAndStreamIds)
{
    RecordingRoomApi room(kLocal);
    room.handlePeerConnected();
    EXPECT_TRUE(room.isPeerConnected());
    EXPECT_EQ(room.calls, QStringList({ "onPeerConnected", "onNeedKeyFrame" }));
    room.clearRecords();
    room.handlePeerConnectionFailed();
    EXPECT_FALSE(room.isPeerConnected());
    EXPECT_EQ(room.calls, QStringList({ "stopP2P", "onNeedKeyFrame", "onPeerConnectionFailed" }));
    room.clearRecords();
    room.handlePeerStopped();
    EXPECT_EQ(room.calls.last(), QStringLiteral("onPeerStopped"));
    room.clearRecords();
    room.handleConnectionFailed();
    EXPECT_EQ(room.calls.first(), QStringLiteral("onConnectionFailed"));

    EXPECT_EQ(room.nextStreamId(), 11);
    room.setStreamIdCounterForTest(65534);
    EXPECT_EQ(room.nextStreamId(), 65535);
    EXPECT_EQ(room.nextStreamId(), 11);

    room.clearRecords();
    room.sendAppPing(0x0102030405060708ULL);
    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(room.sent[0].opcode, OP_APP_PING);
    EXPECT_EQ(room.sent[0].payload(), QByteArray(PayloadWriter().u64(0x0102030405060708ULL)));
    room.receive(OP_APP_PING, PayloadWriter().u64(42));
    room.receive(OP_PING, QByteArray());
    EXPECT_EQ(room.calls, QStringList({ "onAppPing 42" }));
}

} // namespace
