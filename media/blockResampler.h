#pragma once
// Mono 16-bit sample-rate conversion in exact 10 ms blocks, over libspeexdsp's resampler: every call takes
// one input block (in rate / 100 samples) and yields one output block (out rate / 100 samples). The
// filter's delay is absorbed by a short queue, so a block never comes out short.
//
// Where speex would interpolate its filter for every output sample (rates such as 44100 <-> 16000, whose
// ratio needs hundreds of filter phases), the filter of each phase is read out of speex once and applied
// directly: the same filter, the same output to within a rounding step, at a third to a quarter of the work.
#include <cstdint>
#include <vector>

struct SpeexResamplerState_;

class BlockResampler {
public:
    // The largest table of phases read out of speex (floats); a ratio that would need more keeps speex.
    static constexpr int kMaxTableCoefficients = 65536;

    BlockResampler(int inRate, int outRate);
    ~BlockResampler();
    BlockResampler(const BlockResampler&) = delete;
    BlockResampler& operator=(const BlockResampler&) = delete;

    bool isValid() const { return m_state != nullptr || usesPhaseTable() || m_inRate == m_outRate; }
    int inRate() const { return m_inRate; }
    int outRate() const { return m_outRate; }
    int inSamples() const { return m_inRate / 100; }
    int outSamples() const { return m_outRate / 100; }
    // True when the filter runs from the table of phases rather than through speex.
    bool usesPhaseTable() const { return !m_coefficients.empty(); }
    // in holds inSamples(), out has room for outSamples(); answers the samples written (0 when invalid).
    int process(const int16_t* in, int16_t* out);

private:
    // Blocks of noise both ways through which the table must give speex's output before it is used.
    static constexpr int kCheckBlocks = 20;

    bool buildPhaseTable();
    bool tableMatchesSpeex();
    // The table path's position and history back to the start of a stream.
    void restartTable();
    // As speex_resampler_process_int on one block: answers the samples written to out.
    int filterBlock(const int16_t* in, int16_t* out, int room);

    int m_inRate;
    int m_outRate;
    SpeexResamplerState_* m_state = nullptr;
    std::vector<int16_t> m_pending;
    std::vector<int16_t> m_scratch;

    // The table path: speex's filter, phase by phase (m_den rows of m_taps each), and its position.
    int m_taps = 0;
    int m_num = 0;
    int m_den = 0;
    std::vector<float> m_coefficients;
    // The taps - 1 samples before the block, then the block.
    std::vector<float> m_window;
    int m_next = 0; // the first sample of the next output's window, in m_window
    int m_phase = 0;
    int m_row = 0; // the phase's row in the table
};
