/*
 * Runs a non-modal window for browsing a room's events, creating or editing one, copying keys and
 * entering the room. MeetingEventTable fills a QStandardItemModel from the manager's records and
 * keeps the event id on the first cell of a row; the dialog reads ids back from there and looks
 * the record up again when it needs it. Table clicks, selectEvent and the context menu all pass
 * through onEventClicked, which sets m_selectedEvent, decides on the enter buttons and loads the
 * editor. The table stays empty until refreshEvents is called.
 */
#include "ui/rooms/meetingEventDlg.h"

#include "base/globals.h"
#include "base/serverTexts.h"
#include "base/vutil.h"
#include "protocol/mgrApiTypes.h"
#include "store/permissionIds.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/rooms/editEventWidget.h"
#include "ui/rooms/meetingEventText.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTextStream>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kCopyIconWidth = 19;
constexpr int kCopyIconHeight = 25;
constexpr int kDeleteIconSize = 16;
// Added to both the width and the height sum in sizeHint, after scaling for the screen.
constexpr int kSizeHintMargin = 75;
constexpr int kLineFontPoints = 12;
constexpr int kSecondsPerMinute = 60;

// The capacity an event shows: the ordered one (a signed 16-bit value), else the room's.
int shownCapacity(const EventRecord& event, const MgrModel& model)
{
    // Only the low 16 bits count, read as signed: 50 is shown as 50, while 0 or 0xFFFF (read as
    // -1) falls back to the room's capacity.
    const int ordered = int16_t(event.flags);
    return ordered > 0 ? ordered : model.roomCapacity(event.roomId);
}

uint32_t secondsSince1970(const QDateTime& when)
{
    // Epoch seconds do not depend on the time zone, so event times in UTC and a local now()
    // compare directly. Milliseconds are dropped.
    return uint32_t(when.toSecsSinceEpoch());
}

