// The whiteboard against a recording room: its size, background and tools, drawing with the mouse, the
// pointers, the items' text and painting, and what it stores in the room as sub-items.
#include "base/objMsg.h"
#include "mediaTestSupport.h"
#include "protocol/opcodes.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "support/pictureBytes.h"
#include "support/runUntil.h"
#include "support/whiteBoardRoom.h"
#include "ui/foundation/vDialog.h"
#include "ui/sharing/annotationPainter.h"
#include "ui/sharing/whiteBoard.h"
#include "ui/sharing/whiteBoardHost.h"
#include "ui/sharing/whiteBoardItem.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using mediatest::grant;

namespace {

// The content codes under which the board's sub-item changes go out. The tests use them to pick
// out recorded messages; a code is a two-byte number at the start of the payload, high byte first,
// so for values under 256 the second byte is enough to recognise one.
constexpr uint16_t kAddSubItem = 86;
constexpr uint16_t kModifySubItem = 92;
constexpr uint16_t kDelSubItem = 59;
constexpr uint16_t kDelItemSubItems = 60;

using testsupport::decodedAnnotation;
using testsupport::filledGuid;
using testsupport::WhiteBoardRoom;

// Runs a timer's slots now instead of waiting for its interval. The timer is stopped first, so it
// cannot go off a second time by itself; the direct connection means the slots have run when this
// returns.
void fire(QTimer& timer)
{
    // A failed assertion leaves this helper, not the calling test, so the test goes on and its
    // later expectations fail as well.
    ASSERT_TRUE(timer.isActive());
    timer.stop();
    QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
}

// A board shown at 1024 x 768 without fitting, so that view pixels are board pixels.
struct BoardFixture {
    // The order matters: the rights are granted before the board gets its item, and the records
    // are cleared last, so whatever the set-up sent does not count in a test's expectations.
    BoardFixture()
    {
        grant(room, { RoomPermission::DrawingTools, RoomPermission::EraseAnnotations });
        // A visible scroll bar would take space from the viewport, and the pixel positions used by
        // the tests assume the full 1024 x 768.
        board.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        board.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        board.resize(1024, 768);
        board.setItemId(room.board);
        board.setFitToView(false);
        board.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&board));
        // Several tests send key presses to the viewport and expect the edited text to receive
        // them, which needs an active window.
        QApplication::setActiveWindow(&board);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&board));
        room.clearRecords();
    }
    QWidget* vp() { return board.viewport(); }
    void press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(vp(), Qt::LeftButton, mods, p);
    }
    void move(QPoint p, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // The event is built by hand and sent straight to the viewport, so one call is exactly one
        // move, handled before the call returns. Tests that count moves rely on that. Pass
        // Qt::NoButton for a move with no button held.
        QMouseEvent e(QEvent::MouseMove, p, vp()->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp(), &e);
    }
    void release(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseRelease(vp(), Qt::LeftButton, mods, p);
    }
    // An annotation of the board as the room would send it.
    WhiteBoardItem* place(uint8_t id, int kind, QVector<QPoint> points, QColor colour = Qt::blue)
    {
        // Points are in thousandths of the board's width and height, not in pixels: on the 1024 x
        // 768 board the point (100, 100) lies at 102.4, 76.8.
        Annotation a;
        a.id = filledGuid(id);
        a.kind = kind;
        a.red = uint8_t(colour.red());
        a.green = uint8_t(colour.green());
        a.blue = uint8_t(colour.blue());
        a.points = points;
        const QByteArray body = RoomApi::annotationBlob(a);
        // Type 7 is an annotation; the tests further down use 16 for the board record and 2 for
        // the thumbnail. The body has to stay alive through the load, as the sub-item is built
        // from a pointer to its bytes.
        DBSubItem sub(a.id, room.board, 77, 7, body.constData(), body.size());
        board.loadSubItem(sub, true);
        // The item is looked up again by id, so placing an id that is already on the board gives
        // back the item that was there. The result is null if the board took no such item.
        return board.findItem(a.id);
    }

    // The board is given a pointer to the room, so the room must be declared first: members are
    // destroyed in reverse order and the board goes before the room it uses.
    WhiteBoardRoom room;
    WhiteBoard board { &room };
};

// Paints the item directly, without scene or view, on a white picture. The item's local origin
// lands on pixel (20, 20), which leaves a margin where anything drawn outside its rectangle can be
// seen.
QImage rendered(WhiteBoardItem* item, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(20, 20);
    QStyleOptionGraphicsItem option;
    item->paint(&p, &option, nullptr);
    p.end();
    return image;
}

} // namespace

// ---- The view ----

TEST(WhiteBoardView, NewBoardIsFittedWithTheSelectionTool)
{
    WhiteBoardRoom room;
    WhiteBoard board(&room);
    EXPECT_EQ(board.boardWidth(), 1024.0);
    EXPECT_EQ(board.boardHeight(), 768.0);
    EXPECT_TRUE(board.fitToView());
    EXPECT_EQ(board.tool(), 0);
    EXPECT_EQ(board.sceneRect(), QRectF(0, 0, 1024, 768));
}

TEST(WhiteBoardView, BackgroundSizesTheBoard)
{
    struct Case {
        QSize picture;
        QSizeF board;
    };
    // A picture smaller than 640 x 480 gives a board of that size, a larger one gives its own
    // size, and no picture gives the default 1024 x 768.
    const Case cases[] = { { QSize(300, 200), QSizeF(640, 480) }, { QSize(2000, 1000), QSizeF(2000, 1000) },
        { QSize(), QSizeF(1024, 768) } };
    for (const Case& c : cases) {
        WhiteBoardRoom room;
        WhiteBoard board(&room);
        QPixmap picture;
        // An invalid size stands for no picture: the pixmap stays null and is passed on like that.
        if (c.picture.isValid()) {
            picture = QPixmap(c.picture);
            picture.fill(Qt::red);
        }
        board.setBackgroundPixmap(picture, true);
        EXPECT_EQ(QSizeF(board.boardWidth(), board.boardHeight()), c.board) << c.picture.width();
        EXPECT_EQ(board.sceneRect(), QRectF(QPointF(0, 0), c.board));
    }
}

TEST(WhiteBoardView, SmallBackgroundIsDrawnInTheMiddle)
{
    BoardFixture f;
    QPixmap picture(400, 300);
    picture.fill(QColor(200, 0, 0));
    // With false as the second argument the picture does not resize the board, which stays 1024 x
    // 768 although the picture is only 400 x 300.
    f.board.setBackgroundPixmap(picture, false);
    QApplication::processEvents();
    const QImage shown = f.vp()->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(1024, 768));
    // The picture starts at (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234, so its last pixel is
    // (711, 533). The checks take both corners and the pixels just outside them, where the grey
    // surround must show; an offset wrong by one pixel fails.
    EXPECT_EQ(QColor(shown.pixel(312, 234)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(shown.pixel(711, 533)), QColor(200, 0, 0));
    EXPECT_EQ(QColor(shown.pixel(311, 234)), QColor(240, 240, 240));
    EXPECT_EQ(QColor(shown.pixel(312, 233)), QColor(240, 240, 240));
    EXPECT_EQ(QColor(shown.pixel(712, 534)), QColor(240, 240, 240));
}

