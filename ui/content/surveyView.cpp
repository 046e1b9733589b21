/*
 * Builds the survey widgets once in the SurveyView constructor, then shows, hides and refills them
 * from m_item. A definition comes in through openItem, applyProperties, setTitle or onSurveyData,
 * and refresh() carries it to the labels. m_refreshPending makes refresh() reset the voting state,
 * and m_freshlySelected, set by deactivate(), adds the opening steps such as automatic start.
 * Starting or stopping here tells RoomApi first and then calls onSurveyStarted or onSurveyStopped,
 * which also serve the room's own messages, so both routes leave the same state. SurveyButton
 * passes a release to the view, and SurveyBar paints a percentage.
 */
#include "ui/content/surveyView.h"

#include "base/log.h"
#include "base/vutil.h"
#include "protocol/roomApi.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Unscaled sizes in pixels. applyScaleFactor multiplies these and not the current widget sizes, so
// repeated scaling does not add up.
constexpr int kButtonSide = 30;
constexpr int kIconSide = 16;
constexpr int kVoteSide = 32;
constexpr int kBarWidth = 52;
constexpr int kBarHeight = 8;
constexpr int kMinimumHeight = 120;

const char* const kStartIcon = ":sharedWidgets/start.png";
const char* const kStopIcon = ":sharedWidgets/stop.png";
const char* const kShareIcon = ":sharedWidgets/surveyShare.png";
const char* const kShareOffIcon = ":sharedWidgets/surveyShareOff.png";
const char* const kClearIcon = ":sharedWidgets/trash.png";
const char* const kSaveIcon = ":sharedWidgets/filesave.png";
const char* const kPreviousIcon = ":sharedWidgets/leftArrowWhite.png";
const char* const kNextIcon = ":sharedWidgets/rightArrowWhite.png";
const char* const kCloseIcon = ":sharedWidgets/closebtnlite.png";
// Despite its file name this picture marks an answer that is not chosen; a chosen one shows the
// drawing of numberedCheck.
const char* const kUnselectedIcon = ":sharedWidgets/chkboxOn.png";

// One colour per answer, matched by index. If SurveyItem::kMaxAnswers grew without new entries
// here, the added bars would get default, invalid colours.
const QColor kBarColours[SurveyView::kAnswers]
    = { { 120, 183, 109 }, { 112, 45, 41 }, { 61, 106, 133 }, { 176, 140, 66 }, { 102, 102, 153 }, { 187, 105, 105 },
          { 91, 132, 89 }, { 68, 131, 164 }, { 223, 185, 33 }, { 148, 82, 136 } };

// The vote marks are drawn here rather than kept as pictures: the number is set in the view's own font.
QPixmap numberedCheck(int number, int side)
{
    // A new pixmap holds undefined pixels, so it is made transparent first; the margin around the
    // box then lets the button's background through.
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(13, 82, 101));
    painter.setPen(Qt::NoPen);
    // The margin is an eighth of the side and the digits half of it: a side of 32 gives an inset
    // of 4, a box of 24 and a 16 pixel font. The lower bounds keep a margin and a valid font size
    // when the view is scaled far down.
    const int inset = std::max(1, side / 8);
    painter.drawRoundedRect(QRectF(inset, inset, side - 2 * inset, side - 2 * inset), side / 6.0, side / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(6, side / 2));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(number));
    return picture;
}

int scaled(int size, double factor)
{
    // Rounds to the nearest pixel where a plain cast would cut off: 30 at a factor of 1.25 is 37.5
    // and becomes 38.
    return int(std::lround(size * factor));
}

