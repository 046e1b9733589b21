/*
 * Tests the page that presents one file of a room: its icon, size line and buttons, launching it
 * locally or for the whole room, and exporting it. Each test builds a Page, grants permissions,
 * shows an item whose bytes may sit in the room's cache, and then clicks or calls the handler
 * directly. Effects are caught at the edges: requests in the recording room, opened URLs in a
 * handler for the file scheme, files on disk, log lines and message boxes. A handler called
 * directly has to enforce the same rules as its button.
 */
#include "support/urlCatcher.h"
#include "ui/foundation/fileContentWidget.h"

#include "roomPermissions.h"
#include "support/logCapture.h"
#include "support/recordingRoomApi.h"
#include "support/scaledRuns.h"
#include "support/testGuid.h"

#include "base/platform.h"
#include "protocol/opcodes.h"
#include "protocol/roomOpcodes.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::guidOf;

namespace {

// The room id becomes part of the temporary folder's name, MyTemp4711.
constexpr uint64_t kRoomId = 4711;
constexpr uint16_t kFileType = 4;
const QString kCannotOpen = QStringLiteral("Sorry, the item can not be opened with this client.");

// Captures what the page opens for the life of the object.
struct FileUrls {
    UrlCatcher catcher;
    // The handler is registered for the whole process, so while this object lives a launch reaches
    // the catcher and starts no program.
    FileUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open"); }
    // Runs before the catcher member is destroyed, so QDesktopServices is not left with a dangling
    // receiver.
    ~FileUrls() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
};

// The open message boxes with the text, closed.
int takeMessages(const QString& text)
{
    // Counts by the start of the text, so a caller can pass just the first words. Boxes with other
    // texts stay open.
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<VDialog*>(w);
        if (d && d->isVisible() && d->text().startsWith(text)) {
            ++n;
            d->okButton()->click();
        }
    }
    // Carries out deletions posted by the clicks, so that a later call doesn't meet boxes already
    // dealt with.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return n;
}

// The order of the members matters: the room is built before the page that takes its address and
// destroyed after it.
struct Page {
    RecordingRoomApi room;
    FileContentWidget page { &room, nullptr };
    DBItem item;
    // The length is given explicitly because of the zero byte in the middle: 12 characters, the
    // zero and 12 more make 25. Without it the array would end after 12, and a copy cut short at
    // the zero would go unnoticed.
    QByteArray bytes = QByteArray("video bytes \0 with a zero", 25);

    Page()
    {
        room.setRoomIdForTest(kRoomId);
        // Files left by an earlier test would be mistaken for ones written by this one. The id
        // must be set first only for the room; the folder path uses the constant.
        QDir(FileContentWidget::roomTempFolder(kRoomId)).removeRecursively();
    }
    // An item of that name whose data is (cached) or is not in the room's cache.
    void show(const QString& name, bool cached = true)
    {
        // The first id identifies the item and is what a launch for all sends. The size comes from
        // the bytes, so it isn't zero and Export can appear.
        item = DBItem(guidOf(0x10), kRoomId, guidOf(0x30), guidOf(0x50), 0, name, kFileType, bytes.size(), 0);
        if (cached) {
            // The cache keeps a reference of its own.
            auto* data = new DBData(item.dataID, kFileType, bytes.constData(), bytes.size());
            room.cache()->addData(data, false);
            // Gives up the reference held since new. It must come after addData(), when the cache
            // has its own.
            data->release();
        }
        page.showItemWithSize(item);
    }
    QStringList tempFiles() const
    {
        // Hidden files are listed too, so a name that kept its leading dot would be noticed.
        return QDir(FileContentWidget::roomTempFolder(kRoomId)).entryList(QDir::Files | QDir::Hidden);
    }
    QFileDialog* exportDialog() const { return page.findChild<QFileDialog*>(); }
};

