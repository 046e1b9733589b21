// A support agent's requests (31345) asked of the user and answered (31346), and the log upload of the
// user's menu entry and of an agent's type-1 request.
#include "shellEventsFixture.h"

#include "protocol/opcodes.h"
#include "support/scaledRuns.h"

#include <QTemporaryDir>
#include <QTextEdit>

using namespace shelltest;
using testsupport::runAtBothScales;
using testsupport::saveGrab;

namespace {

// Each test starts from a settled sign-on and follows one path: push a request over link(), wait
// for the dialog, answer it as the user would, then compare what the server recorded with the
// request's own fields.
class SupportRequests : public ShellLoopback {
protected:
    void SetUp() override
    {
        ShellLoopback::SetUp();
        // A fatal failure in the base only leaves the base's function, so it has to be checked
        // here before signing on with a window that may not exist.
        if (HasFatalFailure())
            return;
        signOnSettled();
    }
    // The answer the server read last, once it arrived.
    SupportAnswer nextAnswer()
    {
        // Answers are taken strictly in order: the third call waits until three are recorded and
        // returns the one at index 2. A test must therefore call this once for each answer it
        // causes, since a skipped one would be returned by the next call. The wait uses >= so that
        // an answer arriving early does not stall it.
        const int wanted = ++answersSeen;
        if (!runUntil([&] { return record->supportAnswers.size() >= wanted; })) {
            ADD_FAILURE() << "no answer " << wanted;
            return SupportAnswer();
        }
        return record->supportAnswers.at(wanted - 1);
    }
    // The request's dialog, once it shows.
    VYesNoDialog* requestDialog()
    {
        // A timeout is not reported here; the caller gets null and has to assert on it. A dialog
        // that is already open is returned at once, so this cannot tell a new request from the one
        // before it.
        runUntil([&] { return window->supportRequestDialog() != nullptr; });
        return window->supportRequestDialog();
    }
    VQuestionDialog* questionDialog()
    {
        runUntil([&] { return window->supportQuestionDialog() != nullptr; });
        return window->supportQuestionDialog();
    }
    // Leaving out keys and values asserts that the answer carried no pairs. The session is
    // compared with the window's own, so the window must still exist, and the user is fixed to
    // 2002, the account this fixture signs on with.
    void expectAnswer(const SupportAnswer& a, const QString& reference, uint64_t roomId, uint16_t type, uint8_t answer,
        const QStringList& keys = {}, const QStringList& values = {})
    {
        EXPECT_TRUE(a.complete);
        EXPECT_EQ(a.reference, reference);
        EXPECT_EQ(a.session, window->sessionGuid().toQString());
        EXPECT_EQ(a.userId, 2002u);
        EXPECT_EQ(a.roomId, roomId);
        EXPECT_EQ(a.type, type);
        // Cast to int because a uint8_t would be printed as a character in a failure message.
        EXPECT_EQ(int(a.answer), int(answer));
        EXPECT_EQ(a.keys, keys);
        EXPECT_EQ(a.values, values);
    }

    int answersSeen = 0;
};

TEST_F(SupportRequests, AQuestionIsAnsweredWithTheTypedTextOnlyWhenOkHasText)
{
    struct Case {
        const char* name;
        const char* typed;
        bool ok;
        uint8_t answer;
    };
    const Case cases[] = {
        { "closed without OK", "half a thought", false, 0 },
        { "OK with nothing typed", "", true, 0 },
        { "OK with text", "It froze at noon", true, 1 },
    };
    // The reference is the same in all cases, so the room, 31 to 33, is what ties each answer to
    // its case.
    uint64_t room = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pushSupportRequest(link(), ++room, QStringLiteral("ref-q"), QStringLiteral("Alex Agent"), 6,
            QStringLiteral("A question"), QStringLiteral("What happened?"));
        VQuestionDialog* dialog = questionDialog();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(labelTexts(dialog).contains(QStringLiteral("A question")));
        EXPECT_TRUE(labelTexts(dialog).contains(QStringLiteral("What happened?")));
        // Grabbed before anything is typed, so the picture shows an empty text box, and only in
        // the last case.
        if (c.answer == 1)
            runAtBothScales([&] { EXPECT_FALSE(saveGrab(dialog, QStringLiteral("supportQuestion")).isEmpty()); });
        QTest::keyClicks(dialog->textBox(), QString::fromUtf8(c.typed));
        // Escape is pressed in the case that has typed text, which shows that the text alone does
        // not make an answer: it must come back as 0 with no pairs.
        if (c.ok)
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        const SupportAnswer a = nextAnswer();
        if (c.answer == 1)
            expectAnswer(
                a, QStringLiteral("ref-q"), room, 6, 1, { QStringLiteral("Response") }, { QString::fromUtf8(c.typed) });
        else
            expectAnswer(a, QStringLiteral("ref-q"), room, 6, 0);
        // By the time the answer has reached the server the window must have let go of the dialog,
        // or the next case would pick up the old one.
        EXPECT_FALSE(window->supportQuestionDialog());
        EXPECT_EQ(window->supportRequestType(), 0); // cleared after the answer
    }
}

