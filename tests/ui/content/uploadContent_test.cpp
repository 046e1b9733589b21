// The upload dialog over a recording room: names and texts, what each kind of file becomes, the begin
// message and the slices (one per drained-queue report), skipped files, cancelling, the storage refusal,
// and the client's data and item files.
#include "base/objMsg.h"
#include "protocol/dataResultLimit.h"
#include "protocol/opcodes.h"
#include "protocol/stream.h"
#include "store/annotation.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/jsonCollabItems.h"
#include "support/logCapture.h"
#include "support/recordingRoomApi.h"
#include "ui/content/contentFiles.h"
#include "ui/content/uploadContentDlg.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The stream number given to the dialog. The tests expect it back in the first two bytes of the
// upload messages and as the value of the placement message, so a message sent on another stream
// fails them.
constexpr uint16_t kStream = 41;
// The code at the start of an OP_CONTENT payload that marks an added subitem. The picture test
// picks out the placement by it and passes over other content messages.
constexpr uint16_t kAddSubItem = 86;

// Returns the path so that a list of files can be built in place. The QFile closes when it goes
// out of scope, so the bytes are on disk before a dialog reads them. The check is an EXPECT
// because ASSERT cannot be used in a function that returns a value.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Random content makes a byte comparison notice slices that were lost, doubled or put together in
// the wrong order, which a constant fill would hide.
QByteArray randomBytes(int n)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QByteArray pngBytes(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    // The buffer writes straight into png through the pointer, so png has to be declared first and
    // outlive it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

struct Upload {
    uint16_t opcode;
    uint16_t stream;
    QByteArray body; // the total (begin) or the decompressed slice
};

// The upload messages sent, decoded.
QList<Upload> uploadsOf(const RecordingRoomApi& room)
{
    // Walks the recorded messages in sending order and keeps that order, which arrivedItems needs
    // to put files back together. Opcodes other than begin, slice and cancel are passed over.
    QList<Upload> out;
    for (const SentRoomMessage& m : room.sent) {
        if (m.opcode != OP_CONTENT_UPLOAD_BEGIN && m.opcode != OP_CONTENT_UPLOAD
            && m.opcode != OP_CONTENT_UPLOAD_CANCEL)
            continue;
        const QByteArray p = m.payload();
        // The stream number comes first, high byte first: 41 arrives as 0 and 41. The uchar casts
        // keep a byte of 128 or more from turning negative where char is signed, which would spoil
        // the combined value.
        Upload u { m.opcode, uint16_t((uchar(p[0]) << 8) | uchar(p[1])), {} };
        if (m.opcode == OP_CONTENT_UPLOAD) {
            // A slice carries a second 16-bit number, the count of compressed bytes after this
            // four-byte head. It has to match what is really there, so a slice cut short or padded
            // is noticed before it is decompressed.
            const int n = (uchar(p[2]) << 8) | uchar(p[3]);
            EXPECT_EQ(n, p.size() - 4);
            u.body = qUncompress(p.mid(4));
        } else {
            u.body = p.mid(2);
        }
        out << u;
    }
    return out;
}

// The comparison adds 0 or 1 for each message.
int countOf(const QList<Upload>& list, uint16_t opcode)
{
    int n = 0;
    for (const Upload& u : list)
        n += u.opcode == opcode;
    return n;
}

// The item messages that went whole, read back as the room would.
struct Arrived {
    DBItem item;
    bool thumbnail = false;
    // Filled in only when thumbnail is true; otherwise it keeps its default state.
    DBSubItem thumb;
    DBData data;
};
// Rebuilds messages by joining slices after a begin until the announced total is reached. This
// relies on files going one at a time. A file that was cancelled, or whose slices never add up to
// its total, gives no entry, so the size of the list counts the files that went completely.
QList<Arrived> arrivedItems(const RecordingRoomApi& room)
{
    QList<Arrived> out;
    QByteArray whole;
    quint32 total = 0;
    for (const Upload& u : uploadsOf(room)) {
        if (u.opcode == OP_CONTENT_UPLOAD_BEGIN) {
            // The announced total is a 32-bit number, high byte first, which is how QDataStream
            // reads by default.
            QDataStream in(u.body);
            in >> total;
            // Drops whatever a cancelled file left behind, so its slices cannot be counted towards
            // the next one.
            whole.clear();
        } else if (u.opcode == OP_CONTENT_UPLOAD) {
            whole += u.body;
            // The total counts decompressed bytes, so it is compared with the joined slices and
            // not with what travelled. The match must be exact: slices that run past the total
            // give no item, and the tests' counts then fail.
            if (quint32(whole.size()) == total) {
                ObjMsg msg(reinterpret_cast<const uint8_t*>(whole.constData()), int32_t(whole.size()));
                msg.rewindPayload();
                // The reading order is the message's layout: the item, a flag byte, the thumbnail
                // if the flag is 1, then the data. Reading the thumbnail without looking at the
                // flag would shift everything after it.
                Arrived a;
                EXPECT_TRUE(a.item.read(msg));
                uint8_t flag = 0;
                msg.readU8(flag);
                a.thumbnail = flag == 1;
                if (a.thumbnail) {
                    EXPECT_TRUE(a.thumb.read(msg));
                }
                EXPECT_TRUE(a.data.read(msg));
                // Bytes left over would mean that the sender wrote a field not read here.
                EXPECT_EQ(msg.remaining(), 0);
                out << a;
            }
        }
    }
    return out;
}

// Finds the label by its object name. If there is none, the result is an empty string, so a
// comparison with the expected title fails instead of a null pointer being followed.
QString titleOf(const QDialog* dialog)
{
    const auto* label = dialog->findChild<QLabel*>(QStringLiteral("label_titleText"));
    return label ? label->text() : QString();
}

// The room reports removed items too.
class WatchingRoom : public RecordingRoomApi {
public:
    // These two overrides do not pass the call on, so whatever the base class does for them does
    // not happen in this room. The lists belong to this class and stay filled when a test clears
    // the base class's records.
    void onItemRemoved(const Guid& itemId) override { removed << itemId; }
    void onAddContentItem(const DBItem& item) override { added << item.itemID; }
    QList<Guid> removed;
    QList<Guid> added;
};

class UploadDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a directory to write to.
        ASSERT_TRUE(dir.isValid());
        // The number shows up again in the import's log line, which one of the tests compares word
        // for word.
        room.setRoomIdForTest(6001);
    }
    // Replaces any earlier dialog. The sort index is the place of the first file's item: with 3 a
    // single file lands at 3, and with 0 nine files land at 0 to 8.
    UploadContentDlg* makeDialog(quint16 sortIndex = 3)
    {
        dialog.reset(new UploadContentDlg(&room, nullptr, folder, sortIndex, kStream));
        return dialog.get();
    }
    // Drives the dialog as the room link's reports would, until it ends.
    void drain(int limit = 100000)
    {
        // The limit turns a dialog that never ends into a failed test instead of a hang.
        for (int i = 0; i < limit && !dialog->closing(); ++i)
            dialog->sendNextChunk();
        // This leaves drain alone and not the test that called it, so the calling test goes on to
        // its own checks even after a failure here.
        ASSERT_TRUE(dialog->closing());
    }
    QTemporaryDir dir;
    WatchingRoom room;
    Guid folder = Guid::generate();
    // Declared last so that it is destroyed first: the dialog was given a pointer to room, which
    // must still exist while the dialog goes away.
    std::unique_ptr<UploadContentDlg> dialog;
};

