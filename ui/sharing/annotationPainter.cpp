#include "ui/sharing/annotationPainter.h"

#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/myAnnotation.h"
#include "ui/sharing/wbEdit.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QTextOption>
#include <algorithm>
#include <cstdlib>

namespace {

struct Mapper {
    int offsetX;
    int offsetY;
    int width;
    int height;
    QPoint operator()(QPoint p) const { return MediaSurface::permilleToWidget(p, offsetX, offsetY, width, height); }
};

QPoint midpoint(QPoint a, QPoint b)
{
    return QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
}

QPen penOf(const QColor& colour, int width)
{
    QPen pen(colour, 1);
    pen.setWidth(width);
    return pen;
}

// Turns and scales the painter about c; the caller's transform comes back when the guard goes.
class Transformed {
public:
    Transformed(QPainter& painter, const Annotation& a, QPoint c)
        : m_painter(painter)
        , m_saved(painter.worldTransform())
    {
        painter.translate(c);
        painter.rotate(a.rotation);
        painter.scale(a.scale * a.baseScale, a.zoom * a.baseScale);
        painter.translate(-c);
    }
    ~Transformed() { m_painter.setWorldTransform(m_saved); }

private:
    QPainter& m_painter;
    QTransform m_saved;
};

// The centre of a stroke: the middle of its points' box, an empty side counting as one per-mille.
QPoint strokeCentre(const Annotation& a, const Mapper& map)
{
    int l, t, r, b;
    a.boundingBox(l, t, r, b);
    const QPoint topLeft = map(QPoint(l, t));
    const QPoint bottomRight = map(QPoint(l + std::max(r - l, 1), t + std::max(b - t, 1)));
    return midpoint(topLeft, bottomRight);
}

void paintStroke(QPainter& painter, const Annotation& a, const Mapper& map, const QPen& pen)
{
    const Transformed t(painter, a, strokeCentre(a, map));
    QPainterPath path;
    path.moveTo(map(a.points.first()));
    for (int i = 1; i < a.points.size(); ++i)
        path.lineTo(map(a.points.at(i)));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void paintOval(QPainter& painter, const Annotation& a, QPoint p0, QPoint p1, const QColor& colour, bool filled)
{
    if (p0.x() == p1.x() || p0.y() == p1.y())
        return;
    const int left = std::min(p0.x(), p1.x());
    const int right = std::max(p0.x(), p1.x());
    const int top = std::min(p0.y(), p1.y());
    const int bottom = std::max(p0.y(), p1.y());
    const QPoint c((left + right) / 2, (top + bottom) / 2);
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    const QBrush previous = painter.brush();
    const Transformed t(painter, a, c);
    painter.setPen(penOf(colour, 2));
    painter.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    painter.drawEllipse(QRect(c.x() - w / 2, c.y() - h / 2, w, h));
    if (filled)
        painter.setBrush(previous);
}

void paintCalligraphy(QPainter& painter, const Annotation& a, const Mapper& map, const QColor& colour)
{
    const Transformed t(painter, a, strokeCentre(a, map));
    painter.setPen(penOf(colour, 2));
    painter.setBrush(colour);
    QVector<QPoint> mapped;
    mapped.reserve(a.points.size());
    for (const QPoint& p : a.points)
        mapped.append(map(p));
    for (const QPolygon& nib : calligraphyNibs(mapped))
        painter.drawPolygon(nib, Qt::OddEvenFill);
    painter.setBrush(Qt::NoBrush);
}

void paintText(
    QPainter& painter, const Annotation& a, QPoint p0, QPoint p1, const QColor& colour, bool selected, float scaleX)
{
    auto* mine = dynamic_cast<const MyAnnotation*>(&a);
    // While the editor shows, it shows the text itself.
    if (!mine || !mine->editor() || !mine->editor()->isHidden())
        return;
    QFont font = mine->editor()->font();
    const double size = double(scaleX) * a.fontSize;
    if (size > 0)
        font.setPointSizeF(size);
    painter.setFont(font);
    painter.setPen(penOf(colour, 1));
    painter.setBrush(Qt::NoBrush);
    const QPoint from = p0 + QPoint(4, 4);
    const QPoint to = p1 + QPoint(4, 4);
    const QRect box(from, to);
    const Transformed t(painter, a, midpoint(from, to));
    const QRect textRect(box.left(), box.top(), box.right() - box.left() + 1, box.bottom() - box.top() + 1);
    painter.drawText(textRect, mine->editor()->toPlainText(), QTextOption(Qt::AlignLeft | Qt::AlignTop));
    if (selected)
        painter.drawRect(box);
}

void paintAnalysisBox(QPainter& painter, const Annotation& a, QPoint p0, QPoint p1)
{
    const QColor boxColour(0, 0, 255, 200);
    QPen pen = penOf(boxColour, 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(p0, p1));
    painter.fillRect(QRect(p0, QPoint(p1.x(), p0.y() + 19)), boxColour);
    painter.setPen(Qt::white);
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    painter.setFont(font);
    painter.drawText(QRect(p0.x(), p0.y(), p1.x() - p0.x() + 1, 20), Qt::AlignLeft, a.text);
}

void paintSelectionFrame(QPainter& painter, const Annotation& a, const Mapper& map)
{
    QPoint from;
    QPoint to;
    auto* mine = dynamic_cast<const MyAnnotation*>(&a);
    if (mine && mine->editor()) {
        from = mine->editor()->pos();
        to = from + QPoint(mine->editor()->width(), mine->editor()->height());
    } else {
        int l, t, r, b;
        a.boundingBox(l, t, r, b);
        from = map(QPoint(l - 5, t - 5));
        to = map(QPoint(r + 10, b + 10));
    }
    QPen pen(QColor(80, 80, 80, 255), 1, Qt::DotLine);
    pen.setWidth(2);
    const Transformed t(painter, a, midpoint(from, to));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(from, to));
}

} // namespace

