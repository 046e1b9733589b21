/*
 * Reads the idle time from the X screen-saver extension and frees what it acquired on each way
 * out. Failures give 0, the same value as a user who has just been active, so callers cannot tell
 * the two apart.
 */
#include "ui/presence/idleTime.h"

#include "base/log.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

// Each reason is logged once: the away timer asks every second.
void logOnce(bool& logged, const char* reason)
{
    // The flag is never reset, so a reason that goes away and returns stays silent.
    if (logged)
        return;
    logged = true;
    VLOG << reason;
}

bool g_noDisplayLogged = false;
bool g_noExtensionLogged = false;
bool g_noInfoLogged = false;

} // namespace

unsigned long userIdleMilliseconds()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        logOnce(g_noDisplayLogged, "Failed to retreive display");
        return 0;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        logOnce(g_noExtensionLogged, "No screen extension");
        XCloseDisplay(display);
        return 0;
    }
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) {
        logOnce(g_noInfoLogged, "Failed to alloc info");
        XCloseDisplay(display);
        return 0;
    }
    unsigned long idle = 0;
    // A failed query leaves idle at 0.
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        idle = info->idle;
    XFree(info);
    XCloseDisplay(display);
    return idle;
}
