#pragma once
// One video frame between a codec and the engine: an encoded payload with its picture size, or a
// decoded picture. The payload belongs to whoever made the frame (the codec keeps its buffer) until
// keepOwnBytes() gives the frame a copy of its own.
#include "base/refCounter.h"

#include <QByteArray>
#include <QtGui/QImage>
#include <cstdint>

class StreamFrame : public RefCounter {
public:
    static constexpr int32_t kKeyFrame = 2; // m_frameKind of a key frame

    StreamFrame(uint16_t streamId, const uint8_t* data, int32_t size, uint16_t width, uint16_t height,
        int32_t codecType, int32_t pixelKind, int32_t extra);
    StreamFrame(const StreamFrame&) = delete;
    StreamFrame& operator=(const StreamFrame&) = delete;
    ~StreamFrame() override;

    // Copies the payload and the parameter sets into the frame: a frame that leaves its codec's thread
    // may be read after the codec wrote its next frame into the same buffer, or was deleted.
    void keepOwnBytes();

    uint16_t m_streamId;
    const uint8_t* m_data; // not owned, unless keepOwnBytes() made it m_ownBytes
    int32_t m_size;
    uint16_t m_width;
    uint16_t m_height;
    // Raw input: bytes per pixel. Decoded: 3 for raw 24-bit RGB rows, else a whole image file in memory.
    int32_t m_pixelKind;
    int32_t m_extra;
    int32_t m_frameKind = 0;
    int32_t m_codecType; // a MediaCodec number
    uint8_t m_encoded = 0; // the payload is already encoded
    QImage m_picture;
    const uint8_t* m_paramSets = nullptr; // not owned
    int32_t m_paramSetsLength = 0;
    uint64_t m_frameNumber = 0;
    QByteArray m_ownBytes;
    QByteArray m_ownParamSets;
};
