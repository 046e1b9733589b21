/*
 * Checks how the content items of a room turn into a tree of rows with icons, roles and
 * thumbnails, and how that tree reacts to changes, deletions and resets. Items built with item()
 * reach the area singly through added(), modified() and deleted(), or as a batch through tree(),
 * after which children that waited for a parent have been placed. The results are read from the
 * model, the room's recorded notifications, the messages it sent and the captured log. The content
 * permission decides which items show at all, so each room has it set before the first item
 * arrives.
 */
#include "ui/models/roomContent.h"

#include "base/userPrefs.h"
#include "store/cache.h"
#include "support/logCapture.h"
#include "support/qtPrinters.h"
#include "tests/ui/models/roomAreaSupport.h"

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;
using testsupport::LogCapture;

namespace {

// QIcon has no comparison of its own, so icons are compared as images drawn at one fixed size.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

// Takes the same way through QIcon and the same size as iconImage(), so that equal pictures give
// equal images. A path that cannot be loaded gives a null image, and two null images compare
// equal.
QImage resourceImage(const QString& path)
{
    return QIcon(path).pixmap(16, 16).toImage();
}

// Builds a real PNG in memory, so the area has to decode it as it would a stored picture. PNG is
// lossless, so a test can compare single pixels with the colour given here.
QByteArray pngOf(int w, int h, Qt::GlobalColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Finds the row at any depth and gives null when there is none. Ask again after a modification or
// a reload rather than keeping the pointer, since the row may have been replaced.
QStandardItem* row(AreaRoom& room, int id)
{
    return room.content.findContentItem(idOf(id));
}

// The content guide's view of a sent OP_CONTENT: its code and item id.
struct SentContent {
    uint16_t code = 0;
    Guid id;
    // The first key and value of the message joined by "=", for instance "RetainRecordings=true",
    // so one comparison covers both.
    QString tail;
};

// Reads a 32-bit byte count and then that many bytes of UTF-8. The raw read is needed because
// QDataStream's own string format is a different one.
QString readText(QDataStream& in)
{
    quint32 n = 0;
    in >> n;
    QByteArray bytes(int(n), '\0');
    in.readRawData(bytes.data(), int(n));
    return QString::fromUtf8(bytes);
}

SentContent readSent(const SentRoomMessage& sent)
{
    // The reads follow the wire order: code, 16 raw id bytes, the number of pairs, then key and
    // value. A step left out would shift everything behind it.
    SentContent out;
    QDataStream in(sent.payload());
    // Read only to get past the field; the function looks at the first pair and no further.
    quint32 count = 0;
    in >> out.code;
    in.readRawData(reinterpret_cast<char*>(out.id.bytes), 16);
    in >> count;
    // Read in a statement of its own, because the order of two reads inside one + expression is
    // not fixed and key and value could change places.
    const QString key = readText(in);
    out.tail = key + QLatin1Char('=') + readText(in);
    return out;
}

class RoomContentTest : public ::testing::Test {
protected:
    // Granted before any test body runs; without it only the contents of a handouts folder would
    // show. Tests that need the other case switch it off or build their own room.
    void SetUp() override { room.setContentPermission(true); }
    AreaRoom room;
};

// Two reasons for having no icon are covered: a picture without a name, and named items of types
// that have none. Neither kind may become a row, wait for a parent, ask for a thumbnail or use up
// the snapshot flag.
TEST_F(RoomContentTest, ItemsWithoutAnIconGetNoRowAndLeaveTheSnapshotFlag)
{
    room.content.setSnapshotPending(true);
    QList<DBItem> none { item(1, QString(), 2) };
    // The ids are 10 + type, from 11 to 40, so none of them meets the nameless item 1 and no item
    // can be refused as a duplicate.
    for (int type : { 1, 7, 9, 16, 17, 30 })
        none << item(10 + type, QStringLiteral("hidden"), type);
    for (const DBItem& i : none)
        added(room, i);
    EXPECT_EQ(room.content.model()->rowCount(), 0);
    EXPECT_TRUE(room.content.thumbnailRequests().isEmpty());
    EXPECT_TRUE(room.content.snapshotPending());
    EXPECT_TRUE(room.content.pendingInserts().empty());
}

// Type 3 is decided by the ending of the name, compared with case: "deck.pptx" gets the ppt
// picture and "DECK.PPTX" the general list. Other types have a fixed picture and unknown ones the
// help picture. An empty path means that the item has no icon.
TEST(RoomContentIconTest, TheIconFollowsTheTypeAndTheNamesEnding)
{
    const struct {
        const char* name;
        int type;
        const char* icon;
    } cases[] = {
        { "deck.pptx", 3, ":sharedWidgets/ppt.png" },
        { "deck.ppt", 3, ":sharedWidgets/ppt.png" },
        { "DECK.PPTX", 3, ":sharedWidgets/list.png" },
        { "notes.docx", 3, ":sharedWidgets/doc.png" },
        { "sheet.xls", 3, ":sharedWidgets/excel.png" },
        { "paper.pdf", 3, ":sharedWidgets/pdf.png" },
        { "paper.txt", 3, ":sharedWidgets/list.png" },
        { "board", 4, ":sharedWidgets/images/room/wb.png" },
        { "f", 5, ":sharedWidgets/folder.png" },
        { "f", 10, ":sharedWidgets/sharefolder.png" },
        { "f", 27, ":sharedWidgets/list.png" },
        { "f", 31, ":/sharedWidgets/hostedVideo.png" },
        { "f", 99, ":/sharedWidgets/contacts-help.png" },
        { "f", 6, ":/sharedWidgets/contacts-help.png" },
        { "", 5, "" },
        { "f", 16, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(contentIconPath(QString::fromLatin1(c.name), c.type), QString::fromLatin1(c.icon)) << c.name;
    // The row shows the picture of its path.
    AreaRoom room;
    room.setContentPermission(true);
    added(room, item(1, QStringLiteral("deck.pptx"), 3));
    added(room, item(2, QStringLiteral("DECK.PPTX"), 3));
    const QImage ppt = resourceImage(QStringLiteral(":sharedWidgets/ppt.png"));
    const QImage list = resourceImage(QStringLiteral(":sharedWidgets/list.png"));
    // If the resources were not linked in, all images would be null and the comparisons below
    // would pass without proving anything.
    ASSERT_FALSE(ppt.isNull());
    ASSERT_FALSE(list.isNull());
    ASSERT_NE(ppt, list);
    EXPECT_EQ(iconImage(row(room, 1)->icon()), ppt);
    EXPECT_EQ(iconImage(row(room, 2)->icon()), list);
}

// The item has no parent, sort index 7 and data id 51, each different from the others, so a value
// stored under the wrong role shows up.
TEST_F(RoomContentTest, ARowCarriesTheItemsRoles)
{
    added(room, item(1, QStringLiteral("board"), 4, 0, 7, 51));
    QStandardItem* r = row(room, 1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text(), QStringLiteral("board"));
    EXPECT_EQ(r->data(kContentIdRole).toString(), idOf(1).toQString());
    EXPECT_EQ(r->data(kContentDataIdRole).toString(), idOf(51).toQString());
    EXPECT_EQ(r->data(kContentParentRole).toString(), Guid().toQString());
    EXPECT_EQ(r->data(kContentSortRole).toInt(), 7);
    EXPECT_EQ(r->data(kContentTypeRole).toInt(), 4);
    EXPECT_EQ(r->data(kContentSizeRole).toLongLong(), 100); // a whiteboard: the data size alone
    added(room, item(2, QStringLiteral("deck.pdf"), 3));
    // Here the size is 20 more than the whiteboard's 100, so for this type more than the data is
    // counted.
    EXPECT_EQ(row(room, 2)->data(kContentSizeRole).toLongLong(), 120);
    // The roles are written as well as read, and a copy keeps them.
    r->setData(9, kContentSortRole);
    EXPECT_EQ(r->data(kContentSortRole).toInt(), 9);
    r->setData(idOf(53).toQString(), kContentParentRole);
    EXPECT_EQ(r->data(kContentParentRole).toString(), idOf(53).toQString());
    // clone() hands over a new item that belongs to no model, so the test has to free it.
    std::unique_ptr<QStandardItem> copy(r->clone());
    EXPECT_EQ(copy->data(kContentIdRole).toString(), idOf(1).toQString());
    EXPECT_EQ(copy->data(kContentSortRole).toInt(), 9);
    // The search by data id must give the very same row as the search by item id, and null for an
    // id that no item uses.
    EXPECT_EQ(room.content.findContentItemByDataId(idOf(51)), r);
    EXPECT_EQ(room.content.findContentItemByDataId(idOf(52)), nullptr);
    // Two rows were added, but only the whiteboard asked for a thumbnail; the pdf keeps its type
    // icon.
    ASSERT_EQ(room.content.thumbnailRequests().size(), 1);
    EXPECT_EQ(room.content.thumbnailRequests().first().itemId, idOf(1));
    EXPECT_EQ(room.content.thumbnailRequests().first().type, 4);
    EXPECT_GE(room.notes(QStringLiteral("requestThumbnails")), 1);
}

// A row answers its text and icon itself: what the views write through the model reaches it, the views
// hear of a change (and only of a change), a decoration other than an icon is kept and a copy keeps both.
TEST_F(RoomContentTest, TheTextAndIconAreWrittenAndReadThroughTheModel)
{
    added(room, item(1, QStringLiteral("deck.pdf"), 3));
    QStandardItemModel* model = room.content.model();
    const QModelIndex index = model->index(0, 0);
    ASSERT_TRUE(index.isValid());
    // Created after the row was added, so that the counts below hold nothing but the writes of
    // this test.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QStringLiteral("deck.pdf"));
    EXPECT_EQ(index.data(Qt::EditRole).toString(), QStringLiteral("deck.pdf"));
    EXPECT_EQ(iconImage(qvariant_cast<QIcon>(index.data(Qt::DecorationRole))),
        resourceImage(QStringLiteral(":sharedWidgets/pdf.png")));

    EXPECT_TRUE(model->setData(index, QStringLiteral("renamed.pdf"), Qt::EditRole));
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QStringLiteral("renamed.pdf"));
    EXPECT_EQ(changed.count(), 1);
    // The text is the same as before, so the write succeeds without a signal. It goes in under the
    // display role to show that both text roles share one value.
    EXPECT_TRUE(model->setData(index, QStringLiteral("renamed.pdf"), Qt::DisplayRole));
    EXPECT_EQ(changed.count(), 1);

    // A colour is a valid decoration that cannot be held as an icon. It has to come back as a
    // colour and not as an empty icon.
    const QColor colour(Qt::red);
    EXPECT_TRUE(model->setData(index, colour, Qt::DecorationRole));
    EXPECT_EQ(index.data(Qt::DecorationRole).value<QColor>(), colour);
    EXPECT_EQ(changed.count(), 2);
    const QIcon folder(QStringLiteral(":sharedWidgets/folder.png"));
    QStandardItem* r = row(room, 1);
    ASSERT_TRUE(r);
    // Setting an icon has to push out the colour, or the model would go on answering with the old
    // decoration. It is the third change the views hear of.
    r->setIcon(folder);
    EXPECT_EQ(index.data(Qt::DecorationRole).userType(), int(QMetaType::QIcon));
    EXPECT_EQ(iconImage(r->icon()), iconImage(folder));
    EXPECT_EQ(changed.count(), 3);

    // The copy is compared after both values were changed, so it has to carry the current state
    // and not the one the row was made with.
    std::unique_ptr<QStandardItem> copy(r->clone());
    EXPECT_EQ(copy->text(), QStringLiteral("renamed.pdf"));
    EXPECT_EQ(iconImage(copy->icon()), iconImage(folder));
    // Rows of the model's own items are found by their text as before.
    EXPECT_EQ(model->findItems(QStringLiteral("renamed.pdf")), QList<QStandardItem*> { r });
}

// The indexes arrive as 5, 2, 5. The 2 moves to the front, and the second 5 goes behind the first
// one and not before it.
TEST_F(RoomContentTest, SiblingsStayInSortIndexOrderAndEqualIndexesInArrivalOrder)
{
    tree(room,
        { item(1, QStringLiteral("first five"), 5, 0, 5), item(2, QStringLiteral("two"), 5, 0, 2),
            item(3, QStringLiteral("second five"), 5, 0, 5) });
    EXPECT_EQ(childNames(room.content.model()),
        (QStringList { QStringLiteral("two"), QStringLiteral("first five"), QStringLiteral("second five") }));
}

// The child waits for item 1 and the grandchild for the child, so two levels have to be resolved,
// although the folder comes last.
TEST_F(RoomContentTest, AChildBeforeItsParentEndsUnderIt)
{
    LogCapture log;
    CategoryLogs categories;
    tree(room,
        { item(2, QStringLiteral("child"), 3, 1, 1), item(3, QStringLiteral("grandchild"), 3, 2, 1),
            item(1, QStringLiteral("folder"), 5, 0, 1) });
    EXPECT_EQ(childNames(room.content.model()), QStringList { QStringLiteral("folder") });
    EXPECT_EQ(childNames(room.content.model(), row(room, 1)), QStringList { QStringLiteral("child") });
    EXPECT_EQ(childNames(room.content.model(), row(room, 2)), QStringList { QStringLiteral("grandchild") });
    EXPECT_TRUE(room.content.pendingInserts().empty());
    // A parent that arrives later in the same batch is not a missing one, so the warning must stay
    // out.
    EXPECT_EQ(log.count(QStringLiteral("is missing")), 0);
    EXPECT_EQ(log.count(QStringLiteral("Content Tree UI Load Time")), 0); // the area alone is not timed
}

// Parent 9 never comes. With the permission the orphan lands on top after the shown item and one
// line is logged; without it there is neither a row nor a log line.
TEST(RoomContentMissingParentTest, AMissingParentPutsTheChildOnTopAndIsLoggedOnlyWithPermissionOne)
{
    for (bool permission : { true, false }) {
        LogCapture log;
        CategoryLogs categories;
        AreaRoom room;
        room.setContentPermission(permission);
        // Without the permission only a handouts folder's items show: the orphan sits in none.
        tree(room, { item(1, QStringLiteral("shown"), 10, 0, 1), item(2, QStringLiteral("orphan"), 3, 9, 1) });
        EXPECT_EQ(
            log.count(QStringLiteral("is missing.  Placing child content item (name=\"orphan\"")), permission ? 1 : 0);
        if (permission) {
            EXPECT_EQ(
                childNames(room.content.model()), (QStringList { QStringLiteral("shown"), QStringLiteral("orphan") }));
            // The row sits on top but still names its real parent, so the role tells what the item
            // said and not where the row is.
            EXPECT_EQ(row(room, 2)->data(kContentParentRole).toString(), idOf(9).toQString());
        } else {
            EXPECT_EQ(childNames(room.content.model()), QStringList { QStringLiteral("shown") });
        }
        // Dropped or placed, the orphan must not stay in the waiting list, or a later pass would
        // take it up again.
        EXPECT_TRUE(room.content.pendingInserts().empty());
    }
}

// Item 1 waits for 2 and 2 for 1, so neither parent can ever be placed first. One of them is put
// on top and the other then finds its parent there.
TEST_F(RoomContentTest, TwoItemsNamingEachOtherArePlacedOnceEach)
{
    LogCapture log;
    CategoryLogs categories;
    tree(room, { item(1, QStringLiteral("a"), 5, 2, 1), item(2, QStringLiteral("b"), 5, 1, 1) });
    EXPECT_EQ(log.count(QStringLiteral("Unable to resolve parent for item(id=")), 1);
    ASSERT_EQ(room.content.model()->rowCount(), 1);
    EXPECT_EQ(rowsBelow(room.content.model()->invisibleRootItem()), 2);
    QStandardItem* top = room.content.model()->item(0);
    ASSERT_EQ(top->rowCount(), 1);
    // Which of the two ends on top is left open; the check only demands that both are there and
    // neither is shown twice.
    EXPECT_NE(top->text(), top->child(0)->text());
    EXPECT_TRUE(room.content.pendingInserts().empty());
}

// 1 waits for 3, 3 for 2 and 2 for 1, while 4 only hangs on the ring. Placing one member on top
// frees the others one after another, so one log line, one top row and four rows in all are
// expected.
TEST_F(RoomContentTest, ALongerCycleIsBrokenOnceToo)
{
    LogCapture log;
    CategoryLogs categories;
    tree(room,
        { item(1, QStringLiteral("a"), 5, 3, 1), item(2, QStringLiteral("b"), 5, 1, 1),
            item(3, QStringLiteral("c"), 5, 2, 1), item(4, QStringLiteral("d"), 5, 3, 1) });
    EXPECT_EQ(log.count(QStringLiteral("Unable to resolve parent")), 1);
    EXPECT_EQ(room.content.model()->rowCount(), 1);
    EXPECT_EQ(rowsBelow(room.content.model()->invisibleRootItem()), 4);
    for (int id = 1; id <= 4; ++id)
        EXPECT_TRUE(row(room, id)) << id;
}

// The first item wins: the second one changes neither the name nor the requests.
TEST_F(RoomContentTest, TheSameIdTwiceGivesOneRow)
{
    added(room, item(1, QStringLiteral("pic"), 2));
    // Raised between the two arrivals to show that a refused duplicate does not use up the flag,
    // which is meant for the next new item.
    room.content.setSnapshotPending(true);
    room.clearRecords();
    added(room, item(1, QStringLiteral("pic again"), 2));
    EXPECT_EQ(room.content.model()->rowCount(), 1);
    EXPECT_EQ(row(room, 1)->text(), QStringLiteral("pic"));
    EXPECT_EQ(room.content.thumbnailRequests().size(), 1);
    EXPECT_TRUE(room.content.snapshotPending());
    // The same id waiting for its parent is not made twice either.
    tree(room, { item(3, QStringLiteral("late"), 3, 4, 1), item(3, QStringLiteral("late"), 3, 4, 1) });
    EXPECT_EQ(rowsBelow(room.content.model()->invisibleRootItem()), 1);
}

// Item 3 is the handouts folder at the top level; it shows together with 4 and 5 below it, three
// rows in all. The private folder, its child and the loose item stay out.
TEST(RoomContentPermissionTest, WithoutPermissionOneOnlyTheHandoutsFolderShows)
{
    AreaRoom room;
    room.setContentPermission(false);
    tree(room,
        { item(1, QStringLiteral("private folder"), 5, 0, 1), item(2, QStringLiteral("in private"), 3, 1, 1),
            item(3, QStringLiteral("handouts"), 10, 0, 2), item(4, QStringLiteral("sub"), 5, 3, 1),
            item(5, QStringLiteral("deep"), 3, 4, 1), item(6, QStringLiteral("loose"), 3, 0, 3) });
    EXPECT_EQ(childNames(room.content.model()), QStringList { QStringLiteral("handouts") });
    EXPECT_EQ(rowsBelow(room.content.model()->invisibleRootItem()), 3);
    EXPECT_TRUE(row(room, 5));
    EXPECT_FALSE(row(room, 2));
    // A handouts folder below another folder does not count.
    AreaRoom nested;
    nested.setContentPermission(false);
    tree(nested, { item(1, QStringLiteral("top"), 5, 0, 1), item(2, QStringLiteral("inner handouts"), 10, 1, 1) });
    EXPECT_EQ(nested.content.model()->rowCount(), 0);
}

// Item 2 changes its type from 5 to 10 and its index from 2 to 3. Item 3 already has index 3, so
// the shared folder goes behind it.
TEST_F(RoomContentTest, SharingAFolderChangesItsIconAndReplacesIt)
{
    tree(room,
        { item(1, QStringLiteral("one"), 5, 0, 1), item(2, QStringLiteral("folder"), 5, 0, 2),
            item(3, QStringLiteral("three"), 5, 0, 3), item(4, QStringLiteral("child"), 3, 1, 1) });
    ASSERT_EQ(iconImage(row(room, 2)->icon()), resourceImage(QStringLiteral(":sharedWidgets/folder.png")));
    modified(room, item(2, QStringLiteral("shared"), 10, 0, 3));
    // Looked up again after the change, since the earlier row may no longer be the one in the
    // tree.
    QStandardItem* shared = row(room, 2);
    ASSERT_TRUE(shared);
    EXPECT_EQ(iconImage(shared->icon()), resourceImage(QStringLiteral(":sharedWidgets/sharefolder.png")));
    EXPECT_EQ(shared->data(kContentTypeRole).toInt(), 10);
    EXPECT_EQ(childNames(room.content.model()),
        (QStringList { QStringLiteral("one"), QStringLiteral("three"), QStringLiteral("shared") }));
    // A folder renamed to nothing keeps a folder's icon.
    modified(room, item(3, QString(), 5, 0, 3));
    // contentIconPath() gives an empty path for a nameless type 5, which keeps a new item out of
    // the tree. A row that is already there must not lose its picture or vanish because of it.
    EXPECT_EQ(iconImage(row(room, 3)->icon()), resourceImage(QStringLiteral(":sharedWidgets/folder.png")));
    modified(room, item(3, QStringLiteral("three"), 5, 0, 3));
    // Moving a folder with its children under another one keeps them.
    modified(room, item(1, QStringLiteral("one"), 5, 3, 1));
    // Item 1 goes below item 3 and takes its child 4 along, so the move must carry the whole
    // subtree and not just the one row.
    EXPECT_EQ(childNames(room.content.model(), row(room, 3)), QStringList { QStringLiteral("one") });
    EXPECT_EQ(childNames(room.content.model(), row(room, 1)), QStringList { QStringLiteral("child") });
    EXPECT_EQ(room.content.findContentItem(idOf(4))->parent(), row(room, 1));
    // A modification of an unknown item reloads the tree from the cache.
    room.notified.clear();
    modified(room, item(9, QStringLiteral("unknown"), 5, 0, 1));
    // Without a row there is nothing to change in place, so the area asks for one reload.
    EXPECT_EQ(room.notes(QStringLiteral("reloadContentTree")), 1);
}

TEST_F(RoomContentTest, AModifiedItemOutOfSightIsFreed)
{
    room.setContentPermission(false);
    tree(room, { item(1, QStringLiteral("handouts"), 10, 0, 1), item(2, QStringLiteral("doc"), 3, 1, 1) });
    ASSERT_TRUE(row(room, 2));
    // Unshared: the folder and its child leave the tree (and are freed: ASan checks).
    DBItem unshared = item(1, QStringLiteral("handouts"), 5, 0, 1);
    // The cache gets the new type before the area is told, so that whatever the area reads back
    // agrees with the item it is given.
    room.cache()->updateItem(&unshared);
    room.content.onItemModified(unshared, true);
    // A plain folder does not show without the permission, and its child has lost the handouts
    // folder that made it visible.
    EXPECT_EQ(room.content.model()->rowCount(), 0);
    EXPECT_FALSE(row(room, 2));
}

// The request to the server and the notes to the views come at once, but the rows stay until the
// server confirms. The tree therefore never runs ahead of the server.
TEST_F(RoomContentTest, DeletingAFolderTellsTheViewsOfItsDescendantsAndWaitsForTheServer)
{
    tree(room,
        { item(1, QStringLiteral("folder"), 5, 0, 1), item(2, QStringLiteral("timer"), 14, 1, 1),
            item(3, QStringLiteral("sub"), 5, 1, 2), item(4, QStringLiteral("survey"), 13, 3, 1) });
    // A timer right below the folder and a survey one level deeper are on view, so closing them
    // needs a walk over all levels.
    room.content.leftTimerView = idOf(2);
    room.content.centreSurveyView = idOf(4);
    room.clearRecords();
    room.notified.clear();
    room.content.deleteContentItem(idOf(1), 5, false);
    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(room.sent.front().opcode, OP_CONTENT);
    const SentContent sent = readSent(room.sent.front());
    EXPECT_EQ(sent.code, 87);
    EXPECT_EQ(sent.id, idOf(1));
    EXPECT_EQ(sent.tail, QStringLiteral("RetainRecordings=true"));
    // Parents come before their children, and each item's removal comes before the closing of its
    // view: 1, 2 with its timer, 3, then 4 with its survey.
    EXPECT_EQ(room.notified,
        (QStringList { QStringLiteral("onContentItemRemoved ") + idOf(1).toQString(),
            QStringLiteral("onContentItemRemoved ") + idOf(2).toQString(),
            QStringLiteral("onTimerItemDeleted ") + idOf(2).toQString(),
            QStringLiteral("onContentItemRemoved ") + idOf(3).toQString(),
            QStringLiteral("onContentItemRemoved ") + idOf(4).toQString(),
            QStringLiteral("onSurveyItemDeleted ") + idOf(4).toQString() }));
    EXPECT_EQ(rowsBelow(room.content.model()->invisibleRootItem()), 4);
    // With the recordings: "false".
    room.clearRecords();
    // The flag is inverted on the wire: true asks for the recordings to go too, so
    // RetainRecordings is "false".
    room.content.deleteContentItem(idOf(3), 5, true);
    EXPECT_EQ(readSent(room.sent.front()).tail, QStringLiteral("RetainRecordings=false"));
    // The server's result removes the subtree; the descendants leave the cache too.
    deleted(room, 1);
    EXPECT_EQ(room.content.model()->rowCount(), 0);
    EXPECT_FALSE(row(room, 4));
    // The cache looks an item up by the id filled in here. Item 4 was never named in the delete
    // message, so its absence shows that the descendants were followed.
    DBItem cached;
    cached.itemID = idOf(4);
    EXPECT_FALSE(room.cache()->getItem(&cached));
    // Nothing to delete without a row.
    room.clearRecords();
    // The row is gone by now, so a second request for the same folder must not reach the server.
    room.content.deleteContentItem(idOf(1), 5, false);
    EXPECT_TRUE(room.sent.empty());
}

// Each case names the view field to fill through a pointer to member, so one loop covers all
// views. The types 22 and 26 share one field.
TEST_F(RoomContentTest, DeletingAnItemOnViewClosesItsOwnView)
{
    const struct {
        int type;
        Guid RoomContent::*view;
        const char* closed;
    } cases[] = { { 22, &RoomContent::businessCardView, "onProfileItemDeleted" },
        { 26, &RoomContent::businessCardView, "onProfileItemDeleted" },
        { 15, &RoomContent::leftSurveyView, "onSurveyItemDeleted" },
        { 13, &RoomContent::centreSurveyView, "onSurveyItemDeleted" },
        { 14, &RoomContent::leftTimerView, "onTimerItemDeleted" },
        { 12, &RoomContent::centreTimerView, "onTimerItemDeleted" } };
    for (const auto& c : cases) {
        // A new room for each type, so that no view or note of one case can reach the next.
        AreaRoom r;
        r.setContentPermission(true);
        tree(r, { item(1, QStringLiteral("item"), c.type, 0, 1), item(2, QStringLiteral("other"), c.type, 0, 2) });
        r.content.*c.view = idOf(1);
        r.notified.clear();
        r.content.deleteContentItem(idOf(1), c.type, false);
        // The whole list is compared, so closing a second view or sending a note twice would fail
        // as well.
        EXPECT_EQ(r.notified,
            (QStringList { QStringLiteral("onContentItemRemoved ") + idOf(1).toQString(),
                QString::fromLatin1(c.closed) + QLatin1Char(' ') + idOf(1).toQString() }))
            << c.type;
        // Another item of the same type leaves the view alone.
        r.content.*c.view = idOf(1);
        r.notified.clear();
        r.content.deleteContentItem(idOf(2), c.type, false);
        EXPECT_EQ(r.notified, QStringList { QStringLiteral("onContentItemRemoved ") + idOf(2).toQString() }) << c.type;
    }
}

// When the current item is deleted, types 14, 15 and 22 hand over to the stage item, and types 4
// and 3 leave no current item, which is the null id.
TEST_F(RoomContentTest, DeletingTheCurrentItemMakesAnotherCurrent)
{
    const struct {
        int type;
        bool stage;
    } cases[] = { { 14, true }, { 15, true }, { 22, true }, { 4, false }, { 3, false } };
    for (const auto& c : cases) {
        AreaRoom r;
        r.setContentPermission(true);
        r.stageId = idOf(50);
        tree(r, { item(1, QStringLiteral("item"), c.type, 0, 1) });
        r.setCurrentItemIdForTest(idOf(1));
        r.content.deleteContentItem(idOf(1), c.type, false);
        EXPECT_EQ(r.currentItemId(), c.stage ? idOf(50) : Guid()) << c.type;
    }
}

TEST_F(RoomContentTest, ThumbnailsBecomeIconsOnce)
{
    added(room, item(1, QStringLiteral("pic"), 2, 0, 1, 61));
    added(room, item(2, QStringLiteral("board"), 4, 0, 2, 62));
    // Sub-items: the thumbnail of the picture (type 2), unscaled.
    const QByteArray red = pngOf(20, 10, Qt::red);
    // A sub-item of another type stands first, so the area has to search the list for the
    // thumbnail and not take the first entry.
    DBSubItem other(Guid::generate(), idOf(2), kRoomId, 7, "x", 1);
    DBSubItem thumb(Guid::generate(), idOf(2), kRoomId, 2, red.constData(), red.size());
    room.content.onItemReady(idOf(2), { &other, &thumb });
    QStandardItem* board = row(room, 2);
    EXPECT_TRUE(board->data(kContentThumbnailRole).toBool());
    EXPECT_EQ(board->icon().availableSizes().value(0), QSize(20, 10));
    const QByteArray blue = pngOf(20, 10, Qt::blue);
    DBSubItem second(Guid::generate(), idOf(2), kRoomId, 2, blue.constData(), blue.size());
    // The row already has its thumbnail, so the blue picture is ignored and the pixel below stays
    // red.
    room.content.onItemReady(idOf(2), { &second });
    EXPECT_EQ(QColor(board->icon().pixmap(20, 10).toImage().pixel(5, 5)), QColor(Qt::red));
    // Data: only type 2, scaled to fit 134 x 100, once.
    const QByteArray big = pngOf(400, 200, Qt::green);
    // The data id and the picture are right and only the type is wrong, so nothing but the type
    // can be the reason for refusing it.
    DBData notPicture(idOf(61), 3, big.constData(), big.size());
    room.content.onDataDownloaded(&notPicture);
    EXPECT_FALSE(row(room, 1)->data(kContentThumbnailRole).toBool());
    // Bytes that are no picture must leave the thumbnail role false; otherwise the good picture
    // that follows would be taken for a second one and dropped.
    DBData broken(idOf(61), 2, "nope", 4);
    room.content.onDataDownloaded(&broken);
    EXPECT_FALSE(row(room, 1)->data(kContentThumbnailRole).toBool());
    DBData picture(idOf(61), 2, big.constData(), big.size());
    room.content.onDataDownloaded(&picture);
    EXPECT_TRUE(row(room, 1)->data(kContentThumbnailRole).toBool());
    // 400 x 200 has to fit 134 x 100: the width allows a factor of 0.335 and the height 0.5. The
    // smaller one counts and gives 134 x 67, so the proportions are kept.
    EXPECT_EQ(row(room, 1)->icon().availableSizes().value(0), QSize(134, 67));
    const QByteArray small = pngOf(10, 10, Qt::blue);
    // A smaller picture for the same item would change the size to 10 x 10 if it were accepted.
    DBData later(idOf(61), 2, small.constData(), small.size());
    room.content.onDataDownloaded(&later);
    EXPECT_EQ(row(room, 1)->icon().availableSizes().value(0), QSize(134, 67));
    // Refreshing sets the type icon again (the thumbnail comes from the cache when it is there).
    room.content.refreshContentItemIcon(idOf(1));
    // No thumbnail of this item was put into the cache, so the plain picture of its type is what
    // remains.
    EXPECT_EQ(iconImage(row(room, 1)->icon()), resourceImage(QStringLiteral(":sharedWidgets/thumbnail.png")));
}

// An item of type 4 becomes current if its name is like "snap" in any case and the snaps
// preference is on, or under any name if the recent preference is on. The last two cases miss by
// the type and by both preferences.
TEST(RoomContentSnapshotTest, ASnapWhiteboardBecomesCurrentAfterASnapshot)
{
    const struct {
        const char* name;
        int type;
        bool snaps;
        bool recent;
        bool current;
    } cases[] = {
        { "SnapShot 1", 4, true, false, true },
        { "sNaP", 4, true, false, true },
        { "board", 4, true, false, false },
        { "board", 4, false, true, true },
        { "snap", 3, true, false, false },
        { "snap", 4, false, false, false },
    };
    for (const auto& c : cases) {
        // Both preferences are written for every case and saved before the room exists, so no case
        // inherits a value from the one before.
        UserPrefs prefs;
        prefs.load();
        prefs.showSnapsAutomatically = c.snaps;
        prefs.displayRecentlyAddedContentItem = c.recent;
        prefs.save();
        AreaRoom room;
        room.setContentPermission(true);
        room.content.setSnapshotPending(true);
        added(room, item(1, QStringLiteral("folder"), 5));
        EXPECT_TRUE(room.content.snapshotPending()); // a folder leaves it
        added(room, item(2, QString::fromLatin1(c.name), c.type));
        // The flag goes with the first item that is not a folder, even when that item did not
        // become current.
        EXPECT_FALSE(room.content.snapshotPending());
        EXPECT_EQ(room.notes(QStringLiteral("delaySetItem ") + idOf(2).toQString()), c.current ? 1 : 0) << c.name;
        EXPECT_EQ(room.currentItemId(), c.current ? idOf(2) : Guid());
        // Without the flag nothing becomes current.
        added(room, item(3, QString::fromLatin1(c.name), c.type));
        EXPECT_EQ(room.notes(QStringLiteral("delaySetItem ") + idOf(3).toQString()), 0);
    }
}

// Empties the tree in two ways, by a direct reset and by a message of the server. Both have to end
// in the same two notes in the same order.
TEST_F(RoomContentTest, ResetAndReloadRebuildTheTree)
{
    tree(room, { item(1, QStringLiteral("a"), 5, 0, 1), item(2, QStringLiteral("b"), 3, 1, 1) });
    room.notified.clear();
    room.content.onContentTreeReset(false);
    EXPECT_EQ(room.content.model()->rowCount(), 0);
    EXPECT_FALSE(row(room, 1));
    EXPECT_EQ(room.notified,
        (QStringList { QStringLiteral("refreshContentTreeItems"), QStringLiteral("refreshContentTree") }));
    room.content.reloadContentTree();
    // No item was sent again, so both rows come from the cache: the reset cleared the tree but not
    // the stored items.
    EXPECT_EQ(rowsBelow(room.content.model()->invisibleRootItem()), 2);
    EXPECT_EQ(row(room, 2)->parent(), row(room, 1));
    // All content deleted on the server: the tree empties and the view refreshes.
    room.notified.clear();
    // The code alone is the whole payload; no item id follows it.
    room.receive(OP_CONTENT, PayloadWriter().u16(65));
    EXPECT_EQ(room.content.model()->rowCount(), 0);
    EXPECT_EQ(room.notified,
        (QStringList { QStringLiteral("refreshContentTreeItems"), QStringLiteral("refreshContentTree") }));
}

// The startup id is set before its item exists, so it can only be marked once the pass has placed
// the row.
TEST_F(RoomContentTest, TheStartupItemIsMarkedAfterEachPass)
{
    room.setStartupContentForTest(idOf(1));
    tree(room, { item(1, QStringLiteral("start"), 3, 0, 1) });
    EXPECT_EQ(room.notes(QStringLiteral("onSetStartupContentId ") + idOf(1).toQString()), 1);
}

// A view that adds pending rows while a pass places rows: the pass cannot finish.
class PendingFeeder {
public:
    // Has to be built before the batch whose pass it is to disturb, since it reacts only to rows
    // inserted from then on.
    PendingFeeder(AreaRoom& room, bool growing)
        : m_room(room)
        , m_growing(growing)
    {
        // The connection has no receiver object and the lambda holds this, so the feeder must live
        // as long as rows are inserted into the model.
        QObject::connect(room.content.model(), &QStandardItemModel::rowsInserted, [this] { onInserted(); });
    }

private:
    void onInserted()
    {
        // Depth 0 means that no pass is running. Within a pass only the first placed row feeds new
        // ones; without the check on the last depth each placed row would add more.
        const int depth = m_room.content.passDepth();
        if (depth == 0 || depth == m_lastDepth)
            return;
        m_lastDepth = depth;
        // Growing: one more each pass than the pass took; else as many as it took.
        const int n = m_growing ? depth + 1 : 1;
        for (int i = 0; i < n; ++i) {
            // Numbered from 1000 up and never reused, because an id that is already waiting would
            // not be added a second time.
            const int id = 1000 + m_next++;
            // Parent 999 never exists, so the row cannot be placed at once and has to wait for the
            // next pass.
            m_room.content.insertContentRow(
                idOf(id), m_room.content.createContentRow(item(id, QStringLiteral("fed"), 3, 999, 1)), idOf(999), 1);
        }
    }

    AreaRoom& m_room;
    bool m_growing;
    // Starts at 0, the depth outside any pass, so the first pass at depth 1 counts as new.
    int m_lastDepth = 0;
    int m_next = 0;
};

// The pass takes one waiting row and finds one waiting again afterwards. As the number does not
// fall or change, another pass would bring nothing and the area has to stop by itself.
TEST_F(RoomContentTest, APassThatMakesNoProgressGivesUp)
{
    LogCapture log;
    CategoryLogs categories;
    PendingFeeder feeder(room, false);
    tree(room, { item(1, QStringLiteral("orphan"), 3, 9, 1) });
    EXPECT_EQ(log.count(QStringLiteral(
                  "Failed to resolve pending inserts into the content tree model for room(id=77001).  Giving up.")),
        1);
    // Giving up has to clear the waiting rows and bring the depth back to 0, or the next batch
    // would start from a half-finished state.
    EXPECT_TRUE(room.content.pendingInserts().empty());
    EXPECT_EQ(room.content.passDepth(), 0);
    // Logged in the content category, as critical.
    const QStringList lines = log.lines().filter(QStringLiteral("Failed to resolve pending inserts"));
    // Must hold before first() is called, which is not allowed on an empty list.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("[content]"), Qt::CaseInsensitive))
        << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("[Error]"), Qt::CaseInsensitive)) << lines.first().toStdString();
}

// The number of waiting rows differs in each pass, so the test for missing progress never applies
// and only the limit on the depth ends the recursion.
TEST_F(RoomContentTest, MoreThanTwoHundredNestedPassesGiveUp)
{
    LogCapture log;
    CategoryLogs categories;
    PendingFeeder feeder(room, true);
    tree(room, { item(1, QStringLiteral("orphan"), 3, 9, 1) });
    EXPECT_EQ(
        log.count(QStringLiteral("More than 200 levels deep in recursion trying to resolve pending inserts into the "
                                 "content tree model for room(id=77001).  Giving up.")),
        1);
    EXPECT_EQ(log.count(QStringLiteral("Failed to resolve pending inserts")), 0);
    EXPECT_TRUE(room.content.pendingInserts().empty());
    // The nested passes share one request for thumbnails, sent once and not 201 times.
    EXPECT_EQ(room.notes(QStringLiteral("requestThumbnails")), 1);
    // Every pass placed what it took: 1 + 2 + ... + 201 rows.
    EXPECT_EQ(room.content.model()->rowCount(), 201 * 202 / 2);
}

} // namespace
