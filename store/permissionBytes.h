#pragma once
// A permission byte array as participants, accounts and rooms carry it: permission n is bit
// 7 - (n mod 8) of byte n div 8. No bytes, or a byte beyond the stored count, means no permission.
#include <cstdint>

class ObjMsg;

class PermissionBytes {
public:
    PermissionBytes() = default;
    PermissionBytes(const PermissionBytes& other);
    PermissionBytes& operator=(const PermissionBytes& other);
    ~PermissionBytes();

    // Frees the old array and copies count bytes; the count is kept as a u8 (taken modulo 256).
    void set(const uint8_t* bytes, int count);
    void clear();
    bool hasBit(int id) const;

    // u8 count, then that many bytes. A short message fails and leaves the array untouched.
    bool read(ObjMsg& msg);

    bool isEmpty() const { return !m_bytes; }
    int count() const { return m_count; }
    const uint8_t* data() const { return m_bytes; }

private:
    uint8_t* m_bytes = nullptr;
    uint8_t m_count = 0;
};
