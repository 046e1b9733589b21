#pragma once
// The microphone and speaker of the Qt audio back end: a QAudioInput and a QAudioOutput of Qt Multimedia,
// each joined to an AudioDevice that converts between the device format and the engine's 16000 Hz mono
// 16-bit samples, with echo cancellation and noise suppression around them. Everything here lives on
// the audio thread; Qt delivers the data callbacks through that thread's event loop.
#include "media/audioBackend.h"

#include <QAudio>
#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class BlockResampler;
class EchoProcessor;
class QAudioInput;
class QAudioOutput;
class QTimer;
class VQtAudio;
class VQtAudioPrivate;

// The format as one log line.
QString audioFormatText(const QAudioFormat& format);

// One open direction. Capture: Qt writes device bytes in, 10 ms blocks leave as kAudioMsgCaptured in pairs.
// Playback: Qt reads device bytes out, pulled 10 ms at a time from the back end's mixer.
class AudioDevice : public QIODevice {
    Q_OBJECT

public:
    static constexpr int kBufferBytes = 88200;
    static constexpr int kMaxWaitingBytes = 32767;
    static constexpr int kPlayReadyBytes = 1763;
    static constexpr int kMaxFarEndFrames = 50;

    AudioDevice(VQtAudio* owner, const QAudioFormat& format);
    ~AudioDevice() override;

    void start();
    void stop();
    bool running() const { return m_running; }
    void setRunning(bool on) { m_running = on; }

    // Bytes of one 10 ms block of device data, and the sample frames in it.
    int blockLength() const { return m_blockLength; }
    int blockSamples() const { return m_blockSamples; }
    int fill() const { return m_fill; }
    int farEndFrames() const { return m_farEnd.size(); }
    const QByteArray& pendingCapture() const { return m_pendingCapture; }
    const QAudioFormat& format() const { return m_format; }
    // How often Qt has called in (either direction): a stream that stops calling has died.
    uint64_t callbacks() const { return m_callbacks; }

    // Qt's side, public so the paths can be driven directly.
    qint64 writeData(const char* data, qint64 length) override;
    qint64 readData(char* data, qint64 maximum) override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

    // The capture path, one block of device data at a time.
    void processMicBlock(const char* block);
    void addNearEndBlock(const int16_t* samples);
    void postMicData(const QByteArray& bytes);

private:
    bool m_running = false;
    uint64_t m_callbacks = 0;
    VQtAudio* m_owner;
    QAudioFormat m_format;
    int m_blockLength = 0;
    int m_blockSamples = 0;
    int m_channels = 1;
    QByteArray m_pendingCapture;
    // Made on first use: device rate to 16000 Hz for capture, 16000 Hz to device rate for playback.
    std::unique_ptr<BlockResampler> m_toEngine;
    std::unique_ptr<BlockResampler> m_toDevice;
    std::vector<char> m_buffer;
    int m_fill = 0;
    QList<QByteArray> m_farEnd;
    std::vector<int16_t> m_mono; // one block of device frames, first channel only
    std::vector<int16_t> m_interleaved; // one block of playback, every channel
    int16_t m_scratch[kPlayBlockSamples] = {};
};

class VQtAudio : public QObject {
    Q_OBJECT

public:
    static constexpr int kDeviceRate = 44100;
    static constexpr int kEngineRate = 16000;
    static constexpr int kInputBufferBytes = 5000;
    static constexpr int kOutputBufferBytes = 4000;
    static constexpr int kFarEndDelayMs = 20;
    static constexpr int kNearEndDelayMs = 40;
    // A direction that Qt stops with an error is re-created after 250 ms, then twice as late each time,
    // this many times in a row before it is given up (until the next start).
    static constexpr int kMaxRestarts = 6;
    static constexpr int kFirstRestartDelayMs = 250;
    // An open direction that Qt has not called for two checks in a row has died without a state change
    // (the sound server removed its stream) and is re-created the same way.
    static constexpr int kWatchdogIntervalMs = 500;
    static constexpr int kStalledChecks = 2;

    explicit VQtAudio(VQtAudioPrivate* owner);
    ~VQtAudio() override;

