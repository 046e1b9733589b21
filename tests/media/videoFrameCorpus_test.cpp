// The seed corpus of the video frame fuzz target: frame messages as a decoder thread gets them.
// PALVEK_WRITE_VIDEOFRAME_CORPUS=1 writes the seeds; otherwise the committed ones are played through a
// decoder thread, which must make the pictures each seed holds (the VP8 bytes themselves depend on the
// libvpx version, so they are not compared).
#include "base/objMsg.h"
#include "media/codecThreads.h"
#include "media/vClientVP8.h"
#include "media/vclientZanvo.h"
#include "media/videoFrameMsg.h"
#include "protocol/opcodes.h"
#include "store/streamFrame.h"
#include "videoTestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <functional>

using namespace videotest;

namespace {

// One message as stored in a seed: the body without its header, and the flag that picks
// OP_VIDEO_STREAM over OP_STREAM_FRAME when it is played.
struct Record {
    bool videoStream;
    QByteArray body;
};

// records is a function so that the encoders and ffmpeg run when a seed is built, not when the
// table is made. pictures is an exact count; 0 marks seeds whose messages must be taken without
// yielding anything.
struct Seed {
    const char* name;
    int codecType;
    size_t pictures; // what a decoder thread makes of it
    std::function<std::vector<Record>()> records;
};

// Takes over the message: the body is copied out first and then the message is released, so the
// caller must not use it again. end() counts from the start of the buffer, header included, hence
// the subtraction.
QByteArray bodyOf(ObjMsg* msg)
{
    QByteArray out(reinterpret_cast<const char*>(msg->buffer()) + kObjMsgHeaderBytes, msg->end() - kObjMsgHeaderBytes);
    msg->release();
    return out;
}

// The codec comes in by reference because it carries the stream: the first call on it gives a key
// frame, the next one a frame coded against it. A refused picture gives an empty body.
QByteArray vp8Frame(VclientVP8& codec, int w, int h, int t, bool videoStream = false)
{
    QImage image = movingScene(w, h, t);
    FramePtr frame(codec.encode(image.bits(), int(image.sizeInBytes()), w, h, 4, 0));
    if (!frame)
        return QByteArray();
    return bodyOf(videoStream ? buildVideoStreamMsg(*frame, 7, 9) : buildStreamFrameMsg(*frame, 7, 9, OP_STREAM_FRAME));
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// An OP_STREAM_FRAME body as the sending side writes it.
QByteArray streamFrameBody(bool key, int codec, int w, int h, const QByteArray& payload, int64_t frameNumber)
{
    // The fields have to be written in exactly this order, with the payload's length ahead of its
    // bytes. finalize() has to run before bodyOf() reads the buffer.
    auto* m = new ObjMsg(OP_STREAM_FRAME);
    m->writeU64(7);
    m->writeU16(1);
    m->writeU8(key ? 1 : 0);
    m->writeU8(uint8_t(codec));
    m->writeU16(uint16_t(w));
    m->writeU16(uint16_t(h));
    m->writeU32(uint32_t(payload.size()));
    m->writeBytes(payload.constData(), int32_t(payload.size()));
    m->writeU64(9);
    m->writeInt64(frameNumber);
    m->finalize();
    return bodyOf(m);
}

// The size goes both to ffmpeg and into the frame messages, which must agree. The frame count is
// also the number of pictures the h264KeyAndDelta seed expects.
constexpr int kH264SeedSize = 32;
constexpr int kH264SeedFrames = 2;

// A real H.264 clip made by the ffmpeg tool (libx264, no B-frames), cut into its access units: the
// first holds the parameter sets and the key picture. Empty when the tool is missing.
QList<QByteArray> h264AccessUnits()
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return {};
    QProcess tool;
    tool.start(ffmpeg,
        { "-loglevel", "error", "-f", "lavfi", "-i", QStringLiteral("testsrc=size=%1x%1:rate=10").arg(kH264SeedSize),
            "-frames:v", QString::number(kH264SeedFrames), "-c:v", "libx264", "-preset", "ultrafast", "-bf", "0", "-g",
            "10", "-x264-params", "log-level=error", "-f", "h264", "-" });
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    const QByteArray stream = tool.readAllStandardOutput();
    // Start codes 00 00 01 (a leading zero byte belongs to the next unit's 4-byte code).
    QList<int> starts;
    // In 00 00 00 01 the match is found at index 1; the zero before it moves the start back to 0,
    // so the four-byte code stays whole and no stray zero is left on the unit before.
    for (int i = 0; i + 3 <= stream.size(); ++i)
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1)
            starts.append(i > 0 && stream[i - 1] == 0 ? i - 1 : i);
    QList<QByteArray> units;
    QByteArray current;
    bool currentHasPicture = false;
    for (int k = 0; k < starts.size(); ++k) {
        const int from = starts[k];
        const int to = k + 1 < starts.size() ? starts[k + 1] : stream.size();
        const QByteArray nal = stream.mid(from, to - from);
        // Only zeros come before the first 01, which ends the start code, so the byte after it is
        // the unit's header. Its low five bits are the type: 0x65 gives 5, a key slice, and 0x61
        // gives 1, another slice. A unit that ends with its start code gets type 0.
        const int header = nal.indexOf('\x01') + 1;
        const int type = header > 0 && header < nal.size() ? (uint8_t(nal[header]) & 0x1f) : 0;
        const bool picture = type == 1 || type == 5;
        // An access unit is closed only when a second picture turns up, so parameter sets (types 7
        // and 8) ahead of the first picture stay with it. This counts each slice as a picture and
        // so relies on one slice per picture.
        if (picture && currentHasPicture) {
            units.append(current);
            current.clear();
            currentHasPicture = false;
        }
        current += nal;
        currentHasPicture = currentHasPicture || picture;
    }
    if (!current.isEmpty())
        units.append(current);
    return units;
}

