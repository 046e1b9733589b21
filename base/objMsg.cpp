/*
 * Builds and reads messages kept in one byte buffer: a header of check character, 32-bit length
 * and 16-bit opcode, then the payload, with integers big-endian. A sender constructs with an
 * opcode, writes fields and ends with finalize or encrypt; a receiver hands in bytes, has the
 * header checked by parseHeader and reads the fields in the order they were written. Reads and
 * writes share m_position, and a write also moves m_end there, cutting off whatever lay behind it.
 */
#include "base/objMsg.h"

#include "base/checkChars.h"
#include "base/log.h"
#include "base/secure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kReplacementChar = 0xfffd;
constexpr double kMillionths = 1000000.0;

// Must agree with putUtf8 for every code point, because the string writers reserve exactly the
// counted bytes. U+20AC counts 3 and is written as E2 82 AC.
int utf8Length(uint32_t cp)
{
    if (cp < 0x80)
        return 1;
    if (cp < 0x800)
        return 2;
    if (cp < 0x10000)
        return 3;
    return 4;
}

// Surrogates and values beyond U+10FFFF cannot be encoded; they become U+FFFD.
uint32_t sanitizeCodePoint(uint32_t cp)
{
    if ((cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff)
        return kReplacementChar;
    return cp;
}

uint8_t* putUtf8(uint32_t cp, uint8_t* out)
{
    if (cp < 0x80) {
        *out++ = uint8_t(cp);
    } else if (cp < 0x800) {
        *out++ = uint8_t(0xc0 | (cp >> 6));
        *out++ = uint8_t(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        *out++ = uint8_t(0xe0 | (cp >> 12));
        *out++ = uint8_t(0x80 | ((cp >> 6) & 0x3f));
        *out++ = uint8_t(0x80 | (cp & 0x3f));
    } else {
        *out++ = uint8_t(0xf0 | (cp >> 18));
        *out++ = uint8_t(0x80 | ((cp >> 12) & 0x3f));
        *out++ = uint8_t(0x80 | ((cp >> 6) & 0x3f));
        *out++ = uint8_t(0x80 | (cp & 0x3f));
    }
    return out;
}

// Walks the code points of a UTF-16 text up to its end or its first NUL.
class Utf16Walker {
public:
    Utf16Walker(const QChar* text, int size)
        : m_text(text)
        , m_size(size)
    {
    }
    bool next(uint32_t& cp)
    {
        if (m_index >= m_size)
            return false;
        const uint32_t unit = m_text[m_index].unicode();
        if (unit == 0)
            return false;
        ++m_index;
        // D83D followed by DE00 gives the one code point U+1F600, four bytes in UTF-8. A surrogate
        // without its partner falls through to sanitizeCodePoint and becomes U+FFFD.
        if (QChar::isHighSurrogate(unit) && m_index < m_size && m_text[m_index].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(char16_t(unit), m_text[m_index].unicode());
            ++m_index;
            return true;
        }
        cp = sanitizeCodePoint(unit);
        return true;
    }

private:
    const QChar* m_text;
    int m_size;
    int m_index = 0;
};

// Walks a NUL-terminated wide (UCS-4) text.
class WideWalker {
public:
    explicit WideWalker(const wchar_t* text)
        : m_text(text)
    {
    }
    bool next(uint32_t& cp)
    {
        if (*m_text == 0)
            return false;
        cp = sanitizeCodePoint(uint32_t(*m_text++));
        return true;
    }

private:
    const wchar_t* m_text;
};

// Stops soon after the sum passes kMaxObjMsgBytes, so a huge text is not walked to its end. Such a
// result is not the true length, and callers must refuse it.
template<typename Walker> int64_t utf8Count(Walker walker)
{
    int64_t n = 0;
    uint32_t cp;
    while (walker.next(cp) && n <= kMaxObjMsgBytes)
        n += utf8Length(cp);
    return n;
}

// Checks no bounds: out must have room for what utf8Count returned for the same text.
template<typename Walker> void encodeUtf8(Walker walker, uint8_t* out)
{
    uint32_t cp;
    while (walker.next(cp))
        out = putUtf8(cp, out);
}

} // namespace

ObjMsg::ObjMsg() = default;

// The opcode is cut to 16 bits, so 65537 becomes 1. The length bytes hold 0xff until finalize
// fills them in, and the message is not valid before that.
ObjMsg::ObjMsg(int opcode)
{
    m_opcode = uint16_t(opcode);
    if (!reserve(kObjMsgHeaderBytes))
        return;
    m_buffer[0] = 0; // check character, set by finalize
    std::memset(m_buffer + 1, 0xff, 4);
    m_buffer[5] = uint8_t(m_opcode >> 8);
    m_buffer[6] = uint8_t(m_opcode);
    m_position = m_end = kObjMsgHeaderBytes;
}

// With adopt set, the message owns the bytes from here on and frees them even when it refuses
// them, so they must come from new uint8_t[]. Without it they are copied and stay the caller's.
ObjMsg::ObjMsg(uint8_t* bytes, int32_t size, bool adopt)
{
    if (size <= 0 || !bytes) {
        if (adopt)
            delete[] bytes;
        return;
    }
    takeBuffer(bytes, size, adopt);
    parseHeader();
}

ObjMsg::ObjMsg(uint8_t* bytes, int32_t size, VCipher* cipher, bool adopt)
{
    initFromBuffer(bytes, size, cipher, adopt);
}

ObjMsg::~ObjMsg()
{
    delete[] m_buffer;
}

void ObjMsg::clearFields()
{
    delete[] m_buffer;
    m_buffer = nullptr;
    m_position = m_capacity = m_end = 0;
    m_opcode = 0;
    m_valid = m_finalized = m_decryptFailed = false;
}

void ObjMsg::takeBuffer(uint8_t* bytes, int32_t size, bool adopt)
{
    if (adopt) {
        m_buffer = bytes;
    } else {
        m_buffer = new (std::nothrow) uint8_t[size_t(size)];
        if (!m_buffer) {
            vlogPrintf("ERROR: memory allocation failure for a received message of %d bytes", size);
            return;
        }
        std::memcpy(m_buffer, bytes, size_t(size));
    }
    m_capacity = m_end = size;
}

// The bytes must not lie in this message's own buffer, which clearFields frees first. A refused
// header leaves m_decryptFailed false; the flag is set only when the cipher fails or there is no
// memory for the deciphered copy.
void ObjMsg::initFromBuffer(uint8_t* bytes, int32_t size, VCipher* cipher, bool adopt)
{
    clearFields();
    if (size < kObjMsgHeaderBytes || !bytes) {
        if (adopt)
            delete[] bytes;
        return;
    }
    if (size == kObjMsgHeaderBytes || !cipher) {
        takeBuffer(bytes, size, adopt);
        parseHeader();
        return;
    }

    // The header travels in clear: a message whose header does not check out is refused before the
    // cipher sees it, so it cannot move the cipher's stream.
    const uint32_t declared
        = (uint32_t(bytes[1]) << 24) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 8) | uint32_t(bytes[4]);
    const uint16_t headerOpcode = uint16_t((bytes[5] << 8) | bytes[6]);
    if (declared != uint32_t(size) || uint8_t(checkCharFor(headerOpcode, declared)) != bytes[0]) {
        if (adopt)
            delete[] bytes;
        return;
    }

    const int32_t cipherBytes = size - kObjMsgHeaderBytes;
    uint8_t* own = bytes;
    bool deciphered;
    if (adopt) {
        deciphered = cipher->decryptInPlace(bytes + kObjMsgHeaderBytes, cipherBytes);
        if (deciphered) // the plain payload follows the header directly
            std::memmove(bytes + kObjMsgHeaderBytes, bytes + kObjMsgHeaderBytes + kCipherCheckWordBytes,
                size_t(cipherBytes - kCipherCheckWordBytes));
    } else {
        // Decipher into a buffer of our own so the caller's bytes stay intact for another key. The check
        // word lands on the header's last 4 bytes, which the header copy then overwrites.
        own = new (std::nothrow) uint8_t[size_t(size)];
        if (!own) {
            vlogPrintf("ERROR: memory allocation failure for a received message of %d bytes", size);
            m_decryptFailed = true;
            return;
        }
        deciphered = cipher->decryptTo(
            bytes + kObjMsgHeaderBytes, cipherBytes, own + kObjMsgHeaderBytes - kCipherCheckWordBytes);
        if (deciphered)
            std::memcpy(own, bytes, kObjMsgHeaderBytes);
    }
    if (!deciphered) {
        delete[] own; // the caller's bytes when adopted, else our copy
        m_decryptFailed = true;
        vlogPrintf("failed Decrypt");
        return;
    }

    // The received header describes the enciphered length; once it checks out, describe the plain one.
    m_buffer = own;
    // parseHeader compares the length field with m_end, so m_end has to stay at the enciphered
    // size until that check is done.
    m_capacity = m_end = size;
    parseHeader();
    if (!m_valid) {
        clearFields();
        return;
    }
    // With a check word of 4 bytes, 31 received bytes leave m_end at 27, and finalize writes
    // length and check character for 27. m_position stays behind the header, at the first field.
    m_end = size - kCipherCheckWordBytes;
    finalize();
}

