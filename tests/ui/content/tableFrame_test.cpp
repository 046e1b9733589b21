// The table frame: the table's HTML form byte for byte, saving and printing it (and a file that cannot
// be written), and the tool bar's sizes at another screen scale.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/recordingRoomApi.h"
#include "support/tableRecords.h"
#include "support/testGuid.h"
#include "support/urlCatcher.h"
#include "ui/content/tableModel.h"
#include "ui/content/tableView.h"
#include "ui/content/tableWidget.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace tabletest;

namespace {

// load() opens the table under this Guid, and relayed changes passed to the model have to carry it
// too, since the model drops those that name another item.
const Guid kItem = testsupport::guidOf(0x61);

// Hands the room a whole permission set: 16 zeroed bytes with one bit set per listed id. A second
// call therefore takes away whatever it does not list. An id has to be under 128 to fall inside
// the bytes.
void grant(RoomApi& room, std::initializer_list<RoomPermission> ids)
{
    QByteArray bytes(16, '\0');
    for (RoomPermission p : ids) {
        const int id = int(p);
        // Bits count from the top of each byte: id 10 falls in byte 1 and sets 0x80 >> 2, which is
        // 0x20.
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    }
    room.setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

// Reads and closes one open message. It returns an empty string when no VDialog is open, so an
// empty result is how a test states that no message came up.
QString takeMessage()
{
    VDialog* d = ModalAnswerer::findTopLevel<VDialog>();
    if (!d)
        return QString();
    // The text is taken before the dialog closes, and the events are run afterwards so that the
    // next search does not start with this close still pending.
    const QString text = d->text();
    d->close();
    QApplication::processEvents();
    return text;
}

// A file that cannot be opened gives the same empty array as an empty file, so a missing file
// shows up as a failed comparison of its content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TableFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rights are in place before the frame is built, so whatever it asks of the room finds
        // them. NavigateContent is left out on purpose of this set; a test that needs it calls
        // grant() again.
        grant(room,
            { RoomPermission::TableShape, RoomPermission::TableCells, RoomPermission::Print, RoomPermission::Export });
        frame = std::make_unique<TableWidget>(&room, nullptr);
        m_home = qgetenv("HOME");
    }
    void TearDown() override
    {
        // HOME and the URL handler belong to the whole process. They are put back here and not at
        // the end of a test, because TearDown also runs after a failed ASSERT has left the test
        // early.
        qputenv("HOME", m_home);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // Closes messages until none is found, so that one test's message is not read as the next
        // one's.
        while (!takeMessage().isEmpty()) { }
    }
    // openTable comes first: it names the item and the title, and loadTable then fills that item
    // from the stored bytes.
    void load(const QString& name, const QByteArray& stored)
    {
        frame->openTable(kItem, testsupport::guidOf(0x62), name);
        QObjMsg msg(stored);
        frame->loadTable(msg);
    }
    TableView* view() const { return frame->view(); }

    RecordingRoomApi room;
    // Declared after the room and so destroyed before it; the frame was built with a pointer to
    // that room.
    std::unique_ptr<TableWidget> frame;
    QByteArray m_home;
};

TEST_F(TableFrameTest, TheBudgetTableIsWrittenAsThisPage)
{
    // The columns are given as type and title, then the number of rows, then the cells as row,
    // column and text, with rows and columns counted from 0.
    load(QStringLiteral("Budget"),
        storedTable({ { 1, "Item" }, { 2, "Cost" } }, 1, { { 0, 0, "Pens" }, { 0, 1, "3" } }));
    QTemporaryDir dir;
    const QString path = dir.filePath("budget.html");
    ASSERT_TRUE(view()->writeHtmlFile(path, view()->title()));
    // The comparison is by bytes, so the UTF-8 byte order mark, the CR LF line ends and the order
    // of the attributes all count. The corner cell has no grey background, while the column titles
    // and the row number do.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "<html><head>\r\n"
                                "<title>Budget</title>\r\n"
                                "</head>\r\n"
                                "<body BGCOLOR=#FFFFFF>\r\n"
                                "<h3>Budget</h3>\r\n"
                                "<table border=1 CELLPADDING=4>\r\n"
                                "<tr>\r\n"
                                "<th ALIGN=\"left\" VALIGN=\"top\"> </th>\r\n"
                                "<th ALIGN=\"center\" bgcolor=\"#DDDDDD\">Item</th>\r\n"
                                "<th ALIGN=\"center\" bgcolor=\"#DDDDDD\">Cost</th>\r\n"
                                "<tr>\r\n"
                                "<th ALIGN=\"left\" VALIGN=\"top\" bgcolor=\"#DDDDDD\">1</th>\r\n"
                                "<td ALIGN=\"left\" VALIGN=\"top\">Pens</td>\r\n"
                                "<td ALIGN=\"left\" VALIGN=\"top\">3</td>\r\n"
                                "<tr>\r\n"
                                "</table></html>\r\n";
    EXPECT_EQ(readAll(path), expected);
}

