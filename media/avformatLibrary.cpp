/*
 * Loads FFmpeg's libraries at run time and hands out a table of the calls the writer makes. The
 * first avformatCalls() runs load(), which opens three libraries by soname and resolves each call
 * into its field. One unresolved call makes the whole table count as absent, so a caller gets a
 * complete table or null. The table lives in a function static and is not written again after that
 * first call.
 */
#include "media/avformatLibrary.h"

#include "base/log.h"

#include <QFile>

#include <dlfcn.h>
#include <mutex>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

namespace {

#define PALVEK_STR2(x) #x
// Two levels are needed: # does not expand its argument, so the outer macro first turns the
// version macro into its number.
#define PALVEK_STR(x) PALVEK_STR2(x)
// The sonames of the versions the writer was built against.
constexpr const char* kAvutil = "libavutil.so." PALVEK_STR(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kAvcodec = "libavcodec.so." PALVEK_STR(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvformat = "libavformat.so." PALVEK_STR(LIBAVFORMAT_VERSION_MAJOR);

void* symbolOf(void* library, const char* name)
{
    // A null handle must not reach dlsym, where glibc takes it as a search of everything already
    // loaded.
    void* symbol = library ? dlsym(library, name) : nullptr;
    if (!symbol)
        VLOG << "Recording: " << name << " not found in FFmpeg's libraries";
    return symbol;
}

void* openLibrary(const char* soname)
{
    // RTLD_NOW makes an unresolvable dependency fail here rather than in the middle of a
    // recording.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        VLOG << "Recording: cannot load " << soname << ": " << dlerror();
    return library;
}

AvFormatCalls load()
{
    void* util = openLibrary(kAvutil);
    void* codec = openLibrary(kAvcodec);
    void* format = openLibrary(kAvformat);
    AvFormatCalls c;
    bool ok = true;
    // Each pointer takes the symbol of the call it is checked against (the header's own declaration).
#define PALVEK_RESOLVE(library, field, call)                                                                           \
    static_assert(sizeof(c.field = &call) > 0, "the header's type of " #call); /* unevaluated: no link */              \
    c.field = reinterpret_cast<decltype(c.field)>(symbolOf(library, #call));                                           \
    ok = ok && c.field;
    PALVEK_RESOLVE(format, allocOutputContext2, avformat_alloc_output_context2)
    PALVEK_RESOLVE(format, freeContext, avformat_free_context)
    PALVEK_RESOLVE(format, newStream, avformat_new_stream)
    PALVEK_RESOLVE(format, writeHeader, avformat_write_header)
    PALVEK_RESOLVE(format, interleavedWriteFrame, av_interleaved_write_frame)
    PALVEK_RESOLVE(format, writeTrailer, av_write_trailer)
    PALVEK_RESOLVE(format, ioOpen, avio_open)
    PALVEK_RESOLVE(format, ioClosep, avio_closep)
    PALVEK_RESOLVE(codec, packetAlloc, av_packet_alloc)
    PALVEK_RESOLVE(codec, packetFree, av_packet_free)
    PALVEK_RESOLVE(codec, newPacket, av_new_packet)
    PALVEK_RESOLVE(util, dictSet, av_dict_set)
    PALVEK_RESOLVE(util, mallocz, av_mallocz)
    PALVEK_RESOLVE(util, channelLayoutDefault, av_channel_layout_default)
    PALVEK_RESOLVE(util, rescaleQ, av_rescale_q)
#undef PALVEK_RESOLVE
    if (!ok)
        c.allocOutputContext2 = nullptr;
    // allocOutputContext2 doubles as the table's validity flag, which is why avformatCalls() tests
    // that one pointer.
    return c;
}

} // namespace

const AvFormatCalls* avformatCalls()
{
    static std::once_flag once;
    static AvFormatCalls calls;
    // Threads arriving during the load wait here until the table is filled. A failed load is kept
    // too and not retried.
    std::call_once(once, [] { calls = load(); });
    return calls.allocOutputContext2 ? &calls : nullptr;
}

bool avformatMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libavformat.so");
}
