// Media between the two clients of the loopback room: sound from one client's microphone reaches the
// other's speaker through both room engines and the room server.
#include "engine/vClientManager.h"
#include "engine/vClientRoom.h"
#include "engine/vEngine.h"
#include "engine/videoPlayerInterface.h"
#include "media/audioBackend.h"
#include "media/codecThreads.h"
#include "media/telvarAudio.h"
#include "media/vclientCodec.h"
#include "protocol/opcodes.h"
#include "store/streamFrame.h"
#include "support/fakeAudioBackend.h"
#include "support/speechTone.h"
#include "support/testReceiver.h"
#include "support/testSession.h"
#include "support/threadCalls.h"
#include "twoClient/twoClientFixture.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <opus.h>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

FakeAudioBackend* backendOf(const FakeAudioWorld& world, VClientManager* session)
{
    TelvarAudio* audio = session->audioThread();
    return audio ? world.backendOf(audio) : nullptr;
}

// Runs f in the engine's thread and waits for it.
template<typename F> void inEngine(VEngine* engine, F f)
{
    EXPECT_TRUE(testsupport::runInThread(engine, f));
}

TEST(TwoClientMediaTest, AToneFromTheFirstMicrophoneIsPlayedAtTheSecondClientInTheSendersStream)
{
    FakeAudioWorld world;
    TwoClientFixture fixture;
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VClientManager* cara = fixture.client(0).session.get();
    VClientManager* dev = fixture.client(1).session.get();
    cara->roomMicOn(fixture.room(0), true);
    dev->roomSpkrOn(fixture.room(1), true);
    ASSERT_TRUE(runUntil([&] {
        return backendOf(world, cara) && backendOf(world, dev) && world.count(QStringLiteral("start")) >= 2
            && fixture.room(1)->engine()->isConnected() && fixture.room(0)->engine()->isRoomUdp();
    }));
    FakeAudioBackend* mic = backendOf(world, cara);
    FakeAudioBackend* speaker = backendOf(world, dev);
    ASSERT_NE(mic, speaker);

    // A 500 Hz tone that swells as speech does.
    constexpr double kTone = 500.0;
    const auto tone = [&](int i) { return testsupport::speechLikeTone(kTone, i); };
    // 20 ms of sound at a time, as a device delivers it; the speaker is pulled as the sound arrives.
    QByteArray played;
    int blocks = 0;
    const auto loud = [&] { return testsupport::loudSamples(played); };
    const auto sentBy = [&](FakeRoomServer::Channel channel) {
        int n = 0;
        for (const auto& t : fixture.roomServer().trafficOf(channel, true, OP_AUDIO))
            n += t.userId == kTwoClientFirstUser ? 1 : 0;
        return n;
    };
    constexpr int kWantedSamples = kAudioSampleRate; // a second of it
    // The room engine sends three 20 ms frames a packet: a packet's worth is captured, then waited for at
    // the speaker (six 10 ms blocks) and played, so the test keeps the pace of the sound itself.
    constexpr int kBlocksPerPacket = 3;
    while (blocks < 500 && loud() < kWantedSamples) {
        const int waiting = std::max(speaker->blocksOf(kTwoClientFirstUser), 0);
        for (int i = 0; i < kBlocksPerPacket; ++i)
            mic->capture(kCaptureBlockSamples, tone);
        blocks += kBlocksPerPacket;
        ASSERT_TRUE(runUntil([&] { return speaker->blocksOf(kTwoClientFirstUser) >= waiting + 2 * kBlocksPerPacket; }))
            << "after " << blocks << " blocks";
        played += speaker->play(speaker->blocksOf(kTwoClientFirstUser));
    }
    ASSERT_GE(loud(), kWantedSamples) << "after " << blocks << " blocks";
    EXPECT_TRUE(speaker->hasStreamOf(kTwoClientFirstUser));
    EXPECT_FALSE(speaker->hasStreamOf(kTwoClientSecondUser));
    // With the room's UDP in use every packet went twice: by UDP and on TLS. The last packet's second copy
    // may still be on its way when the speaker has played enough.
    EXPECT_GT(sentBy(FakeRoomServer::Channel::Udp), 0);
    EXPECT_TRUE(runUntil([&] { return sentBy(FakeRoomServer::Channel::Tls) == sentBy(FakeRoomServer::Channel::Udp); }))
        << sentBy(FakeRoomServer::Channel::Tls) << " on TLS, " << sentBy(FakeRoomServer::Channel::Udp) << " by UDP";

    // The loud 10 ms blocks of what was played: the same frequency as the tone.
    const auto* s = reinterpret_cast<const int16_t*>(played.constData());
    int crossings = 0;
    int soundSamples = 0;
    for (int at = 0; at + kPlayBlockSamples <= played.size() / 2; at += kPlayBlockSamples) {
        double energy = 0;
        for (int i = 0; i < kPlayBlockSamples; ++i)
            energy += double(s[at + i]) * s[at + i];
        if (std::sqrt(energy / kPlayBlockSamples) < 2000)
            continue;
        for (int i = 1; i < kPlayBlockSamples; ++i)
            crossings += (s[at + i - 1] < 0) != (s[at + i] < 0) ? 1 : 0;
        soundSamples += kPlayBlockSamples - 1;
    }
    ASSERT_GT(soundSamples, kWantedSamples / 2);
    EXPECT_NEAR(crossings / 2.0 * kAudioSampleRate / soundSamples, kTone, kTone * 0.05);
    fixture.tearDown();
}

