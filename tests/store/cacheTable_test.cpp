// The cache's memory tables: the hash of identifiers that differ in a few bytes only, and look-ups, order
// and kept bytes across long runs of adds, replacements and removals that make the tables move their slots.
#include "store/cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include <QList>

namespace {

constexpr uint16_t kBlockType = 2;

// Identifiers as other hands make them: a counter in a few bytes, the rest fixed.
struct IdPattern {
    const char* name;
    std::function<Guid(uint32_t)> make;
};

Guid fixedWith(uint8_t fill)
{
    Guid g;
    for (uint8_t& b : g.bytes)
        b = fill;
    return g;
}

const std::vector<IdPattern>& idPatterns()
{
    static const std::vector<IdPattern> patterns = {
        { "counter in the first bytes",
            [](uint32_t n) {
                Guid g = fixedWith(0x11);
                for (int i = 0; i < 4; ++i)
                    g.bytes[i] = uint8_t(n >> (8 * i));
                return g;
            } },
        { "counter in the last bytes, big-endian",
            [](uint32_t n) {
                Guid g = fixedWith(0x22);
                for (int i = 0; i < 4; ++i)
                    g.bytes[15 - i] = uint8_t(n >> (8 * i));
                return g;
            } },
        { "counter in bytes 8 to 11",
            [](uint32_t n) {
                Guid g = fixedWith(0x33);
                for (int i = 0; i < 4; ++i)
                    g.bytes[8 + i] = uint8_t(n >> (8 * i));
                return g;
            } },
        { "counter repeated in every word",
            [](uint32_t n) {
                Guid g;
                for (int i = 0; i < 16; ++i)
                    g.bytes[i] = uint8_t((n >> ((i % 4) * 8)) ^ (i * 29));
                return g;
            } },
        { "counter in the high bytes of both halves",
            [](uint32_t n) {
                Guid g = fixedWith(0x44);
                g.bytes[6] = uint8_t(n);
                g.bytes[7] = uint8_t(n >> 8);
                g.bytes[14] = uint8_t(n >> 4);
                g.bytes[15] = uint8_t(n >> 12);
                return g;
            } },
    };
    return patterns;
}

// absl's tables take a 7-bit tag from the lowest bits of the hash and the group from the bits above:
// both must spread for identifiers like these, or look-ups compare many keys that do not match.
TEST(CacheKeyHash, SpreadsTagAndGroupBitsForPatternedIds)
{
    constexpr uint32_t kIds = 8192;
    constexpr int kGroups = 512; // 16 slots each, as in a table of 8192 slots
    for (const IdPattern& pattern : idPatterns()) {
        SCOPED_TRACE(pattern.name);
        std::vector<int> tags(128, 0);
        std::vector<int> groups(kGroups, 0);
        for (uint32_t n = 0; n < kIds; ++n) {
            const size_t h = cacheKeyHash(pattern.make(n));
            ++tags[h & 0x7f];
            ++groups[(h >> 7) % kGroups];
        }
        // Uniform would give 64 ids per tag and 16 per group.
        const auto [tagLow, tagHigh] = std::minmax_element(tags.begin(), tags.end());
        EXPECT_GE(*tagLow, 32);
        EXPECT_LE(*tagHigh, 110);
        EXPECT_LE(*std::max_element(groups.begin(), groups.end()), 40);
    }
}

TEST(CacheKeyHash, EqualIdsHashEqually)
{
    const Guid a = idPatterns()[3].make(77);
    Guid b;
    std::copy(std::begin(a.bytes), std::end(a.bytes), b.bytes);
    EXPECT_EQ(cacheKeyHash(a), cacheKeyHash(b));
    b.bytes[9] ^= 1;
    EXPECT_NE(cacheKeyHash(a), cacheKeyHash(b));
}

// Mixes of operations over a model of what the cache holds: taking the oldest (holes at the front),
// taking at random (holes everywhere, the table packs its slots again), replacing (the entry moves to
// the end). After each stretch every kept id is found with its own bytes, every removed one is absent,
// the kept bytes add up and the items come back in the order they were stored.
struct Mix {
    const char* name;
    int addPercent;
    int replacePercent;
    int removeOldestPercent; // the rest removes at random
};

QByteArray bytesOf(uint32_t n)
{
    // A size of its own per id, so a block found under another id's slot shows.
    return QByteArray(int(1 + n % 97), char('a' + n % 26));
}

TEST(CacheTable, LookUpsOrderAndKeptBytesFollowAModelAcrossSlotMoves)
{
    const std::vector<Mix> mixes = {
        { "oldest out, new in", 50, 0, 50 },
        { "random removals", 45, 5, 0 },
        { "replacements and both removals", 40, 30, 10 },
    };
    for (const IdPattern& pattern : idPatterns()) {
        for (const Mix& mix : mixes) {
            SCOPED_TRACE(std::string(pattern.name) + ", " + mix.name);
            Cache cache;
            std::vector<uint32_t> order; // the model: ids oldest first
            std::set<uint32_t> removed;
            uint32_t nextId = 0;
            std::mt19937 random(12345);
            int64_t bytes = 0;
            auto add = [&](uint32_t n) {
                const Guid id = pattern.make(n);
                const QByteArray content = bytesOf(n);
                DBData* block = new DBData(id, kBlockType, content.constData(), int32_t(content.size()));
                ASSERT_TRUE(cache.addData(block, false));
                block->release();
                cache.putItem(new DBItem(id, 1, Guid(), Guid(), uint16_t(n), QStringLiteral("i"), 6, 0, 0), true);
                bytes += content.size();
                order.push_back(n);
                removed.erase(n);
            };
            auto remove = [&](size_t at) {
                const uint32_t n = order[at];
                order.erase(order.begin() + std::ptrdiff_t(at));
                ASSERT_TRUE(cache.removeData(pattern.make(n)));
                ASSERT_TRUE(cache.removeItem(pattern.make(n), false));
                bytes -= bytesOf(n).size();
                removed.insert(n);
            };
            for (int i = 0; i < 2000; ++i)
                add(nextId++);
            for (int stretch = 0; stretch < 6; ++stretch) {
                for (int step = 0; step < 1500; ++step) {
                    const int roll = int(random() % 100);
                    if (order.empty() || roll < mix.addPercent) {
                        add(nextId++);
                    } else if (roll < mix.addPercent + mix.replacePercent) {
                        const size_t at = random() % order.size();
                        const uint32_t n = order[at];
                        remove(at);
                        add(n);
                    } else if (roll < mix.addPercent + mix.replacePercent + mix.removeOldestPercent) {
                        remove(0);
                    } else {
                        remove(random() % order.size());
                    }
                    if (::testing::Test::HasFatalFailure())
                        return;
                }
                ASSERT_EQ(cache.memoryBytes(), bytes);
                for (const uint32_t n : order) {
                    DBData* block = cache.getData(pattern.make(n), kBlockType, false);
                    ASSERT_NE(block, nullptr) << n;
                    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block->blob), block->size), bytesOf(n)) << n;
                    block->release();
                }
                for (const uint32_t n : removed)
                    ASSERT_EQ(cache.getData(pattern.make(n), kBlockType, false), nullptr) << n;
                QList<DBItem*> items;
                cache.allItems(items);
                ASSERT_EQ(size_t(items.size()), order.size());
                for (size_t i = 0; i < order.size(); ++i)
                    ASSERT_EQ(items[int(i)]->itemID, pattern.make(order[i])) << i;
            }
        }
    }
}

