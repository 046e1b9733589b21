#pragma once
// A device layer for the WebRTC back end's tests: devices, volumes and their maximum are the test's
// choice, every module call is recorded, and the test drives the transport's callbacks itself with the
// rates, sizes and channel counts it wants. FakeDeviceLayer installs it as the default layer for the life
// of the object (or no layer at all: createDefault() then fails).
#include "media/audioDeviceModule.h"
#include "media/telvarAudio.h"

#include <QByteArray>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class FakeAudioDevice : public AudioDeviceModule {
public:
    int32_t Init() override { return note("Init"); }
    int32_t Terminate() override { return note("Terminate"); }
    int32_t RegisterAudioCallback(AudioTransport* transport) override
    {
        m_transport.store(transport);
        return note("RegisterAudioCallback");
    }
    int16_t RecordingDevices() override { return int16_t(microphones.size()); }
    int16_t PlayoutDevices() override { return int16_t(speakers.size()); }
    int32_t RecordingDeviceName(uint16_t index, char name[kNameSize], char guid[kNameSize]) override
    {
        return fill(microphones, index, name, guid, "mic-");
    }
    int32_t PlayoutDeviceName(uint16_t index, char name[kNameSize], char guid[kNameSize]) override
    {
        return fill(speakers, index, name, guid, "spk-");
    }
    int32_t SetRecordingDevice(uint16_t index) override
    {
        return note(QStringLiteral("SetRecordingDevice %1").arg(index));
    }
    int32_t SetPlayoutDevice(uint16_t index) override { return note(QStringLiteral("SetPlayoutDevice %1").arg(index)); }
    int32_t InitRecording() override { return note("InitRecording"); }
    int32_t InitPlayout() override { return note("InitPlayout"); }
    int32_t SetStereoRecording(bool on) override { return note(QStringLiteral("SetStereoRecording %1").arg(on)); }
    int32_t SetStereoPlayout(bool on) override { return note(QStringLiteral("SetStereoPlayout %1").arg(on)); }
    int32_t StartRecording() override
    {
        const int32_t r = note("StartRecording");
        if (recordingFails)
            return -1;
        m_recording = true;
        return r;
    }
    int32_t StopRecording() override
    {
        m_recording = false;
        return note("StopRecording");
    }
    int32_t StartPlayout() override
    {
        const int32_t r = note("StartPlayout");
        if (playoutFails)
            return -1;
        m_playing = true;
        return r;
    }
    int32_t StopPlayout() override
    {
        m_playing = false;
        return note("StopPlayout");
    }
    bool Recording() const override { return m_recording; }
    bool Playing() const override { return m_playing; }
    int32_t SetRecordingPaused(bool paused) override
    {
        if (!pausable)
            return AudioDeviceModule::SetRecordingPaused(paused);
        return note(QStringLiteral("SetRecordingPaused %1").arg(paused));
    }
    int32_t SetMicrophoneVolume(uint32_t v) override
    {
        micVolume = v;
        return note(QStringLiteral("SetMicrophoneVolume %1").arg(v));
    }
    int32_t MicrophoneVolume(uint32_t* v) override { return report(micVolume, v); }
    int32_t MaxMicrophoneVolume(uint32_t* v) override { return report(maxVolume, v); }
    int32_t SetSpeakerVolume(uint32_t v) override
    {
        speakerVolume = v;
        return note(QStringLiteral("SetSpeakerVolume %1").arg(v));
    }
    int32_t SpeakerVolume(uint32_t* v) override { return report(speakerVolume, v); }
    int32_t MaxSpeakerVolume(uint32_t* v) override { return report(maxVolume, v); }
    void SetStreamEndedObserver(StreamEndedObserver observer) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_observer = std::move(observer);
    }

    // ---- Driving the transport, as the module's threads would ----
    // nSamples samples per channel of the given samples (interleaved when two channels).
    void capture(const std::vector<int16_t>& samples, size_t nChannels, uint32_t rate)
    {
        if (AudioTransport* t = m_transport.load()) {
            uint32_t level = 0;
            t->RecordedDataIsAvailable(
                samples.data(), samples.size() / nChannels, 2 * nChannels, nChannels, rate, 0, 0, 0, false, level);
        }
    }
    // What the transport writes for nSamples per channel; out receives the count of samples with audio.
    std::vector<int16_t> play(size_t nSamples, size_t nChannels, uint32_t rate, size_t* out = nullptr)
    {
        std::vector<int16_t> buffer(nSamples * nChannels, int16_t(0x5555));
        size_t n = 12345;
        if (AudioTransport* t = m_transport.load())
            t->NeedMorePlayData(nSamples, 2 * nChannels, nChannels, rate, buffer.data(), n, nullptr, nullptr);
        if (out)
            *out = n;
        return buffer;
    }
    // The server ended a stream.
    void endStream(Direction direction)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_observer)
            m_observer(direction);
    }
    AudioTransport* transport() const { return m_transport.load(); }
    QStringList calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& c : calls())
            n += c.startsWith(prefix) ? 1 : 0;
        return n;
    }

    QList<QByteArray> microphones { "Built-in Audio Analog Stereo" };
    QList<QByteArray> speakers { "Built-in Audio Analog Stereo" };
    int64_t maxVolume = 255; // -1: the module cannot tell
    bool recordingFails = false; // StartRecording answers -1 and nothing records
    bool playoutFails = false;
    bool pausable = false; // SetRecordingPaused works, as on PulseAudio
    int64_t micVolume = 0;
    int64_t speakerVolume = 0;

