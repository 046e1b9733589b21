/*
 * Checks that JSON text is refused when an object repeats a member name or nests too deeply, and
 * that parsedJson applies this check before parsing. Small builders make the deep and wide texts,
 * and a table pairs each text with the byte offset of its refusal. The last test scans the
 * program's sources, so that a new direct call of Qt's parser outside two named files fails the
 * build's tests.
 */
#include "store/jsonText.h"

#include "support/logCapture.h"
#include "support/sourceCalls.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// For example, nested(2) gives "[[]]", whose deepest level is exactly the given depth.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// An object of count members named m0, m1, ..., the last one named again when repeated.
QByteArray wideObject(int count, bool repeated)
{
    QByteArray text = "{";
    // wideObject(2, true) gives {"m0":[0],"m1":[1],"m1":{}}.
    for (int i = 0; i < count; ++i)
        text += (i ? ",\"m" : "\"m") + QByteArray::number(i) + "\":[" + QByteArray::number(i) + "]";
    // Repeating needs a count of at least 1, since the name repeated is that of the last member.
    if (repeated)
        text += ",\"m" + QByteArray::number(count - 1) + "\":{}";
    return text + "}";
}

TEST(JsonText, ObjectsThatRepeatAMemberNameAreRefusedAtTheName)
{
    struct Case {
        const char* name;
        QByteArray text;
        // Counts bytes up to the opening quotation mark of the second name. In {"a":[1],"a":[2]}
        // that mark is byte 9; a byte order mark adds its three bytes, turning 7 into 10.
        int refusedAt; // -1: accepted
    };
    // Names clash only within one object and after their escapes are read. Broken syntax alone is
    // accepted here, because the parser reports it later. For 500 names the expected offset is the
    // size of the unrepeated text: the comma takes the place of its closing brace, and the
    // repeated name starts one byte later.
    const Case cases[] = {
        { "each name once", R"({"a":[1],"b":{"a":2}})", -1 },
        { "a name repeated", R"({"a":[1],"a":[2]})", 9 },
        { "repeated with scalar values", R"({"a":1,"a":2})", 7 },
        { "repeated in a nested object", R"({"x":{"a":{},"b":0,"a":[]}})", 19 },
        { "the same name in sibling objects", R"([{"a":1},{"a":2},{"a":[3]}])", -1 },
        { "a value string equal to a name", R"({"a":"a","b":"a"})", -1 },
        { "names equal once their escapes are read", R"({"ab":1,"a\u0062":2})", 8 },
        { "an escaped quotation mark in a name", R"({"a\"":1,"a":2,"a\"":3})", 15 },
        { "a name after a nested object", R"({"a":{"a":1,"b":2},"b":[{"b":1}],"a":0})", 33 },
        { "a byte order mark first", "\xEF\xBB\xBF{\"a\":1,\"a\":2}", 10 },
        { "forty names, the first again (looked up in a set)",
            QByteArray(wideObject(40, false)).replace("\"m39\"", "\"m0\""),
            int(wideObject(40, false).indexOf("\"m39\"")) },
        { "many names once", wideObject(500, false), -1 },
        { "many names, the last again", wideObject(500, true), int(wideObject(500, false).size()) },
        { "a repeated name in text that is not JSON", "not json {\"a\":1,\"a\":2", 16 },
        { "an unterminated string", R"({"a":1,"b)", -1 },
        { "nothing", QByteArray(), -1 },
    };
    for (const Case& c : cases) {
        QJsonParseError error {};
        EXPECT_EQ(isAcceptableJsonText(c.text, &error), c.refusedAt < 0) << c.name;
        // The error is compared only for refused texts; for accepted ones the return value is all
        // that counts.
        if (c.refusedAt >= 0) {
            EXPECT_EQ(error.error, QJsonParseError::IllegalValue) << c.name;
            EXPECT_EQ(error.offset, c.refusedAt) << c.name;
        }
    }
}

TEST(JsonText, NestingIsHeldToWhatTheParserAccepts)
{
    QJsonParseError error {};
    EXPECT_TRUE(isAcceptableJsonText(nested(kMaxJsonNesting), &error));
    EXPECT_FALSE(isAcceptableJsonText(nested(kMaxJsonNesting + 1), &error));
    EXPECT_EQ(error.error, QJsonParseError::DeepNesting);
    // Offsets start at 0, so the bracket at this offset is the first one beyond the limit.
    EXPECT_EQ(error.offset, kMaxJsonNesting);
    // The parser's own limit is the same.
    EXPECT_FALSE(QJsonDocument::fromJson(nested(kMaxJsonNesting + 1)).isArray());
    EXPECT_TRUE(QJsonDocument::fromJson(nested(kMaxJsonNesting)).isArray());
}

TEST(JsonText, ParsedJsonReadsAcceptedTextAndRefusesTheRestWithALogLine)
{
    const QJsonDocument plain = parsedJson(R"({"a":[1,2],"b":{"c":"d"}})");
    EXPECT_EQ(plain.object().value(QStringLiteral("a")).toArray().size(), 2);
    EXPECT_EQ(plain.object().value(QStringLiteral("b")).toObject().value(QStringLiteral("c")).toString(), "d");

    // The capture lives to the end of the test, so the counts below cover both refused texts
    // together.
    testsupport::LogCapture log;
    QJsonParseError error {};
    EXPECT_TRUE(parsedJson(R"({"a":[1],"a":[2]})", &error).isNull());
    EXPECT_EQ(error.error, QJsonParseError::IllegalValue);
    EXPECT_EQ(log.count(QStringLiteral("JSON text refused: an object repeats a member name at offset 9")), 1)
        << log.text().toStdString();
    // What the parser refuses itself comes back as its error, without a line of ours.
    EXPECT_TRUE(parsedJson("{broken", &error).isNull());
    EXPECT_EQ(error.error, QJsonParseError::UnterminatedObject);
    // Still 1 from the repeated name above, which shows that the broken text added no such line.
    EXPECT_EQ(log.count(QStringLiteral("JSON text refused")), 1);
}

// Text from outside reaches Qt's parser only past the check: the reader of this file and the structured-item
// reader, which checks first, are the only callers.
TEST(JsonText, OnlyTheCheckedReadersCallQtsParser)
{
    // The pattern allows white space around the colons, so a call split that way is found too.
    const QList<testsupport::SourceCall> calls
        = testsupport::sourceCalls(QRegularExpression(QStringLiteral("QJsonDocument\\s*::\\s*fromJson")));
    QList<testsupport::SourceCall> unchecked;
    for (const testsupport::SourceCall& c : calls)
        if (c.file != QLatin1String("store/jsonText.cpp") && c.file != QLatin1String("store/jsontransporter.cpp"))
            unchecked << c;
    EXPECT_TRUE(unchecked.isEmpty()) << "JSON parsed without the check for repeated names:\n"
                                     << testsupport::listed(unchecked).toStdString();
    // Without this, a scan that found nothing at all would pass the check above.
    EXPECT_GE(calls.size(), 2) << "the scan found the checked readers";
}

} // namespace
