// Screen grabs of known windows on a private Xvfb with a window manager: the packed pixels, the black
// beyond the screens, the pointer and the gray over windows above a shared one; and the pacing of requests.
#include "ui/sharing/regionCapture.h"

#include "base/vthreadMsg.h"
#include "base/vutil.h"
#include "support/runUntil.h"
#include "support/scaledRuns.h"
#include "ui/sharing/appShareX11Util.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

// X11 last: its macros would rewrite names in the headers above.
#include "x11Probes.h"

#include <X11/cursorfont.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

namespace {

using namespace x11probes;
using testsupport::runOnDesktop;
using testsupport::runUntil;

// The packed picture as an image, to read pixels by place.
QImage picture(const RegionCapture& c)
{
    QImage image(c.width, c.height, QImage::Format_RGB32);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint8_t* p = c.pixels + (size_t(y) * size_t(c.width) + size_t(x)) * 3;
            image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    return image;
}

bool allOf(const QImage& image, const QRect& rect, QRgb colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

int countOf(const QImage& image, const QRect& rect, QRgb colour)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kGray = qRgb(160, 160, 164);

void movePointer(int x, int y)
{
    XTestFakeMotionEvent(testDisplay(), -1, x, y, CurrentTime);
    XSync(testDisplay(), False);
    ASSERT_TRUE(runUntil([&] { return QCursor::pos() == QPoint(x, y); }));
}

struct Reset {
    ~Reset()
    {
        RegionCapture::setScreenGeometriesForTest({});
        AppShareX11Util::instance()->setSharedWindow(0);
        AppShareX11Util::instance()->setDistributionCode(0);
    }
};

TEST(RegionCaptureX11, PacksTheDesktopAndBlacksOutWhatLiesBeyondIt)
{
    runOnDesktop(QStringLiteral("1280x800"), [] {
        Reset reset;
        movePointer(640, 400);
        Probe topLeft(QStringLiteral("red"), QStringLiteral("ff0000"), QRect(0, 0, 400, 300), true);
        Probe bottomRight(QStringLiteral("red too"), QStringLiteral("ff0000"), QRect(1080, 600, 200, 200), true);
        ASSERT_TRUE(topLeft.window() && bottomRight.window());
        RegionCapture c;

        ASSERT_TRUE(c.grab(100, 50, 64, 32));
        ASSERT_EQ(c.width, 64);
        ASSERT_EQ(c.bufferSize, 64 * 32 * 4);
        for (int i = 0; i < 64 * 32; ++i) {
            ASSERT_EQ(c.pixels[i * 3], 0) << "blue of pixel " << i;
            ASSERT_EQ(c.pixels[i * 3 + 1], 0) << "green of pixel " << i;
            ASSERT_EQ(c.pixels[i * 3 + 2], 255) << "red of pixel " << i;
        }

        ASSERT_TRUE(c.grab(-40, 10, 200, 100));
        QImage p = picture(c);
        EXPECT_TRUE(allOf(p, QRect(0, 0, 40, 100), kBlack)) << "the 40 columns left of the desktop";
        EXPECT_TRUE(allOf(p, QRect(40, 0, 160, 100), kRed));

        ASSERT_TRUE(c.grab(1200, 700, 160, 160));
        p = picture(c);
        EXPECT_TRUE(allOf(p, QRect(0, 0, 80, 100), kRed));
        EXPECT_TRUE(allOf(p, QRect(80, 0, 80, 160), kBlack)) << "right of the desktop";
        EXPECT_TRUE(allOf(p, QRect(0, 100, 160, 60), kBlack)) << "below the desktop";

        ASSERT_TRUE(c.grab(100, -30, 100, 80));
        p = picture(c);
        EXPECT_TRUE(allOf(p, QRect(0, 0, 100, 30), kBlack)) << "above the desktop";
        EXPECT_TRUE(allOf(p, QRect(0, 30, 100, 50), kRed));

        // An 8 x 2 picture: 48 bytes of pixels in a buffer of 64.
        ASSERT_TRUE(c.grab(8, 8, 8, 2));
        EXPECT_EQ(c.bufferSize, 64);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(c.pixels[i * 3 + 2], 255) << i;
        EXPECT_EQ(c.pixels[47], 255);
    });
}

TEST(RegionCaptureX11, ScreensOfDifferentHeightsSideBySide)
{
    runOnDesktop(QStringLiteral("2560x800"), [] {
        Reset reset;
        movePointer(100, 100);
        Probe red(QStringLiteral("red"), QStringLiteral("ff0000"), QRect(1000, 400, 1560, 400), true);
        ASSERT_TRUE(red.window());
        RegionCapture::setScreenGeometriesForTest({ QRect(0, 0, 1280, 800), QRect(1280, 0, 1280, 600) });
        RegionCapture c;
        ASSERT_TRUE(c.grab(1200, 500, 160, 200));
        const QImage p = picture(c);
        EXPECT_TRUE(allOf(p, QRect(0, 0, 160, 100), kRed));
        EXPECT_TRUE(allOf(p, QRect(0, 100, 80, 100), kRed)) << "the first screen goes on below 600";
        EXPECT_TRUE(allOf(p, QRect(80, 100, 80, 100), kBlack)) << "below the second screen";
    });
}

TEST(RegionCaptureX11, ThePointerIsDrawnWithItsHotSpotOnThePointer)
{
    runOnDesktop(QStringLiteral("1280x800"), [] {
        Reset reset;
        Probe red(QStringLiteral("red"), QStringLiteral("ff0000"), QRect(0, 0, 600, 400), true);
        ASSERT_TRUE(red.window());
        // A cursor of the test's choosing over the window, not whatever the window manager has set so far.
        XDefineCursor(testDisplay(), red.window(), XCreateFontCursor(testDisplay(), XC_left_ptr));
        XSync(testDisplay(), False);
        movePointer(250, 180);
        XFixesCursorImage* cursor = nullptr;
        ASSERT_TRUE(runUntil([&] {
            if (cursor)
                XFree(cursor);
            cursor = XFixesGetCursorImage(testDisplay());
            int opaque = 0;
            for (int i = 0; cursor && i < cursor->width * cursor->height; ++i)
                opaque += ((cursor->pixels[i] >> 24) & 0xff) == 0xff;
            return opaque > 10;
        })) << "the cursor has a visible shape";
        RegionCapture c;
        const QPoint origin(200, 100);
        ASSERT_TRUE(c.grab(origin.x(), origin.y(), 200, 200));
        const QImage p = picture(c);
        int opaque = 0;
        for (int y = 0; y < cursor->height; ++y)
            for (int x = 0; x < cursor->width; ++x) {
                const unsigned long argb = cursor->pixels[y * cursor->width + x];
                if (((argb >> 24) & 0xff) != 0xff)
                    continue;
                ++opaque;
                const QPoint at = QPoint(250, 180) - origin - QPoint(cursor->xhot, cursor->yhot) + QPoint(x, y);
                EXPECT_EQ(p.pixel(at), QRgb(0xff000000UL | (argb & 0xffffffUL))) << x << "," << y;
            }
        EXPECT_GT(opaque, 10);
        XFree(cursor);
        EXPECT_NE(p.pixel(250 - origin.x() - 40, 180 - origin.y() - 40), kBlack);
    });
}

TEST(RegionCaptureX11, WindowsAboveTheSharedOneAreGrayWithText)
{
    runOnDesktop(QStringLiteral("1280x800"), [] {
        Reset reset;
        movePointer(1270, 790);
        AppShareX11Util* u = AppShareX11Util::instance();
        Probe shared(QStringLiteral("shared"), QStringLiteral("ff0000"), QRect(100, 100, 500, 400));
        Probe above(QStringLiteral("above"), QStringLiteral("00ff00"), QRect(400, 300, 500, 400));
        ASSERT_TRUE(shared.window() && above.window());
        const QRect inner = frameRect(above.window()).adjusted(8, 8, -8, -8);
        const QRect area(0, 0, 1280, 800);
        RegionCapture c;

        // No window shared: the window above shows as it is.
        ASSERT_TRUE(c.grab(area.x(), area.y(), area.width(), area.height()));
        QImage p = picture(c);
        EXPECT_EQ(countOf(p, area, kGray), 0);
        EXPECT_TRUE(allOf(p, clientRect(above.window()), kGreen));

        u->setSharedWindow(shared.window());
        u->setWindowState(0);
        ASSERT_TRUE(c.grab(area.x(), area.y(), area.width(), area.height()));
        p = picture(c);
        const QRect gray = inner.adjusted(-10, -10, 20, 20) & area;
        for (const QPoint& corner : { gray.topLeft(), gray.topRight(), gray.bottomLeft(), gray.bottomRight() })
            EXPECT_EQ(p.pixel(corner), kGray) << corner.x() << "," << corner.y();
        EXPECT_NE(p.pixel(gray.left() - 1, gray.top() + 5), kGray);
        EXPECT_NE(p.pixel(gray.left() + 5, gray.top() - 1), kGray);
        EXPECT_EQ(countOf(p, gray, kGreen), 0) << "nothing of the window above shows";
        QDir().mkpath(testsupport::artifactDir());
        p.save(QDir(testsupport::artifactDir()).filePath(QStringLiteral("capturedNonSharedArea.png")));
        // "Non-shared area" written in the first cell: dark pixels of the text on the gray.
        const QRect firstCell(gray.left() + 10, gray.top() + 10, 200, 60);
        const int text = firstCell.width() * firstCell.height() - countOf(p, firstCell, kGray);
        EXPECT_GT(text, 100);
        EXPECT_EQ(countOf(p, QRect(gray.left(), gray.top(), gray.width(), 10), kGray), gray.width() * 10)
            << "the text starts 10 pixels in";

        // Where only 20 columns of it lie in the picture: gray, no text (no widening on this release).
        u->setDistributionCode(2);
        const QRect narrow(inner.left() - 100, inner.top(), 120, 200);
        ASSERT_TRUE(c.grab(narrow.x(), narrow.y(), narrow.width(), narrow.height()));
        p = picture(c);
        EXPECT_TRUE(allOf(p, QRect(100, 0, 20, 200), kGray));
        EXPECT_NE(p.pixel(99, 50), kGray);
    });
}

// A window of many colours: a grab that moved or dropped a pixel would not match the reference.
class Pattern : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient across(0, 0, width(), height());
        across.setColorAt(0, QColor(250, 10, 40));
        across.setColorAt(0.5, QColor(20, 200, 90));
        across.setColorAt(1, QColor(30, 60, 240));
        painter.fillRect(rect(), across);
        for (int i = 0; i < width(); i += 7)
            painter.fillRect(i, (i * 13) % height(), 3, 5, QColor((i * 37) % 256, (i * 11) % 256, (i * 5) % 256));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Grab me pixel by pixel"));
    }
};

