// The permission run of the room window: every guarded control recomputed from the permissions, the
// session kind and the meeting role; withdrawn features undone once; the first run's panes.
#include "protocol/opcodes.h"
#include "roomLifecycleSupport.h"
#include "roomWidgetAvSupport.h"
#include "store/permissionIds.h"
#include "support/msgBytes.h"
#include "ui/room/audienceDetailDialog.h"
#include "ui/room/audienceDetailView.h"
#include "ui/room/roomCalls.h"
#include "ui/room/roomSharing.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sip/sipBridgeButton.h"

#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Tests set permissions with make or grant, run applyPermissions explicitly and compare widgets,
// actions and the calls the window logged. The window points to model and host, so room is
// declared after them and destroyed first.
class PermissionTest : public ::testing::Test {
protected:
    void SetUp() override { gFullProductName = QStringLiteral("Ostrel Palvek"); }
    void TearDown() override
    {
        room.reset();
        // Widgets released with deleteLater wait for an event loop that does not run between
        // tests, so their deletion is forced here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    LifeRoom* make(int kind, int role, std::initializer_list<RoomPermission> permissions, bool connected = true)
    {
        // Replacing the window destroys the previous one, so pointers and access objects from an
        // earlier make must not be used afterwards. grant, addUsers and the action lookup work on
        // the current window.
        room = std::make_unique<LifeRoom>(kind, &host, &model);
        room->setMeetingRole(role);
        grant(permissions);
        room->connected = connected ? 1 : 0;
        return room.get();
    }
    // Replaces the whole permission set, so grant({}) withdraws everything. The controls change
    // only when a test calls applyPermissions afterwards.
    void grant(std::initializer_list<RoomPermission> permissions)
    {
        const QByteArray bytes = permissionBytes(permissions);
        room->setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    }
    void addUsers(int n)
    {
        for (int i = 0; i < n; ++i)
            room->addUser(uint64_t(100 + i), QStringLiteral("User %1").arg(i), QString(), 0, QString(), QString(),
                QString(), 3, 0, nullptr, 0);
    }
    // A missing widget counts as not shown. isHidden looks at the widget's own state, so the
    // result holds although most tests leave the window off screen.
    bool shown(QWidget* w) const { return w && !w->isHidden(); }
    // The text must match the action's own, ampersand included, because an action that is not
    // found reads the same as a hidden one.
    bool shown(const char* action) const
    {
        QAction* a = actionNamed(room.get(), QString::fromUtf8(action));
        return a && a->isVisible();
    }

    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<LifeRoom> room;
};

TEST_F(PermissionTest, VisibleControlsFollowPermissionsKindAndRole)
{
    // The cases fill these thirteen flags by position, ten buttons and then three actions, so
    // adding or reordering a member means editing every row.
    struct Expect {
        bool people, content, chat, hand, applause, share, record, mic, call, whiteboard;
        bool recordingAction, chatAction, raiseHandAction;
    };
    struct Case {
        const char* name;
        int kind;
        int role;
        std::initializer_list<RoomPermission> permissions;
        Expect e;
    };
    // The rows show where a permission alone does not decide. Applaud shows its button to a
    // participant (role 3) but not to a presenter (role 1), RecordOnServer needs ModifyContent
    // beside it, and a private call (kind 77) offers the call button in place of the granted
    // microphone.
    const Case cases[] = {
        { "presenter, everything", 2, 1,
            { RoomPermission::ModifyContent, RoomPermission::ContentPanel, RoomPermission::Snapshots,
                RoomPermission::RoomChat, RoomPermission::Camera, RoomPermission::Speaker, RoomPermission::Microphone,
                RoomPermission::Share, RoomPermission::ViewAllQuestions, RoomPermission::RaiseHand,
                RoomPermission::People, RoomPermission::Applaud, RoomPermission::RecordOnClient },
            { true, true, true, true, false, true, true, true, false, false, true, true, true } },
        { "participant with handouts", 2, 3,
            { RoomPermission::RoomChat, RoomPermission::Microphone, RoomPermission::Handouts, RoomPermission::RaiseHand,
                RoomPermission::People, RoomPermission::Applaud },
            { true, true, true, true, true, false, false, true, false, false, false, true, true } },
        { "presenter, nothing", 2, 1, {},
            { false, false, false, false, false, false, false, false, false, false, false, false, false } },
        { "recording with 100 alone", 2, 1, { RoomPermission::RecordOnServer },
            { false, false, false, false, false, false, false, false, false, false, false, false, false } },
        { "recording with 100 and 0", 2, 1, { RoomPermission::ModifyContent, RoomPermission::RecordOnServer },
            { false, false, false, false, false, false, true, false, false, false, true, false, false } },
        { "breakout participant", 3, 3,
            { RoomPermission::RoomChat, RoomPermission::Microphone, RoomPermission::Share, RoomPermission::People },
            { true, false, true, false, false, true, false, true, false, false, false, true, false } },
        { "private call before the call", 77, 1,
            { RoomPermission::RoomChat, RoomPermission::Microphone, RoomPermission::Share, RoomPermission::RaiseHand,
                RoomPermission::People },
            { true, false, true, false, false, true, false, false, true, false, false, true, false } },
    };
    for (const Case& c : cases) {
        LifeRoom* r = make(c.kind, c.role, c.permissions);
        // Options are loaded before the run because the first run reads them. They are empty here,
        // so a row's result comes from its permissions, kind and role.
        r->loadToolbarConfig(QString(), c.role);
        r->applyPermissions();
        RoomWidgetTestAccess a(r);
        EXPECT_EQ(shown(a.peopleButton()), c.e.people) << c.name;
        // The whiteboard is held hidden until its feature is built; the expectations say what its
        // permissions will show then.
        EXPECT_EQ(shown(a.contentButton()), c.e.content) << c.name;
        EXPECT_EQ(shown(a.chatButton()), c.e.chat) << c.name;
        EXPECT_EQ(shown(a.handButton()), c.e.hand) << c.name;
        EXPECT_EQ(shown(a.applauseButton()), c.e.applause) << c.name;
        EXPECT_EQ(shown(a.shareButton()), c.e.share) << c.name;
        EXPECT_EQ(shown(a.recordButton()), c.e.record) << c.name;
        EXPECT_EQ(shown(a.micButton()), c.e.mic) << c.name;
        EXPECT_EQ(shown(a.callButton()), c.e.call) << c.name;
        EXPECT_FALSE(shown(a.whiteboardButton())) << c.name;
        EXPECT_EQ(shown("Recording &controls"), c.e.recordingAction) << c.name;
        EXPECT_EQ(shown("Cha&t"), c.e.chatAction) << c.name;
        // A private call room leaves the hand action alone.
        if (c.kind != 77) {
            EXPECT_EQ(shown("&Raise hand"), c.e.raiseHandAction) << c.name;
        }
        // A run in a connected room uses up the first-run state, whatever the permissions were,
        // even with none granted.
        EXPECT_FALSE(r->firstApplication()) << c.name;
    }
}

TEST_F(PermissionTest, ARunBeforeTheConnectionChangesOnlyMenusAndRoomMessage)
{
    // The last argument leaves the room unconnected, so the run stops after the menus and the room
    // message action.
    LifeRoom* r = make(2, 1,
        { RoomPermission::RoomChat, RoomPermission::Share, RoomPermission::People, RoomPermission::RoomMessage },
        false);
    RoomWidgetTestAccess a(r);
    r->applyPermissions();
    EXPECT_TRUE(shown("&Room message"));
    EXPECT_TRUE(a.viewMenu()->menuAction()->isVisible());
    EXPECT_TRUE(a.actionsMenu()->menuAction()->isVisible());
    EXPECT_TRUE(shown(a.moreButton()));
    // Nothing past the menus: the chat button stays as built and the first run is still to come.
    EXPECT_FALSE(shown(a.chatButton()));
    // The first-run state has to survive this early run; otherwise the one-time effects, such as
    // opening the people pane, would be lost once the connection is there.
    EXPECT_TRUE(r->firstApplication());
    EXPECT_TRUE(r->calls.isEmpty());
    // Without any of their permissions the menus go.
    grant({});
    r->applyPermissions();
    EXPECT_FALSE(shown("&Room message"));
    EXPECT_FALSE(a.viewMenu()->menuAction()->isVisible());
    EXPECT_FALSE(a.actionsMenu()->menuAction()->isVisible());
    EXPECT_FALSE(shown(a.moreButton()));
    // These two menus stay although no permission is left.
    EXPECT_TRUE(a.palvekMenu()->menuAction()->isVisible());
    EXPECT_TRUE(a.helpMenu()->menuAction()->isVisible());
    // Connected, the rest follows, first-run effects included.
    grant({ RoomPermission::RoomChat, RoomPermission::Share, RoomPermission::People });
    // Setting the flag changes no control by itself; the run that follows does.
    r->connected = 1;
    r->applyPermissions();
    EXPECT_TRUE(shown(a.chatButton()));
    EXPECT_FALSE(r->firstApplication());
    // One call in total over three runs: the two before the connection added none, and the first
    // connected one opened the people pane through the button's handler.
    EXPECT_EQ(r->count("onPeopleButton"), 1);
}

TEST_F(PermissionTest, WithdrawnFeaturesAreUndoneOnce)
{
    // Microphone: toggled off and hidden in the same run.
    LifeRoom* r = make(2, 3,
        { RoomPermission::Microphone, RoomPermission::Share, RoomPermission::RaiseHand, RoomPermission::Applaud,
            RoomPermission::People });
    r->applyPermissions();
    RoomWidgetTestAccess a(r);
    EXPECT_TRUE(shown(a.micButton()));
    // The states are set directly and not through the button handlers, so the logged counts start
    // at zero and each 1 below stands for the undoing alone.
    r->micOn = true;
    r->sharing().openShareRegion(false, true);
    r->setHandRaised(true);
    r->applauseTimer()->start(1000);
    // People is kept, so only the four features under test are withdrawn.
    grant({ RoomPermission::People });
    r->applyPermissions();
    // The run switches the microphone off through the same handler as the button. That handler
    // toggles, so it may be called only while the microphone is on.
    EXPECT_EQ(r->count("onMicButton"), 1);
    EXPECT_FALSE(r->micOn);
    EXPECT_FALSE(shown(a.micButton()));
    EXPECT_EQ(r->count("toggleShare"), 1);
    EXPECT_EQ(r->count("onHandup"), 1);
    EXPECT_FALSE(r->applauseTimer()->isActive());
    // A second run has nothing left to undo.
    r->applyPermissions();
    // A repeated call would toggle the microphone back on, so the counts must stay at 1 now that
    // the state is already off.
    EXPECT_EQ(r->count("onMicButton"), 1);
    EXPECT_EQ(r->count("toggleShare"), 1);
    EXPECT_EQ(r->count("onHandup"), 1);
    // Held permissions undo nothing.
    grant({ RoomPermission::Microphone, RoomPermission::Share, RoomPermission::RaiseHand, RoomPermission::People });
    // The features are switched on again with their permissions held. Counts still at 1 show that
    // a run undoes a feature for lack of its permission, not merely because it is active.
    r->micOn = true;
    r->sharing().openShareRegion(false, true);
    r->setHandRaised(true);
    r->applyPermissions();
    EXPECT_EQ(r->count("onMicButton"), 1);
    EXPECT_EQ(r->count("toggleShare"), 1);
    EXPECT_EQ(r->count("onHandup"), 1);
}

TEST_F(PermissionTest, SpeakerIsSwitchedOnWithItsPermissionAndOffWithout)
{
    // Unlike the microphone, which a run only switches off, the speaker is also switched on by the
    // run when its permission is there.
    LifeRoom* r = make(2, 1, { RoomPermission::Speaker });
    r->applyPermissions();
    EXPECT_EQ(r->count("onSpeakerButton"), 1);
    EXPECT_TRUE(r->speakerOn);
    grant({});
    r->applyPermissions();
    // Both directions go through the one toggling handler: the first run makes the count 1 and the
    // speaker on, the run without the permission makes it 2 and the speaker off.
    EXPECT_EQ(r->count("onSpeakerButton"), 2);
    EXPECT_FALSE(r->speakerOn);
    EXPECT_FALSE(shown(RoomWidgetTestAccess(r).speakerButton()));
}

TEST_F(PermissionTest, AThirdUserInAPrivateCallRerunsThePermissionsOnce)
{
    LifeRoom* r = make(77, 1, { RoomPermission::Camera, RoomPermission::Microphone });
    // With two users the call does not count as established, so the window offers the call button
    // and holds the microphone back despite its permission.
    addUsers(2);
    r->applyPermissions();
    RoomWidgetTestAccess a(r);
    EXPECT_FALSE(r->roomCalls().callEstablished());
    EXPECT_TRUE(shown(a.callButton()));
    EXPECT_FALSE(shown(a.micButton()));
    addUsers(1);
    // Read after the user is added, so that only runs from here on are measured.
    const int before = r->permissionRuns();
    r->applyPermissions();
    EXPECT_TRUE(r->roomCalls().callEstablished());
    // The run that finds the call established does not repeat itself on the spot; it leaves the
    // repeat to the event loop. If before is 1, the count reads 2 here, 3 after the first
    // processEvents and still 3 after the second.
    EXPECT_EQ(r->permissionRuns(), before + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(r->permissionRuns(), before + 2);
    QCoreApplication::processEvents();
    // Had the repeated run queued another, the count would grow with each pass of the event loop.
    EXPECT_EQ(r->permissionRuns(), before + 2);
    // The controls are checked after the repeat, when the call button has given way to the
    // microphone and video buttons.
    EXPECT_FALSE(shown(a.callButton()));
    EXPECT_TRUE(shown(a.micButton()));
    EXPECT_TRUE(shown(a.videoOneButton()));
}

TEST_F(PermissionTest, SnapshotButtonsWaitForTheRoomSettings)
{
    LifeRoom* r = make(2, 1, { RoomPermission::ModifyContent, RoomPermission::Snapshots });
    r->applyPermissions();
    // No settings message is delivered in this test, so holding both permissions is not enough to
    // allow the buttons.
    EXPECT_FALSE(r->settingsReceived());
    EXPECT_FALSE(r->snapshotButtonsAllowed());
}

// The room's settings as the room server sends them, with a content limit.
void deliverRoomSettings(RoomWidget* room, int64_t contentLimit)
{
    // The fields carry no names, so their order and widths must match what the window's message
    // handler reads. A field added or resized there has to be changed here too.
    ObjMsg payload(OP_ROOM_SETTINGS);
    payload.writeString(QStringLiteral("Room"));
    payload.writeU8(0);
    payload.writeU64(0);
    payload.writeU16(0);
    // The limit is signed in the test but written as unsigned; -1 goes out with all 64 bits set.
    payload.writeU64(uint64_t(contentLimit));
    payload.writeGuid(Guid());
    // The message is completed before its bytes are taken for delivery.
    payload.finalize();
    room->onMessage(testsupport::receivedMsg(OP_ROOM_SETTINGS, testsupport::payloadBytes(payload)));
}

TEST_F(PermissionTest, MediaTilesShowSnapshotButtonsOnceSettingsArrivedWithPermissionNine)
{
    struct Case {
        const char* name;
        bool settings;
        int64_t contentLimit;
        std::initializer_list<RoomPermission> permissions;
        bool allowed;
    };
    // The limits 100, 0 and -1 all give the same result, so the limit's value plays no part. What
    // counts is that the settings have arrived and that Snapshots is granted.
    const Case cases[] = {
        { "before the settings", false, 0, { RoomPermission::ModifyContent, RoomPermission::Snapshots }, false },
        { "a content limit", true, 100, { RoomPermission::ModifyContent, RoomPermission::Snapshots }, true },
        { "no content limit", true, 0, { RoomPermission::ModifyContent, RoomPermission::Snapshots }, true },
        { "the room's no-limit value", true, -1, { RoomPermission::ModifyContent, RoomPermission::Snapshots }, true },
        { "without 9", true, 100, { RoomPermission::ModifyContent }, false },
    };
    for (const Case& c : cases) {
        LifeRoom* r = make(2, 1, c.permissions);
        if (c.settings)
            deliverRoomSettings(r, c.contentLimit);
        // Own tiles, whose title bars show the snapshot button when it is allowed.
        auto* first = new MediaWidget(r, r);
        // A second tile shows that the run reaches all registered tiles and does not stop at the
        // first.
        auto* second = new MediaWidget(r, r);
        for (MediaWidget* tile : { first, second }) {
            tile->setLocalPreview(true);
            // The run finds tiles through the room's list of media objects, so they are registered
            // before it.
            r->addMediaObject(tile);
        }
        r->applyPermissions();
        for (MediaWidget* tile : { first, second })
            EXPECT_EQ(!tile->snapButton()->isHidden(), c.allowed) << c.name;
        // Withdrawn in a later run, the buttons go again.
        grant({ RoomPermission::ModifyContent });
        r->applyPermissions();
        for (MediaWidget* tile : { first, second }) {
            EXPECT_TRUE(tile->snapButton()->isHidden()) << c.name;
            // The tiles leave the room's list while window and tiles both still exist; the next
            // make destroys this window.
            r->removeMediaObject(tile);
        }
    }
}

TEST_F(PermissionTest, TheHelpPopupsAreScheduledOncePerWindow)
{
    // The microphone help waits for a microphone button on screen.
    LifeRoom* r = make(2, 1, { RoomPermission::Microphone, RoomPermission::People });
    RoomWidgetAvAccess a(r);
    // The window has to be on screen here: the microphone help depends on the button being really
    // visible, and isVisible is true only when all its parents are shown.
    r->show();
    r->applyPermissions();
    // Asserted, because without a visible button an idle microphone timer would say nothing about
    // the scheduling.
    ASSERT_TRUE(a.micButton()->isVisible());
    EXPECT_TRUE(a.micHelpDelay().isActive());
    EXPECT_EQ(a.micHelpDelay().interval(), 500); // milliseconds
    EXPECT_TRUE(a.themeHelpDelay().isActive());
    EXPECT_EQ(a.themeHelpDelay().interval(), 3500); // milliseconds
    // A later run schedules neither again.
    a.micHelpDelay().stop();
    // Both timers are stopped by hand, so one found active after the next run could only have been
    // started by that run.
    a.themeHelpDelay().stop();
    r->applyPermissions();
    EXPECT_FALSE(a.micHelpDelay().isActive());
    EXPECT_FALSE(a.themeHelpDelay().isActive());
    // Without the microphone the microphone help waits; a private call room shows neither.
    LifeRoom* noMic = make(2, 1, { RoomPermission::People });
    RoomWidgetAvAccess b(noMic);
    noMic->applyPermissions();
    EXPECT_FALSE(b.micHelpDelay().isActive());
    // This window is not shown and has no microphone, yet the theme help is scheduled, so it waits
    // for neither.
    EXPECT_TRUE(b.themeHelpDelay().isActive());
    LifeRoom* call = make(77, 1, { RoomPermission::Microphone, RoomPermission::People });
    RoomWidgetAvAccess c(call);
    call->applyPermissions();
    EXPECT_FALSE(c.micHelpDelay().isActive());
    // The window before this one was off screen too and did schedule its theme help, so here it is
    // the room kind that prevents it.
    EXPECT_FALSE(c.themeHelpDelay().isActive());
}

TEST_F(PermissionTest, AnOpenAudienceDetailsDialogReappliesItsPermissions)
{
    LifeRoom* r = make(2, 1, { RoomPermission::People, RoomPermission::CodecColumn });
    auto* dialog = new AudienceDetailDialog(r, QStringLiteral("Room"), r);
    // The column is hidden by hand first, so that finding it visible afterwards must be the work
    // of the run.
    dialog->view()->setColumnHidden(PeopleCodecs, true);
    r->applyPermissions();
    EXPECT_FALSE(dialog->view()->isColumnHidden(PeopleCodecs));
    // Only CodecColumn is taken away, which ties the column to that permission and not to People.
    grant({ RoomPermission::People });
    r->applyPermissions();
    EXPECT_TRUE(dialog->view()->isColumnHidden(PeopleCodecs));
}

TEST_F(PermissionTest, ContentViewsThatExistReapplyTheirPermissions)
{
    struct Case {
        const char* name;
        int role;
        std::initializer_list<RoomPermission> permissions;
        int notesRuns;
        bool tableShown;
    };
    // Each view is asked once per run whatever the role. Only the table's visibility differs, and
    // it follows EditTables: the presenter without it loses the table, the participant with it
    // keeps it.
    const Case cases[] = {
        { "presenter with table editing", 1, { RoomPermission::Notes, RoomPermission::EditTables }, 1, true },
        { "presenter without table editing", 1, { RoomPermission::Notes }, 1, false },
        // The notes view is asked for a participant too: it chooses the participant's reduced check itself.
        { "participant", 3, { RoomPermission::EditTables }, 1, true },
    };
    for (const Case& c : cases) {
        LifeRoom* r = make(2, c.role, c.permissions);
        RoomWidgetTestAccess a(r);
        auto* notes = new CountingView(r);
        auto* table = new CountingView(r);
        QList<CountingView*> others;
        // Eight views for the eight setters below that take their view from this list; another
        // kind of view needs the count raised as well.
        for (int i = 0; i < 8; ++i)
            others << new CountingView(r);
        a.setNotesView(notes);
        a.setTableView(table);
        a.setTaskList(others.at(0));
        a.setCenterTimerView(others.at(1));
        a.setLeftTimerView(others.at(2));
        a.setCenterSurveyView(others.at(3));
        a.setLeftSurveyView(others.at(4));
        a.setProfileView(others.at(5));
        a.setHostedVideoView(others.at(6));
        a.setUrlView(others.at(7));
        // Shown beforehand, so a table found hidden after the run was hidden by it and had not
        // simply stayed as created.
        table->show();
        r->applyPermissions();
        EXPECT_EQ(notes->runs, c.notesRuns) << c.name;
        EXPECT_EQ(table->runs, 1) << c.name;
        EXPECT_EQ(!table->isHidden(), c.tableShown) << c.name;
        for (CountingView* v : others)
            EXPECT_EQ(v->runs, 1) << c.name;
        // A view that is gone is skipped.
        delete others.takeLast();
        // The deleted view is the last of the list, the one handed over as the URL view. No setter
        // is told, so the window must notice for itself that the view is gone.
        r->applyPermissions();
        // A count of 2 shows that the second run got through to the views that are left.
        EXPECT_EQ(table->runs, 2) << c.name;
    }
}

TEST_F(PermissionTest, AParticipantSeesHandouts)
{
    // Handouts takes the place of ContentPanel for a participant (role 3): it opens the same pane,
    // but under its own wording and without the content menu button.
    LifeRoom* r = make(2, 3, { RoomPermission::Handouts, RoomPermission::People });
    r->applyPermissions();
    RoomWidgetTestAccess a(r);
    EXPECT_EQ(a.contentHeaderLabel()->text(), QStringLiteral("Handouts"));
    EXPECT_FALSE(shown(a.contentMenuButton()));
    // Its checked "&Content" action opens the handouts pane.
    EXPECT_TRUE(r->contentPaneOpen());
    // The tooltip names what a click would do next. The pane is open, so it offers to hide it.
    EXPECT_EQ(a.contentButton()->toolTip(), QStringLiteral("Hide handouts panel"));
    EXPECT_TRUE(shown("&Content"));
    // A presenter with the content panel gets content wording.
    LifeRoom* p = make(2, 1, { RoomPermission::ContentPanel, RoomPermission::People });
    p->applyPermissions();
    RoomWidgetTestAccess b(p);
    EXPECT_EQ(b.contentHeaderLabel()->text(), QStringLiteral("Content"));
    EXPECT_TRUE(shown(b.contentMenuButton()));
    // For the presenter the first run leaves the pane closed, as no room option asks for it, so
    // the tooltip offers to show it.
    EXPECT_EQ(b.contentButton()->toolTip(), QStringLiteral("Show content panel"));
}

TEST_F(PermissionTest, RoomOptionsOpenPanesOnTheFirstRunOnly)
{
    struct Case {
        const char* options;
        bool peopleOpen;
        int chatCalls;
        int contentCalls;
    };
    // Without options the people pane opens and the other two stay closed. PeoplePanelOpen set to
    // false holds the first back, while ChatOpen and ContentPanelOpen each cause one call of their
    // button's handler.
    const Case cases[] = {
        { "", true, 0, 0 },
        { R"({"PeoplePanelOpen":false})", false, 0, 0 },
        { R"({"ChatOpen":true,"ContentPanelOpen":true})", true, 1, 1 },
    };
    for (const Case& c : cases) {
        LifeRoom* r = make(2, 1, { RoomPermission::ContentPanel, RoomPermission::RoomChat, RoomPermission::People });
        // Loaded before the first run, the only one that acts on these options.
        r->loadToolbarConfig(QString::fromUtf8(c.options), 1);
        r->applyPermissions();
        EXPECT_EQ(r->peoplePaneOpen(), c.peopleOpen) << c.options;
        EXPECT_EQ(r->count("onChatButton"), c.chatCalls) << c.options;
        EXPECT_EQ(r->count("onContentButton"), c.contentCalls) << c.options;
        // The content pane is open exactly when its handler ran, so the one call did open it.
        EXPECT_EQ(r->contentPaneOpen(), c.contentCalls == 1) << c.options;
        // Later runs leave the panes as the user has them.
        r->applyPermissions();
        // Counts are totals since the window was built. For the last row a second run that opened
        // the panes again would make them 2.
        EXPECT_EQ(r->count("onChatButton"), c.chatCalls) << c.options;
        EXPECT_EQ(r->count("onContentButton"), c.contentCalls) << c.options;
        EXPECT_EQ(r->peoplePaneOpen(), c.peopleOpen) << c.options;
    }
}

TEST_F(PermissionTest, WithdrawingThePeopleListClosesThePeoplePane)
{
    LifeRoom* r = make(2, 1, { RoomPermission::People });
    r->applyPermissions();
    // The pane must be open first, which the first run does by default, or the check for closing
    // it would prove nothing.
    EXPECT_TRUE(r->peoplePaneOpen());
    grant({});
    r->applyPermissions();
    EXPECT_FALSE(r->peoplePaneOpen());
    // The tooltip must turn with the pane even though the run, not a click, closed it.
    EXPECT_EQ(RoomWidgetTestAccess(r).peopleButton()->toolTip(), QStringLiteral("Show people panel"));
    EXPECT_FALSE(shown("&People"));
}

} // namespace
