/*
 * Types text into a modal editor dialog, ends it in different ways and checks which of two signals
 * comes out. OK either accepts the text or refuses it with a message box and leaves the dialog
 * open; Cancel, Escape and closing the window emit dlgClosed instead. Limits are 150 characters
 * and 2 lines, and lines are counted on the text after its markup is reduced. pressOk() runs one
 * whole attempt and returns a copy of everything worth checking.
 */
#include "ui/foundation/editTextDialog.h"

#include "ui/foundation/limitedTextEdit.h"
#include "ui/foundation/vDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

namespace {

// The visible message boxes, closed once read.
QStringList takeMessages()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible()) {
            texts << d->text();
            d->close();
        }
    }
    // Deletions posted by close() are carried out here, after the loop has finished with its
    // pointers. No event loop runs between the steps to do it, and a closed box should not linger
    // into the next attempt.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return texts;
}

// Holds values, not pointers, because the dialog is destroyed when pressOk() returns.
struct Outcome {
    int accepted = 0;
    int closed = 0;
    QStringList messages;
    QString editorText;
    bool visible = false;
};

Outcome pressOk(const QString& typed)
{
    EditTextDialog dialog(nullptr, "Edit", "Room message", "", 150, 2);
    // The spies must be connected before the click, as they record only what is emitted
    // afterwards.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QSignalSpy closed(&dialog, &EditTextDialog::dlgClosed);
    dialog.editor()->setPlainText(typed);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    Outcome o;
    o.accepted = accepted.count();
    o.closed = closed.count();
    // Read before takeMessages() closes boxes and runs posted deletions. No show() is called here,
    // yet a refused dialog counts as visible, so it shows itself.
    o.visible = dialog.isVisible();
    o.editorText = dialog.text();
    o.messages = takeMessages();
    return o;
}

TEST(EditTextDialog, TooLongTextIsCutAndTheDialogStays)
{
    // One character over the limit: the editor keeps the first 150. Exactly 150 is accepted, so
    // the limit is inclusive.
    const Outcome o = pressOk(QString(151, QChar('x')));
    EXPECT_EQ(o.editorText, QString(150, QChar('x')));
    EXPECT_EQ(o.messages, QStringList { "The text is too long (150 characters max)" });
    EXPECT_EQ(o.accepted, 0);
    EXPECT_TRUE(o.visible);

    const Outcome exact = pressOk(QString(150, QChar('x')));
    EXPECT_EQ(exact.accepted, 1);
    EXPECT_TRUE(exact.messages.isEmpty());
}

TEST(EditTextDialog, LineLimitCountsBreakTagsNotPlainNewLines)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
    // Break tags and paragraphs make lines, so two breaks give 3 lines and are refused, while one
    // gives 2 and passes. Plain new lines collapse to spaces, so four typed rows count as one
    // line.
    const Case cases[] = {
        { "one<br>two<br>three", false },
        { "one<br/>two", true },
        { "<p>one</p><p>two</p><p>three</p>", false },
        { "one\ntwo\nthree\nfour", true },
        { "", true },
        { "a &amp; b", true },
    };
    for (const Case& c : cases) {
        const Outcome o = pressOk(QString::fromUtf8(c.typed));
        EXPECT_EQ(o.accepted, c.accepted ? 1 : 0) << c.typed;
        // OK is not a cancel: dlgClosed stays silent whether the text is accepted or refused.
        EXPECT_EQ(o.closed, 0) << c.typed;
        EXPECT_EQ(o.messages, c.accepted ? QStringList() : QStringList { "The text can only have 2 lines" }) << c.typed;
        EXPECT_EQ(o.editorText, QString::fromUtf8(c.typed)) << "text() is what was typed";
    }
}

TEST(EditTextDialog, ReductionOfMarkupAndEntities)
{
    // The tags go, the entity becomes &, and a run of spaces and new lines shrinks to one space.
    EXPECT_EQ(EditTextDialog::reducedText("<b>a</b>  &amp;\n b"), "a & b");
    EXPECT_EQ(EditTextDialog::reducedText("a<br>b"), "a\nb");
}

TEST(EditTextDialog, CancelEscapeAndFrameCloseEmitClosedNotAccepted)
{
    for (int way = 0; way < 3; ++way) {
        // The starting text is another participant's: markup in it stays as written.
        EditTextDialog dialog(nullptr, "Edit", "Room message", "Hello <i>all</i>", 150, 2);
        EXPECT_EQ(dialog.text(), "Hello <i>all</i>");
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy closed(&dialog, &EditTextDialog::dlgClosed);
        if (way == 0)
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        // Exactly once: a close that passes through several handlers must not be reported twice.
        EXPECT_EQ(closed.count(), 1) << way;
        EXPECT_EQ(accepted.count(), 0) << way;
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(EditTextDialog, ClearEmptiesAndLimitsTheEditor)
{
    EditTextDialog dialog(nullptr, "Edit", "Room message", "Old", 150, 2);
    EXPECT_TRUE(dialog.isModal());
    // The height limit follows from the line limit given to the constructor, here 2 lines.
    EXPECT_EQ(dialog.editor()->maximumHeight(), 2 * EditTextDialog::kLineHeightPx);
    EXPECT_EQ(dialog.editor()->placeholderText(), "Type here");
    EXPECT_FALSE(dialog.editor()->acceptRichText());
    dialog.onClear();
    EXPECT_TRUE(dialog.text().isEmpty());
}

} // namespace
