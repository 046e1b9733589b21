// The remote keyboard and mouse messages (OP_KEYBD_INPUT 50, OP_MOUSE_INPUT 51) as the engine's replay
// reads them: the input is one whole message as it arrives. No display is opened for real: the replay
// stops at its "No Display" line, so only the checks of the message run.
#include "base/objMsg.h"
#include "engine/inputPlayer.h"
#include "fuzzInput.h"
#include "protocol/opcodes.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    fuzzinput::ensureApplication();
    qunsetenv("DISPLAY");
    static InputPlayer player;
    player.setController(8, 0);
    player.setShareArea(ShareArea { 0, 0, 0, 0, 0, 400, 300 });
    QObjMsg msg(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (msg.opcode() == OP_KEYBD_INPUT)
        player.acceptKeyboard(msg, 7, true);
    else
        player.acceptMouse(msg, 7, true);
    return 0;
}
