// Generator of the client's resource bundles, so every picture, sound and font can be made again from
// this one source:
//   make-resources images <resources dir>   SVG sources under svg/, rendered PNG/JPG files, the .qrc lists
//   make-resources sounds <resources dir>   the four WAV tones under sounds/
//   make-resources frames <out dir>         the PNG frames of the waiting animation, which
//                                            make-resources.sh joins into sharedWidgets/loadingDots.gif
//   make-resources fonts <regular.ttf> <light.ttf> <out dir>   the two brand fonts, renamed from an
//                                            openly licensed font (run by the build)
// Output depends only on this file (and, for fonts, on the input font files; make-resources.sh makes the GIF
// from the frames with ffmpeg).
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------------------
// Pictures

const char* const kGray = "#545454";
// Lighter than kGray above despite the near-identical name: kGray (#545454) draws the window and
// dialog glyphs, this one only the "_grey" set of the coreUi bundle. Swapping the two compiles
// without a word and changes the contrast of the pictures.
const char* const kGrey = "#A0A0A0";
const char* const kBlack = "#000000";
const char* const kWhite = "#FFFFFF";
// Room tool-bar icons: the blue reaches 3:1 on every light theme colour and on the green "on" buttons
// laid over them; the off-state grey reaches 3:1 on the same colours. Dark rooms take the white twins.
const char* const kRoomBlue = "#184A72";
// Used where a room button shows its off state, together with a crossing stroke: micoff_v2,
// speakeroff_v2 and cameraoff_v2. The on state of the same buttons takes kRoomBlue.
const char* const kRoomOff = "#6B6B6B";
// Shared by the logos, the lit dot of the waiting animation and several "active" marks, so a new
// value here recolours them together. Some SVG bodies carry #0E9992 written out (the globe and one
// of the backgrounds) and have to be changed by hand.
const char* const kAccent = "#0E9992";

// One output picture. The path does three jobs: its first folder names the bundle, its extension
// selects PNG or JPEG in render(), and with the extension swapped it names the SVG source. Width
// and height are the pixels at factor 1; the scaled copies multiply them.
struct Picture {
    QString path; // inside the resources dir, e.g. "sharedWidgets/online.png"
    int width;
    int height;
    QString svg; // whole SVG document
};

// Wraps a body in a complete SVG document. w and h are the nominal pixel size, vbW and vbH the
// grid the body's coordinates are written in, so one 24 x 24 drawing serves a 12-pixel and a
// 48-pixel picture alike.
QString svgDoc(int w, int h, int vbW, int vbH, const QString& body)
{
    // The body goes in with the last arg() call. Each arg() fills the lowest numbered marker still
    // in the string, so a body inserted earlier that held a "%1" of its own would be filled with
    // the following values.
    return QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">\n"
        "%5\n</svg>\n")
        .arg(w)
        .arg(h)
        .arg(vbW)
        .arg(vbH)
        .arg(body);
}

// A line-drawn glyph on a 24 x 24 grid; "$c" in the body is the colour.
QString glyph(const QString& body, const char* colour, double strokeWidth = 2.0)
{
    // Works on a copy because the shared glyph constants must keep their "$c" for the next colour.
    // The group sets fill to none, so a shape that should be solid says fill="$c" itself, as the
    // inner dot of kRecord does. The bodies are bare fragments, which lets callers join them
    // before the call: kMic + kSlash becomes one crossed-out microphone.
    QString b = body;
    b.replace(QStringLiteral("$c"), QString::fromLatin1(colour));
    // The stroke width is in grid units, not pixels. A width of 2 on the 24-unit grid is 1 pixel
    // wide in a 12-pixel icon and 4 pixels wide in a 48-pixel one, which is why small pictures
    // often ask for a heavier stroke.
    return QStringLiteral("<g fill=\"none\" stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"round\" "
                          "stroke-linejoin=\"round\">%3</g>")
        .arg(QString::fromLatin1(colour))
        .arg(strokeWidth)
        .arg(b);
}

// Returns the ten corners of a five-pointed star for a polygon's points attribute, alternating
// between the outer and the inner radius.
QString starPoints(double cx, double cy, double outer, double inner)
{
    QStringList pts;
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2) ? inner : outer;
        // The start at -90 degrees puts the first tip at the top, as y grows downwards in SVG;
        // each further corner is 36 degrees on. For the applause star (centre 12, 12.5, outer
        // 10.5) the first corner is 12.00,2.00 and the two lowest tips lie at y 20.99, inside the
        // 24-unit grid.
        const double a = -M_PI / 2 + i * M_PI / 5;
        // Two fixed decimals keep the text of the SVG sources short and free of exponents or long
        // fractions.
        pts << QStringLiteral("%1,%2").arg(cx + r * std::cos(a), 0, 'f', 2).arg(cy + r * std::sin(a), 0, 'f', 2);
    }
    return pts.join(QLatin1Char(' '));
}

// Line glyphs, 24 x 24.
const QString kClose = QStringLiteral("<path d=\"M6 6 L18 18 M18 6 L6 18\"/>");
const QString kMinimize = QStringLiteral("<path d=\"M5 13 H19\"/>");
const QString kMaximize = QStringLiteral("<rect x=\"5\" y=\"5\" width=\"14\" height=\"14\"/>");
const QString kRestore
    = QStringLiteral("<rect x=\"5\" y=\"9\" width=\"10\" height=\"10\"/><path d=\"M9 9 V5 H19 V15 H15\"/>");
const QString kChevronRight = QStringLiteral("<path d=\"M9 6 L15 12 L9 18\"/>");
const QString kChevronLeft = QStringLiteral("<path d=\"M15 6 L9 12 L15 18\"/>");
const QString kChevronDown = QStringLiteral("<path d=\"M6 9 L12 15 L18 9\"/>");
const QString kHelp = QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M9.5 9.5 A2.5 2.5 0 1 1 13 11.8 "
                                     "C12.3 12.2 12 12.8 12 13.5 V14\"/><circle cx=\"12\" cy=\"17\" r=\"0.6\"/>");
const QString kEdit = QStringLiteral("<path d=\"M4 20 L5 15 L15 5 L19 9 L9 19 Z M13 7 L17 11\"/>");
const QString kPerson = QStringLiteral("<circle cx=\"12\" cy=\"8\" r=\"4\"/><path d=\"M4 21 C4 16.5 7.5 14 12 14 "
                                       "C16.5 14 20 16.5 20 21\"/>");
const QString kAddContact = QStringLiteral("<circle cx=\"9\" cy=\"8\" r=\"4\"/><path d=\"M2 21 C2 16.5 5 14 9 14 "
                                           "C13 14 16 16.5 16 21 M19 6 V12 M16 9 H22\"/>");
// A floppy disk: the body with its cut corner, the shutter and the label.
const QString kSave = QStringLiteral("<path d=\"M4 3 H17 L21 7 V21 H3 V3 Z M7 3 V9 H15 V3 M7 21 V14 H17 V21\"/>");
const QString kAddRoom
    = QStringLiteral("<path d=\"M3 11 L10 4 L17 11 V20 H3 Z M8 20 V15 H12 V20 M20 3 V9 M17 6 H23\"/>");
const QString kHome = QStringLiteral("<path d=\"M3 11 L12 3 L21 11 M5 9 V21 H19 V9 M10 21 V15 H14 V21\"/>");
const QString kCheck = QStringLiteral("<path d=\"M5 12 L10 17 L19 7\"/>");
const QString kMic = QStringLiteral("<rect x=\"9\" y=\"3\" width=\"6\" height=\"11\" rx=\"3\"/>"
                                    "<path d=\"M6 11 A6 6 0 0 0 18 11 M12 17 V21 M8 21 H16\"/>");
// Ends at x 13, which leaves the right part of the grid to kWaves (sound on) or kMute (sound off).
// Widening the speaker would run it into both.
const QString kSpeaker = QStringLiteral("<path d=\"M4 9 H8 L13 5 V19 L8 15 H4 Z\"/>");
const QString kWaves = QStringLiteral("<path d=\"M16 9 A4 4 0 0 1 16 15 M18.5 6.5 A7.5 7.5 0 0 1 18.5 17.5\"/>");
const QString kMute = QStringLiteral("<path d=\"M16 9 L21 15 M21 9 L16 15\"/>");
const QString kCamera = QStringLiteral(
    "<rect x=\"2\" y=\"7\" width=\"13\" height=\"10\" rx=\"2\"/><path d=\"M15 10 L22 7 V17 L15 14 Z\"/>");
// Drawn over another glyph to mean "off". It has the same colour and width as the glyph under it,
// since glyph() strokes the joined body as one group.
const QString kSlash = QStringLiteral("<path d=\"M3 3 L21 21\"/>");
// Not a picture by itself: two short bars placed inside the body of kCamera, which spans x 2 to 15
// and y 7 to 17. The free-standing pause sign is kPauseBars.
const QString kPause = QStringLiteral("<path d=\"M7 10 V14 M10 10 V14\"/>");
const QString kShare = QStringLiteral("<rect x=\"3\" y=\"4\" width=\"18\" height=\"12\" rx=\"1\"/>"
                                      "<path d=\"M12 13 V8 M9 10.5 L12 7.5 L15 10.5 M8 20 H16 M12 16 V20\"/>");
const QString kChat = QStringLiteral("<path d=\"M4 5 H20 V15 H11 L6 19 V15 H4 Z M8 9 H16 M8 12 H13\"/>");
const QString kFileTransfer = QStringLiteral("<path d=\"M7 4 V18 M4 15 L7 18 L10 15 M17 20 V6 M14 9 L17 6 L20 9\"/>");
const QString kFolder = QStringLiteral("<path d=\"M3 6 H9 L11 8 H21 V19 H3 Z\"/>");
const QString kPeople = QStringLiteral("<circle cx=\"9\" cy=\"8\" r=\"3.5\"/><path d=\"M2 20 C2 16 5 13.5 9 13.5 "
                                       "C13 13.5 16 16 16 20\"/><circle cx=\"17\" cy=\"7\" r=\"3\"/>"
                                       "<path d=\"M17 12.5 C20 12.5 22 14.5 22 18\"/>");
const QString kWhiteboard = QStringLiteral("<rect x=\"3\" y=\"4\" width=\"18\" height=\"12\" rx=\"1\"/>"
                                           "<path d=\"M8 16 L6 21 M16 16 L18 21 M6 12 C8 8 10 8 11 11 C12 14 15 "
                                           "12 17 8\"/>");
const QString kCall = QStringLiteral("<path d=\"M5 4 L9 4 L11 9 L8.5 10.5 C9.5 12.5 11.5 14.5 13.5 15.5 L15 13 "
                                     "L20 15 L20 19 C20 20 19 21 18 21 C10 20.5 3.5 14 3 6 C3 5 4 4 5 4 Z\"/>");
const QString kKey = QStringLiteral("<circle cx=\"7.5\" cy=\"12\" r=\"4\"/><path d=\"M11.5 12 H21 M18 12 V15 "
                                    "M21 12 V15\"/>");
const QString kLock = QStringLiteral("<rect x=\"5\" y=\"11\" width=\"14\" height=\"10\" rx=\"2\"/>"
                                     "<path d=\"M8 11 V8 A4 4 0 0 1 16 8 V11 M12 15 V17\"/>");
const QString kPrint = QStringLiteral("<path d=\"M7 9 V3 H17 V9\"/><rect x=\"3\" y=\"9\" width=\"18\" height=\"8\" "
                                      "rx=\"1\"/><rect x=\"7\" y=\"14\" width=\"10\" height=\"7\"/>");
const QString kExportPdf = QStringLiteral("<path d=\"M6 3 H14 L18 7 V21 H6 Z M14 3 V7 H18 M12 10 V17 M9 14 L12 17 "
                                          "L15 14\"/>");
const QString kUndo = QStringLiteral("<path d=\"M9 5 L4 10 L9 15 M4 10 H15 A5 5 0 0 1 15 20 H11\"/>");
const QString kRedo = QStringLiteral("<path d=\"M15 5 L20 10 L15 15 M20 10 H9 A5 5 0 0 0 9 20 H13\"/>");
const QString kCut = QStringLiteral("<circle cx=\"6\" cy=\"18\" r=\"3\"/><circle cx=\"18\" cy=\"18\" r=\"3\"/>"
                                    "<path d=\"M8 16 L17 3 M16 16 L7 3\"/>");
const QString kCopy = QStringLiteral("<rect x=\"8\" y=\"8\" width=\"12\" height=\"13\" rx=\"1\"/>"
                                     "<path d=\"M16 8 V4 H4 V17 H8\"/>");
const QString kPaste = QStringLiteral("<rect x=\"5\" y=\"4\" width=\"14\" height=\"17\" rx=\"1\"/>"
                                      "<rect x=\"9\" y=\"2\" width=\"6\" height=\"4\" rx=\"1\"/>"
                                      "<path d=\"M8 11 H16 M8 15 H14\"/>");
const QString kBold = QStringLiteral("<path d=\"M7 4 H13 A4 4 0 0 1 13 12 H7 Z M7 12 H14 A4 4 0 0 1 14 20 H7 Z\"/>");
const QString kItalic = QStringLiteral("<path d=\"M10 4 H18 M6 20 H14 M14 4 L10 20\"/>");
const QString kUnderline = QStringLiteral("<path d=\"M7 4 V11 A5 5 0 0 0 17 11 V4 M5 21 H19\"/>");
const QString kAlignLeft = QStringLiteral("<path d=\"M4 5 H20 M4 10 H14 M4 15 H20 M4 20 H12\"/>");
const QString kAlignCenter = QStringLiteral("<path d=\"M4 5 H20 M7 10 H17 M4 15 H20 M8 20 H16\"/>");
const QString kAlignRight = QStringLiteral("<path d=\"M4 5 H20 M10 10 H20 M4 15 H20 M12 20 H20\"/>");
const QString kAlignJustify = QStringLiteral("<path d=\"M4 5 H20 M4 10 H20 M4 15 H20 M4 20 H20\"/>");
const QString kGallery = QStringLiteral("<rect x=\"3\" y=\"4\" width=\"8\" height=\"7\"/><rect x=\"13\" y=\"4\" "
                                        "width=\"8\" height=\"7\"/><rect x=\"3\" y=\"13\" width=\"8\" height=\"7\"/>"
                                        "<rect x=\"13\" y=\"13\" width=\"8\" height=\"7\"/>");
const QString kSpeakerLayout = QStringLiteral("<rect x=\"3\" y=\"3\" width=\"18\" height=\"12\"/><rect x=\"3\" "
                                              "y=\"17\" width=\"5\" height=\"4\"/><rect x=\"9.5\" y=\"17\" "
                                              "width=\"5\" height=\"4\"/><rect x=\"16\" y=\"17\" width=\"5\" "
                                              "height=\"4\"/>");
const QString kPosCenter = QStringLiteral("<rect x=\"2\" y=\"4\" width=\"20\" height=\"16\"/>"
                                          "<rect x=\"8\" y=\"8\" width=\"8\" height=\"8\"/>");
const QString kPosLeft = QStringLiteral("<rect x=\"2\" y=\"4\" width=\"20\" height=\"16\"/>"
                                        "<rect x=\"4\" y=\"7\" width=\"6\" height=\"10\"/>");
const QString kPosPopOut = QStringLiteral("<path d=\"M14 4 H20 V10 M20 4 L12 12 M18 14 V20 H4 V6 H10\"/>");
const QString kToolbarOpen = QStringLiteral("<path d=\"M13 6 L7 12 L13 18 M19 6 L13 12 L19 18\"/>");
const QString kToolbarClose = QStringLiteral("<path d=\"M5 6 L11 12 L5 18 M11 6 L17 12 L11 18\"/>");
// This glyph reaches x 27 and so does not fit the 24 x 24 grid of the others. It has to go through
// raw() with a 30 x 24 view box, as snap_v2 and snap_dark do; through icon() its right side would
// be cut off.
const QString kSnapCamera = QStringLiteral("<path d=\"M3 8 H9 L11 5 H19 L21 8 H27 V21 H3 Z\"/>"
                                           "<circle cx=\"15\" cy=\"14\" r=\"4.5\"/>");

