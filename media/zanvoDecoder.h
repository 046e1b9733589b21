#pragma once
// Decoding of Zanvo frames into a 32-bit picture kept between frames.
#include "media/zanvoBits.h"
#include "media/zanvoState.h"
#include "media/zanvoTables.h"

#include <cstddef>
#include <cstdint>

// Bounds on decoded DCT values. Frames of 8-bit pictures stay far below them at every quality; a
// frame beyond them is damaged.
constexpr int32_t kZanvoMaxDcPredictor = 1 << 15;
constexpr uint64_t kZanvoMaxLevel = 1 << 16;

// Whether data can be a frame that paints the whole of a width x height picture: a full frame (the
// kind a stream sends first and after every change of size), with at least the bits every band of
// the picture takes (one tile code). A picture is sized only for such a frame, so a few bytes can
// never make a decoder allocate for a picture they do not paint.
bool zanvoFrameCanPaintPicture(const uint8_t* data, size_t size, int width, int height);

class ZanvoDecoder {
public:
    ZanvoDecoder();

    // Decodes one frame of `size` bytes into picture (width x height pixels 0x00RRGGBB, rows from the
    // top), which holds the previous picture of the stream. Answers the frame's status: 0, or one of
    // the kZanvoStatus values. Once the status is above 1 every later frame answers it at once.
    int decodeFrame(const uint8_t* data, size_t size, uint32_t* picture, int width, int height);

    int status() const { return m_status; }
    int quality() const { return m_quality; }

private:
    bool setUp(int width, int height);
    bool readBlockMap();
    bool readTiles();
    bool readBlockByBlock(int x, int y, int w, int h);
    bool readArea(int type, int x0, int y0, int w, int h);
    bool readColour(uint32_t* colour);
    bool readSolid(int x0, int y0, int w, int h);
    bool readTwoColour(int x0, int y0, int w, int h);
    bool readThreeColour(int x0, int y0, int w, int h);
    bool readPalette(int count, int x0, int y0, int w, int h);
    bool readRuns(const uint32_t* list, int n, int runParameter, int x0, int y0, int w, int h, int kind);
    bool readDctArea(int x0, int y0, int w, int h);
    bool readDctBlock(int x0, int y0, int w, int h);
    bool readChannel(ZanvoChannel& channel, const int32_t* table, int mode, int64_t values[64]);

    ZanvoGeometry m_geometry;
    ZanvoState m_state;
    ZanvoBitReader m_in;
    ZanvoTables m_tables;
    uint32_t* m_picture = nullptr;
    int m_quality = kZanvoDefaultQuality;
    int m_status = kZanvoStatusNotSetUp;
};
