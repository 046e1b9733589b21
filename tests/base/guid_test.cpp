/*
 * Checks the conversions of a 16-byte identifier to and from text, its null test and its
 * comparison. One fixed value, built byte by byte, is paired with one fixed text, so an error in
 * byte order shows in either direction. Generated values then go through the narrow conversions
 * and must come back equal.
 */
#include "base/guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {
Guid sequentialGuid()
{
    Guid g;
    // The bytes become 0x00, 0x11, up to 15 * 0x11 = 0xff, the largest value a byte holds. As no
    // two are equal, a swapped pair changes the text.
    for (int i = 0; i < 16; ++i)
        g.bytes[i] = uint8_t(i * 0x11);
    return g;
}
const char* const kSequentialText = "{00112233-4455-6677-8899-aabbccddeeff}";
} // namespace

TEST(Guid, TextFormKeepsStoredByteOrder)
{
    const Guid g = sequentialGuid();
    EXPECT_EQ(guidToString(g), QLatin1String(kSequentialText));
    EXPECT_EQ(g.toQString(), QLatin1String(kSequentialText));
    // Room for the 38 characters of the braced form and the closing zero.
    wchar_t text[39];
    g.toWString(text);
    EXPECT_EQ(std::wstring(text), std::wstring(L"{00112233-4455-6677-8899-aabbccddeeff}"));
    EXPECT_EQ(guidToString(Guid()), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
}

TEST(Guid, ParsesBracedBareAndUpperCase)
{
    const char* const texts[] = {
        kSequentialText,
        "00112233-4455-6677-8899-aabbccddeeff",
        "{00112233-4455-6677-8899-AABBCCDDEEFF}",
        "00112233-4455-6677-8899-AABBCCDDEEFF",
    };
    for (const char* text : texts) {
        EXPECT_EQ(guidFromString(QLatin1String(text)), sequentialGuid()) << text;
        Guid parsed;
        // fromWString reports nothing here, so success can be seen only in the value. A default
        // Guid differs from the expected one, so a parse that did nothing fails.
        parsed.fromWString(QString::fromLatin1(text).toStdWString().c_str());
        EXPECT_EQ(parsed, sequentialGuid()) << text;
    }
}

TEST(Guid, RefusesBadTextAndKeepsValue)
{
    const char* const texts[] = {
        "",
        "{00112233-4455-6677-8899-aabbccddeeff", // 37 characters
        "{00112233-4455-6677-8899-aabbccddeeff}x", // 39 characters
        "{00112233-4455-6677-8899-aabbccddeefg}", // not a hexadecimal digit
        "{0011 233-4455-6677-8899-aabbccddeeff}",
        "------------------------------------", // 36 characters without digits
        "{------------------------------------}",
        "{00112233-4455-6677-8899-aabbccddeeff}   trailing text",
    };
    for (const char* text : texts) {
        EXPECT_FALSE(guidFromString(QLatin1String(text)).isNotNull()) << text;
        // Starts from a value that is not null, to tell "left alone" from "cleared":
        // guidFromString gives a null Guid for bad text, while fromWString keeps what was there.
        Guid kept = sequentialGuid();
        kept.fromWString(QString::fromLatin1(text).toStdWString().c_str());
        EXPECT_EQ(kept, sequentialGuid()) << text;
    }
    Guid kept = sequentialGuid();
    kept.fromWString(nullptr);
    EXPECT_EQ(kept, sequentialGuid());
}

TEST(Guid, GeneratedIdentifiersAreDistinctAndRoundTrip)
{
    std::set<QString> seen;
    for (int i = 0; i < 64; ++i) {
        const Guid g = Guid::generate();
        EXPECT_TRUE(g.isNotNull());
        const QString text = guidToString(g);
        EXPECT_EQ(text.size(), 38);
        EXPECT_EQ(text, g.toQString());
        EXPECT_EQ(guidFromString(text), g);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(Guid, EqualityComparesEveryByte)
{
    const Guid a = sequentialGuid();
    for (int i = 0; i < 16; ++i) {
        Guid b = a;
        EXPECT_EQ(a, b);
        // Flips one bit in one byte per round, so a comparison that skips byte i fails with that i
        // in the message.
        b.bytes[i] ^= 0x01;
        EXPECT_NE(a, b) << i;
        EXPECT_FALSE(a == b);
    }
    Guid onlyLast;
    onlyLast.bytes[15] = 1;
    EXPECT_TRUE(onlyLast.isNotNull());
    EXPECT_FALSE(Guid().isNotNull());
}
