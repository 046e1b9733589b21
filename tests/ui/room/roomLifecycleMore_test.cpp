// More of the room window's lifecycle without a server: what entry, a lost link and the close do to
// the video tiles, the share windows, the people pane's header and switches, the audience details, the
// chat language, and the pending moves of the main window.
#include "peopleSupport.h"
#include "roomLifecycleSupport.h"
#include "store/permissionIds.h"
#include "ui/chat/chatWidget.h"
#include "ui/room/audienceDetailDialog.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/yesNoWidget.h"
#include "ui/sharing/mediaWidget.h"

#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// The fixture gives this id to both the window and its entry info, so a completed move is expected
// to name it as the destination.
constexpr uint64_t kRoom = 5151;

class LifecycleMoreTest : public ::testing::Test {
protected:
    void SetUp() override { gFullProductName = QStringLiteral("Ostrel Palvek"); }
    void TearDown() override
    {
        // The window goes first, while the host and model it was given still exist. Widgets it
        // left to deleteLater are then deleted here, because no event loop runs to do it and they
        // would otherwise reach into the next test.
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Builds a fresh window and gives it the entry info the test wants. The new window is
    // constructed before the assignment destroys the previous one, so pointers from an earlier
    // call dangle once this returns.
    LifeRoom* make(int kind = 2, int entryKind = 0)
    {
        room = std::make_unique<LifeRoom>(kind, &host, &model);
        room->setRoomId(kRoom);
        RoomEntryInfo entry = room->roomEntryInfo();
        entry.roomId = kRoom;
        entry.kind = entryKind;
        room->setRoomEntryInfo(entry);
        // Zero makes LifeRoom answer "not connected" by itself; its default of -1 would ask the
        // engine instead.
        room->connected = 0;
        return room.get();
    }
    // Ids run from 200, so addPeople(3) adds 200, 201 and 202, clear of the local user 7 and the
    // remote user 42. A second call on the same window would repeat those ids.
    void addPeople(int n)
    {
        for (int i = 0; i < n; ++i)
            room->addUser(uint64_t(200 + i), QStringLiteral("Person %1").arg(i), QString(), 0, QString(), QString(),
                QString(), 3, 0, nullptr, 0);
    }
    // Announces a remote stream to the window and looks up the tile made for it. The result is
    // null if no tile is found or if it is not a MediaWidget. Note the argument order:
    // onStartVideo takes the stream first, findStream the user.
    MediaWidget* startRemote(uint16_t stream, uint64_t user, int kind)
    {
        room->onStartVideo(stream, user, uint8_t(kind), 0, QStringLiteral("Bob"), 640, 480);
        return dynamic_cast<MediaWidget*>(room->findStream(user, stream, kind));
    }

    RoomTestModel model;
    RecordingRoomHost host;
    // Declared after the model and host, so even without TearDown it would be destroyed before the
    // objects it points to.
    std::unique_ptr<LifeRoom> room;
};

TEST_F(LifecycleMoreTest, EnteringAsAMovedUserCompletesTheMainWindowsPendingMoves)
{
    struct Case {
        const char* name;
        int entryKind;
        // Expected pairs of user id and room id. The 7 is LifeRoom's default user id.
        QList<QPair<uint64_t, uint64_t>> moves;
    };
    const Case cases[] = {
        { "moved here", kRoomEntryMoved, { { 7, kRoom } } },
        { "invited", 3, {} },
        { "private chat", 8, {} },
    };
    for (const Case& c : cases) {
        // One host serves all the cases, so moves recorded by the previous case must go first.
        host.completedMoves.clear();
        make(2, c.entryKind)->onEnteredRoom();
        EXPECT_EQ(host.completedMoves, c.moves) << c.name;
    }
}

TEST_F(LifecycleMoreTest, AReEntryAfterALossCompletesNoMoves)
{
    LifeRoom* r = make(2, kRoomEntryMoved);
    r->onEnteredRoom();
    // Fixes the baseline at one move. The list is not cleared afterwards, so a repeated completion
    // on re-entry would make it 2.
    ASSERT_EQ(host.completedMoves.size(), 1);
    r->onLostRoomConnection();
    ASSERT_TRUE(r->reconnecting());
    r->onEnteredRoom();
    EXPECT_EQ(host.completedMoves.size(), 1);
}

TEST_F(LifecycleMoreTest, EntryAndALostLinkDropEveryVideoTile)
{
    const std::pair<const char*, std::function<void(LifeRoom*)>> cases[] = {
        { "entered", [](LifeRoom* r) { r->onEnteredRoom(); } },
        { "lost", [](LifeRoom* r) { r->onLostRoomConnection(); } },
        { "failed", [](LifeRoom* r) { r->onConnectionFailed(); } },
    };
    for (const auto& c : cases) {
        LifeRoom* r = make();
        // QPointer turns null when the widget is deleted, which lets the checks below tell a tile
        // that is merely hidden from one that is gone.
        QPointer<MediaWidget> camera = startRemote(5, 42, StreamCamera);
        QPointer<MediaWidget> share = startRemote(6, 42, StreamDesktop);
        ASSERT_TRUE(camera && share) << c.first;
        ASSERT_EQ(r->mediaTiles().size(), 2) << c.first;
        c.second(r);
        EXPECT_TRUE(r->mediaTiles().isEmpty()) << c.first;
        EXPECT_EQ(r->findStream(42, 5, StreamCamera), nullptr) << c.first;
        // Deleted later, not at once.
        ASSERT_TRUE(camera && share) << c.first;
        EXPECT_TRUE(camera->isHidden()) << c.first;
        EXPECT_TRUE(share->isHidden()) << c.first;
        // Deferred deletions need an event loop or this explicit call; until then the tiles are
        // hidden and off the list but still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(camera.isNull()) << c.first;
        EXPECT_TRUE(share.isNull()) << c.first;
        // A stream announced again gets a tile of its own.
        EXPECT_NE(startRemote(5, 42, StreamCamera), nullptr) << c.first;
    }
}

TEST_F(LifecycleMoreTest, AShareWindowClosesWithTheRoomWindow)
{
    LifeRoom* r = make();
    r->show();
    MediaWidget* share = startRemote(6, 42, StreamDesktop);
    MediaWidget* camera = startRemote(5, 42, StreamCamera);
    ASSERT_NE(share, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(share->isWindow());
    ASSERT_TRUE(share->isVisible());
    QPointer<MediaWidget> shareWindow(share);
    r->close();
    // Closing may delete the share window or only hide it; either outcome passes.
    EXPECT_TRUE(shareWindow.isNull() || !shareWindow->isVisible());
    // The close preparation takes every tile out of the room's list.
    EXPECT_TRUE(r->mediaTiles().isEmpty());
}

TEST_F(LifecycleMoreTest, ALostLinkUnchecksTheForAllSwitchesAndRecountsThePeople)
{
    LifeRoom* r = make();
    PeopleTestAccess people(r);
    people.micForAllAct()->setChecked(true);
    people.videoForAllAct()->setChecked(true);
    addPeople(3);
    RoomPeopleWidget* pane = r->peoplePane();
    ASSERT_NE(pane, nullptr);
    // The header has not counted the added people yet, so the text checked at the end can only
    // come from the recount made on the loss.
    ASSERT_NE(pane->peopleLabel()->text(), QStringLiteral("People: 3"));
    r->onLostRoomConnection();
    EXPECT_FALSE(people.micForAllAct()->isChecked());
    EXPECT_FALSE(people.videoForAllAct()->isChecked());
    EXPECT_EQ(pane->peopleLabel()->text(), QStringLiteral("People: 3"));
}

TEST_F(LifecycleMoreTest, TheAudienceDetailsHideOnALossAndCloseWithTheWindow)
{
    LifeRoom* r = make();
    // Sets the People bit and no other. The array is 16 bytes long, so its size fits the uint8_t
    // length passed next.
    const QByteArray people = permissionBytes({ RoomPermission::People });
    r->setOwnPermissionBytes(uint8_t(people.size()), reinterpret_cast<const uint8_t*>(people.constData()));
    r->show();
    r->onShowAudienceDetail();
    const QList<AudienceDetailDialog*> dialogs = r->findChildren<AudienceDetailDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    QPointer<AudienceDetailDialog> details = dialogs.first();
    ASSERT_TRUE(details->isVisible());
    r->onLostRoomConnection();
    EXPECT_FALSE(details->isVisible());
    r->onShowAudienceDetail();
    // The pointer still refers to the first dialog, so this holds only if the same dialog is shown
    // again after the loss; a replacement would not satisfy it.
    ASSERT_TRUE(details && details->isVisible());
    r->close();
    EXPECT_TRUE(details.isNull() || !details->isVisible());
}

TEST_F(LifecycleMoreTest, EntryGivesTheChatPanelTheStoredChatLanguage)
{
    LifeRoom* r = make();
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    store.beginGroup(QStringLiteral("Settings"));
    // The test writes to the user's own settings, so the old value is kept for the end. An invalid
    // QVariant means the key was absent, and it is then removed rather than written back.
    const QVariant saved = store.value(QStringLiteral("ChatLanguageCode"));
    // Picks a language the panel does not have yet: "fr" if it is at "de", otherwise "de". Without
    // a difference the checks would pass even if entry loaded nothing.
    const QString other
        = r->chatPanel()->chatLanguage == QLatin1String("de") ? QStringLiteral("fr") : QStringLiteral("de");
    store.setValue(QStringLiteral("ChatLanguageCode"), other);
    store.sync();
    r->onEnteredRoom();
    // These are EXPECT and not ASSERT so that a failure still reaches the code below that restores
    // the stored language.
    EXPECT_EQ(r->chatPanel()->chatLanguage, other);
    EXPECT_EQ(r->chatPanel()->targetLanguage, other);
    if (saved.isValid())
        store.setValue(QStringLiteral("ChatLanguageCode"), saved);
    else
        store.remove(QStringLiteral("ChatLanguageCode"));
}

} // namespace

TEST_F(LifecycleMoreTest, ALostLinkClearsAndHidesThePollButtons)
{
    LifeRoom* r = make();
    r->show();
    r->onYesNoShow(true);
    YesNoBtnWidget* buttons = r->pollButtons();
    ASSERT_NE(buttons, nullptr);
    // A vote of 1 checks the yes button, giving the loss a choice to clear as well as buttons to
    // hide.
    buttons->setVote(1);
    ASSERT_TRUE(buttons->yesButton()->isChecked());
    ASSERT_TRUE(buttons->isVisible());
    r->onLostRoomConnection();
    EXPECT_FALSE(buttons->yesButton()->isChecked());
    EXPECT_FALSE(buttons->noButton()->isChecked());
    EXPECT_FALSE(buttons->isVisible());
}
