#pragma once
// JSON storage of structured items: the writer streams the text value by value on one line; the reader
// parses a whole file and answers the loaders' reads tolerantly (missing or mistyped values are logged
// and replaced by defaults).
#include "store/loaderRegistry.h"
#include "store/transportable.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <memory>
#include <vector>

class QFile;

// Integers above the signed 64-bit range, which the JSON parser keeps only as doubles, found again by
// the chain of member names and element indexes that leads to them: each object or array on such a
// chain is a node, and an entry under (node, member name or element index) holds the next node and/or
// the exact value.
class JsonBigIntegers {
public:
    static constexpr quint32 kNoNode = 0xFFFFFFFFu;
    static constexpr quint32 kRootNode = 0;

    struct Entry {
        quint32 child = kNoNode;
        bool hasValue = false;
        quint64 value = 0;
    };

    bool isEmpty() const { return m_count == 0; }
    // A member name as the index keys it: a 64-bit hash of its UTF-16 units, seeded once per process so
    // that a file cannot be made to collide two names. Elements (index >= 0) have no name (key 0).
    static quint64 nameKey(const QString& name) { return nameKey(name.constData(), name.size()); }
    static quint64 nameKey(const QChar* units, int size);
    static quint64 latin1NameKey(const char* bytes, int size);
    const Entry* find(quint32 parent, int index, const QString& name) const
    {
        return findKey(parent, index, index < 0 ? nameKey(name) : 0);
    }
    const Entry* findKey(quint32 parent, int index, quint64 name) const;
    quint32 childOf(quint32 parent, int index, const QString& name) const;
    // The node under a key, made when it is not there yet.
    quint32 addChild(quint32 parent, int index, quint64 name);
    void addValue(quint32 parent, int index, quint64 name, quint64 value);

private:
    // Open addressing in one array: a room of a million numbers costs no allocation per entry, and no
    // name is kept, only its key.
    struct Slot {
        quint32 parent = kNoNode; // kNoNode marks a free slot
        qint32 index = 0; // an element's index, or -1 for a member
        quint64 name = 0; // a member's name key
        Entry entry;
    };
    static size_t hashOf(quint32 parent, int index, quint64 name);
    size_t slotOf(quint32 parent, int index, quint64 name) const;
    Entry& entryFor(quint32 parent, int index, quint64 name);

    std::vector<Slot> m_slots;
    size_t m_count = 0;
    quint32 m_nextNode = kRootNode + 1;
};

class JsonWriter : public TransportWriter {
public:
    // ".json" is appended unless the path already ends so (in any case). A file that cannot be opened
    // is logged and the writer then ignores every operation.
    explicit JsonWriter(const QString& path);
    ~JsonWriter() override;
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    using TransportWriter::writeUuid;

    void writeUInt8(const QString& name, quint8 value) override;
    void writeUInt8Array(const QString& name, const quint8* values, size_t count) override;
    void writeBool(const QString& name, bool value) override;
    void writeBoolArray(const QString& name, const bool* values, size_t count) override;
    void writeInt32(const QString& name, qint32 value) override;
    void writeInt32Array(const QString& name, const qint32* values, size_t count) override;
    void writeUInt16(const QString& name, quint16 value) override;
    void writeUInt16Array(const QString& name, const quint16* values, size_t count) override;
    void writeUInt32(const QString& name, quint32 value) override;
    void writeUInt32Array(const QString& name, const quint32* values, size_t count) override;
    void writeUInt64(const QString& name, quint64 value) override;
    void writeUInt64Array(const QString& name, const quint64* values, size_t count) override;
    void writeUuid(const QString& name, const uint8_t (&bytes)[16]) override;
    void writeString(const QString& name, const QString& value) override;
    void writeStringArray(const QString& name, const QString* values, size_t count) override;
    void writeObject(const QString& name, const Transportable* item) override;
    void writeObjectArray(const QString& name, const Transportable* const* items, size_t count) override;

private:
    void separate();
    void beginMember(const QString& name);
    void appendRaw(const char* text, int size);
    void appendRaw(const char* text);
    void appendQuoted(const QString& text);
    void appendUnsigned(quint64 value);
    void appendSigned(qint64 value);
    void appendUuid(const uint8_t (&bytes)[16]);
    void writeEnvelopeBody(const Transportable& item);
    template<class T, class Append> void writeArray(const QString& name, const T* values, size_t count, Append append);
    void flushIfFull();

    // Comma rule: a value gets a leading "," when mark < count. Opening a container sets both to
    // mark + 1; every value written raises count.
    qint64 m_mark = 0;
    qint64 m_count = 0;
    std::unique_ptr<QFile> m_file;
    QByteArray m_pending;
};

class JsonReader : public TransportReader {
public:
    // Parses the whole file; failures are logged and every read then yields its null-value default.
    JsonReader(const QString& path, TransportableLoaderRegistry* registry);
    ~JsonReader() override;
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // The first member name of the top-level object, as written in the file.
    QString rootName() const { return m_rootName; }

    using TransportReader::readUuid;

    bool readBool(const QString& name) override;
    int readBoolArray(const QString& name, bool*& values) override;
    quint8 readUInt8(const QString& name) override;
    int readUInt8Array(const QString& name, quint8*& values) override;
    qint32 readInt32(const QString& name) override;
    int readInt32Array(const QString& name, qint32*& values) override;
    quint16 readUInt16(const QString& name) override;
    int readUInt16Array(const QString& name, quint16*& values) override;
    quint32 readUInt32(const QString& name) override;
    int readUInt32Array(const QString& name, quint32*& values) override;
    quint64 readUInt64(const QString& name) override;
    int readUInt64Array(const QString& name, quint64*& values) override;
    Guid readUuid(const QString& name) override;
    QString readString(const QString& name) override;
    int readStringArray(const QString& name, QString*& values) override;
    int readStringList(const QString& name, QStringList& values) override;
    Transportable* readObject(const QString& name) override;
    int readObjectArray(const QString& name, Transportable**& items) override;

private:
    struct Frame {
        Frame(const QJsonValue& v, quint32 n)
            : value(v)
            , object(v.toObject())
            , node(n)
        {
        }
        QJsonValue value;
        QJsonObject object; // the value itself when it is an object, kept for the member lookups
        quint32 node; // the value's node among the exact integers, or JsonBigIntegers::kNoNode
    };

    QJsonValue findField(const QString& name);
    QString currentTypeName() const;
    TransportLoader* findLoader(const QString& typeName) const;
    TransportLoader* lookUpLoader(const QString& typeName) const;
    Transportable* readEnvelope();
    Transportable* readPushedEnvelope(const QJsonValue& envelope, quint32 node);
    quint32 currentNode() const;
    quint64 toUInt64(const JsonBigIntegers::Entry* exact, const QJsonValue& value) const;
    template<class T, class Convert> int readArray(const QString& name, T*& values, Convert convert);

    std::unique_ptr<std::vector<Frame>> m_stack;
    QString m_rootName;
    QString m_path;
    TransportableLoaderRegistry* m_registry;
    JsonBigIntegers m_bigIntegers;
    mutable QHash<QString, TransportLoader*> m_loaders; // the registry's answer for each type name met
};