// Two palms leaning into each other, with the short strokes of the clap above them.
const QString kClapHands = QStringLiteral("<rect x=\"5\" y=\"8\" width=\"6.5\" height=\"13\" rx=\"3.2\" "
                                          "transform=\"rotate(12 8.25 21)\"/><rect x=\"12.5\" y=\"8\" "
                                          "width=\"6.5\" height=\"13\" rx=\"3.2\" transform=\"rotate(-12 "
                                          "15.75 21)\"/><path d=\"M12 1.5 V4 M6.5 2.8 L7.8 5 M17.5 2.8 L16.2 "
                                          "5\"/>");
// An open hand held up.
const QString kHand = QStringLiteral("<path d=\"M8 13 V6 A1.5 1.5 0 0 1 11 6 V11 M11 11 V4.5 A1.5 1.5 0 0 1 14 4.5 "
                                     "V11 M14 11 V5.5 A1.5 1.5 0 0 1 17 5.5 V12 M17 12 V8.5 A1.5 1.5 0 0 1 20 8.5 "
                                     "V15 C20 19 17 22 13 22 C10 22 8.5 20.5 7 18 L4.5 13.5 A1.5 1.5 0 0 1 7 12 "
                                     "L8 13.5\"/>");
// One large tile with a pin: the pinned person fills the panel.
const QString kPinnedLayout = QStringLiteral("<rect x=\"3\" y=\"4\" width=\"18\" height=\"16\" rx=\"1\"/>"
                                             "<path d=\"M12 17 C9.5 14 8.5 12.4 8.5 10.5 A3.5 3.5 0 0 1 15.5 "
                                             "10.5 C15.5 12.4 14.5 14 12 17 Z\"/><circle cx=\"12\" cy=\"10.5\" "
                                             "r=\"0.8\"/>");
const QString kPin = QStringLiteral("<path d=\"M9 3 H15 M10 3 V9 L7 13 H17 L14 9 V3 M12 13 V21\"/>");
const QString kRecord = QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"8.5\"/><circle cx=\"12\" cy=\"12\" r=\"4\" "
                                       "fill=\"$c\"/>");
const QString kPauseBars = QStringLiteral("<path d=\"M9 6 V18 M15 6 V18\"/>");
const QString kPlayArrow = QStringLiteral("<path d=\"M8 5 L19 12 L8 19 Z\"/>");
const QString kStopSquare = QStringLiteral("<rect x=\"6\" y=\"6\" width=\"12\" height=\"12\" rx=\"1\" "
                                           "fill=\"$c\"/>");
// A rubber lying on its side, the end that rubs filled, over the line it wipes.
const QString kEraser = QStringLiteral("<path d=\"M9 20 L4 15 L14 5 L20 11 L11 20 Z M14.5 20 H20\"/>"
                                       "<path d=\"M4 15 L9 10 L15 16 L11 20 H9 Z\" fill=\"$c\"/>");
const QString kPicInPic = QStringLiteral("<rect x=\"2\" y=\"4\" width=\"20\" height=\"16\" rx=\"1\"/>"
                                         "<rect x=\"12\" y=\"12\" width=\"7\" height=\"5\"/>");
const QString kSend = QStringLiteral("<path d=\"M3 11 L21 3 L14 21 L11 13 Z M11 13 L21 3\"/>");

// Builds the toothed outline as a polygon and adds the axle hole, always of radius 3, as a circle.
// Four points make one tooth: two on the outer radius, then two on the inner one.
QString gearPath(double cx, double cy, double outer, double inner, int teeth)
{
    QStringList pts;
    for (int i = 0; i < teeth * 4; ++i) {
        // The half step back centres the first tooth on angle 0. With 8 teeth there are 32 points,
        // 11.25 degrees apart: points 0 and 1 lie at -5.625 and +5.625 degrees on the outer
        // radius, points 2 and 3 at 16.875 and 28.125 on the inner one.
        const double a = 2 * M_PI * (i - 0.5) / (teeth * 4);
        const double r = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        pts << QStringLiteral("%1,%2").arg(cx + r * std::cos(a), 0, 'f', 2).arg(cy + r * std::sin(a), 0, 'f', 2);
    }
    return QStringLiteral("<polygon points=\"%1\"/><circle cx=\"%2\" cy=\"%3\" r=\"3\"/>")
        .arg(pts.join(QLatin1Char(' ')))
        .arg(cx)
        .arg(cy);
}

// The points are in the coordinates of the surrounding document. The shape carries its own fill
// and no stroke, so it is placed in a raw body and not passed through glyph().
QString filledTriangle(const QString& points, const char* colour)
{
    return QStringLiteral("<polygon points=\"%1\" fill=\"%2\"/>").arg(points, QString::fromLatin1(colour));
}

// A status light on the 16 x 16 grid, centred at 8,8. Marks such as the clock hand or the bar are
// appended by the caller and therefore lie on top of it.
QString dot(const char* fill, double r = 6, const char* stroke = nullptr)
{
    // With a rim the stroke of 1.5 straddles the edge, so the drawn radius grows by 0.75. That is
    // why the rimmed lights ask for 5.5: they end at 6.25, close to the 6 of a plain light.
    QString s = QStringLiteral("<circle cx=\"8\" cy=\"8\" r=\"%1\" fill=\"%2\"").arg(r).arg(QString::fromLatin1(fill));
    if (stroke)
        s += QStringLiteral(" stroke=\"%1\" stroke-width=\"1.5\"").arg(QString::fromLatin1(stroke));
    return s + QStringLiteral("/>");
}

// A shaded ball: the gradient's centre sits at 35 percent from the left and the top, so the
// highlight falls on the upper left. The gradient's id is only unique within one document, so a
// picture can hold one ball.
QString ball(const char* light, const char* dark, int size)
{
    // Half a unit is left free around the ball so that its smoothed edge is not cut. At size 16
    // the radius is 7.5, which becomes 22.5 pixels in the game's 48-pixel pictures.
    const double r = size / 2.0 - 0.5;
    return QStringLiteral("<defs><radialGradient id=\"g\" cx=\"35%\" cy=\"35%\" r=\"65%\"><stop offset=\"0\" "
                          "stop-color=\"%1\"/><stop offset=\"1\" stop-color=\"%2\"/></radialGradient></defs>"
                          "<circle cx=\"%3\" cy=\"%3\" r=\"%4\" fill=\"url(#g)\"/>")
        .arg(QString::fromLatin1(light), QString::fromLatin1(dark))
        .arg(size / 2.0)
        .arg(r);
}

// A document page with a coloured band, 32 x 32.
QString fileIcon(const char* band, const QString& mark)
{
    // The mark comes last and so lies over the coloured band, which covers x 3 to 21 and y 14 to
    // 25. A mark's coordinates have to stay inside that rectangle to be readable, since the marks
    // are white and so is the page.
    return QStringLiteral(
        "<path d=\"M7 2 H20 L26 8 V30 H7 Z\" fill=\"#FFFFFF\" stroke=\"#808080\" stroke-width=\"1.2\"/>"
        "<path d=\"M20 2 V8 H26\" fill=\"none\" stroke=\"#808080\" stroke-width=\"1.2\"/>"
        "<rect x=\"3\" y=\"14\" width=\"18\" height=\"11\" rx=\"1.5\" fill=\"%1\"/>%2")
        .arg(QString::fromLatin1(band), mark);
}

// Fills the picture with a vertical gradient and lays the shapes over it. The view box equals the
// pixel size, so the shapes are written in plain pixels of the factor-1 picture.
QString backgroundDoc(int w, int h, const char* top, const char* bottom, const QString& shapes)
{
    // The gradient takes the id "bg"; a shape that brings its own gradient must use another id, as
    // the globe's "glow" does. Passing the same colour for top and bottom gives a flat ground.
    return svgDoc(w, h, w, h,
        QStringLiteral("<defs><linearGradient id=\"bg\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop "
                       "offset=\"0\" stop-color=\"%1\"/><stop offset=\"1\" stop-color=\"%2\"/>"
                       "</linearGradient></defs><rect width=\"%3\" height=\"%4\" fill=\"url(#bg)\"/>%5")
            .arg(QString::fromLatin1(top), QString::fromLatin1(bottom))
            .arg(w)
            .arg(h)
            .arg(shapes));
}

QString trees(int w, int h, const char* colour)
{
    // Places fourteen overlapping triangles by remainders instead of random numbers, so the forest
    // is the same on every run.
    QString s;
    for (int i = 0; i < 14; ++i) {
        // Stepping by 97 and wrapping at the width scatters the trees: at width 640, tree 6 stands
        // at 582 and tree 7 at 679 - 640 = 39. Trees near an edge reach past it and are cut by the
        // picture.
        const int x = (i * 97) % w;
        // The tips lie between the middle and three quarters of the height. With h = 400, tree 3
        // gets 200 + 111 % 100 = 211. The height must be at least 4, or h / 4 is zero and the
        // remainder is undefined.
        const int top = h / 2 + (i * 37) % (h / 4);
        s += QStringLiteral("<polygon points=\"%1,%2 %3,%4 %5,%4\" fill=\"%6\" opacity=\"0.8\"/>")
                 .arg(x)
                 .arg(top)
                 .arg(x - 40)
                 .arg(h)
                 .arg(x + 40)
                 .arg(QString::fromLatin1(colour));
    }
    return s;
}

QString birds(const char* colour)
{
    // Nine birds in a V: the leader and the four of the left arm come first (i 0 to 4), then the
    // four of the right arm. The positions are fixed for a picture 640 pixels wide, with the
    // leader at its centre line.
    QString s;
    for (int i = 0; i < 9; ++i) {
        // The distance from the leader in steps. The right arm starts again at 1, so the leader is
        // not drawn twice: i = 4 gives the last bird on the left at 176,224 and i = 8 its mirror
        // image on the right at 464,224.
        const int off = (i < 5) ? i : (i - 4);
        const int x = 320 + ((i < 5) ? -off * 36 : off * 36);
        const int y = 120 + off * 26;
        s += QStringLiteral("<path d=\"M%1 %2 l10 -6 l10 6\" fill=\"none\" stroke=\"%3\" stroke-width=\"3\"/>")
                 .arg(x - 10)
                 .arg(y)
                 .arg(QString::fromLatin1(colour));
    }
    return s;
}

// Returns a whole document, unlike the helpers that return a body, so its callers push it
// directly. The drawing stays on a 64-unit grid for every requested size.
QString logo(int size)
{
    // Rounded teal square with a white stroked P and a speech tail.
    return svgDoc(size, size, 64, 64,
        QStringLiteral("<rect x=\"2\" y=\"2\" width=\"60\" height=\"60\" rx=\"14\" fill=\"%1\"/>"
                       "<path d=\"M22 50 V14 H35 A11 11 0 0 1 35 36 H22\" fill=\"none\" stroke=\"#FFFFFF\" "
                       "stroke-width=\"7\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>")
            .arg(QString::fromLatin1(kAccent)));
}

// The company's mark on a 120 x 40 grid: a bird's wing in a disc, and the name "ostrel" drawn in strokes
// beside it (the same mark in each colouring).
QString ostrelMark(const char* disc, const char* wing, const char* word)
{
    // Expects a 120 x 40 view box. The disc, the wing and the letters are coloured separately
    // because the wing has to stand out from the disc: white on teal or black, but the header
    // bar's own colour on the white disc.
    return QStringLiteral(
        "<circle cx=\"20\" cy=\"20\" r=\"17\" fill=\"%1\"/><path d=\"M8 24 C14 22 18 16 "
        "21 9 C22 15 25 19 32 20 C25 22 19 26 15 31 C15 28 12 25.5 8 24 Z\" fill=\"%2\"/>"
        "<g fill=\"none\" stroke=\"%3\" stroke-width=\"2.6\" stroke-linecap=\"round\" "
        "stroke-linejoin=\"round\"><circle cx=\"49\" cy=\"24\" r=\"6\"/><path d=\"M67 19 "
        "C65.5 17.5 60.5 17.2 60.5 20.5 C60.5 24 67.5 23 67.5 27 C67.5 30.8 62 31 60 29.2 M73.5 12 V27.5 "
        "C73.5 30 75.5 30.6 77.5 29.8 M70.5 18 H77.5 M81.5 30 V18 M81.5 23 C82.5 19.5 85 17.8 88.5 18 "
        "M91.5 24 H103 C103 20.3 100.6 17.8 97.3 17.8 C94 17.8 91.5 20.6 91.5 24 C91.5 27.6 94 30.3 "
        "97.6 30.3 C99.8 30.3 101.6 29.4 102.7 28 M108.5 10 V30\"/></g>")
        .arg(QString::fromLatin1(disc), QString::fromLatin1(wing), QString::fromLatin1(word));
}

// Body on a 20 x 20 grid, kept apart from its document so that it can also be drawn at another
// size: check3.png and chkboxOn.png use it at 22 pixels, checkBox() at 20.
QString checkBoxBody(bool checked, const char* colour)
{
    QString s
        = QStringLiteral("<rect x=\"3\" y=\"3\" width=\"14\" height=\"14\" rx=\"2\" fill=\"%1\" stroke=\"%2\" "
                         "stroke-width=\"1.5\"/>")
              .arg(checked ? QString::fromLatin1(colour) : QStringLiteral("#FFFFFF"), QString::fromLatin1(colour));
    // The tick is white and needs the filled box behind it; the unticked box is white inside,
    // where the tick would not be seen.
    if (checked)
        s += QStringLiteral("<path d=\"M6 10 L9 13 L14 7\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"2\" "
                            "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
    return s;
}

QString checkBox(bool checked, const char* colour)
{
    return svgDoc(20, 20, 20, 20, checkBoxBody(checked, colour));
}

// Both states share the ring and the white inside; the checked one adds a dot of radius 4, leaving
// a white gap between dot and ring.
QString radioButton(bool checked, const char* colour)
{
    QString s = QStringLiteral("<circle cx=\"10\" cy=\"10\" r=\"7.5\" fill=\"#FFFFFF\" stroke=\"%1\" "
                               "stroke-width=\"1.5\"/>")
                    .arg(QString::fromLatin1(colour));
    if (checked)
        s += QStringLiteral("<circle cx=\"10\" cy=\"10\" r=\"4\" fill=\"%1\"/>").arg(QString::fromLatin1(colour));
    return svgDoc(20, 20, 20, 20, s);
}

// The sign-on pages: the logo in white for the dark header bar, and the Back chevrons (grey on white
// pages, white on dark ones).
void addSignOnPictures(std::vector<Picture>& list)
{
    const QString sw = QStringLiteral("sharedWidgets/");
    // The company's mark in white on the dark header bar, its wing in the bar's colour.
    list.push_back({ sw + "images/logo/ostrelLogoWhite.png", 120, 40,
        svgDoc(120, 40, 120, 40, ostrelMark(kWhite, "#425563", kWhite)) });
    // The chevrons use a stroke of 2.5 instead of the usual 2.0, in both colours alike, so the
    // grey and white twins keep the same shape.
    list.push_back({ sw + "back_chevron_gray.png", 24, 24, svgDoc(24, 24, 24, 24, glyph(kChevronLeft, kGray, 2.5)) });
    list.push_back({ sw + "back_chevron_white.png", 24, 24, svgDoc(24, 24, 24, 24, glyph(kChevronLeft, kWhite, 2.5)) });
}

// The presence pane's tool row, key row and help menu, in grey for light looks and white for dark ones.
void addPresencePanePictures(std::vector<Picture>& list)
{
    const QString sw = QStringLiteral("sharedWidgets/");
    // Puts a 24 x 24 glyph into the list at the wanted pixel size. Unlike the helpers of the same
    // name in the other functions it has no stroke parameter, so the whole pane is drawn at 2.0.
    auto icon = [&list](const QString& path, int w, int h, const QString& body, const char* colour) {
        list.push_back({ path, w, h, svgDoc(w, h, 24, 24, glyph(body, colour, 2.0)) });
    };
    const QString calendar = QStringLiteral("<rect x=\"4\" y=\"5\" width=\"16\" height=\"15\" rx=\"1.5\"/>"
                                            "<path d=\"M4 10 H20 M8 3 V7 M16 3 V7 M9 15 L11 17 L15 13\"/>");
    // Each dot is a line half a unit long; the round caps of width 3.5 turn it into a dot. The
    // width on the path itself overrides the one glyph() sets on the group.
    const QString dots = QStringLiteral("<path d=\"M5 12 H5.5 M12 12 H12.5 M19 12 H19.5\" stroke-width=\"3.5\" "
                                        "stroke-linecap=\"round\"/>");
    const QString lines = QStringLiteral("<path d=\"M4 7 H20 M4 12 H20 M4 17 H20\"/>");
    const QString envelope = QStringLiteral("<rect x=\"3\" y=\"6\" width=\"18\" height=\"12\" rx=\"1\"/>"
                                            "<path d=\"M3 7 L12 13 L21 7\"/>");
    const QString upload = QStringLiteral("<path d=\"M12 16 V4 M7 9 L12 4 L17 9 M4 16 V20 H20 V16\"/>");
    const QString globe = QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M3 12 H21 M12 3 "
                                         "C8 7 8 17 12 21 M12 3 C16 7 16 17 12 21\"/>");
    const QString book = QStringLiteral("<path d=\"M4 5 C7 4 10 4 12 6 C14 4 17 4 20 5 V19 C17 18 14 18 12 20 "
                                        "C10 18 7 18 4 19 Z M12 6 V20\"/>");
    icon(sw + "downGray.png", 12, 12, kChevronDown, kGray);
    icon(sw + "downWhite.png", 12, 12, kChevronDown, kWhite);
    icon(sw + "images/more_gray.png", 24, 24, dots, kGray);
    icon(sw + "menu_ics.png", 24, 24, lines, kWhite);
    icon(sw + "editEvent.png", 24, 24, calendar, kGray);
    icon(sw + "editEventWhite.png", 24, 24, calendar, kWhite);
    icon(sw + "key_gray.png", 24, 24, kKey, kGray);
    icon(sw + "send_gray.png", 24, 24, kSend, kGray);
    icon(sw + "documentation.png", 20, 20, book, kGray);
    icon(sw + "email.png", 20, 20, envelope, kGray);
    icon(sw + "uploadLogs.png", 20, 20, upload, kGray);
    icon(sw + "publicWeb.png", 20, 20, globe, kGray);
}