// Opus frames of a 500 Hz tone, 20 ms each, as the audio thread encodes them.
std::vector<QByteArray> opusToneFrames(int count)
{
    int error = 0;
    OpusEncoder* encoder = opus_encoder_create(kAudioSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    EXPECT_EQ(error, OPUS_OK);
    std::vector<QByteArray> frames;
    int at = 0;
    for (int f = 0; encoder && f < count; ++f) {
        int16_t samples[kCaptureBlockSamples];
        for (int16_t& v : samples) {
            v = int16_t(std::lround(8000.0 * std::sin(2 * kPi * 500.0 * at / kAudioSampleRate)));
            ++at;
        }
        QByteArray bytes(int(EncodedAudioFrame::kDataBytes), '\0');
        const int n = opus_encode(encoder, samples, kCaptureBlockSamples,
            reinterpret_cast<unsigned char*>(bytes.data()), opus_int32(bytes.size()));
        EXPECT_GT(n, 0);
        bytes.resize(std::max(n, 0));
        frames.push_back(bytes);
    }
    if (encoder)
        opus_encoder_destroy(encoder);
    return frames;
}

// Hands the engine an encoded frame record, as the audio thread does.
void postOpusFrame(VEngine* engine, uint32_t number, const QByteArray& frame)
{
    auto* record = new EncodedAudioFrame;
    record->number = number;
    record->length = uint32_t(frame.size());
    std::memcpy(record->data, frame.constData(), size_t(frame.size()));
    VThreadMsg* msg = new VThreadMsg(kEngineMsgAudioFrame, nullptr);
    msg->setObject(record);
    engine->postMsg(msg);
}

TEST(TwoClientMediaTest, APacketSentTwiceWhileUdpIsUsedIsPlayedOnce)
{
    FakeAudioWorld world;
    TwoClientFixture fixture;
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VEngine* cara = fixture.room(0)->engine();
    VEngine* dev = fixture.room(1)->engine();
    VClientManager* devSession = fixture.client(1).session.get();
    devSession->roomSpkrOn(fixture.room(1), true);
    // Cara's frames come from the test alone: her engine sends, her audio thread is never started.
    cara->setMicOn(true);
    ASSERT_TRUE(runUntil([&] {
        if (!backendOf(world, devSession) || !dev->isConnected() || !dev->isSpeakerOn() || !cara->isRoomUdp())
            return false;
        VMsgReceiver* audio = nullptr;
        inEngine(dev, [&] { audio = dev->audioThread(); });
        return audio != nullptr;
    }));
    FakeAudioBackend* speaker = backendOf(world, devSession);
    // What the server sent Dev, by UDP or on TLS.
    const auto sentToDev = [&] {
        QList<QByteArray> sent;
        for (FakeRoomServer::Channel c : { FakeRoomServer::Channel::Udp, FakeRoomServer::Channel::Tls })
            for (const auto& t : fixture.roomServer().trafficOf(c, false, OP_AUDIO))
                if (t.userId == kTwoClientSecondUser)
                    sent << t.bytes;
        return sent;
    };
    const auto toDev = [&] { return sentToDev().size(); };
    const auto audioBytesAtDev = [&] {
        uint32_t n = 0;
        inEngine(dev, [&] { n = dev->trafficStats().audioBytesReceived; });
        return n;
    };
    const std::vector<QByteArray> frames = opusToneFrames(6);
    ASSERT_EQ(frames.size(), 6u);

    // One packet of three frames: by UDP and on TLS to the server, and twice on to Dev.
    for (uint32_t i = 0; i < 3; ++i)
        postOpusFrame(cara, 101 + i, frames[i]);
    ASSERT_TRUE(runUntil([&] { return toDev() == 2; }));
    const QList<QByteArray> copies = sentToDev();
    EXPECT_EQ(copies.at(0), copies.at(1));
    ASSERT_TRUE(runUntil([&] { return audioBytesAtDev() == 2 * uint32_t(copies.at(0).size()); }));
    // Both copies were handed to Dev's audio thread before the next packet reaches his engine, so once
    // the next packet's frames are there the first one's have been decoded as often as they ever will.
    for (uint32_t i = 3; i < 6; ++i)
        postOpusFrame(cara, 101 + i, frames[i]);
    ASSERT_TRUE(runUntil([&] { return speaker->blocksOf(kTwoClientFirstUser) >= 12; }));
    // Six 20 ms frames: twelve 10 ms blocks, not the 18 or 24 a repeated packet would add.
    EXPECT_EQ(speaker->blocksOf(kTwoClientFirstUser), 12);
    ASSERT_TRUE(runUntil([&] { return toDev() == 4; }));
    EXPECT_EQ(speaker->blocksOf(kTwoClientFirstUser), 12);
    fixture.tearDown();
}

// OP_AUDIO of one Opus frame as the room server relays it.
ObjMsg* audioFrom(uint64_t sender, uint32_t number, const QByteArray& frame)
{
    auto* msg = new ObjMsg(OP_AUDIO);
    msg->writeU64(sender);
    msg->writeU8(VEngine::kAudioKindOpus);
    msg->writeU16(frame.size());
    msg->writeInt32(int32_t(number));
    msg->writeBytes(frame.constData(), frame.size());
    msg->writeU16(0);
    msg->writeU64(kTwoClientRoom);
    return msg;
}

TEST(TwoClientMediaTest, OnlyTheRoomsParticipantsGetAStreamAndOneWhoLeavesTakesItAlong)
{
    FakeAudioWorld world;
    TwoClientFixture fixture;
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VClientRoom* devRoom = fixture.room(1);
    VEngine* dev = devRoom->engine();
    VClientManager* devSession = fixture.client(1).session.get();
    devSession->roomSpkrOn(devRoom, true);
    ASSERT_TRUE(runUntil([&] {
        if (!backendOf(world, devSession) || !dev->isConnected() || !dev->isSpeakerOn())
            return false;
        VMsgReceiver* audio = nullptr;
        inEngine(dev, [&] { audio = dev->audioThread(); });
        return audio != nullptr;
    }));
    TelvarAudio* audio = devSession->audioThread();
    FakeAudioBackend* speaker = backendOf(world, devSession);
    EXPECT_EQ(devRoom->senderAudioThread(), audio);
    const QByteArray frame = opusToneFrames(1).at(0);
    FakeRoomServer& server = fixture.roomServer();

    // Forty made-up senders and then Cara, on the same link: when Cara's stream is there, the others
    // have been handled.
    constexpr int kMadeUp = 40;
    for (int i = 0; i < kMadeUp; ++i)
        ASSERT_TRUE(server.sendTo(kTwoClientRoom, kTwoClientSecondUser, audioFrom(900000 + uint64_t(i), 1, frame)));
    ASSERT_TRUE(server.sendTo(kTwoClientRoom, kTwoClientSecondUser, audioFrom(kTwoClientFirstUser, 1, frame)));
    ASSERT_TRUE(runUntil([&] { return speaker->hasStreamOf(kTwoClientFirstUser); }));
    EXPECT_EQ(speaker->streamCount(), 1);
    EXPECT_EQ(audio->receivedAudioCounters().unknownSender, uint64_t(kMadeUp));

    // Cara leaves: her stream goes with her, and her audio relayed late makes none.
    fixture.closeRoom(0);
    ASSERT_TRUE(runUntil([&] { return !devRoom->hasUser(kTwoClientFirstUser); }));
    ASSERT_TRUE(runUntil([&] { return !speaker->hasStreamOf(kTwoClientFirstUser); }));
    ASSERT_TRUE(server.sendTo(kTwoClientRoom, kTwoClientSecondUser, audioFrom(kTwoClientFirstUser, 2, frame)));
    ASSERT_TRUE(runUntil([&] { return audio->receivedAudioCounters().unknownSender == uint64_t(kMadeUp) + 1; }));
    EXPECT_FALSE(speaker->hasStreamOf(kTwoClientFirstUser));

    // The room's audio ends: the audio thread lets go of its list (Dev himself was on it).
    const auto listed = [&](uint64_t user) {
        bool on = false;
        EXPECT_TRUE(testsupport::runInThread(audio, [&] { on = audio->isListedSender(kTwoClientRoom, user); }));
        return on;
    };
    EXPECT_TRUE(listed(kTwoClientSecondUser));
    devSession->stopTelvarAudio(devRoom);
    EXPECT_EQ(devRoom->senderAudioThread(), nullptr);
    EXPECT_FALSE(listed(kTwoClientSecondUser));
    fixture.tearDown();
}

// A media tile of the room window that keeps what it is shown.
class RecordingTile : public VideoPlayerInterface {
public:
    RecordingTile(uint64_t user, uint16_t stream)
    {
        m_userId = user;
        m_streamId = stream;
    }
    void onSpeakingStarted(uint64_t user) override { speaking << QStringLiteral("started %1").arg(user); }
    void onSpeakingStopped(uint64_t user) override { speaking << QStringLiteral("stopped %1").arg(user); }
    void showVideoFrame(const QImage& picture, bool keyFrame, int codecType, int, const FrameRectList*) override
    {
        pictures << picture.copy();
        keyFrames << keyFrame;
        codecs << codecType;
    }
    void showImage(const QImage& picture) override
    {
        ++localImages;
        lastLocal = picture;
    }
    QList<QImage> pictures;
    QList<bool> keyFrames;
    QList<int> codecs;
    QStringList speaking;
    int localImages = 0;
    QImage lastLocal;
};

// A moving pattern: a gradient with a bright square that moves with the frame number.
QImage pattern(int n, int width = 320, int height = 240)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool square = x >= 40 + 4 * n && x < 100 + 4 * n && y >= 60 && y < 120;
            image.setPixel(x, y, square ? qRgb(240, 230, 20) : qRgb((x * 255) / width, (y * 255) / height, 90));
        }
    return image;
}

