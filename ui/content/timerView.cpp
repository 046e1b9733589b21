/*
 * Shows one timer as a header strip, a message and a count of minutes, and asks the room to start,
 * stop or close it. It keeps no clock: while running, the count is the value last given to
 * applyTimerState(), by the room's states or by startStopTimer() for the first one. m_timer holds
 * the timer shown, m_running selects looks and button, and m_closedHere holds back states of a
 * timer that was just closed. Items come in through updateItem() and openItem(), and
 * refreshFromItem() then decides whether to start. Requests go out only with the timer permission,
 * but the local display changes without it too.
 */
#include "ui/content/timerView.h"

#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/models/roomModel.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The button and icon sides are sizes at scale 1; applyScaleFactor() derives the actual ones from
// them.
constexpr int kButtonSide = 30;
constexpr int kIconSide = 16;
constexpr int kMinimumHeight = 120;
// A running timer turns red when this many minutes or fewer remain.
constexpr int32_t kLastMinutes = 2;

const char* const kGrey = "color:gray;";
const char* const kBlack = "color:black;";
const char* const kRed = "color:red;";
const char* const kStartIcon = ":sharedWidgets/start.png";
const char* const kStopIcon = ":sharedWidgets/stop.png";
const char* const kPreviousIcon = ":sharedWidgets/leftArrowWhite.png";
const char* const kNextIcon = ":sharedWidgets/rightArrowWhite.png";
const char* const kCloseIcon = ":sharedWidgets/closebtnlite.png";

QToolButton* headerButton(QWidget* parent, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setStyleSheet(g_toolButtonStyle);
    button->setFixedSize(kButtonSide, kButtonSide);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

TimerView::TimerView(RoomModel* room, QWidget* parent, bool left)
    : RoomContentView(parent)
    , m_room(room)
    , m_left(left)
    , m_startText(tr("Start"))
    , m_stopText(tr("Stop"))
    , m_minuteText(tr("Minute"))
    , m_minutesText(tr("Minutes"))
{
    auto* header = new QWidget(this);
    header->setStyleSheet(QStringLiteral("color: black; background-color: #0D5265"));
    auto* strip = new QHBoxLayout(header);
    strip->setContentsMargins(0, 0, 0, 0);

    m_iconLabel = new QLabel(header);
    m_iconLabel->setPixmap(QPixmap(
        m_left ? QStringLiteral(":sharedWidgets/timerLeft.png") : QStringLiteral(":sharedWidgets/timerCenter.png")));
    strip->addWidget(m_iconLabel);
    m_titleLabel = new QLabel(header);
    // With QLabel's default format a name that looks like HTML would be rendered as markup. The
    // message label is set to plain text for the same reason.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(sharedFont10pt());
    m_titleLabel->setStyleSheet(QStringLiteral("color:white "));
    strip->addWidget(m_titleLabel);
    strip->addStretch();

    m_startStopButton = new QToolButton(header);
    m_startStopButton->setAutoRaise(true);
    m_startStopButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_startStopButton->setText(m_startText);
    m_startStopButton->setToolTip(m_startText);
    m_startStopButton->setStyleSheet(g_toolButtonStyle);
    m_startStopButton->setFont(sharedFont8pt());
    m_startStopButton->setFixedHeight(kButtonSide);
    m_startStopButton->setFocusPolicy(Qt::StrongFocus);
    setButtonIcon(false);
    connect(m_startStopButton, &QToolButton::clicked, this, &TimerView::startStopTimer);
    strip->addWidget(m_startStopButton);

    // Only the centre view has page controls. Code that uses them has to test m_left or the
    // pointer first, as applyPermissions(), setPageNumbers() and applyScaleFactor() do.
    if (!m_left) {
        m_previousButton = headerButton(header, tr("Previous page"));
        m_previousButton->setIcon(QIcon(QString::fromLatin1(kPreviousIcon)));
        connect(m_previousButton, &QToolButton::clicked, this, &TimerView::onPrevSlide);
        strip->addWidget(m_previousButton);
        m_pageLabel = new QLabel(header);
        m_pageLabel->setFont(sharedFont10pt());
        m_pageLabel->setStyleSheet(QStringLiteral("QLabel{ color:white; }"));
        m_pageLabel->setProperty("textType", QStringLiteral("heading2"));
        strip->addWidget(m_pageLabel);
        m_nextButton = headerButton(header, tr("Next page"));
        m_nextButton->setIcon(QIcon(QString::fromLatin1(kNextIcon)));
        connect(m_nextButton, &QToolButton::clicked, this, &TimerView::onNextSlide);
        strip->addWidget(m_nextButton);
    }
    m_closeButton = headerButton(header, tr("Close"));
    m_closeButton->setIcon(QIcon(QString::fromLatin1(kCloseIcon)));
    connect(m_closeButton, &QToolButton::clicked, this, &TimerView::closeTimer);
    strip->addWidget(m_closeButton);

    m_messageLabel = new QLabel(this);
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignHCenter);
    m_messageLabel->setFont(sharedFont10pt());
    m_timeLabel = new QLabel(this);
    m_timeLabel->setFont(sharedFont18pt());
    m_timeLabel->setAlignment(Qt::AlignCenter);
    m_unitLabel = new QLabel(this);
    m_unitLabel->setFont(sharedFont18pt());
    m_unitLabel->setAlignment(Qt::AlignCenter);

    auto* count = new QHBoxLayout;
    count->addStretch();
    count->addWidget(m_timeLabel);
    count->addSpacing(20);
    count->addWidget(m_unitLabel);
    count->addStretch();
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(4);
    main->addWidget(header);
    main->addWidget(m_messageLabel);
    main->addLayout(count);
    main->addStretch();

    // Sets the visibility of the header buttons, so it can run only after they have been created.
    applyPermissions();
    setMinimumHeight(kMinimumHeight);
    showStoppedLook();
    // Shown by the first state or item.
    hide();
}

