// The annotation menu of a tile that is not a camera (enable rules, its commands, the tile going away
// while it is open), the statistics bubble of a camera tile, and the bubble's own fading, with real
// events and the bubble's timer fired here.
#include "mediaTestSupport.h"
#include "protocol/opcodes.h"
#include "store/mediaStats.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/sharing/balloonTip.h"
#include "ui/sharing/myAnnotation.h"
#include "ui/sharing/whiteBoardMediaWidget.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace mediatest;

namespace {

// A shown 640 x 360 tile with a 1280 x 720 picture fitted to it (scale 0.5): per-mille x is pixel x / 0.64.
struct MenuTile {
    // The comma expression runs initFoundationResources() before the room is made. Members
    // initialise in declaration order, so room.get() is valid when the tile is built.
    explicit MenuTile(int type = StreamOther)
        : room((initFoundationResources(), std::make_unique<TileRoom>()))
        , tile(std::make_unique<WhiteBoardMediaWidget>(room.get(), -1))
    {
        // A later grant() replaces this set rather than adding to it: the tests take a permission
        // away by granting a shorter list. Both permissions are given here so that a test starts
        // from the unrestricted case.
        grant(*room, { RoomPermission::DrawingTools, RoomPermission::EraseAnnotations });
        tile->setStreamType(type);
        tile->setOwner(4242, 3);
        tile->resize(640, 360);
        tile->setStretch(true);
        tile->setPaused(false);
        tile->show();
        // 1280 x 720 into 640 x 360 gives 0.5 in both directions, so the picture fills the surface
        // without bars and px() needs no offset. The repaint after settle() is what sets the
        // geometry that positions and scale are read from.
        tile->showImage(fourColours(1280, 720));
        settle();
        tile->surface()->repaint();
    }
    // Adds a two-point annotation, with the points in per-mille of the picture. Only the first id
    // byte is set, so annotations of one tile need different id values. The object goes to the
    // tile and is not deleted here; the returned pointer is good only while the tile still holds
    // the annotation.
    MyAnnotation* add(uint8_t id, int kind, QPoint p0, QPoint p1)
    {
        auto* a = new MyAnnotation();
        a->id.bytes[0] = id;
        a->kind = kind;
        a->points = { p0, p1 };
        tile->addAnnotation(a, -1);
        return a;
    }
    // The surface point of a per-mille position.
    QPoint px(QPoint permille) const { return QPoint(permille.x() * 640 / 1000, permille.y() * 360 / 1000); }
    // The tile point over a surface point.
    QPoint onTile(QPoint surfacePoint) const { return tile->surface()->mapTo(tile.get(), surfacePoint); }
    // Declared before the tile on purpose: destruction runs in reverse, so the tile goes first and
    // the room it points to is still there.
    std::unique_ptr<TileRoom> room;
    std::unique_ptr<WhiteBoardMediaWidget> tile;
};

// Serves as the finder for ModalAnswerer and, called directly, as the check that no menu is open;
// it then gives nullptr.
QMenu* visibleMenu()
{
    return ModalAnswerer::findTopLevel<QMenu>(false);
}

void openMenuAt(MediaWidget* tile, QPoint at)
{
    // sendEvent() delivers at once, on this call stack. A test that expects a menu must therefore
    // create its ModalAnswerer before calling this, since the answer has to come while the menu is
    // open.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tile->mapToGlobal(at));
    QApplication::sendEvent(tile, &event);
}

// Matches the whole text including the & of the shortcut, so "Cut" would not find "C&ut". Returns
// nullptr when no entry has the text.
QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Chooses the entry as a user does with the keys; a disabled entry cannot be chosen.
void choose(QMenu* menu, const QString& text)
{
    QAction* a = entry(menu, text);
    ASSERT_TRUE(a) << text.toStdString();
    // Return triggers the active action only if it is enabled. With a disabled entry the menu
    // stays open, so it is closed by hand below; otherwise the test would hang in an open menu.
    menu->setActiveAction(a);
    QTest::keyClick(menu, Qt::Key_Return);
    if (menu->isVisible())
        menu->close();
}

// Opens the menu, chooses the entry and returns whether the menu opened at all.
bool runMenu(MenuTile& t, const QString& text, QPoint at = QPoint(50, 50))
{
    // The result says only that a menu was answered, not that the entry did anything: a disabled
    // entry still gives true. The default point (50, 50) lies left of the shapes added in these
    // tests, which start at per-mille x 100 or more, surface pixel 64.
    ModalAnswerer answer(visibleMenu, [&](QWidget* w) { choose(static_cast<QMenu*>(w), text); });
    openMenuAt(t.tile.get(), at);
    return answer.answered();
}

// Kept in the order of the menu, because the first test collects the enabled texts from top to
// bottom and compares the lists as they are.
const QStringList kEntries { QStringLiteral("&Bring to front"), QStringLiteral("&Send to back"), QStringLiteral("C&ut"),
    QStringLiteral("Cop&y"), QStringLiteral("&Paste"), QStringLiteral("&Restore original size"),
    QStringLiteral("&Color"), QStringLiteral("&Delete"), QStringLiteral("&Erase all annotations") };

TEST(TileAnnotationMenu, EntriesFollowTheSelectionItsKindTheClipboardAndTheErasePermission)
{
    struct Case {
        const char* name;
        int selectedKind; // 0: no selection
        bool copied;
        bool erase;
        QStringList enabled;
    };
    const QString front = kEntries[0], back = kEntries[1], cut = kEntries[2], copy = kEntries[3], paste = kEntries[4],
                  restore = kEntries[5], colour = kEntries[6], del = kEntries[7], eraseAll = kEntries[8];
    // Restore is for pictures only and colour is not for pictures. Without the erase permission
    // only Delete is greyed out: Cut and Erase all stay enabled, and the later tests show that
    // choosing them then has no effect.
    const Case cases[] = {
        { "nothing selected", 0, false, true, { eraseAll } },
        { "nothing selected, one copied", 0, true, true, { paste, eraseAll } },
        { "a rectangle", Annotation::KindRectangle, false, true, { front, back, cut, copy, colour, del, eraseAll } },
        { "a rectangle without erasing", Annotation::KindRectangle, true, false,
            { front, back, cut, copy, paste, colour, eraseAll } },
        { "a picture", Annotation::KindImage, false, true, { front, back, cut, copy, restore, del, eraseAll } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuTile t;
        MyAnnotation* other = t.add(1, Annotation::KindRectangle, QPoint(100, 100), QPoint(200, 200));
        // With no kind to select, a line is still added, so the tile holds two annotations in each
        // case and only the selection differs.
        MyAnnotation* a
            = t.add(2, c.selectedKind ? c.selectedKind : Annotation::KindLine, QPoint(300, 300), QPoint(400, 400));
        // Copying works on the selection, so the other annotation is selected for a moment. This
        // has to come before the case's own selection is set below, which would otherwise be
        // overwritten.
        if (c.copied) {
            t.tile->selectAnnotation(other);
            t.tile->copyAnnotation();
        }
        // nullptr clears the selection, including the one left behind by the copying above.
        t.tile->selectAnnotation(c.selectedKind ? a : nullptr);
        if (!c.erase)
            grant(*t.room, { RoomPermission::DrawingTools });
        QStringList enabled;
        // Runs while the menu is open and reads the entries as the user would see them. Separators
        // are actions too and would add empty texts to the list.
        ModalAnswerer answer(visibleMenu, [&](QWidget* w) {
            auto* menu = static_cast<QMenu*>(w);
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && action->isEnabled())
                    enabled << action->text();
            // Closing without a choice lets openMenuAt() return with the tile unchanged.
            menu->close();
        });
        openMenuAt(t.tile.get(), QPoint(50, 50));
        ASSERT_TRUE(answer.answered());
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST(TileAnnotationMenu, NoMenuWithoutTheDrawingPermissionOrOnACamera)
{
    {
        MenuTile t;
        t.add(1, Annotation::KindRectangle, QPoint(100, 100), QPoint(200, 200));
        // Erasing alone is not enough: the drawing permission decides whether the menu opens.
        grant(*t.room, { RoomPermission::EraseAnnotations });
        openMenuAt(t.tile.get(), QPoint(50, 50));
        EXPECT_EQ(visibleMenu(), nullptr);
        // The tile has its menu object even when it is not shown, so visibility is checked and not
        // the pointer.
        EXPECT_FALSE(t.tile->contextMenu()->isVisible());
    }
    {
        // A camera tile opens the video panel's menu instead.
        MenuTile t(StreamCamera);
        t.add(1, Annotation::KindRectangle, QPoint(100, 100), QPoint(200, 200));
        bool annotationMenu = false;
        ModalAnswerer answer(visibleMenu, [&](QWidget* w) {
            // The menu found is compared with the tile's own annotation menu. The result is kept
            // in a variable because the menu may be gone by the time the checks run.
            annotationMenu = w == t.tile->contextMenu();
            static_cast<QMenu*>(w)->close();
        });
        openMenuAt(t.tile.get(), QPoint(50, 50));
        ASSERT_TRUE(answer.answered());
        EXPECT_FALSE(annotationMenu);
    }
}

TEST(TileAnnotationMenu, CutAndDeleteNeedTheErasePermission)
{
    // Both commands remove the annotation and send the same deletion; they differ only in what is
    // left on the clipboard.
    for (const QString& command : { QStringLiteral("C&ut"), QStringLiteral("&Delete") }) {
        SCOPED_TRACE(command.toStdString());
        MenuTile t;
        MyAnnotation* a = t.add(1, Annotation::KindRectangle, QPoint(100, 100), QPoint(200, 200));
        // Copied now because the command may delete the annotation, after which a must not be
        // read.
        const Guid id = a->id;
        t.tile->selectAnnotation(a);
        // Permission is taken away after selecting, so the selection is in place and only the
        // missing permission can stop the command. The records are cleared next, so that messages
        // from the setup do not count.
        grant(*t.room, { RoomPermission::DrawingTools });
        t.room->clearRecords();
        // The entry is disabled or does nothing: the annotation stays, nothing is sent or copied.
        runMenu(t, command);
        EXPECT_EQ(t.tile->annotations().size(), 1);
        EXPECT_TRUE(t.room->sent.empty());
        EXPECT_EQ(t.tile->clipboardAnnotation(), nullptr);

        // The same selection is still there, so the second run differs from the first only in the
        // permission.
        grant(*t.room, { RoomPermission::DrawingTools, RoomPermission::EraseAnnotations });
        ASSERT_TRUE(runMenu(t, command));
        EXPECT_TRUE(t.tile->annotations().isEmpty());
        EXPECT_FALSE(t.tile->hasSelection());
        ASSERT_EQ(t.room->sent.size(), 1u);
        EXPECT_EQ(t.room->sent.front().opcode, OP_VIDEO_ANNOTATION_DEL);
        const bool cut = command == QStringLiteral("C&ut");
        // Cut leaves a clipboard annotation and Delete leaves none. The cut one keeps its id,
        // unlike a pasted one, which gets a new id.
        ASSERT_EQ(t.tile->clipboardAnnotation() != nullptr, cut);
        if (cut) {
            EXPECT_TRUE(t.tile->clipboardAnnotation()->id == id);
        }
    }
}

TEST(TileAnnotationMenu, RestoringAPictureShowsItAtItsOwnPixelSize)
{
    MenuTile t;
    MyAnnotation* a = t.add(1, Annotation::KindImage, QPoint(250, 250), QPoint(300, 300));
    // The picture is set directly on the annotation. Its 200 x 100 size is what the command works
    // from; the corners given above span a much smaller box.
    a->picture = QPixmap(200, 100);
    t.tile->selectAnnotation(a);
    // The expected point below holds only at this scale, so a different fit stops the test here
    // with a clear cause.
    ASSERT_FLOAT_EQ(t.tile->surface()->scaleX(), 0.5f);
    ASSERT_TRUE(runMenu(t, QStringLiteral("&Restore original size")));
    // 200 x 100 at scale 0.5, less one pixel: the first point lies at surface pixel (162, 92) (the map
    // puts per-mille 250 two pixels in), (162, 92) + (99, 49) is (261, 141), in per-mille of 640 x 360.
    EXPECT_EQ(a->points.first(), QPoint(250, 250));
    // 261 * 1000 / 640 is 407.8 and 141 * 1000 / 360 is 391.7; both are cut down to whole
    // per-mille, giving (407, 391).
    EXPECT_EQ(a->points.at(1), QPoint(407, 391));
    // The change went to the room.
    ASSERT_FALSE(t.room->sent.empty());
    // The last message is checked, so earlier ones from adding the annotation do not matter.
    EXPECT_EQ(t.room->sent.back().opcode, OP_VIDEO_ANNOTATION);
}

TEST(TileAnnotationMenu, OrderColourAndPasteAtTheMenu)
{
    MenuTile t;
    MyAnnotation* low = t.add(1, Annotation::KindRectangle, QPoint(100, 100), QPoint(200, 200));
    MyAnnotation* high = t.add(2, Annotation::KindOval, QPoint(300, 300), QPoint(400, 400));
    t.tile->selectAnnotation(low);
    ASSERT_TRUE(runMenu(t, QStringLiteral("&Bring to front")));
    // The list is the stacking order with the front at its end: low moves from first to last and
    // then back again. It stays selected through both commands, and the ones that follow rely on
    // that.
    EXPECT_EQ(t.tile->annotations(), (QList<MyAnnotation*> { high, low }));
    ASSERT_TRUE(runMenu(t, QStringLiteral("&Send to back")));
    EXPECT_EQ(t.tile->annotations(), (QList<MyAnnotation*> { low, high }));

    // The tile only announces that a colour is wanted; the signal is what the menu entry has to
    // produce.
    QSignalSpy colour(t.tile.get(), &MediaWidget::chooseColor);
    ASSERT_TRUE(runMenu(t, QStringLiteral("&Color")));
    EXPECT_EQ(colour.count(), 1);

    // Copied, then pasted where the menu opens: the copy's first point lies under the menu's corner.
    ASSERT_TRUE(runMenu(t, QStringLiteral("Cop&y")));
    // Per-mille (500, 600) is surface pixel (320, 216). The menu event takes tile coordinates,
    // hence the mapping.
    const QPoint at = t.onTile(t.px(QPoint(500, 600)));
    ASSERT_TRUE(runMenu(t, QStringLiteral("&Paste"), at));
    ASSERT_EQ(t.tile->annotations().size(), 3);
    // A pasted annotation goes on top, so it is the last in the list.
    MyAnnotation* pasted = t.tile->annotations().last();
    EXPECT_FALSE(pasted->id == low->id);
    EXPECT_EQ(pasted->points.first(), QPoint(500, 600));
    // The whole shape moves by (400, 500), the distance from the original's first point to the
    // menu: (200, 200) becomes (600, 700) and the size is kept.
    EXPECT_EQ(pasted->points.at(1), QPoint(600, 700));

    QSignalSpy erase(t.tile.get(), &MediaWidget::eraseAll);
    ASSERT_TRUE(runMenu(t, QStringLiteral("&Erase all annotations")));
    EXPECT_EQ(erase.count(), 1);
    // The entry remains enabled without the erase permission, so the menu is answered again, but
    // the signal count has to stay at 1.
    grant(*t.room, { RoomPermission::DrawingTools });
    ASSERT_TRUE(runMenu(t, QStringLiteral("&Erase all annotations")));
    EXPECT_EQ(erase.count(), 1);
}

TEST(TileAnnotationMenu, TheStreamMayStopWhileTheMenuIsOpen)
{
    MenuTile t;
    t.add(1, Annotation::KindRectangle, QPoint(100, 100), QPoint(200, 200));
    // A plain pointer is taken because t.tile is empty by the time the event has been handled.
    WhiteBoardMediaWidget* tile = t.tile.get();
    // A QPointer turns null when the menu is destroyed, which shows that the menu went together
    // with its tile.
    QPointer<QMenu> menu;
    ModalAnswerer stop(visibleMenu, [&](QWidget* w) {
        menu = static_cast<QMenu*>(w);
        t.tile.reset(); // the room deletes the tile of a stopped stream
    });
    // The tile is destroyed inside the delivery of its own event. Its handler must not use any
    // member once the menu has returned, or this call works on freed memory.
    openMenuAt(tile, QPoint(50, 50));
    EXPECT_TRUE(stop.answered());
    EXPECT_TRUE(menu.isNull());
}

TEST(TileAnnotationMenu, AStrokeRemovedByTheRoomWhileItIsDrawnEndsTheDrawing)
{
    MenuTile t(StreamCamera);
    t.tile->surface()->setMouseTracking(true);
    t.tile->setPencilTool(true);
    auto move = [&](QPoint permille) {
        const QPoint pos = t.px(permille);
        // A move has no button of its own, so the first argument is NoButton; the held left button
        // goes into the second, which marks the move as part of a drag.
        QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(t.tile->surface()->mapToGlobal(pos)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t.tile->surface(), &event);
    };
    QTest::mousePress(t.tile->surface(), Qt::LeftButton, {}, t.px(QPoint(100, 100)));
    move(QPoint(150, 150));
    // The stroke is in the tile's list from the first move on, not only after the release, so the
    // room can remove it halfway.
    ASSERT_EQ(t.tile->annotations().size(), 1);
    ASSERT_TRUE(t.tile->annotationBeingDrawn());
    // Another participant deleted it (or replaced it with his version): the tile lets it go.
    t.tile->removeAnnotation(t.tile->annotations().first()->id);
    EXPECT_EQ(t.tile->annotationBeingDrawn(), nullptr);
    // Cleared after the removal, so that the check at the end sees only what the further moves and
    // the release send.
    t.room->clearRecords();
    // The button is still held, so these moves from per-mille 160 to 230 reach a tile whose stroke
    // is gone. They must neither touch the deleted stroke nor start a new one.
    for (int i = 0; i < 8; ++i)
        move(QPoint(160 + 10 * i, 150));
    QTest::mouseRelease(t.tile->surface(), Qt::LeftButton, {}, t.px(QPoint(250, 150)));
    EXPECT_TRUE(t.tile->annotations().isEmpty());
    EXPECT_TRUE(t.room->sent.empty());
}

// ---- The statistics bubble ----

void shiftClick(MediaWidget* tile, QPoint at)
{
    // The point is given in tile coordinates, because the bubble is a child of the tile and its
    // geometry is checked in them; the click itself goes to the surface.
    QTest::mouseClick(tile->surface(), Qt::LeftButton, Qt::ShiftModifier, tile->surface()->mapFrom(tile, at));
}

TEST(StatsBubble, AShiftClickOnACameraShowsTheStreamsStatistics)
{
    MenuTile t(StreamCamera);
    t.tile->setTitleText(QStringLiteral("Dev"));
    StreamStats stats(MediaCodecVP8);
    stats.setSize(1280, 720);
    // Two frames of 1000 and 2000 bytes give the average of 1500 expected in the text.
    stats.addFrameSize(1000);
    stats.addFrameSize(2000);
    t.tile->m_stats = &stats;
    // Surface row 60 expressed in the tile's coordinates; the bubble's top edge is expected
    // exactly there.
    const int y = t.onTile(QPoint(0, 60)).y();

    // A plain click shows nothing.
    QTest::mouseClick(t.tile->surface(), Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(t.tile->statsPopup(), nullptr);

    // Near the left edge the bubble starts at 0.
    shiftClick(t.tile.get(), QPoint(100, y));
    BalloonTip* tip = t.tile->statsPopup();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->parentWidget(), t.tile.get());
    // 100 - 245 would be -145, so the left edge is held at 0.
    EXPECT_EQ(tip->geometry(), QRect(0, y, 250, 130));
    EXPECT_EQ(tip->text(), QStringLiteral("Codec: VP8\nSize: 1280x720\nAverage bytes: 1500"));

    // Further right it starts 245 pixels left of the click; the newest bubble is the one kept.
    shiftClick(t.tile.get(), QPoint(400, y));
    BalloonTip* second = t.tile->statsPopup();
    ASSERT_TRUE(second);
    EXPECT_NE(second, tip);
    // 400 - 245 = 155, which needs no limiting.
    EXPECT_EQ(second->geometry(), QRect(155, y, 250, 130));
    QPointer<BalloonTip> first(tip);
    // 81 ticks of 50 ms make 4050 ms, the age at which a bubble is done.
    for (int i = 0; i < 81; ++i)
        first->onTimer();
    // A deleteLater() waits for the event loop, which is not running here, so the pending
    // deletions are carried out explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // The end of the older bubble must not clear the tile's pointer, which by now belongs to the
    // newer one.
    EXPECT_EQ(t.tile->statsPopup(), second);
    QPointer<BalloonTip> newest(second);
    for (int i = 0; i < 81; ++i)
        newest->onTimer();
    // Checked before the deletion is carried out: the tile forgets its bubble as soon as that is
    // done, not when the object goes.
    EXPECT_EQ(t.tile->statsPopup(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(newest.isNull());
}

TEST(StatsBubble, NoneOnAShareUnderRemoteControlOrOnThePreview)
{
    // Made outside the loop so that it outlives each tile pointing to it.
    StreamStats stats(MediaCodecVP8);
    struct Case {
        const char* name;
        int type;
        bool remoteControl;
        bool withStats;
    };
    // Each case breaks exactly one of the three conditions for a bubble: a camera, no remote
    // control, and statistics to show.
    const Case cases[] = {
        { "a shared desktop", StreamDesktop, false, true },
        { "a camera under remote control", StreamCamera, true, true },
        { "the local preview (no statistics)", StreamCamera, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuTile t(c.type);
        t.tile->setRemoteControlActive(c.remoteControl);
        t.tile->m_stats = c.withStats ? &stats : nullptr;
        shiftClick(t.tile.get(), QPoint(300, 100));
        EXPECT_EQ(t.tile->statsPopup(), nullptr);
        // Also catches a bubble that was created without being remembered by the tile.
        EXPECT_TRUE(t.tile->findChildren<BalloonTip*>().isEmpty());
    }
}

TEST(BalloonTipFading, OpaqueThenFadingThenClosedAndDone)
{
    initFoundationResources();
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    // Declared after its parent, so it is destroyed first and the parent does not try to delete an
    // object on the stack.
    BalloonTip tip(QStringLiteral("Codec: VP8"), &parent);
    tip.show();
    EXPECT_EQ(tip.timer()->interval(), 50);
    EXPECT_TRUE(tip.timer()->isActive());
    QSignalSpy done(&tip, &BalloonTip::done);
    // Calls the timer's slot by hand until the bubble has reached the given age, which saves
    // waiting four real seconds.
    auto tickTo = [&](int ms) {
        while (tip.elapsedMs() < ms)
            tip.onTimer();
    };
    tickTo(900);
    EXPECT_EQ(tip.opacity(), 255);
    tickTo(950);
    // From 900 ms on each 50 ms tick takes 5 off the opacity: 255 - 5 = 250 here, 255 - 50 * 5 = 5
    // at 3400, and 0 at 3450.
    EXPECT_EQ(tip.opacity(), 250);
    tickTo(3400);
    EXPECT_EQ(tip.opacity(), 5);
    tickTo(3450);
    EXPECT_EQ(tip.opacity(), 0);
    tickTo(4000);
    EXPECT_EQ(tip.opacity(), 0);
    // Fully transparent is not yet closed: the widget stays up until the tick at 4050 ms, and
    // done() is emitted only then.
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(done.count(), 0);
    tickTo(4050);
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.timer()->isActive());
}

TEST(BalloonTipFading, AMadeBubbleFitsItsTextAndGoesWhenDone)
{
    initFoundationResources();
    QWidget parent;
    parent.resize(400, 300);
    // Without a maker of a test's own, a real bubble, sized for its text and its 40-pixel margin.
    QPointer<QWidget> made = BalloonTip::make(QStringLiteral("Calling Dev"), &parent);
    auto* tip = qobject_cast<BalloonTip*>(made.data());
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->parentWidget(), &parent);
    const QFontMetrics metrics(sharedFont11pt());
    // One text width plus the scaled margin, and two lines of height for a text of one line. The
    // margin is scaled for the screen the bubble is on, so the check uses the same screen.
    EXPECT_EQ(tip->size(),
        QSize(metrics.horizontalAdvance(QStringLiteral("Calling Dev")) + uiScaled(40, tip->screen()),
            2 * metrics.height()));
    tip->show();
    while (tip->elapsedMs() < 4050)
        tip->onTimer();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(made.isNull());

    // A test's maker replaces it, and an empty one brings it back.
    BalloonTip::setMaker([](const QString& text, QWidget* p) { return new QLabel(text, p); });
    QWidget* label = BalloonTip::make(QStringLiteral("x"), &parent);
    EXPECT_TRUE(qobject_cast<QLabel*>(label));
    // The maker is shared by the whole program. Left in place, it would hand labels to the tests
    // that run afterwards.
    BalloonTip::setMaker({});
    EXPECT_TRUE(qobject_cast<BalloonTip*>(BalloonTip::make(QStringLiteral("x"), &parent)));
}

TEST(BalloonTipLook, ABubbleWithItsPointerAtTheTopRight)
{
    testsupport::runAtBothScales([] {
        initFoundationResources();
        QWidget parent;
        parent.setStyleSheet(QStringLiteral("background: #3c6e9b;"));
        parent.setAutoFillBackground(true);
        parent.resize(320, 180);
        auto* tip = new BalloonTip(QStringLiteral("Codec: VP8\nSize: 1280x720\nAverage bytes: 1500"), &parent);
        // Set explicitly, with the size the statistics bubble has on a tile, so that the points
        // sampled below are known.
        tip->setGeometry(40, 20, 250, 130);
        parent.show();
        tip->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        const QImage picture = testsupport::savedPicture(&parent, QStringLiteral("statsBubble"));
        ASSERT_FALSE(picture.isNull());
        // The saved picture may have more pixels than the widget has units. A width of 640 gives
        // 2.0, and at() then turns the point (60, 140) into pixel (120, 280).
        const double f = picture.width() / 320.0;
        auto at = [&](int x, int y) { return picture.pixelColor(int(x * f), int(y * f)); };
        // The white body, the parent around it, and the pointer's tip above the body at the right.
        EXPECT_EQ(at(60, 140), QColor(Qt::white));
        EXPECT_EQ(at(20, 100), QColor(0x3c, 0x6e, 0x9b));
        // This point is inside the bubble's rectangle, which starts at row 20, so the strip beside
        // the pointer has to let the parent show through.
        EXPECT_EQ(at(60, 25), QColor(0x3c, 0x6e, 0x9b)) << "above the body, left of the pointer";
        // x is 260, 29 pixels in from the bubble's right edge. Only a difference from the
        // background is asked for, since edge pixels may be blended.
        EXPECT_NE(at(40 + 249 - 29, 26), QColor(0x3c, 0x6e, 0x9b)) << "the pointer";
        // The text stands out of the body.
        EXPECT_GT(testsupport::pixelsStandingOut(
                      picture, QRect(int(60 * f), int(50 * f), int(200 * f), int(80 * f)), Qt::white, 3.0),
            50);
    });
}

TEST(SelectedAnnotationLook, ARectangleWithItsDottedFrame)
{
    testsupport::runAtBothScales([] {
        MenuTile t(StreamCamera);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(t.tile.get()));
        t.tile->surface()->repaint(); // the picture's geometry comes from a paint
        ASSERT_EQ(t.tile->surface()->displayedWidth(), 640);
        MyAnnotation* a = t.add(1, Annotation::KindRectangle, QPoint(300, 300), QPoint(600, 700));
        // White, so that the shape's own outline is not taken for the dark grey dots counted
        // below.
        a->red = 255;
        a->green = 255;
        a->blue = 255;
        t.tile->selectAnnotation(a);
        settle();
        const QImage picture = testsupport::savedPicture(t.tile.get(), QStringLiteral("selectedRectangle"));
        ASSERT_FALSE(picture.isNull());
        // The dotted frame lies outside the shape (5 per mille above and left, 10 below and right): grey
        // dots over the picture's colours along its top edge.
        const QPoint surfaceAt = t.tile->surface()->mapTo(t.tile.get(), QPoint(0, 0));
        // 300 - 5 = 295 per mille is row 106 on the surface, and the map from per-mille adds two
        // pixels. The loop also takes a row on either side, so a shift by one pixel does no harm.
        const int top = surfaceAt.y() + t.px(QPoint(0, 295)).y() + 2;
        int dots = 0;
        for (int x = t.px(QPoint(300, 0)).x(); x < t.px(QPoint(600, 0)).x(); ++x)
            for (int y = top - 1; y <= top + 1; ++y) {
                const QColor c = picture.pixelColor(surfaceAt.x() + x, y);
                // Grey means that the channels lie within 30 of their neighbours. The limit of 160
                // on red leaves out the white outline, which would pass that test too.
                dots += qAbs(c.red() - c.green()) < 30 && qAbs(c.green() - c.blue()) < 30 && c.red() < 160 ? 1 : 0;
            }
        EXPECT_GT(dots, 10);
    });
}

} // namespace
