/*
 * Sends question and answer messages through a QuestionsRoom and checks the tree they build:
 * questions as top-level rows, answers as children of a question's first cell. The tests cover
 * numbering, answer labels, the set of unseen entries, lookups by GUID, the time options and the
 * exported HTML page. Expected texts rely on the default options, day before month and a 24-hour
 * clock. The date format is a global, so the test that switches it ends by switching it back.
 */
#include "ui/models/roomQuestions.h"

#include "support/qtPrinters.h"
#include "tests/ui/models/roomQuestionsSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace questiontest;

namespace {

// 4 March 2026 in the default day-first format. The trailing space belongs to the format and
// separates the date from the time.
const QString kDay = QStringLiteral("4/3/26 ");

// Three questions of Ann's numbered 1 to 3.
void threeQuestions(QuestionsRoom& room)
{
    room.add(question(1, QStringLiteral("One"), QStringLiteral("Ann"), kAnnId));
    room.add(question(2, QStringLiteral("Two"), QStringLiteral("Ann"), kAnnId));
    room.add(question(3, QStringLiteral("Three"), QStringLiteral("Ann"), kAnnId));
}

// The shown text carries a running number, "1. Why?", while the accessible-text role holds the
// bare "Why?". Renumbering depends on that split. The question cannot be edited, but its me-too
// cell can be ticked, and it starts unticked even though the count is already 4.
TEST(RoomQuestions, BuildsTheQuestionRowAndItsHeader)
{
    QuestionsRoom room;
    EXPECT_EQ(room.model()->columnCount(), 6);
    QStringList headers;
    for (int c = 0; c < 6; ++c)
        headers << room.model()->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({ "Question", "Me too", "Submitted by", "Time", "Answer", "" }));

    room.add(question(1, QStringLiteral("Why?"), QStringLiteral("Ann"), kAnnId, at(14, 5), 4));
    ASSERT_EQ(room.model()->rowCount(), 1);
    const QStandardItem* text = room.model()->item(0, 0);
    EXPECT_EQ(text->text(), "1. Why?");
    EXPECT_EQ(text->data(kQuestionGuidRole).toString(), guidToString(qid(1)));
    EXPECT_EQ(text->data(kQuestionUserIdRole).toULongLong(), kAnnId);
    EXPECT_EQ(text->data(Qt::AccessibleTextRole).toString(), "Why?");
    EXPECT_FALSE(text->isEditable());
    const QStandardItem* meToo = room.model()->item(0, 1);
    EXPECT_EQ(meToo->text(), "4");
    EXPECT_TRUE(meToo->isCheckable());
    EXPECT_EQ(meToo->data(kQuestionMeTooRole).toBool(), false);
    EXPECT_EQ(meToo->checkState(), Qt::Unchecked);
    EXPECT_EQ(room.model()->item(0, 2)->text(), "Ann");
    EXPECT_EQ(room.model()->item(0, 2)->data(kQuestionUserIdRole).toULongLong(), kAnnId);
    EXPECT_EQ(room.model()->item(0, 3)->text(), kDay + "14:05 ");
    EXPECT_EQ(room.model()->item(0, 3)->data(kQuestionTimeRole).toUInt(), at(14, 5));
    EXPECT_EQ(room.added, QStringList({ "1. Why?|-|live" }));
}

TEST(RoomQuestions, DeleteRenumbersAndAResentQuestionLosesItsNumber)
{
    QuestionsRoom room;
    threeQuestions(room);
    EXPECT_EQ(room.column(0), QStringList({ "1. One", "2. Two", "3. Three" }));

    // The third's text after the number comes from role 11, not from its shown text.
    room.model()->item(2, 0)->setData(QStringLiteral("Three, from role 11"), Qt::AccessibleTextRole);
    // With row two gone, the third question becomes number 2. Its text is rebuilt from the role
    // changed above, which shows that the number is not cut off the old shown text.
    room.del(2);
    EXPECT_EQ(room.column(0), QStringList({ "1. One", "2. Three, from role 11" }));

    // A question that comes again keeps its row but shows its bare text until a later delete.
    room.add(question(4, QStringLiteral("Four"), QStringLiteral("Ann"), kAnnId));
    // The GUID is the same, so the existing row takes the new text, count and time, and no fourth
    // row appears.
    room.add(question(4, QStringLiteral("Four again"), QStringLiteral("Ann"), kAnnId, at(15, 0), 7));
    EXPECT_EQ(room.column(0), QStringList({ "1. One", "2. Three, from role 11", "Four again" }));
    EXPECT_EQ(room.model()->item(2, 1)->text(), "7");
    EXPECT_EQ(room.model()->item(2, 3)->text(), kDay + "15:00 ");
    // A delete renumbers all the remaining rows, so the resent question gets a number again.
    room.del(1);
    EXPECT_EQ(room.column(0), QStringList({ "1. Three, from role 11", "2. Four again" }));

    // A delete of an unknown id removes nothing.
    room.del(99);
    EXPECT_EQ(room.model()->rowCount(), 2);
}

