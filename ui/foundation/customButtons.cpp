/*
 * Paints count badges over buttons and turns raw mouse and key events into signals such as clicked
 * and entered. Setting a count stores its text and rectangles in a CountBadge and asks for a
 * repaint, and the paint handler reads them later. The red badges of AlertButton and VButton both
 * go through alertPillRect, which fits the stored rectangle to the text while painting. A click on
 * either of these buttons sets its red count back to zero.
 */
#include "ui/foundation/customButtons.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"

#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

const char* const kBadgeFontFamily = "arial";
constexpr int kBadgeFontPt = 8;
constexpr int kToolTipStyleId = 25;

QFont badgeFont()
{
    return QFont(QString::fromLatin1(kBadgeFontFamily), kBadgeFontPt);
}

// The text rectangle of the given size centred in the badge (integer halves).
QRect centredIn(const QRect& badge, QSize size)
{
    return QRect(badge.x() + (badge.width() - size.width()) / 2, badge.y() + (badge.height() - size.height()) / 2,
        size.width(), size.height());
}

const QColor kAlertBadgeColour(0xE0, 0x20, 0x20);

} // namespace

QRect alertPillRect(const QRect& badgeRect, const QString& text, const QRect& bounds)
{
    // A pill as high as the badge and as wide as its text plus the two round ends, never narrower than
    // the badge; it grows to the left from the badge's right edge and stays inside the widget.
    const int h = badgeRect.height();
    const int textWidth = QFontMetrics(badgeFont()).horizontalAdvance(text);
    // The round ends get two thirds of the height: a 16 high badge with a 30 wide text gives 30 +
    // 10 = 40. The widget's width is the upper limit, even if the text needs more.
    const int w = std::min(std::max(badgeRect.width(), textWidth + h * 2 / 3), bounds.width());
    // QRect::right() is the last column inside the rectangle, hence the + 1: with right() at 59
    // and a width of 40 the pill covers columns 20 to 59.
    QRect pill(badgeRect.right() - w + 1, badgeRect.top(), w, h);
    if (pill.left() < bounds.left())
        pill.moveLeft(bounds.left());
    return pill;
}

namespace {

void drawAlertBadge(QPainter& painter, const CountBadge& badge, const QRect& bounds)
{
    const QRect pill = alertPillRect(badge.badgeRect, badge.text, bounds);
    // Saved and restored because AlertButton goes on painting its bottom badge with the same
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAlertBadgeColour);
    const double radius = pill.height() / 2.0;
    painter.drawRoundedRect(QRectF(pill), radius, radius);
    painter.setPen(Qt::white);
    painter.setFont(badgeFont());
    painter.drawText(pill, Qt::AlignCenter, badge.text);
    painter.restore();
}

} // namespace

// Reports on the press, not the release, and for whichever mouse button was used.
void ClickableLabel::mousePressEvent(QMouseEvent*)
{
    emit clicked();
}

// ---------------------------------------------------------------------------------------------------------

HoverButton::HoverButton(QWidget* parent)
    : QPushButton(parent)
{
}

HoverButton::HoverButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent)
{
}

// Qt sends enter and leave events to disabled widgets too, hence the test. A button disabled while
// the mouse is over it reports entered but no leave, so the two signals need not come in pairs.
void HoverButton::enterEvent(QEvent* event)
{
    QPushButton::enterEvent(event);
    if (isEnabled())
        emit entered();
}

void HoverButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    if (isEnabled())
        emit leave();
}

// ---------------------------------------------------------------------------------------------------------

AlertButton::AlertButton(QWidget* parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &AlertButton::onClicked);
}

int AlertButton::cornerBadgeWidth(int count, double factor)
{
    // One, two and three or more digits have fixed widths, scaled afterwards: 42 at a factor of
    // 1.5 gives 27 * 1.5 = 40.5, rounded to 41.
    const int base = count < 10 ? 17 : (count < 100 ? 27 : 34);
    return qRound(base * factor);
}

void AlertButton::setCornerCount(int count)
{
    // Nothing to do for the same count, or for a negative one while the badge is already hidden.
    if (count == m_corner.count || (count <= 0 && m_corner.count == 0))
        return;
    if (count <= 0) {
        m_corner.count = 0;
        m_corner.text.clear();
    } else {
        m_corner.count = count;
        m_corner.text = QString::number(count);
        const double s = uiScaleFactor(screen());
        const int w = width();
        const int f = cornerBadgeWidth(count, s);
        // Both corner points belong to the rectangle, so it is f wide, ends at the button's last
        // column and is 16 high at a factor of 1. It is placed from the width at the time of the
        // call, so the button must have its size by then.
        m_corner.badgeRect = QRect(QPoint(w - f, 0), QPoint(w - 1, qRound(15 * s)));
        const QSize textSize = QFontMetrics(badgeFont()).boundingRect(m_corner.text).size();
        m_corner.textRect = centredIn(m_corner.badgeRect, textSize);
    }
    update();
}

