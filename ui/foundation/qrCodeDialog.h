#pragma once
// Shows a text as a QR code under a caption and prints both. The opener runs it (exec()).
#include "ui/foundation/baseDialog.h"

#include <QImage>
#include <QString>

class QLabel;
class QPainter;

// One pixel per module, black on white, no quiet zone; a null image when the text fits no QR version.
QImage qrCodeModuleImage(const QString& text);

class QrCodeDialog : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kCodeSizePx = 256;
    static constexpr int kPrintOffset = 10;

    QrCodeDialog(const QString& caption, const QString& text, QWidget* parent = nullptr);

    // The white area with the caption and the code; what gets printed.
    QWidget* printArea() const { return m_container; }
    QLabel* codeLabel() const { return m_codeLabel; }
    // Paints the white area at (10, 10) of the device the painter is open on.
    void paintPrintArea(QPainter& painter) const;

public slots:
    void onPrint();

private:
    QWidget* m_container = nullptr;
    QLabel* m_codeLabel = nullptr;
};
