// The room window's side of the audio bridge: the bridge button in the top bar, the start dialog it
// builds, and the bridge call's state from the room server, which changes the button's icon and the join
// action and reaches the open call dialog.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/sip/sipAudioMain1.h"
#include "ui/sip/sipAudioMain2.h"
#include "ui/sip/sipVButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>

namespace {

const QString kIdleIcon = QStringLiteral(":sharedWidgets/images/room/call_v2.png");
const QString kIdleWhiteIcon = QStringLiteral(":sharedWidgets/images/room/call_v2_white.png");
const QString kActiveIcon = QStringLiteral(":sharedWidgets/images/room/makecallON.png");

} // namespace

RoomWidget::SipStartDialogOwner::~SipStartDialogOwner()
{
    SipAudioMain1* d = dialog;
    dialog = nullptr;
    delete d;
}

void RoomWidget::buildSipButton()
{
    auto* button = new SipVButton(this, m_bridgeLevelBar);
    button->setFlat(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setToolTip(tr("Join audio bridge"));
    button->setAccessibleName(tr("Join audio bridge"));
    button->setIcon(crispIcon(kIdleWhiteIcon));
    button->setFixedSize(40, 36);
    button->setIconSize(QSize(24, 24));
    auto* layout = new QHBoxLayout(m_bridgeLevelBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button);
    m_sipButton = button;
    connect(button, &QPushButton::clicked, this, &RoomWidget::onMakeSipCall);
}

SipAudioMain1* RoomWidget::sipStartDialog() const
{
    return m_sipStartDialog.dialog;
}

void RoomWidget::setSipStartDialog(SipAudioMain1* dialog)
{
    m_sipStartDialog.dialog = dialog;
}

SipVButton* RoomWidget::sipButton() const
{
    return static_cast<SipVButton*>(m_sipButton.data());
}

MgrModel* RoomWidget::sipMgrModel() const
{
    return managerModel();
}

void RoomWidget::setSipLevel(int level)
{
    if (m_bridgeLevelBar)
        m_bridgeLevelBar->setValue(level);
}

void RoomWidget::dropBridgeAudioStream()
{
    if (host())
        host()->dropBridgeAudio();
}

void RoomWidget::showSipButtonState()
{
    if (m_sipButton)
        setScaledButtonIcon(
            m_sipButton, m_sipCallActive ? kActiveIcon : (m_darkTheme ? kIdleWhiteIcon : kIdleIcon), m_scaleFactor);
}

bool RoomWidget::showActiveSipDialog()
{
    SipAudioMain1* start = sipStartDialog();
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

void RoomWidget::onMakeSipCall()
{
    if (isParticipant())
        return;
    if (SipAudioMain1* start = sipStartDialog()) {
        if (showActiveSipDialog())
            return;
        setSipStartDialog(nullptr);
        delete start;
    } else if (m_sipCallByOther) {
        // The running call is another member's: the button offers what a member can do about it.
        if (m_sipButton && m_sipButton->isVisible() && sender() == m_sipButton.data())
            sipButton()->openMenu(m_sipButton->mapToGlobal(QPoint(0, m_sipButton->height())));
        return;
    }
    new SipAudioMain1(
        this, false, hasPermission(RoomPermission::TelephoneBridge), hasPermission(RoomPermission::BridgeCalls));
}

void RoomWidget::closeSipDialogs()
{
    SipAudioMain1* start = sipStartDialog();
    if (!start)
        return;
    VLOG << QStringLiteral("%1: the bridge dialogs close").arg(roomServerLogText());
    if (SipAudioMain2* call = start->callDialog())
        call->onCloseButton();
    else
        start->onCancelButton();
}

void RoomWidget::onSipAnswered()
{
    if (SipAudioMain1* start = sipStartDialog())
        start->forwardAnswered();
}

void RoomWidget::onSipCallState(ObjMsg* msg)
{
    if (!msg)
        return;
    SipAudioMain1* start = sipStartDialog();
    switch (msg->opcode()) {
    case OP_SIP_CALL_ERROR: {
        int32_t err1 = 0;
        uint32_t err2 = 0;
        if (!msg->readInt32(err1) || !msg->readU32(err2)) {
            VLOG << QStringLiteral("bridge call error without its codes: dropped");
            return;
        }
        // A refusal of this window's request: no call of its own is coming.
        if (!m_sipCallActive)
            m_sipCallPlacedHere = false;
        if (start)
            start->forwardCallError(err1, err2);
        break;
    }
    case OP_SIP_CALL_ACTIVE:
        // The caller's own call stays its own when its dialogs closed before this came.
        if (!start && !m_sipCallPlacedHere)
            m_sipCallByOther = true;
        m_sipCallActive = true;
        showSipButtonState();
        if (m_joinBridgeAct && !isParticipant())
            m_joinBridgeAct->setVisible(true);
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

void RoomWidget::endSipCallForLostLink()
{
    // The room's call, its news and an unanswered request go with the link: whoever placed a call, none
    // is this window's or another member's any more. The hang-up of the call dialog goes nowhere.
    endSipCall(true);
}

void RoomWidget::endSipCall(bool lostLink)
{
    setSipLevel(0);
    const bool wasOthers = m_sipCallByOther;
    m_sipCallByOther = false;
    m_sipCallPlacedHere = false;
    m_sipCallActive = false;
    showSipButtonState();
    SipAudioMain1* start = sipStartDialog();
    SipAudioMain2* call = start ? start->callDialog() : nullptr;
    // At a lost link only a call under way has an end to show; the room's news ends any start dialog's.
    if (start && (!lostLink || (call && (call->isCallPending() || call->isAnswered())))) {
        if (lostLink)
            VLOG << QStringLiteral("%1: the bridge call ends with the lost link").arg(roomServerLogText());
        showActiveSipDialog();
        start->appendCallStatus(start->directDialCall() ? tr("Call Disconnected") : tr("Audio Bridge Disconnected"));
        start->forwardHangUp();
    }
    const bool joinOffered = audioBridgeAllowed() && m_toolbarConfig.flag(ToolbarConfig::PhoneBridge);
    if (m_joinBridgeAct && !joinOffered)
        m_joinBridgeAct->setVisible(false);
    // Another member's call hid the join action; once it is over a member who may call can join again.
    if (m_joinBridgeAct && wasOthers && joinOffered && roomConnected())
        m_joinBridgeAct->setVisible(true);
    showOtherMembersCall();
}

void RoomWidget::showOtherMembersCall()
{
    const bool other = m_sipCallByOther && !isParticipant();
    if (m_hangUpBridgeAct)
        m_hangUpBridgeAct->setVisible(other);
    if (m_actionsMenu && m_permissionRuns > 0)
        m_actionsMenu->menuAction()->setVisible(actionsMenuWanted());
    // The room has one bridge call: while another member's runs, joining cannot act.
    if (other && m_joinBridgeAct)
        m_joinBridgeAct->setVisible(false);
    if (m_sipButton) {
        const QString text = other ? tr("Hang up active call") : tr("Join audio bridge");
        m_sipButton->setToolTip(text);
        m_sipButton->setAccessibleName(text);
    }
    // The bridge button follows: a member without the bridge permissions sees it for the call's length.
    showMoreButtons(m_toolbarExpanded, false);
}

void RoomWidget::onHangUpOthersCall()
{
    if (m_sipCallByOther && !isParticipant())
        sendSipHangUp();
}
