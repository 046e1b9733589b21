/*
 * Shows the pictures of a content list as a tilted, reflected strip or as a grid, built on a
 * QGraphicsScene. A hidden slider holds the position: mouse, wheel and keys change its value, and
 * its valueChanged signal lays the strip out again. Laying out only assigns target positions,
 * scales and opacities to a state; a short timer then fires a state-machine transition that
 * animates the items there. setRootItem and setModel start a load, which is put off while the last
 * arrangement is too recent. Clearing has to stop the animations before the items are deleted.
 */
#include "ui/foundation/coverFlow.h"

#include "base/globals.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QIcon>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalTransition>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QState>
#include <QStateMachine>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

const char* const kContentDragFormat = "application/x-dndfrompalvek";

namespace {

// Content types of folders (the tree's folders and handouts folders): never shown, never dropped.
constexpr int kIconRequestSide = 200;
constexpr int kItemFontPt = 9;
constexpr int kGridCellWidth = 100;
constexpr int kGridCellHeight = 75;
constexpr int kLayoutButtonEdgeGap = 20;
const QString kNoSavePermissionText = QStringLiteral("Sorry, you do not have permission to save content in this room.");

bool isFolderType(int type)
{
    return type == ItemTypeFolder || type == ItemTypeHandoutsFolder;
}

// The item record of a content-tree drag; false when the bytes are not one.
bool readDraggedItem(const QByteArray& bytes, DBItem& item)
{
    QObjMsg msg(bytes);
    if (!msg.isValid() || msg.opcode() != OP_CONTENT)
        return false;
    return item.read(msg);
}

// Needed because paint's sums leave the 0 to 1 range: at item opacity 1.0 the reflection formula
// gives 0.6, but the darkening formula gives -0.3, which becomes 0.
double clamped(double opacity)
{
    return std::clamp(opacity, 0.0, 1.0);
}

} // namespace

// ---- CoverFlowItem ----

CoverFlowItem::CoverFlowItem(CoverFlow* flow, const QPixmap& pixmap, const QString& title, QGraphicsItem* parent)
    : QGraphicsWidget(parent)
    , m_title(title)
    , m_sourcePixmap(pixmap)
    , m_flow(flow)
    , m_font(defaultFontFamily(), kItemFontPt)
{
}

void CoverFlowItem::setPixmap(const QPixmap& pixmap)
{
    m_sourcePixmap = pixmap;
    update();
}

void CoverFlowItem::setHighlighted(bool on)
{
    m_highlighted = on;
    update();
}

void CoverFlowItem::setGeometry(const QRectF& rect)
{
    QGraphicsWidget::setGeometry(rect);
    m_storedRect = rect;
}

