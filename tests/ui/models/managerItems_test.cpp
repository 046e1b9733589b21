/*
 * Checks what the rows of contacts, groups, rooms and room members hold and show, and how the
 * model under them drags and aligns its cells. Most items are built without a model, straight from
 * their constructors, and asked back through accessors or item roles. A row consists of a main
 * item and companion items for further columns, such as the status or the online count. The main
 * item owns its companions until the row is handed to a model or a parent item.
 */
#include "ui/models/managerItems.h"

#include "ui/foundation/foundationResources.h"
#include "ui/models/vStandardItemModel.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

BuddyItem* contact(uint64_t id, const QString& display, int online = 0, int mode = 0, int state = 0)
{
    return new BuddyItem(id, 7, 0, QStringLiteral("Full %1").arg(id), QStringLiteral("First"), QStringLiteral("Last"),
        display, QStringLiteral("555"), QStringLiteral("c%1@example.test").arg(id), QStringLiteral("Acme"), online,
        mode, QStringLiteral("status"), state, 0, display, 3);
}

QStringList texts(const QStandardItem& parent)
{
    QStringList out;
    for (int row = 0; row < parent.rowCount(); ++row)
        out << parent.child(row, 0)->text();
    return out;
}

QByteArray jpgOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

TEST(ManagerItems, OwnAccountPermissionsFollowTheBitsMostSignificantFirst)
{
    BuddyItem own;
    EXPECT_FALSE(own.hasPermission(AccountPermission(2)));
    // Counting starts at the highest bit of the first byte: 0x80 belongs to id 0, 0x40 to id 1 and
    // 0x20 to id 2, so just id 2 is granted.
    const uint8_t bytes[] = { 0x20 };
    own.setPermissions(bytes, 1);
    EXPECT_TRUE(own.hasPermission(AccountPermission(2)));
    EXPECT_FALSE(own.hasPermission(AccountPermission(9)));
    EXPECT_FALSE(own.hasPermission(AccountPermission(3)));
    // Ids fold modulo 256.
    EXPECT_TRUE(own.hasPermission(AccountPermission(258)));
    // By the same folding -1 becomes 255, in the 32nd byte, far beyond the one stored.
    EXPECT_FALSE(own.hasPermission(AccountPermission(-1)));
}

TEST(ManagerItems, RoomPermissionsBeyondTheStoredBytesAreNotGranted)
{
    RoomItem room(QStringLiteral("Room"), 5);
    EXPECT_FALSE(room.hasPermission(RoomPermission(0)));
    const uint8_t bytes[] = { 0xFF, 0xFF };
    room.setPermissions(bytes, 2);
    for (int id = 0; id < 16; ++id)
        EXPECT_TRUE(room.hasPermission(RoomPermission(id))) << id;
    for (int id = 16; id < 256; ++id)
        EXPECT_FALSE(room.hasPermission(RoomPermission(id))) << id;
}

TEST(ManagerItems, OwnAccountDefaults)
{
    initFoundationResources();
    BuddyItem own;
    EXPECT_EQ(own.type(), 1001);
    EXPECT_EQ(own.userId(), 0u);
    EXPECT_EQ(own.country(), QStringLiteral("US"));
    EXPECT_EQ(own.language(), QStringLiteral("en"));
    EXPECT_EQ(own.portalLanguage(), QStringLiteral("en"));
    EXPECT_EQ(own.statusItem(), nullptr);
    EXPECT_FALSE(own.hasPicture(0));
    EXPECT_FALSE(own.profilePicture().isNull());
}

TEST(ManagerItems, LanguageAndItsPortalForm)
{
    // The portal form is looked up with case: zh becomes zh-cn and zh_zho becomes zh-tw, while ZH
    // passes unchanged. An empty code is ignored, so the fr set beforehand remains in both roles.
    const struct {
        const char* code;
        const char* language;
        const char* portal;
    } cases[] = { { "zh", "zh", "zh-cn" }, { "ZH", "ZH", "ZH" }, { "zh_zho", "zh_zho", "zh-tw" }, { "de", "de", "de" },
        { "", "fr", "fr" } };
    for (const auto& c : cases) {
        BuddyItem own;
        own.setLanguage(QStringLiteral("fr"));
        own.setLanguage(QString::fromLatin1(c.code));
        EXPECT_EQ(own.data(kLanguageRole).toString(), QString::fromLatin1(c.language)) << c.code;
        EXPECT_EQ(own.data(kPortalLanguageRole).toString(), QString::fromLatin1(c.portal)) << c.code;
    }
}

