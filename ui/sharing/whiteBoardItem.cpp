/*
 * Shows one annotation of a whiteboard as a graphics item and carries typed text back into it.
 * refresh() turns the annotation into flags, colour, text and place, and must have run before
 * painting, since boundingRect() and paint() read the box that updateGeometry() works out. The
 * item is a text item by class, but its text is made late, so the event handlers pick the text or
 * the plain base by m_textMade. Typing travels from a key release through the text timer into the
 * annotation, then through announceChange() to the board. Each timer fires once per start and is
 * paired with an armed flag.
 */
#include "ui/sharing/whiteBoardItem.h"

#include "base/log.h"
#include "ui/foundation/markupBounds.h"
#include "ui/sharing/annotationPainter.h"
#include "ui/sharing/whiteBoard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace {

const QColor kHintColour(140, 140, 140);
const QColor kSelectionColour(80, 80, 80);
constexpr int kHighlighterAlpha = 120;
constexpr int kHighlighterWidth = 16;
// Margin round the box in boundingRect(). It has to hold half the highlighter's width (16 / 2 = 8)
// and the selection frame, which starts at -8 with a pen 2 wide and so reaches -9; paint() clips
// whatever goes further.
constexpr int kBand = 10;

} // namespace

WhiteBoardItem::WhiteBoardItem(WhiteBoard* board)
    : m_board(board)
{
    grabGesture(Qt::PinchGesture);
    grabGesture(Qt::PanGesture);
    grabGesture(Qt::SwipeGesture);
    grabGesture(Qt::TapAndHoldGesture);
    grabGesture(Qt::TapGesture);
    setAcceptTouchEvents(true);
    setAcceptHoverEvents(true);
}

WhiteBoardItem::~WhiteBoardItem()
{
    stopTimers();
    // The board is called through a plain pointer here, so it must still exist when an item with a
    // slot of 0 or more is destroyed.
    if (m_slot >= 0)
        m_board->itemLeft(this);
}

// Makes the three timers at the first call, so an item that is never edited carries none. Code
// that merely stops them checks m_timers instead of calling this, which would create them for
// nothing.
WhiteBoardItem::Timers& WhiteBoardItem::timers()
{
    if (!m_timers) {
        m_timers = std::make_unique<Timers>();
        for (QTimer* t : { &m_timers->users, &m_timers->text, &m_timers->zoom })
            t->setSingleShot(true);
        m_timers->users.setInterval(kUsersTimerMs);
        m_timers->text.setInterval(kTextTimerMs);
        m_timers->zoom.setInterval(kZoomTimerMs);
        connect(&m_timers->users, &QTimer::timeout, this, &WhiteBoardItem::onUpdateUsersTimer);
        connect(&m_timers->text, &QTimer::timeout, this, &WhiteBoardItem::onUpdateTextTimer);
        connect(&m_timers->zoom, &QTimer::timeout, this, &WhiteBoardItem::onUpdateZoomTimer);
    }
    return *m_timers;
}

void WhiteBoardItem::makeText()
{
    if (m_textMade)
        return;
    // Set before the text is, so that a call coming back into the item meanwhile takes the text
    // path and does not start over.
    m_textMade = true;
    setPlainText(QStringLiteral("  "));
}

// A text gets the toolkit's own call. For the other kinds that call would build a text control
// nobody sees, so only the two item flags it would change are set here.
void WhiteBoardItem::setTextInteraction(Qt::TextInteractionFlags flags)
{
    if (m_textMade || m_annotation.kind == Annotation::KindText) {
        makeText();
        setTextInteractionFlags(flags);
        return;
    }
    const bool on = flags != Qt::NoTextInteraction;
    setFlag(ItemIsFocusable, on);
    setFlag(ItemAcceptsInputMethod, on);
}

// The text item's handler passes the event to its text control. While no text is made, the plain
// item's handler is enough and still does the selecting and moving.
void WhiteBoardItem::baseMousePress(QGraphicsSceneMouseEvent* event)
{
    if (m_textMade)
        QGraphicsTextItem::mousePressEvent(event);
    else
        QGraphicsItem::mousePressEvent(event);
}

void WhiteBoardItem::baseMouseMove(QGraphicsSceneMouseEvent* event)
{
    if (m_textMade)
        QGraphicsTextItem::mouseMoveEvent(event);
    else
        QGraphicsItem::mouseMoveEvent(event);
}

