#include "ui/sip/sipAudioMain1.h"

#include "base/log.h"
#include "base/userPrefs.h"
#include "protocol/roomApi.h"
#include "ui/models/mgrModel.h"
#include "ui/models/sipConfig.h"
#include "ui/sip/sipAudioMain2.h"
#include "ui/sip/sipDirectDial.h"
#include "ui/sip/sipRoomHost.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSettingsGroup = QStringLiteral("Settings");
const QString kCodeListIndexKey = QStringLiteral("SipCodeListIndex");

QString formText(const char* text)
{
    return QCoreApplication::translate("SipMain1", text);
}

QFont pointFont(QWidget* w, int points)
{
    QFont f = w->font();
    f.setPointSize(points);
    return f;
}

} // namespace

void Ui::SipMain1::setupUi(QWidget* area)
{
    verticalLayout = new QVBoxLayout(area);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label = new QLabel(area);
    label->setObjectName(QStringLiteral("label"));
    label->setFont(pointFont(label, 10));
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<p align=\"center\"><span style=\" font-size:11pt;\">%1</span></p>")
                       .arg(formText("Audio Conferencing")));
    verticalLayout->addWidget(label);
    manageButton = new QPushButton(formText("Add/Edit My Audio Bridge Entries"), area);
    manageButton->setObjectName(QStringLiteral("manageButton"));
    manageButton->setFont(pointFont(manageButton, 9));
    verticalLayout->addWidget(manageButton);
    label_2 = new QLabel(formText("Select an entry to call:"), area);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setTextFormat(Qt::PlainText);
    verticalLayout->addWidget(label_2);
    codeList = new QComboBox(area);
    codeList->setObjectName(QStringLiteral("codeList"));
    codeList->setMinimumWidth(260);
    verticalLayout->addWidget(codeList);
    auto* mainLayout = new QHBoxLayout;
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    callButton = new QPushButton(formText("Make Call"), area);
    callButton->setObjectName(QStringLiteral("callButton"));
    mainLayout->addWidget(callButton);
    directDialButton = new QPushButton(formText("Direct Dial"), area);
    directDialButton->setObjectName(QStringLiteral("directDialButton"));
    mainLayout->addWidget(directDialButton);
    mainLayout->addStretch();
    cancelButton = new QPushButton(formText("Cancel"), area);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    mainLayout->addWidget(cancelButton);
    verticalLayout->addLayout(mainLayout);
    statusLabel = new QLabel(area);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setFont(pointFont(statusLabel, 7));
    verticalLayout->addWidget(statusLabel);
}

SipAudioMain1::SipAudioMain1(SipRoomHost* room, bool manageOnly, bool canUseBridges, bool canDirectDial)
    : BaseDialog(room ? room->sipParentWidget() : nullptr)
    , m_room(room)
    , m_manageOnly(manageOnly)
    , m_canUseBridges(canUseBridges)
    , m_canDirectDial(canDirectDial)
{
    m_form.setupUi(mainWidget());
    if (m_room)
        m_room->setSipStartDialog(this);
    m_form.statusLabel->hide();
    refreshBridgeList();
    m_form.callButton->setFocus();
    m_manage = new SipAudioManage(m_room);

    connect(m_form.cancelButton, &QPushButton::clicked, this, &SipAudioMain1::onCancelButton);
    connect(m_form.manageButton, &QPushButton::clicked, this, &SipAudioMain1::onManageButton);
    connect(m_form.callButton, &QPushButton::clicked, this, &SipAudioMain1::onCallButton);
    connect(m_form.directDialButton, &QPushButton::clicked, this, &SipAudioMain1::onDirectDialButton);
    connect(
        m_form.codeList, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SipAudioMain1::onSelectionChanged);

    setTitle(tr("Palvek Audio Conferencing"));
    setWindowTitle(tr("Palvek Audio Conferencing"));
    adjustSize();

    const SipConference* account = firstAccount(m_room);
    if (m_manageOnly) {
        m_manage->showRaiseActivate(false);
    } else if (m_canUseBridges && account) {
        if (!account->bridgeEntries.empty()) {
            m_form.directDialButton->setVisible(m_canDirectDial);
            adjustSize();
            showRaiseActivate(false);
        } else {
            m_manage->showRaiseActivate(false);
        }
    } else if (m_canDirectDial) {
        m_directDial = buildDirectDial();
        m_directDial->showRaiseActivate(false);
    }

    PVQSettings settings;
    settings.beginGroup(kSettingsGroup);
    const int index = settings.value(kCodeListIndexKey, 0).toInt();
    settings.endGroup();
    if (index >= 0 && index < m_form.codeList->count())
        m_form.codeList->setCurrentIndex(index);
}

