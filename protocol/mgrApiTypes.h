#pragma once
// Records that the manager protocol keeps or hands to its callbacks.
#include "base/guid.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>
#include <cstdint>

// One connection entry: a room proxy of a room admission, or the manager server. The session hands
// lists of them to the connection manager.
struct RoomConnectionInfo {
    QString hostName; // may be empty
    QString address; // the target when the host name is empty
    int sslStrategy = 1; // FULL_SSL_VALIDATION; the "kind" byte of a room admission
    QList<uint16_t> ports;
    uint16_t number = 0; // the same for every entry of one admission; carried along, never read by the link
    QString text; // the same for every entry of one admission; carried along

    QString target() const { return hostName.isEmpty() ? address : hostName; }
    bool operator==(const RoomConnectionInfo& o) const
    {
        return hostName == o.hostName && address == o.address && sslStrategy == o.sslStrategy && ports == o.ports
            && number == o.number && text == o.text;
    }
    bool operator!=(const RoomConnectionInfo& o) const { return !(*this == o); }
};

// One group of the room list. Owner groups (rooms owned through another party) have id 0.
struct RoomGroupRecord {
    uint64_t id = 0;
    QString name;
    QList<uint64_t> entries;
};

// A room the user reaches with a key.
struct KeyRecord {
    QString key;
    uint64_t expiry = 0; // 100-nanosecond units since 1601-01-01
    uint64_t roomId = 0;
    QString roomName;
    uint16_t kind = 0;
    uint64_t value = 0;
    bool flag = false;
};

// One key of a room group.
struct GroupKey {
    int64_t value = 0;
    QString first;
    QString second;
};

// A scheduled meeting of a room.
struct EventRecord {
    uint64_t roomId = 0;
    uint64_t eventId = 0;
    QString title;
    QString text;
    uint16_t flags = 0;
    int64_t start = 0;
    int64_t end = 0;
    QVector<QPair<QString, QString>> properties;

    // Replaces the value of an existing key (exact comparison), else appends the pair.
    void setProperty(const QString& key, const QString& value);
    QString property(const QString& key) const;
};

// An upgrade the server offers.
struct UpgradeNotice {
    int32_t id = 0;
    QString first;
    QString second;
    uint64_t version = 0;
    uint8_t seen = 0;
};

// A role a room's access list gives (or offers) a member. Offered roles carry a flag byte as well.
struct RoomAccessRole {
    int id = 0;
    QString name;
    QString text;
    uint8_t flag = 0;
    bool operator==(const RoomAccessRole& o) const
    {
        return id == o.id && name == o.name && text == o.text && flag == o.flag;
    }
};

// An extension that the settings page may install, update or uninstall.
struct ClientExtension {
    uint8_t type = 0;
    uint8_t value2 = 0;
    int32_t value3 = 0;
    QString name;
    QString descr;
    QString text3;
    QString minRequiredVersion;
    QString latestVersion;
    QString uri; // recorded only; nothing is fetched from it here
    QString installerFileType;
    uint8_t value4 = 0;
    uint8_t value5 = 0;
    QString lastText;
};