// The media tile: title-bar buttons drawn white over the picture, its status lights, the press
// indicator, the pointer arrow of other participants, the talking mark and the empty-tile camera.
void addMediaTilePictures(std::vector<Picture>& list)
{
    const QString sw = QStringLiteral("sharedWidgets/");
    // Local to this function, like its twins elsewhere: it captures the list and fixes the grid at
    // 24 x 24. Bodies on another grid or with fixed colours go through raw() below.
    auto icon
        = [&list](const QString& path, int w, int h, const QString& body, const char* colour, double stroke = 2.0) {
              list.push_back({ path, w, h, svgDoc(w, h, 24, 24, glyph(body, colour, stroke)) });
          };
    // Takes a finished body and the grid it was drawn on. Nothing is recoloured here, so "$c" must
    // already have been replaced: a glyph has to pass through glyph() first.
    auto raw = [&list](const QString& path, int w, int h, int vbW, int vbH, const QString& body) {
        list.push_back({ path, w, h, svgDoc(w, h, vbW, vbH, body) });
    };
    // The plus sign belongs inside this lens, whose centre is 10,10. The zoom-out picture of the
    // chat tab's bar repeats the same lens with a minus, so a change here has to be made there too
    // if the pair is to match.
    const QString lens = QStringLiteral("<circle cx=\"10\" cy=\"10\" r=\"6.5\"/><path d=\"M15 15 L21 21\"/>");
    const QString plus = QStringLiteral("<path d=\"M7 10 H13 M10 7 V13\"/>");
    // Camera tiles carry their buttons over the dark picture; the share window along its light bottom
    // strip, so its zoom and fit buttons are grey.
    icon(sw + "zoominlite.png", 22, 22, lens + plus, kWhite);
    icon(sw + "zoomin.png", 22, 22, lens + plus, kGray);
    // Fit to page: four corner arrows pointing outward; actual size: a frame holding "1:1".
    icon(sw + "stretchOn.png", 24, 24,
        QStringLiteral("<path d=\"M4 9 V4 H9 M4 4 L10 10 M15 4 H20 V9 M20 4 L14 10 M4 15 V20 H9 M4 20 L10 14 "
                       "M20 15 V20 H15 M20 20 L14 14\"/>"),
        kGray);
    icon(sw + "actualOn.png", 24, 24,
        QStringLiteral("<rect x=\"3\" y=\"5\" width=\"18\" height=\"14\" rx=\"1.5\"/><path d=\"M8 10 L9.5 9 V15 "
                       "M12 11 V11.2 M12 14 V14.2 M14.5 10 L16 9 V15\"/>"),
        kGray, 1.8);
    icon(sw + "minimize.png", 26, 23, kMinimize, kWhite, 2.2);
    icon(sw + "close_large3.png", 23, 23, kClose, kWhite, 2.2);
    raw(sw + "greenLight.png", 18, 18, 16, 16, dot("#2EB82E", 5.5, "#FFFFFF"));
    raw(sw + "redLight.png", 18, 18, 16, 16, dot("#E02020", 5.5, "#FFFFFF"));
    // Press indicator: a gauge whose needle points low (good), high (bad) or to the middle (unknown).
    const QString gauge = QStringLiteral("<path d=\"M3 17 A9 9 0 0 1 21 17\" fill=\"none\" stroke=\"%1\" "
                                         "stroke-width=\"2.5\" stroke-linecap=\"round\"/><path d=\"M12 17 L%2\" "
                                         "stroke=\"#FFFFFF\" stroke-width=\"2\" stroke-linecap=\"round\"/>"
                                         "<circle cx=\"12\" cy=\"17\" r=\"1.8\" fill=\"#FFFFFF\"/>");
    // Both markers are filled in one call: the arc's colour and the end point of the needle, which
    // starts at 12,17. The end 6.5,12.5 leans left, 17.5,12.5 is its mirror image and 12,9 points
    // straight up.
    raw(sw + "perfGood.png", 24, 24, 24, 24, gauge.arg(QStringLiteral("#2EB82E"), QStringLiteral("6.5 12.5")));
    raw(sw + "perfBad.png", 24, 24, 24, 24, gauge.arg(QStringLiteral("#E02020"), QStringLiteral("17.5 12.5")));
    raw(sw + "perfWarn.png", 24, 24, 24, 24, gauge.arg(QStringLiteral("#F2B705"), QStringLiteral("12 9")));
    raw(sw + "arrow_cursor.png", 24, 24, 24, 24,
        QStringLiteral("<path d=\"M3 2 L3 19 L7.5 15 L10.5 22 L13.5 20.8 L10.5 14 L16.5 14 Z\" fill=\"#E02020\" "
                       "stroke=\"#FFFFFF\" stroke-width=\"1.3\" stroke-linejoin=\"round\"/>"));
    // The disc is partly transparent black, so the green glyph stays readable over a bright
    // picture while the tile still shows through around it.
    raw(sw + "talking_indicator.png", 28, 28, 24, 24,
        QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"11\" fill=\"#000000\" fill-opacity=\"0.55\"/>")
            + glyph(kSpeaker + kWaves, "#3FD23F", 1.8));
    raw(sw + "images/camera_gray.png", 96, 96, 24, 24, glyph(kCamera, "#7A7A7A", 1.4));
    // Transfer control on the share panel: a pointer handed along an arrow to the right; taking it back
    // crosses the arrow out in red.
    const QString handOver = QStringLiteral("<path d=\"M2 3 L2 12 L4.5 9.8 L6.2 13.5 L7.8 12.8 L6.1 9.2 L9.5 9.2 Z\" "
                                            "fill=\"#184A72\"/><path d=\"M11 8 H21 M17.5 4.5 L21 8 L17.5 11.5\" "
                                            "fill=\"none\" stroke=\"#184A72\" stroke-width=\"1.8\" "
                                            "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
    // The two transfer pictures share the handOver drawing on a 24 x 16 grid, one grid unit to a
    // pixel. The second lays the red cross over the arrow, so the cross must come after it in the
    // body.
    raw(sw + "transferControlSmall.png", 24, 16, 24, 16, handOver);
    raw(sw + "stopTransferControlSmall.png", 24, 16, 24, 16,
        handOver
            + QStringLiteral("<path d=\"M12.5 3 L21.5 13 M21.5 3 L12.5 13\" stroke=\"#E02020\" stroke-width=\"2\" "
                             "stroke-linecap=\"round\"/>"));
}

