#include "media/genericDecoder.h"

#include "media/vClientVP8.h"
#include "store/streamFrame.h"
#include "videoTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <memory>

using namespace videotest;

namespace {

using DecoderPtr = std::unique_ptr<GenericDecoder>;

FramePtr decodeBytes(GenericDecoder& decoder, const std::vector<uint8_t>& bytes, int64_t frameNumber)
{
    return FramePtr(decoder.decodeFrame(bytes.data(), int(bytes.size()), 0, 0, frameNumber));
}

int handleId(const GenericDecoder& decoder)
{
    void* lib = dlopen(fakeLibraryPath().toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    auto fn = reinterpret_cast<int (*)(const void*)>(dlsym(lib, "fakeDecoderId"));
    const int id = fn ? fn(decoder.handle()) : -1;
    dlclose(lib);
    return id;
}

TEST(DecoderLibrary, StandInIsFoundThroughTheRunPathOfBin)
{
    const QString path = GenericDecoder::libraryPathFor(buildRoot() + QStringLiteral("/bin"));
    EXPECT_EQ(path, buildRoot() + QStringLiteral("/lib/ostrelpalvek/libffmpeg_palvek.so"));
    ASSERT_TRUE(QFile::exists(path));
    void* lib = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(lib) << dlerror();
    for (const char* call : { "createDecoder", "decode", "destroyDecoder" })
        EXPECT_TRUE(dlsym(lib, call)) << call;
    dlclose(lib);
    EXPECT_TRUE(GenericDecoder::libraryAvailable()) << "found by its own lookup from the test folder";
}

TEST(DecoderLibrary, StandInDecodesVp8AndAnswersInvalidDataForGarbage)
{
    DecoderPtr decoder(GenericDecoder::create(1, 3, 44));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->streamId(), 3);
    EXPECT_EQ(decoder->owner(), 44u);
    VclientVP8 encoder(3, 0);
    for (int i = 0; i < 5; ++i) {
        QImage image = movingScene(176, 144, i);
        FramePtr encoded(encoder.encode(image.bits(), int(image.sizeInBytes()), 176, 144, 4, 2));
        ASSERT_TRUE(encoded);
        FramePtr picture(decoder->decodeFrame(encoded->m_data, encoded->m_size, 1, 1, int64_t(encoded->m_frameNumber)));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->m_width, 176);
        EXPECT_EQ(picture->m_height, 144);
        EXPECT_EQ(picture->m_size, 176 * 144 * 3);
        EXPECT_EQ(picture->m_pixelKind, 3);
        EXPECT_EQ(picture->m_codecType, 1);
        const std::vector<uint8_t> ideal = idealRoundTrip(image);
        EXPECT_GT(psnr(ideal.data(), picture->m_data, ideal.size()), 30.0);
    }

    // The library itself answers FFmpeg's invalid-data code; the wrapper then takes a new handle.
    void* lib = dlopen(GenericDecoder::libraryPathFor(testExeDir()).toLocal8Bit().constData(), RTLD_NOW);
    ASSERT_TRUE(lib);
    auto create = reinterpret_cast<int (*)(int, void**)>(dlsym(lib, "createDecoder"));
    auto decode = reinterpret_cast<int (*)(void*, const uint8_t*, int, int*, int*, uint8_t**)>(dlsym(lib, "decode"));
    auto destroy = reinterpret_cast<void (*)(void*)>(dlsym(lib, "destroyDecoder"));
    void* handle = nullptr;
    ASSERT_GE(create(3, &handle), 0);
    const std::vector<uint8_t> garbage(200, 0x5a);
    int w = 0, h = 0;
    uint8_t* pixels = nullptr;
    EXPECT_EQ(decode(handle, garbage.data(), int(garbage.size()), &w, &h, &pixels), -1094995529);
    destroy(handle);
    dlclose(lib);

    LogLines log;
    EXPECT_FALSE(decodeBytes(*decoder, garbage, 0));
    EXPECT_EQ(log.count("Error decoding ffmpeg: -1094995529"), 1);
    EXPECT_EQ(log.count("creating new decoder"), 1);
}

