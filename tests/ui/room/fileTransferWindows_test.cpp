// Two room windows over the loopback room server pass files: A sends to B, B accepts into a folder and
// the files arrive whole; a third participant's link sees none of it; B without the permission to take
// files refuses on the wire and A reads the decline; A's cancel mid-file removes B's partial file.
#include "contentLoopbackSupport.h"
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "support/logCapture.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/fileTransferDlg.h"
#include "ui/foundation/theme.h"
#include "ui/room/roomFileTransfer.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Drives sending and receiving dialogs of two room windows in one process and checks both ends of
// a transfer. A test calls enterBoth first, which fixes the rights of A and B and waits until each
// window lists the other. A's transfer starts from paths handed to the room or from the tool-bar
// button; clicking the dialog's action button makes the offer, and B accepts when its dialog is
// given a folder. Steps that cross the server are polled with runUntil. Results are read from the
// disk, the labels, the log and the server's record of transfer messages.
QByteArray randomBytes(int n)
{
    QByteArray bytes(n, '\0');
    // bounded(256) yields 0 to 255, so zero bytes and line ends can occur: a transfer that treated
    // the data as text would change it.
    for (int i = 0; i < n; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Returns the path it was given so that a list of files can be written inline in the call that
// sends them. The file closes when the function returns, so its bytes are on disk before a
// transfer opens it.
QString put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // QString cannot do.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

class FileTransferWindowsTest : public TwoContentWindowsTest<LoopbackRoomWindow> {
protected:
    // A fatal assertion in here leaves this helper only, not the test, which is why the callers
    // look at HasFatalFailure straight after it.
    void enterBoth(bool receiverTakesFiles = true)
    {
        const QByteArray bPermissions = receiverTakesFiles
            ? permissionBytes({ RoomPermission::ContentPanel, RoomPermission::ReceiveFiles })
            : permissionBytes({ RoomPermission::ContentPanel });
        ASSERT_NO_FATAL_FAILURE(enterSeeded({},
            permissionBytes({ RoomPermission::ContentPanel, RoomPermission::SendFiles, RoomPermission::ReceiveFiles }),
            bPermissions));
        // For B the wait names ContentPanel, the right it holds in both variants; a wait for
        // ReceiveFiles would run out when receiverTakesFiles is false.
        ASSERT_NO_FATAL_FAILURE(waitForPermissions(RoomPermission::SendFiles, RoomPermission::ContentPanel));
        // The tests name the other person by user id and expect his name in titles and messages,
        // so both lists must be filled before a transfer starts.
        ASSERT_TRUE(runUntil([&] { return a()->hasUser(kTwoClientSecondUser) && b()->hasUser(kTwoClientFirstUser); }));
        ASSERT_TRUE(source.isValid());
        ASSERT_TRUE(target.isValid());
    }
    // Finds the action by its label, mnemonic ampersand included; null when no action carries
    // exactly that text.
    static QAction* transferButton(LoopbackRoomWindow* w)
    {
        for (QAction* action : w->findChildren<QAction*>())
            if (action->text() == QStringLiteral("Transfer &file"))
                return action;
        return nullptr;
    }
    // QIcon has no comparison of its own, so both icons are rendered at 16 pixels and the images
    // compared.
    static bool shows(QAction* button, int themeImage)
    {
        return button->icon().pixmap(16).toImage() == QIcon(themeImagePath(themeImage)).pixmap(16).toImage();
    }
    // Looks through the top-level widgets of the whole application, so choosers of A and B both
    // count. Hidden ones are left out: a closed dialog can live on until its deletion is
    // processed.
    static QList<QFileDialog*> openChoosers()
    {
        QList<QFileDialog*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* chooser = qobject_cast<QFileDialog*>(w); chooser && chooser->isVisible())
                out << chooser;
        return out;
    }
    // Null for no dialog and also for two or more, so a wait for a non-null result also fails when
    // a transfer opens twice.
    static FileTransferDlg* only(LoopbackRoomWindow* w)
    {
        const QList<FileTransferDlg*> open = w->fileTransfer().dialogs();
        return open.size() == 1 ? open[0] : nullptr;
    }
    // A reads from source and B writes to target. Both windows share one disk, so with a single
    // folder an arriving file would meet the one being sent under the same name.
    QTemporaryDir source;
    QTemporaryDir target;
};

TEST_F(FileTransferWindowsTest, FilesArriveWholeInTheChosenFolder)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    // Set up before the send, so that the message about the missing file is counted.
    testsupport::LogCapture log;
    const QByteArray big = randomBytes(40 * 1024);
    // gone.txt is named but never written: the transfer must log it, leave it out and still
    // deliver the other two.
    a()->startSendingFiles(kTwoClientSecondUser,
        { put(source.filePath(QStringLiteral("big.bin")), big), put(source.filePath(QStringLiteral("empty.txt")), {}),
            source.filePath(QStringLiteral("gone.txt")) },
        true);
    FileTransferDlg* sending = nullptr;
    ASSERT_TRUE(runUntil([&] { return (sending = only(a())) != nullptr; }));
    QTest::mouseClick(sending->actionButton(), Qt::LeftButton);
    FileTransferDlg* receiving = nullptr;
    ASSERT_TRUE(runUntil([&] { return (receiving = only(b())) != nullptr; }));
    // 40 * 1024 is 40960 bytes, shown as 40 KB; the empty file and the missing one add nothing to
    // the sum.
    EXPECT_EQ(receiving->titleText(), QStringLiteral("Files from: Cara Test  Transfer size 40 KB"));
    // isVisibleTo asks whether the label would show inside its dialog, whatever the state of the
    // dialog itself.
    EXPECT_TRUE(receiving->warningLabel()->isVisibleTo(receiving));
    receiving->onDirectory(target.path());
    // Each side closes its dialog in its own time. Waiting for both means B is done with the files
    // before they are read; the two dialog pointers are not used after this.
    ASSERT_TRUE(
        runUntil([&] { return a()->fileTransfer().dialogs().isEmpty() && b()->fileTransfer().dialogs().isEmpty(); }));
    QFile arrived(target.filePath(QStringLiteral("big.bin")));
    ASSERT_TRUE(arrived.open(QIODevice::ReadOnly));
    EXPECT_EQ(arrived.readAll(), big);
    // Existence is tested separately, because QFileInfo reports size 0 for a missing file too.
    EXPECT_TRUE(QFileInfo::exists(target.filePath(QStringLiteral("empty.txt"))));
    EXPECT_EQ(QFileInfo(target.filePath(QStringLiteral("empty.txt"))).size(), 0);
    EXPECT_EQ(log.count(QStringLiteral("Failed to open file.")), 1);
    // Both closed without a message box.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<VDialog*>(w) && w->isVisible()) << w->objectName().toStdString();
    // The room relayed every message to its recipient only.
    for (const auto& seen : server().fileTransfersSeen())
        EXPECT_NE(seen.recipient, seen.userId);
}

