#include "support/scaledRuns.h"

#include "support/runUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QX11Info>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testsupport {

namespace {

const char* const kChildDpiVariable = "PALVEK_TEST_SCALED_CHILD_DPI";
constexpr int kChildTimeoutMs = 90000;

QString currentTestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return QString();
    return QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(info->name());
}

QString factorText(double factor)
{
    QString text = QString::number(factor, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

const char* const kDesktopChildVariable = "PALVEK_TEST_DESKTOP_CHILD";

// Runs the current test again in a child process on a private Xvfb with the xcb platform, marked by
// variable = value; with a window manager (Debian's openbox) beside it when asked.
void runInXvfbChild(const QString& variable, const QString& value, const QString& serverArgs, bool windowManager)
{
    const QString test = currentTestName();
    ASSERT_FALSE(test.isEmpty());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(variable, value);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("PALVEK_TEST_ARTIFACTS"), artifactDir());
    for (const char* v : { "QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
             "QT_ENABLE_HIGHDPI_SCALING", "DISPLAY" })
        env.remove(QString::fromLatin1(v));
    // libxkbcommon-x11 hands strndup a buffer without a terminating NUL, so strict string checks would stop
    // every xcb client at start-up; and the xcb plugin's libraries are unloaded before the leak check,
    // leaving leaks of an unknown module that no suppression can name. The same code's leaks are checked
    // by the offscreen runs.
    QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    asan.replace(QStringLiteral("strict_string_checks=1"), QStringLiteral("strict_string_checks=0"));
    asan.replace(QStringLiteral("detect_leaks=1"), QStringLiteral("detect_leaks=0"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan.isEmpty() ? QStringLiteral("detect_leaks=0") : asan);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args { QStringLiteral("-a"), QStringLiteral("-s"), serverArgs };
    if (windowManager)
        args << QStringLiteral("sh") << QStringLiteral("-c")
             << QStringLiteral("openbox --sm-disable >/dev/null 2>&1 & exec \"$0\" --gtest_filter=\"$1\"")
             << QCoreApplication::applicationFilePath() << test;
    else
        args << QCoreApplication::applicationFilePath() << (QStringLiteral("--gtest_filter=") + test);
    child.start(QStringLiteral("xvfb-run"), args);
    ASSERT_TRUE(child.waitForStarted()) << "xvfb-run could not start";
    const bool finished = child.waitForFinished(kChildTimeoutMs);
    if (!finished)
        child.kill();
    const QString out = QString::fromLocal8Bit(child.readAll());
    const std::string where = (variable + QLatin1Char('=') + value).toStdString();
    ASSERT_TRUE(finished) << "child " << where << " did not finish\n" << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << "child " << where << "\n" << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

} // namespace

bool inScaledChild()
{
    return qEnvironmentVariableIsSet(kChildDpiVariable);
}

int scaledChildDpi()
{
    return qEnvironmentVariableIntValue(kChildDpiVariable);
}

void runScaled(int dpi, const std::function<void()>& body)
{
    if (inScaledChild()) {
        if (scaledChildDpi() != dpi)
            return; // the other scale's child
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_NEAR(screen->logicalDotsPerInch(), double(dpi), 0.5) << "Xvfb did not give the screen the asked DPI";
        body();
        return;
    }
    // Xvfb keeps the screen's size in whole millimetres; 2880 x 1440 pixels are whole millimetres at both
    // 96 and 144 DPI, so the screen's DPI (and the scale factor) comes out exact, not 143.86.
    runInXvfbChild(QString::fromLatin1(kChildDpiVariable), QString::number(dpi),
        QStringLiteral("-dpi %1 -screen 0 2880x1440x24 -nolisten tcp").arg(dpi), false);
}

bool inDesktopChild()
{
    return qEnvironmentVariableIsSet(kDesktopChildVariable);
}

void runOnDesktop(const QString& screen, const std::function<void()>& body)
{
    if (!inDesktopChild()) {
        runInXvfbChild(QString::fromLatin1(kDesktopChildVariable), screen,
            QStringLiteral("-dpi 96 -screen 0 %1x24 -nolisten tcp").arg(screen), true);
        return;
    }
    if (qEnvironmentVariable(kDesktopChildVariable) != screen)
        return; // another desktop's child
    // The window manager starts beside the test: wait until it has announced itself on the root window.
    Display* d = QX11Info::display();
    ASSERT_NE(d, nullptr);
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    ASSERT_TRUE(runUntil([&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const bool there = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data)
                == Success
            && count == 1;
        if (data)
            XFree(data);
        return there;
    })) << "the window manager did not start";
    body();
}

void runAtBothScales(const std::function<void()>& body)
{
    runScaled(kScaleOneDpi, body);
    runScaled(kScaleOneAndAHalfDpi, body);
}

QString artifactDir()
{
    QString dir = qEnvironmentVariable("PALVEK_TEST_ARTIFACTS");
    if (dir.isEmpty()) // test executables live in <build>/tests/
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../test-artifacts");
    return QDir::cleanPath(dir);
}

QString saveGrab(QWidget* widget, const QString& name)
{
    if (!widget)
        return QString();
    if (!widget->isVisible())
        widget->show();
    QCoreApplication::processEvents();
    const QScreen* screen = widget->screen();
    const double factor = screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
    const QString dir = artifactDir();
    if (!QDir().mkpath(dir))
        return QString();
    const QString path = QDir(dir).filePath(QStringLiteral("%1@%2x.png").arg(name, factorText(factor)));
    return widget->grab().save(path, "PNG") ? path : QString();
}

} // namespace testsupport