QToolButton* toolButton(QWidget* parent, const char* icon, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setToolTip(tip);
    // The button has an icon and no text, so the tip also serves as its name for screen readers.
    button->setAccessibleName(tip);
    button->setStyleSheet(g_toolButtonStyle + g_toolTipStyle);
    button->setFixedSize(kButtonSide, kButtonSide);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

// ---- Bars and vote buttons ----

SurveyBar::SurveyBar(const QColor& colour, QWidget* parent, bool segmented)
    : QWidget(parent)
    , m_colour(colour)
    , m_segmented(segmented)
{
    setFixedSize(kBarWidth, kBarHeight);
}

void SurveyBar::setValue(int percent)
{
    // An unchanged percentage causes no repaint, so results may be set again as often as they
    // arrive.
    if (percent == m_value)
        return;
    m_value = percent;
    update();
}

void SurveyBar::setShared(bool on)
{
    m_shared = on;
    update();
}

void SurveyBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    // A one pixel outline drawn by drawRect reaches one pixel beyond the size given, so w - 1 and
    // h - 1 keep the right and bottom edges inside the widget.
    painter.drawRect(0, 0, w - 1, h - 1);
    const int inner = w - 2;
    // The outline takes a pixel on either side, which leaves 50 of the normal 52 for the value: 50
    // percent fills 25 pixels and 100 percent fills 50. Zero leaves the empty frame.
    const int fill = int(std::lround(m_value / 100.0 * inner));
    if (fill <= 0)
        return;
    // A solid fill means an answer bar whose results are not shared. Shared bars, and the
    // participation bar in either case, are painted in blocks.
    if (!m_shared && !m_segmented) {
        painter.fillRect(QRect(1, 1, fill, h - 2), m_colour);
        return;
    }
    // At the normal width the step is 50 / 20 = 2, so a block is one pixel wide with a one pixel
    // gap.
    const int step = std::max(1, inner / 20);
    const int block = step - 1;
    if (block <= 0)
        return;
    // A block is painted only when it fits wholly inside the fill. At 50 percent the fill is 25,
    // so x runs 1, 3, up to 23 and paints 12 blocks.
    for (int x = 1; x + block - 1 <= fill - 1; x += step)
        painter.fillRect(QRect(x, 1, block, h - 2), m_colour);
}

SurveyButton::SurveyButton(SurveyView* view, int index, QWidget* parent)
    : QPushButton(parent)
    , m_view(view)
    , m_index(index)
{
    setFlat(true);
    // Not checkable, so Qt does not toggle the button itself; m_selected holds the choice and
    // changes through setSelected.
    setCheckable(false);
    setFixedSize(kVoteSide, kVoteSide);
    setIconSize(QSize(kVoteSide, kVoteSide));
    // The index counts from zero, as the view expects in onAnswerClicked, while the mark shows the
    // number from one.
    m_selectedIcon = QIcon(numberedCheck(index + 1, kVoteSide));
}

void SurveyButton::refreshIcon()
{
    setIcon(m_selected ? m_selectedIcon : QIcon(QString::fromLatin1(kUnselectedIcon)));
}

void SurveyButton::setSelected(bool on)
{
    m_selected = on;
    refreshIcon();
}

void SurveyButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The release is the vote; the button never clicks by itself.
    setDown(false);
    event->accept();
    // A release outside the button cancels the vote, as with an ordinary button. m_selected is not
    // changed here: the view gets the wanted state and decides, so a refused vote leaves the mark
    // as it was.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->pos()))
        m_view->onAnswerClicked(m_index, !m_selected);
}

// ---- The view ----

