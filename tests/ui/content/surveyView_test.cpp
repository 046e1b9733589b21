// The survey view off the network: voting rules and the requests they send, the results the room sends
// back, the bars, the controls each permission shows, and the HTML export.
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "support/modalAnswerer.h"
#include "surveyTestSupport.h"
#include "ui/content/surveyView.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace surveytest;

namespace {

// Permission ids for grant(). With the first the view shows start/stop, share and clear, and
// results before they are shared; with the second the page controls and the close button; the
// third is needed for saving to a file.
constexpr int kManage = 99;
constexpr int kNavigate = 39;
constexpr int kExport = 58;

// Drives one view against a recording room, with no network between them. receiveStarted brings
// the view to a running survey and empties the record; click and results then act as the voter and
// as the room, and a test reads the requests left in room or the state of the widgets. Calling
// receiveStarted again replaces the view, so looped cases start from a new one.
class SurveyViewTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("VDialog"))
                w->close();
        // The view was given the address of room, so it goes first, while the room still exists;
        // deletions still queued run right after.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The definition another participant started, as the room relays it.
    void receiveStarted(const SurveyItem& survey, std::initializer_list<int> permissions, bool left = false)
    {
        grant(room, permissions);
        view = std::make_unique<SurveyView>(&room, nullptr, left);
        view->resize(420, 500);
        const QByteArray block = survey.toDataBlob();
        view->onSurveyData(
            survey.itemID, survey.name, block.size(), reinterpret_cast<const uint8_t*>(block.constData()));
        view->onSurveyStarted();
        room.clearRecords();
    }
    // Goes through mouse events, which a disabled button ignores, so a blocked vote is tested the
    // way a user would meet it.
    void click(int answer) { QTest::mouseClick(view->voteButton(answer), Qt::LeftButton); }
    void results(int64_t participants, int64_t voters, std::initializer_list<uint32_t> given)
    {
        // Answers without a given count stay 0. The list may hold at most kAnswers entries.
        uint32_t counts[SurveyView::kAnswers] = {};
        int i = 0;
        for (uint32_t c : given)
            counts[i++] = c;
        view->showResults(participants, voters, counts);
    }

    RecordingRoomApi room;
    std::unique_ptr<SurveyView> view;
};

