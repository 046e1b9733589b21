#pragma once
// The parameters of a peer-to-peer link between two clients, as an invitation or its acceptance
// gives them: the peer's own address with its two ports, the address and ports its router maps them
// to, and its TCP port.
#include "base/refCounter.h"

#include <QString>
#include <cstdint>

class MeetingInfo : public RefCounter {
public:
    MeetingInfo(const QString& name, uint64_t initiatorId, uint64_t answererId, uint32_t localIPv4, uint16_t localPort1,
        uint16_t localPort2, uint32_t mappedIPv4, uint16_t mappedPort1, uint16_t mappedPort2, uint16_t tcpPort,
        uint8_t viaProxy);
    ~MeetingInfo() override;

    QString m_name;
    uint64_t m_initiatorId = 0;
    uint64_t m_answererId = 0;
    uint32_t m_localIPv4 = 0;
    uint16_t m_localPort1 = 0;
    uint16_t m_localPort2 = 0;
    uint32_t m_mappedIPv4 = 0;
    uint16_t m_mappedPort1 = 0;
    uint16_t m_mappedPort2 = 0;
    uint16_t m_tcpPort = 0;
    uint8_t m_viaProxy = 0; // 1 or 0
};
