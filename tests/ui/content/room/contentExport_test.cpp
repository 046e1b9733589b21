// Content export, drags and the rows' processing marks off the network: a folder exported with pieces
// still to arrive, names that could leave the chosen folder, failures that must not read as success,
// rows moved inside the tree, drags started and answered, and the room's processing states on a row.
#include "base/userPrefs.h"
#include "store/annotation.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/jsonCollabItems.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "support/runUntil.h"
#include "ui/content/contentExport.h"
#include "ui/content/contentFiles.h"
#include "ui/content/myMimeData.h"
#include "ui/content/timerProperties.h"
#include "ui/foundation/coverFlow.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/itemContent.h"
#include "ui/room/contentTreeSupport.h"
#include "ui/room/roomExportNotice.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// The fixture builds a room around a recording host, gives it a fixed tree of items, and plays the
// server by handing it encoded messages, so each test decides when a block of data arrives. What
// the room sends is collected in room->sent, and an export reports through exportStatusChanged
// with 0 for running, 1 for finished and 2 for cancelled. A typical test starts an export, answers
// the chooser, delivers blocks and reads the files written below a temporary directory. The
// numbers here name the seeded items; itemIdOf and dataIdOf turn them into the ids used in
// messages and in the cache.
constexpr int kKit = 1;
constexpr int kMorning = 2;
constexpr int kMorningAgain = 3;
constexpr int kPlan = 4;
constexpr int kNotes = 5;
constexpr int kText = 6;
constexpr int kFile = 7;
constexpr int kTable = 8;
constexpr int kSlash = 9; // "a/b" in the folder
constexpr int kDots = 10; // ".." in the folder
constexpr int kA = 11;
constexpr int kB = 12;
constexpr int kC = 13;
constexpr int kD = 14;
constexpr int kShelf = 15; // a folder at the top level
constexpr int kInner = 16; // a folder in the shelf
constexpr int kTasks = 17;
constexpr int kBoard = 18;
constexpr int kEscape = 19; // a file named to climb out of the temporary folder
constexpr int kPoll = 20; // a survey at the top level
constexpr int kLink = 21; // a web link, whose item file comes with the link items

// These are the 16-bit codes that follow OP_CONTENT in a message. The first two are looked for in
// what the room sent; the other three head the sub-item messages that the tests feed in.
constexpr uint16_t kGetData = 54;
constexpr uint16_t kItemList = 97;
constexpr uint16_t kAddSubItemResult = 105;
constexpr uint16_t kDelSubItemResult = 108;
constexpr uint16_t kModifySubItemResult = 111;

// A folder has no block of its own, so the data id and size that contentItem may set are cleared.
// An export then has nothing to ask for on the folder's own account.
DBItem folderItem(int n, int parent, int sortIndex, const QString& name)
{
    DBItem item = contentItem(n, ItemTypeFolder, parent, sortIndex, name);
    item.dataID = Guid();
    item.dataSize = 0;
    return item;
}

// The name is left unset in the blob, so the "Morning" that an exported file shows as its name has
// to come from the item record.
QByteArray timerBlob(const QString& message, uint32_t minutes)
{
    TimerItem timer;
    timer.message = message;
    timer.duration = minutes;
    return timer.toDataBlob();
}

// The length is given because the first byte is zero: built from the bare literal, the array would
// end there and be empty. The 15 bytes are two control bytes, 12 characters of text and a 0xff, so
// a conversion to text on the way to disk would show up in a comparison.
const QByteArray kFileBytes("\x00\x01 file bytes \xff", 15);
const QByteArray kTableBytes("table cells");

// Parent 0 means the top level, and sort indexes count from 0 within each parent. Kit holds nine
// data-carrying children, among them two with the same name and two whose names cannot be used as
// file names as they are.
QList<DBItem> seededTree()
{
    return {
        folderItem(kKit, 0, 0, QStringLiteral("Kit")),
        contentItem(kMorning, ItemTypeCentreTimer, kKit, 0, QStringLiteral("Morning")),
        contentItem(kMorningAgain, ItemTypeCentreTimer, kKit, 1, QStringLiteral("Morning")),
        contentItem(kPlan, ItemTypeLeftTimer, kKit, 2, QStringLiteral("Plan.JSON")),
        contentItem(kNotes, ItemTypeNotes, kKit, 3, QStringLiteral("Greeting")),
        contentItem(kText, ItemTypeTextDocument, kKit, 4, QStringLiteral("readme.txt")),
        contentItem(kFile, ItemTypeUploadedFile, kKit, 5, QStringLiteral("data.bin")),
        contentItem(kTable, ItemTypeTable, kKit, 6, QStringLiteral("Scores")),
        contentItem(kSlash, ItemTypeUploadedFile, kKit, 7, QStringLiteral("a/b")),
        contentItem(kDots, ItemTypeUploadedFile, kKit, 8, QStringLiteral("..")),
        contentItem(kA, ItemTypeUploadedFile, 0, 1, QStringLiteral("A")),
        contentItem(kB, ItemTypeUploadedFile, 0, 2, QStringLiteral("B")),
        contentItem(kC, ItemTypeUploadedFile, 0, 3, QStringLiteral("C")),
        contentItem(kD, ItemTypeUploadedFile, 0, 4, QStringLiteral("D")),
        folderItem(kShelf, 0, 5, QStringLiteral("Shelf")),
        folderItem(kInner, kShelf, 0, QStringLiteral("Inner")),
        contentItem(kTasks, ItemTypeTaskList, 0, 6, QStringLiteral("Chores")),
        contentItem(kBoard, ItemTypeWhiteboard, 0, 7, QStringLiteral("Board")),
        contentItem(kEscape, ItemTypeUploadedFile, 0, 8, QStringLiteral("../../victim")),
        contentItem(kPoll, ItemTypeCentreSurvey, 0, 9, QStringLiteral("Poll")),
        contentItem(kLink, 18, 0, 10, QStringLiteral("Site")),
    };
}