TEST_F(SurveyViewTest, VotesFollowTheAllowanceAndTheVoteChangeOption)
{
    struct Vote {
        int answer;
        uint16_t opcode; // 0: nothing sent
        uint32_t first;
        uint32_t second;
    };
    struct Case {
        const char* what;
        int selections;
        bool voteChange;
        std::vector<Vote> clicks;
        // Answers missing from these two lists are expected to be enabled, or not selected; the
        // loop at the end checks all four.
        std::vector<int> disabledAfter;
        std::vector<int> selectedAfter;
    };
    // Where the one vote may move, the second click sends a single change from 0 to 2, not a
    // withdrawal and a vote. Where it may not, using up the allowance disables the unused answers
    // and leaves the chosen ones enabled: after 0, 1 and 3 just answer 2 is off. A withdrawn vote
    // gives its place back, so the click on 3 is a plain vote again.
    const Case cases[] = {
        { "one, change allowed: the vote moves", 1, true,
            { { 0, OP_SURVEY_VOTE, 0, 1 }, { 2, OP_SURVEY_CHANGE_VOTE, 0, 2 } }, {}, { 2 } },
        { "one, no change: the second click does nothing", 1, false, { { 0, OP_SURVEY_VOTE, 0, 1 }, { 2, 0, 0, 0 } },
            { 1, 2, 3 }, { 0 } },
        { "three, no change: the third disables the rest", 3, false,
            { { 0, OP_SURVEY_VOTE, 0, 1 }, { 1, OP_SURVEY_VOTE, 1, 1 }, { 3, OP_SURVEY_VOTE, 3, 1 } }, { 2 },
            { 0, 1, 3 } },
        { "no change: a withdrawal sends nothing", 3, false, { { 1, OP_SURVEY_VOTE, 1, 1 }, { 1, 0, 0, 0 } }, {},
            { 1 } },
        { "change allowed: a withdrawal is sent and frees the selection", 1, true,
            { { 1, OP_SURVEY_VOTE, 1, 1 }, { 1, OP_SURVEY_VOTE, 1, 0 }, { 3, OP_SURVEY_VOTE, 3, 1 } }, {}, { 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        receiveStarted(surveyOf(4, c.selections, c.voteChange), { kNavigate });
        for (const Vote& v : c.clicks) {
            room.clearRecords();
            click(v.answer);
            const QList<SurveySent> sent = surveyRequests(room);
            if (v.opcode == 0) {
                EXPECT_TRUE(sent.isEmpty()) << v.answer;
                continue;
            }
            ASSERT_EQ(sent.size(), 1) << v.answer;
            EXPECT_EQ(sent[0].opcode, v.opcode);
            EXPECT_EQ(sent[0].item, surveyOf(1, 1, true).itemID);
            EXPECT_EQ(sent[0].first, v.first);
            EXPECT_EQ(sent[0].second, v.second);
        }
        for (int i = 0; i < 4; ++i) {
            const bool disabled = std::find(c.disabledAfter.begin(), c.disabledAfter.end(), i) != c.disabledAfter.end();
            const bool selected = std::find(c.selectedAfter.begin(), c.selectedAfter.end(), i) != c.selectedAfter.end();
            EXPECT_EQ(view->voteButton(i)->isEnabled(), !disabled) << i;
            EXPECT_EQ(view->voteButton(i)->isSelected(), selected) << i;
        }
    }
}

TEST_F(SurveyViewTest, AStoppedSurveyTakesNoVotes)
{
    receiveStarted(surveyOf(3, 1, true), { kNavigate });
    view->onSurveyStopped(false);
    click(1);
    EXPECT_TRUE(surveyRequests(room).isEmpty());
    EXPECT_FALSE(view->voteButton(1)->isEnabled());
    EXPECT_EQ(view->statusLabel()->text(), "[Survey stopped]");
}

TEST_F(SurveyViewTest, ResultsAreIntegerPercentagesOfTheVoters)
{
    struct Case {
        const char* what;
        bool showCounts;
        int64_t participants;
        int64_t voters;
        std::initializer_list<uint32_t> counts;
        const char* first;
        const char* second;
        const char* participation;
        int firstBar;
        int participationBar;
    };
    // Percentages are cut, not rounded: 2 of 3 voters is 200 / 3 = 66 and 1 of 3 is 33, so they
    // needn't add up to 100. Participation is 3 * 100 / 5 = 60. With 0 participants the 4 voters
    // serve as the whole, giving 4/4. With 0 voters the counts 3 and 2 are shown as 0, and there
    // is nothing to divide by.
    const Case cases[] = {
        { "3 of 5 with counts", true, 5, 3, { 2, 1 }, "(2) 66%", "(1) 33%", "(3/5) 60% Participation", 66, 60 },
        { "3 of 5 without counts", false, 5, 3, { 2, 1 }, "66%", "33%", "60% Participation", 66, 60 },
        { "4 voters, no participants", true, 0, 4, { 4, 0 }, "(4) 100%", "(0) 0%", "(4/4) 100% Participation", 100,
            100 },
        { "no voters", true, 6, 0, { 3, 2 }, "(0) 0%", "(0) 0%", "(0/6) 0% Participation", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        receiveStarted(surveyOf(2, 1, true, c.showCounts), { kManage });
        results(c.participants, c.voters, c.counts);
        EXPECT_EQ(view->resultLabel(0)->text(), c.first);
        EXPECT_EQ(view->resultLabel(1)->text(), c.second);
        EXPECT_EQ(view->participationLabel()->text(), c.participation);
        EXPECT_EQ(view->bar(0)->value(), c.firstBar);
        EXPECT_EQ(view->participationBar()->value(), c.participationBar);
        EXPECT_EQ(view->count(0), c.voters > 0 ? *c.counts.begin() : 0u);
    }
}

TEST_F(SurveyViewTest, AClearFromTheRoomResetsVotesAndResults)
{
    // One selection and no change: after the click on 1 the others are disabled, which gives the
    // reset below something to undo.
    receiveStarted(surveyOf(3, 1, false, true), { kManage });
    click(1);
    results(2, 1, { 0, 1, 0 });
    EXPECT_FALSE(view->voteButton(0)->isEnabled());
    // Must forget the participant's own vote as well as the counts; otherwise the locked answers
    // would stay disabled and the click on 2 could not send the plain vote expected below.
    view->updateVoting();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(view->voteButton(i)->isSelected()) << i;
        EXPECT_TRUE(view->voteButton(i)->isEnabled()) << i;
        EXPECT_EQ(view->bar(i)->value(), 0) << i;
    }
    EXPECT_EQ(view->resultLabel(1)->text(), "(0) 0%");
    room.clearRecords();
    click(2);
    ASSERT_EQ(surveyRequests(room).size(), 1);
    EXPECT_EQ(surveyRequests(room)[0].opcode, OP_SURVEY_VOTE);
}

// Columns of the bar's middle row that are not white, inside the frame.
QList<int> filledColumns(SurveyBar* bar)
{
    const QImage picture = bar->grab().toImage();
    QList<int> out;
    for (int x = 1; x < picture.width() - 1; ++x)
        if (QColor(picture.pixel(x, picture.height() / 2)) != QColor(Qt::white))
            out << x;
    return out;
}

TEST_F(SurveyViewTest, BarsFillSolidOrInBlocks)
{
    struct Case {
        int percent;
        bool shared;
        QList<int> columns;
    };
    // The bar is 52 wide with a frame column at either side, so 50 columns stand for 100 percent
    // and 50 percent fills 1 to 25. In blocks every second column is filled, 1, 3, 5 and so on;
    // the last is 23, as column 25 stays white.
    QList<int> half, blocks;
    for (int x = 1; x <= 25; ++x)
        half << x;
    for (int x = 1; x <= 23; x += 2)
        blocks << x;
    // 1 percent is half a column: drawn solid it still shows one column, so a small result doesn't
    // look like none, but it is too little for a block.
    const Case cases[] = {
        { 50, false, half },
        { 50, true, blocks },
        { 1, false, { 1 } },
        { 1, true, {} },
        { 0, false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        SurveyBar bar(QColor(120, 183, 109), nullptr);
        ASSERT_EQ(bar.width(), 52);
        bar.setValue(c.percent);
        bar.setShared(c.shared);
        EXPECT_EQ(filledColumns(&bar), c.columns);
        const QImage picture = bar.grab().toImage();
        EXPECT_EQ(QColor(picture.pixel(0, 4)), QColor(Qt::black));
        EXPECT_EQ(QColor(picture.pixel(51, 4)), QColor(Qt::black));
        // filledColumns accepts whatever isn't white, so the colour is checked here; first() needs
        // a list that isn't empty.
        if (!c.columns.isEmpty()) {
            EXPECT_EQ(QColor(picture.pixel(c.columns.first(), 4)), QColor(120, 183, 109));
        }
    }
}

TEST_F(SurveyViewTest, PermissionsShowTheControlsAndTheResults)
{
    struct Case {
        std::initializer_list<int> ids;
        bool manage;
        bool navigate;
    };
    const Case cases[] = {
        { { kManage, kNavigate }, true, true },
        { { kManage }, true, false },
        { { kNavigate }, false, true },
        { {}, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.manage) * 2 + int(c.navigate));
        receiveStarted(surveyOf(2, 1, true), c.ids);
        view->show();
        SurveyView* v = view.get();
        // isVisibleTo(v) tells whether the control is hidden within the view, whatever the state
        // of the windows above it.
        EXPECT_EQ(v->startStopButton()->isVisibleTo(v), c.manage);
        EXPECT_EQ(v->shareButton()->isVisibleTo(v), c.manage);
        EXPECT_EQ(v->clearButton()->isVisibleTo(v), c.manage);
        EXPECT_EQ(v->previousButton()->isVisibleTo(v), c.navigate);
        EXPECT_EQ(v->nextButton()->isVisibleTo(v), c.navigate);
        EXPECT_EQ(v->pageLabel()->isVisibleTo(v), c.navigate);
        EXPECT_EQ(v->closeButton()->isVisibleTo(v), c.navigate);
        EXPECT_EQ(v->toolBar()->isVisibleTo(v), c.manage || c.navigate);
        // Results: a manager sees them solid before sharing; others see nothing until shared, then blocks.
        EXPECT_EQ(v->bar(0)->isVisibleTo(v), c.manage);
        EXPECT_EQ(v->participationLabel()->isVisibleTo(v), c.manage);
        EXPECT_FALSE(v->bar(0)->isShared());
        v->setResultsShared(true);
        EXPECT_TRUE(v->bar(0)->isVisibleTo(v));
        EXPECT_TRUE(v->participationLabel()->isVisibleTo(v));
        EXPECT_TRUE(v->bar(0)->isShared());
        EXPECT_EQ(v->shareStatusLabel()->text(), "[Results shared]");
        v->setResultsShared(false);
        EXPECT_EQ(v->bar(0)->isVisibleTo(v), c.manage);
    }
}

TEST_F(SurveyViewTest, StartSendsTheDefinitionOnceThenOnlyTheStart)
{
    grant(room, { kManage, kNavigate });
    view = std::make_unique<SurveyView>(&room, nullptr, false);
    SurveyItem survey = surveyOf(2, 1, true);
    DBItem item(survey.itemID, 1, Guid(), survey.dataID, 0, survey.name, ItemTypeCentreSurvey, 0, 0);
    const QByteArray block = survey.toDataBlob();
    view->updateItem(item);
    view->openItem(item, DBData(survey.dataID, ItemTypeCentreSurvey, block.constData(), block.size()));
    // The view holds a stored survey that it has not sent yet, so the definition goes out ahead of
    // the start. The second start, after a stop, leaves the definition out; the sharing request
    // follows both times.
    view->startSurvey();
    EXPECT_EQ(opcodesOf(surveyRequests(room)), (QList<uint16_t> { OP_SURVEY_DATA, OP_SURVEY_START, OP_SURVEY_SHARE }));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->startStopButton()->text(), "Stop");
    room.clearRecords();
    view->stopSurvey();
    view->startSurvey();
    EXPECT_EQ(opcodesOf(surveyRequests(room)), (QList<uint16_t> { OP_SURVEY_STOP, OP_SURVEY_START, OP_SURVEY_SHARE }));
    room.clearRecords();
    // Closing while the survey runs sends one stop, with its flag at 1. The view hides and lets go
    // of its item id, while lastItemId still holds it.
    view->closeSurvey();
    const QList<SurveySent> sent = surveyRequests(room);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].opcode, OP_SURVEY_STOP);
    EXPECT_EQ(sent[0].first, 1u);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->lastItemId(), survey.itemID);
    EXPECT_FALSE(view->itemId().isNotNull());
}

