/*
 * Keeps the user's options in the "Settings" group of one per-user store. Tables pair each stored
 * key with a UserPrefs field, and setDefaults, load and save walk those tables, so the three stay
 * in step. Loading or saving a record also refreshes the global date format that the rest of the
 * program displays with. Audio, HD video and language choices are not part of the record; small
 * functions read or write them directly, each through its own short-lived PVQSettings. The product
 * globals gProductName and gIsVessra must be set before any of this is used.
 */
#include "base/userPrefs.h"

#include "base/globals.h"
#include "base/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString gDateTimeFormat = QStringLiteral("d/M/yy h:mm ap ");
std::atomic<bool> gFlipCameraVertically { false };

namespace {

const QString kGroup = QStringLiteral("Settings");

// While not empty, this replaces the system locale wherever systemLocale() is asked.
QString g_testLocaleName;

QLocale systemLocale()
{
    return g_testLocaleName.isEmpty() ? QLocale::system() : QLocale(g_testLocaleName);
}

// Qt's long time formats end with the time-zone marker ("h:mm:ss AP t"); the AM/PM test looks at what
// comes before it, or no locale would ever count as a 12-hour one.
bool localeUses24HourClock(const QLocale& locale)
{
    // "h:mm:ss AP t" loses its "t" and ends in "P", so it counts as 12-hour; "HH:mm:ss t" becomes
    // "HH:mm:ss" and counts as 24-hour.
    QString format = locale.timeFormat(QLocale::LongFormat).trimmed();
    for (const QString& zone : { QStringLiteral("(t)"), QStringLiteral("[t]"), QStringLiteral("t") }) {
        if (format.endsWith(zone)) {
            format.chop(zone.size());
            format = format.trimmed();
            break;
        }
    }
    return !format.endsWith(QLatin1Char('P'), Qt::CaseInsensitive);
}

// Anything that does not start with the month counts as day first, year-first formats such as
// "yyyy-MM-dd" included.
bool localeDayFirst(const QLocale& locale)
{
    return !locale.dateFormat(QLocale::ShortFormat).startsWith(QLatin1Char('M'), Qt::CaseInsensitive);
}

void updateDateTimeFormat(const UserPrefs& prefs)
{
    // In Qt formats "h" runs from 0 to 23 on its own and from 1 to 12 once "ap" is present, so
    // adding "ap" below also changes the hour: 14:05 shows as "14:05" or as "2:05 pm".
    gDateTimeFormat = prefs.dateDMYformat ? QStringLiteral("d/M/yy h:mm ") : QStringLiteral("M/d/yy h:mm ");
    if (!prefs.times24HrFormat)
        gDateTimeFormat += QStringLiteral("ap ");
}

// The value of a freshly built record: fixed, or on exactly in the Vessra mode.
enum Built { kOff, kOn, kVessraPreset };

// One row ties a stored key to its field. built is used by setDefaults, absent by load, and the
// two may differ.
struct BoolKey {
    const char* key;
    bool UserPrefs::*field;
    Built built;
    bool absent; // what a store without the key gives
};

// A new bool option needs a row here: the fields have no initialisers, so without one it would be
// neither set, loaded nor saved. Two rows differ on purpose-relevant values: showRoomOnInvite and
// showChatTranslation are off in a fresh record but on after loading a store that lacks their
// keys. Changing absent therefore changes what existing users without the key get.
const BoolKey kBoolKeys[] = {
    { "autoLogon", &UserPrefs::autoLogon, kVessraPreset, false },
    { "minimizeAfterLogon", &UserPrefs::minimizeAfterLogon, kOff, false },
    { "showOnlineOnly", &UserPrefs::showOnlineOnly, kOff, false },
    { "showOnlyRoomFavorites", &UserPrefs::showOnlyRoomFavorites, kOff, false },
    { "popupAtOnline", &UserPrefs::popupAtOnline, kOn, true },
    { "beepAtOnline", &UserPrefs::beepAtOnline, kOn, true },
    { "beepAtChat", &UserPrefs::beepAtChat, kOn, true },
    { "bringFrontAtChat", &UserPrefs::bringFrontAtChat, kVessraPreset, false },
    { "showRoomOnInvite", &UserPrefs::showRoomOnInvite, kOff, true },
    { "showCustomizeToolbar", &UserPrefs::showCustomizeToolbar, kOn, true },
    { "showChatTimes", &UserPrefs::showChatTimes, kOn, true },
    { "showChatOnRcvMsg", &UserPrefs::showChatOnRcvMsg, kOn, true },
    { "showChatTranslation", &UserPrefs::showChatTranslation, kOff, true },
    { "autoSpeakChat", &UserPrefs::autoSpeakChat, kOff, false },
    { "askToConvertContent", &UserPrefs::askToConvertContent, kOn, true },
    { "alwaysConvertContent", &UserPrefs::alwaysConvertContent, kOn, true },
    { "uploadOriginalContent", &UserPrefs::uploadOriginalContent, kOff, false },
    { "showMetrics", &UserPrefs::showMetrics, kOff, false },
    { "showVideoButton", &UserPrefs::showVideoButton, kOff, false },
    { "playSoundOnApplause", &UserPrefs::playSoundOnApplause, kOff, false },
    { "playSoundOnRoomEnter", &UserPrefs::playSoundOnRoomEnter, kOff, false },
    { "showPopupOnRoomEnter", &UserPrefs::showPopupOnRoomEnter, kOff, false },
    { "flashOnRoomEnter", &UserPrefs::flashOnRoomEnter, kOff, false },
    { "nameOnEveryChatLine", &UserPrefs::nameOnEveryChatLine, kOff, false },
    { "chatAllOnOneLine", &UserPrefs::chatAllOnOneLine, kOff, false },
    { "displayRecentlyAddedContentItem", &UserPrefs::displayRecentlyAddedContentItem, kOff, false },
    { "taskAutoPlayAudio", &UserPrefs::taskAutoPlayAudio, kOn, true },
    { "keepScreenAwake", &UserPrefs::keepScreenAwake, kOff, false },
    { "ShowMicHelp", &UserPrefs::ShowMicHelp, kOn, true },
    { "timestampFilenames", &UserPrefs::timestampFilenames, kVessraPreset, false },
    { "showPopupOnChat", &UserPrefs::showPopupOnChat, kOff, false },
    { "showPopupOnQuestion", &UserPrefs::showPopupOnQuestion, kOff, false },
    { "showPopupOnHandup", &UserPrefs::showPopupOnHandup, kOff, false },
    { "expandToolbars", &UserPrefs::expandToolbars, kVessraPreset, false },
    { "showEmailPersistentKeyWarning", &UserPrefs::showEmailPersistentKeyWarning, kOn, true },
    { "uploadNewContentToDailyFolder", &UserPrefs::uploadNewContentToDailyFolder, kOff, false },
    { "showSnapsAutomatically", &UserPrefs::showSnapsAutomatically, kOff, false },
};

struct IntKey {
    const char* key;
    int32_t UserPrefs::*field;
    int32_t absent; // also the value of a freshly built record
};

const IntKey kIntKeys[] = {
    { "afkTimeout", &UserPrefs::afkTimeout, 5 },
    { "sendEmailChoice", &UserPrefs::sendEmailChoice, 0 },
    { "exportFinishedMsgDurationSeconds", &UserPrefs::exportFinishedMsgDurationSeconds, 5 },
};

// The time and date layout keys keep the record's current (locale-derived) value when absent.
struct LocaleKey {
    const char* key;
    bool UserPrefs::*field;
};

const LocaleKey kLocaleKeys[] = {
    { "times24HrFormat", &UserPrefs::times24HrFormat },
    { "dateDMYformat", &UserPrefs::dateDMYformat },
};

// Handled apart from the tables because it is text and its default is worked out at run time.
const char* const kRecordingLocationKey = "recordingLocation";

// System locale name to interface language, compared without regard to case.
struct LanguageMapping {
    const char* from;
    const char* to;
};

const LanguageMapping kChineseLanguages[] = {
    { "zh", "zh-cn" },
    { "zh_zho", "zh-tw" },
    { "zh-zho", "zh-tw" },
    { "zh-cht", "zh-tw" },
    { "zh_HK", "zh-tw" },
};

const char* const kSupportedLanguages[] = {
    "cs",
    "en",
    "fr",
    "de",
    "el",
    "hu",
    "id",
    "it",
    "ja",
    "ko",
    "pl",
    "pt",
    "ru",
    "es",
    "th",
    "vi",
};

// Reduces the system locale to a supported interface code. "pt_BR" is cut to "pt" and found in the
// list; "eu_ES" is Basque and becomes "es"; "nl_NL" is cut to "nl", is not in the list and ends as
// "en".
QString languageFromSystemLocale()
{
    const QLocale locale = systemLocale();
    const QString name = locale.name();
    VLOG << "Language code from system locale is " << name;

    QString code = name;
    if (locale.language() == QLocale::Basque) {
        VLOG << "Mapping Basque to Spanish";
        code = QStringLiteral("es");
    } else if (locale.language() == QLocale::Catalan) {
        VLOG << "Mapping Catalan to Spanish";
        code = QStringLiteral("es");
    }
    // The list of supported languages holds bare two-letter codes, so the country must go before
    // the comparison. Chinese names keep it, since the mapping table tells them apart by what
    // follows "zh": "zh_HK" gives "zh-tw".
    if (!code.startsWith(QLatin1String("zh")) && code.size() > 2)
        code = code.left(2);

    for (const LanguageMapping& m : kChineseLanguages) {
        if (code.compare(QLatin1String(m.from), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.to);
    }
    for (const char* supported : kSupportedLanguages) {
        if (code.compare(QLatin1String(supported), Qt::CaseInsensitive) == 0)
            return code.toLower();
    }
    VLOG << "Warning - Language in system locale is not one of our supported ones: " << name << ". Using English";
    return QStringLiteral("en");
}

} // namespace

void keepSettingsFileOwnerOnly(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st { };
    // lstat looks at the path itself, so a symbolic link is not a regular file here and is left
    // alone.
    if (::lstat(name.constData(), &st) == 0) {
        // 077 covers the group and other bits: 0644 & 077 is 044, so the mode is changed, while
        // 0600 & 077 is 0 and nothing is done.
        if (S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
            (void)::chmod(name.constData(), kSettingsFileMode);
        return;
    }
    // Qt rewrites the file through a copy that takes the existing file's mode: made owner-only once, it
    // stays so.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The mode is given at creation, so the file is at no time open to others, and the umask can
    // only take bits away. O_EXCL makes the call fail if the file has appeared since the lstat;
    // that file is then left as it is. A failure is ignored.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kSettingsFileMode);
    if (fd >= 0)
        ::close(fd);
}

PVQSettings::PVQSettings()
    : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName)
{
    // fileName() needs the finished base class, so the mode is checked here, on each construction.
    keepSettingsFileOwnerOnly(fileName());
}

// Gives defaults only; call load() to get what the user stored.
UserPrefs::UserPrefs()
{
    setDefaults();
}

// Leaves gDateTimeFormat unchanged, but may create the recording folder through
// defaultRecordingLocation().
void UserPrefs::setDefaults()
{
    // A preset row takes gIsVessra as its value; for the other rows only kOn gives true.
    for (const BoolKey& k : kBoolKeys)
        this->*k.field = k.built == kVessraPreset ? gIsVessra : k.built == kOn;
    for (const IntKey& k : kIntKeys)
        this->*k.field = k.absent;

    const QLocale locale = systemLocale();
    times24HrFormat = localeUses24HourClock(locale);
    dateDMYformat = localeDayFirst(locale);

    recordingLocation = defaultRecordingLocation();
}

void UserPrefs::load()
{
    PVQSettings settings;
    settings.beginGroup(kGroup);
    for (const BoolKey& k : kBoolKeys)
        this->*k.field = settings.value(QLatin1String(k.key), k.absent).toBool();
    for (const IntKey& k : kIntKeys)
        this->*k.field = settings.value(QLatin1String(k.key), k.absent).toInt();
    // The fallback is the field's present value, which is the locale's choice in a fresh record
    // but the earlier value when a record is loaded again.
    for (const LocaleKey& k : kLocaleKeys)
        this->*k.field = settings.value(QLatin1String(k.key), this->*k.field).toBool();
    // The default is evaluated even when the key exists, so the default folder may be created
    // although another one is in use.
    recordingLocation = settings.value(QLatin1String(kRecordingLocationKey), defaultRecordingLocation()).toString();
    settings.endGroup();

    // Runs after the reads so that it overrides stored values. A later save() writes these forced
    // values to the store. expandToolbars is a preset too but is not forced, so here it follows
    // the store.
    if (gIsVessra) {
        autoLogon = true;
        bringFrontAtChat = true;
        beepAtChat = true;
        showChatTimes = true;
        timestampFilenames = true;
    }
    updateDateTimeFormat(*this);
}

// Writes each table row whether or not it was changed, so after the first save the absent values
// no longer matter for these keys.
void UserPrefs::save() const
{
    PVQSettings settings;
    settings.beginGroup(kGroup);
    for (const BoolKey& k : kBoolKeys)
        settings.setValue(QLatin1String(k.key), this->*k.field);
    for (const IntKey& k : kIntKeys)
        settings.setValue(QLatin1String(k.key), this->*k.field);
    for (const LocaleKey& k : kLocaleKeys)
        settings.setValue(QLatin1String(k.key), this->*k.field);
    settings.setValue(QLatin1String(kRecordingLocationKey), recordingLocation);
    // A constant with no field behind it; load() does not read it.
    settings.setValue(QStringLiteral("shareIsPopupWindow"), true);
    settings.endGroup();
    updateDateTimeFormat(*this);
}

QString defaultRecordingLocation()
{
    // Qt lists the writable folder first. With neither a documents folder nor a data directory the
    // result is empty and nothing is created.
    const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    const QString location = documents.isEmpty() ? gDataDirectory : documents.first();
    if (!location.isEmpty() && !QDir(location).exists())
        QDir().mkpath(location);
    return location;
}

// 0 means that no choice is stored, and audioLibrarySetting() then looks further.
int readAudioLibIndexSetting()
{
    PVQSettings settings;
    settings.beginGroup(kGroup);
    return settings.value(QStringLiteral("audioLibIndex"), 0).toInt();
}

int readDefaultAudioLibrarySetting()
{
    PVQSettings settings;
    settings.beginGroup(kGroup);
    const QString key = QStringLiteral("DefaultAudioLibrary");
    // An absent key gives 0, which lets audioLibrarySetting() go on; a present one gives a nonzero
    // value, with 1 for any text other than the two below.
    if (!settings.contains(key))
        return 0;
    const QString library = settings.value(key).toString();
    if (library.compare(QLatin1String("Windows"), Qt::CaseInsensitive) == 0)
        return 3;
    if (library.compare(QLatin1String("QT"), Qt::CaseInsensitive) == 0)
        return 2;
    return 1;
}

// Tries three keys in order, and the first nonzero answer wins: audioLibIndex,
// DefaultAudioLibrary, then useQtAudio. With no index and DefaultAudioLibrary "qt" the result is
// 2, and useQtAudio is not looked at.
int audioLibrarySetting()
{
    if (int index = readAudioLibIndexSetting())
        return index;
    if (int library = readDefaultAudioLibrarySetting())
        return library;
    PVQSettings settings;
    settings.beginGroup(kGroup);
    if (settings.value(QStringLiteral("useQtAudio"), false).toBool())
        return 2;
    return 1;
}

void setAudioLibIndexSetting(int index)
{
    PVQSettings settings;
    settings.beginGroup(kGroup);
    settings.setValue(QStringLiteral("audioLibIndex"), index);
    // Drops the key consulted last. Storing index 0 thus hands the choice to DefaultAudioLibrary
    // or, without that, to 1.
    settings.remove(QStringLiteral("useQtAudio"));
}

bool hdVideoSetting()
{
    PVQSettings settings;
    settings.beginGroup(kGroup);
    return settings.value(QStringLiteral("hd_video"), false).toBool();
}

void setHdVideoSetting(bool on)
{
    PVQSettings settings;
    settings.beginGroup(kGroup);
    settings.setValue(QStringLiteral("hd_video"), on);
}

// Besides choosing the language, this loads the camera flip flag from the store, so the flag keeps
// its initial false until this has run or other code sets it.
QString resolveUiLanguage()
{
    QString language = QStringLiteral("en");
    PVQSettings settings;
    settings.beginGroup(kGroup);
    gFlipCameraVertically = settings.value(QStringLiteral("Flip_Camera_Vertically"), false).toBool();

    // In the Vessra mode the language is "en", and "lang" is neither read nor written.
    if (!gIsVessra) {
        const QString key = QStringLiteral("lang");
        if (settings.contains(key)) {
            language = settings.value(key).toString();
            // Only the returned value is converted; the stored text stays as it was. Other stored
            // codes pass through unchecked.
            if (language.compare(QLatin1String("zh"), Qt::CaseInsensitive) == 0)
                language = QStringLiteral("zh-cn");
            else if (language.compare(QLatin1String("zh_zho"), Qt::CaseInsensitive) == 0)
                language = QStringLiteral("zh-tw");
        } else {
            language = languageFromSystemLocale();
            // From now on the stored code decides, so a later change of the system locale has no
            // effect on the language.
            settings.setValue(key, language);
        }
    }
    settings.endGroup();

    // Covers a "lang" key that is present but empty.
    if (language.isEmpty())
        language = QStringLiteral("en");
    VLOG << "language: " << language;
    return language;
}

// Set it before building a UserPrefs or resolving the language: existing records do not change,
// and a stored "lang" still wins over the locale.
void setSystemLocaleForTest(const QString& name)
{
    g_testLocaleName = name;
}