// m_opcode is set before the check character is compared, so after a failure it can hold the
// opcode of a damaged header; m_valid tells the two cases apart.
void ObjMsg::parseHeader()
{
    m_position = 0;
    m_valid = m_finalized = false;
    if (!m_buffer || m_end < kObjMsgHeaderBytes)
        return;
    uint8_t check = 0;
    uint32_t length = 0;
    readU8(check);
    readU32(length);
    if (length < uint32_t(kObjMsgHeaderBytes) || length != uint32_t(m_end))
        return;
    uint16_t opcode = 0;
    readU16(opcode);
    m_opcode = opcode;
    if (uint8_t(checkCharFor(opcode, length)) == check)
        m_valid = m_finalized = true;
}

// Has to run after the last write, because the check character and the length depend on m_end. A
// length of 300 is stored as 00 00 01 2C.
void ObjMsg::finalize()
{
    if (!m_buffer || m_end < kObjMsgHeaderBytes)
        return;
    // The header's own opcode bytes keep the header consistent with itself.
    m_opcode = uint16_t((m_buffer[5] << 8) | m_buffer[6]);
    const uint32_t length = uint32_t(m_end);
    m_buffer[0] = uint8_t(checkCharFor(m_opcode, length));
    m_buffer[1] = uint8_t(length >> 24);
    m_buffer[2] = uint8_t(length >> 16);
    m_buffer[3] = uint8_t(length >> 8);
    m_buffer[4] = uint8_t(length);
    m_valid = m_finalized = true;
}

