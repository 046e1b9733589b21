/*
 * Small widgets and toolbar actions. The applause meter keeps a level that addApplause raises and
 * a timer clears, and painting draws that level as a row of stars. The two actions build their
 * widgets on request, one per place where the action is shown, and the last widget turns a double
 * click into a signal.
 */
#include "ui/foundation/applauseMeter.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"

#include <QLineEdit>
#include <QPainter>
#include <QTimerEvent>
#include <QToolButton>

namespace {

constexpr int kStarOnImageId = 20;
constexpr int kStarOffImageId = 21;

} // namespace

// Both images are loaded once here, so painting does not read files.
ApplauseMeter::ApplauseMeter()
    : QWidget(nullptr)
    , m_onImage(themeImagePath(kStarOnImageId))
    , m_offImage(themeImagePath(kStarOffImageId))
{
    setMinimumSize(80, 15);
}

QSize ApplauseMeter::sizeHint() const
{
    return QSize(80, 24);
}

void ApplauseMeter::addApplause()
{
    // After the last star the count starts again at 1, not 0, so applause always leaves something
    // lit.
    m_level = m_level + 1 > kStars ? 1 : m_level + 1;
    // Starting again replaces the running timer, so the quiet time counts from the latest
    // applause.
    m_decayTimer.start(kDecayMs, this);
    update();
}

void ApplauseMeter::timerEvent(QTimerEvent* event)
{
    // Timers other than the decay timer belong to the base class.
    if (event->timerId() != m_decayTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Quiet long enough: the meter goes dark until the next applause.
    m_decayTimer.stop();
    // Drops to dark in one step, whatever the level was.
    m_level = 0;
    update();
}

void ApplauseMeter::paintEvent(QPaintEvent*)
{
    // At level 0 not even the unlit stars are drawn.
    if (m_level == 0)
        return;
    QPainter painter(this);
    // Stars count from 1 and the first sits at x 0. At level 2 stars 1 and 2 are lit and the rest
    // are drawn unlit.
    for (int i = 1; i <= kStars; ++i)
        painter.drawImage(kStarStep * (i - 1), 0, i <= m_level ? m_onImage : m_offImage);
}

// ---------------------------------------------------------------------------------------------------------

SlideCountAction::SlideCountAction(const QString& styleSheet, QObject* parent)
    : QWidgetAction(parent)
    , m_styleSheet(styleSheet)
{
}

QWidget* SlideCountAction::createWidget(QWidget* parent)
{
    if (!isVisible())
        return nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(QStringLiteral("Slide Position"));
    edit->setFont(sharedFont11pt());
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignHCenter);
    edit->setStyleSheet(m_styleSheet);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    // The new edit is not in this list yet, as Qt adds it after this method returns. The first
    // entry is thus an older copy, whose widths and text the new one takes over.
    const QList<QWidget*> made = createdWidgets();
    if (!made.isEmpty()) {
        if (auto* first = qobject_cast<QLineEdit*>(made.first())) {
            edit->setMinimumWidth(first->minimumWidth());
            edit->setMaximumWidth(first->maximumWidth());
            edit->setAlignment(Qt::AlignHCenter);
            edit->setText(first->text());
        }
    }
    return edit;
}

// ---------------------------------------------------------------------------------------------------------

ToolButtonAction::ToolButtonAction(QAction* action, QObject* parent)
    : QWidgetAction(parent)
    , m_action(action)
{
}

QWidget* ToolButtonAction::createWidget(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(m_action);
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; background-color:rgb(51,51,51)}"));
    // With several toolbars or menus, m_button is the button made last.
    m_button = button;
    return button;
}

// ---------------------------------------------------------------------------------------------------------

DoubleClickWidget::DoubleClickWidget(QWidget* parent)
    : QWidget(parent)
{
}

void DoubleClickWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    // The base handler is not called, so the second press is not also delivered as a mouse press.
    // Any mouse button counts.
    emit doubleClicked();
}
