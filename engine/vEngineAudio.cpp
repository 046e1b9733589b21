// The audio half of the room engine: the audio thread's encoded frames are packed into OP_AUDIO and
// sent, received audio goes to the audio thread (or the room session).
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "engine/vEngine.h"
#include "engine/vP2P.h"
#include "media/telvarAudio.h"
#include "protocol/opcodes.h"

void VEngine::holdAudioFrame(EncodedAudioFrame* record)
{
    if (m_nextAudioFrame != 0 && m_nextAudioFrame != record->number)
        vlogPrintf("Room(id=%llu) What the heck pktid=%u  s/b=%u", static_cast<unsigned long long>(roomId()),
            record->number, m_nextAudioFrame);
    m_nextAudioFrame = record->number + 1;
    m_pendingAudio.append(record);
}

void VEngine::queueAudioFrame(EncodedAudioFrame* record)
{
    if (!record)
        return;
    ++m_framesSinceLastPacket;
    int threshold = 0;
    if (record->length != 0) {
        holdAudioFrame(record);
        threshold = kFramesPerAudioPacket;
    } else {
        delete record; // end of speech: what is pending goes now
    }
    if (m_framesSinceLastPacket < threshold)
        return;
    sendPendingAudio();
}

void VEngine::queueAudioGroup(EncodedAudioGroup* group)
{
    if (!group)
        return;
    // The group is one packet's worth: what it brings goes now, whatever the count of single records
    // before it.
    bool spoken = false;
    group->takeEach([&](EncodedAudioFrame* record) {
        if (record->length == 0) {
            delete record;
            sendPendingAudio();
            spoken = false;
            return;
        }
        holdAudioFrame(record);
        spoken = true;
    });
    delete group;
    if (spoken)
        sendPendingAudio();
}

void VEngine::sendPendingAudio()
{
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
        if (isRepeatedAudio(*msg))
            return;
        msg->addRef();
        auto* out = new VThreadMsg(kAudioMsgReceived, nullptr);
        out->setObject(msg);
        out->append(VVariant(qint64(roomId())));
        m_audioThread->postMsg(out);
    }
}

bool VEngine::isRepeatedAudio(ObjMsg& msg)
{
    msg.rewindPayload();
    uint64_t sender = 0;
    uint8_t kind = 0;
    uint16_t length = 0;
    int32_t first = 0;
    const bool framed = msg.readU64(sender) && msg.readU8(kind) && kind == kAudioKindOpus && msg.readU16(length)
        && length > 0 && msg.readInt32(first);
    msg.rewindPayload();
    // Only packets that carry frames: an empty end of speech has nothing to tell its copies apart by.
    if (!framed)
        return false;
    const int32_t bytes = int32_t(msg.end());
    for (const HeardAudioPacket& h : m_heardAudio)
        if (h.bytes == bytes && h.sender == sender && h.firstFrame == first)
            return true;
    m_heardAudio[m_nextHeardAudio] = HeardAudioPacket { sender, first, bytes };
    m_nextHeardAudio = (m_nextHeardAudio + 1) % kHeardAudioPackets;
    return false;
}

void VEngine::onRawAudio(ObjMsg* msg)
{
    if (msg)
        m_stats.audioBytesReceived += uint32_t(msg->end());
}