TEST(WhiteBoardView, PressesAreIgnoredWhileLoading)
{
    BoardFixture f;
    f.board.setPencilTool(true);
    f.board.showLoadingNotice(true);
    EXPECT_TRUE(f.board.waitTimer().isActive());
    EXPECT_EQ(f.board.waitTimer().interval(), 60);
    // This is the same press and pair of moves that makes a pencil item on a board that is not
    // loading, so an empty board here is due to the notice.
    f.press(QPoint(100, 100));
    f.move(QPoint(120, 120));
    f.move(QPoint(140, 140));
    f.release(QPoint(140, 140));
    EXPECT_TRUE(f.board.annotationItems().isEmpty());
    EXPECT_TRUE(f.room.sent.empty());
    // The spinner turns 15 degrees a tick.
    fire(f.board.waitTimer());
    EXPECT_EQ(f.board.spinnerAngle(), 15.0);
    // Erasing does nothing while the notice shows, and reset keeps the notice.
    f.board.eraseAllAnnotations();
    EXPECT_TRUE(f.room.sent.empty());
    f.board.showLoadingNotice(false);
    EXPECT_FALSE(f.board.waitTimer().isActive());
}

TEST(WhiteBoardView, PencilItemComesOnTheSecondMoveAndALineKeepsTwoPoints)
{
    BoardFixture f;
    f.board.setPencilTool(true);
    // The press alone adds neither an item nor a point. The stroke's points are those of the
    // moves, which is why three moves end in three points.
    f.press(QPoint(100, 100));
    f.move(QPoint(110, 100));
    EXPECT_TRUE(f.board.annotationItems().isEmpty());
    f.move(QPoint(120, 100));
    ASSERT_EQ(f.board.annotationItems().size(), 1);
    f.move(QPoint(130, 100));
    f.release(QPoint(130, 100));
    const Annotation pencil = f.board.annotationItems().first()->annotation();
    EXPECT_EQ(pencil.kind, Annotation::KindPencil);
    EXPECT_EQ(pencil.points.size(), 3);

    f.board.setLineTool(true);
    f.press(QPoint(200, 300));
    // Fourteen moves, from (210, 321) to (600, 360). A pencil would collect fourteen points; a
    // line replaces its second point on each move after the first.
    for (int x = 210; x <= 600; x += 30)
        f.move(QPoint(x, 300 + x / 10));
    f.release(QPoint(600, 360));
    ASSERT_EQ(f.board.annotationItems().size(), 2);
    // The line is searched for by kind, so the test does not depend on where the list puts it
    // beside the pencil stroke.
    WhiteBoardItem* line = nullptr;
    for (WhiteBoardItem* item : f.board.annotationItems())
        if (item->annotation().kind == Annotation::KindLine)
            line = item;
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->annotation().points.size(), 2);
    // The first point is the first move's, the second the latest.
    EXPECT_EQ(line->annotation().points.at(0), QPoint(205, 417));
    // Both points are cut down to whole thousandths: 210 / 1024 gives 205.07 and 321 / 768 gives
    // 417.97, hence (205, 417); the last move gives 585.9 and 468.75, hence (585, 468). Rounding
    // would give other numbers.
    EXPECT_EQ(line->annotation().points.at(1), QPoint(585, 468));
}

TEST(WhiteBoardView, PointerGoesOutOnEverySixthMove)
{
    BoardFixture f;
    f.room.addPerson(1000, QStringLiteral("Me"));
    f.board.setPointerType(2);
    // No button is held, as a pointer follows plain movement. Twelve moves make two messages, on
    // the sixth and the twelfth.
    for (int i = 1; i <= 12; ++i)
        f.move(QPoint(100 + i * 5, 200), Qt::NoButton);
    EXPECT_EQ(f.room.count(OP_LASER_INPUT), 2);
    // The local pointer follows every move.
    WhiteBoardItem* mine = f.board.userPointer(1000);
    ASSERT_NE(mine, nullptr);
    // The last move was to x = 100 + 12 * 5 = 160. In thousandths (160, 200) is (156, 260), and
    // the pointer's second point lies 10 before that on both axes, so (146, 250).
    EXPECT_EQ(mine->annotation().points.at(1), f.board.toPerMille(QPointF(160, 200)) - QPoint(10, 10));
}

TEST(WhiteBoardView, CtrlClickKeepsTheFirstItemSelected)
{
    BoardFixture f;
    WhiteBoardItem* first = f.place(1, Annotation::KindRectangle, { QPoint(100, 100), QPoint(200, 200) });
    WhiteBoardItem* second = f.place(2, Annotation::KindRectangle, { QPoint(500, 500), QPoint(600, 600) });
    // Two conversions are needed to click on an item: from thousandths to board coordinates, then
    // from the scene to viewport pixels. The point (150, 150) is the middle of the first
    // rectangle.
    const QPoint inFirst = f.board.mapFromScene(f.board.toBoardPoint(QPoint(150, 150)));
    const QPoint inSecond = f.board.mapFromScene(f.board.toBoardPoint(QPoint(550, 550)));
    f.press(inFirst);
    f.release(inFirst);
    EXPECT_EQ(f.board.currentItem(), first);
    // With Ctrl the clicked item becomes the current one, while the earlier one stays in the
    // selection list. Current item and list are therefore separate things, and both are checked.
    f.press(inSecond, Qt::ControlModifier);
    f.release(inSecond, Qt::ControlModifier);
    EXPECT_EQ(f.board.currentItem(), second);
    EXPECT_TRUE(f.board.selectionList().contains(first));
    EXPECT_TRUE(f.board.selectionList().contains(second));
    // A plain click on an item of the list keeps the list.
    f.press(inFirst);
    f.release(inFirst);
    EXPECT_EQ(f.board.selectionList().size(), 2);
}

