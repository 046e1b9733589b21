/*
 * Reads the host name and moves ObjMsg messages over a non-blocking socket driven by a VThread
 * loop. When select() reports the descriptor, handleEvents drains it through frameReceived, which
 * cuts the byte stream into messages for onObjMsg, and then flushes waiting output. Sending tries
 * the socket at once and stores the remainder in m_pending, whose size is published through
 * setPendingOutput so that the loop watches for writability. An end of stream or a hard error
 * closes the descriptor.
 */
#include "base/vsocket.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/sysInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QString hostNameString()
{
    return hostNameStringFrom(&::gethostname);
}

QString hostNameStringFrom(HostNameSource source)
{
    // Room for the longest name and the zero that ends it, so nothing lands past the end.
    char name[kMaxHostNameBytes + 1] = {};
    if (!source || source(name, sizeof name) != 0)
        return QString();
    // A source may fill the whole buffer without a terminator, so the last byte is forced to zero
    // before the conversion reads it.
    name[kMaxHostNameBytes] = 0;
    return QString::fromLocal8Bit(name);
}

VSocket::VSocket() = default;

VSocket::~VSocket()
{
    vlogPrintf("Socket Destructor");
    closeDescriptor();
}

bool VSocket::attach(int fd)
{
    if (fd < 0)
        return false;
    closeDescriptor();
    // On failure the new descriptor is not stored and stays with the caller, but the previous one
    // is already closed.
    if (!setNonBlocking(fd))
        return false;
    setCloseOnExec(fd);
    m_fd = fd;
    setReadFd(fd);
    setWriteFd(fd);
    if (m_wakeEvent.firstFd() < 0)
        m_wakeEvent.open();
    return true;
}

void VSocket::closeDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // Zero means "no descriptor" to the thread's loop, so it stops watching a number the system
    // may reuse.
    setReadFd(0);
    setWriteFd(0);
    m_pending.clear();
    setPendingOutput(0);
}

void VSocket::close()
{
    closeDescriptor();
}

void VSocket::onObjMsg(ObjMsg* msg)
{
    vlogPrintf("Got ObjMsg %d", int(msg->opcode()));
}

void VSocket::frameReceived(const uint8_t* bytes, int32_t n)
{
    if (n > 0)
        m_unframed.insert(m_unframed.end(), bytes, bytes + n);
    size_t at = 0;
    while (isOpen() && m_unframed.size() - at >= size_t(kObjMsgHeaderBytes)) {
        const uint8_t* head = m_unframed.data() + at;
        // Bytes 1 to 4 hold the total length, header included, highest byte first: 0, 0, 1, 2
        // gives 258.
        const uint32_t length
            = (uint32_t(head[1]) << 24) | (uint32_t(head[2]) << 16) | (uint32_t(head[3]) << 8) | uint32_t(head[4]);
        const bool framable = length >= uint32_t(kObjMsgHeaderBytes) && length <= uint32_t(kMaxFramedMessageBytes);
        if (framable && length > m_unframed.size() - at)
            break; // the rest is still on its way
        ObjMsg* msg = framable ? new ObjMsg(head, int32_t(length)) : nullptr;
        if (!msg || !msg->isValid()) {
            vlogPrintf("Invalid message");
            if (msg)
                msg->release();
            // With a bad length the start of the next message is unknown, so everything buffered
            // is dropped.
            m_unframed.clear();
            at = 0;
            if (m_closeOnInvalid)
                close();
            return;
        }
        at += length;
        onObjMsg(msg);
        msg->release();
    }
    m_unframed.erase(m_unframed.begin(), m_unframed.begin() + std::ptrdiff_t(std::min(at, m_unframed.size())));
}

int64_t VSocket::sendSome(const uint8_t* bytes, size_t n)
{
    for (;;) {
        const ssize_t sent = ::send(m_fd, bytes, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0)
            return sent;
        if (errno == EINTR)
            continue;
        // Zero tells the callers to keep the bytes and retry; only -1 means the socket is gone.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        vlogPrintf("socket closed on send");
        close();
        return -1;
    }
}

bool VSocket::sendBytes(const uint8_t* bytes, int32_t n)
{
    if (!isOpen())
        return false;
    if (n <= 0)
        return true;
    // Older bytes must leave first, so new ones queue behind them even if the socket could take
    // more now.
    if (!m_pending.empty()) {
        m_pending.insert(m_pending.end(), bytes, bytes + n);
        setPendingOutput(int32_t(m_pending.size()));
        return true;
    }
    const int64_t sent = sendSome(bytes, size_t(n));
    if (sent < 0)
        return false;
    if (sent < n) {
        vlogPrintf("Did not send all the data in one shot");
        // If 600 of 1000 bytes went out, the last 400 are copied here.
        m_pending.assign(bytes + sent, bytes + n);
        setPendingOutput(int32_t(m_pending.size()));
    }
    return true;
}

bool VSocket::sendMsg(const ObjMsg* msg)
{
    if (!msg || !msg->buffer())
        return false;
    return sendBytes(msg->buffer(), msg->end());
}

void VSocket::sendPending()
{
    if (!isOpen() || m_pending.empty())
        return;
    const int64_t sent = sendSome(m_pending.data(), m_pending.size());
    if (sent < 0)
        return;
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(sent));
    setPendingOutput(int32_t(m_pending.size()));
}

void VSocket::handleEvents()
{
    while (isOpen()) {
        socklen_t peerLength = sizeof m_peer;
        const ssize_t n
            = ::recvfrom(m_fd, m_receive, sizeof m_receive, 0, reinterpret_cast<sockaddr*>(&m_peer), &peerLength);
        if (n > 0) {
            frameReceived(m_receive, int32_t(n));
            continue;
        }
        if (n == 0) {
            vlogPrintf("socket closed on read");
            close();
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            vlogPrintf("recv failed: %d\n", errno);
            close();
        }
        break;
    }
    m_wakeEvent.consume();
    // Runs for either kind of event; it does nothing if the reads above closed the socket.
    sendPending();
}
