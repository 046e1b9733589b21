// Two room windows over the loopback room server: B exports a folder of which it holds nothing yet and
// finds every item on disk once the pieces arrived; rows A moves move in B's tree too; a conversion's
// processing states mark the row in both trees; and A's drags start, and hand a desktop a real file.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/jsonCollabItems.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "ui/foundation/coverFlow.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/itemContent.h"
#include "ui/room/roomExportNotice.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Seeds a room on the loopback server with a fixed item tree, opens it in the windows a() and b(),
// and compares what one window does with the other window's tree, the server's recorded traffic
// and files in a temporary folder. Every test begins with enterBoth(), which enters both users and
// lays out both content panes. Answers travel through the server, so their effects are awaited
// with runUntil() and not read at once. The item numbers below hold it together: itemIdOf() and
// dataIdOf() turn a number into the ids used for seeding, for finding rows and for searching the
// traffic.
constexpr int kKit = 1;
constexpr int kMorning = 2;
constexpr int kMorningAgain = 3;
constexpr int kPlan = 4;
constexpr int kNotes = 5;
constexpr int kText = 6;
constexpr int kFile = 7;
constexpr int kTable = 8;
// Four top-level files with one-letter names. topLetters() picks them out by that length, so their
// order can be compared without the other rows.
constexpr int kA = 11;
constexpr int kB = 12;
constexpr int kC = 13;
constexpr int kD = 14;
constexpr int kShelf = 15;
constexpr int kInner = 16;
constexpr int kReport = 17;
constexpr int kBoard = 18;
constexpr int kGhost = 19; // its data never comes
constexpr int kSketch = 20; // a whiteboard in the folder: its sub-items are asked for too

// The codes that open the payload of a content message. kGetData is followed by a data id,
// kGetSubItems by an item id.
constexpr uint16_t kGetData = 54;
constexpr uint16_t kGetSubItems = 83;

// Lets TimerItem write the blob, so the seeded bytes have the form the program itself reads.
QByteArray timerBlob(const QString& message, uint32_t minutes)
{
    TimerItem timer;
    timer.message = message;
    timer.duration = minutes;
    return timer.toDataBlob();
}

// The length is spelled out because the first byte is 0 and would otherwise end the string at
// once. The 15 bytes include 0x00 and 0xff, so an export that treated them as text would show.
const QByteArray kFileBytes("\x00\x01 file bytes \xff", 15);
const QByteArray kTableBytes("table cells");

// An item seeded without data loses its data id too, so there is nothing to ask the room for. That
// suits folders; an item with data gets the matching size.
SeededItem seeded(int n, int type, int parent, int sortIndex, const QString& name, const QByteArray& data)
{
    DBItem item = contentItem(n, type, parent, sortIndex, name);
    if (data.isEmpty()) {
        item.dataID = Guid();
        item.dataSize = 0;
    } else {
        item.dataSize = int32_t(data.size());
    }
    return { item, data };
}