SurveyView::SurveyView(RoomApi* room, QWidget* parent, bool leftPane)
    : RoomContentView(parent)
    , m_room(room)
    , m_left(leftPane)
    , m_activeText(tr("[Survey is active]"))
    , m_stoppedText(tr("[Survey stopped]"))
    , m_sharedText(tr("[Results shared]"))
    , m_notSharedText(tr("[Results not shared]"))
    , m_startText(tr("Start"))
    , m_stopText(tr("Stop"))
{
    const QString topStyle = QStringLiteral("color: black; background-color: #0D5265");
    auto* top = new QWidget(this);
    top->setStyleSheet(topStyle);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    // The centre form keeps its title row at least 36 pixels high because the tool bar sits in it;
    // in the left pane the bar has a row of its own.
    top->setMinimumHeight(m_left ? 0 : 36);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(2, 0, 0, 0);
    m_iconLabel = new QLabel(top);
    m_iconLabel->setPixmap(m_left ? QPixmap(QStringLiteral(":sharedWidgets/surveyLeft.png"))
                                        .scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : QPixmap(QStringLiteral(":sharedWidgets/surveyCenter.png")));
    header->addWidget(m_iconLabel);
    m_titleLabel = new QLabel(top);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(sharedFont10pt());
    m_titleLabel->setStyleSheet(QStringLiteral("color:white "));
    header->addWidget(m_titleLabel, 1);
    topRow->addLayout(header, 1);

    // The left pane is narrow, so its tool bar is a child of the view and goes below the title.
    // There it no longer inherits the style of the title row and needs it set directly.
    m_toolBar = new QWidget(m_left ? static_cast<QWidget*>(this) : top);
    if (m_left)
        m_toolBar->setStyleSheet(topStyle);
    auto* tools = new QHBoxLayout(m_toolBar);
    tools->setContentsMargins(3, 3, 3, 3);
    m_startStopButton = new QToolButton(m_toolBar);
    m_startStopButton->setAutoRaise(true);
    m_startStopButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_startStopButton->setFont(sharedFont8pt());
    m_startStopButton->setStyleSheet(g_toolButtonStyle + g_toolTipStyle);
    m_startStopButton->setFixedHeight(kButtonSide);
    m_startStopButton->setFocusPolicy(Qt::StrongFocus);
    // Sets the first icon, text and tip. At this point the other buttons do not exist yet, so
    // showStartLook may touch only the start button.
    showStartLook(false);
    connect(m_startStopButton, &QToolButton::clicked, this, &SurveyView::startStopSurvey);
    tools->addWidget(m_startStopButton);
    m_shareButton = toolButton(m_toolBar, kShareOffIcon, tr("Share survey results with participants"));
    connect(m_shareButton, &QToolButton::clicked, this, &SurveyView::shareHideSurvey);
    tools->addWidget(m_shareButton);
    tools->addStretch();
    m_clearButton = toolButton(m_toolBar, kClearIcon, tr("Clear survey results"));
    connect(m_clearButton, &QToolButton::clicked, this, &SurveyView::clearSurvey);
    tools->addWidget(m_clearButton);
    m_saveButton = toolButton(m_toolBar, kSaveIcon, tr("Save as..."));
    connect(m_saveButton, &QToolButton::clicked, this, &SurveyView::onSave);
    tools->addWidget(m_saveButton);
    // In the left pane these three pointers stay null, and code that uses them has to check for
    // that or for m_left.
    if (!m_left) {
        m_previousButton = toolButton(m_toolBar, kPreviousIcon, tr("Previous page"));
        connect(m_previousButton, &QToolButton::clicked, this, &SurveyView::onPrevSlide);
        tools->addWidget(m_previousButton);
        m_pageLabel = new QLabel(m_toolBar);
        m_pageLabel->setFont(sharedFont10pt());
        m_pageLabel->setStyleSheet(QStringLiteral("QLabel{ color:white; }"));
        m_pageLabel->setProperty("textType", QStringLiteral("heading2"));
        tools->addWidget(m_pageLabel);
        m_nextButton = toolButton(m_toolBar, kNextIcon, tr("Next page"));
        connect(m_nextButton, &QToolButton::clicked, this, &SurveyView::onNextSlide);
        tools->addWidget(m_nextButton);
    }
    m_closeButton = toolButton(m_toolBar, kCloseIcon, tr("Close"));
    // Reached with the Tab key but not focused by a mouse click, unlike the other tool buttons.
    m_closeButton->setFocusPolicy(Qt::TabFocus);
    connect(m_closeButton, &QToolButton::clicked, this, &SurveyView::closeSurvey);
    tools->addWidget(m_closeButton);
    if (!m_left)
        topRow->addWidget(m_toolBar);

    // Created without a parent because the scroll area takes ownership of it in setWidget below.
    m_content = new QWidget;
    m_content->setStyleSheet(QStringLiteral("color:black; background-color:white"));
    auto* contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(3, 2, 0, 0);
    contentColumn->setSpacing(2);
    m_questionLabel = new QLabel(m_content);
    m_questionLabel->setTextFormat(Qt::PlainText);
    m_questionLabel->setWordWrap(true);
    QFont questionFont(font().family(), 10);
    questionFont.setWeight(63);
    m_questionLabel->setFont(questionFont);
    contentColumn->addWidget(m_questionLabel);

    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(2);
    m_grid->setVerticalSpacing(0);
    m_grid->setColumnStretch(2, 1);
    // Each answer takes two grid rows: the bar in row 2 * i and its result text in the row below,
    // with the vote button and the answer text spanning both. The third answer, i = 2, uses rows 4
    // and 5. All rows are built now and hidden; refresh() shows as many as the survey has answers.
    for (int i = 0; i < kAnswers; ++i) {
        m_bars[i] = new SurveyBar(kBarColours[i], m_content);
        m_grid->addWidget(m_bars[i], 2 * i, 0, Qt::AlignLeft | Qt::AlignTop);
        m_resultLabels[i] = new QLabel(m_content);
        m_resultLabels[i]->setFont(sharedFont7pt());
        m_grid->addWidget(m_resultLabels[i], 2 * i + 1, 0, Qt::AlignLeft | Qt::AlignTop);
        m_buttons[i] = new SurveyButton(this, i, m_content);
        m_grid->addWidget(m_buttons[i], 2 * i, 1, 2, 1, Qt::AlignLeft | Qt::AlignTop);
        m_answerLabels[i] = new QLabel(m_content);
        m_answerLabels[i]->setTextFormat(Qt::PlainText);
        m_answerLabels[i]->setFont(sharedFont10pt());
        m_answerLabels[i]->setWordWrap(true);
        m_answerLabels[i]->setMinimumWidth(100);
        m_grid->addWidget(m_answerLabels[i], 2 * i, 2, 2, -1, Qt::AlignLeft);
        for (QWidget* w :
            std::initializer_list<QWidget*> { m_bars[i], m_resultLabels[i], m_buttons[i], m_answerLabels[i] })
            w->hide();
    }
    contentColumn->addLayout(m_grid);

    auto* participation = new QHBoxLayout;
    participation->setContentsMargins(3, 0, 0, 0);
    participation->setSpacing(3);
    m_participationBar = new SurveyBar(Qt::black, m_content, true);
    participation->addWidget(m_participationBar);
    m_participationLabel = new QLabel(m_content);
    m_participationLabel->setFont(sharedFont8pt());
    participation->addWidget(m_participationLabel);
    QFont bold = sharedFont8pt();
    bold.setBold(true);
    m_statusLabel = new QLabel(m_stoppedText, m_content);
    m_statusLabel->setFont(bold);
    m_shareStatusLabel = new QLabel(m_notSharedText, m_content);
    m_shareStatusLabel->setFont(bold);
    // The centre form has room for both status texts beside the participation bar; the left pane
    // stacks them underneath.
    if (!m_left) {
        participation->addWidget(m_statusLabel);
        participation->addWidget(m_shareStatusLabel);
    }
    participation->addStretch();
    contentColumn->addLayout(participation);
    if (m_left) {
        contentColumn->addWidget(m_statusLabel);
        contentColumn->addWidget(m_shareStatusLabel);
    }
    contentColumn->addStretch();
    for (QWidget* w :
        std::initializer_list<QWidget*> { m_participationBar, m_participationLabel, m_statusLabel, m_shareStatusLabel })
        w->hide();

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setWidget(m_content);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(top);
    if (m_left)
        column->addWidget(m_toolBar);
    column->addWidget(m_scrollArea, 1);
    setMinimumHeight(kMinimumHeight);

    m_unselectedIcon = QIcon(QString::fromLatin1(kUnselectedIcon));
    for (SurveyButton* button : m_buttons)
        button->setSelected(false);
    // Runs after the widgets are built and have parents. A widget without a parent would open as a
    // window of its own when made visible.
    setControlsVisible(may(int(RoomPermission::Surveys)), may(int(RoomPermission::NavigateContent)));
    m_saveButton->setVisible(may(int(RoomPermission::Export)));
    setAcceptDrops(true);
    // Starts hidden; onSurveyStarted shows the view if it is still hidden when the survey starts.
    hide();
}

