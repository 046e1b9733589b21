/*
 * Runs the sign-on screen: an address leads to the password page or to an organisation log-in in
 * the browser, and any other text leads to the key page. One wait state, m_waiting with its timer,
 * covers all of these, and pressing the active button during a wait cancels it. An action started
 * without a link to the manager sets a pending flag, and onManagerConnected runs that action again
 * once the link is up. The log-on itself is left to whoever receives the logon signal; the host
 * reports back through slots such as onLogonSucceeded and onConnectionFailed. Remembered names go
 * to the settings, the password to the secret store.
 */
#include "ui/signon/logonWidget.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/secretStore.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "engine/vClientManager.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedConstants.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/signon/logInWithKeyWidget.h"
#include "ui/signon/signOnHost.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {

const char* const kLogoImage = ":sharedWidgets/images/logo/ostrelLogoWhite.png";
const char* const kBackImage = ":sharedWidgets/back_chevron_gray.png";
const char* const kSettingsImage = ":sharedWidgets/settings_gray.png";
const char* const kHelpImage = ":sharedWidgets/images/help_gray.png";
const char* const kAboutImage = ":sharedWidgets/online.png";
const char* const kSpinnerImage = ":sharedWidgets/runningGray.png";

const char* const kFieldStyle = "QLineEdit { color: #425563; background-color: transparent; border: none;}";
const char* const kLinkButtonStyle = "QToolButton{color: #00a982; background-color:none;} ";
constexpr int kLinkStyleFragment = 25;
constexpr int kHelpHoverFragment = 39;
constexpr int kPageFontPt = 14;

const char* const kSettingsGroup = "Settings";
const char* const kSaveItKey = "saveit";
const char* const kUserNameKey = "userName";
const char* const kAccountNameKey = "accountName";
const char* const kAutoLogonKey = "autoLogon";
const char* const kValidationKey = "validation";

// Rounds halves away from zero, so 3 at a scale of 1.5 (4.5) becomes 5.
int scaled(int n, double s)
{
    return int(std::lround(n * s));
}

QFont pageFont(bool bold = false)
{
    QFont f(defaultFontFamily(), kPageFontPt);
    f.setBold(bold);
    return f;
}

// A free function has no tr(), so the "LogonWidget" context is named by hand to share the
// translation used by the class.
QString cancelText()
{
    return QStringLiteral(" ") + QCoreApplication::translate("LogonWidget", "Cancel") + QStringLiteral(" ");
}

} // namespace

// A loose test that picks the route, not a validation: an '@' anywhere but first is enough. "a@"
// passes, while "@a" (index 0) and "a" (index -1) do not and are treated as a key.
bool isEmailAddress(const QString& text)
{
    return text.trimmed().indexOf(QLatin1Char('@')) > 0;
}

// The border width is used as given while the other sizes are scaled. At s = 1.5 the top margin is
// 9, the title offset 15 and the title padding 5. The inserted values are plain numbers, so a
// replacement cannot create a new marker.
QString groupBoxStyleSheet(int borderPx, double s)
{
    return QStringLiteral("QGroupBox { color: #425563; border: %4px solid #425563; border-radius: 4px; margin-top: "
                          "%0px;} QGroupBox::title{ subcontrol-origin: margin; left: %1px; padding: 0 %2px 0 %3px;}")
        .replace(QStringLiteral("%0"), QString::number(scaled(6, s)))
        .replace(QStringLiteral("%1"), QString::number(scaled(10, s)))
        .replace(QStringLiteral("%2"), QString::number(scaled(3, s)))
        .replace(QStringLiteral("%3"), QString::number(scaled(3, s)))
        .replace(QStringLiteral("%4"), QString::number(borderPx));
}

// Uses the scale stored in the page, or 1.0 without a page, so m_scaleFactor must be current
// before this is called. At 1.0 the padding is 6 and the margin 2; on hover the 2-pixel margin
// drops to 0 while a border width of 2 is set.
QString pushButtonStyleSheet(const LogonWidget* page)
{
    const double s = page ? page->scaleFactor() : 1.0;
    const QString pad = QString::number(scaled(6, s));
    return QStringLiteral("QPushButton{padding: %1px; color: white; background-color: #01A982; border: none; "
                          "margin: %2px;} QPushButton:hover{border-width: %3px; margin: 0px;} "
                          "QPushButton:disabled{padding: %1px; color: #848484; background-color: #e4e4e4;} "
                          "QPushButton:flat{padding: %1px; border: none; color: white; "
                          "background-color: rgb(0,179,136);}")
        .arg(pad)
        .arg(scaled(2, s))
        .arg(scaled(2, s));
}

// Reads the scale from the widget's own screen, unlike the push button style. Each arg call fills
// every copy of its marker, so the one value for %2 sets both width and height of the indicator.
QString checkBoxStyleSheet(const QWidget* widget)
{
    const double s = uiScaleFactor(widget ? widget->screen() : nullptr);
    return QStringLiteral("QCheckBox{spacing: %1px; color: #545454; background: none;} "
                          "QCheckBox::indicator{width: %2px; height: %2px;} "
                          "QCheckBox::indicator:checked{image: url(:sharedWidgets/check3.png);} "
                          "QCheckBox::indicator:unchecked{image: url(:sharedWidgets/chkboxOn.png);}")
        .arg(scaled(5, s))
        .arg(scaled(22, s));
}

// The order matters. buildPage creates the widgets that the credentials are loaded into, and
// refreshUI restyles all of them, so it comes last. The host is kept by reference and must outlive
// this page.
LogonWidget::LogonWidget(SignOnHost& host, const QString& productName, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_productName(productName)
{
    buildPage();
    m_passwordPage->hide();
    loadRememberedCredentials();
    m_keyPage->setLanguage(m_languageCode);
    m_waitTimer.setInterval(kWaitTickMs);
    m_resetTimer.setInterval(kWaitTickMs);
    // Single shot, so one failure leads to one new connection attempt; the other two timers repeat
    // and count elapsed time tick by tick.
    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(kReconnectDelayMs);
    connect(&m_waitTimer, &QTimer::timeout, this, &LogonWidget::onTimer);
    connect(&m_resetTimer, &QTimer::timeout, this, &LogonWidget::onGetPwdTimer);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &LogonWidget::delayedConnectToMgr);
    refreshUI();
}