double psnr(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int d : { qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q) })
                sum += double(d) * d;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

CapturedFrame* cameraFrame(int n)
{
    auto* frame = new CapturedFrame;
    frame->m_image = pattern(n);
    frame->m_width = frame->m_image.width();
    frame->m_height = frame->m_image.height();
    frame->m_targetWidth = 160; // camera one sends the captured size
    frame->m_targetHeight = 120;
    return frame;
}

TEST(TwoClientMediaTest, CameraOneIsPacedEncodedSentDecodedAndShownInTheOtherClientsTile)
{
    TwoClientFixture fixture;
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VClientRoom* cara = fixture.room(0);
    VClientRoom* dev = fixture.room(1);
    FakeTimerClock clock;

    cara->setCameraOneRequest(1);
    EXPECT_EQ(cara->videoOneState(), 1);
    ASSERT_TRUE(cara->startLocalVideo(true, 1));
    const uint16_t stream = cara->cameraOneStreamId();
    ASSERT_NE(stream, 0);
    // Three tiles at Cara: her own, Dev's and one more; Dev shows Cara's stream.
    RecordingTile own(kTwoClientFirstUser, stream);
    RecordingTile devTile(kTwoClientSecondUser, 1);
    RecordingTile other(kTwoClientSecondUser, 2);
    cara->addMediaObject(&own);
    cara->addMediaObject(&devTile);
    cara->addMediaObject(&other);
    RecordingTile shown(kTwoClientFirstUser, stream);
    dev->addMediaObject(&shown);
    // Dev's engine starts a decoder thread on the announcement.
    const auto decoders = [](VClientRoom* room) {
        int n = 0;
        inEngine(room->engine(), [&] { n = room->engine()->decoderThreadCount(); });
        return n;
    };
    ASSERT_TRUE(runUntil([&] { return decoders(dev) == 1; }));
    EXPECT_EQ(decoders(cara), 0);

    // The first nine due frames are only counted; frames within 60 ms of the last are refused.
    int n = 0;
    const auto capture = [&] {
        CapturedFrame* frame = cameraFrame(n++);
        cara->onVideoFrameCaptured(frame, 1);
        return frame;
    };
    for (int i = 0; i < 9; ++i) {
        clock.advance(60);
        capture()->release();
        clock.advance(59);
        capture()->release(); // not due
    }
    EXPECT_EQ(cara->frameCounter(), 9);
    EXPECT_TRUE(cara->cameraOneReady());
    EXPECT_EQ(own.localImages, 0);

    clock.advance(60);
    CapturedFrame* tenth = capture();
    EXPECT_EQ(cara->frameCounter(), 10);
    EXPECT_FALSE(cara->cameraOneReady());
    EXPECT_EQ(own.localImages, 1);
    // While it is with the engine, further frames are dropped.
    clock.advance(100);
    capture()->release();
    EXPECT_EQ(cara->frameCounter(), 10);
    ASSERT_TRUE(runUntil([&] { return cara->cameraOneReady(); }));
    EXPECT_EQ(cara->cameraOneFramesSent(), 1);
    // Read once the engine has handed it back: it carried the stream id and the captured size.
    EXPECT_EQ(tenth->m_streamId, stream);
    EXPECT_EQ(tenth->m_targetWidth, 0);
    tenth->release();

    ASSERT_TRUE(runUntil([&] { return !shown.pictures.isEmpty(); }));
    EXPECT_TRUE(shown.keyFrames.first());
    EXPECT_EQ(shown.codecs.first(), 1);
    EXPECT_EQ(shown.pictures.first().size(), QSize(320, 240));
    EXPECT_GT(psnr(shown.pictures.first().convertToFormat(QImage::Format_RGB32), pattern(n - 2)), 25.0);
    EXPECT_NE(shown.m_stats, nullptr);
    EXPECT_TRUE(devTile.pictures.isEmpty());

    // Stopping the camera: 101, Cara's encoder and Dev's decoder end, her own tile leaves the list.
    const auto encoders = [&] {
        int e = 0;
        inEngine(cara->engine(), [&] { e = cara->engine()->encoderThreadCount(); });
        return e;
    };
    EXPECT_EQ(encoders(), 1);
    cara->stopLocalVideo(1);
    EXPECT_EQ(cara->cameraOneStreamId(), 0);
    EXPECT_EQ(cara->findStream(kTwoClientFirstUser, stream, 3), nullptr);
    EXPECT_TRUE(runUntil([&] { return encoders() == 0 && decoders(dev) == 0; }));
    fixture.tearDown();
}

