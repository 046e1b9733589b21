#include "media/codecThreads.h"

#include "base/objMsg.h"
#include "media/genericDecoder.h"
#include "media/vclientCodec.h"
#include "media/vclientZanvo.h"
#include "protocol/opcodes.h"
#include "store/streamFrame.h"
#include "support/runUntil.h"
#include "support/testReceiver.h"
#include "videoTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

using namespace videotest;

namespace {

// The message builders and idleDecoder share these two ids, so what the tests send matches the
// stream and owner the decoder was made for.
constexpr uint64_t kOwner = 0x5151;
constexpr uint16_t kStream = 4;

using Bytes = std::vector<uint8_t>;

// Releases a thread object once it has ended (at once when it never started).
struct ThreadReleaser {
    // A thread still in StateCreated has no run to end, so it goes straight to release(). Any
    // other state gets a stop and up to 2000 ms to finish; running out of time fails the test but
    // does not keep the release from happening.
    void operator()(VThread* t) const
    {
        if (t->state() != VThread::StateCreated) {
            // The wait step is set through a static function, so it is not tied to this thread: it
            // has to go back to 0 once the wait is over, or later tests would run with it.
            VThread::setWaitStepForTest(5);
            t->stop();
            EXPECT_TRUE(t->waitForEnd(2000));
            VThread::setWaitStepForTest(0);
        }
        t->release();
    }
};
template<class T> using ThreadPtr = std::unique_ptr<T, ThreadReleaser>;

// Turns a message being written into one that can be read: finalize() closes the written one, a
// second message is made from its bytes, and the rewind puts the read position at the payload. The
// result outlives `out`, which is a local of both builders, and the caller holds its one
// reference.
ObjMsg* asReceived(ObjMsg& out)
{
    out.finalize();
    ObjMsg* in = new ObjMsg(out.buffer(), out.end());
    in->rewindPayload();
    return in;
}

// With `declaredSize` left at -1 the size field tells the true payload size. Any value from 0 up
// is written instead, so a test can announce bytes that do not exist: 8 payload bytes with a
// declared size of 100 are followed by just the two 64-bit fields.
ObjMsg* streamFrameMsg(
    bool key, int codec, int w, int h, const Bytes& payload, int64_t frameNumber = 0, int64_t declaredSize = -1)
{
    ObjMsg out(OP_STREAM_FRAME);
    out.writeU64(kOwner);
    out.writeU16(kStream);
    out.writeU8(key ? 1 : 0);
    out.writeU8(uint8_t(codec));
    out.writeU16(w);
    out.writeU16(h);
    out.writeU32(uint32_t(declaredSize >= 0 ? declaredSize : int64_t(payload.size())));
    out.writeBytes(payload.data(), int32_t(payload.size()));
    out.writeU64(0x77);
    out.writeInt64(frameNumber);
    return asReceived(out);
}

// The defaults make a version 2 key frame of codec 2. The declared size (64 x 32) and the picture
// in the payload (4 x 2) are independent of each other: changing `width` or `height` changes the
// header alone, while the decoded picture takes its size from `payload`.
struct StreamMsg {
    int version = 2;
    bool key = true;
    int codec = 2;
    int width = 64;
    int height = 32;
    int option = 0;
    bool swap = false;
    Bytes block; // versions 2 and 3: behind its length byte; versions 0 and 1: the wire bytes as they are
    Bytes payload = fakePicture(4, 2, 10);
    FrameRectList rects; // version 3
    int64_t frameNumber = 0;
    int greenKey = -1; // -1: absent
};

ObjMsg* videoStreamMsg(const StreamMsg& m)
{
    ObjMsg out(OP_VIDEO_STREAM);
    out.writeU8(uint8_t(m.version));
    out.writeU64(kOwner);
    out.writeU16(kStream);
    // The frame kind is 2 for a key frame and 1 for a delta frame here, unlike the 1 and 0 of
    // streamFrameMsg.
    out.writeU8(m.key ? 2 : 1);
    out.writeU8(uint8_t(m.codec));
    out.writeU16(m.width);
    out.writeU16(m.height);
    out.writeU8(uint8_t(m.option));
    out.writeU8(15);
    out.writeU8(m.swap ? 1 : 0);
    // For these two codecs a message of version 2 or later carries the length byte even when the
    // block is empty, as a 0. The length has one byte, so a block may not exceed 255 bytes. In the
    // other cases the block goes out bare, and an empty one leaves no trace.
    if ((m.codec == 2 || m.codec == 5) && m.version >= 2)
        out.writeU8(uint8_t(m.block.size()));
    out.writeBytes(m.block.data(), int32_t(m.block.size()));
    out.writeU32(uint32_t(m.payload.size()));
    out.writeBytes(m.payload.data(), int32_t(m.payload.size()));
    out.writeU64(0x77);
    if (m.version == 3) {
        out.writeU32(uint32_t(m.rects.size()));
        // QRect::right() and bottom() name the last column and row inside the rectangle, while the
        // wire holds the edge just past them. QRect(1, 2, 3, 4) has right() 3 and bottom() 5 and
        // is written as 1, 2, 4, 6.
        for (const QRect& r : m.rects) {
            out.writeU32(uint32_t(r.left()));
            out.writeU32(uint32_t(r.top()));
            out.writeU32(uint32_t(r.right() + 1));
            out.writeU32(uint32_t(r.bottom() + 1));
        }
    }
    out.writeInt64(m.frameNumber);
    // This byte comes last, so leaving it out ends the message right after the frame number. The
    // reader has to cope with finding nothing there.
    if (m.greenKey >= 0)
        out.writeU8(uint8_t(m.greenKey));
    return asReceived(out);
}

// An unstarted decoder thread: handlers are called directly and nothing is posted.
ThreadPtr<VclientDecoderThread> idleDecoder(int codecType)
{
    // The handlers run on the test's own thread, so their effects can be checked as soon as they
    // return. The thread stays in StateCreated, and its releaser therefore neither stops it nor
    // waits.
    return ThreadPtr<VclientDecoderThread>(new VclientDecoderThread(nullptr, nullptr, kStream, kOwner, codecType));
}

TEST(VclientDecoderThread, DecodersAndTimerFollowTheCodecType)
{
    // Has to exist before the decoder thread, because the thread makes its decoder in its
    // constructor. Being declared first, it is also destroyed last.
    FakeLibrary fake;
    struct Case {
        int codecType;
        bool library;
        bool zanvo;
    };
    // Types 1, 2 and 5 get a library decoder and type 3 a Zanvo decoder; 0 and 4 get neither. No
    // type gets both.
    for (const Case c : { Case { 0, false, false }, Case { 1, true, false }, Case { 2, true, false },
             Case { 3, false, true }, Case { 4, false, false }, Case { 5, true, false } }) {
        SCOPED_TRACE(c.codecType);
        auto thread = idleDecoder(c.codecType);
        EXPECT_EQ(thread->libraryDecoder() != nullptr, c.library);
        EXPECT_EQ(thread->zanvoDecoder() != nullptr, c.zanvo);
        EXPECT_EQ(thread->timerCount(), 0) << "no frame waits to be decoded";
        EXPECT_EQ(thread->stats().codec(), c.codecType);
        EXPECT_TRUE(thread->matches(kStream, kOwner));
        EXPECT_FALSE(thread->matches(kStream + 1, kOwner));
        EXPECT_FALSE(thread->matches(kStream, kOwner + 1));
        // Frames of a type without a decoder are read and dropped.
        if (!c.library && !c.zanvo) {
            // The handler takes over the message's reference. The size reaches the statistics even
            // though no decoder exists, which shows that the header is read before the frame is
            // dropped.
            thread->handleStreamFrame(streamFrameMsg(true, c.codecType, 32, 16, fakePicture(2, 2, 1)));
            EXPECT_TRUE(thread->stats().describe().contains(QStringLiteral("32x16")));
        }
    }
}

TEST(VclientDecoderThread, QueueCatchesUpAboveFifteenAndTheTimerDrainsOne)
{
    FakeLibrary fake;
    auto thread = idleDecoder(2);
    StreamMsg m;
    m.key = false;
    ObjMsg* early = videoStreamMsg(m);
    // The extra reference keeps the message readable after the thread has let go of its own. A
    // count back at 1 proves that the drop released it and did not leak it.
    early->addRef();
    thread->queueVideoStream(early);
    EXPECT_EQ(thread->queuedCount(), 0) << "a delta frame before any key frame is dropped";
    EXPECT_EQ(early->refCount(), 1);
    early->release();

    const int decodes = fakeCounts().decodes;
    m.key = true;
    thread->queueVideoStream(videoStreamMsg(m));
    EXPECT_TRUE(thread->keyFrameSeen());
    m.key = false;
    // The key frame and 14 delta frames fill the queue to 15. Each of the remaining 6 would make
    // it 16, so one frame is decoded at once to bring it back: 21 frames came in, 15 wait and 6
    // were decoded.
    for (int i = 0; i < 20; ++i) {
        thread->queueVideoStream(videoStreamMsg(m));
        EXPECT_LE(thread->queuedCount(), 15);
    }
    EXPECT_EQ(thread->queuedCount(), 15);
    EXPECT_EQ(fakeCounts().decodes - decodes, 6);
    // A tick of another timer must not touch the queue. The decode timer's own tick then takes
    // exactly one frame.
    thread->onTimer(VclientDecoderThread::kDecodeTimerId + 1);
    EXPECT_EQ(thread->queuedCount(), 15);
    thread->onTimer(VclientDecoderThread::kDecodeTimerId);
    EXPECT_EQ(thread->queuedCount(), 14);
    EXPECT_EQ(fakeCounts().decodes - decodes, 7);
}

TEST(VclientDecoderThread, TheDecodeTimerRunsOnlyWhileFramesWait)
{
    FakeLibrary fake;
    auto thread = idleDecoder(2);
    StreamMsg m;
    m.key = false;
    thread->queueVideoStream(videoStreamMsg(m));
    EXPECT_EQ(thread->timerCount(), 0) << "a dropped delta frame leaves nothing to pace";
    m.key = true;
    thread->queueVideoStream(videoStreamMsg(m));
    m.key = false;
    thread->queueVideoStream(videoStreamMsg(m));
    // Two waiting frames share one timer. It is set when the queue stops being empty, not once per
    // frame, and goes away with the last frame.
    EXPECT_EQ(thread->queuedCount(), 2);
    EXPECT_EQ(thread->timerCount(), 1);
    EXPECT_TRUE(thread->decodeTimerRunning());
    thread->onTimer(VclientDecoderThread::kDecodeTimerId);
    EXPECT_EQ(thread->timerCount(), 1) << "one frame still waits";
    thread->onTimer(VclientDecoderThread::kDecodeTimerId);
    EXPECT_EQ(thread->queuedCount(), 0);
    EXPECT_EQ(thread->timerCount(), 0);
    EXPECT_FALSE(thread->decodeTimerRunning());
    // A key frame that throws away a backlog still leaves itself to decode.
    for (int i = 0; i < 3; ++i)
        thread->queueVideoStream(videoStreamMsg(m));
    m.key = true;
    thread->queueVideoStream(videoStreamMsg(m));
    EXPECT_GT(thread->queuedCount(), 0);
    EXPECT_EQ(thread->timerCount(), 1);
}

TEST(VclientDecoderThread, KeyFrameThrowsAwayABacklogAboveFifteen)
{
    FakeLibrary fake;
    struct Case {
        int queued;
        int queuedAfter;
        int decodedAfter;
        int backlogReleased; // dropped undecoded or decoded
    };
    // The backlog is measured before the key frame joins it. With 16 waiting it is above 15, so
    // all 16 are released undecoded and the key frame stands alone. With 15 waiting nothing is
    // thrown away; the key frame becomes the 16th and the usual catch-up decodes one, leaving 15.
    for (const Case c : { Case { 16, 1, 0, 16 }, Case { 15, 15, 1, 1 } }) {
        SCOPED_TRACE(c.queued);
        auto thread = idleDecoder(2);
        StreamMsg m;
        thread->queueVideoStream(videoStreamMsg(m)); // a first key frame, decoded by the timer below
        // Empties the queue, so that it holds exactly `c.queued` frames when the second key frame
        // arrives, and gets this decode out of the way before the counter is read.
        thread->onTimer(VclientDecoderThread::kDecodeTimerId);
        m.key = false;
        std::vector<ObjMsg*> backlog;
        for (int i = 0; i < c.queued; ++i) {
            ObjMsg* msg = videoStreamMsg(m);
            msg->addRef();
            backlog.push_back(msg);
            // Appends without the catch-up that queueVideoStream does. Through the normal path the
            // queue would stop at 15 and the case of 16 could not be set up.
            thread->appendToQueueForTest(msg);
        }
        const int decodes = fakeCounts().decodes;
        m.key = true;
        thread->queueVideoStream(videoStreamMsg(m));
        EXPECT_EQ(thread->queuedCount(), c.queuedAfter);
        EXPECT_EQ(fakeCounts().decodes - decodes, c.decodedAfter);
        int released = 0;
        for (ObjMsg* msg : backlog) {
            // The test holds one reference of its own, so a count of 1 means that the thread has
            // given the message up, whether it was decoded or thrown away.
            released += msg->refCount() == 1 ? 1 : 0;
            msg->release();
        }
        EXPECT_EQ(released, c.backlogReleased);
    }
}

// Queueing goes by the frame kind and does not look at the version, so the frame counts as a key
// frame and waits like any other. The version is judged when the timer takes the frame out: it
// leaves the queue without a decode and without an entry in the statistics.
TEST(VclientDecoderThread, VersionAboveThreeQueuesButIsNeverDecoded)
{
    FakeLibrary fake;
    auto thread = idleDecoder(2);
    StreamMsg m;
    m.version = 4;
    // Differs from the default width of 64, so that "99x" in the statistics could come from this
    // message alone.
    m.width = 99;
    thread->queueVideoStream(videoStreamMsg(m));
    EXPECT_TRUE(thread->keyFrameSeen());
    EXPECT_EQ(thread->queuedCount(), 1);
    const int decodes = fakeCounts().decodes;
    thread->onTimer(VclientDecoderThread::kDecodeTimerId);
    EXPECT_EQ(thread->queuedCount(), 0);
    EXPECT_EQ(fakeCounts().decodes, decodes);
    EXPECT_FALSE(thread->stats().describe().contains(QStringLiteral("99x"))) << "no statistics change";
}

TEST(VclientDecoderThread, SizeChangeRebuildsTheDecoderButTheFirstFrameNever)
{
    FakeLibrary fake;
    for (const bool videoStream : { false, true }) {
        SCOPED_TRACE(videoStream ? "OP_VIDEO_STREAM" : "OP_STREAM_FRAME");
        const int codec = videoStream ? 2 : 1;
        auto thread = idleDecoder(codec);
        // The two paths differ in ownership: decodeStream leaves the reference with the caller,
        // hence the MsgPtr, while handleStreamFrame takes it over and gets a bare pointer.
        auto send = [&](int w, int h) {
            if (videoStream) {
                StreamMsg m;
                m.width = w;
                m.height = h;
                MsgPtr msg(videoStreamMsg(m));
                thread->decodeStream(msg.get());
            } else {
                thread->handleStreamFrame(streamFrameMsg(true, codec, w, h, fakePicture(2, 2, 1)));
            }
        };
        // Read after the thread was made, so the decoder built in its constructor is not part of
        // the differences below.
        const FakeCounts start = fakeCounts();
        send(640, 480);
        send(640, 480);
        EXPECT_EQ(fakeCounts().creates, start.creates) << "the decoder made at construction serves the first frame";
        // Changes the width alone, and the next size changes the height alone: either one is
        // enough for a rebuild. The old decoder is destroyed for each new one, so the counts of
        // creates and destroys rise together.
        send(320, 480);
        EXPECT_EQ(fakeCounts().creates, start.creates + 1);
        EXPECT_EQ(fakeCounts().destroys, start.destroys + 1);
        send(320, 240);
        EXPECT_EQ(fakeCounts().creates, start.creates + 2);
        ASSERT_TRUE(thread->libraryDecoder());
        // A rebuilt decoder has to be given the owner again, or its pictures could not be matched
        // to their stream.
        EXPECT_EQ(thread->libraryDecoder()->owner(), kOwner);
        EXPECT_EQ(fakeCounts().decodes - start.decodes, 4);
    }
}

// A frame of a few bytes may declare a picture of 16383 x 16383: no decoder is sized for it. A stream
// that keeps changing its size rebuilds its decoder a bounded number of times per window.
TEST(VclientDecoderThread, HugePicturesAndRebuildStormsAreRefused)
{
    auto zanvo = idleDecoder(3);
    zanvo->handleStreamFrame(streamFrameMsg(true, 3, 16383, 16383, Bytes(1, 0)));
    ASSERT_TRUE(zanvo->zanvoDecoder());
    EXPECT_EQ(zanvo->zanvoDecoder()->coder(), nullptr) << "nothing was sized for the picture";
    // One column more than 7680 x 4320: 33181920 pixels against 33177600, which puts it just
    // outside the area bound.
    zanvo->handleStreamFrame(streamFrameMsg(true, 3, 7681, 4320, Bytes(1, 0)));
    EXPECT_EQ(zanvo->zanvoDecoder()->coder(), nullptr);
    // Within the area bound, one byte cannot paint a picture of 7680 x 4320: nothing is sized either.
    zanvo->handleStreamFrame(streamFrameMsg(true, 3, 7680, 4320, Bytes(1, 0x66)));
    EXPECT_EQ(zanvo->zanvoDecoder()->coder(), nullptr);

    FakeLibrary fake;
    // Time moves only through advance(), so the rebuild window can be filled and passed without
    // sleeping.
    FakeTimerClock clock;
    auto thread = idleDecoder(1);
    const FakeCounts start = fakeCounts();
    thread->handleStreamFrame(streamFrameMsg(true, 1, 640, 480, fakePicture(2, 2, 1)));
    // Every pass brings a new width: 320, 322, 324 and so on. The first kMaxDecoderRebuilds of
    // them rebuild and decode, the last three do neither. All passes, 10 ms apart, have to fit
    // into one window, or the count would start afresh within the loop.
    for (int i = 0; i < kMaxDecoderRebuilds + 3; ++i) {
        clock.advance(10);
        thread->handleStreamFrame(
            streamFrameMsg(true, 1, 320 + 2 * i, 480, fakePicture(2, 2, 1))); // a new size each time
    }
    EXPECT_EQ(fakeCounts().creates, start.creates + kMaxDecoderRebuilds);
    EXPECT_EQ(fakeCounts().decodes, start.decodes + 1 + kMaxDecoderRebuilds) << "frames beyond the bound are dropped";
    // Frames of the size in use still decode; the next window allows rebuilds again.
    const int widthInUse = 320 + 2 * (kMaxDecoderRebuilds - 1);
    // A refused frame does not change the size in use, which remains that of the last accepted
    // pass, i = kMaxDecoderRebuilds - 1. A frame of that size needs no rebuild and so decodes
    // although the window's allowance is spent.
    thread->handleStreamFrame(streamFrameMsg(true, 1, widthInUse, 480, fakePicture(2, 2, 1)));
    EXPECT_EQ(fakeCounts().decodes, start.decodes + 2 + kMaxDecoderRebuilds);
    clock.advance(kDecoderRebuildWindowMs);
    thread->handleStreamFrame(streamFrameMsg(true, 1, 100, 100, fakePicture(2, 2, 1)));
    EXPECT_EQ(fakeCounts().creates, start.creates + kMaxDecoderRebuilds + 1);
}

TEST(VclientDecoderThread, ParameterBlockGoesToTheDecoderOnceBeforeTheFirstFrame)
{
    FakeLibrary fake;
    struct Case {
        int version;
        Bytes block;
        int firstDecodes;
    };
    // The library counts the parameter block as a decode of its own, so a first frame with a block
    // makes 2 and one without makes 1. The second frame carries the same block again and still
    // makes 1, as the block is handed over once per decoder.
    for (const Case& c : { Case { 2, fakeNothing(), 2 }, Case { 2, Bytes(), 1 }, Case { 0, Bytes(), 2 } }) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", block of " << c.block.size());
        auto thread = idleDecoder(2);
        StreamMsg m;
        m.version = c.version;
        m.block = c.block;
        if (c.version == 0)
            m.block = { 0, 0 }; // SPS and PPS of length 0 still give two start codes
        int decodes = fakeCounts().decodes;
        MsgPtr first(videoStreamMsg(m));
        thread->decodeStream(first.get());
        EXPECT_EQ(fakeCounts().decodes - decodes, c.firstDecodes);
        decodes = fakeCounts().decodes;
        MsgPtr second(videoStreamMsg(m));
        thread->decodeStream(second.get());
        EXPECT_EQ(fakeCounts().decodes - decodes, 1);
    }
}

