// Remote keyboard and mouse replay. The replay tests run again in a child process on a private Xvfb with
// XTEST and watch the events arrive at a real window; the message checks and the missing display run here.
#include "base/globals.h"
#include "base/objMsg.h"
#include "engine/inputPlayer.h"
#include "engine/vEngine.h"
#include "engine/vP2P.h"
#include "protocol/opcodes.h"
#include "support/logCapture.h"
#include "support/testReceiver.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using testsupport::LogCapture;

constexpr uint64_t kMe = 7;
constexpr uint64_t kController = 8;
constexpr uint64_t kOther = 9;

ObjMsg* keyMsg(uint64_t sender, uint64_t presenter, uint32_t key, bool down, bool shift = false)
{
    auto* m = new ObjMsg(OP_KEYBD_INPUT);
    m->writeU64(sender);
    m->writeU64(presenter);
    m->writeU32(key);
    m->writeU16(1);
    m->writeU8(down ? 1 : 0);
    m->writeU8(0);
    m->writeU8(0);
    m->writeU8(shift ? 1 : 0);
    m->writeU32(0);
    m->finalize();
    m->parseHeader();
    return m;
}

ObjMsg* mouseMsg(uint64_t sender, uint64_t presenter, uint32_t kind, int x, int y, bool down = true)
{
    auto* m = new ObjMsg(OP_MOUSE_INPUT);
    m->writeU64(sender);
    m->writeU64(presenter);
    m->writeU32(kind);
    m->writeU16(1);
    m->writeU32(uint32_t(x));
    m->writeU32(uint32_t(y));
    m->writeU8(down ? 1 : 0);
    m->writeU8(0);
    m->writeU8(0);
    m->writeU8(0);
    m->finalize();
    m->parseHeader();
    return m;
}

bool inXvfbChild()
{
    return qEnvironmentVariableIsSet("PALVEK_XTEST_CHILD");
}

// Runs the named test again under xvfb-run; true when it passed there.
void runUnderXvfb(const char* name)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PALVEK_XTEST_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("xvfb-run"),
        { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 640x480x24 -nolisten tcp"),
            QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=%1").arg(QLatin1String(name)) });
    ASSERT_TRUE(child.waitForStarted());
    const bool finished = child.waitForFinished(60000);
    if (!finished)
        child.kill();
    const QString out = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

struct Seen {
    int type;
    unsigned long keysym; // key events
    unsigned int button; // button events
};

// A window over the top-left of the screen that takes the keyboard focus and records what reaches it.
class TestWindow {
public:
    TestWindow()
    {
        d = XOpenDisplay(nullptr);
        if (!d)
            return;
        XSetWindowAttributes a {};
        a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
        a.override_redirect = True;
        w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 400, 300, 0, CopyFromParent, InputOutput, CopyFromParent,
            CWEventMask | CWOverrideRedirect, &a);
        XMapRaised(d, w);
        XEvent e;
        do
            XNextEvent(d, &e);
        while (e.type != MapNotify);
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XSync(d, False);
    }
    ~TestWindow()
    {
        if (d) {
            XDestroyWindow(d, w);
            XCloseDisplay(d);
        }
    }
    std::vector<Seen> take()
    {
        XSync(d, False);
        std::vector<Seen> out;
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == KeyPress || e.type == KeyRelease)
                out.push_back({ e.type, XLookupKeysym(&e.xkey, 0), 0 });
            else if (e.type == ButtonPress || e.type == ButtonRelease)
                out.push_back({ e.type, 0, e.xbutton.button });
        }
        return out;
    }
    void pointer(int& x, int& y)
    {
        Window root, child;
        int wx, wy;
        unsigned int mask;
        XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask);
    }
    Display* d = nullptr;
    Window w = 0;
};

std::vector<Seen> keys(std::initializer_list<std::pair<int, unsigned long>> list)
{
    std::vector<Seen> out;
    for (auto& p : list)
        out.push_back({ p.first, p.second, 0 });
    return out;
}

void expectSeen(const std::vector<Seen>& got, const std::vector<Seen>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, want[i].type) << i;
        EXPECT_EQ(got[i].keysym, want[i].keysym) << i;
        EXPECT_EQ(got[i].button, want[i].button) << i;
    }
}

