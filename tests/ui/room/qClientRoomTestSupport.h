#pragma once
// The room bridge under test: a manager model that records what the room asks of the manager, a room
// object that exposes what the room window would reach, and a loopback address that takes connections
// and never answers.
#include "base/globals.h"
#include "base/objMsg.h"
#include "engine/qMsgEvent.h"
#include "engine/vEngine.h"
#include "protocol/mgrApiTypes.h"
#include "recordingRoomHost.h"
#include "support/testReceiver.h"
#include "ui/models/mgrModel.h"
#include "ui/room/qClientRoom.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace roomtest {

// Carries a manager session's thread messages to the GUI thread as the main window does: in a QMsgEvent
// (an undelivered one frees its message), handled by the message's target or the session.
class ManagerBridge : public QObject {
public:
    explicit ManagerBridge(VMsgReceiver* session)
        : m_session(session)
    {
    }
    void post(VThreadMsg* msg) { postMsgEvent(this, new QMsgEvent(msg)); }
    bool event(QEvent* event) override { return deliverMsgEvent(event, m_session) || QObject::event(event); }

private:
    VMsgReceiver* m_session;
};

// A manager model whose requests are kept instead of sent; its threads' messages reach the GUI thread.
class RecordingModel : public MgrModel {
public:
    RecordingModel()
        : MgrModel(QStringLiteral("mgr.palvek.test"), QString::fromLatin1(kClientVersion), -1)
    {
        relay()->forwardTo<RecordingModel>();
    }
    ~RecordingModel() override
    {
        stop();
        QCoreApplication::sendPostedEvents(&m_bridge);
    }
    void postMsg(VThreadMsg* msg) override { m_bridge.post(msg); }
    void send(ObjMsg* msg) override
    {
        if (!msg)
            return;
        sentOpcodes.append(msg->opcode());
        msg->release();
    }
    void requestProfileImages(const QList<ImageRequest>& requests, int kind) override
    {
        imageRequests.append(requests);
    }

    QList<uint16_t> sentOpcodes;
    QList<QList<ImageRequest>> imageRequests;

private:
    ManagerBridge m_bridge { this };
};

// A manager model as the main window hosts it, for the loopback servers: its threads' messages reach the
// GUI thread and the manager's admission goes to the room whose window asked for it.
class LinkModel : public MgrModel {
public:
    LinkModel()
        : MgrModel(QStringLiteral("mgr.palvek.test"), QString::fromLatin1(kClientVersion), -1)
    {
        relay()->forwardTo<LinkModel>();
    }
    ~LinkModel() override
    {
        stop();
        QCoreApplication::sendPostedEvents(&m_bridge);
    }
    void postMsg(VThreadMsg* msg) override { m_bridge.post(msg); }
    void onEnterRoomResponse(const RoomAdmission& a) override
    {
        for (int i = 0; i < numVClientRooms(); ++i) {
            ManagerRoomLink* link = vClientRoomAt(i);
            if (link->roomEntryInfo().windowId != a.windowId)
                continue;
            if (auto* room = dynamic_cast<RoomApi*>(link))
                room->onEnterRoomInfo(a.roomId, a.secondId, a.roomKey, a.session, a.roomName, 1, a.role,
                    uint8_t(a.permissions.size()), reinterpret_cast<const uint8_t*>(a.permissions.constData()),
                    a.options, a.proxies, a.strategy, a.probeDelay, a.requestTimeMs);
            return;
        }
    }
    void stopThreads(bool) override { }

private:
    ManagerBridge m_bridge { this };
};

// A room object as the room window derives it.
class TestRoom : public QClientRoom {
public:
    TestRoom(RoomWindowHost* host, MgrModel* manager, uint64_t userId = 2001)
        : QClientRoom(host, manager, userId, QStringLiteral("Cara Test"), 0, -1)
    {
        waitForEngine();
    }
    // As every class below the room window's: the engine stops reaching the object before any part of
    // it goes.
    ~TestRoom() override { detachFromEngine(); }

    using QClientRoom::rememberSnapshotFile;
    using QClientRoom::roomRelay;

    void onRoomProxyPing(uint32_t ms) override { pings.append(ms); }
    // Returns once the engine thread has handled everything the room posted to it so far (and has set
    // itself up): from then on the room may write again what the engine reads when it handles a request.
    void waitForEngine()
    {
        auto* probe = new TestReceiver;
        engine()->postMsg(new VThreadMsg(0, probe));
        probe->waitForMessages(1);
        probe->release();
    }

    QList<uint32_t> pings;
};

// Takes TCP connections on a loopback address and never says a word: a room proxy that does not answer.
class SilentServer {
public:
    SilentServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                socket->setParent(&m_server);
        });
    }
    QList<RoomConnectionInfo> servers(uint16_t giveUpSeconds = 0, const QString& giveUpText = QString()) const
    {
        RoomConnectionInfo info;
        info.address = QStringLiteral("127.0.0.1");
        info.ports = { m_server.serverPort() };
        info.number = giveUpSeconds;
        info.text = giveUpText;
        return { info };
    }

private:
    QTcpServer m_server;
};

} // namespace roomtest
