// The window utilities and the native event filter against real X clients under a real window manager
// (openbox on a private Xvfb), in a child process of this executable.
#include "support/runUntil.h"
#include "support/scaledRuns.h"
#include "ui/sharing/appShareX11Util.h"
#include "ui/sharing/nativeEvents.h"
#include "ui/sharing/shareFrame.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QX11Info>
#include <gtest/gtest.h>
#include <xcb/xproto.h>

// X11 last: its macros would rewrite names in the headers above.
#include "x11Probes.h"

namespace {

using namespace x11probes;
using testsupport::runOnDesktop;
using testsupport::runUntil;

// The screen size the tests run on. Areas such as QRect(0, 0, 1280, 800) and the panel along the
// bottom repeat these numbers, so a change here has to be carried into them.
const QString kDesktop = QStringLiteral("1280x800");

// The frame as the share tool bar will lay it: a frameless window the window manager still manages.
class StandInFrame : public ShareFrame {
public:
    // Without decoration the widget's geometry() and its outer rectangle are the same, which lets
    // the tests compare it directly with the shared window's rectangle plus a margin.
    StandInFrame()
    {
        widget.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        widget.setWindowTitle(QStringLiteral("stand-in frame"));
    }
    // Hands out the address of a member, so the pointer is good for as long as this object lives.
    QWidget* frameWidget() override { return &widget; }
    // Sets no mask; it counts the calls, so a test can tell whether the frame was followed at all.
    void updateFrameMask() override { ++maskUpdates; }
    bool isSharing() const override { return true; }
    QWidget widget;
    int maskUpdates = 0;
};

// Every test leaves the process-wide object as it found it.
struct UtilReset {
    // A failed ASSERT returns from the test body early, and a destructor still runs then. The
    // tests declare this object first, so C++ destroys it last, after the probes and widgets
    // declared below it.
    ~UtilReset()
    {
        AppShareX11Util* u = AppShareX11Util::instance();
        u->setSharedWindow(0);
        u->setWatcher(nullptr);
        u->setFrame(nullptr);
        u->setWindowState(0);
        u->setMinimisedTime(0);
        u->setRememberedRect(QRect());
        u->setDistributionCode(0);
        u->hideScreenBorder();
        // The event tests put drivenSeconds in as the clock; null takes it out again.
        AppShareX11Util::setSecondsClockForTest(nullptr);
    }
};

// Declared ahead because learnAtoms calls it before its definition.
void driveLearning(QWidget& room);

// Learns the state atoms from a window of this process, driving the two waits.
void learnAtoms(QWidget& room)
{
    AppShareX11Util* u = AppShareX11Util::instance();
    // Once atoms are learned, learnStateAtoms starts no new learning, and driveLearning would fail
    // on its isLearning check. Forgetting first makes this helper work whatever was learned
    // before.
    u->forgetStateAtomsForTest();
    room.setWindowTitle(QStringLiteral("room"));
    room.resize(300, 200);
    room.show();
    // The learning asks the window manager to change this window, so the window has to be under
    // its management first. The ASSERT macros need a function returning void and leave this helper
    // alone, not the test that called it.
    ASSERT_TRUE(runUntil([&] { return listed(room.winId()); }));
    driveLearning(room);
}

// One learning with the atoms learned so far.
void driveLearning(QWidget& room)
{
    AppShareX11Util* u = AppShareX11Util::instance();
    // This call only starts the learning. The two learnStep calls below carry it on, first from
    // the iconified window, then from the maximised one.
    u->learnStateAtoms(&room);
    ASSERT_TRUE(u->isLearning());
    // Each step comes once the window manager has done what the one before asked, and this process has
    // seen it, as the product's own waits allow.
    // The window manager sets the hidden state and the iconic WM_STATE one after the other.
    ASSERT_TRUE(runUntil([&] {
        // Three records have to agree: the _NET_WM_STATE property, WM_STATE as isIconic reads it,
        // and Qt's own state, which changes once this process has handled the event.
        return hasState(room.winId(), "_NET_WM_STATE_HIDDEN") && u->isIconic(room.winId())
            && room.windowState() == Qt::WindowMinimized;
    }));
    // Takes up the iconified state and moves on to the maximised one. A window that is no longer
    // iconic at this point ends the learning instead, with nothing learned.
    u->learnStep();
    ASSERT_TRUE(runUntil([&] {
        // The hidden state must be gone as well as the maximised one present. Otherwise the hidden
        // atom could be counted among the maximised ones, and an iconified window could no longer
        // be told from a maximised one.
        return hasState(room.winId(), "_NET_WM_STATE_MAXIMIZED_VERT") && !hasState(room.winId(), "_NET_WM_STATE_HIDDEN")
            && room.windowState() == Qt::WindowMaximized;
    }));
    // The second step ends the learning and leaves the room window iconified, so a test that needs
    // it visible has to bring it back.
    u->learnStep();
    EXPECT_FALSE(u->isLearning());
}

// Builds a set so that expected and learned atoms compare without regard to order or repeats.
QSet<XAtomId> atoms(std::initializer_list<const char*> names)
{
    QSet<XAtomId> set;
    for (const char* n : names)
        set.insert(atom(n));
    return set;
}

// The probes stand side by side, so what is checked about stacking comes from the window manager's
// order and not from overlap. The last steps destroy a probe, so checks that need all four belong
// before them.
TEST(AppShareWindows, TitlesListsIconsAndGeometry)
{
    runOnDesktop(kDesktop, [] {
        UtilReset reset;
        AppShareX11Util* u = AppShareX11Util::instance();
        QByteArray longTitle;
        // The letters run through the alphabet again and again: the 99th has index 98, and 98 % 26
        // is 20, so the expected title ends in 'u'.
        for (int i = 0; i < 150; ++i)
            longTitle.append(char('a' + i % 26));
        Probe longName(QString::fromLatin1(longTitle), QStringLiteral("ff0000"), QRect(20, 20, 120, 90));
        Probe desktop(QStringLiteral("desktop"), QStringLiteral("00ff00"), QRect(200, 20, 120, 90));
        Probe lower(QStringLiteral("twin"), QStringLiteral("0000ff"), QRect(400, 20, 120, 90));
        Probe upper(QStringLiteral("twin"), QStringLiteral("ffff00"), QRect(600, 20, 120, 90));
        ASSERT_TRUE(longName.window() && desktop.window() && lower.window() && upper.window());

        // A title longer than 99 bytes comes back cut to its first 99; the shorter one below comes
        // back whole.
        EXPECT_EQ(u->windowTitle(longName.window()), longTitle.left(99));
        EXPECT_EQ(u->windowTitle(lower.window()), QByteArray("twin"));

        QList<XWindowId> list;
        ASSERT_TRUE(u->windowList(list));
        EXPECT_TRUE(list.contains(longName.window()));
        EXPECT_FALSE(list.contains(desktop.window())) << "a window titled desktop is never offered";
        EXPECT_LT(list.indexOf(lower.window()), list.indexOf(upper.window())) << "bottom-most first";

        QMap<QString, XWindowId> byTitle;
        ASSERT_TRUE(u->getWindowsByTitle(byTitle));
        // Two windows share one title but the map has one entry for it, and the topmost window
        // takes it.
        EXPECT_EQ(byTitle.value(QStringLiteral("twin")), upper.window());
        EXPECT_FALSE(byTitle.contains(QStringLiteral("desktop")));
        // Raised above its twin, the other one wins.
        u->activateWindow(lower.window());
        // Activation goes through the window manager and takes effect later, so the map is built
        // afresh on each poll until the raised twin has taken the entry.
        ASSERT_TRUE(runUntil([&] {
            QMap<QString, XWindowId> m;
            u->getWindowsByTitle(m);
            // The window manager may name the active window after restacking it.
            return m.value(QStringLiteral("twin")) == lower.window() && u->activeWindow() == lower.window();
        }));

        // The probe's icon: its colour with a white top row.
        QIcon icon;
        ASSERT_TRUE(u->windowIcon(lower.window(), icon));
        ASSERT_EQ(icon.availableSizes(), QList<QSize> { QSize(16, 16) });
        const QImage iconImage = icon.pixmap(16, 16).toImage();
        // One pixel from the white top row and one from the body, in this probe's blue. A picture
        // with its rows upside down or its red and blue swapped would fail here.
        EXPECT_EQ(iconImage.pixel(3, 0), qRgb(255, 255, 255));
        EXPECT_EQ(iconImage.pixel(3, 8), qRgb(0, 0, 255));

        // Icons another program wrote wrongly are refused, never read past their end. On a window it manages
        // the window manager puts its own icon in place of a bad one: the bad icons go on an unmanaged window.
        Probe unmanaged(QStringLiteral("unmanaged"), QStringLiteral("ff00ff"), QRect(20, 600, 60, 60), true);
        ASSERT_TRUE(unmanaged.window());
        struct BadIcon {
            const char* what;
            // Xlib takes 32-bit property data as an array of long, even where a long has 64 bits,
            // so the values must not be stored as 32-bit integers.
            std::vector<long> values;
        };
        // The header promises 1000 x 1000 pixels, a million values, but the resize to 12 leaves
        // ten after the two size values.
        std::vector<long> tenValues { 1000, 1000 };
        tenValues.resize(12, 0xff00ff00);
        // Here the pixel data is there, 16 values after the header, but a width of 0 makes the
        // picture empty.
        std::vector<long> zeroWide { 0, 16 };
        zeroWide.resize(2 + 16, 0xff00ff00);
        // The third entry is a lone width: the data ends before the height.
        const BadIcon bad[] = { { "1000 x 1000 with ten values", tenValues }, { "width 0", zeroWide },
            { "a size without pixels", { 4 } } };
        for (const BadIcon& b : bad) {
            XChangeProperty(testDisplay(), unmanaged.window(), atom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(b.values.data()), int(b.values.size()));
            // Waits until the server has worked through the property change, so windowIcon reads
            // this icon and not the previous one.
            XSync(testDisplay(), False);
            QIcon refused;
            // EXPECT and not ASSERT, so a failure on one icon still lets the others run, with the
            // name of the bad icon in the message.
            EXPECT_FALSE(u->windowIcon(unmanaged.window(), refused)) << b.what;
            EXPECT_TRUE(refused.isNull()) << b.what;
        }
        // A window with no icon property at all is a case of its own beside the malformed ones,
        // and it is refused in the same way.
        XDeleteProperty(testDisplay(), unmanaged.window(), atom("_NET_WM_ICON"));
        XSync(testDisplay(), False);
        QIcon none;
        EXPECT_FALSE(u->windowIcon(unmanaged.window(), none));

        // The geometry is the window manager's frame; the inner one 8 pixels in on every side.
        QRect geometry;
        ASSERT_TRUE(u->windowGeometry(upper.window(), geometry));
        EXPECT_EQ(geometry, frameRect(upper.window()));
        // 90 is the height the probe asked for; anything beyond it was added by the window
        // manager.
        EXPECT_GT(geometry.height(), 90) << "the frame's title bar is part of it";
        QRect inner;
        ASSERT_TRUE(u->windowInnerGeometry(upper.window(), inner));
        // Moving every edge in by 8 makes the rectangle 16 smaller in width and in height.
        EXPECT_EQ(inner, geometry.adjusted(8, 8, -8, -8));
        // Starts from a rectangle that is not empty, to show that the call really writes its
        // result. For the root window it succeeds and yields an empty rectangle, with right and
        // bottom at -1, so a caller cannot take success to mean there is an area.
        QRect root(1, 1, 1, 1);
        EXPECT_TRUE(u->windowGeometry(DefaultRootWindow(testDisplay()), root));
        EXPECT_EQ(root, QRect(QPoint(0, 0), QPoint(-1, -1)));
        // Another program can close its window between the listing and the query. An id that no
        // longer names a window must give false.
        const Window gone = upper.window();
        XDestroyWindow(testDisplay(), gone);
        XSync(testDisplay(), False);
        QRect stale;
        EXPECT_FALSE(u->windowGeometry(gone, stale));
    });
}

// One window iconified and one maximised before the learning starts show that the learned atoms,
// and not the windows, make the difference: the same three windows first read 0, 0, 0 and then 0,
// 1, 2.
TEST(AppShareWindows, SizeStatesOnlyOnceTheAtomsAreLearned)
{
    runOnDesktop(kDesktop, [] {
        UtilReset reset;
        AppShareX11Util* u = AppShareX11Util::instance();
        Probe normal(QStringLiteral("normal"), QStringLiteral("ff0000"), QRect(20, 20, 200, 150));
        Probe small(QStringLiteral("small"), QStringLiteral("00ff00"), QRect(300, 20, 200, 150));
        Probe big(QStringLiteral("big"), QStringLiteral("0000ff"), QRect(600, 20, 200, 150));
        ASSERT_TRUE(normal.window() && small.window() && big.window());
        iconify(small.window());
        maximise(big.window(), true);
        // Both changes must be in place before the unlearned check, or a result of 0 would prove
        // nothing.
        ASSERT_TRUE(runUntil([&] {
            return hasState(small.window(), "_NET_WM_STATE_HIDDEN")
                && hasState(big.window(), "_NET_WM_STATE_MAXIMIZED_HORZ");
        }));

        // Nothing learned: no window has a state, whatever atoms it carries.
        u->forgetStateAtomsForTest();
        for (Window w : { normal.window(), small.window(), big.window() })
            EXPECT_EQ(u->windowSizeState(w), 0);

        QWidget room;
        learnAtoms(room);
        EXPECT_EQ(u->minimisedAtoms(), atoms({ "_NET_WM_STATE_HIDDEN" }));
        // Asks for these two atoms at least, so a further one in the learned set passes. The
        // hidden atom is ruled out by the check that follows.
        EXPECT_TRUE(
            u->maximisedAtoms().contains(atoms({ "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ" })));
        EXPECT_FALSE(u->maximisedAtoms().contains(atom("_NET_WM_STATE_HIDDEN")));
        // The room window ends up shown normally, then iconified.
        EXPECT_TRUE(runUntil([&] { return hasState(room.winId(), "_NET_WM_STATE_HIDDEN"); }));
        EXPECT_FALSE(hasState(room.winId(), "_NET_WM_STATE_MAXIMIZED_VERT"));

        // The state codes: 0 for normal, 1 for iconified, 2 for maximised. A window iconified
        // while maximised reads 3, as the test of the covered rectangles shows.
        const std::pair<Window, int> cases[] = { { normal.window(), 0 }, { small.window(), 1 }, { big.window(), 2 } };
        for (const auto& c : cases)
            EXPECT_EQ(u->windowSizeState(c.first), c.second)
                << QString::fromUtf8(u->windowTitle(c.first)).toStdString();
        // Learned once: a second call changes nothing and needs no steps.
        u->learnStateAtoms(&room);
        EXPECT_FALSE(u->isLearning());
    });
}

// If the step took the atoms of a window that is back to normal, the minimised set would be empty
// or wrong while the learning counted as done, and later iconified windows would be misread.
TEST(AppShareWindows, AWindowShownAgainDuringTheMinimisedWaitTeachesNothing)
{
    runOnDesktop(kDesktop, [] {
        UtilReset reset;
        AppShareX11Util* u = AppShareX11Util::instance();
        u->forgetStateAtomsForTest();
        QWidget room;
        room.setWindowTitle(QStringLiteral("room"));
        room.resize(300, 200);
        room.show();
        ASSERT_TRUE(runUntil([&] { return listed(room.winId()); }));
        EXPECT_FALSE(u->isIconic(room.winId()));
        u->learnStateAtoms(&room);
        ASSERT_TRUE(runUntil([&] { return u->isIconic(room.winId()) && room.windowState() == Qt::WindowMinimized; }));
        // The share ends during the wait, and its end shows the room window again.
        room.showNormal();
        // Waits until the iconified state has gone from the window manager's properties and from
        // Qt's record, so that the step below meets a window that is plainly normal.
        ASSERT_TRUE(runUntil([&] {
            return !u->isIconic(room.winId()) && !hasState(room.winId(), "_NET_WM_STATE_HIDDEN")
                && room.windowState() == Qt::WindowNoState;
        }));
        // One step is enough to end the learning here. Both sets stay empty, and the room window
        // is not maximised for a second step.
        u->learnStep();
        EXPECT_FALSE(u->isLearning());
        EXPECT_TRUE(u->minimisedAtoms().isEmpty());
        EXPECT_TRUE(u->maximisedAtoms().isEmpty());
        EXPECT_FALSE(room.isMaximized());

        // The next share learns them whole; an iconified window then reads as minimised, not normal.
        driveLearning(room);
        EXPECT_EQ(u->minimisedAtoms(), atoms({ "_NET_WM_STATE_HIDDEN" }));
        EXPECT_FALSE(u->maximisedAtoms().contains(atom("_NET_WM_STATE_HIDDEN")));
        ASSERT_TRUE(runUntil([&] { return hasState(room.winId(), "_NET_WM_STATE_HIDDEN"); }));
        EXPECT_EQ(u->windowSizeState(room.winId()), 1);
    });
}

// One pair of overlapping windows goes through normal, maximised and iconified. Each stage starts
// from the state the last one left, so the order of the blocks matters.
TEST(AppShareWindows, NonSharedRectsCoverWhatLiesAboveTheSharedWindow)
{
    runOnDesktop(kDesktop, [] {
        UtilReset reset;
        AppShareX11Util* u = AppShareX11Util::instance();
        QWidget room;
        // Size states read 0 until the atoms are learned, and the maximised and iconified stages
        // below depend on them.
        learnAtoms(room);
        Probe shared(QStringLiteral("shared"), QStringLiteral("ff0000"), QRect(100, 100, 400, 300));
        Probe above(QStringLiteral("above"), QStringLiteral("00ff00"), QRect(350, 250, 400, 300));
        ASSERT_TRUE(shared.window() && above.window());
        u->setSharedWindow(shared.window());
        // No event filter runs in this test, so the stored state of the shared window has to be
        // set by hand whenever that window changes.
        u->setWindowState(u->windowSizeState(shared.window()));
        ASSERT_EQ(u->windowState(), 0);

        const QRect area(0, 0, 1280, 800);
        // QRect's bottomRight is the last pixel inside: for this part it is 499, 399 and not 500,
        // 400. nonSharedRects is given corners of that kind.
        const QRect part(0, 0, 500, 400);
        const QRect aboveInner = frameRect(above.window()).adjusted(8, 8, -8, -8);
        QList<QRect> rects;
        ASSERT_TRUE(u->nonSharedRects(area.topLeft(), area.bottomRight(), rects));
        EXPECT_EQ(rects, QList<QRect> { aboveInner });
        // Emptied between calls, so that what an earlier call put in cannot count in the next
        // comparison.
        rects.clear();
        ASSERT_TRUE(u->nonSharedRects(part.topLeft(), part.bottomRight(), rects));
        EXPECT_EQ(rects, QList<QRect> { aboveInner & part });

        // A window below the shared one covers nothing.
        u->setSharedWindow(above.window());
        rects.clear();
        ASSERT_TRUE(u->nonSharedRects(area.topLeft(), area.bottomRight(), rects));
        EXPECT_TRUE(rects.isEmpty());
        u->setSharedWindow(shared.window());

        maximise(above.window(), true);
        // The state comes before the window manager's new frame extents: wait until both are settled.
        ASSERT_TRUE(runUntil([&] {
            QRect g;
            return u->windowSizeState(above.window()) == 2 && u->windowGeometry(above.window(), g)
                && g == frameRect(above.window()) && g.contains(area);
        }));
        rects.clear();
        ASSERT_TRUE(u->nonSharedRects(part.topLeft(), part.bottomRight(), rects));
        // The 8 pixel inset is gone too: the expected rectangle is the full outer frame, although
        // the part asked for is just 500 x 400.
        EXPECT_EQ(rects, QList<QRect> { frameRect(above.window()) }) << "a maximised window goes whole, not clipped";

        iconify(above.window());
        // 3 is maximised and iconified at once. The window keeps its maximised state while hidden,
        // and being iconified has to win over it.
        ASSERT_TRUE(runUntil([&] { return u->windowSizeState(above.window()) == 3; }));
        rects.clear();
        ASSERT_TRUE(u->nonSharedRects(area.topLeft(), area.bottomRight(), rects));
        EXPECT_TRUE(rects.isEmpty()) << "an iconified window covers nothing";

        iconify(shared.window());
        ASSERT_TRUE(runUntil([&] { return u->windowSizeState(shared.window()) == 1; }));
        // With the stored state at 1 the answer no longer depends on what lies above: the whole
        // part asked for comes back as one rectangle.
        u->setWindowState(u->windowSizeState(shared.window()));
        rects.clear();
        ASSERT_TRUE(u->nonSharedRects(part.topLeft(), part.bottomRight(), rects));
        EXPECT_EQ(rects, QList<QRect> { part }) << "nothing of an iconified window is shared";
    });
}

TEST(AppShareWindows, NonSharedRectsLeaveOutTheFrameAndTheDesktopsOwnWindows)
{
    runOnDesktop(kDesktop, [] {
        UtilReset reset;
        AppShareX11Util* u = AppShareX11Util::instance();
        Probe shared(QStringLiteral("shared"), QStringLiteral("ff0000"), QRect(100, 100, 400, 300));
        Probe first(QStringLiteral("first above"), QStringLiteral("00ff00"), QRect(300, 200, 300, 200));
        // A file manager showing the Desktop folder is titled so: it is a window like any other.
        Probe desktop(QStringLiteral("DESKTOP"), QStringLiteral("0000ff"), QRect(650, 150, 200, 200));
        Probe second(QStringLiteral("second above"), QStringLiteral("ffff00"), QRect(50, 450, 300, 200));
        // The desktop's own panel, known by its type.
        Probe panel(QStringLiteral("bottom panel"), QStringLiteral("00ffff"), QRect(0, 740, 1280, 60), false,
            { QStringLiteral("dock") });
        ASSERT_TRUE(shared.window() && first.window() && desktop.window() && second.window() && panel.window());
        // The panel must be known to be there before the cases run, or its absence from the
        // results could just mean it came up late.
        ASSERT_TRUE(runUntil([&] { return listed(panel.window()); }));
        StandInFrame frame;
        // The frame's window lies inside the area and above the shared window, so what keeps it
        // out of the results is being set as the frame. The second case takes that away and it
        // appears, last in the list because it is on top.
        frame.widget.setGeometry(700, 500, 200, 150);
        frame.widget.show();
        ASSERT_TRUE(runUntil([&] { return listed(frame.widget.winId()); }));
        const QRect area(0, 0, 1280, 800);
        const QRect firstInner = frameRect(first.window()).adjusted(8, 8, -8, -8);
        const QRect desktopInner = frameRect(desktop.window()).adjusted(8, 8, -8, -8);
        const QRect secondInner = frameRect(second.window()).adjusted(8, 8, -8, -8);
        struct Case {
            const char* what;
            Window sharedWindow;
            bool withFrame;
            QRect part;
            QList<QRect> rects; // in stacking order, bottom-most first
        };
        // In the clipped case the part ends at x 399 and y 499. The first window starts at 300 and
        // is cut on the right, the second starts at y 450 and is cut at the bottom, and the one at
        // x 650 gives no entry at all, not an empty one. The last case uses an id that is not in
        // the stack: the call succeeds with no rectangles.
        const Case cases[] = {
            { "three windows above, one titled like the desktop's; its panel and the frame left out", shared.window(),
                true, area, { firstInner, desktopInner, secondInner } },
            { "the frame's window covers when it is not the frame", shared.window(), false, area,
                { firstInner, desktopInner, secondInner, frameRect(frame.widget.winId()).adjusted(8, 8, -8, -8) } },
            { "clipped to the part", shared.window(), true, QRect(0, 0, 400, 500),
                { firstInner & QRect(0, 0, 400, 500), secondInner & QRect(0, 0, 400, 500) } },
            { "the one above shared", first.window(), true, area, { desktopInner, secondInner } },
            { "a window titled like the desktop's, shared", desktop.window(), true, area, { secondInner } },
            { "a window nobody lists", 12345, true, area, {} },
        };
        for (const Case& k : cases) {
            u->setSharedWindow(k.sharedWindow);
            u->setFrame(k.withFrame ? &frame : nullptr);
            // The state is set to normal for each case, since a stored state of 1 would turn the
            // whole part into the result.
            u->setWindowState(0);
            QList<QRect> rects;
            EXPECT_TRUE(u->nonSharedRects(k.part.topLeft(), k.part.bottomRight(), rects)) << k.what;
            EXPECT_EQ(rects, k.rects) << k.what;
        }
        // Done while the frame still exists: locals go in reverse order, so the frame is destroyed
        // before the reset object gets to clear the pointer.
        u->setFrame(nullptr);
    });
}

// Pop-ups of other programs (notifications, menus, tooltips) pass the window manager by: no list names
// them, and they are greyed where they lie over the shared area while they are mapped.
TEST(AppShareWindows, NonSharedRectsCoverTheMappedUnmanagedWindowsAbove)
{
    runOnDesktop(kDesktop, [] {
        UtilReset reset;
        AppShareX11Util* u = AppShareX11Util::instance();
        Probe shared(QStringLiteral("shared"), QStringLiteral("ff0000"), QRect(100, 100, 400, 300));
        Probe notice(QStringLiteral("notification"), QStringLiteral("00ff00"), QRect(420, 60, 200, 90), true);
        Probe menu(QStringLiteral("menu"), QStringLiteral("0000ff"), QRect(150, 150, 120, 200), true);
        Probe hidden(QStringLiteral("hidden pop-up"), QStringLiteral("ffff00"), QRect(200, 300, 100, 50), true);
        ASSERT_TRUE(shared.window() && notice.window() && menu.window() && hidden.window());
        // Unmapped but not destroyed: the window still exists above the shared one with its old
        // geometry, so the map state has to be what leaves it out.
        XUnmapWindow(testDisplay(), hidden.window());
        XSync(testDisplay(), False);
        u->setSharedWindow(shared.window());
        u->setWindowState(0);
        // The screen border is a ring over the whole screen, unmanaged as well: it is the client's own.
        u->screenBorder()->setGeometry(0, 0, 1280, 800);
        u->screenBorder()->show();
        ASSERT_TRUE(runUntil([&] { return u->screenBorder()->isVisible(); }));
        // The border is a widget of this process, so its requests travel on Qt's own connection.
        // This makes sure the server has it mapped before the rectangles are asked for; otherwise
        // its absence would prove nothing.
        XSync(QX11Info::display(), False);
        struct Case {
            const char* what;
            QRect part;
            QList<QRect> rects;
        };
        // The second part ends at x 499 and y 299. The notification from x 420 keeps 80 of its 200
        // columns, and the menu from y 150 keeps 150 of its 200 rows.
        const Case cases[] = {
            { "the whole screen", QRect(0, 0, 1280, 800), { QRect(420, 60, 200, 90), QRect(150, 150, 120, 200) } },
            { "clipped to the part", QRect(0, 0, 500, 300), { QRect(420, 60, 80, 90), QRect(150, 150, 120, 150) } },
            { "a part none lies over", QRect(700, 400, 200, 200), {} },
        };
        for (const Case& k : cases) {
            QList<QRect> rects;
            EXPECT_TRUE(u->nonSharedRects(k.part.topLeft(), k.part.bottomRight(), rects)) << k.what;
            EXPECT_EQ(rects, k.rects) << k.what;
        }
    });
}

// The window list offers what a user would share: not the desktop's own windows (by type or by the
// names of the exclusion list), nor the panel that hosts the tray.
TEST(AppShareWindows, TheOfferedListLeavesOutTheDesktopsOwnWindowsAndTheTrayHost)
{
    runOnDesktop(kDesktop, [] {
        UtilReset reset;
        AppShareX11Util* u = AppShareX11Util::instance();
        Probe editor(QStringLiteral("editor"), QStringLiteral("ff0000"), QRect(100, 100, 300, 200));
        Probe named(QStringLiteral("unity-panel"), QStringLiteral("00ff00"), QRect(500, 100, 200, 100));
        Probe background(QStringLiteral("wallpaper"), QStringLiteral("0000ff"), QRect(0, 0, 1280, 800), false,
            { QStringLiteral("desktop") });
        Probe dock(QStringLiteral("launcher"), QStringLiteral("ffff00"), QRect(0, 0, 60, 800), false,
            { QStringLiteral("dock") });
        Probe tray(QStringLiteral("panel"), QStringLiteral("00ffff"), QRect(900, 700, 300, 40), false,
            { QStringLiteral("tray") });
        // Each window must be under the window manager before the list is read. Then a missing one
        // was left out on purpose and was not merely slow to appear.
        for (const Probe* p : { &editor, &named, &background, &dock, &tray })
            ASSERT_TRUE(p->window() && runUntil([&] { return listed(p->window()); }));
        QList<XWindowId> list;
        ASSERT_TRUE(u->windowList(list));
        EXPECT_TRUE(list.contains(editor.window()));
        const std::pair<const Probe*, const char*> left[] = { { &named, "a name of the exclusion list" },
            { &background, "the desktop's background" }, { &dock, "a dock" }, { &tray, "the tray's host" } };
        for (const auto& l : left)
            EXPECT_FALSE(list.contains(l.first->window())) << l.second;
        QMap<QString, XWindowId> byTitle;
        // The titles go through the same exclusions: the tray's host and the dock must not turn up
        // under their names either.
        ASSERT_TRUE(u->getWindowsByTitle(byTitle));
        EXPECT_TRUE(byTitle.contains(QStringLiteral("editor")));
        EXPECT_FALSE(byTitle.contains(QStringLiteral("panel")));
        EXPECT_FALSE(byTitle.contains(QStringLiteral("launcher")));
    });
}

// The time the tests move by hand. It starts far from 0 because a minimisedTime of 0 stands for no
// time noted, and a clock at 0 would blur the two. Tests compare with the variable and not with a
// fixed number, so one may leave it advanced for the next.
int64_t g_seconds = 1000000;
int64_t drivenSeconds()
{
    return g_seconds;
}

// One long story on one window: moved, maximised, restored, iconified, brought back, closed. Each
// stage begins where the last one ended, so a new stage has to hand on the state the next one
// expects.
TEST(AppShareEvents, TheFrameFollowsTheSharedWindow)
{
    runOnDesktop(kDesktop, [] {
        UtilReset reset;
        AppShareX11Util* u = AppShareX11Util::instance();
        AppShareX11Util::setSecondsClockForTest(drivenSeconds);
        NativeEvents filter;
        // Installed on the application, so the real X events reach it whenever runUntil or
        // processEvents lets the event loop run. It is a local object and is taken out again at
        // the end.
        qApp->installNativeEventFilter(&filter);
        QWidget room;
        learnAtoms(room);
        Probe shared(QStringLiteral("shared"), QStringLiteral("ff0000"), QRect(100, 100, 400, 300));
        ASSERT_TRUE(shared.window());
        StandInFrame frame;
        frame.widget.setGeometry(0, 0, 50, 50);
        frame.widget.show();
        ASSERT_TRUE(runUntil([&] { return listed(frame.widget.winId()); }));
        u->setDistributionCode(0);
        // Shared window, watcher and frame are in place before the watching starts, so the first
        // event finds them set.
        u->setSharedWindow(shared.window());
        u->setWatcher(&room);
        u->setFrame(&frame);
        u->watchWindow(shared.window());

        // Moved by its owner: the frame lies 2 pixels outside the window manager's frame.
        XMoveWindow(testDisplay(), shared.window(), 300, 200);
        XFlush(testDisplay());
        ASSERT_TRUE(runUntil([&] {
            // The window started at x 100 and is sent to 300. The second condition rules out a
            // match at the old place, before the move took effect. The margin of 2 on each side
            // makes the frame 4 wider and 4 higher than the window manager's.
            return frame.widget.geometry() == frameRect(shared.window()).adjusted(-2, -2, 2, 2)
                && frameRect(shared.window()).left() > 250;
        })) << "frame at "
            << frame.widget.geometry().x() << "," << frame.widget.geometry().y();
        EXPECT_GT(frame.maskUpdates, 0);
        EXPECT_EQ(u->rememberedRect(), frameRect(shared.window()).adjusted(-2, -2, 2, 2));

        // Maximised: the screen border goes around it, the frame away.
        maximise(shared.window(), true);
        ASSERT_TRUE(runUntil([&] { return u->windowState() == 2; }));
        ASSERT_TRUE(u->screenBorder());
        EXPECT_TRUE(u->screenBorder()->isVisible());
        EXPECT_FALSE(frame.widget.isVisible());
        ASSERT_TRUE(runUntil([&] {
            // Read anew on each poll, because the maximised state can arrive before the final
            // frame size. For a window at 0, 0 of 1280 x 800 the border is expected at -2, -2 with
            // 1282 x 802.
            const QRect f = frameRect(shared.window());
            return u->screenBorder()->geometry() == QRect(f.x() - 2, f.y() - 2, f.width() + 2, f.height() + 2);
        }));
        maximise(shared.window(), false);
        ASSERT_TRUE(runUntil([&] { return u->windowState() == 0; }));
        EXPECT_FALSE(u->screenBorder()->isVisible());
        EXPECT_TRUE(frame.widget.isVisible());
        // The window manager maps the frame again in its own time: a user iconifies after it is back in place.
        ASSERT_TRUE(runUntil([&] {
            // Checks the position on the server as well as the listing, as Qt's own geometry can
            // be ahead of what the window manager has done. Iconifying before that would mix two
            // changes.
            return listed(frame.widget.winId())
                && clientRect(frame.widget.winId()) == frameRect(shared.window()).adjusted(-2, -2, 2, 2);
        }));

        // On the releases that park the frame, iconifying parks it at the corner and notes the time.
        u->setDistributionCode(7);
        iconify(shared.window());
        ASSERT_TRUE(runUntil([&] { return u->windowState() == 1; }))
            << "iconified: " << hasState(shared.window(), "_NET_WM_STATE_HIDDEN")
            << " sizeState=" << u->windowSizeState(shared.window()) << " state=" << u->windowState();
        // The test clock stands still unless moved, so the noted time can be compared exactly.
        EXPECT_EQ(u->minimisedTime(), g_seconds);
        EXPECT_TRUE(frame.widget.isVisible());
        ASSERT_TRUE(runUntil([&] { return frame.widget.geometry() == QRect(0, 0, 4, 4); }))
            << "frame at " << frame.widget.geometry().x() << "," << frame.widget.geometry().y() << " "
            << frame.widget.geometry().width() << "x" << frame.widget.geometry().height()
            << " state=" << u->windowState() << " live=" << u->windowSizeState(shared.window())
            << " active=" << u->activeWindow() << " frame=" << frame.widget.winId() << " on screen "
            << clientRect(frame.widget.winId()).x() << "," << clientRect(frame.widget.winId()).y();
        // A configure that comes late, after the window went away, leaves the frame parked.
        xcb_configure_notify_event_t late {};
        late.response_type = XCB_CONFIGURE_NOTIFY;
        late.window = xcb_window_t(shared.window());
        late.event = late.window;
        late.x = 300;
        late.y = 200;
        late.width = 400;
        late.height = 300;
        filter.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), &late, nullptr);
        EXPECT_EQ(frame.widget.geometry(), QRect(0, 0, 4, 4));

        // Clicking the parked frame within 2 seconds leaves the window iconified.
        g_seconds += 2;
        u->activateWindow(frame.widget.winId());
        ASSERT_TRUE(runUntil([&] { return u->lastActiveWindow() == frame.widget.winId(); }))
            << "active " << u->activeWindow() << " last=" << u->lastActiveWindow() << " frame=" << frame.widget.winId()
            << " visible=" << frame.widget.isVisible();
        // That nothing happens gives no event to wait for. These rounds, with a sync between them,
        // give a request to restore the window the time to go out and take effect before the
        // check.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        XSync(QX11Info::display(), False);
        QApplication::processEvents();
        EXPECT_EQ(u->windowSizeState(shared.window()), 1);

        // Later, it brings the window back, and the frame returns around it (6 pixels in on these releases).
        g_seconds += 1;
        // The frame is already the active window, so activating it again would change nothing. The
        // focus has to go elsewhere first for its return to be seen as a new activation.
        u->activateWindow(room.winId());
        ASSERT_TRUE(runUntil([&] { return u->lastActiveWindow() == room.winId(); }));
        u->activateWindow(frame.widget.winId());
        ASSERT_TRUE(runUntil([&] { return u->windowState() == 0; }));
        EXPECT_EQ(u->minimisedTime(), 0);
        ASSERT_TRUE(runUntil([&] {
            // With code 7 the frame lies inside the window, 12 pixels smaller in width and height;
            // with code 0 it lay 2 pixels outside.
            return frame.widget.geometry() == frameRect(shared.window()).adjusted(6, 6, -6, -6);
        })) << frame.widget.geometry().x()
            << "," << frame.widget.geometry().y() << " " << frame.widget.geometry().width() << "x"
            << frame.widget.geometry().height();

        // Closed by its owner: the frame closes.
        XDestroyWindow(testDisplay(), shared.window());
        XFlush(testDisplay());
        ASSERT_TRUE(runUntil([&] { return !frame.widget.isVisible(); }));
        qApp->removeNativeEventFilter(&filter);
    });
}

