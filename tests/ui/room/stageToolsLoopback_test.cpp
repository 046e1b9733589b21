// The centre stage's pointers and snapshots between two room windows in one room of the loopback
// servers, both cameras on: a pointer shown on one window's tile reaches the other's tile of the same
// camera with the sender's name and picture; turning it off takes it away; a desktop snapshot and a
// tile's snapshot become pictures handed to the content import, and the snapshot commands' guards.
#include "contentTreeSupport.h"
#include "qClientRoomTestSupport.h"
#include "roomLifecycleSupport.h"
#include "roomWidgetFixture.h"
#include "store/cache.h"
#include "store/permissionIds.h"
#include "support/fakeCameraBackend.h"
#include "support/lookChecks.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/centerStageToolBar.h"
#include "ui/content/contentImport.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/whiteBoard.h"

#include <QBuffer>
#include <QColorDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// What the room window hands to the content tree's import, kept.
class RecordingImporter : public ContentImporter {
public:
    // Filled in order of hand-over: the tests poll its size to learn that a picture has come, and
    // read first() or last() for the file just taken.
    QStringList paths;
    void importFiles(const QStringList& files, const Guid&, int) override { paths << files; }
};

// A real room window with two taps for the tests: imports end in a recorder instead of the content
// tree, and each application ping is noted once handled.
class StageWindow : public RoomWidget {
public:
    StageWindow(RoomWindowHost* host, MgrModel* manager, uint64_t userId, const QString& name)
        : RoomWidget(2, host, manager, userId, name, 0, -1)
    {
        // A round trip through the engine: the message is posted with the probe as its receiver,
        // and the constructor goes on only after waiting for one message to come to the probe. The
        // probe is released last, since it is still being waited on until then.
        auto* probe = new TestReceiver;
        engine()->postMsg(new VThreadMsg(0, probe));
        probe->waitForMessages(1);
        probe->release();
    }
    // Detaching belongs here and not in the base: the base destructor runs after importer and
    // appPings are gone, and by then the overrides of this class no longer answer.
    ~StageWindow() override { detachFromEngine(); }
    // The accessor is const but the caller needs an importer it can change, hence the cast. The
    // window keeps ownership, so the pointer is good only as long as the window lives.
    ContentImporter* contentImporter() const override { return const_cast<RecordingImporter*>(&importer); }
    void onAppPing(uint64_t value) override
    {
        // The base handles the ping first, so a value found in appPings means the window has
        // finished with it.
        RoomWidget::onAppPing(value);
        appPings << value;
    }
    RecordingImporter importer;
    // The application pings the window handled: a barrier behind what the room server sent before.
    QList<uint64_t> appPings;
};

