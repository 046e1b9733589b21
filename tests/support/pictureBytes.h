#pragma once
// Encoded pictures for the tests of received pictures: flat pictures of a given size in a given format, and
// a PNG that is only a header declaring a size (a few dozen bytes that claim any number of pixels).
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <cstdint>
#include <vector>

namespace testsupport {

// A flat grey picture; "PNG" at one bit a pixel keeps even a huge picture a small file.
inline QByteArray encodedPicture(int width, int height, const char* format)
{
    const bool png = qstrcmp(format, "PNG") == 0;
    QImage picture(width, height, png ? QImage::Format_Mono : QImage::Format_Grayscale8);
    picture.fill(png ? 1 : 128);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

inline uint32_t crc32Of(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The PNG signature, an IHDR chunk declaring width x height at 8-bit RGBA, the start of a compressed stream
// (a reader takes the header as complete once pixel data begins) and IEND: no pixels at all.
inline QByteArray pngHeaderOnly(uint32_t width, uint32_t height)
{
    auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray body = QByteArray(type, 4) + data;
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        out += body;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(crc32Of(body), crc.data());
        return out + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray("\x78\x9c", 2))
        + chunk("IEND", QByteArray());
}

// What every place that decodes pictures from outside is given: a picture of the size given (shown),
// one just over the area a received picture may have and a header alone declaring far more (both refused).
struct ReceivedPictureCase {
    const char* name;
    QByteArray bytes;
    bool shown;
};
inline std::vector<ReceivedPictureCase> picturesAroundTheArea(int width, int height)
{
    return { { "a picture within the area", encodedPicture(width, height, "PNG"), true },
        { "4097 x 4096, one column over", encodedPicture(4097, 4096, "PNG"), false },
        { "a header alone declaring 16384 x 16384", pngHeaderOnly(16384, 16384), false } };
}

} // namespace testsupport
