#include "store/cache.h"

#include "base/platform.h"
#include "base/userPrefs.h"
#include "store/contentTypes.h"

#include <gtest/gtest.h>

#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

constexpr uint16_t kCacheableType = 2; // isCacheableDataType holds
constexpr int32_t kLargeBlockBytes = 3000000;

Guid guidWith(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t tail = 0x5a)
{
    Guid g;
    g.bytes[0] = b0;
    g.bytes[1] = b1;
    g.bytes[2] = b2;
    g.bytes[3] = b3;
    for (int i = 4; i < 16; ++i)
        g.bytes[i] = uint8_t(tail + i);
    return g;
}

Guid guidOf(uint8_t n)
{
    return guidWith(0x10, 0x20, 0x30, n, n);
}

QByteArray patternBytes(int32_t n, uint8_t seed)
{
    QByteArray b(n, '\0');
    for (int32_t i = 0; i < n; ++i)
        b[i] = char(uint8_t(seed + i * 13 + (i >> 9)));
    return b;
}

DBData* newBlock(const Guid& id, uint16_t type, const QByteArray& bytes)
{
    return new DBData(id, type, bytes.constData(), int32_t(bytes.size()));
}

QByteArray blobOf(const DBData* d)
{
    return d && d->blob ? QByteArray(reinterpret_cast<const char*>(d->blob), d->size) : QByteArray();
}

QByteArray readWhole(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeWhole(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Stands in for the room model: a session built with the disk-cache flag and a negative room number
// turns its cache's disk store on with the data directory.
class TestRoomOwner {
public:
    TestRoomOwner(bool diskCache, int roomNumber, const QString& dataDirectory)
    {
        if (diskCache && roomNumber < 0)
            m_cache.enableDiskCache(withTrailingSlash(dataDirectory));
    }
    Cache& cache() { return m_cache; }

private:
    Cache m_cache;
};

class CacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_dataDir = withTrailingSlash(m_tmp.path());
        PVQSettings().remove(QStringLiteral("FileCacheVersion"));
    }

    QString cacheRoot() const { return m_dataDir + QStringLiteral("ContentCache/"); }
    QString fileOf(const Guid& id) const
    {
        return cacheRoot() + cacheBucketName(cacheBucketOf(id)) + QLatin1Char('/') + id.toQString();
    }

    QTemporaryDir m_tmp;
    QString m_dataDir;
};

} // namespace

TEST(CacheLayout, BucketsAndNames)
{
    EXPECT_EQ(cacheBucketOf(guidWith(0x00, 0x00, 0x01, 0x2c)), 0); // 300
    EXPECT_EQ(cacheBucketOf(guidWith(0x00, 0x00, 0x00, 0x63)), 99);
    EXPECT_EQ(cacheBucketOf(guidWith(0xff, 0xff, 0xff, 0xff)), 95); // unsigned: 4294967295 % 100
    EXPECT_EQ(cacheBucketOf(guidWith(0x80, 0x00, 0x00, 0x00)), 48); // 2147483648 % 100
    EXPECT_EQ(cacheBucketName(0), QStringLiteral("000"));
    EXPECT_EQ(cacheBucketName(7), QStringLiteral("007"));
    EXPECT_EQ(cacheBucketName(99), QStringLiteral("099"));
}

