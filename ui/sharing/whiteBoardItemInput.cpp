// Direct manipulation of a whiteboard item: the handles in the band around it and their cursors, dragging,
// resizing by a handle, zoom steps from the wheel, the keys and the menu, and the pinch and pan gestures
// the scene hands to the current item. Live changes go out within 500 ms, finished ones at once.
#include "ui/sharing/whiteBoard.h"
#include "ui/sharing/whiteBoardItem.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <algorithm>

bool WhiteBoardItem::canHandleInput() const
{
    return m_board->canAnnotate() && !m_board->itemsLocked();
}

int WhiteBoardItem::handleAt(double x, double y) const
{
    const int w = m_intWidth;
    const int h = m_intHeight;
    if (x < 0)
        return y < 0 ? Annotation::HandleTopLeft : (y > h ? Annotation::HandleBottomLeft : Annotation::HandleLeft);
    if (x > w)
        return y < 0 ? Annotation::HandleTopRight : (y > h ? Annotation::HandleBottomRight : Annotation::HandleRight);
    if (y < 0)
        return Annotation::HandleTop;
    if (y > h)
        return Annotation::HandleBottom;
    return Annotation::HandleNone;
}

void WhiteBoardItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    if (!canHandleInput())
        return;
    m_centre = QPointF(m_x + m_w / 2, m_y + m_h / 2);
    QGraphicsTextItem::hoverEnterEvent(event);
    update();
}

void WhiteBoardItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    if (!canHandleInput())
        return;
    QGraphicsTextItem::hoverMoveEvent(event);
    if (m_isPointer)
        return;
    if (m_annotation.kind == Annotation::KindText) {
        setCursor(hasFocus() ? Qt::IBeamCursor : Qt::OpenHandCursor);
        return;
    }
    if (m_pressed)
        return;
    m_handle = handleAt(event->pos().x(), event->pos().y());
    switch (m_handle) {
    case Annotation::HandleLeft:
    case Annotation::HandleRight:
        setCursor(Qt::SizeHorCursor);
        break;
    case Annotation::HandleTop:
    case Annotation::HandleBottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case Annotation::HandleTopLeft:
    case Annotation::HandleBottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case Annotation::HandleTopRight:
    case Annotation::HandleBottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        setCursor(Qt::OpenHandCursor);
        break;
    }
}

void WhiteBoardItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    if (!canHandleInput())
        return;
    QGraphicsTextItem::hoverLeaveEvent(event);
    update();
}

void WhiteBoardItem::saveBox()
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    m_annotation.boundingBox(left, top, right, bottom);
    m_savedLeft = left;
    m_savedTop = top;
    m_savedWidth = right - left == 0 ? 1 : right - left;
    m_savedHeight = bottom - top == 0 ? 1 : bottom - top;
    m_savedPoints = m_annotation.points;
}

void WhiteBoardItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_board->canAnnotate())
        return;
    m_pressPos = event->scenePos();
    m_centre = QPointF(m_x + m_w / 2, m_y + m_h / 2);
    m_changed = false;
    if (m_board->itemsLocked()) {
        if (m_annotation.kind == Annotation::KindText)
            baseMousePress(event);
        return;
    }
    if (m_editing) {
        baseMousePress(event);
        return;
    }
    baseMousePress(event);
    if (m_isPointer)
        return;
    // A right press only makes the item current for the menu, whose loop takes the release: a drag is
    // the left button's.
    m_pressed = event->button() == Qt::LeftButton;
    if (m_annotation.kind == Annotation::KindText) {
        m_handle = Annotation::HandleNone;
        m_board->setCurrentItem(this);
        if (m_board->tool() == Annotation::KindText)
            setEditing(true);
        else
            setCursor(Qt::ClosedHandCursor);
        return;
    }
    // The handle the cursor showed; a press that came without a hover first finds it here.
    m_handle = handleAt(event->pos().x(), event->pos().y());
    if (m_handle == Annotation::HandleNone)
        setCursor(Qt::ClosedHandCursor);
    saveBox();
    m_board->setCurrentItem(this);
}

void WhiteBoardItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!canHandleInput())
        return;
    if (m_isPointer || !m_pressed || m_handle == Annotation::HandleNone || !(event->buttons() & Qt::LeftButton)) {
        baseMouseMove(event);
        return;
    }
    const QPointF d = event->scenePos() - m_pressPos;
    resizeBy(d.x(), d.y());
    m_changed = true;
    announceChange(false);
    m_board->scheduleThumbnail();
}

