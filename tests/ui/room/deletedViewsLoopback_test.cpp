// Two room windows over the loopback room server: A deletes items from its tree that A does not show,
// and B's timers, surveys and business card showing them close when the room's delete results arrive.
// B tells the room nothing of those closes. Deleting all room content closes those views in both windows.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "ui/content/contentDialogs.h"
#include "ui/content/contentTree.h"
#include "ui/content/profileView.h"
#include "ui/content/surveyTestSupport.h"
#include "ui/content/surveyView.h"
#include "ui/content/timerView.h"
#include "ui/room/roomStage.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Folder 1 holds a centre timer (2), a left timer (3) and a left survey (4); a centre survey (5) and a
// business card (6) are at the top level.
const int kFolder = 1, kCentreTimer = 2, kLeftTimer = 3, kLeftSurvey = 4, kCentreSurvey = 5, kCard = 6;

class DeletedViewsLoopbackTest : public TwoContentWindowsTest<LoopbackRoomWindow> {
protected:
    void enterBoth()
    {
        const std::vector<SeededItem> items { { contentItem(kFolder, ItemTypeFolder, 0, 0, "Folder"), {} },
            { contentItem(kCentreTimer, ItemTypeCentreTimer, kFolder, 0, "Tea"), {} },
            { contentItem(kLeftTimer, ItemTypeLeftTimer, kFolder, 1, "Break"), {} },
            { contentItem(kLeftSurvey, ItemTypeLeftSurvey, kFolder, 2, "Lunch"), {} },
            { contentItem(kCentreSurvey, ItemTypeCentreSurvey, 0, 1, "Dinner"), {} },
            { contentItem(kCard, ItemTypeBusinessCard, 0, 2, "Ann"), {} } };
        const QByteArray viewer = permissionBytes(
            { RoomPermission::ContentPanel, RoomPermission::NavigateContent, RoomPermission::Timers });
        ASSERT_NO_FATAL_FAILURE(enterSeeded(items,
            permissionBytes({ RoomPermission::ModifyContent, RoomPermission::ContentPanel,
                RoomPermission::NavigateContent, RoomPermission::DeleteContent }),
            viewer));
        ASSERT_NO_FATAL_FAILURE(waitForTrees(RoomPermission::ContentPanel, kCard));
        ASSERT_NO_FATAL_FAILURE(waitForItemInBoth(kLeftSurvey));
        for (LoopbackRoomWindow* w : windows) {
            w->applyPermissions();
            w->resize(900, 640);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
    }
    // The window's view shows the survey item as the room's item and data show it (B's by default).
    void showSurvey(int n, int type, int area, LoopbackRoomWindow* w = nullptr)
    {
        if (!w)
            w = b();
        SurveyItem survey = surveytest::surveyOf(2, 1, false);
        survey.itemID = itemIdOf(n);
        survey.dataID = dataIdOf(n);
        survey.displayArea = area;
        DBItem item;
        item.itemID = itemIdOf(n);
        ASSERT_TRUE(w->getItem(item));
        const QByteArray block = survey.toDataBlob();
        w->stage().loadSurveyItem(item, false);
        w->stage().openSurveyItem(item, DBData(survey.dataID, uint8_t(type), block.constData(), block.size()));
    }
    // What B sent the room that would close a timer, survey or card.
    int closesSentByB()
    {
        int n = 0;
        for (const auto& t : server().traffic())
            if (t.incoming && t.userId == b()->localUserId()
                && (t.opcode == OP_TIMER_STOP || t.opcode == OP_SURVEY_STOP || t.opcode == OP_CLOSE_PROFILE_ITEM))
                ++n;
        return n;
    }
};

TEST_F(DeletedViewsLoopbackTest, AnotherMembersDeletionClosesTheViewsShowingTheDeletedItems)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    // B shows both timers (the room's states), the left survey and the card; A shows none of them.
    b()->stage().centerTimerView()->applyTimerState(itemIdOf(kCentreTimer), 0, "Tea", "", 5, 3, false, true, false);
    b()->stage().leftTimerView()->applyTimerState(itemIdOf(kLeftTimer), 1, "Break", "", 10, 0, true, false, false);
    ASSERT_NO_FATAL_FAILURE(showSurvey(kLeftSurvey, ItemTypeLeftSurvey, SurveyItem::kLeftArea));
    b()->onOpenProfileItem(itemIdOf(kCard), QStringLiteral("Ann"), 0, nullptr);
    ProfileView* card = b()->stage().profileView();
    for (QWidget* view : std::initializer_list<QWidget*> {
             b()->stage().centerTimerView(), b()->stage().leftTimerView(), b()->stage().leftSurveyView(), card })
        ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(b()->content().centreTimerView, itemIdOf(kCentreTimer));
    EXPECT_EQ(b()->content().leftTimerView, itemIdOf(kLeftTimer));
    EXPECT_EQ(b()->content().leftSurveyView, itemIdOf(kLeftSurvey));
    EXPECT_EQ(b()->content().businessCardView, itemIdOf(kCard));
    for (QWidget* view : std::initializer_list<QWidget*> { a()->stage().centerTimerView(), a()->stage().leftTimerView(),
             a()->stage().leftSurveyView(), a()->stage().profileView() })
        ASSERT_FALSE(view->isVisible());
    server().clearTraffic();

