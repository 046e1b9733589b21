#include "ui/sharing/myAnnotation.h"

#include "ui/sharing/wbEdit.h"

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
