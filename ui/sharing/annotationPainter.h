#pragma once
// Paints one annotation of a media tile: points are per-mille of the displayed picture, mapped into
// surface pixels with the surface's map; most kinds turn and scale about their centre.
class Annotation;
class QPainter;

void paintAnnotation(QPainter& painter, const Annotation* annotation, int offsetX, int offsetY, bool selected,
    float scaleX, float displayedWidth, float displayedHeight);
