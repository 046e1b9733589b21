#include "ui/sharing/myAnnotation.h"

#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/wbEdit.h"

#include <QTransform>

#include <algorithm>

MyAnnotation::MyAnnotation(MediaSurface* surface)
    : m_surface(surface)
{
    red = green = blue = 0;
    alpha = 255;
    kind = KindNone;
    fontSize = 18.0;
}

MyAnnotation::MyAnnotation(const Annotation& a, MediaSurface* surface)
    : m_surface(surface)
{
    id = a.id;
    red = a.red;
    green = a.green;
    blue = a.blue;
    alpha = a.alpha;
    kind = a.kind;
    points = a.points;
    text = a.text;
    fontSize = a.fontSize;
    rotation = a.rotation;
    scale = a.scale;
    zoom = a.zoom;
    baseScale = a.baseScale;
    if (auto* mine = dynamic_cast<const MyAnnotation*>(&a))
        picture = mine->picture;
}

MyAnnotation::~MyAnnotation()
{
    delete m_editor;
}

void MyAnnotation::setEditor(WBedit* editor)
{
    if (editor == m_editor)
        return;
    delete m_editor;
    m_editor = editor;
}

void MyAnnotation::takeResizeSnapshot()
{
    int l, t, r, b;
    boundingBox(l, t, r, b);
    m_snapshot.points = points;
    m_snapshot.left = l;
    m_snapshot.top = t;
    m_snapshot.width = std::max(r - l, 1);
    m_snapshot.height = std::max(b - t, 1);
    m_snapshot.rotation = rotation;
}

QPoint MyAnnotation::shown(QPoint p) const
{
    return MediaSurface::permilleToWidget(
        p, m_surface->offsetX(), m_surface->offsetY(), m_surface->displayedWidth(), m_surface->displayedHeight());
}

QPolygon MyAnnotation::shownBox() const
{
    int l, t, r, b;
    boundingBox(l, t, r, b);
    const QPoint topLeft = shown(QPoint(l - 8, t - 8));
    const QPoint bottomRight = shown(QPoint(r + 16, b + 16));
    const QPoint c((topLeft.x() + bottomRight.x()) / 2, (topLeft.y() + bottomRight.y()) / 2);
    QTransform turn;
    turn.translate(c.x(), c.y());
    turn.rotate(rotation);
    turn.scale(scale * baseScale, zoom * baseScale);
    turn.translate(-c.x(), -c.y());
    return turn.map(QPolygon(QRect(topLeft, bottomRight), true));
}

bool MyAnnotation::contains(int x, int y) const
{
    if (!m_surface)
        return Annotation::contains(x, y);
    return shownBox().containsPoint(shown(QPoint(x, y)), Qt::OddEvenFill);
}

int MyAnnotation::handleAt(int x, int y) const
{
    if (!m_surface)
        return Annotation::handleAt(x, y);
    const QRect r = shownBox().boundingRect();
    const QPoint p = shown(QPoint(x, y));
    if (!r.contains(p))
        return HandleNone;
    const bool left = p.x() < r.left() + 10;
    const bool right = p.x() > r.right() - 10;
    const bool top = p.y() < r.top() + 10;
    const bool bottom = p.y() > r.bottom() - 10;
    if (left)
        return top ? HandleTopLeft : bottom ? HandleBottomLeft : HandleLeft;
    if (right)
        return top ? HandleTopRight : bottom ? HandleBottomRight : HandleRight;
    if (top)
        return HandleTop;
    if (bottom)
        return HandleBottom;
    return HandleNone;
}

void MyAnnotation::resizeByHandle(int dx, int dy, int handle)
{
    if (points.size() < 2 || handle == HandleNone || m_snapshot.points.size() != points.size())
        return;
    const bool rightSide = handle == HandleRight || handle == HandleTopRight || handle == HandleBottomRight;
    const bool leftSide = handle == HandleLeft || handle == HandleTopLeft || handle == HandleBottomLeft;
    const bool bottomSide = handle == HandleBottom || handle == HandleBottomLeft || handle == HandleBottomRight;
    const bool topSide = handle == HandleTop || handle == HandleTopLeft || handle == HandleTopRight;
    const float w = float(m_snapshot.width);
    const float h = float(m_snapshot.height);
    for (int i = 0; i < points.size(); ++i) {
        const QPoint p0 = m_snapshot.points.at(i);
        const float fx = float(p0.x() - m_snapshot.left) / w;
        const float fy = float(p0.y() - m_snapshot.top) / h;
        int x = p0.x();
        int y = p0.y();
        if (rightSide)
            x = int(float(p0.x()) + fx * float(dx));
        else if (leftSide)
            x = int(float(p0.x()) + (1.0f - fx) * float(dx));
        if (bottomSide)
            y = int(float(p0.y()) + fy * float(dy));
        else if (topSide)
            y = int(float(p0.y()) + (1.0f - fy) * float(dy));
        points[i] = QPoint(x, y);
    }
}
