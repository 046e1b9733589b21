#pragma once
// The two video frame messages: OP_STREAM_FRAME (also sent as kStreamFrameAltOpcode) and OP_VIDEO_STREAM
// (also read for kVideoStreamAltOpcode). Integers are big-endian; a field that runs past the end reads as
// zero.
#include <QByteArray>
#include <QRect>
#include <QVector>
#include <cstdint>

class ObjMsg;
class QImage;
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
// count is above kMaxFrameRects or beyond the bytes that remain. Rectangles that are empty or reach
// outside the picture of pictureWidth x pictureHeight are left out of the list.
bool readFrameRects(ObjMsg& msg, FrameRectList& rects, int pictureWidth, int pictureHeight);

// Received pictures larger than this many pixels are refused before a decoder is set up for them: an
// 8K screen (7680 x 4320), four times a 4K one. A stream frame may declare up to 65535 x 65535.
constexpr int64_t kMaxReceivedPictureArea = int64_t(7680) * 4320;
bool receivedPictureSizeAllowed(int width, int height);

// How often one stream may rebuild its decoder for a new picture size: at most kMaxDecoderRebuilds
// within kDecoderRebuildWindowMs. Frames of a new size beyond that are dropped until the window ends.
constexpr int kMaxDecoderRebuilds = 8;
constexpr int64_t kDecoderRebuildWindowMs = 10000;
class DecoderRebuildBudget {
public:
    // Whether a rebuild may happen now; counts it when it may.
    bool take(int64_t nowMs);

private:
    int64_t m_windowStartMs = 0;
    int m_used = 0;
    bool m_started = false;
};
// Whether a codec type carries a parameter block in versions 2 and 3 (H.264, H.265).
bool codecHasParamBlock(int codecType);

// A decoded frame as a new picture that owns its pixels, made with one copy of them: pixel kind 3 is
// raw 24-bit RGB rows, copied into a 32-bit picture (Format_RGB32, what tiles paint without converting
// it again); any other kind an image file, an uncompressed 24- or 32-bit BMP (the Zanvo
// picture) read in place, anything else through the image loader. Null when the frame holds no picture.
QImage* pictureOfFrame(const StreamFrame& frame);

// Finalised messages of an encoded frame. OP_VIDEO_STREAM is written as version 2 with the frame's
// parameter sets; null when those do not fit the one-byte length.
ObjMsg* buildStreamFrameMsg(const StreamFrame& frame, uint64_t sender, uint64_t roomId, int opcode);
ObjMsg* buildVideoStreamMsg(const StreamFrame& frame, uint64_t sender, uint64_t roomId);
