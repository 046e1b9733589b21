#include "engine/vClientRoom.h"

#include "engine/inputPlayer.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "engine/receiverRelay.h"
#include "engine/vEngine.h"
#include "media/codecThreads.h"
#include "media/telvarAudio.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "store/meetingInfo.h"
#include "store/streamFrame.h"

#include <QThread>
#include <algorithm>
#include <iterator>

VClientRoom::VClientRoom(VClientManager* manager, uint64_t userId, int roomNumber, int spareValue)
    : RoomApi(userId, roomNumber, spareValue, manager ? manager->clientType() : uint32_t(MgrApi::kDefaultClientType))
    , m_manager(manager)
{
    m_relay = new ReceiverRelay(this, freeRoomMsgPayload);
    m_engine = new VEngine(m_relay);
    m_engine->setUserId(userId);
    m_engine->start();
}

VClientRoom::~VClientRoom()
{
    detachFromEngine();
    forgetAudioSenders();
    if (m_senderAudio)
        m_senderAudio->release();
    if (m_manager)
        m_manager->checkKeepScreenOn();
    if (m_engine) {
        if (m_engine->stopAndWait(kRoomEngineStopWaitMs))
            m_engine->release();
        else
            vlogPrintf("Vengine did not end for Room(id=%llu)", static_cast<unsigned long long>(m_roomId));
        m_engine = nullptr;
    }
    m_relay->release();
    for (int i = 0; i < m_ownedObjects.count(); ++i)
        m_ownedObjects.at(i)->release();
}

void VClientRoom::detachFromEngine()
{
    if (m_relay)
        m_relay->detach();
}

// ---- Send operations ----

void VClientRoom::send(ObjMsg* msg, SendFlag flag, SendStream stream)
{
    if (!msg)
        return;
    if (!isConnected()) {
        msg->release();
        return;
    }
    VThreadMsg* t = m_engine->newMsg(kEngineMsgSend, nullptr);
    t->setObject(msg);
    t->append(VVariant(int(stream)));
    t->append(VVariant(int(flag)));
    m_engine->postMsg(t);
}

void VClientRoom::sendToServer(ObjMsg* msg)
{
    if (!msg)
        return;
    if (!m_engine) {
        msg->release();
        return;
    }
    VThreadMsg* t = m_engine->newMsg(kEngineMsgSendToServer, nullptr);
    t->setObject(msg);
    m_engine->postMsg(t);
}

void VClientRoom::sendToVideoAnalytics(ObjMsg* msg)
{
    if (!msg)
        return;
    if (!m_engine) {
        msg->release();
        return;
    }
    VThreadMsg* t = m_engine->newMsg(kEngineMsgVideoAnalytics, nullptr);
    t->setObject(msg);
    m_engine->postMsg(t);
}

// ---- Thread messages ----

void VClientRoom::postMsg(VThreadMsg* msg)
{
    freeRoomMsgPayload(msg);
    delete msg;
}

void VClientRoom::onBotAudio(ObjMsg* msg)
{
    if (msg)
        msg->release();
}

