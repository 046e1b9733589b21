// Pictures of the content tree's menu and dialogs at both scales: the menu over a file, a folder and the
// empty area; the folder, rename, delete, delete-all and QR code dialogs, each with its texts shown whole.
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/content/contentDialogs.h"
#include "ui/foundation/qrCodeDialog.h"
#include "ui/room/contentTreeSupport.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// Popups are shown with popup, which returns at once, so the picture is taken here while the menu
// stands open. An ASSERT that fails ends this function but not the test that called it.
void lookAtMenus()
{
    gFullProductName = QStringLiteral("Ostrel Palvek");
    RoomTestModel model;
    RecordingRoomHost host;
    auto room = std::make_unique<ContentRoom>(&host, &model);
    room->grant({ RoomPermission::ContentPanel, RoomPermission::ModifyContent, RoomPermission::DeleteContent,
        RoomPermission::NavigateContent, RoomPermission::Notes, RoomPermission::TableShape,
        RoomPermission::CreateTaskLists, RoomPermission::CreateTimers, RoomPermission::Bookmarks,
        RoomPermission::StartPage });
    // The file's parent is item 1, so it lies inside the folder and its row needs the expanded
    // tree to be on view.
    room->receiveTree({ contentItem(1, ItemTypeFolder, 0, 0, QStringLiteral("Lessons")),
        contentItem(2, ItemTypeUploadedFile, 1, 0, QStringLiteral("Report.PDF")) });
    ContentTree* tree = room->contentTree();
    tree->expandAll();
    const struct {
        int row;
        const char* name;
    } menus[] = { { 2, "ContentMenu.file" }, { 1, "ContentMenu.folder" }, { 0, "ContentMenu.empty" } };
    for (const auto& m : menus) {
        // Row 0 stands for the empty area: it becomes an invalid index, not a lookup of an item 0.
        tree->buildContextMenu(m.row ? room->rowIndex(m.row) : QModelIndex());
        QMenu* menu = tree->contextMenu();
        menu->popup(QPoint(20, 20));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QImage picture = testsupport::savedPicture(menu, QString::fromLatin1(m.name));
        ASSERT_FALSE(picture.isNull());
        // Every entry fits the menu's width.
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            // actionGeometry is given in the menu's own coordinates, so it can be compared with
            // the menu's rect directly.
            EXPECT_TRUE(menu->rect().contains(menu->actionGeometry(a))) << a->text().toStdString();
        }
        menu->close();
    }
    // The loop ended on the empty area, so the menu is built again for the file before its add
    // submenu is opened.
    tree->buildContextMenu(room->rowIndex(2));
    tree->addSubmenu()->popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree->addSubmenu()));
    EXPECT_FALSE(testsupport::savedPicture(tree->addSubmenu(), QStringLiteral("ContentMenu.add")).isNull());
    tree->addSubmenu()->close();
}

void lookAtDialogs()
{
    gFullProductName = QStringLiteral("Ostrel Palvek");
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    // An ASSERT inside this lambda leaves the lambda alone: a dialog that fails to appear is
    // reported by name and the ones after it are still looked at.
    const auto look = [](QWidget* dialog, const char* name) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog)) << name;
        const QImage picture = testsupport::savedPicture(dialog, QString::fromLatin1(name));
        ASSERT_FALSE(picture.isNull()) << name;
        testsupport::expectTextsShown(dialog, picture);
    };
    // This dialog and the three after it are not shown by this function; look just waits for them
    // to be exposed. The QR code dialog below gets an explicit show.
    auto* folder = new AddFolderDlg(nullptr, Guid(), 0, &owner);
    look(folder, "AddFolderDlg");
    folder->close();
    auto* rename = new RenameContentDlg(QStringLiteral("Minutes"), &owner);
    look(rename, "RenameContentDlg");
    rename->close();
    auto* one = new VerifyDeleteContentDlg(true, QStringLiteral("Delete content"),
        QStringLiteral("Delete folder \"Lessons\" and all of its contents?"), &owner);
    look(one, "VerifyDeleteContentDlg");
    one->close();
    auto* all = new VerifyDeleteAllContentDlg(
        true, true, true, QStringLiteral("Delete content"), QStringLiteral("Delete ALL room content?"), &owner);
    look(all, "VerifyDeleteAllContentDlg");
    all->close();
    // Declared after owner, so it is destroyed before its parent, which would otherwise try to
    // delete an object on the stack.
    QrCodeDialog qr(QStringLiteral("Photo"), QStringLiteral("{01020304-0506-0708-090a-0b0c0d0e0f10}"), &owner);
    qr.show();
    look(&qr, "ContentQrCode");
    qr.close();
    // Deletions queued by closing the dialogs are carried out here, while owner still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ContentMenuLook, TheMenusAtBothScales)
{
    testsupport::runAtBothScales(lookAtMenus);
}

TEST(ContentMenuLook, TheDialogsAtBothScales)
{
    testsupport::runAtBothScales(lookAtDialogs);
}

} // namespace
