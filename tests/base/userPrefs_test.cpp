/*
 * Checks how preferences and single settings travel between the persistent store, the process
 * globals and the system locale. The fixture empties the store and turns gIsVessra off before each
 * test, so a test starts with no keys and sees only what it plants. Its helpers read and write raw
 * keys with their own PVQSettings object, which lets a test feed load() odd values and look at
 * what save() or a setter really wrote. The locale override and gIsVessra must be set before a
 * UserPrefs is constructed or a language is resolved, because both are consulted at that moment.
 */
#include "base/globals.h"
#include "base/log.h"
#include "base/userPrefs.h"
#include "support/logCapture.h"
#include "support/qtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QVariant>

namespace {

class UserPrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before it is overwritten, so that TearDown can hand the flag back as it was.
        m_savedVessra = gIsVessra;
        gIsVessra = false;
        PVQSettings().clear();
    }
    void TearDown() override
    {
        // The flag, the locale override and the store all outlive the test object. GoogleTest
        // calls TearDown even after a failed ASSERT has left the test body early, so they are
        // restored here and not at the end of each test.
        gIsVessra = m_savedVessra;
        setSystemLocaleForTest(QString());
        PVQSettings().clear();
    }

    // Writes straight into the Settings group without UserPrefs, so a value may have another type
    // than the field that reads it, such as text for a number.
    static void store(const QString& key, const QVariant& value)
    {
        PVQSettings settings;
        settings.beginGroup("Settings");
        settings.setValue(key, value);
    }
    // Returns an invalid QVariant for an absent key, so isValid() can tell "never written" from a
    // stored false.
    static QVariant stored(const QString& key)
    {
        PVQSettings settings;
        settings.beginGroup("Settings");
        return settings.value(key);
    }

private:
    bool m_savedVessra = false;
};

TEST_F(UserPrefsTest, StoreIsTheProductsNativeStore)
{
    // QSettings derives the place of the store from these four properties. A change in one of them
    // would make the program look elsewhere and lose sight of settings already saved.
    PVQSettings settings;
    EXPECT_EQ(settings.organizationName(), "Ostrel");
    EXPECT_EQ(settings.applicationName(), gProductName);
    EXPECT_EQ(settings.format(), QSettings::NativeFormat);
    EXPECT_EQ(settings.scope(), QSettings::UserScope);
    // The test main gives every process a private home, so the store lives below it.
    EXPECT_TRUE(settings.fileName().startsWith(QDir::homePath())) << qPrintable(settings.fileName());
}

