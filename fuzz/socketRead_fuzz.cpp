// The socket read paths above the framer: byte 0 picks the reader (modulo 3), the rest is the byte
// stream a peer sends.
//   0: VSocket::frameReceived, the worker threads' socket, fed in chunks of up to 700 bytes;
//   1: VTcpSocket::socketReadyRead, the media link over TCP (room key as in the UDP target);
//   2: VSslSocket::socketReadyRead, the manager and room link without TLS.
// Readers 1 and 2 read from a real loopback connection that carries the stream.
#include "base/objMsg.h"
#include "base/vsocket.h"
#include "engine/mediaSockets.h"
#include "engine/vSslSocket.h"
#include "fuzzInput.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

constexpr size_t kMaxStreamBytes = 64 * 1024;
constexpr int kChunkBytes = 700;
constexpr int kWaitMs = 2000;

// Hands out the descriptor of each accepted connection without wrapping it.
class DescriptorServer : public QTcpServer {
public:
    qintptr taken = -1;

protected:
    void incomingConnection(qintptr descriptor) override { taken = descriptor; }
};

DescriptorServer& server()
{
    static DescriptorServer* s = [] {
        auto* made = new DescriptorServer;
        if (!made->listen(QHostAddress::LocalHost, 0))
            std::abort();
        return made;
    }();
    return *s;
}

// A connected pair: the writer has sent the whole stream; the accepted end's descriptor is returned.
qintptr connectionCarrying(QTcpSocket& writer, const QByteArray& stream)
{
    server().taken = -1;
    writer.connectToHost(QHostAddress::LocalHost, server().serverPort());
    if (!writer.waitForConnected(kWaitMs))
        return -1;
    if (!server().waitForNewConnection(kWaitMs) || server().taken < 0)
        return -1;
    writer.write(stream);
    while (writer.bytesToWrite() > 0 && writer.waitForBytesWritten(kWaitMs)) { }
    return server().taken;
}

// Buffers the whole stream in the reader before any handler sees it (the link stays open).
bool receiveAll(QAbstractSocket& reader, qint64 expected)
{
    while (reader.bytesAvailable() < expected)
        if (!reader.waitForReadyRead(kWaitMs))
            return false;
    return true;
}

class PlainSocket : public VSocket {
public:
    void onObjMsg(ObjMsg* msg) override { (void)msg->opcode(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > kMaxStreamBytes)
        return 0;
    fuzzinput::ensureApplication();
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const auto release = [](ObjMsg* msg) { msg->release(); };
    switch (data[0] % 3) {
    case 0: {
        PlainSocket socket;
        for (int at = 0; at < stream.size(); at += kChunkBytes)
            socket.frameReceived(reinterpret_cast<const uint8_t*>(stream.constData()) + at,
                int32_t(qMin(kChunkBytes, stream.size() - at)));
        break;
    }
    case 1: {
        QTcpSocket writer;
        const qintptr fd = connectionCarrying(writer, stream);
        if (fd < 0)
            break;
        auto* carrier = new QTcpSocket;
        if (!carrier->setSocketDescriptor(fd)) {
            delete carrier;
            break;
        }
        if (!receiveAll(*carrier, stream.size())) {
            delete carrier;
            break;
        }
        VTcpSocket socket(carrier);
        socket.addKey(QByteArray(kRoomKeyBytes, 'k'));
        QObject::connect(&socket, &VTcpSocket::netmsg, release);
        socket.socketReadyRead();
        break;
    }
    default: {
        QTcpSocket writer;
        const qintptr fd = connectionCarrying(writer, stream);
        if (fd < 0)
            break;
        VSslSocket socket(kProbeDirect, nullptr, kSslNone);
        QObject::connect(&socket, &VSslSocket::netmsg, release);
        if (!socket.setSocketDescriptor(fd) || !receiveAll(socket, stream.size()))
            break;
        socket.socketReadyRead();
        break;
    }
    }
    return 0;
}
