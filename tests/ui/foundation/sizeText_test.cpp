/*
 * Pins the text of fileSizeText where its unit changes and where it rounds.
 */
#include "ui/foundation/sizeText.h"

#include <gtest/gtest.h>

TEST(FileSizeText, BytesKilobytesAndMegabytesAtTheirBoundaries)
{
    struct Case {
        int64_t bytes;
        const char* text;
    };
    // A unit changes one byte past the boundary. Kilobytes drop the fraction; 5243 / 1048576 is
    // just over 0.005, shown as .01.
    const Case cases[] = {
        { 0, "0 bytes" },
        { 1, "1 bytes" },
        { 1024, "1024 bytes" },
        { 1025, "1 KB" },
        { 2047, "1 KB" },
        { 2048, "2 KB" },
        { 1048576, "1024 KB" },
        { 1048577, "1.00 MB" },
        { 1572864, "1.50 MB" },
        { 1048576LL * 1500 + 5243, "1500.01 MB" },
        { 5LL * 1024 * 1024 * 1024, "5120.00 MB" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileSizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}