void VClientRoom::onThreadMsg(VThreadMsg* msg)
{
    switch (msg->code()) {
    case kRoomMsgReceived: {
        auto* obj = static_cast<ObjMsg*>(msg->object());
        msg->setObject(nullptr);
        // A user list of thousands reaches the audio thread as one message.
        ++m_receivedDepth;
        if (obj)
            onMessage(obj);
        --m_receivedDepth;
        flushAudioSenders();
        break;
    }
    case kRoomMsgConnected:
        onConnectedToRoomHost();
        break;
    case kRoomMsgLost:
        handleConnectionLost();
        break;
    case kRoomMsgFailed:
        handleConnectionFailed();
        break;
    case kRoomMsgPeerConnected:
        handlePeerConnected();
        break;
    case kRoomMsgPeerFailed:
        handlePeerConnectionFailed();
        break;
    case kRoomMsgPeerLost:
        handlePeerStopped();
        break;
    case kRoomMsgPeerPorts:
        if (auto* ports = static_cast<PeerLinkPorts*>(msg->object())) {
            m_p2pPorts = *ports;
            delete ports;
            msg->setObject(nullptr);
        }
        sendPendingP2POffer();
        break;
    case kRoomMsgStreamEmpty:
        onFileTransferChunkAck(uint16_t(msg->value1()));
        break;
    case kRoomMsgBotAudio: {
        auto* obj = static_cast<ObjMsg*>(msg->object());
        msg->setObject(nullptr);
        if (obj)
            onBotAudio(obj);
        break;
    }
    case kRoomMsgLoopbackAudio:
        if (auto* obj = static_cast<ObjMsg*>(msg->object())) {
            obj->rewindPayload();
            onAudioMessage(obj);
        }
        break;
    case kRoomMsgLocalAudio:
        onLocalAudioFrame(static_cast<uint8_t*>(msg->object()));
        msg->setObject(nullptr);
        break;
    case kRoomMsgConnectionReport:
        if (auto* list = static_cast<QList<ConnectionResult>*>(msg->object()))
            sendConnectionReport(*list);
        break;
    case kRoomMsgProxyRoundTrip:
        onRoomProxyPing(uint32_t(msg->value1()));
        break;
    case kRoomMsgServerRoundTrip:
        onRoomServerPing(uint32_t(msg->value1()));
        break;
    case kRoomMsgRecordingFinished:
        onRecordingThreadFinished(msg);
        break;
    case kRoomMsgToRecorder:
        postToRecorder(msg);
        break;
    case kRoomMsgMutedSpeakerAudio:
        onMutedSpeakerAudio(nullptr);
        break;
    case kRoomMsgCameraFrameDone:
        onVideoBufferSent(static_cast<CapturedFrame*>(static_cast<RefCounter*>(msg->object())), msg->value1() != 0);
        msg->setObject(nullptr);
        break;
    case kRoomMsgShareFrameDone:
        onStreamFrameSent(static_cast<StreamFrame*>(static_cast<RefCounter*>(msg->object())), msg->value1() != 0);
        msg->setObject(nullptr);
        break;
    case kRoomMsgDecodedPicture:
        deliverDecodedFrame(msg);
        break;
    default:
        break;
    }
    // What no handler took is freed here.
    freeRoomMsgPayload(msg);
}

// ---- Connection and entry ----

void VClientRoom::connectToES(const QList<RoomConnectionInfo>& connections, uint8_t strategy, uint16_t delay)
{
    VLOG << "I have room entry info from MS. Now try to connect to the room proxy";
    if (!m_engine || isConnected())
        return;
    m_engine->setRoomId(m_roomId);
    m_engine->setUserId(m_localUserId);
    m_engine->setConnections(connections, strategy, delay);
    VThreadMsg* t = m_engine->newMsg(kEngineMsgConnect, nullptr);
    t->append(VVariant(m_roomKey));
    t->append(VVariant(m_entryText));
    m_engine->postMsg(t);
}

void VClientRoom::onEnterRoom(ObjMsg* msg)
{
    RoomApi::onEnterRoom(msg);
    if (m_engine)
        m_engine->setUdpPort(udpPort());
}

void VClientRoom::onEnteredRoom()
{
    // The protocol reports the entry while it reads OP_ENTER_ROOM: the port is known by now.
    if (m_engine)
        m_engine->setUdpPort(udpPort());
    if (m_engine)
        m_engine->postMsg(m_engine->newMsg(kEngineMsgOpenMediaLinks, nullptr));
}

void VClientRoom::onRoomEntryAccepted()
{
    auto* msg = new ObjMsg(OP_CODEC_INFO);
    msg->writeU64(m_localUserId);
    msg->writeU16(int(std::size(kCodecInfoFirstList)));
    for (uint16_t c : kCodecInfoFirstList)
        msg->writeU16(c);
    msg->writeU16(int(std::size(kCodecInfoSecondList)));
    for (uint16_t c : kCodecInfoSecondList)
        msg->writeU16(c);
    sendToServer(msg);
}

