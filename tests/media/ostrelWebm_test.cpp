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
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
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

// The header's formulas, one pixel at a time.
int expectedLuma(int r, int g, int b)
{
    return (30 * r + 59 * g + 11 * b) / 100;
}

int expectedU(int r, int g, int b)
{
    return (-17 * r - 33 * g + 50 * b + 12800) / 100;
}

int expectedV(int r, int g, int b)
{
    return (50 * r - 42 * g - 8 * b + 12800) / 100;
}

// Every sample of the planes against the formulas; the padding right of each plane row must stay as
// it was (0xa5).
void expectFormulas(const std::vector<uint8_t>& pixels, int width, int height, bool bgr, const char* what)
{
    vpx_image_t* image = vpx_img_alloc(nullptr, VPX_IMG_FMT_YV12, unsigned(width), unsigned(height), 32);
    ASSERT_NE(image, nullptr);
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    for (int plane = VPX_PLANE_Y; plane <= VPX_PLANE_V; ++plane) {
        const int rows = plane == VPX_PLANE_Y ? height : chromaHeight;
        for (int row = 0; row < rows; ++row)
            std::memset(image->planes[plane] + row * image->stride[plane], 0xa5, size_t(image->stride[plane]));
    }
    OstrelVPXEncoder::rgbToYuv(pixels.data(), width, height, bgr, *image);
    const int r = bgr ? 2 : 0;
    const int b = bgr ? 0 : 2;
    int wrong = 0;
    for (int row = 0; row < height && wrong < 5; ++row) {
        for (int col = 0; col < image->stride[VPX_PLANE_Y] && wrong < 5; ++col) {
            const uint8_t* p = pixels.data() + (size_t(row) * size_t(width) + size_t(std::min(col, width - 1))) * 3;
            const int expected = col < width ? expectedLuma(p[r], p[1], p[b]) : 0xa5;
            const int got = image->planes[VPX_PLANE_Y][row * image->stride[VPX_PLANE_Y] + col];
            if (got != expected) {
                ADD_FAILURE() << what << ": Y at " << col << "," << row << " is " << got << ", not " << expected;
                ++wrong;
            }
        }
    }
    for (int row = 0; row < chromaHeight && wrong < 5; ++row) {
        for (int col = 0; col < image->stride[VPX_PLANE_U] && wrong < 5; ++col) {
            const bool inside = col < chromaWidth;
            const uint8_t* p
                = pixels.data() + (size_t(2 * row) * size_t(width) + size_t(2 * std::min(col, chromaWidth - 1))) * 3;
            const int u = inside ? expectedU(p[r], p[1], p[b]) : 0xa5;
            const int v = inside ? expectedV(p[r], p[1], p[b]) : 0xa5;
            const int gotU = image->planes[VPX_PLANE_U][row * image->stride[VPX_PLANE_U] + col];
            const int gotV = image->planes[VPX_PLANE_V][row * image->stride[VPX_PLANE_V] + col];
            if (gotU != u || gotV != v) {
                ADD_FAILURE() << what << ": U, V at " << col << "," << row << " are " << gotU << ", " << gotV
                              << ", not " << u << ", " << v;
                ++wrong;
            }
        }
    }
    vpx_img_free(image);
}

TEST(OstrelVPXEncoder, ConversionFollowsTheFormulasAtEverySizeAndOrder)
{
    // Widths around the 16 pixels the conversion takes at a time, odd ones, and the recorder's own.
    const int widths[] = { 1, 2, 3, 15, 16, 17, 30, 31, 32, 33, 47, 49, 63, 64, 65, 320, 1279, 1280 };
    const int heights[] = { 1, 2, 3, 7 };
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int width : widths) {
        for (int height : heights) {
            std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
            for (uint8_t& value : pixels)
                value = uint8_t(byte(random));
            // The extremes of each channel as well, where the sums are largest and smallest.
            for (size_t i = 0; i < pixels.size(); i += 7)
                pixels[i] = (i / 7) % 2 ? 255 : 0;
            for (bool bgr : { false, true }) {
                const std::string what = std::to_string(width) + "x" + std::to_string(height) + (bgr ? " bgr" : " rgb");
                expectFormulas(pixels, width, height, bgr, what.c_str());
            }
        }
    }
}

TEST(OstrelVPXEncoder, EveryColourConvertsByTheFormulas)
{
    // One row per red level: each green-blue pair twice in a row, so that it is also the top-left
    // pixel of a block and gives the chroma.
    const int width = 2 * 256 * 256;
    std::vector<uint8_t> pixels(size_t(width) * 3);
    vpx_image_t* image = vpx_img_alloc(nullptr, VPX_IMG_FMT_YV12, unsigned(width), 1, 32);
    ASSERT_NE(image, nullptr);
    int wrong = 0;
    for (int red = 0; red < 256 && wrong < 5; ++red) {
        for (int i = 0; i < width; ++i) {
            uint8_t* p = pixels.data() + size_t(i) * 3;
            p[0] = uint8_t(red);
            p[1] = uint8_t(i / 2 / 256);
            p[2] = uint8_t(i / 2 % 256);
        }
        OstrelVPXEncoder::rgbToYuv(pixels.data(), width, 1, false, *image);
        for (int i = 0; i < width && wrong < 5; ++i) {
            const int green = i / 2 / 256;
            const int blue = i / 2 % 256;
            const int y = image->planes[VPX_PLANE_Y][i];
            const int u = image->planes[VPX_PLANE_U][i / 2];
            const int v = image->planes[VPX_PLANE_V][i / 2];
            if (y != expectedLuma(red, green, blue) || u != expectedU(red, green, blue)
                || v != expectedV(red, green, blue)) {
                ADD_FAILURE() << "colour " << red << "," << green << "," << blue << " gave " << y << "," << u << ","
                              << v;
                ++wrong;
            }
        }
    }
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
