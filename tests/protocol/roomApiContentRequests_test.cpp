/*
 * Checks the content requests of RoomApi, which share the opcode OP_CONTENT and are told apart by
 * a 16-bit code at the start of the payload. A table first pins the bytes, the path and the value
 * of each request. The later tests look at what surrounds the sending: a modification also changes
 * the local cache, the room tree is requested only while the cache is empty, and data results
 * replace the cached block before the test reads it back. The recording room keeps outgoing
 * messages in sent and callbacks in calls, and clearRecords separates one step from the next.
 */
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "support/recordingRoomApi.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fills all sixteen bytes with one value, so a misplaced id is easy to spot in a hex dump.
Guid guidOf(uint8_t b)
{
    Guid g;
    for (uint8_t& x : g.bytes)
        x = b;
    return g;
}

// Lets an item or data block serialise itself, so the table need not repeat its field layout. The
// message must be finalised before its buffer is read, and mid(7) drops the seven header bytes to
// leave the payload alone.
QByteArray wireOf(const std::function<void(ObjMsg&)>& write)
{
    ObjMsg m(OP_CONTENT);
    write(m);
    m.finalize();
    return QByteArray(reinterpret_cast<const char*>(m.buffer()), m.end()).mid(7);
}

TEST(RoomApiContentRequests, GoldenBytes)
{
    // The item names guidOf(3) as its data id and the block below carries that same id and type 2,
    // so the two belong together.
    const DBItem item(guidOf(1), 77, guidOf(2), guidOf(3), 4, QStringLiteral("Doc"), 2, 10, 0);
    const DBData data(guidOf(3), 2, "abc", 3);
    // The payload column starts with the content code. Options follow as a 32-bit count and string
    // pairs, so deleting with false ends in 1, "RetainRecordings", "false", with the flag sent as
    // text.
    const struct {
        const char* what;
        std::function<void(RoomApi&)> call;
        SentRoomMessage::Path path;
        uint16_t value;
        QByteArray payload;
    } cases[] = {
        { "delete item, recordings dropped", [](RoomApi& r) { r.deleteItem(guidOf(1), false); },
            SentRoomMessage::ToServer, 0,
            PayloadWriter().u16(58).guid(guidOf(1)).u32(1).str("RetainRecordings").str("false") },
        { "delete item, recordings kept", [](RoomApi& r) { r.deleteItem(guidOf(1), true); }, SentRoomMessage::ToServer,
            0, PayloadWriter().u16(58).guid(guidOf(1)).u32(1).str("RetainRecordings").str("true") },
        { "delete sub-item", [](RoomApi& r) { r.deleteSubItem(guidOf(5)); }, SentRoomMessage::ToServer, 0,
            PayloadWriter().u16(59).guid(guidOf(5)) },
        { "delete all", [](RoomApi& r) { r.deleteAllContent(false); }, SentRoomMessage::Send, 0,
            PayloadWriter().u16(65).u32(1).str("RetainRecordings").str("false") },
        { "modify item", [&item](RoomApi& r) { r.modifyItem(item); }, SentRoomMessage::Send, 0,
            PayloadWriter().u16(61).bytes(wireOf([&item](ObjMsg& m) { item.write(m); })) },
        { "modify item data", [&data](RoomApi& r) { r.modifyItemData(guidOf(1), data); }, SentRoomMessage::Send, 0,
            PayloadWriter().u16(71).guid(guidOf(1)).bytes(wireOf([&data](ObjMsg& m) { data.write(m); })) },
        { "modify sub-item data", [&data](RoomApi& r) { r.modifySubItemData(guidOf(6), data); }, SentRoomMessage::Send,
            0, PayloadWriter().u16(72).guid(guidOf(6)).bytes(wireOf([&data](ObjMsg& m) { data.write(m); })) },
        { "deep copy", [&item](RoomApi& r) { r.deepCopyItem(item, guidOf(9), 3); }, SentRoomMessage::Send, 0,
            PayloadWriter().u16(84).u16(0).u64(77).guid(guidOf(1)).guid(guidOf(9)).u16(3) },
        { "convert pdf", [](RoomApi& r) { r.convertPdfItem(guidOf(1), 1); }, SentRoomMessage::Send, 10,
            PayloadWriter().u16(98).guid(guidOf(1)).u8(1) },
        { "search tags", [](RoomApi& r) { r.requestSearchTags(guidOf(1)); }, SentRoomMessage::Send, 0,
            PayloadWriter().u16(1).guid(guidOf(1)) },
    };
    for (const auto& c : cases) {
        RecordingRoomApi room;
        c.call(room);
        // A wrong count ends the test before sent[0] is read.
        ASSERT_EQ(room.sent.size(), 1u) << c.what;
        EXPECT_EQ(room.sent[0].opcode, OP_CONTENT) << c.what;
        // Deleting a single item or sub-item is expected on the ToServer path, the other requests
        // on Send.
        EXPECT_EQ(room.sent[0].path, c.path) << c.what;
        EXPECT_EQ(room.sent[0].value, c.value) << c.what;
        EXPECT_EQ(room.sent[0].payload().toHex().toStdString(), c.payload.toHex().toStdString()) << c.what;
    }
    RecordingRoomApi room;
    // A null item id is refused before anything is sent.
    room.convertPdfItem(Guid(), 1);
    EXPECT_TRUE(room.sent.empty());
}

