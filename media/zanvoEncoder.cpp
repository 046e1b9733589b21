/*
 * Turns a picture into a frame and keeps the reference picture in step with what the receiver will
 * show. encodeFrame prepares size and quality, lets detectChanges pick the changed blocks with the
 * thresholds set there, writes the header and map, and leaves the bands to writeTiles. Areas are
 * sorted by their number of colours: those with few are sent exactly as runs, while richer ones go
 * through the lossy transform. Each write has a matching read in ZanvoDecoder, and m_state must
 * change in the same order on both sides.
 */
#include "media/zanvoEncoder.h"

#include "media/zanvoTransform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Large enough by itself to reach an accumulation threshold of up to 256, whatever was accumulated
// before.
constexpr int kMeasureAlways = 256;
// Kept apart from 0, which a changed block can get when the change is too small for the averages
// to show.
constexpr int kMeasureUnchanged = -1;
// Blocks whose strongest luma gradient stays at or below this keep the coarse tables.
constexpr int kFlatGradient = 12;
// Gradients above the few strongest ones decide the table set.
constexpr int kStrongGradients = 4;
constexpr int kGradientMargin = 50;
constexpr int kGradientWeight = 2048;
constexpr int kRunParameterColours = 2;
constexpr int kRunParameterPalette = 1;
constexpr uint32_t kSixBitChannels = 0x3F3F3F;

// Channel averages of four pixels, each first cut to its upper 6 bits per channel.
inline uint32_t groupAverage(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    // Each channel is at most 63 after the cut, so four add up to at most 252 and cannot carry
    // into the next byte. Channels 255, 255, 0 and 0 give 63 + 63 = 126, and the average is 31.
    const uint32_t sum = ((a >> 2) & kSixBitChannels) + ((b >> 2) & kSixBitChannels) + ((c >> 2) & kSixBitChannels)
        + ((d >> 2) & kSixBitChannels);
    return (sum >> 2) & kSixBitChannels;
}

// Rounds a 16.16 fixed-point value to a level, going up only from three quarters: 49151 becomes 0
// and 49152 becomes 1. The magnitude is rounded and the sign put back, so -49152 becomes -1.
inline int32_t levelOf(int32_t value)
{
    const int32_t magnitude = (std::abs(value) + 16384) >> 16;
    return value < 0 ? -magnitude : magnitude;
}

} // namespace

ZanvoEncoder::ZanvoEncoder()
{
    zanvoBuildQuantTables(m_quality, m_tables);
    zanvoChangeThresholds(m_quality, &m_blockThreshold, &m_accumulationThreshold);
}

bool ZanvoEncoder::setQuality(int quality)
{
    if (quality < 0 || quality > kZanvoMaxQuality) {
        m_status = kZanvoStatusBadQuality;
        return false;
    }
    if (quality != m_quality) {
        m_quality = quality;
        zanvoBuildQuantTables(m_quality, m_tables);
        zanvoChangeThresholds(m_quality, &m_blockThreshold, &m_accumulationThreshold);
    }
    return true;
}

bool ZanvoEncoder::setUp(int width, int height)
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
    const size_t blocks = size_t(geometry.blockCount());
    // The accumulated changes last from frame to frame while the size stays the same. New memory
    // starts zeroed, and a size change within the old capacity clears them, since the entries
    // would then belong to other blocks.
    if (blocks > m_accumulationCapacity) {
        uint8_t* fresh = new (std::nothrow) uint8_t[blocks]();
        if (!fresh) {
            m_status = kZanvoStatusNoMemory;
            return false;
        }
        m_accumulation.reset(fresh);
        m_accumulationCapacity = blocks;
    } else if (geometry.width != m_geometry.width || geometry.height != m_geometry.height) {
        std::fill_n(m_accumulation.get(), blocks, uint8_t(0));
    }
    m_geometry = geometry;
    m_state.resetFrame();
    m_status = kZanvoStatusOk;
    return true;
}

