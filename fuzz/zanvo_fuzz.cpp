// Zanvo decoder over a stream of frames: 2 bytes width, 2 bytes height (each taken modulo the fuzz
// size bound, plus 1), then frames of a 2-byte length and that many bytes; the last frame takes
// whatever remains.
#include "media/vclientZanvo.h"
#include "store/streamFrame.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr int kMaxFuzzDimension = 256;

int readU16(const uint8_t* p)
{
    return (int(p[0]) << 8) | int(p[1]);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int width = 1 + readU16(data) % kMaxFuzzDimension;
    const int height = 1 + readU16(data + 2) % kMaxFuzzDimension;
    VclientZanvo codec(1, 0);
    size_t at = 4;
    while (at < size) {
        size_t length = size - at;
        if (length >= 2) {
            const size_t declared = size_t(readU16(data + at));
            at += 2;
            length = declared < size - at ? declared : size - at;
        }
        StreamFrame* frame = codec.decode(data + at, int(length), width, height, false);
        if (frame) {
            // Touch the whole picture, so that a short buffer shows up under the sanitizers.
            volatile uint8_t sink = 0;
            for (int i = 0; i < frame->m_size; ++i)
                sink = sink ^ frame->m_data[i];
            frame->release();
        }
        at += length;
    }
    return 0;
}
