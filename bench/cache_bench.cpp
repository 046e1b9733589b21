// Content cache speed: adding and fetching data blocks through memory and through the enciphered disk
// store, 10000 small blocks and blocks of 1 MB (60 in memory, below the memory cap, 100 through the
// disk), with the time of one add or fetch reported.
#include "base/log.h"
#include "rowFailure.h"
#include "store/cache.h"
#include "store/dbItem.h"

#include <absl/container/flat_hash_map.h>
#include <absl/hash/hash.h>
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kBenchDataType = 2;

void quietSink(const QString&) { }

Guid benchGuid(int n)
{
    Guid g;
    for (int i = 0; i < 16; ++i)
        g.bytes[i] = uint8_t((n >> ((i % 4) * 8)) ^ (i * 29));
    return g;
}

// A private settings store and data directory, so a run touches nothing of the user's.
const QString& benchDataDirectory()
{
    static QTemporaryDir dir;
    static const bool once = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + QStringLiteral("/config"));
        setLogLineSink(quietSink);
        return true;
    }();
    (void)once;
    static const QString path = dir.path() + QStringLiteral("/data/");
    return path;
}

// Arguments: number of blocks, bytes per block, disk store (0 memory only, 1 disk). With the disk store
// the blocks are fetched after the memory copies are dropped, so every fetch reads and deciphers a file.
void BM_CacheAddFetch(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int32_t bytes = int32_t(state.range(1));
    const bool disk = state.range(2) != 0;
    const QString dataDirectory = benchDataDirectory();
    QDir().mkpath(dataDirectory);
    std::vector<Guid> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(benchGuid(i + 1));
    const QByteArray payload(bytes, '\x6b');

    for (auto _ : state) {
        Cache cache;
        if (disk)
            cache.enableDiskCache(dataDirectory);
        for (const Guid& id : ids) {
            DBData* block = new DBData(id, kBenchDataType, payload.constData(), bytes);
            if (!cache.addData(block, true))
                benchrow::failRow(state, "addData failed");
            block->release();
        }
        if (disk)
            cache.clearData();
        for (const Guid& id : ids) {
            DBData* block = cache.getData(id, kBenchDataType, true);
            if (!block || block->size != bytes) {
                benchrow::failRow(state, "getData failed");
                break;
            }
            benchmark::DoNotOptimize(block->blob);
            block->release();
        }
    }
    const double operations = 2.0 * count;
    state.counters["per_op"]
        = benchmark::Counter(operations, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * count * bytes);
}

// A fetch, a removal and an add again through memory at a given table size: the cost per operation must
// not grow with the number of blocks kept. In order, each round takes the oldest block and stores it
// again as the newest (the order the memory cap drops blocks in); shuffled, the blocks are visited
// out of order, which adds the processor cache's misses of a large table to the same work.
void cacheMemoryAt(benchmark::State& state, int count, bool shuffled)
{
    benchDataDirectory(); // quiet log
    std::vector<Guid> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(benchGuid(i + 1));
    const QByteArray payload(64, '\x6b');
    Cache cache;
    for (const Guid& id : ids) {
        DBData* block = new DBData(id, kBenchDataType, payload.constData(), payload.size());
        cache.addData(block, false);
        block->release();
    }
    size_t next = 0;
    for (auto _ : state) {
        const Guid& id = ids[next];
        next = (next + (shuffled ? 7919 : 1)) % ids.size();
        DBData* block = cache.getData(id, kBenchDataType, false);
        if (!block) {
            benchrow::failRow(state, "getData failed");
            break;
        }
        block->release();
        // Take it out and store it again at the end, as a peer's update does.
        cache.removeData(id);
        DBData* again = new DBData(id, kBenchDataType, payload.constData(), payload.size());
        cache.addData(again, false);
        again->release();
    }
    benchmark::DoNotOptimize(cache.memoryBytes());
}

// The reference for the rows above: the same rounds of the same ids and blocks on a bare
// absl::flat_hash_map from id to block, with absl's own hash. Its growth from 1,000 to 100,000 blocks
// is what the processor's caches alone add to a hash look-up, a removal and an insertion.
struct BareGuidHash {
    size_t operator()(const Guid& g) const
    {
        return absl::Hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(g.bytes), sizeof g.bytes));
    }
};

void bareMapAt(benchmark::State& state, int count)
{
    std::vector<Guid> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(benchGuid(i + 1));
    const QByteArray payload(64, '\x6b');
    absl::flat_hash_map<Guid, DBData*, BareGuidHash> map;
    for (const Guid& id : ids)
        map.emplace(id, new DBData(id, kBenchDataType, payload.constData(), payload.size()));
    size_t next = 0;
    for (auto _ : state) {
        const Guid& id = ids[next];
        next = (next + 1) % ids.size();
        const auto found = map.find(id);
        if (found == map.end()) {
            benchrow::failRow(state, "find failed");
            break;
        }
        DBData* block = found->second;
        block->addRef();
        benchmark::DoNotOptimize(block);
        block->release();
        const auto gone = map.find(id);
        gone->second->release();
        map.erase(gone);
        DBData* again = new DBData(id, kBenchDataType, payload.constData(), payload.size());
        if (!map.emplace(id, again).second)
            benchrow::failRow(state, "emplace failed");
    }
    for (const auto& entry : map)
        entry.second->release();
}

void BM_CacheMemoryBareMap1000(benchmark::State& state)
{
    bareMapAt(state, 1000);
}
void BM_CacheMemoryBareMap100000(benchmark::State& state)
{
    bareMapAt(state, 100000);
}

void BM_CacheMemory1000(benchmark::State& state)
{
    cacheMemoryAt(state, 1000, false);
}
void BM_CacheMemory10000(benchmark::State& state)
{
    cacheMemoryAt(state, 10000, false);
}
void BM_CacheMemory100000(benchmark::State& state)
{
    cacheMemoryAt(state, 100000, false);
}
void BM_CacheMemoryShuffled1000(benchmark::State& state)
{
    cacheMemoryAt(state, 1000, true);
}
void BM_CacheMemoryShuffled100000(benchmark::State& state)
{
    cacheMemoryAt(state, 100000, true);
}

} // namespace

BENCHMARK(BM_CacheMemory1000);
BENCHMARK(BM_CacheMemory10000);
BENCHMARK(BM_CacheMemory100000);
BENCHMARK(BM_CacheMemoryBareMap1000);
BENCHMARK(BM_CacheMemoryBareMap100000);
BENCHMARK(BM_CacheMemoryShuffled1000);
BENCHMARK(BM_CacheMemoryShuffled100000);
BENCHMARK(BM_CacheAddFetch)
    ->ArgNames({ "blocks", "bytes", "disk" })
    ->Args({ 10000, 256, 0 })
    ->Args({ 10000, 256, 1 })
    ->Args({ 60, 1 << 20, 0 }) // 100 would pass the memory cap, which drops the oldest
    ->Args({ 100, 1 << 20, 1 })
    ->Unit(benchmark::kMillisecond);
