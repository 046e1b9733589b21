// Feeds arbitrary bytes to the readers of recorded messages. The first byte picks the reader: the stored
// data of a message item (every part read as audio or video and its audio played back), a captured room
// audio message, a bulk as the room server reads it, or a done message. Whatever is read must stay
// inside its input and write back to the same bytes.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/videoMessageParts.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

using namespace VideoMessageParts;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

ObjMsg* received(uint16_t opcode, const uint8_t* data, size_t size)
{
    ObjMsg out(opcode);
    out.writeBytes(data, int32_t(size));
    out.finalize();
    auto* msg = new ObjMsg(out.buffer(), out.end());
    msg->parseHeader();
    return msg;
}

void readStoredData(const uint8_t* data, size_t size)
{
    const QList<Part> parts = readStored(data, int64_t(size));
    int64_t total = 0;
    uint32_t counter = 0;
    for (const Part& part : parts) {
        total += 4 + part.bytes.size();
        uint32_t time = 0;
        uint8_t kind = 0;
        check(readHeader(part.bytes, time, kind) && time == part.time && kind == part.kind);
        if (isVideoKind(part.kind)) {
            VideoPayload video;
            if (readVideo(part.bytes, video))
                check(video.bytes.size() >= 1 && video.bytes.size() <= kMaxPayloadBytes);
            continue;
        }
        AudioPayload audio;
        if (!readAudio(part.bytes, audio))
            continue;
        check(audio.bytes.size() >= 1 && audio.bytes.size() < part.bytes.size());
        for (ObjMsg* out : playbackAudio(audio, counter)) {
            check(out->isValid() && out->opcode() == OP_AUDIO);
            out->release();
        }
    }
    check(total <= int64_t(size));
    // The parts written back read back the same.
    QByteArray again;
    for (const Part& part : parts)
        again += storedRecord(part.bytes);
    const QList<Part> back = readStored(reinterpret_cast<const uint8_t*>(again.constData()), again.size());
    check(back.size() == parts.size());
    for (int i = 0; i < back.size(); ++i)
        check(back.at(i).bytes == parts.at(i).bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    switch (data[0] % 4) {
    case 0:
        readStoredData(rest, restSize);
        break;
    case 1: {
        ObjMsg* msg = received(OP_AUDIO, rest, restSize);
        uint64_t user = 0;
        uint8_t codec = 0;
        QList<AudioPacket> packets;
        readCapturedAudio(*msg, user, codec, packets);
        int64_t bytes = 0;
        for (const AudioPacket& p : packets)
            bytes += 6 + p.bytes.size();
        check(bytes <= int64_t(restSize));
        msg->release();
        break;
    }
    case 2: {
        ObjMsg* msg = received(OP_RECORDING_BULK, rest, restSize);
        for (const QByteArray& part : readBulk(*msg)) {
            uint32_t time = 0;
            uint8_t kind = 0;
            check(readHeader(part, time, kind));
        }
        msg->release();
        break;
    }
    default: {
        ObjMsg* msg = received(OP_RECORDING_DONE, rest, restSize);
        uint16_t stream = 0;
        uint8_t flag = 0;
        QString name;
        readDone(*msg, stream, flag, name);
        msg->release();
        break;
    }
    }
    return 0;
}
