#pragma once
// What a printed PDF shows, read with the desktop's own tools: poppler's pdftoppm renders a page and
// zbar's zbarimg reads the bar codes on it.
#include <QImage>
#include <QString>
#include <QStringList>

namespace testsupport {

// True when both tools can be started.
bool havePrintCheckTools();
// The page (1-based) at the resolution given, or a null image when the file or the page does not render.
QImage renderedPdfPage(const QString& pdfPath, int page = 1, int dpi = 100);
// How many pages pdftoppm finds in the file (0 when it does not open).
int pdfPageCount(const QString& pdfPath);
// The texts of the QR codes and bar codes zbarimg finds in the picture, in its order.
QStringList decodedCodes(const QImage& image);

} // namespace testsupport
