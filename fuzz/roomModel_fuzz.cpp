// Feeds the room target's input (roomInput.h) to the room model of an entered room: each message goes
// through the room session (VClientRoom, its engine thread included) into the model's areas (people,
// content, questions, breakouts, options), as the room window's base receives them. The peer link and
// the media links stay off: nothing an input holds makes the client connect anywhere.
#include "base/globals.h"
#include "guiInput.h"
#include "roomInput.h"
#include "ui/models/roomModel.h"

#include <cstdint>

namespace {

class FuzzRoomModel : public RoomModel {
public:
    explicit FuzzRoomModel(VClientManager* manager)
        : RoomModel(manager, fuzzroom::kLocalUser, true, 0, 0)
    {
    }
    ~FuzzRoomModel() override { detachFromEngine(); }
};

fuzzgui::SilentManager& manager()
{
    static fuzzgui::SilentManager* made = [] {
        fuzzgui::application("roomModel");
        gAllowP2P = false;
        gAllowUDP = false;
        return new fuzzgui::SilentManager(fuzzroom::kLocalUser);
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > size_t(kMaxObjMsgBytes / 2))
        return 0;
    fuzzgui::SilentManager& session = manager();
    {
        FuzzRoomModel room(&session);
        fuzzroom::enterRoom(room);
        room.reloadContentTree();
        fuzzroom::forEachMessage(data, size, [&](ObjMsg* msg) { room.onMessage(msg); });
        fuzzgui::settle();
    }
    fuzzgui::settle(1);
    return 0;
}
