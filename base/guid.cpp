#include "base/guid.h"

#include "base/vutil.h"

#include <QByteArray>
#include <QUuid>
#include <cstring>
#include <cwchar>
#include <string>
#include <uuid/uuid.h>

namespace {
constexpr int kGuidBytes = 16;
constexpr int kGuidDigits = 32;
constexpr int kBareTextChars = 36;
constexpr int kBracedTextChars = 38;
constexpr int kMaxParsedChars = 40;

int hexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}
} // namespace

Guid Guid::generate()
{
    static_assert(sizeof(uuid_t) == kGuidBytes, "uuid_t is 16 bytes");
    Guid g;
    uuid_generate(g.bytes);
    return g;
}

bool Guid::isNotNull() const
{
    for (uint8_t b : bytes)
        if (b)
            return true;
    return false;
}

void Guid::toWString(wchar_t* buffer) const
{
    static const wchar_t kDigits[] = L"0123456789abcdef";
    int out = 0;
    buffer[out++] = L'{';
    for (int i = 0; i < kGuidBytes; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            buffer[out++] = L'-';
        buffer[out++] = kDigits[bytes[i] >> 4];
        buffer[out++] = kDigits[bytes[i] & 0x0F];
    }
    buffer[out++] = L'}';
    buffer[out] = 0;
}

QString Guid::toQString() const
{
    return QUuid::fromRfc4122(QByteArray(reinterpret_cast<const char*>(bytes), kGuidBytes)).toString();
}

void Guid::fromWString(const wchar_t* text)
{
    if (!text)
        return;
    const size_t length = wcslen(text);
    if (length != kBareTextChars && length != kBracedTextChars)
        return;
    // Text that does not hold 32 hexadecimal digits is refused whole rather than read as a wrong identifier.
    wchar_t digits[kGuidDigits];
    int collected = 0;
    for (size_t i = length == kBracedTextChars ? 1 : 0; i < length && collected < kGuidDigits; ++i)
        if (text[i] != L'-')
            digits[collected++] = text[i];
    if (collected < kGuidDigits)
        return;
    uint8_t parsed[kGuidBytes];
    for (int i = 0; i < kGuidBytes; ++i) {
        const int high = hexValue(digits[2 * i]);
        const int low = hexValue(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            return;
        parsed[i] = uint8_t(high << 4 | low);
    }
    std::memcpy(bytes, parsed, kGuidBytes);
}

QString guidToString(const Guid& g)
{
    wchar_t text[kBracedTextChars + 1];
    g.toWString(text);
    return qStringFromWide(text);
}

Guid guidFromString(const QString& text)
{
    Guid g;
    const std::wstring wide = text.left(kMaxParsedChars).toStdWString();
    g.fromWString(wide.c_str());
    return g;
}
