/*
 * Feeds server answers built in memory to the model behind the contact list and checks the rows,
 * look-ups, queued requests and stored settings that follow. A test puts a payload together, hands
 * it to the model with its opcode, and then reads the result from the model or from the lists in
 * which RecordingModel notes upward calls, picture requests and sent messages. googletest makes a
 * new fixture for each test, so model and log start fresh, while settings are kept outside it. A
 * new list replaces the rows, so item pointers must be looked up again after a delivery.
 */
#include "modelTestSupport.h"

#include "base/userPrefs.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "ui/foundation/foundationResources.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace modeltest;

namespace {

constexpr uint64_t kOwnId = 2001;

class ModelContacts : public ::testing::Test {
protected:
    // The own id has to be in place before an answer is delivered: pictures and account records
    // are matched against it.
    void SetUp() override { model.m_userId = kOwnId; }

    void contacts(const QList<QPair<uint64_t, QString>>& groups, const QList<WireContact>& list,
        const QList<WireStatusMessage>& messages = {})
    {
        model.deliver(OP_GET_PRESENCE_INFO_RESP, presenceWire(groups, list, messages));
    }

    // The stamp is ten times the id, so the picture request for contact 10 is expected with 100.
    // State 0 is a confirmed contact; the other states used here stand for requests or for a
    // contact kept outside the groups.
    WireContact c(uint64_t id, uint64_t group, const QString& display, int state = 0)
    {
        WireContact w;
        w.userId = id;
        w.groupId = group;
        w.state = state;
        w.first = QStringLiteral("First%1").arg(id);
        w.last = QStringLiteral("Last%1").arg(id);
        w.display = display;
        w.stamp = id * 10;
        return w;
    }

    QStringList groupRows() const { return childTexts(model.contactsModel()->invisibleRootItem()); }

    testsupport::LogCapture log;
    RecordingModel model;
};

TEST_F(ModelContacts, GroupsInCaseInsensitiveOrderAnEqualNameGoingFirst)
{
    // Names that differ in case alone count as equal, and the later arrival goes before the
    // earlier: alpha, id 3, ahead of Alpha, id 2. Id 0 gets no group row, which leaves three.
    contacts({ { 1, "beta" }, { 2, "Alpha" }, { 3, "alpha" }, { 0, "nobody" } }, {});
    EXPECT_EQ(groupRows(), QStringList({ "alpha", "Alpha", "beta" }));
    EXPECT_EQ(model.buddyGroupCount(), 3);
    EXPECT_EQ(model.findBuddyGroup(2)->data(kReceivedNameRole).toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(model.findBuddyGroup(0), nullptr);
    EXPECT_EQ(model.findBuddyGroupByName(QStringLiteral("BETA"))->groupId(), 1u);
    EXPECT_EQ(model.buddyGroupIndex(1), model.buddyGroupIndexAt(2));
    EXPECT_FALSE(model.buddyGroupIndexAt(3).isValid());
    EXPECT_EQ(model.contactsModel()->item(0, 1), model.findBuddyGroup(3)->countItem());
}

TEST_F(ModelContacts, EmptyDisplayNameIsCompletedFromFirstAndLastName)
{
    contacts({ { 1, "Friends" } }, { c(10, 1, QString()) });
    BuddyItem* item = model.findBuddyItem(10);
    ASSERT_NE(item, nullptr);
    const QString name = QStringLiteral("First10 Last10");
    EXPECT_EQ(item->text(), name);
    EXPECT_EQ(item->data(kDisplayNameRole).toString(), name);
    EXPECT_EQ(item->data(kListedNameRole).toString(), name);
    EXPECT_EQ(item->data(kFullNameRole).toString(), name);
    EXPECT_EQ(item->company(), QStringLiteral("Acme"));
    EXPECT_EQ(item->telephone(), QStringLiteral("555-0100"));
}

TEST_F(ModelContacts, PresenceIsKeptOverARebuildAndANewContactStartsOffline)
{
    contacts({ { 1, "Friends" } }, { c(10, 1, "Ann") });
    BuddyItem* ann = model.findBuddyItem(10);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->onlineState(), 2);
    EXPECT_EQ(ann->statusText(), QStringLiteral("Offline"));
    model.setBuddyStatus(ann, 0, 1, QStringLiteral("At lunch"));
    EXPECT_EQ(ann->statusItem()->text(), QStringLiteral("At lunch"));
    // On a status item kReceivedNameRole holds the shown mode: 1 as just set, and 3 for the
    // offline contact further down.
    EXPECT_EQ(ann->statusItem()->data(kReceivedNameRole).toInt(), 1);

    contacts({ { 1, "Friends" } }, { c(10, 1, "Ann"), c(11, 1, "Bea") });
    // The second list builds the rows anew, so the old pointer must not be used again; the
    // presence set above is carried over to the new item.
    ann = model.findBuddyItem(10);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->onlineState(), 0);
    EXPECT_EQ(ann->userMode(), 1);
    EXPECT_EQ(ann->statusText(), QStringLiteral("At lunch"));
    EXPECT_EQ(ann->statusItem()->text(), QStringLiteral("At lunch"));
    BuddyItem* bea = model.findBuddyItem(11);
    ASSERT_NE(bea, nullptr);
    EXPECT_EQ(bea->onlineState(), 2);
    EXPECT_EQ(bea->statusItem()->text(), QStringLiteral("Offline"));
    EXPECT_EQ(bea->statusItem()->data(kReceivedNameRole).toInt(), 3);
    EXPECT_EQ(model.findBuddyGroup(1)->countItem()->text(), QStringLiteral("2 (1 Online)"));
    EXPECT_EQ(model.buddyCount(), 2);
}