TEST(WhiteBoardView, UpAndDownTurnPagesAlsoWithCtrl)
{
    WhiteBoardRoom room;
    WhiteBoard board(&room);
    int left = 0;
    int right = 0;
    QObject::connect(&board, &WhiteBoard::pageLeft, [&] { ++left; });
    QObject::connect(&board, &WhiteBoard::pageRight, [&] { ++right; });
    // The board is not shown here; the key events go directly to the widget. Up must raise only
    // the left count and Down only the right one, so a count of 1 on both sides also rules out a
    // key that emits both signals.
    QTest::keyClick(&board, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(&board, Qt::Key_Down);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
}

TEST(WhiteBoardView, PerMilleArithmetic)
{
    WhiteBoardRoom room;
    WhiteBoard board(&room);
    EXPECT_EQ(board.toPerMille(QPointF(512, 384)), QPoint(500, 500));
    // 1.9 / 1024 is 1.86 thousandths and 0.9 / 768 is 1.17; both become 1, so the fraction is
    // dropped, not rounded.
    EXPECT_EQ(board.toPerMille(QPointF(1.9, 0.9)), QPoint(1, 1));
    // Points off the board are not clamped: -10.24 is exactly -10 thousandths.
    EXPECT_EQ(board.toPerMille(QPointF(-10.24, 0)), QPoint(-10, 0));
    // The way back has no limits either: 1200 * 1.024 = 1228.8 and -5 * 0.768 = -3.84.
    EXPECT_EQ(board.toBoardPoint(QPoint(1200, -5)), QPointF(1228.8, -3.84));
}

// ---- The items ----

TEST(WhiteBoardItemText, FontsAndMarkup)
{
    struct Case {
        const char* name;
        QString text;
        QString weight;
        QString style;
        QString shown;
        bool bold;
        bool italic;
    };
    // Bold tags inside the text do not make the item's own font bold; that follows the
    // annotation's weight and style fields. The two spellings of bold show that case does not
    // matter.
    const Case cases[] = {
        { "bold markup", QStringLiteral("<b>big</b> <span style=\"color:#00ff00\">news</span>"),
            QStringLiteral("Normal"), QStringLiteral("Normal"), QStringLiteral("big news"), false, false },
        { "weight bold", QStringLiteral("a"), QStringLiteral("bold"), QStringLiteral("Normal"), QStringLiteral("a"),
            true, false },
        { "weight BOLD", QStringLiteral("a"), QStringLiteral("BOLD"), QStringLiteral("Normal"), QStringLiteral("a"),
            true, false },
        { "style italic", QStringLiteral("a"), QStringLiteral("Normal"), QStringLiteral("italic"), QStringLiteral("a"),
            false, true },
    };
    WhiteBoardRoom room;
    WhiteBoard board(&room);
    // At scale 1 the font size needs no fitting to the screen, so it cannot disturb these checks.
    board.applyScaleFactor(1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The item is built on the stack and lives for one case, so it is gone before the board it
        // points to.
        WhiteBoardItem item(&board);
        Annotation& a = item.annotation();
        a.kind = Annotation::KindText;
        a.red = 200;
        a.green = 10;
        a.blue = 20;
        a.points = { QPoint(100, 100), QPoint(180, 140) };
        a.text = c.text;
        a.fontWeight = c.weight;
        a.fontStyle = c.style;
        // Writing to the annotation does not change what the item shows; refresh applies it. A
        // test that changes a field and forgets this call checks the old state.
        item.refresh();
        EXPECT_EQ(item.toPlainText(), c.shown);
        EXPECT_EQ(item.defaultTextColor(), QColor(200, 10, 20));
        EXPECT_EQ(item.font().bold(), c.bold);
        EXPECT_EQ(item.font().italic(), c.italic);
        EXPECT_FALSE(item.hintShown());
    }
}

TEST(WhiteBoardItemText, ScaledScreenTakesTheLargestSizeThatFits)
{
    WhiteBoardRoom room;
    WhiteBoard board(&room);
    board.applyScaleFactor(2.0);
    WhiteBoardItem item(&board);
    item.annotation().kind = Annotation::KindText;
    item.annotation().text = QStringLiteral("x");
    item.refresh();
    QFont at18(QStringLiteral("Calibri"));
    at18.setPointSizeF(18);
    const QFontMetrics m18(at18);
    // On a screen of scale 2 the text has to fit half the line height it has at 18 points. The
    // expected size is worked out from the metrics of the font really in use, since the machine
    // may put another font in place of Calibri.
    const int target = int(std::lround((m18.ascent() + m18.descent()) / 2.0));
    int expected = 18;
    for (int size = 18; size >= 6; --size) {
        QFont f(at18);
        f.setPointSize(size);
        const QFontMetrics m(f);
        if (m.ascent() + m.descent() <= target) {
            expected = size;
            break;
        }
    }
    // Guards the test itself: if no smaller size had fitted, expected would still be 18 and the
    // comparison below would prove little.
    ASSERT_LT(expected, 18);
    EXPECT_EQ(item.font().pointSize(), expected);
    QFont bigger(at18);
    bigger.setPointSize(expected + 1);
    const QFontMetrics mb(bigger);
    // One point more must be too tall, which shows that the chosen size is the largest that fits
    // and not just one that fits.
    EXPECT_GT(mb.ascent() + mb.descent(), target);
}

// The size a text of that point size shows at on a screen of that scale: whole sizes tried one by one
// from the size down to 6, the first whose height fits the scale-1 height (none: the size itself).
int expectedScaledSize(double size, double scale)
{
    QFont base(QStringLiteral("Calibri"));
    base.setPointSizeF(size);
    const QFontMetrics metrics(base);
    // The target is the height at scale 1 divided by the scale, rounded to whole pixels: a height
    // of 30 at scale 1.25 gives 24.
    const int target = int(std::lround((metrics.ascent() + metrics.descent()) / scale));
    for (int s = int(size); s >= 6; --s) {
        QFont f(base);
        f.setPointSize(s);
        const QFontMetrics m(f);
        if (m.ascent() + m.descent() <= target)
            return s;
    }
    // Reached when no size down to 6 fits, or when the size is under 6 to begin with and the loop
    // does not run.
    return int(size);
}

TEST(WhiteBoardItemText, ReceivedSizesShowWithinTheToolBarsRangeOnAScaledScreen)
{
    WhiteBoardRoom room;
    WhiteBoard board(&room);
    board.applyScaleFactor(1.25);
    struct Case {
        const char* what;
        double received;
        double fittedFrom;
    };
    // Sizes come from other participants and can be anything a double holds. Numbers that are too
    // large are cut to the largest size, positive ones that are too small are raised to the
    // smallest, and zero, negative, infinite and not-a-number values fall back to the default. The
    // limit has to be applied before any conversion to int, as 1.44225e11 does not fit one.
    const Case cases[] = {
        { "a hundred thousand", 1e5, Annotation::kLargestFontSize },
        { "a billion", 1e9, Annotation::kLargestFontSize },
        { "beyond any int", 1.44225e11, Annotation::kLargestFontSize },
        { "infinite", std::numeric_limits<double>::infinity(), Annotation::kDefaultFontSize },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), Annotation::kDefaultFontSize },
        { "minus one", -1.0, Annotation::kDefaultFontSize },
        { "zero", 0.0, Annotation::kDefaultFontSize },
        { "below the smallest", 3.0, Annotation::kSmallestFontSize },
        { "an ordinary size", 24.0, 24.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WhiteBoardItem item(&board);
        item.annotation().kind = Annotation::KindText;
        item.annotation().text = QStringLiteral("x");
        item.annotation().fontSize = c.received;
        item.refresh();
        // The scaling to the screen comes after the limit: the expected size is fitted from the
        // limited value, not from the received one.
        EXPECT_EQ(item.font().pointSize(), expectedScaledSize(c.fittedFrom, 1.25));
        // Fitting to the screen must not push the size out of the range either, so the final font
        // is checked against both ends.
        EXPECT_GE(item.font().pointSizeF(), Annotation::kSmallestFontSize);
        EXPECT_LE(item.font().pointSizeF(), Annotation::kLargestFontSize);
    }
}

