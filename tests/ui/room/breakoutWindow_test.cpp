// The room window's side of breakout rooms: the panel it builds, and what it does on the breakout list,
// the end of breakouts, a participant sent to a breakout, navigation, renames and a lost link.
#include "breakoutSupport.h"
#include "peopleSupport.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"

#include <QCheckBox>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

using peopletest::PeopleRoom;

namespace {

constexpr uint64_t kOwn = 7; // PeopleRoom's user
constexpr uint64_t kBob = 3001;
constexpr uint64_t kEve = 3002;

// The window as the people tests build it, with the breakout rows of its own model.
class BreakoutWindow : public PeopleRoom {
public:
    using PeopleRoom::PeopleRoom;

protected:
    const QAbstractItemModel* breakoutRows() const override { return breakoutModel(); }
};

// Each test builds its window with make(), feeds it the calls that room messages would lead to,
// and then reads the panel, the model rows and the recording host.
class BreakoutWindowTest : public ::testing::Test {
protected:
    void SetUp() override { gFullProductName = QStringLiteral("Ostrel Palvek"); }
    void TearDown() override
    {
        // Goes before the reset, while the window that the panel belongs to still exists.
        breakouttest::PanelFixture::closeAll();
        room.reset();
        // Objects released with deleteLater wait for an event loop, and none runs here. This
        // destroys them now, so that none is left over for the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Builds the window for a manager or a plain participant; the two differ in the meeting role
    // and in ManageBreakouts. A second call replaces the window, so pointers taken from the
    // earlier one, such as its BreakoutView, must not be used afterwards.
    BreakoutWindow* make(bool manager, int kind = SessionKindOrdinary)
    {
        room = std::make_unique<BreakoutWindow>(kind, &host, &model);
        room->setMeetingRole(manager ? MeetingRolePresenter : MeetingRoleParticipant);
        room->grant(manager
                ? std::initializer_list<RoomPermission> { RoomPermission::People, RoomPermission::SeeBreakouts,
                    RoomPermission::ManageBreakouts }
                : std::initializer_list<RoomPermission> { RoomPermission::People, RoomPermission::SeeBreakouts });
        room->addPerson(kOwn, QStringLiteral("Ann"), manager ? MeetingRolePresenter : MeetingRoleParticipant);
        // Bob and Eve hold JoinsBreakouts; the window's own user is added without it.
        room->addPerson(kBob, QStringLiteral("Bob"), MeetingRoleParticipant, QStringLiteral("12.0.0.1"),
            { RoomPermission::JoinsBreakouts });
        room->addPerson(kEve, QStringLiteral("Eve"), MeetingRoleParticipant, QStringLiteral("12.0.0.1"),
            { RoomPermission::JoinsBreakouts });
        return room.get();
    }
    // Plays a whole breakout list: the count, one record per breakout with positions from 0, then
    // the end mark. For { 31, "Red" }, { 32, "Green" } that is a count of 2, Red at 0, Green at 1,
    // done. An empty list sends a count of 0 and the end mark alone.
    void list(std::initializer_list<std::pair<uint64_t, const char*>> breakouts)
    {
        room->onBreakoutRoomList(int(breakouts.size()));
        uint16_t position = 0;
        for (const auto& b : breakouts)
            room->onBreakoutRoom(b.first, QString::fromLatin1(b.second), position++);
        room->onBreakoutRoomListDone();
    }
    // Returns the texts of the rows under a breakout, in model order. An unknown breakout gives an
    // empty list too, so an empty result alone does not show that the breakout is listed.
    QStringList members(uint64_t breakoutId) const
    {
        QStringList names;
        const QStandardItem* row = room->findBreakoutItem(breakoutId);
        for (int r = 0; row && r < row->rowCount(); ++r)
            names << row->child(r)->text();
        return names;
    }

    // The host and the model are declared before the window because members are destroyed in
    // reverse order, and the window was given pointers to both.
    RecordingRoomHost host;
    roomtest::RecordingModel model;
    std::unique_ptr<BreakoutWindow> room;
};

TEST_F(BreakoutWindowTest, AnOrdinaryRoomBuildsThePanelOnItsModelAndPeopleList)
{
    make(true);
    BreakoutView* view = room->breakoutView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->tree()->model(), room->breakoutModel());
    EXPECT_EQ(view->tree()->peopleList(), room->peoplePane()->list());
    EXPECT_NE(qobject_cast<QSplitter*>(view->parentWidget()), nullptr) << "a pane of the left splitter";
    // The notice attaches a model the tree lost.
    view->tree()->setModel(nullptr);
    room->onBreakoutNotice();
    EXPECT_EQ(view->tree()->model(), room->breakoutModel());

