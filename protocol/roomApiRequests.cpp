// Session-wide room requests: recording, roles and permissions, presence, system information and
// clipboard, chat and questions, profiles and invitations, client metrics and the telephone bridge.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/clientMetrics.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomHealth.h"
#include "protocol/roomOpcodes.h"
#include "store/chatRecords.h"

#include <QJsonDocument>

namespace {

constexpr uint32_t kRecordingStop = 0;
constexpr uint32_t kRecordingStart = 1;
constexpr uint32_t kRecordingPause = 2;
constexpr uint16_t kFirstBlobKindWithBytes = 1;
constexpr uint16_t kLastBlobKindWithBytes = 8;

} // namespace

void RoomApi::writeRecording(
    uint32_t action, const QString& userName, const QString& secondText, bool flag, const QString* description)
{
    auto* msg = new ObjMsg(OP_RECORDING);
    msg->writeU32(action);
    msg->writeU64(m_localUserId);
    msg->writeString(userName);
    msg->writeU64(m_roomId);
    msg->writeString(secondText);
    msg->writeU16(flag ? 1 : 0);
    if (description) {
        if (description->isEmpty()) {
            msg->writeU16(0);
        } else {
            msg->writeU16(1);
            msg->writeString(QStringLiteral("description"));
            msg->writeString(*description);
        }
    }
    sendRequest(msg);
}

void RoomApi::sendStartRecording(
    const QString& userName, const QString& secondText, bool flag, const QString& description)
{
    writeRecording(kRecordingStart, userName, secondText, flag, &description);
}

void RoomApi::sendStopRecording(const QString& userName, const QString& secondText, bool flag)
{
    writeRecording(kRecordingStop, userName, secondText, flag, nullptr);
}

void RoomApi::sendPauseRecording(const QString& userName, const QString& secondText, bool flag)
{
    writeRecording(kRecordingPause, userName, secondText, flag, nullptr);
}

void RoomApi::sendRecordingStopped()
{
    auto* msg = new ObjMsg(kOpRecordingStopped);
    msg->writeU64(m_localUserId);
    msg->writeU64(m_roomId);
    sendRequest(msg);
}

// Sent for every state: the recording tool bar's keep-alive of a server recording carries state 0, and
// dropping it would leave the server without any sign that the recording's owner is still there.
void RoomApi::sendRecKeepAlive(uint16_t state)
{
    auto* msg = new ObjMsg(OP_REC_KEEP_ALIVE);
    msg->writeU16(state);
    msg->writeU64(m_roomId);
    msg->writeU64(m_localUserId);
    sendRequest(msg);
}

void RoomApi::sendExtendEvent(uint64_t secondId)
{
    auto* msg = new ObjMsg(OP_EXTEND_EVENT);
    msg->writeU64(m_roomId);
    msg->writeU64(0);
    msg->writeU64(secondId);
    msg->writeU64(0);
    msg->writeU64(m_localUserId);
    sendRequest(msg);
}

void RoomApi::sendChangeMeetingRole(uint64_t userId, uint8_t role)
{
    auto* msg = new ObjMsg(OP_CHANGE_MEETING_ROLE);
    writeSessionHeader(*msg);
    msg->writeU64(m_roomId);
    msg->writeU64(userId);
    msg->writeU8(role);
    sendRequest(msg);
}

void RoomApi::sendRemoveTempMeetingRole()
{
    auto* msg = new ObjMsg(OP_REMOVE_TEMP_MEETING_ROLE);
    writeSessionHeader(*msg);
    msg->writeU64(m_roomId);
    msg->writeU64(m_localUserId);
    sendRequest(msg);
}

void RoomApi::sendOverridePermission(uint64_t userId, RoomPermission permission, uint8_t value)
{
    auto* msg = new ObjMsg(OP_OVERRIDE_PERMISSION);
    writeSessionHeader(*msg);
    msg->writeU64(userId);
    msg->writeU8(uint8_t(permission));
    msg->writeU8(value);
    sendRequest(msg);
}

void RoomApi::sendChangeParticipantPermissions(uint8_t count, const uint8_t* mask, const uint8_t* values)
{
    auto* msg = new ObjMsg(OP_CHANGE_PARTICIPANT_PERMISSIONS);
    writeSessionHeader(*msg);
    const uint8_t n = mask && values ? count : 0;
    msg->writeU8(n);
    msg->writeBytes(mask, n);
    msg->writeBytes(values, n);
    sendRequest(msg);
}

void RoomApi::sendHand(bool raise)
{
    auto* msg = new ObjMsg(raise ? OP_HAND_UP : OP_HAND_DOWN);
    msg->writeU64(m_localUserId);
    sendRequest(msg);
}

void RoomApi::sendApplaud()
{
    auto* msg = new ObjMsg(OP_APPLAUD);
    writeSessionHeader(*msg);
    sendRequest(msg);
}

void RoomApi::sendUserAwayInRoom(bool away)
{
    auto* msg = new ObjMsg(OP_USER_AWAY_IN_ROOM);
    msg->writeU64(m_localUserId);
    msg->writeU8(away ? 1 : 0);
    sendRequest(msg);
}