// Two windows on one set of servers. The room factory captures this and writes a and b, so a pair
// has to stay where it was built and must not be copied.
class StagePair {
public:
    StagePair()
        : fixture([] { return std::unique_ptr<VClientManager>(new LinkModel); },
            [this](VClientManager* session, uint64_t userId) -> VClientRoom* {
                // An unchecked cast: it holds because the session factory above makes nothing but
                // LinkModel objects. A different manager there would need a change here.
                auto* manager = static_cast<MgrModel*>(session);
                if (userId == kTwoClientFirstUser)
                    return a = new StageWindow(&host, manager, userId, QStringLiteral("Ana Test"));
                return b = new StageWindow(&host, manager, userId, QStringLiteral("Ben Test"));
            })
    {
    }
    // Settings and permissions are put on the server before anyone signs on, so they are in place
    // when the windows enter. The first step that fails ends the start with false and its reason
    // in why.
    bool start(QString* why)
    {
        if (!fixture.startServers(why))
            return false;
        FakeRoomServer& server = fixture.roomServer();
        server.setRoomSettings(kTwoClientRoom, 100);
        // EraseAnnotations is left out on purpose of the checks: the first test expects a hidden
        // erase button and a refusal when a tile asks to erase.
        for (uint64_t user : { kTwoClientFirstUser, kTwoClientSecondUser })
            server.setUserPermissions(kTwoClientRoom, user, 1,
                permissionBytes({ RoomPermission::Camera, RoomPermission::Pointers, RoomPermission::DrawingTools,
                    RoomPermission::People, RoomPermission::Snapshots, RoomPermission::ModifyContent,
                    RoomPermission::ContentPanel }));
        // The || stops at the first failure, so a client that could not sign on does not try to
        // enter, and why keeps the text of the step that failed.
        for (int i = 0; i < 2; ++i)
            if (!fixture.signOn(fixture.client(i), why) || !fixture.enter(fixture.client(i), true, why))
                return false;
        if (!a || !b)
            return fail(why, "no room windows");
        // Having entered is not enough: permissions and people rows arrive later as messages. The
        // pointer tools need the former, and the sender's name on a pointer is compared with the
        // latter.
        return runUntil([&] {
            return a->hasPermission(RoomPermission::Pointers) && b->hasPermission(RoomPermission::Pointers)
                && a->findUserRow(kTwoClientSecondUser) >= 0 && b->findUserRow(kTwoClientFirstUser) >= 0;
        }) || fail(why, "the permissions or the people lists do not arrive");
    }
    // Both cameras on; each window holds the other's tile and its own preview.
    bool startCameras(QString* why)
    {
        // One camera after the other. A stream id of 0 means that no camera is running yet, and
        // the ids read below are the keys for finding the tiles.
        for (StageWindow* w : { a, b }) {
            w->videoOneButtonOn();
            if (!runUntil([&] { return w->cameraOneStreamId() != 0; }))
                return fail(why, "a camera does not start");
        }
        const uint16_t aStream = a->cameraOneStreamId();
        const uint16_t bStream = b->cameraOneStreamId();
        if (!runUntil([&] {
                return b->findStream(kTwoClientFirstUser, aStream, 0)
                    && a->findStream(kTwoClientSecondUser, bStream, 0);
            }))
            return fail(why, "the tiles of the other's camera do not come");
        // The owner in the key tells the tiles apart: A's stream looked up in A's window is the
        // preview, the same stream in B's window is B's tile of A. dynamic_cast gives null both
        // for a missing stream and for another kind of tile, so one check below covers both.
        aPreview = dynamic_cast<MediaWidget*>(a->findStream(kTwoClientFirstUser, aStream, 0));
        bTileOfA = dynamic_cast<MediaWidget*>(b->findStream(kTwoClientFirstUser, aStream, 0));
        aTileOfB = dynamic_cast<MediaWidget*>(a->findStream(kTwoClientSecondUser, bStream, 0));
        if (!aPreview || !bTileOfA || !aTileOfB)
            return fail(why, "the tiles are not media tiles");
        // The windows get a fixed size and are exposed before a picture is shown, because the
        // pointer positions are later worked out from where the picture lies in the laid-out
        // surface.
        for (StageWindow* w : { a, b }) {
            w->resize(1000, 700);
            w->show();
            if (!QTest::qWaitForWindowExposed(w))
                return fail(why, "a room window is not shown");
        }
        // A plain frame given straight to the tiles, so the geometry does not hang on when a
        // camera frame happens to arrive.
        QImage picture(640, 480, QImage::Format_RGB888);
        picture.fill(QColor(70, 110, 150));
        for (MediaWidget* t : { aPreview, bTileOfA, aTileOfB }) {
            t->setStretch(true);
            t->showImage(picture);
        }
        // Wider than 100 leaves room for the first pointer positions, which lie 60 and 65 to the
        // right of the picture's left edge.
        return runUntil([&] { return aPreview->surface()->displayedWidth() > 100; })
            || fail(why, "A's preview shows no picture");
    }
    // Returns false so that it can stand after || or in a return, setting the reason and the
    // result in one expression.
    static bool fail(QString* why, const QString& text)
    {
        *why = text;
        return false;
    }
    // Declared before the fixture: members go in reverse order, so the host outlives the fixture
    // and what that still holds of the windows.
    RecordingRoomHost host;
    StageWindow* a = nullptr;
    StageWindow* b = nullptr;
    MediaWidget* aPreview = nullptr;
    MediaWidget* bTileOfA = nullptr;
    MediaWidget* aTileOfB = nullptr;
    // Last on purpose: a and b have their null values before the fixture, whose factory writes
    // them, is constructed.
    TwoClientFixture fixture;
};

