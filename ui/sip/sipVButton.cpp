#include "ui/sip/sipVButton.h"

#include "protocol/roomApi.h"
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
    RoomApi* api = m_room ? m_room->sipRoomApi() : nullptr;
    if (!api || api->isParticipant())
        return;
    if (m_room->showActiveSipDialog())
        return;
    // The entry for adding and editing bridge entries comes with the bridge manager; until then the
    // menu holds only the hang-up of another member's call, and there is no menu without it.
    if (!m_room->sipCallByOther())
        return;
    QMenu menu(this);
    QAction* hangUp = menu.addAction(tr("&Hang up active call"));
    if (menu.exec(event->globalPos()) == hangUp) {
        if (RoomApi* room = m_room->sipRoomApi())
            room->sendSipHangUp();
    }
}
