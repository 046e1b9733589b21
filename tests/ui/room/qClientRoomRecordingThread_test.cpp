// The room bridge's recorder feed reaching a real local recorder: the codes and payloads the bridge
// sends are the ones the recorder takes, and everything it sends is freed there (the sanitizer checks).
#include "base/objMsg.h"
#include "engine/videoPlayerInterface.h"
#include "media/codecThreads.h"
#include "media/recordingTestSupport.h"
#include "media/recordingThread.h"
#include "protocol/opcodes.h"
#include "qClientRoomTestSupport.h"
#include "support/testReceiver.h"
#include "ui/room/roomRecording.h"

#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

static_assert(RoomRecording::kRecorderMicFrame == RecordingThread::kMsgMicrophone);
static_assert(RoomRecording::kRecorderBotAudio == RecordingThread::kMsgBotAudio);
static_assert(RoomRecording::kRecorderSpeakerCopy == RecordingThread::kMsgSpeaker);
static_assert(RoomRecording::kRecorderRemotePicture == RecordingThread::kMsgRemotePicture);
static_assert(RoomRecording::kRecorderCameraFrame == RecordingThread::kMsgCameraFrame);
static_assert(RoomRecording::kRecorderComposed == RecordingThread::kMsgComposed);

class NullTile : public VideoPlayerInterface {
public:
    void onSpeakingStarted(uint64_t) override { }
    void onSpeakingStopped(uint64_t) override { }
    void showVideoFrame(const QImage&, bool, int, int, const FrameRectList*) override { }
};

TEST(RoomRecorderFeed, TheBridgeFeedsARunningRecorderWhatItTakes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RecordingRoomHost host;
    RecordingModel model;
    auto room = std::make_unique<TestRoom>(&host, &model);
    auto* owner = new TestReceiver;
    recordingtest::DrivenClock clock;
    auto* recorder = new RecordingThread(owner, dir.path(), &clock);
    recorder->start();
    room->setRecording(true, false);
    room->recording().setRecorder(recorder);
    room->setMicOn(true);
    room->setSpeakerOn(true);
    NullTile tile;
    room->addMediaObject(&tile);

    auto* mic = new uint8_t[QClientRoom::kRecorderMicFrameBytes]();
    room->onLocalAudioFrame(mic);
    const QByteArray speaker(640, '\0');
    room->onManagerBlock(speaker.constData(), uint32_t(speaker.size()));
    room->onBotAudio(new ObjMsg(OP_AUDIO));
    room->onVideoFrame(2002, 11, QImage(64, 48, QImage::Format_RGB32), true, 1, 1, nullptr);
    auto* frame = new CapturedFrame;
    room->onVideoTwoFrame(frame);
    room->removeMediaObject(&tile);

    VThreadMsg* stop = recorder->newMsg(RecordingThread::kMsgStop);
    recorder->postMsg(stop);
    // The recorder ends by itself after the stop and reports it.
    ASSERT_TRUE(owner->waitForMessages(1, 10000));
    ASSERT_TRUE(recorder->waitForEnd(5000));
    const std::vector<ReceivedMsg> got = owner->messages();
    ASSERT_EQ(got.back().code, RecordingThread::kMsgFinished);
    EXPECT_EQ(got.back().args, (std::vector<int64_t> { RecordingThread::kResultOk }));
    // The microphone block, mixed with the speaker copy, was written whole at the stop.
    EXPECT_EQ(recorder->audioBytesWritten(), 640u);
    EXPECT_EQ(frame->refCount(), 1); // the recorder released the camera frame
    frame->release();

    room->recording().setRecorder(nullptr);
    room.reset();
    recorder->release();
    owner->release();
}

} // namespace
