// The account creation page: validation, the creation request as the loopback manager server reads it,
// the server's answers, the wait and its limit, the language setting, and the page's look at both scales.
#include "signOnFixture.h"

#include "support/logCapture.h"
#include "support/paintCounter.h"
#include "support/scaledRuns.h"
#include "ui/foundation/countryComboBox.h"
#include "ui/foundation/sharedFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>

namespace {

// The cases append each missing field's name followed by a line break and a blank, so an empty
// last name and address give "...missing fields:\n Last Name\n Email\n ". The blank after the
// final line break is part of the expected text.
const QString kIncomplete = QStringLiteral("Incomplete Form.  Please fill in the missing fields:\n ");
const QString kBadEmail = QStringLiteral("Email address has invalid format");
const QString kShortPassword = QStringLiteral("The minimum password length is 6.");
const QString kNoMatch = QStringLiteral("The two passwords do not match.");
const QString kAngles = QStringLiteral("Passwords cannot contain '<' or '>'");
const QString kTerms = QStringLiteral("You must accept the\n\"Ostrel Terms of Use\" to create an account.");
const QString kRestart = QStringLiteral("The new language setting will be applied when Palvek is restarted.");

// Each test first gets a session and a host, then a page built on that host. The session also
// holds a plain pointer to the page, so the three have to be taken apart in a fixed order, which
// TearDown keeps.
class CreateAccountTest : public SignOnPageTest {
protected:
    void TearDown() override
    {
        // The result is dropped: messages a test has not looked at do not fail it here.
        takeMessages();
        // A test that stopped before it had a session leaves this null. Otherwise the session's
        // plain pointer is cleared before the page it points to is destroyed.
        if (session)
            session->accountPage = nullptr;
        // The page was built on *host, so it goes before the base class takes down what it set up.
        account.reset();
        SignOnPageTest::TearDown();
    }

    // Needs session and host in place, since both are dereferenced. The page picks its starting
    // language from the host while it is being made, so a test that wants another language sets
    // host->language before this call.
    void makeAccountPage()
    {
        account = std::make_unique<CreateAccountWidget>(*host);
        account->buildUi();
        session->accountPage = account.get();
        // The page takes exactly its own size hint; PageAtBothScales compares that size with the
        // page constants times the scale.
        account->resize(account->sizeHint());
        account->show();
    }
    // A page whose session only records what it would send, with the link taken as up.
    void makeOfflineAccountPage()
    {
        session = std::make_unique<PageSession>();
        session->recordOnly = true;
        host = std::make_unique<RecordingHost>(*session);
        host->live = false;
        // Without this step a click on the create button asks the host for a connection and sends
        // nothing, which is the case WithoutTheLinkALogLineAndAConnectionAttempt builds by hand.
        pretendLinkUp();
        makeAccountPage();
    }
    // The texts go in as given, blanks and capitals included, so any trimming a test sees
    // afterwards was done by the page.
    void fill(const QString& email, const QString& first, const QString& last, const QString& password,
        const QString& confirmation)
    {
        account->emailEdit()->setText(email);
        account->firstNameEdit()->setText(first);
        account->lastNameEdit()->setText(last);
        account->passwordEdit()->setText(password);
        account->confirmEdit()->setText(confirmation);
    }
    // The password has seven characters, one more than the minimum, and passes each rule. With the
    // loopback server the address also selects the answer: "taken" and "old" are refused, and each
    // test passes the address it needs.
    void fillValid(const QString& email = QStringLiteral("dana@example.test"))
    {
        fill(
            email, QStringLiteral("Dana"), QStringLiteral("New"), QStringLiteral("secret6"), QStringLiteral("secret6"));
    }
    // The same button starts and cancels. During a wait this click ends the wait and sends no
    // second request, so tests that want another request call stopWaiting() first.
    void clickCreate() { QTest::mouseClick(account->createButton(), Qt::LeftButton); }
    // Counts from the creation of the current session and is not reset between clicks; three
    // completed requests in one test give 3.
    int sentCreations() const { return session->sentOpcodes.count(uint16_t(OP_CREATE_ACCOUNT_NAME_PWD)); }
    // Empty until the server has read a creation request, so tests can wait for it to become
    // non-empty before they compare the fields.
    QStringList serverFields() const { return linkValue(QStringLiteral("createAccount")).toStringList(); }

