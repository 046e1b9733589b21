/*
 * Routes log lines into one global list guarded by a mutex, since the sink is a free function
 * without an object. All captures share that list, so only one should live at a time.
 */
#include "support/logCapture.h"

#include <mutex>

namespace testsupport {

namespace {

std::mutex g_mutex;
QStringList g_lines;

void collect(const QString& line)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.append(line);
}

} // namespace

LogCapture::LogCapture()
    : m_previous(logLineSink())
{
    {
        // Emptied before the sink is installed, so lines from an earlier capture don't show up in
        // this one.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_lines.clear();
    }
    setLogLineSink(&collect);
}

LogCapture::~LogCapture()
{
    setLogLineSink(m_previous);
}

QStringList LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lines;
}

QString LogCapture::text() const
{
    return lines().join(QLatin1Char('\n'));
}

int LogCapture::count(const QString& text) const
{
    // Counts lines, not occurrences: a line holding the text twice adds one.
    int n = 0;
    for (const QString& line : lines())
        n += line.contains(text) ? 1 : 0;
    return n;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.clear();
}

} // namespace testsupport
