#pragma once
// Log files: the writer behind the message handler. Lines are queued to LoggingThread, which appends
// them to one file per run in the data directory and starts a new file past the size limit.
#include "base/log.h"
#include "base/vqthread.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>

constexpr uint32_t kDefaultLogSizeLimit = 52428800;
constexpr uint32_t kMinLogSizeLimit = 4096;
constexpr int kLoggerStopWaitMs = 3000;

// The limit a logger works with: a limit below kMinLogSizeLimit (0 for "not configured") gets the default.
uint32_t effectiveLogSizeLimit(uint32_t requested);

// Qt logging rules: the built-in painting rules, then every non-empty key of the ini file's group
// "Logging Configuration" as key=value. Empty for an empty path.
QString loggingRulesFromIni(const QString& iniPath);
// Applies loggingRulesFromIni as Qt's filter rules; an empty path changes nothing.
void applyLoggingConfiguration(const QString& iniPath);

// The file side of the logging thread: naming, rollover, Latin-1 text and the fallbacks. Used by one
// thread at a time.
class LogFileWriter {
public:
    LogFileWriter() = default;
    ~LogFileWriter();
    LogFileWriter(const LogFileWriter&) = delete;
    LogFileWriter& operator=(const LogFileWriter&) = delete;

    // Enables writing and opens the first file.
    void open(const QString& directory, const QString& prefix);
    void setSizeLimit(int32_t limit) { m_sizeLimit = limit; }
    // One line (ending with "\n"); a new file is started first when the current one is past the limit.
    void writeLine(const QString& line);
    // A block: "\r\n", then each string followed by "\r\n".
    void writeBlock(const QStringList& lines);
    void close();

    bool enabled() const { return m_enabled; }
    bool writingToStdout() const { return m_toStdout; }
    int32_t sizeLimit() const { return m_sizeLimit; }
    // The file being written, or the last name tried when none could be opened.
    QString currentFileName() const { return m_fileName; }

    // "<time>_log.txt", or "Palvek_<prefix>_<time>_log.txt" with a prefix; time as 2024-05-06T07-08-09.
    static QString fileNameFor(const QString& directory, const QString& prefix, const QDateTime& localTime);
    // Characters above U+00FF become "?".
    static QByteArray toLatin1Text(const QString& text);

private:
    void openNewFile();
    bool tryOpen(const QString& name);
    void writeBytes(const QByteArray& bytes);

    QFile m_file;
    int32_t m_sizeLimit = int32_t(kDefaultLogSizeLimit);
    bool m_enabled = false;
    bool m_toStdout = false;
    QString m_directory;
    QString m_prefix;
    QString m_fileName;
};

// The thread that owns the log file. Messages (codes private to it): 5 a block of lines (string list),
// 6 the size limit (integer), 8 one line (string), 9 open (directory, prefix), 10 close: write
// everything queued before it, close the file and end the thread.
class LoggingThread : public VQthread {
public:
    static constexpr int32_t kMsgBlock = 5;
    static constexpr int32_t kMsgSizeLimit = 6;
    static constexpr int32_t kMsgLine = 8;
    static constexpr int32_t kMsgOpen = 9;
    static constexpr int32_t kMsgClose = 10;

    LoggingThread() = default;
    ~LoggingThread() override;

    void onThreadStart() override { }
    void cleanVThread() override;
    void onThreadMsg(VThreadMsg* msg) override;

    // The writer is touched only by the thread while it runs; read it after the thread has ended.
    const LogFileWriter& writer() const { return m_writer; }

private:
    LogFileWriter m_writer;
};

// The log writer: owns the directory, the file-name prefix, the size limit and the logging thread.
class Logger {
public:
    Logger(const QString& directory, const QString& prefix, uint32_t sizeLimit);
    virtual ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    static void logDeprecatedMsg(const char* file, int line, const QString& text)
    {
        ::logDeprecatedMsg(file, line, text);
    }
    // Any thread: queues the line (a "\n" is added unless it ends with one).
    void postLine(const QString& text);
    void postLines(const QStringList& lines);

    const QString& prefix() const { return m_prefix; }
    const QString& directory() const { return m_directory; }
    uint32_t sizeLimit() const { return m_sizeLimit; }
    LoggingThread* loggingThread() const { return m_thread; }

private:
    QString m_prefix;
    QString m_directory;
    uint32_t m_sizeLimit;
    LoggingThread* m_thread = nullptr;
};

// The log file last opened by a log writer, for the exit clean-up that must spare it; any thread (the
// writer publishes each name under a lock). Empty before the first file.
QString runningLogFileName();

// Start-up: applies the ini beside the executable's logging rules, creates the global logger in the
// directory and installs logMessageHandler. False when logging already runs.
bool startLogging(const QString& directory, uint32_t sizeLimit);
// Exit, last of all: logs " --- close logger ---", restores the previous handler, deletes the logger.
void stopLogging();
void closeLogger();
// A block of lines (socket log records); nothing before logging starts.
void logLines(const QStringList& lines);
Logger* globalLogger();
