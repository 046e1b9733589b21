/*
 * Decides whether a region window counts as sharing the whole screen or a part of it, and writes
 * the saved record as one line for the log. The status says which of the other sharing fields to
 * read: the region goes with a region share, the screen number with a screen share.
 */
#include "ui/room/roomState.h"

void RoomState::setSharing(const QRect* regionWindow, const QRect& screen, int screenNumber)
{
    // Reset first, so that a missing or empty window ends as no share. The region and screen
    // number of an earlier call are left as they were.
    sharingStatus = kSharingNothing;
    if (!regionWindow || regionWindow->width() <= 0 || regionWindow->height() <= 0)
        return;
    // On a 1920 x 1080 screen a window of 1917 x 1078 is a region, as 1918 is more than 1917; one
    // of 1918 x 1078 counts as the whole screen.
    if (screen.width() - 2 > regionWindow->width() || screen.height() - 2 > regionWindow->height()) {
        sharingStatus = kSharingRegion;
        sharingRegion = *regionWindow;
    } else {
        sharingStatus = kSharingScreen;
        sharingDesktopScrnNo = screenNumber;
    }
}

QString RoomState::toString() const
{
    const auto flag = [](bool on) { return QString::number(on ? 1 : 0); };
    const QString region = sharingRegion.isNull() ? QStringLiteral("NULL")
                                                  : QStringLiteral("QRect{(%1, %2) [%3 x %4]}")
                                                        .arg(sharingRegion.x())
                                                        .arg(sharingRegion.y())
                                                        .arg(sharingRegion.width())
                                                        .arg(sharingRegion.height());
    return QStringLiteral("RoomState: isStateSaved? ") + flag(isStateSaved) + QStringLiteral(", isInCall? ")
        + flag(isInCall) + QStringLiteral(", isMicOn? ") + flag(isMicOn) + QStringLiteral(", isSpeakerOn? ")
        + flag(isSpeakerOn) + QStringLiteral(", isCam1On? ") + flag(isCam1On) + QStringLiteral(", isCam2On? ")
        + flag(isCam2On) + QStringLiteral(", sharingSatus = ") + QString::number(sharingStatus)
        + QStringLiteral(", sharingDesktopScrnNo = ") + QString::number(sharingDesktopScrnNo)
        + QStringLiteral(", shareAppWindowTitle = , sharingRegion = ") + region;
}
