#pragma once
// Received pictures as pixmaps, through the capped decoder of the store (store/receivedImages.h): the
// declared size is checked before a single pixel is decoded.
#include "store/receivedImages.h"

#include <QByteArray>
#include <QPixmap>

#include <cstdint>

// The picture in the bytes, or a null pixmap when they hold none or declare a picture larger than
// kMaxPeerPictureArea (logged). format is as for QImageReader; null detects it from the bytes.
QPixmap decodedPicture(const QByteArray& bytes, const char* format = nullptr);
QPixmap decodedPicture(const uint8_t* bytes, int64_t size, const char* format = nullptr);
