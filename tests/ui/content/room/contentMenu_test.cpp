// The content tree's context menu off the network: what it offers by row type and permission, the
// commands it runs and their refusals, the delete and rename dialogs, the copy to the clipboard and the
// QR code. The room's answers are fed in as the room server sends them.
#include "base/userPrefs.h"
#include "protocol/roomRoles.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "store/tableRecord.h"
#include "support/modalAnswerer.h"
#include "support/runUntil.h"
#include "ui/content/contentDialogs.h"
#include "ui/content/myMimeData.h"
#include "ui/content/timerProperties.h"
#include "ui/content/timerView.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/qrCodeDialog.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/itemContent.h"
#include "ui/room/contentTreeSupport.h"
#include "ui/room/roomStage.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <qrcodegen/qrcodegen.hpp>

using namespace roomtest;

namespace {

// These numbers are what contentItem, itemIdOf and rowIndex take. 0 is kept free: as a parent it
// means the top level, and as a row it means the area beside the rows.
constexpr int kFolder = 1;
constexpr int kMinutes = 2; // Minutes.PDF in the folder
constexpr int kBoard = 3; // a whiteboard in the folder
constexpr int kTopFolder = 4;
constexpr int kInnerFolder = 5; // inside the top folder
constexpr int kSlides = 6; // report.pptx
constexpr int kReport = 7; // Report.PDF
constexpr int kTasks = 8;
constexpr int kPicture = 9;
constexpr int kRecording = 10; // a hosted recording in the inner folder
constexpr int kOtherPicture = 11; // named like the first picture
constexpr int kDotPdf = 12;
constexpr int kFinal = 13;
constexpr int kLeftTimer = 14; // a left-pane timer in the inner folder

// Codes of content messages. A code is the first two bytes of the payload, and contentSent picks
// messages by it.
constexpr uint16_t kDeleteTree = 87;
constexpr uint16_t kModify = 61;
constexpr uint16_t kAddWithData = 95;
constexpr uint16_t kItemList = 97;

// Folders hold no data of their own.
DBItem folderItem(int n, int parent, int sortIndex, const QString& name)
{
    DBItem item = contentItem(n, ItemTypeFolder, parent, sortIndex, name);
    item.dataID = Guid();
    item.dataSize = 0;
    return item;
}

// The top level runs without gaps from sort index 0 (Lessons) to 8 (report.final), so an item
// appended there must get 9. The recording and the left-pane timer lie two levels down, which
// makes a search of Handouts go through Inner to find them.
QList<DBItem> seededTree()
{
    return {
        folderItem(kFolder, 0, 0, QStringLiteral("Lessons")),
        contentItem(kMinutes, ItemTypeUploadedFile, kFolder, 0, QStringLiteral("Minutes.PDF")),
        contentItem(kBoard, ItemTypeWhiteboard, kFolder, 1, QStringLiteral("Board")),
        folderItem(kTopFolder, 0, 1, QStringLiteral("Handouts")),
        folderItem(kInnerFolder, kTopFolder, 0, QStringLiteral("Inner")),
        contentItem(kSlides, ItemTypeUploadedFile, 0, 2, QStringLiteral("report.pptx")),
        contentItem(kReport, ItemTypeUploadedFile, 0, 3, QStringLiteral("Report.PDF")),
        contentItem(kTasks, ItemTypeTaskList, 0, 4, QStringLiteral("Chores")),
        contentItem(kPicture, ItemTypeImage, 0, 5, QStringLiteral("Photo")),
        contentItem(kRecording, ItemTypeHostedVideo, kInnerFolder, 0, QStringLiteral("Talk")),
        contentItem(kOtherPicture, ItemTypeImage, 0, 6, QStringLiteral("Photo")),
        contentItem(kDotPdf, ItemTypeUploadedFile, 0, 7, QStringLiteral(".pdf")),
        contentItem(kFinal, ItemTypeUploadedFile, 0, 8, QStringLiteral("report.final")),
        contentItem(kLeftTimer, ItemTypeLeftTimer, kInnerFolder, 1, QStringLiteral("Break")),
    };
}

// The texts a menu shows (submenus by their own text), separators left out.
QStringList offered(const QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible())
            out << a->text();
    return out;
}

// The word brings its own trailing space. The month's short name depends on the system locale, so
// the expected name is formatted here instead of being written out.
QString datedName(const QString& word)
{
    return word + QLocale::system().toString(QDate::currentDate(), QStringLiteral("MMM-dd-yyyy"));
}

// The shown message dialog's text, closing it; empty when none appeared.
QString takeMessage()
{
    // Waits up to two seconds. With no dialog the empty result fails the caller's comparison with
    // the expected text, so no separate check is needed there.
    VDialog* shown = nullptr;
    if (!QTest::qWaitFor([&] { return (shown = ModalAnswerer::findTopLevel<VDialog>(false)) != nullptr; }, 2000))
        return QString();
    const QString text = shown->text();
    shown->close();
    QApplication::processEvents();
    // Deleted as well as closed, so that a later search cannot find this dialog again and take its
    // old text for a new message.
    delete shown;
    return text;
}

// Every test starts from the same expanded tree with an empty record of sent messages. A grant
// replaces the whole permission set, so a test takes a permission away by granting a shorter list.
// Answers of the room are never produced by themselves: a test that needs one feeds it in, and
// until then it sees just what the command did locally.
class ContentMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        room = std::make_unique<ContentRoom>(&host, &model);
        grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::DeleteContent });
        room->receiveTree(seededTree());
        tree = room->contentTree();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // tree without checking it.
        ASSERT_NE(tree, nullptr);
        tree->expandAll();
        // The tree's thumbnail passes ask the room for the pictures and the board's thumbnail: they are done
        // before a test looks at what its own commands sent.
        ASSERT_TRUE(testsupport::runUntil([&] { return !room->thumbnailTimer().isActive(); }));
        room->sent.clear();
    }
    void TearDown() override
    {
        // The room goes first, then the clipboard, which belongs to the application and would
        // otherwise carry a copy made by this test into the next one. Deletions queued by either
        // are carried out last.
        room.reset();
        QApplication::clipboard()->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void grant(std::initializer_list<RoomPermission> ids) { room->grant(ids); }
    // For 0 the invalid index is returned, which buildContextMenu takes as a click beside the
    // rows.
    QModelIndex row(int n) const { return n ? room->rowIndex(n) : QModelIndex(); }
    // The command chosen in the menu built for the row, through the same re-checks as a real choice.
    void choose(ContentTree::Command command, int n)
    {
        // The index and its parent's row count are read after the menu is built and handed over
        // unchanged, so the choice meets a tree that has not altered. For n = 0 the parent is the
        // invalid index too, and the count is that of the top level.
        tree->buildContextMenu(row(n));
        const QModelIndex at = row(n);
        tree->runChosen(tree->commandAction(command), at, room->contentModel()->rowCount(at.parent()));
    }
    QList<ContentSent> contentSent(uint16_t code) const
    {
        // The matches keep the order in which they were sent. The opcode is compared as well as
        // the code, because messages of another opcode are recorded in the same list.
        QList<ContentSent> out;
        for (const ContentSent& s : room->sent)
            if (s.opcode == OP_CONTENT && s.code == code)
                out << s;
        return out;
    }
    // The item records of a sent content message, after its code.
    static QList<DBItem> itemsOf(const ContentSent& s)
    {
        // The payload without its two code bytes is copied into a fresh message, which has to be
        // finalised and rewound before records can be read from it.
        ObjMsg m(OP_CONTENT);
        m.writeBytes(s.payload.constData() + 2, s.payload.size() - 2);
        m.finalize();
        m.rewindPayload();
        QList<DBItem> out;
        for (;;) {
            DBItem item;
            // Reading stops at the first record that fails. In a message that adds an item with
            // data, the bytes after the item are the data block, so callers take value(0) there
            // and ignore what follows; value(0) of an empty list is a default item, which fails
            // the comparisons instead of crashing.
            if (!item.read(m))
                break;
            out << item;
        }
        return out;
    }

    // The room is built on pointers to the model and the host, so both are declared before it and
    // are destroyed after it.
    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<ContentRoom> room;
    // Fetched from the room in SetUp; it must not be used once a test has reset the room.
    ContentTree* tree = nullptr;
};

