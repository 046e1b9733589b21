/*
 * Passes the base streamer's callbacks straight to the room link, which is not owned and must
 * outlive their use.
 */
#include "engine/userStreamer.h"

#include "engine/roomClient.h"

UserStreamer::UserStreamer(RoomClient* owner, const StreamSettings& settings)
    : MessageStreamer(settings)
    , m_owner(owner)
{
}

void UserStreamer::transmit(ObjMsg* msg)
{
    m_owner->send(msg);
}

void UserStreamer::deliver(ObjMsg* msg)
{
    m_owner->deliver(msg);
}

void UserStreamer::onStreamEmpty(uint16_t messageClass)
{
    m_owner->streamQueueDrained(messageClass);
}
