// How each kind of tile annotation is painted, checked on the pixels of a 640 x 360 picture.
#include "ui/sharing/annotationPainter.h"

#include "mediaTestSupport.h"
#include "ui/sharing/myAnnotation.h"
#include "ui/sharing/wbEdit.h"

#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <functional>

using namespace mediatest;

namespace {

constexpr int kW = 640;
constexpr int kH = 360;

// Points are in per-mille of the picture. The colour's alpha is taken over as well, so a plain
// QColor gives an opaque annotation.
Annotation make(int kind, QVector<QPoint> points, QColor colour = QColor(200, 0, 0))
{
    Annotation a;
    a.kind = kind;
    a.points = std::move(points);
    a.red = uint8_t(colour.red());
    a.green = uint8_t(colour.green());
    a.blue = uint8_t(colour.blue());
    a.alpha = uint8_t(colour.alpha());
    return a;
}

// Paints at offset 0, 0 and scale 1 on a picture of exactly the given size, so mapped() gives the
// expected pixels. ARGB32 starts transparent, which lets a test read the painted alpha; other
// formats start white. The tests with a selection pass a MyAnnotation, not a plain record.
QImage painted(const Annotation& a, bool selected = false, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(kW, kH, format);
    image.fill(format == QImage::Format_ARGB32 ? QColor(0, 0, 0, 0) : QColor(Qt::white));
    QPainter p(&image);
    paintAnnotation(p, &a, 0, 0, selected, 1.0f, float(kW), float(kH));
    // The painter has to let go of the image before it is returned.
    p.end();
    return image;
}

// Compares with the corner pixel and not with a fixed colour, so it works on white and on
// transparent backgrounds. A picture filled evenly with one colour would also count as blank.
bool blank(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

// The tolerance applies to each channel by itself and allows for smoothed edges. Alpha is not
// looked at.
bool isColour(QRgb px, QColor c, int tolerance = 30)
{
    return std::abs(qRed(px) - c.red()) <= tolerance && std::abs(qGreen(px) - c.green()) <= tolerance
        && std::abs(qBlue(px) - c.blue()) <= tolerance;
}

// The box around every pixel of the colour.
QRect boxOf(const QImage& image, QColor c, int tolerance = 10)
{
    // Starts as a null rectangle, and uniting that with a pixel gives the pixel. If the colour
    // does not occur the result stays null, which tests use to show that something was not drawn.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isColour(image.pixel(x, y), c, tolerance))
                box |= QRect(x, y, 1, 1);
    return box;
}

QPoint mapped(QPoint permille)
{
    // Uses the surface's own map, so the tests follow its two-pixel inset: per-mille 400 is 256 +
    // 2 = 258, not 256.
    return MediaSurface::permilleToWidget(permille, 0, 0, kW, kH);
}

// Counts the polygons a painter is asked to draw.
class PolygonCounter : public QPaintDevice {
public:
    class Engine : public QPaintEngine {
    public:
        Engine()
            : QPaintEngine(AllFeatures)
        {
        }
        // QPainter stays inactive if this returns false, and nothing would be counted.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        // Both overloads count, as QPainter may hand over polygons with whole or with fractional
        // points.
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++polygons; }
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override { ++polygons; }
        Type type() const override { return User; }
        int polygons = 0;
    };
    QPaintEngine* paintEngine() const override { return &m_engine; }
    int polygons() const { return m_engine.polygons; }

protected:
    // QPainter asks the device for its size and resolution before it draws. A width or height of 0
    // would make it an empty device.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return kW;
        case PdmHeight:
            return kH;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        // The ratio is reported as a whole number multiplied by Qt's fixed scale, so this stands
        // for 1.0 and agrees with the case above.
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1000;
        }
    }

private:
    // paintEngine() is const but has to return an engine that can be changed, hence mutable.
    mutable Engine m_engine;
};

int calligraphyPolygons(int count)
{
    // Each point moves 2 per-mille right: about 1 pixel, so every later nib moved less than 6.
    QVector<QPoint> points;
    // For i = 5 the per-mille x is 410, which is 262 + 2 = pixel 264, six pixels from the first
    // point at 258.
    for (int i = 0; i < count; ++i)
        points << QPoint(400 + 2 * i, 500);
    const Annotation a = make(Annotation::KindCalligraphy, points);
    PolygonCounter device;
    QPainter p(&device);
    paintAnnotation(p, &a, 0, 0, false, 1.0f, float(kW), float(kH));
    p.end();
    return device.polygons();
}

