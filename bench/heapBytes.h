// What the C library's allocator holds for the program right now: the bytes of its arenas in use and
// of its own mappings for large blocks. A row's memory is the growth of this figure across what it does.
#pragma once

#include <malloc.h>

#include <cstddef>

namespace benchheap {

inline size_t inUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

inline double megabytes(size_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

// Growth from `from`, never below zero (a release of older blocks is no saving of the row's own).
inline size_t growthSince(size_t from)
{
    const size_t now = inUse();
    return now > from ? now - from : 0;
}

} // namespace benchheap
