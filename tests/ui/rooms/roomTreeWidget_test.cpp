// The rooms tab over the manager model's rooms, with a recording pane: the menus for each kind of row,
// favourites, expanded groups kept in the settings, names checked before a request, deleting and
// releasing rooms, entering by double click and Return, and the dialogs closed at sign-out.
#include "base/userPrefs.h"
#include "roomsTabFixture.h"
#include "support/runUntil.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/modelTestSupport.h"
#include "ui/rooms/offerRoomAccessDlg.h"
#include "ui/rooms/roomTreeView.h"
#include "ui/rooms/roomTreeWidget.h"
#include "ui/rooms/roomsTabHost.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace modeltest;

// Above the 32-bit limit of 4294967295 on purpose: cut to 32 bits it would read 705032704, so an
// id narrowed on its way through the menus, the settings or a request body fails a test.
constexpr uint64_t kBigGroup = 5000000000ULL;
constexpr uint64_t kProjects = 40;
// The attribute id under which account() hands the maximum number of rooms to the model.
constexpr int kMaxRoomsAttribute = 5003;

using roomstest::closeTopLevels;
using roomstest::RecordingPane;

// The pane's two notices that end the session.
class SignOutSource : public QObject {
    Q_OBJECT
signals:
    // AccessOfferTest hangs an object of this type on the pane and emits one of the two signals;
    // both have to drop an open offer without an answer.
    void notifySignOut();
    void notifyLostMgr();
};

// A signed-on model: the senders write a session and a user.
class TabModel : public RecordingModel {
public:
    // The same id as the user in account(), so the delivered account belongs to the signed-on
    // user.
    TabModel() { m_userId = 2002; }
};

// The visible entries of a menu in order; a submenu as "title{entries}".
QStringList shownEntries(const QMenu* menu)
{
    // Walks the actions in order and calls itself for a submenu, so nested entries come out inside
    // braces, for example "&Move to room group{Big Team,&un-grouped}". The texts keep their &
    // mnemonics, and the expected lists must spell them the same way.
    QStringList out;
    for (QAction* action : menu->actions()) {
        // Hidden actions are left out, so a test cannot tell an entry that was never added from
        // one that is there but invisible.
        if (action->isSeparator() || !action->isVisible())
            continue;
        if (action->menu())
            out << action->text() + QLatin1Char('{') + shownEntries(action->menu()).join(QLatin1Char(','))
                    + QLatin1Char('}');
        else
            out << action->text();
    }
    return out;
}

// Searches depth first and returns the first match, so an entry inside a submenu is found by its
// own text, as "Big Team" is under the move entry. The visibility check covers the matching action
// alone, not the submenu that holds it. Returns null when nothing matches.
QAction* findEntry(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->menu())
            if (QAction* inner = findEntry(action->menu(), text))
                return inner;
        if (action->text() == text && action->isVisible())
            return action;
    }
    return nullptr;
}

// The visible VDialog message, answered with OK (or Cancel); its text, empty when none is shown.
QString answerMessage(bool ok = true)
{
    // Takes the first visible VDialog among the top-level windows and ignores other windows.
    // Calling it both checks a message and dismisses it, so a second call finds the next one or
    // returns an empty string.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<VDialog*>(w);
        if (!dialog || !dialog->isVisible())
            continue;
        // Read before the click, because the click may close the dialog and lead to its deletion.
        const QString text = dialog->text();
        QTest::mouseClick(ok ? dialog->okButton() : dialog->cancelButton(), Qt::LeftButton);
        // Deferred deletes wait for the event loop, which does not run here; sending them now
        // removes the dialog before the next look at the top-level windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return text;
    }
    return QString();
}

// A double click as a mouse makes it: press, release, the double-click press, release.
void doubleClick(QWidget* widget, const QPoint& at)
{
    // The complete first click matters: a view that entered a room on the click and again on the
    // double click would emit goToRoom twice, and the entering test expects exactly one.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// Holds a model with an account and a room list but no tab: SetUp() delivers the data, the test
// may change it, and makeTab() then builds the widget. Code that delivers new data after makeTab()
// and wants the tab to take it up calls refresh().
class RoomTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removes the whole settings group, which also holds the lists of expanded groups, so
        // nothing stored by an earlier run or test is restored into this tab. TearDown() does the
        // same for what this test stored.
        PVQSettings().remove(QStringLiteral("Settings"));
        // A maximum of five leaves one place free, since four of the standard rooms are the user's
        // own.
        account(5, {});
        rooms(standardRooms());
    }
    void TearDown() override
    {
        // The tab goes first, while the model and the pane it was built on still exist, and before
        // the remaining windows are closed.
        tab.reset();
        closeTopLevels();
        PVQSettings().remove(QStringLiteral("Settings"));
    }

    // Delivers the account as a server response. The maximum goes in as an attribute and the bits
    // as account permissions, which are separate from the permissions of a single room: account(5,
    // { 7 }) is what brings the group access entries into the group menu.
    void account(uint32_t maxRooms, const QList<int>& accountBits)
    {
        WireAccount a;
        a.userId = 2002;
        a.language = QStringLiteral("de");
        a.permissions = permissionBytes(accountBits);
        a.attributes = { { kMaxRoomsAttribute, maxRooms } };
        model.deliver(OP_GET_USER_INFO_RESP, accountWire(a));
    }
    // Four own rooms with access kind 0 and two rooms of others with access kind 2. Room 7001
    // carries the delete and rename bits, 7002 is the favourite, 7003 sits in Projects with the
    // delete bit alone, and 7006 sits in the group with the large id. The tests count on these
    // facts, so a change here reaches many expectations.
    static QList<WireRoom> standardRooms()
    {
        // Has the same access kind as the next room but another OwnerStatus; that difference alone
        // decides whether the menu offers a release.
        WireRoom board { 7004, QStringLiteral("Board"), 0, 2 };
        board.properties = { { QStringLiteral("OwnerStatus"), QStringLiteral("2") },
            { QStringLiteral("OwnerDescription"), QStringLiteral("Acme") } };
        WireRoom shared { 7005, QStringLiteral("Shared"), 0, 2 };
        shared.properties = { { QStringLiteral("OwnerStatus"), QStringLiteral("1") } };
        return { WireRoom { 7001, QStringLiteral("Room 1"), 0, 0, 0, QString(), false, permissionBytes({ 3, 4 }) },
            WireRoom { 7002, QStringLiteral("Daily"), 0, 0, 0, QString(), true },
            WireRoom { 7003, QStringLiteral("Plan"), kProjects, 0, 0, QString(), false, permissionBytes({ 3 }) }, board,
            shared, WireRoom { 7006, QStringLiteral("Retro"), kBigGroup } };
    }
    // Delivers a complete room list, which takes the place of the one before. Indexes and rows
    // found earlier must be looked up again afterwards, and the view starts with its groups
    // collapsed. The organisation group has the id 0, so the tests find it by its name.
    void rooms(const QList<WireRoom>& list, bool withGroups = true)
    {
        QList<QPair<uint64_t, QString>> groups;
        if (withGroups)
            groups = { { kProjects, QStringLiteral("Projects") }, { kBigGroup, QStringLiteral("Big Team") },
                { 0, QStringLiteral("Acme") } };
        model.deliver(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, roomListWire(groups, list));
    }
    // Builds the tab from what the model holds at this moment, so account() and rooms() have to be
    // called before it.
    void makeTab()
    {
        tab = std::make_unique<RoomTreeWidget>(model, &pane);
        tab->resize(300, 400);
        tab->show();
        // The row rectangles and mouse clicks of the tests need a window that is laid out and on
        // the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
        tab->refresh();
        // Forgets what building and refreshing sent, so a test sees its own requests alone. The
        // two lists run in step, the payload at an index belonging to the opcode at the same
        // index, and have to be cleared together.
        model.sent.clear();
        model.sentPayloads.clear();
    }
    // Looks through the top-level rows by their shown text. When nothing matches, the result is an
    // invalid index, which buildMenu() takes for empty space, so a misspelt name yields the
    // background menu and not a failure here.
    QModelIndex groupIndex(const QString& name) const
    {
        for (int row = 0; row < model.roomsModel()->rowCount(); ++row)
            if (model.roomsModel()->item(row)->text() == name)
                return model.roomsModel()->index(row, 0);
        return QModelIndex();
    }
    // The body of the last request of the opcode, after the session GUID, the user and the tag.
    std::unique_ptr<ObjMsg> lastSent(uint16_t opcode)
    {
        // The last request counts: after two moves of the same room this returns the second one.
        const int at = model.sent.lastIndexOf(opcode);
        // Null tells the test that no such request went out since the record was last cleared.
        if (at < 0)
            return nullptr;
        std::unique_ptr<ObjMsg> msg(testsupport::receivedMsg(opcode, model.sentPayloads.at(at)));
        Guid session;
        uint64_t user = 0;
        uint16_t tag = 0;
        // These three reads only move the read position past the fixed start of the body; their
        // order and widths must match what the senders write, or the fields after them come out
        // shifted.
        msg->readGuid(session);
        msg->readU64(user);
        msg->readU16(tag);
        return msg;
    }
    // Each call consumes the next eight bytes. Two calls in a row on a move request therefore give
    // the room first and the group second, and the order of the checks in a test is part of the
    // check.
    static uint64_t u64(ObjMsg& msg)
    {
        uint64_t v = 0;
        msg.readU64(v);
        return v;
    }

    // Declared before the tab, as is the pane, so that both outlive it: members are destroyed in
    // reverse order.
    TabModel model;
    RecordingPane pane;
    std::unique_ptr<RoomTreeWidget> tab;
};

