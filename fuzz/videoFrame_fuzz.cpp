// The video frame messages through a decoder thread's front end: byte 0 picks the thread's codec type
// (modulo 6), then records of a selector byte (even: OP_STREAM_FRAME, decoded at once; odd:
// OP_VIDEO_STREAM, queued), a 2-byte big-endian length and that many body bytes (the last record takes
// what remains). The queue is drained at the end as the decode timer would.
#include "base/objMsg.h"
#include "media/codecThreads.h"
#include "protocol/opcodes.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr int kCodecTypes = 6;
constexpr int kTimerTicksPerInput = 64;

ObjMsg* receivedMessage(int opcode, const uint8_t* body, size_t size)
{
    ObjMsg out(opcode);
    out.writeBytes(body, int32_t(size));
    out.finalize();
    ObjMsg* in = new ObjMsg(out.buffer(), out.end());
    in->rewindPayload();
    return in;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    VclientDecoderThread* thread = new VclientDecoderThread(nullptr, nullptr, 1, 2, data[0] % kCodecTypes);
    size_t at = 1;
    while (at + 3 <= size) {
        const uint8_t selector = data[at];
        const size_t declared = (size_t(data[at + 1]) << 8) | size_t(data[at + 2]);
        at += 3;
        const size_t length = declared < size - at ? declared : size - at;
        if (selector % 2 == 0)
            thread->handleStreamFrame(receivedMessage(OP_STREAM_FRAME, data + at, length));
        else
            thread->queueVideoStream(receivedMessage(OP_VIDEO_STREAM, data + at, length));
        at += length;
    }
    for (int i = 0; i < kTimerTicksPerInput && thread->queuedCount() > 0; ++i)
        thread->onTimer(VclientDecoderThread::kDecodeTimerId);
    thread->release();
    return 0;
}
