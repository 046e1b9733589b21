/*
 * Shows one whiteboard item in a graphics view, turns mouse, wheel, key and touch input into
 * annotations and trades them with the room as sub-items. Arriving sub-items pass through
 * loadSubItem(), which fills the scene and the id index and has the stacking order reloaded soon
 * after. Local drawing creates an item, sends it, brings it to the front, which saves the order,
 * and schedules a thumbnail. Annotation points are per-mille of the board size. m_current,
 * m_selection and m_pending are plain pointers, so an annotation has to pass through forgetItem()
 * before it is deleted alone.
 */
#include "ui/sharing/whiteBoard.h"

#include "base/globals.h"
#include "base/log.h"
#include "protocol/roomApi.h"
#include "store/annotation.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "ui/foundation/pictureBytes.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"
#include "ui/sharing/whiteBoardHost.h"
#include "ui/sharing/whiteBoardItem.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGestureEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QStandardItem>
#include <QTransform>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

const QColor kOutsideColour(240, 240, 240);
const QColor kLoadingColour(51, 51, 51);
constexpr int kThumbnailWidth = 134;
constexpr int kThumbnailHeight = 100;
constexpr double kSpinnerHalf = 22.5;
constexpr double kSpinnerStep = 15.0;
constexpr double kPointerBase = 5000.0;
// A new text box: its top-left a little above the press, 80 x 40 per-mille.
constexpr int kTextBoxWidth = 80;
constexpr int kTextBoxHeight = 40;
constexpr int kPointerPictureSize = 64;

QByteArray pngOf(const QPixmap& pixmap)
{
    return pictureBytes(pixmap, "PNG");
}

} // namespace

// ---- Scene ----

GraphicsScene::GraphicsScene(WhiteBoard* board)
    : QGraphicsScene(board)
    , m_board(board)
{
    setSceneRect(0, 0, 2560, 1440);
}

bool GraphicsScene::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        // Qt sends the updates and the end of a touch only to a receiver that accepted its
        // beginning.
        event->accept();
        return true;
    case QEvent::Gesture: {
        auto* gestures = static_cast<QGestureEvent*>(event);
        // Gestures act on the current item, not on the one under the fingers. They are accepted
        // even when there is none, so they do not travel on to other receivers.
        WhiteBoardItem* current = m_board->currentItem();
        for (QGesture* g : gestures->gestures()) {
            gestures->accept(g);
            if (!current)
                continue;
            if (g->gestureType() == Qt::PinchGesture) {
                auto* p = static_cast<QPinchGesture*>(g);
                // The change flags tell the item which of the two values is new in this step; a
                // finished gesture is marked so that the item can conclude the change.
                current->pinch(p->changeFlags() & QPinchGesture::RotationAngleChanged, p->rotationAngle(),
                    p->lastRotationAngle(), p->changeFlags() & QPinchGesture::ScaleFactorChanged, p->totalScaleFactor(),
                    p->state() == Qt::GestureFinished);
            } else if (g->gestureType() == Qt::PanGesture) {
                current->panBy(static_cast<QPanGesture*>(g)->delta());
            }
        }
        return QGraphicsScene::event(event);
    }
    default:
        return QGraphicsScene::event(event);
    }
}

// ---- Construction ----

