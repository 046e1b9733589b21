#include "media/zanvoState.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

const uint32_t kInitialCache[8]
    = { kZanvoWhite, kZanvoBlack, 0x404040, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0x0000FF };

template<class T> bool growArray(std::unique_ptr<T[]>& array, size_t& capacity, size_t needed)
{
    if (needed <= capacity)
        return true;
    T* fresh = new (std::nothrow) T[needed];
    if (!fresh)
        return false;
    array.reset(fresh);
    capacity = needed;
    return true;
}

} // namespace

bool ZanvoGeometry::set(int w, int h)
{
    if (w < 1 || h < 1 || w > kZanvoMaxDimension || h > kZanvoMaxDimension)
        return false;
    width = w;
    height = h;
    blockCols = (w + kZanvoBlockSize - 1) / kZanvoBlockSize;
    blockRows = (h + kZanvoBlockSize - 1) / kZanvoBlockSize;
    if (h > 16) {
        bandHeight = 32;
        tileWidth = 32;
    } else if (h > 8) {
        bandHeight = 16;
        tileWidth = 64;
    } else {
        bandHeight = 8;
        tileWidth = 128;
    }
    return true;
}

int zanvoNearest(const uint32_t* list, int n, uint32_t colour)
{
    int best = 0;
    int bestDistance = zanvoColourDistance(list[0], colour);
    for (int i = 1; i < n && bestDistance > 0; ++i) {
        const int d = zanvoColourDistance(list[i], colour);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool ZanvoState::allocate(const ZanvoGeometry& geometry)
{
    size_t rows = size_t(m_rowCapacity);
    size_t columns = size_t(m_columnCapacity);
    if (!growArray(m_blockMap, m_blockCapacity, size_t(geometry.blockCount()))
        || !growArray(m_contextRow, rows, size_t(geometry.width))
        || !growArray(m_contextColumn, columns, size_t(geometry.height) + 1)) {
        m_rowCapacity = int(rows);
        m_columnCapacity = int(columns);
        return false;
    }
    m_rowCapacity = int(rows);
    m_columnCapacity = int(columns);
    m_geometry = geometry;
    return true;
}

void ZanvoState::resetFrame()
{
    for (int i = 0; i < kZanvoCacheSize; ++i)
        m_cache[i] = kInitialCache[i % 8];
    m_fill = kZanvoWhite;
    m_pair[0] = kZanvoWhite;
    m_pair[1] = kZanvoBlack;
    for (ZanvoChannel& c : m_channels)
        c = ZanvoChannel();
    std::fill_n(m_contextRow.get(), m_geometry.width, kZanvoWhite);
    std::fill_n(m_contextColumn.get(), m_geometry.height + 1, kZanvoWhite);
}

int ZanvoState::findInCache(uint32_t colour) const
{
    for (int i = 0; i < kZanvoCacheSize; ++i) {
        if (m_cache[i] == colour)
            return i;
    }
    return -1;
}

void ZanvoState::useCacheEntry(int i)
{
    const uint32_t colour = m_cache[i];
    std::memmove(m_cache + 1, m_cache, sizeof(uint32_t) * size_t(i));
    m_cache[0] = colour;
}

void ZanvoState::pushCache(uint32_t colour)
{
    std::memmove(m_cache + 1, m_cache, sizeof(uint32_t) * (kZanvoCacheSize - 1));
    m_cache[0] = colour;
}

void ZanvoState::prepareContext(const uint32_t* list, int n, int x0, int y0, int w, int h)
{
    uint32_t* row = m_contextRow.get();
    uint32_t* column = m_contextColumn.get() + 1;
    for (int x = x0; x < x0 + w; ++x)
        row[x] = y0 > 0 ? list[zanvoNearest(list, n, row[x])] : list[0];
    for (int y = y0; y < y0 + h; ++y)
        column[y] = x0 > 0 ? list[zanvoNearest(list, n, column[y])] : list[0];
}

void ZanvoState::setFlatContext(int x0, int y0, int w, int h, uint32_t colour)
{
    std::fill_n(m_contextRow.get() + x0, w, colour);
    std::fill_n(m_contextColumn.get() + 1 + y0, h, colour);
}

int ZanvoState::codedBlocksIn(int x, int y, int w, int h) const
{
    const int bx0 = x / kZanvoBlockSize;
    const int bx1 = (x + w + kZanvoBlockSize - 1) / kZanvoBlockSize;
    const int by0 = y / kZanvoBlockSize;
    const int by1 = (y + h + kZanvoBlockSize - 1) / kZanvoBlockSize;
    int coded = 0;
    for (int by = by0; by < by1; ++by) {
        const uint8_t* entry = m_blockMap.get() + size_t(by) * size_t(m_geometry.blockCols);
        for (int bx = bx0; bx < bx1; ++bx)
            coded += entry[bx] ? 1 : 0;
    }
    return coded;
}