// The defaults differ from a pointer that was turned off: untouched, at is (0, 0) and type is -1,
// while off reads (-1, -1) and 0. A check for the off values therefore proves that something was
// written.
struct ShownPointer {
    bool shown = false;
    QString name;
    QPixmap picture;
    QPoint at;
    int type = -1;
};

// Asks the surface afresh at each call, which is what lets runUntil poll it while the pointer is
// still on its way.
ShownPointer pointerOn(MediaWidget* tile, uint64_t userId)
{
    ShownPointer p;
    p.shown = tile->surface()->userPointerOf(userId, &p.name, &p.picture, &p.at, &p.type);
    return p;
}

// pos counts from the surface's corner, not the picture's. sendEvent delivers before it returns,
// so the event can live on the stack, and the real mouse cursor is not moved.
void moveOver(MediaWidget* tile, QPoint pos)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(tile->surface()->mapToGlobal(pos)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tile->surface(), &event);
}

TEST(StageToolsLoopbackTest, APointerOverOnesOwnPreviewShowsOnTheOthersTileAndGoesWhenTurnedOff)
{
    // Made before the pair so that it is destroyed after it: the windows' cameras come from this
    // world.
    FakeCameraWorld cameras;
    StagePair two;
    QString why;
    ASSERT_TRUE(two.start(&why)) << why.toStdString();
    ASSERT_TRUE(two.startCameras(&why)) << why.toStdString();
    StageWindow* a = two.a;
    StageWindow* b = two.b;
    CenterStageToolBar* bar = a->stage().stageToolBar();
    ASSERT_TRUE(bar);
    // The room's permissions showed the stage's tools.
    EXPECT_TRUE(bar->toolsMenu()->menuAction()->isVisible());
    EXPECT_TRUE(bar->toolAction(CenterStageToolBar::PencilButton)->isVisible());
    // Hidden because start() did not grant the erase permission, although the other tools are
    // shown.
    EXPECT_FALSE(bar->toolAction(CenterStageToolBar::EraseButton)->isVisible());
    // A camera on the stage shows the tool bar.
    EXPECT_TRUE(bar->isVisibleTo(a));

    bar->arrowPointerAction()->trigger();
    // 2 is the arrow's type; the same number is expected on B's tile further down, after the trip
    // through the server.
    ASSERT_EQ(a->centerStagePointerType(), 2);
    // The picture may not fill the surface, so the point is taken from the picture's own corner:
    // 60 to the right of it and 40 below.
    const QPoint over(two.aPreview->surface()->offsetX() + 60, two.aPreview->surface()->offsetY() + 40);
    // The mouse comes in over the picture, as a user's does.
    QEnterEvent enter { QPointF(over), QPointF(over), QPointF(two.aPreview->surface()->mapToGlobal(over)) };
    QApplication::sendEvent(two.aPreview->surface(), &enter);
    moveOver(two.aPreview, over);
    moveOver(two.aPreview, over + QPoint(5, 5));
    // The tile's flush (50 ms) carries the last position.
    two.aPreview->sendAllAppShareMsgs();
    ASSERT_TRUE(runUntil([&] { return pointerOn(two.bTileOfA, kTwoClientFirstUser).shown; }));
    ShownPointer seen = pointerOn(two.bTileOfA, kTwoClientFirstUser);
    // The name is compared with the row in B's people list, not with a fixed text. The row is
    // first checked to be non-empty, or two empty strings would pass as equal.
    QStandardItem* row = b->peopleModel()->item(b->findUserRow(kTwoClientFirstUser), 0);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->text().isEmpty());
    EXPECT_EQ(seen.name, row->text());
    EXPECT_EQ(seen.picture.size(), QSize(64, 64));
    EXPECT_EQ(seen.type, 2);
    EXPECT_GE(seen.at.x(), 0);
    // A sees his own pointer on his preview too.
    EXPECT_TRUE(pointerOn(two.aPreview, kTwoClientFirstUser).shown);

    // Moving on moves the same pointer.
    const QPoint before = seen.at;
    // From the last position, (65, 45) from the picture's corner, to (180, 130). B's tile may show
    // the picture at another size, so only a growth in x is asked for and no exact figure.
    moveOver(two.aPreview, over + QPoint(120, 90));
    two.aPreview->sendAllAppShareMsgs();
    // The pointer is shown already, so waiting for shown would end at once; the wait is for a
    // position other than the old one.
    ASSERT_TRUE(runUntil([&] { return pointerOn(two.bTileOfA, kTwoClientFirstUser).at != before; }));
    EXPECT_GT(pointerOn(two.bTileOfA, kTwoClientFirstUser).at.x(), before.x());

    // No pointer: every tile of A's hears (-1, -1, 0), B's tile of A's camera takes the pointer away.
    bar->noPointerAction()->trigger();
    ASSERT_TRUE(runUntil([&] { return pointerOn(two.bTileOfA, kTwoClientFirstUser).at == QPoint(-1, -1); }));
    EXPECT_EQ(pointerOn(two.bTileOfA, kTwoClientFirstUser).type, 0);
    EXPECT_EQ(pointerOn(two.aPreview, kTwoClientFirstUser).at, QPoint(-1, -1));
    // With no pointer, moves send nothing.
    moveOver(two.aPreview, over);
    two.aPreview->sendAllAppShareMsgs();
    // Proving that nothing came needs both barriers in this order: first the server has everything
    // A sent, then B has everything the server sent. Without them the check below could pass
    // merely because a message was still under way.
    ASSERT_TRUE(roomServerHasAllFrom(two.fixture.roomServer(), *two.a));
    ASSERT_TRUE(roomHasAllFromServer(two.fixture.roomServer(), *two.b, two.b->appPings));
    EXPECT_EQ(pointerOn(two.bTileOfA, kTwoClientFirstUser).at, QPoint(-1, -1));

    // A pointer from someone not in B's people list, or for a stream B lacks, changes nothing.
    const uint16_t stream = a->cameraOneStreamId();
    // Called directly on B's window, so the result can be read at once. The stream and its owner
    // are right here and only the sender is unknown.
    b->onLaserInput(stream, kTwoClientFirstUser, 777777, 100, 100, 2);
    EXPECT_FALSE(pointerOn(two.bTileOfA, 777777).shown);
    // Now the sender is known and only the stream is wrong. The sum is an int, hence the cast back
    // to the 16-bit stream id.
    b->onLaserInput(uint16_t(stream + 40), kTwoClientFirstUser, kTwoClientSecondUser, 100, 100, 2);
    for (MediaWidget* t : b->mediaTiles())
        EXPECT_FALSE(pointerOn(t, kTwoClientSecondUser).shown);

    // Each tool of A's bar gives its annotation kind to A's whiteboard and to every tile of A's.
    const struct {
        // A pointer to the tool bar's slot, so that one loop can press each tool; kind is the
        // number the board and the tiles must then report.
        void (CenterStageToolBar::*slot)();
        int kind;
    } tools[] = { { &CenterStageToolBar::onText, 6 }, { &CenterStageToolBar::onPencil, 1 },
        { &CenterStageToolBar::onCalligraphy, 10 }, { &CenterStageToolBar::onHiLiter, 2 },
        { &CenterStageToolBar::onOval, 4 }, { &CenterStageToolBar::onFilledOval, 7 },
        { &CenterStageToolBar::onSquare, 5 }, { &CenterStageToolBar::onFilledSquare, 8 },
        { &CenterStageToolBar::onLine, 3 } };
    WhiteBoard* board = a->whiteBoardView();
    ASSERT_TRUE(board);
    // Each slot is called twice: the first call turns the tool on, the second turns it off and
    // brings the kind back to 0. So each round starts with no tool on.
    for (const auto& t : tools) {
        (bar->*t.slot)();
        EXPECT_EQ(board->tool(), t.kind);
        for (MediaWidget* tile : a->mediaTiles())
            EXPECT_EQ(tile->drawingTool(), t.kind) << t.kind;
        (bar->*t.slot)();
        EXPECT_EQ(board->tool(), 0) << t.kind;
        for (MediaWidget* tile : a->mediaTiles())
            EXPECT_EQ(tile->drawingTool(), 0) << t.kind;
    }
    // A colour chosen for the pencil reaches the board and the tiles.
    bar->onPencil();
    // Read while the pencil is on. Checking A's tile of B shows that the colour goes to tiles of
    // other people's cameras as well as to the board.
    EXPECT_EQ(two.aTileOfB->drawingColour(), bar->penColour());
    EXPECT_EQ(board->annotationColor(), bar->penColour());
    bar->onArrow();

    // The tile's own fit button: the stage's fit action follows the tile's new mode.
    for (bool fit : { false, true }) {
        // The tile is first put in the opposite mode, so the button's flip ends in fit. The action
        // names what a click would do next: with fit true the tile fits the page and the text
        // offers the actual size.
        two.aTileOfB->setStretch(!fit);
        two.aTileOfB->onStretchButton();
        EXPECT_EQ(bar->stretchAction()->text(), fit ? "Click for &actual size" : "Click for fit to p&age") << fit;
    }

    // The tile's colour and erase requests reach the tool bar: the colour dialog, and for A (without the
    // erase permission) the refusal.
    ModalAnswerer* colour = answerNextModal<QColorDialog>([](QColorDialog* d) { d->reject(); }, a);
    // The answerer is set up before the signal, since answered() is read straight after it: the
    // dialog has to open and be rejected within the emit.
    emit two.aTileOfB->chooseColor();
    EXPECT_TRUE(colour->answered());
    emit two.aTileOfB->eraseAll();
    bool refused = false;
    // The refusal is looked for among the visible top-level windows by its exact text, and closed
    // so that it does not stay open after the test.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible()
            && d->text() == QLatin1String("Sorry, you do not have permission to do this right now.")) {
            refused = true;
            d->close();
        }
    EXPECT_TRUE(refused);
    two.fixture.tearDown();
}

