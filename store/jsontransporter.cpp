#include "store/jsontransporter.h"

#include "base/log.h"
#include "store/jsonText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QVariant>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Output is handed to the file in chunks of about this size.
constexpr int kWriteChunkBytes = 64 * 1024;
// The shortest decimal text of an integer above the signed 64-bit range has this many digits.
constexpr int kMinBigIntegerDigits = 19;
constexpr int kMaxBigIntegerDigits = 20;
// The JSON parser refuses deeper nesting than this, so the marking scan never needs more.
constexpr int kMaxScanDepth = 1100;
// Qt's parser keeps integers above the signed 64-bit range only as doubles. The reader hands such a
// value to the parser as a string of this character and its digits, so that the digits stay; a value
// string of the file in that form gets a second one, so that no text of the file reads as a number.
constexpr ushort kNumberMark = 0x0001;
constexpr char kNumberMarkEscape[] = "\\u0001";
// The reader remembers the loader of this many type names.
constexpr int kMaxCachedTypeNames = 64;
// Structured items are small; a larger file is refused before it is read into memory.
constexpr qint64 kMaxJsonFileBytes = 256 * 1024 * 1024;

const QString kContentTypeKey = QStringLiteral("Palvek.ContentType");
const QString kContentKey = QStringLiteral("Palvek.Content");
const char kNullGuidText[] = "00000000-0000-0000-0000-000000000000";

// Type names that another writer spells differently from the registered type with the same fields. The
// web link of the reference content exports itself as "Url..."; read as the registered "URL..." type, such
// an export imports again instead of falling back to a plain file.
struct TypeNameAlias {
    const char* written;
    const char* registered;
};
const TypeNameAlias kTypeNameAliases[] = {
    { "Url.ContentType.Palvek", "URL.ContentType.Palvek" },
};

QString kindName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::String:
        return QStringLiteral("string");
    case QJsonValue::Array:
        return QStringLiteral("array");
    case QJsonValue::Object:
        return QStringLiteral("object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("undefined");
}

// The integer in text when the parser can hold it only as a double: plain decimal digits without a
// leading zero, above the signed 64-bit range and within the unsigned one.
bool bigInteger(const char* p, const char* end, quint64* value)
{
    const auto digits = end - p;
    if (digits < kMinBigIntegerDigits || digits > kMaxBigIntegerDigits || *p < '1' || *p > '9')
        return false;
    quint64 v = 0;
    const auto parsed = std::from_chars(p, end, v);
    if (parsed.ec != std::errc() || parsed.ptr != end || v <= quint64(std::numeric_limits<qint64>::max()))
        return false;
    *value = v;
    return true;
}

// The number of marks a decoded string starts with, and the big integer after them; 0 when it has no
// mark or anything else follows.
int markedBigInteger(const QString& text, quint64* value)
{
    int marks = 0;
    while (marks < text.size() && text.at(marks).unicode() == kNumberMark)
        ++marks;
    const int digits = text.size() - marks;
    if (marks == 0 || digits > kMaxBigIntegerDigits)
        return 0;
    char latin[kMaxBigIntegerDigits];
    for (int i = 0; i < digits; ++i) {
        const ushort unit = text.at(marks + i).unicode();
        if (unit > 0x7F)
            return 0;
        latin[i] = char(unit);
    }
    return bigInteger(latin, latin + digits, value) ? marks : 0;
}

// Writes the text for the parser with every big integer that stands as a value marked (see
// kNumberMark). The scan follows the JSON grammar, so a number is marked only where a string may stand
// and the marked text is valid JSON exactly when the text is; it leaves the rest as it is at the first
// thing that is not JSON, which the parser then reports. Nothing past stopAt needs a mark (no long digit
// run lies there). Gives a null array when nothing was marked.
class NumberMarker {
public:
    NumberMarker(const QByteArray& text, const char* stopAt)
        : m_p(text.constData())
        , m_end(text.constData() + text.size())
        , m_stop(stopAt)
        , m_copied(text.constData())
    {
    }

