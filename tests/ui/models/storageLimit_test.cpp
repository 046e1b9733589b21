// The room's storage limit as additions meet it, and the gathering of an item for a copy: its pieces
// asked for while missing and its total size once all are there.
#include "base/objMsg.h"
#include "protocol/roomApi.h"
#include "store/attributeList.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "support/modalAnswerer.h"
#include "support/recordingRoomApi.h"
#include "support/testGuid.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/itemContent.h"
#include "ui/models/roomContent.h"
#include "ui/models/storageLimit.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The test items carry this room id too, so that they belong to the room whose cache holds them.
constexpr uint64_t kRoom = 6001;
// The message code shared by the content requests and answers below; what is asked for stands in
// the first two bytes of the payload.
constexpr uint16_t kContentCode = 700;

// A room with some bytes in use (one cached file of that size) and, unless negative, a told limit.
struct LimitRoom : RecordingRoomApi {
    LimitRoom(int32_t inUse, int64_t limit)
    {
        setRoomIdForTest(kRoom);
        if (inUse > 0) {
            DBItem used(testsupport::guidOf(1), kRoom, Guid(), testsupport::guidOf(2), 0, QStringLiteral("used"),
                ItemTypeUploadedFile, inUse, 0);
            cache()->putItem(&used, false);
            // This call gets just the id, so the size has to come from the item cached before it.
            addToContentTotal(used.itemID);
        }
        // A negative limit leaves the settings out altogether, which differs from telling the room
        // a limit of 0; the table of messages has a case for each.
        if (limit >= 0) {
            AttributeList options;
            // The limit is sent as an unsigned 32-bit value, so test limits have to fit into that.
            options.append(kOptionContentLimit, AttributeList::TypeU32, VVariant((long long)limit));
            setRoomSettings(0, 0, nullptr, options);
        }
    }
};