// Each data-carrying item's stored bytes, as the room sends them.
QByteArray storedBytes(int n)
{
    switch (n) {
    case kMorning:
        return timerBlob(QStringLiteral("Wake up"), 5);
    case kMorningAgain:
        return timerBlob(QStringLiteral("Again"), 6);
    case kPlan:
        return timerBlob(QStringLiteral("Plan it"), 7);
    case kNotes:
        // Notes and text documents are stored compressed, so comparing an exported file with the
        // plain text also proves that the export unpacked it.
        return qCompress(QByteArray("<b>hi</b>"));
    case kText:
        return qCompress(QByteArray("line one\nline two\n"));
    case kTable:
        return kTableBytes;
    case kPoll: {
        SurveyItem survey;
        survey.question = QStringLiteral("Tea or coffee?");
        survey.answers[0] = QStringLiteral("Tea");
        survey.answers[1] = QStringLiteral("Coffee");
        // Only the first two answer slots are filled and counted, and the exported answer array is
        // expected to have exactly two entries.
        survey.answerCount = 2;
        return survey.toDataBlob();
    }
    // Uploaded files and the whiteboard end up here. The board's block therefore holds no drawing,
    // and the red box a board test looks for can come only from its sub-item.
    default:
        return kFileBytes;
    }
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable file gives a marker instead of an empty array, so a missing file can be told
    // from an empty one and a failed comparison says which it was.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The log lines written while it lives, the content category's included.
class ContentLogs {
public:
    // The capture is declared before m_previous, so it exists before the handler is switched, and
    // the destructor puts the old handler back before the capture is destroyed. Each object
    // restores the handler it found, so nested ones must end in reverse order.
    ContentLogs()
        : m_previous(qInstallMessageHandler(logMessageHandler))
    {
    }
    ~ContentLogs() { qInstallMessageHandler(m_previous); }
    int count(const QString& text) const { return m_capture.count(text); }
    QString text() const { return m_capture.text(); }

private:
    testsupport::LogCapture m_capture;
    QtMessageHandler m_previous;
};

// Every test gets its own room, tree and temporary directory. The tree pointer is taken from the
// room and is not valid once the room has been reset, so nothing may use it after that point in
// TearDown.
class ContentExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The save dialog's title is checked against this name, so it is fixed before the room is
        // built.
        gFullProductName = QStringLiteral("Ostrel Palvek");
        room = std::make_unique<ContentRoom>(&host, &model);
        // One test later replaces this set with the export permission alone, to see what happens
        // when data is missing and may not be fetched.
        room->grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::Export });
        room->receiveTree(seededTree());
        tree = room->contentTree();
        ASSERT_NE(tree, nullptr);
        tree->expandAll();
        // The room's thumbnail timer must be idle before the record of sent messages is cleared
        // below. Otherwise a request it causes could arrive later and be counted as one made by
        // the test.
        ASSERT_TRUE(testsupport::runUntil([&] { return !room->thumbnailTimer().isActive(); }));
        ASSERT_TRUE(dir.isValid());
        room->sent.clear();
    }
    void TearDown() override
    {
        room.reset();
        // Destroying the room may leave deletions posted. They are run here so that no leftover
        // top-level widget is found by the dialog searches of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The type is read from the cache, so the item must still be there; for an unknown item the
    // block would be sent with type 0.
    void receiveData(int n) { receiveBlock(dataIdOf(n), contentType(n), storedBytes(n)); }
    // The item's data and its (empty) sub-item list, asked for and arrived, as when the window showed it.
    void deliver(int n)
    {
        // The call is made for the request it causes. If the block is already present, the
        // reference it returns is given back at once.
        if (DBData* data = room->getData(dataIdOf(n), contentType(n), true))
            data->release();
        QList<DBSubItem*> subs;
        room->getSubItems(itemIdOf(n), subs);
        receiveData(n);
        // A sub-item list is the code, the owning item's id, a 32-bit count and then that many
        // records. A count of zero is thus a complete answer that says the item has none, which
        // differs from a list that has not arrived.
        ObjMsg list(OP_CONTENT);
        list.writeU16(kSubItemsResult);
        list.writeGuid(itemIdOf(n));
        list.writeU32(0);
        room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(list)));
    }
    void receiveBlock(const Guid& dataId, uint16_t type, const QByteArray& bytes)
    {
        ObjMsg data(OP_CONTENT);
        data.writeU16(kDataResult);
        // The block writes itself in the same form the room reads, so id, type and length stay
        // consistent with the bytes.
        DBData(dataId, type, bytes.constData(), int32_t(bytes.size())).write(data);
        room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(data)));
    }
    void receiveSubItem(uint16_t code, const DBSubItem& sub)
    {
        ObjMsg m(OP_CONTENT);
        m.writeU16(code);
        // A removal carries only the sub-item's id, while an addition or a change carries the
        // whole record.
        if (code == kDelSubItemResult)
            m.writeGuid(sub.subitemID);
        else
            sub.write(m);
        room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(m)));
    }
    // The lookup uses the itemID already set in the record and fills in the rest. A missing item
    // gives 0 without failing the test, unlike itemOf.
    uint16_t contentType(int n) const
    {
        DBItem item;
        item.itemID = itemIdOf(n);
        return room->cache()->getItem(&item) ? item.type : 0;
    }
    DBItem itemOf(int n) const
    {
        DBItem item;
        item.itemID = itemIdOf(n);
        // This check does not stop the test: for a missing item the failure is recorded and a
        // record holding only the id is returned.
        EXPECT_TRUE(room->cache()->getItem(&item));
        return item;
    }
    // Ids are listed in the order they were requested, and a block requested twice appears twice.
    QList<Guid> dataRequested() const
    {
        QList<Guid> ids;
        for (const ContentSent& s : room->sent)
            if (s.opcode == OP_CONTENT && s.code == kGetData)
                ids << s.id();
        return ids;
    }
    // The folder chooser that opens next picks the directory.
    std::unique_ptr<ModalAnswerer> chooseFolder(const QString& path)
    {
        // The chooser is modal, so exportContent does not return until it is answered. The
        // answerer must therefore be created before that call and stay alive through it, and
        // callers check answered() afterwards to be sure that the chooser really opened.
        return std::make_unique<ModalAnswerer>(
            [] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<QFileDialog>()); },
            [path](QWidget* w) {
                auto* chooser = static_cast<QFileDialog*>(w);
                chooser->setDirectory(path);
                chooser->selectFile(path);
                // accept is protected in QFileDialog but public in QDialog. The call through the
                // base class is still virtual, so the file dialog's own accept runs.
                static_cast<QDialog*>(chooser)->accept();
            });
    }
    // Only direct children are listed, in row order; rows in deeper folders are not visited.
    QStringList names(QStandardItem* parent) const
    {
        QStringList out;
        for (int i = 0; i < parent->rowCount(); ++i)
            out << parent->child(i)->text();
        return out;
    }
    QStringList topNames() const
    {
        // The rows that no case drags are taken out, which leaves A to D and Shelf, so the
        // expected lists in the move test show just the order that matters there.
        QStringList out = names(room->contentModel()->invisibleRootItem());
        out.removeAll(QStringLiteral("Kit"));
        out.removeAll(QStringLiteral("Chores"));
        out.removeAll(QStringLiteral("Board"));
        out.removeAll(QStringLiteral("../../victim"));
        out.removeAll(QStringLiteral("Poll"));
        out.removeAll(QStringLiteral("Site"));
        return out;
    }

    // The room is given the addresses of the model and the host, so both are declared before it
    // and outlive it.
    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<ContentRoom> room;
    ContentTree* tree = nullptr;
    // The directory and whatever a test wrote into it are removed when the fixture is destroyed.
    QTemporaryDir dir;
};

