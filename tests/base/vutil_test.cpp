/*
 * Runs the free functions declared in base/vutil.h against fixed inputs: clocks, file time counts,
 * local time text, UTF-8 and wide conversions, number padding, name tables and text checks.
 * Expected values are literals, or come from Qt's calendar and codecs where a second
 * implementation is available. Larger tests loop over a local table and stream the case into the
 * failure message, so one bad row is named while the rest still run. Some tests change
 * process-wide state, namely the timer clock, TZ and XDG_SESSION_TYPE, and put it back before they
 * end.
 */
#include "base/vutil.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {
int64_t fixedClock()
{
    return 123456;
}

// Sets TZ for one scope and puts the previous value back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz)
    {
        // The old value is copied into a string because the pointer from getenv may dangle once
        // setenv changes the variable. The flag tells an unset TZ from an empty one, which mean
        // different things to the C library.
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_hadOld = true;
        setenv("TZ", tz, 1);
        // The C library keeps the parsed zone, so it is told to read TZ again here and once more
        // after the old value is back.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_old;
    bool m_hadOld = false;
};
} // namespace

TEST(TimerClock, TestClockReplacesAndRestores)
{
    setTimerClockForTest(fixedClock);
    EXPECT_EQ(timerNowMs(), 123456);
    // Null brings the real clock back. Without this, later tests in the same process would still
    // read 123456.
    setTimerClockForTest(nullptr);
    // Read before timerNowMs(), so that the later reading cannot be the smaller one while the
    // system clock runs forward.
    const int64_t now = currentTimeMillis();
    EXPECT_GE(timerNowMs(), now);
    EXPECT_GT(now, int64_t(1600000000000)); // after 2020
}

TEST(FileTime, EpochConstantAndRoundTrip)
{
    const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(fileTimeToDateTime(kFileTimeOf1970), epoch);
    EXPECT_EQ(fileTimeToDateTime(kFileTimeOf1970).toMSecsSinceEpoch(), 0);
    EXPECT_EQ(dateTimeToFileTime(epoch), kFileTimeOf1970);
    // The third argument is the day of the week, 4 for Thursday, and the day of the month follows
    // it.
    EXPECT_EQ(systemTimeToFileTime(1970, 1, 4, 1, 0, 0, 0, 0), kFileTimeOf1970);

    const int64_t before = currentTimeMillis();
    const int64_t now = fileTimeNow();
    const int64_t after = currentTimeMillis();
    EXPECT_GE(now, before * kFileTimeUnitsPerMs + kFileTimeOf1970);
    // The count may hold a part below a millisecond that currentTimeMillis() drops. At 1000.7 ms
    // the offset is 10007000 units while after reads 1000, so the bound has to be 1001 ms, or
    // 10010000 units.
    EXPECT_LE(now, (after + 1) * kFileTimeUnitsPerMs + kFileTimeOf1970);

    // The date stops at whole milliseconds, the finest step of QDateTime, so the round trip must
    // give back exactly the same value.
    const QDateTime odd(QDate(2031, 7, 9), QTime(13, 14, 15, 678), Qt::UTC);
    EXPECT_EQ(fileTimeToDateTime(dateTimeToFileTime(odd)), odd);
}

