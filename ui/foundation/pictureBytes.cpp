/*
 * Both overloads go through one template that saves the picture into a memory buffer.
 */
#include "ui/foundation/pictureBytes.h"

#include <QBuffer>

namespace {

template<typename Picture> QByteArray written(const Picture& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may leave partial output in the buffer, so that is dropped.
    if (!picture.save(&buffer, format))
        return QByteArray();
    return bytes;
}

} // namespace

QByteArray pictureBytes(const QImage& picture, const char* format)
{
    return written(picture, format);
}

QByteArray pictureBytes(const QPixmap& picture, const char* format)
{
    return written(picture, format);
}
