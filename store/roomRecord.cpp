/*
 * Reads one room entry from a message and answers questions about its properties and permissions.
 * read() fills a scratch record through readFields() and copies the wire fields over only at the
 * end, so a cut entry cannot leave a mix of old and new values.
 */
#include "store/roomRecord.h"

#include "base/objMsg.h"
#include "store/recordWire.h"

namespace {
// Two empty texts: the least a property entry takes on the wire.
constexpr uint32_t kMinPropertyBytes = 8;
} // namespace

bool RoomRecord::readFields(ObjMsg& msg)
{
    uint8_t flag = 0;
    uint8_t propertyCount = 0;
    // The fields are read in wire order, and the first failure ends the chain. A property count of
    // 3 needs at least 24 bytes left.
    if (!(msg.readU64(m_roomId) && msg.readU16(m_number1) && msg.readU64(m_number2) && RecordWire::readText(msg, m_name)
            && msg.readU8(m_capacityFlag) && msg.readU16(m_number3) && RecordWire::readText(msg, m_text)
            && msg.readU8(flag) && m_permissions.read(msg) && msg.readU8(propertyCount)
            && RecordWire::countFits(msg, propertyCount, kMinPropertyBytes)))
        return false;
    m_flag = flag != 0;
    for (int i = 0; i < propertyCount; ++i) {
        QString key;
        QString value;
        if (!RecordWire::readText(msg, key) || !RecordWire::readText(msg, value))
            return false;
        // This key matches in any case, and the last such entry sets the capacity, whereas
        // property() returns the first exact match.
        if (key.compare(QLatin1String("LargeEventCapacity"), Qt::CaseInsensitive) == 0)
            m_capacity = value.toInt(); // 0 when it is not a number
        m_properties.append(qMakePair(key, value));
    }
    // This has to follow the loop, because the owner status is itself one of the properties.
    if (!hasOwnerStatus2() && m_capacityFlag != 0)
        m_capacity = kNoCapacity;
    return true;
}

bool RoomRecord::read(ObjMsg& msg)
{
    RoomRecord in;
    const bool ok = in.readFields(msg);
    if (!ok)
        RecordWire::logRefused("RoomRecord", msg);
    // A refused entry leaves the fields of a fresh record, never half-read ones.
    RoomRecord fresh;
    RoomRecord& from = ok ? in : fresh;
    // Copied field by field because the record cannot be assigned; a new wire field must be added
    // here too.
    m_roomId = from.m_roomId;
    m_number1 = from.m_number1;
    m_number2 = from.m_number2;
    m_name = from.m_name;
    m_capacityFlag = from.m_capacityFlag;
    m_number3 = from.m_number3;
    m_text = from.m_text;
    m_capacity = from.m_capacity;
    m_flag = from.m_flag;
    m_permissions = from.m_permissions;
    m_properties = from.m_properties;
    return ok;
}

QString RoomRecord::property(const QString& key) const
{
    for (const auto& p : m_properties) {
        if (p.first == key)
            return p.second;
    }
    return QString();
}

bool RoomRecord::hasOwnerStatus2() const
{
    return property(QStringLiteral("OwnerStatus")) == QLatin1String("2");
}

bool RoomRecord::hasPermission(RoomPermission id) const
{
    return m_permissions.hasBit(static_cast<uint8_t>(id));
}

void RoomRecord::clear()
{
    m_permissions.clear();
    m_properties.clear();
    m_presentationKeys.clear();
    m_persistentKeys.clear();
    m_key1.reset();
    m_key2.reset();
}