TEST(AppShareEvents, AFrameActivatedBeforeTheIconifiedStateIsSeenLeavesTheWindowIconified)
{
    runOnDesktop(kDesktop, [] {
        UtilReset reset;
        AppShareX11Util* u = AppShareX11Util::instance();
        AppShareX11Util::setSecondsClockForTest(drivenSeconds);
        // Deliberately not installed on the application: real events pass it by, and the one event
        // handed in below is the first it sees. That fixes the order this test is about.
        NativeEvents filter;
        QWidget room;
        learnAtoms(room);
        Probe shared(QStringLiteral("shared"), QStringLiteral("ff0000"), QRect(100, 100, 400, 300));
        ASSERT_TRUE(shared.window());
        StandInFrame frame;
        frame.widget.setGeometry(0, 0, 50, 50);
        frame.widget.show();
        ASSERT_TRUE(runUntil([&] { return listed(frame.widget.winId()); }));
        u->setSharedWindow(shared.window());
        u->setWatcher(&room);
        u->setFrame(&frame);
        u->watchWindow(shared.window());
        ASSERT_EQ(u->windowState(), 0);

        // The window manager iconifies the shared window and focuses the frame; the events come in the
        // other order: the active-window change first, with the cached state still normal.
        iconify(shared.window());
        // Asks the window itself and not the stored state, which stays at 0 here because no event
        // has reached the filter.
        ASSERT_TRUE(runUntil([&] { return hasState(shared.window(), "_NET_WM_STATE_HIDDEN"); }));
        u->activateWindow(frame.widget.winId());
        ASSERT_TRUE(runUntil([&] { return u->activeWindow() == frame.widget.winId(); }));
        xcb_property_notify_event_t activeChanged {};
        activeChanged.response_type = XCB_PROPERTY_NOTIFY;
        // The window manager publishes the active window as a property of the root window, so the
        // event names the root and not the frame.
        activeChanged.window = xcb_window_t(DefaultRootWindow(testDisplay()));
        activeChanged.atom = xcb_atom_t(atom("_NET_ACTIVE_WINDOW"));
        filter.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), &activeChanged, nullptr);

        // On the active-window change the filter must read the window's state afresh before it
        // judges the activation. The stored state goes from 0 to 1, and with the time noted just
        // now the activation counts as too soon to restore the window.
        EXPECT_EQ(u->windowState(), 1);
        EXPECT_EQ(u->minimisedTime(), g_seconds);
        EXPECT_EQ(u->lastActiveWindow(), frame.widget.winId());
        // Nothing asked for the shared window to come back.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        XSync(testDisplay(), False);
        EXPECT_TRUE(hasState(shared.window(), "_NET_WM_STATE_HIDDEN"));
        EXPECT_NE(u->activeWindow(), shared.window());
    });
}

