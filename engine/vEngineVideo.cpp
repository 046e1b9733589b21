// The video half of the room engine: camera frames go to one encoder thread per stream and out on the
// room link, shared-screen pictures are encoded here with a codec per share stream, and received
// streams go to one decoder thread per sender and stream, which hands its pictures to the room session.
#include "base/log.h"
#include "base/objMsg.h"
#include "engine/receiverRelay.h"
#include "engine/vEngine.h"
#include "engine/vP2P.h"
#include "media/codecThreads.h"
#include "media/vclientCodec.h"
#include "media/videoFrameMsg.h"
#include "protocol/opcodes.h"
#include "store/streamFrame.h"

#include <algorithm>
#include <mutex>

void VEngine::postFrameDone(int32_t code, RefCounter* object, bool sent)
{
    postToRoom(code, object, sent ? 1 : 0); // without a room the object is released there
}

// ---- Camera ----

void VEngine::onCameraFrame(CapturedFrame* buffer)
{
    if (!buffer)
        return;
    if (videoOnPeerLink()) {
        if (!m_videoOnPeer.exchange(true))
            requestKeyFrames();
        if (m_peerLink->isVideoQueueEmpty(buffer->m_streamId)) {
            m_p2pFailCount = std::max(0, m_p2pFailCount - kP2PFailCredit);
            if (VclientEncoderThread* encoder = encoderThreadFor(buffer->m_streamId, m_userId, kCameraCodecType)) {
                VThreadMsg* msg = new VThreadMsg(VclientEncoderThread::kMsgEncode, nullptr);
                msg->setObject(buffer);
                encoder->postMsg(msg);
                return;
            }
        } else {
            countPeerVideoRefused();
        }
        postFrameDone(kRoomMsgCameraFrameDone, buffer, false);
        return;
    }
    if (m_videoOnPeer.exchange(false))
        requestKeyFrames();
    if (m_roomClient && state() == StateRunning && m_roomClient->isVideoQueueEmpty(buffer->m_streamId)) {
        if (VclientEncoderThread* encoder = encoderThreadFor(buffer->m_streamId, m_userId, kCameraCodecType)) {
            VThreadMsg* msg = new VThreadMsg(VclientEncoderThread::kMsgEncode, nullptr);
            msg->setObject(buffer);
            encoder->postMsg(msg);
            return;
        }
    }
    // Busy link, no encoder thread or no link: the session hands over a later frame.
    postFrameDone(kRoomMsgCameraFrameDone, buffer, false);
}

void VEngine::onFrameEncoded(StreamFrame* frame, CapturedFrame* buffer)
{
    int bytes = 0;
    if (frame && buffer && videoOnPeerLink()) {
        bytes = m_peerLink->sendVideoFrame(*frame);
        m_peerVideoBytes += quint64(bytes);
    } else if (m_roomClient && frame && buffer) {
        bytes = m_roomClient->sendVideoFrame(*frame, false);
    }
    if (frame)
        frame->release();
    if (buffer)
        postFrameDone(kRoomMsgCameraFrameDone, buffer, bytes > 0);
}

VclientEncoderThread* VEngine::encoderThreadFor(uint16_t streamId, uint64_t owner, int codecType)
{
    for (VclientEncoderThread* t : m_encoders)
        if (t->codec() && t->codec()->streamId() == streamId && t->codec()->owner() == owner)
            return t;
    auto* thread = new VclientEncoderThread(this, m_relay, streamId, owner, codecType);
    thread->start();
    m_encoders.append(thread);
    return thread;
}

void VEngine::killEncoderThread(uint16_t streamId, uint64_t owner)
{
    vlogPrintf("Room(id=%llu) killEncoderThread", static_cast<unsigned long long>(roomId()));
    for (int i = 0; i < m_encoders.size(); ++i) {
        VclientEncoderThread* t = m_encoders.at(i);
        if (!t->codec() || t->codec()->streamId() != streamId || t->codec()->owner() != owner)
            continue;
        m_encoders.removeAt(i);
        t->stop();
        if (t->waitForEnd(kCodecThreadStopWaitMs)) {
            for (int32_t q = t->queueCount(); q > 0; --q)
                vlogPrintf("Room(id=%llu) killEncoderThread free message Q", static_cast<unsigned long long>(roomId()));
            t->release(); // what is still queued is freed with the thread (camera buffers released)
        }
        return; // a thread that did not end is forgotten
    }
}

