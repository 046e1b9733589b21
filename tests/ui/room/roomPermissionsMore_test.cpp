// More of the permission run: the Invite menu's entries and the room key label, the main window's
// speech translation, and the question manager's rights with its count of new questions.
#include "roomLifecycleSupport.h"
#include "store/permissionIds.h"
#include "ui/foundation/customButtons.h"
#include "ui/models/managerItems.h"
#include "ui/models/vStandardItemModel.h"
#include "ui/room/questionMgr.h"
#include "ui/room/roomChatTab.h"

#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// The same id goes to the room window and to its row in the room list, which is what ties the
// window to its quick key. The speech translation test also expects this id in the host's record
// of starts.
constexpr uint64_t kRoom = 4242;

// Tests build a window with make, run applyPermissions themselves and then read the widgets. The
// window holds pointers to model and host, so room is declared last and is destroyed before them.
class PermissionMoreTest : public ::testing::Test {
protected:
    void SetUp() override { gFullProductName = QStringLiteral("Ostrel Palvek"); }
    void TearDown() override
    {
        // The window goes while its host and model are still alive. No event loop runs between
        // tests, so the deferred deletions it leaves behind are then delivered by hand instead of
        // leaking into the next test.
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    LifeRoom* make(int kind, int role, std::initializer_list<RoomPermission> permissions, bool connected = true)
    {
        // The new window is built before the old one is destroyed, so both exist for a moment.
        // After that, a pointer or access object kept from an earlier make is dangling.
        room = std::make_unique<LifeRoom>(kind, &host, &model);
        room->setRoomId(kRoom);
        room->setMeetingRole(role);
        const QByteArray bytes = permissionBytes(permissions);
        // The length travels in a single byte, so the encoded permissions must not exceed 255
        // bytes.
        room->setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
        room->connected = connected ? 1 : 0;
        return room.get();
    }
    // The room's row of the manager's room list, with a quick key an hour away from its expiry.
    RoomItem* listRoom(const QString& key)
    {
        auto* item = new RoomItem(QStringLiteral("Sales"), kRoom);
        if (!key.isEmpty())
            item->setQuickKey(key, 1, QDateTime::currentDateTime().addSecs(3600));
        model.roomsModel()->appendRow(item);
        return item;
    }

    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<LifeRoom> room;
};

TEST_F(PermissionMoreTest, TheInviteMenuAndTheRoomKeyFollowTheInviteEntries)
{
    struct Case {
        const char* name;
        int kind;
        std::initializer_list<RoomPermission> permissions;
        bool entries;
    };
    // Any one of the four invite rights is enough in a room of kind 2. In kinds 3 and 77 even
    // three of them together give nothing, so the kind outranks the rights.
    const Case cases[] = {
        { "invite by e-mail", 2, { RoomPermission::Invite }, true },
        { "quick keys", 2, { RoomPermission::CreateKeys }, true },
        { "events", 2, { RoomPermission::Events }, true },
        { "persistent keys", 2, { RoomPermission::PersistentKeys }, true },
        { "no invite right", 2, { RoomPermission::RoomChat, RoomPermission::People }, false },
        { "breakout room", 3, { RoomPermission::Invite, RoomPermission::CreateKeys, RoomPermission::PersistentKeys },
            false },
        { "private call", 77, { RoomPermission::Invite, RoomPermission::CreateKeys, RoomPermission::PersistentKeys },
            false },
    };
    // One row serves all seven cases, because the model belongs to the fixture and outlives each
    // case's window.
    listRoom(QStringLiteral("K-77"));
    for (const Case& c : cases) {
        LifeRoom* r = make(c.kind, 1, c.permissions);
        RoomWidgetTestAccess a(r);
        r->applyPermissions();
        EXPECT_EQ(a.inviteMenu()->menuAction()->isVisible(), c.entries) << c.name;
        // isHidden reads the label's own state. isVisible would be false in every case, since the
        // window itself is not put on screen.
        EXPECT_EQ(!a.quickKeyLabel()->isHidden(), c.entries) << c.name;
        // The key shown is the room list's.
        EXPECT_EQ(a.quickKeyLabel()->text(), c.entries ? QStringLiteral("K-77") : QString()) << c.name;
    }
}

TEST_F(PermissionMoreTest, WithdrawingTheInviteRightsHidesTheShownKey)
{
    listRoom(QStringLiteral("K-78"));
    LifeRoom* r = make(2, 1, { RoomPermission::CreateKeys });
    RoomWidgetTestAccess a(r);
    r->applyPermissions();
    // Asserted, because without a key on display the checks after the withdrawal would pass
    // without proving anything.
    ASSERT_EQ(a.quickKeyLabel()->text(), QStringLiteral("K-78"));
    ASSERT_FALSE(a.quickKeyLabel()->isHidden());
    // An empty list is still encoded and handed over like any other set; it replaces the earlier
    // rights, and the next run has to take back what the first one showed.
    const QByteArray none = permissionBytes({});
    r->setOwnPermissionBytes(uint8_t(none.size()), reinterpret_cast<const uint8_t*>(none.constData()));
    r->applyPermissions();
    EXPECT_TRUE(a.quickKeyLabel()->isHidden());
    EXPECT_FALSE(a.inviteMenu()->menuAction()->isVisible());
}

TEST_F(PermissionMoreTest, ARoomWithoutAKeyInTheListShowsNoKey)
{
    // The row exists but setQuickKey is skipped, so this covers a listed room without a key, not a
    // room missing from the list.
    listRoom(QString());
    LifeRoom* r = make(2, 1, { RoomPermission::Invite, RoomPermission::CreateKeys });
    RoomWidgetTestAccess a(r);
    r->applyPermissions();
    EXPECT_TRUE(a.inviteMenu()->menuAction()->isVisible());
    // The label goes with the entries, but has nothing to show.
    EXPECT_TRUE(a.quickKeyLabel()->text().isEmpty());
    EXPECT_TRUE(a.quickKeyLabel()->isHidden());
}

TEST_F(PermissionMoreTest, ChatTranslationStartsTheMainWindowsSpeechTranslation)
{
    struct Case {
        const char* name;
        std::initializer_list<RoomPermission> permissions;
        bool connected;
        QList<uint64_t> starts;
    };
    // The whole list is compared: { kRoom } asks for exactly one start with this room's id, and an
    // empty list for none at all.
    const Case cases[] = {
        { "translation granted", { RoomPermission::RoomChat, RoomPermission::ChatTranslation }, true, { kRoom } },
        { "no translation", { RoomPermission::RoomChat }, true, {} },
        { "not connected yet", { RoomPermission::RoomChat, RoomPermission::ChatTranslation }, false, {} },
    };
    for (const Case& c : cases) {
        // The host is shared by all cases. Without clearing, the start recorded by the first case
        // would still be there when the second expects an empty list.
        host.speechStarts.clear();
        make(2, 1, c.permissions, c.connected)->applyPermissions();
        EXPECT_EQ(host.speechStarts, c.starts) << c.name;
    }
}

TEST_F(PermissionMoreTest, TheQuestionManagerTakesItsRights)
{
    struct Case {
        const char* name;
        std::initializer_list<RoomPermission> permissions;
        bool add, answer, viewAll, remove;
    };
    // Each right sets one flag and implies no other: DeleteQuestions with AddAnswers gives remove
    // and answer, while add and viewAll stay false.
    const Case cases[] = {
        { "everything",
            { RoomPermission::ViewAllQuestions, RoomPermission::AddQuestions, RoomPermission::DeleteQuestions,
                RoomPermission::AddAnswers },
            true, true, true, true },
        { "ask only", { RoomPermission::AddQuestions }, true, false, false, false },
        { "answer and delete", { RoomPermission::DeleteQuestions, RoomPermission::AddAnswers }, false, true, false,
            true },
        { "view all", { RoomPermission::ViewAllQuestions }, false, false, true, false },
        { "nothing", {}, false, false, false, false },
    };
    for (const Case& c : cases) {
        LifeRoom* r = make(2, 1, c.permissions);
        r->applyPermissions();
        QuestionMgr* q = r->questionMgr();
        // A plain expectation would carry on and dereference the null pointer below.
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->canAddQuestions(), c.add) << c.name;
        EXPECT_EQ(q->canAnswer(), c.answer) << c.name;
        EXPECT_EQ(q->viewAllQuestions(), c.viewAll) << c.name;
        EXPECT_EQ(q->canDeleteQuestions(), c.remove) << c.name;
    }
}

