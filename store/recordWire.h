#pragma once
// Strict field readers shared by the record readers. Unlike the message's own readers, which yield
// zero values and let a caller go on, these fail as soon as a field is not wholly in the message, so
// a record that does not fit can be refused before anything is allocated for it.
#include "base/objMsg.h"

#include <QString>
#include <cstdint>

namespace RecordWire {

// A text: u32 UTF-8 byte count, then the bytes. A count of 0 is the null text. A count above the
// text limit or beyond the remaining bytes fails.
bool readText(ObjMsg& msg, QString& text);

// A blob of size bytes into a new[] buffer; nothing is allocated unless all the bytes are present.
// size <= 0 gives no buffer.
bool readBlob(ObjMsg& msg, int32_t size, uint8_t*& blob);

// Whether count entries of at least minEntryBytes each can still be in the message. Checked before a
// count read from the wire drives a loop or an allocation.
inline bool countFits(const ObjMsg& msg, uint64_t count, uint32_t minEntryBytes)
{
    return count * minEntryBytes <= static_cast<uint64_t>(msg.remaining());
}

// The log line of a refused record.
void logRefused(const char* record, const ObjMsg& msg);

// For a message handler: answers read. A record not read whole logs that its message is dropped; the
// handler then ends there rather than pass on a record of defaults.
bool whole(bool read, const ObjMsg& msg, const char* record);

} // namespace RecordWire
