/*
 * Runs a separate pulseaudio process for the tests and drives it through command-line clients. The
 * first call of instance() starts it: start() makes a temporary folder, points the environment at
 * it, forks the server and waits for its sockets; the static object's destructor stops it at
 * normal exit. A failed start leaves its reason in m_error. The module and default-device calls go
 * through pactl(), while record() captures a source with parec and passSinkTime() uses such a
 * capture as a clock.
 */
#include "support/pulseServer.h"

#include "support/runUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// How long the server may take to start and to end; both end as soon as it has.
constexpr int64_t kStartLimitMs = 15000;
constexpr int kStopLimitMs = 5000;

} // namespace

PulseServer& PulseServer::instance()
{
    static PulseServer server;
    return server;
}

PulseServer::PulseServer()
{
    start();
}

PulseServer::~PulseServer()
{
    stop();
}

bool PulseServer::start()
{
    // A short path: the socket's name must fit a unix socket address.
    char templ[] = "/tmp/palvek-pa-XXXXXX";
    if (!mkdtemp(templ)) {
        m_error = QStringLiteral("no folder for the server");
        return false;
    }
    m_dir = QString::fromLocal8Bit(templ);
    const QString run = runtimeDir();
    const QString home = m_dir + QStringLiteral("/home");
    QDir().mkpath(run);
    QDir().mkpath(home);
    ::chmod(run.toLocal8Bit().constData(), 0700);
    QFile clientConf(m_dir + QStringLiteral("/client.conf"));
    // Without this, a client that finds no server could start one of its own.
    if (clientConf.open(QIODevice::WriteOnly))
        clientConf.write("autospawn = no\n");
    clientConf.close();

    // The test process and everything it starts (pactl, pacat, pacmd) talk to this server only.
    setenv("PULSE_RUNTIME_PATH", run.toLocal8Bit().constData(), 1);
    // Set before fork, so the server inherits the runtime and state folders too and makes its
    // sockets in the folder watched below.
    setenv("PULSE_STATE_PATH", (m_dir + QStringLiteral("/state")).toLocal8Bit().constData(), 1);
    setenv("PULSE_CLIENTCONFIG", clientConf.fileName().toLocal8Bit().constData(), 1);
    setenv("PULSE_SERVER", ("unix:" + run + "/native").toLocal8Bit().constData(), 1);

    const std::string sink = std::string("module-null-sink sink_name=") + kSinkName;
    const std::string native = "module-native-protocol-unix auth-anonymous=1";
    const std::string cli = "module-cli-protocol-unix";
    const std::string log = (m_dir + QStringLiteral("/server.log")).toStdString();
    const std::string homeDir = home.toStdString();
    // Watched before the server starts, so that no socket it makes goes unseen.
    const int created = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (created >= 0)
        inotify_add_watch(created, run.toLocal8Bit().constData(), IN_CREATE | IN_MOVED_TO);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        m_error = QStringLiteral("fork failed");
        return false;
    }
    if (pid == 0) {
        // The server goes with the test process, even when that one crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent ended before prctl took effect, no signal will come; the child then
        // already has another parent, which this comparison shows.
        if (getppid() != parent)
            _exit(1);
        setenv("HOME", homeDir.c_str(), 1);
        unsetenv("PULSE_SERVER");
        FILE* out = freopen(log.c_str(), "w", stderr);
        (void)out;
        // -n skips the default startup script, so the modules to load are named here with -L, and
        // an idle time of -1 keeps the server up without clients. execvp needs the closing null
        // pointer.
        std::vector<const char*> argv { "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
            "--disable-shm=yes", "--use-pid-file=yes", "--system=no", "--log-target=stderr", "-L", sink.c_str(), "-L",
            native.c_str(), "-L", cli.c_str(), nullptr };
        execvp("pulseaudio", const_cast<char* const*>(argv.data()));
        // _exit skips the exit handlers and static destructors copied from the test process.
        _exit(127);
    }
    m_pid = pid;
    // Its sockets appear in the runtime folder once its modules are loaded; an early end is seen on the
    // process's descriptor.
    const int ended = int(syscall(SYS_pidfd_open, pid, 0));
    QElapsedTimer waited;
    waited.start();
    const auto socketsMade
        = [&] { return QFile::exists(run + QStringLiteral("/native")) && QFile::exists(run + QStringLiteral("/cli")); };
    bool gone = false;
    while (!socketsMade() && !gone && waited.elapsed() < kStartLimitMs && created >= 0) {
        // Without a process descriptor just the first entry is polled, and revents of the second
        // stays 0. The timeout is what remains of the limit: after 4000 ms, 11000 ms.
        pollfd fds[2] = { { created, POLLIN, 0 }, { ended, POLLIN, 0 } };
        if (poll(fds, ended >= 0 ? 2 : 1, int(kStartLimitMs - waited.elapsed())) < 0 && errno != EINTR)
            break;
        char events[4096];
        // Events serve as a wake-up alone; the loop condition looks at the files. Left unread,
        // they would make the next poll return at once. The non-blocking read ends the loop when
        // none are left.
        while (read(created, events, sizeof events) > 0) { }
        gone = ended >= 0 && (fds[1].revents & POLLIN);
    }
    if (created >= 0)
        close(created);
    if (ended >= 0)
        close(ended);
    int status = 0;
    // Collects a server that has already ended. Clearing m_pid keeps stop() from signalling a
    // number the system may have given to another process.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        QFile logFile(QString::fromStdString(log));
        logFile.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("pulseaudio ended: ") + QString::fromLocal8Bit(logFile.readAll());
        return false;
    }
    // A socket file can exist before the server answers on it, so a real request settles it.
    if (socketsMade() && pactl({ QStringLiteral("info") }) == 0)
        return true;
    m_error = QStringLiteral("pulseaudio did not answer");
    stop();
    return false;
}

