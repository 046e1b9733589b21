#include "media/genericDecoder.h"

#include "media/vClientVP8.h"
#include "store/streamFrame.h"
#include "support/requiredTools.h"
#include "videoTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <memory>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

using namespace videotest;

namespace {

using DecoderPtr = std::unique_ptr<GenericDecoder>;

// Puts the result straight into an owning pointer, so a picture that a test only checks for
// presence is still freed. Null stands for a dropped frame, an error and a plain lack of a picture
// alike; callers tell them apart by the log or the call counts.
FramePtr decodeBytes(GenericDecoder& decoder, const std::vector<uint8_t>& bytes, int64_t frameNumber)
{
    return FramePtr(decoder.decodeFrame(bytes.data(), int(bytes.size()), 0, 0, frameNumber));
}

// Tells handles apart by the number the fake gave them at creation, which is its running count of
// creates. Comparing addresses would not do: the allocator may hand a new decoder the memory of
// the one just freed.
int handleId(const GenericDecoder& decoder)
{
    // RTLD_NOLOAD returns the copy already in the process and loads nothing, so the id is read by
    // the same library that made the handle. It still takes a reference, which the dlclose below
    // gives back.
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
    // Never unloaded: FFmpeg's dependencies keep what their constructors allocate for the process.
    void* lib = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_TRUE(lib) << dlerror();
    // These are the three entry points the tests further down call by name; a missing one is
    // reported with its name while the loop goes on to the others.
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
        // Frames go in encoding order under the encoder's own numbers, as later VP8 frames build
        // on earlier ones and the wrapper drops a number below the last one it took.
        FramePtr picture(decoder->decodeFrame(encoded->m_data, encoded->m_size, 1, 1, int64_t(encoded->m_frameNumber)));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->m_width, 176);
        EXPECT_EQ(picture->m_height, 144);
        EXPECT_EQ(picture->m_size, 176 * 144 * 3);
        EXPECT_EQ(picture->m_pixelKind, 3);
        EXPECT_EQ(picture->m_codecType, 1);
        const std::vector<uint8_t> ideal = idealRoundTrip(image);
        // VP8 is lossy, so the picture is held to a signal-to-noise floor and not to equal bytes.
        EXPECT_GT(psnr(ideal.data(), picture->m_data, ideal.size()), 30.0);
    }

    // The library itself answers FFmpeg's invalid-data code; the wrapper then takes a new handle.
    void* lib
        = dlopen(GenericDecoder::libraryPathFor(testExeDir()).toLocal8Bit().constData(), RTLD_NOW | RTLD_NODELETE);
    ASSERT_TRUE(lib);
    auto create = reinterpret_cast<int (*)(int, void**)>(dlsym(lib, "createDecoder"));
    auto decode = reinterpret_cast<int (*)(void*, const uint8_t*, int, int*, int*, uint8_t**)>(dlsym(lib, "decode"));
    auto destroy = reinterpret_cast<void (*)(void*)>(dlsym(lib, "destroyDecoder"));
    void* handle = nullptr;
    // Kind 3 is the library's number for VP8, which the wrapper reaches from codec type 1. This
    // handle is made past the wrapper, so the test has to destroy it itself.
    ASSERT_GE(create(3, &handle), 0);
    const std::vector<uint8_t> garbage(200, 0x5a);
    int w = 0, h = 0;
    uint8_t* pixels = nullptr;
    EXPECT_EQ(decode(handle, garbage.data(), int(garbage.size()), &w, &h, &pixels), -1094995529);
    destroy(handle);
    dlclose(lib);

    LogLines log;
    // Frame number 0 matters here: after the five frames above, a lower non-zero number could be
    // dropped before the garbage ever reached the library.
    EXPECT_FALSE(decodeBytes(*decoder, garbage, 0));
    EXPECT_EQ(log.count("Error decoding ffmpeg: -1094995529"), 1);
    EXPECT_EQ(log.count("creating new decoder"), 1);
}

