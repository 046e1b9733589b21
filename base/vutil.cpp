/*
 * Converts between clock readings and 100-ns counts, UTF-8 and wide text, and codes and display
 * names. Microseconds are read from the system, and the millisecond and 100-ns values derive from
 * them, as does the timer clock unless a replacement is set. In each UTF-8 direction the length
 * function and the converter share the same per-character helpers, so they agree on what a bad
 * character becomes. Mutable state shared by the process is the timer clock, the wide scratch
 * buffer and the two codec settings.
 */
#include "base/vutil.h"

#include <algorithm>

#include <QLocale>
#include <QObject>
#include <QRegularExpression>
#include <QSysInfo>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <sys/time.h>

namespace {
// Null selects the real clock. Atomic because timer threads may read it while a test replaces it.
std::atomic<int64_t (*)()> g_timerClock { nullptr };

constexpr int kMillisPerDay = 86400000;
constexpr uint32_t kReplacementChar = 0xFFFD;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// One character longer than the copy limit, which leaves room for the terminator. There is one
// buffer for the whole process, so each copy replaces the text before it.
wchar_t g_wideScratch[kWideScratchChars + 1] = {};
std::atomic<int> g_cameraCodecType { kVideoCodecVp8 };
std::atomic<int> g_screenShareCodec { kVideoCodecVp8 };

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A character that UTF-8 cannot carry (surrogate, beyond U+10FFFF) travels as U+FFFD.
uint32_t encodableChar(wchar_t c)
{
    const uint32_t u = uint32_t(c);
    if (u > kMaxCodePoint || (u >= 0xD800 && u <= 0xDFFF))
        return kReplacementChar;
    return u;
}

// Expects a value that encodableChar has passed; anything from 0x10000 up counts as 4 bytes.
int utf8Bytes(uint32_t u)
{
    return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
}

// Fills from the last byte back, six bits at a time, so what is left of u at the end fits beside
// the lead byte's marker. U+20AC needs 3 bytes: 0xAC, then 0x82, then 0xE0 | 2 = 0xE2. No
// terminator is written.
void putUtf8(uint32_t u, char* out)
{
    const int n = utf8Bytes(u);
    if (n == 1) {
        out[0] = char(u);
        return;
    }
    static const uint8_t kLead[5] = { 0, 0, 0xC0, 0xE0, 0xF0 };
    for (int i = n - 1; i > 0; --i) {
        out[i] = char(0x80 | (u & 0x3F));
        u >>= 6;
    }
    out[0] = char(kLead[n] | u);
}

// Decodes one character from bytes[*pos .. n); a malformed sequence yields U+FFFD and consumes one byte.
// Answers false at the end of the input or at a 0 byte.
bool nextUtf8Char(const char* bytes, int n, int* pos, uint32_t* out)
{
    if (*pos >= n)
        return false;
    const uint8_t b0 = uint8_t(bytes[*pos]);
    if (b0 == 0)
        return false;
    // Stays 0 for a byte that cannot start a character, such as a stray continuation byte, and so
    // fails the check below.
    int len = 0;
    uint32_t u = 0;
    uint32_t minimum = 0;
    if (b0 < 0x80) {
        *out = b0;
        ++*pos;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, u = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, u = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, u = b0 & 0x07, minimum = 0x10000;
    }
    // A sequence that runs past n is malformed too, and the test keeps the loop from reading
    // beyond the input.
    bool ok = len > 0 && *pos + len <= n;
    for (int i = 1; ok && i < len; ++i) {
        const uint8_t b = uint8_t(bytes[*pos + i]);
        ok = (b & 0xC0) == 0x80;
        u = (u << 6) | (b & 0x3F);
    }
    // The minimum rejects overlong forms: 0xC0 0x80 decodes to 0, below 0x80, so each of its two
    // bytes becomes its own U+FFFD.
    if (!ok || u < minimum || u > kMaxCodePoint || (u >= 0xD800 && u <= 0xDFFF)) {
        *out = kReplacementChar;
        ++*pos;
        return true;
    }
    *out = u;
    *pos += len;
    return true;
}
} // namespace

