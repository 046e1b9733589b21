#pragma once
// The room windows' default theme draws a teal globe on black: where its lines lie in a picture tells
// where the theme picture went.
#include <QColor>
#include <QImage>
#include <QRect>

namespace roomtest {

// The bounding box of the globe's lines within area of the image (green and blue well above red; the
// names of the people pane are white, the panes black), null when there are none.
inline QRect themeGlobeIn(const QImage& image, const QRect& area)
{
    QRect found;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > c.red() + 40 && c.blue() > c.red() + 40)
                found |= QRect(x, y, 1, 1);
        }
    return found;
}

} // namespace roomtest