LogonWidget::~LogonWidget()
{
    m_waitTimer.stop();
    m_resetTimer.stop();
    m_reconnectTimer.stop();
}

// Creates the whole widget tree once. The e-mail and password pages share m_container, so hiding
// the container clears both for the key page, which sits beside it in the same column.
void LogonWidget::buildPage()
{
    setObjectName(QStringLiteral("LogonWidget"));
    setAttribute(Qt::WA_StyledBackground);
    // The "#name" selector limits the white background to this widget; a bare rule would also
    // reach its children. WA_StyledBackground makes a plain QWidget subclass paint the background
    // at all.
    setStyleSheet(QStringLiteral("#%0{background-color: white}").arg(objectName()));

    // Header bar.
    m_header = new DoubleClickWidget(this);
    m_header->setObjectName(QString::fromLatin1(m_header->metaObject()->className()));
    m_header->setAttribute(Qt::WA_StyledBackground);
    m_header->setStyleSheet(
        QStringLiteral("#") + m_header->objectName() + QStringLiteral("{background-color: #425563;}"));
    m_logo = new QLabel(m_header);
    const QPixmap logo(QString::fromLatin1(kLogoImage));
    // The unscaled size is kept because refreshUI computes each new pixmap from it; scaling the
    // last result instead would compound.
    m_logoSize = logo.size();
    m_logo->setPixmap(logo);
    m_productLabel = new QLabel(m_productName, m_header);
    m_productLabel->setStyleSheet(QStringLiteral("color: white;"));
    m_productLabel->setFont(pageFont(true));
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(10, 25, 10, 10);
    headerRow->addWidget(m_logo);
    headerRow->addStretch();
    headerRow->addWidget(m_productLabel);
    connect(m_header, &DoubleClickWidget::doubleClicked, this, &LogonWidget::onToggleMaximized);

    // Back button.
    m_backButton = new QPushButton(this);
    m_backButton->setFlat(true);
    m_backButton->setToolTip(tr("Back"));
    m_backButton->setAccessibleName(tr("Back"));
    const QPixmap back(QString::fromLatin1(kBackImage));
    m_backIconSize = back.size();
    m_backButton->setIcon(back);
    m_backButton->setIconSize(m_backIconSize);
    m_backButton->setFixedSize(m_buttonSize);
    QSizePolicy backPolicy = m_backButton->sizePolicy();
    // Keeps the button's place in the layout while it is hidden, so the pages do not jump when it
    // appears. paintEvent also depends on this: it takes the spinner's height and position from
    // this button.
    backPolicy.setRetainSizeWhenHidden(true);
    m_backButton->setSizePolicy(backPolicy);
    m_backButton->hide();
    connect(m_backButton, &QPushButton::clicked, this, &LogonWidget::showLogInWidget);

    m_container = new QWidget(this);

    // E-mail page.
    m_emailPage = new QWidget(m_container);
    m_emailBox = new QGroupBox(QStringLiteral(" ") + tr("Email or key") + QStringLiteral(" "), m_emailPage);
    m_emailEdit = new QLineEdit(m_emailBox);
    m_emailEdit->setMaxLength(kEmailFieldMaxChars);
    m_emailEdit->setAccessibleName(tr("Email or key"));
    m_emailEdit->setToolTip(tr("Email or key"));
    (new QVBoxLayout(m_emailBox))->addWidget(m_emailEdit);
    m_rememberMe = new QCheckBox(tr("Remember me"), m_emailPage);
    m_rememberMe->setToolTip(tr("Remember my logon information"));
    m_rememberMe->setFont(sharedFont10pt());
    // Hidden until the field holds something that passes isEmailAddress; showLogInWidget,
    // onEmailEdited and loadRememberedCredentials each apply that test.
    m_rememberMe->hide();
    m_nextButton = new QPushButton(tr("Next"), m_emailPage);
    m_nextButton->setAccessibleName(tr("Next"));
    m_nextButton->setToolTip(tr("Next"));
    m_createAccount = new QToolButton(m_emailPage);
    m_createAccount->setText(tr("Create account"));
    m_createAccount->setAccessibleName(tr("Create account"));
    m_createAccount->setToolTip(tr("Create a new account"));
    m_messageLabel = plainLabel(QString(), m_emailPage);
    m_messageLabel->setFont(sharedFont10pt());
    m_messageLabel->setStyleSheet(QStringLiteral("color:darkRed;"));
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->hide();
    m_orgNotice
        = new QLabel(tr("Please complete the log in using your organization's authentication page"), m_emailPage);
    m_orgNotice->setFont(sharedFont10pt());
    m_orgNotice->setStyleSheet(QStringLiteral("color: #425563;"));
    m_orgNotice->setWordWrap(true);
    m_orgNotice->setAlignment(Qt::AlignCenter);
    m_orgNotice->hide();

    auto* emailColumn = new QVBoxLayout;
    emailColumn->setContentsMargins(5, 0, 0, 0);
    emailColumn->setSpacing(10);
    emailColumn->addWidget(m_emailBox);
    auto* rememberRow = new QHBoxLayout;
    rememberRow->addWidget(m_rememberMe);
    rememberRow->addStretch();
    // A fixed 22-pixel strut holds the row open while the check box is hidden, so typing an '@'
    // does not shift the widgets below. The 44-pixel strut in the notice row does the same for the
    // messages.
    rememberRow->addSpacerItem(new QSpacerItem(1, 22, QSizePolicy::Fixed, QSizePolicy::Fixed));
    emailColumn->addLayout(rememberRow);
    emailColumn->addSpacing(100);
    emailColumn->addStretch();
    auto* nextRow = new QHBoxLayout;
    nextRow->addStretch();
    nextRow->addWidget(m_nextButton);
    emailColumn->addLayout(nextRow);
    auto* noticeRow = new QHBoxLayout;
    noticeRow->addWidget(m_orgNotice, 1);
    noticeRow->addWidget(m_messageLabel, 1);
    noticeRow->addSpacerItem(new QSpacerItem(1, 44, QSizePolicy::Fixed, QSizePolicy::Fixed));
    auto* createRow = new QHBoxLayout;
    createRow->addWidget(m_createAccount);
    createRow->addStretch();
    auto* emailOuter = new QVBoxLayout(m_emailPage);
    emailOuter->setContentsMargins(0, 0, 0, 0);
    emailOuter->addLayout(emailColumn);
    emailOuter->addLayout(noticeRow);
    emailOuter->addLayout(createRow);

    // Password page.
    m_passwordPage = new QWidget(m_container);
    m_emailShownBox = new QGroupBox(QStringLiteral(" ") + tr("Email") + QStringLiteral(" "), m_passwordPage);
    m_emailLabel = plainLabel(QString(), m_emailShownBox);
    m_emailLabel->setFont(pageFont());
    m_emailLabel->setStyleSheet(QStringLiteral("color: #425563;"));
    (new QVBoxLayout(m_emailShownBox))->addWidget(m_emailLabel);
    m_passwordBox = new QGroupBox(QStringLiteral(" ") + tr("Password") + QStringLiteral(" "), m_passwordPage);
    m_passwordEdit = new QLineEdit(m_passwordBox);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setMaxLength(kPasswordFieldMaxChars);
    m_passwordEdit->setAccessibleName(tr("Password"));
    m_passwordEdit->setToolTip(tr("Password"));
    (new QVBoxLayout(m_passwordBox))->addWidget(m_passwordEdit);
    m_logInButton = new QPushButton(tr("Log in"), m_passwordPage);
    m_logInButton->setAccessibleName(tr("Log in"));
    m_logInButton->setToolTip(tr("Log in"));
    m_forgotPassword = new QToolButton(m_passwordPage);
    m_forgotPassword->setText(tr("Forgot my password"));
    m_forgotPassword->setToolTip(tr("Get instructions to reset your password"));

    auto* passwordColumn = new QVBoxLayout;
    passwordColumn->setContentsMargins(5, 0, 0, 0);
    passwordColumn->addWidget(m_emailShownBox);
    passwordColumn->addWidget(m_passwordBox);
    passwordColumn->addSpacing(70);
    passwordColumn->addStretch();
    auto* logInRow = new QHBoxLayout;
    logInRow->addStretch();
    logInRow->addWidget(m_logInButton);
    passwordColumn->addLayout(logInRow);
    auto* passwordOuter = new QVBoxLayout(m_passwordPage);
    passwordOuter->setContentsMargins(0, 0, 0, 0);
    passwordOuter->addLayout(passwordColumn);
    passwordOuter->addSpacing(50);
    auto* forgotRow = new QHBoxLayout;
    forgotRow->addWidget(m_forgotPassword);
    forgotRow->addStretch();
    passwordOuter->addLayout(forgotRow);

    auto* containerColumn = new QVBoxLayout(m_container);
    containerColumn->setContentsMargins(0, 0, 0, 0);
    containerColumn->addSpacing(10);
    containerColumn->addWidget(m_emailPage);
    containerColumn->addWidget(m_passwordPage);

    // Key page.
    m_keyPage = new LogInWithKeyWidget(m_host, this, this);
    m_keyPage->hide();

    // Fields, buttons and links.
    for (QLineEdit* edit : { m_emailEdit, m_passwordEdit }) {
        edit->setStyleSheet(QString::fromLatin1(kFieldStyle));
        edit->setFont(pageFont());
    }
    for (QGroupBox* box : { m_emailBox, m_emailShownBox, m_passwordBox })
        box->setFont(sharedFont10pt());
    for (QPushButton* button : { m_nextButton, m_logInButton })
        button->setFont(pageFont());
    for (QToolButton* link : { m_createAccount, m_forgotPassword }) {
        link->setAutoRaise(true);
        link->setFont(sharedFont10pt());
        link->setFocusPolicy(Qt::StrongFocus);
        link->setStyleSheet(QString::fromLatin1(kLinkButtonStyle) + themeStyleSheet(kLinkStyleFragment));
    }

    // Bottom row and help menu.
    m_settingsButton = new QPushButton(this);
    m_settingsButton->setFlat(true);
    m_settingsButton->setToolTip(tr("Palvek Settings"));
    m_settingsButton->setAccessibleName(tr("settings"));
    m_helpButton = new QPushButton(this);
    m_helpButton->setFlat(true);
    m_helpButton->setToolTip(tr("Help"));
    m_helpButton->setStyleSheet(themeStyleSheet(kHelpHoverFragment));
    for (QPushButton* b : { m_settingsButton, m_helpButton }) {
        b->setIconSize(m_iconSize);
        b->setFixedSize(m_buttonSize);
    }
    m_settingsButton->setIcon(QIcon(QString::fromLatin1(kSettingsImage)));
    m_helpButton->setIcon(QIcon(QString::fromLatin1(kHelpImage)));
    m_helpMenu = new QMenu(this);
    QAction* about = m_helpMenu->addAction(QIcon(QString::fromLatin1(kAboutImage)), tr("&About"));
    QAction* documentation = m_helpMenu->addAction(QIcon(QString::fromLatin1(kHelpImage)), tr("&Documentation"));
    connect(about, &QAction::triggered, this, [this] { m_host.onShowAbout(); });
    connect(documentation, &QAction::triggered, this, [this] { m_host.onDocumentation(); });
    connect(m_settingsButton, &QPushButton::clicked, this, [this] { m_host.onConnectionSettings(); });
    connect(m_helpButton, &QPushButton::clicked, this, &LogonWidget::onHelpMenu);

    auto* bottomRow = new QHBoxLayout;
    bottomRow->addStretch();
    bottomRow->addWidget(m_settingsButton, 0, Qt::AlignBottom);
    bottomRow->addWidget(m_helpButton, 0, Qt::AlignBottom);

    m_innerColumn = new QVBoxLayout;
    m_innerColumn->setContentsMargins(10, 10, 10, 10);
    // The pages carry their own gaps; the key page needs every pixel of 520 at a factor of 1.
    m_innerColumn->setSpacing(0);
    m_innerColumn->addWidget(m_backButton, 0, Qt::AlignLeft);
    m_innerColumn->addWidget(m_container);
    m_innerColumn->addWidget(m_keyPage);
    m_innerColumn->addStretch();
    m_innerColumn->addLayout(bottomRow);

    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(1, 1, 1, 1);
    whole->setSpacing(5);
    whole->addWidget(m_header);
    whole->addLayout(m_innerColumn);
    setTabOrder(m_helpButton, m_backButton);

    connect(m_emailEdit, &QLineEdit::textEdited, this, &LogonWidget::onEmailEdited);
    connect(m_emailEdit, &QLineEdit::returnPressed, this, &LogonWidget::onNextButton);
    connect(m_nextButton, &QPushButton::clicked, this, &LogonWidget::onNextButton);
    connect(m_passwordEdit, &QLineEdit::returnPressed, this, &LogonWidget::onLogInButton);
    connect(m_logInButton, &QPushButton::clicked, this, &LogonWidget::onLogInButton);
    connect(m_createAccount, &QToolButton::clicked, this, &LogonWidget::onCreateAccount);
    connect(m_forgotPassword, &QToolButton::clicked, this, &LogonWidget::onForgotPassword);
    connect(m_rememberMe, &QCheckBox::clicked, this, &LogonWidget::onRememberMeClicked);
}

