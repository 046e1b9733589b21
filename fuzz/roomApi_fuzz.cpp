// Feeds arbitrary room messages to the room protocol's dispatcher. The first two bytes are the opcode
// (big-endian), the rest is the payload. The room holds a few participants, a pending data request and
// permission bytes, so the handlers that look them up get past their checks.
#include "base/globals.h"
#include "base/objMsg.h"
#include "protocol/roomApi.h"

#include <QDir>
#include <cstdint>

namespace {

constexpr uint64_t kLocalUser = 1000;
constexpr uint64_t kPresenterUser = 2000;

class FuzzRoom : public RoomApi {
public:
    FuzzRoom()
        : RoomApi(kLocalUser, 0, 0, 9)
    {
        const uint8_t bytes[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
        addUser(
            kLocalUser, QString(), QString(), 0, QString(), QString(), QString(), MeetingRoleParticipant, 4, bytes, 9);
        addUser(kPresenterUser, QString(), QString(), 0, QString(), QString(), QString(), MeetingRolePresenter, 4,
            bytes, 9);
        setRoomSettings(MeetingRoleParticipant, 4, bytes, AttributeList());
        Guid data;
        data.bytes[0] = 9;
        pendingDataRequests().insert(guidKey(data), 1);
    }
    void send(ObjMsg* msg, uint8_t, uint16_t) override { msg->release(); }
    void sendToServer(ObjMsg* msg) override { msg->release(); }
    void sendToVideoAnalytics(ObjMsg* msg) override { msg->release(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > size_t(kMaxObjMsgBytes / 2))
        return 0;
    static const bool dirSet = [] {
        gDataDirectory = QDir::tempPath() + QStringLiteral("/palvek-roomApi-fuzz/");
        return true;
    }();
    (void)dirSet;
    const uint16_t opcode = uint16_t((data[0] << 8) | data[1]);
    ObjMsg out(opcode);
    out.writeBytes(data + 2, int32_t(size - 2));
    out.finalize();
    FuzzRoom room;
    room.onMessage(new ObjMsg(out.buffer(), out.end()));
    return 0;
}
