// The people pane and the people menu of a room window without a server: column sizes, the count and
// the for-all switches, the menu's entries for each pair of rights, what the entries send, mail links,
// breakouts, profiles and pictures.
#include "peopleSupport.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/runUntil.h"
#include "support/urlCatcher.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/profileWidget.h"
#include "ui/sharing/mediaWidget.h"

#include <QBuffer>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

using testsupport::runUntil;

using namespace peopletest;
using roomtest::permissionBytes;

namespace {

// The ids show up again as bytes in the packets the tests compare: 101 is 0x65, so an eject of Bob
// starts with 0000000000000065. The own user has id 7, given in make().
constexpr uint64_t kBob = 101;
constexpr uint64_t kCara = 102;

// Fixture around one room window. make() builds the room, entry() finds a menu entry by its text,
// choose() acts on it, and the tests then read what the room sent, what the host recorded and
// which dialogs are open.
class PeopleTest : public ::testing::Test {
protected:
    // The product name is a global, so it is set before each test instead of being left to
    // whichever test ran first.
    void SetUp() override { gFullProductName = QStringLiteral("Ostrel Palvek"); }
    void TearDown() override
    {
        // findAll() returns a list of its own, so deleting a dialog here does not disturb the walk
        // over the top-level widgets.
        for (VDialog* d : findAll<VDialog>())
            delete d;
        // Searched afresh after the first loop, so a dialog already deleted there cannot turn up
        // again.
        for (VYesNoDialog* d : findAll<VYesNoDialog>())
            delete d;
        // The room goes while host and model still exist, since it was given pointers to both. The
        // call after it carries out the deleteLater() requests still waiting; no event loop runs
        // here that would do it.
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Can be called several times in one test. The new room replaces the old one, so actions,
    // panes and access objects taken from the old room must not be used afterwards. Host and model
    // stay the same, so what the host recorded earlier is still there.
    PeopleRoom* make(int kind, int role, std::initializer_list<RoomPermission> rights)
    {
        room = std::make_unique<PeopleRoom>(kind, &host, &model);
        room->setMeetingRole(role);
        room->grant(rights);
        // The own user enters with id 7 and the same role as the window. Tests use 7 for the own
        // row and expect it as the sender's id in packets.
        room->addPerson(7, QStringLiteral("Ann"), role);
        return room.get();
    }
    // Looks through top-level widgets, hidden ones included. The cast gives null for widgets of
    // another type, and those are left out.
    template<class T> static QList<T*> findAll()
    {
        QList<T*> list;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (T* t = qobject_cast<T*>(w))
                list << t;
        return list;
    }
    // Collects the text of every VDialog that exists at the moment, not just the newest. A test
    // that loops over cases has to delete the dialogs between them, or an earlier notice would
    // count for a later case.
    QStringList notices() const
    {
        QStringList texts;
        for (VDialog* d : findAll<VDialog>())
            texts << d->text();
        return texts;
    }
    // An invalid index stands for the empty space below the rows. The menu is local and gone on
    // return, so only texts leave this method; building it also brings the room's submenus up to
    // date, which some tests rely on.
    QStringList menuFor(const QModelIndex& index)
    {
        QMenu menu;
        RoomWidget::PeopleTarget target;
        EXPECT_TRUE(room->buildPeopleMenu(menu, index, target));
        return entryTexts(menu);
    }
    // Chooses the entry as the menu would hand it back.
    void choose(QAction* action, uint64_t userId)
    {
        // The menu is built again just to fill the target for this user, because
        // actOnPeopleChoice() needs the action and the target together. A failed assertion here
        // leaves only this helper, not the calling test.
        QMenu menu;
        RoomWidget::PeopleTarget target;
        ASSERT_TRUE(room->buildPeopleMenu(menu, room->rowOf(userId), target));
        room->actOnPeopleChoice(action, target);
    }
    // The returned action outlives the local menu because the entries belong to the room; the menu
    // merely lists them. It is null if the menu has no entry with exactly this text, mnemonic sign
    // included.
    QAction* entry(uint64_t userId, const QString& text)
    {
        QMenu menu;
        RoomWidget::PeopleTarget target;
        room->buildPeopleMenu(menu, room->rowOf(userId), target);
        for (QAction* a : menu.actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    // Members are destroyed in reverse order, so with room declared last it would go before the
    // host and the model it points to, even without TearDown().
    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<PeopleRoom> room;
};

// ---------------------------------------------------------------- columns

TEST_F(PeopleTest, ColumnsWithoutIconsTakeTheirFixedWidths)
{
    // Default icons are null pixmaps, so no column can take its width from a picture.
    const PeopleColumnWidths w = PeopleColumnWidths::forIcons(RoomPeople::Icons(), true);
    EXPECT_EQ(w.mic, 27);
    EXPECT_EQ(w.hand, 27);
    EXPECT_EQ(w.vote, 40);
    EXPECT_EQ(w.speaking, 35);
    EXPECT_EQ(w.camera, 35);
    EXPECT_EQ(w.role, 35);
    RoomPeople::Icons icons;
    // The hand column also has to hold the away icon. The expected 32 is 8 more than the wider
    // icon's 24; measured by the raised hand alone, 13 + 8 = 21 would be below the 27 used without
    // icons.
    icons.handUp = QPixmap(13, 20);
    icons.away = QPixmap(24, 24);
    EXPECT_EQ(PeopleColumnWidths::forIcons(icons, true).hand, 32);
}

// The name column takes what the other columns leave, within limits: at least 155 * scale, at most
// 250 * scale + 10. The 10 and the fixed columns do not grow with the scale.
TEST_F(PeopleTest, NameColumnRunsBetweenItsLimitsAtEachScale)
{
    struct Case {
        double scale;
        int listWidth;
        int name;
        int listMinimum;
        int listMaximum;
    };
    // The fixed columns 1, 2, 4 and 5 without icons: 27 + 27 + 35 + 35.
    const int fixed = 124;
    // At 1.0 a list of 350 leaves 350 - 124 = 226, which lies between 155 and 260 and is taken as
    // it is. A list of 100 leaves less than nothing and gets 155, one of 2000 gets 260. At 2.0 the
    // limits are 310 and 510. The list's minimum is the fixed part + 10 + the lower limit, so 124
    // + 165 = 289 at 1.0.
    const Case cases[] = {
        { 1.0, 100, 155, fixed + 165, fixed + 260 },
        { 1.0, 350, 350 - fixed, fixed + 165, fixed + 260 },
        { 1.0, 2000, 260, fixed + 165, fixed + 260 },
        { 2.0, 100, 310, fixed + 320, fixed + 510 },
        { 2.0, 2000, 510, fixed + 320, fixed + 510 },
    };
    for (const Case& c : cases) {
        const PeopleNameColumn n = PeopleNameColumn::compute(fixed, c.listWidth, c.scale);
        EXPECT_EQ(n.width, c.name) << c.scale << " " << c.listWidth;
        EXPECT_EQ(n.listMinimum, c.listMinimum);
        EXPECT_EQ(n.listMaximum, c.listMaximum);
    }

    // The list itself, at 1.0 and at 2.0.
    for (double scale : { 1.0, 2.0 }) {
        // A new room for each scale, so that widths set at 1.0 cannot carry over to 2.0.
        make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::People });
        // The factor has to be in place before applyScreenScaleFactor() runs, which is what makes
        // the room take it over.
        room->factor = scale;
        room->applyScreenScaleFactor();
        RoomPeopleList* list = room->peoplePane()->list();
        const RoomPeople::Icons none;
        // Empty icons make the widths independent of the pictures in the resources. The list gets
        // the address of a local, so it is taken back with nullptr before the end of the pass.
        list->setIconsForTest(&none);
        // Qt does not resize a widget below its minimum width, so without this the list could not
        // get down to 100.
        list->setMinimumWidth(0);
        list->resize(100, 300);
        list->setUpColumns();
        EXPECT_EQ(list->columnWidth(PeopleMic), 27);
        EXPECT_EQ(list->columnWidth(PeopleHand), 27);
        EXPECT_EQ(list->columnWidth(PeopleSpeaking), 35);
        EXPECT_EQ(list->columnWidth(PeopleVideo), 35);
        // The vote and role columns are hidden in an ordinary room, which is why the fixed sum
        // counts just four columns.
        EXPECT_TRUE(list->isColumnHidden(PeopleVote));
        EXPECT_TRUE(list->isColumnHidden(PeopleRole));
        // 100 - 124 is negative, so the lower limit applies: 155 at 1.0 and 310 at 2.0.
        EXPECT_EQ(list->columnWidth(PeopleName), int(155 * scale));
        list->resize(3000, 300);
        list->resizeColumns();
        // With plenty of space the upper limit applies: 260 at 1.0 and 510 at 2.0.
        EXPECT_EQ(list->columnWidth(PeopleName), int(250 * scale) + 10);
        // 124 + 10 + 155 = 289 at 1.0 and 124 + 10 + 310 = 444 at 2.0, the same sums as in the
        // table above.
        EXPECT_EQ(list->minimumWidth(), fixed + 10 + int(155 * scale));
        list->setIconsForTest(nullptr);
    }
}

// ---------------------------------------------------------------- count and switches

TEST_F(PeopleTest, ThirdUserInACallRoomWithItsCallButtonRerunsThePermissionsOnce)
{
    // The own user is the first person, Bob the second and Cara the third. Only the step from two
    // to three may run the permissions again.
    make(SessionKindPrivateCall, MeetingRolePresenter, { RoomPermission::Microphone, RoomPermission::People });
    RoomWidgetTestAccess access(room.get());
    room->addPerson(kBob, QStringLiteral("Bob"), MeetingRolePresenter);
    access.callButton()->show();
    // Read after the person was added and the button shown, so the comparison covers
    // onUsersChanged() alone.
    int runs = room->permissionRuns();
    room->onUsersChanged(true, QStringLiteral("Bob"), kBob);
    EXPECT_EQ(room->permissionRuns(), runs) << "two people are still a call";
    EXPECT_EQ(room->peoplePane()->peopleLabel()->text(), QStringLiteral("People: 2"));
    // Shown again so that the third arrival starts with a visible call button, whatever the second
    // one did to it.
    access.callButton()->show();
    room->addPerson(kCara, QStringLiteral("Cara"), MeetingRolePresenter);
    runs = room->permissionRuns();
    room->onUsersChanged(true, QStringLiteral("Cara"), kCara);
    // Exactly one more run: neither none nor one for each thing that changes with the third user.
    EXPECT_EQ(room->permissionRuns(), runs + 1);
    EXPECT_EQ(room->peoplePane()->peopleLabel()->text(), QStringLiteral("People: 3"));
}

// The boxes, the actions and the room's options show the same state. A change coming from the
// options must stop at the boxes, while one made by the user must go out once.
TEST_F(PeopleTest, ForAllSwitchesSendOnlyWhenTheUserChangesThem)
{
    make(SessionKindOrdinary, MeetingRolePresenter,
        { RoomPermission::Camera, RoomPermission::Microphone, RoomPermission::People,
            RoomPermission::OverrideMicAndCamera });
    PeopleTestAccess access(room.get());
    RoomPeopleWidget* pane = room->peoplePane();
    // The window sets the boxes from the room's options: nothing goes to the room.
    room->initRoomOptions();
    // Sets the option in the room's own state; onParticipantPermissionsChanged() then carries it
    // to the box and the action, as if the server had reported it.
    room->setRoomOption(RoomPermission::Microphone, true);
    room->onParticipantPermissionsChanged();
    EXPECT_TRUE(pane->micForAllBox()->isChecked());
    EXPECT_FALSE(pane->videoForAllBox()->isChecked());
    EXPECT_TRUE(access.micForAllAct()->isChecked());
    // If setting a box counted as a click, the window would answer each change from the server
    // with a change of its own.
    EXPECT_TRUE(room->sentOf(OP_CHANGE_PARTICIPANT_PERMISSIONS).isEmpty());

    // The actions send option 16 and option 14.
    access.micForAllAct()->trigger();
    // The action was checked, so triggering it switches the option off.
    EXPECT_FALSE(room->isRoomOptionSet(RoomPermission::Microphone));
    EXPECT_FALSE(pane->micForAllBox()->isChecked());
    access.videoForAllAct()->trigger();
    EXPECT_TRUE(room->isRoomOptionSet(RoomPermission::Camera));
    EXPECT_TRUE(pane->videoForAllBox()->isChecked());
    // One packet for each action. The box that follows the action must not send another one.
    EXPECT_EQ(room->sentOf(OP_CHANGE_PARTICIPANT_PERMISSIONS).size(), 2);
    // Session header (26 bytes), count, mask, values: option 14 is byte 1, bit 0x02.
    const auto optionSent = [&](int id) {
        // Byte 26 holds the length n of the mask in bytes; the mask starts at 27 and the values at
        // 27 + n. Options count from the highest bit: 14 is byte 14 / 8 = 1 and bit 0x80 >> 6 =
        // 0x02, 16 is byte 2 and bit 0x80. The result is true only if the option is both named in
        // the mask and switched on, so false can mean either not named or switched off.
        const QByteArray last = room->sentOf(OP_CHANGE_PARTICIPANT_PERMISSIONS).last();
        const int n = uint8_t(last.at(26));
        const uint8_t bit = uint8_t(0x80 >> (id % 8));
        return (uint8_t(last.at(27 + id / 8)) & bit) && (uint8_t(last.at(27 + n + id / 8)) & bit);
    };
    EXPECT_TRUE(optionSent(14));
    EXPECT_FALSE(optionSent(16));

    // A click on the box does what the action does.
    pane->show();
    // The click goes near the left edge at half height, onto the box itself. The widget can be
    // wider than its box and label, and a click in the middle might then hit nothing.
    QTest::mouseClick(pane->micForAllBox(), Qt::LeftButton, {}, QPoint(8, pane->micForAllBox()->height() / 2));
    EXPECT_TRUE(access.micForAllAct()->isChecked());
    EXPECT_TRUE(room->isRoomOptionSet(RoomPermission::Microphone));
    // The click changes box, action and option, yet adds a single packet to the two from before.
    EXPECT_EQ(room->sentOf(OP_CHANGE_PARTICIPANT_PERMISSIONS).size(), 3);
    EXPECT_TRUE(optionSent(16));
}

// The first event info binds the room to its event. Info with another id is dropped, info with the
// same id still updates the name.
TEST_F(PeopleTest, EventInfoForAnotherEventIsIgnored)
{
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::People });
    room->onEventInfo(5, 0, QStringLiteral("Town hall"), 0, QStringLiteral("Quarterly"), 0);
    EXPECT_EQ(room->eventId(), 5u);
    EXPECT_EQ(room->eventName(), QStringLiteral("Town hall"));
    EXPECT_TRUE(room->eventMode());
    // The role column is hidden in an ordinary room and appears with the event mode.
    EXPECT_FALSE(room->peoplePane()->list()->isColumnHidden(PeopleRole));
    room->onEventInfo(6, 0, QStringLiteral("Other"), 0, QString(), 0);
    EXPECT_EQ(room->eventId(), 5u);
    EXPECT_EQ(room->eventName(), QStringLiteral("Town hall"));
    room->onEventInfo(5, 0, QStringLiteral("Town hall, later"), 30, QString(), 0);
    EXPECT_EQ(room->eventName(), QStringLiteral("Town hall, later"));
}