    // The owner of the page; session->accountPage points to the same object without owning it.
    std::unique_ptr<CreateAccountWidget> account;
};

// ---- Validation ----

struct FormCase {
    // Shown by SCOPED_TRACE when a row fails; it has no effect on the check.
    const char* name;
    const char* email;
    const char* first;
    const char* last;
    const char* password;
    const char* confirmation;
    // The state given to the terms box before validation.
    bool terms;
    QString message; // empty: the form is valid
};

// Rows that break two rules at once fix the order: "nobody" with empty names reports the address,
// "abcdef" against "abc" reports the length and not the mismatch, and unequal passwords with
// unaccepted terms report the mismatch. An empty address counts as a missing field, not as a badly
// formed one.
TEST_F(CreateAccountTest, ValidationRulesInOrder)
{
    // Last parts of four letters (test, info) pass and "travel" is refused. Lengths count after
    // trimming: "abcde " is six characters as typed but five when checked, while "abcdef " is
    // trimmed to six and equals "abcdef".
    const FormCase cases[] = {
        { "plain address", "dana@example.test", "Dana", "New", "secret6", "secret6", true, QString() },
        { "text before the address", "mail dana@example.test", "Dana", "New", "secret6", "secret6", true, kBadEmail },
        { "five-letter last part", "dana@example.travel", "Dana", "New", "secret6", "secret6", true, kBadEmail },
        { "four-letter last part", "dana@example.info", "Dana", "New", "secret6", "secret6", true, QString() },
        { "text after the address", "dana@example.test x", "Dana", "New", "secret6", "secret6", true, kBadEmail },
        { "blanks around the address", "  Dana@Example.TEST  ", "Dana", "New", "secret6", "secret6", true, QString() },
        { "last name and e-mail empty", "", "Dana", "", "secret6", "secret6", true,
            kIncomplete + QStringLiteral("Last Name\n Email\n ") },
        { "all names empty", "", "  ", "", "secret6", "secret6", true,
            kIncomplete + QStringLiteral("First Name\n Last Name\n Email\n ") },
        { "bad address before missing names", "nobody", "", "", "secret6", "secret6", true, kBadEmail },
        { "six characters", "dana@example.test", "Dana", "New", "abcdef", "abcdef", true, QString() },
        { "five characters", "dana@example.test", "Dana", "New", "abcde", "abcde", true, kShortPassword },
        { "short after trimming", "dana@example.test", "Dana", "New", "abcde ", "abcde ", true, kShortPassword },
        { "trailing blank trimmed before equality", "dana@example.test", "Dana", "New", "abcdef ", "abcdef", true,
            QString() },
        { "short confirmation", "dana@example.test", "Dana", "New", "abcdef", "abc", true, kShortPassword },
        { "different case", "dana@example.test", "Dana", "New", "Secret6", "secret6", true, kNoMatch },
        { "less-than", "dana@example.test", "Dana", "New", "sec<et6", "sec<et6", true, kAngles },
        { "greater-than", "dana@example.test", "Dana", "New", "sec>et6", "sec>et6", true, kAngles },
        { "terms not accepted", "dana@example.test", "Dana", "New", "secret6", "secret6", false, kTerms },
        { "mismatch before terms", "dana@example.test", "Dana", "New", "secret6", "secret7", false, kNoMatch },
    };
    makeOfflineAccountPage();
    // Checked once before the loop, because the rows set the box themselves and would hide its
    // starting state.
    EXPECT_TRUE(account->termsBox()->isChecked());
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill(QString::fromUtf8(c.email), QString::fromUtf8(c.first), QString::fromUtf8(c.last),
            QString::fromUtf8(c.password), QString::fromUtf8(c.confirmation));
        // One page serves all rows, so the box is set each time; otherwise a row could inherit the
        // unchecked box of the one before.
        account->termsBox()->setChecked(c.terms);
        EXPECT_EQ(account->validateForm(), c.message.isEmpty());
        // Taking the messages also empties the list, so what is compared below belongs to this row
        // alone.
        const QStringList messages = takeMessages();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        } else {
            // The whole list is compared: a form that breaks several rules must report just the
            // first one and then stop.
            EXPECT_EQ(messages, QStringList { c.message });
        }
    }
}

