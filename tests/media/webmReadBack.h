/*
 * Turns a WebM file into plain structs and checks it against what the local recorder must produce.
 * parseWebm feeds the file to libwebm's parser, which calls Collector for each element, and
 * Collector fills a WebmFile, adding the current cluster's time to each block's relative one. The
 * FFmpeg tools run as separate programs whose output is read as JSON or raw samples.
 * expectRecorderFile joins both views, so a file has to satisfy two independent readers.
 */
#pragma once
// Reads a WebM file back for the recorder's tests: libwebm's own parser (webm::WebmParser) for the
// tracks, the blocks with their times, the cues and the segment information, and the FFmpeg tools for
// a second opinion (ffprobe) and for decoded pictures and samples (ffmpeg).
#include "support/toolRun.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include <webm/callback.h>
#include <webm/file_reader.h>
#include <webm/status.h>
#include <webm/webm_parser.h>

namespace webmtest {

// Video and audio tracks share this struct, and the fields of the other kind hold whatever the
// parser reports for absent elements. Look at type before using them.
struct Track {
    uint64_t number = 0;
    uint64_t type = 0; // 1 video, 2 audio
    std::string codec;
    uint64_t width = 0;
    uint64_t height = 0;
    double sampleRate = 0;
    uint64_t channels = 0;
    uint64_t bitDepth = 0;
    std::vector<unsigned char> codecPrivate;
};

struct Block {
    uint64_t track = 0;
    int64_t timeMs = 0; // absolute, timecode scale 1 ms
    bool key = false;
};

// One entry for each track position, so a cue point that names two tracks gives two entries with
// the same time.
struct Cue {
    uint64_t timeMs = 0;
    uint64_t track = 0;
    bool hasClusterPosition = false;
    bool hasBlockNumber = false;
};

struct WebmFile {
    // Stays false when the file cannot be opened or parsing does not complete. The other fields
    // may then be partly filled.
    bool parsed = false;
    uint64_t timecodeScale = 0;
    double durationMs = 0;
    std::string writingApp;
    std::string muxingApp;
    std::vector<Track> tracks;
    std::vector<Block> blocks;
    std::vector<Cue> cues;

