// Surveys in one room window off the network: the content menu's "&Survey" entry, and an edit or a new
// name saved through the content tree reaching the view that shows the survey.
#include "protocol/opcodes.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "ui/content/surveyProperties.h"
#include "ui/content/surveyView.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/room/contentTreeSupport.h"
#include "ui/room/roomStage.h"
#include "ui/room/timersSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// Paired with OP_CONTENT in sentCount to check that one save leaves the window when the dialog is
// accepted.
constexpr uint16_t kModifyItemData = 71;

// Gives each test its own room window. Tests act through the stage and the content tree, then read
// the view and room->sent. That list keeps growing until it is cleared, so a test clears it right
// before the step it measures.
class SurveysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        room = std::make_unique<ContentRoom>(&host, &model);
        room->grant({ RoomPermission::ModifyContent, RoomPermission::CreateSurveys, RoomPermission::Surveys,
            RoomPermission::NavigateContent, RoomPermission::ContentPanel });
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the views without checking them for null.
        ASSERT_NE(room->stage().centerSurveyView(), nullptr);
        ASSERT_NE(room->stage().leftSurveyView(), nullptr);
    }
    void TearDown() override
    {
        // Dialogs are top-level widgets, so they are looked up by class name and closed while the
        // room still exists. The loop walks a list returned by value, which closing a widget does
        // not disturb.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("VDialog") || w->inherits("VYesNoDialog") || w->inherits("SurveyProperties"))
                w->close();
        room.reset();
        // deleteLater only posts an event, and no event loop runs here. Sending the posted
        // deletions now keeps widgets from reaching the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The survey's record and data in the window's cache, as the room's tree and data results bring them.
    DBItem seedSurvey(const SurveyItem& survey)
    {
        const QByteArray blob = survey.toDataBlob();
        const DBItem item(
            survey.itemID, 6001, Guid(), survey.dataID, 1, survey.name, ItemTypeCentreSurvey, blob.size(), 0);
        room->receiveTree({ item });
        // The null result shows that the block is not cached yet. The call must come before the
        // data result is fed in, because the window keeps blocks it has asked for.
        EXPECT_EQ(room->getData(survey.dataID, ItemTypeCentreSurvey, true), nullptr);
        ObjMsg data(OP_CONTENT);
        data.writeU16(kDataResult);
        DBData(survey.dataID, ItemTypeCentreSurvey, blob.constData(), blob.size()).write(data);
        room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(data)));
        return item;
    }
    // Picks the survey requests by opcode range and keeps the order of sending, so a test can
    // compare whole sequences.
    QList<uint16_t> surveyOpcodesSent() const
    {
        QList<uint16_t> out;
        for (const ContentSent& s : room->sent)
            if (s.opcode >= OP_SURVEY_START && s.opcode <= OP_SURVEY_DATA)
                out << s.opcode;
        return out;
    }

    // The room is built on the model and the host. Members are destroyed in reverse order, so both
    // must stay declared before it.
    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<ContentRoom> room;
};

TEST_F(SurveysTest, TheMenuOffersSurveysWithTheirPermission)
{
    ContentTree* tree = room->contentTree();
    QAction* entry = tree->commandAction(ContentTree::Command::Survey);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "&Survey");
    tree->buildContextMenu(QModelIndex());
    EXPECT_TRUE(tree->addSubmenu()->actions().contains(entry));
    // This shorter list replaces the first grant instead of adding to it. The action object
    // survives, and the rebuilt submenu just leaves it out.
    room->grant({ RoomPermission::ModifyContent, RoomPermission::ContentPanel });
    tree->buildContextMenu(QModelIndex());
    EXPECT_FALSE(tree->addSubmenu()->actions().contains(entry));
}

TEST_F(SurveysTest, AnEditAndANewNameReachTheViewShowingTheSurvey)
{
    SurveyItem survey;
    survey.itemID = itemIdOf(1);
    survey.dataID = dataIdOf(1);
    survey.name = QStringLiteral("Lunch");
    survey.question = QStringLiteral("Where?");
    survey.answerCount = 2;
    survey.answers[0] = QStringLiteral("Here");
    survey.answers[1] = QStringLiteral("There");
    const DBItem item = seedSurvey(survey);
    const QByteArray blob = survey.toDataBlob();
    SurveyView* view = room->stage().centerSurveyView();
    room->stage().loadSurveyItem(item, true);
    room->stage().openSurveyItem(item, DBData(survey.dataID, ItemTypeCentreSurvey, blob.constData(), blob.size()));
    ASSERT_EQ(view->itemId(), survey.itemID);
    // The window is not shown in this test, so isVisible would be false whatever the view did.
    // isVisibleTo tells whether it would show along with the room.
    EXPECT_TRUE(view->isVisibleTo(room.get()));
    EXPECT_EQ(room->content().centreSurveyView, survey.itemID);

    // Edited in the dialog: the room gets the new data, the view stops, clears and resends.
    QPointer<SurveyProperties> dialog = room->contentTree()->openSurveyProperties(survey.itemID);
    ASSERT_TRUE(dialog);
    // seedSurvey already put the data in the cache, so the dialog can fill its fields at once.
    EXPECT_FALSE(dialog->isPending());
    EXPECT_FALSE(dialog->centerButton()->isEnabled());
    EXPECT_EQ(dialog->answerEdit(1)->text(), "There");
    // Index 2 is the first free answer after "Here" at 0 and "There" at 1, so typing there raises
    // the count from 2 to 3.
    QTest::keyClicks(dialog->answerEdit(2), QStringLiteral("Elsewhere"));
    room->sent.clear();
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_EQ(room->sentCount(OP_CONTENT, kModifyItemData), 1);
    EXPECT_EQ(surveyOpcodesSent(), (QList<uint16_t> { OP_SURVEY_CLEAR, OP_SURVEY_DATA }));
    EXPECT_EQ(view->survey().answerCount, 3);
    EXPECT_EQ(view->answerLabel(2)->text(), "Elsewhere");
    EXPECT_EQ(room->contentTree()->surveyDialog(), nullptr);

    // Renamed: the view's title follows and the definition goes out again.
    room->sent.clear();
    // Unlike the edit above, a rename sends no OP_SURVEY_CLEAR before the data.
    room->contentTree()->renameContent(survey.itemID, QStringLiteral("Dinner"));
    EXPECT_EQ(view->titleLabel()->text(), "Dinner");
    EXPECT_EQ(surveyOpcodesSent(), QList<uint16_t> { OP_SURVEY_DATA });

    // Closed: the stage forgets the survey.
    view->closeSurvey();
    EXPECT_FALSE(view->isVisibleTo(room.get()));
    EXPECT_FALSE(room->content().centreSurveyView.isNotNull());
}

} // namespace
