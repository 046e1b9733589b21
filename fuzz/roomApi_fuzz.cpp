// Feeds arbitrary room messages to the room protocol's dispatcher, in the room of roomInput.h: the input
// holds one or more messages ("|next|" between them), all for one room, so what one message stores the
// next one finds. The peer-link probe answer, which the room session reads, goes to its reader.
#include "base/globals.h"
#include "base/objMsg.h"
#include "engine/vClientRoom.h"
#include "protocol/roomApi.h"
#include "roomInput.h"

#include <QDir>
#include <cstdint>

namespace {

class FuzzRoom : public RoomApi {
public:
    FuzzRoom()
        : RoomApi(fuzzroom::kLocalUser, 0, 0, 9)
    {
        const uint8_t bytes[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
        addUser(fuzzroom::kLocalUser, QString(), QString(), 0, QString(), QString(), QString(), MeetingRoleParticipant,
            4, bytes, 9);
        addUser(fuzzroom::kPresenterUser, QString(), QString(), 0, QString(), QString(), QString(),
            MeetingRolePresenter, 4, bytes, 9);
        fuzzroom::fillRoom(*this);
    }
    // The room session reads the peer-link probe answer itself.
    void onP2PStunResponse(ObjMsg* msg) override
    {
        StunAnswer answer;
        answer.read(*msg);
    }
    void send(ObjMsg* msg, SendFlag, SendStream) override { msg->release(); }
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
    FuzzRoom room;
    fuzzroom::forEachMessage(data, size, [&](ObjMsg* msg) { room.onMessage(msg); });
    return 0;
}