TEST_F(SupportRequests, ASecondRequestAnswersTheOpenOneNoWithItsOwnFields)
{
    pushSupportRequest(link(), 11, QStringLiteral("first"), QStringLiteral("Alex Agent"), 2);
    // A QPointer turns null if the replaced dialog is deleted, so the comparison further down
    // never relies on a dangling address.
    QPointer<VYesNoDialog> first = requestDialog();
    ASSERT_TRUE(first);
    pushSupportRequest(link(), 12, QStringLiteral("second"), QStringLiteral("Bea Agent"), 3);
    // Nobody clicked: the second request alone causes this 0. It must carry room 11 and type 2 of
    // the first request, not 12 and 3 of the one that replaced it.
    expectAnswer(nextAnswer(), QStringLiteral("first"), 11, 2, 0);
    // requestDialog() would accept the first dialog if it were still there, so this waits for a
    // different one.
    ASSERT_TRUE(runUntil([&] { return window->supportRequestDialog() && window->supportRequestDialog() != first; }));
    // The type 2 request was closed on the user's behalf, which must not switch the logging on.
    EXPECT_FALSE(window->detailedAudioLogging());
    QTest::mouseClick(window->supportRequestDialog()->yesButton(), Qt::LeftButton);
    expectAnswer(nextAnswer(), QStringLiteral("second"), 12, 3, 1);

    // A question open when a Yes/No request comes is answered the same way.
    pushSupportRequest(
        link(), 13, QStringLiteral("third"), QStringLiteral("Alex Agent"), 6, QStringLiteral("T"), QStringLiteral("Q"));
    ASSERT_TRUE(questionDialog());
    QTest::keyClicks(window->supportQuestionDialog()->textBox(), QStringLiteral("typed but not sent"));
    pushSupportRequest(link(), 14, QStringLiteral("fourth"), QStringLiteral("Alex Agent"), 5);
    // The typed text is dropped: answer 0 and no pairs, although the box was not empty.
    expectAnswer(nextAnswer(), QStringLiteral("third"), 13, 6, 0);
    ASSERT_TRUE(requestDialog());
    EXPECT_FALSE(window->supportQuestionDialog());
}

// Room 0 means there is no room to describe, so Yes sends just the account's summary under the
// user id and the count of lost manager connections.
TEST_F(SupportRequests, EnvironmentDetailsWithoutARoomAreTwoPairs)
{
    pushSupportRequest(link(), 0, QStringLiteral("env"), QStringLiteral("Alex Agent"), 4);
    VYesNoDialog* dialog = requestDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(
        labelTexts(dialog).contains(QStringLiteral("Support request from Alex Agent -\nCollect environment details?")));
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    // The expected values are read from the window after the answer has arrived, so this holds as
    // long as the connection count does not change in between.
    expectAnswer(nextAnswer(), QStringLiteral("env"), 0, 4, 1, { QStringLiteral("2002"), QStringLiteral("lost mgr") },
        { window->ownAccount().supportSummary(), QString::number(window->lostConnectionCount()) });
}

TEST_F(SupportRequests, EnvironmentDetailsOfAnOpenRoomAddItsConnectionDetails)
{
    // An entry in this map is what makes a room count as open in the test window. Room 6001 has
    // one and 6002 does not.
    window->roomSummaries.insert(6001, QStringLiteral("Room TCP\tLost Conn to 127.0.0.2\t1\tEx Gaps 0"));
    struct Case {
        uint64_t roomId;
        bool withRoom;
    };
    // The room's window is open; another room's is not.
    for (const Case& c : { Case { 6001, true }, Case { 6002, false } }) {
        SCOPED_TRACE(c.roomId);
        pushSupportRequest(link(), c.roomId, QStringLiteral("env"), QStringLiteral("Alex Agent"), 4);
        VYesNoDialog* dialog = requestDialog();
        ASSERT_TRUE(dialog);
        QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
        QStringList keys { QStringLiteral("2002"), QStringLiteral("lost mgr") };
        QStringList values { window->ownAccount().supportSummary(), QString::number(window->lostConnectionCount()) };
        // The room's pair comes third, after the two that are sent in any case. For 6002 the
        // answer still names the room but has two pairs only.
        if (c.withRoom) {
            keys << QStringLiteral("Room 6001");
            values << window->roomSummaries.value(6001);
        }
        expectAnswer(nextAnswer(), QStringLiteral("env"), c.roomId, 4, 1, keys, values);
    }
}

