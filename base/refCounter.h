#pragma once
// Intrusive reference counting shared by messages, receivers, threads and records.
#include <atomic>
#include <cstdint>

class RefCounter {
public:
    RefCounter() = default;
    RefCounter(const RefCounter&)
        : m_refs(1)
    {
    }
    RefCounter& operator=(const RefCounter&) { return *this; }
    virtual ~RefCounter() = default;

    // A new object's single reference belongs to its creator. Not virtual: other threads take and drop
    // references on objects whose type may still be changing (a derived class being built or torn down),
    // and a virtual call would read the type they are rewriting.
    int32_t addRef() { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    int32_t release()
    {
        const int32_t left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }
    int32_t refCount() const { return m_refs.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> m_refs { 1 };
};

// The shared storage block of a VList: an owned byte array, sized by the list that owns it.
class SharedData : public RefCounter {
public:
    explicit SharedData(uint8_t* bytes = nullptr)
        : m_bytes(bytes)
    {
    }
    SharedData(const SharedData&) = delete;
    SharedData& operator=(const SharedData&) = delete;
    ~SharedData() override { delete[] m_bytes; }

    uint8_t* bytes() const { return m_bytes; }

protected:
    uint8_t* m_bytes;
};
