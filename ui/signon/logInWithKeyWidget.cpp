/*
 * Builds the form for entering with a room key and exposes its values through getters. The button,
 * or Return in the key field, calls LogonWidget::onLogInWithKeyButton, which reads the fields
 * back; the terms and privacy links go to the host instead. One table supplies both the language
 * names shown and the codes behind them, so the two are matched by index. The same button enters
 * and cancels: the sign-on page changes its text through showCancel and restoreEnterButton as a
 * wait starts and ends. Sizes and styles that follow the screen scale are set in refreshUI, not in
 * the constructor.
 */
#include "ui/signon/logInWithKeyWidget.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/signon/logonWidget.h"
#include "ui/signon/signOnHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Language {
    const char* name;
    const char* code;
};

// Row order is the order of the combo box, and both languageCodes and languageNames walk this
// table, so index n means the same language in each. QT_TRANSLATE_NOOP merely marks a name for
// translation; the lookup happens in languageNames, under the same "LogInWithKeyWidget" context.
const Language kLanguages[] = {
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Chinese (Simplified)"), "zh-cn" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Chinese (Traditional)"), "zh-tw" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Czech"), "cs" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Dutch"), "nl" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "English"), "en" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "French"), "fr" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "German"), "de" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Greek"), "el" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Hungarian"), "hu" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Indonesian"), "id" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Italian"), "it" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Japanese"), "ja" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Korean"), "ko" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Polish"), "pl" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Portuguese"), "pt" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Russian"), "ru" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Spanish"), "es" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Thai"), "th" },
    { QT_TRANSLATE_NOOP("LogInWithKeyWidget", "Vietnamese"), "vi" },
};

const char* const kTermsTemplate = "%0 <a style=\" %1\" href=\"#\">%2</a>";
const char* const kTermsLinkColour = "color: #00a982;";
const char* const kPrivacyStyle = "QToolButton{color: #00a982; background-color: none; border: none;}";
constexpr int kFieldMinHeight = 40;

// Rounds to the nearest pixel for the non-negative sizes used here: 10 at a scale of 1.25 gives
// 12.5 + 0.5, cut to 13.
int scaled(int n, double s)
{
    return int(n * s + 0.5);
}

} // namespace

