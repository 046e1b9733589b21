/*
 * Builds room-list entries byte by byte and checks how RoomRecord reads them. roomEntry() makes
 * the payload, received() wraps it in a message, and read() either fills the record or refuses it
 * and leaves the listed fields at their defaults. The capacity is not a field of its own in the
 * entry: it is derived from the properties together with a flag byte.
 */
#include "store/roomRecord.h"

#include "recordsTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

using namespace recordstest;

namespace {

// One room-list entry as the manager sends it.
QByteArray roomEntry(
    uint8_t capacityFlag, const QList<QPair<QString, QString>>& properties, const QByteArray& permissions = hex("8040"))
{
    // The order of the writes is the wire format that read() expects. Permissions and properties
    // each follow a one-byte count, so neither can exceed 255.
    return payloadOf([&](ObjMsg& m) {
        m.writeU64(1234);
        m.writeU16(5);
        m.writeU64(0x0102030405060708ull);
        m.writeString(QStringLiteral("Board room"));
        m.writeU8(capacityFlag);
        m.writeU16(6);
        m.writeString(QStringLiteral("text"));
        m.writeU8(1);
        m.writeU8(static_cast<uint8_t>(permissions.size()));
        m.writeBytes(permissions.constData(), permissions.size());
        m.writeU8(static_cast<uint8_t>(properties.size()));
        for (const auto& p : properties) {
            m.writeString(p.first);
            m.writeString(p.second);
        }
    });
}

} // namespace

TEST(RoomRecordTest, ReadsEveryField)
{
    RoomRecord room;
    // -1 means that no capacity is known, which differs from a capacity of 0.
    EXPECT_EQ(room.m_capacity, -1);
    auto in = received(roomEntry(0,
        { { QStringLiteral("OwnerStatus"), QStringLiteral("2") },
            { QStringLiteral("OwnerDescription"), QStringLiteral("Acme") } }));
    ASSERT_TRUE(room.read(*in));
    EXPECT_FALSE(in->hasMore());
    EXPECT_EQ(room.m_roomId, 1234u);
    EXPECT_EQ(room.m_number1, 5);
    EXPECT_EQ(room.m_number2, 0x0102030405060708ull);
    EXPECT_EQ(room.m_name, QStringLiteral("Board room"));
    EXPECT_EQ(room.m_number3, 6);
    EXPECT_EQ(room.m_text, QStringLiteral("text"));
    EXPECT_TRUE(room.m_flag);
    EXPECT_TRUE(room.hasOwnerStatus2());
    EXPECT_EQ(room.property(QStringLiteral("OwnerDescription")), QStringLiteral("Acme"));
    EXPECT_EQ(room.m_capacity, -1);

    // Permission ids are taken modulo 256.
    EXPECT_TRUE(room.hasPermission(RoomPermission(0)));
    // Bits count from the highest one down. The bytes 80 40 set bit 0 of the first byte and bit 1
    // of the second, which are ids 0 and 8 + 1 = 9. Id 256 wraps to 0, and id 16 lies past the two
    // bytes, so it counts as not granted.
    EXPECT_TRUE(room.hasPermission(RoomPermission(9)));
    EXPECT_TRUE(room.hasPermission(RoomPermission(256)));
    EXPECT_FALSE(room.hasPermission(RoomPermission(1)));
    EXPECT_FALSE(room.hasPermission(RoomPermission(16)));

    room.clear();
    EXPECT_FALSE(room.hasPermission(RoomPermission(0)));
    EXPECT_TRUE(room.property(QStringLiteral("OwnerDescription")).isEmpty());
}

TEST(RoomRecordTest, PropertyKeysAreCaseSensitive)
{
    RoomRecord room;
    ASSERT_TRUE(room.read(*received(roomEntry(0,
        { { QStringLiteral("OwnerStatus"), QStringLiteral("2") },
            { QStringLiteral("OwnerStatus"), QStringLiteral("1") } }))));
    EXPECT_TRUE(room.property(QStringLiteral("ownerstatus")).isEmpty());
    EXPECT_EQ(room.property(QStringLiteral("OwnerStatus")), QStringLiteral("2")) << "the first match wins";
}

