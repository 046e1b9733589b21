#pragma once
// A real PulseAudio server for the audio tests, one per test process: its own runtime folder and HOME,
// a null sink named kSinkName (whose monitor is the default source), the native protocol for clients
// and the command-line protocol for "pacmd". instance() starts it on first use and points the process
// at it (PULSE_SERVER and friends), so it must run before Qt's first audio call; the server is stopped
// by its own PID when the process ends.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

class PulseServer {
public:
    static constexpr const char* kSinkName = "palvek_test_sink";

    // The process's server, started on first use; isRunning() tells whether that worked.
    static PulseServer& instance();

    bool isRunning() const { return m_pid > 0; }
    QString error() const { return m_error; }
    QString runtimeDir() const { return m_dir + QStringLiteral("/run"); }
    QString sinkName() const { return QString::fromLatin1(kSinkName); }
    QString monitorName() const { return sinkName() + QStringLiteral(".monitor"); }

    // Runs pactl against the server; the exit code, standard output in out when given.
    int pactl(const QStringList& args, QByteArray* out = nullptr, int timeoutMs = 10000) const;
    // Loads one more null sink; its module index, or -1.
    int loadNullSink(const QString& name) const;
    bool unloadModule(int index) const;
    // The module index of the sink's module-null-sink, or -1.
    int moduleOfSink(const QString& name) const;
    bool setDefaultSink(const QString& name) const;
    bool setDefaultSource(const QString& name) const;
    // Records 16-bit mono at the rate from a source for the given time of the source's own clock (parec),
    // running the event loop and calling meanwhile (when given) in every round while it records.
    QByteArray record(const QString& source, int rate, int ms, const std::function<void()>& meanwhile = {}) const;
    // Lets ms of the null sink's own time pass, read from its monitor: the clock the streams' callbacks
    // follow, so a check that a stream did nothing waits for this rather than for the wall clock. False
    // when the monitor did not bring that much within the bound.
    bool passSinkTime(int ms, const std::function<void()>& meanwhile = {}) const;

    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

private:
    PulseServer();
    bool start();
    void stop();

    QString m_dir;
    QString m_error;
    pid_t m_pid = -1;
};
