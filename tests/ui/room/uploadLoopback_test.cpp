// Two room windows over the loopback room server, which reassembles uploads: a prepared folder imported
// in one window arrives in the other with each file's kind, level by level; an upload cancelled mid-way
// reaches nobody; the storage limit stops an upload before it starts; drops on the tree choose their
// folder; a folder that links back to itself is imported once.
#include "base/userPrefs.h"
#include "contentLoopbackSupport.h"
#include "protocol/opcodes.h"
#include "store/annotation.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/jsonCollabItems.h"
#include "store/jsonItems.h"
#include "store/permissionIds.h"
#include "store/tableRecord.h"
#include "support/logCapture.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/contentFiles.h"
#include "ui/content/contentTree.h"
#include "ui/content/tableModel.h"
#include "ui/content/tableWidget.h"
#include "ui/content/uploadContentDlg.h"
#include "ui/room/roomStage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

using UploadWindow = LoopbackRoomWindow;

// Writes a file, creating its folders first, and returns the path so that the call can stand
// inside an argument list. The file is closed on return, so its bytes are on disk before the
// caller uses the path. A failed open is recorded as a non-fatal failure and the path is returned
// all the same.
QString put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

// Encodes a picture of one colour in memory. The size is what matters to the tests, since the
// thumbnail and the placement are derived from it.
QByteArray png(int width, int height, Qt::GlobalColor colour = Qt::darkGreen)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Random content does not compress noticeably and has no repeating pattern, so a piece lost,
// doubled or out of order during the transfer shows up when the bytes are compared.
QByteArray randomBytes(int n)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Makes a deep copy, so the result stays valid after the block has been released.
QByteArray bytesOf(const DBData& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.blob), data.size);
}

// Window a() uploads and window b() watches. What b() ends up with has passed through the server,
// so the tests compare b()'s cache and the server's log of upload events with what a() was given.
class UploadLoopbackTest : public TwoContentWindowsTest<UploadWindow> {
protected:
    // Seeds the room with a folder and a file, then brings both windows in. By default the second
    // window lacks ModifyContent, so it can look but not change. A failing ASSERT returns from
    // this function alone, which is why each test checks HasFatalFailure() before going on. The
    // prepare function can set up the server, for instance with a storage limit.
    void enterBoth(const std::function<void(FakeRoomServer&)>& prepare = {},
        std::initializer_list<RoomPermission> first = { RoomPermission::ModifyContent, RoomPermission::ContentPanel,
            RoomPermission::NavigateContent, RoomPermission::TableShape },
        std::initializer_list<RoomPermission> second
        = { RoomPermission::ContentPanel, RoomPermission::NavigateContent })
    {
        ASSERT_NO_FATAL_FAILURE(enterSeeded({ { contentItem(1, ItemTypeFolder, 0, 0, QStringLiteral("Shelf")), {} },
                                                { contentItem(2, 3, 0, 1, QStringLiteral("first.doc")), "d" } },
            permissionBytes(first), permissionBytes(second), prepare));
        // Waits until both trees hold the two seeded items; later steps look up rows and compute
        // sort positions from them.
        ASSERT_NO_FATAL_FAILURE(waitForTrees(RoomPermission::ContentPanel, 2));
        for (UploadWindow* w : windows) {
            w->applyPermissions();
            w->resize(900, 640);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        ASSERT_TRUE(dir.isValid());
    }
    // The items of the window's cache, by name.
    static QMap<QString, DBItem> itemsOf(UploadWindow* w)
    {
        // The pointers come from the cache, so the items are copied out by value and the result
        // does not depend on the cache afterwards. Items with the same name collapse into one
        // entry here, the last one winning.
        QList<DBItem*> all;
        w->cache()->allItems(all);
        QMap<QString, DBItem> out;
        for (DBItem* item : qAsConst(all))
            out.insert(item->name, *item);
        return out;
    }
    // Keeps items that share a name, which the map above would merge. It is the one to use for
    // counting or for searching by type.
    static QList<DBItem> itemListOf(UploadWindow* w)
    {
        QList<DBItem*> all;
        w->cache()->allItems(all);
        QList<DBItem> out;
        for (DBItem* item : qAsConst(all))
            out << *item;
        return out;
    }
    // The block as the room hands it to B.
    QByteArray dataSeenByB(const DBItem& item)
    {
        // getData() gives null until the block is there, so it is asked again until the wait runs
        // out.
        DBData* data = nullptr;
        EXPECT_TRUE(runUntil([&] { return (data = b()->getData(item.dataID, item.type, true)) != nullptr; }))
            << item.name.toStdString();
        // After a failed wait an empty array is returned, so the caller's comparison fails in the
        // ordinary way and no null pointer is used.
        if (!data)
            return QByteArray();
        // Copied before the release, because the block must not be read afterwards.
        const QByteArray bytes = bytesOf(*data);
        data->release();
        return bytes;
    }
    // Picks the first user's events, that is those of window a(), with one opcode out of the
    // server's log, in the order they were logged.
    QList<FakeRoomServer::UploadEvent> eventsOf(uint16_t opcode) const
    {
        QList<FakeRoomServer::UploadEvent> out;
        for (const auto& e : fixture->roomServer().uploadEvents())
            if (e.opcode == opcode && e.userId == kTwoClientFirstUser)
                out << e;
        return out;
    }
    // Asks for both signs: the dialog has gone and the server has stored the files. The count
    // covers the whole test and not one upload, so a test with several uploads passes a running
    // total.
    bool uploadDone(int items)
    {
        return !a()->contentTree()->uploadDialog() && server().storedUploads().size() >= items;
    }
    // Hands the paths over as local file URLs, with the position in viewport coordinates. Both
    // events are delivered before sendEvent() returns, so the mime data may live on the stack.
    static void drop(ContentTree* tree, const QStringList& paths, const QPoint& at)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        // As the toolkit delivers it: the drop goes to the widget that took the drag's entry.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        // The drop makes sense only after the entry was accepted. This holds for a window without
        // ModifyContent as well: its refusal comes after the drop and not while dragging.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
    }

