// Manager protocol features: presence and notices, rooms and keys, meeting events, client URLs and
// settings, support and upgrade notices, update notices, client extensions, contact pictures and the
// stored audio and video device settings.
#include "base/globals.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "protocol/mgrApi.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "support/recordingMgrApi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

using mgrtest::Bytes;
using mgrtest::deliver;
using mgrtest::guidOf;
using mgrtest::LogCapture;

namespace {

// ---- Presence, contacts and notices ----

TEST(MgrApiPresence, BuddyStatusListEndsAtIdZero)
{
    RecordingMgrApi api;
    // An entry is id, two bytes and a text, and id 0 ends the list. The entry for 7 behind the end
    // mark must not be read. Entry 6 is recorded with 0 although its second byte is 1.
    deliver(api, OP_GET_BUDDY_STATUS,
        Bytes().u64(0).u64(5).u8(1).u8(0).str("a").u64(6).u8(2).u8(1).str("b").u64(0).u64(7).u8(1).u8(0).str("c"));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onBuddyStatus 5 0"), QStringLiteral("onBuddyStatus 6 0") }));
    api.clear();
    // An end mark in first place makes the list empty, even though a full entry follows.
    deliver(api, OP_GET_BUDDY_STATUS, Bytes().u64(0).u64(0).u64(5).u8(1).u8(0).str("a"));
    EXPECT_TRUE(api.calls.isEmpty());
    // The single status has the same entry fields, but no list and no end mark.
    deliver(api, OP_AFK_STATUS, Bytes().u64(0).u64(9).u8(1).u8(1).str("away"));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onBuddyStatus 9 1") }));
}

// Builds one plain notice followed by standardized ones. The declared count and the number of
// entries really written are separate, so that a test can make them disagree.
QByteArray standardNotices(int declared, int present)
{
    Bytes b;
    b.u64(0).u16(0).u16(1).u64(1).u8(1).str("a").str("b").str("c");
    b.u16(uint16_t(declared));
    for (int i = 0; i < present; ++i)
        b.u64(uint64_t(100 + i)).i32(7).u8(1).str("").u8(1).str("arg");
    return b;
}

TEST(MgrApiPresence, NotificationInfoRefusesMoreThan100Standardized)
{
    struct Case {
        int count;
        int reported;
    };
    // 100 is the last accepted count. At 101 the whole standardized list is refused and not
    // shortened to 100.
    for (const Case& c : { Case { 100, 100 }, Case { 101, 0 } }) {
        SCOPED_TRACE(c.count);
        RecordingMgrApi api;
        LogCapture log;
        deliver(api, OP_USER_NOTIFICATION_INFO, standardNotices(c.count, c.count));
        // The plain notice stands before the refused list in the message and is still reported.
        EXPECT_EQ(api.countCalls(QStringLiteral("onUserNotify")), 1);
        EXPECT_EQ(api.countCalls(QStringLiteral("onUserNotifyStandardized")), c.reported);
        EXPECT_EQ(log.count(QStringLiteral("ERROR:possibly a bad message from xp")), c.reported ? 0 : 1);
    }
}

TEST(MgrApiPresence, NoticeCountsAreBoundedByTheMessage)
{
    RecordingMgrApi api;
    // Declares 60 entries and carries 2, and exactly those 2 are reported, with no empty notices
    // for the other 58.
    deliver(api, OP_USER_NOTIFICATION_INFO, standardNotices(60, 2));
    EXPECT_EQ(api.countCalls(QStringLiteral("onUserNotifyStandardized")), 2);
    api.clear();
    // Same rule for the arguments of a single notice: a count of 0 gives an empty list, and a
    // count of 250 with one text present gives that one text.
    deliver(api, OP_USER_NOTIFY_STANDARDIZED, Bytes().u64(0).u64(3).i32(1).u8(1).str("").u8(0));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onUserNotifyStandardized 3") }));
    EXPECT_TRUE(api.lastArgs.isEmpty());
    deliver(api, OP_USER_NOTIFY_STANDARDIZED, Bytes().u64(0).u64(3).i32(1).u8(1).str("").u8(250).str("only"));
    EXPECT_EQ(api.lastArgs, QStringList({ QStringLiteral("only") }));
}

TEST(MgrApiPresence, SearchAndAccountChanges)
{
    RecordingMgrApi api;
    // The byte after the search text is 0 and then 2, both with nothing behind it, and each time
    // the search is reported as done. With 1 and an entry, the result for 44 is reported and no
    // further "done".
    deliver(api, OP_PRESENCE_SEARCH_RESP, Bytes().u64(0).u16(0).str("bob").u8(0));
    deliver(api, OP_PRESENCE_SEARCH_RESP, Bytes().u64(0).u16(0).str("bob").u8(2));
    deliver(api, OP_PRESENCE_SEARCH_RESP,
        Bytes().u64(0).u16(0).str("bob").u8(1).u64(44).str("1").str("2").str("3").str("4").str("5").u64(1));
    EXPECT_EQ(api.calls,
        QStringList({ QStringLiteral("onPresenceSearchDone bob"), QStringLiteral("onPresenceSearchDone bob"),
            QStringLiteral("onPresenceSearchResult 44") }));

    // The byte in the message tells what changed. Codes 1 to 4 and 6 make the manager ask for the
    // data again, 5 goes to the callback, and 7 does neither.
    struct Case {
        uint8_t what;
        QList<uint16_t> sent;
        int changedCalls;
    };
    const QList<Case> cases = {
        { 1, { OP_GET_PRESENCE_INFO }, 0 },
        { 2, { OP_GET_USER_ROOM_AND_KEY_LIST }, 0 },
        { 6, { OP_GET_USER_ROOM_AND_KEY_LIST }, 0 },
        { 3, { OP_USER_NOTIFY_REQUEST }, 0 },
        { 4, { OP_GET_USER_INFO }, 0 },
        { 5, {}, 1 },
        { 7, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        api.clear();
        deliver(api, OP_USER_INFO_CHANGED, Bytes().u64(0).u8(c.what));
        // Compares the full list, so an additional request fails the row too.
        EXPECT_EQ(api.sentOpcodes(), c.sent);
        EXPECT_EQ(api.countCalls(QStringLiteral("onUserInfoChanged")), c.changedCalls);
    }
    api.clear();
    deliver(api, OP_USER_INFO_CHANGED, Bytes().u64(0).u8(4));
    // The request for the own account ends in a byte 1.
    EXPECT_TRUE(api.sent[0].payload().endsWith(QByteArray(1, '\x01')));

    deliver(api, OP_GET_ACCOUNT_NAME_RESP, Bytes().u64(0).u16(0).str("a").str("acct-1"));
    // The account name is the second text; the first one, "a", must not be taken.
    EXPECT_EQ(api.accountName(), QStringLiteral("acct-1"));
}

// ---- Rooms, groups and keys ----

Bytes& room(Bytes& b, uint64_t id, const QString& ownerStatus, const QString& owner)
{
    b.u64(id).u16(0).u64(0).str(QStringLiteral("Room %1").arg(id)).u8(0).u16(0).str("").u8(0).u8(0);
    // The last field counts name and value pairs. Without an owner status the entry has none,
    // otherwise exactly two.
    if (ownerStatus.isEmpty())
        return b.u8(0);
    return b.u8(2).str("OwnerStatus").str(ownerStatus).str("OwnerDescription").str(owner);
}

TEST(MgrApiRooms, OwnerGroupsMergedIgnoringCase)
{
    RecordingMgrApi api;
    Bytes b;
    // One group sent by the server, then four rooms.
    b.u64(0).u16(0).u16(1).u64(3).str("Mine").u16(4);
    room(b, 1, "2", "Acme Corp");
    room(b, 2, "2", "ACME corp");
    room(b, 3, "1", "Other");
    room(b, 4, "2", "Beta");
    b.u16(1).str("k").u64(10).u64(1).str("Room 1").u16(4).u64(99).u8(2);
    deliver(api, OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, b);
    EXPECT_EQ(api.roomCount(), 4);
    // "Mine" plus the groups made from room owners. Rooms with owner status 2 get one: "Acme Corp"
    // and "ACME corp" share a group that keeps the first spelling, and "Beta" adds another.
    // "Other" has status 1 and gets none.
    ASSERT_EQ(api.roomGroupCount(), 3);
    EXPECT_EQ(api.roomGroupAt(0)->name, QStringLiteral("Mine"));
    EXPECT_EQ(api.roomGroupAt(1)->name, QStringLiteral("Acme Corp"));
    // A group made from an owner has id 0, which tells it from one sent with its own id.
    EXPECT_EQ(api.roomGroupAt(1)->id, 0u);
    EXPECT_EQ(api.roomGroupAt(2)->name, QStringLiteral("Beta"));
    ASSERT_EQ(api.keyCount(), 1);
    EXPECT_TRUE(api.keyAt(0)->flag);
    EXPECT_EQ(api.keyAt(0)->value, 99u);
    EXPECT_EQ(api.countCalls(QStringLiteral("onRoomList")), 1);

    // The older list replaces rooms and groups but keeps the keys, and adds no owner groups.
    Bytes old;
    old.u64(0).u16(0).u16(0).u16(1);
    room(old, 8, "2", "Gamma");
    deliver(api, 31206, old);
    EXPECT_EQ(api.roomCount(), 1);
    EXPECT_EQ(api.roomGroupCount(), 0);
    EXPECT_EQ(api.keyCount(), 1);
}

TEST(MgrApiRooms, RoomListWithoutRoomsKeepsGroupsAsSent)
{
    RecordingMgrApi api;
    // One group with id 0, no rooms, no keys. With no owners to add, the count stays at 1.
    deliver(api, OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, Bytes().u64(0).u16(0).u16(1).u64(0).str("G").u16(0).u16(0));
    EXPECT_EQ(api.roomGroupCount(), 1);
    EXPECT_EQ(api.countCalls(QStringLiteral("onRoomList")), 1);
}

QByteArray roomKeys(uint64_t roomId, uint8_t kind, QList<QPair<uint8_t, QString>> keys)
{
    Bytes b;
    // The kind stands once for the whole answer and again in each key, so an entry can disagree
    // with its answer.
    b.u64(0).u16(0).u64(roomId).u8(kind).u16(uint16_t(keys.size()));
    for (const auto& k : keys)
        b.u8(k.first).u8(1).str(k.second).str("link").u64(77);
    return b;
}

TEST(MgrApiRooms, RoomKeysAnswers)
{
    RecordingMgrApi api;
    Bytes b;
    b.u64(0).u16(0).u16(0).u16(1);
    room(b, 1, "", "");
    b.u16(0);
    deliver(api, OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, b);
    // Points into the manager's room list. The key answers below change this record in place, so
    // the pointer stays good as long as no new room list arrives.
    RoomRecord* r = api.findRoom(1);
    ASSERT_NE(r, nullptr);
    api.clear();

    // An answer of kind 4 fills the presentation keys. Its third entry has kind 9 and is left out,
    // so 2 of 3 remain.
    deliver(api, OP_GET_ROOM_KEYS_RESPONSE_V2, roomKeys(1, 4, { { 4, "p1" }, { 4, "p2" }, { 9, "dropped" } }));
    EXPECT_EQ(r->m_presentationKeys.size(), 2);
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onRoomKeys 1 4") }));

    // An answer replaces the keys of its kind, so an empty one clears them.
    deliver(api, OP_GET_ROOM_KEYS_RESPONSE_V2, roomKeys(1, 4, {}));
    EXPECT_TRUE(r->m_presentationKeys.isEmpty());
    EXPECT_EQ(api.lastRoom, r);

    api.clear();
    // Kind 1 is a single key and not a list, and it is reported through the callback for a created
    // key instead of onRoomKeys.
    deliver(api, OP_GET_ROOM_KEYS_RESPONSE_V2, roomKeys(1, 1, { { 1, "quick" } }));
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_TRUE(r->m_key1);
    EXPECT_EQ(r->m_key1->key, QStringLiteral("quick"));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onCreateRoomKeyResp 1 quick 1") }));
    // An empty answer of kind 1 takes the single key away again.
    deliver(api, OP_GET_ROOM_KEYS_RESPONSE_V2, roomKeys(1, 1, {}));
    EXPECT_FALSE(r->m_key1);

    // A room outside the list still reaches the callback, with a record of its own that is not kept.
    api.clear();
    deliver(api, OP_GET_ROOM_KEYS_RESPONSE_V2, roomKeys(55, 5, { { 5, "persist" } }));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onRoomKeys 55 5") }));
    EXPECT_EQ(api.roomCount(), 1);
    EXPECT_EQ(api.findRoom(55), nullptr);

    // A count beyond the message reads only what is there.
    QByteArray cut = roomKeys(1, 5, { { 5, "one" } });
    // Offset 19 is the high byte of the key count, after u64, u16, u64 and the kind byte. The
    // count 1 becomes 0x7f01, or 32513, with one key present.
    cut[8 + 2 + 8 + 1] = char(0x7f);
    deliver(api, OP_GET_ROOM_KEYS_RESPONSE_V2, cut);
    EXPECT_EQ(r->m_persistentKeys.size(), 1);
}

TEST(MgrApiRooms, GroupKeysCapacityAndPrivateRoom)
{
    RecordingMgrApi api;
    deliver(
        api, OP_ROOM_GROUP_KEYS, Bytes().u64(0).u16(0).u64(3).u16(2).str("a").str("b").u64(1).str("c").str("d").u64(2));
    // The u16 before the id is 0 in the first two answers. The private room answer has 6 there,
    // and this value reaches the callback as its second number.
    deliver(api, OP_GET_ROOM_CAPACITY_RESPONSE, Bytes().u64(0).u16(0).u64(3).u32(250));
    deliver(api, OP_PRIVATE_ROOM_RESPONSE, Bytes().u64(0).u16(6).u64(1).u64(2).u64(3));
    EXPECT_EQ(api.calls,
        QStringList({ QStringLiteral("onRoomGroupKeys 3 2"), QStringLiteral("onRoomCapacity 250"),
            QStringLiteral("onPrivateRoomResponse 1 6") }));
}

// ---- Meeting events ----

Bytes& event(Bytes& b, uint64_t id, int64_t start, const QList<QPair<QString, QString>>& props = {})
{
    // The end time is derived from the start, so tests give just the start, which decides the
    // order.
    b.u64(id).str(QStringLiteral("E%1").arg(id)).str("").u16(0).u64(uint64_t(start)).u64(uint64_t(start + 10));
    b.u8(uint8_t(props.size()));
    for (const auto& p : props)
        b.str(p.first).str(p.second);
    return b;
}

QList<uint64_t> eventIds(const RecordingMgrApi& api)
{
    // Reads the events in stored order, so the comparisons check sorting as well as content.
    QList<uint64_t> ids;
    for (int i = 0; i < api.eventCount(); ++i)
        ids.append(api.eventAt(i)->eventId);
    return ids;
}

TEST(MgrApiEvents, StableSortedInsertAndPerRoomReplace)
{
    RecordingMgrApi api;
    Bytes roomA;
    roomA.u64(0).u16(0).u64(1).u16(4);
    event(roomA, 10, 300);
    event(roomA, 11, 100);
    event(roomA, 12, 300);
    event(roomA, 13, 200);
    deliver(api, OP_GET_EVENT_LIST_RESP, roomA);
    // Sorted by start time: 100, 200, 300, 300. Events 10 and 12 start together and keep the order
    // in which they arrived.
    EXPECT_EQ(eventIds(api), QList<uint64_t>({ 11, 13, 10, 12 }));

    Bytes roomB;
    roomB.u64(0).u16(0).u64(2).u16(1);
    event(roomB, 20, 300);
    deliver(api, OP_GET_EVENT_LIST_RESP, roomB);
    // An event of another room joins the same sorted list and goes behind the ones with an equal
    // start.
    EXPECT_EQ(eventIds(api), QList<uint64_t>({ 11, 13, 10, 12, 20 }));

    Bytes created;
    // The answer to a creation has no count: a single event follows the room id.
    created.u64(0).u16(0).u64(2);
    event(created, 21, 150);
    deliver(api, OP_CREATE_EVENT_RESP, created);
    // Start 150 puts event 21 between 11 (100) and 13 (200).
    EXPECT_EQ(eventIds(api), QList<uint64_t>({ 11, 21, 13, 10, 12, 20 }));
    EXPECT_EQ(api.findEvent(21)->roomId, 2u);

    api.clear();
    // An empty list for room 1 removes the events of that room and leaves those of room 2 alone.
    deliver(api, OP_GET_EVENT_LIST_RESP, Bytes().u64(0).u16(0).u64(1).u16(0));
    EXPECT_EQ(eventIds(api), QList<uint64_t>({ 21, 20 }));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onEventList 1") }));
}

TEST(MgrApiEvents, PropertiesKeepTheLastValueAndGrow)
{
    RecordingMgrApi api;
    QList<QPair<QString, QString>> props;
    for (int i = 0; i < 25; ++i)
        props.append(qMakePair(QStringLiteral("k%1").arg(i), QStringLiteral("v%1").arg(i)));
    // Repeats a name that is already there: 26 pairs are sent and 25 are kept, with the later
    // value for k3.
    props.append(qMakePair(QStringLiteral("k3"), QStringLiteral("second")));
    Bytes b;
    b.u64(0).u16(0).u64(1).u16(1);
    event(b, 5, 1, props);
    deliver(api, OP_GET_EVENT_LIST_RESP, b);
    const EventRecord* e = api.findEvent(5);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->properties.size(), 25);
    EXPECT_EQ(e->property(QStringLiteral("k3")), QStringLiteral("second"));
    EXPECT_EQ(e->property(QStringLiteral("k24")), QStringLiteral("v24"));
}

// ---- Client URLs, settings, translation, feature details ----

TEST(MgrApiClientConfig, UrlTableAndSettings)
{
    RecordingMgrApi api;
    // Fills the global table of built-in addresses, which lookups fall back to when the server has
    // sent none.
    initDefaultClientUrls(9);
    // Takes a key that exists in the built-in table, so the test does not depend on a particular
    // name.
    const QString key = g_defaultClientUrls.isEmpty() ? QStringLiteral("help") : g_defaultClientUrls.firstKey();
    // Read before the server's answer arrives, to be compared once the server table is empty
    // again.
    const QString builtIn = clientUrl(key);
    // The same key twice: the later value wins, and it takes precedence over the built-in one.
    deliver(api, OP_GET_CLIENT_URLS_RESPONSE,
        Bytes().guid(Guid()).u16(0).u16(2).str(key).str("https://first/").str(key).str("https://server/"));
    EXPECT_EQ(clientUrl(key), QStringLiteral("https://server/"));
    // Each answer replaces the server table, so an empty one brings the built-in address back. It
    // also leaves the global table empty for tests that run later.
    deliver(api, OP_GET_CLIENT_URLS_RESPONSE, Bytes().guid(Guid()).u16(0).u16(0));
    EXPECT_TRUE(g_serverClientUrls.isEmpty());
    EXPECT_EQ(clientUrl(key), builtIn);
    EXPECT_EQ(api.countCalls(QStringLiteral("onClientUrls")), 2);

    // Here too the later of two equal names wins, and the next message replaces the settings
    // instead of adding to them.
    deliver(api, OP_CLIENT_CONFIG_SETTINGS, Bytes().u64(0).u16(2).str("a").str("1").str("a").str("2"));
    EXPECT_EQ(api.lastSettings.size(), 1);
    EXPECT_EQ(api.lastSettings.value(QStringLiteral("a")), QStringLiteral("2"));
    deliver(api, OP_CLIENT_CONFIG_SETTINGS, Bytes().u64(0).u16(0));
    EXPECT_TRUE(api.lastSettings.isEmpty());

    // Each language is a code, a name and a region. A region is put in brackets after the name,
    // and an empty one adds nothing.
    deliver(api, OP_GET_TEXT_TRANS_LANGS_RESP,
        Bytes().u64(0).u16(0).u16(2).str("de").str("German").str("").str("pt").str("Portuguese").str("Brazil"));
    EXPECT_EQ(api.textTranslationLanguages().value(QStringLiteral("de")), QStringLiteral("German"));
    EXPECT_EQ(api.textTranslationLanguages().value(QStringLiteral("pt")), QStringLiteral("Portuguese (Brazil)"));

    api.clear();
    // Ends in a byte 0 and reaches no callback, unlike the message in the dispatch table, which
    // ends in 1.
    deliver(api, OP_FEATURE_DETAILS, Bytes().u64(0).u16(0).u16(1).u64(2).u16(3).str("").str("").u8(0));
    EXPECT_TRUE(api.calls.isEmpty());
}

// ---- Support agent, upgrade notices, SIP and extensions ----

TEST(MgrApiNotices, SupportAgentRequestAndAnswer)
{
    RecordingMgrApi api;
    // With 5 in the u16, the two texts behind it come out empty although they are in the message.
    // With 6 they are passed on.
    deliver(api, 31345, Bytes().str("").u64(0).u64(4).str("s1").str("s2").u16(5).str("x").str("y"));
    EXPECT_EQ(api.lastArgs, QStringList({ QString(), QString() }));
    deliver(api, 31345, Bytes().str("").u64(0).u64(4).str("s1").str("s2").u16(6).str("x").str("y"));
    EXPECT_EQ(api.lastArgs, QStringList({ QStringLiteral("x"), QStringLiteral("y") }));

    LogCapture log;
    // Three names against two values. The mismatch is logged, and the answer is still sent, with a
    // pair count of 0 instead of the two pairs that would fit.
    api.sendSupportAgentResponse(QStringLiteral("t"), 4, 1, 6, { "a", "b", "c" }, { "1", "2" });
    EXPECT_EQ(log.count(QStringLiteral("Mismatch in key-value")), 1);
    EXPECT_TRUE(api.sent.last().payload().endsWith(Bytes().u64(4).u16(6).u8(1).u16(0).bytes()));
    api.sendSupportAgentResponse(QStringLiteral("t"), 4, 1, 6, { "a" }, { "1" });
    EXPECT_TRUE(api.sent.last().payload().endsWith(Bytes().u16(1).str("a").str("1").bytes()));
}

TEST(MgrApiNotices, UpgradeNoticesUpdateOrReplace)
{
    RecordingMgrApi api;
    EXPECT_FALSE(api.hasNewUpgrade());
    // A notice the user has already seen, so it does not count as a new upgrade. Moving it hands
    // it over to the manager, and the local pointer is null afterwards.
    auto seen = std::make_unique<UpgradeNotice>();
    seen->id = 1;
    seen->version = 10;
    seen->seen = 1;
    api.addUpgradeNotice(std::move(seen));
    EXPECT_FALSE(api.hasNewUpgrade());

    // Same id and same version 10: the stored notice gets the new texts in place, and the user is
    // not told again.
    deliver(api, OP_UPGRADE_AVAILABLE, Bytes().u64(0).u8(1).i32(1).str("new").str("text").u64(10));
    EXPECT_TRUE(api.calls.isEmpty());
    EXPECT_EQ(api.upgradeAt(0)->first, QStringLiteral("new"));

    // Version 11 under the same id is news, so the callback comes. The old notice is gone
    // afterwards and the list is empty.
    deliver(api, OP_UPGRADE_AVAILABLE, Bytes().u64(0).u8(1).i32(1).str("new").str("text").u64(11));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onUpgradeAvailable 1 11") }));
    EXPECT_EQ(api.upgradeCount(), 0);
}

TEST(MgrApiNotices, SipBridgeAnswerAndExtensions)
{
    RecordingMgrApi api;
    deliver(api, OP_SIP_UPDATE_BRIDGE_RESP);
    // One answer gives two callbacks, in this order, even with an empty payload.
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onSipSettings"), QStringLiteral("onResponse22006 0") }));

    api.clear();
    // An empty extension list is still reported, so a view can clear what it showed.
    deliver(api, 17097, Bytes().u64(0).u16(0).u8(0));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onClientExtensions 0") }));

    Bytes one;
    // The third byte group starts the one entry: a count of 1, then type 7. The two bytes after
    // "bin" are 3 and 4, and the 4 is read back as value5.
    one.u64(0).u16(0).u8(1).u8(7).u8(1).u8(2).str("Ext").str("descr").str("t3").str("1.0").str("2.0");
    one.str("https://dl.test/ext.bin").str("bin").u8(3).u8(4).str("last");
    deliver(api, 17097, one);
    ASSERT_EQ(api.lastExtensions.size(), 1);
    EXPECT_EQ(api.lastExtensions[0].type, 7);
    EXPECT_EQ(api.lastExtensions[0].uri, QStringLiteral("https://dl.test/ext.bin"));
    EXPECT_EQ(api.lastExtensions[0].lastText, QStringLiteral("last"));
    EXPECT_EQ(api.lastExtensions[0].value5, 4);

    // A count beyond the message yields only the entries present.
    QByteArray claimed = one;
    // Offset 10 is the count byte, after u64 and u16. It now claims 200 entries where one is
    // present.
    claimed[10] = char(200);
    deliver(api, 17097, claimed);
    EXPECT_EQ(api.lastExtensions.size(), 1);
}

// ---- Update notices ----

class MgrApiUpdates : public ::testing::Test {
protected:
    // The settings outlive a test, so they are cleared on both sides: before, against leftovers of
    // other runs, and after, for the tests that follow.
    void SetUp() override { clearSettings(); }
    void TearDown() override { clearSettings(); }
    static void clearSettings()
    {
        PVQSettings s;
        s.beginGroup(QStringLiteral("Settings"));
        for (const char* key : { "suppressUpdateOptions", "VersionPopup", "VersionAbout", "updateNotifyVersion",
                 "updateLater", "updateNotifyTime", "latestUpdate" })
            s.remove(QLatin1String(key));
    }
    // Stores what the user chose for one version. The choice holds for a notice about that same
    // version; for another one it is dropped.
    static void setChoice(const QString& version, int later, const QDateTime& when)
    {
        PVQSettings s;
        s.beginGroup(QStringLiteral("Settings"));
        s.setValue(QStringLiteral("updateNotifyVersion"), version);
        s.setValue(QStringLiteral("updateLater"), later);
        s.setValue(QStringLiteral("updateNotifyTime"), when);
    }
    // Latest and current version, with the two texts after them empty.
    static QByteArray notice(const QString& latest, const QString& current)
    {
        return Bytes().str(latest).str(current).str("").str("");
    }
    RecordingMgrApi api;
};

TEST_F(MgrApiUpdates, LaterDayRule)
{
    struct Case {
        int later;
        int daysAgo;
        bool seen;
    };
    // Choice 2 hides the notice for 10 days and choice 3 for 30 days: after 9 and 29 days it still
    // counts as seen, after 10 and 30 it does not. Choice 4 hides it even after 400 days, and 0
    // not at all.
    const QList<Case> cases = {
        { 2, 9, true },
        { 2, 10, false },
        { 3, 29, true },
        { 3, 30, false },
        { 4, 400, true },
        { 0, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.later);
        SCOPED_TRACE(c.daysAgo);
        // The extra minute puts the stored time clearly past the full day, so the row for 10 days
        // does not hang on the moment the test runs. Nine days and a minute are still less than
        // 10.
        setChoice(QStringLiteral("2.0"), c.later, QDateTime::currentDateTime().addDays(-c.daysAgo).addSecs(-60));
        api.clear();
        deliver(api, OP_UPDATE_AVAILABLE, notice(QStringLiteral("2.0"), QStringLiteral("1.0")));
        ASSERT_EQ(api.countCalls(QStringLiteral("onUpdateAvailable")), 1);
        EXPECT_EQ(api.lastSeen, c.seen);
    }
}

TEST_F(MgrApiUpdates, NextRunChoicePopsUpOncePerSession)
{
    // Choice 1 means the next run. The first notice is therefore shown, and the same notice
    // delivered again to the same manager counts as seen.
    setChoice(QStringLiteral("2.0"), 1, QDateTime::currentDateTime());
    deliver(api, OP_UPDATE_AVAILABLE, notice(QStringLiteral("2.0"), QStringLiteral("1.0")));
    EXPECT_FALSE(api.lastSeen);
    deliver(api, OP_UPDATE_AVAILABLE, notice(QStringLiteral("2.0"), QStringLiteral("1.0")));
    EXPECT_TRUE(api.lastSeen);
}

TEST_F(MgrApiUpdates, NewVersionDropsTheOldChoice)
{
    // Choice 4 would hide the notice for good, but it was made for 1.5 and must not carry over to
    // 2.0.
    setChoice(QStringLiteral("1.5"), 4, QDateTime::currentDateTime());
    deliver(api, OP_UPDATE_AVAILABLE, notice(QStringLiteral("2.0"), QStringLiteral("1.0")));
    EXPECT_FALSE(api.lastSeen);
    PVQSettings s;
    EXPECT_FALSE(s.contains(QStringLiteral("Settings/updateLater")));
    EXPECT_EQ(s.value(QStringLiteral("Settings/latestUpdate")).toString(), QStringLiteral("2.0"));
    // The popup version comes from the third text of the message. That text is empty here, so the
    // latest version is stored instead.
    EXPECT_EQ(s.value(QStringLiteral("Settings/VersionPopup")).toString(), QStringLiteral("2.0"));
}

TEST_F(MgrApiUpdates, SameInformationIsSeenAndSuppressedStillWritten)
{
    // Latest and current version are equal, so there is nothing to show, and no stored choice is
    // needed for that.
    deliver(api, OP_UPDATE_AVAILABLE, notice(QStringLiteral("2.0"), QStringLiteral("2.0")));
    EXPECT_TRUE(api.lastSeen);

    {
        // The scope ends before the message is delivered, so the setting has been handed on when
        // the manager reads it.
        PVQSettings s;
        s.setValue(QStringLiteral("Settings/suppressUpdateOptions"), true);
    }
    api.clear();
    deliver(api, OP_UPDATE_AVAILABLE, Bytes().str("3.0").str("2.0").str("3.0p").str(""));
    // Suppressing the notice stops the callback, but the versions are stored nevertheless. The
    // popup gets "3.0p" from the third text, while the other two get "3.0".
    EXPECT_EQ(api.countCalls(QStringLiteral("onUpdateAvailable")), 0);
    PVQSettings s;
    EXPECT_EQ(s.value(QStringLiteral("Settings/latestUpdate")).toString(), QStringLiteral("3.0"));
    EXPECT_EQ(s.value(QStringLiteral("Settings/VersionPopup")).toString(), QStringLiteral("3.0p"));
    EXPECT_EQ(s.value(QStringLiteral("Settings/VersionAbout")).toString(), QStringLiteral("3.0"));
}

// ---- Contact pictures ----

class MgrApiPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data directory is a global, so its value is kept and put back in TearDown. Otherwise
        // later tests would work in a removed directory.
        m_saved = gDataDirectory;
        gDataDirectory = QDir::homePath() + QStringLiteral("/pictures-test");
        // A run that was broken off may have left pictures here, and those would be served in
        // place of a request.
        QDir(gDataDirectory).removeRecursively();
        QDir().mkpath(gDataDirectory);
        // Signs on as user 500; the request payloads and the tests of the own picture use this id.
        deliver(api, OP_LOGON_SUCCESS,
            Bytes().guid(api.clientGuid()).u16(0).guid(guidOf(1)).u64(500).str("").str("").u64(0));
        api.clear();
    }
    void TearDown() override
    {
        QDir(gDataDirectory).removeRecursively();
        gDataDirectory = m_saved;
    }
    QString m_saved;
    RecordingMgrApi api;
};

