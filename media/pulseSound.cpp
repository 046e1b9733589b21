/*
 * Loads 16-bit PCM WAV files into memory and plays them over one PulseAudio connection that the
 * process shares. make() parses a file once; a play then hands a heap-allocated Play, sharing
 * those samples, to the connection opened by the first play. Plays that come before the connection
 * is ready wait in a queue, which the context's state callback starts or discards. From there the
 * stream's callbacks write the sound, drain it and delete the Play. Once the connection fails it
 * stays failed, and later plays are dropped and counted.
 */
#include "media/pulseSound.h"

#include "base/log.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <pulse/pulseaudio.h>
#include <vector>

namespace pulsesound {

namespace {

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
constexpr uint16_t kPcmFormat = 1;

// 0 unknown, 1 answered, 2 did not.
std::atomic<int> gServerAnswered { 0 };
std::atomic<int> gPlayed { 0 };
std::atomic<int> gFailed { 0 };

// Chunk fields can lie at any offset in the file; qFromLittleEndian reads from an unaligned
// pointer.
uint32_t le32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

uint16_t le16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

// One play: its samples and its stream, the main loop thread's once handed over.
struct Play {
    std::shared_ptr<const Samples> samples;
    // Null until startStream creates it, which tells finish whether there is a stream to tear
    // down.
    pa_stream* stream = nullptr;
};

// The process's one connection for sounds. The GUI thread takes the main loop's lock to hand a play
// over; everything else runs in the main loop's callbacks.
class SoundOutput {
public:
    static SoundOutput& instance()
    {
        static SoundOutput output;
        return output;
    }

    void play(std::shared_ptr<const Samples> samples)
    {
        // Read without the lock, since only start() sets m_loop, on the calling thread: plays must
        // all come from one thread. When start() fails it leaves m_loop null, so the next play
        // tries again.
        if (!m_loop && !start())
            return;
        pa_threaded_mainloop_lock(m_loop);
        if (m_failed) {
            pa_threaded_mainloop_unlock(m_loop);
            gFailed.fetch_add(1, std::memory_order_relaxed);
            std::call_once(m_toldFailure,
                [] { qCWarning(logCategoryAudio).noquote() << "Sounds: the sound server does not answer"; });
            return;
        }
        // The Play holds its own reference to the samples, so the sound may be destroyed while it
        // is still playing.
        auto* play = new Play { std::move(samples), nullptr };
        // The state is tested and the play queued under one lock, so onContextState cannot empty
        // the queue in between and leave this play behind.
        if (pa_context_get_state(m_context) == PA_CONTEXT_READY)
            startStream(play);
        else
            m_pending.push_back(play);
        pa_threaded_mainloop_unlock(m_loop);
    }

    ~SoundOutput()
    {
        if (!m_loop)
            return;
        // Must be called without the lock, as it waits for the loop's thread to end. After it no
        // callback runs there, so the queue can be emptied unlocked.
        pa_threaded_mainloop_stop(m_loop);
        for (Play* p : m_pending)
            delete p;
        m_pending.clear();
        if (m_context) {
            // Disconnecting changes the context's state, which onContextState would otherwise take
            // for a failure.
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        pa_threaded_mainloop_free(m_loop);
    }

private:
    SoundOutput() = default;

    bool start()
    {
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop)
            return false;
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Palvek sounds");
        if (!m_context || pa_threaded_mainloop_start(m_loop) < 0) {
            if (m_context)
                pa_context_unref(m_context);
            m_context = nullptr;
            pa_threaded_mainloop_free(m_loop);
            m_loop = nullptr;
            return false;
        }
        // The loop's thread already runs, so the callback is set and the connection begun under
        // its lock.
        pa_threaded_mainloop_lock(m_loop);
        pa_context_set_state_callback(
            m_context, [](pa_context*, void* self) { static_cast<SoundOutput*>(self)->onContextState(); }, this);
        // The flag keeps libpulse from launching a server when none runs. An immediate error still
        // leaves a working loop, so start() returns true and play() finds m_failed.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            m_failed = true;
        pa_threaded_mainloop_unlock(m_loop);
        return true;
    }

    // Main loop thread.
    void onContextState()
    {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY) {
            std::vector<Play*> waiting;
            // Emptied before the plays start: startStream may delete a play, and neither a later
            // failure nor the destructor may find it here again.
            waiting.swap(m_pending);
            for (Play* p : waiting)
                startStream(p);
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            m_failed = true;
            for (Play* p : m_pending) {
                gFailed.fetch_add(1, std::memory_order_relaxed);
                delete p;
            }
            m_pending.clear();
        }
    }

    // Under the main loop's lock.
    void startStream(Play* play)
    {
        const Samples& s = *play->samples;
        pa_sample_spec sampleFormat;
        sampleFormat.format = PA_SAMPLE_S16LE;
        // The casts lose nothing, as readWav lets through only rates from 8000 to 192000 and one
        // or two channels.
        sampleFormat.rate = uint32_t(s.rate);
        sampleFormat.channels = uint8_t(s.channels);
        play->stream = pa_stream_new(m_context, "Notification", &sampleFormat, nullptr);
        if (!play->stream) {
            finish(play, false);
            return;
        }
        pa_stream_set_state_callback(play->stream, &SoundOutput::onStreamState, play);
        // No device is named, so the server chooses the sink. On an error finish deletes the play,
        // which callers must not touch after startStream.
        if (pa_stream_connect_playback(play->stream, nullptr, nullptr, pa_stream_flags_t(0), nullptr, nullptr) < 0)
            finish(play, false);
    }

