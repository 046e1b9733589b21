#pragma once
// Encoding of 32-bit pictures into Zanvo frames against a reference picture: what the receiver is
// believed to show.
#include "media/zanvoBits.h"
#include "media/zanvoState.h"
#include "media/zanvoTables.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class ZanvoEncoder {
public:
    ZanvoEncoder();

    // Encodes input (width x height pixels 0x00RRGGBB, rows from the top; the top bytes are cleared
    // here) against reference, which is brought up to date. The caller keeps width and height fixed
    // between frames that are not key frames. Answers the status; the frame is frameData() and
    // frameSize() (0 bytes when the status is above 1).
    int encodeFrame(uint32_t* input, uint32_t* reference, int width, int height, bool keyFrame, int quality);

    // Above kZanvoMaxQuality the status becomes kZanvoStatusBadQuality.
    bool setQuality(int quality);
    // Room for a frame of this many bytes before the buffer has to grow.
    bool reserveFrame(size_t bytes) { return m_out.reserve(bytes); }

    const uint8_t* frameData() const { return m_out.data(); }
    size_t frameSize() const { return m_frameSize; }
    int status() const { return m_status; }
    int quality() const { return m_quality; }
    int blockThreshold() const { return m_blockThreshold; }
    int accumulationThreshold() const { return m_accumulationThreshold; }
    // One byte per block: the change measure held back so far.
    const uint8_t* accumulation() const { return m_accumulation.get(); }

private:
    bool setUp(int width, int height);
    int detectChanges();
    int blockMeasure(int bx, int by) const;
    void writeBlockMap();
    void writeTiles();
    void writeBlockByBlock(int x, int y, int w, int h);
    bool tileWhollyCoded(int x, int y, int w, int h) const;
    bool everyBlockRich(int x, int y, int w, int h) const;
    int distinctColours(int x0, int y0, int w, int h, int limit, uint32_t* found) const;
    void writeColour(uint32_t colour);
    void writeSolid(int x0, int y0, int w, int h, uint32_t colour);
    void writeTwoColour(int x0, int y0, int w, int h, uint32_t first, uint32_t second);
    void writeRuns(const uint32_t* list, int n, int runParameter, int x0, int y0, int w, int h);
    void writeDctArea(int x0, int y0, int w, int h);
    void writeDctBlock(int x0, int y0, int w, int h);
    int chooseTableSet(const int32_t luma[64]);

    ZanvoGeometry m_geometry;
    ZanvoState m_state;
    ZanvoBitWriter m_out;
    ZanvoTables m_tables;
    uint32_t* m_input = nullptr;
    uint32_t* m_reference = nullptr;
    std::unique_ptr<uint8_t[]> m_accumulation;
    size_t m_accumulationCapacity = 0;
    int32_t m_histogram[kZanvoGradientBins] = {};
    size_t m_frameSize = 0;
    int m_quality = kZanvoDefaultQuality;
    int m_blockThreshold = 0;
    int m_accumulationThreshold = 0;
    int m_status = kZanvoStatusNotSetUp;
};