    QTemporaryDir dir;
};

TEST_F(UploadLoopbackTest, APreparedFolderArrivesInTheOtherWindowWithItsKinds)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    const QString top = dir.filePath(QStringLiteral("Prepared"));
    const QByteArray text("line one\nline two\n");
    put(top + QStringLiteral("/pic.png"), png(100, 50));
    put(top + QStringLiteral("/notes.html"),
        "<html><head><title>Ostrel Palvek Notes</title></head><body><p>kept</p></body></html>");
    // The counterpart to notes.html. With its extension in capitals the file stays an uploaded
    // file under its full name, while notes.html becomes a notes item called "notes".
    put(top + QStringLiteral("/REPORT.HTML"), "<html><head><title>Ostrel Palvek Notes</title></head></html>");
    put(top + QStringLiteral("/a.txt"), text);
    // Chosen for its edges: an empty field in the middle of the first line, a second line with
    // fewer fields, and a final carriage return with no line feed after it.
    put(top + QStringLiteral("/data.csv"), "x,,y\n1,2\r");
    // Written as an item file called t.json. It arrives under the name stored inside it, "Break",
    // and not under its file name.
    TimerItem timer;
    timer.itemID = Guid::generate();
    timer.dataID = Guid::generate();
    timer.name = QStringLiteral("Break");
    timer.duration = 5;
    ASSERT_TRUE(writeItemFile(top + QStringLiteral("/t.json"), timer.name, timer));
    const QByteArray tableBytes = randomBytes(300);
    ASSERT_FALSE(writeDataStreamFile(top + QStringLiteral("/s"), tableBytes, 24).isEmpty());
    put(top + QStringLiteral("/Report.PDF"), "%PDF-1.4 small");
    put(top + QStringLiteral("/Sub/a.png"), png(20, 20, Qt::red));
    put(top + QStringLiteral("/Sub/b.png"), png(20, 20, Qt::blue));
    // The saved order puts b.png before a.png, the reverse of the alphabetical one, so an import
    // that ignored the order file would be noticed.
    JsonDirectory order;
    order.m_name = QStringLiteral("Sub");
    order.m_fileList = QStringList { QStringLiteral("b.png"), QStringLiteral("a.png") };
    ASSERT_TRUE(writeItemFile(top + QStringLiteral("/Sub/.Sub.json"), order.m_name, order));

    ContentTree* tree = a()->contentTree();
    tree->importFiles({ top }, Guid(), a()->nextSortIndex(Guid()));
    // The first dialog made the top folder; later ones upload each level.
    // Guarded: the next dialog may be built where the deleted one was.
    int dialogsSeen = 0;
    QPointer<UploadContentDlg> last;
    ASSERT_TRUE(runUntil(
        [&] {
            // Sampled on each turn of the wait, so a dialog that opens and closes between two
            // samples is not counted. The check after the wait therefore asks for at least two.
            UploadContentDlg* now = tree->uploadDialog();
            if (now && now != last) {
                last = now;
                ++dialogsSeen;
            }
            // These conditions cover the ends of the separate paths: the subfolder's pictures have
            // reached b(), the PDF has arrived and its conversion was requested, and no dialog is
            // left open. With less than that, the checks below could run in the middle of the
            // import.
            const QMap<QString, DBItem> seen = itemsOf(b());
            return seen.contains(QStringLiteral("b.png")) && seen.contains(QStringLiteral("a.png"))
                && seen.contains(QStringLiteral("Report.PDF")) && !server().pdfConversions().isEmpty()
                && !tree->uploadDialog();
        },
        60000));
    EXPECT_GE(dialogsSeen, 2);
    // The top level's files went in one dialog, the subfolder's in the next (each its own stream).
    QList<uint16_t> streams;
    // Files sent by one dialog share its stream id, so counting the distinct ids among the begin
    // events counts the dialogs that sent files.
    for (const auto& e : server().uploadEvents())
        if (e.opcode == OP_CONTENT_UPLOAD_BEGIN && !streams.contains(e.streamId))
            streams << e.streamId;
    EXPECT_EQ(streams.size(), 2);
    const QMap<QString, DBItem> seen = itemsOf(b());
    ASSERT_TRUE(seen.contains(QStringLiteral("Prepared")));
    const Guid topId = seen.value(QStringLiteral("Prepared")).itemID;
    EXPECT_EQ(seen.value(QStringLiteral("Prepared")).type, ItemTypeFolder);

    // The picture: a whiteboard with its thumbnail and its placement.
    const DBItem pic = seen.value(QStringLiteral("pic.png"));
    EXPECT_EQ(pic.type, ItemTypeWhiteboard);
    EXPECT_EQ(pic.parentID, topId);
    // Taken from the server and not from a window, so it shows what was really sent for the
    // picture.
    const FakeRoomServer::ContentStore store = server().contentOf(kTwoClientRoom);
    int thumbnails = 0;
    int placements = 0;
    for (const DBSubItem& sub : store.subItems) {
        if (sub.itemID != pic.itemID)
            continue;
        if (sub.type == 2) {
            ++thumbnails;
            QImage thumb;
            ASSERT_TRUE(thumb.loadFromData(sub.blob, sub.size));
            // The picture of 100 by 50 is enlarged to 134 by 67, a factor of 1.34 both ways, so
            // its proportion of 2 to 1 is kept.
            EXPECT_EQ(thumb.size(), QSize(134, 67));
        } else if (sub.type == 7) {
            ++placements;
            Annotation a;
            RoomApi::readAnnotationBody(sub.blob, sub.size, a);
            // Fatal, because the two points are read next. They lie evenly around the same middle
            // in both directions: (421 + 578) / 2 = 499.5 and (447 + 552) / 2 = 499.5.
            ASSERT_EQ(a.points.size(), 2);
            EXPECT_EQ(a.points[0], QPoint(421, 447));
            EXPECT_EQ(a.points[1], QPoint(578, 552));
        }
    }
    // The loop above passes over a picture without sub-items in silence; these counts make sure
    // that exactly one of each was there.
    EXPECT_EQ(thumbnails, 1);
    EXPECT_EQ(placements, 1);
    QList<DBSubItem*> bSubs;
    // The sub-items may reach b() later than the item itself, so its cache is asked repeatedly.
    EXPECT_TRUE(runUntil([&] { return b()->cache()->getSubItems(pic.itemID, bSubs) && !bSubs.isEmpty(); }));

    EXPECT_EQ(seen.value(QStringLiteral("notes")).type, ItemTypeNotes);
    EXPECT_EQ(seen.value(QStringLiteral("REPORT.HTML")).type, ItemTypeUploadedFile);
    const DBItem textItem = seen.value(QStringLiteral("a.txt"));
    EXPECT_EQ(textItem.type, 11);
    // Text is stored in the form written by qCompress(), so it has to be unpacked before
    // comparing. The table further down is compared byte for byte without this step.
    EXPECT_EQ(qUncompress(dataSeenByB(textItem)), text);

    // The comma-separated file became a folder holding one table.
    const DBItem csvFolder = seen.value(QStringLiteral("data.csv"));
    EXPECT_EQ(csvFolder.type, ItemTypeFolder);
    EXPECT_EQ(csvFolder.parentID, topId);
    QList<DBItem> tables;
    // The table's name is made up during the import, so it is found by its parent and not by name.
    for (const DBItem& item : seen)
        if (item.parentID == csvFolder.itemID)
            tables << item;
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0].type, ItemTypeTable);
    EXPECT_TRUE(tables[0].name.startsWith(QLatin1String("Table ")));
    const QByteArray stored = dataSeenByB(tables[0]);
    ObjMsg record(reinterpret_cast<const uint8_t*>(stored.constData()), int32_t(stored.size()));
    record.rewindPayload();
    TableRecord table;
    ASSERT_TRUE(table.read(record));
    ASSERT_EQ(table.m_rows.size(), 2u);
    QStringList cells;
    // Puts the cells of both rows into one list. The first line "x,,y" gives x, an empty cell and
    // y; the second gives 1 and "2\r", the carriage return staying in the cell. The shorter row is
    // not filled up, so there are five cells and not six.
    for (const auto& row : table.m_rows)
        for (const auto& cell : row->m_cells)
            cells << cell->m_text2;
    EXPECT_EQ(cells, (QStringList { "x", "", "y", "1", "2\r" }));

    EXPECT_EQ(seen.value(QStringLiteral("Break")).type, ItemTypeCentreTimer);
    const DBItem tableItem = seen.value(QStringLiteral("s"));
    EXPECT_EQ(tableItem.type, ItemTypeTable);
    EXPECT_EQ(dataSeenByB(tableItem), tableBytes);
    const DBItem pdf = seen.value(QStringLiteral("Report.PDF"));
    EXPECT_EQ(pdf.type, ItemTypeUploadedFile);
    // Fatal, because the first entry is read next. The capital extension does not keep the file
    // from being sent for conversion.
    ASSERT_EQ(server().pdfConversions().size(), 1);
    EXPECT_EQ(server().pdfConversions()[0].itemId, pdf.itemID);
    EXPECT_FALSE(server().pdfConversions()[0].keepUploaded);

    // The subfolder went in its own dialog, in its saved order, without its order file.
    const DBItem sub = seen.value(QStringLiteral("Sub"));
    EXPECT_EQ(sub.parentID, topId);
    EXPECT_EQ(seen.value(QStringLiteral("b.png")).parentID, sub.itemID);
    // The sort index follows the order file, so b.png comes before a.png although its name sorts
    // later.
    EXPECT_LT(seen.value(QStringLiteral("b.png")).sortIdx, seen.value(QStringLiteral("a.png")).sortIdx);
    EXPECT_FALSE(seen.contains(QStringLiteral(".Sub.json")));
    const QList<Guid> arrived = server().storedUploads();
    EXPECT_LT(arrived.indexOf(seen.value(QStringLiteral("b.png")).itemID),
        arrived.indexOf(seen.value(QStringLiteral("a.png")).itemID));
    // Both windows' trees show the same rows.
    EXPECT_TRUE(a()->findContentItem(seen.value(QStringLiteral("b.png")).itemID));
    EXPECT_TRUE(b()->findContentItem(seen.value(QStringLiteral("b.png")).itemID));
}

