#include "engine/frameReader.h"

#include "engineTestUtil.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

struct Collected {
    FrameReadResult result;
    QList<QByteArray> frames;
    qint64 left = 0;
};

Collected readAll(const QByteArray& stream, int64_t limit = 1000)
{
    QByteArray data = stream;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    Collected c;
    c.result = readFrames(buffer, limit, [&](const QByteArray& frame) {
        c.frames << frame;
        return true;
    });
    c.left = buffer.bytesAvailable();
    return c;
}

} // namespace

TEST(FrameReader, CutsMergedFramesAndWaitsForTheRest)
{
    const QByteArray a = wireBytes(300, "first");
    const QByteArray b = wireBytes(301);
    const QByteArray c = wireBytes(302, QByteArray(40, 'z'));
    const Collected got = readAll(a + b + c.left(10));
    ASSERT_EQ(got.frames.size(), 2);
    EXPECT_EQ(got.frames[0], a);
    EXPECT_EQ(got.frames[1], b);
    EXPECT_EQ(got.result.stop, FrameStop::NeedMore);
    EXPECT_EQ(got.left, 10); // the partial frame stays unread
}

TEST(FrameReader, RefusesFalseLengthsBeforeTakingAnything)
{
    struct Case {
        int32_t length;
        FrameStop stop;
    };
    const Case cases[] = {
        { 0, FrameStop::BadLength },
        { 5, FrameStop::BadLength },
        { -1, FrameStop::BadLength },
        { 1001, FrameStop::TooMuch }, // beyond the limit: refused before any of it arrives
        { 0x7fffffff, FrameStop::TooMuch },
        { 500, FrameStop::NeedMore },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const Collected got = readAll(headerDeclaring(c.length) + QByteArray(20, 'q'));
        EXPECT_EQ(got.result.stop, c.stop);
        EXPECT_TRUE(got.frames.isEmpty());
        EXPECT_EQ(got.left, 27);
        if (c.stop == FrameStop::BadLength) {
            EXPECT_EQ(got.result.declaredLength, c.length);
        }
    }
}

TEST(FrameReader, TooManyUnreadBytesStopAndAHandlerCanStop)
{
    EXPECT_EQ(readAll(QByteArray(1001, 'a'), 1000).result.stop, FrameStop::TooMuch);

    QByteArray data = wireBytes(300) + wireBytes(301);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    int seen = 0;
    const FrameReadResult r = readFrames(buffer, 1000, [&](const QByteArray&) {
        ++seen;
        return false;
    });
    EXPECT_EQ(r.stop, FrameStop::Stopped);
    EXPECT_EQ(seen, 1);
}
