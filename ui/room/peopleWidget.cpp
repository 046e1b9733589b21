// The people pane, the people list and the compact people view of a room window.
#include "ui/room/peopleWidget.h"
#include "ui/room/yesNoWidget.h"

#include "protocol/roomRoles.h"
#include "ui/room/roomWidget.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Rounds to the nearest pixel, with halves going away from zero: 155 at scale 1.5 is 232.5 and
// gives 233.
int scaled(double size, double s)
{
    return int(std::lround(size * s));
}

// The 8 extra pixels are room beside the icon: a 20 pixel wide pixmap gives a column of 28.
int iconColumn(const QPixmap& icon, int fallback)
{
    return icon.isNull() ? fallback : icon.width() + 8;
}

// The for-all check boxes' indicator style, sized at its two placeholders.
const char* const kForAllBoxStyle
    = "QCheckBox::indicator { width: %0px; height: %1px;}                         QCheckBox::indicator:checked{image: "
      "url(:sharedWidgets/check3.png);}                        QCheckBox::indicator:unchecked{image: "
      "url(:sharedWidgets/chkboxOn.png);}";

} // namespace

PeopleColumnWidths PeopleColumnWidths::forIcons(const RoomPeople::Icons& icons, bool dark)
{
    PeopleColumnWidths w;
    w.mic = iconColumn(dark ? icons.mutedDark : icons.mutedLight, 27);
    // This column is sized for the wider of two icons. With widths of 18 and 22 it becomes 30; a
    // missing icon counts as 0, so the fallback of 27 applies only when both are missing.
    const int hand
        = std::max(icons.handUp.isNull() ? 0 : icons.handUp.width(), icons.away.isNull() ? 0 : icons.away.width());
    w.hand = hand > 0 ? hand + 8 : 27;
    // From here on one icon of the set stands for each column, so a wider icon elsewhere in the
    // set does not widen it.
    w.vote = iconColumn(icons.yes, 40);
    w.speaking = iconColumn(icons.speaking, 35);
    w.camera = iconColumn(icons.cameraOn, 35);
    w.role = iconColumn(icons.micAllowed, 35);
    return w;
}

// The name column gets what the fixed columns leave, within limits. With fixed 200 at scale 1 the
// list may be 365 to 460 wide. A list of 400 gives the name 200; a list of 300 would leave 100,
// which is raised to 155; a list of 600 counts as 460 and gives 260, the upper name limit plus the
// 10 spare pixels.
PeopleNameColumn PeopleNameColumn::compute(int fixed, int listWidth, double scale)
{
    PeopleNameColumn c;
    const int nameMin = scaled(155, scale);
    const int nameMax = scaled(250, scale);
    c.listMaximum = fixed + 10 + nameMax;
    const int available = std::min(listWidth, c.listMaximum);
    c.width = std::max(available - fixed, nameMin);
    c.listMinimum = fixed + 10 + nameMin;
    return c;
}

// ---------------------------------------------------------------- the people list

