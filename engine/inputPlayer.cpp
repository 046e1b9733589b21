// Remote keyboard and mouse replay through XTest.
#include "engine/inputPlayer.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"

#include <QtGlobal>
#include <atomic>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Seconds of the last kind-99 event, process-wide.
std::atomic<int64_t> g_lastClickSeconds { -kDoubleClickGuardSeconds };

// Owns one X connection for the length of a single replay. display is null when the connection or
// the XTest extension is missing, so callers test it before use; the destructor closes it on every
// return path.
struct DisplayHandle {
    Display* display = nullptr;
    explicit DisplayHandle(const char* noDisplay, const char* noXtest)
    {
        display = XOpenDisplay(nullptr);
        if (!display) {
            VLOG << noDisplay;
            return;
        }
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
            VLOG << noXtest;
            XCloseDisplay(display);
            display = nullptr;
        }
    }
    ~DisplayHandle()
    {
        if (display)
            XCloseDisplay(display);
    }
};

void fakeKey(Display* d, KeySym sym, bool down)
{
    // Keycode 0 means the current keyboard layout has no key for this symbol; the event is then
    // dropped silently.
    const KeyCode code = XKeysymToKeycode(d, sym);
    if (code != 0)
        XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
}

// Called in pairs around an event, first with down true, then false. Both calls need the same
// flags, or a modifier stays pressed on the display.
void modifiers(Display* d, bool down, bool control, bool alt, bool shift)
{
    if (shift)
        fakeKey(d, XK_Shift_L, down);
    if (alt)
        fakeKey(d, XK_Alt_L, down);
    if (control)
        fakeKey(d, XK_Control_L, down);
}

} // namespace

InputPlayer::InputPlayer(QObject* parent)
    : QObject(parent)
{
}

void InputPlayer::setDesktopMode(bool on)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_settings.desktopMode = on;
}

void InputPlayer::setSmallFrame(bool on)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_settings.smallFrame = on;
}

void InputPlayer::setShareArea(const ShareArea& area)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_settings.area = area;
}

void InputPlayer::setController(uint64_t userId, int64_t value)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_settings.controller = userId;
    m_settings.controllerValue = value;
}

void InputPlayer::setRemoteInputOffset(int a, int b)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_settings.offsetA = a;
    m_settings.offsetB = b;
}

// Hands out a copy taken under the lock, so a caller can work on one consistent set while the
// setters go on changing the original.
InputReplaySettings InputPlayer::settings() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_settings;
}

uint64_t InputPlayer::controller() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_settings.controller;
}

// Maps a Qt key code to an X keysym; 0 means the key is not replayed, and both acceptKeyboard and
// replayKey rely on that.
unsigned long InputPlayer::keysymFor(uint32_t key)
{
    switch (key) {
    case Qt::Key_Space:
        return XK_space;
    case Qt::Key_Asterisk:
        return XK_KP_Multiply;
    case Qt::Key_Plus:
        return XK_KP_Add;
    case Qt::Key_Minus:
        return XK_KP_Subtract;
    case Qt::Key_Slash:
        return XK_KP_Divide;
    case Qt::Key_Less:
        return XK_comma;
    case Qt::Key_Escape:
        return XK_Escape;
    case Qt::Key_Tab:
        return XK_Tab;
    case Qt::Key_Backspace:
        return XK_BackSpace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return XK_Return;
    case Qt::Key_Insert:
        return XK_Insert;
    case Qt::Key_Delete:
        return XK_Delete;
    case Qt::Key_Pause:
        return XK_Pause;
    case Qt::Key_Print:
        return XK_Print;
    case Qt::Key_Home:
        return XK_Home;
    case Qt::Key_End:
        return XK_End;
    case Qt::Key_Left:
        return XK_Left;
    case Qt::Key_Up:
        return XK_Up;
    case Qt::Key_Right:
        return XK_Right;
    case Qt::Key_Down:
        return XK_Down;
    case Qt::Key_PageUp:
        return XK_Prior;
    case Qt::Key_PageDown:
        return XK_Next;
    case Qt::Key_CapsLock:
        return XK_Caps_Lock;
    case Qt::Key_NumLock:
        return XK_Num_Lock;
    case Qt::Key_ScrollLock:
        return XK_Scroll_Lock;
    default:
        break;
    }
    // Both ranges run without gaps, so the distance from F1 carries over: Qt::Key_F3 gives XK_F1 +
    // 2, which is XK_F3.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return XK_F1 + (key - Qt::Key_F1);
    // Latin-1 characters are their own keysym; nothing else reaches the display.
    if (key >= 0x20 && key <= 0xff)
        return key;
    return 0;
}

// Shifts a point of the shared picture to screen coordinates. With left 100, top 50, clientTop 30,
// frameTop 10 and titleBarHeight 20, the point (5, 7) becomes (105, 57); outside desktop mode one
// of the two frame offsets is added to y.
void InputPlayer::screenPosition(const InputReplaySettings& s, int x, int y, int& outX, int& outY)
{
    const ShareArea& a = s.area;
    outX = x + a.left;
    outY = y + a.top + a.clientTop - a.frameTop - a.titleBarHeight;
    if (!s.desktopMode)
        outY += s.smallFrame ? kSmallFrameOffset : kLargeFrameOffset;
}

