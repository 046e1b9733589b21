#pragma once
// The room's audio bridge, as one room window sees it: the bridge button it builds into the window's
// level bar, the start dialog (at most one) with the dialogs it opens, and the bridge call's state from
// the room server, which changes the button's icon and tooltip, the join and hang-up actions, and
// reaches the open call dialog. The room has one bridge call; the one running may be another member's.
//
// The room window owns it and forwards the room's bridge callbacks to it; the bridge dialogs reach the
// room only through it (SipRoomHost). GUI thread only.
#include "ui/sip/sipRoomHost.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

class ObjMsg;
class QAction;
class QClientRoom;
class RoomAudioBridgeHost;
class SipVButton;
class VProgressBar;

class RoomAudioBridge : public QObject, public SipRoomHost {
    // The texts keep the room window's translations.
    Q_DECLARE_TR_FUNCTIONS(RoomWidget)

public:
    RoomAudioBridge(QClientRoom& room, RoomAudioBridgeHost& window);
    // The start dialogs go first, while the room can still answer them.
    ~RoomAudioBridge() override;

    // The bridge button inside the level bar; the window keeps it with its controls.
    SipVButton* buildButton(VProgressBar* levelBar);
    SipVButton* sipButton() const;
    QAction* joinBridgeAction() const;
    QAction* hangUpBridgeAction() const;

    // ---- SipRoomHost ----
    QWidget* sipParentWidget() override;
    RoomApi* sipRoomApi() override;
    MgrModel* sipMgrModel() const override;
    SipAudioMain1* sipStartDialog() const override;
    void setSipStartDialog(SipAudioMain1* dialog) override;
    bool sipCallActive() const override { return m_callActive; }
    void setSipCallActive(bool active) override { m_callActive = active; }
    bool sipCallByOther() const override { return m_callByOther; }
    void noteSipCallPlacedHere() override { m_callPlacedHere = true; }
    void setSipLevel(int level) override;
    void dropBridgeAudioStream() override;
    bool showActiveSipDialog() override;

    // The bridge button and the join action: an open bridge dialog comes forward, else a new start dialog
    // opens; while another member's call runs the button offers its menu instead. Nothing for a Participant.
    void onMakeSipCall();
    // "&Hang up active call" of the actions menu.
    void onHangUpOthersCall();
    // The room server's answer to the call request, and the call's state (error, active, done).
    void onSipAnswered();
    void onSipCallState(ObjMsg* msg);
    // The call dialog closes through its Close (which hangs up), else the start dialog closes.
    void closeSipDialogs();
    // The button's icon: the running call's, else the theme's idle one (also after a restyle or rescale).
    void showSipButtonState();
    // A lost room link ends the bridge call for this window: the marks go, an open call dialog shows
    // the end as at the room's end of the call.
    void endSipCallForLostLink();
    // While another member's call runs, a member who is not a Participant is offered its hang-up, in the
    // actions menu and on the bridge button, instead of a join that cannot act; after it, as before.
    void showOtherMembersCall();

private:
    // The bridge call's end, from the room's news or the lost link: marks, level, button, dialogs.
    void endSipCall(bool lostLink);

    QClientRoom& m_room;
    RoomAudioBridgeHost& m_window;
    QPointer<SipAudioMain1> m_startDialog;
    bool m_callActive = false;
    bool m_callByOther = false;
    // Set by this window's own call request until the room's call ends (or refuses it before it began).
    bool m_callPlacedHere = false;
};