TEST_F(TableFrameTest, ThePageEscapesPeersTextsKeepsStoredNumbersAndShowsColours)
{
    // The helper numbers rows from 11 and cells from 1001 in the order listed, so "keep" is cell
    // 1003 in row 13. The relayed record below has to use those ids to reach it.
    load(QStringLiteral("<b>Plan</b>"),
        storedTable({ { 1, "A<B" } }, 3, { { 0, 0, "x < y & \"z\"" }, { 1, 0, "hide" }, { 2, 0, "keep" } }));
    // Yellow with the red font, as the room relays it.
    TableCellRecord coloured(QString(), QStringLiteral("keep"), 1003, 1, 13);
    // The first three bytes are the background and the last three the font. The page does not
    // write them as they stand: 255, 255, 87 is expected as #FFFFCC and 200, 0, 0 as #DD0000.
    const uint8_t style[6] = { 255, 255, 87, 200, 0, 0 };
    std::copy(style, style + 6, coloured.m_style);
    frame->model()->onCellUpdated(kItem, coloured);
    // Hiding the middle row has to drop its text and its number, while the third row stays 3 and
    // is not counted anew as 2.
    view()->setRowHidden(1, true);
    const QString page = view()->toHtml(view()->title());
    EXPECT_TRUE(page.contains("<title>&lt;b&gt;Plan&lt;/b&gt;</title>")) << page.toStdString();
    EXPECT_TRUE(page.contains(">A&lt;B</th>"));
    EXPECT_TRUE(page.contains(">x &lt; y &amp; &quot;z&quot;</td>"));
    EXPECT_FALSE(page.contains("hide"));
    EXPECT_TRUE(page.contains("bgcolor=\"#DDDDDD\">1</th>"));
    EXPECT_FALSE(page.contains("bgcolor=\"#DDDDDD\">2</th>"));
    EXPECT_TRUE(page.contains("bgcolor=\"#DDDDDD\">3</th>"));
    EXPECT_TRUE(
        page.contains("<td ALIGN=\"left\" VALIGN=\"top\" bgcolor=\"#FFFFCC\" style=\"color:#DD0000\">keep</td>"));
}

TEST_F(TableFrameTest, SavingWhereNoFileCanBeWrittenShowsTheMessage)
{
    load(QStringLiteral("Budget"), storedTable({ { 1, "Item" } }, 1, {}));
    QTemporaryDir dir;
    // The process may be root: a folder of the proc file system takes no file from anybody.
    const QString path = QStringLiteral("/proc/budget.html");
    // The click opens the save dialog; the test then fills it in and calls onSaveFilesSelected
    // itself, so no user has to accept it.
    QTest::mouseClick(frame->saveButton(), Qt::LeftButton);
    QtSaveAsDialog* dialog = view()->saveDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->defaultSuffix(), "html");
    // The suggested file name is made from the table's title, here "Budget".
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith("/Budget.html"))
        << dialog->selectedFiles().value(0).toStdString();
    dialog->setDirectory(QStringLiteral("/proc"));
    dialog->selectFile(QStringLiteral("budget.html"));
    // Confirms the dialog really points into /proc; otherwise the failure checked next could have
    // another cause.
    ASSERT_EQ(dialog->selectedFiles(), QStringList { path });
    view()->onSaveFilesSelected();
    EXPECT_EQ(
        takeMessage().toStdString(), QStringLiteral("The table could not be saved as %1.").arg(path).toStdString());
    dialog->close();
    // A folder that takes it: the file is written.
    const QString good = dir.filePath("budget.html");
    QTest::mouseClick(frame->saveButton(), Qt::LeftButton);
    view()->saveDialog()->setDirectory(dir.path());
    view()->saveDialog()->selectFile(QStringLiteral("budget.html"));
    view()->onSaveFilesSelected();
    EXPECT_TRUE(takeMessage().isEmpty());
    EXPECT_TRUE(readAll(good).startsWith("\xEF\xBB\xBF<html>"));
    view()->saveDialog()->close();
    // Without the export permission nothing is written.
    QFile::remove(good);
    // Only Print is left. The slot is called directly, which shows that the right is checked when
    // the file is about to be written and not just when the button is pressed.
    grant(room, { RoomPermission::Print });
    view()->onSaveFilesSelected();
    EXPECT_EQ(takeMessage(), "Sorry, you do not have permission to do this right now.");
    EXPECT_FALSE(QFile::exists(good));
}

