// Video tiles between two clients in one room of the loopback servers: the first client is a room
// window, the second a bare room bridge whose camera starts and stops.
#include "qClientRoomTestSupport.h"
#include "roomWidgetFixture.h"
#include "twoClient/twoClientFixture.h"
#include "ui/room/videoPanelWidget.h"
#include "ui/sharing/mediaWidget.h"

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

TEST(VideoTilesLoopbackTest, TheOtherClientsCameraBecomesATileAndGoesWhenItStops)
{
    RecordingRoomHost host;
    LoopbackRoomWindow* window = nullptr;
    TestRoom* other = nullptr;
    TwoClientFixture fixture([] { return std::unique_ptr<VClientManager>(new LinkModel); },
        [&](VClientManager* session, uint64_t userId) -> VClientRoom* {
            if (userId == kTwoClientFirstUser)
                return window = new LoopbackRoomWindow(&host, static_cast<MgrModel*>(session), userId);
            return other = new TestRoom(&host, static_cast<MgrModel*>(session), userId);
        });
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(other, nullptr);
    window->resize(1100, 720);

    other->setCameraOneRequest(1);
    ASSERT_TRUE(other->startLocalVideo(true, 1));
    const uint16_t stream = other->cameraOneStreamId();
    ASSERT_TRUE(runUntil([&] { return window->findStream(kTwoClientSecondUser, stream, 0) != nullptr; }));
    auto* tile = dynamic_cast<MediaWidget*>(window->findStream(kTwoClientSecondUser, stream, 0));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->streamType(), StreamCamera);
    EXPECT_EQ(tile->parentWidget(), window->tileParent());
    EXPECT_EQ(window->videoPanelWidget()->streams(), QList<MediaWidget*>({ tile }));
    EXPECT_FALSE(tile->isPaused());
    QPointer<MediaWidget> guard = tile;

    other->stopLocalVideo(1);
    ASSERT_TRUE(runUntil([&] { return window->mediaTiles().isEmpty(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    fixture.tearDown();
}

} // namespace
