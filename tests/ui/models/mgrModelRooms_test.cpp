/*
 * Feeds hand-built room, key, SIP, role and access replies to a recording model and checks the
 * item tree and lists it makes of them. The fixture's builders fill wire structs, rooms() delivers
 * them as one list reply, and top() and inside() read back the row texts in order. The model also
 * records its callbacks and the requests it sends, so tests compare those logs too and clear them
 * before a step that must be seen alone. Items are looked up again by id after each new list,
 * because a list rebuilds the tree.
 */
#include "modelTestSupport.h"

#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/markupProbe.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeView>

using namespace modeltest;

namespace {

class ModelRooms : public ::testing::Test {
protected:
    void SetUp() override { model.m_userId = 2001; }

    // Each call stands for a complete reply: rooms that an earlier call listed and this one
    // doesn't are gone afterwards.
    void rooms(
        const QList<QPair<uint64_t, QString>>& groups, const QList<WireRoom>& list, const QList<WireKey>& keys = {})
    {
        model.deliver(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, roomListWire(groups, list, keys));
    }

    // Access, role and properties keep their WireRoom defaults, which the model counts as a room
    // of the user's own. Tests set access to 1 for a pending room and to 2 for another owner's.
    static WireRoom room(uint64_t id, const QString& name, uint64_t group = 0, bool favorite = false)
    {
        WireRoom r;
        r.roomId = id;
        r.name = name;
        r.groupId = group;
        r.favorite = favorite;
        r.capacity = 12;
        return r;
    }

    // The owner-group test passes status "2" to have the room filed under a row named after its
    // owner.
    static WireRoom otherOwners(uint64_t id, const QString& name, const QString& owner, const QString& status = "1")
    {
        WireRoom r = room(id, name);
        r.access = 2;
        r.role = QStringLiteral("Presenter");
        r.properties = { { "OwnerStatus", status }, { "OwnerDescription", owner },
            { "OwnerContactInfo", "owner@example.test" } };
        return r;
    }

    QStringList top() const { return childTexts(model.roomsModel()->invisibleRootItem()); }
    // The row is the position in top(), so inside(1) lists the children of the second text there.
    QStringList inside(int row) const { return childTexts(model.roomsModel()->item(row, 0)); }

