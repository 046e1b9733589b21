#pragma once
// The Qt half of one room session: the room's widget and, through RoomModel, its model, its session
// and its protocol endpoint in one object. The room window derives from it; nothing creates a bare one.
#include "ui/models/roomModel.h"

#include <QString>
#include <QWidget>
#include <cstdint>

class MgrModel;
class RoomWindowHost;

class QClientRoom : public QWidget, public RoomModel {
    Q_OBJECT
public:
    // The host and the manager model are not owned. The room model keeps content in memory: the room
    // number goes first.
    QClientRoom(RoomWindowHost* host, MgrModel* manager, uint64_t ownUserId, const QString& userName, int roomNumber,
        int value, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QClientRoom() override;

    RoomWindowHost* host() const { return m_host; }
    MgrModel* manager() const { return m_manager; }
    const QString& userName() const { return m_userName; }

private:
    RoomWindowHost* m_host = nullptr;
    MgrModel* m_manager = nullptr;
    QString m_userName;
};