TEST(TwoClientMediaTest, CameraTwoIsAStreamOfItsOwnSentAtTheSizeItsBuffersAskFor)
{
    TwoClientFixture fixture;
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VClientRoom* cara = fixture.room(0);
    VClientRoom* dev = fixture.room(1);
    FakeTimerClock clock;

    cara->setCameraTwoRequest(1);
    EXPECT_EQ(cara->videoTwoState(), 1);
    EXPECT_EQ(cara->videoOneState(), 0);
    // Camera one is not asked for: without force it announces nothing.
    EXPECT_FALSE(cara->startLocalVideo(false, 1));
    ASSERT_TRUE(cara->startLocalVideo(true, 2));
    const uint16_t stream = cara->cameraTwoStreamId();
    ASSERT_NE(stream, 0);
    EXPECT_EQ(cara->cameraOneStreamId(), 0);
    RecordingTile own(kTwoClientFirstUser, stream);
    cara->addMediaObject(&own);
    RecordingTile shown(kTwoClientFirstUser, stream);
    dev->addMediaObject(&shown);
    const auto decoders = [](VClientRoom* room) {
        int n = 0;
        inEngine(room->engine(), [&] { n = room->engine()->decoderThreadCount(); });
        return n;
    };
    ASSERT_TRUE(runUntil([&] { return decoders(dev) == 1; }));

    // One tile: a frame is due 20 ms after the last. Camera-one frames do nothing while it is off.
    int n = 0;
    CapturedFrame* last = nullptr;
    for (int i = 0; i < 10; ++i) {
        clock.advance(20);
        CapturedFrame* frame = cameraFrame(n++);
        cara->onVideoFrameCaptured(frame, 1);
        cara->onVideoFrameCaptured(frame, 2);
        if (i < 9)
            frame->release();
        else
            last = frame;
    }
    EXPECT_EQ(cara->frameCounter(), 10);
    EXPECT_FALSE(cara->cameraTwoReady());
    EXPECT_TRUE(cara->cameraOneReady());
    ASSERT_TRUE(runUntil([&] { return cara->cameraTwoReady(); }));
    EXPECT_EQ(cara->cameraTwoFramesSent(), 1);
    EXPECT_EQ(cara->cameraOneFramesSent(), 0);
    EXPECT_EQ(last->m_streamId, stream);
    last->release();

    // Camera two keeps the buffer's target size: Dev sees the 160 x 120 picture it asked for.
    ASSERT_TRUE(runUntil([&] { return !shown.pictures.isEmpty(); }));
    EXPECT_EQ(shown.pictures.first().size(), QSize(160, 120));
    const QImage expected = pattern(n - 1).scaled(160, 120, Qt::KeepAspectRatio, Qt::FastTransformation);
    EXPECT_GT(psnr(shown.pictures.first().convertToFormat(QImage::Format_RGB32), expected), 20.0);

    const auto encoders = [&] {
        int e = 0;
        inEngine(cara->engine(), [&] { e = cara->engine()->encoderThreadCount(); });
        return e;
    };
    EXPECT_EQ(encoders(), 1);
    // The server asks for a key frame: the session passes 65 on and the encoder's codec is marked.
    const auto marked = [&] {
        bool m = false;
        inEngine(cara->engine(), [&] { m = cara->engine()->encoderThreads().at(0)->codec()->keyFrameRequested(); });
        return m;
    };
    EXPECT_FALSE(marked());
    ASSERT_TRUE(fixture.roomServer().sendTo(kTwoClientRoom, kTwoClientFirstUser, new ObjMsg(OP_NEED_KEY_FRAME)));
    EXPECT_TRUE(runUntil(marked));
    cara->stopLocalVideo(2);
    EXPECT_EQ(cara->cameraTwoStreamId(), 0);
    EXPECT_EQ(cara->findStream(kTwoClientFirstUser, stream, 3), nullptr);
    EXPECT_TRUE(runUntil([&] { return encoders() == 0 && decoders(dev) == 0; }));
    fixture.tearDown();
}