void PulseServer::stop()
{
    // The check matters: kill() with -1 would signal every process this user may signal.
    if (m_pid > 0) {
        // Its end is awaited on the process's descriptor, for a bound; then it is killed.
        const int ended = int(syscall(SYS_pidfd_open, m_pid, 0));
        kill(m_pid, SIGTERM);
        if (ended >= 0) {
            pollfd fd { ended, POLLIN, 0 };
            while (poll(&fd, 1, kStopLimitMs) < 0 && errno == EINTR) { }
            close(ended);
        }
        int status = 0;
        // Once the descriptor has reported the end, this collects the process without blocking.
        // Otherwise SIGKILL, which cannot be caught, ends it and the blocking wait returns.
        if (waitpid(m_pid, &status, WNOHANG) != m_pid) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }
    if (!m_dir.isEmpty())
        QDir(m_dir).removeRecursively();
}

int PulseServer::pactl(const QStringList& args, QByteArray* out, int timeoutMs) const
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    // A tool that could not be started also ends here, so -1 covers that, a timeout and, below, a
    // crash.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return -1;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int PulseServer::loadNullSink(const QString& name) const
{
    QByteArray out;
    if (pactl(
            { QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + name },
            &out)
        != 0)
        return -1;
    bool ok = false;
    const int index = out.trimmed().toInt(&ok);
    return ok ? index : -1;
}

bool PulseServer::unloadModule(int index) const
{
    return pactl({ QStringLiteral("unload-module"), QString::number(index) }) == 0;
}

int PulseServer::moduleOfSink(const QString& name) const
{
    QByteArray out;
    if (pactl({ QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules") }, &out) != 0)
        return -1;
    for (const QByteArray& line : out.split('\n')) {
        // The columns are index, module name and arguments: "25", "module-null-sink",
        // "sink_name=x" returns 25 for the name x.
        const QList<QByteArray> cols = line.split('\t');
        if (cols.size() >= 3 && cols[1] == "module-null-sink" && cols[2].contains("sink_name=" + name.toUtf8()))
            return cols[0].toInt();
    }
    return -1;
}

bool PulseServer::setDefaultSink(const QString& name) const
{
    return pactl({ QStringLiteral("set-default-sink"), name }) == 0;
}

bool PulseServer::setDefaultSource(const QString& name) const
{
    return pactl({ QStringLiteral("set-default-source"), name }) == 0;
}

QByteArray PulseServer::record(const QString& source, int rate, int ms, const std::function<void()>& meanwhile) const
{
    QProcess p;
    p.start(QStringLiteral("parec"),
        { QStringLiteral("-d"), source, QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(rate),
            QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"), QStringLiteral("--raw") });
    // Mono 16-bit samples take 2 bytes each: 16000 Hz for 500 ms is 16000 * 2 * 500 / 1000 = 16000
    // bytes.
    const int want = rate * 2 * ms / 1000;
    QByteArray got;
    // The event loop keeps running meanwhile: Qt's own audio streams are served through it.
    testsupport::runUntil(
        [&] {
            if (meanwhile)
                meanwhile();
            got += p.readAllStandardOutput();
            return got.size() >= want;
        },
        ms + 5000);
    // parec records until it is killed. The last read may bring more than wanted, so the surplus
    // is cut; a shorter result tells the caller that the capture fell short.
    p.kill();
    p.waitForFinished(1000);
    return got.left(want);
}

bool PulseServer::passSinkTime(int ms, const std::function<void()>& meanwhile) const
{
    constexpr int kRate = 16000;
    // The monitor delivers audio at the sink's pace, so a full capture means that much sink time
    // went by: 250 ms needs 8000 bytes, and fewer return false.
    return record(monitorName(), kRate, ms, meanwhile).size() == kRate * 2 * ms / 1000;
}