void VClientRoom::onCodecInfoList(uint64_t userId, const QList<uint16_t>& codecs)
{
    m_codecInfo.insert(userId, codecs);
}

void VClientRoom::onUserCodecs(uint64_t userId, const QList<uint16_t>& codecs)
{
    m_codecs.insert(userId, codecs);
}

void VClientRoom::shutdownEngine()
{
    if (!m_engine)
        return;
    const auto rid = static_cast<unsigned long long>(m_roomId);
    if (m_engine->stopAndWait(kRoomEngineShutdownWaitMs)) {
        vlogPrintf("Vengine shutdown ok for Room(id=%llu)", rid);
        m_engine->release();
    } else {
        vlogPrintf("Vengine did not shutdown ok for Room(id=%llu)", rid);
    }
    m_engine = nullptr;
}

void VClientRoom::endMeeting()
{
    if (m_engine && m_engine->isRunning())
        m_engine->postMsg(m_engine->newMsg(kEngineMsgEndMeeting, nullptr));
}

void VClientRoom::stopConnecting()
{
    if (m_engine && m_engine->isRunning())
        m_engine->postMsg(m_engine->newMsg(kEngineMsgStopConnecting, nullptr));
}

void VClientRoom::onNeedKeyFrame()
{
    if (m_engine)
        m_engine->postMsg(m_engine->newMsg(kEngineMsgKeyFrames, nullptr));
}

// ---- Peer-to-peer link ----

void VClientRoom::initiateP2PServer()
{
    if (!gAllowP2P.load(std::memory_order_relaxed))
        return;
    VLOG << "initiateP2PServer";
    const uint32_t local = m_manager ? m_manager->localIPv4() : 0;
    const uint32_t second = m_manager ? m_manager->secondIPv4() : 0;
    const uint8_t viaProxy = m_manager && m_manager->linkUsesProxy() ? 1 : 0;
    const uint16_t port = m_manager && m_manager->numVClientRooms() < 2 ? m_manager->mappedPort() : 0;
    m_p2pLocalIPv4 = local;
    m_p2pViaProxy = viaProxy;
    if (m_p2pInitiator)
        m_inviteOfferPending = true;
    else if (m_p2pInviteReceived)
        m_acceptOfferPending = true;
    if (!m_engine)
        return;
    VThreadMsg* t = m_engine->newMsg(kEngineMsgStartP2P, nullptr);
    t->append(VVariant(static_cast<unsigned long long>(m_localUserId)));
    t->append(VVariant(m_enterGuid));
    t->append(VVariant(static_cast<unsigned int>(local)));
    t->append(VVariant(static_cast<unsigned int>(second)));
    t->append(VVariant(static_cast<unsigned int>(viaProxy)));
    t->append(VVariant(int(port)));
    t->append(VVariant(QString()));
    m_engine->postMsg(t);
}

void VClientRoom::onP2PAccept(uint64_t peerUserId)
{
    if (!gAllowP2P.load(std::memory_order_relaxed) || !m_meetingInfo)
        return;
    m_peerUserId = peerUserId;
    if (peerUserId != m_audioPeer) {
        const uint64_t before = m_audioPeer;
        m_audioPeer = peerUserId;
        if (before != 0 && !isAudioSender(before))
            noteAudioSenderLeft(before);
        noteAudioSender(peerUserId);
    }
    if (!m_engine)
        return;
    const MeetingInfo& info = *m_meetingInfo;
    VThreadMsg* t = m_engine->newMsg(kEngineMsgAcceptP2P, nullptr);
    t->append(VVariant(static_cast<unsigned long long>(m_localUserId)));
    t->append(VVariant(static_cast<unsigned long long>(peerUserId)));
    t->append(VVariant(int(info.m_viaProxy)));
    t->append(VVariant(static_cast<unsigned int>(info.m_localIPv4)));
    t->append(VVariant(int(info.m_localPort1)));
    t->append(VVariant(int(info.m_localPort2)));
    t->append(VVariant(static_cast<unsigned int>(info.m_mappedIPv4)));
    t->append(VVariant(int(info.m_mappedPort1)));
    t->append(VVariant(int(info.m_mappedPort2)));
    t->append(VVariant(int(info.m_tcpPort)));
    t->append(VVariant(0));
    m_engine->postMsg(t);
}