TEST(WhiteBoardItemText, MarkupOfAShapeNoPersonWritesIsNotShown)
{
    WhiteBoardRoom room;
    WhiteBoard board(&room);
    QString nested;
    // Each round wraps the text so far in another table, which ends in tables nested 20 deep.
    for (int i = 0; i < 20; ++i)
        nested = QStringLiteral("<table><tr><td>") + nested + QStringLiteral("x</td></tr></table>");
    WhiteBoardItem item(&board);
    item.annotation().kind = Annotation::KindText;
    item.annotation().text = QStringLiteral("<b>kept</b>");
    item.refresh();
    // A good text has to be showing first; otherwise the check that the refused text leaves the
    // old one in place would have nothing to find.
    ASSERT_EQ(item.toPlainText(), "kept");
    // The capture starts after the accepted text, so the single message counted below belongs to
    // the refused one.
    testsupport::LogCapture log;
    item.annotation().text = nested;
    item.refresh();
    EXPECT_EQ(item.toPlainText(), "kept");
    EXPECT_EQ(log.count(QStringLiteral("not shown")), 1);
    // A new item with such a text shows its hint.
    WhiteBoardItem fresh(&board);
    fresh.annotation().kind = Annotation::KindText;
    fresh.annotation().text = nested;
    fresh.refresh();
    EXPECT_TRUE(fresh.hintShown());
}

TEST(WhiteBoardItemText, TypingRemovesTheHintAndEmptyTextBringsItBack)
{
    BoardFixture f;
    // The annotation is placed without a text, so the item shows its hint, in grey instead of the
    // annotation's red.
    WhiteBoardItem* item = f.place(3, Annotation::KindText, { QPoint(100, 100), QPoint(180, 140) }, Qt::red);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->hintShown());
    EXPECT_EQ(item->toPlainText(), QStringLiteral("Type here"));
    EXPECT_EQ(item->defaultTextColor(), QColor(140, 140, 140));
    item->setEditing(true);
    // The first key must replace the hint as a whole: the text becomes "q", not the hint with a
    // letter added, and the colour changes to the annotation's own.
    QTest::keyClick(f.vp(), Qt::Key_Q);
    EXPECT_EQ(item->toPlainText(), QStringLiteral("q"));
    EXPECT_EQ(item->defaultTextColor(), QColor(Qt::red));
    ASSERT_TRUE(item->textTimer().isActive());
    EXPECT_EQ(item->textTimer().interval(), 600);
    // Typing reaches the room through this timer. The change it sends is marked for saving, unlike
    // the live updates sent while a shape is being drawn.
    fire(item->textTimer());
    auto changes = f.room.subItems(kModifySubItem);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes.back().save);
    // The text is sent as markup, so it is turned back into plain text before it is compared.
    EXPECT_EQ(
        QTextDocumentFragment::fromHtml(decodedAnnotation(changes.back().sub).text).toPlainText(), QStringLiteral("q"));

    // Emptying the box does not bring the hint back at once. Until the timer fires the item is
    // empty without a hint, a state the removal of emptied boxes depends on.
    QTest::keyClick(f.vp(), Qt::Key_Backspace);
    EXPECT_TRUE(item->toPlainText().isEmpty());
    EXPECT_FALSE(item->hintShown());
    fire(item->textTimer());
    EXPECT_TRUE(item->hintShown());
    EXPECT_EQ(item->toPlainText(), QStringLiteral("Type here"));
    // The hint is display only: the annotation and the sub-item sent to the room carry an empty
    // text, not the words of the hint.
    EXPECT_TRUE(item->annotation().text.isEmpty());
    changes = f.room.subItems(kModifySubItem);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(decodedAnnotation(changes.back().sub).text.isEmpty());
}

TEST(WhiteBoardItemPaint, FilledRectangleHasNoOutline)
{
    WhiteBoardRoom room;
    WhiteBoard board(&room);
    struct Case {
        int kind;
        bool outlineOutside;
    };
    for (const Case c : { Case { Annotation::KindFilledRectangle, false }, Case { Annotation::KindRectangle, true } }) {
        WhiteBoardItem item(&board);
        item.annotation().kind = c.kind;
        item.annotation().red = 200;
        item.annotation().points = { QPoint(0, 0), QPoint(100, 100) };
        item.refresh();
        // 102.4 x 76.8 board pixels: the local rectangle ends at 101.4, 75.8.
        const QImage image = rendered(&item, QSize(160, 120));
        // The middle of the shape tells filled from empty: red is 200 in the filled one and 255,
        // the white paper, in the outlined one.
        EXPECT_EQ(QColor(image.pixel(20 + 50, 20 + 38)).red(), c.outlineOutside ? 255 : 200) << c.kind;
        // This pixel lies one to the left of the item's origin, where the pen of an outline
        // centred on the edge spills over. A filled rectangle must leave it white.
        EXPECT_EQ(QColor(image.pixel(20 - 1, 20 + 38)) != QColor(Qt::white), c.outlineOutside) << c.kind;
    }
}

TEST(WhiteBoardItemPaint, CalligraphyThinsOutLongStrokes)
{
    struct Case {
        int points;
        int nibs;
    };
    // Points 2 apart: a stroke of 9 draws every point, one of 10 only every third.
    for (const Case c : { Case { 9, 9 }, Case { 10, 4 } }) {
        QVector<QPoint> stroke;
        for (int i = 0; i < c.points; ++i)
            stroke.append(QPoint(10 + 2 * i, 10));
        EXPECT_EQ(calligraphyNibs(stroke).size(), c.nibs) << c.points;
    }
    // A single point still gives one nib, a slanted four-cornered shape around it: the corners lie
    // at +5, +10, -5 and 0 across and 5 above or below the point.
    const QVector<QPolygon> first = calligraphyNibs({ QPoint(10, 10) });
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first(), QPolygon({ QPoint(15, 5), QPoint(20, 5), QPoint(5, 15), QPoint(10, 15) }));
}

// ---- Persistence ----

