#include "engine/keepScreenOn.h"

#include "base/log.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

class X11ScreenSaverDisplay : public ScreenSaverDisplay {
public:
    ~X11ScreenSaverDisplay() override { close(); }

    bool open() override
    {
        if (!m_display)
            m_display = XOpenDisplay(nullptr);
        return m_display != nullptr;
    }
    void close() override
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_display = nullptr;
    }
    ScreenSaverSettings current() override
    {
        ScreenSaverSettings s;
        if (m_display)
            XGetScreenSaver(m_display, &s.timeout, &s.interval, &s.blanking, &s.exposures);
        return s;
    }
    void apply(const ScreenSaverSettings& s) override
    {
        if (!m_display)
            return;
        XSetScreenSaver(m_display, s.timeout, s.interval, s.blanking, s.exposures);
        // A round trip, so the server has applied it before anyone (another client) looks.
        XSync(m_display, False);
    }
    void suspend(bool on) override
    {
        if (!m_display)
            return;
        XScreenSaverSuspend(m_display, on ? True : False);
        XSync(m_display, False);
    }

private:
    Display* m_display = nullptr;
};

} // namespace

std::unique_ptr<ScreenSaverDisplay> makeX11ScreenSaverDisplay()
{
    return std::make_unique<X11ScreenSaverDisplay>();
}

constexpr ScreenSaverSettings KeepScreenOn::kAwake;

KeepScreenOn::KeepScreenOn(std::unique_ptr<ScreenSaverDisplay> display)
    : m_display(std::move(display))
{
}

KeepScreenOn::~KeepScreenOn()
{
    set(false);
}

void KeepScreenOn::set(bool on)
{
    if (on == m_on || !m_display)
        return;
    VLOG << "Linux KeepScreenOn: " << on;
    if (on) {
        VLOG << "KeepScreenOn QT5 get display";
        if (!m_display->open()) {
            VLOG << "Failed to retreive display\n";
            return;
        }
        m_saved = m_display->current();
        VLOG << "KeepScreenOn XScreenSaverSuspend";
        m_display->suspend(true);
        VLOG << "KeepScreenOn XSetScreenSaver";
        m_display->apply(kAwake);
        m_on = true;
        return;
    }
    VLOG << "KeepScreenOn XScreenSaverSuspend";
    m_display->suspend(false);
    VLOG << "KeepScreenOn XSetScreenSaver";
    m_display->apply(m_saved);
    m_display->close();
    m_on = false;
}