// Made with its parent: the size hint reads the Delete button's height, also while it is hidden.
QToolButton* toolButton(
    QWidget* parent, const QString& text, const QString& icon, const QSize& iconSize, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(QIcon(icon));
    button->setIconSize(iconSize);
    button->setToolTip(tip);
    button->setAccessibleName(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// ---- The table ----

MeetingEventTable::MeetingEventTable(MgrModel* manager, uint64_t roomId, MeetingEventDlg* dialog)
    : QTableView(dialog)
    , m_manager(manager)
    , m_roomId(roomId)
    , m_dialog(dialog)
    , m_model(new QStandardItemModel(this))
{
    // The model is a child of the table and starts empty; refresh() fills it.
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cells are selected one at a time rather than whole rows, because the copy actions depend on
    // which key column the current cell lies in.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
}

QString MeetingEventTable::timeText(const QDateTime& when) const
{
    // An event time that falls on the current day shows the hour alone, such as 14:30 or 02:30 pm;
    // other days get the date too. The day comes from the dialog's clock, so it follows setClock.
    if (when.date() == m_dialog->now().date())
        return when.toString(m_dialog->is24Hour() ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm ap"));
    return when.toString(m_dialog->tableFormat());
}

// Rebuilds the rows from the manager's list. The model reset also drops the view's current cell,
// so copying, deleting and entering need a new click afterwards.
void MeetingEventTable::refresh()
{
    // clear() removes the columns and header labels along with the rows, so both are set again
    // before any row is added.
    m_model->clear();
    m_model->setColumnCount(kColumns);
    m_model->setHorizontalHeaderLabels({ MeetingEventDlg::tr("Event"), MeetingEventDlg::tr("Start"),
        MeetingEventDlg::tr("End"), MeetingEventDlg::tr("Presenter key"), MeetingEventDlg::tr("Participant key"),
        MeetingEventDlg::tr("Capacity") });
    for (int i = 0; i < m_manager->eventCount(); ++i) {
        const EventRecord* event = m_manager->eventAt(i);
        // A table made with room id 0 lists the events of all rooms. Empty slots in the manager's
        // list are skipped.
        if (!event || (m_roomId != 0 && event->roomId != m_roomId))
            continue;
        QList<QStandardItem*> row;
        auto* name = new QStandardItem(event->title);
        // The id is stored on this item alone; code that starts from another column must go to
        // EventColumn of the same row to find it.
        name->setData(QVariant::fromValue<qulonglong>(event->eventId), kEventIdRole);
        row << name;
        row << new QStandardItem(timeText(fileTimeToDateTime(event->start).toLocalTime()));
        row << new QStandardItem(timeText(fileTimeToDateTime(event->end).toLocalTime()));
        QString presenter;
        QString participant;
        // Each property's first half is the key. Those that start with MEH fill the presenter
        // column and the others the participant column; with several of one kind, the last one is
        // shown.
        for (const auto& pair : event->properties) {
            // The table takes any case of the presenter prefix.
            if (pair.first.startsWith(QLatin1String("MEH"), Qt::CaseInsensitive))
                presenter = pair.first;
            else
                participant = pair.first;
        }
        // A null entry keeps the later columns in their places. Without it a missing presenter key
        // would shift the participant key and the capacity to the left.
        row << (presenter.isEmpty() ? nullptr : new QStandardItem(presenter));
        row << (participant.isEmpty() ? nullptr : new QStandardItem(participant));
        row << new QStandardItem(QString::number(shownCapacity(*event, *m_manager)));
        // The row count before the insert is the index of the new last row, so the manager's order
        // is kept. Null entries leave their cells without an item.
        const int r = m_model->rowCount();
        m_model->insertRow(r);
        for (int c = 0; c < row.size(); ++c)
            if (row.at(c))
                m_model->setItem(r, c, row.at(c));
    }
    // The order matters: the first call sets the mode of every section, and the second then lets
    // the event title take the width that is left.
    if (horizontalHeader()->count() > 0) {
        horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        horizontalHeader()->setSectionResizeMode(EventColumn, QHeaderView::Stretch);
    }
}

void MeetingEventTable::keyPressEvent(QKeyEvent* event)
{
    // Copies the text of whatever cell is current, including titles and times, whereas the Copy
    // button accepts only the key columns.
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        QApplication::clipboard()->setText(currentIndex().data(Qt::DisplayRole).toString());
        return;
    }
    QTableView::keyPressEvent(event);
}

void MeetingEventTable::contextMenuEvent(QContextMenuEvent* event)
{
    // A scroll area delivers this position in viewport coordinates, which is what indexAt expects.
    // A click beside the rows opens no menu.
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    // The click may be on any column, but only the event cell carries the id.
    const QStandardItem* item = m_model->item(index.row(), EventColumn);
    if (!item)
        return;
    m_dialog->showEventMenu(item->data(kEventIdRole).toULongLong());
}

// ---- The dialog ----

MeetingEventDlg::MeetingEventDlg(
    uint64_t roomId, const QString& roomName, int maxCapacity, MgrModel* manager, QWidget* parent)
    : BaseDialog(parent)
    , m_roomId(roomId)
    , m_roomName(roomName)
    , m_maxCapacity(maxCapacity)
    , m_manager(manager)
    , m_pane(parent)
{
    const QLocale locale;
    // A long time format with an AM/PM marker, such as "h:mm:ss AP", contains a p and means a
    // 12-hour clock; "HH:mm:ss" has none and means 24 hours.
    m_24Hour = !locale.timeFormat(QLocale::LongFormat).contains(QLatin1Char('p'), Qt::CaseInsensitive);
    // Only a short date format that begins with the month counts as month-first. Both dd.MM.yy and
    // yyyy-MM-dd give the day-first table format.
    m_dayFirst = !locale.dateFormat(QLocale::ShortFormat).startsWith(QLatin1Char('M'), Qt::CaseInsensitive);
    // With the suffix added below, a month-first locale with a 12-hour clock ends up with
    // "MM/dd/yy hh:mm ap". The ap part also makes Qt count hh from 01 to 12.
    m_tableFormat = m_dayFirst ? QStringLiteral("dd/MM/yy hh:mm") : QStringLiteral("MM/dd/yy hh:mm");
    if (!m_24Hour)
        m_tableFormat += QStringLiteral(" ap");
    m_longDateFormat = locale.dateFormat(QLocale::LongFormat);

    setTitle(roomName + QStringLiteral(": ") + tr("Events"));
    const RoomItem* item = m_manager->findRoomItem(roomId);
    // Read once, when the dialog is built; a room the manager does not know counts as not
    // permitted. The context menu asks the room item again instead of using this value.
    m_maySchedule = item && item->hasPermission(RoomPermission::ScheduleEvents);

    // Left column: date panel, editor, enter buttons.
    m_datePanel = new QWidget;
    auto* dateLayout = new QVBoxLayout(m_datePanel);
    dateLayout->addWidget(new QLabel);
    m_dayLabel = new QLabel;
    m_dayLabel->setStyleSheet(QStringLiteral("font-size: 48pt"));
    dateLayout->addWidget(m_dayLabel);
    dateLayout->addStretch();
    m_longDateLabel = new QLabel;
    dateLayout->addWidget(m_longDateLabel);
    m_note = new QLabel(tr("NOTE: Optional Event Services (facilitation and recording) must be ordered 3 full "
                           "business days in advance, so please allow for this when scheduling events."));
    m_note->setWordWrap(true);
    m_note->setProperty("textType", QStringLiteral("small"));
    dateLayout->addWidget(m_note);

    // The editor and the date panel share the left column. The code shows one and hides the other,
    // starting with the date panel.
    m_editor = new EditEventWidget(roomId, roomName, manager, this);
    m_editor->hide();

    m_enterPresenter = new QPushButton(QIcon(QStringLiteral(":sharedWidgets/presenter.png")), tr("Enter as presenter"));
    m_enterParticipant = new QPushButton(tr("Enter as participant"));
    // Both buttons stay hidden until onEventClicked finds an event that can be entered now. A
    // translated label of 31 or more characters gets the smaller font; the English ones are
    // shorter.
    for (QPushButton* button : { m_enterPresenter, m_enterParticipant }) {
        if (button->text().size() > kLongButtonText)
            button->setStyleSheet(QStringLiteral("QPushButton { font-size: 10px; } "));
        button->setToolTip(button->text());
        button->setAccessibleName(button->text());
        button->hide();
    }
    auto* enterRow = new QHBoxLayout;
    enterRow->addStretch();
    enterRow->addWidget(m_enterPresenter);
    enterRow->addWidget(m_enterParticipant);
    enterRow->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(m_datePanel);
    left->addWidget(m_editor);
    left->addStretch();
    left->addLayout(enterRow);

    // Right column: calendar and "Create event".
    m_calendar = new QCalendarWidget;
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // No clock can have been set yet, so this day comes from the system clock. The calendar then
    // offers today and the 365 days after it.
    const QDate today = now().date();
    m_calendar->setDateRange(today, today.addDays(kDaysAhead));
    m_create = new QPushButton(QIcon(QStringLiteral(":sharedWidgets/plus.png")), tr("Create event"));
    m_create->setToolTip(m_create->text());
    m_create->setAccessibleName(m_create->text());
    // Push buttons in a QDialog are auto-default, so without this the Enter key could press the
    // button and open a new event.
    m_create->setAutoDefault(false);
    auto* right = new QVBoxLayout;
    right->addWidget(m_calendar);
    right->addWidget(m_create);
    right->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 0);

    // The table gets the dialog as its parent and also as the source of the clock and the time
    // formats.
    m_table = new MeetingEventTable(manager, roomId, this);

    m_copy = toolButton(mainWidget(), tr("Copy"), QStringLiteral(":sharedWidgets/copy.png"),
        QSize(kCopyIconWidth, kCopyIconHeight), tr("Copy selected key to clipboard"));
    m_copyUrl = toolButton(mainWidget(), tr("Copy URL"), QStringLiteral(":sharedWidgets/copyLink.png"),
        QSize(kCopyIconWidth, kCopyIconHeight), tr("Copy the attend URL for the selected key to clipboard"));
    m_delete = toolButton(mainWidget(), tr("Delete"), QStringLiteral(":sharedWidgets/deleteItem.png"),
        QSize(kDeleteIconSize, kDeleteIconSize), tr("Delete selected event"));
    auto* tools = new QHBoxLayout;
    tools->addStretch();
    tools->addWidget(m_copy);
    tools->addWidget(m_copyUrl);
    tools->addWidget(m_delete);
    tools->addStretch();

    m_help = new QToolButton(mainWidget());
    m_help->setProperty("action", QStringLiteral("help"));
    m_help->setToolTip(tr("Help for events"));
    m_help->setAccessibleName(tr("Help for events"));
    m_help->setAutoRaise(true);
    auto* helpRow = new QHBoxLayout;
    helpRow->addStretch();
    helpRow->addWidget(m_help);

    auto* layout = new QVBoxLayout(mainWidget());
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addLayout(tools);
    layout->addLayout(helpRow);

    m_helpUrl = clientUrl(QStringLiteral("HelpEvents"));

    // A click and the keyboard's Enter arrive as different signals. A double click can send both,
    // which only sets the same day again.
    connect(m_calendar, &QCalendarWidget::clicked, this, &MeetingEventDlg::onDateSelected);
    connect(m_calendar, &QCalendarWidget::activated, this, &MeetingEventDlg::onDateSelected);
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &MeetingEventDlg::onMonthChanged);
    connect(m_table, &QTableView::clicked, this, &MeetingEventDlg::onEventClicked);
    connect(m_create, &QPushButton::clicked, this, &MeetingEventDlg::onCreateEvent);
    connect(m_enterPresenter, &QPushButton::clicked, this, &MeetingEventDlg::onEnterAsPresenter);
    connect(m_enterParticipant, &QPushButton::clicked, this, &MeetingEventDlg::onEnterAsParticipant);
    connect(m_copy, &QToolButton::clicked, this, &MeetingEventDlg::onCopyKey);
    connect(m_copyUrl, &QToolButton::clicked, this, &MeetingEventDlg::onCopyLink);
    connect(m_delete, &QToolButton::clicked, this, &MeetingEventDlg::onDelete);
    connect(m_help, &QToolButton::clicked, this, &MeetingEventDlg::onHelpButton);

    setMinimumSize(kMinWidth, kMinHeight);
    resize(kFirstWidth, kFirstHeight);
    // Fills the labels and gives the editor a date. The editor and the calendar must exist before
    // this call.
    onDateSelected(today);
    m_enterEnabled = false;
    // The table has no rows yet. refreshEvents enables these buttons once it does.
    m_copy->setEnabled(false);
    m_copyUrl->setEnabled(false);
    m_delete->setEnabled(false);
    // The note about ordering services appears only in a dialog that was given a positive maximum
    // capacity.
    if (m_maxCapacity <= 0)
        m_note->hide();
    if (!m_maySchedule) {
        m_create->hide();
        m_delete->hide();
    }
    setSizeGripEnabled(true);
    setModal(false);
    // Shown first: the tool buttons have their laid-out heights only then.
    show();
    adjustToContents();
}

