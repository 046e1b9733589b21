#include "store/jsontransporter.h"

#include "base/log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QVariant>
#include <charconv>
#include <emmintrin.h>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Output is handed to the file in chunks of about this size.
constexpr int kWriteChunkBytes = 64 * 1024;
// The shortest decimal text of an integer above the signed 64-bit range has this many digits.
constexpr int kMinBigIntegerDigits = 19;
constexpr int kMaxBigIntegerDigits = 20;
// The JSON parser refuses deeper nesting than this, so the scan never needs more.
constexpr int kMaxScanDepth = 1100;
// Every recorded big integer keeps its own copy of its path: a long member name over many numbers
// must not turn a small file into gigabytes. Longer paths and numbers past the total budget keep
// the parser's double.
constexpr int kMaxBigIntegerPathChars = 4096;
constexpr qint64 kMaxBigIntegerPathTotalChars = 16 * 1024 * 1024;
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

// The bounds on recorded integers count the length of each number's path written out with one part per
// object member ("<name length>:<name>") or array element ("#<index>;"), as it was once stored.
int decimalDigits(qint64 value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

qint64 memberPartChars(int nameUnits)
{
    return decimalDigits(nameUnits) + 1 + nameUnits;
}

qint64 elementPartChars(int index)
{
    return decimalDigits(index) + 2;
}

// The first quotation mark or backslash at or after p, or end: sixteen bytes at a time, since most of
// a document's text is inside strings.
const char* toQuoteOrEscape(const char* p, const char* end)
{
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i escape = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, escape)));
        if (hits)
            return p + __builtin_ctz(unsigned(hits));
        p += 16;
    }
    while (p < end && *p != '"' && *p != '\\')
        ++p;
    return p;
}

// A minimal scan of JSON text that the parser has already accepted: the first member name of the
// top-level object, and the integers that the parser could hold only as doubles.
class TextScan {
public:
    explicit TextScan(const QByteArray& text)
        : m_p(text.constData())
        , m_end(text.constData() + text.size())
    {
    }
    TextScan(const char* p, const char* end)
        : m_p(p)
        , m_end(end)
    {
    }

    QString firstMemberName()
    {
        skipByteOrderMark();
        skipSpace();
        if (!take('{'))
            return QString();
        skipSpace();
        QString name;
        if (!at('"') || !readString(&name))
            return QString();
        return name;
    }

