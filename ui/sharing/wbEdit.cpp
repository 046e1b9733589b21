/*
 * Edits the text of an annotation in place over the shared picture and offers a small floating bar
 * to change or drag the selected annotation. Keystrokes and context menu actions end in
 * onTextChanged(), which refits the editor at once and lets a single-shot timer hand the text to
 * the tile. Both widgets are children of the MediaSurface, map mouse positions into it and pass
 * moves on to its tile, so the pointer keeps working above them.
 */
#include "ui/sharing/wbEdit.h"

#include "ui/foundation/theme.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/myAnnotation.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

const char* const kToolButtonStyle
    = "QPushButton{border: 1px solid lightgray} QPushButton:hover{border: 1px solid black}";

} // namespace

WBedit::WBedit(MediaSurface* surface, MyAnnotation* annotation)
    : QTextEdit(surface)
    , m_surface(surface)
    , m_annotation(annotation)
{
    setMouseTracking(true);
    m_reportTimer.setSingleShot(true);
    m_reportTimer.setInterval(kReportDelayMs);
    connect(&m_reportTimer, &QTimer::timeout, this, &WBedit::updateTimer);
}

void WBedit::onTextChanged()
{
    // The refit is immediate, the report is delayed. The first change of a burst starts the timer
    // and later ones do not restart it: keys at 0, 20 and 50 ms give one report at 60 ms with all
    // three, and steady typing still reports regularly.
    m_surface->applyTextFont(m_annotation);
    m_surface->update();
    if (m_pending)
        return;
    m_pending = true;
    m_reportTimer.start();
}

void WBedit::updateTimer()
{
    // Also called directly when focus is lost, so the timer may still be running. The text is read
    // now, not when the burst began, and m_pending is cleared first so that a change made during
    // the report starts a new one.
    m_reportTimer.stop();
    m_pending = false;
    m_annotation->text = toPlainText();
    m_surface->tile()->annotationChanged(m_annotation, true);
}

void WBedit::onContextMenuAction()
{
    onTextChanged();
}

void WBedit::keyPressEvent(QKeyEvent* event)
{
    // The base class goes first, so the text already holds the key when the editor is refitted.
    // Keys that change nothing, such as the arrows, lead to a report too.
    QTextEdit::keyPressEvent(event);
    onTextChanged();
}

void WBedit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // Leaving the editor sends what was typed now rather than when the burst's timer runs out.
    if (m_pending)
        updateTimer();
}

void WBedit::mouseMoveEvent(QMouseEvent* event)
{
    QTextEdit::mouseMoveEvent(event);
    if (!isVisible())
        return;
    // The laser pointer follows the mouse over the editor too.
    const QPoint p = mapTo(m_surface, event->pos());
    const Qt::KeyboardModifiers m = event->modifiers();
    m_surface->tile()->onSurfaceMouse(MediaWidget::kMouseMove, p.x(), p.y(), false, m & Qt::ControlModifier,
        m & Qt::AltModifier, m & Qt::ShiftModifier);
}

void WBedit::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu runs its own event loop and takes the mouse, so a button still held on the surface
    // is ended before it opens.
    m_surface->endPressedButton();
    QPointer<WBedit> self(this);
    QMenu* menu = createStandardContextMenu();
    // Cut, paste and the like bypass keyPressEvent(). These connections are made after the menu's
    // own, so the slot runs once the action has changed the text.
    for (QAction* action : menu->actions())
        connect(action, &QAction::triggered, this, &WBedit::onContextMenuAction);
    menu->exec(event->globalPos());
    delete menu;
}

// ---- Tool bar ----

WBTextToolBar::WBTextToolBar(MediaSurface* surface)
    : QWidget(surface)
    , m_surface(surface)
{
    setMouseTracking(true);
    auto* frame = new QFrame;
    frame->setContentsMargins(4, 4, 4, 4);
    frame->setStyleSheet(QStringLiteral("QFrame{background-color: white; border: 1px solid gray;}"));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    m_bigger = makeButton(QStringLiteral(":/sharedWidgets/zoomin.png"), tr("Zoom in"), true);
    m_smaller = makeButton(QStringLiteral(":/sharedWidgets/zoomout.png"), tr("Zoom out"), true);
    m_colour = makeButton(QStringLiteral(":sharedWidgets/color.png"), tr("Choose Color"), false);
    m_delete = makeButton(QStringLiteral(":sharedWidgets/trash.png"), tr("Delete text annotation"), true);
    for (QPushButton* b : { m_bigger, m_smaller, m_colour, m_delete })
        row->addWidget(b);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    hide();
}

QPushButton* WBTextToolBar::makeButton(const QString& icon, const QString& toolTip, bool iconSize16)
{
    auto* button = new QPushButton(QString());
    button->setIcon(QIcon(icon));
    if (iconSize16)
        button->setIconSize(QSize(16, 16));
    button->setFixedSize(22, 22);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    // The theme's rules come second and therefore win wherever both set the same property for the
    // same selector.
    button->setStyleSheet(QString::fromLatin1(kToolButtonStyle) + themeStyleSheet(25));
    return button;
}

void WBTextToolBar::mousePressEvent(QMouseEvent* event)
{
    m_dragging = true;
    // Drag positions are kept in per-mille of the surface, not of this bar, so the bar may move
    // along with the annotation without disturbing them.
    m_pressPermille = m_surface->widgetToPermille(mapTo(m_surface, event->pos()));
    m_lastPermille = m_pressPermille;
}

void WBTextToolBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = mapTo(m_surface, event->pos());
    MediaWidget* tile = m_surface->tile();
    if (m_dragging) {
        const QPoint f = m_surface->widgetToPermille(p);
        // The tile gets the step since the last move and also the current and the pressed
        // position. A press at x = 100 followed by moves to 110 and 125 gives steps of 10 and 15.
        tile->dragSelection(f - m_lastPermille, f.x(), m_pressPermille.x(), f.y(), m_pressPermille.y(), false);
        m_lastPermille = f;
    }
    const Qt::KeyboardModifiers m = event->modifiers();
    tile->onSurfaceMouse(MediaWidget::kMouseMove, p.x(), p.y(), false, m & Qt::ControlModifier, m & Qt::AltModifier,
        m & Qt::ShiftModifier);
}

void WBTextToolBar::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    MediaWidget* tile = m_surface->tile();
    // The final state is reported on release, even after a click that moved nothing.
    if (tile->hasSelection())
        tile->annotationChanged(tile->selectedAnnotation(), true);
}
