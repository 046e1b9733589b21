// The stored and wire forms of recorded messages: the bytes of each message, the bulks, the audio as it
// is played back and hostile stored data.
#include "protocol/videoMessageParts.h"

#include "base/checkChars.h"
#include "base/objMsg.h"
#include "store/chatRecords.h"
#include "support/msgBytes.h"

#include <gtest/gtest.h>

using namespace VideoMessageParts;
using testsupport::payloadBytes;
using testsupport::wireBytes;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Big-endian; char() keeps the low 8 bits of each shift, so 5000 (0x1388) gives 00 00 13 88.
QByteArray be32(uint32_t v)
{
    QByteArray out;
    for (int shift : { 24, 16, 8, 0 })
        out.append(char(v >> shift));
    return out;
}

// A whole message of the opcode with that payload.
QByteArray message(uint16_t opcode, const QByteArray& payload)
{
    ObjMsg msg(opcode);
    msg.writeBytes(payload.constData(), payload.size());
    msg.finalize();
    return wireBytes(msg);
}

QByteArray audio(uint32_t time, const QByteArray& bytes, uint8_t codec = 2)
{
    return audioPart(time, 9, codec, reinterpret_cast<const uint8_t*>(bytes.constData()), uint16_t(bytes.size()));
}

QByteArray video(uint32_t time, bool full, const QByteArray& bytes)
{
    return videoPart(
        time, full, 9, 320, 180, reinterpret_cast<const uint8_t*>(bytes.constData()), uint32_t(bytes.size()));
}

QByteArray stored(const QList<QByteArray>& parts)
{
    QByteArray out;
    for (const QByteArray& p : parts)
        out += storedRecord(p);
    return out;
}

QList<uint32_t> timesOf(const QList<Part>& parts)
{
    QList<uint32_t> times;
    for (const Part& p : parts)
        times << p.time;
    return times;
}

} // namespace

TEST(VideoMessagePartsTest, PartsCarryTheirFieldsInOrder)
{
    // The total of 21 (0x15) includes the 7 header bytes; the payload is 4 time + 1 kind + 2
    // stream + 1 codec + 1 + 2 length + 3 bytes = 14.
    const QByteArray a = audio(10000, "\x01\x02\x03", 2);
    // header: check character, u32 length, u16 opcode 26
    EXPECT_EQ(a.mid(1, 6), hex("00000015001a"));
    EXPECT_EQ(uint8_t(a.at(0)), uint8_t(checkCharFor(26, 21)));
    // time 10000, kind 1, stream 9, codec 2, 1, length 3, bytes
    EXPECT_EQ(a.mid(7), hex("0000271001000902010003010203"));

    const QByteArray v = video(40, true, "\xAA\xBB");
    EXPECT_EQ(v.mid(5, 2), hex("001a"));
    // Time 40, kind 4, stream 9, width 0x0140 = 320, height 0x00b4 = 180, u32 length 2, then the
    // bytes.
    EXPECT_EQ(v.mid(7), hex("00000028040009014000b400000002aabb"));
    // Byte 11 is the kind, after 7 header and 4 time bytes; a frame that is not full has kind 3.
    EXPECT_EQ(video(80, false, "\xCC").at(11), char(3));

    uint32_t time = 0;
    uint8_t kind = 0;
    ASSERT_TRUE(readHeader(v, time, kind));
    EXPECT_EQ(time, 40u);
    EXPECT_EQ(kind, 4);
}

