// People pane, its people menu, raised hands and applause of the room window.
// The top bar and the people menu connect their controls here; each slot gets its behaviour with its
// feature and until then does nothing.
#include "ui/room/roomWidget.h"

#include <QAction>
#include <QMenu>

void RoomWidget::createPeopleMenuActions()
{
    auto action = [this](const QString& text) { return new QAction(text, this); };
    m_requestAvControlAct = action(tr("Re&quest mic/video remote control"));
    m_privateChatAct = action(tr("&Private chat"));
    m_ejectAct = action(tr("E&ject from room"));
    m_ejectAllAct = action(tr("Eject al&l"));
    m_ejectParticipantsAct = action(tr("Eject all participa&nts"));
    m_emailAct = action(tr("&Email"));
    m_sendFileAct = action(tr("Send &file"));
    m_viewProfileAct = action(tr("Vie&w profile"));
    m_closePeoplePanelAct = action(tr("Cl&ose people panel"));
    m_viewMyProfileAct = action(tr("Vie&w my profile"));
    m_makePresenterAct = action(tr("M&ake presenter"));
    m_makeParticipantAct = action(tr("M&ake participant"));
    m_muteUserMicAct = action(tr("M&ute user microphone"));
    m_requestRemoteControlAct = action(tr("Re&quest remote control"));
    m_requestShareScreenAct = action(tr("Request &share screen"));
    // The permission submenus: allow, disallow or the room's default, one checked at a time.
    auto permissionMenu = [this](const QString& title, const char* allowIcon, const char* disallowIcon, QAction** allow,
                              QAction** disallow, QAction** byDefault) {
        auto* menu = new QMenu(title, this);
        *allow = menu->addAction(QIcon(QString::fromLatin1(allowIcon)), tr("&Allow"));
        *disallow = menu->addAction(QIcon(QString::fromLatin1(disallowIcon)), tr("&Disallow"));
        *byDefault = menu->addAction(tr("Default &permission"));
        for (QAction* a : { *allow, *disallow, *byDefault })
            a->setCheckable(true);
        (*byDefault)->setChecked(true);
        return menu;
    };
    m_micPermissionMenu = permissionMenu(tr("&Use microphone"), ":sharedWidgets/micPermOn.png",
        ":sharedWidgets/micPermOff.png", &m_micAllowAct, &m_micDisallowAct, &m_micDefaultAct);
    m_videoPermissionMenu = permissionMenu(tr("Use video camera"), ":sharedWidgets/videoPermOn.png",
        ":sharedWidgets/videoPermOff.png", &m_videoAllowAct, &m_videoDisallowAct, &m_videoDefaultAct);
    m_systemInfoAct = action(tr("&Get system information"));
    m_startPollAct = action(tr("&Start Yes/No poll"));
    m_closePollAct = action(tr("Clo&se Yes/No poll"));
    m_resetPollAct = action(tr("&Reset Yes/No poll"));
    m_configureRoomAct = action(tr("&Configure room for participants"));
    m_moveToRoomMenu = new QMenu(tr("Move &to room..."), this);
    m_moveToRoomMenu->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    m_audienceDetailAct = action(tr("Show audience &details"));
    connect(m_audienceDetailAct, &QAction::triggered, this, &RoomWidget::onShowAudienceDetail);
    m_showBreakoutsAct = action(tr("Show &breakout rooms"));
    connect(m_showBreakoutsAct, &QAction::triggered, this, &RoomWidget::onShowBreakouts);
    m_awayAct = action(tr("Awa&y"));
    m_awayAct->setCheckable(true);
    connect(m_awayAct, &QAction::triggered, this, &RoomWidget::onAway);
    m_blockPrivateChatAct = action(tr("Block private cha&t"));
    m_blockPrivateChatAct->setCheckable(true);
    connect(m_blockPrivateChatAct, &QAction::triggered, this, &RoomWidget::onBlockPrivateChatAct);
}

void RoomWidget::onPeopleButton() { }
void RoomWidget::onShowAudienceDetail() { }
void RoomWidget::onShowBreakouts() { }
void RoomWidget::onAway() { }
void RoomWidget::onBlockPrivateChatAct() { }
void RoomWidget::onHandup() { }
void RoomWidget::onApplaud() { }
void RoomWidget::onApplauseTimer() { }
