#pragma once
// The main window and the application controller: the sign-on page or the presence pane in one stacked
// central area, the manager session it derives from, the sign-in flow, the theme and the tray icon.
// The process entry (appMain) builds one at a time. GUI thread only.
#include "app/qClientManager.h"
#include "ui/presence/presenceHost.h"
#include "ui/sharing/nativeEvents.h"

#include <QApplication>
#include <QIcon>
#include <QPoint>
#include <QProxyStyle>
#include <QSize>
#include <QSystemTrayIcon>

class AboutDialog;
class CreateAccountWidget;
class LogonWidget;
class QCloseEvent;
class PresenceWidget;
class QMenu;
class QPushButton;
class QTimer;

class MyQApplication : public QApplication {
    Q_OBJECT
public:
    MyQApplication(int& argc, char** argv);
};

class PalvekApplication : public MyQApplication {
    Q_OBJECT
public:
    PalvekApplication(int& argc, char** argv);
    bool m_restarted = false;
};

// Small icons (menus, the tray) are 22 pixels; every other metric is the base style's.
class MyProxyStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(
        PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
};

class Palvek : public QClientManager, public PresenceHost {
    Q_OBJECT
public:
    static constexpr int kLogonTimeoutMs = 10000;
    static constexpr int kMaxSignInAttempts = 60;
    static constexpr int kDefaultThemeIndex = 8;
    static constexpr int kMinimizeAfterLogonMs = 2000;

