#include "ui/sharing/balloonTip.h"

#include "ui/foundation/sharedFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWindow>

namespace {

BalloonTip::Maker& maker()
{
    static BalloonTip::Maker m;
    return m;
}

constexpr int kTextMargin = 40;
constexpr int kBodyTop = 10;
constexpr int kCorner = 10;

} // namespace

BalloonTip::BalloonTip(const QString& text, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_text(text)
    , m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(m_timer, &QTimer::timeout, this, &BalloonTip::onTimer);
    m_timer->start(kTickMs);
}

QWidget* BalloonTip::make(const QString& text, QWidget* parent)
{
    if (maker())
        return maker()(text, parent);
    auto* tip = new BalloonTip(text, parent);
    tip->resize(tip->sizeHint());
    // Nobody keeps a bubble made here: it goes when it is done.
    connect(tip, &BalloonTip::done, tip, &QObject::deleteLater);
    return tip;
}

void BalloonTip::setMaker(Maker m)
{
    maker() = std::move(m);
}

QSize BalloonTip::sizeHint() const
{
    const QFontMetrics metrics(sharedFont11pt());
    return QSize(metrics.horizontalAdvance(m_text) + uiScaled(kTextMargin, screen()), 2 * metrics.height());
}

void BalloonTip::onTimer()
{
    m_elapsed += kTickMs;
    if (m_elapsed > kOpaqueMs)
        m_opacity = qMax(0, m_opacity - kFadeStep);
    if (m_elapsed > kCloseAfterMs) {
        m_timer->stop();
        close();
        emit done();
        return;
    }
    update();
}

void BalloonTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = width() - 1;
    const qreal b = height() - 1;
    p.setPen(QColor(0, 0, 0, m_opacity));
    QPainterPath path;
    path.moveTo(r - 34, kBodyTop);
    path.lineTo(r - 29, 0);
    path.lineTo(r - 24, kBodyTop);
    path.lineTo(r - kCorner, kBodyTop);
    path.quadTo(r, kBodyTop, r, kBodyTop + kCorner);
    path.lineTo(r, b - kCorner);
    path.quadTo(r, b, r - kCorner, b);
    path.lineTo(kCorner, b);
    path.quadTo(0, b, 0, b - kCorner);
    path.lineTo(0, kBodyTop + kCorner);
    path.quadTo(0, kBodyTop, kCorner, kBodyTop);
    path.lineTo(r - 34, kBodyTop);
    // The body stays white while the outline and the text fade.
    p.fillPath(path, Qt::white);
    p.drawPath(path);
    p.setFont(sharedFont11pt());
    p.drawText(QRect(0, kBodyTop, width(), height() - kBodyTop), Qt::AlignCenter, m_text);
}