// Scales up only: a factor of 1 or below gives the base size, so the pages are never offered less
// room than they were laid out for.
QSize LogonWidget::sizeHint() const
{
    const double s = uiScaleFactor(screen());
    if (s <= 1.0)
        return QSize(kLogonPageWidth, kLogonPageHeight);
    return QSize(int(std::lround(kLogonPageWidth * s)), int(std::lround(kLogonPageHeight * s)));
}

bool LogonWidget::isLinkUp() const
{
    return m_host.managerSession().isConnectedToMgr();
}

void LogonWidget::showMessage(const QString& text)
{
    new VDialog(this, nullptr, gFullProductName, text, this, true);
}

// ---- Next, the account answer and Log in ----

void LogonWidget::onNextButton()
{
    // The same button cancels during a wait. Both flags are cleared first: m_timedOut so that
    // stopWaiting reports no failure, and m_pendingNext so that the reconnect started by
    // onConnectionFailed does not run Next again.
    if (m_waiting) {
        m_timedOut = false;
        m_pendingNext = false;
        onConnectionFailed();
        return;
    }
    const QString text = m_emailEdit->text().trimmed();
    if (text.isEmpty()) {
        showMessage(tr("Please enter your email or a key"));
        return;
    }
    // Not an address, so it is taken as a room key and carried over to the key page; trimming is
    // left to the code that reads the key later.
    if (!isEmailAddress(text)) {
        onUseKey(m_emailEdit->text());
        return;
    }
    if (isLinkUp()) {
        m_host.managerSession().sendGetAcctLogonInfo(text);
        // Set before startWaiting, which looks at it to decide that Next, not Log in, turns into
        // Cancel.
        m_waitingForAccountInfo = true;
        startWaiting();
        return;
    }
    VLOG << "Next clicked before connected to mgr";
    // No link yet: the press is remembered, a reconnect is scheduled and the wait begins.
    // startWaiting must follow onConnectionFailed, because that call ends any wait through
    // stopWaiting.
    m_pendingNext = true;
    m_timedOut = false;
    onConnectionFailed();
    startWaiting();
}

