/*
 * Writes a typed byte block to a .palvek file, returning the path actually used, suffix included,
 * or a null string on failure.
 */
#include "ui/content/dataStreamFile.h"

#include <QDataStream>
#include <QSaveFile>

namespace {
constexpr quint32 kDataFileMagic = 0xA0B0C0D0;
constexpr qint32 kDataFileVersion = 0;
} // namespace

QString writeDataStreamFile(const QString& path, const QByteArray& bytes, int dataType)
{
    QString target = path;
    if (!target.endsWith(QLatin1String(".palvek")))
        target += QLatin1String(".palvek");
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QDataStream out(&file);
    out << kDataFileMagic << kDataFileVersion;
    // The byte array's form of this stream version is the one readers expect.
    out.setVersion(QDataStream::Qt_5_2);
    // For 3 bytes of data this writes 9: 2 for the type, 4 for the length, then the data.
    out << qint16(dataType) << bytes;
    // Until commit() succeeds, QSaveFile leaves an existing target untouched.
    if (out.status() != QDataStream::Ok || !file.commit())
        return QString();
    return target;
}