// Each case grants its permissions, builds the menu for its row and compares the visible texts.
// The lists name the entries that matter to the case and not the whole menu; the entries common to
// all cases are checked after them in the loop.
TEST_F(ContentMenuTest, OffersAsATableOfRowsAndPermissions)
{
    // An initializer_list does not own its elements. Held in this variable, the array lives to the
    // end of the test, so the cases that copy the list still refer to existing elements.
    const auto all = { RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::DeleteContent,
        RoomPermission::Notes, RoomPermission::TableShape, RoomPermission::CreateTaskLists,
        RoomPermission::CreateTimers, RoomPermission::QrCodes };
    struct Case {
        const char* name;
        int row;
        std::initializer_list<RoomPermission> permissions;
        int sessionKind;
        QStringList present;
        QStringList absent;
    };
    // Entries that act on a clicked row, so none of them may appear beside the rows even with all
    // these permissions granted.
    const QStringList rowOnly
        = { "&Copy", "Re&name", "Clos&e", "Con&vert", "P&roperties", "&Delete", "Generate QR code" };
    // Sharing as handouts needs three things at once, and the folder cases vary them: Lessons is a
    // folder at the top level of an ordinary room and offers it, Inner fails for its depth, and
    // Handouts fails for the session kind. Con&vert goes by the name's ending: Report.PDF has it,
    // report.pptx does not, though both are uploaded files.
    const Case cases[] = {
        { "beside the rows", 0, all, SessionKindOrdinary, { "Vie&w", "&Add", "Delete all room conten&t" }, rowOnly },
        { "a folder", kFolder, all, SessionKindOrdinary, { "&Add", "Re&name", "&Delete", "Share &handouts folder" },
            { "Con&vert", "Generate QR code" } },
        { "a folder inside a folder", kInnerFolder, all, SessionKindOrdinary, { "&Delete" },
            { "Share &handouts folder" } },
        { "a top folder of a private room", kTopFolder, all, 77, { "&Delete" }, { "Share &handouts folder" } },
        { "Report.PDF", kReport, all, SessionKindOrdinary, { "Con&vert", "&Copy" }, { "Generate QR code" } },
        { "report.pptx", kSlides, all, SessionKindOrdinary, { "&Copy" }, { "Con&vert" } },
        { "a task list with 116", kTasks, all, SessionKindOrdinary, { "Generate QR code" }, {} },
        { "a picture with 116", kPicture, all, SessionKindOrdinary, { "Generate QR code" }, {} },
        { "a whiteboard with 116", kBoard, all, SessionKindOrdinary, { "Generate QR code" }, {} },
        { "a whiteboard without 116", kBoard, { RoomPermission::ContentPanel, RoomPermission::ModifyContent },
            SessionKindOrdinary, { "&Copy" }, { "Generate QR code", "&Delete", "Delete all room conten&t" } },
        { "without 0", kReport, { RoomPermission::ContentPanel, RoomPermission::DeleteContent }, SessionKindOrdinary,
            { "&Delete", "Delete all room conten&t" }, { "&Add", "&Copy", "Re&name", "Con&vert" } },
    };
    for (const Case& c : cases) {
        room->grant(c.permissions);
        room->setSessionKind(c.sessionKind);
        tree->buildContextMenu(row(c.row));
        const QStringList shown = offered(tree->contextMenu());
        for (const QString& text : c.present)
            EXPECT_TRUE(shown.contains(text)) << c.name << ": " << text.toStdString();
        for (const QString& text : c.absent)
            EXPECT_FALSE(shown.contains(text)) << c.name << ": " << text.toStdString();
        // Closing the panel is the last entry for every row and permission set in the table, so an
        // entry added later belongs above it.
        EXPECT_EQ(shown.last(), QStringLiteral("Cl&ose content panel")) << c.name;
        // Import and paste come with permission 0, Paste after on folders only; export waits for its
        // command: offered in the flags, not shown.
        const bool modifies = std::find(c.permissions.begin(), c.permissions.end(), RoomPermission::ModifyContent)
            != c.permissions.end();
        EXPECT_EQ(shown.contains(QStringLiteral("&Import")), modifies) << c.name;
        EXPECT_EQ(shown.contains(QStringLiteral("&Paste")), modifies) << c.name;
        // Beside the rows there is no type to read; -1 equals neither folder type, so no Paste
        // after is expected there.
        const int type = c.row ? row(c.row).data(kContentTypeRole).toInt() : -1;
        EXPECT_EQ(shown.contains(QStringLiteral("Paste after")), modifies && (type == 5 || type == 10)) << c.name;
        EXPECT_FALSE(shown.contains(QStringLiteral("E&xport"))) << c.name;
    }

    // Beside the rows the flags hold the add, import, paste and delete-all groups and none of the row's.
    room->grant(all);
    room->setSessionKind(SessionKindOrdinary);
    // buildContextMenu also returns its decisions as flags. They are checked apart from the
    // visible texts because the two can differ, as with the export entry.
    ContentTree::MenuFlags f = tree->buildContextMenu(QModelIndex());
    EXPECT_TRUE(f.add && f.import && f.paste && f.deleteAll);
    EXPECT_FALSE(f.copy || f.rename || f.close || f.convert || f.properties || f.deleteItem || f.pasteAfter);
    // A folder offers both paste entries; a file only the first.
    f = tree->buildContextMenu(row(kFolder));
    EXPECT_TRUE(f.paste && f.pasteAfter);
    f = tree->buildContextMenu(row(kReport));
    EXPECT_TRUE(f.paste);
    EXPECT_FALSE(f.pasteAfter);
    // The "&Add" submenu in its order, by permission.
    EXPECT_EQ(offered(tree->addSubmenu()),
        (QStringList { "&Folder", "&Notes", "&Table", "Task &list", "Time&r", "&Whiteboard" }));
    // The four entries with a permission of their own drop out; a folder and a whiteboard need
    // nothing beyond these two permissions. The submenu is filled by buildContextMenu, so the menu
    // must be built again after a grant.
    room->grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent });
    tree->buildContextMenu(row(kReport));
    EXPECT_EQ(offered(tree->addSubmenu()), (QStringList { "&Folder", "&Whiteboard" }));
}