int ZanvoEncoder::encodeFrame(uint32_t* input, uint32_t* reference, int width, int height, bool keyFrame, int quality)
{
    m_frameSize = 0;
    if (m_status > kZanvoStatusNotSetUp)
        return m_status;
    if (!setUp(width, height))
        return m_status;
    if (!input || !reference) {
        m_status = kZanvoStatusNoMemory;
        return m_status;
    }
    if (!setQuality(quality))
        return m_status;
    m_input = input;
    m_reference = reference;
    const size_t pixels = size_t(width) * size_t(height);
    // memcmp in blockMeasure and the colour comparisons look at whole 32-bit values, so leftover
    // top bytes would count as changes.
    for (size_t i = 0; i < pixels; ++i)
        input[i] &= kZanvoColourMask;

    int mode;
    uint8_t* map = m_state.blockMap();
    if (keyFrame) {
        m_state.m_mapInUse = false;
        std::fill_n(map, size_t(m_geometry.blockCount()), uint8_t(1));
        mode = ZanvoModeFull;
    } else {
        m_state.m_mapInUse = true;
        // A frame can turn out full without being a key frame, when every block changed. The map
        // then stays in use with all entries 1, and writeTiles finds every tile wholly coded.
        mode = detectChanges();
    }

    m_out.restart();
    m_out.put(kZanvoStartMarker, kZanvoMarkerBits);
    m_out.put(uint32_t(mode), kZanvoModeBits);
    if (mode == ZanvoModeFull)
        std::fill_n(m_accumulation.get(), size_t(m_geometry.blockCount()), uint8_t(0));
    else if (mode == ZanvoModeChanges)
        writeBlockMap();
    if (mode != ZanvoModeUnchanged) {
        m_out.put(kZanvoDetailMarker, kZanvoMarkerBits);
        m_out.put(uint32_t(m_quality), kZanvoQualityBits);
        writeTiles();
    }
    m_out.put(kZanvoEndMarker, kZanvoMarkerBits);
    m_out.flush();
    // For other frames detectChanges has already copied the coded blocks into the reference.
    if (keyFrame)
        std::memcpy(reference, input, pixels * sizeof(uint32_t));
    if (m_out.failed()) {
        m_status = kZanvoStatusNoMemory;
        return m_status;
    }
    m_frameSize = m_out.size();
    if (m_frameSize == 0)
        m_status = kZanvoStatusBadSize;
    return m_status;
}

// Small changes are not sent at once but added up per block until they reach
// m_accumulationThreshold. With a threshold of 20 and a measure of 8 in each frame, the totals are
// 8, 16 and 24, so the third frame codes the block. Until then the reference keeps its old pixels,
// and each frame is measured against what the receiver still shows.
int ZanvoEncoder::detectChanges()
{
    uint8_t* map = m_state.blockMap();
    uint8_t* accumulation = m_accumulation.get();
    const size_t stride = size_t(m_geometry.width);
    int coded = 0;
    for (int by = 0; by < m_geometry.blockRows; ++by) {
        for (int bx = 0; bx < m_geometry.blockCols; ++bx) {
            const size_t b = size_t(by) * size_t(m_geometry.blockCols) + size_t(bx);
            map[b] = 0;
            const int measure = blockMeasure(bx, by);
            // An unchanged block keeps the total it has gathered so far.
            if (measure < 0)
                continue;
            const int total = int(accumulation[b]) + measure;
            if (total < m_accumulationThreshold) {
                // The total is below the threshold here, so it fits a byte as long as the
                // threshold is at most 256.
                accumulation[b] = uint8_t(total);
                continue;
            }
            accumulation[b] = 0;
            map[b] = 1;
            ++coded;
            const int x0 = bx * kZanvoBlockSize;
            const int y0 = by * kZanvoBlockSize;
            const int w = std::min(kZanvoBlockSize, m_geometry.width - x0);
            const int h = std::min(kZanvoBlockSize, m_geometry.height - y0);
            for (int y = y0; y < y0 + h; ++y)
                std::memcpy(m_reference + size_t(y) * stride + size_t(x0), m_input + size_t(y) * stride + size_t(x0),
                    size_t(w) * sizeof(uint32_t));
        }
    }
    if (coded == 0)
        return ZanvoModeUnchanged;
    return coded == m_geometry.blockCount() ? ZanvoModeFull : ZanvoModeChanges;
}

