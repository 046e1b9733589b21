#pragma once
// Controls whose feature is not built yet. Such a control stays hidden whatever else would show it (a
// permission, the tool-bar choice, a look update), so nobody presses a button that does nothing. When a
// feature lands, its change wires the control and takes the feature out of the pending list here.
// GUI thread only.
class QAction;
class QWidget;

enum class PendingFeature {
    ScreenSharing, // sharing the screen, a window or a region
    ShareHandOvers, // the share-window button that hands a running share over
    Snapshots,
    RegionSnapshots, // snapshots of a region, framed or drawn over the screen
    Whiteboard,
    ContentDeletion,
    FileTransfer,
    MailInvitation, // inviting by e-mail
    PhoneBridge, // joining the room's audio bridge by phone
    ConnectionSettings, // the settings window's connection page (the sign-on page's gear)
    DeviceSettings, // its audio and video page (the device pop-ups' gear)
    CustomizationSettings, // its customization page (the theme choice)
};

// Whether a feature is still waiting for its change.
bool isPending(PendingFeature feature);

// While the feature is pending, hides the control now and whenever it is shown again; the control's
// own connections stay. Nothing happens for a built feature or a null control.
void holdUntilBuilt(QWidget* control, PendingFeature feature);
void holdUntilBuilt(QAction* control, PendingFeature feature);

// Whether a control is held hidden by holdUntilBuilt.
bool isHeldUntilBuilt(const QWidget* control);
bool isHeldUntilBuilt(const QAction* control);
