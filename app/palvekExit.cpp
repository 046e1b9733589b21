// How the main window ends: hiding into the tray, the two-pass exit (sign off and stop the threads, then
// clean up and end the loop), the sign-out that ends the loop with 99 so the process builds a new
// window, and the placement saved per screen.
#include "app/palvek.h"
#include "app/presencePlacement.h"
#include "base/dataDirUpkeep.h"
#include "base/globals.h"
#include "base/log.h"
#include "base/logger.h"
#include "base/platform.h"
#include "store/cacheTrim.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/presence/presenceWidget.h"
#include "ui/settings/settings.h"
#include "ui/signon/logonWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
// Gives the programmatic close time to finish: closeEvent hides the window, returns, and exitApp
// closes it again after this delay.
constexpr int kProgramCloseExitDelayMs = 50;
// Time between the first exit pass and the exitApp call whose close() runs the final pass.
constexpr int kSecondPassDelayMs = 200;
} // namespace

// Both flags must be set before close(). With m_exitRequested still false, closeEvent would take
// its hiding branch for a signed-in user instead of starting the exit.
void Palvek::trayExit()
{
    if (m_settingsDialog)
        m_settingsDialog->deleteLater();
    // deleteLater() leaves the dialog alive until the event loop gets to it, so the pointer is
    // cleared now and no settings opener can show the dying dialog again.
    m_settingsDialog = nullptr;
    if (m_emailChoiceReminder)
        m_emailChoiceReminder->close();
    m_exitRequested = true;
    m_exitFromTray = true;
    if (m_trayIcon)
        m_trayIcon->hide();
    close();
}

// Timer target of closeEvent. After a programmatic close it can run twice, once to start the first
// pass and once to start the final one, so the cleanup here has to bear repeating. close()
// delivers a close event even though the window is already hidden.
void Palvek::exitApp()
{
    deleteOldLogFiles(kOldLogFileDays, kKeptLogFileCount, runningLogFileName());
    cleanContentCacheAtExit(appConfigDirectory(), kCacheTrimDays, kCacheTrimMaxFiles, kCacheTrimMaxBytes);
    close();
}

double Palvek::currentScreenScale() const
{
    return uiScaleFactor(screen());
}

// Both conditions count: an icon object may exist while the desktop offers no tray, and the tray
// is asked about on each call because it can come and go.
bool Palvek::canHideToTray() const
{
    return m_trayIcon && QSystemTrayIcon::isSystemTrayAvailable();
}

void Palvek::endEventLoop(int code)
{
    m_exitCode = code;
    // A sign-out builds a new window in this process; any other end is the end of the process.
    if (code != 99)
        restoreUnityWhitelist();
    QCoreApplication::exit(code);
}

// Sorts a close into three outcomes: stay running (hidden or minimized), hide now and exit shortly
// after, or run the exit passes. A signed-in user who clicks the close button with a tray present
// gets the first; close() called by code with no exit requested gets the second; once
// m_exitRequested is set, the passes below run.
void Palvek::closeEvent(QCloseEvent* event)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
            menu->close();
    if (m_keyLogon) {
        // With an upgrade dialog open, a key logon only notes that the exit is to follow the
        // dialogs. The tests below can still request the exit at once, for example when nobody is
        // logged on.
        if (!upgradeDialogs().isEmpty()) {
            m_exitAfterUpdateDialogs = true;
        } else {
            m_exitAfterUpdateDialogs = false;
            m_exitRequested = true;
        }
    } else {
        m_exitAfterUpdateDialogs = false;
    }
    if (!m_loggedOn)
        m_exitRequested = true;
    if (m_signOutRequested || m_exitFromTray)
        m_exitRequested = true;
    if (!m_exitRequested) {
        // A spontaneous event comes from the window system, such as the title bar's close button;
        // a close() call in the program is not spontaneous.
        if (event->spontaneous()) {
            // Without a notification area the window could never come back from hidden.
            if (canHideToTray())
                hide();
            else
                showMinimized();
            event->ignore();
            return;
        }
        hide();
        event->accept();
        // Set before the timer fires, so that exitApp's close() gets past this branch and does not
        // hide and reschedule forever.
        m_exitRequested = true;
        QTimer::singleShot(kProgramCloseExitDelayMs, this, &Palvek::exitApp);
        return;
    }
    // After the first pass the next close is the last, even before the link thread has reported its client
    // stopped: otherwise every close until then would run the first pass again.
    if (!isMgrClientStopped() && !m_exitFirstPassDone) {
        m_exitFirstPassDone = true;
        // With gIsVessra set there is no second close: the event is not ignored, no timer starts,
        // and control falls through to exitFinalPass in the same call.
        if (!gIsVessra)
            event->ignore();
        // traySignOut has already cleared m_loggedOn when it gets here, so m_signOutRequested is
        // what keeps the placement saved on a sign-out.
        if (m_loggedOn || m_signOutRequested)
            savePlacement();
        setShutdown();
        if (!gIsVessra)
            QTimer::singleShot(kSecondPassDelayMs, this, &Palvek::exitApp);
        closeAllRoomWindows();
        shutdownAudioThread();
        stopVideoWorkerThreads();
        stopSpeechThread();
        hide();
        if (!gIsVessra)
            return;
    }
    exitFinalPass(event);
}

