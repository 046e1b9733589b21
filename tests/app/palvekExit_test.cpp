// How the main window ends and where it goes: closing to the tray or exiting in two passes, signing out
// with 99, the clean-up at exit, and the placement worked out from screen rectangles.
#include "app/palvek.h"
#include "app/presencePlacement.h"
#include "base/dataDirUpkeep.h"
#include "base/globals.h"
#include "base/logger.h"
#include "base/platform.h"
#include "palvekFixture.h"
#include "protocol/opcodes.h"
#include "store/cacheTrim.h"
#include "support/fileTimes.h"
#include "support/logCapture.h"
#include "ui/foundation/vDialog.h"
#include "ui/presence/presenceWidget.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using palvektest::PalvekLoopback;

// ---- Placement from screen rectangles ----

struct PlacementCase {
    const char* name;
    SavedPlacement saved;
    QPoint pos;
    QSize size;
};

TEST(PresencePlacement, SavedSizesAndPositionsFitTheScreen)
{
    const QList<ScreenArea> oneScreen { { QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080), 1.0 } };
    const PlacementCase cases[] = {
        { "too large becomes 80 %", { true, QSize(2000, 1500), true, QPoint(100, 100) }, QPoint(100, 100),
            QSize(1536, 864) },
        { "left of the screen", { true, QSize(400, 500), true, QPoint(-50, 100) }, QPoint(6, 100), QSize(400, 500) },
        { "right of the screen", { true, QSize(400, 500), true, QPoint(1700, 100) }, QPoint(1514, 100),
            QSize(400, 500) },
        { "below the screen", { true, QSize(400, 500), true, QPoint(100, 900) }, QPoint(100, 1080 - 1 - 6 - 499),
            QSize(400, 500) },
        { "(0, 0) centres", { true, QSize(400, 500), true, QPoint(0, 0) }, QPoint(959 - 199, 539 - 249),
            QSize(400, 500) },
        { "nothing saved centres the default", {}, QPoint(959 - 179, 539 - 249), QSize(360, 500) },
        { "a size that does not convert is the default", { true, QSize(), false, QPoint() },
            QPoint(959 - 179, 539 - 249), QSize(360, 500) },
    };
    for (const PlacementCase& c : cases) {
        const PresencePlacement p = bestPresencePlacement(c.saved, oneScreen);
        EXPECT_EQ(p.pos, c.pos) << c.name;
        EXPECT_EQ(p.size, c.size) << c.name;
    }
    // The second screen holds the saved corner: the rules apply to its area.
    const QList<ScreenArea> twoScreens { { QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080), 1.0 },
        { QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1000), 1.5 } };
    const PresencePlacement onSecond
        = bestPresencePlacement({ true, QSize(400, 2000), true, QPoint(2000, 50) }, twoScreens);
    EXPECT_EQ(onSecond.pos, QPoint(2000, 50));
    EXPECT_EQ(onSecond.size, QSize(400, 800));
    // No screen at all keeps the saved rectangle.
    const PresencePlacement none = bestPresencePlacement({ true, QSize(400, 500), true, QPoint(-50, 100) }, {});
    EXPECT_EQ(none.pos, QPoint(-50, 100));
    EXPECT_EQ(none.size, QSize(400, 500));
}

TEST(PresencePlacement, TheScreenNumberOfTheSavedKeys)
{
    const QList<QRect> two { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
    EXPECT_EQ(placementScreenIndex(two, 0, 100), 0);
    EXPECT_EQ(placementScreenIndex(two, 0, 2000), 1);
    EXPECT_EQ(placementScreenIndex(two, 0, 1920), 0); // the other screen's left edge is not inside it
    EXPECT_EQ(placementScreenIndex(two, 0, 3199), 1);
    EXPECT_EQ(placementScreenIndex(two, 1, 100), 0);
    EXPECT_EQ(placementScreenIndex(two, 1, 2000), 1);
    EXPECT_EQ(placementScreenIndex({ QRect(0, 0, 1920, 1080) }, 0, 5000), 0);
    const QList<QRect> three { QRect(0, 0, 100, 100), QRect(100, 0, 100, 100), QRect(200, 0, 100, 100) };
    EXPECT_EQ(placementScreenIndex(three, 0, 150), 0);
}

// ---- The window's end ----

// A main window whose notification area and screen factor the test decides.
class TestPalvek : public Palvek {
public:
    using Palvek::Palvek;
    bool trayAvailable = true;
    double screenScale = 1.0;

protected:
    bool canHideToTray() const override { return trayAvailable; }
    double currentScreenScale() const override { return screenScale; }
};

// Counts the resize events that reach a widget (after them, its own handler has run).
class ResizeCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            ++count;
        return false;
    }
};

