// Two room windows over the loopback room server, which counts the votes: a survey made and started in
// one window shows in the other, a vote there comes back as results in both, sharing shows them to the
// voter, a clear resets both, the results save as HTML and closing hides the other's view.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "roomChatSupport.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "timersSupport.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/surveyProperties.h"
#include "ui/content/surveyView.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/room/roomStage.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

using SurveyWindow = LoopbackRoomWindow;

class SurveysLoopbackTest : public TwoContentWindowsTest<SurveyWindow> {
protected:
    void enterBoth()
    {
        ASSERT_NO_FATAL_FAILURE(enterSeeded({},
            permissionBytes(
                { RoomPermission::ModifyContent, RoomPermission::ContentPanel, RoomPermission::NavigateContent,
                    RoomPermission::CreateSurveys, RoomPermission::Surveys, RoomPermission::Export }),
            permissionBytes({ RoomPermission::ContentPanel, RoomPermission::NavigateContent })));
        ASSERT_NO_FATAL_FAILURE(waitForPermissions(RoomPermission::Surveys, RoomPermission::ContentPanel));
        for (SurveyWindow* w : windows) {
            w->applyPermissions();
            w->resize(900, 640);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
    }
    bool bothShowPercent(int answer, int percent)
    {
        for (SurveyWindow* w : windows)
            if (w->stage().centerSurveyView()->bar(answer)->value() != percent)
                return false;
        return true;
    }
};

TEST_F(SurveysLoopbackTest, AVoteInOneWindowComesBackAsResultsInBoth)
{
    enterBoth();
    if (HasFatalFailure())
        return;

    // A makes the survey in the content tree's dialog.
    QPointer<SurveyProperties> dialog = a()->contentTree()->openNewSurvey(Guid(), 0, 0);
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->nameEdit(), QStringLiteral("Lunch"));
    dialog->questionEdit()->setPlainText(QStringLiteral("Where to eat?"));
    QTest::keyClicks(dialog->answerEdit(0), QStringLiteral("Pizza"));
    QTest::keyClicks(dialog->answerEdit(1), QStringLiteral("Sushi"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog);
    const SurveyItem made = dialog->survey();
    ASSERT_TRUE(made.itemID.isNotNull());
    ASSERT_TRUE(runUntil([&] { return b()->findContentItem(made.itemID) != nullptr; }));
    EXPECT_EQ(b()->findContentItem(made.itemID)->data(kContentTypeRole).toInt(), ItemTypeCentreSurvey);

    // A opens it in the centre as the stage does, with its item and data, and starts it.
    DBItem item;
    item.itemID = made.itemID;
    ASSERT_TRUE(a()->getItem(item));
    const QByteArray block = made.toDataBlob();
    a()->stage().loadSurveyItem(item, true);
    a()->stage().openSurveyItem(item, DBData(made.dataID, ItemTypeCentreSurvey, block.constData(), block.size()));
    SurveyView* viewA = a()->stage().centerSurveyView();
    SurveyView* viewB = b()->stage().centerSurveyView();
    ASSERT_TRUE(viewA->isVisible());
    EXPECT_FALSE(viewB->isVisible());
    QTest::mouseClick(viewA->startStopButton(), Qt::LeftButton);
    EXPECT_TRUE(viewA->isRunning());

    // B's centre view appears with the question and the buttons to vote with.
    ASSERT_TRUE(runUntil([&] { return viewB->isVisible() && viewB->isRunning(); }));
    EXPECT_EQ(b()->content().centreSurveyView, made.itemID);
    EXPECT_EQ(viewB->questionLabel()->text(), "Where to eat?");
    EXPECT_EQ(viewB->answerLabel(1)->text(), "Sushi");
    EXPECT_TRUE(viewB->voteButton(0)->isEnabled());
    EXPECT_TRUE(viewB->voteButton(1)->isEnabled());
    EXPECT_FALSE(viewB->voteButton(2)->isVisibleTo(viewB));
    EXPECT_FALSE(viewB->startStopButton()->isVisibleTo(viewB));

    // B votes for Sushi; the room's count reaches both views. B sees no bars until A shares.
    QTest::mouseClick(viewB->voteButton(1), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bothShowPercent(1, 100); }));
    EXPECT_TRUE(bothShowPercent(0, 0));
    EXPECT_EQ(server().surveyVotes(kTwoClientRoom, made.itemID).value(kTwoClientSecondUser), QSet<uint32_t> { 1 });
    EXPECT_TRUE(viewA->bar(1)->isVisibleTo(viewA));
    EXPECT_FALSE(viewA->bar(1)->isShared());
    EXPECT_FALSE(viewB->bar(1)->isVisibleTo(viewB));
    EXPECT_EQ(viewA->participationLabel()->text(), "50% Participation");
    QTest::mouseClick(viewA->shareButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return viewB->resultsShared(); }));
    EXPECT_TRUE(viewB->bar(1)->isVisibleTo(viewB));
    EXPECT_TRUE(viewB->bar(1)->isShared());
    EXPECT_TRUE(viewA->bar(1)->isShared());

    // A saves the results.
    QTemporaryDir dir;
    const QString path = dir.filePath("lunch.html");
    viewA->saveToFile(path);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray page = saved.readAll();
    EXPECT_TRUE(page.contains("<tr><td>Sushi</td>\r\n<td ALIGN=\"right\">100%</td>")) << page.constData();

    // A clears: both reset on the room's copy.
    QTest::mouseClick(viewA->clearButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bothShowPercent(1, 0) && !viewB->voteButton(1)->isSelected(); }));
    EXPECT_TRUE(viewB->voteButton(0)->isEnabled());
    EXPECT_TRUE(server().surveyVotes(kTwoClientRoom, made.itemID).isEmpty());

    // A closes: B's view hides and its stage forgets the survey.
    QTest::mouseClick(viewA->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(viewA->isVisible());
    ASSERT_TRUE(runUntil([&] { return !viewB->isVisible(); }));
    EXPECT_FALSE(b()->content().centreSurveyView.isNotNull());
    EXPECT_EQ(viewB->lastItemId(), made.itemID);
}

} // namespace
