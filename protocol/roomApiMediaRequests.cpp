// Requests about media: video streams and their annotations, two-person calls, remote keyboard, mouse and
// laser input, screen sharing and remote control, and remote control of another participant's devices.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomAvRemoteOpcodes.h"
#include "protocol/roomOpcodes.h"
#include "store/annotation.h"
#include "store/dbItem.h"

void RoomApi::sendStartVideo(
    uint16_t streamId, uint64_t ownerId, uint8_t streamType, uint8_t codecType, uint32_t width, uint32_t height)
{
    auto* msg = new ObjMsg(OP_START_VIDEO);
    msg->writeU16(streamId);
    msg->writeU64(ownerId);
    msg->writeU8(streamType);
    msg->writeU8(codecType);
    msg->writeString(m_entryText);
    msg->writeU32(width);
    msg->writeU32(height);
    msg->writeU64(m_roomId);
    sendRequest(msg);
}

void RoomApi::sendStopVideo(uint16_t streamId, uint64_t ownerId, uint8_t streamType)
{
    if (streamId == 0)
        return;
    auto* msg = new ObjMsg(OP_STOP_VIDEO);
    msg->writeU16(streamId);
    msg->writeU64(ownerId);
    msg->writeU8(streamType);
    msg->writeU64(m_roomId);
    sendRequest(msg);
    onVideoStopped(streamId);
}

void RoomApi::sendVideoAnnotation(const Annotation& annotation, uint64_t videoOwner, uint16_t streamId)
{
    auto* msg = new ObjMsg(OP_VIDEO_ANNOTATION);
    msg->writeGuid(annotation.id);
    msg->writeU8(uint8_t(annotation.kind));
    msg->writeU8(annotation.red);
    msg->writeU8(annotation.green);
    msg->writeU8(annotation.blue);
    msg->writeString(annotation.text);
    // The count field is 16 bits: a longer stroke keeps its first points.
    const int n = qMin(annotation.points.size(), 0xFFFF);
    msg->writeU16(n);
    for (int i = 0; i < n; ++i) {
        msg->writeU16(annotation.points.at(i).x());
        msg->writeU16(annotation.points.at(i).y());
    }
    msg->writeU64(videoOwner);
    msg->writeU16(streamId);
    msg->writeU64(m_roomId);
    sendRequest(msg);
}

void RoomApi::sendVideoAnnotationDel(uint64_t videoOwner, uint16_t streamId, const Guid& annotationId)
{
    auto* msg = new ObjMsg(OP_VIDEO_ANNOTATION_DEL);
    msg->writeU64(videoOwner);
    msg->writeU16(streamId);
    msg->writeGuid(annotationId);
    msg->writeU64(m_roomId);
    sendRequest(msg);
}

void RoomApi::sendVideoAnnotationDelAll(uint64_t videoOwner, uint16_t streamId)
{
    auto* msg = new ObjMsg(OP_VIDEO_ANNOTATION_DEL_ALL);
    msg->writeU64(videoOwner);
    msg->writeU16(streamId);
    msg->writeU64(m_roomId);
    sendRequest(msg);
}

void RoomApi::sendVideoZorder(uint64_t videoOwner, uint16_t streamId, const DBSubItem& subItem)
{
    auto* msg = new ObjMsg(OP_VIDEO_ZORDER);
    msg->writeU64(videoOwner);
    msg->writeU16(streamId);
    subItem.write(*msg);
    msg->writeU64(m_roomId);
    sendRequest(msg);
}

void RoomApi::sendVoipConfRequest()
{
    auto* msg = new ObjMsg(OP_VOIP_CONF_REQUEST);
    msg->writeU64(m_localUserId);
    sendRequest(msg);
}

void RoomApi::sendVoipConfCancel()
{
    auto* msg = new ObjMsg(OP_VOIP_CONF_CANCEL);
    msg->writeU64(m_localUserId);
    sendRequest(msg);
}

