#include "ui/sharing/regionCapture.h"

#include "base/vthreadMsg.h"
#include "base/vutil.h"
#include "ui/sharing/appShareX11Util.h"

#include <QCursor>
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

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

QList<QRect>& screensForTest()
{
    static QList<QRect> screens;
    return screens;
}

const QColor kNonSharedGray(160, 160, 164);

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
        const QPoint pointer = QCursor::pos();
        painter.drawImage(pointer.x() - x - cursor->xhot, pointer.y() - y - cursor->yhot, picture);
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
    for (int i = 0; i < count; ++i) {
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

QList<QRect> RegionCapture::screenGeometries()
{
    if (!screensForTest().isEmpty())
        return screensForTest();
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens.append(s->geometry());
    return screens;
}

bool RegionCapture::grab(int x, int y, int grabWidth, int grabHeight)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty() || grabWidth <= 0 || grabHeight <= 0)
        return false;
    const QPixmap grabbed = screens.first()->grabWindow(0, x, y, grabWidth, grabHeight);
    if (grabbed.isNull())
        return false;
    // Other depths become 32-bit first, so every copy below stays within the picture.
    QImage image = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || image.width() < grabWidth || image.height() < grabHeight)
        return false;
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
    const int rowBytes = grabWidth * 4;
    for (int row = 0; row < grabHeight; ++row)
        std::memcpy(pixels + size_t(row) * size_t(rowBytes), image.constScanLine(row), size_t(rowBytes));
    packRgb24(grabWidth * grabHeight, pixels, pixels);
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
