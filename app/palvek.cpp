/*
 * Drives the client's main window: it settles globals and command-line choices, builds the sign-in
 * and presence pages, connects to the manager and swaps the pages as the session changes. A
 * sign-in goes through onSignIn, waits for a connection if there is none, and ends in
 * onLogonSuccess or, after repeated timeouts, in logonTimeOut. Title bar and tray icon follow the
 * page, theme and status through applyTheme, refreshUI and onOwnStatusChanged. The tray whitelist
 * state and the system paths belong to the process and outlive a window, since appMain may build
 * several in turn.
 */
#include "app/palvek.h"
#include "ui/settings/settings.h"

#include "app/aboutDialog.h"
#include "app/commandLine.h"
#include "app/presencePlacement.h"
#include "base/edition.h"
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/platform.h"
#include "base/secretStore.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "ui/foundation/sharedConstants.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/windowStyles.h"
#include "ui/presence/presenceWidget.h"
#include "ui/signon/logonWidget.h"

#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>
#include <cmath>

namespace {
// Function-local statics are created at first use, so setExecutableDirectory and setSystemPaths
// can be called before a window exists, and their values last from one window to the next.
QString& editionExecutableDir()
{
    static QString dir;
    return dir;
}

struct SystemPaths {
    QString issueFile = QStringLiteral("/etc/issue");
    QString gsettings = QStringLiteral("/usr/bin/gsettings");
};

SystemPaths& systemPaths()
{
    static SystemPaths paths;
    return paths;
}

// The Unity tray whitelist this process changed, and the user's value to put back at the end.
struct UnityWhitelistState {
    // Set before gsettings is run, so the whitelist is read and replaced at most once per process.
    bool changed = false;
    // Set before the value is written back, so restoring is tried once.
    bool restored = false;
    // The output of gsettings as read, line end included; restoreUnityWhitelist trims it.
    QString saved;
};

UnityWhitelistState& unityWhitelist()
{
    static UnityWhitelistState state;
    return state;
}

// The limit for each wait on gsettings. These waits block the calling thread, and a process still
// running when its QProcess goes out of scope is killed.
constexpr int kGsettingsLimitMs = 5000;
constexpr int kWhitelistMaxBytes = 1024;
} // namespace

// Call this before a window is built, because the constructor reaches allowAllTrayIconsOnUnity
// through initGlobals.
void Palvek::setSystemPaths(const QString& issueFile, const QString& gsettingsProgram)
{
    systemPaths().issueFile = issueFile;
    systemPaths().gsettings = gsettingsProgram;
}

void Palvek::restoreUnityWhitelist()
{
    UnityWhitelistState& state = unityWhitelist();
    const SystemPaths& paths = systemPaths();
    // Nothing is written when this process left the whitelist alone, has put it back already or
    // holds no earlier value.
    if (!state.changed || state.restored || state.saved.isEmpty() || !QFileInfo::exists(paths.gsettings))
        return;
    state.restored = true;
    // The saved text goes as one argument, never through a shell.
    QProcess set;
    set.start(paths.gsettings,
        { QStringLiteral("set"), QStringLiteral("com.canonical.Unity.Panel"), QStringLiteral("systray-whitelist"),
            state.saved.trimmed() });
    set.waitForFinished(kGsettingsLimitMs);
}

void Palvek::setExecutableDirectory(const QString& dir)
{
    editionExecutableDir() = dir;
}

// argc comes by reference because QApplication keeps that reference: the caller's variable has to
// live as long as the application object. In appMain it is a local that outlasts the delete.
MyQApplication::MyQApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

PalvekApplication::PalvekApplication(int& argc, char** argv)
    : MyQApplication(argc, argv)
{
}

// Small icons are 22 whatever the base style, option or widget says; other metrics pass through to
// the base style.
int MyProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == QStyle::PM_SmallIconSize)
        return 22;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

// The steps depend on their order. Globals come before the command line, so options can override
// the resolved language and client type, and the kiosk type is set again afterwards so that it
// wins over an option. The pages exist before initTheme styles them and before connectToMgr, whose
// outcome is handled by code that uses them.
Palvek::Palvek(int argc, char** argv, QApplication* app, QWidget* parent, Qt::WindowFlags flags)
    : QClientManager(
        app, QString::fromLatin1(defaultManagerHost()), QString::fromLatin1(kClientVersion), -1, parent, flags)
    , m_alertIcon(QStringLiteral(":sharedWidgets/yellowLight.png"))
{
    QApplication::setStyle(new MyProxyStyle(QApplication::style()->objectName()));
    qApp->setStyleSheet(g_mainWindowStyleSheet);
    g_themeColor = Qt::white;
    setClientType(kDefaultClientType);
    // Copied here although appMain assigns m_restarted after construction too: initUI reads it
    // before the constructor returns.
    if (auto* palvekApp = qobject_cast<PalvekApplication*>(app))
        m_restarted = palvekApp->m_restarted;
    initGlobals();
    parseCommandLine(argc, argv);
    if (gIsVessra)
        setClientType(kKioskClientType);
    initUI();
    initTheme();
    connectToMgr();
    if (!m_key.isEmpty() && m_logonWidget) {
        // A remembered account with automatic sign-in takes precedence over signing in by key: the
        // key is handed to the page, but m_keyLogon is cleared. onManagerConnected makes the same
        // test before it uses the key.
        if (m_logonWidget->isSaved() && m_logonWidget->isAutoLogon()) {
            m_logonWidget->setKey(m_key);
            m_keyLogon = false;
        } else {
            if (!m_keyUserName.isEmpty())
                m_logonWidget->setKeyUserName(m_keyUserName);
            if (gAuthClientKey.isEmpty()) {
                m_logonWidget->setKey(m_key);
                m_logonWidget->showKeyPage();
            }
        }
    }
}

