#include "store/meetingInfo.h"

MeetingInfo::MeetingInfo(const QString& name, uint64_t initiatorId, uint64_t answererId, uint32_t address1,
    uint16_t port1, uint16_t port2, uint32_t address2, uint16_t value1, uint16_t value2, uint16_t value3,
    uint8_t proxyFlag)
    : m_name(name)
    , m_initiatorId(initiatorId)
    , m_answererId(answererId)
    , m_address1(address1)
    , m_port1(port1)
    , m_port2(port2)
    , m_address2(address2)
    , m_value1(value1)
    , m_value2(value2)
    , m_value3(value3)
    , m_proxyFlag(proxyFlag)
{
}

MeetingInfo::~MeetingInfo() = default;
