#pragma once
// What a Zanvo decoder and its encoder keep in step: picture geometry, the colour cache, the fill
// colour and colour pair, the context row and column of the run coders, the DCT channel states and
// the block map.
#include <cstdint>
#include <memory>

constexpr int kZanvoStatusOk = 0;
constexpr int kZanvoStatusNotSetUp = 1;
constexpr int kZanvoStatusNoMemory = 2;
constexpr int kZanvoStatusBadSize = 3;
constexpr int kZanvoStatusBadQuality = 4;
// A missing detail or end marker, or any other break of the format (a frame cut short included).
constexpr int kZanvoStatusBadData = 5;
// Answered for one frame only; the status does not change.
constexpr int kZanvoStatusNoStartMarker = 6;

constexpr int kZanvoMaxDimension = 16383;
constexpr int kZanvoBlockSize = 8;
constexpr int kZanvoCacheSize = 16;
constexpr int kZanvoMaxPalette = 8;
constexpr uint32_t kZanvoStartMarker = 188;
constexpr uint32_t kZanvoDetailMarker = 220;
constexpr uint32_t kZanvoEndMarker = 172;
constexpr int kZanvoMarkerBits = 9;
constexpr int kZanvoModeBits = 2;
constexpr int kZanvoQualityBits = 7;
constexpr uint32_t kZanvoWhite = 0xFFFFFF;
constexpr uint32_t kZanvoBlack = 0x000000;
constexpr uint32_t kZanvoColourMask = 0xFFFFFF;

enum ZanvoMode {
    ZanvoModeUnchanged = 0,
    ZanvoModeChanges = 1,
    ZanvoModeFull = 2,
    ZanvoModeFullWithMap = 3,
};

// Area types of block-by-block coding; 4 to 8 are palettes of that many colours.
enum ZanvoAreaType {
    ZanvoAreaDct = 0,
    ZanvoAreaSolid = 1,
    ZanvoAreaTwoColour = 2,
    ZanvoAreaThreeColour = 3,
};

struct ZanvoGeometry {
    int width = 0;
    int height = 0;
    int blockCols = 0;
    int blockRows = 0;
    int bandHeight = 0;
    int tileWidth = 0;

    // False for a size outside 1 to kZanvoMaxDimension.
    bool set(int w, int h);
    int blockCount() const { return blockCols * blockRows; }
};

struct ZanvoChannel {
    int32_t predictor = 0;
    int32_t dcParameter = 0;
    int32_t countParameter = 0;
};

// Sum of the absolute differences of red, green and blue.
inline int zanvoColourDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int x = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        d += x < 0 ? -x : x;
    }
    return d;
}

// Index of the entry of list nearest to colour; the earlier entry wins a tie.
int zanvoNearest(const uint32_t* list, int n, uint32_t colour);

class ZanvoState {
public:
    // Sizes the arrays for the geometry (grown only); false when memory is short.
    bool allocate(const ZanvoGeometry& geometry);
    // The start of every frame: cache, fill colour, pair, contexts and channel states.
    void resetFrame();

    const uint32_t* cache() const { return m_cache; }
    int findInCache(uint32_t colour) const;
    // A hit at index i moves the entry to the front.
    void useCacheEntry(int i);
    // A new colour goes to the front; the last entry drops out.
    void pushCache(uint32_t colour);

    // Maps the context row over the area's columns and the context column over its rows to the
    // nearest colour of list (to list[0] at the picture's top or left edge).
    void prepareContext(const uint32_t* list, int n, int x0, int y0, int w, int h);
    // Solid and DCT areas leave one colour in the contexts over them.
    void setFlatContext(int x0, int y0, int w, int h, uint32_t colour);

    // Visits the pixels of a run-coded area in coding order. pick(prediction, x, y, &colour) settles
    // each pixel's colour and answers false to stop; the contexts follow the settled colours.
    template<class Pick> bool walkRunArea(int x0, int y0, int w, int h, Pick&& pick)
    {
        uint32_t* column = m_contextColumn.get() + 1; // column[-1] is the slot before row 0
        uint32_t* row = m_contextRow.get();
        column[y0 - 1] = column[y0];
        for (int y = y0; y < y0 + h; ++y) {
            uint32_t left = column[y];
            uint32_t aboveLeft = column[y - 1];
            for (int x = x0; x < x0 + w; ++x) {
                const uint32_t above = row[x];
                const uint32_t prediction = left == aboveLeft ? above : left;
                uint32_t colour;
                if (!pick(prediction, x, y, &colour))
                    return false;
                row[x] = colour;
                left = colour;
                aboveLeft = above;
            }
            column[y] = left;
        }
        return true;
    }

    uint8_t* blockMap() { return m_blockMap.get(); }
    const uint8_t* blockMap() const { return m_blockMap.get(); }
    // Map entries over the blocks of a pixel rectangle that lies on the block grid.
    int codedBlocksIn(int x, int y, int w, int h) const;

    const ZanvoGeometry& geometry() const { return m_geometry; }

    bool m_mapInUse = true;
    uint32_t m_fill = kZanvoWhite;
    uint32_t m_pair[2] = { kZanvoWhite, kZanvoBlack };
    ZanvoChannel m_channels[3];

private:
    ZanvoGeometry m_geometry;
    size_t m_blockCapacity = 0;
    int m_rowCapacity = 0;
    int m_columnCapacity = 0;
    std::unique_ptr<uint8_t[]> m_blockMap;
    std::unique_ptr<uint32_t[]> m_contextRow;
    std::unique_ptr<uint32_t[]> m_contextColumn; // one slot before row 0, then one per row
    uint32_t m_cache[kZanvoCacheSize] = {};
};
