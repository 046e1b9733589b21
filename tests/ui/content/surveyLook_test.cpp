// The survey views running with shared results, and the properties dialog, at both scales: saved as
// PNG files to look at, with every label and button text shown whole.
#include "base/globals.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "surveyTestSupport.h"
#include "ui/content/surveyProperties.h"
#include "ui/content/surveyView.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/sharedFonts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <gtest/gtest.h>

using namespace surveytest;

namespace {

TEST(SurveyLook, RunningViewsWithSharedResultsAndTheDialog)
{
    // The whole body runs once per scale, so the room, the survey and the widgets are built afresh
    // for the current factor s.
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        const double s = uiScaleFactor(QGuiApplication::primaryScreen());
        RecordingRoomApi room;
        grant(room, { 99, 39, 58 });
        SurveyItem survey = surveyOf(4, 1, true, true);
        survey.answers[3] = QStringLiteral("Somewhere with a long name that wraps onto the next line");
        const QByteArray block = survey.toDataBlob();
        // The counts add up to the 8 voters passed to showResults, so the fourth answer's 4 votes
        // make 4 * 100 / 8 = 50 percent, the label checked below. The 10 participants don't enter
        // that figure.
        const uint32_t counts[SurveyView::kAnswers] = { 3, 1, 0, 4 };
        // Returns nothing, as ASSERT_FALSE needs a void function; a failed picture leaves this
        // lambda alone and the next call still runs.
        auto picture = [&](bool left, const QString& name, int width, int height) {
            SurveyView view(&room, nullptr, left);
            view.applyScaleFactor(s);
            view.onSurveyData(
                survey.itemID, survey.name, block.size(), reinterpret_cast<const uint8_t*>(block.constData()));
            view.setPageNumbers(3, 7);
            view.onSurveyStarted();
            view.setResultsShared(true);
            view.voteButton(3)->setSelected(true);
            view.showResults(10, 8, counts);
            // Callers pass sizes for scale 1; they grow with the factor given to applyScaleFactor.
            view.resize(int(width * s), int(height * s));
            view.show();
            // Lets the queued show and layout events run before the picture is taken.
            QApplication::processEvents();
            const QImage shot = testsupport::savedPicture(&view, name);
            ASSERT_FALSE(shot.isNull()) << name.toStdString();
            testsupport::expectTextsShown(&view, shot);
            EXPECT_EQ(view.resultLabel(3)->text(), "(4) 50%");
        };
        picture(false, QStringLiteral("survey.centre.shared"), 620, 380);
        picture(true, QStringLiteral("survey.left.shared"), 300, 420);

        auto* dialog = new SurveyProperties(Guid(), 0, 0, nullptr);
        dialog->nameEdit()->setText(QStringLiteral("Lunch"));
        dialog->questionEdit()->setPlainText(QStringLiteral("Where shall we eat on Friday?"));
        dialog->setPredefinedChoices(QStringLiteral("Agree/Disagree"));
        QApplication::processEvents();
        const QImage shot = testsupport::savedPicture(dialog, QStringLiteral("surveyProperties.new"));
        ASSERT_FALSE(shot.isNull());
        testsupport::expectTextsShown(dialog, shot);
        dialog->onCancel();
        // processEvents leaves deferred deletions in the queue, so they are run here by type;
        // otherwise a closed dialog could still exist at the next scale.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

} // namespace