TEST(VclientDecoderThread, StreamFrameChecksBeforeDecoding)
{
    FakeLibrary fake;
    auto thread = idleDecoder(1);
    const int decodes = fakeCounts().decodes;
    {
        // The inner scope limits the log capture to the two refused frames, so total() counts
        // their lines and no others.
        LogLines log;
        thread->handleStreamFrame(streamFrameMsg(true, 1, 640, 480, Bytes(8, 1), 0, 25000001));
        EXPECT_EQ(log.count("Size too big: width=640 height=480, size = 25000001"), 1);
        thread->handleStreamFrame(streamFrameMsg(true, 1, 640, 480, Bytes(), 0));
        EXPECT_EQ(log.total(), 1) << "an empty payload is dropped silently";
    }
    // Both frames were flagged as key frames, but they were refused before the flag was taken into
    // account. The delta frame that follows is therefore dropped too.
    EXPECT_FALSE(thread->keyFrameSeen());
    thread->handleStreamFrame(streamFrameMsg(false, 1, 640, 480, fakePicture(2, 2, 1)));
    // A payload that the message cannot supply.
    thread->handleStreamFrame(streamFrameMsg(true, 1, 640, 480, Bytes(8, 1), 0, 100));
    // The frame that declared 100 bytes and brought 8 was not decoded, yet its key flag was
    // recorded. That is what lets the last delta frame through.
    EXPECT_TRUE(thread->keyFrameSeen());
    EXPECT_EQ(fakeCounts().decodes, decodes);
    thread->handleStreamFrame(streamFrameMsg(false, 1, 640, 480, fakePicture(2, 2, 1)));
    EXPECT_EQ(fakeCounts().decodes, decodes + 1) << "delta frames are taken once a key frame was seen";
}

