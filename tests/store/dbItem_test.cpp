/*
 * Checks the wire forms, text forms and blob handling of items, sub-items and data blocks. Records
 * are written into a message, the payload is measured or compared with fixed bytes, and a second
 * record reads it back. Copying a data block duplicates its buffer, adopting takes over the
 * caller's, and a null pointer means no blob and size 0. Unlike the chat records, a record here
 * loses its old values when a read fails.
 */
#include "store/dbItem.h"

#include "recordsTestUtil.h"
#include "support/testGuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace recordstest;

namespace {

using testsupport::guidOf;

// Gives consecutive values, so a shifted or missing byte shows in a comparison; values wrap after
// 255. n may not be negative, as it becomes the vector's size.
std::vector<uint8_t> bytesFrom(uint8_t first, int n)
{
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = static_cast<uint8_t>(first + i);
    return v;
}

// Uses EXPECT rather than ASSERT, so one run reports each field that differs. The reference count
// is left out, since it belongs to the object and not to the stored item.
void expectSameItem(const DBItem& a, const DBItem& b)
{
    EXPECT_EQ(a.itemID, b.itemID);
    EXPECT_EQ(a.roomID, b.roomID);
    EXPECT_EQ(a.parentID, b.parentID);
    EXPECT_EQ(a.dataID, b.dataID);
    EXPECT_EQ(a.sortIdx, b.sortIdx);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.dataSize, b.dataSize);
    EXPECT_EQ(a.subitemsSize, b.subitemsSize);
}

} // namespace

TEST(DBItemTest, DefaultItemRoundTripsIn72Bytes)
{
    DBItem item;
    EXPECT_EQ(item.type, 6);
    EXPECT_FALSE(item.itemID.isNotNull());
    EXPECT_FALSE(item.parentID.isNotNull());
    EXPECT_FALSE(item.dataID.isNotNull());
    EXPECT_TRUE(item.name.isEmpty());

    const QByteArray payload = payloadOf([&](ObjMsg& m) { item.write(m); });
    // Three ids (48), room id (8), sort index (2), name count (4), type (2) and two sizes (8) make
    // 72; an empty name adds nothing.
    EXPECT_EQ(payload.size(), 72);
    DBItem back;
    // Moved off the default of 6, so a read that leaves the type alone would be noticed.
    back.type = 99;
    auto in = received(payload);
    ASSERT_TRUE(back.read(*in));
    expectSameItem(item, back);
    EXPECT_FALSE(in->hasMore());
}

TEST(DBItemTest, EveryFieldRoundTripsWithNonAsciiName)
{
    // The two umlauts take two bytes each in UTF-8, so 14 characters become 16 bytes and the
    // payload 88.
    const QString name = QStringLiteral("Pl\u00e4ne f\u00fcr 2027");
    DBItem item(guidOf(1), 0x0102030405060708ull, guidOf(0x20), guidOf(0x40), 513, name, 13, -7, 4096);
    const QByteArray payload = payloadOf([&](ObjMsg& m) { item.write(m); });
    EXPECT_EQ(payload.size(), 72 + name.toUtf8().size());
    // Field order on the wire: item id, then the room id big-endian.
    EXPECT_EQ(payload.mid(0, 16), QByteArray(reinterpret_cast<const char*>(guidOf(1).bytes), 16));
    EXPECT_EQ(payload.mid(16, 8), hex("0102030405060708"));

    DBItem back;
    ASSERT_TRUE(back.read(*received(payload)));
    expectSameItem(item, back);

    DBItem copy(item);
    expectSameItem(item, copy);
    EXPECT_EQ(copy.refCount(), 1);
}

