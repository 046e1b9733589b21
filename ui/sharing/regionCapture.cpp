#include "ui/sharing/regionCapture.h"

#include "base/vthreadMsg.h"
#include "base/vutil.h"
#include "ui/sharing/appShareX11Util.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QX11Info>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>

namespace {

QList<QRect>& screensForTest()
{
    static QList<QRect> screens;
    return screens;
}

const QColor kNonSharedGray(160, 160, 164);

bool g_sharedMemoryAllowed = true;
// Whether the server and its root visual let the grab read through shared memory: learned at the first
// grab, and given up for the process when reading fails.
enum class SharedMemory { Unknown, Usable, Unusable };
SharedMemory g_sharedMemory = SharedMemory::Unknown;
// Reads that failed in a row: one can cross a change of the screens, three mean the server will not.
int g_readFailures = 0;
constexpr int kMaxReadFailures = 3;

// Errors of the attach and read requests, counted while they are on their way.
int g_sharedMemoryErrors = 0;
int countSharedMemoryError(Display*, XErrorEvent*)
{
    ++g_sharedMemoryErrors;
    return 0;
}

void drawPointer(QPainter& painter, int x, int y)
{
    Display* d = QX11Info::isPlatformX11() ? QX11Info::display() : nullptr;
    if (!d)
        return;
    XFixesCursorImage* cursor = XFixesGetCursorImage(d);
    if (!cursor)
        return;
    QImage picture(cursor->width, cursor->height, QImage::Format_RGBA8888);
    if (!picture.isNull()) {
        for (int row = 0; row < cursor->height; ++row) {
            uint8_t* out = picture.scanLine(row);
            for (int col = 0; col < cursor->width; ++col) {
                // ARGB in the low 32 bits of each long
                const unsigned long argb = cursor->pixels[row * cursor->width + col];
                *out++ = uint8_t(argb >> 16);
                *out++ = uint8_t(argb >> 8);
                *out++ = uint8_t(argb);
                *out++ = uint8_t(argb >> 24);
            }
        }
        // The answer carries the pointer's place on the root window, where QCursor::pos() would ask again.
        painter.drawImage(cursor->x - x - cursor->xhot, cursor->y - y - cursor->yhot, picture);
    }
    XFree(cursor);
}

void coverNonShared(QPainter& painter, int x, int y, int width, int height)
{
    AppShareX11Util* util = AppShareX11Util::instance();
    if (!util->sharedWindow())
        return;
    QList<QRect> rects;
    util->nonSharedRects(QPoint(x, y), QPoint(x + width - 1, y + height - 1), rects);
    const int code = util->distributionCode();
    const bool widen = code != 2 && code != 6 && code != 7;
    QFont font = painter.font();
    font.setPointSize(RegionCapture::kTextPointSize);
    painter.setFont(font);
    painter.setPen(QPen());
    const QString text = QStringLiteral("Non-shared area");
    for (QRect r : qAsConst(rects)) {
        if (widen) // window decorations and shadows reach past the geometry the window manager reports
            r.adjust(-RegionCapture::kNonSharedWiden, -RegionCapture::kNonSharedWiden,
                2 * RegionCapture::kNonSharedWiden, 2 * RegionCapture::kNonSharedWiden);
        r.translate(-x, -y);
        painter.fillRect(r, kNonSharedGray);
        if (r.width() < RegionCapture::kTextMinSide || r.height() < RegionCapture::kTextMinSide)
            continue;
        for (int cx = RegionCapture::kTextInset; cx < r.width() - RegionCapture::kTextInset;
             cx += RegionCapture::kTextCellWidth)
            for (int cy = RegionCapture::kTextInset; cy < r.height() - RegionCapture::kTextInset;
                 cy += RegionCapture::kTextCellHeight)
                painter.drawText(QRect(r.x() + cx, r.y() + cy, qMin(RegionCapture::kTextCellWidth, r.width() - cx),
                                     qMin(RegionCapture::kTextCellHeight, r.height() - cy)),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
}

#if defined(__x86_64__)
// Sixteen pixels at a time; each group is read whole before it is written. Returns the pixels packed.
__attribute__((target("ssse3"))) int packRgb24Ssse3(int count, const uint8_t* source, uint8_t* destination)
{
    const __m128i low3 = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source)), low3);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16)), low3);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 32)), low3);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 48)), low3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(destination + 16), _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(destination + 32), _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
        source += 64;
        destination += 48;
    }
    return i;
}
#endif

} // namespace

void RegionCapture::init()
{
    width = 0;
    height = 0;
    bufferSize = 0;
    pixels = nullptr;
    lastGrabTime = 0;
}

void RegionCapture::freeBuffer()
{
    width = 0;
    height = 0;
    bufferSize = 0;
    delete[] pixels;
    pixels = nullptr;
}