// A file that can't be opened reads as empty. The bytes compared against are not empty, so a
// missing file fails the comparison.
QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(FileContentWidget, TypeIconsAndLaunchButtonsByTheNameEnding)
{
    struct Case {
        const char* name;
        const char* icon; // "" hides the icon label
        bool launchable;
    };
    // The presentation ending needs no dot, so "slides-pptx" matches, but its case has to be
    // exact. The other endings match in either case and do need the dot, which is why a bare
    // "docx" gets no icon. Of these names only the two videos are launchable.
    const Case cases[] = {
        { "slides.ppt", ":sharedWidgets/ppt.png", false },
        { "slides-pptx", ":sharedWidgets/ppt.png", false },
        { "x.PPT", "", false }, // the presentation ending is tested in its exact case
        { "x.DOCX", ":sharedWidgets/doc.png", false },
        { "x.doc", ":sharedWidgets/doc.png", false },
        { "sheet.Xls", ":sharedWidgets/excel.png", false },
        { "sheet.xlsx", ":sharedWidgets/excel.png", false },
        { "paper.PDF", ":sharedWidgets/pdf.png", false },
        { "x.MP4", ":sharedWidgets/localVideo.png", true },
        { "clip.webm", ":sharedWidgets/localVideo.png", true },
        { "notes.txt", "", false },
        { "docx", "", false },
    };
    for (const Case& c : cases) {
        Page p;
        // Both launch permissions are granted, so whether the launch buttons show depends on the
        // name alone.
        grantRoomPermissions(p.room, { RoomPermission::ContentPanel, RoomPermission::LaunchForAll });
        p.show(QString::fromLatin1(c.name));
        const bool hasIcon = *c.icon != 0;
        EXPECT_EQ(p.page.iconLabel()->isHidden(), !hasIcon) << c.name;
        if (hasIcon) {
            const QPixmap shown = p.page.iconLabel()->pixmap(Qt::ReturnByValue);
            // Without this check a null pixmap would compare equal to a missing resource, since
            // both turn into null images.
            ASSERT_FALSE(shown.isNull()) << c.name;
            EXPECT_EQ(shown.toImage(), QPixmap(QString::fromLatin1(c.icon)).toImage()) << c.name;
        }
        EXPECT_EQ(p.page.isLaunchable(), c.launchable) << c.name;
        EXPECT_EQ(p.page.launchForMeButton()->isHidden(), !c.launchable) << c.name;
        EXPECT_EQ(p.page.launchForAllButton()->isHidden(), !c.launchable) << c.name;
        EXPECT_EQ(p.page.nameLabel()->text(), QString::fromLatin1(c.name));
    }
}

TEST(FileContentWidget, AnUnknownEndingHidesTheIconAndALaterVideoShowsItAgain)
{
    Page p;
    // One page is reused on purpose: hiding the icon for one item must not carry over to the next.
    p.show(QStringLiteral("a.mp4"));
    EXPECT_FALSE(p.page.iconLabel()->isHidden());
    p.show(QStringLiteral("archive.zip"));
    EXPECT_TRUE(p.page.iconLabel()->isHidden());
    EXPECT_FALSE(p.page.isLaunchable());
    p.show(QStringLiteral("b.webm"));
    EXPECT_FALSE(p.page.iconLabel()->isHidden());
    EXPECT_TRUE(p.page.isLaunchable());
}

TEST(FileContentWidget, ButtonsFollowThePermissions)
{
    struct Case {
        std::initializer_list<RoomPermission> permissions;
        bool exportShown, navigationShown, launchForMe, launchForAll;
    };
    // Each permission alone reveals its own buttons and no others; the last row shows that they
    // add up. The name is a video because the launch buttons stay hidden for other files.
    const Case cases[] = {
        { {}, false, false, false, false },
        { { RoomPermission::Export }, true, false, false, false },
        { { RoomPermission::NavigateContent }, false, true, false, false },
        { { RoomPermission::ContentPanel }, false, false, true, false },
        { { RoomPermission::LaunchForAll }, false, false, false, true },
        { { RoomPermission::ContentPanel, RoomPermission::NavigateContent, RoomPermission::Export,
              RoomPermission::LaunchForAll },
            true, true, true, true },
    };
    for (const Case& c : cases) {
        Page p;
        // Granted before the item is shown, since showing it is what sets the buttons here.
        grantRoomPermissions(p.room, c.permissions);
        p.show(QStringLiteral("talk.mp4"));
        EXPECT_EQ(!p.page.exportButton()->isHidden(), c.exportShown);
        for (QToolButton* b : { p.page.previousButton(), p.page.nextButton(), p.page.closeButton() })
            EXPECT_EQ(!b->isHidden(), c.navigationShown);
        EXPECT_EQ(!p.page.launchForMeButton()->isHidden(), c.launchForMe);
        EXPECT_EQ(!p.page.launchForAllButton()->isHidden(), c.launchForAll);
        // The position label depends on no permission.
        EXPECT_FALSE(p.page.pageLabel()->isHidden());
    }
}

