/*
 * Runs command-line tools on files and turns what they leave behind, be it output or pictures,
 * into Qt values. The functions that need files of their own work in a temporary folder that is
 * deleted on return, so pictures are loaded into memory before then. Rendering or decoding that
 * fails yields an empty list or a null image.
 */
#include "support/printedPages.h"

#include "support/toolRun.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace testsupport {

bool havePrintCheckTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

QList<QImage> renderedPdfPages(const QString& pdfPath, int dpi, QString* error)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const ToolRun run = runProgram(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), pdfPath, dir.filePath("p") });
    // error is written in this case alone; a folder that could not be made also gives an empty
    // list but leaves error untouched.
    if (run.exitCode != 0) {
        if (error)
            *error = QString::fromLocal8Bit(run.err);
        return {};
    }
    // pdftoppm pads the page numbers to one width, so the names sort in page order.
    QList<QImage> pages;
    for (const QString& name : QDir(dir.path()).entryList({ QStringLiteral("p*.png") }, QDir::Files, QDir::Name))
        pages << QImage(dir.filePath(name));
    return pages;
}

QImage renderedPdfPage(const QString& pdfPath, int page, int dpi)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return QImage();
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // -f and -l with the same number limit the run to one page, and -singlefile keeps the page
    // number out of the file name, so the result is exactly page.png.
    const ToolRun run = runProgram(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
            QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), pdfPath,
            prefix });
    if (run.exitCode != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".png"));
}

int pdfPageCount(const QString& pdfPath)
{
    // pdftoppm has no page count of its own: the pages are rendered at a tiny resolution and counted.
    return renderedPdfPages(pdfPath, 4).size();
}

QString pdfInfoField(const QString& pdfPath, const QString& field)
{
    const ToolRun run = runProgram(QStringLiteral("pdfinfo"), { pdfPath });
    // The colon makes the match exact: "Page" finds neither "Pages:" nor "Page size:". For
    // "Pages", the line "Pages:   3" gives "3" once the padding is trimmed.
    const QByteArray key = field.toUtf8() + ':';
    for (const QByteArray& line : run.out.split('\n'))
        if (line.startsWith(key))
            return QString::fromUtf8(line.mid(key.size())).trimmed();
    return QString();
}

QStringList decodedCodes(const QImage& image)
{
    QTemporaryDir dir;
    if (!dir.isValid() || image.isNull())
        return {};
    const QString path = dir.filePath(QStringLiteral("codes.png"));
    if (!image.save(path))
        return {};
    // --raw prints each symbol's data alone, one per line; exit code 4 means none was found.
    const ToolRun run
        = runProgram(QStringLiteral("zbarimg"), { QStringLiteral("--quiet"), QStringLiteral("--raw"), path });
    if (run.exitCode != 0)
        return {};
    // A symbol whose data holds a line break comes back as several entries.
    return QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace testsupport
