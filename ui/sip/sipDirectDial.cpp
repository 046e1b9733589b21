#include "ui/sip/sipDirectDial.h"

#include "base/userPrefs.h"
#include "ui/sip/sipAudioMain1.h"
#include "ui/sip/sipAudioMain2.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSettingsGroup = QStringLiteral("Settings");
const QString kPhoneNumberKey = QStringLiteral("DirectDialPhoneNumber");
// A North American number without its country code.
constexpr int kDigits = 10;

QString formText(const char* text)
{
    return QCoreApplication::translate("SipDirectDial", text);
}

QLabel* sizedLabel(const QString& text, int points, QWidget* parent, const char* name)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSize(points);
    l->setFont(f);
    return l;
}

} // namespace

void Ui::SipDirectDial::setupUi(QWidget* area)
{
    auto* layout = new QVBoxLayout(area);
    label_6 = sizedLabel(formText("Direct Dial A Single Phone Number"), 12, area, "label_6");
    layout->addWidget(label_6);
    auto* numberRow = new QHBoxLayout;
    label_5 = sizedLabel(formText("Phone Number:"), 12, area, "label_5");
    numberRow->addWidget(label_5);
    numberRow->addStretch();
    phoneNumber = new QLineEdit(area);
    phoneNumber->setObjectName(QStringLiteral("phoneNumber"));
    phoneNumber->setMinimumWidth(160);
    numberRow->addWidget(phoneNumber);
    layout->addLayout(numberRow);
    label = sizedLabel(formText("*Only US phone numbers with 10 digits "), 10, area, "label");
    layout->addWidget(label);
    auto* buttonRow = new QHBoxLayout;
    makeCallButton = new QPushButton(formText("Make Call"), area);
    makeCallButton->setObjectName(QStringLiteral("makeCallButton"));
    buttonRow->addWidget(makeCallButton);
    buttonRow->addStretch();
    cancelButton = new QPushButton(formText("Cancel"), area);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttonRow->addWidget(cancelButton);
    layout->addLayout(buttonRow);
}

SipDirectDial::SipDirectDial(SipAudioMain1* start)
    : BaseDialog(start)
    , m_start(start)
{
    m_form.setupUi(mainWidget());
    setTitle(tr("Palvek Direct Dial"));
    setWindowTitle(tr("Palvek Direct Dial"));
    connect(m_form.makeCallButton, &QPushButton::clicked, this, &SipDirectDial::onMakeCallButton);
    connect(m_form.cancelButton, &QPushButton::clicked, this, &SipDirectDial::onCancelButton);
    connect(m_form.phoneNumber, &QLineEdit::textChanged, this, &SipDirectDial::onPhoneNumberChanged);
    PVQSettings settings;
    settings.beginGroup(kSettingsGroup);
    m_form.phoneNumber->setText(settings.value(kPhoneNumberKey).toString());
    settings.endGroup();
    onPhoneNumberChanged();
    adjustSize();
}

SipDirectDial::~SipDirectDial() = default;

QString SipDirectDial::digitsOf(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

void SipDirectDial::onPhoneNumberChanged()
{
    m_form.makeCallButton->setEnabled(false);
    m_digits = digitsOf(m_form.phoneNumber->text());
    m_form.makeCallButton->setEnabled(m_digits.size() == kDigits);
}

void SipDirectDial::onMakeCallButton()
{
    if (m_left || m_digits.size() != kDigits)
        return;
    SipAudioMain2* call = m_start->createCallDialog(false);
    call->showRaiseActivate(false);
    hide();
    // The start dialog still holds this dialog: the call goes to the typed number.
    call->onMakeCall();
    m_start->setDirectDialCall();
    leave();
}

void SipDirectDial::onCancelButton()
{
    leave();
}

void SipDirectDial::closeEvent(QCloseEvent* event)
{
    leave();
    event->accept();
}

void SipDirectDial::leave()
{
    hide();
    if (m_left)
        return;
    m_left = true;
    if (m_start->directDial() == this)
        m_start->forgetDirectDial();
    deleteLater();
}
