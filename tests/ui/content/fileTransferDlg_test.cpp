// The two sides of a file transfer over recording rooms, the sender's messages handed to the receiver
// as the room relays them: sizes as text, the offer, the paced chunks, the received files, and the
// receiver's refusals of messages that do not fit the transfer.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "support/logCapture.h"
#include "support/recordingRoomApi.h"
#include "ui/content/fileTransferDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr uint64_t kSender = 501;
constexpr uint64_t kReceiver = 502;
constexpr uint16_t kTransfer = 77;

QByteArray randomBytes(int n)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QString put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(FileTransferSizes, AsATable)
{
    const std::pair<int64_t, const char*> cases[] = {
        { 0, "0 bytes" },
        { 1024, "1024 bytes" },
        { 1025, "1 KB" },
        { 2047, "1 KB" },
        { 1048576, "1024 KB" },
        { 1048577, "1.00 MB" },
        { 3 * 1048576, "3.00 MB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileTransferDlg::formatSize(c.first), QString::fromUtf8(c.second)) << c.first;
}

TEST(FileTransferSizes, TheReceivedFileReportEscapesTheName)
{
    EXPECT_EQ(FileTransferDlg::receivedFileReportText(12, QStringLiteral("a\"b\\c.txt")),
        QStringLiteral("{\"fromUserId\":12,\"fileName\":\"a\\\"b\\\\c.txt\"}"));
}

class FileTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(source.isValid());
        ASSERT_TRUE(target.isValid());
    }
    void makeSender(const QStringList& paths)
    {
        sender = std::make_unique<FileTransferDlg>(
            &senderRoom, paths, kTransfer, kSender, kReceiver, QStringLiteral("Dev"), true);
    }
    void makeReceiver(const QStringList& names, int64_t total)
    {
        receiver = std::make_unique<FileTransferDlg>(
            &receiverRoom, names, kTransfer, kSender, kReceiver, QStringLiteral("Cara"), false);
        receiver->setFileList(total);
    }
    // Hands the sender's new messages to the receiver as the room would; returns their opcodes.
    QList<uint16_t> relay()
    {
        QList<uint16_t> opcodes;
        for (; relayed < senderRoom.sent.size(); ++relayed) {
            const SentRoomMessage& m = senderRoom.sent[relayed];
            opcodes << m.opcode;
            EXPECT_EQ(m.value, kTransfer);
            ObjMsg msg(reinterpret_cast<const uint8_t*>(m.bytes.constData()), int32_t(m.bytes.size()));
            msg.rewindPayload();
            uint64_t from = 0;
            uint64_t to = 0;
            uint16_t id = 0;
            msg.readU64(from);
            msg.readU64(to);
            msg.readU16(id);
            EXPECT_TRUE(receiver->matches(from, to, id));
            if (m.opcode == OP_FILETRANSFER_BEGIN) {
                const QString name = msg.readString();
                int64_t size = 0;
                msg.readInt64(size);
                receiver->startReceiving(name, size);
            } else if (m.opcode == OP_FILETRANSFER) {
                uint16_t n = 0;
                msg.readU16(n);
                const uint8_t* bytes = nullptr;
                msg.readView(n, bytes);
                receiver->writeChunk(n, bytes);
            } else if (m.opcode == OP_FILETRANSFER_CANCEL) {
                receiver->cancelTransfer();
            }
        }
        return opcodes;
    }
    QList<uint16_t> receiverOpcodes() const
    {
        QList<uint16_t> out;
        for (const SentRoomMessage& m : receiverRoom.sent)
            out << m.opcode;
        return out;
    }
    static QByteArray chunkOf(const QByteArray& plain) { return qCompress(plain); }

    QTemporaryDir source;
    QTemporaryDir target;
    RecordingRoomApi senderRoom { kSender };
    RecordingRoomApi receiverRoom { kReceiver };
    std::unique_ptr<FileTransferDlg> sender;
    std::unique_ptr<FileTransferDlg> receiver;
    size_t relayed = 0;
};

TEST_F(FileTransferTest, AcceptedFilesGoToTheFolderChosenInTheChooser)
{
    // The folder typed into the chooser, or, with nothing typed, the one it shows.
    ASSERT_TRUE(QDir(target.path()).mkpath(QStringLiteral("inbox")));
    const QString inbox = QDir(target.path()).absoluteFilePath(QStringLiteral("inbox"));
    const std::pair<QString, QString> cases[] = { { inbox, inbox }, { QString(), QDir(target.path()).absolutePath() } };
    for (const auto& c : cases) {
        receiverRoom.sent.clear();
        makeReceiver({ "a.txt" }, 10);
        QTest::mouseClick(receiver->actionButton(), Qt::LeftButton);
        QFileDialog* chooser = receiver->directoryChooser();
        ASSERT_NE(chooser, nullptr);
        chooser->setDirectory(target.path());
        auto* field = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, c.first);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(receiver->saveDirectory(), c.second + QLatin1Char('/')) << c.first.toStdString();
        EXPECT_EQ(receiverOpcodes(), QList<uint16_t> { OP_FILETRANSFER_ACCEPT }) << c.first.toStdString();
        receiver.reset();
    }
}

