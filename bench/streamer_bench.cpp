// 100 MB of mixed traffic (small commands and 64 KB content blocks) through two streamers joined in
// memory, next to a plain memcpy of the same bytes. A 100 Mbit/s link carries 12.5 MB/s.
#include "protocol/opcodes.h"
#include "protocol/stream.h"
#include "tests/support/joinedStreamers.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int64_t kTotalBytes = 100LL * 1000 * 1000;
constexpr int32_t kBlockBytes = 64 * 1024;
constexpr int32_t kCommandBytes = 180;
constexpr int kCommandsPerBlock = 24;

ObjMsg* filledMessage(uint16_t opcode, int32_t totalBytes, const std::vector<uint8_t>& pattern)
{
    ObjMsg* msg = new ObjMsg(opcode);
    msg->writeBytes(pattern.data(), totalBytes - kObjMsgHeaderBytes);
    msg->finalize();
    return msg;
}

void BM_StreamerMixedTraffic(benchmark::State& state)
{
    std::vector<uint8_t> pattern(kBlockBytes);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i * 131 + 7);
    int64_t carried = 0;
    for (auto _ : state) {
        JoinedStreamers link;
        link.b.setKeepDelivered(false);
        int64_t queued = 0;
        while (queued < kTotalBytes) {
            link.a.queueMessage(filledMessage(OP_CONTENT, kBlockBytes, pattern), OP_CONTENT, 0);
            queued += kBlockBytes;
            for (int i = 0; i < kCommandsPerBlock; ++i) {
                link.a.queueMessage(filledMessage(OP_CHAT_LINE, kCommandBytes, pattern), OP_CHAT_LINE, 0);
                queued += kCommandBytes;
            }
            link.run();
        }
        while (link.a.outstanding() > 0 || link.b.deliveredBytes() < uint64_t(queued))
            if (link.pumpAndRun() == 0)
                break;
        if (link.b.deliveredBytes() != uint64_t(queued))
            state.SkipWithError("not everything arrived");
        carried += queued;
    }
    state.SetBytesProcessed(carried);
}
BENCHMARK(BM_StreamerMixedTraffic)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state)
{
    std::vector<uint8_t> from(kBlockBytes, 0x5a);
    std::vector<uint8_t> to(kBlockBytes);
    const int64_t perRound = kBlockBytes + int64_t(kCommandsPerBlock) * kCommandBytes;
    int64_t carried = 0;
    for (auto _ : state) {
        int64_t copied = 0;
        while (copied < kTotalBytes) {
            std::memcpy(to.data(), from.data(), kBlockBytes);
            for (int i = 0; i < kCommandsPerBlock; ++i)
                std::memcpy(to.data() + i * kCommandBytes, from.data(), kCommandBytes);
            benchmark::ClobberMemory();
            copied += perRound;
        }
        carried += copied;
    }
    state.SetBytesProcessed(carried);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

} // namespace
