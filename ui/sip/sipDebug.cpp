#include "ui/sip/sipDebug.h"

#include "base/storedCipher.h"
#include "base/userPrefs.h"
#include "ui/sip/sipAudioMain1.h"
#include "ui/sip/sipAudioMain2.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kSettingsGroup = QStringLiteral("Settings");
const QString kGatewayKey = QStringLiteral("sipDebugGateway");
const QString kProtocolKey = QStringLiteral("sipDebugProtocol");
const QString kUserKey = QStringLiteral("sipDebugUser");
const QString kPasswordKey = QStringLiteral("sipDebugPassword");
const QString kPhoneNumberKey = QStringLiteral("sipDebugPhoneNumber");

QString formText(const char* text)
{
    return QCoreApplication::translate("SipDebug", text);
}

template<class T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

void Ui::SipDebug::setupUi(QDialog* dialog)
{
    // Fixed places, following the screen.
    const double f = dialog->logicalDpiX() / 96.0;
    auto scaled
        = [f](int x, int y, int w, int h) { return QRect(qRound(x * f), qRound(y * f), qRound(w * f), qRound(h * f)); };
    dialog->resize(qRound(400 * f), qRound(284 * f));
    dialog->setWindowTitle(formText("SipDebug"));
    label_6 = named(new QLabel(formText("SipDebug"), dialog), "label_6");
    label_6->setTextFormat(Qt::PlainText);
    QFont heading = label_6->font();
    heading.setPointSize(12);
    label_6->setFont(heading);
    label_6->setAlignment(Qt::AlignCenter);
    label_6->setGeometry(scaled(11, 10, 361, 24));

    auto* formBlock = new QWidget(dialog);
    formBlock->setGeometry(scaled(10, 50, 371, 161));
    auto* form = new QFormLayout(formBlock);
    form->setContentsMargins(0, 0, 0, 0);
    auto row = [&](QLabel*& label, const char* labelName, const char* text, QLineEdit*& edit, const char* editName) {
        label = named(new QLabel(formText(text), formBlock), labelName);
        label->setTextFormat(Qt::PlainText);
        edit = named(new QLineEdit(formBlock), editName);
        form->addRow(label, edit);
    };
    row(label, "label", "FreePBX IP", gateway, "gateway");
    row(label_2, "label_2", "Protocol", protocol, "protocol");
    row(label_3, "label_3", "User Extension", userExt, "userExt");
    row(label_4, "label_4", "Password", password, "password");
    row(label_5, "label_5", "Phone Number", phoneNumber, "phoneNumber");
    password->setEchoMode(QLineEdit::Password);

    auto* buttonBlock = new QWidget(dialog);
    buttonBlock->setGeometry(scaled(11, 220, 371, 51));
    auto* buttons = new QHBoxLayout(buttonBlock);
    buttons->setContentsMargins(0, 0, 0, 0);
    makeCallButton = named(new QPushButton(formText("Make Call"), buttonBlock), "makeCallButton");
    cancelButton = named(new QPushButton(formText("Cancel"), buttonBlock), "cancelButton");
    buttons->addWidget(makeCallButton);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
}

SipDebug::SipDebug(SipAudioMain1* start)
    : QDialog(nullptr)
    , m_start(start)
{
    m_form.setupUi(this);
    connect(m_form.makeCallButton, &QPushButton::clicked, this, &SipDebug::onMakeCallButton);
    connect(m_form.cancelButton, &QPushButton::clicked, this, &SipDebug::onCancelButton);
    const Fields stored = storedFields();
    m_form.gateway->setText(stored.gateway);
    m_form.protocol->setText(stored.protocol);
    m_form.userExt->setText(stored.user);
    m_form.password->setText(stored.password);
    m_form.phoneNumber->setText(stored.phoneNumber);
    if (m_form.protocol->text().isEmpty())
        m_form.protocol->setText(QStringLiteral("TCP"));
}

SipDebug::~SipDebug() = default;

SipDebug::Fields SipDebug::fields() const
{
    return { m_form.gateway->text(), m_form.protocol->text(), m_form.userExt->text(), m_form.password->text(),
        m_form.phoneNumber->text() };
}

SipDebug::Fields SipDebug::storedFields()
{
    PVQSettings settings;
    settings.beginGroup(kSettingsGroup);
    Fields f;
    f.gateway = settings.value(kGatewayKey).toString();
    f.protocol = settings.value(kProtocolKey).toString();
    f.user = settings.value(kUserKey).toString();
    const QVariant password = settings.value(kPasswordKey);
    // Only a hand-edited store holds the password as text.
    f.password
        = password.type() == QVariant::String ? password.toString() : decryptStoredString(password.toByteArray());
    f.phoneNumber = settings.value(kPhoneNumberKey).toString();
    settings.endGroup();
    return f;
}

void SipDebug::storeFields(const Fields& fields)
{
    PVQSettings settings;
    settings.beginGroup(kSettingsGroup);
    settings.setValue(kGatewayKey, fields.gateway);
    settings.setValue(kProtocolKey, fields.protocol);
    settings.setValue(kUserKey, fields.user);
    std::unique_ptr<QByteArray> sealed(encryptStoredString(fields.password));
    // Never the password in the clear: without the cipher nothing is kept.
    settings.setValue(kPasswordKey, sealed ? *sealed : QByteArray());
    settings.setValue(kPhoneNumberKey, fields.phoneNumber);
    settings.endGroup();
}

void SipDebug::onMakeCallButton()
{
    SipAudioMain1* start = m_start;
    if (!start) {
        leave();
        return;
    }
    SipAudioMain2* call = start->createCallDialog(false);
    call->showRaiseActivate(false);
    hide();
    call->onMakeCall();
    leave();
    start->setDebugCall();
}

void SipDebug::onCancelButton()
{
    leave();
}

void SipDebug::leave()
{
    hide();
    if (m_left)
        return;
    m_left = true;
    if (SipAudioMain1* start = m_start)
        if (start->debugDialog() == this)
            start->setDebugDialog(nullptr);
    deleteLater();
}

void SipDebug::closeEvent(QCloseEvent* event)
{
    event->accept();
    leave();
}
