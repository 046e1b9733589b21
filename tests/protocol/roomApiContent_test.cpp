/*
 * Drives the content side of RoomApi from both ends: calls go in as a viewer would make them, and
 * server answers are built as payloads and fed through receive. The first tests follow loading,
 * where an item, its data and its sub-items are requested in turn, kept in the cache and then
 * shown on the stage. Others cover the running size total, the folder of the day, refused input
 * and the stored form of whiteboard annotations and board records. Several tests also compare the
 * fuzz corpus on disk with seeds built here, so a change of wire format shows up in both places.
 */
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/annotation.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "support/fuzzSeeds.h"
#include "support/recordingRoomApi.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Ids are made from a single byte, which lets the recorder below print bytes[0] as a short name
// for the whole id.
Guid guidOf(uint8_t b)
{
    Guid g;
    for (uint8_t& x : g.bytes)
        x = b;
    return g;
}

// Records the content callbacks on top of the shared recorder.
class ContentRoom : public RecordingRoomApi {
public:
    void onAddContentItem(const DBItem& item) override { calls.append("onAddContentItem " + item.name); }
    void onContentTreeChanged() override { calls.append(QStringLiteral("onContentTreeChanged")); }
    // Logs the item's first id byte and the number of sub-items, so "onItemReady 1 2" is item 1
    // with two of them.
    void onItemReady(const Guid& itemId, const QList<DBSubItem*>& subs) override
    {
        calls.append(QStringLiteral("onItemReady %1 %2").arg(itemId.bytes[0]).arg(subs.size()));
    }
    void onDataDownloaded(DBData* data) override
    {
        calls.append(QStringLiteral("onDataDownloaded %1").arg(data->size));
    }
    // Id 0 with type 6 in this log is how the tests recognise an emptied stage.
    void onVideoMessageItem(const DBItem& item, DBData* data) override
    {
        calls.append(QStringLiteral("onVideoMessageItem %1 type %2").arg(item.itemID.bytes[0]).arg(item.type));
        // Copies the bytes, because the tests read them after the callback has returned. A null
        // block or a block without bytes gives an empty array.
        shownBytes
            = data && data->blob ? QByteArray(reinterpret_cast<const char*>(data->blob), data->size) : QByteArray();
    }
    void onUrlItemLoading(const DBItem& item) override
    {
        calls.append(QStringLiteral("onUrlItemLoading %1").arg(item.itemID.bytes[0]));
    }
    QByteArray shownBytes;

    // Counts the content requests sent so far with one code, which is how the tests prove that
    // something was asked for once or not at all. The count runs since the last clearRecords.
    int sentContent(uint16_t code) const
    {
        int n = 0;
        for (const SentRoomMessage& s : sent) {
            const QByteArray p = s.payload();
            // The code is big-endian in the first two bytes, so 54 is 00 36. The uint8_t casts
            // matter where char is signed: the low byte of 131 is 0x83 and would turn negative.
            // Shorter payloads carry no code and are skipped.
            if (s.opcode == OP_CONTENT && p.size() >= 2 && ((uint8_t(p[0]) << 8) | uint8_t(p[1])) == code)
                ++n;
        }
        return n;
    }
    // Plays a server answer by putting the code in front of the body and handing it to the
    // dispatcher.
    void content(uint16_t code, const QByteArray& body) { receive(OP_CONTENT, PayloadWriter().u16(code).bytes(body)); }
    void setTreeLoadedForTest() { m_treeLoaded = true; }
};

// Returns what the callback writes, without the seven-byte message header. The header is dropped
// because the result is used as a body inside another payload or compared with a recorded one.
QByteArray wire(const std::function<void(ObjMsg&)>& write)
{
    ObjMsg m(OP_CONTENT);
    write(m);
    m.finalize();
    return QByteArray(reinterpret_cast<const char*>(m.buffer()), m.end()).mid(7);
}

QByteArray itemWire(const DBItem& item)
{
    return wire([&](ObjMsg& m) { item.write(m); });
}

// Body of a room tree answer: a 32-bit count, then the items one after another.
QByteArray treeWire(const QList<DBItem>& items)
{
    return wire([&](ObjMsg& m) {
        m.writeU32(uint32_t(items.size()));
        for (const DBItem& i : items)
            i.write(m);
    });
}

// Body of a sub-items answer. The owning item's id stands before the count, so even an empty list
// says which item it answers.
QByteArray subItemsWire(const Guid& itemId, const QList<DBSubItem*>& subs)
{
    return wire([&](ObjMsg& m) {
        m.writeGuid(itemId);
        m.writeU32(uint32_t(subs.size()));
        for (const DBSubItem* s : subs)
            s->write(m);
    });
}

// An item of type 2 whose data id is its own id plus 100, so item 1 expects its block under
// guidOf(101). The sum is cut to one byte, so ids above 155 would wrap round.
DBItem fileItem(uint8_t id, int32_t size = 10)
{
    return DBItem(guidOf(id), 5, Guid(), guidOf(uint8_t(id + 100)), 0, QStringLiteral("f%1").arg(id), 2, size, 0);
}

