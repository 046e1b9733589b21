#include "ui/sharing/imageRegionCopyWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ImageRegionCopyWidget::ImageRegionCopyWidget(QWidget* parent)
    : QWidget(parent)
    , m_homeParent(parent)
{
    setCursor(Qt::CrossCursor);
    hide();
}

void ImageRegionCopyWidget::begin(const QPixmap& desktop, void* /*unused*/, const QRect& desktopRect)
{
    m_source = desktop;
    m_scaled = QPixmap();
    m_savedFlags = windowFlags();
    m_start = m_end = QPoint(0, 0);
    setParent(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setGeometry(desktopRect);
    show();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

QRect ImageRegionCopyWidget::selectionRect() const
{
    return QRect(qMin(m_start.x(), m_end.x()), qMin(m_start.y(), m_end.y()), qAbs(m_end.x() - m_start.x()),
        qAbs(m_end.y() - m_start.y()));
}

QPixmap ImageRegionCopyWidget::selectedPixmap() const
{
    if (m_start == m_end)
        return m_scaled.copy();
    return m_scaled.copy(selectionRect());
}

void ImageRegionCopyWidget::finish(bool ok)
{
    // Back under the room window with its flags as they were; the picture stays for the slot of done.
    setParent(m_homeParent, m_savedFlags);
    clearFocus();
    hide();
    emit done(ok);
}

void ImageRegionCopyWidget::mousePressEvent(QMouseEvent* event)
{
    m_start = m_end = event->pos();
}

void ImageRegionCopyWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_end = event->pos();
    const bool sameX = m_start.x() == m_end.x();
    const bool sameY = m_start.y() == m_end.y();
    finish(sameX == sameY);
}

void ImageRegionCopyWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_end = event->pos();
    update();
}

void ImageRegionCopyWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ImageRegionCopyWidget::paintEvent(QPaintEvent*)
{
    if (m_source.isNull())
        return;
    if (m_scaled.isNull())
        m_scaled = m_source.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_scaled);
    const QRect sel = selectionRect();
    const int w = width();
    const int h = height();
    const int x1 = sel.left();
    const int y1 = sel.top();
    const int x2 = sel.left() + sel.width() - 1;
    const int y2 = sel.top() + sel.height() - 1;
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(QColor(255, 255, 255, kDimAlpha));
    painter.drawRect(QRect(QPoint(0, 0), QPoint(w - 1, y1 - 1)));
    painter.drawRect(QRect(QPoint(0, y1), QPoint(x1 - 1, y2)));
    painter.drawRect(QRect(QPoint(x2, y1), QPoint(w - 1, y2)));
    painter.drawRect(QRect(QPoint(0, y2 + 1), QPoint(w - 1, h)));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.drawRect(sel);
}