// ---------------------------------------------------------------- the menu's entries

TEST_F(PeopleTest, MenuEntriesFollowOwnRightsAndTheTargetsRecord)
{
    // Case has to stay an aggregate filled in the declaration of the table: then the arrays behind
    // its initializer_list members live as long as the table. With a constructor taking the lists
    // they would be gone before the loop reads them.
    struct Case {
        const char* name;
        int kind;
        int ownRole;
        std::initializer_list<RoomPermission> rights;
        int targetRole;
        std::initializer_list<RoomPermission> targetBits;
        QStringList present;
        QStringList absent;
    };
    // The & marks the mnemonic and is part of the action's text, so it has to be part of the
    // compared text too.
    const QString eject = QStringLiteral("E&ject from room");
    const QString ejectAll = QStringLiteral("Eject al&l");
    const QString ejectParticipants = QStringLiteral("Eject all participa&nts");
    const QString mute = QStringLiteral("M&ute user microphone");
    const QString useMic = QStringLiteral("&Use microphone");
    const QString useCamera = QStringLiteral("Use video camera");
    const QString chat = QStringLiteral("&Private chat");
    const QString mail = QStringLiteral("&Email");
    const QString file = QStringLiteral("Send &file");
    const QString presenter = QStringLiteral("M&ake presenter");
    const QString participant = QStringLiteral("M&ake participant");
    const QString remote = QStringLiteral("Re&quest remote control");
    const QString share = QStringLiteral("Request &share screen");
    const QString sysInfo = QStringLiteral("&Get system information");
    // Kinds and roles are plain numbers here. As the case names tell, kind 2 is an ordinary room,
    // 3 a breakout and 77 a private call; role 1 is a presenter and 3 a participant. Role 2 is the
    // presenter who did not enter as one, so with roles 1 and 2 in the room there are no
    // participants to eject.
    const Case cases[] = {
        { "presenter on a participant", 2, 1,
            { RoomPermission::MailParticipant, RoomPermission::PrivateChat, RoomPermission::Camera,
                RoomPermission::Microphone, RoomPermission::SendFiles, RoomPermission::ChangeRole,
                RoomPermission::Eject, RoomPermission::People, RoomPermission::ViewProfile,
                RoomPermission::OverrideMicAndCamera },
            3, { RoomPermission::ReceiveFiles, RoomPermission::AcceptsPrivateChat, RoomPermission::HasCamera },
            { QStringLiteral("&Microphone for all"), QStringLiteral("&Video for all"),
                QStringLiteral("S&how microphone/video controls"), chat, mail, file, useMic, useCamera, presenter,
                QStringLiteral("Vie&w profile"), eject, ejectAll, ejectParticipants },
            { mute, participant } },
        { "presenter on a presenter", 2, 1,
            { RoomPermission::ChangeRole, RoomPermission::Eject, RoomPermission::People,
                RoomPermission::OverrideMicAndCamera },
            1, {}, { mute, participant, eject }, { useMic, presenter, chat, mail, file } },
        { "no camera bit, no camera submenu", 2, 1, { RoomPermission::People, RoomPermission::OverrideMicAndCamera }, 3,
            {}, { useMic }, { useCamera } },
        { "participant in an ordinary room", 2, 3,
            { RoomPermission::PrivateChat, RoomPermission::Microphone, RoomPermission::Eject, RoomPermission::People },
            1, { RoomPermission::AcceptsPrivateChat }, { chat, eject },
            { QStringLiteral("&Microphone for all"), mute } },
        { "private call room: no eject of participants", 77, 1, { RoomPermission::Eject, RoomPermission::People }, 3,
            {}, { eject, ejectAll }, { ejectParticipants } },
        { "nobody is a participant", 2, 1, { RoomPermission::Eject, RoomPermission::People }, 2, {},
            { eject, ejectAll }, { ejectParticipants } },
        { "requests", 2, 1,
            { RoomPermission::People, RoomPermission::SystemInfo, RoomPermission::RemoteDesktop,
                RoomPermission::AskToShare },
            1, { RoomPermission::AcceptsRemoteControl, RoomPermission::ReportsSystemInfo, RoomPermission::AsksToShare },
            { remote, share, sysInfo }, {} },
        { "requests of a participant", 2, 3,
            { RoomPermission::People, RoomPermission::SystemInfo, RoomPermission::RemoteDesktop,
                RoomPermission::AskToShare },
            1, { RoomPermission::AcceptsRemoteControl, RoomPermission::ReportsSystemInfo, RoomPermission::AsksToShare },
            {}, { remote, share, sysInfo } },
        { "breakout room: no role change", 3, 1, { RoomPermission::ChangeRole, RoomPermission::People }, 3, {}, {},
            { presenter, participant } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.kind, c.ownRole, c.rights);
        // Bob has a mail address in all cases, so a missing mail entry comes from the missing
        // right, as in the case of a presenter on a presenter.
        room->addPerson(kBob, QStringLiteral("Bob"), c.targetRole, QStringLiteral("12.0.0.1"), c.targetBits,
            QStringLiteral("bob@example.com"));
        const QStringList texts = menuFor(room->rowOf(kBob));
        // The two lists name only the entries a case is about. Other entries may be in the menu,
        // and their order is not checked here.
        for (const QString& t : c.present)
            EXPECT_TRUE(texts.contains(t)) << t.toStdString() << " in " << texts.join(" | ").toStdString();
        for (const QString& t : c.absent)
            EXPECT_FALSE(texts.contains(t)) << t.toStdString() << " in " << texts.join(" | ").toStdString();
    }
}

