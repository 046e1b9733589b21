// The questions panel on a room session: typing questions, "me too", removing, the permission
// setters, printing, and inline answers in the tree, all driven with key and mouse events.
#include "questionMgrSupport.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "support/scaledRuns.h"
#include "support/urlCatcher.h"
#include "ui/chat/vedit.h"
#include "ui/foundation/fileDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace questiontest;

namespace {

void pressEnter(QWidget* w, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(w, Qt::Key_Return, modifiers);
}

// Types into the question box as a user does: focus first, which takes the hint down.
void typeQuestion(PanelFixture& f, const QString& text)
{
    f.panel->input()->setFocus();
    QApplication::processEvents();
    // Called directly as well, so the typed text does not depend on the window really getting the
    // focus.
    f.panel->input()->clearHint();
    QTest::keyClicks(f.panel->input(), text);
}

TEST(QuestionMgr, EnterWithOnlyBlanksAndLineBreaksSendsNothing)
{
    PanelFixture f;
    typeQuestion(f, QStringLiteral("   "));
    // Shift+Return puts a line break into the box instead of sending. The text is then three
    // blanks, a break and two blanks, which counts as empty.
    QTest::keyClick(f.panel->input(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(f.panel->input(), QStringLiteral("  "));
    pressEnter(f.panel->input());
    EXPECT_TRUE(f.room.sent.empty());
    EXPECT_EQ(openMessage(), nullptr);
}

TEST(QuestionMgr, AQuestionIsSentWithTheOwnNameIdAndLanguage)
{
    PanelFixture f;
    // The blanks at both ends are typed on purpose: the record read back below must come without
    // them.
    typeQuestion(f, QStringLiteral("  Where are the slides?  "));
    pressEnter(f.panel->input());
    ASSERT_EQ(f.room.sent.size(), 1u);
    EXPECT_EQ(f.room.sent[0].opcode, OP_QUESTION_ADD);
    const QuestionRecord r = f.room.sent[0].record();
    EXPECT_EQ(r.m_text, "Where are the slides?");
    EXPECT_EQ(r.m_submitter, "Cara Test");
    EXPECT_EQ(r.m_submitterId, kOwnId);
    // Flag 0 and a null parent mark a question; an answer carries flag 1 and its question's GUID.
    // A question has no answer text yet, and that field carries the panel's language instead.
    EXPECT_EQ(r.m_flag, 0);
    EXPECT_EQ(r.m_answerText, "en");
    EXPECT_TRUE(r.m_questionId.isNotNull());
    EXPECT_FALSE(r.m_parentId.isNotNull());
    EXPECT_NE(r.m_time, 0u);
    // The box is emptied on sending, without waiting for the server, so the next question can be
    // typed at once.
    EXPECT_TRUE(f.panel->input()->toPlainText().isEmpty());
    // Nothing shows until the server's copy arrives.
    EXPECT_EQ(f.model()->rowCount(), 0);

    // Anonymous: the name changes, the id stays.
    f.panel->setAnonymous(true);
    typeQuestion(f, QStringLiteral("Again"));
    pressEnter(f.panel->input());
    ASSERT_EQ(f.room.sent.size(), 2u);
    EXPECT_EQ(f.room.sent[1].record().m_submitter, "anonymous");
    // Only the shown name is hidden. The id must stay, because the panel tells own questions from
    // others' by it.
    EXPECT_EQ(f.room.sent[1].record().m_submitterId, kOwnId);
    f.panel->setAnonymous(false);
    typeQuestion(f, QStringLiteral("Named"));
    pressEnter(f.panel->input());
    ASSERT_EQ(f.room.sent.size(), 3u);
    EXPECT_EQ(f.room.sent[2].record().m_submitter, "Cara Test");
}

TEST(QuestionMgr, LengthAndRowLimits)
{
    PanelFixture f;
    f.panel->input()->setFocus();
    f.panel->input()->clearHint();
    // Exactly 2500 characters still pass; the first refused length is 2501, although the message
    // says "less than 2500".
    f.panel->input()->setPlainText(QString(2500, QLatin1Char('q')));
    pressEnter(f.panel->input());
    ASSERT_EQ(f.room.sent.size(), 1u);
    EXPECT_EQ(f.room.sent[0].record().m_text.size(), 2500);

    f.panel->input()->setPlainText(QString(2501, QLatin1Char('q')));
    f.panel->input()->moveCursor(QTextCursor::End);
    pressEnter(f.panel->input());
    EXPECT_EQ(f.room.sent.size(), 1u);
    EXPECT_EQ(takeMessage(), "Too many characters: 2501.\nPlease limit your question to less than 2500 characters.");
    // A refused question stays in the box, so the user can shorten it instead of typing it again.
    EXPECT_EQ(f.panel->input()->toPlainText().size(), 2501);

    // Fills the model up to the row limit with records that are not live. They have null GUIDs, so
    // the limit goes by rows and not by distinct ids.
    for (int i = 0; i < kMaxQuestionRows; ++i)
        f.add(QuestionRecord(QStringLiteral("q"), QStringLiteral("Ann"), kAnnId, 0, 0, QString(), Guid(), 5, Guid()),
            false);
    // Short enough for the length check, so only the row limit can refuse it. The count of sent
    // requests stays at the one from the first part.
    f.panel->input()->setPlainText(QStringLiteral("one more"));
    pressEnter(f.panel->input());
    EXPECT_EQ(f.room.sent.size(), 1u);
    EXPECT_EQ(takeMessage(), "Sorry, the maximum number of lines (2500) has been reached");
}

TEST(QuestionMgr, MeTooClickedTwiceSendsPlusThenMinusOne)
{
    PanelFixture f;
    f.add(question(1, QStringLiteral("Why?"), QStringLiteral("Ann"), kAnnId));
    // The index stays usable through both clicks because a "me too" adds or removes no row.
    const QModelIndex cell = f.model()->index(0, kQuestionMeTooColumn);
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, {}, f.centre(cell));
    ASSERT_EQ(f.room.sent.size(), 1u);
    EXPECT_EQ(f.room.sent[0].opcode, OP_QUESTION_ME_TOO);
    EXPECT_EQ(f.room.sent[0].guid(), qid(1));
    EXPECT_EQ(f.room.sent[0].meToo(), 1u);
    // The check mark changes at once on the click, ahead of any reply, while the number in the
    // same cell does not.
    EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, {}, f.centre(cell));
    ASSERT_EQ(f.room.sent.size(), 2u);
    // Minus one as an unsigned 32-bit number. The request carries the change and not the new
    // total, so the server can add up the clicks of several users.
    EXPECT_EQ(f.room.sent[1].meToo(), 0xFFFFFFFFu);
    EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // The count waits for the server.
    EXPECT_EQ(cell.data().toString(), "0");
}

TEST(QuestionMgr, RemovingAQuestionAsksThenSends)
{
    PanelFixture f;
    f.add(question(1, QStringLiteral("Why?"), QStringLiteral("Ann"), kAnnId));
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, {}, f.centre(f.model()->index(0, kQuestionRemoveColumn)));
    // Refusing comes first: closing the message must send nothing and leave the row in place for
    // the second click.
    EXPECT_EQ(takeMessage(false), "Remove this question?");
    EXPECT_TRUE(f.room.sent.empty());
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, {}, f.centre(f.model()->index(0, kQuestionRemoveColumn)));
    EXPECT_EQ(takeMessage(true), "Remove this question?");
    ASSERT_EQ(f.room.sent.size(), 1u);
    EXPECT_EQ(f.room.sent[0].opcode, OP_QUESTION_DEL);
    EXPECT_EQ(f.room.sent[0].guid(), qid(1));
    // Agreeing only sends the request. The row stays until the server reports the removal, which
    // this test never plays.
    EXPECT_EQ(f.model()->rowCount(), 1);
}