void InputPlayer::replayKey(uint32_t key, bool down, bool control, bool alt, bool shift)
{
    DisplayHandle h("recv_keyboard:::linux error! No Display", "recv_keyboard:::linux error! No XTEST");
    if (!h.display)
        return;
    // Settled before any modifier goes down, so an unknown key leaves nothing pressed.
    const KeySym sym = keysymFor(key);
    if (sym == 0)
        return;
    modifiers(h.display, true, control, alt, shift);
    fakeKey(h.display, sym, down);
    modifiers(h.display, false, control, alt, shift);
    // Xlib buffers requests; this sends them off before the handle closes the connection.
    XFlush(h.display);
}

void InputPlayer::replayMouse(uint32_t kind, int x, int y, bool down, bool control, bool alt, bool shift)
{
    DisplayHandle h("recv_mouse:::linux error! No Display", "recv_mouse:::linux error! No XTEST");
    if (!h.display)
        return;
    Display* d = h.display;
    modifiers(d, true, control, alt, shift);
    int sx = 0, sy = 0;
    screenPosition(settings(), x, y, sx, sy);
    // Button and wheel events act wherever the pointer already is; the computed position is used
    // only by the motion case.
    switch (kind) {
    case kMouseLeft:
        XTestFakeButtonEvent(d, 1, down ? True : False, CurrentTime);
        break;
    case kMouseRight:
        XTestFakeButtonEvent(d, 3, down ? True : False, CurrentTime);
        break;
    case kMouseWheel: {
        // X reports the wheel as buttons: 4 is up, 5 is down. Here x carries the direction, and 0
        // counts as down. One notch is a press followed by a release.
        const unsigned int button = x <= 0 ? 5 : 4;
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, CurrentTime);
        break;
    }
    case kMouseClick: {
        const int64_t now = timerNowMs() / 1000;
        // The exchange stores the new time even when the click is then dropped, so a run of quick
        // clicks keeps extending the guard. Times are whole seconds: 1999 ms and 2000 ms count as
        // one second apart.
        const int64_t last = g_lastClickSeconds.exchange(now);
        if (now - last >= kDoubleClickGuardSeconds) {
            XTestFakeButtonEvent(d, 1, True, CurrentTime);
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
        }
        break;
    }
    default:
        // Screen -1 tells XTest to keep the screen the pointer is on.
        XTestFakeMotionEvent(d, -1, sx, sy, CurrentTime);
        break;
    }
    modifiers(d, false, control, alt, shift);
    XFlush(d);
}

// Replays a key only when the message is complete, names this user as presenter, comes from the
// current controller and remote input is allowed. False means nothing was passed on for replay.
bool InputPlayer::acceptKeyboard(ObjMsg& msg, uint64_t ownUserId, bool remoteInputAllowed)
{
    msg.rewindPayload();
    uint64_t sender = 0, presenter = 0;
    uint32_t key = 0, native = 0;
    uint16_t stream = 0;
    uint8_t down = 0, control = 0, alt = 0, shift = 0;
    const bool ok = msg.readU64(sender) && msg.readU64(presenter) && msg.readU32(key) && msg.readU16(stream)
        && msg.readU8(down) && msg.readU8(control) && msg.readU8(alt) && msg.readU8(shift);
    // Read outside the check above, so a message that ends before this field is still accepted;
    // the value is not used.
    msg.readU32(native);
    const uint64_t holder = controller();
    // A holder of 0 means nobody has control; without that test a sender of 0 would match it.
    if (!ok || presenter != ownUserId || holder == 0 || sender != holder || !remoteInputAllowed)
        return false;
    if (keysymFor(key) == 0)
        return false;
    replayKey(key, down == 1, control != 0, alt != 0, shift != 0);
    return true;
}

// Same checks as for the keyboard, except that pure motion from the controller passes even while
// remote input is not allowed. Field order differs too: the stream comes before the coordinates.
bool InputPlayer::acceptMouse(ObjMsg& msg, uint64_t ownUserId, bool remoteInputAllowed)
{
    msg.rewindPayload();
    uint64_t sender = 0, presenter = 0;
    uint32_t kind = 0, x = 0, y = 0;
    uint16_t stream = 0;
    uint8_t down = 0, control = 0, alt = 0, shift = 0;
    const bool ok = msg.readU64(sender) && msg.readU64(presenter) && msg.readU32(kind) && msg.readU16(stream)
        && msg.readU32(x) && msg.readU32(y) && msg.readU8(down) && msg.readU8(control) && msg.readU8(alt)
        && msg.readU8(shift);
    // A single copy serves both the controller check and the area check, so a setter running in
    // between cannot mix old and new values.
    const InputReplaySettings s = settings();
    if (!ok || presenter != ownUserId || s.controller == 0 || sender != s.controller)
        return false;
    const bool motion = kind == kMouseMove || kind == kMouseMoveAlt;
    if (!motion && !remoteInputAllowed)
        return false;
    // The coordinates travel unsigned but are meant as signed: 0xffffffff becomes -1, a downward
    // wheel step, or a position refused below.
    const int px = int32_t(x);
    const int py = int32_t(y);
    // The wheel's x is a direction; every other kind carries a position inside the shared picture, and
    // before the share has told its area no position is known to lie inside it.
    const int w = s.area.screenWidth;
    const int h = s.area.screenHeight;
    // The far edges are included: with a width of 1920, x may be 0 to 1920.
    if (kind != kMouseWheel && (w <= 0 || h <= 0 || px < 0 || py < 0 || px > w || py > h))
        return false;
    replayMouse(kind, px, py, down == 1, control != 0, alt != 0, shift != 0);
    return true;
}

void InputPlayer::resetClickClockForTest()
{
    // Puts the clock back to its starting value, with which even a click at second 0 passes: 0
    // minus the negative guard equals the guard.
    g_lastClickSeconds.store(-kDoubleClickGuardSeconds);
}