    QByteArray run()
    {
        m_p = pastByteOrderMark(m_p, m_end);
        Want want = Want::Value;
        while (want != Want::Nothing) {
            m_p = pastJsonSpace(m_p, m_end);
            if (m_p >= m_end || m_p >= m_stop || m_arrays.size() > size_t(kMaxScanDepth))
                break;
            const char c = *m_p;
            if (want == Want::Key || want == Want::KeyOrEnd) {
                if (c == '"' && skipString())
                    want = Want::Colon;
                else if (c == '}' && want == Want::KeyOrEnd)
                    want = close();
                else
                    break;
            } else if (want == Want::Colon) {
                if (c != ':')
                    break;
                ++m_p;
                want = Want::Value;
            } else if (want == Want::CommaOrEnd) {
                if (c == ',') {
                    ++m_p;
                    want = m_arrays.back() ? Want::Value : Want::Key;
                } else if (c == (m_arrays.back() ? ']' : '}')) {
                    want = close();
                } else {
                    break;
                }
            } else if (c == ']' && want == Want::ValueOrEnd) {
                want = close();
            } else if (c == '{' || c == '[') {
                m_arrays.push_back(c == '[');
                ++m_p;
                want = c == '[' ? Want::ValueOrEnd : Want::KeyOrEnd;
            } else if (c == '"') {
                if (!valueString())
                    break;
                want = afterValue();
            } else {
                number();
                want = afterValue();
            }
        }
        if (!m_marked)
            return QByteArray();
        copyTo(m_end);
        return m_out;
    }

private:
    enum class Want { Value, ValueOrEnd, Key, KeyOrEnd, Colon, CommaOrEnd, Nothing };

    Want afterValue() const { return m_arrays.empty() ? Want::Nothing : Want::CommaOrEnd; }
    Want close()
    {
        ++m_p;
        m_arrays.pop_back();
        return afterValue();
    }
    void copyTo(const char* p)
    {
        if (!m_marked) {
            m_marked = true;
            m_out.reserve(int(std::min<qint64>(m_end - m_copied + (m_end - m_copied) / 8, kMaxJsonFileBytes * 2)));
        }
        m_out.append(m_copied, int(p - m_copied));
        m_copied = p;
    }
    // At the opening quotation mark: past the closing one, decoding the string when text is given.
    bool skipString(QString* text = nullptr)
    {
        JsonTextScan scan(m_p, m_end);
        if (!scan.readString(text))
            return false;
        m_p = scan.position();
        return true;
    }
    // A value string that starts with the mark in the form of a marked number gets one more.
    bool valueString()
    {
        const char* open = m_p;
        const bool mayBeMarked = m_end - open > 1
            && (open[1] == char(kNumberMark) || (m_end - open > 6 && std::memcmp(open + 1, kNumberMarkEscape, 6) == 0));
        if (!mayBeMarked)
            return skipString();
        QString text;
        if (!skipString(&text))
            return false;
        quint64 value = 0;
        if (markedBigInteger(text, &value) > 0) {
            copyTo(open + 1);
            m_out.append(kNumberMarkEscape, 6);
        }
        return true;
    }
    void number()
    {
        const char* token = m_p;
        while (m_p < m_end && *m_p != ',' && *m_p != ']' && *m_p != '}' && !isJsonSpace(*m_p))
            ++m_p;
        quint64 value = 0;
        if (!bigInteger(token, m_p, &value))
            return;
        copyTo(token);
        m_out += '"';
        m_out.append(kNumberMarkEscape, 6);
        m_out.append(token, int(m_p - token));
        m_out += '"';
        m_copied = m_p;
    }

    const char* m_p;
    const char* m_end;
    const char* m_stop;
    const char* m_copied;
    bool m_marked = false;
    QByteArray m_out;
    std::vector<bool> m_arrays; // the open containers, true for an array
};

// Where the last run of kMinBigIntegerDigits or more digits ends (0 when there is none): the scan for
// big integers runs only when there is one, and stops there.
int longDigitRunsEnd(const QByteArray& text)
{
    // Any run of kMinBigIntegerDigits (more than 16) digits holds a byte at an index divisible by 16:
    // only those bytes are looked at, and the run around a digit found there is measured.
    static_assert(kMinBigIntegerDigits > 16, "the stride must be shorter than a long run");
    const char* begin = text.constData();
    const int size = text.size();
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    int runsEnd = 0;
    for (int at = 0; at < size; at += 16) {
        if (!isDigit(begin[at]))
            continue;
        int first = at;
        while (first > 0 && isDigit(begin[first - 1]))
            --first;
        int last = at;
        while (last + 1 < size && isDigit(begin[last + 1]))
            ++last;
        if (last - first + 1 >= kMinBigIntegerDigits)
            runsEnd = last + 1;
        at = last - last % 16; // the next look is past this run
    }
    return runsEnd;
}

} // namespace