// The folder needs nine blocks. While any is missing the export stays at status 0 with nothing on
// disk; the first eight change nothing, and the ninth makes it write the whole folder and report
// 1.
TEST_F(ContentExportTest, AFolderWaitsForItsPiecesAndWritesEachKind)
{
    ContentLogs log;
    QSignalSpy status(tree, &ContentTree::exportStatusChanged);
    {
        auto answer = chooseFolder(dir.path());
        tree->exportContent(room->rowIndex(kKit));
        ASSERT_TRUE(answer->answered());
    }
    const QString top = dir.path() + QStringLiteral("/Kit");
    EXPECT_EQ(tree->exportTargetPath(), top);
    EXPECT_EQ(tree->lastExportFolder(), dir.path());
    EXPECT_EQ(log.count(QStringLiteral("ContentTree::onExport: waiting on content...")), 1);
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.at(0).at(0).toInt(), 0);
    EXPECT_FALSE(QFileInfo::exists(top));
    // Every missing block was asked for at once, the folder's own none.
    const QList<Guid> asked = dataRequested();
    for (int n : { kMorning, kMorningAgain, kPlan, kNotes, kText, kFile, kTable, kSlash, kDots })
        EXPECT_TRUE(asked.contains(dataIdOf(n))) << n;
    // The pieces arrive one by one; only the last completes the export, once.
    for (int n : { kMorning, kMorningAgain, kPlan, kNotes, kText, kFile, kTable, kSlash }) {
        receiveData(n);
        EXPECT_EQ(status.size(), 1) << n;
    }
    receiveData(kDots);
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status.at(1).at(0).toInt(), 1);
    EXPECT_FALSE(tree->pendingExportId().isNotNull());

    QDir written(top);
    // QDir::Name sorts by character code, so capitals come first and "Morning(1)" precedes
    // "Morning." because "(" is lower than ".". The second "Morning" took the free name with (1),
    // "a/b" became "a-b", ".." became "untitled", and "Plan.JSON" got no second suffix although
    // its case differs.
    EXPECT_EQ(written.entryList(QDir::Files, QDir::Name),
        (QStringList { "Greeting.html", "Morning(1).json", "Morning.json", "Plan.JSON", "Scores.palvek", "a-b",
            "data.bin", "readme.txt", "untitled" }));
    const QJsonObject morning = QJsonDocument::fromJson(readAll(top + QStringLiteral("/Morning.json"))).object();
    ASSERT_EQ(morning.keys(), QStringList { "Morning" });
    const QJsonObject envelope = morning.value(QStringLiteral("Morning")).toObject();
    EXPECT_EQ(
        envelope.value(QStringLiteral("Palvek.ContentType")).toString(), QStringLiteral("Timer.ContentType.Palvek"));
    const QJsonObject fields = envelope.value(QStringLiteral("Palvek.Content")).toObject();
    // The fallback of -1 makes a missing version field fail the check, where the usual fallback of
    // 0 would let it pass.
    EXPECT_EQ(fields.value(QStringLiteral("version")).toInt(-1), 0);
    EXPECT_EQ(fields.value(QStringLiteral("name")).toString(), QStringLiteral("Morning"));
    EXPECT_EQ(fields.value(QStringLiteral("message")).toString(), QStringLiteral("Wake up"));
    EXPECT_EQ(fields.value(QStringLiteral("duration")).toInt(), 5);
    EXPECT_EQ(fields.value(QStringLiteral("itemID")).toString(), itemIdOf(kMorning).toQString().toLower());
    const QJsonObject again = QJsonDocument::fromJson(readAll(top + QStringLiteral("/Morning(1).json"))).object();
    // Only the file name carries the (1). The key inside is still the item's name, so both files
    // have "Morning" as their top-level key and the message tells them apart.
    EXPECT_EQ(again.value(QStringLiteral("Morning"))
                  .toObject()
                  .value(QStringLiteral("Palvek.Content"))
                  .toObject()
                  .value(QStringLiteral("message"))
                  .toString(),
        QStringLiteral("Again"));
    const QJsonObject plan = QJsonDocument::fromJson(readAll(top + QStringLiteral("/Plan.JSON"))).object();
    // The key is the item's full name, with the part that looks like a suffix kept.
    EXPECT_EQ(plan.keys(), QStringList { "Plan.JSON" });
    EXPECT_EQ(readAll(top + QStringLiteral("/Greeting.html")), QByteArray("<b>hi</b>"));
    EXPECT_EQ(readAll(top + QStringLiteral("/readme.txt")), QByteArray("line one\nline two\n"));
    EXPECT_EQ(readAll(top + QStringLiteral("/data.bin")), kFileBytes);
    EXPECT_EQ(readAll(top + QStringLiteral("/a-b")), kFileBytes);

    // The data file: magic, version 0, type 24, then the bytes as stored.
    const QByteArray palvek = readAll(top + QStringLiteral("/Scores.palvek"));
    // The 14 bytes are 4 for the magic, 4 for the version, 2 for the type and 4 for the length
    // that QDataStream writes before a byte array. With 11 bytes of table data the file has 25.
    ASSERT_EQ(palvek.size(), 14 + kTableBytes.size());
    QDataStream in(palvek);
    quint32 magic = 0;
    // The starting values differ from the expected ones, so a read that fails cannot pass the
    // checks below.
    qint32 version = -1;
    qint16 type = 0;
    QByteArray bytes;
    in >> magic >> version;
    // The magic and version are plain integers that read the same under every stream version. The
    // version is fixed only for what follows, so the test does not depend on the default of the Qt
    // it is built with.
    in.setVersion(QDataStream::Qt_5_2);
    in >> type >> bytes;
    EXPECT_EQ(magic, 0xA0B0C0D0u);
    EXPECT_EQ(version, 0);
    EXPECT_EQ(type, 24);
    EXPECT_EQ(bytes, kTableBytes);
}