bool StunAnswer::read(ObjMsg& msg)
{
    // Each address is a marker byte and four bytes. The message's readers answer zeros past its end,
    // which would pass for an answer, so the length is checked first.
    constexpr int32_t kAnswerBytes = 2 * (1 + 4 + 2);
    if (msg.remaining() < kAnswerBytes)
        return false;
    probeAddress = msg.readIPv4();
    msg.readU16(probePort);
    mappedAddress = msg.readIPv4();
    msg.readU16(mappedPort);
    return true;
}

void VClientRoom::onP2PStunResponse(ObjMsg* msg)
{
    if (!gAllowP2P.load(std::memory_order_relaxed) || !msg || !m_engine)
        return;
    StunAnswer answer;
    if (!answer.read(*msg)) {
        VLOG << "Peer-link probe answer of " << msg->remaining() << " bytes is cut; dropped";
        return;
    }
    VThreadMsg* t = m_engine->newMsg(kEngineMsgStunResponse, nullptr);
    t->append(VVariant(static_cast<unsigned int>(answer.probeAddress)));
    t->append(VVariant(int(answer.probePort)));
    t->append(VVariant(static_cast<unsigned int>(answer.mappedAddress)));
    t->append(VVariant(int(answer.mappedPort)));
    m_engine->postMsg(t);
}

void VClientRoom::stopP2P()
{
    if (!gAllowP2P.load(std::memory_order_relaxed))
        return;
    VLOG << "VClientRoom::stopP2P";
    if (m_audioPeer != 0) {
        const uint64_t peer = m_audioPeer;
        m_audioPeer = 0;
        if (!isAudioSender(peer))
            noteAudioSenderLeft(peer);
    }
    if (m_engine)
        m_engine->postMsg(m_engine->newMsg(kEngineMsgStopP2P, nullptr));
}

void VClientRoom::writePeerLinkBlock(ObjMsg& msg) const
{
    // The values the peer link published with its ports (all 0 before that).
    msg.writeU8(m_p2pViaProxy);
    msg.writeIPv4(m_p2pLocalIPv4);
    msg.writeU16(m_p2pPorts.localPort1);
    msg.writeU16(m_p2pPorts.localPort2);
    msg.writeIPv4(m_p2pPorts.mappedIPv4);
    msg.writeU16(m_p2pPorts.mappedPort1);
    msg.writeU16(m_p2pPorts.mappedPort2);
    msg.writeU16(m_p2pPorts.tcpPort);
}

void VClientRoom::sendPendingP2POffer()
{
    if (m_inviteOfferPending) {
        m_inviteOfferPending = false;
        auto* msg = new ObjMsg(OP_P2P_INVITE_V2);
        msg->writeU64(m_localUserId);
        msg->writeU64(m_peerUserId);
        writePeerLinkBlock(*msg);
        msg->writeU8(uint8_t(linuxDistroCode()));
        msg->writeString(QString::fromLatin1(kClientVersion));
        send(msg, SendFlag::Request, SendStream::None);
        return;
    }
    if (m_acceptOfferPending && m_meetingInfo) {
        m_acceptOfferPending = false;
        const uint64_t inviter = m_meetingInfo->m_initiatorId;
        auto* msg = new ObjMsg(OP_P2P_ACCEPT);
        msg->writeU64(inviter);
        msg->writeU64(m_meetingInfo->m_answererId);
        writePeerLinkBlock(*msg);
        send(msg, SendFlag::Request, SendStream::None);
        onP2PAccept(inviter);
    }
}

// ---- Reports to the manager server ----

