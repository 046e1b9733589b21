// Two room windows over the loopback room server, driven through the content tree's context menu: items
// made in one tree reach the other, a rename and a deletion follow in both, Delete all empties both
// windows, and a row added by the other participant while the menu is open refuses the choice.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "roomChatSupport.h"
#include "store/chatRecords.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "store/tableRecord.h"
#include "support/modalAnswerer.h"
#include "twoClient/twoClientFixture.h"
#include "ui/chat/chatWidget.h"
#include "ui/chat/vedit.h"
#include "ui/content/centerStage.h"
#include "ui/content/contentDialogs.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Ids of the seeded items, turned into item ids by itemIdOf. They start at 1 because rightClick
// takes 0 to mean no row at all.
constexpr int kFolder = 1;
constexpr int kBoard = 2;
constexpr int kMinutes = 3;
constexpr int kFile = 4;

// Request codes carried in the first two payload bytes of an OP_CONTENT message, high byte first:
// 87 arrives as 0x00 0x57. They are compared with recorded traffic, so they must match what the
// window sends.
constexpr uint16_t kDeleteTree = 87;
constexpr uint16_t kDeleteAll = 65;
constexpr uint16_t kItemList = 97;

// Rebuilds the name a new item is expected to get, using the system locale's month name. The word
// brings its own trailing space, since nothing is put between it and the date.
QString datedName(const QString& word)
{
    return word + QLocale::system().toString(QDate::currentDate(), QStringLiteral("MMM-dd-yyyy"));
}

// Adds nothing to its base but a type for the fixture template to create. The inherited
// constructor is the one the fixture's factory calls with host, model and user id. With no
// callbacks overridden here, the base destructor's detach is enough.
class MenuWindow : public LoopbackRoomWindow {
public:
    using LoopbackRoomWindow::LoopbackRoomWindow;
};

// Clicks through the menu that opens next: the entry of each text in turn, submenus included.
class MenuPath {
public:
    // Sets up one answerer per text before any menu is open, so a path has to exist before the
    // right click that it answers. With { "&Add", "&Notes" } the first step clicks Add to open its
    // submenu and the second, being the last, clicks Notes.
    explicit MenuPath(const QStringList& texts)
    {
        for (int i = 0; i < texts.size(); ++i) {
            const QString text = texts.at(i);
            const bool last = i == texts.size() - 1;
            m_steps.emplace_back(std::make_unique<ModalAnswerer>(
                [text]() -> QWidget* {
                    // An open submenu is a top-level QMenu of its own, so the step searches all
                    // top-level widgets for a visible menu holding its entry rather than following
                    // the parent menu. A null result means that no such menu is showing yet.
                    for (QWidget* w : QApplication::topLevelWidgets()) {
                        auto* menu = qobject_cast<QMenu*>(w);
                        if (!menu || !menu->isVisible())
                            continue;
                        for (QAction* a : menu->actions())
                            if (a->text() == text && a->isVisible())
                                return menu;
                    }
                    return nullptr;
                },
                [text, last](QWidget* w) {
                    auto* menu = static_cast<QMenu*>(w);
                    for (QAction* a : menu->actions()) {
                        if (a->text() != text)
                            continue;
                        // An entry before the last is clicked only if it opens a submenu; a plain
                        // command there would be triggered too early. The click goes to the middle
                        // of the entry's rectangle, in the menu's own coordinates.
                        if (last || a->menu())
                            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                        // The click can close the menu, so the search ends with the first match.
                        return;
                    }
                }));
        }
    }
    // One step that was not reached makes the whole path fail, so a missing submenu entry shows up
    // as false here rather than as a later timeout.
    bool answered() const
    {
        for (const auto& s : m_steps)
            if (!s->answered())
                return false;
        return true;
    }

private:
    // The answerers live as long as the path. In chooseFromMenu that is until the function
    // returns, so a step left unanswered does not linger into the next menu.
    std::vector<std::unique_ptr<ModalAnswerer>> m_steps;
};