TEST(CacheLayout, VersionComparisonIsNumeric)
{
    const struct {
        const char* a;
        const char* b;
        bool atLeast;
    } cases[] = {
        { "10.5.0.0401", "10.5.0.0401", true },
        { "10.5.0.401", "10.5.0.0401", true },
        { "10.5.1.0", "10.5.0.0401", true },
        { "10.10.0.0", "10.5.0.0401", true }, // as text "10.10" sorts before "10.5"
        { "12.13.0.0749", "10.5.0.0401", true },
        { "10.4.9.9999", "10.5.0.0401", false },
        { "9.99.0.0", "10.5.0.0401", false }, // as text "9" sorts after "1"
        { "10.5.0.0400", "10.5.0.0401", false },
        { "x.5.0.0401", "0.5.0.0401", true }, // a part that is no number counts as 0
        { "10.5.0", "10.5.0.0401", false },
        { "10.5.0.0401.1", "10.5.0.0401", false },
        { "0", "0", false },
        { "", "10.5.0.0401", false },
        { "10.5.0.0401", "10.5.0", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionAtLeast(QLatin1String(c.a), QLatin1String(c.b)), c.atLeast) << c.a << " vs " << c.b;
}

TEST_F(CacheTest, OwnerTurnsDiskStoreOnOnlyForNegativeRoomWithFlag)
{
    const struct {
        bool flag;
        int room;
        bool on;
    } cases[] = { { true, -1, true }, { true, 0, false }, { true, 12, false }, { false, -1, false } };
    for (const auto& c : cases) {
        TestRoomOwner owner(c.flag, c.room, m_tmp.path());
        EXPECT_EQ(owner.cache().diskCacheEnabled(), c.on) << c.flag << " " << c.room;
        EXPECT_EQ(owner.cache().baseDirectory(), c.on ? cacheRoot() : QString());
    }
}

TEST_F(CacheTest, FilePathsLieInOwnerOnlyBuckets)
{
    Cache cache;
    cache.enableDiskCache(m_dataDir);
    const Guid id = guidWith(0x00, 0x00, 0x00, 0x63);
    EXPECT_EQ(cache.cacheFilePath(id, false), cacheRoot() + QStringLiteral("099/") + id.toQString());
    EXPECT_FALSE(QFileInfo::exists(cacheRoot()));
    EXPECT_EQ(cache.cacheFilePath(id, true), fileOf(id));
    struct stat st { };
    ASSERT_EQ(stat(QFile::encodeName(cacheRoot() + QStringLiteral("099")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(PVQSettings().value(QStringLiteral("FileCacheVersion")).toString(), QStringLiteral("12.13.0.0749"));
}

TEST_F(CacheTest, StoredVersionDecidesWhetherTheStoreIsWiped)
{
    const struct {
        const char* stored; // null: no value recorded
        bool kept;
    } cases[] = {
        { "10.5.0.0401", true },
        { "10.5.1.0", true },
        { "12.13.0.0749", true },
        { "10.10.0.0", true },
        { "10.4.9.9999", false },
        { "9.99.0.0", false },
        { "0", false },
        { "", false },
        { "10.5.0", false },
        { nullptr, false },
    };
    const Guid id = guidOf(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        QDir().mkpath(QFileInfo(fileOf(id)).path());
        writeWhole(fileOf(id), "old");
        PVQSettings settings;
        if (c.stored)
            settings.setValue(QStringLiteral("FileCacheVersion"), QLatin1String(c.stored));
        else
            settings.remove(QStringLiteral("FileCacheVersion"));
        settings.sync();

        Cache cache;
        cache.enableDiskCache(m_dataDir);
        EXPECT_EQ(QFile::exists(fileOf(id)), c.kept);
        EXPECT_EQ(QFileInfo::exists(cacheRoot()), c.kept);
        if (!c.kept) {
            // The next file written records the running version.
            DBData* d = newBlock(guidOf(2), kCacheableType, "abc");
            EXPECT_TRUE(cache.addData(d, true));
            d->release();
            EXPECT_EQ(
                PVQSettings().value(QStringLiteral("FileCacheVersion")).toString(), QStringLiteral("12.13.0.0749"));
        }
        QDir(cacheRoot()).removeRecursively();
    }
}

TEST_F(CacheTest, LargeBlockLivesOnDiskOnlyAndCallerKeepsItsReference)
{
    Cache cache;
    cache.enableDiskCache(m_dataDir);
    const Guid id = guidOf(3);
    const QByteArray bytes = patternBytes(kLargeBlockBytes, 7);

    // As the room protocol does: add the received block, then hand the same pointer to the viewer.
    DBData* received = newBlock(id, kCacheableType, bytes);
    ASSERT_TRUE(cache.addData(received, true));
    ASSERT_EQ(received->refCount(), 1); // not kept in memory, and not released either
    EXPECT_EQ(blobOf(received), bytes);
    received->release();

    const QByteArray onDisk = readWhole(fileOf(id));
    EXPECT_EQ(onDisk.size(), kLargeBlockBytes + 4);
    EXPECT_NE(onDisk.mid(4, 64), bytes.left(64)); // enciphered

    DBData* first = cache.getData(id, kCacheableType, true);
    DBData* second = cache.getData(id, kCacheableType, true);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second); // read from the file each time
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(blobOf(first), bytes);
    EXPECT_EQ(blobOf(second), bytes);
    EXPECT_EQ(first->dataID, id);
    EXPECT_EQ(first->type, kCacheableType);
    first->release();
    second->release();

    ASSERT_TRUE(QFile::remove(fileOf(id)));
    EXPECT_EQ(cache.getData(id, kCacheableType, true), nullptr);
}

TEST_F(CacheTest, SmallBlockStaysInMemoryWithItsOwnReference)
{
    for (const bool disk : { false, true }) {
        SCOPED_TRACE(disk ? "disk" : "memory");
        Cache cache;
        if (disk)
            cache.enableDiskCache(m_dataDir);
        const Guid id = guidOf(4);
        DBData* block = newBlock(id, kCacheableType, "small block");
        ASSERT_TRUE(cache.addData(block, true));
        EXPECT_EQ(block->refCount(), 2);
        EXPECT_EQ(QFile::exists(fileOf(id)), disk);

        // Adding the same block again must not free it under the caller.
        ASSERT_TRUE(cache.addData(block, true));
        EXPECT_EQ(block->refCount(), 2);
        block->release();

        DBData* got = cache.getData(id, kCacheableType, true);
        ASSERT_EQ(got, block);
        EXPECT_EQ(blobOf(got), QByteArray("small block"));
        got->release();
        EXPECT_TRUE(cache.removeData(id));
        EXPECT_FALSE(cache.removeData(id));
        EXPECT_EQ(QFile::exists(fileOf(id)), disk); // removeData leaves files alone
        QDir(cacheRoot()).removeRecursively();
    }
}

TEST_F(CacheTest, BlocksThatNeverGoToDisk)
{
    Cache cache;
    cache.enableDiskCache(m_dataDir);
    // Type 31 and write clear: kept in memory, no file.
    const struct {
        uint16_t type;
        bool write;
    } cases[] = { { uint16_t(DataTypeHostedVideo), true }, { kCacheableType, false } };
    uint8_t n = 10;
    for (const auto& c : cases) {
        const Guid id = guidOf(n++);
        const QByteArray big = patternBytes(kLargeBlockBytes, n);
        DBData* block = newBlock(id, c.type, big);
        ASSERT_TRUE(cache.addData(block, c.write));
        EXPECT_EQ(block->refCount(), 2);
        block->release();
        EXPECT_FALSE(QFile::exists(fileOf(id))) << c.type;
        DBData* got = cache.getData(id, c.type, true);
        EXPECT_EQ(got, block);
        if (got)
            got->release();
    }

    // A block of size 0 is not kept; the caller still owns it.
    DBData* empty = new DBData(guidOf(20), kCacheableType, nullptr, 0);
    EXPECT_FALSE(cache.addData(empty, true));
    EXPECT_EQ(empty->refCount(), 1);
    empty->release();
    EXPECT_EQ(cache.getData(guidOf(20), kCacheableType, true), nullptr);
    EXPECT_TRUE(cache.addData(nullptr, true));
}

TEST_F(CacheTest, DiskReadsNeedDiskStoreAllowDiskAndACachedType)
{
    Cache writer;
    writer.enableDiskCache(m_dataDir);
    const Guid id = guidOf(5);
    DBData* block = newBlock(id, kCacheableType, patternBytes(kLargeBlockBytes, 1));
    ASSERT_TRUE(writer.addData(block, true));
    block->release();
    ASSERT_TRUE(QFile::exists(fileOf(id)));

    Cache memoryOnly;
    EXPECT_EQ(memoryOnly.getData(id, kCacheableType, true), nullptr);
    EXPECT_EQ(writer.getData(id, kCacheableType, false), nullptr);
    EXPECT_EQ(writer.getData(id, DataTypeHostedVideo, true), nullptr);
    EXPECT_EQ(writer.getData(guidOf(6), kCacheableType, true), nullptr); // no file
}

TEST_F(CacheTest, NullIdentifierGivesOneEmptyBlock)
{
    Cache cache;
    DBData* first = cache.getData(Guid(), kCacheableType, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, 4);
    EXPECT_EQ(first->blob, nullptr);
    EXPECT_EQ(first->size, 0);
    DBData* second = cache.getData(Guid(), 9, true);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->refCount(), 3);
    first->release();
    second->release();
}

TEST_F(CacheTest, DamagedDataFileIsDeletedAndAbsent)
{
    const struct {
        const char* what;
        int flipAt; // -1: cut the file to 3 bytes
    } cases[] = { { "check word", 1 }, { "first byte", 4 }, { "last byte", 99 }, { "cut short", -1 } };
    uint8_t n = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cache cache;
        cache.enableDiskCache(m_dataDir);
        const Guid id = guidOf(n++);
        DBData* block = newBlock(id, kCacheableType, patternBytes(96, n));
        ASSERT_TRUE(cache.addData(block, true));
        block->release();
        cache.clearData(); // only the file is left
        const QString path = fileOf(id);
        QByteArray bytes = readWhole(path);
        ASSERT_EQ(bytes.size(), 100);
        if (c.flipAt < 0)
            bytes.truncate(3);
        else
            bytes[c.flipAt] = char(bytes[c.flipAt] ^ 0x40);
        writeWhole(path, bytes);

        EXPECT_EQ(cache.getData(id, kCacheableType, true), nullptr);
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(CacheTest, FileTimesAreRefreshedOnRead)
{
    Cache cache;
    cache.enableDiskCache(m_dataDir);
    const Guid id = guidOf(40);
    DBData* block = newBlock(id, kCacheableType, patternBytes(kLargeBlockBytes, 2));
    ASSERT_TRUE(cache.addData(block, true));
    block->release();
    const QString path = fileOf(id);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-200), QFileDevice::FileModificationTime));
    }
    ASSERT_LT(QFileInfo(path).lastModified(), QDateTime::currentDateTime().addDays(-100));
    DBData* got = cache.getData(id, kCacheableType, true);
    ASSERT_TRUE(got);
    got->release();
    EXPECT_GT(QFileInfo(path).lastModified(), QDateTime::currentDateTime().addSecs(-60));
}

