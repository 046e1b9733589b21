// The video half of the room session, on the GUI thread: the user's two camera streams (announcing,
// pacing, one frame in flight), shared-screen frames towards the engine, and the room's media tiles,
// which get speaking notices and decoded remote pictures.
#include "base/log.h"
#include "base/vutil.h"
#include "engine/vClientRoom.h"
#include "engine/vEngine.h"
#include "engine/videoPlayerInterface.h"
#include "media/codecThreads.h"
#include "store/streamFrame.h"

#include <QVector>

namespace {

// findStream's kind that matches by stream id alone.
constexpr int kMatchStreamId = 3;
constexpr int kMatchKindOne = 1;
// The first nine due frames after a camera start are counted and dropped, neither shown nor sent;
// the tenth is the first to go out.
constexpr int kFramesCountedAfterStart = 9;
constexpr int kFrameCounterWrap = 32000;
// The restart value lies above the nine skipped frames, so a long-running stream that passes 32000
// does not fall back into the start-up skip.
constexpr int kFrameCounterRestart = 10;
constexpr int64_t kRecordingFrameIntervalMs = 60;

} // namespace

// ---- Local cameras ----

int VClientRoom::videoOneState() const
{
    // The message state speaks for both cameras, and 1 outranks 2 whichever side it comes from:
    // message state 2 with request 1 gives 1.
    if (m_videoMessageState == 1 || m_cameraOneRequest == 1)
        return 1;
    if (m_videoMessageState == 2 || m_cameraOneRequest == 2)
        return 2;
    return 0;
}

int VClientRoom::videoTwoState() const
{
    if (m_videoMessageState == 1 || m_cameraTwoRequest == 1)
        return 1;
    if (m_videoMessageState == 2 || m_cameraTwoRequest == 2)
        return 2;
    return 0;
}

void VClientRoom::announceVideo(uint16_t streamId)
{
    sendStartVideo(streamId, m_localUserId, 0, uint8_t(VEngine::kCameraCodecType), uint32_t(m_videoSettings.m_width),
        uint32_t(m_videoSettings.m_height));
}

// The references are one camera's own members, so one body serves both cameras. With a stream
// already running, it only announces the same id again and returns false, because no new stream
// began.
bool VClientRoom::startCamera(
    bool force, int& request, uint16_t& streamId, int& framesSent, int64_t& sendClock, int64_t& statsClock)
{
    if (streamId != 0) {
        announceVideo(streamId);
        return false;
    }
    if (request != 1)
        return false;
    // Without force the pending request is withdrawn, so the camera's state no longer reads 1 on
    // its account.
    if (!force) {
        request = 0;
        return false;
    }
    m_frameCounter = 0;
    m_videoSettings.load();
    streamId = nextStreamId();
    framesSent = 0;
    // The pacing clock starts now rather than at -1, so the first captured frame also waits a full
    // interval.
    sendClock = timerNowMs();
    statsClock = sendClock;
    announceVideo(streamId);
    return true;
}

bool VClientRoom::startLocalVideo(bool force, int type)
{
    if (type == 1)
        return startCamera(force, m_cameraOneRequest, m_cameraOneStreamId, m_cameraOneFramesSent, m_cameraOneSendClock,
            m_cameraOneStatsClock);
    if (type == 2)
        return startCamera(force, m_cameraTwoRequest, m_cameraTwoStreamId, m_cameraTwoFramesSent, m_cameraTwoSendClock,
            m_cameraTwoStatsClock);
    if (!force)
        return false;
    m_frameCounter = 0;
    m_videoSettings.load();
    announceVideo(nextStreamId());
    return true;
}

void VClientRoom::stopLocalVideo()
{
    stopLocalVideo(1);
    stopLocalVideo(2);
}

void VClientRoom::stopLocalVideo(int type)
{
    uint16_t* streamId = type == 1 ? &m_cameraOneStreamId : type == 2 ? &m_cameraTwoStreamId : nullptr;
    if (!streamId || *streamId == 0)
        return;
    // The id is copied because the member is zeroed below, before the tile is looked up. The ready
    // mark is set again there too: a frame still with the engine comes back under an id that
    // noteFrameSent no longer matches, and the next stream would otherwise wait for ever.
    const uint16_t id = *streamId;
    sendStopVideo(id, m_localUserId, 0); // calls onVideoStopped
    (type == 1 ? m_cameraOneReady : m_cameraTwoReady) = true;
    *streamId = 0;
    // The own tile of that stream leaves the list; it stays the room window's.
    if (VideoPlayerInterface* own = findStream(m_localUserId, id, kMatchStreamId))
        m_mediaObjects.removeOne(own);
}

void VClientRoom::onVideoStopped(uint16_t streamId)
{
    if (!m_engine)
        return;
    VThreadMsg* msg = m_engine->newMsg(kEngineMsgVideoStopped, nullptr);
    msg->setValue1(streamId);
    m_engine->postMsg(msg);
}

// ---- Captured frames ----

