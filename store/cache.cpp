/*
 * Stores records in three insertion-ordered tables, each holding one reference per record, and
 * follows the links between them: a sub-item names its item by itemID, and both name a data block
 * by dataID. Lookups of blocks and sub-items try memory first and can fall back to a file read
 * through readCacheFile; addData, updateData and addSubItem reach the disk through writeBlobFile.
 * Until enableDiskCache has set the base directory, paths come out empty and no file is read or
 * written. Removing an item runs on to its sub-items and then to its data block, which goes only
 * when no remaining item names it.
 */
#include "store/cache.h"

#include "base/dataDirUpkeep.h"
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/platform.h"
#include "base/secure.h"
#include "base/storedCipher.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "store/contentTypes.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utime.h>

const char* const kOldestCacheVersion = "10.5.0.0401";

namespace {

constexpr int kVersionParts = 4;
// Item files and data block files share the same buckets and naming, so this opcode is how
// getSubItems tells that a file holds a sub-item.
constexpr uint16_t kItemFileOpcode = 700;
const char* const kCacheVersionKey = "FileCacheVersion";

bool isFileItemType(uint16_t type)
{
    return type == ItemTypeImage || type == ItemTypeWhiteboard;
}

// Files in use get the present as their times, so the exit trim, which goes by age, spares them.
void touchFile(const QString& path)
{
    utime(QFile::encodeName(path).constData(), nullptr);
}

int32_t addClamped(int32_t a, int32_t b)
{
    const int64_t sum = int64_t(a) + int64_t(b);
    return int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

} // namespace

int cacheBucketOf(const Guid& id)
{
    // Unsigned arithmetic keeps the remainder from 0 to 99: first bytes 00 00 01 2D make 301,
    // which is bucket 1, directory "001".
    const uint32_t head = (uint32_t(id.bytes[0]) << 24) | (uint32_t(id.bytes[1]) << 16) | (uint32_t(id.bytes[2]) << 8)
        | uint32_t(id.bytes[3]);
    return int(head % uint32_t(cacheBucketCount));
}

QString cacheBucketName(int bucket)
{
    return QStringLiteral("%1").arg(bucket, 3, 10, QLatin1Char('0'));
}

size_t cacheKeyHash(const Guid& id)
{
    uint64_t a = 0;
    uint64_t b = 0;
    std::memcpy(&a, id.bytes, 8);
    std::memcpy(&b, id.bytes + 8, 8);
    // A product's low bits depend only on the low bits of its factors, so the high half is folded down
    // after each multiply.
    uint64_t x = a ^ ((b * 0x9e3779b97f4a7c15ull) >> 31 | (b * 0x9e3779b97f4a7c15ull) << 33);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return size_t(x);
}

bool versionAtLeast(const QString& a, const QString& b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    if (pa.size() != kVersionParts || pb.size() != kVersionParts)
        return false;
    for (int i = 0; i < kVersionParts; ++i) {
        const qlonglong x = pa[i].toLongLong(); // 0 when not a number
        const qlonglong y = pb[i].toLongLong();
        if (x != y)
            return x > y;
    }
    return true;
}

// --- tables ---

namespace {
template<typename T> int64_t recordWeight(const T*)
{
    return 0;
}
int64_t recordWeight(const DBData* data)
{
    return std::max<int64_t>(0, data->size);
}
} // namespace

template<typename T> T* Cache::Table<T>::find(const Guid& key) const
{
    const auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : m_slots[size_t(*it - m_base)].record;
}

// Replacing keeps the entry's slot, so the record inherits the age of the one it replaces. The
// index stays as it is because neither key nor position changes.
template<typename T> void Cache::Table<T>::put(const Guid& key, T* record)
{
    const auto it = m_index.find(key);
    if (it != m_index.end()) {
        Entry& e = m_slots[size_t(*it - m_base)];
        T* old = e.record;
        // The weight noted when the entry was stored is subtracted, not the old record's present
        // one, so the sum stays right even if that block's size was changed meanwhile.
        m_weight += recordWeight(record) - e.weight;
        e.record = record;
        e.weight = recordWeight(record);
        old->release();
        return;
    }
    append(key, record);
}

template<typename T> void Cache::Table<T>::append(const Guid& key, T* record)
{
    // With a base of 0, 100 slots and 51 leading holes, the front is erased and m_base becomes 51:
    // position 60 then means slot 9 instead of slot 60, and the index needs no change.
    if (m_first > 16 && m_first > m_slots.size() / 2) {
        // Holes at the front go without touching the index: positions count from m_base.
        m_slots.erase(m_slots.begin(), m_slots.begin() + std::ptrdiff_t(m_first));
        m_base += uint32_t(m_first);
        m_first = 0;
    } else if (m_slots.size() - m_first > 2 * m_index.size() + 16) {
        // Holes in the middle can only go by moving entries. With 10 entries this happens beyond
        // 36 slots, so the cost is spread over many puts.
        compact();
    }
    // Positions are 32 bits: after some four billion puts they count from 0 again.
    if (m_base + m_slots.size() >= std::numeric_limits<uint32_t>::max())
        compact();
    m_slots.push_back({ key, record, recordWeight(record) });
    m_weight += m_slots.back().weight;
    // The slot must be in place before its position goes into the index, because the hash reads
    // the key through the slot.
    m_index.insert(uint32_t(m_base + m_slots.size() - 1));
}

template<typename T> T* Cache::Table<T>::take(const Guid& key)
{
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return nullptr;
    const size_t i = size_t(*it - m_base);
    m_index.erase(it);
    return detachSlot(i);
}

template<typename T> T* Cache::Table<T>::takeSlot(size_t i)
{
    // Erasing by position hashes the slot's key, so it has to come before detachSlot, which may
    // clear the slots altogether.
    m_index.erase(uint32_t(m_base + i));
    return detachSlot(i);
}

// Leaves a hole by nulling the record; the key stays in the slot. m_first then moves past leading
// holes, so taking the oldest entry repeatedly does not walk the same holes again.
template<typename T> T* Cache::Table<T>::detachSlot(size_t i)
{
    Entry& e = m_slots[i];
    T* record = e.record;
    m_weight -= e.weight;
    e.record = nullptr;
    while (m_first < m_slots.size() && !m_slots[m_first].record)
        ++m_first;
    // The caller has already erased the position, so an empty index means no entry is left.
    // Dropping the slots also ends a running takeWhere, whose loop checks the slot count.
    if (m_index.empty()) {
        m_slots.clear();
        m_first = 0;
        m_base = 0;
    }
    return record;
}

template<typename T> void Cache::Table<T>::compact()
{
    size_t to = 0;
    for (size_t from = m_first; from < m_slots.size(); ++from) {
        if (m_slots[from].record)
            m_slots[to++] = m_slots[from];
    }
    m_slots.resize(to);
    m_first = 0;
    m_base = 0;
    // Every position has changed: the index is built again over the moved slots.
    m_index.clear();
    m_index.reserve(to);
    for (size_t i = 0; i < to; ++i)
        m_index.insert(uint32_t(i));
}

template<typename T> void Cache::Table<T>::clear()
{
    std::vector<Entry> entries;
    entries.swap(m_slots);
    m_index.clear();
    m_first = 0;
    m_base = 0;
    m_weight = 0;
    for (const Entry& e : entries)
        if (e.record)
            e.record->release();
}

// --- cache ---

Cache::Cache() = default;

Cache::~Cache()
{
    deleteAll();
}

// A replaced item goes to the end of the insertion order, unlike a replaced sub-item, which keeps
// its slot. The take also meets append's condition that the key is absent.
void Cache::putItem(DBItem* item, bool adopt)
{
    if (!item)
        return;
    // The new record first: the caller's pointer may be the very record that is replaced.
    DBItem* record = adopt ? item : new DBItem(*item);
    if (DBItem* old = m_items.take(record->itemID))
        old->release();
    m_items.append(record->itemID, record);
}

bool Cache::updateItem(const DBItem* item)
{
    if (!item || !m_items.find(item->itemID))
        return false;
    putItem(new DBItem(*item), true);
    return true;
}

bool Cache::getItem(DBItem* item) const
{
    const DBItem* stored = item ? m_items.find(item->itemID) : nullptr;
    if (!stored)
        return false;
    *item = *stored;
    return true;
}

bool Cache::moveItem(const Guid& itemID, const Guid& parentID, uint16_t sortIdx)
{
    DBItem* stored = m_items.find(itemID);
    if (!stored)
        return false;
    stored->parentID = parentID;
    stored->sortIdx = sortIdx;
    return true;
}

// Takes the item out first, so that removeDataIfUnused no longer counts it as a user of its own
// data block. Sub-items are removed even when no item of this identifier is held, but the result
// is then false.
bool Cache::removeItem(const Guid& itemID, bool removeFiles)
{
    Guid dataID;
    DBItem* item = m_items.take(itemID);
    const bool found = item != nullptr;
    if (item) {
        dataID = item->dataID;
        const uint16_t type = item->type;
        item->release();
        removeSubItemsOf(itemID);
        if (isFileItemType(type))
            removeCacheFile(itemID);
    } else {
        removeSubItemsOf(itemID);
    }
    if (dataID.isNotNull())
        removeDataIfUnused(dataID, removeFiles);
    return found;
}

bool Cache::allItems(QList<DBItem*>& list) const
{
    m_items.forEach([&list](DBItem* item) { list.append(item); });
    return !list.isEmpty();
}

int Cache::nextSortIndex(const Guid& parentID) const
{
    // Starting from -1 gives 0 for a parent without children; sort indexes 0 and 3 give 4, as gaps
    // are not filled.
    int largest = -1;
    m_items.forEach([&](const DBItem* item) {
        if (item->parentID == parentID)
            largest = std::max(largest, int(item->sortIdx));
    });
    return largest + 1;
}

// Several items may share sortIdx 0; of those only the first that is not one of the two record kinds takes a
// place.
bool Cache::countsForPosition(const DBItem* item, bool& zeroCounted) const
{
    if (item->sortIdx != 0)
        return true;
    if (zeroCounted || item->type == ItemTypeRecordOne || item->type == ItemTypeRecordNine)
        return false;
    zeroCounted = true;
    return true;
}

int Cache::childCount(const Guid& parentID) const
{
    int count = 0;
    bool zeroCounted = false;
    m_items.forEach([&](const DBItem* item) {
        if (item->parentID == parentID && countsForPosition(item, zeroCounted))
            ++count;
    });
    return count;
}

// Counts the siblings ahead by the same rule as childCount. For ordinary items with sort indexes
// 0, 0, 2 and 5, childCount gives 3 and the item at 5 has index 2. An unknown item gives 0.
int Cache::siblingIndex(const Guid& itemID) const
{
    const DBItem* self = m_items.find(itemID);
    if (!self)
        return 0;
    int index = 0;
    bool zeroCounted = false;
    m_items.forEach([&](const DBItem* item) {
        // countsForPosition comes last because it changes zeroCounted, which must happen for
        // matching siblings only.
        if (item->parentID == self->parentID && item->sortIdx < self->sortIdx && countsForPosition(item, zeroCounted))
            ++index;
    });
    return index;
}

void Cache::lowerSubitemsSize(const Guid& itemID, int32_t by)
{
    if (DBItem* item = m_items.find(itemID))
        item->subitemsSize = std::max(0, item->subitemsSize - std::max(0, by));
}

// With adjustSize, replacing first takes the old size off the item that held the old sub-item,
// which may be a different one, and then adds the new size to the new item. The old record has to
// be read before put releases it.
void Cache::addSubItem(DBSubItem* subItem, bool adjustSize, bool adopt)
{
    if (!subItem)
        return;
    DBSubItem* record = adopt ? subItem : new DBSubItem(*subItem);
    if (const DBSubItem* old = m_subItems.find(record->subitemID)) {
        if (adjustSize)
            lowerSubitemsSize(old->itemID, old->dataSize);
    }
    m_subItems.put(record->subitemID, record); // releases a replaced one

    DBItem* item = m_items.find(record->itemID);
    if (adjustSize && record->dataSize > 0 && item && item->dataID != record->dataID)
        item->subitemsSize = addClamped(item->subitemsSize, record->dataSize);
    // The file is named after the item, not the sub-item, so an item's latest thumbnail replaces
    // the one before it.
    if (record->type == SubItemTypeThumbnail && m_diskEnabled)
        writeItemFile(record);
}

bool Cache::updateSubItem(const DBSubItem* subItem)
{
    if (!subItem || !m_subItems.find(subItem->subitemID))
        return false;
    addSubItem(new DBSubItem(*subItem), true, true);
    return true;
}

bool Cache::getSubItem(DBSubItem* subItem) const
{
    const DBSubItem* stored = subItem ? m_subItems.find(subItem->subitemID) : nullptr;
    if (!stored)
        return false;
    *subItem = *stored;
    return true;
}

bool Cache::getSubItems(const Guid& itemID, QList<DBSubItem*>& list)
{
    bool found = false;
    m_subItems.forEach([&](DBSubItem* sub) {
        if (sub->itemID == itemID) {
            list.append(sub);
            found = true;
        }
    });
    if (found)
        return true;

    const DBItem* item = m_items.find(itemID);
    if (!item || !isFileItemType(item->type) || !m_diskEnabled)
        return false;
    const QString path = cacheFilePath(itemID, false);
    int32_t length = 0;
    bool checkFailed = false;
    uint8_t* content = readCacheFile(path, length, checkFailed);
    if (!content)
        return false; // an item file that fails its check word stays where it is
    ObjMsg msg(content, length, true);
    if (!msg.isValid() || msg.opcode() != kItemFileOpcode)
        return false;
    DBSubItem* sub = new DBSubItem();
    // A file that holds some other item's sub-item is not this item's.
    if (!sub->read(msg) || sub->itemID != itemID) {
        sub->release();
        return false;
    }
    // Stored with put rather than addSubItem, so the item's size total stays unchanged and the
    // file just read is not written again. The table takes the reference, leaving the list a plain
    // pointer.
    m_subItems.put(sub->subitemID, sub);
    list.append(sub);
    touchFile(path);
    return true;
}

bool Cache::removeSubItem(const Guid& subitemID)
{
    DBSubItem* sub = m_subItems.take(subitemID);
    if (!sub)
        return false;
    removeSubItemData(sub);
    lowerSubitemsSize(sub->itemID, sub->dataSize);
    sub->release();
    return true;
}

// Takes sub-items out while walking them, which works because removeSubItemData alters m_data, not
// m_subItems, and a take leaves the later slots where they are. The item's total is then set to 0
// in one step instead of being lowered per sub-item.
void Cache::removeSubItemsOf(const Guid& itemID)
{
    m_subItems.takeWhere([&](const DBSubItem* sub) { return sub->itemID == itemID; },
        [this](DBSubItem* sub) {
            removeSubItemData(sub);
            sub->release();
        },
        [] { return true; });
    if (DBItem* item = m_items.find(itemID))
        item->subitemsSize = 0;
}

void Cache::removeSubItemData(const DBSubItem* subItem)
{
    if (!subItem || subItem->type != SubItemTypeAnnotation || !subItem->dataID.isNotNull())
        return;
    DBData* data = m_data.take(subItem->dataID);
    if (!data)
        return;
    removeCacheFile(subItem->dataID);
    data->release();
}

// The old block of this identifier goes first, even if the new one is then refused for having no
// bytes. That also lets keepData append without a look-up.
bool Cache::addData(DBData* data, bool write)
{
    if (!data)
        return true;
    if (DBData* old = m_data.take(data->dataID)) {
        VLOG << "Warning: called Cache::addData with removing old data.";
        old->release(); // the caller's reference keeps data alive even when old == data
    }
    if (data->size <= 0 || !data->blob)
        return false;
    if (m_diskEnabled && write && data->type != DataTypeHostedVideo && writeDataFile(data)) {
        const int32_t memoryLimit = m_encrypt ? kCacheMemoryLimitEnciphered : kCacheMemoryLimitPlain;
        // A written block of 1999999 bytes is kept in memory as well, one of 2000000 is on disk
        // only. Without a successful write, size does not matter and the block is kept in memory
        // below.
        if (data->size < memoryLimit) {
            data->addRef();
            keepData(data, true);
        }
        return true;
    }
    data->addRef();
    keepData(data, true);
    return true;
}

void Cache::keepData(DBData* data, bool taken)
{
    const Guid id = data->dataID;
    if (taken)
        m_data.append(id, data);
    else
        m_data.put(id, data);
    // The new block itself is spared, so one block larger than the cap still stays. With blocks of
    // 30, 30 and 20 MiB arriving in that order, the first leaves and 50 MiB remain.
    m_data.takeWhere([&id](const DBData* block) { return block->dataID != id; },
        [](DBData* oldest) {
            VLOG << "Cache: memory cap reached; block " << oldest->dataID.toQString() << " leaves memory";
            oldest->release();
        },
        [this] { return m_data.weight() > kCacheMemoryCapBytes; });
}

int64_t Cache::memoryBytes() const
{
    return m_data.weight();
}

DBData* Cache::getData(const Guid& dataID, uint16_t type, bool allowDisk)
{
    if (DBData* stored = m_data.find(dataID)) {
        stored->addRef();
        return stored;
    }
    // The null identifier stands for an empty whiteboard block, made on first use. The table keeps
    // the creation reference, and addRef supplies the caller's.
    if (!dataID.isNotNull()) {
        DBData* empty = new DBData();
        empty->type = DataTypeWhiteboard;
        m_data.put(dataID, empty);
        empty->addRef();
        return empty;
    }
    if (!allowDisk || type == DataTypeHostedVideo || !m_diskEnabled)
        return nullptr;
    const QString path = cacheFilePath(dataID, false);
    int32_t length = 0;
    bool checkFailed = false;
    uint8_t* content = readCacheFile(path, length, checkFailed);
    if (checkFailed) {
        removeCacheFile(dataID);
        return nullptr;
    }
    if (!content)
        return nullptr;
    DBData* data = new DBData();
    data->dataID = dataID;
    data->type = type;
    data->adoptBlob(content, length);
    touchFile(path);
    return data;
}

// The old file goes even when the new block has no bytes, so outdated content does not stay
// behind. The result speaks of memory only: false means no block was held there, though the file
// may have been rewritten.
bool Cache::updateData(const DBData* data)
{
    if (!data)
        return false;
    if (m_diskEnabled && isCacheableDataType(data->type) && data->type != DataTypeHostedVideo) {
        const QString path = cacheFilePath(data->dataID, false);
        QFile::remove(path);
        if (data->blob && data->size > 0)
            writeBlobFile(path, data->blob, data->size, true);
    }
    if (!m_data.find(data->dataID))
        return false;
    keepData(new DBData(*data), false);
    return true;
}

bool Cache::removeData(const Guid& dataID)
{
    DBData* data = m_data.take(dataID);
    if (!data)
        return false;
    data->release();
    return true;
}

// With removeFiles, the file goes even when the block is not in memory; the result tells only
// whether memory held it.
bool Cache::removeDataIfUnused(const Guid& dataID, bool removeFiles)
{
    bool used = false;
    m_items.forEach([&](const DBItem* item) { used = used || item->dataID == dataID; });
    if (used)
        return false;
    if (removeFiles)
        removeCacheFile(dataID);
    return removeData(dataID);
}

void Cache::clearData()
{
    m_data.clear();
}

// Empties memory only; the files stay and can be read again by identifier.
void Cache::deleteAll()
{
    VLOG << "Cache::deleteAll";
    m_items.clear();
    m_subItems.clear();
    m_data.clear();
}

// --- disk store ---

void Cache::enableDiskCache(const QString& dataDirectory)
{
    // Without a data directory the path would fall back to the file-system root.
    if (dataDirectory.isEmpty())
        return;
    VLOG << "Turn on disk cache";
    m_diskEnabled = true;
    m_baseDirectory = withTrailingSlash(joinPath(dataDirectory, QStringLiteral("ContentCache")));
    // An unset version reads as "0", which has one part instead of four, so versionAtLeast refuses
    // it and the directory is wiped.
    const QString version = PVQSettings().value(QLatin1String(kCacheVersionKey), QStringLiteral("0")).toString();
    if (!versionAtLeast(version, QLatin1String(kOldestCacheVersion)))
        removeDirectoryTree(m_baseDirectory);
}

bool Cache::ensureCacheDirectory()
{
    if (QDir(m_baseDirectory).exists())
        return true;
    // Recorded only when the directory is about to be created, so an existing store keeps the
    // version it was begun with.
    PVQSettings().setValue(QLatin1String(kCacheVersionKey), QLatin1String(kClientVersion));
    makeDirectoryPath(m_baseDirectory);
    if (QDir(m_baseDirectory).exists())
        return true;
    qCWarning(logCategoryContent).noquote()
        << QStringLiteral("Failed to create directory for caching room content items at \"%1\".").arg(m_baseDirectory);
    return false;
}

QString Cache::cacheFilePath(const Guid& id, bool create)
{
    if (m_baseDirectory.isEmpty())
        return QString();
    const QString bucket = m_baseDirectory + cacheBucketName(cacheBucketOf(id));
    if (create && ensureCacheDirectory())
        makeDirectoryPath(bucket);
    return bucket + QLatin1Char('/') + id.toQString();
}

void Cache::removeCacheFile(const Guid& id)
{
    const QString path = cacheFilePath(id, false);
    if (!path.isEmpty())
        QFile::remove(path);
}

void Cache::warnSaveFailed(const QString& path)
{
    const int64_t now = currentTimeMillis();
    // The limit is shared by all paths. m_saveWarned lets the first warning out whatever the clock
    // says.
    if (m_saveWarned && now - m_lastSaveWarningMs <= kCacheSaveWarningIntervalMs)
        return;
    m_saveWarned = true;
    m_lastSaveWarningMs = now;
    qWarning().noquote() << QStringLiteral("Failed to save temporary file \"%1\"").arg(path);
}

bool Cache::writeBlobFile(const QString& path, const uint8_t* bytes, int32_t size, bool warnOnFailure)
{
    if (path.isEmpty() || !bytes || size < 1)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (warnOnFailure)
            warnSaveFailed(path);
        return false;
    }
    const uint8_t* out = bytes;
    int64_t outSize = size;
    uint8_t* sealed = nullptr;
    if (m_encrypt) {
        VCipher cipher;
        int32_t sealedSize = 0;
        if (initStoredValueCipher(cipher))
            sealed = cipher.encrypt(bytes, size, sealedSize);
        if (!sealed) {
            // Opening has already emptied the file, so it is removed instead of leaving a file
            // without content.
            file.close();
            file.remove();
            return false;
        }
        out = sealed;
        outSize = sealedSize;
    }
    // QFile buffers its writes, so a full disk may show only at the flush.
    const bool written = file.write(reinterpret_cast<const char*>(out), outSize) == outSize && file.flush();
    delete[] sealed;
    file.close();
    // A cut-short file would only fail its check word later.
    if (!written)
        file.remove();
    return written;
}

