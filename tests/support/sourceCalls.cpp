/*
 * Walks the listed source folders and tests each trimmed line against a regular expression, then
 * turns the hits into text. Matching sees one line at a time, so a call split over two lines is
 * met only as separate pieces.
 */
#include "support/sourceCalls.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <algorithm>

namespace testsupport {

QList<SourceCall> sourceCalls(const QRegularExpression& pattern)
{
    const QDir tree(QStringLiteral(PALVEK_SOURCE_DIR));
    QStringList files;
    for (const char* folder : { "base", "store", "protocol", "media", "engine", "ui", "app" }) {
        QDirIterator it(tree.filePath(QLatin1String(folder)), { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << tree.relativeFilePath(it.next());
    }
    // QDirIterator promises no order, so sorting the relative paths keeps the result the same on
    // every machine.
    std::sort(files.begin(), files.end());
    QList<SourceCall> calls;
    for (const QString& name : qAsConst(files)) {
        QFile file(tree.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString text = lines.at(i).trimmed();
            // Only a line that begins with // is skipped; code followed by a trailing comment is
            // still matched, comment included.
            if (text.startsWith(QLatin1String("//")) || !pattern.match(text).hasMatch())
                continue;
            calls.append({ name, i + 1, text });
        }
    }
    return calls;
}

QString listed(const QList<SourceCall>& calls)
{
    QStringList lines;
    for (const SourceCall& c : calls)
        lines << QStringLiteral("%1:%2: %3").arg(c.file).arg(c.line).arg(c.text);
    return lines.join(QLatin1Char('\n'));
}

} // namespace testsupport
