#include "ui/signon/createAccountWidget.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/userPrefs.h"
#include "engine/vClientManager.h"
#include "ui/foundation/countryComboBox.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/signon/logInWithKeyWidget.h"
#include "ui/signon/logonWidget.h"
#include "ui/signon/signOnHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The page is always light: the grey wait symbol (the white one vanishes on it).
const char* const kSpinnerImage = ":sharedWidgets/runningGray.png";
const char* const kBackImage = ":sharedWidgets/back_chevron_white.png";
const char* const kAboutImage = ":sharedWidgets/online.png";
constexpr int kHelpImageId = 9;
constexpr int kHelpHoverFragment = 39;

const char* const kSettingsGroup = "Settings";
const char* const kLangKey = "lang";
const char* const kOptInKey = "optIn";

const char* const kEmailPattern = "[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}$";

// The wait symbol: a 45-pixel square whose centre lies this far right of and below the button's corner.
constexpr double kSpinnerSide = 45.0;
constexpr double kSpinnerOffsetX = 242.5;
constexpr double kSpinnerOffsetY = 17.5;

constexpr int kFieldMinHeight = 40;
constexpr int kOptInLabelMinHeight = 60;
constexpr int kCreateButtonWidth = 200;
constexpr int kCreateButtonHeight = 42;
constexpr int kHelpButtonSide = 30;
constexpr int kHelpIconSide = 20;
constexpr int kBackButtonSide = 30;
constexpr int kBackIconSide = 24;
constexpr int kMaxEmailChars = 100;
constexpr int kMaxPasswordChars = 64;

const QColor kPageColour(240, 240, 240);
const QColor kBandColour(66, 85, 99);

int scaled(double n, double s)
{
    return int(std::lround(n * s));
}

QString fieldStyle(double s)
{
    return QStringLiteral("QLineEdit { color: #425563; background-color: white; border: 1px solid #a9b4bc; "
                          "border-radius: %1px; padding: 0 %2px;}")
        .arg(scaled(4, s))
        .arg(scaled(8, s));
}

QString createButtonStyle(double s)
{
    return QStringLiteral("QPushButton{padding: %1px; color: white; background-color: #01A982; border: none;} "
                          "QPushButton:hover{background-color: rgb(0,179,136);} "
                          "QPushButton:pressed{background-color: #008567;}")
        .arg(scaled(6, s));
}

} // namespace