void WhiteBoardItem::foldZoom()
{
    m_annotation.scale *= m_annotation.zoom;
    m_annotation.baseScale = m_annotation.scale;
    m_annotation.zoom = 1.0;
}

void WhiteBoardItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!canHandleInput())
        return;
    baseMouseRelease(event);
    // A Ctrl-click toggles the scene's selection; an item of the board's selection list stays shown
    // selected, as the commands on the list take it.
    if (m_board->selectionList().contains(this))
        setSelected(true);
    m_pressed = false;
    if (m_editing)
        return;
    if (!m_isPointer && m_board->tool() == 0 && m_handle == Annotation::HandleNone)
        setCursor(Qt::OpenHandCursor);
    const bool zoomed = m_annotation.zoom != 1.0;
    foldZoom();
    // A click that changed nothing stores nothing; the items of a multiple selection are saved by the
    // board once the whole selection has moved.
    const bool changed = m_changed || zoomed;
    m_changed = false;
    if (!changed || m_isPointer || m_board->selectionList().contains(this))
        return;
    announceChange(true);
    m_board->scheduleThumbnail();
}

void WhiteBoardItem::resizeBy(double dx, double dy)
{
    if (m_board->itemsLocked())
        return;
    const QPoint d = m_board->toPerMille(QPointF(dx, dy));
    const bool edges = m_annotation.kind != Annotation::KindImage && m_annotation.rotation == 0.0
        && m_annotation.scale == 1.0 && m_annotation.points.size() >= 2
        && m_savedPoints.size() == m_annotation.points.size();
    if (!edges) {
        resizeUniform(dx, dy);
        return;
    }
    const int h = m_handle;
    const bool right
        = h == Annotation::HandleRight || h == Annotation::HandleTopRight || h == Annotation::HandleBottomRight;
    const bool left
        = h == Annotation::HandleLeft || h == Annotation::HandleTopLeft || h == Annotation::HandleBottomLeft;
    const bool bottom
        = h == Annotation::HandleBottom || h == Annotation::HandleBottomLeft || h == Annotation::HandleBottomRight;
    const bool top = h == Annotation::HandleTop || h == Annotation::HandleTopLeft || h == Annotation::HandleTopRight;
    QVector<QPoint>& points = m_annotation.points;
    for (int i = 0; i < points.size(); ++i) {
        const QPoint p0 = m_savedPoints.at(i);
        const double tx = double(p0.x() - m_savedLeft) / m_savedWidth;
        const double ty = double(p0.y() - m_savedTop) / m_savedHeight;
        int x = p0.x();
        int y = p0.y();
        if (right)
            x = p0.x() + int(tx * d.x());
        else if (left)
            x = p0.x() + int((1.0 - tx) * d.x());
        if (bottom)
            y = p0.y() + int(ty * d.y());
        else if (top)
            y = p0.y() + int((1.0 - ty) * d.y());
        points[i] = QPoint(x, y);
    }
    updateGeometry(true);
    update();
}

void WhiteBoardItem::resizeUniform(double dx, double dy)
{
    const QPoint d = m_board->toPerMille(QPointF(dx, dy));
    double f = 1.0;
    switch (m_handle) {
    case Annotation::HandleRight:
    case Annotation::HandleTopRight:
    case Annotation::HandleBottomRight:
        f = 1.0 + 2.0 * d.x() / m_savedWidth;
        break;
    case Annotation::HandleLeft:
    case Annotation::HandleTopLeft:
    case Annotation::HandleBottomLeft:
        f = 1.0 - 2.0 * d.x() / m_savedWidth;
        break;
    case Annotation::HandleTop:
        f = 1.0 - 2.0 * d.y() / m_savedHeight;
        break;
    case Annotation::HandleBottom:
        f = 1.0 + 2.0 * d.y() / m_savedHeight;
        break;
    default:
        break;
    }
    scalePoints(f);
    updateGeometry(true);
    update();
}

void WhiteBoardItem::scalePoints(double factor)
{
    QVector<QPoint>& points = m_annotation.points;
    if (points.size() < 2 || points.size() != m_savedPoints.size())
        return;
    for (int i = 0; i < points.size(); ++i) {
        const QPointF p = m_board->toBoardPoint(m_savedPoints.at(i));
        const QPointF scaled = m_centre + (p - m_centre) * factor;
        points[i] = m_board->toPerMille(scaled);
    }
}

