// The room window's share commands against a window whose sent messages are recorded: the refusal on
// Wayland, the share menu under the share button, the permission, the share and snapshot controls during
// a share and after it, and the button that brings other participants' share windows to the front.
#include "contentTreeSupport.h"
#include "protocol/roomOpcodes.h"
#include "protocol/roomTheme.h"
#include "roomWidgetFixture.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/msgBytes.h"
#include "support/pictureBytes.h"
#include "support/runUntil.h"
#include "support/scaledRuns.h"
#include "ui/foundation/arrowTooltip.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/roomExportNotice.h"
#include "ui/room/roomSharing.h"
#include "ui/sharing/giveCtrlDlg.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/shareRegionWidget.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// The tests count this line in the captured log, so its text must match what the room logs
// character for character.
const QString kWaylandLine = QStringLiteral("ERROR: Wayland detected-Screen capture is not going to work!!");

// Brings both sides of a picture comparison to one size and one pixel format, because QImage's
// equality can fail on a difference in format alone.
QImage iconPicture(const QIcon& icon)
{
    return icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Loads the file through QIcon as well, so the expected picture goes through the same scaling as
// the button's icon before the two are compared.
QImage filePicture(const QString& file)
{
    return iconPicture(QIcon(QStringLiteral(":sharedWidgets/images/room/") + file));
}

// Hidden dialogs count too: topLevelWidgets() lists them and there is no visibility check here. A
// second notice that was made but not shown would still raise the number.
int waylandNotices()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w))
            n += d->text().contains(QLatin1String("Wayland")) ? 1 : 0;
    return n;
}

// Each test starts with an exposed room window outside Wayland. A test that needs a fresh window
// for each of its cases calls make() again, which first takes the old one down.
class ShareCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment belongs to the whole process, so it is cleared before the room is built.
        // The one Wayland test sets the variable itself.
        qunsetenv("XDG_SESSION_TYPE");
        gProductName = QStringLiteral("Palvek");
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // Last on purpose: a failed ASSERT in make() returns only from make(), and gtest then
        // skips the test body because SetUp had a fatal failure.
        make();
    }
    // A share frame outlives the window until its deferred deletion: it goes first.
    void dropRoom()
    {
        // The first call comes from SetUp, when there is no room yet, hence the null check. The
        // session must end before the flush below, so that a frame handed to deferred deletion
        // goes in that flush.
        if (room && room->sharing().isShareSessionOpen())
            room->sharing().endShareSession();
        // A null receiver with this event type delivers the pending deferred deletions of all
        // objects at once. Test code runs outside an event loop, where they would otherwise stay
        // queued.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        room.reset();
    }
    // Replaces the room. The old one goes first, so two rooms are not alive on the same host and
    // model at once.
    void make()
    {
        dropRoom();
        room = std::make_unique<ContentRoom>(&host, &model);
        room->resize(1100, 700);
        room->show();
        // The tests read visibility and global positions, which mean little until the window
        // system has shown the window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    }
    void TearDown() override
    {
        // Repeated here because a failed ASSERT can leave a test early with the variable still
        // set, and the next test would then be refused its shares.
        qunsetenv("XDG_SESSION_TYPE");
        // Must come before the sweep below. The room is a top-level widget owned by a unique_ptr,
        // and the sweep would otherwise delete it a first time.
        dropRoom();
        // Uses deleteLater() rather than delete: one top-level widget may own another in the same
        // list, and a direct delete would leave a dangling pointer for a later step of the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Hides the menus and leaves them alive, because the room goes on using its share menu after
    // this call.
    void closeMenus()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w))
                menu->hide();
    }
    // Model and host are declared before the room, which holds pointers to them. Members are
    // destroyed in reverse order, so the room goes first.
    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<ContentRoom> room;
};

