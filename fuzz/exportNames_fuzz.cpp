// Feeds arbitrary bytes to the export as another participant's content: once as a stored notes block,
// which must come back decompressed within zlib's bounds or as it was, and once as an item name, which
// must become one file name that stays inside the folder it is written to.
#include "ui/content/contentExport.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray stored(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QByteArray text = exportTextBytes(stored);
    if (text != stored && (text.isEmpty() || qint64(text.size()) > 1032 * qint64(stored.size()) + 64))
        std::abort();
    const QString name = exportFileComponent(QString::fromUtf8(stored));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        std::abort();
    return 0;
}
