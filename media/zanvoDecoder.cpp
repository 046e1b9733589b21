/*
 * Reads a frame bit by bit and paints it over the previous picture. decodeFrame checks the header
 * and fills the block map, then readTiles walks the picture band by band and sends each area to a
 * solid, run or DCT reader. The colour cache, fill colour, colour pair and channel predictors in
 * m_state change as areas are read, so reads and updates must come in the order in which
 * ZanvoEncoder makes them. A reader that returns false ends the frame, and decodeFrame turns that
 * into a lasting status.
 */
#include "media/zanvoDecoder.h"

#include "media/zanvoTransform.h"

#include <algorithm>

namespace {

// How a DCT block is coded: the bits 0 stand for BlockFull, 11 for BlockDcOnly, 101 for
// BlockRepeat and 100 for BlockFullFine, which uses the second pair of tables.
enum BlockMode {
    BlockFull,
    BlockDcOnly,
    BlockFullFine,
    BlockRepeat,
};

enum RunKind {
    RunTwoColour,
    RunThreeColour,
    RunPalette,
};

constexpr int kRunParameterColours = 2;
constexpr int kRunParameterPalette = 1;
constexpr int kLargeCategory = 7;
constexpr int kLargeDcParameter = 5;
constexpr uint64_t kMaxCategorised = 63;

// The colour an explicit pixel of a three-colour area takes, given the prediction and one bit.
uint32_t threeColourChoice(const uint32_t* list, uint32_t prediction, bool bit)
{
    // An explicit pixel differs from its prediction, so two colours are left and one bit picks
    // between them. With prediction list[1], a 1 gives list[0] and a 0 gives list[2].
    if (prediction == list[0])
        return bit ? list[1] : list[2];
    if (prediction == list[1])
        return bit ? list[0] : list[2];
    return bit ? list[0] : list[1];
}

// The bits of a full frame besides its tiles: the start, detail and end markers, the mode and the quality.
constexpr uint64_t kFullFrameFixedBits = 3 * kZanvoMarkerBits + kZanvoModeBits + kZanvoQualityBits;
// The fewest bits a band of tiles takes: one tile code.
constexpr uint64_t kMinBandBits = 2;

} // namespace

bool zanvoFrameCanPaintPicture(const uint8_t* data, size_t size, int width, int height)
{
    ZanvoGeometry geometry;
    if (!data || !geometry.set(width, height))
        return false;
    ZanvoBitReader in(data, size);
    if (in.bits(kZanvoMarkerBits) != kZanvoStartMarker)
        return false;
    const uint32_t mode = in.bits(kZanvoModeBits);
    if (mode != ZanvoModeFull && mode != ZanvoModeFullWithMap)
        return false;
    // Rounded up, as a last, lower band takes a tile code too: a height of 100 in bands of 16
    // makes 7 bands and at least 14 bits.
    const uint64_t bands = uint64_t((height + geometry.bandHeight - 1) / geometry.bandHeight);
    return uint64_t(size) * 8 >= kFullFrameFixedBits + bands * kMinBandBits;
}

ZanvoDecoder::ZanvoDecoder()
{
    zanvoBuildDequantTables(m_quality, m_tables);
}

bool ZanvoDecoder::setUp(int width, int height)
{
    ZanvoGeometry geometry;
    if (!geometry.set(width, height)) {
        m_status = kZanvoStatusBadSize;
        return false;
    }
    if (!m_state.allocate(geometry)) {
        m_status = kZanvoStatusNoMemory;
        return false;
    }
    m_geometry = geometry;
    m_state.resetFrame();
    m_status = kZanvoStatusOk;
    return true;
}

