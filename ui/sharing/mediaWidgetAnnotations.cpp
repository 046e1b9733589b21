// The annotations of a media tile: the list in stacking order, the selection, the tools, the tile's
// clipboard and the stored stacking order.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/roomApi.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/myAnnotation.h"
#include "ui/sharing/wbEdit.h"

#include <QTimer>
#include <algorithm>

namespace {

constexpr int kRemoveRepaintMs = 100;
constexpr int kOrderRepaintMs = 30;
constexpr int kTextPlacementDelayMs = 50;
constexpr int kGuidBytes = 16;

} // namespace

bool MediaWidget::addAnnotation(MyAnnotation* annotation, int index)
{
    if (!annotation || findAnnotation(annotation->id))
        return false;
    annotation->setSurface(m_surface);
    if (index >= 0 && index < m_annotations.size())
        m_annotations.insert(index, annotation);
    else
        m_annotations.append(annotation);
    if (annotation->kind == Annotation::KindText) {
        m_surface->createTextEditor(annotation);
        if (WBedit* editor = annotation->editor()) {
            editor->hide();
            editor->setReadOnly(!(m_room && m_room->hasPermission(RoomPermission::DrawingTools)));
        }
    }
    if (m_room)
        m_room->unclearNotify15();
    return true;
}

int MediaWidget::removeAnnotation(const Guid& id)
{
    int index = -1;
    for (int i = 0; i < m_annotations.size(); ++i) {
        if (m_annotations.at(i)->id == id) {
            index = i;
            break;
        }
    }
    if (index >= 0) {
        MyAnnotation* gone = m_annotations.takeAt(index);
        if (gone == m_selected) {
            m_surface->textToolBar()->hide();
            m_selected = nullptr;
        }
        // Another participant may replace or delete the stroke still being drawn here: the drawing ends.
        if (gone == m_beingDrawn) {
            m_beingDrawn = nullptr;
            m_beingDrawnCommitted = false;
        }
        delete gone;
    }
    scheduleRepaint(kRemoveRepaintMs);
    return index;
}

MyAnnotation* MediaWidget::findAnnotation(const Guid& id) const
{
    for (MyAnnotation* a : m_annotations)
        if (a->id == id)
            return a;
    return nullptr;
}

bool MediaWidget::hasSelection() const
{
    return m_selected && m_annotations.contains(m_selected);
}

void MediaWidget::selectAnnotation(MyAnnotation* annotation)
{
    if (!m_textPermission)
        return;
    if (m_selected && m_annotations.contains(m_selected) && m_selected->editor())
        m_selected->editor()->hide();
    m_selected = annotation;
    if (annotation) {
        annotation->takeResizeSnapshot();
        if (WBedit* editor = annotation->editor()) {
            editor->show();
            editor->setFocus();
        }
    }
    layoutPass();
    update();
    m_surface->update();
}

void MediaWidget::updateTextPermission()
{
    const bool allowed = m_room && m_room->hasPermission(RoomPermission::DrawingTools);
    if (m_room)
        m_textPermission = allowed;
    for (MyAnnotation* a : m_annotations)
        if (a->editor())
            a->editor()->setReadOnly(!allowed);
}

void MediaWidget::setAnnotationColor(const QColor& colour)
{
    m_drawingColour = colour;
    if (hasSelection()) {
        MyAnnotation* a = m_selected;
        a->red = uint8_t(colour.red());
        a->green = uint8_t(colour.green());
        a->blue = uint8_t(colour.blue());
        a->alpha = uint8_t(colour.alpha());
        if (WBedit* editor = a->editor()) {
            editor->setTextColor(colour);
            QTextCursor all(editor->document());
            all.select(QTextCursor::Document);
            QTextCharFormat format;
            format.setForeground(colour);
            all.mergeCharFormat(format);
        }
        annotationChanged(a, true);
    }
    m_surface->update();
}

void MediaWidget::deleteAllAnnotations()
{
    // A committed annotation being drawn is already a member of the list.
    if (!m_beingDrawnCommitted)
        delete m_beingDrawn;
    m_beingDrawn = nullptr;
    m_beingDrawnCommitted = false;
    m_selected = nullptr;
    qDeleteAll(m_annotations);
    m_annotations.clear();
}

void MediaWidget::clearAllAnnotations()
{
    selectAnnotation(nullptr);
    m_surface->textToolBar()->hide();
    deleteAllAnnotations();
    m_surface->update();
}

bool MediaWidget::eraseAllAnnotations()
{
    if (m_room) {
        if (!m_room->hasPermission(RoomPermission::EraseAnnotations))
            return false;
        m_room->sendVideoAnnotationDelAll(m_userId, m_streamId);
    }
    clearAllAnnotations();
    return true;
}

void MediaWidget::clearVideoAnalysisAnnotations()
{
    VLOG << "MediaWidget::clearVideoAnalysisAnnotations(): annannotations cnt = " << m_annotations.size();
    for (int i = m_annotations.size() - 1; i >= 0; --i) {
        if (m_annotations.at(i)->kind != Annotation::KindAnalysisBox)
            continue;
        VLOG << "MediaWidget::clearVideoAnalysisAnnotations() - delete VAD at idx[" << i << "]";
        MyAnnotation* gone = m_annotations.takeAt(i);
        if (gone == m_selected)
            m_selected = nullptr;
        delete gone;
    }
}

void MediaWidget::copyAnnotation()
{
    if (!hasSelection())
        return;
    m_clipboard = std::make_unique<MyAnnotation>(*m_selected, m_surface);
}

