// The questions panel at both scales, with answers open and an answer being typed.
#include "questionMgrSupport.h"
#include "support/scaledRuns.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace questiontest;

namespace {

void panelWithAnEditor()
{
    PanelFixture f;
    f.add(question(1, QStringLiteral("Will the slides be shared after the meeting?"), QStringLiteral("Ann"), kAnnId));
    f.add(answer(2, 1, QStringLiteral("Yes, they go to the handouts folder tonight."), QStringLiteral("Bo"), 3002));
    f.add(question(3, QStringLiteral("Is there a recording of the first part, and where can we find it?"),
        QStringLiteral("Cara Test"), kOwnId));
    f.add(answer(4, 3, QStringLiteral("The recording starts with the second half."), QStringLiteral("Ann"), kAnnId));
    f.add(question(5, QStringLiteral("Short one"), QStringLiteral("Dev"), 3003));
    f.tree()->expandAll();
    // A new answer started from the "Answer" column, and typed into.
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, {}, f.centre(f.model()->index(0, kQuestionAnswerColumn)));
    QApplication::processEvents();
    QuestionEdit* edit = f.editor();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("Typing an answer"));
    QApplication::processEvents();
    EXPECT_FALSE(testsupport::saveGrab(&f.tab, QStringLiteral("QuestionMgr.panel")).isEmpty());
    // The editor sits inside the new answer row.
    EXPECT_TRUE(f.tree()->viewport()->rect().contains(edit->geometry().center()));
}

TEST(QuestionMgrLook, AnswersOpenAndAnEditorActiveAtBothScales)
{
    testsupport::runAtBothScales(panelWithAnEditor);
}

} // namespace
