#pragma once
// Synthetic screen pictures and bit-string helpers shared by the Zanvo tests, the benchmark and the
// seed-corpus generator. Pictures are width x height values 0x00RRGGBB, rows from the top.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace zanvotest {

using Picture = std::vector<uint32_t>;

// "0101 1110 ..." (spaces ignored) as bytes, padded with 0 bits.
inline std::vector<uint8_t> bytesFromBits(const std::string& bits)
{
    std::vector<uint8_t> out;
    int n = 0;
    for (char c : bits) {
        if (c != '0' && c != '1')
            continue;
        if (n % 8 == 0)
            out.push_back(0);
        if (c == '1')
            out.back() |= uint8_t(0x80 >> (n % 8));
        ++n;
    }
    return out;
}

// The first `count` bits of data as a '0'/'1' string.
inline std::string bitsOf(const uint8_t* data, size_t size, size_t count)
{
    std::string s;
    for (size_t i = 0; i < count && i / 8 < size; ++i)
        s += (data[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
    return s;
}

// A fixed-width binary number, most significant bit first.
inline std::string binary(uint32_t v, int n)
{
    std::string s;
    for (int i = n - 1; i >= 0; --i)
        s += (v >> i) & 1 ? '1' : '0';
    return s;
}

// The two prefix codes, spelt out as the format defines them.
inline std::string egBits(uint64_t v, int k)
{
    int e = k;
    uint64_t base = 0;
    std::string s;
    while (v - base >= (uint64_t(1) << e)) {
        base += uint64_t(1) << e;
        ++e;
        s += '1';
    }
    return s + '0' + binary(uint32_t(v - base), e);
}

inline std::string agBits(uint64_t v, int k)
{
    int e = k;
    int c = 0;
    uint64_t base = 0;
    std::string s;
    while (v - base >= (uint64_t(1) << e)) {
        base += uint64_t(1) << e;
        if (c % 2 == 1)
            ++e;
        c = c < 5 ? c + 1 : 5;
        s += '1';
    }
    return s + '0' + binary(uint32_t(v - base), e);
}

// Frame pieces: start marker and mode; detail marker and quality; end marker.
inline std::string frameStart(int mode)
{
    return binary(188, 9) + binary(uint32_t(mode), 2);
}
inline std::string frameDetail(int quality)
{
    return binary(220, 9) + binary(uint32_t(quality), 7);
}
inline std::string frameEnd()
{
    return binary(172, 9);
}

inline uint32_t rgb(int r, int g, int b)
{
    return (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF);
}

// A small deterministic generator, so pictures are the same on every run.
class Lcg {
public:
    explicit Lcg(uint32_t seed)
        : m_state(seed)
    {
    }
    uint32_t next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    int below(int n) { return int(next() % uint32_t(n)); }

private:
    uint32_t m_state;
};

inline Picture flat(int w, int h, uint32_t colour)
{
    return Picture(size_t(w) * size_t(h), colour);
}

inline void fillRect(Picture& p, int w, int h, int x0, int y0, int rw, int rh, uint32_t colour)
{
    for (int y = y0; y < y0 + rh && y < h; ++y)
        for (int x = x0; x < x0 + rw && x < w; ++x)
            if (x >= 0 && y >= 0)
                p[size_t(y) * size_t(w) + size_t(x)] = colour;
}

// Dark "glyphs" of strokes on a light background, a few anti-aliasing greys, like text on a page.
inline Picture text(int w, int h, uint32_t seed)
{
    Picture p = flat(w, h, rgb(250, 250, 250));
    Lcg rnd(seed);
    const uint32_t ink[3] = { rgb(20, 20, 20), rgb(120, 120, 120), rgb(200, 200, 200) };
    for (int line = 2; line + 10 < h; line += 14) {
        for (int x = 3; x + 6 < w; x += 7) {
            if (rnd.below(6) == 0)
                continue; // a space
            for (int s = 0; s < 3; ++s) {
                const int sx = x + rnd.below(5);
                const int sy = line + rnd.below(8);
                const bool vertical = rnd.below(2) == 0;
                fillRect(p, w, h, sx, sy, vertical ? 1 : 3, vertical ? 4 : 1, ink[s == 2 ? rnd.below(3) : 0]);
            }
        }
    }
    return p;
}

// A smooth two-dimensional colour gradient.
inline Picture gradient(int w, int h)
{
    Picture p(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[size_t(y) * size_t(w) + size_t(x)]
                = rgb(x * 255 / (w > 1 ? w - 1 : 1), y * 255 / (h > 1 ? h - 1 : 1), (x + y) * 127 / (w + h));
    return p;
}

// A photograph-like picture: smooth waves with mild noise.
inline Picture photo(int w, int h, uint32_t seed)
{
    Picture p(size_t(w) * size_t(h));
    Lcg rnd(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double a = std::sin(x * 0.07) * std::cos(y * 0.05);
            const double b = std::sin((x + y) * 0.03);
            const int n = rnd.below(9) - 4;
            p[size_t(y) * size_t(w) + size_t(x)]
                = rgb(int(128 + 90 * a) + n, int(128 + 80 * b) + n, int(128 + 60 * a * b) + n);
        }
    }
    return p;
}

// A flat colour with faint noise: many colours per block, yet nearly nothing after quantisation.
inline Picture grain(int w, int h, uint32_t seed, int r = 120, int g = 130, int b = 140)
{
    Picture p(size_t(w) * size_t(h));
    Lcg rnd(seed);
    for (uint32_t& v : p)
        v = rgb(r + rnd.below(5) - 2, g + rnd.below(5) - 2, b + rnd.below(5) - 2);
    return p;
}

// A desktop: a title bar, flat panels, buttons, a text window and a photo in a window.
inline Picture desktop(int w, int h, uint32_t seed)
{
    Picture p = flat(w, h, rgb(58, 110, 165));
    fillRect(p, w, h, 0, 0, w, 24, rgb(40, 40, 48));
    fillRect(p, w, h, 0, h - 40, w, 40, rgb(30, 30, 36));
    for (int i = 0; i < 8; ++i)
        fillRect(p, w, h, 10 + i * 60, h - 34, 48, 28, rgb(70 + 10 * i, 70, 90));
    const int tw = w * 5 / 10;
    const int th = h * 6 / 10;
    Picture page = text(tw, th, seed);
    for (int y = 0; y < th && y + 60 < h; ++y)
        for (int x = 0; x < tw && x + 40 < w; ++x)
            p[size_t(y + 60) * size_t(w) + size_t(x + 40)] = page[size_t(y) * size_t(tw) + size_t(x)];
    const int pw = w * 3 / 10;
    const int ph = h * 4 / 10;
    Picture image = photo(pw, ph, seed + 1);
    for (int y = 0; y < ph && y + 100 < h; ++y)
        for (int x = 0; x < pw && x + tw + 80 < w; ++x)
            p[size_t(y + 100) * size_t(w) + size_t(x + tw + 80)] = image[size_t(y) * size_t(pw) + size_t(x)];
    return p;
}

// Peak signal-to-noise ratio over red, green and blue, in dB (1000 for identical pictures).
inline double psnr(const uint32_t* a, const uint32_t* b, size_t pixels)
{
    double sum = 0;
    for (size_t i = 0; i < pixels; ++i) {
        for (int shift = 0; shift <= 16; shift += 8) {
            const int d = int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF);
            sum += double(d) * d;
        }
    }
    if (sum == 0)
        return 1000;
    const double mse = sum / (3.0 * double(pixels));
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

} // namespace zanvotest
