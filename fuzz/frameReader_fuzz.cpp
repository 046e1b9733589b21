// Fuzz target over the link framing: arbitrary byte streams, cut into arbitrary segments, through the
// frame reader and on into messages, in clear and under a room key, as the link and media sockets do.
#include "base/objMsg.h"
#include "engine/frameReader.h"
#include "engine/linkKeys.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int64_t kFuzzFrameLimit = 1 << 16;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // First byte: segment size (1..256) and whether a room key is in use.
    const int segment = (data[0] & 0x7F) + 1;
    const bool keyed = (data[0] & 0x80) != 0;
    LinkKeys keys;
    if (keyed) {
        check(keys.addKey(QByteArray(kRoomKeyBytes, 'f')));
        check(keys.addKey(QByteArray(kRoomKeyBytes, 'g')));
    }
    QByteArray pending;
    size_t offset = 1;
    while (offset < size) {
        const size_t n = std::min(size - offset, size_t(segment));
        pending.append(reinterpret_cast<const char*>(data + offset), int(n));
        offset += n;
        QBuffer device(&pending);
        device.open(QIODevice::ReadOnly);
        const FrameReadResult result = readFrames(device, kFuzzFrameLimit, [&](const QByteArray& frame) {
            check(frame.size() >= kObjMsgHeaderBytes && frame.size() <= kFuzzFrameLimit);
            check(frameDeclaredLength(frame.constData()) == frame.size());
            ObjMsg* msg = keys.open(reinterpret_cast<const uint8_t*>(frame.constData()), int32_t(frame.size()));
            if (msg->isValid()) {
                uint32_t value = 0;
                while (msg->readU32(value)) { }
                (void)msg->readString();
            }
            msg->release();
            return true;
        });
        const qint64 consumed = device.pos();
        device.close();
        pending.remove(0, int(consumed));
        if (result.stop == FrameStop::TooMuch || result.stop == FrameStop::BadLength)
            return 0; // the link closes here
        check(pending.size() < kObjMsgHeaderBytes || frameDeclaredLength(pending.constData()) > pending.size());
    }
    return 0;
}
