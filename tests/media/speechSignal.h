#pragma once
// A voiced, vowel-like sound for the audio tests and benchmarks: harmonics of a 140 Hz voice whose pitch
// wobbles, under three formants (700, 1200 and 2500 Hz), in syllables of 250 ms. The WebRTC voice detector
// calls it speech at its most aggressive mode.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

inline std::vector<int16_t> speechLike(int samples, int rate, int start = 0)
{
    std::vector<int16_t> out(static_cast<size_t>(samples));
    const double formants[3] = { 700.0, 1200.0, 2500.0 };
    for (int i = 0; i < samples; ++i) {
        const double t = double(start + i) / rate;
        const double f0 = 140.0 + 15.0 * std::sin(2.0 * M_PI * 3.0 * t);
        double v = 0;
        for (int k = 1; k <= 25; ++k) {
            const double f = k * 140.0;
            double w = 0;
            for (double fm : formants)
                w += std::exp(-std::pow((f - fm) / 180.0, 2));
            v += w / k
                * std::sin(2.0 * M_PI * k * (f0 * t + 2.5 * std::cos(2.0 * M_PI * 3.0 * t) / (2.0 * M_PI * 3.0)));
        }
        const double syllable = 0.55 + 0.45 * std::sin(2.0 * M_PI * 4.0 * t);
        out[size_t(i)] = int16_t(std::clamp(v * syllable * 9000.0, -32000.0, 32000.0));
    }
    return out;
}