void RegionCapture::resize(int newWidth, int newHeight)
{
    freeBuffer();
    width = newWidth;
    height = newHeight;
    bufferSize = newWidth * newHeight * 4;
    pixels = new uint8_t[size_t(bufferSize)];
}

void RegionCapture::packRgb24(int count, const uint8_t* source, uint8_t* destination)
{
    // Forward order never overwrites a source byte before it is read: destination trails by a byte a pixel.
    int i = 0;
#if defined(__x86_64__)
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles)
        i = packRgb24Ssse3(count, source, destination);
    source += size_t(i) * 4;
    destination += size_t(i) * 3;
#endif
    for (; i < count; ++i) {
        const uint8_t b0 = source[0];
        const uint8_t b1 = source[1];
        const uint8_t b2 = source[2];
        destination[0] = b0;
        destination[1] = b1;
        destination[2] = b2;
        source += 4;
        destination += 3;
    }
}

void RegionCapture::setScreenGeometriesForTest(const QList<QRect>& screens)
{
    screensForTest() = screens;
}

void RegionCapture::setSharedMemoryAllowedForTest(bool allowed)
{
    g_sharedMemoryAllowed = allowed;
}

QList<QRect> RegionCapture::screenGeometries()
{
    if (!screensForTest().isEmpty())
        return screensForTest();
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens.append(s->geometry());
    return screens;
}

struct RegionCapture::SharedPicture {
    Display* display = nullptr;
    XShmSegmentInfo segment {};
    size_t capacity = 0;
    XImage* image = nullptr; // of the last read's size, over the segment

    void dropImage()
    {
        if (!image)
            return;
        // The segment and its record are not the image's to free.
        image->data = nullptr;
        image->obdata = nullptr;
        XDestroyImage(image);
        image = nullptr;
    }
};

void RegionCapture::releaseSharedPicture()
{
    SharedPicture* p = sharedPicture;
    sharedPicture = nullptr;
    if (!p)
        return;
    p->dropImage();
    // Without the application the display is closed, and the server let go of the segment with it.
    if (p->display && QX11Info::isPlatformX11() && QX11Info::display() == p->display) {
        XShmDetach(p->display, &p->segment);
        XSync(p->display, False);
    }
    if (p->segment.shmaddr)
        shmdt(p->segment.shmaddr);
    delete p;
}

bool RegionCapture::readShared(int x, int y, int grabWidth, int grabHeight)
{
    if (!g_sharedMemoryAllowed || g_sharedMemory == SharedMemory::Unusable || !QX11Info::isPlatformX11())
        return false;
    Display* d = QX11Info::display();
    if (!d)
        return false;
    const int screen = DefaultScreen(d);
    Visual* visual = DefaultVisual(d, screen);
    if (g_sharedMemory == SharedMemory::Unknown) {
        // Qt's grab turns other layouts into 32-bit pixels; this path reads only what already is that.
        const bool layout = DefaultDepth(d, screen) == 24 && visual && visual->red_mask == 0xff0000UL
            && visual->green_mask == 0xff00UL && visual->blue_mask == 0xffUL;
        g_sharedMemory = layout && XShmQueryExtension(d) ? SharedMemory::Usable : SharedMemory::Unusable;
        if (g_sharedMemory == SharedMemory::Unusable)
            return false;
    }
    const size_t bytes = size_t(grabWidth) * size_t(grabHeight) * 4;
    SharedPicture* p = sharedPicture;
    if (p && (p->display != d || p->capacity < bytes)) {
        releaseSharedPicture();
        p = nullptr;
    }
    auto giveUp = [this] {
        releaseSharedPicture();
        g_sharedMemory = SharedMemory::Unusable;
        return false;
    };
    if (!p) {
        p = sharedPicture = new SharedPicture;
        p->display = d;
        p->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (p->segment.shmid < 0)
            return giveUp();
        void* address = shmat(p->segment.shmid, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(p->segment.shmid, IPC_RMID, nullptr);
            return giveUp();
        }
        p->segment.shmaddr = static_cast<char*>(address);
        p->segment.readOnly = False;
        g_sharedMemoryErrors = 0;
        XErrorHandler previous = XSetErrorHandler(countSharedMemoryError);
        const Status attached = XShmAttach(d, &p->segment);
        XSync(d, False);
        XSetErrorHandler(previous);
        // Gone once both sides let go of it, whatever happens to this process.
        shmctl(p->segment.shmid, IPC_RMID, nullptr);
        if (!attached || g_sharedMemoryErrors > 0) {
            p->display = nullptr; // nothing to detach
            return giveUp();
        }
        p->capacity = bytes;
    }
    // The server reads only inside its root window: the rest of the picture is black.
    const QRect wanted(x, y, grabWidth, grabHeight);
    QRect desktop;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* s : screens.first()->virtualSiblings())
        desktop |= s->geometry();
    const QRect part = wanted & desktop;
    auto* const data = reinterpret_cast<uint8_t*>(p->segment.shmaddr);
    if (!part.isEmpty()) {
        if (!p->image || p->image->width != part.width() || p->image->height != part.height()) {
            p->dropImage();
            p->image = XShmCreateImage(
                d, visual, 24, ZPixmap, p->segment.shmaddr, &p->segment, uint(part.width()), uint(part.height()));
            if (!p->image || p->image->bits_per_pixel != 32 || p->image->byte_order != LSBFirst
                || p->image->bytes_per_line != part.width() * 4)
                return giveUp();
        }
        g_sharedMemoryErrors = 0;
        XErrorHandler previous = XSetErrorHandler(countSharedMemoryError);
        const Status read = XShmGetImage(d, RootWindow(d, screen), p->image, part.x(), part.y(), AllPlanes);
        XSetErrorHandler(previous);
        if (!read || g_sharedMemoryErrors > 0) {
            if (++g_readFailures >= kMaxReadFailures)
                return giveUp();
            return false;
        }
        g_readFailures = 0;
    }
    if (part != wanted) {
        // The part arrived packed at the start; last row first, each row moves to its place without
        // overwriting one not yet moved.
        const size_t rowBytes = size_t(grabWidth) * 4;
        const size_t partRowBytes = size_t(part.width()) * 4;
        for (int row = part.height() - 1; row >= 0; --row)
            std::memmove(data + size_t(part.y() - y + row) * rowBytes + size_t(part.x() - x) * 4,
                data + size_t(row) * partRowBytes, partRowBytes);
        QImage canvas(data, grabWidth, grabHeight, int(rowBytes), QImage::Format_RGB32);
        QPainter painter(&canvas);
        for (const QRect& r : QRegion(0, 0, grabWidth, grabHeight).subtracted(part.translated(-x, -y)))
            painter.fillRect(r, Qt::black);
    }
    return true;
}

