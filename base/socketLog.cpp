#include "base/socketLog.h"

#include "base/logger.h"
#include "base/vutil.h"

#include <atomic>

namespace {
// Sockets are made on several threads.
std::atomic<int32_t> g_socketLogCount { 0 };
} // namespace

SocketLog::SocketLog()
    : m_id(g_socketLogCount.fetch_add(1, std::memory_order_relaxed) + 1)
{
}

SocketLog::~SocketLog()
{
    flush();
}

void SocketLog::addRawLine(const QString& line)
{
    m_lines << line;
}

void SocketLog::addLine(const QString& text, const char* file, int line)
{
    m_lines << formatLine(m_id, text, file, line, QDateTime::currentDateTime());
}

void SocketLog::flush()
{
    logLines(m_lines);
    m_lines.clear();
}

QString SocketLog::sourceBaseName(const char* file)
{
    const QString name = QString::fromUtf8(file ? file : "");
    int cut = name.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        cut = name.lastIndexOf(QLatin1Char('\\'));
    return cut < 0 ? name : name.mid(cut + 1);
}

QString SocketLog::formatLine(int32_t id, const QString& text, const char* file, int line, const QDateTime& now)
{
    return QStringLiteral("[%1] [ SOCKET %2 ] %3 [%4 %5]")
        .arg(localTimeText(now), QString::number(id), text, sourceBaseName(file), QString::number(line));
}
