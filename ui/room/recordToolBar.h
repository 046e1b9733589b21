#pragma once
// The small always-on-top window from which a participant records the meeting, on the own computer
// (the local recorder writes a WebM file) or on the server (a recording bot joins the room). It names,
// starts, pauses, resumes and stops the recording, shows the elapsed time, mirrors the room's microphone,
// speaker and camera buttons, and survives a lost room link. The room window creates it on demand and
// deletes it after a stop; the room's recording state is the room window's. GUI thread only.
#include "ui/room/roomAvHooks.h"

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class HoverButton;
class RoomWidget;
class VProgressBar;

class RecordToolBar : public QWidget, public RecordingAvMirror {
    Q_OBJECT
public:
    static constexpr int kTickMs = 200;
    static constexpr int kRefreshMs = 300;
    static constexpr int kKeepAliveMs = 10000;
    static constexpr int kBotDropDeadMs = 10000;
    static constexpr int kHideDelayMs = 50;
    static constexpr int kDescriptionMaxLength = 120;

    explicit RecordToolBar(RoomWidget* room);
    ~RecordToolBar() override;

    // The milliseconds clock of the recording, refresh and keep-alive timings; tests drive it.
    static void setTimeSource(std::function<int64_t()> source);
    static int64_t nowMs();
    // The dots counter shared by every tool bar of the process.
    static int& dotsCounter();

    // The room window goes: the tool bar no longer reaches it.
    void detachRoom();
    // Shows the choices that the room's RecordOnClient and RecordOnServer allow.
    void applyRecordPermissions();
    // The room link dropped.
    void pauseForLostConnection();
    // The status label shows "Recording " and the elapsed time.
    void updateElapsedTime();

    // The room's side once the server reports the recording (enables Stop, starts the clock).
    void startRecordingClock();
    bool recordingClockStarted() const { return m_recordingClockStart >= 0; }
    void enableStop();
    bool paused() const { return m_paused; }
    bool stopping() const { return m_stopping; }
    bool lostWhileRunning() const { return m_lostWhileRunning; }
    bool lostWhilePaused() const { return m_lostWhilePaused; }
    void clearLostWhileRunning() { m_lostWhileRunning = false; }
    void clearLostWhilePaused() { m_lostWhilePaused = false; }
    int64_t accumulatedMs() const { return m_accumulatedMs; }
    const QString& elapsedText() const { return m_elapsedText; }
    // The recording's name as the notices carry it.
    QString recordingName() const;
    void setPreview(const QPixmap& picture);

    QLabel* statusLabel() const { return m_statusLabel; }
    QLabel* infoLabel() const { return m_infoLabel; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* descriptionEdit() const { return m_descriptionEdit; }
    QPushButton* startButton() const { return m_startButton; }
    QPushButton* pauseButton() const { return m_pauseButton; }
    QPushButton* stopButton() const { return m_stopButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* minimizeButton() const { return m_minimizeButton; }
    QCheckBox* recordContentBox() const { return m_recordContentBox; }
    QGroupBox* typeGroup() const { return m_typeGroup; }
    QRadioButton* clientRadio() const { return m_clientRadio; }
    QRadioButton* serverRadio() const { return m_serverRadio; }
    QLabel* previewLabel() const { return m_previewLabel; }
    HoverButton* micButton() const { return m_micButton; }
    HoverButton* speakerButton() const { return m_speakerButton; }
    HoverButton* webcamButton() const { return m_webcamButton; }
    QTimer& tickTimer() { return m_tickTimer; }
    QTimer& botDropDeadTimer() { return m_botDropDeadTimer; }
    // Hides the tool bar shortly after a completed stop.
    QTimer& hideTimer() { return m_hideTimer; }

    // The room's device buttons, mirrored.
    void mirrorMicButton(const QString& icon, bool checked) override;
    void mirrorSpeakerButton(const QString& icon, bool checked) override;
    void mirrorCameraButton(const QString& icon, bool checked) override;
    void setMicLevel(int level) override;
    void setSpeakerLevel(int level) override;

public slots:
    void onRecord();
    void onPause();
    void onStop();
    void onTimer();
    void updateSize();
    void onMinimized();
    void onStopForLostConnection();
    void onRecordingTypeClicked(bool checked);
    void onRecordingTypeClicked();
    void recordContentClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void build();
    void applyStyle(double s);
    void placeBesideRoom();
    // Adds the running recording clock to the accumulated time; the clock stops (keepRunning: it
    // restarts at once, so the same time is never added twice).
    void bankRecordingClock(bool keepRunning = false);
    int64_t recordingClockMs() const;
    void showPausedControls();
    void sendPauseNotice();
    void sendRecordingNotice();
    bool serverRecording() const;
    void clearAudioRecording();

    RoomWidget* m_room;
    HoverButton* m_micButton = nullptr;
    HoverButton* m_speakerButton = nullptr;
    HoverButton* m_webcamButton = nullptr;
    VProgressBar* m_micLevel = nullptr;
    VProgressBar* m_speakerLevel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_infoLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_descriptionEdit = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_minimizeButton = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QCheckBox* m_recordContentBox = nullptr;
    QGroupBox* m_typeGroup = nullptr;
    QRadioButton* m_clientRadio = nullptr;
    QRadioButton* m_serverRadio = nullptr;
    QLabel* m_previewLabel = nullptr;
    int64_t m_recordingClockStart = -1;
    int64_t m_refreshClockStart = 0;
    int64_t m_keepAliveClockStart = 0;
    int64_t m_accumulatedMs = 0;
    bool m_paused = false;
    bool m_lostWhileRunning = false;
    bool m_lostWhilePaused = false;
    bool m_stopping = false;
    QTimer m_tickTimer;
    QTimer m_botDropDeadTimer;
    QTimer m_hideTimer;
    QPoint m_dragOrigin;
    bool m_dragging = false;
    QString m_elapsedText;
    QPointer<QWidget> m_extensionButton;
    QSize m_extensionButtonSize;
    bool m_extensionButtonShrunk = false;
};