TEST(RoomApiContent, DataAndItemsAreAskedForOncePerId)
{
    ContentRoom room;
    // A cached block causes no request.
    auto* block = new DBData(guidOf(7), 2, "xyz", 3);
    room.cache()->addData(block, false);
    block->release();
    DBData* hit = room.getData(guidOf(7), 2, true);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->size, 3);
    // getData hands back a reference that the caller must release.
    hit->release();
    EXPECT_EQ(room.sentContent(54), 0);

    // The second call finds the first request still outstanding and adds none. Both return null,
    // since the block can only come with a later answer.
    EXPECT_EQ(room.getData(guidOf(8), 4, true), nullptr);
    EXPECT_EQ(room.getData(guidOf(8), 4, true), nullptr);
    ASSERT_EQ(room.sentContent(54), 1);
    const QByteArray p = room.sent.back().payload();
    EXPECT_EQ(p, wire([](ObjMsg& m) {
        // The block was asked for as type 4, yet the request carries 2 in the field after the id.
        m.writeU16(54);
        m.writeGuid(guidOf(8));
        m.writeU16(2);
        m.writeU32(0);
    }));
    EXPECT_EQ(room.sent.back().path, SentRoomMessage::ToServer);
    // With false as the last argument a miss stays a miss and no request goes out.
    EXPECT_EQ(room.getData(guidOf(9), 2, false), nullptr);
    EXPECT_EQ(room.sentContent(54), 1);

    DBItem item;
    item.itemID = guidOf(3);
    EXPECT_FALSE(room.getItem(item));
    EXPECT_FALSE(room.getItem(item));
    EXPECT_EQ(room.sentContent(52), 1);
    // An item without an id cannot be asked for, so the count stays at 1.
    DBItem none;
    EXPECT_FALSE(room.getItem(none));
    EXPECT_EQ(room.sentContent(52), 1);

    // Known sub-items answer from the cache even when it holds none.
    room.itemsWithSubItems().append(guidOf(3));
    QList<DBSubItem*> subs;
    EXPECT_TRUE(room.getSubItems(guidOf(3), subs));
    EXPECT_TRUE(subs.isEmpty());
    EXPECT_EQ(room.sentContent(83), 0);
    // Item 4 is not in the list of items with known sub-items, so it is asked for, and again only
    // once.
    EXPECT_FALSE(room.getSubItems(guidOf(4), subs));
    EXPECT_FALSE(room.getSubItems(guidOf(4), subs));
    EXPECT_EQ(room.sentContent(83), 1);

    // A lost link forgets what is outstanding, so the requests go out again later.
    room.handleConnectionLost();
    EXPECT_TRUE(room.pendingItemRequests().isEmpty());
    EXPECT_TRUE(room.pendingDataRequests().isEmpty());
    EXPECT_FALSE(room.getItem(item));
    EXPECT_EQ(room.getData(guidOf(8), 4, true), nullptr);
    // Both counts move from 1 to 2: the same two ids were asked for again after the loss.
    EXPECT_EQ(room.sentContent(52), 2);
    EXPECT_EQ(room.sentContent(54), 2);
}

TEST(RoomApiContent, LastPendingItemBecomesCurrent)
{
    ContentRoom room;
    // The first call takes the stage and the two after it wait in a single pending slot. Item 3
    // overwrites item 2 there, so item 2 is skipped.
    room.setCurrentContent(guidOf(1), 0, true);
    room.setCurrentContent(guidOf(2), 0, true);
    room.setCurrentContent(guidOf(3), 0, true);
    EXPECT_TRUE(room.isBusy());
    EXPECT_EQ(room.currentItemId(), guidOf(1));
    EXPECT_EQ(room.pendingItemId(), guidOf(3));
    EXPECT_EQ(room.sentContent(52), 1);

    // A arrives: item, data, sub-items.
    room.content(101, itemWire(fileItem(1)));
    // The arrival of the item sets off the request for its data, and the data in turn leads to the
    // request for sub-items.
    EXPECT_EQ(room.sentContent(54), 1);
    room.content(103, wire([](ObjMsg& m) { DBData(guidOf(101), 2, "aaaa", 4).write(m); }));
    EXPECT_EQ(room.sentContent(83), 1);
    // An empty sub-item list still completes loading, which frees the stage for the pending item.
    room.content(133, subItemsWire(guidOf(1), {}));

    // C is current now and asked for; A was never shown, B never asked for.
    EXPECT_EQ(room.currentItemId(), guidOf(3));
    EXPECT_FALSE(room.called(QStringLiteral("onVideoMessageItem 1")));
    DBItem b;
    b.itemID = guidOf(2);
    // Looks for the sixteen id bytes in everything sent, so a request of any kind for item 2 would
    // be caught.
    for (const SentRoomMessage& s : room.sent)
        EXPECT_FALSE(s.payload().contains(QByteArray(reinterpret_cast<const char*>(b.itemID.bytes), 16)));
    // One item request for item 1 and one for item 3.
    EXPECT_EQ(room.sentContent(52), 2);
    room.content(101, itemWire(fileItem(3)));
    room.content(103, wire([](ObjMsg& m) { DBData(guidOf(103), 2, "cc", 2).write(m); }));
    room.content(133, subItemsWire(guidOf(3), {}));
    EXPECT_TRUE(room.called(QStringLiteral("onVideoMessageItem 3 type 2")));
    // The shown id changes only at the end of loading, unlike currentItemId, which was already 3
    // when its request went out.
    EXPECT_EQ(room.shownItemId(), guidOf(3));
    EXPECT_FALSE(room.isBusy());
    EXPECT_EQ(room.shownBytes, QByteArray("cc"));
}

// A data answer nobody asked for is not kept and reaches no viewer.
TEST(RoomApiContent, UnrequestedDataIsDropped)
{
    ContentRoom room;
    room.content(103, wire([](ObjMsg& m) { DBData(guidOf(77), 2, "pushed", 6).write(m); }));
    EXPECT_FALSE(room.called(QStringLiteral("onDataDownloaded 6")));
    // The drop is checked at the cache as well as at the callback, and the memory count must not
    // have grown.
    EXPECT_EQ(room.cache()->getData(guidOf(77), 2, false), nullptr);
    EXPECT_EQ(room.cache()->memoryBytes(), 0);

    // Once asked for, the same answer is taken.
    EXPECT_EQ(room.getData(guidOf(77), 2, true), nullptr);
    // Same bytes as before; only the outstanding request made by getData makes the difference.
    room.content(103, wire([](ObjMsg& m) { DBData(guidOf(77), 2, "pushed", 6).write(m); }));
    EXPECT_TRUE(room.called(QStringLiteral("onDataDownloaded 6")));
    DBData* kept = room.cache()->getData(guidOf(77), 2, false);
    ASSERT_NE(kept, nullptr);
    kept->release();
}