// Sort indexes count from 0 within each parent: Kit's children run from 0 to 7, Inner is 0 in
// Shelf. The two items named Morning are there for the name clash on disk, and the notes and the
// text are stored compressed, so the export has to unpack them.
std::vector<SeededItem> seededRoom()
{
    // The ghost at the end does not go through seeded(): it keeps its data id while its bytes are
    // empty, so windows ask for data that the server does not have.
    return {
        seeded(kKit, ItemTypeFolder, 0, 0, QStringLiteral("Kit"), {}),
        seeded(
            kMorning, ItemTypeCentreTimer, kKit, 0, QStringLiteral("Morning"), timerBlob(QStringLiteral("Wake up"), 5)),
        seeded(kMorningAgain, ItemTypeCentreTimer, kKit, 1, QStringLiteral("Morning"),
            timerBlob(QStringLiteral("Again"), 6)),
        seeded(kPlan, ItemTypeLeftTimer, kKit, 2, QStringLiteral("Plan.JSON"), timerBlob(QStringLiteral("Plan it"), 7)),
        seeded(kNotes, ItemTypeNotes, kKit, 3, QStringLiteral("Greeting"), qCompress(QByteArray("<b>hi</b>"))),
        seeded(kText, ItemTypeTextDocument, kKit, 4, QStringLiteral("readme.txt"), qCompress(QByteArray("line one\n"))),
        seeded(kFile, ItemTypeUploadedFile, kKit, 5, QStringLiteral("data.bin"), kFileBytes),
        seeded(kTable, ItemTypeTable, kKit, 6, QStringLiteral("Scores"), kTableBytes),
        seeded(kSketch, ItemTypeWhiteboard, kKit, 7, QStringLiteral("Sketch"), QByteArray("wb")),
        seeded(kA, ItemTypeUploadedFile, 0, 1, QStringLiteral("A"), QByteArray("a")),
        seeded(kB, ItemTypeUploadedFile, 0, 2, QStringLiteral("B"), QByteArray("b")),
        seeded(kC, ItemTypeUploadedFile, 0, 3, QStringLiteral("C"), QByteArray("c")),
        seeded(kD, ItemTypeUploadedFile, 0, 4, QStringLiteral("D"), QByteArray("d")),
        seeded(kShelf, ItemTypeFolder, 0, 5, QStringLiteral("Shelf"), {}),
        seeded(kInner, ItemTypeFolder, kShelf, 0, QStringLiteral("Inner"), {}),
        seeded(kReport, ItemTypeUploadedFile, 0, 6, QStringLiteral("Report.PDF"), QByteArray("%PDF")),
        seeded(kBoard, ItemTypeWhiteboard, 0, 7, QStringLiteral("Board"), QByteArray("wb")),
        { contentItem(kGhost, ItemTypeUploadedFile, 0, 8, QStringLiteral("ghost.bin")), QByteArray() },
    };
}

// A file that cannot be opened reads as "<missing>", which sets it apart from an empty one and
// makes a failed comparison easy to understand.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Adds nothing to its base; it is the window type the fixture template is instantiated with.
class ExportWindow : public LoopbackRoomWindow {
public:
    using LoopbackRoomWindow::LoopbackRoomWindow;
};

class ContentExportLoopbackTest : public TwoContentWindowsTest<ExportWindow> {
protected:
    // Both users start with these. DeleteChat has no part in exporting; enterBoth() waits with it,
    // and a later test takes it away to see that a change of permissions has arrived.
    static QByteArray allowed()
    {
        return permissionBytes({ RoomPermission::ContentPanel, RoomPermission::ModifyContent,
            RoomPermission::NavigateContent, RoomPermission::Export, RoomPermission::DeleteChat });
    }
    // A failed ASSERT in here returns only from this function, so each test checks
    // HasFatalFailure() right after the call.
    void enterBoth()
    {
        const QByteArray bytes = allowed();
        ASSERT_NO_FATAL_FAILURE(enterSeeded(seededRoom(), bytes, bytes));
        ASSERT_NO_FATAL_FAILURE(waitForTrees(RoomPermission::DeleteChat, kBoard));
        for (ExportWindow* w : windows) {
            w->applyPermissions();
            w->resize(900, 640);
            w->show();
            // Pressed only if the pane is closed, since the tests need it open and the button is
            // not needed otherwise.
            if (!w->contentPaneOpen())
                w->onContentButton();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            // Rows inside a collapsed folder have no rectangle on screen, and the drag test
            // presses on a file inside Kit.
            w->contentTree()->expandAll();
        }
        QApplication::processEvents();
    }
    // B exports the item whose data the room never has to the path, and has asked the room for it.
    void startGhostExport(const QString& target)
    {
        // Opens the save dialog, which is then waited for and answered by emitting its signal with
        // the target path. On return B has asked for the data and the export is left pending, as
        // the data does not come.
        b()->contentTree()->exportContent(b()->findContentItem(itemIdOf(kGhost))->index());
        QtSaveAsDialog* dialog = nullptr;
        // The condition stores the dialog it finds, so the pointer is set once the wait succeeds.
        ASSERT_TRUE(runUntil([&] { return (dialog = ModalAnswerer::findTopLevel<QtSaveAsDialog>()) != nullptr; }));
        emit dialog->fileSelected(target);
        delete dialog;
        ASSERT_TRUE(runUntil([&] { return dataAskedBy(kTwoClientSecondUser).contains(dataIdOf(kGhost)); }));
    }
    // Collects, in order, the ids a user asked for with the given code. An id asked for twice
    // appears twice, so callers test with contains() and not by count.
    QList<Guid> dataAskedBy(uint64_t user, uint16_t code = kGetData) const
    {
        QList<Guid> ids;
        for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, OP_CONTENT)) {
            // Behind the header a message needs 2 bytes of code and 16 of id. Anything shorter is
            // skipped before its bytes are touched.
            if (t.userId != user || t.bytes.size() < kObjMsgHeaderBytes + 18)
                continue;
            const auto* at = reinterpret_cast<const uint8_t*>(t.bytes.constData()) + kObjMsgHeaderBytes;
            // The code is stored high byte first: 0x00 0x36 gives 54, which is kGetData.
            if (((at[0] << 8) | at[1]) != code)
                continue;
            Guid id;
            memcpy(id.bytes, at + 2, 16);
            ids << id;
        }
        return ids;
    }
    // Lists the direct children in row order. A null parent gives an empty list, so a polling
    // condition may pass in a row that is not found yet.
    static QStringList names(QStandardItem* parent)
    {
        QStringList out;
        for (int i = 0; parent && i < parent->rowCount(); ++i)
            out << parent->child(i)->text();
        return out;
    }
    // Keeps only names of one letter, so folders such as Kit and files such as Report.PDF drop
    // out.
    static QStringList topLetters(ExportWindow* w)
    {
        QStringList out;
        for (const QString& name : names(w->contentModel()->invisibleRootItem()))
            if (name.size() == 1)
                out << name;
        return out;
    }
};

