// The room window's frame: title, icon, placement, the pane tree, the left pane's sizes, the window
// state and the share-image painter.
#include "roomWidgetFixture.h"

#include "protocol/roomApi.h"
#include "ui/content/profileView.h"
#include "ui/content/surveyView.h"
#include "ui/content/timerView.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomExportNotice.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace {

TEST_F(RoomWidgetTest, TitleIsCutAtTheBracketAndLosesItsStar)
{
    // The cut happens at a bracket further in, with the blank before it dropped too. A bracket at
    // the very start is kept, since a cut there would leave an empty title. The star goes even
    // when blanks follow it, as in "  Standup*  ".
    const struct {
        QString name;
        QString label;
    } cases[] = {
        { QStringLiteral("Design review (weekly)*"), QStringLiteral("Design review") },
        { QStringLiteral("(Board) planning"), QStringLiteral("(Board) planning") },
        { QStringLiteral("  Standup*  "), QStringLiteral("Standup") },
        { QStringLiteral("Retro"), QStringLiteral("Retro") },
    };
    ProbeRoom* w = make();
    RoomWidgetTestAccess a(w);
    for (const auto& c : cases) {
        // All cases run on one window, so each also shows that nothing of the title before it
        // remains.
        w->setRoomTitle(c.name, gFullProductName);
        EXPECT_EQ(a.titleLabel()->text(), c.label) << c.name.toStdString();
        EXPECT_EQ(w->windowTitle(), c.label + QStringLiteral(" - Ostrel Palvek")) << c.name.toStdString();
    }
}

TEST_F(RoomWidgetTest, WindowIconFollowsTheProductName)
{
    // The match depends on case, and Beta wins over Alpha: the first name holds both words and
    // gets the beta icon, while the lower-case "beta" of the third counts as no match and gets the
    // plain one.
    const struct {
        QString product;
        QString icon;
    } cases[] = {
        { QStringLiteral("Ostrel Palvek Alpha and Palvek Beta"), QStringLiteral(":sharedWidgets/onlineBeta.png") },
        { QStringLiteral("Ostrel Palvek Alpha"), QStringLiteral(":sharedWidgets/onlineAlpha.png") },
        { QStringLiteral("Ostrel palvek beta"), QStringLiteral(":sharedWidgets/Palvek64.png") },
        { QStringLiteral("Ostrel Palvek"), QStringLiteral(":sharedWidgets/Palvek64.png") },
    };
    for (const auto& c : cases) {
        // Set before make(), because the window reads the name while it is built; each pass
        // replaces the room of the pass before.
        gFullProductName = c.product;
        ProbeRoom* w = make();
        EXPECT_EQ(w->windowTitle(), c.product);
        const QImage expected = QIcon(c.icon).pixmap(16, 16).toImage();
        // Without this check two icons that both failed to load would give equal null images, and
        // the comparison below would pass.
        EXPECT_FALSE(expected.isNull()) << c.icon.toStdString();
        EXPECT_EQ(w->windowIcon().pixmap(16, 16).toImage(), expected) << c.product.toStdString();
    }
}

