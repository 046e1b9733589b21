#pragma once
// Media codec names, per-stream statistics, camera capture settings and the traffic counter
// blocks with their interval views.
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>

// Codec numbers as frames and statistics carry them.
enum MediaCodec {
    MediaCodecNone = 0,
    MediaCodecVP8 = 1,
    MediaCodecH264 = 2,
    MediaCodecZanvo = 3,
    MediaCodecVP8Soft = 4,
    MediaCodecH265 = 5,
};

// "VP8", "H.264", "Zanvo", "VP8 (Soft)", "H.265", or "None" for any other number.
const char* mediaCodecName(int codec);

// Written by a decoder thread, read by the GUI thread; every access takes the lock.
class StreamStats {
public:
    static constexpr int kMaxKeptFrameSizes = 10;
    static constexpr int kMaxDescribeChars = 255;

    explicit StreamStats(int32_t codec = MediaCodecNone)
        : m_codec(codec)
    {
    }

    void setSize(int32_t width, int32_t height);
    void addFrameSize(int32_t bytes);
    // "Codec: ...\nSize: WxH\nAverage bytes: N"; the average is 0 until a frame has been counted.
    QString describe() const;

    int32_t codec() const { return m_codec; }

private:
    int32_t m_codec;
    mutable std::mutex m_lock; // std::mutex: visible to ThreadSanitizer, unlike Qt's futex-based QMutex
    int32_t m_width = 0;
    int32_t m_height = 0;
    QList<int32_t> m_frameSizes; // oldest first
};

struct VideoSettings {
    static constexpr int32_t kDefaultFps = 30;
    static constexpr int32_t kDefaultWidth = 640;
    static constexpr int32_t kDefaultHeight = 480;

    VideoSettings() = default;
    VideoSettings(const VideoSettings&) = default;
    VideoSettings& operator=(const VideoSettings&) = default;

    // Device name and frame rate from the settings store; width and height are kept.
    void load();

    int32_t m_fps = kDefaultFps;
    int32_t m_width = kDefaultWidth;
    int32_t m_height = kDefaultHeight;
    QString m_deviceName;
    int32_t m_extra = 0;
};

// One counter that a single thread writes while others read it without a lock: relaxed atomic loads
// and stores, so a read sees a whole value (a statistic may lag an interval, never tear). Copies read
// each value once.
template<typename T> class RelaxedValue {
public:
    constexpr RelaxedValue(T value = T()) noexcept
        : m_value(value)
    {
    }
    RelaxedValue(const RelaxedValue& other) noexcept
        : m_value(other.load())
    {
    }
    RelaxedValue& operator=(const RelaxedValue& other) noexcept
    {
        store(other.load());
        return *this;
    }
    RelaxedValue& operator=(T value) noexcept
    {
        store(value);
        return *this;
    }
    operator T() const noexcept { return load(); }
    T load() const noexcept { return m_value.load(std::memory_order_relaxed); }
    void store(T value) noexcept { m_value.store(value, std::memory_order_relaxed); }
    // Only the owning thread changes the value, so a load and a store make the step.
    RelaxedValue& operator+=(T step) noexcept
    {
        store(T(load() + step));
        return *this;
    }
    RelaxedValue& operator++() noexcept { return *this += T(1); }

private:
    std::atomic<T> m_value;
};

// A counter block is written by its owning thread and read by the GUI thread without a lock.
struct CounterBlock {
    void start(int32_t kind);

    int32_t m_kind = 0;
    uint64_t m_startTimeMs = 0;
    RelaxedValue<uint64_t> m_sum = 0;
    RelaxedValue<uint64_t> m_sumSquares = 0;
    RelaxedValue<uint32_t> m_count = 0;
    RelaxedValue<uint32_t> m_maximum = 0;
    RelaxedValue<uint32_t> m_minimum = UINT32_MAX; // lowered by the first sample
};
struct TrafficCounter : CounterBlock { };
struct AudioCounter : CounterBlock { };

struct StreamCounter {
    static constexpr int32_t kIndexesPerClass = 16;

    void start(int32_t streamClass, int32_t index);

    int32_t m_id = 0; // class * 16 + index
    RelaxedValue<uint64_t> m_sum = 0;
    RelaxedValue<uint64_t> m_sumSquares = 0;
    RelaxedValue<uint32_t> m_count = 0;
    RelaxedValue<uint32_t> m_maximum = 0;
    RelaxedValue<uint32_t> m_minimum = UINT32_MAX;
    RelaxedValue<uint64_t> m_sum2 = 0;
    RelaxedValue<uint64_t> m_sumSquares2 = 0;
    RelaxedValue<uint32_t> m_minimum2 = UINT32_MAX;
};

// The differences of a counter block's totals between its last two refreshes.
class CounterBlockDelta {
public:
    void attach(const CounterBlock* block);
    void update();

    const CounterBlock* block() const { return m_block; }
    const CounterBlock& snapshot() const { return m_snapshot; }
    uint64_t lastRefreshMs() const { return m_lastRefreshMs; }
    uint64_t previousRefreshMs() const { return m_previousRefreshMs; }

    uint64_t m_sumDelta = 0;
    uint64_t m_sumSquaresDelta = 0;
    uint32_t m_countDelta = 0;
    uint32_t m_maximumDelta = 0;

private:
    const CounterBlock* m_block = nullptr;
    CounterBlock m_snapshot;
    uint64_t m_lastRefreshMs = 0;
    uint64_t m_previousRefreshMs = 0;
};

class TrafficCounterDelta : public CounterBlockDelta {
public:
    void attach(const TrafficCounter* block) { CounterBlockDelta::attach(block); }
};
class AudioCounterDelta : public CounterBlockDelta {
public:
    void attach(const AudioCounter* block) { CounterBlockDelta::attach(block); }
};

class StreamCounterDelta {
public:
    void attach(const StreamCounter* block);
    void update();

    const StreamCounter* block() const { return m_block; }
    const StreamCounter& snapshot() const { return m_snapshot; }
    uint64_t lastRefreshMs() const { return m_lastRefreshMs; }
    uint64_t previousRefreshMs() const { return m_previousRefreshMs; }

    uint64_t m_sumDelta = 0;
    uint64_t m_sumSquaresDelta = 0;
    uint32_t m_countDelta = 0;
    uint32_t m_maximumDelta = 0;
    uint64_t m_sum2Delta = 0;
    uint64_t m_sumSquares2Delta = 0;

private:
    const StreamCounter* m_block = nullptr;
    StreamCounter m_snapshot;
    uint64_t m_lastRefreshMs = 0;
    uint64_t m_previousRefreshMs = 0;
};
