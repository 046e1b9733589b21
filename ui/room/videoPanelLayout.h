#pragma once
// The arithmetic of the video panel's layouts, free of widgets: the tile-size search, the grid with an
// optional large tile, the small tiles floating over the centre stage and the picture-in-picture host.
#include <QRect>
#include <QSize>
#include <QVector>

namespace videolayout {

struct TileSize {
    // The last candidate examined: the one taken, or the smallest when none fits; -1 x -1 without any.
    int width = -1;
    int height = -1;
    // The height of the grid of the candidate taken; 0 when none fits.
    int usedHeight = 0;
    bool fits = false;
};

// Largest area first; candidates of equal area keep the order they were collected in, so that every
// run lays out the same tiles.
void sortByArea(QVector<QSize>& candidates);

// The largest tile of 4:3 that lays out count tiles in an area of width x height with that spacing.
// Candidates of equal area are taken in the order they were collected, so that every run is alike.
TileSize searchTileSize(int width, int height, int count, int spacing = 1);

// The grid of count tiles in the rectangle, the tile at index large (or none with -1) shown large. A
// null rectangle leaves that tile where it is (no candidate size at all).
QVector<QRect> gridLayout(int x, int y, int width, int height, int count, int large);

// The size of each of count small tiles floating over a stage of that width.
QSize overStageTileSize(int width, int count);
// Places count tiles at the bottom right of the rectangle, from the last tile to the first, right to
// left with a 1-pixel gap, then band after band upwards; one rectangle per tile, in tile order.
QVector<QRect> overStageLayout(int x, int y, int width, int height, int count);

// The remote tile of picture-in-picture: as wide as the area less 2-pixel margins, or as high.
QRect picInPicHostRect(int x, int y, int width, int height);

} // namespace videolayout
