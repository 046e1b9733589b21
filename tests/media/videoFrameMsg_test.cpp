/*
 * Pins the byte layout of the two video frame messages and the rules for turning received frames
 * into pictures. Expected bytes are spelled out as hex and either compared with what the builders
 * write or passed through received() to the readers. The readers share one read position, so they
 * must run in wire order: header, parameter block, payload size, payload, room, rectangles, frame
 * number. Further tests cover malformed blocks, rectangle filtering, the picture area limit, the
 * decoder rebuild budget, and pictures that must outlive the buffers they were made from.
 */
#include "media/videoFrameMsg.h"

#include "base/objMsg.h"
#include "media/vclientCodec.h"
#include "protocol/opcodes.h"
#include "store/mediaStats.h"
#include "store/streamFrame.h"
#include "videoTestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <memory>
#include <vector>

using namespace videotest;

namespace {

// A received message over a body (header added), read position at the first body byte.
MsgPtr received(int opcode, const QByteArray& body)
{
    // The message is written and finalized, then a second one is built from its raw bytes, header
    // included, so the readers start from bytes and not from the object that wrote them.
    ObjMsg out(opcode);
    out.writeBytes(body.constData(), body.size());
    out.finalize();
    MsgPtr msg(new ObjMsg(out.buffer(), out.end()));
    msg->rewindPayload();
    return msg;
}

QByteArray body(const ObjMsg& msg)
{
    // end() counts from the start of the buffer, so the header size comes off both the pointer and
    // the length. QByteArray copies the bytes, and the result stays valid after the message is
    // released.
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()) + kObjMsgHeaderBytes, msg.end() - kObjMsgHeaderBytes);
}

QByteArray hex(const char* text)
{
    // Adjacent string literals join into one before decoding, which lets the callers give each
    // wire field its own literal and comment.
    return QByteArray::fromHex(QByteArray(text));
}

TEST(VideoFrameMsg, StreamFrameGoldenLayoutUnderBothOpcodes)
{
    const uint8_t payload[] = { 0xAA, 0xBB, 0xCC };
    StreamFrame frame(0x0102, payload, 3, 320, 240, 1, 3, 0);
    frame.m_frameKind = StreamFrame::kKeyFrame;
    frame.m_frameNumber = 10;
    // Integers go out most significant byte first: width 320 is 0140, height 240 is 00f0, and
    // frame number 10 fills eight bytes ending in 0a. The payload is preceded by a four-byte
    // length.
    const QByteArray expected = hex("1122334455667788" // sender
                                    "0102" // stream id
                                    "01" // key frame
                                    "01" // codec type
                                    "0140"
                                    "00f0" // width, height
                                    "00000003"
                                    "aabbcc" // payload
                                    "0000000000000099" // room id
                                    "000000000000000a"); // frame number
    for (int opcode : { int(OP_STREAM_FRAME), kStreamFrameAltOpcode }) {
        // The opcode changes only the header; both opcodes must give the same body.
        MsgPtr msg(buildStreamFrameMsg(frame, 0x1122334455667788ULL, 0x99, opcode));
        EXPECT_EQ(msg->opcode(), opcode);
        EXPECT_EQ(body(*msg), expected);

        // The reader gets the hand-written bytes and not the built message, so an error made alike
        // in writer and reader cannot cancel out.
        MsgPtr in = received(OP_STREAM_FRAME, expected);
        StreamFrameHeader h;
        readStreamFrameHeader(*in, h);
        EXPECT_EQ(h.sender, 0x1122334455667788ULL);
        EXPECT_EQ(h.streamId, 0x0102);
        EXPECT_EQ(h.keyFrame, 1);
        EXPECT_EQ(h.codecType, 1);
        EXPECT_EQ(h.width, 320);
        EXPECT_EQ(h.height, 240);
        EXPECT_EQ(h.payloadSize, 3u);
    }
    frame.m_frameKind = 0;
    MsgPtr delta(buildStreamFrameMsg(frame, 1, 0, OP_STREAM_FRAME));
    // Offset 10 is the key frame byte: eight bytes of sender and two of stream id come before it.
    EXPECT_EQ(uint8_t(body(*delta).at(10)), 0) << "only frame kind 2 is a key frame";
}

