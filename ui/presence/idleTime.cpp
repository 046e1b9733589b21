#include "ui/presence/idleTime.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>

unsigned long userIdleMilliseconds()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("Failed to retreive display\n");
        std::fflush(stdout);
        return 0;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        std::printf("No screen extension\n");
        std::fflush(stdout);
        XCloseDisplay(display);
        return 0;
    }
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) {
        std::printf("Failed to alloc info\n");
        std::fflush(stdout);
        XCloseDisplay(display);
        return 0;
    }
    unsigned long idle = 0;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        idle = info->idle;
    XFree(info);
    XCloseDisplay(display);
    return idle;
}
