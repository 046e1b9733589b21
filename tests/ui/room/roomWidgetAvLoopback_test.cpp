// The microphone button of a room window on the loopback servers: the room server hears it switch on
// and off.
#include "protocol/opcodes.h"
#include "qClientRoomTestSupport.h"
#include "twoClient/twoClientFixture.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/roomWidget.h"

#include <QStandardItem>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

class LoopbackRoomWindow : public RoomWidget {
public:
    LoopbackRoomWindow(RoomWindowHost* host, MgrModel* model, uint64_t userId)
        : RoomWidget(SessionKindOrdinary, host, model, userId, QStringLiteral("Cara Test"), 1, -1)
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

TEST(RoomWidgetAvLoopbackTest, MutedByAnotherUserTheMicrophoneGoesOffWithItsMessage)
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
    LoopbackRoomWindow* a = windows.at(0);
    LoopbackRoomWindow* b = windows.at(1);
    b->enableAvControls(true);
    QTest::mouseClick(b->micButton(), Qt::LeftButton);
    ASSERT_TRUE(b->isMicOn());
    // What the people menu's "Mute user microphone" sends for the selected person; the room server
    // passes the request on to that person.
    a->sendMuteUserMic(kTwoClientSecondUser);
    QList<FakeRoomServer::Traffic> requests;
    ASSERT_TRUE(runUntil([&] {
        requests = fixture.roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, kOpMicMutedByOther);
        return !requests.isEmpty();
    }));
    const QByteArray& request = requests.first().bytes;
    ASSERT_TRUE(fixture.roomServer().sendTo(kTwoClientRoom, kTwoClientSecondUser,
        new ObjMsg(reinterpret_cast<const uint8_t*>(request.constData()), int32_t(request.size()))));
    ASSERT_TRUE(runUntil([&] { return !b->isMicOn(); }));
    EXPECT_FALSE(b->micButton()->isChecked());
    const QStandardItem* row = b->findUserItem(kTwoClientFirstUser);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(RoomModel::itemText(row).isEmpty());
    VDialog* dialog = b->findChild<VDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(),
        QStringLiteral("Your microphone has been turned off in room %1 by %2")
            .arg(b->displayName(), RoomModel::itemText(row)));
    delete dialog;
}

} // namespace
