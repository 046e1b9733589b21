// The audio half of the room engine: the audio thread's encoded frames are packed into OP_AUDIO and
// sent, received audio goes to the audio thread (or the room session).
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "engine/vEngine.h"
#include "engine/vP2P.h"
#include "media/telvarAudio.h"
#include "protocol/opcodes.h"

void VEngine::queueAudioFrame(EncodedAudioFrame* record)
{
    if (!record)
        return;
    ++m_framesSinceLastPacket;
    int threshold = 0;
    if (record->length != 0) {
        if (m_nextAudioFrame != 0 && m_nextAudioFrame != record->number)
            vlogPrintf("Room(id=%llu) What the heck pktid=%u  s/b=%u", static_cast<unsigned long long>(roomId()),
                record->number, m_nextAudioFrame);
        m_nextAudioFrame = record->number + 1;
        m_pendingAudio.append(record);
        threshold = kFramesPerAudioPacket;
    } else {
        delete record; // end of speech: what is pending goes now
    }
    if (m_framesSinceLastPacket < threshold)
        return;
    m_framesSinceLastPacket = 0;

    auto* msg = new ObjMsg(OP_AUDIO);
    msg->writeU64(userId());
    msg->writeU8(kAudioKindOpus);
    for (EncodedAudioFrame* frame : m_pendingAudio) {
        const uint32_t length = std::min<uint32_t>(frame->length, EncodedAudioFrame::kDataBytes);
        msg->writeU16(int(length));
        msg->writeInt32(int32_t(frame->number));
        msg->writeBytes(frame->data, int32_t(length));
        delete frame;
    }
    m_pendingAudio.clear();
    msg->writeU16(0);
    msg->writeU64(roomId());

    if (m_roomUdp.load() || m_peerUdp.load()) {
        msg->finalize();
        auto* copy = new ObjMsg(msg->buffer(), msg->end());
        sendAudioPacket(msg, false);
        sendAudioPacket(copy, true);
    } else {
        sendAudioPacket(msg, false);
    }
}

void VEngine::sendAudioPacket(ObjMsg* msg, bool secondCopy)
{
    if (!msg)
        return;
    if (m_loopback.load()) {
        // Back to the room session as if received: read from its first field.
        msg->finalize();
        msg->parseHeader();
        msg->rewindPayload();
        postToRoom(kRoomMsgLoopbackAudio, msg); // released there, or here without a room
        return;
    }
    // The peer link while it carries audio and no recording runs, else the room link (UDP first when
    // valid, the second copy always on TLS). Audio never passes the streamer's queues.
    if (!m_recording.load() && m_peerLink && m_peerLink->carriesAudio()) {
        m_peerAudioBytes += quint64(msg->end());
        m_peerLink->sendDirect(msg, secondCopy);
        return;
    }
    if (m_connected.load() && m_micOn.load() && m_roomClient) {
        m_roomClient->sendDirect(msg, secondCopy);
        return;
    }
    msg->release();
}

void VEngine::onRoomAudio(ObjMsg* msg)
{
    if (!msg)
        return;
    m_stats.audioBytesReceived += uint32_t(msg->end());
    if (!m_connected.load())
        return;
    if (!m_speakerOn.load()) {
        postToRoom(kRoomMsgMutedSpeakerAudio);
        return;
    }
    if (gRecordingBot) {
        msg->addRef();
        postToRoom(kRoomMsgBotAudio, msg, int64_t(roomId()));
        return;
    }
    if (m_audioThread) {
        msg->addRef();
        auto* out = new VThreadMsg(kAudioMsgReceived, nullptr);
        out->setObject(msg);
        out->append(VVariant(qint64(roomId())));
        m_audioThread->postMsg(out);
    }
}

void VEngine::onRawAudio(ObjMsg* msg)
{
    if (msg)
        m_stats.audioBytesReceived += uint32_t(msg->end());
}
