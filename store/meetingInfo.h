#pragma once
// The parameters of a peer-to-peer link between two clients, as an invitation or its acceptance
// gives them.
#include "base/refCounter.h"

#include <QString>
#include <cstdint>

class MeetingInfo : public RefCounter {
public:
    MeetingInfo(const QString& name, uint64_t initiatorId, uint64_t answererId, uint32_t address1, uint16_t port1,
        uint16_t port2, uint32_t address2, uint16_t value1, uint16_t value2, uint16_t value3, uint8_t proxyFlag);
    ~MeetingInfo() override;

    QString m_name;
    uint64_t m_initiatorId = 0;
    uint64_t m_answererId = 0;
    uint32_t m_address1 = 0;
    uint16_t m_port1 = 0;
    uint16_t m_port2 = 0;
    uint32_t m_address2 = 0;
    uint16_t m_value1 = 0;
    uint16_t m_value2 = 0;
    uint16_t m_value3 = 0;
    uint8_t m_proxyFlag = 0; // 1 or 0
};
