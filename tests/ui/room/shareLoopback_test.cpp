// Screen sharing between two clients in one room of the loopback servers, on a private Xvfb with a window
// manager: the sharing client is a bare room bridge, the watching one a room window whose desktop-sharing
// tile opens, shows the shared pictures, says when the share is paused and closes when it ends. The share
// frame's timers are fired here.
#include "qClientRoomTestSupport.h"
#include "roomLifecycleSupport.h"
#include "roomWidgetFixture.h"
#include "shareTicks.h"
#include "support/scaledRuns.h"
#include "twoClient/twoClientFixture.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomSharingHost.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/appShareX11Util.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/nativeEvents.h"
#include "ui/sharing/regionCapture.h"
#include "ui/sharing/shareRegionWidget.h"
#include "ui/sharing/shareToolBar.h"

#include "store/dbItem.h"
#include "store/streamFrame.h"
#include "store/urlItem.h"
#include "support/logCapture.h"
#include "support/urlCatcher.h"
#include "ui/content/urlView.h"
#include "ui/models/roomContent.h"

#include <QAction>
#include <QCursor>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

// X11 last: its macros would rewrite names in the headers above.
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "ui/sharing/x11Probes.h"

using namespace roomtest;

namespace {

using testsupport::runOnDesktop;

const QString kDesktop = QStringLiteral("1280x800");

class WatchingWindow : public RoomWidget {
public:
    WatchingWindow(RoomWindowHost* host, MgrModel* manager, uint64_t userId)
        : RoomWidget(2, host, manager, userId, QStringLiteral("Cara Test"), 0, -1)
    {
        auto* probe = new TestReceiver;
        engine()->postMsg(new VThreadMsg(0, probe));
        probe->waitForMessages(1);
        probe->release();
    }
    ~WatchingWindow() override { detachFromEngine(); }
};

// The bridge ends its share as the room window's share button does; as the window the sharing asks, it
// has no controls and counts the ends of share sessions.
class SharingRoom : public TestRoom, public RoomSharingHost {
public:
    SharingRoom(RoomWindowHost* host, MgrModel* manager, uint64_t userId)
        : TestRoom(host, manager, userId)
    {
        sharing().setWindow(this);
    }
    ~SharingRoom() override { sharing().setWindow(nullptr); }
    void toggleShare() override
    {
        if (sharing().isShareSessionOpen())
            sharing().endShareSession();
    }
    void pixmapToContent(const QPixmap& pixmap) override { snapshots.append(pixmap.toImage()); }
    RoomShareControls shareControls() const override { return {}; }
    void refuseShareOnWayland() override { }
    void hideSharePopups() override { }
    void rememberWindowStateForShare() override { }
    void shareSessionEnded() override { ++sessionEnds; }
    QList<MediaWidget*> shareTiles() const override { return {}; }
    QList<QImage> snapshots;
    int sessionEnds = 0;
};

// Four coloured quadrants: what the region frame is laid over.
class Quadrants : public QWidget {
public:
    Quadrants()
        : QWidget(nullptr, Qt::FramelessWindowHint)
    {
    }
    static QColor colour(int quadrant)
    {
        const QColor colours[]
            = { QColor(230, 30, 30), QColor(30, 200, 40), QColor(30, 50, 230), QColor(240, 220, 30) };
        return colours[quadrant];
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int w = width() / 2;
        const int h = height() / 2;
        p.fillRect(0, 0, w, h, colour(0));
        p.fillRect(w, 0, width() - w, h, colour(1));
        p.fillRect(0, h, w, height() - h, colour(2));
        p.fillRect(w, h, width() - w, height() - h, colour(3));
    }
};

bool near(const QColor& a, const QColor& b)
{
    // The picture went through the video codec.
    const int tolerance = 40;
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// The four quadrants, in their places, in a picture of the shared area.
bool showsQuadrants(const QImage& picture)
{
    if (picture.isNull())
        return false;
    const int w = picture.width();
    const int h = picture.height();
    const QPoint centres[] = { { w / 4, h / 4 }, { 3 * w / 4, h / 4 }, { w / 4, 3 * h / 4 }, { 3 * w / 4, 3 * h / 4 } };
    for (int q = 0; q < 4; ++q)
        if (!near(picture.pixelColor(centres[q]), Quadrants::colour(q)))
            return false;
    return true;
}

// A room window that shares: the window sharing of the share menu is the room window's.
class SharingWindow : public RoomWidget {
public:
    SharingWindow(RoomWindowHost* host, MgrModel* manager, uint64_t userId)
        : RoomWidget(2, host, manager, userId, QStringLiteral("Dev Test"), 0, -1)
    {
        auto* probe = new TestReceiver;
        engine()->postMsg(new VThreadMsg(0, probe));
        probe->waitForMessages(1);
        probe->release();
    }
    ~SharingWindow() override { detachFromEngine(); }
};

class SharePair {
public:
    // sharerIsWindow: the sharing client is a room window instead of a bare bridge.
    explicit SharePair(bool sharerIsWindow = false)
        : fixture([] { return std::unique_ptr<VClientManager>(new LinkModel); },
            [this, sharerIsWindow](VClientManager* session, uint64_t userId) -> VClientRoom* {
                if (userId == kTwoClientFirstUser)
                    return window = new WatchingWindow(&host, static_cast<MgrModel*>(session), userId);
                if (sharerIsWindow)
                    return sharingWindow = new SharingWindow(&host, static_cast<MgrModel*>(session), userId);
                return sharer = new SharingRoom(&host, static_cast<MgrModel*>(session), userId);
            })
    {
    }
    bool start(QString* why)
    {
        if (!fixture.startServers(why))
            return false;
        fixture.roomServer().setRoomSettings(kTwoClientRoom, 100);
        fixture.roomServer().setUserPermissions(
            kTwoClientRoom, kTwoClientSecondUser, 1, permissionBytes({ RoomPermission::Share }));
        for (int i = 0; i < 2; ++i)
            if (!fixture.signOn(fixture.client(i), why) || !fixture.enter(fixture.client(i), true, why))
                return false;
        return window && (sharer || sharingWindow);
    }
    QClientRoom* sharingRoom() const
    {
        return sharingWindow ? static_cast<QClientRoom*>(sharingWindow) : static_cast<QClientRoom*>(sharer);
    }
    MediaWidget* shareTile() const
    {
        for (MediaWidget* tile : window->mediaTiles())
            if (tile && tile->streamType() == StreamDesktop)
                return tile;
        return nullptr;
    }
    // The watcher's tile window opens over the middle of the screen: moved to a corner, it stays out of
    // the shared pictures' middle.
    bool parkTile()
    {
        MediaWidget* tile = shareTile();
        if (!tile || !runUntil([&] { return tile->isVisible(); }))
            return false;
        tile->setGeometry(QRect(980, 620, 280, 160));
        return runUntil([&] { return tile->geometry().left() >= 960 && tile->geometry().top() >= 600; });
    }
    // Fires the frame's capture tick until the watcher's tile shows what `done` looks for.
    bool tickUntil(const std::function<bool(MediaWidget*)>& done)
    {
        return tickShareUntil(
            sharingRoom(), [this] { return shareTile(); }, done);
    }

    RecordingRoomHost host;
    WatchingWindow* window = nullptr;
    SharingRoom* sharer = nullptr;
    SharingWindow* sharingWindow = nullptr;
    TwoClientFixture fixture;
};

QImage tilePicture(MediaWidget* tile)
{
    return tile->surface()->pixmap().toImage();
}

TEST(ShareLoopbackTest, ARegionIsSeenPausedRestartedAndEnded)
{
    runOnDesktop(kDesktop, [] {
        SharePair two;
        QString why;
        ASSERT_TRUE(two.start(&why)) << why.toStdString();
        Quadrants quadrants;
        quadrants.setGeometry(300, 200, 400, 320);
        quadrants.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&quadrants));
        ASSERT_TRUE(runUntil([&] { return quadrants.geometry() == QRect(300, 200, 400, 320); }));

        two.sharer->sharing().shareRegion();
        ShareRegionWidget* frame = two.sharer->sharing().shareRegionWidget();
        ASSERT_TRUE(frame);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        // The frame grows to its working size 400 ms after it opens; then it is laid over the quadrants.
        ASSERT_TRUE(runUntil([&] { return frame->size() == QSize(605, 455); }));
        // Laid over the quadrants: the frame's capture area is exactly theirs.
        frame->setGeometry(296, 168, 405, 355);
        ASSERT_TRUE(runUntil([&] { return frame->geometry() == QRect(296, 168, 405, 355); }));
        ASSERT_EQ(frame->captureRect(), QRect(300, 200, 400, 320));

        QTest::mouseClick(frame->toolBar()->startButton(), Qt::LeftButton);
        frame->delayBegin();
        ASSERT_TRUE(runUntil([&] { return two.shareTile() != nullptr; }));
        ASSERT_TRUE(two.parkTile());
        MediaWidget* tile = two.shareTile();
        EXPECT_TRUE(tile->isWindow());
        const bool seen = two.tickUntil([](MediaWidget* t) { return showsQuadrants(tilePicture(t)); });
        if (!seen)
            tilePicture(tile).save(testsupport::artifactDir() + QStringLiteral("/shareRegionSeen.png"));
        ASSERT_TRUE(seen);
        EXPECT_FALSE(tile->isPaused());

        // Pause: the watcher's tile says so.
        QTest::mouseClick(frame->toolBar()->pauseButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return two.shareTile() && two.shareTile()->isPaused(); }));
        ASSERT_TRUE(runUntil([&] {
            for (QLabel* l : two.shareTile()->findChildren<QLabel*>())
                if (l->text().endsWith(QStringLiteral("-Paused")))
                    return true;
            return false;
        }));