TEST(QuestionMgr, AnAnswerRowIsRemovedOnlyFromItsRightEnd)
{
    PanelFixture f;
    f.add(question(1, QStringLiteral("Why?"), QStringLiteral("Ann"), kAnnId));
    f.add(answer(2, 1, QStringLiteral("Because"), QStringLiteral("Ann"), kAnnId));
    f.tree()->expandAll();
    // Answers are children of column 0 of their question, so the parent index must be the
    // question's column 0 cell.
    const QModelIndex a = f.model()->index(0, 0, f.model()->index(0, 0));
    const QRect r = f.tree()->visualRect(a);
    // Away from the right end: nothing.
    QPoint left(r.left() + 40, r.center().y());
    // The pointer is moved along with the click, so that the pointer's position and the event's
    // position agree whichever of them the panel reads.
    QCursor::setPos(f.tree()->viewport()->mapToGlobal(left));
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, {}, left);
    EXPECT_EQ(openMessage(), nullptr);
    // On the remove icon.
    QPoint icon(f.tree()->viewport()->width() - 10, r.center().y());
    // The icon is looked for 10 pixels in from the viewport's right edge. Only the height comes
    // from the row's rectangle, so the test holds for other column widths.
    QCursor::setPos(f.tree()->viewport()->mapToGlobal(icon));
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, {}, icon);
    EXPECT_EQ(takeMessage(true), "Remove this answer?");
    ASSERT_EQ(f.room.sent.size(), 1u);
    // The GUID sent is the answer's own and not that of its question, which would remove the whole
    // question.
    EXPECT_EQ(f.room.sent[0].guid(), qid(2));
}

