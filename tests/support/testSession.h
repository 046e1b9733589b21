/*
 * Lets a test drive a real VClientManager and see what it did. Messages posted from any thread are
 * queued on m_context and handled when its thread runs events. Overridden callbacks append a line
 * of text to calls, which called() searches by prefix, while send notes opcodes and can hold the
 * traffic back.
 */
#pragma once
// A manager session as the application's bridge would host it: messages posted to it from any thread are
// handled on the GUI thread, and the callbacks the shell overrides are recorded.
#include "base/objMsg.h"
#include "engine/vClientManager.h"
#include "support/threadCalls.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <atomic>

class TestSession : public VClientManager {
public:
    TestSession()
        : VClientManager(QStringLiteral("mgr.palvek.test"), QString::fromLatin1(kClientVersion), -1)
    {
        relay()->forwardTo<TestSession>();
    }
    ~TestSession() override
    {
        // Both steps belong in this destructor: once it ends, m_context and the overrides are
        // gone. Stopping comes first so that the delivery below also covers what was posted during
        // the stop.
        stop();
        // What the threads posted before they ended is still queued; handle it before going away.
        QCoreApplication::sendPostedEvents(&m_context);
    }

    using MgrApi::m_baseUrl;
    using MgrApi::m_connected;
    using MgrApi::m_sessionGuid;
    using MgrApi::m_userId;
    using MgrApi::m_usingQtAudio;

    void postMsg(VThreadMsg* msg) override
    {
        // m_context lives in the thread that built the session, so onThreadMsg runs there
        // whichever thread posted. The queued call deletes msg after handling it.
        testsupport::postCall(&m_context, [this, msg] {
            onThreadMsg(msg);
            deleteMsg(msg);
        });
    }
    void send(ObjMsg* msg) override
    {
        // The opcode is read before msg is released or passed on.
        if (msg)
            sentOpcodes.append(msg->opcode());
        if (recordOnly) {
            // Nothing is sent on this path, so the message is released here instead.
            if (msg)
                msg->release();
            return;
        }
        VClientManager::send(msg);
    }
    // Noted without calling the base class, like the callbacks below, so the base's own handling
    // does not run.
    void stopThreads(bool wait) override { calls << QStringLiteral("stopThreads %1").arg(wait ? 1 : 0); }
    void onLostServerConnection() override { calls << QStringLiteral("onLostServerConnection"); }
    void onSslConnectError() override { calls << QStringLiteral("onSslConnectError"); }
    void onManagerConnected() override { calls << QStringLiteral("onManagerConnected"); }
    void onHandshakeFailed() override { calls << QStringLiteral("onHandshakeFailed"); }
    void onAcctLogonInfo(const QString& account, uint8_t kind, const QString&) override
    {
        calls << QStringLiteral("onAcctLogonInfo %1 %2").arg(account).arg(kind);
    }
    void onLogonSuccess() override { calls << QStringLiteral("onLogonSuccess %1").arg(userId()); }
    void onRoomList() override { calls << QStringLiteral("onRoomList %1").arg(roomCount()); }
    void onUserInfo() override { calls << QStringLiteral("onUserInfo"); }
    void onPresenceInfo(ObjMsg*) override { calls << QStringLiteral("onPresenceInfo"); }
    void onEnterRoomResponse(const RoomAdmission& a) override
    {
        calls << QStringLiteral("onEnterRoomResponse %1 %2").arg(a.windowId).arg(a.roomId);
    }
    void onEnterRoomRefused(int32_t windowId, uint16_t code, int, const QString&, const QString&, bool) override
    {
        calls << QStringLiteral("onEnterRoomRefused %1 %2").arg(windowId).arg(code);
    }
    void onRequestFailed(uint16_t command, uint16_t code, const QString&, const QString&) override
    {
        calls << QStringLiteral("onRequestFailed %1 %2").arg(command).arg(code);
    }
    void connectToMgr() override
    {
        // Unlike the callbacks above, this one still does the real work after counting.
        ++connectCount;
        VClientManager::connectToMgr();
    }

    bool called(const QString& prefix) const
    {
        // A prefix can match more than intended: "onRequestFailed 12" also finds "onRequestFailed
        // 123 4", while a trailing space pins the number.
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                return true;
        return false;
    }

    testsupport::CallTarget m_context;
    QStringList calls;
    QList<uint16_t> sentOpcodes;
    bool recordOnly = false;
    int connectCount = 0;
};