    // One pass over the text with a stack of the open containers; nothing is decoded or stored except
    // for the numbers that need it and the containers on their way.
    // Nothing past stopAt is a big integer.
    void collectBigIntegers(JsonBigIntegers& into, const char* stopAt)
    {
        skipByteOrderMark();
        m_stack.clear();
        for (;;) {
            skipSpace();
            if (m_p >= m_end || m_p >= stopAt || int(m_stack.size()) > kMaxScanDepth)
                return;
            const char c = *m_p;
            bool valueDone = true;
            if (c == '{' || c == '[') {
                ++m_p;
                Level level;
                level.array = c == '[';
                if (m_stack.empty()) {
                    level.node = JsonBigIntegers::kRootNode;
                } else {
                    const Level& parent = m_stack.back();
                    level.keyAt = parent.array ? nullptr : parent.keyAt;
                    level.index = parent.array ? parent.index : -1;
                }
                // The level keeps its own place in the parent; keyAt and index then follow its children.
                level.ownKeyAt = level.keyAt;
                level.ownIndex = level.index;
                level.keyAt = nullptr;
                level.index = 0;
                m_stack.push_back(level);
                skipSpace();
                if (take(level.array ? ']' : '}')) {
                    m_stack.pop_back();
                } else {
                    if (!level.array && !readMemberKey(m_stack.back()))
                        return;
                    valueDone = false;
                }
            } else if (c == '"') {
                if (!readString(nullptr))
                    return;
            } else if (!scanNumber(into)) {
                return;
            }
            if (!valueDone)
                continue;
            // After a value: the next member or element, or the end of one or more containers.
            for (;;) {
                if (m_stack.empty())
                    return;
                skipSpace();
                Level& top = m_stack.back();
                if (take(',')) {
                    if (top.array)
                        ++top.index;
                    else if (!readMemberKey(top))
                        return;
                    break;
                }
                if (!take(top.array ? ']' : '}'))
                    return;
                m_stack.pop_back();
            }
        }
    }

private:
    bool at(char c) const { return m_p < m_end && *m_p == c; }
    bool take(char c)
    {
        if (!at(c))
            return false;
        ++m_p;
        return true;
    }
    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }
    void skipByteOrderMark()
    {
        if (m_end - m_p >= 3 && uchar(m_p[0]) == 0xEF && uchar(m_p[1]) == 0xBB && uchar(m_p[2]) == 0xBF)
            m_p += 3;
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // At the opening quotation mark; decodes into out when given.
    bool readString(QString* out)
    {
        ++m_p;
        for (;;) {
            const char* run = m_p;
            m_p = toQuoteOrEscape(m_p, m_end);
            if (out && m_p > run)
                out->append(QString::fromUtf8(run, int(m_p - run)));
            if (m_p >= m_end)
                return false;
            if (*m_p++ == '"')
                return true;
            if (m_p >= m_end)
                return false;
            const char escape = *m_p++;
            QChar decoded;
            switch (escape) {
            case 'b':
                decoded = QChar(0x08);
                break;
            case 'f':
                decoded = QChar(0x0C);
                break;
            case 'n':
                decoded = QChar(0x0A);
                break;
            case 'r':
                decoded = QChar(0x0D);
                break;
            case 't':
                decoded = QChar(0x09);
                break;
            case 'u': {
                if (m_end - m_p < 4)
                    return false;
                ushort unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexDigit(m_p[i]);
                    if (digit < 0)
                        return false;
                    unit = ushort(unit << 4 | digit);
                }
                m_p += 4;
                decoded = QChar(unit);
                break;
            }
            default:
                decoded = QLatin1Char(escape);
                break;
            }
            if (out)
                out->append(decoded);
        }
    }

    struct Level {
        bool array = false;
        quint32 node = JsonBigIntegers::kNoNode; // made only when an exact integer lies below
        bool tooLong = false;
        qint64 pathChars = 0;
        const char* ownKeyAt = nullptr; // the member name (at its quotation mark) in the parent object
        int ownIndex = -1; // or the element index in the parent array
        const char* keyAt = nullptr; // the current member's name
        int index = 0; // or the current element's index
    };

    bool readMemberKey(Level& level)
    {
        skipSpace();
        if (!at('"'))
            return false;
        level.keyAt = m_p;
        if (!readString(nullptr))
            return false;
        skipSpace();
        return take(':');
    }

    // A member name's key and its length in UTF-16 units. Plain ASCII names are keyed straight from the
    // text; others are decoded first.
    struct MemberKey {
        quint64 key = 0;
        int units = 0;
    };
    MemberKey memberKey(const char* at)
    {
        const char* first = at + 1;
        const char* p = first;
        while (p < m_end && *p != '"' && *p != '\\' && uchar(*p) < 0x80)
            ++p;
        if (p < m_end && *p == '"')
            return { JsonBigIntegers::latin1NameKey(first, int(p - first)), int(p - first) };
        TextScan scan(at, m_end);
        QString name;
        scan.readString(&name);
        return { JsonBigIntegers::nameKey(name), name.size() };
    }

    // Makes the nodes down to the innermost open container; false when the path there is too long.
    bool makeNodes(JsonBigIntegers& into)
    {
        size_t first = m_stack.size();
        while (first > 0 && m_stack[first - 1].node == JsonBigIntegers::kNoNode && !m_stack[first - 1].tooLong)
            --first;
        if (first == 0 || m_stack[first - 1].tooLong)
            return false; // the root always has its node, so this is a path already too long
        for (size_t i = first; i < m_stack.size(); ++i) {
            Level& level = m_stack[i];
            const Level& parent = m_stack[i - 1];
            const MemberKey name = level.ownKeyAt ? memberKey(level.ownKeyAt) : MemberKey();
            level.pathChars
                = parent.pathChars + (level.ownKeyAt ? memberPartChars(name.units) : elementPartChars(level.ownIndex));
            if (level.pathChars > kMaxBigIntegerPathChars) {
                level.tooLong = true;
                return false;
            }
            level.node = into.addChild(parent.node, level.ownKeyAt ? -1 : level.ownIndex, name.key);
        }
        return true;
    }

    bool scanNumber(JsonBigIntegers& into)
    {
        const char* token = m_p;
        while (m_p < m_end && *m_p != ',' && *m_p != ']' && *m_p != '}' && *m_p != ' ' && *m_p != '\t' && *m_p != '\n'
            && *m_p != '\r')
            ++m_p;
        if (m_p == token)
            return false;
        const int digits = int(m_p - token);
        if (digits < kMinBigIntegerDigits || digits > kMaxBigIntegerDigits || token[0] == '-' || m_stack.empty())
            return true;
        quint64 value = 0;
        const auto parsed = std::from_chars(token, m_p, value);
        if (parsed.ec != std::errc() || parsed.ptr != m_p || value <= quint64(std::numeric_limits<qint64>::max()))
            return true;
        if (!makeNodes(into))
            return true;
        const Level& top = m_stack.back();
        const MemberKey name = top.array ? MemberKey() : memberKey(top.keyAt);
        const qint64 pathChars = top.pathChars + (top.array ? elementPartChars(top.index) : memberPartChars(name.units));
        if (pathChars > kMaxBigIntegerPathChars || m_recordedChars + pathChars > kMaxBigIntegerPathTotalChars)
            return true;
        m_recordedChars += pathChars;
        into.addValue(top.node, top.array ? top.index : -1, name.key, value);
        return true;
    }

    const char* m_p;
    const char* m_end;
    qint64 m_recordedChars = 0;
    std::vector<Level> m_stack;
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