TEST(DBItemTest, SubItemRoundTripsWithItsBlob)
{
    const auto blob = bytesFrom(0xa0, 9);
    DBSubItem sub(guidOf(3), guidOf(4), 77, 7, blob.data(), 9, guidOf(5), 12345);
    const QByteArray payload = payloadOf([&](ObjMsg& m) { sub.write(m); });
    // The 66 fixed bytes are two ids (32), room id (8), type (2), blob size (4), data id (16) and
    // data size (4).
    EXPECT_EQ(payload.size(), 66 + 9);

    DBSubItem back;
    ASSERT_TRUE(back.read(*received(payload)));
    EXPECT_EQ(back.subitemID, sub.subitemID);
    EXPECT_EQ(back.itemID, sub.itemID);
    EXPECT_EQ(back.roomID, 77u);
    EXPECT_EQ(back.type, 7);
    ASSERT_EQ(back.size, 9);
    ASSERT_NE(back.blob, nullptr);
    EXPECT_EQ(std::memcmp(back.blob, blob.data(), 9), 0);
    EXPECT_EQ(back.dataID, sub.dataID);
    EXPECT_EQ(back.dataSize, 12345);

    // The short constructor has no data reference; a null pointer gives no blob.
    DBSubItem plain(guidOf(3), guidOf(4), 77, 2, nullptr, 5);
    EXPECT_EQ(plain.blob, nullptr);
    // The 5 passed with the null pointer is dropped, so the written size agrees with the bytes
    // that follow, which are none.
    EXPECT_EQ(plain.size, 0);
    EXPECT_FALSE(plain.dataID.isNotNull());
    EXPECT_EQ(payloadOf([&](ObjMsg& m) { plain.write(m); }).size(), 66);
}

TEST(DBItemTest, EmptyDataBlockIs22GoldenBytes)
{
    DBData data(guidOf(0), 0x0102, nullptr, 0);
    const QByteArray payload = payloadOf([&](ObjMsg& m) { data.write(m); });
    EXPECT_EQ(payload,
        hex("000102030405060708090a0b0c0d0e0f"
            "0102"
            "00000000"));
    EXPECT_EQ(payload.size(), DBData::kEmptyWireBytes);

    // Starts out with a three-byte blob, which reading an empty block has to remove.
    DBData back(guidOf(9), 4, "xyz", 3);
    ASSERT_TRUE(back.read(*received(payload)));
    EXPECT_EQ(back.dataID, guidOf(0));
    EXPECT_EQ(back.type, 0x0102);
    EXPECT_EQ(back.blob, nullptr);
    EXPECT_EQ(back.size, 0);
}

TEST(DBItemTest, DataBlockCopiesAndAdoptsBlobs)
{
    const auto bytes = bytesFrom(1, 40);
    // On the heap because its last reference is released before the copy is checked. The copy's
    // bytes must still be readable then, which a shared buffer would not guarantee.
    auto* original = new DBData(guidOf(2), 5, bytes.data(), 40);
    DBData copy(*original);
    EXPECT_NE(copy.blob, original->blob);
    EXPECT_EQ(original->release(), 0);
    ASSERT_EQ(copy.size, 40);
    EXPECT_EQ(std::memcmp(copy.blob, bytes.data(), 40), 0);

    auto* buffer = new uint8_t[3] { 7, 8, 9 };
    // The record keeps this very pointer and owns it from here on, so the test does not delete it.
    // Comparisons with buffer have to come before setBlob below, which lets go of it.
    copy.adoptBlob(buffer, 3);
    EXPECT_EQ(copy.blob, buffer);
    EXPECT_EQ(copy.size, 3);

    const QByteArray payload = payloadOf([&](ObjMsg& m) { copy.write(m); });
    EXPECT_EQ(payload.mid(16),
        hex("0005"
            "00000003"
            "070809"));
    DBData back;
    ASSERT_TRUE(back.read(*received(payload)));
    ASSERT_EQ(back.size, 3);
    EXPECT_EQ(std::memcmp(back.blob, buffer, 3), 0);

    copy.setBlob(nullptr, 0);
    EXPECT_EQ(copy.blob, nullptr);
    EXPECT_EQ(copy.size, 0);
}

