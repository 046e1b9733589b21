#pragma once
// A picture written into bytes in a file format (PNG, JPG, ...), for data blocks, messages and the clipboard.
#include <QByteArray>
#include <QImage>
#include <QPixmap>

// Empty when the picture is null or the format cannot be written.
QByteArray pictureBytes(const QImage& picture, const char* format);
QByteArray pictureBytes(const QPixmap& picture, const char* format);
