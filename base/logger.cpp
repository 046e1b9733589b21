/*
 * Carries formatted log lines from the posting threads into a log file that one thread writes.
 * startLogging builds the global Logger and makes postToGlobalLogger the line sink; a line then
 * travels as a queued message to LoggingThread, whose LogFileWriter alone touches the file. The
 * order in the queue matters: the open message goes ahead of the lines and the close message
 * behind them. The posting threads share g_logger, and g_loggerPosts keeps the object behind it
 * alive while a post is under way.
 */
#include "base/logger.h"

#include "base/tsanAnnotations.h"

#include "base/platform.h"
#include "base/vthreadMsg.h"
#include "base/vvariant.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <mutex>
#include <shared_mutex>

// The default replaces a limit that is too small, instead of raising it to the minimum: 4095
// becomes 52428800, while 4096 stays 4096.
uint32_t effectiveLogSizeLimit(uint32_t requested)
{
    return requested < kMinLogSizeLimit ? kDefaultLogSizeLimit : requested;
}

QString loggingRulesFromIni(const QString& iniPath)
{
    if (iniPath.isEmpty())
        return QString();
    // Qt lets the last matching rule win, so the built-in rules come first and a key of the ini
    // file can override them.
    QString rules = QStringLiteral("qt.widgets.painting.info=false\nqt.widgets.painting.warning=true");
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Logging Configuration"));
    for (const QString& key : ini.childKeys()) {
        if (key == QLatin1String("LOG_ROOM_MESSAGING_ROOMS")) // a room-messaging switch, not a rule
            continue;
        const QString value = ini.value(key).toString();
        if (value.isEmpty())
            continue;
        if (!rules.isEmpty())
            rules += QLatin1Char('\n');
        rules += key + QLatin1Char('=') + value;
    }
    return rules;
}

void applyLoggingConfiguration(const QString& iniPath)
{
    if (iniPath.isEmpty())
        return;
    QLoggingCategory::setFilterRules(loggingRulesFromIni(iniPath));
}

LogFileWriter::~LogFileWriter()
{
    close();
}

QString LogFileWriter::fileNameFor(const QString& directory, const QString& prefix, const QDateTime& localTime)
{
    // The C locale: QDateTime::toString(format) goes through the system locale, whose first use is not
    // thread-safe in Qt 5 (the logging thread names its file while the first lines are formatted), and a
    // file name wants ASCII digits in any locale.
    const QString time = QLocale::c()
                             .toString(localTime, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))
                             .replace(QLatin1Char(':'), QLatin1Char('-'));
    if (prefix.isEmpty())
        return directory + time + QLatin1String("_log.txt");
    return directory + QLatin1String("Palvek_") + prefix + QLatin1Char('_') + time + QLatin1String("_log.txt");
}

QByteArray LogFileWriter::toLatin1Text(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Going through UCS-4 turns a surrogate pair into one "?" instead of two; a code point up to
    // 0xFF is its own Latin-1 byte.
    for (const uint c : text.toUcs4())
        bytes.append(c <= 0xFF ? char(c) : '?');
    return bytes;
}

void LogFileWriter::open(const QString& directory, const QString& prefix)
{
    m_enabled = true;
    m_directory = directory;
    m_prefix = prefix;
    openNewFile();
}

namespace {
QMutex& runningNameLock()
{
    static QMutex lock;
    return lock;
}
QString& runningName()
{
    static QString name;
    return name;
}
} // namespace

QString runningLogFileName()
{
    QMutexLocker hold(&runningNameLock());
    return runningName();
}

// NewOnly makes the open fail when the file exists, so a log already on disk is neither truncated
// nor appended to. m_fileName changes even on failure, but the shared running name only on
// success.
bool LogFileWriter::tryOpen(const QString& name)
{
    m_fileName = name;
    m_file.setFileName(name);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    QMutexLocker hold(&runningNameLock());
    runningName() = name;
    return true;
}