// The room window: the black logo of light rooms, the recorder's pointer, the permission marks of the
// people menu, the light-room share and snapshot buttons, the View menu's marks, the network bars and
// the small close and link pictures of the left pane.
void addRoomWindowPictures(std::vector<Picture>& list)
{
    const QString sw = QStringLiteral("sharedWidgets/");
    const QString room = QStringLiteral("sharedWidgets/images/room/");
    auto icon
        = [&list](const QString& path, int w, int h, const QString& body, const char* colour, double stroke = 2.0) {
              list.push_back({ path, w, h, svgDoc(w, h, 24, 24, glyph(body, colour, stroke)) });
          };
    auto raw = [&list](const QString& path, int w, int h, int vbW, int vbH, const QString& body) {
        list.push_back({ path, w, h, svgDoc(w, h, vbW, vbH, body) });
    };
    // The company's mark in black for light rooms.
    raw(sw + "images/logo/ostrelLogoBlack.png", 120, 40, 120, 40, ostrelMark("#222222", kWhite, "#222222"));
    // The recorder's pointer is the media tile's arrow_cursor.png.
    const QString mic = QStringLiteral("<rect x=\"9\" y=\"3\" width=\"6\" height=\"11\" rx=\"3\"/>"
                                       "<path d=\"M6 11 A6 6 0 0 0 18 11 M12 17 V21 M9 21 H15\"/>");
    // This microphone and camera are drawn separately from kMic and kCamera with slightly
    // different measures. Editing the shared glyphs leaves the four permission marks as they are.
    const QString camera = QStringLiteral("<rect x=\"2\" y=\"7\" width=\"14\" height=\"10\" rx=\"1.5\"/>"
                                          "<path d=\"M16 11 L22 7.5 V16.5 L16 13\"/>");
    icon(sw + "micPermOn.png", 16, 16, mic, "#2E9B2E");
    icon(sw + "micPermOff.png", 16, 16, mic + kSlash, "#C62828");
    icon(sw + "videoPermOn.png", 16, 16, camera, "#2E9B2E");
    icon(sw + "videoPermOff.png", 16, 16, camera + kSlash, "#C62828");
    // Light rooms: the share and snapshot buttons in the dark blue of the other light-room pictures.
    icon(room + "share_dark.png", 32, 32, kShare, kRoomBlue);
    // Goes through raw() because the camera glyph needs a grid 30 units wide; the glyph is still
    // coloured by glyph() first.
    raw(room + "snap_dark.png", 30, 24, 30, 24, glyph(kSnapCamera, kRoomBlue));
    raw(room + "shareOn.png", 32, 32, 24, 24,
        "<rect x=\"2\" y=\"3\" width=\"20\" height=\"14\" rx=\"2\" fill=\"#2EB82E\"/>"
        "<path d=\"M8 21 H16 M12 17 V21\" stroke=\"#2EB82E\" stroke-width=\"2\" stroke-linecap=\"round\"/>"
        "<path d=\"M12 6.5 V13.5 M8.8 9.5 L12 6.5 L15.2 9.5\" fill=\"none\" stroke=\"#FFFFFF\" "
        "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
    const QString bin
        = QStringLiteral("<path d=\"M4 6 H20 M9 6 V4 H15 V6 M6 6 L7 21 H17 L18 6 M10 10 V17 M14 10 V17\"/>");
    icon(sw + "deleteAll.png", 24, 24, bin, kRoomBlue);
    // The white bin is written to two folders, here and under images/room/ on the next line. The
    // two are separate resource paths, so dropping one breaks whatever loads that path even though
    // the pictures are the same.
    icon(sw + "deleteAllwhite.png", 24, 24, bin, kWhite);
    icon(room + "deleteAllwhite.png", 24, 24, bin, kWhite);
    // The View menu's marks, small and filled so they read beside the menu texts.
    icon(room + "peopleAct.png", 16, 16,
        "<circle cx=\"9\" cy=\"8\" r=\"3.5\"/><path d=\"M2 20 C2 16 5 13.5 9 13.5 C13 13.5 16 16 16 20 Z "
        "M16 4.5 A3.5 3.5 0 0 1 16 11.5 M18 13.8 C20.5 14.6 22 16.8 22 20\"/>",
        kRoomBlue);
    icon(room + "contentAct.png", 16, 16, kFolder, kRoomBlue);
    icon(room + "chatAct.png", 16, 16, kChat, kRoomBlue);
    icon(room + "questionAct.png", 16, 16, kHelp, kRoomBlue);
    // The outline takes the colour passed in, while the dabs name fixed fills of their own and are
    // outlined in grey with the rest.
    icon(sw + "wbColor.png", 20, 20,
        "<path d=\"M12 3 A9 9 0 1 0 12 21 C13.5 21 14 20 13.3 18.8 C12.5 17.4 13.4 16 15 16 H17 A4 4 0 0 0 21 12 "
        "C21 7 17 3 12 3 Z\"/><circle cx=\"7.5\" cy=\"11\" r=\"1.3\" fill=\"#D93025\"/>"
        "<circle cx=\"10\" cy=\"7\" r=\"1.3\" fill=\"#2EB82E\"/><circle cx=\"15\" cy=\"7.5\" r=\"1.3\" "
        "fill=\"#1E64C8\"/>",
        kGray);
    icon(sw + "config.png", 20, 20, "<path d=\"M4 5 H20 V15 H13 L8 19 V15 H4 Z\"/><path d=\"M8 10 H16\"/>", kGray);
    // The bars themselves come with the people list's network column (bars1 to bars5).
    icon(sw + "close_small.png", 14, 14, kClose, kGray, 2.5);
    icon(sw + "closeContent.png", 14, 14, kClose, kWhite, 2.5);
    raw(sw + "url.png", 64, 64, 24, 24,
        "<circle cx=\"12\" cy=\"12\" r=\"10\" fill=\"#1E64C8\"/><g fill=\"none\" stroke=\"#FFFFFF\" "
        "stroke-width=\"1.4\"><ellipse cx=\"12\" cy=\"12\" rx=\"4.5\" ry=\"10\"/><path d=\"M2 12 H22 "
        "M4 7 H20 M4 17 H20\"/></g>");
}

// The room's people list (microphone, speaking, video, permission and signal marks) and the content
// tree's item kinds.
void addRoomModelPictures(std::vector<Picture>& list)
{
    const QString sw = QStringLiteral("sharedWidgets/");
    const QString room = QStringLiteral("sharedWidgets/images/room/");
    auto icon
        = [&list](const QString& path, int w, int h, const QString& body, const char* colour, double stroke = 2.0) {
              list.push_back({ path, w, h, svgDoc(w, h, 24, 24, glyph(body, colour, stroke)) });
          };
    auto raw = [&list](const QString& path, int w, int h, int vbW, int vbH, const QString& body) {
        list.push_back({ path, w, h, svgDoc(w, h, vbW, vbH, body) });
    };
    // People list marks.
    icon(sw + "mic_muted_dark.png", 23, 20, kMic + kSlash, kGray);
    icon(sw + "mic_muted_light.png", 23, 20, kMic + kSlash, kWhite);
    icon(room + "speakerOn.png", 22, 22, kSpeaker + kWaves, kAccent);
    icon(room + "videoOn.png", 20, 20, kCamera, kAccent);
    raw(sw + "noOn.png", 16, 16, 24, 24,
        "<path d=\"M6 6 L18 18 M18 6 L6 18\" fill=\"none\" stroke=\"#D93025\" stroke-width=\"3\" "
        "stroke-linecap=\"round\"/>");
    // Signal bars: n of five bars filled; the plain name reads on the dark theme (light bars), "lite" on
    // the light one (dark bars), as the room window's health button uses them.
    for (int n = 1; n <= 5; ++n) {
        // Two looks for each count, told apart by the file name: bars3.png has light bars and
        // bars3lite.png dark ones. The five counts and two looks make ten pictures.
        for (const auto& look : { std::make_pair("", "#F0F0F0"), std::make_pair("lite", "#3A3A3A") }) {
            QString bars;
            for (int b = 0; b < 5; ++b) {
                // The bars are 3, 6, 9, 12 and 15 high. Taking the top as 18 - height stands them
                // on one base line, and steps of 4 put the last one at x 18 to 21, just inside the
                // 22-unit width.
                const int height = 3 + 3 * b;
                bars += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"3\" height=\"%3\" fill=\"%4\" "
                                       "fill-opacity=\"%5\"/>")
                            .arg(2 + 4 * b)
                            .arg(18 - height)
                            .arg(height)
                            .arg(QString::fromLatin1(look.second))
                            .arg(b < n ? "1" : "0.25");
            }
            raw(sw + QStringLiteral("bars%1%2.png").arg(n).arg(QString::fromLatin1(look.first)), 22, 18, 22, 18, bars);
        }
    }
    // The health button while the room connection is lost: faded bars crossed in red; "_white" reads on
    // the dark theme, the plain name on the light one.
    for (const auto& look : { std::make_pair("", "#3A3A3A"), std::make_pair("_white", "#F0F0F0") }) {
        // Same bar geometry as the signal bars above, with every bar faded, so the button does not
        // jump when the connection is lost. A change to the bars' sizes has to be made in both
        // loops.
        QString lost;
        for (int b = 0; b < 5; ++b) {
            const int height = 3 + 3 * b;
            lost += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"3\" height=\"%3\" fill=\"%4\" "
                                   "fill-opacity=\"0.3\"/>")
                        .arg(2 + 4 * b)
                        .arg(18 - height)
                        .arg(height)
                        .arg(QString::fromLatin1(look.second));
        }
        // Added after the bars so that it lies over them. It covers the upper left, above the
        // short bars, where there is free room.
        lost += QStringLiteral("<path d=\"M4 3 L13 12 M13 3 L4 12\" fill=\"none\" stroke=\"#D93025\" "
                               "stroke-width=\"2.4\" stroke-linecap=\"round\"/>");
        raw(sw + QStringLiteral("lostConnection%1.png").arg(QString::fromLatin1(look.first)), 22, 18, 22, 18, lost);
    }
    raw(sw + "images/logo/zbn.png", 50, 50, 24, 24,
        "<rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" rx=\"4\" fill=\"#184A72\"/>"
        "<path d=\"M7 8 H17 L7 16 H17\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"2.2\" "
        "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");

    // Content tree kinds.
    const QString folder = QStringLiteral("<path d=\"M3 6 H9 L11 8 H21 V19 H3 Z\" fill=\"#E8B64C\" "
                                          "stroke=\"#A67C1E\" stroke-width=\"1.2\" stroke-linejoin=\"round\"/>");
    // The shared folder below is this body with a disc and arrow laid over it, so both keep the
    // same outline and colours.
    raw(sw + "folder.png", 16, 16, 24, 24, folder);
    raw(sw + "sharefolder.png", 16, 16, 24, 24,
        folder
            + "<circle cx=\"12\" cy=\"13.5\" r=\"3.2\" fill=\"#FFFFFF\"/><path d=\"M12 15 V12 M10.6 13.2 L12 11.8 "
              "L13.4 13.2\" fill=\"none\" stroke=\"#184A72\" stroke-width=\"1.2\" stroke-linecap=\"round\"/>");
    const QString lines = QStringLiteral("<path d=\"M8 8 H16 M8 12 H16 M8 16 H13\"/>");
    raw(sw + "list.png", 16, 16, 24, 24,
        "<rect x=\"5\" y=\"3\" width=\"14\" height=\"18\" rx=\"1.5\" fill=\"#FFFFFF\" stroke=\"#545454\" "
        "stroke-width=\"1.4\"/>"
            + glyph(lines, kGray, 1.6));
    raw(sw + "thumbnail.png", 16, 16, 24, 24,
        "<rect x=\"3\" y=\"5\" width=\"18\" height=\"14\" rx=\"1.5\" fill=\"#FFFFFF\" stroke=\"#545454\" "
        "stroke-width=\"1.4\"/><circle cx=\"9\" cy=\"10\" r=\"1.8\" fill=\"#E8B64C\"/>"
        "<path d=\"M4 18 L10 13 L14 16 L17 13 L20 16 V18 Z\" fill=\"#3FAF4A\"/>");
    icon(room + "wb.png", 16, 16, kWhiteboard, kRoomBlue);
    icon(sw + "contacts-help.png", 16, 16, kHelp, kGray);
    // The questions panel: the answer column and the remove mark of questions and answers.
    icon(sw + "answer.png", 16, 16, "<path d=\"M4 5 H20 V15 H10 L6 19 V15 H4 Z\"/><path d=\"M8 9 H16 M8 12 H13\"/>",
        kRoomBlue);
    icon(sw + "deleteItem.png", 16, 16, "<circle cx=\"12\" cy=\"12\" r=\"8\"/><path d=\"M9 9 L15 15 M15 9 L9 15\"/>",
        "#C62828");
    // The events dialog: a new event, and copying a key or its attend link (a page and a page with a link).
    icon(sw + "plus.png", 16, 16, "<path d=\"M12 4 V20 M4 12 H20\"/>", "#FFFFFF", 3);
    icon(sw + "copy.png", 19, 25, kCopy, kGray);
    icon(sw + "copyLink.png", 19, 25,
        "<path d=\"M16 8 V4 H4 V17 H8\"/><rect x=\"8\" y=\"8\" width=\"12\" height=\"13\" rx=\"1\"/>"
        "<path d=\"M12 15 L16 13 M11.5 13.5 A1.6 1.6 0 0 0 12 16.5 M16.5 11.5 A1.6 1.6 0 0 1 16 14.5\"/>",
        kAccent);
    const QString clock = QStringLiteral("<circle cx=\"12\" cy=\"13\" r=\"8\"/><path d=\"M12 9 V13 L15 15 M10 3 "
                                         "H14\"/>");
    const QString chart = QStringLiteral("<path d=\"M4 20 H20 M7 20 V12 M12 20 V6 M17 20 V15\"/>");
    // The clock and the chart are each written twice, blue for the "Center" name and teal for the
    // "Left" one. The colour is the sole difference between the two pictures of a pair.
    icon(sw + "timerCenter.png", 16, 16, clock, kRoomBlue);
    icon(sw + "timerLeft.png", 16, 16, clock, kAccent);
    icon(sw + "surveyCenter.png", 16, 16, chart, kRoomBlue);
    icon(sw + "surveyLeft.png", 16, 16, chart, kAccent);
    const QString link = QStringLiteral("<path d=\"M10 14 L14 10 M8.5 11.5 L6.5 13.5 A3 3 0 0 0 10.5 17.5 "
                                        "L12.5 15.5 M11.5 8.5 L13.5 6.5 A3 3 0 0 1 17.5 10.5 L15.5 12.5\"/>");
    icon(sw + "urlTour.png", 16, 16, link + "<path d=\"M4 4 H8 M4 7 H7\"/>", kRoomBlue);
    icon(sw + "profile.png", 16, 16,
        QStringLiteral("<rect x=\"3\" y=\"5\" width=\"18\" height=\"14\" rx=\"1.5\"/><circle cx=\"9\" cy=\"11\" "
                       "r=\"2.2\"/><path d=\"M5.5 17 C6 14.5 12 14.5 12.5 17 M15 10 H18 M15 13 H18\"/>"),
        kRoomBlue, 1.6);
    icon(sw + "table.png", 16, 16,
        QStringLiteral("<rect x=\"3\" y=\"4\" width=\"18\" height=\"16\" rx=\"1\"/><path d=\"M3 9 H21 M3 14.5 H21 "
                       "M9 4 V20 M15 4 V20\"/>"),
        kRoomBlue, 1.6);
    icon(sw + "taskList.png", 16, 16,
        QStringLiteral("<path d=\"M4 6 L5.5 7.5 L8 5 M4 12 L5.5 13.5 L8 11 M4 18 L5.5 19.5 L8 17 M11 6.5 H20 "
                       "M11 12.5 H20 M11 18.5 H20\"/>"),
        kRoomBlue, 1.8);
    icon(sw + "hostedVideo.png", 16, 16,
        QStringLiteral("<rect x=\"3\" y=\"5\" width=\"18\" height=\"14\" rx=\"2\"/><path d=\"M10 9 V15 L15 12 Z\"/>"),
        kRoomBlue, 1.8);
}

// The yes/no poll's close and reset buttons, white on the poll's dark fill, and the recording tool bar's
// pause and stop buttons.
void addPollAndRecorderPictures(std::vector<Picture>& list)
{
    const QString sw = QStringLiteral("sharedWidgets/");
    auto icon
        = [&list](const QString& path, int w, int h, const QString& body, const char* colour, double stroke = 2.0) {
              list.push_back({ path, w, h, svgDoc(w, h, 24, 24, glyph(body, colour, stroke)) });
          };
    // Both sit in 20-pixel tool buttons that draw their icons at 16 pixels.
    icon(sw + "closeWhite.png", 16, 16, kClose, kWhite);
    icon(sw + "wbErase.png", 16, 16, kEraser, kWhite);
    // Drawn at 24 pixels in the tool bar's 36-pixel buttons.
    icon(sw + "images/av_pause_gray.png", 24, 24, kPauseBars, kGray, 4.0);
    icon(sw + "images/av_stop_gray.png", 24, 24, kStopSquare, kGray);
}

// The frames of the waiting dialog's animation (make-resources.sh joins them into loadingDots.gif): three
// dots, one lit at a time, left to right. Every frame has the same opaque dots on a clear ground (only
// their colour changes), as a GIF keeps no partial transparency and may leave a frame under the next.
constexpr int kLoadingDotsFrames = 3;

// Builds the frames as Picture entries but keeps them out of pictures(): their paths have no
// bundle folder, and makeFrames() puts them straight into its output folder. They therefore never
// reach the .qrc lists through makeImages().
std::vector<Picture> loadingDotsFrames()
{
    std::vector<Picture> frames;
    // The outer loop makes one frame per dot and the inner one draws every dot in every frame. The
    // dots sit at x 8, 24 and 40 with radius 5, so the 48-pixel strip is evenly filled; a higher
    // frame count would also need a wider strip.
    for (int lit = 0; lit < kLoadingDotsFrames; ++lit) {
        QString dots;
        for (int i = 0; i < kLoadingDotsFrames; ++i)
            dots += QStringLiteral("<circle cx=\"%1\" cy=\"8\" r=\"5\" fill=\"%2\"/>")
                        .arg(8 + 16 * i)
                        .arg(i == lit ? QString::fromLatin1(kAccent) : QStringLiteral("#A8DCD9"));
        frames.push_back({ QStringLiteral("loadingDots_%1.png").arg(lit), 48, 16, svgDoc(48, 16, 48, 16, dots) });
    }
    return frames;
}

// The room chat tab's tool bar: zoom out, restore the default font, delete all and the next-page chevron.
void addRoomChatTabPictures(std::vector<Picture>& list)
{
    const QString sw = QStringLiteral("sharedWidgets/");
    auto icon
        = [&list](const QString& path, int w, int h, const QString& body, const char* colour, double stroke = 2.0) {
              list.push_back({ path, w, h, svgDoc(w, h, 24, 24, glyph(body, colour, stroke)) });
          };
    // The same lens as in the media tile's zoom-in pictures, here with a minus. Size and colour
    // match zoomin.png as well, so the two buttons look like a pair.
    const QString lens = QStringLiteral("<circle cx=\"10\" cy=\"10\" r=\"6.5\"/><path d=\"M15 15 L21 21\"/>");
    icon(sw + "zoomout.png", 22, 22, lens + QStringLiteral("<path d=\"M7 10 H13\"/>"), kGray);
    icon(sw + "refresh_box.png", 22, 22,
        QStringLiteral("<rect x=\"3\" y=\"3\" width=\"18\" height=\"18\" rx=\"3\"/><path d=\"M16 9 A5 5 0 1 0 "
                       "17 13 M16 5.5 V9 H12.5\"/>"),
        kGray);
    icon(sw + "trash.png", 22, 23,
        QStringLiteral("<path d=\"M4 6 H20 M9 6 V4 H15 V6 M6 6 L7 21 H17 L18 6 M10 10 V17 M14 10 V17\"/>"), kGray);
    list.push_back({ sw + "right_chevron_gray.png", 24, 24, svgDoc(24, 24, 24, 24, glyph(kChevronRight, kGray, 2.5)) });
}