// Without a cipher or a payload this only finalizes. Each early return leaves the payload plain,
// and m_end and the flags as they were.
void ObjMsg::encrypt(VCipher* cipher)
{
    if (cipher && m_buffer && m_end > kObjMsgHeaderBytes) {
        const int32_t plainBytes = m_end - kObjMsgHeaderBytes;
        const int32_t total = m_end + kCipherCheckWordBytes;
        if (int64_t(m_end) + kCipherCheckWordBytes > kMaxObjMsgBytes)
            return;
        if (m_capacity < total) {
            uint8_t* grown = new (std::nothrow) uint8_t[size_t(total)];
            if (!grown) {
                vlogPrintf("ERROR: memory allocation failure enciphering a message of %d bytes", m_end);
                return;
            }
            std::memcpy(grown, m_buffer, size_t(m_end));
            delete[] m_buffer;
            m_buffer = grown;
            m_capacity = total;
        }
        uint8_t* payload = m_buffer + kObjMsgHeaderBytes;
        // Opens a gap for the check word in front of the payload: 20 plain bytes move up by 4, and
        // the message grows by 4. The ranges can overlap, hence memmove.
        std::memmove(payload + kCipherCheckWordBytes, payload, size_t(plainBytes));
        if (!cipher->encryptInPlace(payload, plainBytes)) {
            // A failing cipher leaves the shifted payload untouched: put it back.
            std::memmove(payload, payload + kCipherCheckWordBytes, size_t(plainBytes));
            return;
        }
        m_position = m_end = total;
    }
    finalize();
}

