#include "ui/sip/sipAudioMain2.h"

#include "base/log.h"
#include "base/storedCipher.h"
#include "base/userPrefs.h"
#include "protocol/roomApi.h"
#include "ui/models/mgrModel.h"
#include "ui/models/sipConfig.h"
#include "ui/sip/sipAudioMain1.h"
#include "ui/sip/sipDirectDial.h"
#include "ui/sip/sipLync.h"
#include "ui/sip/sipRoomHost.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSettingsGroup = QStringLiteral("Settings");
const QString kPhoneNumberKey = QStringLiteral("DirectDialPhoneNumber");
const QString kDtmfKeys = QStringLiteral("0123456789*#");
// The key texts of the dial pad in telephone order.
const char* const kPadKeys[12] = { "1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#" };
const char* const kPadNames[12] = { "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "bs", "b0", "bp" };

const char* const kCodeButtonStyle = "QToolButton{background-color: transparent; border-color: 1px solid gray;}";
const char* const kPadStyle = "QFrame{background-color: transparent; border: 1px solid gray; border-radius: 4px; }";
const char* const kKeyStyle
    = "QToolButton{background-color: transparent; border: 1px solid gray; border-radius: 4px; color: black; "
      "font-size: 14pt; font-weight: bold; margin:2px; padding: 0px;} QToolButton:hover{border-color: black; "
      "margin:0px; padding: 2px;}";

QString formText(const char* text)
{
    return QCoreApplication::translate("SipMain2", text);
}

SipAudioMain2::Clock& pauseClock()
{
    static SipAudioMain2::Clock clock;
    return clock;
}

int64_t nowMs()
{
    const SipAudioMain2::Clock& clock = pauseClock();
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

QPushButton* pushButton(const char* text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(formText(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QToolButton* toolButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

void Ui::SipMain2::setupUi(QWidget* area)
{
    mainLayout = new QVBoxLayout(area);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    setupLabel = new QLabel(area);
    setupLabel->setObjectName(QStringLiteral("setupLabel"));
    setupLabel->setWordWrap(true);
    setupLabel->setTextFormat(Qt::RichText);
    setupLabel->setText(QStringLiteral("<span style=\" font-size:10pt;\">%1<br/>%2<b>replaceme</b>%3<b>%4</b>%5</span>")
                            .arg(formText("Your audio bridge has been setup!"), formText("You can edit the entry "),
                                formText(" by selecting"), formText(" Manage my audio bridge entries"),
                                formText(" when intiating a call.")));
    mainLayout->addWidget(setupLabel);
    conferenceLabel = new QLabel(formText("Initiating call using entry:"), area);
    conferenceLabel->setObjectName(QStringLiteral("conferenceLabel"));
    conferenceLabel->setWordWrap(true);
    conferenceLabel->setTextFormat(Qt::PlainText);
    mainLayout->addWidget(conferenceLabel);
    // The entry's name, as the user typed it; empty until the dialog has an entry.
    templateName = new QLabel(area);
    templateName->setObjectName(QStringLiteral("templateName"));
    templateName->setTextFormat(Qt::PlainText);
    mainLayout->addWidget(templateName);
    statusBox = new QPlainTextEdit(area);
    statusBox->setObjectName(QStringLiteral("statusBox"));
    statusBox->setReadOnly(true);
    statusBox->setFocusPolicy(Qt::NoFocus);
    statusBox->setMaximumHeight(100);
    // Wide enough for the longest status line on one line.
    statusBox->setMinimumWidth(
        statusBox->fontMetrics().horizontalAdvance(QStringLiteral("Sending Conference ID and Leader Pin")) + 40);
    mainLayout->addWidget(statusBox);
    auto* codeRow = new QHBoxLayout;
    conferenceCodeButton = toolButton(formText("Send conference\n code"), "conferenceCodeButton", area);
    leaderPinButton = toolButton(formText("Send \nleader pin"), "leaderPinButton", area);
    for (QToolButton* b : { conferenceCodeButton, leaderPinButton }) {
        b->setMinimumSize(120, 40);
        codeRow->addWidget(b);
    }
    mainLayout->addLayout(codeRow);
    buttonBox = new QGroupBox(area);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    auto* grid = new QGridLayout(buttonBox);
    for (int i = 0; i < 12; ++i) {
        keys[i] = toolButton(QString::fromLatin1(kPadKeys[i]), kPadNames[i], buttonBox);
        keys[i]->setMinimumSize(48, 40);
        grid->addWidget(keys[i], i / 3, i % 3);
    }
    mainLayout->addWidget(buttonBox);
    hangUpButton = pushButton("Hang up", "hangUpButton", area);
    finishSaveButton = pushButton("Finish and save", "finishSaveButton", area);
    stayConnectedButton = pushButton("Hide and stay connected", "stayConnectedButton", area);
    muteButton = pushButton("Mute on", "muteButton", area);
    unMuteButton = pushButton("Mute off", "unMuteButton", area);
    enableASRButton = pushButton("ASR enabled", "enableASRButton", area);
    disableASRButton = pushButton("ASR disabled", "disableASRButton", area);
    backButton = pushButton("Back", "backButton", area);
    hideButton = pushButton("Show Dial Pad", "hideButton", area);
    cancelButton = pushButton("Close", "cancelButton", area);
    for (QPushButton* b : { hangUpButton, finishSaveButton, stayConnectedButton, muteButton, unMuteButton,
             enableASRButton, disableASRButton, backButton, hideButton, cancelButton })
        mainLayout->addWidget(b);
}

QToolButton* Ui::SipMain2::key(const QString& text) const
{
    for (int i = 0; i < 12; ++i)
        if (text == QLatin1String(kPadKeys[i]))
            return keys[i];
    return nullptr;
}

SipAudioMain2::SipAudioMain2(SipRoomHost* room, bool recording)
    : BaseDialog(room ? room->sipParentWidget() : nullptr)
    , m_room(room)
    , m_recording(recording)
{
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setTitle(tr("Making Call"));
    setWindowTitle(tr("Making Call"));
    m_form.setupUi(mainWidget());
    if (m_recording) {
        setTitle(tr("Recording Dial-In Sequence"));
        setWindowTitle(tr("Recording Dial-In Sequence"));
        m_form.conferenceCodeButton->setText(tr("Send") + QStringLiteral("\n") + tr("Conference Code"));
        m_form.leaderPinButton->setText(tr("Send") + QStringLiteral("\n") + tr("Leader Pin"));
        for (QWidget* w : std::initializer_list<QWidget*> { m_form.conferenceLabel, m_form.templateName,
                 m_form.hideButton, m_form.cancelButton, m_form.hangUpButton })
            w->hide();
        m_form.buttonBox->show();
    } else {
        m_form.hangUpButton->setText(tr("Hang up"));
        // The entry line waits for an entry: a direct or debug call has none to name.
        for (QWidget* w : std::initializer_list<QWidget*> { m_form.buttonBox, m_form.conferenceCodeButton,
                 m_form.leaderPinButton, m_form.finishSaveButton, m_form.conferenceLabel, m_form.templateName })
            w->hide();
    }
    for (QWidget* w :
        std::initializer_list<QWidget*> { m_form.setupLabel, m_form.stayConnectedButton, m_form.muteButton,
            m_form.unMuteButton, m_form.enableASRButton, m_form.disableASRButton, m_form.backButton })
        w->hide();
    m_form.hideButton->setText(tr("Show Dial Pad"));

    connect(m_form.hangUpButton, &QPushButton::clicked, this, &SipAudioMain2::onHangUp);
    connect(m_form.cancelButton, &QPushButton::clicked, this, &SipAudioMain2::onCancelButton);
    connect(m_form.hideButton, &QPushButton::clicked, this, &SipAudioMain2::onHideDialPadButton);
    connect(m_form.conferenceCodeButton, &QToolButton::clicked, this, &SipAudioMain2::onSendConferenceCode);
    connect(m_form.leaderPinButton, &QToolButton::clicked, this, &SipAudioMain2::onSendLeaderPin);
    connect(m_form.finishSaveButton, &QPushButton::clicked, this, &SipAudioMain2::onSaveButton);
    connect(m_form.stayConnectedButton, &QPushButton::clicked, this, &SipAudioMain2::onStayConnectedButton);
    void (SipAudioMain2::*const keySlots[12])() = { &SipAudioMain2::on1, &SipAudioMain2::on2, &SipAudioMain2::on3,
        &SipAudioMain2::on4, &SipAudioMain2::on5, &SipAudioMain2::on6, &SipAudioMain2::on7, &SipAudioMain2::on8,
        &SipAudioMain2::on9, &SipAudioMain2::ons, &SipAudioMain2::on0, &SipAudioMain2::onp };
    for (int i = 0; i < 12; ++i) {
        connect(m_form.keys[i], &QToolButton::clicked, this, keySlots[i]);
        m_form.keys[i]->setStyleSheet(QString::fromLatin1(kKeyStyle));
        // Keys typed on the keyboard reach the dialog, never a focused key.
        m_form.keys[i]->setFocusPolicy(Qt::NoFocus);
    }
    m_form.conferenceCodeButton->setStyleSheet(QString::fromLatin1(kCodeButtonStyle));
    m_form.leaderPinButton->setStyleSheet(QString::fromLatin1(kCodeButtonStyle));
    m_form.buttonBox->setStyleSheet(QString::fromLatin1(kPadStyle));
    setFixedSizeLayout(true);
}

SipAudioMain2::~SipAudioMain2() = default;

void SipAudioMain2::setClock(Clock clock)
{
    pauseClock() = std::move(clock);
}

void SipAudioMain2::setGateway(
    const QString& address, const QString& user, const QString& password, const QString& transport)
{
    m_gatewayAddress = address;
    m_gatewayUser = user;
    m_gatewayPassword = password;
    m_transport = transport;
}

void SipAudioMain2::setEntry(
    const QString& name, const QString& dialingTemplate, const QString& code, const QString& pin)
{
    m_entryName = name;
    m_form.templateName->setText(sipShownEntryName(name));
    if (!m_recording) {
        m_form.conferenceLabel->setVisible(!name.isEmpty());
        m_form.templateName->setVisible(!name.isEmpty());
    }
    m_template = dialingTemplate;
    m_conferenceCode = code;
    m_leaderPin = pin;
}

void SipAudioMain2::appendStatus(const QString& line)
{
    m_form.statusBox->appendPlainText(line);
}

void SipAudioMain2::onMakeCall()
{
    RoomApi* api = m_room ? m_room->sipRoomApi() : nullptr;
    if (!api)
        return;
    SipAudioMain1* start = m_room->sipStartDialog();
    if (start && start->skypeCall()) {
        // The Skype entry is dialled at the number of the first pattern its code holds.
        if (const SipBridgeConfig* gateway = SipAudioMain1::firstGateway(m_room)) {
            for (const SipNameValue& pattern : gateway->pairs) {
                if (m_conferenceCode.contains(pattern.name)) {
                    m_dialInNumber = pattern.value;
                    break;
                }
            }
        }
    }
    m_room->dropBridgeAudioStream();
    if (SipDirectDial* direct = start ? start->directDial() : nullptr) {
        PVQSettings settings;
        settings.beginGroup(kSettingsGroup);
        settings.setValue(kPhoneNumberKey, direct->form().phoneNumber->text());
        settings.endGroup();
        const QString na = QStringLiteral("na");
        api->sendSipMakeCall(na, na, na, na, QStringLiteral("direct8+1") + direct->digits());
        m_form.buttonBox->show();
        m_form.hideButton->hide();
    } else if (SipDebug* debug = start ? start->debugDialog() : nullptr) {
        const SipDebug::Fields fields = debug->fields();
        SipDebug::storeFields(fields);
        api->sendSipMakeCall(QStringLiteral("test") + fields.gateway.trimmed(), fields.protocol, fields.user,
            fields.password, fields.phoneNumber);
        m_form.buttonBox->show();
        m_form.muteButton->show();
        m_form.unMuteButton->show();
    } else {
        // The gateway's user and password stay out of the log.
        VLOG << QStringLiteral("attempting to call: %1").arg(m_dialInNumber);
        api->sendSipMakeCall(m_gatewayAddress, m_transport, m_gatewayUser, m_gatewayPassword, m_dialInNumber);
    }
    m_callPending = true;
    m_room->noteSipCallPlacedHere();
    appendStatus(start && start->debugDialog() ? QStringLiteral("DEBUG: using ES/SG:") : tr("making call"));
    api->setP2PAllowed(false);
}

void SipAudioMain2::onAnswered()
{
    if (m_answered) {
        // The template went out with the first answer; sending it again would dial into the running
        // conference.
        VLOG << QStringLiteral("bridge call answered again: ignored");
        return;
    }
    appendStatus(tr("call answered"));
    m_callPending = false;
    m_answered = true;
    if (!m_recording)
        m_form.cancelButton->setText(tr("Hide"));
    if (m_room)
        m_room->setSipCallActive(true);
    m_lastKeyTime = nowMs();
    if (m_recording)
        m_template = QStringLiteral("PPP");
    else
        sendTemplate();
}

void SipAudioMain2::sendTemplate()
{
    SipAudioMain1* start = m_room ? m_room->sipStartDialog() : nullptr;
    if (start && (start->directDialCall() || start->debugCall()))
        return;
    appendStatus(tr("Sending Conference ID and Leader Pin"));
    RoomApi* api = m_room ? m_room->sipRoomApi() : nullptr;
    if (api && !m_template.isEmpty())
        api->sendSipDtmfData(m_template);
}

void SipAudioMain2::onCallError(int32_t err1, uint32_t err2)
{
    SipAudioMain1* start = m_room ? m_room->sipStartDialog() : nullptr;
    if (err1 == 11) {
        appendStatus(start && start->directDialCall() ? tr("Call Disconnected") : tr("Audio Bridge Disconnected"));
    } else if (err1 == 1) {
        appendStatus(tr("Error: no lines available"));
    } else {
        appendStatus(QStringLiteral("SIP ERRORS! err1 = %1  err2 = %2").arg(err1).arg(err2));
    }
    m_answered = false;
    if (RoomApi* api = m_room ? m_room->sipRoomApi() : nullptr)
        api->setP2PAllowed(true);
}

void SipAudioMain2::sendDtmf(const QString& key)
{
    if (key.size() != 1 || !kDtmfKeys.contains(key))
        return;
    if (m_recording) {
        // One "P" per second boundary since the last key, on a clock that does not wrap at midnight;
        // after a code button the bridge gets five seconds.
        const int64_t now = nowMs();
        int64_t pauses = m_lastKeyTime < 0 ? 0 : now / 1000 - m_lastKeyTime / 1000;
        if (m_afterCode || m_afterPin) {
            m_afterCode = false;
            m_afterPin = false;
            pauses = 5;
        }
        if (pauses >= 1) {
            m_template += QString(int(pauses), QLatin1Char('P'));
            m_lastKeyTime = now;
        }
        m_template += key;
    }
    appendStatus(key);
    if (RoomApi* api = m_room ? m_room->sipRoomApi() : nullptr)
        api->sendSipDtmfData(key);
}

void SipAudioMain2::on0()
{
    sendDtmf(QStringLiteral("0"));
}
void SipAudioMain2::on1()
{
    sendDtmf(QStringLiteral("1"));
}
void SipAudioMain2::on2()
{
    sendDtmf(QStringLiteral("2"));
}
void SipAudioMain2::on3()
{
    sendDtmf(QStringLiteral("3"));
}
void SipAudioMain2::on4()
{
    sendDtmf(QStringLiteral("4"));
}
void SipAudioMain2::on5()
{
    sendDtmf(QStringLiteral("5"));
}
void SipAudioMain2::on6()
{
    sendDtmf(QStringLiteral("6"));
}
void SipAudioMain2::on7()
{
    sendDtmf(QStringLiteral("7"));
}
void SipAudioMain2::on8()
{
    sendDtmf(QStringLiteral("8"));
}
void SipAudioMain2::on9()
{
    sendDtmf(QStringLiteral("9"));
}
void SipAudioMain2::ons()
{
    sendDtmf(QStringLiteral("*"));
}
void SipAudioMain2::onp()
{
    sendDtmf(QStringLiteral("#"));
}

void SipAudioMain2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        onCloseButton();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && kDtmfKeys.contains(text)) {
        sendDtmf(text);
        return;
    }
    BaseDialog::keyPressEvent(event);
}

void SipAudioMain2::onSendConferenceCode()
{
    if (m_recording) {
        appendStatus(tr("sending Conference ID"));
        for (const QChar c : QString(m_conferenceCode))
            sendDtmf(QString(c));
        m_afterCode = true;
    }
    m_form.conferenceCodeButton->hide();
}

void SipAudioMain2::onSendLeaderPin()
{
    if (m_recording) {
        appendStatus(tr("sending Leader Pin"));
        for (const QChar c : QString(m_leaderPin))
            sendDtmf(QString(c));
        m_afterPin = true;
    }
    m_form.leaderPinButton->hide();
}

void SipAudioMain2::onSaveButton()
{
    if (m_recording) {
        m_recording = false;
        m_form.conferenceCodeButton->hide();
        m_form.leaderPinButton->hide();
        appendStatus(QStringLiteral("recorded ") + m_template);
    }
    SipAudioMain1* start = m_room ? m_room->sipStartDialog() : nullptr;
    if (SipAudioManage* manager = start ? start->manager() : nullptr) {
        auto withoutHash = [](QString text) { return text.remove(QLatin1Char('#')); };
        m_entryName = manager->addBridgeRow(
            withoutHash(m_entryName), withoutHash(m_conferenceCode), withoutHash(m_leaderPin), m_template);
        manager->saveBridges();
    }
    appendStatus(m_entryName + tr(" has been saved!"));
    // The form's text names the entry; the name is the user's and is shown as text.
    m_form.setupLabel->setText(
        m_form.setupLabel->text().replace(QStringLiteral("replaceme"), m_entryName.toHtmlEscaped()));
    m_form.setupLabel->show();
    m_form.stayConnectedButton->show();
    m_form.hangUpButton->show();
    for (QWidget* w : std::initializer_list<QWidget*> { m_form.finishSaveButton, m_form.statusBox, m_form.buttonBox,
             m_form.conferenceCodeButton, m_form.leaderPinButton, m_form.cancelButton })
        w->hide();
    m_form.cancelButton->setText(tr("Close"));
}

void SipAudioMain2::onStayConnectedButton()
{
    m_form.conferenceLabel->setVisible(!m_entryName.isEmpty());
    m_form.templateName->setText(sipShownEntryName(m_entryName));
    m_form.templateName->setVisible(!m_entryName.isEmpty());
    m_form.statusBox->show();
    setWindowTitle(tr("In Call"));
    m_form.hideButton->setText(tr("Show Dial Pad"));
    m_form.stayConnectedButton->hide();
    m_form.hideButton->show();
    m_form.cancelButton->show();
    m_form.setupLabel->hide();
    hide();
}

void SipAudioMain2::onHideDialPadButton()
{
    const bool shown = !m_form.buttonBox->isHidden();
    m_form.buttonBox->setVisible(!shown);
    m_form.hideButton->setText(shown ? tr("Show Dial Pad") : tr("Hide Dial Pad"));
}

void SipAudioMain2::onHangUp()
{
    if (RoomApi* api = m_room ? m_room->sipRoomApi() : nullptr)
        api->sendSipHangUp();
    if (m_room)
        m_room->dropBridgeAudioStream();
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_form.conferenceLabel, m_form.buttonBox, m_form.hideButton, m_form.hangUpButton })
        w->hide();
    if (m_room)
        m_room->setSipLevel(0);
    m_form.cancelButton->setText(tr("Close"));
    m_callPending = false;
    m_answered = false;
    if (m_room) {
        m_room->setSipCallActive(false);
        if (RoomApi* api = m_room->sipRoomApi())
            api->setP2PAllowed(true);
    }
    if (!m_form.setupLabel->isHidden())
        onCloseButton();
}

void SipAudioMain2::onCloseButton()
{
    if (m_closing)
        return;
    m_closing = true;
    VLOG << QStringLiteral("bridge call dialog closes (answered %1, pending %2)").arg(m_answered).arg(m_callPending);
    if (m_room)
        m_room->dropBridgeAudioStream();
    if (m_answered || m_callPending)
        onHangUp();
    hide();
    if (SipAudioMain1* start = m_room ? m_room->sipStartDialog() : nullptr) {
        if (start->callDialog() == this)
            start->forgetCallDialog();
        start->closeHandling();
        m_room->setSipStartDialog(nullptr);
    }
    deleteLater();
}

void SipAudioMain2::onCancelButton()
{
    if (!m_answered || m_recording)
        onCloseButton();
    else
        hide();
}

void SipAudioMain2::closeEvent(QCloseEvent* event)
{
    // Closing the window is the Close button: an answered call only hides.
    event->ignore();
    onCancelButton();
}
