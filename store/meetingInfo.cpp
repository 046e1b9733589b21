/*
 * Copies the constructor's arguments unchanged into the public fields, without checking ids,
 * addresses or ports; since neighbouring parameters often share a type, swapped arguments would
 * compile, so callers must keep the order.
 */
#include "store/meetingInfo.h"

MeetingInfo::MeetingInfo(const QString& name, uint64_t initiatorId, uint64_t answererId, uint32_t localIPv4,
    uint16_t localPort1, uint16_t localPort2, uint32_t mappedIPv4, uint16_t mappedPort1, uint16_t mappedPort2,
    uint16_t tcpPort, uint8_t viaProxy)
    : m_name(name)
    , m_initiatorId(initiatorId)
    , m_answererId(answererId)
    , m_localIPv4(localIPv4)
    , m_localPort1(localPort1)
    , m_localPort2(localPort2)
    , m_mappedIPv4(mappedIPv4)
    , m_mappedPort1(mappedPort1)
    , m_mappedPort2(mappedPort2)
    , m_tcpPort(tcpPort)
    , m_viaProxy(viaProxy)
{
}

MeetingInfo::~MeetingInfo() = default;