// ---- Menus ----

struct RoomMenuCase {
    const char* name;
    // Permission bits of the room itself; the account in these cases has none.
    QList<int> bits;
    // 0 is an own room and 2 one with granted access. Kind 1, an offer not yet answered, appears
    // in AccessOfferTest.
    int access;
    QString ownerStatus;
    uint64_t groupId;
    bool otherGroup; // a room group besides the room's own
    // Compared with a list of one own room: 5 leaves space, 1 is reached, and 0 allows none.
    uint32_t maxRooms;
    QStringList expected;
};

// Each case delivers its own account and a list with this one room, then builds a new tab, so no
// case depends on the one before.
TEST_F(RoomTreeTest, RoomMenuShowsTheEntriesTheRoomAllows)
{
    const QString common = QStringLiteral("&Log out,E&xit");
    // Read as pairs, the cases show what brings an entry: bit 52 alone gives the key submenu with
    // the persistent entry, bits 22 and 55 give events and the presentation entry. The move
    // submenu leaves out the room's own group, offers un-grouped to a grouped room alone, and is
    // missing when it would be empty.
    const RoomMenuCase cases[] = {
        { "no rights, nothing to move to", {}, 0, QString(), 0, false, 5,
            { "&Enter", "&Add room", "Add room to &favorites", "Add room &group", "&Log out", "E&xit" } },
        { "delete, rename, access, history", { 3, 4, 6, 50 }, 0, QString(), 0, true, 5,
            { "&Enter", "&Add room", "Add room to &favorites", "&Delete", "&Rename", "Add room &group",
                "&Move to room group{Projects}", "Manage acces&s", "Get event &history", "&Log out", "E&xit" } },
        { "all keys and events", { 7, 52, 55, 8 }, 0, QString(), 0, false, 5,
            { "&Enter", "&Add room", "Add room to &favorites", "Add room &group",
                "Room &keys{&Quick,&Presentation,Persisten&t}", "E&vents", "&Log out", "E&xit" } },
        { "view events, presentation keys", { 22, 55 }, 0, QString(), 0, false, 5,
            { "&Enter", "&Add room", "Add room to &favorites", "Add room &group", "Room &keys{&Presentation}",
                "E&vents", "&Log out", "E&xit" } },
        { "persistent keys", { 52 }, 0, QString(), 0, false, 5,
            { "&Enter", "&Add room", "Add room to &favorites", "Add room &group", "Room &keys{Persisten&t}", "&Log out",
                "E&xit" } },
        { "granted access", {}, 2, QStringLiteral("1"), 0, false, 5,
            { "&Enter", "&Add room", "Add room to &favorites", "Add room &group", "Release room a&ccess", "&Log out",
                "E&xit" } },
        { "grouped, only group", {}, 0, QString(), kProjects, false, 5,
            { "&Enter", "&Add room", "Add room to &favorites", "Add room &group", "&Move to room group{&un-grouped}",
                "&Log out", "E&xit" } },
        { "grouped, another group", {}, 0, QString(), kProjects, true, 5,
            { "&Enter", "&Add room", "Add room to &favorites", "Add room &group",
                "&Move to room group{Big Team,&un-grouped}", "&Log out", "E&xit" } },
        { "maximum reached", {}, 0, QString(), 0, false, 1,
            { "&Enter", "Add room to &favorites", "Add room &group", "&Log out", "E&xit" } },
        { "maximum 0", {}, 0, QString(), 0, false, 0,
            { "&Enter", "Add room to &favorites", "Add room &group", "&Log out", "E&xit" } },
    };
    for (const RoomMenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        account(c.maxRooms, {});
        WireRoom room { 7001, QStringLiteral("Room 1"), c.groupId, c.access, 0, QString(), false,
            permissionBytes(c.bits) };
        // An empty status leaves the property out altogether instead of sending an empty value.
        if (!c.ownerStatus.isEmpty())
            room.properties = { { QStringLiteral("OwnerStatus"), c.ownerStatus } };
        QList<QPair<uint64_t, QString>> groups;
        // A grouped room needs its own group in the list. For an ungrouped room with otherGroup
        // set, Projects is the other group.
        if (c.groupId == kProjects || c.otherGroup)
            groups << qMakePair(kProjects, QStringLiteral("Projects"));
        // With the room in Projects, the other group must be a different one, so the list becomes
        // Projects and Big Team and the menu offers Big Team and un-grouped.
        if (c.groupId == kProjects && c.otherGroup)
            groups << qMakePair(kBigGroup, QStringLiteral("Big Team"));
        model.deliver(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, roomListWire(groups, { room }));
        makeTab();
        // The result owns the menu and its actions, so it has to stay alive for as long as they
        // are read.
        const RoomsMenu menu = tab->buildMenu(model.findRoomIndex(7001));
        ASSERT_TRUE(menu.menu);
        EXPECT_EQ(menu.kind, RoomsMenu::Room);
        EXPECT_EQ(shownEntries(menu.menu.get()), c.expected);
        // Without this, makeTab() would build the next tab while the old one still lives on the
        // same model, because the new object is made before the pointer lets go of the old one.
        tab.reset();
    }
}