TEST(StorageLimit, ByteSizesAsATable)
{
    // Units change at each factor of 1024, and sizes below the first are whole bytes. The unit is
    // chosen before rounding: 1048575 is one byte short of a megabyte, so it stays in KB and
    // rounds up to 1024.0. A negative size takes its unit from its magnitude.
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {
        { 0, "0 bytes" },
        { 1023, "1023 bytes" },
        { 1024, "1.0 KB" },
        { 1536, "1.5 KB" },
        { 1048575, "1024.0 KB" },
        { 1048576, "1.0 MB" },
        { 1073741824LL * 3 / 2, "1.5 GB" },
        { 1099511627776LL * 2, "2.0 TB" },
        { -2048, "-2.0 KB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatByteSize(c.bytes).text(), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(StorageLimit, MessagesAsATable)
{
    // The excess is given as a share of the limit: 900 + 200 - 1000 = 100, or 10.00% of 1000, and
    // 900 + 1636 - 2048 = 488, or 23.83% of 2048. Reaching the limit exactly, as 900 + 100 does,
    // is allowed. A limit of 0 or none at all lets any of these additions pass.
    const struct {
        int32_t inUse;
        int64_t limit; // -1: the room never told one
        int64_t added;
        const char* message; // null: within the limit
    } cases[] = {
        { 900, 1000, 200,
            "This would exceeded your storage limit of 1000 bytes by 10.00% (100 bytes).\nPlease upgrade to a larger "
            "storage size limit or remove some items before proceeding." },
        { 900, 1000, 100, nullptr },
        { 900, 2048, 1636,
            "This would exceeded your storage limit of 2.0 KB by 23.83% (488 bytes).\nPlease upgrade to a larger "
            "storage size limit or remove some items before proceeding." },
        { 900, -1, 5000000, nullptr },
        { 900, 0, 5000000, nullptr },
    };
    for (const auto& c : cases) {
        LimitRoom room(c.inUse, c.limit);
        // Makes sure that the cached file was counted; without it a case could pass just because
        // the room looked empty.
        ASSERT_EQ(room.contentTotal(), uint64_t(c.inUse));
        const QString message = storageLimitMessage(room, c.added);
        if (c.message) {
            EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.limit << " " << c.added;
        } else {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        }
    }
}

TEST(StorageLimit, TheCheckShowsTheMessageOverTheRoomAndRefuses)
{
    QWidget window;
    window.show();
    LimitRoom room(900, 1000);
    // 900 + 100 meets the limit of 1000 and passes without a dialog; one more byte is refused.
    EXPECT_TRUE(checkStorageLimit(room, &window, 100));
    EXPECT_EQ(ModalAnswerer::findTopLevel<VDialog>(false), nullptr);
    EXPECT_FALSE(checkStorageLimit(room, &window, 101));
    VDialog* shown = nullptr;
    // The check returns without waiting for the user, so the dialog is looked for while events are
    // processed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = ModalAnswerer::findTopLevel<VDialog>(false)) != nullptr; }));
    EXPECT_TRUE(shown->text().startsWith(QStringLiteral("This would exceeded your storage limit of 1000 bytes by")));
    // An open dialog would be found by later searches for a top-level dialog.
    shown->close();
}

TEST(ItemContentGathering, MissingPiecesAreAskedForAndTheSizeFollowsOnceAllArrived)
{
    LimitRoom room(0, -1);
    // A whiteboard whose data and sub-items the cache does not hold yet.
    const DBItem board(testsupport::guidOf(10), kRoom, Guid(), testsupport::guidOf(11), 0, QStringLiteral("Board"),
        ItemTypeWhiteboard, 40, 500);
    room.cache()->putItem(new DBItem(board), true);
    auto* content = new ItemContent;
    // load() returns how many pieces are still missing, here the data and the sub-items.
    EXPECT_EQ(content->load(room, board, true), 2);
    // The size stays 0 while anything is missing, so a partial sum is not taken for the real one.
    EXPECT_EQ(content->totalSize(), 0);
    // Both pieces were asked for: the data (54) and the sub-items (83).
    int dataAsks = 0;
    int subItemAsks = 0;
    for (const SentRoomMessage& s : room.sent) {
        if (s.opcode != kContentCode || s.payload().size() < 2)
            continue;
        // The code is stored high byte first; the size check above keeps both reads inside the
        // payload.
        const int code = (uint8_t(s.payload().at(0)) << 8) | uint8_t(s.payload().at(1));
        dataAsks += code == 54;
        subItemAsks += code == 83;
    }
    EXPECT_EQ(dataAsks, 1);
    EXPECT_EQ(subItemAsks, 1);

    // The room answers: the data, then one sub-item whose own data block is missing at first.
    const QByteArray bytes(40, 'w');
    auto* data = new DBData(board.dataID, ItemTypeWhiteboard, bytes.constData(), bytes.size());
    room.cache()->addData(data, false);
    data->release();
    ObjMsg subs(kContentCode);
    // The answer holds its code, the id of the whiteboard, the number of sub-items and then the
    // one sub-item.
    subs.writeU16(133);
    subs.writeGuid(board.itemID);
    subs.writeU32(1);
    DBSubItem(testsupport::guidOf(12), board.itemID, kRoom, 2, nullptr, 0, testsupport::guidOf(13), 500).write(subs);
    subs.finalize();
    // The first 7 bytes of the buffer come ahead of the payload, and receive() is given the
    // payload alone.
    room.receive(kContentCode, QByteArray(reinterpret_cast<const char*>(subs.buffer()) + 7, subs.end() - 7));
    // The sub-item is known now, but it names a data block the cache lacks, so one piece is still
    // missing.
    EXPECT_EQ(content->load(room, board, true), 1);
    const QByteArray picture(500, 'p');
    auto* subData = new DBData(testsupport::guidOf(13), 2, picture.constData(), picture.size());
    room.cache()->addData(subData, false);
    subData->release();
    EXPECT_EQ(content->load(room, board, true), 0);
    // A whiteboard counts its data only.
    EXPECT_EQ(content->totalSize(), 40);
    EXPECT_EQ(content->item().itemID, board.itemID);
    content->release();
}

TEST(ItemContentGathering, AFolderSumsWhatTheCacheHoldsBelowIt)
{
    LimitRoom room(0, -1);
    const Guid top = testsupport::guidOf(20);
    const Guid inner = testsupport::guidOf(21);
    const DBItem folder(top, kRoom, Guid(), Guid(), 0, QStringLiteral("Top"), ItemTypeFolder, 0, 0);
    const QList<DBItem> below = {
        DBItem(testsupport::guidOf(22), kRoom, top, testsupport::guidOf(30), 0, QStringLiteral("a.pdf"),
            ItemTypeUploadedFile, 1000, 300),
        DBItem(inner, kRoom, top, Guid(), 1, QStringLiteral("Inner"), ItemTypeFolder, 0, 0),
        DBItem(testsupport::guidOf(23), kRoom, inner, testsupport::guidOf(31), 0, QStringLiteral("Board"),
            ItemTypeWhiteboard, 50, 700),
        // Not below the folder.
        DBItem(testsupport::guidOf(24), kRoom, Guid(), testsupport::guidOf(32), 1, QStringLiteral("b.pdf"),
            ItemTypeUploadedFile, 9999, 0),
    };
    room.cache()->putItem(new DBItem(folder), true);
    for (const DBItem& item : below)
        room.cache()->putItem(new DBItem(item), true);
    // The file counts with both its sizes, 1000 + 300, and the whiteboard in the inner folder with
    // its data alone, 50 and not 750. b.pdf lies outside the folder and adds nothing.
    EXPECT_EQ(ItemContent::folderSize(room, folder), 1000 + 300 + 50);
    ItemContent content;
    // Everything needed is in the cache, so nothing is missing and the size is there after a
    // single call.
    EXPECT_EQ(content.load(room, folder, false), 0);
    EXPECT_EQ(content.totalSize(), 1350);
    content.clear();
    EXPECT_EQ(content.totalSize(), 0);
    EXPECT_EQ(content.item().type, 6);
    // Clearing drops the item along with the size, so its id is null again.
    EXPECT_FALSE(content.item().itemID.isNotNull());
}

TEST(ItemContentGathering, ReadTakesTheRecordOfAMessage)
{
    const DBItem item(testsupport::guidOf(40), kRoom, testsupport::guidOf(41), testsupport::guidOf(42), 3,
        QStringLiteral("Minutes"), ItemTypeNotes, 12, 0);
    ObjMsg msg(kContentCode);
    item.write(msg);
    msg.finalize();
    // Writing leaves the position at the end; reading has to start again at the payload.
    msg.rewindPayload();
    ItemContent content;
    ASSERT_TRUE(content.read(msg));
    EXPECT_EQ(content.item().name, QStringLiteral("Minutes"));
    EXPECT_EQ(content.item().parentID, item.parentID);
    EXPECT_EQ(content.item().sortIdx, 3);
    ObjMsg empty(kContentCode);
    empty.finalize();
    empty.rewindPayload();
    // A message without a record makes read() fail, and the name from the earlier read must not
    // remain.
    EXPECT_FALSE(content.read(empty));
    EXPECT_EQ(content.item().name, QString());
}

} // namespace