int ZanvoDecoder::decodeFrame(const uint8_t* data, size_t size, uint32_t* picture, int width, int height)
{
    // An earlier failure may have left the picture half painted, and later frames build on it, so
    // the decoder stays stopped.
    if (m_status > kZanvoStatusNotSetUp)
        return m_status;
    if (!setUp(width, height))
        return m_status;
    if (!picture) {
        m_status = kZanvoStatusNoMemory;
        return m_status;
    }
    m_picture = picture;
    m_in.reset(data, size);
    // This status is returned but not stored: nothing has been painted yet, so the next frame can
    // still be decoded.
    if (m_in.bits(kZanvoMarkerBits) != kZanvoStartMarker)
        return kZanvoStatusNoStartMarker;

    const int mode = int(m_in.bits(kZanvoModeBits));
    uint8_t* map = m_state.blockMap();
    const size_t blocks = size_t(m_geometry.blockCount());
    m_state.m_mapInUse = mode != ZanvoModeFull;
    if (mode == ZanvoModeUnchanged) {
        std::fill_n(map, blocks, uint8_t(0));
    } else if (mode == ZanvoModeChanges) {
        if (!readBlockMap()) {
            m_status = kZanvoStatusBadData;
            return m_status;
        }
    } else {
        std::fill_n(map, blocks, uint8_t(1));
    }

    if (mode != ZanvoModeUnchanged) {
        if (m_in.bits(kZanvoMarkerBits) != kZanvoDetailMarker) {
            m_status = kZanvoStatusBadData;
            return m_status;
        }
        const int quality = int(m_in.bits(kZanvoQualityBits));
        if (quality > kZanvoMaxQuality) {
            m_status = kZanvoStatusBadQuality;
            return m_status;
        }
        if (quality != m_quality) {
            m_quality = quality;
            zanvoBuildDequantTables(m_quality, m_tables);
        }
        if (!readTiles()) {
            m_status = kZanvoStatusBadData;
            return m_status;
        }
    }
    // A matching end marker shows that the reader kept in step through the whole frame; failed()
    // is asked too, since bits from a failed reader prove nothing.
    if (m_in.bits(kZanvoMarkerBits) != kZanvoEndMarker || m_in.failed()) {
        m_status = kZanvoStatusBadData;
        return m_status;
    }
    return kZanvoStatusOk;
}

// Each run is the distance to the next entry that differs from its prediction, with 0 for no more.
// A run of 3 over four entries means two predicted, the third flipped, and then a new run is read
// for the fourth.
bool ZanvoDecoder::readBlockMap()
{
    uint8_t* map = m_state.blockMap();
    const int cols = m_geometry.blockCols;
    const uint64_t total = uint64_t(m_geometry.blockCount());
    uint64_t run = m_in.eg(3);
    if (run > total)
        return false;
    uint64_t index = 0;
    for (int by = 0; by < m_geometry.blockRows; ++by) {
        uint8_t* entry = map + size_t(by) * size_t(cols);
        const uint8_t* above = entry - cols;
        for (int bx = 0; bx < cols; ++bx, ++index) {
            uint8_t prediction;
            // The entries to the left and above are already decoded. When left and above-left
            // agree, the entry above is the guess, otherwise the left one; the first row and first
            // column use the one neighbour they have.
            if (by == 0)
                prediction = bx == 0 ? 0 : entry[bx - 1];
            else if (bx == 0)
                prediction = above[0];
            else
                prediction = entry[bx - 1] == above[bx - 1] ? above[bx] : entry[bx - 1];
            if (run == 1) {
                entry[bx] = prediction ^ 1;
                if (index + 1 < total) {
                    run = m_in.eg(3);
                    if (run > total - index - 1)
                        return false;
                }
            } else {
                if (run > 1)
                    --run;
                entry[bx] = prediction;
            }
        }
    }
    return !m_in.failed();
}

