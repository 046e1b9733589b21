#pragma once
// The check character of a message header. Every peer of the system (the client and the loopback
// test servers alike) must use this one table.
#include <cstdint>

constexpr int kCheckCharCount = 32;
constexpr char kCheckChars[kCheckCharCount + 1] = "Qx7KmR2vTb9WcZ4nHs6JdF3pLg8YtE5a";

// The index is the low 5 bits of opcode x total length (computed modulo 2^32).
constexpr char checkCharFor(uint16_t opcode, uint32_t totalLength)
{
    return kCheckChars[(uint32_t(opcode) * totalLength) & (kCheckCharCount - 1)];
}