class ContentMenuLoopbackTest : public TwoContentWindowsTest<MenuWindow> {
protected:
    void enterBoth()
    {
        // Both users get the same permissions, because the tests act from either side: A does most
        // of the adding and deleting, while B adds notes in the last test.
        const QByteArray bytes = permissionBytes(
            { RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::DeleteContent,
                RoomPermission::NavigateContent, RoomPermission::Notes, RoomPermission::TableShape,
                RoomPermission::CreateTaskLists, RoomPermission::DeleteChat, RoomPermission::DeleteQuestions,
                RoomPermission::RoomChat, RoomPermission::SendChat, RoomPermission::ViewAllQuestions });
        // The seeded tree has two top-level rows, Lessons and agenda.pdf, with Board and
        // Minutes.PDF inside Lessons. Tests rely on this shape: the counts of three rows in the
        // folder and of one item left after its deletion follow from it, and the capital ending of
        // Minutes.PDF lets the rename test see that its case is kept.
        ASSERT_NO_FATAL_FAILURE(enterSeeded(
            {
                { contentItem(kFolder, ItemTypeFolder, 0, 0, QStringLiteral("Lessons")), QByteArray() },
                { contentItem(kBoard, ItemTypeWhiteboard, kFolder, 0, QStringLiteral("Board")), QByteArray("wb") },
                { contentItem(kMinutes, ItemTypeUploadedFile, kFolder, 1, QStringLiteral("Minutes.PDF")),
                    QByteArray("%PDF") },
                { contentItem(kFile, ItemTypeUploadedFile, 0, 1, QStringLiteral("agenda.pdf")), QByteArray("%PDF") },
            },
            bytes, bytes));
        // The permission waited for is one of those granted above, so reaching it shows that the
        // grant has arrived in both windows before the trees are checked for the last seeded item.
        ASSERT_NO_FATAL_FAILURE(waitForTrees(RoomPermission::DeleteChat, kFile));
        for (MenuWindow* w : windows) {
            w->applyPermissions();
            w->resize(900, 640);
            w->show();
            // The button handler is called only while the pane is closed, so that a pane which is
            // already open is left alone.
            if (!w->contentPaneOpen())
                w->onContentButton();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            // A row inside a collapsed folder has no visible rectangle, so without expanding, a
            // right click on Minutes.PDF would have no place to land.
            w->contentTree()->expandAll();
        }
        // Pending layout and paint events are run before any test asks for row positions.
        QApplication::processEvents();
    }

    // A right click on the row (0: below the last row), as the desktop delivers it.
    void rightClick(MenuWindow* w, int n)
    {
        ContentTree* tree = w->contentTree();
        // The default point is in the middle of the viewport, four pixels above its bottom edge.
        // In a window 640 pixels high the few rows end well above it, so the click hits empty
        // space.
        QPoint at(tree->viewport()->width() / 2, tree->viewport()->height() - 4);
        if (n) {
            const QModelIndex row = w->findContentItem(itemIdOf(n))->index();
            // The row is scrolled into view first, because visualRect is relative to the viewport
            // and its result changes with scrolling.
            tree->scrollTo(row);
            at = tree->visualRect(row).center();
        }
        // The event goes to the viewport, which is where a scroll area's mouse input arrives, and
        // carries both the local and the global position. sendEvent delivers it before returning,
        // so whatever the handler runs has finished by the next statement.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
    }
    // The menu's entries chosen in turn after a right click on the row.
    bool chooseFromMenu(MenuWindow* w, int n, const QStringList& texts)
    {
        // The answerers must be in place before the click, as the menu is opened and answered
        // while rightClick is still running. The result is therefore read straight afterwards,
        // with no wait. Dialogs opened by the choice need an answerer of their own, made before
        // this call.
        MenuPath path(texts);
        rightClick(w, n);
        return path.answered();
    }
    // Counts the OP_CONTENT messages the server has recorded from the first user whose payload
    // begins with the given code. It is a snapshot, so a test expecting a request to arrive has to
    // poll it.
    int contentRequestsFromA(uint16_t code) const
    {
        int n = 0;
        // The size is checked before the two code bytes are read, so a message with a shorter
        // payload is passed over. The casts to uint8_t keep a byte of 0x80 or more from being
        // sign-extended into the upper bits of the sum.
        for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, OP_CONTENT))
            if (t.userId == kTwoClientFirstUser && t.bytes.size() >= kObjMsgHeaderBytes + 2
                && ((uint8_t(t.bytes.at(kObjMsgHeaderBytes)) << 8) | uint8_t(t.bytes.at(kObjMsgHeaderBytes + 1)))
                    == code)
                ++n;
        return n;
    }
    // Names come in row order, so callers can check an item's position as well as its presence.
    static QStringList topLevelNames(MenuWindow* w)
    {
        QStringList out;
        QStandardItem* root = w->contentModel()->invisibleRootItem();
        for (int i = 0; i < root->rowCount(); ++i)
            out << root->child(i)->text();
        return out;
    }
    static QStringList childNames(MenuWindow* w, int folder)
    {
        QStringList out;
        // The folder may be absent while the trees are still changing. The loop condition tests
        // the row pointer, so that case gives an empty list and a polling caller simply tries
        // again.
        QStandardItem* row = w->findContentItem(itemIdOf(folder));
        for (int i = 0; row && i < row->rowCount(); ++i)
            out << row->child(i)->text();
        return out;
    }
};

