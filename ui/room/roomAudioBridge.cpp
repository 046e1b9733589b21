#include "ui/room/roomAudioBridge.h"
#include "store/permissionIds.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomAudioBridgeHost.h"
#include "ui/room/roomWindowHost.h"
#include "ui/sip/sipAudioMain1.h"
#include "ui/sip/sipAudioMain2.h"
#include "ui/sip/sipVButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <initializer_list>

namespace {

const QString kIdleIcon = QStringLiteral(":sharedWidgets/images/room/call_v2.png");
const QString kIdleWhiteIcon = QStringLiteral(":sharedWidgets/images/room/call_v2_white.png");
const QString kActiveIcon = QStringLiteral(":sharedWidgets/images/room/makecallON.png");

} // namespace

RoomAudioBridge::RoomAudioBridge(QClientRoom& room, RoomAudioBridgeHost& window)
    : m_room(room)
    , m_window(window)
{
}

RoomAudioBridge::~RoomAudioBridge()
{
    SipAudioMain1* start = m_startDialog;
    m_startDialog = nullptr;
    delete start;
    // A start dialog that closed and waits for its deletion asks the bridge too as it goes.
    for (SipAudioMain1* closed : m_room.findChildren<SipAudioMain1*>(QString(), Qt::FindDirectChildrenOnly))
        if (closed->room() == this)
            delete closed;
}

