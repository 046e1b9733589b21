#pragma once
// Replays the keyboard and mouse input of the participant who holds control of this user's shared
// screen on the local X display through XTest. Each event opens and closes its own display connection,
// so nothing of X is shared with the GUI thread. The settings are written by the GUI thread (through the
// room session) and read by the engine thread.
#include <QObject>
#include <cstdint>
#include <mutex>

class ObjMsg;

// The replay settings, copied as one value.
// Where the shared picture lies on this screen. A pointer at (x, y) of the picture lands at
// (left + x, top + clientTop - frameTop - titleBarHeight + y): for a window, the client area's place
// less its decoration; for a whole screen the three corrections are 0. A pointer beyond the screen's
// size, or any pointer while the size is not yet known, is dropped.
struct ShareArea {
    int left = 0;
    int top = 0;
    int clientTop = 0;
    int frameTop = 0;
    int titleBarHeight = 0;
    int screenWidth = 0;
    int screenHeight = 0;
};

struct InputReplaySettings {
    bool desktopMode = false;
    bool smallFrame = false;
    ShareArea area;
    uint64_t controller = 0;
    int64_t controllerValue = 0;
    int offsetA = 0, offsetB = 0;
};

constexpr int kSmallFrameOffset = 24;
constexpr int kLargeFrameOffset = 52;
constexpr int64_t kDoubleClickGuardSeconds = 2;

// Mouse event kinds.
enum : uint32_t {
    kMouseLeft = 1,
    kMouseRight = 2,
    kMouseWheel = 88,
    kMouseClick = 99,
    kMouseMove = 254,
    kMouseMoveAlt = 255,
};

class InputPlayer : public QObject {
    Q_OBJECT

public:
    explicit InputPlayer(QObject* parent = nullptr);

    void setDesktopMode(bool on);
    void setSmallFrame(bool on);
    void setShareArea(const ShareArea& area);
    void setController(uint64_t userId, int64_t value);
    void setRemoteInputOffset(int a, int b);
    InputReplaySettings settings() const;
    uint64_t controller() const;

    // The X keysym of a Qt key code, or 0 when the key is not replayed (outside the table and Latin-1).
    static unsigned long keysymFor(uint32_t qtKey);
    // Where a pointer position of the shared picture lands on the screen.
    static void screenPosition(const InputReplaySettings& s, int x, int y, int& outX, int& outY);

    void replayKey(uint32_t key, bool down, bool control, bool alt, bool shift);
    void replayMouse(uint32_t kind, int x, int y, bool down, bool control, bool alt, bool shift);

    // The message checks of the engine: the fields in wire order, the presenter, the sender and the
    // remote-input flag; a pointer position beyond the shared area is dropped. True when replayed.
    bool acceptKeyboard(ObjMsg& msg, uint64_t ownUserId, bool remoteInputAllowed);
    bool acceptMouse(ObjMsg& msg, uint64_t ownUserId, bool remoteInputAllowed);

    // Tests: forget the time of the last kind-99 event.
    static void resetClickClockForTest();

private:
    mutable std::mutex m_lock;
    InputReplaySettings m_settings;
};