// For codec 3 this message goes as far as the statistics, which show its size and its 40 payload
// bytes. The coder is made when there is something to decode, so a null one tells that decoding
// was not attempted.
TEST(VclientDecoderThread, ZanvoVideoStreamIsReadButNotDecoded)
{
    auto thread = idleDecoder(3);
    StreamMsg m;
    m.codec = 3;
    m.width = 48;
    m.height = 24;
    m.payload = Bytes(40, 3);
    MsgPtr msg(videoStreamMsg(m));
    thread->decodeStream(msg.get());
    const QString stats = thread->stats().describe();
    EXPECT_TRUE(stats.contains(QStringLiteral("48x24"))) << stats.toStdString();
    EXPECT_TRUE(stats.contains(QStringLiteral("40"))) << stats.toStdString();
    ASSERT_TRUE(thread->zanvoDecoder());
    EXPECT_EQ(thread->zanvoDecoder()->coder(), nullptr) << "nothing was decoded";
}

TEST(VclientDecoderThread, GreenKeyBlacksOutGreenPixelsOnly)
{
    struct Case {
        uint8_t r, g, b;
        bool black;
    };
    // A pixel turns black when red is below 120, blue below 100, green above 50 and green above
    // both red and blue. (119, 200, 99) sits on the last accepted red and blue. Each of the
    // rejected pixels breaks one condition by the smallest step: (61, 61, 0) fails because green
    // equals red.
    const Case cases[] = {
        { 10, 200, 10, true }, { 60, 61, 60, true }, { 119, 200, 99, true },
        { 120, 200, 10, false }, // red not below 120
        { 10, 200, 100, false }, // blue not below 100
        { 10, 50, 10, false }, // green not above 50
        { 61, 61, 0, false }, // green not above red
        { 10, 90, 90, false }, // green not above blue
    };
    // Decoded frames arrive as 32-bit rows; a picture of another format (an image file's) is converted.
    for (const QImage::Format format : { QImage::Format_RGB32, QImage::Format_RGB888 }) {
        SCOPED_TRACE(format);
        QImage picture(int(std::size(cases)), 1, format);
        for (size_t i = 0; i < std::size(cases); ++i)
            picture.setPixel(int(i), 0, qRgb(cases[i].r, cases[i].g, cases[i].b));
        VclientDecoderThread::applyGreenKey(picture);
        // The picture is changed through the reference, and its format may change with it. Callers
        // cannot count on getting back the format they passed in.
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
            EXPECT_EQ(picture.pixel(int(i), 0), c.black ? qRgb(0, 0, 0) : qRgb(c.r, c.g, c.b));
        }
    }
}