TEST(UploadNames, DisplayNamesAsATable)
{
    // 65 letters and a five-character ending make 70 characters, over the limit of 62. The cut
    // comes out of the middle: 57 letters are kept and the ending stays whole, 57 + 5 = 62.
    const QString longDocx = QString(70 - 5, QLatin1Char('n')) + QStringLiteral(".docx");
    const QString cut = UploadContentDlg::displayName(QStringLiteral("/home/u/") + longDocx);
    EXPECT_EQ(cut.size(), 62);
    EXPECT_TRUE(cut.endsWith(QLatin1String(".docx")));
    EXPECT_EQ(cut, QString(57, QLatin1Char('n')) + QStringLiteral(".docx"));
    struct Case {
        const char* path;
        const char* shown;
    };
    // Both kinds of slash end a folder, and a colon in the name itself becomes a dash. The colon
    // of C: goes with the folder part. A path whose one slash is at the very start is shown whole.
    const Case cases[] = {
        { "/tmp/a:b.txt", "a-b.txt" },
        { "C:\\docs\\plan.doc", "plan.doc" },
        { "/only", "/only" },
        { "rel/dir/x.png", "x.png" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(UploadContentDlg::displayName(QString::fromUtf8(c.path)), QString::fromUtf8(c.shown)) << c.path;
    // No ending: the first 62 characters; the colon kept when asked.
    EXPECT_EQ(UploadContentDlg::displayName(QString(80, QLatin1Char('z'))), QString(62, QLatin1Char('z')));
    EXPECT_EQ(UploadContentDlg::displayName(QStringLiteral("/t/a:b.csv"), false), QStringLiteral("a:b.csv"));
}

TEST(UploadNames, SentAndRateTexts)
{
    // The change of unit comes above 1048576 and not at it: exactly that many bytes still read as
    // 1024.00 KB, and one more gives 1.00 MB.
    EXPECT_EQ(UploadContentDlg::sentText(1048576), QStringLiteral("1024.00 KB"));
    EXPECT_EQ(UploadContentDlg::sentText(1048577), QStringLiteral("1.00 MB"));
    EXPECT_EQ(UploadContentDlg::sentText(0), QStringLiteral("0.00 KB"));
    EXPECT_EQ(UploadContentDlg::rateText(2048), QStringLiteral("2.00 KBps"));
    EXPECT_EQ(UploadContentDlg::rateText(3 * 1048576), QStringLiteral("3.00 MBps"));
}

TEST_F(UploadDialogTest, TitleCountsQueuedFilesAndTheirSize)
{
    QStringList paths;
    for (int mib : { 1, 2, 3 }) {
        const QString path = dir.filePath(QStringLiteral("f%1.bin").arg(mib));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Setting the length is enough, since the title needs sizes and not content: 1 + 2 + 3
        // times 1048576 bytes is the 6.0 MB expected below.
        ASSERT_TRUE(file.resize(qint64(mib) * 1048576));
        paths << path;
    }
    makeDialog()->appendFiles(paths);
    EXPECT_EQ(titleOf(dialog.get()), QStringLiteral("Upload 3 files. Size 6.0 MB"));
    EXPECT_EQ(dialog->countLabel()->text(), QStringLiteral("Files to upload: 3"));
    // Adding files just queues them; sending waits for the upload to begin.
    EXPECT_TRUE(room.sent.empty());
}

TEST_F(UploadDialogTest, MetricsDivideByOneInTheFirstSecond)
{
    // Static, so the lambda can read it without a capture. It is set again on the next line
    // because its value outlives one run of the test.
    static qint64 now = 0;
    now = 10000;
    makeDialog()->setClockForTest([] { return now; });
    const QStringList paths { writeFile(dir, QStringLiteral("a.bin"), randomBytes(20000)),
        writeFile(dir, QStringLiteral("b.bin"), randomBytes(20000)) };
    dialog->beginUpload(paths);
    // The first slice went with the begin message: 16000 of the 40000 planned bytes.
    ASSERT_EQ(dialog->bytesSent(), 16000);
    // The 24000 bytes left at 16000 a second would take 1.5 seconds; the fraction is dropped and
    // the line shows 0:00:01.
    now += 500;
    dialog->metricTimer();
    // Half a second counts as one: 16000 bytes a second leave 24000 bytes for 1 second.
    EXPECT_TRUE(dialog->metricsLabel()->text().endsWith(QLatin1String("Estimated time left: 0:00:01")))
        << dialog->metricsLabel()->text().toStdString();
    EXPECT_TRUE(dialog->metricsLabel()->text().startsWith(QLatin1String("Sent: ")));
    // Two different rates meet in this line. The time left uses the average since the start, 16000
    // bytes over 2 seconds, while the rate shown covers the time since the last tick and is
    // therefore zero.
    now += 2000;
    dialog->metricTimer();
    // 2.5 s whole: 2 s, 8000 bytes a second, 3 seconds left; nothing was sent since the last tick.
    EXPECT_TRUE(dialog->metricsLabel()->text().contains(QLatin1String("Rate: 0.00 KBps     ")))
        << dialog->metricsLabel()->text().toStdString();
    EXPECT_TRUE(dialog->metricsLabel()->text().endsWith(QLatin1String("Estimated time left: 0:00:03")));
    EXPECT_EQ(dialog->metricsTimer()->interval(), 1000);
    EXPECT_TRUE(dialog->metricsTimer()->isActive());
}

TEST_F(UploadDialogTest, AFiveMegabyteFileGoesAsBeginThenOneSlicePerReport)
{
    const QByteArray bytes = randomBytes(5 * 1000 * 1000);
    makeDialog()->beginUpload({ writeFile(dir, QStringLiteral("big.bin"), bytes) });
    QList<Upload> sent = uploadsOf(room);
    // Beginning sends two messages at once: the announcement and the first slice. Everything after
    // that waits for a report.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].opcode, OP_CONTENT_UPLOAD_BEGIN);
    EXPECT_EQ(sent[0].stream, kStream);
    EXPECT_EQ(sent[1].opcode, OP_CONTENT_UPLOAD);
    int reports = 0;
    while (!dialog->closing()) {
        const int before = countOf(uploadsOf(room), OP_CONTENT_UPLOAD);
        dialog->sendNextChunk();
        ++reports;
        const int after = countOf(uploadsOf(room), OP_CONTENT_UPLOAD);
        // Never two slices for one report.
        ASSERT_LE(after - before, 1);
        // Stops a dialog that never ends. 5000000 bytes at 16000 a slice take a little over 312
        // slices, so 1000 reports leave plenty of room.
        ASSERT_LT(reports, 1000);
    }
    sent = uploadsOf(room);
    QDataStream in(sent[0].body);
    quint32 total = 0;
    in >> total;
    qint64 sum = 0;
    for (const Upload& u : sent) {
        if (u.opcode != OP_CONTENT_UPLOAD)
            continue;
        EXPECT_LE(u.body.size(), 16000);
        EXPECT_EQ(u.stream, kStream);
        sum += u.body.size();
    }
    EXPECT_EQ(sum, qint64(total));
    // The message holds the item's fields as well as the file's bytes, so the total is larger than
    // the file.
    EXPECT_GT(total, quint32(bytes.size()));
    // Rounds up, which means slices are filled before another is started. A total of 5000200, for
    // example, gives 313 slices, the last one partly filled.
    EXPECT_EQ(countOf(sent, OP_CONTENT_UPLOAD), int((total + 15999) / 16000));
    const QList<Arrived> arrived = arrivedItems(room);
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(arrived[0].item.type, 3);
    EXPECT_EQ(arrived[0].item.name, QStringLiteral("big.bin"));
    EXPECT_EQ(arrived[0].item.parentID, folder);
    EXPECT_EQ(arrived[0].item.sortIdx, 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(arrived[0].data.blob), arrived[0].data.size), bytes);
    // The dialog reported the item added once it was whole, and ended.
    EXPECT_TRUE(room.called(QStringLiteral("onContentReceived")));
}

TEST_F(UploadDialogTest, EachKindOfFileBecomesItsItem)
{
    const QByteArray text("plain words\n");
    const QByteArray notes("<html><head><title>Ostrel Palvek Notes</title></head><body>n</body></html>");
    TimerItem timer;
    // An id of its own lets the loop below show that the uploaded copy gets a new one instead of
    // taking over the id stored in the file.
    timer.itemID = Guid::generate();
    timer.dataID = Guid::generate();
    timer.name = QStringLiteral("Countdown");
    timer.duration = 7;
    timer.displayArea = TimerItem::kLeftArea;
    ASSERT_TRUE(writeItemFile(dir.filePath(QStringLiteral("t.json")), timer.name, timer));
    const QString tableFile = writeDataStreamFile(dir.filePath(QStringLiteral("s")), QByteArray("cells"), 24);
    ASSERT_FALSE(tableFile.isEmpty());
    const QByteArray docBytes = QByteArray("document");
    const QString typed = writeDataStreamFile(dir.filePath(QStringLiteral("Report")), docBytes, 3);
    // The ending in capitals shows that data files are recognised whatever the case. The type 3
    // stored in the file, and not its name, decides the item's type.
    ASSERT_TRUE(QFile::rename(typed, dir.filePath(QStringLiteral("Report.PALVEK"))));
    // The order has to match the expected table below, as the two are compared by position.
    // REPORT.HTML and other.json are there to go as plain files: the first has its ending in
    // capitals, the second is valid JSON but no exported item.
    const QStringList paths { writeFile(dir, QStringLiteral("a.txt"), text),
        writeFile(dir, QStringLiteral("notes.html"), notes), writeFile(dir, QStringLiteral("REPORT.HTML"), notes),
        dir.filePath(QStringLiteral("t.json")), writeFile(dir, QStringLiteral("other.json"), QByteArray("{\"x\":1}")),
        tableFile, dir.filePath(QStringLiteral("Report.PALVEK")),
        writeFile(dir, QStringLiteral("p.png"), pngBytes(100, 50)),
        writeFile(dir, QStringLiteral("Doc.PDF"), QByteArray("%PDF-1.4")) };
    makeDialog(0)->beginUpload(paths);
    drain();
    const QList<Arrived> arrived = arrivedItems(room);
    // Fatal, because the code below uses fixed positions up to 8 in this list.
    ASSERT_EQ(arrived.size(), paths.size());
    struct Expect {
        const char* name;
        int type;
        int dataType;
    };
    // A data type of -1 means it is not compared. The names follow the content's kind: notes.html
    // and the data files lose their endings, the timer takes the name stored in its file, and the
    // others keep theirs.
    const Expect expected[] = {
        { "a.txt", 11, 11 },
        { "notes", 8, 8 },
        { "REPORT.HTML", 3, 3 },
        { "Countdown", 14, -1 },
        { "other.json", 3, 3 },
        { "s", 24, 24 },
        { "Report", 3, 3 },
        { "p.png", 4, 2 },
        { "Doc.PDF", 3, 3 },
    };
    for (int i = 0; i < arrived.size(); ++i) {
        const Expect& e = expected[i];
        EXPECT_EQ(arrived[i].item.name, QString::fromUtf8(e.name)) << i;
        EXPECT_EQ(arrived[i].item.type, e.type) << e.name;
        if (e.dataType >= 0) {
            EXPECT_EQ(arrived[i].data.type, e.dataType) << e.name;
        }
        EXPECT_EQ(arrived[i].item.sortIdx, i) << e.name;
        EXPECT_EQ(arrived[i].item.dataID, arrived[i].data.dataID) << e.name;
        EXPECT_EQ(arrived[i].item.dataSize, arrived[i].data.size) << e.name;
        EXPECT_NE(arrived[i].item.itemID, timer.itemID) << e.name;
    }
    const auto bytesOf = [](const DBData& d) { return QByteArray(reinterpret_cast<const char*>(d.blob), d.size); };
    // Text and web pages are stored compressed inside their data, apart from the compression of
    // the slices, which uploadsOf has already undone. The plain files and data files below are
    // compared as they are.
    EXPECT_EQ(qUncompress(bytesOf(arrived[0].data)), text);
    EXPECT_EQ(qUncompress(bytesOf(arrived[1].data)), notes);
    EXPECT_EQ(bytesOf(arrived[2].data), notes);
    EXPECT_EQ(bytesOf(arrived[5].data), QByteArray("cells"));
    EXPECT_EQ(bytesOf(arrived[6].data), docBytes);
    TimerItem back;
    back.load(arrived[3].item, arrived[3].data);
    EXPECT_EQ(back.duration, 7u);
    // Only the PDF waits for a conversion.
    ASSERT_EQ(dialog->pdfItems().size(), 1);
    EXPECT_EQ(dialog->pdfItems()[0], arrived[8].item.itemID);

    // The picture: a thumbnail inside the message, the placement sent after.
    ASSERT_TRUE(arrived[7].thumbnail);
    EXPECT_EQ(arrived[7].thumb.type, 2);
    EXPECT_EQ(arrived[7].item.subitemsSize, arrived[7].thumb.size);
    QImage thumb;
    ASSERT_TRUE(thumb.loadFromData(arrived[7].thumb.blob, arrived[7].thumb.size, "PNG"));
    // The 100 by 50 picture is enlarged, and its proportion of two to one is kept: 134 by 67.
    EXPECT_EQ(thumb.size(), QSize(134, 67));
    int placements = 0;
    for (const SentRoomMessage& m : room.sent) {
        if (m.opcode != OP_CONTENT)
            continue;
        // The placement is an ordinary content message and not part of the upload stream, so it is
        // read from the recorded bytes directly, starting with its code.
        ObjMsg msg(reinterpret_cast<const uint8_t*>(m.bytes.constData()), int32_t(m.bytes.size()));
        msg.rewindPayload();
        uint16_t code = 0;
        msg.readU16(code);
        if (code != kAddSubItem)
            continue;
        DBSubItem sub;
        ASSERT_TRUE(sub.read(msg));
        ++placements;
        EXPECT_EQ(sub.type, 7);
        EXPECT_EQ(sub.itemID, arrived[7].item.itemID);
        EXPECT_EQ(sub.dataID, arrived[7].data.dataID);
        EXPECT_EQ(m.value, kStream);
        Annotation a;
        RoomApi::readAnnotationBody(sub.blob, sub.size, a);
        EXPECT_EQ(a.kind, Annotation::KindImage);
        EXPECT_EQ(a.id, sub.subitemID);
        ASSERT_EQ(a.points.size(), 2);
        // The two points are opposite corners around the middle of the board area: 421 and 578
        // average 499.5, and so do 447 and 552.
        EXPECT_EQ(a.points[0], QPoint(421, 447));
        EXPECT_EQ(a.points[1], QPoint(578, 552));
        EXPECT_EQ(a.fontStyle, QStringLiteral("Noraml"));
    }
    EXPECT_EQ(placements, 1);
}

TEST_F(UploadDialogTest, FilesThatCannotBeSentAreSkippedAndTheNextGoes)
{
    // The capture has to exist before the upload starts, or the lines about skipped files would be
    // missed.
    testsupport::LogCapture log;
    const QStringList paths { writeFile(dir, QStringLiteral("first.txt"), QByteArray("one")),
        dir.filePath(QStringLiteral("missing.txt")), writeFile(dir, QStringLiteral("empty.txt"), QByteArray()),
        writeFile(dir, QStringLiteral("broken.png"), QByteArray("not a picture")),
        writeFile(dir, QStringLiteral("last.txt"), QByteArray("two")) };
    makeDialog()->beginUpload(paths);
    drain();
    const QList<Arrived> arrived = arrivedItems(room);
    ASSERT_EQ(arrived.size(), 2);
    EXPECT_EQ(arrived[0].item.name, QStringLiteral("first.txt"));
    EXPECT_EQ(arrived[1].item.name, QStringLiteral("last.txt"));
    // The three bad files are dropped before their begin message, so the room never sees a stream
    // announced and then left unfinished.
    EXPECT_EQ(countOf(uploadsOf(room), OP_CONTENT_UPLOAD_BEGIN), 2);
    // A count of exactly one fails both when a line is missing and when a file is tried twice.
    EXPECT_EQ(log.count(QStringLiteral("Failed to open file.")), 1);
    EXPECT_EQ(log.count(QStringLiteral("UploadContentDlg:   forget this file and move on")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Not a valid image")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Failed to add image content.")), 1);
}

