// Drawing, selecting, dragging, resizing, copying and deleting a tile's annotations with real mouse and
// key events, and what the annotating tile sends to the room about them.
#include "base/objMsg.h"
#include "mediaTestSupport.h"
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "ui/sharing/myAnnotation.h"
#include "ui/sharing/wbEdit.h"
#include "ui/sharing/whiteBoardMediaWidget.h"

#include <gtest/gtest.h>

#include <QTest>
#include <initializer_list>

using namespace mediatest;

namespace {

// Stands in for a real annotating tile: it records what the editing code reports and sends nothing
// to the room. Annotating is switched on in the constructor, so a test only has to choose a tool.
class HookTile : public MediaWidget {
public:
    explicit HookTile(RoomApi* room)
        : MediaWidget(room)
    {
        setAnnotating(true);
    }
    void annotationCreated(MyAnnotation* a, bool) override { created << a; }
    void annotationChanged(MyAnnotation* a, bool final) override { changed << qMakePair(a, final); }
    // Removes the annotation at once and without a permission check, so a test sees the result of
    // a Delete key directly. The id is recorded before the annotation goes.
    void deleteAnnotation(const Guid& id) override
    {
        deleted << id;
        removeAnnotation(id);
    }
    // Plain pointers for comparison, not owned here. They must not be followed once the annotation
    // has been removed from the tile.
    QList<MyAnnotation*> created;
    QList<QPair<MyAnnotation*, bool>> changed;
    QList<Guid> deleted;
};

// A shown 640 x 360 camera tile with a 1280 x 720 picture fitted to it: per-mille x is pixel x / 0.64.
template<class T = HookTile> struct DrawTile {
    // The comma expression runs initFoundationResources() before the room or a widget is created.
    // The room is declared ahead of the tile, so it is ready when the tile takes its pointer and
    // is destroyed after it.
    DrawTile()
        : room((initFoundationResources(), std::make_unique<TileRoom>()))
        , tile(std::make_unique<T>(room.get()))
    {
        grant(*room, { RoomPermission::DrawingTools, RoomPermission::EraseAnnotations });
        tile->setStreamType(StreamCamera);
        tile->setOwner(4242, 3);
        // 640 x 360 and 1280 x 720 have the same shape, so the picture fills the surface without
        // bars and px() needs no offset.
        tile->resize(640, 360);
        tile->setStretch(true);
        tile->setPaused(false);
        tile->show();
        tile->showImage(fourColours(1280, 720));
        settle();
        // Paints immediately instead of waiting for the event loop, so the surface has drawn the
        // picture before the first mouse event arrives.
        surface()->repaint();
        // As when the pointer enters the surface: moves without a button arrive too.
        surface()->setMouseTracking(true);
    }
    MediaSurface* surface() const { return tile->surface(); }
    // Integer division drops the fraction: 110 per-mille across is 70.4 pixels and becomes 70,
    // which maps back to about 109. Tests therefore compare exactly only where the pixels come out
    // whole, and otherwise send the expected point through the same conversion.
    QPoint px(QPoint permille) const { return QPoint(permille.x() * 640 / 1000, permille.y() * 360 / 1000); }
    void press(QPoint permille) { QTest::mousePress(surface(), Qt::LeftButton, {}, px(permille)); }
    void release(QPoint permille) { QTest::mouseRelease(surface(), Qt::LeftButton, {}, px(permille)); }
    // Builds the event by hand so that it states whether the left button is down. A move has no
    // button of its own, hence Qt::NoButton; the held one goes in the list of buttons. With held
    // set to false it is a hover.
    void move(QPoint permille, bool held = true)
    {
        const QPoint pos = px(permille);
        QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(surface()->mapToGlobal(pos)), Qt::NoButton,
            held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(surface(), &event);
    }
    // Puts a finished two-point annotation in the tile without any mouse input. Ids differ in
    // their first byte only, so each call within a test needs its own number.
    MyAnnotation* add(uint8_t id, int kind, QPoint p0, QPoint p1)
    {
        auto* a = new MyAnnotation();
        a->id.bytes[0] = id;
        a->kind = kind;
        a->points = { p0, p1 };
        tile->addAnnotation(a, -1);
        return a;
    }
    std::unique_ptr<TileRoom> room;
    std::unique_ptr<T> tile;
};

TEST(AnnotationEditing, APencilStrokeIsCommittedAtItsFirstMoveAndReportedAsItGrows)
{
    DrawTile<> t;
    t.tile->setPencilTool(true);
    t.press(QPoint(100, 100));
    // A press alone adds nothing to the tile. The stroke waits for a move, so that a mere click
    // leaves no dot.
    EXPECT_TRUE(t.tile->annotations().isEmpty());
    t.move(QPoint(110, 110));
    ASSERT_EQ(t.tile->annotations().size(), 1);
    MyAnnotation* a = t.tile->annotations().first();
    // The point of the press and the point of the first move.
    EXPECT_EQ(a->points.size(), 2);
    EXPECT_TRUE(a->id.isNotNull());
    EXPECT_EQ(t.tile->created, QList<MyAnnotation*>({ a }));

    for (int i = 0; i < 12; ++i)
        t.move(QPoint(120 + 10 * i, 110));
    // The shared counter passes 4 at least twice in twelve moves; every report is not final.
    EXPECT_GE(t.tile->changed.size(), 2);
    // One report for every five moves gives two or three in twelve, depending on where the counter
    // stood at the start, so the test accepts both.
    EXPECT_LE(t.tile->changed.size(), 3);
    for (const auto& c : t.tile->changed)
        EXPECT_EQ(c, qMakePair(a, false));
    // Emptied so that the release must account for exactly one report, the final one.
    t.tile->changed.clear();
    t.release(QPoint(300, 120));
    EXPECT_EQ(t.tile->changed, (QList<QPair<MyAnnotation*, bool>>({ qMakePair(a, true) })));
    EXPECT_EQ(t.tile->annotationBeingDrawn(), nullptr);
    // 120 per-mille down is 43.2 pixels and becomes 43, so the stored point is not exactly 120.
    // The expected value goes through the same rounding.
    EXPECT_EQ(a->points.last(), t.surface()->widgetToPermille(t.px(QPoint(300, 120))));
}

TEST(AnnotationEditing, APressAndReleaseWithoutAMoveLeavesNothing)
{
    DrawTile<> t;
    t.tile->setOvalTool(true);
    t.press(QPoint(300, 300));
    t.release(QPoint(300, 300));
    // No annotation, no creation and no change report: the shape begun by the press is dropped
    // without the hooks hearing of it.
    EXPECT_TRUE(t.tile->annotations().isEmpty());
    EXPECT_TRUE(t.tile->created.isEmpty());
    EXPECT_TRUE(t.tile->changed.isEmpty());
    EXPECT_EQ(t.tile->annotationBeingDrawn(), nullptr);
}

TEST(AnnotationEditing, ALineKeepsExactlyTwoPoints)
{
    DrawTile<> t;
    t.tile->setLineTool(true);
    t.press(QPoint(100, 100));
    // The intermediate moves must replace the second point rather than add to the list as a pencil
    // stroke does.
    for (int i = 1; i <= 20; ++i)
        t.move(QPoint(100 + 20 * i, 100 + 10 * i));
    t.release(QPoint(600, 400));
    ASSERT_EQ(t.tile->annotations().size(), 1);
    // Exact values are possible here: (100, 100) is pixel (64, 36) and (600, 400) is pixel (384,
    // 144), with nothing rounded off.
    EXPECT_EQ(t.tile->annotations().first()->points, QVector<QPoint>({ QPoint(100, 100), QPoint(600, 400) }));
}

TEST(AnnotationEditing, TheTextToolOpensAnEditorAndCommitsAtTheRelease)
{
    DrawTile<> t;
    t.tile->setAnnotationColor(QColor(0, 0, 255));
    t.tile->setTextTool(true);
    t.press(QPoint(200, 200));
    // The text box exists from the press on, with its editor open and selected, but it joins the
    // tile's list only at the release.
    MyAnnotation* a = t.tile->annotationBeingDrawn();
    ASSERT_NE(a, nullptr);
    // The annotation's own colour stays black. The chosen blue goes to the editor as its text
    // colour.
    EXPECT_EQ(QColor(a->red, a->green, a->blue), QColor(0, 0, 0));
    ASSERT_NE(a->editor(), nullptr);
    EXPECT_FALSE(a->editor()->isHidden());
    EXPECT_EQ(t.tile->selectedAnnotation(), a);
    EXPECT_EQ(a->editor()->textColor(), QColor(0, 0, 255));
    t.move(QPoint(260, 240));
    EXPECT_TRUE(t.tile->annotations().isEmpty()); // not while dragging
    t.release(QPoint(260, 240));
    ASSERT_EQ(t.tile->annotations().size(), 1);
    EXPECT_EQ(t.tile->created.size(), 1);
    EXPECT_EQ(t.tile->changed.last(), qMakePair(a, true));
    EXPECT_TRUE(t.tile->hasSelection());
}

TEST(AnnotationEditing, AClickOnAnOverlapSelectsTheUpperOne)
{
    DrawTile<> t;
    t.add(1, Annotation::KindRectangle, QPoint(100, 100), QPoint(500, 500));
    // The shapes overlap from 300 to 500 in both directions, and the click at 400 lies inside
    // both. The one added later is on top.
    MyAnnotation* upper = t.add(2, Annotation::KindOval, QPoint(300, 300), QPoint(700, 700));
    t.press(QPoint(400, 400));
    t.release(QPoint(400, 400));
    EXPECT_EQ(t.tile->selectedAnnotation(), upper);
    // A press on an empty spot clears the selection by itself; no release is needed.
    t.press(QPoint(900, 100));
    EXPECT_FALSE(t.tile->hasSelection());
}

TEST(AnnotationEditing, DraggingARectangleMovesItAndReportsEveryFifthMove)
{
    DrawTile<> t;
    MyAnnotation* a = t.add(1, Annotation::KindRectangle, QPoint(200, 200), QPoint(400, 400));
    t.press(QPoint(300, 300));
    // The press selects and starts the drag in one step, so the rectangle needs no click
    // beforehand.
    ASSERT_EQ(t.tile->selectedAnnotation(), a);
    const QVector<QPoint> before = a->points;
    for (int i = 1; i <= 10; ++i)
        t.move(QPoint(300 + 10 * i, 300));
    t.release(QPoint(400, 300));
    // The drag ran 100 pixels' worth of per-mille right: the per-mille of the mapped pixels.
    const int dx = t.surface()->widgetToPermille(t.px(QPoint(400, 300))).x()
        - t.surface()->widgetToPermille(t.px(QPoint(300, 300))).x();
    // 300 and 400 per-mille are pixels 192 and 256, so the drag is 64 pixels or 100 per-mille.
    // Both corners move by the same amount, which keeps the size.
    EXPECT_EQ(a->points[0], before[0] + QPoint(dx, 0));
    EXPECT_EQ(a->points[1], before[1] + QPoint(dx, 0));
    // Ten moves bring about two interim reports and the release adds the final one. The bounds
    // leave room for the shared counter's starting value.
    ASSERT_GE(t.tile->changed.size(), 2);
    EXPECT_LE(t.tile->changed.size(), 4);
    EXPECT_EQ(t.tile->changed.last(), qMakePair(a, true));
    EXPECT_FALSE(t.tile->changed.first().second);
}

TEST(AnnotationEditing, DraggingTheTopLeftHandleMovesOnlyTheTopAndLeftEdges)
{
    DrawTile<> t;
    MyAnnotation* a = t.add(1, Annotation::KindRectangle, QPoint(300, 300), QPoint(600, 600));
    // A click in the middle selects the rectangle first, since the corner is of use only on a
    // selected annotation.
    t.press(QPoint(450, 450));
    t.release(QPoint(450, 450));
    ASSERT_EQ(t.tile->selectedAnnotation(), a);
    // The top-left corner of the shown box lies 8 per-mille outside the points.
    const QPoint corner(300 - 2, 300 - 2);
    // Hovering comes before the press: it sets the current handle, and the press then begins a
    // resize instead of a move.
    t.move(corner, false);
    EXPECT_EQ(t.tile->currentHandle(), Annotation::HandleTopLeft);
    EXPECT_EQ(t.surface()->cursor().shape(), Qt::SizeFDiagCursor);
    t.press(corner);
    EXPECT_TRUE(t.tile->resizing());
    t.move(corner - QPoint(100, 100));
    t.release(corner - QPoint(100, 100));
    // Only the direction is checked on the dragged side, because the pixel steps round the values.
    // The opposite corner must not change at all.
    EXPECT_LT(a->points[0].x(), 300);
    EXPECT_LT(a->points[0].y(), 300);
    EXPECT_EQ(a->points[1], QPoint(600, 600));
}

TEST(AnnotationEditing, AHorizontalLineResizesWithoutDividingByZero)
{
    MyAnnotation a;
    a.kind = Annotation::KindLine;
    a.points = { QPoint(100, 200), QPoint(300, 200) };
    a.beginResize();
    // The real height is 0. The snapshot holds 1 instead, so that scaling by the old height has
    // something to divide by.
    EXPECT_EQ(a.resizeSnapshot().height, 1);
    a.resizeByHandle(50, 40, Annotation::HandleBottomRight);
    // The left end is the anchor and stays. The width grows from 200 to 250, which moves the right
    // end from 300 to 350, and the 40 downwards have no effect because both points lie on the top
    // edge.
    EXPECT_EQ(a.points[0], QPoint(100, 200));
    EXPECT_EQ(a.points[1], QPoint(350, 200));
    // Without a handle the call must leave the points as they are, even though a resize has begun.
    a.resizeByHandle(50, 40, Annotation::HandleNone);
    EXPECT_EQ(a.points[1], QPoint(350, 200));
}

TEST(AnnotationEditing, TheCursorFollowsTheHandleUnderIt)
{
    struct Case {
        QPoint at;
        Qt::CursorShape shape;
    };
    DrawTile<> t;
    MyAnnotation* a = t.add(1, Annotation::KindRectangle, QPoint(300, 300), QPoint(600, 600));
    t.tile->selectAnnotation(a);
    // The shown box runs from 292 to 616 per-mille.
    const Case cases[] = {
        { QPoint(295, 450), Qt::SizeHorCursor },
        { QPoint(612, 450), Qt::SizeHorCursor },
        { QPoint(450, 296), Qt::SizeVerCursor },
        { QPoint(450, 612), Qt::SizeVerCursor },
        { QPoint(295, 296), Qt::SizeFDiagCursor },
        { QPoint(612, 612), Qt::SizeFDiagCursor },
        { QPoint(612, 296), Qt::SizeBDiagCursor },
        { QPoint(295, 612), Qt::SizeBDiagCursor },
        { QPoint(450, 450), Qt::ArrowCursor },
    };
    for (const Case& c : cases) {
        // Each position lies a few per-mille inside the box: 295 is 3 from the left edge, 612 is 4
        // from the right or lower one. The middle at 450 belongs to no handle and keeps the arrow.
        t.move(c.at, false);
        EXPECT_EQ(t.surface()->cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
    MyAnnotation* text = t.add(2, Annotation::KindText, QPoint(100, 100), QPoint(200, 150));
    t.tile->selectAnnotation(text);
    // The pointer is on the text's own corner, where a rectangle would offer a diagonal resize.
    // Text offers no handle there.
    t.move(text->points[0], false);
    EXPECT_EQ(t.tile->currentHandle(), Annotation::HandleNone);
    EXPECT_EQ(t.surface()->cursor().shape(), Qt::ArrowCursor);
}

TEST(AnnotationEditing, KeysDeleteCopyAndPasteInACascade)
{
    DrawTile<> t;
    MyAnnotation* a = t.add(1, Annotation::KindRectangle, QPoint(200, 200), QPoint(300, 300));
    t.tile->selectAnnotation(a);
    t.surface()->setFocus();
    QTest::keyClick(t.surface(), Qt::Key_C, Qt::ControlModifier);
    // The outcome of a key is looked at only after this call, which the test makes itself instead
    // of waiting.
    t.tile->sendAllAppShareMsgs();
    // The paste position starts 20 per-mille in from the copied rectangle's top left corner, 220
    // against 200, and is kept in widget pixels.
    const QPoint start = MediaSurface::permilleToWidget(QPoint(220, 220), 0, 0, 640, 360);
    EXPECT_EQ(t.tile->pastePosition(), start);
    // Each paste lands 15 pixels further right and down than the one before: 15, 30, then 45 from
    // the start. Copies therefore do not cover each other.
    for (int i = 1; i <= 3; ++i) {
        QTest::keyClick(t.surface(), Qt::Key_V, Qt::ControlModifier);
        t.tile->sendAllAppShareMsgs();
        EXPECT_TRUE(t.tile->pasteGuard());
        // Called by hand to end the guard without waiting for a timer. If it were left out, the
        // next paste in the loop would be swallowed.
        t.tile->ctrlVTimer();
        EXPECT_EQ(t.tile->annotations().size(), 1 + i);
        EXPECT_EQ(t.tile->annotations().last()->points.first(),
            t.surface()->widgetToPermille(start + QPoint(15 * i, 15 * i)));
    }
    // Two pastes before the guard ends paste once.
    QTest::keyClick(t.surface(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(t.surface(), Qt::Key_V, Qt::ControlModifier);
    t.tile->sendAllAppShareMsgs();
    // Four annotations were there before the two key presses, and only one more has been added.
    EXPECT_EQ(t.tile->annotations().size(), 5);
    t.tile->ctrlVTimer();

    // Selects the original again, so that Delete acts on it whatever the pastes left selected.
    t.tile->selectAnnotation(a);
    // Copied beforehand, because the annotation is gone once the deletion has been carried out.
    const Guid id = a->id;
    t.surface()->setFocus();
    QTest::keyClick(t.surface(), Qt::Key_Delete);
    t.tile->sendAllAppShareMsgs();
    ASSERT_EQ(t.tile->deleted.size(), 1);
    EXPECT_TRUE(t.tile->deleted.first() == id);
    EXPECT_EQ(t.tile->annotations().size(), 4);
    EXPECT_FALSE(t.tile->hasSelection());
}

TEST(AnnotationEditing, UnderRemoteControlTheKeysLeaveTheTile)
{
    DrawTile<> t;
    MyAnnotation* a = t.add(1, Annotation::KindRectangle, QPoint(200, 200), QPoint(300, 300));
    t.tile->selectAnnotation(a);
    t.tile->setRemoteControlActive(true);
    int keys = 0;
    QObject::connect(t.tile.get(), &MediaWidget::keboardInput, [&keys] { ++keys; });
    t.surface()->setFocus();
    QTest::keyClick(t.surface(), Qt::Key_Delete);
    QTest::keyClick(t.surface(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(t.surface(), Qt::Key_V, Qt::ControlModifier);
    t.tile->sendAllAppShareMsgs();
    // Three key clicks raise the signal six times in all, so it does not stand for one whole
    // click.
    EXPECT_EQ(keys, 6);
    EXPECT_EQ(t.tile->annotations().size(), 1);
    EXPECT_TRUE(t.tile->deleted.isEmpty());
    // Shows that Ctrl+C did not reach the tile either. The unchanged annotation count alone would
    // not reveal a copy.
    EXPECT_EQ(t.tile->clipboardAnnotation(), nullptr);
}

TEST(AnnotationEditing, APinchTurnsAndScalesTheSelectionAndSendsNothing)
{
    DrawTile<> t;
    MyAnnotation* a = t.add(1, Annotation::KindRectangle, QPoint(200, 200), QPoint(300, 300));
    t.tile->selectAnnotation(a);
    // Cleared after the selection, so the final check covers the pinch alone.
    t.room->clearRecords();
    t.tile->pinchSelection(30, 2, true);
    EXPECT_DOUBLE_EQ(a->rotation, 30);
    EXPECT_DOUBLE_EQ(a->scale, 2);
    EXPECT_DOUBLE_EQ(a->zoom, 2);
    // The pinch changes the current scale and zoom, while the base scale keeps its old value.
    EXPECT_DOUBLE_EQ(a->baseScale, 1);
    EXPECT_TRUE(t.room->sent.empty());
}

// ---- The annotating tile ----

class AnnotatingTile : public WhiteBoardMediaWidget {
public:
    // Fixes the camera index at -1, so that DrawTile can build this tile from a room alone, as it
    // does HookTile.
    explicit AnnotatingTile(RoomApi* room)
        : WhiteBoardMediaWidget(room, -1)
    {
    }
};

// Lists the opcodes in the order of sending, so a test can compare a whole exchange, including
// that nothing extra went out.
QList<uint16_t> opcodes(const RecordingRoomApi& room)
{
    QList<uint16_t> ops;
    for (const SentRoomMessage& m : room.sent)
        ops << m.opcode;
    return ops;
}

TEST(AnnotatingTile, SendsWhatTheUserDraws)
{
    DrawTile<AnnotatingTile> t;
    EXPECT_TRUE(t.tile->annotating());
    EXPECT_EQ(t.tile->cameraIndex(), -1);
    t.tile->setPencilTool(true);
    // Leaves out what setting up the tile and choosing the tool sent.
    t.room->clearRecords();
    t.press(QPoint(100, 100));
    t.move(QPoint(120, 120));
    // The order, then the stroke; the move may also pass the shared report counter.
    const QList<uint16_t> sent = opcodes(*t.room);
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent.mid(0, 2), QList<uint16_t>({ OP_VIDEO_ZORDER, OP_VIDEO_ANNOTATION }));
    EXPECT_LE(sent.size(), 3);
    // The room window hears of the new annotation (it ends the stage's text tool).
    EXPECT_TRUE(t.room->called(QStringLiteral("unclearNotify15")));
    t.room->clearRecords();
    t.release(QPoint(140, 140));
    EXPECT_EQ(opcodes(*t.room), QList<uint16_t>({ OP_VIDEO_ANNOTATION }));

    // The stroke read back as the others read it.
    RecordingRoomApi other;
    // Feeds the bytes of the release message into a second room that knows nothing of the stroke,
    // so whatever it shows must have come out of the message itself.
    other.receive(OP_VIDEO_ANNOTATION, t.room->sent.back().payload());
    ASSERT_TRUE(other.lastAnnotation);
    EXPECT_EQ(other.lastAnnotation->points, t.tile->annotations().first()->points);
    EXPECT_TRUE(other.lastAnnotation->id == t.tile->annotations().first()->id);
}

TEST(AnnotatingTile, DeletingNeedsTheErasePermission)
{
    DrawTile<AnnotatingTile> t;
    t.add(1, Annotation::KindRectangle, QPoint(200, 200), QPoint(300, 300));
    Guid id;
    // Makes the same id that add(1, ...) gave the rectangle, whose other bytes were left as they
    // were.
    id.bytes[0] = 1;
    // Replaces the set granted by DrawTile, which includes erasing. Drawing alone must not be
    // enough.
    grant(*t.room, { RoomPermission::DrawingTools });
    t.room->clearRecords();
    t.tile->deleteAnnotation(id);
    EXPECT_TRUE(t.room->sent.empty());
    // Without the permission the local copy stays too. Removing it here would leave this tile
    // showing something other than the rest of the room.
    EXPECT_EQ(t.tile->annotations().size(), 1);

    grant(*t.room, { RoomPermission::DrawingTools, RoomPermission::EraseAnnotations });
    t.tile->deleteAnnotation(id);
    // One message for the deletion, and the annotation goes from this tile at once, without an
    // answer from the room.
    EXPECT_EQ(opcodes(*t.room), QList<uint16_t>({ OP_VIDEO_ANNOTATION_DEL }));
    EXPECT_TRUE(t.tile->annotations().isEmpty());
}

} // namespace