// Gives the caller's reference on `object` to the message, and with it to the thread. A caller
// that wants to look at the object afterwards has to take a second reference first.
void post(VThread& thread, int code, void* object)
{
    VThreadMsg* msg = thread.newMsg(code);
    msg->setObject(object);
    thread.postMsg(msg);
}

TEST(VclientDecoderThread, PicturesReachTheRoomSessionWithTheirArguments)
{
    FakeLibrary fake;
    // Declared before the thread, so the thread is stopped and released while the sink still
    // exists.
    PictureSink sink;
    ThreadPtr<VclientDecoderThread> thread(new VclientDecoderThread(nullptr, &sink, kStream, kOwner, 2));
    thread->start();

    StreamMsg m;
    m.version = 3;
    m.option = 7;
    m.swap = true;
    m.payload = fakePicture(3, 2, 100);
    m.rects = { QRect(1, 2, 3, 4), QRect(0, 0, 3, 2) };
    post(*thread, VclientDecoderThread::kMsgVideoStream, videoStreamMsg(m));
    m.version = 2;
    m.key = false;
    m.swap = false;
    m.option = 0;
    // The green key is on for this frame, but 21 is neither above 50 nor above the blue of 22, so
    // the pixel has to come through unchanged.
    m.payload = fakeColour(1, 1, 20, 21, 22); // not green
    m.greenKey = 1;
    post(*thread, VclientDecoderThread::kMsgVideoStream, videoStreamMsg(m));
    // The header says 1 x 1 and the payload holds 2 x 1; the picture comes out in the payload's
    // size. This message is decoded without passing through the queue, so it can overtake the two
    // before it.
    post(*thread, VclientDecoderThread::kMsgStreamFrame, streamFrameMsg(true, 2, 1, 1, fakePicture(2, 1, 40), 3));
    ASSERT_TRUE(sink.waitFor(3));

    // The queue waits for the 20 ms timer, so the order may vary: tell the pictures by their size.
    std::map<int, Picture> bySize;
    // Width times ten plus height gives 32, 11 and 21 for the three pictures. A repeated size
    // would overwrite an entry, which the check of the map's size would reveal.
    for (const Picture& p : sink.pictures())
        bySize[p.image.width() * 10 + p.image.height()] = p;
    ASSERT_EQ(bySize.size(), 3u);
    const Picture& direct = bySize[21];
    // The order is owner, stream, key flag, codec, option and one more value. The frame number 3
    // that was sent is not among them.
    EXPECT_EQ(direct.args, (std::vector<int64_t> { int64_t(kOwner), kStream, 1, 2, 0, 0 }));
    EXPECT_FALSE(direct.hadRects);
    ASSERT_EQ(direct.image.size(), QSize(2, 1));
    EXPECT_EQ(direct.image.pixel(1, 0), qRgb(40, 41, 42));

    const Picture& first = bySize[32];
    EXPECT_EQ(first.args[0], int64_t(kOwner));
    EXPECT_EQ(first.args[1], kStream);
    EXPECT_EQ(first.args[2], 1);
    EXPECT_EQ(first.args[3], 2);
    EXPECT_EQ(first.args[4], 7) << "the frame option goes with the picture";
    // The picture carries the address of the thread's own statistics, not a copy, so the pointer
    // is good only as long as the thread object lives.
    EXPECT_EQ(first.stats, &thread->stats());
    ASSERT_TRUE(first.hadRects);
    // The exclusive edges of the wire become the same rectangles again: 1, 2, 4, 6 gives a width
    // of 4 - 1 = 3 and a height of 6 - 2 = 4.
    EXPECT_EQ(first.rects, (FrameRectList { QRect(1, 2, 3, 4), QRect(0, 0, 3, 2) }));
    ASSERT_EQ(first.image.size(), QSize(3, 2));
    // Before the swap this pixel is (100, 101, 102), counting up from the start value given to
    // fakePicture.
    EXPECT_EQ(first.image.pixel(2, 1), qRgb(102, 101, 100)) << "red and blue swapped";

    const Picture& second = bySize[11];
    EXPECT_EQ(second.args[2], 0);
    EXPECT_FALSE(second.hadRects);
    EXPECT_EQ(second.image.pixel(0, 0), qRgb(20, 21, 22));
}

