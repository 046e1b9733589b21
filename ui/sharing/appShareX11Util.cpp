/*
 * Answers what the sharing code asks about the X11 desktop (which windows exist, their titles,
 * icons, places and states, and what covers the shared one) and drives the share frame and the
 * screen border. Single questions go through Xlib, while questions about many windows are first
 * sent together over the xcb connection that Qt shares with it and only then read back, to save
 * round trips. One instance holds the shared state: the distribution code, the frame and its
 * parked rectangle, and the window-state atoms. Those atoms are learned by minimising and
 * maximising the room window on a timer; until then every window's size state reads as normal.
 */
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
#include <xcb/xcb.h>

namespace {

// Null means the system clock. It is atomic, so one thread may replace it while another asks for
// the time.
std::atomic<int64_t (*)()> g_secondsClock { nullptr };

// Property lengths are requested in units of four bytes, so this admits 1000 windows or atoms. It
// also caps the unmanaged windows looked at in one grab.
constexpr long kMaxListUnits = 1000;
// Equals 4 MiB, the two size words in front of the pixels included.
constexpr long kMaxIconUnits = 1048576;
// 10 units are 40 bytes, so the two _NET names arrive cut to that length before leadingBytes
// applies its own limit.
constexpr long kMaxNameUnits = 10;
constexpr uint32_t kMaxTypeUnits = 16;

// Null when Qt runs on another platform; the methods here test for it and then give their empty or
// failing answer.
Display* display()
{
    return QX11Info::isPlatformX11() ? QX11Info::display() : nullptr;
}

Window rootWindow(Display* d)
{
    return DefaultRootWindow(d);
}

// WM_NAME in the locale's multibyte text, at most kMaxTitleBytes bytes.
QByteArray textOfName(Display* d, XTextProperty& text)
{
    QByteArray title;
    if (!text.value || text.nitems == 0)
        return title;
    // Only the first string of the property is used. The conversion returns a negative code on
    // failure but a positive count when some characters could not be converted, so comparing with
    // >= keeps a partly converted title.
    char** list = nullptr;
    int count = 0;
    if (XmbTextPropertyToTextList(d, &text, &list, &count) >= Success && list && count > 0 && list[0])
        title = QByteArray(list[0], int(strnlen(list[0], AppShareX11Util::kMaxTitleBytes)));
    // The list belongs to Xlib and needs its own release call; title already holds a copy of the
    // bytes.
    if (list)
        XFreeStringList(list);
    return title;
}

// The units XGetTextProperty reads of a text property.
constexpr uint32_t kTextPropertyUnits = 1000000;

// One reply of the xcb connection Qt shares with Xlib, freed with the object.
template<typename Reply> struct Answer {
    Reply* reply = nullptr;
    Answer() = default;
    explicit Answer(Reply* r)
        : reply(r)
    {
    }
    Answer(Answer&& other) noexcept
        : reply(other.reply)
    {
        // The source gives up its pointer, otherwise both destructors would free the same reply.
        other.reply = nullptr;
    }
    Answer& operator=(Answer&& other) noexcept
    {
        // After the swap the old reply sits in the other object and is freed by that object's
        // destructor.
        std::swap(reply, other.reply);
        return *this;
    }
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;
    // xcb allocates replies with malloc, hence free rather than delete; a null reply is fine here.
    ~Answer() { free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// Waits for the reply to one cookie. A failed request, such as one for a window destroyed
// meanwhile, yields an empty Answer; its error is collected and freed here instead of turning up
// in the event queue.
template<typename Reply, typename Cookie, typename Fetch>
Answer<Reply> answer(xcb_connection_t* c, Cookie cookie, Fetch fetch)
{
    xcb_generic_error_t* error = nullptr;
    Answer<Reply> a(fetch(c, cookie, &error));
    free(error);
    return a;
}

Answer<xcb_get_property_reply_t> propertyAnswer(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    return answer<xcb_get_property_reply_t>(c, cookie, xcb_get_property_reply);
}

// Only sends the request and returns at once; the caller owes the connection one propertyAnswer
// for the cookie. The property is read from its start, with any type accepted, and is not deleted.
xcb_get_property_cookie_t askProperty(xcb_connection_t* c, XWindowId w, XAtomId property, uint32_t units)
{
    return xcb_get_property(c, 0, xcb_window_t(w), xcb_atom_t(property), XCB_GET_PROPERTY_TYPE_ANY, 0, units);
}

// The first kMaxTitleBytes bytes of an 8-bit property.
QByteArray leadingBytes(const Answer<xcb_get_property_reply_t>& a)
{
    // A window without the property still gets a reply, with type XCB_NONE. The format check keeps
    // lists of 16 or 32-bit items from being read as text.
    if (!a || a->format != 8 || a->type == XCB_NONE)
        return QByteArray();
    const int length = xcb_get_property_value_length(a.reply);
    return QByteArray(
        static_cast<const char*>(xcb_get_property_value(a.reply)), qMin(length, AppShareX11Util::kMaxTitleBytes));
}

// The window types by which the desktop's own windows (its background, its panels and docks) are known.
bool isDesktopsOwnType(const Answer<xcb_get_property_reply_t>& a, xcb_atom_t desktop, xcb_atom_t dock)
{
    if (!a || a->format != 32 || a->type == XCB_NONE)
        return false;
    // The value length is in bytes, so a list of three atoms reports 12 and gives a count of 3. An
    // atom passed as 0 does not exist on the server and is left out of the comparison.
    const auto* types = static_cast<const uint32_t*>(xcb_get_property_value(a.reply));
    const int count = xcb_get_property_value_length(a.reply) / 4;
    for (int i = 0; i < count; ++i)
        if ((desktop && types[i] == desktop) || (dock && types[i] == dock))
            return true;
    return false;
}

// Adds what the mapped windows no window manager lists (pop-ups, menus, notifications), stacked above the
// shared window's top-level, cover of the area; the client's own two (the screen border, a ring over the
// whole screen area, and the share frame) apart.
void addUnmanagedAbove(xcb_connection_t* c, xcb_query_tree_cookie_t rootTree, XWindowId sharedTop, XWindowId border,
    XWindowId frameWindow, const QRect& area, QList<QRect>& list)
{
    // The reply is taken before sharedTop is tested, so that it does not stay queued on the
    // connection when there is nothing to search for.
    const auto tree = answer<xcb_query_tree_reply_t>(c, rootTree, xcb_query_tree_reply);
    if (!tree || !sharedTop)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.reply);
    const int count = xcb_query_tree_children_length(tree.reply);
    // The children come in stacking order, bottom-most first, so everything after the shared
    // top-level lies above it. If it is not among them, at ends equal to count and the next loop
    // adds nothing.
    int at = 0;
    while (at < count && children[at] != xcb_window_t(sharedTop))
        ++at;
    QVector<xcb_window_t> candidates;
    QVector<xcb_get_window_attributes_cookie_t> attributes;
    for (int i = at + 1; i < count && candidates.size() < kMaxListUnits; ++i) {
        if (children[i] == border || children[i] == frameWindow)
            continue;
        candidates.append(children[i]);
        attributes.append(xcb_get_window_attributes(c, children[i]));
    }
    // Stays index for index with candidates; a cookie whose sequence is 0 marks a window that was
    // not asked for its geometry.
    QVector<xcb_get_geometry_cookie_t> places;
    for (int i = 0; i < candidates.size(); ++i) {
        // override_redirect is the flag of windows the window manager leaves alone; managed ones
        // are covered by the stacking list. Unmapped windows hide nothing, so they are dropped as
        // well.
        const auto a = answer<xcb_get_window_attributes_reply_t>(c, attributes.at(i), xcb_get_window_attributes_reply);
        places.append(a && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE
                ? xcb_get_geometry(c, candidates.at(i))
                : xcb_get_geometry_cookie_t {});
    }
    for (const xcb_get_geometry_cookie_t& place : qAsConst(places)) {
        if (!place.sequence)
            continue;
        const auto g = answer<xcb_get_geometry_reply_t>(c, place, xcb_get_geometry_reply);
        if (!g)
            continue;
        // X reports the size without the border, which is drawn on both sides: a width of 100 with
        // a border of 1 occupies 102 pixels.
        const QRect outer(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        const QRect covered = outer & area;
        if (!covered.isEmpty())
            list.append(covered);
    }
}

} // namespace

// The first call constructs a widget, so the QApplication must exist by then and the call belongs
// on the GUI thread.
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
    // The timer is single-shot and learnStep starts it again itself, so each stage of the learning
    // gets one wait.
    QObject::connect(&m_learnTimer, &QTimer::timeout, [this] { learnStep(); });
}

AppShareX11Util::~AppShareX11Util()
{
    delete m_screenBorder.data();
}

// Maps the release text to the code that adjustShareRect, hideFrame and showFrame switch on; 0
// means unrecognised. A release file that is readable and not empty decides alone: with no known
// version in its first line the result is 0 and the issue file is not read. A line containing
// "7.1" gives 7.
int AppShareX11Util::readDistributionCode(const QString& releasePath, const QString& issuePath)
{
    QFile release(releasePath);
    if (release.open(QIODevice::ReadOnly | QIODevice::Text) && release.size() > 0) {
        const QByteArray line = release.readLine(kMaxTitleBytes + 1);
        // Checked in this order, and the first version found anywhere in the line wins.
        const std::pair<const char*, int> versions[]
            = { { "6.6", 5 }, { "6.5", 4 }, { "6.4", 3 }, { "7.0", 6 }, { "7.1", 7 } };
        for (const auto& v : versions)
            if (line.contains(v.first))
                return v.second;
        return 0;
    }
    QFile issue(issuePath);
    if (issue.open(QIODevice::ReadOnly) && issue.size() > 0) {
        // "Ubuntu 14" is exactly nine characters, so comparing the nine read amounts to a prefix
        // test: "Ubuntu 14.04" gives 2.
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
    // The pointer is loaded once and called through the copy, so resetting it in between cannot
    // lead to a call through null.
    if (auto clock = g_secondsClock.load())
        return clock();
    return QDateTime::currentSecsSinceEpoch();
}

// With both sets empty, learnStateAtoms is willing to run again and sizeStateOf reports
// StateNormal for everything.
void AppShareX11Util::forgetStateAtomsForTest()
{
    m_minimisedAtoms.clear();
    m_maximisedAtoms.clear();
}

// Looks the atom up without creating it. 0 means that no client has ever used the name, so no
// window can carry such a property, and readCardinals treats 0 as a failed read.
XAtomId AppShareX11Util::existingAtom(const char* name) const
{
    Display* d = display();
    return d ? XInternAtom(d, name, True) : 0;
}

// Reads a property of 32-bit items from its start and appends them to values, which is not
// cleared, so callers pass a fresh list. A requiredType of 0 accepts any type; with another type
// on the window the server returns no items. True therefore promises at least one value, and a
// missing, empty or differently formatted property gives false.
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
        // The mask keeps the low 32 bits, so whatever fills the upper half of a 64-bit long cannot
        // spoil an id, an atom or a pixel.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.reserve(int(count));
        for (unsigned long i = 0; i < count; ++i)
            values.append(items[i] & 0xffffffffUL);
    }
    XFree(data);
    return !values.isEmpty();
}

