// The room window's content tree off the network: choosing rows, the history, the panel's views, paging,
// the gathered reload, drags over the window, the question badge, the mini-game and the bridge's
// content hooks. The room's answers are fed in as the room server sends them.
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/foundation/timeKiller.h"
#include "ui/room/contentCoverFlow.h"
#include "ui/room/contentTreeSupport.h"
#include "ui/room/questionMgr.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// The base set that SetUp grants before each test. A later grant replaces it rather than adding to
// it: a test that grants NavigateContent alone no longer has ContentPanel.
const std::initializer_list<RoomPermission> kNavigator
    = { RoomPermission::ContentPanel, RoomPermission::NavigateContent, RoomPermission::Bookmarks };

// A folder (1) holding three notes (2, 3, 4), then fourteen notes at the top level (5 to 18) and a file (19).
QList<DBItem> seededTree()
{
    // The third argument is the number of the parent, with 0 for the top level. Tests count on
    // rows following each other by number: paging right from 2 reaches 3, and Down from "Top 7"
    // reaches "Top 8".
    QList<DBItem> items;
    items << contentItem(1, ItemTypeFolder, 0, 0, QStringLiteral("Folder"));
    for (int n = 2; n <= 4; ++n)
        items << contentItem(n, ItemTypeNotes, 1, n, QStringLiteral("Notes %1").arg(n));
    for (int n = 5; n <= 18; ++n)
        items << contentItem(n, ItemTypeNotes, 0, n, QStringLiteral("Top %1").arg(n));
    // The one row that is neither a folder nor notes. It is used where files behave differently,
    // such as being opened without entering the history.
    items << contentItem(19, ItemTypeUploadedFile, 0, 19, QStringLiteral("report.pdf"));
    return items;
}

// Shared fixture that plays both sides of the conversation. A test acts on the window or the tree,
// reads what would have gone out through currentItemsSent and sentCount, and feeds the room's
// replies with the receive calls. No link is ever up, so nothing arrives unless a test feeds it.
class ContentTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A global, set before the window is built and left set for the tests that follow.
        gFullProductName = QStringLiteral("Ostrel Palvek");
        room = std::make_unique<ContentRoom>(&host, &model);
        room->grant(kNavigator);
        room->receiveTree(seededTree());
        tree = room->contentTree();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use tree
        // without checking it again.
        ASSERT_NE(tree, nullptr);
        // Rows 2 to 4 lie inside the folder. While it is collapsed they have no visible rectangle,
        // and a click aimed at one would miss.
        tree->expandAll();
        room->resize(900, 640);
    }
    void TearDown() override
    {
        // The window goes first, while the host and the model it was given pointers to are still
        // alive. The raw tree pointer must not be used after this.
        room.reset();
        // Objects handed to deleteLater are destroyed here, because no event loop runs between
        // tests to do it and they would otherwise live on into the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens the panel and shows the window, so that rows can be clicked.
    void showTree()
    {
        // The content button toggles the panel, so it is pressed only when the panel is not marked
        // open. That lets a test call this twice without closing the panel again.
        room->show();
        if (!room->contentPaneOpen())
            room->onContentButton();
        // An ASSERT in a helper returns from the helper only. The test goes on after it, with the
        // failure already recorded.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
        // Checks on hasFocus and on key shortcuts need an active window, since a widget in an
        // inactive window does not hold the keyboard focus.
        QApplication::setActiveWindow(room.get());
        room->activateWindow();
        QApplication::processEvents();
    }
    void click(int n, Qt::MouseButton button = Qt::LeftButton)
    {
        // The index is looked up on each call rather than kept, because a deletion or a reload
        // changes the rows.
        const QModelIndex row = room->rowIndex(n);
        ASSERT_TRUE(row.isValid()) << n;
        // Scrolling has to come before visualRect is read: the rectangle is in viewport
        // coordinates, and a row outside the viewport would put the click outside it too.
        tree->scrollTo(row);
        QTest::mouseClick(tree->viewport(), button, Qt::NoModifier, tree->visualRect(row).center());
    }
    // A choice of the item, answered by the room so the next choice goes out too.
    void choose(int n)
    {
        // A change that has gone out blocks the next one until the room answers or a timer runs
        // out. Without the reply on the following line, the second of two choices in a row would
        // send nothing.
        click(n);
        room->receiveItemParts(n);
    }
    QList<Guid> ids(std::initializer_list<int> numbers) const
    {
        QList<Guid> out;
        for (int n : numbers)
            out << itemIdOf(n);
        return out;
    }

    // Members are destroyed in reverse order, so the model and the host, declared before the room,
    // outlive it even when TearDown has not reset it.
    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<ContentRoom> room;
    // Borrowed from the room, which it must not outlive.
    ContentTree* tree = nullptr;
};