void VClientRoom::onVideoFrameCaptured(CapturedFrame* frame, int camera)
{
    if (camera == 1)
        onVideoOneFrame(frame);
    else if (camera == 2)
        onVideoTwoFrame(frame);
}

void VClientRoom::onCapturedFrameMsg(VThreadMsg* msg)
{
    // The message holds the frame as a void pointer made from RefCounter*, so the cast back must
    // pass through RefCounter. Emptying the message leaves the release below as the only one for
    // this reference.
    auto* frame = static_cast<CapturedFrame*>(static_cast<RefCounter*>(msg->object()));
    msg->setObject(nullptr);
    if (!frame)
        return;
    onVideoFrameCaptured(frame, int(msg->value1()));
    frame->release();
}

// More tiles mean fewer frames: with 8 tiles a frame is due every 80 ms, about 12 a second. A
// connected peer gives 20 ms whatever the count.
int64_t VClientRoom::frameIntervalMs(int mediaObjects, bool peerConnected)
{
    if (peerConnected || mediaObjects <= 2)
        return 20;
    if (mediaObjects <= 4)
        return 60;
    if (mediaObjects <= 10)
        return 80;
    if (mediaObjects <= 15)
        return 90;
    if (mediaObjects <= 25)
        return 100;
    return 1000;
}

bool VClientRoom::isFrameDue(int64_t lastMs) const
{
    if (lastMs < 0)
        return true;
    const int64_t elapsed = timerNowMs() - lastMs;
    if (elapsed < frameIntervalMs(m_mediaObjects.count(), isPeerConnected()))
        return false;
    // Recording sets a floor of 60 ms. With two tiles and 30 ms elapsed, the 20 ms interval has
    // passed but the frame is still refused; with 8 tiles the 80 ms interval already decides.
    return !(m_recording && elapsed < kRecordingFrameIntervalMs);
}

// At most one frame per camera is with the engine: ready is cleared at the hand-over and set again
// by noteFrameSent. Frames captured in between are dropped, not queued.
void VClientRoom::sendCameraFrame(CapturedFrame* frame, uint16_t streamId, bool& ready, int64_t& clock, bool keepTarget)
{
    if (!frame || streamId == 0 || !ready)
        return;
    VideoPlayerInterface* own = findStream(m_localUserId, streamId, kMatchStreamId);
    if (!own) {
        vlogPrintf("Room(id=%llu) can't find local media object", static_cast<unsigned long long>(m_roomId));
        return;
    }
    // Alone in the room, with no recording and no keep-sending, the picture goes to the own tile
    // only. This path comes before the pacing, so each such frame is shown and the clock stays as
    // it was.
    if (userCount() <= 1 && !m_recording && !m_keepSending) {
        own->showImage(frame->m_image);
        return;
    }
    if (!isFrameDue(clock))
        return;
    // The clock moves on before the start-up count, so the skipped frames are paced as well: at 20
    // ms each, the tenth comes no sooner than 200 ms after the start.
    clock = timerNowMs();
    if (++m_frameCounter <= kFramesCountedAfterStart)
        return;
    if (m_frameCounter > kFrameCounterWrap)
        m_frameCounter = kFrameCounterRestart;
    if (!keepTarget) {
        frame->m_targetWidth = 0;
        frame->m_targetHeight = 0;
    }
    own->showImage(frame->m_image);
    if (!m_engine)
        return;
    // This reference belongs to the engine message and comes back through onVideoBufferSent, which
    // releases it. The caller's own reference is untouched.
    frame->addRef();
    ready = false;
    // The report carries only the frame, so the stream id written here is what leads noteFrameSent
    // back to the right camera.
    frame->m_streamId = streamId;
    VThreadMsg* msg = m_engine->newMsg(kEngineMsgCameraFrame, nullptr);
    msg->setObject(static_cast<RefCounter*>(frame));
    m_engine->postMsg(msg);
}

void VClientRoom::onVideoOneFrame(CapturedFrame* frame)
{
    if (videoOneState() != 1)
        return;
    sendCameraFrame(frame, m_cameraOneStreamId, m_cameraOneReady, m_cameraOneSendClock, false);
}

void VClientRoom::onVideoTwoFrame(CapturedFrame* frame)
{
    if (videoTwoState() != 1)
        return;
    sendCameraFrame(frame, m_cameraTwoStreamId, m_cameraTwoReady, m_cameraTwoSendClock, true);
}

// ---- Frame reports ----

void VClientRoom::noteFrameSent(uint16_t streamId, bool sent)
{
    // Zero marks a stream that is not running, so it must not match a frame without an id. A
    // refused frame is not counted but still ends the wait; otherwise one refusal would stall the
    // stream.
    if (streamId != 0 && streamId == m_shareStreamId) {
        m_shareInFlight = false;
        m_shareFramesSent += sent ? 1 : 0;
    } else if (streamId != 0 && streamId == m_cameraOneStreamId) {
        m_cameraOneFramesSent += sent ? 1 : 0;
        m_cameraOneReady = true;
    } else if (streamId != 0 && streamId == m_cameraTwoStreamId) {
        m_cameraTwoFramesSent += sent ? 1 : 0;
        m_cameraTwoReady = true;
    }
}

