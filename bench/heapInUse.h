#pragma once
// What the C heap holds in use right now: the arenas' allocated chunks and the blocks mapped on their own.
// A row's memory counter is the difference across what it builds, read outside its timing.
#include <malloc.h>

#include <cstdint>

inline int64_t heapInUseBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks + info.hblkhd);
}