TEST(VideoFrameMsg, VideoStreamWriterIsVersion2WithTheStoredParameterSets)
{
    const uint8_t payload[] = { 0x65, 0x01 };
    const uint8_t sets[] = { 0x67, 0x42, 0x68 };
    StreamFrame frame(7, payload, 2, 16, 8, 2, 3, 0);
    frame.m_frameKind = StreamFrame::kKeyFrame;
    frame.m_paramSets = sets;
    frame.m_paramSetsLength = 3;
    frame.m_frameNumber = 3;
    MsgPtr msg(buildVideoStreamMsg(frame, 5, 6));
    EXPECT_EQ(msg->opcode(), OP_VIDEO_STREAM);
    // In order: version, sender, stream id, frame kind, codec type, width, height, frame option,
    // reserved byte, red/blue swap flag, then the parameter sets behind one length byte, the
    // payload behind a four-byte length, room and frame number. Here the frame kind goes out as
    // its value 2, where the other message writes a 0 or 1 flag.
    EXPECT_EQ(body(*msg),
        hex("02"
            "0000000000000005"
            "0007"
            "02"
            "02"
            "0010"
            "0008"
            "00"
            "0f"
            "00"
            "03"
            "674268"
            "00000002"
            "6501"
            "0000000000000006"
            "0000000000000003"));

    // VP8 carries no parameter block; parameter sets too long for the length byte are refused.
    StreamFrame vp8(7, payload, 2, 16, 8, 1, 3, 0);
    MsgPtr plain(buildVideoStreamMsg(vp8, 5, 6));
    // The fixed fields take 1 + 8 + 2 + 1 + 1 + 2 + 2 + 1 + 1 + 1 = 20 bytes, so the payload
    // length must start at offset 20. An empty block with a length byte would push it to 21.
    EXPECT_EQ(body(*plain).mid(20, 4), hex("00000002"));
    // 256 is the first length that one byte cannot hold; cut down to a byte it would read as 0,
    // and the sets would then be taken for the payload length. The builder returns null instead of
    // a message.
    std::vector<uint8_t> big(256, 1);
    frame.m_paramSets = big.data();
    frame.m_paramSetsLength = 256;
    EXPECT_EQ(buildVideoStreamMsg(frame, 5, 6), nullptr);
}

// One row of the version table. hasRects puts a rectangle list between room and frame number, and
// greenKey puts one more byte after the frame number.
struct VersionCase {
    int version;
    int codecType;
    const char* block; // hex of the block on the wire
    const char* expectedBlock; // hex of what the decoder is given
    bool hasRects;
    bool greenKey;
};

class VideoStreamVersions : public ::testing::TestWithParam<VersionCase> { };