TEST(StageToolsLoopbackTest, ATilesSnapshotAndADesktopSnapshotAreHandedToTheImport)
{
    // Run at scale one because the desktop check below uses a position on the screen directly as a
    // pixel of the picture; at a ratio of 2 the same spot would lie at twice the coordinates.
    testsupport::runScaled(testsupport::kScaleOneDpi, [] {
        FakeCameraWorld cameras;
        StagePair two;
        QString why;
        ASSERT_TRUE(two.start(&why)) << why.toStdString();
        ASSERT_TRUE(two.startCameras(&why)) << why.toStdString();
        StageWindow* a = two.a;
        RoomWidgetTestAccess access(a);

        // A snaps B's tile with its snap button.
        QPushButton* snap = two.aTileOfB->snapButton();
        ASSERT_TRUE(snap);
        two.aTileOfB->setSnapAllowed(true);
        QApplication::processEvents();
        // onContentButton toggles the panel, so it is pressed only if the panel is open. It has to
        // start closed, or finding it open afterwards would say nothing about the snapshot.
        if (access.contentPane()->isVisibleTo(a))
            a->onContentButton();
        QTest::mouseClick(snap, Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return a->importer.paths.size() == 1; }));
        const QString tilePath = a->importer.paths.first();
        EXPECT_TRUE(QFileInfo(tilePath).fileName().startsWith(QLatin1String("Snap ")));
        EXPECT_TRUE(tilePath.endsWith(QLatin1String(".png")));
        // Loading the picture back shows that the path names a finished, readable file and not
        // just a well-formed name.
        EXPECT_FALSE(QImage(tilePath).isNull());
        // The content panel opened to show the new item.
        EXPECT_TRUE(access.contentPane()->isVisibleTo(a));

        // A pure green probe window; A snaps the whole desktop.
        QWidget probe(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        probe.setAutoFillBackground(true);
        QPalette palette = probe.palette();
        palette.setColor(QPalette::Window, Qt::green);
        probe.setPalette(palette);
        // The place matters for the pixel check: the window spans 700 to 819 across and 500 to 619
        // down, so its centre is (759, 559).
        probe.setGeometry(700, 500, 120, 120);
        probe.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
        // Brought to the front and painted before the snapshot; a window over its centre would
        // change the pixel read later.
        probe.raise();
        QApplication::processEvents();
        a->onContentButton();
        ASSERT_FALSE(access.contentPane()->isVisibleTo(a));
        a->snapDesktop();
        // The tile's snapshot is still in the list, so the desktop's is the second entry and is
        // read with last().
        ASSERT_TRUE(runUntil([&] { return a->importer.paths.size() == 2; }));
        const QImage desktop(a->importer.paths.last());
        ASSERT_FALSE(desktop.isNull());
        const QScreen* screen = QGuiApplication::primaryScreen();
        // The screen reports its size in logical units; multiplied by the device pixel ratio it
        // gives the pixels a full snapshot must have.
        EXPECT_EQ(desktop.size(), screen->size() * screen->devicePixelRatio());
        // Window geometry counts from the whole desktop, the picture from the screen's corner.
        // With the primary screen at (0, 0) the point stays (759, 559); elsewhere the corner is
        // taken off.
        const QPoint inProbe = probe.geometry().center() - screen->geometry().topLeft();
        EXPECT_EQ(desktop.pixelColor(inProbe), QColor(Qt::green));
        EXPECT_TRUE(access.contentPane()->isVisibleTo(a));
        EXPECT_FALSE(testsupport::saveGrab(&probe, QStringLiteral("stageSnap.probe")).isEmpty());
        two.fixture.tearDown();
    });
}

