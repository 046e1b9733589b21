#include "media/blockResampler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <speex/speex_resampler.h>

BlockResampler::BlockResampler(int inRate, int outRate)
    : m_inRate(inRate)
    , m_outRate(outRate)
{
    if (inRate <= 0 || outRate <= 0 || inRate == outRate)
        return;
    int err = 0;
    m_state = speex_resampler_init(1, spx_uint32_t(inRate), spx_uint32_t(outRate), SPEEX_RESAMPLER_QUALITY_VOIP, &err);
    if (err != RESAMPLER_ERR_SUCCESS && m_state) {
        speex_resampler_destroy(m_state);
        m_state = nullptr;
    }
    m_scratch.resize(size_t(outSamples()) * 2 + 16);
    m_pending.reserve(m_scratch.size() * 2);
    if (!m_state)
        return;
    if (buildPhaseTable() && tableMatchesSpeex()) {
        speex_resampler_destroy(m_state);
        m_state = nullptr;
        return;
    }
    m_coefficients.clear();
    speex_resampler_reset_mem(m_state);
    speex_resampler_skip_zeros(m_state);
}

BlockResampler::~BlockResampler()
{
    if (m_state)
        speex_resampler_destroy(m_state);
}

bool BlockResampler::buildPhaseTable()
{
    spx_uint32_t num = 0;
    spx_uint32_t den = 0;
    speex_resampler_get_ratio(m_state, &num, &den);
    const int taps = 2 * speex_resampler_get_input_latency(m_state);
    // With few phases speex already applies its filter directly.
    if (den <= 16 || taps <= 0 || taps % 8 != 0 || int64_t(den) * taps > kMaxTableCoefficients)
        return false;
    m_num = int(num);
    m_den = int(den);
    m_taps = taps;
    m_coefficients.assign(size_t(m_den) * size_t(taps), 0.0f);
    std::vector<char> seen(m_coefficients.size(), 0);
    // Unit impulses one window apart: every output's window holds exactly one, so each output is one
    // coefficient of its phase. The impulses are moved along until every tap of every phase was seen.
    const int runs = std::gcd(m_num, taps);
    const int64_t outputs = int64_t(m_den) * (taps / runs) + int64_t(2) * taps * m_den / m_num + 4;
    const int64_t inputs = outputs * m_num / m_den + 2 * taps + 8;
    std::vector<float> in(size_t(inputs), 0.0f);
    std::vector<float> out(size_t(outputs) + 16);
    for (int r = 0; r < runs; ++r) {
        speex_resampler_reset_mem(m_state);
        speex_resampler_skip_zeros(m_state);
        std::fill(in.begin(), in.end(), 0.0f);
        for (int64_t t = r; t < inputs; t += taps)
            in[size_t(t)] = 1.0f;
        spx_uint32_t inLen = spx_uint32_t(inputs);
        spx_uint32_t outLen = spx_uint32_t(out.size());
        speex_resampler_process_float(m_state, 0, in.data(), &inLen, out.data(), &outLen);
        // Speex's own walk: after skip_zeros an output's window starts half a filter before the input.
        int64_t start = taps / 2 - (taps - 1);
        int phase = 0;
        for (spx_uint32_t j = 0; j < outLen; ++j) {
            if (start >= 0) {
                const int tap = int(((r - start) % taps + taps) % taps);
                const size_t at = size_t(phase) * size_t(taps) + size_t(tap);
                m_coefficients[at] = out[j];
                seen[at] = 1;
            }
            start += m_num / m_den;
            phase += m_num % m_den;
            if (phase >= m_den) {
                phase -= m_den;
                ++start;
            }
        }
    }
    if (std::find(seen.begin(), seen.end(), 0) != seen.end()) {
        m_coefficients.clear();
        return false;
    }
    // The rows in the order the outputs take them (the phases repeat every m_den outputs): a block reads the
    // table front to back, which the cache fetches ahead even when the table has left it since the last block.
    std::vector<float> ordered(m_coefficients.size());
    for (int row = 0, p = 0; row < m_den; ++row, p = (p + m_num % m_den) % m_den)
        std::copy_n(
            m_coefficients.begin() + std::ptrdiff_t(p) * taps, taps, ordered.begin() + std::ptrdiff_t(row) * taps);
    m_coefficients.swap(ordered);
    m_window.resize(size_t(taps - 1 + inSamples()));
    restartTable();
    return true;
}

