// The main window over loopback TLS: built offscreen from a temporary install tree whose edition file
// names the fake manager server, signed on through the sign-on page with real key and mouse events.
#include "app/aboutDialog.h"
#include "app/palvek.h"
#include "base/edition.h"
#include "base/globals.h"
#include "palvekFixture.h"
#include "protocol/opcodes.h"
#include "servers/loopback.h"
#include "servers/mgrSignOn.h"
#include "support/logCapture.h"
#include "support/scaledRuns.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/windowStyles.h"
#include "ui/presence/contactsView.h"
#include "ui/presence/presenceWidget.h"
#include "ui/signon/logonWidget.h"

#include "base/vutil.h"
#include "support/msgBytes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using palvektest::PalvekLoopback;

// True when the codes appear in this order in the list (others may come between them).
bool inOrder(const QList<uint16_t>& seen, const QList<uint16_t>& wanted)
{
    // Counts the wanted codes matched so far. Taking the earliest match is enough: with seen {
    // 10000, 7, 31353 } and wanted { 10000, 31353 } it goes 0, 1, 1, 2. A repeated code in seen
    // advances it only if wanted repeats it too.
    int at = 0;
    for (uint16_t code : seen)
        if (at < wanted.size() && code == wanted.at(at))
            ++at;
    return at == wanted.size();
}

TEST_F(PalvekLoopback, SignsOnWithEmailAndPasswordAndShowsThePresencePane)
{
    build();
    ASSERT_EQ(window->m_stack->currentWidget(), window->logonWidget());
    signOnThroughThePage();
    // 23000 is the last code of the list checked below, so the opcodes are copied only once it has
    // arrived.
    ASSERT_TRUE(runUntil([&] { return server->countReceived(23000) > 0; }));
    const QList<uint16_t> seen = server->receivedOpcodes();
    EXPECT_TRUE(inOrder(seen, { 10000, 31353, 31089, 31035, 31004, 31304, 22023, 23000 }));
    EXPECT_EQ(window->m_stack->currentWidget(), window->presenceWidget());
    ASSERT_TRUE(window->trayIcon());
    EXPECT_TRUE(window->trayIcon()->toolTip().endsWith(QStringLiteral("My Status: Available")))
        << window->trayIcon()->toolTip().toStdString();
    // A completed log-on leaves no retry state behind: the count is back at zero and the retry
    // timer is stopped.
    EXPECT_EQ(window->signInAttempts(), 0);
    EXPECT_FALSE(window->logonTimer()->isActive());
    // The contact list reached the pane's contacts view: one group holding Dev Test.
    ContactsView* contacts = window->presenceWidget()->contactsView();
    ASSERT_NE(contacts, nullptr);
    // The contact list may arrive after the pane is shown. Row 0 at the top level is the group, so
    // the inner rowCount waits for a contact beneath it and not just for the group.
    ASSERT_TRUE(runUntil([&] {
        const QAbstractItemModel* m = contacts->model();
        return m && m->rowCount() > 0 && m->rowCount(m->index(0, 0)) > 0;
    }));
    const QAbstractItemModel* m = contacts->model();
    EXPECT_EQ(m->index(0, 0, m->index(0, 0)).data(Qt::DisplayRole).toString(), QStringLiteral("Dev Test"));
    // Its names are drawn dark on the light pane.
    ASSERT_FALSE(presencePaneIsDark());
    // visualRect answers in viewport coordinates, which is why the viewport is grabbed below and
    // not the view itself. An empty rectangle would mean the row is not laid out, and the pixel
    // count would prove nothing.
    const QRect row = contacts->visualRect(m->index(0, 0, m->index(0, 0)));
    ASSERT_FALSE(row.isEmpty());
    const QImage drawn = contacts->viewport()->grab(row).toImage();
    // Pixels with a grey value under 100 are taken for text. A few could come from edges or an
    // icon, so more than ten are asked for.
    int dark = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            dark += qGray(drawn.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 10);
    // The room list, which comes after the log-on, brings the Rooms tab.
    EXPECT_TRUE(runUntil([&] { return !window->presenceWidget()->roomsTabButton()->isHidden(); }));
    // Nothing saved: 360 x 500, centred on the available area of the first screen.
    const QRect a = QGuiApplication::screens().first()->availableGeometry();
    EXPECT_EQ(window->m_presenceSize, QSize(360, 500));
    // QRect::right() is left + width - 1, hence 359 and 499 in place of 360 and 500. On an 800 x
    // 600 area at the origin: x = 799 / 2 - 179 = 220 and y = 599 / 2 - 249 = 50, all in integer
    // division.
    EXPECT_EQ(
        window->m_presencePos, QPoint((a.left() + a.right()) / 2 - 359 / 2, (a.top() + a.bottom()) / 2 - 499 / 2));
    // The pane's own minimum width may widen the window; the height and the corner are the placement's.
    EXPECT_EQ(window->height(), window->m_presenceSize.height());
    EXPECT_EQ(window->width(), std::max(window->m_presenceSize.width(), window->minimumSizeHint().width()));
    EXPECT_EQ(window->pos(), window->m_presencePos);
}

