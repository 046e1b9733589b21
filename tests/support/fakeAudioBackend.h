#pragma once
// An audio back end without devices: captured samples come from a signal the test chooses (posted to the
// audio thread as message 125, as a device would) and the speaker is a buffer the test fills through
// nextPlayBuffer. FakeAudioWorld installs it as the process's back end for the life of the object.
#include "media/audioBackend.h"
#include "media/telvarAudio.h"
#include "media/userStream.h"

#include <QStringList>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class FakeAudioBackend;

struct FakeAudioWorld {
    enum Kind { Qt, WebRtc };

    explicit FakeAudioWorld(Kind kind = Qt)
    {
        auto make = [this](TelvarAudio* owner) -> TelvarAudioPrivate* { return makeBackend(owner); };
        if (kind == Qt)
            TelvarAudio::setBackendFactories(nullptr, make);
        else
            TelvarAudio::setBackendFactories(make, make);
    }
    ~FakeAudioWorld()
    {
        releaseStop();
        TelvarAudio::setBackendFactories(nullptr, nullptr);
    }
    FakeAudioWorld(const FakeAudioWorld&) = delete;
    FakeAudioWorld& operator=(const FakeAudioWorld&) = delete;

    TelvarAudioPrivate* makeBackend(TelvarAudio* owner);
    // The back end made for that audio thread and not yet deleted (any thread: read under the world's
    // lock, which the audio thread held when it made it).
    FakeAudioBackend* backendOf(const TelvarAudio* owner) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [audio, backend] : backends)
            if (audio == owner)
                return backend;
        return nullptr;
    }

    void record(const QString& call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls << call;
    }
    QStringList callList() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& c : callList())
            n += c.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // stopAudio waits until releaseStop(): a back end whose devices hang.
    void holdStop()
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopHeld = true;
    }
    void releaseStop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopHeld = false;
        }
        changed.notify_all();
    }
    void waitWhileStopHeld()
    {
        std::unique_lock<std::mutex> lock(mutex);
        stopWaiting = true;
        changed.notify_all();
        changed.wait(lock, [this] { return !stopHeld; });
        stopWaiting = false;
    }
    bool waitUntilStopWaiting(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopWaiting; });
    }

    mutable std::mutex mutex;
    std::condition_variable changed;
    QStringList calls;
    QStringList microphones { QStringLiteral("Mic A"), QStringLiteral("Mic B") };
    QStringList speakers { QStringLiteral("Speaker A") };
    bool stopHeld = false;
    bool stopWaiting = false;
    std::atomic<bool> flushOnStop { false };
    // A device that cannot be opened: its direction reports failed at every start.
    std::atomic<bool> micFails { false };
    std::atomic<bool> speakerFails { false };
    std::atomic<int> made { 0 };
    std::atomic<TelvarAudioPrivate*> last { nullptr };
    std::vector<std::pair<const TelvarAudio*, FakeAudioBackend*>> backends;
};

