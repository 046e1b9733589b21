/*
 * Fits a saved window rectangle onto one of the given screens and picks the screen index a
 * placement belongs to. The fitting runs in a fixed order: build the rectangle, choose the screen,
 * limit the size, then centre or pull back, since each step uses the edges the step before left.
 * Edges are inclusive, so a width is right - left + 1. Nothing is kept between calls.
 */
#include "app/presencePlacement.h"

#include "base/log.h"

#include <QString>
#include <cmath>

namespace {
// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
int roundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}
} // namespace

PresencePlacement bestPresencePlacement(const SavedPlacement& saved, const QList<ScreenArea>& screens)
{
    // An inclusive rectangle.
    int left = 0, top = 0, right = kDefaultPresenceWidth - 1, bottom = kDefaultPresenceHeight - 1;
    if (saved.hasSize) {
        const QSize size = saved.size.isValid() ? saved.size : QSize(kDefaultPresenceWidth, kDefaultPresenceHeight);
        right = size.width() - 1;
        bottom = size.height() - 1;
        VLOG << "*** Palvek::findBestScreenPos: saved pSize = " << size.width() << " x " << size.height();
    }
    bool centre = true;
    // QPoint::isNull is true for (0, 0), so a position saved there counts as none and the window
    // is centred.
    if (saved.hasPos && !saved.pos.isNull()) {
        centre = false;
        right += saved.pos.x();
        bottom += saved.pos.y();
        left = saved.pos.x();
        top = saved.pos.y();
        VLOG << "*** Palvek::findBestScreenPos: saved pPos = " << saved.pos.x() << ", " << saved.pos.y();
    }
    if (screens.isEmpty()) {
        VLOG << "*** Palvek::findBestScreenPos: ERROR - no screens";
        return { QPoint(left, top), QSize(right - left + 1, bottom - top + 1) };
    }
    int chosen = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect& g = screens.at(i).geometry;
        if (g.contains(left, top) || g.contains(right, top)) {
            VLOG << "*** Palvek::findBestScreenPos: found tray screen, index = " << i;
            chosen = i;
            break;
        }
    }
    const QRect a = screens.at(chosen).available;
    const double scale = screens.at(chosen).scale;
    VLOG << "*** Palvek::findBestScreenPos: scrnGeometry pos = " << a.x() << ", " << a.y() << "; size = " << a.width()
         << " x " << a.height() << ", screenScaleFactor = " << QString::number(scale, 'g', 6);
    if (right - left + 1 < 0 || bottom - top + 1 < 0) {
        VLOG << "*** Palvek::findBestScreenPos: invalid size. set to default size (scaled if applicable)";
        right = left + roundHalfUp(kDefaultPresenceWidth * scale) - 1;
        bottom = top + roundHalfUp(kDefaultPresenceHeight * scale) - 1;
    }
    if (right - left + 1 > a.width())
        right = left + roundHalfUp(0.8 * a.width()) - 1;
    if (bottom - top + 1 > a.height())
        bottom = top + roundHalfUp(0.8 * a.height()) - 1;
    // One less than the width and height, because edges are inclusive; the return adds the 1
    // again.
    const int w = right - left, h = bottom - top;
    if (centre) {
        // With an available area from 0 to 1919 and a width of 360, left = 959 - 179 = 780.
        left = (a.left() + a.right()) / 2 - w / 2;
        top = (a.top() + a.bottom()) / 2 - h / 2;
    } else {
        // Only the position moves here. With a right limit of 1919 and w = 359, left becomes 1919
        // - 6 - 359 = 1554.
        if (left < a.left())
            left = a.left() + kPlacementEdgeMargin;
        else if (right > a.right())
            left = a.right() - kPlacementEdgeMargin - w;
        if (top < a.top())
            top = a.top() + kPlacementEdgeMargin;
        else if (bottom > a.bottom())
            top = a.bottom() - kPlacementEdgeMargin - h;
    }
    return { QPoint(left, top), QSize(w + 1, h + 1) };
}

int placementScreenIndex(const QList<QRect>& screens, int primary, int x)
{
    // 1 - primary below names the other screen only for the indexes 0 and 1.
    if (screens.size() != 2 || primary < 0 || primary > 1)
        return primary;
    const QRect& other = screens.at(1 - primary);
    return other.left() < x && x < other.right() + 1 ? 1 - primary : primary;
}