// Handles the answer to the request sent by onNextButton. The kind chooses the route: password
// page, organisation log-in, or back to the e-mail page with a message. It is also kept in
// m_accountKind, which later decides about time limits and password clearing.
void LogonWidget::onAcctLogonInfo(const QString& email, int kind, const QString&)
{
    m_waitingForAccountInfo = false;
    m_accountKind = kind;
    bool loggingOn = false;
    if (kind == kAccountKindPassword) {
        m_emailPage->hide();
        m_emailLabel->setText(email);
        m_passwordPage->show();
        m_backButton->show();
        m_logInButton->setText(tr("Log in"));
        m_logInButton->setEnabled(true);
        // The account wait is over and must be marked so before onLogInButton runs; with m_waiting
        // still set, that call would be taken as a cancel.
        m_waiting = false;
        if (m_autoLogon && !m_passwordEdit->text().isEmpty()) {
            onLogInButton();
            // The log-on runs as a wait of its own, so its " Cancel " cancels it.
            loggingOn = m_waiting;
        } else {
            setInitialFocus();
        }
    } else if (kind == kAccountKindOrganisation) {
        VLOG << "Portal returned Acct Logon Info type: ServerFederatedIdentity. Now ask Portal for auth URL.";
        VClientManager& session = m_host.managerSession();
        // The logon kind is set on the session before the request goes out. The server's answer
        // arrives in onSetupPortalLogonResp, which opens the browser.
        session.setLogonKind(MgrApi::kLogonKindEmail);
        session.sendSetupPortalLogon(email);
        // Marks an organisation log-in as pending for this address; onAuthorizationResp drops an
        // answer that does not match it.
        m_portalEmail = email;
        saveCredentials();
        m_orgNotice->show();
    } else if (kind == kAccountKindUnknown) {
        // Called before the message is set, because showLogInWidget clears and hides the message
        // label.
        showLogInWidget();
        m_messageLabel->setText(tr("%1 is not a registered account").arg(m_emailEdit->text()));
        m_messageLabel->show();
    }
    // Ends the account wait unless onLogInButton has just started one of its own. If that call
    // returned without waiting, loggingOn is false and the timer is stopped here as well.
    if (!loggingOn) {
        m_waitTimer.stop();
        m_waiting = false;
        update();
    }
}

// Has three outcomes: cancel a running wait, remember the press and connect when there is no link,
// or check the password and log on. The second comes back here through onManagerConnected once the
// link is up.
void LogonWidget::onLogInButton()
{
    VLOG << "onLogInButton";
    // Cleared first because startWaiting uses it to choose which page's button turns into Cancel.
    m_keyLogon = false;
    if (m_waiting) {
        VLOG << "waiting, cancel log in and connectToMgr";
        stopWaiting();
        m_host.onCancelLogIn();
        m_host.connectToMgr();
        return;
    }
    if (!isLinkUp()) {
        VLOG << "Not connected to MS, attempting conx before sign in.";
        // The flag is cleared so that stopWaiting resets the buttons without reporting a timeout.
        // startWaiting comes last, since stopWaiting would end the new wait.
        m_timedOut = false;
        m_pendingLogIn = true;
        stopWaiting();
        m_host.onCancelLogIn();
        m_host.connectToMgr();
        startWaiting();
        return;
    }
    VLOG << "already connected to MS, proceed with login";
    if (!gIsVessra) {
        const QString pwd = password();
        // The field's own label counts as no password. password() is trimmed, so a field holding
        // nothing but blanks is refused too.
        if (pwd.isEmpty() || pwd == tr("Password")) {
            showMessage(tr("Missing password"));
            return;
        }
        saveCredentials();
    }
    // The wait starts before the signal, so a slot that runs directly and ends the log-on finds a
    // wait to end; in the other order the wait would begin after its own end.
    startWaiting();
    emit logon();
}