// Tilt, reflection and shading are derived from the opacity that the layout animates, so they
// change smoothly along with it. The picture itself is drawn at the opacity the scene has set on
// the painter; each later setOpacity replaces that value and does not multiply it.
void CoverFlowItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const double o = opacity();
    const double base = o + 0.3;
    int margin = 0;
    if (m_side == Centre) {
        m_angle = 0;
        margin = 10;
    } else {
        // With five items the nearest neighbour has opacity 0.8 and turns (1 - 0.7) * 100 = 30
        // degrees; the fourth one out has 0.2 and turns 90, edge-on. Left items get the negative
        // angle, so the two sides mirror each other.
        m_angle = (1 - (o - 0.1)) * 100;
        if (m_side == LeftSide)
            m_angle = -m_angle;
    }
    QTransform turn;
    turn.rotate(m_angle, Qt::YAxis);
    // Combining, by passing true, keeps the position and scale the scene has already applied;
    // replacing them would draw the item at the view's corner.
    painter->setTransform(turn, true);

    const int w = int(m_storedRect.width());
    const int h = int(m_storedRect.height() - margin);
    const QFontMetrics metrics(m_font);
    const int titleHeight = m_title.isEmpty() ? 0 : metrics.height() + 4;
    // With a reflection the item's box is split in two and the title takes its strip from the
    // upper half. A height of 190 and a metrics height of 14 leave 95 - 18 = 77 for the picture.
    const int pictureHeight = (m_reflection ? h / 2 : h) - titleHeight;
    if (m_sourcePixmap.isNull() || w <= 0 || pictureHeight <= 0)
        m_display = QPixmap();
    else
        m_display = m_sourcePixmap.scaled(w, pictureHeight, Qt::KeepAspectRatio,
            m_side == Centre ? Qt::SmoothTransformation : Qt::FastTransformation);
    const int pw = m_display.width();
    const int ph = m_display.height();
    const int x0 = std::max(0, (w - pw) / 2);
    if (!m_display.isNull()) {
        painter->drawPixmap(x0, 0, m_display);
        if (m_highlighted) {
            painter->setPen(QPen(Qt::green, 4));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRect(x0, 0, pw - 2, ph - 2));
        }
        if (m_reflection && ph / 2 - 4 > 0) {
            // Works out to the opacity minus 0.4, so items at 0.4 or below have no visible
            // reflection. The flipped copy is squeezed to half the picture's height less 4: a 77
            // pixel picture gives 34.
            painter->setOpacity(clamped(base - 0.7));
            painter->drawImage(QRect(x0, h / 2 + 4, pw, ph / 2 - 4), m_display.toImage().mirrored(false, true));
        }
    }
    // Items fading out are darkened as well.
    painter->setOpacity(clamped(1 - base));
    // Black at 0.7 minus the opacity: an item at 0.2 is covered by half, and from 0.7 upwards
    // nothing is added.
    painter->fillRect(QRectF(0, 0, m_storedRect.width(), m_storedRect.height() - margin), Qt::black);
    painter->setOpacity(1.0);
    if (!m_title.isEmpty()) {
        painter->setPen(Qt::white);
        painter->setFont(m_font);
        const int bottom = m_reflection ? h / 2 : h;
        const QRect textRect(0, bottom - metrics.height(), w, metrics.height());
        // A title wider than the item is left-aligned, so that what does not fit is its end;
        // centring would lose both ends.
        const Qt::Alignment across = metrics.horizontalAdvance(m_title) < w ? Qt::AlignHCenter : Qt::AlignLeft;
        painter->drawText(textRect, int(across | Qt::AlignVCenter), m_title);
    }
}

// ---- CoverSlider ----

CoverSlider::CoverSlider(CoverFlow* flow, QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
    , m_flow(flow)
{
    setMinimum(0);
    hide();
}

// ---- View ----

View::View(CoverFlow* flow, QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent)
    , m_flow(flow)
{
    setAcceptDrops(true);
    setFrameStyle(0);
    // Pins the scene's origin to the view's corner; by default a scene smaller than the view is
    // centred, which would shift the computed positions.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    setCacheMode(QGraphicsView::CacheBackground);
}

// Replaces the base handler, so presses do not reach the scene's items; selection is decided on
// release, when it is known whether the pointer was dragged.
void View::mousePressEvent(QMouseEvent* event)
{
    m_pressX = event->pos().x();
    m_pressY = event->pos().y();
    m_dragged = false;
}

void View::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_dragged)
        selectItemAt(event->pos());
}

void View::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        selectItemAt(event->pos());
}

void View::selectItemAt(const QPoint& pos)
{
    QGraphicsItem* under = itemAt(pos);
    QGraphicsObject* object = under ? under->toGraphicsObject() : nullptr;
    if (auto* item = qobject_cast<CoverFlowItem*>(object))
        m_flow->selectItem(item);
}

void View::mouseMoveEvent(QMouseEvent* event)
{
    if (m_gridMode != 0)
        return;
    const int x = event->pos().x();
    if (std::abs(x - m_pressX) <= kCoverFlowDragStep)
        return;
    m_dragged = true;
    CoverSlider* slider = m_flow->slider();
    // Dragging to the right goes to the previous item, to the left to the next one.
    slider->setValue(x > m_pressX ? slider->value() - 1 : slider->value() + 1);
    // Measuring restarts from here, so a long drag steps one more item each time
    // kCoverFlowDragStep is exceeded again, and one event never moves more than one item.
    m_pressX = x;
    m_pressY = event->pos().y();
}