class FakeAudioBackend : public TelvarAudioPrivate {
public:
    FakeAudioBackend(TelvarAudio* owner, FakeAudioWorld* world)
        : TelvarAudioPrivate(owner)
        , m_world(world)
    {
    }
    ~FakeAudioBackend() override
    {
        {
            std::lock_guard<std::mutex> lock(m_world->mutex);
            auto& list = m_world->backends;
            list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& e) { return e.second == this; }),
                list.end());
        }
        m_world->record(QStringLiteral("deleted"));
        m_world->last.store(nullptr);
    }

    void resetDevices() override { m_world->record(QStringLiteral("resetDevices")); }
    void delStream(uint64_t user) override
    {
        m_world->record(QStringLiteral("delStream %1").arg(user));
        TelvarAudioPrivate::delStream(user);
    }
    void refreshAudioDeviceLists() override { m_world->record(QStringLiteral("refresh")); }
    void deviceLists(QStringList& microphones, QStringList& speakers, int& microphoneIndex, int& speakerIndex) override
    {
        std::lock_guard<std::mutex> lock(m_world->mutex);
        microphones = m_world->microphones;
        speakers = m_world->speakers;
        microphoneIndex = microphones.isEmpty() ? -1 : 0;
        speakerIndex = speakers.isEmpty() ? -1 : 0;
    }
    bool startMeUp(
        const QString& microphone, BYTE microphoneVolume, const QString& speaker, BYTE speakerVolume) override
    {
        m_micVolume = microphoneVolume;
        m_speakerVolume = speakerVolume;
        m_world->record(
            QStringLiteral("start %1 %2 %3 %4").arg(microphone).arg(microphoneVolume).arg(speaker).arg(speakerVolume));
        reportDeviceState(kAudioMicrophone, m_world->micFails ? kAudioDeviceFailed : kAudioDeviceStarted);
        reportDeviceState(kAudioSpeaker, m_world->speakerFails ? kAudioDeviceFailed : kAudioDeviceStarted);
        return true;
    }
    void stopAudio() override
    {
        m_world->record(QStringLiteral("stop"));
        m_world->waitWhileStopHeld();
        if (m_world->flushOnStop) {
            const QByteArray last = QByteArray(kPlayBlockBytes, '\0');
            postPlayedAudio(last.constData(), last.size()); // a device that plays out its last block
        }
        reportDeviceState(kAudioMicrophone, kAudioDeviceStopped);
        reportDeviceState(kAudioSpeaker, kAudioDeviceStopped);
    }
    bool setCaptureWanted(bool wanted) override
    {
        captureWanted.store(wanted);
        ++captureWantedCalls;
        return stopsCapture.load();
    }
    void setMicVolume(BYTE volume) override { m_micVolume = volume; }
    void setSpeakerVolume(BYTE volume) override { m_speakerVolume = volume; }
    BYTE getMicVolume() override { return m_micVolume; }
    BYTE getSpeakerVolume() override { return m_speakerVolume; }

    // Posts samples of the signal (sample index → value) to the audio thread as captured audio.
    void capture(int samples, const std::function<int16_t(int)>& signal)
    {
        QByteArray bytes(samples * 2, '\0');
        auto* out = reinterpret_cast<int16_t*>(bytes.data());
        for (int i = 0; i < samples; ++i)
            out[i] = signal(m_captured++);
        VThreadMsg* msg = new VThreadMsg(kAudioMsgCaptured, nullptr);
        msg->append(VVariant(bytes));
        owner()->postMsg(msg);
    }
    // Whether a received stream of that user exists (any thread).
    bool hasStreamOf(uint64_t user)
    {
        m_streamLock.lock();
        const bool found = findStream(user) != nullptr;
        m_streamLock.unlock();
        return found;
    }
    // The decoded 10 ms blocks waiting in that user's stream (-1: no stream; any thread).
    int blocksOf(uint64_t user)
    {
        m_streamLock.lock();
        const UserStream* stream = findStream(user);
        const int blocks = stream ? stream->blockCount() : -1;
        m_streamLock.unlock();
        return blocks;
    }
    // What the speaker gets for that many 10 ms pulls.
    QByteArray play(int pulls)
    {
        QByteArray out;
        for (int i = 0; i < pulls; ++i)
            nextPlayBuffer(out);
        return out;
    }

    // What the audio thread last said of the capture, and whether this back end then stops capturing
    // (as the WebRTC one does; by default it captures on, as the Qt one does).
    std::atomic<bool> captureWanted { true };
    std::atomic<int> captureWantedCalls { 0 };
    std::atomic<bool> stopsCapture { false };

private:
    FakeAudioWorld* m_world;
    BYTE m_micVolume = 0;
    BYTE m_speakerVolume = 0;
    int m_captured = 0;
};

inline TelvarAudioPrivate* FakeAudioWorld::makeBackend(TelvarAudio* owner)
{
    auto* backend = new FakeAudioBackend(owner, this);
    {
        std::lock_guard<std::mutex> lock(mutex);
        backends.emplace_back(owner, backend);
    }
    ++made;
    last.store(backend);
    record(QStringLiteral("made"));
    return backend;
}
