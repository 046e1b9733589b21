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

} // namespace testsupport
