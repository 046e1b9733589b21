#pragma once
// Pictures that peers and servers send (participants' pictures, content thumbnails, contact pictures) are
// decoded only once the size their header declares is known to be sane: a few hundred bytes can declare a
// picture whose pixels take gigabytes.
#include <QByteArray>
#include <QPixmap>

#include <cstdint>

// The largest picture decoded, in pixels: 4096 x 4096, 64 MB as 32-bit pixels.
constexpr int64_t kMaxPeerPictureArea = int64_t(4096) * 4096;

// The picture in the bytes, or a null pixmap when they hold none or declare a picture larger than
// kMaxPeerPictureArea (logged). format is as for QImageReader; null detects it from the bytes.
QPixmap decodedPicture(const QByteArray& bytes, const char* format = nullptr);
