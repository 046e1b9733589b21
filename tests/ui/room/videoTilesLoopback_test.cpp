// Video tiles between two clients in one room of the loopback servers: the first client is a room
// window, the second a bare room bridge whose camera starts and stops. The room window's centre at its
// first size and after resizes to a wider and a taller size, at scale 1 and 1.5, in the room windows'
// default theme (the globe on black): with nothing on the stage the globe lies in the free area right of
// the left pane and the black above it has no seam; with the other client's camera on, the stage fills
// that free area and the tile lies on it; with the chat tab shown too, stage and chat share the free area
// without covering each other. Pictures of each to look at.
#include "qClientRoomTestSupport.h"
#include "roomWidgetFixture.h"
#include "support/fakeAudioBackend.h"
#include "support/scaledRuns.h"
#include "themeGlobe.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/centerStage.h"
#include "ui/foundation/theme.h"
#include "ui/room/roomChatTab.h"
#include "ui/room/videoPanelWidget.h"
#include "ui/sharing/mediaWidget.h"

#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

class LoopbackRoomWindow : public RoomWidget {
public:
    LoopbackRoomWindow(RoomWindowHost* host, MgrModel* manager, uint64_t userId)
        : RoomWidget(2, host, manager, userId, QStringLiteral("Cara Test"), 0, -1)
    {
        auto* probe = new TestReceiver;
        engine()->postMsg(new VThreadMsg(0, probe));
        probe->waitForMessages(1);
        probe->release();
    }
    ~LoopbackRoomWindow() override { detachFromEngine(); }
};

// The room window of the first user and the bare bridge of the second, both in room 6001 with its room
// settings (with which the window draws its mark).
class WindowAndBridge {
public:
    WindowAndBridge()
        : fixture([] { return std::unique_ptr<VClientManager>(new LinkModel); },
            [this](VClientManager* session, uint64_t userId) -> VClientRoom* {
                if (userId == kTwoClientFirstUser)
                    return window = new LoopbackRoomWindow(&host, static_cast<MgrModel*>(session), userId);
                return other = new TestRoom(&host, static_cast<MgrModel*>(session), userId);
            })
    {
    }
    bool start(QString* why)
    {
        if (!fixture.startServers(why))
            return false;
        fixture.roomServer().setRoomSettings(kTwoClientRoom, 100);
        for (int i = 0; i < 2; ++i)
            if (!fixture.signOn(fixture.client(i), why) || !fixture.enter(fixture.client(i), true, why))
                return false;
        return window && other;
    }
    // The second user's camera one, once the window shows it as a tile; null when it does not.
    MediaWidget* otherCamera()
    {
        other->setCameraOneRequest(1);
        if (!other->startLocalVideo(true, 1))
            return nullptr;
        const uint16_t stream = other->cameraOneStreamId();
        if (!runUntil([&] { return window->findStream(kTwoClientSecondUser, stream, 0) != nullptr; }))
            return nullptr;
        return dynamic_cast<MediaWidget*>(window->findStream(kTwoClientSecondUser, stream, 0));
    }

    RecordingRoomHost host;
    LoopbackRoomWindow* window = nullptr;
    TestRoom* other = nullptr;
    TwoClientFixture fixture;
};