    // This destroys the first window together with its panel, so view dangles from here on.
    make(true, 3);
    EXPECT_EQ(room->breakoutView(), nullptr) << "a breakout room has no panel";
}

TEST_F(BreakoutWindowTest, TheListExpandsTheTreeFillsTheSubmenuAndAppliesPermissions)
{
    make(false);
    // Members can be reported before their breakout is listed; the window has to take that without
    // a row to put Bob under.
    room->onBreakoutUsers(31, kBob); // no such breakout yet
    list({});
    ASSERT_NE(room->breakoutMenu(), nullptr);
    EXPECT_TRUE(room->breakoutMenu()->actions().isEmpty()) << "the placeholder is no breakout";
    BreakoutView* view = room->breakoutView();
    const QModelIndex root = room->breakoutRootIndex();
    EXPECT_TRUE(view->tree()->isExpanded(root));
    // With no breakouts the placeholder still has a row in the model, and the tree merely hides
    // it.
    EXPECT_TRUE(view->tree()->isRowHidden(room->breakoutPlaceholder()->row(), root));

    list({ { 31, "Red" }, { 32, "Green" } });
    QStringList texts;
    QList<qulonglong> ids;
    // The submenu entry carries the breakout's id as its data. Its text is the bare name, without
    // the member count that the tree rows show, as in "Red (0)".
    for (QAction* a : room->breakoutMenu()->actions()) {
        texts << a->text();
        ids << a->data().toULongLong();
    }
    EXPECT_EQ(texts, (QStringList { "Red", "Green" }));
    EXPECT_EQ(ids, (QList<qulonglong> { 31, 32 }));
    // This user was not granted ManageBreakouts, so the tree must not let rows be dragged.
    EXPECT_FALSE(view->tree()->dragEnabled());
}

TEST_F(BreakoutWindowTest, EndsClearMembersAndReachTheMainWindow)
{
    make(true);
    list({ { 31, "Red" }, { 32, "Blue" } });
    room->onBreakoutUsers(31, kBob);
    room->onBreakoutUsers(32, kEve);
    room->onBreakoutUsers(32, kOwn);

    // Another user moved on: the model changes, the main window hears nothing.
    room->onBreakoutEnd(3, 31, kBob);
    EXPECT_EQ(members(31), QStringList());
    EXPECT_TRUE(host.breakoutEnds.isEmpty());

    // User 0 names nobody in particular: all of breakout 32 is emptied, Eve as well as the
    // window's own user, and this time the host is told.
    room->onBreakoutEnd(1, 32, 0);
    EXPECT_EQ(members(32), QStringList());
    EXPECT_EQ(room->breakoutMemberCount(), 0);
    ASSERT_EQ(host.breakoutEnds.size(), 1);
    EXPECT_EQ(host.breakoutEnds.at(0).kind, 1);
    EXPECT_EQ(host.breakoutEnds.at(0).breakoutId, 32u);

    // Both breakouts get a member again, so that the next end, with breakout 0, is seen to empty
    // every one of them and not just one.
    room->onBreakoutUsers(31, kBob);
    room->onBreakoutUsers(32, kEve);
    room->onBreakoutEnd(0, 0, 0);
    EXPECT_EQ(members(31), QStringList());
    EXPECT_EQ(members(32), QStringList());
    // One end from before and this one; Bob's own move added none.
    EXPECT_EQ(host.breakoutEnds.size(), 2);
    // An end removes the members but keeps the breakout's row, whose text goes back to a count of
    // 0.
    EXPECT_EQ(room->findBreakoutItem(31)->text(), QStringLiteral("Red (0)"));
}

TEST_F(BreakoutWindowTest, ASentParticipantAppearsAtOnceAndLeavesTheOldBreakoutLater)
{
    make(true);
    list({ { 31, "Red" }, { 32, "Blue" } });
    room->onBreakoutUsers(31, kBob);
    room->onBreakoutSend(kOwn, kBob, room->roomId(), 32, QStringLiteral("Blue"), 3);
    EXPECT_EQ(members(32), QStringList { "Bob" });
    EXPECT_EQ(members(31), QStringList { "Bob" }) << "until the server closes it";
    EXPECT_TRUE(host.breakoutEnds.isEmpty());
    // Only the closing takes Bob out of 31. Until then he stands in both breakouts, and his row in
    // 32 must survive this call.
    room->onBreakoutClosed(31, kBob);
    EXPECT_EQ(members(31), QStringList());
    EXPECT_EQ(room->findBreakoutItem(32)->text(), QStringLiteral("Blue (1)"));
}

TEST_F(BreakoutWindowTest, NavigationShowsThePanelAndForbiddingHidesItForParticipants)
{
    for (bool manager : { false, true }) {
        // Both rounds run the same checks, so a failure message needs the flag to tell them apart.
        SCOPED_TRACE(manager);
        make(manager);
        BreakoutView* view = room->breakoutView();
        room->onBreakoutAllowNav(true);
        EXPECT_TRUE(room->breakoutNavAllowed());
        EXPECT_TRUE(view->allowNavBox()->isChecked());
        EXPECT_FALSE(view->isHidden());
        EXPECT_TRUE(room->breakoutViewOpen());
        EXPECT_TRUE(view->tree()->styleSheet().contains(QStringLiteral("rgb(185,205,230)")));
        room->onBreakoutAllowNav(false);
        EXPECT_FALSE(view->allowNavBox()->isChecked());
        // Forbidding navigation hides the panel for the participant (manager false, hidden true)
        // and leaves it open for the manager, who still needs it to run the breakouts.
        EXPECT_EQ(view->isHidden(), !manager);
        EXPECT_EQ(room->breakoutViewOpen(), manager);
    }
}

TEST_F(BreakoutWindowTest, PermissionsKeepAnOpenPanelOnlyWithSeeingBreakouts)
{
    make(false);
    room->onShowBreakouts();
    ASSERT_FALSE(room->breakoutView()->isHidden());
    // Applying unchanged permissions must not close a panel the user has opened.
    room->applyPermissions();
    EXPECT_FALSE(room->breakoutView()->isHidden());
    // The new grant names People alone, which takes SeeBreakouts away; the panel closes when the
    // permissions are applied.
    room->grant({ RoomPermission::People });
    room->applyPermissions();
    EXPECT_TRUE(room->breakoutView()->isHidden());
    EXPECT_FALSE(room->breakoutViewOpen());
}

TEST_F(BreakoutWindowTest, RenamesReachMemberRowsAndALostLinkClosesTheDialogs)
{
    make(true);
    list({ { 31, "Red" } });
    room->onBreakoutUsers(31, kBob);
    room->onBreakoutUsers(31, kOwn);
    room->onUserNameChanged(kBob, QStringLiteral("Robert"));
    room->changeUserName(QStringLiteral("Annie"));
    // Bob was added first but is listed second, so the rows do not follow the order of arrival.
    // The two renames also come by different ways: another user's through onUserNameChanged, the
    // own one through changeUserName.
    EXPECT_EQ(members(31), (QStringList { "Annie", "Robert" }));

    room->onShowBreakouts();
    room->breakoutView()->onAddBreakoutRoom();
    // A QPointer turns null when its object is destroyed, so it can be tested after the dialog has
    // gone.
    QPointer<AddBreakoutDlg> dialog = room->breakoutView()->addDialog();
    ASSERT_FALSE(dialog.isNull());
    room->onLostRoomConnection();
    // Carries out a pending deleteLater; without it the dialog could still exist at the next
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(room->breakoutView()->isHidden());
}

TEST_F(BreakoutWindowTest, TheDeletionFlagIsClearedByItsErrorAndByEveryRecord)
{
    make(true);
    room->setBreakoutDeletionRequested(true);
    room->onServerResponse(OP_DELETE_BREAKOUT_ROOM, 3, 0);
    EXPECT_FALSE(room->breakoutDeletionRequested());
    list({ { 31, "Red" } });
    room->setBreakoutDeletionRequested(true);
    // A single record outside a full list is enough to clear the flag.
    room->onBreakoutRoom(32, QStringLiteral("Blue"), 1);
    EXPECT_FALSE(room->breakoutDeletionRequested()) << "every breakout record clears it";
}

} // namespace
