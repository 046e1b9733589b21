#pragma once
// Two-person audio calls of one room window: the call button's pop-up, the caller's wait dialog, the
// called user's accept-or-reject dialogs, the answers, the partner's arrival and leaving; and the saved
// audio/video state of a private call room across a lost room link, put back once the room is entered
// again (a share that ran resumes after a question).
//
// The room window owns it and forwards the room's call callbacks to it; what it needs of the window it
// asks through RoomCallsHost. GUI thread only.
#include "ui/room/roomState.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>

class CustomPopup;
class QClientRoom;
class QWidget;
class RoomCallsHost;
class VoipHandshakeDialog;
class VoipHandshakeResponseDialog;

class RoomCalls : public QObject {
    // The texts keep the room window's translations.
    Q_DECLARE_TR_FUNCTIONS(RoomWidget)

public:
    // A re-entered private call room waits this long before it puts its saved state back.
    static constexpr int kRestoreStateDelayMs = 100;
    // Bubbles beside the call and microphone buttons: right edge this far right of the button's centre.
    static constexpr int kBalloonRightOfCentre = 30;

    RoomCalls(QClientRoom& room, RoomCallsHost& window);
    ~RoomCalls() override;

    bool callEstablished() const { return m_callEstablished; }
    // More than two in a private call room count as a call.
    void setCallEstablished(bool established) { m_callEstablished = established; }
    uint64_t callPartner() const { return m_callPartner; }
    VoipHandshakeDialog* handshakeDialog() const;
    QList<VoipHandshakeResponseDialog*> incomingDialogs() const;
    bool incomingPending() const { return m_incomingPending; }
    CustomPopup* callPopup() const;

    // ---- Placing a call ----
    // The call button: a request to the other user in the room, else an invitation of the contact into it.
    void onVoipCall();
    // Sends the audio-call request once the called user is in the room.
    void updateVoipHandshakeDialog();
    // The called user declined the room invitation.
    void onAudioCallDeclined();
    void onVoipAudioResponse(uint64_t answeringId, uint64_t callerId, bool accepted);
    void onVoipHandshakeDlgClosed(int result);
    void onVoipHandshakeDlgHangUp();

    // ---- Being called ----
    void onVoipConfRequest(uint64_t callerId);
    void onVoipConfCancel(uint64_t callerId);
    void onVoipCallAccepted();
    void onAcceptIncomingVoipCall(quint64 callerId);
    void onRejectIncomingVoipCall(quint64 callerId);
    void onVoipResponseDlgClosed(int result);
    // Hanging up from the window: an incoming call's question closes, else the caller's wait dialog
    // hangs up while nobody else is in the room. False when neither was open.
    bool hangUpOpenCall();

    // ---- The call pop-up ----
    void onCallHover();
    void onCallLeave();
    void onCallPopupDone();

    // ---- People ----
    // The called user's arrival turns the invitation into the call request; a third user's leaving
    // ends the call of three.
    void onUserEntered(uint64_t userId);
    // The user's open call request goes; the last other user's leaving ends the call.
    void onUserGone(uint64_t userId);

    // ---- The saved state ----
    // The lifecycle's calls: at a loss (before the cameras and the share stop), after the loss's
    // teardown of the microphone and speaker, and at an entry.
    void saveCallStateOnLoss();
    void hangUpCallOnLoss();
    void restoreCallStateOnEntry();
    // Once the entered room is set up: the call again, else the saved state back.
    void onRestoreChatRoomState();
    // Puts the saved state back and resets it.
    void restoreRoomToSavedState();
    const RoomState& roomState() const { return m_roomState; }
    // The state a loss saved, which the entry puts back.
    RoomState& savedState() { return m_roomState; }
    QTimer& restoreStateTimer() { return m_restoreStateTimer; }

private:
    // The user being called: the partner, else the participant of the room who is not the local user.
    uint64_t calleeId() const;
    bool canLeaveMessage() const;
    void noBuddyLog();
    // A new wait dialog with the title and text, connected and animated; the call button is disabled.
    void openHandshakeDialog(const QString& title, const QString& text);
    // Closes the wait dialog without it counting as hanging up.
    void closeHandshakeDialogDone();
    // A bubble with the text below the button, its right edge right of the button's centre.
    void showCallBalloon(const QString& text, QWidget* button);
    void turnCallAudioOn(bool startAudio);
    QString callLogTail() const;
    // The yes/no question before a saved share resumes; yes resumes it.
    void askResumeSharing(const RoomState& saved);
    void resumeSharing(const RoomState& saved);

    QClientRoom& m_room;
    RoomCallsHost& m_window;
    bool m_callEstablished = false;
    QPointer<CustomPopup> m_callPopup;
    uint64_t m_callPartner = 0;
    QPointer<VoipHandshakeDialog> m_handshakeDialog;
    QList<QPointer<VoipHandshakeResponseDialog>> m_incomingDialogs;
    bool m_incomingPending = false;
    RoomState m_roomState;
    QTimer m_restoreStateTimer;
};
