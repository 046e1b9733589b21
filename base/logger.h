#pragma once
// Log files: the writer behind the message handler. Lines are queued to LoggingThread, which appends
// them to one file per run in the data directory and starts a new file past the size limit.
#include "base/log.h"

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