// The own row and the empty space share most entries. These comparisons are exact, so they also
// hold the order of the entries.
TEST_F(PeopleTest, OwnRowAndEmptySpaceOfferTheOwnEntries)
{
    make(SessionKindOrdinary, MeetingRoleParticipant,
        { RoomPermission::ChangeRole, RoomPermission::Eject, RoomPermission::People, RoomPermission::ViewProfile,
            RoomPermission::BlockPrivateChat });
    room->addPerson(kBob, QStringLiteral("Bob"), MeetingRolePresenter);
    room->setPeoplePaneOpen(true);
    EXPECT_EQ(menuFor(room->rowOf(7)),
        (QStringList { QStringLiteral("Awa&y"), QStringLiteral("Block private cha&t"),
            QStringLiteral("Show contact p&ictures"), QStringLiteral("Vie&w my profile"),
            QStringLiteral("M&ake presenter"), QStringLiteral("Eject al&l"), QStringLiteral("Cl&ose people panel") }));
    // The second menu differs in three ways: the hand is up, the host has keySignOn set and there
    // is no row. The entries for being away, the own profile and the own role are gone from it.
    room->setHandRaised(true);
    host.keySignOn = true;
    EXPECT_EQ(menuFor(QModelIndex()),
        (QStringList { QStringLiteral("Block private cha&t"), QStringLiteral("Show contact p&ictures"),
            QStringLiteral("Eject al&l"), QStringLiteral("Cl&ose people panel") }));
    // A row index the people model does not hold shows nothing.
    QStandardItemModel other(5, 1);
    QMenu menu;
    RoomWidget::PeopleTarget target;
    // This index is valid but comes from another model, unlike the invalid index above, which
    // means empty space and does give a menu. The result false tells the caller to open nothing.
    EXPECT_FALSE(room->buildPeopleMenu(menu, other.index(4, 0), target));
    EXPECT_TRUE(menu.actions().isEmpty());
}

