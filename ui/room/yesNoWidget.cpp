/*
 * Builds two widgets around one poll, a pair of toggle buttons to vote with and a row of totals. A
 * click passes through onYesBtn or onNoBtn to vote, which works out a value from the checked state
 * of both buttons and hands it to the room. No separate field records the vote: the checked flags
 * are the state, and reset and setVote rewrite them from outside. The result row sends nothing; it
 * shows the numbers given to setResults. Both widgets are built at normal size and resized
 * afterwards by their own applyScaleFactor.
 */
#include "ui/room/yesNoWidget.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/room/roomWidget.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QToolButton>

namespace {

const char* const kCloseIcon = ":sharedWidgets/closeWhite.png";
const char* const kYesIcon = ":sharedWidgets/YesOn.png";
const char* const kNoIcon = ":sharedWidgets/noOn.png";

QString file(const char* name)
{
    return QString::fromLatin1(name);
}

// Checkable, so Qt flips the button's state before clicked is emitted; vote relies on reading the
// new state. The font is set before the minimum height because that height is measured from it.
QToolButton* voteButton(QWidget* parent, const QString& text, const QString& tip, const char* icon)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setAccessibleName(text);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setIcon(QIcon(file(icon)));
    b->setIconSize(QSize(26, 24));
    b->setFont(sharedFont11pt());
    b->setMinimumHeight(QFontMetrics(b->font()).height());
    return b;
}

// These buttons carry an icon and no text, so the tooltip also serves as the name for screen
// readers.
QToolButton* smallButton(QWidget* parent, const char* icon, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setIcon(QIcon(file(icon)));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Needs people to be non-zero, which setResults checks first. The division drops the fraction: 2
// votes among 3 people give 200 / 3 = 66, shown as "(2) 66%", so a full 1 to 2 split reads 33% and
// 66%.
QString resultText(int count, int people)
{
    return RoomWidget::tr("(%1) %2").arg(count).arg(count * 100 / people) + QLatin1Char('%');
}

} // namespace

// ---------------------------------------------------------------- the voting widget