// A sparse file of the given size.
QString sparseFile(const QTemporaryDir& dir, const QString& name, qint64 size)
{
    const QString path = dir.filePath(name);
    // Opening for writing empties a file that is already there, so the helper can also replace an
    // earlier file of the same name. The new length is set without writing any content, which
    // keeps very large files cheap.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size));
    return path;
}

TEST(UploadNames, FilesUpToWhatARoomHandsBackAreTaken)
{
    // Refused files are named with their size and the limit, in the transfer dialogs' units.
    struct Case {
        qint64 bytes;
        const char* refusal;
    };
    // An empty refusal means the file is taken. One byte over the limit reads 95.00 MB on both
    // sides because two decimals cannot show the difference; the decision is made on bytes.
    // 200000000 / 1048576 gives the 190.73.
    const Case cases[] = {
        { 1, "" },
        { UploadContentDlg::kMaxFileBytes, "" },
        { UploadContentDlg::kMaxFileBytes + 1,
            "\"big.bin\" cannot be uploaded: it is 95.00 MB, and a room takes files of at most 95.00 MB." },
        { 200000000, "\"big.bin\" cannot be uploaded: it is 190.73 MB, and a room takes files of at most 95.00 MB." },
    };
    for (const Case& c : cases)
        EXPECT_EQ(UploadContentDlg::fileSizeRefusal(QStringLiteral("big.bin"), c.bytes), QString::fromUtf8(c.refusal))
            << c.bytes;
    // Whatever passes comes back in one data result the room link takes.
    EXPECT_LE(UploadContentDlg::kMaxFileBytes + kDataResultOverheadBytes, qint64(kMaxStreamMessageBytes));
}

