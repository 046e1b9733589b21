#pragma once
// Reading helpers the loopback servers share: a field that is missing reads as 0.
#include "base/objMsg.h"
#include "protocol/mgrApiWire.h"

#include <QByteArray>
#include <cstdint>

// The client's own wire readers, under the names the servers' files use.
inline uint64_t takeU64(ObjMsg& msg)
{
    return mgrwire::u64(msg);
}

inline uint8_t takeU8(ObjMsg& msg)
{
    return mgrwire::u8(msg);
}

// The message as it goes on the wire, header included (finalized first).
inline QByteArray wholeMessage(ObjMsg& msg)
{
    if (!msg.isFinalized())
        msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}
