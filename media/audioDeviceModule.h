#pragma once
// The audio device layer under the WebRTC audio back end: a module that lists, selects and opens
// recording and playout devices, sets their volumes, and runs a capture and a playout thread of its own
// that call the registered transport every 10 ms at the device's rate. The default layer is PulseAudio
// (pulseAudioDevice.h); tests install a layer of their own with setFactory.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// What the module calls. Samples are signed 16-bit in machine order, channels interleaved;
// nBytesPerSample counts the bytes of one sample of every channel.
class AudioTransport {
public:
    virtual ~AudioTransport() = default;
    // On the capture thread: nSamples samples per channel just recorded.
    virtual int32_t RecordedDataIsAvailable(const void* audioSamples, size_t nSamples, size_t nBytesPerSample,
        size_t nChannels, uint32_t samplesPerSec, uint32_t totalDelayMS, int32_t clockDrift, uint32_t currentMicLevel,
        bool keyPressed, uint32_t& newMicLevel)
        = 0;
    // On the playout thread: fill nSamples samples per channel; nSamplesOut tells how many carry audio.
    virtual int32_t NeedMorePlayData(size_t nSamples, size_t nBytesPerSample, size_t nChannels, uint32_t samplesPerSec,
        void* audioSamples, size_t& nSamplesOut, int64_t* elapsedTimeMs, int64_t* ntpTimeMs)
        = 0;
    // Audio pulled for rendering elsewhere; not used by this layer's own threads.
    virtual void PullRenderData(int bitsPerSample, int sampleRate, size_t numberOfChannels, size_t numberOfFrames,
        void* audioData, int64_t* elapsedTimeMs, int64_t* ntpTimeMs)
        = 0;
};

class AudioDeviceModule {
public:
    static constexpr int kNameSize = 128; // the name and unique-id buffers, with their terminating zero
    enum Direction { kRecording = 0, kPlayout = 1 };
    // Called on a thread of the layer when the sound server ends a capture or playout stream that runs.
    using StreamEndedObserver = std::function<void(Direction)>;
    using Factory = std::function<std::shared_ptr<AudioDeviceModule>()>;

    virtual ~AudioDeviceModule() = default;

    // A module on the default layer, or null when it cannot be created (no sound server answers).
    static std::shared_ptr<AudioDeviceModule> createDefault();
    // The layer createDefault makes from now on; an empty factory restores PulseAudio.
    static void setFactory(Factory factory);

    // 0 on success, -1 on failure, as for every int32_t below.
    virtual int32_t Init() = 0;
    virtual int32_t Terminate() = 0;
    virtual int32_t RegisterAudioCallback(AudioTransport* transport) = 0;

    // -1 when the layer cannot tell.
    virtual int16_t RecordingDevices() = 0;
    virtual int16_t PlayoutDevices() = 0;
    // Name and unique id of a device, each into a buffer of kNameSize bytes.
    virtual int32_t RecordingDeviceName(uint16_t index, char name[kNameSize], char guid[kNameSize]) = 0;
    virtual int32_t PlayoutDeviceName(uint16_t index, char name[kNameSize], char guid[kNameSize]) = 0;
    virtual int32_t SetRecordingDevice(uint16_t index) = 0;
    virtual int32_t SetPlayoutDevice(uint16_t index) = 0;

    virtual int32_t InitRecording() = 0;
    virtual int32_t InitPlayout() = 0;
    virtual int32_t SetStereoRecording(bool enable) = 0;
    virtual int32_t SetStereoPlayout(bool enable) = 0;
    virtual int32_t StartRecording() = 0;
    virtual int32_t StopRecording() = 0;
    virtual int32_t StartPlayout() = 0;
    virtual int32_t StopPlayout() = 0;
    virtual bool Recording() const = 0;
    virtual bool Playing() const = 0;

    virtual int32_t SetMicrophoneVolume(uint32_t volume) = 0;
    virtual int32_t MicrophoneVolume(uint32_t* volume) = 0;
    virtual int32_t MaxMicrophoneVolume(uint32_t* maxVolume) = 0;
    virtual int32_t SetSpeakerVolume(uint32_t volume) = 0;
    virtual int32_t SpeakerVolume(uint32_t* volume) = 0;
    virtual int32_t MaxSpeakerVolume(uint32_t* maxVolume) = 0;

    virtual void SetStreamEndedObserver(StreamEndedObserver observer) = 0;

    // While paused, a started capture keeps its device but records and hands over nothing; the first
    // piece after resuming is fresh. Holds across stops, starts and reopens. -1 when the layer cannot
    // pause (it then delivers on).
    virtual int32_t SetRecordingPaused(bool paused)
    {
        (void)paused;
        return -1;
    }
    // Something was queued to play: a playout that went to sleep for lack of audio resumes at once.
    virtual void WakePlayout() { }
};

// The layer's own diagnostics. Lines at or above the threshold go to the log (info, category
// "audio.webrtc"), except those that contain ") != _playBlockSize".
enum class AudioLayerSeverity { Verbose = 0, Info, Warning, Error, None };
void setAudioLayerLogThreshold(AudioLayerSeverity threshold);
AudioLayerSeverity audioLayerLogThreshold();
void audioLayerLog(AudioLayerSeverity severity, const QString& line);
// Copies text into a name buffer of kNameSize bytes, cut short on a UTF-8 character boundary.
void copyDeviceName(const QByteArray& text, char* buffer);