// Runs the case of a frame that is set and a watcher that is not. The shared window really moves,
// and the frame must neither follow nor have its mask updated.
TEST(AppShareEvents, NothingHappensWithoutWatcherOrFrame)
{
    runOnDesktop(kDesktop, [] {
        UtilReset reset;
        AppShareX11Util* u = AppShareX11Util::instance();
        NativeEvents filter;
        qApp->installNativeEventFilter(&filter);
        Probe shared(QStringLiteral("shared"), QStringLiteral("ff0000"), QRect(100, 100, 400, 300));
        StandInFrame frame;
        frame.widget.setGeometry(0, 0, 50, 50);
        frame.widget.show();
        u->setSharedWindow(shared.window());
        u->setFrame(&frame); // no watcher
        u->watchWindow(shared.window());
        XMoveWindow(testDisplay(), shared.window(), 300, 200);
        XFlush(testDisplay());
        // Waits for the move itself, since the frame gives no sign to wait for. The event rounds
        // after it let the filter see the move before the frame is checked.
        ASSERT_TRUE(runUntil([&] { return frameRect(shared.window()).left() > 250; }));
        for (int i = 0; i < 50; ++i)
            QApplication::processEvents();
        EXPECT_EQ(frame.widget.geometry(), QRect(0, 0, 50, 50));
        EXPECT_EQ(frame.maskUpdates, 0);
        qApp->removeNativeEventFilter(&filter);
    });
}