TEST(FileContentWidget, SizeLineAndASizeOfZero)
{
    Page p;
    grantRoomPermissions(p.room, { RoomPermission::Export, RoomPermission::Handouts });
    // 1572864 / 1048576 = 1.5, shown with two decimals as 1.50 MB. The 900 further down is given
    // in plain bytes.
    p.page.showFile(QStringLiteral("big.pdf"), 1572864);
    EXPECT_EQ(p.page.sizeLabel()->text(), QStringLiteral("Size:   1.50 MB"));
    EXPECT_FALSE(p.page.exportButton()->isHidden());
    // showItem gives no size: no size line and no Export whatever the permissions.
    p.page.showItem(
        DBItem(guidOf(1), kRoomId, guidOf(2), guidOf(3), 0, QStringLiteral("big.pdf"), kFileType, 1572864, 0));
    EXPECT_EQ(p.page.dataSize(), 0);
    EXPECT_TRUE(p.page.sizeLabel()->text().isEmpty());
    EXPECT_TRUE(p.page.exportButton()->isHidden());
    // Recomputing the buttons must not bring Export back: a size of 0 outweighs the permissions.
    p.page.updateButtons();
    EXPECT_TRUE(p.page.exportButton()->isHidden());
    p.page.showFile(QStringLiteral("small.pdf"), 900);
    EXPECT_EQ(p.page.sizeLabel()->text(), QStringLiteral("Size:   900 bytes"));
}

TEST(FileContentWidget, PagePositionTitleAndNavigation)
{
    Page p;
    p.page.setPagePosition(3, 12);
    EXPECT_EQ(p.page.pageLabel()->text(), QStringLiteral("3 of 12"));
    p.show(QStringLiteral("old.doc"));
    // A rename reaches the label without the item being shown again.
    p.page.setTitle(QStringLiteral("new.doc"));
    EXPECT_EQ(p.page.nameLabel()->text(), QStringLiteral("new.doc"));

    QStringList seen;
    QObject::connect(&p.page, &FileContentWidget::pageLeft, [&] { seen << "left"; });
    QObject::connect(&p.page, &FileContentWidget::pageRight, [&] { seen << "right"; });
    QObject::connect(&p.page, &FileContentWidget::pageClosed, [&] { seen << "closed"; });
    // The page has to be visible first, or the check that closing hides it would pass without
    // proving anything.
    p.page.show();
    p.page.previousButton()->click();
    p.page.nextButton()->click();
    // Drops whatever was recorded up to here, so the single request counted below belongs to the
    // close button.
    p.room.clearRecords();
    p.page.closeButton()->click();
    EXPECT_EQ(seen, QStringList({ "left", "right", "closed" }));
    EXPECT_FALSE(p.page.isVisible());
    // The room is asked to make no item current.
    ASSERT_EQ(p.room.sent.size(), 1u);
    EXPECT_EQ(p.room.sent[0].opcode, OP_SET_CURRENT_CONTENT);
    EXPECT_EQ(p.room.sent[0].payload().left(16), QByteArray(16, '\0'));
}

TEST(FileContentWidget, LaunchForMeWritesTheCachedDataIntoTheRoomFolderAndOpensIt)
{
    Page p;
    FileUrls urls;
    grantRoomPermissions(p.room, { RoomPermission::ContentPanel });
    p.show(QStringLiteral("meeting.mp4"));
    p.page.launchForMeButton()->click();
    const QString path = appConfigDirectory() + QStringLiteral("MyTemp4711/meeting.mp4");
    EXPECT_EQ(FileContentWidget::roomTempFolder(kRoomId), appConfigDirectory() + QStringLiteral("MyTemp4711/"));
    // The comparison covers all 25 bytes, so the part after the zero byte has to be written as
    // well.
    EXPECT_EQ(contentsOf(path), p.bytes);
    ASSERT_EQ(urls.catcher.opened.size(), 1);
    EXPECT_EQ(urls.catcher.opened[0], QUrl::fromLocalFile(path));
    // Launching again writes the data again.
    QFile::remove(path);
    // With the file removed, the second launch has to take the bytes from the cache again. Opening
    // a path left from the first would leave nothing to read.
    p.page.launchForMe();
    EXPECT_EQ(contentsOf(path), p.bytes);
    EXPECT_EQ(urls.catcher.opened.size(), 2);
}