TEST(TwoClientMediaTest, AUserAloneOnlySeesTheLocalTileAndAStartWithoutForceClearsTheRequest)
{
    TwoClientFixture fixture;
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VClientRoom* cara = fixture.room(0);
    cara->setCameraOneRequest(1);
    EXPECT_FALSE(cara->startLocalVideo(false, 1));
    EXPECT_EQ(cara->cameraOneRequest(), 0);
    EXPECT_EQ(cara->cameraOneStreamId(), 0);

    fixture.closeRoom(1);
    ASSERT_TRUE(runUntil([&] { return cara->userCount() == 1; }));
    FakeTimerClock clock;
    cara->setCameraOneRequest(1);
    ASSERT_TRUE(cara->startLocalVideo(true, 1));
    RecordingTile own(kTwoClientFirstUser, cara->cameraOneStreamId());
    cara->addMediaObject(&own);
    for (int i = 0; i < 12; ++i) {
        clock.advance(100);
        CapturedFrame* frame = cameraFrame(i);
        cara->onVideoFrameCaptured(frame, 1);
        frame->release();
    }
    EXPECT_EQ(own.localImages, 12);
    EXPECT_EQ(cara->frameCounter(), 0);
    EXPECT_TRUE(cara->cameraOneReady());
    fixture.tearDown();
}

