// The kiosk enrolment windows: the welcome window's states, the completion window's terms link and
// buttons, and both windows at scale 1 and 1.5.
#include "signOnFixture.h"

#include "support/markupProbe.h"
#include "support/scaledRuns.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/signon/kioskDialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <cmath>
#include <functional>

namespace {

// Fixture for both kiosk windows. They get a host that records calls on a session set to record
// only, and no test here starts a server. The global gBaseUrl is kept and put back because
// building a completion window through newCompletion overwrites it.
class KioskTest : public SignOnPageTest {
protected:
    // The session is made before the host, which is built on a reference to it. Both must exist
    // before a window is created with host.get().
    void SetUp() override
    {
        SignOnPageTest::SetUp();
        savedBaseUrl = gBaseUrl;
        session = std::make_unique<PageSession>();
        session->recordOnly = true;
        host = std::make_unique<RecordingHost>(*session);
        host->live = false;
    }
    void TearDown() override
    {
        // Without this the address from the last newCompletion call would stay in the global and
        // reach tests that run later in the same process.
        gBaseUrl = savedBaseUrl;
        SignOnPageTest::TearDown();
    }
    // As the manager client creates it on connecting.
    std::unique_ptr<KioskWelcome> newWelcome()
    {
        // The caller owns the window, so it is destroyed at the end of the test body, while the
        // host it was given still exists. The setState call belongs to the set-up: the tests
        // expect a visible window in the connecting state from here.
        auto w = std::make_unique<KioskWelcome>(host.get());
        w->setState(kKioskStateConnecting, QString());
        return w;
    }
    std::unique_ptr<KioskCompleteRegistration> newCompletion(const QString& baseUrl)
    {
        // The address is set before the window is built, because the tests read the finished terms
        // link straight after construction.
        gBaseUrl = baseUrl;
        return std::make_unique<KioskCompleteRegistration>(
            host.get(), QStringLiteral("Acme Clinics"), QStringLiteral("Lobby Kiosk 3"));
    }

