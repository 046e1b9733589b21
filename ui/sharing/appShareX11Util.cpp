#include "ui/sharing/appShareX11Util.h"

#include "base/log.h"
#include "ui/sharing/shareFrame.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QX11Info>
#include <atomic>
#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::atomic<int64_t (*)()> g_secondsClock { nullptr };

constexpr long kMaxListUnits = 1000;
constexpr long kMaxIconUnits = 1048576;
constexpr long kMaxNameUnits = 10;

Display* display()
{
    return QX11Info::isPlatformX11() ? QX11Info::display() : nullptr;
}

Window rootWindow(Display* d)
{
    return DefaultRootWindow(d);
}

} // namespace

AppShareX11Util* AppShareX11Util::instance()
{
    static AppShareX11Util* util = new AppShareX11Util; // kept for the process's life
    return util;
}

AppShareX11Util::AppShareX11Util()
    : m_distributionCode(readDistributionCode(QStringLiteral("/etc/redhat-release"), QStringLiteral("/etc/issue")))
{
    m_screenBorder = new ShareScreenWidget;
    m_learnTimer.setSingleShot(true);
    QObject::connect(&m_learnTimer, &QTimer::timeout, [this] { learnStep(); });
}

AppShareX11Util::~AppShareX11Util()
{
    delete m_screenBorder.data();
}

int AppShareX11Util::readDistributionCode(const QString& releasePath, const QString& issuePath)
{
    QFile release(releasePath);
    if (release.open(QIODevice::ReadOnly | QIODevice::Text) && release.size() > 0) {
        const QByteArray line = release.readLine(kMaxTitleBytes + 1);
        const std::pair<const char*, int> versions[]
            = { { "6.6", 5 }, { "6.5", 4 }, { "6.4", 3 }, { "7.0", 6 }, { "7.1", 7 } };
        for (const auto& v : versions)
            if (line.contains(v.first))
                return v.second;
        return 0;
    }
    QFile issue(issuePath);
    if (issue.open(QIODevice::ReadOnly) && issue.size() > 0) {
        const QString start = QString::fromLatin1(issue.read(9));
        if (start.compare(QLatin1String("Ubuntu 14"), Qt::CaseInsensitive) == 0)
            return 2;
        if (start.compare(QLatin1String("Ubuntu 12"), Qt::CaseInsensitive) == 0)
            return 1;
    }
    return 0;
}

void AppShareX11Util::setSecondsClockForTest(int64_t (*clock)())
{
    g_secondsClock.store(clock);
}

int64_t AppShareX11Util::nowSeconds()
{
    if (auto clock = g_secondsClock.load())
        return clock();
    return QDateTime::currentSecsSinceEpoch();
}

void AppShareX11Util::forgetStateAtomsForTest()
{
    m_minimisedAtoms.clear();
    m_maximisedAtoms.clear();
}

XAtomId AppShareX11Util::existingAtom(const char* name) const
{
    Display* d = display();
    return d ? XInternAtom(d, name, True) : 0;
}

bool AppShareX11Util::readCardinals(XWindowId w, XAtomId property, long maxUnits, XAtomId requiredType,
    QList<unsigned long>& values, XAtomId* type) const
{
    Display* d = display();
    if (!d || !property)
        return false;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(d, w, property, 0, maxUnits, False,
        requiredType ? requiredType : AnyPropertyType, &actualType, &format, &count, &after, &data);
    if (status != Success || !data) {
        if (data)
            XFree(data);
        return false;
    }
    if (type)
        *type = actualType;
    // 32-bit items arrive as longs, whatever the size of a long.
    if (format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.reserve(int(count));
        for (unsigned long i = 0; i < count; ++i)
            values.append(items[i] & 0xffffffffUL);
    }
    XFree(data);
    return !values.isEmpty();
}

QByteArray AppShareX11Util::readPropertyBytes(XWindowId w, const char* name) const
{
    Display* d = display();
    const XAtomId property = existingAtom(name);
    if (!d || !property)
        return QByteArray();
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QByteArray bytes;
    if (XGetWindowProperty(
            d, w, property, 0, kMaxNameUnits, False, AnyPropertyType, &actualType, &format, &count, &after, &data)
            == Success
        && data && format == 8)
        bytes = QByteArray(reinterpret_cast<const char*>(data), int(qMin<unsigned long>(count, kMaxTitleBytes)));
    if (data)
        XFree(data);
    return bytes;
}

