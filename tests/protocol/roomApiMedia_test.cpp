#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "support/logCapture.h"
#include "support/mediaRoomApi.h"
#include "support/qtPrinters.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kLocal = 1000;
constexpr uint64_t kRoom = 77;

Guid guidOf(uint8_t b)
{
    Guid g;
    for (int i = 0; i < 16; ++i)
        g.bytes[i] = uint8_t(b + i);
    return g;
}

TEST(RoomApiMedia, MessagesReachTheirCallbacks)
{
    const struct {
        uint16_t opcode;
        QByteArray payload;
        QStringList calls;
    } cases[] = {
        // A shared screen passes unchanged, whoever owns it.
        { OP_START_VIDEO, PayloadWriter().u16(12).u64(5).u8(1).u8(3).str("s").u32(640).u32(480).u64(kRoom),
            { "onStartVideo 12 5 1 3 s 640 480" } },
        { OP_STOP_VIDEO, PayloadWriter().u16(12).u64(5), { "onStopVideo 12 5" } },
        { OP_PAUSE_VIDEO, PayloadWriter().u16(13).u64(6), { "onPauseVideo 13 6" } },
        { OP_NEED_KEY_FRAME, QByteArray(), { "onNeedKeyFrame" } },
        { OP_MIC_ON, PayloadWriter().u64(5), { "onMicOnOff 5 1" } },
        { OP_MIC_OFF, PayloadWriter().u64(5), { "onMicOnOff 5 0" } },
        { OP_HAND_UP, PayloadWriter().u64(5), { "onHandUp 5" } },
        { OP_HAND_DOWN, PayloadWriter().u64(5), { "onHandDown 5" } },
        { OP_VIDEO_ANNOTATION_DEL, PayloadWriter().u64(5).u16(12).guid(guidOf(1)),
            { "onVideoAnnotationDel " + guidOf(1).toQString() + " 5 12" } },
        { OP_VIDEO_ANNOTATION_DEL_ALL, PayloadWriter().u64(5).u16(12), { "onVideoAnnotationDelAll 5 12" } },
        { OP_VOIP_CONF_REQUEST, PayloadWriter().u64(5), { "onVoipConfRequest 5" } },
        { OP_VOIP_CONF_CANCEL, PayloadWriter().u64(5), { "onVoipConfCancel 5" } },
        { OP_VOIP_CONF_RESPONSE, PayloadWriter().u64(5).u64(6).u8(2), { "onVoipAudioResponse 5 6 1" } },
        { OP_SIP_ANSWERED, QByteArray(), { "onSipAnswered" } },
        { OP_SIP_CALL_ACTIVE, PayloadWriter().u32(1), { "onSipCallState 12308" } },
        { OP_SIP_CALL_ERROR, QByteArray(), { "onSipCallState 12390" } },
        { OP_SIP_CALL_DONE, QByteArray(), { "onSipCallState 12399" } },
        { OP_RECORDING, PayloadWriter().u32(1).u64(5).str("Ann").u64(kRoom).str("x").u16(1),
            { "onRecordingStatus 1 5 Ann 1" } },
        // Only flag 1 means on.
        { OP_RECORDING, PayloadWriter().u32(2).u64(5).str("Ann").u64(kRoom).str("x").u16(2),
            { "onRecordingStatus 2 5 Ann 0" } },
        { OP_REC_SVR_STATUS, PayloadWriter().u64(1).u64(2).u32(9), { "onRecServerStatus 9" } },
        { kOpRecordingStopped, PayloadWriter().u64(5).u64(kRoom), { "onRecordingStopped 5" } },
        { OP_GET_RECORDING_URL_RESP,
            PayloadWriter()
                .u64(5)
                .u16(0)
                .u64(kRoom)
                .guid(guidOf(1))
                .guid(guidOf(2))
                .str("en")
                .u8(3)
                .u32(4)
                .str("a")
                .str("b"),
            { "onGetRecordingUrlResp " + guidOf(1).toQString() + " " + guidOf(2).toQString() + " en 3 4 a b" } },
        { OP_HAND_DOWN_ALL, QByteArray(), { "onHandDownAll" } },
        { OP_APPLAUD, QByteArray(), { "onApplaud" } },
    };
    for (const auto& c : cases) {
        MediaRoomApi api(kLocal);
        api.setRoomIdForTest(kRoom);
        api.receive(c.opcode, c.payload);
        EXPECT_EQ(api.calls, c.calls) << c.opcode;
    }
}

