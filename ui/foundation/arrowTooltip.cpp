/*
 * Builds and paints a translucent bubble whose outline includes an arrow on its top edge, with a
 * close button above a text label. The constructor lays the widgets out first and then hands the
 * text to setText, which sets the width cap and chooses between a fitted font and word wrap.
 * setLightStyle swaps colours and icon together, and paintEvent draws from those members. Closing
 * hides the bubble and tells the owner through done().
 */
#include "ui/foundation/arrowTooltip.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kCloseSize = 24;
constexpr int kExtraWidth = 12;
const char* const kCloseBlack = ":/coreUi/close_black.png";
const char* const kCloseWhite = ":/coreUi/close_white.png";

} // namespace

CustomTooltipWithArrow::CustomTooltipWithArrow(const QString& text, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    m_textLabel = plainLabel(QString(), this);
    m_textLabel->setFont(sharedFont11pt());
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setMargin(6);
    applyTextColour();

    m_closeButton = new QPushButton(this);
    m_closeButton->setFlat(true);
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton{background-color: transparent;}"));
    m_closeButton->setFixedSize(kCloseSize, kCloseSize);
    m_closeButton->setIcon(crispIcon(QString::fromLatin1(kCloseBlack)));
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    // The top margin keeps the children below the arrow: 10 + 4 = 14 pixels with the default
    // height, read once at construction.
    layout->setContentsMargins(6, m_arrowHeight + 4, 6, 4);
    layout->setSpacing(0);
    layout->addWidget(m_closeButton, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(m_textLabel, 1);
    // Comes last because setText reads the layout's margins and the button's width.
    setText(text);
}

void CustomTooltipWithArrow::applyTextColour()
{
    m_textLabel->setStyleSheet(QStringLiteral("QLabel { color:%0; }").arg(m_textColor.name()));
}

void CustomTooltipWithArrow::setText(const QString& text)
{
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setWordWrap(false);
    QString longest = text;
    if (text.contains(QLatin1Char('\n'))) {
        longest.clear();
        for (const QString& part : text.split(QLatin1Char('\n'))) {
            if (part.size() > longest.size())
                longest = part;
        }
        m_textLabel->setAlignment(Qt::AlignLeft);
    }
    // Only the longest line, counted in characters, is in the label while the font is fitted; the
    // full text goes in afterwards.
    m_textLabel->setText(longest);
    const QMargins margins = layout()->contentsMargins();
    const int sides = margins.left() + margins.right();
    // With 6-pixel side margins, the 24-pixel button and the extra 12, a text 300 pixels wide
    // gives 348; one of 100 gives 148, and the cap is then raised to 250.
    const int widest
        = sides + QFontMetrics(m_textLabel->font()).horizontalAdvance(text) + m_closeButton->width() + kExtraWidth;
    setMaximumWidth(std::max(widest, kMinMaxWidth));
    if (!fitFontToWidth(m_textLabel, sharedFont11pt(), widest - sides))
        m_textLabel->setWordWrap(true);
    m_textLabel->setText(text);
    update();
}

void CustomTooltipWithArrow::setLightStyle(bool light)
{
    if (light == m_lightStyle)
        return;
    m_lightStyle = light;
    m_textColor = light ? QColor(Qt::black) : QColor(Qt::white);
    m_backgroundColor = light ? QColor(Qt::white) : QColor(Qt::black);
    m_borderColor = light ? QColor(Qt::black) : QColor(Qt::lightGray);
    m_alpha = light ? 200 : 125;
    m_closeButton->setIcon(crispIcon(QString::fromLatin1(light ? kCloseBlack : kCloseWhite)));
    applyTextColour();
    update();
}

void CustomTooltipWithArrow::closeEvent(QCloseEvent* event)
{
    // Hidden before done() goes out, so a directly connected slot finds the bubble already gone
    // from view.
    hide();
    event->accept();
    emit done();
}

void CustomTooltipWithArrow::paintEvent(QPaintEvent*)
{
    const int half = int(m_arrowHeight * 0.5);
    // An x below 1 means unset: at width 250 the tip lands at 220, and that value is kept for
    // later paints.
    if (m_arrowX < 1)
        m_arrowX = width() - kArrowInset;
    QColor fill = m_backgroundColor;
    fill.setAlpha(m_alpha);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    painter.setPen(QPen(m_borderColor, 1));
    const double w = width() - 1;
    const double hh = height() - 1;
    const double h = m_arrowHeight;
    const double a = m_arrowX;
    const double r = kCornerRadius;
    QPainterPath path;
    // With arrow height 10 and tip x 220 the triangle runs (215,10), (220,0), (225,10), then the
    // path goes on clockwise round the body.
    path.moveTo(a - half, h);
    path.lineTo(a, 0);
    path.lineTo(a + half, h);
    if (m_roundedCorners) {
        path.lineTo(w - r, h);
        path.quadTo(w, h, w, h + r);
        path.lineTo(w, hh - r);
        path.quadTo(w, hh, w - r, hh);
        path.lineTo(r, hh);
        path.quadTo(0, hh, 0, hh - r);
        path.lineTo(0, h + r);
        path.quadTo(0, h, r, h);
    } else {
        path.lineTo(w, h);
        path.lineTo(w, hh);
        path.lineTo(0, hh);
        path.lineTo(0, h);
    }
    path.lineTo(a - half, h);
    painter.fillPath(path, painter.brush());
    painter.drawPath(path);
}
