#include "ui/foundation/qrCodeDialog.h"

#include "base/log.h"
#include "ui/foundation/shownText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <qrcodegen.hpp>
#include <vector>

QImage qrCodeModuleImage(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::vector<std::uint8_t> bytes(utf8.begin(), utf8.end());
    // The library throws when the data fits no version; the client itself never throws, so it ends here.
    try {
        const qrcodegen::QrCode code = qrcodegen::QrCode::encodeBinary(bytes, qrcodegen::QrCode::Ecc::LOW);
        const int size = code.getSize();
        QImage image(size, size, QImage::Format_RGB32);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x)
                image.setPixel(x, y, code.getModule(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
        return image;
    } catch (const std::exception& e) {
        VLOG << "QR code not made: " << e.what();
        return QImage();
    }
}

QrCodeDialog::QrCodeDialog(const QString& caption, const QString& text, QWidget* parent)
    : BaseDialog(parent)
{
    m_codeLabel = new QLabel;
    const QImage modules = qrCodeModuleImage(text);
    if (!modules.isNull()) {
        const QImage scaled = modules.scaled(kCodeSizePx, kCodeSizePx, Qt::KeepAspectRatio, Qt::FastTransformation);
        m_codeLabel->setPixmap(QPixmap::fromImage(scaled, Qt::MonoOnly));
    } else {
        m_codeLabel->setText(tr("The text is too long for a QR code."));
    }

    QLabel* captionLabel = plainLabel(caption);
    captionLabel->setProperty("textType", "heading2");
    captionLabel->setAlignment(Qt::AlignVCenter);

    m_container = new QWidget;
    m_container->setStyleSheet("background-color: white;");
    auto* column = new QVBoxLayout(m_container);
    column->setSpacing(20);
    column->addWidget(captionLabel, 0, Qt::AlignHCenter);
    column->addWidget(m_codeLabel, 0, Qt::AlignCenter);

    auto* printButton = new QPushButton(tr("Print"));
    connect(printButton, &QPushButton::clicked, this, &QrCodeDialog::onPrint);

    auto* mainLayout = new QVBoxLayout(mainWidget());
    mainLayout->setSpacing(14);
    mainLayout->addWidget(m_container);
    mainLayout->addWidget(printButton, 0, Qt::AlignHCenter);
    // The frame's own minimum is smaller than the code, and a first size is held to part of a small screen:
    // below its content the layout squeezes the code's label, which cuts off the bottom rows, on screen
    // and on paper, and the code no longer scans.
    setMinimumSize(minimumSize().expandedTo(minimumSizeHint()));
    adjustSize();
}

void QrCodeDialog::paintPrintArea(QPainter& painter) const
{
    painter.drawPixmap(kPrintOffset, kPrintOffset, m_container->grab());
}

void QrCodeDialog::onPrint()
{
    QPrinter printer(QPrinter::ScreenResolution);
    // On the heap and watched: the window may go while the print dialog runs, taking its children.
    const QPointer<QrCodeDialog> alive(this);
    QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, this);
    dialog->setWindowTitle(tr("Print QR Code"));
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog;
    if (!alive || !accepted)
        return;
    VLOG << "Print QR code";
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    paintPrintArea(painter);
    painter.end();
}