TEST_F(ModelContacts, SentRequestShowsPendingOffline)
{
    contacts({ { 1, "Friends" } }, { c(12, 1, "Cid", 1) });
    BuddyItem* cid = model.findBuddyItem(12);
    ASSERT_NE(cid, nullptr);
    EXPECT_EQ(cid->statusItem()->text(), QStringLiteral("Pending"));
    EXPECT_FALSE(cid->isOnline());
    EXPECT_EQ(model.statusIcon(cid).cacheKey(), model.userModeIcon(3).cacheKey());
    EXPECT_EQ(model.findBuddyGroup(1)->countItem()->text(), QStringLiteral("1 (0 Online)"));
    // Only confirmed contacts have their pictures fetched.
    EXPECT_TRUE(model.pictureRequests.isEmpty());
}

TEST_F(ModelContacts, IncomingRequestsAreQueuedOnceWhateverTheirGroup)
{
    // Dan stands in the list twice and the list is delivered twice, yet one entry remains for each
    // pair of user and state. States 2 and 3 are the incoming requests; Stranger is queued
    // although group 0 has no row.
    const QList<WireContact> list = { c(20, 1, "Dan", 2), c(21, 0, "Stranger", 3), c(20, 1, "Dan", 2) };
    contacts({ { 1, "Friends" } }, list);
    contacts({ { 1, "Friends" } }, list);
    ASSERT_EQ(model.pendingRequestCount(), 2);
    EXPECT_EQ(model.findPendingRequest(20, 2), 0);
    EXPECT_EQ(model.findPendingRequest(21, 3), 1);
    // The state is compared modulo 256: 259 less 256 is 3, so this finds the same entry.
    EXPECT_EQ(model.findPendingRequest(21, 3 + 256), 1);
    EXPECT_EQ(model.findPendingRequest(20, 3), -1);
    EXPECT_EQ(model.pendingRequestAt(1)->item->text(), QStringLiteral("Stranger"));
    EXPECT_EQ(model.pendingRequestAt(1)->dialog, nullptr);
    EXPECT_EQ(model.findBuddyGroup(1)->rowCount(), 0);
    EXPECT_EQ(log.count(QStringLiteral("Pending buddy request from ")), 2);
    model.removePendingRequest(0);
    EXPECT_EQ(model.pendingRequestCount(), 1);
    EXPECT_EQ(model.findPendingRequest(21, 3), 0);
}

TEST_F(ModelContacts, ContactsOutsideTheGroupsAreFoundButNotShown)
{
    // Three ways to be without a row: Eve has state 5 and is kept apart from the groups, Lost
    // names a group that was not sent, and None belongs to group 0.
    contacts({ { 1, "Friends" } }, { c(30, 1, "Eve", 5), c(31, 9, "Lost"), c(32, 0, "None", 1) });
    BuddyItem* eve = model.findBuddyItem(30);
    ASSERT_NE(eve, nullptr);
    EXPECT_TRUE(model.isOutsideGroupsContact(30));
    EXPECT_FALSE(model.isOutsideGroupsContact(31));
    EXPECT_EQ(model.buddyCount(), 0);
    // Contacts whose group has no row are dropped (and freed).
    EXPECT_EQ(model.findBuddyItem(31), nullptr);
    EXPECT_EQ(model.findBuddyItem(32), nullptr);
}