// ---------------------------------------------------------------- JsonWriter

JsonWriter::JsonWriter(const QString& path)
{
    QString target = path;
    if (!target.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        target += QLatin1String(".json");
    auto file = std::make_unique<QFile>(target);
    if (!file->open(QIODevice::WriteOnly)) {
        VLOG << "Failed to open \"" << path << "\" for writing.  " << file->errorString();
        return;
    }
    m_file = std::move(file);
    m_pending.reserve(2 * kWriteChunkBytes);
    m_pending += '{';
    m_mark = 1;
    m_count = 1;
}

JsonWriter::~JsonWriter()
{
    if (!m_file)
        return;
    m_pending += '}';
    m_file->write(m_pending);
    m_file->close();
}

void JsonWriter::flushIfFull()
{
    if (m_pending.size() < kWriteChunkBytes)
        return;
    m_file->write(m_pending);
    m_pending.resize(0);
}

void JsonWriter::separate()
{
    if (m_mark < m_count)
        m_pending += ',';
}

void JsonWriter::beginMember(const QString& name)
{
    separate();
    appendQuoted(name);
    m_pending += ':';
}

void JsonWriter::appendRaw(const char* text, int size)
{
    m_pending.append(text, size);
}

void JsonWriter::appendRaw(const char* text)
{
    m_pending.append(text);
}

void JsonWriter::appendQuoted(const QString& text)
{
    static const char kHex[] = "0123456789abcdef";
    // Names and most texts are ASCII: escaped straight from the string in chunks, without a UTF-8
    // copy of each one.
    const ushort* units = text.utf16();
    const int length = text.size();
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i)
        ascii = units[i] < 0x80;
    if (ascii) {
        char chunk[512];
        int used = 0;
        chunk[used++] = '"';
        for (int i = 0; i < length; ++i) {
            if (used > int(sizeof(chunk)) - 8) {
                m_pending.append(chunk, used);
                used = 0;
            }
            const char c = char(units[i]);
            if (uchar(c) >= 0x20 && c != '"' && c != '\\') {
                chunk[used++] = c;
                continue;
            }
            chunk[used++] = '\\';
            switch (c) {
            case '"':
            case '\\':
                chunk[used++] = c;
                break;
            case 0x08:
                chunk[used++] = 'b';
                break;
            case 0x0C:
                chunk[used++] = 'f';
                break;
            case 0x0A:
                chunk[used++] = 'n';
                break;
            case 0x0D:
                chunk[used++] = 'r';
                break;
            case 0x09:
                chunk[used++] = 't';
                break;
            default:
                chunk[used++] = 'u';
                chunk[used++] = '0';
                chunk[used++] = '0';
                chunk[used++] = kHex[uchar(c) >> 4];
                chunk[used++] = kHex[uchar(c) & 0x0F];
                break;
            }
        }
        chunk[used++] = '"';
        m_pending.append(chunk, used);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    const char* bytes = utf8.constData();
    const int size = utf8.size();
    m_pending += '"';
    int runStart = 0;
    for (int i = 0; i < size; ++i) {
        const uchar c = uchar(bytes[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        m_pending.append(bytes + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '"':
            appendRaw("\\\"", 2);
            break;
        case '\\':
            appendRaw("\\\\", 2);
            break;
        case 0x08:
            appendRaw("\\b", 2);
            break;
        case 0x0C:
            appendRaw("\\f", 2);
            break;
        case 0x0A:
            appendRaw("\\n", 2);
            break;
        case 0x0D:
            appendRaw("\\r", 2);
            break;
        case 0x09:
            appendRaw("\\t", 2);
            break;
        default: {
            const char escaped[6] = { '\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0x0F] };
            appendRaw(escaped, 6);
            break;
        }
        }
    }
    m_pending.append(bytes + runStart, size - runStart);
    m_pending += '"';
}

void JsonWriter::appendUnsigned(quint64 value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    appendRaw(digits, int(result.ptr - digits));
}

void JsonWriter::appendSigned(qint64 value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    appendRaw(digits, int(result.ptr - digits));
}

void JsonWriter::appendUuid(const uint8_t (&bytes)[16])
{
    static const char kHex[] = "0123456789abcdef";
    char text[40];
    int out = 0;
    text[out++] = '"';
    text[out++] = '{';
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[out++] = '-';
        text[out++] = kHex[bytes[i] >> 4];
        text[out++] = kHex[bytes[i] & 0x0F];
    }
    text[out++] = '}';
    text[out++] = '"';
    appendRaw(text, out);
}

template<class T, class Append>
void JsonWriter::writeArray(const QString& name, const T* values, size_t count, Append append)
{
    if (!m_file)
        return;
    beginMember(name);
    if (!values) {
        appendRaw("null", 4);
        ++m_count;
        return;
    }
    m_pending += '[';
    m_count = ++m_mark;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            separate();
        append(values[i]);
        ++m_count;
        flushIfFull();
    }
    m_pending += ']';
    ++m_count;
}

void JsonWriter::writeUInt8(const QString& name, quint8 value)
{
    writeUInt64(name, value);
}

void JsonWriter::writeUInt8Array(const QString& name, const quint8* values, size_t count)
{
    writeArray(name, values, count, [this](quint8 v) { appendUnsigned(v); });
}

void JsonWriter::writeBool(const QString& name, bool value)
{
    if (!m_file)
        return;
    beginMember(name);
    value ? appendRaw("true", 4) : appendRaw("false", 5);
    ++m_count;
    flushIfFull();
}

void JsonWriter::writeBoolArray(const QString& name, const bool* values, size_t count)
{
    writeArray(name, values, count, [this](bool v) { v ? appendRaw("true", 4) : appendRaw("false", 5); });
}

void JsonWriter::writeInt32(const QString& name, qint32 value)
{
    if (!m_file)
        return;
    beginMember(name);
    appendSigned(value);
    ++m_count;
    flushIfFull();
}

void JsonWriter::writeInt32Array(const QString& name, const qint32* values, size_t count)
{
    writeArray(name, values, count, [this](qint32 v) { appendSigned(v); });
}

void JsonWriter::writeUInt16(const QString& name, quint16 value)
{
    writeUInt64(name, value);
}

void JsonWriter::writeUInt16Array(const QString& name, const quint16* values, size_t count)
{
    writeArray(name, values, count, [this](quint16 v) { appendUnsigned(v); });
}

void JsonWriter::writeUInt32(const QString& name, quint32 value)
{
    writeUInt64(name, value);
}

void JsonWriter::writeUInt32Array(const QString& name, const quint32* values, size_t count)
{
    writeArray(name, values, count, [this](quint32 v) { appendUnsigned(v); });
}

void JsonWriter::writeUInt64(const QString& name, quint64 value)
{
    if (!m_file)
        return;
    beginMember(name);
    appendUnsigned(value);
    ++m_count;
    flushIfFull();
}

void JsonWriter::writeUInt64Array(const QString& name, const quint64* values, size_t count)
{
    writeArray(name, values, count, [this](quint64 v) { appendUnsigned(v); });
}

void JsonWriter::writeUuid(const QString& name, const uint8_t (&bytes)[16])
{
    if (!m_file)
        return;
    beginMember(name);
    appendUuid(bytes);
    ++m_count;
    flushIfFull();
}

void JsonWriter::writeString(const QString& name, const QString& value)
{
    if (!m_file)
        return;
    beginMember(name);
    appendQuoted(value);
    ++m_count;
    flushIfFull();
}

void JsonWriter::writeStringArray(const QString& name, const QString* values, size_t count)
{
    writeArray(name, values, count, [this](const QString& v) {
        if (v.isNull())
            appendRaw("null", 4);
        else
            appendQuoted(v);
    });
}

void JsonWriter::writeEnvelopeBody(const Transportable& item)
{
    const TransportLoader* loader = item.loader();
    m_count = ++m_mark;
    writeString(kContentTypeKey, QString::fromUtf8(loader ? loader->typeName() : ""));
    appendRaw(",\"Palvek.Content\":{");
    ++m_mark;
    item.write(*this);
    appendRaw("}}", 2);
    // Every item writes "version", so count is already past mark; an item that wrote nothing must not
    // leave its next sibling without a separator.
    if (m_count <= m_mark)
        m_count = m_mark + 1;
}

void JsonWriter::writeObject(const QString& name, const Transportable* item)
{
    if (!m_file)
        return;
    beginMember(name);
    if (!item) {
        appendRaw("null", 4);
        ++m_count;
        return;
    }
    m_pending += '{';
    writeEnvelopeBody(*item);
    flushIfFull();
}

void JsonWriter::writeObjectArray(const QString& name, const Transportable* const* items, size_t count)
{
    if (!m_file)
        return;
    beginMember(name);
    if (!items) {
        appendRaw("null", 4);
        ++m_count;
        return;
    }
    m_pending += '[';
    m_count = ++m_mark;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            separate();
        if (items[i]) {
            m_pending += '{';
            writeEnvelopeBody(*items[i]);
        } else {
            appendRaw("null", 4);
            ++m_count;
        }
        flushIfFull();
    }
    m_pending += ']';
    ++m_count;
}

// ---------------------------------------------------------------- JsonReader

JsonReader::JsonReader(const QString& path, TransportableLoaderRegistry* registry)
    : m_path(path)
    , m_registry(registry)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        VLOG << "Failed to open \"" << path << "\" for reading.  " << file.errorString();
        return;
    }
    bool tooLarge = file.size() > kMaxJsonFileBytes;
    QByteArray text;
    if (!tooLarge) {
        // One read of the size the file has; the rest (a file that grew, or one that tells no size) after it.
        text.resize(int(file.size()));
        const qint64 got = file.read(text.data(), text.size());
        text.resize(int(std::max<qint64>(got, 0)));
        char chunk[16 * 1024];
        qint64 more = 0;
        while (text.size() <= kMaxJsonFileBytes && (more = file.read(chunk, sizeof chunk)) > 0)
            text.append(chunk, int(more));
        tooLarge = text.size() > kMaxJsonFileBytes;
    }
    file.close();
    QJsonParseError error {};
    QJsonDocument document;
    if (tooLarge) {
        error.error = QJsonParseError::DocumentTooLarge;
    } else if (!isAcceptableJsonText(text, &error)) {
        // Qt's parser would leak on it (store/jsonText.h).
        VLOG << "Refused Json contents of \"" << path
             << "\": an object repeats a member name or nests too deep, at offset " << error.offset;
        return;
    } else {
        if (const int runsEnd = longDigitRunsEnd(text)) {
            const QByteArray marked = NumberMarker(text, text.constData() + runsEnd).run();
            if (!marked.isNull()) {
                document = QJsonDocument::fromJson(marked, &error);
                m_markedNumbers = error.error == QJsonParseError::NoError;
            }
        }
        // The file's own text when nothing was marked, and for the parser's own error message.
        if (!m_markedNumbers)
            document = QJsonDocument::fromJson(text, &error);
    }
    if (error.error != QJsonParseError::NoError) {
        VLOG << "Failed to parse Json contents of \"" << path << "\".  " << error.errorString();
        return;
    }
    m_stack = std::make_unique<std::vector<Frame>>();
    if (document.isObject()) {
        m_rootName = JsonTextScan(text).firstMemberName();
        m_stack->emplace_back(document.object());
    } else if (document.isArray()) {
        m_stack->emplace_back(document.array());
    }
}