// The stand-in's RGB is libvpx's own picture through BT.601 (studio range, 16.16 fixed point), byte for
// byte, at an even and an odd width.
TEST(DecoderLibrary, StandInVp8PicturesAreLibvpxsPlanesInBt601)
{
    auto clip = [](int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    // The odd width and the odd height of 143 exercise the rounding of the half-size chroma
    // planes: column 174 of 175 reads chroma column 87, the last of 88.
    for (const int width : { 176, 175 }) {
        SCOPED_TRACE(width);
        const int height = 143;
        DecoderPtr decoder(GenericDecoder::create(1, 3, 44));
        ASSERT_TRUE(decoder);
        VclientVP8 encoder(3, 0);
        vpx_codec_ctx_t reference {};
        // A second decoder, straight from libvpx, is fed the same encoded frames in step with the
        // wrapper. Both must see every frame, since each one's state depends on those before it.
        ASSERT_EQ(vpx_codec_dec_init(&reference, vpx_codec_vp8_dx(), nullptr, 0), VPX_CODEC_OK);
        for (int i = 0; i < 3; ++i) {
            QImage image = movingScene(width, height, i);
            FramePtr encoded(encoder.encode(image.bits(), int(image.sizeInBytes()), width, height, 4, 2));
            ASSERT_TRUE(encoded);
            FramePtr picture(
                decoder->decodeFrame(encoded->m_data, encoded->m_size, 1, 1, int64_t(encoded->m_frameNumber)));
            ASSERT_TRUE(picture);
            ASSERT_EQ(
                vpx_codec_decode(&reference, encoded->m_data, unsigned(encoded->m_size), nullptr, 0), VPX_CODEC_OK);
            vpx_codec_iter_t iter = nullptr;
            // The image belongs to the reference decoder, so it is compared within this round,
            // before the next decode can overwrite it.
            const vpx_image_t* planes = vpx_codec_get_frame(&reference, &iter);
            ASSERT_TRUE(planes);
            ASSERT_EQ(picture->m_width, width);
            ASSERT_EQ(picture->m_height, height);
            int wrong = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // Luma is scaled by 76309/65536, about 1.164, after taking off the black level
                    // of 16. For Y = 235 with neutral chroma, 76309 * 219 = 16711671, and the
                    // shift by 16 gives 254, not 255: the result is cut off, not rounded, and the
                    // library must do the same.
                    const int c = 76309 * (planes->planes[0][y * planes->stride[0] + x] - 16);
                    // Rows are stepped by the plane's stride, which may be wider than the picture;
                    // chroma has one sample for each 2x2 block of pixels.
                    const int u = planes->planes[1][(y / 2) * planes->stride[1] + x / 2] - 128;
                    const int v = planes->planes[2][(y / 2) * planes->stride[2] + x / 2] - 128;
                    const uint8_t* p = picture->m_data + (size_t(y) * size_t(width) + size_t(x)) * 3;
                    // Counts pixels with at least one differing channel, so a broken conversion
                    // gives one failure with a total instead of one per pixel.
                    wrong += p[0] != clip((c + 104597 * v) >> 16) || p[1] != clip((c - 25675 * u - 53279 * v) >> 16)
                        || p[2] != clip((c + 132201 * u) >> 16);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
        vpx_codec_destroy(&reference);
    }
}

// Streams made by the ffmpeg tool, cut into Annex B units and sent through the wrapper to the stand-in.
struct StreamCase {
    const char* name;
    int codecType;
    const char* encoder;
    const char* format;
    bool hevc;
};

constexpr int kStreamWidth = 96;
constexpr int kStreamHeight = 64;
constexpr int kStreamFrames = 5;
constexpr int kToolTimeoutMs = 60000;

struct Unit {
    QByteArray bytes; // with its start code
    int type;
};

// H.265 keeps all coded slice types below 32; H.264 uses 1 to 5.
bool isSlice(const Unit& unit, bool hevc)
{
    return hevc ? unit.type < 32 : unit.type >= 1 && unit.type <= 5;
}

// H.265 types 32 to 34 are the video, sequence and picture parameter sets; in H.264, 7 is the
// sequence set and 8 the picture set.
bool isParameterSet(const Unit& unit, bool hevc)
{
    return hevc ? unit.type >= 32 && unit.type <= 34 : unit.type == 7 || unit.type == 8;
}

// Start codes 00 00 01 (with or without a leading zero) begin each unit.
QList<Unit> splitUnits(const QByteArray& stream, bool hevc)
{
    QList<int> starts;
    // The bound asks for one byte after the start code, so every unit found has a header byte to
    // read. Payloads cannot match by chance, as both codecs escape this pattern inside a unit.
    for (int i = 0; i + 3 < stream.size(); ++i) {
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1)
            starts.append(i > 0 && stream[i - 1] == 0 ? i - 1 : i);
    }
    QList<Unit> units;
    for (int n = 0; n < starts.size(); ++n) {
        const int end = n + 1 < starts.size() ? starts[n + 1] : stream.size();
        Unit unit { stream.mid(starts[n], end - starts[n]), 0 };
        // The header follows a start code of three or four bytes; the third byte is 1 only in the
        // short form. For 00 00 00 01 67 the header is 0x67, and 0x67 & 0x1f = 7, an H.264
        // sequence parameter set. In H.265 the type sits one bit higher: 0x40 gives 32.
        const uint8_t header = uint8_t(unit.bytes.at(unit.bytes.at(2) == 1 ? 3 : 4));
        unit.type = hevc ? (header >> 1) & 0x3f : header & 0x1f;
        units.append(unit);
    }
    return units;
}

QByteArray runTool(const QString& tool, const QStringList& args, QString* error)
{
    QProcess process;
    process.start(tool, args);
    // A tool that cannot start, runs past the timeout or exits with an error gives an empty array,
    // and only then is error written.
    if (!process.waitForFinished(kToolTimeoutMs) || process.exitCode() != 0) {
        *error = QString::fromLocal8Bit(process.readAllStandardError());
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// The two ways of handing the same stream over: the client's (the parameter sets as a block of their
// own, then each frame's units in one input) and one unit per call.
QList<QByteArray> clientInputs(const QList<Unit>& units, bool hevc)
{
    QList<QByteArray> inputs;
    QByteArray block;
    for (const Unit& unit : units) {
        if (isSlice(unit, hevc))
            break;
        if (isParameterSet(unit, hevc))
            block += unit.bytes;
    }
    inputs.append(block);
    QByteArray frame;
    // Starts again from the first unit, so the parameter sets are sent twice: units SPS, PPS, IDR,
    // P become the inputs SPS+PPS, SPS+PPS+IDR and P. Each slice closes an input, which matches
    // whole frames only while the encoder writes one slice per frame.
    for (const Unit& unit : units) {
        frame += unit.bytes;
        if (isSlice(unit, hevc)) {
            inputs.append(frame);
            frame.clear();
        }
    }
    return inputs;
}

QList<QByteArray> unitInputs(const QList<Unit>& units)
{
    QList<QByteArray> inputs;
    for (const Unit& unit : units)
        inputs.append(unit.bytes);
    return inputs;
}

class StandInStream : public testing::TestWithParam<StreamCase> { };

TEST_P(StandInStream, DecodesFramesMadeByTheTestAndRefusesBadUnits)
{
    const StreamCase& c = GetParam();
    // A probe tells a library built without this codec, which is a reason to skip, from a decoder
    // that fails later, which is a test failure.
    DecoderPtr probe(GenericDecoder::create(c.codecType, 1, 1));
    if (!probe)
        SKIP_OR_FAIL_WITHOUT_TOOL() << "the stand-in was built without libavcodec";
    probe.reset();
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL() << "no ffmpeg tool to make frames";
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip"));
    QString error;
    // "-bf 0" turns off B-frames, so decoding order equals display order and each frame can give
    // its picture at once, as the count below demands.
    QStringList args { "-loglevel", "error", "-f", "lavfi", "-i",
        QStringLiteral("testsrc=size=%1x%2:rate=10").arg(kStreamWidth).arg(kStreamHeight), "-frames:v",
        QString::number(kStreamFrames), "-c:v", c.encoder, "-bf", "0", "-g", QString::number(kStreamFrames) };
    if (c.hevc)
        args << "-x265-params"
             << "log-level=error";
    runTool(ffmpeg, args << "-f" << c.format << clip, &error);
    QFile file(clip);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        SKIP_OR_FAIL_WITHOUT_TOOL() << "the ffmpeg tool cannot make " << c.name << ": " << error.toStdString();
    const QByteArray stream = file.readAll();
    // The tool's own decode of the clip is the reference picture by picture.
    const QByteArray reference = runTool(ffmpeg,
        { "-loglevel", "error", "-i", clip, "-f", "rawvideo", "-pix_fmt", "rgb24", "-sws_flags", "bilinear", "-" },
        &error);
    const int pictureBytes = kStreamWidth * kStreamHeight * 3;
    // The raw output is pictures back to back, 96 * 64 * 3 = 18432 bytes each. The exact total
    // makes the offset taken into it below valid for each of the five pictures.
    ASSERT_EQ(reference.size(), kStreamFrames * pictureBytes) << error.toStdString();
    const QList<Unit> units = splitUnits(stream, c.hevc);
    ASSERT_GT(units.size(), kStreamFrames);

    struct Cutting {
        const char* name;
        QList<QByteArray> inputs;
    };
    for (const Cutting& cutting :
        { Cutting { "client", clientInputs(units, c.hevc) }, Cutting { "units", unitInputs(units) } }) {
        SCOPED_TRACE(cutting.name);
        DecoderPtr decoder(GenericDecoder::create(c.codecType, 1, 1));
        ASSERT_TRUE(decoder);
        LogLines log;
        int pictures = 0;
        int64_t frameNumber = 0;
        for (const QByteArray& input : cutting.inputs) {
            // The number rises with every input, including those that give no picture, so the
            // wrapper never drops one as out of order.
            FramePtr picture(decoder->decodeFrame(
                reinterpret_cast<const uint8_t*>(input.constData()), input.size(), 0, 0, ++frameNumber));
            if (!picture)
                continue;
            // Has to stop the test before the comparison: a sixth picture would be read past the
            // end of the reference.
            ASSERT_LT(pictures, kStreamFrames);
            EXPECT_EQ(picture->m_width, kStreamWidth);
            EXPECT_EQ(picture->m_height, kStreamHeight);
            EXPECT_EQ(picture->m_codecType, c.codecType);
            ASSERT_EQ(picture->m_size, pictureBytes);
            const auto* expected = reinterpret_cast<const uint8_t*>(reference.constData()) + pictures * pictureBytes;
            EXPECT_GT(psnr(expected, picture->m_data, size_t(pictureBytes)), 40.0) << "picture " << pictures;
            ++pictures;
        }
        EXPECT_EQ(pictures, kStreamFrames) << "every frame gives its picture at once";
        EXPECT_EQ(log.count("Error decoding ffmpeg"), 0) << "inputs without a picture are no error";
        EXPECT_EQ(log.count("creating new decoder"), 0);
    }

    // Inputs that are not Annex B units answer FFmpeg's invalid-data code, and the wrapper takes a new handle.
    QByteArray slice;
    for (const Unit& unit : units) {
        if (isSlice(unit, c.hevc) && slice.isEmpty())
            slice = unit.bytes;
    }
    // The lengths are given because a QByteArray built from a bare literal would end at the first
    // zero byte. Header 0x60 is H.265 type 48 and 0x18 is H.264 type 24, both in the ranges the
    // standards leave unspecified.
    QByteArray unspecified("\x00\x00\x00\x01", 4);
    unspecified += c.hevc ? QByteArray("\x60\x01\x42\x43", 4) : QByteArray("\x18\x42\x43", 3);
    // A supplemental information unit, type 39 in H.265 and 6 in H.264. The filler holds no zero
    // byte, so no second start code can appear and it stays one unit.
    QByteArray oversized("\x00\x00\x01", 3);
    oversized += c.hevc ? QByteArray("\x4e\x01", 2) : QByteArray("\x06", 1);
    oversized += QByteArray(70000, '\x55');
    struct Bad {
        const char* name;
        QByteArray bytes;
    };
    // In the forbidden bit case the header 0x86 has its top bit set. The type bits alone would
    // look ordinary, 6 in H.264 and 3 in H.265, so only that bit can give it away.
    for (const Bad& bad : { Bad { "garbage", QByteArray(300, '\x3c') },
             Bad { "slice without its start code", slice.mid(slice.at(2) == 1 ? 3 : 4) },
             Bad { "unit of an unspecified type", unspecified }, Bad { "a start code alone", QByteArray("\0\0\1", 3) },
             Bad { "forbidden bit", QByteArray("\x00\x00\x01\x86\x42", 5) },
             Bad { "more than a parameter block", oversized } }) {
        SCOPED_TRACE(bad.name);
        // A fresh decoder for each case keeps the handle replaced in one case from affecting the
        // next.
        DecoderPtr decoder(GenericDecoder::create(c.codecType, 1, 1));
        ASSERT_TRUE(decoder);
        LogLines log;
        EXPECT_FALSE(
            decoder->decodeFrame(reinterpret_cast<const uint8_t*>(bad.bytes.constData()), bad.bytes.size(), 0, 0, 1));
        EXPECT_EQ(log.count("Error decoding ffmpeg: -1094995529"), 1);
        EXPECT_EQ(log.count("creating new decoder"), 1);
    }
}

// The last argument names each instance after its codec; without it the tests would be told apart
// only by index.
INSTANTIATE_TEST_SUITE_P(DecoderLibrary, StandInStream,
    testing::Values(
        StreamCase { "H264", 2, "libx264", "h264", false }, StreamCase { "H265", 5, "libx265", "hevc", true }),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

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
        // An unsupported codec type must be turned away before the library is called, so even a
        // failed create would show in the count.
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
    // Zero is special on both sides: after 5, a 0 is decoded and becomes the last number, and
    // after 0 even -4 is decoded. Only 5 followed by 3 is dropped, and that leaves the last number
    // at 5.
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
        // A dropped frame must not reach the library at all; a null result alone would not prove
        // that.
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
    // The picture has 8 * 4 * 3 = 96 bytes, so its last pixel fills bytes 93 to 95.
    EXPECT_EQ(first->m_data[93], 0x31) << "the last pixel: red, green, blue";
    EXPECT_EQ(first->m_data[95], 0x33);
    first.reset();
    // Growing from 96 to 288 bytes within one decoder would expose a size kept from the earlier
    // picture.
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
        // The number is recorded although the decode failed, so a later frame below 7 would count
        // as late.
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
    // Frame 3 comes after 8 and would be dropped if the last number had survived the change of
    // handle.
    EXPECT_TRUE(decodeBytes(*decoder, fakePicture(2, 2, 1), 3));
}

TEST(GenericDecoder, AbsentLibraryFailsCleanly)
{
    GenericDecoder::setLibraryPathForTest(QStringLiteral("/nonexistent/libffmpeg_palvek.so"));
    LogLines log;
    EXPECT_FALSE(GenericDecoder::libraryAvailable());
    EXPECT_EQ(GenericDecoder::create(1, 1, 1), nullptr);
    EXPECT_EQ(GenericDecoder::create(2, 1, 1), nullptr);
    // One line for each failed create; asking whether the library is available logs none of these.
    EXPECT_EQ(log.count("Could not create ffmpeg decoder"), 2);
    // The path is static and outlives this test, so it has to be put back or later creates would
    // fail as well.
    GenericDecoder::setLibraryPathForTest(QString());
    DecoderPtr back(GenericDecoder::create(1, 1, 1));
    EXPECT_TRUE(back) << "the lookup is back to the stand-in";
}

} // namespace
