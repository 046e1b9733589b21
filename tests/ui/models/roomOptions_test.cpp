#include "ui/models/roomOptions.h"

#include "tests/ui/models/roomStatesSupport.h"

#include <gtest/gtest.h>

using namespace roomtest;

namespace {

const int kDefaultOn[] = { 34, 12, 32, 29, 15, 46, 57 };

bool isDefaultOn(int id)
{
    for (int on : kDefaultOn)
        if (on == id)
            return true;
    return false;
}

TEST(RoomOptionsTest, AnOptionLivesInOneBitOfBothArrays)
{
    RoomOptions options;
    options.set(34, true, 16);
    ASSERT_EQ(options.count(), 16);
    EXPECT_EQ(options.mask()[4] & 0x20, 0x20);
    EXPECT_EQ(options.values()[4] & 0x20, 0x20);
    EXPECT_TRUE(options.isSet(34));
    options.set(34, false, 16);
    EXPECT_EQ(options.mask()[4] & 0x20, 0);
    EXPECT_EQ(options.values()[4] & 0x20, 0);
    EXPECT_FALSE(options.isSet(34));
    // Option 0 is the top bit of byte 0, option 7 its lowest.
    options.set(0, true, 16);
    options.set(7, true, 16);
    EXPECT_EQ(options.mask()[0], 0x81);
}

TEST(RoomOptionsTest, FreshOptionsHoldTheDefaults)
{
    RoomOptions options;
    options.init(16);
    for (int id = 0; id < 256; ++id)
        EXPECT_EQ(options.isSet(id), isDefaultOn(id)) << id;
    // Bits that no default names keep a clear mask and set values.
    EXPECT_EQ(options.mask()[10], 0);
    EXPECT_EQ(options.values()[10], 0xFF);
    // A second creation changes nothing.
    options.set(34, false, 16);
    options.init(16);
    EXPECT_FALSE(options.isSet(34));
}

// Counts 0, 4 and 16 with every option id: the bytes beyond the count are never touched.
TEST(RoomOptionsTest, EveryIdIsSafeWithShortArrays)
{
    for (int count : { 0, 4, 16 }) {
        RoomOptions options;
        options.init(uint8_t(count));
        EXPECT_EQ(options.count(), count);
        for (int id = 0; id < 256; ++id) {
            const bool fits = (id >> 3) < count;
            EXPECT_EQ(options.isSet(id), fits && isDefaultOn(id)) << count << " " << id;
            options.set(id, true, uint8_t(count));
            EXPECT_EQ(options.isSet(id), fits) << count << " " << id;
            options.set(id, false, uint8_t(count));
            EXPECT_FALSE(options.isSet(id)) << count << " " << id;
        }
        if (count == 0) {
            EXPECT_EQ(options.mask(), nullptr);
            EXPECT_EQ(options.values(), nullptr);
        }
    }
}

TEST(RoomOptionsTest, ReceivedOptionsReplaceRemoveOrResetThem)
{
    StateRoom room;
    const QByteArray own(16, '\x01');
    room.setOwnPermissionBytes(16, reinterpret_cast<const uint8_t*>(own.constData()));
    // Exactly the count: copied.
    QByteArray mask(16, '\0');
    QByteArray values(16, '\0');
    mask[1] = char(0x40); // option 9
    values[1] = char(0x40);
    room.receive(OP_CHANGE_PARTICIPANT_PERMISSIONS, optionsPayload(mask, values));
    EXPECT_TRUE(room.options.isSet(9));
    EXPECT_FALSE(room.options.isSet(34));
    EXPECT_EQ(room.notes(QStringLiteral("onParticipantPermissionsChanged")), 1);
    // Length 0: no options at all.
    room.receive(OP_CHANGE_PARTICIPANT_PERMISSIONS, optionsPayload(QByteArray(), QByteArray()));
    EXPECT_EQ(room.options.count(), 0);
    for (int id = 0; id < 256; ++id)
        EXPECT_FALSE(room.options.isSet(id)) << id;
    // A shorter length: the defaults come back and the bytes are copied over their start.
    room.options.init(16);
    room.options.set(34, false, 16);
    room.receive(OP_CHANGE_PARTICIPANT_PERMISSIONS, optionsPayload(mask.left(2), values.left(2)));
    EXPECT_EQ(room.options.count(), 16);
    EXPECT_TRUE(room.options.isSet(9));
    EXPECT_FALSE(room.options.isSet(12)); // byte 1 replaced
    EXPECT_TRUE(room.options.isSet(34)); // a default again
    // A longer length than the own count: the defaults stand, nothing is copied.
    QByteArray longMask(20, '\xFF');
    room.receive(OP_CHANGE_PARTICIPANT_PERMISSIONS, optionsPayload(longMask, longMask));
    EXPECT_EQ(room.options.count(), 16);
    EXPECT_FALSE(room.options.isSet(9));
    EXPECT_TRUE(room.options.isSet(34));
    EXPECT_FALSE(room.options.isSet(28));
}

TEST(RoomOptionsTest, WithoutOwnPermissionBytesNothingIsMade)
{
    StateRoom room;
    QByteArray mask(4, '\xFF');
    room.receive(OP_CHANGE_PARTICIPANT_PERMISSIONS, optionsPayload(mask, mask));
    EXPECT_EQ(room.options.count(), 0);
    EXPECT_FALSE(room.options.isSet(0));
}

} // namespace