TEST(VclientDecoderThread, GreenKeyOfAVideoStreamReachesThePicture)
{
    FakeLibrary fake;
    PictureSink sink;
    ThreadPtr<VclientDecoderThread> thread(new VclientDecoderThread(nullptr, &sink, kStream, kOwner, 5));
    thread->start();
    struct Case {
        int version;
        int greenKey;
        QRgb expected;
    };
    // The colour (30, 200, 40) meets the green rule, so the outcome depends on the key byte alone.
    // Any value other than 0 turns the key on, as the 9 shows. In version 1 the byte is present
    // but has no effect.
    const Case cases[] = {
        { 2, 1, qRgb(0, 0, 0) }, { 3, 9, qRgb(0, 0, 0) }, { 2, 0, qRgb(30, 200, 40) },
        { 2, -1, qRgb(30, 200, 40) }, // no byte left
        { 1, 1, qRgb(30, 200, 40) }, // versions 0 and 1 have no green key
    };
    StreamMsg m;
    m.codec = 5;
    m.payload = fakeColour(2, 2, 30, 200, 40);
    for (const Case& c : cases) {
        m.version = c.version;
        m.greenKey = c.greenKey;
        m.block = c.version < 2 ? Bytes { 0, 0 } : Bytes();
        post(*thread, VclientDecoderThread::kMsgVideoStream, videoStreamMsg(m));
    }
    ASSERT_TRUE(sink.waitFor(std::size(cases)));
    // All frames take the same path through the queue, and 5 are too few to set off a catch-up or
    // a discard. The pictures therefore arrive in sending order and can be matched by index.
    const std::vector<Picture> got = sink.pictures();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "version " << cases[i].version << " green key " << cases[i].greenKey);
        EXPECT_EQ(got[i].image.pixel(1, 1), cases[i].expected);
    }
}

