/*
 * Records and plays 16-bit sound through libpulse, whose threaded main loop runs the callbacks on
 * its own thread. create() connects and startStream() opens a stream; then onReadable() hands
 * captured 10 ms pieces to the registered AudioTransport and onWritable() fetches pieces from it.
 * Callbacks already hold the main-loop lock, while methods called from other threads take it to
 * change a stream; the device lists and the observer have mutexes of their own. Silent playout
 * goes to sleep until WakePlayout(), and a paused capture is corked. Terminate() stops the streams
 * before the context and the loop.
 */
#include "media/pulseAudioDevice.h"

#include "base/tsanAnnotations.h"
#include "media/pulseSound.h"

#include <pulse/pulseaudio.h>

#include <QString>
#include <algorithm>
#include <cstring>

namespace {

using Severity = AudioLayerSeverity;

void log(Severity severity, const QString& line)
{
    audioLayerLog(severity, QStringLiteral("PulseAudio: ") + line);
}

// ThreadSanitizer leaves libpulse's own calls out (tests/tsan.supp), the main-loop lock's with them: who
// takes the lock marks it taken, and marks it handed on before it lets go or waits. The mark is one for
// every main loop, so that a callback finds it without reading memory the lock guards.
char gLoopLockMark;

void lockLoop(pa_threaded_mainloop* mainloop)
{
    pa_threaded_mainloop_lock(mainloop);
    tsanTakeOver(&gLoopLockMark);
}

void unlockLoop(pa_threaded_mainloop* mainloop)
{
    tsanHandOver(&gLoopLockMark);
    pa_threaded_mainloop_unlock(mainloop);
}

void waitLoop(pa_threaded_mainloop* mainloop)
{
    tsanHandOver(&gLoopLockMark);
    pa_threaded_mainloop_wait(mainloop);
    tsanTakeOver(&gLoopLockMark);
}

// A callback, on the main loop's thread, which holds the lock while it runs.
class LoopTurn {
public:
    LoopTurn() { tsanTakeOver(&gLoopLockMark); }
    ~LoopTurn() { tsanHandOver(&gLoopLockMark); }
    LoopTurn(const LoopTurn&) = delete;
    LoopTurn& operator=(const LoopTurn&) = delete;
};

// A flag that a main-loop timer raises, for waits with a time limit.
struct Deadline {
    pa_threaded_mainloop* mainloop = nullptr;
    bool passed = false;
};

void deadlinePassed(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata)
{
    auto* d = static_cast<Deadline*>(userdata);
    const LoopTurn turn;
    d->passed = true;
    pa_threaded_mainloop_signal(d->mainloop, 0);
}

// Under the main-loop lock: waits until done() or the time is up; answers done().
template<typename Done> bool waitLocked(pa_threaded_mainloop* mainloop, int ms, Done done)
{
    if (done())
        return true;
    Deadline deadline;
    deadline.mainloop = mainloop;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop);
    struct timeval tv;
    pa_gettimeofday(&tv);
    pa_timeval_add(&tv, pa_usec_t(ms) * PA_USEC_PER_MSEC);
    pa_time_event* event = api->time_new(api, &tv, deadlinePassed, &deadline);
    // One condition serves the whole main loop, so a signal may be meant for another wait: both
    // tests are repeated after each wake-up. Waiting lets go of the lock, which allows the
    // callbacks to run. The loop's own thread must not come here, as it would wait for itself.
    while (!done() && !deadline.passed)
        waitLoop(mainloop);
    // The timer points at deadline in this stack frame and has to go before the function returns.
    // done() is asked once more, so an answer that arrives together with the timeout still counts.
    api->time_free(event);
    return done();
}

void signalMainloop(void* userdata)
{
    const LoopTurn turn;
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(userdata), 0);
}

// Filled by the callbacks of queryDevices() while the caller waits. It lives on the caller's
// stack, so no callback may come after the wait; waitFor() sees to that by cancelling a request
// that took too long.
struct DeviceQuery {
    pa_threaded_mainloop* mainloop = nullptr;
    std::vector<PulseAudioDeviceModule::Device> devices;
    QByteArray defaultSource;
    QByteArray defaultSink;
};

// One template for sources and sinks, whose info structures name these fields alike. A device
// without a description is shown by its name. The rate is kept because startStream() opens the
// stream at it.
template<typename Info> void addDevice(DeviceQuery* q, const Info* info)
{
    PulseAudioDeviceModule::Device d;
    d.name = info->name ? QByteArray(info->name) : QByteArray();
    d.description = info->description && *info->description ? QByteArray(info->description) : d.name;
    d.rate = info->sample_spec.rate;
    d.channels = info->sample_spec.channels;
    q->devices.push_back(d);
}

