#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/annotation.h"
#include "support/mediaRoomApi.h"
#include "support/qtPrinters.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kRoom = 77; // 0x4d

class Api : public MediaRoomApi {
public:
    Api()
        : MediaRoomApi(1000) // 0x3e8
    {
        setRoomIdForTest(kRoom);
        m_entryText = QStringLiteral("s");
    }
};

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

TEST(RoomApiMediaRequests, GoldenBytes)
{
    Api api;
    // Key A (Qt 0x41, X keycode 38) pressed with shift; input goes with flag 0.
    api.sendKeyboardInput(5, 0x41, 11, true, false, false, true, 38);
    api.sendStartVideo(11, 1000, 0, 1, 640, 480);
    api.sendStopVideo(11, 1000, 0);
    api.sendAvRemoteResolution(42, 1280, 720);
    api.sendMouseInput(5, 1, 11, 10, 20, false, true, false, false);
    api.sendMuteUserMic(42);
    api.sendAvRemoteEnableMic(42, true);
    api.sendRequestShareScreen(42);
    const struct {
        uint16_t opcode;
        uint8_t flag;
        const char* payload;
    } expected[] = {
        { OP_KEYBD_INPUT, 0, "00000000000003e8 0000000000000005 00000041 000b 01 00 00 01 00000026" },
        { OP_START_VIDEO, 1, "000b 00000000000003e8 00 01 00000001 73 00000280 000001e0 000000000000004d" },
        { OP_STOP_VIDEO, 1, "000b 00000000000003e8 00 000000000000004d" },
        { 31291, 1, "00000000000003e8 000000000000002a 000000000000004d 00000500 000002d0" },
        { OP_MOUSE_INPUT, 0, "00000000000003e8 0000000000000005 00000001 000b 0000000a 00000014 00 01 00 00" },
        { 31708, 1, "00000000000003e8 000000000000002a 000000000000004d" },
        { 31285, 1, "00000000000003e8 000000000000002a 000000000000004d 01" },
        { 30955, 1, "00000000000003e8 000000000000002a" },
    };
    ASSERT_EQ(api.sent.size(), std::size(expected));
    for (size_t i = 0; i < api.sent.size(); ++i) {
        EXPECT_EQ(api.sent[i].opcode, expected[i].opcode) << i;
        EXPECT_EQ(api.sent[i].flag, expected[i].flag) << i;
        EXPECT_EQ(api.sent[i].value, 0) << i;
        EXPECT_EQ(api.sent[i].payload().toHex(), hex(expected[i].payload).toHex()) << i;
    }
    EXPECT_EQ(api.calls, QStringList { "onVideoStopped 11" });
}

TEST(RoomApiMediaRequests, StopWithoutStreamSendsNothing)
{
    Api api;
    api.sendStopVideo(0, 1000, 0);
    EXPECT_TRUE(api.sent.empty());
    EXPECT_TRUE(api.calls.isEmpty());
}

TEST(RoomApiMediaRequests, AnnotationPointsAreSixteenBits)
{
    Api api;
    Annotation a;
    for (int i = 0; i < 16; ++i)
        a.id.bytes[i] = uint8_t(i);
    a.kind = 3;
    a.red = 1;
    a.green = 2;
    a.blue = 3;
    a.text = QStringLiteral("t");
    api.sendVideoAnnotation(a, 5, 11);
    a.points = { QPoint(1, 2), QPoint(65536 + 7, -1) };
    api.sendVideoAnnotation(a, 5, 11);
    ASSERT_EQ(api.sent.size(), 2u);
    const QByteArray head = hex("000102030405060708090a0b0c0d0e0f 03 01 02 03 00000001 74");
    const QByteArray tail = hex("0000000000000005 000b 000000000000004d");
    // No points: the count 0, then straight on to the owner.
    EXPECT_EQ(api.sent[0].payload().toHex(), (head + hex("0000") + tail).toHex());
    EXPECT_EQ(api.sent[1].payload().toHex(), (head + hex("0002 0001 0002 0007 ffff") + tail).toHex());
}

} // namespace