TEST(RoomApiContentRequests, ModificationsUpdateTheCacheFirst)
{
    RecordingRoomApi room;
    // Same item id as the renamed copy below, so modifyItem has a cached entry to change.
    auto* stored = new DBItem(guidOf(1), 77, Guid(), guidOf(3), 0, QStringLiteral("Old"), 2, 0, 0);
    room.cache()->putItem(stored, true);
    auto* old = new DBData(guidOf(3), 2, "old", 3);
    room.cache()->addData(old, false);
    // Gives up the test's own reference; the block must live on through the cache for the later
    // lookup.
    old->release();

    DBItem renamed(guidOf(1), 77, Guid(), guidOf(3), 0, QStringLiteral("New"), 2, 0, 0);
    room.modifyItem(renamed);
    // The probe carries only the id; getItem fills in the rest from the cache.
    DBItem probe;
    probe.itemID = guidOf(1);
    ASSERT_TRUE(room.cache()->getItem(&probe));
    EXPECT_EQ(probe.name, QStringLiteral("New"));

    room.modifyItemData(guidOf(1), DBData(guidOf(3), 2, "newer", 5));
    DBData* kept = room.cache()->getData(guidOf(3), 2, false);
    ASSERT_NE(kept, nullptr);
    // Size 5 is "newer"; 3 would mean the old block was still there.
    EXPECT_EQ(kept->size, 5);
    kept->release();
}

TEST(RoomApiContentRequests, RoomTreeOnlyWhenTheCacheIsEmpty)
{
    RecordingRoomApi room;
    QList<DBItem*> items;
    // False means the list could not be answered locally and a request, code 81 without a body,
    // has gone out.
    EXPECT_FALSE(room.requestRoomTree(items));
    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(room.sent[0].payload(), QByteArray(PayloadWriter().u16(81)));
    // Kept to show further down that an answer from the cache does not touch the request time.
    const uint64_t asked = room.roomTreeRequestTimeUs();
    EXPECT_GT(asked, 0u);

    room.cache()->putItem(new DBItem(guidOf(1), 0, Guid(), Guid(), 0, QStringLiteral("A"), 5, 0, 0), true);
    room.clearRecords();
    EXPECT_TRUE(room.requestRoomTree(items));
    EXPECT_EQ(items.size(), 1);
    EXPECT_TRUE(room.sent.empty());
    EXPECT_EQ(room.roomTreeRequestTimeUs(), asked);
}

TEST(RoomApiContentRequests, SmallOperationsAndResults)
{
    RecordingRoomApi room;
    // A null id does not count as startup content, even before an id was set.
    EXPECT_FALSE(room.isStartupContent(Guid()));
    room.sendSetStartupContentId(guidOf(4));
    EXPECT_TRUE(room.isStartupContent(guidOf(4)));
    EXPECT_FALSE(room.isStartupContent(guidOf(5)));

    room.setCurrentItemIdForTest(guidOf(1));
    room.setPendingItemIdForTest(guidOf(2));
    // Clears only the slot that holds the given id: the pending one goes here and the current one
    // stays until its own id is passed.
    room.clearCurrentItemIds(guidOf(2));
    EXPECT_EQ(room.currentItemId(), guidOf(1));
    EXPECT_FALSE(room.pendingItemId().isNotNull());
    room.clearCurrentItemIds(guidOf(1));
    EXPECT_FALSE(room.currentItemId().isNotNull());

    // Data results replace the cached block and reach the callback; 207 passes its id on.
    auto* old = new DBData(guidOf(3), 2, "old", 3);
    room.cache()->addData(old, false);
    old->release();
    const DBData fresh(guidOf(3), 2, "fresh!", 6);
    room.clearRecords();
    // The three codes carry the same body, a serialised data block, and must be handled alike.
    // Each gives onDataModified with the size and then onContentReceived, so the four messages
    // here make eight calls.
    for (uint16_t code : { 112, 121, 122 })
        room.receive(OP_CONTENT, PayloadWriter().u16(code).bytes(wireOf([&fresh](ObjMsg& m) { fresh.write(m); })));
    room.receive(OP_CONTENT, PayloadWriter().u16(207).guid(guidOf(8)));
    EXPECT_EQ(room.calls,
        QStringList({ "onDataModified 6", "onContentReceived", "onDataModified 6", "onContentReceived",
            "onDataModified 6", "onContentReceived",
            QStringLiteral("onContentCode207Received ") + guidOf(8).toQString(), "onContentReceived" }));
    DBData* kept = room.cache()->getData(guidOf(3), 2, false);
    ASSERT_NE(kept, nullptr);
    // 6 is the length of "fresh!", against 3 for the block put in before.
    EXPECT_EQ(kept->size, 6);
    kept->release();
}

} // namespace