Palvek::~Palvek()
{
    // The settings window goes first, told that the shell is going (it leaves the devices alone).
    markShuttingDown();
    delete m_settingsDialog.data();
    if (m_emailChoiceReminder)
        m_emailChoiceReminder->close();
    // The session's threads end first (the base class's destructor would stop them only after this
    // object's part is gone, while what they post is still handled here).
    stop();
    if (m_trayIcon)
        m_trayIcon->hide();
    deleteAllRoomWindows();
    stopSpeechThread();
}

// Just what the command line holds is written, so absent options leave earlier values in place.
// The globals among them outlast the window and are still set when appMain builds the next one
// from the same arguments.
void Palvek::parseCommandLine(int argc, char** argv)
{
    const ClientCommandLine line = parseClientCommandLine(argumentList(argc, argv));
    if (line.startMinimized)
        m_startMinimized = true;
    if (!line.key.isEmpty())
        m_key = line.key;
    if (line.keyLogon)
        m_keyLogon = true;
    if (!line.keyUserName.isEmpty())
        m_keyUserName = line.keyUserName;
    if (line.hasAuthClientKey)
        gAuthClientKey = line.authClientKey;
    if (line.hasRecordingBotKey)
        gRecordingBotKey = line.recordingBotKey;
    if (line.hasRecordingBotFile)
        gRecordingBotFileFullPath = line.recordingBotFileFullPath;
    if (line.hasRecordingBotLayout)
        gRecordingBotLayout = line.recordingBotLayout;
    if (line.recordingBot) {
        gRecordingBot = true;
        gAllowUDP.store(false, std::memory_order_relaxed);
        gAllowP2P.store(false, std::memory_order_relaxed);
    }
    if (line.clientType != 0)
        setClientType(static_cast<uint32_t>(line.clientType));
    // Applied in command-line order, so with several languages the last one given is set last.
    for (const QString& code : line.languages)
        changeLanguage(code);
}

void Palvek::initGlobals()
{
    // The product names are the ones the edition file set (loadEditionSettings).
    m_displayName.clear();
    // Done ahead of createTrayIcon, which initUI calls later, so the whitelist has been dealt with
    // before the icon appears.
    allowAllTrayIconsOnUnity();
    ClientType type = static_cast<ClientType>(clientType());
    globalInitSettings(type, editionExecutableDir());
    const QString language = resolveUiLanguage();
    setUiLanguage(language);
    setLanguage(language);
    findBestScreenPos();
    if (gIsVessra) {
        setClientType(kKioskClientType);
        m_keyLogon = true;
        VLOG << "Vessra Settings are ACTIVE!";
    }
    setLang();
}

// The placement is kept per screen number: with lastScreen 2 the keys are presence_maximized2,
// presence_size2 and presence_pos2, and without lastScreen the number is 1. The result is stored
// in members here, and onLogonSuccess applies it once the presence page is shown.
void Palvek::findBestScreenPos()
{
    QSettings settings(QStringLiteral("Ostrel"), gProductName);
    settings.beginGroup(QStringLiteral("Settings"));
    int screenNumber = 1;
    if (settings.contains(QStringLiteral("lastScreen"))) {
        screenNumber = settings.value(QStringLiteral("lastScreen")).toInt();
        VLOG << "*** Palvek::findBestScreenPos: lastScreen = " << screenNumber;
    }
    const QString n = QString::number(screenNumber);
    if (settings.contains(QStringLiteral("presence_maximized") + n))
        m_presenceMaximized = settings.value(QStringLiteral("presence_maximized") + n).toBool();
    // A maximised window needs no placement, so m_presencePos and m_presenceSize keep the values
    // they had; onLogonSuccess tests the size before using it.
    if (m_presenceMaximized)
        return;
    SavedPlacement saved;
    const QString sizeKey = QStringLiteral("presence_size") + n;
    if (settings.contains(sizeKey)) {
        const QVariant value = settings.value(sizeKey);
        saved.hasSize = true;
        // A stored value of another type gives an invalid QSize while hasSize stays true, which
        // keeps it distinct from no stored value at all.
        saved.size = value.canConvert<QSize>() ? value.toSize() : QSize();
    }
    const QString posKey = QStringLiteral("presence_pos") + n;
    if (settings.contains(posKey)) {
        saved.hasPos = true;
        saved.pos = settings.value(posKey).toPoint();
    }
    settings.endGroup();
    QList<ScreenArea> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append({ screen->geometry(), screen->availableGeometry(), uiScaleFactor(screen) });
    const PresencePlacement placement = bestPresencePlacement(saved, screens);
    m_presencePos = placement.pos;
    m_presenceSize = placement.size;
    VLOG << "*** Palvek::findBestScreenPos: FINAL presenceSize = " << m_presenceSize.width() << " x "
         << m_presenceSize.height() << "; presencePos = " << m_presencePos.x() << ", " << m_presencePos.y();
}

