#pragma once
// Handing a shared desktop's keyboard and mouse to another participant, as seen from one room: the
// sharer's offer, its withdrawal and taking control back, the controller's answer and release, Escape,
// the asks for control or for a share and their answers, the controller's input, the clipboard between
// the two partners, and a session that continues after the sharer's client restarts. The sharer's engine
// replays input only from the user told here, and only after that user accepted an offer.
//
// The room bridge owns it and forwards the room's control callbacks to it; the share session it runs on
// is the room's sharing. GUI thread only.
#include "ui/sharing/shareHost.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

class GiveControlQuery;
class MediaWidget;
class QClientRoom;
class RoomRequestQueue;
class VYesNoDialog;

class RoomRemoteControl : public QObject {
    // The texts keep the room bridge's translations.
    Q_DECLARE_TR_FUNCTIONS(QClientRoom)

public:
    explicit RoomRemoteControl(QClientRoom& room);
    ~RoomRemoteControl() override;

    // ---- Who controls whose shared desktop (0: nobody) ----
    // The user who controls this user's shared desktop, and the user whose shared desktop this one controls.
    uint64_t userInControl() const { return m_userInControl; }
    uint64_t controlledUser() const { return m_controlledUser; }
    // The user offered control of this desktop, not yet answered or withdrawn.
    uint64_t controlOfferedTo() const { return m_offeredTo; }
    // The user and this one control one another's shared desktop, in either direction.
    bool inRemoteControlWith(uint64_t userId) const;
    RemoteLogon& remoteLogon() { return m_logon; }
    bool continueAfterRestart() const { return m_logon.continueAfterRestart; }

    // ---- The sharer's side ----
    // Offers control of this desktop to the user (a controller holding it gives it back first).
    void giveControl(uint64_t userId);
    // Withdraws the open offer (OP_GIVE_CONTROL with 1); nothing without one.
    void cancelGiveControl();
    void takeBackControl() { onTakeControl(0, false); }
    // The answer to an offer (accepted), the local take-back (no user) and a pause (the own user).
    void onTakeControl(uint64_t takerId, bool accepted);
    // Escape: while this desktop is shared and someone controls it, control comes back.
    void onStopRemoteControl();
    // The share session ends: an offer is forgotten and control comes back.
    void endWithShare();

    // ---- The controller's side ----
    void onGiveControl(uint64_t giverId);
    void onGiveControlCancelled(uint64_t giverId);
    // Accepted only while the offering user's share tile exists.
    void acceptControl(uint64_t offeringUser);
    void declineControl(uint64_t offeringUser);
    GiveControlQuery* offerDialog() const;
    void forgetOfferDialog(GiveControlQuery* dialog);
    // Another participant's share was paused: an open offer question goes, the partner is forgotten.
    void onPartnerSharePaused(uint64_t ownerId);
    // The controller's keys and pointer on the share tile, sent to the sharer.
    void onKeyboardInput(
        quint16 streamId, quint64 userId, int key, int nativeKey, bool down, bool ctrl, bool alt, bool shift);
    void onMouseInput(
        quint16 streamId, quint64 userId, int button, int x, int y, bool down, bool ctrl, bool alt, bool shift);
    // The network's end of control between this user and that one, or the tile's release button.
    void onReleaseControl(uint64_t userId, bool fromNetwork);

    // ---- Asks between participants ----
    // The people menu's asks; the asked user's offer is then taken without a question.
    void requestRemoteControlOf(uint64_t userId);
    void requestShareScreenOf(uint64_t userId);
    void onRequestRemoteControl(uint64_t requesterId);
    void onRequestShareScreen(uint64_t requesterId);
    void onRequestRemoteControlResp(uint64_t answeringId, bool answer);
    void onRequestShareScreenDeclined(uint64_t declinerId, bool value);
    // The open questions (null for a requester not in the people list).
    VYesNoDialog* controlRequestDialog(uint64_t requesterId) const;
    VYesNoDialog* shareRequestDialog(uint64_t requesterId) const;

    // ---- The clipboard between the partners ----
    // Asks the user for the clipboard text (OP_GET_REMOTE_CLIPBOARD); the answer is taken only while asked for.
    void getRemoteClipboard(uint64_t userId);
    bool clipboardRequestedFrom(uint64_t userId) const { return m_clipboardRequests.contains(userId); }
    // Sends the clipboard's text to the partner who asked for it, or pushes it to him.
    void onGetRemoteClipboard(uint64_t requesterId);
    void replyWithLocalClipboard(uint64_t requesterId);
    // Text asked for, or pushed by the partner, replaces what the user copied.
    void onRemoteClipboard(uint64_t senderId, uint64_t requesterId, const QString& text);

    // ---- A session to continue after a restart ----
    // Resumed when the room's people change, its settings cleared when it ends, and the system's logon
    // values saved before the first transfer.
    void resumeRemoteControl();
    void clearRemoteControlSettings();
    void saveAutoLogonValues();

private:
    QString peopleName(uint64_t userId) const;
    MediaWidget* shareTileOf(uint64_t userId) const;
    void showControlNotice(const QString& text);
    void showTransferButton(const QString& accessibleName);
    void showTakeBackButton();
    // Nobody controls this desktop any more; the user's share tile leaves remote-control mode.
    void endControl(uint64_t userId);
    // The log's room text with a small first letter, as the control lines write it.
    QString roomText() const;
    // The stored session that a restart continues: this room and the controller.
    void saveSessionToContinue(uint64_t controller);
    // An ask of nobody, of this user or on a Wayland desktop (refused) opens no question.
    bool settledWithoutQuestion(uint64_t requesterId);
    void answerControlRequest(uint64_t requester, bool yes);
    void answerShareRequest(uint64_t requester, bool yes);

    QClientRoom& m_room;
    uint64_t m_userInControl = 0;
    uint64_t m_controlledUser = 0;
    uint64_t m_offeredTo = 0;
    // The user this one asked for control: his offer is taken without a question.
    uint64_t m_askedUser = 0;
    // Users this one asked to share their screen.
    QList<uint64_t> m_askedToShare;
    QPointer<GiveControlQuery> m_offerDialog;
    std::unique_ptr<RoomRequestQueue> m_controlRequests;
    std::unique_ptr<RoomRequestQueue> m_shareRequests;
    QList<uint64_t> m_clipboardRequests;
    // The session was resumed from the settings store.
    bool m_resumed = false;
    // With the continue-after-restart mark.
    RemoteLogon m_logon;
};