TEST_F(ContentExportTest, NamesStayInsideTheChosenFolder)
{
    struct Case {
        const char* name;
        QString expected;
    };
    // Both kinds of slash become "-", so "../x" turns into the single component "..-x". A name
    // that is empty, "." or ".." as a whole has no usable form and becomes "untitled", while three
    // dots are an ordinary file name and stay.
    const Case components[] = {
        { "../x", "..-x" },
        { "a/b", "a-b" },
        { "a\\b", "a-b" },
        { "..", "untitled" },
        { ".", "untitled" },
        { "", "untitled" },
        { "...", "..." },
    };
    for (const Case& c : components)
        EXPECT_EQ(exportFileComponent(QString::fromUtf8(c.name)), c.expected) << c.name;

    struct Suggestion {
        int type;
        const char* name;
        QString expected;
    };
    // The suffix depends on the kind. Notes, tables and text documents get theirs added, and a
    // table that already has it keeps one. Pictures have their old suffix replaced, so "photo.GIF"
    // gives "photo.png", and an uploaded file keeps its name. Unusable characters, the colon
    // included, are replaced first or last with the same result: "../up" gives "..-up.html".
    const Suggestion suggestions[] = {
        { ItemTypeNotes, "minutes:final", "minutes-final.html" },
        { ItemTypeTable, "Scores", "Scores.palvek" },
        { ItemTypeTable, "Scores.palvek", "Scores.palvek" },
        { ItemTypeTextDocument, "readme", "readme.txt" },
        { ItemTypeUploadedFile, "report", "report" },
        { ItemTypeWhiteboard, "photo.GIF", "photo.png" },
        { ItemTypeImage, "scan.bmp", "scan.png" },
        { ItemTypeNotes, "../up", "..-up.html" },
    };
    for (const Suggestion& s : suggestions)
        EXPECT_EQ(ContentTree::suggestedExportName(s.type, QString::fromUtf8(s.name)), s.expected) << s.name;

    // A folder named to climb out lands inside the chosen directory.
    DBItem climbing = itemOf(kKit);
    climbing.name = QStringLiteral("../x");
    // The export takes the folder's name from the cached record, so changing it there is enough to
    // change the target path.
    room->cache()->updateItem(&climbing);
    {
        auto answer = chooseFolder(dir.path());
        tree->exportContent(room->rowIndex(kKit));
        ASSERT_TRUE(answer->answered());
    }
    EXPECT_EQ(tree->exportTargetPath(), dir.path() + QStringLiteral("/..-x"));
    // No block was delivered, so this export is still waiting and has to be ended by hand.
    tree->onCancelExport();

    // The table's data file keeps one suffix when the user typed it.
    const QString typed = dir.path() + QStringLiteral("/Scores.palvek");
    EXPECT_EQ(writeDataStreamFile(typed, kTableBytes, 24), typed);
    EXPECT_TRUE(QFileInfo::exists(typed));
}

TEST_F(ContentExportTest, AnExistingFolderIsRefusedBeforeAnythingIsWritten)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Kit")));
    QSignalSpy status(tree, &ContentTree::exportStatusChanged);
    {
        auto answer = chooseFolder(dir.path());
        tree->exportContent(room->rowIndex(kKit));
        ASSERT_TRUE(answer->answered());
    }
    VDialog* said = nullptr;
    // The message box may open only after exportContent has returned, so it is polled for. The
    // assignment inside the condition keeps the dialog that was found.
    ASSERT_TRUE(testsupport::runUntil([&] { return (said = ModalAnswerer::findTopLevel<VDialog>(false)) != nullptr; }));
    EXPECT_EQ(said->text(), QStringLiteral("A folder with that name already exists.  Choose a different location."));
    said->close();
    EXPECT_FALSE(tree->pendingExportId().isNotNull());
    EXPECT_TRUE(tree->exportTargetPath().isEmpty());
    // The refusal comes before the export has begun, so neither a running nor a cancelled status
    // is sent, and no data is requested.
    EXPECT_EQ(status.size(), 0);
    EXPECT_TRUE(dataRequested().isEmpty());
}

TEST_F(ContentExportTest, FailuresEndWithTheCancelledStatus)
{
    // A regular file where the folder should be: nothing can be made below it.
    const QString blocker = dir.path() + QStringLiteral("/blocker");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString unwritable = blocker + QStringLiteral("/out");
    struct Case {
        const char* name;
        int item;
    };
    // The two items are written in different formats, the raw bytes and the data file with its
    // header, so a failure to open the target is checked for both.
    for (const Case& c : { Case { "a single file", kFile }, Case { "a table", kTable } }) {
        ContentLogs log;
        QSignalSpy status(tree, &ContentTree::exportStatusChanged);
        tree->exportContent(room->rowIndex(c.item));
        QtSaveAsDialog* dialog = nullptr;
        ASSERT_TRUE(testsupport::runUntil([&] {
            return (dialog = ModalAnswerer::findTopLevel<QtSaveAsDialog>()) != nullptr;
        })) << c.name;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ostrel Palvek - Save as")) << c.name;
        // The signal is emitted directly in place of a click, so the dialog's own checks of the
        // path do not stop the test from choosing a place that cannot be written.
        emit dialog->fileSelected(unwritable);
        // The dialog is deleted at once, so the search in the next case cannot find this one
        // again.
        delete dialog;
        // The file is written only when the block arrives. The choice of a path therefore gives
        // status 0, and the failure follows as a second status.
        receiveData(c.item);
        ASSERT_EQ(status.size(), 2) << c.name;
        EXPECT_EQ(status.at(0).at(0).toInt(), 0) << c.name;
        EXPECT_EQ(status.at(1).at(0).toInt(), 2) << c.name;
        EXPECT_EQ(log.count(QStringLiteral("Can't open file system for writing files.  Cancelling File Export")), 1)
            << c.name;
        EXPECT_FALSE(tree->pendingExportId().isNotNull()) << c.name;
    }

    // Without the content panel a folder's missing pieces may not be pulled.
    room->grant({ RoomPermission::Export });
    // The loop delivered the blocks of kFile and kTable only, so seven of Kit's nine are still
    // missing and the export would have to fetch them.
    room->sent.clear();
    ContentLogs log;
    QSignalSpy status(tree, &ContentTree::exportStatusChanged);
    {
        auto answer = chooseFolder(dir.path());
        tree->exportContent(room->rowIndex(kKit));
        ASSERT_TRUE(answer->answered());
    }
    // No block is delivered in this part: the second status comes from the refusal itself, before
    // exportContent returns.
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status.at(1).at(0).toInt(), 2);
    EXPECT_EQ(log.count(QStringLiteral(
                  "ContentTree::onExport: content missing and not allowed to be pulled. cancel epxort.")),
        1);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/Kit")));
    EXPECT_TRUE(dataRequested().isEmpty());
}