void RoomApi::sendVoipConfResponse(uint64_t callerId, bool accepted)
{
    auto* msg = new ObjMsg(OP_VOIP_CONF_RESPONSE);
    msg->writeU64(m_localUserId);
    msg->writeU64(callerId);
    msg->writeU8(accepted ? 1 : 0);
    sendRequest(msg);
}

void RoomApi::sendMuteUserMic(uint64_t targetId)
{
    auto* msg = new ObjMsg(kOpMicMutedByOther);
    msg->writeU64(m_localUserId);
    msg->writeU64(targetId);
    msg->writeU64(m_roomId);
    sendRequest(msg);
}

void RoomApi::sendKeyboardInput(uint64_t presenterId, uint32_t qtKey, uint16_t streamId, bool down, bool ctrl, bool alt,
    bool shift, uint32_t nativeKey)
{
    auto* msg = new ObjMsg(OP_KEYBD_INPUT);
    msg->writeU64(m_localUserId);
    msg->writeU64(presenterId);
    msg->writeU32(qtKey);
    msg->writeU16(streamId);
    msg->writeU8(down ? 1 : 0);
    msg->writeU8(ctrl ? 1 : 0);
    msg->writeU8(alt ? 1 : 0);
    msg->writeU8(shift ? 1 : 0);
    msg->writeU32(nativeKey);
    send(msg, SendFlag::Transient, SendStream::None);
}

void RoomApi::sendMouseInput(uint64_t presenterId, uint32_t button, uint16_t streamId, uint32_t x, uint32_t y,
    bool down, bool ctrl, bool alt, bool shift)
{
    auto* msg = new ObjMsg(OP_MOUSE_INPUT);
    msg->writeU64(m_localUserId);
    msg->writeU64(presenterId);
    msg->writeU32(button);
    msg->writeU16(streamId);
    msg->writeU32(x);
    msg->writeU32(y);
    msg->writeU8(down ? 1 : 0);
    msg->writeU8(ctrl ? 1 : 0);
    msg->writeU8(alt ? 1 : 0);
    msg->writeU8(shift ? 1 : 0);
    send(msg, SendFlag::Transient, SendStream::None);
}

void RoomApi::sendLaserInput(uint16_t streamId, uint64_t targetId, uint32_t x, uint32_t y, uint32_t state)
{
    auto* msg = new ObjMsg(OP_LASER_INPUT);
    msg->writeU16(streamId);
    msg->writeU64(targetId);
    msg->writeU64(m_localUserId);
    msg->writeU32(x);
    msg->writeU32(y);
    msg->writeU32(state);
    send(msg, SendFlag::Transient, SendStream::None);
}

void RoomApi::sendRequestRemoteControl(uint64_t targetId)
{
    auto* msg = new ObjMsg(OP_REQUEST_REMOTE_CONTROL);
    msg->writeU64(m_localUserId);
    msg->writeU64(targetId);
    sendRequest(msg);
}

void RoomApi::sendRequestRemoteControlResp(uint64_t requesterId, uint8_t answer)
{
    auto* msg = new ObjMsg(OP_REQUEST_REMOTE_CONTROL_RESP);
    msg->writeU64(m_localUserId);
    msg->writeU64(requesterId);
    msg->writeU8(answer);
    sendRequest(msg);
}

void RoomApi::sendRequestShareScreen(uint64_t targetId)
{
    auto* msg = new ObjMsg(kOpRequestShareScreen);
    msg->writeU64(m_localUserId);
    msg->writeU64(targetId);
    sendRequest(msg);
}

void RoomApi::sendGiveControl(uint64_t otherId, uint8_t withdraw)
{
    auto* msg = new ObjMsg(OP_GIVE_CONTROL);
    msg->writeU64(m_localUserId);
    msg->writeU64(otherId);
    msg->writeU8(withdraw);
    send(msg, SendFlag::Request, SendStream::Share);
}