void VEngine::onVideoStopped(uint16_t streamId)
{
    killEncoderThread(streamId, m_userId);
    removeShareCodec(streamId);
}

void VEngine::requestKeyFrames()
{
    for (VclientCodec* codec : m_shareCodecs)
        codec->requestKeyFrame();
    for (VclientEncoderThread* t : m_encoders)
        if (t->codec())
            t->codec()->requestKeyFrame();
}

// ---- Shared screen ----

VclientCodec* VEngine::shareCodecFor(uint16_t streamId, int codecType)
{
    for (VclientCodec* codec : m_shareCodecs)
        if (codec->streamId() == streamId)
            return codec;
    VclientCodec* codec = VclientCodec::create(streamId, 0, codecType);
    if (codec)
        m_shareCodecs.append(codec);
    return codec;
}

void VEngine::removeShareCodec(uint16_t streamId)
{
    for (int i = 0; i < m_shareCodecs.size(); ++i)
        if (m_shareCodecs.at(i)->streamId() == streamId) {
            delete m_shareCodecs.takeAt(i);
            return;
        }
}

void VEngine::onShareFrame(StreamFrame* frame, bool alternateOpcode)
{
    if (!frame)
        return;
    int bytes = 0;
    if (videoOnPeerLink()) {
        if (!m_videoOnPeer.exchange(true))
            requestKeyFrames();
        if (frame->m_encoded) {
            bytes = m_peerLink->sendVideoFrame(*frame);
        } else if (m_peerLink->isVideoQueueEmpty(frame->m_streamId)) {
            m_p2pFailCount = std::max(0, m_p2pFailCount - kP2PFailCredit);
            VclientCodec* codec = shareCodecFor(frame->m_streamId, frame->m_codecType);
            StreamFrame* encoded = nullptr;
            if (codec && frame->m_data && frame->m_size > 0)
                encoded = codec->encode(const_cast<uint8_t*>(frame->m_data), frame->m_size, frame->m_width,
                    frame->m_height, frame->m_pixelKind, kShareQuality);
            if (encoded) {
                bytes = m_peerLink->sendVideoFrame(*encoded);
                encoded->release();
            }
        } else {
            countPeerVideoRefused();
        }
        m_peerVideoBytes += quint64(bytes);
    } else if (m_roomClient) {
        if (m_videoOnPeer.exchange(false))
            requestKeyFrames();
        if (frame->m_encoded) {
            bytes = m_roomClient->sendVideoFrame(*frame, false);
        } else if (m_roomClient->isVideoQueueEmpty(frame->m_streamId)) {
            VclientCodec* codec = shareCodecFor(frame->m_streamId, frame->m_codecType);
            StreamFrame* encoded = nullptr;
            if (codec && frame->m_data && frame->m_size > 0)
                encoded = codec->encode(const_cast<uint8_t*>(frame->m_data), frame->m_size, frame->m_width,
                    frame->m_height, frame->m_pixelKind, kShareQuality);
            if (encoded) {
                bytes = m_roomClient->sendVideoFrame(*encoded, alternateOpcode);
                encoded->release();
            }
        }
    }
    postFrameDone(kRoomMsgShareFrameDone, frame, bytes > 0);
}

// ---- Received video ----

VclientDecoderThread* VEngine::decoderThreadFor(uint16_t streamId, uint64_t sender, int codecType)
{
    for (VclientDecoderThread* t : m_decoders)
        if (t->matches(streamId, sender))
            return t;
    if (sender == m_userId)
        return nullptr; // this user's own streams are never decoded
    if (m_decoders.size() >= kMaxDecoderThreads) {
        vlogPrintf("Room(id=%llu) too many video streams: no decoder for stream %u of user %llu",
            static_cast<unsigned long long>(roomId()), unsigned(streamId), static_cast<unsigned long long>(sender));
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_roomLock);
    if (!m_room || state() != StateRunning)
        return nullptr;
    auto* thread = new VclientDecoderThread(this, m_room, streamId, sender, codecType);
    thread->start();
    m_decoders.append(thread);
    return thread;
}

void VEngine::stopDecoderThread(uint16_t streamId, uint64_t sender)
{
    for (int i = 0; i < m_decoders.size(); ++i) {
        VclientDecoderThread* t = m_decoders.at(i);
        if (!t->matches(streamId, sender))
            continue;
        m_decoders.removeAt(i);
        t->stop();
        if (t->waitForEnd(kCodecThreadStopWaitMs))
            t->release();
        else
            VLOG << "unable to stop decoder thread--memory leak!!";
        return;
    }
}

