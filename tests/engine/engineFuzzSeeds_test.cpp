// Seeds of the room engine's fuzz targets (see tests/support/fuzzSeeds.h): roomEngine takes a byte of
// switches and then room messages ("|next|" between them, each opcode and payload) for an engine of
// user 1000 in room 9 with presenter 2000; peerLink takes records (fuzz/fuzzInput.h) of a switch byte,
// a source port and a message, for a link to the buddy 2000 at 127.81.0.2 and 127.81.0.3.
#include "base/objMsg.h"
#include "fuzz/fuzzInput.h"
#include "media/vClientVP8.h"
#include "media/vclientZanvo.h"
#include "protocol/opcodes.h"
#include "support/fuzzSeeds.h"

#include <QByteArrayList>
#include <gtest/gtest.h>

namespace {

constexpr uint64_t kOwn = 1000;
constexpr uint64_t kPresenterId = 2000;
constexpr uint64_t kGuestId = 3000;

// Bit 0: the peer link delivers; bit 1: the presenter controls this desktop; bit 2: the speaker is off.
constexpr char kFromRoom = 0;
constexpr char kFromPeer = 1;
constexpr char kRemoteControl = 2;
constexpr char kSpeakerOff = 4;

class Payload {
public:
    explicit Payload(uint16_t opcode)
        : m_msg(opcode)
    {
    }
    Payload& u8(uint8_t v)
    {
        m_msg.writeU8(v);
        return *this;
    }
    Payload& u16(uint16_t v)
    {
        m_msg.writeU16(v);
        return *this;
    }
    Payload& u32(uint32_t v)
    {
        m_msg.writeU32(v);
        return *this;
    }
    Payload& u64(uint64_t v)
    {
        m_msg.writeU64(v);
        return *this;
    }
    Payload& ipv4(uint32_t v)
    {
        m_msg.writeIPv4(v);
        return *this;
    }
    Payload& bytes(const QByteArray& b)
    {
        m_msg.writeBytes(b.constData(), int32_t(b.size()));
        return *this;
    }
    // Opcode (big-endian) and payload: the targets' message format.
    operator QByteArray()
    {
        m_msg.finalize();
        const QByteArray whole(reinterpret_cast<const char*>(m_msg.buffer()), m_msg.end());
        const uint16_t op = m_msg.opcode();
        return QByteArray(1, char(op >> 8)) + char(op & 0xFF) + whole.mid(kObjMsgHeaderBytes);
    }

private:
    ObjMsg m_msg;
};

QByteArray engineInput(char switches, const QByteArrayList& messages)
{
    return QByteArray(1, switches) + messages.join("|next|");
}

QByteArray streamFrame(uint64_t sender, uint16_t stream, int codec, uint8_t key, const QByteArray& body)
{
    return Payload(OP_STREAM_FRAME)
        .u64(sender)
        .u16(stream)
        .u8(key)
        .u8(uint8_t(codec))
        .u32(uint32_t(body.size()))
        .bytes(body);
}

QByteArray keyboard(uint64_t sender, uint32_t qtKey)
{
    return Payload(OP_KEYBD_INPUT).u64(sender).u64(kOwn).u32(qtKey).u16(1).u8(1).u8(0).u8(0).u8(0).u32(0);
}

QByteArray mouse(uint64_t sender, uint32_t kind, uint32_t x, uint32_t y)
{
    return Payload(OP_MOUSE_INPUT).u64(sender).u64(kOwn).u32(kind).u16(1).u32(x).u32(y).u8(1).u8(0).u8(0).u8(0);
}

QByteArray audio(uint64_t sender, int32_t frame)
{
    return Payload(OP_AUDIO).u64(sender).u8(1).u16(3).u32(uint32_t(frame)).bytes("abc").u16(0).u64(77);
}

FuzzSeedList roomEngineSeeds()
{
    return {
        { "health-content-people",
            engineInput(kFromRoom,
                { Payload(OP_ROOM_USER_HEALTH_RESPONSE).u8(1).u64(1),
                    Payload(OP_ROOM_USER_HEALTH_RESPONSE).u8(9).u64(2),
                    Payload(OP_CONTENT).u16(207).bytes(QByteArray(16, '\x12')), Payload(OP_RAW_AUDIO).u32(1),
                    Payload(OP_STREAM_FLUSHED), Payload(OP_ROOM_DEL_USER).u64(kGuestId),
                    Payload(OP_HAND_UP).u64(kPresenterId) }) },
        { "video-streams",
            engineInput(kFromRoom,
                { Payload(OP_START_VIDEO).u16(21).u64(kPresenterId).u8(1).u8(VclientVP8::kCodecType).bytes("cam"),
                    streamFrame(kPresenterId, 21, VclientVP8::kCodecType, 1, QByteArray(24, '\x9d')),
                    streamFrame(kGuestId, 31, VclientZanvo::kCodecType, 1, QByteArray(24, '\x5a')),
                    Payload(OP_VIDEO_STREAM)
                        .u8(1)
                        .u64(kGuestId)
                        .u16(32)
                        .u8(1)
                        .u8(VclientVP8::kCodecType)
                        .bytes(QByteArray(16, '\x01')),
                    streamFrame(kOwn, 41, VclientVP8::kCodecType, 1, QByteArray(8, '\x02')),
                    Payload(OP_STOP_VIDEO).u16(21).u64(kPresenterId), Payload(OP_ROOM_DEL_USER).u64(kGuestId) }) },
        { "remote-control",
            engineInput(kRemoteControl,
                { keyboard(kPresenterId, 0x41), mouse(kPresenterId, 255, 10, 10), mouse(kPresenterId, 1, 401, 10),
                    keyboard(kGuestId, 0x42) }) },
        { "peer-audio",
            engineInput(kFromPeer, { audio(kPresenterId, 1), audio(kPresenterId, 2), audio(kGuestId, 1) }) },
        { "speaker-off", engineInput(kSpeakerOff, { audio(kPresenterId, 1), Payload(OP_APP_PING).u64(5) }) },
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
    const auto pingAnswer = [](uint32_t address, uint16_t port) -> QByteArray {
        return Payload(OP_PING_RESPONSE).ipv4(address).u16(port);
    };
    return {
        { "ping-answers",
            fuzzinput::recordsOf({ record(0, 40001, pingAnswer(local, 40001)),
                record(kSecondSocket | kMapped, 40012, pingAnswer(mapped, 40012)),
                record(0, 40001, Payload(OP_PING).ipv4(local).u16(40001)) }) },
        { "answers-naming-elsewhere",
            fuzzinput::recordsOf({ record(0, 40001, pingAnswer(0x0A000001, 40001)),
                record(kSecondSocket, 9, pingAnswer(local, 40002)), record(kTcp, 0, pingAnswer(local, 40001)) }) },
        { "media-after-connecting",
            fuzzinput::recordsOf({ record(kMapped, 40011, pingAnswer(mapped, 40011)),
                record(kMapped, 40011, streamFrame(kPresenterId, 21, VclientVP8::kCodecType, 1, QByteArray(12, 'v'))),
                record(kMapped, 40011, audio(kPresenterId, 1)),
                record(kTcp, 0, Payload(OP_P2P_STUN).ipv4(mapped).u16(40011)) }) },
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
