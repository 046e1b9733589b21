#pragma once
// The sign-on page of the main window: an e-mail address or a room key, the account look-up on the
// manager server, then the password page, the organisation's portal log-in or the key page. Log in emits
// logon(); the main window builds and sends the log-on request from the page's fields. The page also
// remembers the user when asked, asks for password resets and keeps its buttons and spinner in step with
// what it waits for. Every network action waits for the manager link when it is not up.
#include "base/secretStore.h"

#include <QProcess>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class DoubleClickWidget;
class LogInWithKeyWidget;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SignOnHost;

// Account log-in kinds of the account look-up answer.
constexpr int kAccountKindPassword = 0;
constexpr int kAccountKindOrganisation = 1;
constexpr int kAccountKindUnknown = 3;
constexpr int kAccountKindNone = 10;

constexpr int kEmailFieldMaxChars = 100;
constexpr int kPasswordFieldMaxChars = 64;
constexpr int kWaitTickMs = 60;
constexpr int kWaitLimitMs = 25000;
constexpr int kResetWaitLimitMs = 10000;
constexpr int kReconnectDelayMs = 5500;
constexpr double kSpinnerStepDegrees = 15.0;
// Failure codes the page reports for a wait that ran out.
constexpr uint16_t kWaitTimedOutCode = 4;
constexpr uint16_t kOrganisationTimedOutCode = 101;
// The preferred size at a scale factor of 1.
constexpr int kLogonPageWidth = 400;
constexpr int kLogonPageHeight = 520;

// A text whose trimmed form holds the at sign after its first character.
bool isEmailAddress(const QString& text);

class LogonWidget : public QWidget {
    Q_OBJECT
public:
    LogonWidget(SignOnHost& host, const QString& productName, QWidget* parent = nullptr);
    ~LogonWidget() override;

    QSize sizeHint() const override;

    // ---- Called by the main window ----
    void onManagerConnected(bool connected);
    void onAcctLogonInfo(const QString& email, int kind, const QString& text);
    void onSetupPortalLogonResp(const QString& text, const QString& portalValue, const QString& address);
    void onAuthorizationResp(const QString& email, int responseCode, const QString& authKey);
    void sendAuthKeyLogon();
    void clearAuthKey();
    void stopWaiting();
    void onConnectionFailed();
    void onLogonSucceeded();
    void clearPassword();
    void setInitialFocus();
    QString email() const;
    QString password() const;
    void showAccountCreatedNotice(const QString& email, const QString& password);
    void onPasswordResetDone();
    void setLanguage(const QString& code);
    void tryAutoLogon();
    // After a sign-out the page does not log on by itself again.
    void clearAutoLogon() { m_autoLogon = false; }
    void setKey(const QString& key);
    void setKeyUserName(const QString& name);
    QString keyText() const;
    QString keyUserName() const;
    void showKeyPage();
    void setKeyLogInButtonVisible(bool visible);

    // ---- State the main window reads ----
    int accountLogonKind() const { return m_accountKind; }
    bool isKeyLogon() const { return m_keyLogon; }
    bool isAutoLogon() const { return m_autoLogon; }
    bool isSaved() const { return m_saved; }
    bool isWaiting() const { return m_waiting; }
    QString languageCode() const { return m_languageCode; }
    double spinnerAngle() const { return m_spinnerAngle; }
    int elapsedMs() const { return m_elapsedMs; }
    // The factor of the last refreshUI (0 before the first).
    double scaleFactor() const { return m_scaleFactor; }