TEST(VideoMessagePartsTest, BulksEndWithZeroAndPassTheTargetByTheirLastPartAtMost)
{
    // 30 parts of 1 000 bytes of audio each.
    QList<Part> parts;
    for (int i = 0; i < 30; ++i) {
        Part p;
        p.bytes = audio(uint32_t(i * 20), QByteArray(1000, char(i)));
        parts << p;
    }
    // 7 header, 11 field and 1000 audio bytes make a part of 1018, and its u32 record length
    // brings it to 1022. This is read before takeBulk(), which removes the parts it packs from the
    // list.
    const int record = 4 + parts.first().bytes.size();
    ObjMsg* first = takeBulk(parts);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->opcode(), 27);
    const QByteArray payload = payloadBytes(*first);
    // u32 chunk length, then records until they pass 10 000 bytes, then u32 0
    const int records = 10000 / record + 1;
    // The chunk length covers the records and the closing zero but not itself: 10 224 here, in a
    // payload of 10 228.
    EXPECT_EQ(payload.left(4), be32(uint32_t(records * record + 4)));
    EXPECT_EQ(payload.size(), 4 + records * record + 4);
    EXPECT_GT(records * record, 10000);
    EXPECT_LE(records * record - record, 10000);
    EXPECT_EQ(payload.right(4), be32(0));
    EXPECT_EQ(parts.size(), 30 - records);
    first->rewindPayload();
    const QList<QByteArray> back = readBulk(*first);
    ASSERT_EQ(back.size(), records);
    EXPECT_EQ(back.first(), audio(0, QByteArray(1000, char(0))));
    first->release();

    // The first bulk took 10 of the 30 parts, which leaves two more of 10. The caller releases
    // each bulk, and an empty list gives null.
    int bulks = 1;
    while (ObjMsg* next = takeBulk(parts)) {
        ++bulks;
        next->release();
    }
    EXPECT_EQ(bulks, 3);
    EXPECT_EQ(takeBulk(parts), nullptr);
}

TEST(VideoMessagePartsTest, DoneMessagesNameTheMessageAndCarryItsChatLine)
{
    const ChatRecord line(QStringLiteral("Ann Lee"), QStringLiteral("Recorded message on May 4 @ 9:05 am"),
        QStringLiteral("Sans,9"), 7, QStringLiteral("en"), 1700000000, ChatLineLanguage);
    ObjMsg* done = completeMessage(0x0102, QStringLiteral("Ann May 4 @ 9:05 am"), line);
    ASSERT_TRUE(done->isFinalized());
    EXPECT_EQ(done->opcode(), 28);
    const QByteArray name = QByteArrayLiteral("Ann May 4 @ 9:05 am");
    const QByteArray text = QByteArrayLiteral("Recorded message on May 4 @ 9:05 am");
    // Stream, flag 1 and the name lead, and readDone() hands back just these; the chat line
    // follows. Each string has a u32 byte count in front, the 7 takes eight bytes and the time
    // four.
    QByteArray expected = hex("010201") + be32(uint32_t(name.size())) + name;
    expected += be32(7) + QByteArrayLiteral("Ann Lee") + be32(uint32_t(text.size())) + text;
    expected += be32(6) + QByteArrayLiteral("Sans,9") + hex("0000000000000007") + be32(1700000000) + hex("02");
    expected += be32(2) + QByteArrayLiteral("en");
    EXPECT_EQ(payloadBytes(*done), expected);
    done->rewindPayload();
    uint16_t stream = 0;
    // Starts at 9, so the check for 1 below proves that readDone() wrote it.
    uint8_t flag = 9;
    QString read;
    ASSERT_TRUE(readDone(*done, stream, flag, read));
    EXPECT_EQ(stream, 0x0102);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(read, QString::fromLatin1(name));
    done->release();

    ObjMsg* dropped = droppedMessage(0x0203);
    EXPECT_EQ(dropped->opcode(), 28);
    // Stream, then flag 0, which ends the message: no name and no chat line follow.
    EXPECT_EQ(payloadBytes(*dropped), hex("020300"));
    dropped->release();
}