TimerView::~TimerView() = default;

// ---- Looks ----

QString TimerView::unitFor(int32_t value) const
{
    // Only 1 is singular; 0 reads as "Minutes".
    return value == 1 ? m_minuteText : m_minutesText;
}

// Puts the starting value back in grey, whatever was shown before: a 15-minute timer shows 0 when
// counting up and 15 when counting down. It leaves m_running alone, so callers set that
// themselves.
void TimerView::showStoppedLook()
{
    if (m_timer.countUp) {
        m_timeLabel->setText(QStringLiteral("0"));
        m_unitLabel->setText(m_minutesText);
    } else {
        m_timeLabel->setText(QString::number(m_timer.duration));
        m_unitLabel->setText(unitFor(int32_t(m_timer.duration)));
    }
    for (QLabel* label : { m_messageLabel, m_timeLabel, m_unitLabel })
        label->setStyleSheet(QString::fromLatin1(kGrey));
}

void TimerView::setButtonIcon(bool running)
{
    const QPixmap picture
        = scaledPixmap(QString::fromLatin1(running ? kStopIcon : kStartIcon), QSize(kIconSide, kIconSide), m_scale);
    m_startStopButton->setIcon(QIcon(picture));
    // Follows the scaled picture; with the style's default icon size Qt would fit the picture to
    // that instead.
    m_startStopButton->setIconSize(picture.size());
}

// The text names what a click will do, not the current state, so a running timer shows "Stop".
void TimerView::showButton(bool running)
{
    setButtonIcon(running);
    const QString& text = running ? m_stopText : m_startText;
    m_startStopButton->setText(text);
    m_startStopButton->setToolTip(text);
}

void TimerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

void TimerView::dragEnterEvent(QDragEnterEvent* event)
{
    // Refusing the drag on entry means that no move or drop of it arrives here.
    event->ignore();
}

// ---- Requests ----

void TimerView::sendData()
{
    // Passes on the settings of a timer without starting it; m_running and the looks stay as they
    // are.
    if (!m_room || !m_room->hasPermission(RoomPermission::Timers))
        return;
    m_room->sendTimerData(m_room->sessionGuid(), m_timer.itemID, m_timer.name, m_timer.message, m_timer.duration,
        m_timer.countUp, uint8_t(m_timer.displayArea));
}

void TimerView::startStopTimer()
{
    // Only a user with the timer permission asks the room anything.
    const bool allowed = m_room && m_room->hasPermission(RoomPermission::Timers);
    // The view switches at once and does not wait for the room's answer. The last argument is 0
    // for a plain stop; closeTimer() passes 1 in its place.
    if (m_running) {
        if (allowed)
            m_room->sendTimerStop(m_room->sessionGuid(), m_timer.itemID, 0);
        m_running = false;
        showStoppedLook();
        showButton(false);
        return;
    }
    if (allowed)
        m_room->sendTimerStart(m_room->sessionGuid(), m_timer.itemID, m_timer.name, m_timer.message, m_timer.duration,
            m_timer.countUp, uint8_t(m_timer.displayArea));
    m_running = true;
    // The first display takes the same path as a state from the room, beginning at 0 when counting
    // up and at the full duration when counting down. The id and texts are references into
    // m_timer, which that method reassigns, so assign() must not clear a field before copying it.
    applyTimerState(m_timer.itemID, m_timer.displayArea, m_timer.name, m_timer.message, int32_t(m_timer.duration),
        m_timer.countUp ? 0 : int32_t(m_timer.duration), m_timer.countUp, true, false);
}