    // Declared before the model, so it is constructed first and destroyed last and spans the
    // model's whole life.
    testsupport::LogCapture log;
    RecordingModel model;
};

TEST(NaturalCompare, DigitRunsCompareByValue)
{
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = { { "Room 9", "Room 10", -1 }, { "room 2", "Room 9", -1 }, { "Room 10", "Room 10", 0 },
        { "ROOM 10", "room 10", 0 }, { "abc", "ABD", -1 }, { "a2b", "a2c", -1 }, { "x1y9", "x1y10", -1 },
        { "Room", "Room 1", -1 }, { "b1", "a2", 1 }, { "Room 99999999999", "Room 1", -1 } };
    // The last case expects a digit run too large for 32 bits to sort before 1, so such a run does
    // not follow the by-value order of the others.
    for (const auto& c : cases) {
        const int r = naturalCompare(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Only the sign is compared, as the size of the result is not fixed: a result of -7
        // becomes 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
}

TEST_F(ModelRooms, OwnRoomsInNaturalOrderFavouritesFirst)
{
    // A plain text sort would put "Room 10" before "Room 9" and the lower-case "room 2" last. Zed
    // comes first only because it is a favourite.
    rooms({}, { room(1, "Room 10"), room(2, "Room 9"), room(3, "room 2"), room(4, "Zed", 0, true) });
    EXPECT_EQ(top(), QStringList({ "Zed*", "room 2", "Room 9", "Room 10" }));
    // This callback is expected even though the list holds four rooms.
    EXPECT_EQ(model.calls, QStringList({ "onNoRoomsToEnter" }));
    EXPECT_EQ(model.ownRoomCount(), 4);
    EXPECT_TRUE(model.isOwnRoom(2));
    EXPECT_FALSE(model.isOwnRoom(7));
    RoomItem* zed = model.findRoomItem(4);
    ASSERT_NE(zed, nullptr);
    EXPECT_TRUE(zed->isFavorite());
    EXPECT_TRUE(zed->toolTip().isEmpty());
    EXPECT_EQ(model.findRoomIndex(4), zed->index());
    EXPECT_EQ(model.roomsModel()->columnCount(), 2);
}

TEST_F(ModelRooms, AnotherOwnersRoomShowsItsOwnerAndIsFoundByItsListName)
{
    WireRoom fav = otherOwners(5, "Board", "Acme Corp");
    fav.favorite = true;
    WireRoom pending = room(6, "Waiting", 0, true);
    pending.access = 1;
    WireRoom plain = otherOwners(7, "Plain", QString());
    // A role of "0" counts as no role, which also switches the tooltip to its shorter "Email:"
    // form. The empty owner adds no brackets to the name.
    plain.role = QStringLiteral("0");
    rooms({}, { fav, pending, plain });
    RoomItem* board = model.findRoomItem(5);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->text(), QStringLiteral("Board* (Acme Corp)"));
    EXPECT_EQ(board->listName(), QStringLiteral("Board (Acme Corp)"));
    EXPECT_EQ(board->toolTip(), QStringLiteral("Role: Presenter, Owner's email: owner@example.test"));
    EXPECT_EQ(board->ownerStatus(), QStringLiteral("1"));
    // The lookup goes by the list name, which has the owner in brackets but not the favourite's
    // star. The bare wire name "Board" therefore finds nothing.
    EXPECT_EQ(model.findRoomByName(QStringLiteral("board (acme corp)"), Qt::CaseInsensitive), board);
    EXPECT_EQ(model.findRoomByName(QStringLiteral("board (acme corp)"), Qt::CaseSensitive), nullptr);
    EXPECT_EQ(model.findRoomByName(QStringLiteral("Board"), Qt::CaseInsensitive), nullptr);
    EXPECT_EQ(model.findRoomItem(6)->text(), QStringLiteral("Waiting [Pending]"));
    RoomItem* p = model.findRoomItem(7);
    EXPECT_EQ(p->text(), QStringLiteral("Plain"));
    EXPECT_TRUE(p->roleText().isEmpty());
    EXPECT_EQ(p->toolTip(), QStringLiteral("Email: owner@example.test"));
    // Neither the pending room (access 1) nor the two rooms with access 2 count as own.
    EXPECT_EQ(model.ownRoomCount(), 0);
}

// Owners' addresses, roles and the names of rooms reached by key come from the server.
TEST_F(ModelRooms, RoomToolTipsShowMarkupAsText)
{
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    // Local to the test, so the view is gone before the fixture destroys the model it shows.
    QTreeView view;
    view.setModel(model.roomsModel());
    view.resize(400, 300);
    view.show();
    // Each text is tried in three places that end up in a tooltip: the owner's address in room 5,
    // the role in room 6 and the name of key room 20.
    for (const QString& text : probe.texts()) {
        WireRoom owned = otherOwners(5, "Board", "Acme Corp");
        owned.properties
            = { { "OwnerStatus", "1" }, { "OwnerDescription", "Acme Corp" }, { "OwnerContactInfo", text } };
        WireRoom roled = otherOwners(6, "Staff", "Acme Corp");
        roled.role = text;
        WireKey key;
        key.key = QStringLiteral("KEY-1");
        key.roomId = 20;
        key.roomName = text;
        rooms({}, { owned, roled }, { key });
        for (uint64_t id : { 5, 6, 20 }) {
            probe.pictureOpened();
            // The index is fetched anew in each round, since rooms() has just rebuilt the rows.
            QLabel* tip = MarkupProbe::shownToolTip(&view, model.findRoomItem(id)->index());
            ASSERT_NE(tip, nullptr) << id;
            EXPECT_TRUE(probe.labelShowsAsText(tip, text)) << "room " << id;
        }
    }
}

TEST_F(ModelRooms, OwnerGroupsCollectTheirRoomsAndEmptyOnesGo)
{
    // The room of "Beta Ltd" belongs to group 30 by its id, so the owner group made for it stays empty.
    WireRoom a = otherOwners(8, "Alpha 2", "Alpha Inc", "2");
    WireRoom b = otherOwners(9, "Alpha 1", "Alpha Inc", "2");
    WireRoom c = otherOwners(10, "Beta", "Beta Ltd", "2");
    c.groupId = 30;
    rooms({ { 30, "Team" } }, { a, room(11, "Own"), b, c, room(12, "Grouped", 30) });
    // Loose rooms come before owner groups and these before room groups, whatever their names:
    // "Own" stands above "Alpha Inc".
    EXPECT_EQ(top(), QStringList({ "Own", "Alpha Inc", "Team" }));
    // On a group row this role holds the kind of row, which tells an owner group from a room
    // group.
    EXPECT_EQ(model.roomsModel()->item(1, 0)->data(kGroupIdRole).toInt(), kOwnerGroupRowKind);
    EXPECT_EQ(model.roomsModel()->item(2, 0)->data(kGroupIdRole).toInt(), kRoomGroupRowKind);
    // The two rooms arrive as "Alpha 2", "Alpha 1" with others between them, and are still
    // gathered and sorted.
    EXPECT_EQ(inside(1), QStringList({ "Alpha 1 (Alpha Inc)", "Alpha 2 (Alpha Inc)" }));
    EXPECT_EQ(inside(2), QStringList({ "Beta (Beta Ltd)", "Grouped" }));
    EXPECT_NE(model.findRoomItem(9), nullptr);
    EXPECT_NE(model.findRoomItem(12), nullptr);
    EXPECT_EQ(model.findRoomByName(QStringLiteral("Grouped"), Qt::CaseSensitive), model.findRoomItem(12));
}

TEST_F(ModelRooms, KeyRoomsAreListedOnceAndKeepTheirKeyOverARebuild)
{
    WireKey key;
    key.key = QStringLiteral("KEY-1");
    key.roomId = 20;
    key.roomName = QStringLiteral("Keyed");
    key.expiry = 132539328000000000ULL;
    WireKey favKey = key;
    favKey.key = QStringLiteral("KEY-2");
    favKey.roomId = 21;
    favKey.roomName = QStringLiteral("Fav keyed");
    favKey.favorite = true;
    WireKey grouped = key;
    grouped.roomId = 22;
    grouped.roomName = QStringLiteral("In team");
    grouped.groupId = 30;
    rooms({ { 30, "Team" } }, { room(1, "Own") }, { key, favKey, grouped });
    // A favourite key room leads the list but gets no star, unlike a favourite from the room list.
    EXPECT_EQ(top(), QStringList({ "Fav keyed", "Keyed", "Own", "Team" }));
    EXPECT_EQ(inside(3), QStringList({ "In team" }));
    RoomItem* keyed = model.findRoomItem(20);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->quickKey(), QStringLiteral("KEY-1"));
    EXPECT_EQ(keyed->toolTip(), QStringLiteral("Keyed (access with key)"));
    // The expiry counts 100 ns steps from 1601 in UTC: 132539328000000000 / 10^7 is 13253932800 s,
    // and less the 11644473600 s up to 1970 that leaves 1609459200, the start of 2021.
    EXPECT_EQ(keyed->quickKeyExpiry().toUTC(), QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC));

