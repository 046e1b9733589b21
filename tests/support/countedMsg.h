#pragma once
// A thread message that counts its own destruction, for tests of who frees a message and when.
#include "base/vthreadMsg.h"

#include <atomic>
#include <cstdint>

class CountedMsg : public VThreadMsg {
public:
    CountedMsg(int32_t code, VMsgReceiver* target, std::atomic<int>* deaths)
        : VThreadMsg(code, target)
        , m_deaths(deaths)
    {
    }
    ~CountedMsg() override { ++*m_deaths; }

private:
    std::atomic<int>* m_deaths;
};