JsonReader::~JsonReader() = default;

void JsonReader::unmark(Field& field) const
{
    if (!m_markedNumbers || !field.value.isString())
        return;
    const QString text = field.value.toString();
    if (text.isEmpty() || text.at(0).unicode() != kNumberMark)
        return;
    quint64 exact = 0;
    const int marks = markedBigInteger(text, &exact);
    if (marks > 1) {
        field.value = QJsonValue(text.mid(1)); // a string of the file in the marked form
    } else if (marks == 1) {
        // Converting rounds to nearest as the parser does, so every other read sees the parser's double.
        field.value = QJsonValue(double(exact));
        field.exact = true;
        field.exactValue = exact;
    }
}

JsonReader::Field JsonReader::fieldOf(const QJsonValue& value) const
{
    Field found { value, false, 0 };
    unmark(found);
    return found;
}

JsonReader::Field JsonReader::findField(const QString& name)
{
    if (!m_stack)
        return Field {};
    if (m_stack->empty()) {
        VLOG << "Cannot read a \"" << name << "\" past end of file.";
        return Field {};
    }
    const Frame& frame = m_stack->back();
    const QJsonValue& top = frame.value;
    if (top.isObject()) {
        const QJsonObject& object = frame.object;
        const auto found = object.constFind(name);
        if (found != object.constEnd())
            return fieldOf(found.value());
        VLOG << "Did not find \"" << name << "\" field of " << currentTypeName() << " object.";
        return Field {};
    }
    VLOG << "Cannot read a named field (\"" << name << "\") from a JSON " << kindName(top) << " value.";
    return Field {};
}

