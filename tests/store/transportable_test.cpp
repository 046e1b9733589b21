/*
 * Tests the convenience forms that TransportWriter and TransportReader build on top of their
 * virtual operations, and the checked cast transportableAs. A recording writer and a reader with
 * fixed answers stand in for real formats, so what is observed is the forwarding itself: the name
 * passed on, the bytes or strings, and whether an array pointer was null. The cast tests use items
 * that count themselves while alive, which shows whether a refused object was deleted.
 */
#include "store/transportable.h"

#include "jsonTestSupport.h"
#include "support/testGuid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what reaches the array and identifier operations that the shared forms forward to.
class RecordingWriter : public TransportWriter {
public:
    using TransportWriter::writeUuid;

    void writeUInt8(const QString&, quint8) override { }
    void writeUInt8Array(const QString& name, const quint8* values, size_t count) override
    {
        lastName = name;
        // Kept apart from the contents, since an empty vector looks the same for a null pointer
        // and for an array of length zero.
        nullArray = values == nullptr;
        // With a null pointer both ends of the range are null, which assigns nothing and avoids
        // adding a count to null.
        bytes.assign(values, values ? values + count : values);
    }
    void writeBool(const QString&, bool) override { }
    void writeBoolArray(const QString&, const bool*, size_t) override { }
    void writeInt32(const QString&, qint32) override { }
    void writeInt32Array(const QString&, const qint32*, size_t) override { }
    void writeUInt16(const QString&, quint16) override { }
    void writeUInt16Array(const QString&, const quint16*, size_t) override { }
    void writeUInt32(const QString&, quint32) override { }
    void writeUInt32Array(const QString&, const quint32*, size_t) override { }
    void writeUInt64(const QString&, quint64) override { }
    void writeUInt64Array(const QString&, const quint64*, size_t) override { }
    // The parameter is a reference to an array of exactly 16 bytes, so the length needs no
    // argument and a plain pointer does not match.
    void writeUuid(const QString& name, const uint8_t (&id)[16]) override
    {
        lastName = name;
        bytes.assign(id, id + 16);
    }
    void writeString(const QString&, const QString&) override { }
    void writeStringArray(const QString& name, const QString* values, size_t count) override
    {
        lastName = name;
        nullArray = values == nullptr;
        strings.assign(values, values ? values + count : values);
    }
    void writeObject(const QString&, const Transportable*) override { }
    void writeObjectArray(const QString&, const Transportable* const*, size_t) override { }

    QString lastName;
    bool nullArray = false;
    std::vector<quint8> bytes;
    std::vector<QString> strings;
};

// Answers the byte-array and identifier reads from fixed data.
class FixedReader : public TransportReader {
public:
    using TransportReader::readUuid;

    bool readBool(const QString&) override { return false; }
    // The comma expression sets the output pointer to null and then yields 0 as the count, so a
    // caller never sees an uninitialised pointer.
    int readBoolArray(const QString&, bool*& values) override { return (values = nullptr, 0); }
    quint8 readUInt8(const QString&) override { return 0; }
    // The reader keeps no pointer to the array it allocates with new[], so ownership passes to the
    // caller. Without bytes it answers null and 0.
    int readUInt8Array(const QString& name, quint8*& values) override
    {
        lastName = name;
        values = nullptr;
        if (bytes.empty())
            return 0;
        values = new quint8[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), values);
        return int(bytes.size());
    }
    qint32 readInt32(const QString&) override { return 0; }
    int readInt32Array(const QString&, qint32*& values) override { return (values = nullptr, 0); }
    quint16 readUInt16(const QString&) override { return 0; }
    int readUInt16Array(const QString&, quint16*& values) override { return (values = nullptr, 0); }
    quint32 readUInt32(const QString&) override { return 0; }
    int readUInt32Array(const QString&, quint32*& values) override { return (values = nullptr, 0); }
    quint64 readUInt64(const QString&) override { return 0; }
    int readUInt64Array(const QString&, quint64*& values) override { return (values = nullptr, 0); }
    Guid readUuid(const QString& name) override
    {
        lastName = name;
        return id;
    }
    QString readString(const QString&) override { return QString(); }
    int readStringArray(const QString&, QString*& values) override { return (values = nullptr, 0); }
    int readStringList(const QString&, QStringList&) override { return 0; }
    Transportable* readObject(const QString&) override { return nullptr; }
    int readObjectArray(const QString&, Transportable**& items) override { return (items = nullptr, 0); }

    QString lastName;
    std::vector<quint8> bytes;
    Guid id;
};