TEST_F(UploadDialogTest, AFileLargerThanARoomHandsBackIsRefusedBeforeAnythingGoes)
{
    const QStringList paths { writeFile(dir, QStringLiteral("first.txt"), QByteArray("one")),
        sparseFile(dir, QStringLiteral("huge.bin"), qint64(200000000)) };
    makeDialog()->beginUpload(paths);
    // The sizes are looked at for the whole list first, so the small file ahead of the large one
    // is not sent either.
    EXPECT_TRUE(uploadsOf(room).isEmpty());
    EXPECT_EQ(dialog->statusLabel()->text(),
        QStringLiteral(
            "\"huge.bin\" cannot be uploaded: it is 190.73 MB, and a room takes files of at most 95.00 MB."));
    // The dialog is never shown in these tests, so isVisible would be false in any case.
    // isVisibleTo asks whether the label would appear along with its dialog.
    EXPECT_TRUE(dialog->statusLabel()->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog->cancelButton()->accessibleName(), QStringLiteral("OK"));
    EXPECT_TRUE(dialog->uploadButton()->isHidden());
    EXPECT_TRUE(dialog->progressBar()->isHidden());
    dialog->sendNextChunk();
    EXPECT_TRUE(uploadsOf(room).isEmpty());
    // The dialog stays open so that the refusal can be read; the click on OK ends it.
    EXPECT_FALSE(dialog->closing());
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->closing());
    EXPECT_TRUE(uploadsOf(room).isEmpty());
    EXPECT_TRUE(room.added.isEmpty());
}