// Called after the editor is shown. As sizeHint never goes below the current size, this can
// enlarge the window but not shrink it.
void MeetingEventDlg::adjustToContents()
{
    resize(sizeHint());
}

QSize MeetingEventDlg::sizeHint() const
{
    const QScreen* s = screen();
    // The larger of the current width and the needed one. With an editor of 420, a calendar of 260
    // and a margin of 75 the need is 755, so a window of 800 keeps its width; an editor of 560
    // raises the need to 895 and the window grows.
    const int width = std::max(
        this->width(), m_editor->sizeHint().width() + m_calendar->sizeHint().width() + uiScaled(kSizeHintMargin, s));
    const QFontMetrics line(QFont(defaultFontFamily(), kLineFontPoints));
    // Adds up the parts that stand above each other: calendar, create button, table, tool row,
    // help row and one text line. The two tool buttons give their real height and not a hint, so
    // they must have been laid out.
    const int height = std::max(this->height(),
        m_calendar->sizeHint().height() + m_create->sizeHint().height() + m_table->sizeHint().height()
            + m_delete->height() + m_help->height() + line.height() + uiScaled(kSizeHintMargin, s));
    return QSize(width, height);
}

void MeetingEventDlg::closeEvent(QCloseEvent* event)
{
    // Listeners hear of the close before BaseDialog acts on the event.
    emit eventsDlgClosed();
    BaseDialog::closeEvent(event);
}

