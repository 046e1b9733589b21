// Room events that one participant addresses to another: screen control, screen-sharing requests,
// remote control of this client's devices, clipboard, system information, support requests and file
// transfer.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomAvRemoteOpcodes.h"
#include "protocol/roomOpcodes.h"

namespace {

// The support request kind that carries two more texts.
constexpr uint16_t kSupportKindWithExtraTexts = 6;
// The transfer dialog sends chunks of at most this many bytes; longer ones carry no defined data.
constexpr uint16_t kMaxFileChunkBytes = 32767;

} // namespace

void RoomApi::onFileTransferData(uint64_t, uint64_t, uint16_t, uint16_t, uint8_t* bytes)
{
    delete[] bytes;
}

void RoomApi::dispatchRemote(ObjMsg& m)
{
    switch (m.opcode()) {
    case OP_GIVE_CONTROL:
        rcv_OP_GIVE_CONTROL(m);
        break;
    case OP_TAKE_CONTROL: {
        const uint64_t taker = readU64(m);
        readU64(m);
        onTakeControl(taker, readU8(m) != 0);
        break;
    }
    case OP_RELEASE_CONTROL:
        onReleaseControl(readU64(m), true);
        break;
    case OP_REQUEST_REMOTE_CONTROL:
        onRequestRemoteControl(readU64(m));
        break;
    case OP_REQUEST_REMOTE_CONTROL_RESP: {
        const uint64_t answering = readU64(m);
        readU64(m);
        onRequestRemoteControlResp(answering, readU8(m) != 0);
        break;
    }
    case kOpRequestShareScreen:
        onRequestShareScreen(readU64(m));
        break;
    case kOpRequestShareScreenDeclined: {
        const uint64_t decliner = readU64(m);
        readU64(m);
        onRequestShareScreenDeclined(decliner, readU8(m) != 0);
        break;
    }
    case OP_VESSRA_PRESS_STATE: {
        readGuid(m);
        const uint64_t sender = readU64(m);
        readU16(m);
        onPressState(sender, readU8(m) != 0);
        break;
    }
    case OP_GET_REMOTE_CLIPBOARD:
    case OP_REQUEST_SYSTEM_INFO: {
        readGuid(m);
        const uint64_t requester = readU64(m);
        readU16(m);
        // Only the addressed client answers with its clipboard or system details.
        if (readU64(m) != m_localUserId)
            break;
        if (m.opcode() == OP_GET_REMOTE_CLIPBOARD)
            onGetRemoteClipboard(requester);
        else
            onRequestSystemInfo(requester);
        break;
    }
    case OP_SEND_LOCAL_CLIPBOARD: {
        readGuid(m);
        const uint64_t sender = readU64(m);
        readU16(m);
        const uint64_t requester = readU64(m);
        onRemoteClipboard(sender, requester, m.readString());
        break;
    }
    case OP_SUPPORT_AGENT_REQUEST: {
        m.readString();
        readU64(m);
        const uint64_t userId = readU64(m);
        const QString text1 = m.readString();
        const QString text2 = m.readString();
        const uint16_t kind = readU16(m);
        QString text3;
        QString text4;
        if (kind == kSupportKindWithExtraTexts) {
            text3 = m.readString();
            text4 = m.readString();
        }
        onSupportAgentRequest(userId, text1, text2, kind, text3, text4);
        break;
    }
    case OP_FILETRANSFER_ACCEPT:
    case OP_FILETRANSFER_REJECT:
    case OP_FILETRANSFER_CANCEL: {
        const uint64_t sender = readU64(m);
        const uint64_t addressee = readU64(m);
        const uint16_t streamId = readU16(m);
        if (m.opcode() == OP_FILETRANSFER_ACCEPT)
            onFileTransferAccept(sender, addressee, streamId);
        else if (m.opcode() == OP_FILETRANSFER_REJECT)
            onFileTransferReject(sender, addressee, streamId);
        else
            onFileTransferCancel(sender, addressee, streamId);
        break;
    }
    case OP_FILETRANSFER_BEGIN: {
        const uint64_t sender = readU64(m);
        const uint64_t addressee = readU64(m);
        const uint16_t streamId = readU16(m);
        UntrustedText name;
        name.value = m.readString();
        int64_t size = 0;
        m.readInt64(size);
        onFileTransferBegin(sender, addressee, streamId, name, size);
        break;
    }
    case OP_FILETRANSFER:
        rcv_OP_FILETRANSFER(m);
        break;
    default:
        rcv_AvRemote(m);
        break;
    }
}

void RoomApi::rcv_OP_GIVE_CONTROL(ObjMsg& m)
{
    const uint64_t giver = readU64(m);
    bool cancel = false;
    if (m.hasMore()) {
        readU64(m); // the receiving user
        if (m.hasMore())
            cancel = readU8(m) != 0;
    }
    if (cancel)
        onGiveControlCancelled(giver);
    else
        onGiveControl(giver);
}

void RoomApi::rcv_OP_FILETRANSFER(ObjMsg& m)
{
    const uint64_t sender = readU64(m);
    const uint64_t addressee = readU64(m);
    const uint16_t streamId = readU16(m);
    const uint16_t n = readU16(m);
    if (n == 0) {
        onFileTransferData(sender, addressee, streamId, 0, nullptr);
        return;
    }
    if (n > kMaxFileChunkBytes || m.remaining() < int32_t(n)) {
        VLOG << "File transfer ERROR, message read did not succeed (" << n << " bytes)";
        return;
    }
    auto* bytes = new uint8_t[n];
    m.readBytes(bytes, n);
    onFileTransferData(sender, addressee, streamId, n, bytes);
}

void RoomApi::rcv_AvRemote(ObjMsg& m)
{
    const uint64_t controller = readU64(m);
    const uint64_t target = readU64(m);
    const uint64_t roomId = readU64(m);
    if (roomId != m_roomId || target != m_localUserId)
        return;
    switch (m.opcode()) {
    case kOpAvRemoteStart:
        onAvRemoteStart(controller);
        break;
    case kOpAvRemoteStarted:
        onAvRemoteStarted(controller, readU8(m) != 0);
        break;
    case kOpAvRemoteControlResponse:
        onAvRemoteControlResponse(controller);
        break;
    case kOpAvRemoteEnableMic:
        onAvRemoteEnableMic(controller, readU8(m) != 0);
        break;
    case kOpAvRemoteEnableSpeaker:
        onAvRemoteEnableSpeaker(controller, readU8(m) != 0);
        break;
    case kOpAvRemoteEnableCamera:
        onAvRemoteEnableCamera(controller, readU8(m) != 0);
        break;
    case kOpAvRemoteEnableLight:
        onAvRemoteEnableLight(controller, readU8(m) != 0);
        break;
    case kOpAvRemoteMicVolume:
        onAvRemoteMicVolume(controller, readU32(m));
        break;
    case kOpAvRemoteSpeakerVolume:
        onAvRemoteSpeakerVolume(controller, readU32(m));
        break;
    case kOpAvRemoteCameraZoom:
        onAvRemoteCameraZoom(controller, readU32(m));
        break;
    case kOpAvRemoteResolution: {
        const uint32_t width = readU32(m);
        onAvRemoteResolution(controller, width, readU32(m));
        break;
    }
    case kOpAvRemoteGetSettings:
        onAvRemoteGetSettings(controller);
        break;
    case kOpAvRemoteSnap:
        onAvRemoteSnap(controller);
        break;
    default:
        break;
    }
}