QByteArray AppShareX11Util::windowTitle(XWindowId w) const
{
    return windowTitles({ w }).value(0);
}

// Returns one entry per window in the order given, empty where no name could be read; windowList
// indexes the result alongside its windows and relies on that. WM_NAME is preferred, then the
// visible name, then _NET_WM_NAME.
QList<QByteArray> AppShareX11Util::windowTitles(const QList<unsigned long>& windows) const
{
    // The three names of every window are asked together and answered in one round trip.
    Display* d = display();
    xcb_connection_t* c = d ? QX11Info::connection() : nullptr;
    QList<QByteArray> titles;
    if (!c) {
        for (int i = 0; i < windows.size(); ++i)
            titles.append(QByteArray());
        return titles;
    }
    const XAtomId visibleName = existingAtom("_NET_WM_VISIBLE_NAME");
    const XAtomId netName = existingAtom("_NET_WM_NAME");
    struct Names {
        xcb_get_property_cookie_t wmName;
        xcb_get_property_cookie_t visible;
        xcb_get_property_cookie_t net;
    };
    QVector<Names> names;
    names.reserve(windows.size());
    // This loop only sends. An atom that does not exist leaves an empty cookie, and the reading
    // loop makes the same test so that it does not wait for a request never sent.
    for (unsigned long w : windows)
        names.append({ askProperty(c, w, XA_WM_NAME, kTextPropertyUnits),
            visibleName ? askProperty(c, w, visibleName, kMaxNameUnits) : xcb_get_property_cookie_t {},
            netName ? askProperty(c, w, netName, kMaxNameUnits) : xcb_get_property_cookie_t {} });
    for (const Names& n : qAsConst(names)) {
        // All three answers are taken, so that none is left waiting on the connection.
        const auto wmName = propertyAnswer(c, n.wmName);
        const auto visible = visibleName ? propertyAnswer(c, n.visible) : Answer<xcb_get_property_reply_t>();
        const auto net = netName ? propertyAnswer(c, n.net) : Answer<xcb_get_property_reply_t>();
        QByteArray title;
        if (wmName && wmName->type != XCB_NONE) {
            XTextProperty text {};
            // The text points into the reply held by wmName, which has to live until textOfName
            // has made its copy.
            text.value = static_cast<unsigned char*>(xcb_get_property_value(wmName.reply));
            text.encoding = wmName->type;
            text.format = wmName->format;
            text.nitems = wmName->value_len;
            title = textOfName(d, text);
        }
        if (title.isEmpty())
            title = leadingBytes(visible);
        if (title.isEmpty())
            title = leadingBytes(net);
        titles.append(title);
    }
    return titles;
}

