#pragma once
// Seed corpora of the fuzz targets, written by the tests that know the formats: with
// PALVEK_WRITE_FUZZ_SEEDS=1 the seeds are (re)written to fuzz/corpus/<target>/; every other run checks
// that the committed ones are still what the code builds, so a format change cannot leave them stale.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <gtest/gtest.h>

using FuzzSeedList = QList<QPair<QString, QByteArray>>;

inline QString fuzzCorpusDirectory(const QString& target)
{
    return QStringLiteral(PALVEK_SOURCE_DIR "/fuzz/corpus/") + target + QLatin1Char('/');
}

inline bool writingFuzzSeeds()
{
    return qEnvironmentVariableIsSet("PALVEK_WRITE_FUZZ_SEEDS");
}

inline void checkFuzzSeeds(const QString& target, const FuzzSeedList& seeds)
{
    const QString dir = fuzzCorpusDirectory(target);
    if (writingFuzzSeeds())
        QDir().mkpath(dir);
    for (const auto& seed : seeds) {
        QFile f(dir + seed.first);
        SCOPED_TRACE(f.fileName().toStdString());
        if (writingFuzzSeeds()) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(seed.second);
            continue;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing seed: run with PALVEK_WRITE_FUZZ_SEEDS=1";
        EXPECT_EQ(f.readAll().toHex(), seed.second.toHex()) << "stale seed: run with PALVEK_WRITE_FUZZ_SEEDS=1";
    }
}