TEST_F(MgrApiPictures, PathIsBuiltFromTheNumericId)
{
    EXPECT_EQ(MgrApi::contactPictureFile(42), gDataDirectory + QStringLiteral("/ContactsV2/contact_42.ini"));
}

TEST_F(MgrApiPictures, RequestsSkipTimeZeroAndServeUnchangedFromDisk)
{
    api.storeCachedImage(7, 33, 1, 1, QByteArray("small"));
    // Pairs of user id and picture time. User 6 has time 0, so there is no picture to fetch. User
    // 7 has the stored time 33 and is served from disk. Only user 8 goes into the message, which
    // therefore has a count of 1.
    api.requestProfileImages({ { 6, 0 }, { 7, 33 }, { 8, 12 } }, 1);
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onProfileImage 7 33 1 1") }));
    EXPECT_EQ(api.lastImage, QByteArray("small"));
    ASSERT_EQ(api.sentOpcodes(), QList<uint16_t>({ OP_PROFILE_IMAGE_REQUEST }));
    EXPECT_EQ(
        api.sent[0].payload().toHex(), Bytes().guid(guidOf(1)).u64(500).u16(0).u8(1).i32(1).u64(8).bytes().toHex());

    // Every pair served from disk: no message.
    api.clear();
    api.requestProfileImages({ { 7, 33 } }, 1);
    EXPECT_TRUE(api.sent.isEmpty());
    // Another time is fetched again; the other kind is separate.
    api.requestProfileImages({ { 7, 34 } }, 1);
    api.requestProfileImages({ { 7, 33 } }, 0);
    EXPECT_EQ(api.sent.size(), 2);
}

