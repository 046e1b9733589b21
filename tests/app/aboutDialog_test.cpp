/*
 * Exercises the About dialog: its size, focus, labels, links and buttons. The dialog takes a
 * version, a manager host and two flags, and the newer-version row depends on those flags, on
 * refreshUpdateNotice and on the stored "latestUpdate" setting. That setting and the global
 * address maps are shared by the tests, so a test sets the values it relies on before building the
 * dialog, and those that change the maps put them back.
 */
#include "app/aboutDialog.h"
#include "support/markupProbe.h"
#include "support/urlCatcher.h"

#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "support/scaledRuns.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Stores the version number that the newer-version label shows. The value stays in the settings
// after the test, so a later test sees it unless it stores its own.
void setLatestUpdate(const QString& version)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("latestUpdate"), version);
}

} // namespace

// 700 x 580, or 700 x 655 with the newer-version row, at scale 1; as much again by half at scale 1.5.
TEST(AboutDialog, SizeFollowsTheNewerVersionRowAndTheScale)
{
    testsupport::runAtBothScales([] {
        // Xvfb's screen is a whole number of millimetres, so 144 DPI comes out a hair below.
        const double f = testsupport::scaledChildDpi() / 96.0;
        // Allows two pixels either way in each dimension, which absorbs the slightly low DPI and
        // the rounding.
        auto near = [](const QSize& a, const QSize& b) {
            return std::abs(a.width() - b.width()) <= 2 && std::abs(a.height() - b.height()) <= 2;
        };
        // At a factor of exactly 1.5 these come to 1050 x 870 and 1050 x 983, the latter rounded
        // up from 982.5.
        const QSize small(qRound(700 * f), qRound(580 * f));
        const QSize large(qRound(700 * f), qRound(655 * f));
        setLatestUpdate(QStringLiteral("12.14.0.0100"));
        AboutDialog plain(QStringLiteral("12.13.0.0749"), QStringLiteral("mgr.example.com"), false, false);
        // At scale 1 nothing is rounded, so the size must match exactly and not just within the
        // tolerance.
        if (f == 1.0) {
            EXPECT_EQ(plain.sizeHint(), QSize(700, 580));
        }
        EXPECT_TRUE(near(plain.sizeHint(), small));
        // A newer version is stored, but the last flag is false: refreshing must neither show the
        // row nor change the size.
        plain.refreshUpdateNotice();
        EXPECT_FALSE(plain.newVersionShown());
        EXPECT_TRUE(near(plain.sizeHint(), small));

        AboutDialog offered(QStringLiteral("12.13.0.0749"), QStringLiteral("mgr.example.com"), false, true);
        // With the first flag false the constructor leaves the row hidden until
        // refreshUpdateNotice is called. isHidden is asked because isVisible is false for every
        // child of a dialog that has not been shown.
        EXPECT_TRUE(offered.newVersionRow()->isHidden());
        offered.refreshUpdateNotice();
        EXPECT_FALSE(offered.newVersionRow()->isHidden());
        if (f == 1.0) {
            EXPECT_EQ(offered.sizeHint(), QSize(700, 655));
        }
        EXPECT_TRUE(near(offered.sizeHint(), large));
        EXPECT_EQ(offered.newerVersionLabel()->text(), QStringLiteral("A newer version is available: 12.14.0.0100"));
        EXPECT_EQ(offered.versionLabel()->text(), QStringLiteral("Version 12.13.0.0749"));
    });
}

TEST(AboutDialog, FocusGoesToOkUnlessBuiltWithBothFlags)
{
    const struct {
        bool refresh;
        bool show;
        bool focusOnUpdate;
    } cases[] = { { false, false, false }, { false, true, false }, { true, false, false }, { true, true, true } };
    for (const auto& c : cases) {
        AboutDialog box(QStringLiteral("12.13.0.0749"), QStringLiteral("mgr.example.com"), c.refresh, c.show);
        box.show();
        // Refreshing after show() is the late case: with flags false and true, focus is still
        // expected on OK.
        if (!c.refresh)
            box.refreshUpdateNotice();
        // QApplication::focusWidget reports a widget only within the active window, so the box is
        // activated and the pending events are handled before asking.
        QApplication::setActiveWindow(&box);
        QCoreApplication::processEvents();
        QWidget* expected = c.focusOnUpdate ? static_cast<QWidget*>(box.updateNowButton()) : box.okButton();
        EXPECT_EQ(QApplication::focusWidget(), expected) << c.refresh << c.show;
    }
}