TEST(ManagerItems, ContactRowStoresItsRolesAndShowsTheFullNameWithoutDisplayName)
{
    std::unique_ptr<BuddyItem> item(contact(42, QString()));
    // The full name stands in as the row's text alone; displayName() stays empty, so the two
    // remain distinguishable.
    EXPECT_EQ(item->text(), QStringLiteral("Full 42"));
    EXPECT_TRUE(item->displayName().isEmpty());
    EXPECT_EQ(item->userId(), 42u);
    EXPECT_EQ(item->groupId(), 7u);
    EXPECT_EQ(item->pictureStamp(), 3u);
    EXPECT_EQ(item->toolTip(), QStringLiteral("c42@example.test"));
    ASSERT_NE(item->statusItem(), nullptr);
    EXPECT_EQ(item->statusItem()->text(), QStringLiteral("status"));
    EXPECT_EQ(item->statusItem()->data(kStatusUserIdRole).toULongLong(), 42u);
    EXPECT_EQ(item->statusItem()->data(kItemIdRole).toULongLong(), 0u);
    item->setDisplayName(QStringLiteral("Shown"));
    EXPECT_EQ(item->text(), QStringLiteral("Shown"));
}

TEST(ManagerItems, OnlineAndInvitable)
{
    // Online states 0 and 1 count as online and 2 does not. Being invitable asks for more: of
    // these rows just the one with all three numbers at 0 qualifies.
    const struct {
        int online;
        int mode;
        int state;
        bool isOnline;
        bool invitable;
    } cases[] = { { 1, 0, 0, true, false }, { 0, 0, 0, true, true }, { 0, 2, 0, true, false }, { 0, 1, 1, true, false },
        { 2, 0, 0, false, false } };
    for (const auto& c : cases) {
        std::unique_ptr<BuddyItem> item(contact(1, QStringLiteral("A"), c.online, c.mode, c.state));
        EXPECT_EQ(item->isOnline(), c.isOnline) << c.online << c.mode << c.state;
        EXPECT_EQ(item->isInvitable(), c.invitable) << c.online << c.mode << c.state;
    }
}

TEST(ManagerItems, GroupCountsItsOnlineContactsAndKeepsNameOrder)
{
    BuddyGroupItem group(QStringLiteral("Friends"), 7);
    EXPECT_EQ(group.type(), 1002);
    group.insertSorted(contact(1, QStringLiteral("bob")));
    group.insertSorted(contact(2, QStringLiteral("Alice"), 2));
    group.insertSorted(contact(3, QStringLiteral("Bob")));
    group.insertSorted(contact(4, QStringLiteral("carol"), 1));
    // Sorting ignores case, and Bob, equal to bob and inserted later, goes after it.
    EXPECT_EQ(texts(group), QStringList({ "Alice", "bob", "Bob", "carol" }));
    EXPECT_EQ(group.findContact(3)->text(), QStringLiteral("Bob"));
    EXPECT_EQ(group.findContact(9), nullptr);
    // The status cell moves with its contact: Alice was inserted second but now heads the list,
    // and her id is found in column 1 of that row.
    EXPECT_EQ(group.child(0, 1)->data(kStatusUserIdRole).toULongLong(), 2u);
    // Takes out carol. Of the remaining three Alice is offline with state 2, which leaves bob and
    // Bob online: 3 (2 Online).
    group.removeRow(3);
    group.updateOnlineCount();
    EXPECT_EQ(group.countItem()->text(), QStringLiteral("3 (2 Online)"));

    BuddyGroupItem none(QStringLiteral("None"), 0);
    none.insertSorted(contact(5, QStringLiteral("x")));
    none.updateOnlineCount();
    EXPECT_TRUE(none.countItem()->text().isEmpty());
}

TEST(ManagerItems, SmallPictureIsTheLargeOneScaledIntoFiftyPixels)
{
    std::unique_ptr<BuddyItem> item(contact(1, QStringLiteral("A")));
    // Kind 0 is the large picture. With no small one stored, 200 by 100 is scaled by a quarter to
    // 50 by 25; a stored kind 1 is used as it is, and 30 by 30 is not enlarged.
    item->setPictureBytes(0, jpgOf(200, 100));
    EXPECT_TRUE(item->hasPicture(0));
    EXPECT_FALSE(item->hasPicture(1));
    EXPECT_EQ(item->profilePicture().size(), QSize(200, 100));
    EXPECT_EQ(item->smallProfilePicture().size(), QSize(50, 25));
    item->setPictureBytes(1, jpgOf(30, 30));
    EXPECT_EQ(item->smallProfilePicture().size(), QSize(30, 30));
}