// ---------------------------------------------------------------- JsonBigIntegers

namespace {

quint64 nameSeed()
{
    static const quint64 seed = QRandomGenerator::system()->generate64() | 1;
    return seed;
}

inline quint64 mix64(quint64 h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

inline quint64 addUnit(quint64 h, ushort unit)
{
    return (h ^ unit) * 0x100000001B3ull;
}

} // namespace

quint64 JsonBigIntegers::nameKey(const QChar* units, int size)
{
    quint64 h = nameSeed();
    for (int i = 0; i < size; ++i)
        h = addUnit(h, units[i].unicode());
    return mix64(h ^ quint64(size)) | 1; // never 0, the elements' key
}

quint64 JsonBigIntegers::latin1NameKey(const char* bytes, int size)
{
    quint64 h = nameSeed();
    for (int i = 0; i < size; ++i)
        h = addUnit(h, uchar(bytes[i]));
    return mix64(h ^ quint64(size)) | 1;
}

size_t JsonBigIntegers::hashOf(quint32 parent, int index, quint64 name)
{
    // A full 64-bit mix, so that the low bits used for the slot depend on every input bit.
    return size_t(mix64((quint64(parent) << 32 | quint32(index)) ^ (name * 0x9E3779B97F4A7C15ull)));
}

// The slot holding the key, or the free slot where it would go.
size_t JsonBigIntegers::slotOf(quint32 parent, int index, quint64 name) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hashOf(parent, index, name) & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.parent == kNoNode || (slot.parent == parent && slot.index == index && slot.name == name))
            return i;
    }
}

const JsonBigIntegers::Entry* JsonBigIntegers::findKey(quint32 parent, int index, quint64 name) const
{
    if (parent == kNoNode || m_count == 0)
        return nullptr;
    const Slot& slot = m_slots[slotOf(parent, index, name)];
    return slot.parent == kNoNode ? nullptr : &slot.entry;
}

quint32 JsonBigIntegers::childOf(quint32 parent, int index, const QString& name) const
{
    if (parent == kNoNode || m_count == 0)
        return kNoNode;
    const Entry* entry = find(parent, index, name);
    return entry ? entry->child : kNoNode;
}

