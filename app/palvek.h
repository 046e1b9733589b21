#pragma once
// The main window and the application controller: the sign-on page or the presence pane in one stacked
// central area, the manager session it derives from, the sign-in flow, the theme and the tray icon.
// The process entry (appMain) builds one at a time. GUI thread only.
#include "app/qClientManager.h"
#include "protocol/mgrApiTypes.h"
#include "ui/invite/inviteByEmailDialogs.h"
#include "ui/presence/presenceHost.h"
#include "ui/room/roomWindowHost.h"
#include "ui/rooms/roomKeyDialogs.h"
#include "ui/settings/settingsHost.h"
#include "ui/sharing/nativeEvents.h"

#include <QApplication>
#include <QIcon>
#include <QPoint>
#include <QProxyStyle>
#include <QSize>
#include <QSystemTrayIcon>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <memory>

class AboutDialog;
class CreateAccountWidget;
class AbstractDragInviteWaitDialog;
class InviteRoomDialog;
class RoomWidget;
class SoundPlayer;
class SpeechThread;
struct SpeechRequest;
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

class Palvek : public QClientManager, public PresenceHost, public RoomWindowHost, public SettingsHost {
    Q_OBJECT

    // ---- Window, theme, tray and the sign-on and presence pages (palvek.cpp) ----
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

    MgrModel& model() override { return *this; }
    QObject* object() override { return this; }
    void onOwnStatusChanged(const QString& image, const QString& text, int mode) override;
    void toggleMaximized() override;
    QColor themeColor() const override;
    QDialog* settingsDialog() override;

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
    // Puts the Unity panel's tray whitelist back as it was before this process changed it; once per
    // process, and only when the process ends (never for a window rebuilt after a sign-out).
    static void restoreUnityWhitelist();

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
    QPushButton* minimizeButton() const { return m_minimizeButton; }
    QWidget* titleButtons() const { return m_titleButtons; }

    QString m_key;
    QString m_keyUserName;
    bool m_startMinimized = false;
    bool m_restarted = false;
    bool m_presenceMaximized = false;
    QPoint m_presencePos;
    QSize m_presenceSize { -1, -1 };
    // The Unity panel's tray whitelist as it was before this process changed it (empty: unchanged).
    QString m_savedSystrayWhitelist;
    QString currentSessionKey() const override { return m_key; }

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
    void changeTrayIcon(bool alert) override;
    void onShowAbout() override;
    void onSettings() override;
    void onAVSettings() override;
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
    PresenceWidget* presencePane() const override { return m_presenceWidget; }

    NativeEvents m_nativeEvents;
    LogonWidget* m_logonWidget = nullptr;
    QPointer<AboutDialog> m_aboutDialog;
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
    QTimer* m_minimizeAfterLogonTimer = nullptr;
    bool m_loggedOnBefore = false;

    // ---- Sign-on and account answers (palvekAccount.cpp) ----
public:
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
    // The reason every open room session sends with its room exit (a download of a new version: 7).
    static constexpr uint8_t kRoomExitForUpgrade = 7;

public slots:
    void onCreateAcctRefusedDlgClosed();
    void onQuickKeyErrorDlg();
    void onNeedNewVersion();
    void onResendVerificationEmail();
    void minimizeToNotificationArea();
    // A password or token could not be remembered (SecretStore::secretNotKept): the user hears it once.
    void onSecretNotKept();

private:
    // The server's text when there is one, else the error text of the code.
    static QString refusalText(uint16_t code, const QString& text);
    // A dialog of the product's title with the text; OK calls the slot of this window when given.
    VDialog* showNotice(const QString& text, const char* slot, bool beep, const QString& link = QString(),
        QWidget* parent = nullptr, const QString& linkText = QString());
    void showUpdateQuestion(const QString& text);
    CreateAccountWidget* m_createAccountWidget = nullptr; // owned by the stack or this window
    QPointer<VDialog> m_keyErrorDialog;
    QPointer<VDialog> m_createAcctRefusedDialog;

    // ---- Meeting events (palvekEvents.cpp) ----
public:
    // The rooms tab's events dialog follows the manager's event lists and accepted changes.
    void onEventList(uint64_t roomId) override;
    void onEventChanged() override;
    // A room window's events button.
    void showMeetingEvents(uint64_t roomId) override;

