#pragma once
// The local recorder: every 66 ms of active time the current picture of a 1280 x 960 canvas becomes a
// VP8 frame, with the mixed microphone and speaker audio of that interval as Vorbis, in one WebM file
// "Rec<MM-dd-yyyy_hh-mm-ss>.webm" in the recording folder. The room bridge starts it, feeds it audio
// and pictures, composes the canvas on the GUI thread whenever the thread asks (kMsgComposeRequest,
// answered by kMsgComposed) and stops it (kMsgStop); the thread ends by itself after writing the file and
// reports the end to its owner (kMsgFinished with the result).
#include "base/vqthread.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

class OstrelWebmContainer;
class QTimer;

// The recorder's clocks. Tests drive them; the real one is steady time and the local date and time.
class RecordingClock {
public:
    virtual ~RecordingClock() = default;
    virtual int64_t monotonicMs() const;
    virtual QDateTime localNow() const;
    // The pace timer's interval.
    virtual int paceIntervalMs() const;
};

class RecordingThread : public VQthread {
    Q_OBJECT
public:
    // Messages handled (the thread's own codes).
    static constexpr int32_t kMsgCameraFrame = 54; // pointer: a CapturedFrame (one reference handed over)
    static constexpr int32_t kMsgBotResetUser = 59; // value1: user id
    static constexpr int32_t kMsgBotAudio = 142; // pointer: an ObjMsg (one reference), released unused
    static constexpr int32_t kMsgMicrophone = 144; // pointer: new[] bytes, value1: length
    static constexpr int32_t kMsgStop = 400;
    static constexpr int32_t kMsgComposed = 404; // arguments: bgr, restart
    static constexpr int32_t kMsgPause = 405; // argument: pause on
    static constexpr int32_t kMsgSpeaker = 1144; // pointer: new[] bytes, value1: length
    static constexpr int32_t kMsgRemotePicture = 4444; // pointer: a QImage (owned), value1: quarter turns 0-3
    // Messages posted to the owner.
    static constexpr int32_t kMsgComposeRequest = 403; // pointer: the canvas, value1: bgr, argument: QPixmap* or null
    static constexpr int32_t kMsgFinished = 400; // pointer: the RecordingThread, argument: the result

    // Results.
    static constexpr int kResultOk = 0;
    static constexpr int kResultNoFile = 2; // the file could not be created
    static constexpr int kResultWriteFailed = 3; // the writer failed: the file is not complete

    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 960;
    static constexpr float kFrameRate = 15.0f;
    static constexpr uint64_t kSampleRate = 16000;
    static constexpr uint32_t kBitsPerSample = 16;
    static constexpr uint32_t kChannels = 1;
    static constexpr int kPaceIntervalMs = 66;
    static constexpr int kMixBlockBytes = 640;
    static constexpr int64_t kDrawHoldOffMs = 1200;
    static constexpr int kPreviewWidth = 160;
    static constexpr int kPreviewHeight = 120;

    // The owner (not owned) receives 403 and 400; folder: the setting "recordingLocation" as the room
    // bridge resolved it. The clock is not owned (null: the real one).
    RecordingThread(VMsgReceiver* owner, const QString& folder, const RecordingClock* clock = nullptr);
    ~RecordingThread() override;

    // Posts 405.
    void postPause(bool on);
    // After the stop request every message is dropped with its payload, and logged.
    void postMsg(VThreadMsg* msg) override;
    void onThreadMsg(VThreadMsg* msg) override;
    // A message that was never handled still carries its payload: freed here.
    void deleteMsg(VThreadMsg* msg) override;
    void onThreadStart() override;
    void cleanVThread() override;

    // Frees what a message of the thread's codes carries and clears the pointer.
    static void freePayload(VThreadMsg* msg);
    // Bytes of audio that video frame n (from 0) carries: the samples up to (n + 1) x 16000 / 15.
    static int audioBytesForFrame(uint64_t n);

    const QString& fileName() const { return m_fileName; }
    const QString& filePath() const { return m_filePath; }
    const QString& folder() const { return m_folder; }
    int result() const { return m_result; }
    uint32_t framesWritten() const { return m_framesWritten; }
    uint32_t audioChunksWritten() const { return m_audioChunksWritten; }
    uint64_t audioBytesWritten() const { return m_audioBytesWritten; }
    uint64_t silentBytesWritten() const { return m_silentBytesWritten; }
    bool isPaused() const { return m_paused; }
    bool isPaceTimerActive() const;

public slots:
    void onPaceTimer();

private:
    struct Stopwatch {
        const RecordingClock* clock = nullptr;
        int64_t startMs = 0;
        void start() { startMs = clock->monotonicMs(); }
        int64_t elapsed() const { return clock->monotonicMs() - startMs; }
    };

    void begin();
    void startPaceTimer();
    void stopPaceTimer();
    void mixAudio();
    // One video frame of the canvas and audio bytes of the mixed audio (silence when too little waits).
    void writeFrame(int audioBytes, bool silenceWhenShort);
    void writeAudioOnly(int bytes);
    void stopRecording();
    void pause(bool on);
    void drawPicture(const QImage& picture, bool keepWhenCanvasSized);
    bool mayDraw() const;
    void writerFailed();

    QString m_fileName;
    QString m_filePath;
    QString m_folder;
    uint32_t m_framesWritten = 0;
    uint32_t m_audioChunksWritten = 0;
    uint64_t m_audioBytesWritten = 0;
    uint64_t m_silentBytesWritten = 0;
    QByteArray m_mixedAudio;
    int m_result = kResultOk;
    std::unique_ptr<OstrelWebmContainer> m_writer;
    bool m_writerOpen = false;
    bool m_bgr = false;
    bool m_paused = false;
    bool m_composing = false;
    QImage m_canvas;
    QByteArray m_silence;
    QByteArray m_microphone;
    QByteArray m_speaker;
    QTimer* m_paceTimer = nullptr;
    std::unique_ptr<RecordingClock> m_ownClock;
    const RecordingClock* m_clock;
    Stopwatch m_paceClock;
    Stopwatch m_startClock;
    double m_bankedMs = 0;
    int m_previewCounter = 0;
};
