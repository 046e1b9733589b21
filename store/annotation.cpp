/*
 * Answers hit tests and moves for an annotation from its points alone, in whole drawing units.
 * handleAt and contains each compute the bounding box anew, so nothing needs refreshing after
 * moveBy or a change of points.
 */
#include "store/annotation.h"

#include <algorithm>
#include <cmath>

Annotation::~Annotation() = default;

double Annotation::receivedFontSize(double size)
{
    // The finite test comes first because std::clamp would pass a NaN through. So 72 becomes 51,
    // 0.5 becomes 5, and NaN or -3 becomes 18.
    if (!std::isfinite(size) || size <= 0)
        return kDefaultFontSize;
    return std::clamp(size, kSmallestFontSize, kLargestFontSize);
}

void Annotation::boundingBox(int& left, int& top, int& right, int& bottom) const
{
    if (points.isEmpty()) {
        left = top = right = bottom = 0;
        return;
    }
    left = right = points.first().x();
    top = bottom = points.first().y();
    for (const QPoint& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
}

void Annotation::moveBy(int dx, int dy)
{
    for (QPoint& p : points)
        p += QPoint(dx, dy);
}

int Annotation::handleAt(int x, int y) const
{
    int l, t, r, b;
    boundingBox(l, t, r, b);
    const int tol = kHandleTolerance;
    // The band reaches to both sides of an edge: for a box from 100 to 200, x from 90 to 109 is
    // left and 191 to 210 is right.
    if (x < l - tol || y < t - tol || x > r + tol || y > b + tol)
        return HandleNone;

    // Top before bottom and left before right, so a tiny box still offers its top-left handle.
    const bool nearTop = y < t + tol;
    const bool nearBottom = y > b - tol;
    if (x < l + tol)
        return nearTop ? HandleTopLeft : nearBottom ? HandleBottomLeft : HandleLeft;
    if (x > r - tol)
        return nearTop ? HandleTopRight : nearBottom ? HandleBottomRight : HandleRight;
    if (nearTop)
        return HandleTop;
    if (nearBottom)
        return HandleBottom;
    return HandleNone;
}

bool Annotation::contains(int x, int y) const
{
    int l, t, r, b;
    boundingBox(l, t, r, b);
    const int tol = kind == KindText ? kTextHitTolerance : kHitTolerance;
    return l - tol <= x && x <= r + tol && t - tol <= y && y <= b + tol;
}
