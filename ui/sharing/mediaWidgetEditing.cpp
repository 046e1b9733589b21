// Creating, selecting, moving, resizing, copying and deleting a tile's annotations with the mouse and
// a few keys. Positions are per-mille of the displayed picture.
#include "base/log.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/myAnnotation.h"
#include "ui/sharing/wbEdit.h"

#include <QPointer>
#include <QTimer>

namespace {

// Shared by every tile: moves since the last report while drawing, and while dragging.
int s_drawingMoves = 0;
int s_dragMoves = 0;

constexpr int kReportEveryMoves = 4;
constexpr int kPasteGuardMs = 50;
constexpr int kPasteStep = 15;
constexpr int kPasteOffsetPermille = 20;

bool takesTwoPoints(int kind)
{
    return kind >= Annotation::KindLine && kind <= Annotation::KindFilledRectangle;
}

Qt::CursorShape cursorOf(int handle)
{
    switch (handle) {
    case Annotation::HandleLeft:
    case Annotation::HandleRight:
        return Qt::SizeHorCursor;
    case Annotation::HandleTop:
    case Annotation::HandleBottom:
        return Qt::SizeVerCursor;
    case Annotation::HandleTopLeft:
    case Annotation::HandleBottomRight:
        return Qt::SizeFDiagCursor;
    case Annotation::HandleTopRight:
    case Annotation::HandleBottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

void MediaWidget::updateHoverHandle(int kind, int x, int y, bool pressed)
{
    if (pressed) {
        if (m_handle != Annotation::HandleNone)
            m_resizing = true;
        return;
    }
    m_resizing = false;
    if (hasSelection() && kind == kMouseMove) {
        m_handle = m_selected->handleAt(x, y);
        if (m_selected->kind == Annotation::KindText)
            m_handle = Annotation::HandleNone;
        m_surface->setCursor(cursorOf(m_handle));
        return;
    }
    m_surface->setCursor(hasDrawingTool() ? Qt::CrossCursor : Qt::ArrowCursor);
}

bool MediaWidget::selectAt(int x, int y)
{
    for (int i = m_annotations.size() - 1; i >= 0; --i) {
        if (m_annotations.at(i)->contains(x, y)) {
            selectAnnotation(m_annotations.at(i));
            return true;
        }
    }
    selectAnnotation(nullptr);
    return false;
}

void MediaWidget::dragSelection(QPoint delta, int x, int pressX, int y, int pressY, bool final)
{
    if (!hasSelection())
        return;
    MyAnnotation* a = m_selected;
    if (a->kind == Annotation::KindText) {
        m_resizing = false;
        a->moveBy(delta.x(), delta.y());
    } else if (m_resizing) {
        a->resizeByHandle(x - pressX, y - pressY, m_handle);
    } else {
        a->moveBy(delta.x(), delta.y());
    }
    ++s_dragMoves;
    if ((s_dragMoves > kReportEveryMoves || final) && !a->points.isEmpty()) {
        s_dragMoves = 0;
        QPointer<MediaWidget> self(this);
        annotationChanged(a, final);
        if (!self || !hasSelection())
            return;
    }
    if (a->editor())
        m_surface->placeTextEditor(a);
    m_surface->update();
}

void MediaWidget::commitNewAnnotation()
{
    if (!m_beingDrawn)
        return;
    m_beingDrawnCommitted = true;
    m_beingDrawn->id = Guid::generate();
    if (m_beingDrawn->points.size() > 1) {
        m_annotations.append(m_beingDrawn);
        annotationCreated(m_beingDrawn, false);
    }
}

void MediaWidget::annotateMouse(int kind, int x, int y, bool pressed)
{
    const QPoint at(x, y);
    if (m_drawingTool == 0) {
        if (kind == kMouseMove) {
            if (m_surface->leftButtonHeld() && m_pressTracked) {
                m_dragging = true;
                dragSelection(at - m_lastPos, x, m_pressPos.x(), y, m_pressPos.y(), false);
                emit dragMove(m_streamId, m_userId, x, y);
            }
            m_lastPos = at;
        } else if (pressed) {
            m_pressTracked = true;
            m_dragging = false;
            const bool hit = selectAt(x, y);
            m_pressPos = m_lastPos = at;
            if (!hit) {
                VLOG << "Couldn't find annoation";
                emit dragBegin(m_streamId, m_userId, x, y);
            }
        } else {
            if (m_pressTracked)
                emit dragEnd(m_streamId, m_userId, x, y);
            if (m_dragging && hasSelection())
                dragSelection(at - m_lastPos, x, m_pressPos.x(), y, m_pressPos.y(), true);
        }
        return;
    }

    if (kind != kMouseMove && pressed) {
        if (m_beingDrawn && !m_beingDrawnCommitted)
            delete m_beingDrawn;
        m_pressTracked = true;
        m_beingDrawnCommitted = false;
        m_lastPos = at;
        auto* a = new MyAnnotation(m_surface);
        a->red = uint8_t(m_drawingColour.red());
        a->green = uint8_t(m_drawingColour.green());
        a->blue = uint8_t(m_drawingColour.blue());
        a->alpha = 255;
        a->kind = m_drawingTool;
        a->points = { at };
        m_beingDrawn = a;
        if (m_drawingTool == Annotation::KindText) {
            a->red = a->green = a->blue = 0;
            a->points.append(at + QPoint(50, 30));
            m_surface->createTextEditor(a);
            if (WBedit* editor = a->editor()) {
                editor->setFocus();
                editor->setTextColor(m_drawingColour);
            }
            selectAnnotation(a);
        } else {
            selectAnnotation(nullptr);
        }
        return;
    }

    MyAnnotation* a = m_beingDrawn;
    if (kind == kMouseMove) {
        if (!a || !m_surface->leftButtonHeld() || !m_pressTracked)
            return;
        if (takesTwoPoints(a->kind) && a->points.size() > 1)
            a->points[1] = at;
        else
            a->points.append(at);
        if (!m_beingDrawnCommitted) {
            if (a->points.size() > 1 && a->kind != Annotation::KindText) {
                commitNewAnnotation();
            } else {
                m_lastPos = at;
                ++s_drawingMoves;
                m_surface->update();
                return;
            }
        }
        m_lastPos = at;
        ++s_drawingMoves;
        if (s_drawingMoves > kReportEveryMoves) {
            s_drawingMoves = 0;
            if (!a->points.isEmpty())
                annotationChanged(a, false);
        }
        m_surface->update();
        return;
    }

    // Release.
    if (!a || !m_pressTracked)
        return;
    if (a->kind == Annotation::KindText) {
        m_surface->updateTextExtent(a);
        layoutPass();
        commitNewAnnotation();
        m_surface->update();
    } else if (takesTwoPoints(a->kind) && a->points.size() > 1) {
        a->points[1] = at;
    } else {
        a->points.append(at);
    }
    m_beingDrawn = nullptr;
    if (!m_beingDrawnCommitted) {
        // Pressed and let go without a move: it never got an id of its own, so nobody hears of it.
        if (m_selected == a)
            m_selected = nullptr;
        delete a;
        m_surface->update();
        return;
    }
    annotationChanged(a, true);
}

void MediaWidget::pinchSelection(double rotationChange, double totalScale, bool finished)
{
    if (!hasSelection())
        return;
    MyAnnotation* a = m_selected;
    if (rotationChange != 0.0)
        a->rotation += rotationChange;
    if (totalScale != 1.0)
        a->baseScale = totalScale;
    if (finished) {
        a->scale *= a->baseScale;
        a->zoom *= a->baseScale;
        a->baseScale = 1.0;
    }
    m_surface->update();
}

// ---- Keys ----

bool MediaWidget::handleLocalKey(int qtKey, bool pressed, bool ctrl, bool, bool)
{
    if (!pressed)
        return true;
    if (qtKey == Qt::Key_Delete && hasSelection()) {
        if (m_selected->editor() && m_selected->editor()->hasFocus())
            return false;
        const Guid id = m_selected->id;
        QPointer<MediaWidget> self(this);
        deleteAnnotation(id);
        if (self)
            selectAnnotation(nullptr);
        return bool(self);
    }
    if (ctrl && (qtKey == Qt::Key_X || qtKey == Qt::Key_C) && hasSelection()) {
        const QPoint first = m_selected->points.isEmpty() ? QPoint() : m_selected->points.first();
        m_pastePos = MediaSurface::permilleToWidget(first + QPoint(kPasteOffsetPermille, kPasteOffsetPermille),
            m_surface->offsetX(), m_surface->offsetY(), m_surface->displayedWidth(), m_surface->displayedHeight());
        copyAnnotation();
        if (qtKey == Qt::Key_X) {
            const Guid id = m_selected->id;
            QPointer<MediaWidget> self(this);
            deleteAnnotation(id);
            if (!self)
                return false;
            selectAnnotation(nullptr);
        }
        return true;
    }
    if (ctrl && qtKey == Qt::Key_V && !m_pasteGuard) {
        m_pastePos += QPoint(kPasteStep, kPasteStep);
        m_pasteGuard = true;
        pasteAnnotation();
        QTimer::singleShot(kPasteGuardMs, this, &MediaWidget::ctrlVTimer);
    }
    return true;
}

void MediaWidget::ctrlVTimer()
{
    m_pasteGuard = false;
}