void LogonWidget::delayedConnectToMgr()
{
    VLOG << "delayedConnectToMgr";
    m_host.connectToMgr();
}

// ---- Waiting ----

void LogonWidget::startWaiting()
{
    if (m_keyLogon) {
        m_keyPage->showCancel();
        m_logInButton->setEnabled(false);
    } else {
        m_keyPage->enterButton()->setEnabled(false);
        QPushButton* pending = m_logInButton;
        if (m_waitingForAccountInfo) {
            VLOG << "waitingForAccountInfo";
            pending = m_nextButton;
        }
        pending->setText(cancelText());
        pending->setToolTip(tr("Cancel"));
    }
    m_waiting = true;
    m_elapsedMs = 0;
    m_waitLimitMs = kWaitLimitMs;
    m_waitTimer.start(kWaitTickMs);
}

// Advances the spinner and checks the limit on each tick. The limit must be exceeded, not just
// reached: a tick that lands exactly on m_waitLimitMs still goes on.
void LogonWidget::onTimer()
{
    m_elapsedMs += kWaitTickMs;
    m_spinnerAngle += kSpinnerStepDegrees;
    // Past a full turn the angle restarts at one step rather than 0, because 360 degrees has
    // already been drawn and 0 would show the same picture twice.
    if (m_spinnerAngle > 360.0)
        m_spinnerAngle = kSpinnerStepDegrees;
    // An organisation log-in has no limit here, as the user may need any amount of time in the
    // browser; it ends by an answer, a cancel or a connection failure.
    if (m_accountKind != kAccountKindOrganisation && m_elapsedMs > m_waitLimitMs) {
        m_timedOut = true;
        stopWaiting();
        return;
    }
    update();
}

// Ends a wait for any reason and puts back all three buttons, whichever was showing Cancel. It
// reports a failure only when m_timedOut is set, so callers that cancel on purpose clear that flag
// beforehand.
void LogonWidget::stopWaiting()
{
    m_waitTimer.stop();
    m_waiting = false;
    // Any ended wait also ends automatic log-on: the next account answer then shows the password
    // page and leaves Log in to the user.
    m_autoLogon = false;
    m_logInButton->setText(tr("Log in"));
    m_logInButton->setAccessibleName(tr("Log in"));
    m_logInButton->setToolTip(tr("Log in"));
    m_logInButton->setEnabled(true);
    m_nextButton->setText(tr("Next"));
    m_nextButton->setAccessibleName(tr("Next"));
    m_nextButton->setToolTip(tr("Next"));
    m_nextButton->setEnabled(true);
    m_keyPage->restoreEnterButton();
    update();
    if (m_timedOut) {
        // A wait that ran out is reported once; a later cancel finds the flag cleared.
        m_timedOut = false;
        if (m_accountKind == kAccountKindOrganisation)
            m_host.onLogonFailed(kOrganisationTimedOutCode, 0,
                tr("The organization log in did not complete in the expected time. Please try again."), QString());
        else
            m_host.onLogonFailed(kWaitTimedOutCode, 0,
                tr("Unable to connect to Ostrel Palvek. Please verify your network is working and if so,"), QString());
    }
}

// Resumes at most one action for each connection, in the order Next, Log in, key log-on, forgotten
// password. With Next and Log in both pending, Next runs and the Log in flag stays set.
void LogonWidget::onManagerConnected(bool connected)
{
    if (!connected)
        return;
    // The first action that waited for the link runs again.
    bool* flag = m_pendingNext    ? &m_pendingNext
        : m_pendingLogIn          ? &m_pendingLogIn
        : m_pendingKeyLogon       ? &m_pendingKeyLogon
        : m_pendingForgotPassword ? &m_pendingForgotPassword
                                  : nullptr;
    if (flag) {
        // The wait for the link is ended by hand before the action runs again. With m_waiting
        // still set, the button slots would cancel instead of continuing; stopWaiting would also
        // switch off automatic log-on.
        m_waitTimer.stop();
        m_waiting = false;
        *flag = false;
        if (flag == &m_pendingNext)
            onNextButton();
        else if (flag == &m_pendingLogIn)
            onLogInButton();
        else if (flag == &m_pendingKeyLogon)
            onLogInWithKeyButton();
        else
            onForgotPassword();
        return;
    }
    // Nothing was pending and nothing is waiting, so a leftover Cancel text on either button is
    // put back.
    if (!m_waiting) {
        m_nextButton->setText(tr("Next"));
        m_logInButton->setText(tr("Log in"));
    }
}

// Serves both a real failure and a cancel of Next. It ends the wait, tells the host to drop the
// log-in and schedules delayedConnectToMgr; calling it again while that timer runs restarts the
// delay, so attempts do not pile up.
void LogonWidget::onConnectionFailed()
{
    onClosePortalLogonBrowserWindow();
    if (m_accountKind == kAccountKindOrganisation)
        m_autoLogon = false;
    // Whatever organisation log-in was under way is over; a late answer to it completes nothing.
    m_portalEmail.clear();
    stopWaiting();
    m_host.onCancelLogIn();
    m_orgNotice->hide();
    m_reconnectTimer.start(kReconnectDelayMs);
}

// Unlike stopWaiting, this leaves m_autoLogon and the Next button alone and reports no timeout.
void LogonWidget::onLogonSucceeded()
{
    m_waitTimer.stop();
    m_waiting = false;
    m_logInButton->setText(tr("Log in"));
    m_logInButton->setToolTip(tr("Log in"));
    m_logInButton->setEnabled(true);
    m_keyPage->restoreEnterButton();
    update();
}

// ---- Pages, fields and focus ----

void LogonWidget::showLogInWidget()
{
    m_pendingNext = m_pendingLogIn = m_pendingKeyLogon = m_pendingForgotPassword = false;
    m_keyLogon = false;
    m_portalEmail.clear();
    m_backButton->hide();
    m_passwordPage->hide();
    m_keyPage->hide();
    m_emailPage->show();
    m_keyPage->setKeyText(QString());
    m_nextButton->setText(tr("Next"));
    m_nextButton->setToolTip(tr("Next"));
    m_nextButton->show();
    m_createAccount->show();
    m_messageLabel->clear();
    m_messageLabel->hide();
    m_rememberMe->setVisible(isEmailAddress(m_emailEdit->text()));
    m_container->show();
    m_orgNotice->hide();
    m_waitingForAccountInfo = false;
}