TEST(ManagerItems, CopyFromTakesTheShownDataButNotTheRowsIdentity)
{
    std::unique_ptr<BuddyItem> from(contact(1, QStringLiteral("From"), 0, 1));
    from->setLanguage(QStringLiteral("zh"));
    from->setPictureBytes(0, QByteArray("jpg"));
    std::unique_ptr<BuddyItem> to(contact(2, QStringLiteral("To"), 2, 0));
    to->copyFrom(*from);
    EXPECT_EQ(to->text(), QStringLiteral("From"));
    EXPECT_EQ(to->portalLanguage(), QStringLiteral("zh-cn"));
    EXPECT_EQ(to->userMode(), 1);
    EXPECT_TRUE(to->isOnline());
    EXPECT_TRUE(to->hasPicture(0));
    EXPECT_EQ(to->userId(), 2u);
    // The status cell is copied with the source's id in it, while the row's own id stays 2.
    EXPECT_EQ(to->statusItem()->data(kStatusUserIdRole).toULongLong(), 1u);
}

TEST(ManagerItems, AccessMemberTexts)
{
    RoomAccessMember member(QStringLiteral("Ann"));
    member.m_status = 4;
    member.updateTexts();
    EXPECT_TRUE(member.statusItem()->text().isEmpty());
    EXPECT_TRUE(member.roleItem()->text().isEmpty());
    const struct {
        uint8_t status;
        const char* text;
    } cases[] = { { 1, "Pending" }, { 2, "Accepted" }, { 3, "Temporary Key" } };
    for (const auto& c : cases) {
        member.m_status = c.status;
        member.updateTexts();
        EXPECT_EQ(member.statusItem()->text(), QString::fromLatin1(c.text));
    }
    member.m_roles = { { 3, QStringLiteral("Host"), QString(), 0 }, { 5, QStringLiteral("Guest"), QString(), 0 } };
    member.updateTexts();
    EXPECT_EQ(member.roleItem()->text(), QStringLiteral("Host, Guest"));
    EXPECT_TRUE(member.hasRole(5));
    EXPECT_FALSE(member.hasRole(4));
}

TEST(ManagerItems, RoomItemMembersAndKeys)
{
    RoomItem room(QStringLiteral("Room"), 9);
    EXPECT_EQ(room.roomId(), 9u);
    EXPECT_EQ(room.data(kGroupIdRole).toInt(), kRoomRowKind);
    EXPECT_EQ(room.capacity(), -1);
    EXPECT_EQ(room.memberModel()->columnCount(), 3);
    for (const char* name : { "zed", "Amy", "bea" }) {
        auto* m = new RoomAccessMember(QString::fromLatin1(name));
        // The first letter's code serves as the id, so bea is found under the code of b; the three
        // letters differ, and none has code 1.
        m->m_userId = uint64_t(name[0]);
        room.insertMember(m);
    }
    QStringList names;
    for (int r = 0; r < room.memberModel()->rowCount(); ++r)
        names << room.memberModel()->item(r, 0)->text();
    EXPECT_EQ(names, QStringList({ "Amy", "bea", "zed" }));
    EXPECT_EQ(room.findAccessMember(uint64_t('b'))->text(), QStringLiteral("bea"));
    EXPECT_EQ(room.findAccessMember(1), nullptr);
    // 2021-01-01 00:00 UTC in 100-nanosecond units since 1601.
    room.setQuickKey(QStringLiteral("K1"), 2, uint64_t(132539328000000000ULL));
    // 132539328000000000 divided by ten million is 13253932800 seconds since 1601; less the
    // 11644473600 seconds up to 1970 this is 1609459200, the start of 2021 in UTC.
    EXPECT_EQ(room.quickKeyExpiry().toUTC(), QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC));
    room.clearQuickKey();
    EXPECT_TRUE(room.quickKey().isEmpty());
    RoomGroupItem group(QStringLiteral("G"), 4);
    EXPECT_EQ(group.data(kGroupIdRole).toInt(), kRoomGroupRowKind);
    EXPECT_EQ(group.data(kItemIdRole).toULongLong(), 0u);
    EXPECT_EQ(RoomGroupItem(QStringLiteral("Owner"), 0).data(kGroupIdRole).toInt(), kOwnerGroupRowKind);
}