TEST_F(FileTransferWindowsTest, AReceiverWithoutPermissionDeclinesOnTheWire)
{
    enterBoth(false);
    if (HasFatalFailure())
        return;
    testsupport::LogCapture log;
    a()->startSendingFiles(kTwoClientSecondUser, { put(source.filePath(QStringLiteral("a.txt")), "a") }, true);
    FileTransferDlg* sending = nullptr;
    ASSERT_TRUE(runUntil([&] { return (sending = only(a())) != nullptr; }));
    QTest::mouseClick(sending->actionButton(), Qt::LeftButton);
    // A's dialog stays open to show the answer, so its labels can still be read here.
    ASSERT_TRUE(runUntil(
        [&] { return sending->countLabel()->text() == QStringLiteral("Dev Test has declined your file transfer."); }));
    // The decline has come back from B by now, so B has already dealt with the offer and the empty
    // list is not merely an early look.
    EXPECT_TRUE(b()->fileTransfer().dialogs().isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("does not have permission to recieve file transfers.")), 1);
    EXPECT_EQ(sending->cancelButton()->text(), QStringLiteral("Close"));
}

TEST_F(FileTransferWindowsTest, ACancelMidFileRemovesThePartialFile)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    // At 2000000 bytes the transfer is far from done when the cancel comes: 32000 bytes are 1.6
    // percent of it.
    a()->startSendingFiles(
        kTwoClientSecondUser, { put(source.filePath(QStringLiteral("two.bin")), randomBytes(2000000)) }, true);
    FileTransferDlg* sending = nullptr;
    ASSERT_TRUE(runUntil([&] { return (sending = only(a())) != nullptr; }));
    QTest::mouseClick(sending->actionButton(), Qt::LeftButton);
    FileTransferDlg* receiving = nullptr;
    ASSERT_TRUE(runUntil([&] { return (receiving = only(b())) != nullptr; }));
    // Turns null if the dialog is deleted during the wait, so the condition below reads false and
    // does not touch a dead object.
    QPointer<FileTransferDlg> watched = receiving;
    receiving->onDirectory(target.path());
    ASSERT_TRUE(runUntil([&] { return watched && watched->transferred() >= 32000; }));
    QTest::mouseClick(sending->cancelButton(), Qt::LeftButton);
    VDialog* notice = nullptr;
    // Both conditions must hold in one pass: the message is up and B's dialog is gone. The file is
    // looked for only after that.
    ASSERT_TRUE(runUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
                notice = d;
        return notice != nullptr && b()->fileTransfer().dialogs().isEmpty();
    }));
    EXPECT_EQ(notice->text(), QStringLiteral("File transfer cancelled by Cara Test"));
    notice->close();
    EXPECT_FALSE(QFileInfo::exists(target.filePath(QStringLiteral("two.bin"))));
}