TEST(VclientEncoderThread, TransformsApplyInOrderAndAreCleared)
{
    struct Case {
        const char* what;
        int targetW, targetH;
        bool flip, swap;
        int rotation;
        QSize size;
        QRgb topLeft;
    };
    // A 64 x 32 picture: red top-left quarter, blue elsewhere on the top, green at the bottom.
    QImage source(64, 32, QImage::Format_RGB32);
    source.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            source.setPixel(x, y, y >= 16 ? qRgb(0, 255, 0) : (x < 32 ? qRgb(255, 0, 0) : qRgb(0, 0, 255)));
    // The top-left pixel tells what was done. A flip brings up the green bottom, a swap turns red
    // into blue, and a rotation by 90 degrees clockwise moves the green bottom-left corner to the
    // top. Scaling 64 x 32 into 32 x 32 keeps the ratio of 2 to 1 and gives 32 x 16. In the last
    // case the green comes from the flip, and swapping red and blue leaves it green.
    const Case cases[] = {
        { "as it is", 0, 0, false, false, 0, QSize(64, 32), qRgb(255, 0, 0) },
        { "same target size", 64, 32, false, false, 0, QSize(64, 32), qRgb(255, 0, 0) },
        { "scaled keeping the aspect", 32, 32, false, false, 0, QSize(32, 16), qRgb(255, 0, 0) },
        { "flipped", 0, 0, true, false, 0, QSize(64, 32), qRgb(0, 255, 0) },
        { "swapped", 0, 0, false, true, 0, QSize(64, 32), qRgb(0, 0, 255) },
        { "rotated", 0, 0, false, false, 90, QSize(32, 64), qRgb(0, 255, 0) },
        { "flipped then swapped", 0, 0, true, true, 0, QSize(64, 32), qRgb(0, 255, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedFrame frame;
        frame.m_image = source;
        frame.m_width = 64;
        frame.m_height = 32;
        frame.m_targetWidth = c.targetW;
        frame.m_targetHeight = c.targetH;
        frame.m_flipVertically = c.flip;
        frame.m_swapRedBlue = c.swap;
        frame.m_rotation = c.rotation;
        const QImage out = VclientEncoderThread::preparePicture(frame);
        EXPECT_EQ(out.size(), c.size);
        // The fourth byte is masked out, since it carries no colour and may differ between the
        // formats the transforms produce.
        EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFF, c.topLeft & 0xFFFFFF);
        // preparePicture resets the requests in the frame it is given, so a second call on the
        // same frame would not flip, swap, turn or scale it again.
        EXPECT_EQ(frame.m_targetWidth, 0);
        EXPECT_EQ(frame.m_targetHeight, 0);
        EXPECT_FALSE(frame.m_flipVertically);
        EXPECT_FALSE(frame.m_swapRedBlue);
        EXPECT_EQ(frame.m_rotation, 0);
        // `frame.m_image` shares its pixels with `source`, so a transform has to work on pixels of
        // its own.
        EXPECT_EQ(source.pixel(0, 0), qRgb(255, 0, 0)) << "the source stays as it was";
    }
    // Raw pixels stand in for a null image.
    CapturedFrame raw;
    raw.m_width = 4;
    raw.m_height = 2;
    // Four bytes for each of the 4 x 2 pixels, 32 in all. The pixel checked below, (3, 1), is the
    // last one, in bytes 28 to 31, so a wrong size or row length would show there.
    raw.m_raw = new uint8_t[4 * 2 * 4];
    std::fill(raw.m_raw, raw.m_raw + 32, uint8_t(0x80));
    raw.m_rawFormat = QImage::Format_RGB32;
    const QImage wrapped = VclientEncoderThread::preparePicture(raw);
    EXPECT_EQ(wrapped.size(), QSize(4, 2));
    EXPECT_EQ(wrapped.pixel(3, 1) & 0xFFFFFF, 0x808080u);
}

// The camera's picture is shared with the camera and the own tile: the VP8 encoder reads it in place,
// the Zanvo encoder (which clears the fourth byte of every pixel) gets a copy, and the picture the
// others hold stays as it was either way.
TEST(VclientEncoderThread, OnlyACodecThatWritesIntoThePixelsGetsACopy)
{
    struct Case {
        int codecType;
        bool inPlace;
    };
    const Case cases[] = { { 1, true }, { 3, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codecType);
        std::unique_ptr<VclientCodec> codec(VclientCodec::create(kStream, kOwner, c.codecType));
        ASSERT_TRUE(codec);
        const QImage held = movingScene(64, 48, 1);
        ASSERT_EQ(held.format(), QImage::Format_RGB32);
        // A deep copy. A plain assignment would share the pixels and change along with them, and
        // the comparison would then prove nothing.
        const QImage before = held.copy();
        // Shares its pixels with `held`. For a codec that writes, codecPixels detaches this image,
        // and the pointer then leads into the image's new buffer, so `image` has to live until the
        // encoding is done.
        QImage image = held;
        uint8_t* pixels = VclientEncoderThread::codecPixels(image, *codec);
        EXPECT_EQ(pixels == held.constBits(), c.inPlace);
        FramePtr frame(codec->encode(pixels, int(image.sizeInBytes()), 64, 48, 4, 0));
        ASSERT_TRUE(frame);
        EXPECT_EQ(held, before);
        // QImage's comparison leaves out the fourth byte of 32-bit RGB pixels, which is the very
        // byte the Zanvo encoder clears. Comparing the raw memory covers it.
        EXPECT_EQ(std::memcmp(held.constBits(), before.constBits(), size_t(held.sizeInBytes())), 0);
    }
}

// The codec threads are started by the engine's thread, whose name they would carry: their own names
// keep their CPU apart from the engine's in per-thread figures.
TEST(CodecThreads, StartedThreadsCarryTheirOwnNames)
{
    // The name a thread has once it runs (it names itself first thing), or the last one seen.
    auto nameOf = [](const VThread& t, const char* expected) {
        // Linux thread names have at most 15 characters and a terminating zero. start() may return
        // before the thread has named itself, hence the polling for up to 5 seconds. If the name
        // does not come, the last one read is returned and appears in the failure text.
        char name[16] = {};
        testsupport::runUntil(
            [&] {
                return t.threadId() != 0 && pthread_getname_np(pthread_t(t.threadId()), name, sizeof name) == 0
                    && std::strcmp(name, expected) == 0;
            },
            5000);
        return std::string(name);
    };
    TestReceiver receiver;
    ThreadPtr<VclientEncoderThread> encoder(new VclientEncoderThread(nullptr, &receiver, kStream, kOwner, 1));
    ThreadPtr<VclientDecoderThread> decoder(new VclientDecoderThread(nullptr, &receiver, kStream, kOwner, 1));
    encoder->start();
    decoder->start();
    EXPECT_EQ(nameOf(*encoder, "VEncoder"), "VEncoder");
    EXPECT_EQ(nameOf(*decoder, "VDecoder"), "VDecoder");
}

TEST(VclientEncoderThread, AnEmptyMessageIsAnsweredWithNothing)
{
    TestReceiver engine;
    ThreadPtr<VclientEncoderThread> thread(new VclientEncoderThread(nullptr, &engine, 1, 2, 1));
    ASSERT_TRUE(thread->codec());
    thread->start();
    // A request without a frame still gets its reply, with a null object. Whoever handles
    // kMsgEncoded has to expect that.
    post(*thread, VclientEncoderThread::kMsgEncode, nullptr);
    ASSERT_TRUE(engine.waitForMessages(1));
    const ReceivedMsg got = engine.messages()[0];
    EXPECT_EQ(got.code, VclientEncoderThread::kMsgEncoded);
    EXPECT_EQ(got.object, nullptr);
}

TEST(CodecThreads, MessagesNeverHandledReleaseWhatTheyCarry)
{
    FakeLibrary fake;
    ObjMsg* frameMsg = streamFrameMsg(true, 2, 8, 8, fakePicture(2, 2, 1));
    ObjMsg* streamMsg = videoStreamMsg(StreamMsg());
    CapturedFrame* captured = new CapturedFrame;
    // The element type has to be spelled out, as the three pointers have different types and a
    // bare braced list could not be deduced.
    for (RefCounter* r : std::initializer_list<RefCounter*> { frameMsg, streamMsg, captured })
        r->addRef();
    {
        // Neither thread is started, so the messages stay queued until the threads are released at
        // the end of this scope. The counts of 2 are the test's reference and the queued
        // message's; they have to drop to 1 with the queue.
        auto decoder = idleDecoder(2);
        post(*decoder, VclientDecoderThread::kMsgStreamFrame, frameMsg);
        post(*decoder, VclientDecoderThread::kMsgVideoStream, streamMsg);
        ThreadPtr<VclientEncoderThread> encoder(new VclientEncoderThread(nullptr, nullptr, 1, 2, 1));
        post(*encoder, VclientEncoderThread::kMsgEncode, captured);
        EXPECT_EQ(frameMsg->refCount(), 2);
        EXPECT_EQ(captured->refCount(), 2);
    }
    EXPECT_EQ(frameMsg->refCount(), 1);
    EXPECT_EQ(streamMsg->refCount(), 1);
    EXPECT_EQ(captured->refCount(), 1);
    for (RefCounter* r : std::initializer_list<RefCounter*> { frameMsg, streamMsg, captured })
        r->release();
}

// Camera pictures through the encoder thread, OP_STREAM_FRAME and a decoder thread on the stand-in.
TEST(CodecThreads, Vp8RoundTripThroughEncoderAndDecoderThreads)
{
    // All of these may be pending at the decoder at the same time, so the number has to stay
    // within its bound on frame messages. A dropped frame would leave the session waiting for a
    // picture that does not come.
    constexpr int kFrames = 12;
    PictureSink session;
    ThreadPtr<VclientDecoderThread> decoder(new VclientDecoderThread(nullptr, &session, kStream, kOwner, 1));
    ASSERT_TRUE(decoder->libraryDecoder()) << "the stand-in library is found";
    decoder->start();

    // Atomic, because the handler raises the counters while the encoder thread is at work and the
    // test reads them from its own thread.
    std::atomic<int> encoded { 0 };
    std::atomic<int> keyFrames { 0 };
    TestReceiver engine;
    engine.setHandler([&](VThreadMsg* msg) {
        StreamFrame* frame = static_cast<StreamFrame*>(msg->object());
        auto* captured = static_cast<CapturedFrame*>(msg->extra());
        if (frame) {
            ++encoded;
            keyFrames += frame->m_frameKind == StreamFrame::kKeyFrame ? 1 : 0;
            // Writes the frame to the wire form and makes the received message from those bytes,
            // as asReceived does. `out` came with a reference of its own, which is given back as
            // soon as `in` has been built.
            ObjMsg* out = buildStreamFrameMsg(*frame, kOwner, 0x99, OP_STREAM_FRAME);
            ObjMsg* in = new ObjMsg(out->buffer(), out->end());
            out->release();
            in->rewindPayload();
            post(*decoder, VclientDecoderThread::kMsgStreamFrame, in);
            frame->release();
        }
        if (captured)
            captured->release();
    });
    // Declared after the decoder and the engine, so it is the first to be stopped. Its replies go
    // through the engine's handler, which posts to the decoder, and both therefore have to outlive
    // it.
    ThreadPtr<VclientEncoderThread> encoder(new VclientEncoderThread(nullptr, &engine, kStream, kOwner, 1));
    // Set before the start, so it is in force from the first frame on.
    encoder->setQuality(2);
    encoder->start();

    std::vector<QImage> sent;
    for (int i = 0; i < kFrames; ++i) {
        CapturedFrame* frame = new CapturedFrame;
        frame->m_image = movingScene(320, 240, i);
        frame->m_width = 320;
        frame->m_height = 240;
        sent.push_back(frame->m_image);
        post(*encoder, VclientEncoderThread::kMsgEncode, frame);
    }
    ASSERT_TRUE(session.waitFor(kFrames));
    EXPECT_EQ(encoded.load(), kFrames);
    // Only the first frame of the stream is a key frame and the other 11 build on it. The loop
    // below checks that the flag arrives in the same way.
    EXPECT_EQ(keyFrames.load(), 1);
    const std::vector<Picture> got = session.pictures();
    for (int i = 0; i < kFrames; ++i) {
        SCOPED_TRACE(i);
        const QImage& image = got[size_t(i)].image;
        ASSERT_EQ(image.size(), QSize(320, 240));
        // The tiles paint 32-bit rows as they are.
        ASSERT_EQ(image.format(), QImage::Format_RGB32);
        const std::vector<uint8_t> ideal = idealRoundTrip(sent[size_t(i)]);
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        Bytes rows;
        // QImage aligns its scan lines and may pad them, so the rows are copied one by one, 960
        // bytes each, into 230400 bytes without gaps. psnr() goes by the size of `ideal` for both
        // buffers, so the layouts have to agree.
        for (int y = 0; y < 240; ++y)
            rows.insert(rows.end(), rgb.constScanLine(y), rgb.constScanLine(y) + 320 * 3);
        EXPECT_GT(psnr(ideal.data(), rows.data(), ideal.size()), 30.0);
        EXPECT_EQ(got[size_t(i)].args[2], i == 0 ? 1 : 0) << "key frame flag";
        EXPECT_EQ(got[size_t(i)].args[3], 1);
    }
}

// The engine sends an encoded camera frame some time after its encoder thread made it: meanwhile the
// codec encodes the next frame, or the engine ends the thread (the camera stopped) and the codec goes.
// The frame's bytes stay what they were when it arrived.
TEST(VclientEncoderThread, EncodedFramesOutliveTheNextFrameAndTheirThread)
{
    constexpr int kFrames = 4;
    // `bytes` is a copy made on arrival and `frame` still refers to the encoder's result.
    // Comparing the two later reveals whether anything wrote over the frame in between.
    struct Held {
        StreamFrame* frame;
        Bytes bytes;
    };
    std::mutex lock;
    std::vector<Held> held;
    TestReceiver engine;
    engine.setHandler([&](VThreadMsg* msg) {
        auto* frame = static_cast<StreamFrame*>(msg->object());
        if (auto* captured = static_cast<CapturedFrame*>(msg->extra()))
            captured->release();
        // The handler has dealt with both objects itself: the captured frame is released and the
        // encoded one goes into `held`. Clearing the pointers keeps the message from leading to
        // either of them afterwards.
        msg->setObject(nullptr);
        msg->setExtra(nullptr);
        if (!frame)
            return;
        std::lock_guard<std::mutex> guard(lock);
        held.push_back({ frame, Bytes(frame->m_data, frame->m_data + frame->m_size) });
    });
    {
        // The end of this scope stops the thread and releases it together with its codec. The
        // comparisons come after it, so they cover both later encodes and the codec's end.
        ThreadPtr<VclientEncoderThread> encoder(new VclientEncoderThread(nullptr, &engine, kStream, kOwner, 1));
        encoder->start();
        for (int i = 0; i < kFrames; ++i) {
            CapturedFrame* frame = new CapturedFrame;
            frame->m_image = movingScene(320, 240, i);
            frame->m_width = 320;
            frame->m_height = 240;
            post(*encoder, VclientEncoderThread::kMsgEncode, frame);
        }
        ASSERT_TRUE(engine.waitForMessages(kFrames));
    }
    // The encoder has ended, so no more frames arrive and the list can be read without the lock.
    ASSERT_EQ(held.size(), size_t(kFrames));
    for (size_t i = 0; i < held.size(); ++i) {
        SCOPED_TRACE(i);
        const Held& h = held[i];
        ASSERT_GT(h.bytes.size(), 0u);
        EXPECT_EQ(Bytes(h.frame->m_data, h.frame->m_data + h.frame->m_size), h.bytes);
        // What the engine writes for the link.
        ObjMsg* wire = buildStreamFrameMsg(*h.frame, kOwner, 0x99, OP_STREAM_FRAME);
        // The encoded bytes have to appear in the wire message as one unbroken run, unchanged.
        const QByteArray sent(reinterpret_cast<const char*>(wire->buffer()), wire->end());
        EXPECT_TRUE(sent.contains(QByteArray(reinterpret_cast<const char*>(h.bytes.data()), int(h.bytes.size()))));
        wire->release();
        h.frame->release();
    }
}

} // namespace