// Both rooms have access kind 2. The positive check on 7005 also proves that the entry text is
// spelled as the menu spells it, without which its absence for 7004 would say nothing.
TEST_F(RoomTreeTest, AnOwnerStatusTwoRoomOffersNoRelease)
{
    makeTab();
    const RoomsMenu board = tab->buildMenu(model.findRoomIndex(7004));
    EXPECT_FALSE(shownEntries(board.menu.get()).contains(QStringLiteral("Release room a&ccess")));
    const RoomsMenu shared = tab->buildMenu(model.findRoomIndex(7005));
    EXPECT_TRUE(shownEntries(shared.menu.get()).contains(QStringLiteral("Release room a&ccess")));
}

TEST_F(RoomTreeTest, GroupAndBackgroundMenus)
{
    makeTab();
    EXPECT_EQ(shownEntries(tab->buildMenu(groupIndex(QStringLiteral("Projects"))).menu.get()),
        QStringList(
            { "Add &new room to group", "Add room &group", "&Delete group", "&Rename group", "&Log out", "E&xit" }));
    // Group access allowed: the group's keys and the removal of a user's access.
    account(5, { 7 });
    // The tab was built with an account without rights; the refresh comes after the new account
    // and before the menu is built again.
    tab->refresh();
    EXPECT_EQ(shownEntries(tab->buildMenu(groupIndex(QStringLiteral("Projects"))).menu.get()),
        QStringList({ "Add &new room to group", "Add room &group", "Manage group acces&s", "Delete grou&p access",
            "&Delete group", "&Rename group", "&Log out", "E&xit" }));
    // The organisation group opens no menu.
    EXPECT_FALSE(tab->buildMenu(groupIndex(QStringLiteral("Acme"))).menu);
    // An invalid index stands for empty space.
    const RoomsMenu background = tab->buildMenu(QModelIndex());
    EXPECT_EQ(background.kind, RoomsMenu::Background);
    EXPECT_EQ(
        shownEntries(background.menu.get()), QStringList({ "&Add room", "Add room &group", "&Log out", "E&xit" }));

    // A right click on empty space opens the background menu at the cursor.
    QString shown;
    // Queued before the event is sent, because nothing runs the event loop between sendEvent() and
    // the check: the timer can fire only while the menu runs its own loop. It notes the entries
    // and closes the popup, which lets sendEvent() return.
    QTimer::singleShot(0, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = shownEntries(popup).join(QLatin1Char(','));
            popup->close();
        }
    });
    QTreeView* tree = tab->treeView();
    // Ten pixels in and five above the lower edge. The assertion that follows guards against
    // standard rooms growing so many that a row reaches this point.
    const QPoint empty(10, tree->viewport()->height() - 5);
    ASSERT_FALSE(tree->indexAt(empty).isValid());
    QContextMenuEvent right(QContextMenuEvent::Mouse, empty, tree->viewport()->mapToGlobal(empty));
    QApplication::sendEvent(tree->viewport(), &right);
    EXPECT_EQ(shown, QStringLiteral("&Add room,Add room &group,&Log out,E&xit"));
}

TEST_F(RoomTreeTest, DeleteIsMissingWhileTheRoomsAccessOrEventsDialogIsOpen)
{
    makeTab();
    // Builds the menu anew for each question, since the entries are settled when the menu is
    // built.
    auto has = [&](uint64_t roomId) {
        return shownEntries(tab->buildMenu(model.findRoomIndex(roomId)).menu.get()).contains(QStringLiteral("&Delete"));
    };
    EXPECT_TRUE(has(7001));
    QDialog access;
    tab->keepAccessDialog(&access, 7001);
    EXPECT_FALSE(has(7001));
    // The open dialog belongs to 7001, so the delete entry of another room stays.
    EXPECT_TRUE(has(7003));
    // Lets go of the access dialog, so that the next checks depend on the events dialog alone.
    tab->keepAccessDialog(nullptr, 0);
    {
        // Destroyed at the end of the block without telling the tab, which has to notice by itself
        // that the dialog no longer exists.
        auto events = std::make_unique<QDialog>();
        tab->keepEventsDialog(events.get(), 7001);
        EXPECT_FALSE(has(7001));
    }
    EXPECT_TRUE(has(7001)); // the events dialog is gone
}