// ---- Commands and their guards, off the network ----

class StageCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gProductName = QStringLiteral("Palvek");
        gFullProductName = QStringLiteral("Ostrel Palvek");
        room = std::make_unique<ContentRoom>(&host, &model);
        room->resize(1100, 700);
        room->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    }
    void TearDown() override
    {
        // The variable belongs to the process, so a value left here would reach the tests that run
        // next.
        qunsetenv("XDG_SESSION_TYPE");
        // The room goes first: it is a top-level window owned by the unique_ptr, and the loop
        // below would otherwise mark it for a second deletion.
        room.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        // deleteLater only posts an event. This delivers those events now, so left-over dialogs do
        // not get counted by the next test's search of the top-level windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    RoomTestModel model;
    RecordingRoomHost host;
    // Declared after model and host, whose addresses it holds, so that it is destroyed before
    // them.
    std::unique_ptr<ContentRoom> room;
};

TEST_F(StageCommandTest, WaylandRefusesSnapshotsWithOneNotice)
{
    // The cases pin down the match: upper or lower case does not matter, "wayland" may be part of
    // a longer value such as "x11-wayland", and an unset variable counts as allowed.
    const struct {
        const char* value; // null: unset
        bool refused;
    } cases[]
        = { { "Wayland", true }, { "x11-wayland", true }, { "WAYLAND", true }, { nullptr, false }, { "x11", false } };
    for (const auto& c : cases) {
        if (c.value)
            qputenv("XDG_SESSION_TYPE", c.value);
        else
            qunsetenv("XDG_SESSION_TYPE");
        EXPECT_EQ(room->refuseOnWayland(), c.refused) << (c.value ? c.value : "unset");
    }
    // A fresh window: two presses, one notice.
    room.reset();
    // The loop above has already made the old window refuse several times, so the count of notices
    // needs a window that has not refused yet.
    room = std::make_unique<ContentRoom>(&host, &model);
    room->grant({ RoomPermission::Snapshots });
    room->show();
    qputenv("XDG_SESSION_TYPE", "wayland");
    RoomWidgetTestAccess access(room.get());
    QTest::mouseClick(access.snapButton(), Qt::LeftButton);
    QTest::mouseClick(access.snapButton(), Qt::LeftButton);
    int notices = 0;
    // Counts the visible dialogs in the whole application, so a second notice would be found even
    // if the room kept a pointer to only one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
            ++notices;
    EXPECT_EQ(notices, 1);
    ASSERT_TRUE(room->waylandNotice());
    EXPECT_EQ(room->waylandNotice()->text(),
        "Screen capture is not supported on Wayland.  Please switch your display server to X11 to use screen "
        "sharing.");
    // The refusal comes instead of the menu, even though the window has the snapshot permission.
    EXPECT_FALSE(room->snapMenu()->isVisible());
    const QImage shot = testsupport::savedPicture(room->waylandNotice(), QStringLiteral("stageSnap.waylandNotice"));
    ASSERT_FALSE(shot.isNull());
    testsupport::expectTextsShown(room->waylandNotice(), shot);
}