// Connected to textEdited, which Qt emits for user input and not for setText, so filling in a
// remembered address does not come through here. Emptying the address also drops the password that
// belonged to it.
void LogonWidget::onEmailEdited(const QString& text)
{
    if (text.isEmpty()) {
        m_passwordEdit->clear();
        m_rememberMe->hide();
    } else {
        m_rememberMe->setVisible(isEmailAddress(text));
    }
    if (m_messageLabel->isVisible()) {
        m_messageLabel->hide();
        m_messageLabel->clear();
    }
}

// Puts the focus where the user has to act next: the address if it is empty, otherwise Next on the
// e-mail page, or the password field or Log in on the password page, depending on whether a
// password is there.
void LogonWidget::setInitialFocus()
{
    if (m_emailEdit->text().isEmpty())
        m_emailEdit->setFocus(Qt::OtherFocusReason);
    else if (!m_emailPage->isHidden())
        m_nextButton->setFocus(Qt::OtherFocusReason);
    else if (!m_passwordPage->isHidden()) {
        if (m_passwordEdit->text().isEmpty())
            m_passwordEdit->setFocus(Qt::OtherFocusReason);
        else
            m_logInButton->setFocus(Qt::OtherFocusReason);
    }
}

// Acts only when the last account answer was a password account, so the focus is not pulled to the
// password field during an organisation log-in.
void LogonWidget::clearPassword()
{
    if (m_accountKind != kAccountKindPassword)
        return;
    m_passwordEdit->clear();
    m_passwordEdit->setFocus(Qt::OtherFocusReason);
}

QString LogonWidget::email() const
{
    return m_emailEdit->text().trimmed();
}

QString LogonWidget::password() const
{
    return m_passwordEdit->text().trimmed();
}

// Shown once for each account creation: onCreateAccount resets the flag, and until then a repeated
// call changes neither the fields nor the screen.
void LogonWidget::showAccountCreatedNotice(const QString& email, const QString& password)
{
    if (m_accountCreatedNoticeShown)
        return;
    showMessage(tr("Your account has been created and an email has been sent. Before you log in you must validate "
                   "your account by opening your email and activating the account."));
    m_accountCreatedNoticeShown = true;
    m_emailEdit->setText(email);
    m_passwordEdit->setText(password);
}

// Keeps this page's code and the key page's list in step. The other direction is covered in
// onLogInWithKeyButton, which copies the user's choice back.
void LogonWidget::setLanguage(const QString& code)
{
    m_languageCode = code;
    m_keyPage->setLanguage(code);
}

// ---- Forgot password and create account ----

void LogonWidget::onForgotPassword()
{
    VLOG << "onForgotPassword";
    if (!isLinkUp()) {
        stopWaiting();
        m_host.onCancelLogIn();
        m_host.connectToMgr();
        m_pendingForgotPassword = true;
        startWaiting();
        return;
    }
    const QString address = m_emailEdit->text().trimmed();
    if (address.isEmpty()) {
        showMessage(tr("You must supply your email to reset your password."));
        return;
    }
    // This counter is shared with the log-on wait, so starting either one sets the count back to
    // zero.
    m_elapsedMs = 0;
    m_resetTimer.start(kWaitTickMs);
    m_host.onForgotPassword(address);
    m_forgotPassword->setEnabled(false);
}

// Gives the button back when no answer came within the limit. No message is shown, and the user
// can simply ask again.
void LogonWidget::onGetPwdTimer()
{
    m_elapsedMs += kWaitTickMs;
    if (m_elapsedMs > kResetWaitLimitMs)
        onPasswordResetDone();
}

void LogonWidget::onPasswordResetDone()
{
    m_resetTimer.stop();
    m_forgotPassword->setEnabled(true);
}

// Opens the account page in the browser and returns to the e-mail page. Resetting the flag lets
// showAccountCreatedNotice speak again for the new account.
void LogonWidget::onCreateAccount()
{
    const QString address = clientUrl(QStringLiteral("CreateAccount"));
    m_accountCreatedNoticeShown = false;
    const QUrl url(address, QUrl::TolerantMode);
    VLOG << "Create an account, url = " << url.scheme() << "://" << url.host();
    openServerLink(url);
    m_messageLabel->hide();
    m_messageLabel->clear();
    showLogInWidget();
}

// ---- Help and window ----

void LogonWidget::onHelpMenu()
{
    m_helpMenu->exec(QCursor::pos());
}

void LogonWidget::onToggleMaximized()
{
    m_host.onShowMaximized();
}

// ---- Organisation log-in ----

void LogonWidget::onSetupPortalLogonResp(const QString&, const QString& portalValue, const QString& address)
{
    m_portalValue = portalValue;
    const QUrl url(address, QUrl::TolerantMode);
    // The address may carry a one-time token: only its scheme and host go to the log.
    VLOG << "onSetupPortalLogonResp - OPEN BROWSER for user auth, url = " << url.scheme() << "://" << url.host();
    openServerLink(url);
    m_messageLabel->clear();
    m_messageLabel->hide();
    startWaiting();
}

// Final step of the organisation log-in, with 0 as the success code. The address must equal the
// pending one, ignoring case and outer spaces; an answer after a cancel finds m_portalEmail empty
// and is dropped.
void LogonWidget::onAuthorizationResp(const QString& email, int responseCode, const QString& authKey)
{
    VLOG << "LogonWidet::onAuthorizationResp: aEmail[" << email << "], aResponseCode[" << responseCode << "]";
    if (m_portalEmail.isEmpty() || email.trimmed().compare(m_portalEmail.trimmed(), Qt::CaseInsensitive) != 0) {
        VLOG << "No organisation log in is pending for this address; the authorization answer is dropped";
        return;
    }
    onClosePortalLogonBrowserWindow();
    if (responseCode == 0) {
        VLOG << "Portal authentication SUCCEEDED.  Now use auth key to logon";
        saveCredentials();
        m_authKey = authKey;
        // Cleared before the logon is sent, so a second answer for the same address no longer
        // matches.
        m_portalEmail.clear();
        m_host.managerSession().sendCompleteServerSideLogon(m_portalValue, m_authKey, Guid());
        // Only the timer stops. m_waiting stays set until the log-on ends, so pressing Next still
        // cancels.
        m_waitTimer.stop();
        return;
    }
    VLOG << "Portal authentication FAILED";
    showMessage(tr("Log in using your organization authentication failed"));
    m_authKey.clear();
    showLogInWidget();
    stopWaiting();
}

