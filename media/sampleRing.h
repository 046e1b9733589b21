#pragma once
// A fixed ring of 16-bit samples between exactly one writer thread and one reader thread, without a lock:
// a device callback writes, the audio thread reads. The storage is allocated once; a write that does not
// fit is cut short and the samples left out are counted for the reader to report.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class SampleRing {
public:
    explicit SampleRing(size_t capacity)
        : m_size(capacity + 1)
        , m_samples(new int16_t[m_size])
    {
    }
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    size_t capacity() const { return m_size - 1; }

    // Writer: copies what fits; answers how many samples were taken.
    size_t write(const int16_t* samples, size_t n)
    {
        const size_t size = m_size;
        const size_t w = m_write.load(std::memory_order_relaxed);
        const size_t r = m_read.load(std::memory_order_acquire);
        const size_t room = (r + size - w - 1) % size;
        const size_t take = std::min(n, room);
        const size_t first = std::min(take, size - w);
        std::memcpy(m_samples.get() + w, samples, first * sizeof(int16_t));
        std::memcpy(m_samples.get(), samples + first, (take - first) * sizeof(int16_t));
        m_write.store((w + take) % size, std::memory_order_release);
        if (take < n)
            m_dropped.fetch_add(n - take, std::memory_order_relaxed);
        return take;
    }

    // Writer: the left channel of interleaved stereo, sample by sample into the ring.
    size_t writeLeftOfStereo(const int16_t* interleaved, size_t frames)
    {
        const size_t size = m_size;
        const size_t w = m_write.load(std::memory_order_relaxed);
        const size_t r = m_read.load(std::memory_order_acquire);
        const size_t take = std::min(frames, (r + size - w - 1) % size);
        size_t at = w;
        for (size_t i = 0; i < take; ++i) {
            m_samples[at] = interleaved[2 * i];
            at = at + 1 == size ? 0 : at + 1;
        }
        m_write.store(at, std::memory_order_release);
        if (take < frames)
            m_dropped.fetch_add(frames - take, std::memory_order_relaxed);
        return take;
    }

    // Reader: samples waiting.
    size_t available() const
    {
        const size_t size = m_size;
        return (m_write.load(std::memory_order_acquire) + size - m_read.load(std::memory_order_relaxed)) % size;
    }

    // Reader: copies n samples out when that many wait; false (and nothing read) otherwise.
    bool read(int16_t* out, size_t n)
    {
        if (available() < n)
            return false;
        const size_t size = m_size;
        const size_t r = m_read.load(std::memory_order_relaxed);
        const size_t first = std::min(n, size - r);
        std::memcpy(out, m_samples.get() + r, first * sizeof(int16_t));
        std::memcpy(out + first, m_samples.get(), (n - first) * sizeof(int16_t));
        m_read.store((r + n) % size, std::memory_order_release);
        return true;
    }

    // Reader: samples the writer could not store since the last call.
    size_t takeDropped() { return m_dropped.exchange(0, std::memory_order_relaxed); }

private:
    const size_t m_size;
    // Left unwritten until samples come: a ring of a device that never runs costs no resident memory.
    std::unique_ptr<int16_t[]> m_samples;
    std::atomic<size_t> m_write { 0 };
    std::atomic<size_t> m_read { 0 };
    std::atomic<size_t> m_dropped { 0 };
};
