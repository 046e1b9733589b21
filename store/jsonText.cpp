#include "store/jsonText.h"

#include "base/log.h"

#include <QJsonDocument>
#include <deque>
#include <emmintrin.h>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The first quotation mark or backslash at or after p, or end: sixteen bytes at a time, since most of
// a document's text is inside strings.
const char* jsonQuoteOrEscape(const char* p, const char* end)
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

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char* pastJsonSpace(const char* p, const char* end)
{
    while (p < end && isJsonSpace(*p))
        ++p;
    return p;
}

const char* pastByteOrderMark(const char* p, const char* end)
{
    return end - p >= 3 && uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF ? p + 3 : p;
}

// ---------------------------------------------------------------- JsonTextScan

QString JsonTextScan::firstMemberName()
{
    m_p = pastJsonSpace(pastByteOrderMark(m_p, m_end), m_end);
    if (!take('{'))
        return QString();
    m_p = pastJsonSpace(m_p, m_end);
    QString name;
    if (!at('"') || !readString(&name))
        return QString();
    return name;
}

bool JsonTextScan::readString(QString* out)
{
    ++m_p;
    for (;;) {
        const char* run = m_p;
        m_p = jsonQuoteOrEscape(m_p, m_end);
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

bool JsonTextScan::take(char c)
{
    if (!at(c))
        return false;
    ++m_p;
    return true;
}

int JsonTextScan::hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// ---------------------------------------------------------------- repeated member names

namespace {

// An object with more names than this looks them up in a set of its own rather than one by one.
constexpr size_t kNamesLookedThrough = 32;

// The first byte at or after p that opens or closes a container or a string or separates members, or end:
// sixteen bytes at a time, as numbers and space between them need no look of their own.
const char* toStructural(const char* p, const char* end)
{
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i openObject = _mm_set1_epi8('{');
    const __m128i closeObject = _mm_set1_epi8('}');
    const __m128i openArray = _mm_set1_epi8('[');
    const __m128i closeArray = _mm_set1_epi8(']');
    while (end - p >= 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, quote), _mm_cmpeq_epi8(b, comma)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, openObject), _mm_cmpeq_epi8(b, closeObject)),
                _mm_or_si128(_mm_cmpeq_epi8(b, openArray), _mm_cmpeq_epi8(b, closeArray))));
        if (const int hits = _mm_movemask_epi8(hit))
            return p + __builtin_ctz(unsigned(hits));
        p += 16;
    }
    while (p < end && *p != '"' && *p != ',' && *p != '{' && *p != '}' && *p != '[' && *p != ']')
        ++p;
    return p;
}

// Follows the containers of the text and the member names of each open object. It reads only what tells
// a name from a value (brackets, commas, strings); whatever else is wrong with the text is the parser's.
class NameScan {
public:
    explicit NameScan(const QByteArray& text)
        : m_begin(text.constData())
        , m_p(text.constData())
        , m_end(text.constData() + text.size())
    {
    }

    bool run(QJsonParseError* error)
    {
        m_p = pastByteOrderMark(m_p, m_end);
        for (;;) {
            m_p = toStructural(m_p, m_end);
            if (m_p >= m_end)
                break;
            const char c = *m_p;
            if (c == '{' || c == '[') {
                if (m_frames.size() >= size_t(kMaxJsonNesting))
                    return refuse(error, QJsonParseError::DeepNesting, m_p);
                m_frames.push_back({ c == '{', c == '{', m_names.size(), nullptr });
                ++m_p;
            } else if (c == '}' || c == ']') {
                if (m_frames.empty())
                    return true;
                m_names.resize(m_frames.back().firstName);
                m_frames.pop_back();
                ++m_p;
            } else if (c == ',') {
                if (!m_frames.empty() && m_frames.back().object)
                    m_frames.back().wantName = true;
                ++m_p;
            } else if (c == '"') {
                const char* open = m_p;
                Frame* object = !m_frames.empty() && m_frames.back().object && m_frames.back().wantName
                    ? &m_frames.back()
                    : nullptr;
                std::string_view name;
                if (!readString(object != nullptr, name))
                    return true;
                if (object) {
                    object->wantName = false;
                    if (!addName(*object, name))
                        return refuse(error, QJsonParseError::IllegalValue, open);
                }
            }
        }
        return true;
    }

private:
    struct Frame {
        bool object;
        bool wantName;
        size_t firstName; // in m_names
        std::unique_ptr<std::unordered_set<std::string_view>> many;
    };

    bool refuse(QJsonParseError* error, QJsonParseError::ParseError kind, const char* at) const
    {
        if (error) {
            error->error = kind;
            error->offset = int(at - m_begin);
        }
        return false;
    }

    // At the opening quotation mark: past the closing one. A name that holds escapes is decoded, so that
    // two spellings of one name are one name.
    bool readString(bool isName, std::string_view& name)
    {
        const char* close = jsonQuoteOrEscape(m_p + 1, m_end);
        if (close >= m_end)
            return false;
        if (*close == '"') {
            name = std::string_view(m_p + 1, size_t(close - m_p - 1));
            m_p = close + 1;
            return true;
        }
        JsonTextScan scan(m_p, m_end);
        QString decoded;
        if (!scan.readString(isName ? &decoded : nullptr))
            return false;
        m_p = scan.position();
        if (isName) {
            m_decoded.push_back(decoded.toUtf8().toStdString());
            name = m_decoded.back();
        }
        return true;
    }

    bool addName(Frame& frame, std::string_view name)
    {
        if (frame.many)
            return frame.many->insert(name).second;
        for (size_t i = frame.firstName; i < m_names.size(); ++i)
            if (m_names[i] == name)
                return false;
        m_names.push_back(name);
        if (m_names.size() - frame.firstName > kNamesLookedThrough)
            frame.many = std::make_unique<std::unordered_set<std::string_view>>(
                m_names.begin() + std::ptrdiff_t(frame.firstName), m_names.end());
        return true;
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    std::vector<Frame> m_frames;
    std::vector<std::string_view> m_names; // of the open objects, each object's after its parent's
    std::deque<std::string> m_decoded; // the names that held escapes, decoded
};

} // namespace

bool isAcceptableJsonText(const QByteArray& text, QJsonParseError* error)
{
    return NameScan(text).run(error);
}

QJsonDocument parsedJson(const QByteArray& text, QJsonParseError* error)
{
    QJsonParseError own {};
    QJsonParseError* e = error ? error : &own;
    if (!isAcceptableJsonText(text, e)) {
        VLOG << "JSON text refused: "
             << (e->error == QJsonParseError::DeepNesting ? "nested too deep" : "an object repeats a member name")
             << " at offset " << e->offset;
        return QJsonDocument();
    }
    return QJsonDocument::fromJson(text, e);
}
