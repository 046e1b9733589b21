#pragma once
// Reads a zip archive back with minizip's unzip calls.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <unzip.h>

namespace testsupport {

struct ZipEntry {
    QString name;
    QDateTime modified; // local time, to the second (zip keeps even seconds)
    QByteArray data;
};

inline bool readZip(const QString& path, QList<ZipEntry>& out)
{
    unzFile zip = unzOpen(path.toLocal8Bit().constData());
    if (!zip)
        return false;
    int rc = unzGoToFirstFile(zip);
    while (rc == UNZ_OK) {
        unz_file_info info;
        char name[512] = {};
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        ZipEntry e;
        e.name = QString::fromLocal8Bit(name);
        const tm_unz& t = info.tmu_date;
        e.modified = QDateTime(QDate(int(t.tm_year), int(t.tm_mon) + 1, int(t.tm_mday)),
            QTime(int(t.tm_hour), int(t.tm_min), int(t.tm_sec)));
        if (unzOpenCurrentFile(zip) == UNZ_OK) {
            char buf[4096];
            int n;
            while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
                e.data.append(buf, n);
            unzCloseCurrentFile(zip);
        }
        out.append(e);
        rc = unzGoToNextFile(zip);
    }
    unzClose(zip);
    return true;
}

} // namespace testsupport