// Collects every picture of both bundles in one list, which makeImages() writes in order. Paths
// have to be unique: two entries with one path write the same files, and the later one wins. The
// SVG source drops the extension, so a .png and a .jpg of the same name would share one source.
std::vector<Picture> pictures()
{
    std::vector<Picture> list;
    // The usual route for line icons. The pixel size may differ from the 24 x 24 grid and need not
    // be square.
    auto icon
        = [&list](const QString& path, int w, int h, const QString& body, const char* colour, double stroke = 2.0) {
              list.push_back({ path, w, h, svgDoc(w, h, 24, 24, glyph(body, colour, stroke)) });
          };
    // For pictures with fixed colours or a grid of their own. The view box should match the
    // coordinates in the body; anything outside it is not drawn.
    auto raw = [&list](const QString& path, int w, int h, int vbW, int vbH, const QString& body) {
        list.push_back({ path, w, h, svgDoc(w, h, vbW, vbH, body) });
    };
    // Eight teeth between the radii 6.5 and 9.5 around the centre 12,12. With a stroke of 1.8 the
    // outline ends at about 10.4, which leaves a margin on the 24-unit grid.
    auto gear = [&list](const QString& path, const char* colour) {
        list.push_back({ path, 24, 24, svgDoc(24, 24, 24, 24, glyph(gearPath(12, 12, 9.5, 6.5, 8), colour, 1.8)) });
    };
    const QString sw = QStringLiteral("sharedWidgets/");
    const QString room = QStringLiteral("sharedWidgets/images/room/");

    // Window and dialog buttons.
    icon(sw + "closebtn.png", 16, 16, kClose, kGray);
    icon(sw + "closebtnlite.png", 16, 16, kClose, kWhite);
    icon(sw + "minbtn.png", 16, 16, kMinimize, kGray);
    icon(sw + "minbtnlite.png", 16, 16, kMinimize, kWhite);
    icon(sw + "maxbtn.png", 16, 16, kMaximize, kGray);
    icon(sw + "maxbtnlite.png", 16, 16, kMaximize, kWhite);
    icon(sw + "restorebtn.png", 16, 16, kRestore, kGray);
    icon(sw + "restorebtnlite.png", 16, 16, kRestore, kWhite);
    icon(sw + "images/close_gray.png", 18, 18, kClose, kGray);
    icon(sw + "images/minimize_gray.png", 18, 18, kMinimize, kGray);
    icon(sw + "images/help_gray.png", 20, 20, kHelp, kGray);
    icon(sw + "images/edit_gray.png", 20, 20, kEdit, kGray);
    // The task list's step buttons and its step boxes' record and delete buttons.
    icon(sw + "images/back_gray.png", 48, 48, QStringLiteral("<path d=\"M15 5 L8 12 L15 19\"/>"), kGray);
    icon(sw + "images/forward_gray.png", 48, 48, QStringLiteral("<path d=\"M9 5 L16 12 L9 19\"/>"), kGray);
    icon(sw + "sound_on_6.png", 23, 23, kSpeaker + kWaves, kAccent);
    icon(sw + "delete.png", 23, 23,
        QStringLiteral("<path d=\"M4 6 H20 M9 6 V4 H15 V6 M6 6 L7 21 H17 L18 6 M10 10 V17 M14 10 V17\"/>"), kGray);
    gear(sw + "settings_gray.png", kGray);
    gear(sw + "settings_white.png", kWhite);
    icon(sw + "images/help_white.png", 20, 20, kHelp, kWhite);
    icon(sw + "save.png", 16, 16, kSave, kGray);

    // Presence pane.
    icon(sw + "addContact.png", 24, 24, kAddContact, kGray);
    icon(sw + "addRoom.png", 24, 24, kAddRoom, kGray);
    icon(sw + "images/addContact_white.png", 24, 24, kAddContact, kWhite);
    icon(sw + "images/addRoom_white.png", 24, 24, kAddRoom, kWhite);
    // The first light uses the default radius of 6 without a rim; the two after it have the same
    // green with an orange or a blue rim, so the rim alone tells them apart.
    raw(sw + "online.png", 16, 16, 16, 16, dot("#2EB82E"));
    raw(sw + "onlineAlpha.png", 16, 16, 16, 16, dot("#2EB82E", 5.5, "#F08C00"));
    raw(sw + "onlineBeta.png", 16, 16, 16, 16, dot("#2EB82E", 5.5, "#1E64C8"));
    raw(sw + "afk.png", 16, 16, 16, 16,
        dot("#F2B705") + "<path d=\"M8 4.5 V8 H11\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"1.5\"/>");
    raw(sw + "doNotDisturb.png", 16, 16, 16, 16,
        dot("#D93025") + "<path d=\"M4.5 8 H11.5\" stroke=\"#FFFFFF\" stroke-width=\"2\"/>");
    raw(sw + "offline.png", 16, 16, 16, 16,
        "<circle cx=\"8\" cy=\"8\" r=\"5.5\" fill=\"none\" stroke=\"#9A9A9A\" stroke-width=\"2\"/>");
    raw(sw + "yellowLight.png", 16, 16, 16, 16, dot("#FFD500", 5.5, "#C9A400"));
    raw(sw + "alertInd.png", 16, 16, 16, 16, dot("#E02020", 7.5));
    // A person standing at a board, filled so it still reads at 16 pixels.
    raw(sw + "presenter.png", 16, 16, 24, 24,
        "<rect x=\"9\" y=\"2.5\" width=\"13.5\" height=\"10\" rx=\"1\" fill=\"none\" stroke=\"#1E64C8\" "
        "stroke-width=\"2\"/><path d=\"M12 7.5 H19\" stroke=\"#1E64C8\" stroke-width=\"2\"/>"
        "<circle cx=\"5.5\" cy=\"9\" r=\"3.2\" fill=\"#1E64C8\"/><path d=\"M0.5 23 V18 C0.5 15 2.5 13.5 5.5 "
        "13.5 C7.5 13.5 9 14.2 10 15.5 L13.5 12 L15 13.5 L10.5 19 V23 Z\" fill=\"#1E64C8\"/>");
    // An empty body is still a valid document: render() clears the image to transparent and draws
    // nothing. The result is a picture that takes up room and shows nothing.
    raw(sw + "blank50x16.png", 50, 16, 50, 16, QString());
    raw(sw + "blank.png", 16, 16, 16, 16, QString());
    raw(sw + "statusAvailable.png", 16, 16, 16, 16, dot("#2EB82E", 5));
    raw(sw + "statusAway.png", 16, 16, 16, 16,
        dot("#F2B705", 5) + "<path d=\"M8 5 V8 H10.5\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"1.4\"/>");
    raw(sw + "statusDND.png", 16, 16, 16, 16,
        dot("#D93025", 5) + "<path d=\"M5 8 H11\" stroke=\"#FFFFFF\" stroke-width=\"1.8\"/>");
    raw(sw + "door.png", 16, 16, 16, 16,
        "<rect x=\"3.5\" y=\"1.5\" width=\"9\" height=\"13\" fill=\"#C68642\" stroke=\"#7A4E22\"/>"
        "<circle cx=\"10\" cy=\"8.5\" r=\"1\" fill=\"#FFE08A\"/>");
    raw(sw + "door2.png", 16, 16, 16, 16,
        "<rect x=\"3.5\" y=\"1.5\" width=\"9\" height=\"13\" fill=\"#5B8DD6\" stroke=\"#2F5597\"/>"
        "<circle cx=\"10\" cy=\"8.5\" r=\"1\" fill=\"#FFFFFF\"/>");
    raw(sw + "profile_grey_ics.png", 50, 50, 24, 24,
        "<circle cx=\"12\" cy=\"12\" r=\"12\" fill=\"#D6D6D6\"/><circle cx=\"12\" cy=\"9\" r=\"4.5\" "
        "fill=\"#8C8C8C\"/><path d=\"M4.5 20 C5.5 16 8.5 15 12 15 C15.5 15 18.5 16 19.5 20 Z\" fill=\"#8C8C8C\"/>");
    raw(sw + "YesOn.png", 16, 16, 24, 24, glyph(kCheck, "#2EB82E", 3));
    // The start-page mark over a content row's icon: a green flag on a white disc, readable on thumbnails.
    raw(sw + "startupPage.png", 16, 16, 16, 16,
        "<circle cx=\"8\" cy=\"8\" r=\"7.5\" fill=\"#FFFFFF\" stroke=\"#2E8B2E\"/>"
        "<path d=\"M5.5 13 V3.5\" stroke=\"#2E8B2E\" stroke-width=\"1.5\"/>"
        "<path d=\"M6 3.5 H12 L10.5 5.75 L12 8 H6 Z\" fill=\"#2EB82E\"/>");
    raw(sw + "userGray55.png", 55, 55, 24, 24,
        "<rect width=\"24\" height=\"24\" fill=\"#D6D6D6\"/><circle cx=\"12\" cy=\"9\" r=\"4.5\" fill=\"#8C8C8C\"/>"
        "<path d=\"M3 24 C3 17.5 7 15 12 15 C17 15 21 17.5 21 24 Z\" fill=\"#8C8C8C\"/>");
    icon(sw + "ic_chevron_right_18pt.png", 18, 18, kChevronRight, kGray);
    icon(sw + "ic_chevron_right_white.png", 18, 18, kChevronRight, kWhite);
    icon(sw + "ic_expand_more_18pt.png", 18, 18, kChevronDown, kGray);
    icon(sw + "ic_expand_more_white.png", 18, 18, kChevronDown, kWhite);

    // Pop-up buttons and meters.
    raw(sw + "btnHover.png", 32, 32, 32, 32,
        "<rect x=\"1\" y=\"1\" width=\"30\" height=\"30\" rx=\"5\" fill=\"#FFFFFF\" fill-opacity=\"0.25\" "
        "stroke=\"#FFFFFF\" stroke-opacity=\"0.8\" stroke-width=\"1.5\"/>");
    raw(sw + "smallOver.png", 24, 24, 24, 24,
        "<rect x=\"1\" y=\"1\" width=\"22\" height=\"22\" rx=\"4\" fill=\"#808080\" fill-opacity=\"0.35\" "
        "stroke=\"#808080\" stroke-width=\"1\"/>");
    // The applause meter steps its five stars 16 pixels apart.
    raw(sw + "starOn.png", 16, 16, 24, 24,
        QStringLiteral("<polygon points=\"%1\" fill=\"#FFC400\" stroke=\"#C79100\" stroke-width=\"1\"/>")
            .arg(starPoints(12, 12.5, 10.5, 4.5)));
    raw(sw + "starOff.png", 16, 16, 24, 24,
        QStringLiteral("<polygon points=\"%1\" fill=\"none\" stroke=\"#A0A0A0\" stroke-width=\"1.5\"/>")
            .arg(starPoints(12, 12.5, 10.5, 4.5)));
    // Drawn from the 20-unit box body at 22 pixels. By its arguments check3.png is the ticked box
    // and chkboxOn.png the empty one, whatever the second name suggests.
    raw(sw + "check3.png", 22, 22, 20, 20, checkBoxBody(true, kAccent));
    raw(sw + "chkboxOn.png", 22, 22, 20, 20, checkBoxBody(false, kGray));
    // Waiting indicator: eight dots of rising strength.
    for (const auto& variant : { std::make_pair("running.png", kWhite), std::make_pair("runningGray.png", kGray) }) {
        // Eight dots on a circle of radius 10, 45 degrees apart. As y grows downwards they run
        // clockwise from the right: dot 0 at 26,16 has opacity 0.2, dot 2 at 16,26 has 0.4 and dot
        // 7 has 0.9, which reads as a tail behind a moving head.
        QString dots;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            dots += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"2.2\" fill=\"%3\" fill-opacity=\"%4\"/>")
                        .arg(16 + 10 * std::cos(a), 0, 'f', 2)
                        .arg(16 + 10 * std::sin(a), 0, 'f', 2)
                        .arg(QString::fromLatin1(variant.second))
                        .arg(0.2 + 0.1 * i, 0, 'f', 1);
        }
        raw(sw + variant.first, 32, 32, 32, 32, dots);
    }

    // Video tool bar.
    icon(sw + "videoLayoutGallery_white.png", 24, 24, kGallery, kWhite, 1.6);
    icon(sw + "videoLayoutSpeaker_white.png", 24, 24, kSpeakerLayout, kWhite, 1.6);
    icon(sw + "videoLayoutPin_white.png", 24, 24, kPinnedLayout, kWhite, 1.6);
    icon(sw + "videoPosCenter_white.png", 24, 24, kPosCenter, kWhite, 1.6);
    icon(sw + "videoPosLeft_white.png", 24, 24, kPosLeft, kWhite, 1.6);
    icon(sw + "videoPosPopOut_white.png", 24, 24, kPosPopOut, kWhite, 1.6);
    icon(sw + "open_toolbar_white.png", 24, 24, kToolbarOpen, kWhite);
    icon(sw + "close_toolbar_white.png", 24, 24, kToolbarClose, kWhite);
    icon(sw + "open_toolbar.png", 24, 24, kToolbarOpen, kRoomBlue);
    icon(sw + "close_toolbar.png", 24, 24, kToolbarClose, kRoomBlue);
    // Video tile buttons, drawn over the picture.
    icon(sw + "pause_white.png", 24, 24, kPauseBars, kWhite, 2.5);
    raw(sw + "play_arrow_white.png", 24, 24, 24, 24, filledTriangle("8,5 19,12 8,19", kWhite));
    // The room timer's start and stop button, on the timer's dark header strip.
    raw(sw + "start.png", 16, 16, 24, 24, filledTriangle("7,4 20,12 7,20", "#4CC35A"));
    raw(sw + "stop.png", 16, 16, 24, 24,
        "<rect x=\"5\" y=\"5\" width=\"14\" height=\"14\" rx=\"2\" fill=\"#E85A4F\"/>");
    icon(sw + "camera_snap_white.png", 24, 24, kCamera, kWhite);
    icon(sw + "pic_in_pic_white.png", 22, 22, kPicInPic, kWhite);
    icon(sw + "pinned_white.png", 24, 24, kPin, kWhite);
    icon(sw + "unpinned_white.png", 24, 24, kPin + kSlash, kWhite);
    icon(sw + "send_white.png", 24, 24, kSend, kWhite);
    icon(sw + "leftArrowWhite.png", 24, 24, kChevronLeft, kWhite, 2.5);
    icon(sw + "rightArrowWhite.png", 24, 24, kChevronRight, kWhite, 2.5);
    // The content tree's history and bookmark entries, and the survey view's tool bar.
    icon(sw + "arrow_back.png", 16, 16, QStringLiteral("<path d=\"M20 12 H5 M11 6 L5 12 L11 18\"/>"), kGray);
    icon(sw + "arrow_forward.png", 16, 16, QStringLiteral("<path d=\"M4 12 H19 M13 6 L19 12 L13 18\"/>"), kGray);
    raw(sw + "bookmark.png", 16, 16, 24, 24, "<path d=\"M6 3 H18 V21 L12 16 L6 21 Z\" fill=\"#D0312D\"/>");
    icon(sw + "filesave.png", 24, 24, kSave, kWhite);
    icon(sw + "surveyShareOff.png", 24, 24, kShare, kWhite);
    icon(sw + "surveyShare.png", 24, 24, kShare, "#4CC35A");
    // The contacts tab's tool pane (white on its dark strip) and the contact requests' add button.
    icon(sw + "contact_delete.png", 24, 24,
        QStringLiteral("<circle cx=\"9\" cy=\"8\" r=\"4\"/><path d=\"M2 21 C2 16.5 5 14 9 14 C13 14 16 16.5 16 21 "
                       "M16 9 H22\"/>"),
        kWhite);
    icon(sw + "chat_5.png", 24, 24, kChat, kWhite);
    icon(sw + "noProfile.png", 24, 24, kPerson, kWhite);
    icon(sw + "contact_add.png", 16, 16, kAddContact, kGray);
    // The text annotation's colour button: a palette with three dabs.
    raw(sw + "color.png", 16, 16, 24, 24,
        "<path d=\"M12 3 C6.5 3 3 7 3 11.5 C3 16 6.5 21 11 21 C13 21 13 19.5 12.5 18.5 C12 17 13 16 14.5 16 H17 "
        "C19.5 16 21 14 21 11.5 C21 7 17 3 12 3 Z\" fill=\"none\" stroke=\"#545454\" stroke-width=\"1.6\"/>"
        "<circle cx=\"8\" cy=\"10\" r=\"1.8\" fill=\"#D0312D\"/><circle cx=\"12\" cy=\"7\" r=\"1.8\" "
        "fill=\"#4CC35A\"/><circle cx=\"16\" cy=\"10\" r=\"1.8\" fill=\"#2B579A\"/>");
    // A camera tile's picture until the first frame: the person's outline on gray.
    raw(sw + "userGray.png", 160, 120, 32, 24,
        "<rect width=\"32\" height=\"24\" fill=\"#D6D6D6\"/><circle cx=\"16\" cy=\"9\" r=\"4.5\" "
        "fill=\"#8C8C8C\"/><path d=\"M7 24 C7 17.5 11 15 16 15 C21 15 25 17.5 25 24 Z\" fill=\"#8C8C8C\"/>");

    // File kinds.
    const QString play = QStringLiteral("<polygon points=\"10,16 10,23 16,19.5\" fill=\"#FFFFFF\"/>");
    const QString bars = QStringLiteral("<path d=\"M6 17 H18 M6 20 H18 M6 23 H14\" stroke=\"#FFFFFF\" "
                                        "stroke-width=\"1.5\"/>");
    raw(sw + "doc.png", 32, 32, 32, 32, fileIcon("#2B579A", bars));
    raw(sw + "excel.png", 32, 32, 32, 32,
        fileIcon("#217346", "<path d=\"M7 16 L17 24 M17 16 L7 24\" stroke=\"#FFFFFF\" stroke-width=\"2\"/>"));
    raw(sw + "pdf.png", 32, 32, 32, 32,
        fileIcon("#D0312D",
            "<path d=\"M7 24 V16 H11 A2.5 2.5 0 0 1 11 21 H7\" fill=\"none\" stroke=\"#FFFFFF\" "
            "stroke-width=\"1.8\"/>"));
    raw(sw + "ppt.png", 32, 32, 32, 32,
        fileIcon("#D24726", "<circle cx=\"12\" cy=\"19.5\" r=\"3.5\" fill=\"#FFFFFF\"/>"));
    raw(sw + "localVideo.png", 32, 32, 32, 32, fileIcon("#6A3FA0", play));

    // Small pictures of dialogs and the mini-game; the game's balls and their explosions fill their
    // 48-pixel hit circles.
    raw(sw + "encryption-01.png", 30, 30, 24, 24, glyph(kLock, "#2E7D32"));
    raw(sw + "earth.png", 48, 48, 32, 32,
        "<circle cx=\"16\" cy=\"16\" r=\"13\" fill=\"#2F7FD6\"/><path d=\"M9 9 C13 7 15 11 13 14 C11 17 14 19 12 24 "
        "M20 6 C18 10 22 12 25 12 M19 20 C22 18 25 20 26 22\" fill=\"none\" stroke=\"#3FAF4A\" stroke-width=\"3.5\" "
        "stroke-linecap=\"round\"/>");
    raw(sw + "greenball.png", 48, 48, 16, 16, ball("#9CF59C", "#1E8C1E", 16));
    raw(sw + "red_ball.png", 48, 48, 16, 16, ball("#FF9C9C", "#B01E1E", 16));
    raw(sw + "blue_ball.png", 48, 48, 16, 16, ball("#9CC8FF", "#1E4FB0", 16));
    // One ship for both sizes. The outline is 1.2 grid units wide, so it is about 1 pixel in the
    // small picture and about 3 in the large one.
    const QString ship = QStringLiteral("<polygon points=\"12,2 21,21 12,16 3,21\" fill=\"#C8D2DC\" "
                                        "stroke=\"#5A6E82\" stroke-width=\"1.2\"/>");
    raw(sw + "ship22.png", 22, 22, 24, 24, ship);
    raw(sw + "ship64.png", 64, 64, 24, 24, ship);
    // Fourteen steps of an explosion that grows as it fades. t runs from 1/14 to 1 and not from 0,
    // so the first picture already shows something.
    for (int i = 1; i <= 14; ++i) {
        const double t = i / 14.0;
        // The number is padded to two digits, explode01.png to explode14.png. Halfway, at step 7,
        // the outer disc has radius 9.00 and the inner one 4.50, both at opacity 0.55; at step 14
        // the outer radius is 15 of 32 units, or 22.5 pixels, the same as the balls.
        raw(sw + QStringLiteral("explode%1.png").arg(i, 2, 10, QLatin1Char('0')), 48, 48, 32, 32,
            QStringLiteral("<circle cx=\"16\" cy=\"16\" r=\"%1\" fill=\"#FFB000\" fill-opacity=\"%2\"/>"
                           "<circle cx=\"16\" cy=\"16\" r=\"%3\" fill=\"#FF4000\" fill-opacity=\"%2\"/>")
                .arg(3 + 12 * t, 0, 'f', 2)
                .arg(1.0 - 0.9 * t, 0, 'f', 2)
                .arg(1.5 + 6 * t, 0, 'f', 2));
    }

    // Notes editor.
    icon(sw + "fileprint.png", 24, 24, kPrint, kGray);
    icon(sw + "exportpdf.png", 24, 24, kExportPdf, kGray);
    icon(sw + "editundo.png", 24, 24, kUndo, kGray);
    icon(sw + "editredo.png", 24, 24, kRedo, kGray);
    icon(sw + "editcut.png", 24, 24, kCut, kGray);
    icon(sw + "editcopy.png", 24, 24, kCopy, kGray);
    icon(sw + "editpaste.png", 24, 24, kPaste, kGray);
    icon(sw + "textbold.png", 24, 24, kBold, kGray, 2.6);
    icon(sw + "textitalic.png", 24, 24, kItalic, kGray);
    icon(sw + "textunder.png", 24, 24, kUnderline, kGray);
    icon(sw + "textleft.png", 24, 24, kAlignLeft, kGray);
    icon(sw + "textcenter.png", 24, 24, kAlignCenter, kGray);
    icon(sw + "textright.png", 24, 24, kAlignRight, kGray);
    icon(sw + "textjustify.png", 24, 24, kAlignJustify, kGray);
    // The notes' take-editing button (a page with a pen: grey while nobody edits, green while someone
    // does), the Bullets menu's mark, the paging arrows and the close cross of the notes tool bars.
    const QString notesPage = QStringLiteral("<rect x=\"3\" y=\"2\" width=\"20\" height=\"20\" rx=\"2\" fill=\"%1\"/>"
                                             "<path d=\"M7 8 H19 M7 12 H15 M7 16 H12\" stroke=\"#FFFFFF\" "
                                             "stroke-width=\"1.6\" stroke-linecap=\"round\"/>"
                                             "<path d=\"M26 19 L32 7 L34.5 8.3 L28.5 20.3 L25.5 21.5 Z\" "
                                             "fill=\"#F2B705\" stroke=\"#545454\" stroke-width=\"1\"/>");
    raw(sw + "notesUnowned.png", 36, 24, 36, 24, notesPage.arg(QStringLiteral("#A0A0A0")));
    raw(sw + "notesOwned.png", 36, 24, 36, 24, notesPage.arg(QStringLiteral("#2EB82E")));
    raw(sw + "check1.png", 16, 16, 24, 24, glyph(kCheck, kBlack, 3));
    // The centre stage's drawing tools and pointer: dark glyphs on a 24 x 30 button face.
    const QString stroke = QStringLiteral("M3.6 23.4 C3.6 6.6 20.4 23.4 20.4 6.6");
    const QString dark = QStringLiteral("#333333");
    // Built on raw(), so the 24 x 30 face is both the pixel size and the grid of every drawing
    // tool. New tools should keep to it, or their buttons will not line up with the rest.
    const auto tool = [&raw](const QString& path, const QString& body) { raw(path, 24, 30, 24, 30, body); };
    // Does the work of glyph() with a free choice of line end. It has no "$c" replacement, so the
    // shapes passed to it must not rely on one.
    const auto outline = [](const QString& shape, const QString& colour, double width, const char* cap) {
        return QStringLiteral("<g fill=\"none\" stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"%3\" "
                              "stroke-linejoin=\"round\">%4</g>")
            .arg(colour)
            .arg(width)
            .arg(QString::fromLatin1(cap))
            .arg(shape);
    };
    tool(sw + "oval.png",
        outline(QStringLiteral("<ellipse cx=\"12\" cy=\"15\" rx=\"8.4\" ry=\"5.6\"/>"), dark, 1.7, "round"));
    tool(
        sw + "filledOval.png", QStringLiteral("<ellipse cx=\"12\" cy=\"15\" rx=\"8.4\" ry=\"5.6\" fill=\"#333333\"/>"));
    tool(sw + "rect.png",
        outline(QStringLiteral("<rect x=\"3.6\" y=\"9.4\" width=\"16.8\" height=\"11.2\"/>"), dark, 1.7, "round"));
    tool(sw + "filledRect.png",
        QStringLiteral("<rect x=\"3.6\" y=\"9.4\" width=\"16.8\" height=\"11.2\" fill=\"#333333\"/>"));
    tool(sw + "line.png", outline(QStringLiteral("<path d=\"M3.6 23.4 L20.4 6.6\"/>"), dark, 1.7, "round"));
    tool(sw + "wbText.png", outline(QStringLiteral("<path d=\"M6 8 H18 M12 8 V23\"/>"), dark, 2.6, "round"));
    tool(sw + "wbPencil.png", outline(QStringLiteral("<path d=\"%1\"/>").arg(stroke), dark, 2.4, "round"));
    tool(sw + "calligraphy.png", outline(QStringLiteral("<path d=\"%1\"/>").arg(stroke), dark, 3.4, "butt"));
    tool(sw + "wbHiliter.png",
        outline(QStringLiteral("<path d=\"%1\"/>").arg(stroke), QStringLiteral("#E6C800"), 2.4, "round"));
    tool(sw + "wb_pointer.png",
        QStringLiteral("<circle cx=\"17\" cy=\"20\" r=\"3.4\" fill=\"#DC2828\"/>"
                       "<polygon points=\"3.6,6.6 3.6,19.2 7.8,15.8 13.7,16.7\" fill=\"#333333\"/>"));
    // Drawn on a 12 x 18 grid for an 8 x 12 picture, which scales the stroke of 2.5 units down to
    // about 1.7 pixels.
    raw(sw + "leftArrow.png", 8, 12, 12, 18, glyph(QStringLiteral("<path d=\"M9 3 L3 9 L9 15\"/>"), kGray, 2.5));
    raw(sw + "rightArrow.png", 8, 12, 12, 18, glyph(QStringLiteral("<path d=\"M3 3 L9 9 L3 15\"/>"), kGray, 2.5));
    raw(sw + "wbClose.png", 12, 12, 24, 24, glyph(kClose, kGray, 3));

    // Chat line icons: a recorded message, its play and delete links, and the translate link.
    icon(sw + "mail.png", 16, 16,
        QStringLiteral("<rect x=\"3\" y=\"6\" width=\"18\" height=\"12\" rx=\"1\"/>"
                       "<path d=\"M3 7 L12 13 L21 7\"/>"),
        kRoomBlue);
    raw(sw + "playBtnSmall.png", 16, 16, 24, 24,
        "<circle cx=\"12\" cy=\"12\" r=\"10\" fill=\"#2EB82E\"/>" + filledTriangle("9.5,7 17,12 9.5,17", kWhite));
    raw(sw + "del.png", 16, 16, 24, 24,
        "<circle cx=\"12\" cy=\"12\" r=\"10\" fill=\"#D93025\"/>"
        "<path d=\"M8 8 L16 16 M16 8 L8 16\" stroke=\"#FFFFFF\" stroke-width=\"2.5\" stroke-linecap=\"round\"/>");
    raw(sw + "translate.png", 16, 16, 24, 24,
        "<rect x=\"1\" y=\"1\" width=\"14\" height=\"14\" rx=\"2\" fill=\"#1E64C8\"/>"
        "<path d=\"M4.5 12 L8 4 L11.5 12 M5.8 9.2 H10.2\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"1.6\" "
        "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"
        "<rect x=\"9\" y=\"9\" width=\"14\" height=\"14\" rx=\"2\" fill=\"#FFFFFF\" stroke=\"#1E64C8\" "
        "stroke-width=\"1.5\"/><path d=\"M12 13 H20 M16 11.5 V13 M18.5 13 C18 16.5 15.5 19 12.5 20 M14 15.5 "
        "C15.5 18 17.5 19.5 20 20\" fill=\"none\" stroke=\"#1E64C8\" stroke-width=\"1.4\" stroke-linecap=\"round\"/>");

    // The video-message dialog's record, play and pause buttons and the content menu's entry.
    raw(sw + "rnp_start.png", 44, 44, 24, 24,
        "<circle cx=\"12\" cy=\"12\" r=\"11\" fill=\"#3C3C3C\" stroke=\"#FFFFFF\" stroke-width=\"1\"/>"
        "<circle cx=\"12\" cy=\"12\" r=\"5.5\" fill=\"#E53935\"/>");
    raw(sw + "rnp_play.png", 44, 44, 24, 24,
        "<circle cx=\"12\" cy=\"12\" r=\"11\" fill=\"#3C3C3C\" stroke=\"#FFFFFF\" stroke-width=\"1\"/>"
            + filledTriangle("9.5,7 17,12 9.5,17", kWhite));
    raw(sw + "rnp_pause.png", 44, 44, 24, 24,
        "<circle cx=\"12\" cy=\"12\" r=\"11\" fill=\"#3C3C3C\" stroke=\"#FFFFFF\" stroke-width=\"1\"/>"
        "<rect x=\"8\" y=\"7\" width=\"3\" height=\"10\" fill=\"#FFFFFF\"/>"
        "<rect x=\"13\" y=\"7\" width=\"3\" height=\"10\" fill=\"#FFFFFF\"/>");
    raw(sw + "videoMsg.png", 16, 16, 24, 24,
        "<rect x=\"2\" y=\"6\" width=\"14\" height=\"12\" rx=\"2\" fill=\"#1E64C8\"/>"
        "<polygon points=\"16,10 22,6.5 22,17.5 16,14\" fill=\"#1E64C8\"/>"
        "<circle cx=\"9\" cy=\"12\" r=\"2.5\" fill=\"#E53935\"/>");

    // Scroll-bar arrows of the main window's sheet.
    raw(sw + "coreUiElements/arrow_left_black.png", 20, 20, 20, 20, filledTriangle("13,5 6,10 13,15", kBlack));
    raw(sw + "coreUiElements/arrow_right_black.png", 20, 20, 20, 20, filledTriangle("7,5 14,10 7,15", kBlack));

    // Room tool bar, top bar and customisation dialog: the blue pictures for light rooms, the white twins
    // for dark ones.
    icon(room + "micon_v2.png", 32, 32, kMic, kRoomBlue);
    icon(room + "micoff_v2.png", 32, 32, kMic + kSlash, kRoomOff);
    icon(room + "speakeron_v2.png", 32, 32, kSpeaker + kWaves, kRoomBlue);
    icon(room + "speakeroff_v2.png", 32, 32, kSpeaker + kMute, kRoomOff);
    icon(room + "cameraon_v2.png", 32, 32, kCamera, kRoomBlue);
    icon(room + "cameraoff_v2.png", 32, 32, kCamera + kSlash, kRoomOff);
    icon(room + "cameraPaused.png", 32, 32, kCamera + kPause, kRoomBlue);
    icon(room + "share_v2.png", 32, 32, kShare, kRoomBlue);
    icon(room + "filetransfer_v2.png", 32, 32, kFileTransfer, kRoomBlue);
    icon(room + "home2_on.png", 32, 32, kHome, kRoomBlue);
    raw(room + "snap_v2.png", 30, 24, 30, 24, glyph(kSnapCamera, kRoomBlue));
    // Each row gives both file names, so a light and a dark picture cannot drift apart in shape.
    // The body is held by reference to one of the glyph constants above, which live as long as the
    // program. The names follow no fixed pattern ("chat_white.png", "call_v2_white.png",
    // "hand.png"), so they cannot be derived from each other.
    const struct {
        const char* light;
        const char* dark;
        const QString& body;
        double stroke;
    } roomPairs[] = {
        { "chat_v2.png", "chat_white.png", kChat, 2.0 },
        { "question_v2.png", "question_white.png", kHelp, 2.0 },
        { "content_v2.png", "content_white.png", kFolder, 2.0 },
        { "people_v2.png", "people_white.png", kPeople, 2.0 },
        { "whiteboard_v2.png", "whiteboard_white.png", kWhiteboard, 2.0 },
        { "call_v2.png", "call_v2_white.png", kCall, 2.0 },
        { "key_v2.png", "key_white.png", kKey, 2.0 },
        { "clap_v2.png", "clap_v2_white.png", kClapHands, 1.6 },
        { "record_v2.png", "record_white.png", kRecord, 2.0 },
        { "hand_v2.png", "hand.png", kHand, 1.6 },
    };
    for (const auto& pair : roomPairs) {
        icon(room + pair.light, 32, 32, pair.body, kRoomBlue, pair.stroke);
        icon(room + pair.dark, 32, 32, pair.body, kWhite, pair.stroke);
    }
    // The bridge button while a bridge call of the room is active, one picture for light and dark rooms.
    icon(room + "makecallON.png", 32, 32, kCall, kAccent, 2.0);
    // The hands-up list's mark of a raised hand.
    raw(room + "handupOn.png", 13, 20, 24, 24,
        QStringLiteral("<g transform=\"translate(-2 0)\">%1</g>").arg(glyph(kHand, "#D97A00", 2.4)));
    // Three dots and a plus: add or remove tool-bar buttons.
    for (const auto& variant :
        { std::make_pair("toolconfig.png", kRoomBlue), std::make_pair("toolconfig_white.png", kWhite) })
        raw(room + variant.first, 12, 32, 12, 32,
            QStringLiteral("<g fill=\"%1\"><circle cx=\"6\" cy=\"8\" r=\"1.8\"/><circle cx=\"6\" cy=\"14\" "
                           "r=\"1.8\"/><circle cx=\"6\" cy=\"20\" r=\"1.8\"/></g><path d=\"M6 24 V30 M3 27 H9\" "
                           "stroke=\"%1\" stroke-width=\"1.8\" stroke-linecap=\"round\"/>")
                .arg(QString::fromLatin1(variant.second)));

    // Logos.
    list.push_back({ sw + "images/logo/PalvekLogo_32px.png", 32, 32, logo(32) });
    list.push_back({ sw + "images/logo/PalvekLogo_128px.png", 128, 128, logo(128) });
    list.push_back({ sw + "Palvek64.png", 64, 64, logo(64) });
    // The company's mark: a bird's wing in a teal disc, and the name "ostrel" drawn in strokes.
    raw(sw + "images/logo/ostrelLogo.png", 120, 40, 120, 40, ostrelMark(kAccent, kWhite, kAccent));

    // Backgrounds.
    const int bw = 640;
    const int bh = 400;
    const QString bg = QStringLiteral("sharedWidgets/backgroundImages/");
    list.push_back({ sw + "signinBackground.jpg", 400, 600, backgroundDoc(400, 600, "#1B4F72", "#0B2233", QString()) });
    list.push_back({ sw + "grayBackground.png", 400, 300, backgroundDoc(400, 300, "#E6E6E6", "#BDBDBD", QString()) });
    list.push_back({ sw + "background.png", 400, 300, backgroundDoc(400, 300, "#2C3E50", "#17202A", QString()) });
    list.push_back({ bg + "room_background_blue.png", bw, bh, backgroundDoc(bw, bh, "#4A86B4", "#33678F", QString()) });
    list.push_back({ bg + "startPageBg.png", bw, bh, backgroundDoc(bw, bh, "#EAF8FE", "#D4F1FC", QString()) });
    // The size is passed twice, once for the ground and once for the trees. The two must agree, or
    // the trees will not stand on the lower edge.
    list.push_back({ bg + "bkgd-pineTreeForest.jpg", bw, bh,
        backgroundDoc(bw, bh, "#3C8C7A", "#0F4F41", trees(bw, bh, "#0A3A30")) });
    list.push_back({ bg + "bkgd-flyingV.jpg", bw, bh, backgroundDoc(bw, bh, "#F4EFEA", "#DFD8D2", birds("#7A6E64")) });
    list.push_back({ bg + "bkgd-hotAirBalloon.jpg", bw, bh,
        backgroundDoc(bw, bh, "#FBE3A6", "#F4CF74",
            "<ellipse cx=\"460\" cy=\"150\" rx=\"60\" ry=\"72\" fill=\"#D9534F\"/>"
            "<path d=\"M425 205 L445 250 H475 L495 205\" fill=\"#B03A36\"/>"
            "<rect x=\"447\" y=\"250\" width=\"26\" height=\"18\" fill=\"#6B4A2B\"/>") });
    list.push_back({ bg + "backgroundostrel.jpg", bw, bh,
        backgroundDoc(bw, bh, "#15434B", "#082125",
            "<path d=\"M0 300 C160 250 320 350 640 280 V400 H0 Z\" fill=\"#0E9992\" "
            "fill-opacity=\"0.25\"/>") });
    // The room window draws this picture at its bottom-right corner and fills the strips above and left
    // of it with black: the globe sits right of centre, clear of the left pane and the top bar, on a
    // glow that fades to black well before the picture's top and left edges, so the strips join it
    // without a seam.
    list.push_back({ bg + "ostrel_globe.jpg", bw, bh,
        backgroundDoc(bw, bh, "#000000", "#000000",
            "<defs><radialGradient id=\"glow\" cx=\"420\" cy=\"200\" r=\"190\" "
            "gradientUnits=\"userSpaceOnUse\"><stop offset=\"0\" stop-color=\"#16303A\"/><stop "
            "offset=\"1\" stop-color=\"#000000\"/></radialGradient></defs><circle cx=\"420\" cy=\"200\" "
            "r=\"190\" fill=\"url(#glow)\"/><circle cx=\"420\" cy=\"200\" r=\"115\" fill=\"none\" "
            "stroke=\"#0E9992\" stroke-opacity=\"0.6\" stroke-width=\"3\"/><ellipse cx=\"420\" cy=\"200\" "
            "rx=\"50\" ry=\"115\" fill=\"none\" stroke=\"#0E9992\" stroke-opacity=\"0.4\" "
            "stroke-width=\"2\"/><path d=\"M305 200 H535 M321 142 H519 M321 258 H519\" "
            "stroke=\"#0E9992\" stroke-opacity=\"0.4\" stroke-width=\"2\"/>") });
    list.push_back({ bg + "room_background3.jpg", bw, bh,
        backgroundDoc(bw, bh, "#1C1C1C", "#000000",
            "<path d=\"M0 400 L640 120 V400 Z\" fill=\"#FFFFFF\" fill-opacity=\"0.05\"/>") });
    list.push_back({ bg + "room_background4.jpg", bw, bh,
        backgroundDoc(bw, bh, "#FFFFFF", "#FAFBFF",
            "<path d=\"M0 320 C200 260 400 380 640 300 V400 H0 Z\" fill=\"#C8D8F0\" "
            "fill-opacity=\"0.5\"/>") });

    // The second bundle.
    const QString core = QStringLiteral("coreUi/");
    // Every form element of this bundle exists in both colours, with the colour's name as the file
    // suffix: six pictures in each round.
    for (const auto& variant : { std::make_pair("black", kBlack), std::make_pair("grey", kGrey) }) {
        const QString suffix = QStringLiteral("_%1.png").arg(QString::fromLatin1(variant.first));
        raw(core + "arrow_up" + suffix, 20, 20, 20, 20, filledTriangle("5,13 10,7 15,13", variant.second));
        raw(core + "arrow_down" + suffix, 20, 20, 20, 20, filledTriangle("5,7 10,13 15,7", variant.second));
        // checkBox() and radioButton() return whole documents, so they are pushed directly.
        // Passing them to raw() would wrap one SVG document in another.
        list.push_back({ core + "check_box_checked" + suffix, 20, 20, checkBox(true, variant.second) });
        list.push_back({ core + "check_box_unchecked" + suffix, 20, 20, checkBox(false, variant.second) });
        list.push_back({ core + "radio_button_checked" + suffix, 20, 20, radioButton(true, variant.second) });
        list.push_back({ core + "radio_button_unchecked" + suffix, 20, 20, radioButton(false, variant.second) });
    }
    icon(core + "close_black.png", 24, 24, kClose, kBlack);
    icon(core + "close_white.png", 24, 24, kClose, kWhite);
    raw(core + "resize_handle_grey.png", 16, 16, 16, 16,
        "<g fill=\"#A0A0A0\"><circle cx=\"13\" cy=\"13\" r=\"1.3\"/><circle cx=\"9\" cy=\"13\" r=\"1.3\"/>"
        "<circle cx=\"13\" cy=\"9\" r=\"1.3\"/><circle cx=\"5\" cy=\"13\" r=\"1.3\"/><circle cx=\"9\" cy=\"9\" "
        "r=\"1.3\"/><circle cx=\"13\" cy=\"5\" r=\"1.3\"/></g>");
    // Each of these functions appends its group to the same list. Their order has no effect on the
    // output as long as no path occurs twice.
    addSignOnPictures(list);
    addPresencePanePictures(list);
    addMediaTilePictures(list);
    addRoomWindowPictures(list);
    addRoomModelPictures(list);
    addRoomChatTabPictures(list);
    addPollAndRecorderPictures(list);
    return list;
}