// Imported as a table, each field is a cell's text on both windows, shown there; a carriage return before
// a line break stays in its line's last cell, and the importer is the cells' editor.
TEST_F(UploadLoopbackTest, ACommaSeparatedTableShowsItsValuesInBothWindows)
{
    // A named list lives to the end of the test, so it can be passed for both windows, which here
    // hold the same rights.
    const std::initializer_list<RoomPermission> tables { RoomPermission::ModifyContent, RoomPermission::ContentPanel,
        RoomPermission::NavigateContent, RoomPermission::EditTables, RoomPermission::TableShape,
        RoomPermission::TableCells };
    enterBoth({}, tables, tables);
    if (HasFatalFailure())
        return;
    // Three lines with mixed endings: the first ends in a carriage return and a line feed, the
    // second in a line feed, the last in nothing. Hence the expected "c\r" and a full third row.
    const QString csv = put(dir.filePath(QStringLiteral("table.csv")), "a,b,c\r\n1,2,3\n4,5,6");
    a()->contentTree()->addFiles({ csv }, Guid(), a()->nextSortIndex(Guid()), true, true);
    DBItem table;
    ASSERT_TRUE(runUntil([&] {
        // Found by type, because the imported table does not take the file's name. The id stays
        // null until one has arrived, which keeps the wait going.
        for (const DBItem& item : itemListOf(b()))
            if (item.type == ItemTypeTable)
                table = item;
        return table.itemID.isNotNull();
    }));
    a()->setCurrentContent(table.itemID, 0, true);
    const auto shown = [](UploadWindow* w, int row, int column) {
        return w->stage().tableWidget()->model()->index(row, column).data().toString();
    };
    // The cell at row 2, column 2 is the last of the nine, so once it reads 6 in both windows the
    // rest can be compared.
    ASSERT_TRUE(runUntil([&] {
        for (UploadWindow* w : windows)
            if (!w->stage().tableWidget()->isVisible() || shown(w, 2, 2) != QStringLiteral("6"))
                return false;
        return true;
    }));
    for (UploadWindow* w : windows) {
        QStringList cells;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                cells << shown(w, row, column);
        EXPECT_EQ(cells, (QStringList { "a", "b", "c\r", "1", "2", "3", "4", "5", "6" }))
            << w->userName().toStdString();
        EXPECT_EQ(w->stage().tableWidget()->model()->columnCount(), 3);
    }
    // Read from b(), so the editor's name has travelled with the table. In a cell m_text holds
    // that name, while m_text2, used in the test above, holds the value.
    const TableRecord& record = b()->stage().tableWidget()->model()->record();
    ASSERT_FALSE(record.m_rows.empty());
    ASSERT_FALSE(record.m_rows.front()->m_cells.empty());
    EXPECT_EQ(record.m_rows.front()->m_cells.front()->m_text, a()->userName());
}

