/*
 * Looks through two slots and, on a miss, overwrites them in turn. The returned reference points
 * into a slot, so a later miss can change the picture behind it.
 */
#include "ui/foundation/scaledImageCache.h"

const QImage& ScaledImageCache::scaled(
    const QImage& source, const QSize& size, Qt::AspectRatioMode aspect, Qt::TransformationMode mode)
{
    const qint64 key = source.cacheKey();
    for (const Entry& e : m_entries)
        if (!e.image.isNull() && e.key == key && e.size == size && e.aspect == aspect && e.mode == mode)
            return e.image;
    Entry& e = m_entries[m_oldest];
    m_oldest = 1 - m_oldest;
    e.key = key;
    e.size = size;
    e.aspect = aspect;
    e.mode = mode;
    e.image = source.scaled(size, aspect, mode);
    ++m_scalings;
    return e.image;
}