std::vector<Seed> seeds()
{
    return {
        { "vp8KeyAndDelta", 1, 2,
            [] {
                // One encoder makes both frames, so the second is a delta. Elements of a braced
                // list are evaluated left to right, which keeps frame 0 ahead of frame 1.
                VclientVP8 codec(1, 0);
                return std::vector<Record> { { false, vp8Frame(codec, 32, 32, 0) },
                    { false, vp8Frame(codec, 32, 32, 1) } };
            } },
        { "vp8SizeChange", 1, 2,
            [] {
                // Two encoders, so the 48 x 32 frame opens its own stream with a key frame and
                // does not depend on the 32 x 32 one.
                VclientVP8 a(1, 0);
                VclientVP8 b(1, 0);
                return std::vector<Record> { { false, vp8Frame(a, 32, 32, 0) }, { false, vp8Frame(b, 48, 32, 0) } };
            } },
        { "vp8VideoStream", 1, 1,
            [] {
                VclientVP8 codec(1, 0);
                return std::vector<Record> { { true, vp8Frame(codec, 32, 16, 0, true) } };
            } },
        { "zanvoStreamFrame", 3, 1,
            [] {
                VclientZanvo codec(1, 0);
                QImage image = movingScene(16, 8, 0);
                FramePtr frame(codec.encode(image.bits(), int(image.sizeInBytes()), 16, 8, 4, 0));
                return std::vector<Record> { { false,
                    frame ? bodyOf(buildStreamFrameMsg(*frame, 7, 9, OP_STREAM_FRAME)) : QByteArray() } };
            } },
        { "h264KeyAndDelta", 2, 2,
            [] {
                std::vector<Record> records;
                const QList<QByteArray> units = h264AccessUnits();
                for (int i = 0; i < units.size(); ++i)
                    records.push_back(
                        { false, streamFrameBody(i == 0, 2, kH264SeedSize, kH264SeedSize, units[i], i + 1) });
                return records;
            } },
        { "h264LegacyBlock", 2, 0,
            [] {
                return std::vector<Record> { { true,
                    hex("00"
                        "0000000000000007"
                        "0001"
                        "02"
                        "02"
                        "0010"
                        "0010"
                        "00"
                        "0f"
                        "00"
                        "0a"
                        "67420a0ba6c0f0080000"
                        "04"
                        "68ce3880"
                        "00000005"
                        "6588840021"
                        "0000000000000009"
                        "0000000000000001") } };
            } },
        { "h265Rectangles", 5, 0,
            [] {
                return std::vector<Record> { { true,
                    hex("03"
                        "0000000000000007"
                        "0001"
                        "02"
                        "05"
                        "0020"
                        "0010"
                        "03"
                        "0f"
                        "01"
                        "03"
                        "400c01"
                        "00000004"
                        "26010af0"
                        "0000000000000009"
                        "00000001"
                        "00000000"
                        "00000000"
                        "00000020"
                        "00000010"
                        "0000000000000002"
                        "01") } };
            } },
        { "oversizeAndShort", 1, 0,
            [] {
                return std::vector<Record> {
                    { false,
                        hex("0000000000000007"
                            "0001"
                            "01"
                            "01"
                            "0280"
                            "01e0"
                            "017d7841"
                            "aabb") },
                    { false,
                        hex("0000000000000007"
                            "0001"
                            "01"
                            "01"
                            "0280"
                            "01e0"
                            "00000040"
                            "aabb") },
                    { true,
                        hex("01"
                            "0000000000000007"
                            "0001"
                            "02"
                            "02"
                            "0280"
                            "01e0"
                            "00"
                            "0f"
                            "00"
                            "08"
                            "6742") },
                };
            } },
    };
}