// Frames made by the ffmpeg tool (libx264), split into NAL units, through the stand-in.
TEST(DecoderLibrary, StandInDecodesH264MadeByTheTest)
{
    DecoderPtr decoder(GenericDecoder::create(2, 1, 1));
    if (!decoder)
        GTEST_SKIP() << "the stand-in was built without libavcodec";
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "no ffmpeg tool to make H.264 frames";
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("clip.h264"));
    QProcess tool;
    tool.start(ffmpeg,
        { "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=96x64:rate=10", "-frames:v", "5", "-c:v", "libx264",
            "-bf", "0", "-g", "5", "-f", "h264", out });
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stream = file.readAll();
    // Start codes 00 00 01 (with or without a leading zero) begin each unit.
    QList<int> starts;
    for (int i = 0; i + 3 <= stream.size(); ++i) {
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1)
            starts.append(i > 0 && stream[i - 1] == 0 ? i - 1 : i);
    }
    int pictures = 0;
    for (int n = 0; n < starts.size(); ++n) {
        const int end = n + 1 < starts.size() ? starts[n + 1] : stream.size();
        const QByteArray unit = stream.mid(starts[n], end - starts[n]);
        FramePtr picture(
            decoder->decodeFrame(reinterpret_cast<const uint8_t*>(unit.constData()), unit.size(), 0, 0, 0));
        if (picture) {
            ++pictures;
            EXPECT_EQ(picture->m_width, 96);
            EXPECT_EQ(picture->m_height, 64);
            EXPECT_EQ(picture->m_codecType, 2);
        }
    }
    EXPECT_GE(pictures, 4);
    const std::vector<uint8_t> garbage(300, 0x3c);
    LogLines log;
    EXPECT_FALSE(decodeBytes(*decoder, garbage, 0));
    EXPECT_EQ(log.count("Error decoding ffmpeg: -1094995529"), 1);
}

TEST(GenericDecoder, CodecTypesMapToLibraryKinds)
{
    FakeLibrary fake;
    struct Case {
        int codecType;
        int kind; // 0: no decoder and no library call
    };
    for (const Case c : { Case { 2, 1 }, Case { 5, 2 }, Case { 1, 3 }, Case { 4, 0 }, Case { 0, 0 }, Case { 3, 0 } }) {
        SCOPED_TRACE(c.codecType);
        EXPECT_EQ(GenericDecoder::libraryKind(c.codecType), c.kind);
        const FakeCounts before = fakeCounts();
        DecoderPtr decoder(GenericDecoder::create(c.codecType, 1, 2));
        const FakeCounts after = fakeCounts();
        EXPECT_EQ(decoder != nullptr, c.kind != 0);
        EXPECT_EQ(after.creates - before.creates, c.kind != 0 ? 1 : 0);
        if (decoder) {
            EXPECT_EQ(after.lastKind, c.kind);
            EXPECT_EQ(decoder->codecType(), c.codecType);
            EXPECT_EQ(decoder->lastFrameNumber(), -1);
        }
    }
    const FakeCounts before = fakeCounts();
    {
        DecoderPtr gone(GenericDecoder::create(1, 1, 2));
    }
    EXPECT_EQ(fakeCounts().destroys - before.destroys, 1) << "the destructor frees the handle";
}