// Covers both ways to the commands: called directly they are refused, and in the actions menu
// their submenus are there but disabled.
TEST_F(ShareCommandTest, OnWaylandNothingSharesTheLineIsLoggedAndOneNoticeShows)
{
    // Set after SetUp has built the room, so the test passes only if the session type is looked at
    // when a command runs and not just at construction.
    qputenv("XDG_SESSION_TYPE", "wayland");
    // With both permissions granted, a refusal can come only from the Wayland check.
    room->grant({ RoomPermission::Share, RoomPermission::Snapshots });
    testsupport::LogCapture log;
    // The snap button's notice first: the share commands show no second one.
    room->onSnapButton();
    ASSERT_TRUE(room->waylandNoticeShown());
    room->toggleShare();
    room->toggleShare();
    // Two lines for the two toggleShare() calls, while the number of notices stays at one.
    EXPECT_EQ(log.count(kWaylandLine), 2) << log.text().toStdString();
    EXPECT_EQ(waylandNotices(), 1);
    EXPECT_FALSE(room->sharing().isShareSessionOpen());
    // The menu may not have been made at all, or may exist unseen; both count as not opened.
    EXPECT_FALSE(room->sharing().shareMenu() && room->sharing().shareMenu()->isVisible());

    room->sharing().aboutToShowActionsMenu();
    ASSERT_NE(room->shareScreenAction()->menu(), nullptr);
    EXPECT_FALSE(room->shareScreenAction()->menu()->isEnabled());
    ASSERT_NE(room->snapScreenAction()->menu(), nullptr);
    EXPECT_FALSE(room->snapScreenAction()->menu()->isEnabled());
    EXPECT_EQ(waylandNotices(), 1);
}

// Opening the menu only offers the choices: the share session must still be closed afterwards.
TEST_F(ShareCommandTest, TheShareMenuOpensUnderTheButton36PixelsIn)
{
    room->grant({ RoomPermission::Share });
    room->shareButton()->show();
    ASSERT_TRUE(room->shareButton()->isVisible());
    room->toggleShare();
    ASSERT_NE(room->sharing().shareMenu(), nullptr);
    ASSERT_TRUE(room->sharing().shareMenu()->isVisible());
    // The expected corner is the button's own point (36, height) in global coordinates. For a
    // button 40 pixels high at (500, 100) that is (536, 140): 36 pixels in from the left edge,
    // level with the bottom edge.
    EXPECT_EQ(room->sharing().shareMenu()->pos(),
        room->shareButton()->mapToGlobal(QPoint(36, room->shareButton()->height())));
    EXPECT_FALSE(room->sharing().isShareSessionOpen());
    closeMenus();

    // Off Wayland the actions menu gets the share menu, enabled with its action.
    room->sharing().aboutToShowActionsMenu();
    // Both places use one and the same menu object, so it has to come back enabled here.
    EXPECT_EQ(room->shareScreenAction()->menu(), room->sharing().shareMenu());
    EXPECT_TRUE(room->sharing().shareMenu()->isEnabled());
}