// B starts without the folder's contents, so the export must ask for each piece, wait, and write
// the files only when they are there.
TEST_F(ContentExportLoopbackTest, AFolderOfNothingCachedIsWrittenOnceItsPiecesArrive)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::LogCapture log;
    // Sends Qt's messages through the program's log handler while the export runs, so that the
    // waiting line can be counted. The previous handler is put back below.
    const QtMessageHandler previous = qInstallMessageHandler(logMessageHandler);
    // Created before the export starts, or the first status would be missed.
    QSignalSpy status(b()->contentTree(), &ContentTree::exportStatusChanged);
    {
        // Has to exist before exportContent() is called: the folder dialog is modal and holds that
        // call until someone answers it.
        ModalAnswerer chooser([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<QFileDialog>()); },
            [&](QWidget* w) {
                auto* dialog = static_cast<QFileDialog*>(w);
                dialog->setDirectory(dir.path());
                dialog->selectFile(dir.path());
                // accept() is protected in QFileDialog but public in QDialog. The call is virtual,
                // so the file dialog's own version still runs.
                static_cast<QDialog*>(dialog)->accept();
            });
        b()->contentTree()->exportContent(b()->findContentItem(itemIdOf(kKit))->index());
        ASSERT_TRUE(chooser.answered());
    }
    // Two statuses are expected, 0 when the export starts and 1 when it has finished; the second
    // comes only after the pieces arrived.
    ASSERT_TRUE(runUntil([&] { return status.size() >= 2; }));
    qInstallMessageHandler(previous);
    EXPECT_EQ(log.count(QStringLiteral("ContentTree::onExport: waiting on content...")), 1);
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status.at(0).at(0).toInt(), 0);
    EXPECT_EQ(status.at(1).at(0).toInt(), 1);
    // Each of Kit's eight children must have been asked for by its data id. The whiteboard also
    // needs its sub-items, which are asked for by item id.
    const QList<Guid> asked = dataAskedBy(kTwoClientSecondUser);
    for (int n : { kMorning, kMorningAgain, kPlan, kNotes, kText, kFile, kTable, kSketch })
        EXPECT_TRUE(asked.contains(dataIdOf(n))) << n;
    EXPECT_TRUE(dataAskedBy(kTwoClientSecondUser, kGetSubItems).contains(itemIdOf(kSketch)));
    // B's notice follows the export.
    EXPECT_EQ(b()->exportNotice().label()->text(), QStringLiteral("Export finished."));
    EXPECT_TRUE(b()->exportNotice().strip()->isVisible());

    // The exported folder bears the item's name. The second Morning becomes Morning(1).json, and
    // Plan.JSON gets no further ending because it already has one, in capitals. In the sorted
    // listing below capitals come before small letters and "(" before ".", hence data.bin near the
    // end and Morning(1).json ahead of Morning.json.
    const QString top = dir.path() + QStringLiteral("/Kit");
    // The board, once its sub-items were there, is drawn into a picture.
    EXPECT_EQ(QDir(top).entryList(QDir::Files, QDir::Name),
        (QStringList { "Greeting.html", "Morning(1).json", "Morning.json", "Plan.JSON", "Scores.palvek", "Sketch.png",
            "data.bin", "readme.txt" }));
    EXPECT_FALSE(QImage(top + QStringLiteral("/Sketch.png")).isNull());
    // A timer's file is an object with the item's name as its single looked-up key; inside are the
    // content type and the content. The name without a number belongs to the first Morning, so the
    // message must be "Wake up" and not "Again".
    const QJsonObject morning = QJsonDocument::fromJson(readAll(top + QStringLiteral("/Morning.json"))).object();
    const QJsonObject envelope = morning.value(QStringLiteral("Morning")).toObject();
    EXPECT_EQ(
        envelope.value(QStringLiteral("Palvek.ContentType")).toString(), QStringLiteral("Timer.ContentType.Palvek"));
    EXPECT_EQ(envelope.value(QStringLiteral("Palvek.Content")).toObject().value(QStringLiteral("message")).toString(),
        QStringLiteral("Wake up"));
    // The key is the full item name, ending included. timerBlob() sets no displayArea, yet the
    // file of this left timer must say 1.
    const QJsonObject plan = QJsonDocument::fromJson(readAll(top + QStringLiteral("/Plan.JSON"))).object();
    EXPECT_EQ(plan.value(QStringLiteral("Plan.JSON"))
                  .toObject()
                  .value(QStringLiteral("Palvek.Content"))
                  .toObject()
                  .value(QStringLiteral("displayArea"))
                  .toInt(),
        1);
    // Seeded compressed; the files must hold the plain bytes.
    EXPECT_EQ(readAll(top + QStringLiteral("/Greeting.html")), QByteArray("<b>hi</b>"));
    EXPECT_EQ(readAll(top + QStringLiteral("/readme.txt")), QByteArray("line one\n"));
    EXPECT_EQ(readAll(top + QStringLiteral("/data.bin")), kFileBytes);
    // The fields are read in the order they lie in the file: magic, version, then the type and the
    // length-prefixed bytes.
    QDataStream in(readAll(top + QStringLiteral("/Scores.palvek")));
    quint32 magic = 0;
    qint32 version = -1;
    qint16 type = 0;
    QByteArray bytes;
    in >> magic >> version;
    // The stream version is fixed between header and payload, so what follows is read in the same
    // format under any newer Qt.
    in.setVersion(QDataStream::Qt_5_2);
    in >> type >> bytes;
    EXPECT_EQ(magic, 0xA0B0C0D0u);
    EXPECT_EQ(type, 24);
    EXPECT_EQ(bytes, kTableBytes);
    // Nothing may follow the table's bytes.
    EXPECT_TRUE(in.atEnd());
}