TEST(DBItemTest, TextFormsShowBlobsNamesAndCut)
{
    const auto five = bytesFrom(1, 5);
    DBSubItem sub5(guidOf(0), guidOf(0x10), 1, 2, five.data(), 5);
    EXPECT_TRUE(sub5.toQString().contains(QStringLiteral(", blob=0102030405, size=5,")))
        << sub5.toQString().toStdString();

    // Of 20 bytes the text shows the first eight and the last four, with a 0x prefix that the
    // whole five-byte form above lacks.
    const auto twenty = bytesFrom(0, 20);
    DBSubItem sub20(guidOf(0), guidOf(0x10), 1, 2, twenty.data(), 20);
    EXPECT_TRUE(sub20.toQString().contains(QStringLiteral(", blob=0x0001020304050607 ... 10111213, size=20,")))
        << sub20.toQString().toStdString();

    DBData data(guidOf(0xf0), 31, nullptr, 0);
    EXPECT_EQ(
        data.toQString(), QStringLiteral("dataID={f0f1f2f3-f4f5-f6f7-f8f9-fafbfcfdfeff}, type=31, blob=NULL, size=0"));

    DBItem item;
    // Only 64 of the 100 characters reach the text; the type field right behind them shows that
    // the cut is exact.
    item.name = QString(100, QLatin1Char('n'));
    item.dataSize = -3;
    const QString text = item.toQString();
    EXPECT_TRUE(text.contains(QStringLiteral(", name=") + QString(64, QLatin1Char('n')) + QStringLiteral(", type=6,")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("dataSize=-3, subitemsSize=0")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("itemID={00000000-0000-0000-0000-000000000000}, roomID=0, ")));

    // The caller's capacity cuts the text and it is always terminated.
    wchar_t small[11];
    // The filler shows which cells were written. Capacity 10 counts the terminator, so nine
    // characters fit and the cell at index 10 stays untouched.
    std::wmemset(small, L'#', 11);
    item.toString(small, 10);
    EXPECT_EQ(std::wstring(small), std::wstring(L"itemID={0"));
    EXPECT_EQ(small[10], L'#');
    small[0] = L'#';
    // With capacity 0 there is no room even for the terminator, so nothing may be written.
    item.toString(small, 0);
    EXPECT_EQ(small[0], L'#');
    // No expectation follows: a null target passes by returning without a write.
    item.toString(nullptr, 50);

    // The fixed capacities bound the text forms.
    DBItem longItem(guidOf(1), UINT64_MAX, guidOf(2), guidOf(3), 65535, QString(100, QLatin1Char('x')), 65535,
        INT32_MIN, INT32_MIN);
    EXPECT_LE(longItem.toQString().size(), DBItem::kTextCapacity - 1);
}

TEST(DBItemTest, CacheableDataTypes)
{
    // Types in the tested range are cacheable unless listed here, and 65535 below checks that a
    // number far outside it is cacheable too.
    const std::vector<int> notCacheable = { 1, 8, 9, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 24, 29 };
    for (int type = 0; type <= 40; ++type) {
        const bool expected = std::find(notCacheable.begin(), notCacheable.end(), type) == notCacheable.end();
        EXPECT_EQ(isCacheableDataType(type), expected) << "type " << type;
    }
    EXPECT_TRUE(isCacheableDataType(65535));
}

// Every cut of a valid wire form, and forms whose counts promise more than there is, are refused;
// the record is left at its defaults and keeps no buffer.
struct BadInput {
    const char* name;
    QByteArray payload;
};