TEST_F(PermissionMoreTest, TheQuestionsButtonCountsNewQuestionsOnlyForThoseWhoSeeThemAll)
{
    // count is the number on the button's badge, unreadAfter what the manager itself still holds
    // after the run. They differ for someone who may only ask: badge 0, manager 3.
    struct Case {
        const char* name;
        std::initializer_list<RoomPermission> permissions;
        bool open;
        int count;
        int unreadAfter;
    };
    const Case cases[] = {
        { "closed, sees all",
            { RoomPermission::RoomChat, RoomPermission::ViewAllQuestions, RoomPermission::AddQuestions }, false, 3, 3 },
        { "closed, asks only", { RoomPermission::RoomChat, RoomPermission::AddQuestions }, false, 0, 3 },
        // Open: nothing to count, and whoever sees all has seen them.
        { "open, sees all",
            { RoomPermission::RoomChat, RoomPermission::ViewAllQuestions, RoomPermission::AddQuestions }, true, 0, 0 },
        { "open, asks only", { RoomPermission::RoomChat, RoomPermission::AddQuestions }, true, 0, 3 },
    };
    for (const Case& c : cases) {
        LifeRoom* r = make(2, 1, c.permissions);
        RoomWidgetTestAccess a(r);
        r->applyPermissions();
        if (c.open) {
            // The tab is opened before the unread count is set, so the second run finds the
            // questions already in view. isVisibleTo asks whether the manager would be visible if
            // the window were, as the window stays off screen.
            r->chatTab()->onQuestionTab();
            r->chatTab()->show();
            ASSERT_TRUE(r->questionMgr()->isVisibleTo(r)) << c.name;
        }
        r->questionMgr()->setUnreadCount(3);
        // This run turns the unread count into the badge. With 3 unread and the right to see all,
        // a closed tab gives badge 3 and keeps 3, while an open one clears both to 0.
        r->applyPermissions();
        auto* button = static_cast<AlertButton*>(a.questionsButton());
        EXPECT_EQ(button->cornerBadge().count, c.count) << c.name;
        EXPECT_EQ(r->questionMgr()->unreadCount(), c.unreadAfter) << c.name;
    }
}

} // namespace