        // Restart: a new stream, pictures again.
        const uint16_t before = two.sharer->shareStreamId();
        QTest::mouseClick(frame->toolBar()->startButton(), Qt::LeftButton);
        frame->delayBegin();
        EXPECT_NE(two.sharer->shareStreamId(), before);
        ASSERT_TRUE(runUntil([&] { return two.shareTile() && !two.shareTile()->isPaused(); }));
        ASSERT_TRUE(two.tickUntil([](MediaWidget* t) { return showsQuadrants(tilePicture(t)); }));

        // End: the watcher's tile closes.
        QTest::mouseClick(frame->toolBar()->stopButton(), Qt::LeftButton);
        EXPECT_FALSE(two.sharer->sharing().isShareSessionOpen());
        ASSERT_TRUE(runUntil([&] { return two.shareTile() == nullptr; }));
        two.fixture.tearDown();
    });
}

TEST(ShareLoopbackTest, TheDesktopIsSeenWithTheProbeInItsPlace)
{
    runOnDesktop(kDesktop, [] {
        SharePair two;
        QString why;
        ASSERT_TRUE(two.start(&why)) << why.toStdString();
        Quadrants quadrants;
        quadrants.setGeometry(320, 200, 640, 400);
        quadrants.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&quadrants));
        ASSERT_TRUE(runUntil([&] { return quadrants.geometry() == QRect(320, 200, 640, 400); }));

        two.sharer->sharing().shareDesktop();
        ShareRegionWidget* frame = two.sharer->sharing().shareRegionWidget();
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->isDesktopMode());
        EXPECT_TRUE(frame->isSharing());
        frame->delayBegin();
        ASSERT_TRUE(runUntil([&] { return two.shareTile() != nullptr; }));
        ASSERT_TRUE(two.parkTile());
        // The quadrants fill the middle half of the 1280 x 800 desktop.
        ASSERT_TRUE(two.tickUntil([](MediaWidget* t) {
            const QImage picture = tilePicture(t);
            if (picture.width() < 1280 || picture.height() < 800)
                return false;
            return showsQuadrants(picture.copy(320, 200, 640, 400));
        }));
        two.sharer->sharing().endShareSession();
        ASSERT_TRUE(runUntil([&] { return two.shareTile() == nullptr; }));
        two.fixture.tearDown();
    });
}

