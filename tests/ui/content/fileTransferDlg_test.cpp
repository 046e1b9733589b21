// The two sides of a file transfer over recording rooms, the sender's messages handed to the receiver
// as the room relays them: sizes as text, the offer, the paced chunks, the received files, the
// receiver's refusals of messages that do not fit the transfer, the names offered files land under and
// the folder the save chooser opens in.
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
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the sending and the receiving dialog in one process, each on its own recording room, with
// no network between them. The fixture's relay() decodes what the sender's room recorded and calls
// the receiver's methods with it. Nothing travels back by itself: a test reads the receiver's
// opcodes and calls the sender's methods in its place. A receiver is built with the offered names
// and the total, accepts through onDirectory, and then takes a begin and chunks for each file.
// Files land in temporary folders whose contents the tests compare.
constexpr uint64_t kSender = 501;
constexpr uint64_t kReceiver = 502;
constexpr uint16_t kTransfer = 77;

// Random bytes hardly shrink under compression, so packed chunks stay close to full size. The
// content differs from run to run, so tests compare against the array they got from here.
QByteArray randomBytes(int n)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A failed open is reported by EXPECT, since ASSERT cannot be used in a function that returns a
// value. The file is flushed and closed when it goes out of scope, before the caller uses the
// path.
QString put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The marker keeps a file that is not there apart from one that is empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The entries of a folder, hidden ones too, sorted by name.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Feeds the bytes to the receiver in chunks as the sender cuts them.
void sendInChunks(FileTransferDlg& receiver, const QByteArray& bytes)
{
    // Empty input sends no chunk at all, so a file of size zero consists of its begin alone. mid()
    // shortens the last piece to what is left.
    for (int at = 0; at < bytes.size(); at += FileTransferDlg::kChunkBytes) {
        // Each piece is compressed by itself, so the receiver can unpack a chunk without the ones
        // before it.
        const QByteArray packed = qCompress(bytes.mid(at, FileTransferDlg::kChunkBytes));
        receiver.writeChunk(uint16_t(packed.size()), reinterpret_cast<const uint8_t*>(packed.constData()));
    }
}

// The unit changes only above its limit: 1024 is still bytes and 1025 is 1 KB. KB is cut to whole
// numbers, so 2047 is 1 KB, while MB has two decimals.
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

// The quote and the backslash in the name each get a backslash in front, so the report stays valid
// JSON.
TEST(FileTransferSizes, TheReceivedFileReportEscapesTheName)
{
    EXPECT_EQ(FileTransferDlg::receivedFileReportText(12, QStringLiteral("a\"b\\c.txt")),
        QStringLiteral("{\"fromUserId\":12,\"fileName\":\"a\\\"b\\\\c.txt\"}"));
}

// The dialogs are declared after the rooms and so are destroyed before them, which matters because
// they hold the rooms' addresses. GoogleTest builds a new fixture for each test, but a test that
// loops over cases has to clear the recorded messages itself.
class FileTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(source.isValid());
        ASSERT_TRUE(target.isValid());
    }
    void makeSender(const QStringList& paths)
    {
        // The sender gets paths where the receiver gets bare names. The last argument picks the
        // side: true sends, false receives.
        sender = std::make_unique<FileTransferDlg>(
            &senderRoom, paths, kTransfer, kSender, kReceiver, QStringLiteral("Dev"), true);
    }
    void makeReceiver(const QStringList& names, int64_t total)
    {
        receiver = std::make_unique<FileTransferDlg>(
            &receiverRoom, names, kTransfer, kSender, kReceiver, QStringLiteral("Cara"), false);
        // The total is set apart from construction. It is the figure that the announced files are
        // later held to.
        receiver->setFileList(total);
    }
    // Hands the sender's new messages to the receiver as the room would; returns their opcodes.
    QList<uint16_t> relay()
    {
        QList<uint16_t> opcodes;
        // The index lives in the fixture, so a message is handed over once however often relay()
        // is called.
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
            // The payloads relayed here begin with sender, receiver and transfer id. These must be
            // read, in this order, before the fields of the single opcode.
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
                // The pointer is used up before msg goes out of scope at the end of this pass.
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
    // Index of the first sender message not yet handed over. A test that deals with the offer
    // itself moves it past the offer.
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
        // The name of the line edit inside Qt's own file dialog. A native system dialog would have
        // no such child, and the assertion below would stop the test.
        auto* field = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, c.first);
        QTest::keyClick(field, Qt::Key_Return);
        // The folder is kept with a slash at its end, so a file name can be appended directly.
        EXPECT_EQ(receiver->saveDirectory(), c.second + QLatin1Char('/')) << c.first.toStdString();
        EXPECT_EQ(receiverOpcodes(), QList<uint16_t> { OP_FILETRANSFER_ACCEPT }) << c.first.toStdString();
        receiver.reset();
    }
}

