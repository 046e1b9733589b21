/*
 * Covers stream statistics, video settings and traffic counters, which share no state between
 * tests. Frame sizes go into a window of the last ten and come out as an average in a text
 * description, also while another thread writes. Settings are read from the persistent store, so
 * that test first puts the keys it needs into a known state. Counters only accumulate; an attached
 * delta view turns them into per-interval differences at each update().
 */
#include "store/mediaStats.h"

#include "base/userPrefs.h"
#include "base/vutil.h"

#include <gtest/gtest.h>

#include <QThread>
#include <vector>

TEST(MediaStatsTest, CodecNames)
{
    const std::vector<std::pair<int, const char*>> cases = {
        { 0, "None" },
        { 1, "VP8" },
        { 2, "H.264" },
        { 3, "Zanvo" },
        { 4, "VP8 (Soft)" },
        { 5, "H.265" },
        { 6, "None" },
        { -1, "None" },
    };
    for (const auto& [codec, name] : cases)
        EXPECT_STREQ(mediaCodecName(codec), name) << codec;
}

TEST(MediaStatsTest, DescribeKeepsTheLastTenFrameSizes)
{
    StreamStats stats(MediaCodecZanvo);
    stats.setSize(1280, 720);
    // The eleventh size pushes out the first. Had the window kept sizes 1..10 instead, the average
    // would be 55 / 10 = 5.
    for (int bytes = 1; bytes <= 11; ++bytes)
        stats.addFrameSize(bytes);
    // sizes 2..11: 65 / 10, truncated
    EXPECT_EQ(stats.describe(), QStringLiteral("Codec: Zanvo\nSize: 1280x720\nAverage bytes: 6"));
}

TEST(MediaStatsTest, DescribeBeforeTheFirstFrameReportsZeros)
{
    // With no frames there is nothing to divide by, so the average has to come out as 0.
    StreamStats stats(MediaCodecVP8);
    EXPECT_EQ(stats.describe(), QStringLiteral("Codec: VP8\nSize: 0x0\nAverage bytes: 0"));
}

TEST(MediaStatsTest, LargeFramesDoNotOverflowTheAverage)
{
    // 7 is no known codec and is described as "None". Ten frames of 2000000000 bytes add up to
    // 20000000000, beyond 32 bits, so the sum needs a wider type for the average to stay exact.
    StreamStats stats(7);
    for (int i = 0; i < 10; ++i)
        stats.addFrameSize(2000000000);
    EXPECT_EQ(stats.describe(), QStringLiteral("Codec: None\nSize: 0x0\nAverage bytes: 2000000000"));
}

TEST(MediaStatsTest, StatisticsTakeWritesFromAnotherThread)
{
    StreamStats stats(MediaCodecVP8);
    QThread* writer = QThread::create([&] {
        for (int i = 0; i < 2000; ++i) {
            stats.addFrameSize(100);
            stats.setSize(640, 480);
        }
    });
    writer->start();
    // Only the beginning of the text is fixed while the writer runs: the size may still be 0x0 or
    // already 640x480, and the average depends on how many frames have arrived.
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(stats.describe().startsWith(QStringLiteral("Codec: VP8\nSize: ")));
    // The thread's lambda refers to the local stats, so the thread must end before the final
    // check, before its own deletion and before stats goes out of scope.
    writer->wait();
    delete writer;
    EXPECT_EQ(stats.describe(), QStringLiteral("Codec: VP8\nSize: 640x480\nAverage bytes: 100"));
}

