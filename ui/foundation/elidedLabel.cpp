/*
 * Recomputes a shortened copy when the text or width changes and paints that copy; QLabel keeps
 * the full text, so text() still returns it.
 */
#include "ui/foundation/elidedLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

ElidedLabel::ElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
    , m_elideMode(mode)
{
}

void ElidedLabel::setText(const QString& text)
{
    QLabel::setText(text);
    updateElidedText(width());
}

void ElidedLabel::updateElidedText(int width)
{
    m_elidedText = fontMetrics().elidedText(text(), m_elideMode, width, Qt::TextShowMnemonic);
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateElidedText(event->size().width());
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    // Without eliding, QLabel paints as usual, including rich text, which the plain drawText()
    // below would show as markup.
    if (m_elideMode == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawText(QRect(0, 0, width(), height()), int(alignment()), m_elidedText);
}