// Covers a file of several chunks, an empty one and one that cannot be opened in a single
// transfer. The missing file is logged once and does not stop the others.
TEST_F(FileTransferTest, FilesArriveWholeOneChunkPerReport)
{
    testsupport::LogCapture log;
    const QByteArray big = randomBytes(40 * 1024);
    // The last path is never created. It and the empty file add nothing to the size, so the title
    // shows 40 KB for big.bin alone.
    const QStringList paths { put(source.filePath(QStringLiteral("big.bin")), big),
        put(source.filePath(QStringLiteral("empty.txt")), QByteArray()), source.filePath(QStringLiteral("gone.txt")) };
    makeSender(paths);
    EXPECT_EQ(sender->titleText(), QStringLiteral("Send files to: Dev  Transfer size 40 KB"));
    QTest::mouseClick(sender->actionButton(), Qt::LeftButton);
    ASSERT_EQ(senderRoom.sent.size(), 1u);
    EXPECT_EQ(senderRoom.sent[0].opcode, OP_FILETRANSFER_OFFER);
    EXPECT_EQ(sender->statusLabel()->text(), QStringLiteral("Waiting for Dev to Accept."));
    // Skips the offer, because the receiver is built by hand from what the offer announced.
    relayed = 1;
    makeReceiver({ "big.bin", "empty.txt", "gone.txt" }, 40 * 1024);
    EXPECT_EQ(receiver->titleText(), QStringLiteral("Files from: Cara  Transfer size 40 KB"));
    EXPECT_TRUE(receiver->warningLabel()->isVisibleTo(receiver.get()));
    receiver->onDirectory(target.path());
    EXPECT_EQ(receiverOpcodes(), QList<uint16_t> { OP_FILETRANSFER_ACCEPT });

    sender->startSending();
    int reports = 0;
    // Each pass relays what was sent and then calls sendNextChunk in place of the receiver's
    // report. More than one chunk in a pass would mean the sender does not wait for reports. The
    // limit of 100 ends the test if the sender never closes.
    while (!sender->closing()) {
        const QList<uint16_t> went = relay();
        ASSERT_LE(went.count(OP_FILETRANSFER), 1) << "two chunks for one report";
        sender->sendNextChunk();
        ASSERT_LT(++reports, 100);
    }
    // The loop stops once the sender is closing, with the messages of its last step still waiting,
    // the closing one among them.
    relay();
    EXPECT_EQ(readAll(target.filePath(QStringLiteral("big.bin"))), big);
    EXPECT_TRUE(QFileInfo::exists(target.filePath(QStringLiteral("empty.txt"))));
    EXPECT_EQ(QFileInfo(target.filePath(QStringLiteral("empty.txt"))).size(), 0);
    EXPECT_EQ(log.count(QStringLiteral("Failed to open file.")), 1);
    // A complete transfer ends with the cancel opcode too, so the receiver has to close on it and
    // still keep the files that arrived whole.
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
    // A report that comes after the decline must send nothing: the offer stays the one recorded
    // message.
    sender->sendNextChunk();
    EXPECT_EQ(senderRoom.sent.size(), 1u);
}