// Covers a creation without a clicked row, both in the message sent and in the local tree.
TEST_F(ContentMenuTest, NotesWithNothingClickedGoToTheEndOfTheTopLevel)
{
    grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::Notes });
    choose(ContentTree::Command::Notes, 0);
    const QList<ContentSent> added = contentSent(kAddWithData);
    ASSERT_EQ(added.size(), 1);
    const DBItem made = itemsOf(added.first()).value(0);
    EXPECT_EQ(made.name, datedName(QStringLiteral("Notes ")));
    EXPECT_EQ(made.type, ItemTypeNotes);
    // A null parent id means the top level.
    EXPECT_FALSE(made.parentID.isNotNull());
    // One past the largest top-level sort index (8).
    EXPECT_EQ(made.sortIdx, 9);
    // A new note goes out with one byte of data and a data id of its own, unlike a folder, whose
    // data id is null.
    EXPECT_EQ(made.dataSize, 1);
    EXPECT_NE(made.dataID, Guid());
    // In the local tree at once, last of the top level.
    QStandardItem* root = room->contentModel()->invisibleRootItem();
    // No answer was fed in, so this row can come from nothing but the command itself. Rows carry
    // the id as text, hence the comparison of texts.
    EXPECT_EQ(root->child(root->rowCount() - 1)->data(kContentIdRole).toString(), contentIdText(made.itemID));
}

// A new item takes the clicked row's sort index, so for a while two items in the folder share it.
// A delayed check then gives the folder's rows the indexes 0, 1, 2 and so on, and tells the room
// which ones changed.
TEST_F(ContentMenuTest, ATaskListOnAFileInAFolderTakesItsPlaceAndTheFolderIsRenumbered)
{
    grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::CreateTaskLists });
    choose(ContentTree::Command::TaskList, kBoard);
    const QList<ContentSent> added = contentSent(kAddWithData);
    ASSERT_EQ(added.size(), 1);
    const DBItem made = itemsOf(added.first()).value(0);
    EXPECT_EQ(made.name, datedName(QStringLiteral("Task List ")));
    EXPECT_EQ(made.parentID, itemIdOf(kFolder));
    // The whiteboard's place: row 1 of the folder.
    EXPECT_EQ(made.sortIdx, 1);
    // Nothing is renumbered before the folder check's second.
    ASSERT_NE(tree->folderCheckTimer(), nullptr);
    EXPECT_TRUE(tree->folderCheckTimer()->isActive());
    EXPECT_EQ(tree->folderCheckTimer()->interval(), 1000);
    EXPECT_TRUE(contentSent(kItemList).isEmpty());
    // Runs the check now instead of waiting for the second to pass.
    fire(*tree->folderCheckTimer());
    const QList<ContentSent> lists = contentSent(kItemList);
    ASSERT_EQ(lists.size(), 1);
    // The folder's rows in their order, and only those whose index changed in the message.
    QStandardItem* folder = room->findContentItem(itemIdOf(kFolder));
    ASSERT_EQ(folder->rowCount(), 3);
    QList<Guid> changed;
    for (int i = 0; i < folder->rowCount(); ++i) {
        EXPECT_EQ(folder->child(i)->data(kContentSortRole).toInt(), i);
        const Guid id = guidFromString(folder->child(i)->data(kContentIdRole).toString());
        // The index the row had before the check: Minutes.PDF 0, the whiteboard 1, the new list 1.
        // If the rows now read Minutes.PDF, list, whiteboard, only the whiteboard moved, from 1 to
        // 2. If the list stands last, it is the one that moved. The expected ids are worked out
        // from the order found, so either order passes.
        const int before = id == itemIdOf(kMinutes) ? 0 : id == itemIdOf(kBoard) ? 1 : int(made.sortIdx);
        if (before != i)
            changed << id;
    }
    QList<DBItem> listed = itemsOf(lists.first());
    // takeLast needs at least one element, so an empty message must stop the test here.
    ASSERT_FALSE(listed.isEmpty());
    // The closing empty record.
    EXPECT_FALSE(listed.takeLast().itemID.isNotNull());
    QList<Guid> listedIds;
    for (const DBItem& item : listed) {
        listedIds << item.itemID;
        // Renumbering moves nothing between folders: a listed record still names the same parent.
        EXPECT_EQ(item.parentID, itemIdOf(kFolder));
    }
    EXPECT_EQ(listedIds, changed);
    // Two empty lists would be equal as well. As two rows shared index 1, at least one of them
    // must have been renumbered.
    EXPECT_FALSE(changed.isEmpty());

    // A folder already in order sends only the closing record.
    room->sent.clear();
    // Called directly, without the timer. The message goes out even when no index changed, so the
    // one record read back is the closing one.
    tree->renumberChildren(folder);
    const QList<ContentSent> again = contentSent(kItemList);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(itemsOf(again.first()).size(), 1);
}

// Takes the sent message apart in two layers: the item's record, and behind it the data block,
// which is itself a whole message holding the table.
TEST_F(ContentMenuTest, ATableHoldsTenColumnsAndFortyRows)
{
    grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::TableShape });
    choose(ContentTree::Command::Table, 0);
    const QList<ContentSent> added = contentSent(kAddWithData);
    ASSERT_EQ(added.size(), 1);
    const ContentSent& s = added.first();
    // Read by hand instead of through itemsOf, because the bytes behind the item are needed too.
    // The first two bytes are the code and are skipped.
    ObjMsg m(OP_CONTENT);
    m.writeBytes(s.payload.constData() + 2, s.payload.size() - 2);
    m.finalize();
    m.rewindPayload();
    DBItem item;
    ASSERT_TRUE(item.read(m));
    EXPECT_EQ(item.name, datedName(QStringLiteral("Table ")));
    EXPECT_EQ(item.type, ItemTypeTable);
    // The rest is the data block: one finalised table message.
    const QByteArray rest = s.payload.mid(s.payload.size() - item.dataSize);
    ObjMsg stored(reinterpret_cast<const uint8_t*>(rest.constData()), int32_t(rest.size()));
    // These bytes include a message header, unlike the payload above, so the header has to be
    // parsed before the opcode and the content can be read.
    stored.parseHeader();
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(stored.opcode(), 119);
    stored.rewindPayload();
    TableRecord table;
    ASSERT_TRUE(table.read(stored));
    // The loop below reads ten headers, so any other number must stop the test here. The headers
    // are texts from "1" to "10".
    ASSERT_EQ(table.m_headers.size(), 10u);
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(table.m_headers.at(size_t(c))->m_text, QString::number(c + 1));
    EXPECT_EQ(table.m_rows.size(), 40u);
}