TEST_F(UploadDialogTest, AFileThatGrewPastTheLimitStopsTheUploadAtItsTurn)
{
    testsupport::LogCapture log;
    const QString grows = writeFile(dir, QStringLiteral("grows.bin"), QByteArray("small"));
    makeDialog()->beginUpload({ writeFile(dir, QStringLiteral("first.txt"), QByteArray("one")), grows,
        writeFile(dir, QStringLiteral("never.txt"), QByteArray("two")) });
    // The file is replaced after the upload began, when its size had already passed the first
    // look. The size must be checked again when the file's turn comes for this to be noticed.
    sparseFile(dir, QStringLiteral("grows.bin"), UploadContentDlg::kMaxFileBytes + 1);
    // drain would not do here, since it waits for the dialog to close, and a stopped dialog stays
    // open until the button is clicked.
    for (int i = 0; i < 10 && !dialog->stopped(); ++i)
        dialog->sendNextChunk();
    ASSERT_TRUE(dialog->stopped());
    // The first file went whole; the grown one and the one after it never began.
    const QList<Arrived> arrived = arrivedItems(room);
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(arrived[0].item.name, QStringLiteral("first.txt"));
    EXPECT_EQ(countOf(uploadsOf(room), OP_CONTENT_UPLOAD_BEGIN), 1);
    EXPECT_TRUE(dialog->statusLabel()->text().startsWith(QLatin1String("\"grows.bin\" cannot be uploaded: ")))
        << dialog->statusLabel()->text().toStdString();
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("OK"));
    EXPECT_FALSE(dialog->closing());
    EXPECT_EQ(log.count(QStringLiteral("grows.bin too large to upload")), 1) << log.text().toStdString();
}