void MeetingEventDlg::showNotice(const QString& text)
{
    // The pointer is not kept: callers go on at once and read no answer from the notice.
    new VDialog(nullptr, nullptr, gFullProductName, text, nullptr, true);
}

QStandardItem* MeetingEventDlg::eventItemOfRow(int row) const
{
    // Gives null for a row that does not exist, so callers test the result before they read the
    // id.
    return m_table->eventModel()->item(row, MeetingEventTable::EventColumn);
}

// Called when the manager's event list has changed. The table is rebuilt first, because the tool
// buttons depend on the new row count.
void MeetingEventDlg::refreshEvents()
{
    m_table->refresh();
    const bool any = m_table->eventModel()->rowCount() > 0;
    m_copy->setEnabled(any);
    m_copyUrl->setEnabled(any);
    m_delete->setEnabled(any);
    // The new list counts as the answer to a change that was sent, so the editor closes. Without
    // the flag an unrelated update leaves an open editor alone.
    if (m_awaitingReply)
        onEditClose();
}

void MeetingEventDlg::selectEvent(uint64_t eventId)
{
    // Goes the same way as a click on the row, so the editor and the enter buttons follow. An id
    // that is not in the table changes nothing.
    for (int row = 0; row < m_table->eventModel()->rowCount(); ++row) {
        const QStandardItem* item = eventItemOfRow(row);
        if (item && item->data(MeetingEventTable::kEventIdRole).toULongLong() == eventId) {
            onEventClicked(m_table->eventModel()->index(row, 0));
            return;
        }
    }
}

