// Room events about media: video streams, key frames, microphones, hands and applause, annotations and
// analysis boxes on a participant's video, two-person calls, the telephone bridge and recordings.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "store/annotation.h"

#include <QPoint>
#include <limits>

namespace {

// Analysis boxes are placed in thousandths of the frame.
constexpr double kAnalysisScale = 1000.0;
constexpr int kAnalysisAnnotationKind = 11;
// x, y, width, height and the smallest label.
constexpr int64_t kAnalysisBoxMinBytes = 4 * 4 + 4;
constexpr uint16_t kRecordingFlagOn = 1;

// A coordinate in thousandths of the frame, truncated toward zero. A frame side of 0 carries no scale,
// so the coordinate is 0; a box far outside the frame is held to the int range rather than overflowing.
int scaled(uint32_t value, uint16_t side)
{
    if (side == 0)
        return 0;
    const double v = double(value) / double(side) * kAnalysisScale;
    return v >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(v);
}

} // namespace

void RoomApi::onVideoAnalysisData(uint64_t, uint16_t, const QList<Annotation*>& boxes)
{
    qDeleteAll(boxes);
}

void RoomApi::dispatchMedia(ObjMsg& m)
{
    switch (m.opcode()) {
    case OP_START_VIDEO: {
        const uint16_t streamId = readU16(m);
        const uint64_t owner = readU64(m);
        const uint8_t type = readU8(m);
        const uint8_t codec = readU8(m);
        const QString text = m.readString();
        const uint32_t width = readU32(m);
        onStartVideo(streamId, owner, type, codec, text, width, readU32(m));
        break;
    }
    case OP_STOP_VIDEO: {
        const uint16_t streamId = readU16(m);
        onStopVideo(streamId, readU64(m));
        break;
    }
    case OP_PAUSE_VIDEO: {
        const uint16_t streamId = readU16(m);
        onPauseVideo(streamId, readU64(m));
        break;
    }
    case OP_NEED_KEY_FRAME:
        onNeedKeyFrame();
        break;
    case kOpMicMutedByOther: {
        const uint64_t muting = readU64(m);
        const uint64_t target = readU64(m);
        const uint64_t roomId = readU64(m);
        if (roomId != m_roomId || target != m_localUserId)
            break;
        VLOG << "another user is muting my mic";
        onMicMutedByOther(m_localUserId, muting);
        break;
    }
    case OP_MIC_ON:
        onMicOnOff(readU64(m), true);
        break;
    case OP_MIC_OFF:
        onMicOnOff(readU64(m), false);
        break;
    case OP_HAND_UP:
        onHandUp(readU64(m));
        break;
    case OP_HAND_DOWN:
        onHandDown(readU64(m));
        break;
    case OP_VIDEO_ANNOTATION_DEL: {
        const uint64_t owner = readU64(m);
        const uint16_t streamId = readU16(m);
        onVideoAnnotationDel(readGuid(m), owner, streamId);
        break;
    }
    case OP_VIDEO_ANNOTATION_DEL_ALL: {
        const uint64_t owner = readU64(m);
        onVideoAnnotationDelAll(owner, readU16(m));
        break;
    }
    case OP_VIDEO_ANALYSIS_DATA:
        rcv_OP_VIDEO_ANALYSIS_DATA(m);
        break;
    case OP_VOIP_CONF_REQUEST:
        onVoipConfRequest(readU64(m));
        break;
    case OP_VOIP_CONF_CANCEL:
        onVoipConfCancel(readU64(m));
        break;
    case OP_VOIP_CONF_RESPONSE: {
        const uint64_t answering = readU64(m);
        const uint64_t caller = readU64(m);
        onVoipAudioResponse(answering, caller, readU8(m) != 0);
        break;
    }
    case OP_SIP_ANSWERED:
        onSipAnswered();
        break;
    case OP_SIP_CALL_ACTIVE:
    case OP_SIP_CALL_ERROR:
    case OP_SIP_CALL_DONE:
        onSipCallState(&m);
        break;
    case OP_RECORDING: {
        const uint32_t action = readU32(m);
        const uint64_t userId = readU64(m);
        const QString userName = m.readString();
        readU64(m); // room id
        m.readString();
        onRecordingStatus(action, userId, userName, readU16(m) == kRecordingFlagOn);
        break;
    }
    case OP_REC_SVR_STATUS:
        readU64(m);
        readU64(m);
        onRecServerStatus(readU32(m));
        break;
    case kOpRecordingStopped:
        onRecordingStopped(readU64(m));
        break;
    case OP_GET_RECORDING_URL_RESP: {
        readU64(m); // user id
        readU16(m);
        readU64(m); // room id
        const Guid firstId = readGuid(m);
        const Guid secondId = readGuid(m);
        const QString language = m.readString();
        const uint8_t value8 = readU8(m);
        const uint32_t value32 = readU32(m);
        const QString text1 = m.readString();
        onGetRecordingUrlResp(firstId, secondId, language, value8, value32, text1, m.readString());
        break;
    }
    default:
        break;
    }
}

void RoomApi::rcv_OP_VIDEO_ANALYSIS_DATA(ObjMsg& m)
{
    readU64(m);
    const uint64_t userId = readU64(m);
    const uint16_t streamId = readU16(m);
    const uint16_t frameWidth = readU16(m);
    const uint16_t frameHeight = readU16(m);
    const uint32_t n = boundedCount(m, readU16(m), kAnalysisBoxMinBytes, "analysis box");
    QList<Annotation*> boxes;
    boxes.reserve(int(n));
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t x = readU32(m);
        const uint32_t y = readU32(m);
        const uint32_t width = readU32(m);
        const uint32_t height = readU32(m);
        auto* a = new Annotation();
        a->kind = kAnalysisAnnotationKind;
        a->id = Guid::generate();
        a->text = m.readString();
        a->alpha = 255;
        a->red = a->green = a->blue = 0;
        a->fontFamily = QStringLiteral("Calibri");
        a->fontWeight = QStringLiteral("Normal");
        a->fontStyle = QStringLiteral("Noraml");
        a->fontSize = 18.0;
        // The sums wrap in 32 bits, as the sender computes them.
        a->points.append(QPoint(scaled(x, frameWidth), scaled(y, frameHeight)));
        a->points.append(QPoint(scaled(x + width, frameWidth), scaled(y + height, frameHeight)));
        boxes.append(a);
    }
    onVideoAnalysisData(userId, streamId, boxes);
}
