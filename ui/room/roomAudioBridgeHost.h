#pragma once
// What the audio bridge asks of the room window it belongs to: the top bar's bridge controls, whether the
// window offers the join, its link, theme and scale, and the top bar's follow-up when the caller of the
// running call changes. The room window implements it.
#include <QString>

class QAction;
class SipBridgeButton;
class VProgressBar;

// The window's bridge controls; any may be null.
struct RoomBridgeControls {
    SipBridgeButton* button = nullptr;
    // The bar behind the button that shows the bridge's level.
    VProgressBar* levelBar = nullptr;
    QAction* joinAction = nullptr;
    // "&Hang up active call" of the actions menu.
    QAction* hangUpAction = nullptr;
};

class RoomAudioBridgeHost {
public:
    virtual RoomBridgeControls bridgeControls() const = 0;
    // The member may use the bridge and the tool-bar configuration shows it.
    virtual bool bridgeJoinOffered() const = 0;
    virtual bool bridgeRoomConnected() const = 0;
    virtual bool bridgeDarkTheme() const = 0;
    virtual double bridgeScaleFactor() const = 0;
    // The room and its server, for log lines.
    virtual QString bridgeLogText() const = 0;
    // Whose call runs changed: the actions menu and the top bar's buttons follow.
    virtual void bridgeCallerChanged() = 0;

protected:
    ~RoomAudioBridgeHost() = default;
};