QString JsonReader::currentTypeName() const
{
    for (auto frame = m_stack->crbegin(); frame != m_stack->crend() && frame->value.isObject(); ++frame) {
        const QJsonObject& object = frame->object;
        const auto found = object.constFind(kContentTypeKey);
        if (found != object.constEnd())
            return fieldOf(found.value()).value.toString();
    }
    return QString();
}

Transportable* JsonReader::readPushedEnvelope(const QJsonValue& envelope)
{
    m_stack->emplace_back(envelope);
    Transportable* item = readEnvelope();
    m_stack->pop_back();
    return item;
}

TransportLoader* JsonReader::findLoader(const QString& typeName) const
{
    // A document holds many items of few types: each name is looked up in the registry once.
    const auto known = m_loaders.constFind(typeName);
    if (known != m_loaders.constEnd())
        return known.value();
    TransportLoader* loader = lookUpLoader(typeName);
    // Bounded, so that a file of endless made-up names keeps no more than a few.
    if (m_loaders.size() < kMaxCachedTypeNames)
        m_loaders.insert(typeName, loader);
    return loader;
}

TransportLoader* JsonReader::lookUpLoader(const QString& typeName) const
{
    // The registry looks names up as C strings; an embedded zero must not shorten the name.
    if (!m_registry || typeName.contains(QChar(0)))
        return nullptr;
    const QByteArray name = typeName.toUtf8();
    if (TransportLoader* loader = m_registry->findByName(name.constData()))
        return loader;
    for (const TypeNameAlias& alias : kTypeNameAliases)
        if (name == alias.written)
            return m_registry->findByName(alias.registered);
    return nullptr;
}