TEST_F(RoomWidgetTest, InitialPlacementTable)
{
    // This main window ends at x = 310. A room window that fits beside it starts 16 px further on,
    // at 326, and takes over its top, 20.
    const QRect main(10, 20, 300, 500);
    // Centring goes by QRect::center(), and the 50 comes off y only. On 1920 x 1200 with the main
    // window at x = 1000, the room would reach 1316 + 1024 = 2340 and does not fit, so x = 959 -
    // 512 = 447 and y = 599 - 365 - 50 = 184. On 1920 x 800 the same sum for y gives 399 - 365 -
    // 50 = -16, which becomes 0. Both Vessra rows expect one fixed rectangle, whatever the kind
    // and the screen.
    const struct {
        int kind;
        bool vessra;
        QRect available;
        QRect mainWindow;
        QRect rect;
        QSize minimum;
    } cases[] = {
        // Narrow screens: the private call room at 780, an ordinary room keeps the small minimum at 780 px and
        // gets the larger one at 800; neither fits beside the main window, so both are centred, minus 50,
        // and clamped to 0.
        { 77, false, QRect(0, 0, 780, 1000), main, QRect(0, 149, 780, 600), QSize(680, 360) },
        { 77, false, QRect(0, 0, 800, 1000), main, QRect(9, 149, 780, 600), QSize(680, 360) },
        { 77, false, QRect(0, 0, 1920, 1000), main, QRect(326, 20, 810, 600), QSize(680, 360) },
        { 2, false, QRect(0, 0, 780, 600), main, QRect(0, 0, 1024, 730), QSize(680, 360) },
        { 2, false, QRect(0, 0, 800, 600), main, QRect(0, 0, 1024, 730), QSize(780, 400) },
        { 3, false, QRect(0, 0, 1920, 1080), main, QRect(326, 20, 1024, 730), QSize(780, 400) },
        // Fits to the right, but too low: only y is centred.
        { 2, false, QRect(0, 0, 1920, 800), QRect(10, 300, 300, 400), QRect(326, 0, 1024, 730), QSize(780, 400) },
        { 2, false, QRect(0, 0, 1920, 1200), QRect(10, 300, 300, 400), QRect(326, 300, 1024, 730), QSize(780, 400) },
        { 2, false, QRect(0, 0, 1920, 1200), QRect(1000, 100, 300, 400), QRect(447, 184, 1024, 730), QSize(780, 400) },
        // The Vessra edition.
        { 2, true, QRect(0, 0, 800, 600), main, QRect(50, 20, 1024, 700), QSize(680, 360) },
        { 77, true, QRect(0, 0, 1920, 1080), main, QRect(50, 20, 1024, 700), QSize(680, 360) },
    };
    for (const auto& c : cases) {
        // A static function of its four arguments, so the table needs no window and no real
        // screen.
        const RoomWindowPlacement p = RoomWidget::initialPlacement(c.kind, c.vessra, c.available, c.mainWindow);
        EXPECT_EQ(p.rect, c.rect) << c.kind << " on " << c.available.width() << "x" << c.available.height();
        EXPECT_EQ(p.minimumSize, c.minimum) << c.kind << " on " << c.available.width();
    }
}

TEST_F(RoomWidgetTest, ScaledPlacementTable)
{
    // Unlike the first placement, centring here takes nothing off y and does not clamp to 0: in
    // the last row y = (1080 - 1170) / 2 = -45, and x = 100 + (1920 - 1560) / 2 = 280 counts from
    // the left edge of the area. The rectangle keeps the given corner as long as it lies inside:
    // 700 x 525 at (100, 50) ends at 800 and 575, within 1000 x 800.
    const struct {
        double s;
        QRect available;
        QPoint topLeft;
        QRect rect;
    } cases[] = {
        // 780 and 600 at 1.5, kept where it is.
        { 1.5, QRect(0, 0, 2880, 1440), QPoint(100, 50), QRect(100, 50, 1170, 900) },
        // Too narrow: 70 % of the width, and the height 75 % of that when 900 does not fit either; centred.
        { 1.5, QRect(0, 0, 1000, 800), QPoint(100, 50), QRect(100, 50, 700, 525) },
        // Leaves the area at the right: centred.
        { 1.5, QRect(0, 0, 2880, 1440), QPoint(2000, 50), QRect(855, 270, 1170, 900) },
        // 1200 does not fit into 1080: the height is 75 % of the width; the rectangle leaves the area at the
        // bottom and is centred.
        { 2.0, QRect(100, 0, 1920, 1080), QPoint(100, 0), QRect(280, -45, 1560, 1170) },
    };
    for (const auto& c : cases) {
        const QRect r = RoomWidget::scaledPlacement(c.s, c.available, c.topLeft);
        EXPECT_EQ(r, c.rect) << c.s << " " << c.available.width();
    }
}

