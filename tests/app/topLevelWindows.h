// What a private X server shows of the client: the instance names of its top-level windows.
#pragma once

#include <QString>
#include <QStringList>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace palvektest {

// The instance names (the first half of WM_CLASS) of the display's top-level windows.
inline QStringList topLevelInstanceNames(const QString& displayName)
{
    QStringList names;
    Display* display = XOpenDisplay(displayName.toLatin1().constData());
    if (!display)
        return names;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XClassHint hint;
            if (XGetClassHint(display, children[i], &hint)) {
                names << QString::fromLocal8Bit(hint.res_name);
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return names;
}

} // namespace palvektest