int ZanvoEncoder::blockMeasure(int bx, int by) const
{
    const size_t stride = size_t(m_geometry.width);
    const int x0 = bx * kZanvoBlockSize;
    const int y0 = by * kZanvoBlockSize;
    const int w = std::min(kZanvoBlockSize, m_geometry.width - x0);
    const int h = std::min(kZanvoBlockSize, m_geometry.height - y0);
    bool differs = false;
    for (int y = y0; y < y0 + h && !differs; ++y) {
        const size_t at = size_t(y) * stride + size_t(x0);
        differs = std::memcmp(m_input + at, m_reference + at, size_t(w) * sizeof(uint32_t)) != 0;
    }
    if (!differs)
        return kMeasureUnchanged;
    if (m_blockThreshold == 0)
        return kMeasureAlways;

    // A group is 2 x 2 pixels; at an odd right or bottom edge its pixels are counted twice.
    const int groups = ((w + 1) / 2) * ((h + 1) / 2);
    const int limit = (m_blockThreshold * 16) / groups;
    int sum = 0;
    int largest = 0;
    for (int gy = 0; gy < h; gy += 2) {
        const size_t top = size_t(y0 + gy) * stride;
        const size_t bottom = size_t(y0 + std::min(gy + 1, h - 1)) * stride;
        for (int gx = 0; gx < w; gx += 2) {
            const size_t left = size_t(x0 + gx);
            const size_t right = size_t(x0 + std::min(gx + 1, w - 1));
            const uint32_t was = groupAverage(m_reference[top + left], m_reference[top + right],
                m_reference[bottom + left], m_reference[bottom + right]);
            const uint32_t now = groupAverage(
                m_input[top + left], m_input[top + right], m_input[bottom + left], m_input[bottom + right]);
            const int d = zanvoColourDistance(was, now);
            sum += d;
            largest = std::max(largest, d);
            if (sum > limit)
                return kMeasureAlways;
        }
    }
    // The largest distance counts four times, so a concentrated change weighs more than one spread
    // out. In a full block of 16 groups a sum of 24 gives 4 when the largest is 2, but 15 when one
    // group holds all of it.
    return ((sum + 4 * largest) * 16) / (8 * groups);
}

void ZanvoEncoder::writeBlockMap()
{
    const uint8_t* map = m_state.blockMap();
    const int cols = m_geometry.blockCols;
    // Starting at 1 makes the counter the distance to the next wrong prediction and leaves 0 free
    // as the end code. For a first row 0 0 1 1 the guesses are 0 0 0 1, so 3 is written at the
    // third entry.
    uint64_t counter = 1;
    for (int by = 0; by < m_geometry.blockRows; ++by) {
        const uint8_t* entry = map + size_t(by) * size_t(cols);
        const uint8_t* above = entry - cols;
        for (int bx = 0; bx < cols; ++bx) {
            uint8_t prediction;
            if (by == 0)
                prediction = bx == 0 ? 0 : entry[bx - 1];
            else if (bx == 0)
                prediction = above[0];
            else
                prediction = entry[bx - 1] == above[bx - 1] ? above[bx] : entry[bx - 1];
            if (entry[bx] == prediction) {
                ++counter;
            } else {
                m_out.eg(counter, 3);
                counter = 1;
            }
        }
    }
    // Trailing correct guesses are closed with a 0. After a miss on the last entry the counter is
    // 1 and nothing is written, as readBlockMap reads no run there.
    if (counter > 1)
        m_out.eg(0, 3);
}

// Tiles may be joined only when each of their blocks is coded, because a joined area is painted as
// a whole.
bool ZanvoEncoder::tileWhollyCoded(int x, int y, int w, int h) const
{
    if (!m_state.m_mapInUse)
        return true;
    return m_state.codedBlocksIn(x, y, w, h) == ((w + 7) / 8) * ((h + 7) / 8);
}

// A block is rich when it has more than kZanvoMaxPalette colours, for which distinctColours
// answers 0. One block with fewer ends a DCT stretch, so that it can be coded exactly.
bool ZanvoEncoder::everyBlockRich(int x, int y, int w, int h) const
{
    uint32_t found[kZanvoMaxPalette];
    for (int by = y; by < y + h; by += kZanvoBlockSize) {
        for (int bx = x; bx < x + w; bx += kZanvoBlockSize) {
            const int bw = std::min(kZanvoBlockSize, x + w - bx);
            const int bh = std::min(kZanvoBlockSize, y + h - by);
            if (distinctColours(bx, by, bw, bh, kZanvoMaxPalette, found) != 0)
                return false;
        }
    }
    return true;
}