    // ---- Close, exit, sign-out and placement (palvekExit.cpp) ----
public:
    void stopThreads(bool keepSignOnState) override;
    // The code the event loop was ended with (0, or 99 after a sign-out); -1 while it runs.
    int exitCode() const { return m_exitCode; }
    bool m_exitFromTray = false;
    bool m_signOutRequested = false;
    bool m_exitAfterUpdateDialogs = false;
    bool m_exitRequested = false;

public slots:
    void exitApp();
    void trayExit() override;
    void traySignOut() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Whether a window-system close can hide the window into a notification area.
    virtual bool canHideToTray() const;
    // The scale factor of the window's screen.
    virtual double currentScreenScale() const;
    // Ends the event loop; the code is kept for exitCode().
    virtual void endEventLoop(int code);

private:
    void resizeEvent(QResizeEvent* event) override;
    void savePlacement();
    void exitFinalPass(QCloseEvent* event);
    // The first exit pass ran: the next close is the final one.
    bool m_exitFirstPassDone = false;
    int m_exitCode = -1;

    // ---- Invitations and moves (palvekInvites.cpp) ----
public:
    void onInvitationSent(uint64_t roomId, uint64_t inviteeId) override;
    void onDeclineDragIntoRoom(uint64_t roomId, uint64_t userId, const QString& userName) override;
    void onCancelDragIntoRoom(uint64_t roomId, uint64_t inviterId) override;
    void onReceiveRoomInvite(uint64_t roomId, uint8_t sessionKind, int entryKind, uint64_t inviterId, bool ask,
        int showMode, const QString& inviterName, const QString& token) override;
    virtual void joinInvitedRoom(uint64_t roomId, int sessionKind, int entryKind, uint64_t inviterId, int flag,
        int showMode, const QString& token);
    void onRefreshLayout(uint64_t userId) override;
    virtual void onMoveToRoom(uint64_t targetUserId, uint64_t initiatingUserId, const QString& initiatingUserName,
        uint64_t sourceRoomId, uint64_t targetRoomId, const QString& targetRoomName);
    void onRoomUsersChanged(uint64_t roomId, uint64_t userId) override;
    AbstractDragInviteWaitDialog* findDragInviteWaitDialog(uint64_t roomId, uint64_t userId) const override;
    const QList<InviteRoomDialog*>& inviteRoomDialogs() const { return m_inviteRoomDialogs; }
    const QList<AbstractDragInviteWaitDialog*>& waitDialogs() const { return m_waitDialogs; }
    // Sign-out: every invitation dialog, then every wait dialog, each list from its last entry.
    void closeInvitationDialogs();
    // The contact list was rebuilt: every open room window's contact picker follows.
    void onBuddyListChanged() override;
    // Room windows offer "Invite contact" only while the user has contacts.
    bool hasContacts() const override { return QClientManager::hasContacts(); }

public slots:
    void onInvite();
    void onDragInviteWaitDialogCanceled(quint64 roomId, quint64 userId);
    void onDragInviteWaitDialogClosed(AbstractDragInviteWaitDialog* dialog);
    void onInviteRoomDialogClosed(InviteRoomDialog* dialog);