void View::wheelEvent(QWheelEvent* event)
{
    if (m_gridMode != 0) {
        event->ignore();
        return;
    }
    // The larger of the two turns, as a one-axis wheel reports it.
    const QPoint angle = event->angleDelta();
    const int delta = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
    CoverSlider* slider = m_flow->slider();
    // A forward notch, usually 120, goes to the next item; backward turns go to the previous one,
    // as do 0 and 1. The slider clamps at both ends, so unlike the arrow keys the wheel does not
    // wrap around.
    slider->setValue(delta < 2 ? slider->value() - 1 : slider->value() + 1);
    event->accept();
}

void View::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::AltModifier)
        return;
    if (event->key() == Qt::Key_Right) {
        m_flow->showNext();
        event->accept();
    } else if (event->key() == Qt::Key_Left) {
        m_flow->showPrevious();
        event->accept();
    }
}

void View::dragEnterEvent(QDragEnterEvent* event)
{
    // Starts refused, and only the last line accepts, so each early return is a refusal.
    // Permission is not looked at until the drop, where the user gets a message about it.
    event->ignore();
    const QMimeData* mime = event->mimeData();
    if (!m_flow->owner() || !mime || !mime->hasUrls() || mime->urls().isEmpty())
        return;
    const QString format = QString::fromLatin1(kContentDragFormat);
    if (mime->hasFormat(format)) {
        // A content-tree drag: folders are refused, and so is a record that does not read.
        DBItem item;
        if (!readDraggedItem(mime->data(format), item) || isFolderType(item.type))
            return;
    }
    event->acceptProposedAction();
}

// Overrides the base handler, which offers the move to the scene's items and refuses it when none
// of them takes drops.
void View::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void View::dropEvent(QDropEvent* event)
{
    event->ignore();
    RoomApi* owner = m_flow->owner();
    if (!owner)
        return;
    if (!owner->hasPermission(RoomPermission::ModifyContent)) {
        new VDialog(this, nullptr, gFullProductName, kNoSavePermissionText, this, true, false, false, nullptr,
            QString(), Qt::AlignCenter);
        return;
    }
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasUrls())
        return;
    QStringList files;
    for (const QUrl& url : mime->urls()) {
        // toLocalFile is empty for a URL that is not a file, so web links are left out of a mixed
        // drop.
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            files.append(path);
    }
    // Nothing follows a drop without a local file, so it is not taken either.
    if (files.isEmpty())
        return;
    m_flow->handleFileDrop(files);
    event->acceptProposedAction();
}

// ---- CoverFlow ----

