#include "ui/content/contentFiles.h"

#include "store/jsontransporter.h"
#include "store/loaderRegistry.h"
#include "store/transportable.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

namespace {

const QLatin1String kDataFileSuffix(".palvek");

} // namespace

QString writeDataStreamFile(const QString& path, const QByteArray& bytes, int16_t dataType)
{
    const QString target = path.endsWith(kDataFileSuffix) ? path : path + kDataFileSuffix;
    // Written beside and put in place only when whole: a full disk leaves no half file and says so.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QDataStream out(&file);
    out << quint32(kDataFileMagic) << qint32(kDataFileVersion);
    out.setVersion(kDataFileStreamVersion);
    out << qint16(dataType) << bytes;
    if (out.status() != QDataStream::Ok || !file.commit())
        return QString();
    return target;
}

DataFileContent readDataStreamFile(const QByteArray& file)
{
    DataFileContent content;
    QDataStream in(file);
    quint32 magic = 0;
    qint32 version = -1;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kDataFileMagic || version != kDataFileVersion)
        return content;
    in.setVersion(kDataFileStreamVersion);
    qint16 type = 0;
    in >> type;
    // A count larger than what is left gives an empty block (the stream grows it in steps and stops at
    // the end), never a read past the bytes held.
    in >> content.bytes;
    content.dataType = type;
    content.valid = true;
    return content;
}

bool isDataStreamFileName(const QString& path)
{
    return path.endsWith(kDataFileSuffix, Qt::CaseInsensitive);
}

bool writeItemFile(const QString& path, const QString& name, const Transportable& item)
{
    const QString target
        = path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive) ? path : path + QLatin1String(".json");
    {
        JsonWriter writer(target);
        writer.writeObject(name, &item);
    }
    return QFileInfo(target).size() > 0;
}

Transportable* readItemFile(const QString& path)
{
    JsonReader reader(path, &LoaderRegistry::instance());
    const QString root = reader.rootName();
    if (root.isEmpty())
        return nullptr;
    return reader.readObject(root);
}

QByteArray compressText(const QByteArray& text)
{
    return qCompress(text);
}