TEST(RoomApiContent, MissingDataReleasesTheStage)
{
    ContentRoom room;
    room.setCurrentContent(guidOf(1), 0, false);
    room.content(101, itemWire(fileItem(1)));
    // A block of size 0 for the awaited id means the server has no data. Loading ends there, since
    // the stage would otherwise stay busy with an item that can never be shown.
    room.content(103, wire([](ObjMsg& m) { DBData(guidOf(101), 2, nullptr, 0).write(m); }));
    EXPECT_FALSE(room.currentItemId().isNotNull());
    EXPECT_FALSE(room.isBusy());
    // The viewer is told to show an item with a null id and type 6, which clears what it had.
    EXPECT_TRUE(room.called(QStringLiteral("onVideoMessageItem 0 type 6")));
}

TEST(RoomApiContent, ModifySubItemIsPaddedTo1300Bytes)
{
    // One blob that leaves the message under 1300 bytes and one that takes it well beyond.
    for (int blobSize : { 10, 5000 }) {
        ContentRoom room;
        const QByteArray blob(blobSize, 'b');
        DBSubItem sub(guidOf(1), guidOf(2), 5, 7, blob.constData(), blob.size());
        ASSERT_TRUE(room.modifySubItem(&sub, true));
        ASSERT_EQ(room.sent.size(), 1u);
        const QByteArray& bytes = room.sent[0].bytes;
        // The expected body: code 92, the sub-item, and a byte that stands for the true passed
        // above.
        const QByteArray body = wire([&](ObjMsg& m) {
            m.writeU16(92);
            sub.write(m);
            m.writeU8(1);
        });
        if (blobSize < 1000) {
            // The 1300 bytes include the seven-byte header, so the zero fill is 1300 - 7 - the
            // body size.
            EXPECT_EQ(bytes.size(), 1300);
            EXPECT_EQ(room.sent[0].payload().left(body.size()), body);
            EXPECT_EQ(room.sent[0].payload().mid(body.size()), QByteArray(1300 - 7 - body.size(), '\0'));
        } else {
            // A long message is sent as it is, with neither filling nor cutting.
            EXPECT_EQ(room.sent[0].payload(), body);
        }
        EXPECT_EQ(room.sent[0].flag, 1);
    }
    // Invalid: no blob.
    ContentRoom room;
    DBSubItem empty(guidOf(1), guidOf(2), 5, 7, nullptr, 0);
    EXPECT_FALSE(room.modifySubItem(&empty, false));
    EXPECT_TRUE(room.sent.empty());
}

// The list of a board's sub-items can cross this client's own changes on the link: the answer was
// made before the server had them, so it must not undo them in the cache.
TEST(RoomApiContent, SubItemsAnswerKeepsChangesMadeWhileItWasOnItsWay)
{
    ContentRoom room;
    room.content(101, itemWire(fileItem(1)));
    QList<DBSubItem*> subs;
    // Sends the sub-items request. From here until its answer arrives, local changes take
    // precedence over what the answer says.
    ASSERT_FALSE(room.getSubItems(guidOf(1), subs));
    ASSERT_EQ(room.sentContent(83), 1);

    const QByteArray older("old"), newer("new");
    // These three are the state the server had when it made its answer, each with the text "old".
    DBSubItem movedOld(guidOf(10), guidOf(1), 5, 7, older.constData(), older.size());
    DBSubItem keptOld(guidOf(11), guidOf(1), 5, 7, older.constData(), older.size());
    DBSubItem erasedOld(guidOf(12), guidOf(1), 5, 7, older.constData(), older.size());
    // Known here from the live changes, then, before the answer: one moved here, one erased here.
    for (DBSubItem* sub : { &movedOld, &keptOld, &erasedOld })
        room.cache()->addSubItem(sub, false, false);
    DBSubItem moved(guidOf(10), guidOf(1), 5, 7, newer.constData(), newer.size());
    ASSERT_TRUE(room.modifySubItem(&moved, true));
    // Erases the third one locally while the answer still lists it.
    room.deleteItemSubItems(guidOf(1), { guidOf(12) });
    room.content(133, subItemsWire(guidOf(1), { &movedOld, &keptOld, &erasedOld }));
    // The answer lists three sub-items but two are reported, because the erased one must not come
    // back.
    EXPECT_TRUE(room.called(QStringLiteral("onItemReady 1 2")));

    // Reads a sub-item's bytes from the cache. The marker "(none)" keeps a missing sub-item apart
    // from an empty one, and the bytes are copied before the probe goes out of scope.
    auto blobOf = [&](uint8_t id) {
        DBSubItem probe;
        probe.subitemID = guidOf(id);
        if (!room.cache()->getSubItem(&probe))
            return QByteArray("(none)");
        return QByteArray(reinterpret_cast<const char*>(probe.blob), probe.size);
    };
    EXPECT_EQ(blobOf(10), newer);
    // A sub-item not touched in the meantime takes the server's text.
    EXPECT_EQ(blobOf(11), older);
    EXPECT_EQ(blobOf(12), QByteArray("(none)"));

    // Once answered, the next answer is taken whole again.
    room.content(133, subItemsWire(guidOf(1), { &movedOld, &keptOld, &erasedOld }));
    // The protection ends with the answer it was meant for. If it lasted, the cache could never
    // follow later changes from the server.
    EXPECT_EQ(blobOf(10), older);
    EXPECT_EQ(blobOf(12), older);
}

TEST(RoomApiContent, ContentTotalNeverNegative)
{
    ContentRoom room;
    // An item's size is added to the total when the item arrives.
    room.content(101, itemWire(fileItem(1, 100)));
    EXPECT_EQ(room.contentTotal(), 100u);
    // A replaced item counts with its new size only.
    room.content(110, itemWire(fileItem(1, 40)));
    EXPECT_EQ(room.contentTotal(), 40u);
    // A large sub-item removed that never counted fully takes the total to 0, not below.
    const QByteArray blob("x");
    // Its attached data is given as 1000 bytes while the total is 40. The total is unsigned, so a
    // plain subtraction would wrap to a huge number.
    DBSubItem big(guidOf(9), guidOf(1), 5, 1, blob.constData(), 1, guidOf(99), 1000);
    room.cache()->addSubItem(&big, false, false);
    room.deleteItemSubItems(guidOf(1), { guidOf(9) });
    EXPECT_EQ(room.contentTotal(), 0u);
    // The item is removed twice here and a third time by the delete result below. A removal of
    // something no longer cached must not be subtracted again.
    room.forgetItem(guidOf(1));
    room.forgetItem(guidOf(1));
    room.content(107, wire([](ObjMsg& m) { m.writeGuid(guidOf(1)); }));
    EXPECT_EQ(room.contentTotal(), 0u);
    room.content(101, itemWire(fileItem(2, 30)));
    // Code 65 from the server empties the room: the total returns to 0 and the stage is cleared.
    room.content(65, QByteArray());
    EXPECT_EQ(room.contentTotal(), 0u);
    EXPECT_TRUE(room.called(QStringLiteral("onVideoMessageItem 0 type 6")));
}