CreateAccountWidget::CreateAccountWidget(SignOnHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_languageCode(host.userInterfaceLanguage())
{
    setObjectName(QStringLiteral("CreateAccountWidget"));
    m_title = new QLabel(this);
    m_email = new QLineEdit(this);
    m_firstName = new QLineEdit(this);
    m_lastName = new QLineEdit(this);
    m_password = new QLineEdit(this);
    m_confirm = new QLineEdit(this);
    m_languages = new QComboBox(this);
    m_languages->addItems(LogInWithKeyWidget::languageNames());
    m_countries = new CountryComboBox(this);
    m_countries->setCurrentCode(QStringLiteral("US"));
    m_terms = new QCheckBox(this);
    m_acceptLabel = new QLabel(this);
    m_termsButton = new QPushButton(this);
    m_optIn = new QCheckBox(this);
    m_optInLabel = new QLabel(this);
    m_create = new QPushButton(this);
    m_back = new QPushButton(this);
    m_help = new QPushButton(this);

    QFont text(defaultFontFamily(), 11);
    QFont large(defaultFontFamily(), 14);
    QFont link(defaultFontFamily(), 11);
    link.setUnderline(true);
    for (QWidget* w : std::initializer_list<QWidget*> { m_email, m_firstName, m_lastName, m_password, m_confirm,
             m_languages, m_countries, m_acceptLabel, m_optInLabel })
        w->setFont(text);
    m_termsButton->setFont(link);
    m_create->setFont(large);

    m_helpMenu = new QMenu(this);
    QAction* about = m_helpMenu->addAction(QIcon(QString::fromLatin1(kAboutImage)), tr("&About"));
    QAction* documentation = m_helpMenu->addAction(QIcon(themeImagePath(kHelpImageId)), tr("&Documentation"));
    connect(about, &QAction::triggered, this, [this] { m_host.onShowAbout(); });
    connect(documentation, &QAction::triggered, this, [this] { m_host.onDocumentation(); });

    m_spinner = QImage(QString::fromLatin1(kSpinnerImage));

    connect(m_languages, &QComboBox::textActivated, this, &CreateAccountWidget::onLangActivated);
    connect(m_termsButton, &QPushButton::clicked, this, [this] { m_host.onEula(); });
    connect(m_create, &QPushButton::clicked, this, &CreateAccountWidget::onCreate);
    connect(&m_timer, &QTimer::timeout, this, &CreateAccountWidget::onTimer);
    connect(m_back, &QPushButton::clicked, this, &CreateAccountWidget::onBackButton);
    connect(m_help, &QPushButton::clicked, this, &CreateAccountWidget::onHelpMenu);
}

void CreateAccountWidget::buildUi()
{
    const double s = uiScaleFactor(screen());
    m_scale = s;

    m_title->setText(tr("Create a New Account"));
    m_title->setStyleSheet(QStringLiteral("QLabel { color: white;}"));
    m_title->setFont(sharedFont18pt());
    m_title->setAlignment(Qt::AlignCenter);

    const struct {
        QLineEdit* edit;
        const char* text;
        int maxChars;
        bool secret;
    } fields[] = {
        { m_email, QT_TR_NOOP("Email address"), kMaxEmailChars, false },
        { m_firstName, QT_TR_NOOP("First name"), kAccountNameMaxChars, false },
        { m_lastName, QT_TR_NOOP("Last name"), kAccountNameMaxChars, false },
        { m_password, QT_TR_NOOP("Password"), kMaxPasswordChars, true },
        { m_confirm, QT_TR_NOOP("Confirm password"), kMaxPasswordChars, true },
    };
    for (const auto& f : fields) {
        f.edit->setPlaceholderText(tr(f.text));
        f.edit->setAccessibleName(tr(f.text));
        f.edit->setMaxLength(f.maxChars);
        f.edit->setMinimumHeight(scaled(kFieldMinHeight, s));
        f.edit->setStyleSheet(fieldStyle(s));
        if (f.secret)
            f.edit->setEchoMode(QLineEdit::Password);
    }
    for (QComboBox* list : { m_languages, static_cast<QComboBox*>(m_countries) })
        list->setMinimumHeight(scaled(kFieldMinHeight, s));
    m_languages->setAccessibleName(tr("Language"));
    m_countries->setAccessibleName(tr("Country"));

    m_terms->setAccessibleName(tr("Ostrel Terms of Use"));
    m_terms->setChecked(true);
    m_terms->setStyleSheet(checkBoxStyleSheet(m_terms));
    m_acceptLabel->setText(tr("I accept"));
    m_acceptLabel->setStyleSheet(QStringLiteral("QLabel { color: #425563;}"));
    m_termsButton->setText(tr("Ostrel Terms of Use"));
    m_termsButton->setFlat(true);
    m_termsButton->setCursor(Qt::PointingHandCursor);
    m_termsButton->setStyleSheet(QStringLiteral("QPushButton { background-color:none; color: #00a982; border: none; "
                                                "padding: 0px; text-align: left;}"));

    m_optIn->setAccessibleName(tr("Receive email from Ostrel"));
    m_optIn->setChecked(false);
    m_optIn->setStyleSheet(checkBoxStyleSheet(m_optIn));
    m_optInLabel->setText(tr("I would like to receive email about products, service updates, offers or events "
                             "from Ostrel."));
    m_optInLabel->setWordWrap(true);
    m_optInLabel->setMinimumHeight(scaled(kOptInLabelMinHeight, s));
    m_optInLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_optInLabel->setStyleSheet(QStringLiteral("QLabel { color: #425563;}"));
    m_optInLabel->setBuddy(m_optIn);

    m_create->setText(tr("Create Account"));
    m_create->setAccessibleName(tr("Create Account"));
    m_create->setDefault(true);
    m_create->setMinimumSize(scaled(kCreateButtonWidth, s), scaled(kCreateButtonHeight, s));
    m_create->setStyleSheet(createButtonStyle(s));

    m_back->setFlat(true);
    m_back->setToolTip(tr("Back to Log In page"));
    m_back->setAccessibleName(tr("Back to Log In page"));
    m_back->setStyleSheet(QStringLiteral("QPushButton { background-color: none; border: none;}"));
    setScaledIconAndSize(m_back, QSize(kBackButtonSide, kBackButtonSide), QSize(kBackIconSide, kBackIconSide),
        QString::fromLatin1(kBackImage), s);

    m_help->setFlat(true);
    m_help->setToolTip(tr("Help"));
    m_help->setAccessibleName(tr("Help"));
    m_help->setStyleSheet(themeStyleSheet(kHelpHoverFragment));
    setScaledIconAndSize(m_help, QSize(kHelpButtonSide, kHelpButtonSide), QSize(kHelpIconSide, kHelpIconSide),
        themeImagePath(kHelpImageId), s);

    // The band: Back at the left, the title centred over the whole width.
    auto* band = new QWidget(this);
    band->setFixedHeight(scaled(kCreateAccountBandHeight, s));
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(scaled(8, s), 0, scaled(8, s), 0);
    bandRow->addWidget(m_back, 0, Qt::AlignVCenter);
    bandRow->addWidget(m_title, 1);
    bandRow->addSpacing(m_back->width());

    auto* termsRow = new QHBoxLayout;
    termsRow->setSpacing(scaled(4, s));
    termsRow->addWidget(m_terms);
    termsRow->addWidget(m_acceptLabel);
    termsRow->addWidget(m_termsButton);
    termsRow->addStretch();

    auto* optInRow = new QHBoxLayout;
    optInRow->setSpacing(scaled(4, s));
    optInRow->addWidget(m_optIn, 0, Qt::AlignTop);
    optInRow->addWidget(m_optInLabel, 1);

    auto* createRow = new QHBoxLayout;
    createRow->addStretch();
    createRow->addWidget(m_create);
    createRow->addStretch();

    auto* helpRow = new QHBoxLayout;
    helpRow->addStretch();
    helpRow->addWidget(m_help);

    auto* form = new QVBoxLayout;
    form->setContentsMargins(scaled(20, s), scaled(12, s), scaled(20, s), scaled(6, s));
    form->setSpacing(scaled(8, s));
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_email, m_firstName, m_lastName, m_password, m_confirm, m_languages, m_countries })
        form->addWidget(w);
    form->addSpacing(scaled(4, s));
    form->addLayout(termsRow);
    form->addLayout(optInRow);
    form->addLayout(createRow);
    form->addStretch();
    form->addLayout(helpRow);

    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);
    whole->addWidget(band);
    whole->addLayout(form, 1);

    setTabOrder(m_email, m_firstName);
    setTabOrder(m_firstName, m_lastName);
    setTabOrder(m_lastName, m_password);
    setTabOrder(m_password, m_confirm);
    setTabOrder(m_confirm, m_languages);
    setTabOrder(m_languages, m_countries);
    setTabOrder(m_countries, m_terms);
    setTabOrder(m_terms, m_termsButton);
    setTabOrder(m_termsButton, m_optIn);
    setTabOrder(m_optIn, m_create);
    setTabOrder(m_create, m_back);
    setTabOrder(m_back, m_help);

    selectCurrentLanguage();
}