    // This key is set on the item and is in no reply, so after the next list it can only come from
    // what the model carried over. The expiry is copied out first, as the item may not outlive the
    // rebuild.
    model.findRoomItem(1)->setQuickKey(QStringLiteral("QK"), 2, uint64_t(132539328000000000ULL));
    const QDateTime expiry = model.findRoomItem(1)->quickKeyExpiry();
    rooms({ { 30, "Team" } }, { room(1, "Own") });
    RoomItem* own = model.findRoomItem(1);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->quickKey(), QStringLiteral("QK"));
    EXPECT_EQ(own->quickKeyKind(), 2);
    EXPECT_EQ(own->quickKeyExpiry(), expiry);
    EXPECT_EQ(model.findRoomItem(20), nullptr);
}

TEST_F(ModelRooms, CapacityReadsSignedAndDefaultsToTwo)
{
    WireRoom none = room(1, "None");
    // Read as a signed 16-bit number this is -1, which gives the default of 2. An unknown room id
    // such as 99 gets the same default.
    none.capacity = 0xFFFF;
    rooms({}, { none, room(2, "Twelve") });
    EXPECT_EQ(model.roomCapacity(1), 2);
    EXPECT_EQ(model.roomCapacity(2), 12);
    EXPECT_EQ(model.roomCapacity(99), 2);
}