TEST(RoomApiContent, TodaysFolderIsMadeOnceAndNotBeforeTheTree)
{
    ContentRoom room;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Before the tree: the tree is asked for once and nothing is created.
    EXPECT_FALSE(room.getTodaysContentFolder(true).isNotNull());
    // A second call before the tree has arrived adds no second tree request.
    EXPECT_FALSE(room.getTodaysContentFolder(true).isNotNull());
    EXPECT_EQ(room.sentContent(81), 1);
    EXPECT_EQ(room.sentContent(55), 0);

    // The tree holds one file and no folder with today's name, so the next call has to create one.
    room.content(131, treeWire({ fileItem(1) }));
    const Guid first = room.getTodaysContentFolder(true);
    ASSERT_TRUE(first.isNotNull());
    EXPECT_EQ(room.sentContent(55), 1);
    DBItem folder;
    folder.itemID = first;
    // The new folder is in the cache at once, without waiting for the server. That is how the
    // repeated call below finds it and returns the same id.
    ASSERT_TRUE(room.cache()->getItem(&folder));
    EXPECT_EQ(folder.type, 5);
    EXPECT_EQ(folder.name, today);
    // No parent: the folder lies at the top of the tree.
    EXPECT_FALSE(folder.parentID.isNotNull());
    EXPECT_EQ(room.getTodaysContentFolder(true), first);
    EXPECT_EQ(room.sentContent(55), 1);
    EXPECT_EQ(room.sentContent(81), 1);
}

TEST(RoomApiContent, AddingItemsAndCodes)
{
    ContentRoom room;
    // An item without a name is given the name "item", both in the message and in the callback.
    DBItem unnamed(guidOf(1), 5, Guid(), Guid(), 0, QString(), 5, 0, 0);
    room.addItem(&unnamed);
    ASSERT_EQ(room.sentContent(55), 1);
    EXPECT_TRUE(room.sent.back().payload().contains(QByteArray("item")));
    EXPECT_TRUE(room.called(QStringLiteral("onAddContentItem item")));

    // Types 2 and 4 may stand for each other between an item and its block. Type 3 accepts only
    // type 3 among the pairs tried here.
    struct {
        uint16_t itemType;
        uint16_t dataType;
        bool accepted;
    } cases[] = { { 2, 4, true }, { 4, 2, true }, { 3, 4, false }, { 3, 3, true } };
    for (const auto& c : cases) {
        room.clearRecords();
        DBItem item(guidOf(2), 5, Guid(), guidOf(3), 0, QStringLiteral("d"), c.itemType, 3, 0);
        auto* data = new DBData(guidOf(3), c.dataType, "abc", 3);
        room.addItemAndData(&item, data);
        data->release();
        // Code 95 carries item and data together, so a refused pair leaves no message with that
        // code.
        EXPECT_EQ(room.sentContent(95), c.accepted ? 1 : 0) << c.itemType << "/" << c.dataType;
    }
    room.clearRecords();
    // The types agree here, but the item names data id 4 and the block has id 3, so nothing is
    // sent.
    DBItem mismatched(guidOf(2), 5, Guid(), guidOf(4), 0, QStringLiteral("d"), 2, 3, 0);
    auto* data = new DBData(guidOf(3), 2, "abc", 3);
    room.addItemAndData(&mismatched, data);
    data->release();
    EXPECT_TRUE(room.sent.empty());

    // An unknown code only reaches onContentReceived.
    room.clearRecords();
    room.content(300, QByteArray());
    EXPECT_EQ(room.calls, QStringList { QStringLiteral("onContentReceived") });
    EXPECT_EQ(RoomApi::sqlCommandName(300), QStringLiteral("unrecognized"));
    EXPECT_EQ(RoomApi::sqlCommandName(131), QStringLiteral("SQL_getRoomTree_Result"));

    // Sub-items of an item not cached: only the two lists change.
    room.pendingSubItemRequests().append(guidOf(50));
    // Taken before the answer, whose sub-item brings 500 bytes that must not be counted for an
    // item the cache does not know.
    const uint64_t total = room.contentTotal();
    const QByteArray blob("z");
    DBSubItem sub(guidOf(51), guidOf(50), 5, 1, blob.constData(), 1, guidOf(52), 500);
    room.content(133, subItemsWire(guidOf(50), { &sub }));
    EXPECT_TRUE(room.pendingSubItemRequests().isEmpty());
    EXPECT_TRUE(room.itemsWithSubItems().contains(guidOf(50)));
    EXPECT_EQ(room.contentTotal(), total);
    DBSubItem probe;
    probe.subitemID = guidOf(51);
    // The sub-item itself is not stored either.
    EXPECT_FALSE(room.cache()->getSubItem(&probe));
}

