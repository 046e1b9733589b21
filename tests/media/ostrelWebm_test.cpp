// The WebM writer of local recordings: colour conversion, the Vorbis headers' lacing, the bit rate
// setting, and a short file read back with libwebm's parser.
#include "media/avformatLibrary.h"
#include "media/ostrelVorbisEncoder.h"
#include "media/ostrelVpxEncoder.h"
#include "media/ostrelWebm.h"
#include "support/logCapture.h"
#include "webmReadBack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Yuv {
    int y, u, v;
};

Yuv convertOne(uint8_t b0, uint8_t b1, uint8_t b2, bool bgr)
{
    // A 2 x 2 picture of one colour: every plane sample comes from it.
    const std::vector<uint8_t> pixels { b0, b1, b2, b0, b1, b2, b0, b1, b2, b0, b1, b2 };
    vpx_image_t* image = vpx_img_alloc(nullptr, VPX_IMG_FMT_YV12, 2, 2, 1);
    OstrelVPXEncoder::rgbToYuv(pixels.data(), 2, 2, bgr, *image);
    const Yuv out { image->planes[VPX_PLANE_Y][0], image->planes[VPX_PLANE_U][0], image->planes[VPX_PLANE_V][0] };
    vpx_img_free(image);
    return out;
}

TEST(OstrelVPXEncoder, ConvertsRgbToYuvWithTheIntegerFormulas)
{
    struct Case {
        const char* name;
        uint8_t bytes[3];
        bool bgr;
        Yuv expected;
    };
    const Case cases[] = {
        { "red", { 255, 0, 0 }, false, { 76, 84, 255 } },
        { "white", { 255, 255, 255 }, false, { 255, 128, 128 } },
        { "black", { 0, 0, 0 }, false, { 0, 128, 128 } },
        { "red in blue-green-red order", { 0, 0, 255 }, true, { 76, 84, 255 } },
        { "blue read as blue", { 0, 0, 255 }, false, { 28, 255, 107 } },
    };
    for (const Case& c : cases) {
        const Yuv got = convertOne(c.bytes[0], c.bytes[1], c.bytes[2], c.bgr);
        EXPECT_EQ(got.y, c.expected.y) << c.name;
        EXPECT_EQ(got.u, c.expected.u) << c.name;
        EXPECT_EQ(got.v, c.expected.v) << c.name;
    }
}

TEST(OstrelVPXEncoder, ChromaComesFromTheTopLeftPixelOfEachBlock)
{
    // 4 x 2: the first block's top-left is red, the rest of it white; the second block is black.
    std::vector<uint8_t> pixels(4 * 2 * 3, 255);
    pixels[1] = pixels[2] = 0;
    for (int row = 0; row < 2; ++row)
        for (int col = 2; col < 4; ++col)
            for (int k = 0; k < 3; ++k)
                pixels[size_t(row * 12 + col * 3 + k)] = 0;
    vpx_image_t* image = vpx_img_alloc(nullptr, VPX_IMG_FMT_YV12, 4, 2, 1);
    OstrelVPXEncoder::rgbToYuv(pixels.data(), 4, 2, false, *image);
    EXPECT_EQ(image->planes[VPX_PLANE_V][0], 255);
    EXPECT_EQ(image->planes[VPX_PLANE_U][0], 84);
    EXPECT_EQ(image->planes[VPX_PLANE_V][1], 128);
    EXPECT_EQ(image->planes[VPX_PLANE_Y][1], 255);
    EXPECT_EQ(image->planes[VPX_PLANE_Y][2], 0);
    EXPECT_EQ(image->planes[VPX_PLANE_Y][image->stride[VPX_PLANE_Y]], 255);
    vpx_img_free(image);
}

TEST(OstrelVPXEncoder, FrameTimesRiseBy66Or67Milliseconds)
{
    int64_t previous = OstrelVPXEncoder::frameTimeMs(0, 15);
    EXPECT_EQ(previous, 0);
    for (int64_t n = 1; n <= 45; ++n) {
        const int64_t t = OstrelVPXEncoder::frameTimeMs(n, 15);
        EXPECT_TRUE(t - previous == 66 || t - previous == 67) << n;
        previous = t;
    }
    EXPECT_EQ(previous, 3000);
}

