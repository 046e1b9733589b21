// Feeds arbitrary bytes to the JSON item reader: the root item is read through the registry, then the
// root object is read with every field operation.
#include "store/jsonItems.h"
#include "store/jsontransporter.h"
#include "store/loaderRegistry.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// Larger inputs only slow the search; the parser has nothing new to show beyond this.
constexpr size_t kMaxInputBytes = 1 << 20;

QString inputPath()
{
    static const QString path = [] {
        const char* dir = std::getenv("TMPDIR");
        return QString::fromUtf8(dir && *dir ? dir : "/tmp") + QStringLiteral("/jsonReader_fuzz_%1.json").arg(getpid());
    }();
    return path;
}

void readEveryKind(JsonReader& reader, const QString& name)
{
    reader.readBool(name);
    reader.readUInt8(name);
    reader.readInt32(name);
    reader.readUInt16(name);
    reader.readUInt32(name);
    reader.readUInt64(name);
    reader.readUuid(name);
    reader.readString(name);
    reader.readByteArray(name);
    bool* bools = nullptr;
    reader.readBoolArray(name, bools);
    delete[] bools;
    qint32* ints = nullptr;
    reader.readInt32Array(name, ints);
    delete[] ints;
    quint16* shorts = nullptr;
    reader.readUInt16Array(name, shorts);
    delete[] shorts;
    quint32* words = nullptr;
    reader.readUInt32Array(name, words);
    delete[] words;
    quint64* longs = nullptr;
    reader.readUInt64Array(name, longs);
    delete[] longs;
    QString* strings = nullptr;
    reader.readStringArray(name, strings);
    delete[] strings;
    QStringList list { QStringLiteral("kept") };
    reader.readStringList(name, list);
    Transportable** items = nullptr;
    const int count = reader.readObjectArray(name, items);
    for (int i = 0; i < count; ++i)
        delete items[i];
    delete[] items;
}

} // namespace

// Qt 5.15's JSON parser leaks the earlier value of a repeated member name when that value is an array
// or object. Leaks inside Qt are therefore not this target's findings; items leaked by the reader's own
// code are still reported, since nothing of Qt is on their allocation stacks.
extern "C" const char* palvekFuzzLeakSuppressions()
{
    return "\nleak:libQt5Core.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInputBytes)
        return 0;
    const QString path = inputPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    {
        JsonReader reader(path, &LoaderRegistry::instance());
        delete reader.readObject(reader.rootName());
        readEveryKind(reader, reader.rootName());
        readEveryKind(reader, QStringLiteral("v"));
    }
    QFile::remove(path);
    return 0;
}
