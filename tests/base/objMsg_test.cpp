/*
 * Pins down the byte format of a message and the behaviour of its readers on damaged input.
 * Messages are written, finalised or encrypted, copied out as bytes, and parsed again, with or
 * without a cipher. Fixed expected bytes guard the encoding itself, since a round trip alone would
 * accept an error made the same way on both sides. The cipher tests rely on a sender and a
 * receiver with equal key and nonce that handle the same messages in the same order. The last test
 * compares the stored fuzzing seeds with what the encoder makes now.
 */
#include "base/objMsg.h"

#include "base/checkChars.h"
#include "base/secure.h"
#include "support/testGuid.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Sender and receiver must be set up with the same nonce as well as the same key.
constexpr uint64_t kLinkNonce = 0x0102030405060708ULL;

const uint8_t kRoomKey[32] = { 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xa9, 0xba, 0xcb, 0xdc, 0xed, 0xfe,
    0x0f, 0x1f, 0x2e, 0x3d, 0x4c, 0x5b, 0x6a, 0x79, 0x88, 0x97, 0xa6, 0xb5, 0xc4, 0xd3, 0xe2, 0xf1, 0x00 };

// Messages on the heap are counted and start with one reference, so the pointer gives that one
// back and does not delete the object.
struct Released {
    void operator()(ObjMsg* m) const { m->release(); }
};
using MsgPtr = std::unique_ptr<ObjMsg, Released>;

Bytes bytesOf(const ObjMsg& m)
{
    // end() counts from the start of the buffer, so the seven header bytes are included.
    return Bytes(m.buffer(), m.buffer() + m.end());
}

Bytes payloadOf(const ObjMsg& m)
{
    // The header is one check character, four bytes of length and two of opcode. The payload
    // starts after these seven bytes.
    return Bytes(m.buffer() + kObjMsgHeaderBytes, m.buffer() + m.end());
}

uint8_t* newCopy(const Bytes& b)
{
    // An array from new[], as the caller either hands it to a message that adopts it or frees it
    // with delete[]. Empty input still gets one byte, so there is a real block to hand over.
    uint8_t* p = new uint8_t[b.empty() ? 1 : b.size()];
    if (!b.empty())
        std::memcpy(p, b.data(), b.size());
    return p;
}

// A received message made from a copy of bytes (the caller keeps its own).
MsgPtr received(const Bytes& b)
{
    return MsgPtr(new ObjMsg(b.data(), int32_t(b.size())));
}

// The payload bytes that one writer call produces.
Bytes written(const std::function<void(ObjMsg&)>& write)
{
    // The opcode is of no interest and the message is not finalised: payloadOf cuts the header
    // away.
    ObjMsg m(1);
    write(m);
    return payloadOf(m);
}

// A finalised message of the given payload bytes.
Bytes messageWithPayload(uint16_t opcode, const Bytes& payload)
{
    ObjMsg m(opcode);
    m.writeBytes(payload.data(), int32_t(payload.size()));
    // Fills in the check character and the length, which depend on the final size, so it comes
    // after the payload is written.
    m.finalize();
    return bytesOf(m);
}

Bytes be32(uint32_t v)
{
    return { uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v) };
}

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void keyed(VCipher& c)
{
    // ASSERT_TRUE can be used only in a function returning void, which is why the cipher is passed
    // in and not returned.
    ASSERT_TRUE(c.setKey(kRoomKey, 32, kLinkNonce));
}

} // namespace

TEST(ObjMsgHeader, EmptyMessageGoldenBytes)
{
    ObjMsg m(17);
    EXPECT_FALSE(m.isFinalized());
    // A new message already has room for its header, so writing starts at offset 7 even though the
    // header is filled in by finalize.
    EXPECT_EQ(m.end(), 7);
    m.finalize();
    // (17 * 7) & 31 = 23 selects 'p' of the table.
    EXPECT_EQ(bytesOf(m), (Bytes { 'p', 0, 0, 0, 7, 0, 0x11 }));
    EXPECT_TRUE(m.isValid());
    EXPECT_TRUE(m.isFinalized());
    EXPECT_EQ(m.opcode(), 17);
    EXPECT_EQ(m.refCount(), 1);

    ObjMsg big(0xfffe);
    big.writeU32(1);
    big.finalize();
    // (0xfffe * 11) & 31 = 10 selects '9'.
    EXPECT_EQ(bytesOf(big), (Bytes { '9', 0, 0, 0, 11, 0xff, 0xfe, 0, 0, 0, 1 }));
}

