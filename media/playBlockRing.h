#pragma once
// The decoded 10 ms blocks of one stream on their way to the speaker: written on the audio thread (under
// the back end's stream lock), taken by the playout mix in the device callback, which takes no lock and
// allocates nothing. The storage is allocated with the first block, by the writer.
//
// Emptying is the writer's: it marks everything written so far as gone, and the reader skips it. The
// writer uses those slots again only once it has seen the reader leave the mix pass that may still have
// been copying one of them (clear()'s wait).
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class PlayBlockRing {
public:
    static constexpr int kBlockSamples = 160;
    // More than the 501 blocks a stream holds at most before it is chopped.
    static constexpr uint64_t kCapacity = 512;

    struct Block {
        int16_t samples[kBlockSamples];
        int count;
    };

    // Any thread: the blocks waiting.
    int count() const
    {
        const uint64_t w = m_write.load(std::memory_order_acquire);
        const uint64_t from
            = std::max(m_read.load(std::memory_order_acquire), m_clearedTo.load(std::memory_order_acquire));
        return w > from ? int(w - from) : 0;
    }

    // Writer: false when the ring is full (the block is dropped). A block longer than 160 samples keeps
    // its first 160.
    bool push(const int16_t* samples, int n)
    {
        const uint64_t w = m_write.load(std::memory_order_relaxed);
        if (w - std::max(m_read.load(std::memory_order_acquire), m_reusableFrom) >= kCapacity)
            return false;
        if (!m_storage)
            m_storage = std::make_unique<Block[]>(kCapacity);
        Block& slot = m_storage[w % kCapacity];
        slot.count = std::clamp(n, 0, kBlockSamples);
        if (slot.count > 0)
            std::memcpy(slot.samples, samples, size_t(slot.count) * sizeof(int16_t));
        m_write.store(w + 1, std::memory_order_release);
        return true;
    }

    // Writer: drops every waiting block. waitForReader returns once no reader is inside a take that
    // began before the call.
    template<typename Wait> void clear(Wait waitForReader)
    {
        const uint64_t w = m_write.load(std::memory_order_relaxed);
        m_clearedTo.store(w, std::memory_order_seq_cst);
        waitForReader();
        m_reusableFrom = w;
    }

    // Reader: copies the next block out; its sample count, or -1 when none waits.
    int take(int16_t* out)
    {
        uint64_t r = m_read.load(std::memory_order_relaxed);
        r = std::max(r, m_clearedTo.load(std::memory_order_seq_cst));
        const uint64_t w = m_write.load(std::memory_order_acquire);
        if (r >= w) {
            m_read.store(r, std::memory_order_release);
            return -1;
        }
        const Block& slot = m_storage[r % kCapacity];
        const int n = slot.count;
        std::memcpy(out, slot.samples, size_t(n) * sizeof(int16_t));
        m_read.store(r + 1, std::memory_order_release);
        return n;
    }

private:
    std::unique_ptr<Block[]> m_storage;
    std::atomic<uint64_t> m_write { 0 };
    std::atomic<uint64_t> m_read { 0 };
    std::atomic<uint64_t> m_clearedTo { 0 };
    // Writer only: the first slot a reader may still be copying after a clear, once it was waited out.
    uint64_t m_reusableFrom = 0;
};