TEST_F(PalvekLoopback, ASavedPlacementOffTheScreenIsPulledBackInside)
{
    {
        // Must be stored before build(), since the window takes its placement from the settings as
        // it starts. The inner scope destroys the QSettings object first, which writes the values
        // out.
        QSettings settings(QStringLiteral("Ostrel"), QStringLiteral("PalvekDev"));
        settings.setValue(QStringLiteral("Settings/presence_pos1"), QPoint(-50, 40));
        settings.setValue(QStringLiteral("Settings/presence_size1"), QSize(300, 400));
    }
    build();
    const QRect a = QGuiApplication::screens().first()->availableGeometry();
    EXPECT_EQ(window->m_presenceSize, QSize(300, 400));
    // Only the coordinate that lies outside is moved: x goes from -50 to six pixels inside the
    // left edge, while y = 40 and the saved size stay as they were.
    EXPECT_EQ(window->m_presencePos, QPoint(a.left() + 6, 40));
}

TEST_F(PalvekLoopback, RetriesUpToSixtyRequestsAndALateTimeOutDoesNothing)
{
    build();
    // The link has to be up before the rule is added, so that it is the missing answer to the
    // log-on, and not a missing connection, that drives the retries.
    ASSERT_TRUE(runUntil([&] { return window->isConnectedToMgr(); }));
    // The server ignores every log-on from now on.
    ScriptRule silent;
    silent.opcode = OP_LOGON_EMAIL_V2;
    silent.action = ScriptRule::Action::Silent;
    server->addRule(silent);
    window->onSignInButton();
    ASSERT_TRUE(window->logonTimer()->isActive());
    EXPECT_EQ(window->logonTimer()->interval(), 10000); // ten seconds
    // The button press was attempt 1, so the loop starts at 1 and its 59 time-outs bring the count
    // to 60. Calling the slot directly spares about ten minutes of real ten-second waits.
    for (int i = 1; i < Palvek::kMaxSignInAttempts; ++i)
        window->logonTimeOut();
    EXPECT_EQ(window->signInAttempts(), Palvek::kMaxSignInAttempts);
    // Capturing starts only here, so the single message counted below belongs to the time-out that
    // comes after the last permitted attempt.
    testsupport::LogCapture log;
    window->logonTimeOut();
    EXPECT_EQ(window->signInAttempts(), Palvek::kMaxSignInAttempts);
    EXPECT_EQ(log.count(QStringLiteral("max sign in attempts reached[60]")), 1);
    // Giving up ends the pending log-on, and the further time-out below must neither send a
    // request nor raise the count.
    EXPECT_FALSE(window->m_logonPending);
    window->logonTimeOut();
    EXPECT_EQ(window->signInAttempts(), Palvek::kMaxSignInAttempts);
}

