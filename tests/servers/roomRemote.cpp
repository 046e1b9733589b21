// The loopback room server's relay of what one participant addresses to another: remote control of a
// participant's devices (31281-31294, target in the second field), clipboard requests and answers (66,
// 67), system-information requests and refusals (31132, 31133; target after the session header), and the
// handing over of a shared desktop: offers, answers and releases (52-54), requests for control or a share
// and their answers (31120, 31121, 30955, 30956; target in the second field). A message goes to its target
// only, and only when its sender field names the member who sent it.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"

#include <QByteArray>

namespace {

constexpr uint16_t kFirstDeviceControl = 31281;
constexpr uint16_t kLastDeviceControl = 31294;

} // namespace

QList<uint16_t> FakeRoomServer::remoteOpcodes()
{
    QList<uint16_t> opcodes { OP_GET_REMOTE_CLIPBOARD, OP_SEND_LOCAL_CLIPBOARD, OP_REQUEST_SYSTEM_INFO,
        OP_REQUEST_SYSTEM_INFO_DENIED };
    for (uint16_t op = kFirstDeviceControl; op <= kLastDeviceControl; ++op)
        opcodes << op;
    opcodes << controlOpcodes();
    return opcodes;
}

QList<uint16_t> FakeRoomServer::controlOpcodes()
{
    return { OP_TAKE_CONTROL, OP_GIVE_CONTROL, OP_RELEASE_CONTROL, OP_REQUEST_REMOTE_CONTROL,
        OP_REQUEST_REMOTE_CONTROL_RESP, kOpRequestShareScreen, kOpRequestShareScreenDeclined };
}

bool FakeRoomServer::onRemoteMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    const uint16_t op = msg.opcode();
    uint64_t sender = 0;
    uint64_t target = 0;
    if ((op >= kFirstDeviceControl && op <= kLastDeviceControl) || controlOpcodes().contains(op)) {
        sender = takeU64(msg);
        target = takeU64(msg);
    } else if (op == OP_GET_REMOTE_CLIPBOARD || op == OP_SEND_LOCAL_CLIPBOARD || op == OP_REQUEST_SYSTEM_INFO
        || op == OP_REQUEST_SYSTEM_INFO_DENIED) {
        uint8_t guid[16];
        msg.readBytes(guid, sizeof guid);
        sender = takeU64(msg);
        uint16_t zero = 0;
        msg.readU16(zero);
        target = takeU64(msg);
    } else {
        return false;
    }
    // A forged sender or a message to oneself goes nowhere.
    if (sender != userId || target == userId)
        return true;
    if (!msg.isFinalized())
        msg.finalize();
    const QByteArray bytes(reinterpret_cast<const char*>(msg.buffer()), msg.end());
    sendTo(roomId, target, new ObjMsg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size())));
    return true;
}