JsonBigIntegers::Entry& JsonBigIntegers::entryFor(quint32 parent, int index, quint64 name)
{
    // At most half full, so a probe ends soon at a free slot.
    if (2 * (m_count + 1) > m_slots.size()) {
        std::vector<Slot> old(std::max<size_t>(64, m_slots.size() * 2));
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.parent != kNoNode)
                m_slots[slotOf(slot.parent, slot.index, slot.name)] = slot;
    }
    Slot& slot = m_slots[slotOf(parent, index, name)];
    if (slot.parent == kNoNode) {
        slot.parent = parent;
        slot.index = index;
        slot.name = name;
        ++m_count;
    }
    return slot.entry;
}

quint32 JsonBigIntegers::addChild(quint32 parent, int index, quint64 name)
{
    // A repeated member name shares the node, as each path once kept its own numbers.
    Entry& entry = entryFor(parent, index, name);
    if (entry.child == kNoNode)
        entry.child = m_nextNode++;
    return entry.child;
}

void JsonBigIntegers::addValue(quint32 parent, int index, quint64 name, quint64 value)
{
    Entry& entry = entryFor(parent, index, name);
    entry.hasValue = true;
    entry.value = value;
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
    const QByteArray text = file.size() > kMaxJsonFileBytes ? QByteArray() : file.readAll();
    const bool tooLarge = file.size() > kMaxJsonFileBytes || text.size() > kMaxJsonFileBytes;
    file.close();
    QJsonParseError error {};
    QJsonDocument document;
    if (tooLarge)
        error.error = QJsonParseError::DocumentTooLarge;
    else
        document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        VLOG << "Failed to parse Json contents of \"" << path << "\".  " << error.errorString();
        return;
    }
    m_stack = std::make_unique<std::vector<Frame>>();
    if (document.isObject()) {
        m_rootName = TextScan(text).firstMemberName();
        m_stack->emplace_back(document.object(), JsonBigIntegers::kRootNode);
    } else if (document.isArray()) {
        m_stack->emplace_back(document.array(), JsonBigIntegers::kRootNode);
    }
    if (const int runsEnd = longDigitRunsEnd(text))
        TextScan(text).collectBigIntegers(m_bigIntegers, text.constData() + runsEnd);
}

JsonReader::~JsonReader() = default;

quint32 JsonReader::currentNode() const
{
    if (m_bigIntegers.isEmpty() || !m_stack || m_stack->empty())
        return JsonBigIntegers::kNoNode;
    return m_stack->back().node;
}

quint64 JsonReader::toUInt64(const JsonBigIntegers::Entry* exact, const QJsonValue& value) const
{
    // The parser's double must be this very literal; a repeated member name may have kept another.
    if (exact && exact->hasValue && double(exact->value) == value.toDouble())
        return exact->value;
    return value.toVariant().toULongLong();
}

QJsonValue JsonReader::findField(const QString& name)
{
    if (!m_stack)
        return QJsonValue(QJsonValue::Null);
    if (m_stack->empty()) {
        VLOG << "Cannot read a \"" << name << "\" past end of file.";
        return QJsonValue(QJsonValue::Null);
    }
    const Frame& frame = m_stack->back();
    const QJsonValue& top = frame.value;
    if (top.isObject()) {
        const QJsonObject& object = frame.object;
        const auto found = object.constFind(name);
        if (found != object.constEnd())
            return found.value();
        VLOG << "Did not find \"" << name << "\" field of " << currentTypeName() << " object.";
        return QJsonValue(QJsonValue::Null);
    }
    VLOG << "Cannot read a named field (\"" << name << "\") from a JSON " << kindName(top) << " value.";
    return QJsonValue(QJsonValue::Null);
}

QString JsonReader::currentTypeName() const
{
    for (auto frame = m_stack->crbegin(); frame != m_stack->crend() && frame->value.isObject(); ++frame) {
        const QJsonObject& object = frame->object;
        const auto found = object.constFind(kContentTypeKey);
        if (found != object.constEnd())
            return found.value().toString();
    }
    return QString();
}

