/*
 * Runs the complete RoomModel with its engine and checks its people, content, cache and codec
 * parts together. Most tests build a GuiRoomModel on a TestSession and push messages in through
 * receive(), so the effect can be checked on the next line. The last test connects two models
 * through TwoClientFixture and has to wait with runUntil() for what the other side sends. A model
 * created by a test is ended with shutdownEngine() and then release(), in that order.
 */
#include "ui/models/roomModel.h"

#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "engine/vEngine.h"
#include "protocol/opcodes.h"
#include "store/cache.h"
#include "support/msgBytes.h"
#include "support/qtPrinters.h"
#include "support/recordingRoomApi.h"
#include "support/testSession.h"
#include "support/threadCalls.h"
#include "twoClient/twoClientFixture.h"
#include "ui/foundation/foundationResources.h"

#include <QCoreApplication>
#include <QStandardItem>
#include <gtest/gtest.h>

namespace {

constexpr uint64_t kOwn = 2001;

// A room model whose engine messages reach it on the GUI thread, as the room bridge carries them.
class GuiRoomModel : public RoomModel {
public:
    GuiRoomModel(VClientManager* manager, uint64_t userId, bool cacheFlag = true, int roomNumber = 0)
        : RoomModel(manager, userId, cacheFlag, roomNumber, 0)
    {
    }
    // Detaching comes first so that the engine posts nothing new. The calls already queued are
    // then run while the object is still whole: they hold this, and a call dropped from the queue
    // would leak its message. Qt requires sendPostedEvents() to run in the receiver's thread, so
    // the last release must happen on the GUI thread.
    ~GuiRoomModel() override
    {
        detachFromEngine();
        QCoreApplication::sendPostedEvents(&m_context);
    }
    // Takes over the message: the queued call handles it, frees its payload and then deletes it.
    // The payload has to go before the message through which it is reached.
    void postMsg(VThreadMsg* msg) override
    {
        testsupport::postCall(&m_context, [this, msg] {
            onThreadMsg(msg);
            freeRoomMsgPayload(msg);
            delete msg;
        });
    }
    // Counts the call and still does the real reload, so a test can tell that the model went
    // through the virtual method.
    void reloadContentTree() override
    {
        ++reloads;
        RoomModel::reloadContentTree();
    }
    int reloads = 0;

private:
    testsupport::CallTarget m_context;
};

// Hands the message straight to the model on the calling thread, without the engine's queue.
void receive(RoomModel& room, uint16_t opcode, const QByteArray& payload)
{
    room.onMessage(testsupport::receivedMsg(opcode, payload));
}

// Payload that adds one person, with an email address and a single permission byte at the end.
QByteArray onePerson(uint64_t id, const QString& name)
{
    PayloadWriter w;
    w.u32(1).u64(id).str(name).str(QStringLiteral("p@example.test")).u64(0).u8(14).str(QStringLiteral("12.13.0.0749"));
    w.str(QStringLiteral("en")).str(QString()).u8(1).u8(1).u8(0x80);
    return w;
}

// Content payload for a new item: result code 104, then the item itself. The message must be
// finalized before its bytes are taken.
QByteArray addedItem(const DBItem& item)
{
    ObjMsg out(OP_CONTENT);
    out.writeU16(104);
    item.write(out);
    out.finalize();
    return testsupport::payloadBytes(out);
}

class RoomModelTest : public ::testing::Test {
protected:
    void SetUp() override { initFoundationResources(); }
    TestSession session;
};

TEST_F(RoomModelTest, IsBuiltAndDestroyedWithItsEngineThread)
{
    PVQSettings().setValue(QStringLiteral("Settings/roomfacesOn"), false);
    auto* room = new GuiRoomModel(&session, kOwn);
    ASSERT_TRUE(room->engine());
    EXPECT_EQ(room->ownUserId(), kOwn);
    ASSERT_TRUE(room->peopleModel());
    EXPECT_EQ(room->peopleModel()->columnCount(), 23);
    EXPECT_EQ(room->peopleModel()->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    EXPECT_EQ(room->contentModel()->columnCount(), 1);
    EXPECT_FALSE(room->showFaces());
    EXPECT_EQ(room->currentStageContentId(), Guid());
    room->shutdownEngine();
    room->release();
    // Removing the setting lets the second model show the default, which is on, and keeps the
    // stored false away from later tests.
    PVQSettings().remove(QStringLiteral("Settings/roomfacesOn"));
    auto* faces = new GuiRoomModel(&session, kOwn);
    EXPECT_TRUE(faces->showFaces());
    faces->shutdownEngine();
    faces->release();
}

// Both conditions must hold. Any negative number will do, as -7 shows, but 0 does not count as
// negative: flag true with room 0 gives no disk cache.
TEST_F(RoomModelTest, TheDiskCacheNeedsTheFlagAndANegativeRoomNumber)
{
    const struct {
        bool flag;
        int roomNumber;
        bool disk;
    } cases[]
        = { { true, -1, true }, { true, -7, true }, { true, 0, false }, { true, 3, false }, { false, -1, false } };
    for (const auto& c : cases) {
        auto* room = new GuiRoomModel(&session, kOwn, c.flag, c.roomNumber);
        EXPECT_EQ(room->usesDiskCache(), c.disk) << c.flag << " " << c.roomNumber;
        EXPECT_EQ(room->cache()->diskCacheEnabled(), c.disk) << c.flag << " " << c.roomNumber;
        EXPECT_EQ(room->roomNumber(), c.roomNumber);
        room->shutdownEngine();
        room->release();
    }
}

TEST_F(RoomModelTest, OneMessageReachesEachArea)
{
    auto* room = new GuiRoomModel(&session, kOwn);
    // Set before the items arrive, since content rows can depend on the own permissions.
    const uint8_t contentPanel = 0x40;
    room->setOwnPermissionBytes(1, &contentPanel);
    receive(*room, OP_ES_ROOM_ADD_USER, onePerson(2002, QStringLiteral("Dev Test")));
    ASSERT_TRUE(room->findUserItem(2002));
    EXPECT_EQ(RoomModel::itemText(room->findUserItem(2002)), QStringLiteral("Dev Test"));
    EXPECT_EQ(RoomModel::itemUserId(room->findUserItem(2002)), 2002u);
    EXPECT_EQ(RoomModel::itemEmail(room->findUserItem(2002)), QStringLiteral("p@example.test"));
    EXPECT_EQ(RoomModel::itemPlatform(room->findUserItem(2002)), 14u);
    EXPECT_TRUE(room->hasUser(2002));
    const Guid folder = Guid::generate();
    const Guid inside = Guid::generate();
    // The folder is sent first because the document names it as its parent.
    receive(*room, OP_CONTENT, addedItem(DBItem(folder, 1, Guid(), Guid(), 1, QStringLiteral("Folder"), 5, 0, 0)));
    receive(*room, OP_CONTENT, addedItem(DBItem(inside, 1, folder, Guid(), 1, QStringLiteral("Doc.pdf"), 3, 9, 1)));
    QStandardItem* folderRow = room->findContentItem(folder);
    QStandardItem* docRow = room->findContentItem(inside);
    ASSERT_TRUE(folderRow);
    ASSERT_TRUE(docRow);
    EXPECT_EQ(RoomModel::contentItemType(docRow), 3u);
    // Without a row the type is 6, so callers may pass null.
    EXPECT_EQ(RoomModel::contentItemType(nullptr), 6u);
    // A null ancestor stands for the whole tree, so it contains the document too.
    EXPECT_TRUE(room->contentTreeContains(nullptr, docRow));
    EXPECT_TRUE(room->contentTreeContains(folderRow, docRow));
    EXPECT_FALSE(room->contentTreeContains(docRow, folderRow));
    QList<Guid> ids;
    room->collectChildContentIds(folderRow, ids, false);
    EXPECT_EQ(ids, QList<Guid> { inside });
    // A modification of an item without a row goes through the overridable reload.
    ObjMsg change(OP_CONTENT);
    // 110 marks a changed item, where addedItem() sends 104 for a new one. The id is freshly
    // generated, so no row can match it.
    change.writeU16(110);
    DBItem(Guid::generate(), 1, Guid(), Guid(), 1, QStringLiteral("x"), 5, 0, 0).write(change);
    change.finalize();
    receive(*room, OP_CONTENT, testsupport::payloadBytes(change));
    // Exactly one also proves that the two additions above caused no reload.
    EXPECT_EQ(room->reloads, 1);
    // The people row goes with the departure.
    receive(*room, OP_ROOM_DEL_USER, PayloadWriter().u64(2002));
    EXPECT_FALSE(room->findUserItem(2002));
    room->shutdownEngine();
    room->release();
}

TEST_F(RoomModelTest, CodecsAreShownAfterTheSessionStoredThem)
{
    auto* room = new GuiRoomModel(&session, kOwn);
    receive(*room, OP_ES_ROOM_ADD_USER, onePerson(2002, QStringLiteral("Dev")));
    // Set from inside the model's change signal: when the codecs cell changes, the session must
    // already hold the new list. Checking after receive() could not tell which of the two came
    // first.
    bool storedFirst = false;
    QObject::connect(room->peopleModel(), &QStandardItemModel::dataChanged, [&](const QModelIndex& index) {
        if (index.column() == PeopleCodecs)
            storedFirst = room->codecsPerUser().value(2002) == QList<uint16_t> { 2, 1 };
    });
    // The payload ends with a count of 2 and the codes 2 and 1. That list is the one stored, and
    // its order is kept in the text "H.264, VP8".
    receive(*room, OP_CODEC_INFO_LIST, PayloadWriter().u32(1).u64(2002).u16(1).u16(1).u16(2).u16(2).u16(1));
    EXPECT_TRUE(storedFirst);
    EXPECT_EQ(room->peopleModel()->item(0, PeopleCodecs)->text(), QStringLiteral("H.264, VP8"));
    room->shutdownEngine();
    room->release();
}

TEST(RoomModelTwoClientTest, EachSeesTheOthersRowAndTheOthersNewItem)
{
    initFoundationResources();
    // The factory makes both rooms GuiRoomModel objects, which is what allows the static casts to
    // RoomModel below.
    TwoClientFixture fixture(TwoClientFixture::SessionFactory(),
        [](VClientManager* session, uint64_t userId) { return new GuiRoomModel(session, userId); });
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    auto* cara = static_cast<RoomModel*>(fixture.room(0));
    auto* dev = static_cast<RoomModel*>(fixture.room(1));
    // Both rows must be present in both models before the checks, as they arrive at their own
    // pace.
    for (RoomModel* room : { cara, dev }) {
        EXPECT_TRUE(runUntil(
            [&] { return room->findUserItem(kTwoClientFirstUser) && room->findUserItem(kTwoClientSecondUser); }));
    }
    // In Cara's list her own row is bold and Dev's is not.
    EXPECT_TRUE(cara->findUserItem(kTwoClientFirstUser)->font().bold());
    EXPECT_FALSE(cara->findUserItem(kTwoClientSecondUser)->font().bold());
    // Both trees are in (a tree arriving later would empty the model again).
    ASSERT_TRUE(runUntil([&] { return cara->isTreeLoaded() && dev->isTreeLoaded(); }));
    // A shared handouts folder shows whatever the permissions are.
    DBItem item(Guid::generate(), kTwoClientRoom, Guid(), Guid(), 1, QStringLiteral("Handouts"), 10, 0, 0);
    // The sender sees its new row at once. The other model gets it through the connection, so that
    // check has to wait.
    cara->addItem(&item);
    EXPECT_TRUE(cara->findContentItem(item.itemID));
    ASSERT_TRUE(runUntil([&] { return dev->findContentItem(item.itemID) != nullptr; }));
    EXPECT_EQ(dev->findContentItem(item.itemID)->text(), QStringLiteral("Handouts"));
    // The departure of one leaves the other's list with itself.
    fixture.closeRoom(1);
    // From here on only Cara's model is used, because Dev's room has been closed.
    EXPECT_TRUE(runUntil([&] { return !cara->findUserItem(kTwoClientSecondUser); }));
}

} // namespace