TEST(RoomApiMedia, MuteActsOnlyForThisRoomAndTheLocalUser)
{
    const struct {
        uint64_t target;
        uint64_t room;
        bool acted;
    } cases[] = {
        { kLocal, kRoom, true },
        { kLocal + 1, kRoom, false },
        { kLocal, kRoom + 1, false },
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        MediaRoomApi api(kLocal);
        api.setRoomIdForTest(kRoom);
        api.receive(kOpMicMutedByOther, PayloadWriter().u64(42).u64(c.target).u64(c.room));
        EXPECT_EQ(api.calls, c.acted ? QStringList { "onMicMutedByOther 1000 42" } : QStringList {});
        EXPECT_EQ(log.count("another user is muting my mic"), c.acted ? 1 : 0);
    }
}

QByteArray analysis(uint16_t width, uint16_t height, const QList<QList<uint32_t>>& boxes)
{
    PayloadWriter w;
    w.u64(0).u64(5).u16(12).u16(width).u16(height).u16(uint16_t(boxes.size()));
    for (const auto& b : boxes)
        w.u32(b[0]).u32(b[1]).u32(b[2]).u32(b[3]).str("face");
    return w;
}

TEST(RoomApiMedia, AnalysisBoxesAreScaledToThousandths)
{
    const struct {
        uint16_t width;
        uint16_t height;
        QList<uint32_t> box;
        QPoint first;
        QPoint second;
    } cases[] = {
        { 640, 480, { 0, 0, 640, 480 }, { 0, 0 }, { 1000, 1000 } },
        // Truncated toward zero: 1/3 of the frame is 333.
        { 300, 300, { 100, 100, 100, 50 }, { 333, 333 }, { 666, 500 } },
        // A frame side of 0 carries no scale; its coordinates are 0, the other side still scales.
        { 0, 200, { 10, 20, 30, 40 }, { 0, 100 }, { 0, 300 } },
        { 0, 0, { 10, 20, 30, 40 }, { 0, 0 }, { 0, 0 } },
        // Far outside a tiny frame the coordinate is held, not overflowed.
        { 1, 1, { 0xFFFFFFF0u, 0, 1, 1 }, { 2147483647, 0 }, { 2147483647, 1000 } },
    };
    for (const auto& c : cases) {
        MediaRoomApi api(kLocal);
        api.receive(OP_VIDEO_ANALYSIS_DATA, analysis(c.width, c.height, { c.box }));
        ASSERT_EQ(api.calls, QStringList { "onVideoAnalysisData 5 12 1" });
        ASSERT_EQ(api.boxes.size(), 1u);
        const Annotation& a = *api.boxes[0];
        ASSERT_EQ(a.points.size(), 2);
        EXPECT_EQ(a.points[0], c.first) << c.width << "x" << c.height;
        EXPECT_EQ(a.points[1], c.second) << c.width << "x" << c.height;
        EXPECT_EQ(a.kind, 11);
        EXPECT_EQ(a.text, "face");
        EXPECT_NE(a.id, Guid());
        EXPECT_EQ(a.alpha, 255);
        EXPECT_EQ(a.fontFamily, "Calibri");
        EXPECT_EQ(a.fontWeight, "Normal");
        EXPECT_EQ(a.fontStyle, "Noraml");
        EXPECT_EQ(a.fontSize, 18.0);
    }
}

TEST(RoomApiMedia, AnalysisListsKeepWireOrderAndCallBackWhenEmpty)
{
    MediaRoomApi api(kLocal);
    api.receive(OP_VIDEO_ANALYSIS_DATA, analysis(100, 100, {}));
    EXPECT_EQ(api.calls, QStringList { "onVideoAnalysisData 5 12 0" });

    api.clearRecords();
    api.receive(OP_VIDEO_ANALYSIS_DATA, analysis(100, 100, { { 1, 1, 1, 1 }, { 50, 50, 1, 1 } }));
    ASSERT_EQ(api.boxes.size(), 2u);
    EXPECT_EQ(api.boxes[0]->points[0], QPoint(10, 10));
    EXPECT_EQ(api.boxes[1]->points[0], QPoint(500, 500));
    EXPECT_NE(api.boxes[0]->id, api.boxes[1]->id);

    // A count beyond the message reads only the boxes it holds.
    api.clearRecords();
    QByteArray cut = analysis(100, 100, { { 1, 1, 1, 1 } });
    cut[8 + 8 + 2 + 2 + 2] = char(0xFF);
    cut[8 + 8 + 2 + 2 + 2 + 1] = char(0xFF);
    api.receive(OP_VIDEO_ANALYSIS_DATA, cut);
    EXPECT_EQ(api.calls, QStringList { "onVideoAnalysisData 5 12 1" });
}

} // namespace
