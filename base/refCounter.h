#pragma once
// Intrusive reference counting shared by messages, receivers, threads and records.
#include <atomic>
#include <cstdint>

class RefCounter {
public:
    RefCounter() = default;
    RefCounter(const RefCounter&) : m_refs(1) {}
    RefCounter& operator=(const RefCounter&) { return *this; }
    virtual ~RefCounter() = default;

    // A new object's single reference belongs to its creator.
    virtual int32_t addRef() { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    virtual int32_t release()
    {
        const int32_t left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }
    int32_t refCount() const { return m_refs.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> m_refs{1};
};