TEST(WhiteBoardStore, StrokeIsAddedUpdatedLiveAndSavedAtTheRelease)
{
    BoardFixture f;
    f.board.setPencilTool(true);
    f.press(QPoint(100, 100));
    f.move(QPoint(110, 100));
    f.move(QPoint(120, 100));
    // The second move makes the item and sends two additions at once, in this order: the
    // annotation itself (type 7), then the board record with the stacking order (type 16).
    auto adds = f.room.subItems(kAddSubItem);
    ASSERT_EQ(adds.size(), 2u) << "the annotation and the new board record";
    EXPECT_EQ(adds.at(0).sub.type, 7);
    EXPECT_EQ(adds.at(1).sub.type, 16);
    EXPECT_EQ(f.room.added, 1);
    // The pending item is the one being drawn. It is set from the moment the item is made until
    // the stroke ends.
    WhiteBoardItem* item = f.board.pendingItem();
    ASSERT_NE(item, nullptr);
    // Seven more moves, x from 130 to 190, on top of the two before: nine points, the number the
    // live update must carry.
    for (int x = 130; x < 200; x += 10)
        f.move(QPoint(x, 110));
    EXPECT_TRUE(f.room.subItems(kModifySubItem).empty()) << "changes wait for the live-update timer";
    ASSERT_TRUE(item->usersTimer().isActive());
    EXPECT_EQ(item->usersTimer().interval(), 500);
    // The live update sends the whole stroke so far to the others but is not marked for saving;
    // the release sends the one that is.
    fire(item->usersTimer());
    auto changes = f.room.ofType(kModifySubItem, 7);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes.at(0).save);
    EXPECT_EQ(decodedAnnotation(changes.at(0).sub).points.size(), 9);
    f.move(QPoint(210, 110));
    f.release(QPoint(210, 110));
    changes = f.room.ofType(kModifySubItem, 7);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes.at(1).save);
    // Only the move to (210, 110) adds a point. The release at the same place adds none, so the
    // saved stroke has ten.
    EXPECT_EQ(decodedAnnotation(changes.at(1).sub).points.size(), 10);
    // The saved change must bear the id of the first addition, or the room would keep two strokes.
    EXPECT_EQ(changes.at(1).sub.subitemID, adds.at(0).sub.subitemID);
    EXPECT_EQ(f.board.pendingItem(), nullptr);
}

TEST(WhiteBoardStore, SubItemsArrivingTogetherReloadTheOrderOnce)
{
    BoardFixture f;
    WhiteBoardItem* a = f.place(1, Annotation::KindRectangle, { QPoint(1, 1), QPoint(50, 50) });
    ASSERT_TRUE(f.board.zorderTimer().isActive());
    EXPECT_EQ(f.board.zorderTimer().interval(), 500);
    // The time left is noted before the second arrival: a restarted timer would be back near 500
    // ms. Waiting from the first arrival lets a burst of sub-items lead to one reload.
    const int left = f.board.zorderTimer().remainingTime();
    WhiteBoardItem* b = f.place(2, Annotation::KindRectangle, { QPoint(1, 1), QPoint(50, 50) });
    EXPECT_LE(f.board.zorderTimer().remainingTime(), left) << "the second does not restart the reload";
    // The record lists ids from the bottom up, so naming 2 before 1 must put the item of id 1 on
    // top.
    const QByteArray order = RoomApi::boardRecordBlob({ filledGuid(2), filledGuid(1) });
    f.board.loadSubItem(DBSubItem(filledGuid(9), f.room.board, 77, 16, order.constData(), order.size()), false);
    EXPECT_EQ(b->zValue(), a->zValue()) << "not before the timer";
    fire(f.board.zorderTimer());
    EXPECT_FALSE(f.board.zorderReloadPending());
    EXPECT_GT(a->zValue(), b->zValue());
}

// The board's stacking as the scene itself orders its items, bottom first, pointers left out.
QList<WhiteBoardItem*> sceneOrder(WhiteBoard& board)
{
    QList<WhiteBoardItem*> out;
    // The scene can hold other graphics items as well, so the cast drops whatever is not a
    // whiteboard item, and pointers are left out because they are not part of the drawing.
    for (QGraphicsItem* g : board.scene()->items(Qt::AscendingOrder))
        if (auto* item = dynamic_cast<WhiteBoardItem*>(g); item && !item->isPointer())
            out.append(item);
    return out;
}

TEST(WhiteBoardStore, ItemsAreFoundByIdThroughArrivalsRemovalsAndAnIdThatChanged)
{
    BoardFixture f;
    WhiteBoardItem* a = f.place(1, Annotation::KindPencil, { QPoint(10, 10), QPoint(60, 40), QPoint(90, 80) });
    WhiteBoardItem* b = f.place(2, Annotation::KindLine, { QPoint(100, 10), QPoint(200, 90) });
    WhiteBoardItem* c = f.place(3, Annotation::KindText, { QPoint(300, 10), QPoint(400, 90) });
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(a, b);
    // The same id with another end point: the item must be updated in place, giving the same
    // pointer and still three items in all.
    EXPECT_EQ(f.place(2, Annotation::KindLine, { QPoint(100, 10), QPoint(250, 90) }), b)
        << "a sub-item received again updates the item of its id";
    EXPECT_EQ(f.board.annotationItems().size(), 3);
    EXPECT_EQ(f.board.findItem(filledGuid(9)), nullptr);

    f.board.removeAnnotation(filledGuid(2));
    EXPECT_EQ(f.board.findItem(filledGuid(2)), nullptr);
    EXPECT_EQ(f.board.findItem(filledGuid(1)), a);
    EXPECT_EQ(f.board.findItem(filledGuid(3)), c);

    // An item given another id, once its annotation is applied, is found by it and no longer by the old.
    a->annotation().id = filledGuid(7);
    // The lookup by id follows the annotation only once refresh has run. Changing the id alone
    // leaves the board's index on the old one.
    a->refresh();
    EXPECT_EQ(f.board.findItem(filledGuid(7)), a);
    EXPECT_EQ(f.board.findItem(filledGuid(1)), nullptr);
    EXPECT_NE(f.place(1, Annotation::KindLine, { QPoint(1, 1), QPoint(5, 5) }), a) << "the old id is a new item";
    // Still three: the items now under the ids 7 and 3, and the new one under 1, id 2 having been
    // removed.
    EXPECT_EQ(f.board.annotationItems().size(), 3);

    // A text taken out of the scene is not found; nor is anything after the board is reset.
    f.board.discardTextItem(c);
    EXPECT_EQ(f.board.findItem(filledGuid(3)), nullptr);
    f.board.showUserPointer(42, 500, 500, 1);
    f.board.reset();
    EXPECT_EQ(f.board.findItem(filledGuid(7)), nullptr);
    EXPECT_TRUE(f.board.annotationItems().isEmpty());
    EXPECT_TRUE(f.board.boardItems().empty());
    // After the reset the id is free again, and a sub-item bearing it gives a working item.
    EXPECT_EQ(f.place(7, Annotation::KindLine, { QPoint(1, 1), QPoint(5, 5) })->annotation().id, filledGuid(7));
}