TEST_F(StageCommandTest, TheSnapMenuOpensBelowTheButtonOnlyWithThePermission)
{
    // Set explicitly, so that the test does not meet the Wayland refusal when it is itself run in
    // a Wayland session.
    qputenv("XDG_SESSION_TYPE", "x11");
    RoomWidgetTestAccess access(room.get());
    QPushButton* snap = access.snapButton();
    ASSERT_TRUE(snap);
    // Shown by hand, since the permission is not granted yet. The slot is then called directly,
    // which shows that it checks the permission itself and does not rely on a hidden button.
    snap->show();
    QApplication::processEvents();
    ASSERT_TRUE(snap->isVisible());
    room->onSnapButton();
    EXPECT_FALSE(room->snapMenu()->isVisible());

    room->grant({ RoomPermission::Snapshots });
    QTest::mouseClick(snap, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return room->snapMenu()->isVisible(); }, 5000));
    QMenu* menu = room->snapMenu();
    // The menu's corner lies 32 to the right of the button's left edge, with its top at the
    // button's lower edge.
    EXPECT_EQ(menu->pos(), snap->mapToGlobal(QPoint(32, snap->height())));
    const QImage shot = testsupport::savedPicture(menu, QStringLiteral("stageSnap.menu"));
    EXPECT_FALSE(shot.isNull());
    // The commonest colour is taken as the background; more than 50 pixels must stand out from it,
    // so a menu drawn blank fails.
    EXPECT_GT(testsupport::pixelsStandingOut(shot, shot.rect(), testsupport::commonest(shot, shot.rect()), 3.0), 50);
    menu->close();
}