bool Cache::writeDataFile(const DBData* data)
{
    if (!data || !data->blob || data->size < 1)
        return false;
    return writeBlobFile(cacheFilePath(data->dataID, true), data->blob, data->size, true);
}

void Cache::writeItemFile(const DBSubItem* subItem)
{
    ObjMsg msg(kItemFileOpcode);
    subItem->write(msg);
    msg.finalize();
    writeBlobFile(cacheFilePath(subItem->itemID, true), msg.buffer(), msg.end(), false);
}

// checkFailed is set only when deciphering fails, which lets callers tell a damaged file from one
// that is missing or could not be read.
uint8_t* Cache::readCacheFile(const QString& path, int32_t& length, bool& checkFailed) const
{
    length = 0;
    checkFailed = false;
    if (path.isEmpty())
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const int64_t size = file.size();
    // The upper bound keeps the size within int32_t for the casts below.
    if (size <= 0 || size > kMaxCacheFileBytes)
        return nullptr;
    uint8_t* buffer = new (std::nothrow) uint8_t[size_t(size)];
    if (!buffer)
        return nullptr;
    if (file.read(reinterpret_cast<char*>(buffer), size) != size) {
        delete[] buffer;
        return nullptr;
    }
    file.close();
    if (!m_encrypt) {
        length = int32_t(size);
        return buffer;
    }
    VCipher cipher;
    if (!initStoredValueCipher(cipher)) {
        delete[] buffer;
        return nullptr;
    }
    if (!cipher.decryptInPlace(buffer, int32_t(size))) {
        delete[] buffer;
        checkFailed = true;
        return nullptr;
    }
    length = int32_t(size) - kCipherCheckWordBytes;
    // The check word precedes the content, so the content is moved to the front of the buffer,
    // with memmove because the two ranges may overlap.
    std::memmove(buffer, buffer + kCipherCheckWordBytes, size_t(length));
    return buffer;
}