CoverFlow::CoverFlow(RoomApi* owner, int itemWidth, int heightParam, QWidget* parent)
    : QWidget(parent)
    , m_owner(owner)
    , m_itemWidth(itemWidth)
    , m_itemHeight(2 * heightParam + 20)
{
    m_slider = new CoverSlider(this, this);
    connect(m_slider, &QSlider::valueChanged, this, &CoverFlow::onValueChanged);

    m_layoutButton = new QPushButton(QStringLiteral("Change layout"), this);
    m_layoutButton->setToolTip(QStringLiteral("Change layout"));
    m_layoutButton->setFont(sharedFont8pt());
    m_layoutButton->adjustSize();
    m_layoutButton->hide();
    connect(m_layoutButton, &QPushButton::clicked, this, &CoverFlow::onViewButton);

    m_scene = new QGraphicsScene(0, 0, 2048, 2048);
    m_view = new View(this, m_scene, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // The view was created after the button and would cover it without this.
    m_layoutButton->raise();

    m_machine = new QStateMachine;
    m_animations = new QParallelAnimationGroup;
    // A state made with the machine as its parent is the machine's already.
    m_rootState = new QState(m_machine);
    m_initialState = new QState(m_rootState);
    m_targetState = new QState(m_rootState);
    m_rootState->setInitialState(m_initialState);
    m_machine->setInitialState(m_rootState);
    m_machine->start();

    m_transitionTimer = new QTimer(this);
    m_transitionTimer->setSingleShot(true);
    connect(m_transitionTimer, &QTimer::timeout, this, &CoverFlow::arrangementDue);
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(kCoverFlowReloadRetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, &CoverFlow::onResetModelTimer);

    // Counts as an arrangement, so a load requested within the guard time after construction waits
    // for the retry timer.
    m_lastReset = nowMs();
}

CoverFlow::~CoverFlow()
{
    // Whatever the reload guard says: the animations must not outlive their items.
    clearItemsNow();
    // Deleted only after clearItemsNow, which still uses the root state, the animations, the
    // slider and the scene.
    delete m_machine;
    delete m_animations;
    delete m_slider;
    delete m_scene;
}

int64_t CoverFlow::nowMs()
{
    return timerNowMs();
}

void CoverFlow::setRootItem(QStandardItem* root, int sourceKind)
{
    m_model = nullptr;
    m_rootItem = root;
    m_sourceKind = sourceKind;
    loadItems();
}

void CoverFlow::setModel(QStandardItemModel* model, int sourceKind)
{
    m_rootItem = nullptr;
    m_model = model;
    m_sourceKind = sourceKind;
    loadItems();
}

void CoverFlow::onResetModelTimer()
{
    m_retryTimer->stop();
    m_resetPending = false;
    loadItems();
}

void CoverFlow::loadItems()
{
    // Each arrangement stamps m_lastReset anew, so a reload cannot tear out items that were just
    // sent moving. However many requests arrive in the window, one retry is armed, and it loads
    // whichever source was set last.
    if (nowMs() - m_lastReset < kCoverFlowReloadGuardMs) {
        if (!m_resetPending) {
            m_resetPending = true;
            m_retryTimer->start();
        }
        return;
    }
    Guid remembered;
    // Index 0 is not remembered, since clearing returns to it; the null Guid left in that case
    // makes setCurrentItem do nothing.
    if (m_current > 0 && m_current < m_items.size())
        remembered = m_items.at(m_current)->m_guid;
    clearItems();

    addItems();
    // Has to come before setCurrentItem: it sets the slider's maximum for the new items, and a
    // value above the old maximum would be clamped.
    refresh();
    setCurrentItem(remembered);
}

void CoverFlow::addItems()
{
    int rows = m_rootItem ? m_rootItem->rowCount() : 0;
    if (m_model)
        rows = m_model->rowCount();
    for (int i = 0; i < rows; ++i) {
        QStandardItem* row = m_model ? m_model->item(i, 0) : m_rootItem->child(i, 0);
        if (!row)
            continue;
        if (isFolderType(row->data(kCoverFlowTypeRole).toInt()) || m_sourceKind != kCoverFlowContentSource)
            continue;
        const QIcon icon = row->data(Qt::DecorationRole).value<QIcon>();
        // actualSize gives at most the requested 200 by 200, so a smaller picture is fetched at
        // its own size.
        const QSize size = icon.actualSize(QSize(kIconRequestSide, kIconRequestSide), QIcon::Normal, QIcon::Off);
        const QPixmap picture = icon.pixmap(size, QIcon::Normal, QIcon::Off);
        appendItem(
            guidFromString(row->data(kCoverFlowIdRole).toString()), picture, row->data(Qt::DisplayRole).toString());
    }
}

void CoverFlow::appendItem(const Guid& id, const QPixmap& picture, const QString& title)
{
    auto* item = new CoverFlowItem(this, picture, title, nullptr);
    item->m_guid = id;
    item->setGeometry(QRectF(0, 0, m_itemWidth, m_itemHeight));
    m_items.append(item);
    m_scene->addItem(item);
    m_initialState->assignProperty(item, "pos", QPointF(0, 0));
    // No end values are set: the state machine fills them in from what the target state assigns to
    // the same properties. A property that the layouts assign needs an animation here, or it would
    // jump to its new value.
    for (const char* property : { "pos", "scale", "opacity" }) {
        auto* animation = new QPropertyAnimation(item, property);
        animation->setDuration(kCoverFlowAnimationMs);
        animation->setEasingCurve(QEasingCurve::OutSine);
        m_animations->addAnimation(animation);
    }
}

void CoverFlow::setItemSize(int width, int heightParam)
{
    m_itemWidth = width;
    m_itemHeight = 2 * heightParam + 20;
}

void CoverFlow::refresh()
{
    if (!m_items.isEmpty()) {
        m_slider->setMaximum(m_items.size() - 1);
        if (!m_owner) {
            // Sized to its text at the screen's scale; arranging keeps that size.
            m_layoutButton->adjustSize();
            m_layoutButton->show();
            m_layoutButton->raise();
        }
    }
    arrange();
}

bool CoverFlow::clearItems()
{
    if (nowMs() - m_lastReset < kCoverFlowReloadGuardMs)
        return false;
    clearItemsNow();
    return true;
}

void CoverFlow::finishRunningAnimations()
{
    // Run to the end, the state machine lets go of every animation it was driving.
    if (m_animations->state() != QAbstractAnimation::Stopped)
        m_animations->setCurrentTime(m_animations->totalDuration());
    m_animations->stop();
}

void CoverFlow::clearItemsNow()
{
    // removeTransition hands ownership back, hence the delete. The transition goes before the
    // animations it drives, and the animations go before the items whose properties they write.
    const QList<QAbstractTransition*> transitions = m_rootState->transitions();
    if (!transitions.isEmpty()) {
        m_rootState->removeTransition(transitions.first());
        delete transitions.first();
    }
    m_transitionTimer->stop();
    finishRunningAnimations();
    m_animations->clear();
    for (CoverFlowItem* item : qAsConst(m_items)) {
        m_scene->removeItem(item);
        delete item;
    }
    // Emptied before the slider is reset: setValue(0) can call onValueChanged, which must find no
    // items to lay out.
    m_items.clear();
    m_layoutButton->hide();
    m_current = 0;
    m_slider->setValue(0);
}

CoverFlowItem* CoverFlow::itemById(const Guid& id) const
{
    for (CoverFlowItem* item : m_items)
        if (item->m_guid == id)
            return item;
    return nullptr;
}

void CoverFlow::setItemImage(const Guid& id, const QPixmap& pixmap)
{
    if (CoverFlowItem* item = itemById(id))
        item->setPixmap(pixmap);
}

void CoverFlow::setCurrentItem(const Guid& id)
{
    // A null id names no item (items whose id did not read have one).
    if (!id.isNotNull())
        return;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->m_guid == id) {
            m_slider->setValue(i);
            selectAt(i);
            return;
        }
    }
}