TEST_F(ContentTreeTest, ChoicesAsATableOfCases)
{
    showTree();
    // A folder sends nothing and records nothing.
    click(1);
    // Plain click is used for the folder, as there is no request for the room to answer.
    EXPECT_TRUE(room->currentItemsSent().isEmpty());
    EXPECT_TRUE(tree->history().isEmpty());

    // A row: one 701 with its id; the history starts.
    choose(2);
    EXPECT_EQ(room->currentItemsSent(), ids({ 2 }));
    // The current item is set as well as the message sent, so the two can be checked together
    // after each choice.
    EXPECT_EQ(room->currentItemId(), itemIdOf(2));
    EXPECT_EQ(tree->history(), ids({ 2 }));
    EXPECT_EQ(room->selectedItemId(), itemIdOf(2));

    // The current row again: chosen again, recorded again.
    choose(2);
    EXPECT_EQ(room->currentItemsSent(), ids({ 2, 2 }));
    EXPECT_EQ(tree->history(), ids({ 2, 2 }));

    // A file is chosen but never recorded.
    choose(19);
    EXPECT_EQ(room->currentItemsSent().last(), itemIdOf(19));
    EXPECT_EQ(tree->history(), ids({ 2, 2 }));
}

TEST_F(ContentTreeTest, TwelveChoicesKeepTheElevenLatest)
{
    showTree();
    // Numbers 5 to 16 make twelve choices. The history holds eleven, so 5, the oldest, falls out
    // and the index rests on the last slot, 10. The limit touches the history only: all twelve
    // messages were sent.
    for (int n = 5; n <= 16; ++n)
        choose(n);
    EXPECT_EQ(tree->history(), ids({ 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 }));
    EXPECT_EQ(tree->historyIndex(), 10);
    EXPECT_EQ(room->currentItemsSent().size(), 12);
}

TEST_F(ContentTreeTest, BackForwardAndANewChoiceAfterBack)
{
    showTree();
    for (int n : { 5, 6, 7 })
        choose(n);
    // After three choices the index is 2, the last entry, so there is somewhere to go back to and
    // nowhere to go forward.
    ASSERT_TRUE(tree->backAction()->isEnabled());
    EXPECT_FALSE(tree->forwardAction()->isEnabled());
    const QModelIndex viewCurrent = tree->currentIndex();

    tree->historyBack();
    // The reply for 6 lifts the block; otherwise the Forward step below would send nothing.
    room->receiveItemParts(6);
    EXPECT_EQ(tree->historyIndex(), 1);
    EXPECT_EQ(room->currentItemsSent().last(), itemIdOf(6));
    // Back opens the entry without recording it, and the view's current row stays.
    EXPECT_EQ(tree->history(), ids({ 5, 6, 7 }));
    EXPECT_EQ(tree->currentIndex(), viewCurrent);
    EXPECT_TRUE(tree->forwardAction()->isEnabled());

    tree->historyForward();
    room->receiveItemParts(7);
    EXPECT_EQ(tree->historyIndex(), 2);
    EXPECT_EQ(room->currentItemsSent().last(), itemIdOf(7));
    // This puts the index back at 1 with 7 still ahead of it, which is the starting point for the
    // next case.
    tree->historyBack();
    room->receiveItemParts(6);

    // A new choice goes behind the entries Forward would have reached.
    choose(8);
    // The history is not cut at the current position. With the index at 1, the new choice is
    // appended after 7 and the index jumps to 3, the new end.
    EXPECT_EQ(tree->history(), ids({ 5, 6, 7, 8 }));
    EXPECT_EQ(tree->historyIndex(), 3);
}