// A submenu offers the opposite of what applies to the user now, and the default. The room's
// option matters only while the user has no override.
TEST_F(PeopleTest, OverrideSubmenusShowWhatCanStillBeChosen)
{
    struct Case {
        int override;
        bool roomAllows;
        QStringList mic;
    };
    const QString allow = QStringLiteral("&Allow");
    const QString disallow = QStringLiteral("&Disallow");
    const QString byDefault = QStringLiteral("Default &permission");
    // Override 1 allows, 2 disallows and 0 leaves it to the room. With 0 and a room that allows,
    // the user has the microphone, so Disallow is offered and the default is marked with [x]. With
    // 1 the room's option changes nothing, as the first two rows show.
    const Case cases[] = {
        { 1, false, { disallow, byDefault } },
        { 1, true, { disallow, byDefault } },
        { 2, false, { allow, byDefault } },
        { 0, true, { disallow, byDefault + " [x]" } },
        { 0, false, { allow, byDefault + " [x]" } },
    };
    for (const Case& c : cases) {
        // Puts both values into one number for the failure message: override 2 with a room that
        // forbids gives 20, override 0 with a room that allows gives 1.
        SCOPED_TRACE(c.override * 10 + c.roomAllows);
        make(SessionKindOrdinary, MeetingRolePresenter,
            { RoomPermission::People, RoomPermission::OverrideMicAndCamera });
        room->addPerson(kBob, QStringLiteral("Bob"), MeetingRoleParticipant, QStringLiteral("12.0.0.1"),
            { RoomPermission::HasCamera });
        // The microphone also goes through the handler for a reported change. The two calls after
        // it write the override into Bob's record for the microphone and the camera alike.
        room->onOverridePermissionChanged(kBob, RoomPermission::Microphone, c.override);
        room->findUser(kBob)->setOverridePermission(RoomPermission::Microphone, c.override);
        room->findUser(kBob)->setOverridePermission(RoomPermission::Camera, c.override);
        // Comes before the two options are set, so that they are applied on top of the initial
        // state.
        room->initRoomOptions();
        room->setRoomOption(RoomPermission::Microphone, c.roomAllows);
        room->setRoomOption(RoomPermission::Camera, c.roomAllows);
        // Called for its effect: building the menu for Bob sets up the two permission submenus.
        // They belong to the room and can still be read when the menu itself is gone.
        menuFor(room->rowOf(kBob));
        PeopleTestAccess access(room.get());
        EXPECT_EQ(visibleTexts(access.micPermissionMenu()), c.mic);
        // The camera has the same override and the same room option, so the same entries are
        // expected. Bob needs the camera bit for this submenu to be offered at all.
        EXPECT_EQ(visibleTexts(access.videoPermissionMenu()), c.mic);
    }
}

// One blank icon on a plain entry is enough for the menu, and it is left out when a plain entry
// already has an icon.
TEST_F(PeopleTest, BlankIconOnlyWhenNoPlainEntryHasOne)
{
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::Eject, RoomPermission::People });
    room->addPerson(kBob, QStringLiteral("Bob"), MeetingRolePresenter);
    QMenu menu;
    RoomWidget::PeopleTarget target;
    room->buildPeopleMenu(menu, room->rowOf(kBob), target);
    // "Show contact pictures" is checkable; the first plain entry, the eject, takes the blank icon.
    QAction* ejectAct = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == QStringLiteral("E&ject from room"))
            ejectAct = a;
    ASSERT_NE(ejectAct, nullptr);
    EXPECT_FALSE(ejectAct->icon().isNull());
    int withIcon = 0;
    // Separators are not counted, whatever icon they report.
    for (QAction* a : menu.actions())
        withIcon += a->icon().isNull() || a->isSeparator() ? 0 : 1;
    // Exactly one: the blank icon goes to a single entry, not to all that lack one.
    EXPECT_EQ(withIcon, 1);

    // A plain entry with an icon of its own: no blank icon comes in.
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::Eject, RoomPermission::People });
    room->addPerson(kBob, QStringLiteral("Bob"), MeetingRolePresenter);
    QAction* own = nullptr;
    // The action is looked up among the room's children because its icon has to be set before the
    // menu is built.
    for (QAction* a : room->findChildren<QAction*>())
        if (a->text() == QStringLiteral("Eject al&l"))
            own = a;
    ASSERT_NE(own, nullptr);
    own->setIcon(QIcon(QStringLiteral(":sharedWidgets/blank.png")));
    QMenu withIcon2;
    room->buildPeopleMenu(withIcon2, room->rowOf(kBob), target);
    int icons = 0;
    for (QAction* a : withIcon2.actions())
        icons += a->icon().isNull() || a->isSeparator() ? 0 : 1;
    // The only icon is the one set above, so the eject entry, which took the blank one before,
    // stays without.
    EXPECT_EQ(icons, 1);
    own->setIcon(QIcon());
}