SipVButton* RoomAudioBridge::buildButton(VProgressBar* levelBar)
{
    auto* button = new SipVButton(this, levelBar);
    button->setFlat(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setToolTip(tr("Join audio bridge"));
    button->setAccessibleName(tr("Join audio bridge"));
    button->setIcon(crispIcon(kIdleWhiteIcon));
    button->setFixedSize(40, 36);
    button->setIconSize(QSize(24, 24));
    auto* layout = new QHBoxLayout(levelBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &RoomAudioBridge::onMakeSipCall);
    return button;
}

SipVButton* RoomAudioBridge::sipButton() const
{
    return static_cast<SipVButton*>(m_window.bridgeControls().button);
}

QAction* RoomAudioBridge::joinBridgeAction() const
{
    return m_window.bridgeControls().joinAction;
}

QAction* RoomAudioBridge::hangUpBridgeAction() const
{
    return m_window.bridgeControls().hangUpAction;
}

QWidget* RoomAudioBridge::sipParentWidget()
{
    return &m_room;
}

RoomApi* RoomAudioBridge::sipRoomApi()
{
    return &m_room;
}

MgrModel* RoomAudioBridge::sipMgrModel() const
{
    return m_room.managerModel();
}

SipAudioMain1* RoomAudioBridge::sipStartDialog() const
{
    return m_startDialog;
}

void RoomAudioBridge::setSipStartDialog(SipAudioMain1* dialog)
{
    m_startDialog = dialog;
}

void RoomAudioBridge::setSipLevel(int level)
{
    if (VProgressBar* bar = m_window.bridgeControls().levelBar)
        bar->setValue(level);
}

void RoomAudioBridge::dropBridgeAudioStream()
{
    if (m_room.host())
        m_room.host()->dropBridgeAudio();
}

void RoomAudioBridge::showSipButtonState()
{
    if (SipBridgeButton* button = m_window.bridgeControls().button)
        setScaledButtonIcon(button,
            m_callActive ? kActiveIcon : (m_window.bridgeDarkTheme() ? kIdleWhiteIcon : kIdleIcon),
            m_window.bridgeScaleFactor());
}

bool RoomAudioBridge::showActiveSipDialog()
{
    SipAudioMain1* start = m_startDialog;
    if (!start)
        return false;
    if (SipAudioMain2* call = start->callDialog()) {
        call->showRaiseActivate(false);
        return true;
    }
    for (QWidget* w :
        std::initializer_list<QWidget*> { start->wizard1(), start->manager(), start->lync1(), start->lync2() }) {
        if (w && w->isVisible()) {
            w->raise();
            w->activateWindow();
            return true;
        }
    }
    return false;
}

void RoomAudioBridge::onMakeSipCall()
{
    if (m_room.isParticipant())
        return;
    if (SipAudioMain1* start = m_startDialog) {
        if (showActiveSipDialog())
            return;
        m_startDialog = nullptr;
        delete start;
    } else if (m_callByOther) {
        // The running call is another member's: the button offers what a member can do about it.
        SipVButton* button = sipButton();
        if (button && button->isVisible() && sender() == button)
            button->openMenu(button->mapToGlobal(QPoint(0, button->height())));
        return;
    }
    new SipAudioMain1(this, false, m_room.hasPermission(RoomPermission::TelephoneBridge),
        m_room.hasPermission(RoomPermission::BridgeCalls));
}

void RoomAudioBridge::closeSipDialogs()
{
    SipAudioMain1* start = m_startDialog;
    if (!start)
        return;
    VLOG << QStringLiteral("%1: the bridge dialogs close").arg(m_window.bridgeLogText());
    if (SipAudioMain2* call = start->callDialog())
        call->onCloseButton();
    else
        start->onCancelButton();
}

void RoomAudioBridge::onSipAnswered()
{
    if (SipAudioMain1* start = m_startDialog)
        start->forwardAnswered();
}

void RoomAudioBridge::onSipCallState(ObjMsg* msg)
{
    if (!msg)
        return;
    SipAudioMain1* start = m_startDialog;
    switch (msg->opcode()) {
    case OP_SIP_CALL_ERROR: {
        int32_t err1 = 0;
        uint32_t err2 = 0;
        if (!msg->readInt32(err1) || !msg->readU32(err2)) {
            VLOG << QStringLiteral("bridge call error without its codes: dropped");
            return;
        }
        // A refusal of this window's request: no call of its own is coming.
        if (!m_callActive)
            m_callPlacedHere = false;
        if (start)
            start->forwardCallError(err1, err2);
        break;
    }
    case OP_SIP_CALL_ACTIVE:
        // The caller's own call stays its own when its dialogs closed before this came.
        if (!start && !m_callPlacedHere)
            m_callByOther = true;
        m_callActive = true;
        showSipButtonState();
        if (QAction* join = joinBridgeAction(); join && !m_room.isParticipant())
            join->setVisible(true);
        showOtherMembersCall();
        break;
    case OP_SIP_CALL_DONE:
        // The room has one bridge call: whoever placed it, it has ended, also while a start dialog is open.
        endSipCall(false);
        break;
    default:
        break;
    }
}

void RoomAudioBridge::endSipCallForLostLink()
{
    // The room's call, its news and an unanswered request go with the link: whoever placed a call, none
    // is this window's or another member's any more. The hang-up of the call dialog goes nowhere.
    endSipCall(true);
}

void RoomAudioBridge::endSipCall(bool lostLink)
{
    setSipLevel(0);
    const bool wasOthers = m_callByOther;
    m_callByOther = false;
    m_callPlacedHere = false;
    m_callActive = false;
    showSipButtonState();
    SipAudioMain1* start = m_startDialog;
    SipAudioMain2* call = start ? start->callDialog() : nullptr;
    // At a lost link only a call under way has an end to show; the room's news ends any start dialog's.
    if (start && (!lostLink || (call && (call->isCallPending() || call->isAnswered())))) {
        if (lostLink)
            VLOG << QStringLiteral("%1: the bridge call ends with the lost link").arg(m_window.bridgeLogText());
        showActiveSipDialog();
        start->appendCallStatus(start->directDialCall() ? tr("Call Disconnected") : tr("Audio Bridge Disconnected"));
        start->forwardHangUp();
    }
    QAction* join = joinBridgeAction();
    const bool joinOffered = m_window.bridgeJoinOffered();
    if (join && !joinOffered)
        join->setVisible(false);
    // Another member's call hid the join action; once it is over a member who may call can join again.
    if (join && wasOthers && joinOffered && m_window.bridgeRoomConnected())
        join->setVisible(true);
    showOtherMembersCall();
}

void RoomAudioBridge::showOtherMembersCall()
{
    const bool other = m_callByOther && !m_room.isParticipant();
    if (QAction* hangUp = hangUpBridgeAction())
        hangUp->setVisible(other);
    // The room has one bridge call: while another member's runs, joining cannot act.
    if (QAction* join = joinBridgeAction(); other && join)
        join->setVisible(false);
    if (SipBridgeButton* button = m_window.bridgeControls().button) {
        const QString text = other ? tr("Hang up active call") : tr("Join audio bridge");
        button->setToolTip(text);
        button->setAccessibleName(text);
    }
    m_window.bridgeCallerChanged();
}

void RoomAudioBridge::onHangUpOthersCall()
{
    if (m_callByOther && !m_room.isParticipant())
        m_room.sendSipHangUp();
}