// Permissions are checked again when a command runs, not just when the menu is built: the menu may
// have been open, or a dialog waiting, while they changed.
TEST_F(ContentMenuTest, RefusalsSendNothing)
{
    // The whiteboard without 0: the refusal, nothing sent, the current item stays.
    grant({ RoomPermission::ContentPanel });
    // A current item is set first, so that a refused whiteboard that still changed the stage would
    // show below.
    room->setCurrentItemIdForTest(itemIdOf(kPicture));
    // Run without building the menu, so the refusal comes from the check at the moment of the
    // choice and not from a hidden entry.
    tree->runChosen(
        tree->commandAction(ContentTree::Command::Whiteboard), QModelIndex(), room->contentModel()->rowCount());
    EXPECT_EQ(takeMessage(), QStringLiteral("Sorry, you do not have permission to do this right now."));
    // The direct call refuses with the same message and returns the null id, which tells its
    // caller that nothing was made.
    EXPECT_EQ(tree->addWhiteboardAtRoot(), Guid());
    EXPECT_EQ(takeMessage(), QStringLiteral("Sorry, you do not have permission to do this right now."));
    EXPECT_TRUE(room->sent.isEmpty());
    EXPECT_EQ(room->currentItemId(), itemIdOf(kPicture));

    // A rename without 0.
    tree->renameContent(itemIdOf(kReport), QStringLiteral("New"));
    EXPECT_EQ(takeMessage(), QStringLiteral("Sorry, you do not have permission to do this right now."));
    // A delete confirmed after 2 was lost.
    grant({ RoomPermission::ContentPanel, RoomPermission::DeleteContent });
    // The dialog opens while deleting is still allowed. The permission goes before the button is
    // pressed, so the button has to check again, and it answers with a text of its own.
    tree->confirmDelete(row(kReport));
    ASSERT_NE(tree->deleteDialog(), nullptr);
    grant({ RoomPermission::ContentPanel });
    QTest::mouseClick(tree->deleteDialog()->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(takeMessage(), QStringLiteral("Sorry, you do not have permission to delete content in this room."));
    EXPECT_TRUE(room->sent.isEmpty());
    // A refused deletion leaves no id waiting for the room's answer.
    EXPECT_EQ(tree->pendingDeleteId(), Guid());
    // Neither 31 nor 1: the choice does nothing at all.
    grant({ RoomPermission::ModifyContent, RoomPermission::Notes });
    // The permissions for the notes themselves are held, but the panel's is missing. The re-check
    // before the command ends it, so nothing is sent.
    choose(ContentTree::Command::Notes, 0);
    EXPECT_TRUE(room->sent.isEmpty());
}

// Each case opens the dialog from the menu, sets the box if asked, confirms, and reads the choice
// from the end of the message sent.
TEST_F(ContentMenuTest, DeleteDialogsAsATable)
{
    struct Case {
        const char* name;
        int row;
        bool keeps; // permission 104
        QString text;
        bool boxShown;
        bool checkIt;
        // The text that ends the message: "true" keeps the recordings, "false" lets them go.
        // "true" is sent in one situation, when the box was offered and left unchecked; with the
        // box checked or not offered it is "false".
        const char* retain;
    };
    // Handouts holds the recording inside Inner, not directly, so the box appears only if the
    // whole subtree is searched. Lessons holds a PDF and a whiteboard, so it gets no box although
    // the permission is there. A file's text differs from a folder's.
    const Case cases[] = {
        { "a plain file", kReport, true, QStringLiteral("Are you sure you want to delete\nReport.PDF?"), false, false,
            "false" },
        { "a folder holding a recording", kTopFolder, true,
            QStringLiteral("Delete folder \"Handouts\" and all of its contents?"), true, false, "true" },
        { "the same, box checked", kTopFolder, true,
            QStringLiteral("Delete folder \"Handouts\" and all of its contents?"), true, true, "false" },
        { "a folder holding a recording without 104", kTopFolder, false,
            QStringLiteral("Delete folder \"Handouts\" and all of its contents?"), false, false, "false" },
        { "a folder without a recording", kFolder, true,
            QStringLiteral("Delete folder \"Lessons\" and all of its contents?"), false, false, "false" },
    };
    for (const Case& c : cases) {
        if (c.keeps)
            grant({ RoomPermission::ContentPanel, RoomPermission::DeleteContent, RoomPermission::KeepRecordings });
        else
            grant({ RoomPermission::ContentPanel, RoomPermission::DeleteContent });
        room->sent.clear();
        choose(ContentTree::Command::Delete, c.row);
        VerifyDeleteContentDlg* dialog = tree->deleteDialog();
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->messageLabel()->text(), c.text) << c.name;
        EXPECT_EQ(dialog->isVisible(), true) << c.name;
        EXPECT_EQ(dialog->recordingBox()->isVisible(), c.boxShown) << c.name;
        if (c.boxShown) {
            EXPECT_FALSE(dialog->recordingBox()->isChecked()) << c.name;
        }
        // Clicked rather than set in code, so the box must be visible and enabled as it is for a
        // user.
        if (c.checkIt)
            QTest::mouseClick(dialog->recordingBox(), Qt::LeftButton);
        // A second request while one is open opens nothing.
        tree->confirmDelete(row(kSlides));
        EXPECT_EQ(tree->deleteDialog(), dialog);
        // The choice of kSlides above must not have changed the target: the id sent is compared
        // with this case's row.
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        const QList<ContentSent> deletes = contentSent(kDeleteTree);
        ASSERT_EQ(deletes.size(), 1) << c.name;
        EXPECT_EQ(deletes.first().id(), itemIdOf(c.row));
        EXPECT_TRUE(deletes.first().payload.endsWith(QByteArray(c.retain))) << c.name;
        // Lets the closed dialog go. While one is open a new request opens nothing, so the next
        // case would otherwise get no dialog.
        QApplication::processEvents();
        EXPECT_EQ(tree->deleteDialog(), nullptr) << c.name;
    }

    // Cancel sends nothing.
    room->sent.clear();
    // The row is still there although the first case deleted it: rows leave the tree with the
    // room's answer, and none was fed in.
    choose(ContentTree::Command::Delete, kReport);
    ASSERT_NE(tree->deleteDialog(), nullptr);
    QTest::mouseClick(tree->deleteDialog()->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(contentSent(kDeleteTree).isEmpty());
}

// The current item is the whiteboard, but the row deleted is the folder around it, so the command
// has to notice a current item anywhere below the deleted row.
TEST_F(ContentMenuTest, DeletingTheCurrentItemClearsTheStageFirst)
{
    grant({ RoomPermission::ContentPanel, RoomPermission::DeleteContent });
    room->setCurrentItemIdForTest(itemIdOf(kBoard));
    choose(ContentTree::Command::Delete, kFolder);
    QTest::mouseClick(tree->deleteDialog()->deleteButton(), Qt::LeftButton);
    // 701 with the null id goes before the deletion.
    int cleared = -1;
    // -1 means not found. The first clearing is kept, and it must be found before the two
    // positions are compared, because -1 would count as earlier than any deletion.
    int deleted = -1;
    for (int i = 0; i < room->sent.size(); ++i) {
        const ContentSent& s = room->sent.at(i);
        if (s.opcode == OP_SET_CURRENT_CONTENT && !s.id().isNotNull() && cleared < 0)
            cleared = i;
        if (s.opcode == OP_CONTENT && s.code == kDeleteTree)
            deleted = i;
    }
    ASSERT_GE(cleared, 0);
    EXPECT_LT(cleared, deleted);
}

// When the current row is removed, a Qt item view by default makes a neighbouring row current.
// Here that would put the neighbour on the stage for the room, so the tree has to end with no
// current row.
TEST_F(ContentMenuTest, ADeletedCurrentItemsRowGoingChoosesNoNeighbour)
{
    grant({ RoomPermission::ContentPanel, RoomPermission::DeleteContent });
    // Report.PDF is the room's current item and the tree's current row, between report.pptx and Chores.
    room->setCurrentItemIdForTest(itemIdOf(kReport));
    // Both the room's current item and the view's current row are set, because they are separate
    // states; what setting them sent is then cleared away.
    tree->setCurrentIndex(row(kReport));
    room->sent.clear();
    choose(ContentTree::Command::Delete, kReport);
    ASSERT_NE(tree->deleteDialog(), nullptr);
    QTest::mouseClick(tree->deleteDialog()->deleteButton(), Qt::LeftButton);
    // The room's answer removes the row; no neighbour becomes the current row (the stage shows none) and
    // nothing opens.
    room->receiveDeleted(kReport);
    // The row leaves at this point, with the answer, and not when the button was pressed.
    EXPECT_FALSE(row(kReport).isValid());
    EXPECT_FALSE(tree->currentIndex().isValid());
    EXPECT_TRUE(tree->selectionModel()->selectedRows().isEmpty());
    // Exactly one message about the current item, the one with the null id. A neighbour chosen
    // during the removal would add a second entry.
    EXPECT_EQ(room->currentItemsSent(), QList<Guid> { Guid() });
    EXPECT_EQ(room->currentItemId(), Guid());
}

// The boxes follow the permissions one by one, and the text follows the recording box: the warning
// appears whenever the user is given no choice about recordings.
TEST_F(ContentMenuTest, DeleteAllDialogsAsATable)
{
    using P = RoomPermission;
    struct Case {
        const char* name;
        std::initializer_list<RoomPermission> permissions;
        bool chat;
        bool questions;
        bool recordings;
        QString text;
    };
    // Expected when the recording box is hidden. With KeepRecordings the box itself informs the
    // user, and the second line is left out.
    const QString warned = QStringLiteral(
        "Delete ALL room content?\nWarning: This will also delete recordings that belong to this room.");
    const Case cases[] = {
        { "no options", { P::ContentPanel, P::DeleteContent }, false, false, false, warned },
        { "chat", { P::ContentPanel, P::DeleteContent, P::DeleteChat }, true, false, false, warned },
        { "questions", { P::ContentPanel, P::DeleteContent, P::DeleteQuestions }, false, true, false, warned },
        { "recordings", { P::ContentPanel, P::DeleteContent, P::KeepRecordings }, false, false, true,
            QStringLiteral("Delete ALL room content?") },
    };
    for (const Case& c : cases) {
        room->grant(c.permissions);
        // Called directly instead of through the menu, so the function's own permission check is
        // what the last part of the test meets.
        tree->onDeleteAll();
        VerifyDeleteAllContentDlg* dialog = tree->deleteAllDialog();
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->messageLabel()->text(), c.text) << c.name;
        EXPECT_EQ(dialog->chatBox()->isVisible(), c.chat) << c.name;
        EXPECT_EQ(dialog->questionBox()->isVisible(), c.questions) << c.name;
        EXPECT_EQ(dialog->recordingBox()->isVisible(), c.recordings) << c.name;
        // A hidden recording box is checked: offered no choice, the recordings go too.
        EXPECT_EQ(dialog->recordingBox()->isChecked(), !c.recordings) << c.name;
        // Cancelled in each case, so the seeded tree stays whole; events are then processed
        // because the dialog has to be gone before the next one is asked for.
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(tree->deleteAllDialog(), nullptr) << c.name;
    }
    // Without 2 nothing opens and nothing is said.
    grant({ RoomPermission::ContentPanel });
    tree->onDeleteAll();
    EXPECT_EQ(tree->deleteAllDialog(), nullptr);
    EXPECT_EQ(ModalAnswerer::findTopLevel<VDialog>(false), nullptr);
}