class Translator : public QTranslator {
public:
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return QString::fromLatin1(source) == QLatin1String("Unavailable") ? QStringLiteral("Nicht da") : QString();
    }
    bool isEmpty() const override { return false; }
};

TEST_F(ModelContacts, UnavailableIsTranslatedOnlyForAnotherLanguage)
{
    Translator translator;
    QCoreApplication::installTranslator(&translator);
    contacts({ { 1, "Friends" } }, { c(10, 1, "Ann") });
    BuddyItem* ann = model.findBuddyItem(10);
    // The own account's language is still English here, so the text passes untouched although a
    // translation is installed.
    model.setBuddyStatus(ann, 0, 2, QStringLiteral("Unavailable"));
    EXPECT_EQ(ann->statusText(), QStringLiteral("Unavailable"));
    model.ownAccountItem()->setLanguage(QStringLiteral("de"));
    model.setBuddyStatus(ann, 0, 2, QStringLiteral("Unavailable"));
    EXPECT_EQ(ann->statusText(), QStringLiteral("Nicht da"));
    // The whole text has to match; a longer one that merely begins with the word is left as the
    // contact wrote it.
    model.setBuddyStatus(ann, 0, 2, QStringLiteral("Unavailable today"));
    EXPECT_EQ(ann->statusText(), QStringLiteral("Unavailable today"));
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(ModelContacts, BlankStatusTextShowsThePresenceText)
{
    contacts({ { 1, "Friends" } }, { c(10, 1, "Ann") });
    BuddyItem* ann = model.findBuddyItem(10);
    // Online state 2 gives Offline although mode 0 alone would read Available, while states 0 and
    // 1 let the mode decide. A mode without a text, such as 7, gives a single space.
    const struct {
        int online;
        int mode;
        const char* text;
    } cases[]
        = { { 0, 0, "Available" }, { 0, 1, "Away" }, { 1, 2, "Do Not Disturb" }, { 2, 0, "Offline" }, { 0, 7, " " } };
    for (const auto& k : cases) {
        model.setBuddyStatus(ann, k.online, k.mode, QStringLiteral("   "));
        EXPECT_EQ(ann->statusText(), QString::fromLatin1(k.text)) << k.text;
        EXPECT_EQ(MgrModel::presenceText(k.mode, k.online), QString::fromLatin1(k.text));
    }
}

TEST_F(ModelContacts, ListCallsItsFollowUpsInOrderAndReadsTheStatusMessages)
{
    // Ann is listed twice, but her picture is requested once: two requests in all, with the stamps
    // 100 and 110. The pictures are asked for before the listeners hear of the list.
    contacts({ { 1, "Friends" } }, { c(10, 1, "Ann"), c(11, 1, "Bea"), c(10, 1, "Ann") },
        { { 5, 1, QStringLiteral("Back soon") }, { 6, 2, QStringLiteral("In a meeting") } });
    EXPECT_EQ(
        model.calls, QStringList({ "requestProfileImages 2 0", "onBuddyListChanged", "onStatusMessagesChanged" }));
    EXPECT_EQ(model.pictureRequests, QList<MgrApi::ImageRequest>({ { 10, 100 }, { 11, 110 } }));
    const QList<QObject*> messages = model.statusMessages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0]->property("msgId").toULongLong(), 5u);
    EXPECT_EQ(messages[0]->property("userMode").toInt(), 1);
    EXPECT_EQ(messages[1]->property("userModeMsg").toString(), QStringLiteral("In a meeting"));
    // The next list replaces them.
    contacts({}, {}, { { 7, 0, QStringLiteral("Here") } });
    ASSERT_EQ(model.statusMessages().size(), 1);
    EXPECT_EQ(model.statusMessages()[0]->property("msgId").toULongLong(), 7u);
}

