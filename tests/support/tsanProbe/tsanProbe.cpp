// Races of a program's own that pass through a library, for the check that ThreadSanitizer's suppressions
// (tests/tsan.supp) leave them reported. Usage: palvek_tsan_probe <case>
//   capture-freed-by-qt  a lambda connection's capture, freed by Qt when its sender dies, writes a counter
//                        another thread wrote
//   event-freed-by-qt    an event of ours, deleted by Qt's event loop once delivered, writes that counter
//   slot-called-by-qt    a queued slot, called by Qt's event loop, writes that counter
//   pulse-playback       a playback stream's write callback on libpulse's main-loop thread counts its
//                        calls, and the main thread reads the count without the main loop's lock
//   pulse-capture        the same with a record stream's read callback, which takes what it was given
// In every case the second access waits for the first through a relaxed atomic, which orders nothing for
// ThreadSanitizer, so the race is reported whenever the suppressions let it be. Prints "done" at the end;
// the exit code is 2 for a case that could not run.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <pulse/pulseaudio.h>
#include <thread>

namespace {

// A bound that only a broken set-up reaches (a silent sound server).
constexpr auto kWaitLimit = std::chrono::seconds(30);

std::atomic<int> g_first { 0 };

bool waitForFirst()
{
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (g_first.load(std::memory_order_relaxed) == 0)
        if (std::chrono::steady_clock::now() > deadline)
            return false;
    return true;
}

int g_tally = 0;

// The other thread's side of the Qt cases: it counts first.
std::thread countFirst()
{
    return std::thread([] {
        ++g_tally;
        g_first.store(1, std::memory_order_relaxed);
    });
}

// This thread's side of the slot cases, a frame of its own in the report.
__attribute__((noinline)) void bumpTally()
{
    ++g_tally;
}

struct Tally {
    ~Tally() { ++g_tally; }
};

int captureFreedByQt()
{
    std::thread other = countFirst();
    {
        QObject receiver;
        auto* sender = new QObject;
        auto tally = std::make_shared<Tally>();
        QObject::connect(sender, &QObject::objectNameChanged, &receiver, [tally] {});
        tally.reset();
        if (!waitForFirst())
            return 2;
        delete sender; // the connection goes with the sender's connection data, and the capture with it
    }
    other.join();
    return g_tally == 2 ? 0 : 2;
}

class TallyEvent : public QEvent {
public:
    TallyEvent()
        : QEvent(QEvent::User)
    {
    }
    ~TallyEvent() override { ++g_tally; }
};

int eventFreedByQt()
{
    std::thread other = countFirst();
    QObject receiver;
    QCoreApplication::postEvent(&receiver, new TallyEvent);
    if (!waitForFirst())
        return 2;
    QCoreApplication::sendPostedEvents(&receiver); // delivered, then deleted by Qt
    other.join();
    return g_tally == 2 ? 0 : 2;
}

int slotCalledByQt()
{
    std::thread other = countFirst();
    QObject receiver;
    QMetaObject::invokeMethod(&receiver, &bumpTally, Qt::QueuedConnection);
    if (!waitForFirst())
        return 2;
    QCoreApplication::sendPostedEvents(&receiver);
    other.join();
    return g_tally == 2 ? 0 : 2;
}

pa_threaded_mainloop* g_loop = nullptr;
int g_calls = 0;

void onWritable(pa_stream* stream, size_t bytes, void*)
{
    static char silence[65536];
    pa_stream_write(stream, silence, bytes < sizeof silence ? bytes : sizeof silence, nullptr, 0, PA_SEEK_RELATIVE);
    ++g_calls;
    g_first.store(1, std::memory_order_relaxed);
}

void onReadable(pa_stream* stream, size_t, void*)
{
    const void* data = nullptr;
    size_t bytes = 0;
    if (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0)
        pa_stream_drop(stream);
    ++g_calls;
    g_first.store(1, std::memory_order_relaxed);
}

// A stream of the given direction on a threaded main loop; the callback runs on the loop's thread once the
// stream connects, before anything waits for it.
int pulseStream(bool capture)
{
    g_loop = pa_threaded_mainloop_new();
    if (!g_loop || pa_threaded_mainloop_start(g_loop) < 0)
        return 2;
    pa_threaded_mainloop_lock(g_loop);
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(g_loop), "palvek_tsan_probe");
    pa_context_set_state_callback(
        context, [](pa_context*, void*) { pa_threaded_mainloop_signal(g_loop, 0); }, nullptr);
    pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    while (PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && pa_context_get_state(context) != PA_CONTEXT_READY)
        pa_threaded_mainloop_wait(g_loop);
    if (pa_context_get_state(context) != PA_CONTEXT_READY) {
        pa_threaded_mainloop_unlock(g_loop);
        return 2;
    }
    const pa_sample_spec format { PA_SAMPLE_S16LE, 16000, 1 };
    pa_stream* stream = pa_stream_new(context, "probe", &format, nullptr);
    if (capture) {
        pa_stream_set_read_callback(stream, onReadable, nullptr);
        pa_stream_connect_record(stream, nullptr, nullptr, PA_STREAM_NOFLAGS);
    } else {
        pa_stream_set_write_callback(stream, onWritable, nullptr);
        pa_stream_connect_playback(stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr);
    }
    pa_threaded_mainloop_unlock(g_loop);
    const bool called = waitForFirst();
    const int calls = g_calls; // without the main loop's lock: raced with the callback
    pa_threaded_mainloop_lock(g_loop);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_threaded_mainloop_unlock(g_loop);
    pa_threaded_mainloop_stop(g_loop);
    pa_threaded_mainloop_free(g_loop);
    return called && calls > 0 ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    QCoreApplication app(argc, argv);
    const char* which = argv[1];
    int result = 2;
    if (std::strcmp(which, "capture-freed-by-qt") == 0)
        result = captureFreedByQt();
    else if (std::strcmp(which, "event-freed-by-qt") == 0)
        result = eventFreedByQt();
    else if (std::strcmp(which, "slot-called-by-qt") == 0)
        result = slotCalledByQt();
    else if (std::strcmp(which, "pulse-playback") == 0)
        result = pulseStream(false);
    else if (std::strcmp(which, "pulse-capture") == 0)
        result = pulseStream(true);
    if (result == 0) {
        std::printf("done\n");
        std::fflush(stdout); // the sanitizer may end the process from its own exit handler
    }
    return result;
}
