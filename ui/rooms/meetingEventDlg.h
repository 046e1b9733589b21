#pragma once
// The scheduled meeting events of one room: a date panel with a calendar, the inline editor, the table of
// the room's events with their keys, copying keys and attend links, entering the room with an event key,
// the event details text and the iCalendar file. The events live in the manager session's list; the
// dialog asks for them and sends changes, and shows what the next list says. GUI thread only.
#include "protocol/mgrApiTypes.h"
#include "ui/foundation/baseDialog.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <cstdint>
#include <functional>

class EditEventWidget;
class MeetingEventDlg;
class MgrModel;
class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;
class VYesNoDialog;
struct EventRecord;

class MeetingEventTable : public QTableView {
    Q_OBJECT
public:
    enum Column { EventColumn, StartColumn, EndColumn, PresenterKeyColumn, ParticipantKeyColumn, CapacityColumn };
    static constexpr int kColumns = 6;
    static constexpr int kEventIdRole = 257;

    MeetingEventTable(MgrModel* manager, uint64_t roomId, MeetingEventDlg* dialog);
    void refresh();
    QStandardItemModel* eventModel() const { return m_model; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString timeText(const QDateTime& when) const;

    MgrModel* m_manager = nullptr;
    uint64_t m_roomId = 0;
    MeetingEventDlg* m_dialog = nullptr;
    QStandardItemModel* m_model = nullptr;
};

class MeetingEventDlg : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 660;
    static constexpr int kMinHeight = 500;
    static constexpr int kFirstWidth = 800;
    static constexpr int kFirstHeight = 660;
    static constexpr int kDaysAhead = 365;
    // The editor offers the services panel only while the entry start is further away than this.
    static constexpr int64_t kServicesLeadSeconds = 259200;
    static constexpr int kLongButtonText = 30;

    MeetingEventDlg(uint64_t roomId, const QString& roomName, int maxCapacity, MgrModel* manager, QWidget* parent);

    void refreshEvents();
    void selectEvent(uint64_t eventId);
    void showEventMenu(uint64_t eventId);
    void onRoomUpdated() { }
    QSize sizeHint() const override;
    // Writes the event's calendar file into the home folder and hands it to the desktop.
    void writeICalendar(uint64_t eventId, const QString& roomName);
    // The text "Copy event details" puts on the clipboard; empty when the event is gone.
    QString eventDetails(uint64_t eventId) const;

    // The clock every time decision reads (tests set it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    uint64_t roomId() const { return m_roomId; }
    QString roomName() const { return m_roomName; }
    int maxCapacity() const { return m_maxCapacity; }
    bool is24Hour() const { return m_24Hour; }
    bool isDayFirst() const { return m_dayFirst; }
    QString tableFormat() const { return m_tableFormat; }
    bool awaitingReply() const { return m_awaitingReply; }
    void setAwaitingReply(bool on) { m_awaitingReply = on; }
    bool datePicked() const { return m_datePicked; }

    EditEventWidget* editor() const { return m_editor; }
    MeetingEventTable* table() const { return m_table; }
    QCalendarWidget* calendar() const { return m_calendar; }
    QWidget* datePanel() const { return m_datePanel; }
    QLabel* dayLabel() const { return m_dayLabel; }
    QLabel* noteLabel() const { return m_note; }
    QPushButton* createButton() const { return m_create; }
    QPushButton* presenterButton() const { return m_enterPresenter; }
    QPushButton* participantButton() const { return m_enterParticipant; }
    QToolButton* copyButton() const { return m_copy; }
    QToolButton* copyUrlButton() const { return m_copyUrl; }
    QToolButton* deleteButton() const { return m_delete; }
    QToolButton* helpButton() const { return m_help; }
    // The menu showEventMenu runs; tests pick an entry instead of a person (null: the menu is shown).
    void setMenuChooser(std::function<QAction*(QMenu*)> chooser) { m_menuChooser = std::move(chooser); }

signals:
    void eventsDlgClosed();

public slots:
    void onMonthChanged(int year, int month);
    void onCreateEvent();
    void onEditClose();
    void onDelete();
    void onDeleteYes();
    void onDateSelected(const QDate& date);
    void onEnterAsParticipant();
    void onEnterAsPresenter();
    void onEventClicked(const QModelIndex& index);
    void onCopyKey();
    void onCopyLink();
    void onHelpButton();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showNotice(const QString& text);
    void enterWithKey(int column);
    // The item of the current cell when it lies in a key column (null for an empty one); otherwise
    // tells the user to pick a key and gives null.
    const QStandardItem* currentKeyItem();
    QStandardItem* eventItemOfRow(int row) const;
    void adjustToContents();

    uint64_t m_roomId = 0;
    QString m_roomName;
    int m_maxCapacity = -1;
    MgrModel* m_manager = nullptr;
    QWidget* m_pane = nullptr;
    bool m_maySchedule = false;
    uint64_t m_selectedEvent = 0;
    bool m_datePicked = false;
    bool m_awaitingReply = false;
    bool m_24Hour = false;
    bool m_dayFirst = false;
    bool m_enterEnabled = false;
    QString m_tableFormat;
    QString m_longDateFormat;
    QString m_helpUrl;
    std::function<QDateTime()> m_clock;
    std::function<QAction*(QMenu*)> m_menuChooser;

    QWidget* m_datePanel = nullptr;
    QLabel* m_dayLabel = nullptr;
    QLabel* m_longDateLabel = nullptr;
    QLabel* m_note = nullptr;
    EditEventWidget* m_editor = nullptr;
    QPushButton* m_enterPresenter = nullptr;
    QPushButton* m_enterParticipant = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QPushButton* m_create = nullptr;
    MeetingEventTable* m_table = nullptr;
    QToolButton* m_copy = nullptr;
    QToolButton* m_copyUrl = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_help = nullptr;
    QPointer<VYesNoDialog> m_deleteQuestion;
};