// ---------------------------------------------------------------- acting on the choice

TEST_F(PeopleTest, ParticipantsModerationChoicesDoNothingInAnOrdinaryRoom)
{
    make(SessionKindOrdinary, MeetingRoleParticipant,
        { RoomPermission::PrivateChat, RoomPermission::Microphone, RoomPermission::ChangeRole, RoomPermission::Eject,
            RoomPermission::People });
    room->addPerson(kBob, QStringLiteral("Bob"), MeetingRolePresenter, QStringLiteral("10.4.0.0"),
        { RoomPermission::AcceptsPrivateChat });
    PeopleTestAccess access(room.get());
    // The actions are taken from the room and not from the menu, so a choice can be made that the
    // menu does not offer, such as making a presenter of someone who is one. This checks that
    // acting on a choice tests the role by itself and does not rely on the entry being absent.
    for (const char* text : { "E&ject from room", "M&ake presenter" }) {
        RoomWidget::PeopleTarget target;
        QMenu menu;
        room->buildPeopleMenu(menu, room->rowOf(kBob), target);
        for (QAction* a : room->findChildren<QAction*>())
            if (a->text() == QString::fromLatin1(text))
                room->actOnPeopleChoice(a, target);
    }
    // Compares the whole record and not one opcode, so a refused choice may not send anything else
    // either.
    EXPECT_TRUE(room->sent.isEmpty());
    // Contact entries still work.
    choose(entry(kBob, QStringLiteral("&Private chat")), kBob);
    EXPECT_EQ(host.privateChats, QList<uint64_t> { kBob });
}

// Overrides belong to the old role, so a role change takes them back. A permission without an
// override causes no packet.
TEST_F(PeopleTest, RoleChangesResetOverridesAndRemovePointers)
{
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::ChangeRole, RoomPermission::People });
    room->addPerson(kBob, QStringLiteral("Bob"), MeetingRoleParticipant);
    room->findUser(kBob)->setOverridePermission(RoomPermission::Microphone, 1);
    choose(entry(kBob, QStringLiteral("M&ake presenter")), kBob);
    ASSERT_EQ(room->sentOf(OP_CHANGE_MEETING_ROLE).size(), 1);
    // Session header (16 + 8 + 2), room, user, role 2: Bob did not enter as a presenter.
    const QByteArray role = room->sentOf(OP_CHANGE_MEETING_ROLE).first();
    EXPECT_EQ(uint8_t(role.at(role.size() - 1)), 2);
    ASSERT_EQ(room->sentOf(OP_OVERRIDE_PERMISSION).size(), 1) << "only the microphone had an override";
    const QByteArray reset = room->sentOf(OP_OVERRIDE_PERMISSION).first();
    // The packet ends with the permission and its new value: 0x10 is 16, the microphone, and 0 is
    // the default.
    EXPECT_EQ(reset.right(2), QByteArray("\x10\x00", 2));

    // Emptied so that the counts below cover Cara's change alone.
    room->sent.clear();
    room->addPerson(kCara, QStringLiteral("Cara"), MeetingRolePresenter);
    choose(entry(kCara, QStringLiteral("M&ake participant")), kCara);
    ASSERT_EQ(room->sentOf(OP_CHANGE_MEETING_ROLE).size(), 1);
    // The last byte is the new role, 3 for a participant. Cara had no overrides, so no reset
    // follows.
    EXPECT_EQ(uint8_t(room->sentOf(OP_CHANGE_MEETING_ROLE).first().right(1).at(0)), 3);
    EXPECT_TRUE(room->sentOf(OP_OVERRIDE_PERMISSION).isEmpty());
}

TEST_F(PeopleTest, PrivateChatNeedsVersionTenFourOfFourNumbers)
{
    struct Case {
        const char* version;
        bool accepted;
    };
    const Case cases[] = { { "10.3.9.9", false }, { "10.4.0.0", true }, { "10.4.0.1", true }, { "11.0.0.0", true },
        { "10.4.0", false }, { "10.4.0.x", false }, { "", false }, { "10.4.0.0.1", false }, { "10.-4.0.0", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The comparison is checked by itself first, then through startPrivateChat(), so a failure
        // shows which of the two went wrong.
        EXPECT_EQ(RoomWidget::versionAtLeast(QString::fromLatin1(c.version), QStringLiteral("10.4.0.0")), c.accepted);
        make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::PrivateChat, RoomPermission::People });
        // The host outlives the room that make() replaces, so its record is emptied for each case.
        host.privateChats.clear();
        // The bit for accepting private chats is set in all cases, so the version alone decides.
        room->addPerson(kBob, QStringLiteral("Bob"), MeetingRolePresenter, QString::fromLatin1(c.version),
            { RoomPermission::AcceptsPrivateChat });
        room->startPrivateChat(kBob);
        EXPECT_EQ(host.privateChats.size(), c.accepted ? 1 : 0);
        EXPECT_EQ(notices().contains(QStringLiteral(
                      "The user you selected has an older version which does not support this feature.")),
            !c.accepted);
        // notices() reads all dialogs that exist. One left from a refused version would make the
        // next accepted one fail.
        for (VDialog* d : findAll<VDialog>())
            delete d;
    }
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::PrivateChat, RoomPermission::People });
    // The version is high enough this time, but the bit is missing, so the other notice is
    // expected.
    room->addPerson(kBob, QStringLiteral("Bob"), MeetingRolePresenter, QStringLiteral("10.4.0.0"), {});
    room->startPrivateChat(kBob);
    EXPECT_TRUE(host.privateChats.isEmpty());
    EXPECT_TRUE(notices().contains(QStringLiteral("The user you selected is not able to private chat.")));
}

// The right is tested again at the moment of acting, because it can be taken away between the
// opening of the menu and the choice, or while a question is open.
TEST_F(PeopleTest, EjectNeedsItsPermissionWhenItIsChosen)
{
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::Eject, RoomPermission::People });
    room->addPerson(kBob, QStringLiteral("Bob"), MeetingRolePresenter);
    room->ejectUser(kBob);
    ASSERT_EQ(room->sentOf(OP_EJECT).size(), 1);
    // Two ids of eight bytes, highest byte first: the ejected user, 0x65 = 101, and the own id 7.
    EXPECT_EQ(room->sentOf(OP_EJECT).first(),
        QByteArray::fromHex("0000000000000065") + QByteArray::fromHex("0000000000000007"));
    // grant() replaces the rights and does not add to them, so Eject is gone from here on.
    room->grant({ RoomPermission::People });
    room->ejectUser(kBob);
    room->onEjectParticipantsYes();
    // Still the one packet from before: the second eject sent nothing.
    EXPECT_EQ(room->sentOf(OP_EJECT).size(), 1);
    EXPECT_TRUE(room->sentOf(OP_EJECT_PARTICIPANTS).isEmpty());
    EXPECT_TRUE(notices().contains(QStringLiteral("Sorry, you do not have permission to do this right now.")));
}

