#pragma once
// A room's content cache: its items, sub-items and data blocks in memory, and, once the disk store is
// on, data blocks and the last file sub-item of file items in enciphered files below the data directory,
// "ContentCache/<bucket>/<guid>". Used only on the room session's thread; takes no locks.
#include "base/guid.h"
#include "store/dbItem.h"

#include <QList>
#include <QString>
#include <absl/container/flat_hash_set.h>
#include <cstddef>
#include <cstdint>
#include <vector>

// Buckets of the disk store, "000" to "099"; the exit trim walks the same ones.
constexpr int cacheBucketCount = 100;
// Blocks at least this large stay on disk only once written (enciphered files; 10000000 otherwise).
constexpr int32_t kCacheMemoryLimitEnciphered = 2000000;
constexpr int32_t kCacheMemoryLimitPlain = 10000000;
// Bytes of data blocks the memory store keeps in all; past it the oldest blocks leave memory (a block
// written to disk is still read from there).
constexpr int64_t kCacheMemoryCapBytes = 64 * 1024 * 1024;
// A cache file larger than this is not read.
constexpr int64_t kMaxCacheFileBytes = 0x7fff0000;
constexpr int64_t kCacheSaveWarningIntervalMs = 60000;
// The oldest store layout that is still read; older stores are wiped when the disk store turns on.
extern const char* const kOldestCacheVersion;
// Recorded as "FileCacheVersion" when the store's directory is created.
extern const char* const kCacheWriterVersion;

// The bucket of an identifier: its first four bytes, big-endian, modulo cacheBucketCount.
int cacheBucketOf(const Guid& id);
// "000" ... "099".
QString cacheBucketName(int bucket);

// The memory tables' hash of an identifier. Every bit of it depends on all 16 bytes: the hash table
// takes a 7-bit tag from the lowest bits, and identifiers from other hands may differ in a few bytes only.
size_t cacheKeyHash(const Guid& id);

// Four dot-separated decimal parts compared in order (a part that is no number counts as 0); false when
// either text has not exactly four parts.
bool versionAtLeast(const QString& a, const QString& b);

class Cache {
public:
    Cache();
    virtual ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // Items. adopt: the caller's reference passes to the cache; otherwise the cache keeps a copy.
    void putItem(DBItem* item, bool adopt);
    bool updateItem(const DBItem* item);
    bool getItem(DBItem* item) const;
    bool moveItem(const Guid& itemID, const Guid& parentID, uint16_t sortIdx);
    bool removeItem(const Guid& itemID, bool removeFiles);
    // Pointers without references, valid while the cache keeps the items.
    bool allItems(QList<DBItem*>& list) const;
    int nextSortIndex(const Guid& parentID) const;
    int childCount(const Guid& parentID) const;
    int siblingIndex(const Guid& itemID) const;

    // Sub-items.
    void addSubItem(DBSubItem* subItem, bool adjustSize, bool adopt);
    bool updateSubItem(const DBSubItem* subItem);
    bool getSubItem(DBSubItem* subItem) const;
    // Pointers without references, valid while the cache keeps the sub-items.
    bool getSubItems(const Guid& itemID, QList<DBSubItem*>& list);
    bool removeSubItem(const Guid& subitemID);
    void removeSubItemsOf(const Guid& itemID);
    void removeSubItemData(const DBSubItem* subItem);

    // Data blocks. addData never takes the caller's reference: the cache adds its own when it keeps the
    // block in memory, so the caller's pointer stays valid until the caller releases it, whether the
    // block stays in memory or lives on disk only. False only for a block of size 0 (not kept).
    bool addData(DBData* data, bool write);
    // The block with one reference for the caller, who releases it; null when absent. A block read from
    // disk is the caller's alone (it is not kept in memory).
    DBData* getData(const Guid& dataID, uint16_t type, bool allowDisk);
    // Rewrites the block's file and replaces the kept block by a copy; the caller keeps its reference.
    bool updateData(const DBData* data);
    bool removeData(const Guid& dataID);
    bool removeDataIfUnused(const Guid& dataID, bool removeFiles);
    void clearData();
    void deleteAll();
    // Bytes of the data blocks kept in memory.
    int64_t memoryBytes() const;