// Server-supplied counts take the whole u64 range: the top half is refused, the rest converts without
// overflow, up to the largest count.
TEST(FileTime, OutOfRangeCountsAreRefused)
{
    // Zero is a valid count, the start of 1601, and must not be taken for "no date".
    EXPECT_EQ(fileTimeToDateTime(0), QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(fileTimeToDateTime(-1).isValid());
    // As a signed number this is INT64_MIN, the lowest refused count; the all-ones pattern below
    // is -1, the highest.
    EXPECT_FALSE(fileTimeToDateTime(int64_t(0x8000000000000000ULL)).isValid());
    EXPECT_FALSE(fileTimeToDateTime(int64_t(0xffffffffffffffffULL)).isValid());
    const QDateTime last = fileTimeToDateTime(INT64_MAX);
    ASSERT_TRUE(last.isValid());
    // The division drops the part below a millisecond: 9106927300854775807 units after 1970 become
    // 910692730085477 ms.
    EXPECT_EQ(last.toMSecsSinceEpoch(), (INT64_MAX - kFileTimeOf1970) / kFileTimeUnitsPerMs);
}

// Dates beyond either end of the count's range give that end, never an overflowed count.
TEST(FileTime, DatesOutsideTheRangeGiveItsEnds)
{
    // The count of the last whole millisecond: 9223372036854775807 less its part below a millisecond.
    const int64_t lastMsCount = 9223372036854770000LL;
    // Year 30000 still fits and converts exactly, while 30829 is just past the end. The last row
    // is so large that multiplying its milliseconds by 10000 would overflow, so the range has to
    // be checked before the multiplication.
    const struct {
        QDateTime date;
        int64_t count;
    } cases[] = {
        { QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC), 0 },
        { QDateTime(QDate(1600, 12, 31), QTime(23, 59), Qt::UTC), 0 },
        { QDateTime(QDate(-4000, 1, 1), QTime(0, 0), Qt::UTC), 0 },
        { QDateTime(QDate(30000, 1, 1), QTime(0, 0), Qt::UTC), 8961858144000000000LL },
        { QDateTime(QDate(30829, 1, 1), QTime(0, 0), Qt::UTC), lastMsCount },
        { QDateTime(QDate(200000, 1, 1), QTime(0, 0), Qt::UTC), lastMsCount },
        { QDateTime::fromMSecsSinceEpoch(INT64_MAX / 2, Qt::UTC), lastMsCount },
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateTimeToFileTime(c.date), c.count) << c.date.toString(Qt::ISODate).toStdString();
}

