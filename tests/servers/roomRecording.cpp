// The loopback room server's part in recording: OP_RECORDING requests (stop, start, pause) become the
// room's status broadcast to everybody present, the sender included; a stop notice (17836) is passed to
// everybody; keep-alives (22338) are taken and recorded; the recording server's online and offline
// notices and status broadcasts are sent when a test asks.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"

QList<uint16_t> FakeRoomServer::recordingOpcodes()
{
    return { OP_RECORDING, kOpRecordingStopped, OP_REC_KEEP_ALIVE };
}

bool FakeRoomServer::onRecordingMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    switch (msg.opcode()) {
    case OP_RECORDING: {
        RecordingRequest r;
        r.roomId = roomId;
        r.userId = userId;
        msg.readU32(r.action);
        r.senderId = takeU64(msg);
        r.name = msg.readString();
        takeU64(msg);
        r.recordingName = msg.readString();
        uint16_t flag = 0;
        msg.readU16(flag);
        r.onServer = flag != 0;
        uint16_t properties = 0;
        if (r.action == 1 && msg.readU16(properties)) {
            for (uint16_t i = 0; i < properties; ++i) {
                const QString key = msg.readString();
                r.properties.insert(key, msg.readString());
            }
        }
        m_recordingRequests << r;
        // The status names the requester (as the server knows the link) with the name it gave.
        sendRecordingStatus(roomId, r.action, userId, r.name, r.onServer);
        return true;
    }
    case kOpRecordingStopped: {
        const uint64_t stoppedBy = takeU64(msg);
        m_recordingStops << stoppedBy;
        ObjMsg out(kOpRecordingStopped);
        out.writeU64(stoppedBy);
        out.writeU64(roomId);
        sendToRoom(roomId, wholeMessage(out));
        return true;
    }
    case OP_REC_KEEP_ALIVE: {
        uint16_t state = 0;
        msg.readU16(state);
        m_recordingKeepAlives << qMakePair(userId, state);
        return true;
    }
    default:
        return false;
    }
}

void FakeRoomServer::sendRecordingStatus(
    uint64_t roomId, uint32_t status, uint64_t userId, const QString& name, bool onServer)
{
    ObjMsg out(OP_RECORDING);
    out.writeU32(status);
    out.writeU64(userId);
    out.writeString(name);
    out.writeU64(roomId);
    out.writeString(QString());
    out.writeU16(onServer ? 1 : 0);
    sendToRoom(roomId, wholeMessage(out));
}

void FakeRoomServer::sendRecServerStatus(uint64_t roomId, bool online)
{
    ObjMsg out(OP_REC_SVR_STATUS);
    out.writeU64(roomId);
    out.writeU64(0);
    out.writeU32(online ? 1 : 0);
    sendToRoom(roomId, wholeMessage(out));
}