void RoomApi::sendBlockPrivateChat(bool block)
{
    auto* msg = new ObjMsg(OP_BLOCK_PRIVATE_CHAT);
    msg->writeU64(m_localUserId);
    msg->writeU8(block ? 1 : 0);
    sendRequest(msg);
}

void RoomApi::sendUserIdText(uint16_t opcode, const QString& text)
{
    auto* msg = new ObjMsg(opcode);
    msg->writeU64(m_localUserId);
    msg->writeString(text);
    sendRequest(msg);
}

void RoomApi::sendUserNameChanged(const QString& name)
{
    sendUserIdText(OP_USER_NAME_CHANGED, name);
}

void RoomApi::sendSetRoomStatusMsg(const QString& text)
{
    auto* msg = new ObjMsg(OP_SET_ROOM_STATUS_MSG);
    msg->writeString(text);
    sendRequest(msg);
}

void RoomApi::sendRoomExit(uint8_t reason)
{
    auto* msg = new ObjMsg(OP_ROOM_EXIT_V2);
    writeSessionHeader(*msg);
    msg->writeU8(reason);
    sendRequest(msg);
}

void RoomApi::sendRequestUserRoomReconnectInfo()
{
    auto* msg = new ObjMsg(OP_REQUEST_USER_ROOM_RECONNECT_INFO);
    msg->writeU64(m_roomId);
    msg->writeU64(m_localUserId);
    sendRequest(msg);
}

void RoomApi::sendPressState(uint8_t state)
{
    auto* msg = new ObjMsg(OP_VESSRA_PRESS_STATE);
    writeSessionHeader(*msg);
    msg->writeU8(state);
    sendRequest(msg);
}

void RoomApi::sendRequestSystemInfo(uint64_t targetId)
{
    auto* msg = new ObjMsg(OP_REQUEST_SYSTEM_INFO);
    writeSessionHeader(*msg);
    msg->writeU64(targetId);
    sendRequest(msg);
}

void RoomApi::sendRequestSystemInfoDenied(uint64_t requesterId)
{
    auto* msg = new ObjMsg(OP_REQUEST_SYSTEM_INFO_DENIED);
    writeSessionHeader(*msg);
    msg->writeU64(requesterId);
    sendRequest(msg);
}

void RoomApi::sendGetRemoteClipboard(uint64_t targetId)
{
    VLOG << "sending request to get the remote clipboard";
    auto* msg = new ObjMsg(OP_GET_REMOTE_CLIPBOARD);
    writeSessionHeader(*msg);
    msg->writeU64(targetId);
    sendRequest(msg);
}

void RoomApi::sendLocalClipboard(uint64_t requesterId, const QString& text)
{
    auto* msg = new ObjMsg(OP_SEND_LOCAL_CLIPBOARD);
    writeSessionHeader(*msg);
    msg->writeU64(requesterId);
    msg->writeString(text);
    sendRequest(msg);
}

void RoomApi::sendChatDelete()
{
    sendRequest(new ObjMsg(OP_CHAT_DELETE));
}

void RoomApi::sendChatCopy(const QString& text)
{
    auto* msg = new ObjMsg(kOpChatCopy);
    msg->writeU64(m_localUserId);
    msg->writeU64(m_roomId);
    msg->writeString(text);
    sendRequest(msg);
}

void RoomApi::sendChatCopy2(const QString& text)
{
    auto* msg = new ObjMsg(kOpChatCopy2);
    msg->writeU64(m_localUserId);
    msg->writeU64(m_roomId);
    msg->writeString(text);
    sendRequest(msg);
}

void RoomApi::sendTakeNotesEdit(uint64_t userId, const QString& text)
{
    auto* msg = new ObjMsg(OP_TAKE_NOTES_EDIT);
    msg->writeU64(userId);
    msg->writeString(text);
    sendRequest(msg);
}

void RoomApi::sendQuestionAdd(const QuestionRecord& question)
{
    auto* msg = new ObjMsg(OP_QUESTION_ADD);
    question.write(*msg);
    sendRequest(msg);
}

void RoomApi::sendQuestionDel(const Guid& questionId)
{
    auto* msg = new ObjMsg(OP_QUESTION_DEL);
    msg->writeGuid(questionId);
    sendRequest(msg);
}

void RoomApi::sendQuestionMeToo(const Guid& questionId, uint32_t value)
{
    auto* msg = new ObjMsg(OP_QUESTION_ME_TOO);
    msg->writeGuid(questionId);
    msg->writeU32(value);
    sendRequest(msg);
}

void RoomApi::sendQuestionDelAll()
{
    sendRequest(new ObjMsg(OP_QUESTION_DEL_ALL));
}

void RoomApi::sendGetUserProfile(uint64_t userId)
{
    auto* msg = new ObjMsg(OP_GET_USER_PROFILE);
    writeSessionHeader(*msg);
    msg->writeU64(m_roomId);
    msg->writeU64(userId);
    sendRequest(msg);
}

