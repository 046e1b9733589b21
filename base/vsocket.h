#pragma once
// The machine's host name, and the non-blocking socket event source of the worker threads: received
// bytes are framed into ObjMsg messages by their header's length, and output that the socket cannot take
// at once waits until it becomes writable.
#include "base/vthread.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <vector>

class ObjMsg;

// Longest host name taken; one more byte holds the terminating zero.
constexpr int kMaxHostNameBytes = 80;
using HostNameSource = int (*)(char* name, size_t size);
// The host name as gethostname gives it; empty text when that fails (a name too long included).
QString hostNameString();
// The same with another source of the name (tests).
QString hostNameStringFrom(HostNameSource source);

class VSocket : public VThreadEventSrc {
public:
    static constexpr int kReceiveBufferBytes = 2048;
    // A header announcing more than this can only be garbage.
    static constexpr int32_t kMaxFramedMessageBytes = 16 * 1024 * 1024;

    // No descriptor yet.
    VSocket();
    // Logs "Socket Destructor"; closes an attached descriptor.
    ~VSocket() override;
    VSocket(const VSocket&) = delete;
    VSocket& operator=(const VSocket&) = delete;

    // Appends received bytes and hands on every complete message.
    virtual void frameReceived(const uint8_t* bytes, int32_t n);
    // Sends now what the socket takes and keeps the rest for later; false once the socket is closed.
    virtual bool sendBytes(const uint8_t* bytes, int32_t n);
    virtual void close();
    // One valid received message; the socket releases it afterwards. The default logs its opcode.
    virtual void onObjMsg(ObjMsg* msg);
    // Reads everything available, consumes the wake-up event, sends what is pending.
    virtual void handleEvents();
    void onEvent(int kind) override { handleEvents(); }

    // Takes over a connected descriptor: made non-blocking and close-on-exec, watched by the thread.
    bool attach(int fd);
    // The message's bytes as they stand (finalised or enciphered by the caller).
    bool sendMsg(const ObjMsg* msg);
    // Another thread may wake the owning thread's loop through the wake-up event.
    void wake() { m_wakeEvent.signal(); }

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void setCloseOnInvalid(bool close) { m_closeOnInvalid = close; }
    int32_t pendingSendBytes() const { return int32_t(m_pending.size()); }
    int32_t unframedBytes() const { return int32_t(m_unframed.size()); }
    const sockaddr_storage& peerAddress() const { return m_peer; }
    VNotifyEvent& wakeEvent() { return m_wakeEvent; }

private:
    void closeDescriptor();
    void sendPending();
    // Bytes sent, or -1 when the socket had to be closed.
    int64_t sendSome(const uint8_t* bytes, size_t n);

    int m_fd = -1;
    uint8_t m_receive[kReceiveBufferBytes] = {};
    std::vector<uint8_t> m_unframed;
    std::vector<uint8_t> m_pending;
    VNotifyEvent m_wakeEvent;
    bool m_closeOnInvalid = true;
    sockaddr_storage m_peer {};
};
