/*
 * Reads texts and blobs from a message by first taking a view of the bytes, which fails when they
 * are not all there, and only then decoding or copying them. Log helpers report records and
 * messages that are refused.
 */
#include "store/recordWire.h"

#include "base/log.h"

#include <cstring>

namespace RecordWire {

bool readText(ObjMsg& msg, QString& text)
{
    uint32_t count = 0;
    if (!msg.readU32(count))
        return false;
    if (count == 0) {
        text = QString();
        return true;
    }
    const uint8_t* bytes = nullptr;
    // The limit is tested before the count is cast to a signed number, so a huge count cannot turn
    // negative.
    if (count > static_cast<uint32_t>(kMaxObjMsgTextBytes) || !msg.readView(static_cast<int32_t>(count), bytes))
        return false;
    // Decoded up to the first zero byte, as the message's own text reader does.
    const void* zero = std::memchr(bytes, 0, count);
    const int n = zero ? static_cast<int>(static_cast<const uint8_t*>(zero) - bytes) : static_cast<int>(count);
    text = QString::fromUtf8(reinterpret_cast<const char*>(bytes), n);
    return true;
}

bool readBlob(ObjMsg& msg, int32_t size, uint8_t*& blob)
{
    blob = nullptr;
    if (size <= 0)
        return true;
    const uint8_t* view = nullptr;
    if (!msg.readView(size, view))
        return false;
    // The new buffer passes to the caller, who must free it with delete[].
    blob = new uint8_t[size];
    std::memcpy(blob, view, static_cast<size_t>(size));
    return true;
}

void logRefused(const char* record, const ObjMsg& msg)
{
    vlogPrintf("%s does not fit its message (opcode %u, %d bytes left at %d); refused", record,
        static_cast<unsigned>(msg.opcode()), static_cast<int>(msg.remaining()), static_cast<int>(msg.position()));
}

bool whole(bool read, const ObjMsg& msg, const char* record)
{
    if (!read)
        vlogPrintf("Message %u dropped: its %s is cut", static_cast<unsigned>(msg.opcode()), record);
    return read;
}

} // namespace RecordWire