YesNoBtnWidget::YesNoBtnWidget(RoomWidget* room)
    : QWidget(room, Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint)
    , m_room(room)
    , m_session(room->sessionGuid())
{
    // The room pointer must be valid here, as the initialisers already read the session from it.
    // That session is taken once, and every vote from this widget is sent under it.
    setObjectName(QStringLiteral("yesNoPoll"));
    setAttribute(Qt::WA_TranslucentBackground);

    m_title = new QLabel(RoomWidget::tr("Yes/No poll"), this);
    m_title->setAccessibleName(m_title->text());
    m_title->setStyleSheet(QStringLiteral("color:white;"));
    m_title->setFont(sharedFont10pt());

    m_closeButton = smallButton(this, kCloseIcon, RoomWidget::tr("Close"));
    connect(m_closeButton, &QToolButton::clicked, this, &YesNoBtnWidget::onClose);
    m_yesButton = voteButton(this, RoomWidget::tr("Yes"), RoomWidget::tr("Vote Yes"), kYesIcon);
    connect(m_yesButton, &QToolButton::clicked, this, &YesNoBtnWidget::onYesBtn);
    m_noButton = voteButton(this, RoomWidget::tr("No"), RoomWidget::tr("Vote No"), kNoIcon);
    connect(m_noButton, &QToolButton::clicked, this, &YesNoBtnWidget::onNoBtn);

    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 2, 0, 2);
    m_titleRow = new QHBoxLayout;
    m_titleRow->setContentsMargins(2, 0, 2, 0);
    m_titleRow->addWidget(m_title, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_titleRow->addStretch(1);
    m_titleRow->addWidget(m_closeButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_outer->addLayout(m_titleRow);
    auto* line = new QFrame(this);
    line->setFixedHeight(2);
    line->setStyleSheet(QStringLiteral("QFrame{background-color: rgb(150, 186, 255); border: none"));
    m_outer->addWidget(line);
    // Spare height goes here, which keeps the vote buttons at the bottom edge.
    m_outer->addStretch(1);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setContentsMargins(2, 0, 2, 0);
    m_buttonRow->setSpacing(2);
    m_buttonRow->addWidget(m_yesButton);
    m_buttonRow->addWidget(m_noButton);
    m_outer->addLayout(m_buttonRow);

    // The sizes set above are those for factor 1. Scaling comes after the layouts exist, because
    // it changes their margins, and before adjustSize, so that the widget is fitted to the scaled
    // contents.
    if (room->scaleFactor() > 1.0)
        applyScaleFactor();
    adjustSize();
}

// Passing false leaves the visibility as it is; it does not hide the widget.
void YesNoBtnWidget::reset(bool show)
{
    m_yesButton->setChecked(false);
    m_noButton->setChecked(false);
    if (show)
        setVisible(true);
}

// setChecked does not emit clicked, so showing a vote this way never sends one back to the room.
void YesNoBtnWidget::setVote(int vote)
{
    if (vote != 1 && vote != 2)
        return;
    m_yesButton->setChecked(vote == 1);
    m_noButton->setChecked(vote == 2);
}

// Clicking Yes while No is checked unchecks No and sends 1. Clicking Yes a second time leaves both
// buttons unchecked and sends 0. If the clicked button ends up unchecked while the other is
// checked, nothing is sent.
void YesNoBtnWidget::vote(QToolButton* clicked, QToolButton* other, int value)
{
    int sent = 0;
    if (clicked->isChecked()) {
        other->setChecked(false);
        sent = value;
    } else if (other->isChecked()) {
        return;
    }
    // The counts change when the room's echo of this vote arrives.
    m_room->sendYesNo(m_session, uint8_t(sent));
}

void YesNoBtnWidget::onYesBtn()
{
    vote(m_yesButton, m_noButton, 1);
}

void YesNoBtnWidget::onNoBtn()
{
    vote(m_noButton, m_yesButton, 2);
}

// Hides without sending anything; the checked state survives, and reset(true) can bring the widget
// back.
void YesNoBtnWidget::onClose()
{
    hide();
}

// Sizes are computed from the fixed base values, not the current ones, so repeated calls do not
// add up. At factor 1.5 the vote icons become 39 by 36 and the margins 3. The close icon's size
// follows the height of the title font instead.
void YesNoBtnWidget::applyScaleFactor()
{
    const double s = m_room->scaleFactor();
    const int line = QFontMetrics(m_title->font()).height();
    m_closeButton->setIconSize(QSize(line, line));
    setScaledButtonIcon(m_closeButton, file(kCloseIcon), s);
    const QSize vote(qRound(26 * s), qRound(24 * s));
    m_yesButton->setIconSize(vote);
    setScaledButtonIcon(m_yesButton, file(kYesIcon), s);
    m_noButton->setIconSize(vote);
    setScaledButtonIcon(m_noButton, file(kNoIcon), s);
    const int m = qRound(2 * s);
    m_outer->setContentsMargins(0, m, 0, m);
    m_titleRow->setContentsMargins(m, 0, m, 0);
    m_buttonRow->setContentsMargins(m, 0, m, 0);
}

// The opacity is only stored here; paintEvent uses it for fill and outline at the repaint that
// update requests. Leaving returns it to 200, the value it starts with.
void YesNoBtnWidget::enterEvent(QEvent* event)
{
    m_hovered = true;
    m_alpha = 255;
    update();
    QWidget::enterEvent(event);
}

void YesNoBtnWidget::leaveEvent(QEvent* event)
{
    m_hovered = false;
    m_alpha = 200;
    update();
    QWidget::leaveEvent(event);
}

void YesNoBtnWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 0, 0, m_alpha));
    painter.setBrush(QColor(0, 106, 180, m_alpha));
    painter.drawRoundedRect(rect(), 9, 9);
}

// ---------------------------------------------------------------- the result panel

