// The recorder feed: under its condition each medium reaches the local recorder with its payload;
// otherwise it is freed or released as usual (the sanitizer checks both ways).
#include "base/objMsg.h"
#include "engine/videoPlayerInterface.h"
#include "media/codecThreads.h"
#include "protocol/opcodes.h"
#include "qClientRoomTestSupport.h"
#include "support/testReceiver.h"
#include "ui/room/roomRecording.h"

#include <QImage>
#include <QPixmap>
#include <functional>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Feeds a room one medium at a time and looks at what reaches a test receiver set in the
// recorder's place. The fixture's handler copies what the tests compare into a Received entry and
// then frees the payload, because the messages carry buffers, pictures and references that the
// receiving side must give back. A room feeds the receiver only after startRecording, which has to
// be repeated for each new room. This tile counts the frames it is shown, which tells a picture
// sent to the recorder from one put on screen.
class StillTile : public VideoPlayerInterface {
public:
    void onSpeakingStarted(uint64_t) override { }
    void onSpeakingStopped(uint64_t) override { }
    void showVideoFrame(const QImage&, bool, int, int, const FrameRectList*) override { ++frames; }
    int frames = 0;
};

// Frees what a recorder message carries, by its code, as the recorder does.
void freeRecorderPayload(VThreadMsg* msg)
{
    // The message holds an untyped pointer, so the code alone says how to free it: arrays with
    // delete[], a picture with delete, counted objects by releasing one reference. A new code with
    // a payload needs its case here, or the payload leaks.
    switch (msg->code()) {
    case RoomRecording::kRecorderMicFrame:
        delete[] static_cast<uint8_t*>(msg->object());
        break;
    case RoomRecording::kRecorderSpeakerCopy:
        delete[] static_cast<char*>(msg->object());
        break;
    case RoomRecording::kRecorderBotAudio:
        static_cast<ObjMsg*>(msg->object())->release();
        break;
    case RoomRecording::kRecorderRemotePicture:
        delete static_cast<QImage*>(msg->object());
        break;
    case RoomRecording::kRecorderCameraFrame:
        static_cast<RefCounter*>(msg->object())->release();
        break;
    // A composed answer ends up here: its canvas belongs to the test and must not be deleted.
    default:
        break;
    }
}

// Holds copies only, since the payload is gone once the handler returns. Fields that do not apply
// to a code keep their defaults.
struct Received {
    int32_t code = 0;
    // The message's first value, except for bot audio, where the handler puts the opcode in its
    // place.
    int64_t value = 0;
    QByteArray bytes; // the audio payloads
    QSize pictureSize; // the pictures
    int frameRefs = 0; // the camera frame's references while the message held it
    std::vector<int64_t> args;
};

class RecorderFeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder = new TestReceiver;
        // The tests read the list right after a feed without waiting, so they rely on this handler
        // having run by the time the room's call returns.
        recorder->setHandler([this](VThreadMsg* msg) {
            Received r;
            r.code = msg->code();
            r.value = msg->value1();
            for (int32_t i = 0; i < msg->count(); ++i)
                r.args.push_back(static_cast<const VThreadMsg*>(msg)->at(i).toInt64());
            // For both audio codes value1 is the length in bytes. This QByteArray constructor
            // copies the data, which matters because the buffer is freed a few lines below.
            if (r.code == RoomRecording::kRecorderMicFrame || r.code == RoomRecording::kRecorderSpeakerCopy)
                r.bytes = QByteArray(static_cast<const char*>(msg->object()), int(msg->value1()));
            if (r.code == RoomRecording::kRecorderRemotePicture)
                r.pictureSize = static_cast<QImage*>(msg->object())->size();
            // Read before the payload is freed, so the reference held by the message is still
            // counted.
            if (r.code == RoomRecording::kRecorderCameraFrame)
                r.frameRefs = static_cast<RefCounter*>(msg->object())->refCount();
            if (r.code == RoomRecording::kRecorderBotAudio)
                r.value = static_cast<ObjMsg*>(msg->object())->opcode();
            received.push_back(r);
            freeRecorderPayload(msg);
        });
        room = std::make_unique<TestRoom>(&host, &model);
    }
    void TearDown() override
    {
        // The room goes first, while the receiver it may still point to is alive; then the fixture
        // gives up its own reference.
        room.reset();
        recorder->release();
    }
    void startRecording()
    {
        room->setRecording(true, false);
        room->recording().setRecorder(recorder);
    }

    RecordingRoomHost host;
    RecordingModel model;
    std::unique_ptr<TestRoom> room;
    TestReceiver* recorder = nullptr;
    std::vector<Received> received;
};