// Climbs from the window to its ancestor directly under the root, which is the window manager's
// frame if it put one around the window. That ancestor's position is relative to the root, so rect
// is in screen coordinates. On failure rect keeps its former value.
bool AppShareX11Util::windowGeometry(XWindowId w, QRect& rect) const
{
    Display* d = display();
    if (!d)
        return false;
    if (w == rootWindow(d)) {
        // With inclusive corners this is a rectangle of width and height 0: -1 - 0 + 1.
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
        // The list of children comes with the parent whether wanted or not, and has to be freed at
        // every level of the climb.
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

// Asks the window manager instead of raising the window directly, so it may refuse or act later;
// the window need not be active on return.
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
    // Requests to the window manager are sent to the root window with these two masks, which reach
    // the client that manages the root's children.
    XSendEvent(d, rootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Without the flush the request could sit in Xlib's buffer until some later call.
    XFlush(d);
}

// Asks the window manager to remove the states. One message has room for two atoms, so they go in
// pairs: five atoms take three messages, the last with 0 as its second atom.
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

// Sends a request and does not wait, so isIconic may still report the old state straight
// afterwards.
void AppShareX11Util::iconifyWindow(XWindowId w) const
{
    if (Display* d = display()) {
        XIconifyWindow(d, w, 0);
        XFlush(d);
    }
}

// 0 stands for no answer: not on X11, no such property, or one of another type. first() has a
// value to return because readCardinals succeeded.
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
        // XSelectInput replaces this client's whole event mask on the window instead of adding to
        // it. That suits windows of other programs; on one of this process it would displace the
        // events Qt selected.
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

// The margins follow the distribution code. A rectangle of 100 by 100 becomes 84 by 84 for code 2
// and 88 by 88 for codes 6 and 7, and grows to 104 by 104 for any other.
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
        // The mask was made for the former size, so it is renewed after the change.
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
    // A default QRect is not valid, so a frame that was never parked keeps its present place.
    if ((m_distributionCode == 6 || m_distributionCode == 7) && m_rememberedRect.isValid()) {
        widget->setGeometry(m_rememberedRect);
    }
    m_frame->updateFrameMask();
}

// Compares the whole title, ignoring case: "desktop" is excluded, "Desktop 2" is not. The list is
// filled at the first call.
bool AppShareX11Util::isExcludedTitle(const QByteArray& title)
{
    if (m_exclusionList.isEmpty())
        m_exclusionList = QStringList { QStringLiteral("Desktop"), QStringLiteral("XdndCollectionWindowImp"),
            QStringLiteral("unity-panel"), QStringLiteral("unity-dash"), QStringLiteral("unity-2d-panel"),
            QStringLiteral("unity-2d-shell"), QStringLiteral("unity-launcher"), QStringLiteral("Hud"),
            QStringLiteral("Bottom Expanded Edge Panel"), QStringLiteral("Top Expanded Edge Panel"),
            QStringLiteral("x-nautilus-desktop") };
    return m_exclusionList.contains(QString::fromUtf8(title), Qt::CaseInsensitive);
}

// Gives one flag per window in the order given. Everything stays false when the server cannot be
// asked or knows none of the atoms, so callers then filter nothing by type.
QVector<bool> AppShareX11Util::desktopsOwnWindows(const QList<unsigned long>& windows) const
{
    QVector<bool> own(windows.size(), false);
    Display* d = display();
    xcb_connection_t* c = d ? QX11Info::connection() : nullptr;
    const XAtomId typeAtom = existingAtom("_NET_WM_WINDOW_TYPE");
    const XAtomId desktop = existingAtom("_NET_WM_WINDOW_TYPE_DESKTOP");
    const XAtomId dock = existingAtom("_NET_WM_WINDOW_TYPE_DOCK");
    if (!c || !typeAtom || (!desktop && !dock))
        return own;
    QVector<xcb_get_property_cookie_t> types;
    types.reserve(windows.size());
    for (unsigned long w : windows)
        types.append(askProperty(c, w, typeAtom, kMaxTypeUnits));
    for (int i = 0; i < windows.size(); ++i)
        own[i] = isDesktopsOwnType(propertyAnswer(c, types.at(i)), xcb_atom_t(desktop), xcb_atom_t(dock));
    return own;
}

// Identifies the program that owns the tray selection of the default screen, named
// _NET_SYSTEM_TRAY_S0 for screen 0. With an id mask of 0x1fffff, an owner 0x2400007 gives
// 0x2400000; 0 means that nobody hosts a tray.
uint32_t AppShareX11Util::trayHostClient() const
{
    Display* d = display();
    if (!d)
        return 0;
    const XAtomId tray
        = existingAtom(QByteArray("_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(d))).constData());
    const Window owner = tray ? XGetSelectionOwner(d, tray) : None;
    if (owner == None)
        return 0;
    // Every window a client makes carries the client's part of the id.
    return uint32_t(owner) & ~xcb_get_setup(QX11Info::connection())->resource_id_mask;
}

// Appends the windows that can be offered, bottom-most first, without clearing the list;
// isFrameBelowSharedWindow and getWindowsByTitle depend on that order. True says that the stacking
// list was read, even if every window in it was filtered out.
bool AppShareX11Util::windowList(QList<XWindowId>& list)
{
    Display* d = display();
    if (!d)
        return false;
    QList<unsigned long> windows;
    if (!readCardinals(rootWindow(d), existingAtom("_NET_CLIENT_LIST_STACKING"), kMaxListUnits, XA_WINDOW, windows))
        return false;
    // Never offered: the desktop's own windows by their type or their title, and those of the program that
    // hosts the tray (the panel).
    const QList<QByteArray> titles = windowTitles(windows);
    const QVector<bool> desktops = desktopsOwnWindows(windows);
    const uint32_t tray = trayHostClient();
    const uint32_t clientMask = ~xcb_get_setup(QX11Info::connection())->resource_id_mask;
    for (int i = 0; i < windows.size(); ++i) {
        // Without a tray host tray is 0 and the test is skipped; otherwise every window of the
        // host's connection matches, not just the one owning the selection.
        const bool trayHosts = tray && (uint32_t(windows.at(i)) & clientMask) == tray;
        if (!isExcludedTitle(titles.at(i)) && !desktops.at(i) && !trayHosts)
            list.append(windows.at(i));
    }
    return true;
}

// Each title is asked for again, at a round trip per window. Windows without a title share one
// key, so just the highest of them remains.
bool AppShareX11Util::getWindowsByTitle(QMap<QString, XWindowId>& map)
{
    QList<XWindowId> list;
    const bool ok = windowList(list);
    for (XWindowId w : list) // bottom-most first: a higher window of the same title replaces a lower one
        map[QString::fromUtf8(windowTitle(w))] = w;
    return ok;
}

// Takes the first image in the property, laid out as width, height and then the pixels row by row;
// further sizes behind it are ignored. A 16 by 16 icon needs 258 values.
bool AppShareX11Util::windowIcon(XWindowId w, QIcon& icon) const
{
    QList<unsigned long> values;
    if (!readCardinals(w, existingAtom("_NET_WM_ICON"), kMaxIconUnits, XA_CARDINAL, values) || values.size() < 2)
        return false;
    // Each value is below 2^32, so the product cannot overflow 64 bits. Once it is known to fit
    // the values read, both sizes also fit an int.
    const uint64_t width = values[0];
    const uint64_t height = values[1];
    // The sizes come from another program: the pixels they announce must all be there.
    if (width == 0 || height == 0 || width * height > uint64_t(values.size() - 2))
        return false;
    // The format has no alpha channel: a transparent pixel shows the colour stored with it.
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

// Adds to the set and leaves it as it was when the window has no state property or cannot be read.
void AppShareX11Util::readStateAtoms(XWindowId w, QSet<XAtomId>& set) const
{
    QList<unsigned long> atoms;
    readCardinals(w, existingAtom("_NET_WM_STATE"), kMaxListUnits, 0, atoms);
    for (unsigned long a : atoms)
        set.insert(a);
}

// The property WM_STATE has the type WM_STATE, so one atom serves as both. Its first item is the
// state, which is the one compared.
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
    return sizeStateOf(atoms);
}

// Starts a run in which the user sees the room window minimise, maximise and minimise again.
// m_learnStage is 0 when idle, 1 while waiting for the minimised state and 2 for the maximised
// one. A call during a run, or once both sets are known, does nothing.
void AppShareX11Util::learnStateAtoms(QWidget* roomWindow)
{
    if (!roomWindow || m_learnStage != 0 || (!m_minimisedAtoms.isEmpty() && !m_maximisedAtoms.isEmpty()))
        return;
    m_learnWindow = roomWindow;
    m_learnStage = 1;
    roomWindow->showMinimized();
    // The window manager changes the state in its own time, so the atoms are read after a wait and
    // not here.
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
    // States also present in the minimised reading are removed: if that gave {hidden} and this one
    // gives {hidden, horizontal, vertical}, the maximised set becomes {horizontal, vertical}.
    // Without this a window that is only maximised might not match.
    readStateAtoms(window->winId(), m_maximisedAtoms);
    if (m_minimisedAtoms.isEmpty() && m_maximisedAtoms.isEmpty())
        m_maximisedAtoms.clear();
    else
        m_maximisedAtoms.subtract(m_minimisedAtoms);
    window->showNormal();
    // Qt's own view of the window trails the window manager's: while it still thinks the window minimised
    // or normal, showing it normally leaves it maximised. The window manager is asked as well.
    dropStates(window->winId(), m_maximisedAtoms);
    // Ends the run with the room window minimised, as it was after the first step.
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

// True when the frame is the very next window under the shared one in the list of windowList;
// windows filtered out there do not count as lying between.
bool AppShareX11Util::isFrameBelowSharedWindow()
{
    QWidget* widget = m_frame ? m_frame->frameWidget() : nullptr;
    QList<XWindowId> list;
    if (!widget || !windowList(list))
        return false;
    // -1 means that the shared window is not listed and 0 that nothing lies below it; both fail
    // the test that guards at - 1.
    const int at = list.indexOf(m_sharedWindow);
    return at > 0 && list.at(at - 1) == widget->winId();
}

// A window has a state when it carries all atoms learned for it: with {horizontal, vertical}
// learned, one that is stretched only vertically still counts as normal.
int AppShareX11Util::sizeStateOf(const QSet<XAtomId>& atoms) const
{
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

// Appends the rectangles in which other windows hide the shared one; they may overlap. A minimised
// shared window gives the whole area. False means that the desktop could not be asked, while true
// with nothing added means that nothing was found to cover it.
bool AppShareX11Util::nonSharedRects(const QPoint& topLeft, const QPoint& bottomRight, QList<QRect>& list)
{
    // Both corners are inclusive: (0, 0) and (99, 99) span 100 by 100 pixels.
    const QRect area(topLeft, bottomRight);
    if (m_windowState == StateMinimised || m_windowState == StateBoth) {
        list.append(area);
        return true;
    }
    // Asked every grab: the same questions as windowList, windowSizeState and windowGeometry, sent together
    // and answered in a few round trips instead of several a window.
    Display* d = display();
    xcb_connection_t* c = d ? QX11Info::connection() : nullptr;
    if (!c)
        return false;
    QList<unsigned long> stacking;
    if (!readCardinals(rootWindow(d), existingAtom("_NET_CLIENT_LIST_STACKING"), kMaxListUnits, XA_WINDOW, stacking))
        return false;
    const int shared = int(stacking.indexOf(m_sharedWindow));
    if (shared < 0)
        return true;
    const XWindowId root = rootWindow(d);
    const XWindowId frameWindow = m_frame && m_frame->frameWidget() ? m_frame->frameWidget()->winId() : 0;
    // The windows no window manager lists (pop-ups, menus, notifications) lie among the root's children;
    // the shared window's own top-level there tells which of them are above it.
    const xcb_query_tree_cookie_t rootTree = xcb_query_tree(c, xcb_window_t(root));
    // This request and rootTree are pending from here on, so every path below has to fetch their
    // replies: the climb takes this one and addUnmanagedAbove the other.
    xcb_query_tree_cookie_t sharedTree = xcb_query_tree(c, xcb_window_t(m_sharedWindow));
    // Every window above the shared one counts but the frame and the desktop's own windows (found by their
    // type: a title of the exclusion list is anybody's to take).
    const QList<unsigned long> above = stacking.mid(shared + 1);
    const QVector<bool> desktops = desktopsOwnWindows(above);
    // State, parent and place of each window above; then the parents' until a child of the root is reached.
    struct Covering {
        XWindowId window = 0;
        xcb_get_property_cookie_t state {};
        xcb_query_tree_cookie_t tree {};
        xcb_get_geometry_cookie_t geometry {};
        // Stays false for a window that vanished during the climb, and such a window adds no
        // rectangle.
        bool placed = false;
        QRect rect;
        int sizeState = StateNormal;
    };
    const XAtomId stateAtom = existingAtom("_NET_WM_STATE");
    QVector<Covering> windows;
    for (int i = 0; i < above.size(); ++i) {
        const XWindowId w = above.at(i);
        if (desktops.at(i) || w == frameWindow)
            continue;
        Covering a;
        a.window = w;
        if (stateAtom)
            a.state = askProperty(c, w, stateAtom, kMaxListUnits);
        // The root has no parent to climb to, so it gets the same empty rectangle that
        // windowGeometry gives it.
        if (w == root) {
            a.placed = true;
            a.rect = QRect(QPoint(0, 0), QPoint(-1, -1));
        } else {
            a.tree = xcb_query_tree(c, xcb_window_t(w));
            a.geometry = xcb_get_geometry(c, xcb_drawable_t(w));
        }
        windows.append(a);
    }
    // Holds pointers into windows, so that vector must not grow or detach while they are in use.
    QVector<Covering*> climbing;
    for (Covering& a : windows) {
        if (stateAtom) {
            QSet<XAtomId> atoms;
            const auto state = propertyAnswer(c, a.state);
            if (state && state->format == 32) {
                const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(state.reply));
                for (uint32_t k = 0; k < state->value_len; ++k)
                    atoms.insert(items[k]);
            }
            a.sizeState = sizeStateOf(atoms);
        }
        if (!a.placed)
            climbing.append(&a);
    }
    // The shared window's top-level climbs with the others.
    XWindowId sharedAt = m_sharedWindow;
    XWindowId sharedTop = 0;
    bool sharedClimbing = true;
    // Each pass moves all unfinished windows up one level. Their requests were sent in the pass
    // before, so the number of waits follows the deepest nesting and not the number of windows.
    while (!climbing.isEmpty() || sharedClimbing) {
        if (sharedClimbing) {
            const auto tree = answer<xcb_query_tree_reply_t>(c, sharedTree, xcb_query_tree_reply);
            // When the shared window is gone, sharedTop stays 0 and addUnmanagedAbove adds
            // nothing.
            if (!tree || tree->parent == XCB_NONE) {
                sharedClimbing = false;
            } else if (tree->parent == tree->root) {
                sharedTop = sharedAt;
                sharedClimbing = false;
            } else {
                sharedAt = tree->parent;
                sharedTree = xcb_query_tree(c, tree->parent);
            }
        }
        QVector<Covering*> next;
        for (Covering* a : qAsConst(climbing)) {
            // Both replies are fetched before either is tested, so that a failed one does not
            // leave the other waiting.
            const auto tree = answer<xcb_query_tree_reply_t>(c, a->tree, xcb_query_tree_reply);
            const auto geometry = answer<xcb_get_geometry_reply_t>(c, a->geometry, xcb_get_geometry_reply);
            if (!tree || !geometry)
                continue; // gone meanwhile: no place, as windowGeometry gives none
            if (tree->parent == tree->root || tree->parent == XCB_NONE) {
                a->placed = true;
                // The geometry belongs to the ancestor reached last, a child of the root, and is
                // therefore in screen coordinates.
                a->rect = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
                continue;
            }
            a->tree = xcb_query_tree(c, tree->parent);
            a->geometry = xcb_get_geometry(c, tree->parent);
            next.append(a);
        }
        climbing = next;
    }
    for (const Covering& a : qAsConst(windows)) {
        if (!a.placed)
            continue;
        switch (a.sizeState) {
        case StateNormal: {
            // Trimmed by the same margin as windowInnerGeometry. A window too small for it leaves
            // an empty region and adds nothing.
            const QRect inner = a.rect.adjusted(kInnerMargin, kInnerMargin, -kInnerMargin, -kInnerMargin);
            const QRegion covered = QRegion(area).intersected(QRegion(inner));
            for (const QRect& r : covered)
                list.append(r);
            break;
        }
        // Goes in whole, neither trimmed nor clipped, so a rectangle in the list can reach beyond
        // the area.
        case StateMaximised:
            list.append(a.rect);
            break;
        // Minimised windows cover nothing.
        default:
            break;
        }
    }
    // internalWinId() gives 0 while the border has no native window, where winId() would create
    // one.
    addUnmanagedAbove(
        c, rootTree, sharedTop, m_screenBorder ? m_screenBorder->internalWinId() : 0, frameWindow, area, list);
    return true;
}

void AppShareX11Util::hideScreenBorder()
{
    if (m_screenBorder)
        m_screenBorder->hide();
}

// Bypassing the window manager keeps the border undecorated and out of the stacking list. It is
// therefore found among the root's children, where addUnmanagedAbove has to skip it by its id.
ShareScreenWidget::ShareScreenWidget()
    : QWidget(nullptr,
        Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
{
    move(0, 0);
    setMinimumSize(4, 4);
    hide();
}

// Cuts the middle out, leaving a ring kRingWidth wide through which the desktop stays visible and
// usable. If the widget is no larger than two ring widths, the inner region is empty and the whole
// widget shows.
void ShareScreenWidget::updateMask()
{
    const QRegion outer(rect());
    const QRegion inner(kRingWidth, kRingWidth, width() - 2 * kRingWidth, height() - 2 * kRingWidth);
    setMask(outer.subtracted(inner));
}

void ShareScreenWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The mask is in fixed pixels and does not follow the size by itself.
    updateMask();
}

void ShareScreenWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ShareFrame* frame = AppShareX11Util::instance()->frame();
    // Fills everything and lets the mask trim it to the ring. The colour is looked up while
    // painting, so a change in sharing shows at the next repaint; without a frame it is red.
    painter.fillRect(rect(), frame && frame->isSharing() ? Qt::green : Qt::red);
}