// The dialog offers the name without a known file ending and puts the ending back on saving, so a
// user cannot lose it by typing a new name.
TEST_F(ContentMenuTest, RenameKeepsTheEndingAsideAndSendsOnlyAChange)
{
    struct Case {
        int n;
        const char* name;
        const char* offered;
    };
    // Minutes.PDF and report.pptx lose their endings. ".pdf" has nothing before its ending, so
    // cutting it would offer an empty name; the whole name is offered. ".final" is not treated as
    // a file ending, so that name stays whole too.
    const Case cases[] = { { kMinutes, "Minutes.PDF", "Minutes" }, { kDotPdf, ".pdf", ".pdf" },
        { kFinal, "report.final", "report.final" }, { kSlides, "report.pptx", "report" } };
    for (const Case& c : cases) {
        ASSERT_TRUE(row(c.n).isValid()) << c.name;
        choose(ContentTree::Command::Rename, c.n);
        RenameContentDlg* dialog = tree->renameDialog();
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->nameEdit()->text(), QString::fromLatin1(c.offered)) << c.name;
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QApplication::processEvents();
    }

    // Saving "Notes 2" for Minutes.PDF sends "Notes 2.PDF"; an unchanged name sends nothing.
    choose(ContentTree::Command::Rename, kMinutes);
    RenameContentDlg* dialog = tree->renameDialog();
    ASSERT_NE(dialog, nullptr);
    // Selecting everything first makes the typed text replace the offered name instead of being
    // added to it.
    dialog->nameEdit()->selectAll();
    QTest::keyClicks(dialog->nameEdit(), QStringLiteral("Notes 2"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const QList<ContentSent> renames = contentSent(kModify);
    ASSERT_EQ(renames.size(), 1);
    EXPECT_EQ(itemsOf(renames.first()).value(0).name, QStringLiteral("Notes 2.PDF"));
    QApplication::processEvents();
    EXPECT_EQ(tree->renameDialog(), nullptr);
    room->sent.clear();
    // Saved untouched: "Report" with ".PDF" put back equals the present name, so no message is
    // sent, yet the dialog closes as after a real change.
    choose(ContentTree::Command::Rename, kReport);
    ASSERT_NE(tree->renameDialog(), nullptr);
    QTest::mouseClick(tree->renameDialog()->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(contentSent(kModify).isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(tree->renameDialog(), nullptr);

    // An empty name says so and keeps the dialog with the offered name.
    choose(ContentTree::Command::Rename, kReport);
    dialog = tree->renameDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->nameEdit()->clear();
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_EQ(takeMessage(), QStringLiteral("Name cannot be blank."));
    // The dialog stays open for another try and shows "Report" again, the name as it was offered,
    // without its ending.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->nameEdit()->text(), QStringLiteral("Report"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // The record was emptied before the unchanged rename, so this covers that save, the blank one
    // and the cancel together.
    EXPECT_TRUE(contentSent(kModify).isEmpty());
}

// What the user types with real keys: slashes never reach the name, and an ending typed again is not
// added a second time.
TEST_F(ContentMenuTest, RenameKeepsSlashesOutAndDoesNotDoubleATypedEnding)
{
    struct Case {
        const char* typed;
        const char* sent;
    };
    // The first name loses its two slashes and already ends in .PDF, so nothing is added. "a/b"
    // becomes "ab" and gets the ending. "plan.pdf.txt" ends in .txt, so .PDF is added even though
    // .pdf occurs inside. "Agenda.pdf" matches the ending without regard to case, and the user's
    // own spelling is kept.
    const Case cases[] = { { "../../escaped.PDF", "....escaped.PDF" }, { "a/b", "ab.PDF" },
        { "plan.pdf.txt", "plan.pdf.txt.PDF" }, { "Agenda.pdf", "Agenda.pdf" } };
    for (const Case& c : cases) {
        // Emptied so that exactly one rename is counted per case. The names sent by the earlier
        // cases all end in .PDF, so the ending kept aside is the same each time.
        room->sent.clear();
        choose(ContentTree::Command::Rename, kMinutes);
        RenameContentDlg* dialog = tree->renameDialog();
        ASSERT_NE(dialog, nullptr) << c.typed;
        dialog->nameEdit()->selectAll();
        QTest::keyClicks(dialog->nameEdit(), QString::fromLatin1(c.typed));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        const QList<ContentSent> renames = contentSent(kModify);
        ASSERT_EQ(renames.size(), 1) << c.typed;
        EXPECT_EQ(itemsOf(renames.first()).value(0).name, QString::fromLatin1(c.sent)) << c.typed;
        QApplication::processEvents();
        EXPECT_EQ(tree->renameDialog(), nullptr) << c.typed;
    }
}

// The symbol a QR reader finds for the text, as qrcodegen encodes it, one pixel per module.
QImage symbolOf(const QString& text, int* version, qrcodegen::QrCode::Ecc* level)
{
    const QByteArray utf8 = text.toUtf8();
    // LOW is the least that is asked for: encodeBinary raises the level when the text still fits
    // the same version. That is why the level actually used is handed back and not assumed.
    const qrcodegen::QrCode code = qrcodegen::QrCode::encodeBinary(
        std::vector<std::uint8_t>(utf8.begin(), utf8.end()), qrcodegen::QrCode::Ecc::LOW);
    *version = code.getVersion();
    *level = code.getErrorCorrectionLevel();
    // One pixel per module without a quiet border, so the image is exactly as wide as the symbol.
    QImage image(code.getSize(), code.getSize(), QImage::Format_RGB32);
    for (int y = 0; y < code.getSize(); ++y)
        for (int x = 0; x < code.getSize(); ++x)
            image.setPixel(x, y, code.getModule(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// Two pictures with the same name are used, so a code made from the name would be the same for
// both, while one made from the id differs.
TEST_F(ContentMenuTest, TheQrCodeEncodesTheItemIdText)
{
    grant({ RoomPermission::ContentPanel, RoomPermission::QrCodes });
    QList<QImage> shown;
    QStringList captions;
    for (int n : { kPicture, kOtherPicture }) {
        // Set up before the command is chosen, because the dialog has to be read and closed while
        // choose is still running. Closing it is what lets choose return.
        ModalAnswerer answer([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<QrCodeDialog>()); },
            [&](QWidget* w) {
                auto* dialog = static_cast<QrCodeDialog*>(w);
                // Brought to RGB32 like the image from symbolOf, so that the comparison is about
                // pixels and not about image formats.
                shown << dialog->codeLabel()->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32);
                captions << dialog->printArea()->findChild<QLabel*>()->text();
                dialog->close();
            });
        choose(ContentTree::Command::QrCode, n);
        ASSERT_TRUE(answer.answered()) << n;
        int version = 0;
        qrcodegen::QrCode::Ecc level = qrcodegen::QrCode::Ecc::LOW;
        const QImage symbol = symbolOf(contentIdText(itemIdOf(n)), &version, &level);
        // A written-out id takes 36 characters, or 38 in braces. Version 2 holds 32 bytes at LOW,
        // so version 3 is needed, with 17 + 4 * 3 = 29 modules a side. At MEDIUM version 3 holds
        // 42 bytes, so the level is raised; at the next one it holds 32, so it goes no further.
        EXPECT_EQ(version, 3);
        EXPECT_EQ(symbol.size(), QSize(29, 29));
        EXPECT_EQ(int(level), int(qrcodegen::QrCode::Ecc::MEDIUM));
        // 256 is not a multiple of 29, so the modules come out unevenly wide. The expected image
        // must be scaled by the same method to match pixel for pixel.
        EXPECT_EQ(shown.last(), symbol.scaled(256, 256, Qt::KeepAspectRatio, Qt::FastTransformation)) << n;
    }
    EXPECT_EQ(captions, (QStringList { "Photo", "Photo" }));
    EXPECT_NE(shown.at(0), shown.at(1));
}

// The keep choice is a saved preference and not a question in a dialog; it travels as the last
// byte of the request.
TEST_F(ContentMenuTest, ConvertAsksTheServerOnceForAPdfWithTheKeepChoice)
{
    UserPrefs prefs;
    prefs.load();
    // Preferences are stored beyond this test, so the ones found are kept here and written back at
    // the end.
    const UserPrefs saved = prefs;
    struct Case {
        const char* name;
        int row;
        bool keepOriginal;
        bool loseModifyBeforeTheChoice;
        int expectedFlag; // -1: nothing sent
    };
    // The ending is compared without regard to case. ".pdf" can be converted although the rename
    // dialog treats the same name as having no ending to set aside.
    const Case cases[] = {
        { "Report.PDF, original dropped", kReport, false, false, 0 },
        { "Report.PDF, original kept", kReport, true, false, 1 },
        { "a PDF in a folder", kMinutes, false, false, 0 },
        { "a name that is only the ending", kDotPdf, true, false, 1 },
        { "permission gone while the menu was open", kReport, false, true, -1 },
    };
    for (const Case& c : cases) {
        grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent });
        prefs.uploadOriginalContent = c.keepOriginal;
        // Saved and not just set, since the command is not handed this object.
        prefs.save();
        room->sent.clear();
        tree->buildContextMenu(row(c.row));
        ASSERT_TRUE(tree->commandAction(ContentTree::Command::Convert)->isVisible()) << c.name;
        // The permission goes after the menu was built with the entry visible, so just the check
        // at the choice can stop the request.
        if (c.loseModifyBeforeTheChoice)
            grant({ RoomPermission::ContentPanel });
        const QModelIndex at = row(c.row);
        tree->runChosen(
            tree->commandAction(ContentTree::Command::Convert), at, room->contentModel()->rowCount(at.parent()));
        const QList<ContentSent> sent = contentSent(98);
        if (c.expectedFlag < 0) {
            EXPECT_TRUE(sent.isEmpty()) << c.name;
            // The checks below read the first message, and in this case there is none.
            continue;
        }
        ASSERT_EQ(sent.size(), 1) << c.name;
        // The code, the item's id and one byte saying whether the uploaded file stays beside the pages.
        ASSERT_EQ(sent[0].payload.size(), 2 + 16 + 1) << c.name;
        EXPECT_EQ(sent[0].id(), itemIdOf(c.row)) << c.name;
        // Byte 18 is the last of the 19: two for the code and sixteen for the id come before it.
        EXPECT_EQ(int(quint8(sent[0].payload.at(18))), c.expectedFlag) << c.name;
        // Counts messages of every opcode, so a conversion must cause no other traffic.
        EXPECT_EQ(room->sent.size(), 1) << c.name;
    }
    saved.save();
}

// An item that has not been loaded cannot be copied at once. The command remembers its id, asks
// for the missing parts and fills the clipboard when the last one has arrived.
TEST_F(ContentMenuTest, CopyWaitsForTheWholeItemThenHoldsItsRecord)
{
    grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent });
    choose(ContentTree::Command::Copy, kBoard);
    // Pieces are missing: they are asked for, and the user is not asked to try again.
    EXPECT_EQ(ModalAnswerer::findTopLevel<VDialog>(false), nullptr);
    EXPECT_EQ(tree->pendingCopyId(), itemIdOf(kBoard));
    // Until then the clipboard holds nothing of the tree's own, so a paste cannot pick up half an
    // item.
    EXPECT_EQ(qobject_cast<const MyMimeData*>(QApplication::clipboard()->mimeData()), nullptr);
    // Its data (as the room sends a whiteboard's, a picture block) and sub-items arrive: the copy is
    // finished without a second command.
    ObjMsg data(OP_CONTENT);
    data.writeU16(kDataResult);
    const QByteArray picture("board picture");
    DBData(dataIdOf(kBoard), ItemTypeWhiteboard, picture.constData(), picture.size()).write(data);
    room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(data)));
    ObjMsg subs(OP_CONTENT);
    subs.writeU16(kSubItemsResult);
    subs.writeGuid(itemIdOf(kBoard));
    // No sub-items follow the zero, but the answer itself is still needed: without it the copy
    // could not know that nothing is missing.
    subs.writeU32(0);
    room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(subs)));
    EXPECT_EQ(ModalAnswerer::findTopLevel<VDialog>(false), nullptr);
    // A null pending id shows that the wait is over; later answers will not start the copy again.
    EXPECT_FALSE(tree->pendingCopyId().isNotNull());
    const auto* mime = qobject_cast<const MyMimeData*>(QApplication::clipboard()->mimeData());
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->roomWindow(), room.get());
    EXPECT_EQ(mime->itemType(), ItemTypeWhiteboard);
    // The temporary folder's name ends in the room's id, which keeps the folders of different
    // rooms apart.
    EXPECT_TRUE(mime->tempFolder().endsWith(QStringLiteral("/MyTemp") + QString::number(room->roomId())))
        << mime->tempFolder().toStdString();
    const QByteArray bytes = mime->data(QStringLiteral("application/x-dndfrompalvek"));
    // The clipboard bytes are a complete message with header, so they are parsed like a received
    // one before the record is read.
    ObjMsg record(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size()));
    record.parseHeader();
    ASSERT_TRUE(record.isValid());
    EXPECT_EQ(record.opcode(), OP_CONTENT);
    record.rewindPayload();
    DBItem copied;
    ASSERT_TRUE(copied.read(record));
    EXPECT_EQ(copied.itemID, itemIdOf(kBoard));
    EXPECT_EQ(copied.name, QStringLiteral("Board"));
    ASSERT_NE(mime->content(), nullptr);
    EXPECT_EQ(mime->content()->item().itemID, itemIdOf(kBoard));
    // A folder on the clipboard offers only its record.
    choose(ContentTree::Command::Copy, kFolder);
    // Fetched again, because the clipboard owns its data and deletes the earlier object when new
    // data is set.
    mime = qobject_cast<const MyMimeData*>(QApplication::clipboard()->mimeData());
    ASSERT_NE(mime, nullptr);
    // No answer is fed in for the folder: with no data of its own its copy is ready at once, and
    // there is no file to offer as a link.
    EXPECT_EQ(mime->formats(), QStringList { "application/x-dndfrompalvek" });
    EXPECT_FALSE(mime->hasFormat(QStringLiteral("text/uri-list")));
}