TEST(RoomQuestions, AnswerForAMissingQuestionAddsAndRaisesNothing)
{
    QuestionsRoom room;
    threeQuestions(room);
    // The three questions have left notices behind; they are cleared so that the check below sees
    // just what the answer causes.
    room.added.clear();
    // A copy of the set taken beforehand. It already holds Ann's three questions, so comparing
    // with an empty set would be wrong.
    const QSet<QString> unseen = room.questions.unseen();
    room.add(answer(10, 9, QStringLiteral("Lost"), QStringLiteral("Bob"), kBobId));
    EXPECT_TRUE(room.added.isEmpty());
    EXPECT_EQ(room.questions.unseen(), unseen);
    // The answer must not end up under some other question either.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(room.model()->item(r, 0)->rowCount(), 0);
}

// An answer is shown behind a label made of the writer's name, the date and the time. A label
// already at the front of the text is replaced, not doubled: Bob's label under Ann's name gives
// "Ann 4/3/26 14:05 : yes". Texts that merely look a little like one, such as "x: " or ": rest",
// are kept whole behind the new label.
TEST(RoomQuestions, AnswerLabels)
{
    const QString bobLabel = "Bob " + kDay + "14:05 : ";
    const QString annLabel = "Ann " + kDay + "14:05 : ";
    struct Case {
        const char* what;
        QString text;
        QString name;
        QString shown;
    } cases[] = {
        { "Bob's own label as received", bobLabel + "yes", "Bob", bobLabel + "yes" },
        { "Bob's label under Ann's name", bobLabel + "yes", "Ann", annLabel + "yes" },
        { "one letter and the separator only", "x: ", "Ann", annLabel + "x: " },
        { "no separator", "plain", "Ann", annLabel + "plain" },
        { "separator first", ": rest", "Ann", annLabel + ": rest" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestionsRoom room;
        room.add(question(1, QStringLiteral("Q"), QStringLiteral("Cy"), kAnnId));
        room.add(answer(2, 1, c.text, c.name, kBobId));
        ASSERT_EQ(room.answers(0).size(), 1);
        EXPECT_EQ(room.answers(0).front(), c.shown);
        const QStandardItem* a = room.model()->item(0, 0)->child(0);
        EXPECT_EQ(a->data(kAnswerQuestionRole).toString(), guidToString(qid(1)));
        EXPECT_EQ(a->data(kQuestionGuidRole).toString(), guidToString(qid(2)));
        // Text and name are stored as received, with any old label still in the text. The label
        // has a role of its own, so it can be rebuilt without taking the shown text apart.
        EXPECT_EQ(a->data(kAnswerTextRole).toString(), c.text);
        EXPECT_EQ(a->data(kAnswerNameRole).toString(), c.name);
        EXPECT_EQ(a->data(kAnswerLabelRole).toString(), c.name + " " + kDay + "14:05 : ");
        EXPECT_TRUE(a->isEditable());
    }
}

// When the local user types an answer, the panel adds a row before the server has confirmed it.
// The server's copy has to find that row by its GUID and complete it; otherwise the answer would
// appear twice.
TEST(RoomQuestions, ServerCopyCompletesTheTypedAnswerRow)
{
    QuestionsRoom room;
    room.add(question(1, QStringLiteral("Q"), QStringLiteral("Ann"), kAnnId));
    // The panel's row: typed text, the GUID it sent, no label yet.
    auto* typed = new QStandardItem(QStringLiteral("typed"));
    typed->setData(guidToString(qid(1)), kAnswerQuestionRole);
    room.model()->item(0, 0)->appendRow(typed);
    // The GUID is set after the row has joined the model, so the lookup has to notice a change to
    // an existing item and not just new rows.
    typed->setData(guidToString(qid(5)), kQuestionGuidRole);
    room.added.clear();

    room.add(answer(5, 1, QStringLiteral("typed"), QStringLiteral("Own"), kOwnId, at(9, 7)));
    // No notice is raised, because the row was already there and is merely filled in.
    EXPECT_TRUE(room.added.isEmpty());
    ASSERT_EQ(room.model()->item(0, 0)->rowCount(), 1);
    // The hour has no leading zero in this format: 9:07, not 09:07.
    EXPECT_EQ(typed->text(), "Own " + kDay + "9:07 : typed");
    EXPECT_EQ(typed->data(Qt::AccessibleTextRole).toString(), "typed");

    // An edit sent without the label comes back; an old label inside the text is taken out.
    room.add(answer(5, 1, "Own " + kDay + "9:07 : changed", QStringLiteral("Own"), kOwnId, at(9, 8)));
    EXPECT_EQ(typed->text(), "Own " + kDay + "9:08 : changed");
}

// Follows the set through each way in and out. A question enters when somebody else asked it. An
// answer is judged by who asked its question, not by who wrote it.
TEST(RoomQuestions, UnseenSet)
{
    QuestionsRoom room;
    room.add(question(1, QStringLiteral("mine"), QStringLiteral("Own"), kOwnId));
    room.add(question(2, QStringLiteral("Ann's"), QStringLiteral("Ann"), kAnnId));
    EXPECT_EQ(room.questions.unseen(), QSet<QString>({ guidToString(qid(2)) }));

    // Answers to the own question never enter, whoever wrote them; to Ann's they do.
    room.add(answer(3, 1, QStringLiteral("a"), QStringLiteral("Ann"), kAnnId));
    // The local user wrote this answer, yet it enters the set because the question is Ann's.
    room.add(answer(4, 2, QStringLiteral("b"), QStringLiteral("Own"), kOwnId));
    EXPECT_EQ(room.questions.unseen(), QSet<QString>({ guidToString(qid(2)), guidToString(qid(4)) }));

    // A delete of Ann's question takes out the question and its answer, one notice each.
    room.del(2);
    // One notice for question 2 and one for answer 4, which goes along with it.
    EXPECT_EQ(room.removed, 2);
    EXPECT_TRUE(room.questions.unseen().isEmpty());

    // A delete of an id that is in the set but not in the model still takes it out.
    room.add(question(5, QStringLiteral("x"), QStringLiteral("Ann"), kAnnId));
    room.del(5);
    // The first delete brings the notices to three. This second one finds nothing left and must
    // not raise another.
    room.del(5);
    EXPECT_EQ(room.removed, 3);

    // List records never enter.
    room.list({ question(6, QStringLiteral("l"), QStringLiteral("Ann"), kAnnId),
        answer(7, 6, QStringLiteral("m"), QStringLiteral("Bob"), kBobId) });
    EXPECT_TRUE(room.questions.unseen().isEmpty());

    // Delete-all empties it without notices.
    room.add(question(8, QStringLiteral("y"), QStringLiteral("Ann"), kAnnId));
    // Question 8 is unseen at this point, so without the rule above the count would go up to 4.
    room.delAll();
    EXPECT_TRUE(room.questions.unseen().isEmpty());
    EXPECT_EQ(room.model()->rowCount(), 0);
    EXPECT_EQ(room.removed, 3);
}

// A list may name an answer ahead of its question, so answers cannot simply be attached as they
// are read. Here 11 and 12 come before questions 2 and 1, and each still ends up under the right
// one.
TEST(RoomQuestions, ListWithAnswersBeforeTheirQuestionsAttachesEveryAnswer)
{
    QuestionsRoom room;
    room.add(question(50, QStringLiteral("old"), QStringLiteral("Ann"), kAnnId));
    room.list({ answer(11, 2, QStringLiteral("to two"), QStringLiteral("Bob"), kBobId),
        answer(12, 1, QStringLiteral("to one"), QStringLiteral("Bob"), kBobId),
        question(1, QStringLiteral("one"), QStringLiteral("Ann"), kAnnId),
        question(2, QStringLiteral("two"), QStringLiteral("Ann"), kAnnId),
        answer(13, 2, QStringLiteral("again"), QStringLiteral("Bob"), kBobId) });
    // The earlier question 50 is gone: a list replaces what was there, and numbering starts again
    // at 1.
    EXPECT_EQ(room.column(0), QStringList({ "1. one", "2. two" }));
    const QString bob = "Bob " + kDay + "14:05 : ";
    EXPECT_EQ(room.answers(0), QStringList({ bob + "to one" }));
    // Answers to one question keep the order they have in the list, including one that came before
    // the question and one that came after.
    EXPECT_EQ(room.answers(1), QStringList({ bob + "to two", bob + "again" }));
    EXPECT_TRUE(room.added.last().endsWith("|list"));
}

TEST(RoomQuestions, MeTooSetsTheCountOfQuestionsOnly)
{
    QuestionsRoom room;
    room.add(question(1, QStringLiteral("Q"), QStringLiteral("Ann"), kAnnId));
    room.add(answer(2, 1, QStringLiteral("A"), QStringLiteral("Bob"), kBobId));
    // The tick is the local user's own mark. A new count from the server must change the number
    // and leave the tick alone.
    room.model()->item(0, 1)->setCheckState(Qt::Checked);
    room.meToo(1, 3);
    EXPECT_EQ(room.model()->item(0, 1)->text(), "3");
    EXPECT_EQ(room.model()->item(0, 1)->checkState(), Qt::Checked);
    // The count is shown as a signed number, so the largest 32-bit value reads "-1".
    room.meToo(1, 0xFFFFFFFF);
    EXPECT_EQ(room.model()->item(0, 1)->text(), "-1");
    // Id 2 belongs to an answer and id 3 to nothing; neither may touch the count of question 1.
    room.meToo(2, 9);
    room.meToo(3, 9);
    EXPECT_EQ(room.model()->item(0, 1)->text(), "-1");
}

// For an answer, findQuestion() gives the question as parent and the child as index. For a
// question the parent is invalid, and for an unknown GUID both are. The same two variables are
// reused from call to call, so each check also shows that old results are overwritten.
TEST(RoomQuestions, FindQuestionGivesQuestionsThenAnswers)
{
    QuestionsRoom room;
    room.add(question(1, QStringLiteral("Q"), QStringLiteral("Ann"), kAnnId));
    room.add(answer(2, 1, QStringLiteral("A"), QStringLiteral("Bob"), kBobId));
    QModelIndex parent;
    QModelIndex index;
    room.questions.findQuestion(qid(2), parent, index);
    EXPECT_EQ(parent, room.model()->index(0, 0));
    EXPECT_EQ(index, room.model()->index(0, 0, parent));
    room.questions.findQuestion(qid(1), parent, index);
    EXPECT_FALSE(parent.isValid());
    EXPECT_EQ(index, room.model()->index(0, 0));
    room.questions.findQuestion(qid(3), parent, index);
    EXPECT_FALSE(parent.isValid());
    EXPECT_FALSE(index.isValid());

    // Rows edited or removed from outside stay in step with the lookups.
    room.model()->item(0, 0)->child(0)->setData(guidToString(qid(7)), kQuestionGuidRole);
    room.questions.findQuestion(qid(2), parent, index);
    EXPECT_FALSE(index.isValid());
    room.questions.findQuestion(qid(7), parent, index);
    EXPECT_TRUE(index.isValid());
    room.model()->item(0, 0)->removeRow(0);
    room.questions.findQuestion(qid(7), parent, index);
    EXPECT_FALSE(index.isValid());
}

TEST(RoomQuestions, TimeOptionsRewriteTimesAndLabels)
{
    QuestionsRoom room;
    room.add(question(1, QStringLiteral("Q"), QStringLiteral("Ann"), kAnnId));
    room.add(answer(2, 1, QStringLiteral("fine"), QStringLiteral("Bob"), kBobId));

    // On and off again before the call changes nothing.
    room.prefs.times24HrFormat = false;
    room.prefs.times24HrFormat = true;
    // The options end up as they began, so the call has nothing to convert and the texts stay as
    // they are.
    room.questions.setQuestionTimeFormat();
    EXPECT_EQ(room.model()->item(0, 3)->text(), kDay + "14:05 ");
    EXPECT_EQ(gDateTimeFormat, "d/M/yy h:mm ");

    room.prefs.times24HrFormat = false;
    // Changing an option does nothing by itself; this call rewrites the time cells, the answer
    // labels and the shown answers. 14:05 becomes "2:05 pm", and the answer text behind the label
    // is kept.
    room.questions.setQuestionTimeFormat();
    EXPECT_EQ(gDateTimeFormat, "d/M/yy h:mm ap ");
    EXPECT_EQ(room.model()->item(0, 3)->text(), kDay + "2:05 pm ");
    EXPECT_EQ(room.answers(0), QStringList({ "Bob " + kDay + "2:05 pm : fine" }));
    EXPECT_EQ(room.model()->item(0, 0)->child(0)->data(kAnswerLabelRole).toString(), "Bob " + kDay + "2:05 pm : ");

    room.prefs.dateDMYformat = false;
    room.questions.setQuestionTimeFormat();
    // With the month first, 4 March reads 3/4/26.
    EXPECT_EQ(room.model()->item(0, 3)->text(), "3/4/26 2:05 pm ");
    // Puts the global format back to the default that the other tests expect.
    room.prefs.dateDMYformat = true;
    room.prefs.times24HrFormat = true;
    room.questions.setQuestionTimeFormat();
}

// Writes a page and compares it byte for byte with a stored one. The texts contain "<", ">" and
// quotation marks, so the way the page treats such characters is part of the comparison.
TEST(RoomQuestions, PageMatchesTheFixture)
{
    QuestionsRoom room;
    room.add(question(1, QStringLiteral("Is 1 < 2?"), QStringLiteral("Ann \"A\""), kAnnId, at(14, 5), 3));
    room.add(question(2, QStringLiteral("Hidden"), QStringLiteral("Bob"), kBobId));
    room.add(question(3, QStringLiteral("Third"), QStringLiteral("Ann \"A\""), kAnnId, at(9, 30)));
    room.add(answer(4, 1, QStringLiteral("Yes > no"), QStringLiteral("Bob"), kBobId));
    room.add(answer(5, 2, QStringLiteral("hidden answer"), QStringLiteral("Bob"), kBobId));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.html"));
    // Both lists hold index 1, counted from zero: among the rows that is the question "Hidden",
    // among the columns "Me too". On success the function returns the absolute path of the folder,
    // not of the file.
    EXPECT_EQ(room.questions.writeQuestionsHtml(path, room.model(), { 1 }, { 1 }), QDir(dir.path()).absolutePath());

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QFile fixture(QStringLiteral(PALVEK_SOURCE_DIR "/tests/ui/models/data/questionsPage.html"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray expected = fixture.readAll();
    // Checks the fixture itself first. If its byte-order mark or its CR LF line ends were lost in
    // a checkout or an editor, the test stops here instead of blaming the written page.
    ASSERT_TRUE(expected.startsWith("\xEF\xBB\xBF<html><head>\r\n"));
    EXPECT_EQ(written.readAll(), expected);

    // The string form is the same page without the byte-order mark.
    EXPECT_EQ(room.questions.questionsHtml(room.model(), { 1 }, { 1 }).toUtf8(), expected.mid(3));
}

// Empty lists leave nothing out, so the me-too column appears with its heading and its count of 2.
// The page has one question without answers, which gives five matching heading cells and four data
// cells.
TEST(RoomQuestions, PageWithEveryColumnHasFourHeaderCells)
{
    QuestionsRoom room;
    room.add(question(1, QStringLiteral("Q"), QStringLiteral("Ann"), kAnnId, at(14, 5), 2));
    const QString page = room.questions.questionsHtml(room.model(), {}, {});
    EXPECT_EQ(page.count(QStringLiteral("<th ALIGN=\"left\" CLASS=\"TextWhite\">")), 5);
    EXPECT_TRUE(page.contains(QStringLiteral("<th ALIGN=\"left\" CLASS=\"TextWhite\">Me too</th>\r\n")));
    EXPECT_EQ(page.count(QStringLiteral("<td> ")), 4);
    EXPECT_TRUE(page.contains(QStringLiteral("<td> 2 </td>\r\n")));
}

TEST(RoomQuestions, WriteRefusesEmptyAndUnwritablePaths)
{
    QuestionsRoom room;
    room.add(question(1, QStringLiteral("Q"), QStringLiteral("Ann"), kAnnId));
    // An empty path is refused, and the empty result is how a caller learns of the failure.
    EXPECT_EQ(room.questions.writeQuestionsHtml(QString(), room.model(), {}, {}), QString());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder that cannot hold files, whoever runs the test: below a plain file.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    // The file has to exist on disk before the blocked path is tried, so it is opened for writing,
    // which creates it, and closed again.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString blocked = dir.filePath(QStringLiteral("plain/page.html"));
    EXPECT_EQ(room.questions.writeQuestionsHtml(blocked, room.model(), {}, {}), QString());
    EXPECT_FALSE(QFile::exists(blocked));
    // A folder itself as the path.
    EXPECT_EQ(room.questions.writeQuestionsHtml(dir.path(), room.model(), {}, {}), QString());
    // A refused write must leave nothing behind, so the plain file is still the sole entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({ "plain" }));
}

} // namespace
