/*
 * Finds the object that supplies audio, camera and sound back ends. devices() first returns
 * whatever use() named, without taking the lock; otherwise it looks in g_modules and loads the
 * module on a miss. Both outcomes are cached per path under g_lock, so a failed load is not tried
 * again for that path.
 */
#include "media/mediaDevices.h"

#include "base/log.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <dlfcn.h>
#include <map>
#include <mutex>

namespace mediadevices {

namespace {

std::mutex g_lock;
std::atomic<MediaDevices*> g_used { nullptr };
QString g_pathOverride;
// The devices of each module path tried (null when it could not be loaded); modules stay loaded.
std::map<QString, MediaDevices*> g_modules;
std::atomic<bool> g_moduleLoaded { false };

QString ownExecutableDir()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

MediaDevices* openModule(const QString& path, QString& why)
{
    void* library = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror() describes the latest failure, so its text is copied before another dl call can
        // replace it.
        why = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<EntryFn>(dlsym(library, kEntryName));
    MediaDevices* devices = entry ? entry() : nullptr;
    if (!devices) {
        why = QStringLiteral("%1 lacks %2").arg(path, QLatin1String(kEntryName));
        dlclose(library);
        return nullptr;
    }
    return devices;
}

} // namespace

QString modulePathFor(const QString& exeDir)
{
    return QDir::cleanPath(exeDir + QLatin1String(kModuleFolder) + QLatin1String(kModuleName));
}

void setModulePathForTest(const QString& path)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_pathOverride = path;
}

void use(MediaDevices* devices)
{
    g_used.store(devices, std::memory_order_release);
}

bool moduleLoaded()
{
    return g_moduleLoaded.load(std::memory_order_acquire);
}

MediaDevices* devices()
{
    // The acquire load pairs with the release store in use(), so the named object is seen fully
    // built.
    if (MediaDevices* named = g_used.load(std::memory_order_acquire))
        return named;
    std::lock_guard<std::mutex> lock(g_lock);
    const QString key = g_pathOverride;
    const auto found = g_modules.find(key);
    // The stored pointer may be null, which is the remembered answer of a failed load.
    if (found != g_modules.end())
        return found->second;
    QString why;
    MediaDevices* loaded = nullptr;
    if (!key.isEmpty()) {
        loaded = openModule(key, why);
    } else {
        loaded = openModule(modulePathFor(ownExecutableDir()), why);
        // A second failure overwrites why, so the log gives the reason from this attempt.
        if (!loaded) // the run path or the library path of the environment
            loaded = openModule(QString::fromLatin1(kModuleName), why);
    }
    if (loaded) {
        VLOG << "Media devices loaded";
        g_moduleLoaded.store(true, std::memory_order_release);
    } else {
        VLOG << "Media devices not available: " << why;
    }
    g_modules[key] = loaded;
    return loaded;
}

TelvarAudio::BackendFactory qtAudioBackendFactory()
{
    // devices() runs when the factory is called, not when it is made, which puts off loading until
    // a back end is wanted. Without devices the factory answers null.
    return [](TelvarAudio* owner) -> TelvarAudioPrivate* {
        MediaDevices* d = devices();
        return d ? d->makeQtAudio(owner) : nullptr;
    };
}

} // namespace mediadevices