TEST_F(PalvekLoopback, LogsOnAgainUnaskedAfterALostLink)
{
    build();
    signOnThroughThePage();
    // Taken before the link is dropped, so that the wait below sees a new log-on request and not
    // the one sent through the page.
    const int logons = server->countReceived(OP_LOGON_EMAIL_V2);
    server->dropAll();
    // The session waits 10 to 19 s before it connects again; do now what its timer would do then.
    ASSERT_TRUE(runUntil([&] { return window->reconnectPending(); }));
    // No key or mouse event follows, so the second log-on can only come from the window itself,
    // with what it kept from the first.
    window->connectToMgr();
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_LOGON_EMAIL_V2) > logons; }));
    ASSERT_TRUE(runUntil([&] { return !window->m_logonPending && window->m_loggedOn; }));
    EXPECT_EQ(window->m_stack->currentWidget(), window->presenceWidget());
}

TEST_F(PalvekLoopback, ThemeDefaultsToEightForRoomsOnlyAndOutOfRangeStoresZero)
{
    build();
    EXPECT_EQ(g_themeIndex, 8);
    EXPECT_TRUE(g_applyThemeToRoomsOnly);
    // The sign-on page always has light title icons.
    EXPECT_EQ(window->minimizeButton()->styleSheet(), g_flatButtonOnDarkStyle);
    // 12 lies outside the accepted range. The index falls back to 0 in the global and in the
    // stored setting alike, so a restart does not bring the bad value back.
    window->setThemeIndex(12, false);
    EXPECT_EQ(g_themeIndex, 0);
    QSettings settings(QStringLiteral("Ostrel"), gProductName);
    EXPECT_EQ(settings.value(QStringLiteral("Settings/themeIndex")).toInt(), 0);
    EXPECT_EQ(window->minimizeButton()->styleSheet(), g_flatButtonOnDarkStyle);
}

TEST_F(PalvekLoopback, SignOnPageAndPresencePaneAtBothScales)
{
    testsupport::runAtBothScales([&] {
        // Built inside the callback, so that each run lays out and grabs a window of its own.
        build();
        window->refreshUI(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_FALSE(testsupport::saveGrab(window.get(), QStringLiteral("palvek-signon")).isEmpty());
        signOnThroughThePage();
        window->resize(400, 600);
        window->refreshUI(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_FALSE(testsupport::saveGrab(window.get(), QStringLiteral("palvek-presence")).isEmpty());
    });
}

} // namespace

namespace {

TEST_F(PalvekLoopback, KeyOnTheCommandLineLogsOnWithItAndLeavesNoTray)
{
    build({ QStringLiteral("-key"), QStringLiteral("KEY-DEV-2002"), QStringLiteral("-name"), QStringLiteral("Ann") });
    EXPECT_TRUE(window->m_keyLogon);
    // Nothing is typed on the page; the arguments alone start the log-on, and exactly one key
    // request may go out.
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_LOGON_KEY) == 1; })) << opcodes();
    ASSERT_TRUE(runUntil([&] { return window->m_loggedOn; }));
    EXPECT_EQ(window->trayIcon(), nullptr);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PalvekLoopback, TheAboutBoxNamesTheManagerHostInUse)
{
    build();
    signOnThroughThePage();
    ASSERT_NE(window->trayIcon(), nullptr);
    ASSERT_NE(window->trayIcon()->contextMenu(), nullptr);
    // value(0) gives a null pointer for an empty menu, where at(0) would assert, so the check
    // below can report the failure.
    QAction* about = window->trayIcon()->contextMenu()->actions().value(0);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), QStringLiteral("&About"));
    about->trigger();
    // The menu action does not hand back the dialog, so it is looked up among the top-level
    // widgets. This works only because trigger() returns while the box is still open; a modal
    // exec() would block here.
    AboutDialog* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<AboutDialog*>(w); d && d->isVisible())
            box = d;
    ASSERT_NE(box, nullptr);
    // The edition names the loopback server, not the built-in host.
    EXPECT_EQ(box->imManagerLabel()->text(), QStringLiteral("IM Manager - ") + address.toString());
    EXPECT_FALSE(box->imManagerLabel()->isHidden());
    // Guards the label check above: if both hosts were the same, it could not tell which of them
    // the box shows.
    EXPECT_NE(address.toString(), QString::fromLatin1(defaultManagerHost()));
    box->close();
}