// Tries the configured directory, then the user's base directory, and ends on standard output when
// both fail. From there writeLine no longer rolls over, since that needs an open file, so only
// another call of open tries for a file again.
void LogFileWriter::openNewFile()
{
    close();
    m_toStdout = false;
    if (tryOpen(makeUniqueFileName(fileNameFor(m_directory, m_prefix, QDateTime::currentDateTime()))))
        return;
    const QString home = userBaseDirectory();
    QDir().mkpath(home);
    if (tryOpen(makeUniqueFileName(home + QLatin1Char('/') + m_prefix + QLatin1String("_log.txt"))))
        return;
    std::printf("FAILED to open log file \"%s\"\n", m_fileName.toLocal8Bit().constData());
    std::fflush(stdout);
    m_toStdout = true;
}

void LogFileWriter::writeBytes(const QByteArray& bytes)
{
    if (m_file.isOpen()) {
        m_file.write(bytes);
        m_file.flush(); // a crash keeps everything logged before it
    } else if (m_toStdout) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    }
}

void LogFileWriter::writeLine(const QString& line)
{
    if (!m_enabled)
        return;
    // The size is checked before the write, so the last line can pass the limit: at a limit of
    // 4096, a file of exactly 4096 bytes still takes one more. writeBlock makes no such check and
    // leaves the rollover to the next single line.
    if (m_file.isOpen() && m_file.size() > m_sizeLimit)
        openNewFile();
    writeBytes(toLatin1Text(line));
}

void LogFileWriter::writeBlock(const QStringList& lines)
{
    if (!m_enabled)
        return;
    QByteArray bytes("\r\n");
    for (const QString& line : lines)
        bytes += toLatin1Text(line) + "\r\n";
    writeBytes(bytes);
}

void LogFileWriter::close()
{
    if (m_file.isOpen())
        m_file.close();
}

namespace {
std::atomic<Logger*> g_logger { nullptr };
QtMessageHandler g_previousHandler = nullptr;
// Held shared while a thread posts to the global logger, and alone by closeLogger while it takes the
// logger away: no post is still under way when the logger is deleted.
std::shared_mutex g_loggerPosts;

// Loading the pointer and posting happen under one shared lock; were it released in between,
// closeLogger could delete the logger before postLine runs. A line that finds no logger is
// dropped.
void postToGlobalLogger(const QString& line)
{
    const std::shared_lock<std::shared_mutex> posting(g_loggerPosts);
    if (Logger* logger = g_logger.load(std::memory_order_acquire))
        logger->postLine(line);
}

VThreadMsg* newLoggingMsg(int32_t code)
{
    return new VThreadMsg(code, nullptr);
}
} // namespace

LoggingThread::~LoggingThread()
{
    m_writer.close();
}

void LoggingThread::cleanVThread()
{
    m_writer.close();
}

void LoggingThread::onThreadMsg(VThreadMsg* msg)
{
    if (state() == StateStopping)
        return;
    const int32_t args = msg->count();
    switch (msg->code()) {
    case kMsgBlock:
        if (args >= 1)
            m_writer.writeBlock(msg->at(0).toStringList());
        break;
    case kMsgSizeLimit:
        // The limit is capped, not cut: 4294967295 becomes 2147483647, where a plain cast would
        // give -1 and make every line start a new file.
        if (args >= 1)
            m_writer.setSizeLimit(int32_t(std::min<int64_t>(msg->at(0).toInt64(), INT32_MAX)));
        break;
    case kMsgLine:
        if (args >= 1)
            m_writer.writeLine(msg->at(0).toString());
        break;
    case kMsgOpen:
        if (args >= 2)
            m_writer.open(msg->at(0).toString(), msg->at(1).toString());
        break;
    case kMsgClose:
        m_writer.close();
        stopLoop();
        break;
    default:
        break;
    }
}