// Takes the first visible VDialog of the whole application, so a test has to close one message
// before it waits for the next.
VDialog* shownMessage()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

TEST_F(FileTransferWindowsTest, TheLimitIsCheckedBeforeAnythingIsOffered)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    // Two people and nobody selected: the other one.
    EXPECT_EQ(a()->fileTransfer().chooseTarget(QModelIndex()), kTwoClientSecondUser);
    EXPECT_EQ(b()->fileTransfer().chooseTarget(QModelIndex()), kTwoClientFirstUser);
    // onFilesChosen receives paths alone; the person they go to must have been set beforehand.
    a()->fileTransfer().setTarget(kTwoClientSecondUser);
    // 2000 bytes appear as 1 KB in the messages below: 2000 / 1024 is 1.95, cut down to the whole
    // number.
    const QString file = put(source.filePath(QStringLiteral("two.bin")), QByteArray(2000, 'z'));
    struct Case {
        uint64_t maximum;
        const char* text; // empty: the transfer opens
    };
    // The order counts: 0 is the limit before the server has set one, so it must come first. It
    // allows nothing, it does not mean unlimited. Then 2000 bytes exceed 1000 and fit into 5000.
    const Case cases[] = {
        { 0, "Sorry, this transfer (1 KB) would exceed the limit. The maximum size of a file transfer is 0 bytes." },
        { 1000,
            "Sorry, this transfer (1 KB) would exceed the limit. The maximum size of a file transfer is 1000 bytes." },
        { 5000, "" },
    };
    for (const Case& c : cases) {
        if (c.maximum) {
            server().setMaxFileTransferSize(kTwoClientRoom, c.maximum);
            ASSERT_TRUE(runUntil([&] { return a()->maxFileTransferSize() == c.maximum; }));
        }
        a()->fileTransfer().onFilesChosen({ file });
        if (*c.text) {
            VDialog* message = nullptr;
            ASSERT_TRUE(runUntil([&] { return (message = shownMessage()) != nullptr; })) << c.maximum;
            EXPECT_EQ(message->text(), QString::fromUtf8(c.text));
            message->close();
            // What the closing posted has run: a dialog it would open is there now.
            QCoreApplication::sendPostedEvents();
            // Outside an event loop the plain call leaves deferred deletions waiting, so they are
            // asked for by type.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(a()->fileTransfer().dialogs().isEmpty()) << c.maximum;
        } else {
            ASSERT_TRUE(runUntil([&] { return a()->fileTransfer().dialogs().size() == 1; }));
            EXPECT_EQ(a()->fileTransfer().dialogs()[0]->recipientId(), kTwoClientSecondUser);
        }
    }
    // The last case opened a dialog, but nobody clicked its action button, so not even that one
    // has sent an offer.
    EXPECT_TRUE(server().fileTransfersSeen().isEmpty());
}