TEST(RoomApiContent, AnnotationsBookmarksAndProperties)
{
    ContentRoom room;
    Annotation a;
    a.id = guidOf(5);
    a.kind = Annotation::KindLine;
    a.points = { QPoint(70000, 3), QPoint(4, 5) };
    room.addAnnotation(a, guidOf(6), nullptr);
    ASSERT_EQ(room.sentContent(86), 1);
    DBSubItem stored;
    stored.subitemID = guidOf(5);
    ASSERT_TRUE(room.cache()->getSubItem(&stored));
    // An annotation is kept as a sub-item of type 7, under its own id and with the board as its
    // owner.
    EXPECT_EQ(stored.type, 7);
    EXPECT_EQ(stored.itemID, guidOf(6));
    // The stored blob is a complete message with a header of its own, so the reader must be moved
    // to the start of the payload before the fields are read. The id comes first and the kind
    // next.
    ObjMsg blob(stored.blob, stored.size);
    blob.rewindPayload();
    Guid id;
    blob.readGuid(id);
    EXPECT_EQ(id, guidOf(5));
    uint8_t kind = 0;
    blob.readU8(kind);
    EXPECT_EQ(kind, Annotation::KindLine);

    room.clearRecords();
    room.sendAddBookmarks({ guidOf(1), guidOf(2) });
    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(room.sent[0].opcode, OP_ADD_BOOKMARKS);
    // The bookmark count is 16 bits wide, not 32 as in the tree and sub-item lists.
    EXPECT_EQ(room.sent[0].payload(), PayloadWriter().u16(2).guid(guidOf(1)).guid(guidOf(2)).data());

    room.clearRecords();
    // The count of 2 does not match the single key and value, so the call sends nothing.
    room.sendModifyContentItemProperties(guidOf(1), 2, { "k" }, { "v" });
    EXPECT_TRUE(room.sent.empty());
    room.sendModifyContentItemProperties(guidOf(1), 1, { "k" }, { "v" });
    ASSERT_EQ(room.sent.size(), 1u);
    // Session, user and room come from the room object, not from the caller. The keys and values
    // follow the 16-bit count as pairs.
    EXPECT_EQ(room.sent[0].payload(),
        PayloadWriter()
            .guid(room.sessionGuid())
            .u64(room.localUserId())
            .u16(0)
            .u64(room.roomId())
            .guid(guidOf(1))
            .u16(1)
            .str("k")
            .str("v")
            .data());
}

// The answers of a room server, played through the dispatcher: the tree, the stage item, and its
// 3 MB block that the enciphered disk cache keeps on disk only.
TEST(RoomApiContent, ScriptedServerExchange)
{
    ContentRoom room;
    // The block only reaches the disk if this is switched on before the data arrives.
    room.cache()->enableDiskCache(QDir::homePath() + QStringLiteral("/"));
    constexpr int32_t kBig = 3 * 1024 * 1024;
    QByteArray big(kBig, '\0');
    // Bytes run 1, 8, 15 and so on and repeat only after 256, because 7 is odd. A shifted or
    // swapped part of the block would therefore be noticed.
    for (int i = 0; i < kBig; ++i)
        big[i] = char(i * 7 + 1);
    const DBItem stage(guidOf(1), 5, Guid(), guidOf(101), 0, QStringLiteral("big"), 4, kBig, 0);
    QList<DBItem> tree = { stage, fileItem(2), fileItem(3) };
    room.content(131, treeWire(tree));
    EXPECT_EQ(room.countOf(QStringLiteral("onAddContentItem")), 3);
    // The big item plus two file items of 10 bytes each.
    EXPECT_EQ(room.contentTotal(), uint64_t(kBig) + 20);

    room.receive(OP_SET_CURRENT_CONTENT, PayloadWriter().guid(guidOf(1)).u8(0));
    // The item is already cached from the tree, so its data and sub-items are asked for straight
    // away and no item request is needed first.
    EXPECT_EQ(room.sentContent(54), 1);
    EXPECT_EQ(room.sentContent(83), 1);
    room.content(103, wire([&](ObjMsg& m) { DBData(guidOf(101), 2, big.constData(), kBig).write(m); }));
    EXPECT_TRUE(room.called(QStringLiteral("onDataDownloaded %1").arg(kBig)));
    const QByteArray blob("t");
    DBSubItem thumb(guidOf(60), guidOf(1), 5, 2, blob.constData(), 1);
    room.content(133, subItemsWire(guidOf(1), { &thumb }));
    EXPECT_TRUE(room.called(QStringLiteral("onVideoMessageItem 1 type 4")));
    // Compares all 3 MB as shown, so the way through the disk cache must not change a byte.
    EXPECT_EQ(room.shownBytes, big);
    EXPECT_TRUE(room.called(QStringLiteral("onItemReady 1 1")));
    // The block comes back from disk, once more and without a request.
    DBData* again = room.getData(guidOf(101), 2, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(again->blob), again->size), big);
    again->release();
    // Still the one request from the stage, which proves that the block was read back locally.
    EXPECT_EQ(room.sentContent(54), 1);
    // The type 2 sub-item from the answer serves as the thumbnail, so no request with code 68
    // follows.
    EXPECT_NE(room.getThumbnail(guidOf(1)), nullptr);
    EXPECT_EQ(room.sentContent(68), 0);

    // A short, hostile tree count reads only what is there.
    room.content(131, wire([](ObjMsg& m) { m.writeU32(0xffffffffu); }));
    // A tree answer starts the total afresh, and this one brings no items, so the earlier 3 MB no
    // longer count.
    EXPECT_EQ(room.contentTotal(), 0u);
}