TEST_F(RoomWidgetTest, TheWindowOpensBesideTheMainWindow)
{
    // The host must know the main window's place before make(), as the room is placed during its
    // construction.
    host.mainGeometry = QRect(5, 30, 200, 300);
    ProbeRoom* w = make();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The expected rectangle comes from the same static functions that the two tables pin down
    // with numbers, so this test checks only that the window feeds them the right input.
    const RoomWindowPlacement p = RoomWidget::initialPlacement(2, false, available, host.mainGeometry);
    // A screen above 96 DPI (the offscreen screen has 100) gives the scaled rectangle.
    const double s = w->scaleFactor();
    EXPECT_EQ(s, uiScaleFactor(QGuiApplication::primaryScreen()));
    // The window never goes below its minimum size.
    const QRect wanted = s > 1.0 ? RoomWidget::scaledPlacement(s, available, p.rect.topLeft()) : p.rect;
    EXPECT_EQ(w->geometry().topLeft(), wanted.topLeft());
    // expandedTo() takes the larger value in each direction, which is what Qt does when a window
    // is resized below its minimum.
    EXPECT_EQ(w->size(), wanted.size().expandedTo(w->minimumSize()));
    // Only the height is compared. The minimum width can be larger than the placement asks,
    // because relayout() raises it to what the tool bar needs.
    EXPECT_EQ(w->minimumSize().height(), p.minimumSize.height());
    EXPECT_TRUE(w->acceptDrops());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(RoomWidgetTest, PaneTreeOrderAndStartState)
{
    ProbeRoom* w = make();
    RoomWidgetTestAccess a(w);
    auto* layout = qobject_cast<QVBoxLayout*>(w->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(10, 4, 6, 8));
    // Stops the test on a mismatch: itemAt() returns null past the end, and the lines below
    // dereference its result.
    ASSERT_EQ(layout->count(), 6);
    EXPECT_EQ(layout->itemAt(0)->widget(), a.topBar());
    EXPECT_EQ(layout->itemAt(1)->widget(), a.toolbarRow());
    EXPECT_EQ(layout->itemAt(2)->spacerItem(), a.statusBarSpacer());
    EXPECT_EQ(layout->itemAt(3)->widget(), a.mainSplitter());
    EXPECT_EQ(layout->stretch(3), 1);
    EXPECT_EQ(layout->itemAt(4)->widget(), a.carouselSection());
    EXPECT_EQ(layout->itemAt(5)->widget(), a.bottomStrip());
    // The window was never shown, so isVisible() would be false for every child. isHidden() tells
    // whether the widget itself was hidden.
    EXPECT_TRUE(a.carouselSection()->isHidden());
    // The status strip shows only while a room message or an event text has something to say.
    EXPECT_TRUE(a.roomStatusRow()->isHidden());

    ASSERT_EQ(a.mainSplitter()->count(), 2);
    EXPECT_EQ(a.mainSplitter()->widget(0), a.leftSplitter());
    EXPECT_FALSE(a.mainSplitter()->childrenCollapsible());
    EXPECT_EQ(a.leftSplitter()->widget(0), a.handUpSection());
    // The index is taken from the count, so the content pane must stay last however many panes lie
    // between it and the hand-up section.
    EXPECT_EQ(a.leftSplitter()->widget(a.leftSplitter()->count() - 1), a.contentPane());
    EXPECT_TRUE(a.handUpSection()->isHidden());
    const double s = w->scaleFactor();
    EXPECT_EQ(a.handUpSection()->minimumHeight(), qRound(70 * s));
    EXPECT_TRUE(a.contentPane()->isHidden());
    EXPECT_EQ(a.contentPane()->minimumHeight(), qRound(100 * s));
    EXPECT_EQ(a.centreSplitter()->widget(0), a.callStatus());
    EXPECT_TRUE(a.callStatus()->isHidden());
    EXPECT_TRUE(a.fileContentWidget()->isHidden());
    // The content header is as high as its menu button and two more.
    EXPECT_EQ(a.contentHeader()->height(), a.contentMenuButton()->height() + 2);
}

TEST_F(RoomWidgetTest, PrivateCallRoomHidesTheStatusRow)
{
    ProbeRoom* w = make(77);
    RoomWidgetTestAccess a(w);
    EXPECT_TRUE(a.roomStatusRow()->isHidden());
    // The height is cut to an integer, not rounded like the pane heights: a factor of 1.1 gives
    // 71.5 and so 71, where qRound() would give 72.
    EXPECT_EQ(a.toolbarRow()->minimumHeight(), int(65 * w->scaleFactor()));
}

TEST_F(RoomWidgetTest, LeftPaneSizes)
{
    // People get half of 700 - 35, that is 332 with the fraction dropped, and content gets 298,
    // which brings the two to 630.
    LeftPaneState peopleAndContent;
    peopleAndContent.windowHeight = 700;
    peopleAndContent.people = true;
    peopleAndContent.content = true;
    // hand-up, timer, survey, card, people, content
    EXPECT_EQ(RoomWidget::leftPaneSizes(peopleAndContent), QList<int>({ 0, 0, 0, 0, 332, 298 }));

    LeftPaneState all = peopleAndContent;
    all.scale = 1.5;
    all.handUp = all.timer = all.survey = all.card = true;
    // A breakout pane adds a seventh entry between people and content. The crowded window also
    // shows that the people entry may turn negative and is passed on as it is, while content still
    // gets 50.
    all.hasBreakoutPane = all.breakout = true;
    // 105 + 150 + 180 + 150 = 585; people (700 - 585 - 100 - 35) / 2 = -10; breakout 150.
    EXPECT_EQ(RoomWidget::leftPaneSizes(all), QList<int>({ 105, 150, 180, 150, -10, 150, 50 }));

    LeftPaneState contentOnly;
    contentOnly.windowHeight = 700;
    contentOnly.content = true;
    // Without people the whole 630 goes to content, and the entries of the hidden panes stay in
    // the list as 0, so the positions do not shift.
    EXPECT_EQ(RoomWidget::leftPaneSizes(contentOnly), QList<int>({ 0, 0, 0, 0, 0, 630 }));

    // The video entry: none, one or more tiles in the panel; tiles in a window of their own do not count.
    const struct {
        double s;
        QVector<bool> tiles;
        // Each tile in the panel counts 200 times the scale: two at 1.5 give 600, and the third,
        // in its own window, adds nothing. The last case makes 200.5 and expects 201, so the
        // fraction must not simply be cut off.
        int entry;
    } video[] = {
        { 1.0, {}, 0 },
        { 1.0, { true }, 0 },
        { 1.0, { false }, 200 },
        { 1.5, { false, true }, 300 },
        { 1.5, { false, false, true }, 600 },
        { 1.25, { false, false }, 500 },
        { 1.0025, { false }, 201 },
    };
    for (const auto& v : video) {
        LeftPaneState state = contentOnly;
        state.scale = v.s;
        state.videoInLeftPane = true;
        state.videoTilesInOwnWindow = v.tiles;
        const QList<int> sizes = RoomWidget::leftPaneSizes(state);
        // The video entry is put in front of the six others, also when it is 0. The size is
        // asserted first because first() needs a list that is not empty.
        ASSERT_EQ(sizes.size(), 7);
        EXPECT_EQ(sizes.first(), v.entry) << v.s << " " << v.tiles.size();
    }
}

TEST_F(RoomWidgetTest, LayoutLeftPaneSizesTheSplitterOfTheWindow)
{
    ProbeRoom* w = make();
    RoomWidgetTestAccess a(w);
    // The window's own people pane, shown.
    QWidget* people = w->peoplePane();
    ASSERT_NE(people, nullptr);
    EXPECT_EQ(a.leftSplitter()->indexOf(people), 4);
    people->show();
    // Lifts the minimum size, which could otherwise override the size asked for in the next line.
    w->setMinimumSize(0, 0);
    w->resize(1024, 700);
    a.contentPane()->show();
    w->layoutLeftPane();
    w->show();
    QCoreApplication::processEvents();
    // Repeated after the window is shown and its events are handled, because only then does the
    // splitter have its real height to share out.
    w->layoutLeftPane();
    // The splitter holds the hand-up section, the (hidden) left-pane timer, survey and business card, the
    // people pane, the (hidden) breakout pane and the content pane; it shares its height between people and
    // content as 332 to 298.
    ASSERT_EQ(a.leftSplitter()->count(), 7);
    EXPECT_EQ(a.leftSplitter()->indexOf(w->stage().leftTimerView()), 1);
    EXPECT_EQ(a.leftSplitter()->indexOf(w->stage().leftSurveyView()), 2);
    EXPECT_EQ(a.leftSplitter()->indexOf(w->stage().profileView()), 3);
    EXPECT_EQ(a.leftSplitter()->indexOf(w->breakoutView()), 5);
    // QSplitter scales the sizes it is given to the space it has, and reports 0 for hidden
    // widgets. The list asks for 630 in all, which need not be the real height, so the test
    // compares the ratio of the two visible panes, 332 / 298 or about 1.114, and not pixels.
    const QList<int> sizes = a.leftSplitter()->sizes();
    EXPECT_EQ(sizes.at(0), 0);
    EXPECT_EQ(sizes.at(1), 0);
    EXPECT_EQ(sizes.at(2), 0);
    EXPECT_EQ(sizes.at(3), 0);
    EXPECT_EQ(sizes.at(5), 0);
    EXPECT_NEAR(double(sizes.at(4)) / sizes.at(6), 332.0 / 298.0, 0.02) << sizes.at(4) << " " << sizes.at(6);
}

TEST_F(RoomWidgetTest, WasMaximisedFollowsTheWindowState)
{
    ProbeRoom* w = make();
    // The event carries only the old state, so the window must already be in the new one when the
    // event arrives; hence setWindowState() comes first.
    auto change = [w](Qt::WindowStates state) {
        const Qt::WindowStates old = w->windowState();
        w->setWindowState(state);
        QWindowStateChangeEvent event(old);
        QCoreApplication::sendEvent(w, &event);
    };
    EXPECT_FALSE(w->wasMaximised());
    change(Qt::WindowMaximized);
    EXPECT_TRUE(w->wasMaximised());
    change(Qt::WindowMinimized);
    // WindowMinimized replaces the maximised flag in windowState(), so the window has to remember
    // it. Only the return to the normal state clears the memory.
    EXPECT_TRUE(w->wasMaximised());
    change(Qt::WindowNoState);
    EXPECT_FALSE(w->wasMaximised());
}

TEST_F(RoomWidgetTest, MaximiseButtonTogglesItsNameAndIcon)
{
    ProbeRoom* w = make();
    RoomWidgetTestAccess a(w);
    w->show();
    w->onMaxButton();
    EXPECT_TRUE(w->isMaximized());
    // The accessible name tells what the next click will do, not the present state: a maximised
    // window offers "Restore down".
    EXPECT_EQ(a.maxButton()->accessibleName(), QStringLiteral("Restore down"));
    w->onMaxButton();
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(a.maxButton()->accessibleName(), QStringLiteral("Maximize"));
}

} // namespace

