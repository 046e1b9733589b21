#pragma once
// The 16-byte identifier, kept and sent exactly as stored.
#include <QHashFunctions>
#include <QString>
#include <cstdint>
#include <cstring>

struct Guid {
    uint8_t bytes[16] = {};

    static Guid generate();
    bool isNotNull() const;
    bool operator==(const Guid& o) const { return std::memcmp(bytes, o.bytes, 16) == 0; }
    bool operator!=(const Guid& o) const { return !(*this == o); }

    // Text form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", lower case, 38 characters.
    void toWString(wchar_t* buffer) const; // at least 39 wide characters
    QString toQString() const;
    // Parses 36 or 38 characters; any other text leaves *this unchanged.
    void fromWString(const wchar_t* text);
};

inline uint qHash(const Guid& g, uint seed = 0)
{
    return qHashBits(g.bytes, sizeof g.bytes, seed);
}

QString guidToString(const Guid& g);
Guid guidFromString(const QString& text);