// A screen picture of few colours: windows and bars, as a desktop shows them.
QImage screenPicture(int shift)
{
    QImage image(256, 160, QImage::Format_RGB32);
    image.fill(qRgb(30, 60, 120));
    for (int y = 20; y < 120; ++y)
        for (int x = 16 + shift; x < 176 + shift; ++x)
            image.setPixel(x, y, y < 36 ? qRgb(200, 200, 210) : qRgb(250, 250, 250));
    for (int x = 0; x < 256; ++x)
        for (int y = 144; y < 160; ++y)
            image.setPixel(x, y, (x / 16) % 2 ? qRgb(10, 10, 10) : qRgb(220, 40, 40));
    return image;
}

StreamFrame* rawShareFrame(uint16_t streamId, const QImage& picture)
{
    auto* frame = new StreamFrame(streamId, picture.constBits(), int32_t(picture.sizeInBytes()),
        uint16_t(picture.width()), uint16_t(picture.height()), 3, 4, 0);
    frame->m_picture = picture; // keeps the pixels alive
    return frame;
}

bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff))
                return false;
    return true;
}

TEST(TwoClientMediaTest, ASharedScreenIsEncodedOnTheEngineAndDecodedExactlyAtTheOtherClient)
{
    TwoClientFixture fixture;
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VClientRoom* cara = fixture.room(0);
    VClientRoom* dev = fixture.room(1);
    constexpr uint16_t kShare = 900;
    cara->setShareStreamId(kShare);
    RecordingTile shown(kTwoClientFirstUser, kShare);
    dev->addMediaObject(&shown);

    const QImage first = screenPicture(0);
    cara->sendAppShareFrame(rawShareFrame(kShare, first), false);
    EXPECT_TRUE(cara->shareInFlight());
    ASSERT_TRUE(runUntil([&] { return !cara->shareInFlight(); }));
    EXPECT_EQ(cara->shareFramesSent(), 1);
    ASSERT_TRUE(runUntil([&] { return !shown.pictures.isEmpty(); }));
    EXPECT_EQ(shown.codecs.first(), 3);
    EXPECT_TRUE(samePixels(shown.pictures.first(), first));
    int codecs = 0;
    inEngine(cara->engine(), [&] { codecs = cara->engine()->shareCodecCount(); });
    EXPECT_EQ(codecs, 1);

    // A changed picture is sent as an update of the same stream.
    const QImage second = screenPicture(40);
    cara->sendAppShareFrame(rawShareFrame(kShare, second), false);
    ASSERT_TRUE(runUntil([&] { return shown.pictures.size() == 2; }));
    EXPECT_TRUE(samePixels(shown.pictures.last(), second));
    // Its sent report can come after the picture is shown there: taken before the next frame goes, so
    // that report is not read as the next frame's.
    ASSERT_TRUE(runUntil([&] { return !cara->shareInFlight(); }));
    EXPECT_EQ(cara->shareFramesSent(), 2);

    // With the alternate flag the frame travels under the alternate opcode.
    cara->sendAppShareFrame(rawShareFrame(kShare, screenPicture(80)), true);
    ASSERT_TRUE(runUntil([&] {
        return !fixture.roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, kStreamFrameAltOpcode).isEmpty()
            || !fixture.roomServer().trafficOf(FakeRoomServer::Channel::Cipher, true, kStreamFrameAltOpcode).isEmpty();
    }));
    ASSERT_TRUE(runUntil([&] { return !cara->shareInFlight(); }));
    EXPECT_EQ(cara->shareFramesSent(), 3);

    // The end of the share stream removes its codec.
    cara->onVideoStopped(kShare);
    EXPECT_TRUE(runUntil([&] {
        inEngine(cara->engine(), [&] { codecs = cara->engine()->shareCodecCount(); });
        return codecs == 0;
    }));
    fixture.tearDown();
}

