/*
 * Types, pastes and sets text in a VTextEdit, then checks what it keeps and how often it tells the
 * user about a limit. A limit message is a VDialog left open as a top-level window, so results are
 * read in two places: the edit's plain text, and the open boxes that takeMessages finds by their
 * exact wording. Counting also closes those boxes, so a count covers just the ones raised since
 * the last. The edit is a child of a stack widget, which deletes it when the test ends.
 */
#include "ui/foundation/limitedTextEdit.h"

#include "support/requiredTools.h"
#include "ui/foundation/vDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

namespace {

// Message boxes raised so far and still open, closed and counted.
int takeMessages(const QString& text)
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<VDialog*>(w);
        if (d && d->isVisible() && d->text() == text) {
            ++n;
            d->okButton()->click();
        }
    }
    // Runs pending deleteLater calls now, as no event loop runs between a test's steps; a closed
    // box waiting for one would otherwise linger among the top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return n;
}

const QString kLinesMessage = QStringLiteral("The text can only have 3 lines");
const QString kLengthMessage = QStringLiteral("The text is too long (150 characters max)");

TEST(VTextEdit, ReturnInTheThirdLineIsRefusedWithOneMessage)
{
    QWidget owner;
    auto* edit = new VTextEdit(&owner);
    EXPECT_EQ(edit->maxLines(), 3);
    EXPECT_EQ(edit->maxChars(), 150);
    QTest::keyClicks(edit, QStringLiteral("one"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("two"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("three"));
    EXPECT_EQ(takeMessages(kLinesMessage), 0);

    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(takeMessages(kLinesMessage), 1);
    // Each new try is refused and told again.
    edit->moveCursor(QTextCursor::End);
    // The refused Return left the cursor at the start, so it had to go back to the end for this
    // try to repeat the first one.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(takeMessages(kLinesMessage), 1);
}

TEST(VTextEdit, ATextStayingAtTheLineLimitIsToldOnce)
{
    QWidget owner;
    auto* edit = new VTextEdit(&owner);
    // The text gets over the limit by setPlainText here, with no Return that could be refused.
    edit->setPlainText(QStringLiteral("a\nb\nc\nd"));
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(takeMessages(kLinesMessage), 1);
    // Arrows and letters while it stays at the limit raise nothing more.
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClicks(edit, QStringLiteral("xy"));
    EXPECT_EQ(takeMessages(kLinesMessage), 0);
    // Below the limit and back over it: told again.
    edit->setPlainText(QStringLiteral("a\nb"));
    // One key is handled while the text has two lines, so the edit has met a text below the limit
    // before the four lines return.
    QTest::keyClick(edit, Qt::Key_Right);
    edit->setPlainText(QStringLiteral("a\nb\nc\nd"));
    QTest::keyClick(edit, Qt::Key_Right);
    EXPECT_EQ(takeMessages(kLinesMessage), 1);
}

TEST(VTextEdit, LengthLimitCutsAndTells)
{
    QWidget owner;
    auto* edit = new VTextEdit(&owner);
    QTest::keyClicks(edit, QString(150, QLatin1Char('x')));
    EXPECT_EQ(takeMessages(kLengthMessage), 0);
    QTest::keyClicks(edit, QStringLiteral("y"));
    EXPECT_EQ(edit->toPlainText(), QString(150, QLatin1Char('x')));
    EXPECT_EQ(takeMessages(kLengthMessage), 1);

    // A paste by the keyboard shortcut is a key press too: the first 150 are kept.
    edit->clear();
    QString pasted;
    // The letters cycle, so the two ends differ: the first 150 start with a, while the last 150
    // start at index 50, and 50 % 26 = 24 gives y.
    for (int i = 0; i < 200; ++i)
        pasted += QChar(QLatin1Char('a' + i % 26));
    QApplication::clipboard()->setText(pasted);
    if (QApplication::clipboard()->text() != pasted)
        SKIP_OR_FAIL_WITHOUT_TOOL() << "no clipboard on this platform";
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), pasted.left(150));
    EXPECT_EQ(takeMessages(kLengthMessage), 1);
}

TEST(VTextEdit, OtherLimitsAndTheOwnerAsParent)
{
    QWidget owner;
    auto* edit = new VTextEdit(&owner);
    edit->setMaxLines(1);
    edit->setMaxChars(5);
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("ab"));
    VDialog* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Looks the box up without closing it, as its wording and parent are still to be checked.
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
            box = d;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("The text can only have 1 lines"));
    EXPECT_EQ(box->parentWidget(), &owner);
    box->okButton()->click();
    // Setting the text put the cursor at the start.
    EXPECT_EQ(edit->textCursor().position(), 0);
    edit->moveCursor(QTextCursor::End);
    // Three letters fill ab up to the five allowed; f is the sixth, is cut and raises the one
    // message.
    QTest::keyClicks(edit, QStringLiteral("cdef"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abcde"));
    EXPECT_EQ(takeMessages(QStringLiteral("The text is too long (5 characters max)")), 1);
}

} // namespace