// The address is refused, yet both names have already been trimmed in their fields. The address
// itself stays as typed, so the user can correct it.
TEST_F(CreateAccountTest, NamesAreTrimmedInPlaceAndABadAddressTakesTheFocus)
{
    makeOfflineAccountPage();
    account->activateWindow();
    fill(QStringLiteral("see dana@example.test"), QStringLiteral("  Dana "), QStringLiteral(" New  "),
        QStringLiteral("secret6"), QStringLiteral("secret6"));
    // The focus starts on another field, so finding it on the address afterwards shows that the
    // page moved it there.
    account->passwordEdit()->setFocus();
    clickCreate();
    EXPECT_EQ(takeMessages(), QStringList { kBadEmail });
    EXPECT_EQ(account->firstNameEdit()->text(), QStringLiteral("Dana"));
    EXPECT_EQ(account->lastNameEdit()->text(), QStringLiteral("New"));
    EXPECT_EQ(account->emailEdit()->text(), QStringLiteral("see dana@example.test"));
    // hasFocus() is false while the window is not active, which depends on the window manager.
    // focusWidget() still names the field that would get the focus, so either one is accepted.
    EXPECT_TRUE(account->emailEdit()->hasFocus() || account->focusWidget() == account->emailEdit());
    // An invalid form starts no wait and sends nothing.
    EXPECT_FALSE(account->isWaiting());
    EXPECT_EQ(sentCreations(), 0);
    EXPECT_EQ(account->createButton()->text(), QStringLiteral("Create Account"));
}

TEST_F(CreateAccountTest, TermsBoxStaysCheckedAndUncheckedItBlocksTheRequest)
{
    makeOfflineAccountPage();
    fillValid();
    // Without a position QTest clicks the centre of the widget, which can lie outside the part of
    // a wide check box that reacts. Four pixels from the left edge, at half height, hits the box.
    QTest::mouseClick(
        account->termsBox(), Qt::LeftButton, Qt::NoModifier, QPoint(4, account->termsBox()->height() / 2));
    // If the click had missed, the form would still be valid and the checks below would mean
    // nothing.
    ASSERT_FALSE(account->termsBox()->isChecked());
    clickCreate();
    EXPECT_EQ(takeMessages(), QStringList { kTerms });
    EXPECT_EQ(sentCreations(), 0);
    EXPECT_FALSE(account->isWaiting());
}

// ---- The request and the server's answers ----

TEST_F(CreateAccountTest, RequestFieldsInWireOrderAndAcceptanceDropsTheLink)
{
    startServer();
    // Set before the page is made, because the page selects its language entry at that point.
    host->language = QStringLiteral("fr");
    makeAccountPage();
    connectLink();
    // The chosen language is the window's; the country list starts on the United States.
    EXPECT_EQ(account->languageList()->currentText(), QStringLiteral("French"));
    EXPECT_EQ(account->countryList()->currentName(), QStringLiteral("United States"));
    EXPECT_TRUE(account->optInBox()->isVisible());
    // The blanks and capitals are there to be changed: the address must arrive trimmed and in
    // lower case, the names trimmed, and the password trimmed with its capital S kept.
    fill(QStringLiteral("  Dana.New@Example.TEST "), QStringLiteral(" Dana"), QStringLiteral("New "),
        QStringLiteral("Secret6 "), QStringLiteral("Secret6"));
    account->optInBox()->setChecked(true);
    clickCreate();
    EXPECT_TRUE(takeMessages().isEmpty());
    // The request travels over the loopback link, so the event loop has to run before the server
    // has anything to report.
    ASSERT_TRUE(runUntil([&] { return !serverFields().isEmpty(); }));
    // In order: address, password, first name, last name, both names joined by one blank, language
    // code, opt-in as "1", two values the form was not given here, and the country as a code, not
    // as the name shown in the list.
    EXPECT_EQ(serverFields(),
        (QStringList { QStringLiteral("dana.new@example.test"), QStringLiteral("Secret6"), QStringLiteral("Dana"),
            QStringLiteral("New"), QStringLiteral("Dana New"), QStringLiteral("fr"), QStringLiteral("1"),
            QStringLiteral("000-0000"), QStringLiteral("company"), QStringLiteral("US") }));
    // Code 0: the session drops its link and the main window empties the form.
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onCreateAccountInitiated")); }));
    EXPECT_TRUE(session->called(QStringLiteral("stopThreads 0")));
    EXPECT_FALSE(account->isWaiting());
    EXPECT_EQ(account->createButton()->text(), QStringLiteral("Create Account"));
    EXPECT_TRUE(account->emailEdit()->text().isEmpty());
    // The link may close a little after the answer was handled, so this is waited for and not
    // checked at once.
    EXPECT_TRUE(runUntil([&] { return !session->isConnectedToMgr(); }));
}

