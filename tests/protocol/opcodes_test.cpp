#include "protocol/opcodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

TEST(OpcodeNames, NamedAndUnnamedCodes)
{
    struct Case {
        int opcode;
        const char* name;
    };
    const Case cases[] = {
        { 65511, "OP_IS_VALID_LINK" },
        { 31308, "OP_CONTENT_SIZE_CHANGED" },
        { 31316, "OP_ENTER_ROOM_DEFAULT_V2" },
        { 31256, "OP_MODIY_TABLE_HEADER" },
        { 1, "OP_KEEPALIVE" },
        { 700, "OP_CONTENT" },
        // Streamer and numbered-only messages print as numbers.
        { 26012, "26012" },
        { 204, "204" },
        { 31211, "31211" },
        { 0, "0" },
        { -7, "-7" },
        { 70000, "70000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        EXPECT_EQ(opcodeNameString(c.opcode), QString::fromLatin1(c.name));
    }
}

TEST(OpcodeNames, EnumMatchesTable)
{
    EXPECT_EQ(opcodeNameString(OP_HANDSHAKE), "OP_HANDSHAKE");
    EXPECT_EQ(int(OP_HANDSHAKE), 10000);
    EXPECT_EQ(opcodeNameString(OP_LOGON_EMAIL_V2), "OP_LOGON_EMAIL_V2");
    EXPECT_EQ(int(OP_LOGON_EMAIL_V2), 31089);
}

// Each thread keeps its own number text, so concurrent unnamed lookups never see each other's digits.
TEST(OpcodeNames, NumberTextIsPerThread)
{
    std::atomic<int> wrong { 0 };
    auto worker = [&wrong](int base) {
        for (int i = 0; i < 2000; ++i) {
            const int code = base + (i % 7);
            const std::wstring expected = std::to_wstring(code);
            if (expected != opcodeName(code))
                ++wrong;
        }
    };
    std::thread a(worker, 40001);
    std::thread b(worker, 50001);
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
}