// The clipboard's object lives longer than the window it was copied from, so its link to that
// window must turn to null while the record and the content stay readable.
TEST_F(ContentMenuTest, AClipboardCopyOutlivesItsRoomWindowHarmlessly)
{
    grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent });
    choose(ContentTree::Command::Copy, kFolder);
    ASSERT_NE(qobject_cast<const MyMimeData*>(QApplication::clipboard()->mimeData()), nullptr);
    room.reset();
    // Carries out the deletions queued by the closing window, so that nothing of it is left when
    // the copy is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto* mime = qobject_cast<const MyMimeData*>(QApplication::clipboard()->mimeData());
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->roomWindow(), nullptr);
    // A second window's menu reads the clipboard; nothing of the first window is touched.
    ContentRoom second(&host, &model);
    second.grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent });
    second.receiveTree(seededTree());
    // The first room's tree is gone, so the menu is built from the second room's own tree.
    const ContentTree::MenuFlags f = second.contentTree()->buildContextMenu(QModelIndex());
    EXPECT_TRUE(f.paste);
    EXPECT_EQ(mime->data(QStringLiteral("application/x-dndfrompalvek")).isEmpty(), false);
    EXPECT_EQ(mime->content()->item().itemID, itemIdOf(kFolder));
    EXPECT_TRUE(second.sent.isEmpty());
}

