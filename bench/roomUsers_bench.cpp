// Room entry's participant list at 1,000, 10,000 and 100,000 people: the entry message that lists
// them all, then looking people up by id. Both are per person, so a flat figure from the smallest room
// to the largest shows a constant cost per operation.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr uint64_t kLocalUser = 1;
constexpr uint64_t kFirstId = 1000000;

class BenchRoom : public RoomApi {
public:
    BenchRoom()
        : RoomApi(kLocalUser, 0, 0, 9)
    {
    }
    void send(ObjMsg* msg, SendFlag, SendStream) override { msg->release(); }
    void sendToServer(ObjMsg* msg) override { msg->release(); }
    void sendToVideoAnalytics(ObjMsg* msg) override { msg->release(); }
};

// The server's list of people as it arrives on entry.
ObjMsg* entryMessage(int people)
{
    ObjMsg out(OP_ES_ROOM_ADD_USER);
    out.writeU32(uint32_t(people));
    for (int i = 0; i < people; ++i) {
        out.writeU64(kFirstId + uint64_t(i));
        out.writeString(QStringLiteral("Person %1").arg(i));
        out.writeString(QStringLiteral("person%1@example.org").arg(i));
        out.writeU64(uint64_t(i));
        out.writeU8(14);
        out.writeString(QStringLiteral("12.13.0.0"));
        out.writeString(QString());
        out.writeString(QString());
        out.writeU8(uint8_t(MeetingRoleParticipant));
        out.writeU8(1);
        out.writeU8(0x80);
    }
    out.finalize();
    return new ObjMsg(out.buffer(), out.end());
}

void roomEntry(benchmark::State& state, int people)
{
    double seconds = 0;
    int64_t persons = 0;
    for (auto _ : state) {
        auto room = std::make_unique<BenchRoom>();
        ObjMsg* msg = entryMessage(people);
        const auto start = std::chrono::steady_clock::now();
        room->onMessage(msg);
        const auto stop = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(stop - start).count();
        persons += people;
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        benchmark::DoNotOptimize(room->userCount());
    }
    state.counters["ns_per_person"] = persons ? seconds * 1e9 / double(persons) : 0;
}

// Looks every id of the room up in turn, in the list's order or shuffled.
template<typename Find> void walkIds(benchmark::State& state, int people, bool shuffled, Find find)
{
    std::vector<uint64_t> ids(static_cast<size_t>(people));
    for (int i = 0; i < people; ++i)
        ids[size_t(i)] = kFirstId + uint64_t(i);
    if (shuffled)
        std::shuffle(ids.begin(), ids.end(), std::mt19937(5));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(find(ids[next]));
        if (++next == ids.size())
            next = 0;
    }
}

// Looking people up by id, in the list's order (as the windows refresh their rows) and in a shuffled
// order. The shuffled walk of a large room misses the processor caches on every look-up: it shows the
// memory, not the look-up, so only the walk in order carries the goal.
void roomLookup(benchmark::State& state, int people, bool shuffled)
{
    BenchRoom room;
    room.onMessage(entryMessage(people));
    walkIds(state, people, shuffled, [&room](uint64_t id) { return room.findUser(id); });
}

void BM_RoomEntry1000(benchmark::State& state)
{
    roomEntry(state, 1000);
}
void BM_RoomEntry10000(benchmark::State& state)
{
    roomEntry(state, 10000);
}
void BM_RoomEntry100000(benchmark::State& state)
{
    roomEntry(state, 100000);
}
void BM_RoomLookup1000(benchmark::State& state)
{
    roomLookup(state, 1000, false);
}
void BM_RoomLookup10000(benchmark::State& state)
{
    roomLookup(state, 10000, false);
}
void BM_RoomLookup100000(benchmark::State& state)
{
    roomLookup(state, 100000, false);
}
void BM_RoomLookupShuffled1000(benchmark::State& state)
{
    roomLookup(state, 1000, true);
}
void BM_RoomLookupShuffled100000(benchmark::State& state)
{
    roomLookup(state, 100000, true);
}

// The same walk over a bare QHash from id to pointer: the node-based hash Qt offers for such an index, the
// reference the room's own index is held to. At 100,000 entries its table and nodes (about 5 MB) no longer
// fit the core's caches, so its growth from 1,000 shows what memory costs a hash of that kind.
void hashLookup(benchmark::State& state, int people)
{
    std::vector<std::unique_ptr<UserRecord>> users;
    QHash<uint64_t, UserRecord*> byId;
    for (int i = 0; i < people; ++i) {
        users.push_back(std::make_unique<UserRecord>());
        byId.insert(kFirstId + uint64_t(i), users.back().get());
    }
    walkIds(state, people, false, [&byId](uint64_t id) { return byId.value(id, nullptr); });
}
void BM_QHashLookup1000(benchmark::State& state)
{
    hashLookup(state, 1000);
}
void BM_QHashLookup100000(benchmark::State& state)
{
    hashLookup(state, 100000);
}

// The same walk over a bare absl::flat_hash_map, the kind of table the room's index is, reserved for the
// room as entry reserves it: what is left of the room's growth once its own code is taken away.
void flatHashLookup(benchmark::State& state, int people)
{
    std::vector<std::unique_ptr<UserRecord>> users;
    absl::flat_hash_map<uint64_t, UserRecord*> byId;
    byId.reserve(size_t(people));
    for (int i = 0; i < people; ++i) {
        users.push_back(std::make_unique<UserRecord>());
        byId.try_emplace(kFirstId + uint64_t(i), users.back().get());
    }
    walkIds(state, people, false, [&byId](uint64_t id) {
        const auto found = byId.find(id);
        return found == byId.end() ? nullptr : found->second;
    });
}
void BM_FlatHashLookup1000(benchmark::State& state)
{
    flatHashLookup(state, 1000);
}
void BM_FlatHashLookup100000(benchmark::State& state)
{
    flatHashLookup(state, 100000);
}

} // namespace

BENCHMARK(BM_RoomEntry1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomEntry10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomEntry100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_RoomLookup1000);
BENCHMARK(BM_RoomLookup10000);
BENCHMARK(BM_RoomLookup100000);
BENCHMARK(BM_RoomLookupShuffled1000);
BENCHMARK(BM_RoomLookupShuffled100000);
BENCHMARK(BM_QHashLookup1000);
BENCHMARK(BM_QHashLookup100000);
BENCHMARK(BM_FlatHashLookup1000);
BENCHMARK(BM_FlatHashLookup100000);
