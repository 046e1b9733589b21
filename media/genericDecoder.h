#pragma once
// Received frames of codec types 1 (VP8), 2 (H.264) and 5 (H.265) through the maker's decoder library
// libffmpeg_palvek.so, loaded on first use from lib/ostrelpalvek/ beside the executable's folder.
#include <QString>
#include <cstdint>

class StreamFrame;

class GenericDecoder {
public:
    static constexpr int kKindH264 = 1;
    static constexpr int kKindH265 = 2;
    static constexpr int kKindVP8 = 3;
    static constexpr int kPixelKind = 3;
    // FFmpeg's invalid-data code, on which the library handle is replaced.
    static constexpr int kInvalidDataError = -1094995529;
    static constexpr const char* kLibraryName = "libffmpeg_palvek.so";
    static constexpr const char* kLibraryFolder = "/../lib/ostrelpalvek/";

    // Null for a codec type the library does not decode, or when the library fails or is absent.
    static GenericDecoder* create(int codecType, uint16_t streamId, uint64_t owner);
    ~GenericDecoder();
    GenericDecoder(const GenericDecoder&) = delete;
    GenericDecoder& operator=(const GenericDecoder&) = delete;

    // A new frame over the library's picture (valid until the next call), or null. width and height
    // are not used: the picture has the size the library reports.
    StreamFrame* decodeFrame(const uint8_t* data, int size, int width, int height, int64_t frameNumber);
    // A fresh library handle in place of the current one (after invalid data).
    void recreate();

    uint16_t streamId() const { return m_streamId; }
    uint64_t owner() const { return m_owner; }
    int codecType() const { return m_codecType; }
    int64_t lastFrameNumber() const { return m_lastFrameNumber; }
    const void* handle() const { return m_handle; }

    // 1, 2 or 3 for the codec types the library decodes, else 0.
    static int libraryKind(int codecType);
    // Where the library is looked for first, for an executable in exeDir.
    static QString libraryPathFor(const QString& exeDir);
    // True once the library and its three calls were found (loaded on the first call).
    static bool libraryAvailable();
    // Test seam: decoders made from now on use the library at this path (empty restores the lookup).
    static void setLibraryPathForTest(const QString& path);

private:
    GenericDecoder(uint16_t streamId, uint64_t owner, void* handle, int codecType, const void* library);

    uint16_t m_streamId;
    uint64_t m_owner;
    void* m_handle;
    int m_codecType;
    int m_pictureBytes = 0;
    int64_t m_lastFrameNumber = -1;
    const void* m_library; // the calls of the library that made the handle
};
