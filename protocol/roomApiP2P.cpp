// Peer-to-peer mode: when a room holds two participants their media may travel over a direct link. The
// link belongs to the room session; this decides when to use it and handles the signalling.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/cache.h"
#include "store/meetingInfo.h"

namespace {

const QString kMinimumPeerVersion = QStringLiteral("12.12.0.0");
constexpr int kPeerLinkUsers = 2;
// Client types that never take part in a peer link.
constexpr int kNoPeerClientType1 = 14;
constexpr int kNoPeerClientType2 = 18;
constexpr uint16_t kLastStreamId = 65535;
constexpr uint16_t kFirstStreamIdAfterWrap = 11;

} // namespace

bool RoomApi::peerVersionAllowed(const QString& version)
{
    // Number by number: as text "9.0.0.0" would sort after "12.12.0.0".
    return versionAtLeast(version, kMinimumPeerVersion);
}

uint16_t RoomApi::nextStreamId()
{
    if (m_streamIdCounter == kLastStreamId)
        m_streamIdCounter = kFirstStreamIdAfterWrap;
    else
        ++m_streamIdCounter;
    return m_streamIdCounter;
}

void RoomApi::sendAppPing(uint64_t value)
{
    auto* msg = new ObjMsg(OP_APP_PING);
    msg->writeU64(value);
    sendRequest(msg);
}

void RoomApi::updateP2PMode()
{
    if (m_users.count() == kPeerLinkUsers) {
        if (!m_p2pModeOn && m_p2pAllowed)
            turnOnP2Pmode();
        else if (m_p2pModeOn && !m_p2pAllowed)
            turnOffP2Pmode();
    } else if (m_p2pModeOn) {
        turnOffP2Pmode();
    }
}

void RoomApi::setP2PAllowed(bool allowed)
{
    m_p2pAllowed = allowed;
    updateP2PMode();
}

void RoomApi::turnOnP2Pmode()
{
    VLOG << "turnOnP2Pmode";
    m_p2pModeOn = true;
    m_p2pInitiator = false;
    if (m_users.count() != kPeerLinkUsers) {
        turnOffP2Pmode();
        return;
    }
    m_peerUserId = otherUserId(m_localUserId);
    const UserRecord* peer = findUser(m_peerUserId);
    if (!peer) {
        // Nothing to link to: leave the mode off so the next update can try again.
        turnOffP2Pmode();
        return;
    }
    if (peer->m_clientType == kNoPeerClientType1 || peer->m_clientType == kNoPeerClientType2)
        return;
    if (!peerVersionAllowed(peer->m_version)) {
        VLOG << "peer has old version. no p2p allowed";
        return;
    }
    m_p2pInitiator = true;
    m_p2pInvitationSent = true;
    initiateP2PServer();
}

void RoomApi::turnOffP2Pmode()
{
    if (m_p2pModeOn)
        VLOG << "turnOffP2Pmode";
    m_p2pModeOn = false;
    m_peerConnected = false;
    m_p2pInitiator = false;
    m_p2pInviteReceived = false;
    m_p2pInvitationSent = false;
    m_peerUserId = 0;
    stopP2P();
    onNeedKeyFrame();
}

void RoomApi::handlePeerConnected()
{
    m_p2pModeOn = true;
    m_peerConnected = true;
    VLOG << "Connected To Peer";
    onPeerConnected();
    onNeedKeyFrame();
}

void RoomApi::handlePeerConnectionFailed()
{
    VLOG << "Peer connection failed";
    m_peerConnected = false;
    turnOffP2Pmode();
    onPeerConnectionFailed();
}

void RoomApi::handlePeerStopped()
{
    VLOG << "Peer client Stopped";
    m_peerConnected = false;
    turnOffP2Pmode();
    onPeerStopped();
}

void RoomApi::handleConnectionFailed()
{
    onConnectionFailed();
    turnOffP2Pmode();
}

MeetingInfo* RoomApi::readAddressBlock(uint64_t inviter, uint64_t invitee, ObjMsg& m)
{
    const uint8_t proxy = readU8(m);
    const uint32_t localIPv4 = m.readIPv4();
    const uint16_t localPort1 = readU16(m);
    const uint16_t localPort2 = readU16(m);
    const uint32_t mappedIPv4 = m.readIPv4();
    const uint16_t mappedPort1 = readU16(m);
    const uint16_t mappedPort2 = readU16(m);
    const uint16_t tcpPort = readU16(m);
    return new MeetingInfo(QString(), inviter, invitee, localIPv4, localPort1, localPort2, mappedIPv4, mappedPort1,
        mappedPort2, tcpPort, proxy == 1 ? 1 : 0);
}

void RoomApi::setMeetingInfo(MeetingInfo* info)
{
    if (m_meetingInfo)
        m_meetingInfo->release();
    m_meetingInfo = info;
}

void RoomApi::rcv_OP_P2P_INVITE_V2(ObjMsg& m)
{
    VLOG << "Received an invite to connect P2P";
    const uint64_t inviter = readU64(m);
    const uint64_t invitee = readU64(m);
    // Only another participant of this room may invite, and only this client.
    if (inviter == m_localUserId || !findUser(inviter) || invitee != m_localUserId) {
        VLOG << "P2P invitation from " << inviter << " to " << invitee << " refused: not a peer in this room";
        return;
    }
    MeetingInfo* info = readAddressBlock(inviter, m_localUserId, m);
    readU8(m); // platform code, not used
    if (!peerVersionAllowed(m.readString())) {
        info->release();
        return;
    }
    setMeetingInfo(info);
    m_p2pInviteReceived = true;
    initiateP2PServer();
}

void RoomApi::rcv_OP_P2P_ACCEPT(ObjMsg& m)
{
    VLOG << "Received ok to connect P2P";
    const uint64_t inviter = readU64(m);
    const uint64_t invitee = readU64(m);
    // Only the answer of the peer this client invited may point the link at its addresses.
    if (!m_p2pModeOn || !m_p2pInvitationSent || inviter != m_localUserId || invitee == 0 || invitee != m_peerUserId) {
        VLOG << "P2P acceptance from " << invitee << " refused: no invitation of ours is waiting for it";
        return;
    }
    setMeetingInfo(readAddressBlock(m_localUserId, invitee, m));
    onP2PAccept(invitee);
}
