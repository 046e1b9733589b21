#pragma once
// Pictures that peers and servers send (participants' pictures, content items, business cards, whiteboard
// images, a room's theme) are decoded only once the size their header declares is known to be sane: a few
// hundred bytes can declare a picture whose pixels take gigabytes. The user interface's pixmaps are made
// from these (ui/foundation/receivedPictures.h).
#include <QByteArray>
#include <QImage>

#include <cstdint>

// The largest picture decoded, in pixels: 4096 x 4096, 64 MB as 32-bit pixels.
constexpr int64_t kMaxPeerPictureArea = int64_t(4096) * 4096;

// The picture in the bytes, or a null image when they hold none or declare a picture larger than
// kMaxPeerPictureArea (logged). format is as for QImageReader; null detects it from the bytes.
QImage decodedImage(const QByteArray& bytes, const char* format = nullptr);
// The same of a block of received bytes, read where it lies.
QImage decodedImage(const uint8_t* bytes, int64_t size, const char* format = nullptr);
