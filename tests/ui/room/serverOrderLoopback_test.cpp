// The loopback room server keeps the order of what it sends: a request that comes in while the server
// is still sending what the one before it made is handled after that, so nobody gets the second
// request's messages before the first's. Many requests from one window, back to back, show it.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

class ServerOrderLoopbackTest : public TwoContentWindowsTest<LoopbackRoomWindow> { };

// The numbers each member got, in the order the server sent them, from relays of the block notice
// (its user id field carries the number).
QList<uint64_t> numbersSentTo(const FakeRoomServer& server, uint64_t userId)
{
    QList<uint64_t> numbers;
    for (const auto& t : server.trafficOf(FakeRoomServer::Channel::Tls, false, OP_BLOCK_PRIVATE_CHAT)) {
        if (t.userId != userId)
            continue;
        ObjMsg msg(reinterpret_cast<const uint8_t*>(t.bytes.constData()), int32_t(t.bytes.size()));
        msg.rewindPayload();
        uint64_t number = 0;
        msg.readU64(number);
        numbers << number;
    }
    return numbers;
}

TEST_F(ServerOrderLoopbackTest, RequestsBackToBackAreRelayedToEverybodyInTheOrderSent)
{
    ASSERT_NO_FATAL_FAILURE(enterSeeded(
        {}, permissionBytes({ RoomPermission::ContentPanel }), permissionBytes({ RoomPermission::ContentPanel })));
    ASSERT_NO_FATAL_FAILURE(waitForPermissions(RoomPermission::ContentPanel, RoomPermission::ContentPanel));
    // The sender is the member the relay goes to first: a send to it is what may read its next request.
    const QList<uint64_t> members = server().usersIn(kTwoClientRoom);
    ASSERT_EQ(members.size(), 2);
    LoopbackRoomWindow* sender = a()->localUserId() == members.first() ? a() : b();
    const uint64_t other = members.last();
    server().clearTraffic();
    const int kRequests = 400;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < kRequests / 4; ++i) {
            auto* msg = new ObjMsg(OP_BLOCK_PRIVATE_CHAT);
            msg->writeU64(uint64_t(round * kRequests / 4 + i + 1));
            msg->writeU8(0);
            static_cast<RoomApi*>(sender)->send(msg, SendFlag::Transient, SendStream::None);
        }
        QTest::qWait(5);
    }
    ASSERT_TRUE(runUntil([&] { return numbersSentTo(server(), other).size() == kRequests; }, 20000))
        << numbersSentTo(server(), other).size();
    QList<uint64_t> inOrder;
    for (int i = 1; i <= kRequests; ++i)
        inOrder << uint64_t(i);
    EXPECT_EQ(numbersSentTo(server(), sender->localUserId()), inOrder);
    EXPECT_EQ(numbersSentTo(server(), other), inOrder);
}

} // namespace