// Writes raw bytes, which is why the SVG sources, the .qrc lists, the WAV files and the fonts can
// share it: without text mode no line end is translated on any platform. An existing file is
// replaced.
bool writeText(const QString& path, const QByteArray& text)
{
    // The result is not looked at here: if the folder cannot be made, opening the file below fails
    // and reports it.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write, or -1 on an error, differs from the size and so counts as a failure.
    return f.write(text) == text.size();
}

// The crisp copies that screens above 96 DPI load instead of enlarging the picture: icons (PNG, at most
// 128 pixels a side) only; backgrounds are photographs that scale smoothly anyway.
const double kScaledCopies[] = { 1.5, 2.0 };

// Looks at the longer side: the 120 x 40 logo gets copies of 180 x 60 and 240 x 80, while the 160
// x 120 userGray.png gets none. The test goes by the name's extension, so a JPEG never has copies,
// however small.
bool hasScaledCopies(const Picture& p)
{
    return p.path.endsWith(QLatin1String(".png")) && std::max(p.width, p.height) <= 128;
}

// "images/close_gray.png" at 1.5 is "images/close_gray_1.5x.png", at 2 "images/close_gray_2x.png" (not
// "@2x": Qt would give such a file a device pixel ratio of its own).
QString scaledCopyPath(const QString& path, double factor)
{
    // The last dot is the extension's dot, since every picture path has one; dots in folder names
    // further left do no harm. The factor is printed in its shortest form, so 2.0 becomes "2" and
    // the name "_2x".
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return path.left(dot) + QStringLiteral("_%1x").arg(factor) + path.mid(dot);
}

