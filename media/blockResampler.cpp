#include "media/blockResampler.h"

#include <algorithm>
#include <cstring>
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
    if (m_state)
        speex_resampler_skip_zeros(m_state);
    m_scratch.resize(size_t(outSamples()) * 2 + 16);
    m_pending.reserve(m_scratch.size() * 2);
}

BlockResampler::~BlockResampler()
{
    if (m_state)
        speex_resampler_destroy(m_state);
}

int BlockResampler::process(const int16_t* in, int16_t* out)
{
    const int want = outSamples();
    if (m_inRate == m_outRate && m_inRate > 0) {
        std::memcpy(out, in, sizeof(int16_t) * size_t(want));
        return want;
    }
    if (!m_state)
        return 0;
    spx_uint32_t inLen = spx_uint32_t(inSamples());
    spx_uint32_t outLen = spx_uint32_t(m_scratch.size());
    speex_resampler_process_int(m_state, 0, in, &inLen, m_scratch.data(), &outLen);
    m_pending.insert(m_pending.end(), m_scratch.begin(), m_scratch.begin() + outLen);
    // Until the filter has filled, the first blocks are led in with silence.
    if (int(m_pending.size()) < want)
        m_pending.insert(m_pending.begin(), size_t(want) - m_pending.size(), 0);
    std::copy(m_pending.begin(), m_pending.begin() + want, out);
    m_pending.erase(m_pending.begin(), m_pending.begin() + want);
    return want;
}