TEST(DBItemTest, TruncatedAndOversizedInputsAreRefused)
{
    const auto blob = bytesFrom(1, 30);
    DBItem item(guidOf(1), 2, guidOf(3), guidOf(4), 5, QStringLiteral("name"), 7, 8, 9);
    DBSubItem sub(guidOf(1), guidOf(2), 3, 4, blob.data(), 30, guidOf(5), 6);
    DBData data(guidOf(1), 2, blob.data(), 30);
    const QByteArray itemBytes = payloadOf([&](ObjMsg& m) { item.write(m); });
    const QByteArray subBytes = payloadOf([&](ObjMsg& m) { sub.write(m); });
    const QByteArray dataBytes = payloadOf([&](ObjMsg& m) { data.write(m); });

    std::vector<BadInput> itemCases;
    std::vector<BadInput> subCases;
    std::vector<BadInput> dataCases;
    for (int n = 0; n < itemBytes.size(); ++n)
        itemCases.push_back({ "item prefix", itemBytes.left(n) });
    for (int n = 0; n < subBytes.size(); ++n)
        subCases.push_back({ "sub-item prefix", subBytes.left(n) });
    for (int n = 0; n < dataBytes.size(); ++n)
        dataCases.push_back({ "data prefix", dataBytes.left(n) });

    // Nonzero ids, so an id that survived a failed read would show up as not null below.
    const QByteArray ids(16, '\1');
    // A name whose count is past the text limit, or one byte beyond what is left.
    itemCases.push_back({ "huge name count",
        ids + hex("0000000000000002") + ids + ids + hex("0005") + hex("fffffff0") + QByteArray(64, 'a') });
    itemCases.push_back({ "name one byte short",
        ids + hex("0000000000000002") + ids + ids + hex("0005") + hex("0000000d") + QByteArray(12, 'a') });
    dataCases.push_back({ "data size 2^31-1", ids + hex("0002") + hex("7fffffff") + QByteArray(10, 'b') });
    // Promises 11 bytes with 10 left, the smallest excess; the case above uses the largest size
    // that is still positive as a signed 32-bit number.
    dataCases.push_back({ "data size one more than left", ids + hex("0002") + hex("0000000b") + QByteArray(10, 'b') });
    subCases.push_back({ "blob size 2^31-1",
        ids + ids + hex("0000000000000003") + hex("0004") + hex("7fffffff") + QByteArray(40, 'c') });

    for (const BadInput& c : itemCases) {
        // Filled with values that differ from the defaults, so the comparison with a new item
        // shows that the failed read cleared them.
        DBItem r(guidOf(9), 9, guidOf(9), guidOf(9), 9, QStringLiteral("old"), 9, 9, 9);
        EXPECT_FALSE(r.read(*received(c.payload))) << c.name << " " << c.payload.size();
        expectSameItem(r, DBItem());
    }
    for (const BadInput& c : subCases) {
        // The record already holds four bytes here; a failed read has to drop that buffer as well
        // as take no new one.
        DBSubItem r(guidOf(9), guidOf(9), 9, 9, blob.data(), 4);
        EXPECT_FALSE(r.read(*received(c.payload))) << c.name << " " << c.payload.size();
        EXPECT_EQ(r.blob, nullptr) << c.name;
        EXPECT_EQ(r.size, 0) << c.name;
        EXPECT_FALSE(r.subitemID.isNotNull()) << c.name;
    }
    for (const BadInput& c : dataCases) {
        DBData r(guidOf(9), 9, blob.data(), 4);
        EXPECT_FALSE(r.read(*received(c.payload))) << c.name << " " << c.payload.size();
        EXPECT_EQ(r.blob, nullptr) << c.name;
        EXPECT_EQ(r.size, 0) << c.name;
        EXPECT_FALSE(r.dataID.isNotNull()) << c.name;
    }
}

TEST(DBItemTest, NegativeBlobSizeCarriesNoBytes)
{
    const QByteArray ids(16, '\1');
    DBData r;
    // The size ffffffff is -1 when signed: read succeeds, takes no blob and stops after 22 bytes,
    // so the last two are still unread.
    auto in = received(ids + hex("0002") + hex("ffffffff") + hex("abcd"));
    ASSERT_TRUE(r.read(*in));
    EXPECT_EQ(r.blob, nullptr);
    EXPECT_EQ(r.size, 0);
    EXPECT_EQ(in->remaining(), 2);
}
