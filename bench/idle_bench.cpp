// An idle client beside a bare Qt Widgets program (bareQt.cpp), each in a process of its own started by
// this program:
// resident memory, wake-ups per second (context switches of every thread) and CPU over a few idle
// seconds. The client is the room engine's manager session signed on at the loopback servers (which run
// on a thread of their own in the same process, left out of the wake-ups and the CPU), alone or also
// entered into a room with microphone and camera off. Each process's memory is printed by kind of mapping.
// Beside them, the client of this build tree (bin/palvek) on its sign-on page, with a sound server as on
// a desktop: what it maps before any room opens.
#include "engine/vClientManager.h"
#include "engine/vClientRoom.h"
#include "rowFailure.h"
#include "serverThread.h"
#include "support/pulseServer.h"
#include "twoClient/twoClientFixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>

namespace {

constexpr int kSettleMs = 2000;
constexpr int kIdleMs = 4000;
constexpr int kReadyLimitMs = 30000;
constexpr const char* kChildOption = "--idle-child=";

struct ProcessSample {
    double cpuSeconds = 0; // every thread but the servers'
    int64_t wakeUps = 0; // the same threads' context switches
    std::map<QString, int64_t> wakeUpsByThread;
};

QByteArray readProc(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ProcessSample sample(qint64 pid)
{
    ProcessSample out;
    const double tick = double(sysconf(_SC_CLK_TCK));
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& id : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString name
            = QString::fromUtf8(readProc(base + QLatin1Char('/') + id + QStringLiteral("/comm")).trimmed());
        if (name == QLatin1String("servers"))
            continue;
        // Nanoseconds on a processor (schedstat): the clock ticks of stat (10 ms) are a quarter of a
        // percent over the idle seconds, coarser than the goals.
        const QByteArray onCpu = readProc(base + QLatin1Char('/') + id + QStringLiteral("/schedstat"));
        if (!onCpu.isEmpty()) {
            out.cpuSeconds += onCpu.split(' ').value(0).toDouble() / 1e9;
        } else {
            const QByteArray stat = readProc(base + QLatin1Char('/') + id + QStringLiteral("/stat"));
            const QList<QByteArray> f = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
            if (f.size() > 12)
                out.cpuSeconds += (f[11].toDouble() + f[12].toDouble()) / tick;
        }
        int64_t switches = 0;
        for (const QByteArray& line : readProc(base + QLatin1Char('/') + id + QStringLiteral("/status")).split('\n'))
            if (line.startsWith("voluntary_ctxt_switches") || line.startsWith("nonvoluntary_ctxt_switches"))
                switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        out.wakeUps += switches;
        out.wakeUpsByThread[id == QString::number(pid) ? QStringLiteral("(main thread)") : name] += switches;
    }
    return out;
}

// Resident kB of the process by kind of mapping.
std::map<QString, int64_t> memoryByKind(qint64 pid)
{
    std::map<QString, int64_t> out;
    QString kind;
    for (const QByteArray& line : readProc(QStringLiteral("/proc/%1/smaps").arg(pid)).split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.simplified().split(' ');
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && !f[0].endsWith(':')) {
            // "start-end perms offset dev inode path": a new mapping (its fields are "Name: value").
            const QString path = f.size() > 5 ? QString::fromUtf8(f[5]) : QString();
            if (path.isEmpty())
                kind = QStringLiteral("anonymous (heaps, stacks)");
            else if (path.startsWith(QLatin1Char('[')))
                kind = path;
            else if (path.contains(QLatin1String("libQt5Multimedia")) || path.contains(QLatin1String("libgst"))
                || path.contains(QLatin1String("/mediaservice/")) || path.contains(QLatin1String("libpalvek_devices")))
                kind = QStringLiteral("Qt Multimedia and GStreamer");
            else if (path.contains(QLatin1String("libQt5")))
                kind = QStringLiteral("Qt libraries");
            else if (path.contains(QLatin1String("font")) || path.endsWith(QLatin1String(".ttf"))
                || path.endsWith(QLatin1String(".otf")))
                kind = QStringLiteral("fonts");
            else if (path.contains(QLatin1String("vpx")) || path.contains(QLatin1String("opus"))
                || path.contains(QLatin1String("webrtc")) || path.contains(QLatin1String("speex"))
                || path.contains(QLatin1String("pulse")) || path.contains(QLatin1String("vorbis"))
                || path.contains(QLatin1String("ogg")) || path.contains(QLatin1String("av")))
                kind = QStringLiteral("codec and audio libraries");
            else if (path.contains(QLatin1String("/lib")))
                kind = QStringLiteral("other libraries");
            else
                kind = QStringLiteral("program and other files");
            continue;
        }
        if (line.startsWith("Rss:"))
            out[kind] += line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return out;
}

int64_t residentKb(qint64 pid)
{
    for (const QByteArray& line : readProc(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Whether a log file under home holds every one of the texts.
bool logged(const QString& home, const QList<QByteArray>& texts)
{
    QByteArray all;
    QDirIterator files(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        all += readProc(files.next());
    for (const QByteArray& t : texts)
        if (!all.contains(t))
            return false;
    return true;
}

void idleRow(benchmark::State& state, const char* kind)
{
    const bool signOnPage = qstrcmp(kind, "sign-on-page") == 0;
    const QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/palvek");
    if (signOnPage && !QFile::exists(client)) {
        benchrow::failRow(state, "no bin/palvek in this build tree");
        return;
    }
    // The client picks its audio back end by the sound server it finds.
    if (signOnPage && !PulseServer::instance().isRunning()) {
        benchrow::failRow(state, qPrintable(QStringLiteral("no sound server: ") + PulseServer::instance().error()));
        return;
    }
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QTemporaryDir home;
        if (signOnPage)
            env.insert(QStringLiteral("HOME"), home.path());
        child.setProcessEnvironment(env);
        // The bare program is one of its own, linked against Qt alone; the engine's clients are this program.
        if (qstrcmp(kind, "bare-qt") == 0)
            child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_qt"), QStringList());
        else if (signOnPage)
            child.start(client, QStringList());
        else
            child.start(
                QCoreApplication::applicationFilePath(), { QString::fromLatin1(kChildOption) + QLatin1String(kind) });
        QElapsedTimer waited;
        waited.start();
        QByteArray said;
        // The client is on its sign-on page once its audio thread has chosen a back end, its manager link
        // has started and the device lists of the start-up refresh have come.
        const auto ready = [&] {
            return signOnPage ? logged(home.path(), { "connectToMgr", " audio library", "onAudioDevices." })
                              : said.contains("ready\n");
        };
        while (!ready() && waited.elapsed() < kReadyLimitMs && child.state() != QProcess::NotRunning) {
            child.waitForReadyRead(100);
            said += child.readAllStandardOutput();
        }
        if (!ready()) {
            benchrow::failRow(state, qPrintable(QStringLiteral("the %1 process did not get ready").arg(kind)));
            return;
        }
        QThread::msleep(kSettleMs);
        const ProcessSample before = sample(child.processId());
        QElapsedTimer clock;
        clock.start();
        QThread::msleep(kIdleMs);
        const ProcessSample after = sample(child.processId());
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const int64_t rss = residentKb(child.processId());
        const auto memory = memoryByKind(child.processId());
        child.kill();
        child.waitForFinished(5000);

        state.SetIterationTime(seconds);
        state.counters["resident_mb"] = double(rss) / 1024;
        state.counters["wakeups_per_s"] = double(after.wakeUps - before.wakeUps) / seconds;
        state.counters["core"] = (after.cpuSeconds - before.cpuSeconds) / seconds;
        std::fprintf(stderr, "%s: resident %.1f MB:", kind, double(rss) / 1024);
        for (const auto& [what, kb] : memory)
            if (kb >= 512)
                std::fprintf(stderr, " %s %.1f;", qPrintable(what), double(kb) / 1024);
        std::fprintf(stderr, "\n%s: wake-ups per second by thread:", kind);
        for (const auto& [name, n] : after.wakeUpsByThread) {
            const auto was = before.wakeUpsByThread.find(name);
            const double rate = double(n - (was == before.wakeUpsByThread.end() ? 0 : was->second)) / seconds;
            if (rate >= 0.25)
                std::fprintf(stderr, " %s %.1f;", qPrintable(name), rate);
        }
        std::fprintf(stderr, "\n");
    }
}

void BM_IdleBareQtWidgets(benchmark::State& state)
{
    idleRow(state, "bare-qt");
}
void BM_IdleClientSignOnPage(benchmark::State& state)
{
    idleRow(state, "sign-on-page");
}
void BM_IdleSignedOnClient(benchmark::State& state)
{
    idleRow(state, "signed-on");
}
void BM_IdleClientInRoom(benchmark::State& state)
{
    idleRow(state, "in-room");
}

// ---- The child processes ----

int idleClient(int argc, char** argv, bool enterRoom)
{
    QApplication app(argc, argv);
    ServerThread servers;
    TwoClientFixture fixture;
    bool ok = false;
    QString why;
    servers.run([&] { ok = fixture.startServers(&why); });
    ok = ok && fixture.signOn(fixture.client(0), &why) && (!enterRoom || fixture.enter(fixture.client(0), true, &why));
    if (!ok) {
        std::fprintf(stderr, "idle client: %s\n", qPrintable(why));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // Ended by the parent; nothing here ever returns on its own.
    return app.exec();
}

} // namespace

BENCHMARK(BM_IdleBareQtWidgets)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleClientSignOnPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleSignedOnClient)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleClientInRoom)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const size_t optionLength = std::strlen(kChildOption);
    if (argc == 2 && std::strncmp(argv[1], kChildOption, optionLength) == 0) {
        const QByteArray kind(argv[1] + optionLength);
        QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());
        return idleClient(argc, argv, kind == "in-room");
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