    // E-mail invitations: the room's invitation text is asked of the manager, and its answer goes out
    // by the user's e-mail choice (asked for first when none is made).
    void openEmailSettings(QWidget* asker) override;
    void requestRoomInviteInfo(
        uint64_t roomId, const QString& keyText, const QString& jsonParams, QWidget* asker) override;
    void onRoomInviteInfo(uint16_t tag, uint64_t roomId, const QString& keyText, uint32_t count, const QString& subject,
        const QString& body) override;
    // A key's or an event's invitation by e-mail (the rooms tab's key and event dialogs).
    void sendRoomKeyInviteEmail(uint64_t roomId, const RoomKeyInfo& key, const QString& jsonParams, QWidget* parent);
    // The settings window closed: a choice asked for and still not made brings the reminder.
    void remindEmailChoice();
    SendEmailChoiceUndefinedDlg* emailChoiceReminder() const { return m_emailChoiceReminder; }
    int pendingInviteInfoRequests() const { return m_inviteInfoRequests.size(); }

public slots:
    void onOpenEmailSettings(QWidget* asker);
    // The General page without the highlight (the invitation text's settings link).
    void onOpenGeneralSettings();
    void onSendPalvekEmails(const QStringList& emailAddresses, quint64 roomId, const QString& subject,
        const QString& roomKey, const QString& jsonParams, QWidget* winParent);

private:
    struct InviteInfoRequest {
        uint16_t tag = 0;
        uint64_t roomId = 0;
        QString keyText;
        QString jsonParams;
        QPointer<QWidget> parent;
    };
    QList<InviteInfoRequest> m_inviteInfoRequests;
    uint16_t m_lastInviteInfoTag = 0;
    bool m_emailChoiceRequested = false;
    QPointer<QWidget> m_emailChoiceAsker;
    QPointer<SendEmailChoiceUndefinedDlg> m_emailChoiceReminder;
    QList<InviteRoomDialog*> m_inviteRoomDialogs;
    QList<AbstractDragInviteWaitDialog*> m_waitDialogs;

    // ---- Log-on refusals (palvekLogonFailures.cpp) ----
public:
    void onLogonFailed(uint16_t code, uint16_t tag, const QString& text, const QString& link) override;
    VDialog* logonErrorDialog() const { return m_logonErrorDialog; }
    int failureCount() const { return m_failureCount; }
    // Tests: the count of locked-password refusals that the log-on failures keep.
    void setFailureCountForTest(int count) { m_failureCount = count; }

public slots:
    void onLogonTimeout();
    void onLogonFailedDlg();

private:
    void failGeneral(uint16_t code, const QString& text, const QString& link, QWidget* parent);
    void failKey(const QString& text, const QString& link, QWidget* parent);
    void stopConnecting(uint16_t code, const QString& text, const QString& link, QWidget* parent);
    void showOrUpdateLogonError(const QString& text, const char* slot, bool beep, const QString& link,
        const QString& linkText, QWidget* parent);
    QPointer<VDialog> m_logonErrorDialog;
    int m_failureCount = 0;

    // ---- Room access and keys (palvekRoomAccess.cpp) ----
public:
    void onRoomGroupKeys(uint64_t groupId, QList<GroupKey> keys) override;
    void onRolesReceived(uint64_t roomId, uint64_t userId, const QList<RoomAccessRole>& roles) override;
    void onRoomAccessList(uint64_t roomId) override;
    // The rooms tab's key dialogs first, then the room windows of that room.
    void onRoomKeys(RoomRecord* room, uint8_t kind) override;
    // Opens the key dialogs over a room window.
    RoomKeyDialogs* roomKeyDialogs() override;

private:
    std::unique_ptr<RoomKeyDialogs> m_roomKeyDialogs;

    // ---- Room window host (palvekRoomHost.cpp) ----
public:
    // What a room window asks of the main window while it follows its room link.
    void reportLostRoomConnection(QClientRoom* room) override;
    int countBreakoutRooms(QClientRoom* mainRoom) const override;
    void closeBreakoutRooms(QClientRoom* mainRoom) override;
    bool isQuitting() const override;
    void roomWindowClosing(QClientRoom* room) override;
    void forgetPendingBreakoutEntry(QClientRoom* mainRoom) override;
    void enableEnterRoomButton() override;
    void roomWindowGone() override;
    void reportLostRoomConnection(RoomWidget* room);
    int countBreakoutRooms(RoomWidget* room) const;
    void closeBreakoutRooms(RoomWidget* room);
    // The open two-person room windows with the user, the room of that id left out.
    QList<QClientRoom*> privateRoomWindowsWithUser(uint64_t userId, uint64_t exceptRoomId) const override;
    int entryKindOf(const QClientRoom* room) const override;
    bool roomConnectionSummary(uint64_t roomId, QString* summary) const override;
    QWidget* openSettingsDialog() const override;
    void showGeneralSettingsPage(bool highlight) override;
    void minimizeMainWindow() override { showMinimized(); }
    QRect mainWindowGeometry() const override { return frameGeometry(); }
    void onDocumentation() override { QClientManager::onDocumentation(); }
    void onTraining() override { QClientManager::onTraining(); }
    void onEmailSupport() override { QClientManager::onEmailSupport(); }
    using QClientManager::onUploadLogfiles;
    void onUploadLogfiles() override { QClientManager::onUploadLogfiles(); }
    void onPalvekPortal() override { QClientManager::onPalvekPortal(); }
    void onShowCustomizationSettings() override;
    void onShowGeneralSettings() override;
    // A room's task step records the user's voice: the audio engine's detection follows.
    void setVoiceDetection(bool on) override { setAudioStreamFlag(on); }