TEST(InputReplay, KeysReachARealWindowWithTheirModifiersAround)
{
    if (!inXvfbChild())
        return runUnderXvfb("InputReplay.KeysReachARealWindowWithTheirModifiersAround");
    TestWindow win;
    ASSERT_TRUE(win.d);
    InputPlayer player;
    player.replayKey(Qt::Key_A, true, false, false, true);
    player.replayKey(Qt::Key_A, false, false, false, true);
    expectSeen(win.take(),
        keys({ { KeyPress, XK_Shift_L }, { KeyPress, XK_a }, { KeyRelease, XK_Shift_L }, { KeyPress, XK_Shift_L },
            { KeyRelease, XK_a }, { KeyRelease, XK_Shift_L } }));
    const std::pair<uint32_t, unsigned long> table[] = { { Qt::Key_Enter, XK_Return }, { Qt::Key_Return, XK_Return },
        { Qt::Key_Less, XK_comma }, { Qt::Key_Plus, XK_KP_Add }, { Qt::Key_F5, XK_F5 }, { Qt::Key_Left, XK_Left } };
    for (const auto& row : table) {
        player.replayKey(row.first, true, false, false, false);
        player.replayKey(row.first, false, false, false, false);
        const std::vector<Seen> got = win.take();
        ASSERT_EQ(got.size(), 2u) << row.first;
        EXPECT_EQ(got[0].type, KeyPress);
        // The keypad keys read back through the first level of their keycode.
        const unsigned long want = row.second;
        EXPECT_EQ(XKeysymToKeycode(win.d, got[0].keysym), XKeysymToKeycode(win.d, want)) << row.first;
    }
}

TEST(InputReplay, MouseKindsFlagsClicksAndPositions)
{
    if (!inXvfbChild())
        return runUnderXvfb("InputReplay.MouseKindsFlagsClicksAndPositions");
    FakeTimerClock clock(100000);
    InputPlayer::resetClickClockForTest();
    TestWindow win;
    ASSERT_TRUE(win.d);
    InputPlayer player;
    player.setController(kController, 0);
    player.setShareArea(ShareArea { 0, 0, 0, 0, 0, 400, 300 });

    // Desktop mode: (10, 10) lands at (10, 10); off with the small frame: (10, 34).
    player.setDesktopMode(true);
    int x = 0, y = 0;
    ObjMsg* m = mouseMsg(kController, kMe, kMouseMoveAlt, 10, 10);
    EXPECT_TRUE(player.acceptMouse(*m, kMe, false)); // a move needs no remote-input flag
    m->release();
    win.pointer(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    player.setDesktopMode(false);
    player.setSmallFrame(true);
    player.replayMouse(kMouseMove, 10, 10, false, false, false, false);
    win.pointer(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 34);
    player.setSmallFrame(false);
    player.replayMouse(0, 10, 10, false, false, false, false);
    win.pointer(x, y);
    EXPECT_EQ(y, 62);

    // With the flag clear a click is not replayed; with it set it is.
    m = mouseMsg(kController, kMe, kMouseLeft, 10, 10, true);
    EXPECT_FALSE(player.acceptMouse(*m, kMe, false));
    EXPECT_TRUE(win.take().empty());
    EXPECT_TRUE(player.acceptMouse(*m, kMe, true));
    m->release();
    player.replayMouse(kMouseLeft, 10, 10, false, false, false, false);
    expectSeen(win.take(), { { ButtonPress, 0, 1 }, { ButtonRelease, 0, 1 } });

    // The wheel: x -120 is button 5, +120 button 4.
    player.replayMouse(kMouseWheel, -120, 0, false, false, false, false);
    player.replayMouse(kMouseWheel, 120, 0, false, false, false, false);
    expectSeen(
        win.take(), { { ButtonPress, 0, 5 }, { ButtonRelease, 0, 5 }, { ButtonPress, 0, 4 }, { ButtonRelease, 0, 4 } });

    // Kind 99: 1 s apart click once, 2 s apart twice.
    player.replayMouse(kMouseClick, 10, 10, false, false, false, false);
    clock.advance(1000);
    player.replayMouse(kMouseClick, 10, 10, false, false, false, false);
    EXPECT_EQ(win.take().size(), 2u);
    clock.advance(2000);
    player.replayMouse(kMouseClick, 10, 10, false, false, false, false);
    expectSeen(win.take(), { { ButtonPress, 0, 1 }, { ButtonRelease, 0, 1 } });
    InputPlayer::resetClickClockForTest();
}

TEST(InputReplay, OnlyTheControllerAddressingThisPresenterIsReplayed)
{
    if (!inXvfbChild())
        return runUnderXvfb("InputReplay.OnlyTheControllerAddressingThisPresenterIsReplayed");
    TestWindow win;
    ASSERT_TRUE(win.d);
    InputPlayer player;
    player.setShareArea(ShareArea { 0, 0, 0, 0, 0, 400, 300 });
    struct Case {
        uint64_t controller, sender, presenter;
        uint32_t key;
        bool allowed, replayed;
    } cases[] = {
        { kController, kController, kMe, Qt::Key_B, true, true },
        { kController, kOther, kMe, Qt::Key_B, true, false }, // not the controller
        { kController, kController, kOther, Qt::Key_B, true, false }, // another presenter
        { kController, kController, kMe, Qt::Key_B, false, false }, // flag clear
        { 0, 0, kMe, Qt::Key_B, true, false }, // nobody holds control
        { kController, kController, kMe, 0x20ac, true, false }, // beyond Latin-1
        { kController, kController, kMe, Qt::Key_Meta, true, false }, // outside the table
    };
    for (const Case& c : cases) {
        player.setController(c.controller, 0);
        ObjMsg* m = keyMsg(c.sender, c.presenter, c.key, true);
        EXPECT_EQ(player.acceptKeyboard(*m, kMe, c.allowed), c.replayed) << c.sender << " " << c.key;
        m->release();
        m = keyMsg(c.sender, c.presenter, c.key, false);
        player.acceptKeyboard(*m, kMe, c.allowed);
        m->release();
        EXPECT_EQ(win.take().size(), c.replayed ? 2u : 0u) << c.sender << " " << c.key;
    }
    // A pointer position beyond the shared area is dropped.
    player.setController(kController, 0);
    ObjMsg* m = mouseMsg(kController, kMe, kMouseLeft, 401, 10);
    EXPECT_FALSE(player.acceptMouse(*m, kMe, true));
    m->release();
    m = mouseMsg(kController, kMe, kMouseMove, 10, 301);
    EXPECT_FALSE(player.acceptMouse(*m, kMe, true));
    m->release();
    EXPECT_TRUE(win.take().empty());

    // Before the share has told its area, no position is inside it: a peer's pointer goes nowhere.
    player.setShareArea(ShareArea {});
    for (uint32_t kind : { uint32_t(kMouseLeft), uint32_t(kMouseMove) }) {
        m = mouseMsg(kController, kMe, kind, 10, 10);
        EXPECT_FALSE(player.acceptMouse(*m, kMe, true)) << kind;
        m->release();
    }
    EXPECT_TRUE(win.take().empty());
}

TEST(InputReplay, WithoutADisplayOneLineAndNothingElse)
{
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    LogCapture log;
    InputPlayer player;
    player.replayKey(Qt::Key_A, true, false, false, true);
    EXPECT_EQ(log.lines().size(), 1) << log.text().toStdString();
    EXPECT_EQ(log.count(QStringLiteral("recv_keyboard:::linux error! No Display")), 1);
    log.clear();
    player.replayMouse(kMouseLeft, 1, 1, true, false, false, false);
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.count(QStringLiteral("recv_mouse:::linux error! No Display")), 1);
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
}

