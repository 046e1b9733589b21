/*
 * Tests UserRecord's permission rules and its parsing of account information. A permission query
 * combines a bit field with separate overrides for microphone and camera, and the tests cover each
 * part alone, both together, and what a role change resets. The parsing tests build a complete
 * payload, read it into a record, and then offer every shorter prefix of it to show that a failed
 * read changes none of the checked fields.
 */
#include "store/userRecord.h"

#include "recordsTestUtil.h"
#include "store/permissionIds.h"

#include <gtest/gtest.h>

#include <vector>

using namespace recordstest;

namespace {

// The id is a plain int so that values outside the stored bits, such as -1 and 16, can be tried
// through a cast.
struct PermissionCase {
    QByteArray bytes;
    int id;
    bool expected;
};

} // namespace

TEST(UserRecordTest, PermissionBitsFollowTheByteLayout)
{
    // Bits count from the high end of each byte: id n is bit 0x80 >> (n % 8) of byte n / 8. For
    // "0040", id 9 is byte 1, mask 0x40, and so is set, while 8 and 10 beside it are not. Ids past
    // the last byte, and negative ones, are refused.
    const std::vector<PermissionCase> cases = {
        { hex("8000"), 0, true },
        { hex("8000"), 1, false },
        { hex("0040"), 9, true },
        { hex("0040"), 8, false },
        { hex("0040"), 10, false },
        { hex("0001"), 15, true },
        { hex("ff"), 7, true },
        { hex("ff"), 8, false },
        { hex("ffff"), 16, false },
        { hex("ffff"), 255, false },
        { hex("ffff"), -1, false },
        { QByteArray(), 0, false },
    };
    for (const PermissionCase& c : cases) {
        UserRecord user;
        user.setPermissionBits(reinterpret_cast<const uint8_t*>(c.bytes.constData()), c.bytes.size());
        EXPECT_EQ(user.hasPermission(RoomPermission(c.id)), c.expected)
            << c.bytes.toHex().constData() << " id " << c.id;
    }
}

TEST(UserRecordTest, OverridesDecideMicrophoneAndCameraOnly)
{
    struct OverrideCase {
        RoomPermission permission;
        bool bitSet;
        int32_t value;
        bool expected;
    };
    // Override 0 leaves the decision to the bit, 1 grants even without the bit, and 2 denies even
    // with it. The value -1 also denies, so it is not treated as unset.
    const std::vector<OverrideCase> cases = {
        { RoomPermission::Microphone, true, 2, false },
        { RoomPermission::Microphone, false, 1, true },
        { RoomPermission::Microphone, true, 0, true },
        { RoomPermission::Microphone, false, 0, false },
        { RoomPermission::Microphone, true, -1, false },
        { RoomPermission::Camera, true, 2, false },
        { RoomPermission::Camera, false, 1, true },
        { RoomPermission::Camera, true, 0, true },
    };
    for (const OverrideCase& c : cases) {
        UserRecord user;
        // Three bytes cover ids 0 to 23, which must include both permissions used in the table, as
        // the id indexes this array directly.
        uint8_t bytes[3] = { 0, 0, 0 };
        const int id = int(c.permission);
        if (c.bitSet)
            bytes[id / 8] |= static_cast<uint8_t>(0x80 >> (id % 8));
        user.setPermissionBits(bytes, 3);
        user.setOverridePermission(c.permission, c.value);
        EXPECT_EQ(user.hasPermission(c.permission), c.expected)
            << "permission " << id << " bit " << c.bitSet << " override " << c.value;
    }

    UserRecord user;
    const uint8_t bytes[3] = { 0, 0, 0xff };
    user.setPermissionBits(bytes, 3);
    // SendFiles has its bit in the third byte, the one filled with 0xff. An override for it is
    // ignored: the deny value 2 has no effect and neither override field changes.
    user.setOverridePermission(RoomPermission::SendFiles, 2);
    EXPECT_TRUE(user.hasPermission(RoomPermission::SendFiles));
    EXPECT_EQ(user.m_micOverride, 0);
    EXPECT_EQ(user.m_cameraOverride, 0);
}

TEST(UserRecordTest, NoPermissionBytesMeansNoPermissionAtAll)
{
    UserRecord user;
    // Both overrides grant, but no permission bytes were ever set. Every id tried must still be
    // refused.
    user.setOverridePermission(RoomPermission::Microphone, 1);
    user.setOverridePermission(RoomPermission::Camera, 1);
    for (int id : { 0, 14, 16, 255 })
        EXPECT_FALSE(user.hasPermission(RoomPermission(id))) << id;
}

