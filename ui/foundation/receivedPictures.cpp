#include "ui/foundation/receivedPictures.h"

#include "base/log.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

QPixmap decodedPicture(const QByteArray& bytes, const char* format)
{
    if (bytes.isEmpty())
        return QPixmap();
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return QPixmap();
    QImageReader reader(&buffer, format);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty()
        || int64_t(declared.width()) * declared.height() > kMaxPeerPictureArea) {
        VLOG << "Not decoding a received picture of declared size " << declared.width() << " x " << declared.height();
        return QPixmap();
    }
    const QImage picture = reader.read();
    if (picture.isNull())
        return QPixmap();
    return QPixmap::fromImage(picture);
}