// The steps share one pair of windows and their items pile up: the notes, Homework and the table
// all join the top level. Checks on a last row or a row count therefore depend on where they stand
// in the sequence.
TEST_F(ContentMenuLoopbackTest, ItemsMadeInOneTreeReachTheOther)
{
    // A failed ASSERT inside enterBoth leaves only that function, so the test has to look for the
    // failure itself before it touches windows that may not exist.
    enterBoth();
    if (HasFatalFailure())
        return;

    // Notes with nothing clicked: the end of B's top level.
    ASSERT_TRUE(chooseFromMenu(a(), 0, { "&Add", "&Notes" }));
    const QString notes = datedName(QStringLiteral("Notes "));
    ASSERT_TRUE(runUntil([&] { return topLevelNames(b()).contains(notes); }))
        << topLevelNames(b()).join('|').toStdString();
    EXPECT_EQ(topLevelNames(b()).last(), notes);

    // A task list on the file inside the folder takes its place; a second later one 97 orders the folder
    // and B's rows follow it.
    ASSERT_TRUE(chooseFromMenu(a(), kMinutes, { "&Add", "Task &list" }));
    const QString tasks = datedName(QStringLiteral("Task List "));
    ASSERT_TRUE(runUntil([&] { return childNames(b(), kFolder).contains(tasks); }));
    // This has to be checked before the timer is fired, as it shows that adding the item did not
    // send the order along with it.
    EXPECT_EQ(contentRequestsFromA(kItemList), 0);
    // Firing the timer by hand replaces the wait for its interval, so the moment the order is sent
    // is under the test's control.
    fire(*a()->contentTree()->folderCheckTimer());
    ASSERT_TRUE(runUntil([&] { return contentRequestsFromA(kItemList) == 1; }));
    // B is compared with A's own order instead of a fixed list, so the check is that the two
    // agree. The size of 3 below is the two seeded children plus the task list, which rules out
    // two trees agreeing on a wrong set.
    ASSERT_TRUE(runUntil([&] { return childNames(b(), kFolder) == childNames(a(), kFolder); }))
        << childNames(b(), kFolder).join('|').toStdString() << " / "
        << childNames(a(), kFolder).join('|').toStdString();
    EXPECT_EQ(childNames(a(), kFolder).size(), 3);
    EXPECT_TRUE(childNames(a(), kFolder).contains(tasks));

    // A folder named in its dialog; a blank name is refused and the dialog stays.
    {
        // OK is clicked with the name field left as it opened. The answerer exists before the menu
        // is used, so it is ready whenever the dialog appears.
        ModalAnswerer blank([] { return ModalAnswerer::findTopLevel<AddFolderDlg>(); },
            [](QWidget* w) { QTest::mouseClick(static_cast<AddFolderDlg*>(w)->okButton(), Qt::LeftButton); });
        ASSERT_TRUE(chooseFromMenu(a(), 0, { "&Add", "&Folder" }));
        ASSERT_TRUE(runUntil([&] { return blank.answered(); }));
        VDialog* said = nullptr;
        ASSERT_TRUE(runUntil([&] { return (said = ModalAnswerer::findTopLevel<VDialog>(false)) != nullptr; }));
        EXPECT_EQ(said->text(), QStringLiteral("Folder name cannot be blank."));
        said->close();
        // The tree still holds its dialog after the refusal, and the real name is typed into that
        // same dialog, which shows that a refused attempt can be carried on.
        AddFolderDlg* dialog = a()->contentTree()->folderDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->nameEdit()->maxLength(), 58);
        QTest::keyClicks(dialog->nameEdit(), QStringLiteral("Homework"));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return topLevelNames(b()).contains(QStringLiteral("Homework")); }));
        // Another round of events is run so that the dialog's closing can finish before the tree
        // is expected to have let go of it.
        QApplication::processEvents();
        EXPECT_EQ(a()->contentTree()->folderDialog(), nullptr);
    }

    // A table: B's row, and the data B reads back holds ten columns and forty rows.
    ASSERT_TRUE(chooseFromMenu(a(), 0, { "&Add", "&Table" }));
    const QString table = datedName(QStringLiteral("Table "));
    // Set from inside the polling lambda and used after it; the ASSERT around the wait keeps a
    // null pointer from being read below.
    QStandardItem* tableRow = nullptr;
    ASSERT_TRUE(runUntil([&] {
        QStandardItem* root = b()->contentModel()->invisibleRootItem();
        for (int i = 0; i < root->rowCount(); ++i)
            if (root->child(i)->text() == table)
                tableRow = root->child(i);
        return tableRow != nullptr;
    }));
    EXPECT_EQ(tableRow->data(kContentTypeRole).toInt(), ItemTypeTable);
    // The row carries a data id apart from its item id, and it is the data id that getData is
    // asked for. Null means the data is not there yet, so the call is repeated until it returns
    // something, which is released once at the end.
    const Guid tableData = guidFromString(tableRow->data(kContentDataIdRole).toString());
    DBData* data = nullptr;
    ASSERT_TRUE(runUntil([&] { return (data = b()->getData(tableData, ItemTypeTable, true)) != nullptr; }));
    {
        // The stored blob begins with a message header. It has to be parsed and the reader set to
        // the start of the payload before the record can be read from the right place.
        ObjMsg stored(data->blob, data->size);
        stored.parseHeader();
        stored.rewindPayload();
        TableRecord record;
        ASSERT_TRUE(record.read(stored));
        EXPECT_EQ(record.m_headers.size(), 10u);
        EXPECT_EQ(record.m_headers.back()->m_text, QStringLiteral("10"));
        EXPECT_EQ(record.m_rows.size(), 40u);
    }
    data->release();
}

