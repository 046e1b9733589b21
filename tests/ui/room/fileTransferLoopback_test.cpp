// Two room windows over the loopback room server: the file-transfer messages go to the other one of the
// pair they name and to nobody else, a pair the sender is not in goes nowhere, a receiver that may take
// no files refuses the offer, and the room settings carry the largest transfer allowed.
#include "contentLoopbackSupport.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "store/permissionIds.h"
#include "twoClient/twoClientFixture.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

class FileTransferRelayTest : public TwoContentWindowsTest<LoopbackRoomWindow> {
protected:
    void enterBoth()
    {
        ASSERT_NO_FATAL_FAILURE(enterSeeded(
            {}, permissionBytes({ RoomPermission::ContentPanel }), permissionBytes({ RoomPermission::ContentPanel })));
        ASSERT_NO_FATAL_FAILURE(waitForPermissions(RoomPermission::ContentPanel, RoomPermission::ContentPanel));
    }
    static ObjMsg* transferMessage(uint16_t opcode, uint64_t sender, uint64_t recipient)
    {
        auto* msg = new ObjMsg(opcode);
        msg->writeU64(sender);
        msg->writeU64(recipient);
        msg->writeUShort(31);
        return msg;
    }
    QList<FakeRoomServer::FileTransferSeen> seenFrom(uint64_t user) const
    {
        QList<FakeRoomServer::FileTransferSeen> out;
        for (const auto& seen : fixture->roomServer().fileTransfersSeen())
            if (seen.userId == user)
                out << seen;
        return out;
    }
    int deliveredTo(uint64_t user, uint16_t opcode) const
    {
        int n = 0;
        for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, false, opcode))
            n += t.userId == user;
        return n;
    }
};

TEST_F(FileTransferRelayTest, MessagesReachTheirRecipientOnly)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    const uint16_t opcodes[] = { OP_FILETRANSFER_OFFER, OP_FILETRANSFER_ACCEPT, OP_FILETRANSFER_REJECT,
        OP_FILETRANSFER_BEGIN, OP_FILETRANSFER_CANCEL, OP_FILETRANSFER };
    for (uint16_t op : opcodes)
        a()->send(transferMessage(op, kTwoClientFirstUser, kTwoClientSecondUser), SendFlag::Transient, SendStream(31));
    ASSERT_TRUE(runUntil([&] { return seenFrom(kTwoClientFirstUser).size() == 6; }));
    ASSERT_TRUE(runUntil([&] { return deliveredTo(kTwoClientSecondUser, OP_FILETRANSFER) == 1; }));
    for (const auto& seen : seenFrom(kTwoClientFirstUser))
        EXPECT_EQ(seen.recipient, kTwoClientSecondUser) << seen.opcode;
    for (uint16_t op : opcodes)
        EXPECT_EQ(deliveredTo(kTwoClientSecondUser, op), 1) << op;
    // B may take no files: its room refuses the offer, and the refusal names the same pair and goes back
    // to A. Nothing A sent comes back to A.
    ASSERT_TRUE(runUntil([&] { return deliveredTo(kTwoClientFirstUser, OP_FILETRANSFER_REJECT) == 1; }));
    for (uint16_t op : opcodes)
        if (op != OP_FILETRANSFER_REJECT) {
            EXPECT_EQ(deliveredTo(kTwoClientFirstUser, op), 0) << op;
        }
    // A pair the sender is not part of, and a message to oneself, go nowhere.
    a()->send(transferMessage(OP_FILETRANSFER_OFFER, kTwoClientSecondUser, kTwoClientSecondUser + 7),
        SendFlag::Transient, SendStream(31));
    a()->send(transferMessage(OP_FILETRANSFER_OFFER, kTwoClientFirstUser, kTwoClientFirstUser), SendFlag::Transient,
        SendStream(31));
    // The room server hands a message on as it takes it in: once it has seen both, their deliveries are known.
    ASSERT_TRUE(runUntil([&] { return seenFrom(kTwoClientFirstUser).size() == 8; }));
    EXPECT_EQ(deliveredTo(kTwoClientSecondUser, OP_FILETRANSFER_OFFER), 1);
    EXPECT_EQ(deliveredTo(kTwoClientFirstUser, OP_FILETRANSFER_OFFER), 0);
}

TEST_F(FileTransferRelayTest, TheRoomSettingsCarryTheLargestTransfer)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(a()->maxFileTransferSize(), 0u);
    server().setMaxFileTransferSize(kTwoClientRoom, 1000);
    ASSERT_TRUE(runUntil([&] { return a()->maxFileTransferSize() == 1000u && b()->maxFileTransferSize() == 1000u; }));
}

} // namespace