TEST_F(RoomTreeTest, MenuChoicesSendTheirRequests)
{
    makeTab();
    QSignalSpy go(tab.get(), &RoomTreeWidget::goToRoom);
    // Builds the menu for the row, finds the entry by its text and runs it as if chosen. The menu
    // object is kept until runMenuAction() returns, because the action belongs to it.
    auto choose = [&](const QModelIndex& index, const QString& entry) {
        const RoomsMenu menu = tab->buildMenu(index);
        QAction* action = findEntry(menu.menu.get(), entry);
        ASSERT_TRUE(action) << entry.toStdString();
        tab->runMenuAction(menu, action);
    };
    choose(model.findRoomIndex(7001), QStringLiteral("&Enter"));
    ASSERT_EQ(go.size(), 1);
    EXPECT_EQ(go[0][0].toULongLong(), 7001u);

    // Found inside the move submenu, which lists the groups by name.
    choose(model.findRoomIndex(7003), QStringLiteral("Big Team"));
    auto move = lastSent(OP_MOVE_ROOM_TO_GROUP);
    ASSERT_TRUE(move);
    EXPECT_EQ(u64(*move), 7003u);
    EXPECT_EQ(u64(*move), kBigGroup);
    choose(model.findRoomIndex(7003), QStringLiteral("&un-grouped"));
    move = lastSent(OP_MOVE_ROOM_TO_GROUP);
    EXPECT_EQ(u64(*move), 7003u);
    // Leaving a group is the same request with group 0.
    EXPECT_EQ(u64(*move), 0u);
    EXPECT_EQ(model.findRoomItem(7003)->groupId(), kProjects); // until the next room list

    choose(model.findRoomIndex(7002), QStringLiteral("Remove room &from favorites"));
    auto favourite = lastSent(OP_ROOM_FAVORITE);
    ASSERT_TRUE(favourite);
    EXPECT_EQ(u64(*favourite), 7002u);
    // Starts at 9, so that the 0 expected below must come from the request and not from the
    // variable.
    uint8_t flag = 9;
    favourite->readU8(flag);
    EXPECT_EQ(flag, 0);
    // Unlike the move above, the favourite changes at once, without a new room list: the third
    // entry, after enter and add, now offers to add it again.
    EXPECT_EQ(shownEntries(tab->buildMenu(model.findRoomIndex(7002)).menu.get()).at(2),
        QStringLiteral("Add room to &favorites"));

    // These two reach the pane instead of the server. They are chosen once from the background
    // menu and once from a group menu, as both carry them.
    choose(QModelIndex(), QStringLiteral("&Log out"));
    choose(groupIndex(QStringLiteral("Projects")), QStringLiteral("E&xit"));
    EXPECT_EQ(pane.calls, QStringList({ "signOut", "exit" }));
}

// ---- Selection and entering ----

TEST_F(RoomTreeTest, ADoubleClickAndReturnEachEnterTheRoomOnce)
{
    makeTab();
    QSignalSpy go(tab.get(), &RoomTreeWidget::goToRoom);
    QTreeView* tree = tab->treeView();
    const QModelIndex room = model.findRoomIndex(7001);
    doubleClick(tree->viewport(), tree->visualRect(room).center());
    // One, although the room was clicked and then double-clicked.
    ASSERT_EQ(go.size(), 1);
    EXPECT_EQ(go[0][0].toULongLong(), 7001u);
    EXPECT_EQ(tab->selectedRoomId(), 7001u);
    EXPECT_TRUE(pane.enterEnabled);
    // Room 7001 carries the bits 3 and 4 only, which allow no key.
    EXPECT_FALSE(pane.createKeyEnabled);

    // The room is still selected from the double click, so Return needs no further click.
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(go.size(), 2);
    // Enters the room and reports that there was one to enter; without a room it returns false and
    // emits nothing, as checked at the end.
    EXPECT_TRUE(tab->enterSelectedRoom());
    EXPECT_EQ(go.size(), 3);

    // A group keeps the selected room; empty space clears it.
    const QModelIndex group = groupIndex(QStringLiteral("Projects"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(group).center());
    // Two different answers after a click on a group: the current room stays 7001, while the
    // selected row is no longer a room and gives 0.
    EXPECT_EQ(tab->currentRoom(), 7001u);
    EXPECT_EQ(tab->selectedRoomId(), 0u);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, tree->viewport()->height() - 5));
    EXPECT_EQ(tab->currentRoom(), 0u);
    EXPECT_FALSE(tab->enterSelectedRoom());
    EXPECT_EQ(go.size(), 3);
}

TEST_F(RoomTreeTest, ARoomsRightsSetTheKeyAndEventsButtons)
{
    // The first room carries the bits for keys and events, the second none. Clicking them in this
    // order shows that the buttons are also switched off again.
    rooms({ WireRoom { 7001, QStringLiteral("Keys"), 0, 0, 0, QString(), false, permissionBytes({ 7, 22 }) },
        WireRoom { 7002, QStringLiteral("Plain"), 0 } });
    makeTab();
    QTreeView* tree = tab->treeView();
    QTest::mouseClick(
        tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(model.findRoomIndex(7001)).center());
    EXPECT_TRUE(pane.createKeyEnabled);
    EXPECT_TRUE(pane.eventsShown);
    EXPECT_TRUE(pane.eventsEnabled);
    QTest::mouseClick(
        tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(model.findRoomIndex(7002)).center());
    EXPECT_FALSE(pane.createKeyEnabled);
    EXPECT_FALSE(pane.eventsEnabled);
}

// ---- Favourites and expanded groups ----

TEST_F(RoomTreeTest, TheFavouritesFilterHidesGroupsWithoutFavourites)
{
    makeTab();
    QTreeView* tree = tab->treeView();
    // Rows are taken once and used throughout, as the filter hides rows in the view and leaves the
    // model as it is. Ungrouped rooms are top-level rows, hence the invalid parent in the checks.
    const int projects = groupIndex(QStringLiteral("Projects")).row();
    const int daily = model.findRoomIndex(7002).row();
    const int room1 = model.findRoomIndex(7001).row();
    // 7002 is the only favourite and has no group, so Projects has nothing to show and goes as a
    // whole.
    tab->showFavoritesOnly(true);
    EXPECT_TRUE(tree->isRowHidden(projects, QModelIndex()));
    EXPECT_TRUE(tree->isRowHidden(room1, QModelIndex()));
    EXPECT_FALSE(tree->isRowHidden(daily, QModelIndex()));
    tab->showFavoritesOnly(false);
    EXPECT_FALSE(tree->isRowHidden(projects, QModelIndex()));
    EXPECT_FALSE(tree->isRowHidden(room1, QModelIndex()));

    // A group with a favourite stays, its other rooms go.
    rooms({ WireRoom { 7003, QStringLiteral("Plan"), kProjects, 0, 0, QString(), true },
        WireRoom { 7008, QStringLiteral("Other"), kProjects } });
    // Switched on after the new list has arrived, since the rows hidden or shown before belonged
    // to the old one.
    tab->showFavoritesOnly(true);
    const QModelIndex group = groupIndex(QStringLiteral("Projects"));
    EXPECT_FALSE(tree->isRowHidden(group.row(), QModelIndex()));
    // Both rooms lie inside the group, so their row numbers count only together with the group as
    // parent.
    EXPECT_TRUE(tree->isRowHidden(model.findRoomIndex(7008).row(), group));
    EXPECT_FALSE(tree->isRowHidden(model.findRoomIndex(7003).row(), group));
}