TEST(ObjMsgHeader, WriteAfterFinalizeClearsTheFlagUntilFinalizedAgain)
{
    ObjMsg m(300);
    m.finalize();
    // Changes the length, so the header made before no longer fits. The second finalize must build
    // it again, and the parsed copy below checks that.
    m.writeU8(5);
    EXPECT_FALSE(m.isFinalized());
    m.finalize();
    MsgPtr back = received(bytesOf(m));
    EXPECT_TRUE(back->isValid());
    EXPECT_EQ(back->opcode(), 300);
    EXPECT_EQ(back->position(), 7);
}

TEST(ObjMsgHeader, ReceivedHeaderChecks)
{
    Bytes good = messageWithPayload(4711, { 1, 2, 3, 4, 5 });
    ASSERT_EQ(good.size(), 12u);
    // Builds the good message with another length in the header. The check character is made to
    // fit that length; otherwise it would be refused first and the comparison with the received
    // size would not be tried.
    const auto withLength = [&](uint32_t length) {
        Bytes b = good;
        const Bytes l = be32(length);
        std::copy(l.begin(), l.end(), b.begin() + 1);
        b[0] = uint8_t(checkCharFor(4711, length)); // a check character that fits the claimed length
        return b;
    };
    const struct {
        const char* name;
        Bytes bytes;
        bool valid;
    } cases[] = {
        { "good", good, true },
        { "length one more than received", withLength(13), false },
        { "length one less than received", withLength(11), false },
        { "length below the header", withLength(6), false },
        { "six bytes", Bytes(good.begin(), good.begin() + 6), false },
        { "header only, length 12", Bytes(good.begin(), good.begin() + 7), false },
        { "header only, length 7", messageWithPayload(9, {}), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MsgPtr m = received(c.bytes);
        EXPECT_EQ(m->isValid(), c.valid);
        EXPECT_EQ(m->isFinalized(), c.valid);
        if (c.valid) {
            EXPECT_EQ(m->position(), 7);
        }
    }
    for (int bit = 0; bit < 8; ++bit) {
        SCOPED_TRACE(bit);
        Bytes b = good;
        // The check character must match exactly: one changed bit is enough to refuse the message,
        // although length and opcode are right.
        b[0] ^= uint8_t(1 << bit);
        EXPECT_FALSE(received(b)->isValid());
    }
}

TEST(ObjMsgHeader, CheckCharactersAreDistinct)
{
    // Distinct entries make a wrong opcode or length more likely to show in the check character.
    for (int i = 0; i < kCheckCharCount; ++i)
        for (int j = i + 1; j < kCheckCharCount; ++j)
            EXPECT_NE(kCheckChars[i], kCheckChars[j]) << i << " " << j;
    EXPECT_EQ(checkCharFor(300, 8), 'Q'); // (300 * 8) & 31 = 0
    EXPECT_EQ(checkCharFor(0xffff, 0xffffffffu), 'x'); // the low bits of the product: 1
}

TEST(ObjMsgFields, GoldenEncodings)
{
    const Guid g = testsupport::guidOf(0xa0);
    const QString twoThousand(2000, QChar('x'));
    // Numbers are stored with the high byte first. A double travels as a signed 64-bit count of
    // millionths: 1.5 becomes 1500000, which is 0x16e360, and -0.0000015 is cut to -1, so all
    // bytes are 0xff. An IPv4 address has a zero byte before its four bytes. Text is a four-byte
    // count followed by UTF-8, and the count is of bytes, not characters, so "a", "é" and "€" give
    // 1 + 2 + 3 = 6.
    const struct {
        const char* name;
        std::function<void(ObjMsg&)> write;
        Bytes expected;
    } cases[] = {
        { "u8", [](ObjMsg& m) { m.writeU8(0xab); }, { 0xab } },
        { "u16 keeps the low bits", [](ObjMsg& m) { m.writeU16(0x12345); }, { 0x23, 0x45 } },
        { "ushort", [](ObjMsg& m) { m.writeUShort(0xbeef); }, { 0xbe, 0xef } },
        { "u32", [](ObjMsg& m) { m.writeU32(0x01020304); }, { 1, 2, 3, 4 } },
        { "int32 negative", [](ObjMsg& m) { m.writeInt32(-2); }, { 0xff, 0xff, 0xff, 0xfe } },
        { "u64", [](ObjMsg& m) { m.writeU64(0x0102030405060708ULL); }, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "int64 negative", [](ObjMsg& m) { m.writeInt64(-256); }, { 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0 } },
        { "double 1.5", [](ObjMsg& m) { m.writeDouble(1.5); }, { 0, 0, 0, 0, 0, 0x16, 0xe3, 0x60 } },
        { "double truncates toward zero", [](ObjMsg& m) { m.writeDouble(-0.0000015); },
            { 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff } },
        { "double NaN is zero", [](ObjMsg& m) { m.writeDouble(std::numeric_limits<double>::quiet_NaN()); },
            { 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "double beyond range is clamped", [](ObjMsg& m) { m.writeDouble(-std::numeric_limits<double>::infinity()); },
            { 0x80, 0, 0, 0, 0, 0, 0, 0 } },
        { "guid as stored", [&](ObjMsg& m) { m.writeGuid(g); }, Bytes(g.bytes, g.bytes + 16) },
        { "ipv4", [](ObjMsg& m) { m.writeIPv4(0xc0a80102); }, { 0, 0xc0, 0xa8, 1, 2 } },
        { "bytes", [](ObjMsg& m) { m.writeBytes("\x01\x02", 2); }, { 1, 2 } },
        { "bytes, none", [](ObjMsg& m) { m.writeBytes("\x01", 0); }, {} },
        { "empty string", [](ObjMsg& m) { m.writeString(QString()); }, { 0, 0, 0, 0 } },
        { "ascii string", [](ObjMsg& m) { m.writeString("abc"); }, { 0, 0, 0, 3, 'a', 'b', 'c' } },
        { "non-ascii string counts bytes", [](ObjMsg& m) { m.writeString(QString::fromUtf8("a\xc3\xa9\xe2\x82\xac")); },
            { 0, 0, 0, 6, 'a', 0xc3, 0xa9, 0xe2, 0x82, 0xac } },
        { "surrogate pair is one code point", [](ObjMsg& m) { m.writeString(QString::fromUtf8("\xf0\x9f\x98\x80")); },
            { 0, 0, 0, 4, 0xf0, 0x9f, 0x98, 0x80 } },
        { "lone surrogate is replaced", [](ObjMsg& m) { m.writeString(QString(QChar(0xd800))); },
            { 0, 0, 0, 3, 0xef, 0xbf, 0xbd } },
        { "string ends at NUL", [](ObjMsg& m) { m.writeString(QString("ab") + QChar(0) + "c"); },
            { 0, 0, 0, 2, 'a', 'b' } },
        { "2000 characters", [&](ObjMsg& m) { m.writeString(twoThousand); },
            concat({ 0, 0, 0x07, 0xd0 }, Bytes(2000, 'x')) },
        { "null wide string", [](ObjMsg& m) { m.writeWString(nullptr); }, { 0, 0, 0, 0 } },
        { "wide string", [](ObjMsg& m) { m.writeWString(L"h\u00e9\U0001F600"); },
            { 0, 0, 0, 7, 'h', 0xc3, 0xa9, 0xf0, 0x9f, 0x98, 0x80 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.write), c.expected);
    }
}

TEST(ObjMsgFields, EveryFieldReadsBackAfterParsing)
{
    Guid g = Guid::generate();
    ObjMsg out(2500);
    out.writeU8(200);
    out.writeU16(65535);
    out.writeUShort(7);
    out.writeU32(0xdeadbeef);
    out.writeInt32(-123456);
    out.writeU64(0xfedcba9876543210ULL);
    out.writeInt64(std::numeric_limits<int64_t>::min());
    out.writeDouble(1.5);
    out.writeDouble(-0.0000015);
    out.writeGuid(g);
    out.writeIPv4(0x7f000001);
    // The literal is split because a hexadecimal escape takes in every hex digit that follows:
    // without the break, the "e" would become part of \x9f.
    out.writeString(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                      "e"));
    out.writeWString(L"wide \u00e5");
    out.writeString(QString());
    out.writeBytes("tail", 4);
    out.finalize();

    MsgPtr in = received(bytesOf(out));
    ASSERT_TRUE(in->isValid());
    EXPECT_EQ(in->opcode(), 2500);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    int32_t i32 = 0;
    uint64_t u64 = 0;
    int64_t i64 = 0;
    double d = 0;
    Guid rg;
    EXPECT_TRUE(in->readU8(u8));
    EXPECT_EQ(u8, 200);
    EXPECT_TRUE(in->readU16(u16));
    EXPECT_EQ(u16, 65535);
    // Reads what writeUShort wrote. It has the same two-byte form as writeU16 and needs no reader
    // of its own.
    EXPECT_TRUE(in->readU16(u16));
    EXPECT_EQ(u16, 7);
    EXPECT_TRUE(in->readU32(u32));
    EXPECT_EQ(u32, 0xdeadbeefu);
    EXPECT_TRUE(in->readInt32(i32));
    EXPECT_EQ(i32, -123456);
    EXPECT_TRUE(in->readU64(u64));
    EXPECT_EQ(u64, 0xfedcba9876543210ULL);
    EXPECT_TRUE(in->readInt64(i64));
    EXPECT_EQ(i64, std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(in->readDouble(d));
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(in->readDouble(d));
    // Only whole millionths survive, so -0.0000015 comes back as -0.000001. The exact comparison
    // holds because 1.5 and this value are what the scaled integers convert to.
    EXPECT_EQ(d, -0.000001);
    EXPECT_TRUE(in->readGuid(rg));
    EXPECT_EQ(rg, g);
    EXPECT_EQ(in->readIPv4(), 0x7f000001u);
    EXPECT_EQ(in->readString(),
        QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                          "e"));
    wchar_t* wide = in->readWString();
    ASSERT_NE(wide, nullptr);
    EXPECT_STREQ(wide, L"wide \u00e5");
    // The reader hands over an array that the caller must free with delete[]. A null pointer
    // stands for no text.
    delete[] wide;
    // Starts with some text, so a reader that left its argument alone would be noticed.
    QString empty("not yet read");
    in->readStringTo(empty);
    EXPECT_TRUE(empty.isNull()); // an empty text reads back as null
    const uint8_t* view = nullptr;
    EXPECT_TRUE(in->hasMore());
    ASSERT_TRUE(in->readView(4, view));
    EXPECT_EQ(std::memcmp(view, "tail", 4), 0);
    EXPECT_FALSE(in->hasMore());
    EXPECT_EQ(in->remaining(), 0);

    // Goes back to the first payload byte and not to the header, so the fields can be read a
    // second time.
    in->rewindPayload();
    EXPECT_EQ(in->position(), 7);
    EXPECT_TRUE(in->readU8(u8));
    EXPECT_EQ(u8, 200);
}

// Each reader with too few bytes left: fails, leaves the documented output, keeps the position.
TEST(ObjMsgFields, ShortReadsFailWithoutMoving)
{
    // What a failed read leaves behind differs by type. The integers wider than a byte are set to
    // 0 and a view to null, while a byte, a double, a Guid and a byte array keep their old value.
    // The starting value 9 makes the two cases distinct.
    const struct {
        const char* name;
        int need;
        std::function<bool(ObjMsg&)> readFails; // true when the failure left the documented output
    } cases[] = {
        { "u8", 1,
            [](ObjMsg& m) {
                uint8_t v = 9;
                return !m.readU8(v) && v == 9;
            } },
        { "u16", 2,
            [](ObjMsg& m) {
                uint16_t v = 9;
                return !m.readU16(v) && v == 0;
            } },
        { "u32", 4,
            [](ObjMsg& m) {
                uint32_t v = 9;
                return !m.readU32(v) && v == 0;
            } },
        { "int32", 4,
            [](ObjMsg& m) {
                int32_t v = 9;
                return !m.readInt32(v) && v == 0;
            } },
        { "u64", 8,
            [](ObjMsg& m) {
                uint64_t v = 9;
                return !m.readU64(v) && v == 0;
            } },
        { "int64", 8,
            [](ObjMsg& m) {
                int64_t v = 9;
                return !m.readInt64(v) && v == 0;
            } },
        { "double", 8,
            [](ObjMsg& m) {
                double v = 9;
                return !m.readDouble(v) && v == 9;
            } },
        { "guid", 16,
            [](ObjMsg& m) {
                Guid g;
                g.bytes[0] = 9;
                return !m.readGuid(g) && g.bytes[0] == 9;
            } },
        { "ipv4", 5, [](ObjMsg& m) { return m.readIPv4() == 0; } },
        { "bytes", 6,
            [](ObjMsg& m) {
                uint8_t b[6] = { 9 };
                return !m.readBytes(b, 6) && b[0] == 9;
            } },
        { "view", 6,
            [](ObjMsg& m) {
                const uint8_t* v = reinterpret_cast<const uint8_t*>("x");
                return !m.readView(6, v) && v == nullptr;
            } },
        { "string count", 4, [](ObjMsg& m) { return m.readString().isNull(); } },
        { "wide string count", 4, [](ObjMsg& m) { return m.readWString() == nullptr; } },
    };
    for (const auto& c : cases) {
        // Runs through each size that is too small, from 0 to need - 1, so a check that is off by
        // one fails at the last step.
        for (int left = 0; left < c.need; ++left) {
            SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(left) + " bytes left");
            MsgPtr m = received(messageWithPayload(5, Bytes(size_t(left), 0x11)));
            ASSERT_TRUE(m->isValid());
            EXPECT_TRUE(c.readFails(*m));
            EXPECT_EQ(m->position(), 7);
            uint8_t u8 = 0;
            // After the failed read a single byte must still be readable if there was one, which
            // shows that the failure did not use up the rest.
            EXPECT_EQ(m->readU8(u8), left > 0);
        }
    }
    // A message shorter than its header rewinds to its end, not past it.
    MsgPtr stub = received({ 'p', 0, 0 });
    EXPECT_FALSE(stub->isValid());
    stub->rewindPayload();
    // The stub has three bytes, so the position stops at 3. Going to 7 as usual would place it
    // beyond the data.
    EXPECT_EQ(stub->position(), 3);
    EXPECT_FALSE(stub->hasMore());
    // An empty message reads nothing at all.
    ObjMsg none;
    uint32_t v = 1;
    EXPECT_FALSE(none.readU32(v));
    EXPECT_EQ(none.readString(), QString());
    EXPECT_FALSE(none.hasMore());
}

