// Two room windows over the loopback room server, whose content store holds a folder with a whiteboard,
// shared notes and a file: both trees show the store, a click in one makes the item current in the
// other, and deletions and renames reach both.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "roomChatSupport.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "twoClient/twoClientFixture.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

constexpr int kFolder = 1;
constexpr int kWhiteboard = 2;
constexpr int kNotes = 3;
constexpr int kFile = 4;

class TreeWindow : public LoopbackRoomWindow {
public:
    using LoopbackRoomWindow::LoopbackRoomWindow;
    ~TreeWindow() override { detachFromEngine(); }

    // Callback 74: the items whose view waits for their data.
    void onUrlItemLoading(const DBItem& item) override
    {
        loading << item.itemID;
        RoomWidget::onUrlItemLoading(item);
    }
    QList<Guid> loading;
};

QImage iconPicture(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

class ContentTreeLoopbackTest : public TwoContentWindowsTest<TreeWindow> {
protected:
    void enterBoth()
    {
        const QByteArray bytes = permissionBytes(
            { RoomPermission::ContentPanel, RoomPermission::DeleteContent, RoomPermission::NavigateContent });
        ASSERT_NO_FATAL_FAILURE(enterSeeded(
            {
                { contentItem(kFolder, ItemTypeFolder, 0, 0, QStringLiteral("Lessons")), QByteArray() },
                { contentItem(kWhiteboard, ItemTypeWhiteboard, kFolder, 0, QStringLiteral("Board")), QByteArray("wb") },
                { contentItem(kNotes, ItemTypeNotes, kFolder, 1, QStringLiteral("Notes")), QByteArray("notes text") },
                { contentItem(kFile, ItemTypeUploadedFile, kFolder, 2, QStringLiteral("report.pdf")),
                    QByteArray("%PDF") },
            },
            bytes, bytes));
        ASSERT_NO_FATAL_FAILURE(waitForTrees(RoomPermission::ContentPanel, kFile));
    }
    // The 701 messages the server took from a user: item id and flag.
    QList<QPair<Guid, int>> currentItemsFrom(uint64_t userId) const
    {
        QList<QPair<Guid, int>> out;
        for (const auto& t :
            fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, OP_SET_CURRENT_CONTENT)) {
            if (t.userId != userId || t.bytes.size() < kObjMsgHeaderBytes + 17)
                continue;
            Guid id;
            memcpy(id.bytes, t.bytes.constData() + kObjMsgHeaderBytes, 16);
            out.append({ id, int(uint8_t(t.bytes.at(kObjMsgHeaderBytes + 16))) });
        }
        return out;
    }
    void showTree(TreeWindow* w)
    {
        w->resize(900, 640);
        w->show();
        if (!w->contentPaneOpen())
            w->onContentButton();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->contentTree()->expandAll();
        QApplication::processEvents();
    }
    QPoint rowCentre(TreeWindow* w, int n)
    {
        const QModelIndex row = w->findContentItem(itemIdOf(n))->index();
        w->contentTree()->scrollTo(row);
        return w->contentTree()->visualRect(row).center();
    }
};

