/*
 * Checks how host names are read and how VSocket frames, sends and closes, using real local socket
 * pairs rather than a mock. One end goes to the socket under test through attach(), the test
 * writes or reads raw bytes on the other, and handleEvents() is called by hand, so everything runs
 * on the test's own thread. Framed messages arrive in RecordingSocket::onObjMsg(), whose vectors
 * the tests compare. LogCapture counts the log lines that go with errors, closing and destruction.
 */
#include "base/vsocket.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "support/logCapture.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::LogCapture;

// Stands for a failed lookup: it leaves the buffer unwritten, so the empty result has to come from
// the return value.
int failingSource(char*, size_t)
{
    errno = ENAMETOOLONG;
    return -1;
}

// Fills every byte it is given, with no terminator of its own.
size_t g_offeredSize = 0;
int fillingSource(char* name, size_t size)
{
    // Kept so the test can check how much room the caller offered.
    g_offeredSize = size;
    std::memset(name, 'h', size);
    return 0;
}

// Needs no lock, since onObjMsg() runs inside the test's own handleEvents() call.
class RecordingSocket : public VSocket {
public:
    void onObjMsg(ObjMsg* msg) override
    {
        opcodes.push_back(msg->opcode());
        sizes.push_back(msg->end());
    }
    std::vector<uint16_t> opcodes;
    std::vector<int32_t> sizes;
};

// The result is 7 bytes longer than the payload: a payload of 10 gives 17 bytes, and an empty one
// gives 7.
std::vector<uint8_t> messageBytes(int opcode, int32_t payload)
{
    ObjMsg m(opcode);
    const std::vector<uint8_t> fill(static_cast<size_t>(payload), static_cast<uint8_t>(opcode));
    m.writeBytes(fill.data(), payload);
    m.finalize();
    return std::vector<uint8_t>(m.buffer(), m.buffer() + m.end());
}

// A connected local pair: the socket under test gets one end, the test keeps the other (blocking).
struct SocketPair {
    // Only fds[1] is closed by the destructor; fds[0] is meant for attach().
    SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0); }
    ~SocketPair()
    {
        if (fds[1] >= 0)
            ::close(fds[1]);
    }
    void write(const std::vector<uint8_t>& bytes, size_t from = 0, size_t n = SIZE_MAX)
    {
        // The default n is cut to what remains after from. A from beyond the end would wrap the
        // subtraction, so callers keep it within bytes.
        n = std::min(n, bytes.size() - from);
        ASSERT_EQ(::write(fds[1], bytes.data() + from, n), ssize_t(n));
    }
    int fds[2] = { -1, -1 };
};

} // namespace

TEST(HostName, MachineNameOrEmpty)
{
    char expected[256] = {};
    // One byte less than the zeroed array is offered, so the text stays terminated.
    ASSERT_EQ(gethostname(expected, sizeof expected - 1), 0);
    EXPECT_EQ(hostNameString(), QString::fromLocal8Bit(expected));
    EXPECT_FALSE(hostNameString().isEmpty());
    EXPECT_TRUE(hostNameStringFrom(&failingSource).isEmpty());
    EXPECT_TRUE(hostNameStringFrom(nullptr).isEmpty());
}

// A source that uses its whole buffer: the text is cut at the longest name, nothing written past the end.
TEST(HostName, FullBufferStaysInside)
{
    const QString name = hostNameStringFrom(&fillingSource);
    // The one extra byte leaves room for a terminator after the longest name.
    EXPECT_EQ(g_offeredSize, size_t(kMaxHostNameBytes + 1));
    EXPECT_EQ(name, QString(kMaxHostNameBytes, QLatin1Char('h')));
}

TEST(VSocket, ConstructAndDestroyLeavesOneLine)
{
    LogCapture log;
    {
        VSocket s;
        EXPECT_FALSE(s.isOpen());
        EXPECT_EQ(s.readFd(), 0);
        EXPECT_FALSE(s.sendBytes(reinterpret_cast<const uint8_t*>("x"), 1));
    }
    EXPECT_EQ(log.count("Socket Destructor"), 1);
}

// Messages split across reads and packed together in one read are framed by their header's length.
TEST(VSocket, FramesReceivedBytes)
{
    SocketPair pair;
    RecordingSocket s;
    ASSERT_TRUE(s.attach(pair.fds[0]));
    EXPECT_EQ(s.readFd(), pair.fds[0]);
    EXPECT_TRUE(fcntl(s.fd(), F_GETFL) & O_NONBLOCK);

    std::vector<uint8_t> stream;
    for (const auto& m : { messageBytes(200, 10), messageBytes(700, 5000), messageBytes(15, 0) })
        stream.insert(stream.end(), m.begin(), m.end());
    // The stream is 17 + 5007 + 7 = 5031 bytes, so the first write carries 2031: all of message
    // 200 and 2014 bytes of message 700. The last 3000 bytes finish message 700 and bring message
    // 15 in the same write.
    const size_t split = stream.size() - 3000;
    pair.write(stream, 0, split);
    s.handleEvents();
    EXPECT_EQ(s.opcodes, (std::vector<uint16_t> { 200 }));
    EXPECT_GT(s.unframedBytes(), 0);
    pair.write(stream, split);
    s.handleEvents();
    EXPECT_EQ(s.opcodes, (std::vector<uint16_t> { 200, 700, 15 }));
    EXPECT_EQ(s.sizes, (std::vector<int32_t> { 17, 5007, 7 }));
    EXPECT_EQ(s.unframedBytes(), 0);
    EXPECT_TRUE(s.isOpen());
}

