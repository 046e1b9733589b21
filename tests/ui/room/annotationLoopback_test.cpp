// Drawing on a participant's video between two room windows in one room of the loopback servers: the
// first draws on its tile of the second's camera, the second's local preview shows the same annotations,
// and what either changes reaches the other. Pictures of both tiles after the exchange.
#include "qClientRoomTestSupport.h"
#include "roomLifecycleSupport.h"
#include "roomWidgetFixture.h"
#include "store/permissionIds.h"
#include "support/fakeCameraBackend.h"
#include "support/scaledRuns.h"
#include "twoClient/twoClientFixture.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/myAnnotation.h"
#include "ui/sharing/wbEdit.h"
#include "ui/sharing/whiteBoardMediaWidget.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

class AnnotatingWindow : public RoomWidget {
public:
    AnnotatingWindow(RoomWindowHost* host, MgrModel* manager, uint64_t userId, const QString& name)
        : RoomWidget(2, host, manager, userId, name, 0, -1)
    {
        auto* probe = new TestReceiver;
        engine()->postMsg(new VThreadMsg(0, probe));
        probe->waitForMessages(1);
        probe->release();
    }
    ~AnnotatingWindow() override { detachFromEngine(); }
};

// A picture for both tiles to show: the annotations are drawn over it.
QImage cameraPicture()
{
    QImage picture(640, 480, QImage::Format_RGB888);
    picture.fill(QColor(70, 110, 150));
    QPainter p(&picture);
    p.fillRect(0, 0, 320, 240, QColor(200, 180, 120));
    return picture;
}

// Cara (the first user) draws on her tile of Dev's camera; Dev (the second) sees his preview.
class AnnotatingPair {
public:
    AnnotatingPair()
        : fixture([] { return std::unique_ptr<VClientManager>(new LinkModel); },
            [this](VClientManager* session, uint64_t userId) -> VClientRoom* {
                auto* manager = static_cast<MgrModel*>(session);
                if (userId == kTwoClientFirstUser)
                    return cara = new AnnotatingWindow(&host, manager, userId, QStringLiteral("Cara Test"));
                return dev = new AnnotatingWindow(&host, manager, userId, QStringLiteral("Dev Test"));
            })
    {
    }
    bool start(QString* why)
    {
        if (!fixture.startServers(why))
            return false;
        FakeRoomServer& server = fixture.roomServer();
        server.setRoomSettings(kTwoClientRoom, 100);
        server.setUserPermissions(kTwoClientRoom, kTwoClientFirstUser, 1,
            permissionBytes({ RoomPermission::DrawingTools, RoomPermission::EraseAnnotations }));
        // Dev's room turns his camera off without the camera permission.
        server.setUserPermissions(kTwoClientRoom, kTwoClientSecondUser, 1,
            permissionBytes({ RoomPermission::DrawingTools, RoomPermission::Camera }));
        for (int i = 0; i < 2; ++i)
            if (!fixture.signOn(fixture.client(i), why) || !fixture.enter(fixture.client(i), true, why))
                return false;
        if (!cara || !dev)
            return false;
        return runUntil([&] {
            return cara->hasPermission(RoomPermission::EraseAnnotations)
                && dev->hasPermission(RoomPermission::DrawingTools);
        });
    }
    // Dev's camera on: his preview and Cara's tile of it, both shown with the picture.
    bool startCamera(QString* why)
    {
        // As his camera button does.
        dev->videoOneButtonOn();
        if (!runUntil([&] { return dev->cameraOneStreamId() != 0; }))
            return fail(why, "the camera does not start");
        const uint16_t stream = dev->cameraOneStreamId();
        if (!runUntil([&] { return cara->findStream(kTwoClientSecondUser, stream, 0) != nullptr; }))
            return fail(why, "Cara gets no tile of the camera");
        onCara = dynamic_cast<WhiteBoardMediaWidget*>(cara->findStream(kTwoClientSecondUser, stream, 0));
        onDev = dynamic_cast<WhiteBoardMediaWidget*>(dev->findStream(kTwoClientSecondUser, stream, 0));
        if (!onCara || !onDev || !onDev->isLocalPreview())
            return fail(why, "the tiles are not annotating tiles");
        for (AnnotatingWindow* w : { cara, dev }) {
            w->resize(1000, 700);
            w->show();
            if (!QTest::qWaitForWindowExposed(w))
                return fail(why, "a room window is not shown");
        }
        for (MediaWidget* t : { static_cast<MediaWidget*>(onCara), static_cast<MediaWidget*>(onDev) }) {
            t->setStretch(true);
            t->showImage(cameraPicture());
        }
        if (!runUntil(
                [&] { return onCara->surface()->displayedWidth() > 100 && onDev->surface()->displayedWidth() > 100; }))
            return fail(why,
                QStringLiteral("the pictures are shown %1 and %2 wide")
                    .arg(onCara->surface()->displayedWidth())
                    .arg(onDev->surface()->displayedWidth()));
        return true;
    }
    static bool fail(QString* why, const QString& text)
    {
        *why = text;
        return false;
    }
    RecordingRoomHost host;
    AnnotatingWindow* cara = nullptr;
    AnnotatingWindow* dev = nullptr;
    WhiteBoardMediaWidget* onCara = nullptr;
    WhiteBoardMediaWidget* onDev = nullptr;
    TwoClientFixture fixture;
};

