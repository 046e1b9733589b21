// The survey properties dialog on its own: what OK makes of the fields, the question's limit by pane,
// the pre-defined choices, and what closing asks.
#include "base/globals.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "support/modalAnswerer.h"
#include "support/testGuid.h"
#include "ui/content/surveyProperties.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs one dialog at a time and keeps its outcome. open() makes the dialog and hooks its done
// signal, whose handler copies the survey into closed; a test then works the widgets and reads
// closed, which stays readable after the dialog has been deleted. TearDown closes the dialogs a
// test left open, so a failed assertion doesn't hand its windows to the next test.
class SurveyPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override { gFullProductName = QStringLiteral("Ostrel Palvek"); }
    void TearDown() override
    {
        // topLevelWidgets returns its list by value, so closing windows inside the loop doesn't
        // disturb it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("VDialog") || w->inherits("VYesNoDialog") || w->inherits("SurveyProperties"))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A dialog whose clock reads 14 March 2025; what it holds as it closes is kept.
    SurveyProperties* open(int32_t area)
    {
        dialog = new SurveyProperties(Guid(), 0, area, nullptr);
        dialog->setDateSource([] { return QDate(2025, 3, 14); });
        // The handler captures the fixture, so the dialog has to be gone before the fixture is;
        // TearDown closes it and runs deferred deletions in time.
        QObject::connect(dialog, &SurveyProperties::done, [this] { closed = dialog->survey(); });
        return dialog;
    }
    void ok() { QTest::mouseClick(dialog->okButton(), Qt::LeftButton); }

    // Turns null by itself when the dialog is destroyed, so a test can assert that the dialog
    // still lives.
    QPointer<SurveyProperties> dialog;
    // Filled when done is signalled, which also happens on a close without changes; empty means
    // that the dialog has not finished.
    std::optional<SurveyItem> closed;
};

TEST_F(SurveyPropertiesTest, EmptyFieldsGiveTheDatedNameAndTenNumberedAnswers)
{
    open(0);
    ok();
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->name, "Survey Mar-14-2025");
    ASSERT_EQ(closed->answerCount, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(closed->answers[i], QString::number(i + 1));
    EXPECT_TRUE(closed->voteChange);
    EXPECT_EQ(closed->numSelectionsAllowed, 1);
    EXPECT_EQ(closed->displayArea, 0);
}

TEST_F(SurveyPropertiesTest, TypedAnswersCloseUpAndBoundTheSelections)
{
    open(0);
    QTest::keyClicks(dialog->nameEdit(), QStringLiteral("  Lunch  "));
    QTest::keyClicks(dialog->answerEdit(1), QStringLiteral("Pizza"));
    QTest::keyClicks(dialog->answerEdit(4), QStringLiteral(" Sushi "));
    QTest::keyClicks(dialog->answerEdit(8), QStringLiteral("Soup"));
    // Fields 1, 4 and 8 become answers 0, 1 and 2. The choice at index 4 comes back as 3, the
    // number of answers left once the gaps are closed.
    dialog->selectionsBox()->setCurrentIndex(4);
    QTest::mouseClick(dialog->showCountsBox(), Qt::LeftButton);
    // voteChange is on in a new dialog, so this click turns it off, whereas the click on the
    // counts box turns that option on.
    QTest::mouseClick(dialog->voteChangeBox(), Qt::LeftButton);
    QTest::mouseClick(dialog->leftButton(), Qt::LeftButton);
    ok();
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->name, "Lunch");
    ASSERT_EQ(closed->answerCount, 3);
    EXPECT_EQ(closed->answers[0], "Pizza");
    EXPECT_EQ(closed->answers[1], "Sushi");
    EXPECT_EQ(closed->answers[2], "Soup");
    EXPECT_TRUE(closed->answers[3].isEmpty());
    EXPECT_EQ(closed->numSelectionsAllowed, 3);
    EXPECT_TRUE(closed->showCounts);
    EXPECT_FALSE(closed->voteChange);
    EXPECT_EQ(closed->displayArea, 1);
}