    // Answers the first track of the type, or null. The pointer leads into tracks and is valid
    // only as long as this object and its list stay unchanged.
    const Track* trackOfType(uint64_t type) const
    {
        for (const Track& t : tracks)
            if (t.type == type)
                return &t;
        return nullptr;
    }
    std::vector<int64_t> timesOf(uint64_t track) const
    {
        std::vector<int64_t> times;
        for (const Block& b : blocks)
            if (b.track == track)
                times.push_back(b.timeMs);
        return times;
    }
};

class Collector : public webm::Callback {
public:
    // Keeps a reference, so the WebmFile must outlive the collector.
    explicit Collector(WebmFile& out)
        : m_out(out)
    {
    }
    webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override
    {
        m_out.timecodeScale = info.timecode_scale.value();
        // WebM gives the duration in units of the timecode scale. They are milliseconds at a scale
        // of 1000000 nanoseconds.
        m_out.durationMs = info.duration.value();
        m_out.writingApp = info.writing_app.value();
        m_out.muxingApp = info.muxing_app.value();
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& entry) override
    {
        Track t;
        t.number = entry.track_number.value();
        t.type = uint64_t(entry.track_type.value());
        t.codec = entry.codec_id.value();
        t.width = entry.video.value().pixel_width.value();
        t.height = entry.video.value().pixel_height.value();
        t.sampleRate = entry.audio.value().sampling_frequency.value();
        t.channels = entry.audio.value().channels.value();
        t.bitDepth = entry.audio.value().bit_depth.value();
        t.codecPrivate = entry.codec_private.value();
        m_out.tracks.push_back(t);
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnClusterBegin(
        const webm::ElementMetadata&, const webm::Cluster& cluster, webm::Action* action) override
    {
        // Blocks carry only a time relative to their cluster, so the cluster's time is kept for
        // the block callbacks that follow. A block at 67 in a cluster at 5000 is stored as 5067.
        m_clusterTime = int64_t(cluster.timecode.value());
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnSimpleBlockBegin(
        const webm::ElementMetadata&, const webm::SimpleBlock& block, webm::Action* action) override
    {
        m_out.blocks.push_back({ block.track_number, m_clusterTime + block.timecode, block.is_key_frame });
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnBlockBegin(const webm::ElementMetadata&, const webm::Block& block, webm::Action* action) override
    {
        // A block inside a block group has no key flag of its own, unlike a simple block, and is
        // recorded as not a key frame.
        m_out.blocks.push_back({ block.track_number, m_clusterTime + block.timecode, false });
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnCuePoint(const webm::ElementMetadata&, const webm::CuePoint& point) override
    {
        for (const auto& position : point.cue_track_positions) {
            Cue c;
            c.timeMs = point.time.value();
            c.track = position.value().track.value();
            // Only the presence is noted, because an absent element would otherwise look like one
            // with its default value.
            c.hasClusterPosition = position.value().cluster_position.is_present();
            c.hasBlockNumber = position.value().block_number.is_present();
            m_out.cues.push_back(c);
        }
        return webm::Status(webm::Status::kOkCompleted);
    }

private:
    WebmFile& m_out;
    int64_t m_clusterTime = 0;
};

inline WebmFile parseWebm(const QString& path)
{
    WebmFile out;
    FILE* file = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (!file)
        return out;
    webm::FileReader reader(file); // closes the file
    Collector collector(out);
    webm::WebmParser parser;
    // Feed makes all callbacks before it returns, so out is complete here and the collector is no
    // longer needed.
    out.parsed = parser.Feed(&collector, &reader).completed_ok();
    return out;
}

// Runs a tool and answers its standard output; empty when it fails.
inline QByteArray runTool(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    const testsupport::ToolRun run = testsupport::runProgram(program, args);
    if (exitCode)
        *exitCode = run.exitCode;
    return run.out;
}

// ffprobe's view of the file: streams (counting frames) and format, as JSON.
inline QJsonObject probe(const QString& path)
{
    // With -count_frames ffprobe decodes the streams and reports nb_read_frames, which
    // expectRecorderFile compares with the expected number.
    const QByteArray json = runTool(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
            QStringLiteral("-show_streams"), QStringLiteral("-show_format"), QStringLiteral("-of"),
            QStringLiteral("json"), path });
    // Output that is not valid JSON gives an empty object, so a failed run shows up as missing
    // streams.
    return QJsonDocument::fromJson(json).object();
}

// The decoded audio as 16-bit mono samples at 16000 Hz.
inline std::vector<int16_t> decodeAudio(const QString& path)
{
    const QByteArray raw = runTool(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-vn"),
            QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("1"),
            QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-") });
    // Two bytes make a sample, and an odd last byte is dropped. The copy takes the little-endian
    // output as it is, which fits a little-endian machine.
    std::vector<int16_t> samples(size_t(raw.size()) / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), raw.constData(), samples.size() * 2);
    return samples;
}

// Power of one frequency in a stretch of samples (Goertzel), relative to the stretch's whole power.
inline double toneShare(const int16_t* samples, size_t count, double frequency, double rate = 16000.0)
{
    if (count == 0)
        return 0;
    // The phase step of the tone for one sample: 1000 Hz at a rate of 16000 is an eighth of pi.
    const double w = 2.0 * M_PI * frequency / rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0, total = 0;
    for (size_t i = 0; i < count; ++i) {
        const double x = samples[i];
        total += x * x;
        // Each step needs just the last two states, so the samples are passed once and no spectrum
        // is stored.
        const double s0 = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // A pure sine of amplitude A over n samples has a power of (A n / 2) squared and a total of n
    // A squared / 2, so dividing by total x n / 2 gives about 1. Other content lowers the share,
    // and silence answers 0.
    return total > 0 ? power / (total * double(count) / 2.0) : 0;
}

// The checks a finished file of the local recorder passes for a recording of `seconds`: VP8 pictures of
// 1280 x 960 at 15 a second (the first a key frame, cued by cluster) and Vorbis at 16000 Hz mono, in
// libwebm's parser and in ffprobe, with durations within one frame of each other.
inline void expectRecorderFile(const QString& path, double seconds)
{
    const double frames = seconds * 15.0;
    const WebmFile file = parseWebm(path);
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for
    // fatal failures itself.
    ASSERT_TRUE(file.parsed) << path.toStdString();
    ASSERT_EQ(file.tracks.size(), 2u);
    const Track* video = file.trackOfType(1);
    const Track* audio = file.trackOfType(2);
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->codec, "V_VP8");
    EXPECT_EQ(video->width, 1280u);
    EXPECT_EQ(video->height, 960u);
    EXPECT_EQ(audio->codec, "A_VORBIS");
    EXPECT_EQ(audio->sampleRate, 16000.0);
    EXPECT_EQ(audio->channels, 1u);
    EXPECT_EQ(file.writingApp, "Ostrel Palvek WebM");
    // 67 ms is one picture at 15 a second, rounded up.
    EXPECT_NEAR(file.durationMs, seconds * 1000.0, 67.0);
    const std::vector<int64_t> times = file.timesOf(video->number);
    EXPECT_NEAR(double(times.size()), frames, 2.0);
    for (size_t i = 1; i < times.size(); ++i) {
        const int64_t step = times[i] - times[i - 1];
        // A picture lasts 66.67 ms but times are whole milliseconds: 0, 67, 133, 200 gives steps
        // of 67, 66 and 67. Any other step means a lost, doubled or shifted picture.
        EXPECT_TRUE(step == 66 || step == 67) << i << ": " << step;
    }
    for (const Block& block : file.blocks)
        if (block.track == video->number) {
            EXPECT_TRUE(block.key); // the first picture is a key frame
            break;
        }
    // Without this check the loop below would pass on a file that has no cues.
    ASSERT_FALSE(file.cues.empty());
    for (const Cue& cue : file.cues) {
        EXPECT_EQ(cue.track, video->number);
        EXPECT_TRUE(cue.hasClusterPosition);
    }

    const QJsonObject probed = probe(path);
    const QJsonArray streams = probed.value(QStringLiteral("streams")).toArray();
    ASSERT_EQ(streams.size(), 2);
    QJsonObject vp8, vorbis;
    // Streams are told apart by codec name, so their order in the file does not matter. One that
    // is missing leaves its object empty and fails the checks below.
    for (const QJsonValue& s : streams) {
        const QJsonObject o = s.toObject();
        if (o.value(QStringLiteral("codec_name")).toString() == QStringLiteral("vp8"))
            vp8 = o;
        if (o.value(QStringLiteral("codec_name")).toString() == QStringLiteral("vorbis"))
            vorbis = o;
    }
    ASSERT_FALSE(vp8.isEmpty());
    ASSERT_FALSE(vorbis.isEmpty());
    EXPECT_EQ(vp8.value(QStringLiteral("width")).toInt(), 1280);
    EXPECT_EQ(vp8.value(QStringLiteral("height")).toInt(), 960);
    // ffprobe writes the frame count and the sample rate as JSON strings, so they are read as
    // text, while width, height and channels are numbers.
    EXPECT_NEAR(vp8.value(QStringLiteral("nb_read_frames")).toString().toInt(), frames, 2);
    EXPECT_EQ(vorbis.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("16000"));
    EXPECT_EQ(vorbis.value(QStringLiteral("channels")).toInt(), 1);
    auto streamDuration = [](const QJsonObject& o) {
        // "00:00:03.000000000"
        const QString text = o.value(QStringLiteral("tags")).toObject().value(QStringLiteral("DURATION")).toString();
        const QStringList parts = text.split(QLatin1Char(':'));
        // Hours, minutes and seconds are added up, so "00:01:03.5" gives 63.5. A missing tag does
        // not split into three parts and gives -1, which fails the comparison with the expected
        // length.
        return parts.size() == 3 ? parts[0].toDouble() * 3600 + parts[1].toDouble() * 60 + parts[2].toDouble() : -1.0;
    };
    const double videoSeconds = streamDuration(vp8);
    const double audioSeconds = streamDuration(vorbis);
    EXPECT_NEAR(videoSeconds, seconds, 0.07);
    // Sound and picture may end at most one picture apart, about 0.067 seconds.
    EXPECT_NEAR(audioSeconds, videoSeconds, 1.0 / 15);
}

} // namespace webmtest
