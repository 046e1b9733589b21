// Seeds of the room model's and room window's fuzz targets (fuzz/roomModel_fuzz.cpp,
// fuzz/roomWindow_fuzz.cpp) that need real pictures: room messages ("|next|" between them, each opcode
// and payload) for the entered room of fuzz/roomInput.h, whose pending data request is the block that
// starts with byte 9.
#include "base/objMsg.h"
#include "fuzz/roomInput.h"
#include "protocol/opcodes.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "support/fuzzSeeds.h"
#include "support/recordingRoomApi.h"
#include "support/testGuid.h"
#include "ui/models/roomContent.h"

#include <QBuffer>
#include <QByteArrayList>
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

using fuzzroom::kRoomId;

using testsupport::filledGuid;

// Result codes that content() writes as the first field after the message header: the content
// tree, the sub-items of one item, and one data block.
constexpr uint16_t kTreeResult = 131;
constexpr uint16_t kSubItemsResult = 133;
constexpr uint16_t kDataResult = 103;

// The block the fuzz room has asked for.
Guid requestedBlock()
{
    Guid g;
    g.bytes[0] = 9;
    return g;
}

// Draws a blue image with a yellow top left quarter and returns it encoded, so the seeds carry
// bytes a real decoder accepts. A failed encoding fails the test here, but the function still
// returns whatever was written.
QByteArray picture(const char* format, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, QColor(230, 200, 40));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// Builds a complete ObjMsg, which is finalized before its bytes are taken, then cuts off its
// header and puts the bare opcode in front, as the fuzz input wants it.
QByteArray content(uint16_t code, const std::function<void(ObjMsg&)>& write)
{
    ObjMsg m(OP_CONTENT);
    m.writeU16(code);
    write(m);
    m.finalize();
    const QByteArray whole(reinterpret_cast<const char*>(m.buffer()), m.end());
    return PayloadWriter().u16(OP_CONTENT).bytes(whole.mid(kObjMsgHeaderBytes));
}

FuzzSeedList pictureSeeds()
{
    const QByteArray png = picture("PNG", 24, 16);
    const QByteArray jpeg = picture("JPG", 32, 24);
    const Guid imageItem = filledGuid(0x51);
    const Guid boardItem = filledGuid(0x52);
    const QByteArray tree = content(kTreeResult, [&](ObjMsg& m) {
        m.writeU32(2);
        // This item's data block is the one the fuzz room waits for, and the last two numbers are
        // the real byte sizes of the JPEG and the PNG sent below.
        DBItem(imageItem, kRoomId, Guid(), requestedBlock(), 0, QStringLiteral("photo.jpg"), ItemTypeImage, jpeg.size(),
            png.size())
            .write(m);
        DBItem(
            boardItem, kRoomId, Guid(), filledGuid(0x53), 1, QStringLiteral("board"), ItemTypeWhiteboard, 0, png.size())
            .write(m);
    });
    const QByteArray thumbnails = content(kSubItemsResult, [&](ObjMsg& m) {
        m.writeGuid(imageItem);
        m.writeU32(1);
        DBSubItem(filledGuid(0x54), imageItem, kRoomId, ItemTypeImage, png.constData(), png.size()).write(m);
    });
    const QByteArray boardThumbnail = content(kSubItemsResult, [&](ObjMsg& m) {
        m.writeGuid(boardItem);
        m.writeU32(1);
        // Half of the PNG, although the tree carries the full png.size() for this item, so the
        // decoder gets a picture that breaks off.
        DBSubItem(filledGuid(0x55), boardItem, kRoomId, ItemTypeImage, png.constData(), png.size() / 2).write(m);
    });
    const QByteArray block = content(kDataResult,
        [&](ObjMsg& m) { DBData(requestedBlock(), ItemTypeImage, jpeg.constData(), jpeg.size()).write(m); });
    // The tree leads both scenes because the messages after it refer to its items and to the
    // requested block by id.
    return {
        { "content-pictures", QByteArrayList({ tree, thumbnails, block }).join("|next|") },
        { "content-cut-picture", QByteArrayList({ tree, boardThumbnail }).join("|next|") },
    };
}

TEST(RoomFuzzSeeds, PictureScenesAreCurrent)
{
    checkFuzzSeeds(QStringLiteral("roomModel"), pictureSeeds());
}

} // namespace
