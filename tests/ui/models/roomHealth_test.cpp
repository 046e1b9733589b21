/*
 * Sends room health messages to a StateRoom and checks what the people rows show for them. Tests
 * describe a message as Report and Sample values, healthPayload() turns these into bytes, and the
 * room's cells are then read back by user id and column. Members are entered before the message,
 * as a report adds no row of its own. The last test calls formatRate() directly for the limits of
 * the rate texts.
 */
#include "ui/models/roomPeople.h"

#include "support/qtPrinters.h"
#include "tests/ui/models/roomStatesSupport.h"

#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// The value is signed but travels as a u32: -1 is sent as 0xFFFFFFFF and must come back as -1.
struct Sample {
    uint16_t type;
    int32_t value;
};

struct Report {
    uint64_t userId;
    uint8_t rating;
    QList<Sample> samples;
};

// Walks the reports twice because the message holds two counted lists: first the rating of each
// user, then the samples of each user. A report without samples still gets an entry in the second
// list, with count 0.
QByteArray healthPayload(const QList<Report>& reports)
{
    PayloadWriter w;
    w.u8(1).u32(uint32_t(reports.size()));
    for (const Report& r : reports)
        w.u64(r.userId).u8(r.rating);
    w.u32(uint32_t(reports.size()));
    for (const Report& r : reports) {
        w.u64(r.userId).u32(uint32_t(r.samples.size()));
        for (const Sample& s : r.samples)
            w.u16(s.type).u32(uint32_t(s.value));
    }
    return w;
}

TEST(RoomHealthTest, TheRatingShowsItsTextAndBars)
{
    // A rating above 5 shows the text and icon of 0, but the roles keep the number received: 200
    // gives "Unknown" and icon 0, with 200 in the quality and sort roles.
    const struct {
        uint8_t rating;
        const char* text;
        int icon;
    } cases[] = { { 3, "Adequate", 3 }, { 0, "Unknown", 0 }, { 1, "Poor", 1 }, { 5, "Excellent", 5 },
        { 6, "Unknown", 0 }, { 200, "Unknown", 0 } };
    for (const auto& c : cases) {
        StateRoom room;
        enterMembers(room, { { 2, QStringLiteral("Amy"), 1 } });
        room.receive(OP_ROOM_USERS_HEALTH, healthPayload({ { 2, c.rating, {} } }));
        const QStandardItem* network = room.cell(2, PeopleNetwork);
        EXPECT_EQ(network->toolTip(), QString::fromLatin1(c.text)) << int(c.rating);
        EXPECT_EQ(network->data(kPeopleQualityRole).toInt(), c.rating);
        EXPECT_EQ(network->data(kPeopleSortRole).toInt(), c.rating);
        EXPECT_EQ(room.people.findUserItem(2)->data(kPeopleQualityRole).toInt(), c.rating);
        const QSize size = network->icon().availableSizes().value(0);
        EXPECT_EQ(network->icon().pixmap(size).toImage(), room.people.icons().barsLight[c.icon].pixmap(size).toImage())
            << int(c.rating);
    }
}

// User 9 is not in the room and is reported first, so Bob's values also show that an unknown user
// is skipped without losing the rest of the message.
TEST(RoomHealthTest, SamplesLandInTheirColumns)
{
    StateRoom room;
    enterMembers(room, { { 2, QStringLiteral("Amy"), 1 }, { 3, QStringLiteral("Bob"), 1 } });
    room.receive(OP_ROOM_USERS_HEALTH,
        healthPayload({ { 9, 4, { { 1002, 5 } } },
            { 3, 4,
                { { 1002, 7 }, { 1003, 2 }, { 1015, -1 }, { 1012, 250000 }, { 1013, 5000000 }, { 1014, 3750 },
                    { 1016, 42 }, { 1017, 55 }, { 1001, 9 } } } }));
    const struct {
        int column;
        int role;
        int value;
        const char* text;
    } cells[] = {
        { PeopleTcpResets, kPeopleTcpResetsRole, 7, "7" },
        { PeopleUdpResets, kPeopleUdpResetsRole, 2, "2" },
        { PeopleAudioGaps, kPeopleAudioGapsRole, -1, "-1" },
        { PeopleAudioRecv, kPeopleAudioRecvRole, 250000, "66 Kbps" },
        { PeopleVideoRecv, kPeopleVideoRecvRole, 5000000, "1.3 Mbps" },
        { PeopleTotalRecv, kPeopleTotalRecvRole, 3750, "1 Kbps" },
        { PeopleProxyPing, kPeopleProxyPingRole, 42, "42" },
        { PeopleRoomPing, kPeopleRoomPingRole, 55, "55" },
    };
    for (const auto& c : cells) {
        const QStandardItem* cell = room.cell(3, c.column);
        EXPECT_EQ(cell->text(), QString::fromLatin1(c.text)) << c.column;
        EXPECT_EQ(cell->data(c.role).toInt(), c.value) << c.column;
        EXPECT_EQ(cell->data(kPeopleSortRole).toInt(), c.value) << c.column;
        // 130 is Qt::AlignRight (2) plus Qt::AlignVCenter (128).
        EXPECT_EQ(cell->data(Qt::TextAlignmentRole).toInt(), 130) << c.column;
        // Amy was not reported: her cells keep the values of a new row.
        EXPECT_NE(room.cell(2, c.column)->data(Qt::TextAlignmentRole).toInt(), 130) << c.column;
    }
    EXPECT_EQ(room.cell(3, PeopleTcpResets)->toolTip(), QStringLiteral("7"));
    EXPECT_EQ(room.cell(3, PeopleUdpResets)->toolTip(), QString());
    // The unknown type 1001 changed nothing (the codecs column keeps its "0").
    EXPECT_EQ(room.cell(3, PeopleCodecs)->text(), QStringLiteral("0"));
    EXPECT_EQ(room.people.model()->rowCount(), 2);
}

// The larger cases divide by 3750 and drop the fraction: 250000 / 3750 is 66.7 and shows 66, and
// 3749999 still shows 999. From 3750000 on the unit is Mbps with one decimal. 4 already shows as 1
// Kbps, while 3 shows as 0.
TEST(RoomHealthTest, RatesAreWrittenInKbpsOrMbps)
{
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = { { 0, "0 Kbps" }, { 3, "0 Kbps" }, { 4, "1 Kbps" }, { 3750, "1 Kbps" }, { 3749999, "999 Kbps" },
        { 3750000, "1.0 Mbps" }, { 250000, "66 Kbps" }, { 5000000, "1.3 Mbps" }, { 3750000000LL, "1,000.0 Mbps" } };
    for (const auto& c : cases)
        EXPECT_EQ(formatRate(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

} // namespace