TEST_F(ModelContacts, PrivateRoomFlagRefreshesTheLayoutAndAnAwaitedUserIsInvited)
{
    // Flo has the flag and a room, Gus a room without the flag. Both are waited for, but Flo's
    // flag leads to a layout refresh and Gus's room to an invitation.
    WireContact flagged = c(40, 1, "Flo");
    flagged.privateRoomFlag = 1;
    flagged.privateRoomId = 9040;
    WireContact awaited = c(41, 1, "Gus");
    awaited.privateRoomId = 9041;
    model.addPrivateRoomWaiter(40);
    model.addPrivateRoomWaiter(41);
    model.addPrivateRoomWaiter(42);
    contacts({ { 1, "Friends" } }, { flagged, awaited });
    EXPECT_EQ(model.countCalls(QStringLiteral("onRefreshLayout 40")), 1);
    EXPECT_EQ(model.countCalls(QStringLiteral("onReceiveRoomInvite 9041 77 2 41 0 0 [] []")), 1);
    // Counted by the bare name as well, so an invitation for Flo would show as a second one.
    EXPECT_EQ(model.countCalls(QStringLiteral("onReceiveRoomInvite")), 1);
    EXPECT_FALSE(model.isPrivateRoomWaiter(40));
    EXPECT_FALSE(model.isPrivateRoomWaiter(41));
    EXPECT_TRUE(model.isPrivateRoomWaiter(42));
    EXPECT_TRUE(model.findBuddyItem(40)->privateChatFlag());
    EXPECT_EQ(model.findBuddyItem(41)->privateRoomId(), 9041u);
}

TEST_F(ModelContacts, PicturesGoToTheOwnAccountOrTheContactAndAlwaysUpwards)
{
    contacts({ { 1, "Friends" } }, { c(10, 1, "Ann") });
    model.calls.clear();
    model.onProfileImage(kOwnId, 5, 0, 0, QByteArray("own"));
    model.onProfileImage(10, 5, 1, 0, QByteArray("small"));
    model.onProfileImage(99, 5, 0, 0, QByteArray("stranger"));
    EXPECT_TRUE(model.ownAccountItem()->hasPicture(0));
    EXPECT_TRUE(model.findBuddyItem(10)->hasPicture(1));
    EXPECT_FALSE(model.findBuddyItem(10)->hasPicture(0));
    // The last number is the length of the bytes: 3 for own, 5 for small, 8 for stranger. User 99
    // is neither the own account nor a contact, yet the call goes up all the same.
    EXPECT_EQ(
        model.calls, QStringList({ "onPictureChanged 2001 3", "onPictureChanged 10 5", "onPictureChanged 99 8" }));
}

TEST_F(ModelContacts, DeletingAGroupAsksForEachContactThenTheGroup)
{
    contacts({ { 1, "Friends" }, { 2, "Work" } }, { c(10, 1, "Ann"), c(11, 1, "Bea"), c(12, 2, "Cid") });
    model.deleteBuddyGroup(1);
    // The contacts of group 1 are deleted first, two of them, and the group last; Cid in group 2
    // is left alone. An unknown group sends nothing.
    EXPECT_EQ(model.sent, QList<uint16_t>({ OP_PRESENCE_DEL_BUDDY, OP_PRESENCE_DEL_BUDDY, OP_PRESENCE_DEL_GROUP }));
    model.sent.clear();
    model.deleteBuddyGroup(77);
    EXPECT_TRUE(model.sent.isEmpty());
    // Nothing changes before the server's next list.
    EXPECT_EQ(model.buddyCount(), 3);
}

TEST_F(ModelContacts, IconsComeFromTheResourceBundle)
{
    initFoundationResources();
    // The fixture's own model was built before the resources were set up here, so the icons are
    // asked of a model built after that.
    RecordingModel fresh;
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_FALSE(fresh.userModeIcon(mode).pixmap(16).isNull()) << mode;
    EXPECT_FALSE(fresh.userModeIcon(7).pixmap(16).isNull());
    RoomItem own(QStringLiteral("Own"), 1);
    RoomItem other(QStringLiteral("Other"), 2);
    other.setAccessState(2);
    EXPECT_FALSE(own.icon().pixmap(16).isNull());
    EXPECT_NE(own.icon().cacheKey(), other.icon().cacheKey());
    EXPECT_FALSE(other.icon().pixmap(16).isNull());
}

TEST_F(ModelContacts, IndexLookUps)
{
    contacts({ { 1, "Friends" } }, { c(10, 1, "Ann"), c(11, 1, "Bea") });
    const QModelIndex group = model.buddyGroupIndexAt(0);
    EXPECT_EQ(model.buddyItemFromIndex(group), model.findBuddyGroup(1));
    EXPECT_EQ(model.buddyItemFromIndex(model.contactsModel()->index(1, 0, group)), model.findBuddyItem(11));
    EXPECT_EQ(model.buddyItemFromIndex(QModelIndex()), nullptr);
    EXPECT_EQ(MgrModel::childItems(model.findBuddyGroup(1)).size(), 2);
}