    // ---- Parts of the page ----
    LogInWithKeyWidget* keyPage() const { return m_keyPage; }
    QWidget* emailPage() const { return m_emailPage; }
    QWidget* passwordPage() const { return m_passwordPage; }
    QWidget* pageContainer() const { return m_container; }
    QLineEdit* emailEdit() const { return m_emailEdit; }
    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QLabel* emailLabel() const { return m_emailLabel; }
    QPushButton* nextButton() const { return m_nextButton; }
    QPushButton* logInButton() const { return m_logInButton; }
    QPushButton* backButton() const { return m_backButton; }
    QCheckBox* rememberMeBox() const { return m_rememberMe; }
    QToolButton* createAccountButton() const { return m_createAccount; }
    QToolButton* forgotPasswordButton() const { return m_forgotPassword; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QLabel* organisationNotice() const { return m_orgNotice; }
    // The page's timers, for a caller that drives the ticks itself.
    QTimer& waitTimer() { return m_waitTimer; }
    QTimer& resetTimer() { return m_resetTimer; }
    const QTimer& reconnectTimer() const { return m_reconnectTimer; }

signals:
    void logon();

public slots:
    void onNextButton();
    void onLogInButton();
    void delayedConnectToMgr();
    void onUseKey(const QString& aKey);
    void onLogInWithKeyButton();
    void onCreateAccount();
    void onTimer();
    void onGetPwdTimer();
    void onHelpMenu();
    void onForgotPassword();
    void onEmailEdited(const QString& text);
    void showLogInWidget();
    void onRememberMeClicked(bool checked);
    void onLaunchPortalLogonBrowserFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onClosePortalLogonBrowserWindow();
    void onCheckForPortalLogonBrowser();
    void onToggleMaximized();
    void refreshUI();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildPage();
    void startWaiting();
    void showMessage(const QString& text);
    bool isLinkUp() const;

    // Remembered credentials.
    void loadRememberedCredentials();
    void saveCredentials();
    void forgetCredentials();
    void continueAutoLogon();
    // The remembered password of an account in the secret store.
    static SecretName rememberedPasswordSecret(const QString& account);

    SignOnHost& m_host;
    QString m_productName;

    DoubleClickWidget* m_header = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_productLabel = nullptr;
    QVBoxLayout* m_innerColumn = nullptr;
    QPushButton* m_backButton = nullptr;
    QWidget* m_container = nullptr;
    QWidget* m_emailPage = nullptr;
    QGroupBox* m_emailBox = nullptr;
    QLineEdit* m_emailEdit = nullptr;
    QCheckBox* m_rememberMe = nullptr;
    QPushButton* m_nextButton = nullptr;
    QToolButton* m_createAccount = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_orgNotice = nullptr;
    QWidget* m_passwordPage = nullptr;
    QGroupBox* m_emailShownBox = nullptr;
    QLabel* m_emailLabel = nullptr;
    QGroupBox* m_passwordBox = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_logInButton = nullptr;
    QToolButton* m_forgotPassword = nullptr;
    LogInWithKeyWidget* m_keyPage = nullptr;
    QPushButton* m_settingsButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    QMenu* m_helpMenu = nullptr;

    QTimer m_waitTimer;
    QTimer m_resetTimer;
    QTimer m_reconnectTimer;

    int m_accountKind = kAccountKindNone;
    bool m_waiting = false;
    bool m_waitingForAccountInfo = false;
    bool m_keyLogon = false;
    bool m_pendingNext = false;
    bool m_pendingLogIn = false;
    bool m_pendingKeyLogon = false;
    bool m_pendingForgotPassword = false;
    bool m_autoLogon = false;
    // The remembered password is being read; an automatic log-on asked for meanwhile waits for it.
    bool m_passwordLoading = false;
    bool m_autoLogonWaiting = false;
    bool m_timedOut = false;
    double m_spinnerAngle = 0;
    int m_elapsedMs = 0;
    int m_waitLimitMs = kWaitLimitMs;
    bool m_accountCreatedNoticeShown = false;
    QString m_languageCode = QStringLiteral("en");
    bool m_saved = false;
    QString m_portalValue;
    QString m_authKey;
    // The address of the organisation log-in under way; empty when none is pending.
    QString m_portalEmail;

    double m_scaleFactor = 0;
    QSize m_logoSize;
    QSize m_buttonSize = QSize(30, 30);
    QSize m_iconSize = QSize(26, 26);
    QSize m_backIconSize;
};

// The sheet of a sign-on group box with a border of the given width, scaled by s.
QString groupBoxStyleSheet(int borderPx, double s);
// The green button sheet, scaled by the page's factor of its last refreshUI.
QString pushButtonStyleSheet(const LogonWidget* page);
// The check-box sheet, scaled by the factor of the widget's screen.
QString checkBoxStyleSheet(const QWidget* widget);