// Reads the wall clock, which can jump when the system time is set; 0 means the reading failed.
int64_t currentTimeMicros()
{
    timeval tv {};
    if (gettimeofday(&tv, nullptr) != 0)
        return 0;
    return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

int64_t currentTimeMillis()
{
    return currentTimeMicros() / 1000;
}

int64_t timerNowMs()
{
    // Loaded once, so the pointer tested is the pointer called even if another thread resets it in
    // between.
    if (auto clock = g_timerClock.load(std::memory_order_acquire))
        return clock();
    return currentTimeMillis();
}

void setTimerClockForTest(int64_t (*clock)())
{
    g_timerClock.store(clock, std::memory_order_release);
}

int64_t fileTimeNow()
{
    // One microsecond is ten units of 100 ns.
    return currentTimeMicros() * 10 + kFileTimeOf1970;
}

QDateTime fileTimeToDateTime(int64_t count)
{
    // A count below zero lies before 1601 and cannot be a file time; servers send the u64 as it is, so
    // the top half of its range lands here, and subtracting the epoch would overflow.
    if (count < 0)
        return QDateTime();
    // The division drops whatever is finer than a millisecond, so a count does not always survive
    // the way there and back.
    return QDateTime::fromMSecsSinceEpoch((count - kFileTimeOf1970) / kFileTimeUnitsPerMs);
}

int64_t dateTimeToFileTime(const QDateTime& dateTime)
{
    // A date before 1601 or after the last count (in the year 30828) gives the nearest end of the range:
    // the product would overflow.
    constexpr int64_t kFirstMs = -kFileTimeOf1970 / kFileTimeUnitsPerMs;
    // Dividing before the clamp keeps the final product and sum within INT64_MAX. At the lower end
    // the result is exactly 0, so no negative count is produced.
    constexpr int64_t kLastMs = (INT64_MAX - kFileTimeOf1970) / kFileTimeUnitsPerMs;
    const int64_t ms = std::clamp<int64_t>(dateTime.toMSecsSinceEpoch(), kFirstMs, kLastMs);
    return ms * kFileTimeUnitsPerMs + kFileTimeOf1970;
}

int64_t systemTimeToFileTime(
    int year, int month, int /*dayOfWeek*/, int day, int hour, int minute, int second, int millisecond)
{
    static const int kDaysBefore[2][12] = { { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 },
        { 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335 } };
    // 1601 opens a 400-year Gregorian cycle, so plain divisions count the leap days of the years
    // already completed. For 1970, 369 years give 369 * 365 + 92 - 3 + 0 = 134774 days, which is
    // kFileTimeOf1970 once scaled to 100-ns units.
    const int64_t years = int64_t(year) - 1601;
    int64_t days = years * 365 + years / 4 - years / 100 + years / 400;
    const int monthIndex = month < 1 ? 0 : month > 12 ? 11 : month - 1; // never index outside the table
    // The day is not range-checked and simply carries over: 32 January counts as 1 February.
    days += kDaysBefore[isLeapYear(year) ? 1 : 0][monthIndex] + (day - 1);
    const int64_t ms = days * kMillisPerDay + ((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    return ms * kFileTimeUnitsPerMs;
}

QString localTimeText(const QDateTime& dateTime)
{
    // The sign is printed apart from the digits because -1800 / 3600 is 0 and would lose it; that
    // offset reads "-00:30".
    const int offset = dateTime.offsetFromUtc();
    const int absOffset = offset < 0 ? -offset : offset;
    // The C locale, as for log file names: the system locale's first use races between threads in Qt 5.
    return QLocale::c().toString(dateTime, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
        + QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', absOffset / 3600, (absOffset % 3600) / 60);
}

// Applies the same replacement as wstringToUtf8, so a buffer of this length plus one holds the
// whole text. Null counts as empty.
int utf8LengthOfWString(const wchar_t* wide)
{
    int total = 0;
    for (; wide && *wide; ++wide)
        total += utf8Bytes(encodableChar(*wide));
    return total;
}

int wstringToUtf8(const wchar_t* wide, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    int used = 0;
    for (; wide && *wide; ++wide) {
        const uint32_t u = encodableChar(*wide);
        const int n = utf8Bytes(u);
        // One byte stays reserved for the terminator. With size 3, a three-byte character fails 0
        // + 3 > 2 and the result is the empty string.
        if (used + n > size - 1)
            break;
        putUtf8(u, buffer + used);
        used += n;
    }
    buffer[used] = 0;
    return used;
}

int utf8ToWStringLength(const char* bytes, int n)
{
    int units = 0;
    int pos = 0;
    uint32_t u = 0;
    // A character beyond U+FFFF counts as a surrogate pair, while utf8ToWString stores it as one
    // wchar_t. The answer is therefore never below what that function writes, but the terminator
    // needs one more.
    while (bytes && nextUtf8Char(bytes, n, &pos, &u))
        units += u >= 0x10000 ? 2 : 1;
    return units;
}

int utf8ToWString(const char* bytes, int n, wchar_t* buffer, int count)
{
    if (!buffer || count <= 0)
        return 0;
    int written = 0;
    int pos = 0;
    uint32_t u = 0;
    // The room is tested first, so decoding stops with the last place kept for the terminator.
    while (written < count - 1 && bytes && nextUtf8Char(bytes, n, &pos, &u))
        buffer[written++] = wchar_t(u);
    buffer[written] = 0;
    return written;
}

QString qStringFromWide(const wchar_t* wide)
{
    if (!wide)
        return QString();
    return QString::fromWCharArray(wide);
}

// The size counts wide characters, not bytes, and includes the terminator.
int formatWide(wchar_t* buffer, size_t size, const wchar_t* format, ...)
{
    if (!buffer || size == 0)
        return 0;
    // The zero fill and the extra element terminate the copy even when wcsncpy fills all 511
    // characters. A null format stays empty and prints nothing.
    wchar_t localFormat[kMaxWideFormatChars + 1] = {};
    if (format)
        std::wcsncpy(localFormat, format, kMaxWideFormatChars);
    va_list args;
    va_start(args, format);
    const int rc = std::vswprintf(buffer, size, localFormat, args);
    va_end(args);
    buffer[size - 1] = 0; // a cut output is still terminated
    // vswprintf answers a negative value when the output does not fit, not the length needed as
    // vsnprintf does, so the length is measured in the buffer. The terminator set above bounds
    // that search.
    if (rc < 0)
        return int(std::wcslen(buffer));
    return rc;
}

// The answer points into the shared buffer and holds this text only until the next call. Null
// empties it.
const wchar_t* copyToWideScratch(const wchar_t* wide)
{
    if (wide)
        std::wcsncpy(g_wideScratch, wide, kWideScratchChars);
    else
        g_wideScratch[0] = 0;
    // wcsncpy leaves no terminator when the text has 101 characters or more.
    g_wideScratch[kWideScratchChars] = 0;
    return g_wideScratch;
}

const wchar_t* wideScratch()
{
    return g_wideScratch;
}

// The buffer must come from new[] or be null, since it is released here; pointers into the old
// array are invalid afterwards. A smaller newSize cuts the content, and a negative one gives an
// empty array.
int growByteArray(char*& buffer, int kept, int newSize)
{
    if (newSize < 0)
        newSize = 0;
    // Value-initialised, so the bytes past the kept ones read as 0.
    char* grown = new char[size_t(newSize)]();
    if (buffer && kept > 0)
        std::memcpy(grown, buffer, size_t(kept < newSize ? kept : newSize));
    delete[] buffer;
    buffer = grown;
    return newSize;
}

int padNumber(char* buffer, int capacity, uint64_t value, int width)
{
    if (!buffer || capacity <= 0)
        return 0;
    size_t len = strnlen(buffer, size_t(capacity));
    // Without a terminator inside capacity the buffer counts as full, and its last character gives
    // way to the terminator.
    if (len >= size_t(capacity))
        len = size_t(capacity) - 1;
    // Digits are produced lowest first and copied out in reverse. A uint64_t has at most 20 of
    // them, and the do loop still gives value 0 its one digit.
    char digits[24];
    int ndigits = 0;
    do {
        digits[ndigits++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    // Width counts only the number, not the text already there: "ab" with value 42 and width 4
    // becomes "ab0042". With capacity 6 it ends as "ab004", the last digit having no room.
    for (int i = ndigits; i < width && len + 1 < size_t(capacity); ++i)
        buffer[len++] = '0';
    while (ndigits > 0 && len + 1 < size_t(capacity))
        buffer[len++] = digits[--ndigits];
    buffer[len] = 0;
    return int(len);
}

// Translated on each call, so the name follows the translator installed at that time. Codes
// without a case, such as 9 and 13, read as unknown.
QString platformName(int code)
{
    switch (code) {
    case 1:
    case 2:
        return QObject::tr("Windows");
    case 3:
        return QObject::tr("Linux");
    case 4:
        return QObject::tr("Mac");
    case 5:
        return QObject::tr("Windows .Net");
    case 6:
        return QObject::tr("WebOS");
    case 7:
        return QObject::tr("iOS");
    case 8:
        return QObject::tr("Android");
    case 10:
        return QObject::tr("Android Wearable");
    case 11:
        return QObject::tr("Linux Debian");
    case 12:
        return QObject::tr("Linux RPM");
    case 14:
        return QObject::tr("Oculus");
    default:
        return QObject::tr("Unknown");
    }
}

// The RPM words are tested last and win when both lists match. A name that matches neither stays
// in the Debian family.
int linuxDistroCodeFromName(const QString& prettyName)
{
    const QString name = prettyName.toLower();
    int code = kPlatformLinuxDebian;
    for (const char* word : { "ubuntu", "mint", "debian" })
        if (name.contains(QLatin1String(word)))
            code = kPlatformLinuxDebian;
    for (const char* word : { "redhat", "red hat", "fedora", "cent", "suse" })
        if (name.contains(QLatin1String(word)))
            code = kPlatformLinuxRpm;
    return code;
}

int linuxDistroCode()
{
    // The language guarantees that a function-local static is initialised once, even when several
    // threads arrive together.
    static const int code = linuxDistroCodeFromName(QSysInfo::prettyProductName());
    return code;
}

bool isWaylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE").contains(QLatin1String("wayland"), Qt::CaseInsensitive);
}

QString sslStrategyName(int strategy)
{
    switch (strategy) {
    case 0:
        return QStringLiteral("NO_SSL");
    case 1:
        return QStringLiteral("FULL_SSL_VALIDATION");
    case 2:
        return QStringLiteral("CA_VALIDATION_ONLY");
    case 3:
        return QStringLiteral("NO_VALIDATION");
    default:
        return QStringLiteral("unknown");
    }
}

// The two Chinese tags with a hyphen match in any letter case; "zh", "zh_zho" and the table codes
// must match exactly. An unlisted code comes back unchanged.
QString languageDisplayName(const QString& code)
{
    if (code == QLatin1String("zh") || code.compare(QLatin1String("zh-cn"), Qt::CaseInsensitive) == 0)
        return QObject::tr("Chinese (Simplified)");
    if (code == QLatin1String("zh_zho") || code.compare(QLatin1String("zh-tw"), Qt::CaseInsensitive) == 0)
        return QObject::tr("Chinese (Traditional)");
    // The macro only marks the names for the translation tools; the lookup happens in tr() on
    // return.
    static const struct {
        const char* code;
        const char* name;
    } kLanguages[] = {
        { "cs", QT_TRANSLATE_NOOP("QObject", "Czech") },
        { "nl", QT_TRANSLATE_NOOP("QObject", "Dutch") },
        { "en", QT_TRANSLATE_NOOP("QObject", "English") },
        { "fr", QT_TRANSLATE_NOOP("QObject", "French") },
        { "de", QT_TRANSLATE_NOOP("QObject", "German") },
        { "el", QT_TRANSLATE_NOOP("QObject", "Greek") },
        { "hu", QT_TRANSLATE_NOOP("QObject", "Hungarian") },
        { "id", QT_TRANSLATE_NOOP("QObject", "Indonesian") },
        { "it", QT_TRANSLATE_NOOP("QObject", "Italian") },
        { "ja", QT_TRANSLATE_NOOP("QObject", "Japanese") },
        { "ko", QT_TRANSLATE_NOOP("QObject", "Korean") },
        { "pl", QT_TRANSLATE_NOOP("QObject", "Polish") },
        { "pt", QT_TRANSLATE_NOOP("QObject", "Portuguese") },
        { "ru", QT_TRANSLATE_NOOP("QObject", "Russian") },
        { "es", QT_TRANSLATE_NOOP("QObject", "Spanish") },
        { "th", QT_TRANSLATE_NOOP("QObject", "Thai") },
        { "vi", QT_TRANSLATE_NOOP("QObject", "Vietnamese") },
    };
    for (const auto& language : kLanguages)
        if (code == QLatin1String(language.code))
            return QObject::tr(language.name);
    return code;
}

bool isValidEmailAddress(const QString& text)
{
    // A local object: QRegularExpression is reentrant, not thread-safe, and this runs on any thread.
    const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}\\b")),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(text.trimmed()).hasMatch();
}

QString makeSafeFileName(const QString& text)
{
    // A plain set of characters, not a pattern: the '-' stands for itself. "a:b/c.txt" becomes
    // "a_b_c.txt", with the length unchanged.
    static const QString kUnsafe = QStringLiteral(":;$%-~\\<>'@#^*()+=|[]{},/?");
    QString safe = text;
    for (QChar& c : safe)
        if (kUnsafe.contains(c))
            c = QLatin1Char('_');
    return safe;
}

// "50%&" becomes "50%25%26"; with the percent step last, the escape of '&' would itself be escaped
// to "%2526".
QString percentEncodeReserved(const QString& text)
{
    QString encoded = text;
    encoded.replace(QLatin1String("%"), QLatin1String("%25")); // first, so later escapes stay intact
    encoded.replace(QLatin1String("&"), QLatin1String("%26"));
    encoded.replace(QLatin1String("*"), QLatin1String("%2A"));
    encoded.replace(QLatin1String("?"), QLatin1String("%3F"));
    encoded.replace(QLatin1String("#"), QLatin1String("%23"));
    encoded.replace(QLatin1String("$"), QLatin1String("%24"));
    encoded.replace(QLatin1String("="), QLatin1String("%3D"));
    return encoded;
}

// Sets both codecs back to VP8 whatever the argument.
void setDefaultVideoCodecs(int /*ignored*/)
{
    g_cameraCodecType.store(kVideoCodecVp8);
    g_screenShareCodec.store(kVideoCodecVp8);
}

// Not a plain getter: each call also resets the camera and screen share settings.
int defaultVideoCodec()
{
    setDefaultVideoCodecs();
    return kVideoCodecVp8;
}

int cameraCodecType()
{
    return g_cameraCodecType.load();
}

int screenShareCodec()
{
    return g_screenShareCodec.load();
}