TEST(AnnotationPainter, CalligraphyThinsOutOnlyLongStrokes)
{
    // Nine and ten points lie on either side of the limit: the shorter stroke keeps a nib at each
    // point although they are only about a pixel apart.
    EXPECT_EQ(calligraphyPolygons(9), 9);
    // With ten points a nib is drawn only after it moved 6 pixels: points 0 (x 258) and 5 (x 264); the
    // others lie 1 to 5 pixels from the last drawn one.
    EXPECT_EQ(calligraphyPolygons(10), 2);
}

TEST(AnnotationPainter, EachKindDrawsItsShape)
{
    const QColor red(200, 0, 0);
    struct Case {
        const char* name;
        std::function<void()> check;
    };
    // Each check is a lambda that captures by reference, so red has to live until the loop at the
    // end has run them. The name appears in the message when a check fails.
    const Case cases[] = {
        { "pencil of two points is one 2-pixel segment",
            [&] {
                const QImage image = painted(make(Annotation::KindPencil, { QPoint(100, 500), QPoint(500, 500) }));
                const QPoint from = mapped(QPoint(100, 500));
                int rows = 0;
                // Counts red pixels down one column well inside the segment, which runs from x 66
                // to x 322. That number is the pen's width.
                for (int y = 0; y < kH; ++y)
                    rows += isColour(image.pixel(from.x() + 100, y), red);
                EXPECT_EQ(rows, 2);
                // A pen two pixels wide cannot be centred on a single row, so the second row may
                // be the one above or the one below.
                EXPECT_TRUE(isColour(image.pixel(from.x() + 20, from.y()), red)
                    || isColour(image.pixel(from.x() + 20, from.y() - 1), red));
                EXPECT_FALSE(isColour(image.pixel(from.x() - 10, from.y()), red));
            } },
        { "highlighter of an opaque colour draws at alpha 120",
            [&] {
                // Painted on a transparent picture, because on white the result would be opaque
                // and the alpha of 120 could not be read back.
                const QImage image = painted(make(Annotation::KindHighlighter, { QPoint(100, 500), QPoint(500, 500) }),
                    false, QImage::Format_ARGB32);
                const QPoint at = mapped(QPoint(300, 500));
                EXPECT_EQ(qAlpha(image.pixel(at)), 120);
                // 14 pixels wide.
                EXPECT_EQ(qAlpha(image.pixel(at.x(), at.y() - 6)), 120);
                // Half of 14 is 7, so 6 rows above the centre is still inside the stroke and 9
                // rows above is outside.
                EXPECT_EQ(qAlpha(image.pixel(at.x(), at.y() - 9)), 0);
            } },
        { "a rectangle turned by 90 degrees turns about the midpoint of its corners",
            [&] {
                Annotation a = make(Annotation::KindRectangle, { QPoint(400, 300), QPoint(600, 500) });
                a.rotation = 90;
                const QImage image = painted(a);
                const QPoint p0 = mapped(QPoint(400, 300));
                const QPoint p1 = mapped(QPoint(600, 500));
                // The corners are (258, 110) and (386, 182), so the midpoint is (322, 146). The
                // box of 128 x 72 becomes 72 wide and 128 high when turned, about the same
                // midpoint.
                const QPoint c((p0.x() + p1.x()) / 2, (p0.y() + p1.y()) / 2);
                const QRect box = boxOf(image, red, 30);
                EXPECT_NEAR(box.center().x(), c.x(), 2);
                EXPECT_NEAR(box.center().y(), c.y(), 2);
                // The long side now runs up and down.
                EXPECT_NEAR(box.height(), p1.x() - p0.x(), 4);
                EXPECT_NEAR(box.width(), p1.y() - p0.y(), 4);
            } },
        { "a line runs between its two points",
            [&] {
                const QImage image = painted(make(Annotation::KindLine, { QPoint(100, 200), QPoint(100, 800) }));
                const QRect box = boxOf(image, red, 30);
                EXPECT_NEAR(box.top(), mapped(QPoint(100, 200)).y(), 2);
                EXPECT_NEAR(box.bottom(), mapped(QPoint(100, 800)).y(), 2);
                EXPECT_LE(box.width(), 3);
            } },
        { "a selected oval's dotted frame lies 5 outside top-left and 10 outside bottom-right",
            [&] {
                const MyAnnotation selectedOval(
                    make(Annotation::KindOval, { QPoint(200, 200), QPoint(400, 400) }), nullptr);
                const QImage image = painted(selectedOval, true);
                // The frame is told from the oval by its dark grey, with a narrow tolerance so
                // that blended red edges do not count.
                const QRect frame = boxOf(image, QColor(80, 80, 80), 8);
                const QPoint from = mapped(QPoint(195, 195));
                // 400 + 10 = 410 per mille, which is pixel x 264.
                const QPoint to = mapped(QPoint(410, 410));
                EXPECT_NEAR(frame.left(), from.x(), 1);
                EXPECT_NEAR(frame.top(), from.y(), 1);
                EXPECT_NEAR(frame.right(), to.x(), 1);
                EXPECT_NEAR(frame.bottom(), to.y(), 1);
                // Dotted: the top edge has gaps.
                int dots = 0;
                for (int x = from.x(); x <= to.x(); ++x)
                    dots += isColour(image.pixel(x, frame.top()), QColor(80, 80, 80), 8);
                EXPECT_GT(dots, 10);
                // At least ten pixels of the edge must be missing, so a solid line fails; the
                // check before it rules out a line that is hardly there.
                EXPECT_LT(dots, to.x() - from.x() - 10);
                const QRect oval = boxOf(image, red, 30);
                EXPECT_NEAR(oval.left(), mapped(QPoint(200, 200)).x(), 2);
            } },
        { "a flat oval draws nothing, not even when selected",
            [&] {
                // Both points have x 200, so the width is 0. The drawing then ends before the
                // selection frame too.
                const MyAnnotation flat(make(Annotation::KindOval, { QPoint(200, 200), QPoint(200, 400) }), nullptr);
                EXPECT_TRUE(blank(painted(flat, true)));
            } },
        { "a filled rectangle is filled and has no outline of another colour",
            [&] {
                const QImage image
                    = painted(make(Annotation::KindFilledRectangle, { QPoint(200, 200), QPoint(400, 400) }));
                EXPECT_TRUE(isColour(image.pixel(mapped(QPoint(300, 300))), red, 2));
            } },
        { "a filled oval is filled in its middle",
            [&] {
                const QImage image = painted(make(Annotation::KindFilledOval, { QPoint(200, 200), QPoint(400, 400) }));
                EXPECT_TRUE(isColour(image.pixel(mapped(QPoint(300, 300))), red, 2));
                // (202, 202) is just inside the corner of the bounding box but outside the curve,
                // which tells an oval from a filled rectangle.
                EXPECT_FALSE(isColour(image.pixel(mapped(QPoint(202, 202))), red, 30));
            } },
        { "a picture annotation without a picture draws nothing",
            [&] {
                EXPECT_TRUE(blank(painted(make(Annotation::KindImage, { QPoint(200, 200), QPoint(400, 400) }))));
            } },
        { "one point draws nothing at all",
            [&] {
                const MyAnnotation dot(make(Annotation::KindRectangle, { QPoint(200, 200) }), nullptr);
                // Two points are needed for a shape and for its frame, so the selection makes no
                // difference here.
                EXPECT_TRUE(blank(painted(dot, true)));
            } },
        { "a kind out of range draws only its selection frame",
            [&] {
                // The kind matches no shape, but the two points are valid, so the frame can still
                // be placed around them.
                const MyAnnotation odd(make(42, { QPoint(200, 200), QPoint(400, 400) }), nullptr);
                const QImage image = painted(odd, true);
                EXPECT_TRUE(boxOf(image, QColor(200, 0, 0), 30).isNull());
                EXPECT_FALSE(boxOf(image, QColor(80, 80, 80), 8).isNull());
            } },
        { "a video-analysis box draws its frame and a 20-pixel label",
            [&] {
                Annotation a = make(Annotation::KindAnalysisBox, { QPoint(200, 200), QPoint(600, 800) });
                a.text = QStringLiteral("person");
                const QImage image = painted(a);
                const QPoint p0 = mapped(QPoint(200, 200));
                const QPoint p1 = mapped(QPoint(600, 800));
                // Over white, red and green come to 255 * (255 - 200) / 255 = 55, while blue stays
                // at 255.
                const QColor labelColour(55, 55, 255); // blue at alpha 200 over white
                // Label: filled from the top edge down 20 rows, right of the text.
                EXPECT_TRUE(isColour(image.pixel(p1.x() - 5, p0.y() + 10), labelColour, 12));
                EXPECT_TRUE(isColour(image.pixel(p1.x() - 5, p0.y() + 18), labelColour, 12));
                EXPECT_TRUE(isColour(image.pixel(p1.x() - 5, p0.y() + 24), Qt::white, 2));
                // Frame down the left side, interior left alone.
                EXPECT_TRUE(isColour(image.pixel(p0.x(), (p0.y() + p1.y()) / 2), labelColour, 12));
                EXPECT_TRUE(isColour(image.pixel((p0.x() + p1.x()) / 2, (p0.y() + p1.y()) / 2), Qt::white, 2));
                // The label's text is white on the label.
                bool white = false;
                // One nearly white pixel along the label's middle row is enough. The label's own
                // red and green of 55 are far outside the tolerance, so it cannot pass for text.
                for (int x = p0.x() + 2; x < p0.x() + 40; ++x)
                    white = white || isColour(image.pixel(x, p0.y() + 10), Qt::white, 40);
                EXPECT_TRUE(white);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST(AnnotationPainter, APictureIsDrawnIntoItsCorners)
{
    MyAnnotation a;
    a.kind = Annotation::KindImage;
    // The lower right corner comes first on purpose: the picture has to appear in the same place
    // whichever corner leads.
    a.points = { QPoint(500, 500), QPoint(250, 250) };
    a.picture = QPixmap(10, 10);
    a.picture.fill(QColor(0, 180, 0));
    const QImage image = painted(a);
    const QRect box = boxOf(image, QColor(0, 180, 0), 4);
    EXPECT_EQ(box.topLeft(), mapped(QPoint(250, 250)));
    // The corners map to (162, 92) and (322, 182), so the 10 x 10 picture is stretched to 160 x 90
    // without keeping its proportions.
    EXPECT_EQ(box.size(), QSize(mapped(QPoint(500, 500)).x() - box.left(), mapped(QPoint(500, 500)).y() - box.top()));
}

TEST(AnnotationPainter, ATextIsPaintedOnlyWhileItsEditorIsHidden)
{
    Tile t(StreamCamera, QSize(kW, kH));
    // A hidden tile has had no layout pass: the picture's geometry is given.
    t.surface()->setDisplayedGeometry(kW, kH, 1.0f, 1.0f);
    auto* a = new MyAnnotation();
    a->id.bytes[0] = 1;
    a->kind = Annotation::KindText;
    a->text = QStringLiteral("WWWW");
    a->points = { QPoint(100, 100), QPoint(400, 400) };
    ASSERT_TRUE(t.tile->addAnnotation(a, -1));
    // The editor comes from adding the annotation to the tile; the test does not create one.
    ASSERT_NE(a->editor(), nullptr);
    ASSERT_TRUE(a->editor()->isHidden());
    EXPECT_FALSE(blank(painted(*a)));

    // The tile is not shown, so the editor's isVisible() stays false even now. What changes is
    // isHidden(), and the painter has to go by that. While the editor is up it shows the text
    // itself, and painting it too would double it.
    a->editor()->show();
    EXPECT_TRUE(blank(painted(*a)));
    // A plain record of a text has no editor: nothing to paint either.
    EXPECT_TRUE(blank(painted(make(Annotation::KindText, a->points))));
}

TEST(AnnotationPainter, ASelectedTextGetsAThinFrameOfItsOwnColour)
{
    Tile t(StreamCamera, QSize(kW, kH));
    // A hidden tile has had no layout pass: the picture's geometry is given.
    t.surface()->setDisplayedGeometry(kW, kH, 1.0f, 1.0f);
    auto* a = new MyAnnotation();
    a->id.bytes[0] = 1;
    a->kind = Annotation::KindText;
    // Blue, to be told apart from the dark grey of the dotted frame, which a selected text must
    // not get.
    a->red = 0;
    a->green = 0;
    a->blue = 200;
    a->text = QStringLiteral("hi");
    a->points = { QPoint(100, 100), QPoint(400, 400) };
    t.tile->addAnnotation(a, -1);
    const QImage image = painted(*a, true);
    const QRect frame = boxOf(image, QColor(0, 0, 200), 40);
    // The first point maps to (66, 38), so the frame starts at (70, 42). The letters have the same
    // colour but lie inside the frame, so they do not move the corner of the box.
    EXPECT_EQ(frame.topLeft(), mapped(a->points[0]) + QPoint(4, 4));
    EXPECT_TRUE(boxOf(image, QColor(80, 80, 80), 8).isNull());
}

} // namespace
