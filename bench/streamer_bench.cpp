// 100 MB of mixed traffic (small commands and 64 KB content blocks) through two streamers joined in
// memory, next to a plain memcpy of the same bytes; then the same traffic as a room link carries it:
// every message sealed with the payload cipher, written to a socket, cut into frames again by the link's
// framer on the other side and opened with the key there, each end on a thread of its own as the two
// ends of a link run on two machines. A 100 Mbit/s link carries 12.5 MB/s.
#include "base/objMsg.h"
#include "engine/frameReader.h"
#include "engine/linkKeys.h"
#include "protocol/opcodes.h"
#include "protocol/stream.h"
#include "rowFailure.h"
#include "tests/support/joinedStreamers.h"

#include <benchmark/benchmark.h>

#include <QIODevice>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int64_t kTotalBytes = 100LL * 1000 * 1000;
constexpr int32_t kBlockBytes = 64 * 1024;
constexpr int32_t kCommandBytes = 180;
constexpr int kCommandsPerBlock = 24;

ObjMsg* filledMessage(uint16_t opcode, int32_t totalBytes, const std::vector<uint8_t>& pattern)
{
    ObjMsg* msg = new ObjMsg(opcode);
    msg->writeBytes(pattern.data(), totalBytes - kObjMsgHeaderBytes);
    msg->finalize();
    return msg;
}

