#include "ui/foundation/receivedPictures.h"

#include "support/pictureBytes.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImageReader>

namespace {

using testsupport::encodedPicture;
using testsupport::pngHeaderOnly;

TEST(ReceivedPictures, OnlyPicturesUpToTheAreaAreDecoded)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* format;
        QSize shown; // empty: refused
    };
    const Case cases[] = {
        { "small PNG", encodedPicture(20, 10, "PNG"), nullptr, QSize(20, 10) },
        { "small JPEG as JPG", encodedPicture(30, 30, "JPG"), "JPG", QSize(30, 30) },
        { "exactly 4096 x 4096", encodedPicture(4096, 4096, "PNG"), nullptr, QSize(4096, 4096) },
        { "one column more than 4096 x 4096", encodedPicture(4097, 4096, "PNG"), nullptr, QSize() },
        { "a long thin strip over the area", encodedPicture(65535, 257, "PNG"), nullptr, QSize() },
        { "a JPEG over the area", encodedPicture(4097, 4097, "JPG"), "JPG", QSize() },
        { "a header alone declaring 100000 x 100000", pngHeaderOnly(100000, 100000), nullptr, QSize() },
        { "a header alone declaring 2^31-1 x 2^31-1", pngHeaderOnly(0x7FFFFFFF, 0x7FFFFFFF), nullptr, QSize() },
        { "PNG bytes read as JPG", encodedPicture(20, 10, "PNG"), "JPG", QSize() },
        { "no picture", QByteArray("not a picture at all"), nullptr, QSize() },
        { "nothing", QByteArray(), nullptr, QSize() },
    };
    for (const Case& c : cases) {
        const QPixmap picture = decodedPicture(c.bytes, c.format);
        EXPECT_EQ(picture.isNull(), c.shown.isEmpty()) << c.name;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(picture.size(), c.shown) << c.name;
        }
    }
}

TEST(ReceivedPictures, TheHugeHeaderIsAFewBytesThatDeclareGigabytes)
{
    // The fixture is what the test says it is: a readable header, tiny, declaring far more than the area.
    QByteArray bytes = pngHeaderOnly(100000, 100000);
    EXPECT_LT(bytes.size(), 64);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(QImageReader(&buffer).size(), QSize(100000, 100000));
    EXPECT_EQ(kMaxPeerPictureArea, 16777216);
}

} // namespace
