/*
 * Tests UrlItem, a link whose launch mode lives in the DBItem type while its address and
 * doNotAutoLaunch flag live in an ObjMsg block. Helpers build items of a chosen type and blocks
 * with or without the flag byte, so the loading paths can be compared: fromDBItem, loadData, and
 * load, which takes both parts. Further tests cover damaged and empty blocks, the JSON form
 * written to and read from a temporary file, and the registry entries for two names that differ
 * only in letter case.
 */
#include "base/objMsg.h"
#include "jsonTestSupport.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/jsontransporter.h"
#include "store/loaderRegistry.h"
#include "store/urlItem.h"
#include "support/testGuid.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::guidOf;

// The data id here is 0x40, while dataOf uses 0x50, so a test can tell which of the two a loaded
// link took.
DBItem linkOfType(uint16_t type)
{
    return DBItem(guidOf(0x01), 7, Guid(), guidOf(0x40), 3, QStringLiteral("Docs"), type, 0, 0);
}

// A negative flag leaves the flag byte out, giving a block that ends after the address. Any other
// value is written as one byte.
QByteArray blockOf(const QString& address, int flag)
{
    ObjMsg msg(610);
    msg.writeString(address);
    if (flag >= 0)
        msg.writeU8(uint8_t(flag));
    // Must come after the last write and before the bytes are copied out, since the copy takes the
    // message as it stands, from the buffer's start to end().
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

DBData dataOf(const QByteArray& bytes)
{
    return DBData(guidOf(0x50), 18, bytes.constData(), bytes.size());
}

} // namespace

TEST(UrlItemTest, ItemTypeGivesTheLaunchModeAndOtherTypesLeaveIt)
{
    struct Case {
        uint16_t type;
        int32_t mode;
        bool webTour;
    };
    // Types 18 to 21 map to modes 0 to 3, and the odd modes, 1 and 3, are web tours. Type 3 is no
    // link type, so the mode set beforehand, 2, has to remain.
    for (const Case& c : { Case { 18, 0, false }, Case { 19, 1, true }, Case { 20, 2, false }, Case { 21, 3, true },
             Case { 3, 2, false } }) {
        SCOPED_TRACE(c.type);
        UrlItem link;
        link.urlType = 2;
        // The address and the flag are not part of a DBItem, so fromDBItem must leave these values
        // alone.
        link.urlString = QStringLiteral("kept");
        link.doNotAutoLaunch = true;
        link.fromDBItem(linkOfType(c.type));
        EXPECT_EQ(link.urlType, c.mode);
        EXPECT_EQ(link.isWebTour(), c.webTour);
        EXPECT_EQ(link.itemID, guidOf(0x01));
        EXPECT_EQ(link.dataID, guidOf(0x40));
        EXPECT_EQ(link.name, "Docs");
        EXPECT_EQ(link.urlString, "kept");
        EXPECT_TRUE(link.doNotAutoLaunch);
    }
}

TEST(UrlItemTest, EmptyAddressIsTheZeroLengthAndTheFlagByte)
{
    UrlItem link;
    link.doNotAutoLaunch = true;
    const QByteArray block = link.toDataBlob();
    ASSERT_EQ(block.size(), kObjMsgHeaderBytes + 4 + 1);
    // Four zero bytes are the length of the empty address and the 1 is the flag. The explicit size
    // 5 is needed because the literal begins with a zero byte.
    EXPECT_EQ(block.mid(kObjMsgHeaderBytes), QByteArray("\0\0\0\0\1", 5));
    ObjMsg msg(reinterpret_cast<const uint8_t*>(block.constData()), block.size());
    msg.parseHeader();
    EXPECT_TRUE(msg.isValid());
    EXPECT_EQ(msg.opcode(), 610);
}

TEST(UrlItemTest, BlockRoundTripsAndAnAddressAloneKeepsTheFlag)
{
    UrlItem written;
    // The non-ASCII letter makes the round trip cover text encoding as well as length.
    written.urlString = QStringLiteral("https://example.test/ä");
    written.doNotAutoLaunch = true;
    UrlItem read;
    read.load(linkOfType(20), dataOf(written.toDataBlob()));
    EXPECT_EQ(read.urlString, written.urlString);
    EXPECT_TRUE(read.doNotAutoLaunch);
    // load takes the data id from the data record, 0x50, over the item's 0x40.
    EXPECT_EQ(read.dataID, guidOf(0x50));
    EXPECT_EQ(read.urlType, 2);

    // A block the import wrote: the flag keeps whatever it was, on a fresh item false.
    UrlItem fresh;
    fresh.load(linkOfType(18), dataOf(blockOf(QStringLiteral("https://a.test"), -1)));
    EXPECT_EQ(fresh.urlString, "https://a.test");
    EXPECT_FALSE(fresh.doNotAutoLaunch);
    // The flag is still true from the first load and this block has no flag byte, so true must
    // survive. The next block carries an explicit 0, which does clear it.
    read.loadData(dataOf(blockOf(QStringLiteral("https://b.test"), -1)));
    EXPECT_EQ(read.urlString, "https://b.test");
    EXPECT_TRUE(read.doNotAutoLaunch);
    read.loadData(dataOf(blockOf(QStringLiteral("https://b.test"), 0)));
    EXPECT_FALSE(read.doNotAutoLaunch);
}

