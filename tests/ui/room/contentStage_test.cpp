// The marks on the content tree's rows, the centre stage's tool state after a clean-up, the whiteboard's
// opening and closing, and the room session's window commands, in a room window off the network.
#include "contentTreeSupport.h"
#include "roomWidgetFixture.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "support/pictureBytes.h"
#include "support/urlCatcher.h"
#include "ui/content/centerStage.h"
#include "ui/foundation/fileContentWidget.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QPainter>
#include <QStandardItem>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// The whiteboard as the stage and the room drive it: every call is written down in order.
class RecordingBoard : public QWidget, public StageBoard {
public:
    using QWidget::QWidget;
    // setItemId and setImageBased add nothing here, so a test that compares this list sees only
    // the reset, background, tool, colour, pointer and fit calls, and checks the item and the
    // image flag through the fields below.
    QStringList calls;
    Guid id;
    bool imageBased = false;
    bool fit = false;
    void reset() override { calls << QStringLiteral("reset"); }
    void setBackgroundPixmap(const QPixmap& picture, bool resize) override
    {
        // The flag is printed as a number, so a null picture with resizing on is written down as
        // "background null 1".
        calls << QStringLiteral("background %1 %2").arg(picture.isNull() ? "null" : "picture").arg(resize);
    }
    void setItemId(const Guid& itemId) override { id = itemId; }
    Guid itemId() const override { return id; }
    void setImageBased(bool on) override { imageBased = on; }
    // The tool is written as its enum number, so the expected strings in the clean-up test depend
    // on those values: renumbering StageTool changes "tool 0", "tool 3" and "tool 8" there.
    void setTool(StageTool tool) override { calls << QStringLiteral("tool %1").arg(int(tool)); }
    void setAnnotationColor(const QColor& colour) override { calls << QStringLiteral("colour ") + colour.name(); }
    void setPointerType(int type) override { calls << QStringLiteral("pointer %1").arg(type); }
    void setFitToView(bool on) override
    {
        fit = on;
        calls << QStringLiteral("fit %1").arg(on);
    }
};

// A bare view that reports whatever item a test puts in it. It stands in for the notes, table and
// timer views as well as for the surveys, since those tests need only its visibility and its item
// id.
class StageSurvey : public RoomContentView {
public:
    using RoomContentView::RoomContentView;
    // Null until a test sets it, so a fresh view matches no real item.
    Guid shown;
    Guid itemId() const override { return shown; }
    void applyPermissions() override { }
    void applyScaleFactor(double) override { }
};

// An image (1), a document (2), a whiteboard (3), a folder (4) and notes (5) at the top level.
QList<DBItem> stageTree()
{
    // The first number of each entry is the one that itemIdOf and row take in the tests, so
    // changing one here changes which kind of item they act on. Numbers such as 60 and 77 are used
    // below because they have no row.
    return { contentItem(1, ItemTypeImage, 0, 1, QStringLiteral("photo.png")),
        contentItem(2, ItemTypeUploadedFile, 0, 2, QStringLiteral("report.pdf")),
        contentItem(3, ItemTypeWhiteboard, 0, 3, QStringLiteral("Board")),
        contentItem(4, ItemTypeFolder, 0, 4, QStringLiteral("Folder")),
        contentItem(5, ItemTypeNotes, 0, 5, QStringLiteral("Notes")) };
}

QPixmap whitePixmap(int side)
{
    // A new pixmap has undefined content, so the fill is needed before pixels can be compared with
    // white.
    QPixmap p(side, side);
    p.fill(Qt::white);
    return p;
}