TEST_F(MgrApiPictures, AnswersAreStoredAndTimeZeroClearsTheAskedKind)
{
    // Asked for first, because an answer to a picture nobody asked for is not stored.
    api.requestProfileImages({ { 9, 5 } }, 0);
    api.clear();
    deliver(api, OP_PROFILE_IMAGE_RESPONSE, Bytes().u64(0).u16(0).u64(9).u64(5).u8(0).u8(1).i32(3).raw("big"));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onProfileImage 9 5 0 1") }));
    // Gives user 9 a file entry of the other kind as well, so the test can tell which of the two
    // is cleared.
    api.storeCachedImage(9, 6, 1, 1, QByteArray("sm"));

    // The stored time is 6 and not 8, so this goes to the server and kind 1 is now the one asked
    // for.
    api.requestProfileImages({ { 9, 8 } }, 1);
    api.clear();
    // Time 0 means that there is no picture, and the message ends there without a kind. What to
    // clear follows from the request that is still open.
    deliver(api, OP_PROFILE_IMAGE_RESPONSE, Bytes().u64(0).u16(0).u64(9).u64(0));
    EXPECT_TRUE(api.calls.isEmpty());
    // The start values differ from the expected results, so the checks show that the load really
    // sets the time.
    int format = -1;
    uint64_t time = 1;
    QByteArray bytes;
    api.loadCachedImage(9, 1, format, time, bytes);
    EXPECT_EQ(time, 0u);
    EXPECT_TRUE(bytes.isEmpty());
    // The profile image was not asked for and stays.
    api.loadCachedImage(9, 0, format, time, bytes);
    EXPECT_EQ(time, 5u);
    EXPECT_EQ(bytes, QByteArray("big"));

    // A picture length beyond the message gives empty data.
    deliver(api, OP_PROFILE_IMAGE_RESPONSE, Bytes().u64(0).u16(0).u64(9).u64(7).u8(0).u8(1).i32(1000).raw("x"));
    EXPECT_TRUE(api.lastImage.isEmpty());
}