void Palvek::allowAllTrayIconsOnUnity()
{
    // Once per process: a window rebuilt after a sign-out keeps the value the user had, not "['all']".
    bool& changed = unityWhitelist().changed;
    QString& saved = unityWhitelist().saved;
    const SystemPaths& paths = systemPaths();
    if (!changed && QFileInfo::exists(paths.gsettings)) {
        QFile issue(paths.issueFile);
        if (issue.open(QIODevice::ReadOnly | QIODevice::Text) && !issue.atEnd()) {
            // Nine characters are enough for the test: "Ubuntu 22.04" is cut to "Ubuntu 22", which
            // still starts with the name.
            const QString first = QString::fromLocal8Bit(issue.readLine(10)).left(9);
            if (first.startsWith(QLatin1String("Ubuntu"), Qt::CaseInsensitive)) {
                changed = true;
                const QString schema = QStringLiteral("com.canonical.Unity.Panel");
                const QString key = QStringLiteral("systray-whitelist");
                QProcess get;
                get.start(paths.gsettings, { QStringLiteral("get"), schema, key });
                // The read has to end before the write below starts, or the value saved could
                // already be the replacement.
                get.waitForFinished(kGsettingsLimitMs);
                const QByteArray value = get.readAllStandardOutput().left(kWhitelistMaxBytes);
                if (value.isEmpty())
                    VLOG << QStringLiteral("Error returned from fread res=%1").arg(value.size());
                saved = QString::fromLocal8Bit(value);
                QProcess set;
                set.start(paths.gsettings, { QStringLiteral("set"), schema, key, QStringLiteral("['all']") });
                set.waitForFinished(kGsettingsLimitMs);
            }
        }
    }
    m_savedSystrayWhitelist = saved;
}

void Palvek::initUI()
{
    m_minimizeAfterLogonTimer = new QTimer(this);
    m_minimizeAfterLogonTimer->setSingleShot(true);
    m_minimizeAfterLogonTimer->setInterval(kMinimizeAfterLogonMs);
    connect(m_minimizeAfterLogonTimer, &QTimer::timeout, this, &Palvek::minimizeToNotificationArea);
    postStartAudio();
    m_signInButtonPressed = false;
    m_logonWidget = new LogonWidget(*this, gProductName);
    // Both pages are built now, but the presence page stays hidden and out of the stack until
    // showPresencePage adds it. createTrayIcon needs it to exist, as it fills the status menu
    // through it.
    m_presenceWidget = new PresenceWidget(*this);
    m_presenceWidget->hide();
    createTrayIcon();
    connect(m_logonWidget, &LogonWidget::logon, this, &Palvek::onSignInButton);
    connect(m_presenceWidget, &PresenceWidget::showUpgrades, this, &Palvek::onShowUpgrades);
    connect(&SecretStore::instance(), &SecretStore::secretNotKept, this, &Palvek::onSecretNotKept);
    connectRoomNavigation();
    // This action belongs to the window, so the shortcut is there even when a start with a key
    // leaves the tray menu unbuilt.
    auto* quit = new QAction(this);
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    quit->setShortcutVisibleInContextMenu(true);
    connect(quit, &QAction::triggered, this, &Palvek::trayExit);
    addAction(quit);
    m_stack = new QStackedWidget(this);
    setCentralWidget(m_stack);
    m_stack->addWidget(m_logonWidget);
    m_stack->setCurrentIndex(0);
    setWindowTitle(gFullProductName);
    QString icon = QStringLiteral(":sharedWidgets/Palvek64.png");
    if (gProductName.contains(QLatin1String("Palvek Alpha")))
        icon = QStringLiteral(":/sharedWidgets/onlineAlpha.png");
    else if (gProductName.contains(QLatin1String("Palvek Beta")))
        icon = QStringLiteral(":/sharedWidgets/onlineBeta.png");
    setWindowIcon(QIcon(icon));
    m_logonWidget->onManagerConnected(false);
    if (gIsVessra || m_keyLogon || m_restarted)
        m_logonWidget->setInitialFocus();
    UserPrefs prefs;
    prefs.load();
    // Comes after the stack is made, because the refreshUI call inside picks icons through
    // lightTitleIcons, which looks at the current page.
    buildTitleBar();
    m_logonWidget->setLanguage(language());
}