TEST_F(StageCommandTest, TheTextToolGoesOffWhenTheRoomSaysSo)
{
    room->grant({ RoomPermission::DrawingTools });
    CenterStageToolBar* bar = room->stage().stageToolBar();
    ASSERT_TRUE(bar);
    bar->onText();
    ASSERT_TRUE(bar->toolOn(StageTool::Text));
    // Called as the room would on hearing from the server. The text tool goes off and the select
    // button becomes the checked one, so the bar is not left without a choice.
    room->unclearNotify15();
    EXPECT_FALSE(bar->toolOn(StageTool::Text));
    EXPECT_TRUE(bar->toolAction(CenterStageToolBar::SelectButton)->isChecked());
    // Off already: it stays off.
    room->unclearNotify15();
    EXPECT_FALSE(bar->toolOn(StageTool::Text));
}

TEST_F(StageCommandTest, TheBoardsEraseAllAsksTheStagesQuestion)
{
    room->grant({ RoomPermission::EraseAnnotations, RoomPermission::DrawingTools });
    CenterStageToolBar* bar = room->stage().stageToolBar();
    ASSERT_TRUE(bar && room->whiteBoardView());
    // What the board's "Erase all annotations" asks of its room.
    static_cast<WhiteBoardHost*>(room.get())->onWhiteBoardEraseAll(room->whiteBoardView());
    // The dialog is there as soon as the call returns: the question does not block, which is why
    // the test can read its text and close it itself.
    ASSERT_TRUE(bar->eraseDialog());
    EXPECT_EQ(bar->eraseDialog()->text(), "Erase all annotations?");
    // One question: the board's own is not asked besides.
    int questions = 0;
    // Both dialog classes are counted, because a second question could come as either of them.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (qobject_cast<VDialog*>(w) || qobject_cast<VYesNoDialog*>(w)))
            ++questions;
    EXPECT_EQ(questions, 1);
    bar->eraseDialog()->close();
    // Events are let run after the close, and only then is the bar expected to have forgotten its
    // dialog.
    QApplication::processEvents();
    EXPECT_FALSE(bar->eraseDialog());
}