    // Main loop thread: the whole sound goes to the server at once (the server buffers it), then the
    // stream waits for it to be played.
    static void onStreamState(pa_stream* stream, void* userdata)
    {
        auto* play = static_cast<Play*>(userdata);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY) {
            const QByteArray& pcm = play->samples->pcm;
            // With no free callback given, libpulse copies the samples during the call.
            if (pa_stream_write(stream, pcm.constData(), size_t(pcm.size()), nullptr, 0, PA_SEEK_RELATIVE) < 0) {
                finish(play, false);
                return;
            }
            pa_operation* drain = pa_stream_drain(stream, &SoundOutput::onDrained, play);
            if (!drain) {
                finish(play, false);
                return;
            }
            // Giving up the reference does not cancel the drain; onDrained is still called.
            pa_operation_unref(drain);
        } else if (!PA_STREAM_IS_GOOD(state)) {
            finish(play, false);
        }
    }

    static void onDrained(pa_stream*, int success, void* userdata)
    {
        finish(static_cast<Play*>(userdata), success != 0);
    }

    // The one place where a started play ends. It must run once per play, and its caller must
    // return without using the play again.
    static void finish(Play* play, bool played)
    {
        if (play->stream) {
            // Cleared first, or the state change from disconnecting would call finish again with a
            // deleted play.
            pa_stream_set_state_callback(play->stream, nullptr, nullptr);
            pa_stream_disconnect(play->stream);
            pa_stream_unref(play->stream);
        }
        delete play;
        (played ? gPlayed : gFailed).fetch_add(1, std::memory_order_relaxed);
    }

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    bool m_failed = false; // under the main loop's lock
    std::vector<Play*> m_pending; // under the main loop's lock
    std::once_flag m_toldFailure;
};

class PulseSound : public NotificationSound {
public:
    explicit PulseSound(std::shared_ptr<const Samples> samples)
        : m_samples(std::move(samples))
    {
    }
    void play() override { SoundOutput::instance().play(m_samples); }

private:
    std::shared_ptr<const Samples> m_samples;
};

} // namespace

// Walks the chunks until the first "data", which must come after "fmt "; other chunks are skipped.
// The output is written only on success.
bool readWav(const QByteArray& file, Samples* out)
{
    const char* d = file.constData();
    const int size = file.size();
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0;
    int rate = 0;
    bool haveFormat = false;
    int at = 12;
    while (at + 8 <= size) {
        const char* id = d + at;
        const uint32_t length = le32(d + at + 4);
        at += 8;
        const int available = size - at;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (length < 16 || available < 16)
                return false;
            const char* f = d + at;
            channels = le16(f + 2);
            rate = int(le32(f + 4));
            const int blockAlign = le16(f + 12);
            const int bits = le16(f + 14);
            if (le16(f) != kPcmFormat || bits != 16 || (channels != 1 && channels != 2) || rate < kMinRate
                || rate > kMaxRate || blockAlign != channels * 2)
                return false;
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            const int frameBytes = channels * 2;
            // A data chunk cut short by the end of the file is accepted, rounded down to whole
            // frames: in stereo, a length of 1003 with 1001 bytes available gives 1001 / 4 * 4 =
            // 1000.
            const int bytes = int(std::min<uint32_t>(length, uint32_t(available))) / frameBytes * frameBytes;
            if (bytes <= 0)
                return false;
            out->pcm = file.mid(at, bytes);
            out->rate = rate;
            out->channels = channels;
            return true;
        }
        // Chunks are padded to an even length.
        if (length > uint32_t(available))
            return false;
        // The check above bounds the length by the bytes left, so the cast cannot turn negative. A
        // 5-byte chunk advances by 6.
        at += int(length) + int(length & 1);
    }
    return false;
}

bool serverAnswered()
{
    // Unknown (0) and did not answer (2) both read as false.
    return gServerAnswered.load(std::memory_order_acquire) == 1;
}

void setServerAnswered(bool answered)
{
    gServerAnswered.store(answered ? 1 : 2, std::memory_order_release);
}

// Null when the file cannot be opened or readWav rejects it; the server is not contacted here.
std::unique_ptr<NotificationSound> make(const QString& fileName)
{
    QFile file(fileName);
    auto samples = std::make_shared<Samples>();
    if (!file.open(QIODevice::ReadOnly) || !readWav(file.readAll(), samples.get()))
        return nullptr;
    return std::make_unique<PulseSound>(std::move(samples));
}

int playedForTest()
{
    return gPlayed.load(std::memory_order_relaxed);
}

int failedForTest()
{
    return gFailed.load(std::memory_order_relaxed);
}

} // namespace pulsesound