void MediaWidget::pasteAnnotation()
{
    if (!m_clipboard)
        return;
    auto* copy = new MyAnnotation(*m_clipboard, m_surface);
    copy->id = Guid::generate();
    addAnnotation(copy, -1);
    if (!copy->points.isEmpty()) {
        const QPoint target = m_surface->widgetToPermille(m_pastePos);
        copy->moveBy(target.x() - copy->points.first().x(), target.y() - copy->points.first().y());
    }
    annotationCreated(copy, false);
    layoutPass();
    m_surface->update();
}

// ---- Stacking order ----

void MediaWidget::raiseAnnotation(MyAnnotation* annotation)
{
    if (!annotation)
        return;
    for (int i = 0; i < m_annotations.size(); ++i) {
        if (m_annotations.at(i)->id == annotation->id) {
            m_annotations.append(m_annotations.takeAt(i));
            saveAnnotationOrder();
            m_surface->update();
            return;
        }
    }
}

void MediaWidget::lowerAnnotation(MyAnnotation* annotation)
{
    if (!annotation)
        return;
    for (int i = 0; i < m_annotations.size(); ++i) {
        if (m_annotations.at(i)->id == annotation->id) {
            m_annotations.prepend(m_annotations.takeAt(i));
            saveAnnotationOrder();
            m_surface->update();
            return;
        }
    }
}

void MediaWidget::saveAnnotationOrder()
{
    ObjMsg msg(0);
    msg.writeU32(uint32_t(m_annotations.size()));
    for (const MyAnnotation* a : m_annotations)
        msg.writeGuid(a->id);
    msg.finalize();
    if (!m_orderSubItemId.isNotNull()) {
        m_orderSubItemId = Guid::generate();
        m_orderSubItemNew = true;
    }
    // Only a camera tile's order has a place to go: the room relays it with the stream. Other tiles name
    // no content item that the room's content tree would take the order under, so theirs stays here.
    if (!m_room || m_kind != StreamCamera)
        return;
    const DBSubItem sub(
        m_orderSubItemId, m_contentItemId, m_room->roomId(), SubItemTypeBoardRecord, msg.buffer(), msg.end());
    m_room->sendVideoZorder(m_userId, m_streamId, sub);
}

void MediaWidget::setAnnotationOrder(const DBSubItem& subItem)
{
    m_orderSubItemId = subItem.subitemID;
    if (subItem.blob && subItem.size > 0) {
        m_order.clear();
        ObjMsg msg(static_cast<const uint8_t*>(subItem.blob), subItem.size);
        uint32_t count = 0;
        if (msg.isValid() && msg.readU32(count)) {
            // The count comes from another participant: never more ids than the bytes hold.
            const uint32_t present = uint32_t(std::max(0, msg.end() - msg.position()) / kGuidBytes);
            count = std::min(count, present);
            m_order.reserve(int(count));
            for (uint32_t i = 0; i < count; ++i) {
                Guid id;
                if (!msg.readGuid(id))
                    break;
                m_order.append(id);
            }
        }
    }
    for (const Guid& id : m_order) {
        for (int i = 0; i < m_annotations.size(); ++i) {
            if (m_annotations.at(i)->id == id) {
                m_annotations.append(m_annotations.takeAt(i));
                break;
            }
        }
    }
    scheduleRepaint(kOrderRepaintMs);
}

// ---- Tools ----

void MediaWidget::setTool(int kind, bool on)
{
    selectAnnotation(nullptr);
    m_drawingTool = on ? kind : 0;
}

void MediaWidget::setTextTool(bool on)
{
    if (on)
        selectAnnotation(nullptr);
    m_drawingTool = on ? Annotation::KindText : 0;
}

void MediaWidget::setPencilTool(bool on)
{
    setTool(Annotation::KindPencil, on);
}

void MediaWidget::setCalligraphyTool(bool on)
{
    setTool(Annotation::KindCalligraphy, on);
}

void MediaWidget::setHighlighterTool(bool on)
{
    setTool(Annotation::KindHighlighter, on);
}

void MediaWidget::setOvalTool(bool on)
{
    setTool(Annotation::KindOval, on);
}

void MediaWidget::setFilledOvalTool(bool on)
{
    setTool(Annotation::KindFilledOval, on);
}

void MediaWidget::setSquareTool(bool on)
{
    setTool(Annotation::KindRectangle, on);
}

void MediaWidget::setFilledSquareTool(bool on)
{
    setTool(Annotation::KindFilledRectangle, on);
}

void MediaWidget::setLineTool(bool on)
{
    setTool(Annotation::KindLine, on);
}

// ---- Text editors ----

void MediaWidget::moveTextWidgets()
{
    m_textPlacementPending = false;
    for (MyAnnotation* a : m_annotations) {
        if (!a->editor())
            continue;
        m_surface->placeTextEditor(a);
        m_surface->applyTextFont(a);
    }
    const bool show
        = hasSelection() && m_selected->editor() && m_room && m_room->hasPermission(RoomPermission::DrawingTools);
    m_surface->textToolBar()->setVisible(show);
    m_surface->update();
}

void MediaWidget::scheduleTextPlacement()
{
    moveTextWidgets();
    if (m_textPlacementPending)
        return;
    m_textPlacementPending = true;
    QTimer::singleShot(kTextPlacementDelayMs, this, &MediaWidget::moveTextWidgets);
}
