/*
 * Packs bits and prefix codes into a growing byte buffer, as the counterpart of ZanvoBitReader.
 * Bits gather in m_acc, drain() moves whole bytes to m_buf, and flush() must end a frame so that
 * its last bits are stored.
 */
#include "media/zanvoBits.h"

#include <cstdlib>

ZanvoBitWriter::~ZanvoBitWriter()
{
    std::free(m_buf);
}

bool ZanvoBitWriter::reserve(size_t capacity)
{
    if (capacity <= m_capacity)
        return true;
    uint8_t* bigger = static_cast<uint8_t*>(std::realloc(m_buf, capacity));
    if (!bigger)
        return false;
    m_buf = bigger;
    m_capacity = capacity;
    return true;
}

bool ZanvoBitWriter::grow(size_t needed)
{
    if (needed <= m_capacity)
        return true;
    size_t next = m_capacity < 64 ? 64 : m_capacity;
    while (next < needed)
        next *= 2;
    if (!reserve(next)) {
        m_failed = true;
        return false;
    }
    return true;
}

void ZanvoBitWriter::drain()
{
    const int bytes = m_accBits / 8;
    if (m_failed || !grow(m_size + size_t(bytes))) {
        // After a failure whole bytes are dropped, yet the count still falls below 8, so later
        // puts cannot overfill the 64-bit accumulator.
        m_accBits &= 7;
        return;
    }
    for (int j = 1; j <= bytes; ++j)
        m_buf[m_size++] = uint8_t(m_acc >> (m_accBits - 8 * j));
    m_accBits &= 7;
    m_acc &= (uint64_t(1) << m_accBits) - 1;
}

void ZanvoBitWriter::flush()
{
    if (m_accBits & 7)
        put(0, 8 - (m_accBits & 7));
    // put() may have drained already: 27 bits are padded to 32, which leaves nothing here.
    if (m_accBits > 0)
        drain();
}

void ZanvoBitWriter::putCode(uint64_t v, int k, bool slow)
{
    int e = k;
    uint64_t base = 0;
    int prefix = 0;
    int c = 0;
    // For v = 5 and k = 1, eg takes one step (base 2, e 2) and writes 10 11; ag takes two (base 4,
    // e 2) and writes 110 01.
    while (v - base >= (uint64_t(1) << e)) {
        base += uint64_t(1) << e;
        if (!slow || (c & 1))
            ++e;
        // The counter stops at 5, an odd value, so from the sixth step on the slow code also grows
        // e every time.
        if (c < 5)
            ++c;
        ++prefix;
    }
    while (prefix > 0) {
        const int n = prefix > 31 ? 31 : prefix;
        put((1u << n) - 1, n);
        prefix -= n;
    }
    put(0, 1);
    const uint64_t suffix = v - base;
    if (e > 32) {
        put(uint32_t(suffix >> 32), e - 32);
        put(uint32_t(suffix), 32);
    } else {
        put(uint32_t(suffix), e);
    }
}
