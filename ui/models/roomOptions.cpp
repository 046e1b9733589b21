#include "ui/models/roomOptions.h"

#include "store/permissionIds.h"

#include <algorithm>
#include <cstring>

namespace {

struct OptionDefault {
    RoomPermission id;
    bool on;
};

// Applied in this order when the options are created.
const OptionDefault kDefaults[] = {
    { RoomPermission::People, true },
    { RoomPermission::RoomChat, true },
    { RoomPermission::RaiseHand, true },
    { RoomPermission::AddQuestions, true },
    { RoomPermission::ViewAllQuestions, false },
    { RoomPermission::AddAnswers, false },
    { RoomPermission::DrawingTools, false },
    { RoomPermission::Camera, false },
    { RoomPermission::Microphone, false },
    { RoomPermission::Speaker, true },
    { RoomPermission::SendFiles, false },
    { RoomPermission::Applaud, true },
    { RoomPermission::Handouts, false },
    { RoomPermission::Print, true },
    { RoomPermission::Export, false },
};

int byteOf(int id)
{
    return (id >> 3) & 31;
}

uint8_t bitOf(int id)
{
    return uint8_t(0x80u >> (id & 7));
}

} // namespace

void RoomOptions::init(uint8_t count)
{
    if (m_count != 0 || count == 0)
        return;
    m_count = count;
    m_mask.assign(count, 0);
    m_values.assign(count, 0xFF);
    for (const OptionDefault& d : kDefaults)
        set(int(d.id), d.on, count);
}

void RoomOptions::set(int id, bool on, uint8_t count)
{
    if (m_count == 0)
        init(count);
    const int byte = byteOf(id);
    if (byte >= m_count)
        return;
    const uint8_t bit = bitOf(id);
    if (on) {
        m_mask[byte] |= bit;
        m_values[byte] |= bit;
    } else {
        m_mask[byte] &= uint8_t(~bit);
        m_values[byte] &= uint8_t(~bit);
    }
}

bool RoomOptions::isSet(int id) const
{
    const int byte = byteOf(id);
    if (m_count == 0 || byte >= m_count)
        return false;
    const uint8_t bit = bitOf(id);
    return (m_mask[byte] & bit) && (m_values[byte] & bit);
}

void RoomOptions::receive(int n, const uint8_t* mask, const uint8_t* values, uint8_t count)
{
    if (n <= 0 || !mask || !values) {
        clear();
        return;
    }
    if (n != m_count) {
        clear();
        init(count);
    }
    if (m_count < n)
        return;
    std::memcpy(m_mask.data(), mask, size_t(n));
    std::memcpy(m_values.data(), values, size_t(n));
}

void RoomOptions::clear()
{
    m_count = 0;
    m_mask.clear();
    m_values.clear();
}
