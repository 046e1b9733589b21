#pragma once
// The system's own array of fixed-size elements: copy-on-write storage, a cursor for iteration that
// survives removals, growth in fixed steps.
#include "base/log.h"
#include "base/refCounter.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

constexpr int32_t kVListGrowStep = 16;

// Storage of a VList<T>: the byte array of SharedData plus the number of live elements in it, so
// whichever list drops the last reference destroys the elements, from any thread.
template<typename T> class VListStorage final : public SharedData {
public:
    explicit VListStorage(int32_t capacity)
        : SharedData(new uint8_t[size_t(capacity) * sizeof(T)])
    {
    }
    ~VListStorage() override
    {
        T* e = elements();
        for (int32_t i = 0; i < m_live; ++i)
            e[i].~T();
    }
    T* elements() { return std::launder(reinterpret_cast<T*>(m_bytes)); }

    int32_t m_live = 0;
};

template<typename T> class VList {
    static constexpr bool kPlain = std::is_trivially_copyable_v<T>;

public:
    VList() = default;
    VList(const VList& other)
        : m_cursor(other.m_cursor)
        , m_count(other.m_count)
        , m_capacity(other.m_capacity)
        , m_data(other.m_data)
        , m_capacityBytes(other.m_capacityBytes)
    {
        if (m_data)
            m_data->addRef();
    }
    VList& operator=(const VList& other)
    {
        if (this != &other) {
            VList copy(other);
            swap(copy);
        }
        return *this;
    }
    ~VList() { clear(); }

    int32_t count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    int32_t capacity() const { return m_capacity; }
    int32_t cursor() const { return m_cursor; }
    int32_t elementSize() const { return m_elementSize; }
    bool isSharedWith(const VList& other) const { return m_data && m_data == other.m_data; }

    void append(const T& value)
    {
        if (m_count == m_capacity || isShared()) {
            const int32_t capacity = m_count == m_capacity ? m_capacity + kVListGrowStep : m_capacity;
            auto* fresh = new VListStorage<T>(capacity);
            // The new element first: value may live in the old storage.
            new (fresh->elements() + m_count) T(value);
            fillFrom(fresh);
            fresh->m_live = m_count + 1;
            adopt(fresh, capacity);
        } else {
            new (elements() + m_count) T(value);
            storage()->m_live = m_count + 1;
        }
        ++m_count;
    }

    // Room for at least `capacity` elements in one step, for a caller that knows how many will come;
    // appends past it grow in the usual steps again.
    void reserve(int32_t capacity)
    {
        if (capacity <= m_capacity)
            return;
        auto* fresh = new VListStorage<T>(capacity);
        fillFrom(fresh);
        fresh->m_live = m_count;
        adopt(fresh, capacity);
    }

    // An index outside the list is internal misuse.
    const T& at(int32_t i) const
    {
        checkIndex(i);
        return constElements()[i];
    }
    T& at(int32_t i)
    {
        checkIndex(i);
        detach();
        return elements()[i];
    }

    void removeAt(int32_t i)
    {
        if (i < 0 || i >= m_count || !m_data)
            return;
        detach();
        T* e = elements();
        if constexpr (kPlain) {
            std::memmove(static_cast<void*>(e + i), e + i + 1, size_t(m_count - i - 1) * sizeof(T));
        } else {
            e[i].~T();
            for (int32_t j = i; j + 1 < m_count; ++j) {
                new (e + j) T(std::move(e[j + 1]));
                e[j + 1].~T();
            }
        }
        --m_count;
        storage()->m_live = m_count;
        // Only a removal at or before the cursor shifts the element the iteration stands on.
        if (i <= m_cursor)
            --m_cursor;
    }

    // An index outside the list takes nothing and gives the empty element.
    T takeAt(int32_t i)
    {
        if (i < 0 || i >= m_count)
            return T();
        T value(constElements()[i]);
        removeAt(i);
        return value;
    }
    T takeFirst() { return takeAt(0); }

    int32_t indexOf(const T& value) const
    {
        for (int32_t i = 0; i < m_count; ++i)
            if (constElements()[i] == value)
                return i;
        return -1;
    }
    bool contains(const T& value) const { return indexOf(value) >= 0; }
    // Removes the first element equal to value; false when there is none.
    bool removeOne(const T& value)
    {
        const int32_t i = indexOf(value);
        if (i < 0)
            return false;
        removeAt(i);
        return true;
    }

    void resetCursor() { m_cursor = -1; }
    bool hasNext() const { return m_cursor + 1 < m_count; }
    T& next()
    {
        ++m_cursor;
        if (m_cursor < 0 || m_cursor >= m_count)
            abend("ran off the end");
        detach();
        return elements()[m_cursor];
    }

    void clear()
    {
        if (m_data)
            m_data->release();
        m_data = nullptr;
        m_count = 0;
        m_capacity = 0;
        m_capacityBytes = 0;
        m_cursor = -1;
    }

    void swap(VList& other)
    {
        std::swap(m_cursor, other.m_cursor);
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_data, other.m_data);
        std::swap(m_capacityBytes, other.m_capacityBytes);
    }

private:
    VListStorage<T>* storage() const { return static_cast<VListStorage<T>*>(m_data); }
    T* elements() { return storage()->elements(); }
    const T* constElements() const { return storage()->elements(); }
    bool isShared() const { return m_data && m_data->refCount() > 1; }

    void checkIndex(int32_t i) const
    {
        if (i < 0 || i >= m_count)
            abend("list index past the end");
    }

    // Copies (shared storage) or moves (private storage) the current elements into fresh.
    void fillFrom(VListStorage<T>* fresh)
    {
        if (!m_data)
            return;
        T* from = elements();
        T* to = fresh->elements();
        if constexpr (kPlain) {
            std::memcpy(static_cast<void*>(to), from, size_t(m_count) * sizeof(T));
        } else if (isShared()) {
            for (int32_t i = 0; i < m_count; ++i)
                new (to + i) T(from[i]);
        } else {
            for (int32_t i = 0; i < m_count; ++i)
                new (to + i) T(std::move(from[i]));
        }
    }

    void adopt(VListStorage<T>* fresh, int32_t capacity)
    {
        if (m_data)
            m_data->release();
        m_data = fresh;
        m_capacity = capacity;
        m_capacityBytes = capacity * m_elementSize;
    }

    // Gives the list a private copy of shared storage before a change.
    void detach()
    {
        if (!isShared())
            return;
        auto* fresh = new VListStorage<T>(m_capacity);
        fillFrom(fresh);
        fresh->m_live = m_count;
        adopt(fresh, m_capacity);
    }

    int32_t m_cursor = -1;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    SharedData* m_data = nullptr;
    const int32_t m_elementSize = int32_t(sizeof(T));
    int32_t m_capacityBytes = 0;
};
