#pragma once
// Small readers and writers shared by the manager protocol's files. A missing field reads as 0 or an
// empty text; counts from the wire are bounded by the bytes that remain.
#include "base/guid.h"
#include "base/objMsg.h"

#include <QString>
#include <cstdint>

namespace mgrwire {

inline uint8_t u8(ObjMsg& msg)
{
    uint8_t v = 0;
    msg.readU8(v);
    return v;
}
inline uint16_t u16(ObjMsg& msg)
{
    uint16_t v = 0;
    msg.readU16(v);
    return v;
}
inline uint32_t u32(ObjMsg& msg)
{
    uint32_t v = 0;
    msg.readU32(v);
    return v;
}
inline int32_t i32(ObjMsg& msg)
{
    int32_t v = 0;
    msg.readInt32(v);
    return v;
}
inline uint64_t u64(ObjMsg& msg)
{
    uint64_t v = 0;
    msg.readU64(v);
    return v;
}
inline int64_t i64(ObjMsg& msg)
{
    int64_t v = 0;
    msg.readInt64(v);
    return v;
}
inline Guid guid(ObjMsg& msg)
{
    Guid g;
    msg.readGuid(g);
    return g;
}
inline QString text(ObjMsg& msg)
{
    return msg.readString();
}

// The smaller of count and the number of entries of at least minEntryBytes each that still fit;
// a cut is logged with the message's name.
int boundedCount(ObjMsg& msg, uint32_t count, int minEntryBytes, const char* what);

// "present" or "none": secrets are never written to the log, only whether they are there.
const char* presence(const QString& secret);
const char* presence(const Guid& secret);

} // namespace mgrwire