// Under the main-loop lock: the request goes out, nobody waits for its answer.
void sendCork(pa_stream* stream, bool cork)
{
    // Giving up the reference does not withdraw the request, and a null operation, one that could
    // not be sent, is passed over. Callbacks use these helpers too, and there a wait would block
    // the very loop that has to bring the answer.
    if (pa_operation* op = pa_stream_cork(stream, cork ? 1 : 0, nullptr, nullptr))
        pa_operation_unref(op);
}

void sendFlush(pa_stream* stream)
{
    if (pa_operation* op = pa_stream_flush(stream, nullptr, nullptr))
        pa_operation_unref(op);
}

// The result of one volume request: getVolume() fills found and volume, setVolume() fills success.
struct VolumeQuery {
    pa_threaded_mainloop* mainloop = nullptr;
    bool found = false;
    uint32_t volume = 0;
    bool success = false;
};

} // namespace

std::shared_ptr<PulseAudioDeviceModule> PulseAudioDeviceModule::create()
{
    std::shared_ptr<PulseAudioDeviceModule> module(new PulseAudioDeviceModule);
    // A failed connect() has already taken everything down through Terminate(); the destructor
    // then finds no main loop and has nothing left to do.
    if (!module->connect())
        return nullptr;
    return module;
}

PulseAudioDeviceModule::PulseAudioDeviceModule() = default;

PulseAudioDeviceModule::~PulseAudioDeviceModule()
{
    Terminate();
}

bool PulseAudioDeviceModule::connect()
{
    m_mainloop = pa_threaded_mainloop_new();
    if (!m_mainloop)
        return false;
    if (pa_threaded_mainloop_start(m_mainloop) < 0) {
        pa_threaded_mainloop_free(m_mainloop);
        m_mainloop = nullptr;
        return false;
    }
    lockLoop(m_mainloop);
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_mainloop), "Palvek");
    bool ok = false;
    if (m_context) {
        pa_context_set_state_callback(
            m_context, [](pa_context*, void* userdata) { signalMainloop(userdata); }, m_mainloop);
        // With PA_CONTEXT_NOAUTOSPAWN no server is started for this program: if none is running,
        // the connection fails. The wait also ends on a failed or terminated state, so a refusal
        // does not use up the time limit, and the state asked afterwards decides.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            waitLocked(m_mainloop, kConnectTimeoutMs, [this] {
                const pa_context_state_t s = pa_context_get_state(m_context);
                return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
            });
            ok = pa_context_get_state(m_context) == PA_CONTEXT_READY;
        }
        // The notification sounds go to the server the audio back end found.
        pulsesound::setServerAnswered(ok);
        if (!ok)
            log(Severity::Warning,
                QStringLiteral("no server answers: %1")
                    .arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))));
    }
    // The lock is released before Terminate(), which waits for the loop's thread to end; that
    // thread needs the lock to finish.
    unlockLoop(m_mainloop);
    if (!ok) {
        Terminate();
        return false;
    }
    log(Severity::Info, QStringLiteral("connected"));
    return true;
}

int32_t PulseAudioDeviceModule::Init()
{
    if (!m_context)
        return -1;
    // Connecting was the work of create(); this only tells whether the server is still there.
    lockLoop(m_mainloop);
    const bool ready = pa_context_get_state(m_context) == PA_CONTEXT_READY;
    unlockLoop(m_mainloop);
    return ready ? 0 : -1;
}

int32_t PulseAudioDeviceModule::Terminate()
{
    if (!m_mainloop)
        return 0;
    // The order follows what depends on what: streams need the context, and the context needs the
    // loop. After a first call m_mainloop is null, so the destructor may call this again.
    StopRecording();
    StopPlayout();
    lockLoop(m_mainloop);
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    unlockLoop(m_mainloop);
    pa_threaded_mainloop_stop(m_mainloop);
    tsanTakeOver(&gLoopLockMark); // the loop's thread has ended: its last callback is behind us
    pa_threaded_mainloop_free(m_mainloop);
    m_mainloop = nullptr;
    return 0;
}

int32_t PulseAudioDeviceModule::RegisterAudioCallback(AudioTransport* transport)
{
    // Swapped without the main-loop lock. A device callback under way may still finish with the
    // transport it loaded, so the old one has to live until then.
    m_transport.store(transport);
    return 0;
}

void PulseAudioDeviceModule::SetStreamEndedObserver(StreamEndedObserver observer)
{
    // streamStateChanged() calls the observer with this mutex held, so once the new one is in
    // place the former is no longer running. For the same reason an observer must not call this
    // method.
    std::lock_guard<std::mutex> lock(m_observerLock);
    m_observer = std::move(observer);
}

// Needs the main-loop lock; a null operation means the request could not be sent. True says only
// that the operation is no longer running: it may have been cancelled with a lost connection, so
// callers look at what the callback stored. On a timeout, the cancel keeps the callback from
// writing into a query that has left the stack.
bool PulseAudioDeviceModule::waitFor(pa_operation* op)
{
    if (!op)
        return false;
    const bool done = waitLocked(
        m_mainloop, kRequestTimeoutMs, [op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; });
    if (!done)
        pa_operation_cancel(op);
    pa_operation_unref(op);
    return done;
}