void Palvek::buildTitleBar()
{
    // Sizes at scale 1. refreshUI multiplies them by the current scale and leaves these members
    // unchanged, so repeated calls do not add up.
    m_titleButtonSize = QSize(32, 32);
    m_titleIconSize = QSize(16, 16);
    m_titleButtons = new QWidget(this);
    m_titleButtons->setStyleSheet(QStringLiteral("background-color: transparent;"));
    auto* layout = new QHBoxLayout(m_titleButtons);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(2);
    layout->addStretch();
    auto makeButton = [&](const char* name, const char* iconPath, const QString& style) {
        auto* button = new QPushButton(m_titleButtons);
        button->setAccessibleName(tr(name));
        button->setIcon(QIcon(QString::fromLatin1(iconPath)));
        button->setStyleSheet(style);
        button->setFlat(true);
        button->setFixedSize(m_titleButtonSize);
        button->setIconSize(m_titleIconSize);
        layout->addWidget(button, 0, Qt::AlignTop);
        return button;
    };
    m_minimizeButton = makeButton("Minimize", ":/sharedWidgets/minbtnlite.png", g_flatButtonStyle);
    m_maximizeButton = makeButton("Maximize", ":/sharedWidgets/maxbtnlite.png", g_flatButtonStyle);
    m_closeButton = makeButton("Close", ":/sharedWidgets/closebtnlite.png", g_flatCloseButtonStyle);
    connect(m_minimizeButton, &QPushButton::clicked, this, &Palvek::onShowMinimized);
    connect(m_maximizeButton, &QPushButton::clicked, this, &Palvek::onShowMaximized);
    connect(m_closeButton, &QPushButton::clicked, this, &Palvek::onCloseButton);
    // These two start hidden but still have to exist, because refreshUI and applyTheme set sizes,
    // styles and icons on them without testing each one.
    m_minimizeButton->hide();
    m_maximizeButton->hide();
    refreshUI(false);
}

void Palvek::refreshUI(bool all)
{
    // Nothing to lay out until buildTitleBar has made the strip.
    if (!m_titleButtons)
        return;
    const bool light = lightTitleIcons();
    m_scale = currentScreenScale();
    const QString maxIcon = isMaximized()
        ? (light ? QStringLiteral(":sharedWidgets/restorebtnlite.png")
                 : QStringLiteral(":sharedWidgets/restorebtn.png"))
        : (light ? QStringLiteral(":/sharedWidgets/maxbtnlite.png") : QStringLiteral(":/sharedWidgets/maxbtn.png"));
    // At a scale of 2 the buttons become 64 by 64 with 32 by 32 icons, and the strip below is 64 +
    // 10 = 74 high.
    const QSize button = m_titleButtonSize * m_scale;
    const QSize icon = m_titleIconSize * m_scale;
    const QString icons[] = { light ? QStringLiteral(":/sharedWidgets/minbtnlite.png")
                                    : QStringLiteral(":/sharedWidgets/minbtn.png"),
        maxIcon,
        light ? QStringLiteral(":/sharedWidgets/closebtnlite.png") : QStringLiteral(":/sharedWidgets/closebtn.png") };
    QPushButton* buttons[] = { m_minimizeButton, m_maximizeButton, m_closeButton };
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setFixedSize(button);
        buttons[i]->setIconSize(icon);
        buttons[i]->setIcon(QIcon(icons[i]));
    }
    // As high as the scaled buttons and the layout margins, across the window's top.
    m_titleButtons->setGeometry(0, 0, width(), button.height() + 10);
    // The strip is a child laid over the central widget, not part of its layout, so it has to be
    // raised or the page could cover it.
    m_titleButtons->raise();
    // Just the page in view is refreshed, and the window is fitted to its contents again only for
    // the sign-in page.
    if (all && m_stack) {
        if (m_stack->currentWidget() == m_logonWidget) {
            m_logonWidget->refreshUI();
            adjustSize();
        } else if (m_stack->currentWidget() == m_presenceWidget) {
            m_presenceWidget->refreshUI();
        }
    }
}

void Palvek::initTheme()
{
    QSettings settings(QStringLiteral("Ostrel"), gProductName);
    settings.beginGroup(QStringLiteral("Settings"));
    const int index = settings.value(QStringLiteral("themeIndex"), kDefaultThemeIndex).toInt();
    const bool roomsOnly = settings.value(QStringLiteral("applyThemeToRoomsOnly"), true).toBool();
    settings.endGroup();
    VLOG << "Palvek::initTheme: idx[" << index << "], applyToRoomsOnly? " << roomsOnly;
    // setThemeIndex writes both values back, so an out-of-range index in the store is replaced by
    // the one actually used.
    setThemeIndex(index, roomsOnly);
}

void Palvek::setThemeIndex(int index, bool applyToRoomsOnly)
{
    // An index outside 0 to g_themeCount - 1 becomes 0, and 0 is then what gets stored and
    // applied.
    const int used = (index < 0 || index >= g_themeCount) ? 0 : index;
    // Set before applyTheme runs, which chooses the title icons from this flag through
    // lightTitleIcons.
    g_applyThemeToRoomsOnly = applyToRoomsOnly;
    QSettings settings(QStringLiteral("Ostrel"), gProductName);
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("themeIndex"), used);
    settings.setValue(QStringLiteral("applyThemeToRoomsOnly"), applyToRoomsOnly);
    settings.endGroup();
    applyThemeState(used);
    VLOG << "Palvek::setThemeIndex: g_themeIsDark? " << g_themeIsDark;
    applyTheme();
}