// The host is held by reference and must outlive this widget. A null logonPage is allowed: the
// language then starts as "en" and the key field and button are left unconnected.
LogInWithKeyWidget::LogInWithKeyWidget(SignOnHost& host, LogonWidget* logonPage, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_logonPage(logonPage)
    , m_languageCode(logonPage ? logonPage->languageCode() : QStringLiteral("en"))
{
    m_keyBox = new QGroupBox(QStringLiteral(" ") + tr("Key"), this);
    m_keyEdit = new QLineEdit(m_keyBox);
    m_keyEdit->setMaxLength(kKeyFieldMaxChars);
    m_keyEdit->setAccessibleName(tr("Key"));
    m_keyEdit->setToolTip(tr("Key"));
    auto* keyLayout = new QVBoxLayout(m_keyBox);
    keyLayout->addWidget(m_keyEdit);

    m_nameBox = new QGroupBox(QStringLiteral(" ") + tr("Name"), this);
    m_userNameEdit = new QLineEdit(m_nameBox);
    m_userNameEdit->setMaxLength(kKeyUserNameMaxChars);
    m_userNameEdit->setAccessibleName(tr("User name"));
    m_userNameEdit->setToolTip(tr("User name"));
    auto* nameLayout = new QVBoxLayout(m_nameBox);
    nameLayout->addWidget(m_userNameEdit);

    for (QLineEdit* edit : { m_keyEdit, m_userNameEdit }) {
        edit->setStyleSheet(
            QStringLiteral("QLineEdit { color: #425563; background-color: transparent; border: none;}"));
        edit->setFont(QFont(defaultFontFamily(), 14));
    }
    for (QGroupBox* box : { m_keyBox, m_nameBox })
        box->setFont(sharedFont10pt());

    m_languageLabel = new QLabel(tr("Language"), this);
    m_languageLabel->setFont(sharedFont10pt());
    m_languageList = new QComboBox(this);
    m_languageList->setAccessibleName(tr("Language"));
    m_languageList->setMinimumHeight(kFieldMinHeight);
    m_languageList->addItems(languageNames());
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(m_languageLabel);
    languageRow->addSpacing(10);
    languageRow->addWidget(m_languageList, 1);

    m_enterButton = new QPushButton(tr("Enter room"), this);
    m_enterButton->setAccessibleName(tr("Enter room"));
    m_enterButton->setToolTip(tr("Enter room"));
    m_enterButton->setMinimumSize(120, 40);
    m_enterButton->setFocusPolicy(Qt::StrongFocus);
    m_enterButton->setFont(QFont(defaultFontFamily(), 14));
    auto* enterRow = new QHBoxLayout;
    enterRow->addStretch();
    enterRow->addWidget(m_enterButton);

    m_termsBox = new QCheckBox(this);
    m_termsBox->setAccessibleName(tr("Ostrel Terms of use"));
    m_termsBox->setChecked(true);
    // The markers are filled by plain text replacement, one after another: the lead-in words, the
    // link colour, then the link text. The "#" target is a dummy, since the click is handled in
    // code.
    m_termsLabel = new QLabel(QString::fromLatin1(kTermsTemplate)
                                  .replace(QStringLiteral("%0"), tr("I accept"))
                                  .replace(QStringLiteral("%1"), QString::fromLatin1(kTermsLinkColour))
                                  .replace(QStringLiteral("%2"), tr("Ostrel Terms of use")),
        this);
    m_termsLabel->setToolTip(tr("Open terms of use web page"));
    // With external links off, a click makes the label emit linkActivated, which the constructor
    // connects to the host's onEula; QLabel would otherwise open the target itself.
    m_termsLabel->setOpenExternalLinks(false);
    m_termsLabel->setTextFormat(Qt::RichText);
    m_termsLabel->setFont(sharedFont10pt());
    auto* termsRow = new QHBoxLayout;
    termsRow->addWidget(m_termsBox);
    termsRow->addSpacing(4);
    termsRow->addWidget(m_termsLabel);
    termsRow->addStretch();

    m_privacyButton = new QToolButton(this);
    m_privacyButton->setText(tr("Privacy statement"));
    m_privacyButton->setToolTip(tr("Open privacy statement web page"));
    m_privacyButton->setAutoRaise(true);
    m_privacyButton->setMinimumHeight(24);
    m_privacyButton->setFont(sharedFont10pt());
    m_privacyButton->setStyleSheet(QString::fromLatin1(kPrivacyStyle));
    auto* privacyRow = new QHBoxLayout;
    privacyRow->addWidget(m_privacyButton);
    privacyRow->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(10);
    column->addWidget(m_keyBox);
    column->addSpacing(10);
    column->addWidget(m_nameBox);
    column->addSpacing(10);
    column->addLayout(languageRow);
    column->addStretch();
    column->addLayout(enterRow);
    column->addSpacing(34);
    column->addLayout(termsRow);
    column->addLayout(privacyRow);

    // Return in the key field and a click on the button share one slot. That slot decides between
    // entering and cancelling from its own waiting state, so these connections stay the same while
    // the button reads Cancel.
    if (m_logonPage) {
        connect(m_keyEdit, &QLineEdit::returnPressed, m_logonPage, &LogonWidget::onLogInWithKeyButton);
        connect(m_enterButton, &QPushButton::clicked, m_logonPage, &LogonWidget::onLogInWithKeyButton);
    }
    connect(m_termsLabel, &QLabel::linkActivated, this, [this](const QString&) { m_host.onEula(); });
    connect(m_privacyButton, &QToolButton::clicked, this, [this] { m_host.onPrivacy(); });
    // Has to follow addItems, because selecting an index in an empty combo box has no effect.
    selectLanguage();
}

// Built once, on the first call, and then shared by reference. The codes need no translation, so
// the list can stay fixed while languageNames is rebuilt.
const QStringList& LogInWithKeyWidget::languageCodes()
{
    static const QStringList codes = [] {
        QStringList list;
        for (const Language& l : kLanguages)
            list << QString::fromLatin1(l.code);
        return list;
    }();
    return codes;
}

// Translated afresh on each call, so the result follows the translators installed at that moment.
// The combo box keeps the names it was given in the constructor.
QStringList LogInWithKeyWidget::languageNames()
{
    QStringList names;
    for (const Language& l : kLanguages)
        names << QCoreApplication::translate("LogInWithKeyWidget", l.name);
    return names;
}

// Keeps the code exactly as given, even when the table lacks it; languageCode falls back on this
// stored value.
void LogInWithKeyWidget::setLanguage(const QString& code)
{
    m_languageCode = code;
    selectLanguage();
}

// The match is exact and case-sensitive, and a miss selects English. For example "cs" selects
// index 2, while "DE" is not found and selects index 4, "en"; m_languageCode still holds "DE"
// afterwards.
void LogInWithKeyWidget::selectLanguage()
{
    int index = languageCodes().indexOf(m_languageCode);
    if (index < 0)
        index = languageCodes().indexOf(QStringLiteral("en"));
    m_languageList->setCurrentIndex(index);
}

// Goes from the shown text back to a code by position: with untranslated names, "Dutch" is found
// at index 3 and gives "nl". If the names are now translated differently from those in the list,
// the text is not found and the stored code is returned.
QString LogInWithKeyWidget::languageCode() const
{
    const int index = languageNames().indexOf(m_languageList->currentText());
    return index < 0 ? m_languageCode : languageCodes().at(index);
}

void LogInWithKeyWidget::setKeyText(const QString& text)
{
    m_keyEdit->setText(text);
}

QString LogInWithKeyWidget::keyText() const
{
    return m_keyEdit->text();
}

void LogInWithKeyWidget::setUserName(const QString& name)
{
    m_userNameEdit->setText(name);
}

QString LogInWithKeyWidget::userName() const
{
    return m_userNameEdit->text();
}

bool LogInWithKeyWidget::termsAccepted() const
{
    return m_termsBox->isChecked();
}

// Changes the wording only. The click still reaches the same slot, which cancels because the
// sign-on page is waiting; the added spaces pad the label.
void LogInWithKeyWidget::showCancel()
{
    m_enterButton->setText(QStringLiteral(" ") + tr("Cancel") + QStringLiteral(" "));
    m_enterButton->setToolTip(tr("Cancel"));
    m_enterButton->setAccessibleName(tr("Cancel"));
}

// Enabling matters as much as the text: LogonWidget::startWaiting disables this button while
// another kind of log-on waits, and this call is what gives it back.
void LogInWithKeyWidget::restoreEnterButton()
{
    m_enterButton->setText(tr("Enter room"));
    m_enterButton->setAccessibleName(tr("Enter room"));
    m_enterButton->setToolTip(tr("Enter room"));
    m_enterButton->setEnabled(true);
    // The focus moves only while this page shows; a wait that ends on another page leaves it there.
    if (!isVisible())
        return;
    const QString name = m_userNameEdit->text();
    const QString key = m_keyEdit->text();
    // Text equal to the field's own label counts as not filled in. The name is checked before the
    // key, so with both empty the focus goes to the name.
    if (name.isEmpty() || name == tr("User name"))
        m_userNameEdit->setFocus(Qt::OtherFocusReason);
    else if (key.isEmpty() || key == tr("Key"))
        m_keyEdit->setFocus(Qt::OtherFocusReason);
    else
        m_enterButton->setFocus(Qt::OtherFocusReason);
}

void LogInWithKeyWidget::setEnterButtonVisible(bool visible)
{
    m_enterButton->setVisible(visible);
}

// Each size is computed from its unscaled constant, so repeated calls do not add up. At a scale of
// 1.25 the 40-pixel fields become 50 and the 10 and 4-pixel margins become 13 and 5.
void LogInWithKeyWidget::refreshUI()
{
    const double s = uiScaleFactor(screen());
    for (QWidget* w : { static_cast<QWidget*>(m_userNameEdit), static_cast<QWidget*>(m_keyEdit),
             static_cast<QWidget*>(m_languageList) })
        w->setMinimumHeight(scaled(kFieldMinHeight, s));
    for (QGroupBox* box : { m_keyBox, m_nameBox }) {
        box->setStyleSheet(groupBoxStyleSheet(2, s));
        box->layout()->setContentsMargins(scaled(10, s), scaled(10, s), scaled(4, s), scaled(4, s));
    }
    // Takes its scale from the sign-on page's stored factor rather than from s, so
    // LogonWidget::refreshUI updates that factor before it calls this method.
    m_enterButton->setStyleSheet(pushButtonStyleSheet(m_logonPage));
    m_termsBox->setStyleSheet(checkBoxStyleSheet(m_termsBox));
}