TEST_F(RoomTreeTest, ExpandedGroupsAreKeptAndRestored)
{
    makeTab();
    QTreeView* tree = tab->treeView();
    for (const QString& name : { QStringLiteral("Big Team"), QStringLiteral("Acme") }) {
        const QModelIndex group = groupIndex(name);
        // The rectangle is asked for inside the loop, because expanding the first group may move
        // the rows below it.
        doubleClick(tree->viewport(), tree->visualRect(group).center());
        ASSERT_TRUE(tree->isExpanded(group)) << name.toStdString();
    }
    PVQSettings settings;
    // Room groups are kept by id as decimal text, the organisation group by name, since its id is
    // 0.
    EXPECT_EQ(settings.value(QStringLiteral("Settings/ExpandedRoomGroups")).toString(), QStringLiteral("5000000000"));
    EXPECT_EQ(settings.value(QStringLiteral("Settings/ExpandedOrgGroups")).toString(), QStringLiteral("Acme"));

    // A new tab restores them and writes nothing back (77 is no group and would be dropped).
    settings.setValue(QStringLiteral("Settings/ExpandedRoomGroups"), QStringLiteral("5000000000,77"));
    // The old tab goes before the new list arrives, so that nothing it does when the groups
    // collapse can reach the settings.
    tab.reset();
    rooms(standardRooms()); // a new list collapses every group
    makeTab();
    EXPECT_TRUE(tab->treeView()->isExpanded(groupIndex(QStringLiteral("Big Team"))));
    EXPECT_TRUE(tab->treeView()->isExpanded(groupIndex(QStringLiteral("Acme"))));
    EXPECT_FALSE(tab->treeView()->isExpanded(groupIndex(QStringLiteral("Projects"))));
    EXPECT_EQ(
        settings.value(QStringLiteral("Settings/ExpandedRoomGroups")).toString(), QStringLiteral("5000000000,77"));

    // Stored but empty lists must expand nothing, in particular not the organisation group with
    // its id 0.
    settings.setValue(QStringLiteral("Settings/ExpandedRoomGroups"), QString());
    settings.setValue(QStringLiteral("Settings/ExpandedOrgGroups"), QString());
    tab.reset();
    rooms(standardRooms());
    makeTab();
    for (int row = 0; row < model.roomsModel()->rowCount(); ++row)
        EXPECT_FALSE(tab->treeView()->isExpanded(model.roomsModel()->index(row, 0)));
}

// ---- Names ----

enum class Ask { NewRoom, NewRoomInGroup, RenameRoom, NewGroup, RenameGroup };

struct NameCase {
    const char* name;
    // Selects both the way the dialog is opened and the accessor that returns it.
    Ask ask;
    QString typed;
    QString message; // empty: the request goes out
    // 0 where a message is expected; it is read only when the request goes out.
    uint16_t opcode;
    uint64_t id; // group of a new room, target of a rename
    QString sent;
};

// One tab serves all cases: a request changes nothing in the model until a new room list arrives,
// so the "Team" sent by the first case is no existing name for the later ones.
TEST_F(RoomTreeTest, TypedNamesAreCheckedBeforeTheyAreSent)
{
    // The messages are compared letter by letter: for a new room it says "case insensitive", for
    // the renames and groups "case-insensitive". A name that differs only in case is refused, even
    // when it is the item's own, as with "room 1" for Room 1. A new group is also checked against
    // the organisation group.
    const NameCase cases[] = {
        { "new room trimmed", Ask::NewRoom, "  Team  ", QString(), OP_NEW_ROOM, 0, "Team" },
        { "new room in a group", Ask::NewRoomInGroup, "Sprint", QString(), OP_NEW_ROOM, kProjects, "Sprint" },
        { "new room named like one", Ask::NewRoom, "daily",
            "Sorry, that room name already exists. (Names are case insensitive)", 0, 0, QString() },
        { "rename to another room", Ask::RenameRoom, "DAILY",
            "Sorry, that room name already exists. (Names are case-insensitive)", 0, 0, QString() },
        { "rename to its own name", Ask::RenameRoom, "room 1",
            "Sorry, that room name already exists. (Names are case-insensitive)", 0, 0, QString() },
        { "rename room", Ask::RenameRoom, " Lab ", QString(), OP_RENAME_ROOM, 7001, "Lab" },
        { "new group trimmed", Ask::NewGroup, "  Team  ", QString(), OP_NEW_ROOM_GROUP, 0, "Team" },
        { "new group like an organisation group", Ask::NewGroup, "ACME",
            "Sorry, that group name already exists. (Names are case-insensitive)", 0, 0, QString() },
        { "rename group to its own name", Ask::RenameGroup, "projects",
            "Sorry, that group name already exists. (Names are case-insensitive)", 0, 0, QString() },
        { "rename group", Ask::RenameGroup, "Later", QString(), OP_RENAME_ROOM_GROUP, kProjects, "Later" },
    };
    makeTab();
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, because the refused ones expect that nothing at all was sent.
        model.sent.clear();
        model.sentPayloads.clear();
        VQuestionDlg* dialog = nullptr;
        QString title;
        switch (c.ask) {
        case Ask::NewRoom:
            tab->onCreateRoom();
            dialog = tab->createRoomDialog();
            title = QStringLiteral("Add room");
            break;
        case Ask::NewRoomInGroup: {
            const RoomsMenu menu = tab->buildMenu(groupIndex(QStringLiteral("Projects")));
            // Goes through the group's menu, which is where the id of the group for the new room
            // comes from.
            tab->runMenuAction(menu, findEntry(menu.menu.get(), QStringLiteral("Add &new room to group")));
            dialog = tab->createRoomDialog();
            title = QStringLiteral("Add room to group");
            break;
        }
        case Ask::RenameRoom:
            tab->onRenameRoom(7001);
            dialog = tab->renameRoomDialog();
            title = QStringLiteral("Rename room");
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->lineEdit()->text(), QStringLiteral("Room 1"));
            break;
        case Ask::NewGroup:
            tab->onCreateRoomGroup();
            dialog = tab->createGroupDialog();
            title = QStringLiteral("Add room group");
            break;
        case Ask::RenameGroup:
            // The cast gives null if the row is not a room group.
            tab->onRenameRoomGroup(dynamic_cast<RoomGroupItem*>(
                model.roomsModel()->itemFromIndex(groupIndex(QStringLiteral("Projects")))));
            dialog = tab->renameGroupDialog();
            title = QStringLiteral("Rename room group");
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->lineEdit()->text(), QStringLiteral("Projects"));
            break;
        }
        ASSERT_TRUE(dialog);
        bool titled = false;
        // The title is searched among the labels inside the dialog, not in its window title.
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            titled = titled || label->text() == title;
        EXPECT_TRUE(titled) << title.toStdString();
        // The questions about rooms confirm with "Save", those about groups with "OK".
        const bool roomQuestion = c.ask == Ask::NewRoom || c.ask == Ask::NewRoomInGroup || c.ask == Ask::RenameRoom;
        EXPECT_EQ(dialog->okButton()->text(), roomQuestion ? QStringLiteral("Save") : QStringLiteral("OK"));
        // The rename dialogs open with the present name, and without clearing the typed text would
        // be added to it.
        dialog->lineEdit()->clear();
        QTest::keyClicks(dialog->lineEdit(), c.typed);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // Deletes the answered question now, since the next check wants all four accessors to be
        // empty.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(
            tab->createRoomDialog() || tab->renameRoomDialog() || tab->createGroupDialog() || tab->renameGroupDialog());
        // Covers both outcomes: with no message shown the result is empty, which is what c.message
        // holds for a name that goes out.
        EXPECT_EQ(answerMessage(), c.message);
        if (c.message.isEmpty()) {
            auto body = lastSent(c.opcode);
            ASSERT_TRUE(body);
            // A request for a new group carries the name alone. Reading an id there would eat into
            // the name.
            if (c.opcode != OP_NEW_ROOM_GROUP) {
                EXPECT_EQ(u64(*body), c.id);
            }
            EXPECT_EQ(body->readString(), c.sent);
        } else {
            EXPECT_TRUE(model.sent.isEmpty());
        }
    }
}