bool Palvek::lightTitleIcons() const
{
    // The sign-in page gets light icons under any theme. Elsewhere a dark theme asks for them,
    // unless themes are limited to the rooms.
    return (!g_applyThemeToRoomsOnly && g_themeIsDark) || (m_stack && m_stack->currentWidget() == m_logonWidget);
}

void Palvek::applyTheme()
{
    if (m_presenceWidget)
        m_presenceWidget->updateTheme();
    applyThemeToRooms();
    // buildTitleBar makes the three buttons together, so one test covers them all.
    if (!m_minimizeButton)
        return;
    const bool light = lightTitleIcons();
    const QString style = light ? g_flatButtonOnDarkStyle : g_flatButtonStyle;
    m_minimizeButton->setStyleSheet(style);
    m_maximizeButton->setStyleSheet(style);
    m_minimizeButton->setIcon(
        QIcon(light ? QStringLiteral(":/sharedWidgets/minbtnlite.png") : QStringLiteral(":/sharedWidgets/minbtn.png")));
    if (isMaximized())
        m_maximizeButton->setIcon(QIcon(light ? QStringLiteral(":sharedWidgets/restorebtnlite.png")
                                              : QStringLiteral(":sharedWidgets/restorebtn.png")));
    else
        m_maximizeButton->setIcon(QIcon(
            light ? QStringLiteral(":/sharedWidgets/maxbtnlite.png") : QStringLiteral(":/sharedWidgets/maxbtn.png")));
    m_closeButton->setIcon(QIcon(
        light ? QStringLiteral(":/sharedWidgets/closebtnlite.png") : QStringLiteral(":/sharedWidgets/closebtn.png")));
    // On a scaled screen the strip and the current page are laid out again; otherwise the icons
    // and styles set above are enough.
    if (uiScaleFactor(screen()) > 1.0)
        refreshUI(true);
}

QColor Palvek::themeColor() const
{
    return g_themeColor;
}

void Palvek::showLogonPage()
{
    if (!m_logonWidget || m_stack->currentWidget() == m_logonWidget)
        return;
    // The page to show is added before the other is taken out, so the stack is not empty in
    // between. removeWidget does not delete the presence page, which can be added again later.
    // With a single page in the stack, the size limits come from that page alone.
    if (m_stack->indexOf(m_logonWidget) < 0)
        m_stack->addWidget(m_logonWidget);
    m_stack->removeWidget(m_presenceWidget);
    m_stack->setCurrentWidget(m_logonWidget);
    m_presenceWidget->hide();
    // lightTitleIcons depends on the current page, so the icons are chosen again after the swap.
    applyTheme();
}

void Palvek::showPresencePage()
{
    // The title icons are not renewed in this method; onLogonSuccess calls applyTheme itself once
    // its remaining steps are done.
    if (m_stack->indexOf(m_presenceWidget) < 0)
        m_stack->addWidget(m_presenceWidget);
    m_stack->setCurrentWidget(m_presenceWidget);
    m_stack->removeWidget(m_logonWidget);
    m_logonWidget->hide();
    m_presenceWidget->show();
}

// ---- Sign-in flow ----

void Palvek::onSignInButton()
{
    // The flag carries the press over a missing connection: onSignIn then returns after
    // connectToMgr, and onManagerConnected finds the flag set and calls onSignIn again. It is
    // cleared on both paths, so one press is used once.
    m_signInButtonPressed = true;
    onSignIn();
}

void Palvek::onSignIn()
{
    VLOG << "onSignIn";
    finishLogonSetup();
    if (!isConnectedToMgr()) {
        VLOG << "can't log in until MS connection is made.";
        connectToMgr();
        return;
    }
    m_signInButtonPressed = false;
    // This sign-in sends its own message and returns before the attempt count and the timer, so
    // logonTimeOut does not repeat it.
    if (gIsVessra) {
        send(vessraLogonMsg());
        setLogonKind(3);
        return;
    }
    // Counts the attempts sent, repeats included, and goes back to 0 in onLogonSuccess.
    ++m_signInAttempts;
    VLOG << "send log in. wait for response. sign in attempt #" << m_signInAttempts;
    m_logonPending = true;
    // One timer is made on first use and restarted for each attempt. Its timeout is thus connected
    // just once, and one expiry does not lead to several repeats.
    if (!m_logonTimer) {
        m_logonTimer = new QTimer(this);
        connect(m_logonTimer, &QTimer::timeout, this, &Palvek::logonTimeOut);
    } else {
        m_logonTimer->stop();
    }
    m_logonTimer->start(kLogonTimeoutMs);
    const auto type = static_cast<uint8_t>(clientType());
    if (m_logonWidget->isKeyLogon()) {
        m_keyLogon = true;
        m_key = m_logonWidget->keyText();
        sendLogonBykey(m_logonWidget->keyUserName(), m_key, uiLanguage(), type, localHostName());
        return;
    }
    if (!m_logonWidget->isAutoLogon()) {
        // The old key is dropped along with the flag, since a key left in m_key could send a later
        // onManagerConnected down the key path. With automatic sign-in on, both are left alone.
        m_keyLogon = false;
        m_key.clear();
    }
    if (m_logonWidget->accountLogonKind() == 0)
        sendLogonByEmail(m_logonWidget->email(), m_logonWidget->password(), type, localHostName(), hardwareToken());
    else if (m_logonWidget->accountLogonKind() == 1)
        m_logonWidget->sendAuthKeyLogon();
}

