#pragma once
// The wire message of every exchange with the servers and peers: a 7-byte header (check character,
// big-endian u32 total length including the header, big-endian u16 opcode) followed by typed fields
// written and read back in order. Readers never read past the end: a failed read reports false (or
// null) and leaves the position where it was.
#include "base/guid.h"
#include "base/refCounter.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class VCipher;

constexpr int32_t kObjMsgHeaderBytes = 7;
// Longest text a reader accepts, in UTF-8 bytes.
constexpr int32_t kMaxObjMsgTextBytes = 4096000;
// Slack added whenever the buffer grows, so messages of many small fields rarely reallocate.
constexpr int32_t kObjMsgGrowSlack = 128;
// Writes that would take a message beyond this size are dropped (and logged).
constexpr int32_t kMaxObjMsgBytes = 0x7fff0000;

// Buffers handed to or taken from an ObjMsg are allocated with new uint8_t[] and freed with delete[].
class ObjMsg : public RefCounter {
public:
    // An empty message: no buffer, invalid.
    ObjMsg();
    // A new outgoing message; the header is filled in by finalize() or encrypt().
    explicit ObjMsg(int opcode);
    // Received bytes without a cipher. adopt: the message takes over bytes (new[]); otherwise it copies
    // them and never changes or frees the caller's bytes.
    ObjMsg(uint8_t* bytes, int32_t size, bool adopt);
    ObjMsg(char* bytes, int32_t size, bool adopt)
        : ObjMsg(reinterpret_cast<uint8_t*>(bytes), size, adopt)
    {
    }
    // Received bytes that are enciphered when longer than the header. adopt as above. Without adopt the
    // message deciphers into its own buffer and the caller's bytes stay exactly as received, so the
    // caller can try the next key of its list on them after decryptFailed().
    ObjMsg(uint8_t* bytes, int32_t size, VCipher* cipher, bool adopt);
    ObjMsg(char* bytes, int32_t size, VCipher* cipher, bool adopt)
        : ObjMsg(reinterpret_cast<uint8_t*>(bytes), size, cipher, adopt)
    {
    }
    // A cipher must not silently turn into the adopt flag.
    ObjMsg(uint8_t*, int32_t, VCipher*) = delete;
    ObjMsg(char*, int32_t, VCipher*) = delete;
    // A copy of read-only received bytes, without a cipher.
    ObjMsg(const uint8_t* bytes, int32_t size)
        : ObjMsg(const_cast<uint8_t*>(bytes), size, false)
    {
    }
    ~ObjMsg() override;
    ObjMsg(const ObjMsg&) = delete;
    ObjMsg& operator=(const ObjMsg&) = delete;

    // Writers append at the position, move it past the new bytes, set end = position and clear the
    // finalised flag. All integers are big-endian.
    void writeBytes(const void* bytes, int32_t n); // nothing for n < 1
    void writeU8(uint8_t value);
    void writeU16(int value); // the low 16 bits
    void writeUShort(uint16_t value);
    void writeU32(uint32_t value);
    void writeInt32(int32_t value);
    void writeU64(uint64_t value);
    void writeInt64(int64_t value);
    // Millionths as a signed 64-bit count, truncated toward zero; NaN is 0, beyond range is clamped.
    void writeDouble(double value);
    void writeGuid(const Guid& guid);
    void writeIPv4(uint32_t address); // u8 0, then the u32 address
    // u32 UTF-8 byte count, then the bytes (no terminator). Null or empty texts write the count 0;
    // a text is cut at its first NUL character.
    void writeWString(const wchar_t* text);
    void writeString(const QString& text);

    // Readers read at the position and move it only on success.
    bool readBytes(void* buffer, int32_t n); // buffer untouched on failure
    bool readView(int32_t n, const uint8_t*& view); // points into the message; null on failure
    bool readU8(uint8_t& value); // value untouched on failure
    bool readU16(uint16_t& value); // value 0 on failure
    bool readU32(uint32_t& value); // value 0 on failure
    bool readInt32(int32_t& value); // value 0 on failure
    bool readU64(uint64_t& value); // value 0 on failure
    bool readInt64(int64_t& value); // value 0 on failure
    bool readDouble(double& value); // value untouched on failure
    bool readGuid(Guid& guid); // guid untouched on failure
    uint32_t readIPv4(); // 0 on failure
    // Texts: a count of 0, above kMaxObjMsgTextBytes or beyond the remaining bytes gives null (the
    // position then stays just after the count). Decoding stops at the first zero byte.
    wchar_t* readWString(); // new[]; the caller frees it with delete[]
    QString readString();
    void readStringTo(QString& text) { text = readString(); }
    bool hasMore() const { return m_end - m_position > 0; }
    int32_t remaining() const { return m_end > m_position ? m_end - m_position : 0; }
    // Back to the first payload byte (never past the end of a short, invalid message).
    void rewindPayload() { m_position = m_end < kObjMsgHeaderBytes ? m_end : kObjMsgHeaderBytes; }

    // Writes the check character and the total length; marks the message valid and finalised.
    void finalize();
    // Enciphers the payload (when there is one and a cipher), then finalises. The header's length grows
    // by the 4-byte check word. A cipher failure leaves the message unfinalised.
    void encrypt(VCipher* cipher);
    // Checks the header of a received message; sets the opcode, valid and finalised.
    void parseHeader();

    const uint8_t* buffer() const { return m_buffer; }
    int32_t end() const { return m_end; } // the number of valid bytes: the bytes to send
    int32_t position() const { return m_position; }
    uint16_t opcode() const { return m_opcode; }
    bool isValid() const { return m_valid; }
    bool isFinalized() const { return m_finalized; }
    bool decryptFailed() const { return m_decryptFailed; }

private:
    void initFromBuffer(uint8_t* bytes, int32_t size, VCipher* cipher, bool adopt);
    void takeBuffer(uint8_t* bytes, int32_t size, bool adopt);
    void clearFields();
    bool reserve(int32_t n);
    bool canRead(int32_t n) const { return n >= 0 && m_buffer && m_end - m_position >= n; }
    void putBigEndian(uint64_t value, int bytes);
    uint64_t getBigEndian(int bytes);
    template<typename T> bool readZeroing(T& value);
    bool readTextBytes(const char*& text, int32_t& n);

    uint8_t* m_buffer = nullptr;
    int32_t m_position = 0;
    int32_t m_capacity = 0;
    int32_t m_end = 0;
    uint16_t m_opcode = 0;
    bool m_valid = false;
    bool m_finalized = false;
    bool m_decryptFailed = false;
};

// A message made from a copy of a QByteArray's bytes, parsed as received without a cipher.
class QObjMsg : public ObjMsg {
public:
    explicit QObjMsg(const QByteArray& bytes)
        : ObjMsg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size()))
    {
    }
};
