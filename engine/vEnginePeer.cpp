// The peer-link half of the room engine: creating, driving and stopping the link, what it may deliver,
// and the replay of the controller's keyboard and mouse input.
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "engine/inputPlayer.h"
#include "engine/roomClient.h"
#include "engine/vEngine.h"
#include "engine/vP2P.h"
#include "engine/vSslSocket.h"
#include "protocol/opcodes.h"

#include <QTimer>

QString VEngine::stunHost() const
{
    if (!m_roomClient)
        return QString();
    if (VSslSocket* winner = m_roomClient->winner())
        return winner->host();
    return m_roomClient->serverAddress().toString();
}

bool VEngine::createPeerLink()
{
    if (!gAllowP2P.load(std::memory_order_relaxed))
        return false;
    if (m_peerLink) {
        m_peerLink->stop();
        m_peerLink->deleteLater();
        m_peerLink = nullptr;
    }
    m_p2pFailCount = 0;
    m_peerLink = new VP2P(this);
    if (m_roomClient)
        m_peerLink->setRoomKey(m_roomClient->roomKey());
    connect(m_peerLink, &VP2P::connectionSuccess, this, &VEngine::onP2PConnected);
    connect(m_peerLink, &VP2P::connectionFailed, this, &VEngine::onP2PFailedConnection);
    connect(m_peerLink, &VP2P::connectionLost, this, &VEngine::onP2PLostConnection);
    connect(m_peerLink, &VP2P::netmsg, this, &VEngine::onPeerMessage);
    connect(m_peerLink, &VP2P::haveUDP, this, &VEngine::onHaveP2PUDP);
    connect(m_peerLink, &VP2P::havePorts, this, &VEngine::onHavePorts);
    connect(m_peerLink, &VP2P::streamEmpty, this, &VEngine::onStreamEmpty);
    m_peerLink->start();
    if (!m_metricsTimer) {
        m_metricsTimer = new QTimer(this);
        connect(m_metricsTimer, &QTimer::timeout, this, &VEngine::onP2pMetricTimer);
        m_metricsTimer->start(kP2PMetricsIntervalMs);
    }
    return true;
}

void VEngine::startP2PServer(VThreadMsg* msg)
{
    if (!gAllowP2P.load(std::memory_order_relaxed))
        return;
    vlogPrintf("Room(id=%llu)   ___ Start P2P  ___", static_cast<unsigned long long>(m_roomId.load()));
    if (!m_peerLink && !createPeerLink())
        return;
    const quint64 user = msg->count() > 0 ? quint64(msg->at(0).toInt64()) : m_userId.load();
    const Guid guid = msg->count() > 1 ? msg->at(1).toGuid() : Guid();
    const quint32 local = msg->count() > 2 ? quint32(msg->at(2).toInt64()) : 0;
    const quint32 second = msg->count() > 3 ? quint32(msg->at(3).toInt64()) : 0;
    const bool viaProxy = msg->count() > 4 && msg->at(4).toInt64() != 0;
    const quint16 port = msg->count() > 5 ? quint16(msg->at(5).toInt64()) : 0;
    m_peerLink->startServer(user, guid, local, second, viaProxy, port);
}

void VEngine::acceptP2P(VThreadMsg* msg)
{
    if (!gAllowP2P.load(std::memory_order_relaxed))
        return;
    if (!m_peerLink && !createPeerLink())
        return;
    auto at = [msg](int i) { return msg->count() > i ? msg->at(i).toInt64() : 0; };
    PeerLinkBuddy buddy;
    buddy.userId = quint64(at(1));
    buddy.viaProxy = at(2) != 0;
    buddy.localIPv4 = quint32(at(3));
    buddy.localPort1 = quint16(at(4));
    buddy.localPort2 = quint16(at(5));
    buddy.mappedIPv4 = quint32(at(6));
    buddy.mappedPort1 = quint16(at(7));
    buddy.mappedPort2 = quint16(at(8));
    buddy.tcpPort = quint16(at(9));
    m_peerLink->acceptInvite(quint64(at(0)), buddy);
}

void VEngine::stopP2P()
{
    if (!m_peerLink)
        return;
    if (m_peerLink->carriesAudio()) {
        requestKeyFrames();
        vlogPrintf("Room(id=%llu)   ___ Stop P2P  ___", static_cast<unsigned long long>(m_roomId.load()));
    }
    VP2P* link = m_peerLink;
    m_peerLink = nullptr;
    link->stop();
    link->deleteLater();
    m_peerUdp.store(false);
    m_p2pFailCount = 0;
}

bool VEngine::videoOnPeerLink() const
{
    return !m_recording.load() && m_peerLink && m_peerLink->carriesVideo();
}

void VEngine::countPeerVideoRefused()
{
    if (++m_p2pFailCount <= kMaxP2PFailCount)
        return;
    VLOG << "p2pFailCount too high. shut it down.";
    stopP2P();
}

void VEngine::onPeerMessage(ObjMsg* msg)
{
    if (!msg)
        return;
    bool take = false;
    switch (msg->opcode()) {
    case OP_STREAM_FRAME:
    case OP_AUDIO:
    case OP_VIDEO_STREAM:
    case kOpVideoStreamAlt:
        take = true;
        break;
    case OP_KEYBD_INPUT:
    case OP_MOUSE_INPUT:
        // Only the peer link of the participant who holds control may carry input.
        take = m_peerLink && m_inputPlayer->controller() != 0
            && m_peerLink->buddy().userId == m_inputPlayer->controller();
        break;
    default:
        break;
    }
    if (!take) {
        msg->release();
        return;
    }
    onNetworkMessage(msg);
}

void VEngine::onKeyboardInput(ObjMsg* msg)
{
    if (msg)
        m_inputPlayer->acceptKeyboard(*msg, m_userId.load(), m_remoteInput.load());
}

void VEngine::onMouseInput(ObjMsg* msg)
{
    if (msg)
        m_inputPlayer->acceptMouse(*msg, m_userId.load(), m_remoteInput.load());
}
