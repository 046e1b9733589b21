// Feeds arbitrary bytes to the reader of ".palvek" data files, as an upload reads a local file. A file
// it takes must write back to one that reads back to the same type and bytes; a block never exceeds the
// bytes given.
#include "ui/content/contentFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), int(size));
    const DataFileContent first = readDataStreamFile(file);
    if (!first.valid)
        return 0;
    if (first.bytes.size() > file.size())
        std::abort();
    static const QString path = QDir::tempPath() + QStringLiteral("/contentFiles_fuzz_%1").arg(getpid());
    const QString written = writeDataStreamFile(path, first.bytes, first.dataType);
    if (written.isEmpty())
        return 0;
    QFile back(written);
    if (!back.open(QIODevice::ReadOnly))
        std::abort();
    const DataFileContent again = readDataStreamFile(back.readAll());
    back.close();
    QFile::remove(written);
    if (!again.valid || again.dataType != first.dataType || again.bytes != first.bytes)
        std::abort();
    return 0;
}
