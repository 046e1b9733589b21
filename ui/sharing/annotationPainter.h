#pragma once
// Paints one annotation of a media tile: points are per-mille of the displayed picture, mapped into
// surface pixels with the surface's map; most kinds turn and scale about their centre.
#include <QPolygon>
#include <QVector>

class Annotation;
class QPainter;

void paintAnnotation(QPainter& painter, const Annotation* annotation, int offsetX, int offsetY, bool selected,
    float scaleX, float displayedWidth, float displayedHeight);

// The nibs of a calligraphy stroke over its points in drawing coordinates: one polygon per point, but
// strokes of more than 9 points skip points that moved 5 or less (x plus y) from the last one drawn.
QVector<QPolygon> calligraphyNibs(const QVector<QPoint>& points);