WhiteBoard::WhiteBoard(WhiteBoardHost* host, QWidget* parent)
    : QGraphicsView(parent)
    , m_host(host)
    , m_scene(new GraphicsScene(this))
{
    m_spinnerPixmap = QPixmap(QStringLiteral(":sharedWidgets/running.png"));
    // The pointer arrow is the cursor arrow turned about its centre.
    const QPixmap arrow(QStringLiteral(":sharedWidgets/arrow_cursor.png"));
    if (!arrow.isNull()) {
        QTransform turn;
        turn.translate(arrow.width() / 2.0, arrow.height() / 2.0)
            .rotate(180)
            .translate(-arrow.width() / 2.0, -arrow.height() / 2.0);
        m_arrow = arrow.transformed(turn, Qt::SmoothTransformation);
    }
    m_thumbnailTimer.setSingleShot(true);
    m_thumbnailTimer.setInterval(kThumbnailMs);
    connect(&m_thumbnailTimer, &QTimer::timeout, this, &WhiteBoard::updateThumbnail);
    m_zorderTimer.setSingleShot(true);
    m_zorderTimer.setInterval(kReloadZorderMs);
    connect(&m_zorderTimer, &QTimer::timeout, this, &WhiteBoard::onReloadZorder);
    m_waitTimer.setInterval(kWaitTimerMs);
    connect(&m_waitTimer, &QTimer::timeout, this, &WhiteBoard::onWaitTimer);

    setAccessibleName(tr("Whiteboard"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    setScene(m_scene);
    setSceneRect(0, 0, m_width, m_height);
    // The cached background is not repainted by itself when the picture or the size changes;
    // refreshView() has to drop the cache for that.
    setCacheMode(QGraphicsView::CacheBackground);
    for (Qt::GestureType g :
        { Qt::PinchGesture, Qt::SwipeGesture, Qt::PanGesture, Qt::TapAndHoldGesture, Qt::TapGesture })
        viewport()->grabGesture(g);
    setInteractive(true);
    // The pointer follows the mouse also while no button is held.
    viewport()->setMouseTracking(true);
    buildContextMenu();
    setAcceptDrops(true);
    setDragMode(QGraphicsView::ScrollHandDrag);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &WhiteBoard::clipboardChanged);
    // Has to come after the drag mode above: fitting replaces the scrolling hand with no drag at
    // all and sets the matching cursor.
    setFitToView(true);
}

WhiteBoard::~WhiteBoard()
{
    m_thumbnailTimer.stop();
    m_waitTimer.stop();
    m_zorderTimer.stop();
    if (m_menu && m_menu->isVisible())
        m_menu->close();
    for (WhiteBoardItem* item : m_items)
        item->stopTimers();
    // The items go while the board that keeps their list is whole.
    m_scene->clear();
}

RoomApi* WhiteBoard::room() const
{
    return m_host ? m_host->boardRoom() : nullptr;
}

bool WhiteBoard::canAnnotate() const
{
    RoomApi* r = room();
    return r && r->hasPermission(RoomPermission::DrawingTools);
}

void WhiteBoard::applyScaleFactor(double factor)
{
    // A factor above 0 overrides the one of the screen in uiScale(); 0 or less returns to the
    // screen's. The list is copied because refresh() runs item code while it is walked.
    m_scale = factor;
    const std::vector<WhiteBoardItem*> items = m_items;
    for (WhiteBoardItem* item : items)
        if (!item->isPointer())
            item->refresh();
}

double WhiteBoard::uiScale() const
{
    if (m_scale > 0)
        return m_scale;
    const QWidget* top = window();
    const QScreen* screen = top && top->windowHandle() ? top->windowHandle()->screen() : QApplication::primaryScreen();
    return screen ? uiScaleFactor(screen) : 1.0;
}

// ---- Showing an item ----

void WhiteBoard::reset()
{
    m_thumbnailTimer.stop();
    // The pointers into the scene are cleared before the items are deleted below, so nothing
    // refers to a deleted item. m_current is set directly, without the editing and notification
    // steps of setCurrentItem().
    dropPending();
    m_current = nullptr;
    m_selection.clear();
    m_selectionMoved = false;
    m_pastePosition = QPointF();
    resetTransform();
    m_itemId = Guid();
    // Without a record id the old order is no longer applied, and the next saveZorder() creates a
    // fresh record instead of changing that of the former item.
    m_boardRecord.subitemID = Guid();
    m_drawing = false;
    m_strokePoints.clear();
    if (!m_loading) {
        for (WhiteBoardItem* item : m_items)
            item->stopTimers();
        // With the index emptied first, an itemLeft() call during the clearing finds no entry and
        // skips its search for another item of the same id.
        m_byId.clear();
        m_sharedIds = false;
        m_scene->clear();
        // clear() deletes these two along with the annotations; left as they were,
        // showLoadingNotice() would delete them a second time. While loading, the scene is not
        // cleared, so the notice stays up.
        m_spinner = nullptr;
        m_notice = nullptr;
    }
    applyFit();
}

void WhiteBoard::setItemId(const Guid& itemId)
{
    m_itemId = itemId;
    RoomApi* r = room();
    if (!r || !itemId.isNotNull())
        return;
    QList<DBSubItem*> subs;
    if (r->getSubItems(itemId, subs)) {
        // idsOnly is set, so an annotation that is already on the board keeps its content and just
        // has its ids and data size refreshed; new ones are read in full.
        for (DBSubItem* sub : qAsConst(subs))
            loadSubItem(*sub, true);
    }
}

void WhiteBoard::refreshView()
{
    // The cache goes first, otherwise the view would paint the old background again. The fit is
    // applied last because resetTransform() has just removed it.
    resetCachedContent();
    resetTransform();
    viewport()->update();
    m_scene->invalidate(QRectF(), QGraphicsScene::AllLayers);
    m_scene->update();
    applyFit();
}

void WhiteBoard::setBackgroundPixmap(const QPixmap& pixmap, bool resize)
{
    m_background = pixmap;
    // A thumbnail that was waiting is cancelled, so a caller who wants one schedules it after this
    // call.
    m_thumbnailTimer.stop();
    if (resize) {
        if (pixmap.isNull()) {
            m_width = kDefaultWidth;
            m_height = kDefaultHeight;
        } else {
            // The board takes the picture's size but at least 640 x 480. A picture of 320 x 600
            // gives a board of 640 x 600.
            m_width = std::max(pixmap.width(), 640);
            m_height = std::max(pixmap.height(), 480);
        }
        setSceneRect(0, 0, m_width, m_height);
    }
    refreshView();
}

QPointF WhiteBoard::backgroundOrigin() const
{
    const int w = int(m_width);
    const int h = int(m_height);
    // Centres a picture smaller than the board: 320 wide on a board 640 wide starts at x = 160. A
    // side that is larger starts at 0.
    const int x = w > m_background.width() ? (w - m_background.width()) / 2 : 0;
    const int y = h > m_background.height() ? (h - m_background.height()) / 2 : 0;
    return QPointF(x, y);
}

void WhiteBoard::drawBackground(QPainter* painter, const QRectF& rect)
{
    const QRectF board(0, 0, m_width, m_height);
    if (m_background.isNull()) {
        // Without a picture only the part outside the board is painted grey; the base class then
        // applies the scene's brush. The extra unit on every side covers edges that fall between
        // pixels.
        const QRectF exposed = rect.adjusted(-1, -1, 1, 1);
        QRegion outside = QRegion(exposed.toAlignedRect()).subtracted(QRegion(board.toAlignedRect()));
        if (!outside.isEmpty()) {
            painter->save();
            painter->setClipRegion(outside);
            painter->fillRect(exposed, kOutsideColour);
            painter->restore();
        }
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    painter->fillRect(rect, kOutsideColour);
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter->drawPixmap(backgroundOrigin(), m_background);
    painter->restore();
}

void WhiteBoard::applyFit()
{
    // While the notice is up the view shows the temporary scene rectangle, whether or not fitting
    // is on, so the notice is always in sight.
    if (m_loading) {
        fitInView(sceneRect(), Qt::KeepAspectRatio);
        return;
    }
    if (m_fit)
        fitInView(QRectF(0, 0, m_width, m_height), Qt::KeepAspectRatio);
}

void WhiteBoard::setFitToView(bool on)
{
    m_fit = on;
    resetTransform();
    if (on) {
        // Hand scrolling makes no sense while the whole board is visible, so it goes along with
        // the fit and comes back when the fit is switched off.
        setDragMode(QGraphicsView::NoDrag);
        applyFit();
    } else {
        setDragMode(QGraphicsView::ScrollHandDrag);
        setSceneRect(0, 0, m_width, m_height);
        resetCachedContent();
        resetTransform();
        viewport()->update();
        m_scene->invalidate(QRectF(), QGraphicsScene::AllLayers);
        m_scene->update();
    }
    updateCursor();
}

void WhiteBoard::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    applyFit();
}

void WhiteBoard::updateCursor()
{
    // A drawing tool outranks the rest: with hand scrolling left on, a drag would move the view
    // instead of drawing. Only then does it matter whether the board is fitted.
    if (m_tool != 0) {
        setDragMode(QGraphicsView::NoDrag);
        viewport()->setCursor(Qt::CrossCursor);
    } else if (m_fit) {
        setDragMode(QGraphicsView::NoDrag);
        viewport()->setCursor(Qt::ArrowCursor);
    } else {
        setDragMode(QGraphicsView::ScrollHandDrag);
        viewport()->setCursor(Qt::OpenHandCursor);
    }
}

void WhiteBoard::showLoadingNotice(bool on)
{
    m_thumbnailTimer.stop();
    // Set before the branches because applyFit() reads it: refreshView() below has to fit the real
    // board again, no longer the notice's rectangle.
    m_loading = on;
    if (on) {
        m_scene->setBackgroundBrush(kLoadingColour);
        m_spinnerAngle = 0;
        setSceneRect(0, 0, kDefaultWidth, kDefaultHeight);
        fitInView(sceneRect(), Qt::KeepAspectRatio);
        // Both are null at the first call, and deleting null does nothing. A repeated call
        // replaces the old pair rather than stacking a second one on it.
        delete m_spinner;
        delete m_notice;
        m_spinner = m_scene->addPixmap(m_spinnerPixmap);
        QFont font(QStringLiteral("Verdana"), 18);
        font.setWeight(QFont::DemiBold);
        m_notice = m_scene->addSimpleText(tr("Downloading..."), font);
        m_notice->setBrush(Qt::white);
        const QRectF r = sceneRect();
        m_spinner->setPos(r.x() + r.width() / 2 - kSpinnerHalf, r.y() + r.height() / 2 - kSpinnerHalf);
        // The turning point is the middle of the picture, so it spins in place instead of swinging
        // round its corner.
        m_spinner->setTransformOriginPoint(kSpinnerHalf, kSpinnerHalf);
        m_notice->setPos(m_spinner->x() - m_notice->boundingRect().width() / 2, m_spinner->y() + 100);
        m_waitTimer.start();
    } else {
        m_waitTimer.stop();
        delete m_spinner;
        delete m_notice;
        m_spinner = nullptr;
        m_notice = nullptr;
        m_scene->setBackgroundBrush(Qt::NoBrush);
        setSceneRect(0, 0, m_width, m_height);
        refreshView();
    }
}

void WhiteBoard::onWaitTimer()
{
    m_spinnerAngle += kSpinnerStep;
    // 360 is still shown and equals 0, so the step after it is 15: the angles run 345, 360, 15,
    // 30.
    if (m_spinnerAngle > 360)
        m_spinnerAngle = kSpinnerStep;
    if (m_spinner)
        m_spinner->setRotation(m_spinnerAngle);
}

// ---- Tools ----

void WhiteBoard::setSelectTool()
{
    // The tool is cleared before the cursor is updated, as updateCursor() chooses by m_tool.
    m_tool = 0;
    unlockItems();
    updateCursor();
}

void WhiteBoard::setDrawingTool(int kind, bool on)
{
    // Switching the text tool off is the one case that leaves the current item alone, so a text
    // box that is being edited stays open.
    if (on || kind != Annotation::KindText)
        setCurrentItem(nullptr, true);
    if (!on) {
        setSelectTool();
        return;
    }
    // Stored before lockItems(), because lockItem() decides by the tool which items remain usable.
    m_tool = kind;
    lockItems();
    updateCursor();
}

void WhiteBoard::setTextTool(bool on)
{
    setDrawingTool(Annotation::KindText, on);
}
void WhiteBoard::setPencilTool(bool on)
{
    setDrawingTool(Annotation::KindPencil, on);
}
void WhiteBoard::setHighlighterTool(bool on)
{
    setDrawingTool(Annotation::KindHighlighter, on);
}
void WhiteBoard::setLineTool(bool on)
{
    setDrawingTool(Annotation::KindLine, on);
}
void WhiteBoard::setOvalTool(bool on)
{
    setDrawingTool(Annotation::KindOval, on);
}
void WhiteBoard::setFilledOvalTool(bool on)
{
    setDrawingTool(Annotation::KindFilledOval, on);
}
void WhiteBoard::setSquareTool(bool on)
{
    setDrawingTool(Annotation::KindRectangle, on);
}
void WhiteBoard::setFilledSquareTool(bool on)
{
    setDrawingTool(Annotation::KindFilledRectangle, on);
}
void WhiteBoard::setCalligraphyTool(bool on)
{
    setDrawingTool(Annotation::KindCalligraphy, on);
}

void WhiteBoard::lockItems()
{
    // Kept as a state, so that items arriving from the room in the meantime are locked too by
    // loadSubItem().
    m_locked = true;
    for (WhiteBoardItem* item : m_items)
        if (!item->isPointer())
            lockItem(item);
}

void WhiteBoard::lockItem(WhiteBoardItem* item)
{
    item->setCursor(Qt::CrossCursor);
    // With the text tool an existing text can still be clicked and edited. Any other item loses
    // all its flags, so a press on it starts a drawing instead of dragging it.
    if (m_tool == Annotation::KindText && item->annotation().kind == Annotation::KindText) {
        item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable
            | QGraphicsItem::ItemSendsScenePositionChanges);
        item->setTextInteraction(Qt::TextEditorInteraction);
    } else {
        item->setFlags(QGraphicsItem::GraphicsItemFlags());
    }
}

