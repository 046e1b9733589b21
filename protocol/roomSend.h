#pragma once
// How a message goes out on the room link: what the room session's send paths take with it.
#include <cstdint>

// How send() marks a message for the engine: requests, or transient traffic (keyboard, mouse and laser
// input, a change that is not to be saved).
enum class SendFlag : uint8_t {
    Transient = 0,
    Request = 1,
};
// The media stream a sent message refers to; nearly every message refers to none.
enum class SendStream : uint16_t {
    None = 0,
    Share = 1, // the shared screen
};
