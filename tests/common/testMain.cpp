// Shared main of every test executable.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <cstdlib>
#include <string>
#include <unistd.h>

#ifdef PALVEK_TEST_GUI
#include <QApplication>
#include <QScreen>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

namespace {

// A HOME of its own per test process (ctest runs each test in its own process), so the settings
// store, the data directory and log files of one test never leak into another.
std::string makePrivateHome()
{
    std::string root = std::getenv("PALVEK_TEST_TMP") ? std::getenv("PALVEK_TEST_TMP") : "/tmp";
    QDir().mkpath(QString::fromStdString(root));
    std::string templ = root + "/home-XXXXXX";
    char* made = mkdtemp(templ.data());
    return made ? std::string(made) : root;
}

#ifdef PALVEK_TEST_GUI
// Qt's offscreen platform never deletes its screens. Left to the leak checker at exit, they cost every test
// process seconds of symbolising just to be suppressed; handed back here, nothing is left to report.
// Other platforms delete their own screens.
void releaseOffscreenScreens()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return;
    for (QScreen* screen : QGuiApplication::screens())
        QWindowSystemInterface::handleScreenRemoved(screen->handle());
}
#endif

} // namespace

int main(int argc, char** argv)
{
    const std::string home = makePrivateHome();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    TestApp app(argc, argv);
    const int rc = RUN_ALL_TESTS();
#ifdef PALVEK_TEST_GUI
    releaseOffscreenScreens();
#endif
    // The private HOME is removed only when everything passed, so a failure leaves its files to look at.
    if (rc == 0 && home.find("/home-") != std::string::npos)
        QDir(QString::fromStdString(home)).removeRecursively();
    return rc;
}