// The calendar arithmetic must agree with Qt's calendar, around leap days and century rules.
TEST(FileTime, SystemTimeAgreesWithCalendar)
{
    struct Case {
        int year, month, day, hour, minute, second, ms;
    };
    // 1900 and 2100 have no 29 February but 2000 has one. The two rows for 1900 are thus 1 ms
    // apart, and a calendar that made every fourth year a leap year would put a day between them.
    const Case cases[] = {
        { 1601, 1, 1, 0, 0, 0, 0 },
        { 1700, 3, 1, 0, 0, 0, 0 },
        { 1900, 2, 28, 23, 59, 59, 999 },
        { 1900, 3, 1, 0, 0, 0, 0 },
        { 2000, 2, 29, 12, 0, 0, 0 },
        { 2000, 3, 1, 0, 0, 0, 1 },
        { 2024, 12, 31, 23, 59, 59, 999 },
        { 2100, 3, 1, 6, 7, 8, 9 },
    };
    for (const Case& c : cases) {
        const QDateTime dt(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second, c.ms), Qt::UTC);
        // The day of the week is passed as 0 whatever the date, so the result must not depend on
        // it.
        EXPECT_EQ(
            systemTimeToFileTime(c.year, c.month, 0, c.day, c.hour, c.minute, c.second, c.ms), dateTimeToFileTime(dt))
            << dt.toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST(LocalTimeText, FormatsFieldsAndOffset)
{
    const QDate date(2024, 5, 6);
    const QTime time(7, 8, 9, 10);
    // The offset is -19800 s. Its sign is written once, and hours and minutes come from the
    // magnitude: 19800 / 3600 = 5, with 1800 s or 30 min left. Milliseconds are padded to three
    // digits, so 10 becomes .010.
    EXPECT_EQ(localTimeText(QDateTime(date, time, Qt::OffsetFromUTC, -(5 * 3600 + 30 * 60))),
        QStringLiteral("2024-05-06 07:08:09.010-05:30"));
    EXPECT_EQ(localTimeText(QDateTime(date, time, Qt::UTC)), QStringLiteral("2024-05-06 07:08:09.010+00:00"));
    EXPECT_EQ(localTimeText(QDateTime(date, time, Qt::OffsetFromUTC, 2 * 3600)),
        QStringLiteral("2024-05-06 07:08:09.010+02:00"));
}

TEST(LocalTimeText, FollowsTheProcessTimeZone)
{
    // Fixed in UTC, so the instant is the same whichever zone the process starts in.
    const int64_t instant = QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    {
        ScopedTimeZone tz("XST5:30"); // POSIX: 5 h 30 min west of UTC
        // The QDateTime is built inside the scope, so that its local time is worked out with the
        // new zone: 12:00 less 5:30 is 06:30.
        const QString text = localTimeText(QDateTime::fromMSecsSinceEpoch(instant));
        EXPECT_EQ(text, QStringLiteral("2024-01-15 06:30:00.000-05:30"));
    }
    {
        // A zero offset is written as +00:00, not as Z.
        ScopedTimeZone tz("UTC0");
        EXPECT_EQ(
            localTimeText(QDateTime::fromMSecsSinceEpoch(instant)), QStringLiteral("2024-01-15 12:00:00.000+00:00"));
    }
}

// UTF-8 and wide conversions against Qt's own codecs, for 1- to 4-byte characters.
TEST(WideText, ConversionsAgreeWithQt)
{
    const wchar_t* texts[]
        = { L"", L"abc", L"\u00fc", L"a\u20ac b", L"\U0001F600x", L"K\u00f6ln \u4e2d\u6587 \U00010348" };
    for (const wchar_t* wide : texts) {
        const QString q = QString::fromWCharArray(wide);
        const QByteArray utf8 = q.toUtf8();
        EXPECT_EQ(utf8LengthOfWString(wide), utf8.size());

        char buffer[64];
        EXPECT_EQ(wstringToUtf8(wide, buffer, sizeof buffer), utf8.size());
        // QByteArray reads up to the first 0 byte, so this also proves that the text was
        // terminated.
        EXPECT_EQ(QByteArray(buffer), utf8);

        // This length counts UTF-16 units, as QString does, while the decoder below returns wide
        // characters. For U+1F600 followed by x the two give 3 and 2, because a 32-bit wchar_t
        // needs no surrogate pair.
        EXPECT_EQ(utf8ToWStringLength(utf8.constData(), utf8.size()), q.size());
        wchar_t back[64];
        EXPECT_EQ(utf8ToWString(utf8.constData(), utf8.size(), back, 64), int(std::wcslen(wide)));
        EXPECT_EQ(std::wcscmp(back, wide), 0);
        EXPECT_EQ(qStringFromWide(wide), q);
    }
    // A null pointer gives a null QString, not merely an empty one.
    EXPECT_TRUE(qStringFromWide(nullptr).isNull());
    EXPECT_EQ(utf8LengthOfWString(nullptr), 0);
}

TEST(WideText, SmallBuffersCutAndTerminate)
{
    char buffer[8];
    // Filled with x so that a missing terminator shows up as extra text in the comparison below.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(wstringToUtf8(L"0123456789", buffer, 8), 7);
    EXPECT_STREQ(buffer, "0123456");

    // A character that no longer fits is left out whole.
    EXPECT_EQ(wstringToUtf8(L"a\u00fc\u20ac", buffer, 5), 3);
    // Of 5 bytes one is kept for the terminator. The first two characters take 1 + 2 bytes, and
    // the 3-byte euro sign would need 6 of the 4 left for text.
    EXPECT_STREQ(buffer, "a\xc3\xbc");

    wchar_t wide[4];
    // The capacity counts wide characters and includes the terminator, so 4 leaves room for 3.
    EXPECT_EQ(utf8ToWString("abcdef", 6, wide, 4), 3);
    EXPECT_EQ(std::wcscmp(wide, L"abc"), 0);
    // Decoding stops at n and at a 0 byte.
    EXPECT_EQ(utf8ToWString("ab\0cd", 5, wide, 4), 2);
    EXPECT_EQ(utf8ToWStringLength("abcdef", 2), 2);
    EXPECT_EQ(utf8ToWStringLength("ab\0cd", 5), 2);
}

TEST(WideText, MalformedUtf8NeverReadsPastN)
{
    // A lead byte whose continuation lies beyond n must not pull in the bytes after it.
    const char bytes[] = "\xe2\x82\xac";
    wchar_t wide[8];
    // A cut sequence yields one U+FFFD for each of its bytes, here 2. With all three bytes in
    // range, the same text decodes to a single euro sign.
    EXPECT_EQ(utf8ToWString(bytes, 2, wide, 8), 2);
    EXPECT_EQ(wide[0], wchar_t(0xFFFD));
    EXPECT_EQ(utf8ToWString(bytes, 3, wide, 8), 1);
    EXPECT_EQ(wide[0], wchar_t(0x20AC));
    EXPECT_EQ(utf8ToWStringLength("\xff\xc3", 2), 2);
}

TEST(WideText, FormatScratchAndGrow)
{
    wchar_t buffer[32];
    EXPECT_EQ(formatWide(buffer, 32, L"%ls-%d", L"ab", 7), 4);
    EXPECT_EQ(std::wcscmp(buffer, L"ab-7"), 0);
    wchar_t tiny[4];
    // The return value for text that does not fit is left open here; the test asks just for a
    // terminator within the four characters.
    formatWide(tiny, 4, L"%ls", L"abcdefgh");
    EXPECT_LT(std::wcslen(tiny), 4u);

    const std::wstring longText(150, L'z');
    // kWideScratchChars counts text without the terminator, so the scratch buffer has to hold one
    // more character than that.
    EXPECT_EQ(std::wcslen(copyToWideScratch(longText.c_str())), size_t(kWideScratchChars));
    EXPECT_EQ(std::wcscmp(copyToWideScratch(L"Palvek"), L"Palvek"), 0);
    EXPECT_EQ(std::wcscmp(wideScratch(), L"Palvek"), 0);

    // The second argument is the number of bytes to keep, the third the new size, which is also
    // the result. The array starts with new[] and ends with delete[], so the function must
    // allocate in the same way.
    char* bytes = new char[4] { 'a', 'b', 'c', 'd' };
    EXPECT_EQ(growByteArray(bytes, 3, 10), 10);
    EXPECT_EQ(std::memcmp(bytes, "abc", 3), 0);
    // Keeping more than the new size copies only what fits.
    EXPECT_EQ(growByteArray(bytes, 10, 2), 2);
    EXPECT_EQ(std::memcmp(bytes, "ab", 2), 0);
    delete[] bytes;
}

TEST(PadNumber, AppendsPaddedWithinCapacity)
{
    struct Case {
        const char* start;
        int capacity;
        uint64_t value;
        int width;
        const char* expected;
    };
    // The capacity includes the text already there and the terminator: after "ab" a capacity of 4
    // leaves one place, so 123 is cut to its first digit. The width covers the number alone and
    // never shortens it.
    const Case cases[] = {
        { "", 16, 42, 5, "00042" },
        { "x=", 16, 7, 0, "x=7" },
        { "", 16, 0, 0, "0" },
        { "ab", 4, 123, 0, "ab1" },
        { "", 4, 5, 6, "000" },
        { "", 32, 18446744073709551615ull, 3, "18446744073709551615" },
        { "t", 16, 123456, 3, "t123456" },
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.start);
        EXPECT_EQ(padNumber(buffer, c.capacity, c.value, c.width), int(std::strlen(c.expected)));
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST(Names, PlatformSslAndLanguageTables)
{
    // Codes 9 and 13 are gaps inside the range and must give the same answer as -1 outside it.
    const std::pair<int, const char*> platforms[] = {
        { 1, "Windows" },
        { 2, "Windows" },
        { 3, "Linux" },
        { 4, "Mac" },
        { 5, "Windows .Net" },
        { 6, "WebOS" },
        { 7, "iOS" },
        { 8, "Android" },
        { 9, "Unknown" },
        { 10, "Android Wearable" },
        { 11, "Linux Debian" },
        { 12, "Linux RPM" },
        { 13, "Unknown" },
        { 14, "Oculus" },
        { -1, "Unknown" },
    };
    for (const auto& p : platforms)
        EXPECT_EQ(platformName(p.first), QLatin1String(p.second)) << p.first;

    const std::pair<int, const char*> strategies[] = {
        { 0, "NO_SSL" },
        { 1, "FULL_SSL_VALIDATION" },
        { 2, "CA_VALIDATION_ONLY" },
        { 3, "NO_VALIDATION" },
        { 4, "unknown" },
    };
    for (const auto& s : strategies)
        EXPECT_EQ(sslStrategyName(s.first), QLatin1String(s.second));

    // The hyphenated codes match in any case, but the others must match exactly, so "DE" is not
    // German. A code without a match comes back unchanged, the empty one included.
    const std::pair<const char*, const char*> languages[] = {
        { "zh", "Chinese (Simplified)" },
        { "ZH-CN", "Chinese (Simplified)" },
        { "zh-cn", "Chinese (Simplified)" },
        { "ZH", "ZH" },
        { "zh_zho", "Chinese (Traditional)" },
        { "Zh-Tw", "Chinese (Traditional)" },
        { "ZH_ZHO", "ZH_ZHO" },
        { "de", "German" },
        { "DE", "DE" },
        { "vi", "Vietnamese" },
        { "pt", "Portuguese" },
        { "xx", "xx" },
        { "", "" },
    };
    for (const auto& l : languages)
        EXPECT_EQ(languageDisplayName(QLatin1String(l.first)), QLatin1String(l.second)) << l.first;
}

TEST(Names, LinuxDistroCode)
{
    // Names of the RPM family give 12. Whatever is not recognised, even an empty name, falls back
    // to 11.
    const std::pair<const char*, int> names[] = {
        { "Debian GNU/Linux 12 (bookworm)", 11 },
        { "Ubuntu 22.04.3 LTS", 11 },
        { "Linux Mint 21", 11 },
        { "Fedora Linux 39 (Workstation Edition)", 12 },
        { "Red Hat Enterprise Linux 9.2", 12 },
        { "CentOS Stream 9", 12 },
        { "openSUSE Leap 15.5", 12 },
        { "RedHat", 12 },
        { "Linux 6.1.0", 11 },
        { "", 11 },
    };
    for (const auto& n : names)
        EXPECT_EQ(linuxDistroCodeFromName(QLatin1String(n.first)), n.second) << n.first;
    // This reads the machine the test runs on, so just the two possible codes and a stable answer
    // can be checked.
    const int code = linuxDistroCode();
    EXPECT_TRUE(code == kPlatformLinuxDebian || code == kPlatformLinuxRpm);
    EXPECT_EQ(linuxDistroCode(), code);
}

TEST(TextChecks, EmailAddresses)
{
    // Blanks around the address are ignored, but not inside it. The last label passes with 2 to 4
    // letters, as in io, com and info, and fails with 1 or 6.
    const std::pair<const char*, bool> cases[] = {
        { "user@example.com", true },
        { "  First.Last+tag@Mail.Example.ORG \t", true },
        { "a@b.io", true },
        { "x_y%z@host-1.info", true },
        { "user@examplecom", false },
        { "user@example.museum", false },
        { "user@example.c", false },
        { "no at sign.com", false },
        { "two words@example.com", false },
        { "", false },
        { "user@@example.com", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidEmailAddress(QLatin1String(c.first)), c.second) << c.first;
}

TEST(TextChecks, SafeFileNamesAndPercentEscapes)
{
    EXPECT_EQ(makeSafeFileName(QStringLiteral("a/b:c")), QStringLiteral("a_b_c"));
    const QString unsafe = QStringLiteral(":;$%-~\\<>'@#^*()+=|[]{},/?");
    // Each unsafe character becomes one underscore, so the length stays the same.
    EXPECT_EQ(makeSafeFileName(unsafe), QString(unsafe.size(), QLatin1Char('_')));
    EXPECT_EQ(makeSafeFileName(QStringLiteral("R\u00e9sum\u00e9 v2.txt")), QStringLiteral("R\u00e9sum\u00e9 v2.txt"));

    // A percent sign is escaped even where it already starts an escape, so encoding a text twice
    // changes it twice.
    EXPECT_EQ(percentEncodeReserved(QStringLiteral("a%26b")), QStringLiteral("a%2526b"));
    EXPECT_EQ(percentEncodeReserved(QStringLiteral("&*?#$=")), QStringLiteral("%26%2A%3F%23%24%3D"));
    EXPECT_EQ(percentEncodeReserved(QStringLiteral("a b+c/d")), QStringLiteral("a b+c/d"));
}

TEST(SessionType, WaylandWhereverTheNameAppearsInAnyCase)
{
    const QByteArray saved = qgetenv("XDG_SESSION_TYPE");
    // qgetenv() gives an empty array for an unset variable as well as for an empty one, so this
    // flag decides whether to set it again.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_SESSION_TYPE");
    const std::pair<const char*, bool> cases[] = {
        { "wayland", true },
        { "WAYLAND", true },
        { "x11-wayland", true },
        { "x11", false },
        { "", false },
    };
    for (const auto& c : cases) {
        qputenv("XDG_SESSION_TYPE", c.first);
        // The answer must follow the variable on each call; one remembered from the first row
        // would fail at "x11".
        EXPECT_EQ(isWaylandSession(), c.second) << '"' << c.first << '"';
    }
    qunsetenv("XDG_SESSION_TYPE");
    EXPECT_FALSE(isWaylandSession());
    if (wasSet)
        qputenv("XDG_SESSION_TYPE", saved);
}
