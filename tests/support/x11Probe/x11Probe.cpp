// A window for the window-sharing tests to find, measure and capture: one colour, a title, a 16 x 16 icon.
// Usage: palvek_x11_probe <title> <rrggbb> <x> <y> <width> <height> [override] [desktop|dock] [tray]
// "override" places the window exactly, past the window manager; "desktop" and "dock" give the window that
// type, as the desktop's background and its panels have; "tray" makes the probe the host of the tray. Prints "window
// <id>" once it is mapped, then "button <n> <x> <y>" for each button press (window coordinates) and "key <keysym name>"
// for each key press, and lives until its window is destroyed or it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 7)
        return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 3;
    const std::string title = argv[1];
    const unsigned long colour = std::strtoul(argv[2], nullptr, 16);
    const int x = std::atoi(argv[3]);
    const int y = std::atoi(argv[4]);
    const unsigned int width = unsigned(std::atoi(argv[5]));
    const unsigned int height = unsigned(std::atoi(argv[6]));
    bool override = false;
    const char* type = nullptr;
    bool tray = false;
    for (int i = 7; i < argc; ++i) {
        if (std::strcmp(argv[i], "override") == 0)
            override = true;
        else if (std::strcmp(argv[i], "desktop") == 0)
            type = "_NET_WM_WINDOW_TYPE_DESKTOP";
        else if (std::strcmp(argv[i], "dock") == 0)
            type = "_NET_WM_WINDOW_TYPE_DOCK";
        else if (std::strcmp(argv[i], "tray") == 0)
            tray = true;
    }

    XSetWindowAttributes a {};
    a.background_pixel = colour; // a 24-bit true-colour screen: the pixel is 0xRRGGBB
    a.override_redirect = override ? True : False;
    a.event_mask = StructureNotifyMask | ButtonPressMask | KeyPressMask;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, width, height, 0, CopyFromParent, InputOutput,
        CopyFromParent, CWBackPixel | CWOverrideRedirect | CWEventMask, &a);

    XSizeHints hints {};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = int(width);
    hints.height = int(height);
    XSetWMNormalHints(d, w, &hints);
    XTextProperty name {};
    name.value = reinterpret_cast<unsigned char*>(const_cast<char*>(title.data()));
    name.encoding = XA_STRING;
    name.format = 8;
    name.nitems = title.size();
    XSetWMName(d, w, &name);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
        PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
    // The icon: the window's colour with a white top row, so its orientation can be checked.
    std::vector<long> icon { 16, 16 };
    for (int i = 0; i < 16 * 16; ++i)
        icon.push_back(long(0xff000000UL | (i < 16 ? 0xffffffUL : colour)));
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(icon.data()), int(icon.size()));

    if (type) {
        const Atom value = XInternAtom(d, type, False);
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(&value), 1);
    }
    if (tray) {
        const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(d));
        XSetSelectionOwner(d, XInternAtom(d, selection.c_str(), False), w, CurrentTime);
    }

    XMapRaised(d, w);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify && e.xmap.window == w) {
            std::printf("window %lu\n", w);
            std::fflush(stdout);
        } else if (e.type == ButtonPress && e.xbutton.window == w) {
            std::printf("button %u %d %d\n", e.xbutton.button, e.xbutton.x, e.xbutton.y);
            std::fflush(stdout);
        } else if (e.type == KeyPress && e.xkey.window == w) {
            const KeySym sym = XLookupKeysym(&e.xkey, 0);
            const char* name = XKeysymToString(sym);
            std::printf("key %s\n", name ? name : "?");
            std::fflush(stdout);
        } else if (e.type == DestroyNotify && e.xdestroywindow.window == w) {
            break;
        }
    }
    XCloseDisplay(d);
    return 0;
}