TEST(QuestionMgr, WithoutDeletePermission)
{
    PanelFixture f;
    // Everything the fixture grants except deleting. The setter below hides the controls, while
    // the room's permission is what refuses the request at the end.
    f.room.grant({ RoomPermission::ViewAllQuestions, RoomPermission::AddQuestions, RoomPermission::AddAnswers,
        RoomPermission::Print, RoomPermission::Export });
    f.panel->setCanDeleteQuestions(false);
    f.add(question(1, QStringLiteral("Why?"), QStringLiteral("Ann"), kAnnId));
    f.add(answer(2, 1, QStringLiteral("Because"), QStringLiteral("Ann"), kAnnId));
    f.tree()->expandAll();
    EXPECT_TRUE(f.tree()->isColumnHidden(kQuestionRemoveColumn));

    const QRect r = f.tree()->visualRect(f.model()->index(0, 0, f.model()->index(0, 0)));
    const QPoint icon(f.tree()->viewport()->width() - 10, r.center().y());
    QCursor::setPos(f.tree()->viewport()->mapToGlobal(icon));
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, {}, icon);
    // The click that removes an answer when deleting is allowed must not even ask here.
    EXPECT_EQ(openMessage(), nullptr);

    // The menu offers print and save only.
    QStringList shown;
    // Must exist before the event is sent: the menu is open only while the event is being handled,
    // so code after sendEvent would come too late to read it.
    ModalAnswerer menuAnswer([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<QMenu>(false)); },
        [&shown](QWidget* w) {
            // Actions that are not offered can still be in the menu as hidden ones, so only
            // visible entries are collected. The menu is then closed, which lets the handling of
            // the event end.
            for (QAction* a : static_cast<QMenu*>(w)->actions()) {
                if (a->isVisible() && !a->isSeparator())
                    shown << a->text();
            }
            static_cast<QMenu*>(w)->close();
        });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(20, 20), f.panel->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(f.panel, &menuEvent);
    EXPECT_TRUE(menuAnswer.answered());
    EXPECT_EQ(shown, QStringList({ "&Print", "&Save as..." }));

    // Delete all still asks, then refuses.
    f.panel->onDeleteBtn();
    // Two messages follow each other: agreeing to the first brings up the refusal. takeMessage
    // deletes the first dialog, so the second call reads the second text.
    EXPECT_EQ(takeMessage(true), "Delete all questions?");
    EXPECT_EQ(takeMessage(true), "Sorry, you do not have permission to delete content in this room.");
    EXPECT_TRUE(f.room.sent.empty());
}

