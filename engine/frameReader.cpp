/*
 * Drains a device frame by frame: it peeks at the header, judges the declared length and reads the
 * frame only when all of it is there, so an incomplete one stays in the device for the next call.
 */
#include "engine/frameReader.h"

#include "base/objMsg.h"

#include <QIODevice>

int32_t frameDeclaredLength(const char* header)
{
    // Unsigned bytes avoid sign extension: 00 00 01 02 gives 258, while a top byte of 0x80 or more
    // makes the result negative.
    const auto* b = reinterpret_cast<const uint8_t*>(header);
    return int32_t(uint32_t(b[1]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 8 | uint32_t(b[4]));
}

FrameReadResult readFrames(QIODevice& device, int64_t maxBytes, const std::function<bool(const QByteArray&)>& onFrame)
{
    FrameReadResult result;
    for (;;) {
        const int64_t unread = device.bytesAvailable();
        if (unread > maxBytes) {
            result.stop = FrameStop::TooMuch;
            return result;
        }
        if (unread < kObjMsgHeaderBytes) {
            result.stop = FrameStop::NeedMore;
            return result;
        }
        char header[kObjMsgHeaderBytes];
        if (device.peek(header, kObjMsgHeaderBytes) != kObjMsgHeaderBytes) {
            result.stop = FrameStop::NeedMore;
            return result;
        }
        const int32_t length = frameDeclaredLength(header);
        result.declaredLength = length;
        // Catches negative lengths too; a length of 0 would otherwise read nothing and loop
        // forever.
        if (length < kObjMsgHeaderBytes) {
            result.stop = FrameStop::BadLength;
            return result;
        }
        // A length beyond the limit can never complete: refuse it now instead of buffering toward it.
        if (length > maxBytes) {
            result.stop = FrameStop::TooMuch;
            return result;
        }
        if (length > unread) {
            result.stop = FrameStop::NeedMore;
            return result;
        }
        const QByteArray frame = device.read(length);
        if (frame.size() != length) {
            result.stop = FrameStop::NeedMore;
            return result;
        }
        ++result.frames;
        // The frame is already counted and consumed when the handler stops the loop.
        if (!onFrame(frame)) {
            result.stop = FrameStop::Stopped;
            return result;
        }
    }
}