// Answers the number of colours, or 0 when there are more than limit. found lists them in order of
// first appearance: pixels A A B A with limit 2 give 2, and a further C would give 0.
int ZanvoEncoder::distinctColours(int x0, int y0, int w, int h, int limit, uint32_t* found) const
{
    int count = 0;
    const size_t stride = size_t(m_geometry.width);
    for (int y = y0; y < y0 + h; ++y) {
        const uint32_t* row = m_input + size_t(y) * stride;
        // ~0u cannot match a pixel, as the top bytes are cleared. On later rows found[0] is
        // already listed, so skipping pixels equal to it loses nothing.
        uint32_t last = count > 0 ? found[0] : ~0u;
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t c = row[x];
            if (c == last)
                continue;
            last = c;
            int i = 0;
            while (i < count && found[i] != c)
                ++i;
            if (i < count)
                continue;
            if (count == limit)
                return 0;
            found[count++] = c;
        }
    }
    return count;
}

void ZanvoEncoder::writeTiles()
{
    const int width = m_geometry.width;
    const int height = m_geometry.height;
    const int tileWidth = m_geometry.tileWidth;
    for (int y = 0; y < height; y += m_geometry.bandHeight) {
        const int th = std::min(m_geometry.bandHeight, height - y);
        int x = 0;
        while (x < width) {
            const int tw = std::min(tileWidth, width - x);
            if (m_state.m_mapInUse) {
                const int coded = m_state.codedBlocksIn(x, y, tw, th);
                if (coded == 0) {
                    x += tw;
                    continue;
                }
                if (coded < ((tw + 7) / 8) * ((th + 7) / 8)) {
                    writeBlockByBlock(x, y, tw, th);
                    x += tw;
                    continue;
                }
            }
            const bool beforeEdge = x + tw < width;
            uint32_t colours[3];
            // The count is the tile code itself: 1 to 3 colours, or 0 for more than three, which
            // fits two bits.
            const int count = distinctColours(x, y, tw, th, 3, colours);
            m_out.put(uint32_t(count), 2);
            if (count == 3) {
                for (uint32_t c : colours)
                    writeColour(c);
                writeRuns(colours, 3, kRunParameterColours, x, y, tw, th);
                x += tw;
            } else if (count > 0) {
                int next = x + tw;
                uint64_t extra = 0;
                // The area grows over the tiles to the right while they are wholly coded and have
                // the same colours. Both orders of a pair match, since a tile that starts with the
                // other colour still needs the same list.
                while (next < width) {
                    const int nw = std::min(tileWidth, width - next);
                    uint32_t other[2];
                    if (!tileWhollyCoded(next, y, nw, th) || distinctColours(next, y, nw, th, 2, other) != count)
                        break;
                    const bool same = count == 1 ? other[0] == colours[0]
                                                 : (other[0] == colours[0] && other[1] == colours[1])
                            || (other[0] == colours[1] && other[1] == colours[0]);
                    if (!same)
                        break;
                    ++extra;
                    next += nw;
                }
                // The decoder knows that nothing can follow the last tile of a band, so the count
                // is left out there.
                if (beforeEdge)
                    m_out.ag(extra, 1);
                if (count == 1)
                    writeSolid(x, y, next - x, th, colours[0]);
                else
                    writeTwoColour(x, y, next - x, th, colours[0], colours[1]);
                x = next;
            } else {
                // Starts at the tile itself, not after it: a block of it may hold few colours
                // though the whole tile has more than three. Then tiles stays 0 and the tile is
                // coded block by block.
                int next = x;
                uint64_t tiles = 0;
                while (next < width) {
                    const int nw = std::min(tileWidth, width - next);
                    if (!tileWhollyCoded(next, y, nw, th) || !everyBlockRich(next, y, nw, th))
                        break;
                    ++tiles;
                    next += nw;
                }
                if (beforeEdge)
                    m_out.ag(tiles, 1);
                else
                    m_out.put(uint32_t(tiles), 1);
                if (tiles > 0) {
                    writeDctArea(x, y, next - x, th);
                    x = next;
                } else {
                    writeBlockByBlock(x, y, tw, th);
                    x += tw;
                }
            }
        }
    }
}