// Keeps the labels and the editor on the same day. A day chosen while the editor is hidden is
// remembered in m_datePicked, and onCreateEvent then uses it; with the editor open the choice only
// changes the editor's dates.
void MeetingEventDlg::onDateSelected(const QDate& date)
{
    m_dayLabel->setText(date.toString(QStringLiteral(" d")));
    m_longDateLabel->setText(QLocale().toString(date, m_longDateFormat));
    m_editor->setDates(date);
    if (!m_editor->isVisible())
        m_datePicked = true;
}

void MeetingEventDlg::onMonthChanged(int year, int month)
{
    // setSelectedDate emits neither clicked nor activated, so onDateSelected is called by hand.
    // Without it the labels and the editor would stay on the old day after a page turn.
    const QDate first(year, month, 1);
    m_calendar->setSelectedDate(first);
    onDateSelected(first);
}

void MeetingEventDlg::onCreateEvent()
{
    // Swaps the date panel for an empty editor. If no day was picked since the last editor use,
    // the calendar goes back to today first, so that a day left from an earlier event is not taken
    // over.
    m_datePanel->hide();
    if (!m_datePicked)
        m_calendar->setSelectedDate(now().date());
    m_editor->newEvent(m_calendar->selectedDate());
    m_editor->show();
    // The pick is used up; the next new event starts from today unless a day is chosen again.
    m_datePicked = false;
    adjustToContents();
}

