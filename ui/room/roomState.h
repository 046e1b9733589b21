#pragma once
// What a private call room window had on when its room link was lost: the call, the microphone, the
// speaker, the two cameras and the share. Saved once at the first loss, put back after re-entry, then
// reset. A plain record of the window; GUI thread only.
#include <QRect>
#include <QString>

struct RoomState {
    // What was being shared.
    static constexpr int kSharingNothing = 0;
    static constexpr int kSharingScreen = 1;
    static constexpr int kSharingApplication = 2;
    static constexpr int kSharingRegion = 3;

    bool isStateSaved = false;
    bool isInCall = false;
    bool isMicOn = false;
    bool isSpeakerOn = false;
    // A camera counts as on only while it sends; a paused one is saved as off.
    bool isCam1On = false;
    bool isCam2On = false;
    int sharingStatus = kSharingNothing;
    int sharingDesktopScrnNo = 0;
    // The region window's geometry; the null rectangle (0, 0, -1, -1) when none.
    QRect sharingRegion;

    void reset() { *this = RoomState(); }
    // The share of a region window of that geometry on the shared screen (its full geometry and number):
    // a window that leaves more than a pixel free on either side shares a region, else the whole screen.
    // No window, or an empty one, shares nothing.
    void setSharing(const QRect* regionWindow, const QRect& screen, int screenNumber);
    // The one-line text of the log.
    QString toString() const;
};
