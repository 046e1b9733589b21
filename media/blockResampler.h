#pragma once
// Mono 16-bit sample-rate conversion in exact 10 ms blocks, over libspeexdsp's resampler: every call takes
// one input block (in rate / 100 samples) and yields one output block (out rate / 100 samples). The
// filter's delay is absorbed by a short queue, so a block never comes out short.
#include <cstdint>
#include <vector>

struct SpeexResamplerState_;

class BlockResampler {
public:
    BlockResampler(int inRate, int outRate);
    ~BlockResampler();
    BlockResampler(const BlockResampler&) = delete;
    BlockResampler& operator=(const BlockResampler&) = delete;

    bool isValid() const { return m_state != nullptr || m_inRate == m_outRate; }
    int inRate() const { return m_inRate; }
    int outRate() const { return m_outRate; }
    int inSamples() const { return m_inRate / 100; }
    int outSamples() const { return m_outRate / 100; }
    // in holds inSamples(), out has room for outSamples(); answers the samples written (0 when invalid).
    int process(const int16_t* in, int16_t* out);

private:
    int m_inRate;
    int m_outRate;
    SpeexResamplerState_* m_state = nullptr;
    std::vector<int16_t> m_pending;
    std::vector<int16_t> m_scratch;
};
