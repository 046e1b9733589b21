/*
 * Builds a parentless notice window and runs it on two single-shot timers. The constructor fills
 * the labels, works out the resting place and starts the slide and the lifetime timer. When that
 * fires, or earlier through the close button or a press with a live anchor, onCloseBtn starts the
 * fade and the second timer, which calls actualClose. Instances must live on the heap, since
 * actualClose ends in deleteLater.
 */
#include "ui/foundation/toast.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

Toast::Toast(const QString& title, const QString& text, const QString& linkText, const QPixmap& icon, int lifetimeMs,
    QWidget* anchor)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_closeTimer(this)
    , m_anchor(anchor)
    , m_fadeEndTimer(this)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Chat lines, names and questions of other participants.
    for (QLabel* label : { &m_title, &m_text, &m_link })
        showAsText(label);

    m_title.setText(title);
    m_title.setFont(sharedFont11pt());
    m_text.setFont(sharedFont10pt());
    m_text.setWordWrap(true);
    m_text.setMinimumWidth(kTextWidth);
    m_link.setText(linkText);
    m_link.setFont(sharedFont8pt());
    // Coloured as a link only where a press leads somewhere: mousePressEvent does nothing without
    // an anchor.
    if (anchor)
        m_link.setStyleSheet(QStringLiteral("QLabel { color:blue; }"));

    auto* close = new QPushButton(this);
    close->setFlat(true);
    close->setIcon(crispIcon(QStringLiteral(":/sharedWidgets/closebtn.png")));
    close->setStyleSheet(QStringLiteral("QPushButton{border:none;} QPushButton:hover {background-color:rgb(255,0,0); "
                                        "} QPushButton:pressed {background-color:rgba(255,0,0,200); }"));
    close->setMinimumSize(36, 22);
    connect(close, &QPushButton::clicked, this, &Toast::onCloseBtn);

    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon);

    auto* top = new QHBoxLayout();
    top->addWidget(iconLabel, 0, Qt::AlignLeft | Qt::AlignTop);
    top->addWidget(&m_title, 0, Qt::AlignCenter);
    top->addStretch(1);
    top->addWidget(close, 0, Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 5, 15, 20);
    layout->addLayout(top);
    layout->addWidget(&m_text, 500, Qt::AlignHCenter);
    layout->addWidget(&m_link, 0, Qt::AlignHCenter);

    m_closeTimer.setObjectName(QStringLiteral("closeTimer"));
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &Toast::onCloseBtn);
    // Counted from construction, slide included: 5000 ms gives 600 ms of sliding, 4400 ms at rest,
    // then the fade.
    m_closeTimer.start(lifetimeMs);
    m_fadeEndTimer.setObjectName(QStringLiteral("fadeEndTimer"));
    m_fadeEndTimer.setSingleShot(true);
    connect(&m_fadeEndTimer, &QTimer::timeout, this, &Toast::actualClose);

    const QFontMetrics metrics(sharedFont10pt());
    QString shown = text;
    // Caps the length before wrapping: 8000 px over a 250 px column is about 32 lines, which
    // bounds the height measured next.
    if (metrics.horizontalAdvance(shown) > kMaxTextWidthPx)
        shown = metrics.elidedText(shown, Qt::ElideRight, kMaxTextWidthPx);
    const int h
        = metrics.boundingRect(QRect(0, 0, kTextWidth, kTextMeasureHeight), Qt::AlignLeft | Qt::TextWordWrap, shown)
              .height();
    m_text.setText(shown);
    // Set only now that the layouts have given the labels a parent; showing a parentless label
    // would open it as a window of its own.
    m_text.setVisible(!text.isEmpty());
    m_link.setVisible(!linkText.isEmpty());
    resize(kWidth, h + kExtraHeight);

    // Counted from the screen's own corner, so an offset primary screen places it right too.
    QRect area(0, 0, 1024, 768);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With an available area of 1920x1040 at (0,0) and h = 40, the height is 160 and the corner
    // (1600, 880); the slide starts 160 + 40 = 200 px lower.
    m_finalGeometry = QRect(
        area.x() + area.width() - kWidth - kScreenMargin, area.y() + area.height() - height(), width(), height());

    auto* slide = new QPropertyAnimation(this, "geometry", this);
    slide->setDuration(kSlideInMs);
    slide->setStartValue(m_finalGeometry.translated(0, height() + kSlideDistance));
    slide->setEndValue(m_finalGeometry);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    show();
    raise();
}

void Toast::onCloseBtn()
{
    m_closeTimer.stop();
    // A second request while fading changes nothing: the notice closes once.
    if (m_fading)
        return;
    m_fading = true;
    auto* effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(kFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // OutBack overshoots its end value after about 37% of the run; the effect clamps opacity to
    // 0..1, so the overshoot shows as plain transparency.
    fade->setEasingCurve(QEasingCurve::OutBack);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    m_fadeEndTimer.start(kFadeEndMs);
}

// Deletion is deferred because this runs from the timeout of m_fadeEndTimer, a member that must
// outlive its own signal.
void Toast::actualClose()
{
    close();
    deleteLater();
}

void Toast::mousePressEvent(QMouseEvent*)
{
    if (!m_anchor)
        return;
    onCloseBtn();
    if (m_anchor->isMinimized())
        m_anchor->showNormal();
    m_anchor->raise();
}

void Toast::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor shadow(0, 0, 0, 100);
    painter.setPen(shadow);
    painter.setBrush(shadow);
    // At width 300 the shadow spans 5 to 295 and the white box 0 to 290, leaving a 5 px shadow
    // strip at the right and bottom.
    painter.drawRoundedRect(QRect(5, 5, width() - 10, height() - 10), 5, 5);
    painter.setPen(QPen(QColor(0, 0, 150), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRect(0, 0, width() - 10, height() - 10), 10, 10);
}
