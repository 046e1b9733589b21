// The loopback room server's room themes: colour and image entries sent with the room settings, and the
// image bytes a member asks for by name.
#include "servers/fakeRoomServer.h"

#include "base/objMsg.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"

// The room's theme is kept in m_themes, which serves two messages: writeRoomTheme lists the images
// without their bytes, and onThemeMessage later sends one image's bytes when asked by name. The
// theme is stored before setRoomSettings runs, so the settings sent there can already carry it. A
// room with no recorded content limit passes 0.
void FakeRoomServer::setRoomTheme(
    uint64_t roomId, const QList<ThemeImageEntry>& images, const QList<ThemeColourEntry>& colours)
{
    m_themes.insert(roomId, RoomTheme { images, colours });
    // The settings go again, with the theme, to everybody present.
    setRoomSettings(roomId, m_contentLimits.value(roomId, 0));
}

// Both the theme list and the single-image answer use this layout, so a change to the field order
// affects both messages.
void FakeRoomServer::writeThemeImageHeader(ObjMsg& msg, const ThemeImageEntry& image)
{
    msg.writeU64(0);
    msg.writeU64(0);
    msg.writeString(image.name);
    msg.writeU64(image.version);
    msg.writeU8(image.kind);
    msg.writeU8(image.tone);
    msg.writeU8(0); // style
    msg.writeU16(0);
    msg.writeU16(0);
    msg.writeString(QString());
}

void FakeRoomServer::writeRoomTheme(ObjMsg& msg, const RoomTheme& theme)
{
    // Each list is preceded by its 16-bit count. Two images and three colours give the count 2,
    // two headers, the count 3 and then 15 bytes, five for each colour.
    msg.writeU16(uint16_t(theme.images.size()));
    for (const ThemeImageEntry& image : theme.images)
        writeThemeImageHeader(msg, image);
    msg.writeU16(uint16_t(theme.colours.size()));
    for (const ThemeColourEntry& c : theme.colours) {
        msg.writeU8(c.kind);
        msg.writeU8(c.tone);
        msg.writeU8(c.red);
        msg.writeU8(c.green);
        msg.writeU8(c.blue);
    }
}

bool FakeRoomServer::onThemeMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    if (msg.opcode() != kOpThemeImageRequest)
        return false;
    // Two 64-bit fields stand before the name and must be read past to reach it.
    uint64_t unused = 0;
    msg.readU64(unused);
    msg.readU64(unused);
    const QString name = msg.readString();
    m_themeImageRequests << name;
    // The first image with the name is the answer. For an unknown room or name nothing is sent,
    // but the request stays recorded.
    for (const ThemeImageEntry& image : m_themes.value(roomId).images) {
        if (image.name != name)
            continue;
        auto* answer = new ObjMsg(kOpThemeImage);
        writeThemeImageHeader(*answer, image);
        answer->writeU32(uint32_t(image.bytes.size()));
        answer->writeBytes(image.bytes.constData(), int32_t(image.bytes.size()));
        sendTo(roomId, userId, answer);
        break;
    }
    return true;
}