void WhiteBoard::unlockItems()
{
    // A copy is walked because ending an edit runs item code that may take the item off the board.
    const std::vector<WhiteBoardItem*> items = m_items;
    for (WhiteBoardItem* item : items) {
        // The current item is passed over, so a text about to be edited, or already being edited,
        // keeps its state.
        if (item == m_current)
            continue;
        item->unsetCursor();
        item->setFlags(item->isPointer()
                ? QGraphicsItem::GraphicsItemFlags()
                : (QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable
                    | QGraphicsItem::ItemSendsScenePositionChanges));
        if (item->isEditing())
            item->setEditing(false);
        item->setTextInteraction(Qt::NoTextInteraction);
    }
    m_locked = false;
}

// ---- Selection ----

void WhiteBoard::setCurrentItem(WhiteBoardItem* item, bool force)
{
    // Choosing the same single item again changes nothing, unless the caller forces the
    // notification.
    if (item == m_current && m_selection.isEmpty() && !force)
        return;
    const bool ctrl = m_ctrlHeld || (QApplication::keyboardModifiers() & Qt::ControlModifier);
    if (item && !ctrl) {
        // Without Ctrl, pressing a member of the group leaves the group as it is, so the whole
        // group can be dragged. Pressing any other item dissolves the group.
        if (!m_selection.contains(item)) {
            m_selection.clear();
            m_current = item;
            currentItemChanged(item);
        }
        return;
    }
    if (item) {
        WhiteBoardItem* former = m_current;
        // The former single item joins as well: with A current, Ctrl and a press on B give the
        // group A, B with B current.
        if (former && !m_selection.contains(former))
            m_selection.append(former);
        if (!m_selection.contains(item))
            m_selection.append(item);
        m_current = item;
        if (former) {
            former->setSelected(true);
            former->update();
        }
        item->setSelected(true);
        currentItemChanged(item);
        return;
    }
    m_selection.clear();
    if (WhiteBoardItem* former = m_current) {
        // Cleared before the edit ends. Should that edit end in discardTextItem(), forgetItem() no
        // longer finds the item current and does not come back in here.
        m_current = nullptr;
        former->setEditing(false);
        former->update();
    }
    m_current = nullptr;
    currentItemChanged(nullptr);
}

bool WhiteBoard::selectionContains(WhiteBoardItem* item)
{
    // More than a question: asking marks the group as moved, and the next mouse release then
    // announces every member. Do not call it just to look.
    m_selectionMoved = true;
    return m_selection.contains(item);
}

void WhiteBoard::forgetItem(WhiteBoardItem* item)
{
    // To be called while the item still exists, since clearing the current item ends its editing
    // and repaints it.
    if (item == m_current)
        setCurrentItem(nullptr, true);
    m_selection.removeAll(item);
    if (item == m_pending)
        m_pending = nullptr;
}

// ---- Coordinates ----

QPoint WhiteBoard::toPerMille(const QPointF& p) const
{
    // A board without extent would mean a division by zero. The conversion below cuts off
    // fractions: x = 1279 on a board 2560 wide is 499.6 and becomes 499, which toBoardPoint()
    // turns back into 1277.44.
    if (m_width == 0 || m_height == 0)
        return QPoint(0, 0);
    return QPoint(int(p.x() / m_width * 1000.0), int(p.y() / m_height * 1000.0));
}

QPointF WhiteBoard::toBoardPoint(const QPoint& p) const
{
    return QPointF(p.x() / 1000.0 * m_width, p.y() / 1000.0 * m_height);
}

// ---- Items ----

void WhiteBoard::itemEntered(WhiteBoardItem* item)
{
    // A slot of 0 or more means the item is already listed, so entering twice does no harm. The
    // slot is the item's index in m_items and is kept exact by itemLeft().
    if (item->m_slot >= 0)
        return;
    item->m_slot = int(m_items.size());
    // The arrival number decides between items of equal stacking value, as in the scene itself.
    // The position in m_items cannot do that, because removals reorder the list.
    item->m_arrival = ++m_arrivals;
    m_items.push_back(item);
    if (item->isPointer())
        m_pointers.append(item);
    indexItem(item);
}

void WhiteBoard::itemLeft(WhiteBoardItem* item)
{
    const int slot = item->m_slot;
    if (slot < 0 || slot >= int(m_items.size()) || m_items[size_t(slot)] != item)
        return;
    // The last item takes over the freed slot, so nothing else moves: of five items, removing slot
    // 1 puts the item of slot 4 there. When the item is itself the last, it is written to its own
    // slot first, which is why its slot becomes -1 only after the list has shrunk.
    WhiteBoardItem* last = m_items.back();
    m_items[size_t(slot)] = last;
    last->m_slot = slot;
    m_items.pop_back();
    item->m_slot = -1;
    m_pointers.removeOne(item);
    const Guid& id = item->annotation().id;
    auto it = m_byId.find(id);
    if (it != m_byId.end() && it.value() == item) {
        m_byId.erase(it);
        // Another item of the same id, when the room sent one twice, is found from now on.
        if (!m_sharedIds)
            return;
        for (WhiteBoardItem* other : m_items) {
            if (!other->isPointer() && other->annotation().id == id) {
                m_byId.insert(id, other);
                break;
            }
        }
    }
}