TEST_F(UploadLoopbackTest, CancelDuringTheSecondFileReachesNobody)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    const QString one = put(dir.filePath(QStringLiteral("one.txt")), "small");
    // Three million bytes keep the upload running long enough for the cancel to land in the middle
    // of it.
    const QString two = put(dir.filePath(QStringLiteral("two.bin")), randomBytes(3000000));
    const QString three = put(dir.filePath(QStringLiteral("three.txt")), "never");
    ContentTree* tree = a()->contentTree();
    tree->addFiles({ one, two, three }, Guid(), 5, false, false);
    // A QPointer, because the dialog is deleted when the upload ends; the stream id and the item
    // id are read from it before the cancel for the same reason.
    QPointer<UploadContentDlg> dialog = tree->uploadDialog();
    ASSERT_TRUE(dialog);
    const uint16_t stream = dialog->streamId();
    // The second file is under way at the server.
    ASSERT_TRUE(runUntil(
        [&] { return eventsOf(OP_CONTENT_UPLOAD_BEGIN).size() == 2 && eventsOf(OP_CONTENT_UPLOAD).size() > 3; }));
    const Guid second = dialog->currentItemId();
    ASSERT_EQ(dialog->currentName(), QStringLiteral("two.bin"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !eventsOf(OP_CONTENT_UPLOAD_CANCEL).isEmpty(); }));
    EXPECT_EQ(eventsOf(OP_CONTENT_UPLOAD_CANCEL)[0].streamId, stream);
    EXPECT_FALSE(tree->uploadDialog());
    // The room settles: the first file arrived, the second did not, the third never went.
    ASSERT_TRUE(runUntil([&] { return itemsOf(b()).contains(QStringLiteral("one.txt")); }));
    // The checks that follow are about things that are absent. They mean something only after what
    // a() sent has reached the server and what the server sent has reached both windows.
    ASSERT_TRUE(serverHasAllFrom(a()) && hasAllFromServer(a()) && hasAllFromServer(b()));
    EXPECT_EQ(eventsOf(OP_CONTENT_UPLOAD_BEGIN).size(), 2);
    EXPECT_FALSE(itemsOf(b()).contains(QStringLiteral("two.bin")));
    EXPECT_FALSE(itemsOf(b()).contains(QStringLiteral("three.txt")));
    EXPECT_FALSE(a()->findContentItem(second));
    // One stored upload, the first file: the pieces of the second that had already arrived were
    // not turned into an item.
    EXPECT_EQ(server().storedUploads().size(), 1);
}

