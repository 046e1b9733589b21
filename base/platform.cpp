#include "base/platform.h"

#include "base/globals.h"
#include "base/vutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t kOwnerOnlyMode = 0700;
constexpr mode_t kOwnerOnlyFileMode = 0600;

int lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}
} // namespace

QString executablePath()
{
    char buffer[kMaxExecutablePathBytes];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0)
        return QString();
    return QString::fromUtf8(buffer, int(n));
}

QString executableDirectory()
{
    return directoryOfPath(executablePath());
}

QString directoryOfPath(const QString& path)
{
    QString p = path;
    if (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')))
        return p.left(p.size() - 1);
    const int cut = lastSeparator(p);
    return cut < 0 ? p : p.left(cut);
}

QString withTrailingSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString joinPath(const QString& directory, const QString& name)
{
    return withTrailingSlash(directory) + name;
}

QString userBaseDirectory()
{
    return QDir::homePath();
}

QString userDataDirectory(const QString& productName)
{
    const QString path = userBaseDirectory() + QLatin1String("/.ostrel") + productName.toLower();
    makeDirectoryPath(path);
    return path;
}

QString appConfigDirectory()
{
    return withTrailingSlash(userDataDirectory(gProductName));
}

bool makeDirectoryPath(const QString& path)
{
    std::string bytes = QFile::encodeName(path).toStdString();
    // A longer path cannot be created anyway; cutting it would create some other directory.
    if (bytes.size() > size_t(kMaxDirectoryPathBytes))
        return true;
    if (bytes.size() > 1 && bytes.back() == '/')
        bytes.pop_back();
    for (size_t i = 1; i < bytes.size(); ++i)
        if (bytes[i] == '/')
            mkdir(bytes.substr(0, i).c_str(), kOwnerOnlyMode);
    if (!bytes.empty())
        mkdir(bytes.c_str(), kOwnerOnlyMode);
    return true;
}

bool makeOwnerOnlyFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    makeDirectoryPath(directoryOfPath(path));
    // The mode given to open holds from the file's first moment; the umask can only narrow it.
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, kOwnerOnlyFileMode);
    if (fd < 0)
        return false;
    struct stat st { };
    const bool ok
        = fstat(fd, &st) == 0 && ((st.st_mode & 07777) == kOwnerOnlyFileMode || fchmod(fd, kOwnerOnlyFileMode) == 0);
    close(fd);
    return ok;
}

QString findIniFileBeside(const QString& exePath)
{
    const int cut = exePath.lastIndexOf(QLatin1Char('/'));
    const QString directory = exePath.left(cut + 1);
    QString base = exePath.mid(cut + 1);
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base = base.left(dot);
    const QString wanted = base + QLatin1String(".ini");

    const QStringList entries = QDir(directory.isEmpty() ? QStringLiteral(".") : directory)
                                    .entryList({ QStringLiteral("*.ini") }, QDir::Files, QDir::Name);
    QString choice;
    for (const QString& entry : entries) {
        if (choice.compare(wanted, Qt::CaseInsensitive) == 0)
            break;
        if (entry.startsWith(base, Qt::CaseInsensitive))
            choice = entry;
    }
    return directory + choice;
}

QString findExecutableIniFile()
{
    return findIniFileBeside(executablePath());
}

QString makeUniqueFileName(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const int nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    QString stem = path;
    QString extension;
    if (dot > nameStart) {
        stem = path.left(dot);
        extension = path.mid(dot);
    }

    // An existing "(n)" group before the end of the stem or a "." is counted on; the text after it stays.
    static const QRegularExpression kCounter(QStringLiteral("\\(([0-9]+)\\)(?=$|\\.)"));
    QRegularExpressionMatch last;
    for (auto it = kCounter.globalMatch(stem); it.hasNext();)
        last = it.next();
    qlonglong n = 1;
    QString before = stem + QLatin1Char('(');
    QString after;
    bool counted = false;
    if (last.hasMatch() && last.capturedStart() > 0) {
        const qlonglong found = last.captured(1).toLongLong(&counted);
        counted = counted && found < std::numeric_limits<qlonglong>::max();
        if (counted) {
            n = found + 1;
            before = stem.left(last.capturedStart() + 1);
            after = stem.mid(last.capturedEnd());
        }
    }
    QString candidate;
    for (;; ++n) {
        candidate = before + QString::number(n) + QLatin1Char(')') + after + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool removeDirRecursively(const QString& directory)
{
    const QFileInfo top(directory);
    // A link to a directory is removed as a link: its target is not ours to empty.
    if (top.isSymLink())
        return QFile::remove(directory);
    if (!top.isDir())
        return true;
    bool ok = true;
    const QFileInfoList entries = QDir(directory).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isDir()) {
            if (unlink(QFile::encodeName(entry.filePath()).constData()) != 0)
                ok = false;
        } else if (!removeDirRecursively(entry.filePath())) {
            ok = false;
        }
    }
    if (!ok)
        return false;
    return QDir().rmdir(directory);
}

int imageTypeFromExtension(const QString& fileName)
{
    static const struct {
        const char* ending;
        int type;
    } kTypes[] = {
        { "png", 0 },
        { "jpg", 1 },
        { "jpeg", 1 },
        { "gif", 2 },
        { "bmp", 3 },
        { "pbm", 4 },
        { "pgm", 5 },
        { "ppm", 6 },
        { "tiff", 7 },
        { "tif", 7 },
        { "xbm", 8 },
        { "xpm", 9 },
        { "zvo", 10 },
    };
    for (const auto& t : kTypes)
        if (fileName.endsWith(QLatin1String(t.ending), Qt::CaseInsensitive))
            return t.type;
    return kImageTypeOther;
}

bool modifiedEarlier(const QString& a, const QString& b)
{
    const QDateTime ta = QFileInfo(a).lastModified();
    const QDateTime tb = QFileInfo(b).lastModified();
    if (!tb.isValid())
        return false;
    if (!ta.isValid())
        return true;
    return ta < tb;
}

void setProductName(const QString& name)
{
    gProductName = name.left(kMaxProductNameChars);
    const std::wstring wide = gProductName.toStdWString();
    copyToWideScratch(wide.c_str());
}

const wchar_t* productNameWide()
{
    return wideScratch();
}