TEST_F(ContentTreeTest, BackToADeletedEntryReachesTheOneBeforeIt)
{
    showTree();
    for (int n : { 5, 6, 7 })
        choose(n);
    room->receiveDeleted(6);
    // Removing entry 1 shifts the index from 2 to 1, so it still points at 7. Back then goes to 0
    // and sends 5, with no stop at a gap where 6 was.
    EXPECT_EQ(tree->history(), ids({ 5, 7 }));
    EXPECT_EQ(tree->historyIndex(), 1);
    EXPECT_FALSE(room->rowIndex(6).isValid());
    tree->historyBack();
    EXPECT_EQ(room->currentItemsSent().last(), itemIdOf(5));
    EXPECT_EQ(tree->historyIndex(), 0);
}

TEST_F(ContentTreeTest, WithoutTheLinkAPressStartsNothingAndAReleaseStillChooses)
{
    showTree();
    ASSERT_FALSE(room->isConnected());
    // Selecting by id places the current row without sending anything, so the list of sent items
    // is still empty when the press is checked.
    tree->selectItemById(itemIdOf(5));
    const QModelIndex before = tree->currentIndex();
    const QModelIndex other = room->rowIndex(8);
    // Press and release are sent separately because they do different work here: the press would
    // move the current row, and the release makes the choice.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(other).center());
    EXPECT_EQ(tree->currentIndex(), before);
    EXPECT_TRUE(room->currentItemsSent().isEmpty());
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(other).center());
    EXPECT_EQ(room->currentItemsSent(), ids({ 8 }));
}

TEST_F(ContentTreeTest, PermissionsAsATableOfCases)
{
    showTree();
    // Without permission 1 nothing opens.
    room->grant({ RoomPermission::NavigateContent });
    // Uses click and not choose, since no request is expected and there is nothing to answer.
    click(5);
    EXPECT_TRUE(room->currentItemsSent().isEmpty());
    EXPECT_TRUE(tree->history().isEmpty());

    // Without 39 Back does nothing.
    room->grant({ RoomPermission::ContentPanel });
    for (int n : { 5, 6 })
        choose(n);
    // With two entries and the index at 1, Back has a target. That it stays at 1 afterwards is
    // therefore due to the permission and not to an empty history.
    ASSERT_EQ(tree->historyIndex(), 1);
    tree->historyBack();
    EXPECT_EQ(tree->historyIndex(), 1);
    EXPECT_EQ(room->currentItemsSent().size(), 2);
    // Paging needs the same permission as the history, so the count stays at the two messages the
    // choices sent.
    room->onPageRight();
    EXPECT_EQ(room->currentItemsSent().size(), 2);
}

TEST_F(ContentTreeTest, AltLeftAndAltRightReachTheWindowsShortcuts)
{
    showTree();
    for (int n : { 5, 6, 7 })
        choose(n);
    // Without the room link a press leaves the current row where it is; the test places it on the last choice.
    tree->setCurrentIndex(room->rowIndex(7));
    tree->setFocus();
    QApplication::processEvents();
    // Kept so that the checks after each shortcut can tell a history step from a cursor move: a
    // tree view gives Left and Right a meaning of its own, and this row must not change.
    const QModelIndex viewCurrent = tree->currentIndex();
    ASSERT_EQ(viewCurrent.data().toString(), QStringLiteral("Top 7"));
    QTest::keyClick(tree, Qt::Key_Left, Qt::AltModifier);
    room->receiveItemParts(6);
    EXPECT_EQ(tree->historyIndex(), 1);
    EXPECT_EQ(room->currentItemsSent().last(), itemIdOf(6));
    EXPECT_EQ(tree->currentIndex(), viewCurrent);
    QTest::keyClick(tree, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(tree->historyIndex(), 2);
    EXPECT_EQ(room->currentItemsSent().last(), itemIdOf(7));
    EXPECT_EQ(tree->currentIndex(), viewCurrent);
    // The reply for 7 must come before the plain arrow key, or the choice of 8 would be held back
    // by the open request.
    room->receiveItemParts(7);

    // A plain arrow key moves the current row and chooses it.
    const int sentBefore = room->currentItemsSent().size();
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->currentIndex().data().toString(), QStringLiteral("Top 8"));
    EXPECT_EQ(room->currentItemsSent().size(), sentBefore + 1);
    EXPECT_EQ(room->currentItemsSent().last(), itemIdOf(8));
}

