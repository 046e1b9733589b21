// The secret store: the desktop's Secret Service (a private GNOME Keyring, in a child process), the
// settings-file fallback without a session bus, the move of values older clients stored, and the bound
// on a keychain that never answers.
#include "base/secretStore.h"

#include "base/globals.h"
#include "base/platform.h"
#include "base/storedCipher.h"
#include "base/userPrefs.h"
#include "support/logCapture.h"
#include "support/runUntil.h"
#include "support/secretService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using testsupport::LogCapture;
using testsupport::runUntil;

namespace {

const SecretName kPassword { QStringLiteral("validation"), QStringLiteral("mgr.example.test"),
    QStringLiteral("cara@example.test") };
const SecretName kToken { QStringLiteral("hardwareToken"), QStringLiteral("mgr.example.test"), QString() };

// "secret" as older clients stored it, under the key and nonce built into them.
const char* const kOldFormSecret = "cae252bb8e55797a6a3c";

QVariant setting(const QString& key)
{
    PVQSettings settings;
    return settings.value(QStringLiteral("Settings/") + key);
}

void setSetting(const QString& key, const QVariant& value)
{
    PVQSettings settings;
    settings.setValue(QStringLiteral("Settings/") + key, value);
}

QByteArray settingsFileBytes()
{
    PVQSettings settings;
    settings.sync();
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t fileMode(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

SecretStore& store()
{
    return SecretStore::instance();
}

bool loadedWithin(const SecretName& name)
{
    store().request(name);
    return runUntil([&] { return store().isLoaded(name); });
}

// What a restart leaves: the files, nothing read.
void restart()
{
    store().forgetLoaded();
}

// A fresh home whose data directory cannot be made (a file stands in its place), as a full or broken
// home leaves it: the install can make no key of its own.
bool useHomeWithoutDataDirectory()
{
    const QString home = testsupport::useFreshHome();
    QFile blocker(home + QStringLiteral("/.ostrel") + gProductName.toLower());
    if (home.isEmpty() || !blocker.open(QIODevice::WriteOnly))
        return false;
    blocker.close();
    resetStoredValueKey();
    return !useInstallKey();
}

class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    void TearDown() override { EXPECT_TRUE(testsupport::waitForSecretJobs()); }
};

} // namespace

TEST_F(SecretStoreTest, WithoutASessionBusTheSettingsFileKeepsItUnderTheInstallKey)
{
    store().store(kPassword, QStringLiteral("  hunter2 "));
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    EXPECT_EQ(store().keychain(), SecretStore::Keychain::Silent);
    EXPECT_EQ(store().value(kPassword), QStringLiteral("hunter2"));

    const QVariant stored = setting(QStringLiteral("validation"));
    ASSERT_EQ(stored.type(), QVariant::ByteArray);
    const QByteArray first = stored.toByteArray();
    // marker, 8-byte nonce, 4-byte check word, the 7 bytes
    EXPECT_EQ(first.size(), 1 + 8 + 4 + 7);
    EXPECT_EQ(decryptStoredString(first), QStringLiteral("hunter2"));
    EXPECT_TRUE(decryptOldStoredString(first).isEmpty()) << "stored under the key every install shares";
    EXPECT_FALSE(settingsFileBytes().contains("hunter2"));

    PVQSettings settings;
    EXPECT_EQ(fileMode(settings.fileName()), mode_t(0600));
    const QString keyFile = appConfigDirectory() + QStringLiteral("storedValues.key");
    EXPECT_EQ(fileMode(keyFile), mode_t(0600));
    EXPECT_EQ(QFileInfo(keyFile).size(), 32);

    // A restart reads it back.
    restart();
    ASSERT_TRUE(loadedWithin(kPassword));
    EXPECT_EQ(store().value(kPassword), QStringLiteral("hunter2"));

    // The same password stored again is other bytes: every value has its own nonce.
    store().store(kPassword, QStringLiteral("hunter2"));
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    const QByteArray second = setting(QStringLiteral("validation")).toByteArray();
    EXPECT_NE(second, first);
    EXPECT_EQ(decryptStoredString(second), QStringLiteral("hunter2"));
}

TEST_F(SecretStoreTest, TwoInstallsStoreOnePasswordDifferentlyAndCannotReadEachOthers)
{
    store().store(kPassword, QStringLiteral("hunter2"));
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    const QByteArray fromFirst = setting(QStringLiteral("validation")).toByteArray();
    const QByteArray firstKey = storedValueKey();
    ASSERT_FALSE(fromFirst.isEmpty());

    ASSERT_FALSE(testsupport::useFreshHome().isEmpty());
    store().store(kPassword, QStringLiteral("hunter2"));
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    const QByteArray fromSecond = setting(QStringLiteral("validation")).toByteArray();
    ASSERT_FALSE(fromSecond.isEmpty());
    EXPECT_NE(storedValueKey(), firstKey);
    EXPECT_NE(fromSecond, fromFirst);
    EXPECT_NE(fromSecond.mid(9), fromFirst.mid(9)); // not only the nonce differs

    // The first install's value copied into the second's settings does not decipher there.
    setSetting(QStringLiteral("validation"), fromFirst);
    restart();
    ASSERT_TRUE(loadedWithin(kPassword));
    EXPECT_TRUE(store().value(kPassword).isEmpty());
}

// Without a key of the install's own nothing is written: not under the key every install shares, not in
// the clear. The user hears it once; a value an older client left stays where it was.
TEST_F(SecretStoreTest, WithoutAnInstallKeyNothingIsKeptAndTheUserIsToldOnce)
{
    const QByteArray oldForm = QByteArray::fromHex(kOldFormSecret);
    ASSERT_TRUE(useHomeWithoutDataDirectory());
    setSetting(kToken.settingsKey, oldForm);
    QSignalSpy told(&store(), &SecretStore::secretNotKept);
    restart();

    store().store(kPassword, QStringLiteral("hunter2"));
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    EXPECT_EQ(store().value(kPassword), QStringLiteral("hunter2")) << "this run goes on with it";
    EXPECT_FALSE(setting(kPassword.settingsKey).isValid());
    EXPECT_FALSE(settingsFileBytes().contains("hunter2"));
    EXPECT_EQ(told.count(), 1);

    // An older client's value is read, not moved and not lost.
    ASSERT_TRUE(loadedWithin(kToken));
    EXPECT_EQ(store().value(kToken), QStringLiteral("secret"));
    EXPECT_EQ(setting(kToken.settingsKey).toByteArray(), oldForm);

    // More secrets, and a restart of the store: still nothing kept, and nothing more said.
    store().store(kToken, QStringLiteral("token-2"));
    restart();
    store().store(kPassword, QStringLiteral("hunter3"));
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    EXPECT_FALSE(setting(kPassword.settingsKey).isValid());
    EXPECT_FALSE(setting(kToken.settingsKey).isValid());
    EXPECT_EQ(told.count(), 1);
    restart();
    ASSERT_TRUE(loadedWithin(kPassword));
    EXPECT_TRUE(store().value(kPassword).isEmpty());

    ASSERT_FALSE(testsupport::useFreshHome().isEmpty());
    resetStoredValueKey();
}

TEST_F(SecretStoreTest, OlderFormsAreMovedOnceWithoutASessionBus)
{
    const struct {
        const char* key;
        QVariant stored;
        const char* expected;
    } cases[] = {
        { "validation", QByteArray::fromHex(kOldFormSecret), "secret" },
        { "hardwareToken", QStringLiteral("legacy-token"), "legacy-token" },
    };
    for (const auto& c : cases) {
        const SecretName name { QString::fromLatin1(c.key), QStringLiteral("mgr.example.test"), QString() };
        setSetting(name.settingsKey, c.stored);
        LogCapture log;
        ASSERT_TRUE(loadedWithin(name)) << c.key;
        EXPECT_EQ(store().value(name), QString::fromLatin1(c.expected)) << c.key;
        const QVariant moved = setting(name.settingsKey);
        ASSERT_EQ(moved.type(), QVariant::ByteArray) << c.key;
        EXPECT_EQ(decryptStoredString(moved.toByteArray()), QString::fromLatin1(c.expected)) << c.key;
        EXPECT_EQ(log.count(QStringLiteral("out of its older stored form")), 1) << c.key;

        // The next start reads the new form and moves nothing.
        restart();
        ASSERT_TRUE(loadedWithin(name)) << c.key;
        EXPECT_EQ(store().value(name), QString::fromLatin1(c.expected)) << c.key;
        EXPECT_EQ(setting(name.settingsKey).toByteArray(), moved.toByteArray()) << c.key;
        EXPECT_EQ(log.count(QStringLiteral("out of its older stored form")), 1) << c.key;
    }
}

TEST_F(SecretStoreTest, DamagedOrForeignValuesGiveNoSecret)
{
    std::unique_ptr<QByteArray> sealed(encryptStoredString(QStringLiteral("hunter2")));
    ASSERT_TRUE(sealed);
    QByteArray flipped = *sealed;
    flipped[flipped.size() - 1] = char(flipped[flipped.size() - 1] ^ 0x01);
    const QByteArray values[] = { flipped, sealed->left(12), QByteArray("\x02short", 6), QByteArray("plain bytes"),
        QByteArray::fromHex(kOldFormSecret).left(4) };
    for (const QByteArray& value : values) {
        restart();
        setSetting(QStringLiteral("validation"), value);
        ASSERT_TRUE(loadedWithin(kPassword));
        EXPECT_TRUE(store().value(kPassword).isEmpty()) << value.toHex().toStdString();
    }
}

TEST_F(SecretStoreTest, AValueStoredWhileTheReadIsOnItsWayWins)
{
    std::unique_ptr<QByteArray> older(encryptStoredString(QStringLiteral("older")));
    setSetting(QStringLiteral("validation"), *older);
    store().request(kPassword);
    ASSERT_FALSE(store().isLoaded(kPassword)); // the keychain is asked first
    store().store(kPassword, QStringLiteral("newer"));
    EXPECT_TRUE(store().isLoaded(kPassword));
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    EXPECT_EQ(store().value(kPassword), QStringLiteral("newer"));
    EXPECT_EQ(decryptStoredString(setting(QStringLiteral("validation")).toByteArray()), QStringLiteral("newer"));
}

TEST_F(SecretStoreTest, RemovedSecretsAreGoneAfterARestart)
{
    store().store(kToken, QStringLiteral("device-1"));
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    ASSERT_TRUE(setting(QStringLiteral("hardwareToken")).isValid());
    store().remove(kToken);
    EXPECT_FALSE(setting(QStringLiteral("hardwareToken")).isValid());
    EXPECT_TRUE(store().value(kToken).isEmpty());
    restart();
    ASSERT_TRUE(loadedWithin(kToken));
    EXPECT_TRUE(store().value(kToken).isEmpty());
}

TEST_F(SecretStoreTest, WaitersRunOnceWhenEverySecretIsInAndNotAfterTheirContextWent)
{
    int ran = 0;
    int orphanRan = 0;
    QObject context;
    auto orphanContext = std::make_unique<QObject>();
    store().whenLoaded({ kPassword, kToken }, &context, [&] { ++ran; });
    store().whenLoaded({ kPassword }, orphanContext.get(), [&] { ++orphanRan; });
    orphanContext.reset();
    EXPECT_EQ(ran, 0);
    ASSERT_TRUE(runUntil([&] { return ran == 1; }));
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    EXPECT_EQ(orphanRan, 0);
    EXPECT_EQ(ran, 1);
    // Known secrets: at once.
    store().whenLoaded({ kPassword }, &context, [&] { ++ran; });
    EXPECT_EQ(ran, 2);
}

// ---- A real Secret Service ----

TEST(SecretServiceTest, KeepsTheSecretsAndTheSettingsFileNone)
{
    if (testsupport::runUnderSecretService())
        return;
    SecretStore& secrets = store();
    secrets.forgetLoaded();
    const QString service = SecretStore::serviceName();
    secrets.store(kPassword, QStringLiteral("hunter2"));
    secrets.store(kToken, QStringLiteral("device-1"));
    storeProxyPassword(QStringLiteral("proxy pw"));
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    EXPECT_EQ(secrets.keychain(), SecretStore::Keychain::Answers);
    EXPECT_EQ(testsupport::keyringLookup(service, QStringLiteral("mgr.example.test/cara@example.test/validation")),
        QStringLiteral("hunter2"));
    EXPECT_EQ(testsupport::keyringLookup(service, QStringLiteral("mgr.example.test/hardwareToken")),
        QStringLiteral("device-1"));
    EXPECT_EQ(testsupport::keyringLookup(service, QStringLiteral("ProxyAuthPassword")), QStringLiteral("proxy pw"));
    for (const char* key : { "validation", "hardwareToken", "ProxyAuthPassword" })
        EXPECT_FALSE(setting(QString::fromLatin1(key)).isValid()) << key;
    const QByteArray file = settingsFileBytes();
    for (const char* secret : { "hunter2", "device-1", "proxy pw" })
        EXPECT_FALSE(file.contains(secret)) << secret;

    // A restart reads them from the keyring.
    restart();
    ASSERT_TRUE(loadedWithin(kPassword));
    ASSERT_TRUE(loadedWithin(proxyPasswordSecret()));
    EXPECT_EQ(secrets.value(kPassword), QStringLiteral("hunter2"));
    EXPECT_EQ(storedProxyPassword(), QStringLiteral("proxy pw"));

    secrets.remove(kPassword);
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    EXPECT_TRUE(
        testsupport::keyringLookup(service, QStringLiteral("mgr.example.test/cara@example.test/validation")).isEmpty());
    restart();
    ASSERT_TRUE(loadedWithin(kPassword));
    EXPECT_TRUE(secrets.value(kPassword).isEmpty());
}

TEST(SecretServiceTest, SettingsFileValuesMoveIntoTheKeyringOnce)
{
    if (testsupport::runUnderSecretService())
        return;
    std::unique_ptr<QByteArray> fileForm(encryptStoredString(QStringLiteral("proxy pw")));
    // A value of this client's form under a key that is not this install's.
    const QByteArray foreign = QByteArray("\x02", 1) + QByteArray(8, '\x11') + QByteArray::fromHex("0badc0de") + "abc";
    const SecretName deviceToken { QStringLiteral("deviceToken"), QStringLiteral("mgr.example.test"), QString() };
    const struct {
        SecretName name;
        QVariant stored;
        const char* expected;
        int moves; // log lines of a move out of an older form
    } cases[] = {
        { kPassword, QByteArray::fromHex(kOldFormSecret), "secret", 1 },
        { kToken, QStringLiteral("legacy-token"), "legacy-token", 1 },
        // written by this client while no secret store answered
        { proxyPasswordSecret(), *fileForm, "proxy pw", 0 },
        // of no use here: removed
        { deviceToken, foreign, "", 0 },
    };
    const QString service = SecretStore::serviceName();
    for (const auto& c : cases) {
        const std::string key = c.name.settingsKey.toStdString();
        restart();
        setSetting(c.name.settingsKey, c.stored);
        LogCapture log;
        ASSERT_TRUE(loadedWithin(c.name)) << key;
        ASSERT_TRUE(testsupport::waitForSecretJobs()) << key;
        EXPECT_EQ(store().value(c.name), QString::fromLatin1(c.expected)) << key;
        EXPECT_EQ(testsupport::keyringLookup(service, c.name.id()), QString::fromLatin1(c.expected)) << key;
        EXPECT_FALSE(setting(c.name.settingsKey).isValid()) << key;

        restart();
        ASSERT_TRUE(loadedWithin(c.name)) << key;
        EXPECT_EQ(store().value(c.name), QString::fromLatin1(c.expected)) << key;
        EXPECT_EQ(log.count(QStringLiteral("out of its older stored form")), c.moves) << key;
        EXPECT_FALSE(setting(c.name.settingsKey).isValid()) << key;
    }
}

// A session bus that takes the connection and never says a word: the read is answered from the settings
// file when its bound passes, and nothing asks the silent bus again.
TEST(SecretServiceTest, ASilentBusIsAnsweredFromTheSettingsFileAtTheBound)
{
    QTemporaryDir dir;
    QLocalServer silent;
    if (!testsupport::inSecretChild()) {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(silent.listen(dir.filePath(QStringLiteral("bus"))));
    }
    if (testsupport::runWithSessionBus(QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("bus"))))
        return;
    std::unique_ptr<QByteArray> fileForm(encryptStoredString(QStringLiteral("from the file")));
    setSetting(QStringLiteral("validation"), *fileForm);
    int ran = 0;
    QObject context;
    store().whenLoaded({ kPassword }, &context, [&] { ++ran; });
    // Anything the bus could have answered by now would have come with these events.
    QCoreApplication::processEvents();
    EXPECT_FALSE(store().isLoaded(kPassword));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(store().keychain(), SecretStore::Keychain::Unknown);

    store().expireReadsForTest();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(store().value(kPassword), QStringLiteral("from the file"));
    EXPECT_EQ(store().keychain(), SecretStore::Keychain::Silent);
    // Later secrets go to the settings file at once.
    store().store(kToken, QStringLiteral("device-1"));
    EXPECT_EQ(decryptStoredString(setting(QStringLiteral("hardwareToken")).toByteArray()), QStringLiteral("device-1"));
    const int stillAsking = store().pendingJobs(); // the abandoned read only
    EXPECT_EQ(stillAsking, 1);
}