void WhiteBoard::indexItem(WhiteBoardItem* item)
{
    // Pointers and items without an id are not findable by id. The latter means that an id given
    // later needs a new call before findItem() can see it.
    if (item->m_slot < 0 || item->isPointer() || !item->annotation().id.isNotNull())
        return;
    WhiteBoardItem*& entry = m_byId[item->annotation().id];
    // The first of two items of one id stays the one found, as long as it keeps the id.
    if (!entry || entry->annotation().id != item->annotation().id)
        entry = item;
    else if (entry != item)
        m_sharedIds = true;
}

QList<WhiteBoardItem*> WhiteBoard::annotationItems() const
{
    // Runs from the bottom to the top of the stack; pointers are left out.
    QVector<Stacked> values = stackingValues();
    sortStacking(values);
    QList<WhiteBoardItem*> list;
    list.reserve(values.size());
    for (const Stacked& v : qAsConst(values))
        if (!v.item->isPointer())
            list.append(v.item);
    return list;
}

WhiteBoardItem* WhiteBoard::findItem(const Guid& annotationId) const
{
    WhiteBoardItem* item = m_byId.value(annotationId);
    // The stored id is compared with the item's present one, because the index is not told when an
    // id changes. A missing entry ends the search at once, without a walk through the list, so an
    // item should have its id before it enters the scene.
    if (item && item->annotation().id == annotationId)
        return item;
    // An item whose id changed after it was indexed is looked for once, and indexed anew.
    if (!item)
        return nullptr;
    for (WhiteBoardItem* other : m_items) {
        if (!other->isPointer() && other->annotation().id == annotationId) {
            const_cast<WhiteBoard*>(this)->m_byId.insert(annotationId, other);
            return other;
        }
    }
    // No item has this id any more, so the stale entry is dropped and the next lookup is quick.
    const_cast<WhiteBoard*>(this)->m_byId.remove(annotationId);
    return nullptr;
}

WhiteBoardItem* WhiteBoard::itemAt(const QPoint& viewPoint) const
{
    // The view lists items from the top down, so the first annotation is the visible one. The cast
    // skips other things in the scene, such as the loading notice.
    for (QGraphicsItem* g : items(viewPoint)) {
        auto* item = dynamic_cast<WhiteBoardItem*>(g);
        if (item && !item->isPointer())
            return item;
    }
    return nullptr;
}

WhiteBoardItem* WhiteBoard::newAnnotationItem(int kind)
{
    auto* item = new WhiteBoardItem(this);
    Annotation& a = item->annotation();
    // The id is set before addItem(), so that the item is indexed under it on entering. From then
    // on the scene owns the item.
    a.id = Guid::generate();
    const QColor colour = m_colour.isValid() ? m_colour : QColor(Qt::black);
    a.red = uint8_t(colour.red());
    a.green = uint8_t(colour.green());
    a.blue = uint8_t(colour.blue());
    a.kind = kind;
    m_scene->addItem(item);
    return item;
}

void WhiteBoard::dropPending()
{
    // Merely ends the tie to the item being drawn; the item stays on the board.
    m_pending = nullptr;
}

void WhiteBoard::endStroke()
{
    dropPending();
    m_drawing = false;
    m_strokePoints.clear();
    updateCursor();
}

// ---- Mouse, wheel and keys ----

void WhiteBoard::mousePressEvent(QMouseEvent* event)
{
    if (m_loading)
        return;
    const bool ctrl = (event->modifiers() | QApplication::keyboardModifiers()) & Qt::ControlModifier;
    // Recorded before the base class hands the press to an item, because setCurrentItem() reads it
    // to decide between a single item and a group.
    m_ctrlHeld = ctrl;
    QGraphicsView::mousePressEvent(event);
    WhiteBoardItem* under = itemAt(event->pos());
    if (!canAnnotate())
        return;
    if (m_tool != 0) {
        if (!under)
            setCurrentItem(nullptr, true);
        if (m_tool == Annotation::KindText && under && under->annotation().kind == Annotation::KindText) {
            m_drawing = false;
            m_locked = false;
            if (!ctrl)
                m_selection.clear();
            // Made current before the tool changes, since setSelectTool() unlocks the items and
            // takes text editing away from all but the current one.
            if (under != m_current)
                setCurrentItem(under, true);
            if (m_host)
                m_host->onWhiteBoardTextStarted();
            setSelectTool();
            under->setEditing(true);
            return;
        }
        if (m_tool == Annotation::KindText) {
            m_drawing = false;
            m_locked = false;
            // An empty press makes a whole text box at once. On a board of 2560 x 1440 its 80 x 40
            // per-mille are 204.8 x 57.6 units.
            WhiteBoardItem* item = newAnnotationItem(Annotation::KindText);
            const QPoint topLeft = toPerMille(mapToScene(event->pos() - QPoint(5, 5)));
            item->annotation().points = { topLeft, topLeft + QPoint(kTextBoxWidth, kTextBoxHeight) };
            item->refresh();
            // Pending until the mouse is released, so that the release announces the box in its
            // final form.
            m_pending = item;
            // Sent before bringToFront(), which saves the stacking order: the room then knows the
            // annotation before a record names its id.
            sendNewSubItem(item->annotation(), nullptr);
            setCurrentItem(item, true);
            bringToFront(item);
            m_strokePoints.clear();
            setSelectTool();
            item->setEditing(true);
            raisePointers();
            scheduleThumbnail();
            return;
        }
        // Other tools are merely armed here. The item is created once the mouse has moved, so a
        // plain click leaves nothing on the board.
        m_drawing = true;
        dropPending();
        m_strokePoints.clear();
        event->accept();
        return;
    }
    // A right click on an empty spot keeps the current item, so the context menu does not take it
    // away.
    if (!under && event->button() != Qt::RightButton)
        setCurrentItem(nullptr, true);
}

void WhiteBoard::sendLocalPointer(const QPointF& scenePoint)
{
    RoomApi* r = room();
    if (!r)
        return;
    const QPoint p = toPerMille(scenePoint);
    // Every sixth move goes to the room: moves 1 to 5 only shift the pointer on this board, the
    // sixth is sent as well and the count restarts. This keeps the traffic down while the local
    // pointer stays smooth.
    if (++m_pointerMoves > 5) {
        m_pointerMoves = 0;
        r->sendLaserInput(kPointerStream, r->localUserId(), uint32_t(p.x()), uint32_t(p.y()), uint32_t(m_pointerType));
    }
    showUserPointer(r->localUserId(), p.x(), p.y(), m_pointerType);
}

