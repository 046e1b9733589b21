#pragma once
// Log statements. Every statement records its source file's bare name and line.
#include <QLoggingCategory>
#include <QString>
#include <cstdint>

// printf-style statement: formatted into at most 511 bytes, decoded as UTF-8.
constexpr int kLogPrintfBufferBytes = 512;
void vlogPrintfAt(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
#define vlogPrintf(...) vlogPrintfAt(__FILE_NAME__, __LINE__, __VA_ARGS__)

// Stream-style statement, written when it goes out of scope unless nothing was appended.
class VLogLine {
public:
    VLogLine(const char* file, int line)
        : m_file(file)
        , m_line(line)
    {
    }
    ~VLogLine();
    VLogLine(const VLogLine&) = delete;
    VLogLine& operator=(const VLogLine&) = delete;

    VLogLine& appendUtf8(const char* text);
    VLogLine& appendWide(const wchar_t* text);
    VLogLine& appendString(const QString& text);
    VLogLine& appendBool(bool value);
    VLogLine& appendInt(int32_t value);
    VLogLine& appendUInt(uint32_t value);
    VLogLine& appendInt64(int64_t value);
    VLogLine& appendUInt64(uint64_t value);

    VLogLine& operator<<(const char* text) { return appendUtf8(text); }
    VLogLine& operator<<(const wchar_t* text) { return appendWide(text); }
    VLogLine& operator<<(const QString& text) { return appendString(text); }
    VLogLine& operator<<(bool value) { return appendBool(value); }
    VLogLine& operator<<(int32_t value) { return appendInt(value); }
    VLogLine& operator<<(uint32_t value) { return appendUInt(value); }
    VLogLine& operator<<(int64_t value) { return appendInt64(value); }
    VLogLine& operator<<(uint64_t value) { return appendUInt64(value); }
    VLogLine& operator<<(long long value) { return appendInt64(value); }
    VLogLine& operator<<(unsigned long long value) { return appendUInt64(value); }

    const QString& text() const { return m_text; }

private:
    const char* m_file;
    int m_line;
    QString m_text;
};
#define VLOG VLogLine(__FILE_NAME__, __LINE__)

// The fatal end of internal misuse: logs the reason, then aborts without clean-up.
[[noreturn]] void abend(const char* reason);

// Where both statement forms end: an Info message of category "General", handed straight to
// logMessageHandler, so category filter rules never suppress it.
void logDeprecatedMsg(const char* file, int line, const QString& text);

// The system's Qt message handler: drops known noise, formats one line
// "[time][severity][category][thread] text [file line]" and hands it to the line sink.
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);
// The line as logMessageHandler builds it; empty when the message is one of the dropped kinds.
QString formatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& text);

// The installed log writer. Null until logging starts and after it is closed: lines then go to
// standard output as "Logging not initialized: <line>".
using LogLineSink = void (*)(const QString& line);
void setLogLineSink(LogLineSink sink);
LogLineSink logLineSink();

// Log categories of categorised logging ("general" ... "content.download").
Q_DECLARE_LOGGING_CATEGORY(logCategoryGeneral)
Q_DECLARE_LOGGING_CATEGORY(logCategoryNetwork)
Q_DECLARE_LOGGING_CATEGORY(logCategoryAudio)
Q_DECLARE_LOGGING_CATEGORY(logCategoryVideo)
Q_DECLARE_LOGGING_CATEGORY(logCategoryContent)
Q_DECLARE_LOGGING_CATEGORY(logCategoryChat)
Q_DECLARE_LOGGING_CATEGORY(logCategoryAppshare)
Q_DECLARE_LOGGING_CATEGORY(logCategoryAudioCallback)
Q_DECLARE_LOGGING_CATEGORY(logCategoryAudioWebrtc)
Q_DECLARE_LOGGING_CATEGORY(logCategoryContentDownload)