std::vector<PulseAudioDeviceModule::Device> PulseAudioDeviceModule::queryDevices(bool sources)
{
    DeviceQuery q;
    q.mainloop = m_mainloop;
    if (!m_context)
        return q.devices;
    lockLoop(m_mainloop);
    waitFor(pa_context_get_server_info(
        m_context,
        [](pa_context*, const pa_server_info* info, void* userdata) {
            auto* q = static_cast<DeviceQuery*>(userdata);
            const LoopTurn turn;
            if (info) {
                q->defaultSource = info->default_source_name ? QByteArray(info->default_source_name) : QByteArray();
                q->defaultSink = info->default_sink_name ? QByteArray(info->default_sink_name) : QByteArray();
            }
            pa_threaded_mainloop_signal(q->mainloop, 0);
        },
        &q));
    if (sources) {
        waitFor(pa_context_get_source_info_list(
            m_context,
            [](pa_context*, const pa_source_info* info, int eol, void* userdata) {
                auto* q = static_cast<DeviceQuery*>(userdata);
                const LoopTurn turn;
                // The callback comes once per device with eol 0 and a last time, at the end of the
                // list or on an error, with another value. Only that last call signals the waiting
                // thread.
                if (eol == 0 && info)
                    addDevice(q, info);
                else
                    pa_threaded_mainloop_signal(q->mainloop, 0);
            },
            &q));
    } else {
        waitFor(pa_context_get_sink_info_list(
            m_context,
            [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
                auto* q = static_cast<DeviceQuery*>(userdata);
                const LoopTurn turn;
                if (eol == 0 && info)
                    addDevice(q, info);
                else
                    pa_threaded_mainloop_signal(q->mainloop, 0);
            },
            &q));
    }
    unlockLoop(m_mainloop);
    // The server's default device comes first, so device 0 is what the user chose in the sound settings.
    const QByteArray& preferred = sources ? q.defaultSource : q.defaultSink;
    // The other devices keep the server's order: A, B, C with C as default becomes C, A, B. If no
    // name matches, the list stays as it came.
    std::stable_partition(
        q.devices.begin(), q.devices.end(), [&preferred](const Device& d) { return d.name == preferred; });
    return q.devices;
}

int16_t PulseAudioDeviceModule::RecordingDevices()
{
    if (!m_context)
        return -1;
    // The server is asked before m_devicesLock is taken, so a reader of the held list never waits
    // for its answer. An empty result replaces the list too, and deviceAt() then asks again.
    std::vector<Device> devices = queryDevices(true);
    std::lock_guard<std::mutex> lock(m_devicesLock);
    m_sources = std::move(devices);
    return int16_t(m_sources.size());
}

int16_t PulseAudioDeviceModule::PlayoutDevices()
{
    if (!m_context)
        return -1;
    std::vector<Device> devices = queryDevices(false);
    std::lock_guard<std::mutex> lock(m_devicesLock);
    m_sinks = std::move(devices);
    return int16_t(m_sinks.size());
}

// Answers from the held list and asks the server only when that list is empty; an index beyond a
// held list is refused without a new query. The lock is released in between because
// RecordingDevices() and PlayoutDevices() take it themselves, and std::mutex is not recursive.
bool PulseAudioDeviceModule::deviceAt(bool sources, int index, Device& out)
{
    {
        std::lock_guard<std::mutex> lock(m_devicesLock);
        const std::vector<Device>& list = sources ? m_sources : m_sinks;
        if (!list.empty()) {
            if (index < 0 || index >= int(list.size()))
                return false;
            out = list[size_t(index)];
            return true;
        }
    }
    if ((sources ? RecordingDevices() : PlayoutDevices()) <= 0)
        return false;
    std::lock_guard<std::mutex> lock(m_devicesLock);
    const std::vector<Device>& list = sources ? m_sources : m_sinks;
    if (index < 0 || index >= int(list.size()))
        return false;
    out = list[size_t(index)];
    return true;
}

int32_t PulseAudioDeviceModule::RecordingDeviceName(uint16_t index, char name[kNameSize], char guid[kNameSize])
{
    Device d;
    if (!deviceAt(true, index, d))
        return -1;
    // People are shown the description; guid carries the server's own name, by which streams and
    // volume requests address the device.
    copyDeviceName(d.description, name);
    copyDeviceName(d.name, guid);
    return 0;
}

int32_t PulseAudioDeviceModule::PlayoutDeviceName(uint16_t index, char name[kNameSize], char guid[kNameSize])
{
    Device d;
    if (!deviceAt(false, index, d))
        return -1;
    copyDeviceName(d.description, name);
    copyDeviceName(d.name, guid);
    return 0;
}