// Each move shows in A's tree at once and reaches B's through the server. The moves build on each
// other, so every expected order starts from the previous one.
TEST_F(ContentExportLoopbackTest, ARowMovedInOneTreeMovesInTheOther)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    struct Case {
        const char* name;
        int dragged;
        int drop;
        QStringList top;
        QStringList shelf;
    };
    // A row dragged down lands behind its target, one dragged up lands before it. From A B C D, A
    // on C gives B C A D; A on B, now upwards, gives A B C D again; D on B gives A D B C. Dropped
    // on a folder, C becomes its last child.
    const Case cases[] = {
        { "A on C", kA, kC, { "B", "C", "A", "D" }, { "Inner" } },
        { "A on B", kA, kB, { "A", "B", "C", "D" }, { "Inner" } },
        { "D on B", kD, kB, { "A", "D", "B", "C" }, { "Inner" } },
        { "C onto the shelf", kC, kShelf, { "A", "D", "B" }, { "Inner", "C" } },
    };
    ContentTree* tree = a()->contentTree();
    for (const Case& c : cases) {
        tree->moveDraggedRow(
            a()->findContentItem(itemIdOf(c.dragged))->index(), a()->findContentItem(itemIdOf(c.drop))->index(), false);
        // Read without waiting: the own tree has to change before any answer from the server.
        EXPECT_EQ(topLetters(a()), c.top) << c.name;
        ASSERT_NE(tree->moveCheckTimer(), nullptr);
        EXPECT_EQ(tree->moveCheckTimer()->interval(), 50);
        // Fired by hand instead of waiting for its interval to pass.
        fire(*tree->moveCheckTimer());
        // Waits for the top level and the shelf together, since a move into the folder changes
        // both lists.
        ASSERT_TRUE(runUntil([&] {
            return topLetters(b()) == c.top && names(b()->findContentItem(itemIdOf(kShelf))) == c.shelf;
        })) << c.name
            << ": " << topLetters(b()).join('|').toStdString();
    }
}

