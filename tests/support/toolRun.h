#pragma once
// Runs an outside tool the tests read results with (ffmpeg, ffprobe, pdftoppm, zbarimg …) and waits for it.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ToolRun {
    // -1 when the tool did not start, crashed or was stopped at the time limit.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolRun runProgram(const QString& program, const QStringList& args, int limitMs = 60000)
{
    ToolRun run;
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return run;
    if (!process.waitForFinished(limitMs)) {
        process.kill();
        process.waitForFinished(5000);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace testsupport