TEST(WhiteBoardStore, StackingFollowsTheRecordWithEqualValuesInArrivalOrderAndPointersOnTop)
{
    BoardFixture f;
    f.room.addPerson(42, QStringLiteral("Pat"));
    QList<WhiteBoardItem*> items;
    for (uint8_t id = 1; id <= 6; ++id)
        items << f.place(id, Annotation::KindRectangle, { QPoint(10 * id, 10), QPoint(10 * id + 50, 60) });
    f.board.showUserPointer(42, 500, 500, 1);
    ASSERT_TRUE(f.board.hasUserPointer(42));
    // Items of one stacking value stack in the order they came, as the scene has them.
    EXPECT_EQ(f.board.annotationItems(), sceneOrder(f.board));
    // The six came without a record, so their order is plainly that of arrival. The checks against
    // the scene make sure that the board's own list and what is painted agree.
    EXPECT_EQ(f.board.annotationItems(), items);

    // The record names four of the six in its own order; the two it leaves out keep their values (4 and 5)
    // and stack after the named of the same value that came before them.
    const QByteArray order
        = RoomApi::boardRecordBlob({ filledGuid(5), filledGuid(2), Guid(), filledGuid(6), filledGuid(1) });
    // The empty id in the middle of the record belongs to no item and is passed over; the ids
    // after it must still take effect.
    f.board.loadSubItem(DBSubItem(filledGuid(9), f.room.board, 77, 16, order.constData(), order.size()), false);
    fire(f.board.zorderTimer());
    const QList<WhiteBoardItem*> shown = f.board.annotationItems();
    EXPECT_EQ(shown, sceneOrder(f.board));
    // By id, bottom first: 5, 2, 3, 6, 1, 4. The four named ones keep the record's order 5, 2, 6,
    // 1, while 3 and 4, which it does not name, fall in between and at the end.
    EXPECT_EQ(shown, (QList<WhiteBoardItem*> { items[4], items[1], items[2], items[5], items[0], items[3] }));
    for (WhiteBoardItem* item : shown)
        EXPECT_LT(item->zValue(), f.board.userPointer(42)->zValue()) << "the pointer stays on top";

    f.board.bringToFront(items[2]);
    EXPECT_EQ(f.board.annotationItems().last(), items[2]);
    f.board.sendToBack(items[0]);
    EXPECT_EQ(f.board.annotationItems().first(), items[0]);
    EXPECT_EQ(f.board.annotationItems(), sceneOrder(f.board));
    // Bringing an item to the front puts it above the other annotations but must still leave it
    // below the pointers.
    EXPECT_LT(f.board.annotationItems().last()->zValue(), f.board.userPointer(42)->zValue());
}

TEST(WhiteBoardStore, AStrokeMakesItsTimersAndTextOnlyWhenEdited)
{
    BoardFixture f;
    WhiteBoardItem* stroke = f.place(1, Annotation::KindPencil, { QPoint(10, 10), QPoint(60, 40), QPoint(90, 80) });
    WhiteBoardItem* text = f.place(2, Annotation::KindText, { QPoint(300, 10), QPoint(400, 90) });
    // Called directly rather than through its timer: reading the order again must not make an item
    // create its timers either.
    f.board.onReloadZorder();
    EXPECT_FALSE(stroke->hasTimers());
    EXPECT_FALSE(stroke->hasTextDocument());
    EXPECT_FALSE(text->hasTimers());
    EXPECT_TRUE(text->hasTextDocument()) << "a text shows its text";

    // A drag of the stroke sends live updates on its timer.
    const QPoint at = f.board.mapFromScene(stroke->mapToScene(stroke->boundingRect().center()));
    f.press(at);
    f.move(at + QPoint(10, 10));
    // Two moves, the first being only the start of the drag. Checking the timers before the
    // release matters, as this is the moment when the live update is waiting.
    f.move(at + QPoint(20, 20));
    EXPECT_TRUE(stroke->hasTimers());
    EXPECT_TRUE(stroke->usersTimer().isActive());
    f.release(at + QPoint(20, 20));
    // A drag needs the timers but no text, so the stroke must still be without a text document
    // afterwards.
    EXPECT_FALSE(stroke->hasTextDocument());
}

