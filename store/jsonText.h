#pragma once
// JSON text from outside the client (business cards and imported files, the servers' texts, translation
// replies) is parsed here. Qt 5.15's parser leaks about ten bytes for every byte of the text when an object
// names a member twice and the value is an array or an object: text in which any object repeats a member
// name is refused before the parser sees it. Also the small scans of JSON text the readers share.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>

#include <cstdint>

// The nesting Qt's parser accepts; the scan for repeated names refuses deeper text itself.
constexpr int kMaxJsonNesting = 1024;

// True when no object of the text names a member twice (names compared as decoded) and it nests no deeper
// than kMaxJsonNesting. Otherwise false, with error, when given, at the offending name or container
// (QJsonParseError::IllegalValue for a repeated name, DeepNesting for the depth). The scan judges nothing
// else: what else is wrong with the text is the parser's to report.
bool isAcceptableJsonText(const QByteArray& text, QJsonParseError* error = nullptr);

// The document of the text, or a null document (logged, error set when given) for text that
// isAcceptableJsonText refuses or the parser cannot read.
QJsonDocument parsedJson(const QByteArray& text, QJsonParseError* error = nullptr);

// The first quotation mark or backslash at or after p, or end.
const char* jsonQuoteOrEscape(const char* p, const char* end);
bool isJsonSpace(char c);
const char* pastJsonSpace(const char* p, const char* end);
const char* pastByteOrderMark(const char* p, const char* end);

// A minimal scan of JSON text: the first member name of the top-level object, and its strings.
class JsonTextScan {
public:
    explicit JsonTextScan(const QByteArray& text)
        : m_p(text.constData())
        , m_end(text.constData() + text.size())
    {
    }
    JsonTextScan(const char* p, const char* end)
        : m_p(p)
        , m_end(end)
    {
    }

    QString firstMemberName();
    const char* position() const { return m_p; }
    // At the opening quotation mark: past the closing one, decoding into out when given. False for a string
    // that does not end or holds a broken escape.
    bool readString(QString* out);

private:
    bool at(char c) const { return m_p < m_end && *m_p == c; }
    bool take(char c);
    static int hexDigit(char c);

    const char* m_p;
    const char* m_end;
};