TEST_F(PalvekLoopback, ServerConnectionDefaultsApplyOnlyWithAnAudioLibraryAndNeverOverTheUser)
{
    build();
    // Both start as false, so a true found later can only have come from the manager's settings.
    gAllowUDP = false;
    gAllowP2P = false;
    // DefaultAudioLibrary is absent from this list, so the two defaults beside it are ignored even
    // though their values are valid.
    window->onClientConfigSettings({ { QStringLiteral("DefaultAllowUDP"), QStringLiteral("True") },
        { QStringLiteral("DefaultAllowP2P"), QStringLiteral("true") } });
    EXPECT_FALSE(gAllowUDP);
    EXPECT_FALSE(gAllowP2P);
    {
        // Stands for a choice the user has made. Only UDP gets one, so the next call shows both
        // cases: the stored false wins over the default for UDP, while P2P takes the default. The
        // values also differ in case, "True" and "TRUE".
        QSettings settings(QStringLiteral("Ostrel"), gProductName);
        settings.setValue(QStringLiteral("Settings/AllowUDP"), false);
    }
    window->onClientConfigSettings({ { QStringLiteral("DefaultAudioLibrary"), QStringLiteral("Qt") },
        { QStringLiteral("DefaultAllowUDP"), QStringLiteral("True") },
        { QStringLiteral("DefaultAllowP2P"), QStringLiteral("TRUE") } });
    EXPECT_FALSE(gAllowUDP);
    EXPECT_TRUE(gAllowP2P);
    QSettings settings(QStringLiteral("Ostrel"), gProductName);
    EXPECT_EQ(settings.value(QStringLiteral("Settings/DefaultAudioLibrary")).toString(), QStringLiteral("Qt"));
}

TEST_F(PalvekLoopback, TrayClicksShowTheWindowAndTheStatusIconFollowsTheStatus)
{
    build();
    ASSERT_TRUE(window->trayIcon());
    // The first connection attempt already showed the pane offline, which set the tool tip with the
    // display name.
    EXPECT_EQ(window->trayIcon()->toolTip(), gFullProductName + QStringLiteral("\nMy Status: Offline"));
    // The signals are emitted directly, so no notification area is needed. The window is hidden
    // before the clicks that should show it; a middle click must leave it hidden.
    window->hide();
    emit window->trayIcon()->activated(QSystemTrayIcon::MiddleClick);
    EXPECT_FALSE(window->isVisible());
    emit window->trayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    window->hide();
    emit window->trayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window->isVisible());

    window->onOwnStatusChanged(QStringLiteral(":sharedWidgets/online.png"), QStringLiteral("Away"), 1);
    EXPECT_EQ(window->trayIcon()->toolTip(), gFullProductName + QStringLiteral("\nMy Status: Away"));
    // The cache key identifies the icon's contents. It must differ while the alternate icon is
    // shown, and getting the same key back means that the very status icon was restored.
    const qint64 status = window->trayIcon()->icon().cacheKey();
    window->changeTrayIcon(true);
    EXPECT_NE(window->trayIcon()->icon().cacheKey(), status);
    window->changeTrayIcon(false);
    EXPECT_EQ(window->trayIcon()->icon().cacheKey(), status);
}

} // namespace