TEST(QuestionMgr, ViewAllQuestionsHidesOthersQuestions)
{
    PanelFixture f;
    f.add(question(1, QStringLiteral("Ann's"), QStringLiteral("Ann"), kAnnId));
    f.add(question(2, QStringLiteral("mine"), QStringLiteral("Cara Test"), kOwnId));
    // Rows are hidden in the view and stay in the model, so the row numbers below count hidden
    // rows too: 0 is Ann's, 1 is own.
    f.panel->setViewAllQuestions(false);
    EXPECT_TRUE(f.tree()->isColumnHidden(kQuestionMeTooColumn));
    EXPECT_TRUE(f.tree()->isRowHidden(0, QModelIndex()));
    EXPECT_FALSE(f.tree()->isRowHidden(1, QModelIndex()));
    // Arriving meanwhile: others' hidden, own shown, answers leave the row as it is.
    f.add(question(3, QStringLiteral("Ann's later"), QStringLiteral("Ann"), kAnnId));
    f.add(question(4, QStringLiteral("mine later"), QStringLiteral("Cara Test"), kOwnId));
    // An answer by someone else under an own question must not hide that question; row 3 is
    // checked for this below.
    f.add(answer(5, 4, QStringLiteral("an answer by Ann"), QStringLiteral("Ann"), kAnnId));
    EXPECT_TRUE(f.tree()->isRowHidden(2, QModelIndex()));
    EXPECT_FALSE(f.tree()->isRowHidden(3, QModelIndex()));
    f.panel->setViewAllQuestions(true);
    EXPECT_FALSE(f.tree()->isColumnHidden(kQuestionMeTooColumn));
    // Turning the setting on again shows rows hidden by the setter (0) as well as rows hidden on
    // arrival (2).
    for (int r = 0; r < 4; ++r)
        EXPECT_FALSE(f.tree()->isRowHidden(r, QModelIndex())) << r;
    // Takes row 4, the fifth question, and arrives with the setting on, so it must not be hidden
    // by the earlier state.
    f.add(question(6, QStringLiteral("Ann's last"), QStringLiteral("Ann"), kAnnId));
    EXPECT_FALSE(f.tree()->isRowHidden(4, QModelIndex()));
}

TEST(QuestionMgr, PrintWritesTheHomePageAndOpensIt)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    // The page is written to the home folder, so a temporary one keeps the test away from the
    // user's real files. The old value is put back at the end.
    qputenv("HOME", home.path().toLocal8Bit());
    UrlCatcher catcher;
    // Takes over file addresses, so the page is recorded by the catcher instead of opening in a
    // browser.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    {
        // The inner block destroys the panel before the handler is removed and HOME is restored.
        PanelFixture f;
        f.add(question(1, QStringLiteral("First < second"), QStringLiteral("Ann"), kAnnId));
        f.panel->onPrintButton();
        const QString path = home.path() + QStringLiteral("/palvekQuestions.html");
        ASSERT_EQ(catcher.opened.size(), 1);
        EXPECT_EQ(catcher.opened[0], QUrl::fromLocalFile(path));
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QByteArray first = page.readAll();
        page.close();
        // The file begins with the UTF-8 byte order mark, and its lines end with CR LF on every
        // platform.
        EXPECT_TRUE(first.startsWith("\xEF\xBB\xBF<html><head>\r\n"));
        // Rows are numbered from 1, and a "<" in the question is escaped so that it cannot start a
        // tag.
        EXPECT_TRUE(first.contains("<td> 1. First &lt; second </td>\r\n"));
        EXPECT_EQ(f.panel->saveFolder(), home.path());

        f.add(question(2, QStringLiteral("Another"), QStringLiteral("Ann"), kAnnId));
        f.panel->onPrintButton();
        ASSERT_EQ(catcher.opened.size(), 2);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QByteArray second = page.readAll();
        EXPECT_TRUE(second.contains("<td> 2. Another </td>"));
        // Each question has one such heading. Two of them prove that the page was written anew:
        // appending would give one from the first print and two from the second, three in all.
        EXPECT_EQ(second.count("<th ALIGN=\"left\">Q</th>"), 2);

        // Without permission 28: the message, nothing written or opened.
        f.room.grant({ RoomPermission::DeleteQuestions });
        f.panel->onPrintButton();
        EXPECT_EQ(takeMessage(), "Sorry, you do not have permission to do this right now.");
        // Still the two openings from before, so the refused print opened nothing.
        EXPECT_EQ(catcher.opened.size(), 2);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    qputenv("HOME", oldHome);
}

