#pragma once
// Bit reading and writing of Zanvo frames: bits are taken from the first byte on, each byte from its
// most significant bit down, and counts travel in two prefix codes, EG(k) and AG(k).
#include <cstddef>
#include <cstdint>
#include <cstring>

// Longest run of prefix 1 bits a reader accepts; every value of a valid frame needs far fewer, and the
// bound keeps a hostile prefix from overflowing the value.
constexpr int kZanvoMaxCodePrefix = 32;
// What a code read answers when its prefix is longer than kZanvoMaxCodePrefix.
constexpr uint64_t kZanvoBadCode = ~uint64_t(0);

class ZanvoBitReader {
public:
    ZanvoBitReader() = default;
    ZanvoBitReader(const uint8_t* data, size_t size) { reset(data, size); }

    void reset(const uint8_t* data, size_t size)
    {
        m_data = data;
        m_size = data ? size : 0;
        m_bitPos = 0;
        m_badCode = false;
    }

    // n = 0 to 32. Past the end of the frame the bits are 0 and overrun() turns true.
    uint32_t bits(int n)
    {
        if (n == 0)
            return 0;
        const uint64_t v = peek() >> (64 - n);
        m_bitPos += uint64_t(n);
        return uint32_t(v);
    }
    bool bit() { return bits(1) != 0; }

    // Exponential-Golomb: e = k; every prefix 1 adds 2^e and grows e; then e suffix bits.
    uint64_t eg(int k) { return readCode(k, false); }
    // The slower variant: the exponent grows only on the 2nd, 4th, 6th and every later prefix bit.
    uint64_t ag(int k) { return readCode(k, true); }

    // True once a read has gone past the last bit of the frame.
    bool overrun() const { return m_bitPos > uint64_t(m_size) * 8; }
    // Overrun, or a code prefix beyond the bound.
    bool failed() const { return m_badCode || overrun(); }
    uint64_t bitPosition() const { return m_bitPos; }

private:
    // The 64 bits from the current position (at least 57 of them real), zeros past the end.
    uint64_t peek() const
    {
        const uint64_t byte = m_bitPos >> 3;
        const int shift = int(m_bitPos & 7);
        uint64_t v = 0;
        if (byte + 8 <= m_size) {
            std::memcpy(&v, m_data + byte, 8);
            v = __builtin_bswap64(v);
        } else {
            for (uint64_t i = 0; i < 8; ++i)
                v = (v << 8) | (byte + i < m_size ? m_data[byte + i] : 0u);
        }
        return v << shift;
    }

    uint64_t readCode(int k, bool slow)
    {
        const uint64_t window = peek();
        const int ones = ~window == 0 ? 64 : __builtin_clzll(~window);
        if (ones > kZanvoMaxCodePrefix) {
            m_badCode = true;
            m_bitPos += uint64_t(ones);
            return kZanvoBadCode;
        }
        m_bitPos += uint64_t(ones) + 1;
        int e = k;
        uint64_t v = 0;
        int c = 0;
        for (int i = 0; i < ones; ++i) {
            v += uint64_t(1) << e;
            if (!slow || (c & 1))
                ++e;
            if (c < 5)
                ++c;
        }
        if (e > 32) {
            const uint64_t high = bits(e - 32);
            return v + (high << 32) + bits(32);
        }
        return v + bits(e);
    }

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    uint64_t m_bitPos = 0;
    bool m_badCode = false;
};

// Writes into a buffer that grows when a frame needs more than its first capacity.
class ZanvoBitWriter {
public:
    ZanvoBitWriter() = default;
    ~ZanvoBitWriter();
    ZanvoBitWriter(const ZanvoBitWriter&) = delete;
    ZanvoBitWriter& operator=(const ZanvoBitWriter&) = delete;

    // Keeps room for at least `capacity` bytes; false when the memory cannot be had.
    bool reserve(size_t capacity);
    // Starts a new frame in the same buffer.
    void restart()
    {
        m_size = 0;
        m_acc = 0;
        m_accBits = 0;
        m_failed = false;
    }

    // n = 0 to 32; the low n bits of value, most significant first.
    void put(uint32_t value, int n)
    {
        if (n == 0)
            return;
        m_acc = (m_acc << n) | (uint64_t(value) & ((uint64_t(1) << n) - 1));
        m_accBits += n;
        if (m_accBits >= 32)
            drain();
    }
    void putBit(bool b) { put(b ? 1u : 0u, 1); }
    void eg(uint64_t v, int k) { putCode(v, k, false); }
    void ag(uint64_t v, int k) { putCode(v, k, true); }

    // Pads with 0 bits up to the next byte boundary.
    void flush();

    const uint8_t* data() const { return m_buf; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    uint64_t bitCount() const { return uint64_t(m_size) * 8 + uint64_t(m_accBits); }
    // A buffer could not grow; the frame is incomplete.
    bool failed() const { return m_failed; }

private:
    void drain();
    bool grow(size_t needed);
    void putCode(uint64_t v, int k, bool slow);

    uint8_t* m_buf = nullptr;
    size_t m_capacity = 0;
    size_t m_size = 0;
    uint64_t m_acc = 0;
    int m_accBits = 0;
    bool m_failed = false;
};
