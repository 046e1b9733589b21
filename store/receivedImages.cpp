/*
 * Decodes received picture bytes in two stages: the reader first gives the size the header
 * declares, and pixels are read only if that size passes the area limit. The overload for raw
 * memory wraps the block and hands it to the other.
 */
#include "store/receivedImages.h"

#include "base/log.h"

#include <QBuffer>
#include <QImageReader>

#include <limits>

namespace {

// The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass.
bool withinArea(const QSize& size)
{
    return size.isValid() && !size.isEmpty() && int64_t(size.width()) * size.height() <= kMaxPeerPictureArea;
}

} // namespace

QImage decodedImage(const QByteArray& bytes, const char* format)
{
    if (bytes.isEmpty())
        return QImage();
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, format);
    const QSize declared = reader.size();
    if (!withinArea(declared)) {
        VLOG << "Not decoding a received picture of declared size " << declared.width() << " x " << declared.height();
        return QImage();
    }
    QImage picture = reader.read();
    // A reader that read more than its header declared gives nothing either.
    if (picture.isNull() || !withinArea(picture.size()))
        return QImage();
    return picture;
}

QImage decodedImage(const uint8_t* bytes, int64_t size, const char* format)
{
    if (!bytes || size <= 0 || size > std::numeric_limits<int>::max())
        return QImage();
    // Nothing is copied, so the block must stay unchanged until the call returns.
    return decodedImage(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), int(size)), format);
}
