// Seeds of the room engine's fuzz targets (see tests/support/fuzzSeeds.h): roomEngine takes a byte of
// switches and then room messages ("|next|" between them, each opcode and payload) for an engine of
// user 1000 in room 9 with presenter 2000; peerLink takes records (fuzz/fuzzInput.h) of a switch byte,
// a source port and a message, for a link to the buddy 2000 at 127.81.0.2 and 127.81.0.3.
#include "base/objMsg.h"
#include "fuzz/fuzzInput.h"
#include "fuzz/roomInput.h"
#include "media/vClientVP8.h"
#include "media/vclientZanvo.h"
#include "protocol/opcodes.h"
#include "support/fuzzSeeds.h"
#include "support/recordingRoomApi.h"

#include <QByteArrayList>
#include <gtest/gtest.h>

namespace {

using fuzzroom::kGuestUser;
using fuzzroom::kLocalUser;
using fuzzroom::kPresenterUser;

// Bit 0: the peer link delivers; bit 1: the presenter controls this desktop; bit 2: the speaker is off.
constexpr char kFromRoom = 0;
constexpr char kFromPeer = 1;
constexpr char kRemoteControl = 2;
constexpr char kSpeakerOff = 4;

// Opcode (big-endian) and payload: the targets' message format.
QByteArray message(uint16_t opcode, const QByteArray& payload = QByteArray())
{
    return PayloadWriter().u16(opcode).bytes(payload);
}

QByteArray engineInput(char switches, const QByteArrayList& messages)
{
    return QByteArray(1, switches) + messages.join("|next|");
}

QByteArray streamFrame(uint64_t sender, uint16_t stream, int codec, uint8_t key, const QByteArray& body)
{
    return message(OP_STREAM_FRAME,
        PayloadWriter().u64(sender).u16(stream).u8(key).u8(uint8_t(codec)).u32(uint32_t(body.size())).bytes(body));
}

QByteArray keyboard(uint64_t sender, uint32_t qtKey)
{
    return message(
        OP_KEYBD_INPUT, PayloadWriter().u64(sender).u64(kLocalUser).u32(qtKey).u16(1).u8(1).u8(0).u8(0).u8(0).u32(0));
}

QByteArray mouse(uint64_t sender, uint32_t kind, uint32_t x, uint32_t y)
{
    return message(OP_MOUSE_INPUT,
        PayloadWriter().u64(sender).u64(kLocalUser).u32(kind).u16(1).u32(x).u32(y).u8(1).u8(0).u8(0).u8(0));
}

QByteArray audio(uint64_t sender, int32_t frame)
{
    return message(OP_AUDIO, PayloadWriter().u64(sender).u8(1).u16(3).u32(uint32_t(frame)).bytes("abc").u16(0).u64(77));
}

FuzzSeedList roomEngineSeeds()
{
    return {
        { "health-content-people",
            engineInput(kFromRoom,
                { message(OP_ROOM_USER_HEALTH_RESPONSE, PayloadWriter().u8(1).u64(1)),
                    message(OP_ROOM_USER_HEALTH_RESPONSE, PayloadWriter().u8(9).u64(2)),
                    message(OP_CONTENT, PayloadWriter().u16(207).bytes(QByteArray(16, '\x12'))),
                    message(OP_RAW_AUDIO, PayloadWriter().u32(1)), message(OP_STREAM_FLUSHED),
                    message(OP_ROOM_DEL_USER, PayloadWriter().u64(kGuestUser)),
                    message(OP_HAND_UP, PayloadWriter().u64(kPresenterUser)) }) },
        { "video-streams",
            engineInput(kFromRoom,
                { message(OP_START_VIDEO,
                      PayloadWriter().u16(21).u64(kPresenterUser).u8(1).u8(VclientVP8::kCodecType).bytes("cam")),
                    streamFrame(kPresenterUser, 21, VclientVP8::kCodecType, 1, QByteArray(24, '\x9d')),
                    streamFrame(kGuestUser, 31, VclientZanvo::kCodecType, 1, QByteArray(24, '\x5a')),
                    message(OP_VIDEO_STREAM,
                        PayloadWriter()
                            .u8(1)
                            .u64(kGuestUser)
                            .u16(32)
                            .u8(1)
                            .u8(VclientVP8::kCodecType)
                            .bytes(QByteArray(16, '\x01'))),
                    streamFrame(kLocalUser, 41, VclientVP8::kCodecType, 1, QByteArray(8, '\x02')),
                    message(OP_STOP_VIDEO, PayloadWriter().u16(21).u64(kPresenterUser)),
                    message(OP_ROOM_DEL_USER, PayloadWriter().u64(kGuestUser)) }) },
        { "remote-control",
            engineInput(kRemoteControl,
                { keyboard(kPresenterUser, 0x41), mouse(kPresenterUser, 255, 10, 10), mouse(kPresenterUser, 1, 401, 10),
                    keyboard(kGuestUser, 0x42) }) },
        { "peer-audio",
            engineInput(kFromPeer, { audio(kPresenterUser, 1), audio(kPresenterUser, 2), audio(kGuestUser, 1) }) },
        { "speaker-off",
            engineInput(kSpeakerOff, { audio(kPresenterUser, 1), message(OP_APP_PING, PayloadWriter().u64(5)) }) },
    };
}

// A record of the peer-link target: bit 0 the second socket, bit 1 the TCP link, bit 2 from the
// buddy's mapped address; then the datagram's source port.
QByteArray record(char switches, uint16_t sourcePort, const QByteArray& message)
{
    return QByteArray(1, switches) + char(sourcePort >> 8) + char(sourcePort & 0xFF) + message;
}

constexpr char kSecondSocket = 1;
constexpr char kTcp = 2;
constexpr char kMapped = 4;

FuzzSeedList peerLinkSeeds()
{
    const uint32_t local = 0x7F510002;
    const uint32_t mapped = 0x7F510003;
    const auto pingAnswer = [](uint32_t address, uint16_t port) {
        return message(OP_PING_RESPONSE, PayloadWriter().ipv4(address).u16(port));
    };
    return {
        { "ping-answers",
            fuzzinput::recordsOf({ record(0, 40001, pingAnswer(local, 40001)),
                record(kSecondSocket | kMapped, 40012, pingAnswer(mapped, 40012)),
                record(0, 40001, message(OP_PING, PayloadWriter().ipv4(local).u16(40001))) }) },
        { "answers-naming-elsewhere",
            fuzzinput::recordsOf({ record(0, 40001, pingAnswer(0x0A000001, 40001)),
                record(kSecondSocket, 9, pingAnswer(local, 40002)), record(kTcp, 0, pingAnswer(local, 40001)) }) },
        { "media-after-connecting",
            fuzzinput::recordsOf({ record(kMapped, 40011, pingAnswer(mapped, 40011)),
                record(kMapped, 40011, streamFrame(kPresenterUser, 21, VclientVP8::kCodecType, 1, QByteArray(12, 'v'))),
                record(kMapped, 40011, audio(kPresenterUser, 1)),
                record(kTcp, 0, message(OP_P2P_STUN, PayloadWriter().ipv4(mapped).u16(40011))) }) },
    };
}

TEST(EngineFuzzSeeds, RoomEngineInputsAreCurrent)
{
    checkFuzzSeeds(QStringLiteral("roomEngine"), roomEngineSeeds());
}

TEST(EngineFuzzSeeds, PeerLinkInputsAreCurrent)
{
    checkFuzzSeeds(QStringLiteral("peerLink"), peerLinkSeeds());
}

} // namespace