namespace {

TEST_F(RoomWidgetTest, PeopleMenuActionsAreMadeWithTheWindow)
{
    ProbeRoom* w = make();
    QStringList texts;
    // Takes only actions whose parent is the window itself; the entries of submenus belong to
    // other parents and would disturb the order.
    for (QAction* act : w->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        texts << act->text();
    // The texts are compared whole, with the & that marks the shortcut letter, so moving a
    // shortcut breaks a match.
    const QStringList people = { "Re&quest mic/video remote control", "&Private chat", "E&ject from room", "Eject al&l",
        "Eject all participa&nts", "&Email", "Send &file", "Vie&w profile", "Cl&ose people panel", "Vie&w my profile",
        "M&ake presenter", "M&ake participant", "M&ute user microphone", "Re&quest remote control",
        "Request &share screen", "&Get system information", "&Start Yes/No poll", "Clo&se Yes/No poll",
        "&Reset Yes/No poll", "&Configure room for participants", "Show audience &details", "Show &breakout rooms",
        "Awa&y", "Block private cha&t" };
    // In creation order.
    int at = -1;
    for (const QString& t : people) {
        // Searching from just after the last hit checks the order and still allows other actions
        // in between. A text that is missing or comes too early gives -1 and fails.
        const int found = texts.indexOf(t, at + 1);
        EXPECT_GT(found, at) << t.toStdString();
        // Keeps the position after a miss: with at = 5 and found = -1 the search goes on from 6.
        // Taking over the -1 would start again at the front and hide further errors of order.
        at = qMax(at, found);
    }
    QMenu* mic = nullptr;
    QMenu* video = nullptr;
    QMenu* move = nullptr;
    for (QMenu* m : w->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (m->title() == QLatin1String("&Use microphone"))
            mic = m;
        else if (m->title() == QLatin1String("Use video camera"))
            video = m;
        else if (m->title() == QLatin1String("Move &to room..."))
            move = m;
    }
    // The three menus are dereferenced below, so a title that was not found ends the test here.
    ASSERT_NE(mic, nullptr);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->styleSheet(), QStringLiteral("QMenu { menu-scrollable: 1; }"));
    for (QMenu* m : { mic, video }) {
        const QList<QAction*> entries = m->actions();
        ASSERT_EQ(entries.size(), 3);
        EXPECT_EQ(entries.at(0)->text(), QStringLiteral("&Allow"));
        EXPECT_EQ(entries.at(1)->text(), QStringLiteral("&Disallow"));
        EXPECT_EQ(entries.at(2)->text(), QStringLiteral("Default &permission"));
        EXPECT_FALSE(entries.at(0)->isChecked());
        // A new window starts with the default permission chosen, neither allowed nor disallowed.
        EXPECT_TRUE(entries.at(2)->isChecked());
        EXPECT_FALSE(entries.at(0)->icon().isNull());
        EXPECT_FALSE(entries.at(1)->icon().isNull());
    }
    // This loop would pass if neither action existed; that both do is settled by the order check
    // above.
    for (QAction* act : w->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (act->text() == QLatin1String("Awa&y") || act->text() == QLatin1String("Block private cha&t")) {
            EXPECT_TRUE(act->isCheckable()) << act->text().toStdString();
        }
    }
}

} // namespace

namespace {

TEST_F(RoomWidgetTest, ExportStatusStripHidesWhenItsTimerRunsOut)
{
    ProbeRoom* w = make();
    RoomExportNotice& notice = w->exportNotice();
    EXPECT_EQ(notice.timer().interval(), 5000);
    EXPECT_TRUE(notice.strip()->isAncestorOf(notice.label()));
    EXPECT_TRUE(w->isAncestorOf(notice.strip()));
    EXPECT_TRUE(notice.label()->font().italic());
    EXPECT_EQ(notice.label()->font().pointSize(), 10);
    notice.strip()->show();
    notice.timer().start();
    // Fires the timer's signal by name through the meta-object, so the connected code runs at once
    // and the test need not wait the five seconds.
    QMetaObject::invokeMethod(&notice.timer(), "timeout");
    // The strip was shown explicitly before, so this can hold only if the timeout hid it.
    EXPECT_TRUE(notice.strip()->isHidden());
}

} // namespace