TEST(ShareLoopbackTest, TheBridgeCapturesOnePictureAtATimeAndSnapsExactly)
{
    runOnDesktop(kDesktop, [] {
        SharePair two;
        QString why;
        ASSERT_TRUE(two.start(&why)) << why.toStdString();
        // Two columns of 15 pixels: a width whose rows need padding in the bitmap.
        Quadrants quadrants;
        quadrants.setGeometry(300, 200, 30, 20);
        quadrants.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&quadrants));
        ASSERT_TRUE(runUntil([&] { return quadrants.geometry() == QRect(300, 200, 30, 20); }));
        QCursor::setPos(1200, 750);
        SharingRoom* room = two.sharer;
        room->openShareRegion(false, true);
        ASSERT_TRUE(room->sharing().isShareSnapshotOnly());

        // A second request while the first is pending captures nothing.
        room->sharing().snapNextFrame();
        room->sharing().requestRegionCapture(300, 200, 30, 20);
        EXPECT_TRUE(room->sharing().isShareFramePending());
        room->sharing().requestRegionCapture(300, 200, 64, 40);
        ASSERT_TRUE(runUntil([&] { return room->snapshots.size() == 1; }));
        EXPECT_EQ(room->sharing().regionCapture().width, 30);
        EXPECT_FALSE(room->sharing().isShareFramePending());
        EXPECT_FALSE(room->sharing().isShareSnapshotRequested());
        const QImage snap = room->snapshots.first();
        ASSERT_EQ(snap.size(), QSize(30, 20));
        for (int y : { 0, 9, 10, 19 })
            for (int x : { 0, 14, 15, 29 }) {
                const int q = (x >= 15 ? 1 : 0) + (y >= 10 ? 2 : 0);
                EXPECT_EQ(snap.pixelColor(x, y), Quadrants::colour(q)) << x << "," << y;
            }

        // Without a snapshot asked for, a snapshot-only session captures but sends nothing.
        ASSERT_TRUE(runUntil([&] { return !room->shareInFlight(); }));
        room->sharing().requestRegionCapture(300, 200, 30, 20);
        ASSERT_TRUE(runUntil([&] { return !room->sharing().isShareFramePending(); }));
        EXPECT_EQ(room->snapshots.size(), 1);
        EXPECT_FALSE(room->shareInFlight());

        room->sharing().endShareSession();
        EXPECT_EQ(room->sessionEnds, 1);
        EXPECT_TRUE(room->sharing().lastSharedFrame().isNull());
        two.fixture.tearDown();
    });
}