// Files are kept only for pictures that were asked for, and only up to the size limit; an unasked
// picture still reaches the views.
TEST_F(MgrApiPictures, OnlyAskedPicturesOfBoundedSizeGetAFile)
{
    deliver(api, OP_PROFILE_IMAGE_RESPONSE, Bytes().u64(0).u16(0).u64(11).u64(5).u8(0).u8(1).i32(2).raw("un"));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onProfileImage 11 5 0 1") }));
    EXPECT_FALSE(QFile::exists(MgrApi::contactPictureFile(11)));
    // An answer without a picture must not create a file either when nothing was asked for.
    deliver(api, OP_PROFILE_IMAGE_RESPONSE, Bytes().u64(0).u16(0).u64(12).u64(0));
    EXPECT_FALSE(QFile::exists(MgrApi::contactPictureFile(12)));

    api.requestProfileImages({ { 13, 5 } }, 0);
    api.clear();
    // One byte above the limit. The picture was asked for, so the size alone decides here.
    const QByteArray huge(MgrApi::kMaxContactPictureBytes + 1, 'p');
    deliver(api, OP_PROFILE_IMAGE_RESPONSE,
        Bytes().u64(0).u16(0).u64(13).u64(5).u8(0).u8(1).i32(int32_t(huge.size())).raw(huge));
    // A picture that is too large does not reach the views either, unlike one that was merely not
    // asked for.
    EXPECT_TRUE(api.calls.isEmpty());
    EXPECT_FALSE(QFile::exists(MgrApi::contactPictureFile(13)));
}