TEST_F(ModelRooms, SipSettingsAreAskedForOnlyWithPermission87Or21)
{
    WireRoom plain = room(1, "Plain");
    // Neither of these permissions triggers the request, so in the loop below it has to come from
    // the second room.
    plain.permissions = permissionBytes({ 3, 22 });
    rooms({}, { plain });
    EXPECT_FALSE(model.sent.contains(OP_SIP_GET_SETTINGS_V2));
    for (RoomPermission permission : { RoomPermission::ChatTranslation, RoomPermission::TelephoneBridge }) {
        // Clearing the log lets the comparison below prove that each list leads to exactly one
        // request.
        model.sent.clear();
        WireRoom sip = room(2, "Sip");
        sip.permissions = permissionBytes({ int(permission) });
        rooms({}, { plain, sip });
        EXPECT_EQ(model.sent, QList<uint16_t>({ OP_SIP_GET_SETTINGS_V2 })) << int(permission);
        EXPECT_TRUE(model.findRoomItem(2)->hasPermission(permission));
    }
    EXPECT_TRUE(model.calls.endsWith(QStringLiteral("onNoRoomsToEnter")));
}

TEST_F(ModelRooms, SipRepliesReplaceTheListInNaturalOrder)
{
    model.deliver(OP_SIP_GET_SETTINGS_RESP_V2, sipWire({ "Bridge 10", "bridge 9" }));
    // The same reply again must leave two bridges, not four.
    model.deliver(OP_SIP_GET_SETTINGS_RESP_V2, sipWire({ "Bridge 10", "bridge 9" }));
    const auto& bridges = model.sipConfigs();
    ASSERT_EQ(bridges.size(), 2u);
    // Sent second but listed first: 9 sorts before 10 and the case of "bridge" doesn't matter.
    EXPECT_EQ(bridges[0]->name, QStringLiteral("bridge 9"));
    EXPECT_EQ(bridges[1]->name, QStringLiteral("Bridge 10"));
    EXPECT_EQ(bridges[0]->transport, QStringLiteral("TCP"));
    EXPECT_EQ(bridges[1]->transport, QStringLiteral("TLS"));
    EXPECT_EQ(bridges[1]->texts[2], QStringLiteral("c"));
    ASSERT_EQ(bridges[0]->conferences.size(), 2u);
    EXPECT_EQ(bridges[0]->conferences[0]->name, QStringLiteral("Conf 9"));
    const SipConference& conference = *bridges[0]->conferences[0];
    ASSERT_EQ(conference.dialIns.size(), 2u);
    EXPECT_EQ(conference.dialIns[0].name, QStringLiteral("Dial 1"));
    ASSERT_EQ(conference.bridgeEntries.size(), 1u);
    EXPECT_EQ(conference.bridgeEntries[0].leaderPin, QStringLiteral("9999"));
    EXPECT_EQ(conference.bridgeEntries[0].dialingTemplate, QStringLiteral("tpl"));
    ASSERT_EQ(bridges[0]->pairs.size(), 2u);
    EXPECT_EQ(bridges[0]->pairs[0].name, QStringLiteral("Alpha"));

    // The bridge-update answer reaches the same callback and changes nothing; neither does an empty reply.
    model.deliver(OP_SIP_UPDATE_BRIDGE_RESP, Wire().header().u16(0).u16(0).str(QString()));
    // This message does carry a bridge, so an unchanged list shows that the callback goes by the
    // opcode and not by the content. It is handed over directly, so the test has to release it
    // itself.
    ObjMsg* update = testsupport::receivedMsg(OP_SIP_UPDATE_BRIDGE_RESP, sipWire({ "Other" }));
    model.onSipSettings(update);
    update->release();
    EXPECT_EQ(model.sipConfigs().size(), 2u);
    // A settings reply with a count of zero is a valid answer and empties the list.
    model.deliver(OP_SIP_GET_SETTINGS_RESP_V2, Wire().header().u8(0));
    EXPECT_TRUE(model.sipConfigs().empty());
}