SurveyView::~SurveyView() = default;

bool SurveyView::may(int permission) const
{
    // Without a room nothing is permitted, so the managing controls stay hidden. Callers pass the
    // RoomPermission value as an int.
    return m_room && m_room->hasPermission(RoomPermission(permission));
}

bool SurveyView::resultsVisible() const
{
    // A survey manager sees the results at any time, other participants only while they are
    // shared.
    return m_resultsShared || may(int(RoomPermission::Surveys));
}

void SurveyView::dragEnterEvent(QDragEnterEvent* event)
{
    // The view refuses drags itself; Qt then offers an ignored drag to a parent that accepts
    // drops.
    event->ignore();
}

void SurveyView::resizeEvent(QResizeEvent* event)
{
    // The minimum width follows the view so that long answers wrap at the visible edge: a view 500
    // wide gives 360. Below 140 it stops at zero, since Qt does not allow negative sizes.
    for (int i = 0; i < m_item.answerCount && i < kAnswers; ++i)
        m_answerLabels[i]->setMinimumWidth(std::max(0, width() - 140));
    RoomContentView::resizeEvent(event);
}

// ---- Opening and refreshing ----

void SurveyView::deactivate()
{
    // The running survey is stopped while m_item still holds it, because the stop message carries
    // its id. The flag then makes the next openItem treat its survey as newly selected.
    if (m_running)
        stopSurvey();
    m_freshlySelected = true;
}