ObjMsg* Palvek::vessraLogonMsg()
{
    constexpr uint8_t kVessraDeviceKind = 3;
    // The fields are written one after another without names, so their order and widths are part
    // of the message's format.
    ObjMsg* msg = newClientMsg(OP_LOGON_VESSRA);
    msg->writeString(QString::fromLatin1(kClientVersion));
    msg->writeU8(uint8_t(kKioskClientType));
    msg->writeU8(uint8_t(linuxDistroCode()));
    msg->writeU8(kVessraDeviceKind);
    // Zero stands for no local address and is sent as an empty string, not as an all-zero address.
    const quint32 local = localIPv4();
    msg->writeString(local ? QHostAddress(local).toString() : QString());
    msg->writeString(hardwareToken());
    msg->writeString(deviceName());
    msg->writeU16(1);
    msg->writeGuid(sessionGuid());
    msg->writeString(language());
    return msg;
}

void Palvek::logonTimeOut()
{
    VLOG << "ERROR: logonTimeOut";
    // The timer repeats by itself, so it is stopped first; onSignIn starts it again when another
    // attempt goes out. A timeout with no sign-in pending ends at the next test.
    if (m_logonTimer)
        m_logonTimer->stop();
    if (!m_logonPending)
        return;
    // With a limit of 3, say, the timeouts after attempts 1 and 2 sign in again, and the one after
    // attempt 3 gives up through onLogonTimeout.
    if (m_signInAttempts < kMaxSignInAttempts) {
        VLOG << "Still can't log in, try again.";
        onSignIn();
        return;
    }
    VLOG << "ERROR: logonTimeOut: max sign in attempts reached[" << m_signInAttempts << "], still can't log in.";
    m_logonPending = false;
    onLogonTimeout();
}

// Takes the first case that fits: a session that was signed in, the recording bot, a waiting
// button press, the Vessra kiosk, a command-line key, and last the sign-in page. Moving a case
// changes which one wins. A lost session comes first so that it is signed in again without the
// page or the key being looked at.
void Palvek::onManagerConnected()
{
    MgrModel::onManagerConnected();
    VLOG << "onManagerConnected";
    if (m_loggedOn) {
        VLOG << "was previously signed in.";
        onSignIn();
        return;
    }
    if (gRecordingBot) {
        VLOG << "logging in automatically for recording bot";
        m_logonWidget->onLogInWithKeyButton();
        return;
    }
    // Sent only past the first two cases: a renewed session and the recording bot have returned by
    // now.
    sendGetClientUrls();
    if (m_signInButtonPressed) {
        VLOG << "signInButtonTriggered";
        m_signInButtonPressed = false;
        onSignIn();
        return;
    }
    if (gIsVessra) {
        VLOG << "is Vessra";
        onSignIn();
        return;
    }
    const bool remembered = m_logonWidget && m_logonWidget->isSaved() && m_logonWidget->isAutoLogon();
    if (!m_key.isEmpty() && !remembered) {
        VLOG << "command line not empty";
        // With a user name, which the constructor has passed to the page, sign-in starts directly;
        // without one the key itself is handed over.
        if (!m_keyUserName.isEmpty())
            m_logonWidget->onLogInWithKeyButton();
        else
            m_logonWidget->onUseKey(m_key);
        return;
    }
    if (!m_logonWidget) {
        VLOG << "onManagerConnected complete.";
        return;
    }
    VLOG << "setMgrConnected";
    m_logonWidget->onManagerConnected(true);
    // A restarted window does not try automatic sign-in, or leaving a session would lead straight
    // back into it.
    if (m_needResendEmail || passwordResetPending())
        finishLogonSetup();
    else if (!m_restarted)
        m_logonWidget->tryAutoLogon();
}