void CoverFlow::selectAt(int index)
{
    if (m_current >= 0 && m_current < m_items.size())
        m_items.at(m_current)->setHighlighted(false);
    m_current = index;
    if (index >= 0 && index < m_items.size())
        m_items.at(index)->setHighlighted(true);
}

void CoverFlow::showPrevious()
{
    const int count = m_items.size();
    if (count == 0)
        return;
    const int v = m_slider->value();
    // Wraps around: with 5 items, 0 goes to 4 and 3 goes to 2. The lines below read the value back
    // from the slider, so selection and signal agree with what it accepted.
    m_slider->setValue(v == 0 ? count - 1 : v - 1);
    selectAt(m_slider->value());
    emit selectedItem(m_items.at(m_slider->value())->m_guid);
}

void CoverFlow::showNext()
{
    const int count = m_items.size();
    if (count == 0)
        return;
    const int v = m_slider->value();
    m_slider->setValue(v + 1 >= count ? 0 : v + 1);
    selectAt(m_slider->value());
    emit selectedItem(m_items.at(m_slider->value())->m_guid);
}

void CoverFlow::selectItem(CoverFlowItem* item)
{
    const int index = item ? m_items.indexOf(item) : -1;
    if (index < 0)
        return;
    // setValue signals only a change, so clicking the item already at the slider's position has to
    // request the layout directly.
    if (m_slider->value() == index)
        onValueChanged(index);
    else
        m_slider->setValue(index);
    selectAt(m_slider->value());
    emit selectedItem(m_items.at(m_slider->value())->m_guid);
}

void CoverFlow::onValueChanged(int value)
{
    if (value >= 0 && value < m_items.size() && m_carouselMode)
        layoutCarousel(value);
}