TEST_F(RoomTreeTest, BlankNamesAreRefused)
{
    makeTab();
    // Calls the handlers of the typed text directly, without a dialog, with spaces, an empty
    // string and a tab character. No rename has been started in this test.
    const std::pair<std::function<void()>, QString> cases[] = {
        { [&] { tab->onNewRoomString(QStringLiteral("  ")); }, QStringLiteral("Room name cannot be blank.") },
        { [&] { tab->onRenameString(QString()); }, QStringLiteral("Room name cannot be blank.") },
        { [&] { tab->onNewGroupString(QStringLiteral(" \t")); }, QStringLiteral("Room group name cannot be blank.") },
        { [&] { tab->onRenameGroupString(QStringLiteral(" ")); }, QStringLiteral("Room group name cannot be blank.") },
    };
    for (const auto& c : cases) {
        c.first();
        EXPECT_EQ(answerMessage(), c.second);
    }
    EXPECT_TRUE(model.sent.isEmpty());
}

TEST_F(RoomTreeTest, AtTheMaximumNoRoomIsAskedFor)
{
    // Four own rooms in the list.
    for (uint32_t maximum : { 4u, 0u }) {
        // Both limits refuse: 4 is reached by 7001, 7002, 7003 and 7006, and 0 means no room at
        // all, not no limit.
        SCOPED_TRACE(maximum);
        account(maximum, {});
        makeTab();
        EXPECT_FALSE(tab->canAddRoom());
        EXPECT_FALSE(shownEntries(tab->buildMenu(QModelIndex()).menu.get()).contains(QStringLiteral("&Add room")));
        // Called directly although the menu no longer offers it: the handler has its own check,
        // shows the message and opens no dialog.
        tab->onCreateRoom();
        EXPECT_FALSE(tab->createRoomDialog());
        EXPECT_EQ(answerMessage(), QStringLiteral("Sorry, the maximum number of rooms has been reached."));
        tab.reset();
    }
    account(5, {});
    makeTab();
    // Six rooms are listed and the maximum is five, yet one more is allowed, because the two with
    // access kind 2 do not count.
    EXPECT_TRUE(tab->canAddRoom());
}

// ---- Deleting and releasing ----

TEST_F(RoomTreeTest, DeletingTheRoomOfTheShownKeyEmptiesTheKeyBox)
{
    makeTab();
    // Gives the room a key that is valid for another minute, so the text put in the pane's box
    // below can be recognised as belonging to 7001.
    model.findRoomItem(7001)->setQuickKey(QStringLiteral("QK-7001"), 0, QDateTime::currentDateTime().addSecs(60));
    pane.key = QStringLiteral("QK-7001");
    tab->setCurrentRoom(7001);
    tab->onDeleteRoom(7001);
    // Answered with Cancel first: no request goes out and the key stays in the box.
    EXPECT_EQ(answerMessage(false),
        QStringLiteral("Are you sure you want to delete this room? All content in the room will be deleted."));
    EXPECT_TRUE(model.sent.isEmpty());
    EXPECT_EQ(pane.key, QStringLiteral("QK-7001"));

    tab->onDeleteRoom(7001);
    answerMessage();
    auto body = lastSent(OP_DELETE_ROOM_V2);
    ASSERT_TRUE(body);
    EXPECT_EQ(u64(*body), 7001u);
    // Emptied as soon as the question is confirmed, without a reply from the server.
    EXPECT_TRUE(pane.key.isEmpty());
    EXPECT_EQ(tab->currentRoom(), 0u);
    EXPECT_EQ(tab->pendingRoom(), 0u);

    // Another key in the box stays.
    pane.key = QStringLiteral("OTHER");
    tab->onDeleteRoom(7003);
    answerMessage();
    // The text in the box is not a key of 7003, so deleting that room leaves it alone.
    EXPECT_EQ(pane.key, QStringLiteral("OTHER"));
}

TEST_F(RoomTreeTest, ReleasingAccessAnswersTheOfferWithNo)
{
    makeTab();
    tab->onDeleteRoomAccess(7005);
    EXPECT_EQ(answerMessage(), QStringLiteral("Release your access rights to Room - Shared?"));
    auto body = lastSent(OP_ROOM_ACCESS_ANSWER);
    ASSERT_TRUE(body);
    EXPECT_EQ(u64(*body), 7005u);
    // Not 0 or 1, so an answer that was never read would show.
    uint8_t answer = 9;
    body->readU8(answer);
    // Giving up granted access uses the same request as refusing an offer, with 0 for no.
    EXPECT_EQ(answer, 0);

    // A room no longer listed asks nothing.
    tab->onDeleteRoomAccess(9999);
    tab->onDeleteRoom(9999);
    EXPECT_TRUE(answerMessage().isEmpty());
}

TEST_F(RoomTreeTest, DeletingAGroupAsksWithItsName)
{
    makeTab();
    const RoomsMenu menu = tab->buildMenu(groupIndex(QStringLiteral("Big Team")));
    tab->runMenuAction(menu, findEntry(menu.menu.get(), QStringLiteral("&Delete group")));
    // The line break at the end is part of the text.
    EXPECT_EQ(answerMessage(), QStringLiteral("Delete room group - Big Team?\n"));
    auto body = lastSent(OP_DELETE_ROOM_GROUP);
    ASSERT_TRUE(body);
    EXPECT_EQ(u64(*body), kBigGroup);
}