// Allocated with new[] because ownership passes to the room, and with it to whoever ends up
// freeing the frame with delete[]. The bytes count up and wrap at 256, so a shifted or shortened
// copy can be noticed.
uint8_t* micFrame()
{
    auto* bytes = new uint8_t[QClientRoom::kRecorderMicFrameBytes];
    for (int i = 0; i < QClientRoom::kRecorderMicFrameBytes; ++i)
        bytes[i] = uint8_t(i);
    return bytes;
}

TEST_F(RecorderFeedTest, EachMediumGoesToTheRunningRecorderUnderItsCondition)
{
    // The tile, the picture and the block are captured by reference in the table below, so they
    // have to outlive it.
    StillTile tile;
    const QImage picture(320, 240, QImage::Format_RGB32);
    const char block[6] = { 1, 2, 3, 4, 5, 6 };
    struct Case {
        const char* name;
        std::function<void(TestRoom&)> condition; // makes the condition true
        std::function<void(TestRoom&)> feed;
        int32_t code;
        // False for bot audio and camera two, which go to a running recorder with nothing else
        // switched on.
        bool needsCondition;
    };
    const QList<Case> cases {
        { "microphone frame", [](TestRoom& r) { r.setMicOn(true); },
            [](TestRoom& r) { r.onLocalAudioFrame(micFrame()); }, RoomRecording::kRecorderMicFrame, true },
        { "bot audio", [](TestRoom&) {}, [](TestRoom& r) { r.onBotAudio(new ObjMsg(OP_AUDIO)); },
            RoomRecording::kRecorderBotAudio, false },
        { "played speaker audio", [](TestRoom& r) { r.setSpeakerOn(true); },
            [&block](TestRoom& r) { r.onManagerBlock(block, sizeof block); }, RoomRecording::kRecorderSpeakerCopy,
            true },
        { "remote picture", [&tile](TestRoom& r) { r.addMediaObject(&tile); },
            [&picture](TestRoom& r) { r.onVideoFrame(2002, 11, picture, true, 1, 2, nullptr); },
            RoomRecording::kRecorderRemotePicture, true },
        { "camera one", [](TestRoom& r) { r.setCameraOneRequest(1); },
            [](TestRoom& r) {
                // The test keeps its own reference across the call and drops it afterwards; a
                // frame on its way to the recorder needs a reference of its own.
                auto* frame = new CapturedFrame;
                r.onVideoOneFrame(frame);
                frame->release();
            },
            RoomRecording::kRecorderCameraFrame, true },
        { "camera two", [](TestRoom&) {},
            [](TestRoom& r) {
                auto* frame = new CapturedFrame;
                r.onVideoTwoFrame(frame);
                frame->release();
            },
            RoomRecording::kRecorderCameraFrame, false },
    };
    // Each case has three phases: condition without recording, recording without condition, and
    // both. The first two start with a new room, so that nothing switched on earlier carries over;
    // the third goes on with the second's room.
    for (const Case& c : cases) {
        // No recording: nothing goes out, everything is freed.
        room = std::make_unique<TestRoom>(&host, &model);
        received.clear();
        c.condition(*room);
        c.feed(*room);
        EXPECT_TRUE(received.empty()) << c.name;
        // Recording without the condition.
        room = std::make_unique<TestRoom>(&host, &model);
        startRecording();
        c.feed(*room);
        if (c.needsCondition) {
            EXPECT_TRUE(received.empty()) << c.name;
        } else {
            // The medium has already arrived once in this phase, which is why the list is cleared
            // before the next one.
            EXPECT_EQ(received.size(), 1u) << c.name;
        }
        // Recording with the condition.
        received.clear();
        c.condition(*room);
        c.feed(*room);
        // An ASSERT, since front() on an empty vector is undefined.
        ASSERT_EQ(received.size(), 1u) << c.name;
        EXPECT_EQ(received.front().code, c.code) << c.name;
        // Only the remote picture case added the tile, but the call is made for every case.
        room->removeMediaObject(&tile);
    }
}

