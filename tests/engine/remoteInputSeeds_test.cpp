// Seeds of the remote-input fuzz target (fuzz/remoteInput_fuzz.cpp), built from the messages the
// controller's side writes: sender 8 controls, presenter 7 is this user.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "support/fuzzSeeds.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(ObjMsg& m)
{
    m.finalize();
    return QByteArray(reinterpret_cast<const char*>(m.buffer()), m.end());
}

QByteArray key(uint32_t qtKey, bool shift)
{
    ObjMsg m(OP_KEYBD_INPUT);
    m.writeU64(8);
    m.writeU64(7);
    m.writeU32(qtKey);
    m.writeU16(1);
    m.writeU8(1);
    m.writeU8(0);
    m.writeU8(0);
    m.writeU8(shift ? 1 : 0);
    m.writeU32(0);
    return bytesOf(m);
}

QByteArray mouse(uint32_t kind, uint32_t x, uint32_t y)
{
    ObjMsg m(OP_MOUSE_INPUT);
    m.writeU64(8);
    m.writeU64(7);
    m.writeU32(kind);
    m.writeU16(1);
    m.writeU32(x);
    m.writeU32(y);
    m.writeU8(1);
    m.writeU8(0);
    m.writeU8(0);
    m.writeU8(0);
    return bytesOf(m);
}

TEST(FuzzSeeds, RemoteInput)
{
    const QByteArray full = key(0x41, true);
    checkFuzzSeeds(QStringLiteral("remoteInput"),
        {
            { QStringLiteral("key-shift-a"), full },
            { QStringLiteral("key-enter"), key(0x01000005, false) },
            { QStringLiteral("mouse-move"), mouse(255, 10, 10) },
            { QStringLiteral("mouse-wheel"), mouse(88, uint32_t(-120), 0) },
            { QStringLiteral("mouse-beyond-area"), mouse(1, 401, 10) },
            { QStringLiteral("key-truncated"), full.left(full.size() - 6) },
        });
}

} // namespace