bool ZanvoDecoder::readTiles()
{
    const int width = m_geometry.width;
    const int height = m_geometry.height;
    const int tileWidth = m_geometry.tileWidth;
    for (int y = 0; y < height; y += m_geometry.bandHeight) {
        const int th = std::min(m_geometry.bandHeight, height - y);
        int x = 0;
        while (x < width) {
            if (m_in.failed())
                return false;
            const int tw = std::min(tileWidth, width - x);
            if (m_state.m_mapInUse) {
                const int coded = m_state.codedBlocksIn(x, y, tw, th);
                if (coded == 0) {
                    x += tw;
                    continue;
                }
                const int blocks = ((tw + 7) / 8) * ((th + 7) / 8);
                // A partly changed tile carries no tile code; its coded blocks are read one at a
                // time. Sizes round up to whole blocks: 20 x 16 pixels make 3 x 2 = 6.
                if (coded < blocks) {
                    if (!readBlockByBlock(x, y, tw, th))
                        return false;
                    x += tw;
                    continue;
                }
            }
            const bool beforeEdge = x + tw < width;
            const uint64_t tilesLeft = uint64_t((width - x + tileWidth - 1) / tileWidth);
            const uint32_t f = m_in.bits(2);
            if (f == 3) {
                if (!readThreeColour(x, y, tw, th))
                    return false;
                x += tw;
            } else if (f == 1 || f == 2) {
                const uint64_t extra = beforeEdge ? m_in.ag(1) : 0;
                if (m_in.failed())
                    return false;
                // The count comes from the data, so it is held to the tiles left in the band. At x
                // 64 of width 100 with tiles of 32, two are left and w is at most min(64, 36) =
                // 36.
                const uint64_t tiles = std::min(extra + 1, tilesLeft);
                const int w = int(std::min<uint64_t>(tiles * uint64_t(tileWidth), uint64_t(width - x)));
                if (!(f == 1 ? readSolid(x, y, w, th) : readTwoColour(x, y, w, th)))
                    return false;
                x += w;
            } else {
                // Code 0 covers tiles with more than three colours. A count above 0 is a stretch
                // of DCT tiles; 0 means that this one tile is split into blocks. The last tile of
                // a band needs one bit for this.
                const uint64_t tiles = beforeEdge ? m_in.ag(1) : m_in.bits(1);
                if (m_in.failed())
                    return false;
                if (tiles > 0) {
                    const int w = int(
                        std::min<uint64_t>(std::min(tiles, tilesLeft) * uint64_t(tileWidth), uint64_t(width - x)));
                    if (!readDctArea(x, y, w, th))
                        return false;
                    x += w;
                } else {
                    if (!readBlockByBlock(x, y, tw, th))
                        return false;
                    x += tw;
                }
            }
        }
    }
    return !m_in.failed();
}

bool ZanvoDecoder::readBlockByBlock(int x, int y, int w, int h)
{
    const uint8_t* map = m_state.blockMap();
    for (int by = y; by < y + h; by += kZanvoBlockSize) {
        for (int bx = x; bx < x + w; bx += kZanvoBlockSize) {
            if (!map[size_t(by / kZanvoBlockSize) * size_t(m_geometry.blockCols) + size_t(bx / kZanvoBlockSize)])
                continue;
            if (m_in.failed())
                return false;
            // The type is the number of colours in the block, or ZanvoAreaDct for too many. A
            // value above kZanvoMaxPalette would overrun the list in readPalette.
            const uint64_t type = m_in.ag(1);
            if (type > uint64_t(kZanvoMaxPalette))
                return false;
            const int bw = std::min(kZanvoBlockSize, m_geometry.width - bx);
            const int bh = std::min(kZanvoBlockSize, m_geometry.height - by);
            if (!readArea(int(type), bx, by, bw, bh))
                return false;
        }
    }
    return true;
}

bool ZanvoDecoder::readArea(int type, int x0, int y0, int w, int h)
{
    switch (type) {
    case ZanvoAreaDct:
        return readDctArea(x0, y0, w, h);
    case ZanvoAreaSolid:
        return readSolid(x0, y0, w, h);
    case ZanvoAreaTwoColour:
        return readTwoColour(x0, y0, w, h);
    case ZanvoAreaThreeColour:
        return readThreeColour(x0, y0, w, h);
    default:
        return readPalette(type, x0, y0, w, h);
    }
}

// A 1 bit names a cached colour. A 0 bit names a cached base, followed for each channel from the
// low byte up by a magnitude and, when that is not zero, a sign. Base 0x80 with magnitude 5 and
// sign 1 gives 0x7B.
bool ZanvoDecoder::readColour(uint32_t* colour)
{
    if (m_in.bit()) {
        const uint64_t i = m_in.ag(2);
        if (i >= uint64_t(kZanvoCacheSize))
            return false;
        *colour = m_state.cache()[i];
        m_state.useCacheEntry(int(i));
        return true;
    }
    const uint64_t i = m_in.ag(1);
    if (i >= uint64_t(kZanvoCacheSize))
        return false;
    const uint32_t base = m_state.cache()[i];
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint64_t m = m_in.eg(1);
        if (m > 255)
            return false;
        int v = int((base >> shift) & 0xFF);
        if (m != 0)
            v = m_in.bit() ? v - int(m) : v + int(m);
        // A value outside a byte would spill into the neighbouring channel.
        if (v < 0 || v > 255)
            return false;
        result |= uint32_t(v) << shift;
    }
    m_state.pushCache(result);
    *colour = result;
    return true;
}