int32_t PulseAudioDeviceModule::SetRecordingDevice(uint16_t index)
{
    Device d;
    if (!deviceAt(true, index, d))
        return -1;
    // Only the index changes here. A stream opens on the device that InitRecording() copied, so a
    // new choice counts for it after the next InitRecording(), while the volume calls follow the
    // index at once.
    m_capture.selected = index;
    log(Severity::Info, QStringLiteral("recording device %1: %2").arg(index).arg(QString::fromUtf8(d.name)));
    return 0;
}

int32_t PulseAudioDeviceModule::SetPlayoutDevice(uint16_t index)
{
    Device d;
    if (!deviceAt(false, index, d))
        return -1;
    m_playout.selected = index;
    log(Severity::Info, QStringLiteral("playout device %1: %2").arg(index).arg(QString::fromUtf8(d.name)));
    return 0;
}

int32_t PulseAudioDeviceModule::InitRecording()
{
    if (!deviceAt(true, m_capture.selected, m_capture.device))
        return -1;
    m_capture.initialized = true;
    return 0;
}

int32_t PulseAudioDeviceModule::InitPlayout()
{
    // The device is copied, so a later enumeration that reorders the list does not move an
    // initialised stream to another sink. The flag outlasts stopStream(): a restart without a new
    // InitPlayout() uses the same copy.
    if (!deviceAt(false, m_playout.selected, m_playout.device))
        return -1;
    m_playout.initialized = true;
    return 0;
}

int32_t PulseAudioDeviceModule::SetStereoRecording(bool enable)
{
    m_capture.stereo = enable;
    return 0;
}

int32_t PulseAudioDeviceModule::SetStereoPlayout(bool enable)
{
    m_playout.stereo = enable;
    return 0;
}

int32_t PulseAudioDeviceModule::StartRecording()
{
    return startStream(kRecording);
}

int32_t PulseAudioDeviceModule::StartPlayout()
{
    return startStream(kPlayout);
}

int32_t PulseAudioDeviceModule::StopRecording()
{
    return stopStream(kRecording);
}

int32_t PulseAudioDeviceModule::StopPlayout()
{
    return stopStream(kPlayout);
}

void PulseAudioDeviceModule::streamStateChanged(Direction direction)
{
    // On the main-loop thread, under its lock.
    Stream& st = direction == kRecording ? m_capture : m_playout;
    // Signalled for every state and before any return, since startStream() may be waiting for
    // exactly this change.
    pa_threaded_mainloop_signal(m_mainloop, 0);
    if (!st.stream)
        return;
    const pa_stream_state_t state = pa_stream_get_state(st.stream);
    if (state == PA_STREAM_READY) {
        st.ready = true;
        return;
    }
    if (PA_STREAM_IS_GOOD(state) || st.stopping || st.ended)
        return;
    st.ended = true;
    if (!st.ready)
        return; // a stream that never ran is reported by its start
    log(Severity::Warning,
        QStringLiteral("the server ended the %1 stream: %2")
            .arg(direction == kRecording ? QStringLiteral("capture") : QStringLiteral("playout"))
            .arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))));
    std::lock_guard<std::mutex> lock(m_observerLock);
    // The observer runs on the loop's thread with the main-loop lock held. It must not wait for an
    // answer from the server, because no callback can run until it returns.
    if (m_observer)
        m_observer(direction);
}