TEST_F(ContentTreeTest, TheBookmarkIsReachedAndClearedThroughTheRoom)
{
    showTree();
    // With no bookmark set the call does nothing.
    tree->goToBookmark();
    EXPECT_TRUE(room->currentItemsSent().isEmpty());
    // Two ids are offered but only the first is kept, so 9 is the bookmark and 10 is dropped.
    tree->addBookmarks(ids({ 9, 10 }));
    EXPECT_EQ(tree->bookmarks(), ids({ 9 }));
    tree->goToBookmark();
    EXPECT_EQ(room->currentItemsSent(), ids({ 9 }));
    tree->clearBookmarkAction()->trigger();
    ASSERT_EQ(room->sentCount(OP_CLEAR_BOOKMARKS), 1);
    // The list changes only with the room's notice; a deleted item leaves it without a message.
    EXPECT_EQ(tree->bookmarks(), ids({ 9 }));
    // The deletion stands in for the other way a bookmark can go. The message count stays at 1,
    // the one sent by the clear action.
    room->receiveDeleted(9);
    EXPECT_TRUE(tree->bookmarks().isEmpty());
    EXPECT_EQ(room->sentCount(OP_CLEAR_BOOKMARKS), 1);
}

TEST_F(ContentTreeTest, SelectingAnItemOpensNothingAndSeedsTheHistoryOnce)
{
    // The file becomes the current row but does not start the history, just as choosing a file
    // does not record it.
    tree->selectItemById(itemIdOf(19));
    EXPECT_TRUE(tree->history().isEmpty());
    EXPECT_EQ(tree->currentIndex(), room->rowIndex(19));
    // Notes selected while the history is empty become its first entry. Selecting 6 afterwards
    // leaves it at 5, because the history is no longer empty.
    tree->selectItemById(itemIdOf(5));
    EXPECT_EQ(tree->history(), ids({ 5 }));
    tree->selectItemById(itemIdOf(6));
    EXPECT_EQ(tree->history(), ids({ 5 }));
    EXPECT_TRUE(room->currentItemsSent().isEmpty());
    tree->resetNavigation();
    EXPECT_TRUE(tree->history().isEmpty());
    // An empty history has the index -1, not 0.
    EXPECT_EQ(tree->historyIndex(), -1);
}

// ---- The window ----

TEST_F(ContentTreeTest, TenReloadRequestsGiveOneReload)
{
    // With nothing cached a reload asks the room for the tree: each reload is one request.
    room->cache()->deleteAll();
    // The calls only mark a reload as pending and start the timer. Nothing is sent until the timer
    // fires, so ten calls end in a single request.
    for (int i = 0; i < 10; ++i)
        room->reloadContentTree();
    EXPECT_TRUE(room->treeReloadPending());
    EXPECT_TRUE(room->treeReloadTimer().isActive());
    EXPECT_EQ(room->treeReloadTimer().interval(), RoomWidget::kTreeReloadDelayMs);
    EXPECT_EQ(room->sentCount(OP_CONTENT, kTreeRequest), 0);
    fire(room->treeReloadTimer());
    EXPECT_FALSE(room->treeReloadPending());
    EXPECT_EQ(room->sentCount(OP_CONTENT, kTreeRequest), 1);
    // The old rows are gone as soon as the reload runs, and no reply has been fed in to bring new
    // ones.
    EXPECT_EQ(room->contentModel()->rowCount(), 0);
    // Once the pending mark is cleared, a further call starts the timer again. If the mark stayed
    // set, later reloads could be lost.
    room->reloadContentTree();
    EXPECT_TRUE(room->treeReloadTimer().isActive());
    fire(room->treeReloadTimer());
    EXPECT_EQ(room->sentCount(OP_CONTENT, kTreeRequest), 2);
}

