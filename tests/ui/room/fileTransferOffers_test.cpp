// Offers of files reach the room window as the room protocol delivers them: one participant has one offer
// waiting for the user's answer at a time and the room takes a bounded number of transfers in at once;
// the room refuses the others on the wire, naming each refused offer, and opens nothing for them.
#include "callsSupport.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "ui/content/fileTransferDlg.h"
#include "ui/room/roomFileTransfer.h"

#include <QDataStream>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace calltest;

namespace {

// A person follows a handful of incoming transfers at once, and one offer of each sender.
static_assert(RoomFileTransfer::kMaxOpenOffersPerSender == 1);
static_assert(RoomFileTransfer::kMaxIncomingTransfers >= 2 && RoomFileTransfer::kMaxIncomingTransfers <= 16);

struct Refusal {
    uint64_t sender;
    uint64_t recipient;
    uint16_t transfer;
};

class FileTransferOffersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        ASSERT_TRUE(folder.isValid());
        room = std::make_unique<CallRoom>(SessionKindOrdinary, &host, &model);
        room->grant({ RoomPermission::ReceiveFiles });
        room->addPerson(kOwnId, QStringLiteral("Ann"));
        room->addPerson(kPartnerId, QStringLiteral("Bea"));
    }
    void TearDown() override
    {
        room->fileTransfer().cancelAll();
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void offer(uint64_t sender, uint16_t transfer)
    {
        room->deliver(OP_FILETRANSFER_OFFER, [&](ObjMsg& m) {
            m.writeU64(sender);
            m.writeU64(kOwnId);
            m.writeUShort(transfer);
            m.writeInt64(5);
            m.writeU32(1);
            m.writeString(QStringLiteral("a.txt"));
        });
    }
    QList<Refusal> refusals() const
    {
        QList<Refusal> out;
        for (const Sent& s : room->sent) {
            if (s.opcode != OP_FILETRANSFER_REJECT)
                continue;
            QDataStream in(s.bytes);
            quint64 sender = 0;
            quint64 recipient = 0;
            quint16 transfer = 0;
            in >> sender >> recipient >> transfer;
            out << Refusal { sender, recipient, transfer };
        }
        return out;
    }
    QList<uint16_t> refusedTransfers(uint64_t sender) const
    {
        QList<uint16_t> out;
        for (const Refusal& r : refusals()) {
            EXPECT_EQ(r.recipient, kOwnId);
            if (r.sender == sender)
                out << r.transfer;
        }
        return out;
    }
    // The receiving dialogs still open, by transfer id.
    QList<uint16_t> openTransfers() const
    {
        QList<uint16_t> out;
        for (FileTransferDlg* d : room->fileTransfer().dialogs())
            if (!d->isSending() && !d->closing())
                out << d->transferId();
        return out;
    }
    FileTransferDlg* dialogOf(uint16_t transfer) const
    {
        for (FileTransferDlg* d : room->fileTransfer().dialogs())
            if (d->transferId() == transfer)
                return d;
        return nullptr;
    }

    QTemporaryDir folder;
    RecordingRoomHost host;
    CallModel model;
    std::unique_ptr<CallRoom> room;
};

TEST_F(FileTransferOffersTest, OneSenderHasOneOfferWaitingForAnAnswer)
{
    // 200 offers with new ids: the first waits, the room refuses every other one.
    QList<uint16_t> later;
    for (uint16_t id = 100; id < 300; ++id) {
        offer(kPartnerId, id);
        if (id > 100)
            later << id;
    }
    EXPECT_EQ(openTransfers(), QList<uint16_t> { 100 });
    EXPECT_EQ(refusedTransfers(kPartnerId), later);

    // The waiting offer repeated is neither a second dialog nor refused (the refusal would decline it).
    offer(kPartnerId, 100);
    EXPECT_EQ(openTransfers(), QList<uint16_t> { 100 });
    EXPECT_EQ(refusedTransfers(kPartnerId).size(), later.size());

    // Once the user has accepted it, the sender may offer again; and once that one is cancelled, again.
    ASSERT_NE(dialogOf(100), nullptr);
    dialogOf(100)->onDirectory(folder.path());
    ASSERT_TRUE(dialogOf(100)->accepted());
    offer(kPartnerId, 300);
    offer(kPartnerId, 301);
    EXPECT_EQ(openTransfers(), (QList<uint16_t> { 100, 300 }));
    EXPECT_EQ(refusedTransfers(kPartnerId).mid(later.size()), QList<uint16_t> { 301 });
    ASSERT_NE(dialogOf(300), nullptr);
    dialogOf(300)->onCancel(); // the user declines it: that refusal is the dialog's own
    offer(kPartnerId, 302);
    EXPECT_EQ(openTransfers(), (QList<uint16_t> { 100, 302 }));
    EXPECT_EQ(refusedTransfers(kPartnerId).mid(later.size()), (QList<uint16_t> { 301, 300 }));
}

TEST_F(FileTransferOffersTest, TheRoomTakesABoundedNumberOfTransfersInAtOnce)
{
    const int senders = RoomFileTransfer::kMaxIncomingTransfers + 3;
    for (int i = 0; i < senders; ++i)
        room->addPerson(kThirdId + uint64_t(i), QStringLiteral("Guest %1").arg(i));
    for (int i = 0; i < senders; ++i)
        offer(kThirdId + uint64_t(i), uint16_t(500 + i));
    EXPECT_EQ(openTransfers().size(), RoomFileTransfer::kMaxIncomingTransfers);
    QList<uint16_t> refused;
    for (const Refusal& r : refusals())
        refused << r.transfer;
    QList<uint16_t> beyond;
    for (int i = RoomFileTransfer::kMaxIncomingTransfers; i < senders; ++i)
        beyond << uint16_t(500 + i);
    EXPECT_EQ(refused, beyond);
    EXPECT_EQ(room->count(OP_FILETRANSFER_REJECT), senders - RoomFileTransfer::kMaxIncomingTransfers);

    // An accepted transfer still counts; a closed one makes room.
    ASSERT_NE(dialogOf(500), nullptr);
    dialogOf(500)->onDirectory(folder.path());
    offer(kPartnerId, 600);
    EXPECT_EQ(refusedTransfers(kPartnerId), QList<uint16_t> { 600 });
    ASSERT_NE(dialogOf(501), nullptr);
    dialogOf(501)->onCancel();
    offer(kPartnerId, 601);
    EXPECT_TRUE(openTransfers().contains(601));
    EXPECT_EQ(openTransfers().size(), RoomFileTransfer::kMaxIncomingTransfers);
}

} // namespace
