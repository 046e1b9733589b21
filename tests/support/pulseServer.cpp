#include "support/pulseServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    if (clientConf.open(QIODevice::WriteOnly))
        clientConf.write("autospawn = no\n");
    clientConf.close();

    // The test process and everything it starts (pactl, pacat, pacmd) talk to this server only.
    setenv("PULSE_RUNTIME_PATH", run.toLocal8Bit().constData(), 1);
    setenv("PULSE_STATE_PATH", (m_dir + QStringLiteral("/state")).toLocal8Bit().constData(), 1);
    setenv("PULSE_CLIENTCONFIG", clientConf.fileName().toLocal8Bit().constData(), 1);
    setenv("PULSE_SERVER", ("unix:" + run + "/native").toLocal8Bit().constData(), 1);

    const std::string sink = std::string("module-null-sink sink_name=") + kSinkName;
    const std::string native = "module-native-protocol-unix auth-anonymous=1";
    const std::string cli = "module-cli-protocol-unix";
    const std::string log = (m_dir + QStringLiteral("/server.log")).toStdString();
    const std::string homeDir = home.toStdString();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        m_error = QStringLiteral("fork failed");
        return false;
    }
    if (pid == 0) {
        // The server goes with the test process, even when that one crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        setenv("HOME", homeDir.c_str(), 1);
        unsetenv("PULSE_SERVER");
        FILE* out = freopen(log.c_str(), "w", stderr);
        (void)out;
        std::vector<const char*> argv { "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
            "--disable-shm=yes", "--use-pid-file=yes", "--system=no", "--log-target=stderr", "-L", sink.c_str(), "-L",
            native.c_str(), "-L", cli.c_str(), nullptr };
        execvp("pulseaudio", const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    m_pid = pid;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 15000) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            QFile logFile(QString::fromStdString(log));
            logFile.open(QIODevice::ReadOnly);
            m_error = QStringLiteral("pulseaudio ended: ") + QString::fromLocal8Bit(logFile.readAll());
            return false;
        }
        if (QFile::exists(run + QStringLiteral("/native")) && QFile::exists(run + QStringLiteral("/cli"))
            && pactl({ QStringLiteral("info") }) == 0)
            return true;
        QThread::msleep(20);
    }
    m_error = QStringLiteral("pulseaudio did not answer");
    stop();
    return false;
}

void PulseServer::stop()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 250 && waitpid(m_pid, &status, WNOHANG) != m_pid; ++i)
            usleep(20000);
        if (kill(m_pid, 0) == 0) {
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

QByteArray PulseServer::record(const QString& source, int rate, int ms) const
{
    QProcess p;
    p.start(QStringLiteral("parec"),
        { QStringLiteral("-d"), source, QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(rate),
            QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"), QStringLiteral("--raw") });
    const int want = rate * 2 * ms / 1000;
    QByteArray got;
    QElapsedTimer t;
    t.start();
    // The event loop keeps running meanwhile: Qt's own audio streams are served through it.
    while (got.size() < want && t.elapsed() < ms + 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        got += p.readAllStandardOutput();
        QThread::msleep(2);
    }
    p.kill();
    p.waitForFinished(1000);
    return got.left(want);
}