void WhiteBoardItem::baseMouseRelease(QGraphicsSceneMouseEvent* event)
{
    if (m_textMade)
        QGraphicsTextItem::mouseReleaseEvent(event);
    else
        QGraphicsItem::mouseReleaseEvent(event);
}

// Replaces the whole set of flags, including those setTextInteraction() has set. Callers that need
// both therefore call this one first.
void WhiteBoardItem::setMovable(bool on)
{
    setFlags(on ? (ItemIsMovable | ItemIsSelectable | ItemIsFocusable | ItemSendsScenePositionChanges)
                : GraphicsItemFlags());
}

void WhiteBoardItem::showHint()
{
    // Tells the shown words from the user's own: the first key press then empties the box, and
    // refreshText() knows what it may replace.
    m_hint = true;
    setPlainText(tr("Type here"));
    setDefaultTextColor(kHintColour);
}

namespace {

constexpr int kSmallestScaledSize = 6;

// Ascent plus descent, the same measure refreshText() uses for its target, so that the two can be
// compared.
int fontHeight(const QFont& font, int pointSize)
{
    QFont trial(font);
    trial.setPointSize(pointSize);
    const QFontMetrics m(trial);
    return m.ascent() + m.descent();
}

// The largest whole point size from largest down to 6 whose height is at most target; 0 when none is.
// Heights grow with the size, so the sizes are halved rather than tried one by one.
int largestFittingSize(const QFont& font, int largest, int target)
{
    if (largest < kSmallestScaledSize || fontHeight(font, kSmallestScaledSize) > target)
        return 0;
    // The size at low is known to fit, as 6 was checked above. With largest 12 and sizes up to 9
    // fitting: 9 fits, 11 does not, 10 does not, and 9 is returned.
    int low = kSmallestScaledSize;
    int high = largest;
    while (low < high) {
        // Rounded up on purpose: with low 6 and high 7, rounding down would try 6 again and the
        // loop would not end.
        const int middle = low + (high - low + 1) / 2;
        if (fontHeight(font, middle) <= target)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

} // namespace

// Brings the item in line with its annotation. The order matters: the colour is set before
// refreshText() uses it, the centre is taken from the box updateGeometry() has just set, and the
// board indexes the item once its place is settled.
void WhiteBoardItem::refresh()
{
    const bool movable = !(m_board->itemsLocked() || m_isPointer);
    if (m_textMade || m_annotation.kind == Annotation::KindText) {
        setMovable(movable);
        setTextInteraction(Qt::NoTextInteraction);
    } else {
        // What the two steps above leave, in one: no text interaction takes the focus away.
        setFlags(movable ? (ItemIsMovable | ItemIsSelectable | ItemSendsScenePositionChanges) : GraphicsItemFlags());
    }
    m_colour = QColor(m_annotation.red, m_annotation.green, m_annotation.blue, m_annotation.alpha);
    // Only a text shows its text and font; the other kinds make neither.
    if (m_annotation.kind == Annotation::KindText)
        refreshText();
    updateGeometry(true);
    m_centre = QPointF(m_x + m_w / 2, m_y + m_h / 2);
    m_savedPoints = m_annotation.points;
    m_board->indexItem(this);
}

void WhiteBoardItem::refreshText()
{
    makeText();
    // Texts are stored as markup but shown plain, in the annotation's own font and colour. Markup of a
    // shape no person writes is not parsed: the text shown stays.
    QString plain;
    bool refused = false;
    if (!m_annotation.text.isEmpty()) {
        const QString excess = markupbounds::richTextExcess(m_annotation.text);
        if (excess.isEmpty()) {
            QTextDocument scratch;
            scratch.setHtml(m_annotation.text);
            plain = scratch.toPlainText();
        } else {
            refused = true;
            VLOG << "Whiteboard text of " << m_annotation.text.size() << " characters holds " << excess
                 << "; not shown";
        }
    }
    // Refused markup leaves the earlier text standing. Markup that is accepted but holds no
    // characters counts as empty and brings the hint.
    if (refused) {
        if (m_hint)
            showHint();
    } else if (plain.isEmpty()) {
        showHint();
    } else {
        m_hint = false;
        setPlainText(plain);
        setDefaultTextColor(m_colour);
    }
    const double pointSize = Annotation::receivedFontSize(m_annotation.fontSize);
    QFont font(m_annotation.fontFamily);
    font.setPointSizeF(pointSize);
    const double factor = m_board->uiScale();
    // The test for above zero also guards the division below.
    if (factor > 0 && factor != 1.0) {
        // On a scaled screen the text keeps the height it has at scale 1.
        const QFontMetrics metrics(font);
        // A height of 30 at scale 1.5 gives a target of 20. The search starts from the whole part
        // of the point size, so a text is never enlarged, and a result of 0 leaves the font as it
        // is.
        const int target = int(std::lround((metrics.ascent() + metrics.descent()) / factor));
        if (const int size = largestFittingSize(font, int(pointSize), target))
            font.setPointSize(size);
    }
    font.setBold(m_annotation.fontWeight.contains(QLatin1String("BOLD"), Qt::CaseInsensitive));
    // The font is built anew on each call and starts upright, so italic needs no switching off.
    if (m_annotation.fontStyle.contains(QLatin1String("Italic"), Qt::CaseInsensitive))
        font.setItalic(true);
    setFont(font);
}

void WhiteBoardItem::updateGeometry(bool apply)
{
    // Has to come before the box changes: the scene still needs the old bounds to repaint the
    // place the item leaves and to keep its index right.
    prepareGeometryChange();
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    m_annotation.boundingBox(left, top, right, bottom);
    // A level or upright line has no extent in one direction; 1 is used there so that the box does
    // not collapse.
    const int width = right - left == 0 ? 1 : right - left;
    const int height = bottom - top == 0 ? 1 : bottom - top;
    const QPointF topLeft = m_board->toBoardPoint(QPoint(left, top));
    const QPointF bottomRight = m_board->toBoardPoint(QPoint(left + width, top + height));
    m_x = topLeft.x();
    m_y = topLeft.y();
    m_w = bottomRight.x() - topLeft.x();
    m_h = bottomRight.y() - topLeft.y();
    // Whole numbers for the turning point: a width of 100 gives (100 - 1) / 2 = 49, divided as
    // integers.
    m_intWidth = int(m_w);
    m_intHeight = int(m_h);
    m_local = QRectF(QPointF(0, 0), QPointF(m_w - 1, m_h - 1));
    // Each of the item's setters prepares a change of its geometry even when the value stays; a board
    // of strokes that are neither turned nor scaled sets only their places.
    const QPointF origin((m_intWidth - 1) / 2, (m_intHeight - 1) / 2);
    if (transformOriginPoint() != origin)
        setTransformOriginPoint(origin);
    if (apply) {
        // Raised just for setPos(), so that code run by the position change can tell this placing
        // from a move by the user.
        m_placing = true;
        setPos(m_x, m_y);
        m_placing = false;
        if (rotation() != m_annotation.rotation)
            setRotation(m_annotation.rotation);
        // Both factors count: a zoom of 2 and a scale of 1.5 show the item at 3.
        const double shown = m_annotation.zoom * m_annotation.scale;
        if (scale() != shown)
            setScale(shown);
    }
    m_geometryKnown = true;
}

QRectF WhiteBoardItem::boundingRect() const
{
    if (m_annotation.kind == Annotation::KindText)
        return QGraphicsTextItem::boundingRect();
    // A box 100 wide runs from -10 to 110. A text takes its bounds from its own document instead.
    return QRectF(-kBand, -kBand, m_w + 2 * kBand, m_h + 2 * kBand);
}

// The whole rectangle, band included, takes the mouse, so a thin line is easy to grab and an
// unfilled oval can be caught by its middle.
QPainterPath WhiteBoardItem::shape() const
{
    if (m_annotation.kind == Annotation::KindText)
        return QGraphicsTextItem::shape();
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void WhiteBoardItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (m_annotation.kind == Annotation::KindText) {
        // The toolkit frames a selected or focused text; the board's picture shows the text alone.
        if (m_board->isRendering() && option) {
            QStyleOptionGraphicsItem plain(*option);
            plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            QGraphicsTextItem::paint(painter, &plain, widget);
            return;
        }
        QGraphicsTextItem::paint(painter, option, widget);
        return;
    }
    painter->save();
    painter->setClipRect(boundingRect());
    if (m_isPointer) {
        paintPointer(painter);
        painter->restore();
        return;
    }
    const QVector<QPoint>& points = m_annotation.points;
    // Fewer than two points draw nothing, pictures included; the cases below read the first two
    // without checking.
    if (points.size() >= 2) {
        QVector<QPointF> local;
        local.reserve(points.size());
        const QPointF origin(m_x, m_y);
        // The painter works from the item's own corner, so the item's place is taken off: a board
        // x of 130 in an item at 100 is drawn at 30.
        for (const QPoint& p : points)
            local.append(m_board->toBoardPoint(p) - origin);
        QPen pen(m_colour, 2);
        pen.setCapStyle(Qt::FlatCap);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        switch (m_annotation.kind) {
        case Annotation::KindPencil:
        case Annotation::KindHighlighter: {
            QPainterPath path(local.first());
            for (int i = 1; i < local.size(); ++i)
                path.lineTo(local.at(i));
            if (m_annotation.kind == Annotation::KindHighlighter) {
                QColor faint(m_colour);
                faint.setAlpha(kHighlighterAlpha);
                QPen wide(faint, kHighlighterWidth);
                wide.setCapStyle(Qt::FlatCap);
                painter->setPen(wide);
            }
            // Drawn as one path, so the highlighter's see-through colour does not build up where
            // segments meet.
            painter->drawPath(path);
            break;
        }
        case Annotation::KindLine:
            painter->drawLine(local.at(0), local.at(1));
            break;
        case Annotation::KindOval:
            // The closed shapes use the box and not the points, so it does not matter from which
            // corner they were drawn.
            painter->drawEllipse(m_local);
            break;
        case Annotation::KindRectangle:
            painter->drawRect(m_local);
            break;
        case Annotation::KindFilledOval:
            painter->setBrush(m_colour);
            painter->drawEllipse(m_local);
            break;
        case Annotation::KindFilledRectangle:
            painter->fillRect(m_local, m_colour);
            break;
        case Annotation::KindImage:
            if (!m_picture.isNull())
                painter->drawPixmap(m_local, m_picture, QRectF(m_picture.rect()));
            break;
        case Annotation::KindCalligraphy: {
            painter->setBrush(m_colour);
            QVector<QPoint> whole;
            whole.reserve(local.size());
            for (const QPointF& p : qAsConst(local))
                whole.append(p.toPoint());
            for (const QPolygon& nib : calligraphyNibs(whole))
                painter->drawPolygon(nib, Qt::OddEvenFill);
            break;
        }
        default:
            break;
        }
    }
    // The frame is a help on screen and is left out of the board's own picture.
    if (isSelected() && !m_board->isRendering()) {
        QPen dotted(kSelectionColour, 2, Qt::DotLine);
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(-8, -8, m_w + 14, m_h + 14));
    }
    painter->restore();
}

void WhiteBoardItem::paintPointer(QPainter* painter)
{
    QFont font(QStringLiteral("Verdana"), 12);
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    painter->setPen(Qt::red);
    // Everything below is measured from the lower right corner of the box, so the pointer's mark
    // stays there whatever the size of its picture or name.
    const double r = m_w - 1;
    const double b = m_h - 1;
    const QPixmap& arrow = m_board->arrowImage();
    switch (m_pointerStyle) {
    case int(PointerStyle::RedDot): {
        const QBrush previous = painter->brush();
        painter->setBrush(Qt::red);
        painter->drawEllipse(QRectF(r - 10, b - 22, 10, 10));
        painter->setBrush(previous);
        break;
    }
    case int(PointerStyle::Arrow):
        painter->drawPixmap(QPointF(r - 14, b - 30), arrow);
        break;
    case int(PointerStyle::ArrowWithPicture): {
        painter->drawPixmap(QPointF(r - 14, b - 30), arrow);
        double nameY = b - 40;
        if (!m_userPicture.isNull()) {
            const QPointF at(r - m_userPicture.width() - 15, b - m_userPicture.height() - 20);
            painter->drawPixmap(at, m_userPicture);
            // The name sits just above the picture: one 48 high starts at b - 68, which puts the
            // name at b - 78.
            nameY = at.y() - 10;
        }
        const double nameWidth = QFontMetricsF(font).horizontalAdvance(m_userName);
        // A name wider than the room to its left starts at 0 and runs on to the right, so that its
        // beginning stays visible.
        painter->drawText(QPointF(qMax(0.0, r - nameWidth - 10), nameY), m_userName);
        break;
    }
    default:
        break;
    }
}

// Paint follows the new state directly, but the flags do not: refresh() has to run afterwards to
// make the item immovable.
void WhiteBoardItem::makePointer(uint64_t userId, const QString& name, const QPixmap& picture)
{
    m_isPointer = true;
    m_userId = userId;
    m_userName = name;
    m_userPicture = picture;
}

void WhiteBoardItem::setEditing(bool on)
{
    if (!m_board->canAnnotate() || m_annotation.kind != Annotation::KindText)
        return;
    // Goes first because it resets all flags; the text interaction set below would otherwise lose
    // its input method flag.
    setMovable(true);
    if (on) {
        setTextInteraction(Qt::TextEditorInteraction);
        m_editing = true;
        setFocus(Qt::OtherFocusReason);
        setCursor(Qt::IBeamCursor);
    } else {
        setTextInteraction(Qt::NoTextInteraction);
        m_editing = false;
        clearFocus();
        m_board->updateCursor();
    }
}

// Sends the annotation to the board, at once or as a live update. A live update already waiting is
// not restarted, so steady changes go out once per interval instead of being put off; the timer
// reads the annotation when it fires and thus sends the latest state.
void WhiteBoardItem::announceChange(bool now)
{
    if (now) {
        // The saved change carries everything a pending live update would.
        if (m_timers)
            m_timers->users.stop();
        m_usersArmed = false;
        m_board->sendChangedSubItem(m_annotation, true);
        return;
    }
    if (m_usersArmed)
        return;
    m_usersArmed = true;
    timers().users.start();
}

// Updates still waiting are dropped, not sent.
void WhiteBoardItem::stopTimers()
{
    if (m_timers) {
        m_timers->users.stop();
        m_timers->text.stop();
        m_timers->zoom.stop();
    }
    m_usersArmed = m_textArmed = m_zoomArmed = false;
}

void WhiteBoardItem::onUpdateUsersTimer()
{
    m_usersArmed = false;
    m_board->sendChangedSubItem(m_annotation, false);
}

void WhiteBoardItem::onUpdateTextTimer()
{
    m_textArmed = false;
    const QString plain = toPlainText();
    // An empty document still yields markup, so an empty string is stored instead; refreshText()
    // recognises the empty box by it.
    m_annotation.text = plain.isEmpty() ? QString() : toHtml();
    announceChange(true);
    m_board->scheduleThumbnail();
    // Comes after the annotation's text has been stored, so the hint's words do not get into it
    // here.
    if (plain.isEmpty() && !m_hint)
        showHint();
}

void WhiteBoardItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_textMade)
        QGraphicsTextItem::mouseDoubleClickEvent(event);
    else
        QGraphicsItem::mouseDoubleClickEvent(event);
    if (!m_board->itemsLocked() && m_board->canAnnotate())
        setEditing(true);
}