TEST_F(MgrApiPictures, OwnPictureIsServedFromDiskAfterSetting)
{
    // The own picture is stored and reported at once with time 1, without waiting for an answer.
    // The request below with the same time is then served from disk.
    api.sendSetProfileImage(500, 0, 1, QByteArray("me"));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onProfileImage 500 1 0 1") }));
    EXPECT_EQ(api.sent.last().payload().toHex(),
        Bytes().guid(guidOf(1)).u64(500).u16(0).u8(0).u8(1).u32(2).raw("me").bytes().toHex());
    api.clear();
    api.requestProfileImages({ { 500, 1 } }, 0);
    EXPECT_TRUE(api.sent.isEmpty());
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onProfileImage 500 1 0 1") }));

    api.clear();
    api.sendRemoveProfileImage(500, 0);
    // Removal is reported as a picture with time 0 and format 0.
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onProfileImage 500 0 0 0") }));
    EXPECT_EQ(api.sentOpcodes(), QList<uint16_t>({ OP_REMOVE_PROFILE_IMAGE }));
}

// ---- Stored audio and video device settings ----

TEST(MgrApiDevices, FreshDefaultsSaveAndLog)
{
    {
        // Removes the whole group, so the first load has to fall back to the defaults. The scope
        // closes the settings before the manager reads them.
        PVQSettings s;
        s.remove(QStringLiteral("Settings"));
    }
    RecordingMgrApi api;
    LogCapture log;
    api.loadRegAudioVideoSettings();
    EXPECT_EQ(api.m_micVolume, 180);
    EXPECT_EQ(api.m_spkrVolume, 180);
    EXPECT_TRUE(api.m_recordDevice.isEmpty());
    EXPECT_FALSE(api.m_videoPicInPic || api.m_videoSecondDisplay || api.m_twoVideos);
    EXPECT_EQ(log.count(QStringLiteral("videoSecondDisplay [False]")), 1);

    {
        PVQSettings s;
        // Written behind the manager's back, so the second load has to read the store again.
        s.setValue(QStringLiteral("Settings/recordDevice"), QStringLiteral("Mic A"));
        s.setValue(QStringLiteral("Settings/video_device2"), QStringLiteral("Cam B"));
        s.setValue(QStringLiteral("Settings/videoPicInPic"), true);
    }
    api.loadRegAudioVideoSettings();
    // Loading also sets the devices in use from the stored ones. No play device was stored, so
    // there the two are just compared with each other.
    EXPECT_EQ(api.m_recordDeviceInUse, QStringLiteral("Mic A"));
    EXPECT_EQ(api.m_videoDevice2InUse, QStringLiteral("Cam B"));
    EXPECT_EQ(api.m_playDeviceInUse, api.m_playDevice);
    EXPECT_TRUE(api.m_videoPicInPic);

    // Changed in memory before saving, yet the stored value is still true further down: saving
    // leaves this setting alone, while two videos and the microphone volume are written.
    api.m_videoPicInPic = false;
    api.m_twoVideos = true;
    api.m_micVolume = 90;
    api.saveRegAudioVideoSettings();
    EXPECT_EQ(log.count(QStringLiteral("twovideos          [True]")), 1);
    PVQSettings s;
    EXPECT_TRUE(s.value(QStringLiteral("Settings/videoPicInPic")).toBool());
    EXPECT_TRUE(s.value(QStringLiteral("Settings/twovideos")).toBool());
    EXPECT_EQ(s.value(QStringLiteral("Settings/micVolume")).toInt(), 90);
    // Leaves no device settings behind for other tests. The checks above are EXPECTs, which do not
    // end the test, so this line is reached even when one fails.
    s.remove(QStringLiteral("Settings"));
}

} // namespace