void WhiteBoard::mouseMoveEvent(QMouseEvent* event)
{
    if (m_loading)
        return;
    QGraphicsView::mouseMoveEvent(event);
    const QPointF b = mapToScene(event->pos());
    if (m_pointerType != 0)
        sendLocalPointer(b);
    if (m_tool == 0) {
        if (!itemAt(event->pos()))
            updateCursor();
        return;
    }
    if (!m_drawing)
        return;
    // The item is made from the first two points of the drag, so it has an extent from the start.
    // Until then the points are collected in board units and converted together.
    if (!m_pending) {
        m_strokePoints.append(b);
        if (m_strokePoints.size() < 2) {
            event->accept();
            return;
        }
        WhiteBoardItem* item = newAnnotationItem(m_tool);
        for (const QPointF& p : qAsConst(m_strokePoints))
            item->annotation().points.append(toPerMille(p));
        item->refresh();
        m_pending = item;
        sendNewSubItem(item->annotation(), nullptr);
        bringToFront(item);
        raisePointers();
        scheduleThumbnail();
        event->accept();
        return;
    }
    const QPoint c = toPerMille(b);
    QVector<QPoint>& points = m_pending->annotation().points;
    switch (m_pending->annotation().kind) {
    case Annotation::KindPencil:
    case Annotation::KindHighlighter:
    case Annotation::KindCalligraphy:
        if (points.size() >= RoomApi::kMaxAnnotationPoints) {
            // The stored count is 16 bits: the stroke ends here, and is saved as it stands.
            m_pending->announceChange(true);
            scheduleThumbnail();
            endStroke();
            event->accept();
            return;
        }
        points.append(c);
        break;
    // The remaining kinds are defined by two points: the first stays and the second follows the
    // mouse.
    default:
        if (points.size() < 2) {
            points.append(c);
        } else if (points.size() == 2) {
            points[1] = c;
        } else {
            endStroke();
            event->accept();
            return;
        }
        break;
    }
    m_pending->updateGeometry(true);
    m_pending->update();
    // Announced without the final mark while the drag lasts; the release, or a stroke that has
    // become full, announces it with true.
    m_pending->announceChange(false);
    event->accept();
}

void WhiteBoard::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_loading)
        return;
    // Qt finishes its own drag first, so the items are at their final places when they are
    // announced below.
    QGraphicsView::mouseReleaseEvent(event);
    m_ctrlHeld = false;
    m_drawing = false;
    m_strokePoints.clear();
    if (m_pending) {
        WhiteBoardItem* item = m_pending;
        item->setFocus();
        item->announceChange(true);
        scheduleThumbnail();
        // After a stroke that was ended early m_pending is already null, so this branch is skipped
        // and the stroke is not announced twice.
        dropPending();
    } else if (m_selectionMoved) {
        // A group is announced as a whole, because dragging one member moves the others as well.
        for (WhiteBoardItem* item : qAsConst(m_selection))
            item->announceChange(true);
        m_selectionMoved = false;
    }
    // The spot of the last click is where the next paste goes, but it is remembered only while
    // there is something to paste.
    if (canPaste())
        m_pastePosition = mapToScene(event->pos());
    event->ignore();
}

void WhiteBoard::wheelEvent(QWheelEvent* event)
{
    // The wheel never scrolls the board: an item under the cursor zooms itself, elsewhere the selection
    // grows or shrinks.
    event->accept();
    if (m_loading || !canAnnotate())
        return;
    if (itemAt(event->position().toPoint())) {
        QGraphicsView::wheelEvent(event);
        event->accept();
        return;
    }
    if (event->angleDelta().y() > 0)
        enlargeSelected();
    else
        shrinkSelected();
}

void WhiteBoard::keyPressEvent(QKeyEvent* event)
{
    QGraphicsView::keyPressEvent(event);
    // The base class has already given the key to the text being edited. Without this return,
    // Delete would remove the annotation instead of a character and the arrows would turn the
    // page.
    if (m_current && m_current->isEditing())
        return;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Delete:
        deleteSelected();
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (ctrl)
            enlargeSelected();
        break;
    case Qt::Key_Minus:
        if (ctrl)
            shrinkSelected();
        break;
    case Qt::Key_C:
    case Qt::Key_X:
        if (ctrl && m_current) {
            // The copy is to land a little beside its original, so the place is noted before cut()
            // removes the item.
            m_pastePosition = m_current->pos() + QPointF(kPasteStep, kPasteStep);
            if (event->key() == Qt::Key_C)
                copy();
            else
                cut();
        }
        break;
    case Qt::Key_V:
        if (ctrl) {
            paste();
            // Moves on after each paste, so that repeated pastes form a staircase instead of
            // covering one another.
            m_pastePosition += QPointF(kKeyPasteStep, kKeyPasteStep);
        }
        break;
    case Qt::Key_Up:
        emit pageLeft();
        break;
    case Qt::Key_Down:
        emit pageRight();
        break;
    default:
        break;
    }
}

// ---- Pointers ----

void WhiteBoard::setPointerType(int type)
{
    m_pointerType = type;
    m_pointerMoves = 0;
    if (type != 0) {
        if (RoomApi* r = room())
            showUserPointer(r->localUserId(), -1, -1, type);
    }
}

WhiteBoardItem* WhiteBoard::userPointer(uint64_t userId) const
{
    for (WhiteBoardItem* item : m_pointers)
        if (item->pointerUser() == userId)
            return item;
    return nullptr;
}

bool WhiteBoard::moveUserPointer(uint64_t userId, int x, int y, int type)
{
    WhiteBoardItem* item = userPointer(userId);
    if (!item)
        return false;
    // The pair -1, -1 is the request to remove a pointer. It counts as handled, so
    // showUserPointer() does not create a new one.
    if (x == -1 && y == -1) {
        item->stopTimers();
        delete item;
        return true;
    }
    item->setPointerStyle(type);
    // The box lies above and to the left of the position: for x = 500 and y = 500 it runs from
    // (280, 260) to (490, 490). showUserPointer() uses the same offsets for a new pointer; change
    // both together, or it jumps at its first move.
    item->annotation().points = { QPoint(x - 220, y - 240), QPoint(x - 10, y - 10) };
    item->updateGeometry(true);
    item->update();
    return true;
}

