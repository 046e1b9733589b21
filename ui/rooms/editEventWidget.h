#pragma once
// The inline editor of the meeting events dialog: prepares a new event of the dialog's room or shows one
// of its events (read-only for users who may not schedule), keeps start and end consistent, checks the
// input on Save and sends the create or update request. The dialog closes it when the room's next event
// list arrives. GUI thread only.
#include "protocol/mgrApiTypes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QWidget>
#include <cstdint>

class MgrModel;
class MeetingEventDlg;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

class EditEventWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 50;
    static constexpr int kMaxInformationLength = 150;
    static constexpr int kCapacityFieldWidth = 60;
    static constexpr int kDaysAhead = 365;
    static constexpr int kDefaultLengthMinutes = 30;
    // A start further back than this is refused.
    static constexpr int64_t kMaxPastStartSeconds = 144000;

    EditEventWidget(uint64_t roomId, const QString& roomName, MgrModel* manager, MeetingEventDlg* dialog);

    void newEvent(const QDate& date);
    void loadEvent(const EventRecord& event, bool readOnly, bool services);
    void setDates(const QDate& date);
    // The default name for the user's language: the room name and "Event".
    QString defaultEventName() const;
    // The default start and end for the time of day: the next half hour, seconds dropped.
    static QPair<QTime, QTime> defaultTimes(const QTime& now);

    uint64_t editingEventId() const { return m_eventId; }
    bool modified() const { return m_modified; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* informationField() const { return m_information; }
    QLineEdit* capacityField() const { return m_capacity; }
    QLabel* capacityHint() const { return m_capacityHint; }
    QDateEdit* startDateField() const { return m_startDate; }
    QDateEdit* endDateField() const { return m_endDate; }
    QTimeEdit* startTimeField() const { return m_startTime; }
    QTimeEdit* endTimeField() const { return m_endTime; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QWidget* servicesPanel() const { return m_services; }
    QLabel* servicesLink() const { return m_servicesLink; }

public slots:
    void onSave();
    void onCancel();
    void onSaveNo();
    void onStartDateChanged(const QDate& date);
    void onEndDateChanged(const QDate& date);
    void onStartTimeChanged(const QTime& time);
    void onEndTimeChanged(const QTime& time);
    void servicesLinkActivated(const QString& link);
    void textEditsMade(const QString& text);

private:
    void applyFormats();
    void applyDefaultTimes();
    void changed();
    void showCheck(const QString& text, bool withParent = true);

    uint64_t m_roomId = 0;
    QString m_roomName;
    MgrModel* m_manager = nullptr;
    MeetingEventDlg* m_dialog = nullptr;
    uint64_t m_eventId = 0;
    int m_capacityToSend = -1;
    bool m_modified = false;

    QLineEdit* m_name = nullptr;
    QLineEdit* m_information = nullptr;
    QLineEdit* m_capacity = nullptr;
    QLabel* m_capacityHint = nullptr;
    QDateEdit* m_startDate = nullptr;
    QTimeEdit* m_startTime = nullptr;
    QDateEdit* m_endDate = nullptr;
    QTimeEdit* m_endTime = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QWidget* m_services = nullptr;
    QLabel* m_servicesLink = nullptr;
};
