#pragma once
// I420 pictures into 24-bit RGB rows: BT.601 studio range to full-range RGB in 16.16 fixed point,
//   R = (76309 (Y - 16) + 104597 (V - 128)) >> 16
//   G = (76309 (Y - 16) - 25675 (U - 128) - 53279 (V - 128)) >> 16
//   B = (76309 (Y - 16) + 132201 (U - 128)) >> 16
// each clamped to 0..255; two neighbouring pixels share a chroma sample, two rows a chroma row. Vector
// code where the processor has AVX2, the same bytes without it.
#include <cstddef>
#include <cstdint>

enum class RgbByteOrder {
    RedFirst, // red, green, blue
    BlueFirst, // blue, green, red (a 24-bit BMP's pixels)
};

enum class RgbRowOrder {
    TopFirst,
    BottomFirst,
};

struct I420Planes {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    ptrdiff_t yStride = 0;
    ptrdiff_t uStride = 0;
    ptrdiff_t vStride = 0;
    int width = 0;
    int height = 0;
};

// The whole picture into rows of outStride bytes (at least width * 3; padding bytes are left as they
// are), the picture's top row first or last.
void i420ToRgb(const I420Planes& planes, uint8_t* out, ptrdiff_t outStride, RgbByteOrder order, RgbRowOrder rows);