namespace {

// A gsettings stand-in that records its arguments and answers "get" with a whitelist.
class UnityWhitelist : public PalvekLoopback {
protected:
    // Call this before build(): the window reads the issue file and runs the program while it is
    // being built. Both files live in the temporary tree, and the script appends to "calls" beside
    // itself, where calls() looks.
    void writeIssue(const QByteArray& firstLine)
    {
        QFile issue(tree.filePath(QStringLiteral("issue")));
        ASSERT_TRUE(issue.open(QIODevice::WriteOnly));
        issue.write(firstLine + "\n\\n \\l\n");
        issue.close();
        const QString program = tree.filePath(QStringLiteral("gsettings"));
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Each run adds one line with its arguments joined by spaces. The final exit 0 is needed
        // for "set": the failed test for "get" would otherwise become the script's exit status.
        script.write("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/calls\"\n"
                     "[ \"$1\" = get ] && echo \"['JavaEmbeddedFrame', 'Skype']\"\nexit 0\n");
        script.close();
        // A file created through QFile has no execute permission, and without it the script could
        // not be started.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Palvek::setSystemPaths(issue.fileName(), program);
    }
    QStringList calls() const
    {
        QFile file(tree.filePath(QStringLiteral("calls")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void TearDown() override
    {
        // The paths are static and outlive the fixture, so they are put back for the tests that
        // follow, after the base class has finished its own clean-up.
        PalvekLoopback::TearDown();
        Palvek::setSystemPaths(QStringLiteral("/etc/issue"), QStringLiteral("/usr/bin/gsettings"));
    }
};

TEST_F(UnityWhitelist, UbuntuAllowsEveryTrayIconAndKeepsTheUsersValueOncePerProcess)
{
    writeIssue("ubuntu 22.04.3 LTS");
    build();
    // The order matters: the user's value has to be read before it is overwritten with ['all'].
    EXPECT_EQ(calls(),
        QStringList({ QStringLiteral("get com.canonical.Unity.Panel systray-whitelist"),
            QStringLiteral("set com.canonical.Unity.Panel systray-whitelist ['all']") }));
    // The trailing newline is from the script's echo; the answer is kept exactly as it was read.
    EXPECT_EQ(window->m_savedSystrayWhitelist, QStringLiteral("['JavaEmbeddedFrame', 'Skype']\n"));
    // The window rebuilt after a sign-out: no second change, the user's value is still the one kept.
    window.reset();
    // The argument lists are emptied so that the second window starts from a fresh command line.
    argv.clear();
    argBytes.clear();
    build();
    // Still the get and set of the first window. A second get would have read back the changed
    // list and lost the user's value. As the window is a new object, the kept value must outlast
    // any single window.
    EXPECT_EQ(calls().size(), 2);
    EXPECT_EQ(window->m_savedSystrayWhitelist, QStringLiteral("['JavaEmbeddedFrame', 'Skype']\n"));
}

TEST_F(UnityWhitelist, DebianLeavesTheWhitelistAlone)
{
    writeIssue("Debian GNU/Linux 12");
    build();
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_TRUE(window->m_savedSystrayWhitelist.isEmpty());
}

} // namespace

namespace {

// Appends a text as the message carries it: a four-byte length, high byte first, then the UTF-8
// bytes. "Qt" becomes 00 00 00 02 51 74 and an empty text just four zero bytes. The length counts
// bytes, not characters, so "é" has length 2.
void appendText(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const uint32_t n = uint32_t(utf8.size());
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    out.append(utf8);
}

TEST_F(PalvekLoopback, VessraLogOnRequestByteForByte)
{
    build();
    // The message is only built, not sent, so the test needs no log-on. It has to be finalized
    // before its payload is read and released at the end.
    ObjMsg* msg = window->vessraLogonMsg();
    msg->finalize();
    QByteArray expected;
    const Guid client = window->clientGuid();
    expected.append(reinterpret_cast<const char*>(client.bytes), int(sizeof client.bytes));
    expected.append('\0').append('\0');
    appendText(expected, QStringLiteral("12.13.0.0749"));
    expected.append(char(10)).append(char(linuxDistroCode())).append(char(3));
    const quint32 local = window->localIPv4();
    appendText(expected, local ? QHostAddress(local).toString() : QString());
    appendText(expected, window->hardwareToken());
    appendText(expected, window->deviceName());
    expected.append('\0').append(char(1));
    const Guid session = window->sessionGuid();
    expected.append(reinterpret_cast<const char*>(session.bytes), int(sizeof session.bytes));
    appendText(expected, window->language());
    EXPECT_EQ(msg->opcode(), OP_LOGON_VESSRA);
    // Compared as hex text, so that a failure prints both payloads readably and the differing byte
    // can be found.
    EXPECT_EQ(testsupport::payloadBytes(*msg).toHex().toStdString(), expected.toHex().toStdString());
    msg->release();
}

TEST(PalvekStyle, SmallIconsAreTwentyTwoPixels)
{
    MyProxyStyle style(QStringLiteral("Fusion"));
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SmallIconSize), 22);
    // A plain Fusion style to compare with: the proxy may change the small icon size alone and
    // must pass other metrics through.
    std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonMargin), base->pixelMetric(QStyle::PM_ButtonMargin));
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LargeIconSize), base->pixelMetric(QStyle::PM_LargeIconSize));
}

} // namespace