TEST_F(RoomTreeTest, KeyAndHistoryRequests)
{
    makeTab();
    tab->onGetPersistentKeys(7001);
    EXPECT_TRUE(tab->persistentKeysRequested());
    auto keys = lastSent(OP_GET_ROOM_KEYS_V2);
    ASSERT_TRUE(keys);
    EXPECT_EQ(u64(*keys), 7001u);
    uint8_t kind = 0;
    keys->readU8(kind);
    // Persistent and presentation keys share one opcode and differ in this byte, 5 for the first
    // and 4 for the second.
    EXPECT_EQ(kind, 5);
    tab->onGetPresentationKeys(7001);
    keys = lastSent(OP_GET_ROOM_KEYS_V2);
    EXPECT_EQ(u64(*keys), 7001u);
    keys->readU8(kind);
    EXPECT_EQ(kind, 4);
    tab->onRoomKeysDlgClosed();
    // Closing the room keys dialog resets the persistent request alone; the one for presentation
    // keys has its own state and stays set.
    EXPECT_FALSE(tab->persistentKeysRequested());
    EXPECT_TRUE(tab->presentationKeysRequested());

    // The group access entry is held hidden until its window is built; its request goes out already.
    account(5, { 7 });
    tab->onManageGroupAccess(
        dynamic_cast<RoomGroupItem*>(model.roomsModel()->itemFromIndex(groupIndex(QStringLiteral("Big Team")))));
    auto groupKeys = lastSent(OP_GET_ROOM_GROUP_KEYS);
    ASSERT_TRUE(groupKeys);
    EXPECT_EQ(u64(*groupKeys), kBigGroup);
    // The language from account() follows the group id.
    EXPECT_EQ(groupKeys->readString(), QStringLiteral("de"));

    tab->onGetEventHistory(7001);
    EXPECT_TRUE(model.sent.contains(OP_GET_URL_FOR_LONG_ITEM));
}

// ---- Sign-out and resizing ----

TEST_F(RoomTreeTest, SignOutClosesEveryDialogOfTheTab)
{
    makeTab();
    tab->onCreateRoom();
    tab->onRenameRoom(7001);
    tab->onCreateRoomGroup();
    // QPointers turn null when their dialog is deleted, so they can be looked at after the dialogs
    // are gone.
    QPointer<VQuestionDlg> create = tab->createRoomDialog();
    QPointer<VQuestionDlg> rename = tab->renameRoomDialog();
    QPointer<VQuestionDlg> group = tab->createGroupDialog();
    ASSERT_TRUE(create && rename && group);
    // Stands in for the tab's other dialogs. With WA_DeleteOnClose a close also schedules the
    // deletion, which the flush after closeDialogs() carries out.
    auto standIn = [] {
        auto* dialog = new QDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return QPointer<QDialog>(dialog);
    };
    QPointer<QDialog> access = standIn();
    QPointer<QDialog> roomKeys = standIn();
    QPointer<QDialog> presentationKeys = standIn();
    QPointer<QDialog> groupKeys = standIn();
    QPointer<QDialog> offer = standIn();
    tab->keepAccessDialog(access, 7001);
    tab->keepKeyDialogs(roomKeys, presentationKeys, groupKeys);
    tab->addOfferDialog(offer);

    tab->closeDialogs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A deleted dialog gives null and passes; one that still exists must at least be hidden. The
    // casts give the list a single pointer type.
    for (QDialog* left : { static_cast<QDialog*>(create.data()), static_cast<QDialog*>(rename.data()),
             static_cast<QDialog*>(group.data()), access.data(), roomKeys.data(), presentationKeys.data(),
             groupKeys.data(), offer.data() })
        EXPECT_FALSE(left && left->isVisible());
    // For the offer hiding is not enough, it has to be deleted.
    EXPECT_FALSE(offer);
    EXPECT_FALSE(tab->createRoomDialog() || tab->renameRoomDialog() || tab->createGroupDialog());
    EXPECT_TRUE(tab->offerDialogs().isEmpty());
}

TEST_F(RoomTreeTest, AResizeLaysOutTheHeaderOnly)
{
    makeTab();
    QDialog access;
    access.show();
    // On the heap, unlike the access dialog, because the refresh at the end deletes the offers it
    // holds.
    QPointer<QDialog> offer = new QDialog;
    offer->show();
    tab->keepAccessDialog(&access, 7001);
    tab->addOfferDialog(offer);
    tab->resize(320, 380);
    // Delivers the events of the first resize before the second one, so that the two are not
    // handled as one.
    QCoreApplication::processEvents();
    tab->resize(280, 420);
    QCoreApplication::processEvents();
    // Laying out the header must not ask the server again for the list of the open access dialog.
    EXPECT_FALSE(model.sent.contains(OP_GET_ROOM_USER_ACCESS_LIST));
    EXPECT_EQ(tab->offerDialogs(), QList<QWidget*>({ offer.data() }));
    EXPECT_TRUE(offer->isVisible());

    // A refresh replaces the offers and asks for the open access dialog's list again.
    tab->refresh();
    // No deferred deletes are sent here, so the offer has to be gone by the time refresh()
    // returns.
    EXPECT_FALSE(offer);
    auto body = lastSent(OP_GET_ROOM_USER_ACCESS_LIST);
    ASSERT_TRUE(body);
    EXPECT_EQ(u64(*body), 7001u);
    EXPECT_EQ(body->readString(), QStringLiteral("de"));
}

// ---- Access offers ----

class AccessOfferTest : public RoomTreeTest {
protected:
    void SetUp() override
    {
        RoomTreeTest::SetUp();
        // Set before a test calls makeTab(), so that the source is already there when the tab is
        // built.
        pane.source = &source;
    }
    // Adds room 7007 with access kind 1, an offer waiting for an answer, to the standard rooms. It
    // only changes the model; the question opens with the refresh in makeTab() or a later one.
    void offer(const QString& owner, const QString& role)
    {
        WireRoom offered { 7007, QStringLiteral("Studio"), 0, 1, 0, role };
        offered.properties
            = { { QStringLiteral("OwnerStatus"), QStringLiteral("1") }, { QStringLiteral("OwnerDescription"), owner } };
        QList<WireRoom> list = standardRooms();
        list.append(offered);
        rooms(list);
    }
    // Null when there is no offer or more than one, so a plain check of the result also proves
    // that no second question is open.
    OfferRoomAccessDlg* onlyOffer() const
    {
        const QList<QWidget*> open = tab->offerDialogs();
        return open.size() == 1 ? qobject_cast<OfferRoomAccessDlg*>(open.first()) : nullptr;
    }
    // The answers sent, as "room:flag".
    QStringList answers()
    {
        // Goes through all recorded requests, not just the last, so that a second answer to the
        // same offer shows up. The start of each body is skipped as in lastSent(), and the flag
        // starts at 9 so that "7007:9" would reveal a missing byte.
        QStringList out;
        for (int i = 0; i < model.sent.size(); ++i) {
            if (model.sent.at(i) != OP_ROOM_ACCESS_ANSWER)
                continue;
            std::unique_ptr<ObjMsg> msg(testsupport::receivedMsg(OP_ROOM_ACCESS_ANSWER, model.sentPayloads.at(i)));
            Guid session;
            uint64_t user = 0;
            uint16_t tag = 0;
            uint8_t flag = 9;
            msg->readGuid(session);
            msg->readU64(user);
            msg->readU16(tag);
            const uint64_t room = u64(*msg);
            msg->readU8(flag);
            out << QStringLiteral("%1:%2").arg(room).arg(flag);
        }
        return out;
    }

