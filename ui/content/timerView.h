#pragma once
// A room timer as every participant sees it, on the centre stage (content type 12, with page buttons) or
// in the left pane (type 14). The room server keeps the time: the view has no clock of its own, shows the
// latest state the room sends, sends start, stop and change requests for users with the timer
// permission, and picks the colours (red for the last two minutes of a running timer). GUI thread only.
#include "store/jsonCollabItems.h"
#include "ui/content/roomContentView.h"

#include <QString>

class DBData;
class DBItem;
class QLabel;
class QToolButton;
class RoomModel;

class TimerView : public RoomContentView {
    Q_OBJECT
public:
    // The room is not owned; left builds the left-pane form.
    TimerView(RoomModel* room, QWidget* parent, bool left);
    ~TimerView() override;

    Guid itemId() const override { return m_timer.itemID; }
    const TimerItem& timer() const { return m_timer; }
    bool isRunning() const { return m_running; }

    // The user has just chosen this timer in the content tree: the next load starts or shares it.
    void setOpenedHere(bool on) { m_openedHere = on; }
    bool openedHere() const { return m_openedHere; }
    bool openedBefore() const { return m_openedBefore; }

    // The item is about to show; its data follows with openItem.
    void updateItem(const DBItem& item);
    void openItem(const DBItem& item, const DBData& data);
    // A state from the room.
    void applyTimerState(const Guid& itemId, int32_t displayArea, const QString& name, const QString& message,
        int32_t duration, int32_t value, bool countUp, bool running, bool closing);
    // The room connection is gone: stopped and hidden, without a request or a signal.
    void resetStopped();
    // Another member deleted the timer: closed as by closeTimer, without telling the room, and the
    // room's later states of it are not shown.
    void closeDeletedTimer();
    // The properties dialog saved the timer: a running timer restarts with the new settings.
    void applyProperties(const TimerItem& edited);
    void setTitle(const QString& name);
    void applyPermissions() override;
    // The centre form's "n of m".
    void setPageNumbers(int current, int count);
    void refreshFromItem();

    // The parts, for the room window's tests.
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QLabel* timeLabel() const { return m_timeLabel; }
    QLabel* unitLabel() const { return m_unitLabel; }
    QLabel* iconLabel() const { return m_iconLabel; }
    QLabel* pageLabel() const { return m_pageLabel; }
    QToolButton* startStopButton() const { return m_startStopButton; }
    QToolButton* previousButton() const { return m_previousButton; }
    QToolButton* nextButton() const { return m_nextButton; }
    QToolButton* closeButton() const { return m_closeButton; }

signals:
    void timerViewChanged();

public slots:
    void startStopTimer();
    void closeTimer();
    void onPrevSlide();
    void onNextSlide();
    void applyScaleFactor(double factor) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    void showStoppedLook();
    // Not running, stopped look, hidden; tells of the change.
    void showClosed();
    void showButton(bool running);
    void setButtonIcon(bool running);
    void sendData();
    QString unitFor(int32_t value) const;

    RoomModel* m_room;
    bool m_left;
    TimerItem m_timer;
    bool m_openedHere = false;
    bool m_running = false;
    bool m_openedBefore = false;
    // The item this view asked the room to close (or that another member deleted): until the room's
    // closing state for it comes back, its states answer requests made before and must not show the view
    // again.
    Guid m_closedHere;
    double m_scale = 1.0;
    const QString m_startText;
    const QString m_stopText;
    const QString m_minuteText;
    const QString m_minutesText;

    QLabel* m_iconLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QToolButton* m_startStopButton = nullptr;
    QToolButton* m_previousButton = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_nextButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    QLabel* m_unitLabel = nullptr;
};