// Builds a fresh room with the five-item tree for each test. The room holds plain pointers to the
// host and the model, so both must outlive it: they are declared before it, and TearDown destroys
// the room first.
class ContentStageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        room = std::make_unique<ContentRoom>(&host, &model);
        // A later grant replaces this set and does not add to it: tests that grant ContentPanel
        // alone rely on losing the other four.
        room->grant({ RoomPermission::ContentPanel, RoomPermission::NavigateContent, RoomPermission::Bookmarks,
            RoomPermission::Print, RoomPermission::Export });
        room->receiveTree(stageTree());
        tree = room->contentTree();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use both
        // pointers without checking them.
        ASSERT_NE(tree, nullptr);
        stage = room->centerStageWidget();
        ASSERT_NE(stage, nullptr);
    }
    void TearDown() override
    {
        room.reset();
        // Objects given to deleteLater are normally deleted by an event loop, and none is running
        // here. Sending the deferred deletions by hand, for all receivers, keeps them from lasting
        // into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gives null for an id without a row, so plainIcon, iconImage and bold may be used only with
    // numbers that are in the tree.
    QStandardItem* row(int n) const { return room->findContentItem(itemIdOf(n)); }
    // The row gets a plain white icon of the side, and the tree shows icons of that size.
    void plainIcon(int n, int side)
    {
        // The size is set before the icon so that a mark drawn afterwards is drawn for an icon of
        // this side.
        tree->setIconSize(QSize(side, side));
        row(n)->setIcon(QIcon(whitePixmap(side)));
    }
    // QIcon does not enlarge a pixmap, so the image can come out smaller than asked when the row's
    // icon is smaller than the side.
    QImage iconImage(int n, int side) const { return row(n)->icon().pixmap(side, side).toImage(); }
    // Both marks, the bookmark and the start page, make the row bold, so this alone does not tell
    // which one the row carries.
    bool bold(int n) const { return row(n)->font().weight() == QFont::Bold; }
    RecordingBoard* addBoard()
    {
        auto* board = new RecordingBoard(stage);
        // The same object is passed twice, once as the widget and once as the StageBoard, because
        // those two bases are unrelated. The stage is its Qt parent and deletes it.
        stage->setWhiteBoard(board, board);
        return board;
    }

    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<ContentRoom> room;
    ContentTree* tree = nullptr;
    CenterStageWidget* stage = nullptr;
};