void SurveyView::updateItem(const DBItem& item)
{
    // The survey already shown is left alone, so that its voting state is not reset by an update
    // of the same item. Another item, or a newly selected one, is taken over and its votes are
    // reset at the next refresh().
    if (item.itemID != m_item.itemID || m_freshlySelected) {
        m_refreshPending = true;
        m_item.fromDBItem(item);
    }
}

void SurveyView::openItem(const DBItem& item, const DBData& data)
{
    m_item.load(item, data);
    // The definition goes out before refresh(), which may start the survey at once; the room then
    // knows the questions before it is told to start.
    if (m_freshlySelected) {
        sendDefinition();
        m_refreshPending = true;
    }
    refresh();
    // Announces the opening once. The closing paths clear m_announced, so the next opening is
    // announced again.
    if (!m_announced) {
        m_announced = true;
        emit surveyViewChanged();
    }
}

void SurveyView::sendDefinition()
{
    // Sends the whole definition from m_item, so changes to name, question or answers must be
    // stored there before the call. Without a room it does nothing.
    if (!m_room)
        return;
    m_room->sendSurveyData(
        m_room->sessionGuid(), m_item.itemID, m_item.name, uint8_t(m_item.displayArea), m_item.toDataBlob());
}

void SurveyView::applyProperties(const SurveyItem& edited, int32_t size, const uint8_t* bytes)
{
    // Remembered because stopSurvey clears m_running, and the survey must go on afterwards if it
    // was running.
    const bool wasRunning = m_running;
    if (wasRunning)
        stopSurvey();
    // The votes belong to the old answers, so they are cleared before m_item changes. The new
    // definition is then sent before the restart, so that voting resumes on the new answers. The
    // item id stays the same throughout.
    clearSurvey();
    m_item.name = edited.name;
    m_item.readDataBlob(size, bytes);
    refresh();
    sendDefinition();
    if (wasRunning)
        startSurvey();
}

void SurveyView::setTitle(const QString& name)
{
    // Same order as in applyProperties but without clearing, since a new name does not make the
    // votes invalid. The restart passes through startSurvey, which applies the survey's
    // alwaysShared setting again.
    const bool wasRunning = m_running;
    if (wasRunning)
        stopSurvey();
    m_item.name = name;
    refresh();
    sendDefinition();
    if (wasRunning)
        startSurvey();
}