void ZanvoEncoder::writeBlockByBlock(int x, int y, int w, int h)
{
    const uint8_t* map = m_state.blockMap();
    for (int by = y; by < y + h; by += kZanvoBlockSize) {
        for (int bx = x; bx < x + w; bx += kZanvoBlockSize) {
            if (!map[size_t(by / kZanvoBlockSize) * size_t(m_geometry.blockCols) + size_t(bx / kZanvoBlockSize)])
                continue;
            const int bw = std::min(kZanvoBlockSize, m_geometry.width - bx);
            const int bh = std::min(kZanvoBlockSize, m_geometry.height - by);
            uint32_t colours[kZanvoMaxPalette];
            const int count = distinctColours(bx, by, bw, bh, kZanvoMaxPalette, colours);
            m_out.ag(uint64_t(count), 1);
            switch (count) {
            case ZanvoAreaDct:
                writeDctArea(bx, by, bw, bh);
                break;
            case ZanvoAreaSolid:
                writeSolid(bx, by, bw, bh, colours[0]);
                break;
            case ZanvoAreaTwoColour:
                writeTwoColour(bx, by, bw, bh, colours[0], colours[1]);
                break;
            default:
                for (int i = 0; i < count; ++i)
                    writeColour(colours[i]);
                writeRuns(colours, count, count == 3 ? kRunParameterColours : kRunParameterPalette, bx, by, bw, bh);
                break;
            }
        }
    }
}

// A cached colour costs a bit and an index; another is sent as its difference from the nearest
// cached one. With base 0x102030 and colour 0x10202E the low byte sends 2 and a 1 bit, and the
// others send 0 without a sign.
void ZanvoEncoder::writeColour(uint32_t colour)
{
    const int hit = m_state.findInCache(colour);
    if (hit >= 0) {
        m_out.putBit(true);
        m_out.ag(uint64_t(hit), 2);
        m_state.useCacheEntry(hit);
        return;
    }
    m_out.putBit(false);
    const int base = zanvoNearest(m_state.cache(), kZanvoCacheSize, colour);
    m_out.ag(uint64_t(base), 1);
    const uint32_t from = m_state.cache()[base];
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = int((colour >> shift) & 0xFF) - int((from >> shift) & 0xFF);
        m_out.eg(uint64_t(d < 0 ? -d : d), 1);
        if (d != 0)
            m_out.putBit(d < 0);
    }
    m_state.pushCache(colour);
}

void ZanvoEncoder::writeSolid(int x0, int y0, int w, int h, uint32_t colour)
{
    if (colour != m_state.m_fill) {
        m_out.putBit(true);
        writeColour(colour);
        m_state.m_fill = colour;
    } else {
        m_out.putBit(false);
    }
    m_state.setFlatContext(x0, y0, w, h, colour);
}

void ZanvoEncoder::writeTwoColour(int x0, int y0, int w, int h, uint32_t first, uint32_t second)
{
    uint32_t* pair = m_state.m_pair;
    // Moves a colour that is already in the pair to its own slot. With the pair A, B and the
    // colours C, A the swap gives A, C, so only C has to be written.
    if (first == pair[1] || second == pair[0])
        std::swap(first, second);
    if (first == pair[0] && second == pair[1]) {
        m_out.putBit(false);
    } else {
        m_out.putBit(true);
        const uint32_t wanted[2] = { first, second };
        for (int i = 0; i < 2; ++i) {
            if (pair[i] == wanted[i]) {
                m_out.putBit(false);
            } else {
                m_out.putBit(true);
                writeColour(wanted[i]);
                pair[i] = wanted[i];
            }
        }
    }
    const uint32_t list[2] = { pair[0], pair[1] };
    writeRuns(list, 2, kRunParameterColours, x0, y0, w, h);
}

