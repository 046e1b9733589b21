#pragma once
// The room link: everything a room's engine thread needs to talk to the room proxy. A connection manager
// for the TLS link, whose messages pass a UserStreamer (fragments, acknowledgements, bulk packing), plus
// the UDP link (run by a UdpSocketRunner in a thread of its own), the TCP cipher socket on port 5229 and
// the optional plain-TCP link to a video-analytics server. Everything received on any link ends in
// netmsg; round trips and the connection report go to the owner through RoomLinkHost.
//
// Created, used and deleted in the engine thread only.
#include "engine/client.h"
#include "engine/linkTrafficStats.h"
#include "engine/queuedMsg.h"
#include "engine/userStreamer.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <cstdint>

class ObjMsg;
class StreamFrame;
class UdpSocketRunner;
class VTcpSocket;

// What the owner of a room link (the room's engine) is told besides the signals.
class RoomLinkHost {
public:
    virtual ~RoomLinkHost() = default;
    virtual void onRoomProxyRoundTrip(quint32 ms) = 0;
    virtual void onRoomServerRoundTrip(quint32 ms) = 0;
    virtual void onRoomConnectionReport(const QList<ConnectionResult>& results) = 0;
};

// Messages of the room link without a name in the opcode table.
constexpr uint16_t kOpFrameAck = 900;
constexpr uint16_t kOpRoomPing = 905;
constexpr uint16_t kOpRoomProxyPingAnswer = 906;
constexpr uint16_t kOpRoomServerPingAnswer = 907;
constexpr uint16_t kOpVideoStreamAlt = 109;

constexpr int kRoomPingIntervalMs = 3000;
constexpr int kRoomPingFillerBytes = 1600;
constexpr int kUdpWatchIntervalMs = 3000;
constexpr int64_t kUdpBehindMs = 3200;
constexpr int64_t kUdpGiveUpMs = 9500;
constexpr int64_t kUdpPingAfterMs = 2999;
// Round trips longer than this are not counted.
constexpr int64_t kMaxRoundTripMs = 3599999;
constexpr quint16 kTcpCipherPort = 5229;
// How long the link's end waits for the UDP runner's thread.
constexpr unsigned long kUdpRunnerStopWaitMs = 1000;

class RoomClient : public QClient {
    Q_OBJECT

public:
    RoomClient(RoomLinkHost* host, const QString& sessionString, quint64 userId, LinkTrafficStats* stats,
        const StreamSettings& streamSettings = StreamSettings());
    ~RoomClient() override;

    // Stores the key; a running UDP link is closed for the rest of this link's life.
    void setRoomKey(const QByteArray& key);
    const QByteArray& roomKey() const { return m_roomKey; }
    void setSessionString(const QString& text) { m_sessionString = text; }
    void setRoomId(quint64 roomId) { m_roomId = roomId; }
    void setUdpPort(quint16 port) { m_udpPort = port; }
    quint64 roomId() const { return m_roomId; }
    quint64 userId() const { return m_userId; }
    quint16 udpPort() const { return m_udpPort; }

    // Sending; every operation takes over the caller's reference.
    void sendToRoom(ObjMsg* msg);
    void sendDirect(ObjMsg* msg, bool forceTls);
    void sendOnUdp(ObjMsg* msg);
    // Queues the frame's message and answers its length in bytes (0 when none could be built).
    int sendVideoFrame(const StreamFrame& frame, bool alternateOpcode);
    bool isVideoQueueEmpty(quint16 streamId) const;
    int queuedVideoFrames(quint16 streamId) const;
    void giveUpUdp();