TEST(ObjMsgFields, RefusedTextCounts)
{
    // In these cases the count itself can be read but is not acceptable. A zero count means no
    // text, even with bytes after it. 0x80000000 is negative as a signed 32-bit number and must
    // not pass a check against the upper limit alone.
    const struct {
        const char* name;
        Bytes payload;
    } cases[] = {
        { "zero count", concat(be32(0), { 'a' }) },
        { "one above the limit", concat(be32(kMaxObjMsgTextBytes + 1), Bytes(16, 'a')) },
        { "negative count", concat(be32(0x80000000u), Bytes(16, 'a')) },
        { "count 10 with 5 bytes left", concat(be32(10), Bytes(5, 'a')) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MsgPtr m = received(messageWithPayload(5, c.payload));
        EXPECT_TRUE(m->readString().isNull());
        // 7 header bytes and 4 of count. The refused text is not skipped, unlike a count that is
        // itself cut short, where the position does not move at all.
        EXPECT_EQ(m->position(), 11); // just after the count
        m->rewindPayload();
        EXPECT_EQ(m->readWString(), nullptr);
        EXPECT_EQ(m->position(), 11);
    }
}

TEST(ObjMsgFields, TextDecodingStopsAtZeroButConsumesTheCount)
{
    // The count covers five bytes, but the text ends at the zero after "ab". The position must
    // still move by all five, so that the next field, 0x42, is read from the right place.
    MsgPtr m = received(messageWithPayload(5, concat(concat(be32(5), { 'a', 'b', 0, 'c', 'd' }), { 0x42 })));
    EXPECT_EQ(m->readString(), QString("ab"));
    uint8_t next = 0;
    ASSERT_TRUE(m->readU8(next));
    EXPECT_EQ(next, 0x42);

    MsgPtr lead = received(messageWithPayload(5, concat(be32(2), { 0, 'x' })));
    // The zero comes first, so no text is left, yet both counted bytes are used up.
    EXPECT_TRUE(lead->readString().isEmpty());
    EXPECT_FALSE(lead->hasMore());

    // A text of the maximum length is accepted.
    MsgPtr max = received(messageWithPayload(5, concat(be32(kMaxObjMsgTextBytes), Bytes(kMaxObjMsgTextBytes, 'z'))));
    // Together with the refused count of one more, this fixes the limit as the last accepted size.
    EXPECT_EQ(max->readString().size(), kMaxObjMsgTextBytes);
}

TEST(ObjMsgReceive, AdoptFlagIsHonouredOnEveryPath)
{
    // The sanitizer build catches a double free or a leak on any of these paths.
    VCipher sender;
    keyed(sender);
    ObjMsg plainOut(77);
    plainOut.writeU32(5);
    plainOut.finalize();
    const Bytes plain = bytesOf(plainOut);
    ObjMsg cipherOut(77);
    cipherOut.writeU32(5);
    cipherOut.encrypt(&sender);
    const Bytes enciphered = bytesOf(cipherOut);

    // Covers the ways the constructor can end: too little input, no payload to decipher, success
    // with and without a cipher, a failed decryption and a bad header. On each of them an adopted
    // buffer has to be freed exactly once.
    const struct {
        const char* name;
        Bytes bytes;
        bool withCipher;
        bool valid;
    } cases[] = {
        { "too short", Bytes(plain.begin(), plain.begin() + 5), true, false },
        { "empty", Bytes(), true, false },
        { "header only", messageWithPayload(9, {}), true, true },
        { "plain without cipher", plain, false, true },
        { "enciphered", enciphered, true, true },
        { "undecipherable", plain, true, false },
        { "spoiled enciphered header",
            concat(Bytes { uint8_t(enciphered[0] ^ 1) }, Bytes(enciphered.begin() + 1, enciphered.end())), true,
            false },
    };
    for (const auto& c : cases) {
        for (bool adopt : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (adopt ? ", adopted" : ", copied"));
            // A new cipher for every pass, because deciphering moves its stream on. The enciphered
            // bytes are the first message of their sender and can be read only by a receiver that
            // is also at its start.
            VCipher receiver;
            keyed(receiver);
            uint8_t* bytes = newCopy(c.bytes);
            const int32_t size = int32_t(c.bytes.size());
            // With adopt set, the message owns the bytes from here on, and the test must not use
            // or free them again.
            MsgPtr m(c.withCipher ? new ObjMsg(bytes, size, &receiver, adopt) : new ObjMsg(bytes, size, adopt));
            EXPECT_EQ(m->isValid(), c.valid);
            if (!adopt) {
                // Deciphering must therefore work on a copy, as the caller may still need the
                // received bytes.
                EXPECT_EQ(Bytes(bytes, bytes + size), c.bytes); // never changed when not handed over
                delete[] bytes;
            }
        }
    }
    // The plain constructor with nothing to parse.
    uint8_t* nothing = new uint8_t[1];
    // The temporary pointer releases the message at the end of the statement. The one byte was
    // handed over and must be freed even though the size is 0.
    MsgPtr(new ObjMsg(nothing, 0, true));
}

