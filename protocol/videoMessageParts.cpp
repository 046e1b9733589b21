/*
 * Builds, stores and reads the parts of a recorded audio or video message. A part is the byte form
 * of one OP_RECORDING_FRAME message: audioPart and videoPart write it, and openPart checks and
 * opens it for the readers. storedRecord puts a 4-byte length before a part and readStored walks
 * such records; takeBulk and readBulk carry the same records inside one message. playbackAudio
 * turns an audio payload into OP_AUDIO messages. Nothing is kept between calls, and the ObjMsg
 * pointers the public functions return are the caller's to release.
 */
#include "protocol/videoMessageParts.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/chatRecords.h"

namespace VideoMessageParts {

namespace {

uint32_t bigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void appendBigEndian32(QByteArray& out, uint32_t value)
{
    const char bytes[4] = { char(value >> 24), char(value >> 16), char(value >> 8), char(value) };
    out.append(bytes, 4);
}

// Uses up the caller's reference: the bytes are copied out before the release, and msg must not be
// used after the call.
QByteArray bytesOf(ObjMsg* msg)
{
    msg->finalize();
    QByteArray out(reinterpret_cast<const char*>(msg->buffer()), msg->end());
    msg->release();
    return out;
}

// The part as a message positioned after its time and kind; null unless whole.
ObjMsg* openPart(const QByteArray& part, uint32_t& time, uint8_t& kind)
{
    if (part.size() < kObjMsgHeaderBytes)
        return nullptr;
    auto* msg = new ObjMsg(reinterpret_cast<const uint8_t*>(part.constData()), int32_t(part.size()));
    msg->parseHeader();
    // The tests run in order, so time and kind are read only from a valid frame message, and a
    // part that ends early is released here. On success the caller has to release the message.
    if (!msg->isValid() || msg->opcode() != OP_RECORDING_FRAME || !msg->readU32(time) || !msg->readU8(kind)) {
        msg->release();
        return nullptr;
    }
    return msg;
}

// Takes 64 bits so that a large unsigned wire length cannot turn negative before it is compared.
// What passes also fits the int32_t passed to readView.
bool lengthFits(int64_t length, int32_t remaining)
{
    return length >= 1 && length <= kMaxPayloadBytes && length <= remaining;
}

ObjMsg* audioMessage()
{
    auto* msg = new ObjMsg(OP_AUDIO);
    msg->writeU64(kPlaybackUserId);
    return msg;
}

ObjMsg* readable(ObjMsg* msg)
{
    msg->finalize();
    msg->parseHeader();
    return msg;
}

} // namespace

bool isVideoKind(uint8_t kind)
{
    return kind == kKindVideoFlagged || kind == kKindVideoFlaggedAlt || kind == kKindDeltaFrame
        || kind == kKindFullFrame;
}

QByteArray audioPart(uint32_t time, uint16_t streamId, uint8_t codecKind, const uint8_t* bytes, uint16_t length)
{
    auto* msg = new ObjMsg(OP_RECORDING_FRAME);
    msg->writeU32(time);
    msg->writeU8(kKindAudio);
    msg->writeUShort(streamId);
    msg->writeU8(codecKind);
    // readAudio reads this byte back but does not use it; dropping it would shift the length
    // field.
    msg->writeU8(1);
    msg->writeUShort(length);
    msg->writeBytes(bytes, length);
    return bytesOf(msg);
}

QByteArray videoPart(uint32_t time, bool fullFrame, uint16_t streamId, uint16_t width, uint16_t height,
    const uint8_t* bytes, uint32_t length)
{
    auto* msg = new ObjMsg(OP_RECORDING_FRAME);
    msg->writeU32(time);
    msg->writeU8(fullFrame ? kKindFullFrame : kKindDeltaFrame);
    msg->writeUShort(streamId);
    msg->writeUShort(width);
    msg->writeUShort(height);
    msg->writeU32(length);
    msg->writeBytes(bytes, int32_t(length));
    return bytesOf(msg);
}

bool readHeader(const QByteArray& part, uint32_t& time, uint8_t& kind)
{
    ObjMsg* msg = openPart(part, time, kind);
    if (!msg)
        return false;
    msg->release();
    return true;
}

QList<Part> readStored(const uint8_t* data, int64_t size)
{
    QList<Part> parts;
    if (!data)
        return parts;
    int64_t at = 0;
    while (size - at >= 4) {
        const uint32_t length = bigEndian32(data + at);
        at += 4;
        // Stops at a zero length, which is how takeBulk closes its chunk, and at a record cut
        // short: a length of 10 with 6 bytes left ends the walk with the parts found so far.
        if (length < 1 || int64_t(length) > size - at)
            break;
        Part part;
        part.bytes = QByteArray(reinterpret_cast<const char*>(data + at), int(length));
        at += length;
        if (readHeader(part.bytes, part.time, part.kind))
            parts.append(part);
    }
    return parts;
}

QByteArray storedRecord(const QByteArray& part)
{
    QByteArray out;
    out.reserve(part.size() + 4);
    appendBigEndian32(out, uint32_t(part.size()));
    out.append(part);
    return out;
}

bool readAudio(const QByteArray& part, AudioPayload& out)
{
    uint32_t time = 0;
    uint8_t kind = 0;
    ObjMsg* msg = openPart(part, time, kind);
    if (!msg)
        return false;
    uint8_t flag = 0;
    int64_t length = 0;
    bool ok = msg->readU16(out.streamId) && msg->readU8(out.codecKind) && msg->readU8(flag);
    // With kWideLengthCodec the length is read as 32 bits, with the other codecs as 16.
    if (ok && out.codecKind == kWideLengthCodec) {
        uint32_t wide = 0;
        ok = msg->readU32(wide);
        length = wide;
    } else if (ok) {
        uint16_t narrow = 0;
        ok = msg->readU16(narrow);
        length = narrow;
    }
    ok = ok && lengthFits(length, msg->remaining());
    const uint8_t* view = nullptr;
    ok = ok && msg->readView(int32_t(length), view);
    // Copied while msg is still held, since the view does not own its bytes. On false, out may
    // hold the fields read before the failure.
    if (ok)
        out.bytes = QByteArray(reinterpret_cast<const char*>(view), int(length));
    msg->release();
    return ok;
}

bool readVideo(const QByteArray& part, VideoPayload& out)
{
    uint32_t time = 0;
    uint8_t kind = 0;
    ObjMsg* msg = openPart(part, time, kind);
    if (!msg)
        return false;
    uint32_t length = 0;
    const uint8_t* view = nullptr;
    const bool ok = msg->readU16(out.streamId) && msg->readU16(out.width) && msg->readU16(out.height)
        && msg->readU32(length) && lengthFits(length, msg->remaining()) && msg->readView(int32_t(length), view);
    if (ok)
        out.bytes = QByteArray(reinterpret_cast<const char*>(view), int(length));
    msg->release();
    return ok;
}

QList<ObjMsg*> playbackAudio(const AudioPayload& audio, uint32_t& counter)
{
    QList<ObjMsg*> out;
    const int length = audio.bytes.size();
    if (length < 1 || length > kMaxPayloadBytes)
        return out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(audio.bytes.constData());
    // These two codecs travel as one packet with a running number. counter advances only here, so
    // the caller keeps one variable across calls.
    if (audio.codecKind == kCountedCodecA || audio.codecKind == kCountedCodecB) {
        ObjMsg* msg = audioMessage();
        msg->writeU8(audio.codecKind);
        msg->writeU16(length);
        msg->writeU32(counter++);
        msg->writeBytes(bytes, length);
        msg->writeU16(0);
        out.append(readable(msg));
        return out;
    }
    // Only whole blocks are sent: two and a half blocks give two messages, and less than one block
    // gives none.
    for (int at = 0; length - at >= kPlaybackBlockBytes; at += kPlaybackBlockBytes) {
        ObjMsg* msg = audioMessage();
        msg->writeU8(audio.codecKind);
        msg->writeU8(1);
        msg->writeU16(kPlaybackBlockBytes);
        msg->writeBytes(bytes + at, kPlaybackBlockBytes);
        out.append(readable(msg));
    }
    return out;
}

bool readCapturedAudio(ObjMsg& msg, uint64_t& userId, uint8_t& codecKind, QList<AudioPacket>& packets)
{
    if (!msg.readU64(userId) || !msg.readU8(codecKind))
        return false;
    for (;;) {
        uint16_t length = 0;
        // Read unsigned but judged as signed: 0 ends the list, and so does 0x8000 or more, for
        // example 0xFFFF as -1.
        if (!msg.readU16(length) || int16_t(length) <= 0)
            break;
        AudioPacket packet;
        const uint8_t* view = nullptr;
        if (!msg.readU32(packet.id) || !msg.readView(length, view))
            break;
        packet.bytes = QByteArray(reinterpret_cast<const char*>(view), length);
        packets.append(packet);
    }
    // True once the user id and codec are read, even with no packets; a packet cut short ends the
    // list and the ones before it stay.
    return true;
}

ObjMsg* takeBulk(QList<Part>& parts)
{
    if (parts.isEmpty())
        return nullptr;
    QByteArray chunk;
    // Tested before each record, so at least one is taken and the last may go past the target.
    // Taken parts leave the list, and a caller can repeat until it gets null.
    while (!parts.isEmpty() && chunk.size() <= kBulkTargetBytes)
        chunk.append(storedRecord(parts.takeFirst().bytes));
    appendBigEndian32(chunk, 0);
    auto* msg = new ObjMsg(OP_RECORDING_BULK);
    msg->writeU32(uint32_t(chunk.size()));
    msg->writeBytes(chunk.constData(), chunk.size());
    msg->finalize();
    return msg;
}

QList<QByteArray> readBulk(ObjMsg& bulk)
{
    QList<QByteArray> records;
    uint32_t chunkLength = 0;
    if (!bulk.readU32(chunkLength) || int64_t(chunkLength) > bulk.remaining())
        return records;
    const uint8_t* chunk = nullptr;
    bulk.readView(int32_t(chunkLength), chunk);
    for (const Part& part : readStored(chunk, chunkLength))
        records.append(part.bytes);
    return records;
}

ObjMsg* completeMessage(uint16_t streamId, const QString& name, const ChatRecord& line)
{
    auto* msg = new ObjMsg(OP_RECORDING_DONE);
    msg->writeUShort(streamId);
    msg->writeU8(kDoneComplete);
    msg->writeString(name);
    // readDone stops after the name, so the chat record is still unread in the message for its
    // caller.
    line.write(*msg);
    msg->finalize();
    return msg;
}

ObjMsg* droppedMessage(uint16_t streamId)
{
    auto* msg = new ObjMsg(OP_RECORDING_DONE);
    msg->writeUShort(streamId);
    msg->writeU8(kDoneDropped);
    msg->finalize();
    return msg;
}

bool readDone(ObjMsg& msg, uint16_t& streamId, uint8_t& flag, QString& name)
{
    if (!msg.readU16(streamId) || !msg.readU8(flag))
        return false;
    // name stays as it was for other flags, since droppedMessage writes none.
    if (flag == kDoneComplete)
        name = msg.readString();
    return true;
}

} // namespace VideoMessageParts
