#pragma once
// The room options that presenters choose for the participants of a room: two bit arrays of the same
// length, a known mask and the values. Option k lives in byte (k >> 3) & 31 at bit 7 - (k & 7) of both;
// it counts as set only when both bits are set. The arrays hold exactly as many bytes as the local user
// has permission bytes; an option whose byte lies beyond them is ignored when set and reads as not set.
// GUI thread only.
#include <cstdint>
#include <vector>

class RoomOptions {
public:
    uint8_t count() const { return m_count; }
    // Null while no options exist.
    const uint8_t* mask() const { return m_count ? m_mask.data() : nullptr; }
    const uint8_t* values() const { return m_count ? m_values.data() : nullptr; }

    // Creates the arrays (count bytes: mask clear, values all set) and applies the defaults; only while
    // no options exist. A count of 0 makes no arrays.
    void init(uint8_t count);
    // Creates the options first (with count) when none exist; on sets the option in both arrays, off
    // clears it in both.
    void set(int id, bool on, uint8_t count);
    bool isSet(int id) const;
    // A received set of n bytes each: 0 removes the options; another length than the current count
    // creates them again (count from the local user); the bytes are then copied only when they fit.
    void receive(int n, const uint8_t* mask, const uint8_t* values, uint8_t count);
    void clear();

private:
    uint8_t m_count = 0;
    std::vector<uint8_t> m_mask;
    std::vector<uint8_t> m_values;
};
