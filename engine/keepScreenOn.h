#pragma once
// Keeps the screen awake while rooms are open: the screen saver is suspended on a display connection
// that stays open for as long as the suspension is wanted (the server drops a suspension when its
// connection closes), and the user's own screen-saver settings come back when it ends.
#include <memory>

struct ScreenSaverSettings {
    int timeout = -1;
    int interval = -1;
    int blanking = 2;
    int exposures = 2;
};

// The display side, so tests can stand in for the X server.
class ScreenSaverDisplay {
public:
    virtual ~ScreenSaverDisplay() = default;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual ScreenSaverSettings current() = 0;
    virtual void apply(const ScreenSaverSettings& settings) = 0;
    virtual void suspend(bool on) = 0;
};

// The X server's screen-saver extension on the default display.
std::unique_ptr<ScreenSaverDisplay> makeX11ScreenSaverDisplay();

class KeepScreenOn {
public:
    // No timeout while awake; interval and blanking as the server's defaults.
    static constexpr ScreenSaverSettings kAwake { 0, 1, 2, 2 };

    explicit KeepScreenOn(std::unique_ptr<ScreenSaverDisplay> display);
    ~KeepScreenOn();
    KeepScreenOn(const KeepScreenOn&) = delete;
    KeepScreenOn& operator=(const KeepScreenOn&) = delete;

    // Repeating the current state does nothing, so the saved settings are the user's, never our own.
    void set(bool on);
    bool isOn() const { return m_on; }

private:
    std::unique_ptr<ScreenSaverDisplay> m_display;
    ScreenSaverSettings m_saved;
    bool m_on = false;
};