TEST_F(ContentMenuLoopbackTest, TheWhiteboardButtonAddsABoardEverybodyOpens)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    // The file page is up in A.
    DBItem file;
    // Only the id is filled in before the call; getItem completes the rest of the item, which the
    // file page then needs.
    file.itemID = itemIdOf(kFile);
    ASSERT_TRUE(a()->getItem(file));
    FileContentWidget* page = a()->findChild<FileContentWidget*>();
    ASSERT_NE(page, nullptr);
    page->showItem(file);
    page->show();
    // Confirms that the page really is showing, since otherwise finding it hidden after the click
    // would prove nothing.
    ASSERT_TRUE(page->isVisible());
    QPushButton* button = RoomWidgetTestAccess(a()).whiteboardButton();
    ASSERT_NE(button, nullptr);
    // The tool bar shows the button only where its configuration asks for it: pressed as it is.
    button->click();
    // Checked without waiting: the page must be hidden by the click handler itself, before any
    // answer from the server.
    EXPECT_FALSE(page->isVisible());
    const QString board = datedName(QStringLiteral("Whiteboard "));
    ASSERT_TRUE(runUntil([&] { return topLevelNames(b()).last() == board; }));
    // A's new row is taken as the last one at the top level, and its name is checked before its id
    // is used. B's current item is then compared with that id, so B must have opened this very
    // board and not just one with the same name.
    QStandardItem* row
        = a()->contentModel()->invisibleRootItem()->child(a()->contentModel()->invisibleRootItem()->rowCount() - 1);
    EXPECT_EQ(row->text(), board);
    const Guid id = guidFromString(row->data(kContentIdRole).toString());
    ASSERT_TRUE(runUntil([&] { return b()->currentItemId() == id; }));
}