// Goes the whole way from the context menu event to the packet, with real key presses in place of
// choose().
TEST_F(PeopleTest, MenuRunsFromTheListAndItsMnemonicEjects)
{
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::Eject, RoomPermission::People });
    room->addPerson(kBob, QStringLiteral("Bob"), MeetingRoleParticipant);
    RoomPeopleWidget* pane = room->peoplePane();
    // The pane has to be shown and sized before the row's rectangle is asked for, since the event
    // is aimed at its centre.
    pane->show();
    pane->resize(320, 300);
    RoomPeopleList* list = pane->list();
    const QRect rowRect = list->visualRect(list->model()->index(room->findUserRow(kBob), 0));
    QStringList seen;
    // The menu runs an event loop of its own inside sendEvent(), so the keys must be arranged
    // beforehand. The timer fires in that loop, when the menu is already the active popup.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        seen = entryTexts(*menu);
        // J is the mnemonic of the eject entry. Qt triggers an entry at once only if no other
        // entry of the menu has the same mnemonic; otherwise it just moves the selection.
        QTest::keyClick(menu, Qt::Key_J);
    });
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, rowRect.center(), list->viewport()->mapToGlobal(rowRect.center()));
    QCoreApplication::sendEvent(list->viewport(), &event);
    EXPECT_TRUE(seen.contains(QStringLiteral("E&ject from room"))) << seen.join(" | ").toStdString();
    ASSERT_EQ(room->sentOf(OP_EJECT).size(), 1);
    EXPECT_EQ(room->sentOf(OP_EJECT).first().left(8), QByteArray::fromHex("0000000000000065"));

    // "Eject all" asks first; Yes sends 131 with the own id.
    QTimer::singleShot(0, [&] {
        // The same way as above, with L from the entry for ejecting all.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_L);
    });
    // Set up before the event, because the question appears as a result of the key press and has
    // to find its answerer waiting.
    auto* answerer = answerNextModal<VYesNoDialog>(
        [](VYesNoDialog* d) {
            QStringList labels;
            for (QLabel* l : d->findChildren<QLabel*>())
                labels << l->text();
            EXPECT_TRUE(labels.contains(QStringLiteral("Eject all confirmation"))) << labels.join(" | ").toStdString();
            EXPECT_TRUE(labels.contains(QStringLiteral("Eject all users from the room (except yourself)?")));
            QTest::mouseClick(d->yesButton(), Qt::LeftButton);
        },
        room.get());
    QCoreApplication::sendEvent(list->viewport(), &event);
    // sendEvent() has come back, but the question is still open, so nothing may have been sent.
    // runUntil() then lets the event loop bring the answer.
    EXPECT_TRUE(room->sentOf(OP_EJECT_ALL).isEmpty()) << "not before the answer";
    ASSERT_TRUE(runUntil([&] { return !room->sentOf(OP_EJECT_ALL).isEmpty(); }));
    EXPECT_TRUE(answerer->answered());
    EXPECT_EQ(room->sentOf(OP_EJECT_ALL).first(), QByteArray::fromHex("0000000000000007"));
}

// Whoever moves a user goes along, so one choice has two results: a packet for Bob and a request
// to the host for the own window.
TEST_F(PeopleTest, MoveToRoomSendsTheMoveAndGoesThereToo)
{
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::People, RoomPermission::MoveUsers });
    room->addPerson(kBob, QStringLiteral("Bob"), MeetingRoleParticipant);
    PeopleTestAccess access(room.get());
    // Stands in for a room entry of the submenu. The room id travels in the action's data, and the
    // text is just for display.
    QAction* lab = access.moveToRoomMenu()->addAction(QStringLiteral("Lab"));
    lab->setData(QVariant::fromValue<qulonglong>(4242));
    EXPECT_TRUE(menuFor(room->rowOf(kBob)).contains(QStringLiteral("Move &to room...")));
    choose(lab, kBob);
    ASSERT_EQ(room->sentOf(OP_MOVE_USER_TO_ROOM).size(), 1);
    // The destination takes the eight bytes from offset 16, and 4242 is 0x1092.
    EXPECT_EQ(room->sentOf(OP_MOVE_USER_TO_ROOM).first().mid(16, 8), QByteArray::fromHex("0000000000001092"));
    EXPECT_EQ(host.roomsGoneTo, QList<uint64_t> { 4242 });
}

// ---------------------------------------------------------------- mail

TEST_F(PeopleTest, MailLinkKeepsAHostileAddressInsideTheAddress)
{
    // The handler makes QDesktopServices pass mailto links to the catcher, so no mail program
    // starts and the exact link can be read.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::MailParticipant, RoomPermission::People });
    room->addPerson(kBob, QStringLiteral("Bob"), MeetingRolePresenter, QStringLiteral("12.0.0.1"), {},
        QStringLiteral("bob@x.org?bcc=all@x.org"));
    choose(entry(kBob, QStringLiteral("&Email")), kBob);
    // Taken back before the first assertion that can leave the test, because the handler is a
    // local object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    ASSERT_EQ(catcher.opened.size(), 1);
    const QString opened = QString::fromLatin1(catcher.opened.first().toEncoded());
    // The ? and = of the address are encoded as %3F and %3D, so the first plain ? is the one that
    // starts the subject. Left as they were, they would turn bcc into a field of the mail.
    EXPECT_TRUE(opened.startsWith(QStringLiteral("mailto:bob@x.org%3Fbcc%3Dall@x.org?subject=")))
        << opened.toStdString();
    // The subject is the only field. A second one would mean that part of the address got into the
    // query.
    EXPECT_EQ(QUrlQuery(catcher.opened.first()).queryItems().size(), 1);
    EXPECT_TRUE(opened.contains(QStringLiteral("sent%20you%20a%20message%20from%20Palvek")));
}

// ---------------------------------------------------------------- breakouts

QStandardItemModel* breakoutList(QObject* owner, const QList<QPair<uint64_t, QString>>& rooms)
{
    // Builds the tree the room reads: one root row with a row for each breakout below it, holding
    // the name in Qt::UserRole and the id in Qt::UserRole + 2. The owner deletes the model, so a
    // list replaced during a test lives on until its room goes.
    auto* model = new QStandardItemModel(owner);
    auto* root = new QStandardItem(QStringLiteral("Breakouts"));
    model->appendRow(root);
    for (const auto& r : rooms) {
        auto* row = new QStandardItem(r.second);
        row->setData(r.second, Qt::UserRole);
        row->setData(QVariant::fromValue<qulonglong>(r.first), Qt::UserRole + 2);
        root->appendRow(row);
    }
    return model;
}