bool RegionCapture::grab(int x, int y, int grabWidth, int grabHeight)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty() || grabWidth <= 0 || grabHeight <= 0)
        return false;
    QImage image;
    const bool shared = readShared(x, y, grabWidth, grabHeight);
    if (shared) {
        image = QImage(reinterpret_cast<uint8_t*>(sharedPicture->segment.shmaddr), grabWidth, grabHeight, grabWidth * 4,
            QImage::Format_RGB32);
    } else {
        QPixmap grabbed = screens.first()->grabWindow(0, x, y, grabWidth, grabHeight);
        if (grabbed.isNull())
            return false;
        // Other depths become 32-bit first, so every copy below stays within the picture. The pixmap goes
        // first so that painting does not copy the picture it shares.
        image = grabbed.toImage();
        grabbed = QPixmap();
        image = std::move(image).convertToFormat(QImage::Format_RGB32);
        if (image.isNull() || image.width() < grabWidth || image.height() < grabHeight)
            return false;
    }
    {
        QPainter painter(&image);
        drawPointer(painter, x, y);
        QRegion screensArea;
        for (const QRect& s : screenGeometries())
            screensArea += s.translated(-x, -y);
        const QRegion beyond = QRegion(0, 0, grabWidth, grabHeight).subtracted(screensArea);
        for (const QRect& r : beyond)
            painter.fillRect(r, Qt::black);
        coverNonShared(painter, x, y, grabWidth, grabHeight);
    }
    if (grabWidth != width || grabHeight != height)
        resize(grabWidth, grabHeight);
    for (int row = 0; row < grabHeight; ++row)
        packRgb24(grabWidth, image.constScanLine(row), pixels + size_t(row) * size_t(grabWidth) * 3);
    lastGrabShared = shared;
    lastGrabTime = int(stopwatch.elapsed());
    return true;
}

CaptureThread::CaptureThread()
    : m_stopwatchStart(timerNowMs())
{
}

void CaptureThread::onThreadMsg(VThreadMsg* msg)
{
    if (!msg || msg->code() != kMsgCapture)
        return;
    auto* capture = static_cast<RegionCapture*>(msg->object());
    if (!capture || timerNowMs() - m_stopwatchStart < 2 * int64_t(capture->lastGrabTime) || msg->count() < 4) {
        emit captured(false);
        return;
    }
    const int x = int(msg->takeFirst().toInt64());
    const int y = int(msg->takeFirst().toInt64());
    const int w = int(msg->takeFirst().toInt64());
    const int h = int(msg->takeFirst().toInt64());
    if (w <= 0 || h <= 0 || !capture->grab(x, y, w, h)) {
        emit captured(false);
        return;
    }
    emit captured(true);
    m_stopwatchStart = timerNowMs();
}