TEST_F(ContentMenuLoopbackTest, RenameAndDeleteFollowInBothTrees)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    // Rename: the dialog offers the name without its ending, which the new name keeps.
    ModalAnswerer rename([] { return ModalAnswerer::findTopLevel<RenameContentDlg>(); },
        [](QWidget* w) {
            auto* dialog = static_cast<RenameContentDlg*>(w);
            EXPECT_EQ(dialog->nameEdit()->text(), QStringLiteral("Minutes"));
            // The old name is selected so that typing replaces it. The field goes from "Minutes"
            // to "Notes 2", and the ending put back on saving gives "Notes 2.PDF".
            dialog->nameEdit()->selectAll();
            QTest::keyClicks(dialog->nameEdit(), QStringLiteral("Notes 2"));
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        });
    ASSERT_TRUE(chooseFromMenu(a(), kMinutes, { "Re&name" }));
    // The menu path is finished once Rename has been clicked, but the dialog may be answered
    // later, so it gets its own wait.
    ASSERT_TRUE(runUntil([&] { return rename.answered(); }));
    for (MenuWindow* w : windows) {
        EXPECT_TRUE(
            runUntil([&] { return w->findContentItem(itemIdOf(kMinutes))->text() == QStringLiteral("Notes 2.PDF"); }));
    }

    // B has the folder's whiteboard current (A made it so); A deletes the folder: one 87, B's stage
    // empties, both trees lose the folder and everything in it.
    a()->setCurrentContent(itemIdOf(kBoard), 0, true);
    // B must have the board open before the folder goes, or an empty stage afterwards would say
    // nothing about the deletion.
    ASSERT_TRUE(runUntil([&] { return b()->currentItemId() == itemIdOf(kBoard); }));
    ModalAnswerer confirm([] { return ModalAnswerer::findTopLevel<VerifyDeleteContentDlg>(); },
        [](QWidget* w) {
            auto* dialog = static_cast<VerifyDeleteContentDlg*>(w);
            EXPECT_EQ(
                dialog->messageLabel()->text(), QStringLiteral("Delete folder \"Lessons\" and all of its contents?"));
            QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        });
    ASSERT_TRUE(chooseFromMenu(a(), kFolder, { "&Delete" }));
    ASSERT_TRUE(runUntil([&] { return confirm.answered(); }));
    for (MenuWindow* w : windows) {
        EXPECT_TRUE(runUntil([&] {
            return !w->findContentItem(itemIdOf(kFolder)) && !w->findContentItem(itemIdOf(kBoard))
                && !w->findContentItem(itemIdOf(kMinutes));
        }));
    }
    // One request covers the folder and both its children; a count of 3 would mean that the items
    // were being deleted one by one.
    EXPECT_EQ(contentRequestsFromA(kDeleteTree), 1);
    ASSERT_TRUE(runUntil([&] { return !b()->currentItemId().isNotNull(); }));
    EXPECT_FALSE(b()->currentStageContentId().isNotNull());
    // Four items were seeded and three went with the folder, so agenda.pdf is what remains in the
    // server's own store.
    EXPECT_EQ(server().contentOf(kTwoClientRoom).items.size(), 1);
}