// The threads post through a relay they hold a reference on: pictures reach the session while it is
// attached; once detached, what a late thread posts is freed, and the relay lives until the last
// thread lets go of it.
TEST(CodecRelay, ThreadsHoldTheRelayAndADetachedRelayFreesWhatArrives)
{
    FakeLibrary fake;
    PictureSink session;
    auto* relay = new CodecRelay(&session);
    {
        ThreadPtr<VclientDecoderThread> decoder(new VclientDecoderThread(nullptr, relay, kStream, kOwner, 2));
        ThreadPtr<VclientEncoderThread> encoder(new VclientEncoderThread(nullptr, relay, 1, 2, 1));
        // One reference belongs to the test and one to each thread.
        EXPECT_EQ(relay->refCount(), 3);
        decoder->start();
        post(*decoder, VclientDecoderThread::kMsgStreamFrame, streamFrameMsg(true, 2, 2, 1, fakePicture(2, 1, 40), 3));
        // The picture has to be in before the relay is detached, otherwise it would be freed and
        // not delivered.
        ASSERT_TRUE(session.waitFor(1));
        EXPECT_EQ(session.pictures()[0].image.size(), QSize(2, 1));

        // The session goes away: the owner detaches and lets go; the threads still hold the relay.
        relay->detach();
        EXPECT_FALSE(relay->attached());
        // Gives up the test's own reference, 3 - 1 = 2. The pointer stays usable below only
        // because the two threads, which live until the end of this scope, still hold the relay.
        relay->release();
        EXPECT_EQ(relay->refCount(), 2);

        // What arrives now is freed by code (a leak here fails the sanitized run).
        VThreadMsg* picture = relay->newMsg(VclientDecoderThread::kMsgPicture);
        picture->setObject(new QImage(4, 4, QImage::Format_RGB888));
        for (int i = 0; i < 5; ++i)
            picture->append(VVariant(i));
        // The rectangle list follows the five plain values as a bare pointer. Freeing it takes
        // knowledge of this message's layout, so a change to the order of the values has to be
        // made in the relay's clean-up as well.
        picture->append(VVariant(static_cast<void*>(new FrameRectList { QRect(0, 0, 1, 1) })));
        relay->postMsg(picture);
        VThreadMsg* encoded = relay->newMsg(VclientEncoderThread::kMsgEncoded);
        encoded->setObject(new StreamFrame(1, reinterpret_cast<const uint8_t*>("ab"), 2, 1, 1, 1, 0, 0));
        encoded->setExtra(new CapturedFrame());
        relay->postMsg(encoded);
        // Still the one picture from before the detach.
        EXPECT_EQ(session.pictures().size(), 1u);
    }
}