// Unlike an acceptance or a cancel, a refusal leaves the link up and the form filled. The second
// row depends on that: it sends over the same link from the same page.
TEST_F(CreateAccountTest, RefusalsEndTheWaitAndKeepTheForm)
{
    struct {
        const char* email;
        // The recorded call with its code and text. The second answer carries no text, so its
        // entry ends with the blank after 1002.
        QString expected;
    } const cases[] = {
        { "taken@example.test", QStringLiteral("onCreateAcctRefused 45 An account with this address already exists.") },
        { "old@example.test", QStringLiteral("onCreateAcctRefused 1002 ") },
    };
    startServer();
    makeAccountPage();
    connectLink();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email);
        fillValid(QString::fromLatin1(c.email));
        clickCreate();
        EXPECT_TRUE(account->isWaiting());
        // The list of calls keeps the first row's entry, but the expected strings differ, so the
        // second wait cannot be met by the first answer.
        ASSERT_TRUE(runUntil([&] { return session->calls.contains(c.expected); }))
            << session->calls.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(account->isWaiting());
        EXPECT_EQ(account->createButton()->text(), QStringLiteral("Create Account"));
        EXPECT_EQ(account->emailEdit()->text(), QString::fromLatin1(c.email));
        EXPECT_TRUE(session->isConnectedToMgr());
    }
}