Transportable* JsonReader::readEnvelope()
{
    const Field type = findField(kContentTypeKey);
    if (!type.value.isString()) {
        VLOG << "Defaulting to NULL.";
        return nullptr;
    }
    const QString typeName = type.value.toString();
    TransportLoader* loader = findLoader(typeName);
    if (!loader) {
        VLOG << "Did not find loader class for \"" << typeName << "\" defaulting to NULL.";
        return nullptr;
    }
    const Field content = findField(kContentKey);
    if (!content.value.isObject()) {
        VLOG << "Expected \"" << kContentKey << "\" to be a JSON object value but it is a JSON "
             << kindName(content.value) << " value instead.  " << typeName << " defaulting to NULL.";
        return nullptr;
    }
    m_stack->emplace_back(content.value);
    Transportable* item = loader->load(*this);
    m_stack->pop_back();
    return item;
}

bool JsonReader::readBool(const QString& name)
{
    const Field found = findField(name);
    const QJsonValue& value = found.value;
    if (value.isBool())
        return value.toBool();
    if (!m_stack)
        return false;
    if (value.isNull())
        VLOG << "Expected \"" << name
             << "\" to be a JSON true or false value but it is a JSON null value instead.  Defaulting to false.";
    else
        VLOG << "Expected \"" << name << "\" to be a JSON true or JSON false value but it is a JSON " << kindName(value)
             << " value instead.  Defaulting to false.";
    return false;
}

quint8 JsonReader::readUInt8(const QString& name)
{
    const Field found = findField(name);
    return quint8(found.value.toInt(-1));
}