void MeetingEventDlg::onEventClicked(const QModelIndex& index)
{
    // Entering is switched off before the early returns, so a click that finds no event cannot
    // leave the buttons of the previous one on screen.
    m_enterPresenter->hide();
    m_enterParticipant->hide();
    m_enterEnabled = false;
    if (!index.isValid() || !index.model())
        return;
    const QStandardItem* item = eventItemOfRow(index.row());
    if (!item)
        return;
    // This is the id that onDelete, onDeleteYes and the context menu act on later.
    m_selectedEvent = item->data(MeetingEventTable::kEventIdRole).toULongLong();
    const EventRecord* event = m_manager->findEvent(m_selectedEvent);
    if (!event)
        return;
    // Entry opens some minutes before the start and closes at the end, both limits included. With
    // a lead of 15 minutes and an event from 10:00 to 11:00, entryStart is 900 seconds before
    // 10:00: the buttons appear from 09:45:00 to 11:00:00, but not at 09:44:59.
    const uint32_t lead = uint32_t(m_manager->eventLeadMinutes()) * kSecondsPerMinute;
    const uint32_t entryStart = secondsSince1970(fileTimeToDateTime(event->start)) - lead;
    const uint32_t end = secondsSince1970(fileTimeToDateTime(event->end));
    const uint32_t current = secondsSince1970(now());
    if (entryStart <= current && current <= end) {
        m_enterPresenter->show();
        m_enterParticipant->show();
        m_enterEnabled = true;
    }
    m_datePanel->hide();
    // The last argument is true only while the entry start is more than 259200 seconds, or 72
    // hours, away; exactly 72 hours gives false. The signed 64-bit values keep the subtraction
    // from wrapping.
    m_editor->loadEvent(*event, !m_maySchedule, int64_t(entryStart) - kServicesLeadSeconds > int64_t(current));
    m_editor->show();
    m_datePicked = false;
    // Focus goes back to the table after the editor appears, so that Ctrl+C still copies the
    // clicked cell.
    m_table->setFocus();
    adjustToContents();
}

// Returns the left column to the date panel and forgets the event and any awaited reply. Used
// after a confirmed deletion and when the awaited list arrives.
void MeetingEventDlg::onEditClose()
{
    m_editor->hide();
    m_datePanel->show();
    m_enterPresenter->hide();
    m_enterParticipant->hide();
    // Zero stands for no event. Delete then asks for a selection even if the table still has a
    // current cell.
    m_selectedEvent = 0;
    m_datePicked = false;
    m_awaitingReply = false;
}

void MeetingEventDlg::onDelete()
{
    // Both tests are needed: a refresh drops the current cell but may keep the id, and closing the
    // editor clears the id but keeps the cell.
    if (!m_table->currentIndex().isValid() || m_selectedEvent == 0) {
        showNotice(tr("Please select an event to delete from the table"));
        return;
    }
    // This method returns without sending anything; the request goes out from onDeleteYes. The
    // slot is given by name, so renaming it would fail at run time and not when compiling.
    m_deleteQuestion = new VYesNoDialog(this, tr("Delete event"), tr("Delete event?"), SLOT(onDeleteYes()), nullptr);
    // The parent is known only as a QWidget, so its class is asked whether it has the signal
    // before connecting by name. Where it has, the open question closes when the signal comes.
    if (m_pane && m_pane->metaObject()->indexOfSignal("notifyLostMgr()") >= 0)
        connect(m_pane, SIGNAL(notifyLostMgr()), m_deleteQuestion, SLOT(close()));
}

void MeetingEventDlg::onDeleteYes()
{
    // The id is read when the answer comes. If the editor was closed in the meantime the id is 0
    // and nothing is sent. The row itself stays until the next refreshEvents.
    if (m_selectedEvent != 0)
        m_manager->sendDeleteEvent(m_selectedEvent);
    onEditClose();
}

