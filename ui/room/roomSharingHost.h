#pragma once
// What screen sharing asks of the room window it shares from: the window's share and snapshot controls,
// its Wayland notice, its hover pop-ups and maximised state before a share, its windows after one, and
// the participants' tiles. The room window implements it; a room bridge without a window has none.
#include <QList>

class HoverButton;
class MediaWidget;
class QAction;
class QMenu;
class QPushButton;

// The top bar's controls that follow a share; any may be null.
struct RoomShareControls {
    QPushButton* shareButton = nullptr;
    QPushButton* snapButton = nullptr;
    QAction* shareScreenAction = nullptr;
    QAction* snapScreenAction = nullptr;
    QMenu* snapMenu = nullptr;
    QMenu* stopSharingMenu = nullptr;
    // Brings other participants' share windows to the front.
    HoverButton* shareWindowButton = nullptr;
};

class RoomSharingHost {
public:
    virtual RoomShareControls shareControls() const = 0;
    // On a Wayland desktop: the window's notice (once per window).
    virtual void refuseShareOnWayland() = 0;
    virtual void hideSharePopups() = 0;
    // Whether the window is maximised, for its return once the share ends.
    virtual void rememberWindowStateForShare() = 0;
    // The share session ended: the windows floating over it go, the room window returns as it was.
    virtual void shareSessionEnded() = 0;
    // The participants' tiles in the room's order, docked or in windows of their own.
    virtual QList<MediaWidget*> shareTiles() const = 0;

protected:
    ~RoomSharingHost() = default;
};