TEST_F(ContentExportTest, ASingleItemIsWrittenWhenItsDataArrives)
{
    QSignalSpy status(tree, &ContentTree::exportStatusChanged);
    tree->exportContent(room->rowIndex(kNotes));
    QtSaveAsDialog* dialog = nullptr;
    ASSERT_TRUE(
        testsupport::runUntil([&] { return (dialog = ModalAnswerer::findTopLevel<QtSaveAsDialog>()) != nullptr; }));
    // The dialog opens with the suggested name, which is the item's name plus the suffix for its
    // kind.
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("Greeting.html"));
    // Typed without a suffix: the notes get ".html".
    emit dialog->fileSelected(dir.path() + QStringLiteral("/hello"));
    delete dialog;
    // The missing block is requested once a path has been chosen, and the export then waits for it
    // with one status sent.
    EXPECT_TRUE(dataRequested().contains(dataIdOf(kNotes)));
    ASSERT_EQ(status.size(), 1);
    receiveData(kNotes);
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status.at(1).at(0).toInt(), 1);
    EXPECT_EQ(readAll(dir.path() + QStringLiteral("/hello.html")), QByteArray("<b>hi</b>"));
}

// A board is drawn, with the sub-items the room lists for it, into the picture file the user chose; a
// file that cannot be written ends the export cancelled.
TEST_F(ContentExportTest, ABoardIsDrawnWithItsSubItemsIntoThePictureFile)
{
    // The filled box runs from 50 to 950 in both directions, so it covers the middle of the
    // drawing, where the pixel checks below look for pure red.
    Annotation box;
    box.id = Guid::generate();
    box.kind = Annotation::KindFilledRectangle;
    box.red = 255;
    box.points = { QPoint(50, 50), QPoint(950, 950) };
    // An annotation is the board's sub-item of type 7.
    const QByteArray body = RoomApi::annotationBlob(box);
    // The sub-item is reference counted: it is given up with release() and not deleted, and only
    // after the last use of sendSubItems, which captures the pointer.
    auto* sub = new DBSubItem(box.id, itemIdOf(kBoard), 0, 7, body.constData(), int32_t(body.size()));
    bool subItemsSent = false;
    const auto sendSubItems = [&] {
        ObjMsg list(OP_CONTENT);
        list.writeU16(kSubItemsResult);
        list.writeGuid(itemIdOf(kBoard));
        list.writeU32(1);
        sub->write(list);
        room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(list)));
        subItemsSent = true;
    };
    struct Case {
        QString path;
        int status;
    };
    // The second path lies in a directory that does not exist and that the export is not expected
    // to create, so opening the file fails and the status is 2.
    const Case cases[] = {
        { dir.path() + QStringLiteral("/board.png"), 1 },
        { dir.path() + QStringLiteral("/missing/board.png"), 2 },
    };
    for (const Case& c : cases) {
        QSignalSpy status(tree, &ContentTree::exportStatusChanged);
        tree->exportContent(room->rowIndex(kBoard));
        QtSaveAsDialog* dialog = nullptr;
        ASSERT_TRUE(
            testsupport::runUntil([&] { return (dialog = ModalAnswerer::findTopLevel<QtSaveAsDialog>()) != nullptr; }));
        emit dialog->fileSelected(c.path);
        delete dialog;
        receiveData(kBoard);
        // The list is sent once. In the second case the room already has it from the first, so the
        // order of the cases matters.
        if (!subItemsSent)
            sendSubItems();
        // The result need not come in the same call as the data, so it is waited for. The first
        // status is the running one and the last is the outcome.
        ASSERT_TRUE(testsupport::runUntil([&] { return status.size() >= 2; })) << c.path.toStdString();
        EXPECT_EQ(status.last().at(0).toInt(), c.status) << c.path.toStdString();
    }
    sub->release();
    const QImage picture(dir.path() + QStringLiteral("/board.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(255, 0, 0));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/missing/board.png")));
    // Inside a folder's export (or a drag out of the tree) the board is drawn the same way.
    QList<QUrl> written;
    // For a single item the list holds just the file that was written, while the target directory
    // is not listed. The name is formed from the item's name, "Board", and the picture suffix.
    exportItem(*room, dir.path() + QStringLiteral("/kit"), itemOf(kBoard), written);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0].fileName(), QStringLiteral("Board.png"));
    const QImage inFolder(written[0].toLocalFile());
    ASSERT_FALSE(inFolder.isNull());
    EXPECT_EQ(inFolder.pixelColor(inFolder.width() / 2, inFolder.height() / 2), QColor(255, 0, 0));
}

TEST_F(ContentExportTest, AChildMissingFromTheCacheIsSkippedAndLogged)
{
    // exportItem does not wait for data, so every block and sub-item list is delivered first. The
    // one gap is then the record removed below.
    for (int n : { kMorning, kMorningAgain, kPlan, kNotes, kText, kFile, kTable, kSlash, kDots })
        deliver(n);
    room->cache()->removeItem(itemIdOf(kFile), false);
    ContentLogs log;
    QList<QUrl> written;
    const QString top = dir.path() + QStringLiteral("/out");
    exportItem(*room, top, itemOf(kKit), written);
    EXPECT_EQ(log.count(QStringLiteral("Failed to find item (id=") + itemIdOf(kFile).toQString()), 1)
        << log.text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(top + QStringLiteral("/data.bin")));
    EXPECT_TRUE(QFileInfo::exists(top + QStringLiteral("/Greeting.html")));
    EXPECT_TRUE(QFileInfo::exists(top + QStringLiteral("/Scores.palvek")));
    // The directory first, then each file in tree order.
    ASSERT_EQ(written.size(), 9);
    EXPECT_EQ(written.first(), QUrl::fromLocalFile(top));
    EXPECT_EQ(written.at(1), QUrl::fromLocalFile(top + QStringLiteral("/Morning.json")));

    // An existing top directory is used: its file stays, the new one takes a free name.
    QList<QUrl> again;
    exportItem(*room, top, itemOf(kKit), again);
    EXPECT_TRUE(QFileInfo::exists(top + QStringLiteral("/Greeting(1).html")));
    EXPECT_EQ(readAll(top + QStringLiteral("/Greeting.html")), QByteArray("<b>hi</b>"));
}

// Two parties want the same block: an open dialog and an export of the folder that holds the
// timer. The dialog is served first and the block is not announced to the export, which shows as a
// log count of 0, but the export stays pending and gets the following block.
TEST_F(ContentExportTest, ADialogWaitingForItsDataTakesTheBlockBeforeAnExport)
{
    TimerProperties* dialog = tree->openTimerProperties(itemIdOf(kMorning));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isPending());
    // An export of the same timer's folder is pending too.
    {
        auto answer = chooseFolder(dir.path());
        tree->exportContent(room->rowIndex(kKit));
        ASSERT_TRUE(answer->answered());
    }
    ASSERT_TRUE(tree->pendingExportId().isNotNull());
    ContentLogs log;
    receiveData(kMorning);
    EXPECT_FALSE(dialog->isPending());
    EXPECT_EQ(dialog->messageEdit()->text(), QStringLiteral("Wake up"));
    EXPECT_EQ(log.count(QStringLiteral("data received for export item")), 0);
    EXPECT_EQ(tree->pendingExportId(), itemIdOf(kKit));
    // The next block goes on to the export.
    receiveData(kNotes);
    EXPECT_EQ(log.count(QStringLiteral("data received for export item")), 1);
    dialog->onCancel();
}