TEST_F(CacheTest, UpdateDataRewritesFileAndReplacesKeptCopy)
{
    Cache cache;
    cache.enableDiskCache(m_dataDir);
    const Guid id = guidOf(41);
    DBData* block = newBlock(id, kCacheableType, "version one");
    ASSERT_TRUE(cache.addData(block, true));

    DBData update(id, kCacheableType, "version two", 11);
    EXPECT_TRUE(cache.updateData(&update));
    EXPECT_EQ(update.refCount(), 1);
    DBData* kept = cache.getData(id, kCacheableType, true);
    ASSERT_TRUE(kept);
    EXPECT_NE(kept, &update);
    EXPECT_EQ(blobOf(kept), QByteArray("version two"));
    EXPECT_EQ(blobOf(block), QByteArray("version one")); // the caller's old block is untouched
    kept->release();
    block->release();

    cache.clearData();
    DBData* fromDisk = cache.getData(id, kCacheableType, true);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(blobOf(fromDisk), QByteArray("version two"));
    fromDisk->release();

    // Not kept in memory: the file is still rewritten, and the answer is false.
    DBData third(id, kCacheableType, "version three", 13);
    EXPECT_FALSE(cache.updateData(&third));
    DBData* again = cache.getData(id, kCacheableType, true);
    ASSERT_TRUE(again);
    EXPECT_EQ(blobOf(again), QByteArray("version three"));
    again->release();
}