TEST(UserRecordTest, SetPermissionsClearsOverridesOnlyForANewRole)
{
    UserRecord user;
    const uint8_t first[2] = { 0x80, 0x00 };
    user.setPermissions(3, 2, first);
    // The overrides are set after the first setPermissions call, so that the next call, with the
    // same role 3, has something to keep.
    user.setOverridePermission(RoomPermission::Microphone, 2);
    user.setOverridePermission(RoomPermission::Camera, 1);

    const uint8_t second[2] = { 0x00, 0x80 };
    // The bits are replaced even though the role is unchanged: id 0 is lost and id 8, the top bit
    // of the second byte, is gained.
    user.setPermissions(3, 2, second);
    EXPECT_EQ(user.m_micOverride, 2);
    EXPECT_EQ(user.m_cameraOverride, 1);
    EXPECT_FALSE(user.hasPermission(RoomPermission(0)));
    EXPECT_TRUE(user.hasPermission(RoomPermission(8)));

    // Going from role 3 to role 1 puts both overrides back to 0, so the new bits alone decide.
    user.setPermissions(1, 2, first);
    EXPECT_EQ(user.m_meetingRole, 1);
    EXPECT_EQ(user.m_micOverride, 0);
    EXPECT_EQ(user.m_cameraOverride, 0);
    EXPECT_TRUE(user.hasPermission(RoomPermission(0)));

    // The count is a u8: 258 bytes are stored as 2.
    std::vector<uint8_t> many(258, 0xff);
    // 258 - 256 = 2. All bytes in the buffer are 0xff, so id 16 is refused because of the stored
    // count and not because its bit is clear.
    user.setPermissionBits(many.data(), 258);
    EXPECT_EQ(user.m_permissions.count(), 2);
    EXPECT_TRUE(user.hasPermission(RoomPermission(15)));
    EXPECT_FALSE(user.hasPermission(RoomPermission(16)));
    user.setPermissionBits(nullptr, 0);
    EXPECT_TRUE(user.m_permissions.isEmpty());
}

namespace {

// Writes the fields in the order readUserInfo expects: user id, eight texts, account value, a
// permission count with its bytes, then an attribute count with its entries. The permission bytes
// 0x80 and 0x01 set ids 0 and 15.
QByteArray userInfoPayload()
{
    return payloadOf([](ObjMsg& m) {
        m.writeU64(0x1122334455667788ull);
        const char* texts[8]
            = { "t1", "t2", "Ada Lovelace", "t4", "+44 20", "United Kingdom", "ada@example.org", "Analytical" };
        for (const char* t : texts)
            m.writeString(QString::fromUtf8(t));
        m.writeU64(42);
        m.writeU8(2);
        m.writeU8(0x80);
        m.writeU8(0x01);
        m.writeU8(1); // one attribute
        m.writeU32(7);
        m.writeU8(AttributeList::TypeText);
        m.writeString(QStringLiteral("value"));
    });
}

} // namespace

TEST(UserRecordTest, ReadsTheOwnAccountInformation)
{
    UserRecord user;
    // These are the values of a new record, checked before reading. The account value then changes
    // from 1 to 42.
    EXPECT_EQ(user.m_accountValue, 1u);
    EXPECT_EQ(user.m_clientType, 9);
    auto in = received(userInfoPayload());
    ASSERT_TRUE(user.readUserInfo(*in));
    // Nothing may be left over, so this fails if the reader skips a field at the end of the
    // payload.
    EXPECT_FALSE(in->hasMore());
    EXPECT_EQ(user.m_userId, 0x1122334455667788ull);
    EXPECT_EQ(user.m_accountText1, QStringLiteral("t1"));
    EXPECT_EQ(user.m_accountText2, QStringLiteral("t2"));
    EXPECT_EQ(user.m_displayName, QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(user.m_accountText4, QStringLiteral("t4"));
    EXPECT_EQ(user.m_phone, QStringLiteral("+44 20"));
    EXPECT_EQ(user.m_country, QStringLiteral("United Kingdom"));
    EXPECT_EQ(user.m_email, QStringLiteral("ada@example.org"));
    EXPECT_EQ(user.m_company, QStringLiteral("Analytical"));
    EXPECT_EQ(user.m_accountValue, 42u);
    EXPECT_TRUE(user.m_accountPermissions.hasBit(0));
    EXPECT_TRUE(user.m_accountPermissions.hasBit(15));
    EXPECT_FALSE(user.m_accountPermissions.hasBit(1));
    ASSERT_EQ(user.m_attributes.count(), 1);
    EXPECT_EQ(user.m_attributes.at(0).value.toString(), QStringLiteral("value"));
    EXPECT_TRUE(user.m_loaded);

    // A second read replaces the attributes rather than adding to them.
    ASSERT_TRUE(user.readUserInfo(*received(userInfoPayload())));
    EXPECT_EQ(user.m_attributes.count(), 1);
}

TEST(UserRecordTest, TruncatedAccountInformationLeavesTheRecordAsItWas)
{
    const QByteArray payload = userInfoPayload();
    std::vector<QByteArray> cases;
    // Covers every cut, from an empty payload to one missing only its last byte, so each field is
    // interrupted at each of its bytes.
    for (int n = 0; n < payload.size(); ++n)
        cases.push_back(payload.left(n));
    // A permission count promising more bytes than are left.
    cases.push_back(payloadOf([](ObjMsg& m) {
        m.writeU64(1);
        for (int i = 0; i < 8; ++i)
            m.writeString(QString());
        m.writeU64(1);
        // Announces 200 permission bytes but supplies one. The count has to be checked against
        // what is left in the message before the bytes are taken.
        m.writeU8(200);
        m.writeU8(0xff);
    }));
    for (const QByteArray& bytes : cases) {
        UserRecord user;
        user.m_displayName = QStringLiteral("before");
        EXPECT_FALSE(user.readUserInfo(*received(bytes))) << bytes.size();
        // Many of the prefixes contain the complete display name and fail only later, for instance
        // in the attributes. The old name must survive those too, so readUserInfo may not store
        // fields in the record until the whole payload has been read.
        EXPECT_EQ(user.m_displayName, QStringLiteral("before"));
        EXPECT_EQ(user.m_userId, 0u);
        EXPECT_TRUE(user.m_accountPermissions.isEmpty());
        EXPECT_EQ(user.m_attributes.count(), 0);
        EXPECT_FALSE(user.m_loaded);
    }
}
