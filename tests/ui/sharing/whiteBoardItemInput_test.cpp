// Whiteboard items under the mouse, the wheel, the keys and gestures: resizing by the handles, zoom steps
// and their limits, pinches, dragging with its live and saved updates, and the cursors of the handles.
#include "store/permissionIds.h"
#include "whiteBoardEditSupport.h"

#include <QGestureEvent>
#include <cmath>

using namespace wbtest;

namespace {

// The vector is returned by value, so a list taken before a drag keeps the old points while the
// item changes its own. The tests rely on this for their before and after comparisons.
QVector<QPoint> pointsOf(WhiteBoardItem* item)
{
    return item->annotation().points;
}

// A drag from a point of the item's own coordinates, by whole view pixels.
void dragFrom(EditBoard& f, WhiteBoardItem* item, QPointF local, QPoint by)
{
    const QPoint start = f.onItem(item, local);
    f.hover(start);
    f.press(start);
    // The half step makes the drag a run of moves instead of one jump. Halving rounds (103 / 2
    // becomes 52), which does no harm because the next move and the release both use the full
    // distance.
    f.move(start + by / 2);
    f.move(start + by);
    f.release(start + by);
}

} // namespace

TEST(WhiteBoardItemResize, EdgesStretchAndRotatedScaledOrImagesScaleUniformly)
{
    struct Case {
        const char* name;
        int kind;
        QVector<QPoint> points;
        double rotation;
        double scale;
        // Where the drag starts, as a fraction of the item rectangle (outside 0..1: in the band).
        QPointF from;
        QPoint by;
        // Stretched edges drop the fraction of a per-mille instead of rounding it: 100.6 moves 300
        // to 400, not 401, and -49.8 moves 100 to 51, not 50. Uniform scaling moves both sides: a
        // quarter of the width on each makes 1 + 2 * 0.25 = 1.5, so the half width of 100 becomes
        // 150 and 200..400 becomes 150..450.
        QVector<QPoint> expected;
    };
    const Case cases[] = {
        // 103 px is 100.6 per-mille of a 1024-wide board.
        { "right handle of a rectangle", Annotation::KindRectangle, { QPoint(100, 100), QPoint(300, 300) }, 0, 1,
            QPointF(1.02, 0.5), QPoint(103, 0), { QPoint(100, 100), QPoint(400, 300) } },
        // -51 px and -38 px are -49.8 and -49.5 per-mille.
        { "top-left handle of a rectangle", Annotation::KindRectangle, { QPoint(100, 100), QPoint(300, 300) }, 0, 1,
            QPointF(-0.02, -0.02), QPoint(-51, -38), { QPoint(51, 51), QPoint(300, 300) } },
        // A quarter of 200 per-mille: 52 px is 50.8 per-mille. Factor 1.5 about the centre (300, 300).
        { "rotated rectangle", Annotation::KindRectangle, { QPoint(200, 200), QPoint(400, 400) }, 30, 1,
            QPointF(1.02, 0.5), QPoint(52, 0), { QPoint(150, 150), QPoint(450, 450) } },
        { "scaled rectangle", Annotation::KindRectangle, { QPoint(200, 200), QPoint(400, 400) }, 0, 1.5,
            QPointF(1.02, 0.5), QPoint(52, 0), { QPoint(150, 150), QPoint(450, 450) } },
        { "image", Annotation::KindImage, { QPoint(200, 200), QPoint(400, 400) }, 0, 1, QPointF(1.02, 0.5),
            QPoint(52, 0), { QPoint(150, 150), QPoint(450, 450) } },
        // A box of width 0 counts as 1 wide: every point is at the left edge.
        { "vertical line, right handle", Annotation::KindLine, { QPoint(500, 100), QPoint(500, 400) }, 0, 1,
            QPointF(3, 0.5), QPoint(103, 0), { QPoint(500, 100), QPoint(500, 400) } },
        { "vertical line, left handle", Annotation::KindLine, { QPoint(500, 100), QPoint(500, 400) }, 0, 1,
            QPointF(-3, 0.5), QPoint(-103, 0), { QPoint(400, 100), QPoint(400, 400) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a board and room of its own. The id 1 can then be used again, and the
        // count of saved changes below covers a single drag.
        EditBoard f;
        WhiteBoardItem* item = f.place(1, c.kind, c.points);
        ASSERT_NE(item, nullptr);
        // Rotation and scale are written straight into the annotation, so refresh() has to run
        // before the rectangle is read and the start of the drag is worked out.
        item->annotation().rotation = c.rotation;
        item->annotation().scale = c.scale;
        item->refresh();
        if (c.kind == Annotation::KindImage) {
            // 200 x 150 has the same 4:3 shape as the item: 200 x 200 per-mille of 1024 x 768 is
            // 204.8 x 153.6 px.
            QPixmap picture(200, 150);
            picture.fill(Qt::green);
            item->setPicture(picture);
        }
        const QRectF r = item->itemRect();
        // Only the width and height are used, so the rectangle is taken to begin at the item's
        // origin. For a width of about 205 px, 1.02 lies some 4 px beyond the right edge.
        const QPointF local(c.from.x() * r.width(), c.from.y() * r.height());
        dragFrom(f, item, local, c.by);
        const QVector<QPoint> got = pointsOf(item);
        // The loop below indexes both lists together, so a different number of points has to end
        // the test here.
        ASSERT_EQ(got.size(), c.expected.size());
        for (int i = 0; i < got.size(); ++i) {
            // Uniform scaling goes through board units and back: a per-mille either way.
            EXPECT_LE(std::abs(got.at(i).x() - c.expected.at(i).x()), c.scale != 1 || c.rotation != 0 ? 1 : 0)
                << i << ": " << got.at(i).x();
            EXPECT_LE(std::abs(got.at(i).y() - c.expected.at(i).y()), c.scale != 1 || c.rotation != 0 ? 1 : 0)
                << i << ": " << got.at(i).y();
        }
        // The resize was saved once at the release.
        const auto saved = f.room.ofType(kModifySubItem, kTypeAnnotation);
        // The list would hold live updates as well as saves, so a size of 1 also shows that none
        // went out during the drag.
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_TRUE(saved.at(0).save);
        EXPECT_EQ(decodedAnnotation(saved.at(0).sub).points, got);
    }
}

TEST(WhiteBoardItemZoom, TextZoomStopsAtItsLimits)
{
    EditBoard f;
    WhiteBoardItem* text
        = f.place(2, Annotation::KindText, { QPoint(300, 300), QPoint(400, 360) }, Qt::black, QStringLiteral("Hi"));
    ASSERT_NE(text, nullptr);
    // The key steps below go to the current item, so the text is clicked first and the next line
    // makes sure that it was chosen.
    f.click(f.onItem(text, QPointF(3, 3)));
    ASSERT_EQ(f.board.currentItem(), text);
    // Ctrl and + sixteen times: each step is taken (1.15^16 is about 9.36).
    for (int i = 1; i <= 16; ++i) {
        f.key(Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_NEAR(text->scale(), std::pow(1.15, i), 1e-9) << i;
    }
    // The 17th would pass 10.
    f.key(Qt::Key_Equal, Qt::ControlModifier);
    // 1.15^17 is about 10.76. A step that would pass the limit is refused whole, not cut down to
    // 10, so the scale stays at about 9.36.
    EXPECT_NEAR(text->scale(), std::pow(1.15, 16), 1e-9);
    EXPECT_TRUE(f.room.ofType(kModifySubItem, kTypeAnnotation).empty()) << "live updates wait for their timer";
    // 5000 ms after the first step the zoom is folded into the scale and saved.
    ASSERT_TRUE(text->zoomTimerArmed());
    EXPECT_EQ(text->zoomTimer().interval(), 5000);
    fire(text->zoomTimer());
    // Folding multiplies the zoom into the scale and sets the zoom back to 1. The product, which
    // is what scale() shows, stays the same: 1 * 9.36 before, 9.36 * 1 after.
    EXPECT_NEAR(text->annotation().scale, std::pow(1.15, 16), 1e-9);
    EXPECT_EQ(text->annotation().zoom, 1.0);
    const auto saved = f.room.ofType(kModifySubItem, kTypeAnnotation);
    // Other updates may come before the save, so only the last one is looked at.
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(saved.back().save);
    EXPECT_NEAR(decodedAnnotation(saved.back().sub).scale, std::pow(1.15, 16), 1e-6);

    // Back to scale 1: the wheel turned down over the item, 18 steps out (0.85^18 about 0.054), not 19.
    text->annotation().scale = 1.0;
    text->annotation().zoom = 1.0;
    text->refresh();
    const QPoint over = f.onItem(text, QPointF(3, 3));
    for (int i = 1; i <= 18; ++i) {
        f.wheel(over, -120);
        // An assertion, so that a wrong step ends the test at once instead of failing again at
        // each later power.
        ASSERT_NEAR(text->scale(), std::pow(0.85, i), 1e-9) << i;
    }
    f.wheel(over, -120);
    // 0.85^19 would be about 0.046. As at the upper end the step is refused, and the scale stays
    // at about 0.054.
    EXPECT_NEAR(text->scale(), std::pow(0.85, 18), 1e-9);
}

TEST(WhiteBoardItemZoom, ShapesGrowAboutTheirCentreWithoutLimit)
{
    EditBoard f;
    WhiteBoardItem* box = f.place(3, Annotation::KindRectangle, { QPoint(400, 400), QPoint(600, 600) });
    f.click(f.onItem(box, QPointF(20, 20)));
    f.key(Qt::Key_Plus, Qt::ControlModifier);
    // 1.15 about (500, 500): 200 per-mille become 230.
    const QVector<QPoint> p = pointsOf(box);
    // Points are whole per-mille values, so the width and the centre may each be off by one.
    EXPECT_NEAR(p.at(1).x() - p.at(0).x(), 230, 1);
    EXPECT_NEAR((p.at(1).x() + p.at(0).x()) / 2.0, 500, 1);
    EXPECT_EQ(box->scale(), 1.0) << "the points grow, not the item's scale";
    f.key(Qt::Key_Minus, Qt::ControlModifier);
    const QVector<QPoint> q = pointsOf(box);
    // A step out does not undo a step in: 1.15 * 0.85 is 0.9775, so the width ends near 195.5, not
    // at 200. The wider tolerance leaves room for the rounding of two steps.
    EXPECT_NEAR(q.at(1).x() - q.at(0).x(), 230 * 0.85, 1.5);
}

TEST(WhiteBoardItemGesture, PinchIsLimitedAndFoldedWhenFinished)
{
    EditBoard f;
    WhiteBoardItem* box = f.place(4, Annotation::KindRectangle, { QPoint(400, 400), QPoint(600, 600) });
    box->annotation().scale = 2.0;
    box->refresh();
    // The first flag switches the turning on, and the item turns by the difference of the two
    // angles: 30 - 10 adds 20 degrees to a rotation of 0. The scale part is off, so its factor is
    // not used.
    box->pinch(true, 30, 10, false, 1.0, false);
    EXPECT_EQ(box->annotation().rotation, 20.0);
    EXPECT_EQ(box->rotation(), 20.0);
    box->pinch(false, 30, 30, true, 20.0, false);
    // A pinch factor beyond the limit is cut to it, 20 to 15, where a key or wheel step on a text
    // is refused. The limit holds for the zoom alone: with the scale of 2 the item is shown at 30.
    EXPECT_EQ(box->annotation().zoom, 15.0);
    EXPECT_EQ(box->scale(), 30.0) << "15 times its scale";
    EXPECT_TRUE(f.room.ofType(kModifySubItem, kTypeAnnotation).empty()) << "a running pinch goes out live";
    ASSERT_TRUE(box->usersTimerArmed());
    box->pinch(false, 30, 30, true, 20.0, true);
    // The last flag ends the pinch: 2 * 15 becomes the new scale and the zoom returns to 1, so the
    // item does not jump on screen.
    EXPECT_EQ(box->annotation().scale, 30.0);
    EXPECT_EQ(box->annotation().zoom, 1.0);
    EXPECT_EQ(box->scale(), 30.0);
    const auto saved = f.room.ofType(kModifySubItem, kTypeAnnotation);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved.at(0).save);
    EXPECT_EQ(decodedAnnotation(saved.at(0).sub).scale, 30.0);
    EXPECT_EQ(decodedAnnotation(saved.at(0).sub).zoom, 1.0);
    EXPECT_EQ(decodedAnnotation(saved.at(0).sub).rotation, 20.0);

    // A pan moves the item; its points follow.
    const QVector<QPoint> before = pointsOf(box);
    // The offset is measured on the board, not along the item's own axes: 102.4 of 1024 and 76.8
    // of 768 are both 100 per-mille, although the item is turned by 20 degrees and scaled by 30.
    box->panBy(QPointF(102.4, 76.8));
    EXPECT_EQ(pointsOf(box).at(0) - before.at(0), QPoint(100, 100));
}

TEST(WhiteBoardItemDrag, PointsFollowWithOneLiveUpdateAndOneSave)
{
    EditBoard f;
    WhiteBoardItem* box = f.place(5, Annotation::KindFilledRectangle, { QPoint(100, 100), QPoint(300, 300) });
    const QVector<QPoint> before = pointsOf(box);
    const QPoint start = f.onItem(box, QPointF(50, 50));
    f.click(start);
    ASSERT_EQ(f.board.currentItem(), box);
    EXPECT_TRUE(f.room.ofType(kModifySubItem, kTypeAnnotation).empty()) << "a click stores nothing";
    f.hover(start);
    f.press(start);
    for (int i = 1; i <= 10; ++i)
        f.move(start + QPoint(10 * i, 5 * i));
    // Ten moves have sent nothing yet; they share one pending update, which the timer below sends.
    EXPECT_TRUE(f.room.ofType(kModifySubItem, kTypeAnnotation).empty());
    ASSERT_TRUE(box->usersTimer().isActive());
    EXPECT_EQ(box->usersTimer().interval(), 500);
    fire(box->usersTimer());
    for (int i = 11; i <= 20; ++i)
        f.move(start + QPoint(10 * i, 5 * i));
    f.release(start + QPoint(200, 100));
    const auto changes = f.room.ofType(kModifySubItem, kTypeAnnotation);
    // Twenty moves make two messages: the live one from the timer and the save at the release. The
    // moves after the timer fired add no live update of their own.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FALSE(changes.at(0).save);
    EXPECT_TRUE(changes.at(1).save);
    // 200 x 100 px on 1024 x 768: 195.3 and 130.2 per-mille.
    const QPoint moved = pointsOf(box).at(0) - before.at(0);
    EXPECT_NEAR(moved.x(), 195.3, 1.0);
    EXPECT_NEAR(moved.y(), 130.2, 1.0);
    EXPECT_EQ(pointsOf(box).at(1) - pointsOf(box).at(0), before.at(1) - before.at(0)) << "moved, not resized";
    EXPECT_EQ(decodedAnnotation(changes.at(1).sub).points, pointsOf(box));
    // Shown where its points say.
    EXPECT_NEAR(box->pos().x(), f.board.toBoardPoint(pointsOf(box).at(0)).x(), 1.1);
}

TEST(WhiteBoardItemHover, HandlesShowResizeCursorsButNotOnTexts)
{
    struct Case {
        const char* name;
        int kind;
        QPointF at; // fraction of the item rectangle
        Qt::CursorShape cursor;
    };
    // The oval covers about 307 x 230 px, so -0.02 is some 6 px left of it and 1.03 some 7 px
    // below it. The points for texts stay inside the rectangle, where even the edge and the corner
    // offer moving.
    const Case cases[] = {
        { "oval's left band", Annotation::KindOval, QPointF(-0.02, 0.5), Qt::SizeHorCursor },
        { "oval's inside", Annotation::KindOval, QPointF(0.5, 0.5), Qt::OpenHandCursor },
        { "oval's bottom band", Annotation::KindOval, QPointF(0.5, 1.03), Qt::SizeVerCursor },
        { "oval's top-right corner", Annotation::KindOval, QPointF(1.02, -0.03), Qt::SizeBDiagCursor },
        { "oval's bottom-right corner", Annotation::KindOval, QPointF(1.02, 1.03), Qt::SizeFDiagCursor },
        { "text's left edge", Annotation::KindText, QPointF(0.01, 0.5), Qt::OpenHandCursor },
        { "text's corner", Annotation::KindText, QPointF(0.99, 0.99), Qt::OpenHandCursor },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditBoard f;
        WhiteBoardItem* item = f.place(6, c.kind, { QPoint(300, 300), QPoint(600, 600) }, Qt::black,
            c.kind == Annotation::KindText ? QStringLiteral("Notes") : QString());
        const QRectF r = c.kind == Annotation::KindText ? item->boundingRect() : QRectF(item->itemRect());
        // The mouse enters over the middle first, so the cursor checked below must have changed on
        // the way from there to the tested point.
        f.hover(f.onItem(item, QPointF(r.width() / 2, r.height() / 2)));
        f.hover(f.onItem(item, QPointF(c.at.x() * r.width(), c.at.y() * r.height())));
        EXPECT_EQ(item->cursor().shape(), c.cursor);
    }
}

TEST(WhiteBoardItemHover, WithoutDrawingPermissionNothingMovesOrResizes)
{
    EditBoard f;
    WhiteBoardItem* box = f.place(7, Annotation::KindRectangle, { QPoint(100, 100), QPoint(300, 300) });
    // Granted only after the item is on the board. The right to modify content does not stand in
    // for the drawing permission.
    mediatest::grant(f.room, { RoomPermission::ModifyContent });
    const QVector<QPoint> before = pointsOf(box);
    // Three tries: 5 units beyond the right edge would resize, a drag from the inside would move,
    // and the wheel would zoom.
    dragFrom(f, box, QPointF(box->itemRect().width() + 5, 20), QPoint(80, 0));
    dragFrom(f, box, QPointF(30, 30), QPoint(80, 40));
    f.wheel(f.onItem(box, QPointF(30, 30)), 120);
    EXPECT_EQ(pointsOf(box), before);
    EXPECT_TRUE(f.room.sent.empty());
}

TEST(WhiteBoardItemGesture, SceneHandsPinchesAndPansToTheCurrentItem)
{
    EditBoard f;
    WhiteBoardItem* box = f.place(8, Annotation::KindRectangle, { QPoint(400, 400), QPoint(600, 600) });
    WhiteBoardItem* other = f.place(9, Annotation::KindRectangle, { QPoint(100, 100), QPoint(200, 200) });
    // The gestures below name no item, so this click decides which of the two rectangles receives
    // them.
    f.click(f.onItem(box, QPointF(20, 20)));
    ASSERT_EQ(f.board.currentItem(), box);
    QPinchGesture pinch;
    pinch.setChangeFlags(QPinchGesture::ScaleFactorChanged);
    pinch.setTotalScaleFactor(2.0);
    // The event only points to the gesture and does not own it. Both can live on the stack because
    // sendEvent() returns after the scene has handled the event.
    QGestureEvent pinchEvent({ &pinch });
    QApplication::sendEvent(f.board.scene(), &pinchEvent);
    EXPECT_EQ(box->scale(), 2.0);
    // The gesture is not marked as finished, so the factor stays in the zoom and is not folded
    // into the scale.
    EXPECT_EQ(box->annotation().zoom, 2.0);
    EXPECT_EQ(other->scale(), 1.0);

    QPanGesture pan;
    pan.setLastOffset(QPointF(0, 0));
    // A pan moves by the offset less the last offset: 51.2 of 1024 and 38.4 of 768 are 50
    // per-mille each. The zoom of 2 does not double it.
    pan.setOffset(QPointF(51.2, 38.4));
    QGestureEvent panEvent({ &pan });
    const QVector<QPoint> before = box->annotation().points;
    QApplication::sendEvent(f.board.scene(), &panEvent);
    EXPECT_EQ(box->annotation().points.at(0) - before.at(0), QPoint(50, 50));
    EXPECT_EQ(other->annotation().points.at(0), QPoint(100, 100));
}
