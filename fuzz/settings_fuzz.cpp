// The readers of the settings store: records (fuzzInput.h) of which the first is the whole settings file
// (ini text), then two version texts. The user's preferences, the proxy settings, the stored secrets, the stored
// audio and video device settings and the cache's version record are read from that file, and the two
// texts are compared as versions.
#include "base/objMsg.h"
#include "base/secretStore.h"
#include "base/userPrefs.h"
#include "engine/client.h"
#include "engine/proxyLookup.h"
#include "fuzzInput.h"
#include "protocol/mgrApi.h"
#include "store/cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>

namespace {

constexpr size_t kMaxSettingsBytes = 64 * 1024;

class SettingsMgrApi : public MgrApi {
public:
    SettingsMgrApi()
        : MgrApi(QStringLiteral("fuzz.test"), QStringLiteral("12.13.0.0749"), -1)
    {
    }
    QString localHostName() override { return QStringLiteral("fuzzhost"); }
};

// The configured-proxy reader, without anything to connect to.
class SettingsClient : public QClient {
public:
    void readConfiguredProxies() { startProxyProbes(false); }
};

QList<QNetworkProxy> noSystemProxy(const QNetworkProxyQuery&)
{
    return { QNetworkProxy(QNetworkProxy::NoProxy) };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxSettingsBytes)
        return 0;
    fuzzinput::ensureApplication();
    const QString home = fuzzinput::scratchHome("settings");
    static const QString file = [] {
        QCoreApplication::setOrganizationName(QStringLiteral("Ostrel"));
        QCoreApplication::setApplicationName(QStringLiteral("PalvekFuzz"));
        return PVQSettings().fileName();
    }();
    const QList<QByteArray> parts = fuzzinput::records(data, size);
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(parts.value(0));
    }

    UserPrefs prefs;
    prefs.load();
    {
        // The secrets an older client or the file fallback left there, as the secret store reads them.
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        for (const char* key : { "validation", kProxyAuthPasswordKey, "hardwareToken", "deviceToken" })
            (void)openSettingsSecret(settings.value(QLatin1String(key)));
    }
    {
        SettingsClient client;
        client.readConfiguredProxies();
    }
    ProxyLookup::setQueryFunctionForTest(&noSystemProxy);
    {
        ProxyLookup lookup;
        lookup.doLookup();
    }
    {
        SettingsMgrApi api;
        api.loadRegAudioVideoSettings();
    }
    {
        Cache cache;
        cache.enableDiskCache(home + QStringLiteral("/"));
    }
    (void)versionAtLeast(QString::fromUtf8(parts.value(1)), QString::fromUtf8(parts.value(2)));
    (void)versionAtLeast(QString::fromUtf8(parts.value(2)), QLatin1String(kOldestCacheVersion));
    return 0;
}