TEST(RegionCaptureX11, SharedMemoryGrabsMatchQtsGrabPixelByPixel)
{
    runOnDesktop(QStringLiteral("1280x800"), [] {
        Reset reset;
        AppShareX11Util* u = AppShareX11Util::instance();
        Pattern pattern;
        pattern.setWindowTitle(QStringLiteral("pattern"));
        pattern.setGeometry(60, 60, 900, 600);
        pattern.show();
        ASSERT_TRUE(runUntil([&] { return listed(pattern.winId()) && pattern.isVisible(); }));
        runUntil([] { return false; }, 300); // painted and placed by the window manager
        Probe above(QStringLiteral("above"), QStringLiteral("00ff00"), QRect(500, 350, 300, 200));
        Probe overlapping(QStringLiteral("overlapping"), QStringLiteral("0000ff"), QRect(650, 450, 400, 250));
        ASSERT_TRUE(above.window() && overlapping.window());
        // A cursor of the test's choosing over the pattern, with its see-through edges over colours.
        XDefineCursor(testDisplay(), pattern.winId(), XCreateFontCursor(testDisplay(), XC_hand2));
        XSync(testDisplay(), False);
        movePointer(300, 250);
        // The probes paint in processes of their own: the grabs are compared once the desktop stands still.
        RegionCapture::setSharedMemoryAllowedForTest(false);
        QImage last;
        QElapsedTimer unchanged;
        ASSERT_TRUE(runUntil([&] {
            RegionCapture settled;
            if (!settled.grab(0, 0, 1280, 800))
                return false;
            const QImage now = picture(settled);
            if (now != last || !unchanged.isValid()) {
                last = now;
                unchanged.start();
            }
            return unchanged.elapsed() >= 500;
        }));
        RegionCapture::setSharedMemoryAllowedForTest(true);
        struct Case {
            const char* what;
            QRect area;
            XWindowId shared;
            QList<QRect> screens; // empty: the real one
        };
        const Case cases[] = {
            { "the whole desktop, nothing shared", QRect(0, 0, 1280, 800), 0, {} },
            { "the whole desktop, two windows above the shared one", QRect(0, 0, 1280, 800), pattern.winId(), {} },
            { "a rectangle inside", QRect(250, 200, 333, 211), pattern.winId(), {} },
            { "across the top left corner", QRect(-30, -20, 400, 300), pattern.winId(), {} },
            { "across the bottom right corner", QRect(900, 600, 500, 300), pattern.winId(), {} },
            { "wholly beyond the desktop", QRect(1300, 100, 64, 48), pattern.winId(), {} },
            { "a screen shorter than the desktop", QRect(100, 300, 800, 500), pattern.winId(),
                { QRect(0, 0, 640, 800), QRect(640, 0, 640, 500) } },
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            u->setSharedWindow(k.shared);
            u->setWindowState(0);
            RegionCapture::setScreenGeometriesForTest(k.screens);
            RegionCapture shared;
            RegionCapture reference;
            // Twice each: the second grab reuses the picture of the first.
            for (int round = 0; round < 2; ++round) {
                RegionCapture::setSharedMemoryAllowedForTest(true);
                ASSERT_TRUE(shared.grab(k.area.x(), k.area.y(), k.area.width(), k.area.height()));
                EXPECT_TRUE(shared.lastGrabShared);
                RegionCapture::setSharedMemoryAllowedForTest(false);
                ASSERT_TRUE(reference.grab(k.area.x(), k.area.y(), k.area.width(), k.area.height()));
                RegionCapture::setSharedMemoryAllowedForTest(true);
                EXPECT_FALSE(reference.lastGrabShared);
                ASSERT_EQ(shared.width, k.area.width());
                ASSERT_EQ(shared.height, k.area.height());
                ASSERT_EQ(shared.bufferSize, reference.bufferSize);
                const QImage a = picture(shared);
                const QImage b = picture(reference);
                int differing = 0;
                QPoint first(-1, -1);
                for (int y = 0; y < a.height(); ++y)
                    for (int x = 0; x < a.width(); ++x)
                        if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0)
                            first = QPoint(x, y);
                EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y() << ": " << std::hex
                                        << a.pixel(first) << " against " << b.pixel(first);
                if (differing) {
                    QDir().mkpath(testsupport::artifactDir());
                    a.save(QDir(testsupport::artifactDir()).filePath(QStringLiteral("sharedGrab.png")));
                    b.save(QDir(testsupport::artifactDir()).filePath(QStringLiteral("referenceGrab.png")));
                }
            }
        }
        // The pointer and the gray are in the pictures compared, not only the pattern.
        u->setSharedWindow(pattern.winId());
        RegionCapture::setScreenGeometriesForTest({});
        RegionCapture c;
        ASSERT_TRUE(c.grab(0, 0, 1280, 800));
        const QImage p = picture(c);
        EXPECT_GT(countOf(p, QRect(0, 0, 1280, 800), kGray), 100000);
        EXPECT_GT(countOf(p, QRect(280, 230, 40, 40), kBlack), 10) << "the hand's outline";
    });
}