TEST_F(ModelContacts, HostileCountsBuildNothing)
{
    // Each payload puts the largest 32-bit value into one of the three counts, the earlier ones
    // being 0 so that reading gets that far. Three bytes follow, far fewer than such a count
    // needs, so the count has to be compared with what remains before anything is built from it.
    for (const QByteArray& payload : { QByteArray(Wire().header().u32(0xFFFFFFFFu).u8(1).u8(2).u8(3)),
             QByteArray(Wire().header().u32(0).u32(0xFFFFFFFFu).u8(1).u8(2).u8(3)),
             QByteArray(Wire().header().u32(0).u32(0).u32(0xFFFFFFFFu).u8(1).u8(2).u8(3)) }) {
        model.deliver(OP_GET_PRESENCE_INFO_RESP, payload);
        EXPECT_EQ(model.buddyGroupCount(), 0);
        EXPECT_EQ(model.pendingRequestCount(), 0);
        EXPECT_TRUE(model.statusMessages().isEmpty());
    }
    EXPECT_TRUE((log.count(QStringLiteral("is more than the message holds")) > 0));
}

class ModelAccount : public ModelContacts {
protected:
    WireAccount account(const QString& language)
    {
        WireAccount a;
        a.userId = kOwnId;
        a.first = QStringLiteral("Cara");
        a.last = QStringLiteral("Test");
        a.display = QStringLiteral("Cara T");
        a.language = language;
        a.email = QStringLiteral("cara@example.test");
        // 0x20 is the third bit from the top, permission 2, which lets the account chat with
        // contacts; the picture permission is not set.
        a.permissions = QByteArray(1, char(0x20));
        // Pairs of attribute id and value: 5001 sets the contact limit to 250, 5003 the number of
        // own rooms to 4 and 5005 the lead time to 15 minutes.
        a.attributes = { { 5001, 250 }, { 5003, 4 }, { 5005, 15 }, { 6000, 1 } };
        return a;
    }
    QVariant setting(const QString& key) const
    {
        // A new settings object serves each read; a key that was not written comes back as an
        // invalid QVariant, which the tests use to show that nothing was stored.
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        return settings.value(key);
    }
};

TEST_F(ModelAccount, FirstRecordWithAnotherLanguageReportsTheChangeButNotTheEmail)
{
    model.m_ownImageTime = 321;
    EXPECT_EQ(model.maxContacts(), -1);
    EXPECT_EQ(model.maxOwnRooms(), 0);
    EXPECT_EQ(model.eventLeadMinutes(), 30);
    model.deliver(OP_GET_USER_INFO_RESP, accountWire(account(QStringLiteral("de"))));
    // The three flags tell, in this order, whether language, address and names changed. The first
    // address counts as no change and is not stored either, while the language goes from the
    // default en to de.
    EXPECT_EQ(model.calls, QStringList({ "onLanguageChanged 1 0 1" }));
    EXPECT_TRUE((log.count(QStringLiteral("Language code en changed to de from the portal")) > 0));
    EXPECT_EQ(setting(QStringLiteral("lang")).toString(), QStringLiteral("de"));
    EXPECT_FALSE(setting(QStringLiteral("accountName")).isValid());
    BuddyItem* own = model.ownAccountItem();
    EXPECT_EQ(own->fullName(), QStringLiteral("Cara Test"));
    EXPECT_EQ(own->text(), QStringLiteral("Cara T"));
    EXPECT_EQ(own->email(), QStringLiteral("cara@example.test"));
    EXPECT_EQ(own->country(), QStringLiteral("DE"));
    EXPECT_EQ(own->pictureStamp(), 321u);
    EXPECT_TRUE(model.hasAccountPermission(AccountPermission::ChatWithContacts));
    EXPECT_FALSE(model.hasAccountPermission(AccountPermission::ProfilePicture));
    EXPECT_TRUE((log.count(QStringLiteral("can chat buddies = TRUE")) > 0));
    EXPECT_EQ(model.maxContacts(), 250);
    EXPECT_EQ(model.maxOwnRooms(), 4);
    EXPECT_EQ(model.eventLeadMinutes(), 15);

    // A new address is stored; unchanged names and language are not reported again.
    WireAccount moved = account(QStringLiteral("de"));
    moved.email = QStringLiteral("cara@new.test");
    model.calls.clear();
    model.deliver(OP_GET_USER_INFO_RESP, accountWire(moved));
    EXPECT_EQ(model.calls, QStringList({ "onLanguageChanged 0 1 0" }));
    EXPECT_EQ(setting(QStringLiteral("accountName")).toString(), QStringLiteral("cara@new.test"));
}

