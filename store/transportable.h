#pragma once
// Structured content items and the interfaces through which they store and re-create themselves.
// Writers and readers know nothing of item types; items know nothing of the storage format.
#include "base/guid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstddef>

class TransportLoader;
class TransportWriter;
class TransportReader;

class Transportable {
public:
    virtual ~Transportable() = default;
    // The one loader object of the item's type; never null.
    virtual TransportLoader* loader() const = 0;
    // Every field in its fixed order, the 32-bit "version" first.
    virtual void write(TransportWriter& writer) const = 0;
};

// Factory of one item type. Exactly one stateless instance per type, a function-local static.
class TransportLoader {
public:
    virtual ~TransportLoader() { }
    // ASCII, ending in ".ContentType.Palvek"; never null.
    virtual const char* typeName() const = 0;
    virtual quint16 typeCode() const = 0;
    // Reads the fields in the order the item wrote them; the new item belongs to the caller.
    virtual Transportable* load(TransportReader& reader) const = 0;
};

// Sink of item fields. A null array pointer means "no array", which is not the same as an empty one.
class TransportWriter {
public:
    virtual ~TransportWriter() = default;

    virtual void writeUInt8(const QString& name, quint8 value) = 0;
    virtual void writeUInt8Array(const QString& name, const quint8* values, size_t count) = 0;
    // Stored as the array of its bytes.
    virtual void writeByteArray(const QString& name, const QByteArray& bytes);
    virtual void writeBool(const QString& name, bool value) = 0;
    virtual void writeBoolArray(const QString& name, const bool* values, size_t count) = 0;
    virtual void writeInt32(const QString& name, qint32 value) = 0;
    virtual void writeInt32Array(const QString& name, const qint32* values, size_t count) = 0;
    virtual void writeUInt16(const QString& name, quint16 value) = 0;
    virtual void writeUInt16Array(const QString& name, const quint16* values, size_t count) = 0;
    virtual void writeUInt32(const QString& name, quint32 value) = 0;
    virtual void writeUInt32Array(const QString& name, const quint32* values, size_t count) = 0;
    virtual void writeUInt64(const QString& name, quint64 value) = 0;
    virtual void writeUInt64Array(const QString& name, const quint64* values, size_t count) = 0;
    // The 16 bytes of an identifier, in stored order.
    virtual void writeUuid(const QString& name, const uint8_t (&bytes)[16]) = 0;
    virtual void writeUuid(const QString& name, const Guid& id);
    virtual void writeString(const QString& name, const QString& value) = 0;
    // An empty list is passed on as a null array.
    virtual void writeStringList(const QString& name, const QStringList& values);
    virtual void writeStringArray(const QString& name, const QString* values, size_t count) = 0;
    // A null item is allowed.
    virtual void writeObject(const QString& name, const Transportable* item) = 0;
    // Elements may be null.
    virtual void writeObjectArray(const QString& name, const Transportable* const* items, size_t count) = 0;
};

// Source of item fields. Array reads set the output to null first and return the element count; for a
// count above 0 the output is a new[] array that the caller frees with delete[] (object arrays: the
// items belong to the caller too).
class TransportReader {
public:
    virtual ~TransportReader() = default;

    virtual bool readBool(const QString& name) = 0;
    virtual int readBoolArray(const QString& name, bool*& values) = 0;
    virtual quint8 readUInt8(const QString& name) = 0;
    virtual int readUInt8Array(const QString& name, quint8*& values) = 0;
    virtual QByteArray readByteArray(const QString& name);
    virtual qint32 readInt32(const QString& name) = 0;
    virtual int readInt32Array(const QString& name, qint32*& values) = 0;
    virtual quint16 readUInt16(const QString& name) = 0;
    virtual int readUInt16Array(const QString& name, quint16*& values) = 0;
    virtual quint32 readUInt32(const QString& name) = 0;
    virtual int readUInt32Array(const QString& name, quint32*& values) = 0;
    virtual quint64 readUInt64(const QString& name) = 0;
    virtual int readUInt64Array(const QString& name, quint64*& values) = 0;
    virtual Guid readUuid(const QString& name) = 0;
    // Same as the QString form; the name is UTF-8.
    virtual Guid readUuid(const char* name);
    virtual QString readString(const QString& name) = 0;
    virtual int readStringArray(const QString& name, QString*& values) = 0;
    // Fills the caller's list in place (see the reader for the rules); returns the array length.
    virtual int readStringList(const QString& name, QStringList& values) = 0;
    virtual Transportable* readObject(const QString& name) = 0;
    virtual int readObjectArray(const QString& name, Transportable**& items) = 0;
};

// Checked downcast of an item that a reader created from outside data. On a type other than T the
// item is logged, deleted and null is returned, so a file cannot plant a foreign type where T belongs.
// `where` names the place for the log line.
template<class T> T* transportableAs(Transportable* item, const QString& where);

void logRefusedTransportable(const Transportable* item, const QString& where);

template<class T> T* transportableAs(Transportable* item, const QString& where)
{
    if (!item)
        return nullptr;
    if (T* typed = dynamic_cast<T*>(item))
        return typed;
    logRefusedTransportable(item, where);
    delete item;
    return nullptr;
}
