// Two room windows over the loopback room server, whose store holds a folder of three documents, an item
// of a type no view knows, a second folder and a whiteboard with a thumbnail: a document one window
// chooses opens on both file pages, the stage's arrow pages through the folder, the room's bookmark and
// start page show in both trees, and a window that enters again opens the start page first.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "roomChatSupport.h"
#include "roomWidgetFixture.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/contentDialogs.h"
#include "ui/content/contentTree.h"
#include "ui/foundation/fileContentWidget.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

constexpr int kFolder = 1;
constexpr int kAgenda = 2;
constexpr int kMinutes = 3;
constexpr int kPlan = 4;
constexpr int kUnknown = 5;
constexpr int kArchive = 6;
constexpr int kBoard = 7;
constexpr uint16_t kGetThumbnail = 68;

class StageWindow : public LoopbackRoomWindow {
public:
    using LoopbackRoomWindow::LoopbackRoomWindow;
    ~StageWindow() override { detachFromEngine(); }

    void onVideoMessageItem(const DBItem& item, DBData* data) override
    {
        shown << item.itemID;
        RoomWidget::onVideoMessageItem(item, data);
    }
    FileContentWidget* page()
    {
        return static_cast<FileContentWidget*>(RoomWidgetTestAccess(this).fileContentWidget());
    }
    // The items whose data reached the stage, in order.
    QList<Guid> shown;
};

QByteArray bytesOf(int size, char fill)
{
    return QByteArray(size, fill);
}

QByteArray greenPng(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

DBItem storeItem(int n, int type, int parent, int sortIndex, const QString& name, int32_t size)
{
    return DBItem(itemIdOf(n), kTwoClientRoom, parent ? itemIdOf(parent) : Guid(), dataIdOf(n), uint16_t(sortIndex),
        name, uint16_t(type), size, 0);
}

class StageLoopbackTest : public TwoContentWindowsTest<StageWindow> {
protected:
    void enterBoth(bool firstDeletes = false)
    {
        const QByteArray bytes = permissionBytes(
            { RoomPermission::ContentPanel, RoomPermission::NavigateContent, RoomPermission::Bookmarks });
        const QByteArray first = firstDeletes
            ? permissionBytes({ RoomPermission::ContentPanel, RoomPermission::NavigateContent,
                RoomPermission::Bookmarks, RoomPermission::DeleteContent })
            : bytes;
        ASSERT_NO_FATAL_FAILURE(enterSeeded(
            {
                { storeItem(kFolder, ItemTypeFolder, 0, 0, QStringLiteral("Handouts"), 0), QByteArray() },
                { storeItem(kAgenda, ItemTypeUploadedFile, kFolder, 0, QStringLiteral("agenda.pdf"), 700),
                    bytesOf(700, 'a') },
                { storeItem(kMinutes, ItemTypeUploadedFile, kFolder, 1, QStringLiteral("minutes.docx"), 3000),
                    bytesOf(3000, 'm') },
                { storeItem(kPlan, ItemTypeUploadedFile, kFolder, 2, QStringLiteral("plan.xlsx"), 500),
                    bytesOf(500, 'p') },
                { storeItem(kUnknown, 40, 0, 1, QStringLiteral("mystery.bin"), 20), bytesOf(20, 'u') },
                { storeItem(kArchive, ItemTypeFolder, 0, 2, QStringLiteral("Archive"), 0), QByteArray() },
                { storeItem(kBoard, ItemTypeWhiteboard, 0, 3, QStringLiteral("Board"), 10), QByteArray("wb") },
            },
            first, bytes, [](FakeRoomServer& server) {
                const QByteArray png = greenPng(48);
                server.putSubItem(kTwoClientRoom,
                    DBSubItem(
                        testsupport::guidOf(207), itemIdOf(kBoard), kTwoClientRoom, 2, png.constData(), png.size()));
                server.setRoomSettings(kTwoClientRoom, 0);
            }));
        for (StageWindow* w : windows)
            ASSERT_NO_FATAL_FAILURE(waitForTree(w));
    }
    void waitForTree(StageWindow* w)
    {
        ASSERT_TRUE(runUntil([&] { return w->hasPermission(RoomPermission::ContentPanel); }));
        reloadTreeWithout(w, kPlan);
        ASSERT_TRUE(runUntil([&] { return w->findContentItem(itemIdOf(kPlan)) != nullptr; }));
        w->resize(900, 640);
        w->show();
        if (!w->contentPaneOpen())
            w->onContentButton();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->contentTree()->expandAll();
        QApplication::processEvents();
    }
    QPoint rowCentre(StageWindow* w, int n)
    {
        const QModelIndex row = w->findContentItem(itemIdOf(n))->index();
        w->contentTree()->scrollTo(row);
        return w->contentTree()->visualRect(row).center();
    }
    bool pageShows(StageWindow* w, const QString& name, const QString& size)
    {
        return w->page()->isVisible() && w->page()->nameLabel()->text() == name
            && w->page()->sizeLabel()->text() == size;
    }
    int sentBy(uint64_t userId, uint16_t opcode, int code = -1) const
    {
        int n = 0;
        for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, opcode)) {
            if (t.userId != userId)
                continue;
            if (code >= 0
                && (t.bytes.size() < kObjMsgHeaderBytes + 2
                    || ((uint8_t(t.bytes.at(kObjMsgHeaderBytes)) << 8) | uint8_t(t.bytes.at(kObjMsgHeaderBytes + 1)))
                        != code))
                continue;
            ++n;
        }
        return n;
    }
    bool bookmarkBar(StageWindow* w, int n)
    {
        QStandardItem* row = w->findContentItem(itemIdOf(n));
        const QSize side = w->contentTree()->iconSize();
        const QImage icon = row->icon().pixmap(side).toImage();
        return row->font().weight() == QFont::Bold && QColor(icon.pixel(6, 2)) == QColor(Qt::red);
    }
    bool bold(StageWindow* w, int n) { return w->findContentItem(itemIdOf(n))->font().weight() == QFont::Bold; }
};

