#pragma once
// The story of one network connection: numbered lines collected by its socket and written to the log
// file as one block, so the lines stay together while other threads log.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

class SocketLog {
public:
    // Takes the next number of the process-wide count (the first log is 1).
    SocketLog();
    // Writes what is left.
    ~SocketLog();
    SocketLog(const SocketLog&) = delete;
    SocketLog& operator=(const SocketLog&) = delete;

    int32_t id() const { return m_id; }
    int lineCount() const { return m_lines.size(); }
    const QStringList& lines() const { return m_lines; }

    void addRawLine(const QString& line);
    // "[time] [ SOCKET id ] text [file line]"; file and line are the caller's own.
    void addLine(const QString& text, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    // Hands every pending line to the logger as one block, an empty one too, and empties the list.
    void flush();

    static QString formatLine(int32_t id, const QString& text, const char* file, int line, const QDateTime& now);
    // The part of a recorded source file name after its last "/", else after its last "\", else all of it.
    static QString sourceBaseName(const char* file);

private:
    int32_t m_id;
    QStringList m_lines;
};
