/*
 * Shows the state of a call as a text, a button and, while connecting, a turning picture. start()
 * and finish() are the two transitions behind the public state methods: the first runs the timer
 * that turns the picture and counts the waiting time, the second stops it and leaves a final text.
 * A timeout goes through the same finish() path. Button clicks are passed on as a signal, and the
 * owner decides what they do.
 */
#include "ui/foundation/callStatusStrip.h"

#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr double kSpinnerHalf = 22.5;
constexpr int kSpinnerLeftOfCentre = 22;
constexpr int kSpinnerAboveLabel = 60;

} // namespace

StatusWidget::StatusWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_timer(this)
{
    // The texts name the other participant.
    m_label = plainLabel(tr("Connecting..."), this);
    m_label->setFont(sharedFont18pt());
    m_label->setAlignment(Qt::AlignHCenter);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(g_themeIsDark ? QStringLiteral("color: white; ") : QStringLiteral("color: black; "));

    m_button = new QPushButton(tr("Cancel"), this);
    m_button->setAccessibleName(m_button->text());
    m_button->setStyleSheet(themeStyleSheet(11));
    m_button->setMinimumSize(120, 34);
    m_button->setMaximumWidth(140);
    m_button->setFont(sharedFont10pt());
    connect(m_button, &QPushButton::clicked, this, &StatusWidget::onButton);

    m_spinner = QImage(g_themeIsDark ? QStringLiteral(":sharedWidgets/running.png")
                                     : QStringLiteral(":sharedWidgets/runningGray.png"));
    connect(&m_timer, &QTimer::timeout, this, &StatusWidget::onTimer);

    auto* layout = new QVBoxLayout(this);
    // The 90-pixel top margin leaves room for the spinner, which is painted above the label and is
    // not a widget in the layout.
    layout->setContentsMargins(20, 90, 20, 50);
    layout->addWidget(m_label);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QString StatusWidget::text() const
{
    return m_label->text();
}

QString StatusWidget::buttonText() const
{
    return m_button->text();
}

void StatusWidget::start(bool failOnTimeout, const QString& text)
{
    m_spinning = true;
    m_failOnTimeout = failOnTimeout;
    m_label->setText(text);
    m_button->setText(tr("Cancel"));
    // A restart gets the full waiting time again; the angle is kept, so the picture turns on from
    // where it stood.
    m_elapsedMs = 0;
    m_timer.start(kSpinIntervalMs);
}

void StatusWidget::finish(const QString& text)
{
    // With the timer stopped, no later tick can replace this text with the timeout message.
    m_timer.stop();
    m_spinning = false;
    m_label->setText(text);
    m_button->setText(tr("Close"));
    // Repaints without the spinner, as paintEvent draws nothing once m_spinning is false.
    update();
}

void StatusWidget::startConnecting()
{
    start(false, tr("Connecting...."));
}

void StatusWidget::startConnectingUntilTimeout()
{
    start(true, tr("Connecting..."));
}

void StatusWidget::showConnected()
{
    finish(tr("Connected."));
}

void StatusWidget::showUserLeft(const QString& name)
{
    finish(tr("%1 has left the meeting.").arg(name));
}

void StatusWidget::showDeclined()
{
    finish(tr("Request for meeting was declined."));
}

void StatusWidget::showCannotConnect()
{
    finish(tr("Can't connect. "));
}

void StatusWidget::onTimer()
{
    m_angle += kSpinStepDegrees;
    // Goes back to one step and not to 0, because 0 looks the same as 360 and would show as a
    // pause when the step divides 360.
    if (m_angle > 360)
        m_angle = kSpinStepDegrees;
    // Counts ticks, not clock time, so late timer events stretch the timeout. Without
    // m_failOnTimeout the spinner runs until another state is set.
    m_elapsedMs += kSpinIntervalMs;
    if (m_elapsedMs > kConnectTimeoutMs && m_failOnTimeout)
        showCannotConnect();
    else
        update();
}

void StatusWidget::onButton()
{
    // The same signal serves Cancel and Close; buttonText() tells which of the two is showing.
    emit statusbutton();
}

void StatusWidget::portalLinkActivated(const QString& link)
{
    openServerLink(QUrl(link.trimmed(), QUrl::TolerantMode));
}

void StatusWidget::paintEvent(QPaintEvent*)
{
    if (!m_spinning)
        return;
    QPainter painter(this);
    // Moves the origin to the spinner's centre before rotating; the other order would swing the
    // picture round the widget's corner. At width 400 with the label at y 90 the centre is (200.5,
    // 52.5).
    painter.translate(
        width() / 2 - kSpinnerLeftOfCentre + kSpinnerHalf, m_label->y() - kSpinnerAboveLabel + kSpinnerHalf);
    painter.rotate(m_angle);
    // Turned about the picture's own centre, so the spinner stays in place whatever the picture's size.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(-m_spinner.width() / 2.0, -m_spinner.height() / 2.0), m_spinner);
}