// Writes one message by hand from the row and reads it back field by field. Each read has to stop
// exactly where the next field begins, so a block reader that takes one byte too many or too few
// breaks the checks after it as well.
TEST_P(VideoStreamVersions, EveryFieldReadsBack)
{
    const VersionCase c = GetParam();
    QByteArray wire;
    wire += char(c.version);
    wire += hex("00000000000000ab"
                "0003"
                "02")
        + char(c.codecType)
        + hex("0280"
              "01e0"
              "05"
              "0f"
              "01");
    wire += hex(c.block);
    wire += hex("00000002"
                "abcd"
                "0000000000000042");
    // A count of 2, then left, top, right and bottom for each rectangle as 32-bit values. The
    // first is 1, 2, 11, 22, which reads back as position 1, 2 and size 11 - 1 = 10 by 22 - 2 =
    // 20.
    if (c.hasRects)
        wire += hex("00000002"
                    "00000001"
                    "00000002"
                    "0000000b"
                    "00000016"
                    "00000000"
                    "00000000"
                    "00000280"
                    "000001e0");
    wire += hex("0000000000000009");
    if (c.greenKey)
        wire += hex("01");

    MsgPtr msg = received(OP_VIDEO_STREAM, wire);
    VideoStreamHeader h;
    readVideoStreamHeader(*msg, h);
    EXPECT_EQ(h.version, c.version);
    EXPECT_EQ(h.sender, 0xabu);
    EXPECT_EQ(h.streamId, 3);
    EXPECT_EQ(h.frameKind, kFrameKindKey);
    EXPECT_EQ(h.codecType, c.codecType);
    EXPECT_EQ(h.width, 640);
    EXPECT_EQ(h.height, 480);
    EXPECT_EQ(h.frameOption, 5);
    EXPECT_EQ(h.reserved, 15);
    EXPECT_EQ(h.swapRedBlue, 1);
    QByteArray block;
    // Version and codec type together choose the block's layout, so the header has to be read
    // before the block.
    ASSERT_TRUE(readParamBlock(*msg, h.version, h.codecType, block));
    EXPECT_EQ(block, hex(c.expectedBlock));
    uint32_t size = 0;
    ASSERT_TRUE(msg->readU32(size));
    const uint8_t* payload = nullptr;
    ASSERT_TRUE(msg->readView(int32_t(size), payload));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(payload), int(size)), hex("abcd"));
    uint64_t room = 0;
    msg->readU64(room);
    EXPECT_EQ(room, 0x42u);
    if (c.hasRects) {
        FrameRectList rects;
        ASSERT_TRUE(readFrameRects(*msg, rects, h.width, h.height));
        ASSERT_EQ(rects.size(), 2);
        EXPECT_EQ(rects[0], QRect(1, 2, 10, 20)) << "right and bottom lie one past the last pixel";
        EXPECT_EQ(rects[1], QRect(0, 0, 640, 480));
    }
    int64_t number = 0;
    ASSERT_TRUE(msg->readInt64(number));
    EXPECT_EQ(number, 9);
    uint8_t key = 0;
    // The read succeeds only in rows that wrote the trailing byte. Either way the message must
    // then be used up, which shows that no field was skipped.
    EXPECT_EQ(msg->readU8(key), c.greenKey);
    EXPECT_FALSE(msg->hasMore());
}

// Codec types 1 and 3 have no block at all, not even a length byte, while type 5 with an empty
// block still has its 00. In the legacy H.264 rows both start codes appear even when the two sets
// are empty, so 00 00 on the wire becomes eight bytes.
INSTANTIATE_TEST_SUITE_P(AllVersions, VideoStreamVersions,
    ::testing::Values(
        // Legacy H.264: SPS and PPS each behind a start code.
        VersionCase { 0, 2,
            "02"
            "6742"
            "01"
            "68",
            "00000001"
            "6742"
            "00000001"
            "68",
            false, false },
        VersionCase { 1, 2,
            "00"
            "00",
            "00000001"
            "00000001",
            false, false },
        // Legacy H.265: one part, then a zero byte.
        VersionCase { 0, 5,
            "03"
            "400102"
            "00",
            "400102", false, false },
        VersionCase { 1, 1, "", "", false, false },
        // Versions 2 and 3: the block as it is.
        VersionCase { 2, 2,
            "04"
            "00000001",
            "00000001", false, true },
        VersionCase { 2, 5, "00", "", false, false }, VersionCase { 2, 1, "", "", false, true },
        VersionCase { 3, 2,
            "02"
            "6768",
            "6768", true, true },
        VersionCase { 3, 3, "", "", true, false }));

TEST(VideoFrameMsg, LegacyH264BlockOfSps10AndPps4)
{
    QByteArray wire = hex("0a") + QByteArray(10, '\x11') + hex("04") + QByteArray(4, '\x22');
    MsgPtr msg = received(OP_VIDEO_STREAM, wire);
    QByteArray block;
    ASSERT_TRUE(readParamBlock(*msg, 0, 2, block));
    // 10 + 4 bytes of sets and two start codes of 4 bytes make 22. The second start code lies at 4
    // + 10 = 14 and the PPS at 18.
    ASSERT_EQ(block.size(), 22);
    EXPECT_EQ(block.left(4), hex("00000001"));
    EXPECT_EQ(block.mid(4, 10), QByteArray(10, '\x11'));
    EXPECT_EQ(block.mid(14, 4), hex("00000001"));
    EXPECT_EQ(block.mid(18), QByteArray(4, '\x22'));
}