// The remote control share opens without the Share permission, and the table pins that down next
// to the two commands that are refused without it.
TEST_F(ShareCommandTest, TheDesktopAndRegionSharesNeedThePermissionTheRemoteControlShareDoesNot)
{
    const struct {
        const char* what;
        // A pointer to member lets one loop run the different commands; it is called on the room's
        // sharing object below.
        void (RoomSharing::*command)();
        bool granted;
        bool shares;
    } cases[] = {
        { "desktop, no permission", &RoomSharing::shareDesktop, false, false },
        { "region, no permission", &RoomSharing::shareRegion, false, false },
        { "remote control, no permission", &RoomSharing::shareDesktopForRemoteControl, false, true },
        { "desktop", &RoomSharing::shareDesktop, true, true },
        { "region", &RoomSharing::shareRegion, true, true },
    };
    for (const auto& c : cases) {
        // A new room for each case, so that a permission granted earlier does not carry over.
        make();
        if (c.granted)
            room->grant({ RoomPermission::Share });
        (room->sharing().*c.command)();
        // The session, the checked share button and the disabled snap button have to change
        // together. A refused command must leave all three as they were.
        EXPECT_EQ(room->sharing().isShareSessionOpen(), c.shares) << c.what;
        EXPECT_EQ(room->shareButton()->isChecked(), c.shares) << c.what;
        EXPECT_EQ(room->snapButton()->isEnabled(), !c.shares) << c.what;
        if (room->sharing().isShareSessionOpen())
            room->sharing().endShareSession();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The choice of a screen is skipped when there is only one, so the click goes straight to a
// desktop share.
TEST_F(ShareCommandTest, WithOneScreenTheDesktopMenuSharesAtOnce)
{
    // The private display has one screen; with two the menu would choose.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    room->grant({ RoomPermission::Share });
    room->sharing().onClickedShareButton();
    EXPECT_TRUE(room->sharing().isShareSessionOpen());
    ASSERT_NE(room->sharing().shareRegionWidget(), nullptr);
    // Both desktop and region shares have a frame widget; the mode tells which of the two was
    // started.
    EXPECT_TRUE(room->sharing().shareRegionWidget()->isDesktopMode());
    // The button's second click ends it.
    room->sharing().onClickedShareButton();
    EXPECT_FALSE(room->sharing().isShareSessionOpen());
}

// The share starts from a known window state and the window is minimised during it, so the end has
// something to undo.
TEST_F(ShareCommandTest, DuringAShareTheSnapControlsRestAndTheEndRestoresControlsAndWindow)
{
    const struct {
        bool maximised;
        Qt::WindowStates after;
    } cases[] = { { true, Qt::WindowMaximized }, { false, Qt::WindowNoState } };
    for (const auto& c : cases) {
        make();
        room->grant({ RoomPermission::Share, RoomPermission::Snapshots });
        // Has to be set before toggleShare(), which takes note of the state to restore.
        room->setWindowState(c.maximised ? Qt::WindowMaximized : Qt::WindowNoState);
        // The menu's opening remembers the window's state.
        room->toggleShare();
        closeMenus();
        // Called directly in place of the menu entry; the menu was opened only so that the window
        // state was noted.
        room->sharing().shareRegion();
        ASSERT_TRUE(room->sharing().isShareSessionOpen()) << c.maximised;
        EXPECT_TRUE(room->shareButton()->isChecked());
        EXPECT_FALSE(room->snapButton()->isEnabled());
        EXPECT_FALSE(room->snapScreenAction()->isEnabled());
        EXPECT_FALSE(room->snapMenu()->isEnabled());
        EXPECT_EQ(iconPicture(room->snapButton()->icon()), filePicture(QStringLiteral("snap_dark.png")));
        // The actions menu offers the end of the share.
        room->sharing().aboutToShowActionsMenu();
        EXPECT_EQ(room->shareScreenAction()->menu(), room->stopSharingMenu());

        // Without this the window would still be in its first state at the end, and the last check
        // would pass even if nothing were restored.
        room->setWindowState(Qt::WindowMinimized);
        // The same command that opened the menu ends the share when a session is open.
        room->toggleShare();
        EXPECT_FALSE(room->sharing().isShareSessionOpen());
        EXPECT_FALSE(room->shareButton()->isChecked());
        EXPECT_TRUE(room->snapButton()->isEnabled());
        EXPECT_TRUE(room->snapScreenAction()->isEnabled());
        EXPECT_TRUE(room->snapMenu()->isEnabled());
        EXPECT_TRUE(room->shareScreenAction()->isEnabled());
        EXPECT_TRUE(room->shareButton()->isEnabled());
        EXPECT_EQ(iconPicture(room->snapButton()->icon()), filePicture(QStringLiteral("snap_v2.png")));
        EXPECT_EQ(iconPicture(room->shareButton()->icon()), filePicture(QStringLiteral("share_v2.png")));
        // windowState() can also carry the active flag, so only the minimised and maximised bits
        // are compared. Maximised plus active gives Qt::WindowMaximized, and a plain active window
        // gives Qt::WindowNoState.
        EXPECT_EQ(room->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), c.after) << c.maximised;
    }
}

// Runs the event loop for a while as the product's own loop does between a deferred deletion and its
// turn: timers fire, deferred deletions wait.
void runTimersKeepingDeferredDeletes(int ms)
{
    // processEvents() does not deliver deferred deletions posted at this loop level, which keeps
    // the frame alive here. QTest::qWait() would not do, since it delivers them itself.
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A frame can outlive its room by a few turns of the event loop, with a delay or a timer running.
// It must have let go of the room by then, whether the share was ended first or not.
TEST_F(ShareCommandTest, AShareFrameLeftBehindByItsDeletedRoomNeverReachesTheRoom)
{
    const struct {
        const char* what;
        void (RoomSharing::*command)();
        bool endFirst;
    } cases[] = {
        { "desktop ended, then the window deleted", &RoomSharing::shareDesktop, true },
        { "region ended, then the window deleted", &RoomSharing::shareRegion, true },
        { "window deleted during a desktop share", &RoomSharing::shareDesktop, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        make();
        room->grant({ RoomPermission::Share, RoomPermission::TransferControl });
        (room->sharing().*c.command)();
        ASSERT_TRUE(room->sharing().isShareSessionOpen());
        // A QPointer turns null when its object is deleted, so the checks below can tell a frame
        // that went with the room from one that is left behind.
        QPointer<ShareRegionWidget> frame = room->sharing().shareRegionWidget();
        ASSERT_TRUE(frame);
        // The start-up delay is running and the give-control dialog, which also speaks to the room, is open.
        frame->onStart();
        frame->onTransferControl();
        QPointer<QWidget> giveControl = frame->giveControlDialog();
        ASSERT_TRUE(giveControl);
        if (c.endFirst)
            room->sharing().endShareSession();
        // Resets the pointer directly: dropRoom() would end the session and flush the deletions
        // first, and the state under test would not arise.
        room.reset();
        // Both outcomes are accepted. The frame may go with its room, and if it stays the checks
        // inside apply.
        if (frame) {
            // Past the start-up delay and several capture ticks: ASan reports any use of the freed room.
            runTimersKeepingDeferredDeletes(ShareRegionWidget::kStartDelayMs + 400);
            ASSERT_TRUE(frame);
            EXPECT_FALSE(frame->captureTimer() && frame->captureTimer()->isActive());
            EXPECT_EQ(frame->host(), nullptr);
            EXPECT_FALSE(giveControl);
            // The tick and the end of the delay are called by hand on the orphaned frame: neither
            // may touch the room or start the capture timer again.
            frame->onTimer();
            frame->delayBegin();
            EXPECT_FALSE(frame->captureTimer() && frame->captureTimer()->isActive());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(frame);
    }
}

// Others' shares shown in windows of their own, as the room window opens them.
class ShareWindowsTest : public ShareCommandTest {
protected:
    // onStartVideo() takes the stream before the owner, findStream() the owner before the stream.
    // The result is null when no tile of that type is found, so the callers check it.
    MediaWidget* startShare(uint16_t stream, uint64_t owner, const QString& name)
    {
        room->onStartVideo(stream, owner, StreamDesktop, 0, name, 640, 480);
        return dynamic_cast<MediaWidget*>(room->findStream(owner, stream, 0));
    }
};

// Follows the button through one, two, one and no share windows. The menu exists only while there
// are two, so the test fetches it after the second share starts.
TEST_F(ShareWindowsTest, TheButtonNamesOneWindowListsTwoAndHidesWithNone)
{
    ASSERT_FALSE(room->shareWindowButton()->isVisible());
    MediaWidget* bea = startShare(31, 8, QStringLiteral("Bea"));
    ASSERT_NE(bea, nullptr);
    ASSERT_TRUE(bea->isWindow());
    const QString beaTitle = room->roomName() + QStringLiteral(" - Desktop sharing by Bea");
    EXPECT_EQ(bea->windowTitle(), beaTitle);
    EXPECT_TRUE(room->shareWindowButton()->isVisible());
    EXPECT_EQ(room->shareWindowButton()->menu(), nullptr);
    ASSERT_NE(room->sharing().shareWindowTip(), nullptr);
    EXPECT_TRUE(room->sharing().shareWindowTip()->isVisible());
    EXPECT_EQ(
        room->sharing().shareWindowTip()->textLabel()->text(), QStringLiteral("Bea is sharing in a separate window."));
    // While the bubble shows the button has no tooltip of its own; closing it gives the title back.
    EXPECT_TRUE(room->shareWindowButton()->toolTip().isEmpty());
    room->sharing().shareWindowTip()->close();
    // The slot is called by hand after close(), so the tooltip check does not depend on when the
    // closing is reported.
    room->sharing().onShareWindowToolTipClosed();
    EXPECT_EQ(room->shareWindowButton()->toolTip(), beaTitle);
    // The bubble sits under the tool bar, its right edge 40 pixels right of the button's centre.
    room->sharing().updateShareWindowMenu(true);
    const QPoint centre = room->shareWindowButton()->mapTo(room.get(), room->shareWindowButton()->rect().center());
    // QRect::right() is left plus width minus one, hence the added 1. With the centre at 900, a
    // bubble 240 wide starts at 700: right() is 939, and 940 equals 900 + 40. One pixel is left
    // for rounding.
    EXPECT_NEAR(room->sharing().shareWindowTip()->geometry().right() + 1, centre.x() + 40, 1);
    // The arrow is measured from the bubble's left edge: in a bubble 240 wide it stands at 211.
    EXPECT_EQ(room->sharing().shareWindowTip()->m_arrowX, room->sharing().shareWindowTip()->width() - 29);
    EXPECT_FALSE(testsupport::saveGrab(room.get(), QStringLiteral("shareWindows.bubble")).isEmpty());

    MediaWidget* cy = startShare(32, 9, QStringLiteral("Cy"));
    ASSERT_NE(cy, nullptr);
    QMenu* menu = room->shareWindowButton()->menu();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (QAction* a : menu->actions())
        entries << a->text();
    // The entries follow the order in which the shares started, with the common entry last. The
    // triggers below rely on this: index 0 is Bea's window and index 2 is all of them.
    EXPECT_EQ(entries,
        QStringList({ beaTitle, room->roomName() + QStringLiteral(" - Desktop sharing by Cy"),
            QStringLiteral("All share windows") }));
    EXPECT_EQ(room->sharing().shareWindowTip()->textLabel()->text(),
        QStringLiteral("Bea is sharing in a separate window.\nCy is sharing in a separate window."));
    room->sharing().shareWindowTip()->close();
    room->sharing().onShareWindowToolTipClosed();
    EXPECT_EQ(room->shareWindowButton()->toolTip(), QStringLiteral("Bring share windows to front"));

    // An entry brings its window to the front; a minimised one comes back normal.
    testsupport::LogCapture log;
    bea->setWindowState(Qt::WindowMinimized);
    menu->actions().at(0)->trigger();
    EXPECT_FALSE(bea->isMinimized());
    // The log names the stream first and then the owner. The searched text stops at the bracket,
    // before the part that depends on the room.
    EXPECT_EQ(log.count(QStringLiteral("restore remote share window [31, 8] in room[")), 1) << log.text().toStdString();
    EXPECT_EQ(log.count(QStringLiteral("bring remote share window to front [32, 9]")), 0);
    // Cy's window was not minimised, so its line says brought to front and not restored. The count
    // was 0 after Bea's entry and becomes 1 only now.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(log.count(QStringLiteral("bring remote share window to front [32, 9]")), 1);
    EXPECT_EQ(log.count(QStringLiteral("onShareWindowButtonMenuAction - action text = All share windows")), 1);

    // popup() returns at once, unlike exec(), so the test can go on to grab the open menu.
    menu->popup(room->shareWindowButton()->mapToGlobal(QPoint(0, room->shareWindowButton()->height())));
    EXPECT_FALSE(testsupport::saveGrab(menu, QStringLiteral("shareWindows.menu")).isEmpty());
    menu->hide();

    room->onStopVideo(31, 8);
    EXPECT_EQ(room->shareWindowButton()->menu(), nullptr);
    EXPECT_TRUE(room->shareWindowButton()->isVisible());
    room->onStopVideo(32, 9);
    EXPECT_FALSE(room->shareWindowButton()->isVisible());
    EXPECT_FALSE(room->sharing().shareWindowTip()->isVisible());
}

TEST(ShareCommandLook, TheShareWindowsButtonAndTheStopSharingMenuAtBothScales)
{
    // The body builds everything it needs itself, because it runs once for each scale. An ASSERT
    // that fails inside leaves only the lambda.
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        RoomTestModel model;
        RecordingRoomHost host;
        ContentRoom room(&host, &model);
        room.resize(1100, 700);
        room.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
        room.onStartVideo(31, 8, StreamDesktop, 0, QStringLiteral("Bea"), 640, 480);
        QCoreApplication::processEvents();
        ASSERT_TRUE(room.sharing().shareWindowTip() && room.sharing().shareWindowTip()->isVisible());
        EXPECT_FALSE(testsupport::saveGrab(&room, QStringLiteral("shareCommands.bubble")).isEmpty());
        QMenu* stop = room.stopSharingMenu();
        stop->popup(room.mapToGlobal(QPoint(100, 100)));
        // The menu may take a few turns of the event loop to appear, so the grab waits until it is
        // visible.
        ASSERT_TRUE(testsupport::runUntil([&] { return stop->isVisible(); }));
        EXPECT_FALSE(testsupport::saveGrab(stop, QStringLiteral("shareCommands.stopSharing")).isEmpty());
        stop->hide();
        // The share has a window of its own; stopping it and flushing the deletions clears it away
        // before the room leaves its scope.
        room.onStopVideo(31, 8);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

// Shared by the settings and the picture message, so both describe the image in the same form.
// Order and width of the fields are the wire format: changing one shifts everything read after it.
void writeImageHeader(ObjMsg& m, const QString& name, uint8_t kind)
{
    m.writeU64(0);
    m.writeU64(0);
    m.writeString(name);
    m.writeU64(1);
    m.writeU8(kind);
    m.writeU8(1);
    m.writeU8(0);
    m.writeU16(0);
    m.writeU16(0);
    m.writeString(QString());
}

TEST(ShareCommandLook, AThemedRoomWithItsLogoAtBothScales)
{
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        RoomTestModel model;
        RecordingRoomHost host;
        ContentRoom room(&host, &model);
        room.resize(1000, 680);
        room.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
        // The time in milliseconds gives each run its own file name, so a picture from an earlier
        // run does not pass for this one.
        const QString name = QStringLiteral("lookLogo%1.png").arg(QDateTime::currentMSecsSinceEpoch());
        ObjMsg settings(OP_ROOM_SETTINGS);
        settings.writeString(QStringLiteral("Plans"));
        settings.writeU8(0);
        settings.writeU64(0);
        settings.writeU16(10);
        settings.writeU64(100);
        settings.writeGuid(Guid());
        settings.writeGuid(Guid());
        settings.writeU16(0);
        settings.writeU64(0);
        settings.writeU16(1);
        writeImageHeader(settings, name, 2);
        settings.writeU16(1);
        // The last three values come back below as the background colour (30, 50, 80). The
        // explicit uint8_t gives the braced list one element type, which the loop needs.
        for (uint8_t v : { uint8_t(1), uint8_t(2), uint8_t(30), uint8_t(50), uint8_t(80) })
            settings.writeU8(v);
        room.onMessage(testsupport::receivedMsg(OP_ROOM_SETTINGS, testsupport::payloadBytes(settings)));
        QImage logo(160, 60, QImage::Format_RGB32);
        logo.fill(QColor(240, 200, 40));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        ObjMsg image(kOpThemeImage);
        writeImageHeader(image, name, 2);
        // The length goes before the bytes and must equal their number.
        image.writeU32(uint32_t(bytes.size()));
        image.writeBytes(bytes.constData(), int32_t(bytes.size()));
        // Sent after the settings, which have already announced an image of this name and kind.
        // Kind 2 ends up as the room's logo, as the next check shows.
        room.onMessage(testsupport::receivedMsg(kOpThemeImage, testsupport::payloadBytes(image)));
        ASSERT_FALSE(room.roomLogoImage().isNull());
        EXPECT_EQ(room.roomBackgroundColour(), QColor(30, 50, 80));
        EXPECT_TRUE(room.darkTheme());
        QCoreApplication::processEvents();
        EXPECT_FALSE(testsupport::saveGrab(&room, QStringLiteral("shareCommands.themedRoom")).isEmpty());
    });
}

// The room's logo and background are the server's bytes: decoded only up to the area a picture of a
// room may have, whatever they declare.
TEST(ShareCommands, ThemePicturesLargerThanTheAreaAreNotDecoded)
{
    RoomTestModel model;
    RecordingRoomHost host;
    ContentRoom room(&host, &model);
    for (const testsupport::ReceivedPictureCase& c : testsupport::picturesAroundTheArea(160, 60)) {
        // Logo and background are kept apart, so each case sends the same bytes once for each
        // kind.
        for (uint8_t kind : { RoomWidget::kThemeImageLogo, RoomWidget::kThemeImageBackground }) {
            ImageInfo image;
            image.name = QStringLiteral("theme.png");
            image.kind = kind;
            image.bytes = c.bytes;
            room.updateThemeImage(image);
        }
        // One room takes all the cases, so a refused picture must leave the image null even if an
        // earlier case had set one.
        EXPECT_EQ(room.roomLogoImage().isNull(), !c.shown) << c.name;
        EXPECT_EQ(room.roomBackgroundImage().isNull(), !c.shown) << c.name;
    }
}

TEST(ShareCommandLook, TheExportNoticeAtBothScales)
{
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        RoomTestModel model;
        RecordingRoomHost host;
        ContentRoom room(&host, &model);
        room.resize(1000, 680);
        room.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
        // Granted before the pane is opened, since the content panel has its own permission.
        room.grant({ RoomPermission::ContentPanel });
        if (!room.contentPaneOpen())
            room.onContentButton();
        room.exportNotice().onStatusChanged(1);
        QCoreApplication::processEvents();
        // isHidden() looks at the strip's own state, so this asks whether the status change showed
        // the strip.
        ASSERT_FALSE(room.exportNotice().strip()->isHidden());
        EXPECT_FALSE(testsupport::saveGrab(&room, QStringLiteral("shareCommands.exportNotice")).isEmpty());
    });
}

} // namespace
