#pragma once
// Helpers of the structured-item tests: captured log messages and small files in a private folder.
#include "base/log.h"
#include "support/qtPrinters.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Collects the message part of every log line while it lives.
class LogCapture {
public:
    LogCapture()
        : m_previous(logLineSink())
    {
        QMutexLocker lock(&mutex());
        lines().clear();
        setLogLineSink(&LogCapture::collect);
    }
    ~LogCapture() { setLogLineSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList messages() const
    {
        QMutexLocker lock(&mutex());
        return lines();
    }
    void clear()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
    }

private:
    // A line is "[time][severity][category][thread] message".
    static void collect(const QString& line)
    {
        const int start = line.indexOf(QLatin1String("] "));
        QMutexLocker lock(&mutex());
        lines().append(start < 0 ? line : line.mid(start + 2));
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }

    LogLineSink m_previous;
};

inline QString writeTextFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

inline QByteArray readTextFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