int32_t PulseAudioDeviceModule::startStream(Direction direction)
{
    Stream& st = direction == kRecording ? m_capture : m_playout;
    // Starting a running stream succeeds and changes nothing. Without an earlier Init call the
    // device is looked up below.
    if (!m_context || st.running)
        return st.running ? 0 : -1;
    if (!st.initialized && (direction == kRecording ? InitRecording() : InitPlayout()) != 0)
        return -1;
    pa_sample_spec format;
    format.format = PA_SAMPLE_S16NE;
    format.rate = st.device.rate ? st.device.rate : 48000;
    format.channels = st.stereo ? 2 : 1;
    // Two bytes a sample: 10 ms at 48000 Hz are 480 samples, which makes 960 bytes in mono and
    // 1920 in stereo. onReadable() and onWritable() work out the same figures from the device's
    // rate and the stereo flag.
    const uint32_t bytes10ms = format.rate / 100 * format.channels * 2;

    lockLoop(m_mainloop);
    st.stream
        = pa_stream_new(m_context, direction == kRecording ? "Palvek capture" : "Palvek playout", &format, nullptr);
    if (!st.stream) {
        unlockLoop(m_mainloop);
        return -1;
    }
    // Cleared before the state callback is set, as streamStateChanged() judges by these flags from
    // its first call on.
    st.stopping = false;
    st.ended = false;
    st.ready = false;
    if (direction == kRecording)
        pa_stream_set_state_callback(
            st.stream,
            [](pa_stream*, void* userdata) {
                const LoopTurn turn;
                static_cast<PulseAudioDeviceModule*>(userdata)->streamStateChanged(kRecording);
            },
            this);
    else
        pa_stream_set_state_callback(
            st.stream,
            [](pa_stream*, void* userdata) {
                const LoopTurn turn;
                static_cast<PulseAudioDeviceModule*>(userdata)->streamStateChanged(kPlayout);
            },
            this);
    // All ones leave a value to the server; each direction then replaces just the fields that
    // matter to it.
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    int rc = 0;
    // paused is not reset with the others: a capture paused before its start stays paused, and
    // onReadable() corks it after the first fragment.
    st.asleep = false;
    st.silentMs = 0;
    st.corked = false;
    st.flowed = false;
    // A capture nobody takes is corked once its first fragment came (onReadable), not opened corked: on a
    // null sink's monitor a stream that never ran was uncorked into blocks of a second.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY);
    const size_t samples10ms = format.rate / 100;
    if (direction == kRecording) {
        // Reserved once: the rest of a piece between two fragments, and a piece of silence for holes.
        st.pending.clear();
        st.pending.reserve(size_t(bytes10ms));
        st.silence.assign(size_t(bytes10ms), 0);
        pa_stream_set_read_callback(
            st.stream,
            [](pa_stream*, size_t, void* userdata) {
                const LoopTurn turn;
                static_cast<PulseAudioDeviceModule*>(userdata)->onReadable();
            },
            this);
        // 20 ms fragments: the encoder takes 20 ms frames, so smaller ones only wake the client twice.
        attr.fragsize = bytes10ms * 2;
        rc = pa_stream_connect_record(st.stream, st.device.name.constData(), &attr, flags);
    } else {
        // Room for the largest write, counted in samples and not in bytes; onWritable() limits its
        // pieces to the same kPlayoutPiecesPerWrite.
        st.block.assign(samples10ms * format.channels * kPlayoutPiecesPerWrite, 0);
        st.elapsedMs = 0;
        pa_stream_set_write_callback(
            st.stream,
            [](pa_stream*, size_t, void* userdata) {
                const LoopTurn turn;
                static_cast<PulseAudioDeviceModule*>(userdata)->onWritable();
            },
            this);
        // 40 ms in the server, asked for 20 ms at a time: half the wake-ups of 10 ms requests, the same
        // latency.
        attr.tlength = bytes10ms * 4;
        attr.minreq = bytes10ms * 2;
        rc = pa_stream_connect_playback(st.stream, st.device.name.constData(), &attr, flags, nullptr, nullptr);
    }
    bool ready = false;
    if (rc >= 0) {
        // The lock is free during this wait, so data callbacks may already come. running is still
        // false: onReadable() reads and drops what arrives, and onWritable() returns at once.
        waitLocked(m_mainloop, kRequestTimeoutMs, [&st] {
            const pa_stream_state_t s = pa_stream_get_state(st.stream);
            return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
        });
        ready = pa_stream_get_state(st.stream) == PA_STREAM_READY;
    }
    if (!ready) {
        log(Severity::Error,
            QStringLiteral("the %1 stream on %2 did not open: %3")
                .arg(direction == kRecording ? QStringLiteral("capture") : QStringLiteral("playout"))
                .arg(QString::fromUtf8(st.device.name))
                .arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))));
        // The callbacks are removed before the disconnect, so the end of this stream does not
        // reach streamStateChanged() as one more change.
        pa_stream_set_state_callback(st.stream, nullptr, nullptr);
        pa_stream_set_read_callback(st.stream, nullptr, nullptr);
        pa_stream_set_write_callback(st.stream, nullptr, nullptr);
        pa_stream_disconnect(st.stream);
        pa_stream_unref(st.stream);
        st.stream = nullptr;
        unlockLoop(m_mainloop);
        return -1;
    }
    st.ready = true;
    st.running = true;
    // What the server asked for while the stream was being set up was left: it asks again only for
    // what it has been given.
    if (direction == kPlayout)
        onWritable();
    unlockLoop(m_mainloop);
    log(Severity::Info,
        QStringLiteral("%1 stream on %2 at %3 Hz, %4 channel(s)")
            .arg(direction == kRecording ? QStringLiteral("capture") : QStringLiteral("playout"))
            .arg(QString::fromUtf8(st.device.name))
            .arg(format.rate)
            .arg(format.channels));
    return 0;
}

