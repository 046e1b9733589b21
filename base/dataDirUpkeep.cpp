#include "base/dataDirUpkeep.h"

#include "base/globals.h"
#include "base/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>

#include <algorithm>

namespace {

const QDir::Filters kEveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool isOldLogSuffix(const QString& suffix)
{
    static const char* const kSuffixes[] = { "msi", "log", "txt", "dmp" };
    for (const char* s : kSuffixes)
        if (suffix.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Only files (or links) are deleted: a directory that happens to carry such a suffix stays.
bool deleteFileEntry(const QFileInfo& entry, const QString& spared)
{
    if (entry.isDir() && !entry.isSymLink())
        return false;
    if (!spared.isEmpty() && entry.absoluteFilePath() == spared)
        return false;
    return QFile::remove(entry.absoluteFilePath());
}

} // namespace

void deleteOldLogFilesIn(
    const QString& directory, int days, int keep, const QString& runningLogFile, const QDateTime& now)
{
    const QDir dir(directory);
    if (!dir.exists())
        return;
    const QString spared = runningLogFile.isEmpty() ? QString() : QFileInfo(runningLogFile).absoluteFilePath();
    const QDateTime cutOff = now.addDays(-days);

    for (const QFileInfo& entry : dir.entryInfoList(kEveryEntry, QDir::NoSort)) {
        if (entry.lastModified() >= cutOff)
            continue;
        const QString suffix = entry.suffix();
        if (isOldLogSuffix(suffix) || (gIsVessra && suffix == QLatin1String("png")))
            deleteFileEntry(entry, spared);
    }

    QFileInfoList entries = dir.entryInfoList(kEveryEntry, QDir::NoSort);
    const int count = entries.size();
    if (count < keep)
        return;
    std::stable_sort(entries.begin(), entries.end(),
        [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
    const int toDelete = std::max(1, count - keep);
    int deleted = 0;
    for (const QFileInfo& entry : entries) {
        const QString suffix = entry.suffix();
        if (suffix != QLatin1String("txt") && suffix != QLatin1String("dmp"))
            continue;
        if (deleteFileEntry(entry, spared) && ++deleted >= toDelete)
            break;
    }
}

void deleteOldLogFiles(int days, int keep, const QString& runningLogFile)
{
    deleteOldLogFilesIn(appConfigDirectory(), days, keep, runningLogFile, QDateTime::currentDateTime());
}

bool removeDirectoryTree(const QString& path)
{
    return removeDirRecursively(path);
}