TEST_F(ModelRooms, OfferedRolesArriveReversed)
{
    Wire w;
    // The user id precedes the room id on the wire, while the recorded callback names the room
    // first.
    w.header().u64(2001).u64(5).u8(3);
    for (int id : { 1, 2, 3 })
        w.u32(uint32_t(id)).str(QStringLiteral("Role %1").arg(id)).str("t").u8(uint8_t(id % 2));
    model.deliver(OP_ASSIGNABLE_ROOM_ROLES_RESPONSE, w);
    EXPECT_EQ(model.calls, QStringList({ "onRolesReceived 5 2001 3" }));
    ASSERT_EQ(model.receivedRoles.size(), 3);
    // Roles sent as 1, 2, 3 are held as 3, 2, 1, so index 0 is the last one sent. Its flag is 3 %
    // 2 = 1.
    EXPECT_EQ(model.receivedRoles[0].id, 3);
    EXPECT_EQ(model.receivedRoles[2].name, QStringLiteral("Role 1"));
    EXPECT_EQ(model.receivedRoles[0].flag, 1);
}

TEST_F(ModelRooms, AccessListRefillsTheRoomsMembers)
{
    // The contact has to be known before the access list arrives: "Annie" is the name given here,
    // and the first member row shows it.
    model.deliver(OP_GET_PRESENCE_INFO_RESP,
        presenceWire({ { 1, "Friends" } }, { { 10, 1, 0, "Ann", "Contact", "Annie", 0, 0, 0, {} } }));
    rooms({}, { room(5, "Room") });
    model.calls.clear();
    model.deliver(OP_ROOM_USER_ACCESS_LIST_RESPONSE, accessWire(5));
    // The second, identical reply checks that the members are replaced: three rows, not six.
    model.deliver(OP_ROOM_USER_ACCESS_LIST_RESPONSE, accessWire(5));
    EXPECT_EQ(model.calls, QStringList({ "onRoomAccessList 5", "onRoomAccessList 5" }));
    VStandardItemModel* members = model.findRoomItem(5)->memberModel();
    ASSERT_EQ(members->rowCount(), 3);
    EXPECT_EQ(members->horizontalHeaderItem(0)->text(), QStringLiteral("Contact"));
    EXPECT_EQ(members->horizontalHeaderItem(2)->text(), QStringLiteral("Status"));
    QStringList shown;
    for (int r = 0; r < 3; ++r)
        shown << members->item(r, 0)->text() + "|" + members->item(r, 1)->text() + "|" + members->item(r, 2)->text();
    EXPECT_EQ(shown, QStringList({ "Annie|Host, Guest|Accepted", "Bob Key||", "zoe Stranger||Pending" }));
    RoomAccessMember* ann = model.findRoomItem(5)->findAccessMember(10);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->m_thirdText, QStringLiteral("x"));
    EXPECT_TRUE(ann->hasRole(2));

    model.calls.clear();
    // A reply for a room the model doesn't hold still reaches the callback, so a handler can't
    // count on finding the room.
    model.deliver(OP_ROOM_USER_ACCESS_LIST_RESPONSE, accessWire(99));
    EXPECT_EQ(model.calls, QStringList({ "onRoomAccessList 99" }));
}

TEST_F(ModelRooms, HostileCountsBuildNothing)
{
    rooms({}, { room(5, "Room") });
    model.calls.clear();
    // 65535 members are announced but three bytes follow, so no row may be made from them.
    model.deliver(OP_ROOM_USER_ACCESS_LIST_RESPONSE, Wire().header().u64(5).u16(0xFFFF).u8(1).u8(2).u8(3));
    EXPECT_EQ(model.findRoomItem(5)->memberModel()->rowCount(), 0);
    model.deliver(OP_ASSIGNABLE_ROOM_ROLES_RESPONSE, Wire().header().u64(1).u64(5).u8(0xFF).u8(1).u8(2).u8(3));
    EXPECT_TRUE(model.receivedRoles.isEmpty());
    model.deliver(OP_SIP_GET_SETTINGS_RESP_V2, Wire().header().u8(0xFF).u8(1).u8(2).u8(3));
    EXPECT_TRUE(model.sipConfigs().empty());
    // Cut-short access and role replies still report, the latter with 0 roles, so whoever waits
    // for an answer gets one. The SIP reply adds no call.
    EXPECT_EQ(model.calls, QStringList({ "onRoomAccessList 5", "onRolesReceived 5 1 0" }));
}

} // namespace