TEST_F(SupportRequests, DetailedAudioLoggingFollowsYesAndNotNo)
{
    struct Step {
        uint16_t type;
        bool yes;
        bool flagAfter;
    };
    // The flag carries over from step to step. It starts off and No to type 2 leaves it off; Yes
    // turns it on; No to type 3 keeps it on, and so does a repeated Yes to type 2; Yes to type 3
    // turns it off, and the last No leaves it off.
    const Step steps[] = { { 2, false, false }, { 2, true, true }, { 3, false, true }, { 2, true, true },
        { 3, true, false }, { 2, false, false } };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "type " << s.type << (s.yes ? " yes" : " no"));
        pushSupportRequest(link(), 0, QStringLiteral("audio"), QStringLiteral("Alex Agent"), s.type);
        VYesNoDialog* dialog = requestDialog();
        ASSERT_TRUE(dialog);
        const QString question = s.type == 2 ? QStringLiteral("Start logging detailed audio information?")
                                             : QStringLiteral("Stop logging detailed audio information?");
        EXPECT_TRUE(labelTexts(dialog).contains(QStringLiteral("Support request from Alex Agent -\n") + question));
        QTest::mouseClick(s.yes ? dialog->yesButton() : dialog->noButton(), Qt::LeftButton);
        expectAnswer(nextAnswer(), QStringLiteral("audio"), 0, s.type, s.yes ? 1 : 0);
        // Checked after the answer has arrived, when the click has been fully handled.
        EXPECT_EQ(window->detailedAudioLogging(), s.flagAfter);
        EXPECT_FALSE(window->supportRequestDialog());
    }
}

// A plain TEST, as looking up a name needs neither a window nor a server.
TEST(SupportOpcodes, TheRequestAndItsAnswerAreLoggedAsNumbers)
{
    EXPECT_EQ(opcodeNameString(31345), QStringLiteral("31345"));
    EXPECT_EQ(opcodeNameString(31346), QStringLiteral("31346"));
}

TEST_F(SupportRequests, AnUnknownTypeAsksTheBareFirstLine)
{
    pushSupportRequest(link(), 21, QStringLiteral("five"), QStringLiteral("Alex Agent"), 5);
    VYesNoDialog* dialog = requestDialog();
    ASSERT_TRUE(dialog);
    // With no question for type 5, the text still ends in the line break that would have preceded
    // one; the comparison is exact, so the break has to be there.
    EXPECT_TRUE(labelTexts(dialog).contains(QStringLiteral("Support request from Alex Agent -\n")));
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    expectAnswer(nextAnswer(), QStringLiteral("five"), 21, 5, 1);
}

TEST_F(SupportRequests, TheMenuShowsTheUploadAndAnAgentsUploadRunsHidden)
{
    // Declared first so that the directory outlives the upload that is pointed at it.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // The user's menu entry: the form shows, filled, with an empty message.
    window->onUploadLogfiles();
    RecoverDialog* upload = window->recoverDialog();
    ASSERT_TRUE(upload);
    EXPECT_TRUE(upload->isVisible());
    EXPECT_EQ(upload->form()->emailEdit()->text(), QStringLiteral("dev@example.test"));
    EXPECT_TRUE(upload->form()->messageEdit()->toPlainText().isEmpty());
    // Opening the form must not send anything by itself.
    EXPECT_EQ(record->uploads, 0);
    // This has to be set before the agent's request, because Yes starts the upload at once and
    // leaves no chance to change the directory.
    upload->form()->setDataDirectoryForTest(data.path());
    // Hidden again so that the later visibility check tells something: left open from the menu,
    // the form would be visible whatever the agent's request did.
    upload->hide();

    pushSupportRequest(link(), 0, QStringLiteral("logs"), QStringLiteral("Alex Agent"), 1);
    VYesNoDialog* dialog = requestDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(labelTexts(dialog).contains(QStringLiteral("Support request from Alex Agent -\nUpload logfiles?")));
    runAtBothScales([&] { EXPECT_FALSE(saveGrab(dialog, QStringLiteral("supportRequest")).isEmpty()); });
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    // The upload starts at once, without the form showing; the agent hears yes as it starts.
    EXPECT_FALSE(upload->isVisible());
    EXPECT_EQ(window->recoverDialog(), upload); // the same dialog, reused
    // The message, empty when opened from the menu, now names the agent, without the dash that
    // ends the dialog's first line.
    EXPECT_EQ(upload->form()->messageEdit()->toPlainText(), QStringLiteral("Support request from Alex Agent"));
    EXPECT_EQ(upload->form()->emailEdit()->text(), QStringLiteral("dev@example.test"));
    expectAnswer(nextAnswer(), QStringLiteral("logs"), 0, 1, 1);
    // The server's confirmation reaches the dialog, which thanks the user.
    ASSERT_TRUE(runUntil([&] { return record->uploads == 1; }));
    ASSERT_TRUE(runUntil([&] { return upload->form()->uploaded(); }));
    // Counted again after the confirmation, to catch a second upload started in the meantime.
    EXPECT_EQ(record->uploads, 1);
}