// The sign-out is tested first because closeEvent sets m_exitRequested for it too; in the other
// order a sign-out would end with 0 and no new window would be built.
void Palvek::exitFinalPass(QCloseEvent* event)
{
    stopTelvarAudio(nullptr);
    const QDir config(appConfigDirectory());
    // Without the Hidden and System filters entryList would leave such files out. The match is on
    // any part of the name, so "old_mysound.tmp" would be removed as well.
    for (const QString& name : config.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.contains(QLatin1String("mysound")))
            QFile::remove(config.filePath(name));
    // Repeated from the first pass, which closeEvent skips when the manager client has already
    // stopped.
    shutdownAudioThread();
    stopVideoWorkerThreads();
    event->accept();
    if (m_signOutRequested)
        endEventLoop(99);
    else if (m_exitRequested)
        endEventLoop(0);
}

void Palvek::savePlacement()
{
    m_presencePos = pos();
    m_presenceSize = size();
    VLOG << "*** Palvek::closeEvent: presencePos  = " << m_presencePos.x() << ", " << m_presencePos.y()
         << ";  presenceSize = " << m_presenceSize.width() << " x " << m_presenceSize.height();
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    // indexOf gives -1 when the primary screen is not in the list; max turns that into index 0.
    const int primary = std::max(0, int(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen())));
    // Key suffixes count from 1: a window placed on screen index 1 is saved under presence_pos2
    // and its siblings, and lastScreen becomes 2.
    const QString n = QString::number(placementScreenIndex(screens, primary, m_presencePos.x()) + 1);
    QSettings settings(QStringLiteral("Ostrel"), gProductName);
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("presence_maximized") + n, isMaximized());
    settings.setValue(QStringLiteral("presence_pos") + n, m_presencePos);
    settings.setValue(QStringLiteral("presence_size") + n, m_presenceSize);
    settings.setValue(QStringLiteral("lastScreen"), n.toInt());
    settings.endGroup();
}

void Palvek::resizeEvent(QResizeEvent* event)
{
    QClientManager::resizeEvent(event);
    const double scale = currentScreenScale();
    if (scale != m_scale) {
        VLOG << "Palvek::resizeEvent: scale changed from " << QString::number(m_scale, 'g', 6) << " to "
             << QString::number(scale, 'g', 6) << ". refresh UI";
        // Stored before the refresh is queued, so a resize caused by refreshUI finds the scale
        // unchanged and does not queue another. The zero timer lets this resize event finish
        // first.
        m_scale = scale;
        QTimer::singleShot(0, this, [this] { refreshUI(); });
        return;
    }
    if (m_titleButtons) {
        m_titleButtons->setGeometry(0, 0, width(), m_minimizeButton->height() + 10);
        m_titleButtons->raise();
    }
}

// Position, size and the speech thread are dealt with even when no sign-on page exists. With
// keepSignOnState the current page stays and, if visible, is told the link is down; otherwise the
// sign-on page is brought up and its waiting state ended.
void Palvek::stopThreads(bool keepSignOnState)
{
    m_presencePos = pos();
    m_presenceSize = size();
    stopSpeechThread();
    if (!m_logonWidget)
        return;
    if (keepSignOnState) {
        if (m_logonWidget->isVisible())
            m_logonWidget->onManagerConnected(false);
        return;
    }
    showLogonPage();
    m_logonWidget->stopWaiting();
}

void Palvek::traySignOut()
{
    if (m_settingsDialog)
        m_settingsDialog->deleteLater();
    m_settingsDialog = nullptr;
    if (m_emailChoiceReminder)
        m_emailChoiceReminder->close();
    // Closing an unanswered invitation can send a decline through onInviteRoomDialogClosed, so
    // this goes ahead of the sign-out notice.
    closeInvitationDialogs();
    m_loggedOn = false;
    if (m_logonWidget)
        m_logonWidget->clearAutoLogon();
    emit notifySignOut();
    if (m_presenceWidget)
        m_presenceWidget->onSignOut();
    for (const QPointer<VUpgradeAvailableDialog>& dialog : upgradeDialogs())
        if (dialog)
            dialog->close();
    // Emptied before closeEvent runs, because on a key logon that method takes a non-empty list as
    // a reason to put off the exit.
    upgradeDialogs().clear();
    m_signOutRequested = true;
    // A local event passed by direct call, so accepting or ignoring it does nothing to the window.
    // The first pass queues exitApp, whose real close() leads to exitFinalPass and code 99.
    QCloseEvent event;
    closeEvent(&event);
}
