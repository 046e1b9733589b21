/*
 * Runs a form that either creates an event or changes an existing one, told apart by m_eventId,
 * which is 0 for a new event. newEvent and loadEvent fill the fields; the change handlers then
 * adjust the dependent dates and times and end in changed, which enables Save and sets m_modified.
 * onSave checks the fields one after another and passes the request to the manager model, while
 * onCancel uses m_modified to decide whether to ask first. The fields hold local time, and stored
 * events are converted on loading and again for comparison. Clock, display preferences and
 * capacity limit come from the owning dialog.
 */
#include "ui/rooms/editEventWidget.h"

#include "base/eventServices.h"
#include "base/globals.h"
#include "base/vutil.h"
#include "protocol/mgrApiTypes.h"
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/rooms/meetingEventDlg.h"
#include "ui/rooms/meetingEventText.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kFormSpacing = 3;
constexpr int kHalfHour = 30;
// Minutes in an hour, and equally seconds in a minute: the code below also multiplies minutes by
// it to get the seconds addSecs expects.
constexpr int kHour = 60;

// Created without a parent; the layout it is placed in supplies one.
QLabel* smallLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setProperty("textType", QStringLiteral("small"));
    return label;
}

} // namespace

EditEventWidget::EditEventWidget(uint64_t roomId, const QString& roomName, MgrModel* manager, MeetingEventDlg* dialog)
    : QWidget(dialog)
    , m_roomId(roomId)
    , m_roomName(roomName)
    , m_manager(manager)
    , m_dialog(dialog)
{
    // The default name already uses the manager and the room name, and the dialog is queried
    // further down, so both pointers must be valid during construction.
    m_name = new QLineEdit(defaultEventName());
    m_name->setMaxLength(kMaxNameLength);
    m_name->setAccessibleName(tr("Event name"));
    m_name->setToolTip(tr("Event name"));
    m_name->setPlaceholderText(tr("Event name"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Event name:")));
    nameRow->addWidget(m_name, 1);

    m_information = new QLineEdit;
    m_information->setMaxLength(kMaxInformationLength);
    m_information->setAccessibleName(tr("Information"));
    m_information->setToolTip(tr("Teleconference or other information"));
    m_information->setPlaceholderText(tr("Teleconference or other information"));

    const int maximum = m_dialog->maxCapacity();
    m_capacity = new QLineEdit(QString::number(m_manager->roomCapacity(roomId)));
    m_capacity->setMaximumWidth(kCapacityFieldWidth);
    // A limit of -1 means the capacity cannot be edited. The validator still lets unfinished input
    // such as an empty field stand, so onSave checks the number again.
    if (maximum != -1)
        m_capacity->setValidator(new QIntValidator(1, maximum, m_capacity));
    else
        m_capacity->setReadOnly(true);
    m_capacityHint = smallLabel(tr("Capacity may be ordered up to %1 maximum").arg(maximum));
    auto* capacityRow = new QHBoxLayout;
    capacityRow->addWidget(new QLabel(tr("Capacity:")));
    capacityRow->addWidget(m_capacity);
    capacityRow->addWidget(m_capacityHint);
    capacityRow->addStretch();

    const QDate today = m_dialog->now().date();
    m_startDate = new QDateEdit(today);
    m_endDate = new QDateEdit(today);
    m_startTime = new QTimeEdit;
    m_endTime = new QTimeEdit;
    for (QDateEdit* field : { m_startDate, m_endDate }) {
        field->setCalendarPopup(true);
        // The range is fixed when the form is built, from that day through 365 days later.
        field->setDateRange(today, today.addDays(kDaysAhead));
    }
    auto* times = new QGridLayout;
    times->addWidget(new QLabel(tr("Start:")), 0, 0);
    times->addWidget(m_startDate, 0, 1);
    times->addWidget(m_startTime, 0, 2);
    times->addWidget(smallLabel(tr("(local time)")), 0, 3);
    times->addWidget(new QLabel(tr("End:")), 1, 0);
    times->addWidget(m_endDate, 1, 1);
    times->addWidget(m_endTime, 1, 2);
    times->addWidget(smallLabel(tr("(local time)")), 1, 3);

    auto* form = new QWidget;
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(kFormSpacing);
    formLayout->addWidget(m_information);
    formLayout->addLayout(capacityRow);
    formLayout->addLayout(times);

    m_save = new QPushButton(tr("Save"));
    m_cancel = new QPushButton(tr("Close"));
    for (QPushButton* button : { m_save, m_cancel })
        button->setFocusPolicy(Qt::StrongFocus);
    m_cancel->setProperty("style", QStringLiteral("dark"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    // The order page is the installation's; without one the texts stand without a link.
    m_services = new QWidget;
    auto* servicesLayout = new QVBoxLayout(m_services);
    servicesLayout->setContentsMargins(0, 0, 0, 0);
    servicesLayout->addWidget(smallLabel(tr("To order facilitation or recording for your event, go to")));
    const QString linkText = tr("Ostrel Palvek Event Services");
    const QUrl order(gEventServicesUrl);
    // Only an https address becomes a link. Address, colour and text are escaped because the label
    // renders HTML. The three values go into a single arg call, so a percent sequence in the
    // encoded address, such as %20, is not mistaken for a placeholder.
    if (isWebAddress(order) && order.scheme() == QLatin1String("https"))
        m_servicesLink
            = smallLabel(QStringLiteral("<a href=\"%1\" style=\"color: %2;\">%3</a>")
                             .arg(order.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                 BaseDialog::styleVariable(QStringLiteral("hyperlink-color")).toHtmlEscaped(),
                                 linkText.toHtmlEscaped()));
    else
        m_servicesLink = smallLabel(linkText.toHtmlEscaped());
    // Set for both cases: the text without a link is HTML-escaped too and would show its entities
    // if rendered as plain text.
    m_servicesLink->setTextFormat(Qt::RichText);
    m_servicesLink->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    servicesLayout->addWidget(m_servicesLink);
    QLabel* servicesNote = smallLabel(tr("NOTE: Optional services (facilitation and recording) must be ordered 3 "
                                         "full business days in advance, so please allow for this when scheduling "
                                         "events."));
    servicesNote->setWordWrap(true);
    servicesLayout->addWidget(servicesNote);
    // newEvent keeps this panel hidden; loadEvent decides whether to show it.
    m_services->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(nameRow);
    layout->addWidget(form);
    layout->addLayout(buttons);
    layout->addWidget(m_services);

    // textEdited fires for typing but not for setText, so filling these fields from code does not
    // count as a change by the user.
    connect(m_name, &QLineEdit::textEdited, this, &EditEventWidget::textEditsMade);
    connect(m_information, &QLineEdit::textEdited, this, &EditEventWidget::textEditsMade);
    connect(m_capacity, &QLineEdit::textEdited, this, &EditEventWidget::textEditsMade);
    // Unlike textEdited, dateChanged and timeChanged also fire when code sets a new value. Any
    // method that fills these fields therefore runs the handlers, and must set m_modified and the
    // Save button afterwards if it wants them otherwise.
    connect(m_startDate, &QDateEdit::dateChanged, this, &EditEventWidget::onStartDateChanged);
    connect(m_endDate, &QDateEdit::dateChanged, this, &EditEventWidget::onEndDateChanged);
    connect(m_startTime, &QTimeEdit::timeChanged, this, &EditEventWidget::onStartTimeChanged);
    connect(m_endTime, &QTimeEdit::timeChanged, this, &EditEventWidget::onEndTimeChanged);
    connect(m_save, &QPushButton::clicked, this, &EditEventWidget::onSave);
    connect(m_cancel, &QPushButton::clicked, this, &EditEventWidget::onCancel);
    connect(m_servicesLink, &QLabel::linkActivated, this, &EditEventWidget::servicesLinkActivated);

    // Comes after all fields exist and are connected, since the handlers it triggers read the
    // other date and time fields and the Save button.
    applyDefaultTimes();
    applyFormats();
    // Built, not yet touched.
    m_modified = false;
}

// Reads the dialog's preferences at the time of the call; loadEvent calls it again so that a
// changed preference shows. With "ap" in the format, Qt shows hh on the 12-hour clock.
void EditEventWidget::applyFormats()
{
    const QString time = m_dialog->is24Hour() ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm ap");
    const QString date = m_dialog->isDayFirst() ? QStringLiteral("ddd d/M/yyyy") : QStringLiteral("ddd  M/d/yyyy");
    m_startTime->setDisplayFormat(time);
    m_endTime->setDisplayFormat(time);
    m_startDate->setDisplayFormat(date);
    m_endDate->setDisplayFormat(date);
}

// Minutes 1 to 29 go up to the half hour and 31 to 59 to the full hour: 10:10:25 gives 10:30 to
// 11:00, and 10:45 gives 11:00 to 11:30. Minutes 0 and 30 stay. QTime wraps at midnight, so 23:40
// gives 00:00 to 00:30 with no sign of the day change; the caller has to work out the dates.
QPair<QTime, QTime> EditEventWidget::defaultTimes(const QTime& now)
{
    QTime t = now;
    const int m = t.minute();
    if (m >= 1 && m <= kHalfHour - 1)
        t = t.addSecs((kHalfHour - m) * kHour);
    else if (m > kHalfHour)
        t = t.addSecs((kHour - m) * kHour);
    if (t.second() != 0)
        t = t.addSecs(-t.second());
    // The milliseconds go with the seconds.
    t = QTime(t.hour(), t.minute());
    return { t, t.addSecs(kDefaultLengthMinutes * kHour) };
}

void EditEventWidget::applyDefaultTimes()
{
    // Read once, so that the date and the time of day belong to the same moment.
    const QDateTime now = m_dialog->now();
    const QPair<QTime, QTime> times = defaultTimes(now.time());
    // The start goes first: its handler may move the end time, and the next line then puts the
    // intended end in place.
    m_startTime->setTime(times.first);
    m_endTime->setTime(times.second);
    // Times that wrap past midnight fall on the next day: a start rounded up from today's last minutes
    // is tomorrow's, and an end past midnight is on the day after the start, so the event the fields
    // offer always ends after it starts.
    QDate startDay = m_startDate->date();
    if (startDay == now.date() && times.first < now.time())
        startDay = startDay.addDays(1);
    // setDates derives the end day from the two time fields, so they must already hold their new
    // values.
    setDates(startDay);
}

// Falls back to English when there is no own account item or it has no language. The label is then
// the fixed word or its translation: a room called Lobby gives "Lobby Event" in English.
QString EditEventWidget::defaultEventName() const
{
    QString language;
    if (const BuddyItem* own = m_manager->ownAccountItem())
        language = own->language();
    if (language.isEmpty())
        language = QStringLiteral("en");
    return m_roomName + QLatin1Char(' ') + (usesEnglishEventLabels(language) ? QStringLiteral("Event") : tr("Event"));
}

// Expects the times to be set already. With 23:30 to 00:00 the end falls on the following day,
// with 14:00 to 14:30 on the same one. Equal times also count as running over midnight and give a
// 24-hour event.
void EditEventWidget::setDates(const QDate& date)
{
    m_startDate->setDate(date);
    // Times that run past midnight end on the next day.
    m_endDate->setDate(m_endTime->time() <= m_startTime->time() ? date.addDays(1) : date);
}

void EditEventWidget::newEvent(const QDate& date)
{
    // A new event counts as modified from the start, so Cancel asks about saving even if nothing
    // was typed.
    m_modified = true;
    m_capacityToSend = -1;
    for (QWidget* field : { static_cast<QWidget*>(m_startDate), static_cast<QWidget*>(m_endDate),
             static_cast<QWidget*>(m_startTime), static_cast<QWidget*>(m_endTime) })
        field->setEnabled(true);
    // Chooses the day; applyDefaultTimes then reads it back from the start field, fills in the
    // times and sets the end day again to match them.
    setDates(date);
    applyDefaultTimes();
    m_name->setText(defaultEventName());
    m_name->setReadOnly(false);
    m_information->clear();
    m_information->setReadOnly(false);
    m_capacity->setText(QString::number(m_manager->roomCapacity(m_roomId)));
    // Without a positive limit no capacity can be ordered: the field only displays the room's own
    // capacity, and -1 is what gets sent.
    const bool ordered = m_dialog->maxCapacity() > 0;
    m_capacity->setReadOnly(!ordered);
    m_capacityHint->setVisible(ordered);
    // Makes onSave create an event instead of updating the one loaded before.
    m_eventId = 0;
    m_save->show();
    m_save->setEnabled(true);
    m_save->setText(tr("Save"));
    m_cancel->setText(tr("Cancel"));
    m_services->hide();
}

void EditEventWidget::loadEvent(const EventRecord& event, bool readOnly, bool services)
{
    m_services->setVisible(m_dialog->maxCapacity() > 0 && services);
    m_eventId = event.eventId;
    m_name->setText(event.title);
    m_name->setReadOnly(readOnly);
    m_name->setFocus();
    m_information->setText(event.text);
    m_information->setReadOnly(readOnly);
    // The low 16 bits of flags, read as a signed number, hold the ordered capacity. A value of
    // 0xFFFF becomes -1, which like 0 means no order, so the room's own capacity is shown instead.
    const int ordered = int16_t(event.flags);
    if (ordered > 0) {
        m_capacity->setText(QString::number(ordered));
        m_capacityToSend = ordered;
    } else {
        m_capacity->setText(QString::number(m_manager->roomCapacity(m_roomId)));
        m_capacityToSend = -1;
    }
    if (m_dialog->maxCapacity() > 0) {
        m_capacity->setReadOnly(readOnly);
        m_capacityHint->show();
    } else {
        m_capacity->setReadOnly(true);
        m_capacityHint->hide();
    }
    const QDateTime start = fileTimeToDateTime(event.start).toLocalTime();
    const QDateTime end = fileTimeToDateTime(event.end).toLocalTime();
    // Start before end: the start handlers may push the end fields forward, and setting the end
    // afterwards overwrites that.
    m_startDate->setDate(start.date());
    m_startTime->setTime(start.time());
    m_endDate->setDate(end.date());
    m_endTime->setTime(end.time());
    for (QWidget* field : { static_cast<QWidget*>(m_startDate), static_cast<QWidget*>(m_endDate),
             static_cast<QWidget*>(m_startTime), static_cast<QWidget*>(m_endTime) })
        field->setEnabled(!readOnly);
    m_save->setVisible(!readOnly);
    // Setting the dates and times above may have run changed, so Save and m_modified are put back
    // only after the fields are filled. The first real edit enables Save again.
    m_save->setEnabled(false);
    m_cancel->setText(tr("Close"));
    m_modified = false;
    applyFormats();
}

// Marks that an edit happened without comparing values, so typing something and undoing it still
// counts. The comparison with the stored event is left to onSave.
void EditEventWidget::changed()
{
    m_save->setEnabled(true);
    m_modified = true;
}

// Moving the start from the 3rd to the 5th pulls an end on the 3rd along to the 5th. That triggers
// onEndDateChanged, which finds the start no later than the end and changes nothing more, so the
// two handlers do not chase each other.
void EditEventWidget::onStartDateChanged(const QDate& date)
{
    if (m_endDate->date() < date)
        m_endDate->setDate(date);
    changed();
}

// The reverse case: an end placed before the start pulls the start back to the same day.
void EditEventWidget::onEndDateChanged(const QDate& date)
{
    if (m_startDate->date() > date)
        m_startDate->setDate(date);
    changed();
}

// Moves the end only when the new start has reached it on the same day. For 10:00 to 10:30, a
// start of 11:00 gives an end of 11:30, while 10:15 leaves 10:30 alone.
void EditEventWidget::onStartTimeChanged(const QTime& time)
{
    if (m_startDate->date() >= m_endDate->date() && m_endTime->time() <= time)
        m_endTime->setTime(time.addSecs(kDefaultLengthMinutes * kHour));
    changed();
}

// The start is not adjusted here; an end at or before the start is refused in onSave.
void EditEventWidget::onEndTimeChanged(const QTime&)
{
    changed();
}

void EditEventWidget::textEditsMade(const QString&)
{
    changed();
}

void EditEventWidget::showCheck(const QString& text, bool withParent)
{
    new VDialog(nullptr, nullptr, gFullProductName, text, withParent ? this : nullptr, true);
}

// The first check that fails shows its message and returns, leaving the form open and nothing
// sent.
void EditEventWidget::onSave()
{
    const int maximum = m_dialog->maxCapacity();
    if (maximum > 0) {
        bool ok = false;
        int value = m_capacity->text().toInt(&ok, 10);
        // Empty or non-numeric text counts as 0 and so gets the same message as a number out of
        // range.
        if (!ok)
            value = 0;
        if (value > maximum || value < 1) {
            showCheck(tr("The capacity must be between 1 and %1.").arg(maximum));
            return;
        }
        m_capacityToSend = value;
    }
    // The trimmed name is used for the check, the request and the comparison below, so a name of
    // blanks only is refused as missing.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        showCheck(tr("Missing Event Name"));
        return;
    }
    const int capacity = m_capacityToSend > 0 ? m_capacityToSend : -1;
    const QDateTime start(m_startDate->date(), m_startTime->time());
    const QDateTime end(m_endDate->date(), m_endTime->time());
    const QDateTime now = m_dialog->now();
    // Date and time can each be valid while their combination is not, for example a local time
    // skipped when the clocks go forward.
    if (!start.isValid()) {
        showCheck(tr("Start time is not valid."));
        return;
    }
    // The limit of 144000 seconds is 40 hours: at noon on the 10th, the earliest start accepted is
    // 20:00 on the 8th, that moment included.
    if (uint32_t(start.toSecsSinceEpoch()) + uint32_t(kMaxPastStartSeconds) < uint32_t(now.toSecsSinceEpoch())) {
        showCheck(tr("Start time cannot be so far in the past."));
        return;
    }
    if (start >= end) {
        showCheck(tr("End time must be later than start time."));
        return;
    }
    if (m_roomId == 0) {
        showCheck(tr("Room not found"));
        return;
    }
    if (m_eventId == 0) {
        m_manager->sendCreateEvent(m_roomId, name, m_information->text(), capacity, start, end);
        // The form does not close itself after sending; it tells the dialog that a reply is due.
        m_dialog->setAwaitingReply(true);
        return;
    }
    // Looked up at the time of saving, so the comparison runs against the model's current record,
    // not the one loadEvent was given.
    const EventRecord* stored = m_manager->findEvent(m_eventId);
    if (!stored) {
        // Saved now, the changes would be lost with the next list without a word.
        showCheck(tr("This event no longer exists."));
        return;
    }
    // Values are compared in their stored form: times as UTC file times and the capacity as 16
    // bits, where -1 becomes 65535 and matches a stored 0xFFFF.
    if (stored->start == dateTimeToFileTime(start.toUTC()) && stored->end == dateTimeToFileTime(end.toUTC())
        && uint16_t(stored->flags) == uint16_t(capacity) && stored->title == name
        && stored->text == m_information->text()) {
        showCheck(tr("No changes to the event were found"), false);
        m_save->setEnabled(false);
        return;
    }
    m_manager->sendUpdateEvent(m_eventId, m_roomId, name, m_information->text(), capacity, start, end);
    m_dialog->setAwaitingReply(true);
}

void EditEventWidget::onCancel()
{
    if (m_modified) {
        // Returns without closing; the answer continues in onSave or onSaveNo. If a check in
        // onSave fails, the editor stays open. SLOT finds both methods by name at run time, so
        // renaming one would not be caught when compiling.
        new VYesNoDialog(
            this, gFullProductName, tr("Do you want to save the event information?"), SLOT(onSave()), SLOT(onSaveNo()));
        return;
    }
    m_dialog->onEditClose();
}

// Drops the edits simply by having the dialog close the editor; nothing is sent.
void EditEventWidget::onSaveNo()
{
    m_dialog->onEditClose();
}

// The label does not open links itself, so a click arrives here with the address written into its
// href.
void EditEventWidget::servicesLinkActivated(const QString& link)
{
    openServerLink(link);
}
