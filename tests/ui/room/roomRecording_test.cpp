// The room's recording on a bare room bridge with a host of its own, without a room window: the
// server's status shows on the host's indicator and entry, and a client recording runs its recorder.
#include "media/recordingThread.h"
#include "qClientRoomTestSupport.h"
#include "store/permissionIds.h"
#include "support/testReceiver.h"
#include "ui/room/roomRecording.h"

#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

class TestRecordingHost : public RoomRecordingHost {
public:
    // Gives back the references taken in makeRecorder. The fixture destroys its host after
    // TearDown has dropped the room, so the recording has finished with the recorders by then.
    ~TestRecordingHost()
    {
        for (TestReceiver* r : recorders)
            r->release();
    }
    QAction* recordingAction() const override { return action.get(); }
    QLabel* recordingIndicatorLabel() const override { return indicator.get(); }
    RecordToolBar* createRecordToolBar() override { return nullptr; }
    void relayoutForRecording() override { ++relayouts; }
    void prepareRecordingBotWindow() override { }
    VMsgReceiver* makeRecorder(const QString& folder) override
    {
        folders << folder;
        auto* r = new TestReceiver;
        // Keeps the recorder alive after the recording lets go of it, so a test can still read its
        // messages and its count once the room is gone.
        r->addRef(); // the test's own reference
        recorders << r;
        return r;
    }
    QWidget* recordingMainArea() const override { return nullptr; }
    QPoint recordingCursorPos() const override { return QPoint(); }
    QList<MediaWidget*> recordingTiles() const override { return {}; }
    bool tileHasAnnotations(MediaWidget*) const override { return false; }
    QList<QWidget*> recordingContentPanes() const override { return {}; }
    int recordingTopInset() const override { return 0; }
    void paintRecordingBackground(QPainter&, const QSize&) override { }
    QImage recordingPointerImage() const override { return QImage(); }

    std::unique_ptr<QAction> action = std::make_unique<QAction>();
    std::unique_ptr<QLabel> indicator = std::make_unique<QLabel>();
    int relayouts = 0;
    QStringList folders;
    QList<TestReceiver*> recorders;
};

class RoomRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        room = std::make_unique<TestRoom>(&roomHost, &model);
        room->recording().setHost(&host);
    }
    void TearDown() override
    {
        // Detached first, so that the room is torn down without a host to call. This line also
        // dereferences the room, so a test that resets the room has to put a new one in its place.
        room->recording().setHost(nullptr);
        room.reset();
    }
    void grant(RoomPermission permission)
    {
        // One bit per permission in 32 zeroed bytes, so the id must be below 256 and the other
        // permissions are sent as not granted.
        QByteArray bytes(32, '\0');
        const int id = int(permission);
        // The highest bit of a byte stands for the lowest id: id 10 lands in byte 1 as 0x80 >> 2,
        // which is 0x20.
        bytes[id / 8] = char(0x80 >> (id % 8));
        room->setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    }

    // The room receives the addresses of the room host and the model, so they are declared before
    // it and outlive it.
    RecordingRoomHost roomHost;
    RecordingModel model;
    TestRecordingHost host;
    std::unique_ptr<TestRoom> room;
};

TEST_F(RoomRecordingTest, TheServersStatusShowsOnTheHostsIndicatorAndEntry)
{
    // Without this permission the entry would not be expected back when the recording stops.
    grant(RoomPermission::RecordOnClient);
    RoomRecording& recording = room->recording();
    host.action->setVisible(true);

    // The first argument is the status: 1 shows as recording, 2 as paused and 0 as stopped.
    recording.onRecordingStatus(1, 2002, QStringLiteral("Bob Other"), true);
    EXPECT_TRUE(recording.recordingActive());
    EXPECT_TRUE(recording.recordingOnServer());
    EXPECT_EQ(recording.recordingUser(), 2002u);
    EXPECT_TRUE(room->isRecordingMeeting());
    EXPECT_FALSE(host.indicator->isHidden());
    EXPECT_EQ(host.indicator->text(), QStringLiteral("Recording"));
    EXPECT_TRUE(host.indicator->toolTip().contains(QStringLiteral("Bob Other is recording")));
    EXPECT_FALSE(host.action->isVisible());
    EXPECT_EQ(host.relayouts, 1);

    recording.onRecordingStatus(2, 2002, QStringLiteral("Bob Other"), true);
    EXPECT_EQ(host.indicator->text(), QStringLiteral("Paused"));
    EXPECT_TRUE(host.indicator->toolTip().contains(QStringLiteral("Bob Other paused recording")));

    // Stopped: the indicator goes and the entry comes back, as the permission allows it.
    recording.onRecordingStatus(0, 0, QString(), false);
    EXPECT_FALSE(recording.recordingActive());
    EXPECT_EQ(recording.recordingUser(), 0u);
    EXPECT_FALSE(room->isRecordingMeeting());
    EXPECT_TRUE(host.indicator->isHidden());
    EXPECT_TRUE(host.action->isVisible());
    // One relayout for each of the three reports: started, paused and stopped.
    EXPECT_EQ(host.relayouts, 3);
    // A host nobody lent: the status is still kept.
    recording.setHost(nullptr);
    recording.onRecordingStatus(1, 2002, QStringLiteral("Bob Other"), false);
    EXPECT_TRUE(recording.recordingActive());
    // The fourth report found no host, so the counter stays where it was.
    EXPECT_EQ(host.relayouts, 3);
}

TEST_F(RoomRecordingTest, AClientRecordingRunsTheRecorderTheHostMakesUntilItStops)
{
    RoomRecording& recording = room->recording();
    recording.startRecording(false);
    // Fatal on failure, because the next line takes the first element of the list.
    ASSERT_EQ(host.recorders.size(), 1);
    TestReceiver* recorder = host.recorders.first();
    EXPECT_EQ(recording.recorder(), recorder);
    EXPECT_TRUE(recording.isLocalRecordingRunning());
    EXPECT_EQ(recorder->refCount(), 2); // the recording's and the test's

    // A second start while it runs makes no second recorder.
    recording.startRecording(false);
    EXPECT_EQ(host.recorders.size(), 1);

    recording.postRecorderPause(true);
    recording.stopRecording();
    EXPECT_FALSE(recording.recordingActive());
    EXPECT_FALSE(recording.isLocalRecordingRunning());
    // The recording counts as stopped at once, but the messages may arrive later, so the test
    // waits for both before it reads them. Pause was posted first and must come out first.
    ASSERT_TRUE(recorder->waitForMessages(2));
    const std::vector<ReceivedMsg> got = recorder->messages();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, RecordingThread::kMsgPause);
    EXPECT_EQ(got[1].code, RecordingThread::kMsgStop);

    // The recording lets its reference go with the room.
    room.reset();
    // Down from 2 to 1: what remains is the test's own reference, which the host's destructor
    // releases.
    EXPECT_EQ(recorder->refCount(), 1);
    // TearDown reaches through the room to clear the host, so it needs a room here.
    room = std::make_unique<TestRoom>(&roomHost, &model);
}

// A server recording needs no recorder here.
TEST_F(RoomRecordingTest, AServerRecordingMakesNoRecorder)
{
    room->recording().startRecording(true);
    // A recording on the server counts as active even though nothing runs locally; the two
    // questions have to be asked separately.
    EXPECT_TRUE(room->recording().recordingActive());
    EXPECT_TRUE(host.recorders.isEmpty());
    EXPECT_FALSE(room->recording().isLocalRecordingRunning());
}

} // namespace