int32_t PulseAudioDeviceModule::stopStream(Direction direction)
{
    Stream& st = direction == kRecording ? m_capture : m_playout;
    if (!m_mainloop)
        return 0;
    // The callbacks run under the main-loop lock: none runs while it is held here, and none after.
    lockLoop(m_mainloop);
    st.stopping = true;
    st.running = false;
    // Without a stream only the flags are reset, so Terminate() and a repeated stop need no test
    // of their own. initialized, selected and paused are kept for the next start.
    if (st.stream) {
        pa_stream_set_state_callback(st.stream, nullptr, nullptr);
        pa_stream_set_read_callback(st.stream, nullptr, nullptr);
        pa_stream_set_write_callback(st.stream, nullptr, nullptr);
        pa_stream_disconnect(st.stream);
        pa_stream_unref(st.stream);
        st.stream = nullptr;
    }
    st.stopping = false;
    st.ended = false;
    st.ready = false;
    st.asleep = false;
    st.silentMs = 0;
    st.pending.clear();
    unlockLoop(m_mainloop);
    return 0;
}

int32_t PulseAudioDeviceModule::SetRecordingPaused(bool paused)
{
    if (!m_mainloop)
        return -1;
    Stream& st = m_capture;
    lockLoop(m_mainloop);
    const bool changed = st.paused != paused;
    st.paused = paused;
    // For a repeated call, or without a running stream, nothing is sent; the flag alone is kept
    // for onReadable() and the next start.
    const bool live = changed && st.stream && st.running && !st.ended;
    if (live) {
        // A pause before the first fragment leaves the corking to onReadable(), which does it once
        // flowed is set. If the capture is resumed before that, it was never corked and needs no
        // request.
        if (paused && st.flowed && !st.corked) {
            sendCork(st.stream, true);
            st.corked = true;
        } else if (!paused && st.corked) {
            // What the server held from before the pause is stale: the first piece after it is fresh.
            sendFlush(st.stream);
            sendCork(st.stream, false);
            st.corked = false;
        }
        // The rest of a piece from before the change must not be joined to sound from after it.
        st.pending.clear();
    }
    unlockLoop(m_mainloop);
    if (live)
        log(Severity::Info, paused ? QStringLiteral("capture paused") : QStringLiteral("capture resumed"));
    return 0;
}

void PulseAudioDeviceModule::WakePlayout()
{
    if (!m_mainloop)
        return;
    // Called for every block queued: an awake stream costs no lock, so the caller never waits for a device
    // callback. The count and the flag pair with onWritable's: one of the two sides sees the other.
    m_playoutWakes.fetch_add(1);
    if (!m_playout.asleep.load())
        return;
    // From the main loop's own thread (a callback) the lock is already held.
    const bool inLoop = pa_threaded_mainloop_in_thread(m_mainloop) != 0;
    if (!inLoop)
        lockLoop(m_mainloop);
    Stream& st = m_playout;
    // Asked again under the lock, since another thread may have woken or stopped the stream
    // meanwhile. Both fields are reset before onWritable(): it does nothing for a sleeping stream,
    // and an old silentMs would send it back to sleep at the first silent write.
    if (st.asleep && st.stream && st.running && !st.ended) {
        st.asleep = false;
        st.silentMs = 0;
        sendCork(st.stream, false);
        // The server asked for its whole buffer when it was flushed: filled now, not at its next request.
        onWritable();
    }
    if (!inLoop)
        unlockLoop(m_mainloop);
}

bool PulseAudioDeviceModule::playoutAsleep()
{
    if (!m_mainloop)
        return false;
    lockLoop(m_mainloop);
    const bool asleep = m_playout.asleep;
    unlockLoop(m_mainloop);
    return asleep;
}

int PulseAudioDeviceModule::streamIndex(Direction direction)
{
    Stream& st = direction == kRecording ? m_capture : m_playout;
    if (!m_mainloop)
        return -1;
    lockLoop(m_mainloop);
    // The number by which the server knows the stream; PA_INVALID_INDEX, used here for a missing
    // stream as well, becomes -1.
    const uint32_t index = st.stream ? pa_stream_get_index(st.stream) : PA_INVALID_INDEX;
    unlockLoop(m_mainloop);
    return index == PA_INVALID_INDEX ? -1 : int(index);
}

