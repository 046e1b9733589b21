// Shared main of every test executable.
#include "media/devices/qtMediaDevices.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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

// A private HOME (settings, data directory, log files) for every test. ctest runs a whole test suite in
// one process, so one test's files must not be read by the next one.
std::string makePrivateHome()
{
    std::string root = std::getenv("PALVEK_TEST_TMP") ? std::getenv("PALVEK_TEST_TMP") : "/tmp";
    QDir().mkpath(QString::fromStdString(root));
    std::string templ = root + "/home-XXXXXX";
    char* made = mkdtemp(templ.data());
    return made ? std::string(made) : root;
}

void useHome(const std::string& home)
{
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    // QSettings reads the configuration directory once per process.
    const QString config = QString::fromStdString(home + "/.config");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
}

// Gives each test a HOME of its own. The homes are removed only when the whole process passed (a
// failure leaves its files to look at), and not before the end: objects of one test may outlive it.
class HomePerTest : public ::testing::EmptyTestEventListener {
public:
    explicit HomePerTest(std::string processHome)
        : m_homes { std::move(processHome) }
    {
    }
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_homes.push_back(makePrivateHome());
        useHome(m_homes.back());
    }
    void removeAll() const
    {
        for (const std::string& home : m_homes)
            if (home.find("/home-") != std::string::npos)
                QDir(QString::fromStdString(home)).removeRecursively();
    }

private:
    std::vector<std::string> m_homes;
};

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

// The exit code that tells ctest the process's tests all skipped.
constexpr int kAllSkipped = 77;

} // namespace

int main(int argc, char** argv)
{
    const std::string home = makePrivateHome();
    useHome(home);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Tests never reach the developer's own session bus, whose secret store would keep what they store. A
    // test that wants a Secret Service runs itself again in a private session (support/secretService.h).
    if (!std::getenv("PALVEK_TEST_PRIVATE_BUS"))
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);

    mediadevices::use(linkedMediaDevices());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    auto* homes = new HomePerTest(home);
    ::testing::UnitTest::GetInstance()->listeners().Append(homes);
    TestApp app(argc, argv);
    const int rc = RUN_ALL_TESTS();
#ifdef PALVEK_TEST_GUI
    releaseOffscreenScreens();
#endif
    if (rc != 0)
        return rc;
    homes->removeAll();
    // ctest runs a suite per process: one whose every test skipped is reported as skipped, not passed.
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (run.skipped_test_count() > 0 && run.successful_test_count() == 0)
        return kAllSkipped;
    return 0;
}