// ---- Export ----

class SurveyExportTest : public SurveyViewTest {
protected:
    QByteArray exported(const QString& name = QStringLiteral("out.html"))
    {
        const QString path = dir.filePath(name);
        // writeHtml is given an unopened file and opens it itself. The page is read back through a
        // second QFile while the first still exists, so it must have been flushed by the time
        // writeHtml returns.
        QFile file(path);
        EXPECT_TRUE(view->writeHtml(file));
        QFile back(path);
        return back.open(QIODevice::ReadOnly) ? back.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(SurveyExportTest, ASharedSurveyWithCountsMatchesTheGoldenPage)
{
    SurveyItem survey = surveyOf(4, 1, true, true);
    // The name, the question and one answer carry quotes, an ampersand and angle brackets, so
    // escaping is compared in all three places.
    survey.name = QStringLiteral("Lunch \"poll\"");
    survey.question = QStringLiteral("Fish & chips?");
    survey.answers[3] = QStringLiteral("<none>");
    receiveStarted(survey, { kNavigate, kExport });
    view->setResultsShared(true);
    // With 100 voters a count is its own percentage, so the page covers bars of 0, 1, 2 and 97
    // percent.
    results(100, 100, { 0, 1, 2, 97 });
    QFile golden(QStringLiteral(PALVEK_SOURCE_DIR "/tests/ui/content/golden/surveyShared.html"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported(), golden.readAll());
}

TEST_F(SurveyExportTest, HiddenResultsExportOnlyTheAnswersAndNamesAreEscaped)
{
    SurveyItem survey = surveyOf(2, 1, true, true);
    survey.name = QStringLiteral("<a&b>");
    receiveStarted(survey, { kNavigate, kExport });
    results(4, 2, { 1, 1 });
    const QByteArray page = exported();
    EXPECT_TRUE(page.startsWith("\xEF\xBB\xBF<html><head>\r\n<title>&lt;a&amp;b&gt;</title>\r\n"));
    EXPECT_TRUE(page.contains("<tr><th>Answers</th></tr>\r\n")) << page.constData();
    EXPECT_TRUE(page.contains("<tr><td>Place 1</td>\r\n</tr>\r\n"));
    EXPECT_FALSE(page.contains("Percent"));
    EXPECT_FALSE(page.contains("Participation"));
    EXPECT_TRUE(page.endsWith("</table><p>\r\n</body></html>\r\n"));
    // A manager sees, and so saves, the results he has not shared; a full bar is fifty marks.
    grant(room, { kManage, kExport });
    // Both voters chose the first answer: 2 * 100 / 2 = 100 percent gives 50 marks, one for 2
    // percent, and the other answer has an empty pair of brackets in a class of its own.
    results(4, 2, { 2, 0 });
    const QByteArray manager = exported(QStringLiteral("manager.html"));
    EXPECT_TRUE(manager.contains("<th>Percent</th>"));
    EXPECT_TRUE(manager.contains(
        "<td ALIGN=\"right\">100%</td>\r\n<td ALIGN=\"left\" CLASS=\"Text0\">[" + QByteArray(50, '|') + "]</td>"))
        << manager.constData();
    EXPECT_TRUE(manager.contains("<td ALIGN=\"right\">0%</td>\r\n<td ALIGN=\"left\" CLASS=\"TextWhite\">[]</td>"));
}

TEST_F(SurveyExportTest, TwoChosenFilesWriteNothingAndAnUnwritablePathIsReported)
{
    receiveStarted(surveyOf(2, 1, true), { kManage, kExport });
    // Saving opens a file dialog; it is closed here, and the chosen paths are handed to
    // saveChosenFiles directly.
    view->onSave();
    ASSERT_NE(view->saveDialog(), nullptr);
    view->saveDialog()->close();
    view->saveChosenFiles({ dir.filePath("a.html"), dir.filePath("b.html") });
    EXPECT_FALSE(QFile::exists(dir.filePath("a.html")));
    EXPECT_FALSE(QFile::exists(dir.filePath("b.html")));
    view->saveChosenFiles({ dir.filePath("one.html") });
    EXPECT_TRUE(QFile::exists(dir.filePath("one.html")));

    ModalAnswerer answer([] { return ModalAnswerer::findTopLevel<VDialog>(false); },
        [](QWidget* w) {
            auto* d = static_cast<VDialog*>(w);
            EXPECT_EQ(d->text(), "Unable to save the survey.");
            d->close();
        });
    // The folder doesn't exist and opening a QFile doesn't create it, so the save fails and the
    // message appears.
    view->saveToFile(dir.filePath("missing/folder/out.html"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.answered(); }, 3000));
    // Without the export permission nothing is written.
    grant(room, { kManage });
    // one.html was written to this same folder, so the missing file here comes from the permission
    // and not from the path.
    view->saveToFile(dir.filePath("none.html"));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.html")));
}

} // namespace