TEST_F(RecorderFeedTest, ThePayloadsReachTheRecorderWhole)
{
    startRecording();
    room->setMicOn(true);
    room->setSpeakerOn(true);
    room->onLocalAudioFrame(micFrame());
    const char block[4] = { 9, 8, 7, 6 };
    room->onManagerBlock(block, sizeof block);
    room->onManagerBlock(block, 0); // an empty block is not copied
    room->onBotAudio(new ObjMsg(OP_AUDIO));
    StillTile tile;
    room->addMediaObject(&tile);
    room->onVideoFrame(2002, 11, QImage(64, 48, QImage::Format_RGB32), false, 1, 3, nullptr);
    // With two media objects the picture stays out.
    StillTile second;
    // A second media object breaks the condition for remote pictures, so the same call as before
    // now adds no message.
    room->addMediaObject(&second);
    room->onVideoFrame(2002, 11, QImage(64, 48, QImage::Format_RGB32), false, 1, 3, nullptr);
    room->removeMediaObject(&second);
    auto* frame = new CapturedFrame;
    room->onVideoTwoFrame(frame);
    EXPECT_EQ(frame->refCount(), 1); // the recorder's reference was released with its message
    frame->release();

    // Seven feeds make five messages: the empty block and the picture sent while two media objects
    // were present are missing. The indexes below follow the order of the calls.
    ASSERT_EQ(received.size(), 5u);
    EXPECT_EQ(received[0].code, RoomRecording::kRecorderMicFrame);
    EXPECT_EQ(received[0].bytes.size(), 640);
    // Byte 639 holds 639 - 512 = 127. Finding it at the end shows that the frame was copied to its
    // full length.
    EXPECT_EQ(uint8_t(received[0].bytes.at(639)), uint8_t(639));
    EXPECT_EQ(received[1].code, RoomRecording::kRecorderSpeakerCopy);
    EXPECT_EQ(received[1].bytes, QByteArray(block, 4));
    EXPECT_EQ(received[2].code, RoomRecording::kRecorderBotAudio);
    EXPECT_EQ(received[2].value, OP_AUDIO);
    EXPECT_EQ(received[3].code, RoomRecording::kRecorderRemotePicture);
    EXPECT_EQ(received[3].pictureSize, QSize(64, 48));
    // This is the last number passed to onVideoFrame, the 3 after the 1.
    EXPECT_EQ(received[3].value, 3);
    EXPECT_EQ(tile.frames, 0); // no stream of that user: the session showed nothing
    EXPECT_EQ(received[4].code, RoomRecording::kRecorderCameraFrame);
    // One reference is the test's own, the other the message's.
    EXPECT_EQ(received[4].frameRefs, 2);
}

// A bare bridge has no window to draw: the request is answered with the flag as it came and no restart.
TEST_F(RecorderFeedTest, AFrameRequestOfABareBridgeIsAnsweredWith404AndNoPicture)
{
    QImage canvas(1280, 960, QImage::Format_RGB32);
    canvas.fill(Qt::red);
    // Builds a request that borrows the canvas but hands over the preview: the pixmap is passed as
    // a bare pointer and the test does not free it.
    auto request = [&canvas](int bgr) {
        auto* msg = new VThreadMsg(403, nullptr);
        msg->setObject(&canvas);
        msg->setValue1(bgr);
        msg->append(VVariant(static_cast<void*>(new QPixmap(32, 24))));
        return msg;
    };
    // No recorder: nothing sent, the preview freed.
    VThreadMsg* first = request(1);
    room->postToRecorder(first);
    // postToRecorder does not take over the request itself, so the caller deletes it in both the
    // idle and the recording case.
    delete first;
    EXPECT_TRUE(received.empty());

    startRecording();
    // Both values of the flag are sent, to show that it is passed back and not set to a constant.
    for (int bgr : { 1, 0 }) {
        VThreadMsg* msg = request(bgr);
        room->postToRecorder(msg);
        delete msg;
    }
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].code, RoomRecording::kRecorderComposed);
    // The first argument is the flag from the request, the second the restart mark, which stays 0.
    EXPECT_EQ(received[0].args, (std::vector<int64_t> { 1, 0 }));
    EXPECT_EQ(received[1].code, RoomRecording::kRecorderComposed);
    EXPECT_EQ(received[1].args, (std::vector<int64_t> { 0, 0 }));
    // The middle of the 1280 by 960 canvas is still red, so nothing was drawn there.
    EXPECT_EQ(canvas.pixel(640, 480), QColor(Qt::red).rgb());
}

} // namespace