void VClientRoom::sendConnectionReport(const QList<ConnectionResult>& results)
{
    if (results.isEmpty() || !m_manager)
        return;
    const int count = std::min<int>(results.size(), kMaxConnectionReportRecords);
    auto* msg = new ObjMsg(kOpConnectionReport);
    msg->writeGuid(m_sessionGuid);
    msg->writeU64(m_localUserId);
    msg->writeU16(0);
    msg->writeU64(m_roomId);
    msg->writeU8(uint8_t(count));
    for (int i = 0; i < count; ++i) {
        const ConnectionResult& r = results.at(i);
        msg->writeString(r.host);
        msg->writeU16(r.port);
        msg->writeU8(r.viaProxy ? 1 : 0);
        msg->writeU8(r.result);
        msg->writeU16(r.connectMs);
        msg->writeU16(r.roundTripMs);
        msg->writeString(r.note);
    }
    m_manager->send(msg);
}

void VClientRoom::sendTrackFeatureUse(
    uint32_t featureId, uint64_t start, uint64_t end, int32_t value, const QString& text)
{
    if (start == 0)
        start = uint64_t(fileTimeNow());
    if (end == 0)
        end = start;
    if (end < start || !m_manager)
        return;
    auto* msg = new ObjMsg(OP_TRACK_FEATURE_USE);
    msg->writeGuid(m_sessionGuid);
    msg->writeU64(m_localUserId);
    msg->writeU16(0);
    msg->writeGuid(m_enterGuid);
    msg->writeU32(featureId);
    msg->writeU64(start);
    msg->writeU64(end);
    msg->writeU64(m_roomId);
    msg->writeInt32(value);
    msg->writeString(text);
    m_manager->send(msg);
}

void VClientRoom::setRoomName(const QString& name)
{
    m_displayName = name;
    m_roomName = name;
}

// ---- Accessors ----

bool VClientRoom::isConnected() const
{
    return m_engine && m_engine->isConnected();
}

bool VClientRoom::isUdpActive() const
{
    return isRoomUdpActive() || isP2PUdpActive();
}

bool VClientRoom::isRoomUdpActive() const
{
    return m_engine && m_engine->isRoomUdp();
}

bool VClientRoom::isP2PUdpActive() const
{
    return m_engine && m_engine->isPeerUdp();
}

void VClientRoom::setMicOn(bool on)
{
    if (m_engine)
        m_engine->setMicOn(on);
    onMicOnOff(m_localUserId, on);
}

bool VClientRoom::isMicOn() const
{
    return m_engine && m_engine->isMicOn();
}

void VClientRoom::setSpeakerOn(bool on)
{
    if (m_engine)
        m_engine->setSpeakerOn(on);
}

bool VClientRoom::isSpeakerOn() const
{
    return m_engine && m_engine->isSpeakerOn();
}

void VClientRoom::setAudioLoopback(bool on)
{
    if (m_engine)
        m_engine->setAudioLoopback(on);
}

bool VClientRoom::isAudioLoopback() const
{
    return m_engine && m_engine->isAudioLoopback();
}

void VClientRoom::setRemoteInputAllowed(bool on)
{
    if (m_engine)
        m_engine->setRemoteInputAllowed(on);
}

bool VClientRoom::isRemoteInputAllowed() const
{
    return m_engine && m_engine->isRemoteInputAllowed();
}

void VClientRoom::setRemoteControlUser(uint64_t userId, int64_t value)
{
    if (m_engine && m_engine->inputPlayer())
        m_engine->inputPlayer()->setController(userId, value);
}

void VClientRoom::setShareRegion(const ShareArea& area)
{
    if (m_engine && m_engine->inputPlayer())
        m_engine->inputPlayer()->setShareArea(area);
}

void VClientRoom::setShareDesktopMode(bool on)
{
    if (m_engine && m_engine->inputPlayer())
        m_engine->inputPlayer()->setDesktopMode(on);
}

void VClientRoom::setShareSmallFrame(bool on)
{
    if (m_engine && m_engine->inputPlayer())
        m_engine->inputPlayer()->setSmallFrame(on);
}

void VClientRoom::setRemoteInputOffset(int a, int b)
{
    if (m_engine && m_engine->inputPlayer())
        m_engine->inputPlayer()->setRemoteInputOffset(a, b);
}