int64_t g_now = 5000;
int64_t drivenNow()
{
    return g_now;
}

VThreadMsg* request(RegionCapture* c, int x, int y, int w, int h, int32_t code = CaptureThread::kMsgCapture)
{
    auto* m = new VThreadMsg(code, nullptr);
    m->setObject(c);
    m->append(VVariant(x));
    m->append(VVariant(y));
    m->append(VVariant(w));
    m->append(VVariant(h));
    return m;
}

TEST(CaptureThreadPacing, RequestsAreServedNoSoonerThanTwiceTheLastGrab)
{
    runOnDesktop(QStringLiteral("1280x800"), [] {
        g_now = 5000;
        setTimerClockForTest(drivenNow);
        auto* thread = new CaptureThread;
        std::vector<bool> answers;
        QObject::connect(thread, &CaptureThread::captured, [&](bool ok) { answers.push_back(ok); });
        RegionCapture c;
        struct Step {
            const char* what;
            int advanceMs; // before the request
            int lastGrab; // -1: as the previous grab left it
            int width;
            int height;
            int32_t code;
            std::vector<bool> answer;
        };
        const Step steps[] = {
            { "the first request", 0, -1, 64, 48, CaptureThread::kMsgCapture, { true } },
            { "50 ms after a 30-ms grab", 50, 30, 64, 48, CaptureThread::kMsgCapture, { false } },
            { "60 ms after it", 10, -1, 64, 48, CaptureThread::kMsgCapture, { true } },
            { "width 0", 1000, 0, 0, 48, CaptureThread::kMsgCapture, { false } },
            { "a negative height", 0, -1, 64, -2, CaptureThread::kMsgCapture, { false } },
            { "another code", 0, -1, 64, 48, 57, {} },
            { "a new size", 0, 0, 32, 16, CaptureThread::kMsgCapture, { true } },
        };
        for (const Step& s : steps) {
            g_now += s.advanceMs;
            if (s.lastGrab >= 0)
                c.lastGrabTime = s.lastGrab;
            const int widthBefore = c.width;
            const int grabBefore = c.lastGrabTime;
            answers.clear();
            VThreadMsg* m = request(&c, 10, 10, s.width, s.height, s.code);
            thread->onThreadMsg(m);
            delete m;
            EXPECT_EQ(answers, s.answer) << s.what;
            if (s.answer == std::vector<bool> { true }) {
                EXPECT_EQ(c.width, s.width) << s.what;
            } else {
                EXPECT_EQ(c.width, widthBefore) << s.what;
                EXPECT_EQ(c.lastGrabTime, grabBefore) << s.what;
            }
        }
        delete thread;
        setTimerClockForTest(nullptr);
    });
}