TEST_F(SupportRequests, YesThenANewRequestThenASignOutTouchNoFreedDialog)
{
    pushSupportRequest(link(), 0, QStringLiteral("a"), QStringLiteral("Alex Agent"), 2);
    ASSERT_TRUE(requestDialog());
    QTest::mouseClick(window->supportRequestDialog()->yesButton(), Qt::LeftButton);
    // Accepting emits no dlgClosed(): the pointer is gone all the same.
    EXPECT_FALSE(window->supportRequestDialog());
    // Objects given to deleteLater() are freed only when this event is delivered. Forcing it now
    // means that any later use of the accepted dialog would touch freed memory, instead of passing
    // because the dialog still lingers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Pushed before the first answer is read. That is fine, since answers are kept in order and
    // "a" is still the first one taken.
    pushSupportRequest(link(), 0, QStringLiteral("b"), QStringLiteral("Alex Agent"), 3);
    expectAnswer(nextAnswer(), QStringLiteral("a"), 0, 2, 1);
    ASSERT_TRUE(requestDialog());
    QTest::mouseClick(window->supportRequestDialog()->yesButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pushSupportRequest(link(), 0, QStringLiteral("c"), QStringLiteral("Alex Agent"), 4);
    ASSERT_TRUE(requestDialog());
    // The sign-out: the window goes with the request still open.
    window.reset();
    // Only "a" and "b" have been answered; the open request "c" has added nothing. The fixture
    // shares ownership of the record, so it can be read after the window is gone.
    EXPECT_EQ(record->supportAnswers.size(), 2);
}

} // namespace

namespace {

using DataFilePushes = ShellLoopback;

// Built on ShellLoopback directly, because SupportRequests would already have signed on with its
// own account in SetUp(). Here the test connects and logs on itself, and it pushes nothing: both
// dialogs come from the server's data.
TEST_F(DataFilePushes, TheDataFilesPushesShowTheirDialogsAndTheAnswerGoesBack)
{
    // The account "make run" signs on with gets a notification and a support request after log-on.
    connectWindow();
    window->sendLogonByEmail(QStringLiteral("sam@example.test"), QStringLiteral("support me"),
        uint8_t(MgrApi::kDefaultClientType), QStringLiteral("testhost"), window->hardwareToken());
    ASSERT_TRUE(runUntil([&] { return window->userId() == 2005; }));
    // The acknowledgement comes from the client, so once it is recorded the notification has been
    // handled and its dialog can be looked for.
    ASSERT_TRUE(runUntil([&] { return record->acknowledged.contains(501); }));
    // Other dialogs may be open too, so all visible ones are searched for the text.
    bool notified = false;
    for (VDialog* d : openDialogs<VDialog>())
        notified = notified || d->text() == QStringLiteral("The service restarts at 22:00 tonight.");
    EXPECT_TRUE(notified);
    ASSERT_TRUE(runUntil([&] { return window->supportRequestDialog() != nullptr; }));
    EXPECT_TRUE(labelTexts(window->supportRequestDialog())
                    .contains(QStringLiteral("Support request from Alex Agent -\nUpload logfiles?")));
    QTest::mouseClick(window->supportRequestDialog()->noButton(), Qt::LeftButton);
    // The record is read directly, as nextAnswer() and expectAnswer() belong to the other fixture
    // and the latter expects user 2002.
    ASSERT_TRUE(runUntil([&] { return record->supportAnswers.size() == 1; }));
    const SupportAnswer a = record->supportAnswers[0];
    EXPECT_TRUE(a.complete);
    EXPECT_EQ(a.reference, QStringLiteral("case-2005"));
    EXPECT_EQ(a.userId, 2005u);
    EXPECT_EQ(a.type, 1);
    EXPECT_EQ(int(a.answer), 0);
}

} // namespace