TEST(GenericDecoder, FrameNumbersBelowTheLastAreDroppedButZeroNever)
{
    FakeLibrary fake;
    struct Case {
        int64_t first;
        int64_t second;
        bool secondDecoded;
        int64_t lastAfter;
    };
    for (const Case c : { Case { 5, 3, false, 5 }, Case { 5, 0, true, 0 }, Case { 5, 5, true, 5 },
             Case { 5, 6, true, 6 }, Case { 0, -4, true, -4 } }) {
        SCOPED_TRACE(testing::Message() << c.first << ", " << c.second);
        DecoderPtr decoder(GenericDecoder::create(2, 9, 8));
        ASSERT_TRUE(decoder);
        const std::vector<uint8_t> input = fakePicture(4, 2, 7);
        EXPECT_TRUE(decodeBytes(*decoder, input, c.first));
        const int decodes = fakeCounts().decodes;
        FramePtr second = decodeBytes(*decoder, input, c.second);
        EXPECT_EQ(second != nullptr, c.secondDecoded);
        EXPECT_EQ(fakeCounts().decodes - decodes, c.secondDecoded ? 1 : 0);
        EXPECT_EQ(decoder->lastFrameNumber(), c.lastAfter);
    }
}

TEST(GenericDecoder, PicturesTakeTheSizeTheLibraryReports)
{
    FakeLibrary fake;
    DecoderPtr decoder(GenericDecoder::create(5, 6, 66));
    ASSERT_TRUE(decoder);
    EXPECT_FALSE(decodeBytes(*decoder, fakeNothing(), 1)) << "a result of 0 is no picture";
    FramePtr first = decodeBytes(*decoder, fakePicture(8, 4, 0x31), 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_width, 8);
    EXPECT_EQ(first->m_height, 4);
    EXPECT_EQ(first->m_size, 8 * 4 * 3);
    EXPECT_EQ(first->m_streamId, 6);
    EXPECT_EQ(first->m_codecType, 5);
    EXPECT_EQ(first->m_pixelKind, 3);
    EXPECT_EQ(first->m_data[93], 0x31) << "the last pixel: red, green, blue";
    EXPECT_EQ(first->m_data[95], 0x33);
    first.reset();
    FramePtr larger = decodeBytes(*decoder, fakePicture(16, 6, 0x32), 3);
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->m_size, 16 * 6 * 3) << "the byte size never describes an older picture";
}

TEST(GenericDecoder, OnlyInvalidDataReplacesTheHandle)
{
    FakeLibrary fake;
    DecoderPtr decoder(GenericDecoder::create(2, 1, 1));
    ASSERT_TRUE(decoder);
    const int firstId = handleId(*decoder);
    {
        LogLines log;
        EXPECT_FALSE(decodeBytes(*decoder, fakeError(-5), 7));
        EXPECT_EQ(log.count("Error decoding ffmpeg: -5"), 1);
        EXPECT_EQ(log.count("creating new decoder"), 0);
        EXPECT_EQ(handleId(*decoder), firstId);
        EXPECT_EQ(decoder->lastFrameNumber(), 7);
    }
    const FakeCounts before = fakeCounts();
    LogLines log;
    EXPECT_FALSE(decodeBytes(*decoder, fakeError(GenericDecoder::kInvalidDataError), 8));
    EXPECT_EQ(log.count("Error decoding ffmpeg: -1094995529"), 1);
    EXPECT_EQ(log.count("creating new decoder"), 1);
    EXPECT_NE(handleId(*decoder), firstId);
    EXPECT_EQ(fakeCounts().destroys - before.destroys, 1);
    EXPECT_EQ(decoder->lastFrameNumber(), -1) << "a new handle takes any frame number";
    EXPECT_TRUE(decodeBytes(*decoder, fakePicture(2, 2, 1), 3));
}

TEST(GenericDecoder, AbsentLibraryFailsCleanly)
{
    GenericDecoder::setLibraryPathForTest(QStringLiteral("/nonexistent/libffmpeg_palvek.so"));
    LogLines log;
    EXPECT_FALSE(GenericDecoder::libraryAvailable());
    EXPECT_EQ(GenericDecoder::create(1, 1, 1), nullptr);
    EXPECT_EQ(GenericDecoder::create(2, 1, 1), nullptr);
    EXPECT_EQ(log.count("Could not create ffmpeg decoder"), 2);
    GenericDecoder::setLibraryPathForTest(QString());
    DecoderPtr back(GenericDecoder::create(1, 1, 1));
    EXPECT_TRUE(back) << "the lookup is back to the stand-in";
}

} // namespace
