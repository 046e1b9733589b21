#pragma once
// A room model on a real room session (engine thread included) whose engine messages are handled on
// the GUI thread, as the room bridge carries them. It takes hand-built server messages, sets the own
// permissions, and records the notifications that the layers above would see.
#include "base/objMsg.h"
#include "engine/vEngine.h"
#include "support/msgBytes.h"
#include "support/threadCalls.h"
#include "ui/models/roomModel.h"

#include <QCoreApplication>
#include <QStringList>
#include <initializer_list>

namespace roomtest {

class SessionRoomModel : public RoomModel {
public:
    SessionRoomModel(VClientManager* manager, uint64_t ownUserId)
        : RoomModel(manager, ownUserId, true, 0, 0)
    {
    }
    ~SessionRoomModel() override
    {
        detachFromEngine();
        QCoreApplication::sendPostedEvents(&m_context);
    }
    void postMsg(VThreadMsg* msg) override
    {
        testsupport::postCall(&m_context, [this, msg] {
            onThreadMsg(msg);
            freeRoomMsgPayload(msg);
            delete msg;
        });
    }

    // The own permissions: exactly the ids given.
    void grant(std::initializer_list<RoomPermission> ids)
    {
        uint8_t bytes[12] = {};
        for (RoomPermission permission : ids) {
            const int id = int(permission);
            bytes[id / 8] |= uint8_t(0x80u >> (id % 8));
        }
        setOwnPermissionBytes(12, bytes);
    }
    void receive(uint16_t opcode, const QByteArray& payload) { onMessage(testsupport::receivedMsg(opcode, payload)); }

    // ---- Recorded notifications ----
    void showUserProfile(uint64_t userId) override { profiles << userId; }
    void reloadContentTree() override
    {
        seen << QStringLiteral("reloadContentTree");
        RoomModel::reloadContentTree();
    }
    void onMeetingRoleChanged(uint64_t userId, int role) override
    {
        seen << QStringLiteral("onMeetingRoleChanged %1 %2").arg(userId).arg(role);
        RoomModel::onMeetingRoleChanged(userId, role);
    }
    void onSpeakingStopped(uint64_t userId) override
    {
        seen << QStringLiteral("onSpeakingStopped %1").arg(userId);
        RoomModel::onSpeakingStopped(userId);
    }
    void onHandsUpChanged() override { seen << QStringLiteral("onHandsUpChanged"); }
    void onPollResult(int yes, int no, int people) override
    {
        seen << QStringLiteral("onPollResult %1 %2 %3").arg(yes).arg(no).arg(people);
    }
    void onPollStateChanged(int vote) override { seen << QStringLiteral("onPollStateChanged %1").arg(vote); }
    void onParticipantPermissionsChanged() override { seen << QStringLiteral("onParticipantPermissionsChanged"); }

    QList<uint64_t> profiles;
    QStringList seen;

private:
    testsupport::CallTarget m_context;
};

} // namespace roomtest
