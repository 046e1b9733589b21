/*
 * Checks that items and plain fields written as JSON come out in an exact textual form, and that
 * reading such text gives back the values or the documented fallbacks with their log messages. The
 * writer tests fill a file through a fixture helper, let the writer go out of scope and compare
 * the bytes. The reader tests put hand-made text in a file, open a reader on it and compare
 * results and captured log lines. Many tests run a table of cases through one loop. The last group
 * writes and reads the same values, then stresses integers too large for a double to hold exactly.
 */
#include "store/jsontransporter.h"

#include "jsonTestSupport.h"
#include "store/jsonItems.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QVariant>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace {

// Gives the test items a type name for their envelopes. The items are written but not read back
// here, so load has nothing to build and returns null.
class PairLoader : public TransportLoader {
public:
    const char* typeName() const override { return "Pair.ContentType.Palvek"; }
    quint16 typeCode() const override { return 60001; }
    Transportable* load(TransportReader&) const override { return nullptr; }
};

// A small item of the writer tests: "version", "n" and an optional nested item.
class PairItem : public Transportable {
public:
    // The child is borrowed, not copied or owned: it must outlive this item up to the last write.
    explicit PairItem(int n, const Transportable* child = nullptr)
        : m_n(n)
        , m_child(child)
    {
    }
    TransportLoader* loader() const override
    {
        // One static loader serves all PairItem objects, so the returned pointer stays valid after
        // the item is gone and the caller must not delete it.
        static PairLoader loader;
        return &loader;
    }
    void write(TransportWriter& writer) const override
    {
        // The expected texts compare bytes, so this order (version, n, child) is part of what the
        // tests check.
        writer.writeInt32("version", 0);
        writer.writeInt32("n", m_n);
        // Without a child the field is left out altogether rather than written as null, which is
        // why the text of a leaf item ends at "n".
        if (m_child)
            writer.writeObject("child", m_child);
    }

private:
    int m_n;
    const Transportable* m_child;
};

// Breaks the rule that every item writes "version"; its neighbours must still be separated.
class SilentItem : public PairItem {
public:
    // The 0 never reaches a file, because write is overridden to emit nothing. The loader is
    // inherited, so the envelope still carries the Pair type name around an empty content object.
    SilentItem()
        : PairItem(0)
    {
    }
    void write(TransportWriter&) const override { }
};

// Tells only whether the text is well-formed JSON, by Qt's own parser as an independent judge of
// the writer's output. The parsed document is dropped, so values have to be compared separately.
bool parsesAsJson(const QByteArray& text)
{
    QJsonParseError error {};
    QJsonDocument::fromJson(text, &error);
    return error.error == QJsonParseError::NoError;
}

// Fills the id with 00, 11, 22 up to ff (15 * 0x11 = 255 still fits a byte). Since no two bytes
// are equal, a swapped byte order would show in the printed form.
Guid countingGuid()
{
    Guid id;
    for (int i = 0; i < 16; ++i)
        id.bytes[i] = uint8_t(i * 0x11);
    return id;
}

// googletest builds a new fixture object for each test, so every test starts with its own empty
// directory and file names can be reused between tests.
class JsonTransporterTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with paths in a
    // directory that could not be created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Writes with a fresh writer and returns the file's text.
    QByteArray written(const std::function<void(JsonWriter&)>& fill)
    {
        // The writer lives in an inner block so that its destructor has run before the file is
        // read. Reading while it still existed could miss text it had not finished yet.
        const QString path = m_dir.filePath("out.json");
        {
            JsonWriter writer(path);
            fill(writer);
        }
        return readTextFile(path);
    }

    // The text always goes to the same in.json, so a later call replaces what an earlier reader
    // was opened on. Finish with one reader before asking for the next, as the table loops do.
    std::unique_ptr<JsonReader> readerOf(const QByteArray& text)
    {
        m_path = writeTextFile(m_dir, "in.json", text);
        return std::make_unique<JsonReader>(m_path, &LoaderRegistry::instance());
    }

    // Removes the directory and its contents when the fixture is destroyed, so the tests need no
    // cleanup of their own.
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

// ---------------------------------------------------------------- writer

TEST_F(JsonTransporterTest, WriterAddsTheJsonEndingUnlessPresentInAnyCase)
{
    {
        // Nothing is written through this writer, yet its construction and destruction alone must
        // leave a complete empty object, "{}", checked below.
        JsonWriter writer(m_dir.filePath("plain"));
    }
    {
        JsonWriter writer(m_dir.filePath("Upper.JSON"));
    }
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("plain.json")));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("Upper.JSON")));
    // "Upper.JSON" already has the ending in capitals. A case-sensitive check would have appended
    // a second one and created this file.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("Upper.JSON.json")));
    EXPECT_EQ(readTextFile(m_dir.filePath("plain.json")), "{}");
}

TEST_F(JsonTransporterTest, WriterThatCannotOpenLogsOnceAndStaysInert)
{
    // The parent folders do not exist, so opening the file for writing fails.
    const QString path = m_dir.filePath("missing/folder/item");
    // The capture has to exist before the writer, and the writer ends before the messages are
    // counted. The count of one thus covers construction, three writes and destruction together.
    LogCapture log;
    {
        JsonWriter writer(path);
        writer.writeInt32("a", 1);
        writer.writeString("b", "x");
        PairItem item(1);
        writer.writeObject("c", &item);
    }
    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 1);
    // The message names the path as the caller gave it, without the added ending. What follows the
    // prefix comes from the system and varies by platform, so the next check merely asks that some
    // reason is there.
    EXPECT_TRUE(messages[0].startsWith("Failed to open \"" + path + "\" for writing.  ")) << messages[0].toStdString();
    EXPECT_GT(messages[0].size(), QString("Failed to open \"" + path + "\" for writing.  ").size());
    EXPECT_FALSE(QFileInfo::exists(path + ".json"));
}

TEST_F(JsonTransporterTest, WriterScalarFormsAndEscapes)
{
    const QByteArray text = written([](JsonWriter& w) {
        w.writeUInt8("u8", 255);
        w.writeBool("t", true);
        w.writeBool("f", false);
        // The extreme values show that each type is printed at its full width: a signed conversion
        // of 65535 or 4294967295 on the way would come out negative.
        w.writeInt32("i", std::numeric_limits<qint32>::min());
        w.writeUInt16("u16", 65535);
        w.writeUInt32("u32", 4294967295u);
        w.writeUInt64("u64", std::numeric_limits<quint64>::max());
        w.writeString("s", QString::fromUtf8("q\"b\\s\nl\tt\r\b\f\x01\x1f\xc3\xa9/"));
        // A null string in a plain field becomes "", so the difference from an empty string is
        // lost here. In a string array a null element is written as null instead.
        w.writeString("nul", QString());
        // Member names go through escaping as well: the quotation mark in the name would otherwise
        // end it early and break the file.
        w.writeString("e\"k", "");
        // The two overloads, one taking a Guid and one its 16 raw bytes, must give the same braced
        // lower-case text.
        w.writeUuid("id", countingGuid());
        w.writeUuid("raw", countingGuid().bytes);
    });
    // The expected text is pieced together from raw literals and one ordinary literal, because
    // \xc3\xa9 stands for two bytes only in the ordinary one. In a raw literal it would be eight
    // characters.
    EXPECT_EQ(text,
        QByteArray(R"({"u8":255,"t":true,"f":false,"i":-2147483648,"u16":65535,"u32":4294967295,)"
                   R"("u64":18446744073709551615,"s":"q\"b\\s\nl\tt\r\b\f\u0001\u001f)"
                   "\xc3\xa9"
                   R"(/","nul":"","e\"k":"","id":"{00112233-4455-6677-8899-aabbccddeeff}",)"
                   R"("raw":"{00112233-4455-6677-8899-aabbccddeeff}"})"));
    EXPECT_TRUE(parsesAsJson(text));
}

