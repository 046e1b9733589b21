/*
 * Decodes received video through a shared library found at run time, wrapping its pictures as
 * StreamFrames. libraryCalls() loads the library once per path and caches the three function
 * pointers under g_libraryLock. create() asks it for a record and a handle, and the decoder keeps
 * both, so later calls go to the library that made the handle. decodeFrame() then filters by frame
 * number, decodes, checks the picture's size and replaces the handle through recreate() when the
 * data was invalid.
 */
#include "media/genericDecoder.h"

#include "base/log.h"
#include "media/videoFrameMsg.h"
#include "store/mediaStats.h"
#include "store/streamFrame.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <mutex>

namespace {

using CreateDecoderFn = int (*)(int kind, void** handle);
using DecodeFn = int (*)(void* handle, const uint8_t* data, int size, int* width, int* height, uint8_t** picture);
using DestroyDecoderFn = void (*)(void* handle);

// The three calls of one loaded library. Loaded libraries stay loaded for the life of the process.
struct LibraryCalls {
    CreateDecoderFn createDecoder = nullptr;
    DecodeFn decode = nullptr;
    DestroyDecoderFn destroyDecoder = nullptr;
    bool complete() const { return createDecoder && decode && destroyDecoder; }
};

std::mutex g_libraryLock;
QString g_libraryPathOverride;
// One entry per path tried; a library that was not found has an incomplete entry.
std::map<QString, std::unique_ptr<LibraryCalls>> g_libraries;

QString ownExecutableDir()
{
    // canonicalFilePath() follows the link to the real executable, and absolutePath() drops the
    // file name, so the result does not depend on the working directory.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

LibraryCalls openLibrary(const QString& path)
{
    LibraryCalls calls;
    // RTLD_LOCAL keeps plain symbol names such as "decode" from resolving references in libraries
    // loaded later.
    void* library = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return calls;
    calls.createDecoder = reinterpret_cast<CreateDecoderFn>(dlsym(library, "createDecoder"));
    calls.decode = reinterpret_cast<DecodeFn>(dlsym(library, "decode"));
    calls.destroyDecoder = reinterpret_cast<DestroyDecoderFn>(dlsym(library, "destroyDecoder"));
    if (!calls.complete()) {
        vlogPrintf("Decoder library %s lacks its calls", path.toLocal8Bit().constData());
        dlclose(library);
        return LibraryCalls();
    }
    return calls;
}

// The calls of the library in use (never null): incomplete when it cannot be loaded. A decoder keeps
// the record its handle came from.
const LibraryCalls* libraryCalls()
{
    // Held during loading too, so two threads making the first call cannot load the library twice.
    std::lock_guard<std::mutex> guard(g_libraryLock);
    const QString key = g_libraryPathOverride;
    // The empty key stands for the standard lookup. Failures are found here as well, so a missing
    // library is neither searched for nor logged again under the same key.
    auto found = g_libraries.find(key);
    if (found != g_libraries.end())
        return found->second.get();
    LibraryCalls calls;
    if (!key.isEmpty()) {
        calls = openLibrary(key);
    } else {
        calls = openLibrary(GenericDecoder::libraryPathFor(ownExecutableDir()));
        if (!calls.complete()) // the run path or the library path of the environment
            calls = openLibrary(QString::fromLatin1(GenericDecoder::kLibraryName));
    }
    if (!calls.complete())
        VLOG << "Decoder library not found: " << GenericDecoder::kLibraryName;
    // The map holds pointers, so a record keeps its address while entries are added; decoders rely
    // on that for their m_library.
    auto& entry = g_libraries[key];
    entry = std::make_unique<LibraryCalls>(calls);
    return entry.get();
}

} // namespace

int GenericDecoder::libraryKind(int codecType)
{
    switch (codecType) {
    case MediaCodecH264:
        return kKindH264;
    case MediaCodecH265:
        return kKindH265;
    case MediaCodecVP8:
        return kKindVP8;
    default:
        return 0;
    }
}

QString GenericDecoder::libraryPathFor(const QString& exeDir)
{
    // For exeDir "/opt/app/bin" this gives "/opt/app/lib/ostrelpalvek/libffmpeg_palvek.so", with
    // the ".." resolved as text.
    return QDir::cleanPath(exeDir + QLatin1String(kLibraryFolder) + QLatin1String(kLibraryName));
}

bool GenericDecoder::libraryAvailable()
{
    return libraryCalls()->complete();
}

void GenericDecoder::setLibraryPathForTest(const QString& path)
{
    std::lock_guard<std::mutex> guard(g_libraryLock);
    g_libraryPathOverride = path;
}

GenericDecoder::GenericDecoder(uint16_t streamId, uint64_t owner, void* handle, int codecType, const void* library)
    : m_streamId(streamId)
    , m_owner(owner)
    , m_handle(handle)
    , m_codecType(codecType)
    , m_library(library)
{
}

GenericDecoder* GenericDecoder::create(int codecType, uint16_t streamId, uint64_t owner)
{
    const int kind = libraryKind(codecType);
    if (kind == 0)
        return nullptr;
    const LibraryCalls* calls = libraryCalls();
    void* handle = nullptr;
    // complete() is tested first because the function pointers of an incomplete record are null.
    if (!calls->complete() || calls->createDecoder(kind, &handle) < 0 || !handle) {
        VLOG << "Could not create ffmpeg decoder";
        return nullptr;
    }
    return new GenericDecoder(streamId, owner, handle, codecType, calls);
}

GenericDecoder::~GenericDecoder()
{
    if (m_handle)
        static_cast<const LibraryCalls*>(m_library)->destroyDecoder(m_handle);
}

void GenericDecoder::recreate()
{
    // Reset before the attempt, so the next frame is accepted whatever its number, even if no new
    // handle can be made.
    m_lastFrameNumber = -1;
    const LibraryCalls* calls = static_cast<const LibraryCalls*>(m_library);
    void* handle = nullptr;
    // The new handle is made before the old one is destroyed; on failure the decoder goes on with
    // the old one.
    if (calls->createDecoder(libraryKind(m_codecType), &handle) < 0 || !handle) {
        VLOG << "Could not create ffmpeg decoder";
        return;
    }
    if (m_handle)
        calls->destroyDecoder(m_handle);
    m_handle = handle;
    VLOG << "creating new decoder";
}

StreamFrame* GenericDecoder::decodeFrame(const uint8_t* data, int size, int width, int height, int64_t frameNumber)
{
    // Drops frames that arrive late. After frame 7, frame 5 is refused and a second 7 is decoded;
    // a number of 0 or less passes and becomes the new reference, after which 5 is accepted.
    if (frameNumber > 0 && frameNumber < m_lastFrameNumber)
        return nullptr;
    // Recorded before decoding, so a frame that fails still moves the reference on, except after
    // invalid data, when recreate() sets it back to -1.
    m_lastFrameNumber = frameNumber;
    if (!m_handle || !data || size <= 0)
        return nullptr;
    const LibraryCalls* calls = static_cast<const LibraryCalls*>(m_library);
    int pictureWidth = 0;
    int pictureHeight = 0;
    uint8_t* picture = nullptr;
    const int result = calls->decode(m_handle, data, size, &pictureWidth, &pictureHeight, &picture);
    if (result < 0) {
        VLOG << "Error decoding ffmpeg: " << int32_t(result);
        if (result == kInvalidDataError)
            recreate();
        return nullptr;
    }
    // Zero means no error but also no picture. The 16-bit limits come before the casts below,
    // which would otherwise cut the size short.
    if (result == 0 || !picture || pictureWidth > UINT16_MAX || pictureHeight > UINT16_MAX
        || !receivedPictureSizeAllowed(pictureWidth, pictureHeight))
        return nullptr;
    // The byte size follows every picture: a stream whose size changes under one handle must not
    // describe a new picture with the old size.
    const int64_t bytes = int64_t(pictureWidth) * int64_t(pictureHeight) * 3;
    // Three bytes a pixel: 1920 x 1080 gives 6220800. At 65535 x 65535 the product is about 12.9
    // billion, hence the 64-bit arithmetic before the int cast.
    if (bytes > INT32_MAX)
        return nullptr;
    m_pictureBytes = int(bytes);
    return new StreamFrame(m_streamId, picture, m_pictureBytes, uint16_t(pictureWidth), uint16_t(pictureHeight),
        m_codecType, kPixelKind, 0);
}
