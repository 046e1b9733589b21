/*
 * Checks a toast from its showing to its own deletion, along with its layout and its reaction to
 * clicks, without waiting for real time. Two named child timers drive that life: the first starts
 * the fade, the second ends it with the deletion. The tests reach in for those timers and restart
 * them with zero delay, or call actualClose(), which skips the fade and leaves a deletion that
 * flushDeletes() carries out.
 */
#include "ui/foundation/toast.h"

#include "support/runUntil.h"
#include "ui/foundation/sharedFonts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using testsupport::runUntil;

namespace {

// Returns null if the toast has no timer child with that object name, so the names used here must
// match those the toast sets.
QTimer* timerNamed(Toast* toast, const char* name)
{
    return toast->findChild<QTimer*>(QString::fromLatin1(name));
}

void flushDeletes()
{
    // A null receiver covers the deferred deletions of all objects, which would otherwise wait for
    // an event loop to handle them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Toast, LifetimeThenFadeThenDeleted)
{
    QPointer<Toast> toast
        = new Toast(QStringLiteral("Chat"), QStringLiteral("Ann: hello"), QString(), QPixmap(), 5000, nullptr);
    EXPECT_TRUE(toast->isVisible());
    QTimer* life = timerNamed(toast, "closeTimer");
    QTimer* fadeEnd = timerNamed(toast, "fadeEndTimer");
    ASSERT_TRUE(life && fadeEnd);
    EXPECT_TRUE(life->isActive());
    EXPECT_EQ(life->interval(), 5000);
    EXPECT_FALSE(fadeEnd->isActive());
    EXPECT_EQ(toast->graphicsEffect(), nullptr);

    // Drive time: the lifetime ends now.
    life->start(0);
    EXPECT_TRUE(runUntil([&] { return fadeEnd->isActive(); }));
    EXPECT_FALSE(life->isActive());
    EXPECT_EQ(fadeEnd->interval(), 2050); // milliseconds
    EXPECT_NE(qobject_cast<QGraphicsOpacityEffect*>(toast->graphicsEffect()), nullptr);
    EXPECT_FALSE(toast.isNull());

    // start(0) also overwrites the timer's interval, which is why the 2050 is read first.
    fadeEnd->start(0);
    EXPECT_TRUE(runUntil([&] { return toast.isNull(); }));
}

TEST(Toast, CloseButtonFadesAtOnceAndOnlyOnce)
{
    QPointer<Toast> toast = new Toast(QStringLiteral("T"), QStringLiteral("x"), QString(), QPixmap(), 60000, nullptr);
    QTimer* fadeEnd = timerNamed(toast, "fadeEndTimer");
    auto* close = toast->findChild<QPushButton*>();
    ASSERT_TRUE(fadeEnd && close);
    close->click();
    EXPECT_TRUE(fadeEnd->isActive());
    EXPECT_FALSE(timerNamed(toast, "closeTimer")->isActive());
    // The same effect object after a second click shows that the fade was not started anew.
    QGraphicsEffect* effect = toast->graphicsEffect();
    close->click();
    EXPECT_EQ(toast->graphicsEffect(), effect);
    toast->actualClose();
    flushDeletes();
    EXPECT_TRUE(toast.isNull());
}

TEST(Toast, LabelsTextCutAndPlacement)
{
    auto* plain = new Toast(QStringLiteral("T"), QStringLiteral("Some text"), QString(), QPixmap(), 60000, nullptr);
    EXPECT_TRUE(plain->linkLabel().isHidden());
    EXPECT_FALSE(plain->textLabel().isHidden());
    EXPECT_EQ(plain->width(), Toast::kWidth);
    // Placed from the screen's own corner (the offscreen screen starts at the origin; the rule holds anyway).
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is left + width - 1, so one is added to compare with the true edge.
    EXPECT_EQ(plain->finalGeometry().right() + 1, area.x() + area.width() - Toast::kScreenMargin);
    EXPECT_EQ(plain->finalGeometry().bottom() + 1, area.y() + area.height());
    EXPECT_EQ(plain->finalGeometry().size(), plain->size());
    plain->actualClose();

    const QString wide(4000, QLatin1Char('W'));
    const QFontMetrics metrics(sharedFont10pt());
    // Without this the checks on the cut below could pass for a text that needed no cutting.
    ASSERT_GT(metrics.horizontalAdvance(wide), Toast::kMaxTextWidthPx);
    auto* cut = new Toast(QStringLiteral("T"), wide, QStringLiteral("Open"), QPixmap(), 60000, nullptr);
    const QString shown = cut->textLabel().text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_LE(metrics.horizontalAdvance(shown), Toast::kMaxTextWidthPx);
    EXPECT_FALSE(cut->linkLabel().isHidden());
    EXPECT_TRUE(cut->linkLabel().styleSheet().isEmpty());
    // Wraps the cut text at 250 pixels; 5000 is just ample room, so the result is the height the
    // lines need.
    const int h = metrics.boundingRect(QRect(0, 0, 250, 5000), Qt::AlignLeft | Qt::TextWordWrap, shown).height();
    EXPECT_EQ(cut->height(), h + Toast::kExtraHeight);
    cut->actualClose();

    auto* empty = new Toast(QStringLiteral("T"), QString(), QString(), QPixmap(), 60000, nullptr);
    EXPECT_TRUE(empty->textLabel().isHidden());
    empty->actualClose();
    flushDeletes();
}

TEST(Toast, ClickBringsTheMinimisedRoomBack)
{
    QWidget room;
    room.show();
    room.showMinimized();
    ASSERT_TRUE(room.isMinimized());
    QPointer<Toast> toast
        = new Toast(QStringLiteral("T"), QStringLiteral("x"), QStringLiteral("Go"), QPixmap(), 60000, &room);
    EXPECT_EQ(toast->linkLabel().styleSheet(), QStringLiteral("QLabel { color:blue; }"));
    // sendEvent() runs the handler at once and does not take the event over, so this one on the
    // stack serves both toasts.
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(150, 40), QPointF(150, 40), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(toast, &press);
    EXPECT_FALSE(room.isMinimized());
    EXPECT_TRUE(timerNamed(toast, "fadeEndTimer")->isActive());
    toast->actualClose();

    // Without a room a click does nothing.
    QPointer<Toast> lone = new Toast(QStringLiteral("T"), QStringLiteral("x"), QString(), QPixmap(), 60000, nullptr);
    QCoreApplication::sendEvent(lone, &press);
    EXPECT_FALSE(timerNamed(lone, "fadeEndTimer")->isActive());
    lone->actualClose();
    flushDeletes();
}

} // namespace