QSize CreateAccountWidget::sizeHint() const
{
    const double s = uiScaleFactor(screen());
    return QSize(scaled(kCreateAccountPageWidth, s), scaled(kCreateAccountPageHeight, s));
}

// ---- Language ----

void CreateAccountWidget::onLangActivated(const QString& text)
{
    m_languageCode = text;
    const QStringList names = LogInWithKeyWidget::languageNames();
    const int index = names.indexOf(text);
    if (index >= 0)
        m_languageCode = LogInWithKeyWidget::languageCodes().at(index);
}

void CreateAccountWidget::selectCurrentLanguage()
{
    int index = LogInWithKeyWidget::languageCodes().indexOf(m_languageCode);
    if (index < 0)
        index = LogInWithKeyWidget::languageCodes().indexOf(QStringLiteral("en"));
    const QString name = LogInWithKeyWidget::languageNames().at(index);
    const int entry = m_languages->findText(name, Qt::MatchFixedString);
    if (entry >= 0)
        m_languages->setCurrentIndex(entry);
}

// ---- The form ----

void CreateAccountWidget::showMessage(const QString& text, bool beep)
{
    new VDialog(this, nullptr, gProductName, text, this, beep);
}

bool CreateAccountWidget::validateForm()
{
    m_firstName->setText(m_firstName->text().trimmed());
    m_lastName->setText(m_lastName->text().trimmed());

    if (!m_email->text().isEmpty()) {
        static const QRegularExpression pattern(
            QString::fromLatin1(kEmailPattern), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = pattern.match(
            m_email->text().trimmed(), 0, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
        if (!match.hasMatch()) {
            showMessage(tr("Email address has invalid format"));
            m_email->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }

    if (m_firstName->text().isEmpty() || m_lastName->text().isEmpty() || m_email->text().isEmpty()) {
        QString text = tr("Incomplete Form.  Please fill in the missing fields:\n ");
        if (m_firstName->text().isEmpty())
            text += tr("First Name\n ");
        if (m_lastName->text().isEmpty())
            text += tr("Last Name\n ");
        if (m_email->text().isEmpty())
            text += tr("Email\n ");
        showMessage(text);
        return false;
    }

    const QString password = m_password->text().trimmed();
    const QString confirmation = m_confirm->text().trimmed();
    if (password.size() < kMinimumPasswordChars || confirmation.size() < kMinimumPasswordChars) {
        showMessage(tr("The minimum password length is 6."));
        return false;
    }
    if (password != confirmation) {
        showMessage(tr("The two passwords do not match."));
        return false;
    }
    if (password.contains(QLatin1Char('<')) || password.contains(QLatin1Char('>'))) {
        showMessage(tr("Passwords cannot contain '<' or '>'"));
        return false;
    }
    if (!m_terms->isChecked()) {
        showMessage(tr("You must accept the\n\"Ostrel Terms of Use\" to create an account."));
        return false;
    }
    return true;
}

void CreateAccountWidget::writeOptIn()
{
    PVQSettings settings;
    settings.beginGroup(QString::fromLatin1(kSettingsGroup));
    settings.setValue(QString::fromLatin1(kOptInKey), m_optIn->isChecked());
    settings.endGroup();
}

void CreateAccountWidget::onCreate()
{
    VClientManager& session = m_host.managerSession();
    if (m_waiting) {
        stopWaiting();
        session.disconnectFromMgr();
        return;
    }
    if (!session.isConnectedToMgr()) {
        VLOG << "CreateAccountWidget::onCreate";
        m_host.connectToMgr();
        return;
    }
    if (!validateForm())
        return;

    m_waiting = true;
    m_elapsedMs = 0;
    if (m_languageCode != m_host.userInterfaceLanguage()) {
        m_host.setUserInterfaceLanguage(m_languageCode);
        {
            PVQSettings settings;
            settings.beginGroup(QString::fromLatin1(kSettingsGroup));
            settings.setValue(QString::fromLatin1(kLangKey), m_languageCode);
            settings.endGroup();
        }
        writeOptIn();
        showMessage(tr("The new language setting will be applied when Palvek is restarted."), false);
    }
    writeOptIn();

    m_create->setText(tr("Cancel"));
    m_create->setAccessibleName(tr("Cancel"));
    m_timer.start(kAccountWaitTickMs);

    const QString first = m_firstName->text().trimmed();
    const QString last = m_lastName->text().trimmed();
    session.sendCreateAccount(m_email->text().trimmed().toLower(), m_password->text().trimmed(), first, last,
        m_languageCode, m_optIn->isChecked(), m_countries->currentCode());
}

// ---- The wait ----

void CreateAccountWidget::onTimer()
{
    m_angle += kAccountSpinnerStepDegrees;
    if (m_angle > 360.0)
        m_angle = kAccountSpinnerStepDegrees;
    m_elapsedMs += kAccountWaitTickMs;
    if (m_elapsedMs > kAccountWaitLimitMs)
        stopWaiting();
    else
        update();
}

void CreateAccountWidget::stopWaiting()
{
    m_timer.stop();
    m_waiting = false;
    m_create->setText(tr("Create Account"));
    m_create->setAccessibleName(tr("Create Account"));
    update();
}

void CreateAccountWidget::resetForm()
{
    m_timer.stop();
    m_waiting = false;
    m_create->setText(tr("Create Account"));
    m_create->setAccessibleName(tr("Create Account"));
    for (QLineEdit* edit : { m_email, m_firstName, m_lastName, m_password, m_confirm })
        edit->clear();
    m_optIn->setChecked(false);
    if (isVisible())
        update();
}

void CreateAccountWidget::onBackButton()
{
    // Leaving the page ends a wait: coming back, the button reads "Create Account" again.
    stopWaiting();
    m_host.onCreateAcctBackBtn();
}

void CreateAccountWidget::onHelpMenu()
{
    m_helpMenu->exec(QCursor::pos());
}

// ---- Look ----

QPointF CreateAccountWidget::spinnerCentre() const
{
    const QPoint corner = m_create->mapTo(this, QPoint(0, 0));
    return QPointF(corner.x() + kSpinnerOffsetX * m_scale, corner.y() + kSpinnerOffsetY * m_scale);
}

void CreateAccountWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kPageColour);
    painter.fillRect(QRect(0, 0, width(), scaled(kCreateAccountBandHeight, m_scale)), kBandColour);
    if (!m_waiting || m_spinner.isNull())
        return;
    const double side = kSpinnerSide * m_scale;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(spinnerCentre());
    painter.rotate(m_angle);
    painter.drawImage(QRectF(-side / 2.0, -side / 2.0, side, side), m_spinner);
}