// The surface pixel of a per-mille position of the shown picture.
QPoint px(MediaWidget* tile, QPoint permille)
{
    const MediaSurface* s = tile->surface();
    return QPoint(s->offsetX() + permille.x() * s->displayedWidth() / 1000,
        s->offsetY() + permille.y() * s->displayedHeight() / 1000);
}

void mouse(MediaWidget* tile, QEvent::Type type, QPoint permille, Qt::MouseButtons held)
{
    const QPoint pos = px(tile, permille);
    QMouseEvent event(type, QPointF(pos), QPointF(tile->surface()->mapToGlobal(pos)),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(tile->surface(), &event);
}

// A press, moves through the points, a release, as the mouse does on the surface.
void stroke(MediaWidget* tile, const QList<QPoint>& permille)
{
    mouse(tile, QEvent::MouseButtonPress, permille.first(), Qt::LeftButton);
    for (const QPoint& p : permille.mid(1))
        mouse(tile, QEvent::MouseMove, p, Qt::LeftButton);
    mouse(tile, QEvent::MouseButtonRelease, permille.last(), Qt::NoButton);
}

QList<Guid> idsOf(const MediaWidget* tile)
{
    QList<Guid> ids;
    for (const MyAnnotation* a : tile->annotations())
        ids << a->id;
    return ids;
}

// Guid has no QList-friendly comparison: the orders compared as byte strings.
QStringList order(const MediaWidget* tile)
{
    QStringList out;
    for (const Guid& id : idsOf(tile))
        out << QByteArray(reinterpret_cast<const char*>(id.bytes), sizeof id.bytes).toHex();
    return out;
}

TEST(AnnotationLoopbackTest, WhatOneDrawsOnAVideoTileTheOtherSeesOnHisPreview)
{
    testsupport::runAtBothScales([] {
        // Dev's camera is one of the fake back end: the session keeps a room's camera on only while it runs.
        FakeCameraWorld cameras;
        AnnotatingPair two;
        QString why;
        ASSERT_TRUE(two.start(&why)) << why.toStdString();
        ASSERT_TRUE(two.startCamera(&why)) << why.toStdString();
        WhiteBoardMediaWidget* a = two.onCara;
        WhiteBoardMediaWidget* b = two.onDev;
        EXPECT_TRUE(a->annotating());
        EXPECT_EQ(b->cameraIndex(), 1);

        // A pencil stroke and a rectangle on Cara's tile reach Dev's preview with their ids and points.
        a->setPencilTool(true);
        stroke(a, { QPoint(100, 100), QPoint(150, 140), QPoint(200, 180), QPoint(260, 200), QPoint(300, 260) });
        a->setSquareTool(true);
        stroke(a, { QPoint(550, 150), QPoint(650, 250), QPoint(750, 350) });
        ASSERT_EQ(a->annotations().size(), 2);
        // The last report of each (at its release) arrives after the first: the points are waited for.
        const bool same = runUntil([&] {
            if (b->annotations().size() != 2)
                return false;
            for (int i = 0; i < 2; ++i)
                if (b->annotations().at(i)->points != a->annotations().at(i)->points)
                    return false;
            return true;
        });
        ASSERT_EQ(b->annotations().size(), 2);
        EXPECT_TRUE(same);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(b->annotations().at(i)->id == a->annotations().at(i)->id) << i;
            EXPECT_EQ(b->annotations().at(i)->points, a->annotations().at(i)->points) << i;
            EXPECT_EQ(b->annotations().at(i)->kind, a->annotations().at(i)->kind) << i;
        }
        MyAnnotation* pencil = a->annotations().at(0);
        // The press, the four moves and the release.
        EXPECT_EQ(pencil->points.size(), 6);

        // A text: the box opens at the press, the words follow when the editor reports them.
        a->setTextTool(true);
        stroke(a, { QPoint(200, 550) });
        ASSERT_EQ(a->annotations().size(), 3);
        MyAnnotation* text = a->annotations().last();
        // A received change replaces the tile's annotation object: it is looked up by its id from here on.
        const Guid textId = text->id;
        ASSERT_EQ(text->kind, Annotation::KindText);
        ASSERT_TRUE(text->editor());
        QTest::keyClicks(text->editor(), QStringLiteral("hello"));
        text->editor()->updateTimer();
        EXPECT_EQ(text->text, QStringLiteral("hello"));
        ASSERT_TRUE(runUntil([&] {
            return b->findAnnotation(text->id) && b->findAnnotation(text->id)->text == QStringLiteral("hello");
        }));
        EXPECT_EQ(b->findAnnotation(text->id)->points.first(), text->points.first());
        a->setTextTool(false);
        a->selectAnnotation(nullptr);

        // Dev drags the text on his preview: Cara's copy moves and keeps the size she gave its letters.
        text->fontSize = 30;
        const QPoint before = text->points.first();
        MyAnnotation* hisText = b->findAnnotation(textId);
        ASSERT_TRUE(hisText);
        b->setArrowTool();
        const QPoint grip = hisText->points.first() + QPoint(10, 10);
        QList<QPoint> drag { grip };
        for (int i = 1; i <= 6; ++i)
            drag << grip + QPoint(20 * i, 10 * i);
        b->selectAnnotation(hisText);
        stroke(b, drag);
        const QPoint moved = hisText->points.first();
        ASSERT_NE(moved, before);
        ASSERT_TRUE(runUntil([&] {
            const MyAnnotation* mine = a->findAnnotation(textId);
            return mine && mine->points.first() == moved;
        }));
        EXPECT_DOUBLE_EQ(a->findAnnotation(textId)->fontSize, 30);
        EXPECT_EQ(a->findAnnotation(textId)->text, QStringLiteral("hello"));

        EXPECT_FALSE(testsupport::saveGrab(a, QStringLiteral("annotations.caraTile")).isEmpty());
        EXPECT_FALSE(testsupport::saveGrab(b, QStringLiteral("annotations.devPreview")).isEmpty());

        // Cara deletes the stroke with the Delete key: gone at Dev's.
        const Guid pencilId = pencil->id;
        a->selectAnnotation(a->findAnnotation(pencilId));
        a->surface()->setFocus();
        QTest::keyClick(a->surface(), Qt::Key_Delete);
        a->sendAllAppShareMsgs();
        EXPECT_EQ(a->findAnnotation(pencilId), nullptr);
        ASSERT_TRUE(runUntil([&] { return b->findAnnotation(pencilId) == nullptr; }));
        ASSERT_EQ(b->annotations().size(), 2);

        // Cara raises the rectangle over the text: Dev's order follows.
        MyAnnotation* rectangle = a->annotations().first();
        ASSERT_EQ(rectangle->kind, Annotation::KindRectangle);
        ASSERT_NE(order(b).first(), order(a).last());
        a->raiseAnnotation(rectangle);
        ASSERT_TRUE(runUntil([&] { return order(b) == order(a); }));
        EXPECT_TRUE(b->annotations().last()->id == rectangle->id);

        // Cara erases all: Dev's preview is empty.
        ASSERT_TRUE(a->eraseAllAnnotations());
        EXPECT_TRUE(a->annotations().isEmpty());
        ASSERT_TRUE(runUntil([&] { return b->annotations().isEmpty(); }));
        two.fixture.tearDown();
    });
}

} // namespace
