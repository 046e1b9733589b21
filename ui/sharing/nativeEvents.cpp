#include "ui/sharing/nativeEvents.h"

#include "ui/sharing/appShareX11Util.h"
#include "ui/sharing/shareFrame.h"

#include <QWidget>
#include <QX11Info>
#include <xcb/xproto.h>

#include <X11/Xlib.h>

namespace {

constexpr int64_t kFrameActivationGraceSeconds = 2;

bool isMaximisedState(int state)
{
    return state == AppShareX11Util::StateMaximised || state == AppShareX11Util::StateBoth;
}

void placeBorder(ShareScreenWidget* border, const QPoint& at, const QSize& size)
{
    if (!border)
        return;
    border->setGeometry(QRect(at, size)); // in one request, see AppShareX11Util::hideFrame
}

void onConfigure(AppShareX11Util* util, const xcb_configure_notify_event_t* event)
{
    QWidget* frame = util->frame()->frameWidget();
    QRect r(QPoint(0, 0), QPoint(3, 3));
    util->windowGeometry(util->sharedWindow(), r); // on failure the small rectangle goes on
    QRect remembered = r;
    util->adjustShareRect(remembered);
    util->setRememberedRect(remembered);
    const int code = util->distributionCode();
    switch (util->windowState()) {
    case AppShareX11Util::StateNormal:
        util->adjustShareRect(r);
        break;
    case AppShareX11Util::StateMaximised:
        if (code == 2) {
            r = QRect(event->x, event->y, event->width, event->height);
            placeBorder(util->screenBorder(), r.topLeft(), r.size());
        } else {
            r.adjust(-2, -2, 2, 2);
            placeBorder(util->screenBorder(), r.topLeft(), QSize(r.width() - 2, r.height() - 2));
        }
        break;
    default:
        // A late configure of a window already iconified must not bring its hidden or parked frame back.
        return;
    }
    if ((code == 6 || code == 7) && util->windowSizeState(util->sharedWindow()) == AppShareX11Util::StateMaximised)
        return;
    frame->setGeometry(r);
    util->frame()->updateFrameMask();
    frame->update();
}

void onStateChange(AppShareX11Util* util);

void onActiveWindow(AppShareX11Util* util)
{
    QWidget* frame = util->frame()->frameWidget();
    const XWindowId shared = util->sharedWindow();
    const XWindowId active = util->activeWindow();
    // The window manager may focus the frame as it iconifies the shared window, before the state change
    // reaches us: the live state decides, or the frame would bring the iconified window straight back.
    onStateChange(util);
    const int state = util->windowState();
    if (active == shared) {
        const int code = util->distributionCode();
        QRect r;
        if ((code == 6 || code == 7) && isMaximisedState(state) && util->windowGeometry(active, r))
            placeBorder(util->screenBorder(), r.topLeft(), QSize(r.width() - 2, r.height() - 2));
        if (isMaximisedState(state)) {
            if (util->screenBorder())
                util->screenBorder()->show();
            util->hideFrame();
        } else if (state == AppShareX11Util::StateMinimised) {
            // The window manager may still name the window active as it iconifies it: the live state says
            // it is iconified, so its frame stays parked or hidden.
            util->hideScreenBorder();
        } else {
            util->hideScreenBorder();
            util->showFrame();
            if (!util->isFrameBelowSharedWindow()) {
                util->activateWindow(frame->winId());
                frame->update();
            }
        }
        util->setLastActiveWindow(active);
    } else if (active != 0 && active == frame->winId()) {
        const int64_t minimised = util->minimisedTime();
        // Clicking the frame brings the shared window up with it, but not while the window is being minimised.
        if (minimised == 0 || AppShareX11Util::nowSeconds() - minimised > kFrameActivationGraceSeconds) {
            if (!(util->lastActiveWindow() == shared && state == AppShareX11Util::StateMinimised))
                util->activateWindow(shared);
        } else {
            util->setLastActiveWindow(active);
        }
    } else if (active != 0) {
        util->setLastActiveWindow(active);
    }
}

void onStateChange(AppShareX11Util* util)
{
    QWidget* frame = util->frame()->frameWidget();
    const int now = util->windowSizeState(util->sharedWindow());
    const int before = util->windowState();
    if (now == before)
        return;
    QRect r;
    if ((before == AppShareX11Util::StateMinimised || before == AppShareX11Util::StateBoth)
        && util->windowGeometry(util->sharedWindow(), r)) {
        if (now == AppShareX11Util::StateNormal)
            util->adjustShareRect(r);
        frame->setGeometry(r);
        util->frame()->updateFrameMask();
        util->setRememberedRect(r);
    }
    util->setWindowState(now);
    switch (now) {
    case AppShareX11Util::StateNormal:
        util->setMinimisedTime(0);
        util->hideScreenBorder();
        util->showFrame();
        break;
    case AppShareX11Util::StateMaximised:
        util->setMinimisedTime(0);
        if (util->screenBorder())
            util->screenBorder()->show();
        util->hideFrame();
        break;
    default:
        util->setMinimisedTime(AppShareX11Util::nowSeconds());
        util->hideScreenBorder();
        util->hideFrame();
        break;
    }
}

} // namespace

bool NativeEvents::nativeEventFilter(const QByteArray& eventType, void* message, long* /*result*/)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    AppShareX11Util* util = AppShareX11Util::instance();
    if (!util->watcher() || !util->sharedWindow() || !util->frame() || !util->frame()->frameWidget())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == util->sharedWindow()) {
            util->frame()->frameWidget()->close();
            // The window is gone: events still queued about it (an active-window change) must not bring
            // the frame back.
            util->setSharedWindow(0);
        }
        break;
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configure->window == util->sharedWindow())
            onConfigure(util, configure);
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        Display* d = QX11Info::isPlatformX11() ? QX11Info::display() : nullptr;
        if (!d)
            break;
        char* name = XGetAtomName(d, property->atom);
        if (!name)
            break;
        const QString atom = QString::fromLatin1(name);
        XFree(name);
        if (atom.compare(QLatin1String("_NET_ACTIVE_WINDOW"), Qt::CaseInsensitive) == 0)
            onActiveWindow(util);
        else if (atom.compare(QLatin1String("_NET_WM_STATE"), Qt::CaseInsensitive) == 0
            && property->window == util->sharedWindow())
            onStateChange(util);
        break;
    }
    default:
        break;
    }
    return false;
}
