#include "engine/keepScreenOn.h"

#include "support/requiredTools.h"

#include <QProcess>
#include <QtTest/QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
// Last: its macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

constexpr int kXvfbStartWaitMs = 5000;

// A private X server for the test; the display stays as it was for everyone else.
class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("DISPLAY");
        m_hadDisplay = old != nullptr;
        if (old)
            m_oldDisplay = old;
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        m_xvfb.setArguments({ QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
            QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("64x64x24") });
        m_xvfb.start();
        QByteArray number;
        if (m_xvfb.waitForStarted(kXvfbStartWaitMs)) {
            // What was read decides below, so the wait's own answer is not needed.
            static_cast<void>(QTest::qWaitFor(
                [&] {
                    m_xvfb.waitForReadyRead(50);
                    number += m_xvfb.readAllStandardOutput();
                    return number.contains('\n');
                },
                kXvfbStartWaitMs));
        }
        if (!number.contains('\n'))
            SKIP_OR_FAIL_WITHOUT_TOOL() << "Xvfb is not available";
        const std::string display = ":" + number.trimmed().toStdString();
        setenv("DISPLAY", display.c_str(), 1);
        m_observer = XOpenDisplay(display.c_str());
        ASSERT_NE(m_observer, nullptr);
    }
    void TearDown() override
    {
        if (m_observer)
            XCloseDisplay(m_observer);
        if (m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.terminate();
            m_xvfb.waitForFinished(kXvfbStartWaitMs);
        }
        if (m_hadDisplay)
            setenv("DISPLAY", m_oldDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

    ScreenSaverSettings serverSettings()
    {
        ScreenSaverSettings s;
        XGetScreenSaver(m_observer, &s.timeout, &s.interval, &s.blanking, &s.exposures);
        return s;
    }

    Display* m_observer = nullptr;

private:
    QProcess m_xvfb;
    bool m_hadDisplay = false;
    std::string m_oldDisplay;
};

} // namespace

TEST_F(XvfbTest, AwakeWhileOnAndTheUsersOwnTimeoutComesBack)
{
    XSetScreenSaver(m_observer, 600, 30, DontPreferBlanking, AllowExposures);
    XSync(m_observer, False);
    {
        KeepScreenOn keep(makeX11ScreenSaverDisplay());
        keep.set(true);
        ASSERT_TRUE(keep.isOn());
        EXPECT_EQ(serverSettings().timeout, 0);
        keep.set(true); // a repeat must not take our own 0 for the user's setting
        keep.set(false);
        EXPECT_FALSE(keep.isOn());
        const ScreenSaverSettings back = serverSettings();
        EXPECT_EQ(back.timeout, 600);
        EXPECT_EQ(back.interval, 30);
        EXPECT_EQ(back.blanking, DontPreferBlanking);
        EXPECT_EQ(back.exposures, AllowExposures);
        keep.set(true);
    } // going away while on lets the screen sleep again
    EXPECT_EQ(serverSettings().timeout, 600);
}