bool BlockResampler::tableMatchesSpeex()
{
    // The table follows speex's walk through its input: a speex that walked otherwise would not sound the
    // same, so a few blocks of noise go through both first.
    speex_resampler_reset_mem(m_state);
    speex_resampler_skip_zeros(m_state);
    std::vector<int16_t> in(static_cast<size_t>(inSamples()));
    std::vector<int16_t> viaSpeex(m_scratch.size());
    std::vector<int16_t> viaTable(m_scratch.size());
    uint32_t noise = 1;
    bool same = true;
    for (int block = 0; block < kCheckBlocks && same; ++block) {
        for (int16_t& v : in) {
            noise = noise * 1103515245u + 12345u;
            v = int16_t(noise >> 17) - 16384;
        }
        spx_uint32_t inLen = spx_uint32_t(in.size());
        spx_uint32_t outLen = spx_uint32_t(viaSpeex.size());
        speex_resampler_process_int(m_state, 0, in.data(), &inLen, viaSpeex.data(), &outLen);
        const int made = filterBlock(in.data(), viaTable.data(), int(viaTable.size()));
        same = made == int(outLen);
        for (int i = 0; same && i < made; ++i)
            same = std::abs(int(viaSpeex[size_t(i)]) - int(viaTable[size_t(i)])) <= 1;
    }
    restartTable();
    return same;
}

void BlockResampler::restartTable()
{
    // From silence, as speex starts after skipping its zeros.
    std::fill(m_window.begin(), m_window.end(), 0.0f);
    m_next = m_taps / 2;
    m_phase = 0;
    m_row = 0;
}

int BlockResampler::filterBlock(const int16_t* in, int16_t* out, int room)
{
    const int history = m_taps - 1;
    const int n = inSamples();
    for (int i = 0; i < n; ++i)
        m_window[size_t(history + i)] = float(in[i]);
    const int step = m_num / m_den;
    const int stepFraction = m_num % m_den;
    int written = 0;
    while (m_next < n && written < room) {
        const float* x = m_window.data() + m_next;
        const float* c = m_coefficients.data() + size_t(m_row) * size_t(m_taps);
        // Eight sums side by side: the compiler keeps them in vector registers.
        float sum[8] = {};
        for (int k = 0; k < m_taps; k += 8)
            for (int i = 0; i < 8; ++i)
                sum[i] += c[k + i] * x[k + i];
        const float y = ((sum[0] + sum[4]) + (sum[1] + sum[5])) + ((sum[2] + sum[6]) + (sum[3] + sum[7]));
        // Speex's rounding and saturation.
        out[written++] = y < -32767.5f ? int16_t(-32768)
            : y > 32766.5f             ? int16_t(32767)
                                       : int16_t(std::floor(0.5f + y));
        m_next += step;
        m_phase += stepFraction;
        if (m_phase >= m_den) {
            m_phase -= m_den;
            ++m_next;
        }
        if (++m_row == m_den)
            m_row = 0;
    }
    const int used = std::min(m_next, n);
    std::memmove(m_window.data(), m_window.data() + used, sizeof(float) * size_t(history));
    m_next -= used;
    return written;
}

int BlockResampler::process(const int16_t* in, int16_t* out)
{
    const int want = outSamples();
    if (m_inRate == m_outRate && m_inRate > 0) {
        std::memcpy(out, in, sizeof(int16_t) * size_t(want));
        return want;
    }
    int made = 0;
    if (usesPhaseTable()) {
        made = filterBlock(in, m_scratch.data(), int(m_scratch.size()));
    } else if (m_state) {
        spx_uint32_t inLen = spx_uint32_t(inSamples());
        spx_uint32_t outLen = spx_uint32_t(m_scratch.size());
        speex_resampler_process_int(m_state, 0, in, &inLen, m_scratch.data(), &outLen);
        made = int(outLen);
    } else {
        return 0;
    }
    m_pending.insert(m_pending.end(), m_scratch.begin(), m_scratch.begin() + made);
    // Until the filter has filled, the first blocks are led in with silence.
    if (int(m_pending.size()) < want)
        m_pending.insert(m_pending.begin(), size_t(want) - m_pending.size(), 0);
    std::copy(m_pending.begin(), m_pending.begin() + want, out);
    m_pending.erase(m_pending.begin(), m_pending.begin() + want);
    return want;
}