TEST_F(ContentMenuLoopbackTest, DeleteAllEmptiesBothWindows)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    // A chat line in both windows, and a question in each list.
    a()->onChatButton();
    QTest::keyClicks(a()->chatPanel()->input(), QStringLiteral("hello"));
    QTest::keyClick(a()->chatPanel()->input(), Qt::Key_Return);
    // The line has to come back through the server to reach B, so seeing it there shows that the
    // chat is set up on both sides before it is deleted.
    ASSERT_TRUE(runUntil([&] { return b()->chatPanel()->lineCount() == 1; }));
    ASSERT_EQ(a()->chatPanel()->lineCount(), 1);
    // The questions are handed straight to each window's callback, with a new record for each, so
    // no question is sent through the server for this setup.
    for (MenuWindow* w : windows)
        w->onQuestionAdd(new QuestionRecord(QStringLiteral("Why?"), QStringLiteral("Dev Test"), kTwoClientSecondUser, 0,
                             0, QString(), Guid(), 0, Guid()),
            1);
    ASSERT_EQ(a()->questionsModel()->rowCount(), 1);

    ModalAnswerer confirm([] { return ModalAnswerer::findTopLevel<VerifyDeleteAllContentDlg>(); },
        [](QWidget* w) {
            auto* dialog = static_cast<VerifyDeleteAllContentDlg*>(w);
            EXPECT_TRUE(dialog->chatBox()->isVisible());
            EXPECT_TRUE(dialog->questionBox()->isVisible());
            // Both boxes are clicked before the delete button, because that button acts on the
            // choices as they stand. Leaving one out would keep the chat or the questions from
            // being deleted with the content.
            QTest::mouseClick(dialog->chatBox(), Qt::LeftButton);
            QTest::mouseClick(dialog->questionBox(), Qt::LeftButton);
            QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        });
    ASSERT_TRUE(chooseFromMenu(a(), kFile, { "Delete all room conten&t" }));
    ASSERT_TRUE(runUntil([&] { return confirm.answered(); }));
    for (MenuWindow* w : windows) {
        // All three lists are tested in one condition, so the wait ends when tree, chat and
        // questions are empty at the same time in that window.
        EXPECT_TRUE(runUntil([&] {
            return w->contentModel()->invisibleRootItem()->rowCount() == 0 && w->chatPanel()->lineCount() == 0
                && w->questionsModel()->rowCount() == 0;
        })) << topLevelNames(w).join('|').toStdString();
    }
    // The server heard the chat, the questions and the content go, in that order.
    const auto traffic = server().trafficOf(FakeRoomServer::Channel::Tls, true);
    // Opcodes and the content code share one list, so the content code is stored negated: 65
    // becomes -65 and cannot be mistaken for an opcode.
    QList<int> order;
    for (const auto& t : traffic) {
        if (t.userId != kTwoClientFirstUser || t.bytes.size() < kObjMsgHeaderBytes)
            continue;
        if (t.opcode == OP_CHAT_DELETE || t.opcode == OP_QUESTION_DEL_ALL)
            order << t.opcode;
        else if (t.opcode == OP_CONTENT && t.bytes.size() >= kObjMsgHeaderBytes + 2
            && ((uint8_t(t.bytes.at(kObjMsgHeaderBytes)) << 8) | uint8_t(t.bytes.at(kObjMsgHeaderBytes + 1)))
                == kDeleteAll)
            order << -kDeleteAll;
    }
    // The whole list is compared, so a repeated deletion fails the test just as a missing or
    // misplaced one does.
    EXPECT_EQ(order, (QList<int> { OP_CHAT_DELETE, OP_QUESTION_DEL_ALL, -kDeleteAll }));
}

TEST_F(ContentMenuLoopbackTest, ARowAddedMeanwhileRefusesTheChoice)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    // The two seeded top-level rows are counted before anything is added, so the handler below
    // waits for A to reach three.
    const int before = b()->contentModel()->invisibleRootItem()->rowCount();
    // While A's menu is open, B adds notes; A then chooses Delete.
    ModalAnswerer pick([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<QMenu>(false)); },
        [&](QWidget* w) {
            auto* menu = static_cast<QMenu*>(w);
            // This runs while A's menu is still open. The null Guid puts the notes at the top
            // level, at B's next free place, and the wait that follows lets the new row reach A
            // before Delete is clicked. Clicking sooner would test an ordinary deletion instead.
            b()->contentTree()->createNotes(Guid(), quint16(b()->nextSortIndex(Guid())));
            runUntil([&] { return a()->contentModel()->invisibleRootItem()->rowCount() == before + 1; });
            for (QAction* act : menu->actions())
                if (act->text() == QStringLiteral("&Delete"))
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(act).center());
        });
    // Made before the right click as well, since the refusal may appear while the menu is still
    // being handled.
    ModalAnswerer said([] { return ModalAnswerer::findTopLevel<VDialog>(false); },
        [](QWidget* w) {
            EXPECT_EQ(static_cast<VDialog*>(w)->text(),
                QStringLiteral(
                    "The content tree is being modified by another user.  Please wait a few minutes and try again."));
            static_cast<VDialog*>(w)->close();
        });
    // The plain right click is used here because the answerer above does the choosing; a MenuPath
    // would click Delete with no chance to change the tree first.
    rightClick(a(), kFile);
    ASSERT_TRUE(pick.answered());
    ASSERT_TRUE(runUntil([&] { return said.answered(); }));
    // The refusal must come before the confirmation, so no delete dialog may exist, and no 87 may
    // have reached the server.
    EXPECT_EQ(a()->contentTree()->deleteDialog(), nullptr);
    EXPECT_EQ(contentRequestsFromA(kDeleteTree), 0);
}

} // namespace