// The engine passes on from the peer link only media and the input of the participant who holds control.
TEST(InputReplay, EngineTakesInputOnlyFromTheControllersPeerLink)
{
    const bool allow = gAllowP2P;
    gAllowP2P = true;
    auto* room = new TestReceiver();
    auto* engine = new VEngine(room);
    engine->setUserId(kMe);
    ASSERT_TRUE(engine->createPeerLink());
    PeerLinkBuddy buddy;
    buddy.userId = kOther; // localIPv4 0: no sockets are tried
    engine->peerLink()->acceptInvite(kMe, buddy);
    engine->inputPlayer()->setController(kController, 0);
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    {
        LogCapture log;
        engine->setRemoteInputAllowed(true);
        // From another participant's peer link: dropped before the demultiplexer.
        engine->onPeerMessage(keyMsg(kController, kMe, Qt::Key_A, true));
        EXPECT_EQ(log.count(QStringLiteral("No Display")), 0);
        EXPECT_EQ(engine->trafficStats().totalBytesReceived, 0u);
        // From the room link the controller's key is replayed (here: no display).
        engine->onNetworkMessage(keyMsg(kController, kMe, Qt::Key_A, true));
        EXPECT_EQ(log.count(QStringLiteral("recv_keyboard:::linux error! No Display")), 1);
        const uint32_t counted = engine->trafficStats().totalBytesReceived;
        EXPECT_GT(counted, 0u);
        // Anything but media from the peer link is dropped; media pass.
        auto* chat = new ObjMsg(OP_CHAT_LINE);
        chat->writeU64(kOther);
        chat->finalize();
        chat->parseHeader();
        engine->onPeerMessage(chat);
        EXPECT_EQ(engine->trafficStats().totalBytesReceived, counted);
        auto* audio = new ObjMsg(OP_AUDIO);
        audio->writeU64(kOther);
        audio->finalize();
        audio->parseHeader();
        engine->onPeerMessage(audio);
        EXPECT_GT(engine->trafficStats().audioBytesReceived, 0u);
        // The controller's own peer link carries its input.
        engine->inputPlayer()->setController(kOther, 0);
        engine->onPeerMessage(keyMsg(kOther, kMe, Qt::Key_A, true));
        EXPECT_EQ(log.count(QStringLiteral("recv_keyboard:::linux error! No Display")), 2);
        engine->stopP2P();
        EXPECT_FALSE(engine->peerLink());
    }
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine->release();
    room->release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gAllowP2P = allow;
}

} // namespace