TEST(ShareLoopbackTest, RestartAnnouncesANewStreamWithTheCaptureSize)
{
    runOnDesktop(kDesktop, [] {
        SharePair two;
        QString why;
        ASSERT_TRUE(two.start(&why)) << why.toStdString();
        SharingRoom* room = two.sharer;
        room->sharing().shareRegion();
        ShareRegionWidget* frame = room->sharing().shareRegionWidget();
        ASSERT_TRUE(frame);
        frame->setGeometry(100, 100, 605, 455);
        ASSERT_TRUE(runUntil([&] { return frame->geometry() == QRect(100, 100, 605, 455); }));
        room->setShareBytesSent(12);
        frame->onStart();
        const uint16_t first = room->shareStreamId();
        EXPECT_NE(first, 0);
        EXPECT_EQ(room->shareFramesSent(), 0);
        ASSERT_TRUE(runUntil([&] { return two.shareTile() != nullptr; }));
        EXPECT_EQ(two.shareTile()->streamSize(), QSize(600, 416));

        // A frame still in flight across a pause and restart: its late report lets the next capture through.
        frame->onPause();
        frame->delayBegin();
        frame->onStart();
        EXPECT_NE(room->shareStreamId(), first);
        frame->delayBegin();
        ASSERT_TRUE(runUntil([&] { return two.shareTile() && two.shareTile()->m_streamId == room->shareStreamId(); }));
        static uint8_t pixels[8 * 8 * 3] = {};
        room->sendAppShareFrame(new StreamFrame(first, pixels, int(sizeof pixels), 8, 8, 1, 3, 35), false);
        EXPECT_TRUE(room->shareInFlight());
        ASSERT_TRUE(runUntil([&] { return !room->shareInFlight(); }));
        room->sharing().requestRegionCapture(104, 132, 600, 416);
        EXPECT_TRUE(room->sharing().isShareFramePending());
        ASSERT_TRUE(runUntil([&] { return !room->sharing().isShareFramePending(); }));

        // The end: OP_STOP_VIDEO closes the watcher's tile.
        frame->close();
        EXPECT_FALSE(room->sharing().isShareSessionOpen());
        EXPECT_EQ(room->sessionEnds, 1);
        ASSERT_TRUE(runUntil([&] { return two.shareTile() == nullptr; }));
        two.fixture.tearDown();
    });
}

