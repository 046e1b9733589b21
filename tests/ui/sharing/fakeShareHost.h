#pragma once
// A room for the share frame and the give-control dialog: records what the frame asks and holds the people
// (a people model and their records), the offer and the logon the dialog writes.
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/models/roomPeople.h"
#include "ui/sharing/shareHost.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QStandardItemModel>
#include <initializer_list>
#include <memory>

class FakeHost : public ShareHost {
public:
    void requestRegionCapture(int x, int y, int width, int height) override
    {
        requests.append(QRect(x, y, width, height));
    }
    void snapNextFrame() override { ++snaps; }
    void setShareComputerAudio(bool) override { }
    void setShareKeepScreenOn(bool on) override { keepScreenOn = on; }
    VClientRoom* shareEngineRoom() override { return nullptr; }
    bool isSnapshotSession() const override { return snapshotSession; }
    void raiseRoomWindow() override { ++raises; }
    uint64_t userInControl() const override { return controller; }
    void endRemoteControl() override { ++controlEnds; }
    const QAbstractItemModel* sharePeopleModel() const override { return &people; }
    UserRecord* findUser(uint64_t userId) const override
    {
        auto it = records.find(userId);
        return it == records.end() ? nullptr : it->get();
    }
    uint64_t shareOwnUserId() const override { return ownId; }
    void giveControl(uint64_t userId) override
    {
        offers.append(userId);
        offeredTo = userId;
    }
    void cancelGiveControl() override
    {
        ++withdrawals;
        offeredTo = 0;
    }
    void takeBackControl() override
    {
        ++takeBacks;
        controller = 0;
    }
    uint64_t controlOfferedTo() const override { return offeredTo; }
    RemoteLogon& remoteLogon() override { return logon; }

    // A row of the people list; with a record unless recorded is false, holding the permissions.
    void addPerson(
        uint64_t id, const QString& name, std::initializer_list<RoomPermission> permissions = {}, bool recorded = true)
    {
        auto* row = new QStandardItem(name);
        row->setData(QVariant::fromValue<qulonglong>(id), kPeopleIdRole);
        QPixmap icon(16, 16);
        icon.fill(Qt::darkGreen);
        row->setData(icon, Qt::DecorationRole);
        people.appendRow(row);
        if (!recorded)
            return;
        auto record = std::make_shared<UserRecord>();
        record->m_userId = id;
        record->m_displayName = name;
        QByteArray bytes(16, '\0');
        for (RoomPermission p : permissions)
            bytes[int(p) / 8] = char(uint8_t(bytes[int(p) / 8]) | (0x80 >> (int(p) % 8)));
        record->setPermissionBits(reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size()));
        records.insert(id, record);
    }

    QList<QRect> requests;
    int snaps = 0;
    int raises = 0;
    int controlEnds = 0;
    bool keepScreenOn = false;
    bool snapshotSession = false;
    uint64_t controller = 0;
    uint64_t ownId = 7;
    QStandardItemModel people;
    QMap<uint64_t, std::shared_ptr<UserRecord>> records;
    QList<uint64_t> offers;
    uint64_t offeredTo = 0;
    int withdrawals = 0;
    int takeBacks = 0;
    RemoteLogon logon;
};
