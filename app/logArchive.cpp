/*
 * Packs a directory tree into a zip file through minizip. zipDirectory opens the archive, lists
 * the top level and hands each name to addDirectoryToZip, which calls itself for what a
 * subdirectory holds and copies a file's bytes in small chunks. Entry names grow along with the
 * recursion and are relative to the directory packed.
 */
#include "app/logArchive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace {

constexpr int kCopyChunkBytes = 1024;
constexpr int kDeflate = 8;
constexpr int kDefaultLevel = -1;

zip_fileinfo entryInfo(const QFileInfo& source)
{
    zip_fileinfo info = {};
    const QDateTime t = source.lastModified().toLocalTime();
    info.tmz_date.tm_sec = uInt(t.time().second());
    info.tmz_date.tm_min = uInt(t.time().minute());
    info.tmz_date.tm_hour = uInt(t.time().hour());
    info.tmz_date.tm_mday = uInt(t.date().day());
    // Months count from 0 and years from 1900 here: March 2024 gives 2 and 124.
    info.tmz_date.tm_mon = uInt(t.date().month() - 1);
    info.tmz_date.tm_year = uInt(t.date().year() - 1900);
    return info;
}

QString withSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QStringList listed(const QString& directory, bool withHidden)
{
    // Links are left out at each level, so a link back to a parent directory cannot make the
    // recursion endless.
    QDir::Filters filters = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    if (withHidden)
        filters |= QDir::Hidden;
    return QDir(directory).entryList(filters, QDir::Name | QDir::IgnoreCase);
}

} // namespace

void addDirectoryToZip(void* archive, const QString& sourcePath, const QString& entryName)
{
    auto* zip = static_cast<zipFile>(archive);
    const QFileInfo source(sourcePath);
    const zip_fileinfo info = entryInfo(source);
    if (source.isDir()) {
        const QString dir = withSlash(sourcePath);
        const QString entry = withSlash(entryName);
        // A directory gets an entry of its own, with a trailing slash and no content, so an empty
        // one is kept in the archive too.
        if (zipOpenNewFileInZip(zip, entry.toLocal8Bit().constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0)
            == ZIP_OK)
            zipCloseFileInZip(zip);
        for (const QString& name : listed(dir, true))
            addDirectoryToZip(archive, dir + name, entry + name);
        return;
    }
    if (zipOpenNewFileInZip(
            zip, entryName.toLocal8Bit().constData(), &info, nullptr, 0, nullptr, 0, nullptr, kDeflate, kDefaultLevel)
        != ZIP_OK)
        return;
    QFile file(sourcePath);
    if (file.open(QIODevice::ReadOnly)) {
        char chunk[kCopyChunkBytes];
        while (!file.atEnd()) {
            const qint64 n = file.read(chunk, sizeof chunk);
            // A read error returns -1, which would turn into a huge count in the cast to unsigned
            // below.
            if (n <= 0)
                break;
            zipWriteInFileInZip(zip, chunk, unsigned(n));
        }
        file.close();
    }
    zipCloseFileInZip(zip);
}

bool zipDirectory(const QString& directory, const QString& archivePath)
{
    zipFile zip = zipOpen(archivePath.toLocal8Bit().constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    const QString dir = withSlash(directory);
    for (const QString& name : listed(dir, false))
        addDirectoryToZip(zip, dir + name, name);
    zipClose(zip, nullptr);
    return true;
}
