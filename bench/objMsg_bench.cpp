// Wire message speed: build, finalise, parse and read back a typical message and a media-sized one.
#include "base/objMsg.h"
#include "rowFailure.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kMediaBytes = 64 * 1024;

// A typical request: identifiers, numbers and a few short texts, 20 fields in all.
void writeTypical(ObjMsg& m, const Guid& session, const QString& name, const QString& text)
{
    m.writeGuid(session);
    m.writeU64(1234567890123ULL);
    m.writeU16(0);
    m.writeU32(42);
    m.writeString(name);
    m.writeU8(1);
    m.writeInt32(-7);
    m.writeString(text);
    m.writeU64(99);
    m.writeDouble(12.5);
    m.writeU16(3);
    m.writeU8(0);
    m.writeString(QStringLiteral("en"));
    m.writeU32(0x0a000001);
    m.writeInt64(-1);
    m.writeGuid(session);
    m.writeU8(2);
    m.writeString(name);
    m.writeU32(1600);
    m.writeU16(900);
}

void readTypical(ObjMsg& m)
{
    Guid g;
    uint64_t u64;
    uint32_t u32;
    uint16_t u16;
    uint8_t u8;
    int32_t i32;
    int64_t i64;
    double d;
    m.readGuid(g);
    m.readU64(u64);
    m.readU16(u16);
    m.readU32(u32);
    benchmark::DoNotOptimize(m.readString());
    m.readU8(u8);
    m.readInt32(i32);
    benchmark::DoNotOptimize(m.readString());
    m.readU64(u64);
    m.readDouble(d);
    m.readU16(u16);
    m.readU8(u8);
    benchmark::DoNotOptimize(m.readString());
    m.readU32(u32);
    m.readInt64(i64);
    m.readGuid(g);
    m.readU8(u8);
    benchmark::DoNotOptimize(m.readString());
    m.readU32(u32);
    if (!m.readU16(u16) || m.hasMore())
        std::abort();
    benchmark::DoNotOptimize(u16);
}

void BM_ObjMsgTypical20Fields(benchmark::State& state)
{
    const Guid session = Guid::generate();
    const QString name = QStringLiteral("Meeting room 4");
    const QString text = QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                           "e aus dem Besprechungsraum");
    int64_t bytes = 0;
    for (auto _ : state) {
        ObjMsg* out = new ObjMsg(31089);
        writeTypical(*out, session, name, text);
        out->finalize();
        ObjMsg* in = new ObjMsg(out->buffer(), out->end());
        if (!in->isValid())
            benchrow::failRow(state, "invalid message");
        readTypical(*in);
        bytes += out->end();
        in->release();
        out->release();
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_ObjMsgMedia64K(benchmark::State& state)
{
    const std::vector<uint8_t> frame(kMediaBytes, 0x5a);
    for (auto _ : state) {
        ObjMsg* out = new ObjMsg(24);
        out->writeU64(77);
        out->writeU32(kMediaBytes);
        out->writeBytes(frame.data(), kMediaBytes);
        out->finalize();
        ObjMsg* in = new ObjMsg(out->buffer(), out->end());
        uint64_t user = 0;
        uint32_t length = 0;
        const uint8_t* view = nullptr;
        in->readU64(user);
        in->readU32(length);
        if (!in->readView(int32_t(length), view))
            benchrow::failRow(state, "short frame");
        benchmark::DoNotOptimize(view);
        in->release();
        out->release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kMediaBytes);
}

// The reference for the media row: the two copies it makes, and nothing else. Building a message copies
// the payload into a fresh buffer behind the header and fields, and parsing copies that buffer into
// another fresh one, as the received message takes it; the media row can at best match this rate.
void BM_TwoCopies64K(benchmark::State& state)
{
    constexpr int32_t kFieldBytes = kObjMsgHeaderBytes + 8 + 4;
    const std::vector<uint8_t> frame(kMediaBytes, 0x5a);
    for (auto _ : state) {
        uint8_t* built = new uint8_t[size_t(kFieldBytes + kMediaBytes)];
        std::memset(built, 0, kFieldBytes);
        std::memcpy(built + kFieldBytes, frame.data(), kMediaBytes);
        benchmark::DoNotOptimize(built);
        uint8_t* received = new uint8_t[size_t(kFieldBytes + kMediaBytes)];
        std::memcpy(received, built, size_t(kFieldBytes + kMediaBytes));
        benchmark::DoNotOptimize(received);
        benchmark::ClobberMemory();
        delete[] received;
        delete[] built;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kMediaBytes);
}

} // namespace

BENCHMARK(BM_ObjMsgTypical20Fields);
BENCHMARK(BM_ObjMsgMedia64K);
BENCHMARK(BM_TwoCopies64K);
