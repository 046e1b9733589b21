#include "ui/room/qClientRoom.h"

#include "ui/models/mgrModel.h"

QClientRoom::QClientRoom(RoomWindowHost* host, MgrModel* manager, uint64_t ownUserId, const QString& userName,
    int roomNumber, int value, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , RoomModel(manager, ownUserId, true, roomNumber, value)
    , m_host(host)
    , m_manager(manager)
    , m_userName(userName)
{
}

QClientRoom::~QClientRoom() = default;
