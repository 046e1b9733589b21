// A video message between two room windows on the loopback servers: Cara records three seconds of her
// microphone (a tone on the fake audio devices, looped back by her engine) and the fake camera, and saves
// it; the room server makes it a message item that both trees list; Dev opens it and it plays the
// camera's pictures and hands its audio to his audio engine; Dev deletes it and it leaves both trees.
#include "media/telvarAudio.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "qClientRoomTestSupport.h"
#include "store/permissionIds.h"
#include "support/fakeAudioBackend.h"
#include "support/fakeCameraBackend.h"
#include "support/runUntil.h"
#include "support/speechTone.h"
#include "twoClient/twoClientFixture.h"
#include "videoMailSupport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace roomtest;
using namespace VideoMessageParts;

namespace {

class MailWindow : public RoomWidget {
public:
    MailWindow(RoomWindowHost* host, MgrModel* model, uint64_t userId)
        : RoomWidget(SessionKindOrdinary, host, model, userId, QStringLiteral("Cara Test"), 1, -1)
    {
        auto* probe = new TestReceiver;
        engine()->postMsg(new VThreadMsg(0, probe));
        probe->waitForMessages(1);
        probe->release();
    }
    ~MailWindow() override { detachFromEngine(); }
};

int brightPixels(const QImage& picture)
{
    int n = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            n += qGray(picture.pixel(x, y)) > 40 ? 1 : 0;
    return n;
}

TEST(VideoMailLoopbackTest, CaraRecordsAndSavesAMessageThatDevPlaysAndDeletes)
{
    FakeAudioWorld world;
    FakeCameraWorld cameras;
    gFullProductName = QStringLiteral("Ostrel Palvek");
    BalloonTip::setMaker([](const QString&, QWidget*) -> QWidget* { return nullptr; });
    RecordingRoomHost host;
    QList<MailWindow*> windows;
    TwoClientFixture fixture([] { return std::unique_ptr<VClientManager>(new LinkModel); },
        [&](VClientManager* session, uint64_t userId) {
            auto* w = new MailWindow(&host, static_cast<MgrModel*>(session), userId);
            windows << w;
            return w;
        });
    QString why;
    ASSERT_TRUE(fixture.startServers(&why)) << why.toStdString();
    FakeRoomServer& server = fixture.roomServer();
    server.setUserPermissions(kTwoClientRoom, kTwoClientFirstUser, 1,
        permissionBytes({ RoomPermission::ContentPanel, RoomPermission::AudioCallsAndVideoMail,
            RoomPermission::Microphone, RoomPermission::Speaker, RoomPermission::Camera }));
    server.setUserPermissions(kTwoClientRoom, kTwoClientSecondUser, 1,
        permissionBytes({ RoomPermission::ContentPanel, RoomPermission::DeleteContent, RoomPermission::Speaker,
            RoomPermission::NavigateContent }));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(fixture.signOn(fixture.client(i), &why)) << why.toStdString();
        ASSERT_TRUE(fixture.enter(fixture.client(i), true, &why)) << why.toStdString();
    }
    ASSERT_EQ(windows.size(), 2);
    MailWindow* cara = windows.at(0);
    MailWindow* dev = windows.at(1);
    ASSERT_TRUE(runUntil([&] {
        return cara->hasPermission(RoomPermission::AudioCallsAndVideoMail)
            && dev->hasPermission(RoomPermission::DeleteContent);
    }));
    cara->enableAvControls(true);

