#pragma once
// Helpers of the media tile tests: pictures of known colours and a tile set up as the room window sets
// up its tiles.
#include "store/permissionIds.h"
#include "support/recordingRoomApi.h"
#include "ui/foundation/foundationResources.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <initializer_list>
#include <memory>

namespace mediatest {

// Red, green, blue and yellow quadrants (top left, top right, bottom left, bottom right).
inline QImage fourColours(int width, int height, QImage::Format format = QImage::Format_RGB888)
{
    QImage image(width, height, format);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height / 2, QColor(220, 30, 30));
    p.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(30, 200, 30));
    p.fillRect(0, height / 2, width / 2, height - height / 2, QColor(30, 30, 220));
    p.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(230, 220, 30));
    return image;
}

// A horizontal grey ramp: every column its own shade (modulo 256).
inline QImage ramp(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x % 256, x % 256, x % 256));
    return image;
}

// The nearest of the four quadrant colours (or "dark" / "other").
inline QString colourName(QColor c)
{
    if (c.red() < 40 && c.green() < 40 && c.blue() < 40)
        return QStringLiteral("dark");
    if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
        return QStringLiteral("red");
    if (c.green() > 150 && c.red() < 90 && c.blue() < 90)
        return QStringLiteral("green");
    if (c.blue() > 150 && c.red() < 90 && c.green() < 90)
        return QStringLiteral("blue");
    if (c.red() > 150 && c.green() > 150 && c.blue() < 90)
        return QStringLiteral("yellow");
    return QStringLiteral("other");
}

// A room that records the remote-clipboard requests besides what RecordingRoomApi records.
class TileRoom : public RecordingRoomApi {
public:
    void getRemoteClipboard(uint64_t userId) override { calls << QStringLiteral("getRemoteClipboard %1").arg(userId); }
    void replyWithLocalClipboard(uint64_t userId) override
    {
        calls << QStringLiteral("replyWithLocalClipboard %1").arg(userId);
    }
};

struct Tile {
    explicit Tile(int type = StreamCamera, QSize size = QSize(640, 480))
        : room((initFoundationResources(), std::make_unique<TileRoom>()))
        , tile(std::make_unique<MediaWidget>(room.get()))
    {
        tile->setStreamType(type);
        tile->setOwner(4242, 3);
        tile->resize(size);
    }
    MediaSurface* surface() const { return tile->surface(); }
    std::unique_ptr<TileRoom> room;
    std::unique_ptr<MediaWidget> tile;
};

// The room grants exactly these permissions.
inline void grant(RecordingRoomApi& room, std::initializer_list<RoomPermission> permissions)
{
    QByteArray bytes(kPermissionAddressBytes, '\0');
    for (RoomPermission p : permissions) {
        const int id = int(p);
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    }
    room.setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace mediatest