// Sends the stored key again, this time with the session's guid where the first logon passed an
// empty one. The key is kept after use, so this works repeatedly until clearAuthKey empties it;
// without a key nothing is sent.
void LogonWidget::sendAuthKeyLogon()
{
    if (m_authKey.isEmpty())
        return;
    VClientManager& session = m_host.managerSession();
    session.sendCompleteServerSideLogon(m_portalValue, m_authKey, session.sessionGuid());
}

void LogonWidget::clearAuthKey()
{
    m_authKey.clear();
}

void LogonWidget::onLaunchPortalLogonBrowserFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    VLOG << "LogonWidet::onLaunchPortalLogonBrowserFinished: exitCode[" << exitCode << "], exitStatus["
         << int(exitStatus) << "]";
    onCheckForPortalLogonBrowser();
}

void LogonWidget::onClosePortalLogonBrowserWindow() { }

void LogonWidget::onCheckForPortalLogonBrowser() { }

// ---- Key page ----

void LogonWidget::onUseKey(const QString& aKey)
{
    m_container->hide();
    m_keyPage->setKeyText(aKey);
    m_keyPage->restoreEnterButton();
    m_keyPage->show();
    m_backButton->show();
}

// Switches pages and nothing else: the key text, the Enter button and the Back button stay as they
// were, unlike in onUseKey.
void LogonWidget::showKeyPage()
{
    m_container->hide();
    m_keyPage->show();
}

void LogonWidget::setKey(const QString& key)
{
    m_keyPage->setKeyText(key);
}

void LogonWidget::setKeyUserName(const QString& name)
{
    m_keyPage->setUserName(name);
}

QString LogonWidget::keyText() const
{
    return m_keyPage->keyText().trimmed();
}

QString LogonWidget::keyUserName() const
{
    return m_keyPage->userName().trimmed();
}

void LogonWidget::setKeyLogInButtonVisible(bool visible)
{
    m_keyPage->setEnterButtonVisible(visible);
}

// Key page counterpart of onLogInButton with the same three outcomes. The terms, name and key are
// checked only once the link is up, so after a reconnect the values present at that moment count.
void LogonWidget::onLogInWithKeyButton()
{
    VLOG << "onLogInWithKeyButton";
    // Set before any wait starts, so that startWaiting turns the key page's button into Cancel and
    // disables Log in.
    m_keyLogon = true;
    if (m_waiting) {
        stopWaiting();
        m_host.onCancelLogIn();
        m_host.connectToMgr();
        return;
    }
    if (!isLinkUp()) {
        m_pendingKeyLogon = true;
        m_timedOut = false;
        stopWaiting();
        m_host.onCancelLogIn();
        m_host.connectToMgr();
        startWaiting();
        return;
    }
    if (!m_keyPage->termsAccepted()) {
        showMessage(tr("You must accept the \"Ostrel Terms of use\" to enter"));
        return;
    }
    const QString name = m_keyPage->userName().trimmed();
    if (name.isEmpty() || name == tr("User Name")) {
        showMessage(tr("Please enter a user name."));
        return;
    }
    // In recording bot mode the key comes from the global setting and the field is ignored; the
    // name and the terms are still required.
    const QString key = gRecordingBot ? gRecordingBotKey.trimmed() : m_keyPage->keyText().trimmed();
    if (key.isEmpty() || key == tr("Event Key")) {
        showMessage(tr("Please enter a key."));
        return;
    }
    saveCredentials();
    startWaiting();
    // The choice is taken over and passed to the host before the logon signal, so the language
    // change is requested ahead of the log-on.
    m_languageCode = m_keyPage->languageCode();
    m_host.changeLanguage(m_languageCode);
    emit logon();
}

// ---- Remembered credentials ----

SecretName LogonWidget::rememberedPasswordSecret(const QString& account)
{
    return { QString::fromLatin1(kValidationKey), gIMServer, account };
}

// Fills the pages from the settings at once, while the password may arrive later from the secret
// store. Without the "saveit" mark nothing is filled in and automatic log-on stays as it was.
void LogonWidget::loadRememberedCredentials()
{
    PVQSettings settings;
    settings.beginGroup(QString::fromLatin1(kSettingsGroup));
    m_saved = settings.value(QString::fromLatin1(kSaveItKey), false).toBool();
    if (!m_saved) {
        // A password an older client left without "saveit" is never read: it goes, wherever it is kept.
        if (settings.contains(QString::fromLatin1(kValidationKey)))
            SecretStore::instance().remove(
                rememberedPasswordSecret(settings.value(QString::fromLatin1(kAccountNameKey)).toString()));
        return;
    }
    m_rememberMe->setChecked(true);
    const QString userName = settings.value(QString::fromLatin1(kUserNameKey)).toString();
    if (!userName.isEmpty())
        m_keyPage->setUserName(userName);
    // The stored value may be text: QVariant turns "false", "0" and an empty string into false and
    // other text into true.
    m_autoLogon = settings.value(QString::fromLatin1(kAutoLogonKey), QStringLiteral("false")).toBool();
    const QString account = settings.value(QString::fromLatin1(kAccountNameKey)).toString();
    if (!account.isEmpty()) {
        m_emailEdit->setText(account);
        m_rememberMe->setVisible(isEmailAddress(account));
    }
    // The password comes from the secret store when it answers; one typed meanwhile is kept.
    m_passwordLoading = true;
    const SecretName name = rememberedPasswordSecret(account);
    SecretStore::instance().whenLoaded({ name }, this, [this, name] {
        m_passwordLoading = false;
        const QString pwd = SecretStore::instance().value(name);
        if (!pwd.isEmpty() && m_passwordEdit->text().isEmpty())
            m_passwordEdit->setText(pwd);
        // tryAutoLogon was called while the password was loading and left this flag; the log-on it
        // postponed continues now, after the field has been filled.
        if (m_autoLogonWaiting) {
            m_autoLogonWaiting = false;
            continueAutoLogon();
        }
    });
}