void TimerView::closeTimer()
{
    // States sent before the room handled the stop may still arrive, and remembering the id keeps
    // them from opening the view again. Without the permission the timer goes on in the room, so
    // this only hides the view and the next state shows it again.
    if (m_room && m_room->hasPermission(RoomPermission::Timers)) {
        m_room->sendTimerStop(m_room->sessionGuid(), m_timer.itemID, 1);
        m_closedHere = m_timer.itemID;
    }
    showClosed();
}

void TimerView::closeDeletedTimer()
{
    // Nothing is sent here, and the id is remembered whatever the permissions are, so late states
    // of the deleted timer stay hidden.
    m_closedHere = m_timer.itemID;
    showClosed();
}

void TimerView::showClosed()
{
    m_running = false;
    showStoppedLook();
    showButton(false);
    hide();
    // Emitted after hide(), so that receivers find the view already hidden.
    emit timerViewChanged();
}

// Like showClosed(), but it also forgets the closed timer, so that its states count again, and it
// emits no signal.
void TimerView::resetStopped()
{
    m_closedHere = Guid();
    m_running = false;
    showStoppedLook();
    showButton(false);
    hide();
}

void TimerView::onPrevSlide()
{
    emit pageLeft();
}

void TimerView::onNextSlide()
{
    emit pageRight();
}

// ---- The room's states ----

void TimerView::applyTimerState(const Guid& itemId, int32_t displayArea, const QString& name, const QString& message,
    int32_t duration, int32_t value, bool countUp, bool running, bool closing)
{
    // States of the timer closed here are dropped until one arrives with closing set; that one
    // lifts the block and is handled normally. Other timers pass and leave the block in place. The
    // null test keeps a null id from matching when nothing is blocked.
    if (m_closedHere.isNotNull() && itemId == m_closedHere) {
        if (!closing)
            return;
        m_closedHere = Guid();
    }
    // Comes before the looks, because showStoppedLook() takes the direction and the duration from
    // m_timer.
    m_timer.assign(itemId, name, message, uint32_t(duration), countUp, displayArea);
    m_titleLabel->setText(name);
    m_messageLabel->setText(message);
    m_timeLabel->setText(QString::number(value));
    m_unitLabel->setText(unitFor(value));
    m_running = running;
    if (running) {
        m_messageLabel->setStyleSheet(QString::fromLatin1(kBlack));
        m_unitLabel->setStyleSheet(QString::fromLatin1(kBlack));
        // For 15 minutes the count turns red from 13 on when counting up (13 + 2 >= 15) and from 2
        // on when counting down. A timer of 2 minutes or less is red from the start.
        const bool lastMinutes = countUp ? value + kLastMinutes >= duration : value <= kLastMinutes;
        m_timeLabel->setStyleSheet(QString::fromLatin1(lastMinutes ? kRed : kBlack));
        showButton(true);
    } else {
        // Replaces the value written above: a stopped timer shows its starting value, not the one
        // received.
        showStoppedLook();
        showButton(false);
    }
    // The signal goes out on closing and on the change from hidden to shown, not on each new
    // minute value.
    if (closing) {
        hide();
        emit timerViewChanged();
    } else if (isHidden()) {
        show();
        emit timerViewChanged();
    }
}

// ---- Items ----

void TimerView::updateItem(const DBItem& item)
{
    // Opened again: the room's states for it count from here on.
    m_closedHere = Guid();
    // refreshFromItem() reads this flag to reset the looks before it deals with the opening
    // itself.
    if (m_openedHere)
        m_openedBefore = true;
    m_timer = TimerItem::fromDBItem(item);
}

void TimerView::openItem(const DBItem& item, const DBData& data)
{
    // Cleared first, because refreshFromItem() may start the timer through applyTimerState(),
    // which would drop the state of a timer still held in m_closedHere.
    m_closedHere = Guid();
    // Stops the run before load() replaces m_timer, since the stop request takes its id from
    // there.
    if (m_openedHere && m_running)
        startStopTimer();
    m_timer.load(item, data);
    if (m_openedHere) {
        m_openedBefore = true;
        for (QLabel* label : { m_messageLabel, m_timeLabel, m_unitLabel })
            label->setStyleSheet(QString::fromLatin1(kGrey));
    }
    refreshFromItem();
    emit timerViewChanged();
}

