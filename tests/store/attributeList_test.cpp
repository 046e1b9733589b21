/*
 * Checks how a typed key and value list is written to a message and read back, through helpers
 * that turn written fields into bytes and bytes into a readable message. The layout is a one-byte
 * count, then a four-byte key, a one-byte type and the value for each entry. Besides round trips,
 * the tests feed hand-made bytes, damaged lists and a full list.
 */
#include "store/attributeList.h"

#include "recordsTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

using namespace recordstest;

TEST(AttributeListTest, ValuesOfEveryTypeRoundTrip)
{
    AttributeList list;
    // Above the signed 32-bit range: it must come back as 4294967294, not as -2.
    ASSERT_TRUE(list.append(1, AttributeList::TypeU32, VVariant(static_cast<int64_t>(0xfffffffeu))));
    ASSERT_TRUE(list.append(2, AttributeList::TypeText, VVariant(QStringLiteral("caf\u00e9"))));
    ASSERT_TRUE(list.append(3, AttributeList::TypeBool, VVariant(1)));
    ASSERT_TRUE(list.append(4, AttributeList::TypeText2, VVariant(QString())));
    ASSERT_TRUE(list.append(5, AttributeList::TypeU8, VVariant(200)));
    ASSERT_TRUE(list.append(6, AttributeList::TypeI16, VVariant(-300)));
    ASSERT_TRUE(list.append(7, AttributeList::TypeI64, VVariant(static_cast<int64_t>(-5000000000LL))));
    // The top bit is set, so the variant holds it as a negative int64; the check below casts back
    // to unsigned to compare the same bits.
    ASSERT_TRUE(list.append(8, AttributeList::TypeU64, VVariant(static_cast<int64_t>(0x8000000000000001ull))));
    ASSERT_TRUE(list.append(9, 42, VVariant(QStringLiteral("not sent"))));

    const QByteArray payload = payloadOf([&](ObjMsg& m) { list.write(m); });
    // count, then per entry key and type and the value (none for the unknown type 42)
    const int expectedSize = 1 + 9 * 5 + 4 + (4 + 5) + 1 + 4 + 1 + 2 + 8 + 8;
    // 1 + 45 + 4 + 9 + 1 + 4 + 1 + 2 + 8 + 8 = 83 bytes. The accented letter takes two bytes in
    // UTF-8, which makes the text 5 bytes, and the empty text still sends its four-byte length.
    EXPECT_EQ(payload.size(), expectedSize);

    AttributeList back;
    auto in = received(payload);
    ASSERT_TRUE(back.read(*in));
    // Nothing may be left over, or a field following the list in a message would be read from the
    // wrong place.
    EXPECT_FALSE(in->hasMore());
    ASSERT_EQ(back.count(), 9);
    EXPECT_EQ(back.at(0).value.toInt64(), 0xfffffffeLL);
    EXPECT_EQ(back.at(1).value.toString(), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(back.at(2).value.toInt64(), 1);
    EXPECT_TRUE(back.at(3).value.toString().isEmpty());
    EXPECT_EQ(back.at(4).value.toInt64(), 200);
    EXPECT_EQ(back.at(5).value.toInt64(), -300);
    EXPECT_EQ(back.at(6).value.toInt64(), -5000000000LL);
    EXPECT_EQ(static_cast<uint64_t>(back.at(7).value.toInt64()), 0x8000000000000001ull);
    EXPECT_EQ(back.at(8).key, 9u);
    EXPECT_EQ(back.at(8).type, 42);
    // The entry of unknown type keeps its key and type but loses its value, since none was sent.
    EXPECT_TRUE(back.at(8).value.isNone());
}

TEST(AttributeListTest, WireValuesAreConverted)
{
    // type 6 FF FE is -2; type 3 with any non-zero byte is true
    AttributeList list;
    // Two entries: key 1 of type 6 with a two-byte value, then key 2 of type 3 with one byte, 7f,
    // which must come out as 1 and not 127.
    ASSERT_TRUE(list.read(*received(hex("02"
                                        "00000001"
                                        "06"
                                        "fffe"
                                        "00000002"
                                        "03"
                                        "7f"))));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(0).value.toInt64(), -2);
    EXPECT_EQ(list.at(1).value.toInt64(), 1);
}

TEST(AttributeListTest, TruncatedAndOversizedListsAreRefused)
{
    AttributeList sample;
    sample.append(1, AttributeList::TypeText, VVariant(QStringLiteral("abc")));
    sample.append(2, AttributeList::TypeU64, VVariant(static_cast<int64_t>(5)));
    const QByteArray payload = payloadOf([&](ObjMsg& m) { sample.write(m); });

    std::vector<QByteArray> cases;
    // The sample takes 26 bytes: the count, 5 + 4 + 3 for the text and 5 + 8 for the number. The
    // 26 shorter cuts, from empty to one byte missing, must all be refused.
    for (int n = 0; n < payload.size(); ++n)
        cases.push_back(payload.left(n));
    cases.push_back(hex("ff") + QByteArray(20, '\0')); // 255 entries promised, 4 there
    cases.push_back(hex("01"
                        "00000001"
                        "02"
                        "7fffffff")
        + QByteArray(8, 'x')); // text count beyond the data
    cases.push_back(hex("01"
                        "00000001"
                        "07"
                        "000000")); // i64 cut short
    for (const QByteArray& bytes : cases) {
        AttributeList list;
        // An entry already in the list shows that a refused read neither clears it nor adds the
        // entries that were read before the damage.
        list.append(99, AttributeList::TypeU8, VVariant(1));
        EXPECT_FALSE(list.read(*received(bytes))) << bytes.toHex().constData();
        ASSERT_EQ(list.count(), 1) << "nothing of a refused list is appended";
        EXPECT_EQ(list.at(0).key, 99u);
    }
}

TEST(AttributeListTest, HoldsAtMost255Entries)
{
    AttributeList list;
    for (int i = 0; i < AttributeList::kMaxEntries; ++i)
        ASSERT_TRUE(list.append(static_cast<uint32_t>(i), AttributeList::TypeU8, VVariant(i & 0xff)));
    // The count travels in one byte, so a 256th entry could not be represented and append has to
    // refuse it.
    EXPECT_FALSE(list.append(999, AttributeList::TypeU8, VVariant(0)));
    AttributeList back;
    ASSERT_TRUE(back.read(*received(payloadOf([&](ObjMsg& m) { list.write(m); }))));
    EXPECT_EQ(back.count(), 255);
    // Values run from 0 to 254, so the last entry shows that a count of 255 is read as unsigned
    // and to its end.
    EXPECT_EQ(back.at(254).value.toInt64(), 254);
}