TEST_F(ContentTreeLoopbackTest, BothWindowsShareTheTreeAndTheStage)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    // The same rows in both trees, each with the icon of its kind.
    struct Row {
        int n;
        int type;
        QString name;
    };
    const Row rows[] = { { kFolder, ItemTypeFolder, QStringLiteral("Lessons") },
        { kWhiteboard, ItemTypeWhiteboard, QStringLiteral("Board") },
        { kNotes, ItemTypeNotes, QStringLiteral("Notes") },
        { kFile, ItemTypeUploadedFile, QStringLiteral("report.pdf") } };
    for (TreeWindow* w : windows) {
        for (const Row& r : rows) {
            QStandardItem* row = w->findContentItem(itemIdOf(r.n));
            ASSERT_NE(row, nullptr) << r.n;
            EXPECT_EQ(row->text(), r.name);
            EXPECT_EQ(iconPicture(row->icon()), iconPicture(QIcon(contentIconPath(r.name, r.type)))) << r.n;
            if (r.n != kFolder) {
                EXPECT_EQ(row->parent(), w->findContentItem(itemIdOf(kFolder)));
            }
        }
    }
    EXPECT_EQ(
        contentIconPath(QStringLiteral("report.pdf"), ItemTypeUploadedFile), QStringLiteral(":sharedWidgets/pdf.png"));

    // A clicks the notes row: the room takes 701 with its id and flag 0, and B makes the item current.
    showTree(a());
    QTest::mouseClick(a()->contentTree()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(a(), kNotes));
    ASSERT_TRUE(runUntil([&] { return b()->currentItemId() == itemIdOf(kNotes); }));
    EXPECT_EQ(currentItemsFrom(kTwoClientFirstUser), (QList<QPair<Guid, int>> { { itemIdOf(kNotes), 0 } }));
    EXPECT_TRUE(b()->loading.contains(itemIdOf(kNotes)));
    EXPECT_EQ(fixture->roomServer().contentOf(kTwoClientRoom).currentItem, itemIdOf(kNotes));
    EXPECT_EQ(a()->contentTree()->history(), QList<Guid> { itemIdOf(kNotes) });

    // Once A's item is shown (the room answered 54 and 83), a click on the current row chooses it again.
    ASSERT_TRUE(runUntil([&] { return !a()->isBusy(); }));
    QTest::mouseClick(a()->contentTree()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(a(), kNotes));
    ASSERT_TRUE(runUntil([&] { return currentItemsFrom(kTwoClientFirstUser).size() == 2; }));
    EXPECT_EQ(currentItemsFrom(kTwoClientFirstUser).last().first, itemIdOf(kNotes));

    // A right click on another row neither moves the current row nor sends anything.
    const QModelIndex current = a()->contentTree()->currentIndex();
    QTest::mouseClick(a()->contentTree()->viewport(), Qt::RightButton, Qt::NoModifier, rowCentre(a(), kWhiteboard));
    QApplication::processEvents();
    EXPECT_EQ(a()->contentTree()->currentIndex(), current);
    EXPECT_EQ(currentItemsFrom(kTwoClientFirstUser).size(), 2);

    // A chooses the whiteboard too, then deletes the file and the whiteboard.
    ASSERT_TRUE(runUntil([&] { return !a()->isBusy(); }));
    QTest::mouseClick(a()->contentTree()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(a(), kWhiteboard));
    ASSERT_TRUE(runUntil([&] { return b()->currentItemId() == itemIdOf(kWhiteboard); }));
    EXPECT_EQ(
        a()->contentTree()->history(), (QList<Guid> { itemIdOf(kNotes), itemIdOf(kNotes), itemIdOf(kWhiteboard) }));
    EXPECT_TRUE(a()->deleteItem(itemIdOf(kFile), true));
    ASSERT_TRUE(
        runUntil([&] { return !a()->findContentItem(itemIdOf(kFile)) && !b()->findContentItem(itemIdOf(kFile)); }));
    EXPECT_FALSE(a()->contentTree()->history().contains(itemIdOf(kFile)));
    EXPECT_TRUE(a()->deleteItem(itemIdOf(kWhiteboard), true));
    ASSERT_TRUE(runUntil(
        [&] { return !a()->findContentItem(itemIdOf(kWhiteboard)) && !b()->findContentItem(itemIdOf(kWhiteboard)); }));
    EXPECT_EQ(a()->contentTree()->history(), (QList<Guid> { itemIdOf(kNotes), itemIdOf(kNotes) }));
    EXPECT_EQ(a()->contentTree()->historyIndex(), 1);
    EXPECT_EQ(fixture->roomServer().contentOf(kTwoClientRoom).items.size(), 2);

    // B renames the notes (61): A's row takes the new name.
    DBItem renamed = contentItem(kNotes, ItemTypeNotes, kFolder, 1, QStringLiteral("Minutes"));
    b()->modifyItem(renamed);
    // The room tells both windows; each takes the new name when its copy arrives.
    for (TreeWindow* w : { a(), b() }) {
        EXPECT_TRUE(
            runUntil([&] { return w->findContentItem(itemIdOf(kNotes))->text() == QStringLiteral("Minutes"); }));
    }
}

} // namespace
