// The built client under a private X server: it draws nothing through OpenGL, so a fresh client process
// does not load Qt's GLX integration nor a GL driver, unless the user's environment asks for one.
#include "support/scaledRuns.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "app/glIntegration.h"

// Last: Xlib's macros would clash with the headers above.
#include "topLevelWindows.h"

namespace {

// An upper limit and not a delay: the wait ends as soon as the window is seen.
constexpr int kWindowMs = 30000;

// The mapped files of the process that belong to GL: Qt's GLX integration plugin and Mesa's driver.
QStringList glMappings(qint64 pid)
{
    // The maps file exists only while the process does, so the caller has to read it before ending
    // the client. If it cannot be opened, the result is a list with one entry, so the failure does
    // not pass for a client without GL.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return { QStringLiteral("(no maps)") };
    QStringList found;
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // Keeps what follows the last slash. A line without a slash, such as an anonymous mapping,
        // gives index -1 and so mid(0), the whole line, which matches none of the names below.
        const QString file = QString::fromLocal8Bit(line.mid(line.lastIndexOf('/') + 1));
        const bool gl = file.startsWith(QStringLiteral("libqxcb-glx-integration"))
            || file.startsWith(QStringLiteral("libqxcb-egl-integration"))
            || file.startsWith(QStringLiteral("libGLX_mesa")) || file.contains(QStringLiteral("_dri.so"));
        // A library is usually mapped in several segments with a line for each, so repeats are
        // dropped.
        if (gl && !found.contains(file))
            found << file;
    }
    return found;
}

// A variable that is set but empty counts as the user's choice: the function returns false and
// leaves it empty. Only the unset case is changed, to "none".
TEST(GlIntegration, TurnedOffUnlessTheEnvironmentChoosesOne)
{
    const struct {
        const char* variable; // nullptr: not set
        const char* after;
        bool turnedOff;
    } cases[] = { { nullptr, "none", true }, { "xcb_glx", "xcb_glx", false }, { "", "", false } };
    for (const auto& c : cases) {
        if (c.variable)
            qputenv("QT_XCB_GL_INTEGRATION", QByteArray(c.variable));
        else
            qunsetenv("QT_XCB_GL_INTEGRATION");
        EXPECT_EQ(turnOffXcbGlIntegrationUnlessChosen(), c.turnedOff) << (c.variable ? c.variable : "unset");
        // qgetenv returns an empty array both for an unset and for an empty variable, so this
        // check is what tells the two apart in the last row.
        EXPECT_TRUE(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
        EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray(c.after));
    }
    // Keeps the last row's value from reaching later tests in the same process.
    qunsetenv("QT_XCB_GL_INTEGRATION");
}

TEST(GlIntegrationX11, AFreshClientMapsNoGlDriverUnlessTheUserAsksForOne)
{
    testsupport::runScaled(testsupport::kScaleOneDpi, [] {
        const struct {
            const char* variable; // nullptr: not set
            bool glMapped;
        } cases[] = { { nullptr, false }, { "xcb_glx", true } };
        for (const auto& c : cases) {
            const char* name = c.variable ? c.variable : "unset";
            // A new home for each row, so that neither the user's own settings nor files left by
            // the row before affect the client.
            QTemporaryDir home;
            ASSERT_TRUE(home.isValid());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), home.path());
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
            // The test process may carry the variable itself and the client would inherit it, so
            // it is removed first and set again only for a row that names a value.
            env.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
            if (c.variable)
                env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QString::fromLatin1(c.variable));
            QProcess client;
            client.setProcessEnvironment(env);
            client.setProcessChannelMode(QProcess::MergedChannels);
            client.start(QStringLiteral(PALVEK_BINARY_DIR "/bin/palvek"), QStringList());
            ASSERT_TRUE(client.waitForStarted()) << name;
            const QString display = env.value(QStringLiteral("DISPLAY"));
            const bool shown = QTest::qWaitFor(
                [&] { return palvektest::topLevelInstanceNames(display).contains(QStringLiteral("palvek")); },
                kWindowMs);
            // Read after the window has appeared, when the platform plugin has been loaded, and
            // before the kill, after which the maps are gone.
            const QStringList mapped = glMappings(client.processId());
            client.kill();
            client.waitForFinished();
            // Checked only once the client has ended, so that the message can hold the last of its
            // output.
            ASSERT_TRUE(shown) << name << "\n" << client.readAll().right(4000).toStdString();
            EXPECT_EQ(!mapped.isEmpty(), c.glMapped) << name << ": " << mapped.join(' ').toStdString();
        }
    });
}

} // namespace