TEST_F(ContentExportLoopbackTest, AConversionsStatesMarkTheRowInBothTrees)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    ContentTree* tree = a()->contentTree();
    const QModelIndex report = a()->findContentItem(itemIdOf(kReport))->index();
    // The menu is built for this row first; the Convert action is then taken from it and run as if
    // it had been chosen.
    tree->buildContextMenu(report);
    tree->runChosen(
        tree->commandAction(ContentTree::Command::Convert), report, a()->contentModel()->rowCount(report.parent()));
    // True only if both windows show the text and the slant. A row that is missing counts as not
    // yet, so the wait goes on.
    const auto bothShow = [&](const QString& text, bool italic) {
        for (ExportWindow* w : windows) {
            QStandardItem* row = w->findContentItem(itemIdOf(kReport));
            if (!row || row->text() != text || row->font().italic() != italic)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(runUntil([&] { return bothShow(QStringLiteral("Report.PDF - converting..."), true); }))
        << b()->findContentItem(itemIdOf(kReport))->text().toStdString();
    ASSERT_EQ(server().pdfConversions().size(), 1);
    ASSERT_TRUE(server().setProcessingState(kTwoClientRoom, itemIdOf(kReport), 4));
    ASSERT_TRUE(runUntil([&] { return bothShow(QStringLiteral("Report.PDF - hosting..."), true); }));
    // This state takes the suffix away but leaves the italics, so the slant alone tells it from a
    // row that is done. That is why bothShow() compares both.
    ASSERT_TRUE(server().setProcessingState(kTwoClientRoom, itemIdOf(kReport), 7));
    ASSERT_TRUE(runUntil([&] { return bothShow(QStringLiteral("Report.PDF"), true); }));
    // With this payload the row returns to upright type; the state set next marks it as converting
    // again, and ending the processing clears that.
    ASSERT_TRUE(server().setProcessingPayload(kTwoClientRoom, itemIdOf(kReport), QByteArray("\x02\x02", 2)));
    ASSERT_TRUE(runUntil([&] { return bothShow(QStringLiteral("Report.PDF"), false); }));
    ASSERT_TRUE(server().setProcessingState(kTwoClientRoom, itemIdOf(kReport), 1));
    ASSERT_TRUE(runUntil([&] { return bothShow(QStringLiteral("Report.PDF - converting..."), true); }));
    ASSERT_TRUE(server().endProcessing(kTwoClientRoom, itemIdOf(kReport)));
    ASSERT_TRUE(runUntil([&] { return bothShow(QStringLiteral("Report.PDF"), false); }));
}

TEST_F(ContentExportLoopbackTest, ADragStartsPastFivePixelsAndHandsOutAFile)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    ExportWindow* room = a();
    ContentTree* tree = room->contentTree();
    // Everything of the file is here (its data, its sub-items and their data), as after opening it.
    DBItem file;
    // Only the id is filled in; getItem() looks the item up by it and completes the rest.
    file.itemID = itemIdOf(kFile);
    ASSERT_TRUE(room->getItem(file));
    // Each round loads afresh and counts what is still missing. The drag needs everything present,
    // since a file with missing pieces would give the retry message instead.
    ASSERT_TRUE(runUntil([&] {
        auto* content = new ItemContent;
        const int missing = content->load(*room, file, true);
        content->release();
        return missing == 0;
    }));
    // Scrolled into view first, because visualRect() depends on the scroll position.
    tree->scrollTo(room->findContentItem(itemIdOf(kFile))->index());
    const QPoint at = tree->visualRect(room->findContentItem(itemIdOf(kFile))->index()).center();
    QWidget* port = tree->viewport();
    struct Case {
        const char* name;
        Qt::MouseButton button;
        QPoint by;
        bool starts;
    };
    // Each axis is judged by itself. A move of 4 and 4 does not start a drag although the sum is
    // 8, while 5 along one axis is enough. The right button starts none at any distance used here.
    const Case cases[] = {
        { "4 pixels both ways", Qt::LeftButton, { 4, 4 }, false },
        { "5 pixels across", Qt::LeftButton, { 5, 0 }, true },
        { "5 pixels down", Qt::LeftButton, { 0, 5 }, true },
        { "the right button", Qt::RightButton, { 9, 9 }, false },
    };
    for (const Case& c : cases) {
        QTest::mousePress(port, c.button, Qt::NoModifier, at);
        // Built by hand so that it carries the held button: a move has no button of its own, and
        // the tree has to see which one is down.
        QMouseEvent move(
            QEvent::MouseMove, at + c.by, port->mapToGlobal(at + c.by), Qt::NoButton, c.button, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        EXPECT_EQ(tree->dragging(), c.starts) << c.name;
        // The drag is over (this platform ends it at once); its object waits for deletion.
        QDrag* drag = tree->findChild<QDrag*>();
        EXPECT_EQ(drag != nullptr, c.starts) << c.name;
        if (c.starts && drag) {
            EXPECT_EQ(QModelIndex(tree->dragSource()), room->findContentItem(itemIdOf(kFile))->index()) << c.name;
            EXPECT_TRUE(drag->mimeData()->hasFormat(QLatin1String(kContentDragFormat))) << c.name;
            // A desktop asks for the file: it is written into the room's temporary folder.
            const QList<QUrl> urls = drag->mimeData()->urls();
            // An ASSERT, as first() on an empty list would be invalid.
            ASSERT_EQ(urls.size(), 1) << c.name;
            const QString path = urls.first().toLocalFile();
            EXPECT_TRUE(path.startsWith(tree->tempFolder() + QLatin1Char('/'))) << path.toStdString();
            // The file must already be complete when its address is handed out, byte for byte.
            EXPECT_EQ(readAll(path), kFileBytes) << c.name;
        }
        QTest::mouseRelease(port, c.button, Qt::NoModifier, at + c.by);
        // Carries out the deferred deletion of the drag object. A leftover would be found in the
        // next round and taken for a new drag.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(tree->findChild<QDrag*>(), nullptr) << c.name;
    }

    // A whiteboard whose sub-items are not here: asked for, and the retry message once.
    tree->scrollTo(room->findContentItem(itemIdOf(kBoard))->index());
    const QPoint board = tree->visualRect(room->findContentItem(itemIdOf(kBoard))->index()).center();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, board);
    // All three moves, at 5, 10 and 15 pixels, are far enough to start a drag, yet the message may
    // appear only once for the whole press.
    for (int step = 5; step <= 15; step += 5) {
        QMouseEvent move(QEvent::MouseMove, board + QPoint(step, 0), port->mapToGlobal(board + QPoint(step, 0)),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
    }
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, board + QPoint(15, 0));
    int messages = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* said = qobject_cast<VDialog*>(w);
        if (!said || !said->isVisible())
            continue;
        EXPECT_EQ(
            said->text(), QStringLiteral("Try your drag and drop again.  Palvek was busy gathering your file(s)."));
        ++messages;
        // Closed so that it does not stay open over the windows after the test.
        said->close();
    }
    EXPECT_EQ(messages, 1);
}

