#pragma once
// Where the main window goes at log-on and under which screen its placement is saved at close, worked
// out from plain screen rectangles so the rules hold the same on any number of displays.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

struct ScreenArea {
    QRect geometry;
    QRect available;
    double scale = 1.0;
};

struct SavedPlacement {
    bool hasSize = false;
    QSize size; // as saved; an invalid one stands for the default
    bool hasPos = false;
    QPoint pos;
};

struct PresencePlacement {
    QPoint pos;
    QSize size;
};

constexpr int kDefaultPresenceWidth = 360;
constexpr int kDefaultPresenceHeight = 500;
// How far a window pulled back onto its screen stays from the edge.
constexpr int kPlacementEdgeMargin = 6;

// The saved size and position fitted onto the screen that holds their top-left or top-right corner (the
// first screen otherwise): too large becomes 80 % of the available area, off the area is pulled back
// inside, no position centres the window. With no screens the saved rectangle stays as it is.
PresencePlacement bestPresencePlacement(const SavedPlacement& saved, const QList<ScreenArea>& screens);
// The screen (from 0) whose keys a window at x is saved under: the primary one, except that with exactly
// two screens it is the other one when x lies inside the other one's horizontal span.
int placementScreenIndex(const QList<QRect>& screens, int primary, int x);