// Codecs 6 and 7 send the whole buffer in one message with a running counter. Codecs 2 and 4 are
// cut into blocks of 106 bytes, and a remainder is not sent: 250 bytes give 2 blocks with 38 left
// over, 212 give exactly 2 and 105 give none.
TEST(VideoMessagePartsTest, PlayedBackAudioGoesAsUserOneInCountedMessagesOrWholeBlocks)
{
    struct Case {
        uint8_t codec;
        int bytes;
        int messages;
    };
    for (const Case& c :
        { Case { 6, 250, 1 }, Case { 7, 30, 1 }, Case { 2, 250, 2 }, Case { 2, 105, 0 }, Case { 4, 212, 2 } }) {
        AudioPayload a;
        a.codecKind = c.codec;
        a.bytes = QByteArray(c.bytes, '\x5a');
        uint32_t counter = 41;
        const QList<ObjMsg*> out = playbackAudio(a, counter);
        ASSERT_EQ(out.size(), c.messages) << int(c.codec) << " " << c.bytes;
        for (int i = 0; i < out.size(); ++i) {
            ObjMsg* m = out.at(i);
            EXPECT_TRUE(m->isValid());
            EXPECT_EQ(m->opcode(), 43);
            // read like a received message: from the first field
            uint64_t user = 0;
            uint8_t codec = 0;
            ASSERT_TRUE(m->readU64(user) && m->readU8(codec));
            EXPECT_EQ(user, 1u);
            EXPECT_EQ(codec, c.codec);
            if (c.codec == 6 || c.codec == 7) {
                // Behind the 9 bytes of user and codec come a u16 length (00 fa for 250, the low
                // half of be32), the u32 counter, the bytes and a closing u16 0. The counter is
                // raised after use: 41 is sent and 42 is left for the next call.
                EXPECT_EQ(payloadBytes(*m).mid(9),
                    be32(uint32_t(c.bytes)).right(2) + be32(41) + QByteArray(c.bytes, '\x5a') + hex("0000"));
                EXPECT_EQ(counter, 42u);
            } else {
                // A byte 1, the u16 length 0x006a = 106 and the block, with no closing zero. This
                // layout has no counter, so it stays at 41.
                EXPECT_EQ(payloadBytes(*m).mid(9), hex("01006a") + QByteArray(106, '\x5a'));
                EXPECT_EQ(counter, 41u);
            }
            m->release();
        }
    }
}

TEST(VideoMessagePartsTest, StoredMessagesReadBackWithTheirPayloads)
{
    const QByteArray data = stored({ audio(0, "abc"), video(40, true, "frame"), audio(60, "de", 4) });
    const QList<Part> parts = readStored(reinterpret_cast<const uint8_t*>(data.constData()), data.size());
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(timesOf(parts), QList<uint32_t>({ 0, 40, 60 }));
    EXPECT_EQ(parts.at(1).kind, 4);
    VideoPayload v;
    ASSERT_TRUE(readVideo(parts.at(1).bytes, v));
    EXPECT_EQ(v.bytes, QByteArray("frame"));
    EXPECT_EQ(v.width, 320);
    EXPECT_EQ(v.height, 180);
    AudioPayload a;
    ASSERT_TRUE(readAudio(parts.at(0).bytes, a));
    EXPECT_EQ(a.bytes, QByteArray("abc"));
    EXPECT_EQ(a.streamId, 9);
    // codec kind 4 carries a u32 length: the u16 one written here does not fit the part
    EXPECT_FALSE(readAudio(parts.at(2).bytes, a));
}

