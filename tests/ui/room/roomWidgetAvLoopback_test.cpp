// The microphone and speaker buttons of two room windows on the loopback servers: the room server hears
// the microphone switch on and off; after entry each speaker is on and plays the other's microphone
// without a click, and the buttons still show the devices after a re-entry; a microphone whose device
// fails stays off with the no-device text.
#include "media/telvarAudio.h"
#include "protocol/opcodes.h"
#include "protocol/roomOpcodes.h"
#include "protocol/roomRoles.h"
#include "qClientRoomTestSupport.h"
#include "support/fakeAudioBackend.h"
#include "support/speechTone.h"
#include "twoClient/twoClientFixture.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/recordToolBar.h"
#include "ui/room/roomRecording.h"
#include "ui/room/roomWidget.h"

#include <QStandardItem>
#include <QTest>
#include <cmath>
#include <cstdlib>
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
    QPushButton* speakerButton() const
    {
        for (QPushButton* b : findChildren<QPushButton*>())
            if (b->accessibleName() == QLatin1String("Speakers"))
                return b;
        return nullptr;
    }
};

// The button shows on: checked, with the on picture (22 microphone, 24 speaker).
bool shownOn(const QPushButton* button, int onIcon)
{
    return button && button->isChecked() && button->property("avIconId").toInt() == onIcon;
}

FakeAudioBackend* backendOf(const FakeAudioWorld& world, VClientManager* session)
{
    TelvarAudio* audio = session->audioThread();
    return audio ? world.backendOf(audio) : nullptr;
}

// Two windows in room 6001 on the fake audio devices.
class AvWindows {
public:
    explicit AvWindows(FakeAudioWorld& world)
        : world(world)
        , fixture([] { return std::unique_ptr<VClientManager>(new LinkModel); },
              [this](VClientManager* session, uint64_t userId) {
                  auto* w = new LoopbackRoomWindow(&host, static_cast<MgrModel*>(session), userId);
                  windows << w;
                  return w;
              })
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
    }
    bool start(QString* why)
    {
        if (!fixture.start(why) || windows.size() != 2)
            return false;
        for (LoopbackRoomWindow* w : windows)
            w->enableAvControls(true);
        return true;
    }
    int heard(uint16_t opcode)
    {
        int n = 0;
        for (const auto& t : fixture.roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, opcode))
            n += t.userId == kTwoClientFirstUser ? 1 : 0;
        return n;
    }

    FakeAudioWorld& world;
    RecordingRoomHost host;
    QList<LoopbackRoomWindow*> windows;
    TwoClientFixture fixture;
};