void PulseAudioDeviceModule::onReadable()
{
    Stream& st = m_capture;
    if (!st.stream)
        return;
    // When this is false, the fragments are still read and dropped below; otherwise old sound
    // would pile up in the buffer and be delivered later.
    const bool deliver = st.running && !st.stopping && !st.ended && !st.paused;
    const uint32_t rate = st.device.rate ? st.device.rate : 48000;
    const size_t channels = st.stereo ? 2 : 1;
    const size_t samples10ms = rate / 100;
    const size_t chunk = samples10ms * channels * 2;
    uint32_t delayMs = 0;
    if (deliver) {
        pa_usec_t latency = 0;
        int negative = 0;
        // Microseconds are cut to whole milliseconds, so 23456 becomes 23; an unknown or negative
        // latency counts as 0.
        delayMs
            = pa_stream_get_latency(st.stream, &latency, &negative) == 0 && !negative ? uint32_t(latency / 1000) : 0;
    }
    AudioTransport* transport = m_transport.load();
    auto hand = [&](const char* piece) {
        if (!transport)
            return;
        uint32_t newLevel = 0;
        transport->RecordedDataIsAvailable(
            piece, samples10ms, channels * 2, channels, rate, delayMs, 0, 0, false, newLevel);
    };
    for (;;) {
        const size_t readable = pa_stream_readable_size(st.stream);
        if (readable == size_t(-1)) {
            st.ended = true; // the state callback reports it
            return;
        }
        // After the peek, n of 0 means an empty buffer, which must not be dropped. A null data
        // with n above 0 is a hole: it is delivered as silence and has to be dropped like any
        // fragment.
        const void* data = nullptr;
        size_t n = 0;
        if (readable == 0 || pa_stream_peek(st.stream, &data, &n) != 0 || n == 0)
            break;
        st.flowed = true;
        if (deliver) {
            // Each fragment is handed over as it is read, however much the server held: only the rest of a
            // piece waits here for the next fragment (a hole in the recording is silence).
            const char* bytes = static_cast<const char*>(data);
            size_t at = 0;
            auto take = [&](size_t count) {
                if (bytes)
                    st.pending.insert(st.pending.end(), bytes + at, bytes + at + count);
                else
                    st.pending.insert(st.pending.end(), count, 0);
                at += count;
            };
            // With pieces of 960 bytes, 400 bytes pending and a fragment of 1920, the first 560
            // bytes complete the waiting piece, the next 960 go out directly and the last 400
            // wait. A fragment too short to complete the piece is only added to it.
            if (!st.pending.empty()) {
                take(std::min(chunk - st.pending.size(), n));
                if (st.pending.size() == chunk) {
                    hand(st.pending.data());
                    st.pending.clear();
                }
            }
            // Whole pieces go out straight from the fragment without a copy, which is why
            // pa_stream_drop() comes after them. If bytes are left at this point, pending is
            // empty, so the order of the sound is kept.
            for (; n - at >= chunk; at += chunk)
                hand(bytes ? bytes + at : st.silence.data());
            if (at < n)
                take(n - at);
        }
        pa_stream_drop(st.stream);
    }
    // The late half of SetRecordingPaused(): the pause came before any fragment had arrived, and
    // now the stream has run.
    if (st.paused && st.flowed && !st.corked && !st.ended) {
        sendCork(st.stream, true);
        st.corked = true;
    }
}

void PulseAudioDeviceModule::onWritable()
{
    Stream& st = m_playout;
    // startStream() and WakePlayout() call this too, holding the lock on their own thread. A
    // request that comes while the stream is asleep, such as the one its flush brings, is left
    // unanswered.
    if (!st.stream || !st.running || st.stopping || st.ended || st.asleep)
        return;
    const uint32_t rate = st.device.rate ? st.device.rate : 48000;
    const size_t channels = st.stereo ? 2 : 1;
    const size_t samples10ms = rate / 100;
    const size_t chunk = samples10ms * channels * 2;
    for (;;) {
        const size_t writable = pa_stream_writable_size(st.stream);
        if (writable == size_t(-1)) {
            st.ended = true;
            return;
        }
        // Every whole 10 ms piece that fits goes in one write.
        const size_t pieces = std::min(writable / chunk, kPlayoutPiecesPerWrite);
        // What is smaller than one piece waits for a later request: with 2400 bytes free and 960 a
        // piece, two pieces are written and 480 bytes stay free.
        if (pieces == 0)
            return;
        // Still 0 after the transport was asked, or without a transport, this counts as silence.
        // The block is written all the same, so the stream keeps running until the sleep limit is
        // reached.
        size_t out = 0;
        // Read before the transport is asked. If it is 7 here and a block queued meanwhile makes
        // it 8, the comparison below notices and the stream stays awake to fetch that block. Read
        // after the transport, 8 would equal 8 and the block would lie there until the next wake.
        const uint32_t wakesBefore = m_playoutWakes.load();
        if (AudioTransport* t = m_transport.load()) {
            int64_t ntp = -1;
            t->NeedMorePlayData(
                samples10ms * pieces, channels * 2, channels, rate, st.block.data(), out, &st.elapsedMs, &ntp);
        } else {
            std::fill(st.block.begin(), st.block.end(), 0);
        }
        st.elapsedMs += int64_t(10 * pieces);
        // With no free function given, libpulse copies the samples, so the same block can be
        // filled again in the next round.
        pa_stream_write(st.stream, st.block.data(), chunk * pieces, nullptr, 0, PA_SEEK_RELATIVE);
        // Three silent writes of 20 ms count 60; a single write with sound sets the count back to
        // 0.
        st.silentMs = out == 0 ? st.silentMs + int64_t(10 * pieces) : 0;
        if (st.silentMs >= kPlayoutSleepMs) {
            // Nothing to play for a while: corked and emptied, the stream asks for nothing until WakePlayout.
            st.asleep.store(true);
            // A block queued after the transport was asked, whose WakePlayout still saw the stream awake.
            if (m_playoutWakes.load() != wakesBefore) {
                st.asleep.store(false);
                st.silentMs = 0;
                continue;
            }
            // asleep is already true, so neither the cork nor the flush can lead to another write
            // before WakePlayout().
            sendCork(st.stream, true);
            sendFlush(st.stream);
            return;
        }
    }
}