// The slices the room link's reports pull keep the metrics line due once a second, without the event
// loop ever serving the dialog's timer; the import's log line counts megabytes as the dialog does.
TEST_F(UploadDialogTest, TheMetricsLineFollowsTheSlicesInTheDialogsUnits)
{
    testsupport::LogCapture log;
    // The import's line goes to the content category: through the log's own handler into the capture.
    struct Handler {
        // Keeps the handler that was in place and puts it back at the end of the test. The object
        // is declared after log, so the old handler returns before the capture is gone.
        QtMessageHandler previous = qInstallMessageHandler(logMessageHandler);
        ~Handler() { qInstallMessageHandler(previous); }
    } handler;
    static qint64 now = 0;
    now = 50000;
    makeDialog()->setClockForTest([] { return now; });
    dialog->beginUpload({ writeFile(dir, QStringLiteral("big.bin"), randomBytes(2097152)) });
    ASSERT_EQ(dialog->bytesSent(), 16000);
    // The line is written before the first slice is counted, so it still reads zero although 16000
    // bytes have gone.
    EXPECT_TRUE(dialog->metricsLabel()->text().startsWith(QLatin1String("Sent: 0.00 KB     ")));
    now += 400;
    dialog->sendNextChunk();
    // Under a second since the last line: it waits.
    EXPECT_TRUE(dialog->metricsLabel()->text().startsWith(QLatin1String("Sent: 0.00 KB     ")));
    // 1100 ms since the last line, so a new one is due. Three slices have gone by then: 48000 /
    // 1024 is 46.88 KB, and as 1.1 seconds count as one, the rate is the same.
    now += 700;
    dialog->sendNextChunk();
    ASSERT_EQ(dialog->bytesSent(), 48000);
    EXPECT_TRUE(dialog->metricsLabel()->text().startsWith(QLatin1String("Sent: 46.88 KB     Rate: 46.88 KBps     ")))
        << dialog->metricsLabel()->text().toStdString();
    // One more slice in one more second: 64000 bytes in all are 62.50 KB, and the 16000 new ones
    // make a rate of 15.63 KBps.
    now += 1000;
    dialog->sendNextChunk();
    EXPECT_TRUE(dialog->metricsLabel()->text().startsWith(QLatin1String("Sent: 62.50 KB     Rate: 15.63 KBps     ")))
        << dialog->metricsLabel()->text().toStdString();
    EXPECT_EQ(log.count(QStringLiteral("___uEvent70   ___ File import: big.bin (2.00 MB) to room(id=6001)")), 1)
        << log.text().toStdString();
}