QByteArray AppShareX11Util::windowTitle(XWindowId w) const
{
    Display* d = display();
    if (!d)
        return QByteArray();
    QByteArray title;
    XTextProperty text {};
    if (XGetWMName(d, w, &text) && text.value && text.nitems > 0) {
        char** list = nullptr;
        int count = 0;
        if (XmbTextPropertyToTextList(d, &text, &list, &count) >= Success && list && count > 0 && list[0])
            title = QByteArray(list[0], int(strnlen(list[0], kMaxTitleBytes)));
        if (list)
            XFreeStringList(list);
    }
    if (text.value)
        XFree(text.value);
    if (title.isEmpty())
        title = readPropertyBytes(w, "_NET_WM_VISIBLE_NAME");
    if (title.isEmpty())
        title = readPropertyBytes(w, "_NET_WM_NAME");
    return title;
}

bool AppShareX11Util::windowGeometry(XWindowId w, QRect& rect) const
{
    Display* d = display();
    if (!d)
        return false;
    if (w == rootWindow(d)) {
        rect = QRect(QPoint(0, 0), QPoint(-1, -1));
        return true;
    }
    Window current = w;
    for (;;) {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(d, current, &attributes))
            return false;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, current, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == root || parent == 0) {
            rect = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
            return true;
        }
        current = parent;
    }
}

bool AppShareX11Util::windowInnerGeometry(XWindowId w, QRect& rect) const
{
    if (!windowGeometry(w, rect))
        return false;
    rect.adjust(kInnerMargin, kInnerMargin, -kInnerMargin, -kInnerMargin);
    return true;
}

