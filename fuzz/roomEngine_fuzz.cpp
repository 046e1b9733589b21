// The room engine's receive switch: the messages of an input (the room target's format, roomInput.h,
// after a first byte of switches) arrive as the room link hands them to the engine, or with bit 0 of the
// switches as the peer link does. The engine counts them, takes the round trips of the health answers,
// gives the remote input to its replay (with bit 1 the presenter holds control and the local user allows
// it; no display is opened: DISPLAY is unset), hands room audio to the audio thread (bit 2: the speaker is
// off) and everything else on to the room session, and starts and stops a decoder thread per announced
// stream. Each input meets an engine of its own, running on its own thread (engineInput.h).
#include "base/globals.h"
#include "base/objMsg.h"
#include "engine/inputPlayer.h"
#include "engine/vEngine.h"
#include "engineInput.h"
#include "fuzzInput.h"
#include "media/telvarAudio.h"
#include "roomInput.h"

#include <cstdint>

namespace {

void prepare()
{
    static const bool done = [] {
        fuzzengine::prepareProcess("roomEngine");
        qunsetenv("DISPLAY");
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > size_t(kMaxObjMsgBytes / 2))
        return 0;
    prepare();
    const uint8_t switches = data[0];
    const bool fromPeer = (switches & 1) != 0;
    auto* room = new fuzzengine::RoomSink;
    auto* engine = new VEngine(room);
    engine->setUserId(fuzzroom::kLocalUser);
    engine->setRoomId(fuzzroom::kRoomId);
    engine->setSpeakerOn((switches & 4) == 0);
    if (switches & 2) {
        engine->setRemoteInputAllowed(true);
        engine->inputPlayer()->setController(fuzzroom::kPresenterUser, 0);
        engine->inputPlayer()->setShareArea(ShareArea { 0, 0, 0, 0, 0, 400, 300 });
    }
    engine->start();
    fuzzengine::attachAudio(engine, new fuzzengine::AudioSink);
    fuzzengine::runOnEngine(engine, [&] {
        engine->onConnectedToES();
        fuzzroom::forEachMessage(data + 1, size - 1, [&](ObjMsg* msg) {
            if (fromPeer)
                engine->onPeerMessage(msg);
            else
                engine->onNetworkMessage(msg);
        });
    });
    fuzzengine::finish(engine);
    room->release();
    return 0;
}