TEST(RoomSessionVideoTest, ThePacingIntervalFollowsTheNumberOfTiles)
{
    const struct {
        int objects;
        bool peer;
        int64_t ms;
    } cases[] = { { 0, false, 20 }, { 2, false, 20 }, { 3, false, 60 }, { 4, false, 60 }, { 5, false, 80 },
        { 10, false, 80 }, { 11, false, 90 }, { 15, false, 90 }, { 16, false, 100 }, { 25, false, 100 },
        { 26, false, 1000 }, { 26, true, 20 }, { 4, true, 20 } };
    for (const auto& c : cases)
        EXPECT_EQ(VClientRoom::frameIntervalMs(c.objects, c.peer), c.ms) << c.objects << " " << c.peer;
}

// A room whose onStopVideo does not remove the tile, as an override may.
class StubbornRoom : public VClientRoom {
public:
    using VClientRoom::VClientRoom;
    void onStopVideo(uint16_t streamId, uint64_t ownerId) override
    {
        stops << QStringLiteral("%1 %2").arg(streamId).arg(ownerId);
    }
    QStringList stops;
};

TEST(RoomSessionVideoTest, TilesAreFoundByUserAndStreamAndStoppingAUsersVideoCannotLoop)
{
    TestSession session;
    auto* room = new StubbornRoom(&session, 2001, 0, 0);
    RecordingTile a1(7, 1);
    RecordingTile a2(7, 2);
    RecordingTile b1(8, 1);
    RecordingTile kindOne(8, 5);
    kindOne.m_kind = 1;
    for (VideoPlayerInterface* t : std::initializer_list<VideoPlayerInterface*> { &a1, &a2, &b1, &kindOne })
        room->addMediaObject(t);
    EXPECT_EQ(room->findStream(7, 2, 3), &a2);
    EXPECT_EQ(room->findStream(8, 9, 3), nullptr);
    EXPECT_EQ(room->findStream(8, 9, 1), &kindOne);
    EXPECT_EQ(room->videoStreamCount(), 3);

    room->onSpeakingStarted(8);
    room->onSpeakingStopped(8);
    EXPECT_EQ(b1.speaking, (QStringList { QStringLiteral("started 8"), QStringLiteral("stopped 8") }));
    EXPECT_TRUE(kindOne.speaking.isEmpty());

    // A decoded picture reaches its tile only.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    room->onVideoFrame(7, 2, picture, true, 1, 0, nullptr);
    EXPECT_EQ(a2.pictures.size(), 1);
    EXPECT_TRUE(a1.pictures.isEmpty());

    room->stopUserVideo(7);
    EXPECT_EQ(room->stops, (QStringList { QStringLiteral("1 7"), QStringLiteral("2 7") }));
    room->release();
}

} // namespace
