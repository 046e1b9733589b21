#include "ui/foundation/vProgressBar.h"

#include "ui/foundation/sharedFonts.h"

#include <QElapsedTimer>
#include <QPainter>

namespace {

// Where the colours change, as shares of the bar's length.
constexpr double kYellowFrom = 0.6;
constexpr double kRedFrom = 0.8;

QColor bandColour(int i, int length)
{
    if (i < kYellowFrom * length)
        return Qt::green;
    if (i < kRedFrom * length)
        return Qt::yellow;
    return Qt::red;
}

void setColour(QPainter& painter, const QColor& colour)
{
    painter.setPen(colour);
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
}

} // namespace

VProgressBar::VProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    m_levelTimer.setSingleShot(true);
    connect(&m_levelTimer, &QTimer::timeout, this, &VProgressBar::showWaitingLevel);
    // A value set from outside the level feed (a reset when the device goes off) is the newest state.
    connect(this, &QProgressBar::valueChanged, this, [this] {
        if (!m_showingLevel)
            m_levelTimer.stop();
    });
}

void VProgressBar::setLevel(int level)
{
    if (level == value() && !m_levelTimer.isActive())
        return;
    const int64_t now = levelNow();
    const int64_t since = now - m_levelShownMs;
    if (!m_levelShownOnce || since >= kLevelIntervalMs || since < 0) {
        m_levelTimer.stop();
        showLevel(level, now);
        return;
    }
    m_waitingLevel = level;
    if (!m_levelTimer.isActive())
        m_levelTimer.start(int(kLevelIntervalMs - since));
}

void VProgressBar::showWaitingLevel()
{
    showLevel(m_waitingLevel, levelNow());
}

int64_t VProgressBar::levelNow() const
{
    if (m_levelClock)
        return m_levelClock();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

void VProgressBar::showLevel(int level, int64_t now)
{
    m_levelShownMs = now;
    m_levelShownOnce = true;
    m_showingLevel = true;
    // QProgressBar paints a new value at once, parents and a flush to the screen included: a level
    // waits for the window's next paint instead, where the other meters' levels join it.
    const bool deferred = updatesEnabled();
    if (deferred)
        setUpdatesEnabled(false);
    setValue(level);
    if (deferred)
        setUpdatesEnabled(true); // queues the one update()
    m_showingLevel = false;
}

void VProgressBar::setBusy(bool on)
{
    if (on == m_busy) {
        update();
        return;
    }
    m_busy = on;
    if (on) {
        m_savedMinimum = minimum();
        m_savedMaximum = maximum();
        m_savedValue = value();
        setRange(0, 0);
    } else {
        setRange(m_savedMinimum, m_savedMaximum);
        setValue(m_savedValue);
    }
    update();
}

void VProgressBar::paintEvent(QPaintEvent* event)
{
    if (m_busy) {
        QProgressBar::paintEvent(event);
        return;
    }
    if (orientation() == Qt::Vertical)
        paintVertical();
    else
        paintHorizontal();
}

void VProgressBar::paintVertical()
{
    const int v = value();
    const int m = maximum();
    // A maximum of 0 outside busy mode has nothing to divide by: nothing is drawn.
    if (v == 0 || m == 0)
        return;
    QPainter painter(this);
    const int w = width();
    const int d = height() - 4;
    const int n = int(int64_t(v) * d / m);
    for (int i = 2; i < n; ++i) {
        setColour(painter, i % 3 == 0 ? QColor(Qt::black) : bandColour(i, d));
        painter.drawLine(1, d - i, w - 2, d - i);
    }
}

void VProgressBar::paintHorizontal()
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.setPen(Qt::black);
    painter.setBrush(QBrush(Qt::gray, Qt::SolidPattern));
    painter.drawRect(0, 0, w - 1, h - 1);
    const int v = value();
    const int m = maximum();
    if (v == 0 || m == 0)
        return;
    const int l = w - 2;
    const int n = int(int64_t(l) * v / m);
    if (v > 0) {
        setColour(painter, Qt::green);
        painter.drawLine(2, 1, 2, h - 2);
    }
    for (int i = 2; i < n; ++i) {
        setColour(painter, bandColour(i, l));
        painter.drawLine(i, 1, i, h - 2);
    }
    painter.setPen(Qt::black);
    painter.setFont(sharedFont8pt());
    painter.drawText(rect(), Qt::AlignCenter, QString::number(v) + QLatin1Char('%'));
}