void SurveyView::onSurveyData(const Guid& itemId, const QString& name, int32_t size, const uint8_t* bytes)
{
    m_item.itemID = itemId;
    m_item.name = name;
    m_item.readDataBlob(size, bytes);
    // Asks refresh() to reset the voting state for the received definition. m_freshlySelected is
    // not set here, so a definition from the room does not by itself cause an automatic start.
    m_refreshPending = true;
    // Cleared before refresh(), which reads it through resultsVisible(); otherwise participants
    // could see result rows left over from the previous survey.
    m_resultsShared = false;
    refresh();
}

void SurveyView::refresh()
{
    const bool results = resultsVisible();
    const bool manage = may(int(RoomPermission::Surveys));
    m_titleLabel->setText(m_item.name);
    m_questionLabel->setText(m_item.question);
    m_questionLabel->setVisible(!m_item.question.isEmpty());
    // Walks all the rows and not just the used ones, so that rows left from a survey with more
    // answers are hidden.
    for (int i = 0; i < kAnswers; ++i) {
        const bool used = i < m_item.answerCount;
        if (used) {
            m_answerLabels[i]->setText(m_item.answers[i]);
            m_answerLabels[i]->setMinimumWidth(std::max(0, width() - 120));
            m_buttons[i]->setAccessibleName(m_item.answers[i]);
            // Voting is possible only while the survey runs; until then the buttons show but do
            // not react.
            m_buttons[i]->setEnabled(m_running);
        }
        m_answerLabels[i]->setVisible(used);
        m_buttons[i]->setVisible(used);
        m_bars[i]->setVisible(used && results);
        m_resultLabels[i]->setVisible(used && results);
    }
    m_participationBar->setVisible(results);
    m_participationLabel->setVisible(results);
    if (m_refreshPending) {
        updateVoting();
        if (m_freshlySelected)
            setResultsShared(m_item.alwaysShared);
        m_selectionsMade = 0;
        // Minus one stands for no answer chosen, as zero is the index of the first answer.
        m_lastChoice = -1;
        if (m_freshlySelected) {
            // Cleared before the start and share calls so that the opening steps happen once per
            // selection, and later refreshes do not restart a survey the manager has stopped.
            m_freshlySelected = false;
            if (manage) {
                if (m_item.autoStart && !m_running)
                    startSurvey();
                // Shares the results even when the survey does not start by itself.
                if (m_item.alwaysShared)
                    shareSurvey();
            }
        }
    }
    m_statusLabel->show();
    m_shareStatusLabel->setVisible(manage);
    // Reserves 36 pixels per answer, plus 20 for a question of up to 100 characters or 40 for a
    // longer one. Four answers with a 60 character question give 144 + 20 = 164; beyond the
    // visible height the scroll area takes over.
    const int questionHeight = m_item.question.isEmpty() ? 0 : m_item.question.size() <= 100 ? 20 : 40;
    m_content->setMinimumHeight(36 * m_item.answerCount + questionHeight);
    m_refreshPending = false;
}

// ---- Starting and stopping ----

void SurveyView::setStartButtonIcon(const QString& file)
{
    // Scales from the base size: 16 at a factor of 1.5 gives 24. The icon size follows the
    // resulting picture, which may be smaller in one direction because its proportions are kept.
    const int side = scaled(kIconSide, m_scale);
    const QPixmap picture = QPixmap(file).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_startStopButton->setIcon(QIcon(picture));
    m_startStopButton->setIconSize(picture.size());
}

void SurveyView::showStartLook(bool running)
{
    setStartButtonIcon(QString::fromLatin1(running ? kStopIcon : kStartIcon));
    m_startStopButton->setText(running ? m_stopText : m_startText);
    m_startStopButton->setToolTip(running ? tr("Stop survey") : tr("Start survey"));
}