    SignOutSource source;
};

TEST_F(AccessOfferTest, ARefreshOpensOneQuestionPerUnansweredOffer)
{
    offer(QStringLiteral("Dana Reyes"), QStringLiteral("Presenter"));
    makeTab();
    OfferRoomAccessDlg* dialog = onlyOffer();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    // Blocks the other windows, yet the call that opened it has already returned, so the test can
    // go on and answer it.
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->roomId(), 7007u);
    // The room name carries its pending mark, the owner comes from OwnerDescription and the role
    // from the room itself.
    EXPECT_EQ(dialog->text(),
        QStringLiteral(
            "You have been offered access to a room:\n\nRoom name: Studio [Pending]\nRoom owner: Dana Reyes\n"
            "Access role: Presenter\n\nDo you want to accept?"));
    EXPECT_TRUE(dialog->yesButton()->isDefault());
    // Rooms of access kind 2 and own rooms are no offers.
    EXPECT_TRUE(answers().isEmpty());
}

TEST_F(AccessOfferTest, AnUnknownOwnerAndRoleReadUnknown)
{
    // An owner given as "0" and an empty role are both shown as "Unknown".
    offer(QStringLiteral("0"), QString());
    makeTab();
    ASSERT_TRUE(onlyOffer());
    EXPECT_TRUE(onlyOffer()->text().contains(QStringLiteral("Room owner: Unknown\nAccess role: Unknown\n")))
        << onlyOffer()->text().toStdString();
}

TEST_F(AccessOfferTest, EachWayOfAnsweringSendsOneAnswer)
{
    struct Case {
        const char* name;
        std::function<void(OfferRoomAccessDlg*)> answer;
        QString sent;
    };
    // Only Yes and Return on it accept. Escape and closing the frame count as a refusal, so the
    // server gets an answer either way.
    const Case cases[] = {
        { "Yes", [](OfferRoomAccessDlg* d) { QTest::mouseClick(d->yesButton(), Qt::LeftButton); }, "7007:1" },
        { "Return", [](OfferRoomAccessDlg* d) { QTest::keyClick(d->yesButton(), Qt::Key_Return); }, "7007:1" },
        { "No", [](OfferRoomAccessDlg* d) { QTest::mouseClick(d->noButton(), Qt::LeftButton); }, "7007:0" },
        { "Escape", [](OfferRoomAccessDlg* d) { QTest::keyClick(d, Qt::Key_Escape); }, "7007:0" },
        { "frame close", [](OfferRoomAccessDlg* d) { d->close(); }, "7007:0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offer(QStringLiteral("Dana"), QStringLiteral("Presenter"));
        makeTab();
        // Answering deletes the dialog, and the QPointer makes that visible.
        QPointer<OfferRoomAccessDlg> dialog = onlyOffer();
        ASSERT_TRUE(dialog);
        c.answer(dialog);
        // Exactly one entry: the dialog also closes after a button click, and that close must not
        // send a refusal on top.
        EXPECT_EQ(answers(), QStringList({ c.sent }));
        // The tab forgets the offer at once, before the dialog itself is deleted.
        EXPECT_TRUE(tab->offerDialogs().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog);
        tab.reset();
    }
}

TEST_F(AccessOfferTest, SignOutAndALostManagerDropTheOfferUnanswered)
{
    // Both notices have to behave alike: the question goes away, and no answer is sent in the
    // user's name.
    for (bool lost : { false, true }) {
        SCOPED_TRACE(lost ? "lost manager" : "sign-out");
        offer(QStringLiteral("Dana"), QStringLiteral("Presenter"));
        makeTab();
        QPointer<OfferRoomAccessDlg> dialog = onlyOffer();
        ASSERT_TRUE(dialog);
        if (lost)
            emit source.notifyLostMgr();
        else
            emit source.notifySignOut();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog);
        EXPECT_TRUE(tab->offerDialogs().isEmpty());
        EXPECT_TRUE(answers().isEmpty());
        tab.reset();
    }
}

TEST_F(AccessOfferTest, AResizeKeepsTheQuestionAndARefreshRenewsIt)
{
    offer(QStringLiteral("Dana"), QStringLiteral("Presenter"));
    makeTab();
    QPointer<OfferRoomAccessDlg> dialog = onlyOffer();
    ASSERT_TRUE(dialog);
    tab->resize(340, 360);
    QCoreApplication::processEvents();
    // The same object, not merely another question with the same text.
    EXPECT_EQ(onlyOffer(), dialog.data());
    EXPECT_TRUE(dialog->isVisible());

    tab->refresh();
    // The refresh has already replaced the question; this carries out a pending deletion of the
    // old dialog before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
    ASSERT_TRUE(onlyOffer());
    EXPECT_TRUE(onlyOffer()->isVisible());
    // The old question was dropped, not answered.
    EXPECT_TRUE(answers().isEmpty());

    // Once answered, the next room list asks no more.
    QTest::mouseClick(onlyOffer()->yesButton(), Qt::LeftButton);
    // The room as the next list brings it after a yes: access kind 2 instead of 1, and therefore
    // no offer any more.
    WireRoom accepted { 7007, QStringLiteral("Studio"), 0, 2 };
    QList<WireRoom> list = standardRooms();
    list.append(accepted);
    rooms(list);
    tab->refresh();
    EXPECT_TRUE(tab->offerDialogs().isEmpty());
}

TEST_F(AccessOfferTest, TheQuestionLooksRightAtBothScales)
{
    // The body runs once for each scale and builds its own tab each time, so every size is worked
    // out at the scale in force.
    testsupport::runAtBothScales([this] {
        offer(QStringLiteral("Dana Reyes"), QStringLiteral("Presenter"));
        makeTab();
        ASSERT_TRUE(onlyOffer());
        // Checks only that a picture was produced; the look itself is not compared with anything
        // here.
        EXPECT_FALSE(testsupport::saveGrab(onlyOffer(), QStringLiteral("rooms-access-offer")).isEmpty());
    });
}

} // namespace

#include "roomTreeWidget_test.moc"
