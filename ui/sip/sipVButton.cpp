/*
 * Answers a context menu request on the bridge button by bringing the open bridge dialog forward
 * or running a modal menu. Call state, room link and permissions are read from the room host at
 * each use, through a raw pointer that must stay valid meanwhile.
 */
#include "ui/sip/sipVButton.h"

#include "protocol/roomApi.h"
#include "store/permissionIds.h"
#include "ui/sip/sipAudioMain1.h"
#include "ui/sip/sipRoomHost.h"

#include <QContextMenuEvent>
#include <QMenu>

SipVButton::SipVButton(SipRoomHost* room, QWidget* parent)
    : SipBridgeButton(parent)
    , m_room(room)
{
}

SipVButton::~SipVButton() = default;

bool SipVButton::isBridgeConnected() const
{
    return m_room && m_room->sipCallActive();
}

void SipVButton::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    openMenu(event->globalPos());
}

void SipVButton::openMenu(const QPoint& globalPos)
{
    RoomApi* api = m_room ? m_room->sipRoomApi() : nullptr;
    // A null host also ends here, so the code below uses m_room unchecked.
    if (!api || api->isParticipant())
        return;
    if (m_room->showActiveSipDialog())
        return;
    // Managing the entries needs one of the two bridge permissions; without them the entry would do nothing.
    const bool mayManage
        = api->hasPermission(RoomPermission::TelephoneBridge) || api->hasPermission(RoomPermission::BridgeCalls);
    QMenu menu(this);
    QAction* manage = mayManage ? menu.addAction(tr("&Add/edit bridge entries")) : nullptr;
    QAction* hangUp = m_room->sipCallByOther() ? menu.addAction(tr("&Hang up active call")) : nullptr;
    if (menu.isEmpty())
        return;
    QAction* chosen = menu.exec(globalPos);
    // Dismissing the menu gives null, which would equal an entry that was not added; hence the
    // test of chosen first.
    if (chosen && chosen == hangUp) {
        if (RoomApi* room = m_room->sipRoomApi())
            room->sendSipHangUp();
    } else if (chosen && chosen == manage) {
        if (SipAudioMain1* start = m_room->sipStartDialog())
            start->closeHandling();
        // Link, role and permissions are fetched again because they may have changed while exec()
        // ran its event loop.
        RoomApi* room = m_room->sipRoomApi();
        if (!room || room->isParticipant())
            return;
        const bool bridges = room->hasPermission(RoomPermission::TelephoneBridge);
        const bool direct = room->hasPermission(RoomPermission::BridgeCalls);
        if (bridges || direct)
            new SipAudioMain1(m_room, true, bridges, direct);
    }
}