TEST_F(UploadLoopbackTest, TheStorageLimitStopsAnUploadBeforeItStarts)
{
    enterBoth([](FakeRoomServer& s) { s.setRoomSettings(kTwoClientRoom, 1000000); });
    if (HasFatalFailure())
        return;
    // The limit reaches the window as a message from the server. Importing earlier would let the
    // upload start without it.
    ASSERT_TRUE(runUntil([&] { return a()->contentLimit() == 1000000u; }));
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Gives the file its size without writing content, which is enough because the size alone
        // decides. The block closes the file before the import opens it.
        ASSERT_TRUE(file.resize(2000000));
    }
    ContentTree* tree = a()->contentTree();
    tree->importFiles({ big }, Guid(), 2);
    QPointer<UploadContentDlg> dialog = tree->uploadDialog();
    ASSERT_TRUE(dialog);
    // The button reads OK because there is nothing to cancel: the dialog shows a message and no
    // progress.
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dialog->statusLabel()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->statusLabel()->text().isEmpty());
    ASSERT_TRUE(serverHasAllFrom(a()));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(tree->uploadDialog());
    // Waits once more after the dialog was closed, so an empty event log cannot be due to a
    // message still on its way.
    ASSERT_TRUE(serverHasAllFrom(a()));
    EXPECT_TRUE(server().uploadEvents().isEmpty());
}

