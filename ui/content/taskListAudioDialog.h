#pragma once
// Records, plays back and replaces the spoken explanation of one task-list step. While it is open the
// room loops its own microphone audio back; the frames that come back are stored with their offsets as
// the step's audio packets. OK hands them to the step, which saves itself. One hour at most. GUI thread
// only.
#include "ui/content/taskSteps.h"
#include "ui/foundation/baseDialog.h"

#include <QElapsedTimer>
#include <QList>

class AudioGraph;
class ObjMsg;
class QLabel;
class QPushButton;
class QTimer;
class TaskList;

class TaskListAudioDialog : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kMaxRecordMs = 3599999;

    // owner is the parent; streamId goes into every packet.
    TaskListAudioDialog(TaskList* owner, uint16_t streamId);
    ~TaskListAudioDialog() override;

    void setAudio(const QList<QByteArray>& packets);
    void recordAudioMessage(ObjMsg* msg);
    void addMicLevel(int level);
    void addSpeakerLevel(int level);
    static QString showTime(int64_t ms);

    const QList<QByteArray>& packets() const { return m_packets; }
    QList<QByteArray> takePackets();
    bool isRecording() const { return m_recording; }
    bool isPlaying() const { return m_playing; }
    uint16_t streamId() const { return m_streamId; }
    QString titleText() const;
    QLabel* timeLabel() const { return m_time; }
    AudioGraph* graph() const { return m_graph; }
    QPushButton* recordButton() const { return m_record; }
    QPushButton* playButton() const { return m_play; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QTimer* playTimer() const { return m_timer; }
    int packetCounter() const { return m_player.counter(); }
    // Tests: the recorded time of the runs before the current one, and fixed clock readings (negative:
    // the real clocks).
    void setTotalForTest(int ms) { m_total = ms; }
    void setRecordElapsedForTest(int64_t ms) { m_testRecordElapsed = ms; }
    void setPlayElapsedForTest(int64_t ms) { m_testPlayElapsed = ms; }

signals:
    void dlgClosed();

public slots:
    void onOk();
    void onClear();
    void onRecord();
    void onPlay();
    void onPlayTimer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int64_t recordElapsed() const;
    int64_t playElapsed() const;
    void stopPlaying();

    TaskList* m_owner = nullptr;
    QList<QByteArray> m_packets;
    bool m_recording = false;
    QElapsedTimer m_recordClock;
    int m_total = 0;
    int m_highestSequence = 0;
    int m_packetBytes = 0;
    QByteArray m_frame;
    uint16_t m_streamId = 0;
    bool m_playing = false;
    // Loaded packets keep Record off until Clear: a recording behind them would restart its times at 0.
    bool m_loaded = false;
    bool m_closing = false;
    QTimer* m_timer = nullptr;
    QElapsedTimer m_playClock;
    TaskAudioPlayer m_player;
    QLabel* m_time = nullptr;
    AudioGraph* m_graph = nullptr;
    QPushButton* m_record = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    int64_t m_testRecordElapsed = -1;
    int64_t m_testPlayElapsed = -1;
};