void ZanvoEncoder::writeRuns(const uint32_t* list, int n, int runParameter, int x0, int y0, int w, int h)
{
    m_state.prepareContext(list, n, x0, y0, w, h);
    const uint32_t* input = m_input;
    const size_t stride = size_t(m_geometry.width);
    const int indexBits = n == 4 ? 2 : 3;
    uint64_t counter = 1;
    m_state.walkRunArea(x0, y0, w, h, [&](uint32_t prediction, int x, int y, uint32_t* colour) {
        const uint32_t c = input[size_t(y) * stride + size_t(x)];
        *colour = c;
        if (c == prediction) {
            ++counter;
            return true;
        }
        // The distance comes before the choice of colour, because the decoder has already read the
        // run when it reaches this pixel. For two colours nothing more follows, as a wrong guess
        // leaves only the other one.
        m_out.ag(counter, runParameter);
        counter = 1;
        if (n == 3) {
            // Mirrors threeColourChoice: after prediction list[2], a 1 stands for list[0] and a 0
            // for list[1].
            const bool bit = prediction == list[0] ? c == list[1] : c == list[0];
            m_out.putBit(bit);
        } else if (n > 3) {
            int i = 0;
            while (i < n - 1 && list[i] != c)
                ++i;
            m_out.put(uint32_t(i), indexBits);
        }
        return true;
    });
    if (counter > 1)
        m_out.ag(0, runParameter);
}

void ZanvoEncoder::writeDctArea(int x0, int y0, int w, int h)
{
    for (int by = y0; by < y0 + h; by += kZanvoBlockSize) {
        for (int bx = x0; bx < x0 + w; bx += kZanvoBlockSize)
            writeDctBlock(bx, by, std::min(kZanvoBlockSize, x0 + w - bx), std::min(kZanvoBlockSize, y0 + h - by));
    }
    m_state.setFlatContext(x0, y0, w, h, m_state.m_fill);
}

// Answers 1 for the fine tables. It counts the rounded differences between vertical and horizontal
// neighbours, 112 in a block, and weighs a strong gradient level against the entropy sum of their
// histogram.
int ZanvoEncoder::chooseTableSet(const int32_t luma[64])
{
    int strongest = 0;
    for (int i = 0; i < 64; ++i) {
        if (i >= 8) {
            const int g = (std::abs(luma[i] - luma[i - 8]) + 32768) >> 16;
            ++m_histogram[g];
            strongest = std::max(strongest, g);
        }
        if (i & 7) {
            const int g = (std::abs(luma[i] - luma[i - 1]) + 32768) >> 16;
            ++m_histogram[g];
            strongest = std::max(strongest, g);
        }
    }
    if (strongest <= kFlatGradient) {
        // The histogram is reused for the next block and must be all zero on leaving; nothing
        // above strongest was counted. The loop below clears its entries one by one for the same
        // reason.
        std::fill_n(m_histogram, strongest + 1, 0);
        return 0;
    }
    int64_t entropy = 0;
    int seen = 0;
    int robust = strongest;
    for (int g = strongest; g >= 0; --g) {
        const int n = m_histogram[g];
        if (n == 0)
            continue;
        m_histogram[g] = 0;
        entropy += kZanvoGradientEntropy[n];
        // robust moves down until at least four gradients have been seen. One of 90, two of 60 and
        // five of 40 make it 40, so a few outliers do not decide.
        if (seen < kStrongGradients)
            robust = g;
        seen += n;
    }
    // With robust at 40 the left side is (40 + 50) * 2048 = 184320, and the fine tables are taken
    // when entropy is at most that.
    return int64_t(robust + kGradientMargin) * kGradientWeight >= entropy ? 1 : 0;
}