// The cap drops blocks oldest first also after the table has packed its slots and dropped its front.
TEST(CacheTable, MemoryCapDropsTheOldestAfterSlotMoves)
{
    const int32_t blockBytes = int32_t(kCacheMemoryCapBytes / 64);
    const IdPattern& pattern = idPatterns()[0];
    Cache cache;
    auto add = [&](uint32_t n) {
        const QByteArray content(blockBytes, char('0' + n % 10));
        DBData* block = new DBData(pattern.make(n), kBlockType, content.constData(), blockBytes);
        ASSERT_TRUE(cache.addData(block, false));
        block->release();
    };
    for (uint32_t n = 0; n < 64; ++n)
        add(n);
    // Scattered removals, then adds: the table packs its slots again.
    for (uint32_t n = 0; n < 64; ++n) {
        if (n % 4 != 3) {
            ASSERT_TRUE(cache.removeData(pattern.make(n)));
        }
    }
    for (uint32_t n = 64; n < 112; ++n)
        add(n);
    ASSERT_EQ(cache.memoryBytes(), int64_t(64) * blockBytes);
    // Four more push out the four oldest left: 3, 7, 11 and 15.
    for (uint32_t n = 112; n < 116; ++n)
        add(n);
    EXPECT_EQ(cache.memoryBytes(), int64_t(64) * blockBytes);
    for (uint32_t n = 0; n < 116; ++n) {
        const bool kept = n >= 64 || (n % 4 == 3 && n > 15);
        DBData* block = cache.getData(pattern.make(n), kBlockType, false);
        EXPECT_EQ(block != nullptr, kept) << n;
        if (block)
            block->release();
    }
}

// Adding a block again makes it the newest; an update replaces it where it stands. The cap shows which.
TEST(CacheTable, AnAddedAgainBlockIsNewestAndAnUpdatedOneKeepsItsPlace)
{
    const int32_t blockBytes = int32_t(kCacheMemoryCapBytes / 16);
    const IdPattern& pattern = idPatterns()[1];
    struct Case {
        const char* name;
        bool update;
        uint32_t dropped; // by the block added after the cap is reached
        uint32_t kept;
    };
    for (const Case& c : { Case { "added again", false, 1, 0 }, Case { "updated", true, 0, 1 } }) {
        SCOPED_TRACE(c.name);
        Cache cache;
        for (uint32_t n = 0; n < 16; ++n) {
            const QByteArray content(blockBytes, char('a' + n));
            DBData* block = new DBData(pattern.make(n), kBlockType, content.constData(), blockBytes);
            ASSERT_TRUE(cache.addData(block, false));
            block->release();
        }
        const QByteArray second(blockBytes, 'z');
        DBData again(pattern.make(0), kBlockType, second.constData(), blockBytes);
        if (c.update)
            ASSERT_TRUE(cache.updateData(&again));
        else
            ASSERT_TRUE(cache.addData(&again, false));
        ASSERT_EQ(cache.memoryBytes(), int64_t(16) * blockBytes);
        const QByteArray last(blockBytes, 'q');
        DBData* block = new DBData(pattern.make(16), kBlockType, last.constData(), blockBytes);
        ASSERT_TRUE(cache.addData(block, false));
        block->release();
        EXPECT_EQ(cache.memoryBytes(), int64_t(16) * blockBytes);
        EXPECT_EQ(cache.getData(pattern.make(c.dropped), kBlockType, false), nullptr);
        DBData* kept = cache.getData(pattern.make(c.kept), kBlockType, false);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->blob[0], uint8_t(c.kept == 0 ? 'z' : 'b'));
        kept->release();
        // The table holds each identifier once: a removal leaves no second copy behind.
        ASSERT_TRUE(cache.removeData(pattern.make(c.kept)));
        EXPECT_EQ(cache.getData(pattern.make(c.kept), kBlockType, false), nullptr);
    }
}

} // namespace