TEST(UrlItemTest, EmptyBlockClearsOnLoadAndChangesNothingOnLoadData)
{
    UrlItem link;
    link.urlString = QStringLiteral("https://a.test");
    link.doNotAutoLaunch = true;
    // loadData treats an empty block as nothing to apply. load describes a complete item, so the
    // same empty block resets the address and the flag there.
    link.loadData(DBData());
    EXPECT_EQ(link.urlString, "https://a.test");
    EXPECT_TRUE(link.doNotAutoLaunch);
    link.load(linkOfType(18), DBData());
    EXPECT_TRUE(link.urlString.isEmpty());
    EXPECT_FALSE(link.doNotAutoLaunch);
}

TEST(UrlItemTest, DamagedLengthGivesAnEmptyAddress)
{
    QByteArray block = blockOf(QStringLiteral("https://a.test"), 1);
    // Overwrites the first byte of the address length, which was 14. In either byte order the
    // result, 127 or 0x7f00000e, exceeds the 15 bytes that follow, so the string cannot be read,
    // and the old address must not remain.
    block[kObjMsgHeaderBytes] = char(0x7f);
    UrlItem link;
    link.urlString = QStringLiteral("old");
    link.loadData(dataOf(block));
    EXPECT_TRUE(link.urlString.isEmpty());
}

class UrlItemJsonTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::unique_ptr<UrlItem> readBack(const QString& path)
    {
        JsonReader reader(path, &LoaderRegistry::instance());
        // transportableAs deletes an object of another class and returns null, so the unique_ptr
        // owns either a real UrlItem or nothing.
        return std::unique_ptr<UrlItem>(transportableAs<UrlItem>(reader.readObject(reader.rootName()), "the test"));
    }

    QTemporaryDir m_dir;
};

TEST_F(UrlItemJsonTest, WritesTheSevenMembersInOrderAndReadsThemBack)
{
    UrlItem link;
    link.itemID = guidOf(0x01);
    link.dataID = guidOf(0x40);
    link.name = QStringLiteral("Docs");
    // The quotes in the address check that the writer escapes them and the reader undoes it.
    link.urlString = QStringLiteral("https://example.test/?a=\"1\"");
    link.urlType = 3;
    link.doNotAutoLaunch = true;
    const QString path = m_dir.filePath("link.json");
    {
        JsonWriter writer(path);
        writer.writeObject("Docs", &link);
    }
    // Compared byte for byte, so the member order is fixed. The launch mode is stored as the
    // number 3, not as item type 21.
    EXPECT_EQ(readTextFile(path),
        QByteArray(R"({"Docs":{"Palvek.ContentType":"Url.ContentType.Palvek","Palvek.Content":{"version":0,)"
                   R"("itemID":"{01020304-0506-0708-090a-0b0c0d0e0f10}",)"
                   R"("dataID":"{40414243-4445-4647-4849-4a4b4c4d4e4f}","name":"Docs",)"
                   R"("urlString":"https://example.test/?a=\"1\"","urlType":3,"doNotAutoLaunch":true}}})"));
    auto back = readBack(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->itemID, link.itemID);
    EXPECT_EQ(back->dataID, link.dataID);
    EXPECT_EQ(back->name, link.name);
    EXPECT_EQ(back->urlString, link.urlString);
    EXPECT_EQ(back->urlType, 3);
    EXPECT_TRUE(back->doNotAutoLaunch);
}

// The version number does not keep the file from loading, and the absent doNotAutoLaunch member
// reads as false.
TEST_F(UrlItemJsonTest, LaterVersionLoadsAndAMissingFlagReadsFalse)
{
    const QString path = writeTextFile(m_dir, "v7.json",
        R"({"L":{"Palvek.ContentType":"Url.ContentType.Palvek","Palvek.Content":{"version":7,)"
        R"("itemID":"{01020304-0506-0708-090a-0b0c0d0e0f10}","dataID":"{40414243-4445-4647-4849-4a4b4c4d4e4f}",)"
        R"("name":"Later","urlString":"https://later.test","urlType":1}}})");
    auto back = readBack(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, "Later");
    EXPECT_EQ(back->urlString, "https://later.test");
    EXPECT_EQ(back->urlType, 1);
    EXPECT_FALSE(back->doNotAutoLaunch);
}

// The names differ only in case, Url and URL, and lead to different loaders, so lookup by name
// must be case-sensitive. Code 18 belongs to the first.
TEST(UrlItemTest, RegistryKnowsBothLinkFormsApart)
{
    TransportLoader* link = LoaderRegistry::instance().findByName("Url.ContentType.Palvek");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->typeCode(), 18);
    EXPECT_EQ(LoaderRegistry::instance().findByCode(18), link);
    TransportLoader* imported = LoaderRegistry::instance().findByName("URL.ContentType.Palvek");
    ASSERT_NE(imported, nullptr);
    EXPECT_NE(imported, link);
}

TEST(UrlItemTest, StoredItemTakesTheTypeOfItsModeAndTheBlock)
{
    UrlItem link;
    link.itemID = guidOf(0x01);
    link.dataID = guidOf(0x40);
    link.name = QStringLiteral("Docs");
    link.urlString = QStringLiteral("https://a.test");
    link.urlType = 2;
    link.doNotAutoLaunch = true;
    DBItem item;
    DBData data;
    link.toDBItem(item, data);
    // Mode 2 is stored as type 20. The block does not contain the mode, so the 2 checked at the
    // end is recovered from that type.
    EXPECT_EQ(item.type, 20);
    EXPECT_EQ(item.itemID, guidOf(0x01));
    EXPECT_EQ(data.dataID, guidOf(0x40));
    UrlItem back;
    back.load(item, data);
    EXPECT_EQ(back.urlString, "https://a.test");
    EXPECT_TRUE(back.doNotAutoLaunch);
    EXPECT_EQ(back.urlType, 2);
}