TEST(MediaStatsTest, VideoSettingsLoadFromTheStore)
{
    VideoSettings settings;
    // Values that load() should treat differently: the device name and frame rate get replaced,
    // the width stays.
    settings.m_width = 1920;
    settings.m_deviceName = QStringLiteral("stale");
    settings.m_fps = 5;
    {
        PVQSettings store;
        store.beginGroup(QStringLiteral("Settings"));
        store.remove(QStringLiteral("video_device"));
        store.remove(QStringLiteral("video_fps"));
    }
    settings.load();
    // With its key missing, the frame rate becomes the default 30 instead of keeping the earlier
    // 5; the device name likewise becomes empty.
    EXPECT_EQ(settings.m_fps, 30);
    EXPECT_TRUE(settings.m_deviceName.isEmpty());
    EXPECT_EQ(settings.m_width, 1920);
    EXPECT_EQ(settings.m_height, 480);

    {
        PVQSettings store;
        store.beginGroup(QStringLiteral("Settings"));
        store.setValue(QStringLiteral("video_device"), QStringLiteral("/dev/video2"));
        store.setValue(QStringLiteral("video_fps"), 15);
    }
    settings.load();
    EXPECT_EQ(settings.m_fps, 15);
    EXPECT_EQ(settings.m_deviceName, QStringLiteral("/dev/video2"));

    VideoSettings copy;
    copy = settings;
    EXPECT_EQ(copy.m_width, 1920);
    EXPECT_EQ(copy.m_deviceName, QStringLiteral("/dev/video2"));
}

TEST(MediaStatsTest, CounterStartResetsTotals)
{
    TrafficCounter traffic;
    traffic.m_sum = 5;
    traffic.m_count = 2;
    traffic.m_minimum = 3;
    // Taken before start(), so the recorded start time can't be smaller.
    const uint64_t before = static_cast<uint64_t>(currentTimeMillis());
    traffic.start(1);
    EXPECT_EQ(traffic.m_kind, 1);
    EXPECT_EQ(traffic.m_sum, 0u);
    EXPECT_EQ(traffic.m_count, 0u);
    // The minimum restarts at the largest value, so that whatever sample comes first can replace
    // it; 0 would never be undercut.
    EXPECT_EQ(traffic.m_minimum, UINT32_MAX);
    EXPECT_GE(traffic.m_startTimeMs, before);

    StreamCounter stream;
    stream.m_sum2 = 9;
    stream.start(1, 8);
    EXPECT_EQ(stream.m_id, 24);
    EXPECT_EQ(stream.m_sum2, 0u);
    EXPECT_EQ(stream.m_minimum2, UINT32_MAX);
}

TEST(MediaStatsTest, IntervalViewsGiveTheDifferencesOfTheLastRefresh)
{
    TrafficCounter traffic;
    traffic.start(1);
    TrafficCounterDelta view;
    view.attach(&traffic);
    view.update();
    view.update();
    EXPECT_EQ(view.m_sumDelta, 0u);
    EXPECT_EQ(view.m_countDelta, 0u);
    EXPECT_GE(view.lastRefreshMs(), view.previousRefreshMs());

    traffic.m_sum += 300;
    traffic.m_sumSquares += 90000;
    traffic.m_count += 1;
    // A difference is the counter's present value minus its value at the previous update(): 300
    // now, and 0 at the next call because nothing was added in between.
    view.update();
    EXPECT_EQ(view.m_sumDelta, 300u);
    EXPECT_EQ(view.m_sumSquaresDelta, 90000u);
    EXPECT_EQ(view.m_countDelta, 1u);
    view.update();
    EXPECT_EQ(view.m_sumDelta, 0u);
    EXPECT_EQ(view.m_countDelta, 0u);

    StreamCounter stream;
    stream.start(2, 3);
    StreamCounterDelta streamView;
    streamView.attach(&stream);
    stream.m_sum2 += 7;
    stream.m_count += 2;
    streamView.update();
    // The first update after attach() already gives the full 7, as the counter stood at 0 when it
    // was attached.
    EXPECT_EQ(streamView.m_sum2Delta, 7u);
    EXPECT_EQ(streamView.m_countDelta, 2u);

    AudioCounter audio;
    audio.start(0);
    AudioCounterDelta audioView;
    audioView.attach(&audio);
    audio.m_sum += 4;
    audioView.update();
    EXPECT_EQ(audioView.m_sumDelta, 4u);

    // A view that watches nothing only moves its refresh times.
    TrafficCounterDelta idle;
    idle.update();
    EXPECT_EQ(idle.m_sumDelta, 0u);
}
