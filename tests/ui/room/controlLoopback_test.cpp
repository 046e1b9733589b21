// Handing the shared desktop over between two room windows on the loopback servers, on a private Xvfb with
// a window manager: A shares the desktop with a probe window that logs the key and button presses it gets,
// and hands control to B through the share panel; B's clicks and keys on A's tile reach the probe through
// A's engine until A presses Escape. Then B asks for control and A says Yes, B pushes clipboard text, and
// a Wayland desktop refuses B's request.
#include "engine/inputPlayer.h"
#include "engine/vEngine.h"
#include "protocol/opcodes.h"
#include "roomLifecycleSupport.h"
#include "shareTicks.h"
#include "support/scaledRuns.h"
#include "support/testReceiver.h"
#include "twoClient/twoClientFixture.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/giveControlQuery.h"
#include "ui/room/roomRemoteControl.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/giveCtrlDlg.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/shareRegionWidget.h"
#include "ui/sharing/shareToolBar.h"

#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

// X11 last: its macros would rewrite names in the headers above.
#include "protocol/roomSend.h"
#include "store/permissionIds.h"
#include "ui/sharing/x11Probes.h"

using namespace roomtest;

namespace {

using testsupport::runOnDesktop;

const QString kDesktop = QStringLiteral("1280x800");
constexpr uint64_t kA = kTwoClientSecondUser; // shares
constexpr uint64_t kB = kTwoClientFirstUser; // controls
const QRect kProbePlace(120, 120, 400, 300);

// A room window whose input messages are counted as it sends them.
class ControlWindow : public RoomWidget {
public:
    ControlWindow(RoomWindowHost* host, MgrModel* manager, uint64_t userId, const QString& name)
        : RoomWidget(2, host, manager, userId, name, 0, -1)
    {
        auto* probe = new TestReceiver;
        engine()->postMsg(new VThreadMsg(0, probe));
        probe->waitForMessages(1);
        probe->release();
    }
    ~ControlWindow() override { detachFromEngine(); }
    void send(ObjMsg* msg, SendFlag flag, SendStream stream) override
    {
        if (msg && msg->opcode() == OP_MOUSE_INPUT)
            ++mouseSent;
        RoomWidget::send(msg, flag, stream);
    }
    int mouseSent = 0;
};

class ControlPair {
public:
    ControlPair()
        : fixture([] { return std::unique_ptr<VClientManager>(new WindowLinkModel); },
            [this](VClientManager* session, uint64_t userId) -> VClientRoom* {
                auto* w = new ControlWindow(&host, static_cast<MgrModel*>(session), userId,
                    userId == kA ? QStringLiteral("Ann Sharer") : QStringLiteral("Bob Helper"));
                (userId == kA ? a : b) = w;
                return w;
            })
    {
    }
    bool start(QString* why)
    {
        if (!fixture.startServers(why))
            return false;
        const std::initializer_list<RoomPermission> sharer { RoomPermission::Share, RoomPermission::TransferControl,
            RoomPermission::People };
        const std::initializer_list<RoomPermission> helper { RoomPermission::People, RoomPermission::RemoteDesktop };
        for (ServerRoom& room : fixture.manager().data().rooms) {
            if (room.roomId != kTwoClientRoom)
                continue;
            room.json.insert(QStringLiteral("members"),
                QJsonObject { { QString::number(kA), roomMemberEntry(1, sharer) },
                    { QString::number(kB), roomMemberEntry(3, helper) } });
        }
        FakeRoomServer& server = fixture.roomServer();
        server.setRoomSettings(kTwoClientRoom, 100);
        server.setUserPermissions(kTwoClientRoom, kA, 1, permissionBytes(sharer));
        server.setUserPermissions(kTwoClientRoom, kB, 3, permissionBytes(helper));
        // B's client may take control; A's accepts being asked for it.
        server.setPeopleRecord(
            kTwoClientRoom, kB, QStringLiteral("12.1.0.3"), permissionBytes({ RoomPermission::TakeRemoteControl }));
        server.setPeopleRecord(
            kTwoClientRoom, kA, QStringLiteral("12.1.0.3"), permissionBytes({ RoomPermission::AcceptsRemoteControl }));
        server.setPresenter(kTwoClientRoom, kA);
        for (int i = 0; i < 2; ++i)
            if (!fixture.signOn(fixture.client(i), why) || !fixture.enter(fixture.client(i), true, why))
                return false;
        return a && b && testsupport::runUntil([&] { return a->hasUser(kB) && b->hasUser(kA); });
    }
    MediaWidget* shareTile() const
    {
        for (MediaWidget* tile : b->mediaTiles())
            if (tile && tile->streamType() == StreamDesktop)
                return tile;
        return nullptr;
    }
    bool tickUntil(const std::function<bool(MediaWidget*)>& done)
    {
        return tickShareUntil(
            a, [this] { return shareTile(); }, done);
    }
    // Where on B's tile a point of A's screen shows.
    QPoint onTile(const QPoint& screen) const
    {
        MediaSurface* s = shareTile()->surface();
        const QSize picture = s->pixmap().size();
        return QPoint(s->offsetX() + int(double(screen.x()) * s->displayedWidth() / picture.width() + 0.5),
            s->offsetY() + int(double(screen.y()) * s->displayedHeight() / picture.height() + 0.5));
    }