private:
    int32_t note(const QString& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls << call;
        return 0;
    }
    int32_t note(const char* call) { return note(QString::fromLatin1(call)); }
    static int32_t report(int64_t value, uint32_t* out)
    {
        if (value < 0 || !out)
            return -1;
        *out = uint32_t(value);
        return 0;
    }
    static int32_t fill(const QList<QByteArray>& list, uint16_t index, char* name, char* guid, const char* prefix)
    {
        if (index >= list.size())
            return -1;
        copyDeviceName(list[index], name);
        copyDeviceName(QByteArray(prefix) + QByteArray::number(index), guid);
        return 0;
    }

    mutable std::mutex m_mutex;
    QStringList m_calls;
    StreamEndedObserver m_observer;
    std::atomic<AudioTransport*> m_transport { nullptr };
    std::atomic<bool> m_recording { false };
    std::atomic<bool> m_playing { false };
};

// Installs a fresh FakeAudioDevice per module made, or none at all.
struct FakeDeviceLayer {
    explicit FakeDeviceLayer(bool available = true)
    {
        AudioDeviceModule::setFactory([this, available]() -> std::shared_ptr<AudioDeviceModule> {
            if (!available)
                return nullptr;
            auto device = std::make_shared<FakeAudioDevice>();
            if (prepare)
                prepare(*device);
            std::lock_guard<std::mutex> lock(mutex);
            made.push_back(device);
            return device;
        });
    }
    ~FakeDeviceLayer() { AudioDeviceModule::setFactory(nullptr); }
    FakeDeviceLayer(const FakeDeviceLayer&) = delete;
    FakeDeviceLayer& operator=(const FakeDeviceLayer&) = delete;

    std::shared_ptr<FakeAudioDevice> last() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return made.empty() ? nullptr : made.back();
    }
    int count() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(made.size());
    }

    std::function<void(FakeAudioDevice&)> prepare; // set before the module is made
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<FakeAudioDevice>> made;
};

// An audio thread that is never started: the processed capture pieces it is handed are kept, and the
// messages meant for a receiver of the back end wait until the test delivers them on its own thread (as
// the audio thread would).
class PostedAudio : public TelvarAudio {
public:
    explicit PostedAudio(VMsgReceiver* owner = nullptr)
        : TelvarAudio(owner)
    {
    }
    void postMsg(VThreadMsg* msg) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (msg->target()) {
            m_targeted.push_back(msg);
            return;
        }
        delete msg;
    }
    void takeCapturedSamples(const char* samples, int bytes) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_posts.emplace_back(samples, samples ? bytes : 0);
    }
    ~PostedAudio() override
    {
        for (VThreadMsg* m : m_targeted)
            delete m;
    }
    std::vector<QByteArray> posts() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_posts;
    }
    void clearPosts()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_posts.clear();
    }
    int targetedCount() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return int(m_targeted.size());
    }
    // Hands every waiting targeted message to its receiver; answers how many.
    int deliver()
    {
        std::vector<VThreadMsg*> pending;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            pending.swap(m_targeted);
        }
        for (VThreadMsg* m : pending) {
            m->target()->onThreadMsg(m);
            delete m;
        }
        return int(pending.size());
    }

private:
    mutable std::mutex m_lock;
    std::vector<QByteArray> m_posts;
    std::vector<VThreadMsg*> m_targeted;
};
