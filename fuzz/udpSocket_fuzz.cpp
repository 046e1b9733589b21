// The datagram handler of the media link's UDP socket: byte 0 holds the switches (bit 0: answer pings,
// bit 1: a second room key), then records (fuzzInput.h) that arrive one after another as datagrams on one
// socket, so the cipher's stream runs on between them as it does on a link. The last record is also
// answered as a ping.
#include "base/objMsg.h"
#include "engine/mediaSockets.h"
#include "fuzzInput.h"
#include "protocol/opcodes.h"

#include <QByteArray>

// Declared a friend of VUdpSocket for this target.
struct UdpSocketFuzzAccess {
    static void datagram(VUdpSocket& socket, const QByteArray& bytes) { socket.handleDatagram(bytes); }
    static void ping(VUdpSocket& socket, ObjMsg* ping) { socket.answerPing(ping); }
};

namespace {
// The keys the seeds are sealed with (tests/engine/fuzzSeeds_test.cpp).
QByteArray fuzzKey(char fill)
{
    return QByteArray(kRoomKeyBytes, fill);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > size_t(4 * kMaxUdpDatagramBytes))
        return 0;
    fuzzinput::ensureApplication();
    VUdpSocket socket;
    QObject::connect(&socket, &VUdpSocket::netmsg, [](ObjMsg* msg) { msg->release(); });
    socket.setAnswerPings((data[0] & 1) != 0);
    socket.addKey(fuzzKey('k'));
    if (data[0] & 2)
        socket.addKey(fuzzKey('n'));
    const QList<QByteArray> datagrams = fuzzinput::records(data + 1, size - 1);
    for (const QByteArray& d : datagrams)
        UdpSocketFuzzAccess::datagram(socket, d);
    if (!datagrams.isEmpty()) {
        ObjMsg out(OP_PING);
        out.writeBytes(datagrams.last().constData(), int32_t(datagrams.last().size()));
        out.finalize();
        auto* ping = new ObjMsg(out.buffer(), out.end());
        UdpSocketFuzzAccess::ping(socket, ping);
        ping->release();
    }
    return 0;
}
