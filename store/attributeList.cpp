/*
 * Carries a typed key-value list between a message and memory, holding each number as a signed
 * 64-bit integer whatever its width on the wire. readValue and writeValue mirror each other by
 * type code, so a type added to one needs its case in the other. read parses the full list into a
 * local copy before it touches m_entries, while append enforces the limit that write's one-byte
 * count relies on.
 */
#include "store/attributeList.h"

#include "base/objMsg.h"
#include "store/recordWire.h"

namespace {

// Key and type: the least an entry takes on the wire.
constexpr uint32_t kMinEntryBytes = 5;

bool readValue(ObjMsg& msg, uint8_t type, VVariant& value)
{
    switch (type) {
    case AttributeList::TypeU32: {
        uint32_t v = 0;
        if (!msg.readU32(v))
            return false;
        // Widened without a sign, so 4294967295 stays that number rather than turning into -1.
        value = VVariant(static_cast<int64_t>(v));
        return true;
    }
    case AttributeList::TypeText:
    case AttributeList::TypeText2: {
        QString text;
        if (!RecordWire::readText(msg, text))
            return false;
        value = VVariant(text);
        return true;
    }
    case AttributeList::TypeBool:
    case AttributeList::TypeU8: {
        uint8_t v = 0;
        if (!msg.readU8(v))
            return false;
        value = VVariant(static_cast<int64_t>(type == AttributeList::TypeBool ? (v != 0 ? 1 : 0) : v));
        return true;
    }
    case AttributeList::TypeI16: {
        uint16_t v = 0;
        if (!msg.readU16(v))
            return false;
        // The step through int16_t brings the sign back: 0xFFFE is held as -2, not 65534.
        value = VVariant(static_cast<int64_t>(static_cast<int16_t>(v)));
        return true;
    }
    case AttributeList::TypeI64: {
        int64_t v = 0;
        if (!msg.readInt64(v))
            return false;
        value = VVariant(v);
        return true;
    }
    case AttributeList::TypeU64: {
        uint64_t v = 0;
        if (!msg.readU64(v))
            return false;
        // Values from 2^63 up are held as negative numbers; writeValue's cast back to uint64_t
        // restores the same bits.
        value = VVariant(static_cast<int64_t>(v));
        return true;
    }
    default:
        // An unknown type takes no bytes, so the next key is read right after the type byte.
        value.clear();
        return true;
    }
}

void writeValue(ObjMsg& msg, uint8_t type, const VVariant& value)
{
    switch (type) {
    case AttributeList::TypeU32:
        msg.writeU32(static_cast<uint32_t>(value.toInt64()));
        break;
    case AttributeList::TypeText:
    case AttributeList::TypeText2:
        msg.writeString(value.toString());
        break;
    case AttributeList::TypeBool:
    case AttributeList::TypeU8:
        msg.writeU8(static_cast<uint8_t>(value.toInt64()));
        break;
    case AttributeList::TypeI16:
        msg.writeU16(static_cast<int>(value.toInt64()));
        break;
    case AttributeList::TypeI64:
        msg.writeInt64(value.toInt64());
        break;
    case AttributeList::TypeU64:
        msg.writeU64(static_cast<uint64_t>(value.toInt64()));
        break;
    default:
        break;
    }
}

} // namespace

bool AttributeList::read(ObjMsg& msg)
{
    uint8_t count = 0;
    bool ok = msg.readU8(count) && RecordWire::countFits(msg, count, kMinEntryBytes);
    QList<Entry> read;
    for (int i = 0; ok && i < count; ++i) {
        Entry e;
        ok = msg.readU32(e.key) && msg.readU8(e.type) && readValue(msg, e.type, e.value);
        if (ok)
            read.append(e);
    }
    if (!ok) {
        RecordWire::logRefused("AttributeList", msg);
        return false;
    }
    // A full list ends the copying without an error: with 250 entries held and 10 received, the
    // first 5 are added, the rest are dropped, and the result is still true.
    for (const Entry& e : read) {
        if (!append(e.key, e.type, e.value))
            break;
    }
    return true;
}

void AttributeList::write(ObjMsg& msg) const
{
    msg.writeU8(static_cast<uint8_t>(m_entries.size()));
    for (const Entry& e : m_entries) {
        msg.writeU32(e.key);
        msg.writeU8(e.type);
        writeValue(msg, e.type, e.value);
    }
}

bool AttributeList::append(uint32_t key, uint8_t type, const VVariant& value)
{
    if (m_entries.size() >= kMaxEntries)
        return false;
    Entry e;
    e.key = key;
    e.type = type;
    e.value = value;
    m_entries.append(e);
    return true;
}
