#include "support/printedPages.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace testsupport {

namespace {

QByteArray run(const QString& program, const QStringList& args, int* exitCode)
{
    QProcess process;
    process.start(program, args);
    *exitCode = -1;
    if (!process.waitForStarted(10000))
        return QByteArray();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return QByteArray();
    }
    if (process.exitStatus() == QProcess::NormalExit)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

} // namespace

bool havePrintCheckTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

QImage renderedPdfPage(const QString& pdfPath, int page, int dpi)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return QImage();
    const QString prefix = dir.filePath(QStringLiteral("page"));
    int code = -1;
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
            QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), pdfPath,
            prefix },
        &code);
    if (code != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".png"));
}

int pdfPageCount(const QString& pdfPath)
{
    // pdftoppm has no page count of its own; render the pages at a tiny resolution and count the files.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    int code = -1;
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("4"), pdfPath, dir.filePath("p") }, &code);
    if (code != 0)
        return 0;
    return QDir(dir.path()).entryList({ QStringLiteral("p*.png") }, QDir::Files).size();
}

QStringList decodedCodes(const QImage& image)
{
    QTemporaryDir dir;
    if (!dir.isValid() || image.isNull())
        return {};
    const QString path = dir.filePath(QStringLiteral("codes.png"));
    if (!image.save(path))
        return {};
    int code = -1;
    // --raw prints each symbol's data alone, one per line; exit code 4 means none was found.
    const QByteArray out
        = run(QStringLiteral("zbarimg"), { QStringLiteral("--quiet"), QStringLiteral("--raw"), path }, &code);
    if (code != 0)
        return {};
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace testsupport