namespace {

// The number reads share one text for a null value and a value of another kind.
void logNotNumber(const QString& name, const QJsonValue& value, const char* defaultText)
{
    VLOG << "Expected \"" << name << "\" to be a JSON number value but it is a JSON " << kindName(value)
         << " value instead.  Defaulting to " << defaultText << ".";
}

void logElementNotNumber(const QString& name, int index, const QJsonValue& value, const char* defaultText)
{
    VLOG << "Expected \"" << name << "\"[" << index << "] to be a JSON number value but it is a JSON "
         << kindName(value) << " value instead.  Defaulting to " << defaultText << ".";
}

void logElementNotString(const QString& name, int index, const QJsonValue& value, const QString& defaultText)
{
    VLOG << "Expected \"" << name << "\"[" << index << "] to be a JSON string value but it is a JSON "
         << kindName(value) << " value instead.  Defaulting to \"" << defaultText << "\".";
}

// The number reads convert through the value's QVariant. An integral value in the target's range (every
// integer the parser keeps converts to a double without loss there) comes out the same straight from
// the double, which costs no QVariant; anything else takes the QVariant's conversion.
qint32 numberToInt(const QJsonValue& value)
{
    const double d = value.toDouble();
    if (d >= -2147483648.0 && d <= 2147483647.0 && d == std::floor(d))
        return qint32(d);
    return value.toVariant().toInt();
}

quint32 numberToUInt(const QJsonValue& value)
{
    const double d = value.toDouble();
    if (d >= 0.0 && d <= 4294967295.0 && d == std::floor(d))
        return quint32(d);
    return value.toVariant().toUInt();
}

quint64 numberToULongLong(const QJsonValue& value)
{
    const double d = value.toDouble();
    if (d >= 0.0 && d < 9007199254740992.0 && d == std::floor(d))
        return quint64(d);
    return value.toVariant().toULongLong();
}

} // namespace

qint32 JsonReader::readInt32(const QString& name)
{
    const Field found = findField(name);
    const QJsonValue& value = found.value;
    if (value.isDouble())
        return numberToInt(value);
    if (m_stack)
        logNotNumber(name, value, "-2147483648");
    return std::numeric_limits<qint32>::min();
}

quint16 JsonReader::readUInt16(const QString& name)
{
    const Field found = findField(name);
    const QJsonValue& value = found.value;
    if (value.isDouble())
        return quint16(numberToInt(value));
    if (m_stack)
        logNotNumber(name, value, "65535");
    return std::numeric_limits<quint16>::max();
}

quint32 JsonReader::readUInt32(const QString& name)
{
    const Field found = findField(name);
    const QJsonValue& value = found.value;
    if (value.isDouble())
        return numberToUInt(value);
    if (m_stack)
        logNotNumber(name, value, "4294967295");
    return std::numeric_limits<quint32>::max();
}

quint64 JsonReader::readUInt64(const QString& name)
{
    const Field found = findField(name);
    if (found.value.isDouble())
        return found.exact ? found.exactValue : numberToULongLong(found.value);
    if (m_stack)
        logNotNumber(name, found.value, "18446744073709551615");
    return std::numeric_limits<quint64>::max();
}

Guid JsonReader::readUuid(const QString& name)
{
    // Longer texts are no identifier in any form; shorter ones of a wrong length give the null Guid.
    constexpr int kMaxUuidTextChars = 39;
    const Field found = findField(name);
    if (found.value.isString()) {
        const QString text = found.value.toString();
        if (text.size() <= kMaxUuidTextChars)
            return guidFromString(text);
        VLOG << "Expected \"" << name << "\" to contain a UUID string but it is \"" << text
             << "\" instead.  Defaulting to " << kNullGuidText << ".";
        return Guid();
    }
    if (!m_stack)
        return Guid();
    if (found.value.isNull())
        VLOG << "Expected \"" << name
             << "\" to be a UUID string value but it is a JSON null value instead.  Defaulting to " << kNullGuidText
             << ".";
    else
        VLOG << "Expected \"" << name << "\" to be a JSON string value but it is a JSON " << kindName(found.value)
             << " value instead.  Defaulting to " << kNullGuidText << ".";
    return Guid();
}

QString JsonReader::readString(const QString& name)
{
    const Field found = findField(name);
    if (found.value.isString())
        return found.value.toString();
    if (!found.value.isNull())
        VLOG << "Expected \"" << name << "\" to be a JSON string value but it is a JSON " << kindName(found.value)
             << " value instead.  Defaulting to \"\".";
    return QString();
}

Transportable* JsonReader::readObject(const QString& name)
{
    const Field found = findField(name);
    const QJsonValue& value = found.value;
    if (value.isNull())
        return nullptr;
    if (value.isObject())
        return readPushedEnvelope(value);
    VLOG << "Expected \"" << name << "\" to be a JSON object value but it is a JSON " << kindName(value)
         << " value instead.  Defaulting to NULL.";
    return nullptr;
}