void VClientRoom::countTextTranslation()
{
    if (m_engine)
        m_engine->countTextTranslation();
}

void VClientRoom::countSpeechTranslation()
{
    if (m_engine)
        m_engine->countSpeechTranslation();
}

VMsgReceiver* VClientRoom::audioReceiver() const
{
    return m_engine ? m_engine->relay() : nullptr;
}

void VClientRoom::attachAudioThread(TelvarAudio* audio)
{
    if (audio != m_senderAudio) {
        forgetAudioSenders();
        if (m_senderAudio)
            m_senderAudio->release();
        m_senderAudio = audio;
        if (audio) {
            audio->addRef();
            flushAudioSenders();
        }
    }
    if (!m_engine || !m_engine->isRunning())
        return;
    if (audio)
        audio->addRef();
    VThreadMsg* t = m_engine->newMsg(kEngineMsgAudioThread, nullptr);
    t->setObject(static_cast<RefCounter*>(static_cast<VMsgReceiver*>(audio)));
    m_engine->postMsg(t);
}

// ---- Participants: the audio thread learns who may be heard ----

void VClientRoom::addUser(uint64_t userId, const QString& name, const QString& email, int addedWith,
    const QString& versionText, const QString& platformText, const QString& unused, int role, uint8_t permissionCount,
    const uint8_t* permissionBytes, int clientType)
{
    RoomApi::addUser(userId, name, email, addedWith, versionText, platformText, unused, role, permissionCount,
        permissionBytes, clientType);
    noteAudioSender(userId);
}

bool VClientRoom::removeUser(uint64_t userId)
{
    const bool known = RoomApi::removeUser(userId);
    // A second record of the same id keeps the sender.
    if (known && !isAudioSender(userId))
        noteAudioSenderLeft(userId);
    return known;
}

void VClientRoom::noteAudioSender(uint64_t userId)
{
    if (!m_senderAudio)
        return;
    m_newSenders.push_back(userId);
    if (m_receivedDepth == 0)
        flushAudioSenders();
}

void VClientRoom::noteAudioSenderLeft(uint64_t userId)
{
    if (!m_senderAudio)
        return;
    m_leftSenders.push_back(userId);
    if (m_receivedDepth == 0)
        flushAudioSenders();
}

void VClientRoom::flushAudioSenders()
{
    if (!m_senderAudio) {
        m_newSenders.clear();
        m_leftSenders.clear();
        return;
    }
    // The engine tags the room's audio with its own copy of the room id, which a re-entry may change.
    const uint64_t room = m_engine ? m_engine->roomId() : m_roomId;
    if (m_sendersPosted && room == m_senderAudioRoom) {
        m_senderAudio->reqAdmitSenders(room, m_newSenders);
        // A user list sent again removes and adds everyone: those back in it keep their streams.
        for (uint64_t user : m_leftSenders)
            if (!isAudioSender(user))
                m_senderAudio->reqDismissSender(room, user);
        m_newSenders.clear();
        m_leftSenders.clear();
        return;
    }
    if (m_sendersPosted)
        m_senderAudio->reqForgetRoomSenders(m_senderAudioRoom);
    std::vector<uint64_t> all;
    all.reserve(size_t(userCount()) + 1);
    for (int i = 0; i < userCount(); ++i)
        all.push_back(userAt(i)->m_userId);
    if (m_audioPeer != 0 && !hasUser(m_audioPeer))
        all.push_back(m_audioPeer);
    m_senderAudio->reqAdmitSenders(room, all);
    m_senderAudioRoom = room;
    m_sendersPosted = true;
    m_newSenders.clear();
    m_leftSenders.clear();
}

void VClientRoom::forgetAudioSenders()
{
    if (m_senderAudio && m_sendersPosted)
        m_senderAudio->reqForgetRoomSenders(m_senderAudioRoom);
    m_sendersPosted = false;
    m_newSenders.clear();
    m_leftSenders.clear();
}
