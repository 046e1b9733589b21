/*
 * Converts between messages, video frames and pictures. The read functions take headers, parameter
 * blocks and rectangles out of an ObjMsg, the build functions write a StreamFrame into a finalized
 * one, and pictureOfFrame makes a QImage from a frame. Reads consume the message in sequence, so
 * each call has to come at its field's place in the layout, and the codec type decides whether a
 * parameter block is there at all.
 */
#include "media/videoFrameMsg.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/mediaStats.h"
#include "store/streamFrame.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cstring>

namespace {

uint8_t readByte(ObjMsg& msg)
{
    // The outcome of the read is dropped, so callers cannot tell a failed read from a real value.
    uint8_t value = 0;
    msg.readU8(value);
    return value;
}

uint16_t readShort(ObjMsg& msg)
{
    uint16_t value = 0;
    msg.readU16(value);
    return value;
}

// u8 length, then that many bytes appended to block.
bool readCounted(ObjMsg& msg, int maxBytes, QByteArray& block)
{
    uint8_t n = 0;
    // A zero length is valid and appends nothing; success then leaves block as it was.
    if (!msg.readU8(n) || n > maxBytes)
        return false;
    const uint8_t* view = nullptr;
    if (n > 0 && !msg.readView(n, view))
        return false;
    if (n > 0)
        block.append(reinterpret_cast<const char*>(view), n);
    return true;
}

const char kStartCode[] = { 0, 0, 0, 1 };

void writeFrameFields(ObjMsg& msg, const StreamFrame& frame)
{
    msg.writeU16(frame.m_width);
    msg.writeU16(frame.m_height);
}

} // namespace

bool codecHasParamBlock(int codecType)
{
    return codecType == MediaCodecH264 || codecType == MediaCodecH265;
}

// Takes the fields in the order buildStreamFrameMsg writes them and stops just before the payload.
// A short message is not reported, and payloadSize is the sender's claim, still to be compared
// with the bytes left.
void readStreamFrameHeader(ObjMsg& msg, StreamFrameHeader& header)
{
    msg.readU64(header.sender);
    header.streamId = readShort(msg);
    header.keyFrame = readByte(msg);
    header.codecType = readByte(msg);
    header.width = readShort(msg);
    header.height = readShort(msg);
    msg.readU32(header.payloadSize);
}

// Mirrors the fixed fields of buildVideoStreamMsg. The parameter block comes next, and
// readParamBlock needs the version and codec type read here.
void readVideoStreamHeader(ObjMsg& msg, VideoStreamHeader& header)
{
    header.version = readByte(msg);
    msg.readU64(header.sender);
    header.streamId = readShort(msg);
    header.frameKind = readByte(msg);
    header.codecType = readByte(msg);
    header.width = readShort(msg);
    header.height = readShort(msg);
    header.frameOption = readByte(msg);
    header.reserved = readByte(msg);
    header.swapRedBlue = readByte(msg);
}

// Three layouts lead to one block: a single counted block from version 2 on, an older H.265 form
// with a second length that must be zero, and the older H.264 pair. Codecs without a block consume
// nothing and succeed. The block's contents count only when the answer is true.
bool readParamBlock(ObjMsg& msg, int version, int codecType, QByteArray& block)
{
    block.clear();
    if (!codecHasParamBlock(codecType))
        return true;
    if (version >= 2)
        return readCounted(msg, kMaxParamBlockBytes, block);
    if (codecType == MediaCodecH265) {
        if (!readCounted(msg, kMaxParamBlockBytes, block))
            return false;
        uint8_t second = 0;
        return msg.readU8(second) && second == 0;
    }
    // Legacy H.264: SPS and PPS without start codes; the decoder wants both behind start codes.
    block.append(kStartCode, sizeof kStartCode);
    if (!readCounted(msg, kMaxParamBlockBytes, block))
        return false;
    // The second start code separates the two sets: an SPS of 10 bytes and a PPS of 4 give 4 + 10
    // + 4 + 4 = 22 bytes.
    block.append(kStartCode, sizeof kStartCode);
    if (!readCounted(msg, kMaxLegacyPpsBytes, block)) {
        block.clear();
        return false;
    }
    return true;
}