void WhiteBoard::showUserPointer(uint64_t userId, int x, int y, int type)
{
    if (moveUserPointer(userId, x, y, type))
        return;
    // A new pointer needs a style, a loaded item, a real position and a host to name the user. A
    // request to remove an unknown pointer ends here too.
    if (type == 0 || !m_itemId.isNotNull() || (x == -1 && y == -1) || !m_host)
        return;
    QStandardItem* row = m_host->boardUserRow(userId);
    if (!row)
        return;
    QPixmap picture = row->icon().pixmap(kPointerPictureSize, kPointerPictureSize);
    // A user without a picture yields an empty pixmap of height 0, which also falls under this
    // limit and gets the grey default.
    if (picture.height() < 17)
        picture = QPixmap(QStringLiteral(":sharedWidgets/userGray55.png"));
    if (!picture.isNull())
        picture
            = picture.scaled(kPointerPictureSize, kPointerPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto* item = new WhiteBoardItem(this);
    item->makePointer(userId, row->text(), picture);
    item->setPointerStyle(type);
    item->annotation().points = { QPoint(x - 220, y - 240), QPoint(x - 10, y - 10) };
    m_scene->addItem(item);
    item->refresh();
    raisePointers();
}

bool WhiteBoard::hasUserPointer(uint64_t userId) const
{
    return userPointer(userId) != nullptr;
}

void WhiteBoard::removeUserPointer(uint64_t userId)
{
    // The loop ends because a deleted item leaves m_pointers through itemLeft(). Should that
    // removal ever come later, the same pointer would be found and deleted again.
    while (WhiteBoardItem* item = userPointer(userId)) {
        item->stopTimers();
        delete item;
    }
}

QVector<WhiteBoard::Stacked> WhiteBoard::stackingValues() const
{
    QVector<Stacked> values;
    values.reserve(int(m_items.size()));
    // Entry i belongs to the item with slot i, so callers may write to values[item->m_slot], but
    // only until the list is sorted.
    for (WhiteBoardItem* item : m_items)
        values.append({ item, item->zValue(), item->m_arrival });
    return values;
}

void WhiteBoard::sortStacking(QVector<Stacked>& values)
{
    // The scene's own order of items without parents: the stacking value, then the order they came in.
    std::sort(values.begin(), values.end(),
        [](const Stacked& a, const Stacked& b) { return a.z != b.z ? a.z < b.z : a.arrival < b.arrival; });
}

void WhiteBoard::applyStacking(QVector<Stacked> values)
{
    // Numbers all items 2, 3, 4 and so on, with the pointers on top. With A at 2, a pointer at 3
    // and B at 4, the pointer is lifted to 5001, the second sort gives A, B, pointer, and they end
    // at 2, 3 and 4. Without pointers the second sort is not needed.
    sortStacking(values);
    // Counted from the top, the i-th item, when it is a pointer, goes to 5000 + i.
    bool pointers = false;
    const int count = values.size();
    for (int at = 0; at < count; ++at) {
        if (values[at].item->isPointer()) {
            values[at].z = kPointerBase + (count - 1 - at);
            pointers = true;
        }
    }
    if (pointers)
        sortStacking(values);
    for (int at = 0; at < count; ++at) {
        const double z = at + 2;
        // Setting a value makes the scene update, so items already in place are left alone.
        if (values[at].item->zValue() != z)
            values[at].item->setZValue(z);
    }
}

void WhiteBoard::raisePointers()
{
    applyStacking(stackingValues());
}

// ---- Persistence ----

void WhiteBoard::loadSubItem(const DBSubItem& sub, bool idsOnly)
{
    if (sub.type == SubItemTypeBoardRecord) {
        // The record is only kept here. Its order is applied by the delayed reload, when the
        // annotations it names have had time to arrive.
        m_boardRecord = sub;
    } else if (sub.type == SubItemTypeAnnotation) {
        WhiteBoardItem* item = findItem(sub.subitemID);
        const bool fresh = !item;
        if (fresh)
            item = new WhiteBoardItem(this);
        // A known item keeps its content if only the ids are wanted, so a change made on this
        // board is not overwritten.
        if (fresh || !idsOnly)
            RoomApi::readAnnotationBody(sub.blob, sub.size, item->annotation());
        Annotation& a = item->annotation();
        a.id = sub.subitemID;
        a.dataId = sub.dataID;
        // A negative size would turn into a huge number in the unsigned field.
        a.dataSize = uint32_t(std::max(0, sub.dataSize));
        // In the scene with its id, so that the board's index finds it.
        if (fresh)
            m_scene->addItem(item);
        if (a.dataId.isNotNull()) {
            if (RoomApi* r = room()) {
                if (DBData* data = r->getData(a.dataId, DataTypeImage, true)) {
                    // applyImageData() does not release the data, so the reference from getData()
                    // is given back here.
                    applyImageData(data, item);
                    data->release();
                }
            }
        }
        item->refresh();
        if (m_locked)
            lockItem(item);
        item->update();
        invalidateAround(QRectF(item->pos() - QPointF(10, 10), item->boundingRect().size() + QSizeF(20, 20)));
    }
    // The first sub-item of a run starts the timer and the rest find it pending, so a board with
    // hundreds of annotations is sorted once rather than after each.
    if (!m_zorderPending) {
        m_zorderPending = true;
        delayLoadZorder();
    }
}

void WhiteBoard::invalidateAround(const QRectF& area)
{
    // Each area joins the regions of invalid parts the scene and the view keep until the next painting,
    // and a region costs the more the more rectangles it holds: past a few in one turn of the event loop
    // the board's whole visible part is invalidated once instead (a run of many sub-items repaints it
    // all the same).
    if (m_invalidatedAll)
        return;
    // The first area of a turn queues the reset of both fields. The queued call runs when control
    // is back in the event loop and is dropped if the board is gone by then.
    if (m_invalidations++ == 0) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_invalidations = 0;
                m_invalidatedAll = false;
            },
            Qt::QueuedConnection);
    }
    if (m_invalidations <= kInvalidationsPerTurn) {
        m_scene->invalidate(area, QGraphicsScene::AllLayers);
        return;
    }
    m_invalidatedAll = true;
    m_scene->invalidate(mapToScene(viewport()->rect()).boundingRect().united(area), QGraphicsScene::AllLayers);
}

void WhiteBoard::delayLoadZorder()
{
    m_zorderTimer.start();
}

void WhiteBoard::onReloadZorder()
{
    m_zorderTimer.stop();
    reloadZorder();
    // Cleared only after the reload, so the next sub-item can start the timer again.
    // renderToPixmap() calls this directly to bring a waiting order forward.
    m_zorderPending = false;
}

void WhiteBoard::reloadZorder()
{
    QList<Guid> ids;
    if (!m_boardRecord.subitemID.isNotNull() || !RoomApi::readBoardRecord(m_boardRecord.blob, m_boardRecord.size, ids))
        return;
    // Every value first, then the pointers and the renumbering, and only the items that change move.
    QVector<Stacked> values = stackingValues();
    for (int i = 0; i < ids.size(); ++i) {
        // Null ids hold the places of pointers, as saveZorder() writes them. For the ids A, null,
        // B, A gets 1 and B gets 3, and applyStacking() closes the gap. Items the record does not
        // name keep their present value.
        if (!ids.at(i).isNotNull())
            continue;
        if (WhiteBoardItem* item = findItem(ids.at(i)))
            values[item->m_slot].z = i + 1;
    }
    applyStacking(std::move(values));
}

void WhiteBoard::saveZorder()
{
    RoomApi* r = room();
    // The order belongs to a loaded item; without one there is nothing to attach the record to.
    if (!r || !m_itemId.isNotNull())
        return;
    QVector<Stacked> values = stackingValues();
    sortStacking(values);
    QList<Guid> ids;
    ids.reserve(values.size());
    for (const Stacked& v : qAsConst(values))
        ids.append(v.item->isPointer() ? Guid() : v.item->annotation().id);
    // The first save of an item adds a record and later ones modify the same id, so the board
    // keeps a single record.
    const bool isNew = !m_boardRecord.subitemID.isNotNull();
    const Guid id = isNew ? Guid::generate() : m_boardRecord.subitemID;
    const QByteArray body = RoomApi::boardRecordBlob(ids);
    DBSubItem* sub = new DBSubItem(id, m_itemId, r->roomId(), SubItemTypeBoardRecord, body.constData(), body.size());
    // The local copy is replaced before the room is told, so a reload that follows applies this
    // new order and not the former one.
    m_boardRecord = *sub;
    if (isNew)
        r->addSubItem(sub, 0);
    else
        r->modifySubItem(sub, true);
    sub->release();
}

void WhiteBoard::bringToFront(WhiteBoardItem* item)
{
    if (!item)
        return;
    // Pointers are left out of the maximum; applyStacking() puts them back above the item anyway.
    // With annotations at 2, 3 and 4 the item goes to 5 before the renumbering.
    double top = item->zValue();
    for (WhiteBoardItem* other : m_items)
        if (!other->isPointer())
            top = std::max(top, other->zValue());
    QVector<Stacked> values = stackingValues();
    if (item->m_slot >= 0)
        values[item->m_slot].z = std::floor(top) + 1;
    else
        item->setZValue(std::floor(top) + 1);
    applyStacking(std::move(values));
    saveZorder();
    scheduleThumbnail();
}

