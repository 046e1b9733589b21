// The files a user or another program can hand the client: byte 0 picks the file (modulo 5), the rest
// is its content as records (fuzzInput.h).
//   0: the edition ini (record 0), read by both start-up steps that take the edition globals;
//   1: the logging ini beside the executable (record 0), turned into Qt's filter rules;
//   2: the private trust settings: the edition ini (record 0) and the PEM file it names (record 1);
//   3: a content-cache data file (record 0), read back by Cache::getData;
//   4: a content-cache item file (record 0), read back by Cache::getSubItems for a file item.
#include "base/edition.h"
#include "base/globals.h"
#include "base/guid.h"
#include "base/logger.h"
#include "engine/tlsSettings.h"
#include "fuzzInput.h"
#include "store/cache.h"
#include "store/dbItem.h"

#include <QDir>
#include <QFile>

namespace {

constexpr size_t kMaxFileBytes = 256 * 1024;
constexpr uint16_t kFileItemType = 2;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// The identifiers the seeds use (tests/store/fuzzSeeds_test.cpp).
Guid seedId(uint8_t fill)
{
    Guid g;
    for (uint8_t& b : g.bytes)
        b = fill;
    return g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > kMaxFileBytes)
        return 0;
    fuzzinput::ensureApplication();
    const QString home = fuzzinput::scratchHome("configFiles");
    const QList<QByteArray> parts = fuzzinput::records(data + 1, size - 1);
    const QByteArray first = parts.value(0);
    const QString bin = home + QStringLiteral("/bin");
    const QString share = home + QStringLiteral("/share/ostrelpalvek");
    switch (data[0] % 5) {
    case 0: {
        writeFile(share + QStringLiteral("/palvek.vessra.ini"), first);
        const EarlyEditionSettings early = readEarlyEditionSettings(bin);
        (void)early;
        ClientType type = 9;
        globalInitSettings(type, bin);
        break;
    }
    case 1: {
        const QString path = home + QStringLiteral("/logging.ini");
        writeFile(path, first);
        (void)loggingRulesFromIni(path).size();
        break;
    }
    case 2: {
        const QString edition = share + QStringLiteral("/palvek.vessra.ini");
        writeFile(edition, first);
        writeFile(share + QLatin1Char('/') + QLatin1String(kDefaultPrivateCaFileName), parts.value(1));
        const PrivateCaSettings settings = readPrivateCaSettings(edition);
        (void)settings.usable();
        break;
    }
    case 3: {
        fuzzinput::useSeedStoredValueKey();
        Cache cache;
        cache.enableDiskCache(home + QLatin1Char('/'));
        const Guid id = seedId(0x3d);
        writeFile(cache.cacheFilePath(id, true), first);
        if (DBData* block = cache.getData(id, kFileItemType, true))
            block->release();
        break;
    }
    default: {
        fuzzinput::useSeedStoredValueKey();
        Cache cache;
        cache.enableDiskCache(home + QLatin1Char('/'));
        const Guid itemId = seedId(0x1e);
        auto* item = new DBItem();
        item->itemID = itemId;
        item->type = kFileItemType;
        cache.putItem(item, true);
        writeFile(cache.cacheFilePath(itemId, true), first);
        QList<DBSubItem*> subs;
        cache.getSubItems(itemId, subs);
        break;
    }
    }
    return 0;
}