TEST_F(CacheTest, FailedWriteKeepsBlockInMemory)
{
    // A file where the cache directory should be: nothing can be created below it.
    writeWhole(m_dataDir + QStringLiteral("ContentCache"), "not a directory");
    PVQSettings().setValue(QStringLiteral("FileCacheVersion"), QStringLiteral("12.13.0.0749"));
    Cache cache;
    cache.enableDiskCache(m_dataDir);
    const Guid id = guidOf(42);
    DBData* block = newBlock(id, kCacheableType, patternBytes(kLargeBlockBytes, 3));
    EXPECT_FALSE(cache.writeDataFile(block));
    ASSERT_TRUE(cache.addData(block, true));
    EXPECT_EQ(block->refCount(), 2);
    block->release();
    DBData* got = cache.getData(id, kCacheableType, true);
    EXPECT_EQ(got, block);
    if (got)
        got->release();
}

TEST_F(CacheTest, ItemFileKeepsLastFileSubItem)
{
    Cache cache;
    cache.enableDiskCache(m_dataDir);
    const Guid itemID = guidOf(50);
    DBItem item(itemID, 7, guidOf(49), guidOf(51), 1, QStringLiteral("report.pdf"), 2, 0, 0);
    cache.putItem(&item, false);

    DBSubItem first(guidOf(52), itemID, 7, 2, "first blob", 10);
    DBSubItem second(guidOf(53), itemID, 7, 2, "second blob", 11, guidOf(54), 500);
    cache.addSubItem(&first, true, false);
    cache.addSubItem(&second, true, false);
    const QByteArray onDisk = readWhole(fileOf(itemID));
    ASSERT_FALSE(onDisk.isEmpty());
    EXPECT_FALSE(onDisk.contains("second blob")); // enciphered

    cache.deleteAll();
    QList<DBSubItem*> list;
    EXPECT_FALSE(cache.getSubItems(itemID, list)); // the item is not stored
    cache.putItem(&item, false);
    ASSERT_TRUE(cache.getSubItems(itemID, list));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->subitemID, second.subitemID);
    EXPECT_EQ(list[0]->dataID, second.dataID);
    EXPECT_EQ(list[0]->dataSize, 500);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(list[0]->blob), list[0]->size), QByteArray("second blob"));
    // Now stored in memory: a second call finds it there.
    list.clear();
    ASSERT_TRUE(cache.getSubItems(itemID, list));
    EXPECT_EQ(list.size(), 1);

    // A damaged item file reads as empty and stays.
    cache.deleteAll();
    cache.putItem(&item, false);
    QByteArray damaged = onDisk;
    damaged[10] = char(damaged[10] ^ 1);
    writeWhole(fileOf(itemID), damaged);
    list.clear();
    EXPECT_FALSE(cache.getSubItems(itemID, list));
    EXPECT_TRUE(QFile::exists(fileOf(itemID)));

    // Removing the item deletes its item file.
    EXPECT_TRUE(cache.removeItem(itemID, false));
    EXPECT_FALSE(QFile::exists(fileOf(itemID)));
}