TEST(RegionCaptureBuffer, PackingAndSizes)
{
    RegionCapture c;
    EXPECT_EQ(c.pixels, nullptr);
    EXPECT_EQ(c.bufferSize, 0);
    c.resize(8, 2);
    EXPECT_EQ(c.bufferSize, 64);
    ASSERT_NE(c.pixels, nullptr);
    for (int i = 0; i < 16; ++i) {
        c.pixels[i * 4] = uint8_t(i);
        c.pixels[i * 4 + 1] = uint8_t(100 + i);
        c.pixels[i * 4 + 2] = uint8_t(200 + i);
        c.pixels[i * 4 + 3] = 0xee;
    }
    RegionCapture::packRgb24(16, c.pixels, c.pixels);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(c.pixels[i * 3], i);
        EXPECT_EQ(c.pixels[i * 3 + 1], 100 + i);
        EXPECT_EQ(c.pixels[i * 3 + 2], 200 + i);
    }
    c.freeBuffer();
    EXPECT_EQ(c.pixels, nullptr);
    EXPECT_EQ(c.width, 0);
    EXPECT_EQ(c.bufferSize, 0);
}

TEST(RegionCaptureBuffer, PackingKeepsTheLowThreeBytesOfEveryPixelInPlaceOrApart)
{
    // Counts around the sixteen pixels packed at a time.
    for (int count : { 0, 1, 3, 15, 16, 17, 31, 32, 33, 1283 }) {
        for (bool inPlace : { true, false }) {
            std::vector<uint8_t> source(size_t(count) * 4 + 1, 0x5a);
            for (size_t i = 0; i < size_t(count) * 4; ++i)
                source[i] = uint8_t(i * 7 + i / 4);
            const std::vector<uint8_t> original = source;
            std::vector<uint8_t> apart(size_t(count) * 3 + 1, 0xa5);
            uint8_t* out = inPlace ? source.data() : apart.data();
            RegionCapture::packRgb24(count, source.data(), out);
            for (int i = 0; i < count; ++i)
                for (int b = 0; b < 3; ++b)
                    ASSERT_EQ(out[i * 3 + b], original[size_t(i) * 4 + size_t(b)])
                        << count << " pixels, " << (inPlace ? "in place" : "apart") << ", pixel " << i;
            EXPECT_EQ(out[size_t(count) * 3], inPlace ? original[size_t(count) * 3] : 0xa5)
                << count << ": the byte after the packed pixels";
        }
    }
}

TEST(RegionCaptureBuffer, NoPictureWithoutAScreenLeavesTheBufferAlone)
{
    if (testsupport::inDesktopChild())
        return;
    // Offscreen nothing covers the rectangle, so the window system gives no picture.
    RegionCapture c;
    c.resize(4, 4);
    uint8_t* const before = c.pixels;
    c.lastGrabTime = 17;
    EXPECT_FALSE(c.grab(0, 0, 64, 64));
    EXPECT_EQ(c.pixels, before);
    EXPECT_EQ(c.width, 4);
    EXPECT_EQ(c.lastGrabTime, 17);
}

} // namespace