void WhiteBoardItem::keyPressEvent(QKeyEvent* event)
{
    // The hint goes before the key is handled, so the first character lands in an empty box and in
    // the annotation's colour.
    if (m_annotation.kind == Annotation::KindText && m_hint) {
        makeText();
        m_hint = false;
        setPlainText(QString());
        setDefaultTextColor(m_colour);
    }
    QGraphicsTextItem::keyPressEvent(event);
}

void WhiteBoardItem::keyReleaseEvent(QKeyEvent* event)
{
    if (!m_board->canAnnotate())
        return;
    QGraphicsTextItem::keyReleaseEvent(event);
    // The timer is not restarted by further keys, so long typing is stored at intervals and not
    // just at the first pause.
    if (!m_textArmed) {
        m_textArmed = true;
        timers().text.start();
    }
}

void WhiteBoardItem::focusOutEvent(QFocusEvent* event)
{
    QGraphicsTextItem::focusOutEvent(event);
    setEditing(false);
    // Only a text box left empty goes; the other kinds hold no text.
    if (!m_board->canAnnotate() || m_annotation.kind != Annotation::KindText)
        return;
    if (toPlainText().isEmpty()) {
        // Returns straight after, so that nothing here touches the item once the board has
        // discarded it.
        m_board->discardTextItem(this);
        return;
    }
    // Moving the cursor to the start also drops any selection, which would otherwise stay marked
    // in a text no longer being edited.
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}
