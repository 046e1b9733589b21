#pragma once
// The message streamer of a room link: fragments and bulk messages go out on the room's TLS link, and
// every complete received message goes back to the room link.
#include "protocol/stream.h"

class RoomClient;

class UserStreamer : public MessageStreamer {
public:
    UserStreamer(RoomClient* owner, const StreamSettings& settings);

    void transmit(ObjMsg* msg) override;
    void deliver(ObjMsg* msg) override;
    void onStreamEmpty(uint16_t messageClass) override;

private:
    RoomClient* m_owner;
};
