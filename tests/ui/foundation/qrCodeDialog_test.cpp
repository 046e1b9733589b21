/*
 * Follows a text from its QR modules to paper. qrCodeModuleImage is compared module by module with
 * codes that qrcodegen makes directly; then QrCodeDialog is checked for the scaled code it shows,
 * for what it paints, and for what comes out of its print dialog. onPrint waits in a modal
 * QPrintDialog, so a test that calls it sets up an answerer first. The last test closes the circle
 * by scanning the printed page, which needs outside tools.
 */
#include "ui/foundation/qrCodeDialog.h"

#include "support/modalAnswerer.h"
#include "support/printedPages.h"
#include "support/qtPrinters.h"
#include "support/requiredTools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <qrcodegen/qrcodegen.hpp>

namespace {

// A gray value below 128 counts as dark, so smoothed edges of letters count by their shade.
int darkCount(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark;
}

TEST(QrCodeModuleImage, ShortTextIsTheSmallestSymbolModuleForModule)
{
    const QString link = "https://x.io/a";
    const QImage image = qrCodeModuleImage(link);
    // The link has 14 bytes, and a version 1 symbol, 21 modules wide, takes up to 17 at the LOW
    // level.
    ASSERT_EQ(image.size(), QSize(21, 21));
    const QByteArray utf8 = link.toUtf8();
    const auto code = qrcodegen::QrCode::encodeBinary(
        std::vector<std::uint8_t>(utf8.begin(), utf8.end()), qrcodegen::QrCode::Ecc::LOW);
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x)
            ASSERT_EQ(image.pixel(x, y), code.getModule(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << x << "," << y;
    }
    // The finder pattern's corner is dark: no quiet zone around the symbol.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(QrCodeModuleImage, NonAsciiTextIsEncodedFromItsUtf8Bytes)
{
    // In UTF-8 this is 11 bytes: ü and ß take two each and the euro sign three. Latin-1 gives 7
    // bytes and has no euro sign. Both fit a 21-module symbol, so the size alone cannot tell the
    // encodings apart.
    const QString text = QString::fromUtf8("Grüße €");
    const QByteArray utf8 = text.toUtf8();
    const auto fromUtf8 = qrcodegen::QrCode::encodeBinary(
        std::vector<std::uint8_t>(utf8.begin(), utf8.end()), qrcodegen::QrCode::Ecc::LOW);
    const QByteArray latin1 = text.toLatin1();
    const auto fromLatin1 = qrcodegen::QrCode::encodeBinary(
        std::vector<std::uint8_t>(latin1.begin(), latin1.end()), qrcodegen::QrCode::Ecc::LOW);
    const QImage image = qrCodeModuleImage(text);
    ASSERT_EQ(image.width(), fromUtf8.getSize());
    int matchesUtf8 = 0;
    int matchesLatin1 = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool dark = image.pixel(x, y) == qRgb(0, 0, 0);
            matchesUtf8 += dark == fromUtf8.getModule(x, y) ? 1 : 0;
            matchesLatin1 += dark == fromLatin1.getModule(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(matchesUtf8, image.width() * image.height());
    // If the Latin-1 code matched as well, the check above would prove nothing about the encoding.
    EXPECT_LT(matchesLatin1, image.width() * image.height());
}

TEST(QrCodeDialog, TooLongTextShowsNoCodeAndDoesNotFail)
{
    // The largest QR symbol holds 2953 bytes at the LOW level, so 3000 letters cannot fit.
    const QString tooLong(3000, QChar('z'));
    EXPECT_TRUE(qrCodeModuleImage(tooLong).isNull());
    QrCodeDialog dialog("Caption", tooLong);
    EXPECT_TRUE(dialog.codeLabel()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_FALSE(dialog.codeLabel()->text().isEmpty());
}

TEST(QrCodeDialog, CodeIsScaledToAtMost256PixelsWithSharpEdges)
{
    QrCodeDialog dialog("My item", "https://x.io/a");
    ASSERT_FALSE(dialog.codeLabel()->pixmap(Qt::ReturnByValue).isNull());
    const QImage shown = dialog.codeLabel()->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_LE(shown.width(), QrCodeDialog::kCodeSizePx);
    // Leaves room for a whole number of pixels per module: with 256 pixels and 21 modules, 12 each
    // make 252, and 13 would make 273.
    EXPECT_GE(shown.width(), QrCodeDialog::kCodeSizePx - 21);
    EXPECT_EQ(shown.width(), shown.height());
    // Only pure black and pure white: nearest-pixel scaling and a monochrome pixmap.
    const QImage rgb = shown.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            ASSERT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255)) << x << "," << y;
        }
    }
}

