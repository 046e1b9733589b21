#include "media/zanvoBits.h"
#include "zanvoTestImages.h"

#include <gtest/gtest.h>

using zanvotest::bitsOf;
using zanvotest::bytesFromBits;

namespace {

struct CodeCase {
    bool slow; // AG rather than EG
    int k;
    uint64_t value;
    const char* bits;
};

// The examples of the format, and the colour-difference codes EG(1) 0, 2 and 3.
const CodeCase kCodeCases[] = {
    { false, 3, 0, "0000" },
    { false, 3, 9, "100001" },
    { true, 1, 0, "00" },
    { true, 1, 2, "100" },
    { true, 2, 4, "1000" },
    { true, 2, 5, "1001" },
    { true, 1, 3, "101" },
    { false, 1, 0, "00" },
    { false, 1, 2, "1000" },
    { false, 1, 3, "1001" },
    { false, 3, 1, "0001" },
    { false, 3, 2, "0010" },
};

class ZanvoCodeTest : public ::testing::TestWithParam<CodeCase> { };

TEST_P(ZanvoCodeTest, WritesAndReadsTheGivenBits)
{
    const CodeCase& c = GetParam();
    ZanvoBitWriter out;
    if (c.slow)
        out.ag(c.value, c.k);
    else
        out.eg(c.value, c.k);
    const std::string expected = c.bits;
    EXPECT_EQ(out.bitCount(), expected.size());
    out.flush();
    EXPECT_EQ(bitsOf(out.data(), out.size(), expected.size()), expected);

    const std::vector<uint8_t> bytes = bytesFromBits(expected);
    ZanvoBitReader in(bytes.data(), bytes.size());
    EXPECT_EQ(c.slow ? in.ag(c.k) : in.eg(c.k), c.value);
    EXPECT_EQ(in.bitPosition(), expected.size());
    EXPECT_FALSE(in.failed());
}

INSTANTIATE_TEST_SUITE_P(Examples, ZanvoCodeTest, ::testing::ValuesIn(kCodeCases));

TEST(ZanvoBits, MixedSequenceRoundTrips)
{
    // Every parameter the format uses, values from 0 up to well past the largest count of a picture
    // (4194304 blocks of a 16383 x 16383 picture).
    const uint64_t values[] = { 0, 1, 2, 3, 7, 8, 63, 64, 100, 1000, 65535, 524256, 4194304, 1u << 24 };
    ZanvoBitWriter out;
    for (int k = 0; k <= 7; ++k) {
        for (uint64_t v : values) {
            out.eg(v, k);
            out.ag(v, k);
            out.put(uint32_t(v) & 0x1FF, 9);
            out.putBit(v & 1);
        }
    }
    out.flush();
    ASSERT_FALSE(out.failed());
    ZanvoBitReader in(out.data(), out.size());
    for (int k = 0; k <= 7; ++k) {
        for (uint64_t v : values) {
            ASSERT_EQ(in.eg(k), v) << "k=" << k;
            ASSERT_EQ(in.ag(k), v) << "k=" << k;
            ASSERT_EQ(in.bits(9), uint32_t(v) & 0x1FF);
            ASSERT_EQ(in.bit(), bool(v & 1));
        }
    }
    EXPECT_FALSE(in.failed());
}

TEST(ZanvoBits, WriterGrowsPastItsFirstCapacity)
{
    ZanvoBitWriter out;
    ASSERT_TRUE(out.reserve(4));
    for (int i = 0; i < 1000; ++i)
        out.put(uint32_t(i), 16);
    out.flush();
    ASSERT_FALSE(out.failed());
    ASSERT_EQ(out.size(), 2000u);
    ZanvoBitReader in(out.data(), out.size());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(in.bits(16), uint32_t(i));
}

TEST(ZanvoBits, ReadsPastTheEndGiveZerosAndOverrun)
{
    const uint8_t one[1] = { 0xFF };
    ZanvoBitReader in(one, 1);
    EXPECT_EQ(in.bits(4), 0xFu);
    EXPECT_FALSE(in.overrun());
    EXPECT_EQ(in.bits(8), 0xF0u);
    EXPECT_TRUE(in.overrun());
    EXPECT_EQ(in.bits(32), 0u);

    ZanvoBitReader empty(nullptr, 0);
    EXPECT_EQ(empty.bits(9), 0u);
    EXPECT_TRUE(empty.failed());
}

TEST(ZanvoBits, OverlongPrefixIsRefused)
{
    // 40 one bits: beyond the prefix bound; the code answers the bad-code value.
    const std::vector<uint8_t> bytes(5, 0xFF);
    ZanvoBitReader in(bytes.data(), bytes.size());
    EXPECT_EQ(in.eg(3), kZanvoBadCode);
    EXPECT_TRUE(in.failed());

    // Exactly the bound still reads when its suffix is there.
    ZanvoBitWriter out;
    out.put(0xFFFFFFFFu, 32);
    out.put(0, 1);
    out.put(0, 32);
    out.put(0, 3);
    out.flush();
    ZanvoBitReader atBound(out.data(), out.size());
    EXPECT_NE(atBound.eg(3), kZanvoBadCode);
    EXPECT_FALSE(atBound.failed());
}

TEST(ZanvoBits, CodeCutShortByTheEndOverruns)
{
    // A prefix that runs into the end of the data: the 0 bit and suffix come from past the end.
    const uint8_t bytes[1] = { 0xFE };
    ZanvoBitReader in(bytes, 1);
    in.ag(2);
    EXPECT_TRUE(in.overrun());
}

} // namespace