TEST(VideoMessagePartsTest, HostileStoredDataKeepsTheWholePartsBeforeIt)
{
    const QByteArray good = stored({ audio(0, "abc"), audio(20, "def") });
    // audio part whose length says 200 while 3 bytes follow
    QByteArray longAudio = message(26, hex("00000028010009020100c8616263"));
    // audio part of 5 000 001 bytes (a u32 length with codec kind 4)
    QByteArray hugeAudio = message(26, hex("000000280100090401") + be32(5000001) + QByteArray(16, 'x'));
    struct Case {
        const char* what;
        QByteArray data;
        int parts; // parts read
        int playable; // parts whose payload reads
    };
    // A broken record length (5000 with 20 bytes left, 0, or 2 of its 4 bytes) ends the reading,
    // even with a good record behind it. A broken part inside a whole record costs just that part:
    // left(9) leaves 2 of the 4 time bytes, yet the part at 60 is still read.
    const QList<Case> cases = {
        { "record longer than the rest", good + be32(5000) + QByteArray(20, 'z'), 2, 2 },
        { "record length 0", good + be32(0) + storedRecord(audio(40, "ghi")), 2, 2 },
        { "cut record header", good + QByteArray("\x00\x00", 2), 2, 2 },
        { "part with a cut header", good + storedRecord(audio(40, "ghi").left(9)) + storedRecord(audio(60, "j")), 3,
            3 },
        { "not a frame message", good + storedRecord(message(27, be32(0))), 2, 2 },
        { "audio length past the part", good + storedRecord(longAudio), 3, 2 },
        { "payload of 5 000 001", good + storedRecord(hugeAudio), 3, 2 },
        { "video length past the part", good + storedRecord(message(26, hex("00000028040009014000b40000100000"))), 3,
            2 },
        { "empty", QByteArray(), 0, 0 },
    };
    for (const Case& c : cases) {
        const QList<Part> parts = readStored(reinterpret_cast<const uint8_t*>(c.data.constData()), c.data.size());
        EXPECT_EQ(parts.size(), c.parts) << c.what;
        int playable = 0;
        for (const Part& p : parts) {
            AudioPayload a;
            VideoPayload v;
            // A bad payload length shows only here: readStored() goes by the part's header and
            // counts the part, then its reader answers false. That is how 3 parts come with 2
            // playable.
            if (isVideoKind(p.kind) ? readVideo(p.bytes, v) : readAudio(p.bytes, a))
                ++playable;
        }
        EXPECT_EQ(playable, c.playable) << c.what;
        if (c.parts >= 2) {
            EXPECT_EQ(timesOf(parts).mid(0, 2), QList<uint32_t>({ 0, 20 })) << c.what;
        }
    }
}

TEST(VideoMessagePartsTest, CapturedAudioKeepsThePacketsBeforeOneCutShort)
{
    struct Case {
        const char* what;
        QByteArray payload;
        QList<uint32_t> ids;
    };
    // User 7 in eight bytes, then codec 2. A packet is a u16 length, a u32 id and the bytes.
    const QByteArray head = hex("000000000000000702");
    const QByteArray p1 = hex("000300000005616263");
    const QByteArray p2 = hex("0002000000066465");
    // The u16 0 ends the list, so the eight bytes behind it are not taken for a packet. The bad
    // lengths are 0x0040 = 64 with one byte left, and 0xff00, which is -256 as a signed 16-bit
    // number.
    const QList<Case> cases = {
        { "two packets and the end", head + p1 + p2 + hex("0000") + hex("00000000000000aa"), { 5, 6 } },
        { "length past the end", head + p1 + hex("00400000000961"), { 5 } },
        { "no terminator", head + p1, { 5 } },
        { "negative length", head + p1 + hex("ff000000000961"), { 5 } },
    };
    for (const Case& c : cases) {
        ObjMsg* msg = testsupport::receivedMsg(43, c.payload);
        msg->parseHeader();
        uint64_t user = 0;
        uint8_t codec = 0;
        QList<AudioPacket> packets;
        // A damaged packet is no failure: the call still answers true and keeps the packets before
        // it.
        ASSERT_TRUE(readCapturedAudio(*msg, user, codec, packets)) << c.what;
        EXPECT_EQ(user, 7u);
        EXPECT_EQ(codec, 2);
        QList<uint32_t> ids;
        for (const AudioPacket& p : packets)
            ids << p.id;
        EXPECT_EQ(ids, c.ids) << c.what;
        if (!packets.isEmpty()) {
            EXPECT_EQ(packets.first().bytes, QByteArray("abc")) << c.what;
        }
        msg->release();
    }
    // Four bytes cannot hold the eight-byte user, and without that the call answers false.
    ObjMsg* cut = testsupport::receivedMsg(43, hex("00000000"));
    cut->parseHeader();
    uint64_t user = 0;
    uint8_t codec = 0;
    QList<AudioPacket> none;
    EXPECT_FALSE(readCapturedAudio(*cut, user, codec, none));
    cut->release();
}