TEST(VideoTilesLoopbackTest, TheOtherClientsCameraBecomesATileAndGoesWhenItStops)
{
    WindowAndBridge two;
    QString why;
    ASSERT_TRUE(two.start(&why)) << why.toStdString();
    LoopbackRoomWindow* window = two.window;
    window->resize(1100, 720);

    MediaWidget* tile = two.otherCamera();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->streamType(), StreamCamera);
    EXPECT_EQ(tile->parentWidget(), window->tileParent());
    EXPECT_EQ(window->videoPanelWidget()->streams(), QList<MediaWidget*>({ tile }));
    EXPECT_FALSE(tile->isPaused());
    QPointer<MediaWidget> guard = tile;

    two.other->stopLocalVideo(1);
    ASSERT_TRUE(runUntil([&] { return window->mediaTiles().isEmpty(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    two.fixture.tearDown();
}

QRect inWindow(const QWidget* w, const QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

std::string text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

int brightness(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return qMax(c.red(), qMax(c.green(), c.blue()));
}

TEST(VideoTilesLoopbackTest, TheCentreIsLaidOutInTheFreeAreaAtEverySize)
{
    testsupport::runAtBothScales([] {
        FakeAudioWorld audio;
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // The room windows' theme when none is chosen.
        applyThemeState(8);
        WindowAndBridge two;
        QString why;
        ASSERT_TRUE(two.start(&why)) << why.toStdString();
        LoopbackRoomWindow* window = two.window;
        window->applyThemeStyle();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(runUntil([&] { return window->inRoom() && window->settingsReceived(); }));
        RoomWidgetTestAccess a(window);
        CenterStageWidget* stage = window->centerStageWidget();
        const double s = window->scaleFactor();
        const struct {
            const char* name;
            QSize size;
        } sizes[] = { { "first", window->size() }, { "wide", QSize(int(1400 * s), int(800 * s)) },
            { "tall", QSize(int(860 * s), int(940 * s)) } };
        const auto settle = [&](const QSize& size) {
            window->resize(size);
            // The resize reaches the panes through the layouts' posted events.
            runUntil([] { return false; }, 100);
            QCoreApplication::processEvents();
        };

        // Nothing on the stage: the room's own background.
        for (const auto& c : sizes) {
            SCOPED_TRACE(c.name);
            settle(c.size);
            EXPECT_EQ(window->size(), c.size);
            EXPECT_FALSE(stage->isVisible());
            const QImage shot = window->grab().toImage();
            ASSERT_FALSE(
                testsupport::saveGrab(window, QStringLiteral("VideoStage.empty.") + QLatin1String(c.name)).isEmpty());
            const QRect free = inWindow(a.centreSplitter(), window);
            const QRect panes = inWindow(a.mainSplitter(), window);
            const QRect globe = themeGlobeIn(shot, panes);
            ASSERT_GT(globe.width(), int(150 * s)) << text(globe);
            EXPECT_TRUE(free.contains(globe)) << "globe " << text(globe) << " free " << text(free);
            // From the top of the free area down to the globe the black darkens or lightens smoothly:
            // no band where the picture meets the black strip above it.
            const int x = globe.center().x();
            for (int y = free.top(); y < globe.top() - 3; ++y)
                ASSERT_LE(std::abs(brightness(shot, x, y + 1) - brightness(shot, x, y)), 6) << "at " << x << "," << y;
        }

        // The other client's camera: the stage takes the free area, its tile lies on it.
        MediaWidget* tile = two.otherCamera();
        ASSERT_NE(tile, nullptr);
        for (const auto& c : sizes) {
            SCOPED_TRACE(c.name);
            settle(c.size);
            ASSERT_FALSE(
                testsupport::saveGrab(window, QStringLiteral("VideoStage.tile.") + QLatin1String(c.name)).isEmpty());
            const QRect free = inWindow(a.centreSplitter(), window);
            EXPECT_TRUE(stage->isVisible());
            EXPECT_EQ(inWindow(stage, window), free) << text(inWindow(stage, window)) << " / " << text(free);
            // One tile alone: 4:3, as large as the stage below its tool bar allows, centred.
            const QRect t = inWindow(tile, window);
            const QRect below = free.adjusted(0, stage->toolBarHeight(), 0, 0);
            EXPECT_TRUE(below.contains(t)) << text(t) << " / " << text(below);
            EXPECT_NEAR(double(t.width()) / t.height(), 4.0 / 3.0, 0.02) << text(t);
            EXPECT_TRUE(t.width() >= below.width() - 3 || t.height() >= below.height() - 3) << text(t);
            EXPECT_LE(std::abs(t.center().x() - below.center().x()), 2) << text(t) << " / " << text(below);
            EXPECT_LE(std::abs(t.center().y() - below.center().y()), 2) << text(t) << " / " << text(below);
        }

        // The chat tab shown below the stage: each keeps its own part of the free area, the stage the
        // larger one (its stretch), and the tile stays whole on the stage.
        settle(sizes[0].size);
        QTest::mouseClick(a.chatButton(), Qt::LeftButton);
        QWidget* chat = window->findChild<RoomTab*>();
        ASSERT_NE(chat, nullptr);
        ASSERT_TRUE(runUntil([&] { return chat->isVisible() && chat->height() > 0; }));
        runUntil([] { return false; }, 100);
        ASSERT_FALSE(testsupport::saveGrab(window, QStringLiteral("VideoStage.tile.chat")).isEmpty());
        const QRect onStage = inWindow(stage, window);
        const QRect chatRect = inWindow(chat, window);
        const QRect free = inWindow(a.centreSplitter(), window);
        EXPECT_TRUE(stage->isVisible());
        EXPECT_FALSE(onStage.intersects(chatRect)) << text(onStage) << " / " << text(chatRect);
        EXPECT_TRUE(free.contains(onStage.united(chatRect)));
        EXPECT_GT(onStage.height(), chatRect.height()) << text(onStage) << " / " << text(chatRect);
        EXPECT_TRUE(onStage.adjusted(0, stage->toolBarHeight(), 0, 0).contains(inWindow(tile, window)))
            << text(inWindow(tile, window)) << " / " << text(onStage);
        two.fixture.tearDown();
        applyThemeState(0);
    });
}

} // namespace