TEST_F(ContentExportTest, RowsMoveAsTheDropSays)
{
    struct Case {
        const char* name;
        int dragged;
        int drop; // 0: below the rows
        // True when the pointer is in the top quarter of the target row, which puts the dragged
        // row before it.
        bool topEdge;
        QStringList top;
        QStringList shelf;
        bool folderTarget; // the shelf is the renumbered folder
    };
    // A dropped row takes the target's place. With Kit at 0 and A to D at 1 to 4, A dropped on C
    // ends at 3, just after C, while D dropped on B ends at 2, just before B. A drop onto a folder
    // appends to it, and a folder is not moved into its own subfolder, which would cut both off
    // from the tree.
    const Case cases[] = {
        { "A on C", kA, kC, false, { "B", "C", "A", "D", "Shelf" }, { "Inner" }, false },
        { "D on B", kD, kB, false, { "A", "D", "B", "C", "Shelf" }, { "Inner" }, false },
        { "onto a folder: its end", kA, kShelf, false, { "B", "C", "D", "Shelf" }, { "Inner", "A" }, true },
        { "top quarter of the first row", kC, kKit, true, { "C", "A", "B", "D", "Shelf" }, { "Inner" }, false },
        { "a folder on its own subfolder", kShelf, kInner, false, { "A", "B", "C", "D", "Shelf" }, { "Inner" }, false },
    };
    for (const Case& c : cases) {
        // Every case starts from the seeded order again. The rows are expanded once more and the
        // record is cleared, so only the messages of this move are counted.
        room->receiveTree(seededTree());
        tree->expandAll();
        room->sent.clear();
        tree->moveDraggedRow(room->rowIndex(c.dragged), room->rowIndex(c.drop), c.topEdge);
        EXPECT_EQ(topNames(), c.top) << c.name;
        EXPECT_EQ(names(room->findContentItem(itemIdOf(kShelf))), c.shelf) << c.name;
        // The refused move is recognised by its name, so this text must stay the same as the one
        // in the table.
        const bool moved = QString::fromUtf8(c.name) != QLatin1String("a folder on its own subfolder");
        if (!moved) {
            // A refused move leaves no message waiting. The timer may not exist yet or may be left
            // over from an earlier case, and either is fine as long as it is not running.
            EXPECT_TRUE(!tree->moveCheckTimer() || !tree->moveCheckTimer()->isActive()) << c.name;
            continue;
        }
        ASSERT_NE(tree->moveCheckTimer(), nullptr);
        EXPECT_EQ(tree->moveCheckTimer()->interval(), 50) << c.name;
        // The new order is not sent at once but when the 50 ms timer fires. The test fires it by
        // hand and so does not depend on real time.
        EXPECT_EQ(room->sentCount(OP_CONTENT, kItemList), 0) << c.name;
        fire(*tree->moveCheckTimer());
        ASSERT_EQ(room->sentCount(OP_CONTENT, kItemList), 1) << c.name;
        // Only the target folder's rows are in the message, with their new places.
        ObjMsg m(OP_CONTENT);
        // Exactly one list message was just confirmed, so one body is copied. The first two bytes
        // are skipped because they hold the message code and not item data.
        for (const ContentSent& s : room->sent)
            if (s.code == kItemList)
                m.writeBytes(s.payload.constData() + 2, s.payload.size() - 2);
        // The message has to be finished and rewound before the records copied into it can be read
        // back.
        m.finalize();
        m.rewindPayload();
        QList<DBItem> listed;
        for (;;) {
            DBItem sentItem;
            // The list has no count: it ends at a record with a null id, or where nothing more can
            // be read.
            if (!sentItem.read(m) || !sentItem.itemID.isNotNull())
                break;
            listed << sentItem;
        }
        ASSERT_FALSE(listed.isEmpty()) << c.name;
        // A null parent id stands for the top level. Only the drop onto the shelf renumbers the
        // shelf's rows.
        for (const DBItem& sentItem : listed)
            EXPECT_EQ(sentItem.parentID, c.folderTarget ? itemIdOf(kShelf) : Guid()) << c.name;
        // The moved row is listed at its new place.
        bool movedListed = false;
        // The sort index sent must equal the row's position within its parent in the model. For A
        // dropped on the shelf that is 1, after Inner at 0.
        for (const DBItem& sentItem : listed)
            movedListed = movedListed
                || (sentItem.itemID == itemIdOf(c.dragged)
                    && int(sentItem.sortIdx) == room->findContentItem(itemIdOf(c.dragged))->row());
        EXPECT_TRUE(movedListed) << c.name;
        // The selection follows the dragged row to its new place.
        EXPECT_EQ(tree->currentIndex(), room->rowIndex(c.dragged)) << c.name;
    }
}