// ---- Inline answers ----

// Starts a new answer under the question row with a click on its "Answer" cell.
QuestionEdit* startAnswer(PanelFixture& f, int row)
{
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, {}, f.centre(f.model()->index(row, kQuestionAnswerColumn)));
    // Lets the editor open before it is looked for. The result is null when none opened, so
    // callers check it first.
    QApplication::processEvents();
    return f.editor();
}

TEST(QuestionMgr, AnswerAndEnterWithoutTextRemovesTheRow)
{
    PanelFixture f;
    f.add(question(1, QStringLiteral("Why?"), QStringLiteral("Ann"), kAnnId));
    QuestionEdit* edit = startAnswer(f, 0);
    ASSERT_NE(edit, nullptr);
    // The empty row is added as soon as the answer is started, before anything is sent. It has to
    // go again if no text follows, or an answer the server never heard of would remain.
    EXPECT_EQ(f.model()->item(0, 0)->rowCount(), 1);
    EXPECT_TRUE(f.panel->newAnswerPending());
    pressEnter(edit);
    QApplication::processEvents();
    EXPECT_EQ(f.model()->item(0, 0)->rowCount(), 0);
    EXPECT_TRUE(f.room.sent.empty());
    EXPECT_EQ(openMessage(), nullptr);
}

TEST(QuestionMgr, ATypedAnswerIsSentAndCompletedByTheServersCopy)
{
    PanelFixture f;
    f.add(question(1, QStringLiteral("Why?"), QStringLiteral("Ann"), kAnnId));
    QuestionEdit* edit = startAnswer(f, 0);
    ASSERT_NE(edit, nullptr);
    // Typed with key events, so the text passes through the editor's own key handling, as Return
    // does.
    QTest::keyClicks(edit, QStringLiteral("Because"));
    pressEnter(edit);
    QApplication::processEvents();
    ASSERT_EQ(f.room.sent.size(), 1u);
    EXPECT_EQ(f.room.sent[0].opcode, OP_QUESTION_ADD);
    const QuestionRecord r = f.room.sent[0].record();
    EXPECT_EQ(r.m_text, "Because");
    EXPECT_EQ(r.m_flag, 1);
    // The parent ties the answer to its question; the answer gets a new GUID of its own.
    EXPECT_EQ(r.m_parentId, qid(1));
    EXPECT_TRUE(r.m_questionId.isNotNull());
    EXPECT_EQ(r.m_submitter, "Cara Test");
    EXPECT_EQ(r.m_submitterId, kOwnId);
    QStandardItem* row = f.model()->item(0, 0)->child(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(), "Because");
    // The local row keeps the GUID that was sent. That is how the server's copy finds this row
    // instead of adding another.
    EXPECT_EQ(row->data(kQuestionGuidRole).toString(), guidToString(r.m_questionId));
    EXPECT_EQ(f.editor(), nullptr);

    // The server's copy completes the same row.
    QuestionRecord copy = r;
    // Same GUID and text as the request, only with a fixed time, so the label below can be
    // compared literally.
    copy.m_time = at(14, 6);
    f.add(copy);
    // Still one row: the copy was merged. A second row here would mean that the GUID no longer
    // matched.
    ASSERT_EQ(f.model()->item(0, 0)->rowCount(), 1);
    // The row now has its label: name, day/month/two-digit year, time, then " : " and the text.
    // Before the copy it showed the text alone.
    EXPECT_EQ(row->text(), "Cara Test 4/3/26 14:06 : Because");
}