TEST_F(PeopleTest, BreakoutListBecomesTheSubmenuInModelOrder)
{
    make(SessionKindOrdinary, MeetingRolePresenter,
        { RoomPermission::People, RoomPermission::SeeBreakouts, RoomPermission::ManageBreakouts,
            RoomPermission::JoinsBreakouts });
    // The panel is a local of the test and the room lives until TearDown(), so the room is given
    // nullptr again before the test ends.
    PeopleTestAccess access(room.get());
    QWidget panel;
    access.setBreakoutPane(&panel);
    room->breakouts = breakoutList(room.get(), { { 31, "Red" }, { 32, "Green" }, { 33, "Blue" } });
    // The submenu is built when the list is reported complete; setting the model alone does not do
    // it.
    room->onBreakoutRoomListDone();
    ASSERT_NE(room->breakoutMenu(), nullptr);
    EXPECT_EQ(room->breakoutMenu()->title(), QStringLiteral("To brea&kout..."));
    QStringList texts;
    QList<qulonglong> ids;
    for (QAction* a : room->breakoutMenu()->actions()) {
        texts << a->text();
        ids << a->data().toULongLong();
    }
    // Red, Green, Blue is not alphabetical, so sorted entries would fail here.
    EXPECT_EQ(texts, (QStringList { "Red", "Green", "Blue" }));
    EXPECT_EQ(ids, (QList<qulonglong> { 31, 32, 33 }));
    room->breakouts = breakoutList(room.get(), { { 40, "Solo" } });
    room->onBreakoutRoomListDone();
    // One entry and not four: a new list replaces the entries of the old one.
    ASSERT_EQ(room->breakoutMenu()->actions().size(), 1);
    EXPECT_EQ(room->breakoutMenu()->actions().first()->data().toULongLong(), 40u);
    access.setBreakoutPane(nullptr);
}

TEST_F(PeopleTest, BreakoutMovesRefuseClientsOfTenZero)
{
    struct Case {
        const char* version;
        bool sent;
    };
    for (const Case& c : { Case { "10.0.9.1", false }, Case { "10.1.0.0", true } }) {
        SCOPED_TRACE(c.version);
        make(SessionKindOrdinary, MeetingRolePresenter,
            { RoomPermission::People, RoomPermission::SeeBreakouts, RoomPermission::ManageBreakouts });
        PeopleTestAccess access(room.get());
        QWidget panel;
        access.setBreakoutPane(&panel);
        room->breakouts = breakoutList(room.get(), { { 31, "Red" } });
        room->onBreakoutRoomListDone();
        room->addPerson(kBob, QStringLiteral("Bob"), MeetingRoleParticipant, QString::fromLatin1(c.version),
            { RoomPermission::JoinsBreakouts });
        // The submenu is offered for both versions. The old client is refused only when a breakout
        // is chosen, and the user then gets a notice instead of a silent failure.
        EXPECT_TRUE(menuFor(room->rowOf(kBob)).contains(QStringLiteral("To brea&kout...")));
        choose(room->breakoutMenu()->actions().first(), kBob);
        EXPECT_EQ(room->sentOf(OP_BREAKOUT_SEND).size(), c.sent ? 1 : 0);
        if (c.sent) {
            // The packet ends with the role of the user who is sent, 3 for a participant.
            EXPECT_EQ(uint8_t(room->sentOf(OP_BREAKOUT_SEND).first().right(1).at(0)), 3) << "a participant";
        }
        EXPECT_EQ(notices().contains(
                      QStringLiteral("The selected user has an old version of Palvek and cannot use breakouts")),
            !c.sent);
        // The notice from the refused version must not be there when the accepted one is checked.
        for (VDialog* d : findAll<VDialog>())
            delete d;
        access.setBreakoutPane(nullptr);
    }
}

TEST_F(PeopleTest, ForbiddenNavigationHidesThePanelOnlyWithoutPermissionSixty)
{
    // The first pass is a participant who may just see breakouts, the second a presenter who may
    // also manage them.
    for (bool manager : { false, true }) {
        SCOPED_TRACE(manager);
        // The lists are spelled out with their type because a bare braced list cannot be an
        // operand of ?:.
        make(SessionKindOrdinary, manager ? MeetingRolePresenter : MeetingRoleParticipant,
            manager ? std::initializer_list<RoomPermission> { RoomPermission::People, RoomPermission::SeeBreakouts,
                RoomPermission::ManageBreakouts }
                    : std::initializer_list<RoomPermission> { RoomPermission::People, RoomPermission::SeeBreakouts });
        PeopleTestAccess access(room.get());
        QWidget panel;
        access.setBreakoutPane(&panel);
        room->onBreakoutAllowNav(true);
        // isHidden() asks whether the panel itself was hidden, so the result does not depend on a
        // parent window being on screen.
        EXPECT_FALSE(panel.isHidden());
        EXPECT_TRUE(room->breakoutViewOpen());
        room->onBreakoutAllowNav(false);
        // The flag goes off for both users. Only the panel and the open view depend on the right
        // to manage breakouts.
        EXPECT_FALSE(room->breakoutNavAllowed());
        EXPECT_EQ(panel.isHidden(), !manager);
        EXPECT_EQ(room->breakoutViewOpen(), manager);
        access.setBreakoutPane(nullptr);
    }
}

// An end of kind 2 concerns a single user and is passed on only if that is the own user, 7. An end
// of kind 0 is passed on even when it names Bob.
TEST_F(PeopleTest, BreakoutEndAboutAnotherUserStaysInTheRoom)
{
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::People });
    room->onBreakoutEnd(2, 31, kBob);
    EXPECT_TRUE(host.breakoutEnds.isEmpty());
    room->onBreakoutEnd(2, 31, 7);
    room->onBreakoutEnd(0, 31, kBob);
    ASSERT_EQ(host.breakoutEnds.size(), 2);
    EXPECT_EQ(host.breakoutEnds.at(0).kind, 2);
    EXPECT_EQ(host.breakoutEnds.at(0).userId, 7u);
    EXPECT_EQ(host.breakoutEnds.at(1).kind, 0);
    // The host's record joins the first two numbers and the text; the 5 does not appear in it.
    room->onBreakoutMessage(1, 31, 5, QStringLiteral("Five minutes left"));
    EXPECT_EQ(host.breakoutMessages, QStringList { QStringLiteral("1 31 Five minutes left") });
}

// ---------------------------------------------------------------- profiles and pictures

TEST_F(PeopleTest, ProfilesOfUsersAboveEightBillionAreNotLookedUp)
{
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::People, RoomPermission::ViewProfile });
    // The limit itself is still allowed: 8000000001 gives the notice and no dialog, 8000000000 is
    // looked up. Both numbers are too large for 32 bits.
    room->showUserProfile(8000000001ULL);
    EXPECT_TRUE(notices().contains(QStringLiteral("Sorry, profile information is not available for this person")));
    EXPECT_EQ(room->profileDialog(), nullptr);
    room->addPerson(8000000000ULL, QStringLiteral("Dial-in"), MeetingRoleParticipant);
    room->showUserProfile(8000000000ULL);
    ASSERT_NE(room->profileDialog(), nullptr);
    EXPECT_EQ(room->profileDialog()->m_userId, 8000000000ULL);
    ASSERT_EQ(room->sentOf(OP_GET_USER_PROFILE).size(), 1);
    // 8000000000 is 0x1DCD65000, which needs 33 bits, so an id cut to 32 bits on its way into the
    // packet would lose the leading 1 and fail here.
    EXPECT_EQ(room->sentOf(OP_GET_USER_PROFILE).first().right(8), QByteArray::fromHex("00000001DCD65000"));
}

