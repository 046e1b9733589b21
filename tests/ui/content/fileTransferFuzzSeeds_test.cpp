// Seeds of the file-transfer fuzz target: each a transfer as another participant of fuzz/roomInput.h's
// room (the presenter 2000) sends it to the own user 1000, the offer first and then begins, compressed
// chunks and the end ("|next|" between the messages): whole files, names to clean, and senders that pass
// the accepted total, declare too much or break off.
#include "fuzz/roomInput.h"
#include "protocol/opcodes.h"
#include "support/fuzzSeeds.h"
#include "support/recordingRoomApi.h"
#include "ui/content/fileTransferDlg.h"

#include <QByteArrayList>
#include <gtest/gtest.h>

namespace {

using fuzzroom::kLocalUser;
using fuzzroom::kPresenterUser;

// Each message built below carries this number, so the begins, chunks and cancel of a scene all
// refer to its offer.
constexpr uint16_t kSeedTransfer = 41;

// Joins the messages with the marker that separates them in a seed. Compressed bytes could hold
// the marker by chance and would then be cut in two, so each message is checked before joining.
QByteArray scene(const QByteArrayList& messages)
{
    for (const QByteArray& m : messages)
        EXPECT_FALSE(m.contains(fuzzinput::kMessageMarker)) << "a message holds the marker";
    return messages.join(fuzzinput::kMessageMarker);
}

// Writes the fields that open each message: opcode, sending user, receiving user, transfer number.
// The builders below append their own fields to the returned writer, so this order must stay first
// and unchanged.
PayloadWriter transferMessage(uint16_t opcode)
{
    PayloadWriter w;
    w.u16(opcode).u64(kPresenterUser).u64(kLocalUser).u16(kSeedTransfer);
    return w;
}

// The total is a parameter and isn't summed from the files, so a seed can announce less or more
// than it sends. The name count goes before the names.
QByteArray offer(int64_t total, const QStringList& names)
{
    PayloadWriter w = transferMessage(OP_FILETRANSFER_OFFER);
    w.u64(uint64_t(total)).u32(uint32_t(names.size()));
    for (const QString& name : names)
        w.str(name);
    return w;
}

// The size is independent of both the offer's total and the chunks that follow, which lets a seed
// contradict either.
QByteArray begin(const QString& name, int64_t size)
{
    return transferMessage(OP_FILETRANSFER_BEGIN).str(name).u64(uint64_t(size));
}

// Takes the bytes as they are, without compressing, so that damaged chunks can be built too. The
// length field has 16 bits: packed data above 65535 bytes would wrap and no longer match it.
QByteArray chunkOf(const QByteArray& packed)
{
    return transferMessage(OP_FILETRANSFER).u16(uint16_t(packed.size())).bytes(packed);
}

// The file's bytes as the sender cuts and compresses them.
QByteArrayList chunks(const QByteArray& plain)
{
    QByteArrayList out;
    // mid() clips the last piece to what is left, and an empty input gives no chunk at all.
    for (int at = 0; at < plain.size(); at += FileTransferDlg::kChunkBytes)
        out << chunkOf(qCompress(plain.mid(at, FileTransferDlg::kChunkBytes)));
    return out;
}

QByteArray cancel()
{
    return transferMessage(OP_FILETRANSFER_CANCEL);
}

// Bytes that compress poorly and hold no marker: a counter's low bytes.
QByteArray fileBytes(int n)
{
    QByteArray out(n, '\0');
    uint32_t x = 12345;
    for (int i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so each run gives the same bytes. The top eight
        // bits are taken because the low bits of such a generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        out[i] = char(x >> 24);
    }
    return out;
}

FuzzSeedList fileTransferSeeds()
{
    const QByteArray notes("Minutes of Tuesday.\n");
    const QByteArray big = fileBytes(20000);
    QByteArray declaresTooMuch = qCompress(QByteArray("x"));
    // qCompress() puts the uncompressed length in front as four big-endian bytes. 0x06400000 is
    // 104857600, while the stream itself holds one byte.
    declaresTooMuch[0] = char(0x06); // 100 MB declared
    declaresTooMuch[1] = char(0x40);
    declaresTooMuch[2] = 0;
    declaresTooMuch[3] = 0;
    // The first total is 20 + 20000 = 20020, exactly what is sent; names-to-clean likewise sends
    // four files of 5 bytes for 20. In begin-before-whole, a.txt gets 4 of its 10 bytes before
    // b.txt begins.
    return {
        { QStringLiteral("two-files-whole"),
            scene(QByteArrayList { offer(notes.size() + big.size(), { "notes.txt", "big.bin" }),
                      begin(QStringLiteral("notes.txt"), notes.size()) }
                + chunks(notes) + QByteArrayList { begin(QStringLiteral("big.bin"), big.size()) } + chunks(big)
                + QByteArrayList { cancel() }) },
        { QStringLiteral("begin-beyond-total"),
            scene(QByteArrayList { offer(10, { "a.bin" }), begin(QStringLiteral("a.bin"), int64_t(64) << 20) }
                + chunks(fileBytes(16000))) },
        { QStringLiteral("names-to-clean"),
            scene(QByteArrayList { offer(20,
                                       { QStringLiteral(".bashrc"), QStringLiteral("two\nlines.txt"),
                                           QStringLiteral("../../up.txt"), QStringLiteral("C:\\x\\run.bat") }),
                      begin(QStringLiteral(".bashrc"), 5) }
                + chunks("alias") + QByteArrayList { begin(QStringLiteral("two\nlines.txt"), 5) } + chunks("lines")
                + QByteArrayList { begin(QStringLiteral("../../up.txt"), 5) } + chunks("upper")
                + QByteArrayList { begin(QStringLiteral("C:\\x\\run.bat"), 5) } + chunks("batch")
                + QByteArrayList { cancel() }) },
        { QStringLiteral("chunk-declares-too-much"),
            scene({ offer(5, { "a.txt" }), begin(QStringLiteral("a.txt"), 5), chunkOf(declaresTooMuch) }) },
        { QStringLiteral("chunk-not-compressed"),
            scene({ offer(5, { "a.txt" }), begin(QStringLiteral("a.txt"), 5),
                chunkOf(QByteArray::fromHex("00000005ffffffff")) }) },
        { QStringLiteral("begin-before-whole"),
            scene(QByteArrayList { offer(20, { "a.txt", "b.txt" }), begin(QStringLiteral("a.txt"), 10) }
                + chunks("half") + QByteArrayList { begin(QStringLiteral("b.txt"), 6) } + chunks("second")
                + QByteArrayList { cancel() }) },
        { QStringLiteral("empty-file"),
            scene({ offer(0, { "empty.txt", "more.txt" }), begin(QStringLiteral("empty.txt"), 0), cancel() }) },
    };
}

TEST(FileTransferFuzzSeeds, AreCurrent)
{
    checkFuzzSeeds(QStringLiteral("fileTransfer"), fileTransferSeeds());
}

} // namespace