// A pending export survives changes of permission that leave Export in place and ends with status
// 2 once Export is gone.
TEST_F(ContentExportLoopbackTest, WithdrawingTheExportPermissionCancelsAPendingExport)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ContentTree* tree = b()->contentTree();
    QSignalSpy status(tree, &ContentTree::exportStatusChanged);
    ASSERT_NO_FATAL_FAILURE(startGhostExport(dir.path() + QStringLiteral("/ghost.bin")));
    ASSERT_EQ(status.size(), 1);
    // Another change of B's permissions leaves it running; the withdrawn export ends it.
    server().setUserPermissions(kTwoClientRoom, kTwoClientSecondUser, 1,
        permissionBytes({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::Export }));
    // The loss of DeleteChat proves that the first change has reached B. Without this wait the two
    // checks below would pass merely because nothing had happened yet.
    ASSERT_TRUE(runUntil([&] { return !b()->hasPermission(RoomPermission::DeleteChat); }));
    EXPECT_EQ(status.size(), 1);
    EXPECT_EQ(tree->pendingExportId(), itemIdOf(kGhost));
    server().setUserPermissions(
        kTwoClientRoom, kTwoClientSecondUser, 1, permissionBytes({ RoomPermission::ContentPanel }));
    ASSERT_TRUE(runUntil([&] { return status.size() == 2; }));
    EXPECT_EQ(status.at(1).at(0).toInt(), 2);
    // A null id means that no export is pending any more.
    EXPECT_FALSE(tree->pendingExportId().isNotNull());
    EXPECT_EQ(b()->exportNotice().label()->text(), QStringLiteral("Export canceled."));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/ghost.bin")));
}