class CountedLoader : public TransportLoader {
public:
    // This name is what the refusal message quotes at the end of the file.
    const char* typeName() const override { return "Counted.ContentType.Palvek"; }
    quint16 typeCode() const override { return 60000; }
    Transportable* load(TransportReader&) const override { return nullptr; }
};

// Goes up in the CountedItem constructor and down in its destructor, derived objects included. A
// value of 0 means that every item made so far has been deleted.
int g_liveItems = 0;

class CountedItem : public Transportable {
public:
    CountedItem() { ++g_liveItems; }
    ~CountedItem() override { --g_liveItems; }
    TransportLoader* loader() const override
    {
        // One static loader serves all items, so the returned pointer stays valid after an item is
        // gone and must not be deleted by the caller.
        static CountedLoader loader;
        return &loader;
    }
    void write(TransportWriter&) const override { }
};

// Inherits the loader and so reports the same type name as CountedItem. Just the C++ class tells
// the two apart, which means transportableAs cannot pass these tests by comparing names.
class OtherItem : public CountedItem { };

} // namespace

TEST(TransportWriter, SharedFormsForwardToTheArrayAndByteOperations)
{
    RecordingWriter writer;
    // The length is given explicitly because the data contains a zero byte, at which a plain C
    // string would end.
    writer.writeByteArray("image", QByteArray("\xff\x00\x41", 3));
    EXPECT_EQ(writer.lastName, "image");
    EXPECT_FALSE(writer.nullArray);
    EXPECT_EQ(writer.bytes, (std::vector<quint8> { 0xFF, 0x00, 0x41 }));

    // A null string and an empty one are different values here, and both must arrive unchanged:
    // element 1 is null, element 2 is empty but not null.
    writer.writeStringList("choices", QStringList { "a", QString(), "" });
    EXPECT_EQ(writer.lastName, "choices");
    ASSERT_EQ(writer.strings.size(), 3u);
    EXPECT_EQ(writer.strings[0], "a");
    EXPECT_TRUE(writer.strings[1].isNull());
    EXPECT_TRUE(writer.strings[2].isEmpty() && !writer.strings[2].isNull());

    // An empty list has no array at all, which the JSON form writes as null.
    writer.writeStringList("choices", QStringList());
    EXPECT_TRUE(writer.nullArray);
    EXPECT_TRUE(writer.strings.empty());

    const Guid id = testsupport::guidOf(0x10);
    writer.writeUuid("itemID", id);
    EXPECT_EQ(writer.lastName, "itemID");
    EXPECT_EQ(writer.bytes, std::vector<quint8>(id.bytes, id.bytes + 16));
}

TEST(TransportReader, SharedFormsForwardToTheArrayAndIdentifierReads)
{
    FixedReader reader;
    reader.bytes = { 0xFF, 0x00, 0x41 };
    EXPECT_EQ(reader.readByteArray("image"), QByteArray("\xff\x00\x41", 3));
    EXPECT_EQ(reader.lastName, "image");
    // With no bytes the reader answers a null array, which must become an empty QByteArray.
    reader.bytes.clear();
    EXPECT_TRUE(reader.readByteArray("image").isEmpty());

    reader.id = Guid::generate();
    EXPECT_EQ(reader.readUuid("dataID"), reader.id);
    EXPECT_EQ(reader.lastName, "dataID");
    EXPECT_EQ(reader.readUuid(QStringLiteral("itemID")), reader.id);
}

TEST(TransportableAs, KeepsTheExpectedTypeAndRefusesAnother)
{
    ASSERT_EQ(g_liveItems, 0);
    // An object of a derived class counts as the expected type. The same pointer comes back and
    // still belongs to the caller, hence the delete.
    Transportable* derived = new OtherItem;
    EXPECT_EQ(transportableAs<CountedItem>(derived, "a test"), derived);
    delete derived;

    EXPECT_EQ(transportableAs<OtherItem>(nullptr, "a test"), nullptr);

    LogCapture log;
    // The new item has no other owner, so a refusal must delete it; the live count of 0 right
    // after proves that. The second argument is only wording, placed after "in" in the log
    // message.
    EXPECT_EQ(transportableAs<OtherItem>(new CountedItem, "\"cells\" of a test"), nullptr);
    EXPECT_EQ(g_liveItems, 0);
    EXPECT_EQ(log.messages(),
        QStringList { "Refused an item of type \"Counted.ContentType.Palvek\" in \"cells\" of a "
                      "test: it is not of the expected type." });
}
