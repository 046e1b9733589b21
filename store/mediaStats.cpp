/*
 * Names codecs, summarises a stream's recent frames, loads camera settings and measures how
 * counters grow between refreshes. A counter block is reset by start and then counted up by its
 * owner; a delta object is attached to it, and each update stores the growth since the previous
 * reading.
 */
#include "store/mediaStats.h"

#include "base/userPrefs.h"
#include "base/vutil.h"

const char* mediaCodecName(int codec)
{
    switch (codec) {
    case MediaCodecVP8:
        return "VP8";
    case MediaCodecH264:
        return "H.264";
    case MediaCodecZanvo:
        return "Zanvo";
    case MediaCodecVP8Soft:
        return "VP8 (Soft)";
    case MediaCodecH265:
        return "H.265";
    default:
        return "None";
    }
}

void StreamStats::setSize(int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_width = width;
    m_height = height;
}

void StreamStats::addFrameSize(int32_t bytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Dropping the oldest entry first keeps at most 10 sizes, so the average follows recent
    // frames.
    if (m_frameSizes.size() >= kMaxKeptFrameSizes)
        m_frameSizes.removeFirst();
    m_frameSizes.append(bytes);
}

QString StreamStats::describe() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    int64_t sum = 0;
    for (int32_t s : m_frameSizes)
        sum += s;
    // A stream that has not delivered a frame yet averages to 0 rather than dividing by zero.
    const int average = m_frameSizes.isEmpty() ? 0 : static_cast<int>(sum / m_frameSizes.size());
    // The average drops its fraction: sizes 100, 200 and 301 sum to 601 and give 200.
    return QString::asprintf(
        "Codec: %s\nSize: %dx%d\nAverage bytes: %d", mediaCodecName(m_codec), m_width, m_height, average)
        .left(kMaxDescribeChars);
}

void VideoSettings::load()
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    m_deviceName = settings.value(QStringLiteral("video_device"), QString()).toString();
    m_fps = settings.value(QStringLiteral("video_fps"), kDefaultFps).toInt();
    settings.endGroup();
}

void CounterBlock::start(int32_t kind)
{
    m_kind = kind;
    m_sum = m_sumSquares = 0;
    m_count = m_maximum = 0;
    m_minimum = UINT32_MAX;
    m_startTimeMs = static_cast<uint64_t>(currentTimeMillis());
}

void StreamCounter::start(int32_t streamClass, int32_t index)
{
    // Class 2 with index 3 gives 35. An index must stay below 16, or ids collide: class 1 with
    // index 16 equals class 2 with index 0.
    m_id = streamClass * kIndexesPerClass + index;
    m_sum = m_sumSquares = m_sum2 = m_sumSquares2 = 0;
    m_count = m_maximum = 0;
    m_minimum = m_minimum2 = UINT32_MAX;
}

void CounterBlockDelta::attach(const CounterBlock* block)
{
    m_block = block;
    // Starting from the current totals makes the first update report growth since attaching, not
    // since the block started. The block is not copied for later use but read again through the
    // pointer, so it must outlive the attachment.
    if (block)
        m_snapshot = *block;
    m_lastRefreshMs = static_cast<uint64_t>(currentTimeMillis());
}

void CounterBlockDelta::update()
{
    m_previousRefreshMs = m_lastRefreshMs;
    m_lastRefreshMs = static_cast<uint64_t>(currentTimeMillis());
    // Without a block the refresh times still advance, while the differences keep their last
    // values.
    if (!m_block)
        return;
    // One copy, so every difference comes from the same reading of a block the owner keeps changing.
    const CounterBlock now = *m_block;
    m_sumDelta = now.m_sum - m_snapshot.m_sum;
    m_sumSquaresDelta = now.m_sumSquares - m_snapshot.m_sumSquares;
    m_countDelta = now.m_count - m_snapshot.m_count;
    // This is the rise of the peak, not the interval's own peak: from 900 to 1200 gives 300, and 0
    // means no new maximum.
    m_maximumDelta = now.m_maximum - m_snapshot.m_maximum;
    m_snapshot = now;
}

void StreamCounterDelta::attach(const StreamCounter* block)
{
    m_block = block;
    if (block)
        m_snapshot = *block;
    m_lastRefreshMs = static_cast<uint64_t>(currentTimeMillis());
}

void StreamCounterDelta::update()
{
    m_previousRefreshMs = m_lastRefreshMs;
    m_lastRefreshMs = static_cast<uint64_t>(currentTimeMillis());
    if (!m_block)
        return;
    // As in CounterBlockDelta, one reading serves as the minuend now and the baseline next time,
    // so no growth is lost between updates.
    const StreamCounter now = *m_block;
    m_sumDelta = now.m_sum - m_snapshot.m_sum;
    m_sumSquaresDelta = now.m_sumSquares - m_snapshot.m_sumSquares;
    m_countDelta = now.m_count - m_snapshot.m_count;
    m_maximumDelta = now.m_maximum - m_snapshot.m_maximum;
    m_sum2Delta = now.m_sum2 - m_snapshot.m_sum2;
    m_sumSquares2Delta = now.m_sumSquares2 - m_snapshot.m_sumSquares2;
    m_snapshot = now;
}