bool ZanvoDecoder::readSolid(int x0, int y0, int w, int h)
{
    // Without the bit the last fill colour serves again; with it the new colour is stored in
    // m_fill for later areas.
    if (m_in.bit() && !readColour(&m_state.m_fill))
        return false;
    const uint32_t fill = m_state.m_fill;
    for (int y = y0; y < y0 + h; ++y)
        std::fill_n(m_picture + size_t(y) * size_t(m_geometry.width) + x0, w, fill);
    m_state.setFlatContext(x0, y0, w, h, fill);
    return true;
}

bool ZanvoDecoder::readTwoColour(int x0, int y0, int w, int h)
{
    if (m_in.bit()) {
        for (uint32_t& colour : m_state.m_pair) {
            if (m_in.bit() && !readColour(&colour))
                return false;
        }
    }
    const uint32_t list[2] = { m_state.m_pair[0], m_state.m_pair[1] };
    return readRuns(list, 2, kRunParameterColours, x0, y0, w, h, RunTwoColour);
}

bool ZanvoDecoder::readThreeColour(int x0, int y0, int w, int h)
{
    uint32_t list[3];
    for (uint32_t& colour : list) {
        if (!readColour(&colour))
            return false;
    }
    return readRuns(list, 3, kRunParameterColours, x0, y0, w, h, RunThreeColour);
}

bool ZanvoDecoder::readPalette(int count, int x0, int y0, int w, int h)
{
    uint32_t list[kZanvoMaxPalette];
    for (int i = 0; i < count; ++i) {
        if (!readColour(&list[i]))
            return false;
    }
    return readRuns(list, count, kRunParameterPalette, x0, y0, w, h, RunPalette);
}

// The run counts pixels up to the next one whose prediction is wrong, 0 meaning that none is left.
// What follows for such a pixel depends on kind: nothing for two colours, since the other one is
// meant, one bit for three, and an index for a palette.
bool ZanvoDecoder::readRuns(const uint32_t* list, int n, int runParameter, int x0, int y0, int w, int h, int kind)
{
    m_state.prepareContext(list, n, x0, y0, w, h);
    const uint64_t pixels = uint64_t(w) * uint64_t(h);
    const int indexBits = n == 4 ? 2 : 3;
    uint64_t run = m_in.ag(runParameter);
    if (run > pixels)
        return false;
    uint64_t index = 0;
    uint32_t* picture = m_picture;
    const size_t stride = size_t(m_geometry.width);
    const bool ok = m_state.walkRunArea(x0, y0, w, h, [&](uint32_t prediction, int x, int y, uint32_t* colour) {
        ++index;
        if (run == 1) {
            if (kind == RunTwoColour) {
                *colour = prediction == list[0] ? list[1] : list[0];
            } else if (kind == RunThreeColour) {
                *colour = threeColourChoice(list, prediction, m_in.bit());
            } else {
                const uint32_t i = m_in.bits(indexBits);
                // With five colours a 3-bit index could still be 5, 6 or 7, which name nothing in
                // list.
                if (i >= uint32_t(n))
                    return false;
                *colour = list[i];
            }
            if (index < pixels) {
                run = m_in.ag(runParameter);
                if (run > pixels - index)
                    return false;
            }
        } else {
            if (run > 1)
                --run;
            *colour = prediction;
        }
        picture[size_t(y) * stride + size_t(x)] = *colour;
        return true;
    });
    return ok && !m_in.failed();
}

bool ZanvoDecoder::readDctArea(int x0, int y0, int w, int h)
{
    for (int by = y0; by < y0 + h; by += kZanvoBlockSize) {
        for (int bx = x0; bx < x0 + w; bx += kZanvoBlockSize) {
            if (m_in.failed())
                return false;
            if (!readDctBlock(bx, by, std::min(kZanvoBlockSize, x0 + w - bx), std::min(kZanvoBlockSize, y0 + h - by)))
                return false;
        }
    }
    // The context takes the current fill colour, not a painted pixel. The encoder does the same
    // after a DCT area, and both sides must hold equal state for the areas that follow.
    m_state.setFlatContext(x0, y0, w, h, m_state.m_fill);
    return true;
}