TEST(FileContentWidget, RoomNamesStayPlainFileNamesInsideTheFolder)
{
    struct Case {
        const char* name;
        const char* plain;
    };
    // Separators and double dots are dropped, then leading dots, while single dots inside stay. So
    // "a\..\b.mp4" becomes "ab.mp4" and "/etc/cron.d/job.mp4" becomes "etccron.djob.mp4". If
    // nothing is left, the name is "file".
    const Case cases[] = {
        { "../../x.mp4", "x.mp4" },
        { "/etc/cron.d/job.mp4", "etccron.djob.mp4" },
        { "a\\..\\b.mp4", "ab.mp4" },
        { ".hidden.mp4", "hidden.mp4" },
        { "...mp4", "mp4" },
        { "..", "file" },
        { "/", "file" },
        { "", "file" },
        { "talk 2.mp4", "talk 2.mp4" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileContentWidget::plainFileName(QString::fromLatin1(c.name)), QString::fromLatin1(c.plain))
            << c.name;

    Page p;
    FileUrls urls;
    const QString outside = appConfigDirectory() + QStringLiteral("x.mp4");
    // Removed beforehand, because a leftover from another run would make the check for an escaped
    // file fail wrongly.
    QFile::remove(outside);
    p.show(QStringLiteral("../x.mp4"));
    p.page.launchForMe();
    EXPECT_EQ(p.tempFiles(), QStringList({ "x.mp4" }));
    EXPECT_FALSE(QFile::exists(outside));
    ASSERT_EQ(urls.catcher.opened.size(), 1);
    EXPECT_EQ(urls.catcher.opened[0].toLocalFile(), FileContentWidget::roomTempFolder(kRoomId) + "x.mp4");
}

TEST(FileContentWidget, OnlyAVideoIsLaunchedWhenSomeoneLaunchesForAll)
{
    Page p;
    FileUrls urls;
    testsupport::LogCapture log;
    grantRoomPermissions(p.room, { RoomPermission::ContentPanel, RoomPermission::LaunchForAll });
    for (const char* name : { "run.sh", "report.pdf", "slides.ppt", "page.html" }) {
        p.show(QString::fromLatin1(name));
        // Called directly, as the button is hidden for these names. The refusal comes from the
        // ending although the permission is there, and it goes to the log, once per name, without
        // a message box.
        p.page.launchForMe();
    }
    EXPECT_TRUE(p.tempFiles().isEmpty());
    EXPECT_TRUE(urls.catcher.opened.isEmpty());
    EXPECT_EQ(takeMessages(kCannotOpen), 0);
    EXPECT_EQ(log.count(QStringLiteral("not a launchable file")), 4);
}

TEST(FileContentWidget, DataNotCachedIsToldAndNothingIsWritten)
{
    Page p;
    FileUrls urls;
    grantRoomPermissions(p.room, { RoomPermission::ContentPanel });
    // The item is shown but its data was not put into the cache.
    p.show(QStringLiteral("missing.mp4"), false);
    // Showing the item may have recorded requests of its own; only those made by the launch count.
    p.room.clearRecords();
    p.page.launchForMeButton()->click();
    EXPECT_EQ(takeMessages(kCannotOpen), 1);
    EXPECT_TRUE(p.tempFiles().isEmpty());
    EXPECT_TRUE(urls.catcher.opened.isEmpty());
    // The cache is only looked at: nothing is asked of the server.
    EXPECT_TRUE(p.room.sent.empty());
}

TEST(FileContentWidget, LaunchForAllNeedsItsPermission)
{
    Page p;
    testsupport::LogCapture log;
    p.show(QStringLiteral("intro.mp4"));
    p.room.clearRecords();
    // The handler is called directly to show that it checks the permission itself and doesn't rely
    // on the button being hidden.
    p.page.onLaunchForAll();
    EXPECT_TRUE(p.room.sent.empty());
    EXPECT_EQ(log.count(QStringLiteral("Unable to Launch for all, no permission")), 1);

    // Granted after the item was shown, without an update of the buttons. click() works on a
    // hidden button as long as it is enabled, and the handler sees the permission as it is now.
    grantRoomPermissions(p.room, { RoomPermission::LaunchForAll });
    p.page.launchForAllButton()->click();
    ASSERT_EQ(p.room.sent.size(), 1u);
    EXPECT_EQ(p.room.sent[0].opcode, kOpLaunchForAll);
    // The payload starts with the 16 bytes of the item's id, the first id given in Page::show().
    EXPECT_EQ(p.room.sent[0].payload().left(16), QByteArray(reinterpret_cast<const char*>(guidOf(0x10).bytes), 16));
    EXPECT_EQ(log.count(QStringLiteral("Sending launch for all for intro.mp4")), 1);
}

TEST(FileContentWidget, ExportProposesTheNameWithoutColonsAndWritesTheData)
{
    Page p;
    grantRoomPermissions(p.room, { RoomPermission::Export });
    p.show(QStringLiteral("Recording 10:15:30.webm"));
    // The dialog opens without blocking, so the test goes on and finds it as a child of the page.
    p.page.exportButton()->click();
    QFileDialog* dialog = p.exportDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->windowTitle().endsWith(QStringLiteral(" - Save As")));
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    // Colons are not allowed in file names on Windows, so 10:15:30 is proposed as 10-15-30.
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), QStringLiteral("Recording 10-15-30.webm"));
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::homePath());

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("saved.webm"));
    dialog->selectFile(target);
    // accept() is protected in QFileDialog, so it is called by name through the meta-object. The
    // target doesn't exist yet, so no question about overwriting can get in the way.
    QMetaObject::invokeMethod(dialog, "accept");
    EXPECT_EQ(contentsOf(target), p.bytes);
}