TEST_F(TableFrameTest, PrintingHandsTheWrittenFileToTheDesktopAndNothingWhenItCannotBeWritten)
{
    load(QStringLiteral("Budget"), storedTable({ { 1, "Item" } }, 1, { { 0, 0, "Pens" } }));
    UrlCatcher catcher;
    // Takes file addresses away from the desktop, so the test can count them and no browser opens.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QTemporaryDir home;
    // HOME is changed after the frame was built, so the folder has to be looked up at the time of
    // the click.
    qputenv("HOME", home.path().toLocal8Bit());
    QTest::mouseClick(frame->printButton(), Qt::LeftButton);
    const QString path = home.filePath("palvektabledata.html");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0], QUrl::fromLocalFile(path));
    EXPECT_TRUE(readAll(path).contains("<td ALIGN=\"left\" VALIGN=\"top\">Pens</td>"));
    EXPECT_TRUE(takeMessage().isEmpty());

    // A folder in the file's place: no address goes out, a message names the file.
    QTemporaryDir blocked;
    // A folder with the file's name stops the write even for root, which mere file permissions
    // would not.
    ASSERT_TRUE(QDir(blocked.path()).mkdir("palvektabledata.html"));
    qputenv("HOME", blocked.path().toLocal8Bit());
    frame->printButton()->click();
    EXPECT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(takeMessage(),
        QStringLiteral("The table could not be written to %1 for printing.")
            .arg(blocked.filePath("palvektabledata.html")));
}

TEST_F(TableFrameTest, TheToolBarFollowsTheScreenScale)
{
    frame->applyScaleFactor(1.0);
    for (QToolButton* button : frame->toolButtons())
        EXPECT_EQ(button->size(), QSize(28, 28)) << button->accessibleName().toStdString();
    frame->applyScaleFactor(2.0);
    EXPECT_EQ(frame->iconLabel()->size(), QSize(56, 56));
    // The loops pass on an empty list without checking a button, so the count is asserted as well.
    ASSERT_EQ(frame->toolButtons().size(), 8);
    for (QToolButton* button : frame->toolButtons())
        EXPECT_EQ(button->size(), QSize(56, 56)) << button->accessibleName().toStdString();
    // The icons scale apart from the buttons: 44 is twice 22 and 32 is twice 16, inside buttons of
    // 56.
    EXPECT_EQ(frame->zoomInButton()->iconSize(), QSize(44, 44));
    EXPECT_EQ(frame->closeButton()->iconSize(), QSize(32, 32));
}

TEST_F(TableFrameTest, ControlsFollowThePermissionsAndTheMeetingRole)
{
    // The two halves cross rights and role: a participant with NavigateContent sees the close
    // button, and a presenter without it does not. Clearing the table goes the other way, with the
    // presenter, and editing follows TableCells.
    grant(room, { RoomPermission::TableCells, RoomPermission::NavigateContent });
    room.setMeetingRole(MeetingRoleParticipant);
    frame->applyPermissions();
    // The frame is not shown in this test, so isVisible would be false for every control;
    // isVisibleTo asks whether the button would show if the frame did.
    EXPECT_FALSE(frame->printButton()->isVisibleTo(frame.get()));
    EXPECT_FALSE(frame->saveButton()->isVisibleTo(frame.get()));
    EXPECT_FALSE(frame->clearTableButton()->isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->closeButton()->isVisibleTo(frame.get()));
    EXPECT_NE(view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    grant(room, { RoomPermission::Print, RoomPermission::Export });
    room.setMeetingRole(MeetingRolePresenter);
    frame->applyPermissions();
    EXPECT_TRUE(frame->printButton()->isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->clearTableButton()->isVisibleTo(frame.get()));
    EXPECT_FALSE(frame->closeButton()->isVisibleTo(frame.get()));
    EXPECT_EQ(view()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

} // namespace