    // ---- Room key row (palvekRoomKeys.cpp) ----
public:
    // After a key error or a failed log-on the key can be tried again.
    void reenableEnterRoom();
    void onRoomCapacity(uint64_t roomId, uint32_t capacity) override;

    // ---- Room windows and navigation (palvekRooms.cpp) ----
public:
    // A profile picture arrived: the presence pane and every open room window's people list take it.
    void onPictureChanged(uint64_t userId, const QByteArray& jpg) override;

    // What the main window keeps of an open room window beyond its room session: the room session's
    // entry request (entry kind, inviting user, role, key, window number) lives in its RoomEntryInfo.
    struct RoomWindowState {
        uint64_t mainRoomId = 0;
        uint16_t eventValue = 0;
        QList<uint64_t> userList;
        bool live = true;
        bool askOnClose = true;
        bool breakoutReconnect = false;
        uint64_t partner = 0;
        uint64_t participant = 0;
        QString token;
        int keptValue = 0;
        // Translation: the provider serving the room, its keys and the text key's expiry.
        int translationProvider = -1;
        QString speechKey;
        QString textKey;
        QString speechOutputKey;
        QDateTime keyExpiry;
        QPointer<QTimer> renewalTimer;
    };
    struct PendingMove {
        uint64_t targetUserId = 0;
        uint64_t targetRoomId = 0;
        QString targetRoomName;
        uint64_t initiatingUserId = 0;
        QString initiatingUserName;
        uint64_t sourceRoomId = 0;
    };
    // Thread messages of the room windows and the speech thread.
    static constexpr int32_t kMsgRoomWindowDestroyed = 55;
    static constexpr int kRaiseDelayMs = 10;
    static constexpr int kEntryServiceWaitSeconds = 15;
    void postToMainWindow(VThreadMsg* msg) override { postMsg(msg); }

