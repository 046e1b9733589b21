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
class LogonWidget;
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
    void onRoomList() override;
    void onClientConfigSettings(const QMap<QString, QString>& settings) override;
    void onSslConnectError() override;
    // The sign-on page's answers: account kind, organisation portal, authorisation.
    void onAcctLogonInfo(const QString& account, uint8_t kind, const QString& text) override;
    void onSetupPortalLogon(const QString& a, const QString& b, const QString& c) override;
    void onAuthorization(const QString& email, uint16_t code, const QString& key) override;

    // The Vessra edition's log-on request (the caller sends it).
    ObjMsg* vessraLogonMsg();

    void applyTheme();
    void showLogonPage();
    void showPresencePage();

    NativeEvents* nativeEvents() { return &m_nativeEvents; }
    LogonWidget* logonWidget() const { return m_logonWidget; }
    PresenceWidget* presenceWidget() const { return m_presenceWidget; }
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
    QTimer* logonTimer() const { return m_logonTimer; }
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
    void onSettings() override { }
    void onAVSettings() override { }
    void refreshUI(bool resize);
    void refreshUI() { refreshUI(false); }

signals:
    void notifySignOut();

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
};

// The whole life of the process: the application object, logging, and the main window rebuilt after
// every sign-out (exit code 99).
int appMain(int argc, char** argv);
