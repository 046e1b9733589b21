#pragma once
// What a printed PDF shows, read with the desktop's own tools: poppler's pdftoppm renders its pages,
// pdfinfo reads its fields and zbar's zbarimg reads the bar codes on a page.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// True when both pdftoppm and zbarimg can be started.
bool havePrintCheckTools();
// Every page at the resolution given, in order; none when the file does not render (with the tool's
// complaint in error when asked for).
QList<QImage> renderedPdfPages(const QString& pdfPath, int dpi, QString* error = nullptr);
// The page (1-based) at the resolution given, or a null image when the file or the page does not render.
QImage renderedPdfPage(const QString& pdfPath, int page = 1, int dpi = 100);
// How many pages pdftoppm finds in the file (0 when it does not open).
int pdfPageCount(const QString& pdfPath);
// A field of pdfinfo's answer ("Title", "Pages" …), empty when the file has none.
QString pdfInfoField(const QString& pdfPath, const QString& field);
// The texts of the QR codes and bar codes zbarimg finds in the picture, in its order.
QStringList decodedCodes(const QImage& image);

} // namespace testsupport