TEST(WhiteBoardStore, WideImageWidensAnImageBasedBoard)
{
    struct Case {
        QSize image;
        QSizeF board;
    };
    // Only the dimension that is too small grows: an image of 1600 x 500 widens the board to 1600
    // and leaves its height at 768, and one of 900 x 700 fits within 1024 x 768 and changes
    // nothing.
    for (const Case c : { Case { QSize(1600, 500), QSizeF(1600, 768) }, Case { QSize(900, 700), QSizeF(1024, 768) } }) {
        // A new fixture for each case, since a board widened by the first image would spoil the
        // second.
        BoardFixture f;
        f.board.setImageBased(true);
        WhiteBoardItem* item = f.place(5, Annotation::KindImage, { QPoint(0, 0), QPoint(500, 500) });
        QImage picture(c.image, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        DBData data(filledGuid(0x55), 2, png.constData(), png.size());
        // Downloaded data is matched to its image by this id, so it has to be set before the data
        // is handed to the board.
        item->annotation().dataId = data.dataID;
        f.board.onItemDataDownloaded(&data);
        EXPECT_EQ(item->picture().size(), c.image);
        EXPECT_EQ(QSizeF(f.board.boardWidth(), f.board.boardHeight()), c.board);
    }
}

// An image annotation's bytes are another participant's: decoded only up to the area a picture may have,
// and a larger one leaves the annotation without a picture, the board as it was.
TEST(WhiteBoardStore, AnImageLargerThanTheAreaIsNotDecoded)
{
    for (const testsupport::ReceivedPictureCase& c : testsupport::picturesAroundTheArea(4096, 16)) {
        BoardFixture f;
        f.board.setImageBased(true);
        WhiteBoardItem* item = f.place(5, Annotation::KindImage, { QPoint(0, 0), QPoint(500, 500) });
        DBData data(filledGuid(0x55), 2, c.bytes.constData(), c.bytes.size());
        item->annotation().dataId = data.dataID;
        f.board.onItemDataDownloaded(&data);
        EXPECT_EQ(item->picture().isNull(), !c.shown) << c.name;
        // A picture that is shown is 4096 wide and widens the image-based board to that; a refused
        // one must leave the default width of 1024.
        EXPECT_EQ(f.board.boardWidth(), c.shown ? 4096 : 1024) << c.name;
    }
}

TEST(WhiteBoardStore, OneThumbnailASecondAfterTheLastChange)
{
    BoardFixture f;
    f.room.contentRow = new QStandardItem(QStringLiteral("Board"));
    QStandardItemModel tree;
    // The model takes ownership of the row, so the test does not delete it.
    tree.appendRow(f.room.contentRow);
    f.place(1, Annotation::KindFilledRectangle, { QPoint(100, 100), QPoint(400, 400) }, Qt::red);
    f.board.scheduleThumbnail();
    ASSERT_TRUE(f.board.thumbnailTimer().isActive());
    EXPECT_EQ(f.board.thumbnailTimer().interval(), 1000);
    f.board.scheduleThumbnail();
    ASSERT_TRUE(f.board.thumbnailTimer().isActive());
    // Had the second call not restarted the one-second wait, nothing here would show it directly
    // except the time left; the margin of 100 ms allows for a slow machine.
    EXPECT_GT(f.board.thumbnailTimer().remainingTime(), 900) << "the second change restarts the wait";
    EXPECT_TRUE(f.room.ofType(kAddSubItem, 2).empty());
    fire(f.board.thumbnailTimer());
    const auto thumbs = f.room.ofType(kAddSubItem, 2);
    ASSERT_EQ(thumbs.size(), 1u);
    QImage png;
    ASSERT_TRUE(png.loadFromData(thumbs.at(0).sub.blob, uint(thumbs.at(0).sub.size), "PNG"));
    // The board is scaled down to a height of 100 with its proportions kept: 1024 * 100 / 768 =
    // 133.3, cut to 133.
    EXPECT_EQ(png.size(), QSize(133, 100));
    ASSERT_EQ(f.room.thumbnails.size(), 1);
    EXPECT_FALSE(f.room.contentRow->icon().isNull());
    EXPECT_FALSE(f.board.thumbnailTimer().isActive());
}

// The board's picture (its thumbnail) is the drawing, never the editing marks: a selected text and a line
// render as they do unselected.
TEST(WhiteBoardStore, TheRenderedBoardLeavesOutTheSelectionFrame)
{
    BoardFixture f;
    WhiteBoardItem* text = f.place(3, Annotation::KindText, { QPoint(100, 100), QPoint(300, 200) }, Qt::red);
    WhiteBoardItem* line = f.place(4, Annotation::KindLine, { QPoint(500, 500), QPoint(700, 600) });
    ASSERT_NE(text, nullptr);
    ASSERT_NE(line, nullptr);
    // Rendered before anything is selected, as the picture to compare with. The comparison below
    // is exact, so a single pixel of a frame or handle would fail it.
    const QImage plain = f.board.renderToPixmap().toImage();
    for (WhiteBoardItem* item : { text, line }) {
        item->setSelected(true);
        ASSERT_TRUE(item->isSelected());
    }
    EXPECT_EQ(f.board.renderToPixmap().toImage(), plain);
}

TEST(WhiteBoardStore, SingleImageRendersAtItsOwnSize)
{
    BoardFixture f;
    WhiteBoardItem* item = f.place(5, Annotation::KindImage, { QPoint(100, 100), QPoint(300, 300) });
    QPixmap picture(321, 123);
    picture.fill(Qt::blue);
    item->setPicture(picture);
    // A board holding nothing but one image renders as that image, at 321 x 123 and not at the
    // size of the board. One more annotation of another kind ends this and the whole board is
    // rendered.
    EXPECT_EQ(f.board.renderToPixmap().size(), QSize(321, 123));
    f.place(6, Annotation::KindLine, { QPoint(1, 1), QPoint(900, 900) });
    EXPECT_EQ(f.board.renderToPixmap().size(), QSize(1024, 768));
}

TEST(WhiteBoardStore, OriginalImageCannotBeDeleted)
{
    BoardFixture f;
    // The room's record of the board names the data id 0x66. An image annotation with the same
    // data id is the board's original picture, which is what protects it below.
    DBItem content(f.room.board, 77, Guid(), filledGuid(0x66), 0, QStringLiteral("Picture"), 4, 10, 0);
    f.room.cache()->putItem(&content, false);
    WhiteBoardItem* original = f.place(5, Annotation::KindImage, { QPoint(100, 100), QPoint(300, 300) });
    original->annotation().dataId = filledGuid(0x66);
    QString text;
    // The answerer has to exist before the deletion, which opens a message that must be closed for
    // the test to go on. It reads the text first, then presses OK.
    ModalAnswerer answer([] { return ModalAnswerer::findTopLevel<VDialog>(); },
        [&](QWidget* w) {
            text = static_cast<VDialog*>(w)->text();
            static_cast<VDialog*>(w)->onOK();
        });
    f.board.deleteItem(original);
    EXPECT_TRUE(testsupport::runUntil([&] { return answer.answered(); }));
    EXPECT_EQ(text, QStringLiteral("Can't delete original whiteboard image"));
    EXPECT_EQ(f.board.findItem(filledGuid(5)), original);
    // The refusal must be complete: the item stays on the board and nothing about it is sent to
    // the room.
    EXPECT_EQ(f.room.count(OP_CONTENT), 0);

    // Any other image goes, from the room too.
    f.place(6, Annotation::KindImage, { QPoint(100, 100), QPoint(300, 300) });
    f.board.deleteItem(f.board.findItem(filledGuid(6)));
    EXPECT_EQ(f.board.findItem(filledGuid(6)), nullptr);
    EXPECT_EQ(f.room.contentIds(kDelSubItem), QList<Guid> { filledGuid(6) });
}

TEST(WhiteBoardStore, StrokeEndsAtTheStoredPointLimitAndIsSaved)
{
    BoardFixture f;
    f.board.setPencilTool(true);
    f.press(QPoint(100, 100));
    f.move(QPoint(101, 100));
    f.move(QPoint(102, 100));
    WhiteBoardItem* item = f.board.pendingItem();
    ASSERT_NE(item, nullptr);
    // Jumps to one point below the limit of 65535 without sending tens of thousands of moves.
    item->annotation().points.resize(65534);
    f.move(QPoint(103, 100));
    EXPECT_EQ(f.board.pendingItem(), item);
    EXPECT_EQ(item->annotation().points.size(), 65535);
    // This move would be point 65536. Instead of adding it the board ends the stroke, as a release
    // would, and saves it with the 65535 points it has.
    f.move(QPoint(104, 100));
    EXPECT_EQ(f.board.pendingItem(), nullptr) << "the stroke ended";
    const auto saved = f.room.ofType(kModifySubItem, 7);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved.at(0).save);
    EXPECT_EQ(decodedAnnotation(saved.at(0).sub).points.size(), 65535);
    // The button is still down, but the stroke is over: further moves and the release must neither
    // lengthen it nor start on it again.
    f.move(QPoint(105, 100));
    f.release(QPoint(105, 100));
    EXPECT_EQ(item->annotation().points.size(), 65535);
}

