/*
 * Computes tile rectangles from plain numbers and touches no widgets. The grid first asks the size
 * search for the largest 4:3 tile that holds the small tiles, then gives a large tile the height
 * left over and fills rows from left to right. The over-stage variant instead cuts each placed
 * tile out of a free region. Coordinates are integers, so fractions are truncated.
 */
#include "ui/room/videoPanelLayout.h"

#include <QRegion>
#include <algorithm>

namespace videolayout {

void sortByArea(QVector<QSize>& candidates)
{
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const QSize& a, const QSize& b) { return qint64(a.width()) * a.height() > qint64(b.width()) * b.height(); });
}

TileSize searchTileSize(int width, int height, int count, int spacing)
{
    // For two tiles in 638 x 480 with spacing 1, 638 x 479 is too wide with its spacing and 637 x
    // 477 needs two rows, 956 high. 318 x 238 puts both in one row and is taken with usedHeight
    // 239.
    QVector<QSize> candidates;
    for (int c = 1;; ++c) {
        const int w = width / c - spacing;
        if (w <= 79)
            break;
        candidates.append(QSize(w, int(w * 0.75)));
    }
    for (int r = 1;; ++r) {
        // Two tiles are stacked only in a panel at least twice as high as wide.
        if (r == 2 && count == 2 && 2 * width > height)
            r = 3;
        const int h = height / r - spacing;
        if (h <= 59)
            break;
        candidates.append(QSize(int(h * 1.333), h));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const QSize& a, const QSize& b) { return qint64(a.width()) * a.height() > qint64(b.width()) * b.height(); });
    TileSize out;
    for (const QSize& c : candidates) {
        out.width = c.width();
        out.height = c.height();
        int grid = 0;
        if (c.width() + spacing <= width) {
            const int perRow = width / (c.width() + spacing);
            grid = (count + perRow - 1) / perRow * (c.height() + spacing);
        }
        if (c.width() <= width && c.height() <= height && grid > 0 && grid <= height) {
            out.usedHeight = grid;
            out.fits = true;
            return out;
        }
    }
    return out;
}

QVector<QRect> gridLayout(int x, int y, int width, int height, int count, int large)
{
    QVector<QRect> out(count);
    if (count <= 0)
        return out;
    const bool hasLarge = large >= 0 && large < count;
    const int availableWidth = width - 2;
    const int small = hasLarge ? count - 1 : count;
    TileSize size;
    // Beside a large tile the small ones get at most 40% of the height: at 640 x 480 with two
    // small tiles they use 192, which leaves 287 for the large one.
    if (small > 0)
        size = searchTileSize(availableWidth, hasLarge ? int(height * 0.4) : height, small, 1);
    const int used = size.usedHeight;
    int bh = height - used - 1;
    int bw = int(bh * 1.333);
    if (bw > availableWidth) {
        bw = availableWidth;
        bh = int(availableWidth * 0.75);
    }
    int ry = hasLarge ? y + bh + 2 : int((height - used) * 0.5 + y) + 1;
    int cx = x + 1;
    int rh = 0;
    for (int i = 0; i < count; ++i) {
        if (hasLarge && i == large) {
            const int oy = small >= 1 ? 1 : int((height - bh) * 0.5);
            out[i] = QRect(x + int((width - bw) * 0.5), y + oy, bw, bh);
            continue;
        }
        // Without a candidate size the rectangle stays null, which tells the caller not to move
        // that tile.
        if (size.width < 0 || size.height < 0)
            continue;
        if (cx + size.width >= x + width + 1 && rh > 0) {
            ry += rh + 1;
            cx = x + 1;
            rh = 0;
        }
        out[i] = QRect(cx, ry, size.width, size.height);
        rh = std::max(rh, size.height);
        cx += size.width + 1;
    }
    return out;
}

QSize overStageTileSize(int width, int count)
{
    if (count == 1)
        return QSize(240, 180);
    // A width of 700 shared by four tiles gives 175 x 131; shares above 240 or below 100 are
    // clamped to fixed sizes.
    const float q = float(width) / float(count);
    const int w = int(q);
    if (w > 240)
        return QSize(240, 180);
    if (w > 99)
        return QSize(w, int(q / 1.33333333f));
    return QSize(100, 75);
}

QVector<QRect> overStageLayout(int x, int y, int width, int height, int count)
{
    QVector<QRect> out(count);
    if (count <= 0 || width <= 0 || height <= 0)
        return out;
    const QSize tile = overStageTileSize(width, count);
    // The extra count pixels on the left pay for the gaps. Four tiles of 175 in a width of 700
    // land at x 526, 350, 174 and 0; without the extra, the last would find its strip too narrow
    // and move up.
    QRegion free(QRect(x - count, y, width + count + 2, height));
    for (int i = count - 1; i >= 0; --i) {
        QRect chosen;
        bool first = true;
        for (const QRect& r : free) {
            // The first rectangle is the fallback when none is big enough; a lower one replaces it
            // if it has the full tile width and at least half its height.
            if (first) {
                chosen = r;
                first = false;
            } else if (r.width() >= tile.width() && r.height() >= tile.height() / 2 && r.bottom() > chosen.bottom()) {
                chosen = r;
            }
        }
        const QRect placed(std::max(0, chosen.right() - tile.width()), std::max(0, chosen.bottom() - tile.height()),
            tile.width(), tile.height());
        out[i] = placed;
        free -= QRect(placed.x(), placed.y(), placed.width() + 1, placed.height() + 1);
    }
    return out;
}

QRect picInPicHostRect(int x, int y, int width, int height)
{
    int w = width - 4;
    int h = int(w * 0.75);
    // 640 x 480 gives 636 x 477 at offset (2, 1); 640 x 360 is too low for that, so the height
    // leads and gives 473 x 356.
    if (h > height) {
        h = height - 4;
        w = int(h * 1.33);
        return QRect(x + (width - w) / 2, y + 2, w, h);
    }
    return QRect(x + 2, y + (height - h) / 2, w, h);
}

} // namespace videolayout