// Texts longer than the writer's escaping chunk, with escapes at every position around its edge, come
// back whole; the ASCII and the UTF-8 forms escape the same way.
TEST_F(JsonTransporterTest, LongTextsWithEscapesRoundTripInBothForms)
{
    // The three periods 7, 11 and 13 share no factor, so escapes fall at ever-changing distances.
    // The tests run in order: 0 and 77 give a quotation mark, 11 a newline, 13 the control
    // character, 1 the letter b.
    QString ascii;
    for (int i = 0; i < 3000; ++i)
        ascii += i % 7 == 0 ? QChar('"') : i % 11 == 0 ? QChar('\n') : i % 13 == 0 ? QChar(0x01) : QChar('a' + i % 26);
    // A single euro sign at the very end makes this the same text with one character outside
    // ASCII, so the two outputs should agree up to that point.
    const QString wide = ascii + QChar(0x20AC);
    const QByteArray text = written([&](JsonWriter& w) {
        w.writeString("a", ascii);
        w.writeString("w", wide);
    });
    // The 4 skips the quoted one-letter name and its colon, leaving the index on the opening
    // quotation mark of the value. The generated text holds no colon, so the search cannot match
    // inside a value.
    const int a = text.indexOf("\"a\":") + 4;
    const int w = text.indexOf("\"w\":") + 4;
    const QByteArray asciiForm = text.mid(a, text.indexOf(",\"w\"") - a);
    // This value is the last in the object, so dropping one byte removes the closing brace and
    // leaves the quoted string.
    const QByteArray wideForm = text.mid(w, text.size() - w - 1);
    // The last byte of the ASCII form is its closing quotation mark, where the wide form has the
    // euro sign instead. Both are compared without it.
    EXPECT_EQ(asciiForm.chopped(1), wideForm.left(asciiForm.size() - 1));
    auto reader = readerOf(text);
    // Equal escaping could still be equally wrong, so both texts are also read back and compared
    // with the source strings.
    EXPECT_EQ(reader->readString("a"), ascii);
    EXPECT_EQ(reader->readString("w"), wide);
}

TEST_F(JsonTransporterTest, WriterArrayFormsTellNullFromEmpty)
{
    const QByteArray text = written([](JsonWriter& w) {
        // A non-null pointer with length 0 must give [], while a null pointer gives null. C++ has
        // no zero-length arrays, hence the one element that is never written.
        const quint8 none[1] = { 0 };
        w.writeUInt8Array("null", nullptr, 0);
        w.writeUInt8Array("empty", none, 0);
        // The length is passed explicitly because the data has a zero byte in the middle, where a
        // plain C string would end.
        w.writeByteArray("bytes", QByteArray("\xff\x00\x41", 3));
        // In an array the writer keeps a null string (null) apart from an empty one (""), and the
        // reader can restore that difference.
        const QString strings[] = { QString(), QString(""), QString("a") };
        w.writeStringArray("strings", strings, 3);
        const qint32 ints[] = { -1, std::numeric_limits<qint32>::min() };
        w.writeInt32Array("ints", ints, 2);
        const bool bools[] = { true, false };
        w.writeBoolArray("bools", bools, 2);
        const quint16 shorts[] = { 65535 };
        w.writeUInt16Array("shorts", shorts, 1);
        const quint32 words[] = { 4294967295u, 0 };
        w.writeUInt32Array("words", words, 2);
        const quint64 longs[] = { 0, std::numeric_limits<quint64>::max() };
        w.writeUInt64Array("longs", longs, 2);
        // An empty QStringList becomes null, unlike the empty quint8 array above, which becomes
        // [].
        w.writeStringList("list", QStringList());
        // A plain field last shows that the comma is still placed correctly after an array written
        // as null.
        w.writeInt32("after", 1);
    });
    EXPECT_EQ(text,
        QByteArray(R"({"null":null,"empty":[],"bytes":[255,0,65],"strings":[null,"","a"],)"
                   R"("ints":[-1,-2147483648],"bools":[true,false],"shorts":[65535],)"
                   R"("words":[4294967295,0],"longs":[0,18446744073709551615],"list":null,"after":1})"));
    EXPECT_TRUE(parsesAsJson(text));
}

TEST_F(JsonTransporterTest, WriterEnvelopesNestAndSeparateAtAnyDepth)
{
    // Declared before b, which keeps a pointer to it, so it is destroyed after b.
    const PairItem grandchild(3);
    const PairItem a(1);
    const PairItem b(2, &grandchild);
    const SilentItem silent;
    const QByteArray text = written([&](JsonWriter& w) {
        w.writeObject("none", nullptr);
        // The null comes first so that the separator after a null element is tested as well as the
        // one between two items.
        const Transportable* const items[] = { nullptr, &a, &b };
        w.writeObjectArray("list", items, 3);
        w.writeObjectArray("nullList", nullptr, 0);
        // The pointer is valid and the count 0, so this must give [], whereas the null pointer in
        // the line before gives null.
        w.writeObjectArray("emptyList", items, 0);
        w.writeObject("one", &a);
        // An item that writes no fields leaves {} as its content. The next field still needs its
        // comma, which a writer that only remembers the innermost level could lose.
        w.writeObject("silent", &silent);
        w.writeInt32("after", 9);
    });
    const QByteArray pair1 = R"({"Palvek.ContentType":"Pair.ContentType.Palvek","Palvek.Content":{"version":0,"n":1}})";
    const QByteArray pair3 = R"({"Palvek.ContentType":"Pair.ContentType.Palvek","Palvek.Content":{"version":0,"n":3}})";
    // The closing pair of braces ends the content of b and then its envelope. The nested item is
    // complete in itself, with an envelope of its own, exactly as it would be at the top level.
    const QByteArray pair2 = R"({"Palvek.ContentType":"Pair.ContentType.Palvek","Palvek.Content":{"version":0,"n":2,)"
                             R"("child":)"
        + pair3 + "}}";
    EXPECT_EQ(text,
        R"({"none":null,"list":[null,)" + pair1 + "," + pair2 + R"(],"nullList":null,"emptyList":[],"one":)" + pair1
            + R"(,"silent":{"Palvek.ContentType":"Pair.ContentType.Palvek","Palvek.Content":{}},"after":9})");
    EXPECT_TRUE(parsesAsJson(text));
}