void SurveyView::startSurvey()
{
    // Starting twice sends nothing the second time.
    if (m_running || !m_room)
        return;
    // The room needs the definition before the start message; the flag keeps later starts from
    // sending it again.
    if (m_definitionUnsent) {
        m_definitionUnsent = false;
        sendDefinition();
    }
    m_room->sendSurveyStart(m_room->sessionGuid(), m_item.itemID);
    // Sharing is settled before onSurveyStarted, which reads m_resultsShared to choose the rows
    // and the style of the bars.
    if (m_item.alwaysShared)
        shareSurvey();
    else
        hideSurvey();
    qCInfo(logCategoryContent).noquote() << "-- Starting survey -- " + m_item.name;
    onSurveyStarted();
}

void SurveyView::onSurveyStarted()
{
    // A start means the room already has the definition, even if someone else sent it, so a later
    // start from here need not repeat it.
    m_definitionUnsent = false;
    for (int i = 0; i < m_item.answerCount && i < kAnswers; ++i) {
        m_buttons[i]->show();
        m_buttons[i]->setEnabled(true);
    }
    // Set before showStartLook and the signal below, so that listeners already find isRunning()
    // true.
    m_running = true;
    m_statusLabel->setText(m_activeText);
    updateVoting();
    const bool results = resultsVisible();
    showResultRows(results);
    if (results)
        setBarsShared(m_resultsShared);
    m_participationBar->setVisible(results);
    m_participationLabel->setVisible(results);
    showStartLook(true);
    // A participant who has not opened the survey gets it on screen when it starts. m_announced is
    // set as well, so that a following openItem does not announce it again.
    if (!isVisible()) {
        m_announced = true;
        show();
        emit surveyViewChanged();
    }
}

void SurveyView::stopSurvey()
{
    if (!m_running || !m_room)
        return;
    // The last argument is 0 to stop and keep the survey open; closeSurvey sends 1.
    m_room->sendSurveyStop(m_room->sessionGuid(), m_item.itemID, 0);
    qCInfo(logCategoryContent).noquote() << "-- Stopping survey -- " + m_item.name;
    onSurveyStopped(false);
}

void SurveyView::onSurveyStopped(bool close)
{
    m_running = false;
    m_statusLabel->setText(m_stoppedText);
    showStartLook(false);
    for (int i = 0; i < m_item.answerCount && i < kAnswers; ++i)
        m_buttons[i]->setEnabled(false);
    if (close) {
        // The id is saved before it is cleared: after closing, itemId() is a default Guid and
        // lastItemId() still tells which survey was shown.
        m_lastItemId = m_item.itemID;
        m_item.itemID = Guid();
        m_announced = false;
        hide();
        emit surveyViewChanged();
    }
}

void SurveyView::startStopSurvey()
{
    if (m_running)
        stopSurvey();
    else
        startSurvey();
}

void SurveyView::closeSurvey()
{
    if (showStoppedIfRunning())
        qCInfo(logCategoryContent).noquote() << "-- Stopping and closing survey -- " + m_item.name;
    // Sent whether or not the survey was running, since the room must also learn of the closing.
    // It has to come before showClosed, which clears the item id.
    if (m_room)
        m_room->sendSurveyStop(m_room->sessionGuid(), m_item.itemID, 1);
    showClosed();
}

void SurveyView::closeDeletedSurvey()
{
    showStoppedIfRunning();
    showClosed();
}

bool SurveyView::showStoppedIfRunning()
{
    if (!m_running)
        return false;
    // Changes only this view's state and look; telling the room is left to the caller.
    showStartLook(false);
    m_running = false;
    m_statusLabel->setText(m_stoppedText);
    return true;
}

void SurveyView::showClosed()
{
    m_announced = false;
    hide();
    m_lastItemId = m_item.itemID;
    m_item.itemID = Guid();
    // Emitted last, so that listeners find the view hidden and the closed survey in lastItemId().
    emit surveyViewChanged();
}

// ---- Controls, pages and scale ----