TEST(QrCodeDialog, PrintAreaPaintsCaptionAndCodeOnWhiteAtTheOffset)
{
    QrCodeDialog dialog("My item", "https://x.io/a");
    dialog.show();
    const QSize area = dialog.printArea()->grab().size();
    // The extra 40 pixels must cover the print offset: a copy that runs over the page's edge is
    // filled with black there, which darkCount would take for code. The red ground shows which
    // pixels stayed unpainted.
    QImage page(area + QSize(40, 40), QImage::Format_RGB32);
    page.fill(qRgb(255, 0, 0));
    {
        QPainter painter(&page);
        dialog.paintPrintArea(painter);
    }
    // Untouched above and left of the offset, white at the corner of the area, code in the middle.
    EXPECT_EQ(page.pixel(QrCodeDialog::kPrintOffset - 1, QrCodeDialog::kPrintOffset - 1), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(QrCodeDialog::kPrintOffset, QrCodeDialog::kPrintOffset), qRgb(255, 255, 255));
    const QImage code = page.copy(QRect(QPoint(QrCodeDialog::kPrintOffset, QrCodeDialog::kPrintOffset), area));
    EXPECT_GT(darkCount(code), 1000);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("qr.pdf");
    {
        // The inner block ends the painter, which completes the PDF, before the file is read.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        ASSERT_TRUE(painter.isActive());
        dialog.paintPrintArea(painter);
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_GT(file.size(), 1000);
}

TEST(QrCodeDialog, CancelledPrintDialogPrintsNothingAndKeepsTheDialog)
{
    QrCodeDialog dialog("My item", "https://x.io/a");
    dialog.show();
    QString title;
    auto* answerer = answerNextModal<QPrintDialog>([&](QPrintDialog* d) {
        title = d->windowTitle();
        d->reject();
    });
    dialog.onPrint();
    EXPECT_TRUE(answerer->answered());
    EXPECT_EQ(title, "Print QR Code");
    EXPECT_TRUE(dialog.isVisible());
    delete answerer;
}

TEST(QrCodeDialog, APrintedCodeScansBackToItsText)
{
    if (!testsupport::havePrintCheckTools())
        SKIP_OR_FAIL_WITHOUT_TOOL() << "no pdftoppm or zbarimg";
    // The test screen is 800 x 600: a first size held to part of it once squeezed the code's label and cut
    // off its bottom rows.
    const QString texts[]
        = { QStringLiteral("https://x.io/a"), QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"),
              QStringLiteral("https://meet.example.org/r/") + QString(160, QChar('q')) };
    // The three texts have 14, 38 and 187 bytes, which take symbols of 21, 29 and 49 modules at
    // the LOW level.
    for (const QString& text : texts) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("printed.pdf");
        QrCodeDialog dialog("My item", text);
        dialog.show();
        const QPixmap code = dialog.codeLabel()->pixmap(Qt::ReturnByValue);
        // A label smaller than its pixmap would cut rows or columns off the code.
        EXPECT_GE(dialog.codeLabel()->height(), code.height()) << text.toStdString();
        EXPECT_GE(dialog.codeLabel()->width(), code.width()) << text.toStdString();
        auto* answerer = answerNextModal<QPrintDialog>([&](QPrintDialog* d) {
            // The output has to be set before the dialog is accepted, as onPrint goes on to print
            // once it is.
            d->printer()->setOutputFormat(QPrinter::PdfFormat);
            d->printer()->setOutputFileName(pdf);
            d->done(QDialog::Accepted);
        });
        dialog.onPrint();
        EXPECT_TRUE(answerer->answered()) << text.toStdString();
        delete answerer;
        // One page, and a reader finds on it exactly the text the dialog was made for.
        EXPECT_EQ(testsupport::pdfPageCount(pdf), 1) << text.toStdString();
        const QImage page = testsupport::renderedPdfPage(pdf, 1, 150);
        ASSERT_FALSE(page.isNull()) << text.toStdString();
        // No code, or more than one, makes the joined text differ as well.
        EXPECT_EQ(testsupport::decodedCodes(page).join('|'), text);
    }
}

} // namespace