TEST_F(UploadDialogTest, CancelDuringTheSecondOfThreeFiles)
{
    testsupport::LogCapture log;
    const QStringList paths { writeFile(dir, QStringLiteral("one.bin"), randomBytes(20000)),
        writeFile(dir, QStringLiteral("two.bin"), randomBytes(40000)),
        writeFile(dir, QStringLiteral("three.bin"), randomBytes(100)) };
    makeDialog()->beginUpload(paths);
    while (dialog->currentName() != QStringLiteral("two.bin"))
        dialog->sendNextChunk();
    // Taken before the cancel, so that the checks below can name the item that was under way.
    const Guid second = dialog->currentItemId();
    DBItem cached;
    cached.itemID = second;
    // The item is already in the cache while its file is still being sent, so cancelling has
    // something to take back out.
    ASSERT_TRUE(room.cache()->getItem(&cached));
    // Forgets the messages sent so far, leaving just what the cancel itself sends to be counted.
    // The added list is not touched by this and still holds the first file.
    room.clearRecords();
    bool ended = false;
    // The connection is direct, so ended is set during the click and can be checked right after
    // it.
    QObject::connect(dialog.get(), &UploadContentDlg::shutdown, [&](QDialog* d) { ended = d == dialog.get(); });
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(ended);
    const QList<Upload> sent = uploadsOf(room);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].opcode, OP_CONTENT_UPLOAD_CANCEL);
    EXPECT_EQ(sent[0].stream, kStream);
    EXPECT_FALSE(room.cache()->getItem(&cached));
    EXPECT_EQ(room.removed, QList<Guid> { second });
    // Only the first file was reported added; the third was never taken up.
    EXPECT_EQ(room.added.size(), 1);
    // The third file is still waiting in the queue: cancelling ends the upload without going
    // through the rest.
    EXPECT_EQ(dialog->queuedCount(), 1);
    EXPECT_EQ(log.count(QStringLiteral("___uEvent71   ___ File import cancelled: two.bin")), 1);
    // Nothing more goes, whatever the link reports.
    dialog->sendNextChunk();
    EXPECT_EQ(uploadsOf(room).size(), 1);
}

TEST_F(UploadDialogTest, StorageRefusalSendsNothingAndCancelReadsOk)
{
    // 1 MB allowed, a 2 MB file asked for.
    room.receive(
        OP_ROOM_SETTINGS, PayloadWriter().str(QStringLiteral("Room")).u8(0).u64(0).u16(10).u64(1000000).guid(Guid()));
    // Makes sure that the settings message was read as intended, with 1000000 as the limit, before
    // the refusal is put down to it.
    ASSERT_EQ(room.contentLimit(), 1000000u);
    const QString big = dir.filePath(QStringLiteral("two.bin"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Twice the room's allowance but far below the limit for a single file, so it is the
        // storage check that refuses it.
        ASSERT_TRUE(file.resize(2000000));
    }
    makeDialog()->beginUpload({ big });
    EXPECT_TRUE(uploadsOf(room).isEmpty());
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("OK"));
    EXPECT_FALSE(dialog->statusLabel()->text().isEmpty());
    EXPECT_TRUE(dialog->uploadButton()->isHidden());
    // The refusal stays the dialog's whole news: no progress or rate that would never move.
    EXPECT_TRUE(dialog->progressBar()->isHidden());
    EXPECT_TRUE(dialog->metricsLabel()->isHidden());
    dialog->sendNextChunk();
    EXPECT_TRUE(uploadsOf(room).isEmpty());
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->closing());
    EXPECT_TRUE(uploadsOf(room).isEmpty());
}