TEST_F(FileTransferTest, FilesArriveWholeOneChunkPerReport)
{
    testsupport::LogCapture log;
    const QByteArray big = randomBytes(40 * 1024);
    const QStringList paths { put(source.filePath(QStringLiteral("big.bin")), big),
        put(source.filePath(QStringLiteral("empty.txt")), QByteArray()), source.filePath(QStringLiteral("gone.txt")) };
    makeSender(paths);
    EXPECT_EQ(sender->titleText(), QStringLiteral("Send files to: Dev  Transfer size 40 KB"));
    QTest::mouseClick(sender->actionButton(), Qt::LeftButton);
    ASSERT_EQ(senderRoom.sent.size(), 1u);
    EXPECT_EQ(senderRoom.sent[0].opcode, OP_FILETRANSFER_OFFER);
    EXPECT_EQ(sender->statusLabel()->text(), QStringLiteral("Waiting for Dev to Accept."));
    relayed = 1;
    makeReceiver({ "big.bin", "empty.txt", "gone.txt" }, 40 * 1024);
    EXPECT_EQ(receiver->titleText(), QStringLiteral("Files from: Cara  Transfer size 40 KB"));
    EXPECT_TRUE(receiver->warningLabel()->isVisibleTo(receiver.get()));
    receiver->onDirectory(target.path());
    EXPECT_EQ(receiverOpcodes(), QList<uint16_t> { OP_FILETRANSFER_ACCEPT });

    sender->startSending();
    int reports = 0;
    while (!sender->closing()) {
        const QList<uint16_t> went = relay();
        ASSERT_LE(went.count(OP_FILETRANSFER), 1) << "two chunks for one report";
        sender->sendNextChunk();
        ASSERT_LT(++reports, 100);
    }
    relay();
    EXPECT_EQ(readAll(target.filePath(QStringLiteral("big.bin"))), big);
    EXPECT_TRUE(QFileInfo::exists(target.filePath(QStringLiteral("empty.txt"))));
    EXPECT_EQ(QFileInfo(target.filePath(QStringLiteral("empty.txt"))).size(), 0);
    EXPECT_EQ(log.count(QStringLiteral("Failed to open file.")), 1);
    EXPECT_EQ(senderRoom.sent.back().opcode, OP_FILETRANSFER_CANCEL);
    EXPECT_TRUE(receiver->closing());
    EXPECT_EQ(receiver->transferred(), receiver->totalSize());
    // 40 KB: three chunks of 16000 bytes at most.
    int chunks = 0;
    for (const SentRoomMessage& m : senderRoom.sent)
        chunks += m.opcode == OP_FILETRANSFER;
    EXPECT_EQ(chunks, 3);
}

TEST_F(FileTransferTest, ADeclineShowsCloseAndTheSenderSendsNoChunk)
{
    makeSender({ put(source.filePath(QStringLiteral("a.txt")), "a") });
    QTest::mouseClick(sender->actionButton(), Qt::LeftButton);
    sender->onDeclined();
    EXPECT_EQ(sender->countLabel()->text(), QStringLiteral("Dev has declined your file transfer."));
    EXPECT_EQ(sender->cancelButton()->text(), QStringLiteral("Close"));
    sender->sendNextChunk();
    EXPECT_EQ(senderRoom.sent.size(), 1u);
}

