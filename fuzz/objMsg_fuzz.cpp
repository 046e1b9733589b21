// Feeds arbitrary bytes to the wire message parser, with and without the payload cipher, then runs
// every reader over what it parsed.
//
// Input: byte 0 = mode (bits 0-1) and adopt (bit 2); byte 1 = number k (low 4 bits) of reader-program
// bytes that follow; the rest is the message (in mode 3, an opcode and payload to encipher first, with
// bit 3 spoiling the enciphered header).
#include "base/objMsg.h"
#include "base/secure.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

enum Mode { kPlainAdopt = 0, kPlain = 1, kCiphered = 2, kRoundTrip = 3 };
constexpr int kReaderKinds = 16;
constexpr uint64_t kFuzzNonce = 0x0123456789abcdefULL;

const uint8_t kFuzzKey[32] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    25, 26, 27, 28, 29, 30, 31, 32 };

uint8_t* copyOf(const uint8_t* data, size_t size)
{
    uint8_t* bytes = new uint8_t[size ? size : 1];
    if (size)
        std::memcpy(bytes, data, size);
    return bytes;
}

// One reader call; answers whether it consumed anything (so loops over it end).
bool readOne(ObjMsg& msg, int kind, int32_t n)
{
    const int32_t before = msg.position();
    uint8_t scratch[64];
    switch (kind) {
    case 0: {
        uint8_t v = 7;
        msg.readU8(v);
        break;
    }
    case 1: {
        uint16_t v;
        msg.readU16(v);
        break;
    }
    case 2: {
        uint32_t v;
        msg.readU32(v);
        break;
    }
    case 3: {
        int32_t v;
        msg.readInt32(v);
        break;
    }
    case 4: {
        uint64_t v;
        msg.readU64(v);
        break;
    }
    case 5: {
        int64_t v;
        msg.readInt64(v);
        break;
    }
    case 6: {
        double v = 0;
        msg.readDouble(v);
        break;
    }
    case 7: {
        Guid g;
        msg.readGuid(g);
        break;
    }
    case 8:
        msg.readIPv4();
        break;
    case 9: {
        const QString s = msg.readString();
        (void)s.size();
        break;
    }
    case 10: {
        QString s;
        msg.readStringTo(s);
        break;
    }
    case 11: {
        wchar_t* w = msg.readWString();
        if (w)
            (void)std::wcslen(w);
        delete[] w;
        break;
    }
    case 12:
        msg.readBytes(scratch, n % int32_t(sizeof scratch));
        break;
    case 13: {
        const uint8_t* view = nullptr;
        if (msg.readView(n, view) && n > 0)
            scratch[0] = view[n - 1]; // touch the last byte of the view
        break;
    }
    case 14:
        msg.rewindPayload();
        return false;
    default:
        (void)msg.hasMore();
        (void)msg.remaining();
        return false;
    }
    if (msg.position() < before || msg.position() > msg.end())
        std::abort();
    return msg.position() != before;
}

void runReaders(ObjMsg& msg, const uint8_t* program, int programBytes)
{
    for (int i = 0; i < programBytes; ++i)
        readOne(msg, program[i] % kReaderKinds, program[i] >> 4);
    // Then every reader from the first payload byte until it stops consuming.
    for (int kind = 0; kind < kReaderKinds; ++kind) {
        msg.rewindPayload();
        for (int32_t guard = 0; guard <= msg.end() && readOne(msg, kind, 3); ++guard) { }
    }
}

void checkRoundTrip(const uint8_t* data, size_t size, bool adopt, bool spoilHeader)
{
    if (size < 2)
        return;
    spoilHeader = spoilHeader && size > 2; // a bare header is not enciphered
    ObjMsg* out = new ObjMsg(int(data[0] << 8 | data[1]));
    out->writeBytes(data + 2, int32_t(size - 2));
    VCipher sender;
    VCipher receiver;
    sender.setKey(kFuzzKey, 32, kFuzzNonce);
    receiver.setKey(kFuzzKey, 32, kFuzzNonce);
    out->encrypt(&sender);
    uint8_t* wire = copyOf(out->buffer(), size_t(out->end()));
    if (spoilHeader)
        wire[0] ^= 0x20;
    ObjMsg* in = new ObjMsg(wire, out->end(), &receiver, adopt);
    if (spoilHeader) {
        // Deciphers fine, but the header check refuses it and nothing is kept.
        if (in->isValid() || in->decryptFailed() || in->buffer())
            std::abort();
    } else if (!in->isValid() || in->opcode() != out->opcode() || in->end() != int32_t(size) + 5
        || std::memcmp(in->buffer() + kObjMsgHeaderBytes, data + 2, size - 2) != 0)
        std::abort();
    if (!adopt)
        delete[] wire;
    out->release();
    in->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20))
        return 0;
    const int mode = data[0] & 3;
    const bool adopt = (data[0] & 4) != 0;
    const int programBytes = std::min<int>(data[1] & 15, int(size) - 2);
    const uint8_t* program = data + 2;
    const uint8_t* body = program + programBytes;
    const size_t bodySize = size - 2 - size_t(programBytes);

    if (mode == kRoundTrip) {
        checkRoundTrip(body, bodySize, adopt, (data[0] & 8) != 0);
        return 0;
    }

    VCipher cipher;
    cipher.setKey(kFuzzKey, 32, kFuzzNonce);
    const bool own = mode == kPlainAdopt || (mode == kCiphered && adopt);
    uint8_t* bytes = copyOf(body, bodySize);
    ObjMsg* msg = mode == kCiphered ? new ObjMsg(bytes, int32_t(bodySize), &cipher, own)
                                    : new ObjMsg(bytes, int32_t(bodySize), own);
    if (!own) {
        // A message that did not take the bytes must leave them exactly as they were.
        if (bodySize && std::memcmp(bytes, body, bodySize) != 0)
            std::abort();
        delete[] bytes;
    }
    runReaders(*msg, program, programBytes);
    msg->release();
    return 0;
}