    VTcpSocket* tcpCipherSocket() const { return m_tcpCipherSocket; }
    VTcpSocket* videoAnalyticsSocket() const { return m_vasSocket; }
    UserStreamer& streamer() { return m_streamer; }
    bool haveUdp() const { return m_haveUdp; }
    bool udpStarted() const { return m_udpStarted; }
    bool udpTried() const { return m_udpTried; }
    bool udpValid() const { return m_udpValid; }
    bool udpTimerActive() const { return m_udpTimer.isActive(); }
    bool pingTimerActive() const { return m_pingTimer.isActive(); }
    bool streamTimerActive() const { return m_streamTimer.isActive(); }
    // The thread of the running (or ending) UDP runner; null once it is gone.
    QThread* udpThread() const { return m_udpThread; }

    // Test seams: run an active timer's work now; false when the timer is not running.
    bool fireUdpTimerForTest();
    bool firePingTimerForTest();
    bool fireStreamTimerForTest();

public slots:
    void startUDP();
    void startTCP();
    void startVideoAnalytics();

    void onStreamTimer();
    void onUdpReady();
    void onUdpLost();
    void onUdpMsgHandled();
    void onUDPtimer();
    void onPingTimer();
    // Takes over the message's reference.
    void onUdpNetworkMessage(ObjMsg* msg);
    void onTcpCipherSocketReady(VTcpSocket* socket);
    void onTcpCipherMsg(ObjMsg* msg);
    void onLostTcpCipherConx(VTcpSocket* socket);
    void onFailedTcpCipherConnection(VTcpSocket* socket);
    void onVASSocketReady(VTcpSocket* socket);
    void onVASMsg(ObjMsg* msg);
    void onLostVASConx(VTcpSocket* socket);
    void onFailedVASConnection(VTcpSocket* socket);

signals:
    void lostroom();
    void failedroom();
    void connectedToES();
    // The receiver gets one reference.
    void netmsg(ObjMsg* msg);
    void streamEmpty(quint16 messageClass);
    void haveUDP(bool on);
    void setIsUdpLinkValid(bool valid);
    void closeUdpConnection();
    void sendUdpMessage(const QueuedMsg& msg);

protected:
    void onServerMessage(ObjMsg* msg) override;
    void onServerConnected() override;
    void onServerLost() override;
    void onServerFailed() override;
    void onConnectionReport(const QList<ConnectionResult>& results) override;

    virtual void streamQueueDrained(quint16 messageClass);
    // A complete received message of any link (from the streamer).
    virtual void deliver(ObjMsg* msg);

private slots:
    void onUdpReceived(const QueuedMsg& queued);
    // The runner's thread has ended: the runner and its thread are deleted here, in the link's thread.
    void onUdpThreadFinished();

private:
    friend class UserStreamer;
    void endUdp();
    // Waits up to ms for the runner's thread; when it ended, deletes the runner and the thread.
    bool deleteUdpRunner(unsigned long ms);
    void updateStreamTimer();
    void closeTcpSocket(VTcpSocket*& socket);
    void reportRoomPing(ObjMsg* msg, bool fromProxy);
    void acknowledgeFrame(ObjMsg* msg, bool versioned);

    RoomLinkHost* m_host;
    QString m_sessionString;
    QByteArray m_roomKey;
    VTcpSocket* m_tcpCipherSocket = nullptr;
    VTcpSocket* m_vasSocket = nullptr;
    bool m_haveUdp = false;
    UserStreamer m_streamer;
    // Runs from the link's connection to its loss, and only while the streamer has work: an idle room
    // link does not wake its thread.
    QTimer m_streamTimer;
    bool m_streamLinkUp = false;
    quint64 m_roomId = 0;
    quint16 m_udpPort = 0;
    bool m_udpStarted = false;
    bool m_udpTried = false;
    int64_t m_lastUdpReceiveMs = 0;
    bool m_udpValid = false;
    QTimer m_udpTimer;
    QTimer m_pingTimer;
    int64_t m_udpTickMs = 0;
    quint64 m_userId;
    LinkTrafficStats* m_stats;
    QThread* m_udpThread = nullptr;
    UdpSocketRunner* m_udpRunner = nullptr;
};