SipAudioMain1::~SipAudioMain1()
{
    // Every close path hangs up through the call dialog first; what is left here goes without a word to
    // the room (the window itself may be going).
    delete m_callDialog.data();
    delete m_lync1.data();
    delete m_lync2.data();
    delete m_wizard2.data();
    delete m_wizard1.data();
    delete m_manage.data();
    if (m_room && m_room->sipStartDialog() == this)
        m_room->setSipStartDialog(nullptr);
}

const SipBridgeConfig* SipAudioMain1::firstGateway(SipRoomHost* room)
{
    MgrModel* model = room ? room->sipMgrModel() : nullptr;
    if (!model || model->sipConfigs().empty())
        return nullptr;
    return model->sipConfigs().front().get();
}

const SipConference* SipAudioMain1::firstAccount(SipRoomHost* room)
{
    const SipBridgeConfig* gateway = firstGateway(room);
    if (!gateway || gateway->conferences.empty())
        return nullptr;
    return gateway->conferences.front().get();
}

void SipAudioMain1::refreshBridgeList()
{
    m_form.codeList->clear();
    const SipConference* account = firstAccount(m_room);
    if (!account)
        return;
    m_skypeIndex = -1;
    int index = 0;
    for (const SipBridgeEntry& entry : account->bridgeEntries) {
        m_form.codeList->addItem(sipShownEntryName(entry.name));
        if (isSipSkypeEntryName(entry.name))
            m_skypeIndex = index;
        ++index;
    }
    if (m_form.codeList->count() > 0)
        m_form.codeList->setCurrentIndex(0);
}

SipAudioMain2* SipAudioMain1::createCallDialog(bool recording)
{
    auto* call = new SipAudioMain2(m_room, recording);
    m_callDialog = call;
    if (const SipBridgeConfig* gateway = firstGateway(m_room)) {
        call->setGateway(gateway->texts[0], gateway->texts[1], gateway->texts[2], gateway->transport);
        if (const SipConference* account = firstAccount(m_room))
            call->setDialInNumber(account->text);
    }
    return call;
}

void SipAudioMain1::onCallButton()
{
    const int index = m_form.codeList->currentIndex();
    if (m_form.codeList->count() == 0 || index < 0)
        return;
    PVQSettings settings;
    settings.beginGroup(kSettingsGroup);
    settings.setValue(kCodeListIndexKey, index);
    settings.endGroup();
    if (index == m_skypeIndex) {
        m_skypeCall = true;
        // The first pass goes through the Skype call dialog, which comes back here once.
        if (!m_inSkypeCall) {
            m_inSkypeCall = true;
            m_lync2 = new SipLync2(this);
            hide();
            m_lync2->onMakeCallButton();
            return;
        }
    } else {
        m_skypeCall = false;
    }

    const SipConference* account = firstAccount(m_room);
    if (!account || size_t(index) >= account->bridgeEntries.size()) {
        m_inSkypeCall = false;
        return;
    }
    const SipBridgeEntry& entry = account->bridgeEntries[size_t(index)];
    SipAudioMain2* call = createCallDialog(false);
    call->setEntry(entry.name, entry.dialingTemplate, entry.conferenceCode, entry.leaderPin);
    call->showRaiseActivate(false);
    hide();
    call->onMakeCall();
    m_inSkypeCall = false;
}

void SipAudioMain1::onDirectDialButton()
{
    m_directDial = buildDirectDial();
    m_directDial->showRaiseActivate(false);
    hide();
}

void SipAudioMain1::onSelectionChanged(int) { }

void SipAudioMain1::onManageButton()
{
    hide();
    if (m_manage)
        m_manage->showRaiseActivate(false);
}

SipDirectDial* SipAudioMain1::buildDirectDial()
{
    if (m_directDial)
        return m_directDial;
    return new SipDirectDial(this);
}

void SipAudioMain1::forwardAnswered()
{
    if (SipAudioMain2* call = m_callDialog)
        call->onAnswered();
}

void SipAudioMain1::forwardCallError(int32_t err1, uint32_t err2)
{
    if (SipAudioMain2* call = m_callDialog)
        call->onCallError(err1, err2);
}

void SipAudioMain1::forwardHangUp()
{
    if (SipAudioMain2* call = m_callDialog)
        call->onHangUp();
}

void SipAudioMain1::appendCallStatus(const QString& text)
{
    if (SipAudioMain2* call = m_callDialog)
        call->appendStatus(text);
}

void SipAudioMain1::onCancelButton()
{
    closeHandling();
}

void SipAudioMain1::closeHandling()
{
    hide();
    if (m_closed)
        return;
    m_closed = true;
    // The dialogs it owns go with it; none stays on screen meanwhile.
    for (QWidget* w : std::initializer_list<QWidget*> { m_wizard1, m_wizard2, m_manage, m_lync1, m_lync2 })
        if (w)
            w->hide();
    if (m_room && m_room->sipStartDialog() == this)
        m_room->setSipStartDialog(nullptr);
    deleteLater();
}

void SipAudioMain1::closeEvent(QCloseEvent* event)
{
    closeHandling();
    event->accept();
}