TEST_F(ContentExportTest, ADropTargetGetsAFileInsideTheTemporaryFolder)
{
    // Loading and exporting here use what the room already holds, so the blocks come first. Kit is
    // a folder and needs none.
    for (int n : { kFile, kEscape, kTasks })
        deliver(n);
    const QString temp = dir.path() + QStringLiteral("/MyTemp6001");
    // A directory beside the temporary folder that a climbing name would reach.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("victim/keep")));
    const auto dragged = [&](int n) {
        auto* content = new ItemContent;
        EXPECT_EQ(content->load(*room, itemOf(n), false), 0) << n;
        auto mime = std::make_unique<MyMimeData>(temp);
        mime->setContent(room.get(), content, itemOf(n).type);
        // The test gives up its own reference here, while urls() is called only later, so the mime
        // object has to hold on to the content itself.
        content->release();
        // This address is not what a caller gets back: for a file item the first urls() call
        // writes the file and returns its path, and for a folder or a task list it returns
        // nothing.
        mime->setUrls({ QUrl(QStringLiteral("file:///path")) });
        return mime;
    };

    auto file = dragged(kFile);
    const QList<QUrl> urls = file->urls();
    ASSERT_EQ(urls.size(), 1);
    const QString path = urls.first().toLocalFile();
    EXPECT_TRUE(path.startsWith(temp + QLatin1Char('/'))) << path.toStdString();
    EXPECT_EQ(readAll(path), kFileBytes);
    // A second request hands the same list and exports nothing again.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(file->urls(), urls);
    EXPECT_FALSE(QFileInfo::exists(path));
    // The next drag of the same item clears what the last one left.
    auto fileAgain = dragged(kFile);
    EXPECT_EQ(fileAgain->urls(), urls);
    EXPECT_EQ(readAll(path), kFileBytes);

    auto climbing = dragged(kEscape);
    const QList<QUrl> escaped = climbing->urls();
    ASSERT_EQ(escaped.size(), 1);
    // The separators in "../../victim" are replaced, so the file is "..-..-victim" directly inside
    // the temporary folder.
    EXPECT_TRUE(escaped.first().toLocalFile().startsWith(temp + QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/victim/keep")));

    // Folders, task lists and video messages give no file; folders and task lists offer only the record.
    auto folder = dragged(kKit);
    EXPECT_TRUE(folder->urls().isEmpty());
    // The record is the only format offered, although a URL was set on the object.
    EXPECT_EQ(folder->formats(), QStringList { QString::fromLatin1(kContentDragFormat) });
    auto tasks = dragged(kTasks);
    EXPECT_TRUE(tasks->urls().isEmpty());
    EXPECT_FALSE(tasks->hasFormat(QStringLiteral("text/uri-list")));
    // The hidden flag is needed because "..-..-victim" begins with a dot and would be left out of
    // the listing on Unix-like systems. The folder and the task list added nothing.
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList { "..-..-victim", "data.bin" }));
}

TEST_F(ContentExportTest, ForeignDragsOfItemsWithoutAKindAreRefused)
{
    room->resize(600, 500);
    room->show();
    // The pane is opened only if it is closed, because the button could otherwise close it. The
    // tree must be on screen before drag events are sent to it.
    if (!room->contentPaneOpen())
        room->onContentButton();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    ASSERT_TRUE(tree->viewport()->acceptDrops());
    struct Case {
        const char* name;
        int type;
        bool accepted;
    };
    for (const Case& c :
        { Case { "type 6", ItemTypeNoContentKind, false }, Case { "a file", ItemTypeUploadedFile, true } }) {
        // Number 40 is not in the seeded tree, so the record stands for an item dragged in from
        // elsewhere.
        DBItem item = contentItem(40, c.type, 0, 0, QStringLiteral("dragged"));
        ObjMsg record(OP_CONTENT);
        item.write(record);
        record.finalize();
        // The drag data is the finished message from the start of its buffer to its end, not only
        // the payload. It is read back and compared first, so a refusal below must be due to the
        // item's type and not to an unreadable record.
        const QByteArray bytes(reinterpret_cast<const char*>(record.buffer()), int(record.end()));
        QObjMsg readBack(bytes);
        DBItem back;
        ASSERT_TRUE(readBack.isValid() && back.read(readBack)) << c.name;
        ASSERT_EQ(back.type, c.type) << c.name;
        QMimeData mime;
        mime.setData(QString::fromLatin1(kContentDragFormat), bytes);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // The event goes to the viewport, since that is the widget of the tree that accepts drops.
        QApplication::sendEvent(tree->viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.name;
    }
    // Neither URLs nor a content item: not taken.
    QMimeData text;
    text.setText(QStringLiteral("words"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(ContentExportTest, TheRoomsProcessingStatesMarkTheRow)
{
    struct Case {
        QByteArray payload;
        QString text;
        bool italic;
    };
    // QByteArray(1, n) is one byte with the value n. States 1 to 4 add a text and italics, and 7
    // gives italics alone. State 0 gives the plain row, and so does a payload of two bytes, even
    // though its first byte is 1.
    const Case cases[] = {
        { QByteArray(1, 1), QStringLiteral("A - converting..."), true },
        { QByteArray(1, 2), QStringLiteral("A - processing..."), true },
        { QByteArray(1, 3), QStringLiteral("A - compressing..."), true },
        { QByteArray(1, 4), QStringLiteral("A - hosting..."), true },
        { QByteArray(1, 7), QStringLiteral("A"), true },
        { QByteArray("\x01\x01", 2), QStringLiteral("A"), false },
        { QByteArray(1, 0), QStringLiteral("A"), false },
    };
    const Guid statusId = testsupport::guidOf(200);
    bool added = false;
    for (const Case& c : cases) {
        DBSubItem sub(statusId, itemIdOf(kA), 6001, 17, c.payload.constData(), int32_t(c.payload.size()));
        // One status sub-item is used throughout: the first case adds it and the later ones change
        // it, so each case must also undo the marks of the one before.
        receiveSubItem(added ? kModifySubItemResult : kAddSubItemResult, sub);
        added = true;
        QStandardItem* row = room->findContentItem(itemIdOf(kA));
        EXPECT_EQ(row->text(), c.text) << c.payload.toHex().toStdString();
        EXPECT_EQ(row->font().italic(), c.italic) << c.payload.toHex().toStdString();
    }
    // Another kind of sub-item leaves the row alone; the status's removal restores the plain name.
    const QByteArray one(1, 1);
    // The last case left the row plain, so a visible state is set again. Without it the next check
    // could not tell whether the other sub-item had left the mark alone.
    receiveSubItem(kModifySubItemResult, DBSubItem(statusId, itemIdOf(kA), 6001, 17, one.constData(), 1));
    receiveSubItem(kAddSubItemResult, DBSubItem(testsupport::guidOf(201), itemIdOf(kA), 6001, 7, nullptr, 0));
    EXPECT_EQ(room->findContentItem(itemIdOf(kA))->text(), QStringLiteral("A - converting..."));
    receiveSubItem(kDelSubItemResult, DBSubItem(statusId, itemIdOf(kA), 6001, 17, one.constData(), 1));
    EXPECT_EQ(room->findContentItem(itemIdOf(kA))->text(), QStringLiteral("A"));
    EXPECT_FALSE(room->findContentItem(itemIdOf(kA))->font().italic());
}

} // namespace

namespace {

TEST_F(ContentExportTest, ASurveyAndALinkBecomeItemFiles)
{
    deliver(kPoll);
    QList<QUrl> written;
    // The target directory exists already and is not listed among the written files.
    exportItem(*room, dir.path(), itemOf(kPoll), written);
    ASSERT_EQ(written, QList<QUrl> { QUrl::fromLocalFile(dir.path() + QStringLiteral("/Poll.json")) });
    const QJsonObject poll = QJsonDocument::fromJson(readAll(dir.path() + QStringLiteral("/Poll.json"))).object();
    const QJsonObject envelope = poll.value(QStringLiteral("Poll")).toObject();
    EXPECT_EQ(
        envelope.value(QStringLiteral("Palvek.ContentType")).toString(), QStringLiteral("Survey.ContentType.Palvek"));
    const QJsonObject fields = envelope.value(QStringLiteral("Palvek.Content")).toObject();
    EXPECT_EQ(fields.value(QStringLiteral("question")).toString(), QStringLiteral("Tea or coffee?"));
    EXPECT_EQ(fields.value(QStringLiteral("answer")).toArray().size(), 2);

    // Its data missing: the item file is still written, from the item alone, and the gap logged.
    room->cache()->removeData(dataIdOf(kPoll));
    // The item's record is still in the cache and only its block is gone. The capture starts here,
    // so the count covers just the second export, whose file takes the name with (1) because the
    // first file stays.
    ContentLogs log;
    QList<QUrl> again;
    exportItem(*room, dir.path(), itemOf(kPoll), again);
    EXPECT_EQ(again, QList<QUrl> { QUrl::fromLocalFile(dir.path() + QStringLiteral("/Poll(1).json")) });
    EXPECT_EQ(log.count(QStringLiteral("Unable to export Poll (id=")), 1);

    // A link becomes a link file, from the item alone while its data is missing.
    QList<QUrl> link;
    // The link's data was never delivered in this test, so the name and the content type checked
    // below can come only from the item.
    exportItem(*room, dir.path(), itemOf(kLink), link);
    ASSERT_EQ(link, QList<QUrl> { QUrl::fromLocalFile(dir.path() + QStringLiteral("/Site.json")) });
    const QJsonObject site = QJsonDocument::fromJson(readAll(dir.path() + QStringLiteral("/Site.json"))).object();
    EXPECT_EQ(site.value(QStringLiteral("Site")).toObject().value(QStringLiteral("Palvek.ContentType")).toString(),
        QStringLiteral("Url.ContentType.Palvek"));
}

} // namespace

namespace {

QStringList openDialogTexts()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w))
            if (d->isVisible())
                texts << d->text();
    return texts;
}

void closeDialogs()
{
    // topLevelWidgets returns a list of its own, so deleting widgets does not disturb the loop.
    // Hidden dialogs are deleted as well, which keeps the text of one step from being found in the
    // next.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<VDialog*>(w))
            delete w;
}

} // namespace