class PalvekExit : public PalvekLoopback {
protected:
    std::unique_ptr<Palvek> makeWindow(int argc, char** args) override
    {
        return std::make_unique<TestPalvek>(argc, args, qApp);
    }
    TestPalvek* test() { return static_cast<TestPalvek*>(window.get()); }
    bool savedPlacement()
    {
        QSettings settings(QStringLiteral("Ostrel"), QStringLiteral("PalvekDev"));
        return settings.contains(QStringLiteral("Settings/presence_pos1"));
    }
    // A close that comes from the window system (the title bar's close of the desktop).
    void windowSystemClose()
    {
        ASSERT_TRUE(window->windowHandle());
        window->windowHandle()->close();
    }
};

TEST_F(PalvekExit, AWindowSystemCloseWhileSignedOnHidesToTheTrayOrMinimisesWithoutOne)
{
    for (const bool tray : { true, false }) {
        SCOPED_TRACE(tray ? "tray" : "no tray");
        {
            // Not the first log-on: no audio question (whose answer opens a help window over the window).
            QSettings settings(QStringLiteral("Ostrel"), QStringLiteral("PalvekDev"));
            settings.setValue(QStringLiteral("Settings/firstLogin"), false);
        }
        build();
        test()->trayAvailable = tray;
        const int statusesBefore = server->countReceived(OP_AFK_STATUS);
        signOnThroughThePage();
        // The sign-on's follow-ups end with the own status and may open notices over the window (which show
        // it); answer them first.
        ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_AFK_STATUS) > statusesBefore; }));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible() && qobject_cast<QDialog*>(w))
                w->close();
        ASSERT_TRUE(window->isVisible());
        windowSystemClose();
        EXPECT_TRUE(runUntil([&] { return tray ? !window->isVisible() : window->isMinimized(); }));
        if (tray) {
            EXPECT_FALSE(window->isVisible());
        } else {
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->isMinimized());
        }
        EXPECT_FALSE(window->m_exitRequested);
        EXPECT_EQ(window->exitCode(), -1);
        EXPECT_EQ(server->countReceived(1190), 0);
        window->stop();
        window.reset();
        argv.clear();
        argBytes.clear();
    }
}

TEST_F(PalvekExit, ACloseWhileSignedOffEndsWithZeroAndSavesNothing)
{
    build();
    ASSERT_TRUE(runUntil([&] { return window->isConnectedToMgr(); }));
    window->close();
    ASSERT_TRUE(runUntil([&] { return window->exitCode() >= 0; }));
    EXPECT_EQ(window->exitCode(), 0);
    EXPECT_FALSE(savedPlacement());
}

TEST_F(PalvekExit, CtrlQRunsBothPassesSavesThePlacementAndEndsWithZero)
{
    build();
    signOnThroughThePage();
    window->move(120, 80);
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    // First pass: signed off, hidden, the loop still runs.
    EXPECT_TRUE(window->m_exitRequested);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->exitCode(), -1);
    EXPECT_TRUE(savedPlacement());
    ASSERT_TRUE(runUntil([&] { return server->countReceived(1190) == 1; }));
    // The second pass follows from the clean-up 200 ms later.
    ASSERT_TRUE(runUntil([&] { return window->exitCode() >= 0; }));
    EXPECT_EQ(window->exitCode(), 0);
    EXPECT_EQ(server->countReceived(1190), 1);
    QSettings settings(QStringLiteral("Ostrel"), QStringLiteral("PalvekDev"));
    EXPECT_EQ(settings.value(QStringLiteral("Settings/lastScreen")).toInt(), 1);
    EXPECT_EQ(settings.value(QStringLiteral("Settings/presence_size1")).toSize(), window->size());
}

TEST_F(PalvekExit, ASecondCloseBeforeTheLinkReportsItsEndIsTheFinalPass)
{
    build();
    signOnThroughThePage();
    testsupport::LogCapture log;
    window->trayExit();
    EXPECT_EQ(window->exitCode(), -1);
    // Closes at once, before the link thread could report its client stopped: the first pass does not
    // run again.
    window->close();
    EXPECT_EQ(window->exitCode(), 0);
    window->close();
    EXPECT_EQ(log.count(QStringLiteral("setShutdown")), 1);
    ASSERT_TRUE(runUntil([&] { return server->countReceived(1190) == 1; }));
}