TEST(RoomWidgetAvLoopbackTest, MicrophoneButtonReachesTheRoomServer)
{
    // Devices that work: a failing one would turn the microphone off by itself.
    FakeAudioWorld world;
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
    // Devices that work: a failing one would turn the microphone off by itself.
    FakeAudioWorld world;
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

TEST(RoomWidgetAvLoopbackTest, AfterEntryEachSpeakerIsOnAndPlaysTheOthersMicrophoneWithoutAClick)
{
    FakeAudioWorld world;
    AvWindows av(world);
    QString why;
    ASSERT_TRUE(av.start(&why)) << why.toStdString();
    LoopbackRoomWindow* a = av.windows.at(0);
    LoopbackRoomWindow* b = av.windows.at(1);
    // The entry turned both speakers on, and each button shows it once the device has started.
    ASSERT_TRUE(runUntil([&] { return shownOn(a->speakerButton(), 24) && shownOn(b->speakerButton(), 24); }));
    EXPECT_TRUE(a->isSpeakerOn());
    EXPECT_TRUE(b->isSpeakerOn());
    EXPECT_FALSE(shownOn(a->micButton(), 22));

    QTest::mouseClick(a->micButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return shownOn(a->micButton(), 22) && av.heard(OP_MIC_ON) == 1; }));
    FakeAudioBackend* mic = backendOf(world, av.fixture.client(0).session.get());
    FakeAudioBackend* speaker = backendOf(world, av.fixture.client(1).session.get());
    ASSERT_NE(mic, nullptr);
    ASSERT_NE(speaker, nullptr);
    ASSERT_NE(mic, speaker);
    // A 440 Hz tone that swells as speech does, 20 ms at a time; the other speaker is pulled at that pace.
    const auto tone = [](int i) { return testsupport::speechLikeTone(440.0, i); };
    QByteArray played;
    const auto loud = [&] { return testsupport::loudSamples(played); };
    constexpr int kWantedSamples = kAudioSampleRate / 4; // a quarter of a second of sound
    for (int blocks = 0; blocks < 500 && loud() < kWantedSamples; ++blocks) {
        mic->capture(kCaptureBlockSamples, tone);
        runUntil([] { return false; }, 20);
        if (speaker->hasStreamOf(kTwoClientFirstUser))
            played += speaker->play(2);
    }
    EXPECT_GE(loud(), kWantedSamples);
    EXPECT_TRUE(shownOn(b->speakerButton(), 24));
    // The recording window opened now mirrors both: on, as their devices run.
    a->onShowRecordingToolbar();
    ASSERT_NE(a->recording().recordToolBar(), nullptr);
    EXPECT_TRUE(a->recording().recordToolBar()->micButton()->isChecked());
    EXPECT_TRUE(a->recording().recordToolBar()->speakerButton()->isChecked());
    a->recording().onHideRecordingToolbar();

    // After a lost link and the entry again both buttons still show what the devices do.
    av.fixture.roomServer().dropUser(kTwoClientRoom, kTwoClientFirstUser);
    ASSERT_TRUE(runUntil([&] { return a->reconnecting(); }));
    // The loss is reported to the main window at once (its timer fired), which asks for the room again.
    a->lossReportTimer().stop();
    QMetaObject::invokeMethod(&a->lossReportTimer(), "timeout", Qt::DirectConnection);
    a->onGoToRoom();
    ASSERT_TRUE(runUntil([&] { return a->inRoom() && !a->reconnecting() && a->isConnected(); }));
    EXPECT_TRUE(runUntil([&] { return shownOn(a->speakerButton(), 24) && shownOn(a->micButton(), 22); }));
    EXPECT_TRUE(a->isMicOn());
    EXPECT_TRUE(a->isSpeakerOn());
    av.fixture.tearDown();
}

TEST(RoomWidgetAvLoopbackTest, AMicrophoneWhoseDeviceFailsStaysOffWithTheNoDeviceText)
{
    FakeAudioWorld world;
    world.micFails = true;
    AvWindows av(world);
    QString why;
    ASSERT_TRUE(av.start(&why)) << why.toStdString();
    LoopbackRoomWindow* a = av.windows.at(0);
    ASSERT_TRUE(runUntil([&] { return shownOn(a->speakerButton(), 24); }));

    QTest::mouseClick(a->micButton(), Qt::LeftButton);
    VDialog* dialog = nullptr;
    ASSERT_TRUE(runUntil([&] { return (dialog = a->findChild<VDialog*>()) != nullptr; }));
    EXPECT_EQ(dialog->text(), QStringLiteral("No Microphone Found"));
    EXPECT_FALSE(a->isMicOn());
    EXPECT_FALSE(a->micButton()->isChecked());
    EXPECT_EQ(a->micButton()->property("avIconId").toInt(), 23);
    // The room heard the microphone go on with the click and off again with the failure.
    ASSERT_TRUE(runUntil([&] { return av.heard(OP_MIC_OFF) == 1; }));
    EXPECT_EQ(av.heard(OP_MIC_ON), 1);
    // The speaker, whose device works, came back on after the retry.
    EXPECT_TRUE(runUntil([&] { return shownOn(a->speakerButton(), 24); }));
    delete dialog;
    av.fixture.tearDown();
}

} // namespace
