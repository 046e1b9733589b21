#pragma once
// Cutting a byte stream into ObjMsg frames: each frame starts with the 7-byte header whose bytes 1..4
// hold the big-endian total length. A frame is taken out of the device only once all of it has arrived,
// so nothing is ever allocated from a length that has not been received.
#include <QByteArray>
#include <cstdint>
#include <functional>

class QIODevice;

enum class FrameStop {
    NeedMore, // wait for more bytes
    Stopped, // the frame handler asked to stop
    TooMuch, // more unread bytes, or a longer declared frame, than the limit
    BadLength, // a declared length below the header size; declaredLength says which
};

struct FrameReadResult {
    FrameStop stop = FrameStop::NeedMore;
    int32_t declaredLength = 0;
    int frames = 0;
};

// The declared total length of a frame from its first 7 bytes (signed, as the stream carries it).
int32_t frameDeclaredLength(const char* header);

// Reads whole frames from the device while they are there. onFrame gets each frame's bytes (header
// included) and answers false to stop reading (e.g. the link was closed).
FrameReadResult readFrames(QIODevice& device, int64_t maxBytes, const std::function<bool(const QByteArray&)>& onFrame);
