#pragma once
// The dialog of a short audio/video message: in recording mode the user records up to a minute from the
// microphone (the room's loopback audio) and camera one, plays it back at 1/2x, 1x or 2x with seeking and
// saves or cancels it; in viewing mode it first shows "Downloading...." and, once the item's data is
// here, plays a received message with Close and Delete. The room window creates it, keeps the pointer
// and deletes it when the dialog's shutdown arrives. Every clock and timer can be driven by the tests.
// GUI thread only.
#include "protocol/videoMessageParts.h"
#include "store/dbItem.h"
#include "ui/content/audioLevelView.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QTimer>
#include <functional>
#include <memory>

class AudioGraph;
class CapturedFrame;
class DBData;
class MediaWidget;
class ObjMsg;
class QCheckBox;
class QProgressBar;
class QPushButton;
class QSlider;
class RoomWidget;
class VclientZanvo;

class VideoMail : public QDialog, public AudioLevelView {
    Q_OBJECT
public:
    static constexpr int kRecordTickMs = 30;
    static constexpr int kPlayTickMs = 30;
    static constexpr int kTransferTickMs = 60;
    static constexpr int kExitDelayMs = 50;
    static constexpr int kDeleteExitDelayMs = 5;
    static constexpr int kLastPositionMs = 59999;
    static constexpr int kFrameSpacingMs = 39;
    static constexpr int kFullFrameEvery = 180;
    static constexpr int kFrameWidth = 320;
    static constexpr int kFrameHeight = 180;
    // What the dialog asks of the room window through vidcommand.
    enum Command { CaptureDone = 1, DeleteMessage = 2, ClearReceivedAudio = 3 };
    // The speed index: 0 "1/2x", 1 "1x", 2 "2x".
    enum Speed { Half = 0, Normal = 1, Double = 2 };

    // Recording mode, on a fresh stream id.
    VideoMail(RoomWidget* parent, quint16 streamId, bool audioOn);
    // Viewing mode for a received message item.
    VideoMail(RoomWidget* parent, DBItem* item);
    ~VideoMail() override;

    // Milliseconds of a steady clock; tests set their own (an empty one restores the real clock).
    using Clock = std::function<qint64()>;
    static void setClockForTest(Clock clock);
    // The 2x skip toggle is shared by every dialog; tests start it afresh.
    static void resetSkipToggleForTest();

    bool isRecordingMode() const { return !m_loaded; }
    bool isViewing() const { return m_viewing; }
    bool isRecording() const { return m_recording; }
    bool isPlaying() const { return m_playing; }
    bool isTransferring() const { return m_transferring; }
    bool isSending() const { return m_sending; }
    bool isClosing() const { return m_closing; }
    bool videoOn() const { return m_videoOn; }
    bool audioOn() const { return m_audioOn; }
    quint16 streamId() const { return m_streamId; }
    const DBItem& item() const { return m_item; }
    const QString& nameText() const { return m_nameText; }
    void setNameText(const QString& name) { m_nameText = name; }
    bool canDelete() const { return m_canDelete; }
    void setCanDelete(bool on) { m_canDelete = on; }
    int totalSize() const { return m_totalSize; }
    const QList<VideoMessageParts::Part>& parts() const { return m_parts; }
    int speedIndex() const { return m_speedIndex; }
    int nextPartIndex() const { return m_nextPart; }
    qint64 recordPosition() const { return m_recordPosition; }
    double spinnerAngle() const { return m_spinnerAngle; }

    // A received message: the item's fields and a fresh state; then its data.
    void setMessageInfo(const DBItem& item);
    void showTransferProgress();
    void loadMessage(const DBItem& item, const DBData* data);
    // Media input from the room window.
    void onAudioData(ObjMsg* msg);
    void onVideoFrame(CapturedFrame* frame, int camera, bool force);
    void onMicLevel(int level) override;
    void onSpeakerLevel(int level) override;
    void setVideoAvailable(bool available);
    // The next bulk of the recording (null once none is left: the transfer view then ends).
    ObjMsg* sendNextPart();

    // The header line and the position label as painted.
    QString headerText() const;
    QString positionText() const;