TEST_F(JsonTransporterTest, WebLinkExportHasTheEnvelopeUnderItsDisplayName)
{
    PalvekURL link;
    link.m_name = "Docs";
    link.m_urlString = "https://example.org/a?b=\"c\"";
    const QByteArray text = written([&](JsonWriter& w) { w.writeObject("My link", &link); });
    // The expected start stops inside the itemID value, so the check holds whatever id the link
    // carries.
    EXPECT_TRUE(text.startsWith(R"({"My link":{"Palvek.ContentType":"URL.ContentType.Palvek",)"
                                R"("Palvek.Content":{"version":0,"itemID":")"))
        << text.toStdString();
    // The three braces close the content, the envelope and the root object. The quotation marks in
    // the URL are covered by the parse check that follows.
    EXPECT_TRUE(text.endsWith("}}}"));
    EXPECT_TRUE(parsesAsJson(text));
}

// ---------------------------------------------------------------- reader: files and root name

TEST_F(JsonTransporterTest, ReaderOfMissingOrBrokenFileLogsOnceAndDefaultsSilently)
{
    // With create false the file does not exist. An empty prefix means that the whole message is
    // compared with the one Qt's parser gives for the same text.
    struct Case {
        const char* what;
        bool create;
        QByteArray text;
        QString prefix;
    };
    const QString missing = m_dir.filePath("absent.json");
    const QString broken = m_dir.filePath("broken.json");
    const Case cases[] = {
        { "missing", false, "", "Failed to open \"" + missing + "\" for reading.  " },
        { "unparsable", true, R"({"a":)", "Failed to parse Json contents of \"" + broken + "\".  " },
        { "empty", true, "", "Failed to parse Json contents of \"" + broken + "\".  " },
        // Big integers are handed to the parser marked; a broken text still gives the parser's own message
        // for the file as written, and a number where no string may stand is not made into one.
        { "big integer, then broken", true, R"({"a":18446744073709551615,})", "" },
        { "big integer as a member name", true, R"({18446744073709551615:1})", "" },
        { "big integer with a leading zero", true, R"({"a":09223372036854775809})", "" },
        { "big integer after the end", true, R"({"a":1} 18446744073709551615)", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.create ? writeTextFile(m_dir, "broken.json", c.text) : missing;
        // Started before the reader is built, so a message from the constructor counts. The single
        // message expected below therefore means that none of the failed reads adds another.
        LogCapture log;
        JsonReader reader(path, &LoaderRegistry::instance());
        EXPECT_TRUE(reader.rootName().isEmpty());
        // These are the fallback values: the smallest qint32, false, the largest quint64 and null.
        // A caller cannot tell them from the same values stored in a file.
        EXPECT_EQ(reader.readInt32("a"), std::numeric_limits<qint32>::min());
        EXPECT_FALSE(reader.readBool("a"));
        EXPECT_EQ(reader.readUInt64("a"), std::numeric_limits<quint64>::max());
        EXPECT_EQ(reader.readObject("a"), nullptr);
        // Starts as a non-null pointer on purpose, to prove that a failed read resets the caller's
        // pointer to null instead of leaving it alone. It is never dereferenced.
        qint32* values = reinterpret_cast<qint32*>(&reader);
        EXPECT_EQ(reader.readInt32Array("a", values), 0);
        EXPECT_EQ(values, nullptr);
        const QStringList messages = log.messages();
        ASSERT_EQ(messages.size(), 1);
        if (c.prefix.isEmpty()) {
            // Parsing the untouched text gives the expected reason. Error names and wording thus
            // follow the Qt version in use rather than being fixed here.
            QJsonParseError error {};
            QJsonDocument::fromJson(c.text, &error);
            // Guards the table itself: if Qt accepted one of these texts, there would be no error
            // message to compare with.
            ASSERT_NE(error.error, QJsonParseError::NoError);
            EXPECT_EQ(messages[0], "Failed to parse Json contents of \"" + broken + "\".  " + error.errorString());
            continue;
        }
        EXPECT_TRUE(messages[0].startsWith(c.prefix)) << messages[0].toStdString();
        EXPECT_GT(messages[0].size(), c.prefix.size());
    }
}

TEST_F(JsonTransporterTest, ReaderRefusesAFileTooLargeForAnItemWithoutReadingIt)
{
    const QString path = m_dir.filePath("huge.json");
    {
        // The block closes the file before the reader opens it, so the small valid text and the
        // new size are both in place.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write("{\"a\":1}") > 0);
        // 257 * 1024 * 1024 is 269,484,032 bytes, one mebibyte over 256 MiB. Extending the file by
        // resize gives it that size without writing the bytes.
        ASSERT_TRUE(file.resize(qint64(257) * 1024 * 1024)); // sparse: nothing of it is on disk
    }
    LogCapture log;
    JsonReader reader(path, &LoaderRegistry::instance());
    // The file begins with a readable "a" of 1, so getting the fallback here shows that nothing
    // was taken from it.
    EXPECT_EQ(reader.readInt32("a"), std::numeric_limits<qint32>::min());
    // Setting the error by hand borrows Qt's own wording for a document that is too large. The
    // exact match also tells this refusal from a syntax error caused by the bytes after the first
    // object.
    QJsonParseError tooLarge {};
    tooLarge.error = QJsonParseError::DocumentTooLarge;
    EXPECT_EQ(log.messages(),
        QStringList { "Failed to parse Json contents of \"" + path + "\".  " + tooLarge.errorString() });
}

TEST_F(JsonTransporterTest, RootNameIsTheFirstMemberAsWritten)
{
    // Accents, quotation marks and a symbol outside Latin-1 make the root name need both
    // unescaping and UTF-8 decoding before it can equal the original.
    const QString name = QString::fromUtf8("Caf\xc3\xa9 \"Ost\" ") + QChar(0x263A);
    const QString path = m_dir.filePath("root.json");
    {
        JsonWriter writer(path);
        JsonDirectory directory;
        directory.m_name = "folder";
        writer.writeObject(name, &directory);
        writer.writeInt32("aaa", 1); // sorts first in a parsed object, but is not first in the file
    }
    LogCapture log;
    JsonReader reader(path, &LoaderRegistry::instance());
    EXPECT_EQ(reader.rootName(), name);
    // Feeding rootName back into readObject is how the top item is opened without knowing its
    // name. The unique_ptr takes over the object that the read returns as a raw pointer.
    std::unique_ptr<JsonDirectory> item(transportableAs<JsonDirectory>(reader.readObject(reader.rootName()), "test"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_name, "folder");

    // Leading white space is skipped, and the escapes decode to A, b, a quotation mark and a
    // backslash. The decoded form is what readInt32 has to be given.
    auto escaped = readerOf(" \r\n{ \"\\u0041b\\\"\\\\\" : 1 }");
    EXPECT_EQ(escaped->rootName(), "Ab\"\\");
    EXPECT_EQ(escaped->readInt32("Ab\"\\"), 1);
    EXPECT_TRUE(readerOf("{}")->rootName().isEmpty());
}

TEST_F(JsonTransporterTest, TopLevelArrayHasNoRootNameAndNoNamedFields)
{
    auto reader = readerOf("[1,2]");
    EXPECT_TRUE(reader->rootName().isEmpty());
    // Created after the root name was asked for, so just the message of the named read is
    // compared.
    LogCapture log;
    EXPECT_EQ(reader->readObject("x"), nullptr);
    EXPECT_EQ(log.messages(), QStringList { "Cannot read a named field (\"x\") from a JSON array value." });
}

// ---------------------------------------------------------------- reader: scalars

TEST_F(JsonTransporterTest, ScalarReadsConvertOrDefaultWithTheirTexts)
{
    using Read = std::function<QString(JsonReader&)>;
    // Each reader call is turned into text so that one table can hold expected results of every
    // type. Strings get brackets, which make an empty result visible.
    const Read u8 = [](JsonReader& r) { return QString::number(r.readUInt8("v")); };
    const Read i32 = [](JsonReader& r) { return QString::number(r.readInt32("v")); };
    const Read u16 = [](JsonReader& r) { return QString::number(r.readUInt16("v")); };
    const Read u32 = [](JsonReader& r) { return QString::number(r.readUInt32("v")); };
    const Read u64 = [](JsonReader& r) { return QString::number(r.readUInt64("v")); };
    const Read boolean = [](JsonReader& r) { return QString(r.readBool("v") ? "true" : "false"); };
    const Read str = [](JsonReader& r) { return "[" + r.readString("v") + "]"; };
    const Read uuid = [](JsonReader& r) { return guidToString(r.readUuid("v")); };
    const QString nullGuid = "{00000000-0000-0000-0000-000000000000}";
    // The placeholders take the kind of value found and the fallback used.
    const QString numberText = "Expected \"v\" to be a JSON number value but it is a JSON %1 value instead.  "
                               "Defaulting to %2.";
    // The gap before "object" is the place of the type name of the item being read. At the root
    // there is none, so it stays empty.
    const QString missing = "Did not find \"v\" field of  object.";

    struct Case {
        const char* value; // null: the field is missing
        Read read;
        QString expected;
        // An empty list is itself a check: the read must then log nothing.
        QStringList logs;
    };
    // Integers wrap to the width asked for: 300 as quint8 gives 300 - 256 = 44, and 65537 as
    // quint16 gives 1. A missing number field logs twice for the wider types, once as not found
    // and once as null, but once for quint8, which falls back to 255 without naming a wrong kind.
    // Null is silent for strings and logged for numbers, booleans and ids. Where a double does not
    // fit the target, the expected value is computed through Qt instead of written out.
    const Case cases[] = {
        { "300", u8, "44", {} },
        { "2.5", u8, "255", {} },
        { "\"7\"", u8, "255", {} },
        { nullptr, u8, "255", { missing } },
        { "7", i32, "7", {} },
        { "-12", i32, "-12", {} },
        { "-2147483648", i32, "-2147483648", {} },
        { "\"5\"", i32, "-2147483648", { numberText.arg("string", "-2147483648") } },
        { "null", i32, "-2147483648", { numberText.arg("null", "-2147483648") } },
        { nullptr, i32, "-2147483648", { missing, numberText.arg("null", "-2147483648") } },
        { "65535", u16, "65535", {} },
        { "65537", u16, "1", {} },
        { "\"x\"", u16, "65535", { numberText.arg("string", "65535") } },
        { "4294967295", u32, "4294967295", {} },
        { "true", u32, "4294967295", { numberText.arg("true", "4294967295") } },
        { "9007199254740993", u64, "9007199254740993", {} },
        { "9223372036854775807", u64, "9223372036854775807", {} },
        { "9223372036854775809", u64, "9223372036854775809", {} },
        { "18446744073709551615", u64, "18446744073709551615", {} },
        { "[]", u64, "18446744073709551615", { numberText.arg("array", "18446744073709551615") } },
        // A big integer read as another kind behaves as the parser's double of it.
        { "18446744073709551614", u8, "255", {} },
        { "18446744073709551614", i32, QString::number(QJsonValue(18446744073709551614.0).toVariant().toInt()), {} },
        { "9223372036854775809", u32, QString::number(QJsonValue(9223372036854775809.0).toVariant().toUInt()), {} },
        { "18446744073709551614", boolean, "false",
            { "Expected \"v\" to be a JSON true or JSON false value but it is a JSON number value instead.  Defaulting "
              "to false." } },
        { "18446744073709551614", str, "[]",
            { "Expected \"v\" to be a JSON string value but it is a JSON number value instead.  Defaulting to "
              "\"\"." } },
        { "18446744073709551614", uuid, nullGuid,
            { "Expected \"v\" to be a JSON string value but it is a JSON number value instead.  Defaulting to "
              "00000000-0000-0000-0000-000000000000." } },
        // Strings of the file that look like the reader's marked numbers stay the strings they are.
        { "\"\\u000118446744073709551614\"", str, QString("[") + QChar(1) + "18446744073709551614]", {} },
        { "\"\\u0001\\u000118446744073709551614\"", str, QString("[") + QChar(1) + QChar(1) + "18446744073709551614]",
            {} },
        { "\"\\u00019223372036854775809\"", u64, "18446744073709551615",
            { numberText.arg("string", "18446744073709551615") } },
        { "\"\\u0001123\"", str, QString("[") + QChar(1) + "123]", {} },
        { "true", boolean, "true", {} },
        { "null", boolean, "false",
            { "Expected \"v\" to be a JSON true or false value but it is a JSON null value instead.  Defaulting to "
              "false." } },
        { "1", boolean, "false",
            { "Expected \"v\" to be a JSON true or JSON false value but it is a JSON number value instead.  Defaulting "
              "to false." } },
        { "\"a\\nb\"", str, "[a\nb]", {} },
        { "null", str, "[]", {} },
        { nullptr, str, "[]", { missing } },
        { "{}", str, "[]",
            { "Expected \"v\" to be a JSON string value but it is a JSON object value instead.  Defaulting to "
              "\"\"." } },
        { "\"{00112233-4455-6677-8899-AABBCCDDEEFF}\"", uuid, "{00112233-4455-6677-8899-aabbccddeeff}", {} },
        { "\"00112233-4455-6677-8899-aabbccddeeff\"", uuid, "{00112233-4455-6677-8899-aabbccddeeff}", {} },
        { "\"\"", uuid, nullGuid, {} },
        { "\"{00112233-4455-6677-8899-aabbccddeeff}x\"", uuid, nullGuid, {} },
        { "\"{00112233-4455-6677-8899-aabbccddeeff}xy\"", uuid, nullGuid,
            { "Expected \"v\" to contain a UUID string but it is \"{00112233-4455-6677-8899-aabbccddeeff}xy\" instead. "
              " "
              "Defaulting to 00000000-0000-0000-0000-000000000000." } },
        { "5", uuid, nullGuid,
            { "Expected \"v\" to be a JSON string value but it is a JSON number value instead.  Defaulting to "
              "00000000-0000-0000-0000-000000000000." } },
        { "null", uuid, nullGuid,
            { "Expected \"v\" to be a UUID string value but it is a JSON null value instead.  Defaulting to "
              "00000000-0000-0000-0000-000000000000." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        // For a missing field the object holds another member, so the text is still valid and
        // non-empty and the lookup of "v" is what fails.
        auto reader = readerOf(c.value ? QByteArray("{\"v\":") + c.value + "}" : QByteArray("{\"w\":1}"));
        LogCapture log;
        EXPECT_EQ(c.read(*reader), c.expected);
        EXPECT_EQ(log.messages(), c.logs);
    }
}

// The number reads are defined by the value's QVariant conversions; integral values in range skip the
// QVariant, and every value must still come out as the QVariant gives it.
TEST_F(JsonTransporterTest, NumberReadsGiveWhatTheValuesQVariantGives)
{
    // Chosen around the places where conversions change: zero with a sign, halves, both sides of
    // the 16-bit, 32-bit and 64-bit limits, the largest integers a double holds exactly, and
    // magnitudes far outside or below integer range.
    const char* numbers[] = { "0", "-0", "1", "-1", "0.5", "-0.5", "1.5", "2.5", "-2.5", "123.456", "2147483647",
        "2147483648", "-2147483648", "-2147483649", "2147483647.5", "4294967295", "4294967296", "-4294967295", "65535",
        "65536", "1e15", "9007199254740991", "9007199254740992", "9007199254740993", "-9007199254740993",
        "9223372036854775807", "-9223372036854775808", "1e300", "-1e300", "5e-324" };
    for (const char* number : numbers) {
        SCOPED_TRACE(number);
        // The same number stands once as a field and once as an array element, because those reads
        // do not share all their conversion rules.
        const QByteArray text = QByteArray("{\"v\":") + number + ",\"a\":[" + number + "]}";
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError);
        const QVariant variant = document.object().value("v").toVariant();
        auto r = readerOf(text);
        EXPECT_EQ(r->readInt32("v"), variant.toInt());
        // Goes through a signed int and then keeps the low 16 bits, so 65536 gives 0.
        EXPECT_EQ(r->readUInt16("v"), quint16(variant.toInt()));
        EXPECT_EQ(r->readUInt32("v"), variant.toUInt());
        EXPECT_EQ(r->readUInt64("v"), variant.toULongLong());
        qint32* i32 = nullptr;
        ASSERT_EQ(r->readInt32Array("a", i32), 1);
        EXPECT_EQ(i32[0], variant.toInt());
        delete[] i32;
        quint32* u32 = nullptr;
        ASSERT_EQ(r->readUInt32Array("a", u32), 1);
        // An unsigned array element is converted through toInt, whereas the single field above
        // uses toUInt. Changing one to match the other would alter results for values outside the
        // int range.
        EXPECT_EQ(u32[0], quint32(variant.toInt()));
        delete[] u32;
        quint64* u64 = nullptr;
        ASSERT_EQ(r->readUInt64Array("a", u64), 1);
        EXPECT_EQ(u64[0], variant.toULongLong());
        delete[] u64;
    }
}

// ---------------------------------------------------------------- reader: arrays

TEST_F(JsonTransporterTest, ArrayReadsConvertEachElementAndLogWrongOnesWithTheirIndex)
{
    // Reads "v" with one array operation and prints the elements, or "-" for no array.
    using Read = std::function<QString(JsonReader&)>;
    // Prints and frees the array, so the caller must not use the pointer afterwards. A null
    // pointer with a non-zero count prints "bad", which matches no expected text and so exposes a
    // count that disagrees with the pointer.
    auto joined = [](auto* values, int count) {
        if (!values)
            return QString(count == 0 ? "-" : "bad");
        QStringList parts;
        for (int i = 0; i < count; ++i)
            parts << QString::number(values[i]);
        delete[] values;
        return parts.join(',');
    };
    const Read u8 = [&](JsonReader& r) {
        quint8* v = nullptr;
        const int n = r.readUInt8Array("v", v);
        return joined(v, n);
    };
    const Read boolean = [&](JsonReader& r) {
        bool* v = nullptr;
        const int n = r.readBoolArray("v", v);
        return joined(v, n);
    };
    const Read i32 = [&](JsonReader& r) {
        qint32* v = nullptr;
        const int n = r.readInt32Array("v", v);
        return joined(v, n);
    };
    const Read u16 = [&](JsonReader& r) {
        quint16* v = nullptr;
        const int n = r.readUInt16Array("v", v);
        return joined(v, n);
    };
    const Read u32 = [&](JsonReader& r) {
        quint32* v = nullptr;
        const int n = r.readUInt32Array("v", v);
        return joined(v, n);
    };
    const Read u64 = [&](JsonReader& r) {
        quint64* v = nullptr;
        const int n = r.readUInt64Array("v", v);
        return joined(v, n);
    };
    // Null and empty strings both print as [] here. The round-trip test at the end is the one that
    // tells them apart.
    const Read strings = [](JsonReader& r) {
        QString* v = nullptr;
        const int n = r.readStringArray("v", v);
        QStringList parts;
        for (int i = 0; i < n; ++i)
            parts << "[" + v[i] + "]";
        delete[] v;
        return v || n ? parts.join(',') : QString("-");
    };
    // arg(1) fills the lowest placeholder, the index, and the following two-argument call fills
    // the remaining two with the kind found and the fallback.
    const QString element = "Expected \"v\"[%1] to be a JSON number value but it is a JSON %2 value instead.  "
                            "Defaulting to %3.";
    const QString notArray = "Expected \"v\" to be a JSON array value but it is a JSON %1 value instead.";

    struct Case {
        const char* value;
        Read read;
        QString expected;
        QStringList logs;
    };
    // A wrong element does not stop the read; it gets a fallback and its neighbours keep their
    // places. These fallbacks differ from those of single fields: 0 instead of 65535 for quint16,
    // 2147483648 instead of 4294967295 for quint32, and 9223372036854775808 instead of the maximum
    // for quint64. Wrong elements in quint8 and boolean arrays are replaced silently. Both null
    // and [] give no array and no message.
    const Case cases[] = {
        { "[7,\"x\",9]", u16, "7,0,9", { element.arg(1).arg("string", "0") } },
        { "[65535,65536]", u16, "65535,0", {} },
        { "[300,\"x\",2.5,null]", u8, "44,255,255,255", {} },
        { "[true,false,1]", boolean, "1,0,0", {} },
        { "[-1,{},2147483647]", i32, "-1,-2147483648,2147483647", { element.arg(1).arg("object", "-2147483648") } },
        { "[4294967295,null,1]", u32, "4294967295,2147483648,1", { element.arg(1).arg("null", "2147483648") } },
        { "[18446744073709551615,9223372036854775808,9007199254740993,false]", u64,
            "18446744073709551615,9223372036854775808,9007199254740993,9223372036854775808",
            { element.arg(3).arg("false", "9223372036854775808") } },
        { "[\"a\",null,5,\"\"]", strings, "[a],[],[],[]",
            { "Expected \"v\"[2] to be a JSON string value but it is a JSON number value instead.  Defaulting to "
              "\"\"." } },
        { "null", i32, "-", {} },
        { "[]", i32, "-", {} },
        { "[]", strings, "-", {} },
        { "\"abc\"", u8, "-", { notArray.arg("string") } },
        { "{}", strings, "-", { notArray.arg("object") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto reader = readerOf(QByteArray("{\"v\":") + c.value + "}");
        LogCapture log;
        EXPECT_EQ(c.read(*reader), c.expected);
        EXPECT_EQ(log.messages(), c.logs);
    }
}

TEST_F(JsonTransporterTest, ByteArrayReadsBackItsBytes)
{
    auto reader = readerOf(R"({"v":[255,0,65],"w":"x"})");
    EXPECT_EQ(reader->readByteArray("v"), QByteArray("\xff\x00\x41", 3));
    LogCapture log;
    // A field of the wrong kind gives an empty array, so the log is what tells it from a field
    // that really holds no bytes.
    EXPECT_TRUE(reader->readByteArray("w").isEmpty());
    EXPECT_EQ(log.messages(),
        QStringList { "Expected \"w\" to be a JSON array value but it is a JSON string value "
                      "instead." });
}

TEST_F(JsonTransporterTest, StringListFillsTheCallersListInPlace)
{
    struct Case {
        const char* value;
        QStringList before;
        // Counts the elements in the file, not the strings in the list afterwards.
        int result;
        QStringList after;
        QStringList logs;
    };
    // A null element leaves the caller's entry at that position alone, so x, y, z becomes a, y, b.
    // If the list has no entry there, nothing is added: starting empty, the result is 3 but the
    // list holds just a and b. A wrong element also keeps the old entry, and the message quotes it
    // as the default. Null, [] and a value that is no array leave the list as it was and return 0.
    const Case cases[] = {
        { "[\"a\",null,\"b\"]", {}, 3, { "a", "b" }, {} },
        { "[\"a\",null,\"b\"]", { "x", "y", "z" }, 3, { "a", "y", "b" }, {} },
        { "[5]", { "x" }, 1, { "x" },
            { "Expected \"v\"[0] to be a JSON string value but it is a JSON number value instead.  Defaulting to "
              "\"x\"." } },
        { "[null,true]", {}, 2, {},
            { "Expected \"v\"[1] to be a JSON string value but it is a JSON true value instead.  Defaulting to "
              "\"\"." } },
        { "null", { "keep" }, 0, { "keep" }, {} },
        { "[]", { "keep" }, 0, { "keep" }, {} },
        { "7", {}, 0, {}, { "Expected \"v\" to be a JSON array value but it is a JSON number value instead." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto reader = readerOf(QByteArray("{\"v\":") + c.value + "}");
        // A copy, because the read changes the list it is given and the table is const.
        QStringList list = c.before;
        LogCapture log;
        EXPECT_EQ(reader->readStringList("v", list), c.result);
        EXPECT_EQ(list, c.after);
        EXPECT_EQ(log.messages(), c.logs);
    }
}

// ---------------------------------------------------------------- reader: items

TEST_F(JsonTransporterTest, ObjectArrayGivesItemsAndNullsForNullAndWrongElements)
{
    auto reader = readerOf(R"({"v":[{"Palvek.ContentType":"Directory.ContentType.Palvek",)"
                           R"("Palvek.Content":{"version":0,"name":"d","fileList":["a","b"]}},null,5]})");
    LogCapture log;
    Transportable** items = nullptr;
    ASSERT_EQ(reader->readObjectArray("v", items), 3);
    // The item is moved into a unique_ptr before the array is freed: delete[] on the array
    // releases the pointers, not the objects they point to.
    std::unique_ptr<JsonDirectory> directory(transportableAs<JsonDirectory>(items[0], "test"));
    EXPECT_EQ(items[1], nullptr);
    EXPECT_EQ(items[2], nullptr);
    delete[] items;
    // Comes after the array is freed, so a failure here, which leaves the test at once, does not
    // leak it.
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->m_name, "d");
    EXPECT_EQ(directory->m_fileList, (QStringList { "a", "b" }));
    // The null element is accepted in silence; the number is reported with its index, 2.
    EXPECT_EQ(log.messages(),
        QStringList { "Expected \"v\"[2] to be a JSON object value but it is a JSON number value "
                      "instead.  Defaulting to NULL." });
}

TEST_F(JsonTransporterTest, BrokenEnvelopesGiveNullWithTheirTexts)
{
    struct Case {
        const char* value;
        QStringList logs;
    };
    // The rows fail at successive steps: the kind of the value, the type field, the loader lookup,
    // the content. The lookup is case-sensitive and compares the full length, so a known name
    // followed by a zero character and x is not found. Missing content logs twice, as not found
    // and then as null, and from that step on the messages name the type.
    const Case cases[] = {
        { "null", {} },
        { "5",
            { "Expected \"v\" to be a JSON object value but it is a JSON number value instead.  Defaulting to "
              "NULL." } },
        { "{}", { "Did not find \"Palvek.ContentType\" field of  object.", "Defaulting to NULL." } },
        { R"({"Palvek.ContentType":7})", { "Defaulting to NULL." } },
        { R"({"Palvek.ContentType":"HostedVideo.ContentType.Palvek","Palvek.Content":{"version":0}})",
            { "Did not find loader class for \"HostedVideo.ContentType.Palvek\" defaulting to NULL." } },
        { R"({"Palvek.ContentType":"url.contenttype.palvek","Palvek.Content":{"version":0}})",
            { "Did not find loader class for \"url.contenttype.palvek\" defaulting to NULL." } },
        { R"({"Palvek.ContentType":"URL.ContentType.Palvek","Palvek.Content":[1]})",
            { "Expected \"Palvek.Content\" to be a JSON object value but it is a JSON array value instead.  "
              "URL.ContentType.Palvek defaulting to NULL." } },
        { R"({"Palvek.ContentType":"URL.ContentType.Palvek"})",
            { "Did not find \"Palvek.Content\" field of URL.ContentType.Palvek object.",
                "Expected \"Palvek.Content\" to be a JSON object value but it is a JSON null value instead.  "
                "URL.ContentType.Palvek defaulting to NULL." } },
        { R"({"Palvek.ContentType":"URL.ContentType.Palvek\u0000x","Palvek.Content":{}})",
            { QString("Did not find loader class for \"URL.ContentType.Palvek") + QChar(0)
                + "x\" defaulting to NULL." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto reader = readerOf(QByteArray("{\"v\":") + c.value + "}");
        LogCapture log;
        EXPECT_EQ(reader->readObject("v"), nullptr);
        EXPECT_EQ(log.messages(), c.logs);
    }
}

TEST_F(JsonTransporterTest, MissingFieldNamesTheTypeOfTheItemBeingRead)
{
    // Leaves out just "name", so exactly one message is expected and it must carry the table's
    // type name.
    auto reader = readerOf(R"({"t":{"Palvek.ContentType":"Table.ContentType.Palvek","Palvek.Content":{"version":0,)"
                           R"("itemID":"{00112233-4455-6677-8899-aabbccddeeff}","dataID":"","direction":1,)"
                           R"("maxSize":2,"nextId":3,"headers":[],"tableCells":[]}}})");
    LogCapture log;
    std::unique_ptr<JsonTable> table(transportableAs<JsonTable>(reader->readObject("t"), "test"));
    // A missing field does not make the item fail: the table is still built, with an empty name
    // and its other fields read.
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->m_name.isEmpty());
    EXPECT_EQ(table->m_direction, 1);
    EXPECT_EQ(table->m_nextId, 3);
    EXPECT_EQ(log.messages(), QStringList { "Did not find \"name\" field of Table.ContentType.Palvek object." });
    // After the item only the root is left, so the root's own fields read again.
    log.clear();
    EXPECT_EQ(reader->readInt32("nothing"), std::numeric_limits<qint32>::min());
    // A missing number logs a second message about the null value, so only the first is compared.
    // value(0) gives an empty string for an empty list, which fails the comparison instead of
    // reading out of range.
    EXPECT_EQ(log.messages().value(0), "Did not find \"nothing\" field of  object.");
}

// ---------------------------------------------------------------- round trip

TEST_F(JsonTransporterTest, EveryFieldKindSurvivesAWriteAndRead)
{
    // 2^53 + 1 is the first whole number a double cannot hold, and 2^63 + 1 no longer fits a
    // signed 64-bit integer either.
    const quint64 big[] = { 0, (1ull << 53) + 1, (1ull << 63) + 1, std::numeric_limits<quint64>::max() };
    const quint32 words[] = { 0, 2147483648u, 4294967295u };
    const qint32 ints[] = { std::numeric_limits<qint32>::min(), -1, std::numeric_limits<qint32>::max() };
    const quint16 shorts[] = { 0, 65535 };
    const bool bools[] = { false, true };
    // Null, empty and escaped text next to each other; the first two must stay different after the
    // round trip.
    const QString strings[] = { QString(), "", "x\"\\\n\x01" };
    // The last two QChars are a surrogate pair, one character beyond 16 bits. It must be written
    // as a single four-byte UTF-8 sequence, not as two separate halves.
    const QString text = QString::fromUtf8("a\"b\\c\nd\te\x02 \xe2\x82\xac ") + QChar(0xD83D) + QChar(0xDE00);
    const Guid id = Guid::generate();
    const QString path = m_dir.filePath("all.json");
    {
        JsonWriter w(path);
        w.writeUInt64("u64", std::numeric_limits<quint64>::max());
        w.writeUInt64("u64b", (1ull << 63) + 7);
        w.writeUInt64Array("u64s", big, 4);
        w.writeUInt32("u32", 4294967295u);
        w.writeUInt32Array("u32s", words, 3);
        w.writeInt32("i32", std::numeric_limits<qint32>::min());
        w.writeInt32Array("i32s", ints, 3);
        w.writeUInt16("u16", 65535);
        w.writeUInt16Array("u16s", shorts, 2);
        w.writeUInt8("u8", 200);
        w.writeBool("b", true);
        w.writeBoolArray("bs", bools, 2);
        w.writeString("s", text);
        w.writeStringArray("ss", strings, 3);
        w.writeUuid("id", id);
        w.writeByteArray("bytes", QByteArray("\x00\x80\xff", 3));
    }
    ASSERT_TRUE(parsesAsJson(readTextFile(path)));
    // Covers the reader's construction and all the reads down to the final check.
    LogCapture log;
    JsonReader r(path, &LoaderRegistry::instance());
    EXPECT_EQ(r.readUInt64("u64"), std::numeric_limits<quint64>::max());
    EXPECT_EQ(r.readUInt64("u64b"), (1ull << 63) + 7);
    quint64* u64s = nullptr;
    // A fatal check, since the loop would index a null or shorter array if the count were wrong.
    ASSERT_EQ(r.readUInt64Array("u64s", u64s), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(u64s[i], big[i]) << i;
    delete[] u64s;
    EXPECT_EQ(r.readUInt32("u32"), 4294967295u);
    quint32* u32s = nullptr;
    ASSERT_EQ(r.readUInt32Array("u32s", u32s), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(u32s[i], words[i]) << i;
    delete[] u32s;
    EXPECT_EQ(r.readInt32("i32"), std::numeric_limits<qint32>::min());
    qint32* i32s = nullptr;
    ASSERT_EQ(r.readInt32Array("i32s", i32s), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i32s[i], ints[i]) << i;
    delete[] i32s;
    EXPECT_EQ(r.readUInt16("u16"), 65535);
    quint16* u16s = nullptr;
    ASSERT_EQ(r.readUInt16Array("u16s", u16s), 2);
    EXPECT_EQ(u16s[1], 65535);
    delete[] u16s;
    EXPECT_EQ(r.readUInt8("u8"), 200);
    EXPECT_TRUE(r.readBool("b"));
    bool* bs = nullptr;
    ASSERT_EQ(r.readBoolArray("bs", bs), 2);
    EXPECT_FALSE(bs[0]);
    EXPECT_TRUE(bs[1]);
    delete[] bs;
    EXPECT_EQ(r.readString("s"), text);
    QString* ss = nullptr;
    ASSERT_EQ(r.readStringArray("ss", ss), 3);
    // isEmpty is true for a null string too, so the two elements are told apart with isNull.
    EXPECT_TRUE(ss[0].isNull());
    EXPECT_TRUE(ss[1].isEmpty() && !ss[1].isNull());
    EXPECT_EQ(ss[2], strings[2]);
    delete[] ss;
    EXPECT_EQ(r.readUuid("id"), id);
    EXPECT_EQ(r.readByteArray("bytes"), QByteArray("\x00\x80\xff", 3));
    // Several values tested here equal the reader's fallbacks, such as the largest quint64, the
    // smallest qint32 and 65535. The comparisons alone could pass on a failed read; the empty log
    // shows that the values really came from the file.
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join('\n').toStdString();
}

// The reader looks for long digit runs at a stride: a big integer is found wherever it lies in the text.
TEST_F(JsonTransporterTest, BigIntegersAreFoundAtEveryOffset)
{
    const quint64 exact = 9223372036854775809ULL;
    // Each round moves the number one byte further, so its start and end meet the search steps at
    // different points.
    for (int pad = 0; pad < 40; ++pad) {
        SCOPED_TRACE(pad);
        auto r = readerOf("{\"p\":\"" + QByteArray(pad, 'x') + "\",\"v\":" + QByteArray::number(exact) + "}");
        EXPECT_EQ(r->readUInt64("v"), exact);
    }
    // Shorter runs next to each other are no big integer.
    auto r = readerOf("{\"v\":[123456789012345678,1.5e300]}");
    quint64* values = nullptr;
    ASSERT_EQ(r->readUInt64Array("v", values), 2);
    // Has 18 digits and is already beyond what a double holds exactly. The second element is too
    // large for quint64, so it serves as a neighbour and is not compared.
    EXPECT_EQ(values[0], 123456789012345678ULL);
    delete[] values;
}

// Strings before a big integer are skipped many bytes at a time: quotation marks and backslashes at
// every position must still end or continue them correctly; member names with escapes or outside ASCII
// find their numbers as the parser decoded them.
TEST_F(JsonTransporterTest, BigIntegersAfterEscapesAndUnderEncodedNames)
{
    // One below the maximum, because the maximum is also what readUInt64 falls back to and would
    // hide a failed read.
    const quint64 exact = 18446744073709551614ULL;
    const QByteArray number = QByteArray::number(exact);
    for (int pad = 0; pad < 34; ++pad) {
        SCOPED_TRACE(pad);
        const QByteArray filler = QByteArray(pad, 'x') + "\\\"\\\\" + QByteArray(pad % 7, '1') + "\\u0022";
        // The same filler stands before and after the number, so the text following a big integer
        // is checked as well.
        auto r = readerOf("{\"p\":\"" + filler + "\",\"v\":" + number + ",\"q\":\"" + filler + "\"}");
        EXPECT_EQ(r->readUInt64("v"), exact);
        EXPECT_EQ(
            r->readString("q"), QString::fromLatin1(QByteArray(pad, 'x') + "\"\\" + QByteArray(pad % 7, '1') + "\""));
    }
    // The name as it stands in the file, escapes and UTF-8 included, and the decoded name a caller
    // would ask for.
    struct Case {
        QByteArray written;
        QString name;
    };
    const Case cases[] = {
        { "a\\u0062", "ab" },
        { "tab\\tname", "tab\tname" },
        { "\xc3\xa9t\xc3\xa9", QString::fromUtf8("\xc3\xa9t\xc3\xa9") },
        { "\xf0\x9f\x98\x80", QString::fromUtf8("\xf0\x9f\x98\x80") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The array has the same encoded name with an s added. A small number precedes the big
        // one, so the element's position matters and not just its member name.
        auto r = readerOf("{\"" + c.written + "\":" + number + ",\"" + c.written + "s\":[1," + number + "]}");
        EXPECT_EQ(r->readUInt64(c.name), exact);
        quint64* values = nullptr;
        ASSERT_EQ(r->readUInt64Array(c.name + "s", values), 2);
        EXPECT_EQ(values[1], exact);
        delete[] values;
    }
}

// Big integers once kept a copy of their path each: a long member name over many numbers took gigabytes
// for a file of a few hundred kilobytes, and a bound then left such numbers as doubles. They now cost
// nothing beyond the text, and every one reads back exactly.
TEST_F(JsonTransporterTest, BigIntegersUnderLongPathsAndInLongArraysReadBackExactly)
{
    const quint64 exact = 9223372036854775809ULL; // 2^63 + 1: no double holds it
    const QByteArray number = QByteArray::number(exact);
    const QString longName(5000, QLatin1Char('k'));
    {
        // The same number under a short name and a 5000-character one: the length of the name must
        // make no difference.
        auto r = readerOf("{\"short\":" + number + ",\"" + longName.toLatin1() + "\":" + number + "}");
        EXPECT_EQ(r->readUInt64("short"), exact);
        EXPECT_EQ(r->readUInt64(longName), exact);
    }
    const QString name(4000, QLatin1Char('n'));
    // The text is about 4000 + 4300 * 20 = 90,000 bytes, while name length times count is over 17
    // million. Any cost per number that grows with the path would stand out.
    const int count = 4300;
    QByteArray text = "{\"" + name.toLatin1() + "\":[";
    // Neighbouring values differ by 1, less than the spacing of doubles at this size, so rounding
    // or an index off by one shows up as a mismatch.
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + QByteArray::number(exact + quint64(i));
    text += "]}";
    auto r = readerOf(text);
    quint64* values = nullptr;
    ASSERT_EQ(r->readUInt64Array(name, values), count);
    // Fatal, so the first wrong element ends the test with its index instead of printing thousands
    // of failures.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(values[i], exact + quint64(i)) << i;
    delete[] values;
}

// Numbers are marked only where they stand as values: the values after nested arrays and objects, strings
// of digits, escapes and the mark's own character still read back exactly, so the marking kept its place.
TEST_F(JsonTransporterTest, BigIntegersAmongStringsOfDigitsAndNestedContainersReadBackExactly)
{
    // The big integers from ...611 to ...615 end in different digits, so a value taken from the
    // wrong place is recognised. "v" occurs in a nested object and at the root with different
    // numbers, and digit strings stand beside real numbers, which must not change kind.
    const QByteArray text
        = R"({"ids":"18446744073709551615","\u0001":"\u0001x","deep":[[{"v":18446744073709551614}],)"
          R"([18446744073709551613, "9223372036854775809", 9223372036854775808]],)"
          R"("v":18446744073709551612,"esc":"a\"18446744073709551615\\","w":[ 18446744073709551611 ]})";
    auto r = readerOf(text);
    EXPECT_EQ(r->readString("ids"), QStringLiteral("18446744073709551615"));
    // The member name is the mark character itself, and its value starts with it; both must come
    // back unchanged.
    EXPECT_EQ(r->readString(QString(QChar(1))), QString(QChar(1)) + "x");
    // The root's own "v", ending in 12, and not the nested one ending in 14.
    EXPECT_EQ(r->readUInt64("v"), 18446744073709551612ULL);
    EXPECT_EQ(r->readString("esc"), QStringLiteral("a\"18446744073709551615\\"));
    quint64* values = nullptr;
    ASSERT_EQ(r->readUInt64Array("w", values), 1);
    EXPECT_EQ(values[0], 18446744073709551611ULL);
    delete[] values;
}