void CoverFlow::onViewButton()
{
    m_carouselMode = !m_carouselMode;
    if (!m_carouselMode) {
        layoutGrid();
        return;
    }
    m_view->setGridMode(0);
    // The grid gave the items the size of its cells; their normal size is restored before the
    // strip is laid out.
    for (CoverFlowItem* item : qAsConst(m_items))
        item->setGeometry(QRectF(item->m_storedRect.topLeft(), QSizeF(m_itemWidth, m_itemHeight)));
    m_slider->setValue(m_current);
    // Needed when the slider was already at m_current and so sent no signal.
    onValueChanged(m_current);
}

void CoverFlow::handleFileDrop(const QStringList& files)
{
    if (!m_owner || files.isEmpty() || m_sourceKind != kCoverFlowContentSource)
        return;
    const int count = m_items.size();
    const int index = m_current >= 1 && m_current < count ? m_current : 0;
    emit coverFlowFileDrop(files, quint16(index));
}

void CoverFlow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void CoverFlow::arrange()
{
    setBackground();
    if (m_carouselMode)
        layoutCarousel(m_current);
    else
        layoutGrid();
    const QSize button = m_layoutButton->size();
    // The button's last pixel column and row sit 20 pixels inside the carousel's edges.
    m_layoutButton->move(
        width() - kLayoutButtonEdgeGap - button.width() + 1, height() - kLayoutButtonEdgeGap - button.height() + 1);
}

void CoverFlow::layoutCarousel(int index)
{
    const int w = width();
    const int h = height();
    const int count = m_items.size();
    // With no items this gives at most -1; the scene and background are still sized, then the
    // count check returns before an item is read.
    index = std::min(index, count - 1);
    m_scene->setSceneRect(0, 0, w, h);
    setBackground();
    if (count == 0)
        return;
    index = std::max(index, 0);
    const int cx = w / 2 - 24;
    // For an 800 by 400 widget with 100 by 200 items, cx is 376 and yTop is (400 - 150) / 2 = 125.
    const int yTop = (h - (3 * m_itemHeight) / 4) / 2;
    layoutLeftItems(index, cx, yTop);
    layoutRightItems(index, cx, yTop);
    for (CoverFlowItem* item : qAsConst(m_items))
        item->setZValue(0);
    int z = 1;
    // Right-hand items count up toward the centre: with 5 items and index 2, item 4 gets 1, item 3
    // gets 2 and the current one 3. Left items share 0, where Qt stacks later-added siblings on
    // top, so there too the nearer one covers the farther.
    for (int i = count - 1; i >= index; --i)
        m_items.at(i)->setZValue(z++);
    CoverFlowItem* current = m_items.at(index);
    m_targetState->assignProperty(current, "pos", QPointF(w / 2 - 14 - m_itemWidth / 2, 15));
    m_targetState->assignProperty(current, "scale", 1.5);
    m_targetState->assignProperty(current, "opacity", 1.0);
    current->m_side = CoverFlowItem::Centre;
    current->m_reflection = true;
    startTransition();
}

void CoverFlow::layoutLeftItems(int index, int cx, int y)
{
    const int count = m_items.size();
    int x = cx - (m_itemWidth / 2 + 10);
    int w = m_itemWidth;
    int k = 1;
    for (int i = index - 1; i >= 0; --i, ++k) {
        // Each step outwards shrinks the spacing, not the item. From cx 376 and width 100, x
        // starts at 316; then w is 80 and x 216, then 64 and 132.
        w = int(w * 0.8);
        x -= w + 20;
        CoverFlowItem* item = m_items.at(i);
        m_targetState->assignProperty(item, "pos", QPointF(x, y));
        m_targetState->assignProperty(item, "scale", 1.0);
        // k is at most count - 1, so the opacity stays above 0; with 5 items and the last one
        // current, it runs 0.8, 0.6, 0.4 and 0.2.
        m_targetState->assignProperty(item, "opacity", 1.0 - double(float(k) / float(count)));
        item->m_side = CoverFlowItem::LeftSide;
        item->m_reflection = true;
    }
}