YesNoWidget::YesNoWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("yesNoResults"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 0, 1);
    row->setSpacing(1);
    // Both lambdas below are used only inside this constructor, so capturing this local font by
    // reference holds.
    const QFont labelFont(font().family(), 10);
    auto icon = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setPixmap(
            QPixmap(QString::fromLatin1(name)).scaled(18, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        label->setFixedSize(18, 16);
        return label;
    };
    auto label = [this, &labelFont](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFont(labelFont);
        // Readable on the panel's own dark fill.
        l->setStyleSheet(QStringLiteral("color:white;"));
        return l;
    };
    m_yesIcon = icon(":/sharedWidgets/YesOn.png");
    m_yesLabel = label(RoomWidget::tr("Yes"));
    m_yesResult = label(QStringLiteral("(0) 0%"));
    m_noIcon = icon(":/sharedWidgets/noOn.png");
    m_noLabel = label(RoomWidget::tr("No"));
    m_noResult = label(QStringLiteral("(0) 0%"));
    // Kept in a member because applyScaleFactor resizes it later; the row layout owns it once it
    // is added.
    m_spacer = new QSpacerItem(10, 5, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addWidget(m_yesIcon);
    row->addWidget(m_yesLabel);
    row->addSpacing(3);
    row->addWidget(m_yesResult);
    row->addItem(m_spacer);
    row->addWidget(m_noIcon);
    row->addWidget(m_noLabel);
    row->addSpacing(3);
    row->addWidget(m_noResult);
    row->addStretch(1);
    m_resetButton = smallButton(this, ":sharedWidgets/wbErase.png", RoomWidget::tr("Reset Yes/No poll"));
    m_resetButton->setFixedSize(20, 20);
    m_closeButton = smallButton(this, kCloseIcon, RoomWidget::tr("Close"));
    m_closeButton->setFixedSize(20, 20);
    row->addWidget(m_resetButton);
    row->addWidget(m_closeButton);
    // Hidden until setManageButtonsVisible shows them. Their clicks are not connected in this
    // class; callers reach the buttons through the accessors.
    m_resetButton->hide();
    m_closeButton->hide();
}

void YesNoWidget::setResults(int yes, int no, int people)
{
    // Returns before any division by zero, and leaves the panel's visibility alone.
    if (people == 0) {
        m_yesResult->setText(QStringLiteral("(0) 0%"));
        m_noResult->setText(QStringLiteral("(0) 0%"));
        return;
    }
    m_yesResult->setText(resultText(yes, people));
    m_noResult->setText(resultText(no, people));
    // Only ever shows the panel: when both counts fall back to 0, an open panel stays open.
    if (yes > 0 || no > 0)
        setVisible(true);
}

void YesNoWidget::setManageButtonsVisible(bool visible)
{
    m_resetButton->setVisible(visible);
    m_closeButton->setVisible(visible);
}

void YesNoWidget::applyScaleFactor(double scale)
{
    const int h = QFontMetrics(m_yesLabel->font()).height();
    for (QLabel* icon : { m_yesIcon, m_noIcon }) {
        const QString name = icon == m_yesIcon ? QStringLiteral(":/sharedWidgets/YesOn.png")
                                               : QStringLiteral(":/sharedWidgets/noOn.png");
        // Loaded afresh from the resource on each call, so quality is not lost by scaling an
        // already scaled picture. The width follows the picture's own proportions here, unlike the
        // fixed 18 by 16 of the constructor.
        const QPixmap picture = QPixmap(name).scaledToHeight(h, Qt::SmoothTransformation);
        icon->setPixmap(picture);
        icon->setFixedSize(picture.size());
    }
    const int icon = qRound(16 * scale);
    for (QToolButton* b : { m_resetButton, m_closeButton }) {
        b->setFixedSize(h, h);
        b->setIconSize(QSize(icon, icon));
    }
    // A spacer's new size takes effect only once its layout is invalidated, hence the call below.
    // At factor 1.5 the gap is 15 wide.
    m_spacer->changeSize(qRound(10 * scale), qRound(5 * scale), QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (layout())
        layout()->invalidate();
}

void YesNoWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(18, 40, 85));
}