// After one byte of codec type, each record is a selector, a two-byte length with the high byte
// first, and the body. A body of 300 bytes has its length written as 01 2C. The length field ends
// at 65535, far above the 4096 the test allows for a whole seed.
QByteArray buildSeed(const Seed& s)
{
    QByteArray out;
    out.append(char(s.codecType));
    for (const Record& r : s.records()) {
        out.append(char(r.videoStream ? 1 : 0));
        out.append(char(r.body.size() >> 8));
        out.append(char(r.body.size() & 0xFF));
        out.append(r.body);
    }
    return out;
}

TEST(VideoFrameCorpus, SeedsAreFrameMessagesTheDecoderTakes)
{
    const QString dir = QStringLiteral(PALVEK_SOURCE_DIR "/fuzz/corpus/videoFrame");
    // Any value turns writing on, even an empty one or 0, since only the variable's presence is
    // tested.
    const bool write = std::getenv("PALVEK_WRITE_VIDEOFRAME_CORPUS") != nullptr;
    if (write)
        QDir().mkpath(dir);
    for (const Seed& s : seeds()) {
        SCOPED_TRACE(s.name);
        const QByteArray built = buildSeed(s);
        ASSERT_LT(built.size(), 4096) << "seeds stay small";
        QFile file(dir + "/" + s.name);
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(built);
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing seed";
        const QByteArray stored = file.readAll();
        ASSERT_GE(stored.size(), 4);
        EXPECT_EQ(int(stored[0]), s.codecType);
        // Every record is a whole message of the kind its selector names.
        int at = 1;
        int records = 0;
        while (at + 3 <= stored.size()) {
            // char may be signed, so without the casts a length byte such as C8 would turn
            // negative and spoil the sum.
            const int length = (uint8_t(stored[at + 1]) << 8) | uint8_t(stored[at + 2]);
            ASSERT_LE(at + 3 + length, stored.size());
            at += 3 + length;
            ++records;
        }
        EXPECT_EQ(at, stored.size());
        EXPECT_EQ(records, int(s.records().size()));

        PictureSink sink;
        VclientDecoderThread* thread = new VclientDecoderThread(nullptr, &sink, 1, 7, s.codecType);
        thread->start();
        for (at = 1; at + 3 <= stored.size();) {
            const int length = (uint8_t(stored[at + 1]) << 8) | uint8_t(stored[at + 2]);
            // With a signed char an odd selector can leave a remainder of -1, so the comparison is
            // against 0 and not with 1.
            const bool videoStream = stored[at] % 2 != 0;
            ObjMsg out(videoStream ? OP_VIDEO_STREAM : OP_STREAM_FRAME);
            out.writeBytes(stored.constData() + at + 3, length);
            out.finalize();
            // The message is written and then read back from its bytes, like one that arrived,
            // with the reading position put at the payload before the thread gets it.
            ObjMsg* in = new ObjMsg(out.buffer(), out.end());
            in->rewindPayload();
            VThreadMsg* msg = thread->newMsg(
                videoStream ? VclientDecoderThread::kMsgVideoStream : VclientDecoderThread::kMsgStreamFrame);
            msg->setObject(in);
            thread->postMsg(msg);
            at += 3 + length;
        }
        if (s.pictures > 0) {
            EXPECT_TRUE(sink.waitFor(s.pictures));
        }
        VThread::setWaitStepForTest(5);
        thread->stop();
        EXPECT_TRUE(thread->waitForEnd(2000));
        VThread::setWaitStepForTest(0);
        // The count is read only after the thread has ended, when no late picture can arrive, so a
        // surplus picture fails as surely as a missing one. The sink is declared before the thread
        // and outlives its run.
        EXPECT_EQ(sink.pictures().size(), s.pictures);
        thread->release();
    }
}

} // namespace