// Opens the answer's editor with a double click as the window system delivers one: the pointer on the
// row, press, release, the double click, release.
void openAnswer(PanelFixture& f, const QModelIndex& a)
{
    const QPoint at = f.centre(a);
    QCursor::setPos(f.tree()->viewport()->mapToGlobal(at));
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(f.tree()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

TEST(QuestionMgr, EditingAnExistingAnswer)
{
    PanelFixture f;
    f.add(question(1, QStringLiteral("Why?"), QStringLiteral("Ann"), kAnnId));
    f.add(answer(2, 1, QStringLiteral("Because"), QStringLiteral("Cara Test"), kOwnId));
    f.tree()->expandAll();
    const QModelIndex a = f.model()->index(0, 0, f.model()->index(0, 0));
    // The text with its label, as the row displays it; the editor is expected to open with the
    // same.
    const QString shown = a.data().toString();

    // Opened and left unchanged: nothing sent.
    openAnswer(f, a);
    QuestionEdit* edit = f.editor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), shown);
    // Moving the focus to the question box ends the editing. Unchanged text must not become a
    // request, or just looking at an answer would resend it.
    f.panel->input()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.editor(), nullptr);
    EXPECT_TRUE(f.room.sent.empty());

    // Changed: the text without its label, under the answer's own GUID; Shift+Return ends it too.
    openAnswer(f, a);
    edit = f.editor();
    ASSERT_NE(edit, nullptr);
    // Typing at the end keeps the label in front intact: "Cara Test 4/3/26 14:06 : Because and
    // more" is sent as "Because and more".
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral(" and more"));
    pressEnter(edit, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_EQ(f.room.sent.size(), 1u);
    const QuestionRecord r = f.room.sent[0].record();
    EXPECT_EQ(r.m_text, "Because and more");
    // The existing GUID makes this a change of answer 2; a new one would create a second answer
    // under question 1.
    EXPECT_EQ(r.m_questionId, qid(2));
    EXPECT_EQ(r.m_parentId, qid(1));
    EXPECT_EQ(f.editor(), nullptr);

    // Emptied: deleted on the server.
    openAnswer(f, a);
    edit = f.editor();
    ASSERT_NE(edit, nullptr);
    // Selects the label too, so the editor is left with nothing at all and not just with an empty
    // answer behind its label.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    pressEnter(edit);
    QApplication::processEvents();
    ASSERT_EQ(f.room.sent.size(), 2u);
    // An emptied answer becomes a delete request, unlike a new answer left empty, which is dropped
    // without telling the server.
    EXPECT_EQ(f.room.sent[1].opcode, OP_QUESTION_DEL);
    EXPECT_EQ(f.room.sent[1].guid(), qid(2));

    // Emptied without permission to delete: the message.
    f.room.grant({ RoomPermission::ViewAllQuestions, RoomPermission::AddAnswers });
    f.panel->setCanDeleteQuestions(false);
    // Adding the same GUID again gives the answer its text and label back, so there is something
    // to empty once more.
    f.add(answer(2, 1, QStringLiteral("Because"), QStringLiteral("Cara Test"), kOwnId));
    openAnswer(f, a);
    edit = f.editor();
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    pressEnter(edit);
    QApplication::processEvents();
    // Still the two earlier requests, the change and the deletion; this attempt sent nothing.
    EXPECT_EQ(f.room.sent.size(), 2u);
    EXPECT_EQ(takeMessage(), "Sorry, you do not have permission to delete content in this room.");
}