TEST(VideoFrameMsg, BlocksAndRectanglesThatCannotBeHeldAreRefused)
{
    struct Case {
        const char* what;
        int version;
        int codecType;
        QByteArray wire;
    };
    // The first row has all 25 bytes that its length 0x19 announces, so it is the length that is
    // refused and not missing data. The fourth has 01 where the zero byte must stand, and the
    // fifth ends before that byte.
    const Case cases[] = {
        { "legacy PPS of 25 bytes", 0, 2, hex("01aa19") + QByteArray(25, 'p') },
        { "legacy SPS cut short", 1, 2, hex("05aabb") },
        { "legacy PPS cut short", 0, 2, hex("01aa04bbcc") },
        { "legacy H.265 second part", 1, 5, hex("02aabb01") },
        { "legacy H.265 without its zero byte", 0, 5, hex("02aabb") },
        { "version 2 block cut short", 2, 2, hex("08aabb") },
        { "no length byte", 3, 5, QByteArray() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MsgPtr msg = received(OP_VIDEO_STREAM, c.wire);
        QByteArray block;
        EXPECT_FALSE(readParamBlock(*msg, c.version, c.codecType, block));
    }
    // Legacy PPS of exactly 24 bytes is still held.
    MsgPtr ok = received(OP_VIDEO_STREAM, hex("01aa18") + QByteArray(24, 'p'));
    QByteArray block;
    EXPECT_TRUE(readParamBlock(*ok, 0, 2, block));
    // One SPS byte, 24 PPS bytes and two start codes of four bytes: 33 in all.
    EXPECT_EQ(block.size(), 1 + 24 + 8);

    FrameRectList rects;
    // Two rectangles need 2 x 16 = 32 bytes, and one is missing.
    MsgPtr beyond = received(OP_VIDEO_STREAM, hex("00000002") + QByteArray(31, '\0'));
    EXPECT_FALSE(readFrameRects(*beyond, rects, 640, 480));
    // 0x1001 is 4097, and the bytes for all 4097 rectangles are there, so the count itself causes
    // the refusal.
    MsgPtr tooMany = received(OP_VIDEO_STREAM, hex("00001001") + QByteArray(4097 * 16, '\0'));
    EXPECT_FALSE(readFrameRects(*tooMany, rects, 640, 480));
    // A count of zero is valid and differs from a refusal: the call succeeds and the list is
    // empty.
    MsgPtr none = received(OP_VIDEO_STREAM, hex("00000000"));
    EXPECT_TRUE(readFrameRects(*none, rects, 640, 480));
    EXPECT_TRUE(rects.isEmpty());
}

TEST(VideoFrameMsg, ShortMessagesReadAsZeros)
{
    // Ten bytes hold just the sender and the stream id. The fields set beforehand must come back
    // as 0, which shows that the reader overwrites what it cannot read and does not leave old
    // values standing.
    MsgPtr msg = received(OP_STREAM_FRAME, hex("00000000000000070001"));
    StreamFrameHeader h;
    h.codecType = 9;
    h.payloadSize = 77;
    readStreamFrameHeader(*msg, h);
    EXPECT_EQ(h.sender, 7u);
    EXPECT_EQ(h.streamId, 1);
    EXPECT_EQ(h.keyFrame, 0);
    EXPECT_EQ(h.codecType, 0);
    EXPECT_EQ(h.width, 0);
    EXPECT_EQ(h.payloadSize, 0u);

    MsgPtr empty = received(OP_VIDEO_STREAM, QByteArray());
    VideoStreamHeader v;
    v.version = 3;
    v.swapRedBlue = 1;
    readVideoStreamHeader(*empty, v);
    EXPECT_EQ(v.version, 0);
    EXPECT_EQ(v.swapRedBlue, 0);
}

} // namespace