bool nearGray(const QColor& c)
{
    return near(c, QColor(160, 160, 164));
}

// The utility is process-wide: a test leaves it without a shared window.
struct SharedWindowReset {
    ~SharedWindowReset()
    {
        AppShareX11Util* u = AppShareX11Util::instance();
        u->setSharedWindow(0);
        u->setWatcher(nullptr);
        u->setFrame(nullptr);
        u->setWindowState(0);
    }
};

TEST(ShareLoopbackTest, OneWindowChosenFromTheMenuIsSeenWithTheWindowsAboveItGrayed)
{
    runOnDesktop(kDesktop, [] {
        SharedWindowReset reset;
        NativeEvents filter;
        qApp->installNativeEventFilter(&filter);
        SharePair two(true);
        QString why;
        ASSERT_TRUE(two.start(&why)) << why.toStdString();
        ASSERT_TRUE(runUntil([&] { return two.sharingWindow->hasPermission(RoomPermission::Share); }));
        const QRect place(150, 120, 400, 300);
        x11probes::Probe shared(QStringLiteral("shared probe"), QStringLiteral("e01e1e"), place);
        x11probes::Probe plain(QStringLiteral("plain probe"), QStringLiteral("1ec828"), QRect(700, 100, 200, 150));
        ASSERT_TRUE(shared.window() && plain.window());

        // The window list of the share menu names the window; its entry shares it.
        SharingWindow* room = two.sharingWindow;
        room->sharing().buildShareMenu(false, QPoint());
        QAction* entry = nullptr;
        for (QAction* a : room->sharing().shareApplicationMenu()->actions())
            if (a->text() == QStringLiteral("shared probe"))
                entry = a;
        ASSERT_TRUE(entry);
        EXPECT_FALSE(entry->icon().isNull());
        entry->trigger();
        ASSERT_TRUE(room->sharing().isShareSessionOpen());
        ShareRegionWidget* frame = room->sharing().shareRegionWidget();
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->isApplicationWindowMode());
        AppShareX11Util* util = AppShareX11Util::instance();
        EXPECT_EQ(util->sharedWindow(), shared.window());
        // The other shareable windows went out of the way.
        ASSERT_TRUE(runUntil([&] { return x11probes::hasState(plain.window(), "_NET_WM_STATE_HIDDEN"); }));
        EXPECT_FALSE(x11probes::hasState(shared.window(), "_NET_WM_STATE_HIDDEN"));

        // The frame lies around the window, and stays there past the region frame's delayed resize.
        const QRect around = x11probes::frameRect(shared.window()).adjusted(-2, -2, 2, 2);
        ASSERT_TRUE(runUntil([&] { return frame->geometry() == around; }))
            << frame->geometry().x() << "," << frame->geometry().y() << " " << frame->width() << "x" << frame->height();
        // The delayed resize, run now.
        room->sharing().delayResizeRegionWindow();
        EXPECT_EQ(frame->geometry(), around);
        frame->delayBegin();
        ASSERT_TRUE(runUntil([&] { return two.shareTile() != nullptr; }));
        ASSERT_TRUE(two.parkTile());

        // A window that opens over the shared one is grayed at the receiver; the rest shows the window.
        x11probes::Probe cover(QStringLiteral("cover probe"), QStringLiteral("1e32e6"), QRect(420, 320, 300, 250));
        ASSERT_TRUE(cover.window());
        const QPoint origin = frame->captureRect().topLeft();
        const QPoint ownPart = QPoint(250, 200) - origin;
        const QRect overlap = place.intersected(x11probes::frameRect(cover.window()));
        ASSERT_FALSE(overlap.isEmpty());
        const QPoint grayed = overlap.center() - origin;
        const bool seen = two.tickUntil([&](MediaWidget* t) {
            const QImage picture = tilePicture(t);
            if (picture.size() != frame->captureRect().size())
                return false;
            return near(picture.pixelColor(ownPart), QColor(0xe0, 0x1e, 0x1e))
                && nearGray(picture.pixelColor(grayed + QPoint(0, 1)))
                && nearGray(picture.pixelColor(grayed + QPoint(1, 0)));
        });
        // Kept to look at: the window's colour with the covered part grayed and named.
        tilePicture(two.shareTile()).save(testsupport::artifactDir() + QStringLiteral("/shareWindowSeen.png"));
        ASSERT_TRUE(seen);
        // Nothing of the covering window's own colour reaches the receiver.
        const QImage picture = tilePicture(two.shareTile());
        for (int y = overlap.top() + 4; y < overlap.bottom() - 4; y += 7)
            for (int x = overlap.left() + 4; x < overlap.right() - 4; x += 7)
                ASSERT_FALSE(near(picture.pixelColor(QPoint(x, y) - origin), QColor(0x1e, 0x32, 0xe6)))
                    << x << "," << y;

        // The end lets the window go.
        room->toggleShare();
        EXPECT_FALSE(room->sharing().isShareSessionOpen());
        EXPECT_EQ(util->sharedWindow(), 0UL);
        EXPECT_EQ(util->frame(), nullptr);
        ASSERT_TRUE(runUntil([&] { return two.shareTile() == nullptr; }));
        two.fixture.tearDown();
        qApp->removeNativeEventFilter(&filter);
    });
}