    void enableMic(bool on, bool full);
    void enableSpeaker(bool on, bool full);
    void setMicDevice(const QAudioDeviceInfo& device);
    void setSpeakerDevice(const QAudioDeviceInfo& device);
    void setMicVolume(int volume);
    void setSpeakerVolume(int volume);
    int micVolume() const;
    int speakerVolume() const;
    void startMic();
    void startSpeaker();
    void stopMic(bool full);
    void stopSpeaker(bool full);
    bool isMicActive() const;
    bool isSpeakerActive() const;
    void createAudioInput();
    void createAudioOutput();
    void initEchoCanceller();
    void aec_addFarEnd(const int16_t* samples, int count);
    bool aec_addNearEnd(const int16_t* samples, int count, BYTE* out);

    // What a device offers for a requested format: the request itself when the device supports it, else
    // its nearest format. Qt is asked unless a test sets its own.
    using FormatOffer = std::function<QAudioFormat(const QAudioDeviceInfo& device, const QAudioFormat& wanted)>;
    void setFormatOfferForTest(FormatOffer offer) { m_formatOffer = std::move(offer); }

    VQtAudioPrivate* owner() const { return m_owner; }
    bool hasEchoCanceller() const;
    AudioDevice* micDevice() const { return m_micDevice; }
    AudioDevice* speakerDevice() const { return m_speakerDevice; }
    QAudioInput* audioInput() const { return m_audioInput; }
    QAudioOutput* audioOutput() const { return m_audioOutput; }
    const QAudioDeviceInfo& microphone() const { return m_microphone; }
    const QAudioDeviceInfo& speaker() const { return m_speaker; }
    QAudio::State micState() const { return m_micState; }
    QAudio::State speakerState() const { return m_speakerState; }
    int micRestarts() const { return m_micRestarts; }
    int speakerRestarts() const { return m_speakerRestarts; }

signals:
    void micStateChanged(QAudio::State state);
    void speakerStateChanged(QAudio::State state);

public slots:
    void handleInputStateChanged(QAudio::State state);
    void handleOutputStateChanged(QAudio::State state);

private:
    // What a direction's device did, told to the back end's audio thread.
    void report(AudioDirection direction, AudioDeviceState state);
    // A direction Qt was asked to start: started unless Qt reports an error.
    void reportStart(AudioDirection direction, QAudio::Error error);
    // Format negotiation shared by both directions; false when no usable format is found.
    bool negotiate(const QAudioDeviceInfo& device, QAudioFormat& format, const char* direction);
    void scheduleRestart(bool mic);
    void restartMic();
    void restartSpeaker();
    void checkStreams();
    void updateWatchdog();

    VQtAudioPrivate* m_owner;
    FormatOffer m_formatOffer;
    std::unique_ptr<EchoProcessor> m_echo;
    bool m_micEnabled = false;
    QAudio::State m_micState = QAudio::StoppedState;
    AudioDevice* m_micDevice = nullptr;
    QAudioDeviceInfo m_microphone;
    QAudioFormat m_inputFormat;
    QAudioInput* m_audioInput = nullptr;
    bool m_speakerEnabled = false;
    QAudio::State m_speakerState = QAudio::StoppedState;
    AudioDevice* m_speakerDevice = nullptr;
    QAudioOutput* m_audioOutput = nullptr;
    QAudioFormat m_outputFormat;
    QAudioDeviceInfo m_speaker;
    // The volumes last set (0..1), given to every Qt object made for the direction; -1 until set.
    qreal m_micVolume = -1;
    qreal m_speakerVolume = -1;
    // True while a direction is being re-created.
    bool m_retrying = false;
    int m_micRestarts = 0;
    int m_speakerRestarts = 0;
    QTimer* m_micRestartTimer = nullptr;
    QTimer* m_speakerRestartTimer = nullptr;
    QTimer* m_watchdog = nullptr;
    uint64_t m_micCallbacks = 0;
    uint64_t m_speakerCallbacks = 0;
    int m_micStalled = 0;
    int m_speakerStalled = 0;
};