int32_t PulseAudioDeviceModule::setVolume(bool source, uint32_t volume)
{
    Device d;
    if (!m_context || !deviceAt(source, source ? m_capture.selected : m_playout.selected, d))
        return -1;
    pa_cvolume cv;
    // Every channel gets the same level, held to PA_VOLUME_NORM, which is 100 per cent, so a
    // larger request does not amplify. A channel count of 0 is taken as 1, since a volume needs at
    // least one channel.
    pa_cvolume_set(&cv, d.channels ? d.channels : 1, std::min<uint32_t>(volume, PA_VOLUME_NORM));
    VolumeQuery q;
    q.mainloop = m_mainloop;
    auto done = [](pa_context*, int success, void* userdata) {
        auto* q = static_cast<VolumeQuery*>(userdata);
        const LoopTurn turn;
        q->success = success != 0;
        pa_threaded_mainloop_signal(q->mainloop, 0);
    };
    lockLoop(m_mainloop);
    pa_operation* op = source ? pa_context_set_source_volume_by_name(m_context, d.name.constData(), &cv, done, &q)
                              : pa_context_set_sink_volume_by_name(m_context, d.name.constData(), &cv, done, &q);
    // Finishing is not enough for success: a request the server refuses finishes too, with success
    // still false.
    const bool finished = waitFor(op);
    unlockLoop(m_mainloop);
    return finished && q.success ? 0 : -1;
}

int32_t PulseAudioDeviceModule::getVolume(bool source, uint32_t* volume)
{
    Device d;
    if (!volume || !m_context || !deviceAt(source, source ? m_capture.selected : m_playout.selected, d))
        return -1;
    VolumeQuery q;
    q.mainloop = m_mainloop;
    lockLoop(m_mainloop);
    pa_operation* op = nullptr;
    if (source)
        op = pa_context_get_source_info_by_name(
            m_context, d.name.constData(),
            [](pa_context*, const pa_source_info* info, int eol, void* userdata) {
                auto* q = static_cast<VolumeQuery*>(userdata);
                const LoopTurn turn;
                // The callback comes with the device first and then with eol set to close the
                // answer; found tells a real answer from one that ended without a device.
                if (eol == 0 && info) {
                    q->found = true;
                    // The channels are averaged: 32768 on the left and 65536 on the right give
                    // 49152, so a balance between them does not show.
                    q->volume = pa_cvolume_avg(&info->volume);
                }
                pa_threaded_mainloop_signal(q->mainloop, 0);
            },
            &q);
    else
        op = pa_context_get_sink_info_by_name(
            m_context, d.name.constData(),
            [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
                auto* q = static_cast<VolumeQuery*>(userdata);
                const LoopTurn turn;
                if (eol == 0 && info) {
                    q->found = true;
                    q->volume = pa_cvolume_avg(&info->volume);
                }
                pa_threaded_mainloop_signal(q->mainloop, 0);
            },
            &q);
    const bool finished = waitFor(op);
    unlockLoop(m_mainloop);
    if (!finished || !q.found)
        return -1;
    *volume = std::min<uint32_t>(q.volume, PA_VOLUME_NORM);
    return 0;
}

int32_t PulseAudioDeviceModule::SetMicrophoneVolume(uint32_t volume)
{
    return setVolume(true, volume);
}

int32_t PulseAudioDeviceModule::MicrophoneVolume(uint32_t* volume)
{
    return getVolume(true, volume);
}

int32_t PulseAudioDeviceModule::MaxMicrophoneVolume(uint32_t* maxVolume)
{
    // The ceiling that setVolume() and getVolume() both apply, so a level read back lies between 0
    // and this value even if the device is set above 100 per cent.
    if (!maxVolume)
        return -1;
    *maxVolume = PA_VOLUME_NORM;
    return 0;
}

int32_t PulseAudioDeviceModule::SetSpeakerVolume(uint32_t volume)
{
    return setVolume(false, volume);
}

int32_t PulseAudioDeviceModule::SpeakerVolume(uint32_t* volume)
{
    return getVolume(false, volume);
}

int32_t PulseAudioDeviceModule::MaxSpeakerVolume(uint32_t* maxVolume)
{
    // A constant of libpulse, the same for every sink, so neither a device nor a connection is
    // needed.
    if (!maxVolume)
        return -1;
    *maxVolume = PA_VOLUME_NORM;
    return 0;
}
