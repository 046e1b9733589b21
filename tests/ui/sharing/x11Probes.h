#pragma once
// Real X clients for the window-sharing tests (run in a desktop child, see support/scaledRuns.h): probe
// windows started as processes of their own, and the test's own X connection to look at and move them.
#include "support/runUntil.h"

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace x11probes {

// The test's own connection, apart from Qt's, as another program would see the windows.
inline Display* testDisplay()
{
    static Display* d = XOpenDisplay(nullptr);
    return d;
}

inline Atom atom(const char* name)
{
    return XInternAtom(testDisplay(), name, False);
}

inline std::vector<unsigned long> longs(Window w, const char* property)
{
    Display* d = testDisplay();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d, w, atom(property), 0, 4096, False, AnyPropertyType, &type, &format, &count, &after, &data)
            == Success
        && data && format == 32)
        out.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    if (data)
        XFree(data);
    return out;
}

inline bool hasState(Window w, const char* state)
{
    for (unsigned long a : longs(w, "_NET_WM_STATE"))
        if (a == atom(state))
            return true;
    return false;
}

inline bool listed(Window w)
{
    for (unsigned long c : longs(DefaultRootWindow(testDisplay()), "_NET_CLIENT_LIST_STACKING"))
        if (c == w)
            return true;
    return false;
}

inline QRect clientRect(Window w)
{
    Display* d = testDisplay();
    XWindowAttributes a {};
    XGetWindowAttributes(d, w, &a);
    int rx = 0;
    int ry = 0;
    Window child = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
    return QRect(rx, ry, a.width, a.height);
}

// The window manager's frame around a managed window, from the window's place and the frame extents the
// window manager announces.
inline QRect frameRect(Window w)
{
    const QRect client = clientRect(w);
    const std::vector<unsigned long> e = longs(w, "_NET_FRAME_EXTENTS"); // left, right, top, bottom
    if (e.size() != 4)
        return client;
    return client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
}

// Asks the window manager to add or remove states of w, as a pager does.
inline void changeState(Window w, bool add, const char* first, const char* second = nullptr)
{
    Display* d = testDisplay();
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atom("_NET_WM_STATE");
    e.xclient.format = 32;
    e.xclient.data.l[0] = add ? 1 : 0;
    e.xclient.data.l[1] = long(atom(first));
    e.xclient.data.l[2] = second ? long(atom(second)) : 0;
    e.xclient.data.l[3] = 2;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
}

inline void maximise(Window w, bool on)
{
    changeState(w, on, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

// Asks the window manager to make w the active window (restoring it when iconified), as a pager does.
inline void activate(Window w)
{
    Display* d = testDisplay();
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
}

inline Window activeWindow()
{
    const std::vector<unsigned long> a = longs(DefaultRootWindow(testDisplay()), "_NET_ACTIVE_WINDOW");
    return a.empty() ? 0 : a.front();
}

inline void iconify(Window w)
{
    XIconifyWindow(testDisplay(), w, DefaultScreen(testDisplay()));
    XFlush(testDisplay());
}

// One probe window in a process of its own; killed with the object.
class Probe {
public:
    // flags: what the probe takes after its place ("desktop", "dock", "tray"; see x11Probe.cpp).
    Probe(const QString& title, const QString& rrggbb, const QRect& place, bool overrideRedirect = false,
        const QStringList& flags = QStringList())
    {
        QStringList args { title, rrggbb, QString::number(place.x()), QString::number(place.y()),
            QString::number(place.width()), QString::number(place.height()) };
        if (overrideRedirect)
            args << QStringLiteral("override");
        args << flags;
        m_process.start(QStringLiteral(PALVEK_X11_PROBE), args);
        if (!m_process.waitForStarted())
            return;
        testsupport::runUntil([&] { return m_process.canReadLine() || m_process.state() != QProcess::Running; });
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("window "))
            m_window = line.mid(7).toULong();
        // A managed window counts once the window manager lists it and has framed it.
        if (m_window && !overrideRedirect)
            testsupport::runUntil(
                [&] { return listed(m_window) && longs(m_window, "_NET_FRAME_EXTENTS").size() == 4; });
        XSync(testDisplay(), False);
    }
    ~Probe()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    Window window() const { return m_window; }
    // The lines the probe printed since the last call ("button ...", "key ...").
    QStringList newLines()
    {
        QStringList lines;
        while (m_process.canReadLine())
            lines << QString::fromLatin1(m_process.readLine().trimmed());
        return lines;
    }

private:
    QProcess m_process;
    Window m_window = 0;
};

} // namespace x11probes