TEST_F(PalvekExit, SignOutSavesThePlacementEndsWithNinetyNineAndTheNextWindowHasItsOwnLink)
{
    build();
    signOnThroughThePage();
    const int linksBefore = server->linkCount();
    window->traySignOut();
    EXPECT_TRUE(window->m_signOutRequested);
    EXPECT_FALSE(window->m_loggedOn);
    EXPECT_TRUE(savedPlacement());
    ASSERT_TRUE(runUntil([&] { return window->exitCode() >= 0; }));
    EXPECT_EQ(window->exitCode(), 99);
    // The process builds a new window, as its main routine does after 99 (which stops the session first).
    window->stop();
    window.reset();
    argv.clear();
    argBytes.clear();
    build();
    signOnThroughThePage();
    EXPECT_GT(server->linkCount(), linksBefore);
    EXPECT_EQ(window->m_stack->currentWidget(), window->presenceWidget());
}

TEST_F(PalvekExit, AScaleChangeRefreshesOnceAndTheNextResizeOnlyLaysTheTitleBar)
{
    build();
    testsupport::LogCapture log;
    ResizeCounter resizes;
    window->installEventFilter(&resizes);
    test()->screenScale = 1.5;
    window->resize(window->width() + 10, window->height());
    ASSERT_TRUE(runUntil([&] { return resizes.count == 1; }));
    window->resize(window->width() + 10, window->height());
    ASSERT_TRUE(runUntil([&] { return resizes.count == 2; }));
    EXPECT_EQ(log.count(QStringLiteral("Palvek::resizeEvent: scale changed from 1 to 1.5. refresh UI")), 1)
        << log.text().toStdString();
    EXPECT_EQ(window->titleButtons()->width(), window->width());
}

// What the exit leaves in the configuration directory: old files go, the running log stays even when it
// is old, sound files always go, and the content cache is trimmed by age.
TEST_F(PalvekExit, TheExitCleansTheConfigurationDirectoryButSparesTheRunningLog)
{
    build();
    const QString config = appConfigDirectory();
    ASSERT_TRUE(QDir().mkpath(config));
    const QDateTime now = QDateTime::currentDateTime();
    auto file = [&](const QString& name, int daysOld) {
        const QString path = QDir(config).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        testsupport::setModified(path, now.addDays(-daysOld));
        return path;
    };
    const QString oldLog = file(QStringLiteral("old_log.txt"), 22);
    const QString oldDump = file(QStringLiteral("crash.dmp"), 30);
    const QString newLog = file(QStringLiteral("new_log.txt"), 20);
    const QString sound = file(QStringLiteral("x_mysound.wav"), 0);
    const QString bucket = QDir(config).filePath(QStringLiteral("ContentCache/007"));
    ASSERT_TRUE(QDir().mkpath(bucket));
    const QString oldCache = QDir(bucket).filePath(QStringLiteral("old"));
    const QString youngCache = QDir(bucket).filePath(QStringLiteral("young"));
    for (const QString& path : { oldCache, youngCache }) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("y");
    }
    testsupport::setModified(oldCache, now.addDays(-(kCacheTrimDays + 1)));
    testsupport::setModified(youngCache, now.addDays(-(kCacheTrimDays - 1)));
    ASSERT_TRUE(startLogging(config, 0));
    VLOG << "the running log";
    // The logging thread opens its file.
    ASSERT_TRUE(runUntil([] { return QFile::exists(runningLogFileName()); }));
    const QString running = runningLogFileName();
    testsupport::setModified(running, now.addDays(-40));

    window->trayExit();
    ASSERT_TRUE(runUntil([&] { return window->exitCode() >= 0; }));
    EXPECT_FALSE(QFile::exists(oldLog));
    EXPECT_FALSE(QFile::exists(oldDump));
    EXPECT_TRUE(QFile::exists(newLog));
    EXPECT_FALSE(QFile::exists(sound));
    EXPECT_TRUE(QFile::exists(running));
    EXPECT_FALSE(QFile::exists(oldCache));
    EXPECT_TRUE(QFile::exists(youngCache));
    stopLogging();
    EXPECT_TRUE(QFile::exists(running));
}

} // namespace

namespace {

// With "minimizeAfterLogon" the first log-on of a window goes on into the notification area 2 s later.
TEST_F(PalvekExit, TheFirstLogOnMinimisesIntoTheTrayWhenTheUserAsked)
{
    {
        QSettings settings(QStringLiteral("Ostrel"), QStringLiteral("PalvekDev"));
        settings.setValue(QStringLiteral("Settings/minimizeAfterLogon"), true);
    }
    build();
    signOnThroughThePage();
    QTimer* timer = window->minimizeAfterLogonTimer();
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2000); // two seconds
    EXPECT_TRUE(window->isVisible());
    timer->start(0); // the 2 s, driven
    ASSERT_TRUE(runUntil([&] { return !window->isVisible(); }));
    EXPECT_TRUE(window->trayIcon()->isVisible());
    // A log-on again after a lost link does not minimise again.
    window->show();
    window->onLogonSuccess();
    EXPECT_FALSE(timer->isActive());
}

} // namespace