Logger::Logger(const QString& directory, const QString& prefix, uint32_t sizeLimit)
    : m_prefix(prefix)
    , m_directory(directory)
    , m_sizeLimit(effectiveLogSizeLimit(sizeLimit))
{
    // fileNameFor joins directory and name without a separator, so the directory has to end with
    // one: "logs" becomes "logs/".
    if (!m_directory.endsWith(QLatin1Char('/')) && !m_directory.endsWith(QLatin1Char('\\')))
        m_directory += QLatin1Char('/');
    QDir().mkpath(m_directory);
    if (!m_thread)
        m_thread = new LoggingThread();
    if (m_thread->state() == VThread::StateCreated) {
        m_thread->start();
        // Both messages are queued before the constructor returns, so they precede the lines
        // posted through this logger. A line reaching the writer before open would be dropped,
        // because writing is not yet enabled.
        VThreadMsg* open = newLoggingMsg(LoggingThread::kMsgOpen);
        open->append(VVariant(m_directory));
        open->append(VVariant(m_prefix));
        m_thread->postMsg(open);
        VThreadMsg* limit = newLoggingMsg(LoggingThread::kMsgSizeLimit);
        limit->append(VVariant(int64_t(m_sizeLimit)));
        m_thread->postMsg(limit);
    }
}

Logger::~Logger()
{
    if (!m_thread)
        return;
    // Closing through the queue writes every line posted before it; stopping the loop from here first
    // would drop them.
    m_thread->postMsg(newLoggingMsg(LoggingThread::kMsgClose));
    if (!m_thread->QThread::wait(kLoggerStopWaitMs))
        m_thread->waitForEnd(kLoggerStopWaitMs);
    if (m_thread->isFinished() || m_thread->state() == VThread::StateCreated) {
        tsanTakeOver(static_cast<VThread*>(m_thread)); // the end seen through Qt's wait
        m_thread->release();
    }
    // A thread that would not end is left alone: deleting a running QThread ends the process.
    m_thread = nullptr;
}

void Logger::postLine(const QString& text)
{
    if (!m_thread)
        return;
    VThreadMsg* msg = newLoggingMsg(LoggingThread::kMsgLine);
    msg->append(VVariant(text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n')));
    m_thread->postMsg(msg);
}

void Logger::postLines(const QStringList& lines)
{
    if (!m_thread)
        return;
    VThreadMsg* msg = newLoggingMsg(LoggingThread::kMsgBlock);
    msg->append(VVariant(lines));
    m_thread->postMsg(msg);
}

Logger* globalLogger()
{
    return g_logger.load(std::memory_order_acquire);
}

bool startLogging(const QString& directory, uint32_t sizeLimit)
{
    applyLoggingConfiguration(findExecutableIniFile());
    if (globalLogger())
        return false;
    // The release store pairs with the acquire loads, so a thread that sees the pointer also sees
    // a finished Logger. The sink and the handler follow once there is a logger to receive their
    // lines.
    g_logger.store(new Logger(directory, QString(), sizeLimit), std::memory_order_release);
    setLogLineSink(postToGlobalLogger);
    g_previousHandler = qInstallMessageHandler(logMessageHandler);
    return true;
}

void logLines(const QStringList& lines)
{
    const std::shared_lock<std::shared_mutex> posting(g_loggerPosts);
    if (Logger* logger = globalLogger())
        logger->postLines(lines);
}

void closeLogger()
{
    Logger* logger = globalLogger();
    if (!logger)
        return;
    // Logged while the sink is still set, so that it reaches the logger. After the handler and the
    // sink are taken away, the exclusive lock waits for posts already begun before the pointer is
    // cleared.
    vlogPrintf(" --- close logger ---");
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    setLogLineSink(nullptr);
    {
        const std::unique_lock<std::shared_mutex> noPosts(g_loggerPosts);
        g_logger.store(nullptr, std::memory_order_release);
    }
    // Deleted outside the lock: the destructor can wait several seconds for the thread, and
    // meanwhile posts from other threads find a null pointer and return instead of blocking.
    delete logger;
}

void stopLogging()
{
    closeLogger();
}