TEST_F(ContentExportTest, AContentErrorIsShownAndCancelsARunningExport)
{
    {
        auto answer = chooseFolder(dir.path());
        tree->exportContent(room->rowIndex(kKit));
        ASSERT_TRUE(answer->answered());
    }
    ASSERT_TRUE(tree->pendingExportId().isNotNull());
    // The spy is created after the export has started, so its running status is not recorded and
    // the first entry must be the cancellation.
    QSignalSpy status(tree, &ContentTree::exportStatusChanged);
    // Both texts are empty here, so the room shows its own wording. The second call below differs
    // only in the fourth argument, which then appears as the message.
    room->onContentOperationResponse(81, 200, itemIdOf(kKit), QString(), QString());
    EXPECT_TRUE(openDialogTexts().contains(QStringLiteral("Server is unavailable.  Try again later.")))
        << openDialogTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(tree->pendingExportId().isNotNull());
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.first().first().toInt(), 2);
    closeDialogs();

    // The server's own text is shown as it is; without an export nothing is cancelled.
    status.clear();
    room->onContentOperationResponse(81, 200, itemIdOf(kKit), QStringLiteral("Folder is full"), QString());
    EXPECT_TRUE(openDialogTexts().contains(QStringLiteral("Folder is full")));
    // The first error already ended the export, so the second has nothing to cancel and sends no
    // status.
    EXPECT_TRUE(status.isEmpty());
    closeDialogs();
}

TEST_F(ContentExportTest, TheNoticeStaysAsLongAsSetAndRunningStaysUntilTheNextStatus)
{
    // The preferences are stored beyond this object, so the present ones are kept, used as the
    // base of each case and written back at the end.
    UserPrefs saved;
    saved.load();
    // The setting is in seconds and the timer in milliseconds, with five seconds as the least: 2
    // gives 5000 and 10 gives 10000. The interval is set for every status here, but the timer runs
    // only for finished and cancelled. An unknown status such as 7 hides the strip.
    const struct {
        int seconds;
        int status;
        const char* text; // null: hidden
        int intervalMs;
        bool timing;
    } cases[] = {
        { 2, 1, "Export finished.", 5000, true },
        { 10, 2, "Export canceled.", 10000, true },
        { 10, 0, "Export in progress...", 10000, false },
        { 5, 7, nullptr, 5000, false },
    };
    for (const auto& c : cases) {
        UserPrefs prefs = saved;
        prefs.exportFinishedMsgDurationSeconds = c.seconds;
        // The notice takes its duration from the stored preferences, so they must be saved before
        // the status changes.
        prefs.save();
        // The strip is shown first, so that finding it hidden for status 7 is the work of the call
        // and not of an earlier state.
        room->exportNotice().strip()->show();
        room->exportNotice().onStatusChanged(c.status);
        EXPECT_EQ(room->exportNotice().timer().interval(), c.intervalMs) << c.seconds;
        EXPECT_EQ(room->exportNotice().timer().isActive(), c.timing) << c.status;
        if (c.text) {
            EXPECT_EQ(room->exportNotice().label()->text(), QString::fromLatin1(c.text)) << c.status;
            // isHidden tells whether the strip itself was hidden, so the check holds even though
            // the room's window is not yet shown; isVisible would be false in both cases.
            EXPECT_FALSE(room->exportNotice().strip()->isHidden()) << c.status;
        } else {
            EXPECT_TRUE(room->exportNotice().strip()->isHidden()) << c.status;
        }
    }
    // A running export's notice stays: no timer hides it.
    room->exportNotice().onStatusChanged(0);
    // Showing the room must not start the timer or take the running notice away.
    room->show();
    EXPECT_FALSE(room->exportNotice().timer().isActive());
    // Whatever the change posted has run.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(room->exportNotice().label()->text(), QStringLiteral("Export in progress..."));
    EXPECT_FALSE(room->exportNotice().strip()->isHidden());
    // The finished notice goes when its timer fires.
    room->exportNotice().onStatusChanged(1);
    ASSERT_TRUE(room->exportNotice().timer().isActive());
    // The signal is triggered by name because timeout cannot be emitted from outside QTimer, and
    // the cast is needed because the accessor returns a const reference. The direct connection
    // runs the connected slots before the call returns, so there is no wait for the real interval.
    QMetaObject::invokeMethod(const_cast<QTimer*>(&room->exportNotice().timer()), "timeout", Qt::DirectConnection);
    EXPECT_TRUE(room->exportNotice().strip()->isHidden());
    saved.save();
}
