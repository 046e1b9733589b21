#pragma once
// The video codec interface of the encoder and decoder threads: encode a picture into one frame,
// decode one frame into a picture.
#include <atomic>
#include <cstdint>

class StreamFrame;

// Size of the BMP headers that codec pictures start with.
constexpr int kBmpHeaderSize = 54;

// Writes a BMP header for a picture of width x abs(height) (negative: rows stored from the top) at
// cursor and moves the cursor past it. Answers kBmpHeaderSize.
inline int writeBmpHeader(uint8_t*& cursor, int width, int height, int bitsPerPixel)
{
    const int rows = height < 0 ? -height : height;
    const uint32_t fileSize = uint32_t(kBmpHeaderSize) + uint32_t(width) * uint32_t(rows) * uint32_t(bitsPerPixel) / 8;
    auto put32 = [](uint8_t* p, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[i] = uint8_t(v >> (8 * i));
    };
    uint8_t* p = cursor;
    for (int i = 0; i < kBmpHeaderSize; ++i)
        p[i] = 0;
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, fileSize);
    put32(p + 10, uint32_t(kBmpHeaderSize));
    put32(p + 14, 40);
    put32(p + 18, uint32_t(width));
    put32(p + 22, uint32_t(height));
    p[26] = 1;
    p[28] = uint8_t(bitsPerPixel);
    p[29] = uint8_t(bitsPerPixel >> 8);
    cursor += kBmpHeaderSize;
    return kBmpHeaderSize;
}

class VclientCodec {
public:
    static constexpr int kMaxFailedSetUps = 3;
    static constexpr int kRealTimeDeadline = 1;
    static constexpr int kGoodQualityDeadline = 1000000;

    // Type 1 makes a VclientVP8, 3 a VclientZanvo, any other null. The caller owns the codec.
    static VclientCodec* create(uint16_t streamId, uint64_t owner, int codecType);

    VclientCodec(int codecType, uint16_t streamId, uint64_t owner)
        : m_codecType(codecType)
        , m_streamId(streamId)
        , m_owner(owner)
    {
    }
    VclientCodec(const VclientCodec&) = delete;
    VclientCodec& operator=(const VclientCodec&) = delete;
    virtual ~VclientCodec() = default;

    // pixels: rows of width x bytesPerPixel bytes (blue, green, red, and an ignored fourth byte).
    // Answers a new frame the caller owns, whose payload stays the codec's until its next encode.
    virtual StreamFrame* encode(uint8_t* pixels, int byteCount, int width, int height, int bytesPerPixel, int quality)
        = 0;
    // Answers a new frame the caller owns, whose picture stays the codec's until its next decode.
    virtual StreamFrame* decode(const uint8_t* data, int size, int width, int height, bool bottomUp) = 0;
    // Whether encode writes into the pixels it is given (the Zanvo encoder clears the fourth byte).
    virtual bool encodeWritesPixels() const { return true; }

    // The engine asks for a key frame when a participant needs one.
    void requestKeyFrame() { m_keyFrameRequested = true; }
    // Good quality instead of real time; only the VP8 encoder uses the deadline.
    void setQualityDeadline() { m_encodeDeadline = kGoodQualityDeadline; }

    int codecType() const { return m_codecType; }
    uint16_t streamId() const { return m_streamId; }
    uint64_t owner() const { return m_owner; }
    uint64_t frameCounter() const { return m_frameCounter; }
    bool isReady() const { return m_ready; }
    bool keyFrameRequested() const { return m_keyFrameRequested; }
    int encodeDeadline() const { return m_encodeDeadline; }
    int failedSetUps() const { return m_failedSetUps; }

protected:
    int m_codecType;
    uint16_t m_streamId;
    uint64_t m_owner;
    bool m_ready = false;
    int m_failedSetUps = 0;
    int m_width = 0;
    int m_height = 0;
    int m_outputSize = 0;
    int m_outputCapacity = 0;
    uint64_t m_frameCounter = 0;
    uint64_t m_lastKeyFrameMicros = 0;
    bool m_keyFrameNext = true;
    std::atomic<bool> m_keyFrameRequested { false }; // set by the engine thread, read by the codec's thread
    int m_encodeDeadline = kRealTimeDeadline;
};