void paintAnnotation(QPainter& painter, const Annotation* a, int offsetX, int offsetY, bool selected, float scaleX,
    float displayedWidth, float displayedHeight)
{
    if (!a || a->points.size() < 2)
        return;
    const Mapper map { offsetX, offsetY, int(displayedWidth), int(displayedHeight) };
    const QColor colour(a->red, a->green, a->blue, a->alpha);
    const QPoint p0 = map(a->points.at(0));
    const QPoint p1 = map(a->points.at(1));
    bool frame = true;

    switch (a->kind) {
    case Annotation::KindPencil:
        paintStroke(painter, *a, map, penOf(colour, 2));
        break;
    case Annotation::KindHighlighter: {
        QColor light = colour;
        light.setAlpha(120);
        paintStroke(painter, *a, map, penOf(light, 14));
        break;
    }
    case Annotation::KindLine: {
        const QPoint c = midpoint(p0, p1);
        const QPoint half((p1.x() - p0.x() + 1) / 2, (p1.y() - p0.y() + 1) / 2);
        const Transformed t(painter, *a, c);
        painter.setPen(penOf(colour, 2));
        painter.drawLine(c - half, c + half);
        break;
    }
    case Annotation::KindOval:
    case Annotation::KindFilledOval:
        if (p0.x() == p1.x() || p0.y() == p1.y())
            return; // a flat oval has nothing to show, not even a frame
        paintOval(painter, *a, p0, p1, colour, a->kind == Annotation::KindFilledOval);
        break;
    case Annotation::KindRectangle: {
        const Transformed t(painter, *a, midpoint(p0, p1));
        painter.setPen(penOf(colour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(p0, p1));
        break;
    }
    case Annotation::KindText:
        paintText(painter, *a, p0, p1, colour, selected, scaleX);
        frame = false;
        break;
    case Annotation::KindFilledRectangle: {
        const Transformed t(painter, *a, midpoint(p0, p1));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRect(QRect(p0, p1));
        painter.setBrush(Qt::NoBrush);
        break;
    }
    case Annotation::KindImage: {
        auto* mine = dynamic_cast<const MyAnnotation*>(a);
        if (a->points.size() == 2 && mine && !mine->picture.isNull()) {
            const Transformed t(painter, *a, midpoint(p0, p1));
            const QRect target(std::min(p0.x(), p1.x()), std::min(p0.y(), p1.y()), std::abs(p1.x() - p0.x()),
                std::abs(p1.y() - p0.y()));
            painter.drawPixmap(target, mine->picture);
        }
        break;
    }
    case Annotation::KindCalligraphy:
        paintCalligraphy(painter, *a, map, colour);
        break;
    case Annotation::KindAnalysisBox:
        paintAnalysisBox(painter, *a, p0, p1);
        break;
    default:
        break;
    }
    if (selected && frame && dynamic_cast<const MyAnnotation*>(a))
        paintSelectionFrame(painter, *a, map);
}

QVector<QPolygon> calligraphyNibs(const QVector<QPoint>& points)
{
    QVector<QPolygon> nibs;
    const bool thinOut = points.size() > 9;
    QPoint prevB;
    QPoint prevA;
    for (int i = 0; i < points.size(); ++i) {
        const QPoint p = points.at(i);
        const QPoint b = p + QPoint(5, -5);
        const QPoint an = p + QPoint(-5, 5);
        QPolygon nib;
        if (i == 0) {
            nib << b << b + QPoint(5, 0) << an << an + QPoint(5, 0);
        } else {
            // Long strokes skip nibs that hardly moved: they add nothing but polygons to fill.
            if (thinOut && std::abs(b.x() - prevB.x()) + std::abs(b.y() - prevB.y()) < 6)
                continue;
            nib << prevB << b << an << prevA;
        }
        nibs.append(nib);
        prevB = b;
        prevA = an;
    }
    return nibs;
}