    // Widgets, for the room window and the tests.
    QPushButton* recordButton() const { return m_recordButton; }
    QPushButton* playButton() const { return m_playButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* speedButton() const { return m_speedButton; }
    QCheckBox* videoCheckBox() const { return m_videoCheck; }
    QCheckBox* audioCheckBox() const { return m_audioCheck; }
    QSlider* slider() const { return m_slider; }
    QProgressBar* progressBar() const { return m_progress; }
    MediaWidget* livePreview() const { return m_livePreview; }
    MediaWidget* messageView() const { return m_messageView; }
    AudioGraph* liveGraph() const { return m_liveGraph; }
    AudioGraph* messageGraph() const { return m_messageGraph; }
    QTimer& recordTimer() { return m_recordTimer; }
    QTimer& playTimer() { return m_playTimer; }
    QTimer& transferTimer() { return m_transferTimer; }
    QTimer& exitTimer() { return m_exitTimer; }
    // The last picture the message view was given, and how many it was given.
    const QImage& lastShownPicture() const { return m_lastShown; }
    int shownPictures() const { return m_shownPictures; }

signals:
    void audioFromVideoMail(ObjMsg* msg);
    void vidcommand(int command);
    void shutdown(VideoMail* dialog);
    void sendVideoMail();

public slots:
    void onRecordButton();
    void onPlayButton();
    void onSendButton();
    void onPlayTimer();
    void onRecordTimer();
    void onTransferTimer();
    void onSlider(int value);
    void onSliderPressed();
    void onSliderReleased();
    void onSpeedFactor();
    void onDelete();
    void onDeleteYes();
    void timedExit();
    void onVideoCheckBox();
    void onAudioCheckBox();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    VideoMail(RoomWidget* parent, bool viewing, quint16 streamId);
    void build();
    void layoutWidgets();
    int s(int n) const;
    static qint64 now();
    void setButtonIcon(QPushButton* button, const char* icon, const QString& tip);
    void startRecording();
    void pauseRecording();
    void startPlaying();
    void stopPlaying();
    qint64 recordTime() const;
    // Plays the parts due at message position p.
    void playUpTo(qint64 p);
    bool playAudioPart(const QByteArray& part);
    bool playVideoPart(const QByteArray& part, bool flagged, bool fullFrame);
    void seekToFullFrame(qint64 p);
    void recordPicture(const QImage& picture, bool force);
    void showInMessageView(const QImage& picture, bool fullFrame);
    void appendPart(const QByteArray& bytes);

    RoomWidget* m_room = nullptr;
    bool m_viewing = false;
    bool m_loaded = false;
    bool m_recording = false;
    bool m_playing = false;
    bool m_transferring = false;
    bool m_sending = false;
    bool m_closing = false;
    bool m_audioOn = true;
    bool m_videoOn = false;
    bool m_canDelete = true;
    quint16 m_streamId = 0;
    QString m_nameText;
    DBItem m_item;
    int m_totalSize = 0;
    QList<VideoMessageParts::Part> m_parts;
    qint64 m_recordPosition = 0;
    qint64 m_recordStart = 0;
    qint64 m_frameStart = 0;
    qint64 m_playPosition = 0;
    qint64 m_playStart = 0;
    int m_speedIndex = Normal;
    int m_nextPart = 0;
    int m_seekIndex = 0;
    bool m_playWasRunning = false;
    uint32_t m_audioCounter = 0;
    uint32_t m_lastPacketId = 0;
    double m_spinnerAngle = 0;
    std::unique_ptr<VclientZanvo> m_encoder;
    std::unique_ptr<VclientZanvo> m_decoder;
    QImage m_runningImage;
    QImage m_backgroundImage;
    QImage m_lastShown;
    int m_shownPictures = 0;
    QTimer m_recordTimer;
    QTimer m_playTimer;
    QTimer m_transferTimer;
    QTimer m_exitTimer;

    MediaWidget* m_livePreview = nullptr;
    MediaWidget* m_messageView = nullptr;
    AudioGraph* m_liveGraph = nullptr;
    AudioGraph* m_messageGraph = nullptr;
    QPushButton* m_recordButton = nullptr;
    QPushButton* m_playButton = nullptr;
    QCheckBox* m_videoCheck = nullptr;
    QCheckBox* m_audioCheck = nullptr;
    QProgressBar* m_progress = nullptr;
    QSlider* m_slider = nullptr;
    QPushButton* m_speedButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};