// A sender faster than the decoder cannot grow the thread's queue without end: frame messages past the
// bound are dropped at once, with what they carry.
TEST(VclientDecoderThread, PendingFrameMessagesAreBounded)
{
    FakeLibrary fake;
    auto decoder = idleDecoder(2);
    ObjMsg* kept = streamFrameMsg(true, 2, 8, 8, fakePicture(2, 2, 1));
    kept->addRef();
    post(*decoder, VclientDecoderThread::kMsgStreamFrame, kept);
    // With `kept` this makes exactly kMaxPendingFrameMsgs messages. The thread is not started, so
    // nothing drains the queue while it fills.
    for (int i = 1; i < VclientDecoderThread::kMaxPendingFrameMsgs; ++i)
        post(*decoder, VclientDecoderThread::kMsgVideoStream, videoStreamMsg(StreamMsg()));
    EXPECT_EQ(decoder->queueCount(), VclientDecoderThread::kMaxPendingFrameMsgs);
    EXPECT_EQ(decoder->droppedFrameMsgs(), 0);

    ObjMsg* late = streamFrameMsg(true, 2, 8, 8, fakePicture(2, 2, 1));
    late->addRef();
    post(*decoder, VclientDecoderThread::kMsgStreamFrame, late);
    // One message of each kind is refused, which shows that both kinds count towards the same
    // bound.
    post(*decoder, VclientDecoderThread::kMsgVideoStream, videoStreamMsg(StreamMsg()));
    EXPECT_EQ(decoder->queueCount(), VclientDecoderThread::kMaxPendingFrameMsgs);
    EXPECT_EQ(decoder->droppedFrameMsgs(), 2);
    EXPECT_EQ(late->refCount(), 1) << "released when dropped";
    // The bound turns away the newest message and leaves the older ones in place. What was queued
    // first stays until the thread goes, and its count then falls to 1.
    EXPECT_EQ(kept->refCount(), 2) << "still queued";
    late->release();
    decoder.reset();
    EXPECT_EQ(kept->refCount(), 1);
    kept->release();
}