// Seeds of the room fuzz target for the content results and the survey bytes, as opcode (u16) and
// payload. PALVEK_WRITE_ROOMAPI_SEEDS=1 rewrites them; every other run checks them.
TEST(RoomApiContent, FuzzSeedsAreCurrent)
{
    const QByteArray blob("b");
    DBSubItem sub(guidOf(2), guidOf(1), 5, 1, blob.constData(), 1);
    // Each name is also the file name in the corpus directory. The opcode goes in front because a
    // seed has no message header to carry it.
    const QList<QPair<QString, QByteArray>> seeds = {
        { "content-131", PayloadWriter().u16(OP_CONTENT).u16(131).bytes(treeWire({ fileItem(1) })) },
        { "content-103", PayloadWriter().u16(OP_CONTENT).u16(103).bytes(wire([](ObjMsg& m) {
             DBData(guidOf(9), 2, "abcd", 4).write(m);
         })) },
        { "content-133", PayloadWriter().u16(OP_CONTENT).u16(133).bytes(subItemsWire(guidOf(1), { &sub })) },
        { "content-109",
            PayloadWriter().u16(OP_CONTENT).u16(109).guid(guidOf(1)).u32(1).guid(guidOf(2)).guid(guidOf(3)) },
        { "content-135",
            PayloadWriter().u16(OP_CONTENT).u16(135).guid(guidOf(1)).u16(1).str("k").str("v").u16(1).str("t") },
        { "survey-data",
            PayloadWriter()
                .u16(OP_SURVEY_DATA)
                .guid(guidOf(4))
                .u64(7)
                .u16(0)
                .guid(guidOf(5))
                .str("q")
                .u8(1)
                .u32(2)
                .bytes("xy") },
    };
    const QString dir = QStringLiteral(PALVEK_SOURCE_DIR "/fuzz/corpus/roomApi/");
    // Only the presence of the variable counts, so setting it to 0 rewrites the files as well.
    const bool rewrite = qEnvironmentVariableIsSet("PALVEK_WRITE_ROOMAPI_SEEDS");
    for (const auto& seed : seeds) {
        QFile f(dir + seed.first);
        // Puts the file name into a failure message, since the checks in the loop are the same for
        // every seed.
        SCOPED_TRACE(f.fileName().toStdString());
        if (rewrite) {
            // A rewriting run does not compare anything; run the test again without the variable
            // to check the files.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(seed.second);
        } else {
            // A missing seed file fails the test and is not skipped.
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), seed.second);
        }
    }
}

} // namespace

// Seeds of the room fuzz target that hold several messages ("|next|" between them) for its room with a
// filled cache: folder 01, file items 10 to 12 with sub-items 30 to 35 and data blocks 20 to 22.
TEST(RoomApiContent, MultiMessageFuzzSeedsAreCurrent)
{
    const QByteArray next("|next|");
    const QByteArray blob("n");
    // Id 0x36 is the first one after the sub-items already cached, so the answer adds a sub-item
    // to item 0x10.
    DBSubItem fresh(guidOf(0x36), guidOf(0x10), 9, 2, blob.constData(), 1, guidOf(0x46), 4);
    const QByteArray subItems = PayloadWriter().u16(OP_CONTENT).u16(133).bytes(subItemsWire(guidOf(0x10), { &fresh }));
    // Deletes two sub-items of item 0x10 with one message: the item id, a count of 2, and the two
    // ids.
    const QByteArray deleteTwo
        = PayloadWriter().u16(OP_CONTENT).u16(109).guid(guidOf(0x10)).u32(2).guid(guidOf(0x30)).guid(guidOf(0x31));
    const QByteArray stage = PayloadWriter().u16(OP_SET_CURRENT_CONTENT).guid(guidOf(0x11)).u8(0);
    const QByteArray data = PayloadWriter().u16(OP_CONTENT).u16(103).bytes(wire([](ObjMsg& m) {
        DBData(guidOf(0x21), 2, "blk", 3).write(m);
    }));
    // Mixes an item the cache already holds, 0x10, with a new one, 0x13.
    const QByteArray tree
        = PayloadWriter().u16(OP_CONTENT).u16(131).bytes(treeWire({ fileItem(0x10), fileItem(0x13) }));
    // Order matters within a seed. The first one repeats the sub-items answer after a deletion;
    // the second puts an item on stage, delivers its data and then replaces the tree around it.
    checkFuzzSeeds(QStringLiteral("roomApi"),
        {
            { "cached-room-sub-items", subItems + next + deleteTwo + next + subItems },
            { "cached-room-stage", stage + next + data + next + subItems + next + tree },
        });
}

// ---- Whiteboard sub-item bodies ----

namespace {

// A double as the body stores it: a signed count of millionths.
uint64_t millionths(double v)
{
    // 12.5 becomes 12500000. The step through int64_t keeps a negative value's sign as two's
    // complement.
    return uint64_t(int64_t(v * 1000000.0));
}

// Nearly every field differs from its neighbours and from the defaults, so two fields swapped in
// writer or reader show up. Scale 1.5, zoom 2.0 and base scale 3.0 are an example, as are weight
// Bold and style Italic.
Annotation sampleAnnotation()
{
    Annotation a;
    a.id = guidOf(0x5a);
    a.kind = Annotation::KindText;
    a.red = 10;
    a.green = 20;
    a.blue = 30;
    a.text = QStringLiteral("<b>hi</b>");
    a.points = { QPoint(-5, 1200), QPoint(300, 40) };
    a.rotation = 12.5;
    a.scale = 1.5;
    a.baseScale = 3.0;
    a.zoom = 2.0;
    a.alpha = 200;
    a.extraText = QStringLiteral("x");
    a.fontSize = 24.25;
    a.fontFamily = QStringLiteral("Verdana");
    a.fontWeight = QStringLiteral("Bold");
    a.fontStyle = QStringLiteral("Italic");
    a.background = 0;
    return a;
}

// Reads a body on top of the annotation given as start. Fields that the reader leaves alone keep
// the value from start, which lets the tests tell "kept" from "set to a default".
Annotation readBody(const QByteArray& body, Annotation start = Annotation())
{
    RoomApi::readAnnotationBody(reinterpret_cast<const uint8_t*>(body.constData()), body.size(), start);
    return start;
}

// The body of sampleAnnotation up to and including field `fields` (1-based), header included.
QByteArray bodyUpTo(int fields)
{
    const QByteArray whole = RoomApi::annotationBlob(sampleAnnotation());
    // Byte offsets after each field, counted from the field sizes.
    const int afterPoints = 7 + 16 + 4 + 4 + 9 + 2 + 2 * 4;
    // Entry n - 1 is the end of field n: field 7 is the point count and ends at 42, field 8 the
    // points at 50, field 13 the extra text at 80, field 14 the font size at 88. Values outside 1
    // to 14 have no entry. A change to the sample's text, extra text or number of points shifts
    // these offsets.
    const QList<int> ends { 7 + 16, 7 + 17, 7 + 18, 7 + 19, 7 + 20, 7 + 20 + 4 + 9, 7 + 20 + 4 + 9 + 2, afterPoints,
        afterPoints + 8, afterPoints + 16, afterPoints + 24, afterPoints + 25, afterPoints + 30, afterPoints + 38 };
    // The header stays as written for the whole body, so the reader has to go by the bytes it is
    // given.
    return whole.left(ends.at(fields - 1));
}

} // namespace