void RoomApi::sendGetRecordingUrl(
    const Guid& itemId, const Guid& dataId, const QString& language, uint8_t flag, uint32_t value)
{
    auto* msg = new ObjMsg(OP_GET_RECORDING_URL);
    writeSessionHeader(*msg);
    msg->writeU64(m_roomId);
    msg->writeGuid(itemId);
    msg->writeGuid(dataId);
    msg->writeString(language);
    msg->writeU8(flag);
    msg->writeU32(value);
    sendRequest(msg);
}

void RoomApi::sendGetContacts(const QString& language)
{
    auto* msg = new ObjMsg(OP_GET_CONTACTS);
    writeTextSessionHeader(*msg);
    msg->writeU64(m_roomId);
    msg->writeString(language);
    sendRequest(msg);
}

void RoomApi::sendGetInviteRolesAndOptions(uint64_t value, const QString& text1, const QString& text2,
    const QString& language, const QString& text4, uint8_t flag)
{
    auto* msg = new ObjMsg(OP_GET_INVITE_ROLES_AND_OPTIONS);
    writeTextSessionHeader(*msg);
    msg->writeU64(m_roomId);
    msg->writeU64(value);
    msg->writeString(text1);
    msg->writeString(text2);
    msg->writeString(language);
    msg->writeString(text4);
    msg->writeU8(flag);
    sendRequest(msg);
}

void RoomApi::sendInviteToRoom(
    uint64_t inviteeId, const QString& text1, uint8_t kind, const QString& text2, const QJsonObject& options)
{
    auto* msg = new ObjMsg(OP_INVITE_TO_ROOM);
    writeTextSessionHeader(*msg);
    msg->writeU64(m_roomId);
    msg->writeU64(inviteeId);
    msg->writeString(text1);
    msg->writeU8(kind);
    msg->writeString(text2);
    // The server reads the details as the JSON writer lays them out; no details, no text.
    QByteArray json = options.isEmpty() ? QByteArray() : QJsonDocument(options).toJson(QJsonDocument::Indented);
    const int zero = json.indexOf('\0');
    if (zero >= 0)
        json.truncate(zero);
    msg->writeString(QString::fromUtf8(json));
    sendRequest(msg);
}

void RoomApi::sendLaunchForAll(const Guid& itemId, const QString& text)
{
    auto* msg = new ObjMsg(kOpLaunchForAll);
    msg->writeGuid(itemId);
    msg->writeString(text);
    sendRequest(msg);
}

void RoomApi::sendSetStartupContentId(const Guid& itemId)
{
    auto* msg = new ObjMsg(OP_SET_STARTUP_CONTENT_ID);
    msg->writeGuid(itemId);
    sendRequest(msg);
    m_startupContentId = itemId;
}

void RoomApi::sendClientMetrics(const QList<MetricValue>& metrics, const QList<MetricBlob>& blobs)
{
    if (metrics.isEmpty())
        return;
    auto* msg = new ObjMsg(OP_CLIENT_METRICS);
    msg->writeU16(metrics.size());
    for (const MetricValue& metric : metrics) {
        const MetricValue e = metric.id == 0 ? MetricValue { 0, kInvalidMetricValue } : metric;
        msg->writeU16(e.id);
        msg->writeU32(e.value);
    }
    msg->writeU16(blobs.size());
    for (const MetricBlob& blob : blobs) {
        if (blob.kind >= kFirstBlobKindWithBytes && blob.kind <= kLastBlobKindWithBytes) {
            msg->writeU16(blob.kind);
            msg->writeU32(uint32_t(blob.bytes.size()));
            msg->writeBytes(blob.bytes.constData(), blob.bytes.size());
        } else {
            msg->writeU16(0);
            msg->writeU32(0);
        }
    }
    sendRequest(msg);
}

void RoomApi::sendSipMakeCall(
    const QString& s1, const QString& s2, const QString& s3, const QString& s4, const QString& s5)
{
    auto* msg = new ObjMsg(OP_SIP_MAKE_CALL);
    for (const QString* s : { &s1, &s2, &s3, &s4, &s5 })
        msg->writeString(*s);
    sendRequest(msg);
}

void RoomApi::sendSipDtmfData(const QString& digits)
{
    auto* msg = new ObjMsg(OP_SIP_DTMF_DATA);
    msg->writeString(digits);
    sendRequest(msg);
}

void RoomApi::sendSipHangUp()
{
    VLOG << "hanging up Bridge Call";
    sendRequest(new ObjMsg(OP_SIP_HANG_UP));
}

void RoomApi::rcv_Message32018(ObjMsg& m)
{
    readU64(m);
    const uint64_t value = readU64(m);
    onMessage32018(value, readU16(m));
}

void RoomApi::rcv_OP_GET_CONTACTS_RESP(ObjMsg& m)
{
    m.readString();
    readU64(m);
    readU16(m);
    readU64(m);
    onContacts(m.readString());
}
