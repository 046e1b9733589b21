#include "ui/signon/kioskDialogs.h"

#include "base/globals.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace {

const char* const kLogoImage = ":/sharedWidgets/images/logo/PalvekLogo_128px.png";
const char* const kKioskTitle = QT_TRANSLATE_NOOP("KioskWelcome", "Ostrel Palvek Kiosk");
const char* const kWelcomeStyle = "QDialog {border: 2px solid blue; border-radius:10px;}";
const char* const kTermsPage = "DeviceTermsOfUse";
constexpr int kWelcomeWidth = 417;
constexpr int kWelcomeHeight = 415;
constexpr int kLogoSide = 72;
constexpr int kInnerMargin = 10;
constexpr int kCompleteWidth = 361;
constexpr int kCompleteHeight = 302;
constexpr int kCompleteSideMargin = 14;

constexpr Qt::WindowFlags kKioskWindowHints
    = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;

int scaled(int n, double s)
{
    return int(std::lround(n * s));
}

QString welcomeText(const char* text)
{
    return QCoreApplication::translate("KioskWelcome", text);
}

QString completeText(const char* text)
{
    return QCoreApplication::translate("KioskCompleteReg", text);
}

QLabel* centredLabel(const QString& objectName, const QString& text, int points, QWidget* parent, bool bold = false)
{
    // The device, organisation and key come from the server; the terms label turns itself to rich text.
    QLabel* label = plainLabel(text, parent);
    label->setObjectName(objectName);
    QFont f(defaultFontFamily(), points);
    f.setBold(bold);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// ---- Welcome ----

KioskWelcome::KioskWelcome(SignOnHost* owner, const QString& text, const QString& iconPath)
    : QDialog(nullptr, kKioskWindowHints)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("KioskWelcome"));
    const double s = uiScaleFactor(screen());
    setWindowTitle(welcomeText(kKioskTitle));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAutoFillBackground(false);

    m_welcomeIcon = new QLabel(this);
    m_welcomeIcon->setObjectName(QStringLiteral("welcomeIcon"));
    m_welcomeIcon->setAlignment(Qt::AlignCenter);
    m_welcomeLabel = centredLabel(QStringLiteral("welcomeLabel"), welcomeText("Welcome"), 18, this);
    m_statusLabel
        = centredLabel(QStringLiteral("statusLabel"), welcomeText("Checking registration status..."), 14, this);
    m_keyLabel = centredLabel(QStringLiteral("keyLabel"), welcomeText("Registration Key:"), 12, this);
    m_generatedKeyLabel = centredLabel(QStringLiteral("generatedKeyLabel"), QString(), 30, this, true);
    m_generatedKeyLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_pleaseLabel = centredLabel(QStringLiteral("pleaseLabel"),
        welcomeText("Please give this key to your\n organization administrator."), 12, this);

    auto* keyRow = new QHBoxLayout;
    keyRow->addStretch();
    keyRow->addWidget(m_keyLabel);
    keyRow->addStretch();

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_welcomeIcon, 0, Qt::AlignHCenter);
    m_layout->addWidget(m_welcomeLabel);
    m_layout->addItem(new QSpacerItem(20, scaled(20, s), QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_layout->addWidget(m_statusLabel);
    m_layout->addLayout(keyRow);
    m_layout->addWidget(m_generatedKeyLabel);
    m_layout->addWidget(m_pleaseLabel);
    m_layout->addItem(new QSpacerItem(20, scaled(20, s), QSizePolicy::Minimum, QSizePolicy::Expanding));

    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(QString::fromLatin1(kWelcomeStyle));
    resize(scaled(kWelcomeWidth, s), scaled(kWelcomeHeight, s));
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRect area = primary->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    if (!text.isEmpty())
        m_welcomeLabel->setText(text);
    if (!iconPath.isEmpty()) {
        const QPixmap picture(iconPath);
        m_welcomeIcon->setPixmap(picture);
        m_welcomeIcon->setFixedSize(picture.size());
    } else {
        const int side = scaled(kLogoSide, s);
        m_welcomeIcon->setPixmap(scaledPicture(QString::fromLatin1(kLogoImage), QSize(side, side), s)
                                     .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

KioskWelcome::~KioskWelcome() = default;

void KioskWelcome::setState(int state, const QString& text)
{
    switch (state) {
    case kKioskStateConnecting:
        m_state = kKioskStateConnecting;
        m_keyLabel->hide();
        m_generatedKeyLabel->hide();
        m_pleaseLabel->hide();
        m_statusLabel->setText(welcomeText("Connecting to Manager..."));
        break;
    case kKioskStateGettingKey:
        m_statusLabel->setText(welcomeText("Getting registration key"));
        break;
    case kKioskStateShowingKey:
        m_generatedKeyLabel->setText(text);
        m_state = kKioskStateShowingKey;
        m_keyLabel->show();
        m_generatedKeyLabel->show();
        m_pleaseLabel->show();
        m_statusLabel->hide();
        break;
    default:
        break;
    }
    const int margin = scaled(kInnerMargin, uiScaleFactor(screen()));
    m_layout->setContentsMargins(margin, margin, margin, margin);
    show();
}

void KioskWelcome::setText(const QString& text)
{
    m_statusLabel->setText(text);
    m_statusLabel->show();
}

void KioskWelcome::onBackButton()
{
    QCoreApplication::exit(0);
}

// ---- Completing the registration ----

QString deviceTermsUrl(const QString& baseUrl)
{
    if (baseUrl.endsWith(QLatin1Char('/')))
        return baseUrl + QLatin1String(kTermsPage);
    return baseUrl + QLatin1Char('/') + QLatin1String(kTermsPage);
}

QString deviceTermsSentence(const QString& baseUrl)
{
    const QString target = deviceTermsUrl(baseUrl);
    if (baseUrl.isEmpty() || !isWebAddress(QUrl(target)))
        return completeText("By selecting agree, you agree to the Terms of Use");
    return completeText("By selecting agree, you agree to the <a href=\"%1\">Terms of Use</a>")
        .arg(target.toHtmlEscaped());
}

KioskCompleteRegistration::KioskCompleteRegistration(
    SignOnHost* owner, const QString& organisationName, const QString& deviceName)
    : QDialog(nullptr, kKioskWindowHints)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("KioskCompleteReg"));
    const double s = uiScaleFactor(screen());
    setWindowTitle(completeText(kKioskTitle));
    resize(scaled(kCompleteWidth, s), scaled(kCompleteHeight, s));

    m_title = centredLabel(QStringLiteral("label_completeRegTitle"), completeText("Complete Registration"), 14, this);
    auto* registeredAs = centredLabel(
        QStringLiteral("label_deviceRegisteredTo"), completeText("This device will be registered as:"), 10, this);
    m_devName = centredLabel(QStringLiteral("devName"), deviceName, 12, this);
    auto* to = centredLabel(QStringLiteral("label_to"), completeText("to"), 10, this);
    m_orgName = centredLabel(QStringLiteral("orgName"), organisationName, 12, this);
    m_terms = centredLabel(QStringLiteral("lblTermsOfUse"), deviceTermsSentence(gBaseUrl), 10, this);
    m_terms->setTextFormat(Qt::RichText);
    m_terms->setWordWrap(true);
    // The window is as wide as its form; the sentence wraps only beyond that.
    m_terms->setMinimumWidth(scaled(kCompleteWidth - 2 * kCompleteSideMargin, s));
    m_terms->setTextInteractionFlags(
        Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The address comes from the server: it opens only as a web address.
    m_terms->setOpenExternalLinks(false);
    connect(m_terms, &QLabel::linkActivated, this, [](const QString& link) { openServerLink(link); });

    m_agree = new QPushButton(completeText("Agree"), this);
    m_agree->setObjectName(QStringLiteral("agreeButton"));
    m_back = new QPushButton(completeText("Back"), this);
    m_back->setObjectName(QStringLiteral("backButton"));
    for (QPushButton* b : { m_agree, m_back })
        b->setMinimumWidth(scaled(80, s));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(scaled(20, s));
    buttons->addStretch();
    buttons->addWidget(m_agree);
    buttons->addWidget(m_back);
    buttons->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setSpacing(3);
    column->setContentsMargins(
        scaled(kCompleteSideMargin, s), scaled(9, s), scaled(kCompleteSideMargin, s), scaled(9, s));
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(m_title);
    column->addItem(new QSpacerItem(20, scaled(20, s), QSizePolicy::Minimum, QSizePolicy::Fixed));
    column->addWidget(registeredAs);
    column->addWidget(m_devName);
    column->addWidget(to);
    column->addWidget(m_orgName);
    column->addItem(new QSpacerItem(20, scaled(20, s), QSizePolicy::Minimum, QSizePolicy::Fixed));
    column->addWidget(m_terms);
    column->addItem(new QSpacerItem(20, scaled(20, s), QSizePolicy::Minimum, QSizePolicy::Fixed));
    column->addLayout(buttons);

    connect(m_agree, &QPushButton::clicked, this, &KioskCompleteRegistration::onAgreeButton);
    connect(m_back, &QPushButton::clicked, this, &KioskCompleteRegistration::onBackButton);
    show();
}

KioskCompleteRegistration::~KioskCompleteRegistration() = default;

void KioskCompleteRegistration::onAgreeButton()
{
    emit agreed();
}

void KioskCompleteRegistration::onBackButton()
{
    emit disagreed();
}
