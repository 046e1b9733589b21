// The peer link's receiving side, ping answers among it: a link that accepted a buddy's invitation
// (the buddy's addresses are unused loopback ones, so what the link sends stays on this host) takes the
// input's records (fuzzInput.h), each a message that arrived on one of its two UDP sockets or on its TCP
// link. A record is a byte of switches (bit 0: the second socket, bit 1: the TCP link, bit 2: from the
// buddy's mapped address rather than its local one), the datagram's source port (two bytes, big-endian)
// and the message: opcode (two bytes, big-endian) and payload, already opened, as the socket hands it on.
// After every record the link may point its sockets only at the buddy's addresses.
#include "base/objMsg.h"
#include "engine/mediaSockets.h"
#include "engine/vP2P.h"
#include "fuzzInput.h"

#include <QHostAddress>
#include <cstdint>
#include <cstdlib>

namespace {

const quint32 kBuddyLocal = QHostAddress(QStringLiteral("127.81.0.2")).toIPv4Address();
const quint32 kBuddyMapped = QHostAddress(QStringLiteral("127.81.0.3")).toIPv4Address();

PeerLinkBuddy buddy()
{
    PeerLinkBuddy b;
    b.userId = 2000;
    b.localIPv4 = kBuddyLocal;
    b.mappedIPv4 = kBuddyMapped;
    b.localPort1 = 40001;
    b.localPort2 = 40002;
    b.mappedPort1 = 40011;
    b.mappedPort2 = 40012;
    b.tcpPort = 40020;
    return b;
}

void checkPointsAtTheBuddy(const VUdpSocket* socket)
{
    if (!socket || socket->destAddress().isNull())
        return;
    const quint32 to = socket->destAddress().toIPv4Address();
    if (to != kBuddyLocal && to != kBuddyMapped)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    fuzzinput::ensureApplication();
    static const bool quiet = [] {
        fuzzinput::quietLogs();
        return true;
    }();
    (void)quiet;
    VP2P link(nullptr);
    link.setRoomKey(QByteArray(32, 'k'));
    link.setStunHost(QStringLiteral("127.0.0.1"), 9);
    link.start();
    QObject::connect(&link, &VP2P::netmsg, [](ObjMsg* msg) { msg->release(); });
    link.acceptInvite(1000, buddy());
    link.startClientSocket2();
    for (const QByteArray& record : fuzzinput::records(data, size)) {
        if (record.size() < 5)
            continue;
        const auto* r = reinterpret_cast<const uint8_t*>(record.constData());
        const uint8_t switches = r[0];
        const quint16 port = quint16((r[1] << 8) | r[2]);
        ObjMsg* msg = fuzzinput::receivedMessage(r + 3, size_t(record.size() - 3));
        VUdpSocket* socket = (switches & 1) ? link.udpTwo() : link.udpOne();
        if ((switches & 2) || !socket) {
            link.onNetworkMessage(msg);
        } else {
            // Where the datagram came from, as the socket saw it; a datagram this short is not read.
            socket->takeDatagram(QByteArray(), QHostAddress((switches & 4) ? kBuddyMapped : kBuddyLocal), port);
            emit socket->netmsg(msg);
        }
        checkPointsAtTheBuddy(link.udpOne());
        checkPointsAtTheBuddy(link.udpTwo());
    }
    link.stop();
    return 0;
}
