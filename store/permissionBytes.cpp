/*
 * Owns a heap copy of a counted byte array and tests single bits in it. Copying, clearing and
 * reading go through set, which keeps m_bytes null exactly when m_count is 0.
 */
#include "store/permissionBytes.h"

#include "base/objMsg.h"

#include <cstring>

PermissionBytes::PermissionBytes(const PermissionBytes& other)
{
    set(other.m_bytes, other.m_count);
}

PermissionBytes& PermissionBytes::operator=(const PermissionBytes& other)
{
    // set frees the old array before copying, so self-assignment would read freed memory.
    if (this != &other)
        set(other.m_bytes, other.m_count);
    return *this;
}

PermissionBytes::~PermissionBytes()
{
    delete[] m_bytes;
}

void PermissionBytes::set(const uint8_t* bytes, int count)
{
    delete[] m_bytes;
    m_bytes = nullptr;
    m_count = static_cast<uint8_t>(count);
    if (m_count == 0 || !bytes) {
        m_count = 0;
        return;
    }
    m_bytes = new uint8_t[m_count];
    std::memcpy(m_bytes, bytes, m_count);
}

void PermissionBytes::clear()
{
    set(nullptr, 0);
}

bool PermissionBytes::hasBit(int id) const
{
    if (!m_bytes || id < 0)
        return false;
    const int byte = id / 8;
    if (byte >= m_count)
        return false;
    // Id 10 gives byte 1 and mask 0x80 >> 2, which is 0x20.
    return (m_bytes[byte] & (0x80u >> (id % 8))) != 0;
}

bool PermissionBytes::read(ObjMsg& msg)
{
    uint8_t count = 0;
    const uint8_t* bytes = nullptr;
    if (!msg.readU8(count))
        return false;
    if (count > 0 && !msg.readView(count, bytes))
        return false;
    set(bytes, count);
    return true;
}
