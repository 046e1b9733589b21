/*
 * Runs the current test a second time in a child process that does not inherit the session bus
 * address. The parent call starts the child with a marker variable and judges it by exit code and
 * output; in the child the same call returns false at once and the test goes on into its body. The
 * other helpers query the keyring, wait for SecretStore's jobs and move the home directory to a
 * new temporary one.
 */
#include "support/secretService.h"

#include "base/secretStore.h"
#include "support/requiredTools.h"
#include "support/runUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

constexpr const char* kChildVariable = "PALVEK_SECRET_CHILD";

QString currentTest()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(info->name())
                : QString();
}

// Missing tools skip the test, or fail it under make test, where the set-up installs them.
bool toolsPresent(const QStringList& tools)
{
    QStringList missing;
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    if (missing.isEmpty())
        return true;
    const QString text = QStringLiteral("missing: ") + missing.join(QStringLiteral(", "))
        + QStringLiteral(" (scripts/install-deps.sh installs them)");
    // The macro returns from the function it stands in, without a bool to give. The lambda takes
    // that return, so the skip or failure is recorded and toolsPresent still reaches its own
    // return.
    [&] { SKIP_OR_FAIL_WITHOUT_TOOL() << text.toStdString(); }();
    return false;
}

void runChild(const QString& program, const QStringList& prefix, const QProcessEnvironment& extra)
{
    const QString test = currentTest();
    ASSERT_FALSE(test.isEmpty());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("PALVEK_TEST_PRIVATE_BUS"), QStringLiteral("1"));
    // Has to come before the loop over extra: runWithSessionBus passes its address under this same
    // key, and a later removal would lose it.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program,
        prefix + QStringList { QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + test });
    ASSERT_TRUE(child.waitForStarted()) << program.toStdString() << " could not start";
    const bool finished = child.waitForFinished(kSecretChildTimeoutMs);
    if (!finished)
        child.kill();
    const QString out = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << "the child did not finish\n" << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // An exit code of 0 is not enough: it also comes when the filter matches no test or the test
    // skips itself.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

} // namespace

bool inSecretChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// False tells the caller it is the child and must run the body. True means the parent's part is
// over, even if tools were missing or the child failed.
bool runUnderSecretService()
{
    if (inSecretChild())
        return false;
    if (!toolsPresent({ QStringLiteral("dbus-run-session"), QStringLiteral("dbus-send"),
            QStringLiteral("gnome-keyring-daemon"), QStringLiteral("secret-tool") }))
        return true;
    runChild(QStringLiteral("bash"),
        { QStringLiteral(PALVEK_SOURCE_DIR) + QStringLiteral("/scripts/with-secret-service.sh") },
        QProcessEnvironment());
    return true;
}

bool runWithSessionBus(const QString& address)
{
    if (inSecretChild())
        return false;
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    runChild(QCoreApplication::applicationFilePath(), {}, extra);
    return true;
}

QString keyringLookup(const QString& service, const QString& key)
{
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
        { QStringLiteral("lookup"), QStringLiteral("server"), service, QStringLiteral("user"), key });
    // Also false when secret-tool could not start. The caller then gets an empty string, so an
    // empty answer alone does not prove that the key is absent.
    if (!lookup.waitForFinished(10000)) {
        lookup.kill();
        lookup.waitForFinished(1000);
        return QString();
    }
    return QString::fromUtf8(lookup.readAllStandardOutput());
}

bool waitForSecretJobs()
{
    return runUntil([] { return SecretStore::instance().pendingJobs() == 0; });
}

QString useFreshHome()
{
    const QByteArray root = qgetenv("PALVEK_TEST_TMP").isEmpty() ? QByteArray("/tmp") : qgetenv("PALVEK_TEST_TMP");
    QDir().mkpath(QString::fromLocal8Bit(root));
    QByteArray templ = root + "/home-XXXXXX";
    // mkdtemp writes the chosen name over the X's in templ, so the lines below use the real path.
    // On failure the environment is still unchanged.
    if (!mkdtemp(templ.data()))
        return QString();
    const QString home = QString::fromLocal8Bit(templ);
    qputenv("HOME", templ);
    qputenv("XDG_CONFIG_HOME", templ + "/.config");
    qputenv("XDG_DATA_HOME", templ + "/.local/share");
    qputenv("XDG_CACHE_HOME", templ + "/.cache");
    // QSettings may already have worked out its paths from the old environment, so they are set
    // here too. Existing QSettings objects keep their old file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home + QStringLiteral("/.config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home + QStringLiteral("/.config"));
    return home;
}

} // namespace testsupport