void WhiteBoard::sendToBack(WhiteBoardItem* item)
{
    if (!item)
        return;
    // Renumbered 2, 3, 4 ... with the item below them all at 1.
    QVector<Stacked> values = stackingValues();
    sortStacking(values);
    for (int at = 0; at < values.size(); ++at)
        values[at].z = values[at].item == item ? 1 : at + 2;
    if (item->m_slot < 0)
        item->setZValue(1);
    applyStacking(std::move(values));
    saveZorder();
    scheduleThumbnail();
}

void WhiteBoard::sendNewSubItem(const Annotation& annotation, DBData* data)
{
    RoomApi* r = room();
    if (!r || !m_itemId.isNotNull())
        return;
    r->addAnnotation(annotation, m_itemId, data);
    if (m_host)
        m_host->onWhiteBoardAnnotationAdded();
}

void WhiteBoard::sendChangedSubItem(const Annotation& annotation, bool save)
{
    RoomApi* r = room();
    if (!r || !m_itemId.isNotNull())
        return;
    r->modifyAnnotation(annotation, m_itemId, nullptr, save);
}

void WhiteBoard::onItemDataDownloaded(DBData* data)
{
    if (!data)
        return;
    // Copies of one image share its data id, so all items are checked instead of stopping at the
    // first match.
    const std::vector<WhiteBoardItem*> items = m_items;
    for (WhiteBoardItem* item : items)
        if (!item->isPointer() && item->annotation().dataId == data->dataID)
            applyImageData(data, item);
}

bool WhiteBoard::isOriginalImage(WhiteBoardItem* item)
{
    RoomApi* r = room();
    if (!r || !item)
        return false;
    // The original image is the annotation that shows the same data as the content item itself.
    // This is asked anew each time, and if the room does not know the content, no item counts as
    // the original.
    DBItem content;
    content.itemID = m_itemId;
    return r->getItem(content) && content.dataID.isNotNull() && content.dataID == item->annotation().dataId;
}

void WhiteBoard::applyImageData(DBData* data, WhiteBoardItem* item)
{
    if (!data || !item)
        return;
    Annotation& a = item->annotation();
    // Decoded once: an item that has its picture skips this part, and a repeated call just settles
    // below whether it is the background.
    if (a.kind == Annotation::KindImage && item->picture().isNull() && data->size > 0) {
        a.dataId = data->dataID;
        a.dataSize = uint32_t(data->size);
        const QPixmap picture = decodedPicture(data->blob, data->size);
        if (picture.isNull()) {
            VLOG << "Received bad image annotation";
            return;
        }
        item->setPicture(picture);
        item->update();
        growToImage(item);
    }
    if (isOriginalImage(item)) {
        if (a.background) {
            // As background the picture is painted by the view and cannot be grabbed, so the item
            // itself is hidden. Otherwise the item is shown and the background is emptied; doing
            // both would show the image twice.
            item->hide();
            setBackgroundPixmap(item->picture(), false);
        } else {
            setBackgroundPixmap(QPixmap(), false);
            item->show();
        }
    }
}

void WhiteBoard::growToImage(WhiteBoardItem* item)
{
    if (!m_imageBased || !item)
        return;
    const QPixmap& p = item->picture();
    if (p.width() <= m_width && p.height() <= m_height)
        return;
    // Both sides are taken anew from the picture, with the default size as the lower limit, not
    // just the side that was too small.
    m_width = std::max(p.width(), int(kDefaultWidth));
    m_height = std::max(p.height(), int(kDefaultHeight));
    setSceneRect(0, 0, m_width, m_height);
    refreshView();
}

void WhiteBoard::detachBackground()
{
    QList<WhiteBoardItem*> all = annotationItems();
    // Turned round to search from the top of the stack down.
    std::reverse(all.begin(), all.end());
    for (WhiteBoardItem* item : qAsConst(all)) {
        if (!isOriginalImage(item))
            continue;
        if (item->annotation().background) {
            item->annotation().background = 0;
            sendChangedSubItem(item->annotation(), true);
        }
        setBackgroundPixmap(QPixmap(), false);
        item->show();
        return;
    }
    // Reached when the background has no annotation of its own yet. One is created first, because
    // it takes its size from m_background, which the next line empties.
    createOriginalImageAnnotation();
    setBackgroundPixmap(QPixmap(), false);
}

void WhiteBoard::createOriginalImageAnnotation()
{
    RoomApi* r = room();
    if (!r || m_background.isNull())
        return;
    DBItem content;
    content.itemID = m_itemId;
    if (!r->getItem(content))
        return;
    DBData* data = r->getData(content.dataID, DataTypeImage, false);
    if (!data)
        return;
    Annotation a;
    a.id = Guid::generate();
    a.kind = Annotation::KindImage;
    a.background = 0;
    // Both values are copied before the data is released.
    a.dataId = data->dataID;
    a.dataSize = uint32_t(data->size);
    data->release();
    const int pw = m_background.width();
    const int ph = m_background.height();
    // The place the picture had as a centred background, but at least 1 from the edge: a picture
    // of 320 x 480 starts at x = 160 and y = 1.
    const QPoint topLeft(std::max(1, (std::max(pw, 640) - pw) / 2), std::max(1, (std::max(ph, 480) - ph) / 2));
    a.points = { toPerMille(topLeft), toPerMille(topLeft + QPoint(pw, ph)) };
    r->subtractFromContentTotal(m_itemId);
    const QByteArray body = RoomApi::annotationBlob(a);
    DBSubItem* sub = new DBSubItem(a.id, m_itemId, r->roomId(), SubItemTypeAnnotation, body.constData(), body.size(),
        a.dataId, int32_t(a.dataSize));
    // Only the room is given the new annotation; no item is put into the scene here.
    r->addSubItem(sub, 0);
    sub->release();
}

void WhiteBoard::attachBackground(WhiteBoardItem* item)
{
    if (!item)
        return;
    // The former background becomes an ordinary annotation again first, so two items do not carry
    // the mark at once.
    detachBackground();
    setBackgroundPixmap(item->picture(), false);
    item->hide();
    item->annotation().background = 1;
    sendChangedSubItem(item->annotation(), true);
}

void WhiteBoard::removeAnnotation(const Guid& annotationId)
{
    // Removes the item from this board without telling the room, unlike deleteItem(), which also
    // asks for the permission and sends the deletion.
    WhiteBoardItem* item = findItem(annotationId);
    if (!item) {
        VLOG << "deleted annotation not found";
        return;
    }
    forgetItem(item);
    item->stopTimers();
    delete item;
}

void WhiteBoard::deleteItem(WhiteBoardItem* item)
{
    RoomApi* r = room();
    // An item being edited is refused, because the Delete key then belongs to its text.
    if (!item || item->isEditing() || !r || !r->hasPermission(RoomPermission::EraseAnnotations))
        return;
    if (item == m_current)
        setCurrentItem(nullptr, true);
    // The original image cannot be deleted, though it has lost its place as current item by now.
    if (isOriginalImage(item)) {
        new VDialog(nullptr, nullptr, gFullProductName, tr("Can't delete original whiteboard image"), this, true);
        return;
    }
    r->deleteSubItem(item->annotation().id);
    forgetItem(item);
    item->stopTimers();
    delete item;
    scheduleThumbnail();
}

void WhiteBoard::discardTextItem(WhiteBoardItem* item)
{
    if (!item)
        return;
    forgetItem(item);
    item->stopTimers();
    if (RoomApi* r = room())
        r->deleteSubItem(item->annotation().id);
    m_scene->removeItem(item);
    // Deleted later because this may be called from the item's own code: setCurrentItem(), for
    // one, still uses the item after ending its editing. It leaves the scene at once, so it is no
    // longer seen or found.
    item->deleteLater();
}