    QString savedBaseUrl;
};

// The welcome text, the key, the status, the device's and the organisation's names come from the server.
TEST_F(KioskTest, ServerTextsShowMarkupAsText)
{
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    // One place where an outside text lands. The function puts the text there and returns the
    // widget to inspect without giving up ownership; the name only labels a failure.
    struct Sink {
        const char* name;
        std::function<QWidget*(const QString&)> show;
    };
    // Holds the window that the current sink built. It lives outside the lambdas because they
    // return a raw pointer, which must stay valid after they end.
    std::unique_ptr<QWidget> window;
    const Sink sinks[] = {
        { "welcome text",
            [&](const QString& t) {
                window = std::make_unique<KioskWelcome>(host.get(), t);
                return window.get();
            } },
        { "registration key",
            [&](const QString& t) {
                auto welcome = newWelcome();
                welcome->setState(kKioskStateShowingKey, t);
                // Without this move the window would be destroyed when the lambda returns, and the
                // caller would show a dangling pointer.
                window = std::move(welcome);
                return window.get();
            } },
        { "status",
            [&](const QString& t) {
                auto welcome = newWelcome();
                welcome->setText(t);
                window = std::move(welcome);
                return window.get();
            } },
        { "device name",
            [&](const QString& t) {
                window = std::make_unique<KioskCompleteRegistration>(host.get(), QStringLiteral("Acme"), t);
                return window.get();
            } },
        { "organisation name",
            [&](const QString& t) {
                window = std::make_unique<KioskCompleteRegistration>(host.get(), t, QStringLiteral("Lobby"));
                return window.get();
            } },
        { "logon page's address",
            [&](const QString& t) {
                // This sink shows a label of the sign-on page, which the fixture owns, so window
                // stays null here and the reset at the end of the round has nothing to delete.
                makePage();
                page->onAcctLogonInfo(t, kAccountKindPassword, QString());
                return static_cast<QWidget*>(page->emailLabel());
            } },
    };
    for (const Sink& sink : sinks) {
        for (const QString& text : probe.texts()) {
            probe.pictureOpened();
            QWidget* shown = sink.show(text);
            shown->show();
            EXPECT_TRUE(probe.showsAsText(shown, text)) << sink.name << " with " << text.toStdString();
            window.reset();
        }
    }
}

TEST_F(KioskTest, WelcomeStartsConnectingWithTheKeyHidden)
{
    auto welcome = newWelcome();
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_EQ(welcome->windowTitle(), QStringLiteral("Ostrel Palvek Kiosk"));
    EXPECT_EQ(welcome->welcomeLabel()->text(), QStringLiteral("Welcome"));
    EXPECT_EQ(welcome->statusLabel()->text(), QStringLiteral("Connecting to Manager..."));
    EXPECT_TRUE(welcome->statusLabel()->isVisible());
    // The window itself is visible at this point, so a false isVisible means that the label is
    // hidden, not merely that its parent is.
    EXPECT_FALSE(welcome->keyLabel()->isVisible());
    EXPECT_FALSE(welcome->generatedKeyLabel()->isVisible());
    EXPECT_FALSE(welcome->pleaseLabel()->isVisible());
    EXPECT_EQ(welcome->state(), kKioskStateConnecting);
    EXPECT_TRUE(welcome->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(welcome->parentWidget(), nullptr);
    // The built-in logo, fitted into 72 pixels at this scale.
    const int side = int(std::lround(72 * uiScaleFactor(welcome->screen())));
    // The expected side is 72 pixels at scale 1 and 108 at 1.5. Rounding first keeps the
    // conversion to int from cutting a fraction off.
    EXPECT_EQ(welcome->welcomeIcon()->pixmap(Qt::ReturnByValue).size(), QSize(side, side));
}

TEST_F(KioskTest, StatesChangeOnlyWhatTheyOwn)
{
    auto welcome = newWelcome();
    // 1 from 0: only the status line.
    welcome->setState(kKioskStateGettingKey, QStringLiteral("ignored"));
    // Getting the key is a passing step that is not stored: state() still answers connecting, and
    // the text handed over with the step appears nowhere.
    EXPECT_EQ(welcome->state(), kKioskStateConnecting);
    EXPECT_EQ(welcome->statusLabel()->text(), QStringLiteral("Getting registration key"));
    EXPECT_TRUE(welcome->statusLabel()->isVisible());
    EXPECT_FALSE(welcome->generatedKeyLabel()->isVisible());

    welcome->setState(kKioskStateShowingKey, QStringLiteral("KX7-42Q"));
    EXPECT_EQ(welcome->state(), kKioskStateShowingKey);
    EXPECT_EQ(welcome->generatedKeyLabel()->text(), QStringLiteral("KX7-42Q"));
    EXPECT_TRUE(welcome->keyLabel()->isVisible());
    EXPECT_TRUE(welcome->generatedKeyLabel()->isVisible());
    EXPECT_TRUE(welcome->pleaseLabel()->isVisible());
    EXPECT_FALSE(welcome->statusLabel()->isVisible());
    // The key can be selected with the keyboard, so it can be copied without a mouse.
    EXPECT_TRUE(welcome->generatedKeyLabel()->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));

    // A second key replaces the first.
    welcome->setState(kKioskStateShowingKey, QStringLiteral("ZZ9-001"));
    EXPECT_EQ(welcome->generatedKeyLabel()->text(), QStringLiteral("ZZ9-001"));

    // 1 from 2: the stored state stays, the key stays shown, the (hidden) status line changes.
    welcome->setState(kKioskStateGettingKey, QString());
    EXPECT_EQ(welcome->state(), kKioskStateShowingKey);
    EXPECT_TRUE(welcome->generatedKeyLabel()->isVisible());
    EXPECT_EQ(welcome->statusLabel()->text(), QStringLiteral("Getting registration key"));

    // Any other state changes no label, but shows the window again.
    welcome->hide();
    // 7 is none of the three named states. The window is hidden first, so that its being visible
    // afterwards can only come from this call.
    welcome->setState(7, QStringLiteral("nothing"));
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_EQ(welcome->state(), kKioskStateShowingKey);
    EXPECT_EQ(welcome->generatedKeyLabel()->text(), QStringLiteral("ZZ9-001"));
    EXPECT_EQ(welcome->statusLabel()->text(), QStringLiteral("Getting registration key"));

    // Back to 0 hides the key again.
    welcome->setState(kKioskStateConnecting, QStringLiteral("ignored"));
    EXPECT_EQ(welcome->state(), kKioskStateConnecting);
    EXPECT_FALSE(welcome->generatedKeyLabel()->isVisible());
    EXPECT_EQ(welcome->statusLabel()->text(), QStringLiteral("Connecting to Manager..."));
}

TEST_F(KioskTest, WelcomeTextAndIconPathReplaceTheDefaults)
{
    const QString icon = QStringLiteral(":sharedWidgets/running.png");
    // No setState call is made here: the text and the icon must already be in place when the
    // constructor returns.
    KioskWelcome welcome(host.get(), QStringLiteral("Hello, lobby"), icon);
    EXPECT_EQ(welcome.welcomeLabel()->text(), QStringLiteral("Hello, lobby"));
    // An icon given by path keeps its own pixel size, unlike the built-in logo, which is fitted to
    // the scale. The label takes that same size, so the picture is neither cropped nor padded.
    EXPECT_EQ(welcome.welcomeIcon()->pixmap(Qt::ReturnByValue).size(), QPixmap(icon).size());
    EXPECT_EQ(welcome.welcomeIcon()->size(), QPixmap(icon).size());
}

TEST_F(KioskTest, BackEndsTheEventLoopWithZero)
{
    auto welcome = newWelcome();
    QEventLoop loop;
    // The zero timer fires only once the loop is running. Calling onBackButton before exec would
    // leave no running loop to end.
    QTimer::singleShot(0, welcome.get(), [&] { welcome->onBackButton(); });
    // A watchdog that would end the loop with another code.
    QTimer::singleShot(5000, &loop, [&] { loop.exit(7); });
    // 0 can only come from the Back button. A result of 7 means that five seconds passed and the
    // watchdog ended the loop.
    EXPECT_EQ(loop.exec(), 0);
}

TEST_F(KioskTest, TermsLinkFollowsTheBaseUrlWithOneSlash)
{
    // The cases cover a base with its slash, one with a path and one that lacks the slash and gets
    // it added. Characters with a meaning in HTML must arrive escaped: a bare quote would end the
    // href attribute early. A base that is not http or https gives the sentence without a link.
    const struct {
        const char* base;
        const char* link; // empty: the sentence without a link
    } cases[] = {
        { "https://portal.palvek.test/", "https://portal.palvek.test/DeviceTermsOfUse" },
        { "https://portal.palvek.test/org/", "https://portal.palvek.test/org/DeviceTermsOfUse" },
        { "http://portal.palvek.test", "http://portal.palvek.test/DeviceTermsOfUse" },
        { "https://portal.palvek.test/a\"b/", "https://portal.palvek.test/a&quot;b/DeviceTermsOfUse" },
        { "https://portal.palvek.test/<script>/", "https://portal.palvek.test/&lt;script&gt;/DeviceTermsOfUse" },
        { "javascript:alert(1)//", "" },
        { "file:///etc/", "" },
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        auto completion = newCompletion(QString::fromUtf8(c.base));
        const QString text = completion->termsLabel()->text();
        if (*c.link) {
            EXPECT_EQ(text,
                QStringLiteral("By selecting agree, you agree to the <a href=\"%1\">Terms of Use</a>")
                    .arg(QString::fromUtf8(c.link)));
        } else {
            EXPECT_EQ(text, QStringLiteral("By selecting agree, you agree to the Terms of Use"));
        }
        // A doubled slash would appear if one were added to a base that already ends in one. The
        // search includes the page name, so the slashes after the scheme do not match.
        EXPECT_FALSE(text.contains(QStringLiteral("//DeviceTermsOfUse")));
        EXPECT_FALSE(text.contains(QStringLiteral("<script")));
    }
}

TEST_F(KioskTest, TermsLinkOpensOnlyAsAWebAddress)
{
    auto completion = newCompletion(QStringLiteral("https://portal.palvek.test/"));
    EXPECT_EQ(completion->termsLabel()->textFormat(), Qt::RichText);
    // With openExternalLinks on, QLabel would open the address by itself and not emit
    // linkActivated, so the window could not check the scheme first.
    EXPECT_FALSE(completion->termsLabel()->openExternalLinks());
    EXPECT_TRUE(completion->termsLabel()->textInteractionFlags().testFlag(Qt::LinksAccessibleByKeyboard));
    // Emitting the label's signal stands for a click on the link. The web address is opened and
    // the file address is dropped, which leaves exactly one entry in the list.
    emit completion->termsLabel()->linkActivated(QStringLiteral("https://portal.palvek.test/DeviceTermsOfUse"));
    emit completion->termsLabel()->linkActivated(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(links.opened, QList<QUrl> { QUrl(QStringLiteral("https://portal.palvek.test/DeviceTermsOfUse")) });
}

TEST_F(KioskTest, CompletionShowsTheNamesAndItsButtonsReport)
{
    auto completion = newCompletion(QStringLiteral("https://portal.palvek.test/"));
    EXPECT_TRUE(completion->isVisible());
    EXPECT_EQ(completion->windowTitle(), QStringLiteral("Ostrel Palvek Kiosk"));
    EXPECT_EQ(completion->deviceNameLabel()->text(), QStringLiteral("Lobby Kiosk 3"));
    EXPECT_EQ(completion->organisationNameLabel()->text(), QStringLiteral("Acme Clinics"));
    // This label is found by its object name, so the name is part of what the test relies on.
    EXPECT_EQ(completion->findChild<QLabel*>(QStringLiteral("label_deviceRegisteredTo"))->text(),
        QStringLiteral("This device will be registered as:"));
    // The spies must be connected before the clicks, as they count only what is emitted after they
    // exist.
    QSignalSpy agreed(completion.get(), &KioskCompleteRegistration::agreed);
    QSignalSpy disagreed(completion.get(), &KioskCompleteRegistration::disagreed);
    QTest::mouseClick(completion->agreeButton(), Qt::LeftButton);
    EXPECT_EQ(agreed.count(), 1);
    EXPECT_EQ(disagreed.count(), 0);
    // The Back button counts as disagreeing. The counts add up over both clicks, so agreed staying
    // at 1 shows that this click did not report agreement as well.
    QTest::mouseClick(completion->backButton(), Qt::LeftButton);
    EXPECT_EQ(agreed.count(), 1);
    EXPECT_EQ(disagreed.count(), 1);
}

TEST_F(KioskTest, WindowsAtBothScales)
{
    // The body runs once for each scale, so the factor is read inside it. A failed ASSERT leaves
    // only this run of the lambda, not the test function around it.
    testsupport::runAtBothScales([this] {
        const double s = uiScaleFactor(QGuiApplication::primaryScreen());
        auto welcome = newWelcome();
        // Pending layout and paint events are handled first, so that the picture shows the window
        // as it settles.
        QCoreApplication::processEvents();
        ASSERT_FALSE(testsupport::saveGrab(welcome.get(), QStringLiteral("KioskWelcome.connecting")).isEmpty());
        welcome->setState(kKioskStateShowingKey, QStringLiteral("KX7-42Q-M9"));
        QCoreApplication::processEvents();
        // At scale 1.5 the width is 417 * 1.5 = 625.5 and becomes 626, and the height is 622.5 and
        // becomes 623, because lround rounds halves away from zero.
        EXPECT_EQ(welcome->size(), QSize(int(std::lround(417 * s)), int(std::lround(415 * s))));
        ASSERT_FALSE(testsupport::saveGrab(welcome.get(), QStringLiteral("KioskWelcome.key")).isEmpty());
        // The label must be at least as wide as the key in the label's own font, or the end of the
        // key would be cut off.
        EXPECT_GE(welcome->generatedKeyLabel()->width(),
            welcome->generatedKeyLabel()->fontMetrics().horizontalAdvance(QStringLiteral("KX7-42Q-M9")));

        auto completion = newCompletion(QStringLiteral("https://portal.palvek.test/"));
        QCoreApplication::processEvents();
        ASSERT_FALSE(testsupport::saveGrab(completion.get(), QStringLiteral("KioskCompleteReg")).isEmpty());
        for (QWidget* w : completion->findChildren<QWidget*>()) {
            // Nested widgets have positions relative to their own parents. Mapping the corner into
            // the window makes them comparable with the window's rectangle.
            const QRect r(w->mapTo(completion.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(completion->rect().contains(r)) << w->objectName().toStdString();
        }
        // Fonts and widths both change with the scale, so the captions are measured again in each
        // run.
        for (QPushButton* b : { completion->agreeButton(), completion->backButton() })
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()));
    });
}

} // namespace