// False means the count itself was unacceptable. Rectangles that are empty or reach outside the
// picture are skipped one by one, so true can come with fewer entries than were sent, or none.
bool readFrameRects(ObjMsg& msg, FrameRectList& rects, int pictureWidth, int pictureHeight)
{
    rects.clear();
    uint32_t count = 0;
    if (!msg.readU32(count))
        return false;
    // The 64-bit product cannot wrap, and testing it before the loop bounds both the reservation
    // and the number of reads.
    if (count > kMaxFrameRects || int64_t(count) * kFrameRectBytes > msg.remaining())
        return false;
    rects.reserve(int(count));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t left = 0, top = 0, right = 0, bottom = 0;
        msg.readU32(left);
        msg.readU32(top);
        msg.readU32(right);
        msg.readU32(bottom);
        // Wire values are unsigned 32-bit: compare them as they are, never as int.
        if (left >= right || top >= bottom || int64_t(right) > pictureWidth || int64_t(bottom) > pictureHeight)
            continue;
        // Right and bottom are exclusive: left 10 and right 30 give a width of 20. The checks
        // above keep all four values within the picture, so they fit in int.
        rects.append(QRect(int(left), int(top), int(right - left), int(bottom - top)));
    }
    return true;
}

namespace {

uint32_t le32(const uint8_t* p)
{
    // Each byte is widened before its shift, since a top byte of 0x80 or more would not fit in a
    // signed int after moving up 24 bits.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// A new picture copied from rows of bytesPerLine bytes (the first row at the top unless bottomUp), in the
// format given, or in the rows' own when it is Format_Invalid.
QImage* copiedPicture(const uint8_t* rows, int width, int height, int bytesPerLine, QImage::Format format,
    bool bottomUp, QImage::Format shown = QImage::Format_Invalid)
{
    // A view over the decoded rows; copy(), convertToFormat() and mirrored() make the one owned copy.
    const QImage view(rows, width, height, bytesPerLine, format);
    if (view.isNull())
        return nullptr;
    // Flipping takes precedence: a bottom-up picture keeps the format of its rows, and shown
    // applies only to rows stored from the top.
    QImage* picture = new QImage(bottomUp     ? view.mirrored(false, true)
            : shown == QImage::Format_Invalid ? view.copy()
                                              : view.convertToFormat(shown));
    if (picture->isNull()) {
        delete picture;
        return nullptr;
    }
    return picture;
}

// An uncompressed BMP file of 24 or 32 bits per pixel, read in place; null for any other file.
QImage* bmpPicture(const uint8_t* data, int64_t size)
{
    constexpr int64_t kFileHeader = 14;
    constexpr int64_t kInfoHeader = 40;
    if (!data || size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M')
        return nullptr;
    const uint32_t offset = le32(data + 10);
    const int32_t width = int32_t(le32(data + 18));
    const int32_t signedHeight = int32_t(le32(data + 22));
    const int bits = data[28] | (data[29] << 8);
    // The field at 30 is the compression type, where zero means plain rows. INT32_MIN is refused
    // because negating it below would overflow.
    if (le32(data + 14) < kInfoHeader || le32(data + 30) != 0 || (bits != 24 && bits != 32) || width <= 0
        || signedHeight == 0 || signedHeight == INT32_MIN)
        return nullptr;
    const int32_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    if (!receivedPictureSizeAllowed(width, height))
        return nullptr;
    // BMP rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    const int64_t rowBytes = ((int64_t(width) * bits / 8) + 3) & ~int64_t(3);
    if (int64_t(offset) + rowBytes * height > size)
        return nullptr;
    // A positive height in a BMP means the bottom row is stored first, so those pictures are
    // flipped.
    return copiedPicture(data + offset, width, height, int(rowBytes),
        bits == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888, signedHeight > 0);
}

} // namespace

// Answers a new picture the caller owns, or null when the frame holds none that can be used. Pixel
// kind 3 is read as bare rows; other kinds are read as an image file, with plain BMP tried first.
QImage* pictureOfFrame(const StreamFrame& frame)
{
    if (frame.m_pixelKind == 3) {
        // The rows have no padding, so 640 x 480 needs 921600 bytes; a shorter frame is refused
        // before the view reads from it.
        const int64_t needed = int64_t(frame.m_width) * frame.m_height * 3;
        if (!frame.m_data || needed <= 0 || needed > frame.m_size)
            return nullptr;
        // Copied as the 32-bit rows a tile paints from (scaled straight onto the screen's rows): the one
        // pass over the pixels, here on the decoder's thread.
        return copiedPicture(frame.m_data, frame.m_width, frame.m_height, frame.m_width * 3, QImage::Format_RGB888,
            false, QImage::Format_RGB32);
    }
    if (!frame.m_data || frame.m_size <= 0)
        return nullptr;
    if (QImage* bmp = bmpPicture(frame.m_data, frame.m_size))
        return bmp;
    // Any other image file: its declared size is checked against the cap before anything is decoded.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(frame.m_data), frame.m_size);
    // The byte array refers to the frame's memory without copying it, so decoding has to finish
    // before this function returns.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize declared = reader.size();
    if (!declared.isValid() || !receivedPictureSizeAllowed(declared.width(), declared.height()))
        return nullptr;
    QImage loaded = reader.read(); // owns its pixels already
    // The cap is applied again to the picture actually decoded, not just to the size the file
    // declared.
    if (loaded.isNull() || !receivedPictureSizeAllowed(loaded.width(), loaded.height()))
        return nullptr;
    return new QImage(std::move(loaded));
}

bool receivedPictureSizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && int64_t(width) * int64_t(height) <= kMaxReceivedPictureArea;
}

// Counts rebuilds in a fixed window that opens with the first call and reopens once it has run out
// or the clock has gone backwards. Refused calls are not counted and do not lengthen the window.
bool DecoderRebuildBudget::take(int64_t nowMs)
{
    if (!m_started || nowMs - m_windowStartMs >= kDecoderRebuildWindowMs || nowMs < m_windowStartMs) {
        m_started = true;
        m_windowStartMs = nowMs;
        m_used = 0;
    }
    if (m_used >= kMaxDecoderRebuilds)
        return false;
    ++m_used;
    return true;
}

ObjMsg* buildStreamFrameMsg(const StreamFrame& frame, uint64_t sender, uint64_t roomId, int opcode)
{
    ObjMsg* msg = new ObjMsg(opcode);
    msg->writeU64(sender);
    msg->writeU16(frame.m_streamId);
    // Only a key-frame flag is sent here, whereas buildVideoStreamMsg passes the frame kind on as
    // it is.
    msg->writeU8(frame.m_frameKind == StreamFrame::kKeyFrame ? 1 : 0);
    msg->writeU8(uint8_t(frame.m_codecType));
    writeFrameFields(*msg, frame);
    msg->writeU32(uint32_t(frame.m_size));
    msg->writeBytes(frame.m_data, frame.m_size);
    msg->writeU64(roomId);
    msg->writeInt64(int64_t(frame.m_frameNumber));
    msg->finalize();
    return msg;
}

ObjMsg* buildVideoStreamMsg(const StreamFrame& frame, uint64_t sender, uint64_t roomId)
{
    const bool hasBlock = codecHasParamBlock(frame.m_codecType);
    const int blockBytes = frame.m_paramSets ? frame.m_paramSetsLength : 0;
    // An oversized block gives null before a message is allocated, so callers must check the
    // answer.
    if (hasBlock && (blockBytes < 0 || blockBytes > kMaxParamBlockBytes))
        return nullptr;
    ObjMsg* msg = new ObjMsg(OP_VIDEO_STREAM);
    msg->writeU8(kVideoStreamSendVersion);
    msg->writeU64(sender);
    msg->writeU16(frame.m_streamId);
    msg->writeU8(uint8_t(frame.m_frameKind));
    msg->writeU8(uint8_t(frame.m_codecType));
    writeFrameFields(*msg, frame);
    msg->writeU8(0); // frame option
    msg->writeU8(kVideoStreamReservedByte);
    msg->writeU8(0); // swap red and blue
    if (hasBlock) {
        // The length is written even when it is zero, because the reader expects it from the codec
        // type alone and would otherwise take the first byte of the payload size for it.
        msg->writeU8(uint8_t(blockBytes));
        msg->writeBytes(frame.m_paramSets, blockBytes);
    }
    msg->writeU32(uint32_t(frame.m_size));
    msg->writeBytes(frame.m_data, frame.m_size);
    msg->writeU64(roomId);
    msg->writeInt64(int64_t(frame.m_frameNumber));
    msg->finalize();
    return msg;
}