// Works on files it writes itself, through a static function, so it needs no desktop and no reset.
TEST(AppShareDistribution, CodesFromTheReleaseAndIssueFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        // An empty string is not the same as null: it makes a file that exists with nothing in it.
        const char* release; // null: no file
        const char* issue;
        int code;
    };
    // A release file with text in it decides alone: CentOS 6.6 beats the Ubuntu issue and gives 5,
    // and Fedora gives 0 without a look at the issue. With the release file empty or absent the
    // issue counts, and "ubuntu" in small letters matches too.
    const Case cases[] = {
        { "CentOS release 6.6 (Final)\n", "Ubuntu 14.04", 5 },
        { "Red Hat Enterprise Linux Server release 6.5 (Santiago)\n", nullptr, 4 },
        { "CentOS release 6.4 (Final)\n", nullptr, 3 },
        { "CentOS Linux release 7.0.1406 (Core)\n", nullptr, 6 },
        { "CentOS Linux release 7.1.1503 (Core)\n", nullptr, 7 },
        { "Fedora release 39 (Thirty Nine)\n", "Ubuntu 14.04", 0 },
        { "", "ubuntu 14.04 LTS \\n \\l", 2 },
        { nullptr, "Ubuntu 12.04.5 LTS", 1 },
        { nullptr, "Debian GNU/Linux 12 \\n \\l", 0 },
        { nullptr, "", 0 },
        { nullptr, nullptr, 0 },
    };
    int n = 0;
    for (const Case& c : cases) {
        // The running number gives each case its own pair of names. A file from an earlier case
        // therefore cannot turn up where this one wants none.
        const QString release = dir.filePath(QStringLiteral("release%1").arg(n));
        const QString issue = dir.filePath(QStringLiteral("issue%1").arg(n));
        ++n;
        for (const auto& f : { std::make_pair(release, c.release), std::make_pair(issue, c.issue) }) {
            if (!f.second)
                continue;
            // The file object ends with each round of this loop, which closes it and writes its
            // text out before readDistributionCode opens the same path.
            QFile file(f.first);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(f.second);
        }
        EXPECT_EQ(AppShareX11Util::readDistributionCode(release, issue), c.code)
            << (c.release ? c.release : "-") << " / " << (c.issue ? c.issue : "-");
    }
}

TEST(AppShareOffscreen, EverythingFailsQuietlyWithoutAnXDisplay)
{
    // The child process has a display, so these expectations hold just for the process outside it.
    if (testsupport::inDesktopChild())
        return;
    AppShareX11Util* u = AppShareX11Util::instance();
    // The calls have to report failure, or give an empty title or a 0 for no window, rather than
    // bring the process down.
    QList<XWindowId> list;
    EXPECT_FALSE(u->windowList(list));
    QRect r;
    EXPECT_FALSE(u->windowGeometry(1234, r));
    EXPECT_EQ(u->activeWindow(), 0UL);
    EXPECT_TRUE(u->windowTitle(1234).isEmpty());
    QIcon icon;
    EXPECT_FALSE(u->windowIcon(1234, icon));
}

} // namespace