void WhiteBoard::deleteSelected()
{
    if (m_selection.isEmpty()) {
        deleteItem(m_current);
        return;
    }
    // A copy, because deleteItem() takes each item out of m_selection and may clear the whole list
    // when it meets the current one.
    const QList<WhiteBoardItem*> list = m_selection;
    for (WhiteBoardItem* item : list)
        if (item->isSelected())
            deleteItem(item);
    m_selection.clear();
    m_selectionMoved = false;
}

void WhiteBoard::eraseAllAnnotations()
{
    // Ends any editing first, so no text box is open while its annotation is erased.
    setCurrentItem(nullptr, true);
    RoomApi* r = room();
    if (m_loading || !r)
        return;
    dropPending();
    DBItem content;
    content.itemID = m_itemId;
    const bool haveContent = r->getItem(content);
    // With the content unknown this id stays null, and no sub-item is spared as the original
    // image.
    const Guid original = haveContent ? content.dataID : Guid();
    QList<Guid> removed;
    QSet<Guid> listed;
    auto remove = [&removed, &listed](const Guid& id) {
        if (!listed.contains(id)) {
            listed.insert(id);
            removed.append(id);
        }
    };
    QList<DBSubItem*> subs;
    if (r->getSubItems(m_itemId, subs)) {
        for (DBSubItem* sub : qAsConst(subs)) {
            // The thumbnail stays because it is replaced, not removed, when the new one is made
            // below. The original image stays as it is part of the content itself.
            if (sub->type == SubItemTypeThumbnail || (original.isNotNull() && sub->dataID == original))
                continue;
            removed.append(sub->subitemID);
            listed.insert(sub->subitemID);
        }
    }
    // Sub-items not at hand yet: what the board shows of its own goes all the same.
    for (WhiteBoardItem* item : annotationItems()) {
        const Annotation& a = item->annotation();
        if (original.isNotNull() && a.dataId == original)
            continue;
        remove(a.id);
    }
    if (m_boardRecord.subitemID.isNotNull())
        remove(m_boardRecord.subitemID);
    // The list also holds sub-items that have no item on the board, such as the record; asking
    // first keeps removeAnnotation() from logging them as not found.
    for (const Guid& id : qAsConst(removed))
        if (findItem(id))
            removeAnnotation(id);
    // Emptied because the record was among the ids removed; the next saved order then adds a new
    // one.
    m_boardRecord = DBSubItem();
    r->deleteItemSubItems(m_itemId, removed);
    scheduleThumbnail();
    m_drawing = false;
}

// ---- Thumbnail and images ----

void WhiteBoard::scheduleThumbnail()
{
    m_thumbnailTimer.stop();
    // Each change starts the wait again, so a burst of changes produces one thumbnail after the
    // last of them.
    m_thumbnailTimer.start(kThumbnailMs);
}

QPixmap WhiteBoard::thumbnailPixmap()
{
    const QPixmap whole = renderToPixmap();
    if (whole.isNull())
        return whole;
    // Fits into 134 x 100 with the proportions kept: a board of 2560 x 1440 becomes 134 x 75.
    return whole.scaled(kThumbnailWidth, kThumbnailHeight, Qt::KeepAspectRatio, Qt::FastTransformation);
}

void WhiteBoard::updateThumbnail()
{
    m_thumbnailTimer.stop();
    RoomApi* r = room();
    if (!r || !m_itemId.isNotNull())
        return;
    const QPixmap thumbnail = thumbnailPixmap();
    if (thumbnail.isNull())
        return;
    const QByteArray png = pngOf(thumbnail);
    // An existing thumbnail is replaced under its own id, so an item does not collect several.
    if (DBSubItem* known = r->getThumbnail(m_itemId)) {
        DBSubItem* sub
            = new DBSubItem(known->subitemID, m_itemId, r->roomId(), SubItemTypeThumbnail, png.constData(), png.size());
        r->modifySubItem(sub, true);
        sub->release();
    } else {
        DBSubItem* sub
            = new DBSubItem(Guid::generate(), m_itemId, r->roomId(), SubItemTypeThumbnail, png.constData(), png.size());
        r->addSubItem(sub, 0);
        sub->release();
    }
    if (!m_host)
        return;
    QStandardItem* row = m_host->boardContentRow(m_itemId);
    if (!row)
        return;
    // The plain thumbnail goes in first; the marks for bookmarks and start pages are then put on
    // the row. A row with neither is reported to the host instead.
    row->setIcon(QIcon(thumbnail));
    const bool startup = r->isStartupContent(m_itemId);
    if (m_host->boardIsBookmarked(m_itemId)) {
        m_host->boardUpdateItemIcon(row, m_itemId);
        if (startup)
            m_host->boardSetStartPageIcon(row);
    } else if (startup) {
        m_host->boardSetStartPageIcon(row);
    } else {
        m_host->onThumbnailChanged(thumbnail, m_itemId);
    }
}

QPixmap WhiteBoard::renderToPixmap()
{
    // Applies an order that is still waiting for its timer, so the picture shows the items stacked
    // as saved.
    onReloadZorder();
    const int w = int(m_width);
    const int h = int(m_height);
    if (w < 1 || h < 10)
        return QPixmap();
    WhiteBoardItem* single = nullptr;
    int drawn = 0;
    for (WhiteBoardItem* item : m_items) {
        if (!item->isPointer() && item->annotation().kind != Annotation::KindNone) {
            ++drawn;
            single = item;
        }
    }
    // A board holding nothing but one image yields that image in its own size, without the white
    // surround and without being scaled to the board.
    if (drawn == 1 && single->annotation().kind == Annotation::KindImage && !single->picture().isNull())
        return single->picture().copy();
    // Marks the time in which the scene paints into the picture and not on the screen. It is reset
    // right after painting.
    m_rendering = true;
    QPixmap out(w, h);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Painted by hand, because QGraphicsScene::render() uses the scene's background and not the
    // view's drawBackground(). This is also why the surround is white here and not grey.
    if (!m_background.isNull())
        painter.drawPixmap(backgroundOrigin(), m_background);
    m_scene->render(&painter, QRectF(0, 0, w, h), QRectF(0, 0, m_width, m_height), Qt::KeepAspectRatio);
    painter.end();
    m_rendering = false;
    return out;
}

QString WhiteBoard::imageFileName(const QString& fileName, bool* jpeg)
{
    *jpeg = false;
    // Turns any name into one that ends in .jpg or .png: "plan" becomes "plan.png", "plan.JPG" is
    // kept and sets the flag, and "plan.gif" becomes "plan.png". An unknown ending is taken as
    // part of the name, so "v1.2" becomes "v1.2.png".
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return fileName + QStringLiteral(".png");
    if (fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)) {
        *jpeg = true;
        return fileName;
    }
    if (fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return fileName;
    for (const char* ending : { ".gif", ".bmp", ".tiff" }) {
        const QLatin1String e(ending);
        if (fileName.endsWith(e, Qt::CaseInsensitive))
            return fileName.left(fileName.size() - e.size()) + QStringLiteral(".png");
    }
    return fileName + QStringLiteral(".png");
}

bool WhiteBoard::saveImage(const QString& fileName)
{
    const QPixmap picture = renderToPixmap();
    if (picture.isNull())
        return false;
    bool jpeg = false;
    // The name may have changed, so the file written is not always the one asked for. The format
    // is given explicitly to match it.
    const QString name = imageFileName(fileName, &jpeg);
    return picture.save(name, jpeg ? "JPG" : "PNG");
}
