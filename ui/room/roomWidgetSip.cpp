// The room window's side of the audio bridge: the controls it lends the bridge, the room's bridge news
// passed on, and the top bar's follow-up.
#include "ui/room/roomAudioBridge.h"
#include "ui/room/roomWidget.h"
#include "ui/sip/sipBridgeButton.h"

#include <QMenu>

RoomBridgeControls RoomWidget::bridgeControls() const
{
    return { m_sipButton.data(), m_bridgeLevelBar, m_joinBridgeAct, m_hangUpBridgeAct };
}

bool RoomWidget::bridgeJoinOffered() const
{
    return audioBridgeAllowed() && m_toolbarConfig.flag(ToolbarConfig::PhoneBridge);
}

void RoomWidget::bridgeCallerChanged()
{
    if (m_actionsMenu && m_permissionRuns > 0)
        m_actionsMenu->menuAction()->setVisible(actionsMenuWanted());
    // The bridge button follows: a member without the bridge permissions sees it for the call's length.
    showMoreButtons(m_toolbarExpanded, false);
}

void RoomWidget::onMakeSipCall()
{
    m_audioBridge->onMakeSipCall();
}

void RoomWidget::onSipAnswered()
{
    m_audioBridge->onSipAnswered();
}

void RoomWidget::onSipCallState(ObjMsg* msg)
{
    m_audioBridge->onSipCallState(msg);
}
