#pragma once
// Helpers of the structured-item tests: captured log messages and small files in a private folder.
#include "base/log.h"
#include "support/logCapture.h"
#include "support/qtPrinters.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Collects the message part of every log line while it lives.
class LogCapture {
public:
    // A line is "[time][severity][category][thread] message".
    QStringList messages() const
    {
        QStringList out;
        for (const QString& line : m_lines.lines()) {
            const int start = line.indexOf(QLatin1String("] "));
            out.append(start < 0 ? line : line.mid(start + 2));
        }
        return out;
    }
    void clear() { m_lines.clear(); }

private:
    testsupport::LogCapture m_lines;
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