TEST(FileContentWidget, ExportWritesOnlyWithPermissionAndData)
{
    QTemporaryDir dir;
    struct Case {
        std::initializer_list<RoomPermission> permissions;
        bool cached;
        bool written;
        bool told;
    };
    // Export or Handouts is enough on its own, while the other three permissions together are not.
    // A missing permission is passed over silently; missing data, with the permission there,
    // brings up a message.
    const Case cases[] = {
        { {}, true, false, false },
        { { RoomPermission::ContentPanel, RoomPermission::NavigateContent, RoomPermission::LaunchForAll }, true, false,
            false },
        { { RoomPermission::Export }, true, true, false },
        { { RoomPermission::Handouts }, true, true, false },
        { { RoomPermission::Export }, false, false, true },
    };
    int n = 0;
    for (const Case& c : cases) {
        Page p;
        grantRoomPermissions(p.room, c.permissions);
        p.show(QStringLiteral("data.mp4"), c.cached);
        // A file already there is left as it was unless the data is written.
        const QString target = dir.filePath(QStringLiteral("out%1.mp4").arg(n++));
        QFile existing(target);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
        existing.close();
        // Stands in for the choice in the file dialog, so the rules are tested at the point where
        // the file is written.
        p.page.onExportLocationSelected(target);
        EXPECT_EQ(contentsOf(target), c.written ? p.bytes : QByteArray("keep me")) << n;
        EXPECT_EQ(takeMessages(QStringLiteral("Sorry, the item can not be exported")), c.told ? 1 : 0) << n;
    }
}

TEST(FileContentWidget, AFailedExportWriteIsTold)
{
    Page p;
    grantRoomPermissions(p.room, { RoomPermission::Export });
    p.show(QStringLiteral("data.mp4"));
    QTemporaryDir dir;
    // The parent folders don't exist, so the file can't be opened for writing although permission
    // and data are both there.
    p.page.onExportLocationSelected(dir.filePath(QStringLiteral("no/such/folder/out.mp4")));
    EXPECT_EQ(takeMessages(QStringLiteral("Sorry, the file could not be written")), 1);
    // No path, no item: nothing happens.
    p.page.onExportLocationSelected(QString());
    // This page has the permission but has not been shown an item, so there is nothing to export.
    Page empty;
    grantRoomPermissions(empty.room, { RoomPermission::Export });
    empty.page.onExportLocationSelected(dir.filePath(QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
    // The bare prefix matches each of the apologies tested in this file, so none of them may have
    // appeared.
    EXPECT_EQ(takeMessages(QStringLiteral("Sorry")), 0);
}

TEST(FileContentWidget, RendersAVideoAndADocumentAtBothScales)
{
    testsupport::runAtBothScales([] {
        for (const char* name : { "Quarterly review.mp4", "Minutes.docx" }) {
            // Built anew inside the callback, so nothing laid out for one scale or name is reused
            // for the next.
            Page p;
            grantRoomPermissions(p.room,
                { RoomPermission::ContentPanel, RoomPermission::NavigateContent, RoomPermission::Export,
                    RoomPermission::LaunchForAll });
            p.show(QString::fromLatin1(name));
            // Replaces the size of 25 bytes with 3545728, about 3.38 times 1048576, so that the
            // picture shows a size line in megabytes.
            p.page.showFile(QString::fromLatin1(name), 3 * 1048576 + 400000);
            p.page.setPagePosition(2, 7);
            p.page.resize(640, 300);
            // Gives the two names different picture names, so one picture doesn't take the place
            // of the other.
            const QString tag = QString::fromLatin1(name).endsWith(QLatin1String(".mp4")) ? "video" : "document";
            EXPECT_FALSE(testsupport::saveGrab(&p.page, QStringLiteral("FileContentWidget.") + tag).isEmpty());
        }
    });
}
