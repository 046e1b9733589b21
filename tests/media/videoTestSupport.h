/*
 * Supplies what the codec tests share: owning pointers for reference-counted objects, log capture,
 * control of the scripted decoder library, synthetic pictures with a quality measure, and a
 * receiver that keeps delivered pictures. LogLines and FakeLibrary change global settings in their
 * constructors and set them again in their destructors, so their scope decides what a test sees.
 * The collected log lines are static and shared by all LogLines objects, so creating a second one
 * clears the lines of the first. PictureSink guards its list with a lock, which lets a test wait
 * while another thread delivers.
 */
#pragma once
// Helpers of the video codec tests: log capture, owned frames and messages, synthetic pictures,
// PSNR, and the scripted decoder library.
#include "base/log.h"
#include "base/objMsg.h"
#include "media/genericDecoder.h"
#include "media/videoFrameMsg.h"
#include "store/streamFrame.h"
#include "support/testReceiver.h"

#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <vector>

namespace videotest {

struct Releaser {
    // Gives up one reference instead of deleting, so an object that others still hold lives on
    // after the pointer is gone.
    void operator()(RefCounter* r) const
    {
        if (r)
            r->release();
    }
};
using FramePtr = std::unique_ptr<StreamFrame, Releaser>;
using MsgPtr = std::unique_ptr<ObjMsg, Releaser>;

// Collects every log line while it lives.
class LogLines {
public:
    LogLines()
        : m_previous(logLineSink())
    {
        std::lock_guard<std::mutex> lock(mutex());
        // Old lines are cleared before the sink is installed, so each capture counts from zero.
        lines().clear();
        setLogLineSink(&LogLines::collect);
    }
    ~LogLines() { setLogLineSink(m_previous); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // Counts lines and not occurrences: a line that holds the text twice adds one. Case matters.
    int count(const char* text) const
    {
        std::lock_guard<std::mutex> lock(mutex());
        int n = 0;
        for (const QString& line : lines())
            n += line.contains(QLatin1String(text)) ? 1 : 0;
        return n;
    }
    int total() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines().size();
    }

private:
    static void collect(const QString& line)
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().append(line);
    }
    // Function-local statics give the header one shared mutex and list without a source file, and
    // C++ makes their first use thread-safe.
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    LogLineSink m_previous;
};

inline QString testExeDir()
{
    // On Linux /proc/self/exe links to the running program, so the folder is found whatever the
    // working directory is.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// The build tree's root: the test executables sit in its tests/ folder.
inline QString buildRoot()
{
    return QFileInfo(testExeDir() + QStringLiteral("/..")).canonicalFilePath();
}

inline QString fakeLibraryPath()
{
    return testExeDir() + QStringLiteral("/libpalvek_fake_decoder.so");
}

// The scripted library's call counts.
struct FakeCounts {
    int creates = 0;
    int decodes = 0;
    int destroys = 0;
    int lastKind = 0;
};

inline FakeCounts fakeCounts()
{
    FakeCounts c;
    // RTLD_NOLOAD gives a handle only if the library is already loaded. Asking for the counts
    // therefore never loads it, and before a decoder has done so all counts are 0.
    void* lib = dlopen(fakeLibraryPath().toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        return c;
    auto fn = reinterpret_cast<void (*)(int*)>(dlsym(lib, "fakeDecoderCounts"));
    int v[4] = { 0, 0, 0, 0 };
    if (fn)
        fn(v);
    // Balances the reference that the successful dlopen added; otherwise each call would keep the
    // library loaded.
    dlclose(lib);
    c.creates = v[0];
    c.decodes = v[1];
    c.destroys = v[2];
    c.lastKind = v[3];
    return c;
}

// Uses the scripted library while it lives.
class FakeLibrary {
public:
    FakeLibrary() { GenericDecoder::setLibraryPathForTest(fakeLibraryPath()); }
    ~FakeLibrary() { GenericDecoder::setLibraryPathForTest(QString()); }
    FakeLibrary(const FakeLibrary&) = delete;
    FakeLibrary& operator=(const FakeLibrary&) = delete;
};

// Scripted inputs.
inline std::vector<uint8_t> fakeError(int32_t code)
{
    // A tag byte and the code in the machine's own byte order, five bytes in all.
    std::vector<uint8_t> v(5, 'E');
    std::memcpy(v.data() + 1, &code, 4);
    return v;
}
inline std::vector<uint8_t> fakeColour(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    // Width and height are 16 bits each, low byte first: 640 becomes 0x80, 0x02.
    return { 'P', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), r, g, b };
}
// Pixels of red fill, green fill + 1, blue fill + 2.
inline std::vector<uint8_t> fakePicture(int w, int h, uint8_t fill)
{
    // The casts wrap: a fill of 255 gives green 0 and blue 1.
    return fakeColour(w, h, fill, uint8_t(fill + 1), uint8_t(fill + 2));
}
inline std::vector<uint8_t> fakeNothing()
{
    return { 'Z', 0 };
}

// A moving scene: gradients, a bright square that travels with t, and fine stripes.
inline QImage movingScene(int w, int h, int t)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The ramp reaches 255 exactly in the last column. A width of 1 divides by 1 and not
            // by 0.
            int r = (x * 255) / (w > 1 ? w - 1 : 1);
            int g = (y * 255) / (h > 1 ? h - 1 : 1);
            // Diagonal stripes eight pixels wide, moved by half a stripe with each step of t.
            int b = ((x + y + 4 * t) / 8 % 2) ? 200 : 60;
            // The square moves six pixels a step and starts over before it leaves the picture: at
            // width 640 it wraps at 600, so t = 100 is back at column 0.
            const int sx = (t * 6) % (w > 40 ? w - 40 : 1);
            if (x >= sx && x < sx + 40 && y >= h / 3 && y < h / 3 + 40)
                r = g = b = 240;
            row[x] = qRgb(r, g, b);
        }
    }
    return image;
}