TEST(WhiteBoardStore, EmptyTextBoxLeftIsRemovedFromTheRoom)
{
    BoardFixture f;
    f.board.setTextTool(true);
    f.press(QPoint(300, 300));
    f.release(QPoint(300, 300));
    const auto adds = f.room.ofType(kAddSubItem, 7);
    ASSERT_EQ(adds.size(), 1u);
    const Annotation box = decodedAnnotation(adds.at(0).sub);
    EXPECT_EQ(box.kind, Annotation::KindText);
    // A plain click without a drag gives a box of a set size, 80 by 40 thousandths of the board.
    EXPECT_EQ(box.points.at(1) - box.points.at(0), QPoint(80, 40));
    WhiteBoardItem* item = f.board.findItem(box.id);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEditing());
    f.room.clearRecords();
    // Left with its hint, the box stays.
    f.press(QPoint(800, 600));
    f.release(QPoint(800, 600));
    // Items may be deleted with a delay, and such deletions are not carried out by themselves
    // while the test function runs. They are forced here, so that a box wrongly removed would be
    // seen as gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(f.board.findItem(box.id), item);
    EXPECT_TRUE(f.room.contentIds(kDelSubItem).isEmpty());

    // Typed into and emptied again, it goes, from the room too.
    item->setEditing(true);
    QTest::keyClick(f.vp(), Qt::Key_A);
    // The text timer is not fired after this key, so the box stays empty without its hint. That is
    // how it differs from the untouched box above, which showed its hint and was kept.
    QTest::keyClick(f.vp(), Qt::Key_Backspace);
    ASSERT_TRUE(item->toPlainText().isEmpty());
    f.press(QPoint(800, 600));
    f.release(QPoint(800, 600));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.board.findItem(box.id), nullptr);
    EXPECT_EQ(f.room.contentIds(kDelSubItem), QList<Guid> { box.id });
}

TEST(WhiteBoardStore, EraseAllKeepsTheThumbnailAndTheOriginal)
{
    BoardFixture f;
    DBItem content(f.room.board, 77, Guid(), filledGuid(0x66), 0, QStringLiteral("Picture"), 4, 10, 0);
    f.room.cache()->putItem(&content, false);
    f.place(1, Annotation::KindLine, { QPoint(1, 1), QPoint(50, 50) });
    WhiteBoardItem* original = f.place(2, Annotation::KindImage, { QPoint(1, 1), QPoint(50, 50) });
    original->annotation().dataId = filledGuid(0x66);
    // Changing the order makes sure that the board has a record, so that its id can be read and
    // looked for in the erase message.
    f.board.bringToFront(f.board.findItem(filledGuid(1)));
    const Guid record = f.board.boardRecord().subitemID;
    ASSERT_TRUE(record.isNotNull());
    f.room.clearRecords();
    f.board.eraseAllAnnotations();
    ASSERT_EQ(f.board.annotationItems().size(), 1);
    EXPECT_EQ(f.board.annotationItems().first(), original);
    const SentRoomMessage* erase = nullptr;
    // The erase is picked out by the low byte of its content code. The size check comes first, as
    // the second byte is read without further checks.
    for (const SentRoomMessage& m : f.room.sent)
        if (m.opcode == OP_CONTENT && m.payload().size() > 2 && uint8_t(m.payload().at(1)) == kDelItemSubItems)
            erase = &m;
    ASSERT_NE(erase, nullptr);
    // The payload is read in the order it was written: the code, the id of the board's item, the
    // number of ids, then the ids themselves. Skipping a field would shift everything after it.
    ObjMsg msg(reinterpret_cast<const uint8_t*>(erase->bytes.constData()), int32_t(erase->bytes.size()));
    msg.rewindPayload();
    uint16_t code = 0;
    msg.readU16(code);
    Guid item;
    msg.readGuid(item);
    EXPECT_EQ(item, f.room.board);
    uint32_t n = 0;
    msg.readU32(n);
    QList<Guid> named;
    for (uint32_t i = 0; i < n; ++i) {
        Guid g;
        msg.readGuid(g);
        named << g;
    }
    // The list names what is to go: the line and the board record. The original image, which stays
    // on the board, must not be in it.
    EXPECT_TRUE(named.contains(filledGuid(1)));
    EXPECT_TRUE(named.contains(record));
    EXPECT_FALSE(named.contains(filledGuid(2)));
}

TEST(WhiteBoardStore, ImageFileNames)
{
    struct Case {
        const char* in;
        const char* out;
        bool jpeg;
    };
    // Names ending in jpg or png are kept as they are, whatever the case of the letters. Endings
    // such as GIF and tiff are replaced by png, a missing one is added, and "jpeg" is not taken as
    // a JPEG ending: png is put after it.
    const Case cases[] = { { "board.GIF", "board.png", false }, { "board.jpeg", "board.jpeg.png", false },
        { "board", "board.png", false }, { "board.JPG", "board.JPG", true }, { "b.Png", "b.Png", false },
        { "b.tiff", "b.png", false } };
    for (const Case& c : cases) {
        bool jpeg = false;
        EXPECT_EQ(WhiteBoard::imageFileName(QString::fromLatin1(c.in), &jpeg), QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(jpeg, c.jpeg) << c.in;
    }
}

TEST(WhiteBoardStore, SavedImagesReadBack)
{
    BoardFixture f;
    f.place(1, Annotation::KindFilledRectangle, { QPoint(0, 0), QPoint(500, 500) }, QColor(0, 0, 200));
    QTemporaryDir dir;
    // One name without an ending, which is written as PNG, and one that asks for JPEG.
    for (const char* name : { "board", "board.jpg" }) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(f.board.saveImage(path));
        bool jpeg = false;
        // The file may have been written under another name than the one given, "board" becoming
        // "board.png", so the real name and format are asked for before reading it back.
        const QString written = WhiteBoard::imageFileName(path, &jpeg);
        QImage back;
        ASSERT_TRUE(back.load(written, jpeg ? "JPG" : "PNG")) << name;
        EXPECT_EQ(back.size(), QSize(1024, 768));
        // The rectangle covers the board up to (512, 384), so (100, 100) lies inside it and (900,
        // 700) on the empty paper.
        const QColor inside = back.pixelColor(100, 100);
        const QColor outside = back.pixelColor(900, 700);
        // The colours are compared with some room, since JPEG does not bring back exact values:
        // the blue of 200 need only stay above 170.
        EXPECT_LT(inside.red(), 30) << name;
        EXPECT_GT(inside.blue(), 170) << name;
        EXPECT_GT(outside.red(), 230) << name;
        EXPECT_GT(outside.green(), 230) << name;
    }
}