TEST(QuestionMgr, RowHeights)
{
    PanelFixture f;
    f.add(question(1, QStringLiteral("Why?"), QStringLiteral("Ann"), kAnnId));
    f.add(answer(2, 1, QStringLiteral("short"), QStringLiteral("Ann"), kAnnId));
    // Puts a blank after each run of nine letters: 33 runs and 3 letters left over, 333 characters
    // in all. The blanks give the text places to wrap.
    f.add(answer(3, 1, QString(300, QLatin1Char('w')).replace(QRegularExpression("(w{9})"), "\\1 "),
        QStringLiteral("Ann"), kAnnId));
    f.tree()->expandAll();
    const QModelIndex q = f.model()->index(0, 0);
    const QModelIndex shortAnswer = f.model()->index(0, 0, q);
    const QModelIndex longAnswer = f.model()->index(1, 0, q);
    QStyleOptionViewItem option;
    // The delegate is called directly, so the font that the view would fill in has to be set here;
    // the height depends on it.
    option.font = f.tree()->font();
    MyItemDelegate* d = f.panel->delegate();
    EXPECT_GE(d->sizeHint(option, q).height(), 24);
    // The short answer takes exactly the minimum height of 24; a question may be higher.
    EXPECT_EQ(d->sizeHint(option, shortAnswer).height(), 24);
    const int wrapped = d->sizeHint(option, longAnswer).height();
    EXPECT_GT(wrapped, 2 * QFontMetrics(option.font).height());
    // The option is the same as before, so the 8 extra pixels come from the row being the current
    // one. Comparing with the earlier height keeps the check free of font sizes.
    f.tree()->setCurrentIndex(longAnswer);
    EXPECT_EQ(d->sizeHint(option, longAnswer).height(), wrapped + 8);
}