    virtual RoomWidget* createRoomWidget(int sessionKind);
    int roomWindowCount() const;
    RoomWidget* roomWindowAt(int index) const;
    RoomWidget* findRoomWindow(uint64_t roomId) const;
    RoomWidget* findRoomWindowByNumber(int windowNumber, const QString& key) const;
    // The state kept for an open room window (made on first use).
    RoomWindowState& roomState(RoomWidget* room);
    const RoomWindowState* findRoomState(const RoomWidget* room) const;
    int roomWindowNumber(const RoomWidget* room) const;
    int roomEntryKind(const RoomWidget* room) const;
    void onGoToRoom(quint64 roomId);
    // Starts the room session's entry by its entry kind, unless the session is connected.
    void goToRoom(RoomWidget* room);
    void onEnterRoomResponse(const RoomAdmission& admission) override;
    void onEnterRoomRefused(
        int32_t windowId, uint16_t code, int reason, const QString& text, const QString& detail, bool lost) override;
    void onEnterRoomRequestFailed(int command, const QString& text, const QString& link) override;
    void onRequestFailed(uint16_t command, uint16_t code, const QString& text, const QString& link) override;
    // A key log-in with no room window open after a failed entry ends: when the message closes, or at once
    // without one.
    void endRoomlessKeyLogIn(VDialog* message);
    void onLostManager() override;
    void onRoomWindowClosed(RoomWidget* room);
    void raiseWindow(QWidget* widget) override;
    void applyRoomName(RoomWidget* room, const QString& name);
    void onBreakoutSend(
        uint64_t initiatingUserId, uint64_t sourceRoomId, uint64_t targetRoomId, const QString& name, uint8_t role);
    void onBreakoutEnded(uint8_t kind, uint64_t mainRoomId, uint64_t breakoutRoomId);
    void showBreakoutMessage(bool byRoom, uint64_t mainRoomId, uint64_t roomId, int ignored, const QString& text);
    // What a room window asks of the main window (RoomWindowHost): a main room's breakout end and message,
    // and a move of a user to another room, which takes the main window there too.
    void onBreakoutEnded(int kind, uint64_t roomId, uint64_t breakoutId, uint64_t userId) override;
    void showBreakoutMessage(
        int kind, uint64_t roomId, uint64_t breakoutId, uint64_t value, const QString& text) override;
    void goToRoom(QClientRoom* room, uint64_t roomId, const QString& name) override;
    void onCreateRoomKeyResp(uint64_t roomId, const QString& key, uint8_t kind, int64_t expiry) override;
    // Closes the window without its questions (ask-on-close cleared first).
    void closeRoomWindow(RoomWidget* room);
    // Every open room window, in opening order (exit, sign-out, a log-on elsewhere).
    void closeAllRoomWindows();
    // Every open room window whose room link is not up closes without its questions (log-on failures).
    void closeUnconnectedRoomWindows();
    // The window of that number closes without its questions (a key error carries the number as its tag).
    void closeRoomWindowOfNumber(int windowNumber);
    // Takes every room window out of the list and deletes it at once, with the windows still closing or
    // waiting to be deleted later (the main window's destruction).
    void deleteAllRoomWindows();
    // Every open room window restyles itself, in opening order.
    void applyThemeToRooms();
    // Every open room window applies its tool-bar customisation again (an account change).
    void reapplyRoomToolbars();
    void setRoomsExitReason(uint8_t reason);
    // A refused key log-in: false when the first open room's session is connected (it stays), else that
    // window closes without its questions and true is returned.
    bool closeFirstRoomUnlessConnected();
    // After a log-on: re-enters the open rooms and asks for the command line's key room once.
    void reenterRoomsAfterLogon();
    // Moves waiting for the moved user to enter the target room; entering closes the source room.
    const QList<PendingMove>& pendingMoves() const { return m_pendingMoves; }
    int findPendingMove(
        uint64_t targetUserId, uint64_t targetRoomId, uint64_t initiatingUserId, uint64_t sourceRoomId) const;
    void completePendingMoves(uint64_t userId, uint64_t roomId) override;
    int64_t entryServiceWaitStart() const { return m_entryServiceWaitStart; }
    void onThreadMsg(VThreadMsg* msg) override;
    // The alert of invitations and moves.
    void playAlert();

    // Tests: the clock of the entry service's wait, in whole seconds (null restores the real one).
    static void setSecondsClockForTest(int64_t (*clock)());

    void showEnterRoomError(QClientRoom* room, const QString& text, const QString& link) override;

protected:
    // Builds the room window itself; createRoomWidget numbers and wires it.
    virtual RoomWidget* buildRoomWindow(int sessionKind, int windowNumber);
    // Connects the presence pane's room clicks and invitations (the main window's set-up).
    void connectRoomNavigation();

private:
    void setRoomEntry(RoomWidget* room, int kind, uint64_t invitingUser);
    RoomWidget* openRoomWindow(int sessionKind, uint64_t roomId, const QString& name);
    void scheduleRefreshOrRaise(RoomWidget* room);
    void dropRoomWindow(RoomWidget* room);

    int m_windowCounter = 0;
    QHash<const RoomWidget*, RoomWindowState> m_roomStates;
    QList<PendingMove> m_pendingMoves;
    // Every room window built, in opening order, until it is destroyed: also those whose close has begun
    // (no longer in the session's list) and those deleted later. The main window's destruction deletes them.
    QList<QPointer<RoomWidget>> m_roomWindows;
    // closeRoomWindow is closing a window without its questions.
    bool m_closingRoomsQuietly = false;
    int64_t m_entryServiceWaitStart = 0;
    std::shared_ptr<SoundPlayer> m_alertSound;