const QStandardItem* MeetingEventDlg::currentKeyItem()
{
    // Both copy actions start here, so they share one rule: the current cell itself must be in a
    // key column, and another cell of the same row does not do.
    const QModelIndex index = m_table->currentIndex();
    if (!index.isValid()
        || (index.column() != MeetingEventTable::PresenterKeyColumn
            && index.column() != MeetingEventTable::ParticipantKeyColumn)) {
        showNotice(tr("Please select a key to copy from the table"));
        return nullptr;
    }
    return m_table->eventModel()->itemFromIndex(index);
}

void MeetingEventDlg::onCopyKey()
{
    if (const QStandardItem* item = currentKeyItem())
        QApplication::clipboard()->setText(item->text());
}

void MeetingEventDlg::onCopyLink()
{
    // Uses the same "Attend" address as the links in the details text and the calendar file.
    if (const QStandardItem* item = currentKeyItem())
        QApplication::clipboard()->setText(clientUrlArg(QStringLiteral("Attend"), item->text()));
}

// The column is chosen by the caller and only the row comes from the table, so any cell of the
// event's row may be current.
void MeetingEventDlg::enterWithKey(int column)
{
    const QModelIndex index = m_table->currentIndex();
    if (!index.isValid())
        return;
    // item() gives null for a cell that never got a key, and then no request is sent. The key
    // alone names the target: neither the room id nor the event id is passed.
    const QStandardItem* key = m_table->eventModel()->item(index.row(), column);
    if (key)
        m_manager->sendEnterRoomByKey(-1, key->text(), Guid(), Guid());
}

void MeetingEventDlg::onEnterAsPresenter()
{
    // The context menu also leads here, and then the button does not have the focus yet.
    m_enterPresenter->setFocus();
    enterWithKey(MeetingEventTable::PresenterKeyColumn);
}

void MeetingEventDlg::onEnterAsParticipant()
{
    m_enterParticipant->setFocus();
    enterWithKey(MeetingEventTable::ParticipantKeyColumn);
}

void MeetingEventDlg::onHelpButton()
{
    openServerLink(QUrl(m_helpUrl, QUrl::TolerantMode));
}

void MeetingEventDlg::showEventMenu(uint64_t eventId)
{
    m_selectedEvent = eventId;
    // Without the room there is no menu, as its item supplies the permission for Delete and the
    // room name for the calendar file.
    const RoomItem* room = m_manager->findRoomItem(m_roomId);
    const QModelIndex current = m_table->currentIndex();
    if (!room || !current.isValid())
        return;
    onEventClicked(current);
    // onEventClicked names the event of the current row; the menu acts on that one.
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"));
    // Entries that depend on the cell, the permission or the time start as null. The chosen action
    // is not null when it is compared, so an entry that was not added can never match.
    QAction* copyLink = nullptr;
    if (current.column() == MeetingEventTable::PresenterKeyColumn
        || current.column() == MeetingEventTable::ParticipantKeyColumn)
        copyLink = menu.addAction(tr("Copy &attend link"));
    QAction* details = menu.addAction(tr("Copy event detail&s"));
    menu.addSeparator();
    QAction* calendarItem = menu.addAction(tr("Create calendar &item"));
    menu.addSeparator();
    QAction* remove = nullptr;
    // Asks the room item now, so a permission that changed since the dialog opened is respected in
    // the menu.
    if (room->hasPermission(RoomPermission::ScheduleEvents))
        remove = menu.addAction(tr("&Delete"));
    QAction* presenter = nullptr;
    QAction* participant = nullptr;
    // onEventClicked has just worked this out for the same event, so the menu offers entry exactly
    // when that call showed the enter buttons.
    if (m_enterEnabled) {
        menu.addSeparator();
        presenter = menu.addAction(tr("Enter as p&resenter"));
        participant = menu.addAction(tr("Enter as &participant"));
    }
    // exec() runs its own event loop, so the table can be refreshed while the menu is open. The
    // actions below therefore read the current cell or m_selectedEvent again and do not use the
    // index taken above.
    QAction* chosen = m_menuChooser ? m_menuChooser(&menu) : menu.exec(QCursor::pos());
    if (!chosen)
        return;
    if (chosen == copy)
        onCopyKey();
    else if (copyLink && chosen == copyLink)
        onCopyLink();
    else if (remove && chosen == remove)
        onDelete();
    else if (presenter && chosen == presenter)
        onEnterAsPresenter();
    else if (participant && chosen == participant)
        onEnterAsParticipant();
    else if (chosen == details) {
        // An empty text means the event has gone; the clipboard then keeps what it had.
        const QString text = eventDetails(m_selectedEvent);
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
    } else if (chosen == calendarItem) {
        const QStandardItem* cell = m_table->eventModel()->itemFromIndex(m_table->currentIndex());
        // The menu may have been opened on any column, so the id comes from the event cell of that
        // row.
        const QStandardItem* eventItem = eventItemOfRow(m_table->currentIndex().row());
        if (cell && eventItem)
            writeICalendar(eventItem->data(MeetingEventTable::kEventIdRole).toULongLong(), room->text());
    }
}

