#include "store/cacheTrim.h"

#include "store/cache.h"
#include "support/fileTimes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

using testsupport::setModified;

void makeFile(const QString& path, int64_t bytes, const QDateTime& modified)
{
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(f.write(QByteArray(int(bytes), 'c')), bytes);
    }
    setModified(path, modified);
}

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class CacheTrim : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_bucket = m_tmp.path() + QStringLiteral("/bucket/");
        ASSERT_TRUE(QDir().mkpath(m_bucket));
        m_now = QDateTime::currentDateTime();
    }
    // f00 is the oldest, then one minute apart.
    QStringList makeYoungFiles(const QString& dir, int count, int64_t bytes)
    {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
            makeFile(dir + name, bytes, m_now.addSecs(-3600 + 60 * i));
            names << name;
        }
        return names;
    }

    QTemporaryDir m_tmp;
    QString m_bucket;
    QDateTime m_now;
};

} // namespace

TEST_F(CacheTrim, OversizedBucketLosesOldestUntilBelowCap)
{
    const QStringList names = makeYoungFiles(m_bucket, 12, 500000); // 6000000 bytes
    trimCacheBucketAt(
        m_bucket, kCacheTrimDays, kCacheTrimMaxFiles / cacheBucketCount, kCacheTrimMaxBytes / cacheBucketCount, m_now);
    // 5000000 is not below the cap: three go, leaving 4500000.
    EXPECT_EQ(filesIn(m_bucket), names.mid(3));
}

TEST_F(CacheTrim, SmallYoungBucketIsUnchanged)
{
    const QStringList names = makeYoungFiles(m_bucket, 20, 1000);
    trimCacheBucketAt(m_bucket, kCacheTrimDays, 10000, 5000000, m_now);
    EXPECT_EQ(filesIn(m_bucket), names);
}

TEST_F(CacheTrim, AgeCountAndSizeLimits)
{
    const struct {
        const char* what;
        int days;
        int maxFiles;
        int64_t maxBytes;
        QStringList kept;
    } cases[] = {
        { "age", 180, 100, 1000000, { "d179", "f00", "f01", "f02", "f03" } },
        { "count", 180, 3, 1000000, { "f01", "f02", "f03" } },
        { "size", 180, 100, 250, { "f02", "f03" } }, // 300 bytes of young files is not below 250
        { "zero bytes", 180, 100, 0, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_bucket).removeRecursively();
        QDir().mkpath(m_bucket);
        makeFile(m_bucket + QStringLiteral("d181"), 100, m_now.addSecs(-181 * kSecondsPerDay));
        makeFile(m_bucket + QStringLiteral("d179"), 100, m_now.addSecs(-179 * kSecondsPerDay));
        makeYoungFiles(m_bucket, 4, 100);
        if (QLatin1String(c.what) != QLatin1String("age"))
            QFile::remove(m_bucket + QStringLiteral("d179"));
        trimCacheBucketAt(m_bucket, c.days, c.maxFiles, c.maxBytes, m_now);
        EXPECT_EQ(filesIn(m_bucket), c.kept);
    }
}

TEST_F(CacheTrim, OnlyPlainFilesAreRemovedNeverRecursively)
{
    const QString sub = m_bucket + QStringLiteral("sub/");
    ASSERT_TRUE(QDir().mkpath(sub));
    makeFile(sub + QStringLiteral("inner"), 10, m_now.addSecs(-400 * kSecondsPerDay));
    setModified(sub, m_now.addSecs(-400 * kSecondsPerDay));
    const QString outside = m_tmp.path() + QStringLiteral("/outside");
    makeFile(outside, 10, m_now.addSecs(-400 * kSecondsPerDay));
    ASSERT_EQ(symlink(QFile::encodeName(outside).constData(),
                  QFile::encodeName(m_bucket + QStringLiteral("link")).constData()),
        0);
    makeYoungFiles(m_bucket, 3, 10);

    // Caps of zero ask for everything that may go.
    trimCacheBucketAt(m_bucket, kCacheTrimDays, 0, 0, m_now);

    EXPECT_TRUE(filesIn(m_bucket).isEmpty());
    EXPECT_TRUE(QFile::exists(sub + QStringLiteral("inner")));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(m_bucket));

    trimCacheBucket(m_tmp.path() + QStringLiteral("/missing/"), kCacheTrimDays, 0, 0);
    EXPECT_FALSE(QFileInfo::exists(m_tmp.path() + QStringLiteral("/missing")));
}

TEST_F(CacheTrim, ExitTrimSharesCapsAmongAllBuckets)
{
    const QString base = m_tmp.path() + QStringLiteral("/data");
    const QString cache = base + QStringLiteral("/ContentCache/");
    for (const char* bucket : { "000", "042", "099", "100" }) {
        ASSERT_TRUE(QDir().mkpath(cache + QLatin1String(bucket)));
        makeYoungFiles(cache + QLatin1String(bucket) + QLatin1Char('/'), 5, 10);
    }
    makeFile(cache + QStringLiteral("loose"), 10, m_now.addSecs(-400 * kSecondsPerDay));

    // 300 files overall: 3 per bucket.
    cleanContentCacheAtExit(base, kCacheTrimDays, 300, kCacheTrimMaxBytes);

    const QStringList newest = { "f02", "f03", "f04" };
    for (const char* bucket : { "000", "042", "099" })
        EXPECT_EQ(filesIn(cache + QLatin1String(bucket)), newest) << bucket;
    EXPECT_EQ(filesIn(cache + QStringLiteral("100")).size(), 5); // not a bucket
    EXPECT_TRUE(QFile::exists(cache + QStringLiteral("loose")));
}