TEST(OstrelVorbisEncoder, XiphLacingWritesLongLengthsInRunsOf255)
{
    const QList<QByteArray> packets { QByteArray(30, 'a'), QByteArray(600, 'b'), QByteArray(3000, 'c') };
    const QByteArray laced = OstrelVorbisEncoder::xiphLace(packets);
    // 2, 30, then 600 = 255 + 255 + 90; the last length is implied.
    const QByteArray head = QByteArray::fromHex("021effff5a");
    ASSERT_GE(laced.size(), head.size());
    EXPECT_EQ(laced.left(head.size()), head);
    EXPECT_EQ(laced.size(), head.size() + 30 + 600 + 3000);
    EXPECT_EQ(laced.mid(head.size(), 30), packets[0]);
    EXPECT_EQ(laced.mid(head.size() + 30, 600), packets[1]);
    EXPECT_EQ(laced.right(3000), packets[2]);
    // A length of exactly 255 takes a run and a zero.
    EXPECT_EQ(OstrelVorbisEncoder::xiphLace({ QByteArray(255, 'x'), QByteArray(1, 'y') }).left(3),
        QByteArray::fromHex("01ff00"));
}

class BitRateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        exeDir = root.path() + QStringLiteral("/bin");
        QDir().mkpath(exeDir);
        QDir().mkpath(root.path() + QStringLiteral("/share/ostrelpalvek"));
    }
    void write(const char* name, const QByteArray& text)
    {
        QFile file(root.path() + QStringLiteral("/share/ostrelpalvek/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir root;
    QString exeDir;
};

TEST_F(BitRateTest, ComesFromTheFirstEditionFileWithItsDefaultOf2800)
{
    EXPECT_EQ(recordingBitRate(exeDir), 2800u); // no file
    write("palvek.beta.ini", "RecordingBitrate=900\n");
    EXPECT_EQ(recordingBitRate(exeDir), 900u); // only the second file
    write("palvek.alpha.ini", "IMServer=example.invalid\n");
    EXPECT_EQ(recordingBitRate(exeDir), 2800u); // the first file, without the key
    write("palvek.alpha.ini", "RecordingBitrate=1500\n");
    EXPECT_EQ(recordingBitRate(exeDir), 1500u);
    // (Each text of the file differs in length: the settings cache may not see a rewrite within one tick
    // of the file clock otherwise.)
    write("palvek.alpha.ini", "RecordingBitrate=quick\n");
    EXPECT_EQ(recordingBitRate(exeDir), 2800u);
    // The running executable has no edition files beside it: the encoder is set up with the default.
    OstrelWebmImpl writer;
    const QString path = root.path() + QStringLiteral("/rate.webm");
    ASSERT_TRUE(writer.open(path.toUtf8().constData(), 64, 48, 15, false, 0, 16, 1));
    ASSERT_NE(writer.vp8Encoder(), nullptr);
    EXPECT_EQ(writer.vp8Encoder()->config().rc_target_bitrate, 2800u);
    EXPECT_EQ(writer.vp8Encoder()->config().rc_end_usage, VPX_CBR);
    EXPECT_EQ(writer.frameDuration(), 66u);
    EXPECT_TRUE(writer.finalize());
}

// In a process of its own (the test program run again for this test alone): FFmpeg's libraries are
// mapped by the first recording, not by the program's start. Exit 0: not before, and after.
int recordOnceAndSayWhatWasMapped(const char* path)
{
    if (avformatMapped())
        return 1;
    OstrelWebmContainer writer;
    if (!writer.open(path, 64, 48, 15, true, 16000, 16, 1))
        return 2;
    const bool mapped = avformatMapped();
    writer.finalize();
    return mapped ? 0 : 3;
}

TEST(OstrelWebmImpl, FfmpegIsLoadedWithTheFirstRecording)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = (dir.path() + QStringLiteral("/first.webm")).toUtf8();
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(std::exit(recordOnceAndSayWhatWasMapped(path.constData())), ::testing::ExitedWithCode(0), "");
    EXPECT_NE(avformatCalls(), nullptr);
    EXPECT_TRUE(avformatMapped());
}

TEST(OstrelWebmImpl, OpenFailsForAFileThatCannotBeMade)
{
    testsupport::LogCapture log;
    ::testing::internal::CaptureStdout();
    OstrelWebmContainer writer;
    EXPECT_FALSE(writer.open("/nonexistent-folder/x/rec.webm", 64, 48, 15, true, 16000, 16, 1));
    EXPECT_FALSE(writer.impl().isOpen());
    // The reason is a log line of its own, and standard output stays empty.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.count(QStringLiteral("OstrelWebmImpl:: failed to open /nonexistent-folder/x/rec.webm")), 1);
    for (const QString& line : log.lines()) {
        if (line.contains(QLatin1String("failed to open"))) {
            EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << line.toStdString();
        }
    }
    EXPECT_FALSE(writer.addVideo(nullptr, false));
    EXPECT_FALSE(writer.finalize());
}

TEST(OstrelWebmImpl, AShortFileReadsBackWithBothTracksAndEveryFrame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/short.webm");
    OstrelWebmContainer writer;
    ASSERT_TRUE(writer.open(path.toUtf8().constData(), 320, 240, 15, true, 16000, 16, 1));
    EXPECT_EQ(writer.impl().samplesPerFrame(), 1066u);
    std::vector<uint8_t> picture(320 * 240 * 3);
    std::vector<int16_t> audio(1066);
    for (int n = 0; n < 15; ++n) {
        for (size_t i = 0; i < picture.size(); ++i)
            picture[i] = uint8_t(i * 7 + size_t(n) * 11);
        for (size_t i = 0; i < audio.size(); ++i)
            audio[i] = int16_t(8000.0 * std::sin(2 * M_PI * 440.0 * double(size_t(n) * 1066 + i) / 16000.0));
        ASSERT_TRUE(writer.addVideo(picture.data(), false));
        ASSERT_TRUE(writer.addAudio(reinterpret_cast<const uint8_t*>(audio.data()), int(audio.size() * 2)));
    }
    ASSERT_TRUE(writer.finalize());

    const webmtest::WebmFile file = webmtest::parseWebm(path);
    ASSERT_TRUE(file.parsed);
    EXPECT_EQ(file.writingApp, "Ostrel Palvek WebM");
    EXPECT_EQ(file.timecodeScale, 1000000u);
    const webmtest::Track* video = file.trackOfType(1);
    const webmtest::Track* audioTrack = file.trackOfType(2);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audioTrack, nullptr);
    EXPECT_EQ(video->codec, "V_VP8");
    EXPECT_EQ(video->width, 320u);
    EXPECT_EQ(audioTrack->codec, "A_VORBIS");
    EXPECT_EQ(audioTrack->sampleRate, 16000.0);
    EXPECT_EQ(audioTrack->channels, 1u);
    EXPECT_EQ(audioTrack->bitDepth, 16u);
    // The private data is the three laced headers: count 2, then the identification header ("\1vorbis").
    ASSERT_GT(audioTrack->codecPrivate.size(), 10u);
    EXPECT_EQ(audioTrack->codecPrivate[0], 2);
    const size_t first = audioTrack->codecPrivate[1];
    EXPECT_EQ(first, 30u);
    EXPECT_EQ(std::string(audioTrack->codecPrivate.begin() + 3, audioTrack->codecPrivate.begin() + 10), "\x01vorbis");
    const std::vector<int64_t> times = file.timesOf(video->number);
    ASSERT_EQ(times.size(), 15u);
    for (size_t n = 0; n < times.size(); ++n)
        EXPECT_EQ(times[n], OstrelVPXEncoder::frameTimeMs(int64_t(n), 15)) << n;
    // The tail of the Vorbis stream was drained: its last packet ends at one second.
    const std::vector<int64_t> audioTimes = file.timesOf(audioTrack->number);
    ASSERT_FALSE(audioTimes.empty());
    EXPECT_NEAR(double(audioTimes.back()), 15 * 1066 * 1000.0 / 16000.0, 2.0);
}

} // namespace