// What a lossless codec would give back: the encoder's full-range luma and 2 x 2 chroma, read
// back by the decoder as studio-range BT.601, as 24-bit rows (red, green, blue).
inline std::vector<uint8_t> idealRoundTrip(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 3);
    auto clamp = [](double v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : std::lround(v))); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double u = 0, v = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // Clearing the lowest bit finds the corner of the pixel's 2 x 2 block, and all
                    // four pixels get the same chroma. With an odd size the last column or row
                    // stands in for the one beyond the edge.
                    const QRgb p = image.pixel(std::min(w - 1, (x & ~1) + dx), std::min(h - 1, (y & ~1) + dy));
                    u += -0.168 * qRed(p) - 0.332 * qGreen(p) + 0.5 * qBlue(p);
                    v += 0.5 * qRed(p) - 0.418 * qGreen(p) - 0.082 * qBlue(p);
                }
            }
            u = u / 4;
            v = v / 4;
            const QRgb p = image.pixel(x, y);
            // Full-range luma read as studio range stretches the contrast: white gives 1.164 x
            // 239, about 278, and is clamped to 255, and black falls below 0. The result therefore
            // differs from the source image even without coding loss.
            const double luma = 1.164 * (0.3008 * qRed(p) + 0.5859 * qGreen(p) + 0.1133 * qBlue(p) - 16);
            uint8_t* o = out.data() + (size_t(y) * size_t(w) + size_t(x)) * 3;
            o[0] = clamp(luma + 1.596 * v);
            o[1] = clamp(luma - 0.392 * u - 0.813 * v);
            o[2] = clamp(luma + 2.017 * u);
        }
    }
    return out;
}

// PSNR of two runs of 24-bit rows without padding.
inline double psnr(const uint8_t* a, const uint8_t* b, size_t bytes)
{
    double sum = 0;
    for (size_t i = 0; i < bytes; ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    const double mse = sum / double(bytes);
    // Equal runs would divide by zero and get 99 instead. A difference of 1 in every byte gives
    // about 48.1 dB. The byte count must be above 0.
    return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Pictures the room session would get: the image, the statistics and the arguments.
struct Picture {
    QImage image;
    std::vector<int64_t> args;
    FrameRectList rects;
    // Tells a missing rectangle list from one that was sent empty.
    bool hadRects = false;
    const void* stats = nullptr;
};

class PictureSink : public TestReceiver {
public:
    PictureSink()
    {
        // The sink owns what arrives: it copies the image and the rectangles and deletes the
        // originals, so the handler must run just once for a message.
        setHandler([this](VThreadMsg* msg) {
            Picture p;
            QImage* image = static_cast<QImage*>(msg->object());
            if (image)
                p.image = *image;
            delete image;
            p.stats = msg->extra();
            for (int i = 0; i < msg->count(); ++i)
                p.args.push_back(static_cast<const VThreadMsg*>(msg)->at(i).toInt64());
            // The sixth argument is a pointer to the rectangle list, and shorter messages have
            // none. The loop above has also stored it as a number in args, where it must not be
            // used as a pointer once the list is deleted.
            if (msg->count() >= 6) {
                auto* rects = static_cast<FrameRectList*>(static_cast<const VThreadMsg*>(msg)->at(5).toPointer());
                p.hadRects = rects != nullptr;
                if (rects)
                    p.rects = *rects;
                delete rects;
            }
            std::lock_guard<std::mutex> lock(m_lock);
            m_pictures.push_back(p);
            m_changed.notify_all();
        });
    }
    bool waitFor(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // Waits at most ten seconds and answers false on timeout. The predicate also counts
        // pictures that came before the call.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_pictures.size() >= n; });
    }
    std::vector<Picture> pictures()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_pictures;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Picture> m_pictures;
};

} // namespace videotest
