#pragma once
// The audio device module on PulseAudio (libpulse's threaded main loop). The server's sources and sinks
// are the recording and playout devices, the server's default first and the rest in the server's order,
// named by their descriptions with the server's names as unique ids. The capture and playout streams'
// read and write callbacks, on the main loop's thread, call the transport with whole 10 ms pieces at the
// device's rate, 20 ms at a time (no thread of their own to wake); a stream that the server ends is
// reported to the stream-ended observer. A paused capture is corked at the server; a playout that has had
// nothing to play for kPlayoutSleepMs is corked and emptied until WakePlayout, so an idle room's streams
// wake nobody.
#include "media/audioDeviceModule.h"

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

class PulseAudioDeviceModule : public AudioDeviceModule {
public:
    // How long the server may take to accept the connection.
    static constexpr int kConnectTimeoutMs = 5000;
    // How long a request to the server may take.
    static constexpr int kRequestTimeoutMs = 5000;
    // The most 10 ms pieces of playout one write hands the server (its whole 40 ms target).
    static constexpr size_t kPlayoutPiecesPerWrite = 4;
    // How long a playout stream goes on writing silence before it sleeps.
    static constexpr int64_t kPlayoutSleepMs = 1000;

    // Connected to the server that the environment names (PULSE_SERVER, else the user's); null when none
    // answers.
    static std::shared_ptr<PulseAudioDeviceModule> create();
    ~PulseAudioDeviceModule() override;

    int32_t Init() override;
    int32_t Terminate() override;
    int32_t RegisterAudioCallback(AudioTransport* transport) override;
    int16_t RecordingDevices() override;
    int16_t PlayoutDevices() override;
    int32_t RecordingDeviceName(uint16_t index, char name[kNameSize], char guid[kNameSize]) override;
    int32_t PlayoutDeviceName(uint16_t index, char name[kNameSize], char guid[kNameSize]) override;
    int32_t SetRecordingDevice(uint16_t index) override;
    int32_t SetPlayoutDevice(uint16_t index) override;
    int32_t InitRecording() override;
    int32_t InitPlayout() override;
    int32_t SetStereoRecording(bool enable) override;
    int32_t SetStereoPlayout(bool enable) override;
    int32_t StartRecording() override;
    int32_t StopRecording() override;
    int32_t StartPlayout() override;
    int32_t StopPlayout() override;
    bool Recording() const override { return m_capture.running.load(); }
    bool Playing() const override { return m_playout.running.load(); }
    int32_t SetMicrophoneVolume(uint32_t volume) override;
    int32_t MicrophoneVolume(uint32_t* volume) override;
    int32_t MaxMicrophoneVolume(uint32_t* maxVolume) override;
    int32_t SetSpeakerVolume(uint32_t volume) override;
    int32_t SpeakerVolume(uint32_t* volume) override;
    int32_t MaxSpeakerVolume(uint32_t* maxVolume) override;
    void SetStreamEndedObserver(StreamEndedObserver observer) override;
    int32_t SetRecordingPaused(bool paused) override;
    // Any thread but a caller holding a lock the playout callback takes (the back end's stream lock).
    void WakePlayout() override;
    // Whether the playout stream sleeps for lack of audio.
    bool playoutAsleep();

    // The server's index of a running stream (source output or sink input), -1 when none runs.
    int streamIndex(Direction direction);

    struct Device {
        QByteArray name; // the server's name: the unique id
        QByteArray description;
        uint32_t rate = 0;
        uint8_t channels = 0;
    };

private:
    struct Stream {
        pa_stream* stream = nullptr;
        std::atomic<bool> running { false }; // set and cleared under the main-loop lock
        std::vector<char> pending; // capture: the start of a 10 ms piece that the next fragment completes
        std::vector<char> silence; // capture: a 10 ms piece of silence, handed over for a hole
        std::vector<int16_t> block; // one 10 ms piece of playout
        int64_t elapsedMs = 0; // playout handed to the server
        bool stopping = false; // under the main-loop lock
        bool ended = false; // under the main-loop lock
        bool ready = false; // under the main-loop lock
        bool paused = false; // capture: corked while nobody takes it (under the main-loop lock)
        bool corked = false; // capture: as asked of the server (under the main-loop lock)
        bool flowed = false; // capture: a fragment came since the start (under the main-loop lock)
        std::atomic<bool> asleep { false }; // playout: corked for lack of audio (set under the main-loop lock)
        int64_t silentMs = 0; // playout: silence written since the last audio
        bool stereo = false;
        bool initialized = false;
        int selected = 0;
        Device device;
    };

    PulseAudioDeviceModule();
    bool connect();
    // Under the main-loop lock: waits for the operation to finish (or the time limit); false on timeout.
    bool waitFor(struct pa_operation* op);
    std::vector<Device> queryDevices(bool sources);
    bool deviceAt(bool sources, int index, Device& out);
    int32_t startStream(Direction direction);
    int32_t stopStream(Direction direction);
    // On the main loop's thread, under its lock: what the server has recorded goes to the transport,
    // and what it can take comes from it.
    void onReadable();
    void onWritable();
    int32_t setVolume(bool source, uint32_t volume);
    int32_t getVolume(bool source, uint32_t* volume);
    void streamStateChanged(Direction direction);

    pa_threaded_mainloop* m_mainloop = nullptr;
    pa_context* m_context = nullptr;
    std::atomic<AudioTransport*> m_transport { nullptr };
    // Counts WakePlayout calls: a playout going to sleep looks whether one came while it asked the transport.
    std::atomic<uint32_t> m_playoutWakes { 0 };
    std::mutex m_observerLock;
    StreamEndedObserver m_observer;
    std::mutex m_devicesLock;
    std::vector<Device> m_sources;
    std::vector<Device> m_sinks;
    Stream m_capture;
    Stream m_playout;
};