// What the upload takes, the room hands back whole to everybody, the uploader too once its own copy is
// gone; a file too large to come back is refused before anything reaches the room, naming the limit.
TEST_F(UploadLoopbackTest, AnAcceptedUploadComesBackWholeAndALargerOneIsRefusedFirst)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    ContentTree* tree = a()->contentTree();
    const QString huge = dir.filePath(QStringLiteral("huge.bin"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Two hundred million bytes, well over the 95 MB named in the message however a megabyte
        // is counted.
        ASSERT_TRUE(file.resize(200000000));
    }
    tree->importFiles({ huge }, Guid(), 2);
    QPointer<UploadContentDlg> refused = tree->uploadDialog();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->statusLabel()->text().contains(QLatin1String("at most 95.00 MB")))
        << refused->statusLabel()->text().toStdString();
    QTest::mouseClick(refused->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !tree->uploadDialog(); }));

    const QByteArray bytes = randomBytes(3000000);
    tree->addFiles({ put(dir.filePath(QStringLiteral("whole.bin")), bytes) }, Guid(), 2, false, false);
    ASSERT_TRUE(runUntil([&] { return uploadDone(1) && itemsOf(b()).contains(QStringLiteral("whole.bin")); }, 30000));
    // Only the accepted file reached the room.
    ASSERT_EQ(eventsOf(OP_CONTENT_UPLOAD_BEGIN).size(), 1);
    // The 3,000,000 bytes travel in more than a hundred pieces, so the comparison below also
    // checks that they were put together in the right order.
    EXPECT_GT(eventsOf(OP_CONTENT_UPLOAD).size(), 100);
    const DBItem item = itemsOf(b()).value(QStringLiteral("whole.bin"));
    EXPECT_EQ(dataSeenByB(item), bytes);
    // Removes the uploader's own copy, so that getData() has to fetch the block from the room;
    // otherwise the comparison would look at the bytes that never left the window.
    ASSERT_TRUE(a()->cache()->removeData(item.dataID));
    DBData* back = nullptr;
    ASSERT_TRUE(runUntil([&] { return (back = a()->getData(item.dataID, item.type, true)) != nullptr; }, 30000));
    EXPECT_EQ(bytesOf(*back), bytes);
    back->release();
}