TEST(ObjMsgCipher, EncryptGrowsByTheCheckWordAndParsesBack)
{
    VCipher sender;
    VCipher receiver;
    keyed(sender);
    keyed(receiver);
    // The ciphers are kept across the rounds, so rounds two and three show that both streams moved
    // on by the same amount.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ObjMsg out(43);
        out.writeU32(0xcafe0000u + uint32_t(round));
        out.writeString(QString("round %1").arg(round));
        const int32_t plainLength = out.end();
        // Taken before encrypt, which replaces the payload in place.
        const Bytes plainPayload = payloadOf(out);
        out.encrypt(&sender);
        ASSERT_TRUE(out.isFinalized());
        // The check word adds four bytes to the payload. Deciphering takes them off again, so the
        // parsed message has its old length.
        ASSERT_EQ(out.end(), plainLength + 4);
        MsgPtr header = received(bytesOf(out)); // the clear header describes the enciphered length
        EXPECT_TRUE(header->isValid());
        EXPECT_NE(payloadOf(out), plainPayload);

        Bytes wire = bytesOf(out);
        // Changes between an adopted copy and bytes that stay with the test, so both ways of
        // handing them over are tried with a running stream.
        const bool adopt = round % 2 == 0;
        MsgPtr in(adopt ? new ObjMsg(newCopy(wire), int32_t(wire.size()), &receiver, true)
                        : new ObjMsg(wire.data(), int32_t(wire.size()), &receiver, false));
        ASSERT_TRUE(in->isValid());
        EXPECT_FALSE(in->decryptFailed());
        EXPECT_EQ(in->end(), plainLength);
        EXPECT_EQ(in->position(), 7);
        EXPECT_EQ(payloadOf(*in), plainPayload);
        // The rebuilt header is that of the plain message.
        ObjMsg reference(43);
        reference.writeBytes(plainPayload.data(), int32_t(plainPayload.size()));
        reference.finalize();
        EXPECT_EQ(bytesOf(*in), bytesOf(reference));
        uint32_t v = 0;
        EXPECT_TRUE(in->readU32(v));
        EXPECT_EQ(v, 0xcafe0000u + uint32_t(round));
        EXPECT_EQ(in->readString(), QString("round %1").arg(round));
    }
}