RoomPeopleList::RoomPeopleList(RoomWidget* room, QWidget* parent)
    : QTableView(parent)
    , m_room(room)
{
    setModel(room->peopleModel());
    setAccessibleDescription(QStringLiteral("People list"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(24);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QTableView::item{ padding-left: 4px; padding-right: 4px;}"));
    QFont f = font();
    f.setPointSize(11);
    setFont(f);
    // RoomPeopleWidget::updateIconSize uses the same two sizes, so change them together.
    const int icon = room->showFaces() ? 50 : 20;
    setIconSize(QSize(icon, icon));
}

// Switching a column changes the fixed width that sizeColumns adds up, but the name column and the
// list's width limits follow only at the next resizeColumns.
void RoomPeopleList::setRoleColumnShown(bool shown)
{
    m_roleColumnShown = shown;
    setColumnHidden(PeopleRole, !shown);
}

void RoomPeopleList::setVoteColumnShown(bool shown)
{
    m_voteColumnShown = shown;
    setColumnHidden(PeopleVote, !shown);
}

void RoomPeopleList::setUpColumns()
{
    sizeColumns(true);
}

void RoomPeopleList::resizeColumns()
{
    sizeColumns(false);
}

// Both public sizing calls and every resize end here. The icon columns are laid out only when
// needed; the name column and the list's limits are worked out on each pass.
void RoomPeopleList::sizeColumns(bool setUpFirst)
{
    if (!model())
        return;
    const double s = m_room->scaleFactor();
    // Without an explicit set-up, the icon widths are applied only while the mic column is wider
    // than 60 scaled pixels, as a column of 100 would be at scale 1.
    if (setUpFirst || scaled(60, s) < columnWidth(PeopleMic)) {
        const PeopleColumnWidths w = PeopleColumnWidths::forIcons(
            m_testIcons ? *m_testIcons : m_room->people().icons(), m_room->people().darkTheme());
        // The scale is not applied to these widths: they come from the pixmaps or are plain pixel
        // counts.
        setColumnWidth(PeopleMic, w.mic);
        setColumnWidth(PeopleHand, w.hand);
        setColumnWidth(PeopleVote, w.vote);
        setColumnWidth(PeopleSpeaking, w.speaking);
        setColumnWidth(PeopleVideo, w.camera);
        setColumnWidth(PeopleRole, w.role);
        setColumnWidth(PeopleNetwork, 26);
        for (int c = PeopleProxyPing; c <= PeopleTotalRecv; ++c)
            setColumnWidth(c, 80);
        // The vote and role columns come back only with their own switches.
        for (int c = PeopleVote; c <= PeopleCodecs; ++c)
            if (c == PeopleVote || c >= PeopleRole)
                setColumnHidden(c, true);
    }
    // A visible scroll bar takes its width from inside the list, so it counts as fixed.
    int fixed = verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0;
    // With the fallback widths and the vote and role columns hidden this adds 27 + 27 + 35 + 35 =
    // 124, which at scale 1 limits the list to between 289 and 384 pixels.
    for (int c = PeopleMic; c <= PeopleRole; ++c)
        if (!isColumnHidden(c))
            fixed += columnWidth(c);
    const PeopleNameColumn name = PeopleNameColumn::compute(fixed, width(), s);
    setColumnWidth(PeopleName, name.width);
    // A new limit can change the list's width at once, and resizeEvent then runs this method
    // again. The limits depend on the fixed columns and the scale, not on the list's width, so the
    // nested pass arrives at the same limits while the fixed columns stay the same.
    setMinimumWidth(name.listMinimum);
    setMaximumWidth(name.listMaximum);
}

void RoomPeopleList::resizeEvent(QResizeEvent* event)
{
    // The base class goes first because it lays out the scroll bars, and sizeColumns reads whether
    // the vertical one is visible.
    QTableView::resizeEvent(event);
    sizeColumns(false);
}

void RoomPeopleList::contextMenuEvent(QContextMenuEvent* event)
{
    m_room->peopleContextMenu(indexAt(event->pos()));
    // Accepting keeps the event from going on to the pane, whose own handler would ask for a menu
    // on the current row.
    event->accept();
}

// ---------------------------------------------------------------- the compact view

PeopleView::PeopleView(RoomWidget* room, QWidget* parent)
    : QListView(parent)
    , m_room(room)
{
    // A list view draws a single model column, column 0 by default, so none of the table's column
    // sizing applies here.
    setModel(room->peopleModel());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
}

void PeopleView::contextMenuEvent(QContextMenuEvent* event)
{
    m_room->peopleContextMenu(indexAt(event->pos()));
    event->accept();
}

// ---------------------------------------------------------------- the pane

RoomPeopleWidget::RoomPeopleWidget(RoomWidget* room)
    : QWidget(room)
    , m_room(room)
{
    setObjectName(QStringLiteral("peoplePane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_headerRow = new QWidget(this);
    auto* header = new QHBoxLayout(m_headerRow);
    header->setContentsMargins(5, 1, 2, 1);
    header->setSpacing(3);
    m_peopleLabel = new QLabel(m_headerRow);
    QFont labelFont(font().family(), 10);
    labelFont.setWeight(63);
    m_peopleLabel->setFont(labelFont);
    header->addWidget(m_peopleLabel);
    header->addStretch(1);
    m_toolsButton = new QPushButton(m_headerRow);
    m_toolsButton->setObjectName(QStringLiteral("peopleToolsButton"));
    m_toolsButton->setFlat(true);
    m_toolsButton->setAccessibleName(RoomWidget::tr("Tools to manage people and room features"));
    m_toolsButton->setToolTip(RoomWidget::tr("Tools to manage people and room features"));
    m_toolsButton->setFocusPolicy(Qt::StrongFocus);
    header->addWidget(m_toolsButton);
    layout->addWidget(m_headerRow);

    m_forAllRow = new QWidget(this);
    auto* forAll = new QHBoxLayout(m_forAllRow);
    forAll->setContentsMargins(1, 0, 0, 0);
    forAll->setSpacing(5);
    m_forAllLabel = new QLabel(RoomWidget::tr("For all:"), m_forAllRow);
    m_forAllLabel->setFont(QFont(font().family(), 10));
    forAll->addWidget(m_forAllLabel);
    m_micForAll = new QCheckBox(RoomWidget::tr("Microphone"), m_forAllRow);
    m_micForAll->setToolTip(RoomWidget::tr("Enable/disable microphones for all participants"));
    m_micForAll->setAccessibleName(RoomWidget::tr("Enable/disable microphones for all participants"));
    m_videoForAll = new QCheckBox(RoomWidget::tr("Video"), m_forAllRow);
    m_videoForAll->setToolTip(RoomWidget::tr("Enable/disable video for all participants"));
    m_videoForAll->setAccessibleName(RoomWidget::tr("Enable/disable video for all participants"));
    forAll->addWidget(m_micForAll);
    forAll->addWidget(m_videoForAll);
    forAll->addStretch(1);
    layout->addWidget(m_forAllRow);

    m_list = new RoomPeopleList(room, this);
    // Only the list has a stretch factor, so it takes the height that the fixed-height rows above
    // leave.
    layout->addWidget(m_list, 1);
    setMinimumHeight(100);

    connect(m_toolsButton, &QPushButton::clicked, room, &RoomWidget::onPeopleTools);
    // Unlike clicked, stateChanged also fires when code changes the box, so setting a box to
    // mirror the room's state reaches the room as well unless its signals are blocked.
    connect(m_micForAll, &QCheckBox::stateChanged, this, &RoomPeopleWidget::onAudioForAllCheckBox);
    connect(m_videoForAll, &QCheckBox::stateChanged, this, &RoomPeopleWidget::onVideoForAllCheckBox);
    setCapacity(room->capacity());
    // Needs the rows, boxes and list built above, so the sizing comes after them.
    applyScaleFactor();
    updateCount();
    showForAllRow(room->sessionKind() != SessionKindPrivateCall);
}

void RoomPeopleWidget::setCapacity(uint32_t capacity)
{
    m_peopleLabel->setToolTip(RoomWidget::tr("Maximum: %0").arg(capacity));
}

// This class does not listen to the model: the count and the row heights stay as they were until
// this is called.
void RoomPeopleWidget::updateCount()
{
    m_peopleLabel->setText(RoomWidget::tr("People: %1").arg(m_room->userCount()));
    resizePeople();
}

void RoomPeopleWidget::showForAllRow(bool show)
{
    m_forAllRow->setVisible(show);
}

// The widget starts hidden until showYesNo. Null only clears the pointer, after which showYesNo
// switches the vote column alone.
void RoomPeopleWidget::setYesNoWidget(QWidget* widget)
{
    m_yesNo = widget;
    if (!widget)
        return;
    // Index 1 is just below the header row and pushes the for-all row down. The cast relies on the
    // constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, widget);
    widget->hide();
}

void RoomPeopleWidget::showYesNo(bool show)
{
    if (m_yesNo)
        m_yesNo->setVisible(show);
    m_list->setVoteColumnShown(show);
    // Comes after the switch, since only visible columns count as fixed. In a list of 350 at scale
    // 1, a 40 pixel vote column raises the fixed width from 124 to 164 and narrows the name from
    // 226 to 186.
    m_list->resizeColumns();
}

void RoomPeopleWidget::updateIconSize()
{
    const int icon = m_room->showFaces() ? 50 : 20;
    // The rows keep their heights until resizePeople measures them again.
    m_list->setIconSize(QSize(icon, icon));
}

void RoomPeopleWidget::resizePeople()
{
    // Columns go first because the height of wrapped text depends on the column width.
    m_list->resizeColumns();
    m_list->resizeRowsToContents();
}

QModelIndex RoomPeopleWidget::currentIndex() const
{
    return m_list->currentIndex();
}

void RoomPeopleWidget::onAudioForAllCheckBox(int state)
{
    m_room->audioForAllBoxChanged(state == Qt::Checked);
}

void RoomPeopleWidget::onVideoForAllCheckBox(int state)
{
    m_room->videoForAllBoxChanged(state == Qt::Checked);
}

void RoomPeopleWidget::onAudioForAllClicked()
{
    m_room->onAudioForAllClicked();
}

void RoomPeopleWidget::onVideoForAllClicked()
{
    m_room->onVideoForAllClicked();
}

// Takes both the scale and the theme from the room, so it has to run again after either changes.
void RoomPeopleWidget::applyScaleFactor()
{
    const double s = m_room->scaleFactor();
    m_toolsButton->setIcon(QIcon(m_room->darkTheme() ? QStringLiteral(":sharedWidgets/menu_ics.png")
                                                     : QStringLiteral(":sharedWidgets/images/more_gray.png")));
    m_toolsButton->setIconSize(QSize(scaled(24, s), scaled(24, s)));
    // At scale 1 the 28 pixel button and the header's 1 pixel margins above and below exactly fill
    // the 30 pixel row.
    m_toolsButton->setFixedSize(scaled(28, s), scaled(28, s));
    m_headerRow->setFixedHeight(scaled(30, s));
    m_forAllRow->setFixedHeight(scaled(30, s));
    const int box = scaled(22, s);
    // Each arg call fills the lowest-numbered placeholder left, so the width goes in first and
    // then the height: 22 each at scale 1, 33 at 1.5.
    const QString style = QString::fromLatin1(kForAllBoxStyle).arg(box).arg(box);
    m_micForAll->setStyleSheet(style);
    m_videoForAll->setStyleSheet(style);
    // The cast gives null without an answers widget and also for a widget of another class, which
    // then is not scaled.
    if (auto* yesNo = qobject_cast<YesNoWidget*>(m_yesNo))
        yesNo->applyScaleFactor(s);
    // A full set-up is needed because resizeColumns skips the icon widths once the mic column is
    // narrow.
    m_list->setUpColumns();
    resizePeople();
    // Limits the pane to 100 pixels more than the list, keeping its position and height. With a
    // list of 384, a pane of 500 shrinks to 484, and one of 484 stays.
    if (width() >= m_list->width() + 101)
        setGeometry(QRect(pos(), QSize(m_list->width() + 100, height())));
}

void RoomPeopleWidget::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
}

void RoomPeopleWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Outside the list there is no row under the mouse, so the menu is for the list's current row;
    // the index is invalid when there is none.
    m_room->peopleContextMenu(m_list->currentIndex());
    event->accept();
}