TEST_F(StageLoopbackTest, TheCurrentDocumentPagesAndTheRoomsMarksReachBothWindows)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());

    // The whiteboard's thumbnail comes from the room (68 answered with 113) in both trees.
    for (StageWindow* w : windows) {
        ASSERT_TRUE(
            runUntil([&] { return w->findContentItem(itemIdOf(kBoard))->data(kContentThumbnailRole).toBool(); }));
        const QImage icon = w->findContentItem(itemIdOf(kBoard))->icon().pixmap(48, 48).toImage();
        EXPECT_EQ(QColor(icon.pixel(24, 24)), QColor(Qt::green));
    }
    EXPECT_GE(sentBy(kTwoClientFirstUser, OP_CONTENT, kGetThumbnail), 1);

    // A chooses the second document: both file pages show its name and size once its data is there.
    QTest::mouseClick(a()->contentTree()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(a(), kMinutes));
    for (StageWindow* w : windows) {
        EXPECT_TRUE(
            runUntil([&] { return pageShows(w, QStringLiteral("minutes.docx"), QStringLiteral("Size:   2 KB")); }));
        EXPECT_TRUE(w->shown.contains(itemIdOf(kMinutes)));
        EXPECT_FALSE(w->stage().dataPending());
    }

    // The stage's arrow pages right: both show the third document.
    ASSERT_TRUE(runUntil([&] { return !a()->isBusy(); }));
    ASSERT_TRUE(a()->page()->nextButton()->isVisible());
    QTest::mouseClick(a()->page()->nextButton(), Qt::LeftButton);
    for (StageWindow* w : windows) {
        EXPECT_TRUE(
            runUntil([&] { return pageShows(w, QStringLiteral("plan.xlsx"), QStringLiteral("Size:   500 bytes")); }));
    }
    // The last of the folder: paging right again changes nothing.
    ASSERT_TRUE(runUntil([&] { return !a()->isBusy(); }));
    const int currentSent = sentBy(kTwoClientFirstUser, OP_SET_CURRENT_CONTENT);
    QTest::mouseClick(a()->page()->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(serverHasAllFrom(a()) && hasAllFromServer(a()) && hasAllFromServer(b()));
    EXPECT_EQ(sentBy(kTwoClientFirstUser, OP_SET_CURRENT_CONTENT), currentSent);
    for (StageWindow* w : windows) {
        EXPECT_TRUE(pageShows(w, QStringLiteral("plan.xlsx"), QStringLiteral("Size:   500 bytes")));
    }

    // A bookmarks the first document through the tree's menu command: the room takes 31300 and both trees
    // draw the bar and make the row bold.
    for (StageWindow* w : windows)
        w->contentTree()->setIconSize(QSize(32, 32));
    a()->contentTree()->addBookmark(a()->findContentItem(itemIdOf(kAgenda))->index());
    for (StageWindow* w : windows) {
        EXPECT_TRUE(runUntil([&] { return bookmarkBar(w, kAgenda); }));
    }
    EXPECT_EQ(sentBy(kTwoClientFirstUser, OP_ADD_BOOKMARKS), 1);
    EXPECT_EQ(fixture->roomServer().contentOf(kTwoClientRoom).bookmark, itemIdOf(kAgenda));
    // While one is held, a second bookmark on another row sends nothing.
    a()->contentTree()->addBookmark(a()->findContentItem(itemIdOf(kPlan))->index());
    ASSERT_TRUE(serverHasAllFrom(a()));
    EXPECT_EQ(sentBy(kTwoClientFirstUser, OP_ADD_BOOKMARKS), 1);
    EXPECT_FALSE(bold(a(), kPlan));

    // B clears it: both marks go.
    b()->contentTree()->requestClearBookmark(0);
    for (StageWindow* w : windows) {
        EXPECT_TRUE(runUntil([&] { return !bold(w, kAgenda) && !w->isBookmarked(itemIdOf(kAgenda)); }));
        EXPECT_FALSE(bookmarkBar(w, kAgenda));
    }
    EXPECT_EQ(sentBy(kTwoClientSecondUser, OP_CLEAR_BOOKMARKS), 1);

    // A sets the start page: B's row takes the start-page mark.
    a()->sendSetStartupContentId(itemIdOf(kAgenda));
    EXPECT_TRUE(runUntil([&] { return b()->contentTree()->startPageId() == itemIdOf(kAgenda) && bold(b(), kAgenda); }));
    EXPECT_EQ(fixture->roomServer().contentOf(kTwoClientRoom).startPage, itemIdOf(kAgenda));

    // B leaves and enters again: the start page opens first.
    fixture->closeRoom(1);
    windows.removeAt(1);
    ASSERT_TRUE(runUntil([&] { return !a()->hasUser(kTwoClientSecondUser); }));
    QString why;
    ASSERT_TRUE(fixture->enter(fixture->client(1), true, &why)) << why.toStdString();
    ASSERT_EQ(windows.size(), 2);
    ASSERT_NO_FATAL_FAILURE(waitForTree(b()));
    EXPECT_TRUE(runUntil([&] { return !b()->shown.isEmpty(); }));
    ASSERT_FALSE(b()->shown.isEmpty());
    EXPECT_EQ(b()->shown.first(), itemIdOf(kAgenda));
    EXPECT_TRUE(
        runUntil([&] { return pageShows(b(), QStringLiteral("agenda.pdf"), QStringLiteral("Size:   700 bytes")); }));
    EXPECT_EQ(b()->contentTree()->startPageId(), itemIdOf(kAgenda));
}