bool ObjMsg::reserve(int32_t n)
{
    const int64_t needed = int64_t(m_position) + n;
    if (n < 0 || needed > kMaxObjMsgBytes) {
        vlogPrintf("ERROR: message %u cannot grow to %lld bytes", unsigned(m_opcode), (long long)needed);
        return false;
    }
    if (m_capacity >= needed)
        return true;
    // Half again as much each time, so that a message built from many small writes copies its bytes
    // a few times in all instead of once per write.
    const int64_t capacity
        = std::min<int64_t>(std::max<int64_t>(needed + kObjMsgGrowSlack, int64_t(m_capacity) * 3 / 2), kMaxObjMsgBytes);
    uint8_t* grown = new (std::nothrow) uint8_t[size_t(capacity)];
    if (!grown) {
        vlogPrintf("ERROR: memory allocation failure growing message %u to %lld bytes", unsigned(m_opcode),
            (long long)capacity);
        return false;
    }
    // Only the bytes before m_position survive growing. That is enough for a writer, which ends
    // the message at its own last byte.
    if (m_buffer && m_position > 0)
        std::memcpy(grown, m_buffer, size_t(m_position));
    delete[] m_buffer;
    m_buffer = grown;
    m_capacity = int32_t(capacity);
    return true;
}

void ObjMsg::putBigEndian(uint64_t value, int bytes)
{
    if (!reserve(bytes))
        return;
    uint8_t* out = m_buffer + m_position;
    // Filled from the last byte backwards, low byte first: 0x1234 in two bytes gives 12 34.
    for (int i = bytes - 1; i >= 0; --i) {
        out[i] = uint8_t(value);
        value >>= 8;
    }
    m_position += bytes;
    m_end = m_position;
    m_finalized = false;
}

// Checks nothing itself; callers must have asked canRead for at least as many bytes.
uint64_t ObjMsg::getBigEndian(int bytes)
{
    uint64_t value = 0;
    const uint8_t* in = m_buffer + m_position;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | in[i];
    m_position += bytes;
    return value;
}

void ObjMsg::writeBytes(const void* bytes, int32_t n)
{
    if (n < 1 || !bytes || !reserve(n))
        return;
    std::memcpy(m_buffer + m_position, bytes, size_t(n));
    m_position += n;
    m_end = m_position;
    m_finalized = false;
}

void ObjMsg::writeU8(uint8_t value)
{
    putBigEndian(value, 1);
}
void ObjMsg::writeU16(int value)
{
    putBigEndian(uint16_t(value), 2);
}
void ObjMsg::writeUShort(uint16_t value)
{
    putBigEndian(value, 2);
}
void ObjMsg::writeU32(uint32_t value)
{
    putBigEndian(value, 4);
}
void ObjMsg::writeInt32(int32_t value)
{
    putBigEndian(uint32_t(value), 4);
}
void ObjMsg::writeU64(uint64_t value)
{
    putBigEndian(value, 8);
}
void ObjMsg::writeInt64(int64_t value)
{
    putBigEndian(uint64_t(value), 8);
}

// Stored as a whole number of millionths, cut toward zero: 1.2345678 is written as 1234567.
void ObjMsg::writeDouble(double value)
{
    // Converting NaN or an out-of-range value to an integer is undefined; clamp instead.
    const double scaled = value * kMillionths;
    int64_t count;
    // 2^63 is exact as a double while INT64_MAX is not, so the upper test is >=. The lower one is
    // <, as -2^63 itself still fits.
    if (std::isnan(scaled))
        count = 0;
    else if (scaled >= 9223372036854775808.0)
        count = INT64_MAX;
    else if (scaled < -9223372036854775808.0)
        count = INT64_MIN;
    else
        count = int64_t(scaled);
    writeInt64(count);
}

void ObjMsg::writeGuid(const Guid& guid)
{
    writeBytes(guid.bytes, int32_t(sizeof guid.bytes));
}

void ObjMsg::writeIPv4(uint32_t address)
{
    writeU8(0);
    writeU32(address);
}

void ObjMsg::writeWString(const wchar_t* text)
{
    if (!text) {
        writeU32(0);
        return;
    }
    const int64_t n = utf8Count(WideWalker(text));
    // Room for the count and the text is reserved together, so either both are written or neither,
    // and putBigEndian does not have to move the buffer.
    if (n > kMaxObjMsgBytes || !reserve(int32_t(4 + n)))
        return;
    putBigEndian(uint32_t(n), 4);
    encodeUtf8(WideWalker(text), m_buffer + m_position);
    m_position += int32_t(n);
    m_end = m_position;
}