// Draws one picture at one size. The format follows p.path while the file goes to outPath, so the
// two must carry the same extension. Returns false for an SVG that cannot be parsed and for a file
// that cannot be saved.
bool render(const Picture& p, const QString& outPath, double factor)
{
    // The drawing is vector based and is rendered afresh for each factor, so the copies have sharp
    // edges instead of enlarged pixels.
    QSvgRenderer renderer(p.svg.toUtf8());
    if (!renderer.isValid()) {
        std::fprintf(stderr, "bad SVG for %s\n", qPrintable(p.path));
        return false;
    }
    const bool jpeg = p.path.endsWith(QLatin1String(".jpg"));
    // JPEG has no transparency, so those pictures use a format without alpha. Sizes are rounded to
    // whole pixels: a 23-pixel icon at 1.5 would be 34.5 and becomes 35.
    QImage image(
        qRound(p.width * factor), qRound(p.height * factor), jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    // The memory of a new QImage is not initialised, so without the fill whatever the SVG leaves
    // uncovered would hold random pixels, and the output would differ between runs.
    image.fill(jpeg ? Qt::black : Qt::transparent);
    {
        // The painter has its own block so that it is finished, and has let go of the image,
        // before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    QDir().mkpath(QFileInfo(outPath).path());
    // Quality fixed so the output is the same on every run.
    return image.save(outPath, jpeg ? "JPG" : "PNG", jpeg ? 80 : -1);
}

// One .qrc per bundle: every file under the bundle's folder, sorted, at ":/<bundle>/...".
bool writeQrc(const QString& resourcesDir, const QString& bundle)
{
    // The list is taken from the files on disk and not from pictures(). It therefore has to be
    // written after the rendering, it includes files put there by other means, and a picture
    // removed from the code stays listed until its file is deleted.
    QStringList files;
    // Searches the bundle's own folder only. The SVG sources under svg/ and the tones under
    // sounds/ lie beside it and stay out of the list, as does the .qrc itself.
    QDirIterator it(resourcesDir + QLatin1Char('/') + bundle, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(resourcesDir).relativeFilePath(it.next());
    // A directory is read in no promised order; sorting makes the same set of files give the same
    // text.
    files.sort();
    // With the prefix "/" and names relative to the resources folder, sharedWidgets/online.png is
    // reached as ":/sharedWidgets/online.png". The list lies in that same folder, so the names
    // also resolve when the bundle is compiled.
    QByteArray text = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const QString& f : files)
        text += "    <file>" + f.toUtf8() + "</file>\n";
    text += "</qresource>\n</RCC>\n";
    return writeText(resourcesDir + QLatin1Char('/') + bundle + QStringLiteral(".qrc"), text);
}

// Writes the SVG source, the picture and its scaled copies for one entry after another, and the
// two .qrc lists at the end. The result is the process exit code, 0 for success.
int makeImages(const QString& resourcesDir)
{
    for (const Picture& p : pictures()) {
        QString svgPath = resourcesDir + QStringLiteral("/svg/") + p.path;
        // Mirrors the picture's folder under svg/ and swaps the extension:
        // sharedWidgets/online.png has its source at svg/sharedWidgets/online.svg.
        svgPath = svgPath.left(svgPath.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".svg");
        const QString outPath = resourcesDir + QLatin1Char('/') + p.path;
        // The source is written first, so when a picture fails to render its SVG is already on
        // disk and can be looked at.
        bool ok = writeText(svgPath, p.svg.toUtf8()) && render(p, outPath, 1.0);
        if (hasScaledCopies(p)) {
            // (unused)
            for (double factor : kScaledCopies)
                ok = ok && render(p, scaledCopyPath(outPath, factor), factor);
        }
        // The first failure ends the run. Files written so far stay, and the .qrc lists keep their
        // earlier state, because they are written only after the whole list has succeeded.
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(p.path));
            return 1;
        }
    }
    return (writeQrc(resourcesDir, QStringLiteral("sharedWidgets")) && writeQrc(resourcesDir, QStringLiteral("coreUi")))
        ? 0
        : 1;
}

// The waiting animation's frames, full size only, as loadingDots_0.png ... under outDir.
int makeFrames(const QString& outDir)
{
    // Renders without SVG sources or a resource list; the frames are an intermediate product. As
    // in makeImages(), the first failure ends the run with code 1.
    for (const Picture& p : loadingDotsFrames()) {
        if (!render(p, outDir + QLatin1Char('/') + p.path, 1.0)) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(p.path));
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Sounds: 16-bit mono PCM tones.

constexpr int kSampleRate = 22050;

// Turns samples in -1 to 1 into a complete WAV file: a fixed header of 44 bytes and the PCM data.
// The bytes are laid down explicitly in little-endian order, so the result does not depend on the
// machine.
QByteArray wavFile(const std::vector<double>& samples)
{
    QByteArray pcm;
    pcm.reserve(int(samples.size() * 2));
    for (double s : samples) {
        // Clamping comes before the scaling because a value outside the 16-bit range would wrap
        // into a loud crack. The factor 32767 is used for both signs, so -1 becomes -32767 and the
        // wave stays symmetrical.
        const qint16 v = qint16(std::lround(std::max(-1.0, std::min(1.0, s)) * 32767));
        char b[2];
        qToLittleEndian(v, b);
        pcm.append(b, 2);
    }
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out += "RIFF";
    // The RIFF length counts what follows it: 4 bytes "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36, plus the samples. The online tone has 5512 samples, 11024
    // bytes, so this field holds 11060.
    u32(36 + quint32(pcm.size()));
    out += "WAVEfmt ";
    // Length of the format chunk's body: the six fields that follow add up to 16 bytes, the size
    // used for plain PCM. Adding a field would change this number and the 36 above.
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kSampleRate);
    // Bytes per second, here 44100: the sample rate times the 2 bytes of one mono sample. The two
    // fields after it are the bytes per sample frame and the bits per sample; all three have to
    // change together with the sample format.
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(quint32(pcm.size()));
    return out + pcm;
}

// A tone with short attack and release, so it does not click.
void appendTone(std::vector<double>& out, double fromHz, double toHz, double seconds, double volume)
{
    // Samples are added to the end of the vector, so several calls in a row play one after
    // another. The count is cut to a whole number: 0.09 seconds give 1984 samples.
    const int n = int(seconds * kSampleRate);
    // The attack lasts 110 samples, about 5 ms, and the release four times that, about 20 ms. A
    // tone should be longer than both together (550 samples) to reach full volume; the shortest
    // one here has 1984.
    const int ramp = kSampleRate / 200;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        // Glides in a straight line from one pitch to the other. The online tone runs from 660 to
        // 990 Hz over 5512 samples and passes 825 Hz at sample 2756. Equal pitches give a steady
        // tone.
        const double f = fromHz + (toHz - fromHz) * i / n;
        // The phase is summed up sample by sample instead of being computed as frequency times
        // time. With a changing frequency the product would run through the wrong pitches; the
        // running sum always advances by the current one.
        phase += 2 * M_PI * f / kSampleRate;
        double env = 1.0;
        if (i < ramp)
            env = double(i) / ramp;
        else if (i > n - ramp * 4)
            env = double(n - i) / (ramp * 4);
        out.push_back(volume * env * std::sin(phase));
    }
}

// Makes applause from noise: a row of clap positions first, then for every sample the noise shaped
// by the clap it falls into. finishSound() sets the final loudness.
std::vector<double> applause()
{
    std::vector<double> out;
    // A fixed start value makes the noise, and with it the file, the same on every run. Another
    // value gives another but equally repeatable clapping.
    quint32 seed = 12345;
    auto noise = [&seed]() {
        // The 32-bit unsigned arithmetic wraps by definition, and this generator relies on that. A
        // wider or a signed type would break the sequence.
        seed = seed * 1664525u + 1013904223u;
        // Takes sixteen middle bits of the state and shifts them to the range from -1 up to just
        // below 1. The lowest bits are left out, as they repeat after short cycles in this kind of
        // generator.
        return (int((seed >> 9) & 0xFFFF) - 32768) / 32768.0;
    };
    const int n = int(0.9 * kSampleRate);
    // The first clap is at 0, and each next one comes 958 to 1258 samples later, about 43 to 57
    // ms, so the rhythm is slightly uneven. These draws use up noise values before the samples do:
    // changing the spacing also changes the noise inside the claps.
    std::vector<int> claps;
    for (int t = 0; t < n; t += kSampleRate / 23 + int(std::fabs(noise()) * 300))
        claps.push_back(t);
    for (int i = 0; i < n; ++i) {
        double env = 0;
        // A clap lasts 882 samples and decays with a constant of 147, so it ends at exp(-6), about
        // 0.0025. As claps start at least 958 samples apart, one has ended before the next begins,
        // and the envelope is 0 in between.
        for (int c : claps) {
            if (i >= c && i < c + kSampleRate / 25)
                env = std::max(env, std::exp(-double(i - c) / (kSampleRate / 150.0)));
        }
        // Fades the last fifth of a second, 4410 samples, down in a straight line, so the applause
        // dies away instead of stopping. It works on top of the decay of the single claps.
        const double fade = i > n - kSampleRate / 5 ? double(n - i) / (kSampleRate / 5) : 1.0;
        // The noise is drawn for every sample, silent ones included, so the sequence moves on by
        // exactly one value per sample.
        out.push_back(0.6 * env * fade * noise());
    }
    return out;
}