void RoomApi::sendTakeControl(uint64_t offererId, uint8_t accept)
{
    auto* msg = new ObjMsg(OP_TAKE_CONTROL);
    msg->writeU64(m_localUserId);
    msg->writeU64(offererId);
    msg->writeU8(accept);
    send(msg, SendFlag::Request, SendStream::Share);
}

void RoomApi::sendReleaseControl(uint64_t otherId)
{
    auto* msg = new ObjMsg(OP_RELEASE_CONTROL);
    msg->writeU64(m_localUserId);
    msg->writeU64(otherId);
    send(msg, SendFlag::Request, SendStream::Share);
}

// ---- Remote device control: own id, other id, room id, then the value ----

ObjMsg* RoomApi::newAvRemoteMsg(uint16_t opcode, uint64_t otherId) const
{
    auto* msg = new ObjMsg(opcode);
    msg->writeU64(m_localUserId);
    msg->writeU64(otherId);
    msg->writeU64(m_roomId);
    return msg;
}

void RoomApi::sendAvRemoteU8(uint16_t opcode, uint64_t otherId, bool on)
{
    ObjMsg* msg = newAvRemoteMsg(opcode, otherId);
    msg->writeU8(on ? 1 : 0);
    sendRequest(msg);
}

void RoomApi::sendAvRemoteU32(uint16_t opcode, uint64_t otherId, uint32_t value)
{
    ObjMsg* msg = newAvRemoteMsg(opcode, otherId);
    msg->writeU32(value);
    sendRequest(msg);
}

void RoomApi::sendAvRemoteStart(uint64_t otherId)
{
    sendRequest(newAvRemoteMsg(kOpAvRemoteStart, otherId));
}

void RoomApi::sendAvRemoteControlResponse(uint64_t requesterId)
{
    sendRequest(newAvRemoteMsg(kOpAvRemoteControlResponse, requesterId));
}

void RoomApi::sendAvRemoteEnableMic(uint64_t otherId, bool on)
{
    sendAvRemoteU8(kOpAvRemoteEnableMic, otherId, on);
}

void RoomApi::sendAvRemoteEnableSpeaker(uint64_t otherId, bool on)
{
    sendAvRemoteU8(kOpAvRemoteEnableSpeaker, otherId, on);
}

void RoomApi::sendAvRemoteEnableCamera(uint64_t otherId, bool on)
{
    sendAvRemoteU8(kOpAvRemoteEnableCamera, otherId, on);
}

void RoomApi::sendAvRemoteEnableLight(uint64_t otherId, bool on)
{
    sendAvRemoteU8(kOpAvRemoteEnableLight, otherId, on);
}

void RoomApi::sendAvRemoteSnap(uint64_t otherId)
{
    sendRequest(newAvRemoteMsg(kOpAvRemoteSnap, otherId));
}

void RoomApi::sendAvRemoteMicVolume(uint64_t otherId, uint32_t volume)
{
    sendAvRemoteU32(kOpAvRemoteMicVolume, otherId, volume);
}

void RoomApi::sendAvRemoteSpeakerVolume(uint64_t otherId, uint32_t volume)
{
    sendAvRemoteU32(kOpAvRemoteSpeakerVolume, otherId, volume);
}

void RoomApi::sendAvRemoteCameraZoom(uint64_t otherId, uint32_t zoom)
{
    sendAvRemoteU32(kOpAvRemoteCameraZoom, otherId, zoom);
}

void RoomApi::sendAvRemoteResolution(uint64_t otherId, uint32_t width, uint32_t height)
{
    ObjMsg* msg = newAvRemoteMsg(kOpAvRemoteResolution, otherId);
    msg->writeU32(width);
    msg->writeU32(height);
    sendRequest(msg);
}

void RoomApi::sendAvRemoteGetSettings(uint64_t otherId)
{
    sendRequest(newAvRemoteMsg(kOpAvRemoteGetSettings, otherId));
}
