#pragma once
// The two video frame messages: OP_STREAM_FRAME (24, also sent as 17834) and OP_VIDEO_STREAM (108,
// also read for 109). Integers are big-endian; a field that runs past the end reads as zero.
#include <QByteArray>
#include <QRect>
#include <QVector>
#include <cstdint>

class ObjMsg;
class StreamFrame;

constexpr int kStreamFrameAltOpcode = 17834;
constexpr int kVideoStreamAltOpcode = 109;
// Payloads above this are dropped unread.
constexpr uint32_t kMaxFramePayloadBytes = 25000000;
constexpr int kMaxVideoStreamVersion = 3;
constexpr int kVideoStreamSendVersion = 2;
constexpr uint8_t kVideoStreamReservedByte = 15;
// Longest picture parameter set of the version 0 and 1 H.264 block.
constexpr int kMaxLegacyPpsBytes = 24;
constexpr int kMaxParamBlockBytes = 255;
// A version 3 rectangle list longer than this is refused.
constexpr uint32_t kMaxFrameRects = 4096;
constexpr int kFrameRectBytes = 16;
constexpr uint8_t kFrameKindKey = 2;

// The changed areas of a version 3 picture; handed to the room session with the picture.
using FrameRectList = QVector<QRect>;

// OP_STREAM_FRAME up to the payload size.
struct StreamFrameHeader {
    uint64_t sender = 0;
    uint16_t streamId = 0;
    uint8_t keyFrame = 0;
    uint8_t codecType = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t payloadSize = 0;
};

// OP_VIDEO_STREAM up to the swap byte.
struct VideoStreamHeader {
    uint8_t version = 0;
    uint64_t sender = 0;
    uint16_t streamId = 0;
    uint8_t frameKind = 0;
    uint8_t codecType = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t frameOption = 0;
    uint8_t reserved = 0;
    uint8_t swapRedBlue = 0;
};

// Each reads from the message's read position.
void readStreamFrameHeader(ObjMsg& msg, StreamFrameHeader& header);
void readVideoStreamHeader(ObjMsg& msg, VideoStreamHeader& header);
// The parameter block of the version and codec type (empty when the codec type has none). False when
// the block is cut short or cannot be held (a legacy PPS over 24 bytes, a second H.265 part).
bool readParamBlock(ObjMsg& msg, int version, int codecType, QByteArray& block);
// u32 count, then left, top, right, bottom (right and bottom one past the last pixel). False when the
// count is above kMaxFrameRects or beyond the bytes that remain.
bool readFrameRects(ObjMsg& msg, FrameRectList& rects);
// Whether a codec type carries a parameter block in versions 2 and 3 (H.264, H.265).
bool codecHasParamBlock(int codecType);

// Finalised messages of an encoded frame. OP_VIDEO_STREAM is written as version 2 with the frame's
// parameter sets; null when those do not fit the one-byte length.
ObjMsg* buildStreamFrameMsg(const StreamFrame& frame, uint64_t sender, uint64_t roomId, int opcode);
ObjMsg* buildVideoStreamMsg(const StreamFrame& frame, uint64_t sender, uint64_t roomId);
