/*
 * Stores audio levels as pixel points in a fixed buffer and paints the whole buffer as one filled
 * polygon. addSample fills the next slot, reset drops the points to the bottom edge, and a resize
 * spreads them over the new width.
 */
#include "ui/foundation/audioGraph.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>

#include <algorithm>

AudioGraph::AudioGraph(QWidget* parent, const QColor& background)
    : QWidget(parent)
    , m_points(size_t(kCapacity), QPoint(0, 0))
    , m_background(background)
{
}

void AudioGraph::addSample(unsigned level)
{
    if (m_count >= m_capacity)
        reset();
    // 64-bit so a huge level cannot wrap round into a low one; a zero scale counts as 1.
    const quint64 scale = quint64(std::max(m_maxLevel, 1));
    // At height 100 and scale 9, level 3 rises 300 / 9 = 33 pixels to y 67; level 20 would rise
    // 222 and is held at y 0.
    const qint64 rise = qint64(quint64(level) * quint64(std::max(m_height, 0)) / scale);
    const qint64 y = std::max<qint64>(qint64(m_height) - rise, 0);
    m_points[size_t(m_count)] = QPoint(m_count * m_width / m_capacity, int(y));
    ++m_count;
    update();
}

void AudioGraph::reset()
{
    m_count = 0;
    for (QPoint& p : m_points)
        p.setY(m_height);
    update();
}

int AudioGraph::positionLineX() const
{
    const int x = m_count * m_width / m_capacity;
    // At width 200, one sample gives x 1 and no line; two give x 2.
    return x > 1 ? x : -1;
}

void AudioGraph::resizeEvent(QResizeEvent* event)
{
    m_width = event->size().width();
    m_height = event->size().height();
    // Points hold pixels of the old size, so the curve is flattened; m_count stays, and sampling
    // goes on at the same slot.
    for (int i = 0; i < m_capacity; ++i)
        m_points[size_t(i)] = QPoint(i * m_width / m_capacity, m_height);
}

void AudioGraph::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.fillRect(0, 0, w, h, m_background);

    // Pinning both ends to the bottom corners closes the shape along the bottom edge.
    m_points.front() = QPoint(0, h);
    m_points.back() = QPoint(w, h);
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, QColor(255, 20, 100));
    gradient.setColorAt(1, QColor(100, 113, 147, 230));
    painter.setBrush(gradient);
    painter.drawPolygon(m_points.data(), int(m_points.size()), Qt::OddEvenFill);

    const int x = positionLineX();
    if (x > 1) {
        painter.setPen(Qt::white);
        painter.drawLine(x, 0, x, h);
    }
}