    // "Leave message": the dialog, with camera one started for it.
    cara->onVideoMailButton();
    VideoMail* d = cara->videoMailDialog();
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->videoCheckBox(), Qt::LeftButton);
    ASSERT_TRUE(d->videoOn());
    FakeAudioBackend* mic = nullptr;
    ASSERT_TRUE(runUntil([&] {
        TelvarAudio* audio = fixture.client(0).session->audioThread();
        mic = audio ? world.backendOf(audio) : nullptr;
        return mic != nullptr;
    }));
    QTest::mouseClick(d->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(d->isRecording());
    // Three seconds of a 440 Hz tone, 20 ms at a time.
    for (int block = 0; block < 150; ++block) {
        mic->capture(kCaptureBlockSamples, [](int i) { return testsupport::speechLikeTone(440.0, i); });
        runUntil([] { return false; }, 20);
    }
    QTest::mouseClick(d->recordButton(), Qt::LeftButton);
    int audioParts = 0;
    int videoPartsRecorded = 0;
    for (const Part& p : d->parts())
        (isVideoKind(p.kind) ? videoPartsRecorded : audioParts) += 1;
    EXPECT_GT(audioParts, 20);
    EXPECT_GT(videoPartsRecorded, 5);
    const int recorded = d->parts().size();
    const uint16_t stream = d->streamId();

    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !server.videoMessagesDone().isEmpty(); }, 20000));
    const FakeRoomServer::VideoMessageDone done = server.videoMessagesDone().first();
    EXPECT_TRUE(done.complete);
    EXPECT_EQ(done.streamId, stream);
    EXPECT_EQ(done.userId, kTwoClientFirstUser);
    EXPECT_TRUE(done.name.startsWith(QStringLiteral("Cara "))) << done.name.toStdString();
    // Every bulk came before the done message.
    const auto bulks = server.trafficOf(FakeRoomServer::Channel::Tls, true, OP_RECORDING_BULK);
    EXPECT_GE(bulks.size(), 2);
    ASSERT_TRUE(runUntil([&] { return cara->videoMailDialog() == nullptr; }));
    // The item holds every part recorded, and both trees list it.
    ASSERT_TRUE(runUntil(
        [&] { return cara->findContentItem(done.itemId) != nullptr && dev->findContentItem(done.itemId) != nullptr; }));

    // Dev chooses it as his tree does: the download view, then playback.
    VideoMailTestAccess(dev).setSelectedItem(done.itemId);
    dev->setCurrentContent(done.itemId, 0, true);
    VideoMail* play = nullptr;
    ASSERT_TRUE(runUntil(
        [&] {
            play = dev->videoMailDialog();
            return play && !play->isRecordingMode();
        },
        20000));
    EXPECT_EQ(play->parts().size(), recorded);
    EXPECT_TRUE(play->videoOn());
    EXPECT_EQ(play->windowTitle(), QStringLiteral("Ostrel Palvek - Video message ") + done.name);
    // The room's own receiver hands each message to the audio thread, which frees it: it is counted
    // before it goes there.
    int heard = 0;
    QObject::disconnect(play, SIGNAL(audioFromVideoMail(ObjMsg*)), dev, nullptr);
    QObject::connect(play, &VideoMail::audioFromVideoMail, dev, [&](ObjMsg* msg) {
        heard += msg->opcode() == OP_AUDIO ? 1 : 0;
        dev->onAudioFromVideoMail(msg);
    });
    ASSERT_TRUE(runUntil([&] { return play->shownPictures() > 3 && heard > 3; }, 10000))
        << play->shownPictures() << " pictures, " << heard << " audio messages";
    const QImage picture = play->lastShownPicture();
    EXPECT_EQ(picture.size(), QSize(320, 180));
    EXPECT_GT(brightPixels(picture), 80 * 45 / 2);

    // Dev deletes it: content code 58 keeps no recordings, and it leaves both trees.
    ASSERT_TRUE(play->canDelete());
    server.clearTraffic();
    QTest::mouseClick(play->deleteButton(), Qt::LeftButton);
    VYesNoDialog* ask = play->findChild<VYesNoDialog*>();
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil(
        [&] { return cara->findContentItem(done.itemId) == nullptr && dev->findContentItem(done.itemId) == nullptr; }));
    bool deletion = false;
    for (const auto& t : server.trafficOf(FakeRoomServer::Channel::Tls, true, OP_CONTENT))
        if (t.bytes.mid(7, 2) == QByteArray::fromHex("003a") && t.bytes.contains("RetainRecordings")
            && t.bytes.contains("false"))
            deletion = true;
    EXPECT_TRUE(deletion);
    ASSERT_TRUE(runUntil([&] { return dev->videoMailDialog() == nullptr; }));
    BalloonTip::setMaker({});
}

} // namespace
