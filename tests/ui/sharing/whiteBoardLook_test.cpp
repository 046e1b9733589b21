// The whiteboard as users see it, at both screen scales: every kind of item where its points put it, a
// text being edited, the three pointer styles, and the loading notice.
#include "mediaTestSupport.h"
#include "store/permissionIds.h"
#include "support/scaledRuns.h"
#include "support/whiteBoardRoom.h"
#include "ui/sharing/whiteBoard.h"
#include "ui/sharing/whiteBoardHost.h"
#include "ui/sharing/whiteBoardItem.h"

#include <QStandardItemModel>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using mediatest::grant;
using testsupport::runAtBothScales;
using testsupport::saveGrab;

namespace {

// Three people, the last with a face.
class LookRoom : public testsupport::WhiteBoardRoom {
public:
    LookRoom()
    {
        for (uint64_t id : { 11, 12, 13 }) {
            QStandardItem* row = addPerson(id, QStringLiteral("Pat %1").arg(id));
            // Only person 13 gets an icon; the test later shows that person's pointer in style 3.
            if (id == 13) {
                QPixmap face(64, 64);
                face.fill(QColor(30, 140, 60));
                row->setIcon(QIcon(face));
            }
        }
    }
};

using testsupport::filledGuid;

// Builds an item the way stored ones arrive: the annotation is packed into a blob and the board
// loads it from there, so the decoding is covered too. The id is repeated over the guid, which
// lets findItem(filledGuid(id)) get the item back.
void put(WhiteBoard& board, uint8_t id, int kind, QVector<QPoint> points, QColor colour, const QString& text = {})
{
    Annotation a;
    a.id = filledGuid(id);
    a.kind = kind;
    a.red = uint8_t(colour.red());
    a.green = uint8_t(colour.green());
    a.blue = uint8_t(colour.blue());
    a.points = points;
    a.text = text;
    const QByteArray body = RoomApi::annotationBlob(a);
    // The second guid must match the one given to setItemId() in the test. The blob is kept in a
    // local so that its bytes stay valid during the call.
    board.loadSubItem(DBSubItem(a.id, filledGuid(0x40), 1, 7, body.constData(), body.size()), true);
}

// The saved file is read back, so the checks see the same picture that is kept. RGB32 has no
// alpha, which lets pixels be compared with plain opaque colours.
QImage grabbed(QWidget* widget, const QString& name)
{
    const QString path = saveGrab(widget, name);
    EXPECT_FALSE(path.isEmpty()) << name.toStdString();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// The pixel of the grab at a per-mille point of the board.
QColor at(WhiteBoard& board, const QImage& picture, QPoint perMille)
{
    const QPoint v = board.mapFromScene(board.toBoardPoint(perMille));
    // The grab has more pixels than the widget has units on a scaled screen: with a grab twice as
    // wide as the board, view point (100, 50) is read at (200, 100).
    const double ratio = double(picture.width()) / board.width();
    return picture.pixelColor(int(v.x() * ratio), int(v.y() * ratio));
}

} // namespace

TEST(WhiteBoardLook, EveryKindTextPointersAndLoading)
{
    // The body runs anew for each scale with its own room and board. A failed ASSERT leaves only
    // the lambda, not the whole test.
    runAtBothScales([] {
        LookRoom room;
        grant(room, { RoomPermission::DrawingTools });
        WhiteBoard board(&room);
        board.resize(800, 600);
        board.setItemId(filledGuid(0x40));
        board.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
        QApplication::setActiveWindow(&board);

        QVector<QPoint> stroke;
        // The wave runs from x 40 to 280 and stays within 40 of y 60. The marker, 120 lower,
        // therefore does not touch it.
        for (int i = 0; i <= 20; ++i)
            stroke.append(QPoint(40 + 12 * i, 60 + int(40 * std::sin(i / 3.0))));
        put(board, 1, Annotation::KindPencil, stroke, QColor(200, 0, 0));
        QVector<QPoint> marker = stroke;
        for (QPoint& p : marker)
            p += QPoint(0, 120);
        put(board, 2, Annotation::KindHighlighter, marker, QColor(240, 200, 0));
        put(board, 3, Annotation::KindLine, { QPoint(340, 60), QPoint(480, 200) }, QColor(0, 0, 200));
        put(board, 4, Annotation::KindOval, { QPoint(520, 60), QPoint(680, 200) }, QColor(0, 120, 0));
        put(board, 5, Annotation::KindRectangle, { QPoint(720, 60), QPoint(960, 200) }, QColor(120, 0, 120));
        put(board, 6, Annotation::KindFilledOval, { QPoint(40, 320), QPoint(200, 460) }, QColor(0, 160, 160));
        put(board, 7, Annotation::KindFilledRectangle, { QPoint(240, 320), QPoint(400, 460) }, QColor(200, 100, 0));
        QVector<QPoint> pen;
        for (int i = 0; i <= 12; ++i)
            pen.append(QPoint(440 + 20 * i, 380 + (i % 2) * 40));
        put(board, 8, Annotation::KindCalligraphy, pen, QColor(40, 40, 40));
        put(board, 9, Annotation::KindImage, { QPoint(40, 560), QPoint(240, 760) }, Qt::black);
        // put() must have created the item by now, as the result of findItem() is used unchecked.
        board.findItem(filledGuid(9))->setPicture(QPixmap::fromImage(mediatest::fourColours(120, 90)));
        put(board, 10, Annotation::KindText, { QPoint(300, 560), QPoint(500, 640) }, QColor(0, 0, 0),
            QStringLiteral("<b>Agenda</b> for today"));
        put(board, 11, Annotation::KindText, { QPoint(300, 700), QPoint(500, 780) }, QColor(0, 0, 160));
        // Editing has to be on before the keys are sent, or the text would not receive them.
        board.findItem(filledGuid(11))->setEditing(true);
        QTest::keyClicks(board.viewport(), QStringLiteral("Typing now"));
        // 11 to 13 are people here, not the items with the same numbers.
        board.showUserPointer(11, 700, 700, 1);
        board.showUserPointer(12, 820, 700, 2);
        board.showUserPointer(13, 980, 980, 3);
        board.onReloadZorder();
        mediatest::settle();
        const QImage shown = grabbed(&board, QStringLiteral("WhiteBoard.everyKind"));
        ASSERT_FALSE(shown.isNull());
        // All three points lie well inside their shapes, away from smoothed edges; this one is the
        // centre of the box 40..200 by 320..460.
        EXPECT_EQ(mediatest::colourName(at(board, shown, QPoint(120, 390))), QStringLiteral("other"))
            << "filled oval is teal";
        EXPECT_EQ(at(board, shown, QPoint(320, 390)), QColor(200, 100, 0));
        EXPECT_EQ(mediatest::colourName(at(board, shown, QPoint(80, 600))), QStringLiteral("red"))
            << "the image's top-left quadrant";
        EXPECT_EQ(board.userPointer(13)->pointerName(), QStringLiteral("Pat 13"));
        EXPECT_EQ(board.findItem(filledGuid(11))->toPlainText(), QStringLiteral("Typing now"));

        board.reset();
        board.showLoadingNotice(true);
        mediatest::settle();
        const QImage loading = grabbed(&board, QStringLiteral("WhiteBoard.loading"));
        ASSERT_FALSE(loading.isNull());
        // Read near the left edge at half height, clear of anything centred. The position is in
        // the grab's own pixels, so it needs no ratio.
        EXPECT_EQ(loading.pixelColor(10, loading.height() / 2), QColor(51, 51, 51));
        board.showLoadingNotice(false);
    });
}
