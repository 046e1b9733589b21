#pragma once
// Recognisable identities for tests.
#include "base/guid.h"

#include <cstdint>

namespace testsupport {

// Bytes counting up from first (first, first + 1, ... wrapping at 256).
inline Guid guidOf(uint8_t first)
{
    Guid g;
    for (int i = 0; i < 16; ++i)
        g.bytes[i] = uint8_t(first + i);
    return g;
}

// Every byte the same, as the fuzz targets' rooms and seeds name their items.
inline Guid filledGuid(uint8_t fill)
{
    Guid g;
    for (uint8_t& b : g.bytes)
        b = fill;
    return g;
}

} // namespace testsupport
