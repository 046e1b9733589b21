#include "media/videoFrameMsg.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/mediaStats.h"
#include "store/streamFrame.h"

namespace {

uint8_t readByte(ObjMsg& msg)
{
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
    block.append(kStartCode, sizeof kStartCode);
    if (!readCounted(msg, kMaxLegacyPpsBytes, block)) {
        block.clear();
        return false;
    }
    return true;
}

bool readFrameRects(ObjMsg& msg, FrameRectList& rects)
{
    rects.clear();
    uint32_t count = 0;
    if (!msg.readU32(count))
        return false;
    if (count > kMaxFrameRects || int64_t(count) * kFrameRectBytes > msg.remaining())
        return false;
    rects.reserve(int(count));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t left = 0, top = 0, right = 0, bottom = 0;
        msg.readU32(left);
        msg.readU32(top);
        msg.readU32(right);
        msg.readU32(bottom);
        rects.append(QRect(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1)));
    }
    return true;
}

ObjMsg* buildStreamFrameMsg(const StreamFrame& frame, uint64_t sender, uint64_t roomId, int opcode)
{
    ObjMsg* msg = new ObjMsg(opcode);
    msg->writeU64(sender);
    msg->writeU16(frame.m_streamId);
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