TEST_F(CacheTest, ChildCountAndSiblingIndexShareSortIndexZero)
{
    Cache cache;
    const Guid folder = guidOf(60);
    const struct {
        uint8_t id;
        uint16_t sortIdx;
        uint16_t type;
        int sibling;
    } children[] = {
        { 61, 0, 9, 0 },
        { 62, 0, 5, 0 },
        { 63, 3, 6, 1 },
        { 64, 5, 6, 2 },
        { 65, 0, 1, 0 },
        { 66, 0, 6, 0 },
    };
    for (const auto& c : children) {
        DBItem* item = new DBItem(guidOf(c.id), 1, folder, Guid(), c.sortIdx, QStringLiteral("c"), c.type, 0, 0);
        cache.putItem(item, true);
    }
    cache.putItem(new DBItem(guidOf(70), 1, guidOf(69), Guid(), 9, QStringLiteral("elsewhere"), 6, 0, 0), true);
    EXPECT_EQ(cache.childCount(folder), 3);
    for (const auto& c : children)
        EXPECT_EQ(cache.siblingIndex(guidOf(c.id)), c.sibling) << int(c.id);
    EXPECT_EQ(cache.siblingIndex(guidOf(99)), 0);
    EXPECT_EQ(cache.nextSortIndex(folder), 6);
    EXPECT_EQ(cache.nextSortIndex(guidOf(98)), 0);
    EXPECT_EQ(cache.childCount(guidOf(98)), 0);

    EXPECT_TRUE(cache.moveItem(guidOf(64), guidOf(69), 0));
    EXPECT_EQ(cache.childCount(folder), 2);
    EXPECT_EQ(cache.nextSortIndex(guidOf(69)), 10);
    EXPECT_FALSE(cache.moveItem(guidOf(99), folder, 1));
}