void ZanvoEncoder::writeDctBlock(int x0, int y0, int w, int h)
{
    enum { ClassCoefficients = 0, ClassDcChange = 1, ClassRepeat = 2 };
    int32_t values[3][64];
    const size_t stride = size_t(m_geometry.width);
    int64_t sums[3] = { 0, 0, 0 };
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = m_input + size_t(y0 + y) * stride + size_t(x0);
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            zanvoPixelToChannels(row[x], &values[0][i], &values[1][i], &values[2][i]);
            for (int c = 0; c < 3; ++c)
                sums[c] += values[c][i];
        }
    }
    const int filled = w * h;
    // A block cut off by the picture edge is packed into the first entries, and the rest take the
    // channel's mean. A 5 x 8 block fills 40 entries and pads 24; the decoder paints from the
    // first 40.
    if (filled < 64) {
        for (int c = 0; c < 3; ++c)
            std::fill(values[c] + filled, values[c] + 64, int32_t(sums[c] / filled));
    }

    const int fine = chooseTableSet(values[0]);
    const int lumaTable = fine ? 2 : 0;
    int32_t levels[3][64];
    int counts[3][kZanvoGroupCount];
    int smallestClass = ClassRepeat;
    for (int c = 0; c < 3; ++c) {
        zanvoForwardTransform(values[c], m_tables[c == 0 ? lumaTable : lumaTable + 1]);
        // The DC level is rounded to the nearest, whereas the others go through levelOf and become
        // 0 more readily.
        levels[c][0] = (values[c][0] + 32768) >> 16;
        for (int k = 1; k < 64; ++k)
            levels[c][k] = levelOf(values[c][k]);
        bool any = false;
        for (int g = 0; g < kZanvoGroupCount; ++g) {
            int n = kZanvoGroupSize;
            while (n > 0 && levels[c][kZanvoGroupPositions[g][n - 1]] == 0)
                --n;
            counts[c][g] = n;
            any = any || n > 0;
        }
        const int cls
            = any ? ClassCoefficients : (levels[c][0] == m_state.m_channels[c].predictor ? ClassRepeat : ClassDcChange);
        // One mode serves all three channels, so the most demanding one decides: a single channel
        // with coefficients rules out the shorter modes.
        smallestClass = std::min(smallestClass, cls);
    }

    // The fine mode is written even when no channel has coefficients, as it is the only code that
    // makes the decoder use the other tables.
    if (fine) {
        m_out.put(4, 3); // 1 0 0
    } else if (smallestClass == ClassCoefficients) {
        m_out.putBit(false);
    } else if (smallestClass == ClassDcChange) {
        m_out.put(3, 2); // 1 1
    } else {
        m_out.put(5, 3); // 1 0 1
        // A repeated block sends nothing but its mode. The decoder sets these parameters to 0 for
        // it, so they must be cleared here too.
        for (ZanvoChannel& channel : m_state.m_channels) {
            channel.dcParameter = 0;
            channel.countParameter = 0;
        }
        return;
    }
    const bool dcOnly = !fine && smallestClass == ClassDcChange;

    for (int c = 0; c < 3; ++c) {
        ZanvoChannel& channel = m_state.m_channels[c];
        const int32_t difference = levels[c][0] - channel.predictor;
        const uint64_t magnitude = uint64_t(difference < 0 ? -int64_t(difference) : int64_t(difference));
        m_out.ag(magnitude, channel.dcParameter);
        if (difference != 0)
            m_out.putBit(difference < 0);
        channel.predictor = levels[c][0];
        channel.dcParameter = magnitude > 63 ? 5 : kZanvoDcParameter[zanvoCategory(magnitude)];
        if (dcOnly) {
            channel.countParameter = 0;
            continue;
        }
        const bool none = counts[c][0] == 0 && counts[c][1] == 0 && counts[c][2] == 0;
        // While countParameter is 0, one bit tells whether the channel is empty. With a larger
        // parameter no such bit is sent, and an empty channel writes a 0 for each group.
        if (channel.countParameter == 0) {
            m_out.putBit(none);
            if (none)
                continue;
        }
        for (int g = 0; g < kZanvoGroupCount; ++g) {
            const int n = counts[c][g];
            m_out.ag(uint64_t(n), channel.countParameter);
            if (g == 0)
                channel.countParameter = kZanvoCountParameter[zanvoCategory(uint64_t(n))];
            int c1 = 0;
            int c2 = 0;
            for (int pos = n; pos >= 1; --pos) {
                const int32_t level = levels[c][kZanvoGroupPositions[g][pos - 1]];
                const uint64_t j = uint64_t(level < 0 ? -int64_t(level) : int64_t(level));
                if (pos == n)
                    m_out.ag(j - 1, 0);
                else
                    m_out.ag(j, kZanvoMagnitudeContext[c2][c1]);
                c2 = c1;
                c1 = j > 63 ? 7 : zanvoCategory(j);
                if (j != 0)
                    m_out.putBit(level < 0);
            }
        }
    }
}