TEST_F(ModelAccount, EnglishReportsNoLanguageChange)
{
    model.deliver(OP_GET_USER_INFO_RESP, accountWire(account(QStringLiteral("en"))));
    EXPECT_EQ(model.calls, QStringList({ "onLanguageChanged 0 0 1" }));
    EXPECT_FALSE(setting(QStringLiteral("lang")).isValid());
}

TEST_F(ModelAccount, AnEmptyLanguageKeepsTheChosenOneHeldAndStored)
{
    // The user chose French; the main window holds it from the log-on on.
    struct Case {
        const char* record;
        const char* stored;
        bool reported;
    };
    const Case cases[] = {
        { "", "fr", false },
        { "fr", "fr", false },
        { "de", "de", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        {
            PVQSettings settings;
            settings.beginGroup(QStringLiteral("Settings"));
            settings.setValue(QStringLiteral("lang"), QStringLiteral("fr"));
        }
        // The model and the settings are shared by all passes and a case may change both, so each
        // pass sets them back to French first.
        model.ownAccountItem()->setLanguage(QStringLiteral("fr"));
        model.calls.clear();
        model.deliver(OP_GET_USER_INFO_RESP, accountWire(account(QString::fromLatin1(c.record))));
        EXPECT_EQ(setting(QStringLiteral("lang")).toString(), QString::fromLatin1(c.stored));
        EXPECT_EQ(model.ownAccountItem()->language(), QString::fromLatin1(c.stored));
        ASSERT_EQ(model.calls.size(), 1);
        // Just the first flag is compared: the names count as changed in the first pass and no
        // longer in the later ones.
        EXPECT_TRUE(model.calls.first().startsWith(
            c.reported ? QStringLiteral("onLanguageChanged 1 ") : QStringLiteral("onLanguageChanged 0 ")));
    }
}

TEST_F(ModelAccount, AnEmptyAddressKeepsTheRememberedAccountName)
{
    model.deliver(OP_GET_USER_INFO_RESP, accountWire(account(QStringLiteral("en"))));
    {
        // The first record does not store its address, so the remembered name is written by hand;
        // a blank address must then leave both the setting and the item's address alone.
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        settings.setValue(QStringLiteral("accountName"), QStringLiteral("cara@example.test"));
    }
    WireAccount blank = account(QStringLiteral("en"));
    blank.email.clear();
    model.calls.clear();
    model.deliver(OP_GET_USER_INFO_RESP, accountWire(blank));
    EXPECT_EQ(model.calls, QStringList({ "onLanguageChanged 0 0 0" }));
    EXPECT_EQ(setting(QStringLiteral("accountName")).toString(), QStringLiteral("cara@example.test"));
    EXPECT_EQ(model.ownAccountItem()->email(), QStringLiteral("cara@example.test"));
}

TEST_F(ModelAccount, AnotherUsersRecordIsIgnoredAndTheSpecialEditionIsNotTold)
{
    WireAccount other = account(QStringLiteral("de"));
    // A record for a user other than kOwnId is dropped whole, hence no call and no address.
    other.userId = 99;
    model.deliver(OP_GET_USER_INFO_RESP, accountWire(other));
    EXPECT_TRUE(model.calls.isEmpty());
    EXPECT_TRUE(model.ownAccountItem()->email().isEmpty());

    // The flag is global and outlives the test, so it is put back before the checks. While it is
    // set the record is still taken in, as the language shows, but the upward call is left out.
    const bool saved = gIsVessra;
    gIsVessra = true;
    model.deliver(OP_GET_USER_INFO_RESP, accountWire(account(QStringLiteral("de"))));
    gIsVessra = saved;
    EXPECT_TRUE(model.calls.isEmpty());
    EXPECT_EQ(model.ownAccountItem()->language(), QStringLiteral("de"));
}

} // namespace
