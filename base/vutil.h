#pragma once
// Text, time and identifier utilities.
#include <QDateTime>
#include <QString>
#include <cstddef>
#include <cstdint>

// Clocks. Times are counted since 1970-01-01 00:00 UTC.
int64_t currentTimeMicros();
int64_t currentTimeMillis();
// The millisecond clock of thread timers; tests may drive it.
int64_t timerNowMs();
// Test seam: replaces the timer clock (nullptr restores the real one). Tests only.
void setTimerClockForTest(int64_t (*clock)());

// The 100-ns count: units of 100 ns since 1601-01-01 00:00 UTC, as records carry times.
constexpr int64_t kFileTimeOf1970 = 116444736000000000LL;
constexpr int64_t kFileTimeUnitsPerMs = 10000;
int64_t fileTimeNow();
// Counts below zero (the u64 values from 0x8000000000000000 up) give an invalid date-time.
QDateTime fileTimeToDateTime(int64_t count);
int64_t dateTimeToFileTime(const QDateTime& dateTime);
// The 100-ns count of a Gregorian date and time; dayOfWeek is accepted and ignored.
int64_t systemTimeToFileTime(
    int year, int month, int dayOfWeek, int day, int hour, int minute, int second, int millisecond);
// "YYYY-MM-DD HH:MM:SS.mmm" followed by the UTC offset as "+HH:MM" or "-HH:MM".
QString localTimeText(const QDateTime& dateTime);

// Wide strings are 0-terminated arrays of 32-bit characters (UCS-4).
int utf8LengthOfWString(const wchar_t* wide);
// UTF-8 of the wide string into buffer, cut to size - 1 bytes (never inside a character), always terminated.
// Answers the bytes written, without the terminator.
int wstringToUtf8(const wchar_t* wide, char* buffer, int size);
// UTF-16 code units that the first n bytes decode to (stopping at a 0 byte); sizes utf8ToWString's buffer.
int utf8ToWStringLength(const char* bytes, int n);
// Decodes the first n bytes (stopping at a 0 byte), at most count - 1 characters, terminated.
// Answers the characters written.
int utf8ToWString(const char* bytes, int n, wchar_t* buffer, int count);
QString qStringFromWide(const wchar_t* wide);
constexpr int kMaxWideFormatChars = 511;
int formatWide(wchar_t* buffer, size_t size, const wchar_t* format, ...);
// Copies at most kWideScratchChars characters into the process-wide scratch buffer and answers it.
constexpr int kWideScratchChars = 101;
const wchar_t* copyToWideScratch(const wchar_t* wide);
const wchar_t* wideScratch();
// Replaces *buffer by a new array of newSize bytes, keeping its first `kept` bytes; answers newSize.
int growByteArray(char*& buffer, int kept, int newSize);
// Appends value in decimal, padded with leading '0' to width, to the C string in buffer, never beyond
// capacity - 1 characters. Answers the new length.
int padNumber(char* buffer, int capacity, uint64_t value, int width);

// Names and codes.
QString platformName(int code);
constexpr int kPlatformLinuxDebian = 11;
constexpr int kPlatformLinuxRpm = 12;
// 11 (Debian family) or 12 (RPM family), computed once from the operating system's pretty name.
int linuxDistroCode();
int linuxDistroCodeFromName(const QString& prettyName);
QString sslStrategyName(int strategy);
// True when "XDG_SESSION_TYPE" names a Wayland session anywhere in it, in any letter case: screen capture,
// sharing and remote control need X11.
bool isWaylandSession();
QString languageDisplayName(const QString& code);

// Tests and escapes.
bool isValidEmailAddress(const QString& text);
QString makeSafeFileName(const QString& text);
QString percentEncodeReserved(const QString& text);

// Process-wide video codec defaults: there is one choice, VP8 (1).
constexpr int kVideoCodecVp8 = 1;
void setDefaultVideoCodecs(int ignored = kVideoCodecVp8);
int defaultVideoCodec();
int cameraCodecType();
int screenShareCodec();