TEST_F(CreateAccountTest, CancelSendsNothingAndDropsTheLink)
{
    startServer();
    makeAccountPage();
    connectLink();
    fillValid(QStringLiteral("slow@example.test"));
    clickCreate();
    ASSERT_TRUE(account->isWaiting());
    EXPECT_EQ(account->createButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(account->createButton()->accessibleName(), QStringLiteral("Cancel"));
    // Cancelling drops the link, so the test first makes sure the server has read the request; the
    // cancel then falls in the middle of a real wait.
    ASSERT_TRUE(runUntil([&] { return linkValue(QStringLiteral("createAccountCount")).toInt() == 1; }));
    // The button now reads "Cancel", so this second click ends the wait.
    clickCreate();
    EXPECT_FALSE(account->isWaiting());
    EXPECT_FALSE(account->waitTimer().isActive());
    EXPECT_EQ(account->createButton()->text(), QStringLiteral("Create Account"));
    EXPECT_EQ(account->createButton()->accessibleName(), QStringLiteral("Create Account"));
    EXPECT_TRUE(runUntil([&] { return !session->isConnectedToMgr(); }));
    // Still the one request from the first click.
    EXPECT_EQ(session->sentOpcodes.count(uint16_t(OP_CREATE_ACCOUNT_NAME_PWD)), 1);
    EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(CreateAccountTest, WithoutTheLinkALogLineAndAConnectionAttempt)
{
    // The same set-up as makeOfflineAccountPage, but without pretendLinkUp(), so the page finds no
    // link when the button is clicked.
    session = std::make_unique<PageSession>();
    session->recordOnly = true;
    host = std::make_unique<RecordingHost>(*session);
    host->live = false;
    makeAccountPage();
    fillValid();
    // Has to exist before the click, or the log line would be written before anything captures it.
    testsupport::LogCapture log;
    clickCreate();
    EXPECT_EQ(log.count(QStringLiteral("CreateAccountWidget::onCreate")), 1);
    EXPECT_EQ(host->count(QStringLiteral("connectToMgr")), 1);
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(sentCreations(), 0);
    EXPECT_FALSE(account->isWaiting());
}

// ---- The wait ----

TEST_F(CreateAccountTest, TheWaitRepaintsUpToFifteenSecondsAndEndsAtTick251)
{
    makeOfflineAccountPage();
    fillValid();
    QCoreApplication::processEvents();
    // The reference picture for the area of the wait symbol, taken before the first wait and after
    // pending events have been handled.
    const QImage idle = account->grab().toImage();
    clickCreate();
    ASSERT_TRUE(account->isWaiting());
    EXPECT_EQ(sentCreations(), 1);
    EXPECT_EQ(account->waitTimer().interval(), 60); // milliseconds
    ASSERT_TRUE(account->waitTimer().isActive());
    // With the real timer stopped, time passes only through the onTimer() calls below, so ticks
    // and angles are exact however slow the machine is. The page still counts as waiting.
    account->waitTimer().stop();

    PaintCounter counter;
    account->installEventFilter(&counter);
    // Runs ticks 1 to 249. Each adds 15 degrees, and 24 ticks make a turn: 249 = 10 * 24 + 9, and
    // 9 * 15 = 135.
    for (int tick = 1; tick < 250; ++tick)
        account->onTimer();
    EXPECT_DOUBLE_EQ(account->spinnerAngle(), 135.0); // ten full turns and nine steps
    QCoreApplication::processEvents();
    // The repaints asked for by the earlier ticks have been handled by now, so the count that
    // follows belongs to tick 250.
    counter.paints = 0;
    account->onTimer(); // tick 250: 15000 ms, still waiting
    // 250 * 60 = 15000. The wait ends once the time is past this limit, not when it is reached, so
    // it takes one more tick.
    EXPECT_EQ(account->elapsedMs(), 15000);
    EXPECT_TRUE(account->isWaiting());
    QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
    // The wait symbol shows right of the button.
    const QPointF centre = account->spinnerCentre();
    // A box of 46 pixels around the centre, just larger than the symbol, which is 45 across at
    // scale 1.
    const QRect symbol(int(centre.x() - 23), int(centre.y() - 23), 46, 46);
    EXPECT_TRUE(account->rect().contains(symbol));
    EXPECT_FALSE(QRect(account->createButton()->mapTo(account.get(), QPoint(0, 0)), account->createButton()->size())
                     .intersects(symbol));
    // Only the symbol's area is compared, because the button text has changed as well and would
    // make the whole pictures differ in any case.
    EXPECT_NE(account->grab().toImage().copy(symbol), idle.copy(symbol));

    account->onTimer(); // tick 251: 15060 ms
    EXPECT_FALSE(account->isWaiting());
    EXPECT_EQ(account->createButton()->text(), QStringLiteral("Create Account"));
    QCoreApplication::processEvents();
    // The symbol must also be painted away when the wait ends, not just stop turning.
    EXPECT_EQ(account->grab().toImage().copy(symbol), idle.copy(symbol));
    account->removeEventFilter(&counter);
    // Running out of time does not send the request again.
    EXPECT_EQ(sentCreations(), 1);
}

// The angle runs from 15 to 360 and does not pass through 0: tick 24 gives 24 * 15 = 360, which is
// kept, and tick 25 gives 15. These 25 ticks are 1500 ms, far from the limit that would end the
// wait.
TEST_F(CreateAccountTest, AngleWrapsToFifteenPastAFullTurn)
{
    makeOfflineAccountPage();
    fillValid();
    clickCreate();
    account->waitTimer().stop();
    for (int tick = 0; tick < 24; ++tick)
        account->onTimer();
    EXPECT_DOUBLE_EQ(account->spinnerAngle(), 360.0);
    account->onTimer();
    EXPECT_DOUBLE_EQ(account->spinnerAngle(), 15.0);
}

TEST_F(CreateAccountTest, ResetFormClearsTheFieldsAndOptInButNotTheTerms)
{
    makeOfflineAccountPage();
    fillValid();
    account->optInBox()->setChecked(true);
    clickCreate();
    ASSERT_TRUE(account->isWaiting());
    // Unchecked after the click, since the request needs the terms accepted. The box must then
    // stay as it is through the reset, while the opt-in goes back to unchecked.
    account->termsBox()->setChecked(false);
    account->resetForm();
    EXPECT_FALSE(account->isWaiting());
    EXPECT_FALSE(account->waitTimer().isActive());
    EXPECT_EQ(account->createButton()->text(), QStringLiteral("Create Account"));
    for (QLineEdit* e : { account->emailEdit(), account->firstNameEdit(), account->lastNameEdit(),
             account->passwordEdit(), account->confirmEdit() })
        EXPECT_TRUE(e->text().isEmpty()) << e->accessibleName().toStdString();
    EXPECT_FALSE(account->optInBox()->isChecked());
    EXPECT_FALSE(account->termsBox()->isChecked());
}

// Going back ends the wait just as a reset does, but does not empty the form.
TEST_F(CreateAccountTest, BackDuringAWaitEndsItAndReturnsToTheLogonPage)
{
    makeOfflineAccountPage();
    fillValid();
    clickCreate();
    ASSERT_TRUE(account->isWaiting());
    QTest::mouseClick(account->backButton(), Qt::LeftButton);
    EXPECT_EQ(host->count(QStringLiteral("onCreateAcctBackBtn")), 1);
    EXPECT_FALSE(account->isWaiting());
    EXPECT_FALSE(account->waitTimer().isActive());
    EXPECT_EQ(account->createButton()->text(), QStringLiteral("Create Account"));
    // What was typed stays for the next visit.
    EXPECT_EQ(account->emailEdit()->text(), QStringLiteral("dana@example.test"));
}

TEST_F(CreateAccountTest, TermsLinkAndHelpMenuReachTheHost)
{
    makeOfflineAccountPage();
    QTest::mouseClick(account->termsButton(), Qt::LeftButton);
    EXPECT_EQ(host->count(QStringLiteral("onEula")), 1);
    const QList<QAction*> actions = account->helpMenu()->actions();
    // Guards the at(0) and at(1) below, which must not be called past the end of the list.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("&About"));
    EXPECT_EQ(actions.at(1)->text(), QStringLiteral("&Documentation"));
    actions.at(0)->trigger();
    actions.at(1)->trigger();
    // The host records other calls too, so the list is narrowed to these two names; their order
    // must match the order of the triggers.
    EXPECT_EQ(host->calls.filter(QRegularExpression(QStringLiteral("^(onShowAbout|onDocumentation)$"))),
        (QStringList { QStringLiteral("onShowAbout"), QStringLiteral("onDocumentation") }));
}

// ---- The language ----

TEST_F(CreateAccountTest, ANewLanguageIsSavedWithTheOptInAndAnnouncedOncePerChange)
{
    makeOfflineAccountPage();
    EXPECT_EQ(account->languageList()->currentText(), QStringLiteral("English"));
    EXPECT_EQ(account->languageList()->count(), 19);
    fillValid();

    // The current language: no notice, the code still goes on the wire.
    account->onLangActivated(QStringLiteral("English"));
    clickCreate();
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(account->languageCode(), QStringLiteral("en"));
    EXPECT_EQ(host->count(QStringLiteral("setUserInterfaceLanguage")), 0);
    // Ends the wait so that the next click sends a new request; otherwise it would act as a
    // cancel.
    account->stopWaiting();

    // Picking German through the list, as a user does.
    account->languageList()->setFocus();
    const int german = account->languageList()->findText(QStringLiteral("German"));
    ASSERT_GE(german, 0);
    // Changing the index from code does not emit textActivated, which Qt keeps for a choice made
    // by the user, so the next line emits it by hand.
    account->languageList()->setCurrentIndex(german);
    emit account->languageList()->textActivated(account->languageList()->currentText());
    EXPECT_EQ(account->languageCode(), QStringLiteral("de"));
    account->optInBox()->setChecked(true);
    clickCreate();
    // The notice appears on the create click, when the language is saved, and not when the entry
    // is picked.
    EXPECT_EQ(takeMessages(), QStringList { kRestart });
    EXPECT_EQ(host->language, QStringLiteral("de"));
    {
        // The values are read back through a settings object of their own, so the check sees what
        // the page stored and not the state of its widgets.
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        EXPECT_EQ(settings.value(QStringLiteral("lang")).toString(), QStringLiteral("de"));
        EXPECT_TRUE(settings.value(QStringLiteral("optIn")).toBool());
    }
    account->stopWaiting();

    // The same language again: no second notice; the opt-in is still written.
    account->optInBox()->setChecked(false);
    clickCreate();
    EXPECT_TRUE(takeMessages().isEmpty());
    {
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        EXPECT_FALSE(settings.value(QStringLiteral("optIn")).toBool());
    }
    // The count comes from the change to German alone; the first and third clicks found the
    // language unchanged.
    EXPECT_EQ(host->count(QStringLiteral("setUserInterfaceLanguage")), 1);
    // Three clicks, each with the earlier wait ended first, give three requests, whether or not
    // the language changed.
    EXPECT_EQ(sentCreations(), 3);
}

// Names are matched exactly, capitals included: "Vietnamese" gives "vi", but "german" is not taken
// for "German" and becomes the code itself. A text that already is a code, such as "pt-br", passes
// through in the same way.
TEST_F(CreateAccountTest, LanguageNamesMapToCodesAndUnknownTextStaysTheCode)
{
    makeOfflineAccountPage();
    const struct {
        const char* text;
        const char* code;
    } cases[] = { { "Chinese (Traditional)", "zh-tw" }, { "Vietnamese", "vi" }, { "german", "german" },
        { "pt-br", "pt-br" } };
    for (const auto& c : cases) {
        account->onLangActivated(QString::fromUtf8(c.text));
        EXPECT_EQ(account->languageCode(), QString::fromUtf8(c.code)) << c.text;
    }
}

// The list and the code may differ here: the list shows English because it has no entry for "sv",
// while languageCode() keeps "sv" as long as the user picks nothing.
TEST_F(CreateAccountTest, AWindowLanguageOutsideTheListSelectsEnglish)
{
    session = std::make_unique<PageSession>();
    session->recordOnly = true;
    host = std::make_unique<RecordingHost>(*session);
    host->language = QStringLiteral("sv");
    makeAccountPage();
    EXPECT_EQ(account->languageList()->currentText(), QStringLiteral("English"));
    EXPECT_EQ(account->languageCode(), QStringLiteral("sv"));
}

// ---- The look ----

TEST_F(CreateAccountTest, PageAtBothScales)
{
    // The body runs at each scale and builds its page anew; every expected size is the unscaled
    // constant times the factor read from the page's screen.
    testsupport::runAtBothScales([this] {
        makeOfflineAccountPage();
        const double s = uiScaleFactor(account->screen());
        EXPECT_EQ(account->size(),
            QSize(int(std::lround(kCreateAccountPageWidth * s)), int(std::lround(kCreateAccountPageHeight * s))));
        fillValid();
        QCoreApplication::processEvents();
        // An empty result means that no picture was saved.
        ASSERT_FALSE(testsupport::saveGrab(account.get(), QStringLiteral("CreateAccount.page")).isEmpty());
        // Every visible part lies inside the page, and the title sits in the band.
        for (QWidget* w : account->findChildren<QWidget*>()) {
            // Hidden parts are left out, and so are children that are windows of their own, such
            // as a menu, since their place is not bound to the page.
            if (!w->isVisibleTo(account.get()) || w->isWindow())
                continue;
            const QRect r(w->mapTo(account.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(account->rect().contains(r)) << w->metaObject()->className();
        }
        const QRect title(account->titleLabel()->mapTo(account.get(), QPoint(0, 0)), account->titleLabel()->size());
        // QRect::bottom() is the last row inside the rectangle, top + height - 1.
        EXPECT_LE(title.bottom(), int(std::lround(kCreateAccountBandHeight * s)));
        EXPECT_GE(account->createButton()->width(), int(std::lround(200 * s)));
        EXPECT_GE(account->emailEdit()->height(), int(std::lround(40 * s)));

        clickCreate();
        // Stopped so that the picture shows the symbol after exactly three steps, at 45 degrees,
        // and does not depend on how long the grab takes.
        account->waitTimer().stop();
        for (int i = 0; i < 3; ++i)
            account->onTimer();
        QCoreApplication::processEvents();
        ASSERT_FALSE(testsupport::saveGrab(account.get(), QStringLiteral("CreateAccount.waiting")).isEmpty());
        const QPointF centre = account->spinnerCentre();
        // Half the symbol's width, scaled: 22.5 at scale 1, 45 at scale 2. The value can be
        // fractional, hence QRectF in the check below.
        const double half = 22.5 * s;
        EXPECT_TRUE(QRectF(account->rect()).contains(QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half)));
    });
}

} // namespace