// Runs before each log-on. With the box unchecked it erases what was stored instead. Empty values
// do not overwrite: a missing user name or password leaves the stored one in place.
void LogonWidget::saveCredentials()
{
    if (!m_rememberMe->isChecked()) {
        forgetCredentials();
        return;
    }
    PVQSettings settings;
    settings.beginGroup(QString::fromLatin1(kSettingsGroup));
    m_saved = true;
    settings.setValue(QString::fromLatin1(kSaveItKey), true);
    const QString userName = m_keyPage->userName().trimmed();
    if (!userName.isEmpty())
        settings.setValue(QString::fromLatin1(kUserNameKey), userName);
    const QString before = settings.value(QString::fromLatin1(kAccountNameKey)).toString();
    // The password belongs to the address in the field, or to the stored account when the field
    // holds none. With A stored and B typed, A's password is removed and B's stored under B; with
    // a key typed, the owner stays A.
    QString owner = before;
    const QString account = m_emailEdit->text().trimmed();
    if (isEmailAddress(account)) {
        settings.setValue(QString::fromLatin1(kAccountNameKey), account);
        owner = account;
    }
    settings.endGroup();
    SecretStore& secrets = SecretStore::instance();
    // Only the remembered account's password is kept.
    if (owner != before)
        secrets.remove(rememberedPasswordSecret(before));
    const QString pwd = password();
    if (!pwd.isEmpty())
        secrets.store(rememberedPasswordSecret(owner), pwd);
}

// Erases the names and the password but records the box's state under "saveit", so the next start
// knows not to fill anything in.
void LogonWidget::forgetCredentials()
{
    m_saved = m_rememberMe->isChecked();
    PVQSettings settings;
    settings.beginGroup(QString::fromLatin1(kSettingsGroup));
    // Read before the entry is removed below, because the password's name in the secret store is
    // built from the account.
    const QString account = settings.value(QString::fromLatin1(kAccountNameKey)).toString();
    settings.setValue(QString::fromLatin1(kSaveItKey), m_saved);
    settings.remove(QString::fromLatin1(kUserNameKey));
    settings.remove(QString::fromLatin1(kAccountNameKey));
    settings.endGroup();
    // "validation" goes with it, from the settings file and the secret store.
    SecretStore::instance().remove(rememberedPasswordSecret(account));
}

// Connected to clicked, which Qt emits for a user's click and not for setChecked, so ticking the
// box while loading does not save. Unticking also clears the password and the key page's user
// name; the address stays.
void LogonWidget::onRememberMeClicked(bool checked)
{
    if (checked) {
        saveCredentials();
        return;
    }
    forgetCredentials();
    m_passwordEdit->clear();
    m_keyPage->setUserName(QString());
}

void LogonWidget::tryAutoLogon()
{
    VLOG << "tryAutoLogon";
    // The remembered password is still being read: the log-on goes on when the store answers (within its
    // bound), so it never starts without the password it would have had.
    if (m_passwordLoading) {
        m_autoLogonWaiting = true;
        return;
    }
    continueAutoLogon();
}

// Automatic log-on takes the same path as the user: Next, the account answer, then Log in if a
// password is present. When it is off, only the focus is set; when it is on with no address,
// nothing happens.
void LogonWidget::continueAutoLogon()
{
    if (!m_autoLogon) {
        setInitialFocus();
        return;
    }
    if (!m_emailEdit->text().isEmpty())
        onNextButton();
}

// ---- Look ----

void LogonWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    // drawRect draws its right and bottom lines one pixel beyond the given size, so the rectangle
    // is reduced by one to stay inside the widget. The layout's 1-pixel margin keeps the children
    // off this frame.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_waiting)
        return;
    const QImage spinner = QImage(QString::fromLatin1(kSpinnerImage))
                               .scaledToHeight(qMax(1, m_backButton->height()), Qt::SmoothTransformation);
    const QPoint backTop = m_backButton->mapTo(this, QPoint(0, 0));
    // Level with the Back button, near the right edge. With a width of 400 and a spinner 40 wide,
    // the centre is at 370 and the image spans 350 to 390, leaving a quarter of its width free.
    const QPointF centre(width() - 0.75 * spinner.width(), backTop.y() + spinner.height() / 2.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the centre before rotating, then drawing at minus half the size, makes
    // the image turn about its own middle.
    painter.translate(centre);
    painter.rotate(m_spinnerAngle);
    painter.drawImage(QPointF(-spinner.width() / 2.0, -spinner.height() / 2.0), spinner);
}

// Applies the current screen's scale to everything on the page. Sizes are computed from the
// unscaled values, so it can be run again after each scale change.
void LogonWidget::refreshUI()
{
    const double s = uiScaleFactor(screen());
    // Stored first, because pushButtonStyleSheet reads it through scaleFactor() for the buttons
    // here and on the key page.
    m_scaleFactor = s;
    m_logo->setPixmap(scaledPixmap(QString::fromLatin1(kLogoImage), m_logoSize, s));
    setScaledIconAndSize(m_settingsButton, m_buttonSize, m_iconSize, QString::fromLatin1(kSettingsImage), s);
    setScaledIconAndSize(m_helpButton, m_buttonSize, m_iconSize, QString::fromLatin1(kHelpImage), s);
    setScaledIconAndSize(m_backButton, m_buttonSize, m_backIconSize, QString::fromLatin1(kBackImage), s);
    m_header->layout()->setContentsMargins(scaled(10, s), scaled(25, s), scaled(10, s), scaled(10, s));
    // The inner column keeps its 10-pixel margins, scaled: a 25-pixel top would push the key page past the
    // preferred height at a factor of 1 and cut off the bottom row.
    m_innerColumn->setContentsMargins(scaled(10, s), scaled(10, s), scaled(10, s), scaled(10, s));
    const int inner[4] = { scaled(10, s), scaled(10, s), scaled(4, s), scaled(4, s) };
    for (QGroupBox* box : { m_emailBox, m_passwordBox, m_emailShownBox }) {
        // The box that only displays the address gets a 1-pixel border; the two that take input
        // get 2.
        box->setStyleSheet(groupBoxStyleSheet(box == m_emailShownBox ? 1 : 2, s));
        box->layout()->setContentsMargins(inner[0], inner[1], inner[2], inner[3]);
    }
    m_nextButton->setStyleSheet(pushButtonStyleSheet(this));
    m_logInButton->setStyleSheet(pushButtonStyleSheet(this));
    m_rememberMe->setStyleSheet(checkBoxStyleSheet(m_rememberMe));
    m_keyPage->refreshUI();
}