TEST_F(ContentTreeTest, PagingStopsAtTheEndsAndOnlyRightMovesTheFocus)
{
    showTree();
    // A second widget that can hold the focus shows which paging direction takes it. It is a local
    // child of the room, destroyed at the end of the test, before the room itself, so it is not
    // deleted twice.
    QWidget elsewhere(room.get());
    elsewhere.setFocusPolicy(Qt::StrongFocus);
    elsewhere.show();
    tree->selectItemById(itemIdOf(2));
    elsewhere.setFocus();
    // Row 2 is the first in its folder, so paging left has nowhere to go and sends nothing.
    room->onPageLeft();
    EXPECT_EQ(tree->currentIndex(), room->rowIndex(2));
    EXPECT_TRUE(room->currentItemsSent().isEmpty());
    room->onPageRight();
    // Needed so that paging left further down may send its own request.
    room->receiveItemParts(3);
    EXPECT_EQ(tree->currentIndex(), room->rowIndex(3));
    EXPECT_EQ(room->currentItemsSent(), ids({ 3 }));
    EXPECT_TRUE(tree->hasFocus());
    elsewhere.setFocus();
    room->onPageLeft();
    EXPECT_EQ(room->currentItemsSent(), ids({ 3, 2 }));
    EXPECT_FALSE(tree->hasFocus());
    // The last row of the folder: paging right stays in the folder.
    tree->selectItemById(itemIdOf(4));
    room->onPageRight();
    EXPECT_EQ(tree->currentIndex(), room->rowIndex(4));
    EXPECT_EQ(room->currentItemsSent().size(), 2);
}

TEST_F(ContentTreeTest, TheIconViewWhileThePanelIsHiddenMarksItShown)
{
    RoomWidgetTestAccess access(room.get());
    // The window is not shown in this test, so isVisible would be false for every child. The
    // checks use isHidden, which reports the pane's own state.
    ASSERT_FALSE(room->contentPaneOpen());
    room->onContentIconView();
    // The open mark and the pane's visibility are separate: here the panel counts as open while
    // the pane is still hidden. The button goes by the pane, as its first press below shows it
    // although the mark is already set.
    EXPECT_TRUE(room->contentPaneOpen());
    EXPECT_TRUE(access.contentPane()->isHidden());
    EXPECT_EQ(tree->iconSize(), ContentTree::kLargeIconSize);
    EXPECT_TRUE(tree->largeIconAction()->isChecked());
    room->onContentListView();
    EXPECT_TRUE(access.contentPane()->isHidden());
    EXPECT_EQ(tree->iconSize(), ContentTree::kListIconSize);
    EXPECT_TRUE(tree->smallIconAction()->isChecked());
    // The content button still shows it, and hides it again.
    room->onContentButton();
    EXPECT_FALSE(access.contentPane()->isHidden());
    EXPECT_EQ(access.contentButton()->toolTip(), QStringLiteral("Hide content panel"));
    room->onContentButton();
    EXPECT_TRUE(access.contentPane()->isHidden());
    EXPECT_FALSE(room->contentPaneOpen());
    EXPECT_EQ(access.contentButton()->toolTip(), QStringLiteral("Show content panel"));
}

TEST_F(ContentTreeTest, TheCarouselShowsTheFolderOfTheCurrentItem)
{
    showTree();
    // The carousel takes its folder from the current item. Item 3 lies in the folder with 2 and 4,
    // hence the three items awaited below.
    choose(3);
    room->onContentCoverFlowView();
    RoomWidgetTestAccess access(room.get());
    EXPECT_FALSE(access.carouselSection()->isHidden());
    EXPECT_TRUE(access.contentPane()->isHidden());
    ContentCoverFlow* flow = room->contentCoverFlow();
    // The carousel holds back a reload within two seconds of the last one and then loads.
    ASSERT_TRUE(QTest::qWaitFor([flow] { return flow->items().size() == 3; }, 5000)) << flow->items().size();
    EXPECT_EQ(flow->items().at(flow->currentIndex())->m_guid, itemIdOf(3));
    EXPECT_TRUE(flow->isCarouselMode());
    room->onContentRowsView();
    EXPECT_FALSE(flow->isCarouselMode());
    room->onContentListView();
    EXPECT_TRUE(access.carouselSection()->isHidden());
    EXPECT_FALSE(access.contentPane()->isHidden());
}

