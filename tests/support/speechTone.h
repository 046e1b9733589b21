#pragma once
// Sound the audio tests feed a microphone and measure at a speaker.
#include "media/audioBackend.h"

#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace testsupport {

// Sample `i` of a tone whose loudness swells three times a second, as speech does: a steady tone is
// taken for background noise by the voice detector after a while.
inline int16_t speechLikeTone(double hz, int i)
{
    constexpr double kPi = 3.14159265358979323846;
    const double t = double(i) / kAudioSampleRate;
    return int16_t(std::lround(8000.0 * (0.6 + 0.4 * std::sin(2 * kPi * 3 * t)) * std::sin(2 * kPi * hz * t)));
}

// How many samples of 16-bit PCM are louder than a quiet room's noise.
inline int loudSamples(const QByteArray& pcm)
{
    int n = 0;
    const auto* s = reinterpret_cast<const int16_t*>(pcm.constData());
    for (int i = 0; i < pcm.size() / 2; ++i)
        n += std::abs(s[i]) > 1000 ? 1 : 0;
    return n;
}

} // namespace testsupport