namespace {

// The result points to the caller's record and does not copy it, so the record must outlive the
// input. Both callers use it up within one expression.
MeetingEventTextInput textInput(const EventRecord& event, const QString& roomName, const MgrModel& model,
    const QString& tableFormat, const QDateTime& stamp)
{
    MeetingEventTextInput in;
    in.event = &event;
    in.roomName = roomName;
    in.capacity = shownCapacity(event, model);
    // Without an own account the organizer stays empty and the language falls back to "en" below.
    if (const BuddyItem* own = model.ownAccountItem()) {
        in.organizerName = own->fullName();
        in.organizerEmail = own->email();
        in.language = own->language();
    }
    if (in.language.isEmpty())
        in.language = QStringLiteral("en");
    in.productName = gFullProductName;
    in.portalBaseUrl = gBaseUrl;
    // The calendar text appends "Attend/TestYourSetup" directly, so a base ending in "/app" must
    // become "/app/" first.
    if (!in.portalBaseUrl.endsWith(QLatin1Char('/')))
        in.portalBaseUrl += QLatin1Char('/');
    in.tableFormat = tableFormat;
    in.stamp = stamp;
    return in;
}

} // namespace

QString MeetingEventDlg::eventDetails(uint64_t eventId) const
{
    const EventRecord* event = m_manager->findEvent(eventId);
    if (!event)
        return QString();
    // The name comes from the event's own room, which can differ from the dialog's when the table
    // lists all rooms; the dialog's name serves when that room is not found.
    const RoomItem* room = m_manager->findRoomItem(event->roomId);
    return meetingEventDetails(textInput(*event, room ? room->text() : m_roomName, *m_manager, m_tableFormat, now()));
}

void MeetingEventDlg::writeICalendar(uint64_t eventId, const QString& roomName)
{
    const EventRecord* event = m_manager->findEvent(eventId);
    if (!event)
        return;
    // The title becomes part of a path, so it goes through makeSafeFileName. Events that end up
    // with the same name overwrite each other's file in the home folder.
    const QString path = QDir::homePath() + QLatin1Char('/') + makeSafeFileName(event->title) + QStringLiteral(".ics");
    QFile file(path);
    // If the file cannot be opened, the method ends without a message and nothing is handed to the
    // desktop.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    // The codec and the byte order mark must be set before the first write, since the mark goes in
    // front of the text.
    out.setCodec("UTF-8");
    out.setGenerateByteOrderMark(true);
    out << meetingEventICalendar(textInput(*event, roomName, *m_manager, m_tableFormat, now()));
    // The stream buffers its output. Flushing and closing come before openOwnFile, or another
    // program could read an incomplete file.
    out.flush();
    file.close();
    openOwnFile(path);
}