TEST_F(ContentTreeTest, TheContentMenuSwitchesToTheCarousel)
{
    showTree();
    choose(3);
    RoomWidgetTestAccess access(room.get());
    QStringList offered;
    QStringList views;
    // The top menu opens its "Vie&w" submenu, whose carousel entry is then chosen.
    ModalAnswerer pick([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<QMenu>(false)); },
        [&offered](QWidget* w) {
            // Hidden entries and separators are skipped, so the list holds just what a user would
            // read in the menu.
            auto* menu = static_cast<QMenu*>(w);
            QAction* view = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                offered << a->text();
                if (a->menu())
                    view = a;
            }
            // Closing the menu when the entry is not found keeps the test from being stuck on an
            // open menu; the checks below then report the failure.
            if (view)
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(view).center());
            else
                menu->close();
        });
    // Answers the submenu only once it is visible, which happens after the first answerer has
    // clicked its entry.
    ModalAnswerer pickView(
        [this] { return tree->viewSubmenu()->isVisible() ? static_cast<QWidget*>(tree->viewSubmenu()) : nullptr; },
        [&views](QWidget* w) {
            auto* menu = static_cast<QMenu*>(w);
            QAction* carousel = nullptr;
            for (QAction* a : menu->actions()) {
                views << a->text();
                if (a->text() == QStringLiteral("&Content carousel"))
                    carousel = a;
            }
            if (carousel)
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(carousel).center());
            else
                menu->close();
        });
    // Both answerers are in place before this click and are checked right after it without a wait,
    // so both menus must be dealt with by the time it returns.
    QTest::mouseClick(access.contentMenuButton(), Qt::LeftButton);
    ASSERT_TRUE(pick.answered());
    ASSERT_TRUE(pickView.answered());
    EXPECT_EQ(offered,
        (QStringList {
            "Vie&w", "&Back", "&Forward", "Book&mark", "&Go to bookmark", "Clear bookmar&k", "Cl&ose content panel" }));
    EXPECT_EQ(views, (QStringList { "&Small icon list", "&Large icon list", "&Content carousel" }));
    EXPECT_TRUE(tree->carouselAction()->isChecked());
    EXPECT_FALSE(tree->smallIconAction()->isChecked());
    EXPECT_FALSE(access.carouselSection()->isHidden());
    EXPECT_TRUE(access.contentPane()->isHidden());
    EXPECT_FALSE(tree->choiceOpen());
}