// The first table feeds receivers that have not accepted, which ignore the message silently: they
// neither close nor answer. The second feeds receivers that have accepted, where a message that
// does not fit closes the transfer with a cancel.
TEST_F(FileTransferTest, MessagesThatDoNotFitTheTransferAreRefused)
{
    // Without a chosen folder, a bare file name would resolve against the current directory, so
    // that is where a stray file would show up.
    const QString cwdFile = QDir::current().filePath(QStringLiteral("a.txt"));
    // A file left by an earlier run would fail the checks below.
    QFile::remove(cwdFile);
    struct Case {
        const char* name;
        std::function<void(FileTransferDlg&)> feed;
        // Whether the receiver closes. In the second table a cancel must then be the last message
        // it sent.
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

    // The first four bytes are the length that qCompress declares, highest byte first: 0x06400000
    // is 104857600, which is 100 times 1048576. The stream behind it still holds one byte.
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
                // Eight bytes against the five announced.
                const QByteArray c = qCompress(QByteArray("too long"));
                r.writeChunk(uint16_t(c.size()), reinterpret_cast<const uint8_t*>(c.constData()));
            },
            true },
        { "chunk that does not decompress",
            [](FileTransferDlg& r) {
                r.startReceiving(QStringLiteral("a.txt"), 5);
                // The declared length is 5, as announced, so the size gives no ground for refusal.
                // What follows is not a zlib stream, and only unpacking can find that out.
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
        // The cases share one folder. A file left here would make the next onDirectory ask about
        // overwriting instead of accepting.
        QFile::remove(target.filePath(QStringLiteral("a.txt")));
    }
    EXPECT_FALSE(QFileInfo::exists(cwdFile));
}

// What a sender announces and sends is held to the total the user saw and accepted: a begin beyond what
// remains of it is refused before anything is written, and whatever did not arrive whole is removed.
TEST_F(FileTransferTest, NothingLandsBeyondTheAcceptedTotal)
{
    struct File {
        const char* name;
        // The size the begin states, which may differ from the bytes that follow it.
        int64_t announced;
        int sent; // bytes sent after the begin
    };
    struct Case {
        const char* name;
        // The total set on the receiver before it accepts.
        int64_t total;
        QList<File> files;
        bool cancels;
        // What the folder holds at the end, in name order as entriesOf lists it.
        QStringList kept;
    };
    // After a.bin takes 6 of 10, 4 remain, so a b.bin of 6 is refused and a.bin, being whole,
    // stays. 4 and 6 fill 10 exactly and pass. With a total of 20, a.bin stops at 4 of its 10
    // bytes, so the begin of b.bin removes it without ending the transfer. In the first case 20000
    // bytes still arrive after the refused begin, as two chunks, and must leave nothing behind.
    const Case cases[] = {
        { "a begin of 64 MB after an offer of 10 bytes", 10, { { "a.bin", int64_t(64) << 20, 20000 } }, true, {} },
        { "a second file beyond what remains", 10, { { "a.bin", 6, 6 }, { "b.bin", 6, 6 } }, true, { "a.bin" } },
        { "files that fill the total exactly", 10, { { "a.bin", 4, 4 }, { "b.bin", 6, 6 } }, false,
            { "a.bin", "b.bin" } },
        { "a negative total", -1, { { "a.bin", 0, 0 } }, true, {} },
        { "a new begin before the last file is whole", 20, { { "a.bin", 10, 4 }, { "b.bin", 6, 6 } }, false,
            { "b.bin" } },
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the listing shows only what this case left.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        receiverRoom.sent.clear();
        QStringList names;
        for (const File& f : c.files)
            names << QString::fromUtf8(f.name);
        makeReceiver(names, c.total);
        receiver->onDirectory(folder.path());
        QMap<QString, QByteArray> sent;
        for (const File& f : c.files) {
            const QByteArray bytes = randomBytes(f.sent);
            sent.insert(QString::fromUtf8(f.name), bytes);
            receiver->startReceiving(QString::fromUtf8(f.name), f.announced);
            sendInChunks(*receiver, bytes);
        }
        EXPECT_EQ(receiver->closing(), c.cancels) << c.name;
        if (c.cancels) {
            EXPECT_EQ(receiverOpcodes().last(), OP_FILETRANSFER_CANCEL) << c.name;
        }
        // For the negative total the bound is 0, so nothing may have been counted.
        EXPECT_LE(receiver->transferred(), qMax<int64_t>(c.total, 0)) << c.name;
        EXPECT_EQ(entriesOf(folder.path()), c.kept) << c.name;
        for (const QString& kept : c.kept)
            EXPECT_EQ(readAll(folder.filePath(kept)), sent.value(kept)) << c.name << " " << kept.toStdString();
        // Destroys the dialog while its folder still exists.
        receiver.reset();
    }
}

