#include "base/log.h"

#include "base/vutil.h"

#include <QDateTime>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(logCategoryGeneral, "general", QtInfoMsg)
Q_LOGGING_CATEGORY(logCategoryNetwork, "network", QtInfoMsg)
Q_LOGGING_CATEGORY(logCategoryAudio, "audio", QtInfoMsg)
Q_LOGGING_CATEGORY(logCategoryVideo, "video", QtInfoMsg)
Q_LOGGING_CATEGORY(logCategoryContent, "content", QtInfoMsg)
Q_LOGGING_CATEGORY(logCategoryChat, "chat", QtInfoMsg)
Q_LOGGING_CATEGORY(logCategoryAppshare, "appshare", QtInfoMsg)
Q_LOGGING_CATEGORY(logCategoryAudioCallback, "audio.callback", QtInfoMsg)
Q_LOGGING_CATEGORY(logCategoryAudioWebrtc, "audio.webrtc", QtWarningMsg)
Q_LOGGING_CATEGORY(logCategoryContentDownload, "content.download", QtWarningMsg)

namespace {
std::atomic<LogLineSink> g_lineSink { nullptr };

const char* const kDroppedMessages[] = {
    "libpng warning",
    "QSoundEffect(qaudio): Error decoding source",
    "QFont::setPixelSize:",
};

const char* severityText(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "Debug";
    case QtWarningMsg:
        return "Warn ";
    case QtCriticalMsg:
        return "Error";
    case QtFatalMsg:
        return "Fatal";
    case QtInfoMsg:
        return "Info ";
    }
    return " ??? ";
}
} // namespace

void setLogLineSink(LogLineSink sink)
{
    g_lineSink.store(sink, std::memory_order_release);
}

LogLineSink logLineSink()
{
    return g_lineSink.load(std::memory_order_acquire);
}

QString formatLogLine(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    for (const char* dropped : kDroppedMessages)
        if (text.contains(QLatin1String(dropped)))
            return QString();
    QString line
        = QStringLiteral("[%1][%2][%3][%4] ")
              .arg(localTimeText(QDateTime::currentDateTime()), QLatin1String(severityText(type)),
                  QLatin1String(context.category ? context.category : ""), QString::number(long(syscall(SYS_gettid))));
    line += text;
    // The system's own statements record bare names; only Qt's full paths earn the suffix.
    if (context.file) {
        const QString file = QString::fromUtf8(context.file);
        int cut = file.lastIndexOf(QLatin1Char('/'));
        if (cut < 0)
            cut = file.lastIndexOf(QLatin1Char('\\'));
        if (cut >= 0)
            line += QStringLiteral(" [%1 %2]").arg(file.mid(cut + 1)).arg(context.line);
    }
    return line;
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QString line = formatLogLine(type, context, text);
    if (line.isEmpty())
        return;
    if (LogLineSink sink = logLineSink()) {
        sink(line);
        return;
    }
    std::printf("Logging not initialized: %s\r\n", line.toLatin1().constData());
    std::fflush(stdout);
}

void logDeprecatedMsg(const char* file, int line, const QString& text)
{
    const QMessageLogContext context(file, line, nullptr, "General");
    logMessageHandler(QtInfoMsg, context, text);
}

void vlogPrintfAt(const char* file, int line, const char* format, ...)
{
    char buffer[kLogPrintfBufferBytes];
    buffer[0] = 0;
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    logDeprecatedMsg(file, line, QString::fromUtf8(buffer));
}

VLogLine::~VLogLine()
{
    if (!m_text.isEmpty())
        logDeprecatedMsg(m_file, m_line, m_text);
}

VLogLine& VLogLine::appendUtf8(const char* text)
{
    if (text)
        m_text += QString::fromUtf8(text);
    return *this;
}

VLogLine& VLogLine::appendWide(const wchar_t* text)
{
    if (text)
        m_text += QString::fromWCharArray(text);
    return *this;
}

VLogLine& VLogLine::appendString(const QString& text)
{
    m_text += text;
    return *this;
}

VLogLine& VLogLine::appendBool(bool value)
{
    m_text += value ? QLatin1String("True") : QLatin1String("False");
    return *this;
}

VLogLine& VLogLine::appendInt(int32_t value)
{
    m_text += QString::number(value);
    return *this;
}

VLogLine& VLogLine::appendUInt(uint32_t value)
{
    m_text += QString::number(value);
    return *this;
}

VLogLine& VLogLine::appendInt64(int64_t value)
{
    m_text += QString::number(qlonglong(value));
    return *this;
}

VLogLine& VLogLine::appendUInt64(uint64_t value)
{
    m_text += QString::number(qulonglong(value));
    return *this;
}

void abend(const char* reason)
{
    const char* why = reason ? reason : "";
    vlogPrintf("Application thread has requested an abrupt ending, because:%s", why);
    // The queued log line may never reach the file, so the reason also goes to standard error.
    std::fprintf(stderr, "Application thread has requested an abrupt ending, because:%s\n", why);
    std::fflush(stderr);
    std::abort();
}