void SurveyView::setControlsVisible(bool manage, bool navigate)
{
    m_startStopButton->setVisible(manage);
    // Sharing or wiping everybody's results is a manager's act, like starting.
    m_shareButton->setVisible(manage);
    m_clearButton->setVisible(manage);
    // These are null in the left pane, which has no pages.
    for (QWidget* w : std::initializer_list<QWidget*> { m_previousButton, m_pageLabel, m_nextButton })
        if (w)
            w->setVisible(navigate);
    m_closeButton->setVisible(navigate);
    // With neither right the whole bar goes, and an empty strip does not remain.
    m_toolBar->setVisible(manage || navigate);
}

void SurveyView::applyPermissions()
{
    setControlsVisible(may(int(RoomPermission::Surveys)), may(int(RoomPermission::NavigateContent)));
    m_saveButton->setVisible(may(int(RoomPermission::Export)));
    // The value does not change, but who sees the results depends on the permission too, so it is
    // applied again under the new rights.
    setResultsShared(m_resultsShared);
}

void SurveyView::setPageNumbers(int current, int total)
{
    if (m_pageLabel)
        m_pageLabel->setText(tr("%1 of %2").arg(current).arg(total));
}

void SurveyView::onPrevSlide()
{
    emit pageLeft();
}

void SurveyView::onNextSlide()
{
    emit pageRight();
}

void SurveyView::applyScaleFactor(double factor)
{
    // Stored because setStartButtonIcon uses it whenever the survey starts or stops later.
    m_scale = factor;
    const int icon = scaled(30, factor);
    m_iconLabel->setScaledContents(true);
    // Loaded anew from the resource each time; scaling the present pixmap again would lose
    // sharpness with every change.
    m_iconLabel->setPixmap(QPixmap(
        m_left ? QStringLiteral(":sharedWidgets/surveyLeft.png") : QStringLiteral(":sharedWidgets/surveyCenter.png"))
                               .scaled(icon, icon, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    setStartButtonIcon(QString::fromLatin1(m_running ? kStopIcon : kStartIcon));
    m_startStopButton->setFixedHeight(scaled(kButtonSide, factor));
    const QSize button(kButtonSide, kButtonSide);
    const QSize iconSize(kIconSide, kIconSide);
    setScaledIconAndSize(
        m_shareButton, button, iconSize, QString::fromLatin1(m_resultsShared ? kShareIcon : kShareOffIcon), factor);
    setScaledIconAndSize(m_clearButton, button, iconSize, QString::fromLatin1(kClearIcon), factor);
    setScaledIconAndSize(m_saveButton, button, iconSize, QString::fromLatin1(kSaveIcon), factor);
    if (!m_left) {
        setScaledIconAndSize(m_previousButton, button, iconSize, QString::fromLatin1(kPreviousIcon), factor);
        setScaledIconAndSize(m_nextButton, button, iconSize, QString::fromLatin1(kNextIcon), factor);
    }
    setScaledIconAndSize(m_closeButton, button, iconSize, QString::fromLatin1(kCloseIcon), factor);
    // The numbered marks are drawn again at the new size: at 1.5 the side is 48 and a bar is 78 by
    // 12.
    const int vote = scaled(kVoteSide, factor);
    m_unselectedIcon = QIcon(QPixmap(QString::fromLatin1(kUnselectedIcon))
                                 .scaled(vote, vote, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_grid->setHorizontalSpacing(scaled(2, factor));
    for (int i = 0; i < kAnswers; ++i) {
        m_bars[i]->setFixedSize(scaled(kBarWidth, factor), scaled(kBarHeight, factor));
        m_buttons[i]->setFixedSize(vote, vote);
        m_buttons[i]->setIconSize(QSize(vote, vote));
        m_buttons[i]->setSelectedIcon(QIcon(numberedCheck(i + 1, vote)));
        // setSelectedIcon only stores the picture, so the button must be told to show it.
        m_buttons[i]->refreshIcon();
    }
    m_participationBar->setFixedSize(scaled(kBarWidth, factor), scaled(kBarHeight, factor));
    update();
}
