#pragma once
// The link to the manager server, in a thread of its own. MgrThread is a VQthread; MgrClient, the
// connection manager of the manager link, lives inside it. The manager session talks to it only by
// thread messages and reads a few published address values.
#include "base/vqthread.h"
#include "engine/client.h"
#include "protocol/mgrApiTypes.h"

#include <QString>
#include <atomic>
#include <mutex>

class MgrThread;
class VThread;

// A session ending its threads looks this often whether one has ended, so a stop costs only as long as
// the threads take, not whole-second steps.
constexpr int64_t kSessionThreadStopStepMs = 10;
// Stops the thread and waits for its end in steps of kSessionThreadStopStepMs; false when it has not
// ended within timeoutMs.
bool stopThreadWithin(VThread* thread, int64_t timeoutMs);

// Messages the link thread takes.
constexpr int32_t kMgrMsgConnect = 10;
constexpr int32_t kMgrMsgSend = 11;
constexpr int32_t kMgrMsgStop = 14;
constexpr int32_t kMgrMsgReadAddresses = 129;
// Messages the link thread posts to its receiver.
constexpr int32_t kMgrMsgReceived = 12;
constexpr int32_t kMgrMsgThreadEnded = 16;
constexpr int32_t kMgrMsgConnected = 24;
constexpr int32_t kMgrMsgLost = 25;
constexpr int32_t kMgrMsgFailed = 26;
// Every probe of a connection attempt refused the server's certificate (posted before kMgrMsgFailed).
constexpr int32_t kMgrMsgCertificateRefused = 27;

constexpr quint16 kMgrFirstPort = 5228;
constexpr quint16 kMgrSecondPort = 443;

class MgrClient : public QClient {
    Q_OBJECT

public:
    explicit MgrClient(MgrThread* thread);

    // Also true while the last message sent was the session's disconnect.
    bool stopped() const { return shuttingDown() || m_disconnectSent; }
    void noteSent(bool disconnect) { m_disconnectSent = disconnect; }

protected:
    void onServerMessage(ObjMsg* msg) override;
    void onServerConnected() override;
    void onServerLost() override;
    void onServerFailed() override;
    void onCertificatesRefused() override;

private:
    MgrThread* m_thread;
    bool m_disconnectSent = false;
};

class MgrThread : public VQthread {
    Q_OBJECT

public:
    explicit MgrThread(const QString& fallbackHost);
    ~MgrThread() override;

    // Set before start(); every message of the link goes to it. The thread holds one reference.
    void setReceiver(VMsgReceiver* receiver);
    VMsgReceiver* receiver() const { return m_receiver; }

    void onThreadMsg(VThreadMsg* msg) override;
    void onThreadStart() override;
    void cleanVThread() override;

protected:
    // A send that reaches the thread once it stopped still holds its message.
    void onMsgDropped(VThreadMsg* msg) override { freeSendPayload(msg); }
    static void freeSendPayload(VThreadMsg* msg);

public:
    // Published by the link thread, read from any thread.
    bool clientStopped() const { return m_clientStopped.load(std::memory_order_acquire); }
    bool usedProxy() const { return m_usedProxy.load(std::memory_order_acquire); }
    quint32 localIPv4() const { return m_localIPv4.load(std::memory_order_acquire); }
    quint32 secondIPv4() const { return m_secondIPv4.load(std::memory_order_acquire); }
    quint16 mappedPort() const { return m_mappedPort.load(std::memory_order_acquire); }
    QString localIPv6Text() const;
    QString fallbackHost() const { return m_fallbackHost; }
    // The server list of a connection attempt: the process's manager host, else the fallback host.
    QList<RoomConnectionInfo> serverList() const;

    // Link thread only.
    MgrClient* client() const { return m_client; }
    void post(int32_t code, ObjMsg* msg = nullptr);
    void readLocalAddresses();
    void publishState();

public slots:
    void onThreadFinished();

private:
    void sendToServer(ObjMsg* msg);

    const QString m_fallbackHost;
    std::atomic<quint32> m_localIPv4 { 0 };
    std::atomic<quint32> m_secondIPv4 { 0 };
    std::atomic<quint16> m_mappedPort { 0 };
    mutable std::mutex m_ipv6Lock;
    QString m_ipv6Text;
    quint8 m_ipv6Bytes[16] = {};
    VMsgReceiver* m_receiver = nullptr;
    MgrClient* m_client = nullptr;
    std::atomic<bool> m_clientStopped { true };
    std::atomic<bool> m_usedProxy { false };
};