// An offered name lands under its part up to the first control character or line break, its last
// component, without leading dots; a name with nothing left is refused. Nothing lands beside the folder.
TEST_F(FileTransferTest, AnOfferedNameLandsInsideTheFolderAndNeverHidden)
{
    struct Case {
        QString offered;
        QString lands; // empty: refused
        QString shown; // in the receiving list
    };
    const QChar nul(0);
    // The cut at the control character comes before the last component is taken: "ok.txt", a line
    // break and "/../../.bashrc" give ok.txt, where the other order would give bashrc. Nothing is
    // left of "..", of "a/", whose last component is empty, or of a name that begins with a line
    // break. For refused names the list shows the offer up to the cut, so the first two appear
    // unchanged and the third is blank.
    const Case cases[] = {
        { QStringLiteral("report.pdf"), QStringLiteral("report.pdf"), QStringLiteral("report.pdf") },
        { QStringLiteral("report.pdf") + nul + QStringLiteral(".exe"), QStringLiteral("report.pdf"),
            QStringLiteral("report.pdf") },
        { QStringLiteral("two\nlines.txt"), QStringLiteral("two"), QStringLiteral("two") },
        { QStringLiteral("tab\there.txt"), QStringLiteral("tab"), QStringLiteral("tab") },
        { QStringLiteral("line") + QChar(0x2028) + QStringLiteral("break.txt"), QStringLiteral("line"),
            QStringLiteral("line") },
        { QStringLiteral("del") + QChar(0x7f) + QStringLiteral(".txt"), QStringLiteral("del"), QStringLiteral("del") },
        { QStringLiteral(".bashrc"), QStringLiteral("bashrc"), QStringLiteral("bashrc") },
        { QStringLiteral("...profile"), QStringLiteral("profile"), QStringLiteral("profile") },
        { QStringLiteral("../../escaped.txt"), QStringLiteral("escaped.txt"), QStringLiteral("escaped.txt") },
        { QStringLiteral("/etc/passwd"), QStringLiteral("passwd"), QStringLiteral("passwd") },
        { QStringLiteral("C:\\Users\\x\\run.bat"), QStringLiteral("run.bat"), QStringLiteral("run.bat") },
        { QStringLiteral("dir/.ssh"), QStringLiteral("ssh"), QStringLiteral("ssh") },
        { QStringLiteral("ok.txt\n/../../.bashrc"), QStringLiteral("ok.txt"), QStringLiteral("ok.txt") },
        { QStringLiteral(".."), QString(), QStringLiteral("..") },
        { QStringLiteral("a/"), QString(), QStringLiteral("a/") },
        { QStringLiteral("\nname"), QString(), QString() },
    };
    for (const Case& c : cases) {
        // Hex, because some of these names contain control characters that would garble a failure
        // message.
        const std::string label = c.offered.toUtf8().toHex().toStdString();
        EXPECT_EQ(FileTransferDlg::receivedFileName(c.offered), c.lands) << label;
        QTemporaryDir outer;
        ASSERT_TRUE(outer.isValid());
        // The save folder lies two levels down, so a name that climbed by "../../" would land in
        // outer, where the listing below would show it.
        ASSERT_TRUE(QDir(outer.path()).mkpath(QStringLiteral("inbox/deeper")));
        const QString inbox = QDir(outer.path()).filePath(QStringLiteral("inbox/deeper"));
        receiverRoom.sent.clear();
        makeReceiver({ c.offered }, 5);
        EXPECT_EQ(receiver->fileList()->item(0)->text(), c.shown) << label;
        receiver->onDirectory(inbox);
        receiver->startReceiving(c.offered, 5);
        // Five bytes, equal to both the announced size and the total, so a file whose name is
        // accepted arrives whole.
        sendInChunks(*receiver, "hello");
        EXPECT_EQ(receiver->closing(), c.lands.isEmpty()) << label;
        EXPECT_EQ(entriesOf(inbox), c.lands.isEmpty() ? QStringList() : QStringList { c.lands }) << label;
        if (!c.lands.isEmpty()) {
            EXPECT_EQ(readAll(QDir(inbox).filePath(c.lands)), QByteArray("hello")) << label;
        }
        EXPECT_EQ(entriesOf(outer.path()), QStringList { QStringLiteral("inbox") }) << label;
        EXPECT_EQ(
            entriesOf(QDir(outer.path()).filePath(QStringLiteral("inbox"))), QStringList { QStringLiteral("deeper") })
            << label;
        receiver.reset();
    }
}

