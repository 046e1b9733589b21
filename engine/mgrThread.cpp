#include "engine/mgrThread.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/tsanAnnotations.h"
#include "base/userPrefs.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"

#include <QHostAddress>
#include <QThread>

namespace {

bool isPrivateOrLocal(quint32 address)
{
    const quint32 top = address >> 24;
    return QClient::isPrivateIPv4(address) || top == 127 || (address >> 16) == 0xA9FE || address == 0;
}

QString ipv4Text(quint32 address)
{
    return address ? QHostAddress(address).toString() : QString();
}

} // namespace

bool stopThreadWithin(VThread* thread, int64_t timeoutMs)
{
    thread->stop();
    for (int64_t waited = 0;; waited += kSessionThreadStopStepMs) {
        if (thread->waitForEnd(0))
            return true;
        if (waited >= timeoutMs)
            return false;
        QThread::msleep(static_cast<unsigned long>(kSessionThreadStopStepMs));
    }
}

MgrClient::MgrClient(MgrThread* thread)
    : m_thread(thread)
{
    setObjectName(QStringLiteral("MgrClient"));
}

void MgrClient::onServerMessage(ObjMsg* msg)
{
    m_thread->post(kMgrMsgReceived, msg);
}

void MgrClient::onServerConnected()
{
    m_thread->publishState();
    m_thread->post(kMgrMsgConnected);
    m_thread->readLocalAddresses();
}

void MgrClient::onServerLost()
{
    VLOG << "Lost connection to manager";
    m_thread->publishState();
    m_thread->post(kMgrMsgLost);
}

void MgrClient::onServerFailed()
{
    m_thread->publishState();
    m_thread->post(kMgrMsgFailed);
}

void MgrClient::onCertificatesRefused()
{
    m_thread->post(kMgrMsgCertificateRefused);
}

MgrThread::MgrThread(const QString& fallbackHost)
    : m_fallbackHost(fallbackHost)
{
    QThread::setObjectName(QStringLiteral("MgrThread"));
    // Emitted in the link thread itself, after the clean-up.
    connect(this, &QThread::finished, this, &MgrThread::onThreadFinished, Qt::DirectConnection);
}

MgrThread::~MgrThread()
{
    // Sends posted after the link thread ended still hold their message.
    dropQueued(&MgrThread::freeSendPayload);
    if (m_receiver)
        m_receiver->release();
}

void MgrThread::freeSendPayload(VThreadMsg* msg)
{
    if (msg->code() == kMgrMsgSend && msg->object()) {
        static_cast<ObjMsg*>(msg->object())->release();
        msg->setObject(nullptr);
    }
}

void MgrThread::setReceiver(VMsgReceiver* receiver)
{
    if (receiver)
        receiver->addRef();
    if (m_receiver)
        m_receiver->release();
    m_receiver = receiver;
}

QString MgrThread::localIPv6Text() const
{
    std::lock_guard<std::mutex> lock(m_ipv6Lock);
    return m_ipv6Text;
}

QList<RoomConnectionInfo> MgrThread::serverList() const
{
    RoomConnectionInfo entry;
    entry.hostName = gIMServer.isEmpty() ? m_fallbackHost : gIMServer;
    entry.sslStrategy = kSslFullValidation;
    entry.ports = { kMgrFirstPort, kMgrSecondPort };
    return { entry };
}

void MgrThread::onThreadStart()
{
    VQthread::onThreadStart();
    m_client = new MgrClient(this);
    publishState();
}

void MgrThread::cleanVThread()
{
    if (!m_client)
        return;
    m_client->stop(true);
    delete m_client;
    m_client = nullptr;
    publishState();
}

void MgrThread::onThreadFinished()
{
    post(kMgrMsgThreadEnded);
    // The last thing the thread does: whoever sees it end takes this over (base/vqthread.cpp).
    tsanHandOver(static_cast<VThread*>(this));
}

void MgrThread::post(int32_t code, ObjMsg* msg)
{
    if (!m_receiver) {
        if (msg)
            msg->release();
        return;
    }
    VThreadMsg* out = m_receiver->newMsg(code, nullptr);
    out->setObject(msg);
    m_receiver->postMsg(out);
}

void MgrThread::publishState()
{
    m_clientStopped.store(!m_client || m_client->stopped(), std::memory_order_release);
    m_usedProxy.store(m_client && m_client->usedProxy(), std::memory_order_release);
}

void MgrThread::onThreadMsg(VThreadMsg* msg)
{
    switch (msg->code()) {
    case kMgrMsgConnect:
        if (m_client) {
            m_client->noteSent(false);
            m_client->connectToSvr(serverList(), 0, 0);
        }
        break;
    case kMgrMsgSend:
        sendToServer(static_cast<ObjMsg*>(msg->object()));
        msg->setObject(nullptr);
        break;
    case kMgrMsgStop:
        if (m_client)
            m_client->stop(true);
        break;
    case kMgrMsgReadAddresses:
        if (m_client)
            readLocalAddresses();
        break;
    default:
        break;
    }
    publishState();
}

void MgrThread::sendToServer(ObjMsg* msg)
{
    if (!msg)
        return;
    if (!m_client || state() != StateRunning) {
        msg->release();
        return;
    }
    m_client->noteSent(msg->opcode() == OP_DISCONNECT_SESSION);
    m_client->send(msg);
}

void MgrThread::readLocalAddresses()
{
    if (!m_client || !m_client->winner())
        return;
    MgrClient& client = *m_client;
    client.setLocalAddresses(0, 0, QString(), QString());
    quint32 local = 0;
    bool isV4 = false;
    local = client.winner()->localAddress().toIPv4Address(&isV4);
    if (!isV4)
        local = 0;
    if (isPrivateOrLocal(local)) {
        const quint32 pub = client.findPublicIPv4(QString());
        if (pub)
            local = pub;
    }
    const QString localText = ipv4Text(local);
    quint32 second = client.findPublicIPv4(localText);
    if (!second)
        second = client.firstPrivateIPv4();
    if (second && ipv4Text(second) == localText)
        second = 0;

    QString v6Text;
    quint8 v6Bytes[16] = {};
    const bool haveV6 = client.findIPv6Address(v6Text, v6Bytes, QString());
    if (haveV6)
        VLOG << "My local IPV6: " << v6Text;

    m_localIPv4.store(local, std::memory_order_release);
    m_secondIPv4.store(second, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(m_ipv6Lock);
        m_ipv6Text = haveV6 ? v6Text : QString();
        for (int i = 0; i < 16; ++i)
            m_ipv6Bytes[i] = haveV6 ? v6Bytes[i] : 0;
    }
    QString secondText;
    if (second) {
        secondText = ipv4Text(second);
        if (QClient::isPrivateIPv4(second)) {
            PVQSettings settings;
            settings.beginGroup(QStringLiteral("Settings"));
            m_mappedPort.store(
                quint16(settings.value(QStringLiteral("mappedPort"), 0).toUInt()), std::memory_order_release);
            settings.endGroup();
        }
    }
    client.setLocalAddresses(local, second, localText, secondText);
    VLOG << "My " << client.connectionText();
}