// A menu refers to rows as they were when it opened. If a row arrives before the choice, the
// command is refused with a message instead of acting on a tree that has changed.
TEST_F(ContentMenuTest, AChangeOfTheTreeWhileTheMenuIsOpenRefusesTheChoice)
{
    grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::Notes });
    // The menu is opened and clicked at real screen positions, so the window has to be on view
    // with a size and its content pane open.
    room->resize(900, 640);
    room->show();
    if (!room->contentPaneOpen())
        room->onContentButton();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    // Set up first, because showContextMenu does not return until the menu is closed.
    ModalAnswerer pick([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<QMenu>(false)); },
        [&](QWidget* w) {
            auto* menu = static_cast<QMenu*>(w);
            // Another participant adds a row meanwhile.
            ObjMsg added(OP_CONTENT);
            added.writeU16(104);
            contentItem(30, ItemTypeNotes, 0, 20, QStringLiteral("Theirs")).write(added);
            room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(added)));
            QAction* rename = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("Re&name"))
                    rename = a;
            // If the entry were missing, the menu is closed so that showContextMenu can still
            // return and the checks below report the failure.
            if (rename)
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(rename).center());
            else
                menu->close();
        });
    // visualRect is given in the viewport's coordinates, so it is the viewport, not the tree, that
    // maps the point to the screen.
    tree->showContextMenu(tree->viewport()->mapToGlobal(tree->visualRect(row(kReport)).center()));
    ASSERT_TRUE(pick.answered());
    // The other participant's row is taken into the tree while the menu is open; it is the choice
    // that is turned down, not the change.
    ASSERT_TRUE(room->findContentItem(itemIdOf(30)));
    EXPECT_EQ(takeMessage(),
        QStringLiteral(
            "The content tree is being modified by another user.  Please wait a few minutes and try again."));
    EXPECT_EQ(tree->renameDialog(), nullptr);
    // Both states are back at rest, so the next menu is not refused because of this change.
    EXPECT_FALSE(tree->treeChangedWhileChoiceOpen());
    EXPECT_FALSE(tree->choiceOpen());
}