TEST_F(ContentTreeTest, DragsOverTheWindowAsATable)
{
    showTree();
    // One point lies in the middle of the tree, the other five pixels in from the window's lower
    // left corner, away from the tree.
    const QPoint overTree = tree->mapToGlobal(tree->rect().center());
    const QPoint overWindow = room->mapToGlobal(QPoint(5, room->height() - 5));
    // Never shown. It serves only as a drag source that is not part of the room, while a null
    // source means a drag whose origin is unknown to this program.
    QWidget otherWindow;
    struct Case {
        const char* name;
        bool urls;
        bool rows;
        QObject* source;
        QPoint at;
        bool accepted;
    };
    const Case cases[] = {
        { "files over the tree are left to the tree", true, false, nullptr, overTree, false },
        { "files elsewhere on the window", true, false, nullptr, overWindow, false },
        { "contacts from another window", false, true, &otherWindow, overWindow, true },
        { "contacts from another window over the tree", false, true, &otherWindow, overTree, true },
        { "the window's own people rows", false, true, tree, overWindow, false },
    };
    for (const Case& c : cases) {
        QMimeData mime;
        if (c.urls)
            mime.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")) });
        // This is the format Qt's item views use for dragged rows. The single byte is no valid row
        // list, so the decision has to rest on the format being present.
        if (c.rows)
            mime.setData(QStringLiteral("application/x-qstandarditemmodeldatalist"), QByteArray("x"));
        EXPECT_EQ(room->acceptsDrag(&mime, c.at, c.source), c.accepted) << c.name;
    }
    // The event handlers ask the same: a drag without a source here comes from elsewhere.
    QMimeData contacts;
    contacts.setData(QStringLiteral("application/x-qstandarditemmodeldatalist"), QByteArray("x"));
    // Drag events carry positions local to the receiving widget, so the global point is mapped
    // back.
    const QPoint local = room->mapFromGlobal(overWindow);
    QDragEnterEvent enter(local, Qt::CopyAction, &contacts, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(room.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")) });
    QDragMoveEvent move(room->mapFromGlobal(overTree), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(room.get(), &move);
    EXPECT_FALSE(move.isAccepted());
}

TEST_F(ContentTreeTest, AnUnreadCountAtZeroStaysZeroAfterARemoval)
{
    QuestionMgr* questions = room->questionMgr();
    ASSERT_NE(questions, nullptr);
    // The first list is written with its full type so that the compiler can deduce the element
    // type of the outer list; bare braces alone would not give it. The two rounds cover a user
    // without and with ViewAllQuestions.
    for (std::initializer_list<RoomPermission> ids :
        { std::initializer_list<RoomPermission> {}, { RoomPermission::ViewAllQuestions } }) {
        room->grant(ids);
        // One unread question and two removals: the count goes from 1 to 0 and must not go on to
        // -1.
        questions->setUnreadCount(1);
        room->onQuestionRemoved();
        room->onQuestionRemoved();
        EXPECT_EQ(questions->unreadCount(), 0);
    }
    EXPECT_EQ(room->questionsButton()->cornerBadge().count, 0);
}

TEST_F(ContentTreeTest, TheMiniGameOpensOnce)
{
    // Without the arming flag the call does nothing.
    room->openTimeKiller();
    EXPECT_EQ(room->timeKiller(), nullptr);
    room->setTimeKillerArmed(true);
    room->openTimeKiller();
    // A QPointer turns null when the object is destroyed, which lets the last check prove that the
    // game was really deleted.
    QPointer<TimeKiller> game = room->timeKiller();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isVisible());
    EXPECT_EQ(game->size(), QSize(1024, 768));
    // Opening uses up the flag, so it has to be set again before the second attempt. That attempt
    // then meets a running game and keeps the same one.
    EXPECT_FALSE(room->timeKillerArmed());
    room->setTimeKillerArmed(true);
    room->openTimeKiller();
    EXPECT_EQ(room->timeKiller(), game.data());
    room->gameOver();
    EXPECT_EQ(room->timeKiller(), nullptr);
    // The room lets go of the game at once, but the object itself goes only when its deferred
    // delete is processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(game.isNull());
}

// ---- The bridge ----

TEST_F(ContentTreeTest, ADelayedItemBecomesCurrentHalfASecondLater)
{
    room->delaySetItem(itemIdOf(7));
    EXPECT_TRUE(room->delaySetItemTimer().isActive());
    EXPECT_EQ(room->delaySetItemTimer().interval(), 500);
    EXPECT_TRUE(room->currentItemsSent().isEmpty());
    EXPECT_NE(room->currentItemId(), itemIdOf(7));
    // Runs the timeout directly instead of waiting half a second. Only now is the item sent and
    // made current.
    fire(room->delaySetItemTimer());
    EXPECT_EQ(room->currentItemsSent(), ids({ 7 }));
    EXPECT_EQ(room->currentItemId(), itemIdOf(7));
}

TEST_F(ContentTreeTest, AChangeWithoutAnAnswerBlocksTheNextAtMostTwentySeconds)
{
    room->setCurrentContent(itemIdOf(5), 0, true);
    // This change comes while 5 is unanswered and is dropped, not queued: after the timeout only 7
    // goes out, and 6 never does.
    room->setCurrentContent(itemIdOf(6), 0, true);
    EXPECT_EQ(room->currentItemsSent(), ids({ 5 }));
    ASSERT_NE(room->contentTimer(), nullptr);
    EXPECT_TRUE(room->contentTimer()->isActive());
    EXPECT_EQ(room->contentTimer()->interval(), 20000);
    fire(*room->contentTimer());
    room->setCurrentContent(itemIdOf(7), 0, true);
    EXPECT_EQ(room->currentItemsSent(), ids({ 5, 7 }));
}

TEST_F(ContentTreeTest, ARenamedItemOnTheFilePageRetitlesIt)
{
    RoomWidgetTestAccess access(room.get());
    auto* page = static_cast<FileContentWidget*>(access.fileContentWidget());
    // The page is filled directly, without a choice in the tree, so the test depends only on the
    // ids matching.
    page->showItem(contentItem(19, ItemTypeUploadedFile, 0, 19, QStringLiteral("report.pdf")));
    ASSERT_EQ(page->itemId(), itemIdOf(19));
    room->receiveModified(contentItem(19, ItemTypeUploadedFile, 0, 19, QStringLiteral("summary.pdf")));
    EXPECT_TRUE(page->nameLabel()->text().contains(QStringLiteral("summary.pdf")));
    // One notice updates both places, the row in the tree and the title on the page.
    EXPECT_EQ(room->findContentItem(itemIdOf(19))->text(), QStringLiteral("summary.pdf"));
    // Another item's new name leaves the page as it is.
    room->receiveModified(contentItem(18, ItemTypeNotes, 0, 18, QStringLiteral("Renamed")));
    EXPECT_TRUE(page->nameLabel()->text().contains(QStringLiteral("summary.pdf")));
}

TEST_F(ContentTreeTest, NothingIsOnTheStageWithoutAView)
{
    // Nothing has been chosen here, so these are the values callers get before any content is
    // shown: an empty id, type 0, and stretching on.
    EXPECT_EQ(room->currentStageContentId(), Guid());
    EXPECT_EQ(room->centerStagePointerType(), 0);
    EXPECT_TRUE(room->centerStageStretch());
}

TEST_F(ContentTreeTest, TheDataTypeCheckReleasesTheBlock)
{
    const QByteArray bytes("png bytes");
    // The blocks differ in their second argument, 2 against 8, and only the one with 2 passes the
    // check. Item 4 has no block at all and must give false as well.
    auto* image = new DBData(dataIdOf(2), 2, bytes.constData(), bytes.size());
    auto* notes = new DBData(dataIdOf(3), 8, bytes.constData(), bytes.size());
    ASSERT_TRUE(room->cache()->addData(image, false));
    ASSERT_TRUE(room->cache()->addData(notes, false));
    // Read after the blocks are in the cache, so whatever adding them does to the counts is part
    // of the baseline. A check that kept the block it looked up would leave the count one higher.
    const int32_t imageRefs = image->refCount();
    const int32_t notesRefs = notes->refCount();
    EXPECT_TRUE(room->hasDataType2(contentItem(2, ItemTypeImage, 0, 0, QStringLiteral("i"))));
    EXPECT_FALSE(room->hasDataType2(contentItem(3, ItemTypeNotes, 0, 0, QStringLiteral("n"))));
    EXPECT_FALSE(room->hasDataType2(contentItem(4, ItemTypeNotes, 0, 0, QStringLiteral("absent"))));
    EXPECT_EQ(image->refCount(), imageRefs);
    EXPECT_EQ(notes->refCount(), notesRefs);
    // Nothing was asked of the room for the absent block.
    EXPECT_EQ(room->sentCount(OP_CONTENT, 54), 0);
    // Gives up the test's own references. This comes last because the pointers are still read for
    // their counts above.
    image->release();
    notes->release();
}

TEST_F(ContentTreeTest, ThePanelInItsThreeViewsLooksRight)
{
    testsupport::runAtBothScales([this] {
        showTree();
        tree->selectItemById(itemIdOf(3));
        // The test checks only that a picture was produced; how the panel looks is left to whoever
        // views the saved images.
        EXPECT_FALSE(testsupport::saveGrab(room.get(), QStringLiteral("ContentTree.list")).isEmpty());
        room->onContentIconView();
        EXPECT_FALSE(testsupport::saveGrab(room.get(), QStringLiteral("ContentTree.icons")).isEmpty());
        // Selecting 3 above did not make it the room's current item. The choice does, and the
        // carousel needs it to know which folder to show.
        choose(3);
        room->onContentCoverFlowView();
        ContentCoverFlow* flow = room->contentCoverFlow();
        ASSERT_TRUE(QTest::qWaitFor([flow] { return flow->items().size() == 3; }, 5000));
        // Ends any running movement, so the saved picture shows the carousel at rest and does not
        // depend on timing.
        flow->finishAnimationsForTest();
        EXPECT_FALSE(testsupport::saveGrab(room.get(), QStringLiteral("ContentTree.carousel")).isEmpty());
    });
}

} // namespace
