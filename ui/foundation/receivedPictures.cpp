/*
 * Both overloads decode into an image first and convert it afterwards; a null image comes out as a
 * null pixmap.
 */
#include "ui/foundation/receivedPictures.h"

namespace {

QPixmap pixmapOf(const QImage& picture)
{
    return picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
}

} // namespace

QPixmap decodedPicture(const QByteArray& bytes, const char* format)
{
    return pixmapOf(decodedImage(bytes, format));
}

QPixmap decodedPicture(const uint8_t* bytes, int64_t size, const char* format)
{
    return pixmapOf(decodedImage(bytes, size, format));
}
