/*
 * Checks that a cache of scaled images does the scaling work only when it must, and that its
 * result equals a direct QImage::scaled. The counter from scalings() shows whether a call was
 * answered from the cache, while the image comparison catches a stale or wrong entry.
 */
#include "ui/foundation/scaledImageCache.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The three channels vary differently over x and y, so a form scaled with another mode or from
// other pixels is unlikely to compare equal.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
    return image;
}

TEST(ScaledImageCache, AFormIsScaledOnceUntilThePictureSizeOrModeChange)
{
    ScaledImageCache cache;
    QImage background = picture(300, 200);
    struct Case {
        const char* what;
        QSize size;
        Qt::AspectRatioMode aspect;
        Qt::TransformationMode mode;
        bool changePicture;
        int scalings; // made so far
    };
    // The rows share one cache and depend on their order, as the count is cumulative. A new row
    // shifts the counts of those after it.
    const Case cases[] = {
        { "the first paint scales", QSize(160, 90), Qt::KeepAspectRatio, Qt::FastTransformation, false, 1 },
        { "the next paint takes it from the cache", QSize(160, 90), Qt::KeepAspectRatio, Qt::FastTransformation, false,
            1 },
        { "a resized window", QSize(400, 300), Qt::KeepAspectRatio, Qt::FastTransformation, false, 2 },
        { "back to the first size (two are kept)", QSize(160, 90), Qt::KeepAspectRatio, Qt::FastTransformation, false,
            2 },
        { "a smooth form of the same size", QSize(160, 90), Qt::KeepAspectRatio, Qt::SmoothTransformation, false, 3 },
        { "another aspect mode", QSize(160, 90), Qt::IgnoreAspectRatio, Qt::SmoothTransformation, false, 4 },
        { "a changed picture", QSize(160, 90), Qt::IgnoreAspectRatio, Qt::SmoothTransformation, true, 5 },
    };
    for (const Case& c : cases) {
        // Painting changes the pixels but not the size, so a cache that looked only at the size
        // would return the old form.
        if (c.changePicture)
            QPainter(&background).fillRect(0, 0, 50, 50, Qt::red);
        const QImage& got = cache.scaled(background, c.size, c.aspect, c.mode);
        EXPECT_EQ(cache.scalings(), c.scalings) << c.what;
        EXPECT_EQ(got, background.scaled(c.size, c.aspect, c.mode)) << c.what;
    }
}

TEST(ScaledImageCache, AnotherPictureOfTheSameSizeIsScaledAfresh)
{
    ScaledImageCache cache;
    const QImage a = picture(120, 80);
    // A deep copy, so painting on it leaves the first picture as it was.
    QImage b = a.copy();
    QPainter(&b).fillRect(10, 10, 30, 30, Qt::blue);
    EXPECT_EQ(cache.scaled(a, QSize(60, 40), Qt::KeepAspectRatio, Qt::FastTransformation),
        a.scaled(60, 40, Qt::KeepAspectRatio, Qt::FastTransformation));
    EXPECT_EQ(cache.scaled(b, QSize(60, 40), Qt::KeepAspectRatio, Qt::FastTransformation),
        b.scaled(60, 40, Qt::KeepAspectRatio, Qt::FastTransformation));
    // Two equal requests for two pictures give two scalings; 1 would mean the second got the first
    // one's form.
    EXPECT_EQ(cache.scalings(), 2);
}

} // namespace
