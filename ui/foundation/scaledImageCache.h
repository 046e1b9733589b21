#pragma once
// The scaled forms of a picture that a window paints on every update (its background, its logo): a window
// under live video or level meters paints tens of times a second, and scaling the whole picture each time
// cost more than everything else it paints. A form is made again only when the picture (its cache key), the
// size or the modes asked for change; the two last forms are kept, so that painting at two sizes in turn (the
// window and a recording frame) scales neither again. GUI thread only.
#include <QImage>
#include <QSize>

class ScaledImageCache {
public:
    // source.scaled(size, aspect, mode), from the cache when it holds that form.
    const QImage& scaled(
        const QImage& source, const QSize& size, Qt::AspectRatioMode aspect, Qt::TransformationMode mode);
    // How many forms were made (not taken from the cache).
    int scalings() const { return m_scalings; }

private:
    struct Entry {
        qint64 key = 0;
        QSize size;
        Qt::AspectRatioMode aspect = Qt::IgnoreAspectRatio;
        Qt::TransformationMode mode = Qt::FastTransformation;
        QImage image;
    };
    Entry m_entries[2];
    int m_oldest = 0;
    int m_scalings = 0;
};
