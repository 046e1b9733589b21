// Feeds arbitrary sequences of received messages to the streamer's receive path: fragments with any
// fields and chunks, acknowledgements, bulk messages and everything else.
//
// Input: records of a u16 big-endian length and that many bytes of one received message. The length
// field of each message's header is set to the record's size, as the link's framing guarantees; the
// check character and everything else stay as given. Messages the streamer delivers are read through.
#include "protocol/stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class FuzzStreamer : public MessageStreamer {
public:
    void transmit(ObjMsg* msg) override { msg->release(); }
    void deliver(ObjMsg* msg) override
    {
        // Touch every byte so a bad buffer shows under the sanitizers.
        uint32_t sum = 0;
        for (int32_t i = 0; i < msg->end(); ++i)
            sum += msg->buffer()[i];
        m_sum += sum;
        uint32_t v = 0;
        while (msg->readU32(v))
            m_sum += v;
    }
    uint32_t m_sum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStreamer streamer;
    size_t at = 0;
    std::vector<uint8_t> bytes;
    while (size - at >= 2) {
        const size_t n = std::min<size_t>((size_t(data[at]) << 8) | data[at + 1], size - at - 2);
        at += 2;
        bytes.assign(data + at, data + at + n);
        at += n;
        if (n >= size_t(kObjMsgHeaderBytes)) {
            bytes[1] = uint8_t(n >> 24);
            bytes[2] = uint8_t(n >> 16);
            bytes[3] = uint8_t(n >> 8);
            bytes[4] = uint8_t(n);
        }
        ObjMsg* msg = new ObjMsg(bytes.empty() ? nullptr : bytes.data(), int32_t(n), false);
        streamer.onMessage(msg);
        msg->release();
        streamer.pump();
    }
    return 0;
}