void Palvek::onLogonSuccess()
{
    QClientManager::onLogonSuccess();
    if (m_logonTimer)
        m_logonTimer->stop();
    m_signInAttempts = 0;
    m_logonPending = false;
    m_loggedOn = true;
    VLOG << "sign in success";
    requestTranslationLanguages();
    sendAppPing(static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch()));
    if (m_keyLogon) {
        // An icon exists here when the key was entered on the page, since createTrayIcon makes
        // none for a start with a key. deleteLater keeps the objects until the event loop runs, so
        // the pointers are cleared at once, the presence widget's included.
        if (m_trayIcon) {
            m_trayIcon->deleteLater();
            m_trayMenu->deleteLater();
            m_trayIcon = nullptr;
            m_trayMenu = nullptr;
            m_presenceWidget->setTrayMenu(nullptr);
        }
        // Hiding the window does not end the program, as appMain turns off quitting on the last
        // closed window.
        hide();
    }
    onOwnStatusChanged(QStringLiteral(":sharedWidgets/online.png"), tr("Available"), 0);
    m_presenceWidget->updateMyPresenceTab(m_displayName.isEmpty() ? userName() : m_displayName);
    m_presenceWidget->onLogonOK();
    m_logonWidget->onLogonSucceeded();
    showPresencePage();
    if (!m_keyLogon) {
        VLOG << "*** Palvek::onLogonOK: presencePos = " << m_presencePos.x() << ", " << m_presencePos.y()
             << "; presenceSize = " << m_presenceSize.width() << " x " << m_presenceSize.height();
        // Without a valid size there is no placement to apply, and the window keeps its present
        // geometry.
        if (m_presenceSize.isValid()) {
            resize(m_presenceSize);
            move(m_presencePos);
        }
        if (m_presenceMaximized)
            showMaximized();
        // The first log-on of this window may go on into the notification area.
        UserPrefs prefs;
        prefs.load();
        if (!m_loggedOnBefore && prefs.minimizeAfterLogon)
            m_minimizeAfterLogonTimer->start();
    }
    // Set after the test above has read it, so a renewed sign-in of the same window does not start
    // the minimise timer again.
    m_loggedOnBefore = true;
    if (anyRoomGrantsChatTranslation())
        ensureSpeechThread();
    reenterRoomsAfterLogon();
    applyTheme();
}

void Palvek::onClientConfigSettings(const QMap<QString, QString>& settings)
{
    MgrModel::onClientConfigSettings(settings);
    // Settings without this entry change nothing below, the P2P and UDP defaults included.
    if (!settings.contains(QStringLiteral("DefaultAudioLibrary")))
        return;
    // Taken before the store is changed, to be compared with the setting as read again at the end.
    const int libraryInUse = audioLibrarySetting();
    QSettings store(QStringLiteral("Ostrel"), gProductName);
    store.beginGroup(QStringLiteral("Settings"));
    store.setValue(QStringLiteral("DefaultAudioLibrary"), settings.value(QStringLiteral("DefaultAudioLibrary")));
    // A value already in the store wins. Otherwise the default applies in memory and is not
    // stored: "true" in any letter case allows P2P, while a missing entry gives an empty string
    // and turns it off. UDP follows the same rule.
    if (!store.contains(QStringLiteral("AllowP2P")))
        gAllowP2P.store(
            settings.value(QStringLiteral("DefaultAllowP2P")).contains(QLatin1String("True"), Qt::CaseInsensitive),
            std::memory_order_relaxed);
    if (!store.contains(QStringLiteral("AllowUDP")))
        gAllowUDP.store(
            settings.value(QStringLiteral("DefaultAllowUDP")).contains(QLatin1String("True"), Qt::CaseInsensitive),
            std::memory_order_relaxed);
    store.endGroup();
    store.sync();
    if (m_settingsDialog)
        m_settingsDialog->updateAudioLibraries();
    // A new default changes the library only where the user never chose one.
    if (audioLibrarySetting() != libraryInUse)
        resetAudio();
}

// The base class handles the reply before the sign-in page gets it; the next two handlers keep the
// same order.
void Palvek::onAcctLogonInfo(const QString& account, uint8_t kind, const QString& text)
{
    MgrModel::onAcctLogonInfo(account, kind, text);
    if (m_logonWidget)
        m_logonWidget->onAcctLogonInfo(account, kind, text);
}

void Palvek::onSetupPortalLogon(const QString& a, const QString& b, const QString& c)
{
    MgrModel::onSetupPortalLogon(a, b, c);
    if (m_logonWidget)
        m_logonWidget->onSetupPortalLogonResp(a, b, c);
}

void Palvek::onAuthorization(const QString& email, uint16_t code, const QString& key)
{
    MgrModel::onAuthorization(email, code, key);
    if (m_logonWidget)
        m_logonWidget->onAuthorizationResp(email, code, key);
}