TEST(AboutDialog, ManagerHostLine)
{
    const struct {
        QString host;
        bool shown;
    } cases[] = { { QString(), false }, { QLatin1String(kInternalManagerHost), false },
        { QStringLiteral("MGR.INTERNAL.OSTREL.INVALID"), true }, { QStringLiteral("mgr.example.com"), true } };
    for (const auto& c : cases) {
        AboutDialog box(QStringLiteral("1"), c.host, false, false);
        EXPECT_EQ(!box.imManagerLabel()->isHidden(), c.shown) << c.host.toStdString();
        // The text is set even for the hosts whose line stays hidden, the empty one and
        // kInternalManagerHost.
        EXPECT_EQ(box.imManagerLabel()->text(), QStringLiteral("IM Manager - ") + c.host);
    }
}

// The manager's host name and the newest version's number come from servers.
TEST(AboutDialog, ServerTextsShowMarkupAsText)
{
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    for (const QString& text : probe.texts()) {
        setLatestUpdate(text);
        // One text serves as both host and newest version, so a single dialog checks both labels.
        AboutDialog box(QStringLiteral("1"), text, false, true);
        box.refreshUpdateNotice();
        box.show();
        probe.pictureOpened();
        EXPECT_TRUE(probe.labelShowsAsText(box.imManagerLabel(), text)) << "host";
        EXPECT_TRUE(probe.labelShowsAsText(box.newerVersionLabel(), text)) << "newer version";
    }
}

TEST(AboutDialog, MissingWhatsNewKeyGivesAnEmptyAddress)
{
    // Both maps are emptied so that neither can supply the address. They are globals, hence the
    // copies that are put back at the end.
    const auto savedServer = g_serverClientUrls;
    const auto savedDefault = g_defaultClientUrls;
    g_serverClientUrls.clear();
    g_defaultClientUrls.clear();
    setLatestUpdate(QString());
    // With both flags true the labels are filled without a call to refreshUpdateNotice. The empty
    // stored version leaves nothing after the colon and space.
    AboutDialog box(QStringLiteral("1"), QStringLiteral("h"), true, true);
    EXPECT_EQ(box.whatsNewLabel()->text(),
        QStringLiteral("<a href=\"\" style=\"color:%1\">What's New</a>")
            .arg(BaseDialog::styleVariable(QStringLiteral("hyperlink-color"))));
    EXPECT_EQ(box.newerVersionLabel()->text(), QStringLiteral("A newer version is available: "));
    g_serverClientUrls = savedServer;
    g_defaultClientUrls = savedDefault;
}

TEST(AboutDialog, UpdateNowEmitsAndCloses)
{
    AboutDialog box(QStringLiteral("1"), QStringLiteral("h"), true, true);
    box.show();
    // The spy has to exist before the click, as it records only signals emitted after its
    // creation.
    QSignalSpy update(&box, &AboutDialog::updateNow);
    QTest::mouseClick(box.updateNowButton(), Qt::LeftButton);
    EXPECT_EQ(update.count(), 1);
    EXPECT_FALSE(box.isVisible());
    // The first click closed the box, so it is shown again to test OK, which must close it without
    // a second updateNow: the count stays 1.
    box.show();
    QTest::mouseClick(box.okButton(), Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(update.count(), 1);
}

TEST(AboutDialog, LinksOpenOnlyAsWebAddresses)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    // Catching the file scheme as well makes a wrongly opened local address show up in the catcher
    // instead of going to the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const auto savedServer = g_serverClientUrls;
    g_serverClientUrls.insert(QStringLiteral("Portal"), QStringLiteral("file:///etc/passwd"));
    AboutDialog box(QStringLiteral("1"), QStringLiteral("h"), false, false);
    // Emitting the label's signal stands in for a click on the link. The file address must go
    // nowhere, while the https one below must arrive exactly once and unchanged.
    emit box.portalLabel()->linkActivated(QStringLiteral("file:///etc/passwd"));
    EXPECT_TRUE(catcher.opened.isEmpty());
    emit box.includesLabel()->linkActivated(QStringLiteral("https://www.openssl.org/"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl(QStringLiteral("https://www.openssl.org/")));
    g_serverClientUrls = savedServer;
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// Saves a picture of each layout at both scales and checks only that saving gave a result; the
// pictures are not compared with anything here.
TEST(AboutDialogLook, WithAndWithoutTheUpdateRow)
{
    testsupport::runAtBothScales([] {
        setLatestUpdate(QStringLiteral("12.14.0.0100"));
        AboutDialog plain(QStringLiteral("12.13.0.0749"), QStringLiteral("mgr.example.com"), false, false);
        // The dialog is never shown in this test, so it is given its preferred size before the
        // grab.
        plain.resize(plain.sizeHint());
        EXPECT_FALSE(testsupport::saveGrab(&plain, QStringLiteral("AboutDialog.plain")).isEmpty());
        AboutDialog offered(QStringLiteral("12.13.0.0749"), QStringLiteral("mgr.example.com"), true, true);
        offered.resize(offered.sizeHint());
        EXPECT_FALSE(testsupport::saveGrab(&offered, QStringLiteral("AboutDialog.update")).isEmpty());
    });
}
