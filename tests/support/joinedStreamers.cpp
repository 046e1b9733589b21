/*
 * Builds and takes apart the messages the streamer tests feed in and compare. The makers finalise
 * what they write, and fragments and bulk messages are then parsed again from their bytes, so a
 * test handles them like received ones. The caller owns each message returned and releases it.
 */
#include "joinedStreamers.h"

#include <algorithm>

ObjMsg* makeTestMessage(uint16_t opcode, int32_t totalBytes, uint8_t seed)
{
    ObjMsg* msg = new ObjMsg(opcode);
    const int32_t payload = std::max(0, totalBytes - kObjMsgHeaderBytes);
    QByteArray bytes(payload, Qt::Uninitialized);
    // The i >> 8 term keeps the pattern from repeating every 256 bytes: with seed 0, byte 0 is 0
    // and byte 256 is 1, so a chunk put in the wrong place shows up.
    for (int32_t i = 0; i < payload; ++i)
        bytes[i] = char(uint8_t(seed + i * 31 + (i >> 8)));
    msg->writeBytes(bytes.constData(), payload);
    msg->finalize();
    return msg;
}

QByteArray bytesOf(const ObjMsg* msg)
{
    if (!msg || !msg->buffer())
        return QByteArray();
    return testsupport::wireBytes(*msg);
}

ObjMsg* receivedCopy(const ObjMsg* msg)
{
    return new ObjMsg(msg->buffer(), msg->end());
}

// Stops at the first missing field, leaving ok false and the fields read so far filled in.
FragmentFields readFragment(ObjMsg* msg)
{
    FragmentFields f;
    msg->rewindPayload();
    if (!(msg->readU32(f.messageClass) && msg->readU32(f.messageId) && msg->readU32(f.fragment) && msg->readU32(f.total)
            && msg->readU32(f.length)))
        return f;
    const uint8_t* chunk = nullptr;
    // Compared unsigned before the cast, so a huge length is refused here instead of turning
    // negative.
    if (f.length > uint32_t(msg->remaining()) || !msg->readView(int32_t(f.length), chunk))
        return f;
    f.chunk = QByteArray(reinterpret_cast<const char*>(chunk), int(f.length));
    f.ok = true;
    return f;
}

namespace {
// Parsed back from its bytes, as a received message is.
ObjMsg* asReceived(ObjMsg* built)
{
    built->finalize();
    ObjMsg* received = receivedCopy(built);
    built->release();
    return received;
}
} // namespace

ObjMsg* makeFragment(uint32_t messageClass, uint32_t messageId, uint32_t fragment, uint32_t total, uint32_t length,
    const QByteArray& chunk)
{
    ObjMsg* msg = new ObjMsg(kOpStreamFragment);
    msg->writeU32(messageClass);
    msg->writeU32(messageId);
    msg->writeU32(fragment);
    msg->writeU32(total);
    msg->writeU32(length);
    msg->writeBytes(chunk.constData(), int32_t(chunk.size()));
    return asReceived(msg);
}

ObjMsg* makeBulk(const std::vector<std::pair<uint32_t, QByteArray>>& entries, bool leftOpen)
{
    ObjMsg* msg = new ObjMsg(kOpStreamBulk);
    for (const auto& [length, bytes] : entries) {
        // The declared length is independent of the bytes that follow, which lets a test build
        // entries that disagree.
        msg->writeU32(length);
        msg->writeBytes(bytes.constData(), int32_t(bytes.size()));
    }
    if (!leftOpen)
        msg->writeU32(0);
    return asReceived(msg);
}
