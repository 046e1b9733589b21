/*
 * Builds the convenience forms of reading and writing out of the pure virtual primitives, so a
 * storage format that implements only those primitives also handles byte arrays, identifiers and
 * string lists.
 */
#include "store/transportable.h"

#include "base/log.h"

#include <vector>

void TransportWriter::writeByteArray(const QString& name, const QByteArray& bytes)
{
    writeUInt8Array(name, reinterpret_cast<const quint8*>(bytes.constData()), size_t(bytes.size()));
}

void TransportWriter::writeUuid(const QString& name, const Guid& id)
{
    writeUuid(name, id.bytes);
}

void TransportWriter::writeStringList(const QString& name, const QStringList& values)
{
    if (values.isEmpty()) {
        writeStringArray(name, nullptr, 0);
        return;
    }
    // The array primitive needs its strings side by side in memory, which a QStringList need not
    // give; the copy lives until the call returns.
    const std::vector<QString> copy(values.cbegin(), values.cend());
    writeStringArray(name, copy.data(), copy.size());
}

QByteArray TransportReader::readByteArray(const QString& name)
{
    quint8* values = nullptr;
    const int count = readUInt8Array(name, values);
    QByteArray bytes;
    if (count > 0 && values)
        bytes = QByteArray(reinterpret_cast<const char*>(values), count);
    // Reached for a zero count too, where the pointer is null and delete[] does nothing.
    delete[] values;
    return bytes;
}

Guid TransportReader::readUuid(const char* name)
{
    return readUuid(QString::fromUtf8(name));
}

// Reads the item's type name, so transportableAs calls it before deleting the item.
void logRefusedTransportable(const Transportable* item, const QString& where)
{
    const TransportLoader* loader = item ? item->loader() : nullptr;
    VLOG << "Refused an item of type \"" << (loader ? loader->typeName() : "") << "\" in " << where
         << ": it is not of the expected type.";
}