// An export whose data never comes shows a Cancel beside its notice; pressing it ends the export, says so
// and writes nothing, and a block arriving afterwards writes nothing either.
TEST_F(ContentExportLoopbackTest, APendingExportIsCancelledFromItsNotice)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ContentTree* tree = b()->contentTree();
    // Before an export starts the notice offers nothing to cancel.
    EXPECT_FALSE(b()->exportNotice().cancelButton()->isVisibleTo(b()));
    const QString target = dir.path() + QStringLiteral("/ghost.bin");
    ASSERT_NO_FATAL_FAILURE(startGhostExport(target));
    EXPECT_EQ(b()->exportNotice().label()->text(), QStringLiteral("Export in progress..."));
    ASSERT_TRUE(b()->exportNotice().cancelButton()->isVisible());
    // Created after the export began, so its first entry is already the cancellation; the running
    // status is not in it.
    QSignalSpy status(tree, &ContentTree::exportStatusChanged);
    QTest::mouseClick(b()->exportNotice().cancelButton(), Qt::LeftButton);
    // Checked right after the click: cancelling takes effect at once and waits for no answer from
    // the server.
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(tree->pendingExportId().isNotNull());
    EXPECT_EQ(b()->exportNotice().label()->text(), QStringLiteral("Export canceled."));
    EXPECT_FALSE(b()->exportNotice().cancelButton()->isVisible());
    // The room finds the block after all: the cancelled export stays cancelled.
    server().putItem(kTwoClientRoom, contentItem(kGhost, ItemTypeUploadedFile, 0, 8, QStringLiteral("ghost.bin")),
        QByteArray("late"));
    // Drops what B's cache holds under this id, so that getData() has to turn to the room and the
    // late block really arrives.
    b()->cache()->removeData(dataIdOf(kGhost));
    DBData* late = nullptr;
    // getData() gives null until the block is there. The block it then returns has to be released,
    // which the next line does.
    ASSERT_TRUE(
        runUntil([&] { return (late = b()->getData(dataIdOf(kGhost), ItemTypeUploadedFile, true)) != nullptr; }));
    late->release();
    EXPECT_FALSE(QFileInfo::exists(target));
    // Still the one entry from the cancellation: the late block neither finished the export nor
    // started it again.
    EXPECT_EQ(status.size(), 1);
}

} // namespace