TEST_F(ContentStageTest, TheBookmarkBarCoversTheLeftOfTheIconAsATable)
{
    // The bar runs from x 5 to right and from y 0 to bottom, both ends included. At side 32 that
    // is 6 by 25 pixels, at side 64 it is 8 by 51, so its width does not grow in step with the
    // icon.
    const struct {
        int side;
        int right;
        int bottom;
    } cases[] = { { 32, 10, 24 }, { 64, 12, 50 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        // A new white icon in each round keeps the previous round's bar out of the pixels checked.
        plainIcon(2, c.side);
        tree->updateItemIcon(row(2), itemIdOf(2));
        const QImage image = iconImage(2, c.side);
        ASSERT_EQ(image.width(), c.side);
        // The four corners must be red, and the pixels just left, right and below must still be
        // white, which fixes the bar's edges exactly. Nothing is checked above, since the bar
        // starts at the icon's top row.
        for (QPoint inside : { QPoint(5, 0), QPoint(c.right, 0), QPoint(5, c.bottom), QPoint(c.right, c.bottom) })
            EXPECT_EQ(image.pixelColor(inside), QColor(Qt::red)) << inside.x() << "," << inside.y();
        for (QPoint outside : { QPoint(4, 0), QPoint(c.right + 1, 0), QPoint(5, c.bottom + 1) })
            EXPECT_EQ(image.pixelColor(outside), QColor(Qt::white)) << outside.x() << "," << outside.y();
        EXPECT_TRUE(bold(2));
    }
}

TEST_F(ContentStageTest, BookmarksKeepTheFirstAndClearingForgetsIdsWithoutRows)
{
    plainIcon(1, 32);
    plainIcon(2, 32);
    QList<Guid> pictures;
    QObject::connect(
        tree, &ContentTree::itemImageChanged, [&pictures](const Guid& id, const QPixmap&) { pictures << id; });
    // Two ids in one call: only the first is taken, so only its row turns bold and only one
    // picture change is announced.
    tree->addBookmarks({ itemIdOf(1), itemIdOf(2) });
    EXPECT_EQ(tree->bookmarks(), QList<Guid>({ itemIdOf(1) }));
    EXPECT_TRUE(bold(1));
    EXPECT_FALSE(bold(2));
    EXPECT_TRUE(tree->goToBookmarkAction()->isEnabled());
    EXPECT_EQ(pictures, QList<Guid>({ itemIdOf(1) }));
    // A later one is ignored while the first is held.
    tree->addBookmarks({ itemIdOf(3) });
    EXPECT_EQ(tree->bookmarks(), QList<Guid>({ itemIdOf(1) }));

    tree->clearBookmarks({ itemIdOf(1) });
    EXPECT_TRUE(tree->bookmarks().isEmpty());
    EXPECT_FALSE(bold(1));
    // The icon comes back from the type: no red bar.
    EXPECT_NE(iconImage(1, 32).pixelColor(5, 0), QColor(Qt::red));

    // An id the tree has no row for still becomes the bookmark, and clearing it empties the list.
    tree->addBookmarks({ itemIdOf(77) });
    EXPECT_EQ(tree->bookmarks(), QList<Guid>({ itemIdOf(77) }));
    tree->clearBookmarks({ itemIdOf(77) });
    EXPECT_TRUE(tree->bookmarks().isEmpty());
}

TEST_F(ContentStageTest, WithoutTheBookmarkPermissionTheGoToActionStaysDisabled)
{
    room->grant({ RoomPermission::ContentPanel });
    plainIcon(1, 32);
    // The row is marked all the same; the permission decides only whether the go-to action is
    // enabled.
    tree->addBookmarks({ itemIdOf(1) });
    EXPECT_TRUE(bold(1));
    EXPECT_FALSE(tree->goToBookmarkAction()->isEnabled());
}

TEST_F(ContentStageTest, TheStartPageMarkMovesAndLeavesNoneForAnItemOutsideTheTree)
{
    plainIcon(2, 32);
    tree->setStartPage(itemIdOf(2));
    EXPECT_EQ(tree->startPageId(), itemIdOf(2));
    EXPECT_TRUE(bold(2));
    // The picture sits over the top-left corner.
    const QImage marked = iconImage(2, 32);
    bool changed = false;
    // Looks for one pixel that is no longer white in the top-left 16 by 16 and stops at the first,
    // so the test does not depend on what the picture looks like.
    for (int x = 0; x < 16 && !changed; ++x)
        for (int y = 0; y < 16 && !changed; ++y)
            changed = marked.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(changed);
    // The same start page again keeps it and draws the mark again.
    tree->setStartPage(itemIdOf(2));
    EXPECT_EQ(tree->startPageId(), itemIdOf(2));
    EXPECT_TRUE(bold(2));

    // Unlike a bookmark, a start page without a row is not kept: the id becomes null, and the old
    // row loses its mark as well.
    tree->setStartPage(itemIdOf(77));
    EXPECT_EQ(tree->startPageId(), Guid());
    EXPECT_FALSE(bold(2));
}

TEST_F(ContentStageTest, TheRoomForwardsMarksToItsTree)
{
    plainIcon(3, 32);
    room->updateItemIcon(row(3), itemIdOf(3));
    EXPECT_EQ(iconImage(3, 32).pixelColor(5, 0), QColor(Qt::red));
    tree->setStartPageId(itemIdOf(5));
    room->setStartPageIcon(row(5));
    EXPECT_TRUE(bold(5));
}

TEST_F(ContentStageTest, ACleanUpReappliesToolsInTheirOrderWithTheirColours)
{
    RecordingBoard* board = addBoard();
    board->id = itemIdOf(3);
    StageToolState tools;
    // Listed as Line, HiLiter, Text but expected back as 0, 3, 8, that is Text, HiLiter, Line: the
    // tools are applied by rising number, not in the order given here.
    tools.selected = { StageTool::Line, StageTool::HiLiter, StageTool::Text };
    tools.penColour = QColor(Qt::blue);
    tools.textColour = QColor(Qt::darkGreen);
    tools.hiLiterColour = QColor(Qt::yellow);
    tools.pointerType = 2;
    stage->setTools(tools);
    // Drops whatever setTools made the board record, so the list holds the calls of
    // applyToolSettings alone.
    board->calls.clear();
    stage->applyToolSettings();
    // Each colour follows its own tool: dark green is the text colour, yellow the highlighter's
    // and blue the pen's, which the line tool uses. The pointer and the fit come once, after the
    // tools; the fit is 1 because item 3 is a whiteboard.
    EXPECT_EQ(board->calls,
        QStringList({ QStringLiteral("tool 0"), QStringLiteral("colour #008000"), QStringLiteral("tool 3"),
            QStringLiteral("colour #ffff00"), QStringLiteral("tool 8"), QStringLiteral("colour #0000ff"),
            QStringLiteral("pointer 2"), QStringLiteral("fit 1") }));
}

TEST_F(ContentStageTest, FitPrintExportAndPagingFollowTheStageItemAsATable)
{
    RecordingBoard* board = addBoard();
    const struct {
        int item;
        bool fit;
        bool shown;
    } cases[] = {
        { 1, true, true }, // a picture
        { 3, true, true }, // a whiteboard
        { 2, false, false }, // a document is never fitted
        { 4, false, false }, // nor a folder
        { 5, true, false }, // notes are fitted but show no print, export or paging
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Setting the board's id is enough to change the stage's item: the stage asks the board
        // for the id and decides by that item's type.
        board->id = itemIdOf(c.item);
        stage->applyToolSettings();
        EXPECT_EQ(board->fit, c.fit);
        EXPECT_EQ(stage->printShown(), c.shown);
        EXPECT_EQ(stage->exportShown(), c.shown);
        EXPECT_EQ(stage->pagingShown(), c.shown);
    }
    // Without the permissions a whiteboard shows none of the three.
    room->grant({ RoomPermission::ContentPanel });
    board->id = itemIdOf(3);
    stage->applyToolSettings();
    EXPECT_FALSE(stage->printShown());
    EXPECT_FALSE(stage->exportShown());
    EXPECT_FALSE(stage->pagingShown());
}

TEST_F(ContentStageTest, TheStretchFlagFitsTheBoardByTheSameRule)
{
    RecordingBoard* board = addBoard();
    board->id = itemIdOf(3);
    stage->setStretch(false);
    EXPECT_FALSE(board->fit);
    EXPECT_FALSE(room->centerStageStretch());
    stage->setStretch(true);
    EXPECT_TRUE(board->fit);
    EXPECT_TRUE(room->centerStageStretch());
    // With a document on the stage, asking for stretch still leaves the board unfitted, so the
    // item's type overrules the flag.
    board->id = itemIdOf(2);
    stage->setStretch(true);
    EXPECT_FALSE(board->fit);
}

TEST_F(ContentStageTest, OpeningAWhiteboardItemStartsTheBoardAfreshAndClosingMakesNoItemCurrent)
{
    RecordingBoard* board = addBoard();
    const QByteArray bytes("png bytes");
    // The test keeps its own reference to the data until the release at the end, apart from what
    // the cache does with it.
    auto* image = new DBData(dataIdOf(1), 2, bytes.constData(), bytes.size());
    ASSERT_TRUE(room->cache()->addData(image, false));
    room->openWhiteBoardItem(itemIdOf(1));
    // Only the first two calls are compared: the board is reset and its background emptied before
    // anything else, so the previous item's picture cannot remain. Later calls are left open.
    EXPECT_EQ(board->calls.mid(0, 2), QStringList({ QStringLiteral("reset"), QStringLiteral("background null 1") }));
    EXPECT_EQ(board->id, itemIdOf(1));
    EXPECT_TRUE(board->imageBased);
    EXPECT_EQ(room->currentStageContentId(), itemIdOf(1));
    room->openWhiteBoardItem(itemIdOf(3));
    EXPECT_FALSE(board->imageBased);

    board->show();
    // Forgets the messages sent by the two openings, so that the single null id expected below can
    // come only from the closing.
    room->sent.clear();
    // The room session's callback closes the board.
    static_cast<RoomApi*>(room.get())->openWhiteBoardItem();
    EXPECT_EQ(board->id, Guid());
    // isVisibleTo asks whether the board would show if the stage were shown, so it works although
    // this test never shows the room window.
    EXPECT_FALSE(board->isVisibleTo(stage));
    EXPECT_EQ(room->currentItemsSent(), QList<Guid>({ Guid() }));
    EXPECT_EQ(room->currentStageContentId(), Guid());
    image->release();
}

TEST_F(ContentStageTest, WindowCommandsOfTheRoomSession)
{
    // 23 toggles the content panel.
    const bool open = room->contentPaneOpen();
    room->unclearNotify23();
    EXPECT_NE(room->contentPaneOpen(), open);
    room->unclearNotify23();
    EXPECT_EQ(room->contentPaneOpen(), open);

    // 72: the current item is shown again only when the left-pane survey shows it.
    auto* survey = new StageSurvey(room.get());
    // Three conditions are added one at a time. It fails with no survey installed, fails again
    // while the installed survey shows a null id, and succeeds once the survey shows item 5, which
    // is also the current item.
    EXPECT_FALSE(room->onCurrentItemShown(itemIdOf(5)));
    RoomWidgetTestAccess(room.get()).setLeftSurveyView(survey);
    room->setCurrentItemIdForTest(itemIdOf(5));
    EXPECT_FALSE(room->onCurrentItemShown(itemIdOf(5)));
    survey->shown = itemIdOf(5);
    EXPECT_TRUE(room->onCurrentItemShown(itemIdOf(5)));

    // Voice detection goes to the main window.
    room->setVoiceDetection(false);
    room->setVoiceDetection(true);
    EXPECT_EQ(host.voiceDetection, QList<bool>({ false, true }));
}

TEST_F(ContentStageTest, TheCurrentItemOpensInItsViewAsATable)
{
    auto* page = static_cast<FileContentWidget*>(RoomWidgetTestAccess(room.get()).fileContentWidget());
    ASSERT_NE(page, nullptr);
    room->show();
    // isVisible is true only when all parents are shown too, so without an open window each row
    // that expects a visible page would fail.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    // Loading and arrival of the data are separate steps. An uploaded file shows the page only
    // once its data is there, a folder shows it while loading and loses it afterwards, and type 40
    // shows it in both steps.
    const struct {
        int type;
        bool shownWhileLoading;
        bool shownWithData;
    } cases[] = {
        { 1, false, false },
        { 9, false, false },
        { ItemTypeUploadedFile, false, true },
        { ItemTypeFolder, true, false },
        { 40, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The page may still be visible from the previous round, which would hide a type that
        // fails to show it.
        page->hide();
        const DBItem item = contentItem(60, c.type, 0, 1, QStringLiteral("item.doc"));
        room->onUrlItemLoading(item);
        EXPECT_TRUE(room->stage().dataPending());
        EXPECT_EQ(page->isVisible(), c.shownWhileLoading);
        auto* data = new DBData(dataIdOf(60), 8, "abc", 3);
        room->onVideoMessageItem(item, data);
        data->release();
        EXPECT_FALSE(room->stage().dataPending());
        // 1 and 9 change nothing; a folder clears the centre views.
        EXPECT_EQ(page->isVisible(), c.shownWithData);
        // The id is compared only where the page is shown, since a hidden page may still hold
        // another round's item.
        if (c.shownWithData) {
            EXPECT_EQ(page->itemId(), itemIdOf(60));
        }
    }
}

TEST_F(ContentStageTest, AnEmptyStageHidesEveryCentralViewButTheTimerAndTheSurvey)
{
    RoomWidgetTestAccess access(room.get());
    auto* notes = new StageSurvey(room.get());
    auto* table = new StageSurvey(room.get());
    auto* timer = new StageSurvey(room.get());
    auto* survey = new StageSurvey(room.get());
    access.setNotesView(notes);
    access.setTableView(table);
    access.setCenterTimerView(timer);
    access.setCenterSurveyView(survey);
    RecordingBoard* board = addBoard();
    auto* page = access.fileContentWidget();
    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    // Everything is shown by hand first, so a view found hidden afterwards was hidden by the empty
    // item and had not simply never been shown.
    for (QWidget* w : { static_cast<QWidget*>(notes), static_cast<QWidget*>(table), static_cast<QWidget*>(timer),
             static_cast<QWidget*>(survey), static_cast<QWidget*>(board), page })
        w->show();
    // A default item with default data is how the room is told that nothing is on the stage.
    DBItem empty;
    auto* none = new DBData();
    room->onVideoMessageItem(empty, none);
    none->release();
    EXPECT_FALSE(notes->isVisible());
    EXPECT_FALSE(table->isVisible());
    EXPECT_FALSE(board->isVisible());
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(timer->isVisible());
    EXPECT_TRUE(survey->isVisible());
}

TEST_F(ContentStageTest, APictureOpensOnTheWhiteboardWithTheStagesFitAndPointer)
{
    RecordingBoard* board = addBoard();
    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    // A real PNG is encoded in memory, so the data goes through the actual decoding and the board
    // must receive a picture that is not null.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    auto* data = new DBData(dataIdOf(1), 2, png.constData(), png.size());
    room->onVideoMessageItem(contentItem(1, ItemTypeImage, 0, 1, QStringLiteral("photo.png")), data);
    data->release();
    EXPECT_TRUE(board->calls.contains(QStringLiteral("background picture 1")));
    EXPECT_EQ(board->id, itemIdOf(1));
    EXPECT_TRUE(board->fit);
    EXPECT_TRUE(board->isVisibleTo(stage));
    EXPECT_EQ(room->currentStageContentId(), itemIdOf(1));
}

// The room's picture is decoded only up to the area a person's picture can have: a few kilobytes that
// declare more leave the board empty instead of taking a gigabyte.
TEST_F(ContentStageTest, APictureLargerThanTheAreaLeavesTheBoardEmpty)
{
    RecordingBoard* board = addBoard();
    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    // The limit is 4096 times 4096, or 16777216 pixels. The cases lie around it, and each says
    // whether its picture may be shown.
    for (const testsupport::ReceivedPictureCase& c : testsupport::picturesAroundTheArea(4096, 4096)) {
        board->calls.clear();
        auto* data = new DBData(dataIdOf(1), 2, c.bytes.constData(), c.bytes.size());
        room->onVideoMessageItem(contentItem(1, ItemTypeImage, 0, 1, QStringLiteral("photo.png")), data);
        data->release();
        // Both strings are checked, so a refused picture must still produce a background call with
        // a null picture; a board that is merely left alone fails.
        EXPECT_EQ(board->calls.contains(QStringLiteral("background picture 1")), c.shown) << c.name;
        EXPECT_EQ(board->calls.contains(QStringLiteral("background null 1")), !c.shown) << c.name;
    }
}

TEST_F(ContentStageTest, AddressesFromTheRoomAsATable)
{
    UrlCatcher catcher;
    // With these handlers in place QDesktopServices passes the addresses to the catcher and starts
    // no browser. The schemes httpfile and file are caught too, so that a wrongly opened address
    // would be noticed.
    for (const char* scheme : { "http", "https", "httpfile", "file" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    const struct {
        const char* text;
        const char* opened;
    } cases[] = {
        { "example.org", "http://www.example.org" },
        { "10.0.0.1", "http://10.0.0.1" },
        { "www.x.org", "http://www.x.org" },
        { "HTTPS://a.b", "https://a.b" },
        { "ab", "http://www.ab" },
        { "httpfile:/etc/passwd", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        catcher.opened.clear();
        room->openUrl(QString::fromLatin1(c.text));
        if (c.opened)
            EXPECT_EQ(catcher.opened, QList<QUrl>({ QUrl(QString::fromLatin1(c.opened)) }));
        else
            EXPECT_TRUE(catcher.opened.isEmpty());
    }
    // The handlers belong to the whole process while the catcher is local, so they must be removed
    // before it is destroyed.
    for (const char* scheme : { "http", "https", "httpfile", "file" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST_F(ContentStageTest, TheRoomsBookmarkAndStartPageNoticesMarkTheTree)
{
    plainIcon(2, 32);
    plainIcon(3, 32);
    // The click only sends a request. The mark waits for onAddBookmarks, so the tree never shows a
    // bookmark the room has not confirmed.
    tree->addBookmark(room->rowIndex(2));
    ASSERT_EQ(room->sentCount(OP_ADD_BOOKMARKS), 1);
    // Marked only once the room says so.
    EXPECT_FALSE(bold(2));
    room->onAddBookmarks({ itemIdOf(2) });
    EXPECT_TRUE(bold(2));
    EXPECT_TRUE(room->isBookmarked(itemIdOf(2)));
    // Another row while one is held sends nothing.
    tree->addBookmark(room->rowIndex(3));
    // The count is still 1 from the first request: the tree itself holds the second one back.
    EXPECT_EQ(room->sentCount(OP_ADD_BOOKMARKS), 1);
    room->onClearBookmarks({ itemIdOf(2) });
    EXPECT_FALSE(bold(2));
    EXPECT_FALSE(room->isBookmarked(itemIdOf(2)));

    room->onSetStartupContentId(itemIdOf(3));
    EXPECT_EQ(tree->startPageId(), itemIdOf(3));
    EXPECT_TRUE(bold(3));
}

TEST_F(ContentStageTest, ClosingAnItemsViewAsATable)
{
    RecordingBoard* board = addBoard();
    const struct {
        int type;
        bool clearsStage;
    } cases[] = { { ItemTypeImage, true }, { ItemTypeWhiteboard, true }, { ItemTypeNotes, false },
        { ItemTypeTextDocument, false }, { ItemTypeCentreTimer, false }, { ItemTypeLeftSurvey, false },
        { ItemTypeBusinessCard, false }, { 18, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // A round that clears the stage leaves the board's id null, so the id and the current item
        // are set again; otherwise the next round would look cleared from the start.
        board->id = itemIdOf(3);
        room->sent.clear();
        room->setCurrentItemIdForTest(itemIdOf(3));
        room->stage().closeItemView(c.type);
        EXPECT_EQ(board->id == Guid(), c.clearsStage);
        // Clearing the stage sends exactly one current-item message; closing one of the other
        // views sends none and leaves the whiteboard's item in place.
        EXPECT_EQ(room->currentItemsSent().size(), c.clearsStage ? 1 : 0);
    }
}

} // namespace