    // ---- Settings window and option slots (palvekSettings.cpp) ----
public:
    // Settings host.
    bool isShellShuttingDown() const override { return isShuttingDown(); }
    // Opens the one settings window (the connection-only one while the manager link is down), on its
    // audio and video page when asked, else on its General page.
    void showSettingsDlg(bool audioVideoPage) override;
    // A room that asked for the settings window and is closing at once (its user was ejected).
    void closeSettings() override;
    void onFeatureDetails(uint16_t first, uint64_t roomId, uint16_t third, const QString& text1, const QString& text2,
        uint8_t mode) override;
    // The primary screen's available area the settings window is centred in (tests give another).
    virtual QRect settingsPlacementArea() const;

public slots:
    void onShowGeneralSettings(bool highlightEmailChoice);
    void showTranslationServicesSettings();
    void onChangeProfilePicture();
    void onSettingsDlgClosed();
    void onOptionsChanged();
    void onCacheCleared();
    void onPicInPicChanged(bool on);
    void resetPopupVideoPos();
    void onNoCameraOk();
    void onShowKeyLink(bool show);

    // ---- Translation services (palvekTranslation.cpp) ----
public:
    static constexpr int64_t kRenewBeforeExpiryMs = 300000;

    void startSpeechTranslation(uint64_t roomId) override;
    // Creates and starts the speech thread when there is none.
    void ensureSpeechThread();
    // Stops the speech thread (5000 ms at most); one that does not end is left running and forgotten.
    void stopSpeechThread();
    SpeechThread* speechThread() const { return m_speechThread; }
    void requestTranslationLanguages();
    void requestSpeechTranslation(const QString& text, const QString& second, const QString& third,
        const QByteArray& bytes, uint64_t roomId, int kind, const QString& key, int provider) override;
    void onTextTranslationProvider(
        const QString& key, uint64_t roomId, const QDateTime& expiry, uint8_t valid, uint8_t provider) override;
    void onTranslationError(uint64_t roomId, uint16_t code, const QString& text) override;
    // Each takes the record over and deletes it.
    void onTranslationReply(SpeechRequest* record);
    void onTranslationFailed(SpeechRequest* record);
    virtual void onChatLanguageChanged();
    // The chat error line of a failed request for its provider.
    static QString translationErrorLine(int provider, const QString& error);

private:
    void armTokenRenewal(RoomWidget* room, int64_t delayMs);
    void sendTextToTextUsage(const SpeechRequest& record, uint8_t result, const QString& error);
    bool m_translationProviderLogged = false;
    SpeechThread* m_speechThread = nullptr;

    // ---- Update offers (palvekUpgrades.cpp) ----
public:
    void onUpdateAvailable(const QString& latest, const QString& current, bool offeredBefore, const QString& popupRange,
        const QString& aboutRange) override;
    const QString& latestVersion() const { return m_latestVersion; }
    bool showUpdateInAbout() const { return m_showUpdateInAbout; }

public slots:
    void onUpgradeAck(quint32 id, int choice);
    void onShowUpgrades() override;

private:
    bool m_showUpdateInAbout = false;
    QString m_latestVersion;

    // ---- Audio bridge (palvekSip.cpp) ----
public:
    // A room's bridge call starts or ends: the audio thread drops the bridge's stream (user 0).
    void dropBridgeAudio() override;

    // ---- Connection and chat-language settings (palvekConnectionSettings.cpp) ----
public:
    // The sign-on page's connection button (and any opener while the manager link is down): the settings
    // window with the Connection page alone, centred like the full one.
    void onConnectionSettings() override;
    // Settings host: every open room's chat language button follows the saved language.
    void chatLanguageChanged(const QString& code) override;

    // ---- Audio/Video settings (palvekAvSettings.cpp) ----
public:
    // Settings host: the audio engine restarts and reads its settings again.
    void resetAudioEngine() override;
    uint32_t storedAvState() const override { return m_avState; }
    void setStoredAvState(uint32_t state) override { m_avState = state; }

    // ---- Own name and picture in the rooms (palvekProfile.cpp) ----
public:
    // A camera that failed to start: the open rooms report it, or the settings window when none is open.
    void onWebcamStartFailure(int cameraId) override;

protected:
    void renameOwnUserInRooms(const QString& name) override;

private:
    // The account record changed the names: rooms that still carry another name take the account's.
    void renameOwnUserFromAccount();
};

// The whole life of the process: the application object, logging, and the main window rebuilt after
// every sign-out (exit code 99).
int appMain(int argc, char** argv);