void TimerView::refreshFromItem()
{
    m_titleLabel->setText(m_timer.name);
    m_messageLabel->setText(m_timer.message);
    const bool allowed = m_room && m_room->hasPermission(RoomPermission::Timers);
    // With the permission the old run is forgotten here, so that the test of m_running below lets
    // an automatic start go ahead.
    if (m_openedBefore) {
        showStoppedLook();
        if (allowed) {
            m_startStopButton->setText(m_startText);
            m_startStopButton->setToolTip(m_startText);
            m_running = false;
            if (!m_openedHere) {
                showStoppedLook();
                return;
            }
        }
    }
    // Runs once per opening, as the flag is cleared below. A stopped timer with auto start is
    // started; otherwise only its settings are sent. After a start m_running is true, which keeps
    // the grey look from covering the running one.
    if (m_openedHere) {
        if (allowed && !m_running) {
            if (m_timer.autoStart)
                startStopTimer();
            else
                sendData();
        }
        m_openedHere = false;
        if (!m_running)
            showStoppedLook();
        return;
    }
    if (!m_running)
        showStoppedLook();
}

void TimerView::applyProperties(const TimerItem& edited)
{
    // Remembered because startStopTimer() flips m_running, and the end of the method needs to know
    // which case it was.
    const bool wasRunning = m_running;
    if (m_running)
        startStopTimer();
    // The id and the pane are not taken over; the edited timer stays the same item in the same
    // place.
    m_timer.name = edited.name;
    m_timer.duration = edited.duration;
    m_timer.autoStart = edited.autoStart;
    m_timer.message = edited.message;
    m_timer.countUp = edited.countUp;
    refreshFromItem();
    // The start request carries the new settings, so a running timer needs no sendData(). The run
    // begins anew: a countdown at 7 of 15 minutes goes back to 15, or to the new duration.
    if (wasRunning)
        startStopTimer();
    else
        sendData();
}

void TimerView::setTitle(const QString& name)
{
    if (m_running) {
        // Stop, rename, start: the second call sends the new name with its start request, and the
        // count begins again.
        startStopTimer();
        m_timer.name = name;
        refreshFromItem();
        startStopTimer();
        return;
    }
    m_timer.name = name;
    refreshFromItem();
    sendData();
}

// ---- Permissions, pages and scale ----

void TimerView::applyPermissions()
{
    // Without a room both rights count as missing and all these controls are hidden. Close depends
    // on navigation, not on the timer right, which is why closeTimer() also has to work for users
    // who may not stop the timer.
    const bool timers = m_room && m_room->hasPermission(RoomPermission::Timers);
    const bool navigate = m_room && m_room->hasPermission(RoomPermission::NavigateContent);
    if (timers)
        showButton(m_running);
    m_startStopButton->setVisible(timers);
    m_closeButton->setVisible(navigate);
    if (!m_left) {
        m_previousButton->setVisible(navigate);
        m_nextButton->setVisible(navigate);
        m_pageLabel->setVisible(navigate);
    }
}

void TimerView::setPageNumbers(int current, int count)
{
    if (m_pageLabel)
        m_pageLabel->setText(tr("%1 of %2").arg(current).arg(count));
}

void TimerView::applyScaleFactor(double factor)
{
    // Stored first, because setButtonIcon() below scales its picture by m_scale.
    m_scale = factor;
    // Computed from the base size each time, so factors do not add up: 1.25 gives 37.5, rounded to
    // 38, and a later 1.0 gives 30 again.
    const int side = int(std::lround(kButtonSide * factor));
    m_iconLabel->setFixedSize(side, side);
    m_iconLabel->setScaledContents(true);
    setButtonIcon(m_running);
    // Only the height is fixed; the width has to follow the text, which changes between start and
    // stop.
    m_startStopButton->setFixedHeight(side);
    const QSize button(kButtonSide, kButtonSide);
    const QSize icon(kIconSide, kIconSide);
    if (!m_left) {
        setScaledIconAndSize(m_previousButton, button, icon, QString::fromLatin1(kPreviousIcon), factor);
        setScaledIconAndSize(m_nextButton, button, icon, QString::fromLatin1(kNextIcon), factor);
    }
    setScaledIconAndSize(m_closeButton, button, icon, QString::fromLatin1(kCloseIcon), factor);
}