    Palvek(
        int argc, char** argv, QApplication* app, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Palvek() override;

    void parseCommandLine(int argc, char** argv);
    // Where windows built from now on read their edition file, as if the executable were there; empty
    // (the default) means the executable's own folder. Tests point it at a temporary install tree.
    static void setExecutableDirectory(const QString& dir);
    // The distribution file and the gsettings program the Unity tray whitelist change reads and runs
    // ("/etc/issue" and "/usr/bin/gsettings" unless a test points them elsewhere).
    static void setSystemPaths(const QString& issueFile, const QString& gsettingsProgram);

    // ---- Presence host ----
    MgrModel& model() override { return *this; }
    QObject* object() override { return this; }
    void onOwnStatusChanged(const QString& image, const QString& text, int mode) override;
    void toggleMaximized() override;
    QColor themeColor() const override;
    QDialog* settingsDialog() override { return nullptr; }

    // ---- Manager session callbacks ----
    void onManagerConnected() override;
    void onLogonSuccess() override;
    void onClientConfigSettings(const QMap<QString, QString>& settings) override;
    void onSslConnectError() override;
    // The sign-on page's answers: account kind, organisation portal, authorisation.
    void onAcctLogonInfo(const QString& account, uint8_t kind, const QString& text) override;
    void onSetupPortalLogon(const QString& a, const QString& b, const QString& c) override;
    void onAuthorization(const QString& email, uint16_t code, const QString& key) override;

    // The Vessra edition's log-on request (the caller sends it).
    ObjMsg* vessraLogonMsg();

    // ---- Close, exit, sign-out and placement ----
    void stopThreads(bool keepSignOnState) override;
    // The code the event loop was ended with (0, or 99 after a sign-out); -1 while it runs.
    int exitCode() const { return m_exitCode; }
    // Puts the Unity panel's tray whitelist back as it was before this process changed it; once per
    // process, and only when the process ends (never for a window rebuilt after a sign-out).
    static void restoreUnityWhitelist();
    bool m_exitFromTray = false;
    bool m_signOutRequested = false;
    bool m_exitAfterUpdateDialogs = false;

    // ---- Sign-on and account answers ----
    void onHandshakeFailed() override;
    void onResetPasswordResponse(uint16_t code, const QString& text, const QString& link) override;
    void onCreateAccountInitiated() override;
    void onCreateAcctRefused(uint16_t code, const QString& text, const QString& link) override;
    void onKeyError(uint16_t code, uint16_t window, const QString& text, const QString& link) override;
    void onLogonElsewhere() override;
    void onUserInfoChanged() override;
    void onLanguageChanged(bool language, bool email, bool names) override;
    void onNoRoomsToEnter() override;
    void onStatusMessagesChanged() override;
    // Called when the manager link is up and when a log-in starts.
    void finishLogonSetup();
    void showCreateAccountScreen() override;
    void onCreateAcctBackBtn() override;
    CreateAccountWidget* createAccountWidget() const { return m_createAccountWidget; }
    VDialog* keyErrorDialog() const { return m_keyErrorDialog; }
    VDialog* createAcctRefusedDialog() const { return m_createAcctRefusedDialog; }
    bool m_needResendEmail = false;

    // ---- Log-on refusals ----
    void onLogonFailed(uint16_t code, uint16_t tag, const QString& text, const QString& link) override;
    VDialog* logonErrorDialog() const { return m_logonErrorDialog; }
    int failureCount() const { return m_failureCount; }

    // ---- Update offers ----
    void onUpdateAvailable(const QString& latest, const QString& current, bool offeredBefore, const QString& popupRange,
        const QString& aboutRange) override;
    const QString& latestVersion() const { return m_latestVersion; }
    bool showUpdateInAbout() const { return m_showUpdateInAbout; }

    void applyTheme();
    void showLogonPage();
    void showPresencePage();

    NativeEvents* nativeEvents() { return &m_nativeEvents; }
    LogonWidget* logonWidget() const { return m_logonWidget; }
    PresenceWidget* presenceWidget() const { return m_presenceWidget; }
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
    QTimer* logonTimer() const { return m_logonTimer; }
    QTimer* minimizeAfterLogonTimer() const { return m_minimizeAfterLogonTimer; }
    int signInAttempts() const { return m_signInAttempts; }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* maximizeButton() const { return m_maximizeButton; }
    QPushButton* minimizeButton() const { return m_minimizeButton; }
    QWidget* titleButtons() const { return m_titleButtons; }

    QString m_key;
    QString m_keyUserName;
    bool m_startMinimized = false;
    bool m_restarted = false;
    bool m_exitRequested = false;
    bool m_presenceMaximized = false;
    QPoint m_presencePos;
    QSize m_presenceSize { -1, -1 };
    // The Unity panel's tray whitelist as it was before this process changed it (empty: unchanged).
    QString m_savedSystrayWhitelist;

public slots:
    void setThemeIndex(int index, bool applyToRoomsOnly);
    void onSignIn();
    void onSignInButton();
    void logonTimeOut();
    void trayActivated(QSystemTrayIcon::ActivationReason reason);
    void trayMessageClicked() { }
    void trayShow();
    void trayRestore();
    void onShowMinimized();
    void onShowMaximized() override;
    void onCloseButton();
    void updateTheStatusMenu();
    void changeTrayIcon(bool alert);
    void onShowAbout() override;
    void exitApp();
    void trayExit() override;
    void traySignOut() override;
    void onCreateAcctRefusedDlgClosed();
    void onQuickKeyErrorDlg();
    void onNeedNewVersion();
    void onDownloadCanceled();
    void onResendVerificationEmail();
    void minimizeToNotificationArea();
    void onLogonTimeout();
    void onLogonFailedDlg();
    void onUpgradeAck(quint32 id, int choice);
    void onShowUpgrades() override;
    void onInstallAct2();
    void onInstallAct(quint32, int) { }
    void onSettings() override { }
    void onAVSettings() override { }
    void refreshUI(bool resize);
    void refreshUI() { refreshUI(false); }

signals:
    void notifySignOut();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Whether a window-system close can hide the window into a notification area.
    virtual bool canHideToTray() const;
    // The scale factor of the window's screen.
    virtual double currentScreenScale() const;
    // Ends the event loop; the code is kept for exitCode().
    virtual void endEventLoop(int code);

private:
    void initGlobals();
    void allowAllTrayIconsOnUnity();
    void initUI();
    void initTheme();
    void createTrayIcon();
    void buildTitleBar();
    void findBestScreenPos();
    bool lightTitleIcons() const;

    void resizeEvent(QResizeEvent* event) override;
    void savePlacement();
    void exitFinalPass(QCloseEvent* event);
    // The server's text when there is one, else the error text of the code.
    static QString refusalText(uint16_t code, const QString& text);
    // A dialog of the product's title with the text; OK calls the slot of this window when given.
    VDialog* showNotice(const QString& text, const char* slot, bool beep, const QString& link = QString(),
        QWidget* parent = nullptr, const QString& linkText = QString());
    void showUpdateQuestion(const QString& text);
    void failGeneral(uint16_t code, const QString& text, const QString& link, QWidget* parent);
    void failKey(const QString& text, const QString& link, QWidget* parent);
    void stopConnecting(uint16_t code, const QString& text, const QString& link);
    void showOrUpdateLogonError(const QString& text, const char* slot, bool beep, const QString& link,
        const QString& linkText, QWidget* parent);
    PresenceWidget* presencePane() const override { return m_presenceWidget; }

    NativeEvents m_nativeEvents;
    LogonWidget* m_logonWidget = nullptr;
    QPointer<AboutDialog> m_aboutDialog;
    bool m_showUpdateInAbout = false;
    PresenceWidget* m_presenceWidget = nullptr;
    QPushButton* m_minimizeButton = nullptr;
    QPushButton* m_maximizeButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QWidget* m_titleButtons = nullptr;
    QSize m_titleButtonSize { 32, 32 };
    QSize m_titleIconSize { 16, 16 };
    double m_scale = 1.0;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* m_trayMenu = nullptr;
    QAction* m_aboutAction = nullptr;
    QMenu* m_statusMenu = nullptr;
    QAction* m_restoreAction = nullptr;
    QAction* m_exitAction = nullptr;
    QIcon m_alertIcon;
    QIcon m_statusIcon;
    int m_signInAttempts = 0;
    QTimer* m_logonTimer = nullptr;
    bool m_signInButtonPressed = false;
    // The first exit pass ran: the next close is the final one.
    bool m_exitFirstPassDone = false;
    int m_exitCode = -1;
    QTimer* m_minimizeAfterLogonTimer = nullptr;
    bool m_loggedOnBefore = false;
    CreateAccountWidget* m_createAccountWidget = nullptr; // owned by the stack or this window
    QPointer<VDialog> m_keyErrorDialog;
    QPointer<VDialog> m_createAcctRefusedDialog;
    QPointer<VDialog> m_logonErrorDialog;
    int m_failureCount = 0;
    QString m_latestVersion;

    // ---- Room key row (palvekRoomKeys.cpp) ----
public:
    // After a key error or a failed log-on the key can be tried again.
    void reenableEnterRoom();
    void onRoomCapacity(uint64_t roomId, uint32_t capacity) override;
    // ---- end of room key row ----
};

// The whole life of the process: the application object, logging, and the main window rebuilt after
// every sign-out (exit code 99).
int appMain(int argc, char** argv);