// The web tour of a link on this user's stage: the address goes to the browser, and of the browser's
// windows only the active one is shared, once a look finds it. The looks are fired here.
TEST(ShareLoopbackTest, AWebTourOpensItsAddressAndSharesOnlyTheActiveBrowserWindow)
{
    runOnDesktop(kDesktop, [] {
        SharedWindowReset reset;
        NativeEvents filter;
        qApp->installNativeEventFilter(&filter);
        UrlCatcher catcher;
        for (const char* scheme : { "http", "https" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
        SharePair two(true);
        QString why;
        ASSERT_TRUE(two.start(&why)) << why.toStdString();
        SharingWindow* room = two.sharingWindow;
        ASSERT_TRUE(runUntil([&] { return room->hasPermission(RoomPermission::Share); }));
        room->setGeometry(40, 40, 900, 600);
        room->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(room));

        // A web tour on the stage: its "Web tour" button starts it.
        UrlItem tour;
        tour.itemID = Guid::generate();
        tour.dataID = Guid::generate();
        tour.name = QStringLiteral("Plan tour");
        tour.urlString = QStringLiteral("https://127.0.0.1:4443/plan");
        tour.urlType = 1;
        DBItem item;
        DBData data;
        tour.toDBItem(item, data);
        ASSERT_EQ(item.type, ItemTypeWebTour);
        room->stage().onItemShown(item, &data);
        UrlView* view = room->stage().urlView();
        ASSERT_TRUE(view && view->isVisible());
        ASSERT_TRUE(view->webTourButton()->isVisible());
        // Shown without a launch: a web tour opens only through its tour.
        EXPECT_TRUE(catcher.opened.isEmpty());

        x11probes::Probe firefox(
            QStringLiteral("Plan - Mozilla Firefox"), QStringLiteral("e01e1e"), QRect(150, 120, 400, 300));
        x11probes::Probe chrome(QStringLiteral("Notes - Chrome"), QStringLiteral("1ec828"), QRect(600, 150, 400, 300));
        x11probes::Probe editor(QStringLiteral("Editor"), QStringLiteral("e6c81e"), QRect(300, 450, 300, 120));
        ASSERT_TRUE(firefox.window() && chrome.window() && editor.window());
        AppShareX11Util* util = AppShareX11Util::instance();
        const struct {
            const char* what;
            Window active;
            Window shared; // 0: nothing
            QColor colour;
        } cases[] = {
            { "another program's window active", editor.window(), 0, QColor() },
            { "the Chrome window active", chrome.window(), chrome.window(), QColor(0x1e, 0xc8, 0x28) },
            { "the Firefox window active", firefox.window(), firefox.window(), QColor(0xe0, 0x1e, 0x1e) },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            catcher.opened.clear();
            testsupport::LogCapture log;
            QTest::mouseClick(view->webTourButton(), Qt::LeftButton);
            ASSERT_EQ(catcher.opened.size(), 1);
            EXPECT_EQ(catcher.opened.first().toString(), tour.urlString);
            ASSERT_TRUE(room->webTourTimer() && room->webTourTimer()->isActive());
            EXPECT_EQ(room->webTourTimer()->interval(), 1000);
            room->webTourTimer()->stop();
            // The browser's window comes up while the tour looks for it.
            x11probes::activate(c.active);
            ASSERT_TRUE(runUntil([&] { return util->activeWindow() == c.active; }));
            for (int look = 0; look < 5 && !room->sharing().isShareSessionOpen(); ++look)
                room->lookForWebTourWindow();
            EXPECT_FALSE(room->webTourTimer()->isActive());
            if (!c.shared) {
                EXPECT_FALSE(room->sharing().isShareSessionOpen());
                EXPECT_EQ(room->webTourLooks(), 5);
                EXPECT_GE(log.count(QStringLiteral("chrome web tour found, but not active win Notes - Chrome")), 5)
                    << log.text().toStdString();
                continue;
            }
            ASSERT_TRUE(room->sharing().isShareSessionOpen());
            EXPECT_EQ(util->sharedWindow(), c.shared);
            ShareRegionWidget* frame = room->sharing().shareRegionWidget();
            ASSERT_TRUE(frame && frame->isApplicationWindowMode());
            frame->delayBegin();
            ASSERT_TRUE(runUntil([&] { return two.shareTile() != nullptr; }));
            ASSERT_TRUE(two.parkTile());
            // The other participant sees the browser window.
            const bool seen = two.tickUntil([&](MediaWidget* t) {
                const QImage picture = tilePicture(t);
                return picture.size() == frame->captureRect().size()
                    && near(picture.pixelColor(picture.width() / 2, picture.height() / 2), c.colour);
            });
            if (!seen)
                tilePicture(two.shareTile()).save(testsupport::artifactDir() + QStringLiteral("/webTourSeen.png"));
            ASSERT_TRUE(seen);
            room->toggleShare();
            EXPECT_FALSE(room->sharing().isShareSessionOpen());
            ASSERT_TRUE(runUntil([&] { return two.shareTile() == nullptr; }));
        }
        two.fixture.tearDown();
        for (const char* scheme : { "http", "https" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        qApp->removeNativeEventFilter(&filter);
    });
}

// A room of its own, never connected: the share menu and the capture request without a room link.
class MenuRoom : public TestRoom {
public:
    MenuRoom(RoomWindowHost* host, MgrModel* manager)
        : TestRoom(host, manager)
    {
    }
    void shareApplicationWindow(unsigned long windowId) override { sharedWindows << windowId; }
    void grantShare()
    {
        QByteArray bytes = roomtest::permissionBytes({ RoomPermission::Share });
        setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    }
    QList<unsigned long> sharedWindows;
};

TEST(ShareBridge, TheDesktopEntryNamesTheOnlyScreenOrThePrimaryOfSeveral)
{
    runOnDesktop(kDesktop, [] {
        struct Case {
            QList<QRect> screens;
            QString text;
        };
        const Case cases[] = {
            { { QRect(0, 0, 1280, 800) }, QStringLiteral("Share entire &desktop") },
            { { QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768) }, QStringLiteral("Share &primary desktop") },
        };
        RecordingRoomHost host;
        RecordingModel model;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            RegionCapture::setScreenGeometriesForTest(c.screens);
            MenuRoom room(&host, &model);
            room.sharing().buildShareMenu(false, QPoint());
            ASSERT_TRUE(room.sharing().shareMenuDesktopAction());
            EXPECT_EQ(room.sharing().shareMenuDesktopAction()->text(), c.text);
            EXPECT_TRUE(room.sharing().shareMenu()->actions().contains(room.sharing().shareMenuDesktopAction()));
            EXPECT_TRUE(room.sharing().shareMenu()->actions().contains(room.sharing().shareMenuRegionAction()));
        }
        RegionCapture::setScreenGeometriesForTest({});
    });
}

TEST(ShareBridge, TheWindowListOffersWindowsWithTheirOwnIconsAndSharesOnlyWithThePermission)
{
    runOnDesktop(kDesktop, [] {
        RecordingRoomHost host;
        RecordingModel model;
        x11probes::Probe red(QStringLiteral("red probe"), QStringLiteral("ff0000"), QRect(100, 100, 200, 150));
        ASSERT_TRUE(red.window());
        MenuRoom room(&host, &model);
        room.sharing().buildShareMenu(false, QPoint());
        QStringList titles;
        QAction* redEntry = nullptr;
        for (QAction* a : room.sharing().shareApplicationMenu()->actions()) {
            titles << a->text();
            if (a->text() == QStringLiteral("red probe"))
                redEntry = a;
        }
        ASSERT_TRUE(redEntry) << titles.join(QLatin1Char('|')).toStdString();
        // The entry's icon is the window's own: its colour with a white top row.
        const QImage icon = redEntry->icon().pixmap(16, 16).toImage();
        ASSERT_EQ(icon.size(), QSize(16, 16));
        EXPECT_EQ(icon.pixelColor(8, 0), QColor(Qt::white));
        EXPECT_EQ(icon.pixelColor(8, 8), QColor(255, 0, 0));
        // The entry sits in the share menu under its own title.
        QStringList top;
        for (QAction* a : room.sharing().shareMenu()->actions())
            top << a->text();
        EXPECT_TRUE(top.contains(QStringLiteral("An applicatio&n"))) << top.join(QLatin1Char('|')).toStdString();

        // Chosen without the right to share: nothing; with it, that window.
        redEntry->trigger();
        EXPECT_TRUE(room.sharedWindows.isEmpty());
        room.grantShare();
        redEntry->trigger();
        EXPECT_EQ(room.sharedWindows, QList<unsigned long> { red.window() });

        // Built again, the list is the windows of now.
        room.sharing().buildShareMenu(false, QPoint());
        int reds = 0;
        for (QAction* a : room.sharing().shareApplicationMenu()->actions())
            reds += a->text() == QStringLiteral("red probe") ? 1 : 0;
        EXPECT_EQ(reds, 1);
    });
}

TEST(ShareBridge, NothingIsCapturedWhileTheRoomLinkIsDown)
{
    runOnDesktop(kDesktop, [] {
        RecordingRoomHost host;
        RecordingModel model;
        MenuRoom room(&host, &model);
        ASSERT_FALSE(room.isConnected());
        room.openShareRegion(false, false);
        room.sharing().requestRegionCapture(100, 100, 64, 48);
        // The request was refused in the call: no capture went to a thread that could fill it later.
        EXPECT_FALSE(room.sharing().isShareFramePending());
        EXPECT_EQ(room.sharing().regionCapture().width, 0);
        room.sharing().endShareSession();
    });
}

} // namespace