// Written as a byte count and UTF-8 without a terminator: U+00E9 gives 00 00 00 02 C3 A9. A null
// and an empty text both give a count of 0.
void ObjMsg::writeString(const QString& text)
{
    if (text.isEmpty()) {
        writeU32(0);
        return;
    }
    const int64_t n = utf8Count(Utf16Walker(text.constData(), text.size()));
    if (n > kMaxObjMsgBytes || !reserve(int32_t(4 + n)))
        return;
    putBigEndian(uint32_t(n), 4);
    encodeUtf8(Utf16Walker(text.constData(), text.size()), m_buffer + m_position);
    m_position += int32_t(n);
    m_end = m_position;
}

bool ObjMsg::readBytes(void* buffer, int32_t n)
{
    if (!canRead(n) || (n > 0 && !buffer))
        return n == 0;
    if (n > 0)
        std::memcpy(buffer, m_buffer + m_position, size_t(n));
    m_position += n;
    return true;
}

// The view points into the message's buffer and holds only until that buffer is replaced or freed,
// be it by a write that grows it, encrypt, initFromBuffer or the destructor.
bool ObjMsg::readView(int32_t n, const uint8_t*& view)
{
    view = nullptr;
    if (!canRead(n))
        return false;
    view = m_buffer + m_position;
    m_position += n;
    return true;
}

// Leaves value alone on failure, unlike the wider integer reads, which set it to 0.
bool ObjMsg::readU8(uint8_t& value)
{
    if (!canRead(1))
        return false;
    value = uint8_t(getBigEndian(1));
    return true;
}

template<typename T> bool ObjMsg::readZeroing(T& value)
{
    if (!canRead(int32_t(sizeof(T)))) {
        value = 0;
        return false;
    }
    value = T(getBigEndian(int(sizeof(T))));
    return true;
}

bool ObjMsg::readU16(uint16_t& value)
{
    return readZeroing(value);
}
bool ObjMsg::readU32(uint32_t& value)
{
    return readZeroing(value);
}
bool ObjMsg::readInt32(int32_t& value)
{
    return readZeroing(value);
}
bool ObjMsg::readU64(uint64_t& value)
{
    return readZeroing(value);
}
bool ObjMsg::readInt64(int64_t& value)
{
    return readZeroing(value);
}

bool ObjMsg::readDouble(double& value)
{
    int64_t count;
    if (!readInt64(count))
        return false;
    value = double(count) / kMillionths;
    return true;
}

bool ObjMsg::readGuid(Guid& guid)
{
    return readBytes(guid.bytes, int32_t(sizeof guid.bytes));
}

uint32_t ObjMsg::readIPv4()
{
    // The marker byte and the address succeed or fail together.
    if (!canRead(5))
        return 0;
    m_position += 1;
    return uint32_t(getBigEndian(4));
}

bool ObjMsg::readTextBytes(const char*& text, int32_t& n)
{
    uint32_t count = 0;
    if (!readU32(count))
        return false;
    const int32_t size = int32_t(count);
    // A count of 0x80000000 or more turns negative in the cast and is refused here, as is 0. A
    // refusal has consumed only the count, so after an empty text the position is already at the
    // next field.
    if (size <= 0 || size > kMaxObjMsgTextBytes || size > remaining())
        return false;
    text = reinterpret_cast<const char*>(m_buffer + m_position);
    // A NUL cuts the text but not the field: for a count of 5 with a NUL as the third byte, n is 2
    // and the position moves on by 5.
    n = int32_t(strnlen(text, size_t(size)));
    m_position += size;
    return true;
}

QString ObjMsg::readString()
{
    const char* text = nullptr;
    int32_t n = 0;
    if (!readTextBytes(text, n) || n == 0)
        return QString();
    return QString::fromUtf8(text, n);
}

// The caller frees the result with delete[]. Null stands for a failed read, a count of 0 or no
// memory.
wchar_t* ObjMsg::readWString()
{
    const char* text = nullptr;
    int32_t n = 0;
    if (!readTextBytes(text, n))
        return nullptr;
    const QString decoded = QString::fromUtf8(text, n);
    wchar_t* wide = new (std::nothrow) wchar_t[size_t(decoded.size()) + 1];
    if (!wide)
        return nullptr;
    // toWCharArray adds no terminator. Its result can be below decoded.size(), since a surrogate
    // pair fills one 32-bit wchar_t, so the NUL goes at length.
    const int length = decoded.toWCharArray(wide);
    wide[length] = 0;
    return wide;
}
