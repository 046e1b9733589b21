#pragma once
// Reading helpers the loopback servers share: a field that is missing reads as 0.
#include "base/objMsg.h"

#include <QByteArray>
#include <cstdint>

inline uint64_t takeU64(ObjMsg& msg)
{
    uint64_t v = 0;
    msg.readU64(v);
    return v;
}

inline uint8_t takeU8(ObjMsg& msg)
{
    uint8_t v = 0;
    msg.readU8(v);
    return v;
}

// The message as it goes on the wire, header included (finalized first).
inline QByteArray wholeMessage(ObjMsg& msg)
{
    if (!msg.isFinalized())
        msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}