template<class T, class Convert> int JsonReader::readArray(const QString& name, T*& values, Convert convert)
{
    values = nullptr;
    const Field found = findField(name);
    const QJsonValue& value = found.value;
    if (value.isNull())
        return 0;
    if (!value.isArray()) {
        VLOG << "Expected \"" << name << "\" to be a JSON array value but it is a JSON " << kindName(value)
             << " value instead.";
        return 0;
    }
    const QJsonArray array = value.toArray();
    const int count = array.size();
    if (count == 0)
        return 0;
    T* out = new (std::nothrow) T[size_t(count)];
    if (!out)
        return 0;
    for (int i = 0; i < count; ++i)
        out[i] = convert(fieldOf(array.at(i)), i);
    values = out;
    return count;
}

int JsonReader::readBoolArray(const QString& name, bool*& values)
{
    return readArray(name, values, [](const Field& e, int) { return e.value.isBool() && e.value.toBool(); });
}

int JsonReader::readUInt8Array(const QString& name, quint8*& values)
{
    return readArray(name, values, [](const Field& e, int) { return quint8(e.value.toInt(-1)); });
}

int JsonReader::readInt32Array(const QString& name, qint32*& values)
{
    return readArray(name, values, [&name](const Field& e, int i) {
        if (e.value.isDouble())
            return numberToInt(e.value);
        logElementNotNumber(name, i, e.value, "-2147483648");
        return std::numeric_limits<qint32>::min();
    });
}

int JsonReader::readUInt16Array(const QString& name, quint16*& values)
{
    return readArray(name, values, [&name](const Field& e, int i) {
        if (e.value.isDouble())
            return quint16(numberToInt(e.value));
        logElementNotNumber(name, i, e.value, "0");
        return quint16(0);
    });
}

int JsonReader::readUInt32Array(const QString& name, quint32*& values)
{
    constexpr quint32 kWrongElement = 0x80000000u;
    return readArray(name, values, [&name](const Field& e, int i) {
        if (e.value.isDouble())
            return quint32(numberToInt(e.value));
        logElementNotNumber(name, i, e.value, "2147483648");
        return kWrongElement;
    });
}

int JsonReader::readUInt64Array(const QString& name, quint64*& values)
{
    constexpr quint64 kWrongElement = 0x8000000000000000ull;
    return readArray(name, values, [&name](const Field& e, int i) {
        if (e.value.isDouble())
            return e.exact ? e.exactValue : numberToULongLong(e.value);
        logElementNotNumber(name, i, e.value, "9223372036854775808");
        return kWrongElement;
    });
}

int JsonReader::readStringArray(const QString& name, QString*& values)
{
    return readArray(name, values, [&name](const Field& e, int i) {
        if (e.value.isString())
            return e.value.toString();
        if (!e.value.isNull())
            logElementNotString(name, i, e.value, QString());
        return QString();
    });
}

int JsonReader::readStringList(const QString& name, QStringList& values)
{
    const Field found = findField(name);
    const QJsonValue& value = found.value;
    if (value.isNull())
        return 0;
    if (!value.isArray()) {
        VLOG << "Expected \"" << name << "\" to be a JSON array value but it is a JSON " << kindName(value)
             << " value instead.";
        return 0;
    }
    const QJsonArray array = value.toArray();
    for (int i = 0; i < array.size(); ++i) {
        const Field element = fieldOf(array.at(i));
        if (element.value.isString()) {
            if (i < values.size())
                values[i] = element.value.toString();
            else
                values.append(element.value.toString());
        } else if (!element.value.isNull()) {
            logElementNotString(name, i, element.value, i < values.size() ? values.at(i) : QString());
        }
    }
    return array.size();
}

int JsonReader::readObjectArray(const QString& name, Transportable**& items)
{
    return readArray(name, items, [this, &name](const Field& e, int i) -> Transportable* {
        if (e.value.isObject())
            return readPushedEnvelope(e.value);
        if (!e.value.isNull())
            VLOG << "Expected \"" << name << "\"[" << i << "] to be a JSON object value but it is a JSON "
                 << kindName(e.value) << " value instead.  Defaulting to NULL.";
        return nullptr;
    });
}