    // A deletes the folder: the room's results close B's timers and left survey; the card stays.
    a()->deleteContentItem(itemIdOf(kFolder), ItemTypeFolder, false);
    ASSERT_TRUE(runUntil([&] { return !b()->findContentItem(itemIdOf(kFolder)); }));
    EXPECT_FALSE(b()->stage().centerTimerView()->isVisible());
    EXPECT_FALSE(b()->stage().leftTimerView()->isVisible());
    EXPECT_FALSE(b()->stage().leftSurveyView()->isVisible());
    EXPECT_FALSE(b()->content().centreTimerView.isNotNull());
    EXPECT_FALSE(b()->content().leftTimerView.isNotNull());
    EXPECT_FALSE(b()->content().leftSurveyView.isNotNull());
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(b()->content().businessCardView, itemIdOf(kCard));
    // A late state of the deleted timer shows nothing again.
    b()->onTimerState(itemIdOf(kCentreTimer), 0, "Tea", "", 5, 2, false, true, false);
    EXPECT_FALSE(b()->stage().centerTimerView()->isVisible());

    // The card, then the centre survey, each deleted by A.
    a()->deleteContentItem(itemIdOf(kCard), ItemTypeBusinessCard, false);
    ASSERT_TRUE(runUntil([&] { return !b()->findContentItem(itemIdOf(kCard)); }));
    EXPECT_FALSE(card->isVisible());
    EXPECT_FALSE(b()->content().businessCardView.isNotNull());
    ASSERT_NO_FATAL_FAILURE(showSurvey(kCentreSurvey, ItemTypeCentreSurvey, SurveyItem::kCentreArea));
    ASSERT_TRUE(b()->stage().centerSurveyView()->isVisible());
    a()->deleteContentItem(itemIdOf(kCentreSurvey), ItemTypeCentreSurvey, false);
    ASSERT_TRUE(runUntil([&] { return !b()->findContentItem(itemIdOf(kCentreSurvey)); }));
    EXPECT_FALSE(b()->stage().centerSurveyView()->isVisible());
    EXPECT_FALSE(b()->content().centreSurveyView.isNotNull());

    ASSERT_TRUE(serverHasAllFrom(b()));
    EXPECT_EQ(closesSentByB(), 0);
}

// Delete all, confirmed in A's dialog: the survey on both stages and the card in both left panes close,
// A's at once and B's when the room says all content went.
TEST_F(DeletedViewsLoopbackTest, DeletingAllContentClosesTheViewsInBothWindows)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    for (LoopbackRoomWindow* w : windows) {
        ASSERT_NO_FATAL_FAILURE(showSurvey(kCentreSurvey, ItemTypeCentreSurvey, SurveyItem::kCentreArea, w));
        w->onOpenProfileItem(itemIdOf(kCard), QStringLiteral("Ann"), 0, nullptr);
        ASSERT_TRUE(w->stage().centerSurveyView()->isVisible());
        ASSERT_TRUE(w->stage().profileView()->isVisible());
    }
    ContentTree* tree = a()->contentTree();
    tree->onDeleteAll();
    VerifyDeleteAllContentDlg* confirm = tree->deleteAllDialog();
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->deleteButton(), Qt::LeftButton);
    EXPECT_FALSE(a()->stage().centerSurveyView()->isVisible());
    EXPECT_FALSE(a()->stage().profileView()->isVisible());
    // Both trees empty once the room's answer is in; by then every view of the deleted items is closed.
    ASSERT_TRUE(
        runUntil([&] { return !a()->findContentItem(itemIdOf(kCard)) && !b()->findContentItem(itemIdOf(kCard)); }));
    for (LoopbackRoomWindow* w : windows) {
        EXPECT_FALSE(w->stage().centerSurveyView()->isVisible()) << w->userName().toStdString();
        EXPECT_FALSE(w->stage().profileView()->isVisible()) << w->userName().toStdString();
        EXPECT_FALSE(w->content().centreSurveyView.isNotNull()) << w->userName().toStdString();
        EXPECT_FALSE(w->content().businessCardView.isNotNull()) << w->userName().toStdString();
    }
}

} // namespace