void BM_StreamerMixedTraffic(benchmark::State& state)
{
    std::vector<uint8_t> pattern(kBlockBytes);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i * 131 + 7);
    int64_t carried = 0;
    for (auto _ : state) {
        JoinedStreamers link;
        link.b.setKeepDelivered(false);
        int64_t queued = 0;
        while (queued < kTotalBytes) {
            link.a.queueMessage(filledMessage(OP_CONTENT, kBlockBytes, pattern), OP_CONTENT, 0);
            queued += kBlockBytes;
            for (int i = 0; i < kCommandsPerBlock; ++i) {
                link.a.queueMessage(filledMessage(OP_CHAT_LINE, kCommandBytes, pattern), OP_CHAT_LINE, 0);
                queued += kCommandBytes;
            }
            link.run();
        }
        while (link.a.outstanding() > 0 || link.b.deliveredBytes() < uint64_t(queued))
            if (link.pumpAndRun() == 0)
                break;
        if (link.b.deliveredBytes() != uint64_t(queued))
            benchrow::failRow(state, "not everything arrived");
        carried += queued;
    }
    state.SetBytesProcessed(carried);
}
BENCHMARK(BM_StreamerMixedTraffic)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state)
{
    std::vector<uint8_t> from(kBlockBytes, 0x5a);
    std::vector<uint8_t> to(kBlockBytes);
    const int64_t perRound = kBlockBytes + int64_t(kCommandsPerBlock) * kCommandBytes;
    int64_t carried = 0;
    for (auto _ : state) {
        int64_t copied = 0;
        while (copied < kTotalBytes) {
            std::memcpy(to.data(), from.data(), kBlockBytes);
            for (int i = 0; i < kCommandsPerBlock; ++i)
                std::memcpy(to.data() + i * kCommandBytes, from.data(), kCommandBytes);
            benchmark::ClobberMemory();
            copied += perRound;
        }
        carried += copied;
    }
    state.SetBytesProcessed(carried);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

// Received bytes waiting to be cut into frames, as a socket device holds them.
class InboundBytes : public QIODevice {
public:
    InboundBytes() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_offset + QIODevice::bytesAvailable(); }
    void add(const char* data, int size)
    {
        if (m_offset > 0 && m_offset == m_bytes.size()) {
            m_bytes.clear();
            m_offset = 0;
        } else if (m_offset > (1 << 20)) {
            m_bytes.remove(0, m_offset);
            m_offset = 0;
        }
        m_bytes.append(data, size);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, m_bytes.size() - m_offset);
        std::memcpy(data, m_bytes.constData() + m_offset, size_t(n));
        m_offset += int(n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    int m_offset = 0;
};

// One end of a room link over a socket: the streamer's fragments and acknowledgements go out sealed
// with the link key and come in through the framer, as on the real link.
class SocketEnd : public MessageStreamer {
public:
    SocketEnd(int fd, const QByteArray& key)
        : m_fd(fd)
    {
        m_keys.addKey(key);
    }
    ~SocketEnd() override { ::close(m_fd); }

    // Written at once, as the link's socket writes and flushes every message.
    void transmit(ObjMsg* msg) override
    {
        m_keys.seal(msg);
        m_outgoing.append(reinterpret_cast<const char*>(msg->buffer()), msg->end());
        msg->release();
        flush();
    }
    void deliver(ObjMsg* msg) override
    {
        m_deliveredBytes.store(
            m_deliveredBytes.load(std::memory_order_relaxed) + uint64_t(msg->end()), std::memory_order_release);
    }

    // Writes what the socket takes now; answers whether any byte went.
    bool flush()
    {
        bool moved = false;
        while (m_sent < m_outgoing.size()) {
            const ssize_t n = ::send(
                m_fd, m_outgoing.constData() + m_sent, size_t(m_outgoing.size() - m_sent), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n <= 0)
                break;
            m_sent += int(n);
            moved = true;
        }
        if (m_sent == m_outgoing.size()) {
            m_outgoing.clear();
            m_sent = 0;
        } else if (m_sent > (1 << 20)) {
            m_outgoing.remove(0, m_sent);
            m_sent = 0;
        }
        return moved;
    }

    // Reads what has arrived and hands every whole frame to the streamer; false when nothing came.
    bool receive()
    {
        bool moved = false;
        for (;;) {
            const ssize_t n = ::recv(m_fd, m_chunk.data(), m_chunk.size(), MSG_DONTWAIT);
            if (n <= 0)
                break;
            m_in.add(m_chunk.data(), int(n));
            moved = true;
        }
        if (!moved)
            return false;
        readFrames(m_in, kMaxObjMsgBytes, [this](const QByteArray& frame) {
            ObjMsg* msg = m_keys.open(reinterpret_cast<const uint8_t*>(frame.constData()), int32_t(frame.size()));
            if (msg->isValid() && !msg->decryptFailed())
                onMessage(msg);
            else
                m_failed.store(true, std::memory_order_release);
            msg->release();
            return true;
        });
        return true;
    }

    uint64_t deliveredBytes() const { return m_deliveredBytes.load(std::memory_order_acquire); }
    bool failed() const { return m_failed.load(std::memory_order_acquire); }
    bool hasOutgoing() const { return m_sent < m_outgoing.size(); }
    int fd() const { return m_fd; }

    // Moves bytes both ways; when nothing moves, waits up to 5 ms for the socket, then lets the
    // streamer send what its timers allow.
    void step()
    {
        bool moved = flush();
        moved = receive() || moved;
        if (moved)
            return;
        pollfd p { m_fd, short(POLLIN | (hasOutgoing() ? POLLOUT : 0)), 0 };
        if (::poll(&p, 1, 5) == 0)
            pump();
    }

private:
    int m_fd;
    LinkKeys m_keys;
    QByteArray m_outgoing;
    int m_sent = 0;
    InboundBytes m_in;
    std::vector<char> m_chunk = std::vector<char>(256 * 1024);
    // Read by the other end's thread.
    std::atomic<uint64_t> m_deliveredBytes { 0 };
    std::atomic<bool> m_failed { false };
};

// The sender queues rounds of traffic while its last round is on its way; the receiver's thread reads,
// delivers and acknowledges until the sender has seen everything delivered.
void BM_StreamerCipherSocketPair(benchmark::State& state)
{
    std::vector<uint8_t> pattern(kBlockBytes);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i * 131 + 7);
    QByteArray key(kRoomKeyBytes, '\0');
    for (int i = 0; i < key.size(); ++i)
        key[i] = char(i * 29 + 3);
    int64_t carried = 0;
    for (auto _ : state) {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
            benchrow::failRow(state, "no socket pair");
            break;
        }
        SocketEnd a(fds[0], key);
        SocketEnd b(fds[1], key);
        std::atomic<bool> stop { false };
        std::thread receiver([&b, &stop] {
            while (!stop.load(std::memory_order_acquire) && !b.failed())
                b.step();
        });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int64_t queued = 0;
        while ((queued < kTotalBytes || b.deliveredBytes() < uint64_t(queued)) && !b.failed()
            && std::chrono::steady_clock::now() < giveUp) {
            if (queued < kTotalBytes && !a.hasOutgoing()) {
                a.queueMessage(filledMessage(OP_CONTENT, kBlockBytes, pattern), OP_CONTENT, 0);
                queued += kBlockBytes;
                for (int i = 0; i < kCommandsPerBlock; ++i) {
                    a.queueMessage(filledMessage(OP_CHAT_LINE, kCommandBytes, pattern), OP_CHAT_LINE, 0);
                    queued += kCommandBytes;
                }
            }
            a.step();
        }
        stop.store(true, std::memory_order_release);
        receiver.join();
        if (b.deliveredBytes() != uint64_t(queued) || a.failed() || b.failed())
            benchrow::failRow(state, "not everything arrived");
        carried += queued;
    }
    state.SetBytesProcessed(carried);
}
BENCHMARK(BM_StreamerCipherSocketPair)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