TEST_F(SurveyPropertiesTest, TheQuestionLimitIsThatOfThePaneTheDialogOpenedFor)
{
    struct Case {
        int32_t area;
        bool chooseLeft;
        int length;
        bool refused;
    };
    // Both limits are tried at the last accepted length and one beyond: 100 and 101 for area 1,
    // 320 and 321 for area 0. Choosing the left pane in a dialog opened for area 0 keeps the limit
    // of 320.
    const Case cases[] = {
        { 1, false, 101, true },
        { 1, false, 100, false },
        { 0, true, 320, false },
        { 0, true, 321, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        closed.reset();
        open(c.area);
        if (c.chooseLeft)
            QTest::mouseClick(dialog->leftButton(), Qt::LeftButton);
        dialog->questionEdit()->setPlainText(QString(c.length, QLatin1Char('q')));
        QString message;
        // Set up before OK is pressed, so that it is ready when the message opens. The handler
        // reads the text before it closes the box, since the box may not survive the close.
        ModalAnswerer answer([] { return ModalAnswerer::findTopLevel<VDialog>(false); },
            [&message](QWidget* w) {
                message = static_cast<VDialog*>(w)->text();
                w->close();
            });
        ok();
        if (c.refused) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return answer.answered(); }, 3000));
            EXPECT_EQ(message,
                QStringLiteral("Sorry, the length of the survey question is limited to %1.")
                    .arg(c.area == 1 ? 100 : 320));
            EXPECT_FALSE(closed.has_value());
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(dialog->isVisible());
            // A refused OK leaves the dialog open, so the case has to dismiss it before the next
            // one opens another.
            dialog->onCancel();
        } else {
            ASSERT_TRUE(closed.has_value());
            EXPECT_EQ(closed->question.size(), c.length);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SurveyPropertiesTest, PredefinedChoicesFillTheFields)
{
    open(0);
    // Text already in a field must give way: field 7 has to read 8 after the ten-step scale and be
    // empty after Yes/No.
    dialog->answerEdit(7)->setText(QStringLiteral("stale"));
    dialog->setPredefinedChoices(QStringLiteral("Satisfaction scale"));
    EXPECT_EQ(dialog->answerEdit(0)->text(), "1 (Completely dissatisfied)");
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(dialog->answerEdit(i)->text(), QString::number(i + 1));
    EXPECT_EQ(dialog->answerEdit(9)->text(), "10 (Completely satisfied)");
    dialog->setPredefinedChoices(QStringLiteral("Yes/No"));
    EXPECT_EQ(dialog->answerEdit(0)->text(), "Yes");
    EXPECT_EQ(dialog->answerEdit(1)->text(), "No");
    for (int i = 2; i < 10; ++i)
        EXPECT_TRUE(dialog->answerEdit(i)->text().isEmpty()) << i;
    dialog->setPredefinedChoices(QStringLiteral("Agree/Disagree"));
    EXPECT_EQ(dialog->answerEdit(2)->text(), "Neither agree nor disagree");
    EXPECT_TRUE(dialog->answerEdit(5)->text().isEmpty());
    dialog->setPredefinedChoices(QStringLiteral("Pre-defined choices..."));
    EXPECT_TRUE(dialog->answerEdit(0)->text().isEmpty());
}

TEST_F(SurveyPropertiesTest, ClosingAsksOnlyAfterARealEdit)
{
    SurveyItem stored;
    stored.name = QStringLiteral("Lunch");
    stored.question = QStringLiteral("Where?");
    stored.answerCount = 2;
    stored.answers[0] = QStringLiteral("Here");
    stored.answers[1] = QStringLiteral("There");
    const QByteArray block = stored.toDataBlob();
    // The item's data id, 0x40, is also the id of the DBData block below; the item's own id, 1,
    // has to come back in the survey at the end.
    const DBItem item(testsupport::guidOf(1), 7, Guid(), testsupport::guidOf(0x40), 0, stored.name,
        ItemTypeCentreSurvey, block.size(), 0);
    const DBData data(testsupport::guidOf(0x40), ItemTypeCentreSurvey, block.constData(), block.size());

    open(0);
    dialog->loadItem(item, data);
    EXPECT_FALSE(dialog->leftButton()->isEnabled());
    EXPECT_EQ(dialog->answerEdit(1)->text(), "There");
    // Filling the fields from stored data must not count as an edit.
    EXPECT_FALSE(dialog->hasChanges());
    // Only the pane's choice: nothing is asked and nothing saved.
    dialog->leftButton()->setChecked(true);
    dialog->close();
    EXPECT_TRUE(closed.has_value());
    EXPECT_FALSE(ModalAnswerer::findTopLevel<VYesNoDialog>(false));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    closed.reset();
    open(0);
    dialog->loadItem(item, data);
    QTest::keyClicks(dialog->answerEdit(2), QStringLiteral("Nowhere"));
    EXPECT_TRUE(dialog->hasChanges());
    QString question;
    ModalAnswerer answer([] { return ModalAnswerer::findTopLevel<VYesNoDialog>(false); },
        [&question](QWidget* w) {
            auto* yesNo = static_cast<VYesNoDialog*>(w);
            // Joins the texts of all labels, with a bar after each, so the check doesn't depend on
            // which label holds the question.
            for (QLabel* label : yesNo->findChildren<QLabel*>())
                question += label->text() + QLatin1Char('|');
            QTest::mouseClick(yesNo->yesButton(), Qt::LeftButton);
        });
    dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 3000));
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(question.contains("Save changes?")) << question.toStdString();
    EXPECT_EQ(closed->answerCount, 3);
    EXPECT_EQ(closed->answers[2], "Nowhere");
    EXPECT_EQ(closed->itemID, testsupport::guidOf(1));
}

TEST_F(SurveyPropertiesTest, APendingDialogWaitsDisabledAndOkDoesNothing)
{
    // 30 stands where the loaded item in the test above passes its block size, but no block is
    // handed over; the dialog has the item alone.
    const DBItem item(testsupport::guidOf(1), 7, Guid(), testsupport::guidOf(0x40), 0, QStringLiteral("Later"),
        ItemTypeLeftSurvey, 30, 0);
    open(1);
    dialog->loadItemPending(item);
    EXPECT_TRUE(dialog->isPending());
    EXPECT_FALSE(dialog->questionEdit()->isEnabled());
    EXPECT_FALSE(dialog->answerEdit(0)->isEnabled());
    EXPECT_FALSE(dialog->autoStartBox()->isEnabled());
    // Calls the slot directly, so the check covers onOk itself and not just a button that might
    // refuse the click.
    dialog->onOk();
    EXPECT_FALSE(closed.has_value());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
