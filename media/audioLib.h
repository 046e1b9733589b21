#pragma once
// The WebRTC back end's hold on one audio device module: created lazily on the default layer, it lists,
// selects and opens devices, sets volumes, and shuts the module down. Every operation runs on the caller's
// thread (the audio thread). A stream that the sound server ends is reopened through reset(), a bounded
// number of times per start.
#include "media/audioBackend.h"
#include "media/audioDeviceModule.h"

#include <QByteArray>
#include <memory>

class AudioCallback;
class WebrtcAudioPrivate;
class StreamEndRelay;

class AudioLib {
public:
    static constexpr int kDefaultMaxVolume = 255;
    static constexpr int kMinVolume = 10;
    static constexpr int kUnknownVolume = 100;
    // Reopens of ended streams allowed between two starts.
    static constexpr int kMaxReopens = 3;

    explicit AudioLib(WebrtcAudioPrivate* owner);
    ~AudioLib();
    AudioLib(const AudioLib&) = delete;
    AudioLib& operator=(const AudioLib&) = delete;

    // Makes the module once until the next shutdown; true when one is held.
    bool ensureInitialized();
    // Whether a module can be created on the default layer.
    static bool isAvailable();

    int recordingDeviceCount();
    int playbackDeviceCount();
    // Into two buffers of AudioDeviceModule::kNameSize bytes; -1 without a module or for a bad index.
    int recordingDeviceName(int index, char* name, char* guid);
    int playbackDeviceName(int index, char* name, char* guid);
    void setRecordingDevice(int index);
    void setPlayoutDevice(int index);
    void setRecordingDeviceByName(const QByteArray& name);
    void setPlayoutDeviceByName(const QByteArray& name);
    void enableRecording(bool on);
    void enablePlayout(bool on);
    void setMicVolume(int volume);
    void setSpeakerVolume(int volume);
    int getMicVolume();
    int getSpeakerVolume();
    void reset();
    void shutdown();
    // Whether anything takes the capture; while not, the module's capture is paused, now and on every
    // later start. True when the module pauses it.
    bool setCaptureWanted(bool wanted);
    bool captureWanted() const { return m_captureWanted; }
    // Something was queued to play: a sleeping playout resumes.
    void wakePlayout();

    // The module reported that the server ended a stream (delivered on the audio thread).
    void onStreamEnded(AudioDeviceModule::Direction direction);
    // A new start: the reopen allowance is full again.
    void clearReopens() { m_reopens = 0; }
    int reopens() const { return m_reopens; }

    AudioDeviceModule* module() const { return m_module.get(); }
    AudioCallback* transport() const { return m_transport.get(); }
    bool isRecording() const { return m_recording; }
    bool isPlaying() const { return m_playing; }
    int recordingIndex() const { return m_recordingIndex; }
    int playoutIndex() const { return m_playoutIndex; }

private:
    static void logFailure();
    // What a direction did, told to the back end's audio thread.
    void report(AudioDirection direction, AudioDeviceState state);
    int setVolume(bool microphone, int volume);
    int getVolume(bool microphone);
    int deviceName(bool recording, int index, char* name, char* guid);
    void selectByName(bool recording, const QByteArray& name);

    WebrtcAudioPrivate* m_owner;
    std::shared_ptr<AudioDeviceModule> m_module;
    std::unique_ptr<AudioCallback> m_transport;
    StreamEndRelay* m_relay = nullptr;
    bool m_initialized = false;
    bool m_playoutPrepared = false;
    bool m_recordingPrepared = false;
    bool m_recording = false;
    bool m_playing = false;
    bool m_captureWanted = true;
    int m_recordingIndex = 0;
    int m_playoutIndex = 0;
    int m_reopens = 0;
};