// The stored body is pinned byte by byte: rotation, scale, zoom, then the weight before the style, and no
// base scale.
TEST(WhiteboardBody, WriterPutsTheFieldsInTheirStoredOrder)
{
    // Written out by hand so that writer and reader cannot agree on a wrong order. Coordinates are
    // 16 bits wide and -5 is stored as 0xfffb.
    const QByteArray payload = PayloadWriter()
                                   .guid(guidOf(0x5a))
                                   .u8(6)
                                   .u8(10)
                                   .u8(20)
                                   .u8(30)
                                   .str(QStringLiteral("<b>hi</b>"))
                                   .u16(2)
                                   .u16(0xfffb)
                                   .u16(1200)
                                   .u16(300)
                                   .u16(40)
                                   .u64(millionths(12.5))
                                   .u64(millionths(1.5))
                                   .u64(millionths(2.0))
                                   .u8(200)
                                   .str(QStringLiteral("x"))
                                   .u64(millionths(24.25))
                                   .str(QStringLiteral("Verdana"))
                                   .str(QStringLiteral("Bold"))
                                   .str(QStringLiteral("Italic"))
                                   .u8(0);
    const QByteArray blob = RoomApi::annotationBlob(sampleAnnotation());
    ASSERT_EQ(blob.size(), 7 + payload.size());
    EXPECT_EQ(blob.mid(7).toHex(), payload.toHex());
    // A whole finalised message of opcode 0.
    ObjMsg parsed(reinterpret_cast<const uint8_t*>(blob.constData()), int32_t(blob.size()));
    EXPECT_TRUE(parsed.isValid());
    EXPECT_EQ(parsed.opcode(), 0);
}