TEST(ObjMsgCipher, NoPayloadOrNoCipherOnlyFinalizes)
{
    VCipher cipher;
    keyed(cipher);
    ObjMsg bare(17);
    // With no payload there is nothing to encipher, so no check word is added and the bytes equal
    // those of a plain finalize.
    bare.encrypt(&cipher);
    EXPECT_EQ(bytesOf(bare), (Bytes { 'p', 0, 0, 0, 7, 0, 0x11 }));
    ObjMsg clear(17);
    clear.writeU8(1);
    clear.encrypt(nullptr);
    EXPECT_EQ(clear.end(), 8);
    EXPECT_TRUE(received(bytesOf(clear))->isValid());
    // Neither used the stream: a fresh object agrees with it.
    VCipher fresh;
    keyed(fresh);
    int32_t n1 = 0, n2 = 0;
    // If either call above had moved the stream, these bytes would differ from those of the new
    // cipher. Both results are arrays owned by the test, freed below.
    uint8_t* a = cipher.encrypt(reinterpret_cast<const uint8_t*>("abc"), 3, n1);
    uint8_t* b = fresh.encrypt(reinterpret_cast<const uint8_t*>("abc"), 3, n2);
    EXPECT_EQ(Bytes(a, a + n1), Bytes(b, b + n2));
    delete[] a;
    delete[] b;
}

