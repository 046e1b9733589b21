#pragma once
// A room window for the device remote-control tests: what it sends is recorded (peopleSupport.h), the
// files it would offer are recorded, and the endpoint's messages are fed to it as the room protocol
// decodes them.
#include "peopleSupport.h"
#include "protocol/avRemoteSettings.h"
#include "protocol/roomApi.h"
#include "protocol/roomAvRemoteOpcodes.h"
#include "ui/room/avRemoteControl.h"

#include <QSize>

namespace remotetest {

constexpr uint64_t kOwn = 7;
constexpr uint64_t kRoom = 6001;
constexpr uint64_t kBob = 101;
constexpr uint64_t kCara = 102;

class RemoteRoom : public peopletest::PeopleRoom {
public:
    RemoteRoom(RoomWindowHost* host, MgrModel* model)
        : PeopleRoom(SessionKindOrdinary, host, model)
    {
        setRoomId(kRoom);
    }
    struct Offer {
        uint64_t receiver;
        QStringList files;
        bool checkPermission;
    };
    QList<Offer> offers;
    void startSendingFiles(uint64_t receiverId, const QStringList& files, bool checkPermission) override
    {
        offers.append({ receiverId, files, checkPermission });
    }
    bool controllerReady() const { return avRemoteControlReady(); }
};

// Big-endian u32 as the messages carry it.
inline QByteArray u32Bytes(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(uint8_t(v >> (24 - 8 * i)));
    return b;
}

inline uint32_t u32At(const QByteArray& bytes, int at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
        v = (v << 8) | uint8_t(bytes.at(at + i));
    return v;
}

// The three ids that open every device-control message, and what follows them.
struct DeviceMessage {
    uint64_t sender = 0;
    uint64_t target = 0;
    uint64_t room = 0;
    QByteArray rest;
};

inline DeviceMessage deviceMessage(const QByteArray& payload)
{
    DeviceMessage m;
    auto u64 = [&](int at) {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | uint8_t(payload.at(at + i));
        return v;
    };
    if (payload.size() < 24)
        return m;
    m.sender = u64(0);
    m.target = u64(8);
    m.room = u64(16);
    m.rest = payload.mid(24);
    return m;
}

inline AvRemoteSettings settings(QList<QSize> sizes = { QSize(640, 480), QSize(1280, 720) }, uint32_t width = 640,
    uint32_t height = 480, uint32_t maxZoom = 5)
{
    AvRemoteSettings s;
    s.device = QStringLiteral("Desk camera");
    s.switches[0] = true; // microphone
    s.switches[1] = false; // speaker
    s.switches[2] = true; // camera
    s.switches[3] = false; // light
    s.values[0] = 255; // microphone volume
    s.values[1] = 128; // speaker volume
    s.values[2] = 0; // zoom
    s.values[3] = width;
    s.values[4] = height;
    s.values[5] = maxZoom;
    for (const QSize& size : sizes)
        s.pairs.append(qMakePair(uint32_t(size.width()), uint32_t(size.height())));
    return s;
}

} // namespace remotetest
