#include "base/edition.h"

#include "base/eventServices.h"
#include "base/globals.h"
#include "base/log.h"
#include "base/logger.h"
#include "base/platform.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <limits>

#ifndef PALVEK_DEFAULT_MANAGER_HOST
#define PALVEK_DEFAULT_MANAGER_HOST "manager.example.invalid"
#endif

namespace {

const char* const kEditionSubdirectory = "/../share/ostrelpalvek";
const char* const kEditionFileNames[] = { "palvek.alpha.ini", "palvek.beta.ini", "palvek.vessra.ini" };
const char* const kBuiltInProductName = "Palvek";
const char* const kBuiltInCompanyName = "Ostrel";

QString executableDirOr(const QString& executableDir)
{
    return executableDir.isEmpty() ? QCoreApplication::applicationDirPath() : executableDir;
}

// The edition file, read at the top level; nothing when it cannot be read.
class EditionFile {
public:
    explicit EditionFile(const QString& executableDir)
        : m_path(findEditionFile(executableDir))
        , m_settings(m_path, QSettings::IniFormat)
    {
        const QFileInfo info(m_path);
        m_open = info.isFile() && info.isReadable() && m_settings.status() == QSettings::NoError;
    }

    bool isOpen() const { return m_open; }

    // A text with a comma reads back from an ini file as a list; it is the same text to us.
    QString text(const char* key, const QString& absent) const
    {
        const QVariant value = m_settings.value(QLatin1String(key), absent);
        if (value.type() == QVariant::StringList)
            return value.toStringList().join(QLatin1Char(','));
        return value.toString();
    }
    bool flag(const char* key, bool absent) const { return m_settings.value(QLatin1String(key), absent).toBool(); }
    qint64 number(const char* key, qint64 absent) const
    {
        return m_settings.value(QLatin1String(key), absent).toLongLong();
    }

private:
    QString m_path;
    QSettings m_settings;
    bool m_open = false;
};

void logSettingOverride(const char* key, bool value)
{
    qCInfo(logCategoryGeneral).noquote() << QStringLiteral("globalInitSettings: app setting value for %1 = %2")
                                                .arg(QLatin1String(key),
                                                    value ? QStringLiteral("true") : QStringLiteral("false"));
}

// The user's own "AllowP2P" / "AllowUDP" win over the edition switch.
void applyUserOverride(QSettings& settings, const char* key, std::atomic<bool>& global)
{
    if (!settings.contains(QLatin1String(key)))
        return;
    const bool value = settings.value(QLatin1String(key), global.load(std::memory_order_relaxed)).toBool();
    global.store(value, std::memory_order_relaxed);
    logSettingOverride(key, value);
}

} // namespace

const char* defaultManagerHost()
{
    return PALVEK_DEFAULT_MANAGER_HOST;
}

QString editionDirectory(const QString& executableDir)
{
    return executableDirOr(executableDir) + QLatin1String(kEditionSubdirectory);
}

QString findEditionFile(const QString& executableDir)
{
    const QString directory = editionDirectory(executableDir) + QLatin1Char('/');
    QString path;
    for (const char* name : kEditionFileNames) {
        path = directory + QLatin1String(name);
        if (QFileInfo::exists(path))
            break;
    }
    return path;
}

EarlyEditionSettings readEarlyEditionSettings(const QString& executableDir)
{
    EarlyEditionSettings early;
    const EditionFile file(executableDir);
    if (!file.isOpen())
        return early;
    early.opened = true;
    // A file without "ProductName" takes the built-in name, as globalInitSettings does later, so that
    // the logs, the clean-up and the cache all use one data directory.
    early.productName = file.text("ProductName", QLatin1String(kBuiltInProductName));
    const qint64 limit = file.number("PALVEK_logfile_SIZELIMIT", kDefaultLogSizeLimit);
    early.logSizeLimit = limit < 0 || limit > std::numeric_limits<uint32_t>::max() ? 0 : uint32_t(limit);
    return early;
}