bool ZanvoDecoder::readDctBlock(int x0, int y0, int w, int h)
{
    int mode = BlockFull;
    if (m_in.bit()) {
        if (m_in.bit())
            mode = BlockDcOnly;
        else
            mode = m_in.bit() ? BlockRepeat : BlockFullFine;
    }
    const int luma = mode == BlockFullFine ? 2 : 0;
    int64_t values[3][64];
    for (int c = 0; c < 3; ++c) {
        if (!readChannel(m_state.m_channels[c], m_tables[c == 0 ? luma : luma + 1], mode, values[c]))
            return false;
    }
    const size_t stride = size_t(m_geometry.width);
    for (int y = 0; y < h; ++y) {
        uint32_t* out = m_picture + size_t(y0 + y) * stride + size_t(x0);
        for (int x = 0; x < w; ++x) {
            // Values are packed by the block's own width, so in a block 5 wide the pixel at x 2, y
            // 3 is entry 17.
            const int i = y * w + x;
            out[x] = zanvoChannelsToPixel(values[0][i], values[1][i], values[2][i]);
        }
    }
    return true;
}

// The DC level is coded as a difference from the channel's predictor, and the coefficient groups
// follow. The parameters adapt to what was read before, so each is used first and updated
// afterwards.
bool ZanvoDecoder::readChannel(ZanvoChannel& channel, const int32_t* table, int mode, int64_t values[64])
{
    if (mode != BlockRepeat) {
        const uint64_t v = m_in.ag(channel.dcParameter);
        if (v > kZanvoMaxLevel)
            return false;
        // zanvoCategory is asked only for values up to 63; anything larger takes the fixed
        // parameter.
        channel.dcParameter = v > kMaxCategorised ? kLargeDcParameter : kZanvoDcParameter[zanvoCategory(v)];
        if (v != 0) {
            const int64_t next
                = m_in.bit() ? int64_t(channel.predictor) - int64_t(v) : int64_t(channel.predictor) + int64_t(v);
            if (next > kZanvoMaxDcPredictor || next < -kZanvoMaxDcPredictor)
                return false;
            channel.predictor = int32_t(next);
        }
    }
    const int64_t dc = int64_t(channel.predictor) * int64_t(table[0]);
    bool flat = mode != BlockFull && mode != BlockFullFine;
    // The bit exists only while countParameter is 0; a 1 says that the channel has no
    // coefficients.
    if (!flat && channel.countParameter == 0 && m_in.bit())
        flat = true;
    if (flat) {
        std::fill_n(values, 64, dc);
        channel.countParameter = 0;
        if (mode == BlockRepeat)
            channel.dcParameter = 0;
        return true;
    }

    std::fill_n(values, 64, int64_t(0));
    values[0] = dc;
    for (int g = 0; g < kZanvoGroupCount; ++g) {
        // n reaches up to the last nonzero level of the group, and the levels are read from there
        // downwards. Levels 3, 0, -1 give n = 3, then a 0 with a minus sign for the -1, a 0
        // without a sign, and a 3 with a plus sign.
        const uint64_t n = m_in.ag(channel.countParameter);
        if (n > uint64_t(kZanvoGroupSize))
            return false;
        if (g == 0)
            channel.countParameter = kZanvoCountParameter[zanvoCategory(n)];
        int c1 = 0;
        int c2 = 0;
        for (int pos = int(n); pos >= 1; --pos) {
            uint64_t j;
            if (pos == int(n)) {
                j = m_in.ag(0);
                if (j > kZanvoMaxLevel)
                    return false;
                // The topmost level cannot be 0, so it is stored one lower.
                ++j;
            } else {
                j = m_in.ag(kZanvoMagnitudeContext[c2][c1]);
                if (j > kZanvoMaxLevel)
                    return false;
            }
            c2 = c1;
            c1 = j > kMaxCategorised ? kLargeCategory : zanvoCategory(j);
            if (j == 0)
                continue;
            const int k = kZanvoGroupPositions[g][pos - 1];
            const int64_t q = table[k];
            // The level is rebuilt a little above its multiple of the table step: by an eighth of
            // a step up to level 2, by a quarter beyond. With q = 80, level 2 gives 170 and level
            // 3 gives 260.
            const int64_t magnitude = int64_t(j) * q + (j <= 2 ? q >> 3 : q >> 2);
            values[k] = m_in.bit() ? -magnitude : magnitude;
        }
    }
    zanvoInverseTransform(values);
    return true;
}