TEST_F(StageCommandTest, ExportingTheBoardWritesTheItemsPictureOnlyWithThePermission)
{
    // An image item with a red 400 x 300 picture, on the room's board.
    const int n = 5;
    room->receiveTree({ contentItem(n, 2, 0, 1, QStringLiteral("Plan")) });
    // The picture goes into the room's cache under the data id made from the same n as the item,
    // so the export has it at hand without a server.
    QImage red(400, 300, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    DBData data(dataIdOf(n), 2, png.constData(), png.size());
    ASSERT_TRUE(room->cache()->addData(&data, false));
    ASSERT_TRUE(room->whiteBoardView());
    // The board is given the item only once the item is in the tree and its picture is in the
    // cache.
    room->whiteBoardView()->setItemId(itemIdOf(n));
    CenterStageToolBar* bar = room->stage().stageToolBar();
    ASSERT_TRUE(bar);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Without 58 and 31 nothing is written.
    const QString refused = dir.filePath(QStringLiteral("refused.png"));
    // The slot that takes the chosen path is called directly, without a file dialog, so the
    // permission check has to hold at this last step too.
    bar->onExportLocationSelected(refused);
    EXPECT_FALSE(QFileInfo::exists(refused));

    const struct {
        RoomPermission permission;
        const char* file;
    } cases[] = { { RoomPermission::Export, "export.png" }, { RoomPermission::Handouts, "handouts.png" } };
    for (const auto& c : cases) {
        room->grant({ c.permission });
        const QString path = dir.filePath(QLatin1String(c.file));
        bar->onExportLocationSelected(path);
        const QImage written(path);
        ASSERT_FALSE(written.isNull()) << c.file;
        // The off-screen board's page with the item's picture on it.
        EXPECT_GE(written.width(), 400) << c.file;
        EXPECT_GE(written.height(), 300) << c.file;
        EXPECT_EQ(written.pixelColor(written.width() / 2, written.height() / 2), QColor(Qt::red)) << c.file;
    }
}

TEST_F(StageCommandTest, TheStageStartsWithItsToolsHidden)
{
    // SetUp grants nothing, so this is the bar as a window has it before any permission arrives.
    CenterStageToolBar* bar = room->stage().stageToolBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->printAction()->isVisible());
    EXPECT_FALSE(bar->exportAction()->isVisible());
    EXPECT_FALSE(bar->nextPageAction()->isVisible());
    EXPECT_FALSE(bar->toolsMenu()->menuAction()->isVisible());
    // Asked relative to the bar: it tells whether the button itself is hidden, whatever the state
    // of the bar around it.
    EXPECT_FALSE(bar->pointerButton()->isVisibleTo(bar));
}

} // namespace

namespace {

TEST(StageSnapLook, TheWaylandNoticeAndTheSnapMenuAtBothScales)
{
    // The body runs once per scale and makes its own window each time, without the fixture above;
    // so it also has to do its own clearing up at the end.
    testsupport::runAtBothScales([] {
        gProductName = QStringLiteral("Palvek");
        RoomTestModel model;
        RecordingRoomHost host;
        auto room = std::make_unique<ContentRoom>(&host, &model);
        room->grant({ RoomPermission::Snapshots });
        room->resize(1100, 700);
        room->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
        RoomWidgetTestAccess access(room.get());
        access.snapButton()->show();
        QApplication::processEvents();
        qputenv("XDG_SESSION_TYPE", "x11");
        QTest::mouseClick(access.snapButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return room->snapMenu()->isVisible(); }, 5000));
        const QImage menu = testsupport::savedPicture(room->snapMenu(), QStringLiteral("stageSnap.menu"));
        ASSERT_FALSE(menu.isNull());
        EXPECT_GT(
            testsupport::pixelsStandingOut(menu, menu.rect(), testsupport::commonest(menu, menu.rect()), 3.0), 50);
        room->snapMenu()->close();
        // Changed on a living window: the next click must see the new value, so the session type
        // cannot be something read once at start.
        qputenv("XDG_SESSION_TYPE", "wayland");
        QTest::mouseClick(access.snapButton(), Qt::LeftButton);
        ASSERT_TRUE(room->waylandNotice());
        QApplication::processEvents();
        const QImage notice
            = testsupport::savedPicture(room->waylandNotice(), QStringLiteral("stageSnap.waylandNotice"));
        ASSERT_FALSE(notice.isNull());
        testsupport::expectTextsShown(room->waylandNotice(), notice);
        // Unset before the body ends, so that the run at the next scale and later tests do not
        // start as a Wayland session.
        qunsetenv("XDG_SESSION_TYPE");
        room->waylandNotice()->close();
        // The window is destroyed while model and host still exist, then the deletions it posted
        // are carried out before the next run.
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

} // namespace