// Follows one timer from its creation at a clicked row to the dialog that edits it, then takes the
// permission away.
TEST_F(ContentMenuTest, TimersAreMadeAndEditedFromTheMenu)
{
    grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::CreateTimers });
    // "Time&r" on the whiteboard in the folder: a new timer for the folder at the whiteboard's place, in
    // the centre.
    choose(ContentTree::Command::Timer, kBoard);
    // Held in a QPointer, which turns to null when the dialog is deleted.
    QPointer<TimerProperties> dialog = tree->timerDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->centerButton()->isChecked());
    QTest::keyClicks(dialog->nameEdit(), QStringLiteral("Tea"));
    QTest::keyClicks(dialog->durationEdit(), QStringLiteral("5"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    const QList<ContentSent> added = contentSent(kAddWithData);
    ASSERT_EQ(added.size(), 1);
    const DBItem made = itemsOf(added.first()).value(0);
    EXPECT_EQ(made.name, QStringLiteral("Tea"));
    // The type follows from the button left checked in the dialog: the centre was chosen
    // beforehand, so this is a centre timer.
    EXPECT_EQ(made.type, ItemTypeCentreTimer);
    EXPECT_EQ(made.parentID, itemIdOf(kFolder));
    EXPECT_EQ(made.sortIdx, 1);
    // The folder is renumbered a second later, as after every creation.
    EXPECT_TRUE(tree->folderCheckTimer()->isActive());
    EXPECT_EQ(tree->folderCheckTarget(), itemIdOf(kFolder));
    QApplication::processEvents();
    EXPECT_EQ(tree->timerDialog(), nullptr);

    // Its row offers "P&roperties", which opens the dialog on the timer.
    const QModelIndex timerRow = room->findContentItem(made.itemID)->index();
    EXPECT_TRUE(tree->buildContextMenu(timerRow).properties);
    EXPECT_TRUE(offered(tree->contextMenu()).contains(QStringLiteral("P&roperties")));
    tree->runChosen(tree->commandAction(ContentTree::Command::Properties), timerRow,
        room->contentModel()->rowCount(timerRow.parent()));
    ASSERT_NE(tree->timerDialog(), nullptr);
    EXPECT_EQ(tree->timerDialog()->timer().itemID, made.itemID);
    // Closes the dialog without a change before the permissions are altered.
    tree->timerDialog()->onCancel();
    // Without 45 neither entry is offered.
    grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent });
    EXPECT_FALSE(tree->buildContextMenu(timerRow).properties);
    // The submenu read here was filled by the build on the line above, after the shorter grant.
    EXPECT_FALSE(offered(tree->addSubmenu()).contains(QStringLiteral("Time&r")));
}

// The stage is brought up to date by the command itself. No answer is fed in anywhere in this
// test, so each change seen comes from the local step.
TEST_F(ContentMenuTest, OpenViewsFollowARenameAndADeletionAtOnce)
{
    grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::DeleteContent,
        RoomPermission::CreateTimers });
    // The file page shows Report.PDF: a rename retitles it before the room answers.
    DBItem report;
    // getItem looks the record up by the id set here and fills in the rest.
    report.itemID = itemIdOf(kReport);
    ASSERT_TRUE(room->getItem(report));
    FileContentWidget* page = room->findChild<FileContentWidget*>();
    ASSERT_NE(page, nullptr);
    page->showItem(report);
    tree->renameContent(itemIdOf(kReport), QStringLiteral("Budget.PDF"));
    EXPECT_EQ(page->nameLabel()->text(), QStringLiteral("Budget.PDF"));
    // Another file's rename leaves the page alone.
    tree->renameContent(itemIdOf(kSlides), QStringLiteral("deck.pptx"));
    EXPECT_EQ(page->nameLabel()->text(), QStringLiteral("Budget.PDF"));

    // A left-pane timer on view closes when its item is deleted; the row stays until the room answers.
    tree->expandAll();
    ASSERT_TRUE(row(kLeftTimer).isValid());
    DBItem timer;
    timer.itemID = itemIdOf(kLeftTimer);
    ASSERT_TRUE(room->getItem(timer));
    room->resize(900, 640);
    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    room->stage().loadTimerItem(timer, false);
    // The timer is opened with an empty data record. It must be seen to be visible first, or its
    // disappearance below would prove nothing.
    room->stage().openTimerItem(timer, DBData(dataIdOf(kLeftTimer), ItemTypeLeftTimer, nullptr, 0));
    TimerView* left = room->stage().leftTimerView();
    ASSERT_TRUE(left->isVisible());
    choose(ContentTree::Command::Delete, kLeftTimer);
    ASSERT_NE(tree->deleteDialog(), nullptr);
    QTest::mouseClick(tree->deleteDialog()->deleteButton(), Qt::LeftButton);
    // The view closes as soon as the deletion is confirmed, while the row waits for the room: a
    // deletion that is never answered leaves the item in the tree.
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(row(kLeftTimer).isValid());
    EXPECT_EQ(contentSent(kDeleteTree).size(), 1);

    // Sharing a top folder as handouts changes its type for everybody (61 with type 10).
    room->sent.clear();
    // Sharing is an ordinary change of the item: the record sent keeps the folder's id and differs
    // in its type, so no new folder is made.
    choose(ContentTree::Command::ShareHandouts, kTopFolder);
    const QList<ContentSent> changes = contentSent(kModify);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(itemsOf(changes.first()).value(0).type, ItemTypeHandoutsFolder);
    EXPECT_EQ(itemsOf(changes.first()).value(0).itemID, itemIdOf(kTopFolder));
}

} // namespace