// Rows that never reach a model free their companions (the leak checker watches this test).
TEST(ManagerItems, ItemsOutsideAnyModelFreeTheirCompanions)
{
    delete contact(1, QStringLiteral("A"));
    delete new BuddyGroupItem(QStringLiteral("G"), 1);
    delete new RoomAccessMember(QStringLiteral("M"));
    VStandardItemModel model(0, 2);
    auto* group = new BuddyGroupItem(QStringLiteral("G"), 1);
    // The model now owns both items of the row, so the group must no longer free its count item
    // when it is deleted.
    model.appendRow({ group, group->countItem() });
    group->insertSorted(contact(2, QStringLiteral("B")));
    // takeRow() gives both items back to the caller. Deleting the first also frees the status
    // item, so deleting the second pointer too would free it twice.
    const QList<QStandardItem*> taken = group->takeRow(0);
    ASSERT_EQ(taken.size(), 2);
    delete taken[0]; // takes its status companion along
    model.clear();
}

QList<QVariant> mimeList(const QMimeData* mime)
{
    QByteArray bytes = mime->data(QString::fromLatin1(kItemModelDataListMime));
    QDataStream in(&bytes, QIODevice::ReadOnly);
    QList<QVariant> out;
    // The data has no leading count: the values stand one after another, so reading goes on to the
    // end of the bytes.
    while (!in.atEnd()) {
        QVariant v;
        in >> v;
        out << v;
    }
    return out;
}

TEST(VStandardItemModel, MimeDataCarriesTheRowIdPerSelectedCell)
{
    VStandardItemModel model(0, 3);
    auto* a = new QStandardItem(QStringLiteral("a"));
    a->setData(QVariant::fromValue<quint64>(77), kItemIdRole);
    auto* b = new QStandardItem(QStringLiteral("b"));
    b->setData(QVariant::fromValue<quint64>(77), kItemIdRole);
    model.appendRow({ a, b, new QStandardItem(QStringLiteral("c")) });

    // An empty selection still yields an object with the format set and no bytes, not a null
    // pointer. The caller owns what mimeData() returns.
    std::unique_ptr<QMimeData> none(model.mimeData({}));
    ASSERT_TRUE(none->hasFormat(QString::fromLatin1(kItemModelDataListMime)));
    EXPECT_TRUE(none->data(QString::fromLatin1(kItemModelDataListMime)).isEmpty());

    // The invalid index is skipped, so three indexes give two ids, one for each valid cell
    // although both lie in the same row.
    std::unique_ptr<QMimeData> row(model.mimeData({ model.index(0, 0), model.index(0, 1), QModelIndex() }));
    const QList<QVariant> ids = mimeList(row.get());
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(ids[0].toULongLong(), 77u);
    EXPECT_EQ(ids[1].toULongLong(), 77u);
}

TEST(VStandardItemModel, AlignmentFlagCentresEveryCell)
{
    VStandardItemModel model(1, 1);
    QStandardItemModel plain(1, 1);
    EXPECT_EQ(
        model.data(model.index(0, 0), Qt::TextAlignmentRole), plain.data(plain.index(0, 0), Qt::TextAlignmentRole));
    model.setCentredAlignment(true);
    // 36 is Qt::AlignHCenter (4) plus Qt::AlignTop (32): centred across the cell, at its top.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), 36);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole), plain.data(plain.index(0, 0), Qt::DisplayRole));
}

TEST(ContactRows, TypesRolesAndGroupRows)
{
    Contact c(12, QStringLiteral("Ann"), QStringLiteral("ann@example.test"), QStringLiteral("555"), QStringLiteral("3"),
        QIcon());
    EXPECT_EQ(c.type(), 1003);
    EXPECT_EQ(c.text(), QStringLiteral("Ann"));
    EXPECT_EQ(c.data(311).toInt(), 12);
    EXPECT_EQ(c.data(300).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(c.email(), QStringLiteral("ann@example.test"));
    EXPECT_EQ(c.telephone(), QStringLiteral("555"));
    EXPECT_EQ(c.roleId(), QStringLiteral("3"));
    ContactGroup group(QStringLiteral("Everyone"));
    EXPECT_EQ(group.type(), 1004);
    EXPECT_EQ(group.columnCount(), 2);
    EXPECT_NE(QStandardItem().type(), c.type());
    auto* buddies = new BuddyGroupItem(QStringLiteral("Friends"), 3);
    // Places the group together with its count item as one row; the outer group then owns both and
    // frees them.
    group.appendContactRow(buddies);
    ASSERT_EQ(group.rowCount(), 1);
    EXPECT_EQ(group.child(0, 0), buddies);
    EXPECT_EQ(group.child(0, 1), buddies->countItem());
}

} // namespace