void CoverFlow::layoutRightItems(int index, int cx, int y)
{
    const int count = m_items.size();
    // The spacing shrinks as on the left: from cx 376 and width 100, x starts at 401, then becomes
    // 501 and 585. Items wider than 100 start 30 further left.
    int x = cx + m_itemWidth / 2 - 25;
    if (m_itemWidth > 100)
        x -= 30;
    int w = m_itemWidth;
    int k = 1;
    for (int i = index + 1; i < count; ++i, ++k) {
        w = int(w * 0.8);
        x += w + 20;
        CoverFlowItem* item = m_items.at(i);
        m_targetState->assignProperty(item, "pos", QPointF(x, y));
        m_targetState->assignProperty(item, "scale", 1.0);
        m_targetState->assignProperty(item, "opacity", 1.0 - double(float(k) / float(count)));
        item->m_side = CoverFlowItem::RightSide;
        item->m_reflection = true;
    }
}

void CoverFlow::layoutGrid()
{
    m_view->setGridMode(1);
    const double s = uiScaleFactor(screen());
    const int cw = qRound(kGridCellWidth * s);
    const int ch = qRound(kGridCellHeight * s);
    const int w = width();
    int x = 0;
    int y = 2;
    for (CoverFlowItem* item : qAsConst(m_items)) {
        item->m_angle = 0;
        item->m_side = CoverFlowItem::Centre;
        item->m_reflection = false;
        item->setGeometry(QRectF(item->m_storedRect.x(), item->m_storedRect.y(), cw, ch));
        m_targetState->assignProperty(item, "pos", QPointF(x, y));
        m_targetState->assignProperty(item, "scale", 1.0);
        m_targetState->assignProperty(item, "opacity", 1.0);
        x += cw + 5;
        // Wraps when the next cell would cross the right edge: at scale 1 and width 320, cells
        // stand at 0, 105 and 210, and x 315 starts a new row, with y going from 2 to 82.
        if (x + cw > w) {
            y += ch + 5;
            x = 0;
        }
    }
    m_scene->setSceneRect(0, 0, w - 25, std::max(y + ch - 5, height()));
    setBackground();
    startTransition();
}

void CoverFlow::setBackground()
{
    // A textured brush is tiled from the scene's origin; at 20 pixels more than the scene each
    // way, the picture does not repeat inside it.
    const QSize size = m_scene->sceneRect().size().toSize() + QSize(20, 20);
    if (m_backgroundImage) {
        const QPixmap picture = QPixmap(QStringLiteral(":sharedWidgets/background.png"))
                                    .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        m_view->setBackgroundBrush(QBrush(picture));
    } else {
        m_view->setBackgroundBrush(QBrush(Qt::black, Qt::SolidPattern));
    }
}

void CoverFlow::startTransition()
{
    const QList<QAbstractTransition*> transitions = m_rootState->transitions();
    if (!transitions.isEmpty()) {
        m_rootState->removeTransition(transitions.first());
        delete transitions.first();
    }
    // It starts from the root state, so it fires whichever child state is active, the target state
    // included, and enters that state again to apply the new values.
    QSignalTransition* transition = m_rootState->addTransition(this, &CoverFlow::arrangementDue, m_targetState);
    transition->addAnimation(m_animations);
    // Restarting the single-shot timer folds a burst of calls, as during a resize, into one
    // animation.
    m_transitionTimer->start(kCoverFlowTransitionDelayMs);
    m_lastReset = nowMs();
}

void CoverFlow::finishAnimationsForTest(bool runToEnd)
{
    // The machine starts from the event loop; it must run before a transition can fire.
    if (!m_machine->isRunning())
        QCoreApplication::sendPostedEvents(m_machine, QEvent::MetaCall);
    if (m_transitionTimer->isActive()) {
        // Stopped before the signal is sent by hand, or the same transition would fire again
        // later.
        m_transitionTimer->stop();
        emit arrangementDue();
    }
    if (runToEnd && animationsRunning())
        m_animations->setCurrentTime(m_animations->totalDuration());
}

bool CoverFlow::animationsRunning() const
{
    return m_animations->state() != QAbstractAnimation::Stopped;
}