void WhiteBoardItem::zoomText(bool in)
{
    const double z = m_annotation.zoom * (in ? kZoomInFactor : kZoomOutFactor);
    const double s = z * m_annotation.scale;
    if ((in && s > kTextZoomMax) || (!in && s < kTextZoomMin))
        return;
    m_annotation.zoom = z;
    setScale(s);
}

void WhiteBoardItem::zoomIn()
{
    if (m_isPointer)
        return;
    if (m_annotation.kind == Annotation::KindText) {
        zoomText(true);
    } else {
        m_centre = QPointF(m_x + m_w / 2, m_y + m_h / 2);
        m_savedPoints = m_annotation.points;
        scalePoints(kZoomInFactor);
        updateGeometry(true);
        update();
    }
    announceChange(false);
    m_board->scheduleThumbnail();
    if (!m_zoomArmed) {
        m_zoomArmed = true;
        timers().zoom.start();
    }
}

void WhiteBoardItem::zoomOut()
{
    if (m_isPointer)
        return;
    if (m_annotation.kind == Annotation::KindText) {
        zoomText(false);
    } else {
        m_centre = QPointF(m_x + m_w / 2, m_y + m_h / 2);
        m_savedPoints = m_annotation.points;
        scalePoints(kZoomOutFactor);
        updateGeometry(true);
        update();
    }
    announceChange(false);
    m_board->scheduleThumbnail();
    if (!m_zoomArmed) {
        m_zoomArmed = true;
        timers().zoom.start();
    }
}

void WhiteBoardItem::onUpdateZoomTimer()
{
    m_zoomArmed = false;
    if (m_annotation.kind == Annotation::KindText)
        foldZoom();
    announceChange(true);
    m_board->scheduleThumbnail();
}

void WhiteBoardItem::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    if (!m_board->canAnnotate()) {
        event->ignore();
        return;
    }
    if (event->delta() < 1)
        zoomOut();
    else
        zoomIn();
    event->accept();
}

QVariant WhiteBoardItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSceneHasChanged) {
        // The board keeps a list of the items in its scene, and finds them by id through it.
        if (value.value<QGraphicsScene*>() == m_board->scene())
            m_board->itemEntered(this);
        else if (m_slot >= 0)
            m_board->itemLeft(this);
    }
    if (change == ItemPositionHasChanged && !m_placing && m_geometryKnown && !m_isPointer) {
        // The points follow the item's place; taken from the two places as a whole, so that a long drag
        // of many small steps does not drift from where the item is shown.
        const QPointF now = value.toPointF();
        const QPoint delta = m_board->toPerMille(now) - m_board->toPerMille(QPointF(m_x, m_y));
        if (!delta.isNull()) {
            m_annotation.moveBy(delta.x(), delta.y());
            updateGeometry(false);
            m_x = now.x();
            m_y = now.y();
            m_changed = true;
            m_board->selectionContains(this);
            announceChange(false);
            m_board->scheduleThumbnail();
        }
    }
    return QGraphicsTextItem::itemChange(change, value);
}

bool WhiteBoardItem::sceneEvent(QEvent* event)
{
    if (event->type() == QEvent::TouchBegin) {
        // Accepted, so that the touch sequence and its gestures come to the item.
        event->accept();
        return true;
    }
    return QGraphicsTextItem::sceneEvent(event);
}

void WhiteBoardItem::pinch(bool rotationChanged, double rotationAngle, double lastRotationAngle, bool scaleChanged,
    double totalScaleFactor, bool finished)
{
    if (m_board->itemsLocked())
        return;
    if (rotationChanged) {
        m_annotation.rotation += rotationAngle - lastRotationAngle;
        setRotation(m_annotation.rotation);
    }
    if (scaleChanged) {
        m_annotation.zoom = std::clamp(totalScaleFactor, kPinchZoomMin, kPinchZoomMax);
        setScale(m_annotation.zoom * m_annotation.scale);
    }
    if (finished) {
        foldZoom();
        announceChange(true);
    } else {
        announceChange(false);
    }
    update();
}

void WhiteBoardItem::panBy(const QPointF& delta)
{
    if (m_board->itemsLocked())
        return;
    setPos(pos() + delta);
}

void WhiteBoardItem::recolour(const QColor& colour)
{
    if (m_annotation.kind == Annotation::KindText && !m_hint)
        setDefaultTextColor(colour);
    m_colour = colour;
    m_annotation.red = uint8_t(colour.red());
    m_annotation.green = uint8_t(colour.green());
    m_annotation.blue = uint8_t(colour.blue());
    m_annotation.alpha = uint8_t(colour.alpha());
    update();
}