void VClientRoom::onVideoBufferSent(CapturedFrame* buffer, bool sent)
{
    if (!buffer)
        return;
    noteFrameSent(buffer->m_streamId, sent);
    buffer->release();
}

void VClientRoom::onStreamFrameSent(StreamFrame* frame, bool sent)
{
    if (!frame)
        return;
    // A shared-screen frame of an earlier stream (sent before a pause and restart) still ends the wait.
    m_shareInFlight = false;
    noteFrameSent(frame->m_streamId, sent);
    frame->release();
}

void VClientRoom::sendAppShareFrame(StreamFrame* frame, bool alternateOpcode)
{
    if (!frame)
        return;
    // The frame's reference was taken over with the call, so without an engine it has to be
    // dropped here.
    if (!m_engine) {
        frame->release();
        return;
    }
    m_shareInFlight = true;
    VThreadMsg* msg = m_engine->newMsg(kEngineMsgShareFrame, nullptr);
    msg->setObject(static_cast<RefCounter*>(frame));
    msg->setValue1(alternateOpcode ? 1 : 0);
    m_engine->postMsg(msg);
}

// ---- Media objects ----

int VClientRoom::videoStreamCount() const
{
    int n = 0;
    for (int32_t i = 0; i < m_mediaObjects.count(); ++i)
        n += m_mediaObjects.at(i)->m_kind == VideoPlayerInterface::kKindVideo ? 1 : 0;
    return n;
}

VideoPlayerInterface* VClientRoom::findStream(uint64_t userId, uint16_t streamId, int kind) const
{
    for (int32_t i = 0; i < m_mediaObjects.count(); ++i) {
        VideoPlayerInterface* o = m_mediaObjects.at(i);
        // With kind 1, any tile of that user whose own kind is 1 matches, whatever its stream id;
        // other kinds need the exact id. The first match in list order wins.
        if (o->m_userId == userId && (o->m_streamId == streamId || (kind == kMatchKindOne && o->m_kind == 1)))
            return o;
    }
    return nullptr;
}

void VClientRoom::stopUserVideo(uint64_t userId)
{
    // Once for each tile found now: an override that does not remove its tile cannot loop for ever.
    QVector<uint16_t> streams;
    for (int32_t i = 0; i < m_mediaObjects.count(); ++i)
        if (m_mediaObjects.at(i)->m_userId == userId)
            streams.append(m_mediaObjects.at(i)->m_streamId);
    for (uint16_t id : streams)
        onStopVideo(id, userId);
}

void VClientRoom::onSpeakingStarted(uint64_t userId)
{
    for (int32_t i = 0; i < m_mediaObjects.count(); ++i) {
        VideoPlayerInterface* o = m_mediaObjects.at(i);
        if (o->m_userId == userId && o->m_kind == VideoPlayerInterface::kKindVideo) {
            o->onSpeakingStarted(userId);
            return;
        }
    }
}

void VClientRoom::onSpeakingStopped(uint64_t userId)
{
    for (int32_t i = 0; i < m_mediaObjects.count(); ++i) {
        VideoPlayerInterface* o = m_mediaObjects.at(i);
        if (o->m_userId == userId && o->m_kind == VideoPlayerInterface::kKindVideo) {
            o->onSpeakingStopped(userId);
            return;
        }
    }
}

void VClientRoom::onVideoFrame(uint64_t userId, uint16_t streamId, const QImage& picture, bool keyFrame, int codecType,
    int option, const FrameRectList* rectangles)
{
    if (VideoPlayerInterface* o = findStream(userId, streamId, kMatchStreamId))
        o->showVideoFrame(picture, keyFrame, codecType, option, rectangles);
}

void VClientRoom::deliverDecodedFrame(VThreadMsg* msg)
{
    // The picture and the rectangle list stay in the message and are freed with it after the handlers.
    auto* picture = static_cast<QImage*>(msg->object());
    // Six values are needed: sender, stream id, key-frame flag, codec type, option and the
    // rectangle list's pointer.
    if (!picture || msg->count() < 6)
        return;
    const auto sender = uint64_t(msg->at(0).toInt64());
    const auto streamId = uint16_t(msg->at(1).toInt64());
    const bool keyFrame = msg->at(2).toInt64() != 0;
    const int codecType = int(msg->at(3).toInt64());
    const int option = int(msg->at(4).toInt64());
    const auto* rects = static_cast<const FrameRectList*>(msg->at(5).toPointer());
    // The statistics reach the tile before onVideoFrame does, so they are in place when it shows
    // the picture.
    if (VideoPlayerInterface* o = findStream(sender, streamId, kMatchStreamId))
        o->m_stats = static_cast<const StreamStats*>(msg->extra());
    onVideoFrame(sender, streamId, *picture, keyFrame, codecType, option, rects);
}