Transportable* JsonReader::readPushedEnvelope(const QJsonValue& envelope, quint32 node)
{
    m_stack->emplace_back(envelope, node);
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
    const QJsonValue type = findField(kContentTypeKey);
    if (!type.isString()) {
        VLOG << "Defaulting to NULL.";
        return nullptr;
    }
    const QString typeName = type.toString();
    TransportLoader* loader = findLoader(typeName);
    if (!loader) {
        VLOG << "Did not find loader class for \"" << typeName << "\" defaulting to NULL.";
        return nullptr;
    }
    const QJsonValue content = findField(kContentKey);
    if (!content.isObject()) {
        VLOG << "Expected \"" << kContentKey << "\" to be a JSON object value but it is a JSON " << kindName(content)
             << " value instead.  " << typeName << " defaulting to NULL.";
        return nullptr;
    }
    m_stack->emplace_back(content, m_bigIntegers.childOf(currentNode(), -1, kContentKey));
    Transportable* item = loader->load(*this);
    m_stack->pop_back();
    return item;
}

bool JsonReader::readBool(const QString& name)
{
    const QJsonValue value = findField(name);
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
    return quint8(findField(name).toInt(-1));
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

} // namespace

qint32 JsonReader::readInt32(const QString& name)
{
    const QJsonValue value = findField(name);
    if (value.isDouble())
        return value.toVariant().toInt();
    if (m_stack)
        logNotNumber(name, value, "-2147483648");
    return std::numeric_limits<qint32>::min();
}

quint16 JsonReader::readUInt16(const QString& name)
{
    const QJsonValue value = findField(name);
    if (value.isDouble())
        return quint16(value.toVariant().toInt());
    if (m_stack)
        logNotNumber(name, value, "65535");
    return std::numeric_limits<quint16>::max();
}

quint32 JsonReader::readUInt32(const QString& name)
{
    const QJsonValue value = findField(name);
    if (value.isDouble())
        return value.toVariant().toUInt();
    if (m_stack)
        logNotNumber(name, value, "4294967295");
    return std::numeric_limits<quint32>::max();
}

quint64 JsonReader::readUInt64(const QString& name)
{
    const quint32 node = currentNode();
    const QJsonValue value = findField(name);
    if (value.isDouble())
        return toUInt64(m_bigIntegers.find(node, -1, name), value);
    if (m_stack)
        logNotNumber(name, value, "18446744073709551615");
    return std::numeric_limits<quint64>::max();
}

Guid JsonReader::readUuid(const QString& name)
{
    // Longer texts are no identifier in any form; shorter ones of a wrong length give the null Guid.
    constexpr int kMaxUuidTextChars = 39;
    const QJsonValue value = findField(name);
    if (value.isString()) {
        const QString text = value.toString();
        if (text.size() <= kMaxUuidTextChars)
            return guidFromString(text);
        VLOG << "Expected \"" << name << "\" to contain a UUID string but it is \"" << text
             << "\" instead.  Defaulting to " << kNullGuidText << ".";
        return Guid();
    }
    if (!m_stack)
        return Guid();
    if (value.isNull())
        VLOG << "Expected \"" << name
             << "\" to be a UUID string value but it is a JSON null value instead.  Defaulting to " << kNullGuidText
             << ".";
    else
        VLOG << "Expected \"" << name << "\" to be a JSON string value but it is a JSON " << kindName(value)
             << " value instead.  Defaulting to " << kNullGuidText << ".";
    return Guid();
}

QString JsonReader::readString(const QString& name)
{
    const QJsonValue value = findField(name);
    if (value.isString())
        return value.toString();
    if (!value.isNull())
        VLOG << "Expected \"" << name << "\" to be a JSON string value but it is a JSON " << kindName(value)
             << " value instead.  Defaulting to \"\".";
    return QString();
}