TEST_F(UploadLoopbackTest, DropsChooseTheirFolderAndJoinARunningUpload)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    ContentTree* tree = a()->contentTree();
    // The folder is the first row, so the upper edge of this row is also the top of the list and a
    // drop there goes before the folder.
    const QModelIndex folderRow = a()->findContentItem(itemIdOf(1))->index();
    ASSERT_EQ(folderRow.row(), 0);
    const QRect first = tree->visualRect(folderRow);
    ASSERT_TRUE(first.isValid());

    // The top quarter of the first row: the top level, in the row's place.
    drop(tree, { put(dir.filePath(QStringLiteral("top.txt")), "t") }, QPoint(first.center().x(), first.top() + 1));
    ASSERT_TRUE(runUntil([&] { return itemsOf(b()).contains(QStringLiteral("top.txt")) && uploadDone(1); }));
    EXPECT_FALSE(itemsOf(b()).value(QStringLiteral("top.txt")).parentID.isNotNull());

    // Lower on the folder row: into the folder.
    const QRect again = tree->visualRect(a()->findContentItem(itemIdOf(1))->index());
    // Uses the row's rectangle as measured after the first upload, because top.txt took the first
    // place and moved the folder down. The size of 400,000 bytes keeps this upload running until
    // the next drop.
    drop(tree, { put(dir.filePath(QStringLiteral("in.bin")), randomBytes(400000)) },
        QPoint(again.center().x(), again.bottom() - 1));
    QPointer<UploadContentDlg> running = tree->uploadDialog();
    ASSERT_TRUE(running);
    // Dropped on the top level while that upload runs: the file joins it, in its folder.
    drop(tree, { put(dir.filePath(QStringLiteral("late.txt")), "l") }, QPoint(5, tree->viewport()->height() - 3));
    // The same dialog is still the current one, so the late file was added to its list and no
    // second dialog was opened.
    EXPECT_EQ(tree->uploadDialog(), running.data());
    // Three in total: top.txt, in.bin and late.txt. The last one was dropped on the empty space
    // below the rows, yet its parent is the folder, since it takes the target of the upload it
    // joined.
    ASSERT_TRUE(runUntil([&] { return itemsOf(b()).contains(QStringLiteral("late.txt")) && uploadDone(3); }));
    EXPECT_EQ(itemsOf(b()).value(QStringLiteral("in.bin")).parentID, itemIdOf(1));
    EXPECT_EQ(itemsOf(b()).value(QStringLiteral("late.txt")).parentID, itemIdOf(1));
}