void AppShareX11Util::activateWindow(XWindowId w) const
{
    Display* d = display();
    if (!d)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // a pager or tool asks, not an application for itself
    event.xclient.data.l[1] = 0;
    XSendEvent(d, rootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(d);
}

void AppShareX11Util::dropStates(XWindowId w, const QSet<XAtomId>& states) const
{
    Display* d = display();
    if (!d || states.isEmpty())
        return;
    const QList<XAtomId> list = states.values();
    for (int i = 0; i < list.size(); i += 2) {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 0; // remove
        event.xclient.data.l[1] = long(list.at(i));
        event.xclient.data.l[2] = i + 1 < list.size() ? long(list.at(i + 1)) : 0;
        event.xclient.data.l[3] = 1; // the application asks for its own window
        XSendEvent(d, rootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    XFlush(d);
}

void AppShareX11Util::iconifyWindow(XWindowId w) const
{
    if (Display* d = display()) {
        XIconifyWindow(d, w, 0);
        XFlush(d);
    }
}

XWindowId AppShareX11Util::activeWindow() const
{
    Display* d = display();
    if (!d)
        return 0;
    QList<unsigned long> values;
    XAtomId type = 0;
    if (!readCardinals(rootWindow(d), existingAtom("_NET_ACTIVE_WINDOW"), kMaxListUnits, XA_WINDOW, values, &type))
        return 0;
    return type == XA_WINDOW ? values.first() : 0;
}

void AppShareX11Util::watchWindow(XWindowId w) const
{
    if (Display* d = display()) {
        XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask);
        XFlush(d);
    }
}

void AppShareX11Util::unwatchWindow(XWindowId w) const
{
    if (Display* d = display()) {
        XSelectInput(d, w, NoEventMask);
        XFlush(d);
    }
}

void AppShareX11Util::adjustShareRect(QRect& rect) const
{
    switch (m_distributionCode) {
    case 2:
        rect.adjust(8, 8, -8, -8);
        break;
    case 6:
    case 7:
        rect.adjust(6, 6, -6, -6);
        break;
    default:
        rect.adjust(-2, -2, 2, 2);
        break;
    }
}

void AppShareX11Util::hideFrame()
{
    QWidget* widget = m_frame ? m_frame->frameWidget() : nullptr;
    if (!widget)
        return;
    if (m_distributionCode == 6 || m_distributionCode == 7) {
        // These window managers lose a hidden frame's place in the stacking order: park it instead.
        m_rememberedRect = QRect(widget->frameGeometry().topLeft(), widget->size());
        // One request: a move and then a resize would send the resize with the old place, as the window
        // system has not confirmed the move yet.
        widget->setGeometry(0, 0, 4, 4);
        m_frame->updateFrameMask();
    } else {
        widget->hide();
    }
}

void AppShareX11Util::showFrame()
{
    QWidget* widget = m_frame ? m_frame->frameWidget() : nullptr;
    if (!widget)
        return;
    widget->show();
    if ((m_distributionCode == 6 || m_distributionCode == 7) && m_rememberedRect.isValid()) {
        widget->setGeometry(m_rememberedRect);
    }
    m_frame->updateFrameMask();
}

bool AppShareX11Util::windowList(QList<XWindowId>& list)
{
    Display* d = display();
    if (!d)
        return false;
    if (m_exclusionList.isEmpty())
        m_exclusionList = QStringList { QStringLiteral("Desktop"), QStringLiteral("XdndCollectionWindowImp"),
            QStringLiteral("unity-panel"), QStringLiteral("unity-dash"), QStringLiteral("unity-2d-panel"),
            QStringLiteral("unity-2d-shell"), QStringLiteral("unity-launcher"), QStringLiteral("Hud"),
            QStringLiteral("Bottom Expanded Edge Panel"), QStringLiteral("Top Expanded Edge Panel"),
            QStringLiteral("x-nautilus-desktop") };
    QList<unsigned long> windows;
    if (!readCardinals(rootWindow(d), existingAtom("_NET_CLIENT_LIST_STACKING"), kMaxListUnits, XA_WINDOW, windows))
        return false;
    for (unsigned long w : windows) {
        const QString title = QString::fromUtf8(windowTitle(w));
        if (!m_exclusionList.contains(title, Qt::CaseInsensitive))
            list.append(w);
    }
    return true;
}

bool AppShareX11Util::getWindowsByTitle(QMap<QString, XWindowId>& map)
{
    QList<XWindowId> list;
    const bool ok = windowList(list);
    for (XWindowId w : list) // bottom-most first: a higher window of the same title replaces a lower one
        map[QString::fromUtf8(windowTitle(w))] = w;
    return ok;
}

bool AppShareX11Util::windowIcon(XWindowId w, QIcon& icon) const
{
    QList<unsigned long> values;
    if (!readCardinals(w, existingAtom("_NET_WM_ICON"), kMaxIconUnits, XA_CARDINAL, values) || values.size() < 2)
        return false;
    const uint64_t width = values[0];
    const uint64_t height = values[1];
    // The sizes come from another program: the pixels they announce must all be there.
    if (width == 0 || height == 0 || width * height > uint64_t(values.size() - 2))
        return false;
    QImage image(int(width), int(height), QImage::Format_RGB888);
    if (image.isNull())
        return false;
    int at = 2;
    for (int y = 0; y < int(height); ++y)
        for (int x = 0; x < int(width); ++x)
            image.setPixel(x, y, QRgb(values[at++] & 0xffffffUL) | 0xff000000U);
    icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal, QIcon::Off);
    return true;
}

void AppShareX11Util::readStateAtoms(XWindowId w, QSet<XAtomId>& set) const
{
    QList<unsigned long> atoms;
    readCardinals(w, existingAtom("_NET_WM_STATE"), kMaxListUnits, 0, atoms);
    for (unsigned long a : atoms)
        set.insert(a);
}

bool AppShareX11Util::isIconic(XWindowId w) const
{
    const XAtomId wmState = existingAtom("WM_STATE");
    QList<unsigned long> values;
    return wmState && readCardinals(w, wmState, 2, wmState, values) && values.first() == kIconicState;
}

int AppShareX11Util::windowSizeState(XWindowId w) const
{
    QSet<XAtomId> atoms;
    readStateAtoms(w, atoms);
    if (atoms.isEmpty())
        return StateNormal;
    // An empty learned set would be contained in every window's atoms: it marks nothing.
    const bool maximised = !m_maximisedAtoms.isEmpty() && atoms.contains(m_maximisedAtoms);
    const bool minimised = !m_minimisedAtoms.isEmpty() && atoms.contains(m_minimisedAtoms);
    if (maximised && minimised)
        return StateBoth;
    if (maximised)
        return StateMaximised;
    if (minimised)
        return StateMinimised;
    return StateNormal;
}

void AppShareX11Util::learnStateAtoms(QWidget* roomWindow)
{
    if (!roomWindow || m_learnStage != 0 || (!m_minimisedAtoms.isEmpty() && !m_maximisedAtoms.isEmpty()))
        return;
    m_learnWindow = roomWindow;
    m_learnStage = 1;
    roomWindow->showMinimized();
    m_learnTimer.start(kLearnWaitMs);
}

void AppShareX11Util::learnStep()
{
    m_learnTimer.stop();
    QWidget* window = m_learnWindow;
    if (!window) {
        m_learnStage = 0;
        return;
    }
    // The minimised reading counts only while the window is still iconified: a share that ended during the
    // wait brings the room window back, and the atoms of a window shown normally would mark nothing as
    // minimised (and leave the hidden atom among the maximised ones). Nothing is learned then; a later share
    // learns again.
    if (m_learnStage == 1 && !isIconic(window->winId())) {
        VLOG << "Window state atoms not learned: the room window changed its state meanwhile";
        m_learnStage = 0;
        m_learnWindow = nullptr;
        return;
    }
    if (m_learnStage == 1) {
        readStateAtoms(window->winId(), m_minimisedAtoms);
        window->showMaximized();
        m_learnStage = 2;
        m_learnTimer.start(kLearnWaitMs);
        return;
    }
    if (m_learnStage != 2)
        return;
    readStateAtoms(window->winId(), m_maximisedAtoms);
    if (m_minimisedAtoms.isEmpty() && m_maximisedAtoms.isEmpty())
        m_maximisedAtoms.clear();
    else
        m_maximisedAtoms.subtract(m_minimisedAtoms);
    window->showNormal();
    // Qt's own view of the window trails the window manager's: while it still thinks the window minimised
    // or normal, showing it normally leaves it maximised. The window manager is asked as well.
    dropStates(window->winId(), m_maximisedAtoms);
    iconifyWindow(window->winId());
    m_learnStage = 0;
    m_learnWindow = nullptr;
    QString line = QStringLiteral("MiniFlag: ");
    for (XAtomId a : qAsConst(m_minimisedAtoms))
        line += QStringLiteral("%1,").arg(a);
    line += QStringLiteral(" MaxFlag: ");
    for (XAtomId a : qAsConst(m_maximisedAtoms))
        line += QStringLiteral("%1,").arg(a);
    VLOG << line;
}

bool AppShareX11Util::isFrameBelowSharedWindow()
{
    QWidget* widget = m_frame ? m_frame->frameWidget() : nullptr;
    QList<XWindowId> list;
    if (!widget || !windowList(list))
        return false;
    const int at = list.indexOf(m_sharedWindow);
    return at > 0 && list.at(at - 1) == widget->winId();
}

bool AppShareX11Util::nonSharedRects(const QPoint& topLeft, const QPoint& bottomRight, QList<QRect>& list)
{
    const QRect area(topLeft, bottomRight);
    if (m_windowState == StateMinimised || m_windowState == StateBoth) {
        list.append(area);
        return true;
    }
    QList<XWindowId> windows;
    if (!windowList(windows))
        return false;
    const XWindowId frameWindow = m_frame && m_frame->frameWidget() ? m_frame->frameWidget()->winId() : 0;
    bool above = false;
    for (XWindowId w : qAsConst(windows)) {
        if (!above) {
            above = w == m_sharedWindow;
            continue;
        }
        if (w == frameWindow)
            continue;
        QRect rect;
        switch (windowSizeState(w)) {
        case StateNormal:
            if (windowInnerGeometry(w, rect)) {
                const QRegion covered = QRegion(area).intersected(QRegion(rect));
                for (const QRect& r : covered)
                    list.append(r);
            }
            break;
        case StateMaximised:
            if (windowGeometry(w, rect))
                list.append(rect);
            break;
        default:
            break;
        }
    }
    return true;
}

void AppShareX11Util::hideScreenBorder()
{
    if (m_screenBorder)
        m_screenBorder->hide();
}

ShareScreenWidget::ShareScreenWidget()
    : QWidget(nullptr,
        Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
{
    move(0, 0);
    setMinimumSize(4, 4);
    hide();
}

void ShareScreenWidget::updateMask()
{
    const QRegion outer(rect());
    const QRegion inner(kRingWidth, kRingWidth, width() - 2 * kRingWidth, height() - 2 * kRingWidth);
    setMask(outer.subtracted(inner));
}

void ShareScreenWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void ShareScreenWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ShareFrame* frame = AppShareX11Util::instance()->frame();
    painter.fillRect(rect(), frame && frame->isSharing() ? Qt::green : Qt::red);
}