TEST_F(CacheTest, ItemTableKeepsOrderAndReplacesByIdentifier)
{
    Cache cache;
    constexpr int kItems = 45; // past the first growth steps
    for (int i = 0; i < kItems; ++i)
        cache.putItem(
            new DBItem(guidOf(uint8_t(i)), 1, Guid(), Guid(), uint16_t(i), QStringLiteral("i"), 6, 0, 0), true);
    EXPECT_TRUE(cache.removeItem(guidOf(10), true));
    EXPECT_FALSE(cache.removeItem(guidOf(10), true));

    // Replacing an item moves it to the end; passing the stored record itself is safe.
    QList<DBItem*> list;
    ASSERT_TRUE(cache.allItems(list));
    DBItem* stored = list[3];
    stored->addRef();
    cache.putItem(stored, true);
    cache.putItem(list[4], false); // a pointer without a reference of its own, copied
    list.clear();
    ASSERT_TRUE(cache.allItems(list));
    ASSERT_EQ(list.size(), kItems - 1);
    EXPECT_EQ(list[kItems - 3]->itemID, guidOf(3));
    EXPECT_EQ(list[kItems - 2]->itemID, guidOf(4));
    for (int i = 0; i < kItems - 3; ++i) {
        const int expected = i < 3 ? i : (i < 8 ? i + 2 : i + 3);
        EXPECT_EQ(list[i]->itemID, guidOf(uint8_t(expected))) << i;
    }

    DBItem query;
    query.itemID = guidOf(20);
    ASSERT_TRUE(cache.getItem(&query));
    EXPECT_EQ(query.sortIdx, 20);
    DBItem renamed(guidOf(20), 1, Guid(), Guid(), 20, QStringLiteral("renamed"), 6, 0, 0);
    EXPECT_TRUE(cache.updateItem(&renamed));
    EXPECT_EQ(renamed.refCount(), 1);
    ASSERT_TRUE(cache.getItem(&query));
    EXPECT_EQ(query.name, QStringLiteral("renamed"));
    DBItem absent(guidOf(200), 1, Guid(), Guid(), 0, QStringLiteral("x"), 6, 0, 0);
    EXPECT_FALSE(cache.updateItem(&absent));
    EXPECT_FALSE(cache.getItem(&absent));

    cache.deleteAll();
    list.clear();
    EXPECT_FALSE(cache.allItems(list));
}

