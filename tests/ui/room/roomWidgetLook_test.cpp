// The room window's look at scale 1 and 1.5, dark and light, for an ordinary room and a private call
// room: pictures to look at, and checks that nothing of the top bar is cut or covered.
#include "roomWidgetFixture.h"

#include "protocol/roomRoles.h"
#include "support/scaledRuns.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

using RoomWidgetLookTest = RoomWidgetTest;

// Every visible control of the strip lies inside the window, shows its icon whole and covers no other.
void expectStripWhole(RoomWidget* w, QWidget* strip, const QString& what)
{
    QList<QWidget*> controls;
    for (QWidget* c : strip->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // isVisibleTo() asks whether the control would show along with the window, so controls
        // hidden on purpose are left out of the checks.
        if (c->isVisibleTo(w))
            controls << c;
    }
    for (QWidget* c : controls) {
        // Controls sit in the strip's coordinates and are mapped to the window's, the only ones
        // that can be compared with its rectangle.
        const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
        EXPECT_TRUE(w->rect().contains(r)) << what.toStdString() << ": " << c->accessibleName().toStdString() << " at "
                                           << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            EXPECT_LE(b->iconSize().width(), b->width()) << b->accessibleName().toStdString();
            EXPECT_LE(b->iconSize().height(), b->height()) << b->accessibleName().toStdString();
            if (!b->text().isEmpty()) {
                // A button with a text needs room for the icon and the text side by side; a
                // narrower one would cut the text.
                EXPECT_GE(b->width(), b->iconSize().width() + b->fontMetrics().horizontalAdvance(b->text()))
                    << b->text().toStdString();
            }
        }
        for (QWidget* other : controls) {
            if (other != c) {
                // All controls share one parent, so their geometries compare directly. Neighbours
                // that only touch do not intersect: one from 0 to 39 and one from 40 on pass.
                EXPECT_FALSE(c->geometry().intersects(other->geometry()))
                    << what.toStdString() << ": " << c->metaObject()->className() << " "
                    << c->accessibleName().toStdString() << " " << c->geometry().x() << "+" << c->width() << " / "
                    << other->metaObject()->className() << " " << other->accessibleName().toStdString() << " "
                    << other->geometry().x() << "+" << other->width();
            }
        }
    }
}

void lookAt(RoomWidgetLookTest* test, int kind, int theme, const QString& name)
{
    // The theme is set before the room is made, so that the window is built in it; the darkTheme()
    // check below relies on this order.
    applyThemeState(theme);
    ProbeRoom* w = test->makeRoom(kind);
    RoomWidgetTestAccess a(w);
    // The test sets no factor of its own, so the window must follow the real screen, and the
    // tolerances below grow with the same s.
    const double s = uiScaleFactor(QGuiApplication::primaryScreen());
    EXPECT_EQ(w->scaleFactor(), s);
    EXPECT_EQ(w->darkTheme(), g_themeIsDark);
    w->setRoomTitle(QStringLiteral("Design review (weekly)*"), gFullProductName);
    // What the permission check and the tool-bar configuration show once the room is entered.
    for (QWidget* b : a.toolbarHolder()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        b->setVisible(b != a.bridgeLevelBar());
    a.roomKeyButton()->show();
    a.quickKeyLabel()->setText(QStringLiteral("K7Q2"));
    a.quickKeyLabel()->show();
    a.healthButton()->show();
    a.shareWindowButton()->show();
    a.callButton()->setVisible(kind == SessionKindPrivateCall);
    a.statusMessageLabel()->setText(QStringLiteral("Welcome to the design review"));
    w->applyThemeStyle();
    w->show();
    // The events let the layout give the rows their final places. relayout() then puts the
    // floating strips by these places, and the second round carries out what it has posted.
    QCoreApplication::processEvents();
    w->relayout();
    QCoreApplication::processEvents();

    // The two floating strips sit on the tool-bar row, inside the window, side by side.
    const QRect holder = a.toolbarHolder()->geometry();
    const QRect media = a.mediaButtons()->geometry();
    EXPECT_TRUE(w->rect().contains(holder)) << name.toStdString();
    EXPECT_TRUE(w->rect().contains(media)) << name.toStdString();
    // The holder may reach over the start of the media strip by up to 50 px times the scale, 75 at
    // 1.5. The checks of the single controls follow separately.
    EXPECT_LE(holder.right(), media.left() + int(std::lround(50 * s))) << name.toStdString();
    // The health button has another parent than the media strip, so its position is mapped to the
    // window first.
    EXPECT_LT(media.right(), a.healthButton()->mapTo(w, QPoint(0, 0)).x()) << name.toStdString();
    EXPECT_GE(holder.top(), a.toolbarRow()->y() - 2 * s) << name.toStdString();
    EXPECT_LE(holder.bottom(), a.toolbarRow()->geometry().bottom() + 2 * s) << name.toStdString();
    expectStripWhole(w, a.toolbarHolder(), name + QStringLiteral(" holder"));
    expectStripWhole(w, a.mediaButtons(), name + QStringLiteral(" media"));
    // The title is not cut.
    EXPECT_GE(a.titleLabel()->width(), a.titleLabel()->fontMetrics().horizontalAdvance(a.titleLabel()->text()));
    // An assertion in a helper leaves only the helper: lookAt() returns, the test is marked as
    // failed, and the caller goes on with its next picture.
    ASSERT_FALSE(testsupport::saveGrab(w, QStringLiteral("RoomWidget.") + name).isEmpty());

    // The menus of the menu bar.
    if (kind == SessionKindOrdinary) {
        for (QMenu* menu : { a.actionsMenu(), a.helpMenu() }) {
            // Shows entries that the state of the room would hide, so the picture holds the
            // complete menu.
            for (QAction* act : menu->actions())
                act->setVisible(true);
            // popup() returns at once, unlike exec(), so the events must be handled before the
            // menu can be grabbed.
            menu->popup(w->mapToGlobal(QPoint(20, 30)));
            QCoreApplication::processEvents();
            // The menu's accessible name, without its blanks, becomes part of the picture's name
            // and keeps the two menus apart.
            ASSERT_FALSE(testsupport::saveGrab(menu,
                QStringLiteral("RoomWidget.") + name + QStringLiteral(".")
                    + menu->accessibleName().remove(QLatin1Char(' ')))
                             .isEmpty());
            menu->hide();
        }
    }
}

TEST_F(RoomWidgetLookTest, OrdinaryRoomDarkAndLight)
{
    // Each look makes its own room, so the light window replaces the dark one and nothing carries
    // over between them but the global theme.
    testsupport::runAtBothScales([this] {
        lookAt(this, SessionKindOrdinary, 0, QStringLiteral("ordinary.dark"));
        lookAt(this, SessionKindOrdinary, 1, QStringLiteral("ordinary.light"));
    });
}

TEST_F(RoomWidgetLookTest, PrivateCallRoomDarkAndLight)
{
    // This kind skips the menu pictures and is the one that shows the call button.
    testsupport::runAtBothScales([this] {
        lookAt(this, SessionKindPrivateCall, 0, QStringLiteral("privateCall.dark"));
        lookAt(this, SessionKindPrivateCall, 1, QStringLiteral("privateCall.light"));
    });
}

} // namespace