void loadEditionSettings(const QString& executableDir)
{
    const EarlyEditionSettings early = readEarlyEditionSettings(executableDir);
    if (early.opened)
        gSettingsProductName = early.productName;

    // Cut like the process-wide product name, so the directory matches the one derived from it later.
    gDataDirectory = userDataDirectory(gSettingsProductName.left(kMaxProductNameChars));
    startLogging(gDataDirectory, early.logSizeLimit);

    QCoreApplication::setApplicationName(gProductName);
    QCoreApplication::setOrganizationName(QLatin1String(kBuiltInCompanyName));
}

void completeEditionGlobals(const QString& executableDir)
{
    const EditionFile file(executableDir);
    auto fromFile = [&file](const char* key) { return file.isOpen() ? file.text(key, QString()) : QString(); };
    if (gProductName.isEmpty()) {
        const QString name = fromFile("ProductName");
        setProductName(name.isEmpty() ? QLatin1String(kBuiltInProductName) : name);
    }
    if (gFullProductName.isEmpty())
        gFullProductName = QLatin1String(kBuiltInCompanyName) + QLatin1Char(' ') + gProductName;
    if (gBaseUrl.isEmpty()) {
        gBaseUrl = fromFile("BaseURL");
        if (gBaseUrl.isEmpty())
            gBaseUrl = builtInPublicWebAddress();
    }
    if (gIMServer.isEmpty())
        gIMServer = fromFile("IMServer");
    if (gIMServer.isEmpty()) {
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        gIMServer = settings.value(QStringLiteral("IMServer"), QLatin1String(defaultManagerHost())).toString();
    }
}

void updateFileNameFormats(bool dateDMYformat, bool times24HrFormat)
{
    gFileDateFormat = dateDMYformat ? QStringLiteral("dd-MM-yyyy") : QStringLiteral("MM-dd-yyyy");
    gFileTimestampFormat
        = gFileDateFormat + (times24HrFormat ? QStringLiteral("_HH-mm-s") : QStringLiteral("_hh-mm-sap"));
}

void globalInitSettings(ClientType& clientType, const QString& executableDir)
{
    gIsVessra = false;
    gIMServer = QLatin1String(defaultManagerHost());

    {
        const EditionFile file(executableDir);
        if (file.isOpen()) {
            setProductName(file.text("ProductName", QLatin1String(kBuiltInProductName)));
            gSettingsProductName = gProductName;
            gFullProductName
                = file.text("CompanyName", QLatin1String(kBuiltInCompanyName)) + QLatin1Char(' ') + gProductName;
            gIMServer = file.text("IMServer", QLatin1String(defaultManagerHost()));
            gIsVessra = file.flag("Is_Vessra", false);
            gUsePrivateCert = file.flag("UsingPalvekPrivateCert", false);
            gAllowP2P.store(file.flag("AllowP2P", true), std::memory_order_relaxed);
            gAllowUDP.store(file.flag("AllowUDP", false), std::memory_order_relaxed);
            gVideoAnalyticsServer = file.text("VideoAnalyticsServer", QString());
            gVideoAnalyticsServerPort = uint16_t(file.number("VideoAnalyticsServerPort", 0) & 0xFFFF);
            gBaseUrl = file.text("BaseURL", QString());
            gSpeechServerUrl = file.text("SpeechServerURL", QString());
            gEventServicesUrl = file.text("EventServicesURL", QString());
            vlogPrintf("Settings coming from ini file mgr=%s  gBaseUrl = %s  name=%s", gIMServer.toUtf8().constData(),
                gBaseUrl.toUtf8().constData(), gProductName.toUtf8().constData());
        } else {
            VLOG << "No ini file";
        }
    }
    initDefaultClientUrls(int(clientType));

    VLOG << "VERSION " << kClientVersion;
    VLOG << "IMServer: " << gIMServer;

    UserPrefs prefs;
    prefs.load();
    gTimestampFilenames = prefs.timestampFilenames;
    prefs.displayRecentlyAddedContentItem = false;
    updateFileNameFormats(prefs.dateDMYformat, prefs.times24HrFormat);
    prefs.save();

    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    applyUserOverride(settings, "AllowP2P", gAllowP2P);
    applyUserOverride(settings, "AllowUDP", gAllowUDP);
    settings.endGroup();
}