// "Select Save Directory" opens in the user's home, then in the folder the last transfer went to while that
// folder is there.
TEST_F(FileTransferTest, TheSaveChooserOpensInTheHomeThenInTheLastFolder)
{
    // The last folder is shared by all dialogs of the process, so one left by an earlier test
    // would change where the first chooser opens.
    FileTransferDlg::setLastSaveDirectory(QString());
    // If the two were the same, a chooser that opened in the current directory would look right.
    ASSERT_NE(QDir::currentPath(), QDir::homePath());
    ASSERT_TRUE(QDir(target.path()).mkpath(QStringLiteral("inbox")));
    const QString inbox = QDir(target.path()).absoluteFilePath(QStringLiteral("inbox"));
    // The receiver stays alive after the call so that the caller can go on using its chooser. The
    // caller resets it.
    const auto chooserOpensIn = [&]() -> QString {
        receiverRoom.sent.clear();
        makeReceiver({ "a.txt" }, 10);
        QTest::mouseClick(receiver->actionButton(), Qt::LeftButton);
        QFileDialog* chooser = receiver->directoryChooser();
        return chooser ? chooser->directory().absolutePath() : QStringLiteral("<no chooser>");
    };
    EXPECT_EQ(chooserOpensIn(), QDir::homePath());
    auto* field = receiver->directoryChooser()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, inbox);
    QTest::keyClick(field, Qt::Key_Return);
    // Accepting into this folder is what makes it the last one. The next chooser belongs to a new
    // dialog and still opens there.
    ASSERT_EQ(receiver->saveDirectory(), inbox + QLatin1Char('/'));
    receiver.reset();

    EXPECT_EQ(chooserOpensIn(), inbox);
    receiver.reset();

    // A remembered folder that has gone is passed over for the home.
    ASSERT_TRUE(QDir(inbox).removeRecursively());
    EXPECT_EQ(chooserOpensIn(), QDir::homePath());
}

// With a total of 0 a share cannot be worked out by division, so it has to read 100. The empty
// file exists after its begin alone, and of the two names one is left to receive.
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
    // The question asks about the file a name lands on, not the name as offered.
    const std::pair<const char*, const char*> cases[] = { { "a.txt", "a.txt" }, { ".bashrc", "bashrc" } };
    for (const auto& [offered, existing] : cases) {
        receiverRoom.sent.clear();
        // For the second case the existing file is bashrc while the offer says .bashrc, so
        // comparing the offered name with the folder would miss the clash.
        put(target.filePath(QString::fromUtf8(existing)), "keep me");
        makeReceiver({ QString::fromUtf8(offered) }, 3);
        receiver->show();
        receiver->onDirectory(target.path());
        auto* question = receiver->findChild<VBasicDialog*>(QStringLiteral("overwriteQuestion"));
        ASSERT_NE(question, nullptr) << offered;
        // No acceptance goes out while the question is open, so the sender cannot start yet.
        EXPECT_TRUE(receiverRoom.sent.empty()) << offered;
        question->reject();
        EXPECT_TRUE(receiver->closing()) << offered;
        EXPECT_FALSE(receiver->accepted()) << offered;
        // Rejecting the question sends exactly one message and leaves the transfer unaccepted.
        ASSERT_EQ(receiverOpcodes().size(), 1) << offered;
        EXPECT_EQ(readAll(target.filePath(QString::fromUtf8(existing))), QByteArray("keep me")) << offered;
        receiver.reset();
    }
}

TEST_F(FileTransferTest, TheProgressLineDividesByOneInTheFirstSecond)
{
    // Static, so that the clock lambda can read it without a capture. It is set again below
    // because a static is initialised only once.
    static qint64 now = 0;
    now = 5000;
    makeSender({ put(source.filePath(QStringLiteral("a.bin")), randomBytes(32000)) });
    sender->setClockForTest([] { return now; });
    sender->startSending();
    // startSending sends the first chunk at once, without waiting for a report: 16000 of the 32000
    // bytes.
    ASSERT_EQ(sender->transferred(), 16000);
    // The two figures use different units: 16000 bytes are 15 KB at 1024 a KB, cut to a whole
    // number, while the rate divides by 1000 and gives 16.00.
    now += 400;
    sender->metricTimer();
    // 16000 bytes in under a second count as 16000 a second: one second left for the other 16000.
    EXPECT_EQ(sender->metricLabel()->text(),
        QStringLiteral("Sent: 15 KB     Rate: 16.00 kbs     Estimated time left: 0:00:01"));
}

} // namespace
