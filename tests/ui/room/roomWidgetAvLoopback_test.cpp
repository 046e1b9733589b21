// The microphone button of a room window on the loopback servers: the room server hears it switch on
// and off.
#include "protocol/opcodes.h"
#include "qClientRoomTestSupport.h"
#include "twoClient/twoClientFixture.h"
#include "ui/foundation/customButtons.h"
#include "ui/room/roomWidget.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

class LoopbackRoomWindow : public RoomWidget {
public:
    LoopbackRoomWindow(RoomWindowHost* host, MgrModel* model, uint64_t userId)
        : RoomWidget(kDefaultSessionKind, host, model, userId, QStringLiteral("Cara Test"), 1, -1)
    {
        auto* probe = new TestReceiver;
        engine()->postMsg(new VThreadMsg(0, probe));
        probe->waitForMessages(1);
        probe->release();
    }
    ~LoopbackRoomWindow() override { detachFromEngine(); }
    QPushButton* micButton() const { return findChild<QPushButton*>(QStringLiteral("micBtn")); }
};

TEST(RoomWidgetAvLoopbackTest, MicrophoneButtonReachesTheRoomServer)
{
    gFullProductName = QStringLiteral("Ostrel Palvek");
    RecordingRoomHost host;
    QList<LoopbackRoomWindow*> windows;
    TwoClientFixture fixture([] { return std::unique_ptr<VClientManager>(new LinkModel); },
        [&](VClientManager* session, uint64_t userId) {
            auto* w = new LoopbackRoomWindow(&host, static_cast<MgrModel*>(session), userId);
            windows << w;
            return w;
        });
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    ASSERT_EQ(windows.size(), 2);
    LoopbackRoomWindow* a = windows.first();
    a->enableAvControls(true);
    QPushButton* mic = a->micButton();
    ASSERT_NE(mic, nullptr);
    const auto heard = [&](uint16_t opcode) {
        int n = 0;
        for (const auto& t : fixture.roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, opcode))
            n += t.userId == kTwoClientFirstUser ? 1 : 0;
        return n;
    };
    QTest::mouseClick(mic, Qt::LeftButton);
    EXPECT_TRUE(a->isMicOn());
    ASSERT_TRUE(runUntil([&] { return heard(OP_MIC_ON) == 1; })) << heard(OP_MIC_ON);
    QTest::mouseClick(mic, Qt::LeftButton);
    EXPECT_FALSE(a->isMicOn());
    ASSERT_TRUE(runUntil([&] { return heard(OP_MIC_OFF) == 1; })) << heard(OP_MIC_OFF);
    EXPECT_EQ(heard(OP_MIC_ON), 1);
}

} // namespace