void AlertButton::setBottomCount(int count)
{
    if (count == m_bottom.count || (count < 1 && m_bottom.count == 0))
        return;
    if (count < 1) {
        m_bottom.count = 0;
        m_bottom.text.clear();
    } else {
        m_bottom.count = count;
        m_bottom.text = QString::number(count);
        const int d = QFontMetrics(badgeFont()).height();
        const int w = width();
        const int h = height();
        // For a 40 wide button, 5 gives a 24 wide badge covering columns 8 to 31, and 100 gives
        // one of 36.
        const int b = count < 10 ? int(0.6 * w) : (count < 100 ? int(0.7 * w) : w - 4);
        const int left = (w - 1) / 2 - (b - 1) / 2;
        // One text line high, with two rows left free below it.
        m_bottom.badgeRect = QRect(QPoint(left, h - d - 2), QPoint(left + b - 1, h - 3));
        m_bottom.textRect = centredIn(m_bottom.badgeRect, QSize(b - 2, d));
    }
    update();
}

// Clears the corner badge only; the bottom count stays until setBottomCount changes it.
void AlertButton::onClicked()
{
    if (isEnabled())
        setCornerCount(0);
}

void AlertButton::paintEvent(QPaintEvent* event)
{
    // The button is painted first, or it would cover the badges.
    QPushButton::paintEvent(event);
    QPainter painter(this);
    if (m_corner.count > 0)
        drawAlertBadge(painter, m_corner, rect());
    if (m_bottom.count > 0) {
        painter.setPen(Qt::black);
        painter.setBrush(QColor(255, 255, 200));
        painter.drawRoundedRect(m_bottom.badgeRect, 1, 1);
        painter.setFont(badgeFont());
        painter.drawText(m_bottom.textRect, Qt::AlignCenter, m_bottom.text);
    }
}

// ---------------------------------------------------------------------------------------------------------

VButton::VButton(QWidget* parent)
    : QWidget(parent)
{
    setMaximumHeight(kMaxHeight);
    setStyleSheet(themeStyleSheet(kToolTipStyleId));
    // A plain QWidget takes no focus by default, and without focus keyPressEvent would not see
    // Return or Enter.
    setFocusPolicy(Qt::StrongFocus);
}

void VButton::setIcon(const QString& fileName)
{
    m_icon = fileName;
    update();
}

void VButton::setImages(const QString& normal, const QString& pressed, const QString& hover, const QString& disabled)
{
    m_normalImage = normal;
    m_pressedImage = pressed;
    m_hoverImage = hover;
    m_disabledImage = disabled;
}

void VButton::setAlertCount(int count)
{
    if (count == m_alert.count || (count <= 0 && m_alert.count == 0))
        return;
    if (count <= 0) {
        m_alert.count = 0;
        m_alert.text.clear();
    } else {
        m_alert.count = count;
        m_alert.text = QString::number(count);
        // The sizes are those of a 96 DPI screen; the badge's text grows with the screen, so they do too.
        const double s = uiScaleFactor(screen());
        const int w = width();
        const int digits = count < 10 ? 1 : (count < 100 ? 2 : 3);
        const int k = qRound((digits == 1 ? 12 : (digits == 2 ? 20 : 30)) * s);
        const int b = qRound((digits == 1 ? 17 : (digits == 2 ? 27 : 34)) * s);
        // At a factor of 1 and a width of 30, a count of 5 puts the text in columns 16 to 26 and
        // the badge in 13 to 29. A count of 100 makes the badge 34 wide, wider than the button,
        // and alertPillRect cuts it to 30 when painting.
        m_alert.textRect
            = QRect(QPoint(w - qRound(2 * s) - k, qRound(2 * s)), QPoint(w - qRound(4 * s), qRound(13 * s)));
        m_alert.badgeRect = QRect(QPoint(w - b, 0), QPoint(w - 1, qRound(15 * s)));
    }
    update();
}

void VButton::activate()
{
    // Cleared before the signal, so that a count set by a directly connected slot is kept.
    setAlertCount(0);
    emit clicked();
}

void VButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The base class is not called because it would ignore the event and pass it to the parent;
// accepting it brings the matching release here, even from outside the button.
void VButton::mousePressEvent(QMouseEvent*)
{
    m_pressed = true;
    update();
}

void VButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    update();
    // Letting go outside the button cancels the click, and the right button only ends the pressed
    // look.
    if (event->button() != Qt::RightButton && rect().contains(event->pos()))
        activate();
}

// Unlike HoverButton, this reports the mouse even while the button is disabled.
void VButton::enterEvent(QEvent*)
{
    m_hovered = true;
    update();
    emit entered();
}

void VButton::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
    emit leave();
}

void VButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    QString background = m_normalImage;
    // Pressed wins over hovered, and a state without an image falls through to the next: pressed
    // without its own image shows the hover image if the mouse is over the button, else the normal
    // one.
    if (m_pressed && !m_pressedImage.isEmpty())
        background = m_pressedImage;
    else if (m_hovered && !m_hoverImage.isEmpty())
        background = m_hoverImage;
    if (!background.isEmpty())
        painter.drawPixmap(rect(), QPixmap(background));

    if (!m_icon.isEmpty()) {
        const QPixmap icon(m_icon);
        if (m_stretchIcon)
            painter.drawPixmap(QRect(2, 2, w - 4, h - 4), icon);
        else
            painter.drawPixmap((w - icon.width()) / 2, (h - icon.height() - m_spaceBelowIcon) / 2, icon);
    }
    if (hasFocus()) {
        painter.setPen(QPen(QColor(11, 101, 159), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(1, 1), QPoint(w - 2, h - 2)));
    }
    // Painted last so that the badge lies over the icon and the focus frame.
    if (m_alert.count > 0)
        drawAlertBadge(painter, m_alert, rect());
}
