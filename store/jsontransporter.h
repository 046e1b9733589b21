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
        explicit Frame(const QJsonValue& v)
            : value(v)
            , object(v.toObject())
        {
        }
        QJsonValue value;
        QJsonObject object; // the value itself when it is an object, kept for the member lookups
    };
    // A value as the loaders see it. An integer above the signed 64-bit range reaches the parser as a
    // marked string (see the reader's source): here it is a number again, with its exact value.
    struct Field {
        QJsonValue value; // for such an integer, the double the parser would have made of it
        bool exact = false;
        quint64 exactValue = 0;
    };

    void unmark(Field& field) const;
    Field fieldOf(const QJsonValue& value) const;
    Field findField(const QString& name);
    QString currentTypeName() const;
    TransportLoader* findLoader(const QString& typeName) const;
    TransportLoader* lookUpLoader(const QString& typeName) const;
    Transportable* readEnvelope();
    Transportable* readPushedEnvelope(const QJsonValue& envelope);
    template<class T, class Convert> int readArray(const QString& name, T*& values, Convert convert);

    std::unique_ptr<std::vector<Frame>> m_stack;
    QString m_rootName;
    QString m_path;
    TransportableLoaderRegistry* m_registry;
    bool m_markedNumbers = false; // the parser read a marked text
    mutable QHash<QString, TransportLoader*> m_loaders; // the registry's answer for each type name met
};