Transportable* JsonReader::readObject(const QString& name)
{
    const quint32 node = m_bigIntegers.childOf(currentNode(), -1, name);
    const QJsonValue value = findField(name);
    if (value.isNull())
        return nullptr;
    if (value.isObject())
        return readPushedEnvelope(value, node);
    VLOG << "Expected \"" << name << "\" to be a JSON object value but it is a JSON " << kindName(value)
         << " value instead.  Defaulting to NULL.";
    return nullptr;
}

template<class T, class Convert> int JsonReader::readArray(const QString& name, T*& values, Convert convert)
{
    values = nullptr;
    const QJsonValue value = findField(name);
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
        out[i] = convert(array.at(i), i);
    values = out;
    return count;
}

int JsonReader::readBoolArray(const QString& name, bool*& values)
{
    return readArray(name, values, [](const QJsonValue& e, int) { return e.isBool() && e.toBool(); });
}

int JsonReader::readUInt8Array(const QString& name, quint8*& values)
{
    return readArray(name, values, [](const QJsonValue& e, int) { return quint8(e.toInt(-1)); });
}

int JsonReader::readInt32Array(const QString& name, qint32*& values)
{
    return readArray(name, values, [&name](const QJsonValue& e, int i) {
        if (e.isDouble())
            return qint32(e.toVariant().toInt());
        logElementNotNumber(name, i, e, "-2147483648");
        return std::numeric_limits<qint32>::min();
    });
}

int JsonReader::readUInt16Array(const QString& name, quint16*& values)
{
    return readArray(name, values, [&name](const QJsonValue& e, int i) {
        if (e.isDouble())
            return quint16(e.toVariant().toInt());
        logElementNotNumber(name, i, e, "0");
        return quint16(0);
    });
}

int JsonReader::readUInt32Array(const QString& name, quint32*& values)
{
    constexpr quint32 kWrongElement = 0x80000000u;
    return readArray(name, values, [&name](const QJsonValue& e, int i) {
        if (e.isDouble())
            return quint32(e.toVariant().toInt());
        logElementNotNumber(name, i, e, "2147483648");
        return kWrongElement;
    });
}

int JsonReader::readUInt64Array(const QString& name, quint64*& values)
{
    constexpr quint64 kWrongElement = 0x8000000000000000ull;
    const quint32 node = m_bigIntegers.childOf(currentNode(), -1, name);
    return readArray(name, values, [this, &name, node](const QJsonValue& e, int i) {
        if (e.isDouble())
            return toUInt64(m_bigIntegers.find(node, i, QString()), e);
        logElementNotNumber(name, i, e, "9223372036854775808");
        return kWrongElement;
    });
}

int JsonReader::readStringArray(const QString& name, QString*& values)
{
    return readArray(name, values, [&name](const QJsonValue& e, int i) {
        if (e.isString())
            return e.toString();
        if (!e.isNull())
            logElementNotString(name, i, e, QString());
        return QString();
    });
}

int JsonReader::readStringList(const QString& name, QStringList& values)
{
    const QJsonValue value = findField(name);
    if (value.isNull())
        return 0;
    if (!value.isArray()) {
        VLOG << "Expected \"" << name << "\" to be a JSON array value but it is a JSON " << kindName(value)
             << " value instead.";
        return 0;
    }
    const QJsonArray array = value.toArray();
    for (int i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        if (element.isString()) {
            if (i < values.size())
                values[i] = element.toString();
            else
                values.append(element.toString());
        } else if (!element.isNull()) {
            logElementNotString(name, i, element, i < values.size() ? values.at(i) : QString());
        }
    }
    return array.size();
}

int JsonReader::readObjectArray(const QString& name, Transportable**& items)
{
    const quint32 node = m_bigIntegers.childOf(currentNode(), -1, name);
    return readArray(name, items, [this, &name, node](const QJsonValue& e, int i) -> Transportable* {
        if (e.isObject())
            return readPushedEnvelope(e, m_bigIntegers.childOf(node, i, QString()));
        if (!e.isNull())
            VLOG << "Expected \"" << name << "\"[" << i << "] to be a JSON object value but it is a JSON "
                 << kindName(e) << " value instead.  Defaulting to NULL.";
        return nullptr;
    });
}