TEST(WhiteboardBody, EveryFieldComesBack)
{
    const Annotation in = sampleAnnotation();
    Annotation held;
    // Differs from the 3.0 in the sample, so the check below shows which of the two survives.
    held.baseScale = 4.0;
    const Annotation out = readBody(RoomApi::annotationBlob(in), held);
    EXPECT_EQ(out.id, in.id);
    EXPECT_EQ(out.kind, 6);
    EXPECT_EQ(out.red, 10);
    EXPECT_EQ(out.green, 20);
    EXPECT_EQ(out.blue, 30);
    EXPECT_EQ(out.text, QStringLiteral("<b>hi</b>"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(out.points, (QVector<QPoint> { QPoint(-5, 1200), QPoint(300, 40) }));
    EXPECT_DOUBLE_EQ(out.rotation, 12.5);
    EXPECT_DOUBLE_EQ(out.scale, 1.5);
    EXPECT_DOUBLE_EQ(out.zoom, 2.0);
    EXPECT_DOUBLE_EQ(out.baseScale, 4.0) << "the base scale is never read";
    EXPECT_EQ(out.alpha, 200);
    EXPECT_EQ(out.extraText, QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(out.fontSize, 24.25);
    EXPECT_EQ(out.fontFamily, QStringLiteral("Verdana"));
    EXPECT_EQ(out.fontWeight, QStringLiteral("Bold"));
    EXPECT_EQ(out.fontStyle, QStringLiteral("Italic"));
    EXPECT_EQ(out.background, 0);
}

// A text's size from another participant is read within the text tool bar's range.
TEST(WhiteboardBody, ReceivedFontSizesAreReadWithinTheToolBarsRange)
{
    // Left is the size written, right the size read. Positive sizes are held between 5 and 51,
    // while zero and negative ones fall back to 18 and not to the lower limit.
    const std::pair<double, double> cases[] = {
        { 1e5, 51.0 },
        { 1e9, 51.0 },
        { 1.44225e11, 51.0 },
        // The wire carries millionths in 64 bits: infinity arrives as the largest, NaN as 0.
        { std::numeric_limits<double>::infinity(), 51.0 },
        { std::numeric_limits<double>::quiet_NaN(), 18.0 },
        { -1.0, 18.0 },
        { 0.0, 18.0 },
        { 4.0, 5.0 },
        { 5.0, 5.0 },
        { 24.25, 24.25 },
        { 51.0, 51.0 },
    };
    for (const auto& [sent, read] : cases) {
        Annotation a = sampleAnnotation();
        a.fontSize = sent;
        EXPECT_DOUBLE_EQ(readBody(RoomApi::annotationBlob(a)).fontSize, read) << sent;
    }
    // An old body's size in its red byte too.
    Annotation old = sampleAnnotation();
    old.kind = Annotation::KindText;
    old.red = 200;
    const QByteArray whole = RoomApi::annotationBlob(old);
    // Cut after field 13, just before the font size. The size then comes from the red byte, and
    // 200 is limited to 51 like a size sent in the normal place.
    EXPECT_DOUBLE_EQ(readBody(whole.left(bodyUpTo(13).size())).fontSize, 51.0);
}

// Bodies written by older or other clients end early; what is missing takes the stored defaults.
TEST(WhiteboardBody, ShortBodiesReadWithDefaults)
{
    // The last three members are what the reader must return; kind, red and fields describe the
    // body going in.
    struct Case {
        const char* name;
        int kind;
        uint8_t red;
        int fields;
        double fontSize;
        uint8_t red2;
        uint8_t alpha;
    };
    // For a text that ends before its font size, the red byte is the size: 24 gives 24 and 0 gives
    // 18. Since that byte was no colour, red and green are read as 0, and alpha becomes 255
    // although 200 was stored. A line has no such old meaning, so its colour and alpha stay and
    // the size remains the 30 held before.
    const Case cases[] = {
        { "text without its size, red 24", 6, 24, 13, 24.0, 0, 255 },
        { "text without its size, red 0", 6, 0, 13, 18.0, 0, 255 },
        { "line without its size keeps the held size", 3, 24, 13, 30.0, 24, 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Annotation a = sampleAnnotation();
        a.kind = c.kind;
        a.red = c.red;
        const QByteArray whole = RoomApi::annotationBlob(a);
        Annotation held;
        held.fontSize = 30.0;
        const Annotation out = readBody(whole.left(bodyUpTo(c.fields).size()), held);
        EXPECT_DOUBLE_EQ(out.fontSize, c.fontSize);
        EXPECT_EQ(out.red, c.red2);
        EXPECT_EQ(out.green, c.kind == 6 ? 0 : 20);
        EXPECT_EQ(out.alpha, c.alpha);
    }

    // Ending right after the points.
    Annotation held;
    // Values that are neither the sample's nor the defaults, so each check below shows where a
    // field came from.
    held.rotation = 33.0;
    held.scale = 7.0;
    held.zoom = 7.0;
    held.alpha = 9;
    held.fontFamily = QStringLiteral("Held");
    held.background = 0;
    const Annotation out = readBody(bodyUpTo(8), held);
    EXPECT_EQ(out.points.size(), 2);
    // Rotation keeps the held value when it is missing, while the scale, zoom, alpha and font
    // fields checked next go to their defaults.
    EXPECT_DOUBLE_EQ(out.rotation, 33.0);
    EXPECT_DOUBLE_EQ(out.scale, 1.0);
    EXPECT_DOUBLE_EQ(out.zoom, 1.0);
    EXPECT_EQ(out.alpha, 255);
    EXPECT_EQ(out.fontFamily, QStringLiteral("Calibri"));
    EXPECT_EQ(out.fontWeight, QStringLiteral("Normal"));
    EXPECT_EQ(out.fontStyle, QStringLiteral("Normal"));
    // The background defaults to 1, so a held 0 must not survive.
    EXPECT_EQ(out.background, 1);
}

TEST(WhiteboardBody, ZeroAlphaAndCutPointsAndLongStrokes)
{
    Annotation clear = sampleAnnotation();
    clear.alpha = 0;
    // A stored alpha of 0 is read as fully opaque.
    EXPECT_EQ(readBody(RoomApi::annotationBlob(clear)).alpha, 255);

    // Cut after the first point's x: the count stands, the missing coordinates are 0.
    const QByteArray cut = bodyUpTo(7) + RoomApi::annotationBlob(sampleAnnotation()).mid(bodyUpTo(7).size(), 2);
    const Annotation out = readBody(cut);
    // The cut leaves a count of 2 and the two bytes of -5. Both points are still made, with 0 for
    // the three coordinates that are missing.
    EXPECT_EQ(out.points, (QVector<QPoint> { QPoint(-5, 0), QPoint(0, 0) }));

    // The count is 16 bits: the first 65 535 points are kept.
    Annotation stroke;
    stroke.kind = Annotation::KindPencil;
    // Two points more than a 16-bit count can hold; written unchecked, 65537 would wrap to 1 and
    // lose the stroke.
    for (int i = 0; i < 65537; ++i)
        stroke.points.append(QPoint(i % 1000, i % 7));
    const Annotation back = readBody(RoomApi::annotationBlob(stroke));
    ASSERT_EQ(back.points.size(), 65535);
    // Point 65534 is the last one kept, which is (534, 0).
    EXPECT_EQ(back.points.last(), QPoint(65534 % 1000, 65534 % 7));
}

TEST(WhiteboardBody, BoardRecordIsBoundedByItsBytes)
{
    const QList<Guid> ids { guidOf(1), Guid(), guidOf(3) };
    const QByteArray blob = RoomApi::boardRecordBlob(ids);
    // A 32-bit count followed by the ids. The null id keeps its place, so positions in the list
    // are preserved.
    EXPECT_EQ(blob.mid(7).toHex(), PayloadWriter().u32(3).guid(guidOf(1)).guid(Guid()).guid(guidOf(3)).data().toHex());
    QList<Guid> read;
    ASSERT_TRUE(RoomApi::readBoardRecord(reinterpret_cast<const uint8_t*>(blob.constData()), blob.size(), read));
    EXPECT_EQ(read, ids);

    // A count of a million over two ids' bytes, in a valid header.
    ObjMsg lying(0);
    // The reader must stop where the bytes end and not trust the count, which would otherwise ask
    // for 16 million bytes of ids.
    lying.writeU32(1000000);
    lying.writeGuid(guidOf(1));
    lying.writeGuid(guidOf(2));
    lying.finalize();
    ASSERT_TRUE(RoomApi::readBoardRecord(lying.buffer(), lying.end(), read));
    // The list still held three ids from the read above, so this also shows that reading replaces
    // it and does not append.
    EXPECT_EQ(read, (QList<Guid> { guidOf(1), guidOf(2) }));

    // A broken header or nothing at all is refused.
    QByteArray broken = blob;
    // Changes one bit pattern in the first header byte and leaves the ids intact, so the refusal
    // comes from the header alone.
    broken[0] = char(broken[0] ^ 0x55);
    EXPECT_FALSE(RoomApi::readBoardRecord(reinterpret_cast<const uint8_t*>(broken.constData()), broken.size(), read));
    EXPECT_FALSE(RoomApi::readBoardRecord(nullptr, 0, read));
}

TEST(WhiteboardBody, FuzzSeedsAreCurrent)
{
    Annotation pencil;
    pencil.id = guidOf(0x61);
    pencil.kind = Annotation::KindPencil;
    pencil.points = { QPoint(1, 2), QPoint(3, 4), QPoint(-5, 1200) };
    // The first byte of these seeds tells the kinds apart: 0 stands before an annotation body, 1
    // before a board record.
    const QByteArray reader0(1, '\0');
    const QByteArray reader1(1, '\1');
    checkFuzzSeeds(QStringLiteral("annotationBody"),
        {
            { "text-body", reader0 + RoomApi::annotationBlob(sampleAnnotation()) },
            { "pencil-body", reader0 + RoomApi::annotationBlob(pencil) },
            { "text-body-without-size", reader0 + bodyUpTo(13) },
            { "board-record", reader1 + RoomApi::boardRecordBlob({ guidOf(1), Guid(), guidOf(3) }) },
        });
}