// Removals leave holes that later adds clear away; neither may change the order of what stays.
TEST_F(CacheTest, ItemOrderSurvivesManyRemovalsAndLaterAdds)
{
    Cache cache;
    auto idOf = [](int n) {
        Guid g;
        g.bytes[0] = uint8_t(n);
        g.bytes[1] = uint8_t(n >> 8);
        g.bytes[15] = 1;
        return g;
    };
    std::vector<int> expected;
    for (int i = 0; i < 600; ++i)
        cache.putItem(new DBItem(idOf(i), 1, Guid(), Guid(), uint16_t(i), QStringLiteral("i"), 6, 0, 0), true);
    for (int i = 0; i < 600; ++i) {
        if (i % 3 != 0) {
            EXPECT_TRUE(cache.removeItem(idOf(i), true)) << i;
        } else {
            expected.push_back(i);
        }
    }
    for (int i = 600; i < 900; ++i) {
        cache.putItem(new DBItem(idOf(i), 1, Guid(), Guid(), uint16_t(i), QStringLiteral("i"), 6, 0, 0), true);
        expected.push_back(i);
    }
    EXPECT_FALSE(cache.removeItem(idOf(1), true));
    QList<DBItem*> list;
    ASSERT_TRUE(cache.allItems(list));
    ASSERT_EQ(size_t(list.size()), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(list[int(i)]->itemID, idOf(expected[i])) << i;
    DBItem query;
    query.itemID = idOf(897);
    ASSERT_TRUE(cache.getItem(&query));
    EXPECT_EQ(query.sortIdx, 897);
}

// The kept bytes follow adds, replacements and removals, and the cap drops the oldest block still kept.
TEST_F(CacheTest, MemoryCapDropsTheOldestBlockLeftAfterRemovals)
{
    Cache cache;
    const int32_t blockBytes = kCacheMemoryLimitEnciphered - 1;
    const int count = int(kCacheMemoryCapBytes / blockBytes);
    for (int i = 0; i < count; ++i) {
        DBData* block = newBlock(guidOf(uint8_t(i + 1)), kCacheableType, patternBytes(blockBytes, uint8_t(i)));
        ASSERT_TRUE(cache.addData(block, false));
        block->release();
    }
    EXPECT_EQ(cache.memoryBytes(), int64_t(count) * blockBytes);
    EXPECT_TRUE(cache.removeData(guidOf(1)));
    EXPECT_TRUE(cache.removeData(guidOf(3)));
    EXPECT_EQ(cache.memoryBytes(), int64_t(count - 2) * blockBytes);
    DBData* small = newBlock(guidOf(5), kCacheableType, "five"); // replaces a block
    ASSERT_TRUE(cache.addData(small, false));
    small->release();
    EXPECT_EQ(cache.memoryBytes(), int64_t(count - 3) * blockBytes + 4);
    // Three more fit below the cap; the fourth and fifth push one block out each.
    for (int i = 0; i < 5; ++i) {
        DBData* block = newBlock(guidOf(uint8_t(200 + i)), kCacheableType, patternBytes(blockBytes, uint8_t(i)));
        ASSERT_TRUE(cache.addData(block, false));
        block->release();
        EXPECT_LE(cache.memoryBytes(), kCacheMemoryCapBytes);
    }
    // Blocks 2 and 4 were the oldest left; 6 and the re-added 5 stay.
    for (const int dropped : { 2, 4 }) {
        DBData* block = cache.getData(guidOf(uint8_t(dropped)), kCacheableType, false);
        EXPECT_EQ(block, nullptr) << dropped;
        if (block)
            block->release();
    }
    for (const int kept : { 6, 5, 204 }) {
        DBData* block = cache.getData(guidOf(uint8_t(kept)), kCacheableType, false);
        EXPECT_NE(block, nullptr) << kept;
        if (block)
            block->release();
    }
}

TEST_F(CacheTest, SubItemSizesFollowAddsAndRemovals)
{
    Cache cache;
    cache.enableDiskCache(m_dataDir);
    const Guid itemID = guidOf(80);
    const Guid itemData = guidOf(81);
    cache.putItem(new DBItem(itemID, 1, Guid(), itemData, 0, QStringLiteral("deck"), 5, 0, 0), true);
    auto sizeOfItem = [&]() {
        DBItem q;
        q.itemID = itemID;
        cache.getItem(&q);
        return q.subitemsSize;
    };

    DBSubItem a(guidOf(82), itemID, 1, 7, nullptr, 0, guidOf(83), 100);
    DBSubItem b(guidOf(84), itemID, 1, 7, nullptr, 0, guidOf(85), 40);
    DBSubItem same(guidOf(86), itemID, 1, 7, nullptr, 0, itemData, 1000); // the item's own data
    cache.addSubItem(&a, true, false);
    cache.addSubItem(&b, true, false);
    cache.addSubItem(&same, true, false);
    EXPECT_EQ(sizeOfItem(), 140);

    DBSubItem bigger(guidOf(82), itemID, 1, 7, nullptr, 0, guidOf(83), 250);
    EXPECT_TRUE(cache.updateSubItem(&bigger));
    EXPECT_EQ(sizeOfItem(), 290);
    DBSubItem unknown(guidOf(87), itemID, 1, 7, nullptr, 0, Guid(), 5);
    EXPECT_FALSE(cache.updateSubItem(&unknown));

    DBSubItem query;
    query.subitemID = guidOf(84);
    ASSERT_TRUE(cache.getSubItem(&query));
    EXPECT_EQ(query.dataSize, 40);

    // A sub-item's data block goes with it, file and all.
    DBData* block = newBlock(guidOf(85), kCacheableType, "page");
    ASSERT_TRUE(cache.addData(block, true));
    block->release();
    ASSERT_TRUE(QFile::exists(fileOf(guidOf(85))));
    EXPECT_TRUE(cache.removeSubItem(guidOf(84)));
    EXPECT_FALSE(cache.removeSubItem(guidOf(84)));
    EXPECT_EQ(sizeOfItem(), 250);
    EXPECT_FALSE(QFile::exists(fileOf(guidOf(85))));
    EXPECT_EQ(cache.getData(guidOf(85), kCacheableType, false), nullptr);

    // Never below zero.
    DBItem* shrunk = new DBItem(itemID, 1, Guid(), itemData, 0, QStringLiteral("deck"), 5, 0, 10);
    cache.putItem(shrunk, true);
    EXPECT_TRUE(cache.removeSubItem(guidOf(82)));
    EXPECT_EQ(sizeOfItem(), 0);

    cache.addSubItem(&b, true, false);
    EXPECT_EQ(sizeOfItem(), 40);
    cache.removeSubItemsOf(itemID);
    EXPECT_EQ(sizeOfItem(), 0);
    QList<DBSubItem*> list;
    EXPECT_FALSE(cache.getSubItems(itemID, list));
}

TEST_F(CacheTest, SharedDataOutlivesOneOfItsItems)
{
    Cache cache;
    cache.enableDiskCache(m_dataDir);
    const Guid shared = guidOf(90);
    cache.putItem(new DBItem(guidOf(91), 1, Guid(), shared, 0, QStringLiteral("a"), 6, 0, 0), true);
    cache.putItem(new DBItem(guidOf(92), 1, Guid(), shared, 1, QStringLiteral("b"), 6, 0, 0), true);
    DBData* block = newBlock(shared, kCacheableType, "shared bytes");
    ASSERT_TRUE(cache.addData(block, true));
    block->release();

    EXPECT_TRUE(cache.removeItem(guidOf(91), true));
    EXPECT_TRUE(QFile::exists(fileOf(shared)));
    DBData* still = cache.getData(shared, kCacheableType, false);
    ASSERT_TRUE(still);
    still->release();
    EXPECT_FALSE(cache.removeDataIfUnused(shared, true));

    EXPECT_TRUE(cache.removeItem(guidOf(92), true));
    EXPECT_FALSE(QFile::exists(fileOf(shared)));
    EXPECT_EQ(cache.getData(shared, kCacheableType, true), nullptr);
}

// What peers send can fill memory only up to the cap: the oldest blocks leave memory first, the newest
// stays, and a block that was written to disk is still read back from there.
TEST_F(CacheTest, MemoryCapDropsTheOldestBlocks)
{
    for (const bool disk : { false, true }) {
        SCOPED_TRACE(disk ? "disk" : "memory");
        Cache cache;
        if (disk)
            cache.enableDiskCache(m_dataDir);
        // Blocks below the memory limit of enciphered files, so both runs keep them in memory.
        const int32_t blockBytes = kCacheMemoryLimitEnciphered - 1;
        const int count = int(kCacheMemoryCapBytes / blockBytes) + 2;
        for (int i = 0; i < count; ++i) {
            DBData* block = newBlock(guidOf(uint8_t(i + 1)), kCacheableType, patternBytes(blockBytes, uint8_t(i)));
            ASSERT_TRUE(cache.addData(block, true));
            block->release();
            EXPECT_LE(cache.memoryBytes(), kCacheMemoryCapBytes);
        }
        // The first two left memory; the last one is there.
        DBData* newest = cache.getData(guidOf(uint8_t(count)), kCacheableType, false);
        ASSERT_NE(newest, nullptr);
        EXPECT_EQ(blobOf(newest), patternBytes(blockBytes, uint8_t(count - 1)));
        newest->release();
        EXPECT_EQ(cache.getData(guidOf(1), kCacheableType, false), nullptr);
        EXPECT_EQ(cache.getData(guidOf(2), kCacheableType, false), nullptr);
        DBData* third = cache.getData(guidOf(3), kCacheableType, false);
        ASSERT_NE(third, nullptr);
        third->release();
        DBData* fromDisk = cache.getData(guidOf(1), kCacheableType, true);
        EXPECT_EQ(fromDisk != nullptr, disk);
        if (fromDisk) {
            EXPECT_EQ(blobOf(fromDisk), patternBytes(blockBytes, 0));
            fromDisk->release();
        }
        QDir(cacheRoot()).removeRecursively();
    }
}

// One block larger than the cap still stays while it is the newest (it is what was asked for).
TEST_F(CacheTest, TheNewestBlockStaysEvenAboveTheCap)
{
    Cache cache;
    DBData* small = newBlock(guidOf(1), kCacheableType, "small");
    ASSERT_TRUE(cache.addData(small, false));
    small->release();
    DBData* huge = newBlock(guidOf(2), kCacheableType, QByteArray(int(kCacheMemoryCapBytes) + 1, 'h'));
    ASSERT_TRUE(cache.addData(huge, false));
    huge->release();
    EXPECT_EQ(cache.getData(guidOf(1), kCacheableType, false), nullptr);
    DBData* kept = cache.getData(guidOf(2), kCacheableType, false);
    ASSERT_NE(kept, nullptr);
    kept->release();
}
