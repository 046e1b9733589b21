#pragma once
// A room window whose chat runs for real: what it sends to the room is recorded, the test chooses
// whether the room is connected and whether the window is active or minimised, and invitations and
// closes are recorded. Also: a manager model's language list, filled as the manager's answer does.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "roomLifecycleSupport.h"
#include "store/chatRecords.h"
#include "support/msgBytes.h"
#include "ui/chat/chatWidget.h"
#include "ui/foundation/toast.h"
#include "ui/models/mgrModel.h"
#include "ui/room/roomChatTab.h"
#include "ui/room/roomWidget.h"

#include <QApplication>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>

namespace roomtest {

// What went to the room: opcode and the bytes after the header.
struct ChatSent {
    uint16_t opcode;
    QByteArray bytes;
};

class ChatRoom : public RoomWidget {
public:
    ChatRoom(int kind, RoomWindowHost* host, MgrModel* model, uint64_t userId = 7,
        const QString& name = QStringLiteral("Ann Lee"))
        : RoomWidget(kind, host, model, userId, name, 1, -1)
    {
    }
    ~ChatRoom() override { detachFromEngine(); }

    bool connected = true;
    bool active = false;
    bool minimized = false;
    QList<ChatSent> sent;
    QList<QPair<bool, bool>> invitationHookCalls; // (selected, flag) of each call of the invitation hook
    int closes = 0;

    void send(ObjMsg* msg, SendFlag, SendStream) override
    {
        if (!msg)
            return;
        sent.append({ msg->opcode(), testsupport::payloadBytes(*msg) });
        msg->release();
    }
    QList<uint16_t> opcodes() const
    {
        QList<uint16_t> list;
        for (const ChatSent& m : sent)
            list << m.opcode;
        return list;
    }
    bool inviteOtherUsers(bool selected, bool flag) override
    {
        invitationHookCalls.append({ selected, flag });
        return false;
    }
    void closeRoom() override { ++closes; }
    // The room's permissions become exactly these, and the window applies them.
    void grant(std::initializer_list<RoomPermission> ids)
    {
        const QByteArray bytes = roomtest::permissionBytes(ids);
        setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
        applyPermissions();
    }
    void addPerson(uint64_t userId, const QString& name)
    {
        addUser(userId, name, QString(), 1, QString(), QString(), QString(), 3, 0, nullptr, 0);
    }
    void setPrefs(bool showChatOnReceive, bool popupOnChat, bool bringFront = false, bool popupOnQuestion = false)
    {
        UserPrefs prefs = userPrefs();
        prefs.showChatOnRcvMsg = showChatOnReceive;
        prefs.showPopupOnChat = popupOnChat;
        prefs.bringFrontAtChat = bringFront;
        prefs.showPopupOnQuestion = popupOnQuestion;
        setUserPrefs(prefs);
    }

protected:
    bool roomConnected() const override { return connected; }
    bool chatWindowActive() const override { return active; }
    bool chatWindowMinimized() const override { return minimized; }
};

// A chat line from someone, at a time (0: a minute from now, later than any window's creation).
inline ChatRecord chatLine(uint64_t senderId, const QString& sender, const QString& text, uint32_t time = 0,
    const QString& language = QStringLiteral("en"))
{
    if (time == 0)
        time = uint32_t(QDateTime::currentSecsSinceEpoch() + 60);
    return ChatRecord(sender, text, QString(), senderId, language, time, ChatLineLanguage);
}

// The toasts on screen (top-level windows of their own); the caller deletes them.
inline QList<Toast*> openToasts()
{
    QList<Toast*> toasts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<Toast*>(w))
            toasts << t;
    return toasts;
}

// The manager's answer to the translation-language request, as the manager server sends it.
inline void giveTranslationLanguages(MgrApi& manager, const QList<QPair<QString, QString>>& languages)
{
    auto* msg = new ObjMsg(OP_GET_TEXT_TRANS_LANGS_RESP);
    msg->writeU64(0);
    msg->writeU16(0);
    msg->writeU16(uint16_t(languages.size()));
    for (const auto& l : languages) {
        msg->writeString(l.first);
        msg->writeString(l.second);
        msg->writeString(QString());
    }
    msg->finalize();
    msg->rewindPayload();
    manager.onMessage(msg);
}

} // namespace roomtest