// Every sound fades in and out (no click at either end) and is levelled to one loudness, an RMS of
// -20 dBFS, so no notification is louder than another.
constexpr double kSoundRmsDbfs = -20.0;
// Applied on top of the ramps that appendTone() gives each single tone: these two shape the sound
// as a whole, so they also cover the applause, which has no tone ramps.
constexpr double kFadeInSeconds = 0.01;
constexpr double kFadeOutSeconds = 0.03;

// Works in place, in a fixed order: fade first, then measure, then scale. The fades lower the
// energy, so measuring before them would leave the sound quieter than the target.
void finishSound(std::vector<double>& samples)
{
    const size_t n = samples.size();
    // At 22050 Hz the fades are 220 and 661 samples. Limiting each to half the sound keeps them
    // from overlapping in a very short one, and gives 0 for an empty one, so neither loop runs and
    // nothing is divided by zero.
    const size_t fadeIn = std::min(n / 2, size_t(kFadeInSeconds * kSampleRate));
    const size_t fadeOut = std::min(n / 2, size_t(kFadeOutSeconds * kSampleRate));
    for (size_t i = 0; i < fadeIn; ++i)
        samples[i] *= double(i) / fadeIn;
    // Runs backwards from the last sample, which is multiplied by 0; the fade-in does the same to
    // the first one. Both ends therefore sit exactly on the zero line.
    for (size_t i = 0; i < fadeOut; ++i)
        samples[n - 1 - i] *= double(i) / fadeOut;
    double sum = 0;
    for (double v : samples)
        sum += v * v;
    // The root of the mean square. An empty sound has no mean, so it counts as 0 and leaves at the
    // test below.
    const double rms = n ? std::sqrt(sum / n) : 0.0;
    // Silence cannot be raised to a level, and the division below would be by zero, so the samples
    // are left as they are.
    if (rms <= 0)
        return;
    // -20 dB is a factor of 0.1, so a sound with an RMS of 0.25 is multiplied by 0.4. The same
    // gain for all samples keeps the shape; peaks that would pass 0.99 are cut, which makes such a
    // sound slightly quieter than the target.
    const double gain = std::pow(10.0, kSoundRmsDbfs / 20.0) / rms;
    for (double& v : samples)
        v = std::max(-0.99, std::min(0.99, v * gain));
}

// Builds the four sounds, levels them and writes them in that order. The result is the exit code:
// 1 as soon as one file cannot be written, in which case the ones after it are not tried.
int makeSounds(const QString& resourcesDir)
{
    std::vector<double> chat;
    // Two steady tones, the second higher. The volume argument matters little for the final file,
    // as finishSound() sets the overall level; it would count if the tones within one sound had
    // different volumes.
    appendTone(chat, 880, 880, 0.09, 0.5);
    appendTone(chat, 1320, 1320, 0.12, 0.5);
    std::vector<double> online;
    appendTone(online, 660, 990, 0.25, 0.5);
    std::vector<double> enter;
    appendTone(enter, 523.25, 523.25, 0.1, 0.45);
    appendTone(enter, 659.25, 659.25, 0.1, 0.45);
    appendTone(enter, 783.99, 783.99, 0.16, 0.45);
    std::vector<double> clapping = applause();
    // Goes through pointers because the vectors are changed in place; a list of the vectors
    // themselves would hold copies, and the files would get the unlevelled sounds.
    for (auto* sound : { &chat, &online, &enter, &clapping })
        finishSound(*sound);
    const QString dir = resourcesDir + QStringLiteral("/sounds/");
    const bool ok = writeText(dir + "mychat.wav", wavFile(chat)) && writeText(dir + "online.wav", wavFile(online))
        && writeText(dir + "roomEnter.wav", wavFile(enter)) && writeText(dir + "applause.wav", wavFile(clapping));
    return ok ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------------------
// Fonts: a TrueType file with its name table replaced, all table checksums and the file checksum redone.

constexpr int kSfntHeaderSize = 12;
constexpr int kTableRecordSize = 16;
// Upper limit for the table count read from a file. The count is a 16-bit field, so a file that is
// no font can claim up to 65535; a larger number than this is refused before the directory is
// walked.
constexpr int kMaxTables = 64;

// The checksum of the TrueType format: the sum of the data as big-endian 32-bit words, wrapping at
// 32 bits. It serves both a single table and the whole assembled file.
quint32 tableChecksum(const QByteArray& data)
{
    quint32 sum = 0;
    // Pads a copy with zeros to a whole number of words, so the caller's data keeps its true
    // length. The five bytes 01 02 03 04 05 are summed as 0x01020304 + 0x05000000 = 0x06020304.
    QByteArray padded = data;
    while (padded.size() % 4)
        padded.append('\0');
    for (int i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

// One table taken out of the font: its four-byte tag and its bytes without padding. Offsets and
// checksums are not kept, because assembleFont() works them out again.
struct Table {
    QByteArray tag;
    QByteArray data;
};

// Splits a font into its tables. Sizes are checked before anything is read, and one bad entry
// refuses the whole font. On false the vector may already hold the tables before the bad one, so
// the caller must not use it.
bool readTables(const QByteArray& font, quint32& version, std::vector<Table>& tables)
{
    if (font.size() < kSfntHeaderSize)
        return false;
    version = qFromBigEndian<quint32>(font.constData());
    const int count = qFromBigEndian<quint16>(font.constData() + 4);
    // The count is checked first, then whether the whole directory fits: 12 bytes of header and 16
    // for each table, so 18 tables need at least 300 bytes.
    if (count > kMaxTables || font.size() < kSfntHeaderSize + count * kTableRecordSize)
        return false;
    for (int i = 0; i < count; ++i) {
        const char* rec = font.constData() + kSfntHeaderSize + i * kTableRecordSize;
        // A directory entry is tag, checksum, offset and length, four bytes each. The old checksum
        // at byte 4 is passed over.
        const quint32 offset = qFromBigEndian<quint32>(rec + 8);
        const quint32 length = qFromBigEndian<quint32>(rec + 12);
        // Compares with what remains instead of adding offset and length, since the 32-bit sum
        // could wrap. With 1000 bytes, offset 900 and length 0xFFFFFFF0 the sum would be 884 and
        // look fine; against the 100 bytes left the length is refused.
        if (offset > quint32(font.size()) || length > quint32(font.size()) - offset)
            return false;
        // Both parts are copied out of the font, so a table can be changed or grow without
        // touching the source or its neighbours.
        tables.push_back({ QByteArray(rec, 4), font.mid(int(offset), int(length)) });
    }
    return true;
}

// The name records (Windows, Unicode BMP, US English) kept from the source: copyright, version, licence
// text and licence address.
QMap<int, QString> keptNames(const QByteArray& name)
{
    // Never reports an error: a table that is cut short gives an empty map, and a record that does
    // not fit is passed over while the others are still read. Should an id occur twice, the later
    // record replaces the earlier.
    QMap<int, QString> kept;
    if (name.size() < 6)
        return kept;
    // The header is three 16-bit fields, of which the count and the start of the string area are
    // used here. The records of 12 bytes follow it directly.
    const int count = qFromBigEndian<quint16>(name.constData() + 2);
    const int strings = qFromBigEndian<quint16>(name.constData() + 4);
    if (name.size() < 6 + count * 12)
        return kept;
    for (int i = 0; i < count; ++i) {
        const char* r = name.constData() + 6 + i * 12;
        const int platform = qFromBigEndian<quint16>(r);
        const int encoding = qFromBigEndian<quint16>(r + 2);
        const int language = qFromBigEndian<quint16>(r + 4);
        const int id = qFromBigEndian<quint16>(r + 6);
        const int length = qFromBigEndian<quint16>(r + 8);
        const int offset = qFromBigEndian<quint16>(r + 10);
        // The same name is usually stored several times for different platforms and languages;
        // this keeps one form of it, the same one that buildNameTable() writes.
        if (platform != 3 || encoding != 1 || language != 0x409)
            continue;
        // The ids for family, style, unique name, full name and PostScript name are left out on
        // purpose: renameFont() sets those itself.
        if (id != 0 && id != 5 && id != 13 && id != 14)
            continue;
        // Offsets count from the start of the string area, not of the table. All three values come
        // from 16-bit fields, so their sum cannot overflow an int.
        if (strings + offset + length > name.size())
            continue;
        QString text;
        // The strings are UTF-16 in big-endian order, and length counts bytes. Testing k + 1 drops
        // a single odd byte at the end instead of reading past the string.
        for (int k = 0; k + 1 < length; k += 2)
            text += QChar(qFromBigEndian<quint16>(name.constData() + strings + offset + k));
        kept.insert(id, text);
    }
    return kept;
}

// Lays out a new name table from the map: the header, the records, then the strings in the same
// order. Lengths and offsets are 16-bit fields, so the strings together have to stay below 64 KiB.
QByteArray buildNameTable(const QMap<int, QString>& names)
{
    QByteArray records;
    QByteArray strings;
    // The format wants the records sorted by platform, encoding, language and id. The first three
    // are the same for each record here and a QMap is walked in rising key order, so no sort is
    // needed; a hash would break this.
    for (auto it = names.begin(); it != names.end(); ++it) {
        QByteArray utf16;
        // Copies UTF-16 units one by one. A character outside the basic plane is two units and
        // passes through unchanged.
        for (QChar c : it.value()) {
            char b[2];
            qToBigEndian(quint16(c.unicode()), b);
            utf16.append(b, 2);
        }
        char r[12];
        qToBigEndian(quint16(3), r);
        qToBigEndian(quint16(1), r + 2);
        qToBigEndian(quint16(0x409), r + 4);
        qToBigEndian(quint16(it.key()), r + 6);
        qToBigEndian(quint16(utf16.size()), r + 8);
        // The offset is the size of the string area before this string is added, so the record has
        // to be filled in before the append below. The first string gets 0.
        qToBigEndian(quint16(strings.size()), r + 10);
        records.append(r, 12);
        strings += utf16;
    }
    char h[6];
    qToBigEndian(quint16(0), h);
    qToBigEndian(quint16(names.size()), h + 2);
    // Where the strings begin: after the 6 header bytes and 12 for each record. With nine names,
    // four kept and five set, that is 6 + 108 = 114.
    qToBigEndian(quint16(6 + records.size()), h + 4);
    return QByteArray(h, 6) + records + strings;
}

// Writes the font from scratch: header, directory, then the tables with fresh offsets and
// checksums. The tables are taken by value, as they are sorted here and the head table is changed.
QByteArray assembleFont(quint32 version, std::vector<Table> tables)
{
    // The directory must be in tag order, because readers may look tables up by binary search. The
    // data follows in the same order.
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
    const int count = int(tables.size());
    // Finds the largest power of two not above the table count, and its exponent, for the search
    // fields of the header. For 18 tables they are 16 and 4, so the fields below become 256, 4 and
    // 288 - 256 = 32.
    int power = 1;
    int log2 = 0;
    while (power * 2 <= count)
        power *= 2, ++log2;
    // The header and the directory are reserved at once and filled in later, so the first table's
    // offset is already right. 12 plus a multiple of 16 is divisible by 4, which gives the first
    // table its alignment.
    QByteArray out(kSfntHeaderSize + count * kTableRecordSize, '\0');
    qToBigEndian(version, out.data());
    qToBigEndian(quint16(count), out.data() + 4);
    qToBigEndian(quint16(power * 16), out.data() + 6);
    qToBigEndian(quint16(log2), out.data() + 8);
    qToBigEndian(quint16(count * 16 - power * 16), out.data() + 10);
    int headOffset = -1;
    for (int i = 0; i < count; ++i) {
        Table& t = tables[size_t(i)];
        // The head table holds the checksum adjustment for the whole file at byte 8. It must be
        // zero while the table's own checksum and the file's are computed, so it is cleared before
        // either; the old value would spoil both.
        if (t.tag == "head" && t.data.size() >= 12) {
            qToBigEndian(quint32(0), t.data.data() + 8); // checkSumAdjustment is computed last
            // The table's data is about to be appended at the current end, so this is its final
            // position in the file.
            headOffset = out.size();
        }
        // Fetched anew for each table: appending data can move the buffer, and a pointer from the
        // round before would then point into freed memory.
        char* rec = out.data() + kSfntHeaderSize + i * kTableRecordSize;
        memcpy(rec, t.tag.constData(), 4);
        qToBigEndian(tableChecksum(t.data), rec + 4);
        qToBigEndian(quint32(out.size()), rec + 8);
        // The length is the true one, without the padding added below. Readers need it exact,
        // while the padding keeps the next table on a four-byte boundary and does not change the
        // checksum.
        qToBigEndian(quint32(t.data.size()), rec + 12);
        out += t.data;
        while (out.size() % 4)
            out.append('\0');
    }
    // Comes last because it covers every byte of the file, directory included. The format defines
    // the value as this constant minus the sum of the whole file, taken with the field at zero. A
    // font without a usable head table has no such field and is left without it.
    if (headOffset >= 0)
        qToBigEndian(quint32(0xB1B0AFBAu - tableChecksum(out)), out.data() + headOffset + 8);
    return out;
}

// Reads a font, replaces the names in it and writes the result to another file. Apart from the
// name table and the checksum field in head, the table contents are carried over byte for byte.
// Problems with the source are printed here; a failed write is only returned.
bool renameFont(const QString& from, const QString& to, const QString& family, const QString& postScript)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(from));
        return false;
    }
    const QByteArray font = in.readAll();
    quint32 version = 0;
    std::vector<Table> tables;
    if (!readTables(font, version, tables)) {
        std::fprintf(stderr, "not a TrueType font: %s\n", qPrintable(from));
        return false;
    }
    // Stays empty until the name table is met in the loop; the table's bytes are swapped in place,
    // so its tag and its slot in the vector remain.
    QMap<int, QString> names;
    for (Table& t : tables) {
        if (t.tag != "name")
            continue;
        names = keptNames(t.data);
        names.insert(1, family);
        // Ids 1 and 2 are family and style. The light font also says "Regular", because its weight
        // is part of the family name: the two files are two families with one style each, and are
        // chosen by family name.
        names.insert(2, QStringLiteral("Regular"));
        names.insert(3, postScript + QStringLiteral(" (derived from DejaVu Sans)"));
        names.insert(4, family);
        names.insert(6, postScript);
        t.data = buildNameTable(names);
    }
    return writeText(to, assembleFont(version, tables));
}

// Converts the two fonts one after the other under fixed file and family names. If the first fails
// the second is not tried, and the exit code is 1.
int makeFonts(const QString& regular, const QString& light, const QString& outDir)
{
    const bool ok = renameFont(regular, outDir + QStringLiteral("/OstrelSimplified_Rg.ttf"),
                        QStringLiteral("Ostrel Simplified"), QStringLiteral("OstrelSimplified-Regular"))
        && renameFont(light, outDir + QStringLiteral("/OstrelSimplified_Lt.ttf"),
            QStringLiteral("Ostrel Simplified Light"), QStringLiteral("OstrelSimplified-Light"));
    return ok ? 0 : 1;
}

} // namespace

// Picks the generator by the first argument and returns its result as the exit code: 0 for
// success, 1 for a failure while generating, 2 for a wrong call. The argument count has to match
// exactly, so a missing or an extra argument ends at the usage text.
int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Fonts and sounds are plain byte work and run without a QGuiApplication, so they need no
    // platform plugin.
    if (mode == QLatin1String("fonts") && argc == 5)
        return makeFonts(
            QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (mode == QLatin1String("sounds") && argc == 3)
        return makeSounds(QString::fromLocal8Bit(argv[2]));
    // The two drawing modes share the setup below, since both render through QImage and QPainter.
    if ((mode == QLatin1String("images") || mode == QLatin1String("frames")) && argc == 3) {
        // Must be set before the application object is made, which reads it while choosing its
        // platform plugin. With "offscreen" the tool runs on a build machine without a display;
        // any value set outside is replaced.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        const QString dir = QString::fromLocal8Bit(argv[2]);
        return mode == QLatin1String("images") ? makeImages(dir) : makeFrames(dir);
    }
    std::fprintf(stderr,
        "usage: %s images|sounds <resources dir> | frames <out dir> | fonts <regular.ttf> <light.ttf> <out dir>\n",
        argv[0]);
    return 2;
}