// Wire values are unsigned 32-bit; rectangles that are empty or reach outside the picture are left out,
// whatever their values (0x80000000 once overflowed the arithmetic).
TEST(VideoFrameMsg, RectanglesOutsideThePictureAreLeftOut)
{
    struct Case {
        uint32_t left, top, right, bottom;
        bool kept;
    };
    // Right and bottom are exclusive, so 639, 479, 640, 480 is the last pixel of the picture and
    // is kept as a 1 x 1 rectangle, while 641 or 481 is already outside.
    const Case cases[] = {
        { 0, 0, 640, 480, true },
        { 639, 479, 640, 480, true },
        { 0, 0, 0x80000000u, 10, false },
        { 0, 0, 10, 0x80000000u, false },
        { 0x80000000u, 0, 0xffffffffu, 10, false },
        { 0, 0, 641, 480, false },
        { 0, 0, 640, 481, false },
        { 5, 5, 5, 10, false }, // empty
        { 10, 5, 5, 10, false }, // right before left
        { 0, 0, 0, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.left).arg(c.top).arg(c.right).arg(c.bottom).toStdString());
        // The count is 2 because a good rectangle (1, 2, 3, 4) follows the tested one. A dropped
        // rectangle must still use up its 16 bytes, or the second would be read from the wrong
        // place.
        QByteArray wire = hex("00000002");
        for (uint32_t v : { c.left, c.top, c.right, c.bottom, 1u, 2u, 3u, 4u }) {
            // Shifts of 24, 16, 8 and 0 put the most significant byte first.
            for (int shift = 24; shift >= 0; shift -= 8)
                wire.append(char(uint8_t(v >> shift)));
        }
        MsgPtr msg = received(OP_VIDEO_STREAM, wire);
        FrameRectList rects;
        ASSERT_TRUE(readFrameRects(*msg, rects, 640, 480));
        ASSERT_EQ(rects.size(), c.kept ? 2 : 1);
        if (c.kept) {
            EXPECT_EQ(rects[0], QRect(int(c.left), int(c.top), int(c.right - c.left), int(c.bottom - c.top)));
        }
        // The good rectangle comes out as position 1, 2 and size 2 x 2, and stays last whether or
        // not the tested one was kept.
        EXPECT_EQ(rects.last(), QRect(1, 2, 2, 2));
    }
}

TEST(VideoFrameMsg, ReceivedPictureAreaCap)
{
    // The limit is on the area and not on either side: 7680 x 4320 = 33177600 pixels pass and one
    // more column does not, yet a 65535 x 1 strip is allowed. A side of zero is refused.
    EXPECT_TRUE(receivedPictureSizeAllowed(3840, 2160));
    EXPECT_TRUE(receivedPictureSizeAllowed(7680, 4320));
    EXPECT_FALSE(receivedPictureSizeAllowed(7681, 4320));
    EXPECT_FALSE(receivedPictureSizeAllowed(16383, 16383));
    EXPECT_FALSE(receivedPictureSizeAllowed(65535, 65535));
    EXPECT_FALSE(receivedPictureSizeAllowed(0, 10));
    EXPECT_FALSE(receivedPictureSizeAllowed(10, 0));
    EXPECT_TRUE(receivedPictureSizeAllowed(65535, 1));
}

TEST(VideoFrameMsg, DecoderRebuildBudgetRefillsWithTheWindow)
{
    DecoderRebuildBudget budget;
    const int64_t start = 50000;
    // The takes are a millisecond apart and use up the budget. The next one is refused until
    // kDecoderRebuildWindowMs has passed since the first take: still refused one millisecond
    // earlier, granted exactly then.
    for (int i = 0; i < kMaxDecoderRebuilds; ++i)
        EXPECT_TRUE(budget.take(start + i)) << i;
    EXPECT_FALSE(budget.take(start + 100));
    EXPECT_FALSE(budget.take(start + kDecoderRebuildWindowMs - 1));
    EXPECT_TRUE(budget.take(start + kDecoderRebuildWindowMs));
}