// The tool-bar button: in a room of two it needs no selection, opens the room's one chooser with its busy
// picture, is checked while the transfer is open and idle again once it closes or the chooser is cancelled.
TEST_F(FileTransferWindowsTest, TheButtonChoosesFilesForTheOtherOneAndShowsTheTransfer)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    QAction* button = transferButton(a());
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    EXPECT_TRUE(shows(button, 37));

    // With the initial limit of 0 even the five bytes of note.txt would be refused.
    server().setMaxFileTransferSize(kTwoClientRoom, 1000);
    ASSERT_TRUE(runUntil([&] { return a()->maxFileTransferSize() == 1000; }));

    // Cancelled: nothing is offered and the button is idle again.
    button->trigger();
    ASSERT_TRUE(runUntil([&] { return openChoosers().size() == 1; }));
    EXPECT_TRUE(shows(button, 38));
    button->trigger();
    EXPECT_EQ(openChoosers().size(), 1) << "one chooser per room";
    openChoosers()[0]->reject();
    ASSERT_TRUE(runUntil([&] { return openChoosers().isEmpty(); }));
    EXPECT_TRUE(shows(button, 37));
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(a()->fileTransfer().dialogs().isEmpty());

    // Chosen: the offer goes to B, and the button is checked until both dialogs close.
    const QString file = put(source.filePath(QStringLiteral("note.txt")), "hello");
    button->trigger();
    ASSERT_TRUE(runUntil([&] { return openChoosers().size() == 1; }));
    QFileDialog* chooser = openChoosers()[0];
    chooser->setDirectory(source.path());
    chooser->selectFile(file);
    // accept is protected in QFileDialog but public in QDialog; the call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog*>(chooser)->accept();
    FileTransferDlg* sending = nullptr;
    ASSERT_TRUE(runUntil([&] { return (sending = only(a())) != nullptr; }));
    EXPECT_EQ(sending->recipientId(), kTwoClientSecondUser);
    EXPECT_TRUE(button->isChecked());
    // Clicking the checked button neither unchecks it nor opens a second transfer.
    button->trigger();
    // Triggering a checkable action flips it first, so the room has to set the check mark back
    // while the transfer is open.
    EXPECT_TRUE(button->isChecked());
    QTest::mouseClick(sending->actionButton(), Qt::LeftButton);
    FileTransferDlg* receiving = nullptr;
    ASSERT_TRUE(runUntil([&] { return (receiving = only(b())) != nullptr; }));
    // An incoming transfer marks the receiver's button as well, not just the sender's.
    EXPECT_TRUE(transferButton(b())->isChecked());
    receiving->onDirectory(target.path());
    ASSERT_TRUE(
        runUntil([&] { return a()->fileTransfer().dialogs().isEmpty() && b()->fileTransfer().dialogs().isEmpty(); }));
    QFile arrived(target.filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(arrived.open(QIODevice::ReadOnly));
    EXPECT_EQ(arrived.readAll(), QByteArray("hello"));
    for (LoopbackRoomWindow* w : { a(), b() }) {
        EXPECT_FALSE(transferButton(w)->isChecked());
        EXPECT_TRUE(shows(transferButton(w), 37));
    }
}

// A person the room lists without the right to take files is refused before any chooser opens.
TEST_F(FileTransferWindowsTest, APersonWhoCannotTakeFilesIsRefusedBeforeChoosing)
{
    enterBoth(false);
    if (HasFatalFailure())
        return;
    // A must hold B's permissions before the click. ContentPanel, which B does have, shows that
    // the list has arrived, so the missing ReceiveFiles is a real denial and not a record still
    // empty.
    ASSERT_TRUE(runUntil([&] {
        const UserRecord* other = a()->findUser(kTwoClientSecondUser);
        return other && other->hasPermission(RoomPermission::ContentPanel);
    })) << "A sees what the room lists of B: "
        << [&] {
               const UserRecord* other = a()->findUser(kTwoClientSecondUser);
               return other ? QByteArray(
                          reinterpret_cast<const char*>(other->m_permissions.data()), other->m_permissions.count())
                                  .toHex()
                                  .toStdString()
                            : std::string("none");
           }();
    transferButton(a())->trigger();
    VDialog* message = nullptr;
    ASSERT_TRUE(runUntil([&] { return (message = shownMessage()) != nullptr; }));
    EXPECT_EQ(message->text(), QStringLiteral("Sorry, the selected user is not able to receive file transfers."));
    EXPECT_TRUE(openChoosers().isEmpty());
    EXPECT_TRUE(shows(transferButton(a()), 37));
    message->close();
    EXPECT_TRUE(server().fileTransfersSeen().isEmpty());
}

} // namespace
