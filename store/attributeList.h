#pragma once
// An ordered list of typed key-value pairs, as accounts and participants carry them.
#include "base/vvariant.h"

#include <QList>
#include <cstdint>

class ObjMsg;

class AttributeList {
public:
    // The u8 count on the wire bounds the list.
    static constexpr int kMaxEntries = 255;

    enum ValueType : uint8_t {
        TypeU32 = 1,
        TypeText = 2,
        TypeBool = 3, // u8, non-zero = true; held as 0 or 1
        TypeText2 = 4,
        TypeU8 = 5,
        TypeI16 = 6, // u16 on the wire, held sign-extended
        TypeI64 = 7,
        TypeU64 = 8,
    };

    struct Entry {
        uint32_t key = 0;
        uint8_t type = 0;
        VVariant value; // an integer or a text; none for an unknown type
    };

    // u8 count; per entry u32 key, u8 type and the value in the type's wire form (an unknown type has
    // none). Appends to the list. False (logged) when the list is not wholly in the message; nothing
    // is appended then.
    bool read(ObjMsg& msg);
    void write(ObjMsg& msg) const;

    // False when the list is full.
    bool append(uint32_t key, uint8_t type, const VVariant& value);
    void clear() { m_entries.clear(); }
    int count() const { return m_entries.size(); }
    const Entry& at(int index) const { return m_entries.at(index); }

private:
    QList<Entry> m_entries;
};