TEST(RoomRecordTest, LargeEventCapacityRules)
{
    // A capacity property counts if the flag is 0 or the owner status is exactly "2"; otherwise
    // the result stays -1. With flag 1, "1", "02" and a missing status all fail, so the status is
    // compared as text. The capacity key ignores case, unlike property(), and a value that is no
    // number, such as "many", gives 0.
    struct CapacityCase {
        const char* key;
        const char* value;
        const char* ownerStatus; // null: no such property
        uint8_t flag;
        int32_t expected;
    };
    const std::vector<CapacityCase> cases = {
        { "LargeEventCapacity", "250", "2", 1, 250 },
        { "LargeEventCapacity", "250", "2", 0, 250 },
        { "LargeEventCapacity", "250", "1", 1, -1 },
        { "LargeEventCapacity", "250", "1", 0, 250 },
        { "LargeEventCapacity", "250", nullptr, 1, -1 },
        { "largeeventcapacity", "300", nullptr, 0, 300 },
        { "LargeEventCapacity", "many", "2", 0, 0 },
        { "Other", "250", "2", 0, -1 },
        { "LargeEventCapacity", "250", "02", 1, -1 },
    };
    for (const CapacityCase& c : cases) {
        QList<QPair<QString, QString>> props = { { QString::fromLatin1(c.key), QString::fromLatin1(c.value) } };
        if (c.ownerStatus)
            props.append({ QStringLiteral("OwnerStatus"), QString::fromLatin1(c.ownerStatus) });
        RoomRecord room;
        ASSERT_TRUE(room.read(*received(roomEntry(c.flag, props))));
        EXPECT_EQ(room.m_capacity, c.expected) << c.key << "=" << c.value << " owner "
                                               << (c.ownerStatus ? c.ownerStatus : "none") << " flag " << int(c.flag);
    }
}

TEST(RoomRecordTest, TruncatedAndOversizedEntriesAreRefused)
{
    const QByteArray entry = roomEntry(0, { { QStringLiteral("LargeEventCapacity"), QStringLiteral("9") } });
    std::vector<QByteArray> cases;
    // Every shorter prefix, from no bytes at all to one byte missing, so the entry breaks off once
    // inside or before each field.
    for (int n = 0; n < entry.size(); ++n)
        cases.push_back(entry.left(n));
    // 255 properties promised with room for two.
    QByteArray manyProps = roomEntry(0, {});
    // Removes the property count, the last byte, to put ff = 255 in its place. The 16 zero bytes
    // then read as two properties of two empty texts, 4 length bytes each.
    manyProps.chop(1);
    cases.push_back(manyProps + hex("ff") + QByteArray(16, '\0'));
    // A permission count beyond the message.
    QByteArray shortPerms = roomEntry(0, {}, QByteArray());
    // Without permissions and properties the entry ends in two zero counts. They are replaced by
    // c8 = 200 promised permission bytes, of which only one follows.
    shortPerms.chop(2);
    cases.push_back(shortPerms + hex("c8ff"));

    for (const QByteArray& bytes : cases) {
        RoomRecord room;
        // Set before reading, to show that a refused entry resets the fields it would fill but
        // leaves this key alone.
        room.m_key1 = std::make_unique<RoomKeyInfo>();
        EXPECT_FALSE(room.read(*received(bytes))) << bytes.size();
        // Many of the cases break off after the room id was readable, yet it must be 0: a refused
        // read leaves no partial record.
        EXPECT_EQ(room.m_roomId, 0u);
        EXPECT_TRUE(room.m_name.isEmpty());
        EXPECT_EQ(room.m_capacity, -1);
        EXPECT_TRUE(room.m_properties.isEmpty());
        EXPECT_TRUE(room.m_permissions.isEmpty());
        EXPECT_NE(room.m_key1, nullptr) << "the keys are the manager protocol's";
    }
}