    RecordingRoomHost host;
    ControlWindow* a = nullptr;
    ControlWindow* b = nullptr;
    TwoClientFixture fixture;
};

Window focusedWindow()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x11probes::testDisplay(), &focus, &revert);
    return focus;
}

QPoint pointer()
{
    Display* d = x11probes::testDisplay();
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return QPoint(rx, ry);
}

Window windowUnderPointer()
{
    Display* d = x11probes::testDisplay();
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return child;
}

bool activate(QWidget* w)
{
    w->activateWindow();
    return testsupport::runUntil([&] { return QApplication::activeWindow() == w; });
}

TEST(ControlLoopbackTest, TheHelpersClicksAndKeysActOnTheSharedDesktopUntilEscape)
{
    runOnDesktop(kDesktop, [] {
        ControlPair two;
        QString why;
        ASSERT_TRUE(two.start(&why)) << why.toStdString();
        x11probes::Probe probe(QStringLiteral("Input probe"), QStringLiteral("3050c0"), kProbePlace);
        ASSERT_NE(probe.window(), 0u);
        const QRect probeRect = x11probes::clientRect(probe.window());
        const QPoint centre = probeRect.center();

        // A shares the desktop; B's tile shows it.
        two.a->sharing().shareDesktop();
        ShareRegionWidget* frame = two.a->sharing().shareRegionWidget();
        ASSERT_TRUE(frame);
        frame->delayBegin();
        ASSERT_TRUE(testsupport::runUntil([&] { return two.shareTile() && two.shareTile()->isVisible(); }));
        MediaWidget* tile = two.shareTile();
        tile->setGeometry(QRect(660, 430, 600, 360));
        ASSERT_TRUE(testsupport::runUntil([&] { return tile->geometry().left() >= 640; }));
        ASSERT_TRUE(two.tickUntil([](MediaWidget* t) { return t->surface()->pixmap().width() >= 1280; }));

        // A: Transfer control, pick B, Assign.
        ShareToolBar* bar = frame->toolBar();
        ASSERT_TRUE(bar->transferButton()->isVisible());
        QTest::mouseClick(bar->transferButton(), Qt::LeftButton);
        GiveCtrlDlg* dialog = frame->giveControlDialog();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        ASSERT_EQ(dialog->userModel()->rowCount(), 1);
        EXPECT_EQ(dialog->userModel()->item(0)->data(Qt::UserRole).toULongLong(), kB);
        QTest::mouseClick(dialog->assignButton(), Qt::LeftButton);
        EXPECT_EQ(two.a->remoteControl().controlOfferedTo(), kB);
        EXPECT_EQ(bar->transferButton()->accessibleName(), QStringLiteral("Take back control"));

        // B: the offer's question names A; Yes.
        ASSERT_TRUE(testsupport::runUntil([&] { return two.b->remoteControl().offerDialog() != nullptr; }));
        GiveControlQuery* query = two.b->remoteControl().offerDialog();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(query));
        const QString nameOfA = two.b->findUserItem(kA)->text();
        ASSERT_FALSE(nameOfA.isEmpty());
        EXPECT_EQ(query->messageLabel()->text(),
            QStringLiteral("You have received a request for remote control from %1.\n\nDo you want to accept?")
                .arg(nameOfA));
        QTest::mouseClick(query->yesButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::runUntil([&] { return two.a->remoteControl().userInControl() == kB; }));
        EXPECT_TRUE(tile->remoteControlActive());
        EXPECT_EQ(two.a->engine()->inputPlayer()->controller(), kB);

        // B moves onto the probe's centre on the tile and clicks it: the probe gets the press there.
        MediaSurface* surface = tile->surface();
        const QPoint target = two.onTile(centre);
        QTest::mouseMove(surface, target);
        ASSERT_TRUE(testsupport::runUntil([&] { return (pointer() - centre).manhattanLength() <= 8; }))
            << "pointer at " << pointer().x() << "," << pointer().y();
        // The pointer left B's tile for the probe: the tile has seen it go before B clicks.
        ASSERT_TRUE(testsupport::runUntil([&] { return !surface->underMouse(); }));
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, target);
        QStringList lines;
        ASSERT_TRUE(testsupport::runUntil([&] {
            lines << probe.newLines();
            return !lines.filter(QStringLiteral("button 1 ")).isEmpty();
        })) << lines.join(QLatin1Char('|')).toStdString()
            << " pointer " << pointer().x() << "," << pointer().y() << " under " << windowUnderPointer() << " probe "
            << probe.window() << " sent " << two.b->mouseSent;
        const QStringList press = lines.filter(QStringLiteral("button 1 ")).first().split(QLatin1Char(' '));
        ASSERT_EQ(press.size(), 4);
        // One pixel of the tile covers about two of the desktop.
        EXPECT_NEAR(press.at(2).toInt(), probeRect.width() / 2, 4);
        EXPECT_NEAR(press.at(3).toInt(), probeRect.height() / 2, 4);

        // The click gave the probe the focus; B's keys reach it.
        ASSERT_TRUE(testsupport::runUntil([&] { return focusedWindow() == probe.window(); }));
        surface->setFocus();
        QTest::keyClicks(surface, QStringLiteral("ab"));
        lines.clear();
        ASSERT_TRUE(testsupport::runUntil([&] {
            lines << probe.newLines();
            return lines.filter(QStringLiteral("key ")).size() >= 2;
        }));
        EXPECT_EQ(
            lines.filter(QStringLiteral("key ")), (QStringList { QStringLiteral("key a"), QStringLiteral("key b") }));

        // A presses Escape: B's tile leaves remote-control mode and B's next click sends nothing.
        ASSERT_TRUE(activate(bar));
        QTest::keyClick(bar, Qt::Key_Escape);
        EXPECT_EQ(two.a->remoteControl().userInControl(), 0u);
        EXPECT_EQ(two.a->engine()->inputPlayer()->controller(), 0u);
        ASSERT_TRUE(testsupport::runUntil([&] { return !tile->remoteControlActive(); }));
        EXPECT_EQ(bar->transferButton()->accessibleName(), QStringLiteral("Transfer control"));
        const int sentBefore = two.b->mouseSent;
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, target);
        // The tile's flush of its queued input, run now.
        tile->sendAllAppShareMsgs();
        EXPECT_EQ(two.b->mouseSent, sentBefore);
        EXPECT_TRUE(probe.newLines().filter(QStringLiteral("button")).isEmpty());

        // B asks A for control; A says Yes; B takes the offer without a question.
        two.b->remoteControl().requestRemoteControlOf(kA);
        ASSERT_TRUE(testsupport::runUntil([&] { return two.a->remoteControl().controlRequestDialog(kB) != nullptr; }));
        VYesNoDialog* request = two.a->remoteControl().controlRequestDialog(kB);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(request));
        QTest::mouseClick(request->yesButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::runUntil([&] { return two.a->remoteControl().userInControl() == kB; }));
        EXPECT_FALSE(two.b->remoteControl().offerDialog());
        EXPECT_TRUE(tile->remoteControlActive());

        // B pushes clipboard text: A takes it (the one clipboard of this process is overwritten first, so
        // only A's taking of the text brings it back).
        QApplication::clipboard()->setText(QStringLiteral("pushed by B"), QClipboard::Clipboard);
        QTest::mouseClick(tile->sendClipboardButton(), Qt::LeftButton);
        QApplication::clipboard()->setText(QStringLiteral("overwritten"), QClipboard::Clipboard);
        EXPECT_TRUE(testsupport::runUntil(
            [] { return QApplication::clipboard()->text(QClipboard::Clipboard) == QStringLiteral("pushed by B"); }));

        // On Wayland B's request comes back refused.
        qputenv("XDG_SESSION_TYPE", "wayland");
        two.b->remoteControl().requestRemoteControlOf(kA);
        EXPECT_TRUE(testsupport::runUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<VDialog*>(w))
                    if (d->isVisible()
                        && d->text() == nameOfA + QStringLiteral(" has declined your request for remote control."))
                        return true;
            return false;
        }));
        EXPECT_FALSE(two.a->remoteControl().controlRequestDialog(kB));
        qunsetenv("XDG_SESSION_TYPE");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<VDialog*>(w) || qobject_cast<VYesNoDialog*>(w))
                w->close();
        two.a->sharing().endShareSession();
        two.fixture.tearDown();
    });
}

} // namespace