void Palvek::onSslConnectError()
{
    // SLOT() names exitApp as text that is looked up at run time, so renaming the slot would still
    // compile. The dialog is shown without blocking and deletes itself when closed.
    auto* dialog
        = new VDialog(this, SLOT(exitApp()), gFullProductName, tr("SSL Error when connecting, contact Support"), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

// ---- Tray and title bar ----

void Palvek::createTrayIcon()
{
    m_aboutAction = new QAction(tr("&About"), this);
    connect(m_aboutAction, &QAction::triggered, this, &Palvek::onShowAbout);
    m_statusMenu = new QMenu(tr("Change Status"), this);
    m_statusMenu->setAccessibleName(tr("Change status menu"));
    m_statusMenu->setIcon(QIcon(QStringLiteral(":sharedWidgets/offline.png")));
    m_presenceWidget->buildStatusMenu(m_statusMenu);
    connect(m_statusMenu, &QMenu::triggered, m_presenceWidget, &PresenceWidget::handleStatusAction);
    m_restoreAction = new QAction(tr("&Restore"), this);
    connect(m_restoreAction, &QAction::triggered, this, &Palvek::trayRestore);
    m_exitAction = new QAction(tr("E&xit"), this);
    m_exitAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    m_exitAction->setShortcutVisibleInContextMenu(true);
    connect(m_exitAction, &QAction::triggered, this, &Palvek::trayExit);
    // A start with a key stops here, with the actions and the status menu made but no tray menu or
    // icon. Code that touches m_trayIcon therefore tests it first.
    if (m_keyLogon) {
        m_presenceWidget->setTrayMenu(nullptr);
        return;
    }
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(m_aboutAction);
    m_trayMenu->addMenu(m_statusMenu);
    m_trayMenu->addAction(m_restoreAction);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_exitAction);
    m_presenceWidget->setTrayMenu(m_trayMenu);
    connect(m_trayMenu, &QMenu::aboutToShow, this, &Palvek::updateTheStatusMenu);
    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setContextMenu(m_trayMenu);
    m_statusIcon = QIcon(QStringLiteral(":sharedWidgets/offline.png"));
    m_trayIcon->setIcon(m_statusIcon);
    if (gProductName == QLatin1String("Palvek"))
        m_trayIcon->setToolTip(tr("Ostrel Palvek\nMy Status: Offline"));
    else
        m_trayIcon->setToolTip(gProductName + QLatin1Char('\n') + tr("My Status:") + QLatin1Char(' ') + tr("Offline"));
    connect(m_trayIcon, &QSystemTrayIcon::messageClicked, this, &Palvek::trayMessageClicked);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &Palvek::trayActivated);
    m_trayIcon->show();
}

void Palvek::onOwnStatusChanged(const QString& image, const QString& text, int mode)
{
    if (!m_trayIcon)
        return;
    // Kept in the member as well, so changeTrayIcon(false) can return to it after an alert.
    m_statusIcon = QIcon(image);
    m_trayIcon->setIcon(m_statusIcon);
    // The status text is the user's own, as the server returns it.
    if (gProductName == QLatin1String("Palvek"))
        m_trayIcon->setToolTip(toolTipText(tr("Ostrel Palvek\nMy Status: ") + text));
    else
        m_trayIcon->setToolTip(
            toolTipText(gFullProductName + QLatin1Char('\n') + tr("My Status:") + QLatin1Char(' ') + text));
    m_statusMenu->setIcon(userModeIcon(mode));
}

void Palvek::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A double click may be reported as Trigger and then DoubleClick; trayShow can run twice with
    // the same result. Other reasons, such as a request for the context menu, are ignored.
    if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
        trayShow();
}

void Palvek::trayShow()
{
    // show() leaves a maximised window maximised, so showNormal is kept for undoing a minimise.
    // trayRestore differs in calling showNormal in either case, which drops the maximised state
    // too.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void Palvek::trayRestore()
{
    showNormal();
    raise();
    activateWindow();
}

void Palvek::updateTheStatusMenu()
{
    // The submenu is greyed out until a sign-in has succeeded; the mark on the current status is
    // renewed each time the tray menu opens.
    m_statusMenu->setEnabled(m_loggedOn);
    m_presenceWidget->checkCurrentStatusAction(m_statusMenu, false);
}

void Palvek::changeTrayIcon(bool alert)
{
    if (m_trayIcon)
        m_trayIcon->setIcon(alert ? m_alertIcon : m_statusIcon);
}

void Palvek::onShowMinimized()
{
    showMinimized();
}

void Palvek::onShowMaximized()
{
    const bool light = lightTitleIcons();
    // The state is read before it is changed, and the name and icon set in each branch describe
    // what the next click will do.
    if (isMaximized()) {
        showNormal();
        m_maximizeButton->setAccessibleName(tr("Maximize"));
        m_maximizeButton->setIcon(QIcon(
            light ? QStringLiteral(":/sharedWidgets/maxbtnlite.png") : QStringLiteral(":/sharedWidgets/maxbtn.png")));
    } else {
        showMaximized();
        m_maximizeButton->setAccessibleName(tr("Restore down"));
        m_maximizeButton->setIcon(QIcon(light ? QStringLiteral(":/sharedWidgets/restorebtnlite.png")
                                              : QStringLiteral(":/sharedWidgets/restorebtn.png")));
    }
}

void Palvek::toggleMaximized()
{
    onShowMaximized();
}

void Palvek::onCloseButton()
{
    close();
}

void Palvek::onShowAbout()
{
    // Made on first request and then reused. It is built with refreshNow false because
    // refreshUpdateNotice follows on each showing, the first included.
    if (!m_aboutDialog) {
        QElapsedTimer took;
        took.start();
        // The host the manager link uses: the edition's, else the built-in default.
        m_aboutDialog
            = new AboutDialog(QString::fromLatin1(kClientVersion), gIMServer, false, m_showUpdateInAbout, this);
        m_aboutDialog->setModal(true);
        VLOG << "AboutDialog created in " << took.elapsed() << " milliseconds.";
    }
    m_aboutDialog->refreshUpdateNotice();
    m_aboutDialog->show();
    m_aboutDialog->raise();
    m_aboutDialog->activateWindow();
}