TEST_F(UserPrefsTest, SettingsFileIsTheOwnersOnly)
{
    const QString path = PVQSettings().fileName();
    // Builds a new QFile for each call, so every check asks the file system again.
    const auto mode = [&path] { return QFile(path).permissions(); };
    // On Unix, Qt reports the owner's bits a second time as the User bits when the process owns
    // the file. The comparison is for equality, so both sets are needed, and one group or other
    // bit would make it fail.
    const QFileDevice::Permissions ownerOnly
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    // Made so before anything is written, and kept through Qt's rewrites.
    EXPECT_EQ(mode(), ownerOnly);
    {
        // The scope matters: the destructor writes pending changes out, so the check after it sees
        // the rewritten file.
        PVQSettings settings;
        settings.setValue(QStringLiteral("Settings/lang"), QStringLiteral("de"));
    }
    EXPECT_EQ(mode(), ownerOnly);
    // A file an older client left readable by others is made owner-only.
    ASSERT_TRUE(QFile(path).setPermissions(ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    {
        // Nothing is written in this scope, so opening the store must itself tighten the mode. The
        // value read back shows that the content survives.
        PVQSettings settings;
        EXPECT_EQ(settings.value(QStringLiteral("Settings/lang")).toString(), QStringLiteral("de"));
    }
    EXPECT_EQ(mode(), ownerOnly);
}

TEST_F(UserPrefsTest, BuiltAndAbsentValuesDiffer)
{
    // There are two layers of defaults: what the constructor sets, and what load() falls back to
    // when a key is absent. With an empty store showRoomOnInvite goes from false to true, so
    // constructing a record is no substitute for loading it.
    UserPrefs built;
    EXPECT_FALSE(built.showRoomOnInvite);
    EXPECT_FALSE(built.showChatTranslation);
    EXPECT_FALSE(built.autoLogon);
    EXPECT_TRUE(built.popupAtOnline);
    EXPECT_EQ(built.afkTimeout, 5);
    EXPECT_EQ(built.exportFinishedMsgDurationSeconds, 5);
    EXPECT_EQ(built.sendEmailChoice, 0);
    EXPECT_FALSE(built.recordingLocation.isEmpty());
    EXPECT_TRUE(QDir(built.recordingLocation).exists()) << qPrintable(built.recordingLocation);

    UserPrefs loaded;
    loaded.load();
    EXPECT_TRUE(loaded.showRoomOnInvite);
    EXPECT_TRUE(loaded.showChatTranslation);
    EXPECT_FALSE(loaded.autoLogon);
    EXPECT_EQ(loaded.recordingLocation, defaultRecordingLocation());
}

TEST_F(UserPrefsTest, SavedValuesLoadBack)
{
    UserPrefs prefs;
    prefs.autoLogon = true;
    prefs.showRoomOnInvite = false;
    prefs.showChatTranslation = false;
    prefs.ShowMicHelp = false;
    prefs.afkTimeout = 42;
    prefs.sendEmailChoice = 2;
    prefs.exportFinishedMsgDurationSeconds = 300;
    prefs.recordingLocation = QDir::homePath() + "/recordings";
    prefs.times24HrFormat = false;
    prefs.dateDMYformat = true;
    prefs.save();
    // The test never touched this setting, so save() writes unchanged fields too.
    EXPECT_TRUE(stored("shareIsPopupWindow").toBool());
    EXPECT_EQ(stored("afkTimeout").toInt(), 42);
    EXPECT_EQ(stored("ShowMicHelp").toBool(), false);

    UserPrefs again;
    again.load();
    EXPECT_TRUE(again.autoLogon);
    EXPECT_FALSE(again.showRoomOnInvite);
    EXPECT_FALSE(again.showChatTranslation);
    EXPECT_FALSE(again.ShowMicHelp);
    EXPECT_EQ(again.afkTimeout, 42);
    EXPECT_EQ(again.sendEmailChoice, 2);
    EXPECT_EQ(again.exportFinishedMsgDurationSeconds, 300);
    EXPECT_EQ(again.recordingLocation, prefs.recordingLocation);
    EXPECT_FALSE(again.times24HrFormat);
    EXPECT_TRUE(again.dateDMYformat);
    // load() also rebuilds this global from the two layout flags: day first gives "d/M/yy", and
    // the 12-hour clock adds "ap".
    EXPECT_EQ(gDateTimeFormat, "d/M/yy h:mm ap ");

    // Values are taken as they convert, not bounded.
    store("afkTimeout", "soon");
    store("beepAtChat", "0");
    again.load();
    // "soon" has no integer reading and converts to 0; neither the built 5 nor the 42 held before
    // the load is kept.
    EXPECT_EQ(again.afkTimeout, 0);
    EXPECT_FALSE(again.beepAtChat);
}

TEST_F(UserPrefsTest, TimeAndDateLayoutFollowTheLocale)
{
    // A US user: month first and an AM/PM clock.
    setSystemLocaleForTest("en_US");
    // The constructor takes the layout from the locale, so the override has to come first.
    UserPrefs us;
    EXPECT_FALSE(us.dateDMYformat);
    EXPECT_FALSE(us.times24HrFormat);
    us.load();
    EXPECT_FALSE(us.dateDMYformat);
    EXPECT_FALSE(us.times24HrFormat);
    EXPECT_EQ(gDateTimeFormat, "M/d/yy h:mm ap ");

    setSystemLocaleForTest("de_DE");
    UserPrefs de;
    EXPECT_TRUE(de.dateDMYformat);
    EXPECT_TRUE(de.times24HrFormat);
    // save() refreshes the global format as load() does. Without "ap", Qt reads "h" as a 24-hour
    // field.
    de.save();
    EXPECT_EQ(gDateTimeFormat, "d/M/yy h:mm ");

    // With the keys absent, a load keeps what the record holds.
    PVQSettings().clear();
    UserPrefs kept;
    // The locale is still de_DE, which builds both flags as true. Setting them to false shows that
    // load() keeps the record's values and does not ask the locale again.
    kept.times24HrFormat = false;
    kept.dateDMYformat = false;
    kept.load();
    EXPECT_FALSE(kept.times24HrFormat);
    EXPECT_FALSE(kept.dateDMYformat);
    EXPECT_EQ(gDateTimeFormat, "M/d/yy h:mm ap ");
}

TEST_F(UserPrefsTest, VessraPresets)
{
    gIsVessra = true;
    UserPrefs built;
    EXPECT_TRUE(built.autoLogon);
    EXPECT_TRUE(built.bringFrontAtChat);
    EXPECT_TRUE(built.expandToolbars);
    EXPECT_TRUE(built.timestampFilenames);

    // Each key is stored as false, the opposite of the preset, so a true after load() can only
    // come from an override.
    store("autoLogon", false);
    store("bringFrontAtChat", false);
    store("beepAtChat", false);
    store("showChatTimes", false);
    store("timestampFilenames", false);
    store("expandToolbars", false);
    UserPrefs loaded;
    loaded.load();
    EXPECT_TRUE(loaded.autoLogon);
    EXPECT_TRUE(loaded.bringFrontAtChat);
    EXPECT_TRUE(loaded.beepAtChat);
    EXPECT_TRUE(loaded.showChatTimes);
    EXPECT_TRUE(loaded.timestampFilenames);
    // Only the five load overrides are forced; the rest come from the store.
    EXPECT_FALSE(loaded.expandToolbars);

    // The false values are still stored. With the flag off load() takes them, so beepAtChat,
    // forced to true above, now reads false.
    gIsVessra = false;
    UserPrefs normal;
    EXPECT_FALSE(normal.autoLogon);
    EXPECT_FALSE(normal.timestampFilenames);
    normal.load();
    EXPECT_FALSE(normal.autoLogon);
    EXPECT_FALSE(normal.beepAtChat);
}

TEST_F(UserPrefsTest, LanguageFromTheSystemLocale)
{
    // A locale may be shortened (pt_BR to pt), mapped to a related language (ca_ES to es) or
    // replaced by English. Chinese is split: zh_HK gives zh-tw, while zh_CN falls back to en.
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        { "pt_BR", "pt" },
        { "zh_HK", "zh-tw" },
        { "eu_ES", "es" },
        { "ca_ES", "es" },
        { "sv_SE", "en" },
        { "de_DE", "de" },
        { "en_GB", "en" },
        { "ja_JP", "ja" },
        { "zh_CN", "en" },
    };
    for (const auto& c : cases) {
        // Resolving stores its result, and a stored code takes precedence over the locale. Without
        // the clear, the second case would still answer "pt".
        PVQSettings().clear();
        setSystemLocaleForTest(c.locale);
        EXPECT_EQ(resolveUiLanguage(), c.language) << c.locale;
        EXPECT_EQ(stored("lang").toString(), c.language) << c.locale;
    }

    QString lines;
    {
        testsupport::LogCapture log;
        for (const char* locale : { "sv_SE", "eu_ES" }) {
            PVQSettings().clear();
            setSystemLocaleForTest(locale);
            resolveUiLanguage();
        }
        // The text is taken while the capture is still alive; the checks run after it has ended.
        lines = log.text();
    }
    EXPECT_TRUE(lines.contains("Language code from system locale is sv_SE"));
    EXPECT_TRUE(
        lines.contains("Warning - Language in system locale is not one of our supported ones: sv_SE. Using English"));
    EXPECT_TRUE(lines.contains("Mapping Basque to Spanish"));
    EXPECT_TRUE(lines.contains("language: es"));
}

TEST_F(UserPrefsTest, StoredLanguage)
{
    // Stored codes are normalised only in the returned value: "ZH" gives zh-cn. An unknown code
    // such as "xx" is passed through, unlike an unknown locale, which becomes English.
    const struct {
        const char* stored;
        const char* language;
    } cases[] = {
        { "fr", "fr" },
        { "ZH", "zh-cn" },
        { "zh_ZHO", "zh-tw" },
        { "xx", "xx" },
        { "", "en" },
    };
    // No case expects "de", so a result taken from the locale by mistake would show up.
    setSystemLocaleForTest("de_DE");
    for (const auto& c : cases) {
        store("lang", c.stored);
        EXPECT_EQ(resolveUiLanguage(), c.language) << c.stored;
        EXPECT_EQ(stored("lang").toString(), c.stored) << "the stored code is left as it is";
    }
}

TEST_F(UserPrefsTest, VessraLanguageIsEnglishWithoutTouchingTheStore)
{
    gIsVessra = true;
    setSystemLocaleForTest("de_DE");
    // resolveUiLanguage() also copies this key into gFlipCameraVertically, so the call has an
    // effect beyond its result.
    store("Flip_Camera_Vertically", true);
    EXPECT_EQ(resolveUiLanguage(), "en");
    EXPECT_FALSE(stored("lang").isValid());
    EXPECT_TRUE(gFlipCameraVertically);

    store("lang", "fr");
    // The global is true by now, so this shows that a later call can turn it off as well.
    store("Flip_Camera_Vertically", false);
    EXPECT_EQ(resolveUiLanguage(), "en");
    EXPECT_EQ(stored("lang").toString(), "fr");
    EXPECT_FALSE(gFlipCameraVertically);
}

TEST_F(UserPrefsTest, AudioBackEndChoice)
{
    // A non-zero audioLibIndex wins over the other keys: 4 with "QT" and true stays 4. An index of
    // 0 counts as no choice, so 0 with "QT" gives 2. With nothing set the result is 1.
    const struct {
        QVariant libIndex;
        QVariant defaultLibrary;
        QVariant useQtAudio;
        int expected;
    } cases[] = {
        { {}, {}, {}, 1 },
        { 4, {}, {}, 4 },
        { 4, "QT", true, 4 },
        { 0, "QT", {}, 2 },
        { {}, "Windows", {}, 3 },
        { {}, "qt", true, 2 }, // the library name is compared in any letter case
        { {}, "wINDOWS", {}, 3 },
        { {}, "", {}, 1 },
        { {}, {}, true, 2 },
        { {}, {}, false, 1 },
    };
    for (const auto& c : cases) {
        PVQSettings().clear();
        // An invalid QVariant in the table stands for an absent key, so nothing is written for it.
        if (c.libIndex.isValid())
            store("audioLibIndex", c.libIndex);
        if (c.defaultLibrary.isValid())
            store("DefaultAudioLibrary", c.defaultLibrary);
        if (c.useQtAudio.isValid())
            store("useQtAudio", c.useQtAudio);
        EXPECT_EQ(audioLibrarySetting(), c.expected)
            << c.libIndex.toString().toStdString() << "/" << c.defaultLibrary.toString().toStdString() << "/"
            << c.useQtAudio.toString().toStdString();
    }
    PVQSettings().clear();
    // The single readers report 0 for "not set"; only audioLibrarySetting() turns that into the
    // default 1.
    EXPECT_EQ(readDefaultAudioLibrarySetting(), 0);
    EXPECT_EQ(readAudioLibIndexSetting(), 0);
}

TEST_F(UserPrefsTest, SettingTheLibraryIndexDropsTheOldQtSwitch)
{
    store("useQtAudio", true);
    EXPECT_EQ(audioLibrarySetting(), 2);
    // Index 0 makes no choice of its own, so a useQtAudio key left behind would still yield 2. The
    // setter removes it, and the result becomes 1.
    setAudioLibIndexSetting(0);
    EXPECT_FALSE(stored("useQtAudio").isValid());
    EXPECT_EQ(audioLibrarySetting(), 1);
    setAudioLibIndexSetting(2);
    EXPECT_EQ(readAudioLibIndexSetting(), 2);
}

TEST_F(UserPrefsTest, HdVideoSetting)
{
    // The store is empty here, so an absent key reads as off.
    EXPECT_FALSE(hdVideoSetting());
    setHdVideoSetting(true);
    EXPECT_TRUE(hdVideoSetting());
    EXPECT_TRUE(stored("hd_video").toBool());
    setHdVideoSetting(false);
    EXPECT_FALSE(hdVideoSetting());
}

} // namespace