TEST_F(FileTransferTest, MessagesThatDoNotFitTheTransferAreRefused)
{
    const QString cwdFile = QDir::current().filePath(QStringLiteral("a.txt"));
    QFile::remove(cwdFile);
    struct Case {
        const char* name;
        std::function<void(FileTransferDlg&)> feed;
        bool cancels;
    };
    const Case cases[] = {
        { "begin before acceptance", [](FileTransferDlg& r) { r.startReceiving(QStringLiteral("a.txt"), 5); }, false },
        { "chunk before acceptance",
            [](FileTransferDlg& r) {
                const QByteArray c = qCompress(QByteArray("hello"));
                r.writeChunk(uint16_t(c.size()), reinterpret_cast<const uint8_t*>(c.constData()));
            },
            false },
    };
    for (const Case& c : cases) {
        receiverRoom.sent.clear();
        makeReceiver({ "a.txt" }, 5);
        c.feed(*receiver);
        EXPECT_EQ(receiver->closing(), c.cancels) << c.name;
        EXPECT_TRUE(receiverRoom.sent.empty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(cwdFile)) << c.name;
    }

    const QByteArray hundredMb = [] {
        QByteArray c = qCompress(QByteArray("x"));
        c[0] = char(0x06);
        c[1] = char(0x40);
        c[2] = 0;
        c[3] = 0; // declares 100 MB
        return c;
    }();
    const Case accepted[] = {
        { "begin of a name not offered", [](FileTransferDlg& r) { r.startReceiving(QStringLiteral("other.txt"), 5); },
            true },
        { "begin with directories keeps the last part",
            [](FileTransferDlg& r) { r.startReceiving(QStringLiteral("../../a.txt"), 5); }, false },
        { "chunk declaring 100 MB",
            [&](FileTransferDlg& r) {
                r.startReceiving(QStringLiteral("a.txt"), 5);
                r.writeChunk(uint16_t(hundredMb.size()), reinterpret_cast<const uint8_t*>(hundredMb.constData()));
            },
            true },
        { "chunk past the announced size",
            [](FileTransferDlg& r) {
                r.startReceiving(QStringLiteral("a.txt"), 5);
                const QByteArray c = qCompress(QByteArray("too long"));
                r.writeChunk(uint16_t(c.size()), reinterpret_cast<const uint8_t*>(c.constData()));
            },
            true },
        { "chunk that does not decompress",
            [](FileTransferDlg& r) {
                r.startReceiving(QStringLiteral("a.txt"), 5);
                const QByteArray c = QByteArray::fromHex("00000005ffffffff");
                r.writeChunk(uint16_t(c.size()), reinterpret_cast<const uint8_t*>(c.constData()));
            },
            true },
    };
    for (const Case& c : accepted) {
        receiverRoom.sent.clear();
        makeReceiver({ "a.txt" }, 5);
        receiver->onDirectory(target.path());
        c.feed(*receiver);
        EXPECT_EQ(receiver->closing(), c.cancels) << c.name;
        if (c.cancels) {
            EXPECT_EQ(receiverOpcodes().last(), OP_FILETRANSFER_CANCEL) << c.name;
            EXPECT_FALSE(QFileInfo::exists(target.filePath(QStringLiteral("a.txt")))) << c.name;
        }
        EXPECT_FALSE(QFileInfo::exists(target.filePath(QStringLiteral("other.txt")))) << c.name;
        QFile::remove(target.filePath(QStringLiteral("a.txt")));
    }
    EXPECT_FALSE(QFileInfo::exists(cwdFile));
}

TEST_F(FileTransferTest, ABeginOfSizeZeroShowsAHundredPercent)
{
    makeReceiver({ "nothing.txt", "more.txt" }, 0);
    receiver->onDirectory(target.path());
    receiver->startReceiving(QStringLiteral("nothing.txt"), 0);
    EXPECT_EQ(receiver->percent(), 100);
    EXPECT_EQ(receiver->statusLabel()->text(), QStringLiteral("Transferring: 100% of nothing.txt"));
    EXPECT_TRUE(QFileInfo::exists(target.filePath(QStringLiteral("nothing.txt"))));
    EXPECT_EQ(receiver->countLabel()->text(), QStringLiteral("Files to receive: 1"));
    EXPECT_FALSE(receiver->closing());
}

TEST_F(FileTransferTest, ExistingNamesAskBeforeOverwritingAndCancelOverwritesNothing)
{
    put(target.filePath(QStringLiteral("a.txt")), "keep me");
    makeReceiver({ "a.txt" }, 3);
    receiver->show();
    receiver->onDirectory(target.path());
    auto* question = receiver->findChild<VBasicDialog*>(QStringLiteral("overwriteQuestion"));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(receiverRoom.sent.empty());
    question->reject();
    EXPECT_TRUE(receiver->closing());
    EXPECT_FALSE(receiver->accepted());
    ASSERT_EQ(receiverOpcodes().size(), 1);
    EXPECT_EQ(readAll(target.filePath(QStringLiteral("a.txt"))), QByteArray("keep me"));
}

TEST_F(FileTransferTest, TheProgressLineDividesByOneInTheFirstSecond)
{
    static qint64 now = 0;
    now = 5000;
    makeSender({ put(source.filePath(QStringLiteral("a.bin")), randomBytes(32000)) });
    sender->setClockForTest([] { return now; });
    sender->startSending();
    ASSERT_EQ(sender->transferred(), 16000);
    now += 400;
    sender->metricTimer();
    // 16000 bytes in under a second count as 16000 a second: one second left for the other 16000.
    EXPECT_EQ(sender->metricLabel()->text(),
        QStringLiteral("Sent: 15 KB     Rate: 16.00 kbs     Estimated time left: 0:00:01"));
}

} // namespace