TEST(QuestionMgr, CtrlCCopiesTheSelectedCell)
{
    PanelFixture f;
    f.add(question(1, QStringLiteral("Why?"), QStringLiteral("Ann"), kAnnId));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    f.tree()->setFocus();
    // With nothing selected the copy must leave the clipboard alone, which the known text set
    // above makes visible.
    QTest::keyClick(f.tree(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");

    QTest::mouseClick(
        f.tree()->viewport(), Qt::LeftButton, {}, f.centre(f.model()->index(0, kQuestionSubmitterColumn)));
    QTest::keyClick(f.tree(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Ann");

    // An empty cell leaves the clipboard as it is.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    const QModelIndex empty = f.model()->index(0, kQuestionAnswerColumn);
    // Selected through the selection model because a click on this column would start an answer.
    f.tree()->selectionModel()->setCurrentIndex(empty, QItemSelectionModel::ClearAndSelect);
    // Ctrl+Insert is the other copy key, so this step covers it together with the empty cell.
    QTest::keyClick(f.tree(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
}

TEST(QuestionMgr, ATooLongAnswerIsRefusedAndKeptAndTabInsertsBlanks)
{
    PanelFixture f;
    f.add(question(1, QStringLiteral("Why?"), QStringLiteral("Ann"), kAnnId));
    QuestionEdit* edit = startAnswer(f, 0);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("a"));
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClicks(edit, QStringLiteral("b"));
    // Tab puts five blanks into the text instead of moving the focus to another widget, which
    // would end the editing.
    EXPECT_EQ(edit->toPlainText(), "a     b");
    // Replaces the typed text with one character more than the limit allows.
    edit->setPlainText(QString(2501, QLatin1Char('x')));
    pressEnter(edit);
    QApplication::processEvents();
    EXPECT_TRUE(f.room.sent.empty());
    EXPECT_EQ(takeMessage(), "Too many characters: 2501.\nPlease limit your answer to less than 2500 characters.");
    ASSERT_EQ(f.model()->item(0, 0)->rowCount(), 1);
    // The refused text stays in its row in full, so the user's work is not lost. Compare the empty
    // answer, whose row is removed.
    EXPECT_EQ(f.model()->item(0, 0)->child(0)->text().size(), 2501);
}

TEST(QuestionMgr, WithoutPermissionToAnswerNoEditorOpens)
{
    PanelFixture f;
    // Neither answering nor deleting is granted. The setter below hides the column, and the last
    // part of the test goes round the hidden column to reach the check behind it.
    f.room.grant({ RoomPermission::ViewAllQuestions, RoomPermission::AddQuestions });
    f.panel->setCanAnswer(false);
    EXPECT_TRUE(f.tree()->isColumnHidden(kQuestionAnswerColumn));
    f.add(question(1, QStringLiteral("Why?"), QStringLiteral("Ann"), kAnnId));
    f.add(answer(2, 1, QStringLiteral("Because"), QStringLiteral("Ann"), kAnnId));
    f.tree()->expandAll();
    // A double click on an existing answer is the second way to an editor and has to be refused as
    // well.
    openAnswer(f, f.model()->index(0, 0, f.model()->index(0, 0)));
    EXPECT_EQ(f.editor(), nullptr);
    // A start from the (hidden) column is refused by the permission itself.
    f.panel->onClickedItem(f.model()->index(0, kQuestionAnswerColumn));
    // The one row is the answer added above; a started answer would make it two.
    EXPECT_EQ(f.model()->item(0, 0)->rowCount(), 1);
    EXPECT_FALSE(f.panel->newAnswerPending());
}

TEST(QuestionMgr, SaveWritesTheChosenFileAndRemembersItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PanelFixture f;
    f.add(question(1, QStringLiteral("Saved?"), QStringLiteral("Ann"), kAnnId));
    // Returns with the dialog still open, so the test can inspect and fill it in afterwards.
    f.panel->onSaveButton();
    QtSaveAsDialog* dialog = f.panel->saveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->defaultSuffix(), "html");
    EXPECT_EQ(dialog->nameFilters(), QStringList({ "Html Files (*.html)" }));
    // No folder has been remembered yet, so the dialog starts in the home folder.
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir::home().absolutePath());
    const QString path = dir.filePath(QStringLiteral("list.html"));
    dialog->selectFile(path);
    // Called through QDialog because accept() is protected in QFileDialog but public in its base
    // class.
    static_cast<QDialog*>(dialog)->accept();
    QApplication::processEvents();
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("<td> 1. Saved? </td>"));
    // The folder of the chosen file is remembered, without the file's name.
    EXPECT_EQ(f.panel->saveFolder(), QDir(dir.path()).absolutePath());

    // A file that cannot be written: nothing shown, and no starting folder next time.
    f.panel->onSaveButton();
    dialog = f.panel->saveDialog();
    ASSERT_NE(dialog, nullptr);
    // A folder's path cannot be opened as a file for writing, so this fails on every platform. It
    // is called directly because the dialog would not accept a folder as the file.
    f.panel->writeQuestionsFile(dir.path());
    EXPECT_EQ(openMessage(), nullptr);
    EXPECT_TRUE(f.panel->saveFolder().isEmpty());
    dialog->reject();
}

// The room window's room model goes before its child widgets: the tree must let go of the model.
TEST(QuestionMgr, ThePanelOutlivesTheRoomModel)
{
    // PanelFixture cannot be used here, as it destroys the panel before the room. The room is held
    // by a pointer so that it can go first.
    RecordingRoomHost host;
    roomtest::RecordingModel manager;
    auto room = std::make_unique<QuestionsTestRoom>(&host, &manager);
    // Added before the panel exists, so the tree has a row on show when the model disappears.
    room->onQuestionAdd(new QuestionRecord(question(1, QStringLiteral("Why?"), QStringLiteral("Ann"), kAnnId)), 1);
    QWidget tab;
    auto* panel = new QuestionMgr(&tab, room.get(), room->questionsModel());
    tab.show();
    EXPECT_EQ(panel->tree()->model(), room->questionsModel());
    // Destroys the room together with its model while the panel and its tree are still alive.
    room.reset();
    EXPECT_EQ(panel->tree()->model(), nullptr);
    // Paints at once and not at the next event, so a tree still using the old model would fail
    // inside this test.
    tab.repaint();
}

} // namespace