TEST_F(StageLoopbackTest, AnItemOfAnUnknownTypeOpensTheFilePageInTheOtherWindowAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    QTest::mouseClick(a()->contentTree()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(a(), kUnknown));
    EXPECT_TRUE(runUntil([&] { return b()->currentItemId() == itemIdOf(kUnknown) && b()->page()->isVisible(); }));
    EXPECT_EQ(b()->page()->nameLabel()->text(), QStringLiteral("mystery.bin"));
}

// The document on both stages is deleted: both stages empty, and neither tree marks another row as chosen
// (the row that takes the deleted one's place opens nothing). A click on that row then opens it for both.
TEST_F(StageLoopbackTest, AfterTheStagesItemIsDeletedTreeAndStageAgreeAndTheNextRowOpens)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth(true));
    QTest::mouseClick(a()->contentTree()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(a(), kMinutes));
    for (StageWindow* w : windows)
        ASSERT_TRUE(
            runUntil([&] { return pageShows(w, QStringLiteral("minutes.docx"), QStringLiteral("Size:   2 KB")); }));
    for (StageWindow* w : windows)
        ASSERT_TRUE(runUntil([&] { return !w->isBusy(); }));
    ContentTree* tree = a()->contentTree();
    tree->confirmDelete(a()->findContentItem(itemIdOf(kMinutes))->index());
    ASSERT_NE(tree->deleteDialog(), nullptr);
    QTest::mouseClick(tree->deleteDialog()->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil(
        [&] { return !a()->findContentItem(itemIdOf(kMinutes)) && !b()->findContentItem(itemIdOf(kMinutes)); }));
    QApplication::processEvents();
    for (StageWindow* w : windows) {
        EXPECT_FALSE(w->page()->isVisible()) << w->userName().toStdString();
        EXPECT_FALSE(w->currentItemId().isNotNull()) << w->userName().toStdString();
        EXPECT_TRUE(w->contentTree()->selectionModel()->selectedRows().isEmpty()) << w->userName().toStdString();
        EXPECT_FALSE(w->contentTree()->currentIndex().isValid()) << w->userName().toStdString();
    }
    // B chooses the row that came into the deleted one's place: both stages open it.
    QTest::mouseClick(b()->contentTree()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(b(), kPlan));
    for (StageWindow* w : windows)
        EXPECT_TRUE(runUntil([&] {
            return pageShows(w, QStringLiteral("plan.xlsx"), QStringLiteral("Size:   500 bytes"));
        })) << w->userName().toStdString();
}

} // namespace