// The decoder library's raw RGB rows become a 32-bit picture in the one copy: the form a tile paints
// without converting it again.
TEST(VideoFrameMsg, RawRgbRowsBecomeA32BitPictureThatOwnsItsPixels)
{
    // A width of 7 makes rows of 21 bytes, which is no multiple of four. The source rows have no
    // padding, so code that assumed aligned rows would shear the picture.
    const int width = 7, height = 4;
    std::vector<uint8_t> rows(size_t(width * height * 3));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = rows.data() + (y * width + x) * 3;
            p[0] = uint8_t(30 * x); // red
            p[1] = uint8_t(60 * y); // green
            p[2] = uint8_t(200 - x - y); // blue
        }
    auto* frame = new StreamFrame(1, rows.data(), int32_t(rows.size()), width, height, 1, 3, 0);
    std::unique_ptr<QImage> picture(pictureOfFrame(*frame));
    // The frame is released and its rows are cleared before the pixels are compared, so a picture
    // that still pointed at either would fail below.
    frame->release();
    ASSERT_NE(picture, nullptr);
    std::fill(rows.begin(), rows.end(), 0); // the decoder's buffer is used again for the next frame
    EXPECT_EQ(picture->format(), QImage::Format_RGB32);
    ASSERT_EQ(picture->size(), QSize(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(picture->pixel(x, y), qRgb(30 * x, 60 * y, 200 - x - y)) << x << "," << y;
    // Rows shorter than the size declares make no picture.
    auto* cut = new StreamFrame(1, rows.data(), int32_t(rows.size()) - 1, width, height, 1, 3, 0);
    // 83 bytes against the 7 x 4 x 3 = 84 that the size needs.
    EXPECT_EQ(pictureOfFrame(*cut), nullptr);
    cut->release();
}

// Pictures are made with one copy of the decoded pixels, and own them.
TEST(VideoFrameMsg, PictureOfFrameOwnsOneCopy)
{
    // A top-down 32-bit BMP as the Zanvo decoder hands it out, and a bottom-up 24-bit one.
    struct Case {
        int bits;
        // A negative height means the rows are stored from the top down, a positive one from the
        // bottom up.
        int signedHeight;
    };
    for (const Case& c : { Case { 32, -3 }, Case { 24, 3 } }) {
        SCOPED_TRACE(c.bits);
        const int width = 5, height = 3;
        // BMP rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and
        // are stored in 16, while 5 pixels of 32 bits fill 20 exactly.
        const int rowBytes = ((width * c.bits / 8) + 3) & ~3;
        QByteArray file(kBmpHeaderSize + rowBytes * height, '\0');
        uint8_t* cursor = reinterpret_cast<uint8_t*>(file.data());
        writeBmpHeader(cursor, width, c.signedHeight, c.bits);
        for (int row = 0; row < height; ++row) {
            // In the bottom-up file, stored row 0 is picture row 2. Both files therefore hold the
            // same picture and share the pixel checks below.
            const int y = c.signedHeight < 0 ? row : height - 1 - row; // picture row stored at `row`
            for (int x = 0; x < width; ++x) {
                char* p = file.data() + kBmpHeaderSize + row * rowBytes + x * (c.bits / 8);
                p[0] = char(10 * x); // blue
                p[1] = char(50 + y); // green
                p[2] = char(200); // red
            }
        }
        auto* frame = new StreamFrame(1, reinterpret_cast<const uint8_t*>(file.constData()), int32_t(file.size()),
            width, height, MediaCodecZanvo, 4, 0);
        std::unique_ptr<QImage> picture(pictureOfFrame(*frame));
        frame->release();
        ASSERT_NE(picture, nullptr);
        file.fill('\0'); // the picture must not look at the decoder's buffer any more
        ASSERT_EQ(picture->size(), QSize(width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(picture->pixel(x, y) & 0xffffffu, qRgb(200, 50 + y, 10 * x) & 0xffffffu) << x << "," << y;
    }
    // A BMP that declares a picture above the cap is not read.
    QByteArray huge(kBmpHeaderSize + 64, '\0');
    // The header claims 16383 x 16383 pixels of four bytes, about a gigabyte, with 64 bytes behind
    // it. The result must be null.
    uint8_t* cursor = reinterpret_cast<uint8_t*>(huge.data());
    writeBmpHeader(cursor, 16383, -16383, 32);
    auto* hugeFrame = new StreamFrame(1, reinterpret_cast<const uint8_t*>(huge.constData()), int32_t(huge.size()),
        16383, 16383, MediaCodecZanvo, 4, 0);
    EXPECT_EQ(pictureOfFrame(*hugeFrame), nullptr);
    hugeFrame->release();
}