namespace {

// Stops every thread first and then waits for each, so that the waits overlap; answers the threads
// that ended (the others are forgotten).
template<typename T> QList<T*> stopAll(const QList<T*>& threads, int64_t waitMs)
{
    for (T* t : threads)
        t->stop();
    QList<T*> ended;
    for (T* t : threads)
        if (t->waitForEnd(waitMs))
            ended.append(t);
    return ended;
}

} // namespace

void VEngine::stopDecoderThreadsOf(uint64_t sender)
{
    QList<VclientDecoderThread*> leaving;
    for (int i = m_decoders.size() - 1; i >= 0; --i)
        if (m_decoders.at(i)->owner() == sender)
            leaving.prepend(m_decoders.takeAt(i));
    const QList<VclientDecoderThread*> ended = stopAll(leaving, kCodecThreadStopWaitMs);
    for (VclientDecoderThread* t : leaving)
        if (!ended.contains(t))
            VLOG << "unable to stop decoder thread--memory leak!!";
    for (VclientDecoderThread* t : ended)
        t->release();
}

void VEngine::stopCodecs()
{
    for (VclientEncoderThread* t : stopAll(m_encoders, kCodecThreadStopWaitMs))
        t->release();
    m_encoders.clear();
    const QList<VclientDecoderThread*> ended = stopAll(m_decoders, kCodecThreadStopWaitMs);
    for (VclientDecoderThread* t : m_decoders)
        if (!ended.contains(t))
            VLOG << "unable to stop decoder thread--memory leak!!";
    for (VclientDecoderThread* t : ended)
        t->release();
    m_decoders.clear();
    qDeleteAll(m_shareCodecs);
    m_shareCodecs.clear();
}

void VEngine::onStartVideo(ObjMsg* msg)
{
    m_stats.videoBytesReceived += uint32_t(msg->end());
    msg->rewindPayload();
    uint16_t streamId = 0;
    uint64_t sender = 0;
    uint8_t unused = 0;
    uint8_t codecType = 0;
    if (msg->readU16(streamId) && msg->readU64(sender) && msg->readU8(unused) && msg->readU8(codecType))
        decoderThreadFor(streamId, sender, codecType);
    msg->rewindPayload();
    msg->addRef();
    postToRoom(kRoomMsgReceived, msg);
}

void VEngine::onStopVideo(ObjMsg* msg)
{
    m_stats.videoBytesReceived += uint32_t(msg->end());
    msg->rewindPayload();
    uint16_t streamId = 0;
    uint64_t sender = 0;
    if (msg->readU16(streamId) && msg->readU64(sender))
        stopDecoderThread(streamId, sender);
    msg->rewindPayload();
    msg->addRef();
    postToRoom(kRoomMsgReceived, msg);
}

void VEngine::onStreamFrame(ObjMsg* msg)
{
    m_stats.videoBytesReceived += uint32_t(msg->end());
    msg->rewindPayload();
    uint64_t sender = 0;
    uint16_t streamId = 0;
    uint8_t keyFrame = 0;
    uint8_t codecType = 0;
    const bool ok = msg->readU64(sender) && msg->readU16(streamId) && msg->readU8(keyFrame) && msg->readU8(codecType);
    msg->rewindPayload();
    if (!ok)
        return;
    if (VclientDecoderThread* t = decoderThreadFor(streamId, sender, codecType)) {
        msg->addRef();
        VThreadMsg* out = new VThreadMsg(VclientDecoderThread::kMsgStreamFrame, nullptr);
        out->setObject(msg);
        t->postMsg(out);
    }
}

void VEngine::onVideoStream(ObjMsg* msg)
{
    msg->rewindPayload();
    uint8_t version = 0;
    uint64_t sender = 0;
    uint16_t streamId = 0;
    uint8_t kind = 0;
    uint8_t codecType = 0;
    const bool ok = msg->readU8(version) && msg->readU64(sender) && msg->readU16(streamId) && msg->readU8(kind)
        && msg->readU8(codecType);
    msg->rewindPayload();
    if (!ok)
        return;
    if (VclientDecoderThread* t = decoderThreadFor(streamId, sender, codecType)) {
        msg->addRef();
        VThreadMsg* out = new VThreadMsg(VclientDecoderThread::kMsgVideoStream, nullptr);
        out->setObject(msg);
        t->postMsg(out);
    }
}