TEST(ContentFiles, DataFilesAsATable)
{
    QTemporaryDir dir;
    const QString empty = writeDataStreamFile(dir.filePath(QStringLiteral("Empty")), QByteArray(), 24);
    EXPECT_EQ(empty, dir.filePath(QStringLiteral("Empty.palvek")));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Without data the file is ten bytes of head, compared on the next line, and four for the
    // count. The type 24 appears there as hexadecimal 18.
    EXPECT_EQ(bytes.size(), 14);
    EXPECT_EQ(bytes.left(10).toHex(), QByteArray("a0b0c0d0000000000018"));
    const DataFileContent read = readDataStreamFile(bytes);
    EXPECT_TRUE(read.valid);
    EXPECT_EQ(read.dataType, 24);
    EXPECT_EQ(read.bytes.size(), 0);
    // A name ending so gets no second suffix.
    EXPECT_EQ(writeDataStreamFile(dir.filePath(QStringLiteral("x.palvek")), QByteArray("ab"), 3),
        dir.filePath(QStringLiteral("x.palvek")));

    struct Case {
        const char* hex;
        bool valid;
        int type;
        QByteArray data;
    };
    // A file whose count is too large still counts as valid and keeps its type, but its data comes
    // back empty and not in part. A file too short for the head, or with another start, is not
    // valid at all.
    const Case cases[] = {
        { "a0b0c0d0000000000003000000026869", true, 3, QByteArray("hi") },
        // Version 1 is refused.
        { "a0b0c0d0000000010003000000026869", false, 0, {} },
        { "a0b0c0d1000000000003000000026869", false, 0, {} },
        // Cut short: the count names more than is there.
        { "a0b0c0d00000000000180000ffff68", true, 24, {} },
        { "a0b0", false, 0, {} },
    };
    for (const Case& c : cases) {
        const DataFileContent r = readDataStreamFile(QByteArray::fromHex(c.hex));
        EXPECT_EQ(r.valid, c.valid) << c.hex;
        // Type and bytes are compared for valid files alone; for a refused one the result promises
        // nothing more.
        if (c.valid) {
            EXPECT_EQ(r.dataType, c.type) << c.hex;
            EXPECT_EQ(r.bytes, c.data) << c.hex;
        }
    }
    // The ending is matched without regard to case and has to be the last one in the name.
    EXPECT_TRUE(isDataStreamFileName(QStringLiteral("Report.PALVEK")));
    EXPECT_FALSE(isDataStreamFileName(QStringLiteral("Report.palvek.txt")));
}

TEST(ContentFiles, ItemFileHoldsOneMemberNamedAfterTheItem)
{
    QTemporaryDir dir;
    TimerItem timer;
    timer.itemID = Guid::generate();
    timer.name = QStringLiteral("Countdown");
    // The path is given without an ending and .json is added, as the next line shows.
    ASSERT_TRUE(writeItemFile(dir.filePath(QStringLiteral("c")), timer.name, timer));
    QFile file(dir.filePath(QStringLiteral("c.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The order of members matters to this check: the content type has to be the first one written
    // inside the item.
    EXPECT_TRUE(file.readAll().startsWith("{\"Countdown\":{\"Palvek.ContentType\":\"Timer.ContentType.Palvek\""));
    // The caller owns what readItemFile returns, so it goes into a unique_ptr. The pointer from
    // the cast below refers to the same object and must not be deleted.
    std::unique_ptr<Transportable> back(readItemFile(dir.filePath(QStringLiteral("c.json"))));
    auto* read = dynamic_cast<TimerItem*>(back.get());
    ASSERT_NE(read, nullptr);
    // Reading the file keeps the stored id; a new one is given when the item is uploaded.
    EXPECT_EQ(read->itemID, timer.itemID);
    DBItem item;
    DBData data;
    UploadContentDlg::itemFromJsonFile(dir.filePath(QStringLiteral("c.json")), item, data);
    EXPECT_EQ(item.type, ItemTypeCentreTimer);
    // Not an exported item: nothing.
    writeFile(dir, QStringLiteral("n.json"), QByteArray("[1,2]"));
    // item still holds the timer from the call above, so the null id expected next also shows that
    // a file which is no item clears what was there before.
    UploadContentDlg::itemFromJsonFile(dir.filePath(QStringLiteral("n.json")), item, data);
    EXPECT_FALSE(item.itemID.isNotNull());
}

} // namespace
