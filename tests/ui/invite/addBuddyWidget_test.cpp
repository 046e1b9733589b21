// The add-contact dialog: the address check, the found, not-found and sent states, the spinner with its
// time-out, and Add's refusals; its pictures in every state at both screen scales.
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/foundationResources.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/addBuddyWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest/QTest>
#include <memory>

namespace {

// A hidden VDialog is passed over, so a notice that is closed but not yet deleted no longer
// counts. The dialog under test is not counted either: the tests expect an empty list while it is
// on screen.
QList<VDialog*> openNotices()
{
    QList<VDialog*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
            out << d;
    return out;
}

QStringList noticeTexts()
{
    QStringList out;
    for (VDialog* d : openNotices())
        out << d->text();
    return out;
}

// The list is collected before the first close, so closing a notice cannot disturb the loop.
void closeNotices()
{
    for (VDialog* d : openNotices())
        d->close();
    // A deferred delete is a posted event that otherwise waits for an event loop. Sending that
    // event type here, with no receiver named, runs it for whatever object has one pending, so a
    // notice that deletes itself on closing is gone before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Plays the server by hand: the tests act on the dialog through its controls, watch its signals
// with spies and call its onBuddy... methods as the answers. The dialog is built for group 11, the
// number that must come back as the first argument of addMyBuddy.
class AddBuddyTest : public ::testing::Test {
protected:
    // The dialog has to be on screen before a test starts, because isVisible() of a button is
    // false while its window is hidden, whatever state the dialog is in.
    void SetUp() override
    {
        initFoundationResources();
        dialog = std::make_unique<AddBuddyWidget>(11);
        dialog->show();
        QApplication::processEvents();
    }
    // Runs while the dialog still exists. A notice left behind by a failed check would otherwise
    // turn up in the noticeTexts() of the next test.
    void TearDown() override { closeNotices(); }

    // Clears first because key clicks insert at the cursor and would extend the old address. The
    // text arrives as key events, so it passes through the field's own input handling, unlike
    // setText().
    void type(const QString& text)
    {
        dialog->emailField()->clear();
        QTest::keyClicks(dialog->emailField(), text);
    }
    // Presses whatever the button stands for at the moment: a search in the first state, "Send
    // invite" after a failed search.
    void find() { QTest::mouseClick(dialog->findButton(), Qt::LeftButton); }
    // The answer to a search, with a fixed surname, address, phone and country. The first name can
    // be replaced to try out markup.
    void found(quint64 id, const QString& first = QStringLiteral("Dev"))
    {
        dialog->onBuddyFound(id, first, QStringLiteral("Test"), QStringLiteral("dev@example.test"),
            QStringLiteral("555-0102"), QStringLiteral("GB"), 0);
    }
    // The controls of the first state: Find, Add (disabled) and Cancel, no No, the field usable.
    void expectFirstState()
    {
        EXPECT_EQ(dialog->findButton()->text(), QStringLiteral("Find"));
        EXPECT_TRUE(dialog->findButton()->isVisible());
        EXPECT_TRUE(dialog->findButton()->isEnabled());
        EXPECT_FALSE(dialog->noButton()->isVisible());
        EXPECT_TRUE(dialog->addButton()->isVisible());
        // Add stays in its place but cannot be pressed, since no account has been found yet in
        // this state.
        EXPECT_FALSE(dialog->addButton()->isEnabled());
        EXPECT_TRUE(dialog->cancelButton()->isVisible());
        EXPECT_TRUE(dialog->emailField()->isEnabled());
    }

    // Owned here, so the dialog must outlive its own closing: several tests still read its labels
    // and timer after it has closed.
    std::unique_ptr<AddBuddyWidget> dialog;
};

// The pattern has to cover the whole text, so a blank in front or " x" behind refuses an address
// that is otherwise good. The last part passes with three letters (ORG) or four (test) and is
// refused with one (c) or seven (toolong).
TEST_F(AddBuddyTest, OnlyAWholeAddressIsSearchedFor)
{
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        { "a.b@c.test", true },
        { "Dev.Test+x@Example.ORG", true },
        { " a@b.test", false },
        { "a@b.toolong", false },
        { "a@b", false },
        { "a@b.c", false },
        { "a@b.test x", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew in each turn, so the counts below start at zero for the case at hand.
        QSignalSpy searches(dialog.get(), &AddBuddyWidget::searchForBuddy);
        type(QString::fromLatin1(c.text));
        // Return in the field starts the search here; the Find button is covered by the empty
        // field at the end and by the other tests.
        QTest::keyClick(dialog->emailField(), Qt::Key_Return);
        if (c.accepted) {
            ASSERT_EQ(searches.count(), 1);
            EXPECT_EQ(searches[0][0].toString(), QString::fromLatin1(c.text));
            EXPECT_TRUE(noticeTexts().isEmpty());
            EXPECT_TRUE(dialog->isBusy());
            EXPECT_FALSE(dialog->findButton()->isEnabled());
            // Leads the dialog back to its first state for the next case. The failed answer ends
            // the busy state but locks the field and turns Find into "Send invite"; No undoes
            // both. Without the pair the next address could not be typed.
            dialog->onBuddySearchFailed(QString());
            dialog->onNoInivite();
        } else {
            EXPECT_EQ(searches.count(), 0);
            EXPECT_EQ(noticeTexts(), QStringList { QStringLiteral("Email address has invalid format") });
            // The refused text is left in the field for the user to correct.
            EXPECT_EQ(dialog->emailField()->text(), QString::fromLatin1(c.text));
            EXPECT_FALSE(dialog->isBusy());
            closeNotices();
            // hasFocus() is true only in the active window, and the notice may have taken the
            // activation. The window is made active again and the events are run before the focus
            // is checked.
            dialog->activateWindow();
            QApplication::processEvents();
            EXPECT_TRUE(dialog->emailField()->hasFocus());
        }
    }
    // An empty field does nothing at all.
    dialog->emailField()->clear();
    QSignalSpy searches(dialog.get(), &AddBuddyWidget::searchForBuddy);
    find();
    EXPECT_EQ(searches.count(), 0);
    EXPECT_TRUE(noticeTexts().isEmpty());
}

TEST_F(AddBuddyTest, AFoundAccountIsShownAsTextAndAddedToTheGroup)
{
    type(QStringLiteral("dev@example.test"));
    find();
    EXPECT_FALSE(dialog->addButton()->isEnabled());
    // The first name carries markup on purpose. Inserted as HTML, the tags would vanish from
    // toPlainText(); the check below wants them back letter by letter.
    found(2002, QStringLiteral("<b>Bo</b>"));
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(dialog->results()->toPlainText(),
        QStringLiteral("User name:\t<b>Bo</b> Test\nEmail:   \tdev@example.test\nPhone:   \t555-0102\n"
                       "Country/Region: \tGB"));
    EXPECT_EQ(dialog->infoLabel()->text(), QStringLiteral("Click the \"Add\" button if this is the correct contact."));
    EXPECT_TRUE(dialog->addButton()->isEnabled());
    EXPECT_TRUE(dialog->findButton()->isEnabled());

    // Find again forgets the account until the new answer comes.
    find();
    // Zero stands for no account. Together with the disabled Add it keeps the earlier answer from
    // being added while a new search runs.
    EXPECT_EQ(dialog->foundUserId(), 0u);
    EXPECT_FALSE(dialog->addButton()->isEnabled());
    EXPECT_TRUE(dialog->results()->toPlainText().isEmpty());
    found(2002);

    // Add takes the account of the last answer even when the field was edited since.
    type(QStringLiteral("other@example.test"));
    QSignalSpy adds(dialog.get(), &AddBuddyWidget::addMyBuddy);
    QSignalSpy done(dialog.get(), &AddBuddyWidget::done);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    ASSERT_EQ(adds.count(), 1);
    EXPECT_EQ(adds[0][0].toULongLong(), 11u);
    EXPECT_EQ(adds[0][1].toULongLong(), 2002u);
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
}

// Walks through the failed search twice, once refusing the invitation with No and once sending it.
// Find and Add change their meaning on the way, so their captions are checked along with their
// visibility.
TEST_F(AddBuddyTest, AnUnknownAddressIsOfferedAnInvitation)
{
    type(QStringLiteral("new@example.test"));
    find();
    dialog->onBuddySearchFailed(QStringLiteral("new@example.test"));
    EXPECT_EQ(dialog->results()->toPlainText(), QStringLiteral("User not found"));
    EXPECT_EQ(dialog->infoLabel()->text(),
        QStringLiteral("That account does not exist.  Auto forward an invite through email now?"));
    EXPECT_FALSE(dialog->addButton()->isVisible());
    EXPECT_FALSE(dialog->cancelButton()->isVisible());
    // The field is locked while the offer stands, so the invitation goes to the address that was
    // searched for.
    EXPECT_FALSE(dialog->emailField()->isEnabled());
    EXPECT_EQ(dialog->findButton()->text(), QStringLiteral("Send invite"));
    EXPECT_TRUE(dialog->findButton()->isVisible());
    EXPECT_TRUE(dialog->noButton()->isVisible());

    // No goes back to searching; the results stay.
    QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
    expectFirstState();
    EXPECT_EQ(dialog->infoLabel()->text(),
        QStringLiteral("Select the \"Find\" button below to search for a contact to add."));
    EXPECT_EQ(dialog->results()->toPlainText(), QStringLiteral("User not found"));

    find();
    dialog->onBuddySearchFailed(QString());
    // Both spies start after the second search. One invitation and no search therefore prove that
    // the next click took the button's other meaning.
    QSignalSpy invites(dialog.get(), &AddBuddyWidget::inviteMyBuddy);
    QSignalSpy searches(dialog.get(), &AddBuddyWidget::searchForBuddy);
    find(); // "Send invite"
    ASSERT_EQ(invites.count(), 1);
    EXPECT_EQ(invites[0][0].toString(), QStringLiteral("new@example.test"));
    EXPECT_EQ(searches.count(), 0);
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(dialog->groupBox()->title(), QStringLiteral("Email Sent"));
    EXPECT_EQ(dialog->infoLabel()->text(), QStringLiteral("An email has been sent to the above address."));
    EXPECT_EQ(dialog->addButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dialog->addButton()->isVisible());
    EXPECT_TRUE(dialog->addButton()->isEnabled());
    EXPECT_FALSE(dialog->findButton()->isVisible());
    EXPECT_FALSE(dialog->cancelButton()->isVisible());
    EXPECT_FALSE(dialog->noButton()->isVisible());

    QSignalSpy adds(dialog.get(), &AddBuddyWidget::addMyBuddy);
    QSignalSpy done(dialog.get(), &AddBuddyWidget::done);
    // No account is known in this state, so the ordinary way through Add would end in the "Invalid
    // Buddy" notice. OK has to skip that check, report nothing to add and just finish.
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton); // OK
    EXPECT_EQ(adds.count(), 0);
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(noticeTexts().isEmpty());
}

// The ticks are made by calling onTimer() directly and no event loop runs in between, so the real
// timer adds none of its own and the sums are exact.
TEST_F(AddBuddyTest, TheSpinnerTurnsAndARequestTimesOutAfterTwentySeconds)
{
    type(QStringLiteral("dev@example.test"));
    find();
    ASSERT_TRUE(dialog->timer()->isActive());
    EXPECT_EQ(dialog->timer()->interval(), 60);
    QList<double> angles;
    for (int i = 0; i < 25; ++i) {
        dialog->onTimer();
        angles << dialog->spinnerAngle();
    }
    // A tick turns the spinner by 15 degrees. The 24th reaches 24 × 15 = 360, which is kept, and
    // the 25th starts over at 15, so the angle runs from 15 to 360 and does not return to 0.
    EXPECT_EQ(angles.first(), 15.0);
    EXPECT_EQ(angles[1], 30.0);
    EXPECT_EQ(angles[23], 360.0);
    EXPECT_EQ(angles[24], 15.0);
    // 25 ticks are 1500 ms; the tick at 19980 ms still waits, the next one, at 20040 ms, times out.
    for (int tick = 26; tick <= 333; ++tick)
        dialog->onTimer();
    // The loop adds ticks 26 to 333 to the first 25, and 333 × 60 = 19980. One more tick makes
    // 20040, the first value past twenty seconds.
    EXPECT_EQ(dialog->elapsedMs(), 19980);
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_TRUE(dialog->timer()->isActive());
    EXPECT_NE(dialog->infoLabel()->text(), QStringLiteral("Request Timed Out."));
    dialog->onTimer();
    EXPECT_EQ(dialog->elapsedMs(), 20040);
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_FALSE(dialog->timer()->isActive());
    EXPECT_EQ(dialog->infoLabel()->text(), QStringLiteral("Request Timed Out."));
    expectFirstState();

    // The angle is not reset by a new request; a late answer is still shown.
    const double before = dialog->spinnerAngle();
    find();
    dialog->onTimer();
    EXPECT_EQ(dialog->spinnerAngle(), before + 15);
    found(2002);
    EXPECT_TRUE(dialog->addButton()->isEnabled());
}

TEST_F(AddBuddyTest, ClosingWhileBusyEndsOnceWithoutATimeOut)
{
    QSignalSpy done(dialog.get(), &AddBuddyWidget::done);
    type(QStringLiteral("dev@example.test"));
    find();
    ASSERT_TRUE(dialog->isBusy());
    dialog->close();
    // Closing the window counts as finishing, so done comes without a button, and the running
    // request is given up with its timer.
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(dialog->timer()->isActive());
    EXPECT_FALSE(dialog->isBusy());
    // Nothing runs any more: the stopped timer has no tick, and what the closing posted has run.
    QCoreApplication::sendPostedEvents();
    EXPECT_NE(dialog->infoLabel()->text(), QStringLiteral("Request Timed Out."));
    // The button is hidden by now, but QTest hands the click to the widget itself. The count has
    // to stay at one, so done is not sent a second time by a dialog that has already ended.
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(done.count(), 1);
}

TEST_F(AddBuddyTest, EscapeEndsTheDialogLikeCancel)
{
    QSignalSpy done(dialog.get(), &AddBuddyWidget::done);
    dialog->activateWindow();
    dialog->emailField()->setFocus();
    // The key goes to the field and not to the window, as it would for a user who is typing. A
    // line edit leaves Escape alone, so it has to reach the dialog from there.
    QTest::keyClick(dialog->emailField(), Qt::Key_Escape);
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
}

// Both refusals show a notice, send no addMyBuddy and still end the dialog with one done. The
// group is given at construction, so each case builds its own dialog instead of using the fixture.
TEST(AddBuddyRefusals, AddWithoutGroupOrAccountIsRefusedAndFinishes)
{
    initFoundationResources();
    struct Case {
        quint64 group;
        quint64 found;
        const char* notice;
    };
    const Case cases[] = {
        { 0, 2002, "Invalid Group" },
        { 11, 0, "Invalid Buddy" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        AddBuddyWidget dialog(c.group);
        dialog.show();
        QTest::keyClicks(dialog.emailField(), QStringLiteral("dev@example.test"));
        if (c.found)
            dialog.onBuddyFound(
                c.found, QStringLiteral("Dev"), QStringLiteral("Test"), QString(), QString(), QString(), 0);
        else
            dialog.addButton()->setEnabled(true); // the refusal, not the disabled button, is under test
        QSignalSpy adds(&dialog, &AddBuddyWidget::addMyBuddy);
        QSignalSpy done(&dialog, &AddBuddyWidget::done);
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
        EXPECT_EQ(adds.count(), 0);
        EXPECT_EQ(done.count(), 1);
        EXPECT_EQ(noticeTexts(), QStringList { QString::fromLatin1(c.notice) });
        closeNotices();
    }
}

TEST(AddBuddyLook, EveryStateAtBothScales)
{
    testsupport::runAtBothScales([] {
        initFoundationResources();
        struct State {
            const char* name;
            // The lambdas below capture nothing, so they convert to plain function pointers and
            // fit into a constant table.
            void (*reach)(AddBuddyWidget&);
        };
        const State states[] = {
            { "first", [](AddBuddyWidget&) {} },
            { "found",
                [](AddBuddyWidget& d) {
                    QTest::keyClicks(d.emailField(), QStringLiteral("dev@example.test"));
                    // Stands in for a click on Find: with an address typed it starts the search
                    // that the next call answers.
                    d.sendInvite();
                    d.onBuddyFound(2002, QStringLiteral("Dev"), QStringLiteral("Test"),
                        QStringLiteral("dev@example.test"), QStringLiteral("555-0102"), QStringLiteral("GB"), 0);
                } },
            { "busy",
                [](AddBuddyWidget& d) {
                    QTest::keyClicks(d.emailField(), QStringLiteral("dev@example.test"));
                    d.sendInvite();
                    // Three ticks turn the spinner to 45 degrees, so the picture shows it away
                    // from its starting angle.
                    for (int i = 0; i < 3; ++i)
                        d.onTimer();
                } },
            { "sent",
                [](AddBuddyWidget& d) {
                    QTest::keyClicks(d.emailField(), QStringLiteral("new@example.test"));
                    d.sendInvite();
                    d.onBuddySearchFailed(QString());
                    // The same call as two lines above, but after the failed answer it sends the
                    // invitation instead of searching.
                    d.sendInvite();
                } },
        };
        for (const State& s : states) {
            SCOPED_TRACE(s.name);
            AddBuddyWidget dialog(11);
            dialog.show();
            s.reach(dialog);
            // Pending layout and paint events have to run before the results box is measured and
            // the picture is taken.
            QApplication::processEvents();
            // The four lines of a found account fit in the results box.
            EXPECT_GE(dialog.results()->viewport()->height(), 4 * dialog.results()->fontMetrics().lineSpacing());
            // State and resolution are both part of the name, so the pictures of the two scales do
            // not overwrite each other.
            const QImage picture = testsupport::savedPicture(&dialog,
                QStringLiteral("AddBuddy.%1.%2").arg(QLatin1String(s.name)).arg(testsupport::scaledChildDpi()));
            // Inside a lambda a failed ASSERT leaves the lambda only: the remaining states of this
            // scale are skipped.
            ASSERT_FALSE(picture.isNull());
            testsupport::expectTextsShown(&dialog, picture);
        }
    });
}

} // namespace
