// The room's file transfer chooses the receiver of the file-transfer button: the other one of two people
// whoever is selected, else the selected person, never the user himself.
#include "callsSupport.h"
#include "ui/models/roomPeople.h"
#include "ui/models/vStandardItemModel.h"
#include "ui/room/roomFileTransfer.h"

#include <gtest/gtest.h>

using namespace calltest;

namespace {

// Searches by id in the first column, so a test doesn't depend on how the model sorts its people.
// An unknown id gives an invalid index, which looks the same as no selection.
QModelIndex rowOf(const QAbstractItemModel* people, uint64_t userId)
{
    for (int r = 0; r < people->rowCount(); ++r) {
        const QModelIndex index = people->index(r, 0);
        if (index.data(kPeopleIdRole).toULongLong() == userId)
            return index;
    }
    return QModelIndex();
}

TEST(RoomFileTransferTest, TheButtonSendsToTheOtherOneOfTwoElseToTheSelectedPerson)
{
    gFullProductName = QStringLiteral("Ostrel Palvek");
    RecordingRoomHost host;
    CallModel model;
    CallRoom room(SessionKindOrdinary, &host, &model);
    room.addPerson(kOwnId, QStringLiteral("Ann"));
    room.addPerson(kPartnerId, QStringLiteral("Bea"));
    RoomFileTransfer& transfer = room.fileTransfer();
    const QAbstractItemModel* people = room.peopleModel();
    ASSERT_EQ(people->rowCount(), 2);
    // With two people the selection doesn't matter: nobody selected and the user himself selected
    // both lead to the partner.
    EXPECT_EQ(transfer.chooseTarget(QModelIndex()), kPartnerId);
    EXPECT_EQ(transfer.chooseTarget(rowOf(people, kOwnId)), kPartnerId);

    // A third person ends that rule, and from here the selection decides.
    room.addPerson(kThirdId, QStringLiteral("Cy"));
    ASSERT_EQ(people->rowCount(), 3);
    const struct {
        uint64_t selected; // 0: nobody
        uint64_t receiver; // 0: nobody to send to
    } cases[] = {
        { 0, 0 },
        { kOwnId, 0 },
        { kPartnerId, kPartnerId },
        { kThirdId, kThirdId },
    };
    for (const auto& c : cases) {
        const QModelIndex selected = c.selected ? rowOf(people, c.selected) : QModelIndex();
        // Makes sure that the row was found. A missing row for kOwnId would otherwise pass as
        // nobody selected, since both expect 0.
        ASSERT_EQ(selected.isValid(), c.selected != 0) << c.selected;
        EXPECT_EQ(transfer.chooseTarget(selected), c.receiver) << c.selected;
    }
}

} // namespace
