// ThreadSanitizer's suppressions (tests/tsan.supp) leave out what Qt and libpulse do inside themselves,
// never a race of ours that reaches them: each probe (tests/support/tsanProbe) races on memory of its
// own through a library, and the race must be reported with the suite's file. Only in ThreadSanitizer
// builds, which alone have the probe.
#include "base/tsanAnnotations.h"

#ifdef PALVEK_TSAN

#include "support/pulseServer.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct ProbeCase {
    const char* probe;
    // A frame of the probe's own in the report: the race is ours, not the library's.
    const char* ownFrame;
    bool needsSoundServer;
};

const ProbeCase kProbeCases[] = {
    // A lambda connection's capture, freed by Qt's clean-up of a dead sender's connections.
    { "capture-freed-by-qt", "~Tally", false },
    // An event of ours deleted by Qt's event loop, and a queued slot of ours called by it.
    { "event-freed-by-qt", "~TallyEvent", false },
    { "slot-called-by-qt", "bumpTally", false },
    // Stream callbacks on libpulse's main-loop thread.
    { "pulse-playback", "onWritable", true },
    { "pulse-capture", "onReadable", true },
};

void PrintTo(const ProbeCase& c, std::ostream* os)
{
    *os << c.probe;
}

constexpr int kProbeLimitMs = 60000;
constexpr const char* kRaceReport = "WARNING: ThreadSanitizer: data race";

class TsanSuppressions : public testing::TestWithParam<ProbeCase> { };

TEST_P(TsanSuppressions, LeaveARaceOfOursThroughALibraryReported)
{
    const ProbeCase& c = GetParam();
    if (c.needsSoundServer) {
        ASSERT_TRUE(PulseServer::instance().isRunning()) << PulseServer::instance().error().toStdString();
    }
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TSAN_OPTIONS"),
        QStringLiteral("halt_on_error=0 suppressions=" PALVEK_SOURCE_DIR "/tests/tsan.supp"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(PALVEK_TSAN_PROBE), { QString::fromLatin1(c.probe) });
    ASSERT_TRUE(probe.waitForFinished(kProbeLimitMs));
    const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
    const QString report = QString::fromLocal8Bit(probe.readAllStandardError());
    ASSERT_TRUE(out.contains(QStringLiteral("done"))) << "the probe did not run through\n" << report.toStdString();
    EXPECT_TRUE(report.contains(QLatin1String(kRaceReport))) << "no race reported\n" << report.toStdString();
    // A frame of a reported stack ("#3 ~Tally ..."), not a name elsewhere in the report.
    const QRegularExpression frame(
        QStringLiteral("#\\d+ [^\\n]*") + QRegularExpression::escape(QString::fromLatin1(c.ownFrame)));
    EXPECT_TRUE(report.contains(frame)) << "no frame of the probe reported\n" << report.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ThreadSanitizer, TsanSuppressions, testing::ValuesIn(kProbeCases),
    [](const testing::TestParamInfo<ProbeCase>& info) {
        std::string name;
        for (const char* p = info.param.probe; *p; ++p)
            if (*p != '-')
                name += *p;
        return name;
    });

} // namespace

#endif