TEST(VSocket, InvalidMessageClosesOrIsDropped)
{
    struct Case {
        bool closeOnInvalid;
        std::vector<uint8_t> bad;
    };
    std::vector<uint8_t> badCheck = messageBytes(300, 20);
    // Changes only the first byte; the length stays valid, so this case differs from shortLength.
    badCheck[0] ^= 0x33;
    std::vector<uint8_t> shortLength = messageBytes(300, 20);
    shortLength[4] = 3; // a total below the header
    const Case cases[] = { { true, badCheck }, { false, badCheck }, { true, shortLength }, { false, shortLength } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeOnInvalid);
        LogCapture log;
        SocketPair pair;
        RecordingSocket s;
        s.setCloseOnInvalid(c.closeOnInvalid);
        ASSERT_TRUE(s.attach(pair.fds[0]));
        pair.write(c.bad);
        s.handleEvents();
        EXPECT_EQ(log.count("Invalid message"), 1);
        EXPECT_TRUE(s.opcodes.empty());
        EXPECT_EQ(s.isOpen(), !c.closeOnInvalid);
        if (s.isOpen()) {
            // Message 201 is framed from its own first byte, which shows that no part of the bad
            // message was kept.
            pair.write(messageBytes(201, 4));
            s.handleEvents();
            EXPECT_EQ(s.opcodes, (std::vector<uint16_t> { 201 }));
        }
    }
}

TEST(VSocket, PeerClosingClosesTheSocket)
{
    LogCapture log;
    SocketPair pair;
    RecordingSocket s;
    ASSERT_TRUE(s.attach(pair.fds[0]));
    // Written before the close, so the bytes are still readable: one handleEvents() call must
    // deliver them and then notice the end of the stream.
    pair.write(messageBytes(202, 3));
    ::close(pair.fds[1]);
    // Stops ~SocketPair() from closing the number a second time, when it may already belong to
    // another descriptor.
    pair.fds[1] = -1;
    s.handleEvents();
    EXPECT_EQ(s.opcodes, (std::vector<uint16_t> { 202 }));
    EXPECT_EQ(log.count("socket closed on read"), 1);
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(s.readFd(), 0);
}

// What the socket cannot take at once waits, is announced to the thread, and goes out in order later.
TEST(VSocket, PartialSendKeepsTheRestPending)
{
    LogCapture log;
    SocketPair pair;
    RecordingSocket s;
    ASSERT_TRUE(s.attach(pair.fds[0]));
    // Meant to exceed what the local socket buffers, as nobody reads until the loop below.
    std::vector<uint8_t> big(4 * 1024 * 1024);
    // The first term repeats every 256 bytes and the second shifts it every 4096, so a lost or
    // swapped block shows up in the comparison.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7 + (i >> 12));
    ASSERT_TRUE(s.sendBytes(big.data(), int32_t(big.size())));
    ASSERT_GT(s.pendingSendBytes(), 0);
    EXPECT_EQ(s.pendingOutput(), s.pendingSendBytes());
    EXPECT_EQ(log.count("Did not send all the data in one shot"), 1);
    const uint8_t tail[] = { 1, 2, 3 };
    ASSERT_TRUE(s.sendBytes(tail, 3)); // queued behind, never ahead
    big.insert(big.end(), tail, tail + 3);

    std::vector<uint8_t> got;
    std::vector<uint8_t> buf(65536);
    while (got.size() < big.size()) {
        const ssize_t n = ::read(pair.fds[1], buf.data(), buf.size());
        ASSERT_GT(n, 0);
        got.insert(got.end(), buf.begin(), buf.begin() + n);
        // Each read makes room, and this call lets the socket send more of its backlog. Without it
        // the blocking read() would hang once the buffer was empty.
        s.handleEvents();
    }
    EXPECT_EQ(got, big);
    EXPECT_EQ(s.pendingSendBytes(), 0);
    EXPECT_EQ(s.pendingOutput(), 0);
}

TEST(VSocket, SendToClosedPeerClosesWithoutSignal)
{
    LogCapture log;
    SocketPair pair;
    VSocket s;
    ASSERT_TRUE(s.attach(pair.fds[0]));
    ::close(pair.fds[1]);
    pair.fds[1] = -1;
    const std::vector<uint8_t> m = messageBytes(203, 10);
    // Writing to a closed peer raises SIGPIPE by default, which would end the test process;
    // getting past this call is part of the check.
    EXPECT_FALSE(s.sendBytes(m.data(), int32_t(m.size())));
    EXPECT_EQ(log.count("socket closed on send"), 1);
    EXPECT_FALSE(s.isOpen());
}
