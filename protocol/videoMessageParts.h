#pragma once
// The stored and wire forms of a recorded audio/video message. A message is a list of parts, each one
// whole, finalized room message of the recording-frame opcode whose payload starts with the part's
// time (ms from the start of the recording) and its kind. Parts travel to the room server in bulks of
// [u32 length][part] records ended by a u32 0; the stored data of a message item holds the same records
// back to back without the terminators. Every reader here stops at the end of its bytes: a record, a
// part or a packet that claims more than what remains ends the reading, and what came before is kept.
#include "store/chatRecords.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

class ChatRecord;
class ObjMsg;

namespace VideoMessageParts {

// Part kinds: video decoded with the decoder's flag set (0, 2) or clear (3 delta, 4 full frame), audio
// (1; every kind above 4 is read as audio too).
constexpr uint8_t kKindVideoFlagged = 0;
constexpr uint8_t kKindAudio = 1;
constexpr uint8_t kKindVideoFlaggedAlt = 2;
constexpr uint8_t kKindDeltaFrame = 3;
constexpr uint8_t kKindFullFrame = 4;
// An audio payload of this codec kind carries a u32 length instead of the u16.
constexpr uint8_t kWideLengthCodec = 4;
// Played-back audio of these codec kinds goes as one message with a packet counter; others in blocks.
constexpr uint8_t kCountedCodecA = 6;
constexpr uint8_t kCountedCodecB = 7;
constexpr int kPlaybackBlockBytes = 106;
// The user id under which played-back audio is heard.
constexpr uint64_t kPlaybackUserId = 1;
// A payload inside a part lies in 1..kMaxPayloadBytes.
constexpr int32_t kMaxPayloadBytes = 5000000;
// A bulk is closed once its records pass this many bytes.
constexpr int kBulkTargetBytes = 10000;
// The second byte of the done message: 1 the message is complete, 0 it is dropped.
constexpr uint8_t kDoneComplete = 1;
constexpr uint8_t kDoneDropped = 0;

bool isVideoKind(uint8_t kind);

// One part: its time, its kind and the whole message bytes, header included.
struct Part {
    uint32_t time = 0;
    uint8_t kind = 0;
    QByteArray bytes;
};

// New parts (finalized messages).
QByteArray audioPart(uint32_t time, uint16_t streamId, uint8_t codecKind, const uint8_t* bytes, uint16_t length);
QByteArray videoPart(uint32_t time, bool fullFrame, uint16_t streamId, uint16_t width, uint16_t height,
    const uint8_t* bytes, uint32_t length);

// The time and kind of a part; false unless the bytes are one whole message of the frame opcode that
// holds both.
bool readHeader(const QByteArray& part, uint32_t& time, uint8_t& kind);

// The parts of a message item's stored data. Reading stops at a length below 1, at the end of the data
// and at a record longer than the rest; records that are not whole parts are passed over.
QList<Part> readStored(const uint8_t* data, int64_t size);
// The stored record of a part: [u32 big-endian length][bytes].
QByteArray storedRecord(const QByteArray& part);

struct AudioPayload {
    uint16_t streamId = 0;
    uint8_t codecKind = 0;
    QByteArray bytes;
};
struct VideoPayload {
    uint16_t streamId = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    QByteArray bytes;
};
// The payload of an audio or video part; false when the part is cut or its length lies outside
// 1..kMaxPayloadBytes or past the part's end.
bool readAudio(const QByteArray& part, AudioPayload& out);
bool readVideo(const QByteArray& part, VideoPayload& out);

// Played-back audio as audio messages that read like received ones (finalized, header parsed, one
// reference each, the caller's). counter numbers the counted codecs' packets and moves on.
QList<ObjMsg*> playbackAudio(const AudioPayload& audio, uint32_t& counter);

// One packet of a captured audio message.
struct AudioPacket {
    uint32_t id = 0;
    QByteArray bytes;
};
// A room audio message (u64 user id, u8 codec kind, packets of u16 length, u32 id, bytes, up to a
// length of 0). False when the user id or codec kind is missing; a packet past the end ends the reading.
bool readCapturedAudio(ObjMsg& msg, uint64_t& userId, uint8_t& codecKind, QList<AudioPacket>& packets);

// The next bulk taken from the front of parts (which it empties of what it took); null when none is
// left. The chunk holds records until it passes kBulkTargetBytes, then a u32 0.
ObjMsg* takeBulk(QList<Part>& parts);
// The whole-part records of a bulk's chunk, up to its terminator (the server side).
QList<QByteArray> readBulk(ObjMsg& bulk);

// The done message: complete, with the message's name and its chat line; or dropped.
ObjMsg* completeMessage(uint16_t streamId, const QString& name, const ChatRecord& line);
ObjMsg* droppedMessage(uint16_t streamId);
// The done message as the server reads it: the stream id, the flag and, when complete, the name.
bool readDone(ObjMsg& msg, uint16_t& streamId, uint8_t& flag, QString& name);

} // namespace VideoMessageParts
