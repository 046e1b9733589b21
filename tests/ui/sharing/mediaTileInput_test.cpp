// Input captured on a media tile: laser pointer moves, remote-control mouse and keys, batched for the
// room window.
#include "mediaTestSupport.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace mediatest;

namespace {

// A pointer move as the window system delivers it (QTest's move on widgets only places the cursor).
void move(QWidget* surface, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent event(
        QEvent::MouseMove, QPointF(pos), QPointF(surface->mapToGlobal(pos)), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(surface, &event);
}

struct Sent {
    QString kind;
    int a;
    int x;
    int y;
    bool down;
    bool ctrl;
};

// What the tile hands the room window, in order.
struct Outbox {
    explicit Outbox(MediaWidget* tile)
    {
        QObject::connect(tile, &MediaWidget::laserInput, [this](ushort, qulonglong, int x, int y) {
            sent.push_back({ QStringLiteral("laser"), 0, x, y, false, false });
        });
        QObject::connect(tile, &MediaWidget::mouseInput,
            [this](ushort, qulonglong presenter, int button, int x, int y, bool down, bool ctrl, bool, bool) {
                presenterSeen = presenter;
                sent.push_back({ QStringLiteral("mouse"), button, x, y, down, ctrl });
            });
        QObject::connect(tile, &MediaWidget::keboardInput,
            [this](ushort, qulonglong, int qkey, int, bool down, bool ctrl, bool, bool) {
                sent.push_back({ QStringLiteral("key"), qkey, 0, 0, down, ctrl });
            });
    }
    std::vector<Sent> sent;
    qulonglong presenterSeen = 0;
};

// A camera tile of 640 x 480 showing a 1280 x 720 picture at 640 x 360 from (0, 60).
struct InputTile : Tile {
    explicit InputTile(int type = StreamCamera, QSize size = QSize(640, 480))
        : Tile(type, size)
    {
        tile->setStretch(true);
        tile->show();
        tile->showImage(fourColours(1280, 720));
        surface()->grab();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(surface(), &enter);
    }
    // Runs the flush the tile scheduled, as its timer would.
    void flush()
    {
        EXPECT_TRUE(tile->inputFlushScheduled());
        tile->sendAllAppShareMsgs();
    }
};

TEST(MediaTileInput, FivePureMovesBecomeOneLaserPointerAtTheLastPosition)
{
    InputTile t;
    Outbox out(t.tile.get());
    for (int i = 0; i < 5; ++i)
        move(t.surface(), QPoint(100 + 10 * i, 100));
    EXPECT_EQ(t.tile->queuedMouseRecords(), 5);
    t.flush();
    ASSERT_EQ(out.sent.size(), 1u);
    EXPECT_EQ(out.sent[0].kind, QStringLiteral("laser"));
    EXPECT_EQ(out.sent[0].x, 140 * 2);
    EXPECT_EQ(out.sent[0].y, (100 - 60) * 2);
    EXPECT_FALSE(t.tile->inputFlushScheduled());
    EXPECT_EQ(t.tile->queuedMouseRecords(), 0);
}

TEST(MediaTileInput, UnderRemoteControlMovesAreMouseInputAndAPressKeepsBothSides)
{
    InputTile t;
    t.tile->setRemoteControlActive(true);
    t.tile->setPresenterId(777);
    Outbox out(t.tile.get());
    move(t.surface(), QPoint(100, 100));
    move(t.surface(), QPoint(110, 100));
    QTest::mousePress(t.surface(), Qt::LeftButton, {}, QPoint(110, 100));
    move(t.surface(), QPoint(120, 100), Qt::LeftButton); // the left button is held: not a pure move
    QTest::mouseRelease(t.surface(), Qt::LeftButton, {}, QPoint(120, 100));
    move(t.surface(), QPoint(130, 100));
    move(t.surface(), QPoint(140, 100));
    t.flush();
    std::vector<std::pair<int, int>> got;
    for (const Sent& s : out.sent) {
        EXPECT_EQ(s.kind, QStringLiteral("mouse"));
        got.emplace_back(s.a, s.x);
    }
    const std::vector<std::pair<int, int>> expected { { 255, 220 }, { 1, 220 }, { 255, 240 }, { 1, 240 },
        { 255, 280 } };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(out.presenterSeen, 777u);
    ASSERT_EQ(out.sent.size(), 5u);
    EXPECT_TRUE(out.sent[1].down);
    EXPECT_TRUE(out.sent[2].down);
    EXPECT_FALSE(out.sent[3].down);
}

TEST(MediaTileInput, PressesWithoutRemoteControlSendNothing)
{
    InputTile t;
    Outbox out(t.tile.get());
    QTest::mouseClick(t.surface(), Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseDClick(t.surface(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(t.tile->queuedMouseRecords(), 0);
    t.tile->sendAllAppShareMsgs();
    EXPECT_TRUE(out.sent.empty());
}

TEST(MediaTileInput, LeavingDropsQueuedMovesAndHidesThePointer)
{
    InputTile t;
    Outbox out(t.tile.get());
    move(t.surface(), QPoint(200, 200));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(t.surface(), &leave);
    ASSERT_EQ(out.sent.size(), 1u);
    EXPECT_EQ(out.sent[0].kind, QStringLiteral("laser"));
    EXPECT_EQ(QPoint(out.sent[0].x, out.sent[0].y), QPoint(-1, -1));
    EXPECT_EQ(t.tile->queuedMouseRecords(), 0);
    t.tile->sendAllAppShareMsgs();
    EXPECT_EQ(out.sent.size(), 1u);
}

TEST(MediaTileInput, AClickAtThePictureCentreGivesThePicturesOwnCentre)
{
    InputTile t;
    t.tile->setRemoteControlActive(true);
    Outbox out(t.tile.get());
    QTest::mousePress(t.surface(), Qt::LeftButton, {}, QPoint(320, 240));
    t.flush();
    ASSERT_EQ(out.sent.size(), 1u);
    EXPECT_EQ(QPoint(out.sent[0].x, out.sent[0].y), QPoint(640, 360));
}

TEST(MediaTileInput, AShareWindowTakesInputOnlyOnItsPicture)
{
    // Shown at actual size from (0, 0): the picture's columns 0 to 399.
    Tile t(StreamDesktop, QSize(800, 600));
    t.tile->setIsVideo(true);
    t.tile->setStretch(false);
    t.tile->setRemoteControlActive(true);
    t.tile->show();
    t.tile->showVideoFrame(fourColours(400, 300), false, 3, 0, nullptr);
    t.surface()->grab();
    ASSERT_EQ(t.surface()->actualDisplayedSize(), QSize(400, 300));
    ASSERT_EQ(t.surface()->offsetX(), 0);
    struct Case {
        int x;
        bool taken;
    };
    for (const Case c : { Case { 0, true }, Case { 398, true }, Case { 399, false }, Case { 500, false } }) {
        SCOPED_TRACE(c.x);
        t.tile->sendAllAppShareMsgs();
        QTest::mousePress(t.surface(), Qt::LeftButton, {}, QPoint(c.x, 100));
        EXPECT_EQ(t.tile->queuedMouseRecords(), c.taken ? 1 : 0);
        QTest::mouseRelease(t.surface(), Qt::LeftButton, {}, QPoint(0, 100));
    }
}

TEST(MediaTileInput, ModifierKeysAloneQueueNothingAndKeysGoToTheControlledDesktop)
{
    InputTile t;
    Outbox out(t.tile.get());
    QTest::keyClick(t.surface(), Qt::Key_Control);
    QTest::keyClick(t.surface(), Qt::Key_Shift);
    QTest::keyClick(t.surface(), Qt::Key_Alt);
    EXPECT_EQ(t.tile->queuedKeyRecords(), 0);
    QTest::keyClick(t.surface(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(t.tile->queuedKeyRecords(), 2);
    // Without remote control the keys stay on the tile.
    t.flush();
    EXPECT_TRUE(out.sent.empty());

    t.tile->setRemoteControlActive(true);
    QTest::keyClick(t.surface(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(t.surface(), Qt::Key_Tab); // reaches the remote desktop, not the focus chain
    t.flush();
    ASSERT_EQ(out.sent.size(), 4u);
    EXPECT_EQ(out.sent[0].a, int(Qt::Key_C));
    EXPECT_TRUE(out.sent[0].down);
    EXPECT_TRUE(out.sent[0].ctrl);
    EXPECT_FALSE(out.sent[1].down);
    EXPECT_EQ(out.sent[2].a, int(Qt::Key_Tab));
}

TEST(MediaTileInput, DoubleClicksAndWheelTurnsUnderRemoteControl)
{
    InputTile t;
    t.tile->setRemoteControlActive(true);
    Outbox out(t.tile.get());
    QTest::mouseDClick(t.surface(), Qt::LeftButton, {}, QPoint(320, 240));
    std::vector<int> kinds;
    t.flush();
    for (const Sent& s : out.sent)
        kinds.push_back(s.a);
    // mouseDClick sends press, release, double click, release.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 99), 2);
    out.sent.clear();

    QWheelEvent wheel(QPointF(320, 240), t.surface()->mapToGlobal(QPoint(320, 240)), QPoint(), QPoint(0, 240),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(t.surface(), &wheel);
    t.flush();
    ASSERT_EQ(out.sent.size(), 1u);
    EXPECT_EQ(out.sent[0].a, 88);
    EXPECT_EQ(out.sent[0].x, 240);
    EXPECT_EQ(out.sent[0].y, 2);
}

TEST(MediaTileInput, NothingIsQueuedWhileThePictureHasNoSize)
{
    Tile t;
    t.surface()->setDisplayedGeometry(0, 0, 1.0f, 1.0f);
    t.tile->onSurfaceMouse(MediaWidget::kMouseMove, 10, 10, false, false, false, false);
    EXPECT_EQ(t.tile->queuedMouseRecords(), 0);
}

} // namespace
