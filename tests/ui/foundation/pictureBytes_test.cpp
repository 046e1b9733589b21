/*
 * Checks that pictureBytes encodes a QImage or a QPixmap into file bytes Qt can decode again, and
 * returns no bytes where encoding is impossible.
 */
#include "ui/foundation/pictureBytes.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

QImage twoColours()
{
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    for (int y = 0; y < 4; ++y)
        picture.setPixel(5, y, qRgb(10, 20, 250));
    return picture;
}

TEST(PictureBytes, APngReadsBackPixelForPixel)
{
    const QImage picture = twoColours();
    for (const QByteArray& bytes : { pictureBytes(picture, "PNG"), pictureBytes(QPixmap::fromImage(picture), "PNG") }) {
        ASSERT_TRUE(bytes.startsWith("\x89PNG"));
        // QImage compares unequal across pixel formats, so the decoded picture is first brought to
        // the format of the source.
        const QImage back = QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(back, picture);
    }
}

TEST(PictureBytes, AJpgIsAJpgOfTheSameSize)
{
    const QByteArray bytes = pictureBytes(twoColours(), "JPG");
    ASSERT_TRUE(bytes.startsWith("\xff\xd8"));
    // JPG is lossy, so the size is compared and not the pixels.
    EXPECT_EQ(QImage::fromData(bytes, "JPG").size(), QSize(6, 4));
}

TEST(PictureBytes, NothingForANullPictureOrAFormatThatCannotBeWritten)
{
    EXPECT_TRUE(pictureBytes(QImage(), "PNG").isEmpty());
    EXPECT_TRUE(pictureBytes(QPixmap(), "PNG").isEmpty());
    EXPECT_TRUE(pictureBytes(twoColours(), "NOSUCHFORMAT").isEmpty());
}

} // namespace