TEST(ObjMsgCipher, UnkeyedCipherLeavesTheMessageUnfinalized)
{
    VCipher unkeyed;
    ObjMsg out(50);
    out.writeU32(123);
    const Bytes before = bytesOf(out);
    out.encrypt(&unkeyed);
    // encrypt returns nothing here, so this flag is how a sender learns that it failed. It must
    // look at the flag before sending, because the payload is still in the clear.
    EXPECT_FALSE(out.isFinalized());
    EXPECT_EQ(bytesOf(out), before);
}

TEST(ObjMsgCipher, ShortOrForeignPayloadFailsToDecrypt)
{
    // The first payload is shorter than the four-byte check word, the second has just its size
    // with no data, and the third is long enough but was never enciphered.
    const struct {
        const char* name;
        Bytes payload;
    } cases[] = {
        { "3 bytes", { 1, 2, 3 } },
        { "4 bytes", { 1, 2, 3, 4 } },
        { "not enciphered", Bytes(40, 0x5a) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VCipher receiver;
        keyed(receiver);
        const Bytes wire = messageWithPayload(43, c.payload);
        MsgPtr m(new ObjMsg(newCopy(wire), int32_t(wire.size()), &receiver, true));
        EXPECT_TRUE(m->decryptFailed());
        EXPECT_FALSE(m->isValid());
        // After a failed decryption nothing of the message remains: no buffer, length 0, and reads
        // fail. decryptFailed tells this case from a message refused for its header.
        EXPECT_EQ(m->buffer(), nullptr);
        EXPECT_EQ(m->end(), 0);
        uint8_t v = 0;
        EXPECT_FALSE(m->readU8(v));
    }
}

// The engine's key list: a message that fails with the old key is tried with the next one on the very
// bytes it received.
TEST(ObjMsgCipher, SecondKeyCanBeTriedOnTheKeptBytes)
{
    uint8_t newKey[32];
    // The exclusive or with a value that is not zero changes every byte, so the two keys are
    // certain to differ.
    for (int i = 0; i < 32; ++i)
        newKey[i] = uint8_t(kRoomKey[i] ^ 0x5c);
    VCipher sender;
    ASSERT_TRUE(sender.setKey(newKey, 32, kLinkNonce));
    ObjMsg out(43);
    out.writeString("after the key change");
    out.encrypt(&sender);
    const Bytes wire = bytesOf(out);

    VCipher oldKey;
    VCipher nextKey;
    keyed(oldKey);
    ASSERT_TRUE(nextKey.setKey(newKey, 32, kLinkNonce));
    // Hides the helper of the same name for the rest of this test.
    Bytes received = wire;
    // Not adopted, so the bytes outlive the failed message and can be given to the next key. The
    // failed try moved at most the old key's stream; the second cipher is still at its start, as
    // this first message needs.
    MsgPtr first(new ObjMsg(received.data(), int32_t(received.size()), &oldKey, false));
    EXPECT_TRUE(first->decryptFailed());
    EXPECT_EQ(received, wire);
    MsgPtr second(new ObjMsg(received.data(), int32_t(received.size()), &nextKey, false));
    ASSERT_TRUE(second->isValid());
    EXPECT_EQ(second->readString(), QString("after the key change"));
}

TEST(ObjMsgCipher, LinkStaysInStepOverManyMessages)
{
    VCipher sender;
    VCipher receiver;
    keyed(sender);
    keyed(receiver);
    // Message i carries i words, so payloads run from 0 to 49 * 4 = 196 bytes. The first has none
    // and is not enciphered; a side that moved its stream for it would be out of step from the
    // second message on.
    for (int i = 0; i < 50; ++i) {
        ObjMsg out(uint16_t(100 + i));
        for (int j = 0; j < i; ++j)
            out.writeU32(uint32_t(i * 1000 + j));
        out.encrypt(&sender);
        Bytes wire = bytesOf(out);
        MsgPtr in(new ObjMsg(wire.data(), int32_t(wire.size()), &receiver, false));
        // An assertion and not an expectation: once the streams are out of step, the later
        // messages would fail too and hide the first cause.
        ASSERT_TRUE(in->isValid()) << i;
        EXPECT_EQ(in->opcode(), 100 + i);
        uint32_t v = 0;
        for (int j = 0; j < i; ++j) {
            ASSERT_TRUE(in->readU32(v));
            EXPECT_EQ(v, uint32_t(i * 1000 + j));
        }
        EXPECT_FALSE(in->hasMore());
    }
}

TEST(ObjMsgReceive, QObjMsgCopiesTheArray)
{
    ObjMsg out(65511);
    out.writeString("link test");
    out.finalize();
    QByteArray array(reinterpret_cast<const char*>(out.buffer()), out.end());
    QObjMsg in(array);
    // Overwrites the source after the message was made. If the message only pointed at the array's
    // data, it would now find zeros and be refused.
    array.fill('\0');
    ASSERT_TRUE(in.isValid());
    EXPECT_EQ(in.opcode(), 65511);
    EXPECT_EQ(in.readString(), QString("link test"));
}

TEST(ObjMsgBuffer, GrowsAcrossManyWritesAndKeepsEarlierBytes)
{
    ObjMsg out(7);
    // 5000 words make 20000 bytes in small steps, then one write adds 100000 at once. The buffer
    // has to grow both little by little and by far more than it holds, and keep its contents each
    // time.
    for (uint32_t i = 0; i < 5000; ++i)
        out.writeU32(i);
    // The temporary vector lives until the end of the statement, so its data is valid for the
    // whole call.
    out.writeBytes(std::vector<uint8_t>(100000, 0xee).data(), 100000);
    out.finalize();
    MsgPtr in = received(bytesOf(out));
    ASSERT_TRUE(in->isValid());
    uint32_t v = 0;
    for (uint32_t i = 0; i < 5000; ++i) {
        ASSERT_TRUE(in->readU32(v));
        ASSERT_EQ(v, i);
    }
    EXPECT_EQ(in->remaining(), 100000);
}

// The seed corpus of the fuzz target is made here: PALVEK_WRITE_OBJMSG_SEEDS=1 rewrites it, every other
// run checks that the committed files are still what the current encoder makes.
namespace {

// The fuzz target's own key and nonce, so an enciphered seed deciphers there.
const uint8_t kFuzzKey[32] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    25, 26, 27, 28, 29, 30, 31, 32 };
constexpr uint64_t kFuzzNonce = 0x0123456789abcdefULL;

Bytes seed(uint8_t flags, const Bytes& program, const Bytes& body)
{
    // A seed is a flags byte, the number of program bytes, the program and then the body. The
    // number is stored in one byte, so a program can have at most 255 bytes.
    Bytes s = { flags, uint8_t(program.size()) };
    s.insert(s.end(), program.begin(), program.end());
    return concat(s, body);
}

Bytes allFieldsMessage()
{
    // Uses fixed values only, with an empty Guid where a generated one would change from run to
    // run, since the result is compared with a stored file.
    ObjMsg m(2500);
    m.writeU8(1);
    m.writeU16(2);
    m.writeU32(3);
    m.writeU64(4);
    m.writeDouble(1.5);
    m.writeGuid(Guid());
    m.writeIPv4(0x7f000001);
    m.writeString(QString::fromUtf8("s\xc3\xa9"));
    m.writeBytes("raw", 3);
    m.finalize();
    return bytesOf(m);
}

std::vector<std::pair<const char*, Bytes>> objMsgSeeds()
{
    // Enciphers one message only, so the seed belongs to the start of the stream and can be read
    // by a newly keyed cipher.
    VCipher fuzzCipher;
    fuzzCipher.setKey(kFuzzKey, 32, kFuzzNonce);
    ObjMsg enciphered(43);
    enciphered.writeU32(7);
    enciphered.writeString("audio");
    enciphered.encrypt(&fuzzCipher);
    const Bytes program = { 0x00, 0x21, 0x49, 0x6d, 0x0e, 0x0b };
    // The name is also the file name in the corpus directory. plain_copy_bad_length claims 9 bytes
    // but has 8, and plain_text_counts claims a text of 40 bytes with 2 present. Changing an entry
    // or the encoding makes the stored files differ until they are written again.
    return {
        { "plain_all_fields", seed(0, program, allFieldsMessage()) },
        { "plain_copy_bad_length", seed(1, {}, Bytes { 'p', 0, 0, 0, 9, 0, 0x11, 1 }) },
        { "plain_text_counts", seed(0, { 0x09, 0x09 }, messageWithPayload(5, concat(be32(40), { 'a', 'b' }))) },
        { "ciphered_valid", seed(6, { 0x02, 0x09 }, bytesOf(enciphered)) },
        { "ciphered_copy_foreign", seed(2, {}, allFieldsMessage()) },
        { "round_trip", seed(3, { 0x0b }, concat({ 0x01, 0x2c }, written([](ObjMsg& m) { m.writeString("hi"); }))) },
        { "round_trip_spoiled", seed(4 | 8 | 3, {}, { 0x00, 0x18, 1, 2, 3, 4, 5 }) },
    };
}

} // namespace

TEST(ObjMsgFuzzSeeds, CorpusIsCurrent)
{
    const QString dir = QStringLiteral(PALVEK_SOURCE_DIR "/fuzz/corpus/objMsg/");
    // Only the presence of the variable counts, not its value. In this mode the files are written
    // and not compared, so a run with it set says nothing about whether they were current.
    const bool rewrite = qEnvironmentVariableIsSet("PALVEK_WRITE_OBJMSG_SEEDS");
    for (const auto& [name, bytes] : objMsgSeeds()) {
        SCOPED_TRACE(name);
        QFile f(dir + name);
        if (rewrite) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
            continue;
        }
        // A seed without a stored file fails here and ends the test, so a new entry needs a run in
        // rewriting mode first.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray stored = f.readAll();
        EXPECT_EQ(Bytes(stored.begin(), stored.end()), bytes);
    }
}