// A picture is stored in the row and shown in an open profile for a participant too, but the icon
// in the list changes only for presenters.
TEST_F(PeopleTest, PicturesChangeRowIconsOfPresentersOnly)
{
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::People, RoomPermission::ViewProfile });
    room->setShowFaces(true);
    room->addPerson(kBob, QStringLiteral("Bob"), MeetingRoleParticipant);
    room->addPerson(kCara, QStringLiteral("Cara"), MeetingRolePresenter);
    // The picture is made in memory, so the test needs no file. At 64 x 64 it is larger than the
    // icon, which shows that it gets scaled.
    QImage face(64, 64, QImage::Format_RGB32);
    face.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    face.save(&buffer, "JPG");

    room->showUserProfile(kBob);
    ASSERT_NE(room->profileDialog(), nullptr);
    // The cache key identifies the icon's content, so an equal key afterwards means that the icon
    // was not replaced.
    const qint64 iconBefore = room->findUserItem(kBob)->icon().cacheKey();
    room->onUserPicture(kBob, jpeg);
    EXPECT_EQ(room->findUserItem(kBob)->data(kPeoplePictureRole).toByteArray(), jpeg);
    EXPECT_FALSE(room->profileDialog()->pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(room->findUserItem(kBob)->icon().cacheKey(), iconBefore);

    // An empty picture gives a presenter a blank icon of 50 x 20, as wide as a real one but lower,
    // so names stay aligned while rows without a face take less height.
    room->onUserPicture(kCara, QByteArray());
    const QIcon blank = room->findUserItem(kCara)->icon();
    ASSERT_FALSE(blank.availableSizes().isEmpty());
    EXPECT_EQ(blank.availableSizes().first(), QSize(50, 20));
    EXPECT_EQ(room->peoplePane()->list()->iconSize(), QSize(50, 50));
    room->onUserPicture(kCara, jpeg);
    // The 64 x 64 picture is scaled down to the 50 x 50 of the list's icons.
    EXPECT_EQ(room->findUserItem(kCara)->icon().availableSizes().first(), QSize(50, 50));
}

// One rename has to reach three places that hold the name themselves: the row, the list of raised
// hands and the title of the camera tile.
TEST_F(PeopleTest, RenameReachesTheRowTheHandAndTheTiles)
{
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::People });
    room->addPerson(kBob, QStringLiteral("Bob Builder"), MeetingRolePresenter);
    // Raised before the rename, so that there is already an entry with the old name to change.
    room->onHandUp(kBob);
    auto* camera = new MediaWidget(room.get(), room.get());
    camera->setOwner(kBob, 12);
    camera->m_userId = kBob;
    camera->m_streamId = 12;
    room->addMediaObject(camera);
    room->onUserNameChanged(kBob, QStringLiteral("Bea Renamed"));
    EXPECT_TRUE(RoomModel::itemText(room->findUserItem(kBob)).contains(QStringLiteral("Bea Renamed")));
    ASSERT_NE(room->findHandUpItem(kBob), nullptr);
    EXPECT_EQ(room->findHandUpItem(kBob)->text(), QStringLiteral("Bea Renamed"));
    // The tile shows the first word of the name, the hand entry above the whole of it.
    EXPECT_EQ(camera->titleText(), QStringLiteral("Bea"));
    // Taken out of the room before it is deleted, so the room keeps no pointer to a tile that no
    // longer exists.
    room->removeMediaObject(camera);
    delete camera;

    // The own name goes to the room too.
    room->changeUserName(QStringLiteral("Ann New"));
    EXPECT_EQ(room->findUser(7)->m_displayName, QStringLiteral("Ann New"));
    // Just the own change is sent. Bob's rename came in through onUserNameChanged() and must not
    // go back out.
    ASSERT_EQ(room->sentOf(OP_USER_NAME_CHANGED).size(), 1);
}

TEST_F(PeopleTest, PeopleButtonOpensOnlyWhileConnectedAndCloses)
{
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::People });
    RoomWidgetTestAccess access(room.get());
    // Without a connection the button does nothing, and the pane stays closed.
    room->connectedFlag = false;
    room->onPeopleButton();
    EXPECT_FALSE(room->peoplePaneOpen());
    room->connectedFlag = true;
    room->onPeopleButton();
    EXPECT_TRUE(room->peoplePaneOpen());
    EXPECT_FALSE(room->peoplePane()->isHidden());
    EXPECT_EQ(access.peopleButton()->toolTip(), QStringLiteral("Hide people panel"));
    // "Cl&ose people panel" closes it.
    QAction* close = entry(7, QStringLiteral("Cl&ose people panel"));
    ASSERT_NE(close, nullptr);
    choose(close, 7);
    EXPECT_FALSE(room->peoplePaneOpen());
    EXPECT_TRUE(room->peoplePane()->isHidden());
    EXPECT_EQ(access.peopleButton()->toolTip(), QStringLiteral("Show people panel"));
}

// The room sees who is in a breakout from the member rows below it in the breakout model.
TEST_F(PeopleTest, BreakoutMemberIsToldItIsAlreadyThere)
{
    make(SessionKindOrdinary, MeetingRolePresenter,
        { RoomPermission::People, RoomPermission::SeeBreakouts, RoomPermission::ManageBreakouts,
            RoomPermission::JoinsBreakouts });
    PeopleTestAccess access(room.get());
    QWidget panel;
    access.setBreakoutPane(&panel);
    room->breakouts = breakoutList(room.get(), { { 31, "Red" } });
    auto* member = new QStandardItem(QStringLiteral("Ann"));
    member->setData(QVariant::fromValue<qulonglong>(7), kPeopleIdRole);
    // item(0) is the root row and its child(0) the breakout Red, so the own user, id 7, becomes a
    // member of Red.
    room->breakouts->item(0)->child(0)->appendRow(member);
    room->onBreakoutRoomListDone();
    // The target is the own row, so this is an attempt to go to the breakout the user is already
    // in. It ends in a notice, with no packet sent.
    choose(room->breakoutMenu()->actions().first(), 7);
    EXPECT_TRUE(room->sentOf(OP_BREAKOUT_SEND).isEmpty());
    EXPECT_TRUE(notices().contains(QStringLiteral("You are already in that breakout")));
    access.setBreakoutPane(nullptr);
}

// Bob was never added to this room, so the request reaches the host even for a user without a row.
TEST_F(PeopleTest, SupportRequestsGoToTheMainWindow)
{
    make(SessionKindOrdinary, MeetingRolePresenter, { RoomPermission::People });
    room->onSupportAgentRequest(kBob, QString(), QString(), 1, QString(), QString());
    EXPECT_EQ(host.supportRequests, QList<uint64_t> { kBob });
}

} // namespace