    // Disk store. dataDirectory ends with "/".
    void enableDiskCache(const QString& dataDirectory);
    bool diskCacheEnabled() const { return m_diskEnabled; }
    const QString& baseDirectory() const { return m_baseDirectory; }
    QString cacheFilePath(const Guid& id, bool create);
    bool writeDataFile(const DBData* data);
    virtual void removeCacheFile(const Guid& id);

private:
    // Entries in insertion order, each holding one reference to its record, found by key through a hash.
    // A taken entry leaves a hole that a later put clears away once holes outnumber entries, so a put,
    // find or take costs the same at any size and walks keep the order of insertion.
    template<typename T> class Table {
    public:
        Table() = default;
        ~Table() { clear(); }
        Table(const Table&) = delete;
        Table& operator=(const Table&) = delete;

        T* find(const Guid& key) const;
        // Stores the record (its reference passes to the table) in key's entry or a new last one.
        void put(const Guid& key, T* record);
        // As put, for a key the table does not hold (the caller has just taken it out).
        void append(const Guid& key, T* record);
        // Takes the entry out; the caller gets the table's reference. Null when absent.
        T* take(const Guid& key);
        void clear();
        int size() const { return int(m_index.size()); }
        // Sum of the records' weights (a data block's bytes; 0 for other records).
        int64_t weight() const { return m_weight; }

        // Calls f(record) for each entry, oldest first.
        template<typename F> void forEach(F f) const
        {
            for (size_t i = m_first; i < m_slots.size(); ++i)
                if (T* record = m_slots[i].record)
                    f(record);
        }
        // Takes out, oldest first, each entry for which take(record) answers true, and hands it to done,
        // which gets the table's reference; stops when more() answers false.
        template<typename Take, typename Done, typename More> void takeWhere(Take takeIt, Done done, More more)
        {
            for (size_t i = m_first; i < m_slots.size() && more(); ++i) {
                T* record = m_slots[i].record;
                if (record && takeIt(record))
                    done(takeSlot(i));
            }
        }

    private:
        struct Entry {
            Guid key;
            T* record; // null: a hole left by a take
            int64_t weight;
        };
        // The index holds positions only and finds a key through its slot, so it stays a few bytes an
        // entry and within the processor's caches at sizes where a copy of every key would not.
        struct PositionHash {
            using is_transparent = void;
            const Table* table = nullptr;
            size_t operator()(uint32_t position) const { return cacheKeyHash(table->keyAt(position)); }
            size_t operator()(const Guid& key) const { return cacheKeyHash(key); }
        };
        struct PositionEq {
            using is_transparent = void;
            const Table* table = nullptr;
            bool operator()(uint32_t a, uint32_t b) const { return a == b; }
            bool operator()(uint32_t position, const Guid& key) const { return table->keyAt(position) == key; }
            bool operator()(const Guid& key, uint32_t position) const { return table->keyAt(position) == key; }
        };
        const Guid& keyAt(uint32_t position) const { return m_slots[size_t(position - m_base)].key; }
        // Clears slot i, whose position has left the index, and gives its record.
        T* detachSlot(size_t i);
        T* takeSlot(size_t i);
        void compact();

        std::vector<Entry> m_slots;
        // A position is m_base plus the slot's index.
        absl::flat_hash_set<uint32_t, PositionHash, PositionEq> m_index { 0, PositionHash { this },
            PositionEq { this } };
        uint32_t m_base = 0;
        size_t m_first = 0; // no entry before this slot
        int64_t m_weight = 0;
    };

    bool ensureCacheDirectory();
    // Replaces the file's content by the bytes, enciphered; a cut-short file is removed.
    bool writeBlobFile(const QString& path, const uint8_t* bytes, int32_t size, bool warnOnFailure);
    // The plain content of a cache file in a new[] buffer that the caller frees; null when the file cannot
    // be read or is empty, or when it fails its check word (checkFailed is then set).
    uint8_t* readCacheFile(const QString& path, int32_t& length, bool& checkFailed) const;
    void writeItemFile(const DBSubItem* subItem);
    void warnSaveFailed(const QString& path);
    void lowerSubitemsSize(const Guid& itemID, int32_t by);
    bool countsForPosition(const DBItem* item, bool& zeroCounted) const;
    // Stores the block (its reference passes to the table), then drops the oldest other blocks from
    // memory until the kept bytes are within kCacheMemoryCapBytes. taken: the table holds no block of
    // its identifier (it was just taken out), so the block goes last without a look-up.
    void keepData(DBData* data, bool taken);

    QString m_baseDirectory;
    Table<DBItem> m_items;
    Table<DBSubItem> m_subItems;
    Table<DBData> m_data;
    bool m_diskEnabled = false;
    const bool m_encrypt = true;
    int64_t m_lastSaveWarningMs = 0;
    bool m_saveWarned = false;
};
