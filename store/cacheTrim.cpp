#include "store/cacheTrim.h"

#include "store/cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>

namespace {

// Files only, newest first: "." and ".." and subdirectories are never candidates.
QFileInfoList listNewestFirst(const QDir& dir)
{
    return dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Time);
}

// A link counts by its own size (nothing), not its target's; removing it leaves the target alone.
int64_t entryBytes(const QFileInfo& entry)
{
    return entry.isSymLink() ? 0 : entry.size();
}

// The size goes off the total even when the file cannot be deleted, so the pass always ends.
void deleteEntry(const QFileInfo& entry, int64_t& total)
{
    QFile::remove(entry.absoluteFilePath());
    total -= entryBytes(entry);
}

} // namespace

void trimCacheBucketAt(const QString& directory, int days, int maxFiles, int64_t maxBytes, const QDateTime& now)
{
    const QDir dir(directory);
    if (!dir.exists())
        return;
    const QDateTime cutOff = now.addDays(-days);
    int64_t total = 0;
    const QFileInfoList first = listNewestFirst(dir);
    for (const QFileInfo& entry : first)
        total += entryBytes(entry);
    for (const QFileInfo& entry : first)
        if (entry.lastModified() < cutOff)
            deleteEntry(entry, total);

    const QFileInfoList second = listNewestFirst(dir);
    for (int i = second.size() - 1; i >= 0 && i >= maxFiles; --i)
        deleteEntry(second[i], total);

    if (total < maxBytes)
        return;
    const QFileInfoList third = listNewestFirst(dir);
    for (int i = third.size() - 1; i >= 0 && total >= maxBytes; --i)
        deleteEntry(third[i], total);
}

void trimCacheBucket(const QString& directory, int days, int maxFiles, int64_t maxBytes)
{
    trimCacheBucketAt(directory, days, maxFiles, maxBytes, QDateTime::currentDateTime());
}

void cleanContentCacheAtExit(const QString& baseDirectory, int days, int maxFiles, int64_t maxBytes)
{
    const QString cacheDirectory = baseDirectory + QStringLiteral("/ContentCache/");
    const QDateTime now = QDateTime::currentDateTime();
    for (int bucket = 0; bucket < cacheBucketCount; ++bucket)
        trimCacheBucketAt(cacheDirectory + cacheBucketName(bucket) + QLatin1Char('/'), days,
            maxFiles / cacheBucketCount, maxBytes / cacheBucketCount, now);
}