namespace {

TEST_F(PalvekLoopback, SslErrorDialogEndsTheClientWhenConfirmed)
{
    build();
    window->onSslConnectError();
    VDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
            dialog = d;
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text(), QStringLiteral("SSL Error when connecting, contact Support"));
    // Showing the error must not end the client by itself; the exit is requested only after OK is
    // clicked.
    EXPECT_FALSE(window->m_exitRequested);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->m_exitRequested; }));
}

} // namespace

namespace {

// The tray icon in a real notification area: a private Xvfb with Debian's trayer, the test body run
// again in a child process on that display.
TEST_F(PalvekLoopback, TrayIconEmbedsInARealTrayAt22Pixels)
{
    // Has to match this test's own name, since the child uses it as its filter. After a rename the
    // child would run no test at all.
    const QString self = QStringLiteral("PalvekLoopback.TrayIconEmbedsInARealTrayAt22Pixels");
    // The variable tells the two runs apart. Without it the child would take this branch as well
    // and start children of its own.
    if (!qEnvironmentVariableIsSet("PALVEK_TRAY_CHILD")) {
        server.reset(); // the child runs its own
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PALVEK_TRAY_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The X libraries keep allocations for the process's life.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // sh -c takes the arguments after the script as $0 and $1, here the test program and the
        // filter. trayer runs in the background, and exec puts the test in the shell's place, so
        // xvfb-run ends when the test does.
        const QString script = QStringLiteral("trayer --edge top --align right --widthtype pixel --width 200 "
                                              "--heighttype pixel --height 22 & exec \"$0\" --gtest_filter=\"$1\"");
        child.start(QStringLiteral("xvfb-run"),
            { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24 -nolisten tcp"),
                QStringLiteral("sh"), QStringLiteral("-c"), script, QCoreApplication::applicationFilePath(), self });
        ASSERT_TRUE(child.waitForStarted());
        // A hung child is killed after 60 seconds, and its output is read before the assertion so
        // that the failure message can show it.
        const bool finished = child.waitForFinished(60000);
        if (!finished)
            child.kill();
        const QString out = QString::fromLocal8Bit(child.readAll());
        ASSERT_TRUE(finished) << out.toStdString();
        // The text is checked because gtest also exits with success when a filter matches nothing;
        // "1 test" proves that the body ran.
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
        return;
    }
    // trayer was started in the background and may not own the tray yet when the child gets here.
    ASSERT_TRUE(runUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    build();
    ASSERT_TRUE(window->trayIcon());
    // The geometry stays empty until the tray has embedded the icon. The 22 pixels expected below
    // follow from the --height 22 given to trayer.
    ASSERT_TRUE(runUntil([&] { return window->trayIcon()->geometry().width() > 0; }));
    EXPECT_EQ(window->trayIcon()->geometry().size(), QSize(22, 22));
    window->hide();
    emit window->trayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
}

} // namespace