TEST_F(UploadLoopbackTest, ADropWithoutPermissionZeroIsRefused)
{
    // The first window enters without ModifyContent; the second keeps its default permissions.
    enterBoth({}, { RoomPermission::ContentPanel, RoomPermission::NavigateContent });
    if (HasFatalFailure())
        return;
    ContentTree* tree = a()->contentTree();
    drop(tree, { put(dir.filePath(QStringLiteral("no.txt")), "n") }, QPoint(5, 5));
    VDialog* refusal = nullptr;
    ASSERT_TRUE(runUntil([&] {
        // The test has no pointer to the refusal, so it looks through the top-level widgets for a
        // visible VDialog and repeats this until one is there.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
                refusal = d;
        return refusal != nullptr;
    }));
    EXPECT_EQ(refusal->text(), QStringLiteral("Sorry, you do not have permission to save content in this room."));
    // Closed here so that the box does not stay open after the test and get found by a later
    // search of the same kind.
    refusal->close();
    EXPECT_FALSE(tree->uploadDialog());
    ASSERT_TRUE(serverHasAllFrom(a()));
    EXPECT_TRUE(server().uploadEvents().isEmpty());
}

TEST_F(UploadLoopbackTest, AFolderLinkingToItsParentIsImportedOnce)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    testsupport::LogCapture log;
    const QString top = dir.filePath(QStringLiteral("Loop"));
    put(top + QStringLiteral("/inner.txt"), "i");
    // Puts an entry called "back" into the folder that leads to the folder itself. Following it by
    // path would go on without end: Loop/back/back and so forth.
    ASSERT_TRUE(QFile::link(top, top + QStringLiteral("/back")));
    ContentTree* tree = a()->contentTree();
    EXPECT_FALSE(tree->needsConversion({ top }));
    tree->importFiles({ top }, Guid(), 3);
    ASSERT_TRUE(runUntil([&] { return itemsOf(b()).contains(QStringLiteral("inner.txt")) && !tree->uploadDialog(); }));
    ASSERT_TRUE(serverHasAllFrom(a()) && hasAllFromServer(b()));
    // Counts both names, so a second folder is noticed whether it is called after the link or
    // after its target. The list is used because a map by name would merge two folders called
    // "Loop".
    int folders = 0;
    for (const DBItem& item : itemListOf(b()))
        folders += item.name == QStringLiteral("Loop") || item.name == QStringLiteral("back");
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(log.count(QStringLiteral("Import skips a folder already taken up: ")), 1) << log.text().toStdString();
    EXPECT_FALSE(tree->uploadDialog());
}

TEST_F(UploadLoopbackTest, LosingTheRoomLinkCancelsTheUpload)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    testsupport::LogCapture log;
    const QString big = put(dir.filePath(QStringLiteral("long.bin")), randomBytes(3000000));
    ContentTree* tree = a()->contentTree();
    tree->addFiles({ big }, Guid(), 2, false, false);
    QPointer<UploadContentDlg> dialog = tree->uploadDialog();
    ASSERT_TRUE(dialog);
    // Read while the dialog exists; the id is needed for the cache lookup after the dialog has
    // gone.
    const Guid item = dialog->currentItemId();
    ASSERT_TRUE(item.isNotNull());
    ASSERT_TRUE(runUntil([&] { return eventsOf(OP_CONTENT_UPLOAD).size() > 2; }));
    // The server ends the connection in the middle of the upload. Nobody presses the cancel
    // button, so the dialog has to go away by itself.
    server().dropUser(kTwoClientRoom, kTwoClientFirstUser);
    ASSERT_TRUE(runUntil([&] { return !tree->uploadDialog(); }));
    EXPECT_EQ(log.count(QStringLiteral("___uEvent71   ___ File import cancelled: long.bin")), 1);
    DBItem cached;
    // getItem() looks the item up by the id filled in here. A false result shows that the
    // uploading window keeps no entry for a file that did not get through.
    cached.itemID = item;
    EXPECT_FALSE(a()->cache()->getItem(&cached));
    EXPECT_TRUE(server().storedUploads().isEmpty());
}

} // namespace
